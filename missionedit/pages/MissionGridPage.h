// What the Waypoints, Routes and Alerts pages share: a grid on the page, the
// in-place editor windows made as its children, painting held off while the
// mission is loaded or cleared, the status bar texts while visible, and the
// Edit commands on whole items with each page's own clipboard.
#pragma once

#include "core/QuendelError.h"
#include "mission/DBObservable.h"
#include "resources/resource.h"
#include "shell/controls/GridControl.h"
#include "shell/controls/TabPage.h"

#include <initializer_list>

class DistanceEditor;
class EditControl;
class MissionDatabase;
class MissionMenu;
class QuendelStatusBar;

class MissionGridPage : public TabPage, public DBObserver, public QuendelError
{
public:
    BEGIN_MSG_MAP(MissionGridPage)
        COMMAND_ID_HANDLER(ID_EDIT_CUT, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_COPY, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_PASTE, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DESELECT_ALL, OnEditCommand)
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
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

    // Commands of the Edit menu and of the context menu; none while the page
    // is hidden.
    void ExecuteEditCommand(UINT command);
    // The items of both menus as the selection and the clipboard allow.
    virtual void EnableEditCommands(MissionMenu* menu) = 0;
    virtual bool CanPaste() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    // Cut asks as Delete does, and copies only once the delete may go ahead.
    void Cut();
    void Delete();
    virtual void SelectAll();
    virtual void DeselectAll();

protected:
    // The Edit commands sent by the menu bar.
    virtual LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // Whether the selected items may be deleted; asked before Delete and Cut.
    virtual bool ConfirmDelete() { return true; }
    // Deletes the selected items, under the wait cursor.
    virtual void DeleteSelected() = 0;
    // A command of the page's context menu beyond the Edit commands.
    virtual void ExecutePageCommand(UINT) {}
    // The Edit pop-up of the main window's menu bar; as the context menu by default.
    virtual void EnableEditMenu(MissionMenu* menu) { EnableEditCommands(menu); }
    // Cut, Copy and Delete as any, Paste as paste, Select All and Deselect All on.
    static void EnableClipboardCommands(MissionMenu* menu, bool any, bool paste);
    // The context menu of the kind at the screen point, then its chosen command.
    void TrackContextMenu(UINT context, int x, int y);

    // Destroys the editor's window, when it still exists, and deletes it.
    static void ReleaseDistanceEditor(DistanceEditor*& editor);

    // Painting off while the mission is loaded, cleared or merged.
    void HoldPainting();
    // Painting on again, then the status texts.
    void ResumePainting();
    // Column 1 of the row current and the top left in view, without notifying.
    void ReturnToFirstCell(int row);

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

    // The grid frozen and its current cell kept while the object lives: at
    // the end the cell goes back, then painting as it was.
    class FrozenCell
    {
    public:
        explicit FrozenCell(MissionGridPage& page)
            : m_Page(page), m_Painting(page.FreezeGrid()), m_Row(page.m_Grid.GetCurrentRow()),
              m_Column(page.m_Grid.GetCurrentColumn())
        {
        }
        ~FrozenCell()
        {
            m_Page.m_Grid.SetCurrentRow(m_Row);
            m_Page.m_Grid.SetCurrentColumn(m_Column);
            m_Page.ThawGrid(m_Painting);
        }
        FrozenCell(const FrozenCell&) = delete;
        FrozenCell& operator=(const FrozenCell&) = delete;

    private:
        MissionGridPage& m_Page;
        VARIANT_BOOL m_Painting;
        int m_Row;
        int m_Column;
    };

    int m_RedrawAllowed = 1;
    int m_LiveUpdates = 0;
    GridControl m_Grid;
    HWND m_CellEdit = nullptr;
    HWND m_CellCombo = nullptr;
    // The filter on the cell edit while it edits a name.
    EditControl* m_NameEditor = nullptr;
};
