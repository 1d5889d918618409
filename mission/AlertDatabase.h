// The alerts of one mission, numbered 1 to 33.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Valid.h"
#include "mission/Alert.h"
#include "mission/DBObservable.h"
#include "mission/NumberedDatabase.h"

class DBArchiver;
class DBUnarchiver;
class WaypointDatabase;

class AlertDatabase : public NumberedDatabase<AlertDatabase, Alert, 33, DBEventAlertChanged>
{
public:
    static constexpr unsigned MaxAlerts = MaxNumber;
    static constexpr unsigned MaxEnabledAreaAlerts = 2;

    explicit AlertDatabase(WaypointDatabase* waypoints);
    AlertDatabase(const AlertDatabase&) = delete;
    AlertDatabase& operator=(const AlertDatabase&) = delete;

    ValidationResponse Validate() const override;
    int Export(DBArchiver& archiver) const;
    ValidationResponse Import(DBUnarchiver& unarchiver);

    // An alert of the class that serves the type; null name: the class's
    // naming rule. Refused for a held number and for a type no class serves.
    int CreateAlert(unsigned number, const AlertType* type, const char* name);
    // Within a class only the type changes; otherwise the alert is replaced by
    // a new object (pointers to the old one become invalid).
    int ChangeAlertType(unsigned number, const AlertType* type);
    Alert* GetAlert(unsigned number);
    unsigned GetAlertNumber(const Alert* alert) const;
    int DeleteAlert(unsigned number);
    int DeleteRange(unsigned first, unsigned last);
    int CopyAlert(unsigned from, unsigned to);
    int CopyAlertToRange(unsigned from, unsigned first, unsigned last);
    int SetModeRange(const AlertMode* mode, unsigned first, unsigned last);

    unsigned GetEnabledAreaAlertCount();

    // Appends the numbers of the alerts using the waypoint, ascending.
    int FindAlertsUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const;
    // Renames the alerts named after the waypoint (event 7 each).
    void WaypointChanged(unsigned waypoint);
    // Event 7 with the alert's number.
    void AlertChanged(const Alert* alert);

    // "WP" and the index: the waypoint columns of the "Alert" table.
    static int MakeWaypointColumnName(unsigned index, std::string& out);
    // A detached Anchor alert with every default; the caller owns it.
    AlertCircle* CreateDefaultAlert() const;

    int IsEqual(const AlertDatabase& other) const;
    int operator==(const AlertDatabase& other) const { return IsEqual(other); }
    int operator!=(const AlertDatabase& other) const { return !IsEqual(other); }

private:
    // A new alert of the class that serves the type, or null for no class.
    std::unique_ptr<Alert> BuildForType(const AlertType* type, const char* name, const AlertMode* mode) const;

    WaypointDatabase* m_Waypoints;
};
