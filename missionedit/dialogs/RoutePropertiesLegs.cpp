// The route dialog's leg list: a grid of the working copy's legs with a "*"
// row for a new last leg, edited in place with a waypoint list, and the leg
// commands with the dialog's own leg clipboard and the context menu.
#include "missionedit/dialogs/RoutePropertiesDlg.h"

#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/WaitCursor.h"

#include <windowsx.h>

#include <cwchar>

#include <string>

namespace {

// Row 0 is the header and rows 1 to MaxLegs hold legs. While a row is left, the first row past the
// last leg shows "*" for a new leg.
constexpr int LegRows = 1 + static_cast<int>(Route::MaxLegs);
constexpr int LastLegRow = static_cast<int>(Route::MaxLegs);
// Column 0 holds the row titles.
constexpr int LegColumn = 1;
constexpr int VisibleListItems = 7;
// Row 1's leg cell takes this background while the route has no legs.
constexpr COLORREF NoLegsColor = RGB(255, 0, 0);
const char* const NewLeg = "*";
const char* const NoLeg = "--";
// A leg shows as the waypoint number in three digits, a dash and its name; waypoint 7 named ALPHA
// gives "007-ALPHA". BeginLegEdit matches combo items against exactly this text.
const char* const LegFormat = "%03i-%s";

} // namespace

void RoutePropertiesDlg::SetText(int row, const char* text)
{
    // Writes into the leg column and does nothing while the grid has no control interface.
    if (CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid())
        grid->put_TextMatrix(row, LegColumn, CComBSTR(CString(text)));
}

// ---- Layout and contents

void RoutePropertiesDlg::InitLegGrid()
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    if (!grid)
        return;
    // Notifications stay off while the grid is set up, so building it sends nothing to the dialog.
    m_Grid.EnableNotifications(false);
    m_Grid.SetSize(LegRows, 2);
    grid->put_FixedRows(1);
    grid->put_FixedCols(1);
    m_Grid.SetNotifyWindow(m_hWnd);
    m_Grid.SetSelectionMode(GRIDSEL_COLUMNS | GRIDSEL_CELLS);
    // Selection is limited to the leg column of the leg rows.
    m_Grid.SetSelectionRange(1, LegColumn, LegRows, LegColumn);
    grid->put_AllowUserResizing(0);

    m_Grid.SetCurrentRow(0);
    grid->put_CellAlignment(1);
    grid->put_TextMatrix(0, 0, CComBSTR(L"Leg ---"));
    SetText(0, "000-POS");
    // Row titles count from 000, so row 1 reads "Leg 000".
    for (int row = 1; row < LegRows; ++row)
        grid->put_TextMatrix(row, 0, CComBSTR(CString(FormatMissionText("Leg %03i", row - 1).c_str())));

    // Column widths come from sample texts measured in the grid's font plus twice the dialog
    // frame, converted to twips. A 60-pixel text with a 6-pixel frame at 15 twips per pixel gives
    // 990.
    HDC dc = GetDC();
    HGDIOBJ previous = ::SelectObject(dc, m_Grid.GetFont());
    const int frame = 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
    auto width = [&](const wchar_t* sizing) {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, sizing, static_cast<int>(wcslen(sizing)), &size);
        return static_cast<long>(size.cx + frame) * GridControl::TwipsPerPixelX();
    };
    grid->put_ColWidth(0, width(L"Leg 000"));
    grid->put_ColWidth(LegColumn, width(L"WW000-WWWWWWWWWWW"));
    ::SelectObject(dc, previous);
    ReleaseDC(dc);

    m_Grid.SetCurrentColumn(LegColumn);
    // Every leg cell starts read-only; RefreshLegs unlocks the rows that hold legs and the "*"
    // row.
    for (int row = 1; row < LegRows; ++row) {
        m_Grid.SetCurrentRow(row);
        grid->put_CellAlignment(1);
        m_Grid.SetCellReadOnly(row, LegColumn, true);
    }
    ClearLegCells();
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(LegColumn);
    m_Grid.EnableNotifications(true);
}

void RoutePropertiesDlg::ClearLegCells()
{
    // Shows every leg row as "--" and locks it, whatever the route holds.
    for (int row = 1; row < LegRows; ++row) {
        SetText(row, NoLeg);
        m_Grid.SetCellReadOnly(row, LegColumn, true);
    }
}

void RoutePropertiesDlg::RefreshLegs()
{
    // Writes one row per leg, then "*" if a row is left, then locked "--" rows. For example, 3
    // legs fill rows 1 to 3, put "*" in row 4 and lock rows 5 onward. The current cell is saved
    // and restored because UpdateEmptyRouteMark moves it.
    if (!m_Route || !m_MissionData || !m_Grid.GetGrid())
        return;
    WaitCursor wait;
    const VARIANT_BOOL painting = m_Grid.SetRedraw(VARIANT_FALSE);
    const int row = m_Grid.GetCurrentRow(), column = m_Grid.GetCurrentColumn();
    int r = 1;
    for (unsigned waypoint : m_Route->GetLegs()) {
        SetText(r, FormatMissionText(LegFormat, static_cast<int>(waypoint), m_MissionData->GetName(waypoint).c_str()).c_str());
        m_Grid.SetCellReadOnly(r, LegColumn, false);
        ++r;
    }
    // A full route gets no "*" row, so no leg can be appended.
    if (r < LegRows) {
        SetText(r, NewLeg);
        m_Grid.SetCellReadOnly(r, LegColumn, false);
        ++r;
    }
    for (; r < LegRows; ++r) {
        SetText(r, NoLeg);
        m_Grid.SetCellReadOnly(r, LegColumn, true);
    }
    UpdateEmptyRouteMark();
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    m_Grid.SetRedraw(painting);
}

void RoutePropertiesDlg::UpdateEmptyRouteMark()
{
    // Colors row 1's leg cell by making it current, so callers that care restore the current row
    // and column afterwards.
    const VARIANT_BOOL painting = m_Grid.SetRedraw(VARIANT_FALSE);
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(LegColumn);
    m_Grid.SetCurrentCellBackColor(m_Route && m_Route->HasLegs() ? ::GetSysColor(COLOR_WINDOW) : NoLegsColor);
    m_Grid.SetRedraw(painting);
}

// ---- Selection and the clipboard

std::vector<int> RoutePropertiesDlg::GetSelectedLegs()
{
    // Returns zero-based indexes of selected leg cells in ascending order. With none selected, it
    // returns the current row's leg if that row holds one. The "*" and "--" rows never count,
    // since only rows up to the leg count are checked.
    std::vector<int> legs;
    if (!m_Route)
        return legs;
    const int count = static_cast<int>(m_Route->GetLegCount());
    for (int i = 0; i < count; ++i)
        if (m_Grid.IsCellSelected(1 + i, LegColumn))
            legs.push_back(i);
    const int current = m_Grid.GetCurrentRow() - 1;
    if (legs.empty() && current >= 0 && current < count)
        legs.push_back(current);
    return legs;
}

bool RoutePropertiesDlg::CanPaste()
{
    const int entries = static_cast<int>(m_LegClipboard.size());
    const int selected = static_cast<int>(GetSelectedLegs().size());
    const int row = m_Grid.GetCurrentRow();
    // Paste needs a filled clipboard, at most one selected leg or exactly as many as the clipboard
    // holds, an editable current row and room for every entry. For example, 3 entries from row 8
    // need LastLegRow to be at least 10.
    return entries > 0 && (selected < 2 || selected == entries) && row >= 1 &&
           !m_Grid.IsCellReadOnly(row, LegColumn) && row + entries - 1 <= LastLegRow;
}

void RoutePropertiesDlg::CopyLegs()
{
    const std::vector<int> legs = GetSelectedLegs();
    if (legs.empty())
        return;
    // The clipboard is replaced only when something is selected, so an empty selection keeps the
    // previous contents.
    m_LegClipboard.clear();
    for (int i : legs)
        m_LegClipboard.push_back(m_Route->GetLeg(static_cast<unsigned>(i)));
}

void RoutePropertiesDlg::Cut()
{
    if (GetSelectedLegs().empty())
        return;
    CopyLegs();
    DeleteLegs();
}

void RoutePropertiesDlg::DeleteLegs()
{
    WaitCursor wait;
    const std::vector<int> legs = GetSelectedLegs();
    if (legs.empty())
        return;
    const int row = m_Grid.GetCurrentRow();
    // Removing from the highest index down keeps the lower indexes valid. Removing 1 and then 3 in
    // ascending order would hit the leg that was at 4.
    for (auto i = legs.rbegin(); i != legs.rend(); ++i)
        m_Route->RemoveLegAt(static_cast<unsigned>(*i));
    m_Grid.ClearSelection();
    // The rows are reset before ShowRoute, so rows past the shortened route read "--" even if
    // RefreshLegs returns early.
    ClearLegCells();
    m_Modified = 1;
    ShowRoute();
    m_Grid.SetCurrentRow(row);
}

void RoutePropertiesDlg::PasteLegs()
{
    const int row = m_Grid.GetCurrentRow();
    if (m_LegClipboard.empty() || !m_Route || row < 1)
        return;
    const unsigned count = m_Route->GetLegCount();
    // Entries overwrite legs from the current row on and are inserted past the old end. For
    // example, 3 entries at row 2 of a 2-leg route set leg 1 and add legs 2 and 3.
    unsigned i = static_cast<unsigned>(row - 1);
    for (unsigned waypoint : m_LegClipboard) {
        // Refused entries (a waypoint gone, a full route) are left out.
        if (i < count)
            m_Route->SetLeg(waypoint, i);
        else
            m_Route->InsertLeg(waypoint, i);
        m_Modified = 1;
        ++i;
    }
    ShowRoute();
    m_Grid.ClearSelection();
    m_Grid.SetCurrentRow(row);
}

void RoutePropertiesDlg::InsertLeg()
{
    if (!m_Route || !m_MissionData)
        return;
    // Something is inserted only when the current row's leg gives a nonzero waypoint. In every
    // case the grid is refreshed and receives an Enter key through OnKeyDown, as if typed.
    const int i = m_Grid.GetCurrentRow() - 1;
    const unsigned w = i >= 0 ? m_Route->GetLeg(static_cast<unsigned>(i)) : 0;
    if (w != 0) {
        m_MissionData->GetWaypoint(w);
        const unsigned next = m_MissionData->FindNextUsed(0);
        m_Route->InsertLeg(next, static_cast<unsigned>(i));
        m_Modified = 1;
    }
    RefreshLegs();
    BOOL handled = TRUE;
    OnKeyDown(WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 28), handled);
}

void RoutePropertiesDlg::ReverseLegs()
{
    if (!m_Route)
        return;
    m_Route->Reverse();
    m_Modified = 1;
    ShowRoute();
}

void RoutePropertiesDlg::SelectAll()
{
    WaitCursor wait;
    m_Grid.SelectAll();
}

void RoutePropertiesDlg::DeselectAll()
{
    WaitCursor wait;
    m_Grid.DeselectAll();
}

// ---- Commands and the context menu

LRESULT RoutePropertiesDlg::OnEditCommand(WORD, WORD id, HWND, BOOL&)
{
    ExecuteEditCommand(id);
    return 0;
}

void RoutePropertiesDlg::ExecuteEditCommand(UINT command)
{
    if (!m_Route)
        return;
    // Shared by the edit commands and the context menu. Any other id, such as 0, does nothing.
    switch (command) {
    case ID_EDIT_CUT:
        Cut();
        break;
    case ID_EDIT_COPY:
        CopyLegs();
        break;
    case ID_EDIT_PASTE:
        PasteLegs();
        break;
    case ID_MISSION_INSERT_LEG:
        InsertLeg();
        break;
    case ID_MISSION_REVERSE_ROUTE:
        ReverseLegs();
        break;
    case ID_EDIT_DELETE:
        DeleteLegs();
        break;
    case ID_EDIT_SELECT_ALL:
        SelectAll();
        break;
    case ID_EDIT_DESELECT_ALL:
        DeselectAll();
        break;
    default:
        break;
    }
}

void RoutePropertiesDlg::EnableEditCommands(MissionMenu* menu)
{
    // Cut, Copy, Delete and Insert are first enabled when any leg is selected or current. Delete
    // is then limited to rows holding a leg, and Insert to an editable row of a route that can
    // take a leg with at most one leg selected.
    const std::vector<int> legs = GetSelectedLegs();
    for (UINT command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_MISSION_INSERT_LEG})
        menu->EnableItem(command, !legs.empty());
    menu->EnableItem(ID_EDIT_PASTE, CanPaste());
    const int row = m_Grid.GetCurrentRow();
    if (row <= 0) {
        menu->EnableItem(ID_MISSION_INSERT_LEG, FALSE);
    } else if (m_Route) {
        const int count = static_cast<int>(m_Route->GetLegCount());
        menu->EnableItem(ID_EDIT_DELETE, row <= count);
        menu->EnableItem(ID_MISSION_INSERT_LEG, !m_Grid.IsCellReadOnly(row, m_Grid.GetCurrentColumn()) &&
                                                    m_Route->CanAddLeg() && legs.size() <= 1);
    }
    // A click on the header row leaves row 1 current: the menu opened over
    // the header counts as the header row being current.
    menu->EnableItem(ID_MISSION_REVERSE_ROUTE, row == 0 || m_Grid.GetMouseRow() == 0);
}

void RoutePropertiesDlg::ShowContextMenu(int x, int y)
{
    const int row = m_Grid.GetMouseRow(), column = m_Grid.GetMouseColumn();
    // No menu appears over the row-title column or over a locked leg row. The header row still
    // gets one, for Reverse.
    if (column <= 0 || (row >= 1 && m_Grid.IsCellReadOnly(row, column)))
        return;
    int command = 0;
    {
        MissionMenu menu(MissionMenuContext::RouteLegs);
        EnableEditCommands(&menu);
        // The dialog owns the menu: its opener is disabled while it is open.
        command = menu.Track(m_hWnd, TRUE, x, y);
    }
    // The command runs after the menu object is gone, so a command that reshapes the grid does so
    // with no menu open.
    ExecuteEditCommand(static_cast<UINT>(command));
}

LRESULT RoutePropertiesDlg::OnGridColumnsSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // A right click, marked by 2 in the high word, on a column selection opens the context menu at
    // that point in screen coordinates.
    if (HIWORD(wParam) == 2) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_Grid.m_hWnd, &point);
        ShowContextMenu(point.x, point.y);
    }
    return 0;
}

LRESULT RoutePropertiesDlg::OnGridClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const int row = m_Grid.GetMouseRow();
    const bool right = HIWORD(wParam) == 2;
    // A right click outside the selection, or on the header, replaces the selection with the
    // clicked leg cell when that cell is editable.
    if (right && (!m_Grid.IsCellSelected(row, LegColumn) || row == 0)) {
        m_Grid.ClearSelection();
        if (row > 0 && !m_Grid.IsCellReadOnly(row, LegColumn))
            m_Grid.SelectCell(row, LegColumn);
    }
    // A click on the header selects every leg, so the commands act on all of them.
    if (row == 0 && m_Route)
        for (int i = 0; i < static_cast<int>(m_Route->GetLegCount()); ++i)
            m_Grid.SelectCell(1 + i, LegColumn);
    if (right) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_Grid.m_hWnd, &point);
        ShowContextMenu(point.x, point.y);
    }
    return 0;
}

// ---- In-place editing

LRESULT RoutePropertiesDlg::OnGridBeginEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    // The result is the window the grid uses as editor, or 0 to refuse. Locked cells are refused.
    if (!info || m_Grid.IsCellReadOnly(info->m_Row, info->m_Column))
        return 0;
    m_Grid.ClearSelection();
    return reinterpret_cast<LRESULT>(BeginLegEdit(*info));
}

HWND RoutePropertiesDlg::BeginLegEdit(GridEditInfo& info)
{
    // Only leg rows of a mission with waypoints can be edited. The edit area grows so the
    // drop-down shows VisibleListItems items; 7 items of 16 pixels need 112.
    if (info.m_Row <= 0 || info.m_Row > LastLegRow || !m_MissionData || !m_Route || !m_CellCombo)
        return nullptr;
    const unsigned count = m_MissionData->GetWaypointCount();
    if (count == 0)
        return nullptr;
    const int itemHeight = static_cast<int>(::SendMessageW(m_CellCombo, CB_GETITEMHEIGHT, 0, 0));
    if (info.m_Height < VisibleListItems * itemHeight)
        info.m_Height = VisibleListItems * itemHeight;

    ::SendMessageW(m_CellCombo, CB_RESETCONTENT, 0, 0);
    for (unsigned k = 0; k < count; ++k) {
        const unsigned w = m_MissionData->FindNextUsed(0);
        // Moving waypoints are left out of the list.
        if (m_MissionData->IsMoving(w))
            continue;
        const CString text(FormatMissionText(LegFormat, static_cast<int>(w), m_MissionData->GetName(w).c_str()).c_str());
        const LRESULT item = ::SendMessageW(m_CellCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(text)));
        ::SendMessageW(m_CellCombo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(w));
    }

    std::wstring text = info.m_Text ? std::wstring(info.m_Text) : std::wstring();
    // Only a "*" row below row 1 gets a proposal, because an empty route has no last leg to
    // follow.
    if (text == L"*" && info.m_Row > 1) {
        // The proposal: the next waypoint after the last leg that is not moving.
        m_MissionData->GetWaypoint(m_Route->GetLeg(m_Route->GetLegCount() - 1));
        unsigned proposal = 0;
        for (unsigned k = 0; k < count; ++k) {
            proposal = m_MissionData->FindNextUsed(0);
            if (!m_MissionData->IsMoving(proposal))
                break;
        }
        text = CString(FormatMissionText(LegFormat, static_cast<int>(proposal),
                                         m_MissionData->GetName(proposal).c_str()).c_str());
    }
    const LRESULT found =
        ::SendMessageW(m_CellCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(m_CellCombo, CB_SETCURSEL, found == CB_ERR ? 0 : static_cast<WPARAM>(found), 0);
    return m_CellCombo;
}

LRESULT RoutePropertiesDlg::OnGridEndEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<GridEditInfo*>(lParam);
    // A row past the last leg appends the chosen waypoint, and any other row replaces its leg.
    // With nothing chosen, waypoint 0 goes to the setter.
    if (!info || info->m_Row <= 0 || info->m_Row > LastLegRow || !m_Route || !m_CellCombo)
        return 0;
    const LRESULT selected = ::SendMessageW(m_CellCombo, CB_GETCURSEL, 0, 0);
    const LRESULT data = selected == CB_ERR ? CB_ERR : ::SendMessageW(m_CellCombo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    const unsigned w = data == CB_ERR ? 0 : static_cast<unsigned>(data);
    const int done = static_cast<int>(m_Route->GetLegCount()) < info->m_Row
                         ? m_Route->AppendLeg(w)
                         : m_Route->SetLeg(w, static_cast<unsigned>(info->m_Row - 1));
    if (done) {
        m_Modified = 1;
        ShowRoute();
    } else {
        // A refused change puts the cell's old text back.
        m_Grid.SetCurrentCellText(info->m_Text);
    }
    return 0;
}

LRESULT RoutePropertiesDlg::OnCellComboCommand(WORD code, WORD, HWND, BOOL&)
{
    // Acts only while the in-place list is shown and is losing the focus.
    if (code != CBN_KILLFOCUS || !m_CellCombo || !::IsWindowVisible(m_CellCombo))
        return 0;
    // The grid itself takes the focus back when it ends or cancels the edit.
    HWND gaining = ::GetFocus();
    if (gaining && (gaining == m_Grid.m_hWnd || gaining == m_Grid.GetGridWindow()))
        return 0;
    // The edit is committed by giving the grid an Enter, as if the user had pressed it.
    MSG enter = {m_CellCombo, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    m_Grid.TranslateKey(enter);
    m_Modified = 1;
    ShowRoute();
    // Ending the edit gave the focus to the grid; it goes where it was going.
    if (gaining && ::IsChild(m_hWnd, gaining) && !::IsChild(m_Grid.m_hWnd, gaining))
        ::SetFocus(gaining);
    return 0;
}
