// The waypoint lists and distance fields of the alert editors, shared by the
// kind panels beside the alert grid and the type panes of the alert
// properties dialog: what each list and field shows of one alert and how a
// user's choice or typing is written back through the alert's setters.
#pragma once

#include "core/Measurement.h"
#include "core/ZuluDateTime.h"
#include "framework/Framework.h"

#include <functional>
#include <vector>

class DistanceEditor;
class MissionDatabase;

// The mission's waypoints as format(number, name), the current one
// selected; "--" (data -1) on top when the current number is no waypoint.
int FillAlertWaypointCombo(HWND combo, MissionDatabase* mission, int currentNumber, CString format);
// Selects the item and shows it at once, after a list closed unchosen.
void ReselectComboItem(HWND combo, int index);
// The index of the first item with the data, -1 when none.
int ComboIndexOfData(HWND combo, LPARAM data);

// The date picker takes 1980-01-01 to 2079-12-31 as "dd'-'MMM'-'yyyy", the
// time picker shows "HHmmz".
void PrepareAlertDateTimePickers(HWND date, HWND time);
// Both pickers show the whole date and time.
void ShowAlertDateTime(HWND date, HWND time, const ZuluDateTime& when);

class AlertFieldSet
{
public:
    AlertFieldSet() = default;
    virtual ~AlertFieldSet();
    AlertFieldSet(const AlertFieldSet&) = delete;
    AlertFieldSet& operator=(const AlertFieldSet&) = delete;

    // What a handler did with a command.
    enum : int
    {
        NotMine = -1, // no field of the set, or no alert of its class
        Kept = 0,     // handled; nothing was stored
        Stored = 1,   // a setter accepted the value
    };

    // A waypoint list bound to one waypoint of the alert.
    struct WaypointField
    {
        WaypointField(CMessageMap* map, int id) : list(map, static_cast<DWORD>(id)) {}
        CContainedWindow list;
        // False when no alert of the field's class is shown.
        std::function<bool(unsigned& waypoint)> read;
        std::function<int(unsigned waypoint)> write;
    };
    // A distance edit box and its unit list, bound to one distance of the alert.
    struct DistanceField
    {
        DistanceField(CMessageMap* map, int editId, int unitsId)
            : edit(map, static_cast<DWORD>(editId)), units(map, static_cast<DWORD>(unitsId))
        {
        }
        CContainedWindow edit;
        CContainedWindow units;
        DistanceEditor* editor = nullptr;
        // Null when no alert of the field's class is shown.
        std::function<const Distance*()> read;
        std::function<int(const Distance&)> write;
    };

    // The field reads and writes one waypoint of the alert that alert() gives.
    template <class T>
    static void BindWaypoint(WaypointField& field, std::function<T*()> alert, unsigned (T::*get)() const,
                             int (T::*set)(unsigned))
    {
        field.read = [alert, get](unsigned& waypoint) {
            T* typed = alert();
            waypoint = typed ? (typed->*get)() : 0;
            return typed != nullptr;
        };
        field.write = [alert, set](unsigned waypoint) {
            T* typed = alert();
            return typed ? (typed->*set)(waypoint) : 0;
        };
    }

    // The field reads and writes one distance of the alert that alert() gives.
    template <class T>
    static void BindDistance(DistanceField& field, std::function<T*()> alert, const Distance& (T::*get)() const,
                             int (T::*set)(const Distance&))
    {
        field.read = [alert, get]() -> const Distance* {
            T* typed = alert();
            return typed ? &(typed->*get)() : nullptr;
        };
        field.write = [alert, set](const Distance& distance) {
            T* typed = alert();
            return typed ? (typed->*set)(distance) : 0;
        };
    }

    // The two fields read and write the first and second waypoint of a line
    // (or rectangle) alert.
    template <class T>
    static void BindLineWaypoints(WaypointField& first, WaypointField& second, std::function<T*()> alert)
    {
        BindWaypoint<T>(first, alert, &T::GetFirstWaypoint, &T::SetFirstWaypoint);
        BindWaypoint<T>(second, alert, &T::GetSecondWaypoint, &T::SetSecondWaypoint);
    }

protected:
    // Detaches and deletes the distance editors.
    void ReleaseEditors();
    void AddWaypointField(WaypointField& field) { m_WaypointFields.push_back(&field); }
    // Attaches a distance editor to the field's edit box and fills its unit list.
    void AddDistanceField(DistanceField& field);

    // The list shows the mission's waypoints, the alert's one selected.
    void ShowWaypoint(WaypointField& field, MissionDatabase* mission);
    // The box shows the distance with "%6.1f" in its unit's range; the unit
    // list shows its unit.
    void ShowDistance(DistanceField& field);

    // CBN_SELENDOK stores the chosen waypoint; CBN_SELENDCANCEL shows the
    // stored one again.
    int WaypointCommand(WORD code, WORD id);
    // EN_SETFOCUS shows the value with leading zeros; EN_KILLFOCUS stores a
    // changed value in the distance's unit, or shows the stored one again.
    int DistanceCommand(WORD code, WORD id);
    // CBN_SELENDOK keeps the number in the chosen unit, clamped into its
    // range; CBN_SELENDCANCEL shows the stored unit again.
    int UnitCommand(WORD code, WORD id);
    // A waypoint list of an alert without that waypoint shows on red; the
    // list's brush is the system brush of brushColor. None for other controls.
    HBRUSH WaypointColor(HDC dc, HWND control, int brushColor);

    std::vector<WaypointField*> m_WaypointFields;
    std::vector<DistanceField*> m_DistanceFields;

private:
    WaypointField* WaypointFieldOf(WORD id);
    DistanceField* DistanceFieldOf(WORD id, bool units);
};
