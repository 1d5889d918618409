// The waypoint page's side of the edit commands on whole waypoints: what is
// copied, pasted and deleted, the questions before, their enabling and the
// number column's context menu.
#include "missionedit/pages/WaypointTabPage.h"

#include "framework/CString.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"

#include <cstdio>

namespace {

// Highest waypoint number; waypoint n sits in grid row n + 1, below the two header rows.
constexpr int MaxWaypoints = 999;

} // namespace

std::vector<unsigned> WaypointTabPage::GetSelectedWaypointNumbers() const
{
    std::vector<unsigned> numbers;
    if (!m_MissionData)
        return numbers;
    // Scans column 0 (the number column) in ascending order, so the result comes out increasing;
    // selected rows whose waypoint is absent are skipped.
    for (unsigned n = 1; n <= MaxWaypoints; ++n)
        if (m_Grid.IsCellSelected(static_cast<int>(n) + 1, 0) && m_MissionData->WaypointExists(n))
            numbers.push_back(n);
    return numbers;
}

int WaypointTabPage::FirstSelectedNumber() const
{
    // Used as the paste target, so an empty row counts too.
    for (int n = 1; n <= MaxWaypoints; ++n)
        if (m_Grid.IsCellSelected(n + 1, 0))
            return n;
    return 0;
}

bool WaypointTabPage::ConfirmDelete()
{
    const std::vector<unsigned> selected = GetSelectedWaypointNumbers();
    if (selected.empty())
        return false;
    int used = 0;
    for (unsigned n : selected)
        if (m_MissionData->IsWaypointInUse(n))
            ++used;
    // Asks only when at least one selected waypoint is in use; any answer but IDCANCEL goes ahead.
    return used == 0 || ReportError(m_hWnd, QuendelErrorLst::WaypointDeleteConfirmation) != IDCANCEL;
}

void WaypointTabPage::DeleteSelected()
{
    for (unsigned n : GetSelectedWaypointNumbers())
        m_MissionData->DeleteWaypoint(n);
    // Clears the selection so the removed numbers are not acted on again.
    m_Grid.ClearSelection();
}

void WaypointTabPage::Copy()
{
    const std::vector<unsigned> selected = GetSelectedWaypointNumbers();
    if (selected.empty())
        return;
    // An empty selection returns above and leaves the previous clipboard intact.
    m_WaypointClipboard.clear();
    for (unsigned n : selected) {
        m_WaypointClipboard.push_back(m_MissionData->GetWaypoint(n));
        char name[16];
        // For example, waypoint 7 becomes "COPY007"; n never exceeds 999, so the name fits.
        std::snprintf(name, sizeof name, "COPY%03u", n);
        m_WaypointClipboard.back().SetName(name);
    }
}

void WaypointTabPage::Paste()
{
    const int first = FirstSelectedNumber();
    if (first == 0 || !m_MissionData)
        return;
    int existing = 0, used = 0;
    // A counting pass before anything changes. With first 998 and three entries, targets 998 and
    // 999 are checked and 1000 is skipped.
    for (size_t i = 0; i < m_WaypointClipboard.size(); ++i) {
        const unsigned target = static_cast<unsigned>(first) + static_cast<unsigned>(i);
        if (target > MaxWaypoints || !m_MissionData->WaypointExists(target))
            continue;
        ++existing;
        if (m_MissionData->IsWaypointInUse(target))
            ++used;
    }
    // Only one question is asked, and the in-use one takes precedence over the overwrite one.
    if (used > 0) {
        if (ReportError(m_hWnd, QuendelErrorLst::WaypointPasteConfirmation) == IDCANCEL)
            return;
    } else if (existing > 0) {
        if (ReportError(m_hWnd, QuendelErrorLst::WaypointOverwriteConfirmation) == IDCANCEL)
            return;
    }
    SetLiveUpdates(0);
    // Each target is deleted, created and then set, so an existing waypoint is replaced whole.
    // Each row is redrawn as it is written.
    for (size_t i = 0; i < m_WaypointClipboard.size(); ++i) {
        const unsigned target = static_cast<unsigned>(first) + static_cast<unsigned>(i);
        // Targets only increase, so the loop stops at the first number past 999.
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

bool WaypointTabPage::CanPaste()
{
    const int first = FirstSelectedNumber();
    if (first == 0 || m_WaypointClipboard.empty())
        return false;
    // The whole clipboard must fit. For example, first 998 with three entries gives 1000, which is
    // refused.
    if (first + static_cast<int>(m_WaypointClipboard.size()) - 1 > MaxWaypoints)
        return false;
    std::vector<int> rows;
    m_Grid.GetSelectedRows(rows);
    // Either one row to start from, or exactly as many rows as clipboard entries.
    return rows.size() == 1 || rows.size() == m_WaypointClipboard.size();
}

void WaypointTabPage::EnableEditCommands(MissionMenu* menu)
{
    EnableClipboardCommands(menu, !GetSelectedWaypointNumbers().empty(), CanPaste());
}

void WaypointTabPage::ShowContextMenu(int x, int y)
{
    // Shows the menu only over the number column of waypoint rows, from row 2 down.
    if (m_Grid.GetMouseColumn() >= 1 || m_Grid.GetMouseRow() <= 1)
        return;
    TrackContextMenu(MissionMenuContext::WaypointGrid, x, y);
}

LRESULT WaypointTabPage::OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // The casts to short keep negative screen coordinates on multi-monitor desktops.
    ShowContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

LRESULT WaypointTabPage::OnGridRowsSelected(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (HIWORD(wParam) == 2) {
        const int row = m_Grid.GetMouseRow();
        // Turns the clicked row into its waypoint number (row 5 gives 4); header rows 0 and 1 pass
        // through unchanged.
        m_EditNumber = row > 1 ? row - 1 : row;
    } else {
        m_Grid.SetSelectionMode(GRIDSEL_ROWS);
    }
    return 0;
}
