// Thousands of damaged tsd and CSV files: none may crash or hang the reader,
// the import or the merge, and each one that is refused says why and leaves
// the open mission as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "mission/files/CSVArchiver.h"
#include "mission/files/MergeDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"
#include "mission/files/TSDArchiver.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

class ReplaceEverything : public MergeDatabase
{
public:
    using MergeDatabase::MergeDatabase;

protected:
    int AskUser(MergeDatabaseDlg&) override { return MergeDatabaseDlg::YesToAll; }
};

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
        const std::string path = PathOf(csv ? "m.csv" : "m.tsd");
        Put(path, content);
        ValidationResponse response(1, "");
        MissionDatabase incoming;
        int number = 0;
        if (csv)
        {
            CSVUnarchiver reader(path, response);
            if (response.IsValid())
                response.Merge(incoming.Import(reader));
        }
        else
        {
            number = ThrownNumber([&] {
                TSDUnarchiver reader(path, response);
                response.Merge(incoming.Import(reader));
            });
        }
        if (number != 0 || !response.IsValid())
        {
            ++m_Refused;
            EXPECT_TRUE(response.HasMessages()) << label;
            ASSERT_EQ(1, m_Open.IsEqual(m_Snapshot)) << label;
            return;
        }
        // A file that still reads whole is a mission: merging it must work too.
        ++m_Accepted;
        MissionDatabase open;
        BuildSampleMission(open);
        ReplaceEverything merge(&open);
        merge.Merge(&incoming);
    }

    MissionDatabase m_Open;
    MissionDatabase m_Snapshot;
    int m_Refused = 0;
    int m_Accepted = 0;
    std::mt19937 m_Random{20240611};

    std::size_t Below(std::size_t limit) { return limit ? m_Random() % limit : 0; }
};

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
    const std::string original = Get(PathOf("sample.csv"));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < original.size();)
    {
        const std::size_t end = original.find("\r\n", at);
        lines.push_back(original.substr(at, end - at));
        at = end + 2;
    }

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
                std::vector<std::size_t> commas{0};
                for (std::size_t i = 0; i < line.size(); ++i)
                    if (line[i] == ',')
                        commas.push_back(i + 1);
                const std::size_t start = commas[Below(commas.size())];
                const std::size_t end = std::min(line.find(',', start), line.size());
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
                std::string noise(1 + Below(64), '\0');
                for (char& c : noise)
                    c = static_cast<char>(m_Random());
                text.insert(Below(text.size() + 1), noise);
            }
        }
        Check(text, true, "csv round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(m_Refused, 500);
    std::printf("CSV: %d refused, %d read\n", m_Refused, m_Accepted);
}

TEST_F(MutatedFiles, DamagedTsdFilesAreRefusedOrRead)
{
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
            const std::size_t at = 20 + Below(changed.size() - 20);
            if (kind == 0)
                changed[at] ^= static_cast<unsigned char>(1 + Below(255));
            else if (kind == 1 && at + 4 <= changed.size()) // a count or length made extreme
            {
                static const uint32_t values[] = {0, 1, 0xFF, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFF, 0x10000};
                const uint32_t value = values[Below(std::size(values))];
                std::memcpy(&changed[at], &value, 1 + Below(4));
            }
            else if (kind == 2)
                changed.resize(20 + Below(changed.size() - 19));
            else
                changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), 1 + Below(16),
                               static_cast<unsigned char>(m_Random()));
        }
        if (changed.size() < 20)
            changed.resize(20);
        Check(MakeTsdFile(changed), false, "tsd round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
    std::printf("tsd: %d refused, %d read\n", m_Refused, m_Accepted);
}
