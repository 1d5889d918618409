// GridWindow: the grid host of the Detail Settings dialog. It hosts the grid
// control under a caption, edits a cell in place with a drop-down list of
// its own (opened by a double click or Enter, committed at every change of
// the choice), keeps its selection as a list of cells with the colours they
// had, and reports to its notify window with three messages.
//
// Row and column numbers are the control's own (fixed ones included).
#pragma once

#include "framework/Framework.h"
#include "framework/flexgrid/AxHost.h"
#include "framework/flexgrid/FlexGrid.h"
#include "framework/flexgrid/FlexGridEvents.h"
#include "shell/controls/GridControl.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Notifications to the notify window.
const UINT WM_GRIDWINDOW_CELLCHANGED = WM_APP + 18; // sent: wParam id, lParam MAKELONG(row, column)
const UINT WM_GRIDWINDOW_HEADERCLICK = WM_APP + 19; // posted: wParam MAKELONG(id, button), lParam MAKELONG(x, y)
const UINT WM_GRIDWINDOW_CELLCLICK = WM_APP + 20;   // posted: as above

// The background of a cell whose value was changed and not yet saved.
const COLORREF kChangedCellColor = RGB(128, 255, 255);

// A selected cell and the colours it had before it was highlighted.
struct GridSelectedCell {
    int16_t m_Row;
    int16_t m_Column;
    COLORREF m_BackColor;
    COLORREF m_ForeColor;
};

class GridWindow : public CWindowImpl<GridWindow>, public FlexGridEventSink {
public:
    enum { IDC_GRID_HOST = 162, IDC_GRID_EDITOR = 163, IDC_GRID_CAPTION = 164 };

    GridWindow() = default;
    ~GridWindow() override;

    BEGIN_MSG_MAP(GridWindow)
        MESSAGE_HANDLER(WM_PARENTNOTIFY, OnParentNotify)
        COMMAND_HANDLER(IDC_GRID_EDITOR, CBN_SELCHANGE, OnEditorSelChange)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

    void SetSelectionMode(int bits) { m_SelectionMode = bits; }
    void EnableMultiSelect(int enable) { m_MultiSelect = enable; }
    // The in-cell choices, in list order; returns their number.
    int FillEditorList(const std::vector<std::string>& choices);

    int SelectCell(int row, int column);
    void ClearSelection();
    const std::vector<GridSelectedCell>& GetSelectedCells() const { return m_Selection; }
    std::vector<GridSelectedCell>& GetSelectedCells() { return m_Selection; }

    int SetCellReadOnly(int row, int column, bool readOnly);
    bool IsCellReadOnly(int row, int column) const;

    CComPtr<IMSFlexGrid> GetGrid() { return m_Grid; }
    CComBSTR GetPreviousText() const { return m_PreviousText; }
    HWND GetGridWindow() { return GridWindowOf(m_Grid); }
    HWND GetEditor() const { return m_Editor.m_hWnd; }

    // Non-zero: the key was consumed.
    int TranslateKey(const MSG& msg);
    // Opens the list over the current cell.
    int BeginEdit();
    void SetFocusToGrid();

    // While one lives, moves of the current cell leave an open list open: the
    // owner reads and colours cells through the current cell and puts it back.
    class KeepEditorOpen {
    public:
        explicit KeepEditorOpen(GridWindow& grid) : m_Grid(grid) { ++m_Grid.m_KeepEditor; }
        ~KeepEditorOpen() { --m_Grid.m_KeepEditor; }
        KeepEditorOpen(const KeepEditorOpen&) = delete;
        KeepEditorOpen& operator=(const KeepEditorOpen&) = delete;

    private:
        GridWindow& m_Grid;
    };

    static int TwipsPerPixelX() { return GridControl::TwipsPerPixelX(); }
    static int TwipsPerPixelY() { return GridControl::TwipsPerPixelY(); }

    void SetNotifyWindow(HWND window) { m_NotifyWindow = window; }
    HWND GetNotifyWindow();

    // Events of the control.
    void OnDblClick() override;
    virtual void HideEditor();
    void OnMouseUp(short button, short shift, long x, long y) override;
    void OnMouseDown(short button, short shift, long x, long y) override;

private:
    void OnRowColChange() override { HideEditor(); }

    LRESULT OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditorSelChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseWheel(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void ReleaseControl();
    // The list over the current cell (row, column), a data cell not read-only.
    void OpenEditor();
    int SelectedIndex(int row, int column) const;
    void SelectLine(bool rows, long line);
    void PostClick(UINT message, short button, long x, long y);

    std::vector<GridSelectedCell> m_Selection;
    std::set<DWORD> m_ReadOnlyCells;
    int m_SelectionMode = 0;
    CWindow m_Caption;
    CWindow m_Editor;
    CAxWindow m_Host;
    CComPtr<IUnknown> m_Control;
    CComPtr<IMSFlexGrid> m_Grid;
    CWindow m_NotifyWindow;
    int m_Applying = 0;
    int m_KeepEditor = 0;
    int m_RowHeightMin = 0;
    CComBSTR m_PreviousText;
    int m_MultiSelect = 1;
    HBRUSH m_CaptionBrush = nullptr;
    COLORREF m_CaptionBrushColor = 0;
};
