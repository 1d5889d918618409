// The Raster Preview page on the real main window: scale groups in the tree,
// the enabled rasters of the current group copied pixel for pixel, the scale
// pane, the tree's clicks and keys, overlapping and antimeridian rasters,
// rasters with unusable resolutions, and the overlay's status texts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "framework/DialogSeam.h"
#include "mapset/records/DibImage.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/UIDImage.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "missionedit/MissionPreviewData.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/TabControl.h"
#include "tests/mapset/records/RecordsTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TreeItems.h"
#include "tests/views/MenuIdleHook.h"
#include "views/overlay/ToolBarMissionEditor.h"
#include "views/preview/RasterPreview.h"
#include "views/preview/RasterPreviewTabPage.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double RadiansPerDegree = Pi / 180.0;

struct RasterSample
{
    const char* name;
    uint32_t scale;
    double south, west, north, east;  // radians
    int columns, rows;
    double groundResolution;  // metres per pixel
    int seed;
};

class RasterPreviewTest : public MainWindowFixture
{
protected:
    RasterPreviewTest() : MainWindowFixture("views_raster_preview") {}

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        set = OpenMapSet();
        database = reinterpret_cast<MissionDatabase*>(window->SendMessage(WM_GET_MISSIONDATABASE));
    }

    RasterPreviewTabPage& Page() { return *window->m_RasterPreviewPage; }
    RasterPreview& Preview() { return *Page().GetPreview(); }
    QuendelTreeView& Tree() { return *Page().GetTree(); }
    QuendelStatusBar& StatusBar() { return *reinterpret_cast<QuendelStatusBar*>(window->SendMessage(WM_GET_STATUSBAR)); }

    // A raster made from a picture as the program makes it (so the map set
    // keeps its grey-level preview), with its resolutions set exactly.
    void AddRaster(const RasterSample& sample)
    {
        const int seed = sample.seed;
        auto picture = MakePicture(sample.columns, sample.rows, [=](int x, int y) -> uint32_t {
            const uint32_t level = (((x * 7 + y * 3) / (3 + seed) + x / 11) % 4) * 85;
            return Rgb(level, level, level);
        });
        UIDRaster raster;
        ASSERT_TRUE(raster.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
        raster.SetName(sample.name);
        raster.SetBounds(sample.south, sample.west, sample.north, sample.east);
        raster.SetScale(sample.scale);
        ASSERT_TRUE(set->AddRaster(&raster, -1));
        const int index = set->GetObjectCount() - 1;
        uint16_t* words = nullptr;
        ASSERT_EQ(set->GetObject(index, &words), 2);
        auto* record = reinterpret_cast<RasterRecord*>(words);
        const double span = sample.east < sample.west ? sample.east + 2 * Pi - sample.west : sample.east - sample.west;
        PutReal48(record->LatitudeResolution, (sample.north - sample.south) / (sample.rows - 1));
        PutReal48(record->LongitudeResolution, span / (sample.columns - 1));
        PutReal48(record->NorthSouthGroundResolution, sample.groundResolution);
        PutReal48(record->EastWestGroundResolution, sample.groundResolution);
        set->SetModified();
        set->NotifyObservers();
        Pump();
    }
    void ShowPage()
    {
        window->m_TabControl->SelectPage(Quendel::RasterPreviewTab, true);
        Pump();
    }
    std::vector<HTREEITEM> Groups()
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item))
            items.push_back(item);
        return items;
    }
    std::vector<HTREEITEM> Children(HTREEITEM group)
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = Tree().GetChildItem(group); item; item = Tree().GetNextSiblingItem(item))
            items.push_back(item);
        return items;
    }
    std::string Text(HTREEITEM item) { return testsupport::TreeItemText(Tree(), item); }
    int StateImage(HTREEITEM item) { return Tree().GetCheck(item) + 1; }
    bool Expanded(HTREEITEM item)
    {
        return (Tree().SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    // A click on an item's state image as the tree reports it.
    void ClickState(HTREEITEM item)
    {
        RECT text = {};
        *reinterpret_cast<HTREEITEM*>(&text) = item;
        Tree().SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
        POINT at = {text.left - 8, (text.top + text.bottom) / 2};
        Tree().ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        NMHDR header = {Tree(), IDC_RASTER_TREE, UINT(NM_CLICK)};
        Page().SendMessage(WM_NOTIFY, IDC_RASTER_TREE, reinterpret_cast<LPARAM>(&header));
        Pump();
    }
    void Space(HTREEITEM item)
    {
        Tree().SelectItem(item);
        Pump();
        Tree().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        Tree().SendMessage(WM_CHAR, ' ', 0);
        Tree().SendMessage(WM_KEYUP, VK_SPACE, 0);
        Pump();
    }
    // Paints the preview now and gives the back buffer's index at a view
    // point.
    void Paint()
    {
        Preview().m_BufferDirty = 1;
        Preview().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }
    int ViewIndex(int x, int y) { return Preview().m_BackBuffer.GetIndex(x, y); }
    // The raster's picture code that the view shows at view point (x, y):
    // its pixel under the view centre is worked out from the centre and
    // the raster's box and scales; -1 outside the picture.
    int RasterCodeAt(int index, int x, int y)
    {
        const SIZE view = Preview().GetViewSize();
        double west = set->GetWest(index);
        if (Preview().GetCenterLon() < 0 && west > 0)
            west -= 2 * Pi;
        const int ox = int((Preview().GetCenterLon() - west) / set->GetLongitudeScale(index));
        const int oy = -int((Preview().GetCenterLat() - set->GetNorth(index)) / set->GetLatitudeScale(index));
        const int ix = ox + x - view.cx / 2, iy = oy + y - view.cy / 2;
        const DibImage* image = set->GetImage(index);
        if (!image || ix < 0 || iy < 0 || ix >= image->GetWidth() || iy >= image->GetHeight())
            return -1;
        return image->GetPixel4(ix, iy);
    }
    // The view around its centre equals the raster's picture there.
    void ExpectShows(int index)
    {
        const SIZE view = Preview().GetViewSize();
        int compared = 0;
        for (int dy = -6; dy <= 6; dy += 3)
            for (int dx = -6; dx <= 6; dx += 2) {
                const int code = RasterCodeAt(index, view.cx / 2 + dx, view.cy / 2 + dy);
                if (code < 0)
                    continue;
                ++compared;
                EXPECT_EQ(ViewIndex(view.cx / 2 + dx, view.cy / 2 + dy), code) << "at " << dx << ", " << dy;
            }
        EXPECT_GE(compared, 15);
    }
    bool ViewAllWhite()
    {
        const SIZE view = Preview().GetViewSize();
        for (int y = 0; y < view.cy; y += 7)
            for (int x = 0; x < view.cx; x += 7)
                if (ViewIndex(x, y) != 15)
                    return false;
        return true;
    }

    TessarySet* set = nullptr;
    MissionDatabase* database = nullptr;
};

// Two 1:50,000 rasters beside each other and a 1:250,000 one over both.
const RasterSample Topo50West = {"TOPO50 W", 50000, 0.3000, 0.5000, 0.3006, 0.5008, 400, 300, 5.0, 1};
const RasterSample Joint250 = {"JOINT250", 250000, 0.2990, 0.4990, 0.3020, 0.5040, 300, 260, 25.0, 2};
const RasterSample Topo50East = {"TOPO50 E", 50000, 0.3000, 0.5008, 0.3006, 0.5016, 400, 300, 5.0, 3};

TEST_F(RasterPreviewTest, ScaleGroupsTreeClicksAndKeys)
{
    ShowPage();
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Text(Groups()[0]), "No raster maps in map set");
    EXPECT_EQ(Preview().m_MessageId, UINT(IDS_NO_RASTER_MAPS));
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{-1});

    AddRaster(Topo50West);
    AddRaster(Joint250);
    AddRaster(Topo50East);
    const std::vector<HTREEITEM> groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Text(groups[0]), "1:250,000");
    EXPECT_EQ(Text(groups[1]), "1:50,000");
    const std::vector<HTREEITEM> fifty = Children(groups[1]);
    ASSERT_EQ(fifty.size(), 2u);
    EXPECT_EQ(Text(fifty[0]), "TOPO50 W");
    EXPECT_EQ(Text(fifty[1]), "TOPO50 E");
    // The first group current: filled radio, expanded, its raster shown.
    EXPECT_EQ(StateImage(groups[0]), 2);
    EXPECT_EQ(StateImage(groups[1]), 1);
    EXPECT_TRUE(Expanded(groups[0]));
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{1});
    EXPECT_EQ(Preview().GetCurrentRaster(), 1);
    Paint();
    ExpectShows(1);
    EXPECT_EQ(StatusBar().GetPaneText(2), "500m");
    Shot("group-250000");

    // Another group's radio makes it current and shows only its rasters.
    ClickState(groups[1]);
    EXPECT_EQ(Page().GetCurrentGroupItem(), groups[1]);
    EXPECT_EQ(StateImage(groups[0]), 1);
    EXPECT_EQ(StateImage(groups[1]), 2);
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 2}));
    Paint();
    EXPECT_EQ(Preview().GetCurrentRaster(), 0);
    ExpectShows(0);
    EXPECT_EQ(StatusBar().GetPaneText(2), "100m");
    Shot("group-50000");

    // The current group's radio only toggles its expansion.
    const bool expanded = Expanded(groups[1]);
    ClickState(groups[1]);
    EXPECT_NE(Expanded(groups[1]), expanded);
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 2}));
    ClickState(groups[1]);
    ASSERT_TRUE(Expanded(groups[1]));

    // Boxes switch rasters; none left shows message 411 and greys the bar.
    ClickState(fifty[0]);
    EXPECT_FALSE(set->IsDisplayEnabled(0));
    EXPECT_EQ(StateImage(fifty[0]), 3);
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{2});
    ClickState(fifty[1]);
    EXPECT_TRUE(Page().GetEnabledMaps().empty());
    EXPECT_EQ(Preview().m_MessageId, UINT(IDS_NO_MAPS_ENABLED_FOR_SCALE));
    EXPECT_EQ(Page().GetMissionToolBar()->IsEnabled(), 0);
    EXPECT_FALSE(Page().HasEnabledMaps());
    Shot("none-enabled");

    // Space: nothing on a group, one step on a raster.
    Space(groups[1]);
    EXPECT_EQ(StateImage(groups[1]), 2);
    EXPECT_TRUE(Page().GetEnabledMaps().empty());
    Space(fifty[1]);
    EXPECT_EQ(StateImage(fifty[1]), 4);
    EXPECT_TRUE(set->IsDisplayEnabled(2));
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{2});
    EXPECT_EQ(Page().GetMissionToolBar()->IsEnabled(), 1);

    // A right click on empty tree space with a raster selected selects the
    // current group again, still expanded.
    Tree().SelectItem(fifty[0]);
    RECT client = {};
    Tree().GetClientRect(&client);
    POINT empty = {client.right / 2, client.bottom - 4};
    Tree().ClientToScreen(&empty);
    SetCursorPos(empty.x, empty.y);
    MenuIdleHook hook([] { EndMenu(); });
    CContainedWindow spy(&hook);
    spy.SubclassWindow(*window);
    NMHDR header = {Tree(), IDC_RASTER_TREE, UINT(NM_RCLICK)};
    Page().SendMessage(WM_NOTIFY, IDC_RASTER_TREE, reinterpret_cast<LPARAM>(&header));
    spy.UnsubclassWindow();
    Pump();
    EXPECT_EQ(Tree().GetSelectedItem(), groups[1]);
    EXPECT_TRUE(Expanded(groups[1]));

    // Disable All and Enable All on the current group.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_DISABLE_ALL, 0);
    EXPECT_TRUE(Page().GetEnabledMaps().empty());
    window->SendMessage(WM_COMMAND, ID_PREVIEW_ENABLE_ALL, 0);
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 2}));
    EXPECT_EQ(StateImage(fifty[0]), 4);

    // WM_SHOW_TAB_PAGE: that raster alone in the whole map set, its group
    // current; another tab index is not this page's.
    Page().SendMessage(WM_SHOW_TAB_PAGE, 3, 1);
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 2}));
    Page().SendMessage(WM_SHOW_TAB_PAGE, 2, 2);
    Pump();
    EXPECT_FALSE(set->IsDisplayEnabled(0));
    EXPECT_FALSE(set->IsDisplayEnabled(1));
    EXPECT_TRUE(set->IsDisplayEnabled(2));
    EXPECT_EQ(Page().GetCurrentGroupIndex(), 1);
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{2});
    Paint();
    ExpectShows(2);
}

TEST_F(RasterPreviewTest, OverlapAntimeridianResizeAndUnusableRasters)
{
    // The later of two overlapping rasters is drawn on top and current.
    const RasterSample lower = {"LOWER", 100000, 0.1000, 0.2000, 0.1020, 0.2030, 300, 200, 10.0, 1};
    const RasterSample upper = {"UPPER", 100000, 0.1005, 0.2005, 0.1025, 0.2035, 300, 200, 10.0, 4};
    AddRaster(lower);
    AddRaster(upper);
    ShowPage();
    Preview().CenterOnRaster(0);
    Paint();
    EXPECT_EQ(Preview().GetCurrentRaster(), 1);
    ExpectShows(1);
    EXPECT_EQ(StatusBar().GetPaneText(2), "200m");

    // After a resize the same point stays in the centre.
    const double lat = Preview().GetCenterLat(), lon = Preview().GetCenterLon();
    RECT rect = {};
    Preview().GetWindowRect(&rect);
    Preview().SetWindowPos(nullptr, 0, 0, rect.right - rect.left - 120, rect.bottom - rect.top - 90,
                           SWP_NOMOVE | SWP_NOZORDER);
    Paint();
    EXPECT_NEAR(Preview().GetCenterLat(), lat, set->GetLatitudeScale(1));
    EXPECT_NEAR(Preview().GetCenterLon(), lon, set->GetLongitudeScale(1));
    ExpectShows(1);
    Shot("overlap-resized");

    // A raster across 180 degrees: centred on its middle and placed there.
    while (set->GetObjectCount() > 0) {
        const int first = 0;
        ASSERT_TRUE(set->DeleteObjects(&first, 1));
    }
    const RasterSample across = {"DATELINE", 100000, -0.3010, 3.0600, -0.3000, -3.1400, 500, 200, 10.0, 5};
    AddRaster(across);
    Paint();
    EXPECT_EQ(Preview().GetCurrentRaster(), 0);
    const double middle = (across.east + across.west - 2 * Pi) / 2 + 2 * Pi;
    EXPECT_NEAR(std::remainder(Preview().GetCenterLon() - middle, 2 * Pi), 0, 2 * set->GetLongitudeScale(0));
    EXPECT_NEAR(Preview().GetCenterLat(), -0.3005, 2 * set->GetLatitudeScale(0));
    ExpectShows(0);
    Shot("antimeridian");

    // A raster with a ground resolution of 0, alone: nothing drawn, no
    // scale; beside a good one the good one shows with its scale.
    const int first = 0;
    ASSERT_TRUE(set->DeleteObjects(&first, 1));
    const RasterSample broken = {"BROKEN", 100000, 0.1000, 0.2000, 0.1020, 0.2030, 300, 200, 0.0, 6};
    AddRaster(broken);
    Paint();
    EXPECT_EQ(Preview().GetCurrentRaster(), -1);
    EXPECT_TRUE(ViewAllWhite());
    EXPECT_EQ(StatusBar().GetPaneText(2), "");
    AddRaster(upper);
    Preview().CenterOnRaster(0);
    Paint();
    EXPECT_EQ(Preview().GetCurrentRaster(), 1);
    ExpectShows(1);
    EXPECT_EQ(StatusBar().GetPaneText(2), "200m");
}

// Two waypoints about the middle of a raster and a route through them.
void AddRouteOver(MissionDatabase& database, const RasterSample& raster)
{
    const double lat = (raster.north + raster.south) / 2, lon = (raster.east + raster.west) / 2;
    database.CreateWaypoint(1, 1);
    database.SetPosition(1, Position(LatLon{(lat - 0.0001) / RadiansPerDegree, (lon - 0.0002) / RadiansPerDegree}, 1));
    database.CreateWaypoint(2, 1);
    database.SetPosition(2, Position(LatLon{(lat + 0.0001) / RadiansPerDegree, (lon + 0.0002) / RadiansPerDegree}, 1));
    database.GetRouteDatabase()->CreateRoute(1, nullptr);
    database.GetRouteDatabase()->GetRoute(1)->AppendLeg(1);
    database.GetRouteDatabase()->GetRoute(1)->AppendLeg(2);
}

TEST_F(RasterPreviewTest, MissionDataAndStatusTexts)
{
    AddRaster(Topo50West);
    ShowPage();
    // Two waypoints and a route over the raster, drawn with the editor off.
    const double lat = (Topo50West.north + Topo50West.south) / 2, lon = (Topo50West.east + Topo50West.west) / 2;
    AddRouteOver(*database, Topo50West);
    Pump();
    Paint();
    POINT at = {};
    Preview().LatLonToPoint(lat - 0.0001, lon - 0.0002, &at);
    const SIZE view = Preview().GetViewSize();
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < view.cx && at.y < view.cy);
    std::vector<PreviewItemKey> items;
    Preview().GetItemsAtPixel(items, at.x + at.y * int(view.cx), false, false);
    EXPECT_FALSE(items.empty()) << "waypoint 1 drawn at its pixel";
    Shot("mission-data");

    // No zoom here; the flat view takes positions as they are.
    EXPECT_FALSE(Preview().CanZoom());
    double out[2] = {};
    const double in[2] = {0.25, -1.5};
    double height = 7;
    Preview().EllipsoidToSphere(in, 1, &height, out);
    EXPECT_EQ(out[0], 0.25);
    EXPECT_EQ(out[1], -1.5);

    struct Case
    {
        int radius, width;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 1000.0f, "New radius:    1.0 kilometers"},
        {1, 0, 999.9f, "New radius:  999.9 meters"},
        {0, 1, 2500.0f, "New distance:    2.5 kilometers"},
    };
    for (const Case& c : cases) {
        Preview().m_DraggingRadius = c.radius;
        Preview().m_DraggingWidth = c.width;
        Preview().m_DragValue = c.value;
        Preview().UpdateStatusText(true);
        EXPECT_EQ(StatusBar().GetPaneText(0), c.text);
    }
    Preview().m_DraggingRadius = Preview().m_DraggingWidth = 0;
    Preview().m_MouseLat = 1.3952;
    EXPECT_TRUE(Preview().IsCursorInPolarRegion());
    Preview().m_MouseLat = 1.3950;
    EXPECT_FALSE(Preview().IsCursorInPolarRegion());
}

TEST_F(RasterPreviewTest, OverlayMenuWithoutZoomAndTheDeleteCommand)
{
    AddRaster(Topo50West);
    ShowPage();
    AddRouteOver(*database, Topo50West);
    MissionPreviewData& state = *MissionPreviewData::Instance();
    state.SetEditorEnabled(TRUE);
    state.SetTool(ID_MISSION_TOOL_SELECT);
    Pump();
    Paint();
    {
        // A right click with the editor on: the overlay's menu, no zoom here.
        RECT preview = {};
        Preview().GetWindowRect(&preview);
        SetCursorPos(preview.left + 20, preview.top + 20);
        DialogAnswers answers;
        NMHDR header = {Preview(), IDC_RASTER_PREVIEW, UINT(NM_RCLICK)};
        Page().SendMessage(WM_NOTIFY, IDC_RASTER_PREVIEW, reinterpret_cast<LPARAM>(&header));
        Pump();
        ASSERT_EQ(answers.GetShown().size(), 1u);
        std::vector<std::pair<UINT, bool>> items;
        for (const auto& item : answers.GetShown()[0].menuItems)
            if (item.id)
                items.push_back({item.id, item.grayed});
        const std::vector<std::pair<UINT, bool>> expected = {{ID_MISSION_ZOOM_OUT, true},
                                                             {ID_MISSION_ZOOM_IN, true},
                                                             {ID_MISSION_CENTER_HERE, false},
                                                             {ID_EDIT_DELETE, true},
                                                             {ID_MISSION_PROPERTIES, true}};
        EXPECT_EQ(items, expected);
    }
    {
        // The page's Delete: waypoint 1 and the route that uses it, after OK.
        Preview().m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Waypoint, 1, 0);
        MessageBoxCapture boxes(IDOK);
        window->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
        Pump();
        EXPECT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_FALSE(database->WaypointExists(1));
        EXPECT_EQ(database->GetRouteDatabase()->GetRoute(1), nullptr);
        EXPECT_TRUE(database->WaypointExists(2));
    }
    state.SetEditorEnabled(FALSE);
}

}  // namespace
