// What the user does in the route grid: in-place editing, clicks and the
// context menu, and the Edit commands with the page's two clipboards.
#include "missionedit/pages/RouteTabPage.h"

#include "core/Enumeration.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/EditControl.h"

#include <windowsx.h>

#include <string>

namespace {

// Leg k, counted from 0, sits in grid row FirstLegRow + k, right under the fixed rows.
constexpr int FirstLegRow = RouteGridFixedRows;
constexpr int LastRoute = static_cast<int>(RouteDatabase::MaxRoutes);
constexpr int MaxLegs = static_cast<int>(Route::MaxLegs);

// Fixed rows take their editor kind from RouteGridRowInfo; every row below them is a leg, edited
// with the combo box.
int RowEditor(int row)
{
    return row < RouteGridFixedRows ? RouteGridRowInfo[row].editor : RouteCellEditList;
}

std::wstring WindowText(HWND window)
{
    // The buffer holds the text length plus one for the terminator. The resize then keeps only the
    // characters GetWindowTextW copied, so a window with no text gives an empty string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

std::string Narrow(const std::wstring& text)
{
    // The first call only measures the size in the ANSI code page. For empty text that size is 0,
    // the second call is skipped, and an empty string is returned.
    int size = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &narrow[0], size, nullptr, nullptr);
    return narrow;
}

} // namespace

// ---- Clicks and the context menu

LRESULT RouteTabPage::OnGridColumnsSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const int column = m_Grid.GetMouseColumn();
    // Column 0 holds the row titles, so a header selection there makes route 0 current, which
    // ReverseRoute and PasteLegs both refuse.
    m_CurrentRoute = column > 0 ? column : 0;
    // HIWORD 2 marks a right-button selection; the point arrives in client coordinates and the
    // menu needs screen coordinates.
    if (HIWORD(wParam) == 2) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&point);
        ShowContextMenu(point.x, point.y);
    }
    return 0;
}

LRESULT RouteTabPage::OnGridClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    m_CurrentRoute = m_Grid.GetMouseColumn();
    // A click in the title column leaves no route current and does nothing more.
    if (m_CurrentRoute == 0)
        return 0;
    const int row = m_Grid.GetMouseRow();
    const bool right = HIWORD(wParam) == 2;
    // A right click outside the selection, or on any fixed row, replaces the selection with just
    // the clicked cell when it is an editable leg cell. A right click inside a leg selection keeps
    // that selection for the menu.
    if (right && (!m_Grid.IsCellSelected(row, m_CurrentRoute) || row <= 5)) {
        m_Grid.ClearSelection();
        if (row > 5 && !m_Grid.IsCellReadOnly(row, m_CurrentRoute))
            m_Grid.SelectCell(row, m_CurrentRoute);
    }
    // Row 5 selects every leg of the route at once, for example rows 6 to 9 for 4 legs; a missing
    // route adds nothing.
    if (row == 5) {
        if (Route* route = GetRoute(m_CurrentRoute))
            for (int i = 0; i < static_cast<int>(route->GetLegCount()); ++i)
                m_Grid.SelectCell(FirstLegRow + i, m_CurrentRoute);
    }
    if (right) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&point);
        ShowContextMenu(point.x, point.y);
    }
    return 0;
}

void RouteTabPage::ShowContextMenu(int x, int y)
{
    const int row = m_Grid.GetMouseRow(), column = m_Grid.GetMouseColumn();
    // No menu opens over the title column, rows 1 to 4 or a read-only leg row; the number row 0
    // and row 5 still get one.
    if (column < 1 || (row >= 1 && row <= 4) || (row > 5 && m_Grid.IsCellReadOnly(row, column)))
        return;
    TrackContextMenu(MissionMenuContext::RouteLegs, x, y);
}

void RouteTabPage::EnableEditCommands(MissionMenu* menu)
{
    // Routes come from selected number cells and legs from the current route. Either kind enables
    // the clipboard commands and Insert Leg, and Paste follows CanPaste.
    const std::vector<int> routes = GetSelectedRoutes();
    const std::vector<int> legs = GetSelectedLegs();
    const bool any = !routes.empty() || !legs.empty();
    EnableClipboardCommands(menu, any, CanPaste());
    menu->EnableItem(ID_MISSION_INSERT_LEG, any);
    // Selected routes switch Delete on here; on a leg row, the test below can switch it off again.
    if (!routes.empty())
        menu->EnableItem(ID_EDIT_DELETE, TRUE);

    const int row = m_Grid.GetCurrentRow();
    if (row > 5) {
        Route* route = GetRoute(m_CurrentRoute);
        if (m_MissionData && m_MissionData->GetWaypointCount() > 0 && route) {
            const int count = static_cast<int>(route->GetLegCount());
            // Leg rows run from 6 to 5 + count, so Delete is off on the open row after them. With
            // 3 legs, rows 6 to 8 allow Delete and row 9 does not.
            menu->EnableItem(ID_EDIT_DELETE, row <= 5 + count);
            // Insert Leg needs an editable current cell, room for one more leg and at most one
            // selected leg.
            menu->EnableItem(ID_MISSION_INSERT_LEG, !m_Grid.IsCellReadOnly(row, m_Grid.GetCurrentColumn()) &&
                                                        route->CanAddLeg() && legs.size() <= 1);
        }
    } else {
        menu->EnableItem(ID_MISSION_INSERT_LEG, FALSE);
    }
    // Selecting a column by its header makes row 1 current, so the number
    // row counts as current too when the menu opened over it.
    const bool numberRow = row == 0 || m_Grid.GetMouseRow() == 0;
    // Reverse Route acts on exactly one selected existing route.
    menu->EnableItem(ID_MISSION_REVERSE_ROUTE, numberRow && routes.size() == 1);
}

// ---- Selections

std::vector<int> RouteTabPage::GetSelectedRoutes()
{
    std::vector<int> routes;
    // A column counts only when its number cell is selected and its route exists, so empty slots
    // are never copied or deleted.
    for (int n = 1; n <= LastRoute; ++n)
        if (m_Grid.IsCellSelected(0, n) && GetRoute(n))
            routes.push_back(n);
    return routes;
}

std::vector<int> RouteTabPage::GetSelectedLegs()
{
    std::vector<int> legs;
    Route* route = GetRoute(m_CurrentRoute);
    if (!route)
        return legs;
    const int count = static_cast<int>(route->GetLegCount());
    for (int i = 0; i < count; ++i)
        if (m_Grid.IsCellSelected(FirstLegRow + i, m_CurrentRoute))
            legs.push_back(i);
    // With no leg selected, the current row stands in when it is a leg row of the current route;
    // for example, row 8 gives leg 2. Rows 0 to 5 and rows past the last leg give nothing.
    const int current = m_Grid.GetCurrentRow() - FirstLegRow;
    if (legs.empty() && current >= 0 && current < count)
        legs.push_back(current);
    return legs;
}

// ---- Commands

void RouteTabPage::ExecutePageCommand(UINT command)
{
    if (command == ID_MISSION_INSERT_LEG)
        InsertLeg();
    else if (command == ID_MISSION_REVERSE_ROUTE)
        ReverseRoute();
}

bool RouteTabPage::CanPaste()
{
    std::vector<int> columns;
    m_Grid.GetSelectedColumns(columns);
    const int routes = static_cast<int>(m_RouteClipboard.size());
    // Routes fit when one column, or as many columns as routes, are selected and the last target
    // slot exists; 3 routes from column 14 need slot 16 and are refused when LastRoute is 15.
    // front() is reached only when the size test has passed with a positive route count, so the
    // list is never empty there.
    if (routes > 0 && (columns.size() == 1 || static_cast<int>(columns.size()) == routes))
        return columns.front() + routes - 1 <= LastRoute;
    const int legs = static_cast<int>(m_LegClipboard.size());
    const int selected = static_cast<int>(GetSelectedLegs().size());
    // Legs paste onto no selection, one leg, or exactly as many selected legs as are held. They
    // start at the current row and must end within MaxLegs; for example, 3 legs from leg 8 need a
    // MaxLegs of at least 11.
    if (legs > 0 && (selected < 2 || selected == legs)) {
        const int row = m_Grid.GetCurrentRow();
        if (m_Grid.IsCellReadOnly(row, m_CurrentRoute))
            return false;
        return row - FirstLegRow + legs <= MaxLegs;
    }
    return false;
}

void RouteTabPage::Copy()
{
    // Routes take priority over legs for Copy and Delete. Paste uses whichever clipboard is
    // filled, and both copy paths call ClearClipboard first, so only one is filled at a time.
    if (!GetSelectedRoutes().empty())
        CopyRoutes();
    else if (!GetSelectedLegs().empty())
        CopyLegs();
}

void RouteTabPage::DeleteSelected()
{
    if (!GetSelectedRoutes().empty())
        DeleteRoutes();
    else if (!GetSelectedLegs().empty())
        RemoveLegs();
}

void RouteTabPage::Paste()
{
    if (!m_RouteClipboard.empty())
        PasteRoutes();
    else if (!m_LegClipboard.empty())
        PasteLegs();
}

void RouteTabPage::ReverseRoute()
{
    if (m_MissionData && m_CurrentRoute >= 1 && m_CurrentRoute <= LastRoute)
        m_MissionData->GetRouteDatabase()->ReverseRoute(static_cast<unsigned>(m_CurrentRoute));
}

void RouteTabPage::ClearClipboard()
{
    // The route clipboard owns its Route objects, so they are deleted before the pairs are
    // dropped.
    for (auto& entry : m_RouteClipboard)
        delete entry.second;
    m_RouteClipboard.clear();
    m_LegClipboard.clear();
}

void RouteTabPage::CopyRoutes()
{
    const std::vector<int> routes = GetSelectedRoutes();
    if (routes.empty())
        return;
    ClearClipboard();
    for (int n : routes)
        m_RouteClipboard.emplace_back(n, new Route(*GetRoute(n)));
}

void RouteTabPage::CopyLegs()
{
    Route* route = GetRoute(m_CurrentRoute);
    const std::vector<int> legs = GetSelectedLegs();
    if (!route || legs.empty())
        return;
    ClearClipboard();
    m_LiveUpdates = 0;
    for (int i : legs)
        m_LegClipboard.push_back(route->GetLeg(static_cast<unsigned>(i)));
    m_LiveUpdates = 1;
}

void RouteTabPage::DeleteRoutes()
{
    const std::vector<int> routes = GetSelectedRoutes();
    // Live updates are off while the page changes the mission itself; it clears each column and
    // the status texts on its own.
    m_LiveUpdates = 0;
    for (int n : routes) {
        m_MissionData->GetRouteDatabase()->DeleteRoute(static_cast<unsigned>(n));
        ClearColumn(n);
    }
    UpdateStatusText();
    m_Grid.ClearSelection();
    m_LiveUpdates = 1;
}

void RouteTabPage::RemoveLegs()
{
    Route* route = GetRoute(m_CurrentRoute);
    if (!route)
        return;
    const std::vector<int> legs = GetSelectedLegs();
    int count = static_cast<int>(route->GetLegCount());
    const int row = m_Grid.GetCurrentRow();
    m_LiveUpdates = 0;
    // Legs are removed from the highest index down, so lower indices still point at the same legs.
    // Each pass locks the row at the old count: with 4 legs in rows 6 to 9, removing one locks row
    // 10 and leaves row 9 just after the 3 remaining legs.
    for (auto i = legs.rbegin(); i != legs.rend(); ++i) {
        route->RemoveLegAt(static_cast<unsigned>(*i));
        SetText(count + FirstLegRow, m_CurrentRoute, "--");
        m_Grid.SetCellReadOnly(count + FirstLegRow, m_CurrentRoute, true);
        --count;
    }
    m_Grid.ClearSelection();
    RefreshColumn(m_CurrentRoute);
    // The current row is restored after the refresh so the cursor stays where the user left it.
    m_Grid.SetCurrentRow(row);
    m_LiveUpdates = 1;
}

void RouteTabPage::PasteRoutes()
{
    std::vector<int> columns;
    m_Grid.GetSelectedColumns(columns);
    if (columns.empty() || !m_MissionData)
        return;
    RouteDatabase* database = m_MissionData->GetRouteDatabase();
    const int first = columns.front();
    const int count = static_cast<int>(m_RouteClipboard.size());
    bool overwrites = false;
    // Any existing route in the target range triggers a single confirmation, and cancelling leaves
    // everything unchanged.
    for (int n = first; n < first + count; ++n)
        overwrites = overwrites || GetRoute(n) != nullptr;
    if (overwrites && ReportError(m_hWnd, QuendelErrorLst::RouteOverwriteConfirmation) == IDCANCEL)
        return;

    const int row = m_Grid.GetCurrentRow();
    m_LiveUpdates = 0;
    for (int j = 0; j < count; ++j) {
        const int n = first + j;
        // The command may come from a key, without the menu's check.
        if (n > LastRoute)
            break;
        // An existing route is deleted and a fresh one is created, so the pasted legs replace the
        // old legs instead of being merged with them.
        if (GetRoute(n)) {
            database->DeleteRoute(static_cast<unsigned>(n));
            ClearColumn(n);
        }
        database->CreateRoute(static_cast<unsigned>(n), nullptr);
        Route* route = GetRoute(n);
        // When a slot cannot be created, pasting stops there and the remaining routes are skipped.
        if (!route)
            break;
        const Route& copy = *m_RouteClipboard[static_cast<size_t>(j)].second;
        // The name comes from the source slot number, so route 3 pasted anywhere is named
        // "COPY03". Radius, SA flag and legs come from the held copy.
        route->SetName(FormatMissionText("COPY%02u", static_cast<unsigned>(m_RouteClipboard[static_cast<size_t>(j)].first)));
        route->SetAlertRadius(copy.GetAlertRadius());
        route->SetSAEnabled(copy.GetSAEnabled());
        for (unsigned waypoint : copy.GetLegs())
            route->AppendLeg(waypoint);
        RefreshColumn(n);
    }
    UpdateStatusText();
    m_Grid.ClearSelection();
    m_Grid.SetCurrentRow(row);
    m_LiveUpdates = 1;
}

void RouteTabPage::PasteLegs()
{
    // Only on a route column and a leg row: a click in the title column
    // leaves route 0 current, and a negative index would reach leg 0.
    const int row = m_Grid.GetCurrentRow();
    if (!m_MissionData || m_CurrentRoute < 1 || m_CurrentRoute > LastRoute || row < FirstLegRow)
        return;
    // Pasting into an empty slot creates the route first.
    if (!GetRoute(m_CurrentRoute))
        m_MissionData->GetRouteDatabase()->CreateRoute(static_cast<unsigned>(m_CurrentRoute), nullptr);
    Route* route = GetRoute(m_CurrentRoute);
    if (!route)
        return;
    m_LiveUpdates = 0;
    const unsigned count = route->GetLegCount();
    // Held legs overwrite existing legs from the current row on and are inserted once past the old
    // leg count. For example, 2 legs pasted at leg 2 of a 3-leg route set leg 2 and insert leg 3.
    unsigned i = static_cast<unsigned>(row - FirstLegRow);
    for (unsigned waypoint : m_LegClipboard) {
        if (i < count)
            route->SetLeg(waypoint, i);
        else
            route->InsertLeg(waypoint, i);
        ++i;
    }
    RefreshColumn(m_CurrentRoute);
    m_Grid.ClearSelection();
    m_Grid.SetCurrentRow(row);
    m_LiveUpdates = 1;
}

void RouteTabPage::InsertLeg()
{
    Route* route = GetRoute(m_CurrentRoute);
    if (!route)
        return;
    const int i = m_Grid.GetCurrentRow() - FirstLegRow;
    // A leg row gives that leg's waypoint; above the legs, w is 0 and nothing is inserted.
    const unsigned w = i >= 0 ? route->GetLeg(static_cast<unsigned>(i)) : 0;
    if (w != 0) {
        // After w is looked up, the waypoint returned by FindNextUsed(0) is inserted at index i,
        // ahead of the current leg.
        m_MissionData->GetWaypoint(w);
        const unsigned next = m_MissionData->FindNextUsed(0);
        route->InsertLeg(next, static_cast<unsigned>(i));
    }
    BOOL handled = TRUE;
    // A Return key press on the current cell is passed to OnKeyDown afterwards, even when no leg
    // was inserted.
    OnKeyDown(WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 28), handled);
}

// ---- In-place editing

LRESULT RouteTabPage::OnGridBeginEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!info || !grid)
        return 0;
    CComBSTR header;
    grid->get_TextMatrix(0, info->m_Column, &header);
    // The route number is read from the column's header text, so "7" makes route 7 current; a
    // missing text gives 0.
    m_CurrentRoute = header.m_str ? _wtoi(header.m_str) : 0;
    const int kind = RowEditor(info->m_Row);
    // Every editor except the combo box keeps to one row's height, converted from twips to pixels;
    // the combo needs room for its list.
    if (kind != RouteCellEditList) {
        long cellHeight = 0;
        grid->get_CellHeight(&cellHeight);
        const int height = static_cast<int>(cellHeight) / GridControl::TwipsPerPixelY();
        if (info->m_Height > height)
            info->m_Height = height;
    }
    // A read-only cell gets no editor handle, only 0.
    if (m_Grid.IsCellReadOnly(info->m_Row, info->m_Column))
        return 0;
    m_Grid.ClearSelection();
    HWND editor = nullptr;
    if (kind == RouteCellEditDistance)
        editor = BeginRadiusEdit();
    else if (kind == RouteCellEditText)
        editor = BeginNameEdit(info->m_Row);
    else if (kind == RouteCellEditList)
        editor = BeginComboEdit(*info);
    // The editor window's handle is the result; a kind without an editor gives 0.
    return reinterpret_cast<LRESULT>(editor);
}

HWND RouteTabPage::BeginRadiusEdit()
{
    Route* route = GetRoute(m_CurrentRoute);
    const Distance radius = route ? route->GetAlertRadius() : Distance();
    // The previous editor is released first so only one exists; OnGridEndEdit releases it again
    // when the edit ends.
    ReleaseDistanceEditor(m_RadiusEditor);
    const double minimum = radius.GetMinimum();
    // The radius may range from the unit's minimum to 9999.9 and is shown as %06.1f, so 12.5
    // appears as "0012.5". A missing route uses a default Distance.
    m_RadiusEditor = new DistanceEditor(m_Grid.m_hWnd, minimum, 9999.9, minimum, L"%06.1f");
    m_RadiusEditor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_Grid.GetFont()), FALSE);
    m_RadiusEditor->SetValue(static_cast<double>(radius.GetValue()));
    return m_RadiusEditor->m_hWnd;
}

HWND RouteTabPage::BeginNameEdit(int row)
{
    if (RowEditor(row) != RouteCellEditText || !m_MissionData)
        return nullptr;
    std::string name;
    if (Route* route = GetRoute(m_CurrentRoute)) {
        // Stored names are padded to 10; the blanks would fill the box.
        name = route->GetName();
        // For an all-blank name, find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // clears the string.
        name.erase(name.find_last_not_of(' ') + 1);
    } else {
        // An empty slot offers the database's default name for its number.
        RouteDatabase::MakeDefaultName(static_cast<unsigned>(m_CurrentRoute), name);
    }
    ReleaseEditControl(m_NameEditor);
    m_NameEditor = new EditControl(m_CellEdit, EditKindName, "WWWWWWWWWW", 0, 0);
    ::SetWindowTextA(m_CellEdit, name.c_str());
    return m_CellEdit;
}

HWND RouteTabPage::BeginComboEdit(GridEditInfo& info)
{
    const int row = info.m_Row;
    if (RowEditor(row) != RouteCellEditList)
        return nullptr;
    const int itemHeight = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // The box is at least seven items tall so the dropped list shows several choices.
    if (info.m_Height < 7 * itemHeight)
        info.m_Height = 7 * itemHeight;
    ::SendMessageW(m_CellCombo, CB_RESETCONTENT, 0, 0);
    const std::wstring text = info.m_Text ? std::wstring(info.m_Text) : std::wstring();
    // The cell's current text is selected when it matches exactly; otherwise the first item is
    // selected.
    auto selectText = [&]() {
        LRESULT found = ::SendMessageW(m_CellCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessageW(m_CellCombo, CB_SETCURSEL, found == CB_ERR ? 0 : static_cast<WPARAM>(found), 0);
    };
    if (row == 3) {
        FillDistanceUnitCombo(m_CellCombo, 0);
        selectText();
    } else if (row == 4) {
        ::SendMessageW(m_CellCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"No"));
        ::SendMessageW(m_CellCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Yes"));
        selectText();
    } else {
        unsigned proposed = 0;
        if (Route* route = GetRoute(m_CurrentRoute)) {
            const int i = row - FirstLegRow;
            if (row > FirstLegRow && text == L"*") {
                // The next waypoint after the last leg that is not moving.
                m_MissionData->GetWaypoint(route->GetLeg(static_cast<unsigned>(i - 1)));
                const unsigned tries = m_MissionData->GetWaypointCount();
                // The search is capped at GetWaypointCount tries, so it ends even when every used
                // waypoint is moving; in that case the last one tried is proposed.
                for (unsigned k = 0; k < tries; ++k) {
                    proposed = m_MissionData->FindNextUsed(0);
                    if (!m_MissionData->IsMoving(proposed))
                        break;
                }
            } else if (route->IsValidLegIndex(static_cast<unsigned>(i))) {
                proposed = route->GetLeg(static_cast<unsigned>(i));
            }
        }
        // The waypoint list is filled with the proposed number preselected, each item formatted
        // "%03i-%s".
        FillWaypointCombo(m_CellCombo, static_cast<int>(proposed), CString("%03i-%s"));
    }
    return m_CellCombo;
}

LRESULT RouteTabPage::OnGridEndEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    if (!info || !m_MissionData)
        return 0;
    const int kind = RowEditor(info->m_Row);
    // An edit in an empty slot creates the route, except an empty name on row 1, which returns -1
    // and creates nothing.
    if (!GetRoute(m_CurrentRoute)) {
        if (info->m_Row == 1 && ::GetWindowTextLengthW(m_CellEdit) == 0)
            return -1;
        m_MissionData->GetRouteDatabase()->CreateRoute(static_cast<unsigned>(m_CurrentRoute), nullptr);
    }
    Route* route = GetRoute(m_CurrentRoute);
    // An emptied name on an existing route is refused with -1 as well.
    if (info->m_Row == 1 && kind == RouteCellEditText && ::GetWindowTextLengthW(m_CellEdit) == 0)
        return -1;
    const bool ok = route && ApplyEdit(*route, *info, kind);
    // The radius editor is released after every radius edit, whether it succeeded or not.
    if (kind == RouteCellEditDistance)
        ReleaseDistanceEditor(m_RadiusEditor);
    if (!ok)
        m_Grid.SetCurrentCellText(info->m_Text);
    return 0;
}

bool RouteTabPage::ApplyEdit(Route& route, const GridEditInfo& info, int kind)
{
    const int row = info.m_Row;
    // The combo selection is read up front; only the list rows use it.
    const int selected = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETCURSEL, 0, 0));
    if (kind == RouteCellEditDistance) {
        if (!m_RadiusEditor)
            return false;
        Distance radius = route.GetAlertRadius();
        // The radius keeps its unit, and a value that Set refuses fails the edit.
        if (!radius.Set(radius.GetUnit(), static_cast<float>(m_RadiusEditor->GetValue())))
            return false;
        return route.SetAlertRadius(radius) != 0;
    }
    if (kind == RouteCellEditText)
        return route.SetName(Narrow(WindowText(m_CellEdit))) != 0;
    if (row == 3) {
        EnumerationIterator units(&DistanceUnit::Meters);
        // The selected index is looked up as a value among the distance units.
        const Enumeration* unit = units.FindByValue(selected);
        if (!unit)
            return false;
        Distance radius = route.GetAlertRadius();
        float value = radius.GetValue();
        // A unit change keeps the number. When that number is out of range for the new unit, it is
        // clamped and set once more.
        if (!radius.Set(unit, value)) {
            radius.ClampToRange(unit, value);
            if (!radius.Set(unit, value))
                return false;
        }
        return route.SetAlertRadius(radius) != 0;
    }
    if (row == 4)
        return route.SetSAEnabled(selected != 0 ? 1 : 0) != 0;
    if (row >= FirstLegRow) {
        const LRESULT data = ::SendMessageW(m_CellCombo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
        // When there is no selection, CB_ERR comes back and is treated as waypoint 0.
        const unsigned waypoint = data == CB_ERR ? 0 : static_cast<unsigned>(data);
        // A row past the last leg appends: with 3 legs, row 9 (leg index 3) gives 3 < 4, while
        // rows 6 to 8 replace legs 0 to 2.
        if (static_cast<int>(route.GetLegCount()) < row - 5)
            return route.AppendLeg(waypoint) != 0;
        return route.SetLeg(waypoint, static_cast<unsigned>(row - FirstLegRow)) != 0;
    }
    return true;
}
