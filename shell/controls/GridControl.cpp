// GridControl: hosting, current cell, painting of cells, selection, editing and keys.
#include "shell/controls/GridControl.h"

#include "core/QuendelError.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Holds m_Busy set for a scope and puts the previous value back.
class BusyScope {
public:
    // Saves the flag's current value and sets the flag to 1. A nested scope therefore puts back 1,
    // and only the outermost scope clears it. Restore lets a caller drop the flag before posting a
    // notice, and the destructor writes the same saved value again.
    explicit BusyScope(int& busy) : m_busy(busy), m_saved(busy) { busy = 1; }
    ~BusyScope() { m_busy = m_saved; }
    void Restore() { m_busy = m_saved; }

private:
    int& m_busy;
    int m_saved;
};

DWORD CellKey(int row, int column)
{
    // Packs the row into the low word and the column into the high word, the way
    // UpdateReadOnlyColor unpacks them. Each is cut to 16 bits.
    return MAKELONG(static_cast<WORD>(row), static_cast<WORD>(column));
}

COLORREF ToColorRef(OLE_COLOR color)
{
    // An OLE_COLOR may name a system colour, and OleTranslateColor resolves it to an RGB value.
    COLORREF out = 0;
    ::OleTranslateColor(color, nullptr, &out);
    return out;
}

int KeyFlags()
{
    // Bit 1 is Shift and bit 2 is Ctrl. GetKeyState is negative while a key is down.
    return (::GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (::GetKeyState(VK_CONTROL) < 0 ? 2 : 0);
}

// VK_PRIOR through VK_DOWN covers Page Up, Page Down, End, Home and the four arrow keys.
bool IsNavigationKey(WPARAM key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// axis: LOGPIXELSX or LOGPIXELSY of the screen.
int TwipsPerPixel(int axis)
{
    HDC screen = ::GetDC(nullptr);
    int pixels = ::GetDeviceCaps(screen, axis);
    ::ReleaseDC(nullptr, screen);
    // 1440 twips per inch divided by the screen's pixels per inch, so 96 gives 15. The max keeps a
    // zero reading from dividing by 0.
    return 1440 / std::max(pixels, 1);
}

} // namespace

// ---- Shared by the grid hosts

int LayoutGridCaption(CWindow& caption, int width)
{
    // At most 500 characters of the caption are measured.
    wchar_t text[501] = {};
    caption.GetWindowText(text, 501);
    // Measured over the width the text gets inside the caption's frame.
    RECT frame = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(caption.GetStyle()), FALSE,
                         static_cast<DWORD>(caption.GetExStyle()));
    // With width 300 and a frame 6 pixels wide in all, the text wraps over 294 pixels. A frame
    // wider than the width leaves 0.
    RECT measure = {0, 0, std::max(0, width - static_cast<int>(frame.right - frame.left)), 0};
    HDC dc = caption.GetDC();
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(caption.SendMessage(WM_GETFONT)));
    ::DrawTextW(dc, text, -1, &measure, DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
    ::SelectObject(dc, old);
    caption.ReleaseDC(dc);
    // The height is the wrapped text's height plus a dialog frame border above and below. The
    // caption is placed at the top left across the full width, without repainting. The height is
    // returned so the grid can go below it.
    int height = (measure.bottom - measure.top) + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    caption.MoveWindow(0, 0, width, height, FALSE);
    return height;
}

// Answers WM_CTLCOLORSTATIC for a caption, drawing text in the grid's fixed-cell fore colour over
// the button face. Each call deletes the brush held in brush and creates a new one, so the
// variable holds one brush after the call, which its owner frees at the end.
LRESULT GridCaptionColor(IMSFlexGrid* grid, HDC dc, HBRUSH& brush, COLORREF& brushColor)
{
    OLE_COLOR fore = 0;
    grid->get_ForeColorFixed(&fore);
    ::SetTextColor(dc, ToColorRef(fore));
    ::SetBkMode(dc, TRANSPARENT);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (brush) {
        // The fixed cells follow a change of the system colours.
        if (face != brushColor)
            grid->put_BackColorFixed(face);
        ::DeleteObject(brush);
    }
    brush = ::CreateSolidBrush(face);
    brushColor = face;
    return reinterpret_cast<LRESULT>(brush);
}

void ScrollGridByWheel(IMSFlexGrid* grid, HWND control, WPARAM wParam, LPARAM lParam)
{
    // One notch per WHEEL_DELTA: a delta of 240 posts two line scrolls, and less than 120 either
    // way does nothing. A positive delta scrolls up.
    int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
    if (notches == 0 || !control || !grid)
        return;
    long left = 0;
    grid->get_LeftCol(&left); // brings the control's scroll bars up to date
    WPARAM direction = notches < 0 ? SB_LINEDOWN : SB_LINEUP;
    UINT message = WM_VSCROLL;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // The horizontal bar counts only when it has a range. The pointer in lParam is in screen
    // coordinates and is compared with the strip below the client area, also in screen terms.
    if (::GetScrollInfo(control, SB_HORZ, &info) && info.nMax != info.nMin) {
        // Over the horizontal bar: the strip between the client area's bottom and the window's.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT window, client;
        ::GetWindowRect(control, &window);
        ::GetClientRect(control, &client);
        POINT clientBottom = {0, client.bottom};
        ::ClientToScreen(control, &clientBottom);
        if (point.x >= window.left && point.x < window.right && point.y >= clientBottom.y &&
            point.y < window.bottom)
            message = WM_HSCROLL;
    }
    // The scroll messages are posted, so the scrolling happens after this returns.
    for (int i = std::abs(notches); i > 0; --i)
        ::PostMessageW(control, message, direction, 0);
}

// Extents are in twips, and an extent of 0 means a hidden line. The given index is kept unless its
// extent reads exactly 0; a failed read gives -1 and also keeps it. Otherwise the first later line
// with a positive extent is used, and failing that, fallback.
long VisibleGridLine(IMSFlexGrid* grid, bool rows, long index, long count, long fallback)
{
    auto extent = [&](long i) {
        long twips = 0;
        HRESULT hr = rows ? grid->get_RowHeight(i, &twips) : grid->get_ColWidth(i, &twips);
        return SUCCEEDED(hr) ? twips : -1;
    };
    if (extent(index) != 0)
        return index;
    for (long i = index + 1; i < count; ++i)
        if (extent(i) > 0)
            return i;
    return fallback;
}

HWND GridWindowOf(IMSFlexGrid* grid)
{
    HWND window = nullptr;
    if (grid)
        grid->get_hWnd(&window);
    return window;
}

HFONT GridFontOf(IMSFlexGrid* grid)
{
    CComPtr<IFontDisp> dispatch;
    CComPtr<IFont> font;
    HFONT handle = nullptr;
    if (grid && SUCCEEDED(grid->get_Font(&dispatch)) && dispatch &&
        SUCCEEDED(dispatch->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))))
        font->get_hFont(&handle);
    return handle;
}

// SysFreeString accepts null, so Clear can run on an empty record. OnSetFocus reads a zero width
// or height as no edit in progress.
void GridEditInfo::Clear()
{
    ::SysFreeString(m_Text);
    m_Text = nullptr;
    m_Column = m_Row = m_X = m_Y = m_Width = m_Height = 0;
}

// The read-only colour is taken at construction. UpdateReadOnlyColor repaints when the system
// value later differs from it.
GridControl::GridControl() : m_ReadOnlyColor(::GetSysColor(COLOR_BTNFACE)) {}

GridControl::~GridControl()
{
    m_ReadOnlyCells.clear();
    if (m_CaptionBrush)
        ::DeleteObject(m_CaptionBrush);
    ReleaseControl();
}

void GridControl::ReleaseControl()
{
    // Unadvises the control's events before both interface pointers are released.
    DispEventUnadvise();
    m_Grid.Release();
    m_Control.Release();
}

// ---- Creation and layout

LRESULT GridControl::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // A caption window is created only when this window is given a name. Later code tests
    // m_Caption.m_hWnd to find out whether one exists.
    if (create && create->lpszName) {
        m_Caption.Create(L"STATIC", m_hWnd, RectArg(), create->lpszName, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                         WS_EX_DLGMODALFRAME, IDC_GRID_CAPTION);
    }
    RECT empty = {0, 0, 0, 0};
    m_Host.Create(m_hWnd, empty, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, IDC_GRID_HOST);
    // If the host, the control or the event hookup fails, everything is released and an error is
    // shown. Returning -1 from WM_CREATE makes window creation fail.
    if (!m_Host.m_hWnd || FAILED(m_Host.CreateControl(L"MSFlexGridLib.MSFlexGrid.1", &m_Control)) ||
        FAILED(DispEventAdvise(m_Control))) {
        ReleaseControl();
        QuendelError error;
        error.ShowError(QuendelError::MemoryAllocationFailed);
        return -1;
    }
    m_Control.QueryInterface(&m_Grid);
    // The control is created inside the host, then its window is reparented to this window and put
    // on top. OnSize then places it directly.
    HWND control = GetGridWindow();
    ::SetParent(control, m_hWnd);
    ::SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The caption takes the grid's font.
    if (m_Caption.m_hWnd)
        m_Caption.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);

    m_Grid->put_FocusRect(flexFocusHeavy);
    m_Grid->put_GridLines(flexGridFlat);
    OLE_COLOR gridColor = 0;
    m_Grid->get_GridColor(&gridColor);
    // Fixed cells get the same line colour as the other cells.
    m_Grid->put_GridColorFixed(gridColor);
    m_Grid->put_GridLinesFixed(flexGridFlat);
    m_Grid->put_HighLight(flexHighlightNever); // the selection is painted here
    m_Grid->put_ScrollTrack(VARIANT_TRUE);
    m_Grid->put_ForeColor(RGB(0, 0, 0));
    m_Grid->put_BackColor(RGB(255, 255, 255));
    return 0;
}

LRESULT GridControl::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    int width = LOWORD(lParam), height = HIWORD(lParam);
    // m_HidingForResize tells OnSetFocus that the focus leaving the hidden editor must not end the
    // edit.
    if (m_Editor.m_hWnd && m_Editor.IsWindowVisible()) {
        // The edit stays open; only the editor goes out of sight.
        m_HidingForResize = true;
        m_Editor.ShowWindow(SW_HIDE);
        m_HidingForResize = false;
    }
    if (!m_Grid)
        return 0;
    // Redraw stays off while the caption and the grid move. The grid fills whatever height the
    // caption leaves, never less than 0.
    VARIANT_BOOL previous = SetRedraw(VARIANT_FALSE);
    int captionHeight = 0;
    if (m_Caption.m_hWnd)
        captionHeight = LayoutGridCaption(m_Caption, width);
    HWND control = GetGridWindow();
    ::SetParent(control, m_hWnd);
    ::MoveWindow(control, 0, captionHeight, width, std::max(0, height - captionHeight), TRUE);
    SetRedraw(previous);
    return 0;
}

LRESULT GridControl::OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Commands reaching this window go to its parent unchanged, and the parent's answer is
    // returned.
    return ::SendMessageW(::GetParent(m_hWnd), msg, wParam, lParam);
}

LRESULT GridControl::OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    ::SendMessageW(GetNotifyWindow(), msg, wParam, lParam);
    handled = FALSE;
    return 0;
}

LRESULT GridControl::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Other static windows, or the caption before the grid exists, get the default colours.
    if (!m_Caption.m_hWnd || reinterpret_cast<HWND>(lParam) != m_Caption.m_hWnd || !m_Grid) {
        handled = FALSE;
        return 0;
    }
    return GridCaptionColor(m_Grid, reinterpret_cast<HDC>(wParam), m_CaptionBrush, m_CaptionBrushColor);
}

LRESULT GridControl::OnMouseWheel(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    ScrollGridByWheel(m_Grid, GetGridWindow(), wParam, lParam);
    return 0;
}

// ---- Size, counts and the notify window

void GridControl::SetSize(int rows, int columns)
{
    // Every per-cell state is replaced with a default, so stored colours and selection marks are
    // lost. The set of read-only keys is kept.
    BusyScope busy(m_Busy);
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (m_Grid) {
        m_Grid->put_Rows(rows);
        m_Grid->put_Cols(columns);
    }
    m_RowCount = rows;
    m_ColumnCount = columns;
    m_Cells.assign(static_cast<size_t>(rows) * columns, GridCellState());
    m_SelectedCount = 0;
}

int GridControl::GetRowCount()
{
    // The counts never read below 0.
    if (m_RowCount < 0)
        m_RowCount = 0;
    return m_RowCount;
}

int GridControl::GetColumnCount()
{
    if (m_ColumnCount < 0)
        m_ColumnCount = 0;
    return m_ColumnCount;
}

HWND GridControl::GetNotifyWindow()
{
    // The first time no window has been set, falls back to the parent.
    if (!m_NotifyWindow.m_hWnd)
        m_NotifyWindow = ::GetParent(m_hWnd);
    return m_NotifyWindow;
}

HWND GridControl::SetNotifyWindow(HWND window)
{
    // Returns the window used until now, which may be the parent found on the fly.
    HWND old = GetNotifyWindow();
    m_NotifyWindow = window;
    return old;
}

int GridControl::FirstCellRow()
{
    long fixed = 0;
    if (m_Grid)
        m_Grid->get_FixedRows(&fixed);
    // The first row that holds data is the fixed count minus the offset, so 1 fixed row with
    // offset 1 gives row 0.
    return static_cast<int>(fixed) - m_RowOffset;
}

int GridControl::FirstCellColumn()
{
    long fixed = 0;
    if (m_Grid)
        m_Grid->get_FixedCols(&fixed);
    return static_cast<int>(fixed) - m_ColumnOffset;
}

// ---- Current cell and scrolling

int GridControl::GetCurrentRow()
{
    if (m_CurrentRow < 0)
        m_CurrentRow = 0;
    return m_CurrentRow;
}

int GridControl::GetCurrentColumn()
{
    if (m_CurrentColumn < 0)
        m_CurrentColumn = 0;
    return m_CurrentColumn;
}

int GridControl::SetCurrentRow(int row)
{
    // A row out of range changes nothing and returns the last row index (-1 with no rows) instead
    // of the previous current row.
    if (row < 0 || row >= m_RowCount)
        return m_RowCount - 1;
    int previous = GetCurrentRow();
    m_CurrentRow = row;
    if (m_Grid)
        m_Grid->put_Row(row);
    return previous;
}

int GridControl::SetCurrentColumn(int column)
{
    if (column < 0 || column >= m_ColumnCount)
        return m_ColumnCount - 1;
    int previous = GetCurrentColumn();
    m_CurrentColumn = column;
    if (m_Grid)
        m_Grid->put_Col(column);
    return previous;
}

void GridControl::OnRowColChange()
{
    // Ignored while busy, so the cell moves made by painting, selecting and setting text neither
    // overwrite the tracked cell nor notify anyone. Otherwise the tracked cell follows the
    // control, and the notify window gets the control id, with the row in the low word and the
    // column in the high word.
    if (m_Busy || !m_Grid)
        return;
    long row = 0, column = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    m_CurrentRow = static_cast<int>(row);
    m_CurrentColumn = static_cast<int>(column);
    ::PostMessageW(GetNotifyWindow(), WM_GRID_CURRENTCELL, static_cast<WORD>(GetDlgCtrlID()),
                   MAKELONG(static_cast<WORD>(row), static_cast<WORD>(column)));
}

bool GridControl::IsRowVisible(int row)
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    return m_Grid && SUCCEEDED(m_Grid->get_RowIsVisible(row, &visible)) && visible == VARIANT_TRUE;
}

bool GridControl::IsColumnVisible(int column)
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    return m_Grid && SUCCEEDED(m_Grid->get_ColIsVisible(column, &visible)) && visible == VARIANT_TRUE;
}

void GridControl::ScrollToCell(int row, int column)
{
    if (!m_Grid)
        return;
    // The new first line, from the nearest visible line toward the view.
    auto first = [this](bool rows, int index, long current, int limit) {
        auto visible = [&](int i) { return rows ? IsRowVisible(i) : IsColumnVisible(i); };
        if (visible(index))
            return current;
        int i = index;
        // With rows 3 to 8 visible and top 3, row 10 walks back from 10 to 8, steps one further to
        // 7, and gives 10 + 3 - 7 = 6 as the new top. Above the view, row 2 with top 5 walks
        // forward to 5 and gives 2 + 5 - 5 = 2.
        if (current < index) {
            while (!visible(i) && i > 1)
                --i;
            --i;
        } else {
            while (!visible(i) && i < limit)
                ++i;
        }
        return index + current - i;
    };
    long top = 0, left = 0;
    m_Grid->get_TopRow(&top);
    m_Grid->get_LeftCol(&left);
    // The walks stop at 2000 rows or 50 columns.
    long newTop = first(true, row, top, 2000), newLeft = first(false, column, left, 50);
    if (newTop != top)
        m_Grid->put_TopRow(newTop);
    if (newLeft != left)
        m_Grid->put_LeftCol(newLeft);
}

// Turning redraw off remembers the top row, and turning it on puts that row back, so the view does
// not move between the two. The previous redraw state is returned so callers restore it rather
// than force redraw on.
VARIANT_BOOL GridControl::SetRedraw(VARIANT_BOOL redraw)
{
    if (!m_Grid)
        return VARIANT_FALSE;
    long top = 0;
    if (redraw == VARIANT_FALSE) {
        m_Grid->get_TopRow(&top);
        m_SavedTopRow = static_cast<int>(top);
    }
    VARIANT_BOOL previous = VARIANT_FALSE;
    m_Grid->get_Redraw(&previous);
    m_Grid->put_Redraw(redraw);
    if (redraw == VARIANT_TRUE)
        m_Grid->put_TopRow(m_SavedTopRow);
    return previous;
}

int GridControl::HitFixedArea() const
{
    // R0 and C0 from the control's fixed counts.
    long fixedRows = 0, fixedColumns = 0;
    if (m_Grid) {
        m_Grid->get_FixedRows(&fixedRows);
        m_Grid->get_FixedCols(&fixedColumns);
    }
    // Bit 1 means the mouse row lies in the fixed rows (a column header). Bit 2 means the mouse
    // column lies in the fixed columns (a row header). 3 is the corner.
    int hit = 0;
    if (m_MouseRow < fixedRows - m_RowOffset)
        hit |= 1;
    if (m_MouseColumn < fixedColumns - m_ColumnOffset)
        hit |= 2;
    return hit;
}

// ---- Cells

void GridControl::MarkCell(int row, int column)
{
    // The grid must exist and the cell must be inside it. The control's current cell moves to this
    // cell to paint it, and every caller holds the busy flag while it does. The count grows only
    // when the cell was not marked before.
    GridCellState& state = State(row, column);
    m_Grid->put_Col(column);
    m_Grid->put_Row(row);
    m_Grid->put_CellBackColor(::GetSysColor(COLOR_HIGHLIGHT));
    m_Grid->put_CellForeColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    if (!state.Selected)
        ++m_SelectedCount;
    state.Selected = 1;
}

void GridControl::UnmarkCell(int row, int column)
{
    // Puts back the colours stored for the cell, so read-only shading and colours set through
    // SetCurrentCellColor survive deselection.
    GridCellState& state = State(row, column);
    m_Grid->put_Col(column);
    m_Grid->put_Row(row);
    m_Grid->put_CellBackColor(state.BackColor);
    m_Grid->put_CellForeColor(state.ForeColor);
    if (state.Selected)
        --m_SelectedCount;
    state.Selected = 0;
}

int GridControl::SelectCell(int row, int column)
{
    if (!InGrid(row, column) || !m_Grid)
        return 0;
    // A cell that is already selected returns 1 without touching the control.
    if (State(row, column).Selected)
        return 1;
    BusyScope busy(m_Busy);
    MarkCell(row, column);
    return 1;
}

int GridControl::DeselectCell(int row, int column)
{
    if (!InGrid(row, column) || !m_Grid)
        return 0;
    if (!State(row, column).Selected)
        return 1;
    BusyScope busy(m_Busy);
    UnmarkCell(row, column);
    return 1;
}

bool GridControl::IsCellSelected(int row, int column) const
{
    return InGrid(row, column) && State(row, column).Selected != 0;
}

void GridControl::GetSelectedRows(std::vector<int>& rows) const
{
    rows.clear();
    // A row counts as selected when its column-0 cell is. Row selection marks every column, so
    // that one cell stands for the whole row.
    if (m_ColumnCount > 0)
        for (int r = 0; r < m_RowCount; ++r)
            if (State(r, 0).Selected)
                rows.push_back(r);
}

void GridControl::GetSelectedColumns(std::vector<int>& columns) const
{
    columns.clear();
    if (m_RowCount > 0)
        for (int c = 0; c < m_ColumnCount; ++c)
            if (State(0, c).Selected)
                columns.push_back(c);
}

int GridControl::SetCellReadOnly(int row, int column, bool readOnly)
{
    if (!InGrid(row, column) || !m_Grid)
        return 0;
    // The new colour shows at once unless the cell is selected. A selected cell keeps its
    // highlight, and the stored colour appears when the cell is unmarked. The control's current
    // cell is left on this cell.
    if (readOnly)
        m_ReadOnlyCells.insert(CellKey(row, column));
    else
        m_ReadOnlyCells.erase(CellKey(row, column));
    BusyScope busy(m_Busy);
    COLORREF color = readOnly ? m_ReadOnlyColor : ::GetSysColor(COLOR_WINDOW);
    GridCellState& state = State(row, column);
    state.BackColor = color;
    m_Grid->put_Col(column);
    m_Grid->put_Row(row);
    if (!state.Selected)
        m_Grid->put_CellBackColor(color);
    return 1;
}

bool GridControl::IsCellReadOnly(int row, int column) const
{
    return m_ReadOnlyCells.count(CellKey(row, column)) != 0;
}

void GridControl::UpdateReadOnlyColor()
{
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Runs only when the system button face has changed since the colour was last taken.
    if (face == m_ReadOnlyColor || !m_Grid)
        return;
    BusyScope busy(m_Busy);
    long row = 0, column = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    m_ReadOnlyColor = face;
    // The selection is cleared first. Then every read-only cell inside the grid gets the new face,
    // both stored and shown, and keys outside the current size are skipped. The control's current
    // cell is put back at the end.
    ClearSelection();
    for (DWORD key : m_ReadOnlyCells) {
        int r = LOWORD(key), c = HIWORD(key);
        if (!InGrid(r, c))
            continue;
        State(r, c).BackColor = face;
        m_Grid->put_Col(c);
        m_Grid->put_Row(r);
        m_Grid->put_CellBackColor(face);
    }
    m_Grid->put_Col(column);
    m_Grid->put_Row(row);
}

// The control's current cell is the one coloured, and the one whose own colour is kept.
void GridControl::SetCurrentCellColor(bool back, COLORREF color)
{
    if (!m_Grid)
        return;
    long row = 0, column = 0;
    m_Grid->get_Row(&row);
    m_Grid->get_Col(&column);
    if (!InGrid(row, column))
        return;
    GridCellState& state = State(row, column);
    (back ? state.BackColor : state.ForeColor) = color;
    // The stored colour always changes. While the cell is selected, the highlight colour is shown
    // instead, and the stored one returns on unmark.
    if (state.Selected)
        color = ::GetSysColor(back ? COLOR_HIGHLIGHT : COLOR_HIGHLIGHTTEXT);
    back ? m_Grid->put_CellBackColor(color) : m_Grid->put_CellForeColor(color);
}

CComBSTR GridControl::SetCurrentCellText(BSTR text)
{
    if (!m_Grid)
        return CComBSTR();
    BusyScope busy(m_Busy);
    // The old text is kept in m_PreviousText and returned. The change notice is sent, not posted,
    // while busy is still set, and carries the tracked row and column.
    m_Grid->get_Text(&m_PreviousText);
    m_Grid->put_Text(text);
    ::SendMessageW(GetNotifyWindow(), WM_GRID_CELLCHANGED, GetDlgCtrlID(),
                   MAKELONG(static_cast<WORD>(m_CurrentRow), static_cast<WORD>(m_CurrentColumn)));
    busy.Restore();
    return m_PreviousText;
}

// ---- Selection

void GridControl::ClearSelection()
{
    if (m_SelectedCount <= 0 || !m_Grid)
        return;
    BusyScope busy(m_Busy);
    VARIANT_BOOL previous = SetRedraw(VARIANT_FALSE);
    {
        WaitCursor wait;
        // Every marked cell, whatever the mode marked it: none stays highlighted unmarked.
        for (int r = 0; r < m_RowCount; ++r)
            for (int c = 0; c < m_ColumnCount; ++c)
                if (State(r, c).Selected)
                    UnmarkCell(r, c);
    }
    m_SelectedCount = 0;
    // Unmarking moved the control's current cell, so these put the tracked cell back.
    SetCurrentRow(m_CurrentRow);
    SetCurrentColumn(m_CurrentColumn);
    SetRedraw(previous);
}

void GridControl::SelectAll()
{
    if (!m_Grid)
        return;
    BusyScope busy(m_Busy);
    int row = m_CurrentRow, column = m_CurrentColumn;
    VARIANT_BOOL previous = VARIANT_FALSE;
    m_Grid->get_Redraw(&previous);
    m_Grid->put_Redraw(VARIANT_FALSE);
    {
        WaitCursor wait;
        ClearSelection();
        int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0; // upper bounds exclusive
        // Rows mode wins over columns mode, which wins over cells mode. Rows mode marks every
        // column from the first data row down, columns mode every row from the first data column
        // right, and cells mode the stored range. With no mode the bounds stay 0 and nothing is
        // marked.
        if (m_SelectionMode & GRIDSEL_ROWS) {
            firstRow = FirstCellRow();
            lastRow = m_RowCount;
            lastColumn = m_ColumnCount;
        } else if (m_SelectionMode & GRIDSEL_COLUMNS) {
            lastRow = m_RowCount;
            firstColumn = FirstCellColumn();
            lastColumn = m_ColumnCount;
        } else if (m_SelectionMode & GRIDSEL_CELLS) {
            firstRow = m_RangeFirstRow;
            lastRow = m_RangeLastRow;
            firstColumn = m_RangeFirstColumn;
            lastColumn = m_RangeLastColumn;
        }
        // The bounds are clipped to the grid: with 10 rows, 1 fixed and no offset, rows 1 to 9 are
        // marked.
        for (int r = std::max(firstRow, 0); r < std::min(lastRow, m_RowCount); ++r)
            for (int c = std::max(firstColumn, 0); c < std::min(lastColumn, m_ColumnCount); ++c)
                MarkCell(r, c);
    }
    // Column and then row go back to the cell that was current before.
    SetCurrentColumn(column);
    SetCurrentRow(row);
    m_Grid->put_Redraw(previous);
}

void GridControl::SetSelectionRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    bool rows = (m_SelectionMode & GRIDSEL_ROWS) != 0, columns = (m_SelectionMode & GRIDSEL_COLUMNS) != 0;
    if (rows && columns) {
        // Rows mode forces all rows, columns mode forces all columns, and both together force the
        // whole grid. Only in cell mode are the given bounds kept, where -1 as a last row or
        // column means the grid's count.
        firstRow = 0, lastRow = m_RowCount, firstColumn = 0, lastColumn = m_ColumnCount;
    } else if (rows) {
        firstRow = 0, lastRow = m_RowCount;
    } else if (columns) {
        firstColumn = 0, lastColumn = m_ColumnCount;
    } else {
        if (lastRow == -1)
            lastRow = m_RowCount;
        if (lastColumn == -1)
            lastColumn = m_ColumnCount;
    }
    m_RangeFirstRow = firstRow;
    m_RangeFirstColumn = firstColumn;
    m_RangeLastRow = lastRow;
    m_RangeLastColumn = lastColumn;
    // From now on, shift and ctrl clicks in cell selection are checked against this range.
    m_RangeSet = 1;
}

bool GridControl::OutsideRange(int row, int column) const
{
    // Both ends are inclusive.
    return row < m_RangeFirstRow || row > m_RangeLastRow || column < m_RangeFirstColumn ||
           column > m_RangeLastColumn;
}

void GridControl::OnMouseDown(short, short, long, long)
{
    // The anchor is the cell that was current before the click, and the selection code extends
    // from it.
    m_AnchorRow = m_CurrentRow;
    m_AnchorColumn = m_CurrentColumn;
    if (!m_Grid)
        return;
    long row = 0, column = 0;
    m_Grid->get_MouseRow(&row);
    m_Grid->get_MouseCol(&column);
    m_MouseRow = static_cast<int>(row);
    m_MouseColumn = static_cast<int>(column);
    int hit = HitFixedArea();
    // A click in the data moves to that cell. On a column header it moves to that column's first
    // data row, and on a row header to that row's first data column. In the corner it moves to the
    // first data cell in both directions.
    if (hit == 0) {
        SetCurrentRow(m_MouseRow);
        SetCurrentColumn(m_MouseColumn);
    }
    if (hit & 1) {
        SetCurrentRow(FirstCellRow());
        if (!(hit & 2))
            SetCurrentColumn(m_MouseColumn);
    }
    if (hit & 2) {
        SetCurrentColumn(FirstCellColumn());
        if (!(hit & 1))
            SetCurrentRow(m_MouseRow);
    }
    ScrollToCell(m_CurrentRow, m_CurrentColumn);
    ::SetFocus(GetGridWindow());
}

void GridControl::OnMouseUp(short button, short shift, long x, long y)
{
    VARIANT_BOOL previous = SetRedraw(VARIANT_FALSE);
    BusyScope busy(m_Busy);
    // Only the left (1) or right (2) button acts, and only when a selection mode is set. A
    // row-header click selects rows, a column-header click selects columns, and a data click
    // selects cells, each only when the mode allows it.
    if ((button == 1 || button == 2) && m_SelectionMode != 0) {
        int hit = HitFixedArea();
        WaitCursor wait;
        if (hit == 2 && (m_SelectionMode & GRIDSEL_ROWS)) {
            SelectLinesByMouse(true, button, shift, x, y);
        } else if (hit == 1 && (m_SelectionMode & GRIDSEL_COLUMNS)) {
            SelectLinesByMouse(false, button, shift, x, y);
        } else if (hit == 0 && (m_SelectionMode & GRIDSEL_CELLS)) {
            SelectCellsByMouse(button, shift, x, y);
        } else {
            // Any other click leaves no selection. The current cell goes to the mouse cell, but no
            // nearer the headers than the first data row and column, which then also become the
            // anchor.
            ClearSelection();
            int firstRow = FirstCellRow(), firstColumn = FirstCellColumn();
            if (m_MouseRow > firstRow) {
                SetCurrentRow(m_MouseRow);
            } else {
                m_AnchorRow = firstRow;
                SetCurrentRow(firstRow);
            }
            if (m_MouseColumn > firstColumn) {
                SetCurrentColumn(m_MouseColumn);
            } else {
                m_AnchorColumn = firstColumn;
                SetCurrentColumn(firstColumn);
            }
            PostMouseNotification(WM_GRID_CLICK, button, x, y);
            SetFocusToGrid();
        }
    }
    // Busy is dropped before redraw comes back on.
    busy.Restore();
    SetRedraw(previous);
}

// A hidden line gives way to the next visible one down or right, or to R0 / C0.
int GridControl::VisibleLineFrom(bool rows, int index)
{
    if (!m_Grid)
        return index;
    return static_cast<int>(VisibleGridLine(m_Grid, rows, index, rows ? m_RowCount : m_ColumnCount,
                                            rows ? FirstCellRow() : FirstCellColumn()));
}

// wParam carries the control id low and the button high. lParam carries x low and y high, each cut
// to 16 bits.
void GridControl::PostMouseNotification(UINT message, short button, long x, long y)
{
    ::PostMessageW(GetNotifyWindow(), message, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(button)),
                   MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

namespace {

// Ctrl and Shift as a mouse selection reads them.
struct Modifiers {
    bool ctrl;
    bool shift;
};

Modifiers ReadModifiers(short button, short shift, int multiSelect)
{
    // Shift is bit 1 and Ctrl is bit 2. Both count only with multi-select on, Shift wins over
    // Ctrl, and a right click ignores both.
    Modifiers out = {(shift & 2) != 0 && multiSelect, (shift & 1) != 0 && multiSelect};
    if (out.shift)
        out.ctrl = false;
    if (button == 2)
        out.ctrl = out.shift = false;
    return out;
}

} // namespace

// A click on a row header (rows) or a column header (columns).
void GridControl::SelectLinesByMouse(bool rows, short button, short shift, long x, long y)
{
    int line = VisibleLineFrom(rows, rows ? m_MouseRow : m_MouseColumn);
    int& anchor = rows ? m_AnchorRow : m_AnchorColumn;
    int count = rows ? m_RowCount : m_ColumnCount, across = rows ? m_ColumnCount : m_RowCount;
    auto mark = [&](int along, int other, bool on) {
        int row = rows ? along : other, column = rows ? other : along;
        on ? MarkCell(row, column) : UnmarkCell(row, column);
    };
    Modifiers keys = ReadModifiers(button, shift, m_MultiSelect);
    bool left = button == 1;
    // Whether the line was selected before the click is judged by its cell at the mouse's other
    // coordinate.
    bool wasSelected = rows ? IsCellSelected(line, m_MouseColumn) : IsCellSelected(m_MouseRow, line);
    BusyScope busy(m_Busy);
    // For rows with the anchor at 2: a plain left click on row 5 clears the selection, marks row 5
    // and makes it the anchor. Shift+left on row 5 clears and marks rows 2 to 5. Ctrl+left adds
    // row 5, or, if it was selected, marks and then unmarks it so it drops out. A right click on a
    // selected row keeps the selection; on an unselected row it clears and selects that row alone.
    if (left && !keys.ctrl && !keys.shift)
        anchor = line;
    if ((left && !keys.ctrl) || (!left && !wasSelected))
        ClearSelection();
    int first = line, last = line;
    if (keys.shift) {
        first = std::min(anchor, line);
        last = std::max(anchor, line);
    } else if (left || !wasSelected) {
        anchor = line;
    }
    for (int i = std::max(first, 0); i <= last && i < count; ++i)
        for (int j = 0; j < across; ++j)
            mark(i, j, true);
    if (left && keys.ctrl && wasSelected)
        for (int j = 0; j < across; ++j)
            mark(line, j, false);
    // The current cell goes to the anchor line at its first data cell, so after a shift click it
    // stays on the anchor rather than the clicked line.
    if (rows) {
        SetCurrentRow(anchor);
        SetCurrentColumn(FirstCellColumn());
    } else {
        SetCurrentColumn(anchor);
        SetCurrentRow(FirstCellRow());
    }
    busy.Restore();
    PostMouseNotification(rows ? WM_GRID_ROWSSELECTED : WM_GRID_COLUMNSSELECTED, button, x, y);
}

void GridControl::SelectCellsByMouse(short button, short shift, long x, long y)
{
    int row = VisibleLineFrom(true, m_MouseRow), column = VisibleLineFrom(false, m_MouseColumn);
    Modifiers keys = ReadModifiers(button, shift, m_MultiSelect);
    bool left = button == 1;
    bool wasSelected = IsCellSelected(row, column);
    BusyScope busy(m_Busy);
    // When rows or columns are also in the mode, a click off the anchor's row or column restarts
    // shift and ctrl selection at the click.
    bool modeMoves = ((m_SelectionMode & GRIDSEL_COLUMNS) && column != m_AnchorColumn) ||
                     ((m_SelectionMode & GRIDSEL_ROWS) && row != m_AnchorRow);
    if (left && !keys.ctrl && !keys.shift) {
        m_AnchorRow = row;
        m_AnchorColumn = column;
    }
    if ((left && !keys.ctrl) || (!left && !wasSelected))
        ClearSelection();
    if (keys.shift) {
        if (m_RangeSet == 1) {
            if (modeMoves) {
                m_AnchorRow = row;
                m_AnchorColumn = column;
            }
            // With a range set, an anchor or click outside the range ends the call here. The
            // current cell does not move, no notice is sent, and the destructor drops the busy
            // flag.
            if (OutsideRange(m_AnchorRow, m_AnchorColumn) || OutsideRange(row, column))
                return;
        }
        // Shift marks the rectangle between the anchor and the click, skipping cells already
        // marked. An anchor at (2,1) and a click at (4,3) mark rows 2 to 4 by columns 1 to 3, nine
        // cells.
        for (int r = std::max(std::min(m_AnchorRow, row), 0); r <= std::max(m_AnchorRow, row) && r < m_RowCount; ++r)
            for (int c = std::max(std::min(m_AnchorColumn, column), 0);
                 c <= std::max(m_AnchorColumn, column) && c < m_ColumnCount; ++c)
                if (!State(r, c).Selected)
                    MarkCell(r, c);
    } else if (keys.ctrl) {
        if (m_RangeSet == 1) {
            if (modeMoves) {
                ClearSelection();
                m_AnchorRow = row;
                m_AnchorColumn = column;
            }
            if (OutsideRange(m_AnchorRow, m_AnchorColumn) || OutsideRange(row, column))
                return;
        }
        // Ctrl toggles the clicked cell and moves the anchor to it.
        if (left && IsCellSelected(row, column))
            DeselectCell(row, column);
        else
            SelectCell(row, column);
        m_AnchorRow = row;
        m_AnchorColumn = column;
    } else if (left || !wasSelected) {
        m_AnchorRow = row;
        m_AnchorColumn = column;
    }
    // The current cell follows the anchor, which plain and ctrl clicks moved to the click and
    // shift clicks left in place.
    SetCurrentColumn(m_AnchorColumn);
    SetCurrentRow(m_AnchorRow);
    busy.Restore();
    PostMouseNotification(WM_GRID_CLICK, button, x, y);
}

// ---- Focus and the control

HWND GridControl::HasFocus()
{
    // Returns whichever of the editor, the grid control or this window has the focus, or null.
    HWND focus = ::GetFocus();
    if (focus && (focus == m_Editor.m_hWnd || focus == GetGridWindow() || focus == m_hWnd))
        return focus;
    return nullptr;
}

void GridControl::SetFocusToGrid()
{
    HWND control = GetGridWindow();
    // A visible editor comes first, then the visible control, then this window.
    if (m_Editor.m_hWnd && m_Editor.IsWindowVisible())
        m_Editor.SetFocus();
    else if (control && ::IsWindowVisible(control))
        ::SetFocus(control);
    else if (m_hWnd && IsWindowVisible())
        SetFocus();
}

HFONT GridControl::GetFont()
{
    return GridFontOf(m_Grid);
}

int GridControl::TwipsPerPixelX()
{
    return TwipsPerPixel(LOGPIXELSX);
}

int GridControl::TwipsPerPixelY()
{
    return TwipsPerPixel(LOGPIXELSY);
}

// ---- Editing

void GridControl::OnDblClick()
{
    // Double clicks on headers do nothing. Elsewhere the control's cell moves to the mouse cell
    // before editing starts.
    if (m_MouseColumn < FirstCellColumn() || m_MouseRow < FirstCellRow() || !m_Grid)
        return;
    m_Grid->put_Col(m_MouseColumn);
    m_Grid->put_Row(m_MouseRow);
    BeginEdit();
}

int GridControl::BeginEdit()
{
    // Read-only cells and header cells give 0 without editing. The open path also returns 0, so
    // the result does not show whether an editor opened.
    if (!m_Grid || IsCellReadOnly(m_CurrentRow, m_CurrentColumn) || m_CurrentRow < FirstCellRow() ||
        m_CurrentColumn < FirstCellColumn())
        return 0;
    long left = 0, top = 0, width = 0;
    m_Grid->get_CellLeft(&left);
    m_Grid->get_CellTop(&top);
    m_Grid->get_CellWidth(&width);
    int captionHeight = 0;
    if (m_Caption.m_hWnd) {
        RECT caption;
        m_Caption.GetWindowRect(&caption);
        captionHeight = caption.bottom - caption.top;
    }
    RECT window;
    GetWindowRect(&window);
    m_EditInfo.Clear();
    // The text from before the edit stays in the record for Escape to restore.
    m_Grid->get_Text(&m_EditInfo.m_Text);
    m_EditInfo.m_Column = m_CurrentColumn;
    m_EditInfo.m_Row = m_CurrentRow;
    // Twips become pixels: a CellLeft of 1500 at 15 twips per pixel gives x 100. y adds the
    // caption height because the grid sits below the caption. The height runs from the cell's top
    // to the window's bottom.
    m_EditInfo.m_X = static_cast<int>(left) / TwipsPerPixelX();
    m_EditInfo.m_Y = static_cast<int>(top) / TwipsPerPixelY() + captionHeight;
    m_EditInfo.m_Width = static_cast<int>(width) / TwipsPerPixelX();
    m_EditInfo.m_Height = (window.bottom - window.top) - m_EditInfo.m_Y;

    HWND focus = ::GetFocus();
    // The notify window gets the record synchronously and answers with an editor window, or with
    // null to refuse. On refusal, the focus goes back where it was.
    m_Editor = reinterpret_cast<HWND>(::SendMessageW(GetNotifyWindow(), WM_GRID_BEGINEDIT,
                                                     reinterpret_cast<WPARAM>(m_hWnd),
                                                     reinterpret_cast<LPARAM>(&m_EditInfo)));
    if (m_Editor.m_hWnd) {
        m_Editor.SetWindowPos(HWND_TOP, m_EditInfo.m_X, m_EditInfo.m_Y, m_EditInfo.m_Width, m_EditInfo.m_Height,
                              SWP_NOACTIVATE);
        m_Editor.InvalidateRect(nullptr, TRUE);
        m_Editor.ShowWindow(SW_SHOW);
        m_Editor.SetFocus();
    } else if (focus) {
        ::SetFocus(focus);
    }
    return 0;
}

void GridControl::CloseEditor(bool clearRecord)
{
    if (clearRecord)
        m_EditInfo.Clear();
    // Detaching first empties m_Editor, so when hiding moves the focus, OnSetFocus does not take
    // it as leaving the editor.
    HWND editor = m_Editor.Detach();
    if (editor)
        ::ShowWindow(editor, SW_HIDE);
}

bool GridControl::EndEditByKey(const MSG& msg)
{
    if (msg.wParam == VK_ESCAPE) {
        // Escape writes the saved text back and asks the notify window nothing.
        m_Grid->put_TextMatrix(m_EditInfo.m_Row, m_EditInfo.m_Column, m_EditInfo.m_Text);
    } else {
        long top = 0;
        m_Grid->get_TopRow(&top);
        m_SavedTopRow = static_cast<int>(top);
        // A non-zero answer refuses the edit, which beeps and returns false with the editor still
        // open. The top row is saved before the call and put back after it, so the view stays
        // where it was.
        LRESULT refused = ::SendMessageW(GetNotifyWindow(), WM_GRID_ENDEDIT, reinterpret_cast<WPARAM>(m_hWnd),
                                         reinterpret_cast<LPARAM>(&m_EditInfo));
        m_Grid->put_TopRow(m_SavedTopRow);
        if (refused) {
            ControlBeep();
            return false;
        }
    }
    CloseEditor(true);
    ::SetFocus(GetGridWindow());
    // Tab is passed on to the notify window after the edit closes.
    if (msg.wParam == VK_TAB)
        ::PostMessageW(GetNotifyWindow(), msg.message, msg.wParam, msg.lParam);
    return true;
}

void GridControl::EndEditOnLeave()
{
    long top = 0;
    m_Grid->get_TopRow(&top);
    m_SavedTopRow = static_cast<int>(top);
    // Out of the record first: hiding the editor brings the focus back here.
    HWND editor = m_Editor.Detach();
    LRESULT refused = ::SendMessageW(GetNotifyWindow(), WM_GRID_ENDEDIT, reinterpret_cast<WPARAM>(m_hWnd),
                                     reinterpret_cast<LPARAM>(&m_EditInfo));
    m_Grid->put_TopRow(m_SavedTopRow);
    // On refusal, the text saved at the start is written back. The record is not cleared here.
    if (refused)
        m_Grid->put_TextMatrix(m_EditInfo.m_Row, m_EditInfo.m_Column, m_EditInfo.m_Text);
    if (editor)
        ::ShowWindow(editor, SW_HIDE);
}

LRESULT GridControl::OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    HWND lost = reinterpret_cast<HWND>(wParam);
    HWND control = GetGridWindow();
    // Focus arriving from anywhere other than the editor is handed on to the grid control.
    if (!lost || lost != m_Editor.m_hWnd) {
        if (control)
            ::SetFocus(control);
        return 0;
    }
    // No edit ends while the editor is hidden for a resize, or when the record is empty (zero
    // width or height).
    if (m_HidingForResize || m_EditInfo.m_Width == 0 || m_EditInfo.m_Height == 0 || !m_Grid)
        return 0;
    EndEditOnLeave();
    // Keys go on to the grid.
    if (control)
        ::SetFocus(control);
    return 0;
}

LRESULT GridControl::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // Being hidden while an editor is attached ends the edit. handled stays FALSE so default
    // handling still runs.
    if (wParam == 0 && m_Editor.m_hWnd && m_Grid)
        EndEditOnLeave();
    handled = FALSE;
    return 0;
}

LRESULT GridControl::OnParentNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    UINT event = LOWORD(wParam);
    // Only button presses while the editor is shown count. lParam holds the press in this window's
    // client coordinates, and the editor's screen rectangle is mapped into them.
    if ((event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN) || !m_Editor.m_hWnd || !m_Editor.IsWindowVisible() ||
        !m_Grid)
        return 0;
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT editor;
    m_Editor.GetWindowRect(&editor);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&editor), 2);
    if (::PtInRect(&editor, point))
        return 0;
    // Out of the record first, so that the focus coming back here asks nothing.
    HWND window = m_Editor.Detach();
    ::ShowWindow(window, SW_HIDE);
    ::SendMessageW(GetNotifyWindow(), WM_GRID_ENDEDIT, reinterpret_cast<WPARAM>(m_hWnd),
                   reinterpret_cast<LPARAM>(&m_EditInfo));
    ::SetFocus(GetGridWindow());
    // The end-edit answer is not read here. The record is cleared after the focus moves.
    m_EditInfo.Clear();
    return 0;
}

// ---- Keys

void GridControl::PostKey(WPARAM key, int flags)
{
    ::PostMessageW(GetNotifyWindow(), WM_GRID_KEY, static_cast<WORD>(GetDlgCtrlID()),
                   MAKELONG(static_cast<WORD>(key), static_cast<WORD>(flags)));
}

int GridControl::TranslateKey(const MSG& original)
{
    // Returns 1 when the key was used here or by the control. A message without a window, or no
    // grid, gives 0.
    if (!original.hwnd || !m_Grid)
        return 0;
    MSG msg = original;
    bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    int flags = KeyFlags();
    HWND control = GetGridWindow();

    if (msg.hwnd == control) {
        if (!keyDown)
            return 0;
        WPARAM key = msg.wParam;
        int row = GetCurrentRow(), column = GetCurrentColumn();
        int firstRow = FirstCellRow(), firstColumn = FirstCellColumn();
        long fixedRows = 0, fixedColumns = 0;
        m_Grid->get_FixedRows(&fixedRows);
        m_Grid->get_FixedCols(&fixedColumns);
        // Any navigation key first drops the selection.
        if (IsNavigationKey(key) && m_SelectedCount > 0)
            ClearSelection();
        bool ctrl = (flags & 2) != 0, shift = (flags & 1) != 0;
        auto moveColumnLeft = [&]() {
            if (column - 1 >= firstColumn) {
                m_Grid->put_Col(column - 1);
                if (!IsColumnVisible(column - 1))
                    m_Grid->put_LeftCol(column - 1);
            }
        };
        // Home goes to the first data column and the leftmost scroll position. Ctrl+Home also goes
        // to the top and the first data row.
        if (key == VK_HOME) {
            if (ctrl) {
                m_SavedTopRow = static_cast<int>(fixedRows);
                m_Grid->put_TopRow(fixedRows);
                m_Grid->put_Row(firstRow);
            }
            m_Grid->put_LeftCol(fixedColumns);
            m_Grid->put_Col(firstColumn);
            PostKey(key, flags);
            return 1;
        }
        // With a row offset, Page Up at or above the fixed rows, or Ctrl+Page Up, jumps to the top
        // here.
        if (key == VK_PRIOR && m_RowOffset != 0 && (ctrl || row <= fixedRows)) {
            m_SavedTopRow = static_cast<int>(fixedRows);
            m_Grid->put_TopRow(fixedRows);
            m_Grid->put_Row(firstRow);
            PostKey(key, flags);
            return 1;
        }
        // Tab at the last column and Shift+Tab at the first data column go on to the notify
        // window. Otherwise Tab acts as Right, and Shift+Tab moves one column left.
        if (key == VK_TAB && !shift) {
            if (column == m_ColumnCount - 1) {
                PostKey(VK_TAB, flags);
                return 1;
            }
            key = msg.wParam = VK_RIGHT;
        } else if (key == VK_TAB) {
            if (column == firstColumn) {
                PostKey(VK_TAB, flags);
                return 1;
            }
            moveColumnLeft();
            PostKey(VK_LEFT, flags);
            return 1;
        } else if (key == VK_LEFT && m_ColumnOffset != 0 && column - 1 <= fixedColumns) {
            moveColumnLeft();
            PostKey(key, flags);
            return 1;
        } else if ((key == VK_UP || key == VK_DOWN) && m_RowOffset != 0) {
            int target = key == VK_UP ? row - 1 : row + 1;
            if (target <= fixedRows) {
                if (target >= firstRow) {
                    m_Grid->put_Row(target);
                    if (!IsRowVisible(target)) {
                        m_SavedTopRow = target;
                        m_Grid->put_TopRow(target);
                    }
                }
                PostKey(key, flags);
                return 1;
            }
        }
        int result = 0;
        CComPtr<IOleInPlaceActiveObject> active;
        // Every other key goes to the control's own accelerator handling. Enter, if not taken
        // there, starts an edit.
        if (SUCCEEDED(m_Control.QueryInterface(&active)) && active->TranslateAccelerator(&msg) == S_OK) {
            result = 1;
        } else if (key == VK_RETURN) {
            BeginEdit();
            result = 1;
        }
        if (IsNavigationKey(key))
            PostKey(key, flags);
        return result;
    }

    if (m_Editor.m_hWnd && msg.hwnd == m_Editor.m_hWnd) {
        // Keys for the editor are sent straight to it, and an answer of 0 counts as used. On
        // key-down, Enter, Escape and Tab then end the edit, with Escape restoring the text.
        int result = ::SendMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam) == 0 ? 1 : 0;
        if (keyDown && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_TAB))
            EndEditByKey(msg);
        return result;
    }

    // Keys for other windows are never reported as used, though navigation key-downs are still
    // posted.
    if (keyDown && IsNavigationKey(msg.wParam))
        PostKey(msg.wParam, flags);
    return 0;
}
