/*
 * Tests the text helpers: coordinate and MGRS formatting, kilobyte counts and thousands separators
 * with their buffer limits, date reformatting, name character checks, splitting, trimming, number
 * padding and PrepareReceiverText. Kilobytes and Thousands wrap the buffer-based formatters so
 * that tests can compare std::string results. Buffer-writing calls are also checked for staying
 * inside the size they are given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/TextFunctions.h"

namespace {

std::string Kilobytes(int bytes, int precision)
{
    char buffer[64];
    // Filled with 'x' so that no leftover byte can pass for expected text; the call must also
    // return buffer itself.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatByteCountAsKilobytes(bytes, buffer, sizeof buffer, precision), buffer);
    return buffer;
}

std::string Thousands(int value)
{
    char buffer[32];
    FormatWithThousandsSeparators(buffer, sizeof buffer, value);
    return buffer;
}

}  // namespace

TEST(TextFunctions, Coordinates)
{
    EXPECT_EQ(FormatLatitude(51.5), "51.50000\xB0N");
    // Latitude keeps two integer digits and five decimals, so -5.25 gives 05.25000, and the sign
    // becomes the S suffix.
    EXPECT_EQ(FormatLatitude(-5.25), "05.25000\xB0S");
    EXPECT_EQ(FormatLatitude(0.0), "00.00000\xB0N");
    EXPECT_EQ(FormatLongitude(-0.1), "000.10000\xB0W");
    // The literal is split in two because a hex escape takes in every hex digit that follows it,
    // and "\xB0E" would be read as a single escape.
    EXPECT_EQ(FormatLongitude(179.999999), "180.00000\xB0" "E");
    EXPECT_EQ(FormatLatLon(51.5, -0.1), "51.50000\xB0N 000.10000\xB0W");

    MgrsReference r{30, 'U', 'Y', 'C', 1278, 9417};
    // Easting and northing are zero-padded to five digits, so 1278 becomes 01278e.
    EXPECT_EQ(FormatMgrs(r), "30U YC 01278e 09417n");
    MgrsReference polar{0, 'Z', 'A', 'B', 0, 99999};
    EXPECT_EQ(FormatMgrs(polar), "00Z AB 00000e 99999n");
}

TEST(TextFunctions, Kilobytes)
{
    // 1234567 / 1024 = 1205.6318..., which is printed with two decimals and a separator as
    // 1,205.63, then two spaces and KB.
    EXPECT_EQ(Kilobytes(1234567, 2), "1,205.63  KB");
    EXPECT_EQ(Kilobytes(2048, 0), "2  KB");
    EXPECT_EQ(Kilobytes(-2048000, 0), "-2,000  KB");
    EXPECT_EQ(Kilobytes(1023 * 1024, 0), "1,023  KB");
    // INT_MAX / 1024 = 2097151.999..., which rounds to 2,097,152.0 at one decimal.
    EXPECT_EQ(Kilobytes(INT_MAX, 1), "2,097,152.0  KB");
    // A negative precision is taken as none.
    EXPECT_EQ(Kilobytes(2048, -3), "2  KB");

    char buffer[32];
    // Each word counts as two bytes, so 512 words give 1024 bytes, shown as 1.0 KB. INT_MAX words
    // give 4294967294 bytes, more than an int holds, which round to 4,194,304 KB.
    EXPECT_STREQ(FormatWordCountAsKilobytes(512, buffer, sizeof buffer, 1), "1.0  KB");
    // Twice the largest int is still counted right.
    EXPECT_STREQ(FormatWordCountAsKilobytes(INT_MAX, buffer, sizeof buffer, 0), "4,194,304  KB");
}

TEST(TextFunctions, SmallBuffersAreNeverOverrun)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A size of 6 leaves room for five characters and the terminator, so 1,205.63 KB is cut to
    // 1,205 and buffer[6] keeps its '#'.
    FormatByteCountAsKilobytes(1234567, buffer, 6, 2);
    EXPECT_STREQ(buffer, "1,205");
    EXPECT_EQ(buffer[6], '#');
    FormatWithThousandsSeparators(buffer, 4, -1234567);
    EXPECT_STREQ(buffer, "-1,");
    // No room at all: nothing is written.
    buffer[0] = '#';
    FormatWithThousandsSeparators(buffer, 0, 5);
    EXPECT_EQ(buffer[0], '#');
}

TEST(TextFunctions, ThousandsSeparators)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{1234567, "1,234,567"}, {999, "999"},          {-123, "-123"},   {1000, "1,000"},
                 {-100000, "-100,000"},  {0, "0"},              {INT_MIN, "-2,147,483,648"},
                 {INT_MAX, "2,147,483,647"}};
    // INT_MIN is included because its magnitude does not fit in an int.
    for (const auto& c : cases)
        EXPECT_EQ(Thousands(c.value), c.text);
}

TEST(TextFunctions, Dates)
{
    // Only the first eight characters are read as YYYYMMDD, so the 14-character timestamp still
    // works. Seven characters, month 13 or 00, or a space among the digits give an empty string.
    EXPECT_EQ(FormatYyyymmddDate("20070315"), "15-MAR-2007");
    EXPECT_EQ(FormatYyyymmddDate("19991231235959"), "31-DEC-1999");
    EXPECT_EQ(FormatYyyymmddDate("20070115"), "15-JAN-2007");
    EXPECT_EQ(FormatYyyymmddDate("2007031"), "");
    EXPECT_EQ(FormatYyyymmddDate("20071315"), "");
    EXPECT_EQ(FormatYyyymmddDate("20070015"), "");
    EXPECT_EQ(FormatYyyymmddDate("2007 115"), "");
}

TEST(TextFunctions, Names)
{
    EXPECT_EQ(IsValidName("WP 12/A-3."), 1);
    EXPECT_EQ(IsValidName("wp1"), 0);
    EXPECT_EQ(IsValidName(""), 1);
    EXPECT_EQ(IsValidName("A_B"), 0);
    // The std::string overload sees all three bytes, so the embedded NUL is checked and refused
    // rather than ending the name.
    EXPECT_EQ(IsValidName(std::string("A\0B", 3)), 0);
    EXPECT_EQ(IsValidNameChar('\0'), 0);
    EXPECT_EQ(IsValidNameChar('\xB0'), 0);
    int count = 0;
    // Counts the accepted characters over every nonzero byte value. Lowercase letters, '_', NUL
    // and byte 0xB0 are among those refused.
    for (int c = 1; c < 256; ++c)
        count += IsValidNameChar(static_cast<char>(c));
    EXPECT_EQ(count, 40);
}

TEST(TextFunctions, Split)
{
    // Preset so the test shows that SplitString replaces the vector's contents rather than
    // appending to them.
    std::vector<std::string> parts{"stale"};
    ASSERT_EQ(SplitString("a,,b", ",", parts), 1);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "", "b"}));
    ASSERT_EQ(SplitString("a,", ",", parts), 1);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", ""}));
    ASSERT_EQ(SplitString("", ",", parts), 1);
    EXPECT_EQ(parts, (std::vector<std::string>{""}));
    // The delimiter string is a set of characters: either '|' or ';' splits.
    ASSERT_EQ(SplitString("x|y;z", std::string("|;"), parts), 1);
    EXPECT_EQ(parts, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(SplitString("a,b", static_cast<const char*>(nullptr), parts), 0);
}

TEST(TextFunctions, Trim)
{
    const struct {
        const char* text;
        const char* leading;
        int leadingResult;
        const char* trailing;
        int trailingResult;
        const char* both;
        int bothResult;
    } cases[] = {
        {" \t a b \r\n", "a b \r\n", 1, " \t a b", 1, "a b", 1},
        {"ab", "ab", 0, "ab", 0, "ab", 0},
        {"", "", 0, "", 0, "", 0},
        {" \n\t\r", "", 1, "", 1, "", 1},
        {"x\n", "x\n", 0, "x", 1, "x", 1},
    };
    for (const auto& c : cases) {
        // Each trim works on its own copy, and the result is 1 only when something was removed.
        std::string a = c.text, b = c.text, d = c.text;
        EXPECT_EQ(TrimLeadingWhitespace(a), c.leadingResult) << c.text;
        EXPECT_EQ(a, c.leading);
        EXPECT_EQ(TrimTrailingWhitespace(b), c.trailingResult) << c.text;
        EXPECT_EQ(b, c.trailing);
        EXPECT_EQ(TrimWhitespace(d), c.bothResult) << c.text;
        EXPECT_EQ(d, c.both);
    }
}

TEST(TextFunctions, PadNumber)
{
    EXPECT_EQ(PadNumber(7, 3, "0"), "007");
    EXPECT_EQ(PadNumber(7, 3, nullptr), "7");
    EXPECT_EQ(PadNumber(1234, 3, "0"), "1234");
    // The padding goes before the sign, giving 00-7, and a number wider than the width is left as
    // it is.
    EXPECT_EQ(PadNumber(-7, 4, "0"), "00-7");
    EXPECT_EQ(PadNumber(42, 5, " "), "   42");
}

TEST(TextFunctions, PrepareReceiverText)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"WP01", "PW10"}, {"AB c1", "BA  1"}, {"", ""}, {"Z", "Z"}, {std::string("a\0\xB0", 3), "   "},
    };
    // Taken by value, since PrepareReceiverText changes its argument in place.
    for (auto c : cases) {
        // Characters are swapped in pairs, so WP01 becomes PW10, and an odd last character stays
        // where it is. Lowercase letters, NUL and byte 0xB0 become spaces, so AB c1 gives BA  1.
        PrepareReceiverText(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}
