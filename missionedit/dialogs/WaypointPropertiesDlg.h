// "Waypoint Properties": every field of one waypoint on a working copy that
// OK and Apply store; the Number list steps to other waypoints or, for a
// waypoint the opener has made and not stored yet, chooses its number. Opens
// in a simple layout that "Advanced >>" widens.
#pragma once

#include "framework/Framework.h"
#include "missionedit/dialogs/MissionPropertiesCallback.h"
#include "resources/resource.h"

#include <commctrl.h>

class DistanceEditor;
class EditControl;
class MagVarEditor;
class MissionDatabase;
class PositionEditor;
class Waypoint;

class WaypointPropertiesDlg : public CAxDialogImpl<WaypointPropertiesDlg>, public MissionPropertiesCallback
{
public:
    enum { IDD = IDD_WAYPOINT_PROPERTIES };

    BEGIN_MSG_MAP(WaypointPropertiesDlg)
        COMMAND_HANDLER(IDC_WPT_NUMBER, CBN_SELCHANGE, OnNumberChanged)
        COMMAND_ID_HANDLER(IDC_WPT_NAME, OnNameOrRemarks)
        COMMAND_ID_HANDLER(IDC_WPT_REMARKS, OnNameOrRemarks)
        COMMAND_ID_HANDLER(IDC_WPT_POSITION, OnPosition)
        COMMAND_RANGE_HANDLER(IDC_WPT_ELEVATION, IDC_WPT_ELEVATION_REFERENCE, OnElevation)
        COMMAND_HANDLER(IDC_WPT_IDENTITY, CBN_SELCHANGE, OnIdentity)
        COMMAND_HANDLER(IDC_WPT_SA, BN_CLICKED, OnSituationalAwareness)
        COMMAND_RANGE_HANDLER(IDC_WPT_RADIUS, IDC_WPT_RADIUS_UNIT, OnAlertRadius)
        COMMAND_RANGE_HANDLER(IDC_WPT_SPEED, IDC_WPT_TRACK, OnGroundSpeedTrack)
        COMMAND_RANGE_HANDLER(IDC_WPT_MAGVAR_TYPE, IDC_WPT_MAGVAR, OnMagvar)
        COMMAND_HANDLER(IDC_WPT_MOVING, BN_CLICKED, OnMoving)
        NOTIFY_RANGE_HANDLER(IDC_WPT_FIX_DATE, IDC_WPT_FIX_TIME, OnPickerNotify)
        COMMAND_HANDLER(IDC_WPT_ADVANCED, BN_CLICKED, OnToggleView)
        COMMAND_HANDLER(IDC_WPT_SIMPLE, BN_CLICKED, OnToggleView)
        COMMAND_HANDLER(IDOK, BN_CLICKED, OnCloseOrApply)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCloseOrApply)
        COMMAND_HANDLER(IDC_WPT_APPLY, BN_CLICKED, OnCloseOrApply)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // With a waypoint: create mode for that waypoint, not stored yet.
    WaypointPropertiesDlg(int number, const Waypoint* waypoint);
    ~WaypointPropertiesDlg() override;
    WaypointPropertiesDlg(const WaypointPropertiesDlg&) = delete;
    WaypointPropertiesDlg& operator=(const WaypointPropertiesDlg&) = delete;

    // The number a new waypoint was stored under; 0 until then.
    int GetResultNumber() const { return m_ResultNumber; }

    int GetNumber() const { return m_Number; }
    int IsCreateMode() const { return m_CreateMode; }
    int IsModified() const { return m_Modified; }
    const Waypoint* GetWorkingCopy() const { return m_WorkingCopy; }

    void FillNumberList();
    void LoadControls();
    void ShowIdentityIcon(int identity);

protected:
    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNumberChanged(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNameOrRemarks(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnPosition(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnElevation(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnIdentity(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSituationalAwareness(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnAlertRadius(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnGroundSpeedTrack(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnMagvar(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnMoving(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnPickerNotify(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnToggleView(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCloseOrApply(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    // The field that has the focus, stored as when it loses the focus.
    void CommitFocusedField();
    // Stamps the copy and stores it under m_Number; the setter's answer.
    int StoreWorkingCopy();
    void ReleaseEditors();
    // Sets m_Modified when the setter took the value.
    void Mark(int taken)
    {
        if (taken)
            m_Modified = 1;
    }
    int SelectedIndex(int id);
    void SelectIndex(int id, int index);
    void SetPickers();

    MissionDatabase* m_MissionData = nullptr;
    Waypoint* m_WorkingCopy = nullptr;
    int m_ResultNumber = 0;
    int m_Number = 0;
    int m_InUse = 0;
    int m_CreateMode = 0;
    int m_Modified = 0;
    int m_NameModified = 0;
    HIMAGELIST m_IdentityImages = nullptr;
    SIZE m_ViewDelta = {0, 0};
    EditControl* m_NameEditor = nullptr;
    EditControl* m_RemarkEditor = nullptr;
    DistanceEditor* m_ElevationEditor = nullptr;
    DistanceEditor* m_SpeedEditor = nullptr;
    DistanceEditor* m_TrackEditor = nullptr;
    DistanceEditor* m_RadiusEditor = nullptr;
    PositionEditor* m_PositionEditor = nullptr;
    MagVarEditor* m_MagvarEditor = nullptr;
    int m_CoordGrid = 0;
    // Set while the controls are written: their notifications change nothing.
    int m_Loading = 0;
};
