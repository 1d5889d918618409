/*
 * Tests WaypointDatabase alone, with a recorder attached before each test so each event it sends
 * is counted. The cases cover creation and the default WPnnn name, the numbering cursor, setters
 * that refresh the modification time and notify even when they refuse a value, getters on numbers
 * that do not exist, copies and range deletions, whole-waypoint stores, range setters, the limit
 * on moving waypoints, and the Waypoint table that export writes and import checks before
 * replacing anything.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"
#include "mission/WaypointDatabase.h"

namespace
{

class WaypointDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { database.AddObserver(&recorder); }

    WaypointDatabase database;
    EventRecorder recorder;
};

// A fixed time that setters are compared against, to see whether they restamp the modification
// time.
const ZuluDateTime May2010(2010, 5, 1, 12, 0, 0);

} // namespace

TEST_F(WaypointDatabaseTest, CreateNamesTheWaypointAndLeavesTheCursor)
{
    // A new waypoint is named WP plus three digits, padded to 10; creation sends one event and
    // leaves the cursor at 999.
    EXPECT_EQ(1, database.CreateWaypoint(7, 1));
    EXPECT_EQ("WP007     ", database.GetName(7));
    EXPECT_EQ((std::vector<EventRecorder::Event>{{&database, DBEventWaypointChanged, 7}}), recorder.events);
    EXPECT_EQ(999u, database.GetCursor());
    // A held number, 0 and 1000 are refused.
    EXPECT_EQ(0, database.CreateWaypoint(7, 1));
    EXPECT_EQ(0, database.CreateWaypoint(0, 1));
    EXPECT_EQ(0, database.CreateWaypoint(1000, 1));
    // A second argument of 0 creates the waypoint without an event, so the count rises to 2 while
    // the events stay at one.
    EXPECT_EQ(1, database.CreateWaypoint(8, 0));
    EXPECT_EQ(1u, recorder.events.size());
    EXPECT_EQ(2u, database.GetWaypointCount());
}

TEST_F(WaypointDatabaseTest, NumberingCursor)
{
    EXPECT_EQ(1u, database.FindNextFree(1));
    database.CreateWaypoint(1, 0);
    database.CreateWaypoint(2, 0);
    // Once 1 and 2 exist, the first free number from 1 is 3.
    EXPECT_EQ(3u, database.FindNextFree(1));
    EXPECT_EQ(1u, database.FindNextUsed(1));
    // Repeated calls with 0 step on from the last answer and wrap: 2, then back to 1.
    EXPECT_EQ(2u, database.FindNextUsed(0));
    EXPECT_EQ(1u, database.FindNextUsed(0));
    // Looking up 999 moves the cursor to the top, so NextNumber wraps to 1.
    database.GetWaypoint(999);
    EXPECT_EQ(1u, database.NextNumber());
    database.DeleteAllWaypoints();
    EXPECT_EQ(0u, database.FindNextUsed(1));
}

TEST_F(WaypointDatabaseTest, TheSetterPatternStampsAndNotifiesEvenOnARefusal)
{
    database.CreateWaypoint(5, 0);
    database.SetModifiedTime(5, May2010);
    recorder.events.clear();

    // The lower-case name is refused, yet the modification time changes and one event is sent.
    EXPECT_EQ(0, database.SetName(5, "lower"));
    EXPECT_EQ("WP005     ", database.GetName(5));
    EXPECT_TRUE(database.GetModifiedTime(5) != May2010);
    EXPECT_EQ(1u, recorder.events.size());

    // On a number that does not exist both setters fail with no event.
    EXPECT_EQ(0, database.SetName(6, "GOOD"));
    EXPECT_EQ(0, database.SetAlertRadius(6, Distance(10, &DistanceUnit::Meters)));
    EXPECT_EQ(1u, recorder.events.size());

    // SetModifiedTime stores the time given rather than stamping a new one.
    EXPECT_EQ(1, database.SetModifiedTime(5, May2010));
    EXPECT_TRUE(database.GetModifiedTime(5) == May2010);
}

TEST_F(WaypointDatabaseTest, GettersOfAMissingNumberGiveTheDefaultWaypoint)
{
    // A missing number reads as the default waypoint: bare WP padded to 10 and identity Unknown.
    EXPECT_EQ("WP        ", database.GetName(42));
    EXPECT_EQ(&WaypointIdentity::Unknown, database.GetIdentity(42));
    EXPECT_EQ(0, database.WaypointExists(42));
    EXPECT_EQ(999u, database.GetMaxWaypointNumber());
}

TEST_F(WaypointDatabaseTest, CopiesAndDeletes)
{
    database.CreateWaypoint(3, 0);
    database.SetName(3, "THREE");
    database.SetModifiedTime(3, May2010);
    // Copying 3 over 1 to 5 creates 1, 2, 4 and 5 as equal copies that keep the source's
    // modification time.
    EXPECT_EQ(1, database.CopyWaypointToRange(3, 1, 5));
    for (unsigned n : {1u, 2u, 4u, 5u})
        EXPECT_EQ(1, database.AreWaypointsEqual(3, n)) << n;
    EXPECT_TRUE(database.GetModifiedTime(1) == May2010);

    database.SetName(5, "FIVE");
    // The range may hold the source: 5 is copied over 1 to 4, overwriting the names set earlier.
    EXPECT_EQ(1, database.CopyWaypointToRange(5, 1, 5));
    for (unsigned n : {1u, 2u, 3u, 4u})
        EXPECT_EQ("FIVE      ", database.GetName(n)) << n;
    // A copy onto itself, from missing 6, or from missing 9 over a range is refused.
    EXPECT_EQ(0, database.CopyWaypoint(5, 5));
    EXPECT_EQ(0, database.CopyWaypoint(6, 7));
    EXPECT_EQ(0, database.CopyWaypointToRange(9, 1, 5));

    // A range with first above last, or one starting at 0, deletes nothing.
    EXPECT_EQ(0, database.DeleteWaypoints(10, 5));
    EXPECT_EQ(0, database.DeleteWaypoints(0, 5));
    EXPECT_EQ(5u, database.GetWaypointCount());
    // 4 to 10 deletes the existing 4 and 5 and succeeds although 6 to 10 do not exist.
    EXPECT_EQ(1, database.DeleteWaypoints(4, 10));
    EXPECT_EQ(3u, database.GetWaypointCount());
    EXPECT_EQ(0, database.DeleteWaypoint(4));
}

TEST_F(WaypointDatabaseTest, SetWaypointCreatesAndKeepsTheModificationTime)
{
    Waypoint edited;
    edited.SetName(std::string("EDITED"));
    edited.SetModifiedTime(May2010);
    // Number 0 is refused; 12 is created from the copy, keeping its May2010 modification time,
    // moving the cursor to 12 and sending one event.
    EXPECT_EQ(0, database.SetWaypoint(0, edited));
    EXPECT_EQ(1, database.SetWaypoint(12, edited));
    EXPECT_TRUE(database.GetWaypoint(12) == edited);
    EXPECT_EQ(12u, database.GetCursor());
    EXPECT_EQ(1u, recorder.events.size());
}

TEST_F(WaypointDatabaseTest, RangeAndMagvarOperations)
{
    database.CreateWaypoint(2, 0);
    database.CreateWaypoint(4, 0);
    database.SetMagvar(2, Magvar(12, &MagvarUnit::Degrees, &MagvarType::Local));
    recorder.events.clear();
    // Only the existing waypoints 2 and 4 in 1 to 5 change, with one event each; a range holding
    // no waypoint fails.
    EXPECT_EQ(1, database.SetSAEnabledRange(1, 5, 1));
    EXPECT_EQ(1, database.GetSAEnabled(2));
    EXPECT_EQ(1, database.GetSAEnabled(4));
    EXPECT_EQ(2u, recorder.events.size());
    EXPECT_EQ(0, database.SetSAEnabledRange(6, 9, 1));
    // Clearing the magvar sets its type to None.
    EXPECT_EQ(1, database.ClearMagvar(2));
    EXPECT_EQ(&MagvarType::None, database.GetMagvar(2).GetType());
}

TEST_F(WaypointDatabaseTest, ValidationCountsMovingWaypoints)
{
    for (unsigned n = 1; n <= 5; ++n)
    {
        database.CreateWaypoint(n, 0);
        database.SetMoving(n, 1);
    }
    // Five moving waypoints pass; the sixth is reported as exceeding the limit by 1.
    EXPECT_TRUE(database.Validate().IsValid());
    database.CreateWaypoint(6, 0);
    database.SetMoving(6, 1);
    EXPECT_EQ(6u, database.GetMovingWaypointCount());
    EXPECT_EQ(std::vector<std::string>{"Moving waypoints exceeded by 1."}, Messages(database.Validate()));
}

TEST_F(WaypointDatabaseTest, ExportOfAnEmptyDatabaseWritesTheHeaderOnly)
{
    MemoryArchive archive;
    // Even with no waypoints the table and its 34-column header are written.
    EXPECT_EQ(1, database.Export(archive));
    const MemoryArchive::Table* table = archive.FindTable("Waypoint");
    ASSERT_TRUE(table);
    const std::vector<std::string> header = {
        "Number", "Name", "CoordGrid", "Zone", "Easting", "Northing", "Latitude", "Longitude", "Datum",
        "Elevation", "ElevUnits", "ElevRef", "IFFN", "SAEnabled", "AlertRadius", "AlertRadiusUnits",
        "MagvarType", "Magvar", "MagvarUnits", "MovingWP", "LastFixDate", "LastFixTime", "GS", "GSUnits",
        "Track", "TrackUnits", "TrackNorthRef", "EHE", "EHEUnits", "EPE", "EPEUnits", "ModDate", "ModTime",
        "Remark"};
    EXPECT_EQ(header, table->columns);
    EXPECT_TRUE(table->rows.empty());
}

TEST_F(WaypointDatabaseTest, ImportChecksTheTableBeforeReplacingAnything)
{
    MemoryArchive archive;
    database.CreateWaypoint(1, 0);
    database.Export(archive);
    archive.RemoveColumn("Waypoint", "EHE");
    database.CreateWaypoint(2, 0);
    // The missing column is found before anything is replaced, so waypoints 1 and 2 both remain.
    EXPECT_EQ(std::vector<std::string>{"Waypoint table is missing the EHE column."},
              Messages(database.Import(archive)));
    EXPECT_EQ(2u, database.GetWaypointCount());

    MemoryArchive none;
    EXPECT_EQ(std::vector<std::string>{"Waypoint data not found in file."}, Messages(database.Import(none)));

    WaypointDatabase empty;
    MemoryArchive header;
    empty.Export(header);
    // A header-only table is a valid import and empties the database.
    const ValidationResponse response = database.Import(header);
    EXPECT_TRUE(response.IsValid());
    EXPECT_FALSE(response.HasMessages());
    EXPECT_EQ(0u, database.GetWaypointCount());
}

TEST_F(WaypointDatabaseTest, ImportRowNumbers)
{
    WaypointDatabase source;
    for (unsigned n : {12u, 13u, 14u, 15u})
        source.CreateWaypoint(n, 0);
    source.SetName(12, "FIRST");
    MemoryArchive archive;
    source.Export(archive);
    // Row 1 repeats 12, row 2 is past 999 and row 3 is no number; only row 0 is imported, with its
    // name.
    archive.SetCell("Waypoint", 1, "Number", "012");
    archive.SetCell("Waypoint", 2, "Number", "1000");
    archive.SetCell("Waypoint", 3, "Number", "X");
    recorder.events.clear();
    EXPECT_EQ((std::vector<std::string>{"Waypoint number 012 found multiple times.",
                                        "Waypoint number 1000 is invalid (valid range is 1 to 999).",
                                        "Invalid waypoint number."}),
              Messages(database.Import(archive)));
    EXPECT_EQ(1u, database.GetWaypointCount());
    EXPECT_EQ("FIRST     ", database.GetName(12));
    // Creation and the read row each announce waypoint 12.
    EXPECT_EQ((std::vector<int>{11, 11}), recorder.Codes());
}

TEST_F(WaypointDatabaseTest, ImportPrefixesRowMessagesWithTheNumber)
{
    WaypointDatabase source;
    source.CreateWaypoint(12, 0);
    MemoryArchive archive;
    source.Export(archive);
    archive.SetCell("Waypoint", 0, "Name", "bad");
    // Row messages start with WP, a space and the three-digit number; the waypoint is still
    // created despite the bad name.
    EXPECT_EQ(std::vector<std::string>{"WP 012: Name contains invalid characters."},
              Messages(database.Import(archive)));
    EXPECT_EQ(1, database.WaypointExists(12));
}
