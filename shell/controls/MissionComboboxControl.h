// MissionComboboxControl: fills combo boxes of mission dialogs and pages with
// the distance units, or with the waypoints of the open mission data. Windows
// derive from it beside their window class and set m_MissionData first.
#pragma once

#include "framework/CString.h"

#include <windows.h>

class MissionDatabase;

class MissionComboboxControl {
public:
    // Appends "m", "ft", "yd", "km", "mi", "nm" (in an empty box the index is
    // the unit's value) and selects selectedIndex; the item count.
    int FillDistanceUnitCombo(HWND combo, int selectedIndex);
    // Empties the box and lists the waypoints in number order as
    // format(number, name) with the number as item data; moving waypoints
    // only when they are currentNumber. Selects currentNumber, the first
    // waypoint for -1; "--" (item data -1) heads an empty list or one for
    // currentNumber 0. The item count.
    int FillWaypointCombo(HWND combo, int currentNumber, CString format);

    MissionDatabase* m_MissionData = nullptr; // not owned
};
