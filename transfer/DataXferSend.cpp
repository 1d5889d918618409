/*
 * Runs the Send dialog. OnInitDialog scans the COM ports into at most SEND_ROWS rows and gives
 * each row its own DataXferSendThread. Each worker posts WM_XFER_* and progress messages back with
 * its row index in wParam, and OnTransferMessage turns them into row state and control changes.
 * m_RowState, m_StartPending and m_RunningCount are shared by the start, abort and message
 * handlers, and UpdateButtons derives the shared buttons from them. Workers are always aborted and
 * joined through EndWorkers before they are deleted or the dialog ends.
 */
#include "transfer/DataXferSend.h"

#include <algorithm>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Keys.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "resources/datatransfer_ids.h"
#include "shell/controls/ShellMessages.h"
#include "transfer/ComPortSettings.h"
#include "transfer/DataXferSendThread.h"
#include "transfer/link/ComPorts.h"

namespace {

// The other controls below the rows, moved up when the dialog shrinks.
const int BottomControls[] = {IDC_SEND_SELECT_MAPS,  IDC_SEND_SELECT_MISSION, IDC_SEND_SELECT_LABEL,
                              IDC_SEND_SELECT_FRAME, IDC_SEND_START_ALL,      IDC_SEND_ABORT_ALL,
                              IDC_SEND_SETTINGS,     IDC_SEND_QUIT};

// Row controls are laid out as IDC_SEND_ROW + 9 * row + part, so IDC_SEND_ROW + 20 is row 2, part
// 2. Callers must pass an id that IsRowId accepts.
int RowOf(WORD id)
{
    return (id - IDC_SEND_ROW) / 9;
}

int PartOf(WORD id)
{
    return (id - IDC_SEND_ROW) % 9;
}

bool IsRowId(WORD id)
{
    // Only the block of 9 ids for each of the SEND_ROWS rows counts, whether or not the row is in
    // use.
    return id >= IDC_SEND_ROW && id < IDC_SEND_ROW + 9 * SEND_ROWS;
}

}  // namespace

bool DataXferSend::IsStartCommand(WORD id)
{
    // Quit and Settings count as start commands because OnStart is the one handler that dispatches
    // them.
    return (IsRowId(id) && PartOf(id) == IDC_SEND_ROW_START) || id == IDC_SEND_START_ALL || id == IDC_SEND_QUIT ||
           id == IDC_SEND_SETTINGS;
}

bool DataXferSend::IsAbortCommand(WORD id)
{
    return (IsRowId(id) && PartOf(id) == IDC_SEND_ROW_ABORT) || id == IDC_SEND_ABORT_ALL;
}

bool DataXferSend::IsCheckCommand(WORD id)
{
    return (IsRowId(id) && (PartOf(id) == IDC_SEND_ROW_MAPS || PartOf(id) == IDC_SEND_ROW_MISSION)) ||
           id == IDC_SEND_SELECT_MAPS || id == IDC_SEND_SELECT_MISSION;
}

DataXferSend::DataXferSend(HINSTANCE instance, TessarySet* mapSet)
    : m_Instance(instance), m_MapSet(mapSet), m_NormalFont(nullptr), m_BoldFont(nullptr), m_RowCount(0),
      m_RunningCount(0), m_MapsPresent(0), m_MissionPresent(0)
{
    // Zero leaves every thread null and every row ROW_NONE, which OnTransferMessage uses to ignore
    // rows that were never set up.
    std::memset(m_Threads, 0, sizeof(m_Threads));
    std::memset(m_PortNames, 0, sizeof(m_PortNames));
    std::memset(m_RowState, 0, sizeof(m_RowState));
    std::memset(m_StartPending, 0, sizeof(m_StartPending));
}

DataXferSend::~DataXferSend()
{
    // Workers must be joined before they are deleted: a running thread would otherwise outlive its
    // object.
    EndWorkers();
    DeleteWorkers();
    DeleteFonts();
}

int DataXferSend::Run()
{
    const INT_PTR result = DoModal(::GetActiveWindow());
    // DoModal gives -1 when the dialog could not be created; that becomes 0, and a normal end
    // gives IDC_SEND_QUIT from Quit.
    return result == -1 ? 0 : static_cast<int>(result);
}

std::wstring DataXferSend::Text(int id) const
{
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer into the resource and
    // returns its length. The text is not null-terminated, hence the length-based construction.
    const int length = ::LoadStringW(m_Instance ? m_Instance : ::GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

void DataXferSend::AddPort(const char* name, int state)
{
    // Once all rows are taken, the earlier rows shift up one place and the new port takes the last
    // row. ScanPorts goes in ascending order, so with 17 ports COM1 drops out.
    if (m_RowCount < SEND_ROWS) {
        ++m_RowCount;
    } else {
        // Keep the ports with the highest numbers.
        for (int k = 1; k < SEND_ROWS; ++k) {
            std::memcpy(m_PortNames[k - 1], m_PortNames[k], sizeof(m_PortNames[k]));
            m_RowState[k - 1] = m_RowState[k];
        }
    }
    char* slot = m_PortNames[m_RowCount - 1];
    // The name is cut to the 8 characters a row's buffer can hold.
    std::snprintf(slot, sizeof(m_PortNames[0]), "%s", name);
    m_RowState[m_RowCount - 1] = state;
}

void DataXferSend::ScanPorts()
{
    for (uint16_t n = 1; n <= MAX_COM_PORT; ++n) {
        char name[9];
        // "COM" plus up to five digits fits the 9-byte buffer with its terminator.
        std::snprintf(name, sizeof(name), "%s%i", "COM", n);
        HANDLE port = OpenComDevice(n);
        if (port != INVALID_HANDLE_VALUE) {
            ::CloseHandle(port);
            AddPort(name, ROW_IDLE);
        } else if (::GetLastError() == ERROR_ACCESS_DENIED) {
            AddPort(name, ROW_UNAVAILABLE);
        }
    }
}

void DataXferSend::DeleteWorkers()
{
    for (DataXferSendThread*& worker : m_Threads) {
        // Nulling each slot makes a second call, as from OnInitDialog and then the destructor,
        // delete nothing twice.
        delete worker;
        worker = nullptr;
    }
}

void DataXferSend::DeleteFonts()
{
    if (m_BoldFont)
        ::DeleteObject(m_BoldFont);
    if (m_NormalFont)
        ::DeleteObject(m_NormalFont);
    m_BoldFont = m_NormalFont = nullptr;
}

LRESULT DataXferSend::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    // Workers and row state from an earlier showing are cleared before the rescan, since the rows
    // may now map to other ports.
    EndWorkers();
    DeleteWorkers();
    std::memset(m_RowState, 0, sizeof(m_RowState));
    std::memset(m_StartPending, 0, sizeof(m_StartPending));
    m_RunningCount = 0;
    m_RowCount = 0;
    ScanPorts();

    DeleteFonts();
    HDC screen = ::GetDC(nullptr);
    // 10 points in pixels, negative to ask for character height: at 96 DPI, MulDiv(10, 96, 72)
    // gives 13, so -13.
    const int height = -::MulDiv(10, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    m_BoldFont = ::CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    m_NormalFont = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");

    HWND owner = ::GetParent(m_hWnd);
    HWND top = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    // The mission data is requested from the top-level window. Without an owner it stays null and
    // the mission content counts as absent.
    MissionDatabase* mission =
        top ? reinterpret_cast<MissionDatabase*>(::SendMessageW(top, WM_GET_MISSIONDATABASE, 0, 0)) : nullptr;
    m_MissionPresent = mission && !mission->IsEmpty();
    m_MapsPresent = m_MapSet && m_MapSet->IsOpen() && m_MapSet->GetUsedWords() > 0;
    ::CheckDlgButton(m_hWnd, IDC_SEND_SELECT_MAPS, m_MapsPresent ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_SEND_SELECT_MISSION, m_MissionPresent ? BST_CHECKED : BST_UNCHECKED);

    for (int k = 0; k < m_RowCount; ++k) {
        // Every row, unavailable ones included, gets a worker that posts back to this dialog with
        // its index k.
        m_Threads[k] = new DataXferSendThread(m_Instance, m_MapSet, mission, m_PortNames[k], k, m_hWnd);
        const int boxes[2] = {IDC_SEND_ROW_MAPS, IDC_SEND_ROW_MISSION};
        const int present[2] = {m_MapsPresent, m_MissionPresent};
        for (int b = 0; b < 2; ++b) {
            // Content that is present starts checked; absent content has its box disabled so it
            // can't be chosen.
            if (present[b])
                ::CheckDlgButton(m_hWnd, RowControl(k, boxes[b]), BST_CHECKED);
            else
                ::EnableWindow(Item(RowControl(k, boxes[b])), FALSE);
        }
        ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_PORT)), WM_SETFONT, reinterpret_cast<WPARAM>(m_NormalFont), 0);
        ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_STATUS)), WM_SETFONT, reinterpret_cast<WPARAM>(m_NormalFont), 0);
        ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_RESULT)), WM_SETFONT, reinterpret_cast<WPARAM>(m_BoldFont), 0);
        ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_ERROR)), WM_SETFONT, reinterpret_cast<WPARAM>(m_BoldFont), 0);
        ::SetDlgItemTextA(m_hWnd, RowControl(k, IDC_SEND_ROW_PORT), m_PortNames[k]);
        Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
        if (m_RowState[k] == ROW_UNAVAILABLE) {
            ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_RESULT), Text(IDS_XFER_PORT_UNAVAILABLE).c_str());
            Show(RowControl(k, IDC_SEND_ROW_RESULT), true);
            for (int part : {IDC_SEND_ROW_START, IDC_SEND_ROW_STATUS, IDC_SEND_ROW_PROGRESS, IDC_SEND_ROW_ERROR})
                Show(RowControl(k, part), false);
        } else {
            ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), Text(IDS_XFER_IDLE).c_str());
            Show(RowControl(k, IDC_SEND_ROW_START), true);
            ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_PROGRESS)), PBM_SETPOS, 0, 0);
            ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_PROGRESS)), PBM_SETSTEP, 1, 0);
        }
    }
    // Rows beyond those found are hidden entirely, all 9 parts.
    for (int k = m_RowCount; k < SEND_ROWS; ++k)
        for (int part = 0; part < 9; ++part)
            Show(RowControl(k, part), false);
    if (!m_MapsPresent)
        ::EnableWindow(Item(IDC_SEND_SELECT_MAPS), FALSE);
    if (!m_MissionPresent)
        ::EnableWindow(Item(IDC_SEND_SELECT_MISSION), FALSE);

    // Shrink to the rows in use.
    auto clientTop = [this](int id) {
        RECT r;
        ::GetWindowRect(Item(id), &r);
        POINT p = {r.left, r.top};
        ::ScreenToClient(m_hWnd, &p);
        return p.y;
    };
    // With no ports, row 0 is used as the last row, so the group still keeps the height of one
    // row.
    const int lastUsed = RowControl(m_RowCount > 0 ? m_RowCount - 1 : 0, IDC_SEND_ROW_START);
    // d is how far the last row's Start in the template lies below the last used row's Start. With
    // 3 rows it is the distance from row 15 to row 2, which is removed from the group, the
    // controls below and the window.
    const int d = clientTop(IDC_SEND_LAST_START) - clientTop(lastUsed);
    if (d > 0) {
        RECT group;
        ::GetWindowRect(Item(IDC_SEND_GROUP), &group);
        ::SetWindowPos(Item(IDC_SEND_GROUP), nullptr, 0, 0, group.right - group.left, group.bottom - group.top - d,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int id : BottomControls) {
            RECT r;
            ::GetWindowRect(Item(id), &r);
            POINT p = {r.left, r.top};
            ::ScreenToClient(m_hWnd, &p);
            ::SetWindowPos(Item(id), nullptr, p.x, p.y - d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - d,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Centre on the parent (or the screen).
    RECT window, parent;
    ::GetWindowRect(m_hWnd, &window);
    // The work area stands in for the owner when there is none or its rectangle can't be read.
    if (!owner || !::GetWindowRect(owner, &parent))
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &parent, 0);
    const int width = window.right - window.left, height2 = window.bottom - window.top;
    int x = parent.left + (parent.right - parent.left - width) / 2;
    int y = parent.top + (parent.bottom - parent.top - height2) / 2;
    // Kept on the owner's screen: a small owner near its edge would push the
    // rows and buttons off it.
    MONITORINFO monitor = {sizeof monitor};
    if (::GetMonitorInfoW(::MonitorFromRect(&parent, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // The right and bottom limits are applied first and the left and top limits last, so a
        // dialog larger than the work area keeps its top-left corner visible.
        x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
        y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height2));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Buttons are set only after the rows are shown, because UpdateButtons reads which Start
    // buttons are visible.
    UpdateButtons();
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetFocus(Item(IDC_SEND_QUIT));
    return 0;
}

void DataXferSend::IncrementRunning()
{
    // The count stays within 0..m_RowCount, the range UpdateButtons accepts.
    if (m_RunningCount < m_RowCount)
        ++m_RunningCount;
}

void DataXferSend::DecrementRunning()
{
    if (m_RunningCount > 0)
        --m_RunningCount;
}

void DataXferSend::UpdateButtons()
{
    // An out-of-range count leaves the buttons as they are rather than acting on bad state.
    if (m_RunningCount < 0 || m_RunningCount > m_RowCount)
        return;
    ::EnableWindow(Item(IDC_SEND_SETTINGS), m_RunningCount == 0);
    ::EnableWindow(Item(IDC_SEND_QUIT), m_RunningCount == 0);
    ::EnableWindow(Item(IDC_SEND_ABORT_ALL), m_RunningCount != 0);
    // The select-all boxes follow the rows: each is checked only while every row in use has its
    // box checked.
    bool anyStart = false, allMaps = true, allMission = true;
    for (int k = 0; k < m_RowCount; ++k) {
        anyStart = anyStart || IsShown(RowControl(k, IDC_SEND_ROW_START));
        allMaps = allMaps && IsChecked(RowControl(k, IDC_SEND_ROW_MAPS));
        allMission = allMission && IsChecked(RowControl(k, IDC_SEND_ROW_MISSION));
    }
    ::EnableWindow(Item(IDC_SEND_START_ALL), anyStart);
    ::CheckDlgButton(m_hWnd, IDC_SEND_SELECT_MAPS, allMaps ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_SEND_SELECT_MISSION, allMission ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT DataXferSend::OnRowCheck(WORD, WORD id, HWND, BOOL&)
{
    // A select-all box is applied only to rows that are idle or unavailable. Running rows keep
    // their boxes.
    if (id == IDC_SEND_SELECT_MAPS || id == IDC_SEND_SELECT_MISSION) {
        const bool checked = IsChecked(id);
        const int own = id == IDC_SEND_SELECT_MAPS ? IDC_SEND_ROW_MAPS : IDC_SEND_ROW_MISSION;
        const int other = id == IDC_SEND_SELECT_MAPS ? IDC_SEND_ROW_MISSION : IDC_SEND_ROW_MAPS;
        for (int k = 0; k < m_RowCount; ++k) {
            if (m_RowState[k] != ROW_IDLE && m_RowState[k] != ROW_UNAVAILABLE)
                continue;
            ::CheckDlgButton(m_hWnd, RowControl(k, own), checked ? BST_CHECKED : BST_UNCHECKED);
            Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
            // Start is hidden only when the row's other box is unchecked too, so a row with any
            // content left stays startable.
            if (checked)
                Show(RowControl(k, IDC_SEND_ROW_START), true);
            else if (!IsChecked(RowControl(k, other)))
                Show(RowControl(k, IDC_SEND_ROW_START), false);
        }
    } else {
        const int k = RowOf(id);
        // Read after the click has toggled the box, so any is false when the user has just cleared
        // the row's last checked box.
        const bool any = IsChecked(RowControl(k, IDC_SEND_ROW_MAPS)) || IsChecked(RowControl(k, IDC_SEND_ROW_MISSION));
        const int state = m_RowState[k];
        if (state == ROW_RUNNING) {
            // A running row's boxes can be added to, not cleared.
            ::CheckDlgButton(m_hWnd, id, BST_CHECKED);
            // The box is checked again above, and the row shows Abort instead of Start.
            if (!any) {
                Show(RowControl(k, IDC_SEND_ROW_ABORT), true);
                Show(RowControl(k, IDC_SEND_ROW_START), false);
            }
        } else if (any && state == ROW_IDLE) {
            Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
            Show(RowControl(k, IDC_SEND_ROW_START), true);
        } else if (!any && (state == ROW_IDLE || state == ROW_UNAVAILABLE)) {
            Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
            Show(RowControl(k, IDC_SEND_ROW_START), false);
        }
    }
    UpdateButtons();
    return 0;
}

void DataXferSend::StartRow(int k)
{
    // A running row's Start is hidden; a click that still arrives would wait
    // for the run to end.
    if (m_StartPending[k] || !m_Threads[k] || m_RowState[k] == ROW_RUNNING)
        return;
    // Content bits: 1 for maps and 2 for mission data, so both checked gives 3.
    int contents = (IsChecked(RowControl(k, IDC_SEND_ROW_MAPS)) ? 1 : 0) +
                   (IsChecked(RowControl(k, IDC_SEND_ROW_MISSION)) ? 2 : 0);
    // Pending stays set until the worker's QUERYING, STARTING, COMPLETE, ABORTED, FAILED or
    // INCOMPATIBLE message clears it, so a second click can't start the same worker twice.
    m_StartPending[k] = 1;
    m_Threads[k]->Start(contents);
    Show(RowControl(k, IDC_SEND_ROW_START), false);
    Show(RowControl(k, IDC_SEND_ROW_ABORT), true);
    ::EnableWindow(Item(RowControl(k, IDC_SEND_ROW_ABORT)), TRUE);
    ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), Text(IDS_XFER_QUERYING).c_str());
    Show(RowControl(k, IDC_SEND_ROW_STATUS), true);
    Show(RowControl(k, IDC_SEND_ROW_RESULT), false);
    Show(RowControl(k, IDC_SEND_ROW_ERROR), false);
    ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_PROGRESS)), PBM_SETPOS, 0, 0);
    Show(RowControl(k, IDC_SEND_ROW_PROGRESS), true);
    m_RowState[k] = ROW_RUNNING;
    IncrementRunning();
}

LRESULT DataXferSend::OnStart(WORD, WORD id, HWND, BOOL&)
{
    if (id == IDC_SEND_QUIT) {
        Quit();
        return 0;
    }
    if (id == IDC_SEND_SETTINGS) {
        ComPortSettings settings;
        settings.DoModal(::GetActiveWindow());
        return 0;
    }
    // Without the keys no row can send: the message once, not once a row.
    if (m_RowCount > 0 && m_Threads[0] && !m_Threads[0]->HasKeys()) {
        ReportError(m_hWnd, MissingKeyError);
        return 0;
    }
    if (id == IDC_SEND_START_ALL) {
        // Start All skips rows that are running, unavailable, already pending or have no content
        // checked.
        for (int k = 0; k < m_RowCount; ++k)
            if (m_RowState[k] == ROW_IDLE && !m_StartPending[k] &&
                (IsChecked(RowControl(k, IDC_SEND_ROW_MAPS)) || IsChecked(RowControl(k, IDC_SEND_ROW_MISSION))))
                StartRow(k);
    } else if (RowOf(id) < m_RowCount) {
        StartRow(RowOf(id));
    }
    UpdateButtons();
    return 0;
}

void DataXferSend::AbortRow(int k)
{
    ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), Text(IDS_XFER_ABORTING).c_str());
    ::RedrawWindow(Item(RowControl(k, IDC_SEND_ROW_STATUS)), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The row stays ROW_RUNNING here; it ends only when the worker posts its closing message. The
    // Abort button is disabled so the abort is not repeated.
    if (m_Threads[k])
        m_Threads[k]->Abort();
    ::EnableWindow(Item(RowControl(k, IDC_SEND_ROW_ABORT)), FALSE);
    ::SendMessageW(Item(RowControl(k, IDC_SEND_ROW_PROGRESS)), PBM_SETPOS, 0, 0);
}

LRESULT DataXferSend::OnAbort(WORD, WORD id, HWND, BOOL&)
{
    if (id == IDC_SEND_ABORT_ALL) {
        // Only running rows are aborted; an Abort id for any other row does nothing.
        for (int k = 0; k < m_RowCount; ++k)
            if (m_RowState[k] == ROW_RUNNING)
                AbortRow(k);
    } else if (RowOf(id) < m_RowCount && m_RowState[RowOf(id)] == ROW_RUNNING) {
        AbortRow(RowOf(id));
    }
    return 0;
}

void DataXferSend::EndWorkers()
{
    // Every running worker is told to abort before any join, so they wind down together instead of
    // one after another.
    for (int k = 0; k < SEND_ROWS; ++k)
        if (m_Threads[k] && m_Threads[k]->IsRunning())
            m_Threads[k]->Abort();
    for (DataXferSendThread* worker : m_Threads)
        if (worker)
            worker->Join(INFINITE);
    // Map buffers are freed only after all workers have ended and can no longer read them.
    for (DataXferSendThread* worker : m_Threads)
        if (worker)
            worker->FreeMapBuffers();
}

void DataXferSend::Quit()
{
    EndWorkers();
    DeleteFonts();
    // IDC_SEND_QUIT becomes the DoModal result that Run returns.
    EndDialog(IDC_SEND_QUIT);
}

void DataXferSend::EndRow(int k)
{
    ::SetFocus(Item(RowControl(k, IDC_SEND_ROW_START)));
    // Each row's end message brings EndRow once; DecrementRunning still stops the count at 0.
    DecrementRunning();
    UpdateButtons();
}

LRESULT DataXferSend::OnTransferMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const int k = static_cast<int>(wParam);
    // Messages for out-of-range rows or rows never set up (ROW_NONE) are dropped with 0.
    if (k < 0 || k >= SEND_ROWS || m_RowState[k] == ROW_NONE)
        return 0;
    HWND progress = Item(RowControl(k, IDC_SEND_ROW_PROGRESS));
    // Maps in the low word, mission data in the high word.
    const struct {
        unsigned Maps, Mission;
    } states = {static_cast<unsigned>(lParam & 0xFFFF), static_cast<unsigned>(lParam >> 16 & 0xFFFF)};
    switch (message) {
    case WM_PROGRESS_RANGE:
        ::SendMessageW(progress, PBM_SETRANGE32, 0, lParam);
        break;
    case WM_PROGRESS_STEP:
        m_RowState[k] = ROW_RUNNING;
        // PBM_GETRANGE with FALSE returns the upper limit, so the bar never steps past full.
        if (::SendMessageW(progress, PBM_GETPOS, 0, 0) < ::SendMessageW(progress, PBM_GETRANGE, FALSE, 0))
            ::SendMessageW(progress, PBM_STEPIT, 0, 0);
        break;
    case WM_XFER_QUERYING:
        m_StartPending[k] = 0;
        m_RowState[k] = ROW_RUNNING;
        break;
    case WM_XFER_STARTING:
        m_StartPending[k] = 0;
        m_RowState[k] = ROW_RUNNING;
        ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), Text(IDS_XFER_STARTING).c_str());
        break;
    case WM_XFER_INPROGRESS:
        m_RowState[k] = ROW_RUNNING;
        ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), Text(IDS_XFER_IN_PROGRESS).c_str());
        break;
    case WM_XFER_COMPLETE: {
        m_StartPending[k] = 0;
        m_RowState[k] = ROW_IDLE;
        Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
        Show(RowControl(k, IDC_SEND_ROW_START), true);
        const bool maps = states.Maps == CONTENT_COMPLETE, mission = states.Mission == CONTENT_COMPLETE;
        // The status names the content that completed. It is empty when neither maps nor mission
        // data completed.
        const std::wstring status = maps && mission ? Text(IDS_XFER_COMPLETE)
                                    : maps          ? Text(IDS_XFER_MAPS_COMPLETE)
                                    : mission       ? Text(IDS_XFER_MISSION_COMPLETE)
                                                    : std::wstring();
        ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_STATUS), status.c_str());
        // When both contents were refused, the maps message wins.
        const int refused = states.Maps == CONTENT_INCOMPATIBLE      ? IDS_XFER_MAPS_INCOMPATIBLE
                            : states.Mission == CONTENT_INCOMPATIBLE ? IDS_XFER_MISSION_INCOMPATIBLE
                                                                           : 0;
        if (refused) {
            const std::wstring error = Text(IDS_XFER_ERROR) + L": " + Text(refused);
            ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_ERROR), error.c_str());
            Show(RowControl(k, IDC_SEND_ROW_ERROR), true);
            Show(RowControl(k, IDC_SEND_ROW_PROGRESS), false);
            ::SendMessageW(progress, PBM_SETPOS, 0, 0);
        } else {
            ::SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(::SendMessageW(progress, PBM_GETRANGE, FALSE, 0)),
                         0);
        }
        EndRow(k);
        break;
    }
    case WM_XFER_ABORTED:
        m_StartPending[k] = 0;
        m_RowState[k] = ROW_IDLE;
        ::SendMessageW(progress, PBM_SETPOS, 0, 0);
        Show(RowControl(k, IDC_SEND_ROW_PROGRESS), false);
        Show(RowControl(k, IDC_SEND_ROW_STATUS), false);
        Show(RowControl(k, IDC_SEND_ROW_START), true);
        Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
        Show(RowControl(k, IDC_SEND_ROW_ERROR), false);
        ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_RESULT), Text(IDS_XFER_ABORTED).c_str());
        Show(RowControl(k, IDC_SEND_ROW_RESULT), true);
        EndRow(k);
        break;
    case WM_XFER_FAILED:
    case WM_XFER_INCOMPATIBLE: {
        m_StartPending[k] = 0;
        m_RowState[k] = ROW_IDLE;
        std::wstring reason;
        // A failed transfer always points to the cable. For an incompatible one, a single refused
        // content adds the extra text, while both or neither give the receiver message. For
        // example, maps refused alone gives the maps text followed by the IDS_XFER_WITH_QUENDEL
        // text.
        if (message == WM_XFER_FAILED)
            reason = Text(IDS_XFER_CHECK_CABLE);
        else if (states.Maps == CONTENT_INCOMPATIBLE && states.Mission == CONTENT_INCOMPATIBLE)
            reason = Text(IDS_XFER_RECEIVER_INCOMPATIBLE);
        else if (states.Maps == CONTENT_INCOMPATIBLE)
            reason = Text(IDS_XFER_MAPS_INCOMPATIBLE) + Text(IDS_XFER_WITH_QUENDEL);
        else if (states.Mission == CONTENT_INCOMPATIBLE)
            reason = Text(IDS_XFER_MISSION_INCOMPATIBLE) + Text(IDS_XFER_WITH_QUENDEL);
        else
            reason = Text(IDS_XFER_RECEIVER_INCOMPATIBLE);
        std::wstring result = Text(IDS_XFER_FAILED) + L": " + reason;
        // One line: the first line break becomes a blank.
        const size_t brk = result.find(L"\r\n");
        if (brk != std::wstring::npos)
            result.replace(brk, 2, L" ");
        ::SetDlgItemTextW(m_hWnd, RowControl(k, IDC_SEND_ROW_RESULT), result.c_str());
        Show(RowControl(k, IDC_SEND_ROW_RESULT), true);
        Show(RowControl(k, IDC_SEND_ROW_STATUS), false);
        Show(RowControl(k, IDC_SEND_ROW_ERROR), false);
        Show(RowControl(k, IDC_SEND_ROW_START), true);
        Show(RowControl(k, IDC_SEND_ROW_ABORT), false);
        Show(RowControl(k, IDC_SEND_ROW_PROGRESS), false);
        ::SendMessageW(progress, PBM_SETPOS, 0, 0);
        EndRow(k);
        break;
    }
    default:
        break;
    }
    // 1 marks the message as handled for every row that was accepted, whatever its type.
    return 1;
}

LRESULT DataXferSend::OnCtlColorStatic(UINT, WPARAM dc, LPARAM control, BOOL& handled)
{
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(control));
    // Only the result and error texts of rows are drawn in red on the button face. Every other
    // static gets handled = FALSE and keeps its default colours.
    if (IsRowId(static_cast<WORD>(id)) &&
        (PartOf(static_cast<WORD>(id)) == IDC_SEND_ROW_RESULT || PartOf(static_cast<WORD>(id)) == IDC_SEND_ROW_ERROR)) {
        HDC hdc = reinterpret_cast<HDC>(dc);
        ::SetTextColor(hdc, RGB(255, 0, 0));
        ::SetBkMode(hdc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    handled = FALSE;
    return 0;
}
