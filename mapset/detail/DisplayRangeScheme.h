// Display-range schemes: for each of the receiver's five detail levels the
// display range (in units of 20 m; 1000000 always, 0 never) up to which a
// vector feature stays visible.
#pragma once

#include <cstdint>
#include <string>

class MemoryFile;

// Detail levels, the index of a scheme's values.
enum DetailLevel : int { LevelLeast = 0, LevelLess = 1, LevelSome = 2, LevelMore = 3, LevelMost = 4 };
constexpr int DetailLevelCount = 5;

// A stored record version: four 16-bit numbers, handed over as two 32-bit
// words read little-endian (low = first two numbers).
struct RecordVersion
{
    uint32_t Low;
    uint32_t High;

    bool operator==(const RecordVersion& other) const { return Low == other.Low && High == other.High; }
    bool operator!=(const RecordVersion& other) const { return !(*this == other); }
};

constexpr RecordVersion MakeRecordVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    return RecordVersion{static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 16),
                         static_cast<uint32_t>(c) | (static_cast<uint32_t>(d) << 16)};
}

constexpr RecordVersion SchemeRecordVersion = MakeRecordVersion(1, 0, 0, 0);

// The twenty labelled display ranges offered for a scheme's levels.
class DisplayRangeTable
{
public:
    static constexpr int RowCount = 20;

    DisplayRangeTable();

    int GetCount() const { return RowCount; }
    // Row 0..19; other rows give "" and 0.
    std::string GetLabel(int row) const;
    float GetValue(int row) const;

    // The value of the first row whose label equals label exactly.
    bool FindValue(const std::string& label, float& value) const;
    // The label of the first row within 0.01 of value; "" when none.
    std::string FindLabel(float value) const;
};

class DisplayRangeScheme
{
public:
    DisplayRangeScheme();
    DisplayRangeScheme(float least, float less, float some, float more, float most);

    // Version 1,0,0,0 reads five floats; any other goes to ReadLegacy. 1 only
    // when every value was read whole; a value cut short is not stored.
    int Read(RecordVersion version, MemoryFile& file);
    int ReadLegacy(RecordVersion version, MemoryFile& file);
    // 1 when every value was written (0 only when memory ran out).
    int Write(MemoryFile& file);

    // Level 0..4; 0 for any other level.
    float GetRange(int level) const;
    // 1 when label is a row of the display-range table (the level takes its
    // value), else 0 and nothing changes. Does not touch the modified flag.
    int SetRangeByLabel(const std::string& label, int level);
    std::string GetRangeLabel(int level) const;

    int IsDirty() const { return m_Dirty; }

private:
    friend class DetailSettings;  // puts the modified flag back after a failed save

    float m_Range[DetailLevelCount];
    int32_t m_Dirty;
};
