// "Route Properties": one route's number, name, alert radius, SA flag and
// legs on a working copy that OK and Apply store; the Number list steps to
// other routes or, for a route the opener has built and not stored yet,
// chooses its number. The legs are edited in a grid with their own
// clipboard, commands and context menu.
#pragma once

#include "framework/Framework.h"
#include "missionedit/dialogs/MissionPropertiesCallback.h"
#include "resources/resource.h"
#include "shell/controls/GridControl.h"

#include <vector>

class DistanceEditor;
class EditControl;
class MissionDatabase;
class MissionMenu;
class Route;

class RoutePropertiesDlg : public CAxDialogImpl<RoutePropertiesDlg>, public MissionPropertiesCallback
{
public:
    enum { IDD = IDD_ROUTE_PROPERTIES };

    BEGIN_MSG_MAP(RoutePropertiesDlg)
        COMMAND_HANDLER(IDC_RTE_NUMBER, CBN_SELCHANGE, OnNumberChange)
        COMMAND_ID_HANDLER(IDC_RTE_NAME, OnNameCommand)
        COMMAND_HANDLER(IDC_RTE_SA, BN_CLICKED, OnSAClicked)
        COMMAND_RANGE_HANDLER(IDC_RTE_RADIUS, IDC_RTE_RADIUS_UNIT, OnRadiusCommand)
        COMMAND_ID_HANDLER(IDC_RTE_LEG_COMBO, OnCellComboCommand)
        COMMAND_HANDLER(IDOK, BN_CLICKED, OnCloseOrApply)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCloseOrApply)
        COMMAND_HANDLER(IDC_RTE_APPLY, BN_CLICKED, OnCloseOrApply)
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
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // With a route: that route, built by the opener and not stored yet.
    RoutePropertiesDlg(int number, const Route* route);
    ~RoutePropertiesDlg() override;
    RoutePropertiesDlg(const RoutePropertiesDlg&) = delete;
    RoutePropertiesDlg& operator=(const RoutePropertiesDlg&) = delete;

    // The number a new route was stored under; 0 until then.
    int GetRoute() const { return m_StoredNumber; }

    int GetNumber() const { return m_Number; }
    int IsNew() const { return m_IsNew; }
    int IsModified() const { return m_Modified; }
    const Route* GetWorkingCopy() const { return m_Route; }
    GridControl& GetGridControl() { return m_Grid; }
    HWND GetCellCombo() const { return m_CellCombo; }
    const std::vector<unsigned>& GetLegClipboard() const { return m_LegClipboard; }
    // The dialog the keyboard hook serves, none while no hook is installed.
    static RoutePropertiesDlg* GetHookedDialog();

    void LoadRoute();
    void ShowRoute();

    // The leg list.
    void InitLegGrid();
    void ClearLegCells();
    void RefreshLegs();
    void UpdateEmptyRouteMark();
    std::vector<int> GetSelectedLegs();
    bool CanPaste();
    void ClearLegClipboard() { m_LegClipboard.clear(); }
    void CopyLegs();
    void Cut();
    void DeleteLegs();
    void PasteLegs();
    void InsertLeg();
    void ReverseLegs();
    void SelectAll();
    void DeselectAll();
    void ExecuteEditCommand(UINT command);
    void EnableEditCommands(MissionMenu* menu);
    void ShowContextMenu(int x, int y);

protected:
    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNumberChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNameCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSAClicked(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnRadiusCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCellComboCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCloseOrApply(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnGridColumnsSelected(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridClick(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridBeginEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridEndEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGridKey(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
    void InstallHook();
    // Removes the hook and forgets this dialog, whichever way it ends.
    void RemoveHook();
    // 1 when the dialog may leave the shown route (after asking when changed).
    int ConfirmDiscard();
    void StoreRoute();
    // Creates the route in the database when needed and gives it the copy.
    void StoreIntoDatabase();
    void ReleaseEditors();
    HWND BeginLegEdit(GridEditInfo& info);
    void SelectNumber(int number);
    void SetText(int row, const char* text);

    MissionDatabase* m_MissionData = nullptr;
    Route* m_Route = nullptr;
    int m_StoredNumber = 0;
    int m_Number = 0;
    int m_IsNew = 0;
    int m_Modified = 0;
    int m_NameEdited = 0;
    std::vector<unsigned> m_LegClipboard;
    EditControl* m_NameEditor = nullptr;
    DistanceEditor* m_RadiusEditor = nullptr;
    GridControl m_Grid;
    HWND m_CellCombo = nullptr;
};
