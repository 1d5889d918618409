// The client of the map-preparation program's transfer service: subscribes
// to its events, brackets each transfer with its control texts, pairs each
// map's header with the map's data, lets the XMLConsumer turn the pair into
// a receiver object and hands the object to the main window with
// WM_MAPDATA_INSERT. Everything runs on the GUI thread.
//
// An event that arrives while another is being handled (dispatched by a
// conversion's or a message box's message loop) is kept and handled after it.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "framework/ComSupport.h"
#include "framework/EventSink.h"
#include "intake/CorvaneService.h"
#include "intake/XMLBindings.h"

class DetailSettings;
class XMLConsumer;

class QuendelSocketInterface : public CDispEventSimpleImpl<QuendelSocketInterface>
{
public:
    QuendelSocketInterface();
    ~QuendelSocketInterface() override;
    QuendelSocketInterface(const QuendelSocketInterface&) = delete;
    QuendelSocketInterface& operator=(const QuendelSocketInterface&) = delete;

    static const SinkEntry* GetSinkMap();

    // Creates the consumer and the service (a local server) and subscribes;
    // the subscription's result. Without a service the client stays
    // unconnected and the program runs on without it.
    HRESULT Connect(HINSTANCE module, HWND mainWindow, DetailSettings* settings);
    // Ends the subscription and releases the service.
    void Disconnect();

    void STDMETHODCALLTYPE OnRasterData(VARIANT data);
    void STDMETHODCALLTYPE OnControlText(BSTR text);
    void STDMETHODCALLTYPE OnVectorData(BSTR text);
    void STDMETHODCALLTYPE OnHeaderText(BSTR text);
    void STDMETHODCALLTYPE OnAcceptedHeaderText(BSTR text);

    // The numbered message of an error type (XMLErrorType), if it has one.
    void ReportError(int errorType);
    // Message 6 when the map's sources disagree; kind 0 vector, 1 raster.
    void ReportResult(const XMLResult& result, const std::string& name, int kind);

    bool IsConnected() const { return m_Connected != 0; }
    bool IsAccepted() const { return m_Accepted != 0; }
    bool HasPendingHeader() const { return m_PendingHeader.m_str != nullptr; }
    XMLConsumer* GetConsumer() const { return m_Consumer.get(); }

private:
    struct PendingEvent
    {
        DISPID Id;
        CComVariant Argument;
    };

    // False when an event is being handled: this one is kept for later.
    bool Enter(DISPID id, const VARIANT& argument);
    // Handles the kept events in order, then leaves.
    void Leave();
    void Handle(DISPID id, VARIANT& argument);
    void Run(DISPID id, VARIANT argument);

    void HandleControlText(BSTR text);
    void HandleHeader(BSTR text);
    void HandleVector(BSTR text);
    void HandleRaster(const VARIANT& data);
    void Bracket(bool begin);
    // The bracket, the conversion and the insertion of one map.
    template <class Map, class Convert>
    void HandleMap(WPARAM kind, Map& map, Convert convert);

    int m_Connected;
    HINSTANCE m_Module;
    HWND m_MainWindow;
    CComPtr<ICorvaneTransferService> m_Service;
    CComBSTR m_PendingHeader;
    std::unique_ptr<XMLConsumer> m_Consumer;
    int m_VersionMessageShown;
    DetailSettings* m_Settings;
    int m_FirstControlText;
    int m_Accepted;
    bool m_Busy;
    std::deque<PendingEvent> m_Pending;
};
