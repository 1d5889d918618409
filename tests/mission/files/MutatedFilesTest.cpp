// Thousands of damaged tsd and CSV files: none may crash or hang the reader,
// the import or the merge, and each one that is refused says why and leaves
// the open mission as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>

#include "mission/files/CSVArchiver.h"
#include "mission/files/MergeDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"
#include "mission/files/TSDArchiver.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

// Answers every question the merge puts through AskUser with YesToAll, so each conflict resolves
// without a dialog and the merge runs to its end unattended.
class ReplaceEverything : public MergeDatabase
{
public:
    using MergeDatabase::MergeDatabase;

protected:
    int AskUser(MergeDatabaseDlg&) override { return MergeDatabaseDlg::YesToAll; }
};

// Forwards the export to a file's writer, except the one number written
// n-th (counted from 0), which goes out spoiled: as a text for CSV, as a
// value of its own type for tsd. Counts the numbers written; with a table
// and a column, only those written there.
class OneNumberSpoiled : public DBArchiver
{
public:
    // With no column given, every number counts. With a column, only numbers in that column of the
    // named table count. A spoiled index of -1 never matches, because the count starts at 0 and
    // only grows.
    OneNumberSpoiled(DBArchiver& file, int spoiled, int variant, const std::string& table = "",
                     const std::string& column = "")
        : m_File(file), m_Spoiled(spoiled), m_Variant(variant), m_OnlyTable(table), m_OnlyColumn(column)
    {
    }
    // Only numbers that passed the filter in Spoil are counted. Bools, dates, strings and times
    // pass straight through uncounted, so after a clean export this is the number of spoilable
    // cells.
    int Numbers() const { return m_Numbers; }

    int WriteDouble(const std::string& column, double value, const char* format) override
    {
        // Chosen by variant modulo the array size. Variant 5 gives values[5 % 4], which is NAN,
        // for tsd and texts[5 % 6], which is "NaN", for CSV. The shorter arrays repeat as the
        // variant climbs.
        static const double values[] = {HUGE_VAL, NAN, 1e308, -1e308};
        static const char* const texts[] = {"1e39", "-1e308", "1E999", "INF", "-inf", "NaN"};
        return Spoil(column) ? Write(column, values, texts) : m_File.WriteDouble(column, value, format);
    }
    int WriteFloat(const std::string& column, float value, const char* format) override
    {
        static const float values[] = {HUGE_VALF, -HUGE_VALF, NAN, FLT_MAX};
        static const char* const texts[] = {"1e39", "3.5e38", "1e308", "-1e39", "INF", "nan"};
        return Spoil(column) ? Write(column, values, texts) : m_File.WriteFloat(column, value, format);
    }
    // With variant 3 the tsd file gets values[3 % 2], which is INT_MAX, and the CSV file gets
    // texts[3 % 5], which is "-2147483649".
    int WriteInt(const std::string& column, int value, const char* format) override
    {
        static const int values[] = {INT_MIN, INT_MAX};
        static const char* const texts[] = {"18446744073709551617", "99999999999999999999", "2147483648",
                                            "-2147483649", "-1"};
        return Spoil(column) ? Write(column, values, texts) : m_File.WriteInt(column, value, format);
    }
    int WriteUInt(const std::string& column, unsigned value, const char* format) override
    {
        static const unsigned values[] = {UINT_MAX, 2147483648u};
        static const char* const texts[] = {"18446744073709551617", "4294967296", "99999999999999999999",
                                            "-4294967297", "-1"};
        return Spoil(column) ? Write(column, values, texts) : m_File.WriteUInt(column, value, format);
    }

    // Non-number cells are written unchanged, so any damage in a file comes from exactly one
    // number.
    int WriteBool(const std::string& column, int value) override { return m_File.WriteBool(column, value); }
    int WriteDate(const std::string& column, const ZuluDateTime& value) override
    {
        return m_File.WriteDate(column, value);
    }
    int WriteString(const std::string& column, const std::string& value) override
    {
        return m_File.WriteString(column, value);
    }
    int WriteTime(const std::string& column, const ZuluDateTime& value) override
    {
        return m_File.WriteTime(column, value);
    }
    int GetPreferredGrid() override { return m_File.GetPreferredGrid(); }
    int AddColumn(const std::string& column) override { return m_File.AddColumn(column); }
    int NewRow() override { return m_File.NewRow(); }
    // The name is kept so that Spoil can match the table filter. It has to be stored before any
    // row of that table is written.
    int BeginTable(const std::string& name) override
    {
        m_Table = name;
        return m_File.BeginTable(name);
    }

    // The variants of one number: texts for CSV, values for tsd.
    static const int Variants = 6;

private:
    // A cell outside the filter returns false without being counted. Otherwise the post-increment
    // makes this true only once, for the cell whose index equals m_Spoiled. With m_Spoiled 2, the
    // third counted cell is spoiled.
    bool Spoil(const std::string& column)
    {
        if (!m_OnlyColumn.empty() && (column != m_OnlyColumn || m_Table != m_OnlyTable))
            return false;
        return m_Numbers++ == m_Spoiled;
    }
    // The format is decided by the dynamic type of the wrapped writer, not by the file's name.
    bool Csv() const { return dynamic_cast<CSVArchiver*>(&m_File) != nullptr; }
    // The CSV writer gets text through WriteString, so the cell holds something a number parser
    // must reject. The tsd writer gets a value of the field's own type through its own writer, so
    // the item length is right and only the value is out of range. The static_assert keeps each
    // text within reach of variants 0 to 5.
    template <typename T, std::size_t N, std::size_t M>
    int Write(const std::string& column, const T (&values)[N], const char* const (&texts)[M])
    {
        static_assert(M <= Variants, "one text per variant at most");
        if (Csv())
            return m_File.WriteString(column, texts[m_Variant % M]);
        const T value = values[m_Variant % N];
        if constexpr (std::is_same<T, double>::value)
            return m_File.WriteDouble(column, value, "%f");
        else if constexpr (std::is_same<T, float>::value)
            return m_File.WriteFloat(column, value, "%f");
        else if constexpr (std::is_same<T, int>::value)
            return m_File.WriteInt(column, value, "%d");
        else
            return m_File.WriteUInt(column, value, "%u");
    }

    // The wrapper holds a reference, so it must not outlive the archiver passed in.
    DBArchiver& m_File;
    int m_Spoiled;
    int m_Variant;
    std::string m_OnlyTable;
    std::string m_OnlyColumn;
    std::string m_Table;
    int m_Numbers = 0;
};

// m_Open and m_Snapshot are built identically. Every refused file must leave m_Open still equal to
// m_Snapshot.
class MutatedFiles : public MissionFilesTest
{
protected:
    void SetUp() override
    {
        MissionFilesTest::SetUp();
        BuildSampleMission(m_Open);
        BuildSampleMission(m_Snapshot);
    }

    // Reads the file as the merge command does: into a fresh mission, merged
    // into the open one only when the file and its import are sound.
    void Check(const std::string& content, bool csv, const std::string& label)
    {
        // One fixed path per format, overwritten in each round.
        const std::string path = PathOf(csv ? "m.csv" : "m.tsd");
        Put(path, content);
        ValidationResponse response(1, "");
        MissionDatabase incoming;
        int number = 0;
        if (csv)
        {
            // The CSV import runs only when the reader's constructor left the response valid.
            CSVUnarchiver reader(path, response);
            if (response.IsValid())
                response.Merge(incoming.Import(reader));
        }
        else
        {
            // A tsd read can end in a throw. A nonzero number counts as a refusal, like an invalid
            // response. Here the import runs whatever the constructor put into the response.
            number = ThrownNumber([&] {
                TSDUnarchiver reader(path, response);
                response.Merge(incoming.Import(reader));
            });
        }
        // A refused file must carry a message. The ASSERT only leaves Check, so each caller tests
        // HasFatalFailure after the call to stop the test.
        if (number != 0 || !response.IsValid())
        {
            ++m_Refused;
            EXPECT_TRUE(response.HasMessages()) << label;
            ASSERT_EQ(1, m_Open.IsEqual(m_Snapshot)) << label;
            return;
        }
        // A file that still reads whole is a mission: merging it must work too.
        ++m_Accepted;
        // The merge goes into a freshly built sample, not into m_Open, so m_Open stays the fixed
        // reference for later rounds. The merge only has to finish.
        MissionDatabase open;
        BuildSampleMission(open);
        ReplaceEverything merge(&open);
        merge.Merge(&incoming);
    }

    // Writes the open mission with one number spoiled (-1: none), as the
    // OneNumberSpoiled arguments say; the count of numbers it saw.
    int WriteSpoiled(const std::string& path, bool csv, int spoiled, int variant, const std::string& table = "",
                     const std::string& column = "")
    {
        // The wrapper lives only inside the lambda. The export is complete before WriteFile runs
        // on the archiver it wrapped.
        auto run = [&](DBArchiver& file) {
            OneNumberSpoiled writer(file, spoiled, variant, table, column);
            EXPECT_EQ(1, m_Open.Export(writer));
            return writer.Numbers();
        };
        if (csv)
        {
            CSVArchiver file(path);
            const int numbers = run(file);
            EXPECT_EQ(1, file.WriteFile());
            return numbers;
        }
        TSDArchiver file(path);
        const int numbers = run(file);
        EXPECT_EQ(1, file.WriteFile());
        return numbers;
    }
    // Imports the file into the mission as the open command does.
    ValidationResponse Import(const std::string& path, bool csv, MissionDatabase& mission)
    {
        ValidationResponse response(1, "");
        if (csv)
        {
            CSVUnarchiver reader(path, response);
            response.Merge(mission.Import(reader));
            return response;
        }
        EXPECT_EQ(0, ThrownNumber([&] {
                      TSDUnarchiver reader(path, response);
                      response.Merge(mission.Import(reader));
                  }));
        return response;
    }

    MissionDatabase m_Open;
    MissionDatabase m_Snapshot;
    int m_Refused = 0;
    int m_Accepted = 0;
    // A fixed seed makes every run apply the same mutations, so a failure can be reproduced from
    // its round label.
    std::mt19937 m_Random{20240611};

    // Returns a value in [0, limit). A limit of 0 gives 0 instead of taking a modulo by zero.
    std::size_t Below(std::size_t limit) { return limit ? m_Random() % limit : 0; }
};

// Cell texts a field should refuse or handle: empty, negative, overlong digits, non-numeric,
// impossible dates and times, and names that no field defines.
const char* const Extremes[] = {"",       "-1",         "99999999999", "nan",  "1e999",         "-0",
                                "YES",    "32-JAN-2020", "25:61:61",    "!X",   "0x7FFFFFFF",    "4294967296",
                                "+1e-40", "WP999",      "MGRS-New",    "AAAA", "31-FEB-1900"};

} // namespace

TEST_F(MutatedFiles, DamagedCsvFilesAreRefusedOrRead)
{
    {
        CSVArchiver writer(PathOf("sample.csv"));
        ASSERT_EQ(1, m_Open.Export(writer));
        ASSERT_EQ(1, writer.WriteFile());
    }
    // Each line is split at the CRLF the CSV writer ends it with. The line-level mutations rebuild
    // the text from these pieces.
    const std::string original = Get(PathOf("sample.csv"));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < original.size();)
    {
        const std::size_t end = original.find("\r\n", at);
        lines.push_back(original.substr(at, end - at));
        at = end + 2;
    }

    // The kind cycles through 0 to 5, so each kind gets 250 rounds with 1 to 4 changes each. Kinds
    // 2 and 3 rebuild from the original lines on every change, so only their last change in a
    // round survives.
    for (int round = 0; round < 1500; ++round)
    {
        std::string text = original;
        const int kind = round % 6;
        for (int change = 0, changes = 1 + static_cast<int>(Below(4)); change < changes; ++change)
        {
            if (kind == 0 && !text.empty()) // flip a byte
                text[Below(text.size())] ^= static_cast<char>(1 + Below(255));
            else if (kind == 1 && !text.empty()) // drop or insert a layout byte
            {
                const std::size_t at = Below(text.size());
                if (m_Random() % 2)
                    text.erase(at, 1);
                else
                    text.insert(at, 1, ",\r\n!-:0 "[Below(8)]);
            }
            else if (kind == 2) // a cell replaced by an extreme value
            {
                std::vector<std::string> rebuilt = lines;
                std::string& line = rebuilt[Below(rebuilt.size())];
                // Holds the start offset of each cell: 0, then one past each comma. For "a,bc,d"
                // that gives 0, 2 and 5. For the last cell, find returns npos and min turns it
                // into the line's length.
                std::vector<std::size_t> commas{0};
                for (std::size_t i = 0; i < line.size(); ++i)
                    if (line[i] == ',')
                        commas.push_back(i + 1);
                const std::size_t start = commas[Below(commas.size())];
                const std::size_t end = std::min(line.find(',', start), line.size());
                // One time in 8 the cell becomes a run of 300 to 2299 letters. Otherwise it
                // becomes an extreme text.
                const std::string value = m_Random() % 8 ? Extremes[Below(std::size(Extremes))]
                                                         : std::string(300 + Below(2000), 'A');
                line.replace(start, end - start, value);
                text.clear();
                for (const std::string& l : rebuilt)
                    text += l + "\r\n";
            }
            else if (kind == 3) // lines duplicated or dropped
            {
                std::vector<std::string> rebuilt = lines;
                const std::size_t at = Below(rebuilt.size());
                if (m_Random() % 2)
                    rebuilt.insert(rebuilt.begin() + at, rebuilt[Below(rebuilt.size())]);
                else
                    rebuilt.erase(rebuilt.begin() + at);
                text.clear();
                for (const std::string& l : rebuilt)
                    text += l + "\r\n";
            }
            else if (kind == 4) // cut short
                text.resize(Below(text.size() + 1));
            else // random bytes spliced in
            {
                // Between 1 and 64 bytes of any value, zero included.
                std::string noise(1 + Below(64), '\0');
                for (char& c : noise)
                    c = static_cast<char>(m_Random());
                text.insert(Below(text.size() + 1), noise);
            }
        }
        Check(text, true, "csv round " + std::to_string(round));
        // A fatal failure in Check has only returned from Check. The test stops here so the
        // failure is not repeated.
        if (HasFatalFailure())
            return;
    }
    // At least a third of the damaged CSV files must be refused.
    EXPECT_GT(m_Refused, 500);
    std::printf("CSV: %d refused, %d read\n", m_Refused, m_Accepted);
}

TEST_F(MutatedFiles, DamagedTsdFilesAreRefusedOrRead)
{
    // The serialized body is kept so that MakeTsdFile can wrap damaged copies of it with a digest
    // that matches.
    std::vector<unsigned char> body;
    {
        TSDArchiver writer(PathOf("sample.tsd"));
        ASSERT_EQ(1, m_Open.Export(writer));
        ASSERT_EQ(1, writer.SerializeBody(body));
        ASSERT_EQ(1, writer.WriteFile());
    }
    const std::string original = Get(PathOf("sample.tsd"));

    // Bytes changed after the notice: the digest catches every one.
    for (int round = 0; round < 500; ++round)
    {
        std::string file = original;
        for (int change = 0, changes = 1 + static_cast<int>(Below(3)); change < changes; ++change)
            file[TSDNoticeLength + Below(file.size() - TSDNoticeLength)] ^= static_cast<char>(1 + Below(255));
        Put(PathOf("m.tsd"), file);
        ValidationResponse response(1, "");
        ASSERT_EQ(QuendelError::CorruptFile, ReadTsd(PathOf("m.tsd"), response)) << round;
        EXPECT_TRUE(response.HasMessages());
    }

    // Damage inside a body whose digest is made to match: counts, lengths,
    // column indexes and values are all untrusted.
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<unsigned char> changed = body;
        const int kind = round % 4;
        for (int change = 0, changes = 1 + static_cast<int>(Below(4)); change < changes; ++change)
        {
            // The first 20 bytes of the body are never changed, so every mutation lands after
            // them.
            const std::size_t at = 20 + Below(changed.size() - 20);
            if (kind == 0)
                changed[at] ^= static_cast<unsigned char>(1 + Below(255));
            else if (kind == 1 && at + 4 <= changed.size()) // a count or length made extreme
            {
                static const uint32_t values[] = {0, 1, 0xFF, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFF, 0x10000};
                const uint32_t value = values[Below(std::size(values))];
                // Copies 1 to 4 bytes of the value, so a field may be only partly overwritten.
                std::memcpy(&changed[at], &value, 1 + Below(4));
            }
            else if (kind == 2)
                changed.resize(20 + Below(changed.size() - 19));
            else
                changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), 1 + Below(16),
                               static_cast<unsigned char>(m_Random()));
        }
        // Keeps the body at least 20 bytes long.
        if (changed.size() < 20)
            changed.resize(20);
        Check(MakeTsdFile(changed), false, "tsd round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
    std::printf("tsd: %d refused, %d read\n", m_Refused, m_Accepted);
}

// Every number of the sample written out of range for its field: beyond
// its type's width, overflowing, infinite or not a number. Each file either
// gives a message or reads as the unspoiled file does (the field ignores the
// cell): no number changes the mission silently.
TEST_F(MutatedFiles, NumbersOutOfRangeAreNeverTakenSilently)
{
    // The same check runs for CSV, then for tsd, with their own paths.
    for (bool csv : {true, false})
    {
        const std::string path = PathOf(csv ? "spoiled.csv" : "spoiled.tsd");
        auto write = [&](int spoiled, int variant) { return WriteSpoiled(path, csv, spoiled, variant); };
        auto read = [&](MissionDatabase& mission) { return Import(path, csv, mission); };
        // With -1 nothing is spoiled. This gives the clean file and the count of numbers it
        // contains.
        const int numbers = write(-1, 0);
        ASSERT_GT(numbers, 40);
        MissionDatabase unspoiled;
        // The clean file must import without messages. Every spoiled file is compared against this
        // mission.
        ASSERT_FALSE(read(unspoiled).HasMessages());
        int refused = 0;
        // Each of the counted numbers is spoiled in each of the 6 variants, and the file is
        // rewritten for every pair.
        for (int n = 0; n < numbers; ++n)
        {
            for (int variant = 0; variant < OneNumberSpoiled::Variants; ++variant)
            {
                write(n, variant);
                MissionDatabase incoming;
                const ValidationResponse response = read(incoming);
                if (response.HasMessages())
                {
                    ++refused;
                    continue;
                }
                // The leg lists are compared as well as IsEqual, so a silently changed leg is also
                // caught.
                const bool same = incoming.IsEqual(unspoiled) && LegLists(incoming) == LegLists(unspoiled);
                EXPECT_TRUE(same) << (csv ? "csv" : "tsd") << ": number " << n << ", variant " << variant;
                // Stops at the first silent change, so one fault does not flood the output.
                if (HasFailure())
                    return;
            }
        }
        std::printf("%s: %d numbers spoiled %d ways, %d refused\n", csv ? "CSV" : "tsd", numbers,
                    OneNumberSpoiled::Variants, refused);
    }
}

// Out-of-range numbers named by their field's own text, and the rest of a
// list kept behind a refused cell.
TEST_F(MutatedFiles, OutOfRangeNumbersGiveTheirFieldsText)
{
    struct
    {
        bool csv;
        const char* table;
        const char* column;
        int which;   // the n-th number of that column
        int variant; // see OneNumberSpoiled
        const char* message;
    } cases[] = {
        // "18446744073709551617", "4294967296", "1e39", "1e308"
        {true, "Route", "Number", 0, 0, "Route number 4294967295 is invalid (valid range is 1 to 15)."},
        {true, "Legs", "Route1", 1, 1, "RTE 01: Can not add undefined waypoint (4294967295)."},
        {true, "Waypoint", "Elevation", 4, 0, "WP 005: Invalid elevation."},
        {true, "Waypoint", "AlertRadius", 6, 2, "WP 007: Invalid alert radius."},
        // infinite, NaN, UINT_MAX
        {false, "Waypoint", "Elevation", 4, 0, "WP 005: Invalid elevation."},
        {false, "Waypoint", "Elevation", 4, 2, "WP 005: Invalid elevation."},
        {false, "Alert", "WP1", 3, 0, "Can not add undefined waypoint (4294967295)."},
    };
    for (const auto& c : cases)
    {
        const std::string path = PathOf(c.csv ? "field.csv" : "field.tsd");
        // The count returned covers only that column. It must exceed the chosen index, or no cell
        // was spoiled.
        ASSERT_GT(WriteSpoiled(path, c.csv, c.which, c.variant, c.table, c.column), c.which) << c.column;
        MissionDatabase incoming;
        const ValidationResponse response = Import(path, c.csv, incoming);
        EXPECT_NE(std::string::npos, response.GetMessages().find(c.message))
            << c.table << " " << c.column << ": " << response.GetMessages();
        // The refused leg is not added, but route 1 still holds the legs around it, in order.
        if (std::string(c.column) == "Route1")
        {
            EXPECT_EQ((std::vector<unsigned>{5, 9}), incoming.GetRouteDatabase()->GetRoute(1)->GetLegs());
        }
    }
}
