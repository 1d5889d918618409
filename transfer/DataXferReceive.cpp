/*
 * Runs the receive side of a transfer: a selection dialog where the user picks maps and/or mission
 * data, and a progress dialog that starts a worker thread and shows the outcome. The worker goes
 * through RunWorker into RunTransfer, which resets the link, asks the receiver to send, reads the
 * directory messages and transfer requests, answers each request, then drains the link's rings.
 * Map blocks are appended to one GlobalAlloc buffer, and mission records go into fixed tables that
 * are decoded into a MissionDatabase at end of transfer. The worker reports only through messages
 * posted to the dialog, whose lParam is read as the maps state (low word) and mission state (high
 * word). After the dialog closes, Run reads MapsState and MissionState, and GetMapData and
 * GetMissionDatabase hand over ownership of what arrived.
 */
#include "transfer/DataXferReceive.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/ReceiverReal.h"
#include "core/ResourceString.h"
#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "transfer/link/ComPorts.h"

namespace {

// How long ReceiveTransferRequest pauses before ending a run that has nothing to receive; the
// cancel event can end the pause early.
const DWORD NOTHING_TO_RECEIVE_PAUSE_MS = 8000;
// Upper bound on how long DecodeMissionData waits for its end-of-transfer ACK to show up in the
// transmit log.
const DWORD END_ACK_WAIT_MS = 2000;

// A waypoint number of a received alert, or 0 when the place names none.
unsigned WaypointNumber(uint16_t field)
{
    // The field is read as signed, so 0xFFFF becomes -1 and maps to 0 like an explicit 0; a field
    // of 12 gives 12.
    const int16_t number = static_cast<int16_t>(field);
    return number > 0 ? static_cast<unsigned>(number) : 0u;
}

// Keeps each character below 0x80 and turns every other one into '?': L"COM3" gives "COM3", and
// one accented letter becomes one '?'.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

HFONT MakeFont(HWND window, int points)
{
    HDC dc = ::GetDC(window);
    // A negative height asks for character height, not cell height, converted from points with the
    // screen's vertical DPI: 24 points at 96 dpi gives -32. The caller owns the returned font and
    // must delete it.
    const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

// Top-left = parent's top-left + half the difference of the sizes.
void CenterOnParent(HWND dialog)
{
    HWND parent = ::GetParent(dialog);
    if (!parent)
        parent = ::GetDesktopWindow();
    RECT outer, own;
    ::GetWindowRect(parent, &outer);
    ::GetWindowRect(dialog, &own);
    // Example: a parent 800 pixels wide at left 100 and a dialog 300 wide give x = 100 + (800 -
    // 300) / 2 = 350. A dialog larger than its parent gets a negative offset.
    const int x = outer.left + ((outer.right - outer.left) - (own.right - own.left)) / 2;
    const int y = outer.top + ((outer.bottom - outer.top) - (own.bottom - own.top)) / 2;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetTitle(HWND dialog, HFONT font)
{
    ::SendDlgItemMessageW(dialog, IDC_XFER_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetDlgItemTextW(dialog, IDC_XFER_TITLE, LoadResourceString(IDS_DATA_RECEIVE).c_str());
}

void Show(HWND dialog, int id, bool shown)
{
    ::ShowWindow(::GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

// Only records that pass this test are acted on in ReceiveLoop: at least a full frame header, none
// of the link's error flags, and the sender asking for an acknowledgement. Every other received
// record is consumed without an answer.
bool IsActionable(const LinkSlot* slot)
{
    return slot->FrameWords >= FRAME_HEADER_WORDS &&
           !(slot->Flags & (SLOT_RAW | SLOT_BAD_HEADER | SLOT_BAD_DATA | SLOT_TOO_LONG | SLOT_ODD_BYTE)) &&
           (SlotFrame(slot)[FRAME_FLAG_WORD] & FLAG_ACK_REQUEST);
}

// The record size a mission message carries, or 0 for an id that is none.
uint16_t MissionRecordWords(uint16_t messageId)
{
    // Mission messages must carry exactly this many data words: RecordMessage refuses any other
    // length, and StoreMissionRecord answers an id that maps to 0 with a NACK.
    switch (messageId) {
    case MSG_WAYPOINT: return LayoutWordCount<WaypointRecord>();
    case MSG_ALERT: return LayoutWordCount<AlertRecord>();
    case MSG_WAYPOINT_COMMENT: return LayoutWordCount<WaypointCommentRecord>();
    case MSG_ROUTE: return LayoutWordCount<RouteRecord>();
    default: return 0;
    }
}

std::string ReceiverText(const char* bytes, size_t width)
{
    // The whole fixed-width field is copied, padding included, before PrepareReceiverText works on
    // it; width must not exceed the field's size.
    std::string text(bytes, width);
    PrepareReceiverText(text);
    return text;
}

template <class Vocabulary>
const Vocabulary* Find(const Vocabulary& anchor, int value)
{
    // Searches the enumeration class that anchor belongs to for a constant with this value, and
    // returns null when there is none.
    EnumerationIterator it(&anchor);
    return static_cast<const Vocabulary*>(it.FindByValue(value));
}

// A value that names no constant of its class fails like a refused setter.
int SetIn(Measurement& measurement, const Enumeration* unit, float value)
{
    // A null unit (a value that Find did not recognise) gives 0, so an `ok &=` chain drops the
    // item just as a refused Set would.
    return unit ? measurement.Set(unit, value) : 0;
}

int SetReference(Elevation& elevation, const Enumeration* reference)
{
    return reference ? elevation.SetReference(reference) : 0;
}

float Real32(const uint16_t words[2])
{
    float value = 0;
    Real32ToFloat(words, &value);
    return value;
}

// The six parts of a time in the record's order (hour, minute, second,
// day, month, year), set year first; a refused part keeps its value.
void SetTimeParts(ZuluDateTime& time, const uint16_t parts[6])
{
    // The record words are read as signed 16-bit values, so a field of 0xFFFF reaches the setters
    // as -1.
    const int16_t* p = reinterpret_cast<const int16_t*>(parts);
    time.SetYear(p[5]);
    time.SetMonth(p[4]);
    time.SetDay(p[3]);
    time.SetHour(p[0]);
    time.SetMinute(p[1]);
    time.SetSecond(p[2]);
}

// Stores a received record into a fixed table. A record with the number of
// the one before it replaces it (a resend is identical, a corrected record
// wins). Returns the new count when it grew, else 0.
template <class Record, size_t Size, class Same>
int StoreRecord(Record (&table)[Size], int& count, const uint16_t* data, Same same)
{
    // The deciphered words are read in place as a Record; data must hold at least sizeof(Record)
    // bytes, which the callers' 498-word buffers do.
    const Record& record = *reinterpret_cast<const Record*>(data);
    // Only the last stored record is compared, so numbers 3, 4, 3 arriving in that order fill
    // three slots, while 3, 3 fills one.
    if (count > 0 && same(table[count - 1], record)) {
        table[count - 1] = record;
        return 0;
    }
    // Once the table is full, further new records are dropped without notice; StoreMissionRecord
    // has already acknowledged them.
    if (count >= static_cast<int>(Size))
        return 0;
    table[count++] = record;
    // The grown count lets callers post a progress step at a chosen size, such as the first record
    // or a full table.
    return count;
}

}  // namespace

// ---------------------------------------------------------------- selection

DataXferReceiveRequest::DataXferReceiveRequest() : m_TitleFont(nullptr), m_MapsSelected(1), m_MissionSelected(1) {}

// Calls DeleteFont, which clears the handle, so after OnEnd has already deleted the font this does
// nothing.
DataXferReceiveRequest::~DataXferReceiveRequest()
{
    DeleteFont();
}

// Clearing the handle lets OnInitDialog, OnEnd and the destructor all call this without deleting
// the same font twice.
void DataXferReceiveRequest::DeleteFont()
{
    if (m_TitleFont)
        DeleteObject(m_TitleFont);
    m_TitleFont = nullptr;
}

// Any end other than the Quit button counts as a request to start, including Start itself.
bool DataXferReceiveRequest::Run()
{
    return DoModal(::GetActiveWindow()) != IDC_XFER_QUIT;
}

// The title font is made again on each initialisation, and DeleteFont first releases the font of
// any earlier showing.
LRESULT DataXferReceiveRequest::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterOnParent(m_hWnd);
    DeleteFont();
    m_TitleFont = MakeFont(m_hWnd, 24);
    SetTitle(m_hWnd, m_TitleFont);
    // The transfer-phase controls are hidden and the selection controls shown.
    for (int id : {IDCANCEL, IDOK, IDC_XFER_STATUS, IDC_XFER_RESULT, IDC_XFER_DETAILS, IDC_XFER_PROGRESS})
        Show(m_hWnd, id, false);
    for (int id : {IDC_XFER_QUIT, IDC_XFER_START, IDC_XFER_SELECTION, IDC_XFER_MAPS, IDC_XFER_MISSION})
        Show(m_hWnd, id, true);
    ::CheckDlgButton(m_hWnd, IDC_XFER_MAPS, m_MapsSelected ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_XFER_MISSION, m_MissionSelected ? BST_CHECKED : BST_UNCHECKED);
    // Start is enabled only while at least one of the two boxes is checked.
    UpdateStartButton();
    // Returning nonzero from WM_INITDIALOG lets the system give focus to the first control.
    return 1;
}

LRESULT DataXferReceiveRequest::OnCheck(WORD notifyCode, WORD id, HWND, BOOL& handled)
{
    // Any notification other than a click goes on to default handling.
    if (notifyCode != BN_CLICKED) {
        handled = FALSE;
        return 0;
    }
    // Any id other than the maps box writes the mission selection, so this handler must be routed
    // only for those two boxes.
    const int checked = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
    (id == IDC_XFER_MAPS ? m_MapsSelected : m_MissionSelected) = checked;
    UpdateStartButton();
    return 0;
}

void DataXferReceiveRequest::UpdateStartButton()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_XFER_START), m_MapsSelected || m_MissionSelected);
}

LRESULT DataXferReceiveRequest::OnEnd(WORD, WORD id, HWND, BOOL&)
{
    DeleteFont();
    // The dialog ends with the button's id, which Run compares against IDC_XFER_QUIT.
    EndDialog(id);
    return 0;
}

int DataXferReceiveRequest::AskUser(ReceivePrompt prompt)
{
    // With no document open there is nothing to ask about, and the received data replaces
    // everything.
    if (!prompt.DocumentOpen)
        return ASK_REPLACE;
    // The selection dialog has closed by now: the boxes have no owner.
    const int first = ReportError(m_hWnd, prompt.MessageNumber);
    // First box: Cancel stops, Yes adds to the document, and No replaces it, asking about unsaved
    // changes first when the document is modified.
    if (first == IDCANCEL)
        return ASK_CANCEL;
    if (first == IDYES)
        return ASK_ADD;
    if (!prompt.DocumentModified)
        return ASK_REPLACE;
    // Second box, shown only for a modified document: Yes saves before replacing, No replaces
    // without saving, and Cancel stops.
    const int save = ReportError(m_hWnd, QuendelError::SaveChanges, prompt.DocumentName);
    if (save == IDCANCEL)
        return ASK_CANCEL;
    return save == IDYES ? ASK_SAVE_FIRST : ASK_REPLACE;
}

// ---------------------------------------------------------------- transfer dialog

DataXferReceive::DataXferReceive(HINSTANCE instance, TessarySet* mapSet)
    : DataXfer(instance, mapSet, Narrow(GetComPortName()).c_str(), GetComBaudRate(), GetComParity()),
      m_Target(nullptr), m_Thread(nullptr), m_WritePointer(nullptr), m_LastBlockType(-1), m_LastBlockOffset(0),
      m_LastBlockWords(0), m_BlocksReceived(0), m_WaypointCount(0), m_AlertCount(0), m_RouteCount(0),
      m_CommentCount(0), m_LastCommentNumber(-1), m_MissionDatabase(nullptr), m_DroppedItems(0), m_EndAckLogged(false),
      m_ProgressBar(nullptr), m_ProgressLow(0), m_ProgressHigh(0), m_NormalFont(nullptr), m_TitleFont(nullptr),
      m_ResultShown(false)
{
    // Record tables start zeroed, so any slot that no record has written reads as all zeros.
    std::memset(m_DirectorySeen, 0, sizeof(m_DirectorySeen));
    std::memset(m_MapTypeWords, 0, sizeof(m_MapTypeWords));
    std::memset(m_WaypointRecords, 0, sizeof(m_WaypointRecords));
    std::memset(m_AlertRecords, 0, sizeof(m_AlertRecords));
    std::memset(m_RouteRecords, 0, sizeof(m_RouteRecords));
}

DataXferReceive::~DataXferReceive()
{
    // A worker that is still running writes into the buffer and database freed below, so it is
    // cancelled and waited for, without a time limit, first.
    if (m_Thread) {
        SignalCancel();
        WaitForSingleObject(m_Thread, INFINITE);
        CloseHandle(m_Thread);
    }
    FreeReceiveBuffer();
    delete m_MissionDatabase;
    if (m_NormalFont)
        DeleteObject(m_NormalFont);
    if (m_TitleFont)
        DeleteObject(m_TitleFont);
}

// Returns false only when the port is missing or busy (access denied). Any other open error still
// lets the transfer try.
bool DataXferReceive::CheckPort()
{
    // Only COM1..COM256 by number: the stored name is any text.
    const int number = ComPortNumber(PortName.c_str());
    // The port is opened only to test that it exists and is free, and is closed at once so the
    // worker's link can open it.
    HANDLE port = number ? OpenComDevice(number) : INVALID_HANDLE_VALUE;
    if (port != INVALID_HANDLE_VALUE && port) {
        CloseHandle(port);
        return true;
    }
    // A name that yields no port number is treated as a port that does not exist.
    const DWORD error = number ? GetLastError() : ERROR_FILE_NOT_FOUND;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND) {
        ReportError(nullptr, QuendelError::ComPortNotAvailable);
        return false;
    }
    return true;
}

// contents works both ways: on entry bit 1 asks for maps and bit 2 for mission data; on return it
// holds the bits of the contents that arrived complete. Returns the dialog's end code, or 0 when
// the port check or the dialog fails.
int DataXferReceive::Run(int& contents)
{
    if (!CheckPort())
        return 0;
    // Example: contents 3 makes both pending; contents 2 leaves maps at CONTENT_NONE, which later
    // messages read as "not asked for".
    MapsState = contents & 1 ? CONTENT_PENDING : CONTENT_NONE;
    MissionState = contents & 2 ? CONTENT_PENDING : CONTENT_NONE;
    // Cleared before the dialog runs, so a failed or aborted run reports nothing.
    contents = 0;
    const INT_PTR code = DoModal(::GetActiveWindow());
    if (code == -1)
        return 0;
    if (MapsState == CONTENT_COMPLETE)
        contents |= 1;
    // Mission data counts as complete at the first map block, but is decoded
    // only at the end of the transfer: a run that failed after it has none.
    if (MissionState == CONTENT_COMPLETE && m_MissionDatabase)
        contents |= 2;
    return static_cast<int>(code);
}

unsigned DataXferReceive::GetMapData(HGLOBAL& block)
{
    // Ownership passes to the caller, who must GlobalFree the block. The size is returned in bytes
    // (two per word), and a second call finds no buffer and returns 0.
    block = MapBuffers[0];
    MapBuffers[0] = nullptr;
    return block ? TotalWords * 2 : 0;
}

MissionDatabase* DataXferReceive::GetMissionDatabase()
{
    // Ownership passes to the caller; a later call returns null.
    MissionDatabase* database = m_MissionDatabase;
    m_MissionDatabase = nullptr;
    return database;
}

void DataXferReceive::FreeReceiveBuffer()
{
    if (MapBuffers[0])
        GlobalFree(MapBuffers[0]);
    MapBuffers[0] = nullptr;
    // The write pointer is cleared with the buffer, so StoreMapBlock and DecodeMissionData find no
    // space to write or count.
    m_WritePointer = nullptr;
}

LRESULT DataXferReceive::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterOnParent(m_hWnd);
    // Fonts are made once per object and kept across runs; the destructor deletes them.
    if (!m_TitleFont)
        m_TitleFont = MakeFont(m_hWnd, 24);
    if (!m_NormalFont)
        m_NormalFont = MakeFont(m_hWnd, 12);
    SetTitle(m_hWnd, m_TitleFont);
    ::SendDlgItemMessageW(m_hWnd, IDC_XFER_STATUS, WM_SETFONT, reinterpret_cast<WPARAM>(m_NormalFont), FALSE);
    // OK and Cancel share their place: Cancel goes on top.
    Show(m_hWnd, IDOK, false);
    ::SetWindowPos(::GetDlgItem(m_hWnd, IDCANCEL), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // The bar moves one step per WM_PROGRESS_STEP, and its range arrives later with
    // WM_PROGRESS_RANGE.
    m_ProgressBar = ::GetDlgItem(m_hWnd, IDC_XFER_PROGRESS);
    ::SendMessageW(m_ProgressBar, PBM_SETPOS, 0, 0);
    ::SendMessageW(m_ProgressBar, PBM_SETSTEP, 1, 0);
    ::ShowWindow(m_ProgressBar, SW_SHOW);
    // Until a result is shown, Close does nothing and Cancel reaches the worker.
    m_ResultShown = false;
    // The window the worker posts its messages to and owns its error boxes with.
    m_Target = m_hWnd;

    // One event per object; reset for every run, so that a Cancel meant for
    // an earlier run never aborts this one. An event of that name that
    // exists already is someone else's: refused.
    bool eventOk = true;
    if (!CancelEvent) {
        // The process id and port name make the name differ for each process and port. The event
        // resets itself after one wait succeeds.
        const std::wstring name = L"MapReceiveCancel_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                  std::wstring(PortName.begin(), PortName.end());
        CancelEvent = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
        // A valid handle together with ERROR_ALREADY_EXISTS means an existing event was opened
        // rather than created.
        if (CancelEvent && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(CancelEvent);
            CancelEvent = nullptr;
        }
        eventOk = CancelEvent != nullptr;
    }
    if (eventOk)
        ResetEvent(CancelEvent);
    // The handle of an earlier run's worker, which OnClose has already waited for, is released
    // before a new one replaces it.
    if (m_Thread) {
        CloseHandle(m_Thread);
        m_Thread = nullptr;
    }
    if (eventOk)
        m_Thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    // Without a worker the dialog would never get a result, so a posted abort lets it show one and
    // be closed.
    if (!m_Thread)
        ::PostMessageW(m_hWnd, WM_XFER_ABORTED, 0, 0);
    ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    return 0;
}

LRESULT DataXferReceive::OnCancel(WORD, WORD, HWND, BOOL&)
{
    // After the result the worker is ending: its link handles are not ours to touch.
    if (!m_ResultShown && m_Thread && WaitForSingleObject(m_Thread, 0) == WAIT_TIMEOUT)
        SignalCancel();
    return 0;
}

LRESULT DataXferReceive::OnClose(WORD, WORD, HWND, BOOL&)
{
    // The dialog cannot be closed before a result is shown; afterwards the worker is waited for,
    // so no thread outlives the close.
    if (!m_ResultShown)
        return 0;
    if (m_Thread) {
        WaitForSingleObject(m_Thread, INFINITE);
        CloseHandle(m_Thread);
        m_Thread = nullptr;
    }
    m_ProgressBar = nullptr;
    EndDialog(IDOK);
    return 0;
}

void DataXferReceive::ShowResult(const std::wstring& result, const std::wstring& details, bool keepBar)
{
    // Marks the run as ended, so OnCancel no longer signals and OnClose may end the dialog; OK
    // takes Cancel's place.
    m_ResultShown = true;
    Show(m_hWnd, IDCANCEL, false);
    ::SetWindowPos(::GetDlgItem(m_hWnd, IDOK), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Items the mission model refused take a line of their own below the
    // rest: in place of the full bar, or after the details.
    const std::wstring dropped = DroppedText();
    std::wstring lines = details;
    // keepBar is true only for a full success: the filled bar stays, and the details show only the
    // dropped-items line when there is one.
    if (keepBar && !dropped.empty()) {
        ::ShowWindow(m_ProgressBar, SW_HIDE);
        lines = dropped;
    } else if (!keepBar) {
        ::ShowWindow(m_ProgressBar, SW_HIDE);
        Show(m_hWnd, IDC_XFER_STATUS, false);
        ::SendDlgItemMessageW(m_hWnd, IDC_XFER_RESULT, WM_SETFONT, reinterpret_cast<WPARAM>(m_TitleFont), FALSE);
        ::SetDlgItemTextW(m_hWnd, IDC_XFER_RESULT, result.c_str());
        Show(m_hWnd, IDC_XFER_RESULT, true);
        // Example: details holding a maps line and a mission line joined by "\r\n", plus a dropped
        // line, make three lines; the dialog grows by one line before the third is appended.
        if (!dropped.empty() && !lines.empty()) {
            // The details hold two lines: the dialog grows by the third.
            if (lines.find(L"\r\n") != std::wstring::npos)
                GrowDetailsByOneLine();
            lines += L"\r\n";
        }
        lines += dropped;
    }
    // With keepBar and nothing dropped, the details stay hidden and the status line alone shows
    // completion.
    if (!lines.empty() && (!keepBar || !dropped.empty())) {
        ::SendDlgItemMessageW(m_hWnd, IDC_XFER_DETAILS, WM_SETFONT, reinterpret_cast<WPARAM>(m_NormalFont), FALSE);
        ::SetDlgItemTextW(m_hWnd, IDC_XFER_DETAILS, lines.c_str());
        Show(m_hWnd, IDC_XFER_DETAILS, true);
    }
    ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
}

std::wstring DataXferReceive::DroppedText() const
{
    if (m_DroppedItems == 0)
        return L"";
    // Only the first "%u" in the resource text is replaced by the count; text without one is shown
    // unchanged.
    std::wstring text = LoadResourceString(IDS_MISSION_ITEMS_DROPPED);
    const size_t at = text.find(L"%u");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(m_DroppedItems));
    return text;
}

void DataXferReceive::GrowDetailsByOneLine()
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_NormalFont);
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // One line is the normal font's height plus its external leading. The details grow by that
    // much, OK and Cancel move down by it, and the window grows by it.
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    auto place = [this](int id, int down, int taller) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        RECT r;
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(control, nullptr, r.left, r.top + down, r.right - r.left, r.bottom - r.top + taller,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(IDC_XFER_DETAILS, 0, line);
    place(IDOK, line, 0);
    place(IDCANCEL, line, 0);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + line,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DataXferReceive::OnTransferMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // The low word is read as the maps ContentState and the high word as the mission one. The
    // texts below exist only for 1 (incompatible), 3 (absent) and 6 (complete); any other state
    // gives an empty text.
    const unsigned m = static_cast<unsigned>(lParam) & 0xFFFF;
    const unsigned n = static_cast<unsigned>(lParam) >> 16;
    auto mapsText = [m]() -> std::wstring {
        return m == 1 ? LoadResourceString(IDS_XFER_MAPS_INCOMPATIBLE)
             : m == 3 ? LoadResourceString(IDS_MAP_NOT_PRESENT)
             : m == 6 ? LoadResourceString(IDS_MAP_COMPLETED) : L"";
    };
    auto missionText = [n]() -> std::wstring {
        return n == 1 ? LoadResourceString(IDS_XFER_MISSION_INCOMPATIBLE)
             : n == 3 ? LoadResourceString(IDS_MISSION_NOT_PRESENT)
             : n == 6 ? LoadResourceString(IDS_MISSION_COMPLETED) : L"";
    };
    switch (message) {
    case WM_PROGRESS_RANGE:
        // The worker posts this with wParam 0, so the range is 0 to the step count from
        // StartReceiving.
        m_ProgressLow = static_cast<int>(wParam);
        m_ProgressHigh = static_cast<int>(lParam);
        ::SendMessageW(m_ProgressBar, PBM_SETRANGE32, wParam, lParam);
        return 1;
    case WM_PROGRESS_STEP:
        // A progress bar stepped past its maximum starts over from its minimum, so steps at the
        // top are skipped.
        if (static_cast<int>(::SendMessageW(m_ProgressBar, PBM_GETPOS, 0, 0)) < m_ProgressHigh)
            ::SendMessageW(m_ProgressBar, PBM_STEPIT, 0, 0);
        return 1;
    case WM_XFER_QUERYING:
        ::SetDlgItemTextW(m_hWnd, IDC_XFER_STATUS, LoadResourceString(IDS_XFER_QUERYING).c_str());
        return 1;
    case WM_XFER_STARTING:
        ::SetDlgItemTextW(m_hWnd, IDC_XFER_STATUS, LoadResourceString(IDS_XFER_STARTING).c_str());
        return 1;
    case WM_XFER_INPROGRESS:
        ::SetDlgItemTextW(m_hWnd, IDC_XFER_STATUS, LoadResourceString(IDS_XFER_IN_PROGRESS).c_str());
        return 1;
    case WM_XFER_COMPLETE: {
        // The buffer is kept only for completed maps, which GetMapData can then hand on.
        if (m != CONTENT_COMPLETE)
            FreeReceiveBuffer();
        // "All" means every content asked for came complete: both are 6, or one is 6 and the other
        // was not asked for (0). Example: 6 and 3 is not "all" and shows both texts.
        const bool all = (m == 6 && n == 6) || (m == 6 && n == 0) || (m == 0 && n == 6);
        if (all) {
            ::SendMessageW(m_ProgressBar, PBM_SETPOS, static_cast<WPARAM>(m_ProgressHigh), 0);
            ::SetDlgItemTextW(m_hWnd, IDC_XFER_STATUS, LoadResourceString(IDS_XFER_COMPLETE).c_str());
            ShowResult(L"", L"", true);
        } else {
            // The line break goes only between two texts; with one content not asked for, only the
            // other's text appears.
            const std::wstring separator = m == 0 || n == 0 ? L"" : L"\r\n";
            ShowResult(LoadResourceString(IDS_XFER_COMPLETE), mapsText() + separator + missionText(), false);
        }
        return 1;
    }
    case WM_XFER_ABORTED:
        // An aborted run never keeps map data.
        FreeReceiveBuffer();
        ShowResult(LoadResourceString(IDS_XFER_ABORTED), L"", false);
        return 1;
    case WM_XFER_FAILED:
    case WM_XFER_INCOMPATIBLE: {
        if (m != CONTENT_COMPLETE)
            FreeReceiveBuffer();
        std::wstring details;
        if (message == WM_XFER_FAILED)
            details = LoadResourceString(IDS_XFER_CHECK_CABLE);
        else if ((m == 1 && n == 1) || (m == 4 && n == 4))
            details = LoadResourceString(IDS_XFER_RECEIVER_INCOMPATIBLE);
        else if (m == 1 && n == 0)
            details = mapsText() + LoadResourceString(IDS_XFER_WITH_QUENDEL);
        else if (m == 0 && n == 1)
            details = missionText() + LoadResourceString(IDS_XFER_WITH_QUENDEL);
        else
            details = mapsText() + (m == 0 || n == 0 ? L"" : L"\r\n") + missionText();
        ShowResult(LoadResourceString(IDS_XFER_FAILED), details, false);
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- worker

void DataXferReceive::Post(UINT message, LPARAM lParam)
{
    ::PostMessageW(m_Target, message, 0, lParam);
}

DWORD WINAPI DataXferReceive::ThreadProc(void* self)
{
    // self is the dialog object; its destructor and OnClose wait for this thread, so the object
    // outlives the run.
    static_cast<DataXferReceive*>(self)->ThreadMain();
    return 0;
}

void DataXferReceive::ThreadMain()
{
    char suffix[12], name[256];
    // The link's name and suffix come from the process id and port name; without them there is no
    // link, and the dialog gets an abort to show.
    if (!MakeReceiveLinkName(GetCurrentProcessId(), PortName.c_str(), suffix, name)) {
        ReportError(m_Target, QuendelError::InitializationFailure);
        Post(WM_XFER_ABORTED);
        return;
    }
    RunWorker(m_Target, 0, suffix, name, [this] { return RunTransfer(); });
}

XferResult DataXferReceive::RunTransfer()
{
    m_EndAckLogged = false;
    m_DroppedItems = 0;
    // Each step runs only after the one before returned XFER_OK: reset, request and
    // acknowledgements, start, directory and requests, then the receive loop.
    XferResult r = ResetLink();
    if (r != XFER_OK)
        return r;
    static const uint16_t request[6] = {1, 0, 0, 0, 0, 2};
    PostDataMessage(MSG_RECEIVE_REQUEST, request, sizeof(request));
    // Ack mode 2 is set after the request is queued and is posted as its own protocol block.
    Protocol.ReceiveAckMode = 2;
    PostProtocolBlock(Link, &Protocol);
    r = WaitForMessage(MSG_RECEIVE_REQUEST, FLAG_ACK, nullptr, 0);
    if (r == XFER_OK)
        r = WaitForMessage(MSG_QUERY, FLAG_ACK, nullptr, 0);
    // When the receiver does not acknowledge, but the link resets again, the receiver is taken as
    // incompatible with both contents. If the reset also fails, the result stays XFER_FAILED,
    // which the dialog reports as a cable problem.
    if (r == XFER_FAILED) {
        if (ResetLink() == XFER_OK) {
            MapsState = MissionState = CONTENT_INCOMPATIBLE;
            r = XFER_INCOMPATIBLE;
        }
    }
    if (r == XFER_OK)
        r = SendStart();
    if (r == XFER_OK) {
        // Counters are cleared only once the start is acknowledged, just before the directory is
        // read.
        ResetCounters();
        r = StartReceiving();
    }
    if (r == XFER_OK)
        r = ReceiveLoop();
    return r;
}

XferResult DataXferReceive::SendStart()
{
    // PostSignal returns 0 when nothing was queued, and then there is nothing to wait for.
    if (!PostSignal(MSG_START, DATA))
        return XFER_FAILED;
    return WaitForMessage(MSG_START, FLAG_ACK, nullptr, 0);
}

void DataXferReceive::ResetCounters()
{
    TotalWords = 0;
    TotalBlocks = 0;
    // Every table count and block position goes back to empty, so nothing of an earlier run mixes
    // into this one.
    m_WaypointCount = m_AlertCount = m_RouteCount = m_CommentCount = 0;
    m_LastCommentNumber = -1;
    m_LastBlockType = -1;
    m_LastBlockOffset = 0;
    m_LastBlockWords = 0;
    m_BlocksReceived = 0;
    std::memset(m_MapTypeWords, 0, sizeof(m_MapTypeWords));
    // The directory's state before its first message: the reply is valid
    // and claims what the directory shows, whichever messages arrive.
    std::memset(PresenceBitmap, 0, sizeof(PresenceBitmap));
    std::memset(m_DirectorySeen, 0, sizeof(m_DirectorySeen));
    // ReceiveDirectory may clear the kind-codes bit, and ReceiveTransferRequest sets or clears the
    // sizes bit; SendTransferReply accepts maps only when all three are set.
    ReplyFlags = REPLY_VALID | REPLY_KIND_CODES_SUPPORTED;
    ObjectCount = 0;
    for (std::string& comment : m_Comments)
        comment.clear();
    // Any mission database left from an earlier run that was not taken is freed here.
    delete m_MissionDatabase;
    m_MissionDatabase = nullptr;
}

XferResult DataXferReceive::StartReceiving()
{
    Post(WM_XFER_QUERYING);
    XferResult r = XFER_OK;
    // Starting at 1 reads the first directory message, which sets DirMessages to the receiver's
    // count and so extends the loop: a count of 3 reads messages 1 to 3, and a count of 0 stops
    // after the first.
    DirMessages = 1;
    for (unsigned i = 1; i <= DirMessages && r == XFER_OK; ++i)
        r = ReceiveDirectory();
    // Every request is answered; the one with phase 0 carries the final
    // sizes, and the receive phase follows its reply.
    while (r == XFER_OK) {
        // Starts at 0, so a request that fails before giving its phase ends the loop.
        uint16_t phase = 0;
        r = ReceiveTransferRequest(phase);
        if (r == XFER_OK)
            r = SendTransferReply();
        if (phase == 0)
            break;
    }
    if (r != XFER_OK)
        return r;
    Post(WM_XFER_STARTING);
    // No map words, or maps not pending: maps become absent if they were pending. The run ends as
    // complete when mission data was not asked for, and as incompatible when it was refused;
    // otherwise only mission records are received.
    if (TotalWords == 0 || MapsState != CONTENT_PENDING) {
        if (MapsState == CONTENT_PENDING)
            MapsState = CONTENT_ABSENT;
        if (MissionState == CONTENT_NONE)
            r = XFER_COMPLETE;
        else if (MissionState == CONTENT_INCOMPATIBLE)
            r = XFER_INCOMPATIBLE;
    } else {
        FreeReceiveBuffer();
        // The zero-filled buffer holds every announced map type back to back: 1000 words take 2000
        // bytes.
        MapBuffers[0] = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(TotalWords) * 2);
        if (!MapBuffers[0]) {
            ReportError(m_Target, QuendelError::MemoryAllocationFailed);
            MapsState = CONTENT_FAILED;
            // Without memory the maps fail, but the run goes on when mission data is still to
            // come.
            if (MissionState == CONTENT_NONE || MissionState == CONTENT_INCOMPATIBLE)
                r = XFER_ABORTED;
        }
    }
    if (r != XFER_OK)
        return r;
    // Stays null when no buffer was made, and StoreMapBlock then refuses every block.
    m_WritePointer = static_cast<uint16_t*>(MapBuffers[0]);
    // The receive phase uses ack mode 0, handshake mode 2, parity 1 and the negotiated speed. The
    // low two bits of SpeedIndex pick from BaudTable, so index 3 gives 921600.
    Protocol.ReceiveAckMode = 0;
    Protocol.TransmitHandshakeMode = 2;
    PostProtocolBlock(Link, &Protocol);
    Port.Parity = 1;
    Port.Baud = BaudTable[SpeedIndex & 3];
    PostPortBlock(Link, &Port);
    // One step per map block, plus 5 for mission data: the first waypoint, and a full waypoint,
    // alert, route and comment table, are where StoreMissionRecord posts steps.
    const LPARAM steps = (MapsState == CONTENT_PENDING ? static_cast<LPARAM>(TotalBlocks) : 0) +
                         (MissionState == CONTENT_PENDING ? 5 : 0);
    Post(WM_PROGRESS_RANGE, steps);
    Post(WM_XFER_INPROGRESS);
    return r;
}

XferResult DataXferReceive::ReceiveDirectory()
{
    MapDirectoryMessage body;
    std::memset(&body, 0, sizeof(body));
    // The body is zeroed first, so a shorter message leaves zero entries, and the entry loop stops
    // at a zero object type.
    XferResult r = WaitForMessage(MSG_MAP_DIRECTORY, FLAG_ACK_REQUEST, &body, sizeof(body));
    if (r != XFER_OK)
        return r;
    // A second wait, for the acknowledgement, does not change the result.
    WaitForMessage(MSG_MAP_DIRECTORY, FLAG_ACK, nullptr, 0);
    const uint16_t i = body.MessageNumber, n = body.MessageCount;
    if (MapsState == CONTENT_PENDING) {
        // Message number and count must both lie in 1 to 4. A number above the count, as 1 of 0
        // from a receiver without maps, then overrides the mismatch with absent.
        if (n == 0 || n > 4 || i == 0 || i > 4)
            MapsState = CONTENT_MISMATCH;
        // A receiver without maps sends a count of 0.
        if (i > n)
            MapsState = CONTENT_ABSENT;
    }
    // Setting the count extends or ends the directory loop in StartReceiving.
    DirMessages = n;
    // Object numbers beyond 99 and messages beyond 4 are not counted.
    uint16_t k = static_cast<uint16_t>((i - 1u) * DIRECTORY_ENTRIES);
    unsigned taken = 0;
    // Message i describes objects from (i - 1) * DIRECTORY_ENTRIES onward, and its entries end at
    // the first zero object type; only object numbers below 100 fit the seven-word bitmap.
    while (i >= 1 && i <= 4 && k < 100 && taken < DIRECTORY_ENTRIES && body.Entries[taken].ObjectType != 0) {
        const DirectoryEntry& entry = body.Entries[taken];
        // A supported entry sets its object's bit. A single unsupported one clears the flag for
        // the whole reply, and SendTransferReply then refuses the maps.
        if (TessarySet::IsKindCodeSupported(entry.ObjectType, entry.KindCode))
            PresenceBitmap[k / 16] = static_cast<uint16_t>(PresenceBitmap[k / 16] | (1u << (k % 16)));
        else
            ReplyFlags = static_cast<uint16_t>(ReplyFlags & ~REPLY_KIND_CODES_SUPPORTED);
        ++k;
        ++taken;
    }
    // The object count grows once per message number, so a repeated directory message does not
    // count twice; setting the same bitmap bits again changes nothing.
    if (i >= 1 && i <= 4 && !m_DirectorySeen[i - 1]) {
        ObjectCount = static_cast<uint16_t>(ObjectCount + taken);
        m_DirectorySeen[i - 1] = true;
    }
    return XFER_OK;
}

XferResult DataXferReceive::ReceiveTransferRequest(uint16_t& phase)
{
    TransferRequestMessage body;
    std::memset(&body, 0, sizeof(body));
    // Zeroed first, so fields a short message leaves out read as 0, and zero speed bits are
    // rejected.
    XferResult r = WaitForMessage(MSG_TRANSFER_REQUEST, FLAG_ACK_REQUEST, &body, sizeof(body));
    if (r != XFER_OK)
        return r;
    WaitForMessage(MSG_TRANSFER_REQUEST, FLAG_ACK, nullptr, 0);
    phase = body.Phase;
    if (body.SpeedBits == 0)
        return XFER_REJECTED;
    // At most the eight entries the message holds, whatever the count says.
    const unsigned entries = std::min<unsigned>(body.EntryCount, MAP_TYPE_COUNT);
    // Cleared for every request, so only the latest request's sizes decide whether maps are
    // accepted.
    ReplyFlags = static_cast<uint16_t>(ReplyFlags & ~REPLY_SIZES_FIT);
    if (MapsState == CONTENT_PENDING) {
        // The directory count must match the object count at up to 30 objects per message: 45
        // objects need (45 + 29) / 30 = 2 messages.
        if (DirMessages != (ObjectCount + 29) / 30 || body.EntryCount == 0 || body.EntryCount > MAP_TYPE_COUNT)
            MapsState = CONTENT_MISMATCH;
        for (unsigned e = 0; e < entries && MapsState == CONTENT_PENDING; ++e)
            if (body.Entries[e].SizeWords > NO_MEMORY_LIMIT)
                MapsState = CONTENT_MISMATCH;
        if (MapsState == CONTENT_PENDING)
            ReplyFlags = static_cast<uint16_t>(ReplyFlags | REPLY_SIZES_FIT);
    }
    // Mode 1 negotiates against the speeds the receiver offers; the result goes back in the reply.
    SpeedBit = static_cast<uint16_t>(NegotiateSpeed(1, body.SpeedBits));
    uint64_t words = 0, blocks = 0;
    std::memset(MapTypeTable, 0, sizeof(MapTypeTable));
    for (unsigned e = 0; e < entries; ++e) {
        MapTypeTable[e] = body.Entries[e];
        const uint64_t size = body.Entries[e].SizeWords;
        // Blocks are counted per map type, rounding up: with 498-word blocks, a type of 1000 words
        // takes 3 blocks (498, 498, 4). Sums are kept in 64 bits and clamped to 32.
        words += size;
        blocks += (size + MAP_BLOCK_WORDS - 1) / MAP_BLOCK_WORDS;
    }
    TotalWords = static_cast<uint32_t>(std::min<uint64_t>(words, 0xFFFFFFFFu));
    TotalBlocks = static_cast<uint32_t>(std::min<uint64_t>(blocks, 0xFFFFFFFFu));

    // Zero offered contents means the receiver has nothing to send in this request.
    ReplyContentFlags = body.OfferedContents;
    // Nothing offered: pending mission data becomes incompatible. With no maps to receive, the run
    // then ends as incompatible or complete; maps that do not match end it as rejected.
    if (ReplyContentFlags == 0) {
        if (MissionState == CONTENT_PENDING)
            MissionState = CONTENT_INCOMPATIBLE;
        if (MapsState == CONTENT_ABSENT || MapsState == CONTENT_NONE)
            r = MissionState == CONTENT_INCOMPATIBLE ? XFER_INCOMPATIBLE : XFER_COMPLETE;
        else if (MapsState == CONTENT_MISMATCH)
            r = XFER_REJECTED;
    } else if (MapsState == CONTENT_ABSENT && MissionState != CONTENT_PENDING) {
        r = XFER_COMPLETE;
    }
    // The run ends here without a reply after a pause. A cancel during the pause turns the result
    // into an abort.
    if (r == XFER_COMPLETE || r == XFER_INCOMPATIBLE) {
        // Ends without a reply; a Cancel still ends the pause.
        if (CancelEvent && WaitForSingleObject(CancelEvent, NOTHING_TO_RECEIVE_PAUSE_MS) == WAIT_OBJECT_0)
            return XFER_ABORTED;
    }
    return r;
}

XferResult DataXferReceive::SendTransferReply()
{
    TransferReplyMessage reply;
    std::memset(&reply, 0, sizeof(reply));
    // The reply echoes the negotiated speed bit, the directory findings and the kind codes.
    reply.SpeedBit = SpeedBit;
    reply.ReplyFlags = static_cast<uint16_t>(ReplyFlags | REPLY_VALID);
    reply.ObjectCount = ObjectCount;
    std::memcpy(reply.PresenceBitmap, PresenceBitmap, sizeof(PresenceBitmap));
    std::memcpy(reply.KindCodes, KindCodes, sizeof(KindCodes));
    // At most eight banks, matching the reply's array, each reporting NO_MEMORY_LIMIT.
    reply.Banks = std::min<uint16_t>(Banks, 8);
    for (unsigned b = 0; b < reply.Banks; ++b)
        reply.MegabytesPerBank[b] = NO_MEMORY_LIMIT;
    uint16_t accepted = 0;
    if (MapsState == CONTENT_PENDING) {
        // Maps are accepted only when the flags are exactly the three set bits; any missing bit
        // marks them incompatible and leaves them out of the accepted contents.
        if (ReplyFlags == (REPLY_VALID | REPLY_KIND_CODES_SUPPORTED | REPLY_SIZES_FIT))
            accepted |= CONTENT_MAPS;
        else
            MapsState = CONTENT_INCOMPATIBLE;
    }
    if (MissionState == CONTENT_PENDING)
        accepted |= CONTENT_MISSION;
    reply.AcceptedContents = accepted;
    XferResult r = WaitForAcknowledge(PostDataMessage(MSG_TRANSFER_REPLY, &reply, sizeof(reply)));
    // A rejected reply marks both contents incompatible, and the run ends as incompatible.
    if (r == XFER_REJECTED) {
        MapsState = MissionState = CONTENT_INCOMPATIBLE;
        r = XFER_INCOMPATIBLE;
    }
    // From here on ReplyContentFlags holds what this receiver accepted instead of what was
    // offered.
    ReplyContentFlags = accepted;
    return r;
}

// ---------------------------------------------------------------- receive phase

XferResult DataXferReceive::ReceiveLoop()
{
    // Each pass drains both rings, then waits for the link or the cancel event.
    for (;;) {
        if (IsCancelled())
            return XFER_ABORTED;
        // Every ready record, oldest first across both rings.
        for (;;) {
            LinkSlot* received = PeekReceived(Link);
            LinkSlot* logged = PeekTransmitLog(Link);
            if (!received && !logged)
                break;
            if (IsCancelled())
                return XFER_ABORTED;
            // A transmit-log record older than the next received record is only consumed, which
            // keeps both rings in time order.
            if (logged && (!received || logged->StartTicks < received->StartTicks)) {
                NextTransmitLog(Link);
                continue;
            }
            XferResult end = XFER_OK;
            if (IsActionable(received)) {
                const uint16_t id = SlotFrame(received)[FRAME_MESSAGE_ID];
                // Map blocks count only while maps are pending. The first one also marks pending
                // mission data complete, and a block StoreMapBlock refuses fails the maps; later
                // blocks then get no answer.
                if (id == MSG_MAP_BLOCK && MapsState == CONTENT_PENDING) {
                    if (MissionState == CONTENT_PENDING)
                        MissionState = CONTENT_COMPLETE;
                    if (StoreMapBlock(received) == XFER_ABORTED)
                        MapsState = CONTENT_FAILED;
                } else if (id == MSG_END_OF_TRANSFER) {
                    // The end record is consumed before DecodeMissionData, which sleeps and posts
                    // the final ACK.
                    if (MissionState == CONTENT_PENDING)
                        MissionState = CONTENT_COMPLETE;
                    NextReceived(Link);
                    DecodeMissionData();
                    return MissionState == CONTENT_INCOMPATIBLE ? XFER_INCOMPATIBLE : XFER_COMPLETE;
                } else if (id == MSG_STOP) {
                    // A stop ends the run as aborted, after its record has been consumed below.
                    end = XFER_ABORTED;
                } else if (MissionState == CONTENT_PENDING) {
                    // Any other actionable record is taken as a mission record while mission data
                    // is pending; unknown ids get a NACK there.
                    StoreMissionRecord(id, received);
                }
            }
            // Every received record is consumed, whether acted on or not.
            NextReceived(Link);
            if (end != XFER_OK)
                return end;
        }
        // A wait set that is not complete cannot be waited on, so the run fails.
        if (WaitCount != XFER_WAIT_HANDLES)
            return XFER_FAILED;
        const DWORD woke = WaitForMultipleObjects(XFER_WAIT_HANDLES, WaitHandles, FALSE, XFER_WAIT_MS);
        // The last handle is the cancel event. WAIT_TIMEOUT and WAIT_FAILED lie above the handle
        // range, so three seconds without any signal, or a failed wait, end the run as failed.
        if (woke == WAIT_OBJECT_0 + XFER_WAIT_HANDLES - 1)
            return XFER_ABORTED;
        if (woke >= WAIT_OBJECT_0 + XFER_WAIT_HANDLES)
            return XFER_FAILED;
    }
}

const uint16_t* DataXferReceive::RecordMessage(uint16_t messageId, const LinkSlot* slot, unsigned& words) const
{
    // A frame's data ends at what the slot holds.
    if (slot->FrameWords < FRAME_HEADER_WORDS + 1u)
        return nullptr;
    // The frame must hold a header and at least one more word, and its word count must fit inside
    // what the slot holds after that header and that one word.
    const uint16_t* frame = SlotFrame(slot);
    const unsigned wordCount = frame[FRAME_WORD_COUNT];
    if (wordCount < SUB_HEADER_WORDS || wordCount > slot->FrameWords - (FRAME_HEADER_WORDS + 1u))
        return nullptr;
    const uint16_t* message = frame + FRAME_HEADER_WORDS;
    const uint16_t n = ReadSubHeader(message).DataWords;
    // Map blocks may carry 1 to MAP_BLOCK_WORDS data words; mission records must carry exactly
    // their layout's count.
    const uint16_t expected = messageId == MSG_MAP_BLOCK ? 0 : MissionRecordWords(messageId);
    if (messageId == MSG_MAP_BLOCK ? (n == 0 || n > MAP_BLOCK_WORDS) : n != expected)
        return nullptr;
    // The frame's word count must equal the sub-header plus the body that n data words need, so
    // padding or missing words are refused.
    if (static_cast<unsigned>(SUB_HEADER_WORDS + RecordBodyWords(n)) != wordCount)
        return nullptr;
    // On success, words is the message length from the sub-header on, the form DecryptMessage
    // expects.
    words = wordCount;
    return message;
}

XferResult DataXferReceive::StoreMapBlock(const LinkSlot* slot)
{
    uint16_t data[MAP_BLOCK_WORDS];
    unsigned words = 0;
    const uint16_t* message = RecordMessage(MSG_MAP_BLOCK, slot, words);
    // w is the number of deciphered data words, or 0 when the frame or its checksum is refused.
    const int w = message ? DecryptMessage(message, words, data, MAP_BLOCK_WORDS, MAP_DATA_CIPHER) : 0;
    // A bad block is answered with a NACK but does not end the run.
    if (w <= 0) {
        PostSignal(MSG_MAP_BLOCK, NACK);
        return XFER_OK;
    }
    const MessageSubHeader header = ReadSubHeader(message);
    // The blocks of a map type are 498 words each but the last, which holds
    // the rest of the size the request gave: any other length is not taken.
    const uint32_t size = header.RecordKind < MAP_TYPE_COUNT ? MapTypeTable[header.RecordKind].SizeWords : 0;
    // Each block must start inside its type and be a full 498 words or the type's remainder. For a
    // 1000-word type the offsets are 0, 498 and 996, and at 996 only 4 words are taken. An unknown
    // type has size 0 and is always refused.
    if (header.Value >= size || static_cast<uint32_t>(w) != std::min<uint32_t>(MAP_BLOCK_WORDS, size - header.Value)) {
        PostSignal(MSG_MAP_BLOCK, NACK);
        return XFER_OK;
    }
    const int16_t type = static_cast<int16_t>(header.RecordKind);
    // The same block stored just before is acknowledged again but not stored a second time.
    if (type == m_LastBlockType && header.Value == m_LastBlockOffset && w == m_LastBlockWords) {
        PostSignal(MSG_MAP_BLOCK, ACK);
        return XFER_OK;
    }
    // Moving to a new type requires the previous type to be whole and the new type never started;
    // otherwise the maps fail.
    if (type != m_LastBlockType) {
        // A map type starts once, after the one before it is whole: a type
        // sent again or cut short leaves the buffer without its records.
        if ((m_LastBlockType >= 0 && !IsMapTypeWhole(static_cast<unsigned>(m_LastBlockType))) ||
            m_MapTypeWords[type] != 0)
            return XFER_ABORTED;
        m_LastBlockType = type;
        m_LastBlockOffset = 0;
        m_LastBlockWords = 0;
    }
    uint16_t* start = static_cast<uint16_t*>(MapBuffers[0]);
    const uint64_t used = start && m_WritePointer ? static_cast<uint64_t>(m_WritePointer - start) : 0;
    // A block must start where the last one ended. At the start of a type both are 0, so its first
    // block must have offset 0.
    const bool continues = static_cast<uint64_t>(m_LastBlockOffset) + m_LastBlockWords == header.Value;
    // Refused when there is no buffer, when the block does not continue, or when it would write
    // past the announced total.
    if (!start || !continues || used + static_cast<uint64_t>(w) > TotalWords)
        return XFER_ABORTED;
    // Types are written back to back in the order they arrive, and the write pointer carries on
    // across types.
    std::memcpy(m_WritePointer, data, static_cast<size_t>(w) * 2);
    m_WritePointer += w;
    m_MapTypeWords[type] += static_cast<uint32_t>(w);
    m_LastBlockOffset = header.Value;
    m_LastBlockWords = static_cast<uint16_t>(w);
    ++m_BlocksReceived;
    PostSignal(MSG_MAP_BLOCK, ACK);
    Post(WM_PROGRESS_STEP);
    return XFER_OK;
}

XferResult DataXferReceive::StoreMissionRecord(uint16_t messageId, const LinkSlot* slot)
{
    uint16_t data[MAP_BLOCK_WORDS];
    unsigned words = 0;
    // Ids without a record size are not read at all and get a NACK.
    const uint16_t* message = MissionRecordWords(messageId) ? RecordMessage(messageId, slot, words) : nullptr;
    const int n = message ? DecryptMessage(message, words, data, MAP_BLOCK_WORDS, MISSION_CIPHER) : 0;
    if (n <= 0) {
        PostSignal(messageId, NACK);
        return XFER_OK;
    }
    // The ACK goes out before storing, so a record dropped for a full table is still acknowledged.
    PostSignal(messageId, ACK);
    Post(WM_XFER_INPROGRESS);
    switch (messageId) {
    case MSG_WAYPOINT: {
        const auto sameNumber = [](const WaypointRecord& a, const WaypointRecord& b) { return a.Number == b.Number; };
        const int count = StoreRecord(m_WaypointRecords, m_WaypointCount, data, sameNumber);
        // Steps at the first waypoint and when the table fills, two of the five mission steps.
        if (count == 1 || count == static_cast<int>(MaxWaypoints))
            Post(WM_PROGRESS_STEP);
        break;
    }
    case MSG_ALERT: {
        const auto sameNumber = [](const AlertRecord& a, const AlertRecord& b) { return a.Number == b.Number; };
        if (StoreRecord(m_AlertRecords, m_AlertCount, data, sameNumber) == static_cast<int>(MaxAlerts))
            Post(WM_PROGRESS_STEP);
        break;
    }
    case MSG_ROUTE: {
        const auto sameChunk = [](const RouteRecord& a, const RouteRecord& b) {
            // Route records are the same chunk when the low byte of NumberSA (the route number)
            // and the high byte of Chunks (the chunk index) match.
            return (a.NumberSA & 0xFF) == (b.NumberSA & 0xFF) && (a.Chunks >> 8) == (b.Chunks >> 8);
        };
        if (StoreRecord(m_RouteRecords, m_RouteCount, data, sameChunk) == static_cast<int>(MaxRouteChunks))
            Post(WM_PROGRESS_STEP);
        break;
    }
    case MSG_WAYPOINT_COMMENT: {
        const WaypointCommentRecord& record = *reinterpret_cast<const WaypointCommentRecord*>(data);
        // The waypoint number is in the low 10 bits. Numbers outside 1 to 999 still count as the
        // last comment number but store no text.
        const int w = record.Number & 0x3FF;
        // A repeat names the waypoint of the comment before it.
        if (w == m_LastCommentNumber || m_CommentCount >= static_cast<int>(MaxWaypoints))
            break;
        m_LastCommentNumber = w;
        if (w >= 1 && w <= 999) {
            // 40 bytes of text, stored under the waypoint number; DecodeWaypoints looks it up by
            // that number.
            m_Comments[w] = ReceiverText(record.Text, 40);
            if (++m_CommentCount == static_cast<int>(MaxWaypoints))
                Post(WM_PROGRESS_STEP);
        }
        break;
    }
    default:
        break;
    }
    return XFER_OK;
}

bool DataXferReceive::WaitForLogged(uint32_t sequence, DWORD ms)
{
    const DWORD started = GetTickCount();
    for (;;) {
        // Log records are consumed up to and including the one with this sequence; other records
        // found before it are dropped.
        while (LinkSlot* logged = PeekTransmitLog(Link)) {
            const bool ours = logged->Sequence == sequence;
            NextTransmitLog(Link);
            if (ours)
                return true;
        }
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        const DWORD spent = GetTickCount() - started;
        if (spent >= ms || WaitCount < 2)
            return false;
        // The transmit-log semaphore wakes the loop when a new record is logged, for at most the
        // time that is left.
        WaitForSingleObject(WaitHandles[CHILD_TLOG_SEMA4], ms - spent);
    }
}

// ---------------------------------------------------------------- decoding

void DataXferReceive::DecodeMissionData()
{
    // Waits the sum of the four protocol delays before posting the final ACK.
    Sleep(static_cast<DWORD>(Protocol.AcceptDelayMs) + Protocol.AckDelayMs + Protocol.HandshakeTimeoutMs +
          Protocol.AckTimeoutMs);
    const uint32_t sequence = PostSignal(MSG_END_OF_TRANSFER, ACK);
    // Porvex is stopped after this: the ACK must have left the line first.
    m_EndAckLogged = sequence && WaitForLogged(sequence, END_ACK_WAIT_MS);

    // The maps are whole when every block arrived, they filled the buffer
    // and every announced map type came once and whole.
    const uint16_t* start = static_cast<const uint16_t*>(MapBuffers[0]);
    // The count of words written so far, or 0 without a buffer. Example: 3 blocks announced and 3
    // stored, 1000 words written of 1000, with every type whole, makes the maps complete.
    const uint64_t written = start && m_WritePointer ? static_cast<uint64_t>(m_WritePointer - start) : 0;
    bool typesWhole = true;
    for (unsigned type = 0; type < MAP_TYPE_COUNT; ++type)
        typesWhole = typesWhole && IsMapTypeWhole(type);
    if (MapsState == CONTENT_PENDING && static_cast<uint32_t>(m_BlocksReceived) == TotalBlocks &&
        written == TotalWords && typesWhole)
        MapsState = TotalWords == 0 ? CONTENT_ABSENT : CONTENT_COMPLETE;
    // The decoders count dropped items from zero, and ShowResult reports the total.
    m_DroppedItems = 0;
    if (MissionState != CONTENT_COMPLETE)
        return;
    delete m_MissionDatabase;
    // nothrow gives null instead of an exception; the error is reported and the mission contents
    // then stay without a database.
    m_MissionDatabase = new (std::nothrow) MissionDatabase;
    if (!m_MissionDatabase) {
        ReportError(m_Target, QuendelError::MemoryAllocationFailed);
        return;
    }
    DecodeWaypoints();
    DecodeAlerts();
    // With no waypoint and no alert, mission data counts as absent, and every received route is
    // counted as dropped.
    if (m_MissionDatabase->GetWaypointCount() == 0 && m_MissionDatabase->GetAlertDatabase()->GetCount() == 0) {
        // Without waypoints no route can be kept.
        m_DroppedItems += static_cast<unsigned>(RouteChunks().size());
        MissionState = CONTENT_ABSENT;
        delete m_MissionDatabase;
        m_MissionDatabase = nullptr;
        return;
    }
    DecodeRoutes();
}

bool DataXferReceive::IsMapTypeWhole(unsigned type) const
{
    // A type that was never announced has size 0 and no words, so it counts as whole.
    return type < MAP_TYPE_COUNT && m_MapTypeWords[type] == MapTypeTable[type].SizeWords;
}

void DataXferReceive::DecodeWaypoints()
{
    Position position;
    Elevation elevation;
    Magvar magvar;
    Distance alertRadius;
    PositionError ehe, epe;
    GroundSpeed groundSpeed;
    GroundTrack groundTrack;
    // These objects are reused for every record, and each field is reset to its default before the
    // record's flags may set it.
    ZuluDateTime lastFix(2007, 1, 1, 0, 0, 0), modified(2007, 1, 1, 0, 0, 0);
    for (int i = 0; i < m_WaypointCount; ++i) {
        const WaypointRecord& record = m_WaypointRecords[i];
        // Bit 0x0001 marks a record in use; others are skipped without being counted as dropped.
        if (!(record.Flags & 0x0001))
            continue;
        const int number = static_cast<int16_t>(record.Number);
        // ok collects every check; one refused value drops the whole waypoint and adds to the
        // dropped count.
        int ok = number >= 1 && number <= 999 ? 1 : 0;
        const std::string name = ReceiverText(record.Name, sizeof(record.Name));
        LatLon degrees;
        Real48ToDouble(record.Latitude, &degrees.latitude);
        Real48ToDouble(record.Longitude, &degrees.longitude);
        ok &= position.SetLatLon(degrees, &DatumIdentifier::WGD) ? 1 : 0;

        elevation = Waypoint::DefaultElevation;
        // Flag bits choose the optional parts: 0x0002 elevation, 0x0004 magnetic variation, 0x0010
        // alert radius, 0x0080 position errors, 0x0040 speed and track, 0x0100 last fix.
        if (record.Flags & 0x0002) {
            ok &= SetReference(elevation, Find(ElevationReference::MSL, static_cast<int16_t>(record.ElevationReference)));
            ok &= SetIn(elevation, Find(ElevationUnit::Meters, static_cast<int16_t>(record.ElevationUnit)),
                                Real32(record.Elevation));
        }
        magvar.SetType(&MagvarType::None);
        if (record.Flags & 0x0004) {
            // SecondFlags bit 0x0040 picks a local variation over a calculated one.
            ok &= magvar.SetType(record.SecondFlags & 0x0040 ? &MagvarType::Local : &MagvarType::Calculated);
            ok &= SetIn(magvar, Find(MagvarUnit::Degrees, static_cast<int16_t>(record.MagvarUnit)), Real32(record.Magvar));
        }
        alertRadius = Waypoint::DefaultAlertRadius;
        if (record.Flags & 0x0010)
            ok &= SetIn(alertRadius, Find(DistanceUnit::Meters, static_cast<int16_t>(record.AlertRadiusUnit)),
                                  Real32(record.AlertRadius));
        ehe = Waypoint::DefaultEHE;
        epe = Waypoint::DefaultEPE;
        if (record.Flags & 0x0080) {
            // ErrorUnits holds the EHE unit in its low byte and the EPE unit in its high byte. A
            // meters unit goes through SetMetersAutoUnit; any other known unit is set as given.
            const struct {
                PositionError& Error;
                int Unit;
                const uint16_t* Value;
            } errors[] = {{ehe, record.ErrorUnits & 0xFF, record.EHE}, {epe, record.ErrorUnits >> 8, record.EPE}};
            for (const auto& e : errors) {
                if (e.Unit == DistanceUnit::Meters.GetValue())
                    ok &= e.Error.SetMetersAutoUnit(Real32(e.Value));
                else
                    ok &= SetIn(e.Error, Find(DistanceUnit::Meters, e.Unit), Real32(e.Value));
            }
        }
        groundSpeed = Waypoint::DefaultGroundSpeed;
        groundTrack = Waypoint::DefaultGroundTrack;
        if (record.Flags & 0x0040) {
            // Only the low byte of SpeedUnits names the speed unit.
            ok &= SetIn(groundSpeed, Find(SpeedUnit::Kph, record.SpeedUnits & 0xFF), Real32(record.GroundSpeed));
            ok &= groundTrack.Set(&AngleUnit::Degrees, Real32(record.GroundTrack));
        }
        lastFix = Waypoint::DefaultLastFixTime;
        // The last fix time is read only when both the main flag 0x0100 and SecondFlags 0x0002 are
        // set.
        if ((record.Flags & 0x0100) && (record.SecondFlags & 0x0002))
            SetTimeParts(lastFix, record.LastFixTime);
        // Identity stays Unknown unless SecondFlags 0x0001 supplies one; a value that names no
        // identity drops the waypoint.
        const WaypointIdentity* identity = &WaypointIdentity::Unknown;
        if (record.SecondFlags & 0x0001)
            identity = Find(WaypointIdentity::Unknown, static_cast<int16_t>(record.Identity));
        if (!identity)
            ok = 0;
        modified = Waypoint::DefaultModifiedTime;
        if (record.SecondFlags & 0x0004)
            SetTimeParts(modified, record.ModifiedTime);
        // Without SecondFlags 0x0008 the SA value is 0.
        const int sa = record.SecondFlags & 0x0008 ? static_cast<int16_t>(record.SAEnabled) : 0;
        if (!ok) {
            ++m_DroppedItems;
            continue;
        }
        // The comment stored under this waypoint's number by StoreMissionRecord goes into the
        // waypoint; a waypoint that is refused, fails validation or is not stored counts as
        // dropped.
        Waypoint* waypoint = new (std::nothrow)
            Waypoint(name.c_str(), position, sa, identity, m_Comments[number].c_str(), record.Flags & 0x0100 ? 1 : 0,
                     record.Flags & 0x0040 ? 1 : 0, groundSpeed, groundTrack, lastFix, modified, magvar, elevation,
                     alertRadius, record.Flags & 0x0080 ? 1 : 0, ehe, epe);
        if (!waypoint || !waypoint->Validate().IsValid() ||
            !m_MissionDatabase->SetWaypoint(static_cast<unsigned>(number), *waypoint))
            ++m_DroppedItems;
        delete waypoint;
    }
}

void DataXferReceive::DecodeAlerts()
{
    AlertDatabase* alerts = m_MissionDatabase->GetAlertDatabase();
    for (int i = 0; i < m_AlertCount; ++i) {
        const AlertRecord& record = m_AlertRecords[i];
        // Only in-use records (bit 0x0001) are decoded; each one refused adds to the dropped
        // count.
        if ((record.Flags & 0x0001) && !DecodeAlert(*alerts, record))
            ++m_DroppedItems;
    }
}

// An alert is kept only as the editor could have made it: every waypoint
// it names exists, and it has the waypoints its type needs.
bool DataXferReceive::DecodeAlert(AlertDatabase& alerts, const AlertRecord& record)
{
    const int number = static_cast<int16_t>(record.Number);
    // Alert numbers must lie in 1 to MaxAlerts.
    if (number < 1 || number > static_cast<int>(MaxAlerts))
        return false;
    const AlertType* type = Find(AlertType::Corridor, static_cast<int16_t>(record.Type));
    const int modeValue = static_cast<int16_t>(record.Mode);
    // A mode value above Enabled is taken as Enabled. Lower values must name a mode, and a null
    // mode makes ok 0, so the alert is deleted.
    const AlertMode* mode =
        modeValue > AlertMode::Enabled.GetValue() ? &AlertMode::Enabled : Find(AlertMode::Enabled, modeValue);
    if (!type)
        return false;
    const std::string name = ReceiverText(record.Name, sizeof(record.Name));
    // The name is given only with flag 0x0002. The type decides which alert class is created,
    // which the casts below tell apart.
    if (!alerts.CreateAlert(static_cast<unsigned>(number), type, record.Flags & 0x0002 ? name.c_str() : nullptr))
        return false;
    Alert* alert = alerts.GetAlert(static_cast<unsigned>(number));
    int ok = alert && mode ? alert->SetMode(mode) : 0;
    // Waypoint numbers are signed: 0 or below names none (receivers fill
    // unused places with 0 or 0xFFFF); any other must exist.
    const unsigned first = WaypointNumber(record.Waypoint1), second = WaypointNumber(record.Waypoint2);
    // Filled by setDistance from the record's unit and value; used by the circle, rectangle and
    // position alerts.
    Distance distance;
    auto setDistance = [&]() {
        return SetIn(distance, Find(DistanceUnit::Meters, static_cast<int16_t>(record.DistanceUnit)),
                     Real32(record.Distance));
    };
    if (!alert) {
    } else if (auto* circle = dynamic_cast<AlertCircle*>(alert)) {
        ok &= setDistance();
        ok &= circle->SetDistance(distance);
        if (first)
            ok &= circle->SetWaypoint(first);
    } else if (auto* area = dynamic_cast<AlertArea*>(alert)) {
        const AlertAreaMode* areaMode = Find(AlertAreaMode::Inside, static_cast<int16_t>(record.AreaMode));
        ok &= areaMode ? area->SetAreaMode(areaMode) : 0;
        // The list runs up to the first place that names none; a number
        // behind it is one whose place is missing.
        unsigned listed[15] = {first, second};
        // The first two places come from Waypoint1 and Waypoint2 and the other 13 from
        // AreaWaypoints. Example: 5, 7, 0, 9 inserts 5 and 7, then fails at 9 and deletes the
        // alert.
        std::transform(record.AreaWaypoints, record.AreaWaypoints + 13, listed + 2, WaypointNumber);
        bool ended = false;
        for (unsigned j = 0; j < 15 && ok; ++j) {
            if (!listed[j])
                ended = true;
            else
                ok &= !ended && area->InsertWaypoint(listed[j], j) ? 1 : 0;
        }
    } else if (auto* rectangle = dynamic_cast<AlertRectangle*>(alert)) {
        if (first)
            ok &= rectangle->SetFirstWaypoint(first);
        if (second)
            ok &= rectangle->SetSecondWaypoint(second);
        ok &= setDistance();
        ok &= rectangle->SetDistance(distance);
        const NavigationComputation* calc =
            Find(NavigationComputation::GreatCircle, static_cast<int16_t>(record.CalcType));
        ok &= calc ? rectangle->SetCalcType(calc) : 0;
    } else if (auto* line = dynamic_cast<AlertLine*>(alert)) {
        if (first)
            ok &= line->SetFirstWaypoint(first);
        if (second)
            ok &= line->SetSecondWaypoint(second);
    } else if (auto* error = dynamic_cast<AlertPosition*>(alert)) {
        ok &= setDistance();
        ok &= error->SetErrorLimit(distance);
    } else if (auto* time = dynamic_cast<AlertTime*>(alert)) {
        // Seconds stay 0 and every part the record leaves out keeps the 2007-01-01 default. The
        // record holds hour, minute, day, month and year in that order.
        ZuluDateTime when(2007, 1, 1, 0, 0, 0);
        const auto* t = reinterpret_cast<const int16_t*>(record.Time);
        when.SetDay(t[2]);
        when.SetHour(t[0]);
        when.SetMinute(t[1]);
        when.SetMonth(t[3]);
        when.SetYear(t[4]);
        ok &= time->SetDateTime(when);
        ok &= time->SetRemark(ReceiverText(record.Remark, sizeof(record.Remark)));
    }
    // Validation runs only after every setter passed. Any failure deletes the created alert, so no
    // partial alert stays in the database.
    if (ok && !alert->Validate().IsValid())
        ok = 0;
    if (!ok)
        alerts.DeleteAlert(static_cast<unsigned>(number));
    return ok != 0;
}

std::map<unsigned, std::vector<const RouteRecord*>> DataXferReceive::RouteChunks() const
{
    std::map<unsigned, std::vector<const RouteRecord*>> routes;
    // Records with zero flags are skipped. Chunks are grouped by the low byte of NumberSA and keep
    // their arrival order, and the map returns routes by ascending number.
    for (int i = 0; i < m_RouteCount; ++i)
        if (m_RouteRecords[i].Flags != 0)
            routes[m_RouteRecords[i].NumberSA & 0xFFu].push_back(&m_RouteRecords[i]);
    return routes;
}

void DataXferReceive::DecodeRoutes()
{
    RouteDatabase* routes = m_MissionDatabase->GetRouteDatabase();
    for (const auto& route : RouteChunks())
        if (!DecodeRoute(*routes, route.first, route.second))
            ++m_DroppedItems;
}

// A route is kept only whole: its chunks are numbered 1 to their count once
// each, all but the last hold 28 legs, together they hold the route's leg
// count, and every leg names an existing waypoint.
bool DataXferReceive::DecodeRoute(RouteDatabase& routes, unsigned number, const std::vector<const RouteRecord*>& chunks)
{
    // Count and leg count come from the first chunk that arrived, and every other chunk must
    // agree. Example: 60 legs in 3 chunks passes, since 56 < 60 <= 84, and chunk 3 must hold 60 -
    // 56 = 4 legs.
    const unsigned count = chunks.front()->Chunks & 0xFFu;
    const unsigned legs = chunks.front()->LegCount;
    if (count == 0 || chunks.size() != count || legs <= (count - 1) * ROUTE_CHUNK_LEGS ||
        legs > count * ROUTE_CHUNK_LEGS)
        return false;
    std::vector<const RouteRecord*> ordered(count, nullptr);
    for (const RouteRecord* chunk : chunks) {
        const unsigned index = chunk->Chunks >> 8;
        // Each chunk needs flag 0x1000 and an index from 1 to the count not used before, so a
        // missing or doubled chunk refuses the route.
        if ((chunk->Chunks & 0xFFu) != count || chunk->LegCount != legs || !(chunk->Flags & 0x1000) || index < 1 ||
            index > count || ordered[index - 1])
            return false;
        const unsigned held = index < count ? ROUTE_CHUNK_LEGS : legs - (count - 1) * ROUTE_CHUNK_LEGS;
        if (chunk->ChunkLegs != held)
            return false;
        ordered[index - 1] = chunk;
    }
    const RouteRecord& head = *ordered.front();
    const std::string name = ReceiverText(head.Name, sizeof(head.Name));
    // The name comes from chunk 1 and is given only with flag 0x4000.
    if (!routes.CreateRoute(number, head.Flags & 0x4000 ? name.c_str() : nullptr))
        return false;
    Route* route = routes.GetRoute(number);
    int ok = route ? 1 : 0;
    // The SA value is a flag, as a waypoint's.
    if (ok && (head.Flags & 0x0400))
        ok &= route->SetSAEnabled((head.NumberSA >> 8) != 0 ? 1 : 0);
    // With flag 0x2000, chunk 1's alert radius is read as meters and given its unit automatically.
    if (ok && (head.Flags & 0x2000)) {
        Distance radius;
        ok &= radius.SetMetersAutoUnit(Real32(head.AlertRadius));
        ok &= route->SetAlertRadius(radius);
    }
    for (unsigned c = 0; c < count && ok; ++c) {
        for (unsigned j = 0; j < ordered[c]->ChunkLegs && ok; ++j) {
            // Each leg's waypoint is in the low 10 bits, and 0 refuses the route. Legs are
            // inserted at c * 28 + j, so chunk 2's first leg goes to position 28.
            const unsigned w = ordered[c]->Legs[j].Waypoint & 0x3FFu;
            ok &= w != 0 && route->InsertLeg(w, c * ROUTE_CHUNK_LEGS + j) ? 1 : 0;
        }
    }
    // As with alerts, a refused or invalid route is deleted again, so only whole routes remain.
    if (ok && !route->Validate().IsValid())
        ok = 0;
    if (!ok)
        routes.DeleteRoute(number);
    return ok != 0;
}
