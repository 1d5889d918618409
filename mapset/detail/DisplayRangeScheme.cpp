/*
 * Turns display-range labels into stored values and back through a fixed table, and holds a
 * scheme's per-level ranges. A scheme record is its range floats in level order, each four bytes.
 * Reading or writing a record clears the modified flag, and reading or setting a range moves the
 * revision on so cached symbol tables become stale.
 */
#include "mapset/detail/DisplayRangeScheme.h"

#include <cstring>

#include "mapset/detail/DetailRevision.h"
#include "mapset/detail/MemoryFile.h"

namespace {

struct DisplayRangeRow
{
    const char* Label;
    float Value;
};

// Distances in metres divided by 20.
const DisplayRangeRow DisplayRanges[DisplayRangeTable::RowCount] = {
    {"Always", 1000000.0f}, {"<=800km", 40000.0f}, {"<=500km", 25000.0f}, {"<=200km", 10000.0f},
    {"<=100km", 5000.0f},   {"<=80km", 4000.0f},   {"<=50km", 2500.0f},   {"<=20km", 1000.0f},
    {"<=10km", 500.0f},     {"<=8km", 400.0f},     {"<=5km", 250.0f},     {"<=2km", 100.0f},
    {"<=1km", 50.0f},       {"<=800m", 40.0f},     {"<=500m", 25.0f},     {"<=200m", 10.0f},
    {"<=100m", 5.0f},       {"<=80m", 4.0f},       {"<=50m", 2.5f},       {"Never", 0.0f},
};

// Level numbers outside this range make getters return 0 or an empty label and make setters fail.
bool IsLevel(int level)
{
    return level >= 0 && level < DetailLevelCount;
}

}  // namespace

DisplayRangeTable::DisplayRangeTable() = default;

std::string DisplayRangeTable::GetLabel(int row) const
{
    // Out-of-range rows give an empty label and 0.0f, which is the same value as the "Never" row.
    return row >= 0 && row < RowCount ? DisplayRanges[row].Label : "";
}

float DisplayRangeTable::GetValue(int row) const
{
    return row >= 0 && row < RowCount ? DisplayRanges[row].Value : 0.0f;
}

bool DisplayRangeTable::FindValue(const std::string& label, float& value) const
{
    for (const DisplayRangeRow& row : DisplayRanges) {
        // The match is exact and case-sensitive, so "<=5KM" finds no row.
        if (label == row.Label) {
            value = row.Value;
            return true;
        }
    }
    return false;
}

std::string DisplayRangeTable::FindLabel(float value) const
{
    // A value matches a row within ±0.01, so 2.5 gives "<=50m", while 3.0 matches no row and gives
    // an empty string.
    const double tolerance = 0.01f;
    const double x = value;
    for (const DisplayRangeRow& row : DisplayRanges) {
        if (x - tolerance < row.Value && row.Value < x + tolerance)
            return row.Label;
    }
    return std::string();
}

DisplayRangeScheme::DisplayRangeScheme() : m_Range{0, 0, 0, 0, 0}, m_Dirty(0)
{
}

DisplayRangeScheme::DisplayRangeScheme(float least, float less, float some, float more, float most)
    : m_Range{least, less, some, more, most}, m_Dirty(0)
{
}

int DisplayRangeScheme::Read(RecordVersion version, MemoryFile& file)
{
    if (version != SchemeRecordVersion)
        return ReadLegacy(version, file);
    int result = 1;
    // After a short read the remaining levels keep their old values and the result is 0, but the
    // flag is still cleared and the revision still moves on.
    for (float& range : m_Range) {
        float value;
        if (file.ReadExact(&value, sizeof value))
            range = value;
        else
            result = 0;
    }
    m_Dirty = 0;
    DetailRevision::Bump();
    return result;
}

int DisplayRangeScheme::ReadLegacy(RecordVersion, MemoryFile&)
{
    return 0;
}

int DisplayRangeScheme::Write(MemoryFile& file)
{
    static_assert(sizeof(float) == 4, "scheme records hold IEEE single floats");
    int result = 1;
    // Writing goes on after a failure, so the record keeps its full length and only the result
    // reports the failure.
    for (const float& range : m_Range) {
        if (!file.WriteExact(&range, sizeof range))
            result = 0;
    }
    // The flag is cleared even when a write failed; DetailSettings::Save puts it back when the
    // save fails.
    m_Dirty = 0;
    return result;
}

float DisplayRangeScheme::GetRange(int level) const
{
    return IsLevel(level) ? m_Range[level] : 0.0f;
}

int DisplayRangeScheme::SetRangeByLabel(const std::string& label, int level)
{
    float value;
    // The level is checked first, and the range changes only when the label names a table row.
    if (!IsLevel(level) || !DisplayRangeTable().FindValue(label, value))
        return 0;
    m_Range[level] = value;
    DetailRevision::Bump();
    return 1;
}

std::string DisplayRangeScheme::GetRangeLabel(int level) const
{
    return IsLevel(level) ? DisplayRangeTable().FindLabel(m_Range[level]) : std::string();
}
