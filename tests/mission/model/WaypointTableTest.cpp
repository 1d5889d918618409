/*
 * Checks that a waypoint row exported from a WaypointDatabase into an in-memory archive reads back
 * through Waypoint::Unarchive, and which validation messages each malformed cell gives. SetUp
 * exports waypoint 1 as row 0. Each test then overwrites single cells with Set and calls Read,
 * which unarchives that row into the fixture's waypoint. Edits stay in the archive for the whole
 * test. So later reads in a test see every earlier edit, and tests reset the waypoint to a fresh
 * Waypoint where leftover state would matter.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"
#include "mission/WaypointDatabase.h"

namespace
{

// One exported waypoint row (Lat/Lon grid) to change cell by cell and read back.
class WaypointRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WaypointDatabase database;
        database.CreateWaypoint(1, 0);
        database.SetPosition(1, LatLonPosition(12.5, -3.25));
        database.SetModifiedTime(1, ZuluDateTime(2010, 5, 1, 12, 0, 0));
        // Export must report 1; otherwise the fatal assertion ends the test before any cell is
        // edited or read.
        ASSERT_EQ(1, database.Export(archive));
    }

    // Writes row 0 under the field's column name; std::nullopt is passed through so a cell can be
    // left with no value, like the cells the first test checks with EXPECT_FALSE.
    void Set(const WaypointField& column, const std::optional<std::string>& text)
    {
        archive.SetCell("Waypoint", 0, column.GetName(), text);
    }

    // Reads the row into the waypoint.
    ValidationResponse Read()
    {
        // Table and row are selected again on every call, so a second read in one test starts from
        // row 0 and sees all edits made since.
        archive.SelectTable("Waypoint");
        archive.SelectRow(0);
        return waypoint.Unarchive(archive);
    }

    // Shared by Set and Read and never rebuilt between reads.
    MemoryArchive archive;
    Waypoint waypoint;
};

} // namespace

TEST_F(WaypointRow, AnExportedRowReadsBackUnchanged)
{
    ASSERT_TRUE(Read().IsValid());
    // The name comes back padded to ten characters, and the Lat/Lon grid writes "+12.50000" and a
    // three-digit "-003.25000"; Zone, EHE and LastFixDate stay empty.
    EXPECT_EQ("WP001     ", waypoint.GetName());
    EXPECT_TRUE(waypoint.GetPosition() == LatLonPosition(12.5, -3.25));
    EXPECT_TRUE(waypoint.GetModifiedTime() == ZuluDateTime(2010, 5, 1, 12, 0, 0));
    EXPECT_EQ(0, waypoint.HasPositionError());
    EXPECT_EQ("Lat/Lon Deg", *archive.Cell("Waypoint", 0, "CoordGrid"));
    EXPECT_EQ("+12.50000", *archive.Cell("Waypoint", 0, "Latitude"));
    EXPECT_EQ("-003.25000", *archive.Cell("Waypoint", 0, "Longitude"));
    EXPECT_FALSE(archive.Cell("Waypoint", 0, "Zone"));
    EXPECT_FALSE(archive.Cell("Waypoint", 0, "EHE"));
    EXPECT_FALSE(archive.Cell("Waypoint", 0, "LastFixDate"));
}

TEST_F(WaypointRow, PairsMustBeGivenWhole)
{
    // A lone EHE and a lone ground speed each give one pair message, and neither half turns its
    // group on.
    Set(WaypointField::EHE, "5");
    Set(WaypointField::EHEUnits, "m");
    Set(WaypointField::GS, "20");
    Set(WaypointField::GSUnits, "KTS");
    EXPECT_EQ((std::vector<std::string>{"Must provide both EPE and EHE or neither.",
                                        "Must provide both ground speed and track or neither."}),
              Messages(Read()));
    EXPECT_EQ(0, waypoint.HasPositionError());
    EXPECT_EQ(0, waypoint.HasGroundSpeedTrack());
}

TEST_F(WaypointRow, AWaypointWithoutTheGroupIgnoresItsStoredEPE)
{
    // Without the position-error group the EPE cell is not compared: rows holding 7 and 8 give
    // equal waypoints.
    Set(WaypointField::EPE, "7");
    Set(WaypointField::EPEUnits, "m");
    Read();
    const Waypoint first(waypoint);
    Set(WaypointField::EPE, "8");
    waypoint = Waypoint();
    Read();
    EXPECT_EQ(0, waypoint.HasPositionError());
    EXPECT_TRUE(first == waypoint);
}

TEST_F(WaypointRow, MeasurementCellProblems)
{
    // Messages come in the reader's order, not the order the cells were set; the unreadable GS
    // "fast" adds no message and no pair error.
    Set(WaypointField::AlertRadius, "20000");
    Set(WaypointField::ElevUnits, "yards");
    Set(WaypointField::EHE, "-1");
    Set(WaypointField::EHEUnits, "m");
    Set(WaypointField::GS, "fast");
    EXPECT_EQ((std::vector<std::string>{"Invalid alert radius.", "Invalid EHE.", "Invalid elevation units."}),
              Messages(Read()));
    EXPECT_TRUE(waypoint.GetAlertRadius().IsEqual(Waypoint::DefaultAlertRadius));
    // An unreadable value counts as no value.
    EXPECT_EQ(0, waypoint.HasGroundSpeedTrack());
}

TEST_F(WaypointRow, ModificationTime)
{
    // An empty modification time is valid and yields a time that is neither the exported one nor
    // DefaultModifiedTime; hour 25 is rejected.
    Set(WaypointField::ModTime, std::nullopt);
    EXPECT_TRUE(Read().IsValid());
    EXPECT_TRUE(waypoint.GetModifiedTime() != ZuluDateTime(2010, 5, 1, 12, 0, 0));
    EXPECT_TRUE(waypoint.GetModifiedTime() != Waypoint::DefaultModifiedTime);

    Set(WaypointField::ModTime, "25:00:00");
    EXPECT_EQ(std::vector<std::string>{"Invalid modification time."}, Messages(Read()));
}

TEST_F(WaypointRow, Magvar)
{
    // LCL needs a value, CALC is valid without one and reads as 0, and EAST is refused; the Magvar
    // cell stays empty throughout.
    Set(WaypointField::MagvarType, "LCL");
    Set(WaypointField::Magvar, std::nullopt);
    EXPECT_EQ(std::vector<std::string>{"Invalid MAGVAR value."}, Messages(Read()));

    waypoint = Waypoint();
    Set(WaypointField::MagvarType, "CALC");
    EXPECT_TRUE(Read().IsValid());
    EXPECT_EQ(&MagvarType::Calculated, waypoint.GetMagvar().GetType());
    EXPECT_EQ(0.0f, waypoint.GetMagvar().GetValue());

    Set(WaypointField::MagvarType, "EAST");
    EXPECT_EQ(std::vector<std::string>{"Invalid MAGVAR type."}, Messages(Read()));
}

TEST_F(WaypointRow, LatLonPosition)
{
    // 91 parses but fails the range check, leaving the default position; "north" fails to parse,
    // while "nan" parses and then fails the range check.
    Set(WaypointField::Latitude, "91");
    EXPECT_EQ(std::vector<std::string>{"Latitude is out of range."}, Messages(Read()));
    EXPECT_TRUE(waypoint.GetPosition() == Waypoint().GetPosition());

    Set(WaypointField::Latitude, "north");
    EXPECT_EQ(std::vector<std::string>{"Invalid latitude."}, Messages(Read()));
    Set(WaypointField::Latitude, "nan");
    EXPECT_EQ(std::vector<std::string>{"Latitude is out of range."}, Messages(Read()));
    EXPECT_TRUE(waypoint.GetPosition() == Waypoint().GetPosition());
}

TEST_F(WaypointRow, OtherCellProblems)
{
    Set(WaypointField::IFFN, "ENEMY");
    Set(WaypointField::MovingWP, "MAYBE");
    Set(WaypointField::SAEnabled, "2");
    Set(WaypointField::Name, "lower");
    Set(WaypointField::Remark, "a,b");
    Set(WaypointField::Datum, "NAD");
    EXPECT_EQ((std::vector<std::string>{"Invalid WP identity.", "Invalid MWP value (must be YES or NO).",
                                        "Invalid SA value (must be YES or NO).", "Name contains invalid characters.",
                                        "Remark contains invalid characters.", "Invalid datum."}),
              Messages(Read()));

    waypoint = Waypoint();
    // Here an empty name is an error but an empty remark is not; lowercase "frn" reads as
    // Friendly, a moving waypoint needs a last fix date, and UTM is refused.
    Set(WaypointField::Name, std::nullopt);
    Set(WaypointField::Remark, std::nullopt);
    Set(WaypointField::IFFN, "frn");
    Set(WaypointField::Datum, "WGD");
    Set(WaypointField::MovingWP, "YES");
    Set(WaypointField::SAEnabled, "NO");
    Set(WaypointField::CoordGrid, "UTM");
    EXPECT_EQ((std::vector<std::string>{"Invalid last fix date/time for moving WP.", "Invalid name.",
                                        "Invalid coordinate/grid reference."}),
              Messages(Read()));
    EXPECT_EQ(&WaypointIdentity::Friendly, waypoint.GetIdentity());
    EXPECT_EQ(1, waypoint.IsMoving());
}

TEST_F(WaypointRow, MgrsPosition)
{
    // This archive, built with 0, receives a "MGRS-New" export with a six-character Zone and no
    // Latitude cell; reading it back keeps the position within 1e-4 degrees.
    MemoryArchive mgrs(0);
    WaypointDatabase database;
    database.CreateWaypoint(1, 0);
    database.SetPosition(1, LatLonPosition(51.5, -0.125));
    database.Export(mgrs);
    EXPECT_EQ("MGRS-New", *mgrs.Cell("Waypoint", 0, "CoordGrid"));
    ASSERT_TRUE(mgrs.Cell("Waypoint", 0, "Zone"));
    EXPECT_EQ(6u, mgrs.Cell("Waypoint", 0, "Zone")->size());
    EXPECT_FALSE(mgrs.Cell("Waypoint", 0, "Latitude"));

    mgrs.SelectTable("Waypoint");
    mgrs.SelectRow(0);
    Waypoint read;
    EXPECT_TRUE(read.Unarchive(mgrs).IsValid());
    const LatLon degrees = read.GetPosition().GetLatLon();
    EXPECT_NEAR(51.5, degrees.latitude, 1e-4);
    EXPECT_NEAR(-0.125, degrees.longitude, 1e-4);

    // A one-character zone and a non-numeric easting give two messages, easting first; the row is
    // selected again before reading.
    mgrs.SetCell("Waypoint", 0, "Zone", "3");
    mgrs.SetCell("Waypoint", 0, "Easting", "east");
    mgrs.SelectRow(0);
    Waypoint bad;
    EXPECT_EQ((std::vector<std::string>{"Invalid easting.", "Invalid grid zone."}), Messages(bad.Unarchive(mgrs)));
}

TEST(WaypointArchive, PositionErrorFormatsFollowTheValue)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // 9.96 m prints as "10.0" but exactly 10 m as " 10", so the format follows the stored value,
    // not the rounded text; setting only EHE still exports EPE as "0.0".
    for (const Case& c : {Case{9.96f, "10.0"}, Case{10.0f, " 10"}, Case{2.5f, "2.5"}})
    {
        WaypointDatabase database;
        database.CreateWaypoint(1, 0);
        database.SetEHE(1, PositionError(c.value, &DistanceUnit::Meters));
        MemoryArchive archive;
        database.Export(archive);
        EXPECT_EQ(c.text, *archive.Cell("Waypoint", 0, "EHE"));
        EXPECT_EQ("0.0", *archive.Cell("Waypoint", 0, "EPE"));
    }
}
