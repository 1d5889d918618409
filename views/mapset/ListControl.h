// What the object list and the information pane share over their list
// controls: texts of cells and a last column that fills the rest.
#pragma once

#include "framework/Framework.h"

#include <string>

// A hidden report list of the style at rect in parent, subclassed by
// 'list' with full-row selection; false (and no window) when it fails.
bool CreateReportList(CWindowImplBase& list, HWND parent, const RECT& rect, int id, DWORD style);
// White background and black text.
void SetListColours(HWND list);

std::string GetListItemText(HWND list, int row, int column);
void SetListItemText(HWND list, int row, int column, const char* text);
// The column (the last) sized to the rest of the list's width.
void FitFillerColumn(HWND list, int column);
// The header of such a list: no column is dragged and the filler column is
// not sized by the user; after a sizing the filler takes the rest again.
// Clears handled for what it leaves to the list.
LRESULT FillerHeaderNotify(CWindowImplBase& list, LPARAM lParam, int fillerColumn, BOOL& handled);
