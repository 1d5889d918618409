// GridWindow: hosting, the in-cell list, the selection list and keys.
#include "intake/detail/GridWindow.h"

#include "core/QuendelError.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>

namespace {

// Packs a cell into one key of the read-only set, with the row in the low word and the column in
// the high word; row 3, column 2 gives 0x00020003.
DWORD CellKey(int row, int column)
{
    return MAKELONG(static_cast<WORD>(row), static_cast<WORD>(column));
}

} // namespace

// Deletes the caption brush only when one is held, then gives up the control.
GridWindow::~GridWindow()
{
    if (m_CaptionBrush)
        ::DeleteObject(m_CaptionBrush);
    ReleaseControl();
}

// The event sink is unadvised before either interface is released, so the control sends no more
// events to this object. The destructor, OnDestroy and a failed OnCreate all come here.
void GridWindow::ReleaseControl()
{
    DispEventUnadvise();
    m_Grid.Release();
    m_Control.Release();
}

// ---- Creation and layout

LRESULT GridWindow::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // The window name given at creation becomes the caption text.
    auto create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    m_Caption.Create(L"STATIC", m_hWnd, RectArg(), create ? create->lpszName : nullptr,
                     WS_CHILD | WS_VISIBLE | SS_NOPREFIX, WS_EX_DLGMODALFRAME, IDC_GRID_CAPTION);
    RECT empty = {0, 0, 0, 0};
    // The host itself stays zero-sized. The control's own window is moved under this window below,
    // and OnSize places it.
    m_Host.Create(m_hWnd, empty, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, IDC_GRID_HOST);
    // A failure in any of the four steps releases whatever was taken and shows a memory error.
    // Returning -1 from WM_CREATE then makes the creation of this window fail.
    if (!m_Host.m_hWnd || FAILED(m_Host.CreateControl(L"MSFlexGridLib.MSFlexGrid.1", &m_Control)) ||
        FAILED(DispEventAdvise(m_Control)) || FAILED(m_Control.QueryInterface(&m_Grid))) {
        ReleaseControl();
        QuendelError error;
        error.ShowError(QuendelError::MemoryAllocationFailed);
        return -1;
    }
    m_Grid->put_BorderStyle(0);
    // The control's window becomes a direct child at the top of the z-order, so it is drawn over
    // the empty host.
    HWND control = GetGridWindow();
    ::SetParent(control, m_hWnd);
    ::SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The list is created without WS_VISIBLE, so it stays hidden until OpenEditor shows it over a
    // cell.
    m_Editor.Create(L"COMBOBOX", m_hWnd, empty, nullptr, WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0,
                    IDC_GRID_EDITOR);
    // The list and the caption take the grid's font, so the list's height matches text drawn in
    // the rows.
    HFONT font = GridFontOf(m_Grid);
    if (m_Editor.m_hWnd)
        m_Editor.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_Caption.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_Editor.m_hWnd) {
        RECT box;
        m_Editor.GetWindowRect(&box);
        // Every row is as tall as the closed list.
        m_RowHeightMin = TwipsPerPixelY() * (box.bottom - box.top);
        m_Grid->put_RowHeightMin(m_RowHeightMin);
    }
    m_Grid->put_ForeColor(RGB(0, 0, 0));
    m_Grid->put_BackColor(RGB(255, 255, 255));
    return 0;
}

// handled is set to FALSE so the window's default destruction still runs after this.
LRESULT GridWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The control's window goes first: it still reaches its object while it is destroyed.
    if (HWND control = GetGridWindow())
        ::DestroyWindow(control);
    ReleaseControl();
    handled = FALSE;
    return 0;
}

LRESULT GridWindow::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (!m_Caption.m_hWnd || !m_Editor.m_hWnd)
        return 0;
    int width = LOWORD(lParam), height = HIWORD(lParam);
    // The caption is laid out across the top and reports its height. The grid fills the rest, with
    // a height of zero when the window is shorter than the caption.
    int captionHeight = LayoutGridCaption(m_Caption, width);
    HWND control = GetGridWindow();
    if (control) {
        ::SetParent(control, m_hWnd);
        ::MoveWindow(control, 0, captionHeight, width, std::max(0, height - captionHeight), TRUE);
    }
    // An open list is hidden because the cell it covered has moved.
    if (m_Editor.IsWindowVisible())
        m_Editor.ShowWindow(SW_HIDE);
    return 0;
}

LRESULT GridWindow::OnMouseWheel(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    ScrollGridByWheel(m_Grid, GetGridWindow(), wParam, lParam);
    return 0;
}

LRESULT GridWindow::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Only the caption's colour request is answered here; every other static control falls through
    // to default handling.
    if (!m_Caption.m_hWnd || reinterpret_cast<HWND>(lParam) != m_Caption.m_hWnd || !m_Grid) {
        handled = FALSE;
        return 0;
    }
    return GridCaptionColor(m_Grid, reinterpret_cast<HDC>(wParam), m_CaptionBrush, m_CaptionBrushColor);
}

// Unless SetNotifyWindow named one, the parent window is fetched once and kept.
HWND GridWindow::GetNotifyWindow()
{
    if (!m_NotifyWindow.m_hWnd)
        m_NotifyWindow = GetParent();
    return m_NotifyWindow.m_hWnd;
}

// ---- Choices, selection, read-only cells

int GridWindow::FillEditorList(const std::vector<std::string>& choices)
{
    // The count is returned even when there is no list window to fill.
    if (m_Editor.m_hWnd) {
        ::SendMessageA(m_Editor, CB_RESETCONTENT, 0, 0);
        for (const std::string& choice : choices)
            ::SendMessageA(m_Editor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    }
    return static_cast<int>(choices.size());
}

// A linear search of the selection that returns the cell's position, or -1 when the cell is not
// selected.
int GridWindow::SelectedIndex(int row, int column) const
{
    for (size_t i = 0; i < m_Selection.size(); ++i)
        if (m_Selection[i].m_Row == row && m_Selection[i].m_Column == column)
            return static_cast<int>(i);
    return -1;
}

// Returns 0 for a cell outside the grid. A cell already selected is left untouched but still
// returns 1. A new cell is made current, its colours are recorded, and then it is painted in the
// system highlight colours; the current cell is not put back afterwards.
int GridWindow::SelectCell(int row, int column)
{
    long rows = 0, columns = 0;
    if (!m_Grid || FAILED(m_Grid->get_Rows(&rows)) || FAILED(m_Grid->get_Cols(&columns)))
        return 0;
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return 0;
    if (SelectedIndex(row, column) < 0) {
        m_Grid->put_Col(column);
        m_Grid->put_Row(row);
        GridSelectedCell cell = {static_cast<int16_t>(row), static_cast<int16_t>(column), 0, 0};
        OLE_COLOR back = 0, fore = 0;
        m_Grid->get_CellBackColor(&back);
        m_Grid->get_CellForeColor(&fore);
        cell.m_BackColor = back;
        cell.m_ForeColor = fore;
        m_Selection.push_back(cell);
        m_Grid->put_CellBackColor(::GetSysColor(COLOR_HIGHLIGHT));
        m_Grid->put_CellForeColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    return 1;
}

// Each cell gets back the colours recorded when it was selected. This goes through the current
// cell, which ends on the last cell restored. The list is emptied even when there is no grid.
void GridWindow::ClearSelection()
{
    if (m_Grid) {
        for (const GridSelectedCell& cell : m_Selection) {
            m_Grid->put_Col(cell.m_Column);
            m_Grid->put_Row(cell.m_Row);
            m_Grid->put_CellBackColor(cell.m_BackColor);
            m_Grid->put_CellForeColor(cell.m_ForeColor);
        }
    }
    m_Selection.clear();
}

// Returns 0 outside the grid. Because the set holds keys, marking a cell twice or unmarking a
// plain cell changes nothing.
int GridWindow::SetCellReadOnly(int row, int column, bool readOnly)
{
    long rows = 0, columns = 0;
    if (!m_Grid || FAILED(m_Grid->get_Rows(&rows)) || FAILED(m_Grid->get_Cols(&columns)))
        return 0;
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return 0;
    if (readOnly)
        m_ReadOnlyCells.insert(CellKey(row, column));
    else
        m_ReadOnlyCells.erase(CellKey(row, column));
    return 1;
}

bool GridWindow::IsCellReadOnly(int row, int column) const
{
    return m_ReadOnlyCells.count(CellKey(row, column)) != 0;
}

// ---- The in-cell list

void GridWindow::OnMouseDown(short, short, long, long)
{
    // A press on a data cell makes it current. A press on a fixed row or column leaves the current
    // cell where it was.
    long mouseRow = 0, mouseColumn = 0, fixedRows = 0, fixedColumns = 0;
    if (!m_Grid)
        return;
    m_Grid->get_MouseRow(&mouseRow);
    m_Grid->get_MouseCol(&mouseColumn);
    m_Grid->get_FixedRows(&fixedRows);
    m_Grid->get_FixedCols(&fixedColumns);
    if (mouseRow >= fixedRows && mouseColumn >= fixedColumns) {
        m_Grid->put_Row(mouseRow);
        m_Grid->put_Col(mouseColumn);
    }
}

// The current cell, already moved by OnMouseDown, must not be read-only, and the mouse must be
// over a data cell.
void GridWindow::OnDblClick()
{
    if (!m_Grid)
        return;
    long row = 0, column = 0, mouseRow = 0, mouseColumn = 0, fixedRows = 0, fixedColumns = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    if (IsCellReadOnly(row, column))
        return;
    m_Grid->get_MouseRow(&mouseRow);
    m_Grid->get_MouseCol(&mouseColumn);
    m_Grid->get_FixedRows(&fixedRows);
    m_Grid->get_FixedCols(&fixedColumns);
    if (mouseRow < fixedRows || mouseColumn < fixedColumns)
        return;
    m_Grid->put_Col(mouseColumn);
    m_Grid->put_Row(mouseRow);
    OpenEditor();
}

// This is the Enter-key path, with the same checks as a double click applied to the current cell.
// It always returns 0.
int GridWindow::BeginEdit()
{
    if (!m_Grid)
        return 0;
    long row = 0, column = 0, fixedRows = 0, fixedColumns = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    m_Grid->get_FixedRows(&fixedRows);
    m_Grid->get_FixedCols(&fixedColumns);
    if (!IsCellReadOnly(row, column) && row >= fixedRows && column >= fixedColumns)
        OpenEditor();
    return 0;
}

// Grid coordinates are in twips. They are converted to pixels and shifted down by the caption's
// height, because the grid sits below the caption.
void GridWindow::OpenEditor()
{
    if (!m_Editor.m_hWnd)
        return;
    long left = 0, top = 0, width = 0;
    m_Grid->get_CellLeft(&left);
    m_Grid->get_CellTop(&top);
    m_Grid->get_CellWidth(&width);
    RECT caption = {0, 0, 0, 0};
    m_Caption.GetWindowRect(&caption);
    RECT window;
    GetWindowRect(&window);
    int x = static_cast<int>(left) / TwipsPerPixelX();
    int y = static_cast<int>(top) / TwipsPerPixelY() + (caption.bottom - caption.top);
    int cx = static_cast<int>(width) / TwipsPerPixelX();
    int room = (window.bottom - window.top) - y;
    int item = static_cast<int>(m_Editor.SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // The list drops into the room left below the cell but never shorter than six items. For
    // example, 90 pixels of room with 16-pixel items gives 96.
    int height = room > 6 * item ? room : 6 * item;

    CComBSTR text;
    m_Grid->get_Text(&text);
    LRESULT found = CB_ERR;
    // The item matching the cell's text is preselected. Empty text, or text with no match, leaves
    // the list with no selection.
    if (text.m_str && text.m_str[0])
        found = m_Editor.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.m_str));
    if (found == CB_ERR)
        m_Editor.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    m_Editor.SetWindowPos(HWND_TOP, x, y, cx, height, SWP_SHOWWINDOW);
    m_Editor.InvalidateRect(nullptr, TRUE);
    m_Editor.SetFocus();
}

LRESULT GridWindow::OnEditorSelChange(WORD, WORD, HWND, BOOL&)
{
    if (!m_Grid)
        return 0;
    LRESULT index = m_Editor.SendMessage(CB_GETCURSEL, 0, 0);
    wchar_t chosen[100] = {};
    // Text of 100 characters or more is not read, so the cell receives an empty string.
    if (index != CB_ERR && m_Editor.SendMessage(CB_GETLBTEXTLEN, index, 0) < 100)
        m_Editor.SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(chosen));
    long row = 0, column = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    // The old text is kept for GetPreviousText before the choice is written into the cell.
    m_PreviousText.Empty();
    m_Grid->get_Text(&m_PreviousText);
    m_Grid->put_Text(CComBSTR(chosen));
    int selected = SelectedIndex(row, column);
    // For a selected cell, the changed colour goes into its recorded colours, so it appears once
    // the selection is cleared. Any other cell is painted at once.
    if (selected >= 0)
        m_Selection[selected].m_BackColor = kChangedCellColor;
    else
        m_Grid->put_CellBackColor(kChangedCellColor);
    // The notification is sent, so the handler runs before this returns. While it runs, m_Applying
    // keeps HideEditor from closing the list if the handler moves the current cell.
    m_Applying = 1;
    ::SendMessageW(GetNotifyWindow(), WM_GRIDWINDOW_CELLCHANGED, GetDlgCtrlID(),
                   MAKELONG(static_cast<WORD>(row), static_cast<WORD>(column)));
    m_Applying = 0;
    return 0;
}

void GridWindow::HideEditor()
{
    // Called at every change of the current cell. It does nothing while a change is being reported
    // or while a KeepEditorOpen lives.
    if (!m_Applying && !m_KeepEditor && m_Editor.m_hWnd && m_Editor.IsWindowVisible())
        m_Editor.ShowWindow(SW_HIDE);
}

LRESULT GridWindow::OnParentNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    // Only a left-button press reaches the check, and only while the list is open. handled stays
    // FALSE so the message goes on as usual.
    if (LOWORD(wParam) != WM_LBUTTONDOWN || !m_Editor.m_hWnd || !m_Editor.IsWindowVisible())
        return 0;
    RECT box;
    m_Editor.GetWindowRect(&box);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!::PtInRect(&box, point))
        m_Editor.ShowWindow(SW_HIDE);
    return 0;
}

// ---- Keys and focus

int GridWindow::TranslateKey(const MSG& original)
{
    // A copy is made because TranslateAccelerator takes a non-const message.
    MSG msg = original;
    HWND control = GetGridWindow();
    if (control && msg.hwnd == control) {
        // A paging, Home, End or arrow key on the grid drops the mouse selection.
        if (msg.wParam >= VK_PRIOR && msg.wParam <= VK_DOWN && !m_Selection.empty())
            ClearSelection();
        CComPtr<IOleInPlaceActiveObject> active;
        // The control gets the first chance at the key. S_OK means it consumed the key.
        if (m_Control && SUCCEEDED(m_Control.QueryInterface(&active)) && active->TranslateAccelerator(&msg) == S_OK)
            return 1;
        // An Enter the control did not consume opens the list over the current cell.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            BeginEdit();
            return 1;
        }
        return 0;
    }
    // Every message to the list is consumed. Enter closes the list and gives focus back to the
    // grid; anything else is passed straight to the list.
    if (m_Editor.m_hWnd && msg.hwnd == m_Editor.m_hWnd) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            m_Editor.ShowWindow(SW_HIDE);
            if (control)
                ::SetFocus(control);
        } else {
            m_Editor.SendMessage(msg.message, msg.wParam, msg.lParam);
        }
        return 1;
    }
    return 0;
}

void GridWindow::SetFocusToGrid()
{
    HWND control = GetGridWindow();
    // An open list takes the focus first, then the control's window, then this window.
    if (m_Editor.m_hWnd && m_Editor.IsWindowVisible())
        m_Editor.SetFocus();
    else if (control)
        ::SetFocus(control);
    else if (m_hWnd)
        SetFocus();
}

// ---- Selection by the mouse

// Every cell of a row (rows) or a column.
void GridWindow::SelectLine(bool rows, long line)
{
    long count = 0;
    // For rows, the column count is taken and every cell of row line is selected; for columns, the
    // same is done down the rows.
    rows ? m_Grid->get_Cols(&count) : m_Grid->get_Rows(&count);
    for (long i = 0; i < count; ++i)
        rows ? SelectCell(line, i) : SelectCell(i, line);
}

// The control id and button go in wParam and the mouse x and y in lParam. Posting means the
// handler runs after this event has returned.
void GridWindow::PostClick(UINT message, short button, long x, long y)
{
    ::PostMessageW(GetNotifyWindow(), message, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(button)),
                   MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void GridWindow::OnMouseUp(short button, short shift, long x, long y)
{
    if (!m_Grid)
        return;
    long rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0, mouseRow = 0, mouseColumn = 0;
    m_Grid->get_Rows(&rows);
    m_Grid->get_Cols(&columns);
    m_Grid->get_FixedRows(&fixedRows);
    m_Grid->get_FixedCols(&fixedColumns);
    m_Grid->get_MouseRow(&mouseRow);
    m_Grid->get_MouseCol(&mouseColumn);
    long r = VisibleGridLine(m_Grid, true, mouseRow, rows, fixedRows);
    long c = VisibleGridLine(m_Grid, false, mouseColumn, columns, fixedColumns);

    // Only the left (1) and right (2) buttons select, and only when a selection mode is set.
    if ((button == 1 || button == 2) && m_SelectionMode != 0) {
        WaitCursor wait;
        // Ctrl (bit 2) adds to the selection and Shift (bit 1) extends it from the last selected
        // cell. Both need an existing selection and multi-select; otherwise the click starts a new
        // selection.
        bool ctrl = (shift & 2) && !m_Selection.empty() && m_MultiSelect;
        bool extend = (shift & 1) && !m_Selection.empty() && m_MultiSelect;
        GridSelectedCell last = m_Selection.empty() ? GridSelectedCell{} : m_Selection.back();
        auto selectLines = [&](bool byRows, long to) {
            if (!ctrl && !extend)
                ClearSelection();
            if (!extend) {
                SelectLine(byRows, to);
                return;
            }
            // Extending selects every line after the last cell's line up to and including the
            // clicked one. With the last cell in row 3, a click on row 6 selects rows 4, 5 and 6.
            // A click on the same line adds nothing.
            long from = byRows ? last.m_Row : last.m_Column;
            for (long at = from; at != to;) {
                at += to > from ? 1 : -1;
                SelectLine(byRows, at);
            }
        };
        // A click in a fixed column on a data row selects rows, and a click in a fixed row on a
        // data column selects columns. A click on a data cell selects cells. Any other click,
        // including one whose kind the mode does not allow, clears the selection.
        if (c < fixedColumns && r >= fixedRows && (m_SelectionMode & GRIDSEL_ROWS)) {
            selectLines(true, r);
        } else if (r < fixedRows && c >= fixedColumns && (m_SelectionMode & GRIDSEL_COLUMNS)) {
            selectLines(false, c);
        } else if (r >= fixedRows && c >= fixedColumns && (m_SelectionMode & GRIDSEL_CELLS)) {
            if (!ctrl && !extend)
                ClearSelection();
            if (extend) {
                // Shift-clicking a data cell selects the rectangle between the last cell and the
                // clicked one. From (2,1) to (4,3) that is 9 cells.
                long top = std::min<long>(last.m_Row, r), bottom = std::max<long>(last.m_Row, r);
                long leftmost = std::min<long>(last.m_Column, c), rightmost = std::max<long>(last.m_Column, c);
                for (long row = top; row <= bottom; ++row)
                    for (long column = leftmost; column <= rightmost; ++column)
                        SelectCell(row, column);
            } else {
                SelectCell(r, c);
            }
        } else {
            ClearSelection();
        }
    }

    m_Grid->get_MouseRow(&mouseRow);
    m_Grid->get_MouseCol(&mouseColumn);
    m_Grid->get_FixedRows(&fixedRows);
    m_Grid->get_FixedCols(&fixedColumns);
    // The press is reported from the raw mouse position: a data row's header as a header click, a
    // data cell as a cell click. Clicks on fixed rows are not reported.
    if (mouseColumn < fixedColumns && mouseRow >= fixedRows)
        PostClick(WM_GRIDWINDOW_HEADERCLICK, button, x, y);
    else if (mouseRow >= fixedRows && mouseColumn >= fixedColumns)
        PostClick(WM_GRIDWINDOW_CELLCLICK, button, x, y);
}
