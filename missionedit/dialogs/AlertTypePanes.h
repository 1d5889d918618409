// The panes below the common fields of the alert properties dialog, one per
// family of alert types: circle (Anchor, Hazard), line (Boundary Line, Phase
// Line), position error (1-D, 2-D, 3-D), rectangle (Buffer Zone, Corridor)
// and time (Time/Date). Each is a child dialog that edits the dialog's
// working copy through the alert's setters and tells the dialog after every
// change a setter accepted.
#pragma once

#include "framework/Framework.h"
#include "mission/Alert.h"
#include "missionedit/panels/AlertFieldSet.h"
#include "resources/resource.h"
#include "shell/controls/MissionComboboxControl.h"

#include <commctrl.h>

#include <functional>
#include <initializer_list>

class EditControl;

// Sent by a pane to the dialog (wParam and lParam 0) after it changed the
// working copy.
const UINT WM_ALERTPANECHANGED = WM_APP + 30;

// Right-aligned labels of the dialog whose text is wider than their place
// (fonts differ between systems) grow to the left, as far as the dialog's edge.
void FitRightAlignedLabels(HWND dialog);

// What the panes share: the child dialog from the pane's template, the
// mission, the waypoint lists and distance fields with their handlers.
class AlertPaneBase : public CDialogImplBase, public MissionComboboxControl, protected AlertFieldSet
{
public:
    BEGIN_MSG_MAP(AlertPaneBase)
        MESSAGE_HANDLER(WM_COMMAND, OnFieldCommand)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    explicit AlertPaneBase(UINT templateId) : m_TemplateId(templateId) {}
    ~AlertPaneBase() override;

    // The hidden child dialog of parent.
    HWND Create(HWND parent) { return CreateFromTemplate(m_TemplateId, parent, 0); }
    // Shows the working copy's values.
    virtual void FillValues();

protected:
    // The working copy when its type is one of types, else none.
    template <class T>
    static T* Typed(Alert* workingCopy, std::initializer_list<const AlertType*> types)
    {
        if (!workingCopy)
            return nullptr;
        for (const AlertType* type : types)
            if (workingCopy->GetType() == type)
                return dynamic_cast<T*>(workingCopy);
        return nullptr;
    }

    // Binds the fields to the template's controls, after the mission is known.
    virtual void InitControls() {}
    void UseWaypointList(WaypointField& field, int id);
    void UseDistanceField(DistanceField& field, int editId, int unitsId);
    void NotifyChanged();

    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnFieldCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCtlColorEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // The circle pane shows itself again after a waypoint was chosen.
    bool m_RefillAfterWaypoint = false;

private:
    UINT m_TemplateId;
};

class AlertCirclePropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_CIRCLE_PANE };
    explicit AlertCirclePropertiesDlg(Alert* workingCopy);
    HWND GetWaypointList() const { return m_Waypoint.list; }
    HWND GetDistanceEdit() const { return m_Distance.edit; }

protected:
    void InitControls() override;

private:
    AlertCircle* m_TypedAlert;
    WaypointField m_Waypoint;
    DistanceField m_Distance;
};

class AlertLinePropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_LINE_PANE };
    explicit AlertLinePropertiesDlg(Alert* workingCopy);

protected:
    void InitControls() override;

private:
    AlertLine* m_TypedAlert;
    WaypointField m_First;
    WaypointField m_Second;
};

class AlertPositionPropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_POSITION_PANE };
    explicit AlertPositionPropertiesDlg(Alert* workingCopy);

protected:
    void InitControls() override;

private:
    AlertPosition* m_TypedAlert;
    DistanceField m_Limit;
};

class AlertRectanglePropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_RECTANGLE_PANE };

    BEGIN_MSG_MAP(AlertRectanglePropertiesDlg)
        COMMAND_ID_HANDLER(IDC_APANE_RECTANGLE_CALC, OnCalcTypeChange)
        CHAIN_MSG_MAP(AlertPaneBase)
    END_MSG_MAP()

    explicit AlertRectanglePropertiesDlg(Alert* workingCopy);
    void FillValues() override;

protected:
    void InitControls() override;

private:
    LRESULT OnCalcTypeChange(WORD code, WORD id, HWND control, BOOL& handled);
    void ShowCalcType();

    AlertRectangle* m_TypedAlert;
    WaypointField m_First;
    WaypointField m_Second;
    DistanceField m_Distance;
};

class AlertTimePropertiesDlg : public AlertPaneBase
{
public:
    enum { IDD = IDD_ALERT_TIME_PANE };

    BEGIN_MSG_MAP(AlertTimePropertiesDlg)
        COMMAND_HANDLER(IDC_APANE_TIME_REMARK, EN_KILLFOCUS, OnRemarkEdit)
        COMMAND_HANDLER(IDC_APANE_TIME_REMARK, EN_CHANGE, OnRemarkEdit)
        NOTIFY_RANGE_HANDLER(IDC_APANE_TIME_DATE, IDC_APANE_TIME_TIME, OnDateTimeChange)
        CHAIN_MSG_MAP(AlertPaneBase)
    END_MSG_MAP()

    explicit AlertTimePropertiesDlg(Alert* workingCopy);
    ~AlertTimePropertiesDlg() override;
    void FillValues() override;

protected:
    void InitControls() override;

private:
    LRESULT OnRemarkEdit(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDateTimeChange(int id, LPNMHDR header, BOOL& handled);

    AlertTime* m_TypedAlert;
    EditControl* m_RemarkEditor = nullptr;
    // Set while the controls are written: their notifications change nothing.
    int m_Filling = 0;
};
