/*
 * Tests Route and RouteDatabase against a mission whose waypoints 1 to 20 exist, so a leg naming
 * 21 or more is undefined. Make builds a route through the database, which checks each leg against
 * the mission's waypoints, and returns the stored route for direct edits. The cases cover name
 * rules, the limits of 15 routes and 1000 legs, leg editing by index, equality, the numbering
 * cursor, copies, validation, and the Route and Legs tables that export writes and import reads
 * back.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"

namespace
{

class RouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (unsigned n = 1; n <= 20; ++n)
            AddWaypoint(mission, n);
        routes = mission.GetRouteDatabase();
    }

    // Creates the route with its default name and appends the legs in the order given; the results
    // of these calls are not checked.
    Route* Make(unsigned number, std::initializer_list<unsigned> legs)
    {
        routes->CreateRoute(number, nullptr);
        for (unsigned leg : legs)
            routes->AppendLegToRoute(leg, number);
        return routes->GetRoute(number);
    }

    MissionDatabase mission;
    RouteDatabase* routes = nullptr;
};

} // namespace

TEST_F(RouteTest, NameChecks)
{
    Route* route = Make(1, {});
    // Upper case, digits, space and slash are accepted, and the name is padded to 10 characters.
    EXPECT_EQ(1, route->SetName("RTE 1/A"));
    EXPECT_EQ("RTE 1/A   ", route->GetName());
    // Lower case, 11 characters, empty and null are each refused and leave the stored name as it
    // was.
    EXPECT_EQ(0, route->SetName("rte1"));
    EXPECT_EQ(0, route->SetName("ABCDEFGHIJK"));
    EXPECT_EQ(0, route->SetName(""));
    EXPECT_EQ(0, route->SetName(static_cast<const char*>(nullptr)));
    EXPECT_EQ("RTE 1/A   ", route->GetName());
    EXPECT_EQ(std::vector<std::string>{"Name contains invalid characters."}, Messages(Route::ValidateName("rte1")));
    EXPECT_EQ(std::vector<std::string>{"Name is longer than 10 characters."},
              Messages(Route::ValidateName("ABCDEFGHIJK")));
    EXPECT_EQ(std::vector<std::string>{"Name can not be empty."}, Messages(Route::ValidateName("")));
    // A name of spaces passes although the empty string does not.
    EXPECT_EQ(1, route->SetName("   "));
}

TEST_F(RouteTest, CreateNamesByNumberAndRefusesAHeldNumber)
{
    EventRecorder recorder;
    routes->AddObserver(&recorder);
    // Without a name the route gets RTE plus its two-digit number.
    EXPECT_EQ(1, routes->CreateRoute(7, nullptr));
    EXPECT_EQ("RTE07     ", routes->GetRoute(7)->GetName());
    EXPECT_EQ(0, routes->CreateRoute(7, "OTHER"));
    // 16 is past the highest route number 15.
    EXPECT_EQ(0, routes->CreateRoute(16, nullptr));
    // An invalid name does not stop the creation; the route gets the bare prefix RTE instead, and
    // the two successful creations send one event each.
    EXPECT_EQ(1, routes->CreateRoute(8, "bad"));
    EXPECT_EQ("RTE       ", routes->GetRoute(8)->GetName());
    EXPECT_EQ((std::vector<int>{9, 9}), recorder.Codes());
}

TEST_F(RouteTest, LegLimitsAndIndexes)
{
    Route* route = Make(1, {});
    // 1 + i % 20 cycles through the defined waypoints 1 to 20; 999 legs leave room for one more.
    for (unsigned i = 0; i < 999; ++i)
        ASSERT_EQ(1, route->AppendLeg(1 + i % 20));
    EXPECT_EQ(1, route->CanAddLeg());
    EXPECT_EQ(1, route->AppendLeg(2));
    EXPECT_EQ(1000u, route->GetLegCount());
    // At 1000 legs appending, prepending and inserting are all refused.
    EXPECT_EQ(0, route->AppendLeg(2));
    EXPECT_EQ(0, route->PrependLeg(2));
    EXPECT_EQ(0, route->InsertLeg(2, 5));

    Route* small = Make(2, {1, 2});
    // Waypoint 21 is not defined in this mission.
    EXPECT_EQ(0, small->AppendLeg(21));
    // InsertLeg takes the waypoint, then the index: index 3 is past the end of two legs, while
    // index 2 appends, giving 1, 2, 3.
    EXPECT_EQ(0, small->InsertLeg(3, 3));
    EXPECT_EQ(1, small->InsertLeg(3, 2));
    // Index 3 in a three-leg route is out of range, and GetLeg answers 0.
    EXPECT_EQ(0u, small->GetLeg(3));
    EXPECT_EQ(1, small->PrependLeg(4));
    EXPECT_EQ((std::vector<unsigned>{4, 1, 2, 3}), small->GetLegs());
    // SetLeg(5, 0) turns 4, 1, 2, 3 into 5, 1, 2, 3; index 4 is out of range.
    EXPECT_EQ(1, small->SetLeg(5, 0));
    EXPECT_EQ(0, small->SetLeg(5, 4));
    EXPECT_EQ(1, small->Reverse());
    EXPECT_EQ((std::vector<unsigned>{3, 2, 1, 5}), small->GetLegs());
    // From 3, 2, 1, 5: removing the first and last leaves 2, 1, then removing index 1 leaves 2,
    // and index 1 no longer exists.
    EXPECT_EQ(1, small->RemoveFirstLeg());
    EXPECT_EQ(1, small->RemoveLastLeg());
    EXPECT_EQ(1, small->RemoveLegAt(1));
    EXPECT_EQ(0, small->RemoveLegAt(1));
    EXPECT_EQ((std::vector<unsigned>{2}), small->GetLegs());
}

TEST_F(RouteTest, EqualityComparesLegsInOrder)
{
    Route* forward = Make(1, {1, 2, 3});
    Route* backward = Make(2, {3, 2, 1});
    Route* same = Make(3, {1, 2, 3});
    // Both are renamed to RTE01, route 1's default name, so names match; routes 1 and 3 then
    // compare equal, so the route number itself is not compared.
    backward->SetName("RTE01");
    same->SetName("RTE01");
    EXPECT_FALSE(forward->IsEqual(*backward));
    EXPECT_TRUE(forward->IsEqual(*same));
    Route* repeated = Make(4, {1, 1, 2});
    Route* other = Make(5, {1, 2, 2});
    other->SetName("RTE04");
    // Same length and the same waypoints, but a different waypoint at index 1, so the lists
    // differ.
    EXPECT_FALSE(repeated->IsEqual(*other));
    // A differing SA flag alone breaks equality.
    same->SetSAEnabled(1);
    EXPECT_FALSE(forward->IsEqual(*same));
}

TEST_F(RouteTest, NumberingCursor)
{
    // On an empty database the first free number is 1 and there is no used one, shown as 0.
    EXPECT_EQ(1u, routes->FindNextFree(0));
    EXPECT_EQ(0u, routes->FindNextUsed(0));
    routes->CreateRoute(4, nullptr);
    EXPECT_EQ(4u, routes->FindNextUsed(4));
    EXPECT_EQ(4u, routes->FindNextUsed(0));
    // With ~0u the answer is 5, one past route 4 found just before; from 15, the top number, it
    // wraps to 1.
    EXPECT_EQ(5u, routes->NextNumber(~0u));
    EXPECT_EQ(1u, routes->NextNumber(15));
    // After deleting routes 1 to 9 the cursor rests on 9, the end of the range.
    routes->DeleteRange(1, 9);
    EXPECT_EQ(9u, routes->GetCursor());
}

TEST_F(RouteTest, CopiesHaveNoOwnerAndAssignmentReportsTheChange)
{
    Route* held = Make(1, {1, 2});
    EventRecorder recorder;
    routes->AddObserver(&recorder);
    // A copy is detached from the database, so editing it sends nothing.
    Route copy(*held);
    EXPECT_EQ(nullptr, copy.GetOwner());
    copy.AppendLeg(3);
    EXPECT_TRUE(recorder.events.empty());
    *held = copy;
    // Assigning into the stored route takes the copy's legs and reports one change for route 1.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), held->GetLegs());
    EXPECT_EQ((std::vector<EventRecorder::Event>{{routes, DBEventRouteChanged, 1}}), recorder.events);

    // Copying route 1 over 1 to 3 leaves route 3 equal to it.
    EXPECT_EQ(1, routes->CopyRouteToRange(1, 1, 3));
    EXPECT_TRUE(routes->GetRoute(3)->IsEqual(*held));
    // A route can not be copied onto itself, and route 9 does not exist.
    EXPECT_EQ(0, routes->CopyRoute(1, 1));
    EXPECT_EQ(0, routes->CopyRoute(9, 2));
}

TEST_F(RouteTest, ValidationNeedsALegPerRoute)
{
    Make(5, {});
    Make(6, {1});
    // Route 5 has no legs and is the only one reported; the prefix writes RTE, a space and the
    // two-digit number.
    EXPECT_EQ(std::vector<std::string>{"RTE 05: Route requires at least one waypoint."},
              Messages(routes->Validate()));
}

TEST_F(RouteTest, ExportWritesOneLegsRowPerLegPosition)
{
    Make(1, {5, 7, 9});
    Make(3, {12});
    Make(4, {});
    MemoryArchive archive;
    EXPECT_EQ(1, routes->Export(archive));
    EXPECT_EQ((std::vector<std::string>{"Route", "Legs"}), archive.TableNames());
    const MemoryArchive::Table* table = archive.FindTable("Route");
    EXPECT_EQ((std::vector<std::string>{"Number", "Name", "SAEnabled", "AlertRadius", "AlertRadiusUnits"}),
              table->columns);
    // One row per route, including route 4 with no legs.
    EXPECT_EQ(3u, table->rows.size());
    EXPECT_EQ("01", *archive.Cell("Route", 0, "Number"));
    EXPECT_EQ("RTE01     ", *archive.Cell("Route", 0, "Name"));
    EXPECT_EQ("NO", *archive.Cell("Route", 0, "SAEnabled"));
    // A new route's alert radius is 5 m, written in a six-character field with one decimal.
    EXPECT_EQ("   5.0", *archive.Cell("Route", 0, "AlertRadius"));
    EXPECT_EQ("m", *archive.Cell("Route", 0, "AlertRadiusUnits"));

    const MemoryArchive::Table* legs = archive.FindTable("Legs");
    // Legs has one column per possible route number, Route1 to Route15, and one row per leg
    // position up to the longest route, here 3.
    EXPECT_EQ(15u, legs->columns.size());
    EXPECT_EQ("Route15", legs->columns.back());
    ASSERT_EQ(3u, legs->rows.size());
    // Waypoint numbers are written with three digits; a route shorter than a row leaves that cell
    // empty, and route 4 has no cells at all.
    EXPECT_EQ("005", *archive.Cell("Legs", 0, "Route1"));
    EXPECT_EQ("012", *archive.Cell("Legs", 0, "Route3"));
    EXPECT_EQ("007", *archive.Cell("Legs", 1, "Route1"));
    EXPECT_FALSE(archive.Cell("Legs", 1, "Route3"));
    EXPECT_EQ("009", *archive.Cell("Legs", 2, "Route1"));
    EXPECT_FALSE(archive.Cell("Legs", 0, "Route4"));
}

TEST_F(RouteTest, ImportRows)
{
    Make(1, {1, 2, 3});
    Make(2, {4});
    Make(3, {5, 6});
    MemoryArchive archive;
    routes->Export(archive);
    archive.SetCell("Legs", 1, "Route1", std::nullopt);  // route 1 keeps leg 0 only
    archive.SetCell("Legs", 0, "Route3", "812");         // undefined, the next leg still read
    // Route 1 gets 2 KM, read as kilometers; route 3 gets cm, which is refused and leaves the
    // default 5 m.
    archive.SetCell("Route", 0, "AlertRadius", "2");
    archive.SetCell("Route", 0, "AlertRadiusUnits", "KM");
    archive.SetCell("Route", 1, "Name", std::nullopt);
    archive.SetCell("Route", 2, "AlertRadiusUnits", "cm");
    // A second row for route 3 and a row for route 16 are both reported and skipped.
    const int duplicate = archive.AddRow("Route");
    archive.SetCell("Route", duplicate, "Number", "03");
    const int outside = archive.AddRow("Route");
    archive.SetCell("Route", outside, "Number", "16");

    EventRecorder recorder;
    routes->AddObserver(&recorder);
    // Row problems come in row order before the leg problem, each per-route message prefixed by
    // the route number.
    EXPECT_EQ((std::vector<std::string>{"RTE 02: Invalid name.", "RTE 03: Invalid alert radius units .",
                                        "Route number 03 found multiple times.",
                                        "Route number 16 is invalid (valid range is 1 to 15).",
                                        "RTE 03: Can not add undefined waypoint (812)."}),
              Messages(routes->Import(archive)));
    // After import the cursor stands at 15.
    EXPECT_EQ(15u, routes->GetCursor());
    EXPECT_EQ((std::vector<unsigned>{1}), routes->GetRoute(1)->GetLegs());
    EXPECT_EQ((std::vector<unsigned>{6}), routes->GetRoute(3)->GetLegs());
    EXPECT_TRUE(routes->GetRoute(1)->GetAlertRadius().IsEqual(Distance(2, &DistanceUnit::Kilometers)));
    EXPECT_TRUE(routes->GetRoute(3)->GetAlertRadius().IsEqual(Distance(5, &DistanceUnit::Meters)));
    // Route 2 keeps its default name when the Name cell is empty.
    EXPECT_EQ("RTE02     ", routes->GetRoute(2)->GetName());
    // Three deletions; per route its creation and its name (route 2 has no
    // readable name); one event per appended leg.
    EXPECT_EQ(std::vector<int>(3 + 2 + 1 + 2 + 1 + 1 + 1, DBEventRouteChanged), recorder.Codes());
}

TEST_F(RouteTest, ImportWithAMissingColumnChangesNothing)
{
    Make(1, {1});
    MemoryArchive archive;
    routes->Export(archive);
    archive.RemoveColumn("Legs", "Route15");
    routes->DeleteRoute(1);
    Make(2, {2});
    // A missing column in either table stops the import before any change: route 2, created after
    // the export, is still the only route.
    EXPECT_EQ(std::vector<std::string>{"Route leg table is missing the Route15 column."},
              Messages(routes->Import(archive)));
    EXPECT_EQ(1u, routes->GetCount());
    EXPECT_TRUE(routes->GetRoute(2));

    MemoryArchive none;
    // An archive with neither table reports both as missing.
    EXPECT_EQ((std::vector<std::string>{"Route data not found in file.", "Route leg data not found in file."}),
              Messages(routes->Import(none)));
}
