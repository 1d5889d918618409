// The kind panels below the common alert panel: circle (Hazard, Anchor),
// line (Phase Line, Boundary Line), position error (1-D, 2-D, 3-D),
// rectangle (Corridor, Buffer Zone) and time (Time/Date). The first four are
// one family of waypoint lists and distance fields, each change written into
// the alert at once; the time panel writes a date-time change when a picker
// loses the focus.
#pragma once

#include "core/Measurement.h"
#include "missionedit/panels/AlertFieldSet.h"
#include "missionedit/panels/AlertPanelBase.h"
#include "resources/resource.h"

#include <functional>
#include <typeinfo>
#include <vector>

// Forward declarations are enough because these classes appear here only as pointers.
class DistanceEditor;
class EditControl;

// What the circle, line, position error and rectangle panels share: their
// waypoint lists and distance fields with the handlers of both.
class AlertSpecificFields : public AlertSpecificBase, protected AlertFieldSet
{
protected:
    // The alert shown when it is exactly of class T.
    template <class T>
    T* AlertAs() const
    {
        Alert* alert = GetAlert();
        // Only an exact class match passes; an alert of a class derived from T gives null, as does
        // a panel with no alert.
        return alert && typeid(*alert) == typeid(T) ? static_cast<T*>(alert) : nullptr;
    }
    template <class T>
    std::function<T*()> Shown()
    {
        // The returned callable captures this and calls AlertAs<T> at each use. It lives in fields
        // that are members of the same panel, so it never outlives the panel.
        return [this]() { return AlertAs<T>(); };
    }

    void BuildWaypointField(WaypointField& field, const wchar_t* label, const RECT& labelRect, int labelId,
                            const RECT& rect, int id);
    void BuildDistanceField(DistanceField& field, const wchar_t* label, const RECT& labelRect, int labelId,
                            const RECT& editRect, int editId, const RECT& unitsRect, int unitsId);
    // A drop-down list subclassed into the panel's map (no items yet).
    HWND MakeList(CContainedWindow& list, const RECT& rect, DWORD style, int id);
    // The mission database is set in OnCreate, so before the window is created this passes null.
    void ShowWaypoint(WaypointField& field) { AlertFieldSet::ShowWaypoint(field, m_MissionDatabase); }

    LRESULT OnWaypointCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDistanceCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnUnitCommand(WORD code, WORD id, HWND control, BOOL& handled);
    // A waypoint list of an alert without that waypoint shows on red.
    LRESULT OnCtlColorEdit(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

class AlertSpecificCircle : public AlertSpecificFields
{
public:
    // WM_COMMAND from each control id goes to its handler, and unmatched messages chain to
    // AlertSpecificBase. Each ALT_MSG_MAP section serves the subclassed control with that map id:
    // edits use OnKeyDown, combos use OnComboKeyDown, so only Tab is taken from them.
    BEGIN_MSG_MAP(AlertSpecificCircle)
        COMMAND_ID_HANDLER(IDC_CIRCLE_WAYPOINT, OnWaypointCommand)
        COMMAND_ID_HANDLER(IDC_CIRCLE_RADIUS, OnDistanceCommand)
        COMMAND_ID_HANDLER(IDC_CIRCLE_UNITS, OnUnitCommand)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_CIRCLE_WAYPOINT)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    ALT_MSG_MAP(IDC_CIRCLE_RADIUS)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_CIRCLE_UNITS)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    END_MSG_MAP()

    AlertSpecificCircle();
    void BuildControls() override;
    void FillValues() override;

    HWND GetWaypointList() const { return m_Centre.list; }
    HWND GetRadiusEdit() const { return m_Radius.edit; }
    HWND GetUnitList() const { return m_Radius.units; }
    DistanceEditor* GetRadiusEditor() const { return m_Radius.editor; }

private:
    // Members are built in declaration order, which matches the constructor's initializer list.
    WaypointField m_Centre;
    DistanceField m_Radius;
};

class AlertSpecificLine : public AlertSpecificFields
{
public:
    // Only the two waypoint lists, so there are no distance or units handlers.
    BEGIN_MSG_MAP(AlertSpecificLine)
        COMMAND_ID_HANDLER(IDC_LINE_FIRST, OnWaypointCommand)
        COMMAND_ID_HANDLER(IDC_LINE_SECOND, OnWaypointCommand)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_LINE_FIRST)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    ALT_MSG_MAP(IDC_LINE_SECOND)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    END_MSG_MAP()

    AlertSpecificLine();
    void BuildControls() override;
    void FillValues() override;

    HWND GetFirstList() const { return m_First.list; }
    HWND GetSecondList() const { return m_Second.list; }

private:
    WaypointField m_First;
    WaypointField m_Second;
};

class AlertSpecificPosition : public AlertSpecificFields
{
public:
    // There is no WM_CTLCOLOREDIT handler here because this panel has no waypoint list.
    BEGIN_MSG_MAP(AlertSpecificPosition)
        COMMAND_ID_HANDLER(IDC_POSITION_LIMIT, OnDistanceCommand)
        COMMAND_ID_HANDLER(IDC_POSITION_UNITS, OnUnitCommand)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_POSITION_LIMIT)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_POSITION_UNITS)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    END_MSG_MAP()

    AlertSpecificPosition();
    void BuildControls() override;
    void FillValues() override;

    HWND GetLimitEdit() const { return m_Limit.edit; }
    HWND GetUnitList() const { return m_Limit.units; }

private:
    DistanceField m_Limit;
};

class AlertSpecificRectangle : public AlertSpecificFields
{
public:
    // The calc list goes to the private OnCalcCommand; the other ids use the shared handlers.
    BEGIN_MSG_MAP(AlertSpecificRectangle)
        COMMAND_ID_HANDLER(IDC_RECTANGLE_FIRST, OnWaypointCommand)
        COMMAND_ID_HANDLER(IDC_RECTANGLE_SECOND, OnWaypointCommand)
        COMMAND_ID_HANDLER(IDC_RECTANGLE_DISTANCE, OnDistanceCommand)
        COMMAND_ID_HANDLER(IDC_RECTANGLE_UNITS, OnUnitCommand)
        COMMAND_ID_HANDLER(IDC_RECTANGLE_CALC, OnCalcCommand)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_RECTANGLE_FIRST)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    ALT_MSG_MAP(IDC_RECTANGLE_SECOND)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    ALT_MSG_MAP(IDC_RECTANGLE_DISTANCE)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_RECTANGLE_UNITS)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    ALT_MSG_MAP(IDC_RECTANGLE_CALC)
        MESSAGE_HANDLER(WM_KEYDOWN, OnComboKeyDown)
    END_MSG_MAP()

    AlertSpecificRectangle();
    void BuildControls() override;
    void FillValues() override;

    HWND GetFirstList() const { return m_First.list; }
    HWND GetSecondList() const { return m_Second.list; }
    HWND GetDistanceEdit() const { return m_Distance.edit; }
    HWND GetUnitList() const { return m_Distance.units; }
    HWND GetCalcList() const { return m_Calc; }

private:
    // Writes a confirmed calc choice into the alert, or restores the list when the choice is
    // cancelled.
    LRESULT OnCalcCommand(WORD code, WORD id, HWND control, BOOL& handled);
    // Selects the list item that matches the alert's stored calc type.
    void ShowCalcType();

    WaypointField m_First;
    WaypointField m_Second;
    DistanceField m_Distance;
    // A plain list outside the field set, subclassed with map id IDC_RECTANGLE_CALC for its Tab
    // key.
    CContainedWindow m_Calc;
};

// Derives from AlertSpecificBase directly, without the waypoint and distance field set.
class AlertSpecificTime : public AlertSpecificBase
{
public:
    // Pickers report losing focus (NM_KILLFOCUS) and changes (DTN_DATETIMECHANGE) through
    // WM_NOTIFY, and the remark edit reports EN_KILLFOCUS through WM_COMMAND. WM_NCPAINT is caught
    // here before the base map's OnNcPaint. The remark's own key-downs and characters are
    // intercepted in its ALT section.
    BEGIN_MSG_MAP(AlertSpecificTime)
        NOTIFY_HANDLER(IDC_TIME_DATE, NM_KILLFOCUS, OnPickerKillFocus)
        NOTIFY_HANDLER(IDC_TIME_TIME, NM_KILLFOCUS, OnPickerKillFocus)
        NOTIFY_HANDLER(IDC_TIME_DATE, DTN_DATETIMECHANGE, OnPickerChange)
        NOTIFY_HANDLER(IDC_TIME_TIME, DTN_DATETIMECHANGE, OnPickerChange)
        COMMAND_HANDLER(IDC_TIME_REMARK, EN_KILLFOCUS, OnRemarkKillFocus)
        MESSAGE_HANDLER(WM_NCPAINT, OnTimeNcPaint)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_TIME_DATE)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_TIME_TIME)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_TIME_REMARK)
        MESSAGE_HANDLER(WM_KEYDOWN, OnRemarkKeyDown)
        MESSAGE_HANDLER(WM_CHAR, OnRemarkChar)
    END_MSG_MAP()

    AlertSpecificTime();
    ~AlertSpecificTime() override;
    void BuildControls() override;
    void FillValues() override;

    // Writes a picker's change (either picker holds the whole date and time).
    void ApplyDateTime(HWND picker);
    void ApplyRemark();

    HWND GetDatePicker() const { return m_Date; }
    HWND GetTimePicker() const { return m_Time; }
    HWND GetRemarkEdit() const { return m_Remark; }
    int IsDateTimeChanged() const { return m_DateTimeChanged; }

private:
    LRESULT OnPickerKillFocus(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnPickerChange(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnRemarkKillFocus(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnTimeNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnRemarkKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Enter writes the remark; it adds no line to it.
    LRESULT OnRemarkChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    CContainedWindow m_Date;
    CContainedWindow m_Time;
    CContainedWindow m_Remark;
    // Null until the panel builds its remark control.
    EditControl* m_RemarkEditor = nullptr;
    // Starts at 0 and is read through IsDateTimeChanged.
    int m_DateTimeChanged = 0;
};
