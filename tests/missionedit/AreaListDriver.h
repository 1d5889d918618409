// The waypoint list of an area alert as the area panel and the area pane of
// the alert dialog show it: its rows read from the grid, and the list rules
// that both keep, as a table run against either.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "mission/Alert.h"
#include "resources/resource.h"
#include "shell/controls/GridControl.h"

namespace arealist {

inline OLE_COLOR BackColor(GridControl& grid, int row)
{
    const int currentRow = grid.GetCurrentRow(), currentColumn = grid.GetCurrentColumn();
    grid.EnableNotifications(false);
    grid.GetGrid()->put_Row(row);
    grid.GetGrid()->put_Col(1);
    OLE_COLOR color = 0;
    grid.GetGrid()->get_CellBackColor(&color);
    grid.SetCurrentRow(currentRow);
    grid.SetCurrentColumn(currentColumn);
    grid.EnableNotifications(true);
    return color;
}

inline std::vector<int> RedRows(GridControl& grid)
{
    std::vector<int> rows;
    for (int row = 1; row <= 15; ++row)
        if (BackColor(grid, row) == RGB(255, 0, 0))
            rows.push_back(row);
    return rows;
}

inline std::vector<int> EditableRows(GridControl& grid)
{
    std::vector<int> rows;
    for (int row = 1; row <= 15; ++row)
        if (!grid.IsCellReadOnly(row, 1))
            rows.push_back(row);
    return rows;
}

inline std::wstring Cell(GridControl& grid, int row)
{
    CComBSTR text;
    grid.GetGrid()->get_TextMatrix(row, 1, &text);
    return text.m_str ? std::wstring(text.m_str) : std::wstring();
}

inline void SetList(AlertArea& area, const std::vector<unsigned>& list)
{
    while (area.GetWaypointCount())
        area.RemoveWaypointAt(0);
    for (unsigned w : list)
        ASSERT_TRUE(area.AppendWaypoint(w));
}

inline void Select(GridControl& grid, const std::vector<int>& rows)
{
    grid.ClearSelection();
    for (int row : rows)
        grid.SelectCell(row, 1);
}

// The rows shown for lists of 0, 2, 3 and 15 entries: the append row and the
// entries editable, rows missing for three points red.
struct RowsCase
{
    size_t entries;
    std::vector<int> editable;
    std::vector<int> red;
};

inline std::vector<RowsCase> RowsCases()
{
    return {
        {0, {1}, {1, 2, 3}},
        {2, {1, 2, 3}, {3}},
        {3, {1, 2, 3, 4}, {}},
        {15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
    };
}

// A list command: the list, what was copied from it first (rows), the
// current row and selection, whether Paste is allowed then (checked after a
// copy), the command, and the list and current row after.
struct CommandCase
{
    const char* what;
    std::vector<unsigned> list;
    std::vector<int> copyRows;
    int current;
    std::vector<int> selected;
    UINT command;
    bool pasteAllowed;
    std::vector<unsigned> after;
    int currentAfter;
};

inline std::vector<CommandCase> CommandCases()
{
    const std::vector<unsigned> fourteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5};
    return {
        {"paste 3 at row 13 of 14", fourteen, {7, 8, 9}, 13, {}, ID_EDIT_PASTE, true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 7, 8, 9}, 13},
        {"paste 3 at row 14", fourteen, {7, 8, 9}, 14, {}, 0, false, fourteen, 14},
        {"2 copied, 3 selected", {1, 2, 3, 4}, {1, 2}, 2, {2, 3, 4}, 0, false, {1, 2, 3, 4}, 2},
        {"2 copied, 2 selected", {1, 2, 3, 4}, {1, 2}, 3, {3, 4}, ID_EDIT_PASTE, true, {1, 2, 1, 2}, 3},
        {"paste on the append row", {4, 5}, {1, 2}, 3, {}, ID_EDIT_PASTE, true, {4, 5, 4, 5}, 3},
        {"delete rows 2 and 4 of five", {1, 2, 3, 4, 5}, {}, 3, {2, 4}, ID_EDIT_DELETE, false, {1, 3, 5}, 3},
        {"cut row 1", {6, 7, 8}, {}, 1, {1}, ID_EDIT_CUT, false, {7, 8}, 1},
        {"copy the current row", {6, 7, 8}, {}, 2, {}, ID_EDIT_COPY, false, {6, 7, 8}, 2},
    };
}

// Runs the cases: setList shows a list, command runs a list command, canPaste
// and clipboard read the list's state.
inline void RunCommandCases(GridControl& grid, const std::function<AlertArea*()>& area,
                            const std::function<void(const std::vector<unsigned>&)>& setList,
                            const std::function<void(UINT)>& command, const std::function<bool()>& canPaste,
                            const std::function<std::vector<unsigned>()>& clipboard)
{
    for (const CommandCase& c : CommandCases()) {
        SCOPED_TRACE(c.what);
        setList(c.list);
        if (!c.copyRows.empty()) {
            Select(grid, c.copyRows);
            command(ID_EDIT_COPY);
        }
        grid.SetCurrentRow(c.current);
        grid.SetCurrentColumn(1);
        Select(grid, c.selected);
        if (!c.copyRows.empty()) {
            EXPECT_EQ(canPaste(), c.pasteAllowed);
        }
        if (c.command)
            command(c.command);
        EXPECT_EQ(area()->GetWaypoints(), c.after);
        EXPECT_EQ(grid.GetCurrentRow(), c.currentAfter);
        if (c.command == ID_EDIT_COPY) {
            EXPECT_EQ(clipboard(), std::vector<unsigned>{7});
        }
        if (c.command == ID_EDIT_CUT) {
            EXPECT_EQ(clipboard(), std::vector<unsigned>{6});
        }
    }
}

} // namespace arealist
