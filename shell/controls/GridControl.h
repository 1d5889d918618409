// GridControl: the program's grid window. It hosts the grid control and adds
// an optional caption, a selection model of its own (cells, cell rectangles,
// whole rows by their row headers, whole columns by their column headers),
// read-only cells, in-place editing through an editor window that the owner
// lends for each edit, keyboard navigation in which some fixed rows or
// columns behave as cells, wheel scrolling, and notifications to a notify
// window.
//
// Row and column numbers are the control's own (fixed ones included). The
// first cell row R0 is FixedRows - m_RowOffset, the first cell column C0
// FixedCols - m_ColumnOffset.
#pragma once

#include "framework/Framework.h"
#include "framework/flexgrid/AxHost.h"
#include "framework/flexgrid/FlexGrid.h"
#include "framework/flexgrid/FlexGridEvents.h"

#include <set>
#include <vector>

// Notifications to the notify window.
const UINT WM_GRID_CELLCHANGED = WM_APP + 21;     // sent: wParam id, lParam MAKELONG(row, column)
const UINT WM_GRID_ROWSSELECTED = WM_APP + 22;    // posted: wParam MAKELONG(id, button), lParam MAKELONG(x, y)
const UINT WM_GRID_COLUMNSSELECTED = WM_APP + 23; // posted: as above
const UINT WM_GRID_CLICK = WM_APP + 24;           // posted: as above
const UINT WM_GRID_CURRENTCELL = WM_APP + 25;     // posted: wParam id, lParam MAKELONG(row, column)
const UINT WM_GRID_BEGINEDIT = WM_APP + 26;       // sent: wParam grid window, lParam GridEditInfo*; result editor
const UINT WM_GRID_ENDEDIT = WM_APP + 27;         // sent: as above; result 0 accepts, non-zero refuses
const UINT WM_GRID_KEY = WM_APP + 28;             // posted: wParam id, lParam MAKELONG(key, 1 Shift | 2 Ctrl)

enum GridSelectionMode : int { GRIDSEL_ROWS = 1, GRIDSEL_COLUMNS = 2, GRIDSEL_CELLS = 4 };

// The record a grid lends its owner's editor: the cell's text when the edit
// began, the cell, and where the editor goes in the grid window's client pixels.
struct GridEditInfo {
    BSTR m_Text = nullptr;
    int m_Column = 0;
    int m_Row = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 0;
    int m_Height = 0;

    GridEditInfo() = default;
    GridEditInfo(const GridEditInfo&) = delete;
    GridEditInfo& operator=(const GridEditInfo&) = delete;
    ~GridEditInfo() { Clear(); }
    void Clear();
};

// The grid's own colour of a cell: what the control paints for a cell colour of 0.
const COLORREF kGridOwnColor = 0;

struct GridCellState {
    int Selected = 0;
    COLORREF BackColor = kGridOwnColor; // shown while the cell is not selected
    COLORREF ForeColor = kGridOwnColor;
};

// Shared by the grid hosts: lays the caption out over width and returns its
// height; the caption's WM_CTLCOLORSTATIC answer (the brush is kept by the
// caller); wheel scrolling of the control; the control's font and window;
// the line (row or column) shown at index: a hidden one gives way to the
// next visible one after it, else to fallback.
int LayoutGridCaption(CWindow& caption, int width);
LRESULT GridCaptionColor(IMSFlexGrid* grid, HDC dc, HBRUSH& brush, COLORREF& brushColor);
void ScrollGridByWheel(IMSFlexGrid* grid, HWND control, WPARAM wParam, LPARAM lParam);
HFONT GridFontOf(IMSFlexGrid* grid);
HWND GridWindowOf(IMSFlexGrid* grid);
long VisibleGridLine(IMSFlexGrid* grid, bool rows, long index, long count, long fallback);

class GridControl : public CWindowImpl<GridControl>, public FlexGridEventSink {
public:
    enum { IDC_GRID_CAPTION = 164, IDC_GRID_HOST = 213 };

    GridControl();
    ~GridControl() override;

    void ReleaseControl();

    // Set-up
    void SetSelectionMode(int bits) { m_SelectionMode = bits; }
    void SetSelectionRange(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void EnableMultiSelect(bool enable) { m_MultiSelect = enable ? 1 : 0; }
    void SetSize(int rows, int columns);
    int GetRowCount();
    int GetColumnCount();
    void SetRowOffset(int offset) { m_RowOffset = offset; }
    void SetColumnOffset(int offset) { m_ColumnOffset = offset; }
    void EnableNotifications(bool enable) { m_Busy = enable ? 0 : 1; }
    HWND SetNotifyWindow(HWND window);
    HWND GetNotifyWindow();

    // Current cell
    int GetCurrentRow();
    int GetCurrentColumn();
    int SetCurrentRow(int row);       // the previous row; out of range: m_RowCount - 1, nothing changes
    int SetCurrentColumn(int column); // likewise
    int GetMouseRow() const { return m_MouseRow; }
    int GetMouseColumn() const { return m_MouseColumn; }
    void ScrollToCell(int row, int column);
    bool IsRowVisible(int row);
    bool IsColumnVisible(int column);
    int HitFixedArea() const; // bit 1: above R0, bit 2: left of C0 (of the last mouse-down)

    // Selection
    int SelectCell(int row, int column);
    int DeselectCell(int row, int column);
    bool IsCellSelected(int row, int column) const;
    void ClearSelection();
    void DeselectAll() { ClearSelection(); }
    void SelectAll();
    void GetSelectedRows(std::vector<int>& rows) const;
    void GetSelectedColumns(std::vector<int>& columns) const;

    // Cells
    int SetCellReadOnly(int row, int column, bool readOnly);
    bool IsCellReadOnly(int row, int column) const;
    void UpdateReadOnlyColor();
    void SetCurrentCellBackColor(COLORREF color) { SetCurrentCellColor(true, color); }
    void SetCurrentCellForeColor(COLORREF color) { SetCurrentCellColor(false, color); }
    CComBSTR SetCurrentCellText(BSTR text); // the text it replaced
    VARIANT_BOOL SetRedraw(VARIANT_BOOL redraw); // the previous Redraw

    // Editing and keys
    int BeginEdit();
    int TranslateKey(const MSG& msg); // non-zero: consumed, do not dispatch

    // Focus, fonts, the control
    HWND HasFocus();
    void SetFocusToGrid();
    CComPtr<IMSFlexGrid> GetGrid() { return m_Grid; }
    HWND GetGridWindow() { return GridWindowOf(m_Grid); }
    HFONT GetFont();
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();

    BEGIN_MSG_MAP(GridControl)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_PARENTNOTIFY, OnParentNotify)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    // Events of the control
    void OnDblClick() override;
    void OnRowColChange() override;
    void OnMouseUp(short button, short shift, long x, long y) override;
    void OnMouseDown(short button, short shift, long x, long y) override;
    virtual LRESULT OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    LRESULT OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseWheel(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    int FirstCellRow();
    int FirstCellColumn();
    bool InGrid(int row, int column) const
    {
        return row >= 0 && row < m_RowCount && column >= 0 && column < m_ColumnCount;
    }
    GridCellState& State(int row, int column) { return m_Cells[static_cast<size_t>(row) * m_ColumnCount + column]; }
    const GridCellState& State(int row, int column) const
    {
        return m_Cells[static_cast<size_t>(row) * m_ColumnCount + column];
    }
    void SetCurrentCellColor(bool back, COLORREF color);
    // Paint a cell highlighted and mark it, or restore its own colours and
    // unmark it; the caller holds m_Busy.
    void MarkCell(int row, int column);
    void UnmarkCell(int row, int column);
    void SelectLinesByMouse(bool rows, short button, short shift, long x, long y);
    void SelectCellsByMouse(short button, short shift, long x, long y);
    int VisibleLineFrom(bool rows, int index);
    bool OutsideRange(int row, int column) const;
    void PostMouseNotification(UINT message, short button, long x, long y);
    void PostKey(WPARAM key, int flags);
    // Ends the edit after Enter or Tab (false: refused, the editor stays) or Esc.
    bool EndEditByKey(const MSG& msg);
    void CloseEditor(bool clearRecord);
    // The focus-return and hide paths: ask the owner, put the start text back when refused.
    void EndEditOnLeave();

    std::vector<GridCellState> m_Cells;
    std::set<DWORD> m_ReadOnlyCells;
    int m_RowCount = 0, m_ColumnCount = 0;
    int m_MouseRow = 0, m_MouseColumn = 0;
    int m_CurrentRow = 0, m_CurrentColumn = 0;
    int m_SavedTopRow = 0;
    int m_SelectedCount = 0;
    int m_SelectionMode = 0;
    int m_RangeFirstRow = 0, m_RangeFirstColumn = 0, m_RangeLastRow = 0, m_RangeLastColumn = 0;
    int m_RangeSet = 0;
    int m_AnchorRow = -1, m_AnchorColumn = -1;
    CWindow m_Caption;
    int m_RowOffset = 0, m_ColumnOffset = 0;
    CWindow m_Editor;
    CAxWindow m_Host;
    CComPtr<IUnknown> m_Control;
    CComPtr<IMSFlexGrid> m_Grid;
    CWindow m_NotifyWindow;
    int m_Busy = 0;
    CComBSTR m_PreviousText;
    int m_MultiSelect = 1;
    HBRUSH m_CaptionBrush = nullptr;
    COLORREF m_CaptionBrushColor = 0;
    COLORREF m_ReadOnlyColor;
    GridEditInfo m_EditInfo;
    bool m_HidingForResize = false;
};
