// The built-in table against every count and regularity it is known by.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "mapset/detail/DetailSettings.h"

namespace {

// Each test starts from the built-in table: SetUp restores the defaults and stops the test unless
// RestoreDefaults returns 1.
class BuiltIn : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_Settings.RestoreDefaults(), 1); }

    // Only indexes 0 to 447 are valid, the feature count checked in Counts.
    const FeatureSetting& Row(int i) const { return *m_Settings.GetFeature(i); }

    // The first product with a scheme, 1..4, for the rows 3 to 447.
    int Block(int i) const
    {
        // Annotation is not looked at, and 0 is returned when none of the four products has a
        // scheme.
        for (int p = ProductVmap0; p <= ProductUvmap; ++p)
            if (Row(i).GetScheme(p) != -1)
                return p;
        return 0;
    }

    DetailSettings m_Settings;
};

// One filter as the table lists it. It holds a product number (1 for VMAP Level 0 through 4 for
// UVMAP, as the rows below pair them with schemes) and comma-separated attribute codes. It also
// holds one comma-separated value field per code, each a colon-separated list of numbers that may
// start with a space or '-'.
struct Filter {
    int product;
    const char* codes;
    const char* values;
};

// The expected content of one table row; a scheme of -1 means none for that product. Filters must
// be listed product by product in the table's own order, because they are compared as an ordered
// list.
struct TellingRow {
    int row;
    const char* code;
    const char* description;
    int type, symbolClass, symbol;
    int schemes[5];  // VMAP Level 0, 1, 2, UVMAP, Annotation
    std::vector<Filter> filters;
};

// Built once on first use. Rows 0 to 2 are the generic entries, with scheme 9 everywhere and no
// filters. The others pin exact filter texts, leading spaces included.
const std::vector<TellingRow>& TellingRows()
{
    static const std::vector<TellingRow> rows = {
        {0, "", "UNKNOWN", 0, 0, 0, {9, 9, 9, 9, 9}, {}},
        {1, "", "UNKNOWN", 1, 1, 0, {9, 9, 9, 9, 9}, {}},
        {2, "", "UNKNOWN", 2, 2, 0, {9, 9, 9, 9, 9}, {}},
        {3, "AA010", "MINE/QUARRY", 0, 1, 221, {8, 8, 8, -1, -1}, {}},
        {9, "BA040", "WATER (EXCEPT INLAND)", 0, 0, 374, {0, 0, 0, 0, -1}, {}},
        {23, "DA010", "LAVA", 0, 0, 392, {11, 11, 11, 11, -1},
         {{1, "SMC", "52"}, {2, "MCC", "52"}, {3, "MCC", "52"}, {4, "MCC", "52"}}},
        {24, "DA010", "SAND", 0, 0, 379, {11, 11, 11, 11, -1},
         {{1, "SMC", "88"}, {2, "MCC", "88"}, {3, "MCC", "88"}, {4, "MCC", "88"}}},
        {25, "DA010", "GROUND SURFACE ELEMENT, UNKNOWN", 0, 0, 392, {10, 10, 10, 10, -1},
         {{1, "SMC", "-52:88"}, {2, "MCC", "-8:46:52:88"}, {3, "MCC", "-8:46:52:88"}, {4, "MCC", "-8:46:52:84:88"}}},
        {34, "EC030", "TREES, NIPA-PALM/MANGROVE", 0, 0, 392, {11, 11, 11, -1, -1},
         {{1, "VEG", "16:19"}, {2, "VEG", "16:19"}, {3, "VEG", "16:19"}}},
        {35, "EC030", "TREES, DECIDUOUS/MIXED/UNKNOWN", 0, 0, 392, {11, 11, 11, 11, -1},
         {{1, "VEG", "0:24:50:999"}, {2, "VEG", "0:24:50:999"}, {3, "VEG", "0:24:50:999"}, {4, "TRE", "0:1:3"}}},
        {36, "EC030", "TREES, OTHER", 0, 0, 392, {11, 11, 11, -1, -1},
         {{1, "VEG", "11:12:17:18:25:29:38"}, {2, "VEG", "11:12:17:18:29:38"}, {3, "VEG", "11:12:17:18:25:29:38"}}},
        {44, "AN010", "RR OP UNKNOWN/SINGLE TRACK", 1, 1, 401, {5, -1, -1, -1, -1}, {{1, "EXS,FCO", " 28, 0:3"}}},
        {45, "AN010", "RR OPERATIONAL MULTI-TRACK", 1, 1, 401, {5, -1, -1, -1, -1}, {{1, "EXS,FCO", " 28,-0:3"}}},
        {46, "AN010", "RR NON-OP UNKNOWN/SINGLE TRACK", 1, 1, 401, {5, -1, -1, -1, -1}, {{1, "EXS,FCO", "-28, 0:3"}}},
        {47, "AN010", "RR NON-OPERATIONAL MULTI-TRACK", 1, 1, 401, {5, -1, -1, -1, -1}, {{1, "EXS,FCO", "-28,-0:3"}}},
        {48, "AP030", "ROAD OPERATIONAL, WITH MEDIAN", 1, 1, 400, {2, -1, -1, -1, -1}, {{1, "EXS,MED", " 28, 1"}}},
        {49, "AP030", "ROAD OPERATIONAL", 1, 1, 400, {5, -1, -1, -1, -1}, {{1, "EXS,MED", " 28,-1"}}},
        {50, "AP030", "ROAD NON-OP, WITH MEDIAN", 1, 1, 400, {8, -1, -1, -1, -1}, {{1, "EXS,MED", "-28, 1"}}},
        {51, "AP030", "ROAD NON-OPERATIONAL", 1, 1, 400, {8, -1, -1, -1, -1}, {{1, "EXS,MED", "-28,-1"}}},
        {139, "CA030", "SPOT ELEVATION, ACCURATE", 2, 2, 319, {7, 7, 7, 7, -1},
         {{1, "ELA", " 1"}, {2, "ELA", " 1"}, {3, "ELA", " 1"}, {4, "ELA", " 1"}}},
        {140, "CA030", "SPOT ELEVATION, NOT ACCURATE", 2, 2, 319, {7, 7, 7, 7, -1},
         {{1, "ELA", "-1"}, {2, "ELA", "-1"}, {3, "ELA", "-1"}, {4, "ELA", "-1"}}},
        {143, "GB005", "AIRPORT/AIRFIELD, MILITARY", 2, 2, 331, {4, -1, -1, -1, -1}, {{1, "USE", " 8:22"}}},
        {144, "GB005", "AIRPORT/AIRFIELD, NON-MILITARY", 2, 2, 331, {4, -1, -1, -1, -1}, {{1, "USE", "-8:22"}}},
        {166, "BH140", "RIVER/STREAM, PERENNIAL/UNKNOWN", 0, 0, 374, {-1, 2, 2, 2, -1},
         {{2, "HYC", "0:8"}, {3, "HYC", "0:8"}, {4, "HYC", "0:8"}}},
        {167, "BH140", "RIVER/STREAM, DRY/INTERMITTENT", 0, 0, 374, {-1, 3, 3, 3, -1},
         {{2, "HYC", "3:6"}, {3, "HYC", "3:6"}, {4, "HYC", "3:6"}}},
        {197, "AP030", "ROAD, UNK SURFACE/WEATHERABILITY", 1, 1, 400, {-1, 5, 5, 5, -1},
         {{2, "RST", "0"}, {2, "WTC", "0"}, {3, "RST", "0"}, {3, "WTC", "0"}, {4, "RST", "0"}, {4, "WTC", "0"}}},
        {203, "AP030", "ROAD OP, HARD, NATIONAL/STATE", 1, 1, 400, {-1, 2, 2, 2, -1},
         {{2, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"},
          {3, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"},
          {4, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1"}}},
        {256, "AL015", "HOUSE OF WORSHIP", 2, 2, 278, {-1, 8, 8, 8, -1},
         {{2, "BFC,HWT", "7,5:6:9"}, {2, "BFC,HWT", "7,11:14:15:16"}, {2, "BFC,HWT", "7,0:2:3:4:7:20:21"},
          {3, "BFC,HWT", "7,20"}, {3, "BFC,HWT", "7,21"}, {3, "BFC,HWT", "7,5:6:9"},
          {3, "BFC,HWT", "7,11:14:15:16"}, {3, "BFC,HWT", "7,0:2:3:4:7"}, {4, "BFC", "50"},
          {4, "BFC,HWT", "7:114,20"}, {4, "BFC,HWT", "7:114,21"}, {4, "BFC,HWT", "7:114,5:6:9"},
          {4, "BFC,HWT", "7:114,11:14:15:16"}, {4, "BFC,HWT", "7:114,0:2:3:4:7"}}},
        {424, "FA000", "CITY BOUNDARY", 1, 1, 219, {-1, -1, -1, 5, -1}, {{4, "USE", "16"}}},
    };
    return rows;
}

// Splits with getline, so a trailing separator adds no empty piece while a leading one does: "a,"
// gives {"a"}, ",a" gives {"", "a"} and "" gives none.
std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream stream(text);
    while (std::getline(stream, piece, separator))
        pieces.push_back(piece);
    return pieces;
}

// One field per code; ascending alternatives without repeats; a '-' only on
// the first alternative.
void ExpectFilterForm(const std::string& codes, const std::string& values)
{
    // Example: codes EXS,FCO with values " 28,-0:3" give the fields " 28" and "-0:3". The first
    // reads 28; the second strips '-', reads 0 and then 3, rising from the start value -1. Spaces
    // and '-' are stripped only from a field's first alternative, so "1: 2" or "1:-2" fail the
    // digit check. A failed ASSERT ends only this helper, not the calling test.
    const std::vector<std::string> fields = SplitText(values, ',');
    ASSERT_EQ(fields.size(), SplitText(codes, ',').size()) << values;
    for (const std::string& field : fields) {
        const std::vector<std::string> alternatives = SplitText(field, ':');
        int previous = -1;
        for (std::size_t a = 0; a < alternatives.size(); ++a) {
            std::string text = alternatives[a];
            if (a == 0 && text.find_first_not_of(' ') != std::string::npos)
                text = text.substr(text.find_first_not_of(' '));
            if (a == 0 && !text.empty() && text[0] == '-')
                text = text.substr(1);
            ASSERT_FALSE(text.empty()) << values;
            ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << values;
            const int value = std::stoi(text);
            ASSERT_GT(value, previous) << values;
            previous = value;
        }
    }
}

}  // namespace

TEST_F(BuiltIn, Counts)
{
    // A table that is built in rather than loaded reports an empty file name.
    EXPECT_EQ(m_Settings.GetSchemeCount(), 16);
    EXPECT_EQ(m_Settings.GetFeatureCount(), 448);
    EXPECT_EQ(m_Settings.GetFileName(), "");
    int perProduct[ProductCount] = {};
    int rowsWithFilters = 0;
    // rowsWithFilters counts rows with a filter for at least one product, adding the bool as 0 or
    // 1. The per-product totals 31, 88, 108 and 110, with none for annotation, add up to 337.
    for (int i = 0; i < m_Settings.GetFeatureCount(); ++i) {
        bool any = false;
        for (int p = 0; p < ProductCount; ++p) {
            perProduct[p] += Row(i).GetFilterCount(p);
            any = any || Row(i).GetFilterCount(p) > 0;
        }
        rowsWithFilters += any;
    }
    EXPECT_EQ(perProduct[0] + perProduct[1] + perProduct[2] + perProduct[3] + perProduct[4], 337);
    EXPECT_EQ(perProduct[ProductAnnotation], 0);
    EXPECT_EQ(perProduct[ProductVmap0], 31);
    EXPECT_EQ(perProduct[ProductVmap1], 88);
    EXPECT_EQ(perProduct[ProductVmap2], 108);
    EXPECT_EQ(perProduct[ProductUvmap], 110);
    EXPECT_EQ(rowsWithFilters, 143);
}

TEST_F(BuiltIn, Schemes)
{
    // Labels are indexed by scheme 0 to 15, then by level 0 to 4; each source line holds two
    // schemes.
    const char* const labels[16][5] = {
        {"Always", "Always", "Always", "Always", "Always"}, {"<=8km", "<=20km", "<=50km", "<=100km", "<=200km"},
        {"<=2km", "<=10km", "<=20km", "<=50km", "<=100km"}, {"<=2km", "<=5km", "<=8km", "<=10km", "<=20km"},
        {"<=500m", "<=5km", "<=8km", "<=10km", "<=20km"},   {"<=500m", "<=2km", "<=5km", "<=8km", "<=10km"},
        {"<=100m", "<=1km", "<=2km", "<=5km", "<=8km"},     {"<=100m", "<=1km", "<=2km", "<=5km", "<=5km"},
        {"<=100m", "<=500m", "<=1km", "<=2km", "<=5km"},    {"Never", "<=100m", "<=800m", "<=1km", "<=2km"},
        {"Never", "<=200m", "<=500m", "<=1km", "<=5km"},    {"Never", "<=50m", "<=200m", "<=500m", "<=1km"},
        {"Never", "<=50m", "<=200m", "<=500m", "<=500m"},   {"<=50m", "<=80m", "<=100m", "<=200m", "<=500m"},
        {"Never", "<=50m", "<=100m", "<=200m", "<=500m"},   {"Never", "Never", "<=50m", "<=100m", "<=200m"},
    };
    for (int s = 0; s < 16; ++s)
        for (int level = 0; level < 5; ++level)
            EXPECT_EQ(m_Settings.GetScheme(s)->GetRangeLabel(level), labels[s][level]) << s << " " << level;
}

TEST_F(BuiltIn, TellingRowsInFull)
{
    // SCOPED_TRACE tags every failure with the row index. Filters on both sides are flattened to
    // product:codes=values strings, e.g. "1:EXS,FCO= 28, 0:3" for row 44, so a mismatch prints
    // both whole lists.
    for (const TellingRow& t : TellingRows()) {
        SCOPED_TRACE("row " + std::to_string(t.row));
        const FeatureSetting& r = Row(t.row);
        EXPECT_EQ(r.GetCode(), t.code);
        EXPECT_EQ(r.GetDescription(), t.description);
        EXPECT_EQ(r.GetFeatureType(), t.type);
        EXPECT_EQ(r.GetSymbolClass(), t.symbolClass);
        EXPECT_EQ(r.GetSymbol(), t.symbol);
        EXPECT_EQ(r.GetScheme(ProductVmap0), t.schemes[0]);
        EXPECT_EQ(r.GetScheme(ProductVmap1), t.schemes[1]);
        EXPECT_EQ(r.GetScheme(ProductVmap2), t.schemes[2]);
        EXPECT_EQ(r.GetScheme(ProductUvmap), t.schemes[3]);
        EXPECT_EQ(r.GetScheme(ProductAnnotation), t.schemes[4]);
        std::vector<std::string> got, want;
        for (int p = 0; p < ProductCount; ++p)
            for (int f = 0; f < r.GetFilterCount(p); ++f)
                got.push_back(std::to_string(p) + ":" + r.GetFilterCodes(p, f) + "=" + r.GetFilterValues(p, f));
        for (const Filter& f : t.filters)
            want.push_back(std::to_string(f.product) + ":" + f.codes + "=" + f.values);
        EXPECT_EQ(got, want);
    }
    // Checks beyond TellingRows: the string id of generic row 0, and that the last row is a ZB020
    // point feature in the UVMAP block.
    EXPECT_EQ(Row(0).GetStringId(), 127);
    EXPECT_EQ(Row(447).GetCode(), "ZB020");
    EXPECT_EQ(Row(447).GetFeatureType(), GeometryPoint);
    EXPECT_EQ(Block(447), ProductUvmap);
}

TEST_F(BuiltIn, BlocksAndOrder)
{
    // Rows 3 to 447 fall into four contiguous blocks, by first product with a scheme, of 143, 137,
    // 84 and 81 rows. Each block's area, line and point counts add up to its size, e.g. 39 + 55 +
    // 49 = 143.
    const struct {
        int first, last, areas, lines, points;
    } blocks[4] = {{3, 145, 39, 55, 49}, {146, 282, 37, 59, 41}, {283, 366, 46, 25, 13}, {367, 447, 38, 24, 19}};
    for (int b = 0; b < 4; ++b) {
        int count[3] = {};
        for (int i = blocks[b].first; i <= blocks[b].last; ++i) {
            ASSERT_EQ(Block(i), ProductVmap0 + b) << i;
            ASSERT_EQ(Row(i).GetScheme(ProductAnnotation), -1) << i;
            // Feature types 0, 1 and 2 are tallied against the areas, lines and points columns in
            // that order.
            ++count[Row(i).GetFeatureType()];
            // Within a block, rows are sorted by feature type and then by code as strings. Equal
            // codes may follow each other, as AN010 does in rows 44 to 47.
            if (i > blocks[b].first) {
                const FeatureSetting& prev = Row(i - 1);
                ASSERT_LE(prev.GetFeatureType(), Row(i).GetFeatureType()) << i;
                if (prev.GetFeatureType() == Row(i).GetFeatureType()) {
                    ASSERT_LE(prev.GetCode(), Row(i).GetCode()) << i;
                }
            }
        }
        EXPECT_EQ(count[0], blocks[b].areas) << b;
        EXPECT_EQ(count[1], blocks[b].lines) << b;
        EXPECT_EQ(count[2], blocks[b].points) << b;
    }
}

TEST_F(BuiltIn, CodesDescriptionsSymbolsAndFilters)
{
    std::set<std::string> codes;
    std::map<int, int> rowsPerId;
    std::map<int, int> areaSymbols, lineSymbols, pointSymbols;
    std::map<std::string, int> filterCodes;
    int areasAsLines = 0, severalForOneProduct = 0;
    // Only rows 3 to 447 are checked; the generic rows 0 to 2 have empty codes.
    for (int i = 3; i < 448; ++i) {
        const FeatureSetting& r = Row(i);
        ASSERT_EQ(r.GetCode().size(), 5u) << i;
        codes.insert(r.GetCode());
        ++rowsPerId[r.GetStringId()];
        ASSERT_GE(r.GetStringId(), 4000);
        ASSERT_LE(r.GetStringId(), 4336);
        ASSERT_FALSE(r.GetDescription().empty()) << i;
        ASSERT_LE(r.GetDescription().size(), 35u) << i;
        // A symbol class that differs from the feature type is accepted only for an area drawn
        // with a line symbol.
        if (r.GetSymbolClass() != r.GetFeatureType()) {
            ASSERT_EQ(r.GetFeatureType(), GeometryArea) << i;
            ASSERT_EQ(r.GetSymbolClass(), GeometryLine) << i;
            ++areasAsLines;
        }
        // Points are tallied by feature type and the rest by symbol class, so area rows drawn as
        // lines land in lineSymbols.
        if (r.GetFeatureType() == GeometryPoint)
            ++pointSymbols[r.GetSymbol()];
        else if (r.GetSymbolClass() == GeometryLine)
            ++lineSymbols[r.GetSymbol()];
        else
            ++areaSymbols[r.GetSymbol()];
        for (int p = 0; p < ProductCount; ++p) {
            if (r.GetFilterCount(p) > 0) {
                // A product may carry filters only where the row has a scheme for it. Scheme
                // numbers stay within -1 to 15, matching the 16 schemes of the table.
                ASSERT_NE(r.GetScheme(p), -1) << i;
            }
            if (r.GetFilterCount(p) > 1)
                ++severalForOneProduct;
            for (int f = 0; f < r.GetFilterCount(p); ++f) {
                ++filterCodes[r.GetFilterCodes(p, f)];
                ExpectFilterForm(r.GetFilterCodes(p, f), r.GetFilterValues(p, f));
            }
            ASSERT_GE(r.GetScheme(p), -1);
            ASSERT_LE(r.GetScheme(p), 15);
        }
    }
    EXPECT_EQ(codes.size(), 220u);  // and the generic entries' empty code
    // String ids lie in 4000 to 4336, 337 values. With the four listed below absent, 333 are used,
    // so some ids serve several rows.
    EXPECT_EQ(rowsPerId.size(), 333u);
    for (int unused : {4010, 4100, 4171, 4264})
        EXPECT_EQ(rowsPerId.count(unused), 0u);
    int shared = 1;  // "UNKNOWN" of the three generic entries
    for (const auto& id : rowsPerId)
        shared += id.second > 1;
    EXPECT_EQ(shared, 91);
    EXPECT_EQ(areasAsLines, 45);
    EXPECT_EQ(areaSymbols, (std::map<int, int>{{374, 13}, {379, 8}, {392, 94}}));
    EXPECT_EQ(lineSymbols, (std::map<int, int>{{215, 1}, {219, 4}, {221, 129}, {393, 11}, {394, 26}, {395, 1},
                                               {400, 18}, {401, 18}}));
    EXPECT_EQ(pointSymbols.size(), 29u);
    EXPECT_EQ(pointSymbols[230], 24);
    EXPECT_EQ(pointSymbols.begin()->first, 230);
    EXPECT_EQ(pointSymbols.rbegin()->first, 331);
    EXPECT_EQ(severalForOneProduct, 6);  // three products each for two rows
    // Keys are whole code lists as written, so EXS and EXS,FCO are counted apart. The counts total
    // 337, every filter counted in Counts, since the generic rows have none.
    EXPECT_EQ(filterCodes, (std::map<std::string, int>{
                               {"BFC", 37}, {"HYC", 32}, {"MCC,HQC", 32}, {"EXS,MED,RST,LTN,WTC", 24}, {"SSC", 21},
                               {"LOC", 20}, {"MCC", 16}, {"EXS,FCO,RGC", 16}, {"USE", 13}, {"BFC,HWT", 13},
                               {"EXS,RST,LTN,WTC", 12}, {"LOC,PRO", 12}, {"VEG", 9}, {"ELA", 8}, {"SLT", 8},
                               {"HQC", 7}, {"EXS", 7}, {"RGC", 6}, {"PRO", 6}, {"USE,EXS", 6}, {"EXS,FCO", 4},
                               {"EXS,MED", 4}, {"EXS,HYC", 4}, {"EXS,RGC", 4}, {"SMC", 3}, {"RST", 3}, {"WTC", 3},
                               {"RST,WTC", 3}, {"TRE", 2}, {"VRR", 2}}));
}

TEST_F(BuiltIn, SchemeUse)
{
    // Most used schemes over the four VMAP and UVMAP columns, per symbol class.
    std::map<int, int> used[3];
    std::set<std::string> always;
    // Unlike the previous test, the generic rows 0 to 2 are included, each adding scheme 9 for
    // four products to its own symbol class.
    for (int i = 0; i < 448; ++i) {
        for (int p = ProductVmap0; p <= ProductUvmap; ++p) {
            const int s = Row(i).GetScheme(p);
            if (s == -1)
                continue;
            ++used[Row(i).GetSymbolClass()][s];
            // Scheme 0 is labelled Always at every level. The set collapses repeats of the same
            // row across products into one entry.
            if (s == 0)
                always.insert(Row(i).GetCode() + " " + Row(i).GetDescription());
        }
    }
    // Sorting pairs of negated count and scheme puts the most used first and breaks ties by the
    // lower scheme number. Counts {3: 2, 10: 5, 11: 5} give (-5,10), (-5,11), (-2,3), so the top
    // two are 10 and 11. n must not exceed the number of schemes counted.
    auto ranking = [](const std::map<int, int>& counts, std::size_t n) {
        std::vector<std::pair<int, int>> byUse;
        for (const auto& c : counts)
            byUse.push_back({-c.second, c.first});
        std::sort(byUse.begin(), byUse.end());
        std::vector<int> top;
        for (std::size_t i = 0; i < n; ++i)
            top.push_back(byUse[i].second);
        return top;
    };
    EXPECT_EQ(ranking(used[0], 2), (std::vector<int>{10, 11}));
    EXPECT_EQ(ranking(used[1], 3), (std::vector<int>{10, 8, 5}));
    EXPECT_EQ(ranking(used[2], 3), (std::vector<int>{9, 8, 14}));
    EXPECT_EQ(always, (std::set<std::string>{"BA040 WATER (EXCEPT INLAND)", "FA000 INTERNATIONAL BOUNDARY",
                                             "FA000 PRIMARY/UNKNOWN/OTHER BOUNDARY", "FA110 INTERNATIONAL DATE LINE"}));
}
