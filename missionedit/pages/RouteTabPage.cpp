/*
 * The Routes page shows each route as a grid column, numbered from 1 up to RouteColumns - 1, with
 * column 0 holding the row titles. The fixed rows hold the number, name, radius, units, SA and the
 * leg title. A leg row follows for each possible leg. The page observes the mission database. Each
 * event clears or rebuilds columns from the Route objects, and a load, clear or merge holds
 * painting and live updates from its begin event to its end event. A column always ends in one
 * editable "*" row after the last leg, unless the legs fill every row, and the first leg cell
 * turns red while the route has no legs.
 */
#include "missionedit/pages/RouteTabPage.h"

#include "core/Enumeration.h"
#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>

// One entry per fixed grid row, in row order. InitGrid uses its title, its alignment and its
// read-only flag.
const RouteGridRow RouteGridRowInfo[RouteGridFixedRows] = {
    {"Number", 4, RouteCellEditNone, true},   {"Name", 1, RouteCellEditText, false},
    {"Radius", 7, RouteCellEditDistance, false}, {"Units", 7, RouteCellEditList, false},
    {"SA", 7, RouteCellEditList, false},      {"Leg ---", 1, RouteCellEditList, true},
};

namespace {

constexpr int RouteColumns = 16;
// The fixed rows come first, then one row for each leg a route may hold.
constexpr int RouteRows = RouteGridFixedRows + static_cast<int>(Route::MaxLegs);
constexpr int FirstLegRow = RouteGridFixedRows;
const char* const NoValue = "--";
const char* const NewLeg = "*";
constexpr COLORREF NoLegsColor = RGB(255, 0, 0);

} // namespace

// ---- Life

RouteTabPage::~RouteTabPage()
{
    // Live updates are turned off before the observer goes, so a late route event skips any
    // refresh.
    if (m_MissionData) {
        m_LiveUpdates = 0;
        m_MissionData->RemoveObserver(this);
    }
    ReleaseEditControl(m_NameEditor);
    ReleaseDistanceEditor(m_RadiusEditor);
    // The windows go first: the grid's window outlives no reference to it.
    if (IsWindow())
        DestroyWindow();
    ClearClipboard();
    m_Grid.ReleaseControl();
}

bool RouteTabPage::CreateGrid()
{
    RECT client;
    GetClientRect(&client);
    m_Grid.Create(m_hWnd, client, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, WS_EX_CLIENTEDGE,
                  IDC_ROUTE_GRID);
    // Either a missing window or a missing IMSFlexGrid interface fails the creation, and
    // MissionGridPage::Create reports it.
    if (!m_Grid.m_hWnd || !m_Grid.GetGrid())
        return false;
    // This may throw std::bad_alloc, which MissionGridPage::Create catches.
    CreateCellWindows();
    m_MissionData = AskMissionData();
    // The grid is laid out even without a mission; the route columns then just stay cleared.
    InitGrid();
    if (m_MissionData) {
        // Mission, waypoint and route events only.
        m_MissionData->AddObserver(this);
        m_MissionData->GetAlertDatabase()->RemoveObserver(this);
    }
    // Route events are followed only once the grid is laid out.
    m_LiveUpdates = 1;
    return true;
}

void RouteTabPage::CreateCellWindows()
{
    m_CellEdit =
        CreateCellWindow(WS_EX_CLIENTEDGE, L"Edit", WS_CHILD | WS_TABSTOP | ES_UPPERCASE, IDC_ROUTE_CELL_EDIT);
    m_CellCombo = CreateCellWindow(0, L"ComboBox", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                                   IDC_ROUTE_CELL_COMBO);
    FitRowsToEditors({m_CellCombo});
}

Route* RouteTabPage::GetRoute(int n)
{
    // Route numbers are 1-based, the same as the column numbers. An out-of-range number or no
    // mission gives none, and callers then clear or skip the column.
    if (!m_MissionData || n < 1 || n > static_cast<int>(RouteDatabase::MaxRoutes))
        return nullptr;
    return m_MissionData->GetRouteDatabase()->GetRoute(static_cast<unsigned>(n));
}

void RouteTabPage::SetText(int row, int column, const char* text)
{
    // Does nothing when the grid interface is missing. The text goes through CString to a BSTR.
    if (CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid())
        grid->put_TextMatrix(row, column, CComBSTR(CString(text)));
}

// ---- Grid layout

void RouteTabPage::InitGrid()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return;
    // Notifications stay off through the setup, because moving the current cell below would
    // otherwise reach the handlers. They come back on at the end.
    m_Grid.EnableNotifications(false);
    m_Grid.SetSize(RouteRows, RouteColumns);
    grid->put_FixedRows(RouteGridFixedRows);
    grid->put_FixedCols(1);
    m_Grid.SetNotifyWindow(m_hWnd);
    m_Grid.SetRowOffset(RouteGridFixedRows - 1);
    m_Grid.SetSelectionMode(GRIDSEL_COLUMNS | GRIDSEL_CELLS);
    m_Grid.SetSelectionRange(FirstLegRow, 0, RouteRows, 0);
    grid->put_AllowUserResizing(1);

    for (int r = 0; r < RouteGridFixedRows; ++r) {
        SetText(r, 0, RouteGridRowInfo[r].title);
        m_Grid.SetCellReadOnly(r, 0, true);
    }
    for (int r = FirstLegRow; r < RouteRows; ++r)
        SetText(r, 0, FormatMissionText("Leg %03i", r - FirstLegRow));

    HDC dc = GetDC();
    HGDIOBJ previous = ::SelectObject(dc, m_Grid.GetFont());
    CString sizing("000-WWWWWWWWWW");
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, sizing, sizing.GetLength(), &size);
    ::SelectObject(dc, previous);
    ReleaseDC(dc);
    // The width is the sample text measured in the grid's font plus two dialog frames, in twips.
    // For example, 100 px of text with 3 px frames gives 106 px times the twips factor. Every
    // route column gets this width.
    const long width = (size.cx + 2 * ::GetSystemMetrics(SM_CXDLGFRAME)) * GridControl::TwipsPerPixelX();

    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    for (int n = 1; n < RouteColumns; ++n) {
        // Header row labels "01", "02" and so on, one per column.
        SetText(0, n, FormatMissionText("%02u", static_cast<unsigned>(n)));
        grid->put_ColWidth(n, width);
        // Row 5 is the fixed leg title row, and each column shows the sample text there.
        SetText(5, n, "000-POS");
        // Cell alignment and back colour act on the current cell, so the row and column are moved
        // to each cell before it is set.
        m_Grid.SetCurrentColumn(n);
        for (int r = 0; r < RouteGridFixedRows; ++r) {
            const RouteGridRow& info = RouteGridRowInfo[r];
            m_Grid.SetCurrentRow(r);
            grid->put_CellAlignment(static_cast<short>(info.alignment));
            m_Grid.SetCellReadOnly(r, n, info.readOnly);
            if (!info.readOnly)
                grid->put_CellBackColor(window);
        }
        for (int r = FirstLegRow; r < RouteRows; ++r) {
            m_Grid.SetCurrentRow(r);
            grid->put_CellAlignment(1);
            m_Grid.SetCellReadOnly(r, n, true);
        }
        ClearColumn(n);
    }
    // Leaves the current cell at the name of route 1.
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(1);
    m_Grid.EnableNotifications(true);
}

// ---- Columns

void RouteTabPage::ClearColumn(int n)
{
    if (!m_Grid.GetGrid())
        return;
    // Only the current row is saved; the current column is left at n.
    const int row = m_Grid.GetCurrentRow();
    VARIANT_BOOL painting = FreezeGrid();
    SetText(1, n, "undefined");
    for (int r = 2; r <= 4; ++r)
        SetText(r, n, NoValue);
    // Only the first leg row is editable, as the "*" place where a leg is added.
    SetText(FirstLegRow, n, NewLeg);
    m_Grid.SetCellReadOnly(FirstLegRow, n, false);
    for (int r = FirstLegRow + 1; r < RouteRows; ++r) {
        SetText(r, n, NoValue);
        m_Grid.SetCellReadOnly(r, n, true);
    }
    m_Grid.SetCurrentRow(FirstLegRow);
    m_Grid.SetCurrentColumn(n);
    // Clears any red empty-route mark from the first leg cell.
    m_Grid.SetCurrentCellBackColor(::GetSysColor(COLOR_WINDOW));
    m_Grid.ClearSelection();
    ThawGrid(painting);
    m_Grid.SetCurrentRow(row);
}

void RouteTabPage::RefreshColumn(int n)
{
    Route* route = GetRoute(n);
    if (!route || !m_Grid.GetGrid())
        return;
    WaitCursor wait;
    VARIANT_BOOL painting = FreezeGrid();
    SetText(1, n, route->GetName());
    const Distance& radius = route->GetAlertRadius();
    // The radius is printed one decimal wide, so 12.345 becomes "  12.3".
    SetText(2, n, FormatMissionText("%6.1f", static_cast<double>(radius.GetValue())));
    const Enumeration* unit = radius.GetUnit();
    auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(unit);
    // The unit's abbreviation is preferred when it has one, then its name, then an empty text.
    SetText(3, n, abbreviated ? abbreviated->GetAbbreviation() : (unit ? unit->GetName() : std::string()));
    SetText(4, n, route->GetSAEnabled() ? "Yes" : "No");

    int row = FirstLegRow;
    for (unsigned waypoint : route->GetLegs()) {
        // Each leg shows its waypoint number in three digits plus the waypoint's name, so waypoint
        // 7 reads "007-" followed by its name.
        SetText(row, n, FormatMissionText("%03i-%s", static_cast<int>(waypoint),
                                          m_MissionData->GetName(waypoint).c_str()));
        m_Grid.SetCellReadOnly(row, n, false);
        ++row;
    }
    // With 3 legs, rows FirstLegRow to FirstLegRow + 2 hold the legs, the next row is "*", and the
    // rest are read-only "--".
    if (row < RouteRows) {
        SetText(row, n, NewLeg);
        m_Grid.SetCellReadOnly(row, n, false);
        ++row;
    }
    for (; row < RouteRows; ++row) {
        SetText(row, n, NoValue);
        m_Grid.SetCellReadOnly(row, n, true);
    }
    UpdateEmptyRouteMark(n);
    ThawGrid(painting);
}

void RouteTabPage::UpdateEmptyRouteMark(int n)
{
    Route* route = GetRoute(n);
    if (!route)
        return;
    VARIANT_BOOL painting = FreezeGrid();
    m_Grid.SetCurrentRow(FirstLegRow);
    m_Grid.SetCurrentColumn(n);
    // The first leg cell turns red while the route has no legs.
    m_Grid.SetCurrentCellBackColor(route->HasLegs() ? ::GetSysColor(COLOR_WINDOW) : NoLegsColor);
    ThawGrid(painting);
    // The status text is updated here, so each refresh or route change also updates it.
    UpdateStatusText();
}

void RouteTabPage::RefreshAllColumns()
{
    if (!m_Grid.GetGrid())
        return;
    WaitCursor wait;
    // FrozenCell restores the current cell and the painting state when this scope ends.
    FrozenCell frozen(*this);
    m_Grid.GetGrid()->put_Row(0);
    m_Grid.GetGrid()->put_Col(0);
    // Without a mission, the columns are left as they are.
    if (m_MissionData) {
        for (int n = 1; n < RouteColumns; ++n) {
            ClearColumn(n);
            // A column without a route stays cleared.
            if (GetRoute(n))
                RefreshColumn(n);
        }
    }
}

void RouteTabPage::UpdateStatusText()
{
    QuendelStatusBar* bar = m_MissionData ? VisibleStatusBar() : nullptr;
    if (!bar)
        return;
    // Pane 1 is emptied, and pane 2 shows how many routes are in use.
    bar->SetPaneText(1, std::string());
    bar->SetPaneText(2, FormatMissionMessage(IDS_ROUTES_USED,
                                             static_cast<int>(m_MissionData->GetRouteDatabase()->GetCount())));
}

// ---- Database events

void RouteTabPage::OnDatabaseChanged(DBObservable*, int event, unsigned number)
{
    switch (event) {
    case DBEventLoadBegin:
    case DBEventClearBegin:
    case DBEventMergeBegin:
        // Route events are ignored and painting is held until the matching end event.
        m_LiveUpdates = 0;
        HoldPainting();
        break;
    case DBEventClearEnd:
        // Only a clear empties the clipboard; it then goes on as the other end events do.
        ClearClipboard();
        [[fallthrough]];
    case DBEventLoadEnd:
    case DBEventMergeEnd:
        m_Grid.ClearSelection();
        // After a clear or a merge, the current route and cell go back to route 1. A load keeps
        // the position.
        if (event != DBEventLoadEnd) {
            m_CurrentRoute = 1;
            ReturnToFirstCell(1);
        }
        // The refresh runs while painting is still held, so FreezeGrid and ThawGrid leave the grid
        // alone. ResumePainting then repaints and writes the status texts.
        RefreshAllColumns();
        ResumePainting();
        m_LiveUpdates = 1;
        break;
    case DBEventAllWaypointsChanged:
        // Leg cells show waypoint names, so every column is rebuilt, even when live updates are
        // off.
        RefreshAllColumns();
        break;
    case DBEventWaypointChanged:
        // The database-wide check skips the loop when no route uses the waypoint. Otherwise, only
        // columns whose route uses it are rebuilt.
        if (m_MissionData && MissionDatabase::IsValidWaypointNumber(number) &&
            m_MissionData->GetRouteDatabase()->UsesWaypoint(number)) {
            for (int n = 1; n < RouteColumns; ++n)
                if (Route* route = GetRoute(n); route && route->UsesWaypoint(number))
                    RefreshColumn(n);
        }
        break;
    case DBEventAllRoutesChanged:
        // Ignored while not live; the end event of the load, clear or merge rebuilds everything.
        if (m_LiveUpdates)
            RefreshAllColumns();
        break;
    case DBEventRouteChanged: {
        if (!m_LiveUpdates)
            break;
        FrozenCell frozen(*this);
        // The route number is the column number, and a route that no longer exists has its column
        // cleared.
        if (GetRoute(static_cast<int>(number)))
            RefreshColumn(static_cast<int>(number));
        else
            ClearColumn(static_cast<int>(number));
        // A route deleted elsewhere changes the count too.
        UpdateStatusText();
        break;
    }
    default:
        break;
    }
}

// ---- Window messages

LRESULT RouteTabPage::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Left unhandled so that the default painting still runs after the read-only colour is
    // updated.
    handled = FALSE;
    if (m_Grid.GetGrid())
        m_Grid.UpdateReadOnlyColor();
    return 0;
}
