// "Alert Properties": one alert's number, name, type and mode above, the
// details of its type in a pane below, all on a working copy that OK and
// Apply store. The Number list steps to other alerts or, for an alert the
// opener has built and not stored yet, chooses its number. The dialog grows
// and shrinks with the pane of the type shown.
#pragma once

#include "framework/Framework.h"
#include "missionedit/dialogs/AlertTypePanes.h"
#include "missionedit/dialogs/MissionPropertiesCallback.h"
#include "resources/resource.h"

class Alert;
class AlertAreaPropertiesDlg;
class EditControl;
class MissionDatabase;

class AlertPropertiesDlg : public CAxDialogImpl<AlertPropertiesDlg>, public MissionPropertiesCallback
{
public:
    enum { IDD = IDD_ALERT_PROPERTIES };

    BEGIN_MSG_MAP(AlertPropertiesDlg)
        COMMAND_HANDLER(IDC_ADLG_NUMBER, CBN_SELCHANGE, OnNumberChange)
        COMMAND_HANDLER(IDC_ADLG_NAME, EN_KILLFOCUS, OnNameEdit)
        COMMAND_HANDLER(IDC_ADLG_NAME, EN_CHANGE, OnNameEdit)
        COMMAND_HANDLER(IDC_ADLG_TYPE, CBN_SELENDOK, OnTypeChange)
        COMMAND_HANDLER(IDC_ADLG_MODE, CBN_SELENDOK, OnModeChange)
        COMMAND_HANDLER(IDOK, BN_CLICKED, OnCommandButton)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCommandButton)
        COMMAND_HANDLER(IDC_ADLG_APPLY, BN_CLICKED, OnCommandButton)
        MESSAGE_HANDLER(WM_ALERTPANECHANGED, OnPaneChanged)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // With newAlert: an alert the opener built and did not store, to be
    // stored under number or another free one.
    AlertPropertiesDlg(int number, const Alert* newAlert);
    ~AlertPropertiesDlg() override;
    AlertPropertiesDlg(const AlertPropertiesDlg&) = delete;
    AlertPropertiesDlg& operator=(const AlertPropertiesDlg&) = delete;

    // The number the handed-in alert was stored under; 0 while it never was.
    int GetAlert() const { return m_CreatedNumber; }

    int GetNumber() const { return m_Number; }
    int IsNew() const { return m_IsNew; }
    int IsModified() const { return m_Modified; }
    const Alert* GetWorkingAlert() const { return m_WorkingAlert; }
    HWND GetShownPane() const { return m_ShownPane; }
    AlertAreaPropertiesDlg* GetAreaPane() const { return m_AreaPane; }

private:
    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNumberChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNameEdit(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnTypeChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnModeChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCommandButton(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnPaneChanged(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void FillNumberList();
    // The pane for the working copy's type, made on first need.
    void SelectPane();
    void RefreshFields();
    // Moves the buttons and frame 1400 and resizes the dialog to end one
    // dialog-frame height below the shown pane.
    void LayoutForPane();
    // Stores the working copy under m_Number; 0 when the store failed.
    int Apply();
    // 1 when the dialog may go on, after saving or dropping the changes.
    int QuerySave();
    // The name box's text into the working copy, as when it loses the focus.
    void CommitName();
    // The working copy for another type, or none when it cannot be built.
    Alert* BuildForType(const AlertType* type);
    void DestroyPanes();
    void ReleaseNameEditor();
    void SelectData(int id, int data);

    MissionDatabase* m_MissionData = nullptr;
    EditControl* m_NameEditor = nullptr;
    Alert* m_WorkingAlert = nullptr;
    int m_CreatedNumber = 0;
    int m_Number = 0;
    int m_IsNew = 0;
    int m_Modified = 0;
    HWND m_ShownPane = nullptr;
    HWND m_PaneToShow = nullptr;
    AlertAreaPropertiesDlg* m_AreaPane = nullptr;
    AlertCirclePropertiesDlg* m_CirclePane = nullptr;
    AlertLinePropertiesDlg* m_LinePane = nullptr;
    AlertPositionPropertiesDlg* m_PositionPane = nullptr;
    AlertRectanglePropertiesDlg* m_RectanglePane = nullptr;
    AlertTimePropertiesDlg* m_TimePane = nullptr;
};
