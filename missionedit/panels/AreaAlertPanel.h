// The kind panel for area alerts: "Alert When:" Inside or Outside with its
// icon, and the area's waypoints in a 15-row grid edited in place and by the
// list commands of the Edit menu, the keyboard and a context menu. While the
// panel is shown a thread keyboard hook gives it the first look at the keys
// typed in its mode list and its grid.
#pragma once

#include "missionedit/panels/AlertPanelBase.h"
#include "missionedit/panels/AreaWaypointList.h"
#include "resources/resource.h"
#include "shell/controls/GridControl.h"

#include <commctrl.h>

#include <vector>

class AlertArea;
class MissionMenu;

class AlertSpecificArea : public AlertSpecificBase
{
public:
    BEGIN_MSG_MAP(AlertSpecificArea)
        COMMAND_HANDLER(IDC_AREA_MODE, CBN_SELCHANGE, OnAreaModeChange)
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
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_NCPAINT, OnAreaNcPaint)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocusMessage)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_AREA_MODE)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    END_MSG_MAP()

    AlertSpecificArea();
    ~AlertSpecificArea() override;

    void Reset() override;
    void BuildControls() override;
    void FillValues() override;
    LRESULT OnComboKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    virtual void OnSetFocus();

    // A list command (the Edit commands and Insert WP Here), while the panel is shown.
    void DoCommand(UINT id);
    bool CanPaste() { return m_List.CanPaste(); }
    void UpdateMenu(MissionMenu* menu) { m_List.EnableCommands(*menu); }
    std::vector<unsigned> GetSelectedIndices() { return m_List.GetSelectedIndices(); }
    void ShowContextMenu(int x, int y);

    GridControl& GetGrid() { return m_Grid; }
    HWND GetModeList() const { return m_ModeList; }
    HWND GetModeIcon() const { return m_ModeIcon; }
    HWND GetCellCombo() const { return m_CellCombo; }
    const std::vector<unsigned>& GetClipboard() const { return m_List.clipboard; }
    // The panel the keyboard hook serves, none while no hook is installed.
    static AlertSpecificArea* HookedPanel();

private:
    LRESULT OnAreaModeChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnGridColumnsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnAreaNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocusMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    AlertArea* AreaAlert() const;
    void InstallHook();
    void RemoveHook();
    static LRESULT CALLBACK AreaKeyboardHook(int code, WPARAM wParam, LPARAM lParam);

    HIMAGELIST m_ModeIcons = nullptr;
    CContainedWindow m_ModeList;
    HWND m_ModeIcon = nullptr;
    GridControl m_Grid;
    HWND m_CellCombo = nullptr;
    AreaWaypointList m_List;
};
