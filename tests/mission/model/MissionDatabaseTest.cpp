/*
 * Exercises MissionDatabase as the owner of a waypoint, route and alert database whose routes and
 * alerts refer to waypoints by number. Deleting, renaming or renumbering a waypoint is expected to
 * reach each route and alert that uses it, with observer events in an order each test pins down.
 * Export writes all three databases into a MemoryArchive and Import reads them back, with each
 * table checked on its own so one bad table leaves the others importable. The fixture fills
 * waypoints 1 to 10 before each test and keeps the route and alert databases at hand.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"
#include "mission/MissionText.h"

namespace
{

class MissionDatabaseTest : public ::testing::Test
{
protected:
    // AddWaypoint creates each number with notification and a position of its own, so routes and
    // alerts may reference any of waypoints 1 to 10.
    void SetUp() override
    {
        for (unsigned n = 1; n <= 10; ++n)
            AddWaypoint(mission, n);
        routes = mission.GetRouteDatabase();
        alerts = mission.GetAlertDatabase();
    }

    // The mission the route and alert pointers below are taken from in SetUp; they are used only
    // while this fixture lives.
    MissionDatabase mission;
    RouteDatabase* routes = nullptr;
    AlertDatabase* alerts = nullptr;
};

} // namespace

TEST_F(MissionDatabaseTest, DeletingAWaypointDeletesItsUsersFirst)
{
    // Route 2 uses waypoint 4 and route 3 does not, so only route 2 should fall with waypoint 4.
    // AppendLegToRoute takes the waypoint first and the route second.
    routes->CreateRoute(2, nullptr);
    routes->AppendLegToRoute(1, 2);
    routes->AppendLegToRoute(4, 2);
    routes->CreateRoute(3, nullptr);
    routes->AppendLegToRoute(1, 3);
    // Alert 6 refers to waypoint 4 through SetWaypoint and area alert 2 lists it among three
    // waypoints, so waypoint 4 has users of two kinds.
    alerts->CreateAlert(6, &AlertType::Hazard, nullptr);
    dynamic_cast<AlertCircle*>(alerts->GetAlert(6))->SetWaypoint(4);
    alerts->CreateAlert(2, &AlertType::Area, nullptr);
    auto* area = dynamic_cast<AlertArea*>(alerts->GetAlert(2));
    area->AppendWaypoint(1);
    area->AppendWaypoint(4);
    area->AppendWaypoint(5);
    // The recorder is attached only now, so none of the setup above shows up in its events.
    EventRecorder recorder;
    mission.AddObserver(&recorder);

    // One call deletes waypoint 4 and, before it, each alert and route that uses it: alerts 2 and
    // 6 in number order, then route 2, with the waypoint's own event last.
    EXPECT_EQ(1, mission.DeleteWaypoint(4));
    const std::vector<EventRecorder::Event> expected = {{alerts, DBEventAlertChanged, 2},
                                                        {alerts, DBEventAlertChanged, 6},
                                                        {routes, DBEventRouteChanged, 2},
                                                        {mission.GetWaypointDatabase(), DBEventWaypointChanged, 4}};
    EXPECT_EQ(expected, recorder.events);
    EXPECT_EQ(nullptr, alerts->GetAlert(2));
    EXPECT_EQ(nullptr, alerts->GetAlert(6));
    EXPECT_EQ(nullptr, routes->GetRoute(2));
    // Route 3 shares waypoint 1 with the deleted route but never used waypoint 4, so it survives.
    EXPECT_TRUE(routes->GetRoute(3));

    recorder.events.clear();
    // Waypoint 9 has no users, so its deletion sends the waypoint event alone, code 11. A second
    // delete of 9 fails, and DeleteWaypoints with first above last (9 to 3) fails too; 10 minus
    // waypoints 4 and 9 leaves 8.
    EXPECT_EQ(1, mission.DeleteWaypoint(9));
    EXPECT_EQ((std::vector<int>{11}), recorder.Codes());
    EXPECT_EQ(0, mission.DeleteWaypoint(9));
    EXPECT_EQ(0, mission.DeleteWaypoints(9, 3));
    EXPECT_EQ(8u, mission.GetWaypointCount());
}

TEST_F(MissionDatabaseTest, RenamingAUsedWaypointRefreshesItsUsers)
{
    routes->CreateRoute(1, nullptr);
    routes->AppendLegToRoute(5, 1);
    alerts->CreateAlert(3, &AlertType::Hazard, nullptr);
    auto* hazard = dynamic_cast<AlertCircle*>(alerts->GetAlert(3));
    hazard->SetWaypoint(5);
    EventRecorder recorder;
    mission.AddObserver(&recorder);

    // A hazard alert takes the name of its waypoint, padded to 10 characters. The rename sends 11
    // for the waypoint, 9 for route 1 and 7 for alert 3, the codes the waypoint, route and alert
    // change events carry in these tests.
    EXPECT_EQ(1, mission.SetName(5, "TOWER"));
    EXPECT_EQ("TOWER     ", hazard->GetName());
    EXPECT_EQ((std::vector<int>{11, 9, 7}), recorder.Codes());

    recorder.events.clear();
    // Lower case is refused, yet the same three events arrive, so users are refreshed even when
    // the name is not stored.
    EXPECT_EQ(0, mission.SetName(5, "tower"));
    EXPECT_EQ((std::vector<int>{11, 9, 7}), recorder.Codes());

    // Storing an edited copy with another name renames the alert as well.
    Waypoint edited = mission.GetWaypoint(5);
    edited.SetName(std::string("MAST"));
    recorder.events.clear();
    EXPECT_EQ(1, mission.SetWaypoint(5, edited));
    EXPECT_EQ("MAST      ", hazard->GetName());
    EXPECT_EQ((std::vector<int>{11, 9, 7}), recorder.Codes());
    recorder.events.clear();
    // Storing the same copy again leaves the name as it is, and only the waypoint event is sent;
    // the route and alert are not refreshed.
    mission.SetWaypoint(5, edited);
    EXPECT_EQ((std::vector<int>{11}), recorder.Codes());
}

TEST_F(MissionDatabaseTest, RenumberRewritesEveryReference)
{
    // Waypoint 4 is referenced in several ways at once: twice in one route, by an anchor alert, as
    // both ends of a corridor and twice in an area list.
    routes->CreateRoute(1, nullptr);
    for (unsigned leg : {4u, 2u, 4u})
        routes->AppendLegToRoute(leg, 1);
    alerts->CreateAlert(1, &AlertType::Anchor, nullptr);
    dynamic_cast<AlertCircle*>(alerts->GetAlert(1))->SetWaypoint(4);
    alerts->CreateAlert(2, &AlertType::Corridor, nullptr);
    auto* corridor = dynamic_cast<AlertRectangle*>(alerts->GetAlert(2));
    corridor->SetFirstWaypoint(4);
    corridor->SetSecondWaypoint(4);
    alerts->CreateAlert(3, &AlertType::Area, nullptr);
    auto* area = dynamic_cast<AlertArea*>(alerts->GetAlert(3));
    for (unsigned w : {1u, 4u, 2u, 4u})
        area->AppendWaypoint(w);
    // The name and the freed number 9 let the test check that renumbering moves the whole
    // waypoint, name included, into an unused number.
    mission.SetName(4, "FOUR");
    mission.DeleteWaypoint(9);
    const Waypoint four = mission.GetWaypoint(4);

    // Each reference to 4 becomes 9 in place, repeats included, and the order of legs and area
    // waypoints is kept.
    EXPECT_EQ(1, mission.RenumberWaypoint(4, 9));
    EXPECT_EQ(0, mission.WaypointExists(4));
    EXPECT_TRUE(mission.GetWaypoint(9) == four);
    EXPECT_EQ((std::vector<unsigned>{9, 2, 9}), routes->GetRoute(1)->GetLegs());
    EXPECT_EQ(9u, dynamic_cast<AlertCircle*>(alerts->GetAlert(1))->GetWaypoint());
    EXPECT_EQ(9u, corridor->GetFirstWaypoint());
    EXPECT_EQ(9u, corridor->GetSecondWaypoint());
    EXPECT_EQ((std::vector<unsigned>{1, 9, 2, 9}), area->GetWaypoints());
    EXPECT_EQ(0, mission.IsWaypointInUse(4));

    // Refusals: target 2 is taken, source 4 no longer exists, and 1000 lies past the highest
    // waypoint number 999; waypoint 9 stays where it is.
    EXPECT_EQ(0, mission.RenumberWaypoint(9, 2));
    EXPECT_EQ(0, mission.RenumberWaypoint(4, 3));
    EXPECT_EQ(0, mission.RenumberWaypoint(9, 1000));
    EXPECT_EQ(1, mission.WaypointExists(9));
}

TEST_F(MissionDatabaseTest, ANewMissionIsEmptyAndValid)
{
    MissionDatabase fresh;
    // A new mission has no waypoints and validates with no messages, while the fixture's mission
    // holds ten waypoints and is not empty.
    EXPECT_EQ(1, fresh.IsEmpty());
    const ValidationResponse response = fresh.Validate();
    EXPECT_TRUE(response.IsValid());
    EXPECT_FALSE(response.HasMessages());
    EXPECT_EQ(0, mission.IsEmpty());
    std::string name;
    // A default waypoint name is WP followed by the number in three digits, so 42 gives WP042;
    // 1000 is outside the valid numbers.
    EXPECT_EQ(1, MissionDatabase::GetDefaultWaypointName(42, name));
    EXPECT_EQ("WP042", name);
    EXPECT_EQ(0, MissionDatabase::IsValidWaypointNumber(1000));
}

TEST_F(MissionDatabaseTest, ExportAndImportRoundTrip)
{
    // Fields are set on several waypoints so that the round trip compares more than default
    // values.
    mission.SetMoving(3, 1);
    mission.SetEHE(3, PositionError(12, &DistanceUnit::Feet));
    mission.SetGroundSpeed(3, GroundSpeed(30, &SpeedUnit::Mph));
    mission.SetRemark(3, "CHECK POINT");
    mission.SetMagvar(4, Magvar(-2.5f, &MagvarUnit::Degrees, &MagvarType::Local));
    mission.SetElevation(5, Elevation(-120, &ElevationUnit::Feet, &ElevationReference::HAE));
    mission.SetIdentity(6, &WaypointIdentity::Neutral);
    // Route 4 repeats waypoint 1 as first and last leg; the Legs table must keep both the order
    // and the repeat.
    routes->CreateRoute(4, "LOOP");
    for (unsigned leg : {1u, 2u, 3u, 1u})
        routes->AppendLegToRoute(leg, 4);
    routes->GetRoute(4)->SetAlertRadius(Distance(0.5f, &DistanceUnit::NauticalMiles));
    alerts->CreateAlert(9, &AlertType::PhaseLine, "LINE");
    dynamic_cast<AlertLine*>(alerts->GetAlert(9))->SetFirstWaypoint(2);

    MemoryArchive archive;
    // Export writes the tables in the order Waypoint, Alert, Route, Legs, with the leg lists kept
    // apart from the Route table.
    ASSERT_EQ(1, mission.Export(archive));
    EXPECT_EQ((std::vector<std::string>{"Waypoint", "Alert", "Route", "Legs"}), archive.TableNames());

    MissionDatabase copy;
    EventRecorder recorder;
    // The recorder is attached to the copy, but its events are not checked here.
    copy.AddObserver(&recorder);
    const ValidationResponse response = copy.Import(archive);
    EXPECT_FALSE(response.HasMessages()) << response.GetMessages();
    // IsEqual and operator== agree on the copy, and one changed remark is enough to make
    // operator!= true.
    EXPECT_EQ(1, copy.IsEqual(mission));
    EXPECT_TRUE(copy == mission);
    copy.SetRemark(3, "CHANGED");
    EXPECT_TRUE(copy != mission);
}

TEST_F(MissionDatabaseTest, AFailedWaypointTableStillLetsAlertsAndRoutesImport)
{
    MissionDatabase source;
    AddWaypoint(source, 1);
    source.GetAlertDatabase()->CreateAlert(2, &AlertType::TimeDate, nullptr);
    MemoryArchive archive;
    source.Export(archive);
    // Dropping one required column makes the whole Waypoint table unreadable.
    archive.RemoveColumn("Waypoint", "Remark");
    // The target gets a route the archive does not have, to show the Route table is still applied.
    routes->CreateRoute(1, nullptr);
    routes->AppendLegToRoute(1, 1);

    // Only the waypoint table fails: the mission keeps its ten waypoints, alert 2 arrives from the
    // archive, and the route count drops to 0 because the archived route table is empty.
    EXPECT_EQ(std::vector<std::string>{"Waypoint table is missing the Remark column."},
              Messages(mission.Import(archive)));
    EXPECT_EQ(10u, mission.GetWaypointCount());
    EXPECT_TRUE(alerts->GetAlert(2));
    EXPECT_EQ(0u, routes->GetCount());
}

TEST_F(MissionDatabaseTest, ObserversAreRemovedFromEveryDatabase)
{
    EventRecorder recorder;
    mission.AddObserver(&recorder);
    // Removed from one member database directly: the mission still takes it
    // out of the other two.
    routes->RemoveObserver(&recorder);
    // RemoveObserver returns 0 here, yet the checks below show the recorder gone from the alert
    // and waypoint databases and from the mission itself.
    EXPECT_EQ(0, mission.RemoveObserver(&recorder));
    EXPECT_EQ(0, alerts->IsObserver(&recorder));
    EXPECT_EQ(0, mission.GetWaypointDatabase()->IsObserver(&recorder));
    EXPECT_EQ(0, mission.IsObserver(&recorder));
}

TEST(MissionLimits, AFullMissionValidatesAndRoundTrips)
{
    MissionDatabase mission;
    WaypointDatabase* waypoints = mission.GetWaypointDatabase();
    for (unsigned n = 1; n <= 999; ++n)
    {
        // CreateWaypoint with 0 sends no event; once all 999 numbers are filled, FindNextFree
        // reports 0.
        ASSERT_EQ(1, mission.CreateWaypoint(n, 0));
        // For n = 999 the latitude is -80 + 0.125 * 999 = 44.875 and the longitude 0.25 * 999 -
        // 120 = 129.75, so each waypoint gets its own position.
        waypoints->SetPosition(n, LatLonPosition(-80 + 0.125 * (n % 1000), 0.25 * n - 120));
        waypoints->SetMoving(n, 1);
        waypoints->SetLastFixTime(n, ZuluDateTime(2015, 3, 3, 3, 3, 3));
        // Each field cycles with n; n = 13 gives month 2, day 14 and 13:13:13, so modification
        // times differ between waypoints.
        waypoints->SetModifiedTime(n, ZuluDateTime(2015, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60));
    }
    EXPECT_EQ(0u, mission.FindNextFree(1));
    RouteDatabase* routes = mission.GetRouteDatabase();
    // Fifteen routes of 1000 legs reach both limits: a 1001st leg and a 16th route are refused.
    for (unsigned r = 1; r <= 15; ++r)
    {
        ASSERT_EQ(1, routes->CreateRoute(r, nullptr));
        for (unsigned leg = 0; leg < 1000; ++leg)
            ASSERT_EQ(1, routes->GetRoute(r)->AppendLeg(1 + (leg * 7 + r) % 999));
        EXPECT_EQ(0, routes->GetRoute(r)->AppendLeg(1));
    }
    EXPECT_EQ(0, routes->CreateRoute(16, nullptr));
    AlertDatabase* alerts = mission.GetAlertDatabase();
    // Thirty-three alerts fill the alert database, so a 34th is refused and FindNextFree finds no
    // number. Each area gets only two waypoints, so each fails validation.
    for (unsigned a = 1; a <= 33; ++a)
    {
        ASSERT_EQ(1, alerts->CreateAlert(a, &AlertType::Area, nullptr));
        auto* area = dynamic_cast<AlertArea*>(alerts->GetAlert(a));
        area->AppendWaypoint(a);
        area->AppendWaypoint(a + 100);
        area->SetMode(&AlertMode::Enabled);
    }
    EXPECT_EQ(0, alerts->CreateAlert(34, &AlertType::Area, nullptr));
    EXPECT_EQ(0u, alerts->FindNextFree(0));

    // The moving count, then one message per area alert; the response keeps
    // 30 texts and "...", so the area count message is dropped.
    std::vector<std::string> expected = {"Moving waypoints exceeded by 994."};
    // 999 moving waypoints exceed the limit of 5 by 994; with that message first, only alerts 1 to
    // 29 fit before the ellipsis.
    for (unsigned a = 1; a <= 29; ++a)
        expected.push_back(FormatMissionText("ALERT %02u: Area alert requires at least 3 waypoints.", a));
    expected.push_back("...");
    const ValidationResponse response = mission.Validate();
    EXPECT_FALSE(response.IsValid());
    EXPECT_EQ(expected, Messages(response));

    MemoryArchive archive;
    ASSERT_EQ(1, mission.Export(archive));
    // The Legs table has one row per leg position, so 1000 rows for routes of 1000 legs.
    EXPECT_EQ(1000u, archive.FindTable("Legs")->rows.size());
    MissionDatabase copy;
    const ValidationResponse imported = copy.Import(archive);
    EXPECT_FALSE(imported.HasMessages()) << imported.GetMessages();
    EXPECT_EQ(1, copy.IsEqual(mission));
}
