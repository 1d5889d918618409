// The alerts of one mission, numbered 1 to 33.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Valid.h"
#include "mission/Alert.h"
#include "mission/DBObservable.h"
#include "mission/NumberCursor.h"
#include "mission/NumberedRecords.h"

class DBArchiver;
class DBUnarchiver;
class WaypointDatabase;

class AlertDatabase : public DBObservableDatabase, public Valid
{
public:
    static constexpr unsigned MaxAlerts = 33;
    static constexpr unsigned MaxEnabledAreaAlerts = 2;

    explicit AlertDatabase(WaypointDatabase* waypoints);
    AlertDatabase(const AlertDatabase&) = delete;
    AlertDatabase& operator=(const AlertDatabase&) = delete;
    // Deletes every alert without notifying: observers may be gone by now.
    ~AlertDatabase() override;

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
    static int IsValidNumber(unsigned number) { return number >= 1 && number <= MaxAlerts ? 1 : 0; }
    int DeleteAlert(unsigned number);
    void DeleteAll();
    int DeleteRange(unsigned first, unsigned last);
    int CopyAlert(unsigned from, unsigned to);
    int CopyAlertToRange(unsigned from, unsigned first, unsigned last);
    int SetModeRange(const AlertMode* mode, unsigned first, unsigned last);

    unsigned GetCount() const;
    unsigned GetEnabledAreaAlertCount();

    int UsesWaypoint(unsigned waypoint) const;
    // Appends the numbers of the alerts using the waypoint, ascending.
    int FindAlertsUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const;
    // Renames the alerts named after the waypoint (event 7 each).
    void WaypointChanged(unsigned waypoint);
    // Event 7 with the alert's number.
    void AlertChanged(const Alert* alert);

    // Numbering cursor: start 0 restarts before 1, start ~0u continues from
    // the cursor, any other start puts the cursor there.
    unsigned NextNumber(unsigned start);
    unsigned FindNextUsed(unsigned start);
    unsigned FindNextFree(unsigned start);
    void ResetCursor();
    unsigned GetCursor() const { return m_Cursor.Get(); }

    // "WP" and the index: the waypoint columns of the "Alert" table.
    static int MakeWaypointColumnName(unsigned index, std::string& out);
    // A detached Anchor alert with every default; the caller owns it.
    AlertCircle* CreateDefaultAlert() const;

    int IsEqual(const AlertDatabase& other) const;
    int operator==(const AlertDatabase& other) const { return IsEqual(other); }
    int operator!=(const AlertDatabase& other) const { return !IsEqual(other); }

private:
    Alert* Lookup(unsigned number);
    void Store(unsigned number, std::unique_ptr<Alert> alert);
    // A new alert of the class that serves the type, or null for no class.
    std::unique_ptr<Alert> BuildForType(const AlertType* type, const char* name, const AlertMode* mode) const;
    unsigned Walk(unsigned start, bool wantHeld);

    NumberedRecords<Alert, MaxAlerts> m_Alerts;
    NumberCursor m_Cursor;
    WaypointDatabase* m_Waypoints;
};
