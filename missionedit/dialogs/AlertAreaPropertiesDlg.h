// The area pane of the alert properties dialog: "Alert When" and the list of
// waypoints outlining the area in a grid with in-place waypoint choice, its
// own copy buffer, a context menu and keyboard commands. While it is shown a
// thread keyboard hook gives the pane the first look at the keys of its
// controls, so that the grid moves and edits before the dialog manager acts.
#pragma once

#include "missionedit/dialogs/AlertTypePanes.h"
#include "missionedit/panels/AreaWaypointList.h"
#include "shell/controls/GridControl.h"

#include <commctrl.h>

#include <vector>

class AlertArea;

class AlertAreaPropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_AREA_PANE };

    BEGIN_MSG_MAP(AlertAreaPropertiesDlg)
        COMMAND_ID_HANDLER(IDC_APANE_ALERT_WHEN, OnAlertWhenChange)
        COMMAND_ID_HANDLER(IDC_APANE_WAYPOINT_COMBO, OnWaypointCombo)
        COMMAND_ID_HANDLER(ID_EDIT_CUT, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_COPY, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_PASTE, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DESELECT_ALL, OnEditCommand)
        MESSAGE_HANDLER(WM_GRID_COLUMNSSELECTED, OnGridColumnsSelected)
        MESSAGE_HANDLER(WM_GRID_CLICK, OnGridClick)
        MESSAGE_HANDLER(WM_GRID_BEGINEDIT, OnGridBeginEdit)
        MESSAGE_HANDLER(WM_GRID_ENDEDIT, OnGridEndEdit)
        MESSAGE_HANDLER(WM_GRID_KEY, OnGridKey)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        CHAIN_MSG_MAP(AlertPaneBase)
    END_MSG_MAP()

    explicit AlertAreaPropertiesDlg(Alert* workingCopy);
    ~AlertAreaPropertiesDlg() override;

    void FillValues() override { RefreshList(); }
    void RefreshList();
    // A list command, while the pane is shown and the keyboard is in the grid.
    void ExecuteEditCommand(UINT id);
    void EnableEditCommands(MissionMenu& menu) { m_List.EnableCommands(menu); }
    bool CanPaste() { return m_List.CanPaste(); }

    GridControl& GetGrid() { return m_Grid; }
    HWND GetWaypointCombo() const { return m_WaypointCombo; }
    const std::vector<unsigned>& GetClipboard() const { return m_List.clipboard; }
    AlertArea* GetAreaAlert() const { return m_AreaAlert; }
    // The pane the keyboard hook serves, none while no hook is installed.
    static AlertAreaPropertiesDlg* HookedPane();

protected:
    void InitControls() override;

private:
    LRESULT OnAlertWhenChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnWaypointCombo(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnGridColumnsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridKey(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void ShowContextMenu(LPARAM point);
    void ShowModeIcon(int mode);
    void InstallHook();
    void RemoveHook();
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
    // True when the keyboard focus is in the grid.
    bool GridHasFocus() { return m_Grid.HasFocus() != nullptr; }

    HIMAGELIST m_ImageList = nullptr;
    HWND m_AlertWhenCombo = nullptr;
    GridControl m_Grid;
    HWND m_WaypointCombo = nullptr;
    AlertArea* m_AreaAlert;
    AreaWaypointList m_List;
    HACCEL m_Accelerators = nullptr;
};
