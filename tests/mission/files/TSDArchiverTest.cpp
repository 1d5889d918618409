/*
 * Tests the tsd writer and reader. A sample mission must read back equal, the body is padded to
 * 8-byte blocks, and a digest refuses any changed byte after the notice. Broken files must be
 * refused with the message and place of the break, and getters must check item lengths and values.
 * The writer must refuse what the layout cannot hold, an abandoned save must keep the old file,
 * and nothing is read or written without a mission key. Body lays out raw bodies with any counts,
 * and MakeTsdFile turns one into a file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <cstring>
#include <limits>

#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "core/ZuluDateTime.h"
#include "mission/files/TSDArchiver.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

// Lays out a plain tsd body by hand, with any counts and lengths.
class Body
{
public:
    // The table count is only a claim. The tables appended afterwards may fall short of it or
    // exceed it.
    explicit Body(uint32_t tables, int32_t major = 1, int32_t minor = 0)
    {
        TSDFileHeader header = {};
        header.major = major;
        header.minor = minor;
        header.tableCount = tables;
        Add(&header, sizeof header);
    }

    // The name length is cut to 8 bits while every byte of the name is appended, so names must
    // stay under 256 characters for the two to agree.
    Body& Table(const std::string& name, uint32_t rows)
    {
        TSDTableHeader header = {};
        header.nameLength = static_cast<uint8_t>(name.size());
        header.rowCount = rows;
        Add(&header, sizeof header);
        Add(name.data(), name.size());
        return *this;
    }

    // The row's item count, as two bytes in host order.
    Body& Row(uint16_t items)
    {
        Add(&items, sizeof items);
        return *this;
    }

    // Writes a 4-byte header (column, 8-bit length, two zero bytes), then the data as it is, with
    // no terminator added.
    Body& Item(uint8_t column, const std::string& data)
    {
        const TSDItemHeader header = {column, static_cast<uint8_t>(data.size()), {0, 0}};
        Add(&header, sizeof header);
        Add(data.data(), data.size());
        return *this;
    }

    // Stores the raw bytes of the value, so the item length is sizeof T: 8 for a double, 4 for an
    // int32_t, 12 for three of them.
    template <typename T>
    Body& Value(uint8_t column, const T& value)
    {
        return Item(column, std::string(reinterpret_cast<const char*>(&value), sizeof value));
    }

    // A table "T" with the columns named and one data row to fill.
    Body& TableWithColumns(const std::vector<std::string>& columns, uint16_t items)
    {
        Table("T", 2).Row(static_cast<uint16_t>(columns.size()));
        for (const std::string& column : columns)
            Item(TSDColumnNameIndex, column + '\0');
        return Row(items);
    }

    std::vector<unsigned char> bytes;

private:
    // Appends the bytes as they lie in memory.
    void Add(const void* data, std::size_t length)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + length);
    }
};

using TSDFile = MissionFilesTest;

} // namespace

TEST_F(TSDFile, AMissionReadsBackEqualWithItsLegsInOrder)
{
    MissionDatabase mission;
    BuildSampleMission(mission);
    const std::string path = PathOf("sample.tsd");
    {
        TSDArchiver writer(path);
        ASSERT_EQ(1, mission.Export(writer));
        ASSERT_EQ(1, writer.WriteFile());
    }
    EXPECT_EQ(std::vector<std::string>{"sample.tsd"}, FileNames());
    const std::string bytes = Get(path);
    ASSERT_GT(bytes.size(), TSDNoticeLength);
    EXPECT_EQ(std::string(TSDNotice), bytes.substr(0, TSDNoticeLength));
    // The body after the notice is padded to a whole number of 8-byte blocks.
    EXPECT_EQ(0u, (bytes.size() - TSDNoticeLength) % 8);

    ValidationResponse response(1, "");
    TSDUnarchiver reader(path, response);
    EXPECT_TRUE(response.IsValid());
    MissionDatabase copy;
    const ValidationResponse imported = copy.Import(reader);
    EXPECT_FALSE(imported.HasMessages()) << imported.GetMessages();
    EXPECT_EQ(1, copy.IsEqual(mission));
    EXPECT_EQ(LegLists(mission), LegLists(copy));
    // Route 4's legs repeat waypoint 5, so both order and repeats survive the round trip.
    EXPECT_EQ(std::vector<unsigned>({9, 5, 7, 5}), LegLists(copy)[3]);
}

// Each of the four tables is written with its column names and no data rows.
TEST_F(TSDFile, AnEmptyMissionHasFourTablesWithHeadersOnly)
{
    MissionDatabase empty;
    TSDArchiver writer(PathOf("empty.tsd"));
    ASSERT_EQ(1, empty.Export(writer));
    ASSERT_EQ(1, writer.WriteFile());
    ValidationResponse response(1, "");
    TSDUnarchiver reader(PathOf("empty.tsd"), response);
    for (const char* table : {"Waypoint", "Alert", "Route", "Legs"})
    {
        ASSERT_EQ(1, reader.SelectTable(table)) << table;
        EXPECT_EQ(0, reader.GetRowCount()) << table;
        EXPECT_EQ(0, reader.SelectRow(0));
    }
    // Tested on Legs, the last table selected, so its columns exist even without rows.
    EXPECT_EQ(1, reader.HasColumn("Route15"));
}

TEST_F(TSDFile, TheBodyIsPaddedOnlyToTheNextBlock)
{
    // 32 + 8 + 4 ("ABCD") + 2 + 4 + 6 ("NAME1" and its zero): 56, a multiple of 8.
    TSDArchiver writer(PathOf("pad.tsd"));
    writer.BeginTable("ABCD");
    writer.AddColumn("NAME1");
    std::vector<unsigned char> body;
    ASSERT_EQ(1, writer.SerializeBody(body));
    EXPECT_EQ(56u, body.size());
    ASSERT_EQ(1, writer.WriteFile());
    EXPECT_EQ(TSDNoticeLength + 56, Get(PathOf("pad.tsd")).size());

    // "X" and its zero make 2 bytes behind a 4-byte item header, so 56 + 6 = 62. The file rounds
    // up only to 64, not by a whole extra block.
    writer.AddColumn("X");
    ASSERT_EQ(1, writer.SerializeBody(body));
    EXPECT_EQ(62u, body.size());
    ASSERT_EQ(1, writer.WriteFile());
    EXPECT_EQ(TSDNoticeLength + 64, Get(PathOf("pad.tsd")).size());
}

TEST_F(TSDFile, ChangingAnyByteAfterTheNoticeIsRefused)
{
    MissionDatabase mission;
    BuildSampleMission(mission);
    const std::string path = PathOf("tamper.tsd");
    {
        TSDArchiver writer(path);
        mission.Export(writer);
        ASSERT_EQ(1, writer.WriteFile());
    }
    const std::string original = Get(path);
    for (std::size_t i = TSDNoticeLength; i < original.size(); ++i)
    {
        std::string changed = original;
        // The flipped bit moves with i % 8, so every bit position is hit across the bytes.
        changed[i] = static_cast<char>(changed[i] ^ (1 << (i % 8)));
        Put(path, changed);
        ValidationResponse response(1, "");
        ASSERT_EQ(QuendelError::CorruptFile, ReadTsd(path, response)) << "byte " << i;
        EXPECT_EQ("TSD file has been corrupted. Quendel will not load this file.", response.GetMessages());
    }

    // The notice is not compared.
    std::string notice = original;
    // The read succeeds even with a changed notice byte.
    notice[3] = 'X';
    Put(path, notice);
    ValidationResponse response(1, "");
    EXPECT_EQ(0, ReadTsd(path, response));
    // Nor is a file of another key accepted.
    Put(path, original);
    // The same untouched file fails its digest under another key.
    SetMissionKey(99);
    EXPECT_EQ(QuendelError::CorruptFile, ReadTsd(path, response));
}

TEST_F(TSDFile, FileLevelFailuresGiveTheirMessages)
{
    struct Case
    {
        std::string content;
        int number;
        const char* message;
    };
    // An empty file fails on its size. A notice with no body, or with a 31-byte body, is not a tsd
    // file. Versions 1.1 and 2.0 are refused.
    const Case cases[] = {
        {"", QuendelError::FileOpenError, "Could not retrieve the size of the file to unarchive."},
        {TSDNotice, QuendelError::CorruptFile, "This is not a valid TSD file."},
        {std::string(TSDNotice) + std::string(31, 'x'), QuendelError::CorruptFile, "This is not a valid TSD file."},
        {MakeTsdFile(Body(0, 1, 1).bytes), QuendelError::UnsupportedVersion,
         "This file is using an unsupported version of the TSD file format."},
        {MakeTsdFile(Body(0, 2, 0).bytes), QuendelError::UnsupportedVersion,
         "This file is using an unsupported version of the TSD file format."},
    };
    for (const Case& c : cases)
    {
        Put(PathOf("bad.tsd"), c.content);
        ValidationResponse response(1, "");
        EXPECT_EQ(c.number, ReadTsd(PathOf("bad.tsd"), response)) << c.message;
        EXPECT_EQ(c.message, response.GetMessages());
    }
    ValidationResponse response(1, "");
    EXPECT_EQ(QuendelError::FileOpenError, ReadTsd(PathOf("missing.tsd"), response));
    // A null or empty path throws a const char* from the constructor, while a missing file is
    // reported as FileOpenError.
    EXPECT_THROW(TSDUnarchiver(static_cast<const char*>(nullptr), response), const char*);
    EXPECT_THROW(TSDUnarchiver("", response), const char*);
}

TEST_F(TSDFile, DamagedTablesNameWhereTheyBroke)
{
    struct Case
    {
        Body body;
        const char* message;
        const char* where;
    };
    // Each case gives a message and then the place where it broke. In the near-2^32 case, 32 + 8 +
    // 4 + 2 = 46 bytes pad to 48, so row 2 is padding and row 3 finds nothing. The last case
    // promises 3 items and gives 1.
    const Case cases[] = {
        {Body(2).Table("Waypoint", 0), "Could not read table header information. File may be corrupt.", "Table 2."},
        {Body(1), "Could not read table header information. File may be corrupt.", "Table 1."},
        // The zero padding of the last block reads as empty rows: 52 bytes
        // become 56, rows 3 and 4 are padding.
        {Body(1).Table("Waypoint", 5).Row(0).Row(0), "Could not read row header information. File may be corrupt.",
         "Table \"Waypoint\", row 5."},
        // A row count near 2^32 ends with the body, not with the memory.
        {Body(1).Table("Legs", 0xFFFFFFF0u).Row(0), "Could not read row header information. File may be corrupt.",
         "Table \"Legs\", row 3."},
        {Body(1).Table("Alert", 1).Row(3).Item(255, std::string("A\0", 2)),
         "Could not read row item. File may be corrupt.", "Table \"Alert\", row 1, item 2."},
    };
    for (const Case& c : cases)
    {
        Put(PathOf("bad.tsd"), MakeTsdFile(c.body.bytes));
        ValidationResponse response(1, "");
        EXPECT_EQ(QuendelError::CorruptFile, ReadTsd(PathOf("bad.tsd"), response)) << c.message;
        EXPECT_EQ(std::vector<std::string>({c.message, c.where}), response.GetMessageList());
    }

    // Item data that runs past the body: the table name is read, the item is not.
    std::vector<unsigned char> bytes = Body(1).Table("Route", 1).Row(1).bytes;
    // Claims 200 bytes of data, but the body of 51 bytes pads to 56, so only 5 bytes follow.
    const TSDItemHeader longItem = {255, 200, {0, 0}};
    bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&longItem),
                 reinterpret_cast<const unsigned char*>(&longItem) + sizeof longItem);
    Put(PathOf("bad.tsd"), MakeTsdFile(bytes));
    ValidationResponse response(1, "");
    EXPECT_EQ(QuendelError::CorruptFile, ReadTsd(PathOf("bad.tsd"), response));
    EXPECT_EQ("Could not read item data. File may be corrupt.", response.GetMessageList().front());
}

// The header promises 3 tables. The nameless second one ends the reading, yet the response stays
// valid and the first table is kept.
TEST_F(TSDFile, ATableWithoutANameEndsTheArchive)
{
    Body body(3);
    body.Table("First", 1).Row(1).Item(255, std::string("C\0", 2));
    body.Table("", 5);
    Put(PathOf("short.tsd"), MakeTsdFile(body.bytes));
    ValidationResponse response(1, "");
    TSDUnarchiver reader(PathOf("short.tsd"), response);
    EXPECT_TRUE(response.IsValid());
    EXPECT_EQ(1, reader.HasTable("First"));
    EXPECT_EQ(1, reader.SelectTable("First"));
    // The row with the column names is not counted, so one declared row leaves 0 data rows.
    EXPECT_EQ(0, reader.GetRowCount());
    EXPECT_EQ(1, reader.HasColumn("C"));
}

TEST_F(TSDFile, GettersCheckLengthsAndValues)
{
    Body body(1);
    body.TableWithColumns({"I", "D", "S", "Date", "Time", "NaN", "Unterminated", "Empty"}, 7);
    body.Value(0, 12345.0).Value(1, int32_t(7));
    body.Item(2, std::string("ok\0", 3));
    body.Value(3, std::array<int32_t, 3>{2024, 13, 1});
    body.Value(4, std::array<int32_t, 3>{12, 30, 99});
    body.Value(5, std::numeric_limits<double>::quiet_NaN());
    body.Item(6, "abc");
    Put(PathOf("values.tsd"), MakeTsdFile(body.bytes));
    ValidationResponse response(1, "");
    TSDUnarchiver reader(PathOf("values.tsd"), response);
    ASSERT_EQ(1, reader.SelectTable("T"));
    ASSERT_EQ(1, reader.SelectRow(0));

    int i = -1;
    EXPECT_EQ(0, reader.GetInt("I", &i)); // 8 bytes are no int
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader.GetErrorCode());
    EXPECT_EQ(-1, i);
    double d = -1;
    EXPECT_EQ(0, reader.GetDouble("D", &d));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader.GetErrorCode());
    EXPECT_EQ(-1, d);
    // Copied as it is: the field's own check refuses it.
    EXPECT_EQ(1, reader.GetDouble("NaN", &d));
    EXPECT_TRUE(std::isnan(d));
    std::string text;
    EXPECT_EQ(0, reader.GetString("Unterminated", text));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader.GetErrorCode());
    EXPECT_EQ(1, reader.GetString("S", text));
    EXPECT_EQ("ok", text);
    EXPECT_EQ(DBUnarchiver::ErrorNone, reader.GetErrorCode());

    // Month 13: the year is already stored, the message is the month check's.
    ZuluDateTime date(2000, 5, 6, 7, 8, 9);
    // The date is filled part by part, so a refused month leaves the year already changed and the
    // month as before.
    EXPECT_EQ(0, reader.GetDate("Date", date));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidValue, reader.GetErrorCode());
    EXPECT_EQ(date.CheckMonth(13).GetMessages(), reader.GetErrorMessage());
    EXPECT_EQ(2024, date.GetYear());
    EXPECT_EQ(5, date.GetMonth());
    EXPECT_EQ(0, reader.GetTime("Time", date));
    EXPECT_EQ(date.CheckSecond(99).GetMessages(), reader.GetErrorMessage());
    EXPECT_EQ(12, date.GetHour());
    EXPECT_EQ(30, date.GetMinute());

    // A column with no item in the row.
    EXPECT_EQ(0, reader.GetString("Empty", text));
    EXPECT_EQ(DBUnarchiver::ErrorValueMissing, reader.GetErrorCode());
    EXPECT_EQ(0, reader.GetDate("Empty", date));
    EXPECT_EQ(DBUnarchiver::ErrorValueMissing, reader.GetErrorCode());
    EXPECT_EQ("", reader.GetErrorMessage());

    EXPECT_EQ(0, reader.GetString("Nope", text));
    EXPECT_EQ("Invalid Column Name:  Nope", reader.GetErrorMessage());
    EXPECT_EQ(0, reader.GetInt("Nope", &i));
    EXPECT_EQ("Invalid Column Name: Nope", reader.GetErrorMessage());
    EXPECT_EQ(0, reader.GetInt(static_cast<const char*>(nullptr), &i));
    EXPECT_EQ("Invalid Column Name: <NULL>", reader.GetErrorMessage());
    // The table has one data row, so only row 0 can be selected.
    EXPECT_EQ(0, reader.SelectRow(-1));
    EXPECT_EQ(0, reader.SelectRow(1));

    // An unknown table leaves none selected.
    EXPECT_EQ(0, reader.SelectTable("Other"));
    // With no table selected the row count is -1, and column lookups fail.
    EXPECT_EQ(-1, reader.GetRowCount());
    EXPECT_EQ(0, reader.HasColumn("S"));
    EXPECT_EQ(0, reader.GetString("S", text));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidColumn, reader.GetErrorCode());
}

TEST_F(TSDFile, TheWriterRefusesWhatTheLayoutCannotCarry)
{
    TSDArchiver writer(PathOf("limits.tsd"));
    EXPECT_EQ(CoordGridPreference::LatLon, writer.GetPreferredGrid());
    EXPECT_EQ(0, writer.AddColumn("A"));
    EXPECT_EQ(0, writer.NewRow());
    // Names and values are limited to 255 bytes in total. Column names and strings carry their
    // terminating zero, so 254 characters is the most they hold, while a table name is stored
    // without a zero and may use all 255.
    EXPECT_EQ(0, writer.BeginTable(std::string(256, 'T')));
    ASSERT_EQ(1, writer.BeginTable(std::string(255, 'T')));
    EXPECT_EQ(0, writer.NewRow()); // no header yet
    EXPECT_EQ(0, writer.AddColumn(std::string(255, 'c')));
    ASSERT_EQ(1, writer.AddColumn(std::string(254, 'c')));
    ASSERT_EQ(1, writer.AddColumn("S"));
    // A value written before NewRow is refused, and so is a column added after the first row.
    EXPECT_EQ(0, writer.WriteString("S", "before any row"));
    ASSERT_EQ(1, writer.NewRow());
    EXPECT_EQ(0, writer.AddColumn("Late"));
    EXPECT_EQ(0, writer.WriteString("S", std::string(255, 'x')));
    EXPECT_EQ(1, writer.WriteString("S", std::string(254, 'x')));
    EXPECT_EQ(0, writer.WriteInt("Missing", 1, "%d"));
    EXPECT_EQ(0, writer.WriteString("S", static_cast<const char*>(nullptr)));
    EXPECT_EQ(0, writer.BeginTable(static_cast<const char*>(nullptr)));

    // Column indexes 0 to 254.
    ASSERT_EQ(1, writer.BeginTable("Wide"));
    // Column indexes run from 0 to 254, so the 256th column is refused.
    for (int c = 0; c < 255; ++c)
        ASSERT_EQ(1, writer.AddColumn("C" + std::to_string(c)));
    EXPECT_EQ(0, writer.AddColumn("C255"));
    // At most 255 tables.
    for (int t = 3; t <= 255; ++t)
        ASSERT_EQ(1, writer.BeginTable("T" + std::to_string(t)));
    EXPECT_EQ(0, writer.BeginTable("T256"));
    ASSERT_EQ(1, writer.WriteFile());

    ValidationResponse response(1, "");
    TSDUnarchiver reader(PathOf("limits.tsd"), response);
    ASSERT_EQ(1, reader.SelectTable(std::string(255, 'T')));
    ASSERT_EQ(1, reader.SelectRow(0));
    std::string text;
    // The later refusals in the same table left its accepted value intact.
    EXPECT_EQ(1, reader.GetString("S", text));
    EXPECT_EQ(std::string(254, 'x'), text);
    EXPECT_EQ(1, reader.HasTable("T255"));
    ASSERT_EQ(1, reader.SelectTable("Wide"));
    EXPECT_EQ(1, reader.HasColumn("C254"));
}

TEST_F(TSDFile, ARefusedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    const std::string path = PathOf("keep.tsd");
    Put(path, "previous");
    {
        TSDArchiver writer(path);
        writer.BeginTable("Waypoint");
        // Abandoned before WriteFile.
    }
    // A writer destroyed before WriteFile leaves the old file as it was.
    EXPECT_EQ("previous", Get(path));
    {
        // A table without a name cannot be written: nothing is.
        TSDArchiver writer(path);
        writer.BeginTable("");
        EXPECT_EQ(0, writer.WriteFile());
    }
    EXPECT_EQ("previous", Get(path));
    // Nothing beside keep.tsd is left in the folder.
    EXPECT_EQ(std::vector<std::string>{"keep.tsd"}, FileNames());
    {
        TSDArchiver writer(PathOf("new.tsd"));
    }
    // Constructing and destroying a writer creates no file.
    EXPECT_FALSE(Exists(PathOf("new.tsd")));

    // A file that cannot be replaced is refused at the start.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // A read-only target makes the constructor throw SaveError, before anything is written.
    EXPECT_EQ(QuendelError::SaveError, ThrownNumber([&] { TSDArchiver writer(path); }));
    EXPECT_EQ("previous", Get(path));
}

TEST_F(TSDFile, WithoutAMissionKeyNothingIsReadOrWritten)
{
    MissionDatabase mission;
    BuildSampleMission(mission);
    {
        TSDArchiver writer(PathOf("keyed.tsd"));
        mission.Export(writer);
        ASSERT_EQ(1, writer.WriteFile());
    }
    for (std::size_t length : {std::size_t(0), std::size_t(55)})
    {
        // Checked first with no key at all, then with the key SetMissionKey(11, 55) sets. Both
        // must refuse.
        if (length)
            SetMissionKey(11, length);
        else
            RemoveMissionKey();
        // The writer's constructor throws MissingKeyError and leaves no file behind.
        EXPECT_EQ(MissingKeyError, ThrownNumber([&] { TSDArchiver writer(PathOf("unkeyed.tsd")); }));
        EXPECT_FALSE(Exists(PathOf("unkeyed.tsd")));
        ValidationResponse response(1, "");
        EXPECT_EQ(MissingKeyError, ReadTsd(PathOf("keyed.tsd"), response));
        EXPECT_FALSE(response.IsValid());
    }
    // Neither pass created or changed any file.
    EXPECT_EQ(std::vector<std::string>{"keyed.tsd"}, FileNames());
}
