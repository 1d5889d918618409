// The mission overlay drawn by the vector preview over a map: waypoint
// symbols and course vectors, routes, alert outlines and the display
// settings, checked at the pixels where the preview projects each item; and
// the clipped chord of the tracing routines, checked against a full walk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "core/Enumeration.h"
#include "core/Position.h"
#include "mapset/document/TessarySet.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "tests/support/Screenshot.h"
#include "tests/views/FakePreview.h"
#include "tests/views/PreviewHarness.h"
#include "tests/views/VectorRecordBuilder.h"
#include "views/preview/ReceiverPalette.h"
#include "views/preview/VectorPreview.h"

namespace {

// Divides the geodetic radians that SphereToEllipsoid yields, so LatLon receives degrees.
constexpr double RadiansPerDegree = 3.141592653589793 / 180.0;
// These are palette indices as the back buffer's GetIndex returns them, not RGB values. The tests
// expect Yellow for editor drawing, Cyan for the selection, Black for the symbol and course vector
// with the editor off, and Grey for route chevrons.
constexpr int Yellow = 9;
constexpr int Cyan = 10;
constexpr int Black = 3;
constexpr int Grey = 2;

// Each test builds a fresh display-settings singleton, a harness window over the map set and
// mission database, and a vector preview inside that window showing one map record. Mission items
// are then added through the database and checked, after Redraw, in the back buffer and the hit
// map.
class MissionDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Destroying the singleton first drops display settings that a previous test left behind,
        // so every test starts from Settings(2, 2, 2, false).
        MissionPreviewData::DestroyInstance();
        Settings(2, 2, 2, false);
        harness.reset(new Harness(&mapSet, &database));
        preview.reset(new VectorPreview(&mapSet));
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test reads a
        // preview that has no window.
        ASSERT_TRUE(preview->Create(harness->window, RECT{0, 0, 420, 320}, 154));
        preview->ShowWindow(SW_SHOW);
        // One map record reaching 0.02 north and south and 0.03 east and west of the origin, in
        // the builder's units, is inserted as the set's only object and shown as map 0.
        testrecords::VectorRecord map;
        map.north = 0.02;
        map.south = -0.02;
        map.east = 0.03;
        map.west = -0.03;
        ASSERT_TRUE(mapSet.InsertObject(map.Build(), -1));
        preview->ShowMaps({0});
    }
    void TearDown() override
    {
        // The preview was created inside the harness window, so it is destroyed first. The
        // singleton goes last, mirroring SetUp.
        preview.reset();
        harness.reset();
        MissionPreviewData::DestroyInstance();
    }

    static void Settings(int waypoints, int routes, int alerts, bool editor)
    {
        // Writes the three display values and the editor flag straight onto the singleton. The
        // tests call Redraw after every change before reading any pixel.
        MissionPreviewData* state = MissionPreviewData::Instance();
        state->SetWaypointDisplay(waypoints);
        state->SetRouteDisplay(routes);
        state->SetAlertDisplay(alerts);
        state->SetEditorEnabled(editor);
    }
    void Redraw()
    {
        // Invalidating and then calling UpdateWindow paints synchronously, so the back buffer and
        // hit map reflect the current database and settings when the checks read them.
        preview->ForceInvalidate();
        UpdateWindow(preview->m_hWnd);
    }
    // Integer halves of the view size. For the 420 by 320 view that the later half-diagonal
    // comment assumes, this is (210, 160).
    POINT Centre() const { return POINT{preview->GetViewSize().cx / 2, preview->GetViewSize().cy / 2}; }
    // Waypoint n placed where the preview shows the view centre + (dx, dy).
    void Place(unsigned n, int dx, int dy)
    {
        // Converts the target pixel to sphere coordinates at the preview's own per-pixel scale,
        // then to geodetic coordinates, so the waypoint projects back to that pixel. An ASSERT
        // failure here returns from Place only, not from the calling test.
        const POINT c = Centre();
        double sphere[2] = {};
        preview->PixelToLatLon(c.x + dx, c.y + dy, preview->GetLatRadiansPerPixel(), preview->GetLonRadiansPerPixel(),
                               false, &sphere[0], &sphere[1]);
        double geodetic[3] = {};
        preview->SphereToEllipsoid(sphere, 1, geodetic);
        database.CreateWaypoint(n, 1);
        ASSERT_TRUE(database.SetPosition(
            n, Position(LatLon{geodetic[0] / RadiansPerDegree, geodetic[1] / RadiansPerDegree}, 1)));
    }
    // Where the preview draws waypoint n.
    POINT Projected(unsigned n)
    {
        // Uses the preview's own waypoint lookup and projection rather than the placed pixel, so
        // the checks follow where the waypoint is actually drawn. long() truncates the fraction
        // toward zero.
        double lat = 0, lon = 0, x = 0, y = 0;
        preview->GetWaypointSpherePosition(n, &lat, &lon);
        preview->LatLonToPixel(lat, lon, &x, &y);
        return POINT{long(x), long(y)};
    }
    int At(int x, int y) const { return preview->m_BackBuffer.GetIndex(x, y); }
    // The mission items recorded at a pixel, as (type, number).
    std::set<std::pair<int, int>> Items(int x, int y)
    {
        std::set<std::pair<int, int>> items;
        // The hit map is indexed row-major, as y times view width plus x. Keys of other kinds,
        // such as map features, are dropped, and the set collapses several segments of one item
        // into a single entry.
        for (const PreviewItemKey& key : preview->m_HitMap.List(std::size_t(y * preview->GetViewSize().cx + x)))
            if (key.kind == PreviewItemKey::MissionItem)
                items.insert({key.type, key.number});
        return items;
    }
    bool Has(int x, int y, int type, int number) { return Items(x, y).count({type, number}) > 0; }
    // Pixels anywhere in the view recorded for that item.
    int CountRecorded(int type, int number)
    {
        // Calls Items at every pixel of the view, so a result of zero means the item was drawn
        // nowhere.
        int count = 0;
        const SIZE view = preview->GetViewSize();
        for (int y = 0; y < view.cy; ++y)
            for (int x = 0; x < view.cx; ++x)
                count += Has(x, y, type, number) ? 1 : 0;
        return count;
    }
    // Greatest distance from p of a pixel recorded for the item.
    double Reach(POINT p, int type, int number)
    {
        // Starts at -1, so an item with no recorded pixel returns -1 and fails any lower bound
        // placed on it.
        double reach = -1;
        const SIZE view = preview->GetViewSize();
        for (int y = 0; y < view.cy; ++y)
            for (int x = 0; x < view.cx; ++x)
                if (Has(x, y, type, number))
                    reach = std::max(reach, std::hypot(double(x - p.x), double(y - p.y)));
        return reach;
    }
    Route* MakeRoute(unsigned n, std::initializer_list<unsigned> legs)
    {
        RouteDatabase* routes = database.GetRouteDatabase();
        // The route gets no name, and its legs are appended in the listed order. So {1, 2} gives
        // one leg from waypoint 1 to 2, and {3} gives a route with no leg.
        routes->CreateRoute(int(n), nullptr);
        Route* route = routes->GetRoute(n);
        for (unsigned w : legs)
            route->AppendLeg(w);
        return route;
    }
    Alert* MakeAlert(unsigned n, const AlertType* type)
    {
        // Returns the base Alert pointer. Callers cast it to the shape they expect and assert that
        // the cast succeeded.
        AlertDatabase* alerts = database.GetAlertDatabase();
        alerts->CreateAlert(n, type, nullptr);
        return alerts->GetAlert(n);
    }
    void Picture(const char* what) { testsupport::SaveScreenshot(harness->window, "views_drawing_test", what); }

    TessarySet mapSet;
    MissionDatabase database;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<VectorPreview> preview;
};

// The identity frame of 328 with the digits of 324: which of the 18 x 18
// pixels are black, which are opaque at all.
void ExpectedSymbol(int identity, const char* digits, bool black[18][18], bool opaque[18][18])
{
    // Both bitmaps come from the running module's resources. In the frame strip, cell identity
    // starts at x = identity * 18; in the glyph strip, the 5 by 7 digit d starts at x = d * 5.
    HINSTANCE module = GetModuleHandleW(nullptr);
    HBITMAP frames = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(328), IMAGE_BITMAP, 0, 0, 0));
    HBITMAP glyphs = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(324), IMAGE_BITMAP, 0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, frames);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
        {
            // Pure black marks a black pixel and pure red marks a clear one, so any other colour
            // counts as opaque but not black.
            const COLORREF c = GetPixel(dc, identity * 18 + x, y);
            black[y][x] = c == RGB(0, 0, 0);
            opaque[y][x] = c != RGB(255, 0, 0);
        }
    SelectObject(dc, glyphs);
    // The digits are stamped into rows 5 to 11 at columns 2, 6 and 10; for "007", the 7 spans
    // columns 10 to 14. Only the glyphs' black pixels are copied, so every other pixel keeps the
    // frame's value.
    const int lefts[3] = {2, 6, 10};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (GetPixel(dc, (digits[i] - '0') * 5 + x, y) == RGB(0, 0, 0))
                    black[5 + y][lefts[i] + x] = opaque[5 + y][lefts[i] + x] = true;
    // The original bitmap is selected back before the bitmaps are deleted, because GDI cannot
    // delete a bitmap that is still selected into a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(frames);
    DeleteObject(glyphs);
}

TEST_F(MissionDrawingTest, WaypointSymbolCarriesItsNumberInItsColours)
{
    Place(7, -40, 10);
    database.SetIdentity(7, &WaypointIdentity::Hostile);
    bool black[18][18], opaque[18][18];
    ExpectedSymbol(2, "007", black, opaque);
    struct Case
    {
        bool editor;
        bool selected;
        const char* what;
    };
    for (const Case c : {Case{false, false, "waypoint-editor-off"}, Case{true, false, "waypoint-editor-on"},
                         Case{true, true, "waypoint-selected"}})
    {
        SCOPED_TRACE(c.what);
        Settings(2, 2, 2, c.editor);
        // The loop reuses one preview, so clearing here keeps a selection from an earlier case
        // from carrying into the next one.
        preview->ClearSelection();
        if (c.selected)
            preview->m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Waypoint, 7, 0);
        Redraw();
        const POINT p = Projected(7);
        int mismatches = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
            {
                // The cell's top-left corner sits 9 pixels up and left of the projected point,
                // matching ExpectedSymbol's indices.
                const int index = At(p.x - 9 + x, p.y - 9 + y);
                int expected = 0;  // the fill, and the map's background under clear pixels
                if (c.editor && opaque[y][x])
                    expected = c.selected ? Cyan : Yellow;
                else if (!c.editor && black[y][x])
                    expected = Black;
                else if (c.editor)
                    expected = index == Yellow || index == Cyan ? -1 : index;  // clear: not painted
                // With the editor on, a clear pixel passes when it holds anything except Yellow or
                // Cyan, because -1 never equals an index. With the editor off, every pixel that is
                // not black, clear ones included, must be 0.
                mismatches += expected == index ? 0 : 1;
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(Has(p.x, p.y, PreviewItemKey::Waypoint, 7), true);
        Picture(c.what);
    }
}

TEST_F(MissionDrawingTest, MovingWaypointShowsItsCourseVector)
{
    Place(1, 0, 0);
    // Only a moving waypoint gets a course vector. Screen rows grow downward, so a track of 0
    // degrees gives dy -1, a track of 90 gives dx 1, and a track of 270 gives dx -1.
    database.SetMoving(1, 1);
    struct Case
    {
        float track;
        int dx, dy;      // along the vector
        int fx, fy;      // to a flank
    };
    for (const Case c : {Case{90, 1, 0, 0, 1}, Case{0, 0, -1, 1, 0}, Case{270, -1, 0, 1, 0}})
    {
        SCOPED_TRACE(c.track);
        database.SetGroundTrack(1, GroundTrack(c.track, &AngleUnit::Degrees, &NorthReference::TrueNorth));
        Redraw();
        const POINT p = Projected(1);
        // Beyond the symbol (9 pixels) up to the tip (15).
        for (int d = 10; d <= 14; ++d)
        {
            const int x = p.x + c.dx * d, y = p.y + c.dy * d;
            EXPECT_EQ(At(x, y), Black) << d;
            EXPECT_TRUE(Has(x, y, PreviewItemKey::Waypoint, 1)) << d;
            // For the 270 track the flank (1, 0) lies on the vector's own axis, so only the 90 and
            // 0 cases check flanks. One pixel aside, the line must be unpainted yet recorded; two
            // pixels aside, nothing may be recorded.
            if (c.dx != 0 && c.fx != 0)
                continue;  // flanks along the vector itself
            EXPECT_EQ(At(x + c.fx, y + c.fy), 0) << d;
            EXPECT_EQ(At(x - c.fx, y - c.fy), 0) << d;
            EXPECT_TRUE(Has(x + c.fx, y + c.fy, PreviewItemKey::Waypoint, 1)) << d;
            EXPECT_FALSE(Has(x + 2 * c.fx, y + 2 * c.fy, PreviewItemKey::Waypoint, 1)) << d;
        }
        EXPECT_FALSE(Has(p.x + c.dx * 17, p.y + c.dy * 17, PreviewItemKey::Waypoint, 1));
    }
}

TEST_F(MissionDrawingTest, RoutesAreTracedWithBandAndChevrons)
{
    // Waypoints 1 and 2 share one row 300 pixels apart; waypoint 3 lies below the centre, off that
    // row.
    Place(1, -150, 0);
    Place(2, 150, 0);
    Place(3, 0, 60);
    MakeRoute(1, {1, 2});
    MakeRoute(2, {3});
    Redraw();
    Picture("route");
    const int y = Projected(1).y;
    // The band on the leg's line and the row above it; chevrons reach five
    // rows above, never eight.
    int chevrons = 0;
    // The 12-pixel margins keep the scan clear of the symbols, which reach 9 pixels either side of
    // each waypoint.
    for (int x = Projected(1).x + 12; x < Projected(2).x - 12; ++x)
    {
        EXPECT_TRUE(Has(x, y, PreviewItemKey::Route, 1)) << x;
        EXPECT_TRUE(Has(x, y - 1, PreviewItemKey::Route, 1)) << x;
        EXPECT_FALSE(Has(x, y - 8, PreviewItemKey::Route, 1)) << x;
        if (Has(x, y - 5, PreviewItemKey::Route, 1))
        {
            ++chevrons;
            EXPECT_EQ(At(x, y - 5), Grey) << x;
        }
    }
    EXPECT_GE(chevrons, 8);
    // One waypoint: no leg.
    EXPECT_EQ(CountRecorded(PreviewItemKey::Route, 2), 0);

    // Selected: cyan, recorded by the normal pass only; its waypoints cyan
    // on top.
    const int x = Centre().x;
    // Counts route keys at the pixel without collapsing segments, unlike Items, so a second
    // drawing pass over the selection would show up as extra keys.
    auto routeKeys = [&] {
        int count = 0;
        for (const PreviewItemKey& key : preview->m_HitMap.List(std::size_t(y * preview->GetViewSize().cx + x)))
            count += key.type == PreviewItemKey::Route ? 1 : 0;
        return count;
    };
    Settings(2, 2, 2, true);
    Redraw();
    const int unselected = routeKeys();
    // Centre().x falls midway along the leg from waypoint 1 to waypoint 2.
    EXPECT_EQ(At(x, y), Yellow);
    preview->m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 0);
    Redraw();
    Picture("route-selected");
    EXPECT_EQ(At(x, y), Cyan);
    EXPECT_EQ(routeKeys(), unselected);
    // Waypoints 1 and 2 lie on the selected route and turn Cyan; waypoint 3, which is on route 2
    // only, stays Yellow.
    EXPECT_EQ(At(Projected(1).x, Projected(1).y), Cyan);
    EXPECT_EQ(At(Projected(2).x, Projected(2).y), Cyan);
    EXPECT_EQ(At(Projected(3).x, Projected(3).y), Yellow);
}

TEST_F(MissionDrawingTest, LegsOutsideTheViewAreDrawnOnlyWhenTheyPassIt)
{
    // Half the view's diagonal is about 264 pixels.
    Place(1, -1500, 40);
    // Both routes run between points 1500 pixels to either side. Route 1, 40 rows below centre,
    // crosses the view, while route 2, 300 rows below, passes beyond its bottom edge.
    Place(2, 1500, 40);
    Place(3, -1500, 300);
    Place(4, 1500, 300);
    MakeRoute(1, {1, 2});
    MakeRoute(2, {3, 4});
    Redraw();
    const int y = Centre().y + 40;
    for (const int dx : {-180, -100, 0, 100, 180})
        EXPECT_TRUE(Has(Centre().x + dx, y, PreviewItemKey::Route, 1)) << dx;
    EXPECT_EQ(CountRecorded(PreviewItemKey::Route, 2), 0);
}

TEST_F(MissionDrawingTest, DisplaySettingsChooseWhatIsDrawnWhileTheEditorIsOff)
{
    Place(1, -80, -40);
    Place(2, 80, -40);
    Place(3, 0, 60);
    // Waypoint 1 and route 1 are SA-enabled, and alert 1 is Enabled while alert 2 is Disabled. In
    // the table, setting 3 keeps exactly those enabled items and drops waypoint 3, route 2 and
    // alert 2.
    database.SetSAEnabled(1, 1);
    MakeRoute(1, {1, 2})->SetSAEnabled(1);
    MakeRoute(2, {2, 3});
    auto* enabled = dynamic_cast<AlertCircle*>(MakeAlert(1, &AlertType::Hazard));
    auto* disabled = dynamic_cast<AlertCircle*>(MakeAlert(2, &AlertType::Hazard));
    ASSERT_TRUE(enabled && disabled);
    enabled->SetWaypoint(1);
    enabled->SetDistance(Distance(9000, &DistanceUnit::Meters));
    enabled->SetMode(&AlertMode::Enabled);
    disabled->SetWaypoint(3);
    disabled->SetDistance(Distance(9000, &DistanceUnit::Meters));
    disabled->SetMode(&AlertMode::Disabled);
    struct Case
    {
        int setting;
        bool waypoint1, waypoint3, route1, route2, alert1, alert2;
    };
    const Case cases[] = {
        {0, true, true, true, true, false, false},
        {1, false, false, false, false, false, false},
        {2, true, true, true, true, true, true},
        {3, true, false, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        Settings(c.setting, c.setting, c.setting, false);
        Redraw();
        EXPECT_EQ(CountRecorded(PreviewItemKey::Waypoint, 1) > 0, c.waypoint1);
        EXPECT_EQ(CountRecorded(PreviewItemKey::Waypoint, 3) > 0, c.waypoint3);
        EXPECT_EQ(CountRecorded(PreviewItemKey::Route, 1) > 0, c.route1);
        EXPECT_EQ(CountRecorded(PreviewItemKey::Route, 2) > 0, c.route2);
        EXPECT_EQ(CountRecorded(PreviewItemKey::Alert, 1) > 0, c.alert1);
        EXPECT_EQ(CountRecorded(PreviewItemKey::Alert, 2) > 0, c.alert2);
    }
    // With the editor on everything is drawn.
    Settings(1, 1, 1, true);
    Redraw();
    Picture("alerts-editor-on");
    EXPECT_GT(CountRecorded(PreviewItemKey::Alert, 2), 0);
    EXPECT_GT(CountRecorded(PreviewItemKey::Waypoint, 3), 0);
}

TEST_F(MissionDrawingTest, AlertOutlinesKeepOrDropTheirMarkers)
{
    Place(1, -100, 0);
    Place(2, 100, 0);
    Place(3, 0, -80);
    Place(4, 0, 90);
    // Below 3 pixels (500 m each) a Hazard is plain, an Anchor keeps its
    // marks; a larger Hazard is drawn at its radius.
    auto* small = dynamic_cast<AlertCircle*>(MakeAlert(1, &AlertType::Hazard));
    auto* anchor = dynamic_cast<AlertCircle*>(MakeAlert(2, &AlertType::Anchor));
    auto* large = dynamic_cast<AlertCircle*>(MakeAlert(3, &AlertType::Hazard));
    ASSERT_TRUE(small && anchor && large);
    small->SetWaypoint(1);
    small->SetDistance(Distance(1000, &DistanceUnit::Meters));
    anchor->SetWaypoint(2);
    anchor->SetDistance(Distance(1000, &DistanceUnit::Meters));
    large->SetWaypoint(3);
    large->SetDistance(Distance(9500, &DistanceUnit::Meters));
    Redraw();
    Picture("circles");
    EXPECT_GT(CountRecorded(PreviewItemKey::Alert, 1), 0);
    // At 500 m per pixel, both 1000 m circles have a 2-pixel radius. The plain Hazard stays within
    // 4.5 pixels, while the Anchor's marks reach at least 6.
    EXPECT_LE(Reach(Projected(1), PreviewItemKey::Alert, 1), 4.5);
    EXPECT_GE(Reach(Projected(2), PreviewItemKey::Alert, 2), 6.0);
    const double reach = Reach(Projected(3), PreviewItemKey::Alert, 3);
    // 9500 m / 500 m per pixel is a 19-pixel radius. The bounds allow one pixel less and up to
    // seven more for the outline's width and marks.
    EXPECT_GE(reach, 19.0 - 1);
    EXPECT_LE(reach, 19.0 + 7);

    // An area alert being built: with two points an open plain line, with
    // three points an open line with marks, no closing segment.
    Settings(2, 2, 2, true);
    for (unsigned n = 1; n <= 3; ++n)
        database.GetAlertDatabase()->DeleteAlert(n);
    // The area is built outside the alert database and handed to the preview as its copy in the
    // building state. Selection number 5 names no alert in the database.
    auto* area = new AlertArea(database.GetWaypointDatabase(), nullptr, &AlertMode::Enabled, &AlertAreaMode::Inside,
                               nullptr);
    ASSERT_TRUE(area->AppendWaypoint(1));
    ASSERT_TRUE(area->AppendWaypoint(2));
    preview->m_AreaCopy = area;
    preview->m_AreaBuilding = 1;
    preview->m_CreationState = CreationBuilding;
    preview->m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, 5, 0);
    Redraw();
    const int y = Centre().y;
    int marks = 0;
    // Waypoints 1 and 2 sit 100 pixels either side on this row, so x within 60 of centre stays off
    // their symbols. Every scanned pixel must be Cyan, with no Cyan two to six rows above or
    // below.
    for (int x = Centre().x - 60; x <= Centre().x + 60; ++x)
    {
        EXPECT_EQ(At(x, y), Cyan) << x;
        for (int dy = 2; dy <= 6; ++dy)
            marks += At(x, y - dy) == Cyan || At(x, y + dy) == Cyan ? 1 : 0;
    }
    EXPECT_EQ(marks, 0);
    // Waypoint 4, 90 rows below centre, is the third point, and it turns the same segment into a
    // marked one.
    ASSERT_TRUE(area->AppendWaypoint(4));
    Redraw();
    Picture("area-building");
    marks = 0;
    for (int x = Centre().x - 60; x <= Centre().x + 60; ++x)
        for (int dy = 2; dy <= 6; ++dy)
            marks += At(x, y - dy) == Cyan || At(x, y + dy) == Cyan ? 1 : 0;
    EXPECT_GT(marks, 0);
    // The closing segment from waypoint 4 back to 1 is missing.
    const POINT p4 = Projected(4), p1 = Projected(1);
    // The midpoint between waypoints 4 and 1, about (-50, 45) from centre, would lie on a closing
    // segment.
    EXPECT_NE(At((p4.x + p1.x) / 2, (p4.y + p1.y) / 2), Cyan);
    // Leaves the selection and the building state before TearDown destroys the preview.
    preview->m_Selection.Clear();
    preview->CancelCreation();
}

TEST_F(MissionDrawingTest, TracingStopsAtPointsFarOffOnEitherAxis)
{
    // A leg leaving the view across the antimeridian jumps to the far side
    // of the world: that chord is not drawn back across the view.
    preview->m_CenterLon = 3.14142;
    preview->m_CosCenterLat = 1;
    Redraw();
    Place(1, 0, 0);
    // The point has latitude 0 and a longitude just past -pi, so it lies a short way east of
    // waypoint 1, although its longitude value differs by almost 2 pi.
    const double east[2] = {0, -3.14140};
    double geodetic[3] = {};
    preview->SphereToEllipsoid(east, 1, geodetic);
    database.CreateWaypoint(2, 1);
    database.SetPosition(2, Position(LatLon{geodetic[0] / RadiansPerDegree, geodetic[1] / RadiansPerDegree}, 1));
    MakeRoute(1, {1, 2});
    Redraw();
    const POINT p = Projected(1);
    // A chord drawn straight between the two longitude values would run west across the view.
    for (const int dx : {-40, -100})
        EXPECT_FALSE(Has(p.x + dx, p.y, PreviewItemKey::Route, 1)) << dx;
}

// A style of width 3 and length 7 whose indices all differ from the ground.
std::vector<uint16_t> ChordStyle()
{
    // Each row packs seven 3-bit indices into two words, five per word from the top bits down.
    // Index i goes into word i / 5 at shift 12 - (i % 5) * 3, so i = 0 fills bits 12 to 14 and i =
    // 6 lands in the second word at shift 9.
    std::vector<uint16_t> style = {0x83, 7, 3};
    const int rows[3][7] = {{1, 2, 3, 1, 2, 3, 5}, {3, 3, 1, 5, 1, 2, 2}, {2, 1, 1, 3, 5, 2, 1}};
    for (const auto& row : rows)
    {
        uint16_t words[2] = {0, 0};
        for (int i = 0; i < 7; ++i)
            words[i / 5] |= uint16_t(row[i] << (12 - (i % 5) * 3));
        style.push_back(words[0]);
        style.push_back(words[1]);
    }
    return style;
}

// One view draws the clipped chord and the other walks the whole thick line. The two must return
// the same next phase and leave identical pixels, so clipping must not shift the pattern inside
// the view.
TEST(StyledChord, DrawsTheVisiblePartOfTheWholeWalkInItsPhase)
{
    const auto style = ChordStyle();
    struct Case
    {
        int x1, y1, x2, y2;
        short phase;
    };
    // Endpoints hundreds of thousands to millions of pixels away make the phase at the view edge
    // depend on a long stretch of pattern drawn outside it.
    const Case cases[] = {
        {-2000000, 30, 50, 40, 3},     // from far left into the view
        {20, 10, -1500000, 900000, 0}, // from inside to far off
        {-700000, -5, 700000, 70, 6},  // across the view, both ends outside
        {-300000, 64, 300000, 64, 2},  // just below the view: the band reaches in
        {5, 5, 60, 50, 1},             // wholly inside
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x1);
        FakePreview clipped(64, 64), whole(64, 64);
        const short a = clipped.DrawStyledChord(clipped.DC(), c.x1, c.y1, c.x2, c.y2, style.data(), c.phase, 0,
                                                false, uint32_t(style.size()));
        const short b = whole.DrawThickStyledLine(whole.DC(), c.x1, c.y1, c.x2, c.y2, style.data(), c.phase, 0,
                                                  false, uint32_t(style.size()));
        EXPECT_EQ(a, b);
        int differing = 0, drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                differing += clipped.At(x, y) != whole.At(x, y) ? 1 : 0;
                // Counting pixels that are not PaletteWhite catches the case where both views draw
                // nothing, which would also show no difference.
                drawn += clipped.At(x, y) != PaletteWhite ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 0);
    }
    // A chord wholly outside draws nothing and still carries the phase on.
    FakePreview view(64, 64);
    // The chord spans 10 pixel steps, from x -100 to -90, so the phase moves on by 10 modulo the
    // pattern length of 7: (2 + 10) % 7 = 5.
    EXPECT_EQ(view.DrawStyledChord(view.DC(), -100, -50, -90, -50, style.data(), 2, 0, false,
                                   uint32_t(style.size())),
              short((2 + 10) % 7));
}

}  // namespace
