/*
 * Shared helpers for the alert panels: free functions fill and reselect the waypoint and unit
 * combos and set up the date and time pickers. AlertFieldSet holds pointers to fields the owning
 * panel registers, so the fields must outlive it. Each field is bound through std::function to
 * read and write one value of whichever alert is current. Handlers find the field by control ID,
 * change a copy of the stored value, write it back, and report NotMine, Kept or Stored.
 * AddDistanceField must come before ShowDistance and DistanceCommand, which need its editor.
 */
#include "missionedit/panels/AlertFieldSet.h"

#include "core/Enumeration.h"
#include "mission/MissionDatabase.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/MissionComboboxControl.h"

#include <commctrl.h>

namespace {

// Zero-padded while the box has focus, space-padded otherwise: 12.5 shows "0012.5" while editing
// and "  12.5" at rest.
const wchar_t* const EditFormat = L"%06.1f";
const wchar_t* const ShowFormat = L"%6.1f";
const wchar_t* const WaypointFormat = L"%03i-%s";
constexpr COLORREF MissingWaypointColor = RGB(255, 0, 0);
constexpr float MaxDistance = 9999.9f;

int Selection(HWND combo)
{
    // CB_ERR (-1) when nothing is selected.
    return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

} // namespace

int FillAlertWaypointCombo(HWND combo, MissionDatabase* mission, int currentNumber, CString format)
{
    // A temporary control, used only for its fill routine with the mission set on it.
    MissionComboboxControl filler;
    filler.m_MissionData = mission;
    // A number that is no waypoint shows "--" on top, as none does.
    const bool listed = mission && currentNumber > 0 && mission->WaypointExists(static_cast<unsigned>(currentNumber));
    return filler.FillWaypointCombo(combo, listed ? currentNumber : 0, format);
}

void ReselectComboItem(HWND combo, int index)
{
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::UpdateWindow(combo);
}

int ComboIndexOfData(HWND combo, LPARAM data)
{
    // Linear search; the first item with matching data wins.
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
            return i;
    return -1;
}

void PrepareAlertDateTimePickers(HWND date, HWND time)
{
    // Both entries start zeroed, so the bounds fall at midnight of their days.
    SYSTEMTIME range[2] = {};
    range[0].wYear = 1980;
    range[0].wMonth = 1;
    range[0].wDay = 1;
    range[1].wYear = 2079;
    range[1].wMonth = 12;
    range[1].wDay = 31;
    ::SendMessageW(date, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    ::SendMessageW(date, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd'-'MMM'-'yyyy"));
    ::SendMessageW(time, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HHmmz"));
}

void ShowAlertDateTime(HWND date, HWND time, const ZuluDateTime& when)
{
    SYSTEMTIME shown = {};
    shown.wYear = static_cast<WORD>(when.GetYear());
    shown.wMonth = static_cast<WORD>(when.GetMonth());
    shown.wDay = static_cast<WORD>(when.GetDay());
    shown.wHour = static_cast<WORD>(when.GetHour());
    shown.wMinute = static_cast<WORD>(when.GetMinute());
    shown.wSecond = static_cast<WORD>(when.GetSecond());
    // The same SYSTEMTIME goes to both pickers; milliseconds and weekday stay 0.
    for (HWND picker : {date, time})
        ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown));
}

AlertFieldSet::~AlertFieldSet()
{
    ReleaseEditors();
}

void AlertFieldSet::ReleaseEditors()
{
    for (DistanceField* field : m_DistanceFields) {
        if (!field->editor)
            continue;
        // Detach lets the editor go without taking the dialog's edit box with it. The pointer is
        // nulled so a second call, such as the destructor's, skips the field.
        if (field->editor->IsWindow())
            field->editor->Detach();
        delete field->editor;
        field->editor = nullptr;
    }
}

void AlertFieldSet::AddDistanceField(DistanceField& field)
{
    // The editor wraps the existing edit box. The unit list is filled with index 0 selected.
    field.editor = new DistanceEditor();
    field.editor->Attach(field.edit.m_hWnd);
    MissionComboboxControl filler;
    filler.FillDistanceUnitCombo(field.units, 0);
    m_DistanceFields.push_back(&field);
}

void AlertFieldSet::ShowWaypoint(WaypointField& field, MissionDatabase* mission)
{
    unsigned waypoint = 0;
    // read fails when no alert of the field's class is shown, and the list is then left as it was.
    if (field.read(waypoint))
        FillAlertWaypointCombo(field.list, mission, static_cast<int>(waypoint), CString(WaypointFormat));
}

void AlertFieldSet::ShowDistance(DistanceField& field)
{
    const Distance* stored = field.read();
    if (!stored || !field.editor)
        return;
    const Distance copy = *stored;
    // The unit's minimum is both the lower bound and the default; the upper bound is MaxDistance.
    const double minimum = copy.GetMinimum();
    field.editor->Initialize(minimum, MaxDistance, minimum, ShowFormat);
    field.editor->SetValue(static_cast<double>(copy.GetValue()));
    ::SendMessageW(field.units, CB_SETCURSEL, copy.GetUnit() ? static_cast<WPARAM>(copy.GetUnit()->GetValue()) : 0, 0);
}

AlertFieldSet::WaypointField* AlertFieldSet::WaypointFieldOf(WORD id)
{
    for (WaypointField* field : m_WaypointFields)
        if (field->list.m_hWnd && ::GetDlgCtrlID(field->list) == id)
            return field;
    return nullptr;
}

AlertFieldSet::DistanceField* AlertFieldSet::DistanceFieldOf(WORD id, bool units)
{
    for (DistanceField* field : m_DistanceFields) {
        HWND control = units ? field->units.m_hWnd : field->edit.m_hWnd;
        if (control && ::GetDlgCtrlID(control) == id)
            return field;
    }
    return nullptr;
}

int AlertFieldSet::WaypointCommand(WORD code, WORD id)
{
    WaypointField* field = WaypointFieldOf(id);
    unsigned stored = 0;
    // Also NotMine when no alert of the field's class is shown, so the caller can pass the command
    // on.
    if (!field || !field->read(stored))
        return NotMine;
    if (code == CBN_SELENDOK) {
        const int selection = Selection(field->list);
        const LRESULT data = ::SendMessageW(field->list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
        // "--" carries -1: no such waypoint, so the alert refuses it.
        return field->write(static_cast<unsigned>(data)) ? Stored : Kept;
    }
    if (code == CBN_SELENDCANCEL) {
        // A stored 0 maps to the "--" item's -1. If no item matches, index -1 clears the
        // selection.
        ReselectComboItem(field->list, ComboIndexOfData(field->list, stored == 0 ? -1 : static_cast<LPARAM>(stored)));
        return Kept;
    }
    return NotMine;
}

int AlertFieldSet::DistanceCommand(WORD code, WORD id)
{
    DistanceField* field = DistanceFieldOf(id, false);
    const Distance* stored = field ? field->read() : nullptr;
    if (!stored || !field->editor)
        return NotMine;
    int result = NotMine;
    // On focus the box switches to leading zeros and shows the stored value again.
    if (code == EN_SETFOCUS) {
        field->editor->SetFormat(EditFormat);
        field->editor->SetValue(static_cast<double>(stored->GetValue()));
    } else if (code == EN_KILLFOCUS) {
        result = Kept;
        // Only changed text is stored, in the distance's current unit. When Set or the setter
        // refuses, the box is reset from the copy.
        if (field->editor->IsModified()) {
            Distance copy = *stored;
            if (copy.Set(copy.GetUnit(), static_cast<float>(field->editor->GetValue())) && field->write(copy))
                result = Stored;
            else
                field->editor->SetValue(static_cast<double>(copy.GetValue()));
        }
        // The box returns to the space-padded format whether or not anything was stored.
        field->editor->SetFormat(ShowFormat);
    }
    return result;
}

int AlertFieldSet::UnitCommand(WORD code, WORD id)
{
    DistanceField* field = DistanceFieldOf(id, true);
    const Distance* stored = field ? field->read() : nullptr;
    if (!stored)
        return NotMine;
    if (code == CBN_SELENDOK) {
        EnumerationIterator units(&DistanceUnit::Meters);
        // The selected index is looked up as a unit value; no match gives a null unit and Kept.
        const Enumeration* unit = units.FindByValue(Selection(field->units));
        Distance copy = *stored;
        float number = copy.GetValue();
        bool set = unit && copy.Set(unit, number);
        // A number outside the new unit's range is clamped and Set tried again.
        if (unit && !set && copy.ClampToRange(unit, number))
            set = copy.Set(unit, number) != 0;
        return set && field->write(copy) ? Stored : Kept;
    }
    if (code == CBN_SELENDCANCEL) {
        ReselectComboItem(field->units, stored->GetUnit() ? stored->GetUnit()->GetValue() : 0);
        return Kept;
    }
    return NotMine;
}

HBRUSH AlertFieldSet::WaypointColor(HDC dc, HWND control, int brushColor)
{
    for (WaypointField* field : m_WaypointFields) {
        unsigned waypoint = 0;
        // Only lists of the set with a shown alert are handled; for any other control the function
        // returns null.
        if (field->list.m_hWnd != control || !field->read(waypoint))
            continue;
        // Waypoint 0 means the alert has none, so the list's background turns red.
        if (waypoint == 0)
            ::SetBkColor(dc, MissingWaypointColor);
        return ::GetSysColorBrush(brushColor);
    }
    return nullptr;
}
