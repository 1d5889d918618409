/*
 * Unit tests for ZuluDateTime. The constructor and setters take each of year, month, day, hour,
 * minute and second only when that part passes its own check. Two-digit years are expanded,
 * equality compares the parts, and SetToCurrentTime stamps the UTC clock. A refused part keeps its
 * earlier value, which for a fresh object is 2007-01-01 00:00:00.
 */
#include "core/ZuluDateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace
{
// Formats all six parts as "YYYY-MM-DD hh:mm:ss", so a whole object can be compared against one
// expected string.
std::string Text(const ZuluDateTime& t)
{
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(),
             t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}
} // namespace

TEST(ZuluDateTime, ConstructorTakesEachPartThatPassesItsCheck)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
        const char* held;
    };
    // Year 5 becomes 2005 and 99 becomes 1999, while 2080, 1979, 100 and -5 are refused and leave
    // 2007. February 31 passes because the day check does not consult the month. Each part falls
    // back on its own, so one bad part never discards the good ones.
    const Case cases[] = {
        {5, 6, 7, 8, 9, 10, "2005-06-07 08:09:10"},
        {99, 1, 1, 0, 0, 0, "1999-01-01 00:00:00"},
        {2080, 1, 1, 0, 0, 0, "2007-01-01 00:00:00"},
        {1979, 1, 1, 0, 0, 0, "2007-01-01 00:00:00"},
        {100, 1, 1, 0, 0, 0, "2007-01-01 00:00:00"},
        {2007, 2, 31, 0, 0, 0, "2007-02-31 00:00:00"},
        {2007, 13, 32, 24, 60, 60, "2007-01-01 00:00:00"},
        {2079, 12, 31, 23, 59, 59, "2079-12-31 23:59:59"},
        {-5, -1, -1, -1, -1, -1, "2007-01-01 00:00:00"},
    };
    for (const Case& c : cases)
    {
        const ZuluDateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(c.held, Text(t));
        // Validate still reports valid here because refused parts were never stored.
        EXPECT_EQ(1, t.Validate().IsValid());
    }
    EXPECT_EQ("2007-01-01 00:00:00", Text(ZuluDateTime()));
}

TEST(ZuluDateTime, ChecksReportTheirOwnMessages)
{
    const ZuluDateTime t;
    EXPECT_EQ("Day value is out of valid range", t.CheckDay(32).GetMessages());
    EXPECT_EQ("Hour value is out of valid range", t.CheckHour(24).GetMessages());
    EXPECT_EQ("Minute value is out of valid range", t.CheckMinute(60).GetMessages());
    EXPECT_EQ("Month value is out of valid range", t.CheckMonth(13).GetMessages());
    EXPECT_EQ("Second value out of valid range", t.CheckSecond(60).GetMessages());
    EXPECT_EQ("Year value out of valid range", t.CheckYear(1979).GetMessages());
    EXPECT_EQ(0, t.CheckDay(0).IsValid());
    // 79 passes as a two-digit year, while 1979 lies below the range and fails.
    EXPECT_EQ(1, t.CheckYear(79).IsValid());
    EXPECT_EQ(1, t.CheckYear(2079).IsValid());
}

TEST(ZuluDateTime, Setters)
{
    ZuluDateTime t;
    // Setters return 1 when they accept and 0 when they refuse, keeping the old value. So -1
    // leaves the hour at 0, 79 stores 2079 and 80 stores 1980.
    EXPECT_EQ(0, t.SetHour(-1));
    EXPECT_EQ(0, t.GetHour());
    EXPECT_EQ(1, t.SetYear(79));
    EXPECT_EQ(2079, t.GetYear());
    EXPECT_EQ(1, t.SetYear(80));
    EXPECT_EQ(1980, t.GetYear());
    EXPECT_EQ(0, t.SetYear(-1));
    EXPECT_EQ(1980, t.GetYear());
    EXPECT_EQ(1, t.SetMonth(12));
    EXPECT_EQ(0, t.SetMonth(0));
    EXPECT_EQ(12, t.GetMonth());

    // Only values under 100 are expanded: 0 goes to 2000 and 99 to 1999. 100 and above come back
    // unchanged.
    EXPECT_EQ(2000u, ZuluDateTime::ExpandYear(0));
    EXPECT_EQ(1999u, ZuluDateTime::ExpandYear(99));
    EXPECT_EQ(100u, ZuluDateTime::ExpandYear(100));
}

TEST(ZuluDateTime, Equality)
{
    const ZuluDateTime a(2010, 3, 4, 5, 6, 7);
    const ZuluDateTime b(2010, 3, 4, 5, 6, 8);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // The copy differs from a only in its second; once that matches, == holds, so equality
    // compares values, not identity.
    ZuluDateTime c(b);
    c.SetSecond(7);
    EXPECT_TRUE(a == c);
}

TEST(ZuluDateTime, SetToCurrentTimeTakesTheUtcClock)
{
    ZuluDateTime t;
    // Two clock readings bracket the call, so the stamp must fall between them.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(1, t.SetToCurrentTime());
    const std::time_t after = std::time(nullptr);

    std::tm fields = {};
    fields.tm_year = t.GetYear() - 1900;
    fields.tm_mon = t.GetMonth() - 1;
    fields.tm_mday = t.GetDay();
    fields.tm_hour = t.GetHour();
    fields.tm_min = t.GetMinute();
    fields.tm_sec = t.GetSecond();
    // _mkgmtime reads the fields as UTC. A stamp taken in local time would land outside the
    // bracket whenever the zone is not UTC.
    const std::time_t stamped = _mkgmtime(&fields);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}
