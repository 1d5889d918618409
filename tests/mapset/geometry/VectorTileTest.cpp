/*
 * Exercises UID_VectorTileV1. A tile gets its box from SetBox. Each AddFeature adds a feature with
 * five display values and grows the data box from the feature's positions. The tests read the
 * size, the largest display value, the feature count and the head words written by Serialize, and
 * check that features with no positions are dropped.
 */
#include "GeometryTestSupport.h"

#include "core/ReceiverReal.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_VectorTileV1.h"

namespace
{
// The first entry of each array is the one that becomes the tile's largest display value.
const float Values[5] = {100, 50, 40, 25, 10};

float RealAt(const std::vector<uint16_t>& w, std::size_t word)
{
    float value = 0;
    Real32ToFloat(&w[word], &value);
    return value;
}
} // namespace

TEST(VectorTile, OnePointFeature)
{
    UID_VectorTileV1 tile;
    ASSERT_EQ(1, tile.SetBox(Deg(11), Deg(10), Deg(20), Deg(21)));
    UID_PointV1* point = new UID_PointV1("");
    point->SetPosition(Deg(10.25), Deg(20.5));
    point->SetSymbolIndex(3);
    tile.AddFeature(point, Values);
    // A 16-word tile head plus a 6-word point feature.
    EXPECT_EQ(22u, tile.GetSize());
    EXPECT_EQ(1, tile.HasFeatures());

    double n, s, e, w;
    ASSERT_EQ(1, tile.GetDataBox(&n, &s, &e, &w));
    EXPECT_EQ(Deg(10.25), n);
    EXPECT_EQ(Deg(10.25), s);
    EXPECT_EQ(Deg(20.5), e);
    EXPECT_EQ(Deg(20.5), w);
    ASSERT_EQ(1, tile.GetBox(&n, &s, &e, &w));
    // GetBox reports east as 21, the last value passed to SetBox.
    EXPECT_EQ(Deg(11), n);
    EXPECT_EQ(Deg(21), e);

    const std::vector<uint16_t> words = WriteChecked(tile, tile.GetSize());
    EXPECT_EQ(22u, U32At(words, 0));
    EXPECT_EQ(0u, U32At(words, 2)); // reserved real
    EXPECT_EQ(100.0f, RealAt(words, 4));
    // Words 6 to 13 hold the data box as reals, north first and west at word 12. A single point
    // makes all four edges equal.
    EXPECT_EQ(static_cast<float>(Deg(10.25)), RealAt(words, 6));
    EXPECT_EQ(static_cast<float>(Deg(20.5)), RealAt(words, 12));
    EXPECT_EQ(1u, U32At(words, 14));
    EXPECT_EQ(6u, U32At(words, 16)); // the feature's own head
    // The symbol index sits above the low 6 bits.
    EXPECT_EQ((3 << 6), words[18]);

    // Too little room: nothing written.
    uint16_t word = 7;
    // One word short of the size: the tile writes nothing and returns the pointer unchanged.
    EXPECT_EQ(&word, tile.Serialize(&word, 21));
    EXPECT_EQ(7, word);
}

TEST(VectorTile, LargestDisplayValueAndDataBoxOfLines)
{
    UID_VectorTileV1 tile;
    tile.SetBox(Deg(11), Deg(10), Deg(20), Deg(21));
    const float large[5] = {40000, 25000, 10000, 5000, 2500};
    for (const float* values : {large, Values})
    {
        UID_PolyLineV1* line = new UID_PolyLineV1;
        line->Initialize("");
        line->StartPart();
        line->AddPoint(UID_PackedPointV1(Deg(10.1), Deg(20.1), 3, -1));
        // The line with the smaller values reaches 10.6, so the data box takes its north from that
        // line, not from the line with the largest values.
        line->AddPoint(UID_PackedPointV1(values == large ? Deg(10.4) : Deg(10.6), Deg(20.3), 3, -1));
        tile.AddFeature(line, values);
    }
    EXPECT_EQ(40000.0f, tile.GetLargestDisplayValue());
    EXPECT_EQ(2, tile.GetFeatureCount());
    // Each line takes 14 words, 2 words for each of its 2 points, and 6 more.
    EXPECT_EQ(16u + 2 * (14 + 2 * 2 + 6), tile.GetSize());
    double n, s, e, w;
    tile.GetDataBox(&n, &s, &e, &w);
    EXPECT_EQ(Deg(10.6), n);
    EXPECT_EQ(Deg(10.1), s);
    EXPECT_EQ(Deg(20.3), e);
    EXPECT_EQ(Deg(20.1), w);
    const std::vector<uint16_t> words = WriteChecked(tile, tile.GetSize());
    EXPECT_EQ(40000.0f, RealAt(words, 4));
    EXPECT_EQ(2u, U32At(words, 14));
}

TEST(VectorTile, UnboundedTileAndInvalidFeatures)
{
    UID_VectorTileV1 tile;
    // An all-zero box is accepted but has no bounds, so the tile intersects anything.
    ASSERT_EQ(1, tile.SetBox(0, 0, 0, 0));
    EXPECT_EQ(0, tile.GetBox(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, tile.Intersects(Deg(80), Deg(79), Deg(-170), Deg(-171)));

    // A feature without positions would write nothing: it is not kept.
    tile.AddFeature(new UID_PolyLineV1, Values);
    // The dropped feature adds nothing, leaving just the 16-word head.
    EXPECT_EQ(16u, tile.GetSize());
    EXPECT_EQ(0, tile.HasFeatures());
    const std::vector<uint16_t> words = WriteChecked(tile, tile.GetSize());
    EXPECT_EQ(0u, U32At(words, 14));
}
