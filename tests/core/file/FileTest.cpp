/*
 * Tests File and FileReplacement. File wraps a file on disk with separate opening for reading and
 * for writing, line, character and block reads, and size queries. FileReplacement writes a new
 * version beside a target and swaps it in on Commit. The FileTest fixture gives each test its own
 * temporary folder and empties and removes it afterwards. Put and Get write and read whole files
 * without using the classes under test, and CountFiles shows whether a replacement left its second
 * file behind. Construction errors are thrown as const char* text; other failures come back as
 * false or zero.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/File.h"

namespace
{

// A fresh folder per test, removed with everything in it afterwards.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep the folders of parallel runs and of different
        // tests apart.
        m_Folder = std::string(temp) + "qfile-" + std::to_string(GetCurrentProcessId()) + "-" + info->name();
        CreateDirectoryA(m_Folder.c_str(), nullptr);
    }

    void TearDown() override
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_Folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::string name = found.cFileName;
                if (name != "." && name != "..")
                {
                    // Windows refuses to delete a read-only file, so the attributes are reset
                    // first in case a test left one read-only. Only files are removed here, and
                    // RemoveDirectoryA then needs the folder to be empty.
                    SetFileAttributesA((m_Folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA((m_Folder + "\\" + name).c_str());
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(m_Folder.c_str());
    }

    std::string PathOf(const char* name) const { return m_Folder + "\\" + name; }

    static void Put(const std::string& path, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the test opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in the folder, for checking that nothing was left behind.
    int CountFiles() const
    {
        int count = 0;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((m_Folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        do
        {
            // Skips ".", ".." and any subfolder, so only files are counted.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++count;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return count;
    }

    std::string m_Folder;
};

} // namespace

TEST_F(FileTest, NamesAreRequired)
{
    // The lambda turns the thrown text into a return value so its wording can be compared; it
    // returns "" when nothing is thrown.
    EXPECT_STREQ("Filename can not be NULL", [] {
        try
        {
            File file(static_cast<const char*>(nullptr));
        }
        catch (const char* text)
        {
            return text;
        }
        return "";
    }());
    EXPECT_THROW(File(""), const char*);
    EXPECT_THROW(File(std::string()), const char*);
    EXPECT_THROW(FileReplacement(""), const char*);
}

TEST_F(FileTest, ReadLineKeepsTheLineEndAndSplitsCrLf)
{
    Put(PathOf("lines"), "ab\r\ncd");
    File file(PathOf("lines"));
    ASSERT_TRUE(file.OpenForRead());
    std::string line = "old";
    ASSERT_TRUE(file.ReadLine(line));
    // ReadLine keeps the line end and treats CR and LF as separate ends, so "ab\r\ncd" reads as
    // ab\r, then \n, then cd.
    EXPECT_EQ("ab\r", line);
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ("\n", line);
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ("cd", line);
    // At end of file ReadLine returns false and leaves the string as it was.
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ("cd", line);
    EXPECT_TRUE(file.IsEof());
}

TEST_F(FileTest, IsEofDoesNotConsume)
{
    Put(PathOf("empty"), "");
    File empty(PathOf("empty"));
    EXPECT_FALSE(empty.IsEof()); // not open
    ASSERT_TRUE(empty.OpenForRead());
    // An opened empty file reports end of file before any read, while the unopened file above
    // reported false.
    EXPECT_TRUE(empty.IsEof());
    char c;
    EXPECT_FALSE(empty.ReadChar(c));

    Put(PathOf("one"), "xy");
    File one(PathOf("one"));
    ASSERT_TRUE(one.OpenForRead());
    EXPECT_FALSE(one.IsEof());
    char buffer[4] = {};
    EXPECT_EQ(1u, one.Read(buffer, 1));
    EXPECT_EQ('x', buffer[0]);
    // Asking for 4 bytes with one byte left returns the 1 byte actually read; a null buffer reads
    // nothing.
    EXPECT_EQ(1u, one.Read(buffer, 4));
    EXPECT_EQ('y', buffer[0]);
    EXPECT_EQ(0u, one.Read(buffer, 4));
    EXPECT_EQ(0u, one.Read(nullptr, 4));
}

TEST_F(FileTest, LargeReadsMixWithCharacterReads)
{
    std::string content(200000, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes, so a block read from the
    // wrong offset cannot match by chance.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    Put(PathOf("big"), content);
    File file(PathOf("big"));
    EXPECT_EQ(content.size(), file.GetSize());
    ASSERT_TRUE(file.OpenForRead());
    std::string read(content.size(), '\0');
    char c;
    ASSERT_TRUE(file.ReadChar(c));
    read[0] = c;
    EXPECT_EQ(150000u, file.Read(&read[1], 150000));
    // After 1 + 150000 bytes, 49999 of the 200000 remain, so a request for 100000 returns 49999.
    EXPECT_EQ(content.size() - 150001, file.Read(&read[150001], 100000));
    EXPECT_EQ(content, read);
    EXPECT_TRUE(file.IsEof());
}

TEST_F(FileTest, OpenModesAndSize)
{
    File missing(PathOf("missing"));
    EXPECT_EQ(0u, missing.GetSize());
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.OpenForRead());

    Put(PathOf("ten"), "0123456789");
    File file(PathOf("ten"));
    ASSERT_TRUE(file.OpenForRead());
    // A second open fails, and the first handle stays usable, as the read below shows.
    EXPECT_FALSE(file.OpenForRead());
    EXPECT_TRUE(file.IsOpenForRead());
    char c;
    EXPECT_TRUE(file.ReadChar(c)); // the first handle still works
    EXPECT_EQ('0', c);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.Close());

    // Without truncation the rest of the content stays.
    ASSERT_TRUE(file.OpenForWrite(false));
    EXPECT_TRUE(file.IsOpenForWrite());
    // Opened without truncation, writing starts at offset 0, so abc overwrites 012 in place.
    EXPECT_TRUE(file.Write("abc", 3));
    // Zero-length writes report false.
    EXPECT_FALSE(file.Write("abc", 0));
    EXPECT_FALSE(file.WriteString(""));
    EXPECT_FALSE(file.ReadChar(c));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("abc3456789", Get(PathOf("ten")));

    ASSERT_TRUE(file.OpenForWrite(true));
    EXPECT_TRUE(file.WriteString("new"));
    EXPECT_EQ(3u, file.GetSize()); // sizing closes the file
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ("new", Get(PathOf("ten")));
}

TEST_F(FileTest, ReplacementCommitsOnlyWhenAsked)
{
    const std::string target = PathOf("mission.tsd");
    Put(target, "old content");
    {
        FileReplacement save(target);
        ASSERT_TRUE(save.Begin());
        // A second Begin fails while one is already under way.
        EXPECT_FALSE(save.Begin());
        ASSERT_NE(nullptr, save.GetFile());
        EXPECT_TRUE(save.GetFile()->WriteString("half"));
        EXPECT_EQ("old content", Get(target));
        // The new content goes to a second file in the same folder, and the target stays unchanged
        // until Commit.
        EXPECT_EQ(2, CountFiles());
        // Destroyed without a commit: abandoned.
    }
    EXPECT_EQ("old content", Get(target));
    EXPECT_EQ(1, CountFiles());

    FileReplacement save(target);
    ASSERT_TRUE(save.Begin());
    EXPECT_TRUE(save.GetFile()->WriteString("new content"));
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ("new content", Get(target));
    EXPECT_EQ(1, CountFiles());
    // After a commit nothing is pending, so a second Commit fails and leaves the target alone.
    EXPECT_FALSE(save.Commit()); // nothing begun
    EXPECT_EQ("new content", Get(target));

    // A target that did not exist comes into being only at the commit.
    const std::string fresh = PathOf("fresh.csv");
    FileReplacement create(fresh);
    ASSERT_TRUE(create.Begin());
    // Before Commit a new target does not exist yet. Abandon removes the second file, leaving only
    // mission.tsd in the folder.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(fresh.c_str()));
    create.Abandon();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(fresh.c_str()));
    EXPECT_EQ(1, CountFiles());
}

TEST_F(FileTest, ReplacementRefusesTargetsItCannotReplace)
{
    const std::string target = PathOf("locked.tsd");
    Put(target, "kept");
    // While this handle, opened with share mode 0, is held, Begin fails.
    HANDLE holder = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    FileReplacement locked(target);
    EXPECT_FALSE(locked.Begin());
    CloseHandle(holder);

    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    FileReplacement readOnly(target);
    EXPECT_FALSE(readOnly.Begin());
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder and a path inside a missing folder are refused as well. None of the refusals leaves
    // a file behind or changes the target.
    FileReplacement folder(m_Folder);
    EXPECT_FALSE(folder.Begin());
    FileReplacement nowhere(PathOf("no-such-folder\\x.tsd"));
    EXPECT_FALSE(nowhere.Begin());
    EXPECT_EQ("kept", Get(target));
    EXPECT_EQ(1, CountFiles());
}
