// Edits shared by the mission records. Each returns 1 when it changed the
// record and 0 when it refused (nothing changed); the record reports an
// accepted change itself.
#pragma once

#include <cstddef>
#include <vector>

// The validating setter: stores the value only when its check accepted it.
template <typename Member, typename Value>
int StoreChecked(Member& member, const Value& value, bool accepted)
{
    if (!accepted)
        return 0;
    member = value;
    return 1;
}

// Edits of an ordered list of waypoint numbers (route legs, the waypoints of
// an area alert); exists tells whether a waypoint may be listed.
template <typename Exists>
int InsertListedWaypoint(std::vector<unsigned>& list, std::size_t max, unsigned waypoint, unsigned index,
                         Exists exists)
{
    if (index > list.size() || list.size() >= max || !exists(waypoint))
        return 0;
    list.insert(list.begin() + index, waypoint);
    return 1;
}

template <typename Exists>
int SetListedWaypoint(std::vector<unsigned>& list, unsigned waypoint, unsigned index, Exists exists)
{
    if (index >= list.size() || !exists(waypoint))
        return 0;
    list[index] = waypoint;
    return 1;
}

inline int RemoveListedWaypoint(std::vector<unsigned>& list, unsigned index)
{
    if (index >= list.size())
        return 0;
    list.erase(list.begin() + index);
    return 1;
}
