// Receiving the map set and the mission data from one receiver: the
// selection dialog with its questions, and the transfer dialog that runs the
// receive worker on its own thread and hands over what arrived completely.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/DialogImpl.h"
#include "framework/MessageMap.h"
#include "resources/datatransfer_ids.h"
#include "transfer/DataXfer.h"

class AlertDatabase;
class MissionDatabase;
class RouteDatabase;
class TessarySet;

// The questions before a receive.
struct ReceivePrompt {
    std::string DocumentName;
    int DocumentOpen;
    int DocumentModified;
    int MessageNumber;
};

enum ReceiveAnswer { ASK_CANCEL = 1, ASK_REPLACE = 2, ASK_ADD = 3, ASK_SAVE_FIRST = 4 };

class DataXferReceiveRequest : public CDialogImpl<DataXferReceiveRequest> {
public:
    enum { IDD = IDD_DATA_TRANSFER };

    DataXferReceiveRequest();
    ~DataXferReceiveRequest() override;

    // Modal; true unless it ended with Quit.
    bool Run();
    int GetMapsSelected() const { return m_MapsSelected; }
    int GetMissionSelected() const { return m_MissionSelected; }
    int AskUser(ReceivePrompt prompt);

    BEGIN_MSG_MAP(DataXferReceiveRequest)
        COMMAND_RANGE_HANDLER(IDC_XFER_MAPS, IDC_XFER_MISSION, OnCheck)
        COMMAND_HANDLER(IDC_XFER_START, BN_CLICKED, OnEnd)
        COMMAND_HANDLER(IDC_XFER_QUIT, BN_CLICKED, OnEnd)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }
    LRESULT OnCheck(WORD notifyCode, WORD id, HWND, BOOL& handled);
    LRESULT OnEnd(WORD, WORD id, HWND, BOOL&);
    void UpdateStartButton();
    void DeleteFont();

    HFONT m_TitleFont;
    int m_MapsSelected;
    int m_MissionSelected;
};

class DataXferReceive : public CDialogImpl<DataXferReceive>, public DataXfer {
public:
    enum { IDD = IDD_DATA_TRANSFER };

    static const unsigned MaxWaypoints = 999;
    static const unsigned MaxAlerts = 33;
    static const unsigned MaxRouteChunks = 540;

    DataXferReceive(HINSTANCE instance, TessarySet* mapSet);
    ~DataXferReceive() override;

    // Message 12 and false when the preferred port is busy or missing.
    bool CheckPort();
    // contents in: bit 0 maps, bit 1 mission data; out: what arrived
    // completely. 0 when the port check fails or no dialog could be made.
    int Run(int& contents);
    // The received object records; the caller frees the block.
    unsigned GetMapData(HGLOBAL& block);
    // The received mission data, or null; the caller deletes it.
    MissionDatabase* GetMissionDatabase();

    BEGIN_MSG_MAP(DataXferReceive)
        MESSAGE_RANGE_HANDLER(WM_XFER_QUERYING, WM_XFER_ERROR, OnTransferMessage)
        MESSAGE_RANGE_HANDLER(WM_PROGRESS_RANGE, WM_PROGRESS_STEP, OnTransferMessage)
        COMMAND_HANDLER(IDOK, BN_CLICKED, OnClose)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCancel)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    // ---- worker (public for the tests that drive its steps)
    static DWORD WINAPI ThreadProc(void* self);
    void ThreadMain();
    XferResult RunTransfer();
    XferResult SendStart();
    void ResetCounters();
    XferResult StartReceiving();
    XferResult ReceiveDirectory();
    XferResult ReceiveTransferRequest(uint16_t& phase);
    XferResult SendTransferReply();
    XferResult ReceiveLoop();
    XferResult StoreMapBlock(const LinkSlot* slot);
    XferResult StoreMissionRecord(uint16_t messageId, const LinkSlot* slot);
    void DecodeMissionData();

    // Where the worker posts; the dialog's window unless set.
    HWND m_Target;
    HANDLE m_Thread;
    bool m_DirectorySeen[4];
    uint16_t* m_WritePointer;
    int16_t m_LastBlockType;
    uint32_t m_LastBlockOffset;
    uint16_t m_LastBlockWords;
    int m_BlocksReceived;
    // Words accepted per map type: each type arrives once, whole.
    uint32_t m_MapTypeWords[MAP_TYPE_COUNT];
    WaypointRecord m_WaypointRecords[MaxWaypoints];
    AlertRecord m_AlertRecords[MaxAlerts];
    RouteRecord m_RouteRecords[MaxRouteChunks];
    std::string m_Comments[1000];
    int m_WaypointCount, m_AlertCount, m_RouteCount, m_CommentCount;
    int m_LastCommentNumber;
    MissionDatabase* m_MissionDatabase;
    // Waypoints, alerts and routes received in use that the mission model
    // refused: none of them is in m_MissionDatabase.
    unsigned m_DroppedItems;
    // The END's ACK left the line before Porvex was stopped.
    bool m_EndAckLogged;

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTransferMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnClose(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    void FreeReceiveBuffer();
    void ShowResult(const std::wstring& result, const std::wstring& details, bool keepBar);
    void Post(UINT message, LPARAM lParam = 0);
    // The data words of a received record message (from the sub-header on)
    // when the frame holds exactly 4 + P of them for n data words, n being
    // what the id allows; else null.
    const uint16_t* RecordMessage(uint16_t messageId, const LinkSlot* slot, unsigned& words) const;
    // Waits (bounded) until the transmit log shows the frame of sequence.
    bool WaitForLogged(uint32_t sequence, DWORD ms);
    bool IsMapTypeWhole(unsigned type) const;
    void DecodeWaypoints();
    void DecodeAlerts();
    bool DecodeAlert(AlertDatabase& alerts, const AlertRecord& record);
    // The stored chunks in use, by route number, in the order they arrived.
    std::map<unsigned, std::vector<const RouteRecord*>> RouteChunks() const;
    void DecodeRoutes();
    bool DecodeRoute(RouteDatabase& routes, unsigned number, const std::vector<const RouteRecord*>& chunks);
    // The drop count as the result shows it; empty when nothing was dropped.
    std::wstring DroppedText() const;
    void GrowDetailsByOneLine();

    HWND m_ProgressBar;
    int m_ProgressLow, m_ProgressHigh;
    HFONT m_NormalFont, m_TitleFont;
    bool m_ResultShown;
};
