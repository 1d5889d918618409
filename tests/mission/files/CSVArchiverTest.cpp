/*
 * Tests the CSV mission writer and reader by writing text or an exported MissionDatabase to the
 * fixture's directory, reading it back with CSVUnarchiver and checking both the parsed table
 * structure and the imported data. Parsing cases are compared through Shape, which flattens every
 * table into one string per line, so layout rules show up as plain vectors. Getter tests pin down
 * conversions, the error code and message each failure leaves, and what a failed read does to the
 * output argument. Round-trip tests export, write, re-read, import into an empty MissionDatabase
 * and compare legs or positions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/ZuluDateTime.h"
#include "mission/files/CSVArchiver.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

// The coordinate grid preference is global and several tests change it, so m_Grid captures it when
// the fixture is built, before any test body runs, and TearDown puts it back.
class CSVFile : public MissionFilesTest
{
protected:
    void TearDown() override
    {
        SetCoordGridPreference(m_Grid);
        MissionFilesTest::TearDown();
    }

    // Parses the text as a CSV file.
    std::unique_ptr<CSVUnarchiver> Parse(const std::string& text)
    {
        // Every call writes the same in.csv, so each Parse replaces the text of the previous one.
        // EXPECT rather than ASSERT lets the reader be returned even when the response reports
        // problems.
        Put(PathOf("in.csv"), text);
        ValidationResponse response(1, "");
        auto reader = std::make_unique<CSVUnarchiver>(PathOf("in.csv"), response);
        EXPECT_TRUE(response.IsValid()) << response.GetMessages();
        return reader;
    }

    // An ASSERT here returns only from Save, not from the calling test, which then goes on to read
    // whatever file exists.
    void Save(const MissionDatabase& mission, const std::string& name)
    {
        CSVArchiver writer(PathOf(name));
        ASSERT_EQ(1, mission.Export(writer));
        ASSERT_EQ(1, writer.WriteFile());
    }

    int m_Grid = GetCoordGridPreference();
};

// The table names and rows of a parsed file, with "|" between cells.
std::vector<std::string> Shape(const CSVUnarchiver& reader)
{
    // Each table gives a "!name" line, then one line per row, the header row included. For
    // example, a row with the cells "1", "" and "3" becomes "1||3".
    std::vector<std::string> lines;
    for (const CSVTable& table : reader.GetTables())
    {
        lines.push_back("!" + table.name);
        for (const auto& row : table.rows)
        {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i)
                line += (i ? "|" : "") + row[i];
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

// Route 1 gets legs 5, 7 and 9, route 3 gets leg 12 and route 2 stays empty.
TEST_F(CSVFile, LegsAreOneRowPerLegPosition)
{
    MissionDatabase mission;
    for (unsigned n : {5u, 7u, 9u, 12u})
        mission.CreateWaypoint(n, 1);
    RouteDatabase* routes = mission.GetRouteDatabase();
    routes->CreateRoute(1, nullptr);
    for (unsigned leg : {5u, 7u, 9u})
        routes->AppendLegToRoute(leg, 1);
    routes->CreateRoute(3, nullptr);
    routes->AppendLegToRoute(12, 3);
    Save(mission, "legs.csv");

    const std::string text = Get(PathOf("legs.csv"));
    const std::string::size_type legs = text.find("!Legs\r\n");
    ASSERT_NE(std::string::npos, legs);
    std::string header;
    // The Legs table always has Route1 to Route15 columns. Each row is one leg position, and leg
    // numbers are padded to three digits. Row one is "005,,012" plus 12 commas (3 + 12 = 15
    // cells), and rows two and three hold one value plus 14 commas. So a route without legs keeps
    // its empty column, and the row count is the longest route's three legs.
    for (int n = 1; n <= 15; ++n)
        header += (n > 1 ? "," : "") + std::string("Route") + std::to_string(n);
    const std::string commas12(12, ',');
    EXPECT_EQ("!Legs\r\n" + header + "\r\n005,,012" + commas12 + "\r\n007" + std::string(14, ',') + "\r\n009" +
                  std::string(14, ',') + "\r\n\r\n",
              text.substr(legs));
    // Every table ends with an empty line.
    EXPECT_NE(std::string::npos, text.find("\r\n\r\n!Alert\r\n"));
    // The Waypoint table opens the file at offset 0.
    EXPECT_EQ(0u, text.find("!Waypoint\r\n"));

    ValidationResponse response(1, "");
    CSVUnarchiver reader(PathOf("legs.csv"), response);
    MissionDatabase copy;
    // Reading the written file back must import without messages and give the same leg lists as
    // the source.
    EXPECT_FALSE(copy.Import(reader).HasMessages());
    EXPECT_EQ(LegLists(mission), LegLists(copy));
}

TEST_F(CSVFile, ParsingFollowsTheLinesNotTheLayout)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> shape;
    };
    const Case cases[] = {
        // A spreadsheet pads the table line with commas.
        {"!Alert,,,\r\nA,B\r\n1,2\r\n", {"!Alert", "A|B", "1|2"}},
        // Lines before the first table, empty, blank and tab-only lines are skipped.
        {"junk\r\n\r\n!T\r\n\r\nA,B,C\r\n \t \r\n\r\n1,,3\n\n2\r\n", {"!T", "A|B|C", "1||3", "2||"}},
        // Blanks inside cells stay; the line's ends are trimmed.
        {"!T\nName,Last\n  AB   ,  CD    \n", {"!T", "Name|Last", "AB   |  CD"}},
        // Longer rows keep their cells; CR alone ends a line too.
        {"!T\rA\r1,2,3\r", {"!T", "A", "1|2|3"}},
        // A last table line without a line break starts no table; a data row there is read.
        {"!T\r\nA\r\n1\r\n!U", {"!T", "A", "1"}},
        {"!T\r\nA\r\n1", {"!T", "A", "1"}},
        // A table line followed by a line break and nothing else: a table without rows.
        {"!T\r\n", {"!T"}},
        {"!T\r\n!U\r\nX\r\n", {"!T", "!U", "X"}},
        // "!" alone is no table line.
        {"!\r\n!T\r\nA\r\n", {"!T", "A"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape, Shape(*Parse(c.text))) << c.text;

    // A table with no lines after its name can be selected but reports -1 rows, the same value as
    // when nothing is selected, and row 0 cannot be selected.
    std::unique_ptr<CSVUnarchiver> reader = Parse("!T\r\n");
    ASSERT_EQ(1, reader->SelectTable("T"));
    EXPECT_EQ(-1, reader->GetRowCount());
    EXPECT_EQ(0, reader->SelectRow(0));
}

TEST_F(CSVFile, GettersConvertCellTexts)
{
    // The second row holds only "NO", so every cell after the first counts as missing there.
    std::unique_ptr<CSVUnarchiver> reader =
        Parse("!T\r\nB,Y,S,Date,Low,Odd,Time,Late,Num\r\n"
              "yEs,Y,mixed Case,5-mar-2007,07-Jan-10,5-XYZ-2007,06:30:00,25:00:00,12 m\r\n"
              "NO\r\n");
    ASSERT_EQ(1, reader->SelectTable("T"));
    ASSERT_EQ(2, reader->GetRowCount());
    ASSERT_EQ(1, reader->SelectRow(0));

    int b = -1;
    // Booleans ignore case ("yEs" reads as 1), but "Y" is refused.
    EXPECT_EQ(1, reader->GetBool("B", &b));
    EXPECT_EQ(1, b);
    EXPECT_EQ(0, reader->GetBool("Y", &b));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader->GetErrorCode());
    EXPECT_EQ("Invalid Boolean Value: Y", reader->GetErrorMessage());
    std::string text;
    // GetString returns the cell in upper case, and a successful read resets the error code and
    // clears the message.
    EXPECT_EQ(1, reader->GetString("S", text));
    EXPECT_EQ("MIXED CASE", text);
    EXPECT_EQ(DBUnarchiver::ErrorNone, reader->GetErrorCode());
    EXPECT_EQ("", reader->GetErrorMessage());

    // The start values differ from every value in the cells, so fields that a failed read leaves
    // unchanged can be detected.
    ZuluDateTime when(2000, 1, 1, 1, 1, 1);
    EXPECT_EQ(1, reader->GetDate("Date", when));
    EXPECT_EQ(2007, when.GetYear());
    EXPECT_EQ(3, when.GetMonth());
    EXPECT_EQ(5, when.GetDay());
    // A two-digit year reads as 2000 plus the year: "10" gives 2010.
    EXPECT_EQ(1, reader->GetDate("Low", when));
    EXPECT_EQ(2010, when.GetYear());
    EXPECT_EQ(0, reader->GetDate("Odd", when));
    EXPECT_EQ("Invalid Date Value: 5-XYZ-2007", reader->GetErrorMessage());
    // The month is still January from the "Low" cell, so a failed date read leaves the previous
    // value in place.
    EXPECT_EQ(1, when.GetMonth());
    EXPECT_EQ(1, reader->GetTime("Time", when));
    EXPECT_EQ(6, when.GetHour());
    EXPECT_EQ(30, when.GetMinute());
    EXPECT_EQ(0, reader->GetTime("Late", when));
    EXPECT_EQ("Invalid Time Value: 25:00:00", reader->GetErrorMessage());
    // A failed time read leaves the hour at 6 from the "Time" cell.
    EXPECT_EQ(6, when.GetHour());

    int i = 0;
    EXPECT_EQ(1, reader->GetInt("Num", &i)); // "12 m": trailing characters are ignored
    EXPECT_EQ(12, i);
    unsigned u = 5;
    // The message quotes the cell as written ("mixed Case"), not in the upper case GetString
    // returned, and u keeps 5.
    EXPECT_EQ(0, reader->GetUInt("S", &u));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader->GetErrorCode());
    EXPECT_EQ("Invalid Value: mixed Case", reader->GetErrorMessage());
    EXPECT_EQ(5u, u);

    // The second row is padded with empty cells.
    ASSERT_EQ(1, reader->SelectRow(1));
    EXPECT_EQ(1, reader->GetBool("B", &b));
    EXPECT_EQ(0, b);
    // Each missing cell reports ErrorValueMissing through both the string and the date getter.
    for (const char* column : {"S", "Date", "Time", "Num"})
    {
        reader->GetString(column, text);
        EXPECT_EQ(DBUnarchiver::ErrorValueMissing, reader->GetErrorCode()) << column;
        reader->GetDate(column, when);
        EXPECT_EQ(DBUnarchiver::ErrorValueMissing, reader->GetErrorCode()) << column;
    }
    EXPECT_EQ(0, reader->GetInt("None", &i));
    EXPECT_EQ("Invalid Column Name: None", reader->GetErrorMessage());
    // A null column name is reported as "<NULL>" instead of being dereferenced.
    EXPECT_EQ(0, reader->GetInt(static_cast<const char*>(nullptr), &i));
    EXPECT_EQ("Invalid Column Name: <NULL>", reader->GetErrorMessage());
    // With two data rows, only 0 and 1 can be selected.
    EXPECT_EQ(0, reader->SelectRow(-1));
    EXPECT_EQ(0, reader->SelectRow(2));

    // An unknown table keeps the selection.
    EXPECT_EQ(0, reader->SelectTable("U"));
    EXPECT_EQ(2, reader->GetRowCount());
}

// A cell that holds a number reads as that number, or as the nearest value
// of the getter's type, never wrapped: the field's own check refuses it.
// Only a blank cell or one that holds no number fails.
TEST_F(CSVFile, NumberCellsAtAndBeyondTheirTypesBounds)
{
    const double inf = HUGE_VAL, nan = NAN;
    // Neither -2 nor -3 occurs as an expected value below, so check can tell them apart from real
    // numbers.
    const int Missing = -2, NoNumber = -3; // codes in place of a value
    struct Cell
    {
        const char* text;
        double asInt, asUInt, asFloat, asDouble;
    };
    // Integer getters clamp to their type's range, and GetUInt turns negatives into 0. They read
    // only the leading integer of exponent forms, so "3.5e38" gives 3, and they refuse "inf" and
    // "nan". GetFloat saturates to infinity beyond float range, so "1e39" gives inf where
    // GetDouble still gives 1e39.
    const Cell cells[] = {
        {"2147483647", INT_MAX, 2147483647.0, 2147483647.0, 2147483647.0},
        {"2147483648", INT_MAX, 2147483648.0, 2147483648.0, 2147483648.0},
        {"-2147483648", INT_MIN, 0, -2147483648.0, -2147483648.0},
        {"-2147483649", INT_MIN, 0, -2147483649.0, -2147483649.0},
        {"4294967295", INT_MAX, UINT_MAX, 4294967295.0, 4294967295.0},
        {"4294967296", INT_MAX, UINT_MAX, 4294967296.0, 4294967296.0},
        {"18446744073709551617", INT_MAX, UINT_MAX, 18446744073709551617.0, 18446744073709551617.0},
        {"99999999999999999999", INT_MAX, UINT_MAX, 1e20, 1e20},
        {"-99999999999999999999", INT_MIN, 0, -1e20, -1e20},
        {"0000000000000000000000042", 42, 42, 42, 42},
        {"+7", 7, 7, 7, 7},
        {"-0", 0, 0, 0, 0},
        {"-1", -1, 0, -1, -1},
        {"1e39", 1, 1, inf, 1e39},
        {"3.5e38", 3, 3, inf, 3.5e38},
        {"-1e308", -1, 0, -inf, -1e308},
        {"1e999", 1, 1, inf, inf},
        {"inf", NoNumber, NoNumber, inf, inf},
        {"-INF", NoNumber, NoNumber, -inf, -inf},
        {"nan", NoNumber, NoNumber, nan, nan},
        {"", Missing, Missing, Missing, Missing},
        {"  ", Missing, Missing, Missing, Missing},
        {"E5", NoNumber, NoNumber, NoNumber, NoNumber},
        {"-", NoNumber, NoNumber, NoNumber, NoNumber},
    };
    std::string header, row;
    for (std::size_t n = 0; n < std::size(cells); ++n)
    {
        header += (n ? ",C" : "C") + std::to_string(n);
        row += (n ? "," : "") + std::string(cells[n].text);
    }
    // The trailing comma gives the row one more cell than the header has names.
    std::unique_ptr<CSVUnarchiver> reader = Parse("!T\r\n" + header + "\r\n" + row + ",\r\n");
    ASSERT_EQ(1, reader->SelectTable("T"));
    ASSERT_EQ(1, reader->SelectRow(0));
    // The expected value, or the getter's failure code.
    auto check = [&](const char* text, const char* getter, int read, double got, double expected,
                     bool narrow = false) {
        const std::string what = std::string(getter) + " of \"" + text + "\"";
        // For a code, only the return value and error code are checked, because the output
        // argument is not compared.
        if (expected == Missing || expected == NoNumber)
        {
            EXPECT_EQ(0, read) << what;
            EXPECT_EQ(expected == Missing ? DBUnarchiver::ErrorValueMissing : DBUnarchiver::ErrorInvalidValue,
                      reader->GetErrorCode())
                << what;
        }
        else if (std::isnan(expected))
            EXPECT_TRUE(read && std::isnan(got)) << what;
        else
        {
            // Rounding the expectation to float matches what GetFloat can hold. For example,
            // 4294967295.0 becomes 4294967296.0f.
            const double want = narrow ? static_cast<float>(expected) : expected;
            EXPECT_TRUE(read && got == want) << what << " gave " << got;
        }
    };
    for (std::size_t n = 0; n < std::size(cells); ++n)
    {
        const Cell& cell = cells[n];
        const std::string column = "C" + std::to_string(n);
        int i = 0;
        unsigned u = 0;
        float f = 0;
        double d = 0;
        // All four getters read the same cell, so one text is checked against every target type.
        int read = reader->GetInt(column, &i);
        check(cell.text, "GetInt", read, i, cell.asInt);
        read = reader->GetUInt(column, &u);
        check(cell.text, "GetUInt", read, u, cell.asUInt);
        read = reader->GetFloat(column, &f);
        check(cell.text, "GetFloat", read, f, cell.asFloat, true);
        read = reader->GetDouble(column, &d);
        check(cell.text, "GetDouble", read, d, cell.asDouble);
    }
}

TEST_F(CSVFile, NothingIsSelectedAtFirst)
{
    std::unique_ptr<CSVUnarchiver> reader = Parse("!T\r\nA\r\n1\r\n");
    // Before SelectTable, the reader has no rows or columns, and reading a cell fails with
    // ErrorInvalidColumn.
    EXPECT_EQ(-1, reader->GetRowCount());
    EXPECT_EQ(0, reader->HasColumn("A"));
    EXPECT_EQ(1, reader->HasTable("T"));
    // Table names are matched with case: "t" does not find "T".
    EXPECT_EQ(0, reader->HasTable("t"));
    int i = 0;
    EXPECT_EQ(0, reader->GetInt("A", &i));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidColumn, reader->GetErrorCode());

    ValidationResponse response(1, "");
    // A file that cannot be opened leaves no tables and an invalid response, while an empty path
    // makes the constructor throw a const char*.
    CSVUnarchiver missing(PathOf("missing.csv"), response);
    EXPECT_FALSE(response.IsValid());
    EXPECT_EQ("Could not open the specified file for reading.", response.GetMessages());
    EXPECT_TRUE(missing.GetTables().empty());
    EXPECT_THROW(CSVUnarchiver("", response), const char*);
}

TEST_F(CSVFile, TheWriterKeepsTablesRectangular)
{
    CSVArchiver writer(PathOf("w.csv"));
    // Columns need a current table, and a table name must be non-empty and free of commas.
    EXPECT_EQ(0, writer.AddColumn("A"));
    EXPECT_EQ(0, writer.BeginTable(""));
    EXPECT_EQ(0, writer.BeginTable("A,B"));
    ASSERT_EQ(1, writer.BeginTable("T"));
    EXPECT_EQ(0, writer.NewRow()); // no columns yet
    // A second BeginTable with the same name fails, and T stays the current table.
    EXPECT_EQ(0, writer.BeginTable("T")); // T stays current
    ASSERT_EQ(1, writer.AddColumn("A"));
    EXPECT_EQ(0, writer.AddColumn("A"));
    EXPECT_EQ(0, writer.AddColumn(""));
    ASSERT_EQ(1, writer.AddColumn("B"));
    ASSERT_EQ(1, writer.AddColumn("When"));
    EXPECT_EQ(0, writer.WriteString("A", "too early"));
    ASSERT_EQ(1, writer.NewRow());
    // Columns are fixed once the first row starts.
    EXPECT_EQ(0, writer.AddColumn("Late"));
    EXPECT_EQ(1, writer.WriteString("A", "first"));
    // A second write to the same cell replaces the first, which is why "second" is written out.
    EXPECT_EQ(1, writer.WriteString("A", "second"));
    // Commas, line breaks and a 256-character value are all refused, as are unknown columns and a
    // 300-character format.
    EXPECT_EQ(0, writer.WriteString("A", "with, comma"));
    EXPECT_EQ(0, writer.WriteString("A", "two\r\nlines"));
    EXPECT_EQ(0, writer.WriteString("A", std::string(256, 'x')));
    EXPECT_EQ(0, writer.WriteString("Other", "x"));
    EXPECT_EQ(0, writer.WriteDouble("B", 1.0, std::string(300, 'x').c_str()));
    EXPECT_EQ(1, writer.WriteDouble("B", 1.0 / 3, "%.3f"));
    EXPECT_EQ(1, writer.WriteDate("When", ZuluDateTime(2007, 3, 5, 6, 7, 8)));
    ASSERT_EQ(1, writer.NewRow());
    // Any nonzero bool writes as YES. Cells left unwritten in a row stay empty, which keeps all
    // rows as wide as the header.
    EXPECT_EQ(1, writer.WriteBool("A", 7));
    EXPECT_EQ(1, writer.WriteTime("When", ZuluDateTime(2007, 3, 5, 6, 7, 8)));
    ASSERT_EQ(1, writer.NewRow());
    EXPECT_EQ(1, writer.WriteBool("B", 0));
    ASSERT_EQ(1, writer.WriteFile());
    EXPECT_EQ("!T\r\nA,B,When\r\nsecond,0.333,5-MAR-2007\r\nYES,,06:07:08\r\n,NO,\r\n\r\n", Get(PathOf("w.csv")));

    // GetPreferredGrid follows the current global preference, even after the file has been
    // written.
    for (int grid : {CoordGridPreference::MgrsOld, CoordGridPreference::LatLon})
    {
        SetCoordGridPreference(grid);
        EXPECT_EQ(grid, writer.GetPreferredGrid());
    }
}

TEST_F(CSVFile, ARefusedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    const std::string path = PathOf("keep.csv");
    Put(path, "previous");
    {
        // A writer destroyed without WriteFile leaves the existing file unchanged.
        CSVArchiver writer(path);
        writer.BeginTable("Waypoint");
    }
    EXPECT_EQ("previous", Get(path));
    {
        CSVArchiver writer(PathOf("new.csv"));
    }
    // Nor does an unwritten new file appear, so keep.csv is the only name in the directory.
    EXPECT_EQ(std::vector<std::string>{"keep.csv"}, FileNames());

    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Opening a read-only target throws the SaveError number, and a null path throws a const
    // char*.
    EXPECT_EQ(QuendelError::SaveError, ThrownNumber([&] { CSVArchiver writer(path); }));
    EXPECT_THROW(CSVArchiver(static_cast<const char*>(nullptr)), const char*);
}

TEST_F(CSVFile, EveryGridReadsBackWithinItsResolution)
{
    MissionDatabase mission;
    BuildSampleMission(mission);
    // Places on both hemispheres, by the antimeridian, in Norway's and
    // Svalbard's odd zones, near the poles (UPS) and on the equator.
    const LatLon places[] = {{0.0, 0.0},        {-33.86785, 151.20732}, {64.14, -21.94},   {60.5, 5.1},
                             {78.22, 15.65},    {-85.5, 120.25},        {87.25, -45.5},    {12.34567, -179.99999},
                             {-0.00001, 179.5}, {51.47789, -0.00146},   {83.99, 30.0},     {-79.99, -60.0}};
    for (unsigned n = 1; n <= 12; ++n)
        mission.SetPosition(n, LatLonAt(places[n - 1].latitude, places[n - 1].longitude));
    // A radius that the waypoint format carries to one decimal.
    mission.SetAlertRadius(7, Distance(0.5f, &DistanceUnit::NauticalMiles));

    for (int grid : {CoordGridPreference::MgrsNew, CoordGridPreference::MgrsOld, CoordGridPreference::LatLon})
    {
        SetCoordGridPreference(grid);
        const std::string name = "grid" + std::to_string(grid) + ".csv";
        Save(mission, name);
        // Reading does not depend on the preference.
        SetCoordGridPreference(grid == CoordGridPreference::LatLon ? CoordGridPreference::MgrsNew
                                                                   : CoordGridPreference::LatLon);
        ValidationResponse response(1, "");
        CSVUnarchiver reader(PathOf(name), response);
        MissionDatabase copy;
        const ValidationResponse imported = copy.Import(reader);
        EXPECT_FALSE(imported.HasMessages()) << grid << ": " << imported.GetMessages();
        // MGRS keeps whole metres, latitude and longitude five decimals.
        const double tolerance = grid == CoordGridPreference::LatLon ? 0.6e-5 : 1.5 / 111000.0 + 1e-9;
        for (unsigned n = 1; n <= 12; ++n)
        {
            const LatLon expected = places[n - 1];
            const LatLon read = copy.GetPosition(n).GetLatLon();
            // remainder wraps the longitude difference into [-180, 180]: 179.99999 against
            // -179.99999 gives -0.00002, not 359.99998. Multiplying by cos(latitude) turns it into
            // ground distance in latitude degrees, so one tolerance fits every place.
            const double east = std::remainder(read.longitude - expected.longitude, 360.0) *
                                std::cos(expected.latitude * 3.14159265358979 / 180);
            EXPECT_NEAR(expected.latitude, read.latitude, tolerance) << "grid " << grid << " waypoint " << n;
            EXPECT_NEAR(0.0, east, tolerance) << "grid " << grid << " waypoint " << n;
        }
        // Only the latitude/longitude file is compared as a whole, since MGRS files shift
        // positions within their metre tolerance.
        if (grid == CoordGridPreference::LatLon)
        {
            EXPECT_EQ(1, copy.IsEqual(mission));
            EXPECT_EQ(LegLists(mission), LegLists(copy));
        }
    }
}
