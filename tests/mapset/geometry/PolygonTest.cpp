/*
 * Exercises UID_PolygonV1 from rings to written words. Polygon builds the parts, SetClipExtent and
 * Clip cut them to a tile and triangulate them, and BuildFans turns the triangles into fans. The
 * tests then compare the fan area with the ring areas, check that every point lies in the tile,
 * and check the written layout. The order matters: BuildFans runs after Clip and uses up the
 * triangle indices. Star, Coast and Circle make seeded, repeatable rings. A reversed ring inside
 * another is a hole.
 */
#include "GeometryTestSupport.h"

#include "mapset/UID_PolygonV1.h"
#include "SyntheticCoast.h"

#include <random>

namespace
{
using Ring = std::vector<UID_PackedPointV1>;

// Each ring becomes its own part, so holes stay apart from the outer ring. An empty label gives
// kind 4 and "Lake" gives kind 5, as the layout tests check.
UID_PolygonV1 Polygon(const std::string& label, const std::vector<Ring>& rings)
{
    UID_PolygonV1 polygon;
    EXPECT_EQ(1, polygon.Initialize(label));
    for (const Ring& ring : rings)
    {
        polygon.StartPart();
        for (const UID_PackedPointV1& p : ring)
            polygon.AddPoint(p);
    }
    return polygon;
}

// A star-shaped ring round (lat, lon) in degrees whose points alternate
// between the outer radius and 0.3 of it: deeply concave and jagged.
// Reversed, it runs the other way round.
Ring Star(double lat, double lon, double radius, int points, bool reversed, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.9, 1.0);
    Ring ring;
    for (int i = 0; i < points; ++i)
    {
        // Reversed counts the angle down from a full turn, so both directions start at the same
        // point. For example, with 4 points the angles run 2π, 3π/2, π, π/2.
        const double angle = 2 * Pi * (reversed ? points - i : i) / points;
        // Odd points sit at 0.3 of the radius. The seeded jitter scales every radius by 0.9 to
        // 1.0, so no two spikes are equal but each run is the same.
        const double r = radius * (i % 2 ? 0.3 : 1.0) * jitter(random);
        double lonDeg = lon + r * std::cos(angle);
        // Keeps rings that reach past 180 degrees in range. For example, 179.8 + 0.4 = 180.2
        // becomes -179.8.
        if (lonDeg >= 180)
            lonDeg -= 360;
        ring.emplace_back(Deg(lat + r * std::sin(angle)), Deg(lonDeg), 3, -1);
    }
    return ring;
}

// A coastline-like ring round (lat, lon) in degrees with 8 x 2^levels points.
Ring Coast(double lat, double lon, double radius, int levels, bool reversed, unsigned seed)
{
    std::mt19937 random(seed);
    // SyntheticCoast takes radians and doubles from 8 points until it has enough, so the count is
    // exactly 8 << levels. Levels 11 gives 16384.
    return SyntheticCoast(Deg(lat), Deg(lon), Deg(radius), std::size_t(8) << levels, reversed, random);
}

// A regular ring with no jitter and no wrap at 180. The tests use it reversed as a hole.
Ring Circle(double lat, double lon, double radius, int points, bool reversed)
{
    Ring ring;
    for (int i = 0; i < points; ++i)
    {
        const double angle = 2 * Pi * (reversed ? points - i : i) / points;
        ring.emplace_back(Deg(lat + radius * std::sin(angle)), Deg(lon + radius * std::cos(angle)), 3, -1);
    }
    return ring;
}

// Brace order is north, south, east, west. For example, {11, 10, 21, 20}.
struct Tile
{
    double north, south, east, west; // degrees
};

// If fan triangles overlapped or left gaps, this sum would not match the ring area, so equality
// means the area is covered exactly.
double FanArea(const UID_PolygonV1& polygon)
{
    double area = 0;
    for (const LatLonTriangle& t : FanTriangles(polygon))
        area += t.Area();
    return area;
}

void ExpectInside(const UID_PolygonV1& polygon, const Tile& tile)
{
    // Allows for points that Clip placed exactly on a tile edge.
    const double eps = 1e-9;
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        const UID_PackedPointV1& p = polygon.GetPoint(i);
        EXPECT_GE(p.GetLat(), Deg(tile.south) - eps);
        EXPECT_LE(p.GetLat(), Deg(tile.north) + eps);
        // Longitude east of west and west of east, across 180 too.
        const double fromWest = std::remainder(p.GetLon() - Deg(tile.west), 2 * Pi);
        const double toEast = std::remainder(Deg(tile.east) - p.GetLon(), 2 * Pi);
        EXPECT_GE(fromWest, -eps);
        EXPECT_GE(toEast, -eps);
        // After BuildFans every point is expected at level 0.
        EXPECT_EQ(0, p.GetLevel());
        // Stops at the first failure, so a ring of thousands of points does not flood the output.
        if (::testing::Test::HasFailure())
            return;
    }
}

// Cut to the tile, triangulated and turned into fans.
int ClipAndFan(UID_PolygonV1& polygon, const Tile& tile)
{
    polygon.SetClipExtent(Deg(tile.north), Deg(tile.south), Deg(tile.east), Deg(tile.west));
    // The triangle count must be taken here. BuildFans then replaces the triangles with fan
    // points.
    const int triangles = polygon.Clip();
    polygon.BuildFans();
    return triangles;
}

// Gives the expected area of the part of a ring inside the tile. The extent is grown from the
// north-east and south-west corners. fabs drops the sign that depends on the ring's direction.
double ClippedArea(const Ring& ring, const Tile& tile)
{
    UID_PosExtent extent;
    extent.Add(Deg(tile.north), Deg(tile.east));
    extent.Add(Deg(tile.south), Deg(tile.west));
    return std::fabs(RingArea(ClipRing(extent, ring)));
}
} // namespace

TEST(Polygon, SquareBecomesOneFan)
{
    UID_PolygonV1 square = Polygon("", {RingOf({{1, 1}, {1, 2}, {2, 2}, {2, 1}})});
    square.SetClipExtent(Deg(3), Deg(0), Deg(3), Deg(0));
    EXPECT_EQ(2, square.Clip());
    // The reference is taken before BuildFans, which empties it.
    const std::vector<uint32_t>& indices = square.GetTriangleIndices();
    square.BuildFans();

    // The two triangles share a diagonal, so their 6 vertices become one fan of 4 points.
    ASSERT_EQ(4, square.GetPointCount());
    EXPECT_EQ(1, square.GetPoint(0).GetRole());
    EXPECT_EQ(2, square.GetPoint(1).GetRole());
    EXPECT_EQ(3, square.GetPoint(2).GetRole());
    EXPECT_EQ(3, square.GetPoint(3).GetRole());
    EXPECT_TRUE(indices.empty()); // used up
    // The centre and the first triangle's last vertex are the diagonal both
    // triangles share.
    const UID_PackedPointV1& centre = square.GetPoint(0);
    const UID_PackedPointV1& across = square.GetPoint(2);
    EXPECT_NEAR(Deg(1), std::fabs(centre.GetLat() - across.GetLat()), 1e-9);
    EXPECT_NEAR(Deg(1), std::fabs(centre.GetLon() - across.GetLon()), 1e-9);
    EXPECT_NEAR(Deg(1) * Deg(1), FanArea(square), 1e-12);

    EXPECT_EQ(4, square.GetKind());
    // A 16-word head plus 4 points of 3 words each.
    EXPECT_EQ(16u + 12, square.GetSize());
    const std::vector<uint16_t> w = WriteChecked(square, square.GetSize());
    // Word 3 holds 0 here and 16 when there is a label. Word 14 holds where the points start: 16
    // here, 19 after a label.
    EXPECT_EQ(0u, U32At(w, 3));
    EXPECT_EQ(4, w[13]);
    EXPECT_EQ(16u, U32At(w, 14));
    const int roles[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i)
    {
        const UID_PackedPointV1 written = UID_PackedPointV1::Unpack(&w[16 + 3 * i]);
        EXPECT_EQ(roles[i], written.GetRole());
        EXPECT_EQ(0, written.GetLevel());
        // Packing rounds positions, so they come back within one Unit.
        EXPECT_NEAR(square.GetPoint(i).GetLat(), written.GetLat(), UID_PackedPointV1::Unit);
    }
}

TEST(Polygon, LabelledPolygonLayout)
{
    UID_PolygonV1 polygon = Polygon("Lake", {RingOf({{1, 1}, {1, 2}, {2, 2}, {2, 1}})});
    EXPECT_EQ(5, polygon.GetKind());
    ClipAndFan(polygon, {3, 0, 3, 0});
    // "Lake" fills two words, low byte first, and the zero word at 18 ends it, so the label takes
    // 3 words.
    EXPECT_EQ(16u + 3 + 12, polygon.GetSize());
    const std::vector<uint16_t> w = WriteChecked(polygon, polygon.GetSize());
    EXPECT_EQ(16u, U32At(w, 3));
    EXPECT_EQ(19u, U32At(w, 14));
    EXPECT_EQ('L' | ('a' << 8), w[16]);
    EXPECT_EQ(0, w[18]);
}

TEST(Polygon, RingOutsideLeavesNothing)
{
    UID_PolygonV1 polygon = Polygon("", {RingOf({{5, 5}, {5, 6}, {6, 6}, {6, 5}})});
    EXPECT_EQ(0, ClipAndFan(polygon, {3, 0, 3, 0}));
    EXPECT_EQ(0, polygon.IsValid());
    EXPECT_EQ(0, polygon.GetPointCount());
    uint16_t word = 1;
    // With no points, Serialize writes nothing, even with room to spare, and returns the pointer
    // it was given.
    EXPECT_EQ(&word, polygon.Serialize(&word, 1000));
}

TEST(Polygon, RingIsCutAlongTheWestEdge)
{
    // The square runs from -0.5 to 0.5 degrees longitude, so the tile's west edge at 0 cuts it in
    // half.
    UID_PolygonV1 polygon = Polygon("", {RingOf({{1, -0.5}, {1, 0.5}, {2, 0.5}, {2, -0.5}})});
    polygon.SetClipExtent(Deg(3), Deg(0), Deg(3), Deg(0));
    EXPECT_EQ(2, polygon.Clip());
    int onEdge = 0;
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        EXPECT_GE(polygon.GetPoint(i).GetLon(), 0.0);
        if (polygon.GetPoint(i).GetLon() == 0.0)
        {
            ++onEdge;
            EXPECT_EQ(3, polygon.GetPoint(i).GetRole());
            EXPECT_EQ(-1, polygon.GetPoint(i).GetLevel());
        }
    }
    // The cut adds exactly two points on the edge, each with role 3 and level -1, and keeps 4
    // points in all.
    EXPECT_EQ(2, onEdge);
    EXPECT_EQ(4, polygon.GetPointCount());
}

TEST(Polygon, HoleAndConcaveRingAreCoveredExactly)
{
    // Small enough for one tessellation, inside the tile.
    const Ring outer = Star(10.5, 20.5, 0.4, 60, false, 1);
    const Ring hole = Circle(10.5, 20.5, 0.08, 12, true);
    UID_PolygonV1 polygon = Polygon("", {outer, hole});
    const Tile tile{11, 10, 21, 20};
    EXPECT_GT(ClipAndFan(polygon, tile), 0);
    const double expected = std::fabs(RingArea(outer)) - std::fabs(RingArea(hole));
    // Whether the inner ring is a hole depends only on its direction, as the filled case below
    // shows.
    EXPECT_NEAR(expected, FanArea(polygon), expected * 1e-7);
    ExpectInside(polygon, tile);
    WriteChecked(polygon, polygon.GetSize());

    // Both rings turning the same way: the hole is filled.
    UID_PolygonV1 filled = Polygon("", {outer, Circle(10.5, 20.5, 0.08, 12, false)});
    ClipAndFan(filled, tile);
    const double full = std::fabs(RingArea(outer));
    EXPECT_NEAR(full, FanArea(filled), full * 1e-7);
}

TEST(Polygon, LargeCoastlineAreaIsCoveredExactly)
{
    // Far more ring points than one tessellation takes: the work is cut
    // into cells, and the cells together cover what the whole would.
    const Ring outer = Coast(10.5, 20.5, 0.4, 11, false, 2);
    const Ring lake1 = Coast(10.45, 20.4, 0.06, 8, true, 3);
    const Ring lake2 = Circle(10.6, 20.6, 0.03, 500, true);
    ASSERT_EQ(16384u, outer.size());
    UID_PolygonV1 polygon = Polygon("", {outer, lake1, lake2});
    const Tile tile{11, 10, 21, 20};
    // More triangles than ring points is expected, since the outer ring alone has 16384.
    EXPECT_GT(ClipAndFan(polygon, tile), 16384);
    const double expected = std::fabs(RingArea(outer)) - std::fabs(RingArea(lake1)) - std::fabs(RingArea(lake2));
    EXPECT_NEAR(expected, FanArea(polygon), expected * 1e-9);
    ExpectInside(polygon, tile);
    WriteChecked(polygon, polygon.GetSize());
}

TEST(Polygon, AreaCutByTheTileIsCoveredExactly)
{
    // Areas round a tile corner, small and large, with a lake inside.
    for (int levels : {3, 11})
    {
        const Ring outer = Coast(10, 20, 0.6, levels, false, 4);
        const Ring lake = Circle(10.05, 20.05, 0.03, 40, true);
        UID_PolygonV1 polygon = Polygon("", {outer, lake});
        const Tile tile{11, 10, 21, 20};
        ClipAndFan(polygon, tile);
        // The ring is centred on the tile's south-west corner, so only a quarter of it lies
        // inside. The lake lies wholly inside.
        const double expected = ClippedArea(outer, tile) - std::fabs(RingArea(lake));
        EXPECT_NEAR(expected, FanArea(polygon), expected * 1e-7) << levels;
        ExpectInside(polygon, tile);
    }
}

TEST(Polygon, AreaAcrossTheAntimeridian)
{
    // A square from 179.5 to -179.5 degrees, on both tiles at 180.
    const Ring square = RingOf({{0.2, 179.5}, {0.2, -179.5}, {0.8, -179.5}, {0.8, 179.5}});
    // West covers 179 to 180 and east covers 180 to -179. Each holds half the square: 0.6 by 0.5
    // degrees.
    const Tile west{1, 0, -180, 179}, east{1, 0, -179, -180};
    for (const Tile& tile : {west, east})
    {
        UID_PolygonV1 polygon = Polygon("", {square});
        EXPECT_EQ(2, ClipAndFan(polygon, tile));
        EXPECT_NEAR(Deg(0.6) * Deg(0.5), FanArea(polygon), 1e-12);
        ExpectInside(polygon, tile);
    }
}

TEST(Polygon, EraseTriangleRangeSplitsIntoSeparateTriangles)
{
    const Ring outer = Coast(10.5, 20.5, 0.4, 11, false, 5);
    UID_PolygonV1 whole = Polygon("", {outer});
    whole.SetClipExtent(Deg(11), Deg(10), Deg(21), Deg(20));
    const int triangles = whole.Clip();
    ASSERT_GT(triangles, 10892);

    UID_PolygonV1 rest = whole;
    // An end of -1 means up to the last triangle. The return value is the number of triangles
    // erased.
    EXPECT_EQ(10892, whole.EraseTriangleRange(10892, -1));
    EXPECT_EQ(triangles - 10892, rest.EraseTriangleRange(0, 10892));
    // After erasing, vertices are no longer shared: each triangle owns three of them.
    EXPECT_EQ(3u * 10892, whole.GetVertices().size());

    UID_PolygonV1 same = rest;
    // An empty range, a negative start, a start past the count, or an end past the count all erase
    // nothing and return 0.
    EXPECT_EQ(0, same.EraseTriangleRange(5, 5));
    EXPECT_EQ(0, same.EraseTriangleRange(-1, 2));
    EXPECT_EQ(0, same.EraseTriangleRange(triangles, -1));
    EXPECT_EQ(0, same.EraseTriangleRange(0, triangles));
    EXPECT_EQ(triangles - 10892, same.GetTriangleCount());

    // The pieces share no vertices, so every triangle is a fan of its own.
    whole.BuildFans();
    rest.BuildFans();
    EXPECT_EQ(3 * 10892, whole.GetPointCount());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(1 + i % 3, whole.GetPoint(i).GetRole());
    const double expected = std::fabs(RingArea(outer));
    // The two halves together cover the whole ring, so neither lost nor doubled a triangle.
    EXPECT_NEAR(expected, FanArea(whole) + FanArea(rest), expected * 1e-9);
    WriteChecked(whole, whole.GetSize());
}
