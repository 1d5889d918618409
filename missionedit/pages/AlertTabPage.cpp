/*
 * Builds the alert grid and keeps it in step with the mission's alert database. CreateGrid makes
 * the flex grid, its in-place edit and combo windows, and the panel host to its right; InitGrid
 * sizes the columns from sample text and fills one row per alert number. RefreshRow and ClearRow
 * write a row and mark area entries that no longer apply with a negative number;
 * UpdateAreaHighlight then drops those entries, recolours rows and refreshes the status bar.
 * Writes are made with painting or grid notifications held off, and the current cell and focus are
 * put back afterwards. Alert events are handled only while m_LiveUpdates is set.
 */
#include "missionedit/pages/AlertTabPage.h"

#include "core/Enumeration.h"
#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>

// Header text, a sample string whose measured width becomes the column width, header alignment,
// in-place editor kind and read-only flag. Only the Number column is locked for every row; Name is
// edited as text, and Type and Mode are edited from a list.
const AlertGridColumn AlertGridColumns[AlertGridColumnCount] = {
    {"Number", "Number", 7, AlertGridEditNone, true},
    {"Name", "WWWWWWWWWW", 1, AlertGridEditText, false},
    {"Type", "BOUNDARY LINEWWW", 9, AlertGridEditList, false},
    {"Mode", "DISABLEDWWW", 9, AlertGridEditList, false},
};

namespace {

// Row index equals alert number: row 0 is the header, rows 1..MaxAlerts are the alerts.
constexpr int MaxAlerts = static_cast<int>(AlertDatabase::MaxAlerts);
// Text colour of every enabled area alert's row while more are enabled than the database allows.
constexpr COLORREF OverLimitColor = RGB(255, 0, 0);
// Pixels between the grid's right edge and the panel host.
constexpr int PanelGap = 6;

} // namespace

// ---- Life

AlertTabPage::~AlertTabPage()
{
    // m_LiveUpdates is cleared first, so an alert event that still arrives during teardown is
    // ignored.
    if (m_MissionData) {
        m_LiveUpdates = 0;
        m_MissionData->RemoveObserver(this);
    }
    ReleaseEditControl(m_NameEditor);
    // The windows go first: the panels write no more once the page is gone.
    if (IsWindow())
        DestroyWindow();
    // The clipboard owns its cloned alerts; ClearClipboard deletes them.
    ClearClipboard();
    m_Grid.ReleaseControl();
}

// Order matters: InitGrid computes m_GridWidth, and the panel is placed from it. On a false return
// the page has not started observing.
bool AlertTabPage::CreateGrid()
{
    m_Grid.Create(m_hWnd, RECT{0, 0, 0, 0}, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                  WS_EX_CLIENTEDGE, IDC_ALERT_GRID);
    // Both the window and its grid interface are needed; the other methods return early when
    // GetGrid gives nothing.
    if (!m_Grid.m_hWnd || !m_Grid.GetGrid())
        return false;
    m_CellEdit = CreateCellWindow(WS_EX_CLIENTEDGE, L"Edit", WS_CHILD | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL,
                                  IDC_ALERT_CELL_EDIT);
    m_CellCombo = CreateCellWindow(0, L"ComboBox", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST,
                                   IDC_ALERT_CELL_COMBO);
    FitRowsToEditors({m_CellCombo});
    m_MissionData = AskMissionData();
    InitGrid();

    RECT client;
    GetClientRect(&client);
    // The panel starts just right of the grid. For example, a grid 400 pixels wide puts the
    // panel's left edge at 406; OnSize moves it later.
    client.left = m_GridWidth + PanelGap;
    if (!m_Panel.Create(m_hWnd, client, IDC_ALERT_PANEL_HOST))
        return false;
    // Alert 1 is made current before the rows are filled, so RefreshRow(1) shows it in the panel.
    // m_MarkedRow is still 0, so UpdateCurrentMarker draws ">01".
    m_CurrentAlert = 1;
    RefreshAllRows();
    UpdateCurrentMarker();
    if (m_MissionData) {
        // Mission, waypoint and alert events; no route events.
        m_MissionData->AddObserver(this);
        m_MissionData->GetRouteDatabase()->RemoveObserver(this);
    }
    // Set last, so alert events sent while the page is being built are not handled.
    m_LiveUpdates = 1;
    return true;
}

// Gives null with no mission, for numbers outside 1..MaxAlerts (0 included, the "no current alert"
// value), or whenever the database gives null for the slot.
Alert* AlertTabPage::GetAlert(int n)
{
    if (!m_MissionData || n < 1 || n > MaxAlerts)
        return nullptr;
    return m_MissionData->GetAlertDatabase()->GetAlert(static_cast<unsigned>(n));
}

// Converts through CString to a BSTR; does nothing when there is no grid.
void AlertTabPage::SetText(int row, int column, const std::string& text)
{
    if (CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid())
        grid->put_TextMatrix(row, column, CComBSTR(CString(text.c_str())));
}

// ---- Grid layout

void AlertTabPage::InitGrid()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return;
    // Notifications stay off while the current row and column are moved for formatting, so the
    // page gets no grid events for them.
    m_Grid.EnableNotifications(false);
    m_Grid.SetNotifyWindow(m_hWnd);
    m_Grid.SetSelectionMode(GRIDSEL_ROWS);
    grid->put_AllowUserResizing(1);
    m_Grid.SetSize(MaxAlerts + 1, AlertGridColumnCount);
    grid->put_FixedRows(1);
    grid->put_FixedCols(1);

    for (int c = 0; c < AlertGridColumnCount; ++c) {
        const AlertGridColumn& column = AlertGridColumns[c];
        m_Grid.SetCurrentRow(0);
        m_Grid.SetCurrentColumn(c);
        grid->put_CellAlignment(static_cast<short>(column.alignment));
        SetText(0, c, column.title);
        m_Grid.SetCellReadOnly(0, c, true);
        // The header row is always locked. A read-only column is also locked in every data row.
        if (column.readOnly)
            for (int r = 1; r <= MaxAlerts; ++r)
                m_Grid.SetCellReadOnly(r, c, true);
    }
    // Each data row gets its zero-padded number (row 5 shows "05"), locked, and the placeholder
    // texts from ClearRow.
    for (int r = 1; r <= MaxAlerts; ++r) {
        m_Grid.SetCurrentRow(r);
        m_Grid.SetCurrentColumn(1);
        grid->put_CellAlignment(1);
        m_Grid.SetCurrentColumn(0);
        grid->put_CellAlignment(7);
        SetText(r, 0, FormatMissionText("%02u", static_cast<unsigned>(r)));
        m_Grid.SetCellReadOnly(r, 0, true);
        ClearRow(r);
    }

    // Each column is its sample text's extent in the grid font plus twice the dialog frame width,
    // set in twips. m_GridWidth is the sum of these plus the vertical scroll bar width plus 11
    // pixels. For example, a 70-pixel sample with a 3-pixel frame gives 76.
    HDC dc = GetDC();
    HGDIOBJ previous = ::SelectObject(dc, m_Grid.GetFont());
    const int frame = 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
    m_GridWidth = ::GetSystemMetrics(SM_CXVSCROLL) + 11;
    for (int c = 0; c < AlertGridColumnCount; ++c) {
        SIZE size = {};
        const char* sizing = AlertGridColumns[c].sizing;
        ::GetTextExtentPoint32A(dc, sizing, static_cast<int>(std::char_traits<char>::length(sizing)), &size);
        const int width = size.cx + frame;
        grid->put_ColWidth(c, width * GridControl::TwipsPerPixelX());
        m_GridWidth += width;
    }
    ::SelectObject(dc, previous);
    ReleaseDC(dc);

    // The starting cell is first data row, Name column, set before events are turned back on.
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(1);
    m_Grid.EnableNotifications(true);
}

// ---- Rows

void AlertTabPage::ClearRow(int n)
{
    // Placeholders for an empty slot. Any area entry for n becomes -n, so the following
    // UpdateAreaHighlight drops it and repaints its row in the normal colour if it was red.
    SetText(n, 1, "undefined");
    SetText(n, 2, "--");
    SetText(n, 3, "--");
    for (EnabledAreaEntry& entry : m_EnabledAreas)
        if (entry.number == n)
            entry.number = -n;
    UpdateAreaHighlight();
}

// An empty slot is cleared instead. An existing alert counts as an enabled area when its type is
// Area and its mode is Enabled.
void AlertTabPage::RefreshRow(int n)
{
    Alert* alert = GetAlert(n);
    if (!alert) {
        ClearRow(n);
        return;
    }
    {
        WaitCursor wait;
        VARIANT_BOOL painting = FreezeGrid();
        SetText(n, 1, alert->GetName());
        // A missing type or mode leaves the cell empty.
        SetText(n, 2, alert->GetType() ? alert->GetType()->GetName() : std::string());
        SetText(n, 3, alert->GetMode() ? alert->GetMode()->GetName() : std::string());
        const bool enabledArea = alert->GetType() == &AlertType::Area && alert->GetMode() == &AlertMode::Enabled;
        // An entry already marked -n is not counted as found. Re-enabling alert 4 after a disable
        // therefore adds a new {4, 0}, and UpdateAreaHighlight removes the old -4 before it
        // colours anything.
        bool found = false;
        for (EnabledAreaEntry& entry : m_EnabledAreas) {
            if (entry.number != n)
                continue;
            found = true;
            if (!enabledArea)
                entry.number = -n;
        }
        if (enabledArea && !found)
            m_EnabledAreas.push_back(EnabledAreaEntry{n, 0});
        UpdateAreaHighlight();
        ThawGrid(painting);
    }
    // Only the current alert's row touches the selection, the marker and the panel.
    if (n == m_CurrentAlert) {
        m_Grid.ClearSelection();
        UpdateCurrentMarker();
        m_Panel.SetAlert(static_cast<unsigned>(n));
    }
}

void AlertTabPage::RefreshAllRows()
{
    if (!m_Grid.GetGrid())
        return;
    WaitCursor wait;
    {
        // Every number 1..MaxAlerts is rewritten from the database, filled or cleared.
        FrozenCell frozen(*this);
        m_Grid.SetCurrentRow(0);
        m_Grid.SetCurrentColumn(0);
        for (int n = 1; n <= MaxAlerts; ++n) {
            if (GetAlert(n))
                RefreshRow(n);
            else
                ClearRow(n);
        }
        UpdateAreaHighlight();
    }
    // The panel exists only after CreateGrid has made it.
    if (m_Panel.IsWindow())
        m_Panel.SetAlert(static_cast<unsigned>(m_CurrentAlert));
}

// SetCurrentCellForeColor acts on the current cell, so each cell is made current in turn. The
// current cell is left on the row's last column; UpdateAreaHighlight restores it afterwards.
void AlertTabPage::ColorRow(int row, COLORREF color)
{
    for (int c = 0; c < AlertGridColumnCount; ++c) {
        m_Grid.SetCurrentRow(row);
        m_Grid.SetCurrentColumn(c);
        m_Grid.SetCurrentCellForeColor(color);
    }
}

// Runs in two passes. The first pass walks backwards, so erasing an entry does not shift the ones
// still to visit; it removes negative entries and repaints their red rows in the normal colour.
// The second pass colours every remaining row red when the count exceeds MaxEnabledAreaAlerts, or
// back to normal otherwise. For example, with a limit of two, three entries turn red; disabling
// one leaves two, and both go back to normal.
void AlertTabPage::UpdateAreaHighlight()
{
    if (!m_Grid.GetGrid())
        return;
    const int row = m_Grid.GetCurrentRow(), column = m_Grid.GetCurrentColumn();
    const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    for (size_t i = m_EnabledAreas.size(); i-- > 0;) {
        const EnabledAreaEntry entry = m_EnabledAreas[i];
        if (entry.number >= 0)
            continue;
        if (entry.highlighted)
            ColorRow(-entry.number, windowText);
        m_EnabledAreas.erase(m_EnabledAreas.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const bool overLimit = m_EnabledAreas.size() > AlertDatabase::MaxEnabledAreaAlerts;
    for (EnabledAreaEntry& entry : m_EnabledAreas) {
        if (overLimit && !entry.highlighted) {
            ColorRow(entry.number, OverLimitColor);
            entry.highlighted = 1;
        } else if (!overLimit && entry.highlighted) {
            ColorRow(entry.number, windowText);
            entry.highlighted = 0;
        }
    }
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    // Runs on every highlight change, so the counts follow each row update.
    UpdateStatusText();
}

void AlertTabPage::UpdateStatusText()
{
    // The counts come from the database, not from m_EnabledAreas. Nothing is written without a
    // mission or a visible status bar.
    QuendelStatusBar* bar = m_MissionData ? VisibleStatusBar() : nullptr;
    if (!bar)
        return;
    AlertDatabase* alerts = m_MissionData->GetAlertDatabase();
    bar->SetPaneText(1, FormatMissionMessage(IDS_AREAS_ENABLED, static_cast<int>(alerts->GetEnabledAreaAlertCount())));
    bar->SetPaneText(2, FormatMissionMessage(IDS_ALERTS_USED, static_cast<int>(alerts->GetCount())));
}

void AlertTabPage::UpdateCurrentMarker()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    // Nothing to do while the marker is already on the current row.
    if (!grid || m_MarkedRow == m_CurrentAlert)
        return;
    HWND focus = ::GetFocus();
    VARIANT_BOOL painting = m_Grid.SetRedraw(VARIANT_FALSE);
    m_Grid.EnableNotifications(false);
    const int row = m_Grid.GetCurrentRow(), column = m_Grid.GetCurrentColumn();
    m_Grid.SetCurrentColumn(0);
    // 0 means no row, so MakeCurrent(0) only removes the old marker, and the first call only draws
    // a new one.
    if (m_MarkedRow != 0) {
        SetText(m_MarkedRow, 0, FormatMissionText("%02u", static_cast<unsigned>(m_MarkedRow)));
        m_Grid.SetCurrentRow(m_MarkedRow);
        grid->put_CellFontBold(VARIANT_FALSE);
    }
    if (m_CurrentAlert != 0) {
        SetText(m_CurrentAlert, 0, FormatMissionText(">%02u", static_cast<unsigned>(m_CurrentAlert)));
        m_Grid.SetCurrentRow(m_CurrentAlert);
        grid->put_CellFontBold(VARIANT_TRUE);
    }
    m_MarkedRow = m_CurrentAlert;
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    m_Grid.EnableNotifications(true);
    m_Grid.SetRedraw(painting);
    // Moving the current cell can take the focus, so it is given back to the window that had it.
    if (focus && ::GetFocus() != focus)
        ::SetFocus(focus);
}

// n may be 0 when several rows are selected; the panel receives 0 as well.
void AlertTabPage::MakeCurrent(int n)
{
    m_CurrentAlert = n;
    UpdateCurrentMarker();
    m_Panel.SetAlert(static_cast<unsigned>(n));
}

// ---- Database events

void AlertTabPage::OnDatabaseChanged(DBObservable*, int event, unsigned number)
{
    switch (event) {
    // Bulk operations hold painting from their begin event to their end event.
    case DBEventLoadBegin:
    case DBEventClearBegin:
    case DBEventMergeBegin:
        HoldPainting();
        break;
    // After a clear, the copied alerts and the panel's contents belong to data that is gone.
    case DBEventClearEnd:
        ClearClipboard();
        m_Panel.Reset();
        [[fallthrough]];
    case DBEventLoadEnd:
    case DBEventMergeEnd:
        m_Grid.ClearSelection();
        ResumePainting();
        // After a clear or a merge, alert 1 becomes current again. A load keeps the current
        // number.
        if (event != DBEventLoadEnd) {
            m_CurrentAlert = 1;
            ReturnToFirstCell(1);
            UpdateCurrentMarker();
        }
        break;
    case DBEventAlertChanged: {
        // Ignored before CreateGrid finishes, during Paste (which refreshes its rows itself) and
        // during destruction.
        if (!m_LiveUpdates)
            break;
        HWND focus = ::GetFocus();
        {
            FrozenCell frozen(*this);
            RefreshRow(static_cast<int>(number));
            // An alert deleted elsewhere leaves no stale panel behind.
            if (static_cast<int>(number) == m_CurrentAlert && !GetAlert(m_CurrentAlert))
                m_Panel.SetAlert(number);
        }
        if (focus && ::GetFocus() != focus && ::IsWindow(focus))
            ::SetFocus(focus);
        break;
    }
    default:
        break;
    }
}

// ---- Window messages

BOOL AlertTabPage::Show(int nCmdShow)
{
    // The panel host is not a child the base class shows, so it is shown or hidden here with the
    // page.
    if (m_Panel.IsWindow())
        m_Panel.Show(nCmdShow);
    return MissionGridPage::Show(nCmdShow);
}

// The grid gets its natural width or whatever is left after the panel and the gap, whichever is
// smaller. The panel keeps its size and top and moves to the grid's right. For example, cx 900
// with a 500-pixel panel leaves 394; if m_GridWidth is 420, the grid is 394 wide and the panel
// starts at 400.
LRESULT AlertTabPage::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (!m_Grid.IsWindow())
        return 0;
    const int cx = LOWORD(lParam), cy = HIWORD(lParam);
    VARIANT_BOOL painting = m_Grid.SetRedraw(VARIANT_FALSE);
    RECT panel = {0, 0, 0, 0};
    if (m_Panel.IsWindow()) {
        // The panel's screen rectangle is mapped to page client coordinates, so its top can be
        // reused.
        m_Panel.GetWindowRect(&panel);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&panel), 2);
    }
    const int panelWidth = panel.right - panel.left;
    const int width = std::min(cx - panelWidth - PanelGap, m_GridWidth);
    m_Grid.MoveWindow(0, 0, width, cy, TRUE);
    if (m_Panel.IsWindow())
        m_Panel.SetWindowPos(nullptr, width + PanelGap, panel.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_Grid.SetRedraw(painting);
    return 0;
}

LRESULT AlertTabPage::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Left unhandled, so normal painting still runs after the read-only colour is refreshed.
    handled = FALSE;
    if (m_Grid.GetGrid())
        m_Grid.UpdateReadOnlyColor();
    return 0;
}
