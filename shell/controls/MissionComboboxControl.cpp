// Filling the distance-unit and waypoint combo boxes.
#include "shell/controls/MissionComboboxControl.h"

#include "core/Enumeration.h"
#include "core/TextFunctions.h"
#include "mission/MissionDatabase.h"

namespace {

LRESULT AddItem(HWND combo, const wchar_t* text)
{
    return ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

} // namespace

int MissionComboboxControl::FillDistanceUnitCombo(HWND combo, int selectedIndex)
{
    EnumerationIterator unit(&DistanceUnit::Meters);
    unit.MoveToFirst();
    for (; unit != unit.End(); ++unit) {
        auto abbreviated = static_cast<const AbbreviatedEnumeration*>(*unit);
        AddItem(combo, CString(abbreviated->GetAbbreviation().c_str()));
    }
    ::SendMessageW(combo, CB_SETCURSEL, selectedIndex, 0);
    return static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
}

int MissionComboboxControl::FillWaypointCombo(HWND combo, int currentNumber, CString format)
{
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int selection = -1;
    if (MissionDatabase* db = m_MissionData) {
        unsigned count = db->GetWaypointCount();
        unsigned number = db->FindNextUsed(1);
        for (unsigned i = 0; i < count && number != 0; ++i, number = db->FindNextUsed(0)) {
            bool current = static_cast<int>(number) == currentNumber;
            if (db->IsMoving(number) && !current)
                continue;
            // Names are kept padded to the receiver's field width.
            std::string name = db->GetName(number);
            TrimTrailingWhitespace(name);
            CString text;
            text.Format(format, static_cast<int>(number), CString(name.c_str()).GetString());
            LRESULT index = AddItem(combo, text);
            if (index < 0)
                continue;
            ::SendMessageW(combo, CB_SETITEMDATA, index, static_cast<LPARAM>(number));
            if (current || (selection == -1 && currentNumber == -1))
                selection = static_cast<int>(index);
        }
    }
    if (selection == -1) {
        if (::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 0 || currentNumber == 0) {
            ::SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"--"));
            ::SendMessageW(combo, CB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
        }
        selection = 0;
    }
    ::SendMessageW(combo, CB_SETCURSEL, selection, 0);
    return static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
}
