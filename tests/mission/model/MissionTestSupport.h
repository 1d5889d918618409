// Shared fixtures of the mission model tests.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "core/Position.h"
#include "mission/DBObservable.h"
#include "mission/MissionDatabase.h"

// Records every notification it receives.
class EventRecorder : public DBObserver
{
public:
    struct Event
    {
        DBObservable* sender;
        int event;
        unsigned number;
        bool operator==(const Event& other) const
        {
            return std::tie(sender, event, number) == std::tie(other.sender, other.event, other.number);
        }
    };

    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override
    {
        events.push_back({sender, event, number});
    }

    // The event codes alone, in order.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Event& e : events)
            codes.push_back(e.event);
        return codes;
    }

    std::vector<Event> events;
};

inline Position LatLonPosition(double latitude, double longitude)
{
    return Position(LatLon{latitude, longitude}, &DatumIdentifier::WGD);
}

// The message texts of a response, one entry each.
inline std::vector<std::string> Messages(const ValidationResponse& response)
{
    return response.GetMessageList();
}

// Waypoint n with a name, at a position of its own.
inline void AddWaypoint(MissionDatabase& mission, unsigned n, const char* name = nullptr)
{
    mission.CreateWaypoint(n, 1);
    if (name)
        mission.GetWaypointDatabase()->SetName(n, name);
    mission.GetWaypointDatabase()->SetPosition(n, LatLonPosition(0.25 * (n % 300), 0.5 * (n % 300)));
}
