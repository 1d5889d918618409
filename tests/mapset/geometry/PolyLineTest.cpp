/*
 * Checks UID_PolyLineV1, a line of several parts split by a list of boundaries that index its
 * points. Line builds one from parts given in (lat, lon) degrees, using Initialize, then StartPart
 * and AddPoint for each part. Parts reads it back through the boundaries, and ExpectPoint compares
 * positions with longitude taken modulo 360. The tests cover the written form with and without a
 * label, clipping to a tile, including tiles on both sides of 180 degrees, erasing part ranges and
 * assigning detail levels per part.
 */
#include "GeometryTestSupport.h"

#include "mapset/UID_PolyLineV1.h"

namespace
{
using Part = std::vector<std::pair<double, double>>; // (lat, lon) in degrees

UID_PolyLineV1 Line(const std::string& label, const std::vector<Part>& parts)
{
    UID_PolyLineV1 line;
    // Initialize returns 1 whether or not the label is empty.
    EXPECT_EQ(1, line.Initialize(label));
    for (const Part& part : parts)
    {
        // Each part opens with StartPart and its points follow.
        line.StartPart();
        for (const auto& d : part)
            line.AddPoint(UID_PackedPointV1(Deg(d.first), Deg(d.second), 3, -1));
    }
    return line;
}

// The parts as (lat, lon) in degrees.
std::vector<Part> Parts(const UID_PolyLineV1& line)
{
    std::vector<Part> parts;
    // GetBoundary gives point indices; boundaries k - 1 and k enclose part k - 1, so there is one
    // more boundary than there are parts.
    for (int k = 1; k < line.GetBoundaryCount(); ++k)
    {
        Part part;
        for (uint32_t i = line.GetBoundary(k - 1); i < line.GetBoundary(k); ++i)
        {
            const UID_PackedPointV1& p = line.GetPoint(static_cast<int>(i));
            part.push_back({p.GetLat() * 180 / Pi, p.GetLon() * 180 / Pi});
        }
        parts.push_back(part);
    }
    return parts;
}

void ExpectPoint(const std::pair<double, double>& expected, const std::pair<double, double>& got)
{
    EXPECT_NEAR(expected.first, got.first, 1e-9);
    // Worked: an expected 180 against a got -180 gives fmod(900, 360) - 180 = 0, so the two sides
    // of the antimeridian match.
    double dlon = std::fmod(expected.second - got.second + 540.0, 360.0) - 180.0;
    EXPECT_NEAR(0, dlon, 1e-9) << expected.second << " vs " << got.second;
}
} // namespace

TEST(PolyLine, WrittenFormWithoutLabel)
{
    UID_PolyLineV1 line = Line("", {{{1, 1}, {1.5, 1.5}}, {{2, 2}, {2.5, 2.5}, {3, 3}}, {{4, 4}, {4, 5}}});
    EXPECT_EQ(2, line.GetKind());
    EXPECT_EQ(3, line.GetPartCount());
    // 14 header words, 4 boundaries (parts + 1) of 2 words each, and 7 points of 3 words: 43 in
    // all.
    EXPECT_EQ(14u + 2 * 4 + 3 * 7, line.GetSize());
    const std::vector<uint16_t> w = WriteChecked(line, line.GetSize());
    EXPECT_EQ(0u, U32At(w, 3));
    EXPECT_EQ(3, w[13]);
    // Written boundaries are word offsets, not point indices: 22, then 22 + 2 x 3, then 28 + 3 x
    // 3, and the last equal to the size.
    EXPECT_EQ(22u, U32At(w, 14));
    EXPECT_EQ(22u + 6, U32At(w, 16));
    EXPECT_EQ(22u + 15, U32At(w, 18));
    EXPECT_EQ(line.GetSize(), U32At(w, 20));
    EXPECT_EQ(line.GetPointsStart(), 22u);
}

TEST(PolyLine, WrittenFormWithLabel)
{
    UID_PolyLineV1 line = Line("Route   ", {{{1, 1}, {1.5, 1.5}}, {{2, 2}, {2.5, 2.5}, {3, 3}}, {{4, 4}, {4, 5}}});
    EXPECT_EQ(3, line.GetKind());
    EXPECT_EQ("Route", line.GetLabel());
    const std::vector<uint16_t> w = WriteChecked(line, line.GetSize());
    // The label sits at word 22, after the boundaries; "Route" and its zero take 3 words, so the
    // points start at 25.
    EXPECT_EQ(22u, U32At(w, 3));
    EXPECT_EQ(25u, U32At(w, 14));
    EXPECT_EQ('R' | ('o' << 8), w[22]);
    // 'e' is in the low byte and the terminating zero in the high byte.
    EXPECT_EQ('e', w[24]);

    // Blanks only make no label.
    line.SetLabel("    ");
    // Unlike a point feature, a blanks-only label here gives kind 2 and label start 0.
    EXPECT_EQ(2, line.GetKind());
    EXPECT_EQ(0u, line.GetLabelStart());
    WriteChecked(line, line.GetSize());
}

TEST(PolyLine, ClipInsideKeepsEverythingButLonePoints)
{
    UID_PolyLineV1 line = Line("", {{{1.1, 1.1}, {1.2, 1.3}, {1.4, 1.2}}, {{1.5, 1.5}}, {{1.6, 1.6}, {1.7, 1.8}}});
    line.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    // Clip returns the new boundary count: the one-point part is dropped, leaving two parts and 3
    // boundaries.
    EXPECT_EQ(3, line.Clip());
    const std::vector<Part> parts = Parts(line);
    ASSERT_EQ(2u, parts.size());
    ASSERT_EQ(3u, parts[0].size());
    ASSERT_EQ(2u, parts[1].size());
    ExpectPoint({1.2, 1.3}, parts[0][1]);
    ExpectPoint({1.7, 1.8}, parts[1][1]);
    WriteChecked(line, line.GetSize());
}

TEST(PolyLine, ClipCutsAtEdgesAndSplitsOnReentry)
{
    // Leaves through the north edge and comes back.
    UID_PolyLineV1 line = Line("", {{{1.5, 1.2}, {2.5, 1.4}, {2.5, 1.6}, {1.5, 1.8}}});
    line.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    // The first segment crosses latitude 2 halfway, at longitude 1.3, and the third crosses back
    // at 1.7; the stretch outside is dropped, which splits the line in two.
    EXPECT_EQ(3, line.Clip());
    const std::vector<Part> parts = Parts(line);
    ASSERT_EQ(2u, parts.size());
    ASSERT_EQ(2u, parts[0].size());
    ExpectPoint({1.5, 1.2}, parts[0][0]);
    ExpectPoint({2.0, 1.3}, parts[0][1]);
    ExpectPoint({2.0, 1.7}, parts[1][0]);
    ExpectPoint({1.5, 1.8}, parts[1][1]);
    // Points added at the cuts carry role 3 and no level, like the originals.
    for (int i = 0; i < line.GetPointCount(); ++i)
    {
        EXPECT_EQ(-1, line.GetPoint(i).GetLevel());
        EXPECT_EQ(3, line.GetPoint(i).GetRole());
    }
    WriteChecked(line, line.GetSize());

    // Wholly outside: nothing left, nothing written.
    UID_PolyLineV1 outside = Line("", {{{3, 3}, {4, 4}}});
    outside.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    // One boundary means no parts are left: IsValid gives 0 and Serialize writes nothing.
    EXPECT_EQ(1, outside.Clip());
    EXPECT_EQ(0, outside.IsValid());
    uint16_t word = 1;
    EXPECT_EQ(&word, outside.Serialize(&word, 1000));
}

// Tiles of the grid on both sides of 180 degrees, as the tile builder
// stores them: the antimeridian as -180.
TEST(PolyLine, LineCrossingTheAntimeridianKeepsBothSides)
{
    UID_PolyLineV1 line = Line("", {{{0.2, 179.2}, {0.4, 179.8}, {0.6, -179.8}, {0.8, -179.2}}});

    UID_PolyLineV1 west = line;
    // The west tile runs from 179 to 180 degrees, its east edge given as -180.
    west.SetClipExtent(Deg(1), Deg(0), Deg(-180), Deg(179));
    west.Clip();
    std::vector<Part> parts = Parts(west);
    ASSERT_EQ(1u, parts.size());
    ASSERT_EQ(3u, parts[0].size());
    ExpectPoint({0.2, 179.2}, parts[0][0]);
    ExpectPoint({0.4, 179.8}, parts[0][1]);
    // The step from 179.8 to -179.8 crosses halfway, at latitude 0.5; ExpectPoint accepts 180 or
    // -180 here.
    ExpectPoint({0.5, 180.0}, parts[0][2]);

    UID_PolyLineV1 east = line;
    // The east tile runs from -180 to -179 degrees.
    east.SetClipExtent(Deg(1), Deg(0), Deg(-179), Deg(-180));
    east.Clip();
    parts = Parts(east);
    ASSERT_EQ(1u, parts.size());
    ASSERT_EQ(3u, parts[0].size());
    ExpectPoint({0.5, -180.0}, parts[0][0]);
    ExpectPoint({0.6, -179.8}, parts[0][1]);
    ExpectPoint({0.8, -179.2}, parts[0][2]);

    // A line wholly inside the tile that ends on 180 degrees.
    UID_PolyLineV1 inside = Line("", {{{0.2, 179.2}, {0.4, 179.8}}});
    inside.SetClipExtent(Deg(1), Deg(0), Deg(-180), Deg(179));
    // Two boundaries: the one part, with both points kept.
    EXPECT_EQ(2, inside.Clip());
    EXPECT_EQ(2, inside.GetPointCount());
}

TEST(PolyLine, ErasePartRange)
{
    const std::vector<Part> four = {{{1, 1}, {1, 2}}, {{2, 1}, {2, 2}, {2, 3}}, {{3, 1}, {3, 2}}, {{4, 1}, {4, 2}}};
    UID_PolyLineV1 head = Line("Name", four);
    // ErasePartRange returns the boundary count left: one part of two points. The size is 14 + 2
    // boundaries x 2 + 3 words for "Name" + 2 points x 3.
    EXPECT_EQ(2, head.ErasePartRange(2, -1));
    std::vector<Part> parts = Parts(head);
    ASSERT_EQ(1u, parts.size());
    ExpectPoint({1, 2}, parts[0][1]);
    EXPECT_EQ(14u + 4 + 3 + 6, head.GetSize());
    WriteChecked(head, head.GetSize());

    UID_PolyLineV1 tail = Line("", four);
    // Erasing part 0 leaves three parts, led by the former three-point part, with boundaries
    // renumbered from 0.
    EXPECT_EQ(4, tail.ErasePartRange(0, 1));
    parts = Parts(tail);
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(3u, parts[0].size());
    ExpectPoint({4, 2}, parts[2][1]);
    EXPECT_EQ(0u, tail.GetBoundary(0));
    WriteChecked(tail, tail.GetSize());

    // Ranges that do not fit change nothing.
    UID_PolyLineV1 same = Line("", four);
    const uint32_t size = same.GetSize();
    // Four parts have 5 boundaries; each range that does not fit returns 5 and keeps the size.
    EXPECT_EQ(5, same.ErasePartRange(3, 3));
    EXPECT_EQ(5, same.ErasePartRange(5, -1));
    EXPECT_EQ(5, same.ErasePartRange(1, 7));
    EXPECT_EQ(5, same.ErasePartRange(-1, 2));
    EXPECT_EQ(size, same.GetSize());
}

TEST(PolyLine, DetailLevels)
{
    // A closed ring keeps its closing segment at level 0; a run of two
    // points is all level 0.
    UID_PolyLineV1 line = Line("", {{{1, 1}, {1, 1.001}, {1.001, 1.001}, {1.001, 1.0005}, {1, 1}},
                                    {{2, 2}, {2.3, 2.3}}});
    // Returns 1 for a line with points, and 0 for the empty one below.
    EXPECT_EQ(1, line.AssignPartDetailLevels());
    EXPECT_EQ(0, line.GetPoint(0).GetLevel());
    EXPECT_EQ(0, line.GetPoint(3).GetLevel());
    EXPECT_EQ(0, line.GetPoint(4).GetLevel());
    EXPECT_EQ(0, line.GetPoint(5).GetLevel());
    // Point 4 closes the ring at its start; points 5 and 6 make the two-point second part.
    EXPECT_EQ(0, line.GetPoint(6).GetLevel());

    // A long, finely spaced run gets points at every level, its ends at 0.
    UID_PolyLineV1 longLine;
    longLine.Initialize("");
    longLine.StartPart();
    // 5001 points 0.0001 degrees apart in latitude, jittering in longitude with a period of 7.
    for (int i = 0; i <= 5000; ++i)
        longLine.AddPoint(UID_PackedPointV1(Deg(10 + 0.0001 * i), Deg(20 + 0.0002 * (i % 7)), 3, -1));
    longLine.AssignPartDetailLevels();
    int count[8] = {};
    for (int i = 0; i < longLine.GetPointCount(); ++i)
    {
        const int level = longLine.GetPoint(i).GetLevel();
        ASSERT_GE(level, 0);
        ASSERT_LE(level, 7);
        ++count[level];
    }
    for (int level = 0; level < 8; ++level)
        EXPECT_GT(count[level], 0) << level;
    EXPECT_EQ(0, longLine.GetPoint(0).GetLevel());
    // Index 5000 is the last point, the run's other end.
    EXPECT_EQ(0, longLine.GetPoint(5000).GetLevel());

    UID_PolyLineV1 empty;
    empty.Initialize("");
    EXPECT_EQ(0, empty.AssignPartDetailLevels());
}
