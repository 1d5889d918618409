/*
 * Checks the char* name overloads of the writer and reader interfaces through a MemoryArchive. A
 * null table or column name fails, and so does a null string value. A null column name is reported
 * as "<NULL>", and each read sets or clears the reader's error code and message.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "core/ZuluDateTime.h"

// The C-string name forms forward to the std::string forms; a null name fails.
TEST(TableArchiveInterface, NullNamesFail)
{
    MemoryArchive archive;
    DBArchiver& writer = archive;
    EXPECT_EQ(0, writer.BeginTable(static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, writer.BeginTable("T"));
    EXPECT_EQ(0, writer.AddColumn(static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, writer.AddColumn("A"));
    EXPECT_EQ(1, writer.NewRow());
    EXPECT_EQ(0, writer.WriteUInt(static_cast<const char*>(nullptr), 1u, "%u"));
    EXPECT_EQ(0, writer.WriteString("A", static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, writer.WriteString("A", "text"));

    DBUnarchiver& reader = archive;
    EXPECT_EQ(0, reader.HasTable(static_cast<const char*>(nullptr)));
    EXPECT_EQ(0, reader.SelectTable(static_cast<const char*>(nullptr)));
    ASSERT_EQ(1, reader.SelectTable("T"));
    ASSERT_EQ(1, reader.SelectRow(0));
    std::string text;
    ZuluDateTime date;
    EXPECT_EQ(0, reader.GetDate(static_cast<const char*>(nullptr), date));
    EXPECT_EQ(DBUnarchiver::ErrorInvalidColumn, reader.GetErrorCode());
    EXPECT_EQ("Invalid Column Name: <NULL>", reader.GetErrorMessage());
    // A successful read clears the error left by the failed GetDate, so the code returns to 0 and
    // the message is empty.
    EXPECT_EQ(1, reader.GetString("A", text));
    EXPECT_EQ("text", text);
    EXPECT_EQ(0, reader.GetErrorCode());
    EXPECT_EQ("", reader.GetErrorMessage());
    // Reading an unknown column "B" sets an invalid-column error naming that column.
    EXPECT_EQ(0, reader.GetString("B", text));
    EXPECT_EQ("Invalid Column Name: B", reader.GetErrorMessage());
}
