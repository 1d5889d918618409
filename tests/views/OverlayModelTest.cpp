// The overlay's item keys, hit map, item texts and database reaction, and
// the receiver-style pixel routines, drawn into a back buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Enumeration.h"
#include "mission/AlertDatabase.h"
#include "mission/MissionDatabase.h"
#include "tests/views/FakePreview.h"

namespace {

// A style, pattern or symbol record: flags, width (pattern length), height
// (band width), then each row packed from the top bits, rows on new words.
std::vector<uint16_t> PackedRecord(bool threeBit, int width, const std::vector<std::vector<int>>& rows)
{
    const int perWord = threeBit ? 5 : 8, bits = threeBit ? 3 : 2, first = threeBit ? 12 : 14;
    std::vector<uint16_t> record = {uint16_t(threeBit ? 0x83 : 0x80), uint16_t(width), uint16_t(rows.size())};
    for (const auto& row : rows)
    {
        const int words = (width + perWord - 1) / perWord;
        std::vector<uint16_t> packed(std::size_t(words), 0);
        for (int i = 0; i < width; ++i)
            packed[std::size_t(i / perWord)] |= uint16_t(row[std::size_t(i)] << (first - (i % perWord) * bits));
        record.insert(record.end(), packed.begin(), packed.end());
    }
    return record;
}

const std::vector<int> Pattern5 = {1, 2, 3, 2, 1};

TEST(PixelRoutines, DrawsAndClipsAsTheReceiver)
{
    FakePreview view(64, 64);
    const auto style = PackedRecord(false, 5, {Pattern5});
    struct PhaseCase
    {
        short phase;
        int row;
    };
    // A phase outside 0..L-1 starts the pattern at 0.
    for (const PhaseCase c : {PhaseCase{7, 1}, PhaseCase{-1, 3}, PhaseCase{2, 5}})
    {
        view.DrawStyledLine(view.DC(), 0, c.row, 9, c.row, style.data(), c.phase, 0, false);
        const int start = c.phase == 2 ? 2 : 0;
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(view.At(x, c.row), Pattern5[std::size_t((start + x) % 5)]) << "phase " << c.phase << " x " << x;
    }

    // Consecutive segments: the shared end point keeps its index and the
    // pattern goes on. Five pixels end exactly at the pattern's end.
    for (const int firstEnd : {4, 6})
    {
        const int y = 10 + firstEnd;
        const short next = view.DrawStyledLine(view.DC(), 0, y, firstEnd, y, style.data(), 0, 0, false);
        const int shared = view.At(firstEnd, y);
        view.DrawStyledLine(view.DC(), firstEnd, y, firstEnd + 8, y, style.data(), next, 0, false);
        EXPECT_EQ(view.At(firstEnd, y), shared);
        for (int x = 0; x <= firstEnd + 8; ++x)
            EXPECT_EQ(view.At(x, y), Pattern5[std::size_t(x % 5)]) << "end " << firstEnd << " x " << x;
    }

    // Pattern length 1: a solid line in the first index, every pixel recorded.
    view.m_CurrentKey.Set(1, 3, 4, 1);
    const auto solid = PackedRecord(false, 1, {{2}});
    view.DrawStyledLine(view.DC(), 0, 20, 7, 23, solid.data(), 3, 0, false);
    for (int x = 0; x <= 7; ++x)
    {
        int found = 0;
        for (int y = 20; y <= 23; ++y)
            if (view.At(x, y) == 2)
                found += int(view.HitsAt(x, y).size());
        EXPECT_EQ(found, 1) << x;
    }
    view.m_CurrentKey.Clear();

    // Width 10: row 0 on the lower edge moving right, the upper moving left;
    // rows 1-9 transparent (3-bit index 5).
    std::vector<std::vector<int>> band(10, std::vector<int>(1, 5));
    band[0][0] = 3;
    const auto thick = PackedRecord(true, 1, band);
    view.DrawStyledLine(view.DC(), 10, 32, 30, 32, thick.data(), 0, 0, false);
    view.DrawStyledLine(view.DC(), 30, 52, 10, 52, thick.data(), 0, 0, false);
    EXPECT_EQ(view.At(20, 36), 3);
    EXPECT_EQ(view.At(20, 32), 15);
    EXPECT_EQ(view.At(20, 47), 3);
    EXPECT_EQ(view.At(20, 52), 15);

    // Symbols: 3-bit index 5 transparent, 2-bit every pixel a colour; the
    // first stored row is the bottom one.
    const auto three = PackedRecord(true, 2, {{5, 1}, {3, 5}});
    view.DrawSymbol(view.DC(), three.data(), 40, 5, 0, false);
    EXPECT_EQ(view.At(40, 5), 15);
    EXPECT_EQ(view.At(41, 5), 1);
    EXPECT_EQ(view.At(40, 4), 3);
    EXPECT_EQ(view.At(41, 4), 15);
    const auto two = PackedRecord(false, 2, {{0, 1}});
    view.DrawSymbol(view.DC(), two.data(), 44, 5, 0, false);
    EXPECT_EQ(view.At(44, 5), 0);
    EXPECT_EQ(view.At(45, 5), 1);
    // A symbol that claims more rows than its record holds draws nothing.
    view.DrawSymbol(view.DC(), two.data(), 48, 5, 0, false, uint32_t(two.size() - 1));
    EXPECT_EQ(view.At(48, 5), 15);

    // A line to its own start writes that one pixel once.
    view.m_CurrentKey.Set(1, 1, 9, 0);
    view.DrawLine(view.DC(), 50, 50, 50, 50, RGB(0, 0, 0), true);
    EXPECT_EQ(view.At(50, 50), 3);
    EXPECT_EQ(view.HitsAt(50, 50).size(), 1u);
    EXPECT_EQ(view.At(51, 50), 15);
    EXPECT_EQ(view.At(49, 50), 15);

    // Clipping: left of the view rejected, across it clipped to both edges.
    double x1 = -20, y1 = 10, x2 = -5, y2 = 30;
    EXPECT_EQ(view.ClipLine(&x1, &y1, &x2, &y2), 0);
    x1 = -10, y1 = 20, x2 = 74, y2 = 20;
    EXPECT_EQ(view.ClipLine(&x1, &y1, &x2, &y2), 1);
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 64);
    EXPECT_DOUBLE_EQ(y1, 20);
    EXPECT_EQ(view.ComputeOutCode(-1, 70), 1 | 8);
    EXPECT_EQ(view.ComputeOutCode(70, -1), 2 | 4);
}

TEST(PreviewItemKeys, KindsAndComparisons)
{
    PreviewItemKey key;
    key.Set(1, 2, 3, 4);
    key.Set(2, 9, 9, 9);
    EXPECT_EQ(key.number, 3);
    PreviewItemKey empty;
    empty.Set(1, 0, 0, 0);
    EXPECT_TRUE(empty.IsEmpty());
    PreviewItemKey leg2, leg3;
    leg2.Set(1, 3, 3, 2);
    leg3.Set(1, 3, 3, 3);
    EXPECT_TRUE(leg2.SameItem(leg3));
    EXPECT_TRUE(leg2 != leg3);
    PreviewItemKey featureA, featureB;
    featureA.Set(0, 1, 2, 3);
    featureB.Set(0, 1, 2, 4);
    EXPECT_FALSE(featureA.SameItem(featureB));
    PreviewItemKey bad1, bad2;
    bad1.kind = bad2.kind = 5;
    EXPECT_FALSE(bad1 == bad2);
    EXPECT_FALSE(bad1 != bad2);
    EXPECT_FALSE(bad1.SameItem(bad2));
}

TEST(HitMap, ItemsAtAPixelInPickOrder)
{
    FakePreview view(8, 8);
    auto record = [&view](int kind, int type, int number, int segment, int x, int y) {
        view.m_CurrentKey.Set(kind, type, number, segment);
        view.RecordHitPixel(x, y);
    };
    // Drawn in the previews' order: map feature, route, alert, waypoint.
    record(0, 2, 1, 5, 1, 1);
    record(1, 3, 2, 1, 1, 1);
    record(1, 2, 4, 0, 1, 1);
    record(1, 1, 17, 0, 1, 1);
    std::vector<PreviewItemKey> items;
    view.GetItemsAtPixel(items, 1 * 8 + 1, true, false);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[1].type, 2);
    EXPECT_EQ(items[2].type, 3);
    EXPECT_EQ(items[3].kind, 0);
    view.GetItemsAtPixel(items, 1 * 8 + 1, false, false);
    EXPECT_EQ(items.size(), 3u);

    // Route 3 as leg 2 then leg 3 at one pixel.
    record(1, 3, 3, 2, 2, 2);
    record(1, 3, 3, 3, 2, 2);
    view.GetItemsAtPixel(items, 2 * 8 + 2, false, true);
    EXPECT_EQ(items.size(), 2u);
    view.GetItemsAtPixel(items, 2 * 8 + 2, false, false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].segment, 2);

    // Route, waypoint, route: grouping stops at the second route.
    record(1, 3, 1, 1, 3, 3);
    record(1, 1, 5, 0, 3, 3);
    record(1, 3, 2, 1, 3, 3);
    view.GetItemsAtPixel(items, 3 * 8 + 3, false, true);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[1].number, 1);

    // Nothing is recorded outside the map, while panning or without a key.
    record(1, 1, 6, 0, 8, 0);
    record(1, 1, 6, 0, -1, 1);
    record(1, 1, 6, 0, 0, 8);
    view.GetItemsAtPixel(items, 8, false, false);
    EXPECT_TRUE(items.empty());
    view.m_PanDragging = true;
    record(1, 1, 6, 0, 4, 4);
    view.m_PanDragging = false;
    view.m_CurrentKey.Clear();
    view.RecordHitPixel(4, 4);
    view.GetItemsAtPixel(items, 4 * 8 + 4, true, false);
    EXPECT_TRUE(items.empty());

    view.ClearHitMap();
    view.GetItemsAtPixel(items, 1 * 8 + 1, true, false);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(view.m_HitMapClear, 1);
}

TEST(Overlay, TextsAndDatabaseEvents)
{
    MissionDatabase database;
    FakePreview view(8, 8);
    ASSERT_TRUE(view.Attach(&database));

    for (unsigned n : {1u, 2u, 3u})
        database.CreateWaypoint(n, 1);
    EXPECT_EQ(view.m_Invalidated, 3);
    ASSERT_TRUE(database.GetAlertDatabase()->CreateAlert(7, &AlertType::Area, "N"));
    ASSERT_TRUE(database.GetRouteDatabase()->CreateRoute(3, "ROAD"));

    std::string text;
    PreviewItemKey key;
    key.Set(1, 2, 7, 2);
    view.FormatItemText(text, key, true);
    EXPECT_EQ(text, "ALERT: 07-N          (Area) (Segment 2) ");
    view.FormatItemText(text, key, false);
    EXPECT_EQ(text, "ALERT: 07-N          (Area)");
    key.Set(1, 3, 3, 4);
    view.FormatItemText(text, key, true);
    EXPECT_EQ(text, "ROUTE: 03-ROAD       (Leg 4)");
    key.Set(1, 1, 2, 0);
    view.FormatItemText(text, key, false);
    EXPECT_EQ(text, "WAYPOINT: 002-WP002     ");
    key.Set(1, 1, 9, 0);
    view.FormatItemText(text, key, false);
    EXPECT_EQ(text, "");

    // Begin events stop repaints until their end event, which repaints once.
    const int pairs[][2] = {{0, 1}, {2, 3}, {4, 5}};
    for (const auto& pair : pairs)
    {
        const int before = view.m_Invalidated;
        view.OnDatabaseChanged(&database, pair[0], 0);
        view.OnDatabaseChanged(&database, 11, 1);
        view.OnDatabaseChanged(&database, 9, 3);
        EXPECT_EQ(view.m_Invalidated, before);
        view.OnDatabaseChanged(&database, pair[1], 0);
        EXPECT_EQ(view.m_Invalidated, before + 1);
    }

    // The properties callback drops what was being built and takes the number.
    view.m_Selection.Set(1, 1, 5, 0);
    view.m_RepaintOnChange = 0;
    MissionDataRenderer::OnPropertiesApplied(&view, 8);
    EXPECT_EQ(view.m_Selection.number, 8);
    EXPECT_EQ(view.m_RepaintOnChange, 1);
}

}  // namespace
