// Where the GUI tests press on a grid's cells.
#pragma once

#include "shell/controls/GridControl.h"

namespace testsupport {

// A point inside a visible cell (10 pixels in, 5 down), in the control's
// client pixels.
inline POINT GridCellPoint(IMSFlexGrid* grid, int row, int column)
{
    long top = 0, left = 0, fixedRows = 0, fixedColumns = 0;
    grid->get_TopRow(&top);
    grid->get_LeftCol(&left);
    grid->get_FixedRows(&fixedRows);
    grid->get_FixedCols(&fixedColumns);
    auto start = [&](int index, long fixed, long first, bool rows) {
        int at = 0;
        for (int i = 0; i < index; ++i) {
            if (i >= fixed && i < first)
                continue;
            long twips = 0;
            rows ? grid->get_RowHeight(i, &twips) : grid->get_ColWidth(i, &twips);
            at += twips / (rows ? GridControl::TwipsPerPixelY() : GridControl::TwipsPerPixelX());
        }
        return at;
    };
    return POINT{start(column, fixedColumns, left, false) + 10, start(row, fixedRows, top, true) + 5};
}

} // namespace testsupport
