/*
 * Shows an area alert's waypoints in a 15-row grid and carries out the list commands on them, for
 * whichever owner sets the alert, changed, mission and combo members. SetupGrid lays the grid out
 * once, and Refresh rewrites every row from the alert. After Refresh, MarkMissingPoints paints the
 * rows still lacking for a valid area, and UpdateColors repaints them after a colour change. The
 * commands, the menu enabling, the in-place editor and the click rules all read the current row
 * and the selection through GetSelectedIndices. Each change the alert's setters accept is reported
 * through the changed callback.
 */
#include "missionedit/panels/AreaWaypointList.h"

#include "framework/CString.h"
#include "framework/Module.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/panels/AlertFieldSet.h"
#include "resources/resource.h"
#include "shell/controls/WaitCursor.h"

#include <commctrl.h>

#include <algorithm>

namespace {

const wchar_t* const Undefined = L"undefined";
constexpr COLORREF MissingColor = RGB(255, 0, 0);
constexpr int MinimumPoints = 3;
constexpr int ListColumn = 1;

int TextWidth(HDC dc, const wchar_t* text, int length)
{
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, length, &size);
    return size.cx;
}

// Formats the row text as the zero-padded waypoint number, a dash and the mission's name for it;
// without a mission the name part is empty.
std::wstring EntryText(MissionDatabase* mission, unsigned waypoint)
{
    const std::string name = mission ? mission->GetName(waypoint) : std::string();
    return CString(FormatMissionText("%03i-%s", static_cast<int>(waypoint), name.c_str()).c_str()).GetString();
}

constexpr int ModeImageSize = 18;
constexpr int ModeImageCount = 17;
constexpr int FirstModeImage = 6;
constexpr COLORREF ModeImageGround = RGB(192, 192, 192);

} // namespace

HIMAGELIST CreateAreaModeImages()
{
    HIMAGELIST images = ::ImageList_Create(ModeImageSize, ModeImageSize, ILC_MASK | ILC_COLOR4, ModeImageCount, 0);
    // The strip is masked by the grey background, so grey pixels draw transparent.
    // ImageList_AddMasked copies the strip, which is why the bitmap can be deleted right after.
    if (HBITMAP strip = ::LoadBitmapW(CAtlModule::Get().GetResourceInstance(),
                                      MAKEINTRESOURCEW(IDB_AREA_MODE_IMAGES))) {
        ::ImageList_AddMasked(images, strip, ModeImageGround);
        ::DeleteObject(strip);
    }
    ::ImageList_SetBkColor(images, CLR_NONE);
    return images;
}

void ShowAreaModeIcon(HWND icon, HIMAGELIST images, int mode)
{
    // ImageList_GetIcon makes a new icon on each call, and STM_SETICON hands back the one it
    // replaces, so the old icon is destroyed here to keep icons from piling up. Mode 0 maps to
    // image 6.
    HICON image = ::ImageList_GetIcon(images, FirstModeImage + mode, ILD_NORMAL);
    if (HICON old = reinterpret_cast<HICON>(::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(image), 0)))
        ::DestroyIcon(old);
}

void OfferKeyToAreaList(HWND window, GridControl& grid, int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // Only key messages actually removed from the queue by a HC_ACTION call are offered, and only
    // while the window still exists.
    if (code != HC_ACTION || wParam != PM_REMOVE || !window || !::IsWindow(window) || msg->message < WM_KEYFIRST ||
        msg->message > WM_KEYLAST)
        return;
    // The mode list, the grid's control window and the in-place list.
    HWND parent = ::GetParent(msg->hwnd);
    if (parent != window && parent != grid.m_hWnd && msg->hwnd != grid.GetGridWindow())
        return;
    ::TranslateMessage(msg);
    // A nonzero result from the window means it handled the key, so the message is turned into
    // WM_NULL and its own target never acts on it.
    if (::SendMessageW(window, msg->message, msg->wParam, msg->lParam)) {
        msg->message = WM_NULL;
        msg->wParam = 0;
        msg->lParam = 0;
    }
}

void AreaWaypointList::SetCell(int row, const std::wstring& text, bool readOnly)
{
    CComBSTR value(text.c_str());
    m_Grid.GetGrid()->put_TextMatrix(row, ListColumn, value);
    m_Grid.SetCellReadOnly(row, ListColumn, readOnly);
}

void AreaWaypointList::SetupGrid(HWND notifyWindow)
{
    CComPtr<IMSFlexGrid> grid = m_Grid.GetGrid();
    // Notifications stay off while the grid is built, so none of the set-up steps reaches the
    // notify window.
    m_Grid.EnableNotifications(false);
    // One fixed header row plus 15 list rows, and a fixed number column plus the waypoint column.
    m_Grid.SetSize(Rows + 1, 2);
    grid->put_FixedRows(1);
    grid->put_FixedCols(1);
    m_Grid.SetNotifyWindow(notifyWindow);
    m_Grid.SetSelectionMode(GRIDSEL_COLUMNS | GRIDSEL_CELLS);
    m_Grid.SetSelectionRange(1, ListColumn, Rows, ListColumn);
    grid->put_AllowUserResizing(0);
    grid->put_TextMatrix(0, 0, CComBSTR(L"WPT"));
    grid->put_TextMatrix(0, 1, CComBSTR(L"Waypoint Name"));

    HWND window = m_Grid.GetGridWindow();
    HDC dc = ::GetDC(window);
    HGDIOBJ previous = ::SelectObject(dc, m_Grid.GetFont());
    const int frame = 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
    // "WPT" is measured over four characters, its terminating zero included.
    const wchar_t header[] = L"WPT";
    // Widths are measured in pixels with the grid's font plus twice the dialog frame, then
    // converted to the twips the grid expects.
    grid->put_ColWidth(0, GridControl::TwipsPerPixelX() * (TextWidth(dc, header, 4) + frame));
    grid->put_ColWidth(1, GridControl::TwipsPerPixelX() * (TextWidth(dc, L"000-WWWWWWWWWW", 14) + frame));
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);

    for (int row = 1; row <= Rows; ++row) {
        grid->put_TextMatrix(row, 0, CComBSTR(CString(FormatMissionText("%02u", row).c_str())));
        m_Grid.SetCurrentRow(row);
        m_Grid.SetCurrentColumn(ListColumn);
        grid->put_CellAlignment(1);
        // Every row starts as a read-only "undefined" until Refresh fills in the entries of an
        // alert.
        SetCell(row, Undefined, true);
    }
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(ListColumn);
    m_Grid.EnableNotifications(true);
    // Records the face colour the read-only cells were painted with, so UpdateColors can tell when
    // it has changed.
    m_Face = ::GetSysColor(COLOR_BTNFACE);
}

void AreaWaypointList::Refresh()
{
    AlertArea* area = alert();
    if (!area)
        return;
    // Redraw, the current cell and notifications are saved and restored around the rewrite, so the
    // user's position survives it and nothing flickers or notifies.
    const VARIANT_BOOL redraw = m_Grid.SetRedraw(VARIANT_FALSE);
    const int row = m_Grid.GetCurrentRow(), column = m_Grid.GetCurrentColumn();
    m_Grid.EnableNotifications(false);
    for (int r = 1; r <= Rows; ++r)
        SetCell(r, Undefined, true);
    const int n = static_cast<int>(area->GetWaypointCount());
    for (int i = 0; i < n && i < Rows; ++i)
        SetCell(i + 1, EntryText(mission, area->GetWaypoint(static_cast<unsigned>(i))), false);
    // The row just past the last entry stays editable as the append row. With 4 waypoints, rows
    // 1-4 hold entries, row 5 reads "undefined" but can be edited, and rows 6-15 stay read-only. A
    // full list of 15 has no append row.
    if (n + 1 <= Rows)
        m_Grid.SetCellReadOnly(n + 1, ListColumn, false);
    MarkMissingPoints();
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    m_Grid.EnableNotifications(true);
    m_Grid.SetRedraw(redraw);
}

void AreaWaypointList::MarkMissingPoints()
{
    AlertArea* area = alert();
    const int n = area ? static_cast<int>(area->GetWaypointCount()) : 0;
    const int row = m_Grid.GetCurrentRow(), column = m_Grid.GetCurrentColumn();
    m_Grid.EnableNotifications(false);
    for (int r = 1; r <= MinimumPoints; ++r) {
        m_Grid.SetCurrentRow(r);
        m_Grid.SetCurrentColumn(ListColumn);
        // Only the first three rows are checked. With n = 1, rows 2 and 3 turn red. Otherwise
        // editable rows get the window colour back, and read-only rows keep the grid's read-only
        // colour.
        if (n < MinimumPoints && r > n)
            m_Grid.SetCurrentCellBackColor(MissingColor);
        else if (!m_Grid.IsCellReadOnly(r, ListColumn))
            m_Grid.SetCurrentCellBackColor(::GetSysColor(COLOR_WINDOW));
    }
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(column);
    m_Grid.EnableNotifications(true);
}

void AreaWaypointList::UpdateColors()
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Repainting only when the face colour has really changed avoids redoing the grid on every
    // colour message.
    if (face == m_Face)
        return;
    m_Face = face;
    m_Grid.UpdateReadOnlyColor();
    // Repainting the read-only cells gave the missing rows the new grey.
    MarkMissingPoints();
}

std::vector<unsigned> AreaWaypointList::GetSelectedIndices()
{
    std::vector<unsigned> indices;
    AlertArea* area = alert();
    if (!area)
        return indices;
    const int n = static_cast<int>(area->GetWaypointCount());
    // Only entry rows are looked at, so a selected "undefined" row never yields an index. Indices
    // are zero-based, so row 1 becomes 0.
    for (int row = 1; row <= n; ++row)
        if (m_Grid.IsCellSelected(row, ListColumn))
            indices.push_back(static_cast<unsigned>(row - 1));
    const int current = m_Grid.GetCurrentRow();
    // With nothing selected the current row stands in, if it holds an entry.
    if (indices.empty() && current >= 1 && current <= n)
        indices.push_back(static_cast<unsigned>(current - 1));
    return indices;
}

bool AreaWaypointList::CanPaste()
{
    if (clipboard.empty())
        return false;
    const size_t selected = GetSelectedIndices().size();
    // A multi-row selection must match the buffer in size; a single selection or none pastes from
    // the current row.
    if (selected > 1 && selected != clipboard.size())
        return false;
    const int row = m_Grid.GetCurrentRow();
    // The whole buffer must fit below an editable current row. From row 14, two waypoints end at
    // row 15 and fit, while three would need row 16 and do not.
    return !m_Grid.IsCellReadOnly(row, ListColumn) && row + static_cast<int>(clipboard.size()) - 1 <= Rows;
}

void AreaWaypointList::Copy()
{
    AlertArea* area = alert();
    const std::vector<unsigned> indices = GetSelectedIndices();
    if (!area || indices.empty())
        return;
    clipboard.clear();
    for (unsigned index : indices)
        clipboard.push_back(area->GetWaypoint(index));
}

void AreaWaypointList::Delete()
{
    WaitCursor wait;
    AlertArea* area = alert();
    std::vector<unsigned> indices = GetSelectedIndices();
    if (!area || indices.empty())
        return;
    const int row = m_Grid.GetCurrentRow();
    // Removing from the highest index down keeps the lower indices still pointing at the same
    // entries.
    for (auto index = indices.rbegin(); index != indices.rend(); ++index)
        if (area->RemoveWaypointAt(*index) && changed)
            changed();
    m_Grid.ClearSelection();
    Refresh();
    m_Grid.SetCurrentRow(row);
}

void AreaWaypointList::Paste()
{
    AlertArea* area = alert();
    if (!area || clipboard.empty())
        return;
    const int row = m_Grid.GetCurrentRow();
    unsigned index = static_cast<unsigned>(std::max(row - 1, 0));
    const unsigned count = area->GetWaypointCount();
    for (unsigned waypoint : clipboard) {
        // The count is read once before the loop. Starting at row 3 of a 4-entry list with three
        // waypoints, indices 2 and 3 are overwritten and index 4 is inserted.
        const int stored = index < count ? area->SetWaypoint(waypoint, index) : area->InsertWaypoint(waypoint, index);
        if (stored && changed)
            changed();
        ++index;
    }
    Refresh();
    m_Grid.ClearSelection();
    m_Grid.SetCurrentRow(row);
}

unsigned AreaWaypointList::NextWaypoint(unsigned w, bool skipMoving)
{
    if (!mission)
        return 0;
    mission->GetWaypoint(w);
    const unsigned count = mission->GetWaypointCount();
    unsigned next = 0;
    for (unsigned tried = 0; tried < count; ++tried) {
        next = mission->FindNextUsed(0);
        if (!skipMoving || !mission->IsMoving(next))
            break;
    }
    return next;
}

bool AreaWaypointList::InsertHere()
{
    AlertArea* area = alert();
    const int row = m_Grid.GetCurrentRow();
    // Only a row holding an entry can take an insert; the new waypoint goes in at that index and
    // pushes the row's entry down.
    if (!area || row < 1 || static_cast<unsigned>(row) > area->GetWaypointCount())
        return false;
    const unsigned index = static_cast<unsigned>(row - 1);
    const unsigned next = NextWaypoint(area->GetWaypoint(index), m_Rules.insertSkipsMoving);
    const bool inserted = area->InsertWaypoint(next, index) != 0;
    if (inserted && changed)
        changed();
    return inserted;
}

void AreaWaypointList::EnableCommands(MissionMenu& menu)
{
    const bool selection = !GetSelectedIndices().empty();
    menu.EnableItem(ID_EDIT_CUT, selection);
    menu.EnableItem(ID_EDIT_COPY, selection);
    menu.EnableItem(ID_EDIT_DELETE, selection);
    menu.EnableItem(ID_EDIT_PASTE, CanPaste());
    // Insert WP Here starts off and is switched on below only when the current cell qualifies.
    menu.EnableItem(ID_MISSION_INSERT_WP, FALSE);
    BOOL selectAll = TRUE, deselectAll = TRUE;
    if (m_Rules.selectionEnabling) {
        std::vector<int> rows;
        m_Grid.GetSelectedRows(rows);
        // Without this rule both Select All and Deselect All stay on at all times.
        selectAll = rows.empty() || rows.size() < static_cast<size_t>(Rows);
        deselectAll = !rows.empty();
    }
    menu.EnableItem(ID_EDIT_SELECT_ALL, selectAll);
    menu.EnableItem(ID_EDIT_DESELECT_ALL, deselectAll);

    AlertArea* area = alert();
    const int row = m_Grid.GetCurrentRow();
    // Without a current row, mission waypoints or an area, only the selection-based enabling above
    // applies.
    if (row < 1 || !mission || mission->GetWaypointCount() == 0 || !area)
        return;
    if (row <= Rows) {
        // Delete is further limited to a current row that holds an entry.
        menu.EnableItem(ID_EDIT_DELETE, row <= static_cast<int>(area->GetWaypointCount()));
        menu.EnableItem(ID_MISSION_INSERT_WP, !m_Grid.IsCellReadOnly(row, m_Grid.GetCurrentColumn()) &&
                                                  area->CanAddWaypoint() && GetSelectedIndices().size() <= 1);
    } else {
        menu.EnableItem(ID_EDIT_DELETE, FALSE);
        menu.EnableItem(ID_MISSION_INSERT_WP, FALSE);
    }
}

HWND AreaWaypointList::BeginEdit(GridEditInfo* info)
{
    const int row = info->m_Row;
    // Returning no window leaves the cell without an editor, as for read-only rows and the header.
    if (row < 1 || row > Rows || m_Grid.IsCellReadOnly(row, ListColumn))
        return nullptr;
    m_Grid.ClearSelection();
    AlertArea* area = alert();
    if (!area || !mission || mission->GetWaypointCount() == 0)
        return nullptr;
    const int field = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // Selection-field height comes from CB_GETITEMHEIGHT with -1. The dropped list is made at
    // least editorItems field heights tall.
    info->m_Height = std::max(info->m_Height, m_Rules.editorItems * field);
    const unsigned n = area->GetWaypointCount();
    unsigned proposal = 0;
    // An entry row proposes its own waypoint, and the append row proposes the one after the
    // previous row's waypoint. Row 1 of an empty area proposes 0.
    if (static_cast<unsigned>(row) <= n)
        proposal = area->GetWaypoint(static_cast<unsigned>(row - 1));
    else if (row > 1)
        proposal = NextWaypoint(area->GetWaypoint(static_cast<unsigned>(row - 2)), true);
    FillAlertWaypointCombo(combo, mission, static_cast<int>(proposal), CString(L"%03i-%s"));
    return combo;
}

bool AreaWaypointList::EndEdit(const GridEditInfo* info)
{
    AlertArea* area = alert();
    const int row = info->m_Row;
    if (!area || row < 1 || row > Rows)
        return false;
    const LRESULT selection = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const auto waypoint =
        static_cast<unsigned>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    // The edited row decides between replacing an entry in place and appending after the last one.
    const bool entry = static_cast<unsigned>(row - 1) < area->GetWaypointCount();
    const int stored =
        entry ? area->SetWaypoint(waypoint, static_cast<unsigned>(row - 1)) : area->AppendWaypoint(waypoint);
    if (stored && changed)
        changed();
    return stored != 0;
}

void AreaWaypointList::SelectEntries()
{
    AlertArea* area = alert();
    const int n = area ? static_cast<int>(area->GetWaypointCount()) : 0;
    for (int row = 1; row <= n; ++row)
        m_Grid.SelectCell(row, ListColumn);
}

bool AreaWaypointList::Click(int button)
{
    const int row = m_Grid.GetMouseRow();
    if (m_Grid.GetMouseColumn() != ListColumn)
        return false;
    const bool right = button == 2;
    // A right click on the header or on an unselected cell starts a new selection holding only
    // that cell, and only if it is editable. A right click inside an existing selection keeps it.
    if (right && (row == 0 || !m_Grid.IsCellSelected(row, ListColumn))) {
        m_Grid.ClearSelection();
        if (row >= 1 && !m_Grid.IsCellReadOnly(row, ListColumn))
            m_Grid.SelectCell(row, ListColumn);
    }
    // Clicking the header row selects every entry row.
    if (row == 0)
        SelectEntries();
    return right;
}

bool AreaWaypointList::MenuAllowed()
{
    const int row = m_Grid.GetMouseRow();
    // The fixed number column offers no menu, and neither does a read-only list row; the header
    // row does.
    if (m_Grid.GetMouseColumn() < 1)
        return false;
    return !(row >= 1 && m_Grid.IsCellReadOnly(row, m_Grid.GetMouseColumn()));
}
