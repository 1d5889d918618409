// What the Waypoints and Routes pages share: a grid that fills the page, the
// in-place editor windows made as its children, painting held off while the
// mission is loaded or cleared, and the status bar texts while visible.
#pragma once

#include "core/QuendelError.h"
#include "mission/DBObservable.h"
#include "shell/controls/GridControl.h"
#include "shell/controls/TabPage.h"

#include <initializer_list>

class MissionDatabase;
class QuendelStatusBar;

class MissionGridPage : public TabPage, public DBObserver, public QuendelError
{
public:
    BEGIN_MSG_MAP(MissionGridPage)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    // The page, its grid and the in-place editor windows. 0 only when the
    // page window cannot be made; a failure after it is reported (error 15)
    // and leaves the page without a working grid.
    BOOL Create(HWND parent, const RECT& rect, int id);
    // Then, when visible, the focus to the grid and the status texts.
    BOOL Show(int nCmdShow) override;

    // Panes 1 and 2 while the page is visible and not frozen.
    virtual void UpdateStatusText() = 0;
    void SetLiveUpdates(int live) { m_LiveUpdates = live; }

    GridControl& GetGridControl() { return m_Grid; }
    HWND GetCellEdit() const { return m_CellEdit; }
    HWND GetCellCombo() const { return m_CellCombo; }

protected:
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // The steps of Create after the page window; false when something could
    // not be made.
    virtual bool CreateGrid() = 0;
    // A hidden child of the grid in the grid's font; throws std::bad_alloc
    // when it cannot be made.
    HWND CreateCellWindow(DWORD exStyle, const wchar_t* className, DWORD style, int id);
    // Rows at least as tall as the cell edit's text and every window's frame.
    void FitRowsToEditors(std::initializer_list<HWND> windows);
    // The mission of the main window.
    MissionDatabase* AskMissionData();
    // The main window's status bar while the page is visible and painting
    // is not held off; none otherwise.
    QuendelStatusBar* VisibleStatusBar();
    // Painting off while the page may switch it; the previous state.
    VARIANT_BOOL FreezeGrid();
    void ThawGrid(VARIANT_BOOL previous);

    int m_RedrawAllowed = 1;
    int m_LiveUpdates = 0;
    GridControl m_Grid;
    HWND m_CellEdit = nullptr;
    HWND m_CellCombo = nullptr;
};
