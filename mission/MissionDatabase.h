// The mission-data document: one waypoint, one route and one alert database
// that belong together, with one place to register observers, one
// validation, one export and one import.
#pragma once

#include <memory>
#include <string>

#include "core/Valid.h"
#include "mission/AlertDatabase.h"
#include "mission/DBObservable.h"
#include "mission/Route.h"
#include "mission/WaypointDatabase.h"

class DBArchiver;
class DBUnarchiver;

class MissionDatabase : public DBObservableDatabase, public Valid, public WaypointDatabaseAccessable
{
public:
    MissionDatabase();
    MissionDatabase(const MissionDatabase&) = delete;
    MissionDatabase& operator=(const MissionDatabase&) = delete;
    // Deletes everything without notifying: observers may be gone by now.
    ~MissionDatabase() override;

    WaypointDatabase* GetWaypointDatabase() { return &m_Waypoints; }
    RouteDatabase* GetRouteDatabase() { return m_Routes.get(); }
    AlertDatabase* GetAlertDatabase() { return m_Alerts.get(); }

    // Sends a begin or end event (0 to 5) to this object's observers; the
    // clear end first resets the three numbering cursors.
    int SetState(int state);
    int IsEmpty();
    int IsWaypointInUse(unsigned number) const;
    static int GetDefaultWaypointName(unsigned number, std::string& out);
    static int IsValidWaypointNumber(unsigned number);
    // Moves waypoint from to the free number to, with every reference to it.
    int RenumberWaypoint(unsigned from, unsigned to);

    ValidationResponse Validate() const override;
    // The tables "Waypoint", "Alert", "Route" and "Legs".
    int Export(DBArchiver& archiver) const;
    ValidationResponse Import(DBUnarchiver& unarchiver);

    int IsEqual(const MissionDatabase& other) const;
    int operator==(const MissionDatabase& other) const { return IsEqual(other); }
    int operator!=(const MissionDatabase& other) const { return !IsEqual(other); }

    // Registration reaches the three databases too; Notify reaches this
    // object's own observers only.
    int IsObserver(DBObserver* observer) override;
    int AddObserver(DBObserver* observer) override;
    int RemoveObserver(DBObserver* observer) override;

    // Deleting a waypoint first deletes the alerts and routes that use it.
    int DeleteAllWaypoints() override;
    int DeleteWaypoint(unsigned number) override;
    int ClearMagvar(unsigned number) override;
    int DeleteWaypoints(unsigned first, unsigned last) override;
    int AreWaypointsEqual(unsigned a, unsigned b) override;
    int CopyWaypoint(unsigned from, unsigned to) override;
    int CopyWaypointToRange(unsigned from, unsigned first, unsigned last) override;
    int CreateWaypoint(unsigned number, int notify) override;
    Waypoint GetWaypoint(unsigned number) override;
    Distance GetAlertRadius(unsigned number) override;
    unsigned GetMaxWaypointNumber() override;
    PositionError GetEHE(unsigned number) override;
    Elevation GetElevation(unsigned number) override;
    PositionError GetEPE(unsigned number) override;
    GroundSpeed GetGroundSpeed(unsigned number) override;
    GroundTrack GetGroundTrack(unsigned number) override;
    const WaypointIdentity* GetIdentity(unsigned number) override;
    ZuluDateTime GetLastFixTime(unsigned number) override;
    ZuluDateTime GetModifiedTime(unsigned number) override;
    Magvar GetMagvar(unsigned number) override;
    std::string GetName(unsigned number) override;
    unsigned FindNextUsed(int restart) override;
    unsigned FindNextFree(int restart) override;
    unsigned NextNumber() override;
    unsigned GetWaypointCount() override;
    unsigned GetMovingWaypointCount() override;
    Position GetPosition(unsigned number) override;
    std::string GetRemark(unsigned number) override;
    int WaypointExists(unsigned number) override;
    int IsMoving(unsigned number) override;
    int HasGroundSpeedTrack(unsigned number) override;
    int HasPositionError(unsigned number) override;
    int GetSAEnabled(unsigned number) override;
    // Storing or copying over a waypoint that alerts or routes use refreshes
    // them when its name changed, as renaming it does.
    int SetWaypoint(unsigned number, const Waypoint& waypoint) override;
    int SetAlertRadius(unsigned number, const Distance& alertRadius) override;
    int SetEHE(unsigned number, const PositionError& ehe) override;
    int SetElevation(unsigned number, const Elevation& elevation) override;
    int SetEPE(unsigned number, const PositionError& epe) override;
    int SetGroundSpeed(unsigned number, const GroundSpeed& groundSpeed) override;
    int SetGroundTrack(unsigned number, const GroundTrack& groundTrack) override;
    int SetLastFixTime(unsigned number, const ZuluDateTime& time) override;
    int SetModifiedTime(unsigned number, ZuluDateTime time) override;
    int SetIdentity(unsigned number, const WaypointIdentity* identity) override;
    int SetMagvar(unsigned number, const Magvar& magvar) override;
    int SetMoving(unsigned number, int moving) override;
    // Whatever the result, the routes and alerts using the waypoint are told.
    int SetName(unsigned number, const std::string& name) override;
    int SetName(unsigned number, const char* name) override;
    int SetPosition(unsigned number, const Position& position) override;
    int SetRemark(unsigned number, const std::string& remark) override;
    int SetSAEnabled(unsigned number, int saEnabled) override;
    int SetSAEnabledRange(unsigned first, unsigned last, int flag) override;

private:
    // Event 9 for each route and a rename with event 7 for each alert that
    // uses the waypoint.
    void RefreshUsersOfWaypoint(unsigned number);
    // Runs a change and refreshes the users when it renamed the waypoint.
    template <typename Change>
    int ChangeWithRename(unsigned number, Change change);
    // Both name forms: the waypoint's setter, then the users are told.
    template <typename Name>
    int Rename(unsigned number, const Name& name);

    WaypointDatabase m_Waypoints;
    std::unique_ptr<RouteDatabase> m_Routes;
    std::unique_ptr<AlertDatabase> m_Alerts;
};
