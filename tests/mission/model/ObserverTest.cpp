/*
 * Checks DBObserverList on its own and the way MissionDatabase spreads observers over its member
 * databases. The list registers each observer once, calls them in registration order and skips one
 * removed during a round. The mission sends state events itself with number 0, while waypoint,
 * route and alert changes come from the member database that holds the item. SetState accepts only
 * the codes from DBEventLoadBegin to DBEventMergeEnd, and a mission going out of scope sends no
 * events.
 */
#include <gtest/gtest.h>

#include "MissionTestSupport.h"

namespace
{

// Removes another observer from the list when it is called.
class RemovingObserver : public DBObserver
{
public:
    // Keeps a reference to the list, so the list must outlive this observer.
    RemovingObserver(DBObserverList& list, DBObserver* victim) : m_List(list), m_Victim(victim) {}
    // Removes the victim on each call, which lets a test remove an observer in the middle of
    // Notify.
    void OnDatabaseChanged(DBObservable*, int, unsigned) override { m_List.Remove(m_Victim); }

private:
    DBObserverList& m_List;
    DBObserver* m_Victim;
};

} // namespace

TEST(DBObserverList, RegistersEachObserverOnce)
{
    DBObserverList list;
    EventRecorder a, b, c;
    EXPECT_EQ(1, list.Add(&a));
    // Add refuses a duplicate and a null pointer, and Remove refuses an observer never added, each
    // returning 0.
    EXPECT_EQ(0, list.Add(&a));
    EXPECT_EQ(0, list.Add(nullptr));
    EXPECT_EQ(0, list.Remove(&b));
    list.Add(&b);
    list.Add(&c);

    list.Notify(nullptr, DBEventLoadBegin, 0);
    EXPECT_EQ(1u, a.events.size());

    // After b is removed only a and c receive the second notification, so b stays at one event.
    EXPECT_EQ(1, list.Remove(&b));
    list.Notify(nullptr, DBEventLoadEnd, 0);
    EXPECT_EQ(2u, a.events.size());
    EXPECT_EQ(1u, b.events.size());
    EXPECT_EQ(2u, c.events.size());
}

TEST(DBObserverList, CallsObserversInRegistrationOrder)
{
    DBObserverList list;
    std::vector<int> order;
    // Appends its tag to a shared vector, so the vector shows the call order across observers.
    struct Tagged : DBObserver
    {
        std::vector<int>* order;
        int tag;
        void OnDatabaseChanged(DBObservable*, int, unsigned) override { order->push_back(tag); }
    } a, b, c;
    a.order = b.order = c.order = &order;
    a.tag = 1, b.tag = 2, c.tag = 3;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Notify(nullptr, DBEventWaypointChanged, 1);
    list.Remove(&b);
    list.Notify(nullptr, DBEventWaypointChanged, 1);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 3}), order);
}

TEST(DBObserverList, AnObserverRemovedDuringARoundIsNotCalledAnyMore)
{
    DBObserverList list;
    EventRecorder victim;
    // The remover is added first, so it runs before the victim and removes it within the same
    // round.
    RemovingObserver remover(list, &victim);
    list.Add(&remover);
    list.Add(&victim);
    list.Notify(nullptr, DBEventAlertChanged, 4);
    EXPECT_TRUE(victim.events.empty());
}

TEST(MissionObservers, StateEventsComeFromTheMissionAndItemEventsFromTheirDatabase)
{
    MissionDatabase mission;
    EventRecorder recorder;
    ASSERT_EQ(1, mission.AddObserver(&recorder));
    EXPECT_EQ(0, mission.AddObserver(&recorder));
    EXPECT_EQ(1, mission.GetWaypointDatabase()->IsObserver(&recorder));

    // Codes 0 to 5 run from DBEventLoadBegin to DBEventMergeEnd; each is sent by the mission
    // itself with number 0.
    for (int state = DBEventLoadBegin; state <= DBEventMergeEnd; ++state)
        EXPECT_EQ(1, mission.SetState(state));
    mission.CreateWaypoint(3, 1);
    mission.GetRouteDatabase()->CreateRoute(2, nullptr);
    mission.GetAlertDatabase()->CreateAlert(5, &AlertType::Hazard, nullptr);

    DBObservable* self = &mission;
    const std::vector<EventRecorder::Event> expected = {
        {self, 0, 0}, {self, 1, 0}, {self, 2, 0}, {self, 3, 0}, {self, 4, 0}, {self, 5, 0},
        {mission.GetWaypointDatabase(), DBEventWaypointChanged, 3},
        {mission.GetRouteDatabase(), DBEventRouteChanged, 2},
        {mission.GetAlertDatabase(), DBEventAlertChanged, 5}};
    EXPECT_EQ(expected, recorder.events);

    EXPECT_EQ(1, mission.RemoveObserver(&recorder));
    EXPECT_EQ(0, mission.GetAlertDatabase()->IsObserver(&recorder));
    EXPECT_EQ(0, mission.RemoveObserver(&recorder));
}

TEST(MissionObservers, ClosingAMissionBracketsEveryDeletion)
{
    MissionDatabase mission;
    AddWaypoint(mission, 1);
    AddWaypoint(mission, 2);
    mission.GetRouteDatabase()->CreateRoute(1, nullptr);
    mission.GetRouteDatabase()->AppendLegToRoute(1, 1);
    mission.GetAlertDatabase()->CreateAlert(1, &AlertType::Anchor, nullptr);
    EventRecorder recorder;
    mission.AddObserver(&recorder);

    mission.SetState(DBEventClearBegin);
    mission.GetAlertDatabase()->DeleteAll();
    mission.GetRouteDatabase()->DeleteAll();
    mission.DeleteAllWaypoints();
    mission.SetState(DBEventClearEnd);

    // Clear begin (2), one alert deletion (7), one route deletion (9), one event per waypoint (11,
    // 11) and clear end (3).
    EXPECT_EQ((std::vector<int>{2, 7, 9, 11, 11, 3}), recorder.Codes());
    EXPECT_EQ(1, mission.IsEmpty());
}

TEST(MissionObservers, SetStateRefusesOtherCodesAndClearEndResetsTheCursors)
{
    MissionDatabase mission;
    EventRecorder recorder;
    mission.AddObserver(&recorder);
    // 6 lies just past DBEventMergeEnd and -1 below DBEventLoadBegin; both are refused without an
    // event.
    EXPECT_EQ(0, mission.SetState(6));
    EXPECT_EQ(0, mission.SetState(-1));
    EXPECT_TRUE(recorder.events.empty());

    AddWaypoint(mission, 1);
    // These lookups of far numbers move each database's cursor; after DBEventClearEnd the searches
    // start from the low end again, so waypoint 2, route 1 and alert 1 are the free numbers found.
    mission.GetWaypoint(500);
    mission.GetRouteDatabase()->GetRoute(7);
    mission.GetAlertDatabase()->GetAlert(20);
    mission.SetState(DBEventClearEnd);
    EXPECT_EQ(2u, mission.FindNextFree(0));
    EXPECT_EQ(1u, mission.GetRouteDatabase()->FindNextFree(~0u));
    EXPECT_EQ(1u, mission.GetAlertDatabase()->FindNextFree(~0u));
}

TEST(MissionObservers, ADestroyedDatabaseDoesNotCallItsObservers)
{
    EventRecorder recorder;
    {
        MissionDatabase mission;
        AddWaypoint(mission, 1);
        mission.GetRouteDatabase()->CreateRoute(1, nullptr);
        mission.GetAlertDatabase()->CreateAlert(1, &AlertType::TimeDate, nullptr);
        mission.AddObserver(&recorder);
        // Anything recorded so far is cleared, so only events sent while the mission is destroyed
        // would be left.
        recorder.events.clear();
    }
    EXPECT_TRUE(recorder.events.empty());
}
