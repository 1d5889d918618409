// The vector map builder: tile grid, symbol tables from the symbol bitmaps,
// features placed in tiles, and the record it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "../geometry/SyntheticCoast.h"
#include "core/MessageBoxSeam.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_PolygonV1.h"
#include "mapset/UID_VectorTileV1.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/FeatureSetting.h"
#include "mapset/detail/Product.h"
#include "mapset/detail/UID_Symbol.h"
#include "mapset/document/RecordCheck.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/UIDVector.h"

namespace {

// This is radians per degree; every position and bound below is passed in radians.
const double Degree = 0.0174532925199433;

HMODULE Program()
{
    return GetModuleHandleW(nullptr);
}

SymbolRecord Symbol(int32_t id, int symbolClass, int16_t bitmap, const char* name, float most = 250,
                    float least = 5)
{
    SymbolRecord record;
    record.Id = id;
    record.SymbolClass = symbolClass;
    record.Description = name;
    record.Symbol = bitmap;
    // Display ranges run from most down to least, with 100, 50 and 25 fixed in between.
    const float values[5] = {most, 100, 50, 25, least};
    std::copy(values, values + 5, record.DisplayRanges);
    return record;
}

// A record block freed at the end of the test.
struct Record
{
    // Owns a block returned by Serialize. Copying is deleted, so the block is freed only once.
    explicit Record(uint16_t* words) : Words(words) {}
    ~Record() { FreeRecordBlock(Words); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const VectorRecordHead& Head() const { return *reinterpret_cast<const VectorRecordHead*>(Words); }
    // Reads a 32-bit value stored as two 16-bit words, low word first.
    uint32_t U32(uint32_t word) const { return Words[word] | uint32_t(Words[word + 1]) << 16; }

    uint16_t* Words;
};

// Walks the tile area as the bank placement does: each tile's size and
// feature count, and that tiles and features end exactly at the record's end.
std::vector<int> TileFeatureCounts(const Record& record)
{
    std::vector<int> counts;
    const uint32_t length = record.Head().Head.Length;
    uint32_t at = record.Head().FirstTile;
    for (uint32_t t = 0; t < record.Head().TileCount; ++t)
    {
        // Each tile starts with its size in words, holds its feature count at word 14, and begins
        // its features at word 16. Each feature starts with its own size.
        const uint32_t size = record.U32(at);
        const uint32_t features = record.U32(at + 14);
        uint32_t feature = at + 16;
        for (uint32_t f = 0; f < features; ++f)
            feature += record.U32(feature);
        EXPECT_EQ(feature, at + size) << "tile " << t;
        counts.push_back(static_cast<int>(features));
        at += size;
    }
    // The last tile must end exactly at the record's length, with no trailing words.
    EXPECT_EQ(at, length);
    return counts;
}

std::unique_ptr<UID_PolyLineV1> Line(std::initializer_list<std::pair<double, double>> points)
{
    // Each pair is (latitude, longitude) in degrees, converted to radians, and all points go into
    // one part.
    auto line = std::make_unique<UID_PolyLineV1>();
    line->Initialize("");
    line->StartPart();
    for (const auto& p : points)
        line->AddPoint(UID_PackedPointV1(p.first * Degree, p.second * Degree, 3, -1));
    return line;
}

}  // namespace

TEST(VectorTiles, GridInRowsFromTheNorthWest)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("GRID"), 1);
    // SetBounds takes north, south, east and west. The 1.5 degrees of latitude make two rows (10.5
    // to 9.5, then 9.5 to 9). The 2.25 degrees of longitude make three columns: 20 to 21, 21 to 22
    // and 22 to 22.25.
    vector.SetBounds(10.5 * Degree, 9 * Degree, 22.25 * Degree, 20 * Degree);
    ASSERT_EQ(vector.GetTileCount(), 6);
    // The map's length is 137 words plus 16 for each tile.
    EXPECT_EQ(vector.GetLength(), 137u + 6 * 16);
    const double expected[6][4] = {
        {10.5, 9.5, 21, 20}, {10.5, 9.5, 22, 21}, {10.5, 9.5, 22.25, 22},
        {9.5, 9, 21, 20},    {9.5, 9, 22, 21},    {9.5, 9, 22.25, 22},
    };
    for (int i = 0; i < 6; ++i)
    {
        double n, s, e, w;
        ASSERT_EQ(vector.GetTile(i)->GetBox(&n, &s, &e, &w), 1);
        EXPECT_NEAR(n, expected[i][0] * Degree, 1e-12) << i;
        EXPECT_NEAR(s, expected[i][1] * Degree, 1e-12) << i;
        EXPECT_NEAR(e, expected[i][2] * Degree, 1e-12) << i;
        EXPECT_NEAR(w, expected[i][3] * Degree, 1e-12) << i;
    }
}

TEST(VectorTiles, AcrossTheAntimeridian)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("DATELINE"), 1);
    // West is 179 and east is -179, so the span crosses the antimeridian and is two degrees wide,
    // giving two columns that meet at -180.
    vector.SetBounds(1 * Degree, 0, -179 * Degree, 179 * Degree);
    ASSERT_EQ(vector.GetTileCount(), 2);
    double n, s, e, w;
    vector.GetTile(0)->GetBox(&n, &s, &e, &w);
    EXPECT_NEAR(w, 179 * Degree, 1e-12);
    EXPECT_NEAR(e, -180 * Degree, 1e-12);
    vector.GetTile(1)->GetBox(&n, &s, &e, &w);
    EXPECT_NEAR(w, -180 * Degree, 1e-12);
    EXPECT_NEAR(e, -179 * Degree, 1e-12);

    // Edges that meet give no tiles; the first feature makes the covering one.
    UIDVector flat(Program());
    ASSERT_EQ(flat.Initialize("FLAT"), 1);
    // North equals south, so the height is zero and no tile is made.
    flat.SetBounds(5 * Degree, 5 * Degree, 21 * Degree, 20 * Degree);
    EXPECT_EQ(flat.GetTileCount(), 0);
    const uint16_t index = flat.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2);
    UID_PointV1 point;
    // The point lies far outside the bounds, yet it still lands in the single covering tile.
    point.SetPosition(-40 * Degree, 100 * Degree);
    point.SetSymbolIndex(index);
    flat.AddFeature(&point);
    ASSERT_EQ(flat.GetTileCount(), 1);
    EXPECT_EQ(flat.GetTile(0)->GetFeatureCount(), 1);
}

TEST(VectorRecord, EmptyMapStatesWhatItHolds)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("EMPTY"), 1);
    vector.SetBounds(10.5 * Degree, 9 * Degree, 22.25 * Degree, 20 * Degree);
    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const VectorRecordHead& head = record.Head();
    EXPECT_EQ(head.Head.Magic, MapObjectMagic);
    EXPECT_EQ(head.Head.Type, MapObjectVector);
    // Dropped tiles are not counted: no zero tail the bank placement could
    // find no feature in.
    EXPECT_EQ(head.Head.Length, 137u);
    // GlobalSize shows the block is exactly Length words, at two bytes each.
    EXPECT_EQ(GlobalSize(record.Words), 137u * 2);
    EXPECT_EQ(head.TileCount, 0u);
    EXPECT_EQ(head.FirstTile, 137u);
    // With no symbols, the smallest display value stays at 1000000 and the largest at 0.
    EXPECT_EQ(GetReal32(head.SmallestDisplayValue), 1000000.0f);
    EXPECT_EQ(GetReal32(head.LargestDisplayValue), 0.0f);
    for (const Real32Field& edge : head.DataBox)
        EXPECT_EQ(GetReal32(edge), 0.0f);
    const float resolutions[7] = {16092, 4999, 1609, 499, 160, 36, 10};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetReal32(head.LevelResolutions[i]), resolutions[i]);
    EXPECT_EQ(vector.GetTileCount(), 0);
    EXPECT_EQ(vector.GetLength(), 137u);

    // Serialize refuses this other kind code and returns null.
    EXPECT_EQ(vector.Serialize(0x808041), nullptr);
}

TEST(VectorRecord, HeaderTexts)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("ABCDEFGHIJKLMNOPQRST"), 1);
    vector.SetSeriesId("V0123");
    vector.SetDate("2004");
    vector.SetHorizontalDatum("WGE");
    vector.SetVerticalDatum("");
    vector.SetMagneticVariation(-0.1f, 0.002f, "2000");
    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const VectorRecordHead& head = record.Head();
    // The name keeps 16 of the 20 characters, padded with zeros to 18 bytes.
    const char name[18] = "ABCDEFGHIJKLMNOP";
    EXPECT_EQ(std::memcmp(head.Name, name, 18), 0);
    EXPECT_EQ(head.Flags, 0x8000 | 0x4000 | 0x1000 | 0x0400 | 0x0200);
    EXPECT_EQ(GetTextField(head.Texts.HorizontalDatum), "WGE");
    EXPECT_EQ(GetTextField(head.Texts.VerticalDatum), "");
    EXPECT_FLOAT_EQ(GetReal32(head.Texts.MagneticVariation), -0.1f);
    EXPECT_FLOAT_EQ(GetReal32(head.Texts.AnnualRate), 0.002f);

    // An empty variation date clears flags 0x0400 and 0x0200 and zeroes both values.
    vector.SetMagneticVariation(-0.1f, 0.002f, "");
    EXPECT_EQ(vector.GetFlags(), 0x8000 | 0x4000 | 0x1000);
    EXPECT_EQ(vector.GetMagneticVariation(), 0.0f);
    EXPECT_EQ(vector.GetAnnualRate(), 0.0f);
}

TEST(VectorSymbols, TablesAndSections)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("SYMBOLS"), 1);
    // Indices count within each class's own table, starting at 0.
    EXPECT_EQ(vector.AddSymbol(Symbol(7, 2, 230, "CAMP", 400, 5), 2), 0);
    EXPECT_EQ(vector.AddSymbol(Symbol(9, 2, 331, "AIRPORT", 1000, 25), 2), 1);
    const uint32_t afterPoints = vector.GetLength();
    // A repeated id in the same class returns the old index and adds no words.
    EXPECT_EQ(vector.AddSymbol(Symbol(7, 2, 331, "OTHER", 9, 9), 2), 0);  // same id: same index
    EXPECT_EQ(vector.GetLength(), afterPoints);
    EXPECT_EQ(vector.AddSymbol(Symbol(7, 1, 401, "RAILWAY"), 1), 0);  // its own table
    EXPECT_EQ(vector.AddSymbol(Symbol(-1, 0, 392, "UNKNOWN", 100, 0), 0), 0);
    // Class 3 has no table, so the symbol is refused.
    EXPECT_EQ(vector.AddSymbol(Symbol(1, 3, 392, "BAD CLASS"), 3), UIDVector::NoSymbol);

    // Point icons: 17 x 17, 2-bit: 3 words per row, 51 + 3 words each.
    const uint32_t pointWords = (3 + 2) + (54 + 2) + (54 + 2) + 10;  // "CAMP"
    EXPECT_EQ(afterPoints, 137u + pointWords + (4 + 2) + (54 + 2) + (54 + 2) + 10);  // "AIRPORT"

    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    const VectorRecordHead& head = record.Head();
    EXPECT_EQ(head.Head.Length, vector.GetLength());
    EXPECT_EQ(head.PointSymbols.Count, 2);
    EXPECT_EQ(head.LineSymbols.Count, 1);
    EXPECT_EQ(head.AreaSymbols.Count, 1);
    // These are the extremes over all symbols: the area symbol's least of 0 and AIRPORT's most of
    // 1000.
    EXPECT_EQ(GetReal32(head.SmallestDisplayValue), 0.0f);
    EXPECT_EQ(GetReal32(head.LargestDisplayValue), 1000.0f);

    // Point names: offsets from the block, first 2n; then the names.
    const uint32_t names = head.PointSymbols.Names;
    EXPECT_EQ(names, 137u);
    // Offsets count from the start of the names block: with 2 symbols, the first name follows the
    // 4 offset words.
    EXPECT_EQ(record.U32(names), 4u);
    EXPECT_EQ(record.U32(names + 2), 4u + 3);
    EXPECT_EQ(std::memcmp(record.Words + names + 4, "CAMP\0\0", 6), 0);
    EXPECT_EQ(std::memcmp(record.Words + names + 7, "AIRPORT\0", 8), 0);
    // Icons: depth and flag, width, height.
    const uint32_t icons = head.PointSymbols.Icons;
    // The names block is 4 offset words plus 3 and 4 name words.
    EXPECT_EQ(icons, names + 4 + 3 + 4);
    EXPECT_EQ(record.U32(icons), 4u);
    EXPECT_EQ(record.U32(icons + 2), 4u + 54);
    EXPECT_EQ(record.Words[icons + 4], 0x80);
    EXPECT_EQ(record.Words[icons + 5], 17);
    EXPECT_EQ(record.Words[icons + 6], 17);
    EXPECT_EQ(head.PointSymbols.Icons2, icons + 4 + 2 * 54);
    // The second icon is the first in reverse.
    const uint32_t icons2 = head.PointSymbols.Icons2;
    for (uint32_t i = 0; i < 51; ++i)
        EXPECT_NE(record.Words[icons + 4 + 3 + i], record.Words[icons2 + 4 + 3 + i]) << i;
    // Values: five arrays of n reals.
    const uint32_t values = head.PointSymbols.Values;
    EXPECT_EQ(values, icons2 + 4 + 2 * 54);
    Real32Field field;
    std::memcpy(&field, record.Words + values, 4);
    EXPECT_EQ(GetReal32(field), 400.0f);
    std::memcpy(&field, record.Words + values + 2, 4);
    EXPECT_EQ(GetReal32(field), 1000.0f);
    // Arrays are grouped by value, 4 words each. Word 16 starts the fifth array (the least
    // values), and +2 selects the second symbol, AIRPORT's 25.
    std::memcpy(&field, record.Words + values + 4 * 2 * 2 + 2, 4);
    EXPECT_EQ(GetReal32(field), 25.0f);
    // Sections follow one another; the tiles come after the area section.
    EXPECT_EQ(head.LineSymbols.Names, values + 10 * 2);
    EXPECT_EQ(head.AreaSymbols.Names, head.LineSymbols.Values + 10);
    EXPECT_EQ(head.FirstTile, head.AreaSymbols.Values + 10);
    EXPECT_EQ(head.FirstTile, head.Head.Length);
}

TEST(VectorSymbols, MissingBitmapDrawsTheGenericSymbol)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("GENERIC"), 1);
    const uint32_t before = vector.GetLength();
    MessageBoxCapture boxes(IDOK);
    // The bitmap resource is absent, so the generic line icon stands in without a message box.
    EXPECT_EQ(vector.AddSymbol(Symbol(12, 1, 2999, "NO BITMAP"), 1), 0);
    EXPECT_TRUE(boxes.GetShown().empty());
    // The generic line icon: 24 x 7, 3 words per row.
    EXPECT_EQ(vector.GetLength(), before + (5 + 2) + (3 + 21 + 2) + 10);
    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    // Skips the single 2-word offset; the next word after the flag word is the width.
    EXPECT_EQ(record.Words[record.Head().LineSymbols.Icons + 2 + 1], 24);
    EXPECT_EQ(std::memcmp(record.Words + record.Head().LineSymbols.Names + 2, "NO BITMAP\0", 10), 0);
}

TEST(VectorSymbols, NoBitmapAtAllFailsVisibly)
{
    // A module without symbol bitmaps: not even the generic symbol loads.
    UIDVector vector(GetModuleHandleW(L"kernel32.dll"));
    ASSERT_EQ(vector.Initialize("NONE"), 1);
    vector.SetBounds(1 * Degree, 0, 1 * Degree, 0);
    MessageBoxCapture boxes(IDOK);
    const uint16_t index = vector.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2);
    EXPECT_EQ(index, UIDVector::NoSymbol);
    EXPECT_EQ(vector.AddSymbol(Symbol(5, 2, 240, "OIL"), 2), UIDVector::NoSymbol);
    ASSERT_EQ(boxes.GetShown().size(), 1u);  // once per map
    EXPECT_EQ(boxes.GetLast().caption, L"Unknown Map Feature");

    UID_PointV1 point;
    point.SetPosition(0.5 * Degree, 0.5 * Degree);
    point.SetSymbolIndex(index);
    vector.AddFeature(&point);
    // A feature with NoSymbol is dropped, so the tile keeps only its 16 words.
    EXPECT_EQ(vector.GetTile(0)->GetFeatureCount(), 0);
    EXPECT_EQ(vector.GetLength(), 137u + 16);

    UIDVector before(Program());
    // Without Initialize, AddSymbol also returns NoSymbol.
    EXPECT_EQ(before.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2), UIDVector::NoSymbol);
}

TEST(VectorTiles, WholeDegreesWithoutSliversUpToHalfTheGlobe)
{
    struct Case
    {
        double North, South, East, West;  // degrees
        int Rows, Columns;
    };
    const Case cases[] = {
        {43, 40, 13, 10, 3, 3},  // whole degrees whose steps do not add up exactly in radians
        {1, 0, 0, -91, 1, 91},  // wider than a quarter of the globe
        {1, 0, 180, 0, 1, 180},  // half the globe, east edge on the antimeridian
        {1, 0, 90, -90, 1, 180},  // half the globe
        {-30, -32.5, -170, 100, 3, 90},  // across the antimeridian
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.North) + " " + std::to_string(c.West));
        UIDVector vector(Program());
        ASSERT_EQ(vector.Initialize("GRID"), 1);
        vector.SetBounds(c.North * Degree, c.South * Degree, c.East * Degree, c.West * Degree);
        ASSERT_EQ(vector.GetTileCount(), c.Rows * c.Columns);
        // Rows from the north, columns from the west; neighbours share their
        // edges exactly, and the grid ends on the bounds.
        for (int row = 0; row < c.Rows; ++row)
            for (int column = 0; column < c.Columns; ++column)
            {
                double n, s, e, w;
                ASSERT_EQ(vector.GetTile(row * c.Columns + column)->GetBox(&n, &s, &e, &w), 1);
                EXPECT_NEAR(n, (c.North - row) * Degree, 1e-12);
                // The last row stops at the south bound: 43 to 40 gives 3 full rows, while -30 to
                // -32.5 gives 3 rows, the last half a degree high.
                EXPECT_NEAR(s, std::max(c.South, c.North - row - 1) * Degree, 1e-12);
                // std::remainder folds longitudes into -180..180, so that 180 and -180 compare
                // equal.
                const double west = std::remainder(c.West + column, 360.0);
                const double east = column + 1 == c.Columns ? c.East : c.West + column + 1;
                EXPECT_NEAR(std::remainder(w / Degree - west, 360.0), 0, 1e-9) << row << " " << column;
                EXPECT_NEAR(std::remainder(e / Degree - east, 360.0), 0, 1e-9) << row << " " << column;
                if (column > 0)
                {
                    double n0, s0, e0, w0;
                    vector.GetTile(row * c.Columns + column - 1)->GetBox(&n0, &s0, &e0, &w0);
                    // Neighbouring edges must be exactly equal, not merely near, so no sliver
                    // opens between tiles.
                    EXPECT_EQ(e0, w);
                }
            }
    }

    // Features of a map 91 degrees wide land in their own columns.
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("WIDE"), 1);
    // Column k spans -91 + k to -90 + k, so -90.5 lands in column 0, -45.5 in column 45 and -0.5
    // in column 90.
    vector.SetBounds(1 * Degree, 0, 0, -91 * Degree);
    const uint16_t pointSymbol = vector.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2);
    const uint16_t lineSymbol = vector.AddSymbol(Symbol(44, 1, 401, "RR"), 1);
    for (double lon : {-90.5, -45.5, -0.5})
    {
        UID_PointV1 point;
        point.SetPosition(0.5 * Degree, lon * Degree);
        point.SetSymbolIndex(pointSymbol);
        vector.AddFeature(&point);
    }
    // The line runs from -90.9 to -0.1, crossing all 91 columns, so each tile gets a piece of it.
    auto line = Line({{0.2, -90.9}, {0.8, -0.1}});
    line->SetSymbolIndex(lineSymbol);
    vector.AddFeature(line.get());
    for (int column = 0; column < 91; ++column)
    {
        const int points = column == 0 || column == 45 || column == 90 ? 1 : 0;
        EXPECT_EQ(vector.GetTile(column)->GetFeatureCount(), points + 1) << column;
    }
    double n, s, e, w;
    // The data box follows the features' extent, not the bounds.
    ASSERT_EQ(vector.GetDataBox(&n, &s, &e, &w), 1);
    EXPECT_NEAR(w, -90.9 * Degree, 1e-9);
    EXPECT_NEAR(e, -0.1 * Degree, 1e-9);
}

TEST(VectorFeatures, PointsLinesAndTheRecord)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("FEATURES"), 1);
    vector.SetBounds(10.5 * Degree, 9 * Degree, 22.25 * Degree, 20 * Degree);
    const uint16_t pointSymbol = vector.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN", 100, 0), 2);
    const uint16_t lineSymbol = vector.AddSymbol(Symbol(44, 1, 401, "RR", 500, 25), 1);
    ASSERT_EQ(pointSymbol, 0);
    ASSERT_EQ(lineSymbol, 0);

    // On the border of the two rows: the first tile in order only.
    UID_PointV1 point;
    point.SetPosition(9.5 * Degree, 20.5 * Degree);
    point.SetSymbolIndex(pointSymbol);
    vector.AddFeature(&point);
    EXPECT_EQ(vector.GetTile(0)->GetFeatureCount(), 1);
    EXPECT_EQ(vector.GetTile(3)->GetFeatureCount(), 0);

    // A line through the northern row's first two tiles: a piece in each.
    auto line = Line({{10.2, 20.4}, {10.3, 21.6}});
    line->SetSymbolIndex(lineSymbol);
    vector.AddFeature(line.get());
    EXPECT_EQ(vector.GetTile(0)->GetFeatureCount(), 2);
    EXPECT_EQ(vector.GetTile(1)->GetFeatureCount(), 1);
    EXPECT_EQ(vector.GetTile(2)->GetFeatureCount(), 0);

    // A symbol index beyond its table: not placed.
    UID_PointV1 stray;
    stray.SetPosition(9.2 * Degree, 20.2 * Degree);
    // Index 5 lies beyond the one-entry point table.
    stray.SetSymbolIndex(5);
    vector.AddFeature(&stray);
    EXPECT_EQ(vector.GetTile(3)->GetFeatureCount(), 0);

    double n, s, e, w;
    ASSERT_EQ(vector.GetDataBox(&n, &s, &e, &w), 1);
    EXPECT_NEAR(n, 10.3 * Degree, 1e-9);
    // The stray point is absent from the box: its latitude of 9.2 would have lowered the south
    // edge below 9.5.
    EXPECT_NEAR(s, 9.5 * Degree, 1e-9);
    EXPECT_NEAR(e, 21.6 * Degree, 1e-9);
    EXPECT_NEAR(w, 20.4 * Degree, 1e-9);

    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    // Tiles without features are left out, so two of the six remain.
    EXPECT_EQ(record.Head().TileCount, 2u);
    EXPECT_EQ(TileFeatureCounts(record), (std::vector<int>{2, 1}));
    EXPECT_TRUE(IsWellFormedRecord(record.Words, record.Head().Head.Length));
    EXPECT_EQ(GlobalSize(record.Words), record.Head().Head.Length * 2u);
    EXPECT_EQ(vector.GetLength(), record.Head().Head.Length);
    EXPECT_EQ(GetReal32(record.Head().LargestDisplayValue), 500.0f);
    EXPECT_NEAR(GetReal32(record.Head().DataBox[0]), 10.3 * Degree, 1e-6);

    // A second Serialize writes the same record.
    Record again(vector.Serialize(KindCode));
    ASSERT_TRUE(again.Words);
    EXPECT_EQ(std::memcmp(again.Words, record.Words, record.Head().Head.Length * 2u), 0);
}

TEST(VectorFeatures, AreasAndMultipoints)
{
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("AREAS"), 1);
    // These bounds give one row and two columns, 20 to 21 and 21 to 22.
    vector.SetBounds(11 * Degree, 10 * Degree, 22 * Degree, 20 * Degree);
    const uint16_t area = vector.AddSymbol(Symbol(-1, 0, 392, "UNKNOWN"), 0);
    const uint16_t points = vector.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2);

    UID_PolygonV1 polygon;
    ASSERT_EQ(polygon.Initialize(""), 1);
    polygon.StartPart();
    // The rectangle crosses longitude 21, so each tile gets a piece of it.
    for (const auto& p : {std::make_pair(10.2, 20.2), std::make_pair(10.2, 21.8), std::make_pair(10.8, 21.8),
                          std::make_pair(10.8, 20.2)})
        polygon.AddPoint(UID_PackedPointV1(p.first * Degree, p.second * Degree, 3, -1));
    polygon.SetSymbolIndex(area);
    vector.AddFeature(&polygon);
    EXPECT_EQ(vector.GetTile(0)->GetFeatureCount(), 1);
    EXPECT_EQ(vector.GetTile(1)->GetFeatureCount(), 1);

    UID_PointsV1 many;
    for (int i = 0; i < 40; ++i)
        many.AddPoint(UID_PackedPointV1((10.1 + 0.02 * i) * Degree, (20.05 + 0.045 * i) * Degree, 3, -1));
    many.SetSymbolIndex(points);
    vector.AddFeature(&many);
    EXPECT_EQ(vector.GetTile(0)->GetFeatureCount(), 2);
    EXPECT_EQ(vector.GetTile(1)->GetFeatureCount(), 2);

    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    EXPECT_EQ(TileFeatureCounts(record), (std::vector<int>{2, 2}));
    EXPECT_TRUE(IsWellFormedRecord(record.Words, record.Head().Head.Length));
}

TEST(VectorFeatures, CoastlinesAcrossTilesMakeSoundRecords)
{
    // A jagged island with a lake across four tiles, and its shore as a
    // labelled line: many fans and many parts, all of them checked.
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("COAST"), 1);
    // These bounds give four one-degree tiles, two rows by two columns.
    vector.SetBounds(12 * Degree, 10 * Degree, 22 * Degree, 20 * Degree);
    const uint16_t area = vector.AddSymbol(Symbol(-1, 0, 392, "UNKNOWN"), 0);
    const uint16_t line = vector.AddSymbol(Symbol(44, 1, 401, "RR"), 1);
    // A fixed seed makes the coastline the same on every run.
    std::mt19937 random(11);
    const std::vector<UID_PackedPointV1> island =
        SyntheticCoast(11 * Degree, 21 * Degree, 0.7 * Degree, 2048, false, random);
    const std::vector<UID_PackedPointV1> lake =
        SyntheticCoast(11.1 * Degree, 20.9 * Degree, 0.2 * Degree, 256, true, random);

    UID_PolygonV1 polygon;
    ASSERT_EQ(polygon.Initialize("ISLAND"), 1);
    polygon.SetSymbolIndex(area);
    // The island and the lake become two parts of one polygon.
    for (const auto* ring : {&island, &lake})
    {
        polygon.StartPart();
        for (const UID_PackedPointV1& p : *ring)
            polygon.AddPoint(p);
    }
    vector.AddFeature(&polygon);
    UID_PolyLineV1 shore;
    ASSERT_EQ(shore.Initialize("SHORE"), 1);
    shore.SetSymbolIndex(line);
    shore.StartPart();
    for (const UID_PackedPointV1& p : island)
        shore.AddPoint(p);
    vector.AddFeature(&shore);
    for (int t = 0; t < 4; ++t)
        EXPECT_GE(vector.GetTile(t)->GetFeatureCount(), 2) << t;

    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    EXPECT_TRUE(IsWellFormedRecord(record.Words, record.Head().Head.Length));
}

TEST(VectorSymbols, FromTheDetailSettings)
{
    DetailSettings settings;
    ASSERT_EQ(settings.RestoreDefaults(), 1);
    UIDVector vector(Program());
    ASSERT_EQ(vector.Initialize("VMAP0"), 1);
    vector.SetBounds(1 * Degree, 0, 1 * Degree, 0);
    struct Feature
    {
        std::string code;
        int geometry;
        FeatureAttributeList attributes;
        const char* description;
    } features[] = {
        {"DA010", GeometryArea, {{"SMC", 88}}, "SAND"},
        {"AN010", GeometryLine, {{"EXS", 28}, {"FCO", 2}}, "RR OPERATIONAL MULTI-TRACK"},
        {"ZZ999", GeometryPoint, {}, "UNKNOWN"},
    };
    for (Feature& f : features)
    {
        UID_Symbol assignment(&settings);
        SymbolRecord symbol;
        // Each code with its attributes must resolve to a symbol rather than be dropped. Since
        // each lands in a different class, each gets index 0.
        ASSERT_NE(assignment.AssignSymbol(ProductVmap0, f.code, f.geometry, &f.attributes, &symbol), AssignDropped);
        EXPECT_EQ(symbol.Description, f.description);
        EXPECT_EQ(vector.AddSymbol(symbol, symbol.SymbolClass), 0) << f.code;
    }
    Record record(vector.Serialize(KindCode));
    ASSERT_TRUE(record.Words);
    // The area name follows its 2-word offset.
    EXPECT_EQ(std::memcmp(record.Words + record.Head().AreaSymbols.Names + 2, "SAND\0", 5), 0);
    EXPECT_EQ(record.Head().AreaSymbols.Count, 1);
    EXPECT_EQ(record.Head().LineSymbols.Count, 1);
    EXPECT_EQ(record.Head().PointSymbols.Count, 1);
}

TEST(SymbolBitmaps, EverySymbolOfTheDetailSettingsLoads)
{
    DetailSettings settings;
    ASSERT_EQ(settings.RestoreDefaults(), 1);
    // The generic symbols go into the set first, so they are checked even when no feature uses
    // them.
    std::set<std::pair<int, int>> symbols = {{GenericAreaSymbol, 0}, {GenericLineSymbol, 1}, {GenericPointSymbol, 2}};
    for (int i = 0; i < settings.GetFeatureCount(); ++i)
    {
        const FeatureSetting* feature = settings.GetFeature(i);
        // A symbol of 0 means the feature has none.
        if (feature->GetSymbol() != 0)
            symbols.insert({feature->GetSymbol(), feature->GetSymbolClass()});
    }
    EXPECT_EQ(symbols.size(), 40u);  // 3 area, 8 line and 29 point symbols
    for (const auto& symbol : symbols)
    {
        UIDIcon icon;
        if (symbol.second == 2)
        {
            // Point bitmaps hold two 17 x 17 icons side by side, at columns 1..17 and 21..37, with
            // inclusive edges.
            const RECT first = {1, 1, 17, 17};
            const RECT second = {21, 1, 37, 17};
            ASSERT_EQ(icon.LoadFromResource(Program(), symbol.first, &first), 1) << symbol.first;
            EXPECT_EQ(icon.GetWidth(), 17u);
            EXPECT_EQ(icon.GetHeight(), 17u);
            ASSERT_EQ(icon.LoadFromResource(Program(), symbol.first, &second), 1) << symbol.first;
        }
        else
        {
            ASSERT_EQ(icon.LoadFromResource(Program(), symbol.first, nullptr), 1) << symbol.first;
        }
        EXPECT_EQ(icon.GetColorDepthCode(), 0) << symbol.first;
        // Something is drawn: not every code is white.
        const uint16_t* words = icon.GetPixelData();
        // The base-class count leaves out UIDIcon's 3 header words, so only the pixel data is
        // scanned.
        EXPECT_TRUE(std::any_of(words, words + icon.UIDImageBase::GetPixelWords(), [](uint16_t w) { return w != 0; }))
            << symbol.first;
    }
}
