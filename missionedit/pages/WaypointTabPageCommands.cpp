// The waypoint page's edit commands on whole waypoints (Cut, Copy, Paste,
// Delete, Select All, Deselect All), their enabling in the Edit pop-up and
// the number column's context menu.
#include "missionedit/pages/WaypointTabPage.h"

#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/WaitCursor.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr int MaxWaypoints = 999;

} // namespace

void WaypointTabPage::ExecuteEditCommand(int command)
{
    if (!IsWindow() || !IsWindowVisible())
        return;
    switch (command) {
    case ID_EDIT_CUT:
        Cut();
        break;
    case ID_EDIT_COPY:
        Copy();
        break;
    case ID_EDIT_PASTE:
        Paste();
        break;
    case ID_EDIT_DELETE:
        Delete();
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

LRESULT WaypointTabPage::OnEditCommand(WORD, WORD id, HWND, BOOL&)
{
    ExecuteEditCommand(id);
    return 0;
}

std::vector<unsigned> WaypointTabPage::GetSelectedWaypointNumbers() const
{
    std::vector<unsigned> numbers;
    if (!m_MissionData)
        return numbers;
    for (unsigned n = 1; n <= MaxWaypoints; ++n)
        if (m_Grid.IsCellSelected(static_cast<int>(n) + 1, 0) && m_MissionData->WaypointExists(n))
            numbers.push_back(n);
    return numbers;
}

int WaypointTabPage::FirstSelectedNumber() const
{
    for (int n = 1; n <= MaxWaypoints; ++n)
        if (m_Grid.IsCellSelected(n + 1, 0))
            return n;
    return 0;
}

int WaypointTabPage::ConfirmDelete()
{
    const std::vector<unsigned> selected = GetSelectedWaypointNumbers();
    if (selected.empty())
        return 0;
    int used = 0;
    for (unsigned n : selected)
        if (m_MissionData->IsWaypointInUse(n))
            ++used;
    if (used > 0 && ReportError(m_hWnd, QuendelErrorLst::WaypointDeleteConfirmation) == IDCANCEL)
        return 0;
    return 1;
}

void WaypointTabPage::DeleteSelected()
{
    WaitCursor wait;
    for (unsigned n : GetSelectedWaypointNumbers())
        m_MissionData->DeleteWaypoint(n);
    m_Grid.ClearSelection();
}

void WaypointTabPage::Delete()
{
    if (ConfirmDelete())
        DeleteSelected();
}

void WaypointTabPage::Copy()
{
    const std::vector<unsigned> selected = GetSelectedWaypointNumbers();
    if (selected.empty())
        return;
    m_WaypointClipboard.clear();
    for (unsigned n : selected) {
        m_WaypointClipboard.push_back(m_MissionData->GetWaypoint(n));
        char name[16];
        std::snprintf(name, sizeof name, "COPY%03u", n);
        m_WaypointClipboard.back().SetName(name);
    }
}

void WaypointTabPage::Cut()
{
    if (!ConfirmDelete())
        return;
    Copy();
    DeleteSelected();
}

void WaypointTabPage::Paste()
{
    const int first = FirstSelectedNumber();
    if (first == 0 || !m_MissionData)
        return;
    int existing = 0, used = 0;
    for (size_t i = 0; i < m_WaypointClipboard.size(); ++i) {
        const unsigned target = static_cast<unsigned>(first) + static_cast<unsigned>(i);
        if (target > MaxWaypoints || !m_MissionData->WaypointExists(target))
            continue;
        ++existing;
        if (m_MissionData->IsWaypointInUse(target))
            ++used;
    }
    if (used > 0) {
        if (ReportError(m_hWnd, QuendelErrorLst::WaypointPasteConfirmation) == IDCANCEL)
            return;
    } else if (existing > 0) {
        if (ReportError(m_hWnd, QuendelErrorLst::WaypointOverwriteConfirmation) == IDCANCEL)
            return;
    }
    SetLiveUpdates(0);
    for (size_t i = 0; i < m_WaypointClipboard.size(); ++i) {
        const unsigned target = static_cast<unsigned>(first) + static_cast<unsigned>(i);
        if (target > MaxWaypoints)
            break;
        if (m_MissionData->WaypointExists(target))
            m_MissionData->DeleteWaypoint(target);
        m_MissionData->CreateWaypoint(target, 1);
        m_MissionData->SetWaypoint(target, m_WaypointClipboard[i]);
        RefreshRow(static_cast<int>(target));
    }
    SetLiveUpdates(1);
    m_Grid.ClearSelection();
    UpdateStatusText();
}

int WaypointTabPage::CanPaste() const
{
    const int first = FirstSelectedNumber();
    if (first == 0 || m_WaypointClipboard.empty())
        return 0;
    if (first + static_cast<int>(m_WaypointClipboard.size()) - 1 > MaxWaypoints)
        return 0;
    std::vector<int> rows;
    m_Grid.GetSelectedRows(rows);
    return rows.size() == 1 || rows.size() == m_WaypointClipboard.size() ? 1 : 0;
}

void WaypointTabPage::SelectAll()
{
    WaitCursor wait;
    m_Grid.SelectAll();
}

void WaypointTabPage::DeselectAll()
{
    WaitCursor wait;
    m_Grid.DeselectAll();
}

void WaypointTabPage::EnableEditCommands(MissionMenu* menu) const
{
    const BOOL any = GetSelectedWaypointNumbers().empty() ? FALSE : TRUE;
    menu->EnableItem(ID_EDIT_CUT, any);
    menu->EnableItem(ID_EDIT_COPY, any);
    menu->EnableItem(ID_EDIT_DELETE, any);
    menu->EnableItem(ID_EDIT_PASTE, CanPaste());
    menu->EnableItem(ID_EDIT_SELECT_ALL, TRUE);
    menu->EnableItem(ID_EDIT_DESELECT_ALL, TRUE);
}

LRESULT WaypointTabPage::OnInitMenuPopup(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (LOWORD(lParam) != 1 || !IsWindowVisible()) {
        handled = FALSE;
        return 0;
    }
    MissionMenu menu;
    menu.Attach(reinterpret_cast<HMENU>(wParam));
    EnableEditCommands(&menu);
    menu.Detach();
    return 0;
}

void WaypointTabPage::ShowContextMenu(int x, int y)
{
    if (m_Grid.GetMouseColumn() >= 1 || m_Grid.GetMouseRow() <= 1)
        return;
    std::unique_ptr<MissionMenu> menu(new (std::nothrow) MissionMenu(MissionMenuContext::WaypointGrid));
    if (!menu || !menu->GetMenu())
        return;
    EnableEditCommands(menu.get());
    const int command = menu->Track(::GetAncestor(m_hWnd, GA_ROOT), TRUE, x, y);
    menu.reset();
    if (command)
        ExecuteEditCommand(command);
}

LRESULT WaypointTabPage::OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    ShowContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

LRESULT WaypointTabPage::OnGridRowsSelected(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (HIWORD(wParam) == 2) {
        const int row = m_Grid.GetMouseRow();
        m_EditNumber = row > 1 ? row - 1 : row;
    } else {
        m_Grid.SetSelectionMode(GRIDSEL_ROWS);
    }
    return 0;
}
