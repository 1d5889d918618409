/*
 * Exercises UID_PosExtent, a latitude and longitude box in radians grown point by point with Add.
 * The tests check that the east and west edges may wrap across ±π, that Intersects counts edges
 * and corners as inside, and that Get, UnwrapLongitude, Clear and the eight-word Serialize behave
 * as expected. An empty box intersects everything but reports no bounds.
 */
#include "GeometryTestSupport.h"

#include "core/ReceiverReal.h"
#include "mapset/UID_PosExtent.h"

namespace
{
// Intersects takes north, south, east and west. A point is a box with no size, and a hit returns
// 1.
bool ContainsPosition(const UID_PosExtent& box, double lat, double lon)
{
    return box.Intersects(lat, lat, lon, lon) == 1;
}
} // namespace

TEST(PosExtent, EmptyBoxHoldsEverythingAndReportsNothing)
{
    UID_PosExtent box;
    EXPECT_EQ(0, box.IsValid());
    EXPECT_TRUE(ContainsPosition(box, Deg(80), Deg(-170)));
    EXPECT_EQ(1, box.Intersects(1, 0, 1, 0));
    double north = 7, south = 7;
    // Get returns 0 when there are no bounds, leaves the outputs untouched and accepts null
    // pointers.
    EXPECT_EQ(0, box.Get(&north, &south, nullptr, nullptr));
    EXPECT_EQ(7, north);
    EXPECT_EQ(7, south);
    EXPECT_EQ(0.5, box.UnwrapLongitude(0.5));

    uint16_t words[9];
    std::fill(words, words + 9, 0xFFFF);
    // Writes eight zero words and returns the end. The ninth word is left as it was.
    EXPECT_EQ(words + 8, box.Serialize(words));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, words[i]);
    EXPECT_EQ(0xFFFF, words[8]);
}

TEST(PosExtent, GrowsAcrossTheAntimeridian)
{
    UID_PosExtent box;
    box.Add(0, Deg(179));
    // The box grows the short way round, across 180, rather than spanning 358 degrees.
    box.Add(0, Deg(-179));
    double east = 0, west = 0;
    ASSERT_EQ(1, box.Get(nullptr, nullptr, &east, &west));
    EXPECT_DOUBLE_EQ(Deg(179), west);
    EXPECT_DOUBLE_EQ(Deg(-179), east);
    EXPECT_TRUE(ContainsPosition(box, 0, Deg(180)));
    EXPECT_TRUE(ContainsPosition(box, 0, Deg(-180)));
    EXPECT_TRUE(ContainsPosition(box, 0, Deg(-179.5)));
    EXPECT_FALSE(ContainsPosition(box, 0, Deg(178)));

    // The nearer edge moves: only west changes, to 178.
    box.Add(0, Deg(178));
    box.Get(nullptr, nullptr, &east, &west);
    EXPECT_DOUBLE_EQ(Deg(178), west);
    EXPECT_DOUBLE_EQ(Deg(-179), east);
}

TEST(PosExtent, TileEndingOnTheAntimeridianHoldsItsInterior)
{
    // East stored as -pi, as the tile grid stores 180 degrees.
    UID_PosExtent box;
    box.Add(Deg(1), -Pi);
    box.Add(0, Deg(179));
    double east = 0, west = 0;
    box.Get(nullptr, nullptr, &east, &west);
    EXPECT_DOUBLE_EQ(Deg(179), west);
    EXPECT_DOUBLE_EQ(-Pi, east);
    EXPECT_TRUE(ContainsPosition(box, Deg(0.5), Deg(179.5)));
    // -π is read as the tile's eastern end, so the box does not spill over to -179.5.
    EXPECT_FALSE(ContainsPosition(box, Deg(0.5), Deg(-179.5)));
    EXPECT_FALSE(ContainsPosition(box, Deg(0.5), Deg(178.5)));
}

TEST(PosExtent, BoxesUpToHalfTheGlobeBuiltFromTheirEastEdge)
{
    // As the builders make bounds: the east edge first, then the west edge.
    struct Case
    {
        double East, West, Inside, Outside;  // degrees
    };
    const Case cases[] = {
        {0, -91, -45, 10},      {30, -60, 29, 31},    {-170, 100, 180, 99},  {180, 0, 179, -1},
        {-180, 0, 179, -1},     {90, -90, -89, 91},   {0, -180, -179, 1},    {-100, 80, -179, 79},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.West) + " to " + std::to_string(c.East));
        UID_PosExtent box;
        box.Add(Deg(1), Deg(c.East));
        // With the east edge added first, the west edge is kept as given, even for widths up to
        // 180 degrees.
        box.Add(0, Deg(c.West));
        double east = 0, west = 0;
        ASSERT_EQ(1, box.Get(nullptr, nullptr, &east, &west));
        EXPECT_DOUBLE_EQ(Deg(c.West), west);
        EXPECT_DOUBLE_EQ(Deg(c.East), east);
        EXPECT_TRUE(ContainsPosition(box, Deg(0.5), Deg(c.Inside)));
        EXPECT_FALSE(ContainsPosition(box, Deg(0.5), Deg(c.Outside)));
        // The edges lie half the width either side of the unwrapped centre.
        double width = c.East - c.West;
        // For example, east -170 and west 100 give -270 + 360 = 90 degrees.
        if (width < 0)
            width += 360;
        EXPECT_NEAR(box.UnwrapLongitude(Deg(c.East)) - box.UnwrapLongitude(Deg(c.West)), Deg(width), 1e-12);
    }
}

TEST(PosExtent, DegenerateAndClearedBoxes)
{
    UID_PosExtent box;
    box.Add(0.1, 0.2);
    box.Add(0.1, 0.2);
    EXPECT_TRUE(ContainsPosition(box, 0.1, 0.2));
    // There is no tolerance: 1e-7 off a one-point box is outside.
    EXPECT_FALSE(ContainsPosition(box, 0.1, 0.2000001));
    EXPECT_FALSE(ContainsPosition(box, 0.1000001, 0.2));

    box.Add(-0.5, -0.5);
    // Clear empties the box, so the next Add starts fresh with north equal to south and east equal
    // to west.
    box.Clear();
    EXPECT_EQ(0, box.IsValid());
    box.Add(0.3, 0.4);
    double n, s, e, w;
    ASSERT_EQ(1, box.Get(&n, &s, &e, &w));
    EXPECT_EQ(0.3, n);
    EXPECT_EQ(0.3, s);
    EXPECT_EQ(0.4, e);
    EXPECT_EQ(0.4, w);
}

TEST(PosExtent, IntersectsIncludesEdgesAndCorners)
{
    UID_PosExtent box;
    box.Add(0.2, 0.2);
    box.Add(0.1, 0.1);
    EXPECT_EQ(1, box.Intersects(0.3, 0.2, 0.3, 0.2)); // touches the north-east corner
    EXPECT_EQ(1, box.Intersects(0.1, 0.0, 0.1, 0.0)); // touches the south-west corner
    EXPECT_EQ(0, box.Intersects(0.3, 0.21, 0.3, 0.2));
    // 0.21 south is just north of the box, and 0.09 east is just west of it.
    EXPECT_EQ(0, box.Intersects(0.3, 0.0, 0.09, 0.0));
}

TEST(PosExtent, SerializeWritesNorthSouthEastWestAsReceiverReals)
{
    UID_PosExtent box;
    box.Add(0.5, -1.0);
    // Add takes latitude then longitude, so the box spans -0.25 to 0.5 north to south and -1.0 to
    // 1.5 west to east.
    box.Add(-0.25, 1.5);
    uint16_t words[8];
    box.Serialize(words);
    // Each edge takes two words, in the order north, south, east, west.
    const float expected[4] = {0.5f, -0.25f, 1.5f, -1.0f};
    for (int i = 0; i < 4; ++i)
    {
        float value = 0;
        Real32ToFloat(words + 2 * i, &value);
        EXPECT_EQ(expected[i], value) << i;
    }
}
