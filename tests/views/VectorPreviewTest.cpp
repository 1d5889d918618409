// The vector preview in a harness window that answers the main window's
// getters: projection, zoom steps and status texts, drawing of vector
// records into the back buffer and onto the window, the receiver display,
// the polar hatch, messages instead of maps, pan drag, the preview menu and
// damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/Enumeration.h"
#include "core/Position.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/views/PreviewHarness.h"
#include "tests/views/VectorRecordBuilder.h"
#include "views/preview/PreviewMenu.h"
#include "views/preview/ReceiverPalette.h"
#include "views/preview/VectorPreview.h"

using testrecords::Feature;
using testrecords::Symbol;
using testrecords::VectorRecord;
using testrecords::Vertex;

namespace {

// Twenty pixels per ten thousand metres gives pixels per metre, and multiplying by SphereRadius
// (metres per radian) turns that into pixels per radian, so offsets in pixels can be turned into
// angles.
constexpr double PixelsPerRadian = 20.0 / 10000.0 * SphereRadius;  // at "10km"
constexpr double Deg = 3.141592653589793 / 180.0;

// The test map: a box 2 x 0.006 rad about (0, 0) with known features, by
// pixel offsets from the view centre at the starting scale.
Vertex At(double dx, double dy, int role = 0, int level = 0)
{
    // Vertex takes latitude first, then longitude. Screen y grows downward, so a positive dy
    // becomes a negative latitude. For example, At(50, -30) lies 50 pixels east and 30 pixels
    // north of the centre.
    return Vertex{-dy / PixelsPerRadian, dx / PixelsPerRadian, role, level};
}

// The tests below index the back buffer by these pixel offsets, so a feature cannot move without
// changing its checks. The second Feature field picks a symbol from the kind's table: the point
// using LOWSYM is the one hidden by its threshold, and the area using NOTHING is the one that
// leaves the background.
VectorRecord TestMap()
{
    VectorRecord map;
    // The box is only a few dozen pixels tall at the starting scale: the check at (0, -45) expects
    // white outside it.
    map.north = 0.003;
    map.south = -0.003;
    map.east = 0.01;
    map.west = -0.01;
    // Point symbols: a 4 x 2 mark (bottom row full, top row its left pixel),
    // and one whose threshold hides it at this scale.
    map.points = {Symbol{"PEAK", {0x83, 4, 2, 0x36DB, 0x3000 | (3 << 9) | (3 << 6) | (3 << 3), 0x36DB}, 1000},
                  Symbol{"LOWSYM", {0x80, 1, 1, 0xC000}, 100}};
    // This assignment replaces the pattern given in the braced list above. The pixel checks on the
    // 4 x 2 mark follow this icon, not that list.
    map.points[0].icon = {0x83, 4, 2, uint16_t((3 << 12) | (3 << 9) | (3 << 6) | (3 << 3)),
                          uint16_t((3 << 12) | (5 << 9) | (5 << 6) | (5 << 3))};
    map.lines = {Symbol{"ROAD", {0x80, 1, 1, 0xC000}, 1000}};
    // The second area symbol's value leaves the background showing, which the check at (70, -20)
    // depends on.
    map.areas = {Symbol{"FOREST", {0x80, 1, 1, 0x8000}, 1000}, Symbol{"NOTHING", {0x83, 1, 1, 5 << 12}, 1000}};
    // The fifth feature repeats its last vertex to test triangle filling, and the last one mixes
    // vertex levels 7, 6 and 0 to test level skipping.
    map.features = {
        Feature{1, 0, {{At(-60, -10)}}, "HILL"},
        Feature{0, 1, {{At(-40, -10)}}, ""},
        Feature{4, 0, {{At(10, -30, 1), At(50, -30, 2), At(10, 10, 3)}}, ""},
        Feature{4, 1, {{At(60, -30, 1), At(100, -30, 2), At(60, 10, 3)}}, ""},
        Feature{4, 0, {{At(10, 15, 1), At(40, 15, 2), At(10, 30, 3), At(10, 30, 3)}}, ""},
        Feature{2, 0, {{At(-100, 20, 0, 7), At(-90, 30, 0, 6), At(-80, 20, 0, 0)}}, ""},
    };
    return map;
}

class VectorPreviewTest : public ::testing::Test
{
protected:
    // The mission data singleton is destroyed first so an editor state left by an earlier test
    // cannot change what is drawn. The harness must exist before the preview, because its window
    // is the preview's parent, and control id 154 is the uId the tooltip lookup uses later.
    void SetUp() override
    {
        MissionPreviewData::DestroyInstance();
        harness.reset(new Harness(&mapSet, &database));
        preview.reset(new VectorPreview(&mapSet));
        const RECT rect = {0, 0, 420, 320};
        ASSERT_TRUE(preview->Create(harness->window, rect, 154));
        preview->ShowWindow(SW_SHOW);
    }
    // Children go first: the preview window is reset before the harness window that owns it, and
    // the singleton is cleared again for the next test.
    void TearDown() override
    {
        preview.reset();
        harness.reset();
        MissionPreviewData::DestroyInstance();
    }

    // Maps take indices in the order added, TestMap usually being 0, and the Show calls below pick
    // them by those indices.
    void Add(const VectorRecord& map) { ASSERT_TRUE(mapSet.InsertObject(map.Build(), -1)); }
    void Show(const std::vector<int>& indices)
    {
        preview->ShowMaps(indices);
        Redraw();
    }
    // Invalidating alone only queues a paint; UpdateWindow paints at once, so the back buffer and
    // hit map are current when the next check reads them.
    void Redraw()
    {
        preview->ForceInvalidate();
        UpdateWindow(preview->m_hWnd);
    }
    SIZE View() const { return preview->GetViewSize(); }
    // Back-buffer index and painted colour at an offset from the view centre.
    int Index(int dx, int dy) const
    {
        // Offsets are from the view centre, so Index(0, 0) is the centre pixel whatever the window
        // size.
        return preview->m_BackBuffer.GetIndex(View().cx / 2 + dx, View().cy / 2 + dy);
    }
    // WM_PRINTCLIENT renders into a memory bitmap, so the colour read does not depend on the
    // window being on screen or uncovered. The old object is selected back before the bitmap is
    // deleted.
    COLORREF Painted(int x, int y)
    {
        RECT client;
        GetClientRect(preview->m_hWnd, &client);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageW(preview->m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const COLORREF color = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return color;
    }
    // The tests read pane 0 for the region text under the mouse and pane 2 for the scale text.
    std::string Pane(int pane) { return harness->statusBar.GetPaneText(pane); }
    void Picture(const char* what) { testsupport::SaveScreenshot(harness->window, "views_preview_test", what); }

    TessarySet mapSet;
    MissionDatabase database;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<VectorPreview> preview;
};

TEST_F(VectorPreviewTest, DrawsTheFeaturesOfARecord)
{
    Add(TestMap());
    Show({0});
    Picture("features");
    EXPECT_EQ(Index(0, 0), 0);  // map background
    EXPECT_EQ(Index(0, -45), PaletteWhite);  // outside the map box
    EXPECT_EQ(Index(20, -20), 2);        // 1 x 1 pattern of value 2
    EXPECT_EQ(Index(70, -20), 0);        // value 5 leaves the background
    // The 4 x 2 mark: its bottom-left pixel at x - 2, y + 1.
    EXPECT_EQ(Index(-62, -9), 3);
    EXPECT_EQ(Index(-59, -9), 3);
    EXPECT_EQ(Index(-58, -9), 0);
    EXPECT_EQ(Index(-62, -10), 3);
    EXPECT_EQ(Index(-61, -10), 0);
    EXPECT_EQ(Index(-40, -10), 0);       // threshold below the metres per pixel
    // The polyline skips its level-6 point but keeps its first point.
    EXPECT_EQ(Index(-100, 20), 3);
    EXPECT_EQ(Index(-90, 20), 3);
    EXPECT_EQ(Index(-90, 30), 0);
    // Repeated vertices fill their triangle once.
    const SIZE view = View();
    // The hit map is row-major: row y starts at y * cx. The pixel 14 right of and 20 below the
    // centre lies in the triangle with the doubled vertex, and exactly one hit there shows the
    // duplicate was not filled twice.
    const auto hits = preview->m_HitMap.List(std::size_t(view.cy / 2 + 20) * std::size_t(view.cx) + std::size_t(view.cx / 2 + 14));
    EXPECT_EQ(hits.size(), 1u);

    // Hovering the labelled point names it.
    const LPARAM at = MAKELPARAM(view.cx / 2 - 61, view.cy / 2 - 9);
    // This offset is a pixel of the PEAK mark, the labelled point.
    SendMessageW(preview->m_hWnd, WM_MOUSEMOVE, 0, at);
    char text[256] = "";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = preview->m_hWnd;
    tool.uId = 154;
    tool.lpszText = text;
    SendMessageA(preview->GetTooltip(), TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    // The label goes on a second line after CRLF, indented by nine spaces.
    EXPECT_STREQ(text, "MAP: PEAK\r\n         HILL");

    // With the editor on no map feature enters the hit map.
    MissionPreviewData::Instance()->SetEditorEnabled(TRUE);
    Redraw();
    EXPECT_EQ(Index(20, -20), 2);
    EXPECT_TRUE(preview->m_HitMap.pool.empty());
}

// The "MAP: " text has a second, indented line only where a label is: the
// labelled point always, labelled lines, areas and multipoints when their
// label offset is not 0.
TEST_F(VectorPreviewTest, MapTextsHaveALabelLineOnlyWhereThereIsALabel)
{
    // The same vertex lists are reused by several cases, so the cases differ only in kind and
    // label.
    const std::vector<Vertex> line = {At(-100, 20), At(-80, 20)};
    const std::vector<Vertex> triangle = {At(10, 15, 1), At(40, 15, 2), At(10, 30, 3)};
    const std::vector<Vertex> points = {At(-20, 5), At(-10, 5)};
    const struct
    {
        Feature feature;
        bool labelledWithoutLabel;  // its kind made the labelled one, offset 0 kept
        const char* text;
    } cases[] = {
        {Feature{1, 0, {{At(-60, -10)}}, "HILL"}, false, "MAP: PEAK\r\n         HILL"},
        {Feature{0, 0, {{At(-60, -10)}}, ""}, false, "MAP: PEAK"},
        {Feature{2, 0, {line}, ""}, false, "MAP: ROAD"},
        {Feature{3, 0, {line}, "RIVER"}, false, "MAP: ROAD\r\n         RIVER"},
        {Feature{2, 0, {line}, ""}, true, "MAP: ROAD"},
        {Feature{5, 0, {triangle}, "WOOD"}, false, "MAP: FOREST\r\n         WOOD"},
        {Feature{4, 0, {triangle}, ""}, true, "MAP: FOREST"},
        {Feature{7, 0, {points}, "WELLS"}, false, "MAP: PEAK\r\n         WELLS"},
        {Feature{6, 0, {points}, ""}, true, "MAP: PEAK"},
    };
    // The case features replace the test map's own, so case i becomes feature number i + 1 in the
    // keys used below.
    VectorRecord map = TestMap();
    map.features.clear();
    for (const auto& c : cases)
        map.features.push_back(c.feature);
    Add(map);
    // The map set takes no such feature from a builder or a file: the kind
    // is changed in the record it holds.
    uint16_t* record = nullptr;
    ASSERT_EQ(mapSet.GetObject(0, &record), 1);
    // Words 135 and 136 hold the 32-bit offset of the first tile, and the tile's first feature
    // starts 16 words after it.
    uint32_t feature = (record[135] | (uint32_t(record[136]) << 16)) + 16;
    for (const auto& c : cases)
    {
        if (c.labelledWithoutLabel)
        {
            // Words 3 and 4 must already be 0, so setting the flag in word 2 yields a labelled
            // kind whose label offset is 0.
            ASSERT_EQ(record[feature + 3] | record[feature + 4], 0);
            record[feature + 2] |= 1 << 2;
        }
        // Words 0 and 1 of each feature hold its 32-bit size in words, which steps to the next
        // feature in case order.
        feature += record[feature] | (uint32_t(record[feature + 1]) << 16);
    }
    Show({0});
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        PreviewItemKey key;
        key.Set(0, 0, 1, int(i + 1));
        std::string text;
        preview->FormatMapFeatureText(text, key);
        EXPECT_EQ(text, cases[i].text) << "feature " << i + 1;
    }
}

TEST_F(VectorPreviewTest, ProjectsAcrossTheAntimeridianAndThePoles)
{
    Add(TestMap());
    Show({0});
    const SIZE view = View();
    // This is radians per pixel at the current scale, the reverse of GetPixelsPerMetre times the
    // radius.
    const double unit = 1.0 / (preview->GetPixelsPerMetre() * SphereRadius);
    double x = 0, y = 0;
    preview->LatLonToPixel(0, (12.0 - view.cx / 2) * unit, &x, &y);
    EXPECT_NEAR(x, 12.5, 1e-6);
    preview->LatLonToPixel(0, (-12.0 - view.cx / 2) * unit, &x, &y);
    EXPECT_NEAR(x, -12.5, 1e-6);
    double lat = 0, lon = 0;
    // Pixel rows far past either edge must still give a latitude no further than a pole.
    for (const double py : {-1e9, 1e9})
    {
        preview->PixelToLatLon(0, py, 1.0, 1.0, true, &lat, &lon);
        EXPECT_LE(std::fabs(lat), 3.141592653589793 / 2);
    }

    // Maps at +179 and -179 degrees make one narrow box.
    VectorRecord east, west, across;
    // Map 3 has west greater than east, so its box crosses 180 degrees. Maps 1 and 2 sit either
    // side of it.
    east.north = west.north = across.north = 0.01;
    east.south = west.south = across.south = -0.01;
    east.west = 178.5 * Deg;
    east.east = 179.5 * Deg;
    west.west = -179.5 * Deg;
    west.east = -178.5 * Deg;
    across.west = 179.9 * Deg;
    across.east = -179.9 * Deg;
    Add(east);
    Add(west);
    Add(across);
    Show({1, 2});
    // Joined across the antimeridian, the two boxes span about 3 degrees. Joined the long way
    // round they would span about 357.
    EXPECT_LT(preview->m_MapMaxLon - preview->m_MapMinLon, 4 * Deg);

    // A map across 180 degrees shows on both sides of a view across it.
    Show({3});
    Picture("antimeridian");
    EXPECT_EQ(Index(-3, 0), 0);
    EXPECT_EQ(Index(3, 0), 0);
    EXPECT_EQ(Index(-3, 30), 0);
    EXPECT_EQ(Index(0, -135), PaletteWhite);

    // Polar regions: hatched north of the limit, plain south of it, and the
    // status bar names the region under the mouse.
    VectorRecord north, south;
    // Map 4 spans the polar limit in the north and map 5 mirrors it in the south, so one row of
    // the view marks the limit.
    north.north = 1.42;
    north.south = 1.385;
    north.east = 0.02;
    north.west = -0.02;
    south.north = -1.385;
    south.south = -1.42;
    south.east = 0.02;
    south.west = -0.02;
    Add(north);
    Add(south);
    Show({4});
    Picture("polar");
    POINT limit = {};
    preview->LatLonToPoint(PolarLimit, 0, &limit);
    // The limit row must fall inside the view, away from its edges, or the north/south count below
    // would prove nothing.
    ASSERT_GT(limit.y, 4);
    ASSERT_LT(limit.y, view.cy - 4);
    int hatchNorth = 0, hatchSouth = 0;
    // Index 3 is the hatch colour here. North of the limit row it must be common, and south of it
    // absent.
    for (int yy = 0; yy < view.cy; ++yy)
        for (int xx = 0; xx < view.cx; ++xx)
            if (preview->m_BackBuffer.GetIndex(xx, yy) == 3)
                (yy < limit.y ? hatchNorth : hatchSouth) += 1;
    EXPECT_GT(hatchNorth, 50);
    EXPECT_EQ(hatchSouth, 0);
    SendMessageW(preview->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(view.cx / 2, 2));
    // The region pane is read only after both the mouse move and WM_SETCURSOR have reached the
    // preview.
    SendMessageW(preview->m_hWnd, WM_SETCURSOR, WPARAM(preview->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Pane(0), "In North Polar Region");
    Show({5});
    SendMessageW(preview->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(view.cx / 2, view.cy - 2));
    SendMessageW(preview->m_hWnd, WM_SETCURSOR, WPARAM(preview->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Pane(0), "In South Polar Region");
}

TEST_F(VectorPreviewTest, ZoomStepsAndScaleText)
{
    Add(TestMap());
    Show({0});
    // The steps run 10km, then 8km after one zoom in, then 20km after two zoom outs. Scale indices
    // go from 0, the coarsest, to 17, the finest at 50m.
    EXPECT_EQ(Pane(2), "Scale: 10km");
    EXPECT_TRUE(harness->statusBar.m_IconShown);
    preview->ZoomIn(nullptr);
    EXPECT_EQ(Pane(2), "Scale: 8km");
    EXPECT_EQ(harness->updateUi, 1);
    preview->ZoomOut(nullptr);
    preview->ZoomOut(nullptr);
    EXPECT_EQ(Pane(2), "Scale: 20km");
    while (preview->CanZoomOut())
        preview->ZoomOut(nullptr);
    // A zoom past either limit leaves the scale index as it is and sends no UI update, which is
    // what the unchanged counter shows.
    int sent = harness->updateUi;
    preview->ZoomOut(nullptr);
    EXPECT_EQ(preview->GetScaleIndex(), 0);
    EXPECT_EQ(harness->updateUi, sent);
    while (preview->CanZoomIn())
        preview->ZoomIn(nullptr);
    EXPECT_EQ(Pane(2), "Scale: 50m");
    sent = harness->updateUi;
    preview->ZoomIn(nullptr);
    EXPECT_EQ(preview->GetScaleIndex(), 17);
    EXPECT_EQ(harness->updateUi, sent);
    Redraw();
    Picture("finest");
}

TEST_F(VectorPreviewTest, ReceiverDisplayLeavesTheBackBufferAsItWas)
{
    Add(TestMap());
    Show({0});
    const SIZE view = View();
    const int cx = view.cx / 2, cy = view.cy / 2;
    // The receiver frame is 160 pixels wide and centred on the view.
    const RECT frame = preview->m_ReceiverRect;
    ASSERT_EQ(frame.right - frame.left, 160);
    ASSERT_EQ((frame.left + frame.right) / 2, cx);
    auto snapshot = [this, &view]() {
        std::vector<int> indices;
        for (int y = 0; y < view.cy; ++y)
            for (int x = 0; x < view.cx; ++x)
                indices.push_back(preview->m_BackBuffer.GetIndex(x, y));
        return indices;
    };
    const auto before = snapshot();
    EXPECT_EQ(Painted(cx + 100, cy), RGB(160, 160, 90));
    EXPECT_EQ(Painted(cx, cy - 45), RGB(255, 255, 255));

    preview->SetReceiverDisplay(true);
    Picture("receiver-display");
    EXPECT_EQ(Painted(frame.left, cy), RGB(0, 128, 0));
    EXPECT_EQ(Painted(cx, frame.top), RGB(0, 128, 0));
    EXPECT_EQ(Painted(cx - 20, cy + 25), RGB(160, 160, 90));
    EXPECT_EQ(Painted(cx + 30, cy - 20), RGB(60, 60, 34));
    EXPECT_EQ(Painted(cx, cy - 45), RGB(160, 160, 90));
    EXPECT_EQ(Painted(cx + 100, cy), RGB(232, 232, 214));
    EXPECT_EQ(Painted(cx + 100, cy - 45), RGB(255, 255, 255));
    // The back buffer is unchanged while the window shows new colours, so the receiver display is
    // drawn only onto the window. Turning it off restores the earlier colours.
    EXPECT_TRUE(snapshot() == before);

    preview->SetReceiverDisplay(false);
    EXPECT_EQ(Painted(cx + 100, cy), RGB(160, 160, 90));
    EXPECT_EQ(Painted(cx, cy - 45), RGB(255, 255, 255));
    EXPECT_EQ(Painted(frame.left, cy), RGB(160, 160, 90));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(VectorPreviewTest, MessagesInsteadOfMaps)
{
    const SIZE view = View();
    struct Case
    {
        std::vector<int> indices;
        const char* text;
    };
    // An index list of {-1} gives message 400, shown as no vector maps, and an empty list gives
    // message 401, shown as none enabled. In both cases the scale pane is empty and the icon is
    // hidden.
    for (const Case& c : {Case{{-1}, "no-vector-maps"}, Case{{}, "none-enabled"}})
    {
        Show(c.indices);
        Picture(c.text);
        EXPECT_EQ(preview->m_MessageId, c.indices.empty() ? 401u : 400u);
        EXPECT_EQ(Pane(2), "");
        EXPECT_FALSE(harness->statusBar.m_IconShown);
        EXPECT_EQ(Painted(2, 2), RGB(255, 255, 255));
        // Some text is drawn about the centre, none near the edges.
        int dark = 0;
        for (int x = view.cx / 2 - 60; x < view.cx / 2 + 60; ++x)
            for (int y = view.cy / 2 - 8; y < view.cy / 2 + 8; ++y)
                dark += Painted(x, y) != RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GT(dark, 20);
        // The aggregate initialiser sets cbSize, the first member, and zeroes the rest.
        SCROLLBARINFO bar = {sizeof bar};
        GetScrollBarInfo(preview->m_hWnd, OBJID_HSCROLL, &bar);
        // The bar's arrows (Wine reports the state there) are unavailable.
        EXPECT_TRUE((bar.rgstate[0] | bar.rgstate[1]) & STATE_SYSTEM_UNAVAILABLE);
        // With only a message showing, a pan press starts no drag, takes no capture and keeps the
        // arrow cursor.
        preview->SetToolMode(ToolPan);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
        SendMessageW(preview->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(view.cx / 2, view.cy / 2));
        EXPECT_FALSE(preview->IsDragging());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(preview->GetToolMode(), ToolPan);
    }
}

TEST_F(VectorPreviewTest, PanDragAndCreateWaypointsPress)
{
    Add(TestMap());
    Show({0});
    const SIZE view = View();
    const POINT start = preview->GetScrollPosition();
    preview->SetToolMode(ToolPan);
    // Dragging from (200, 150) to (170, 130) moves the mouse by (-30, -20), and the scroll
    // position moves by (+30, +20), the other way.
    SendMessageW(preview->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150));
    EXPECT_TRUE(preview->IsPanDragging());
    SendMessageW(preview->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(170, 130));
    SendMessageW(preview->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(170, 130));
    const POINT moved = preview->GetScrollPosition();
    EXPECT_EQ(moved.x - start.x, 30);
    EXPECT_EQ(moved.y - start.y, 20);
    EXPECT_EQ(preview->GetToolMode(), ToolPan);
    EXPECT_EQ(GetCapture(), nullptr);
    // The map moved with the mouse.
    Redraw();
    // The value-2 fill pixel checked at (20, -20) before the drag is now found 30 pixels left of
    // and 20 pixels above that point.
    EXPECT_EQ(preview->m_BackBuffer.GetIndex(view.cx / 2 + 20 - 30, view.cy / 2 - 20 - 20), 2);

    preview->SetToolMode(ToolCreateWaypoints);
    // Only while the button is down does the press switch to ToolHandleDrag; the release returns
    // to the waypoint tool without capture.
    SendMessageW(preview->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(preview->GetToolMode(), ToolHandleDrag);
    SendMessageW(preview->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(preview->GetToolMode(), ToolCreateWaypoints);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(preview->IsDragging());
}

TEST_F(VectorPreviewTest, PreviewMenuInsertsItsTwoItemsForOneClick)
{
    // Menu 2 of the main menu is the preview popup that PreviewMenu works on.
    HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINMENU));
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 2);
    auto texts = [](HMENU menu) {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
        {
            char text[64] = "";
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
        return items;
    };
    const auto before = texts(popup);
    std::vector<std::string> shown;
    // Only the first idle call records the shown items, and EndMenu closes the menu so that Track
    // returns.
    harness->onMenuIdle = [&]() {
        if (shown.empty())
            shown = texts(popup);
        EndMenu();
    };
    PreviewMenu menu;
    // A PreviewMenu with no menu set is tracked first, and it returns 0 as well.
    EXPECT_EQ(menu.Track(harness->window, true, 100, 100, true, false), 0);
    menu.SetMenu(popup);
    EXPECT_EQ(menu.Track(harness->window, true, 100, 100, true, false), 0);
    // The shown menu has Center Here with a separator at positions 2 and 3, and Center Object with
    // a separator at 7 and 8. After Track the popup's texts match their state before it.
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown[2], "Center Here");
    EXPECT_EQ(shown[3], "");
    EXPECT_EQ(shown[7], "Center Object");
    EXPECT_EQ(shown[8], "");
    EXPECT_EQ(GetMenuState(popup, 7, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_TRUE(texts(popup) == before);
    DestroyMenu(bar);
}

// Damaged records: every offset, size and count is taken only as far as the
// record reaches; what does not fit is not drawn and ends the map.
TEST_F(VectorPreviewTest, DamagedRecordsEndTheirDrawing)
{
    Add(TestMap());
    uint16_t* record = nullptr;
    ASSERT_EQ(mapSet.GetObject(0, &record), 1);
    // Words 3 and 4 hold the record length in 16-bit words. The good copy is restored into the
    // record before each case, so every case damages a single field.
    const uint32_t length = record[3] | (uint32_t(record[4]) << 16);
    const std::vector<uint16_t> good(record, record + length);
    const uint32_t tile = good[135] | (uint32_t(good[136]) << 16);
    const uint32_t feature = tile + 16;
    struct Damage
    {
        const char* what;
        uint32_t word;
        uint16_t value;
        bool drawsFeatures;
    };
    const Damage cases[] = {
        {"first tile past the end", 135, 0xFFF0, false},
        {"first tile high word", 136, 0x7FFF, false},
        {"tile size 0", tile, 0, false},
        {"tile size past the end", tile, uint16_t(length - tile + 1), false},
        {"tile count 32767", 133, 32767, true},
        {"feature count 32767", tile + 14, 32767, true},
        {"feature size 0", feature, 0, false},
        {"feature size past the end", feature, 0xFFFF, false},
        {"point count 32767", 118, 32767, true},
        {"line count 32767", 125, 32767, true},
        {"area count -1", 132, 0xFFFF, false},
        {"point table past the end", 112, 0xFFFF, true},
        {"point rows past the end", 116, 0xFFF0, true},
        {"names past the end", 110, 0xFFF0, true},
        {"record length cut to the head", 3, 140, false},
        {"level resolution not a number", 96, 0xFFFF, true},
    };
    for (const Damage& d : cases)
    {
        std::copy(good.begin(), good.end(), record);
        // The level resolution case sets both words 96 and 97, which the single-word path cannot
        // express.
        if (d.word == 96)
        {
            record[96] = 0xFFFF;
            record[97] = 0xFFFF;
        }
        else
            record[d.word] = d.value;
        Show({0});
        std::string text;
        // The texts are discarded. The loop runs the text reader over tiles 0 to 2 and features 0
        // to 7, past what the damaged record holds.
        for (int t = 0; t < 3; ++t)
            for (int f = 0; f < 8; ++f)
            {
                PreviewItemKey key;
                key.Set(0, 0, t, f);
                preview->FormatMapFeatureText(text, key);
            }
        SCOPED_TRACE(d.what);
        // Whatever the damage, the centre shows either the map background or white.
        EXPECT_EQ(Index(0, 0) == 0 || Index(0, 0) == PaletteWhite, true);
        if (!d.drawsFeatures)
            EXPECT_NE(Index(20, -20), 2);
    }
    // After every case, the undamaged record draws its fill at (20, -20) again.
    std::copy(good.begin(), good.end(), record);
    Show({0});
    EXPECT_EQ(Index(20, -20), 2);
}

TEST_F(VectorPreviewTest, WaypointsWidenTheMapBoxAndGetTheBackground)
{
    // The preview attached itself to the harness's database when created.
    EXPECT_EQ(preview->GetDatabase(), &database);
    // Position takes degrees, so the radian values are scaled up by this factor.
    const double degrees = 180.0 / 3.141592653589793;
    database.CreateWaypoint(1, 1);
    database.CreateWaypoint(2, 1);
    // Both waypoints lie east of the map's 0.01 rad edge, and the farther one at 0.015 rad sets
    // the widened m_MapMaxLon.
    database.SetPosition(1, Position(0.0005 * degrees, 0.012 * degrees, &DatumIdentifier::WGD));
    database.SetPosition(2, Position(-0.0005 * degrees, 0.015 * degrees, &DatumIdentifier::WGD));
    Add(TestMap());
    Show({0});
    Picture("waypoints");
    EXPECT_NEAR(preview->m_MapMaxLon, 0.015, 1e-4);
    // The offsets are measured from the centre of the widened view. The pixel at 170 is
    // background, while 140 and the point 20 below 170 stay white.
    EXPECT_EQ(Index(170, 0), 0);
    EXPECT_EQ(Index(140, 0), PaletteWhite);
    EXPECT_EQ(Index(170, 20), PaletteWhite);
}

}  // namespace
