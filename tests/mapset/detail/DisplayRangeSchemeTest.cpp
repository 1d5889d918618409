/*
 * Tests DisplayRangeTable's fixed rows of labels and distances and how FindLabel matches a value
 * to a label. It also tests DisplayRangeScheme: setting a level by label, writing and reading back
 * its five range values, and what a version mismatch or a cut-short record leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mapset/detail/DisplayRangeScheme.h"
#include "mapset/detail/MemoryFile.h"

TEST(DisplayRangeTable, HasTheTwentyRowsInOrder)
{
    const struct {
        const char* label;
        float value;
    } expected[] = {{"Always", 1000000}, {"<=800km", 40000}, {"<=500km", 25000}, {"<=200km", 10000},
                    {"<=100km", 5000},   {"<=80km", 4000},   {"<=50km", 2500},   {"<=20km", 1000},
                    {"<=10km", 500},     {"<=8km", 400},     {"<=5km", 250},     {"<=2km", 100},
                    {"<=1km", 50},       {"<=800m", 40},     {"<=500m", 25},     {"<=200m", 10},
                    {"<=100m", 5},       {"<=80m", 4},       {"<=50m", 2.5f},    {"Never", 0}};
    DisplayRangeTable table;
    ASSERT_EQ(table.GetCount(), 20);
    for (int row = 0; row < 20; ++row) {
        EXPECT_EQ(table.GetLabel(row), expected[row].label);
        EXPECT_EQ(table.GetValue(row), expected[row].value);
    }
    // A row past the end gives an empty label.
    EXPECT_EQ(table.GetLabel(20), "");
}

TEST(DisplayRangeTable, LabelOfValueWithinTolerance)
{
    DisplayRangeTable table;
    const struct {
        float value;
        const char* label;
    } cases[] = {{2.5f, "<=50m"}, {2.505f, "<=50m"}, {2.52f, ""},       {0, "Never"},
                 {1000000, "Always"}, {3, ""},       {39.995f, "<=800m"}, {40000, "<=800km"}};
    for (const auto& c : cases)
        EXPECT_EQ(table.FindLabel(c.value), c.label) << c.value;
}

TEST(DisplayRangeScheme, SetRangeByExactLabelOnly)
{
    DisplayRangeScheme scheme;
    EXPECT_EQ(scheme.SetRangeByLabel("<=800km", LevelSome), 1);
    EXPECT_EQ(scheme.GetRange(LevelSome), 40000.0f);
    EXPECT_EQ(scheme.GetRangeLabel(LevelSome), "<=800km");
    EXPECT_EQ(scheme.IsDirty(), 0);  // the label setter leaves the flag alone

    // Only an exact label matches. A trailing space, a change of case, or an empty label is
    // refused, and the range stays as it was.
    for (const char* wrong : {"<=800km ", "<=800KM", "always", ""}) {
        EXPECT_EQ(scheme.SetRangeByLabel(wrong, LevelSome), 0) << wrong;
        EXPECT_EQ(scheme.GetRange(LevelSome), 40000.0f);
    }
    // Level 5 is out of range: the setter refuses it and the getter returns 0.
    EXPECT_EQ(scheme.SetRangeByLabel("Never", 5), 0);
    EXPECT_EQ(scheme.GetRange(5), 0.0f);
    EXPECT_EQ(scheme.GetRangeLabel(-1), "");
}

TEST(DisplayRangeScheme, WriteAndReadBack)
{
    // A tiny value and fractional values are used to check that each float survives bit for bit.
    DisplayRangeScheme written(0.1f, 2.5f, 1.0e-7f, 12345.678f, 1000000);
    MemoryFile file(1024);
    EXPECT_EQ(written.Write(file), 1);
    // The record is just the five 4-byte floats, with no header.
    EXPECT_EQ(file.GetLength(), 20u);

    file.Seek(0, 0);
    DisplayRangeScheme read;
    ASSERT_EQ(read.Read(SchemeRecordVersion, file), 1);
    for (int level = 0; level < DetailLevelCount; ++level) {
        const float a = written.GetRange(level), b = read.GetRange(level);
        EXPECT_EQ(0, std::memcmp(&a, &b, 4)) << level;
    }
    // Reading leaves the scheme marked clean.
    EXPECT_EQ(read.IsDirty(), 0);

    // Another record version reads nothing.
    file.Seek(0, 0);
    DisplayRangeScheme other;
    EXPECT_EQ(other.Read(MakeRecordVersion(1, 0, 0, 1), file), 0);
    // A version mismatch consumes nothing, so the position stays at 0 and the range stays at 0.
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(other.GetRange(0), 0.0f);
}

TEST(DisplayRangeScheme, RecordCutShortKeepsWhatWasRead)
{
    MemoryFile file(1024);
    DisplayRangeScheme(1, 2, 3, 4, 5).Write(file);
    // Cutting the record at 10 bytes leaves two whole values and two bytes of the third.
    file.SetLength(10);  // two whole values and half of the third
    file.Seek(0, 0);
    DisplayRangeScheme scheme(9, 9, 9, 9, 9);
    // Read fails but does not roll back. Levels 0 and 1 already hold the read values, while levels
    // 2 to 4 keep their 9s.
    EXPECT_EQ(scheme.Read(SchemeRecordVersion, file), 0);
    EXPECT_EQ(scheme.GetRange(0), 1.0f);
    EXPECT_EQ(scheme.GetRange(1), 2.0f);
    EXPECT_EQ(scheme.GetRange(2), 9.0f);
    EXPECT_EQ(scheme.GetRange(4), 9.0f);
}
