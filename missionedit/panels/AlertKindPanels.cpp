/*
 * Builds and drives the circle, line, position-error and rectangle alert panels. Each constructor
 * binds its fields to one alert class's getter and setter through Shown<T>(), which looks the
 * alert up again at every call. BuildControls then creates labels, drop-down lists and edits at
 * fixed panel-pixel rectangles, registering each with the panel and with the AlertFieldSet.
 * FillValues copies the alert's values into them. The command handlers pass list and edit
 * notifications to the field-set routines. The rectangle panel also has a calculation-type list,
 * which it handles here itself.
 */
#include "missionedit/panels/AlertKindPanels.h"

#include "core/Enumeration.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/DistanceEditor.h"

#include <commctrl.h>

namespace {

// Drop-down lists let the user pick only from the items, with no typing. WS_TABSTOP matters
// because AddControl puts only tab-stop controls into the Tab order.
constexpr DWORD ListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Waypoint lists also keep their items sorted, so the index that CB_ADDSTRING returns is where an
// item landed, not the order in which it was added.
constexpr DWORD WaypointListStyle = ListStyle | CBS_SORT;

// The index of the selected item, or CB_ERR (-1) when nothing is selected.
int Selection(HWND combo)
{
    return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

} // namespace

// ---- The shared fields

HWND AlertSpecificFields::MakeList(CContainedWindow& list, const RECT& rect, DWORD style, int id)
{
    // For a combo box, the rectangle's height sets how far the list drops, not the height of the
    // closed field. AddControl then sets the font, the Tab order and the panel bounds.
    HWND combo = MakeControl(L"ComboBox", L"", rect, style, 0, id);
    AddControl(combo);
    // Subclassing sends the combo's own messages, such as WM_KEYDOWN, through the ALT_MSG_MAP
    // section whose number is the CContainedWindow's map id.
    list.SubclassWindow(combo);
    return combo;
}

void AlertSpecificFields::BuildWaypointField(WaypointField& field, const wchar_t* label, const RECT& labelRect,
                                             int labelId, const RECT& rect, int id)
{
    // MakeLabel also records the label, so LabelOverflow measures it when the panel is created.
    MakeLabel(label, labelRect, labelId);
    MakeList(field.list, rect, WaypointListStyle, id);
    AddWaypointField(field);
}

void AlertSpecificFields::BuildDistanceField(DistanceField& field, const wchar_t* label, const RECT& labelRect,
                                             int labelId, const RECT& editRect, int editId, const RECT& unitsRect,
                                             int unitsId)
{
    MakeLabel(label, labelRect, labelId);
    // The edit is registered before the units list, so Tab goes from the number to its units.
    // ES_UPPERCASE turns typed letters into capitals.
    HWND edit = MakeControl(L"Edit", L"", editRect, ES_RIGHT | ES_UPPERCASE | WS_TABSTOP, WS_EX_CLIENTEDGE, editId);
    AddControl(edit);
    MakeList(field.units, unitsRect, ListStyle, unitsId);
    // AddDistanceField receives the edit through this handle alone. The handle is cleared
    // afterwards because ATL's SubclassWindow expects an empty CContainedWindow.
    field.edit.m_hWnd = edit;
    AddDistanceField(field);
    // The panel sees the keys first, ahead of the editor.
    field.edit.m_hWnd = nullptr;
    field.edit.SubclassWindow(edit);
}

LRESULT AlertSpecificFields::OnWaypointCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    // handled is TRUE only when the field set claims the notification; otherwise it goes on down
    // the map to the AlertSpecificBase chain.
    handled = WaypointCommand(code, id) != NotMine;
    return 0;
}

LRESULT AlertSpecificFields::OnDistanceCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    // DistanceCommand's result is ignored, and the notification always continues down the message
    // map.
    DistanceCommand(code, id);
    handled = FALSE;
    return 0;
}

LRESULT AlertSpecificFields::OnUnitCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    // Same rule as OnWaypointCommand, for the units list.
    handled = UnitCommand(code, id) != NotMine;
    return 0;
}

LRESULT AlertSpecificFields::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // COLOR_WINDOW is the default background. A null brush leaves handled FALSE, so the control
    // keeps its default colouring.
    HBRUSH brush = WaypointColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), COLOR_WINDOW);
    handled = brush != nullptr;
    return reinterpret_cast<LRESULT>(brush);
}

// ---- Circle

AlertSpecificCircle::AlertSpecificCircle()
    : m_Centre(this, IDC_CIRCLE_WAYPOINT), m_Radius(this, IDC_CIRCLE_RADIUS, IDC_CIRCLE_UNITS)
{
    // Because the getter closure resolves the alert at each call, bindings made here, before any
    // window or alert exists, still follow later SetAlert calls.
    BindWaypoint<AlertCircle>(m_Centre, Shown<AlertCircle>(), &AlertCircle::GetWaypoint, &AlertCircle::SetWaypoint);
    BindDistance<AlertCircle>(m_Radius, Shown<AlertCircle>(), &AlertCircle::GetDistance, &AlertCircle::SetDistance);
}

void AlertSpecificCircle::BuildControls()
{
    // The label takes panel x 0 to 58, and the list x 58 to 214 with a 180-pixel drop. Rows are 24
    // pixels apart: y 0, 24, 48, 72.
    BuildWaypointField(m_Centre, L"Waypoint:", RECT{0, 4, 58, 20}, IDC_CIRCLE_WAYPOINT_LABEL, RECT{58, 0, 214, 180},
                       IDC_CIRCLE_WAYPOINT);
    // The radius edit (x 58 to 164) and its units list (x 164 to 214) share the second row.
    BuildDistanceField(m_Radius, L"Radius:", RECT{0, 28, 58, 43}, IDC_CIRCLE_RADIUS_LABEL, RECT{58, 24, 164, 45},
                       IDC_CIRCLE_RADIUS, RECT{164, 24, 214, 145}, IDC_CIRCLE_UNITS);
}

void AlertSpecificCircle::FillValues()
{
    // SetAlert calls this only when the numbered alert exists.
    ShowWaypoint(m_Centre);
    ShowDistance(m_Radius);
}

// ---- Line

AlertSpecificLine::AlertSpecificLine() : m_First(this, IDC_LINE_FIRST), m_Second(this, IDC_LINE_SECOND)
{
    BindLineWaypoints<AlertLine>(m_First, m_Second, Shown<AlertLine>());
}

void AlertSpecificLine::BuildControls()
{
    BuildWaypointField(m_First, L"Waypoint 1:", RECT{0, 4, 58, 20}, IDC_LINE_FIRST_LABEL, RECT{58, 0, 214, 180},
                       IDC_LINE_FIRST);
    BuildWaypointField(m_Second, L"Waypoint 2:", RECT{0, 28, 58, 43}, IDC_LINE_SECOND_LABEL, RECT{58, 24, 214, 202},
                       IDC_LINE_SECOND);
}

void AlertSpecificLine::FillValues()
{
    ShowWaypoint(m_First);
    ShowWaypoint(m_Second);
}

// ---- Position error

AlertSpecificPosition::AlertSpecificPosition() : m_Limit(this, IDC_POSITION_LIMIT, IDC_POSITION_UNITS)
{
    BindDistance<AlertPosition>(m_Limit, Shown<AlertPosition>(), &AlertPosition::GetErrorLimit, &AlertPosition::SetErrorLimit);
}

void AlertSpecificPosition::BuildControls()
{
    // A single row, so the number edit and units list sit at y 0.
    BuildDistanceField(m_Limit, L"Error Limit:", RECT{0, 4, 58, 20}, IDC_POSITION_LIMIT_LABEL, RECT{58, 0, 164, 22},
                       IDC_POSITION_LIMIT, RECT{164, 0, 214, 145}, IDC_POSITION_UNITS);
}

void AlertSpecificPosition::FillValues()
{
    ShowDistance(m_Limit);
}

// ---- Rectangle

AlertSpecificRectangle::AlertSpecificRectangle()
    : m_First(this, IDC_RECTANGLE_FIRST), m_Second(this, IDC_RECTANGLE_SECOND),
      m_Distance(this, IDC_RECTANGLE_DISTANCE, IDC_RECTANGLE_UNITS), m_Calc(this, IDC_RECTANGLE_CALC)
{
    BindLineWaypoints<AlertRectangle>(m_First, m_Second, Shown<AlertRectangle>());
    BindDistance<AlertRectangle>(m_Distance, Shown<AlertRectangle>(), &AlertRectangle::GetDistance, &AlertRectangle::SetDistance);
}

void AlertSpecificRectangle::BuildControls()
{
    BuildWaypointField(m_First, L"Waypoint 1:", RECT{0, 4, 58, 20}, IDC_RECTANGLE_FIRST_LABEL, RECT{58, 0, 214, 180},
                       IDC_RECTANGLE_FIRST);
    BuildWaypointField(m_Second, L"Waypoint 2:", RECT{0, 28, 58, 43}, IDC_RECTANGLE_SECOND_LABEL,
                       RECT{58, 24, 214, 202}, IDC_RECTANGLE_SECOND);
    BuildDistanceField(m_Distance, L"Distance:", RECT{0, 52, 58, 67}, IDC_RECTANGLE_DISTANCE_LABEL,
                       RECT{58, 48, 164, 69}, IDC_RECTANGLE_DISTANCE, RECT{164, 48, 214, 145}, IDC_RECTANGLE_UNITS);
    MakeLabel(L"Calc Type:", RECT{0, 76, 58, 91}, IDC_RECTANGLE_CALC_LABEL);
    // The calc list has no CBS_SORT, so its items keep the order in which AddConstantItems adds
    // them.
    HWND calc = MakeList(m_Calc, RECT{58, 72, 214, 145}, ListStyle, IDC_RECTANGLE_CALC);
    // Each NavigationComputation constant, starting from the RhumbLine anchor, is added by name
    // with its value as item data. The first item is selected right after.
    AddConstantItems(calc, &NavigationComputation::RhumbLine);
    ::SendMessageW(calc, CB_SETCURSEL, 0, 0);
}

void AlertSpecificRectangle::ShowCalcType()
{
    // This does nothing unless the alert is exactly an AlertRectangle. A null calc type reselects
    // by value 0.
    if (AlertRectangle* alert = AlertAs<AlertRectangle>())
        ReselectComboItem(m_Calc, alert->GetCalcType() ? alert->GetCalcType()->GetValue() : 0);
}

void AlertSpecificRectangle::FillValues()
{
    ShowWaypoint(m_First);
    ShowWaypoint(m_Second);
    ShowDistance(m_Distance);
    // The calc list is set last, after the fields shared with the line panel.
    ShowCalcType();
}

LRESULT AlertSpecificRectangle::OnCalcCommand(WORD code, WORD, HWND, BOOL& handled)
{
    // With no alert, or an alert of another class, nothing is written and the command passes on.
    AlertRectangle* alert = AlertAs<AlertRectangle>();
    if (!alert) {
        handled = FALSE;
        return 0;
    }
    // CBN_SELENDOK is a confirmed choice. The selected index is looked up as a value among the
    // NavigationComputation constants and stored in the alert.
    if (code == CBN_SELENDOK) {
        auto* calc =
            static_cast<const NavigationComputation*>(EnumerationIterator(&NavigationComputation::RhumbLine).FindByValue(Selection(m_Calc)));
        alert->SetCalcType(calc);
    } else if (code == CBN_SELENDCANCEL) {
        ShowCalcType();
    } else {
        // Other notifications, for example CBN_DROPDOWN, go on through the map.
        handled = FALSE;
    }
    return 0;
}
