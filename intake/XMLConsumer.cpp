// The consumer's transfer counting, map conversions and progress dialog.
#include "intake/XMLConsumer.h"

#include <commctrl.h>

#include <new>

#include "core/QuendelError.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/records/BitmapFile.h"
#include "mapset/records/UIDImage.h"
#include "mapset/records/UIDVector.h"

namespace {

// The texts that vector and raster maps both carry.
template <class Map>
void SetHeaderTexts(Map& map, const HeaderInfo& header)
{
    map.SetSeriesId(header.SeriesId);
    map.SetDate(header.Date);
    map.SetHorizontalDatum(header.HorizontalDatum);
    map.SetVerticalDatum(header.VerticalDatum);
    map.SetMagneticVariation(header.MagneticVariation, header.AnnualRate, header.MagneticVariationDate);
}

// Hides the progress dialog on every way out of a conversion.
class ProgressShown
{
public:
    // Keeps the progress dialog's hide step tied to scope. Each conversion constructs it right
    // after ShowProgress, so HideProgress runs, and re-enables a disabled owner, on a break, an
    // early return or a bad_alloc that ConsumeMap catches.
    explicit ProgressShown(XMLConsumer& consumer) : m_Consumer(consumer) {}
    ~ProgressShown() { m_Consumer.HideProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    XMLConsumer& m_Consumer;
};

} // namespace

// The dialog is created at once and stays hidden until ShowProgress; the consumer starts idle with
// no maps counted.
XMLConsumer::XMLConsumer(HINSTANCE module, HWND owner, DetailSettings* settings)
    : m_Module(module),
      m_Owner(owner),
      m_ProgressBar(nullptr),
      m_ProgressMaximum(0),
      m_Cancel(0),
      m_Mode(ModeIdle),
      m_MapKind(0),
      m_MapsCounted(0),
      m_Settings(settings),
      m_TitleFont(nullptr),
      m_StatusFont(nullptr),
      m_OwnerDisabled(false),
      m_Shown(false)
{
    // If creation fails, m_hWnd stays null: ShowProgress then returns early, m_ProgressBar stays
    // null so StepProgress does nothing, and the conversions still run.
    Create(owner);
}

XMLConsumer::~XMLConsumer()
{
    // Re-enables the owner only when ShowProgress disabled it and HideProgress has not run since,
    // so an owner disabled by a modal dialog is left as it was.
    if (m_OwnerDisabled && ::IsWindow(m_Owner))
        ::EnableWindow(m_Owner, TRUE);
    if (m_hWnd)
        DestroyWindow();
}

// ---- transfer counting

void XMLConsumer::BeginTransfer(XMLResult& out)
{
    // A nonzero count means maps were consumed since the last EndTransfer. For example, Begin, two
    // maps, then Begin again gives error type 2 and restarts the count at 0.
    out = XMLResult();
    // The previous transfer never got its END.
    if (m_MapsCounted != 0) {
        out.ErrorType = XMLErrorCount;
        m_MapsCounted = 0;
    }
}

// Compares the announced count with the maps consumed since the count was last reset. For example,
// a count of 3 after two ConsumeVector calls gives error type 2; the count is reset either way.
void XMLConsumer::EndTransfer(XMLResult& out, int count)
{
    out = XMLResult();
    if (count != m_MapsCounted)
        out.ErrorType = XMLErrorCount;
    m_MapsCounted = 0;
}

// ---- conversions

template <class Convert>
void XMLConsumer::ConsumeMap(int mode, XMLResult& out, BSTR headerText, Convert convert)
{
    // The map is counted before anything can fail, so refused and cancelled maps still count
    // toward EndTransfer's total.
    ++m_MapsCounted;
    // Cancel is cleared for each map, so a Cancel click during an earlier map does not stop this
    // one.
    m_Cancel = 0;
    m_Mode = mode;
    m_MapKind = 0;
    XMLResult result;
    try {
        // The header's result becomes the map's starting result, and each convert callback decides
        // from its error type whether to go on.
        const HeaderInfo header = ReadHeaderRecordset(headerText);
        result = header.Result;
        convert(header, result);
    } catch (const std::bad_alloc&) {
        // Only bad_alloc is caught here, from the header or the conversion; the message is shown
        // and the map ends as reported. Other exceptions leave ConsumeMap with m_Mode not reset.
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        result.ErrorType = XMLErrorReported;
    }
    // A cancel replaces whatever error the map had, including one already reported.
    if (m_Cancel)
        result.ErrorType = XMLErrorCancelled;
    m_Mode = ModeIdle;
    m_MapKind = 0;
    out = result;
}

void XMLConsumer::ConsumeVector(XMLResult& out, BSTR headerText, BSTR featureText, UIDVector* vector)
{
    // A header error leaves the vector uninitialized, and no features are read.
    ConsumeMap(ModeVector, out, headerText, [&](const HeaderInfo& header, XMLResult& result) {
        if (result.ErrorType != XMLErrorNone)
            return;
        vector->Initialize(header.Name);
        // The vector takes its bounds as north, south, east, west; the raster below takes south,
        // west, north, east.
        vector->SetBounds(header.North, header.South, header.East, header.West);
        SetHeaderTexts(*vector, header);
        ConvertFeatures(result, featureText, header, vector);
    });
}

void XMLConsumer::ConvertFeatures(XMLResult& out, BSTR featureText, const HeaderInfo& header, UIDVector* vector)
{
    // The stream is declared first so that it outlives the recordset that reads from it.
    XmlStream stream;
    XmlRecordset recordset;
    // A feature set that cannot be opened leaves the map with its header
    // and no features.
    if (!OpenRecordset(featureText, stream, recordset))
        return;
    XMLFeatureBinding record;
    if (FAILED(recordset.BindToRecordset(&record))) {
        out.ErrorType = XMLErrorInvalidMap;
        return;
    }
    std::string name;
    vector->GetName(name);
    // The progress range is one step per record, and each pass of the loop steps it once.
    ShowProgress(name, static_cast<int>(recordset.GetRecordCount()));
    ProgressShown shown(*this);
    // The loop ends at the last record, on Cancel, or after the first record that sets an error;
    // ConvertFeature can set one, and that record is the last one read.
    while (!recordset.IsEOF() && !m_Cancel && out.ErrorType == XMLErrorNone) {
        // Dispatching lets a click on Cancel reach OnCancel; the flag it sets is tested at the
        // next pass.
        DispatchPendingMessages();
        // Arrays shorter than the point count refuse the map.
        if (!ReadFeatureArrays(recordset, record)) {
            out.ErrorType = XMLErrorInvalidMap;
            break;
        }
        ConvertFeature(record, header.Products, vector, out);
        StepProgress();
        // A failed move sets an error only when none is set yet, so the first error of the map is
        // the one returned.
        if (FAILED(recordset.MoveNext()) && out.ErrorType == XMLErrorNone)
            out.ErrorType = XMLErrorInvalidMap;
    }
}

void XMLConsumer::ConsumeRaster(XMLResult& out, BSTR headerText, const BYTE* bitmap, std::size_t count,
                                UIDRaster* raster)
{
    ConsumeMap(ModeRaster, out, headerText, [&](const HeaderInfo& header, XMLResult& result) {
        if (result.ErrorType == XMLErrorNone) {
            raster->SetName(header.Name);
            // These are the same header bounds as for vectors, passed in the raster's order:
            // south, west, north, east.
            raster->SetBounds(header.South, header.West, header.North, header.East);
            raster->SetScale(static_cast<uint32_t>(header.Scale));
            SetHeaderTexts(*raster, header);
        }
        // The bitmap is loaded even when the header failed.
        std::string name;
        raster->GetName(name);
        // One step for the bitmap. OnProgressMessage resets this range when a range message
        // reaches the dialog, whose handle the loader is given along with the cancel flag.
        ShowProgress(name, 1);
        ProgressShown shown(*this);
        BitmapFileView view;
        // A missing or unreadable bitmap refuses the map, unless the header already set an error,
        // which is kept.
        if (!bitmap || !CheckBitmapFile(bitmap, count, &view)) {
            if (result.ErrorType == XMLErrorNone)
                result.ErrorType = XMLErrorInvalidMap;
        } else if (!raster->LoadFromBitmapMemory(bitmap, count, m_hWnd, &m_Cancel)) {
            // The loader has shown its own message.
            if (!m_Cancel && result.ErrorType == XMLErrorNone)
                result.ErrorType = XMLErrorReported;
        }
    });
}

bool XMLConsumer::OpenRecordset(BSTR xml, XmlStream& stream, XmlRecordset& recordset)
{
    // Each step runs only when the one before succeeded. The BSTR is written as UTF-8 text, then
    // the stream is rewound to 0 so the recordset reads from the start rather than from the end of
    // what was written.
    return SUCCEEDED(stream.Open()) && SUCCEEDED(stream.SetType(XmlStream::adTypeText)) &&
           SUCCEEDED(stream.SetCharset(L"UTF-8")) && SUCCEEDED(stream.WriteText(xml, SysStringLen(xml))) &&
           SUCCEEDED(stream.SetPosition(0)) && SUCCEEDED(recordset.Open(&stream));
}

// ---- progress dialog

HFONT XMLConsumer::MakeFont(int points) const
{
    HDC dc = ::GetDC(m_hWnd);
    // A negative height asks for the character height. At 96 dots per inch, 24 points gives
    // -MulDiv(24, 96, 72) = -32 pixels.
    const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(m_hWnd, dc);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

void XMLConsumer::CenterOverOwner()
{
    HWND parent = ::GetParent(m_hWnd);
    // Centers over the parent when it is visible; otherwise it centers on the desktop.
    CenterWindow(parent && ::IsWindowVisible(parent) ? parent : ::GetDesktopWindow());
}

LRESULT XMLConsumer::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    // The fonts are kept in members, since WM_SETFONT does not hand them over to the controls;
    // OnDestroy deletes them.
    m_TitleFont = MakeFont(24);
    m_StatusFont = MakeFont(12);
    SendDlgItemMessage(IDC_XFER_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(m_TitleFont), FALSE);
    SetDlgItemText(IDC_XFER_TITLE, LoadResourceString(IDS_DATA_PROCESSING).c_str());
    SendDlgItemMessage(IDC_XFER_STATUS, WM_SETFONT, reinterpret_cast<WPARAM>(m_StatusFont), FALSE);
    SetDlgItemText(IDC_XFER_STATUS, LoadResourceString(IDS_XFER_IN_PROGRESS).c_str());
    // OK and Cancel share their place: Cancel goes on top.
    GetDlgItem(IDOK).ShowWindow(SW_HIDE);
    ::SetWindowPos(GetDlgItem(IDCANCEL), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // The handle is cached for ShowProgress, StepProgress and OnProgressMessage, and cleared in
    // OnDestroy.
    m_ProgressBar = GetDlgItem(IDC_XFER_PROGRESS);
    ::SendMessageW(m_ProgressBar, PBM_SETPOS, 0, 0);
    ::SendMessageW(m_ProgressBar, PBM_SETSTEP, 1, 0);
    CenterOverOwner();
    // No focus to a control: that would make the hidden dialog the active
    // window and leave the main window inactive from start-up on.
    return FALSE;
}

LRESULT XMLConsumer::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Not handled, so the default destroy processing still runs after the fonts are freed.
    handled = FALSE;
    if (m_TitleFont)
        DeleteObject(m_TitleFont);
    if (m_StatusFont)
        DeleteObject(m_StatusFont);
    m_TitleFont = m_StatusFont = nullptr;
    m_ProgressBar = nullptr;
    return 0;
}

void XMLConsumer::ShowProgress(const std::string& name, int steps)
{
    // Without a window there is no progress display, and m_Shown stays false.
    if (!m_hWnd)
        return;
    // The maximum is remembered for StepProgress's cap.
    m_ProgressMaximum = steps;
    ::SendMessageW(m_ProgressBar, PBM_SETPOS, 0, 0);
    ::SendMessageW(m_ProgressBar, PBM_SETSTEP, 1, 0);
    ::SendMessageW(m_ProgressBar, PBM_SETRANGE32, 0, steps);
    // The title is the map name plus a suffix for the current mode; the idle mode adds none.
    std::wstring title = WidenText(name);
    if (m_Mode == ModeVector)
        title += L" Vector Map";
    else if (m_Mode == ModeRaster)
        title += L" Raster Map";
    SetWindowText(title.c_str());
    // EnableWindow answers whether the owner was disabled before: a modal
    // dialog's owner stays disabled afterwards.
    if (m_Owner && !m_OwnerDisabled)
        m_OwnerDisabled = !::EnableWindow(m_Owner, FALSE);
    ShowWindow(SW_SHOWNORMAL);
    CenterOverOwner();
    m_Shown = true;
}

void XMLConsumer::HideProgress()
{
    if (m_OwnerDisabled) {
        ::EnableWindow(m_Owner, TRUE);
        m_OwnerDisabled = false;
    }
    DispatchPendingMessages();
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    m_Shown = false;
}

void XMLConsumer::StepProgress()
{
    // The step stops at the maximum because a progress bar stepped past its range starts over from
    // its minimum. With the raster's single step, later steps are ignored.
    if (m_ProgressBar && ::SendMessageW(m_ProgressBar, PBM_GETPOS, 0, 0) < m_ProgressMaximum)
        ::SendMessageW(m_ProgressBar, PBM_STEPIT, 0, 0);
}

LRESULT XMLConsumer::OnCancel(WORD, WORD, HWND, BOOL&)
{
    // Only the flag is set. The feature loop, ConsumeMap and the raster loader, which holds its
    // address, decide when to stop.
    m_Cancel = 1;
    return 0;
}

LRESULT XMLConsumer::OnProgressMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // A range message sets both the remembered maximum (lParam) and the bar's range from wParam to
    // lParam; any other message routed here advances one step.
    DispatchPendingMessages();
    if (message == WM_PROGRESS_RANGE) {
        m_ProgressMaximum = static_cast<int>(lParam);
        ::SendMessageW(m_ProgressBar, PBM_SETRANGE32, wParam, lParam);
    } else {
        StepProgress();
    }
    return 0;
}
