/*
 * Builds and serves the fields of the circle, line, position-error and rectangle alert panels.
 * Each field is a waypoint list, or a distance edit with a units list. Its read and write
 * callbacks are bound in the panel's constructor to the current alert's getters and setters, and
 * they fail when the alert is of another kind. BuildControls creates the windows and registers
 * each field in m_WaypointFields or m_DistanceFields. FillValues shows the stored values, and the
 * command handlers find the field by control id and write the user's choice back. A list that
 * closes without a choice shows the stored item again.
 */
#include "missionedit/panels/AlertSpecificKinds.h"

#include "core/Enumeration.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/DistanceEditor.h"

#include <commctrl.h>

namespace {

const wchar_t* const EditFormat = L"%06.1f";
const wchar_t* const ShowFormat = L"%6.1f";
// A waypoint item is its number padded to three digits, a hyphen and its text; for example, number
// 7 gives "007-" followed by the text.
const wchar_t* const WaypointFormat = L"%03i-%s";
constexpr DWORD ListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// CBS_SORT orders items by their text, and the zero-padded number leads that text, so numbers
// below 1000 appear in numeric order.
constexpr DWORD WaypointListStyle = ListStyle | CBS_SORT;
// Background for the text of a waypoint list whose alert holds waypoint 0; see OnCtlColorEdit.
constexpr COLORREF MissingWaypointColor = RGB(255, 0, 0);
// Upper bound for the distance editor; the lower bound is the stored Distance's own minimum.
constexpr float MaxDistance = 9999.9f;

// Looks among the constants iterated from anchor; the result can be null, for example for CB_ERR
// (-1) when a list has no selection.
const Enumeration* ConstantOf(const Enumeration* anchor, int value)
{
    EnumerationIterator constant(anchor);
    return constant.FindByValue(value);
}

// Returns CB_ERR (-1) when no item is selected.
int Selection(HWND combo)
{
    return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

// Shows the list's stored item again at once, after a list closed unchosen.
void Reselect(HWND combo, int index)
{
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::UpdateWindow(combo);
}

// Linear search by item data; -1 when no item matches, which given to CB_SETCURSEL leaves the list
// with no selection.
int IndexOfData(HWND combo, LPARAM data)
{
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
            return i;
    return -1;
}

} // namespace

// ---- The shared fields

AlertSpecificFields::~AlertSpecificFields()
{
    // Only editors still held are freed; each is detached from a live edit window before deletion
    // and its pointer is cleared.
    for (DistanceField* field : m_DistanceFields) {
        if (!field->editor)
            continue;
        if (field->editor->IsWindow())
            field->editor->Detach();
        delete field->editor;
        field->editor = nullptr;
    }
}

// Creates the combo, registers it through AddControl and subclasses it, so its messages reach the
// panel through the contained window.
HWND AlertSpecificFields::MakeList(CContainedWindow& list, const RECT& rect, DWORD style, int id)
{
    HWND combo = MakeControl(L"ComboBox", L"", rect, style, 0, id);
    AddControl(combo);
    list.SubclassWindow(combo);
    return combo;
}

// The label registers itself, so it precedes the list in the panel's control order.
void AlertSpecificFields::BuildWaypointField(WaypointField& field, const wchar_t* label, const RECT& labelRect,
                                             int labelId, const RECT& rect, int id)
{
    MakeLabel(label, labelRect, labelId);
    MakeList(field.list, rect, WaypointListStyle, id);
    // The field is kept by address and is looked up later by control id.
    m_WaypointFields.push_back(&field);
}

void AlertSpecificFields::BuildDistanceField(DistanceField& field, const wchar_t* label, const RECT& labelRect,
                                             int labelId, const RECT& editRect, int editId, const RECT& unitsRect,
                                             int unitsId)
{
    MakeLabel(label, labelRect, labelId);
    HWND edit = MakeControl(L"Edit", L"", editRect, ES_RIGHT | ES_UPPERCASE | WS_TABSTOP, WS_EX_CLIENTEDGE, editId);
    AddControl(edit);
    // Owned by the panel and freed in the destructor.
    field.editor = new DistanceEditor();
    field.editor->Attach(edit);
    // The panel sees the keys first, ahead of the editor.
    field.edit.SubclassWindow(edit);
    // Filled with selection 0; ShowDistance later selects the stored unit.
    HWND units = MakeList(field.units, unitsRect, ListStyle, unitsId);
    FillDistanceUnitCombo(units, 0);
    m_DistanceFields.push_back(&field);
}

// Does nothing when read fails, that is, when the current alert is not of this panel's kind;
// otherwise the list is refilled with the stored waypoint selected.
void AlertSpecificFields::ShowWaypoint(WaypointField& field)
{
    unsigned waypoint = 0;
    if (field.read(waypoint))
        FillWaypointCombo(field.list, static_cast<int>(waypoint), CString(WaypointFormat));
}

void AlertSpecificFields::ShowDistance(DistanceField& field)
{
    // The editor's range runs from the distance's minimum to MaxDistance, starting at the minimum,
    // before the stored value is shown. A unit's enumeration value is its index in the units list,
    // and index 0 is used when the unit is null.
    const Distance* stored = field.read();
    if (!stored || !field.editor)
        return;
    const Distance copy = *stored;
    const double minimum = copy.GetMinimum();
    field.editor->Initialize(minimum, MaxDistance, minimum, ShowFormat);
    field.editor->SetValue(static_cast<double>(copy.GetValue()));
    ::SendMessageW(field.units, CB_SETCURSEL, copy.GetUnit() ? static_cast<WPARAM>(copy.GetUnit()->GetValue()) : 0, 0);
}

// Returns null for an id that no registered field uses, so the caller can leave the command
// unhandled.
AlertSpecificFields::WaypointField* AlertSpecificFields::WaypointFieldOf(WORD id)
{
    for (WaypointField* field : m_WaypointFields)
        if (field->list.GetDlgCtrlID() == id)
            return field;
    return nullptr;
}

// The units flag decides whether id is matched against the units list or the edit.
AlertSpecificFields::DistanceField* AlertSpecificFields::DistanceFieldOf(WORD id, bool units)
{
    for (DistanceField* field : m_DistanceFields)
        if ((units ? field->units : field->edit).GetDlgCtrlID() == id)
            return field;
    return nullptr;
}

LRESULT AlertSpecificFields::OnWaypointCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    // A failed read also means the alert is of another kind, so the notification is passed on.
    WaypointField* field = WaypointFieldOf(id);
    unsigned stored = 0;
    if (!field || !field->read(stored)) {
        handled = FALSE;
        return 0;
    }
    if (code == CBN_SELENDOK) {
        const int selection = Selection(field->list);
        const LRESULT data = ::SendMessageW(field->list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
        // "--" carries -1: no such waypoint, so the alert refuses it.
        field->write(static_cast<unsigned>(data));
    } else if (code == CBN_SELENDCANCEL) {
        // Waypoint 0 has no item of its own and is looked up as -1, the data of the "--" item. For
        // example, stored 12 reselects the item whose data is 12.
        Reselect(field->list, IndexOfData(field->list, stored == 0 ? -1 : static_cast<LPARAM>(stored)));
    } else {
        handled = FALSE;
    }
    return 0;
}

LRESULT AlertSpecificFields::OnDistanceCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    // The message stays unhandled even when it is acted on, so the focus notifications still reach
    // other handlers.
    handled = FALSE;
    DistanceField* field = DistanceFieldOf(id, false);
    const Distance* stored = field ? field->read() : nullptr;
    if (!stored || !field->editor)
        return 0;
    // On focus the zero-padded EditFormat shows the stored value; on losing focus the display goes
    // back to ShowFormat.
    if (code == EN_SETFOCUS) {
        field->editor->SetFormat(EditFormat);
        field->editor->SetValue(static_cast<double>(stored->GetValue()));
    } else if (code == EN_KILLFOCUS) {
        // Only a modified edit is written. If Set rejects the number for the unit, or the alert's
        // write fails, the edit shows copy's value instead.
        if (field->editor->IsModified()) {
            Distance copy = *stored;
            const bool stored =
                copy.Set(copy.GetUnit(), static_cast<float>(field->editor->GetValue())) && field->write(copy);
            if (!stored)
                field->editor->SetValue(static_cast<double>(copy.GetValue()));
        }
        field->editor->SetFormat(ShowFormat);
    }
    return 0;
}

LRESULT AlertSpecificFields::OnUnitCommand(WORD code, WORD id, HWND, BOOL& handled)
{
    DistanceField* field = DistanceFieldOf(id, true);
    const Distance* stored = field ? field->read() : nullptr;
    if (!stored) {
        handled = FALSE;
        return 0;
    }
    if (code == CBN_SELENDOK) {
        // The list index is taken as a DistanceUnit value counting from Meters; a failed lookup
        // leaves the alert unchanged.
        const Enumeration* unit = ConstantOf(&DistanceUnit::Meters, Selection(field->units));
        Distance copy = *stored;
        float number = copy.GetValue();
        // If the current number does not fit the new unit, ClampToRange adjusts it for that unit
        // and Set is tried again before writing.
        bool set = unit && copy.Set(unit, number);
        if (unit && !set && copy.ClampToRange(unit, number))
            set = copy.Set(unit, number) != 0;
        if (set)
            field->write(copy);
    } else if (code == CBN_SELENDCANCEL) {
        // The stored unit's enumeration value is its list index, with 0 when there is no unit.
        Reselect(field->units, stored->GetUnit() ? stored->GetUnit()->GetValue() : 0);
    } else {
        handled = FALSE;
    }
    return 0;
}

// Only waypoint lists are matched, by the control handle in lParam. For waypoint 0 the text
// background becomes MissingWaypointColor, while the returned brush stays the window colour; other
// controls stay unhandled.
LRESULT AlertSpecificFields::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    for (WaypointField* field : m_WaypointFields) {
        unsigned waypoint = 0;
        if (field->list.m_hWnd != reinterpret_cast<HWND>(lParam) || !field->read(waypoint))
            continue;
        if (waypoint == 0)
            ::SetBkColor(reinterpret_cast<HDC>(wParam), MissingWaypointColor);
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    handled = FALSE;
    return 0;
}

// ---- Circle

AlertSpecificCircle::AlertSpecificCircle()
    : m_Centre(this, IDC_CIRCLE_WAYPOINT), m_Radius(this, IDC_CIRCLE_RADIUS, IDC_CIRCLE_UNITS)
{
    // Returns false when the current alert is not an AlertCircle, so ShowWaypoint and
    // OnWaypointCommand skip the field.
    m_Centre.read = [this](unsigned& waypoint) {
        AlertCircle* alert = AlertAs<AlertCircle>();
        waypoint = alert ? alert->GetWaypoint() : 0;
        return alert != nullptr;
    };
    // Returns the setter's result, or 0 when no circle alert is current.
    m_Centre.write = [this](unsigned waypoint) {
        AlertCircle* alert = AlertAs<AlertCircle>();
        return alert ? alert->SetWaypoint(waypoint) : 0;
    };
    BindDistance<AlertCircle>(m_Radius, &AlertCircle::GetDistance, &AlertCircle::SetDistance);
}

void AlertSpecificCircle::BuildControls()
{
    // A combo's rectangle includes its drop-down height, so the lists are taller than the edits
    // beside them.
    BuildWaypointField(m_Centre, L"Waypoint:", RECT{0, 4, 58, 20}, IDC_CIRCLE_WAYPOINT_LABEL, RECT{58, 0, 214, 180},
                       IDC_CIRCLE_WAYPOINT);
    BuildDistanceField(m_Radius, L"Radius:", RECT{0, 28, 58, 43}, IDC_CIRCLE_RADIUS_LABEL, RECT{58, 24, 164, 45},
                       IDC_CIRCLE_RADIUS, RECT{164, 24, 214, 145}, IDC_CIRCLE_UNITS);
}

void AlertSpecificCircle::FillValues()
{
    ShowWaypoint(m_Centre);
    ShowDistance(m_Radius);
}

// ---- Line

namespace {

// The two waypoints of a line alert (also the line part of a rectangle).
template <class Line>
void BindLine(std::function<Line*()> line, std::function<bool(unsigned&)>& readFirst,
              std::function<int(unsigned)>& writeFirst, std::function<bool(unsigned&)>& readSecond,
              std::function<int(unsigned)>& writeSecond)
{
    // Each callback calls line() anew, so it always acts on the panel's current alert, and a read
    // reports false when that alert is not a Line.
    readFirst = [line](unsigned& waypoint) {
        Line* alert = line();
        waypoint = alert ? alert->GetFirstWaypoint() : 0;
        return alert != nullptr;
    };
    writeFirst = [line](unsigned waypoint) { return line() ? line()->SetFirstWaypoint(waypoint) : 0; };
    readSecond = [line](unsigned& waypoint) {
        Line* alert = line();
        waypoint = alert ? alert->GetSecondWaypoint() : 0;
        return alert != nullptr;
    };
    writeSecond = [line](unsigned waypoint) { return line() ? line()->SetSecondWaypoint(waypoint) : 0; };
}

} // namespace

AlertSpecificLine::AlertSpecificLine() : m_First(this, IDC_LINE_FIRST), m_Second(this, IDC_LINE_SECOND)
{
    // The getter gives the current alert as an AlertLine, or null when it is another kind.
    BindLine<AlertLine>([this]() { return AlertAs<AlertLine>(); }, m_First.read, m_First.write, m_Second.read,
                        m_Second.write);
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
    BindDistance<AlertPosition>(m_Limit, &AlertPosition::GetErrorLimit, &AlertPosition::SetErrorLimit);
}

void AlertSpecificPosition::BuildControls()
{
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
    // AlertRectangle has the same first- and second-waypoint accessors, so the line binding serves
    // it too.
    BindLine<AlertRectangle>([this]() { return AlertAs<AlertRectangle>(); }, m_First.read, m_First.write,
                             m_Second.read, m_Second.write);
    BindDistance<AlertRectangle>(m_Distance, &AlertRectangle::GetDistance, &AlertRectangle::SetDistance);
}

void AlertSpecificRectangle::BuildControls()
{
    BuildWaypointField(m_First, L"Waypoint 1:", RECT{0, 4, 58, 20}, IDC_RECTANGLE_FIRST_LABEL, RECT{58, 0, 214, 180},
                       IDC_RECTANGLE_FIRST);
    BuildWaypointField(m_Second, L"Waypoint 2:", RECT{0, 28, 58, 43}, IDC_RECTANGLE_SECOND_LABEL,
                       RECT{58, 24, 214, 202}, IDC_RECTANGLE_SECOND);
    BuildDistanceField(m_Distance, L"Distance:", RECT{0, 52, 58, 67}, IDC_RECTANGLE_DISTANCE_LABEL,
                       RECT{58, 48, 164, 69}, IDC_RECTANGLE_DISTANCE, RECT{164, 48, 214, 145}, IDC_RECTANGLE_UNITS);
    // The calc list is not a registered field; its commands go to OnCalcCommand.
    MakeLabel(L"Calc Type:", RECT{0, 76, 58, 91}, IDC_RECTANGLE_CALC_LABEL);
    HWND calc = MakeList(m_Calc, RECT{58, 72, 214, 145}, ListStyle, IDC_RECTANGLE_CALC);
    // The items are the NavigationComputation constants starting from RhumbLine; index 0 stays
    // selected until FillValues shows the alert's own type.
    AddConstantItems(calc, &NavigationComputation::RhumbLine);
    ::SendMessageW(calc, CB_SETCURSEL, 0, 0);
}

// The calc type's enumeration value is its list index, with 0 when there is no type.
void AlertSpecificRectangle::ShowCalcType()
{
    if (AlertRectangle* alert = AlertAs<AlertRectangle>())
        Reselect(m_Calc, alert->GetCalcType() ? alert->GetCalcType()->GetValue() : 0);
}

void AlertSpecificRectangle::FillValues()
{
    ShowWaypoint(m_First);
    ShowWaypoint(m_Second);
    ShowDistance(m_Distance);
    ShowCalcType();
}

// The selected index is looked up as a NavigationComputation value, and a cancelled drop-down
// shows the stored type again.
LRESULT AlertSpecificRectangle::OnCalcCommand(WORD code, WORD, HWND, BOOL& handled)
{
    AlertRectangle* alert = AlertAs<AlertRectangle>();
    if (!alert) {
        handled = FALSE;
        return 0;
    }
    if (code == CBN_SELENDOK) {
        auto* calc =
            static_cast<const NavigationComputation*>(ConstantOf(&NavigationComputation::RhumbLine, Selection(m_Calc)));
        alert->SetCalcType(calc);
    } else if (code == CBN_SELENDCANCEL) {
        ShowCalcType();
    } else {
        handled = FALSE;
    }
    return 0;
}
