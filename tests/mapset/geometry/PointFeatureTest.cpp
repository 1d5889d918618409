/*
 * Checks how UID_PackedPointV1 packs a position, role and level into three words, and the point
 * and multi-point features built on it. Pack writes a single point, and WrittenA reads its signed
 * latitude count back, so poles, the antimeridian and truncation can be checked bit by bit.
 * Features are written through WriteChecked, which also checks that nothing lands past their
 * reported size. The multi-point tests cover labels, clipping to an extent, erasing index ranges
 * and assigning detail levels. The detail levels are compared against ReferenceLevels, which
 * measures every candidate against every point selected so far.
 */
#include "GeometryTestSupport.h"

#include "mapset/UID_FeatureV1.h"

#include <random>

namespace
{
// Also checks that Serialize writes exactly three words.
std::vector<uint16_t> Pack(const UID_PackedPointV1& point)
{
    std::vector<uint16_t> words(3);
    EXPECT_EQ(words.data() + 3, point.Serialize(words.data()));
    return words;
}

// 21-bit latitude count as written.
int32_t WrittenA(const std::vector<uint16_t>& w)
{
    // The count is the top 11 bits of word 0, sign-extended by the int16 cast, joined to the low
    // 10 bits of word 2. Worked: word 0 masked to 0x8000 casts to -32768, and times 32 gives
    // -2^20.
    return static_cast<int16_t>(w[0] & 0xFFE0) * 32 + (w[2] & 0x3FF);
}
} // namespace

TEST(PackedPoint, PolesAndAntimeridianCodes)
{
    const double unit = UID_PackedPointV1::Unit;

    // South pole: A = -2^20.
    std::vector<uint16_t> w = Pack(UID_PackedPointV1(-Pi / 2, 0, 3, 0));
    EXPECT_EQ(0x8000, w[0] & 0xFFE0);
    EXPECT_EQ(0, w[2] & 0x3FF);
    EXPECT_EQ(-(1 << 20), WrittenA(w));

    // Longitude -pi: B = -2^21.
    w = Pack(UID_PackedPointV1(0, -Pi, 3, 0));
    // The longitude count spans all of word 1 and the top 6 bits of word 2; -2^21 leaves word 1
    // zero and only the top bit set in word 2.
    EXPECT_EQ(0, w[1]);
    EXPECT_EQ(0x8000, w[2] & 0xFC00);

    // North pole: one past the largest code, written as the largest code,
    // not wrapped round to the south pole.
    w = Pack(UID_PackedPointV1(Pi / 2, 0, 3, 0));
    EXPECT_EQ((1 << 20) - 1, WrittenA(w));
    // Unpacking the clamped code gives back the pole to within two units.
    EXPECT_NEAR(Pi / 2, UID_PackedPointV1::Unpack(w.data()).GetLat(), 2 * unit);

    // Truncation toward zero.
    EXPECT_EQ(1, WrittenA(Pack(UID_PackedPointV1(1.5 * unit, 0, 3, 0))));
    w = Pack(UID_PackedPointV1(-1.5 * unit, 0, 3, 0));
    // -1.5 units truncates to -1, which sets every bit of both latitude fields.
    EXPECT_EQ(-1, WrittenA(w));
    EXPECT_EQ(0xFFE0, w[0] & 0xFFE0);
    EXPECT_EQ(0x3FF, w[2] & 0x3FF);
}

TEST(PackedPoint, RoleAndLevelBits)
{
    // The level sits in the low 3 bits of word 0 and the role in the two bits above it; level -1
    // is written as 7.
    std::vector<uint16_t> w = Pack(UID_PackedPointV1(0, 0, 2, -1));
    EXPECT_EQ(7, w[0] & 7); // unassigned level
    EXPECT_EQ(2, (w[0] >> 3) & 3);
    w = Pack(UID_PackedPointV1(0, 0, 1, 5));
    EXPECT_EQ(5, w[0] & 7);
    EXPECT_EQ(1, (w[0] >> 3) & 3);
}

TEST(PackedPoint, UnpackGivesTheTruncatedPosition)
{
    // The fixed seed keeps the 2000 cases repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(-Pi / 2, Pi / 2), lon(-Pi, Pi);
    const double unit = UID_PackedPointV1::Unit;
    for (int i = 0; i < 2000; ++i)
    {
        // Roles cycle through 1 to 3 and levels through 0 to 7, every level the three bits hold.
        const UID_PackedPointV1 point(lat(random), lon(random), 1 + i % 3, i % 8);
        const std::vector<uint16_t> w = Pack(point);
        const UID_PackedPointV1 back = UID_PackedPointV1::Unpack(w.data());
        // Equality is exact: Unpack gives the truncated count times Unit, with no rounding.
        EXPECT_EQ(std::trunc(point.GetLat() / unit) * unit, back.GetLat());
        EXPECT_EQ(std::trunc(point.GetLon() / unit) * unit, back.GetLon());
        EXPECT_EQ(point.GetRole(), back.GetRole());
        EXPECT_EQ(point.GetLevel(), back.GetLevel());
    }
}

TEST(PointFeature, LabelAndWrittenForm)
{
    // Trailing blanks are dropped from the label, as GetLabel shows.
    UID_PointV1 point("ABCD  ");
    point.SetPosition(Deg(10), Deg(20));
    point.SetSymbolIndex(5);
    EXPECT_EQ(1, point.GetKind());
    // 9 words: 2 for the size, 1 for kind and symbol, 3 for the packed point, and 3 for "ABCD"
    // with its terminating zero.
    EXPECT_EQ(9u, point.GetSize());
    EXPECT_EQ("ABCD", point.GetLabel());
    // The label runs from word 6 up to, but not including, word 9.
    EXPECT_EQ(6, point.GetLabelStart());
    EXPECT_EQ(9, point.GetLabelEnd());

    const std::vector<uint16_t> w = WriteChecked(point, point.GetSize());
    EXPECT_EQ(9u, U32At(w, 0));
    // Word 2 holds the kind from bit 2 and the symbol index from bit 6.
    EXPECT_EQ((1 << 2) | (5 << 6), w[2]);
    // Word 3 equals the first word Pack writes for the same position.
    EXPECT_EQ(Pack(point)[0], w[3]);
    EXPECT_EQ(7, w[3] & 7);        // level never assigned
    EXPECT_EQ(3, (w[3] >> 3) & 3); // role
    EXPECT_EQ('A' | ('B' << 8), w[6]);
    EXPECT_EQ('C' | ('D' << 8), w[7]);
    // The terminating zero fills word 8.
    EXPECT_EQ(0, w[8]);

    // A new label replaces the old one; an empty one leaves kind 0.
    point.SetLabel("");
    EXPECT_EQ(0, point.GetKind());
    EXPECT_EQ(6u, point.GetSize());
    WriteChecked(point, point.GetSize());
    point.SetLabel("   ");
    // A blanks-only label still counts here: kind 1 and two label words, size 8.
    EXPECT_EQ(1, point.GetKind());
    EXPECT_EQ(8u, point.GetSize());
    WriteChecked(point, point.GetSize());
}

TEST(PointFeature, SerializerStaysWithinTheRoom)
{
    UID_PointV1 point("LONG LABEL");
    uint16_t words[4] = {1, 2, 3, 4};
    // A 4-word room is too small for this point, so Serialize returns the start and leaves word 0
    // as it was.
    EXPECT_EQ(words, point.Serialize(words, 4));
    EXPECT_EQ(1, words[0]);
}

namespace
{
UID_PointsV1 MultiPoint(const std::string& label, const std::vector<std::pair<double, double>>& degrees)
{
    // Every point gets role 3 and no assigned level.
    UID_PointsV1 points;
    points.SetLabel(label);
    for (const auto& d : degrees)
        points.AddPoint(UID_PackedPointV1(Deg(d.first), Deg(d.second), 3, -1));
    return points;
}
} // namespace

TEST(MultiPoint, WrittenForm)
{
    UID_PointsV1 points = MultiPoint("Wells", {{10, 20}, {11, 21}});
    // Kind 7 with a label, 6 without, as below.
    EXPECT_EQ(7, points.GetKind());
    // 16 header words, 3 words for "Wells" and its zero byte, and 3 words per point.
    EXPECT_EQ(16u + 3 + 6, points.GetSize());
    const std::vector<uint16_t> w = WriteChecked(points, points.GetSize());
    // Label start at words 3 and 4, point count at word 13, and points start at words 14 and 15,
    // which is 16 + 3.
    EXPECT_EQ(16u, U32At(w, 3));  // label start
    EXPECT_EQ(2, w[13]);          // point count
    EXPECT_EQ(19u, U32At(w, 14)); // points start
    EXPECT_EQ('W' | ('e' << 8), w[16]);
    // 's' sits in the low byte of word 18 and the zero in the high byte.
    EXPECT_EQ(0, w[18] >> 8);

    UID_PointsV1 unlabelled = MultiPoint("", {{10, 20}});
    EXPECT_EQ(6, unlabelled.GetKind());
    const std::vector<uint16_t> u = WriteChecked(unlabelled, unlabelled.GetSize());
    // Without a label the label start is 0 and the points follow the header at word 16.
    EXPECT_EQ(0u, U32At(u, 3));
    EXPECT_EQ(16u, U32At(u, 14));

    UID_PointsV1 empty;
    uint16_t word = 9;
    // An empty multi-point writes nothing, however large the room.
    EXPECT_EQ(&word, empty.Serialize(&word, 100));
}

TEST(MultiPoint, ClipKeepsWhatLiesInside)
{
    UID_PointsV1 inside = MultiPoint("", {{1, 1}, {1.5, 1.2}, {1.2, 1.9}});
    // The extent is north, south, east, west: 1 to 2 degrees on both axes.
    inside.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    // Clip returns the number of points kept.
    EXPECT_EQ(3, inside.Clip());
    EXPECT_DOUBLE_EQ(Deg(1.5), inside.GetPoint(1).GetLat());

    UID_PointsV1 partly = MultiPoint("Label", {{1.5, 0.5}, {1.5, 1.5}, {2.5, 1.5}, {1.2, 1.2}});
    partly.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    // Point 0 is out in longitude and point 2 in latitude; the two kept points keep their order.
    EXPECT_EQ(2, partly.Clip());
    // Clipping keeps the label, so the size only loses the two dropped points.
    EXPECT_EQ(16u + 3 + 6, partly.GetSize());
    double north, south;
    partly.GetBox(&north, &south, nullptr, nullptr);
    // The box shrinks to the kept points.
    EXPECT_DOUBLE_EQ(Deg(1.5), north);
    EXPECT_DOUBLE_EQ(Deg(1.2), south);
    WriteChecked(partly, partly.GetSize());

    UID_PointsV1 outside = MultiPoint("", {{5, 5}, {6, 6}});
    outside.SetClipExtent(Deg(2), Deg(1), Deg(2), Deg(1));
    EXPECT_EQ(0, outside.Clip());
    EXPECT_EQ(0, outside.IsValid());
    // With nothing kept only the 16 header words remain and IsValid gives 0.
    EXPECT_EQ(16u, outside.GetSize());
}

TEST(MultiPoint, ErasePoints)
{
    std::vector<std::pair<double, double>> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({i * 0.1, i * 0.1});
    UID_PointsV1 points = MultiPoint("", eight);
    // ErasePoints takes a first index and an end index, -1 meaning the end, and returns the count
    // left; an empty range, a first past the count and a reversed range all change nothing.
    EXPECT_EQ(8, points.ErasePoints(5, 5));
    EXPECT_EQ(8, points.ErasePoints(10, -1));
    EXPECT_EQ(8, points.ErasePoints(6, 3));
    EXPECT_EQ(16u + 24, points.GetSize());
    // Erasing 2 up to 5 removes points 2, 3 and 4, so the old point 5, at 0.5 degrees, moves to
    // index 2.
    EXPECT_EQ(5, points.ErasePoints(2, 5));
    EXPECT_DOUBLE_EQ(Deg(0.5), points.GetPoint(2).GetLat());
    // From 2 to the end leaves two points, 16 + 2 x 3 words.
    EXPECT_EQ(2, points.ErasePoints(2, -1));
    EXPECT_EQ(16u + 6, points.GetSize());
    WriteChecked(points, points.GetSize());
}

namespace
{
// The selection exactly as described: every candidate against every point
// selected so far.
std::vector<UID_PackedPointV1> ReferenceLevels(UID_PointsV1 points)
{
    // One spacing scale per level 0 to 6, passed to DetailDistance below.
    const double scales[7] = {0.00006, 0.0002, 0.00062, 0.002, 0.00625, 0.02778, 0.1};
    UID_PosExtent box;
    std::vector<UID_PackedPointV1> all;
    for (int i = 0; i < points.GetPointCount(); ++i)
    {
        all.push_back(points.GetPoint(i));
        box.Add(all.back().GetLat(), all.back().GetLon());
    }
    double n, s, e, w;
    box.Get(&n, &s, &e, &w);
    // Both box longitudes go through UnwrapLongitude before averaging, which matters for the
    // cluster at 179.6 degrees in the test below.
    double lon = (box.UnwrapLongitude(e) + box.UnwrapLongitude(w)) / 2;
    const UID_PackedPointV1 centre((n + s) / 2, lon, 3, -1);
    std::vector<std::pair<double, std::size_t>> sorted;
    for (std::size_t i = 0; i < all.size(); ++i)
        sorted.push_back({DetailDistance(box, all[i], centre, 1.0), i});
    // A stable sort keeps input order among equal distances, so the expected order is unique.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The point nearest the box centre is selected first, at level 0.
    std::vector<std::size_t> selection{sorted[0].second};
    std::vector<bool> chosen(all.size());
    chosen[sorted[0].second] = true;
    all[sorted[0].second].SetLevel(0);
    // Each level makes one pass over the candidates in distance order. A candidate is taken when
    // its DetailDistance to every selected point, at that level's scale, exceeds 8, so points
    // taken earlier in a pass count against later ones.
    for (int level = 0; level < 7; ++level)
        for (const auto& entry : sorted)
        {
            if (chosen[entry.second])
                continue;
            bool far = true;
            for (std::size_t s : selection)
                if (DetailDistance(box, all[entry.second], all[s], scales[level]) <= 8.0)
                {
                    far = false;
                    break;
                }
            if (far)
            {
                chosen[entry.second] = true;
                all[entry.second].SetLevel(level);
                selection.push_back(entry.second);
            }
        }
    // Result order: selected points in selection order, then the rest in distance order at level
    // 7.
    std::vector<UID_PackedPointV1> ordered;
    for (std::size_t s : selection)
        ordered.push_back(all[s]);
    for (const auto& entry : sorted)
        if (!chosen[entry.second])
        {
            all[entry.second].SetLevel(7);
            ordered.push_back(all[entry.second]);
        }
    return ordered;
}
} // namespace

TEST(MultiPoint, DetailLevelsMatchTheFullComparison)
{
    // Clusters at several scales, near the antimeridian and far north, so
    // that every level selects some points and leaves others.
    std::mt19937 random(11);
    struct Case
    {
        double lat, lon, spread;
    };
    for (const Case& c : {Case{10, 20, 1.0}, Case{0.5, 179.6, 0.6}, Case{78, -60, 0.8}})
    {
        UID_PointsV1 points;
        std::normal_distribution<double> noise(0, 1);
        for (int i = 0; i < 1500; ++i)
        {
            // The spread shrinks by 4 across each group of five points, so every cluster has
            // structure at five scales.
            const double scale = c.spread / std::pow(4.0, i % 5);
            double lon = c.lon + noise(random) * scale;
            // Longitudes pushed past 180 are wrapped to the negative side, so the 179.6 cluster
            // straddles the antimeridian.
            if (lon >= 180)
                lon -= 360;
            points.AddPoint(UID_PackedPointV1(Deg(c.lat + noise(random) * scale), Deg(lon), 3, -1));
        }
        const std::vector<UID_PackedPointV1> expected = ReferenceLevels(points);
        // AssignDetailLevels reorders the points as well as setting levels; both the order and the
        // levels must match the reference exactly.
        points.AssignDetailLevels();
        ASSERT_EQ(static_cast<int>(expected.size()), points.GetPointCount());
        int levels[8] = {};
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const UID_PackedPointV1& got = points.GetPoint(static_cast<int>(i));
            ASSERT_EQ(expected[i].GetLat(), got.GetLat()) << i;
            ASSERT_EQ(expected[i].GetLon(), got.GetLon()) << i;
            ASSERT_EQ(expected[i].GetLevel(), got.GetLevel()) << i;
            ++levels[got.GetLevel()];
        }
        // At least one point is at level 0, and some are left at level 7.
        EXPECT_EQ(1, levels[0] >= 1);
        EXPECT_GT(levels[7], 0);
    }

    UID_PointsV1 single = MultiPoint("", {{3, 4}});
    single.AssignDetailLevels();
    // A lone point is its own centre and so gets level 0.
    EXPECT_EQ(0, single.GetPoint(0).GetLevel());
}

TEST(MultiPoint, SelectionNeedsMoreThanTheSpacing)
{
    // At level 6 a point needs more than 8 / 0.1 = 80 m to every point
    // selected: 79.9 m from the first is too close, 81 m is not.
    const double metre = 1.0 / 6371200.0;
    UID_PointsV1 points;
    // The box runs from -1000 to 1000 m, so its centre is at 0, and the point at 0 is taken first
    // at level 0.
    for (double northing : {-1000.0, 0.0, 79.9, -81.0, 1000.0})
        points.AddPoint(UID_PackedPointV1(northing * metre, 0, 3, -1));
    points.AssignDetailLevels();
    // Points are found by latitude because AssignDetailLevels reorders them; -2 means not found.
    const auto levelAt = [&](double northing) {
        for (int i = 0; i < points.GetPointCount(); ++i)
            if (std::fabs(points.GetPoint(i).GetLat() - northing * metre) < 1e-12)
                return points.GetPoint(i).GetLevel();
        return -2;
    };
    EXPECT_EQ(0, levelAt(0));
    EXPECT_EQ(5, levelAt(-1000));
    EXPECT_EQ(5, levelAt(1000));
    EXPECT_EQ(6, levelAt(-81));
    // Traced: by distance the order is 0, 79.9, -81, -1000, 1000; at level 5 only the points at
    // 1000 m are far enough from the rest, -81 joins at level 6, and 79.9 is left over at level 7.
    EXPECT_EQ(7, levelAt(79.9));
    // Selected points first, in selection order; the rest behind them.
    EXPECT_EQ(0, points.GetPoint(0).GetLevel());
    EXPECT_EQ(6, points.GetPoint(3).GetLevel());
    EXPECT_EQ(7, points.GetPoint(4).GetLevel());
}
