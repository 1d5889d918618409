// Turns the data of the map service's events into receiver objects: reads a
// map's header record set, converts the features of a vector map into a
// UIDVector or loads the bitmap of a raster map into a UIDRaster, and counts
// the maps of a transfer. While a map is converted it shows a modeless
// progress dialog with a Cancel button and disables its owner.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Framework.h"
#include "intake/XMLBindings.h"
#include "mapset/records/ProgressMessages.h"
#include "resources/resource.h"

class DetailSettings;
class UID_FeatureV1;
class UIDRaster;
class UIDVector;

class XMLConsumer : public CAxDialogImpl<XMLConsumer>
{
public:
    enum
    {
        IDD = IDD_DATA_TRANSFER
    };
    // Modes.
    enum
    {
        ModeVector = 0,
        ModeRaster = 1,
        ModeIdle = 2
    };

    // Creates the hidden progress dialog with the owner as parent.
    XMLConsumer(HINSTANCE module, HWND owner, DetailSettings* settings);
    ~XMLConsumer() override;
    XMLConsumer(const XMLConsumer&) = delete;
    XMLConsumer& operator=(const XMLConsumer&) = delete;

    void BeginTransfer(XMLResult& out);
    void EndTransfer(XMLResult& out, int count);
    void ConsumeVector(XMLResult& out, BSTR headerText, BSTR featureText, UIDVector* vector);
    // 'count' bytes of a bitmap file.
    void ConsumeRaster(XMLResult& out, BSTR headerText, const BYTE* bitmap, std::size_t count, UIDRaster* raster);

    static bool OpenRecordset(BSTR xml, XmlStream& stream, XmlRecordset& recordset);
    void ShowProgress(const std::string& name, int steps);
    void HideProgress();

    // The header record set (header.cpp).
    HeaderInfo ReadHeaderRecordset(BSTR headerText);
    void ReadMapRecord(const XMLHeaderBinding& record, HeaderInfo& info);
    void ReadSourceRecord(const XMLHeaderBinding& record, HeaderInfo& info);
    void ReadDatumRecord(const XMLHeaderBinding& record, HeaderInfo& info);
    // (latitude, longitude): spherical when convert is set and the position
    // is in range, else as given (out of range: error type 4).
    static std::pair<double, double> ValidatePosition(double lat, double lon, int ellipsoid, int convert,
                                                      XMLResult& result);
    static std::string MakeMapName(const std::string& text, int kind);
    static std::string CleanText(const std::string& text);

    // The features (feature.cpp). ReadFeatureArrays is false when the
    // record's arrays are not byte arrays as long as its point count says.
    bool ReadFeatureArrays(XmlRecordset& recordset, XMLFeatureBinding& record);
    void ConvertFeature(XMLFeatureBinding& record, const std::vector<ProductEntry>& products, UIDVector* vector,
                        XMLResult& result);
    // The feature of one record for the geometry (1 to 4); null when memory
    // ran out (after message 15).
    static std::unique_ptr<UID_FeatureV1> BuildFeature(const XMLFeatureBinding& record, int geometry,
                                                       const std::string& label, uint16_t symbolIndex,
                                                       XMLResult& result);
    static std::vector<Equation> ParseEquations(const std::string& text);
    static int GetSymbolClass(int kind);
    static std::string BuildLabel(int matched, const std::string& names, const std::string& text);
    static void AppendLabelPart(std::string& label, const std::string& part, int limit);

    int GetMode() const { return m_Mode; }
    int GetMapKind() const { return m_MapKind; }
    int GetMapsCounted() const { return m_MapsCounted; }
    HWND GetOwner() const { return m_Owner; }

    BEGIN_MSG_MAP(XMLConsumer)
        COMMAND_HANDLER(IDCANCEL, 0, OnCancel)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_PROGRESS_RANGE, OnProgressMessage)
        MESSAGE_HANDLER(WM_PROGRESS_STEP, OnProgressMessage)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    LRESULT OnCancel(WORD notifyCode, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnProgressMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    HFONT MakeFont(int points) const;
    void CenterOverOwner();
    void StepProgress();
    // Counts the map, reads its header and runs convert (header, result).
    template <class Convert>
    void ConsumeMap(int mode, XMLResult& out, BSTR headerText, Convert convert);
    // The map conversion proper; exceptions of memory end the map.
    void ConvertFeatures(XMLResult& out, BSTR featureText, const HeaderInfo& header, UIDVector* vector);

    HINSTANCE m_Module;
    HWND m_Owner;
    HWND m_ProgressBar;
    int m_ProgressMaximum;
    int m_Cancel;
    int m_Mode;
    int m_MapKind;
    int m_MapsCounted;
    DetailSettings* m_Settings;
    HFONT m_TitleFont;
    HFONT m_StatusFont;
    // Whether ShowProgress disabled the owner (it may have been disabled
    // already, by a modal dialog).
    bool m_OwnerDisabled;
    bool m_Shown;
};
