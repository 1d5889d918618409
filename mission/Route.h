// Routes: ordered lists of waypoint numbers (legs) with a name, an SA flag and
// an alert radius; at most 15 per mission, numbered 1 to 15.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Measurement.h"
#include "core/Valid.h"
#include "mission/DBObservable.h"
#include "mission/NumberedDatabase.h"

class DBArchiver;
class DBUnarchiver;
class RouteDatabase;
class WaypointDatabase;

class Route : public Valid
{
public:
    static const Distance DefaultAlertRadius;
    static constexpr unsigned MaxLegs = 1000;

    // Callers pass a null owner; the database sets itself once the route is held.
    Route(WaypointDatabase* waypoints, const char* name, int saEnabled, const Distance& alertRadius,
          RouteDatabase* owner);
    // The copy has no owner, so its changes send no events.
    Route(const Route& other);
    ~Route() override = default;

    ValidationResponse Validate() const override;
    // Copies radius, SA flag, name and legs, then reports the change.
    virtual Route& operator=(const Route& other);

    // Equal radius, SA flag, name and legs in the same order.
    int IsEqual(const Route& other) const;
    int operator==(const Route& other) const { return IsEqual(other); }
    int operator!=(const Route& other) const { return !IsEqual(other); }

    // One row of the "Route" table.
    int Archive(DBArchiver& archiver) const;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver);

    // Leg operations: 1 when done, 0 when refused (nothing changed).
    int AppendLeg(unsigned waypoint);
    int PrependLeg(unsigned waypoint);
    int InsertLeg(unsigned waypoint, unsigned index);
    int SetLeg(unsigned waypoint, unsigned index);
    int RemoveLegAt(unsigned index);
    int RemoveFirstLeg();
    int RemoveLastLeg();
    int Reverse();
    // Back to radius 5 m, SA 0, no legs, the default name.
    int Clear();

    // Waypoint number of leg index, 0 past the last leg.
    unsigned GetLeg(unsigned index) const;
    unsigned GetLegCount() const { return static_cast<unsigned>(m_Legs.size()); }
    const std::vector<unsigned>& GetLegs() const { return m_Legs; }
    int HasLegs() const { return m_Legs.empty() ? 0 : 1; }
    int IsValidLegIndex(unsigned index) const { return index < m_Legs.size() ? 1 : 0; }
    int CanAddLeg() const { return m_Legs.size() < MaxLegs ? 1 : 0; }
    int UsesWaypoint(unsigned waypoint) const;

    // The 10-character name.
    const std::string& GetName() const { return m_Name; }
    int GetSAEnabled() const { return m_SAEnabled; }
    const Distance& GetAlertRadius() const { return m_AlertRadius; }

    int SetName(const char* name);
    int SetName(const std::string& name);
    int SetAlertRadius(const Distance& alertRadius);
    int SetSAEnabled(int saEnabled);

    static ValidationResponse ValidateName(const std::string& name);
    static ValidationResponse ValidateAlertRadius(const Distance& alertRadius);
    static ValidationResponse ValidateSAEnabled(int saEnabled);
    // Invalid when some leg's waypoint no longer exists.
    ValidationResponse ValidateLegs() const;

    // Returns the previous owner.
    RouteDatabase* SetOwner(RouteDatabase* owner);
    RouteDatabase* GetOwner() const { return m_Owner; }

private:
    int WaypointExists(unsigned waypoint) const;
    void Changed();
    // Reports an accepted edit; passes its result on.
    int Reported(int changed);

    Distance m_AlertRadius;
    int m_SAEnabled;
    std::vector<unsigned> m_Legs;
    std::string m_Name;
    WaypointDatabase* m_Waypoints;
    RouteDatabase* m_Owner;
};

class RouteDatabase : public NumberedDatabase<RouteDatabase, Route, 15, DBEventRouteChanged>
{
public:
    static constexpr unsigned MaxRoutes = MaxNumber;

    explicit RouteDatabase(WaypointDatabase* waypoints);
    RouteDatabase(const RouteDatabase&) = delete;
    RouteDatabase& operator=(const RouteDatabase&) = delete;

    ValidationResponse Validate() const override;
    int Export(DBArchiver& archiver) const;
    ValidationResponse Import(DBUnarchiver& unarchiver);

    // Null name: "RTE" and the number. Event 9.
    int CreateRoute(unsigned number, const char* name);
    static int MakeDefaultName(unsigned number, std::string& out);
    Route* GetRoute(unsigned number);
    int DeleteRoute(unsigned number);
    int DeleteRange(unsigned first, unsigned last);
    int CopyRoute(unsigned from, unsigned to);
    int CopyRouteToRange(unsigned from, unsigned first, unsigned last);
    int AppendLegToRoute(unsigned waypoint, unsigned route);
    int ReverseRoute(unsigned number);
    int SetSAEnabledRange(int flag, unsigned first, unsigned last);

    unsigned GetRouteNumber(const Route* route) const;
    // Appends the numbers of the routes using the waypoint, ascending.
    int FindRoutesUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const;

    // Event 9 with the route's number.
    void RouteChanged(const Route* route);
    // Event 9 for every route that uses the waypoint.
    void WaypointChanged(unsigned waypoint);

    // "Route" and the number: the leg column of a route.
    static int MakeLegColumnName(unsigned number, std::string& out);

    int IsEqual(const RouteDatabase& other) const;
    int operator==(const RouteDatabase& other) const { return IsEqual(other); }
    int operator!=(const RouteDatabase& other) const { return !IsEqual(other); }

private:
    WaypointDatabase* m_Waypoints;
};
