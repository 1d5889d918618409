/*
 * Checks how UID_Symbol chooses a symbol record for a feature from the shared DetailSettings, by
 * product, feature code, geometry and attribute values. AssignSymbol returns 1 when a rule
 * matches, 0 when the generic symbol for the geometry is used, and 2 for a dropped code. The
 * record carries the rule's Id, description, symbol class and number, and five display ranges from
 * the rule's scheme. The tests change schemes and features between calls and expect each later
 * assignment to reflect the settings as they are at that moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/MessageBoxSeam.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/UID_Symbol.h"

namespace {

class SymbolAssignment : public ::testing::Test {
protected:
    // Loads the default features and schemes; if that fails the test stops here.
    void SetUp() override { ASSERT_EQ(m_Settings.RestoreDefaults(), 1); }

    // The attribute list is taken by value, so the pruning AssignSymbol does to it never reaches
    // the caller's list.
    int Assign(int product, const std::string& code, int geometry, FeatureAttributeList attributes,
               SymbolRecord& out)
    {
        UID_Symbol symbol(&m_Settings);
        return symbol.AssignSymbol(product, code, geometry, &attributes, &out);
    }

    DetailSettings m_Settings;
};

std::vector<float> Ranges(const SymbolRecord& record)
{
    return std::vector<float>(record.DisplayRanges, record.DisplayRanges + 5);
}

}  // namespace

TEST_F(SymbolAssignment, RailwaysOfVmapLevel0)
{
    // Each case gives the attributes, the expected result and the description the record must
    // carry; a missing EXS or an empty list matches no rule.
    const struct {
        FeatureAttributeList attributes;
        int result;
        const char* description;
    } cases[] = {
        {{{"EXS", 28}, {"FCO", 2}}, 1, "RR OPERATIONAL MULTI-TRACK"},
        {{{"EXS", 28}, {"FCO", 3}}, 1, "RR OP UNKNOWN/SINGLE TRACK"},
        {{{"EXS", 28}, {"FCO", 0}}, 1, "RR OP UNKNOWN/SINGLE TRACK"},
        {{{"EXS", 5}, {"FCO", 3}}, 1, "RR NON-OP UNKNOWN/SINGLE TRACK"},
        {{{"EXS", 6}, {"FCO", 2}, {"RGC", 2}}, 1, "RR NON-OPERATIONAL MULTI-TRACK"},
        {{{"FCO", 2}}, 0, "UNKNOWN"},
        {{}, 0, "UNKNOWN"},
    };
    // Extra attributes such as RGC do not stop a match, and FCO 0 falls under the same
    // single-track rule as FCO 3.
    for (const auto& c : cases) {
        SymbolRecord out;
        EXPECT_EQ(Assign(ProductVmap0, "AN010", GeometryLine, c.attributes, out), c.result) << c.description;
        EXPECT_EQ(out.Description, c.description);
        EXPECT_EQ(out.SymbolClass, GeometryLine);
        // A match gives the railway symbol 401 with scheme 5's ranges; no match gives the generic
        // line symbol 221 with Id -2.
        EXPECT_EQ(out.Symbol, c.result ? 401 : 221);
        if (c.result)
            EXPECT_EQ(Ranges(out), (std::vector<float>{500, 400, 250, 100, 25}));  // scheme 5
        else
            EXPECT_EQ(out.Id, -2);
    }
}

TEST_F(SymbolAssignment, GroundSurfaceOfVmapLevel0)
{
    SymbolRecord out;
    // SMC selects the surface: SAND and LAVA both use scheme 11, while the unknown element uses
    // scheme 10.
    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {{"SMC", 88}}, out), 1);
    EXPECT_EQ(out.Description, "SAND");
    EXPECT_EQ(out.Symbol, 379);
    EXPECT_EQ(Ranges(out), (std::vector<float>{50, 25, 10, 2.5f, 0}));  // scheme 11

    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {{"SMC", 52}}, out), 1);
    EXPECT_EQ(out.Description, "LAVA");
    EXPECT_EQ(out.Symbol, 392);
    EXPECT_EQ(Ranges(out), (std::vector<float>{50, 25, 10, 2.5f, 0}));

    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {{"SMC", 46}}, out), 1);
    EXPECT_EQ(out.Description, "GROUND SURFACE ELEMENT, UNKNOWN");
    EXPECT_EQ(Ranges(out), (std::vector<float>{250, 50, 25, 10, 0}));  // scheme 10

    // VMAP Level 1 codes the same surfaces with another attribute.
    EXPECT_EQ(Assign(ProductVmap1, "DA010", GeometryArea, {{"MCC", 8}}, out), 1);
    EXPECT_EQ(out.Description, "BOULDER/GRAVEL/ROCK");
}

TEST_F(SymbolAssignment, DroppedAndGenericFeatures)
{
    // Code BG010 returns 2 for every product and geometry, with an empty description and Id 0,
    // even when no attribute list is passed.
    for (int product = 0; product < ProductCount; ++product) {
        for (int geometry = 0; geometry < GeometryCount; ++geometry) {
            SymbolRecord out;
            UID_Symbol symbol(&m_Settings);
            EXPECT_EQ(symbol.AssignSymbol(product, "BG010", geometry, nullptr, &out), 2);
            EXPECT_EQ(out.Description, "");
            EXPECT_EQ(out.Id, 0);
        }
    }

    // The generic record for each geometry: area Id -1 with symbol 392, line -2 with 221, point -3
    // with 230.
    const struct {
        int geometry, id, symbol;
    } generic[] = {{GeometryArea, -1, 392}, {GeometryLine, -2, 221}, {GeometryPoint, -3, 230}};
    for (const auto& g : generic) {
        SymbolRecord out;
        // Annotation / Overlay has no rules: its features take the generic
        // symbol with the ranges of scheme 9.
        EXPECT_EQ(Assign(ProductAnnotation, "AN010", g.geometry, {{"EXS", 28}, {"FCO", 2}}, out), 0);
        EXPECT_EQ(out.Id, g.id);
        EXPECT_EQ(out.SymbolClass, g.geometry);
        EXPECT_EQ(out.Symbol, g.symbol);
        EXPECT_EQ(out.Description, "UNKNOWN");
        EXPECT_EQ(Ranges(out), (std::vector<float>{100, 50, 40, 5, 0}));
        // An unknown code in a product that has rules also falls back to the generic symbol.
        EXPECT_EQ(Assign(ProductUvmap, "ZZ999", g.geometry, {}, out), 0);
        EXPECT_EQ(out.Id, g.id);
        EXPECT_EQ(out.Symbol, g.symbol);
    }
}

TEST_F(SymbolAssignment, RuleNumbersClassesAndOrder)
{
    SymbolRecord out;
    EXPECT_EQ(Assign(ProductVmap0, "AA010", GeometryArea, {}, out), 1);
    EXPECT_EQ(out.Id, 1);  // the first rule of VMAP Level 0
    EXPECT_EQ(out.SymbolClass, GeometryLine);  // an area drawn as a line
    EXPECT_EQ(out.Symbol, 221);
    // The same code gets a different Id in each product: 1 in VMAP Level 0, 10001 in VMAP Level 1
    // and 30001 in UVMAP.
    EXPECT_EQ(Assign(ProductUvmap, "AA010", GeometryArea, {}, out), 1);
    EXPECT_EQ(out.Id, 30001);
    EXPECT_EQ(out.Description, "MINE");
    EXPECT_EQ(Assign(ProductVmap1, "AA010", GeometryArea, {}, out), 1);
    EXPECT_EQ(out.Id, 10001);

    // Building sorted the shared table by type.
    EXPECT_EQ(m_Settings.GetFeature(0)->GetCode(), "");
    EXPECT_EQ(m_Settings.GetFeature(0)->GetFeatureType(), GeometryArea);
}

TEST_F(SymbolAssignment, MultipleFiltersAndPruning)
{
    SymbolRecord out;
    // Either of two alternative filters of one setting matches.
    EXPECT_EQ(Assign(ProductVmap1, "AP030", GeometryLine, {{"RST", 0}, {"WTC", 1}, {"EXS", 28}}, out), 1);
    EXPECT_EQ(out.Description, "ROAD, UNK SURFACE/WEATHERABILITY");
    EXPECT_EQ(Assign(ProductVmap1, "AP030", GeometryLine, {{"RST", 1}, {"WTC", 0}}, out), 1);
    EXPECT_EQ(out.Description, "ROAD, UNK SURFACE/WEATHERABILITY");
    // With the extra attributes a more specific rule wins over the unknown-surface one.
    EXPECT_EQ(Assign(ProductVmap1, "AP030", GeometryLine,
                     {{"EXS", 28}, {"MED", 1}, {"RST", 1}, {"LTN", 4}, {"WTC", 1}}, out), 1);
    EXPECT_EQ(out.Description, "ROAD OP, HARD, NATIONAL/STATE");
    EXPECT_EQ(Assign(ProductUvmap, "AL015", GeometryPoint, {{"BFC", 114}, {"HWT", 21}}, out), 1);
    EXPECT_EQ(out.Description, "HOUSE OF WORSHIP");
    EXPECT_EQ(out.Symbol, 278);

    // Attributes that no filter of the code uses are removed from the list.
    FeatureAttributeList attributes = {{"EXS", 28}, {"NAM", 1}, {"FCO", 2}, {"RGC", 3}, {"EX", 0}};
    UID_Symbol symbol(&m_Settings);
    EXPECT_EQ(symbol.AssignSymbol(ProductVmap0, "AN010", GeometryLine, &attributes, &out), 1);
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].Name, "EXS");
    EXPECT_EQ(attributes[1].Name, "FCO");
    EXPECT_EQ(attributes[2].Name, "EX");  // a part of "EXS,FCO" stays
    // Codes without filters keep their attributes.
    FeatureAttributeList other = {{"NAM", 1}};
    EXPECT_EQ(symbol.AssignSymbol(ProductVmap0, "AA052", GeometryArea, &other, &out), 1);
    EXPECT_EQ(other.size(), 1u);
}

TEST_F(SymbolAssignment, OneFilteredRuleStandsOnlyForItsFeatures)
{
    // Only LAVA keeps a scheme for VMAP Level 0 areas of DA010.
    for (int i = 0; i < m_Settings.GetFeatureCount(); ++i) {
        // Scheme -1 takes a setting out of VMAP Level 0, so after this loop only LAVA is left
        // there for DA010.
        FeatureSetting& f = *m_Settings.GetFeature(i);
        if (f.GetCode() == "DA010" && f.GetDescription() != "LAVA")
            f.SetScheme(ProductVmap0, -1);
    }
    SymbolRecord out;
    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {{"SMC", 52}}, out), 1);
    EXPECT_EQ(out.Description, "LAVA");
    // SAND's setting is gone and the remaining LAVA rule has a filter, so neither SMC 88 nor an
    // empty list matches.
    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {{"SMC", 88}}, out), 0);
    EXPECT_EQ(out.Description, "UNKNOWN");
    EXPECT_EQ(Assign(ProductVmap0, "DA010", GeometryArea, {}, out), 0);

    // A setting without filters stands for every feature of its code.
    FeatureSetting* well = nullptr;
    for (int i = 0; i < m_Settings.GetFeatureCount(); ++i)
        if (m_Settings.GetFeature(i)->GetCode() == "AA050" && m_Settings.GetFeature(i)->GetDescription() == "WELL")
            well = m_Settings.GetFeature(i);
    // The WELL setting exists, so a point with no attributes matches it.
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(Assign(ProductVmap0, "AA050", GeometryPoint, {}, out), 1);
    EXPECT_EQ(out.Description, "WELL");
}

TEST_F(SymbolAssignment, RulesFollowEveryChangeOfTheSettings)
{
    SymbolRecord out;
    EXPECT_EQ(Assign(ProductVmap0, "BA040", GeometryArea, {}, out), 1);
    // BA040 uses scheme 0, whose default ranges are all 1000000.
    EXPECT_EQ(Ranges(out), std::vector<float>(5, 1000000));

    // A scheme's level changed through the dialog's setter.
    m_Settings.GetScheme(0)->SetRangeByLabel("<=5km", LevelLeast);
    // Only the LevelLeast range changes, to 250 for the label "<=5km".
    EXPECT_EQ(Assign(ProductVmap0, "BA040", GeometryArea, {}, out), 1);
    EXPECT_EQ(Ranges(out), (std::vector<float>{1000000, 1000000, 1000000, 1000000, 250}));

    // A feature's scheme number.
    for (int i = 0; i < m_Settings.GetFeatureCount(); ++i)
        if (m_Settings.GetFeature(i)->GetCode() == "BA040")
            m_Settings.GetFeature(i)->SetScheme(ProductVmap0, 9);
    // Scheme 9 gives the same ranges as the generic Annotation features: 100, 50, 40, 5, 0.
    EXPECT_EQ(Assign(ProductVmap0, "BA040", GeometryArea, {}, out), 1);
    EXPECT_EQ(Ranges(out), (std::vector<float>{100, 50, 40, 5, 0}));

    // A scheme deleted without renumbering: a number past the table makes
    // no rule.
    while (m_Settings.GetSchemeCount() > 9)
        m_Settings.DeleteScheme(m_Settings.GetSchemeCount() - 1);
    // With schemes 0 to 8 left, scheme 9 is past the table: the result falls back to the generic
    // area with Id -1.
    EXPECT_EQ(Assign(ProductVmap0, "BA040", GeometryArea, {}, out), 0);
    EXPECT_EQ(out.Id, -1);
    EXPECT_EQ(Ranges(out), std::vector<float>(5, 0));  // no generic scheme either

    // Restored defaults and re-sorting give back the first rule numbers.
    m_Settings.RestoreDefaults();
    // Sorting by code undoes the type order; the next assignment sorts by type again, so feature 0
    // is an area.
    m_Settings.SortFeaturesByCode();
    EXPECT_EQ(Assign(ProductVmap0, "AA010", GeometryArea, {}, out), 1);
    EXPECT_EQ(out.Id, 1);
    EXPECT_EQ(m_Settings.GetFeature(0)->GetFeatureType(), GeometryArea);
}

TEST(UID_Symbol, WithoutSettingsGivesGenericSymbols)
{
    // With no settings IsReady is false; AN010 gets the generic line symbol while BG010 still
    // returns 2.
    UID_Symbol symbol(nullptr);
    EXPECT_FALSE(symbol.IsReady());
    SymbolRecord out;
    EXPECT_EQ(symbol.AssignSymbol(ProductVmap0, "AN010", GeometryLine, nullptr, &out), 0);
    EXPECT_EQ(out.Id, -2);
    EXPECT_EQ(out.Symbol, 221);
    EXPECT_EQ(symbol.AssignSymbol(ProductVmap0, "BG010", GeometryLine, nullptr, &out), 2);
}
