// Building routes and alerts on the vector preview from clicked waypoints,
// the radius and width drags with their rubber bands, and the pointer freed
// on every way out.
#include "tests/views/VectorPreviewFixture.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/MessageBoxSeam.h"
#include "mission/Alert.h"
#include "mission/AlertDatabase.h"
#include "mission/Route.h"
#include "missionedit/dialogs/AlertPropertiesDlg.h"
#include "missionedit/dialogs/RoutePropertiesDlg.h"
#include "tests/missionedit/PropertiesDialogDriver.h"

namespace {

// Runs the vector preview with waypoints 4, 5 and 6 placed about the view's centre. It drives the
// preview with mouse and key messages and reads its build state straight from the preview's
// members.
class MapBuildTest : public MapEditingTest
{
protected:
    MapBuildTest() : MapEditingTest("views_map_build") {}

    void SetUp() override
    {
        MapEditingTest::SetUp();
        Place(4, 0, 40);
        Place(5, -70, -40);
        Place(6, 80, 30);
        // Redrawn so the hit map holds the new waypoints before any click.
        Redraw();
    }
    void TearDown() override
    {
        // A failed check may leave a build running: no dialog at the close.
        BOOL handled = FALSE;
        // Only while the window still exists; the message ends a build the same way a real destroy
        // does.
        if (window && window->IsWindow())
            Preview().OnOverlayMessage(WM_DESTROY, 0, 0, handled);
        MapEditingTest::TearDown();
    }
    void Redraw()
    {
        // Forcing the redraw and pumping keeps both the picture and the hit map that clicks and
        // PixelOf read up to date.
        Preview().ForceInvalidate();
        Pump();
    }
    void ClickAt(POINT p)
    {
        // Down and up at one point with no move between, so the preview sees a click rather than a
        // drag.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Send(WM_LBUTTONUP, 0, p);
    }
    void ClickWaypoints(std::initializer_list<unsigned> numbers)
    {
        for (unsigned n : numbers)
            ClickAt(Projected(n));
    }
    void Key(WPARAM key)
    {
        BOOL handled = FALSE;
        // Sent straight to the overlay handler, so no keyboard focus is needed; the pump lets any
        // follow-up messages run before the checks.
        Preview().OnOverlayMessage(WM_KEYDOWN, key, 0, handled);
        Pump();
    }
    void Activate(WORD state)
    {
        window->SendMessage(WM_ACTIVATE, MAKEWPARAM(state, 0), 0);
        Pump();
    }
    Route* StoredRoute(unsigned n) { return database->GetRouteDatabase()->GetRoute(n); }
    Alert* StoredAlert(unsigned n) { return database->GetAlertDatabase()->GetAlert(n); }
    // A view pixel where only that item was drawn.
    POINT PixelOf(const PreviewItemKey& key)
    {
        // Scans row by row and returns the first pixel whose hit list holds that item alone, so a
        // press there cannot catch a waypoint. The list index is y * width + x, and with no such
        // pixel the test fails and gets (0, 0).
        const SIZE view = Preview().GetViewSize();
        for (int y = 0; y < view.cy; ++y)
            for (int x = 0; x < view.cx; ++x)
            {
                std::vector<PreviewItemKey> items;
                Preview().GetItemsAtPixel(items, y * view.cx + x, false, true);
                if (items.size() == 1 && items[0].SameItem(key))
                    return POINT{x, y};
            }
        ADD_FAILURE() << "item " << key.type << "/" << key.number << " not drawn";
        return POINT{};
    }
    // A picture of the window as it is on the screen, rubber band and all.
    void BandShot(const char* what) { testsupport::SaveScreenshot(*window, "views_map_build", what, false); }
    // Every way out of a build must leave this: no state, no working copy or pending alert, and
    // the pointer free both by the preview's own flag and on the screen.
    void ExpectIdle()
    {
        EXPECT_EQ(Preview().m_CreationState, CreationNone);
        EXPECT_EQ(Preview().m_RouteCopy, nullptr);
        EXPECT_EQ(Preview().m_AreaCopy, nullptr);
        EXPECT_EQ(Preview().m_PendingLine, nullptr);
        EXPECT_EQ(Preview().m_PendingRectangle, nullptr);
        EXPECT_FALSE(Preview().IsCursorClipped());
        EXPECT_TRUE(ScreenUnclipped());
    }
};

// The route dialog's OK, pressed as a user does.
void PressOk(HWND dialog)
{
    // Focus first, then the click, in the order a user's press gives them.
    dialoginput::Focus(dialog, IDOK);
    dialoginput::Click(dialog, IDOK);
}

TEST_F(MapBuildTest, RouteFromThreeClicksStoredByItsDialog)
{
    // Two waypoint clicks start a build and clip the pointer to the view.
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    ClickWaypoints({3, 4});
    EXPECT_EQ(Preview().m_CreationState, CreationBuilding);
    EXPECT_TRUE(Preview().IsCursorClipped());
    // The band follows the mouse from the last waypoint.
    Send(WM_MOUSEMOVE, 0, POINT{Projected(4).x - 60, Projected(4).y + 20});
    BandShot("line-band");
    ClickWaypoints({5});
    // The third click extends only the working copy, with the selection at its segment 3; route 1
    // is stored only when the dialog is accepted.
    ASSERT_NE(Preview().m_RouteCopy, nullptr);
    EXPECT_EQ(Preview().m_RouteCopy->GetLegs(), (std::vector<unsigned>{3, 4, 5}));
    EXPECT_EQ(Selection().type, PreviewItemKey::Route);
    EXPECT_EQ(Selection().segment, 3);
    EXPECT_EQ(StoredRoute(1), nullptr);

    // Enter finishes: dialog 333 for route 01 stores it.
    std::wstring shownNumber;
    {
        // Runs on the dialog while the modal loop opened by Key is running: it reads the number
        // offered, saves a picture and accepts.
        ModalScript::Armed armed([&](HWND dialog) {
            shownNumber = dialoginput::Text(dialog, IDC_RTE_NUMBER);
            testsupport::SaveScreenshot(dialog, "views_map_build", "route-dialog");
            PressOk(dialog);
        });
        Key(VK_RETURN);
        EXPECT_NE(armed.Dialog(), nullptr);
    }
    EXPECT_EQ(shownNumber, L"01");
    ASSERT_NE(StoredRoute(1), nullptr);
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{3, 4, 5}));
    // The default name starts with RTE and the two-digit number.
    EXPECT_EQ(StoredRoute(1)->GetName().substr(0, 5), "RTE01");
    EXPECT_EQ(Selection().type, PreviewItemKey::Route);
    EXPECT_EQ(Selection().number, 1);
    ExpectIdle();
    Shot("route-stored");
}

TEST_F(MapBuildTest, RouteNumberTakenWhileBuildingGetsAnother)
{
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    ClickWaypoints({3, 4});
    // The build reserves the first free number, here 1.
    ASSERT_EQ(Preview().m_CreateNumber, 1);
    {
        // Meanwhile route 1 appears (another view, say); the preview ends
        // the building on the change, and the dialog is for route 02.
        DialogAnswers answers;
        answers.Push(RoutePropertiesDlg::IDD, {IDCANCEL});
        // Taking route 1 ends the build and offers route 2, the next free number, in the cancelled
        // dialog; the new route 1 keeps its own name and has no legs.
        ASSERT_TRUE(database->GetRouteDatabase()->CreateRoute(1, "KEPT"));
        Pump();
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetShown()[0].dialog, 333);
    }
    EXPECT_EQ(Preview().m_CreateNumber, 2);
    EXPECT_TRUE(StoredRoute(1)->GetLegs().empty());
    EXPECT_EQ(StoredRoute(1)->GetName().substr(0, 4), "KEPT");
    EXPECT_EQ(StoredRoute(2), nullptr);
    ExpectIdle();

    // With every number taken, error 35 and nothing stored.
    for (unsigned n = 2; n <= 14; ++n)
        database->GetRouteDatabase()->CreateRoute(n, nullptr);
    // With 1 to 14 taken the build reserves 15. Taking 15 as well leaves no number, so a message
    // box answered OK replaces the dialog and nothing is kept or selected.
    ClickWaypoints({5, 6});
    ASSERT_EQ(Preview().m_CreateNumber, 15);
    MessageBoxCapture boxes(IDOK);
    DialogAnswers answers;
    database->GetRouteDatabase()->CreateRoute(15, nullptr);
    Pump();
    EXPECT_TRUE(answers.GetShown().empty());
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetLast().caption, L"Route Database Full");
    EXPECT_TRUE(StoredRoute(15)->GetLegs().empty());
    EXPECT_TRUE(Selection().IsEmpty());
    ExpectIdle();
}

TEST_F(MapBuildTest, WaysOutOfBuildingAndInserting)
{
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    {
        // Esc while building opens the route dialog; Cancel stores nothing.
        DialogAnswers answers;
        answers.Push(RoutePropertiesDlg::IDD, {IDCANCEL});
        ClickWaypoints({3, 4});
        Key(VK_ESCAPE);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetShown()[0].dialog, 333);
        EXPECT_EQ(StoredRoute(1), nullptr);
        EXPECT_TRUE(Selection().IsEmpty());
        ExpectIdle();
    }
    {
        // Losing activation mid-build opens the dialog only on regaining.
        DialogAnswers answers;
        answers.Push(RoutePropertiesDlg::IDD, {IDCANCEL});
        ClickWaypoints({4, 5});
        // Deactivation also frees the pointer while the working copy stays.
        Activate(WA_INACTIVE);
        EXPECT_TRUE(answers.GetShown().empty());
        EXPECT_NE(Preview().m_RouteCopy, nullptr);
        EXPECT_FALSE(Preview().IsCursorClipped());
        Activate(WA_ACTIVE);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetShown()[0].dialog, 333);
        ExpectIdle();
    }
    // Inserting into leg 2 of a stored route: Esc drops the working copy,
    // a waypoint click stores the insert.
    ASSERT_TRUE(database->GetRouteDatabase()->CreateRoute(1, nullptr));
    for (unsigned w : {3u, 4u, 5u})
        StoredRoute(1)->AppendLeg(w);
    // Inserting at segment 2 of 3, 4, 5 puts the clicked waypoint before leg index 2, giving 3, 4,
    // 6, 5; Esc instead leaves the stored legs as they were.
    Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 2);
    Preview().InsertLeg(Projected(6).x, Projected(6).y);
    EXPECT_EQ(Preview().m_CreationState, CreationInserting);
    EXPECT_TRUE(Preview().IsCursorClipped());
    Key(VK_ESCAPE);
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{3, 4, 5}));
    ExpectIdle();

    Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 2);
    Preview().InsertLeg(Projected(6).x, Projected(6).y);
    Send(WM_MOUSEMOVE, 0, POINT{Projected(6).x - 5, Projected(6).y});
    ClickWaypoints({6});
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{3, 4, 6, 5}));
    EXPECT_EQ(Selection().type, PreviewItemKey::Route);
    EXPECT_EQ(Selection().segment, 2);
    ExpectIdle();

    // Removing leg 0 leaves segment 0; reversing turns the route about.
    Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 0);
    // Removing leg 0 of 3, 4, 6, 5 leaves 4, 6, 5, and reversing that gives 5, 6, 4.
    Preview().RemoveLeg();
    EXPECT_EQ(Selection().segment, 0);
    Preview().ReverseRoute();
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{5, 6, 4}));

    // The window destroyed mid-build frees the pointer and drops the route.
    ClickWaypoints({3, 4});
    EXPECT_TRUE(Preview().IsCursorClipped());
    // Set to TRUE beforehand, so the check shows that the handler cleared it.
    BOOL handled = TRUE;
    Preview().OnOverlayMessage(WM_DESTROY, 0, 0, handled);
    EXPECT_FALSE(handled);
    ExpectIdle();
}

TEST_F(MapBuildTest, AreaAlertEndsOnItsFirstWaypointOrAtFifteen)
{
    // Fifteen waypoints on a ring about the centre.
    for (unsigned i = 0; i < 15; ++i)
    {
        // Angle 2 pi i / 15 at 110 pixels from the centre, so waypoints 10 to 24 sit evenly on a
        // ring.
        const double a = 6.283185307179586 * i / 15;
        Place(10 + i, int(std::lround(110 * std::cos(a))), int(std::lround(110 * std::sin(a))));
    }
    Redraw();
    State().SetTool(ID_MISSION_TOOL_ALERTS);
    State().SetAlertTool(ID_MISSION_ALERT_AREA_IN);
    DialogAnswers answers;
    // One Cancel for each area that ends in this test.
    answers.Push(AlertPropertiesDlg::IDD, {IDCANCEL});
    answers.Push(AlertPropertiesDlg::IDD, {IDCANCEL});
    ClickWaypoints({10, 11, 12});
    // The working area stays disabled until it is stored, and no dialog appears while it grows.
    ASSERT_NE(Preview().m_AreaCopy, nullptr);
    EXPECT_EQ(Preview().m_AreaCopy->GetWaypoints(), (std::vector<unsigned>{10, 11, 12}));
    EXPECT_EQ(Preview().m_AreaCopy->GetAreaMode(), &AlertAreaMode::Inside);
    EXPECT_EQ(Preview().m_AreaCopy->GetMode(), &AlertMode::Disabled);
    EXPECT_TRUE(answers.GetShown().empty());
    // Clicking the first waypoint again closes the outline and opens alert dialog 334.
    ClickWaypoints({10});
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetShown()[0].dialog, 334);
    EXPECT_EQ(StoredAlert(1), nullptr);
    ExpectIdle();

    // Clicks on 10 to 23 add fourteen waypoints without closing, since none repeats the first; the
    // fifteenth, 24, ends the area at the limit.
    for (unsigned n = 10; n < 24; ++n)
        ClickAt(Projected(n));
    EXPECT_EQ(answers.GetShown().size(), 1u);
    ClickAt(Projected(24));
    EXPECT_EQ(answers.GetShown().size(), 2u);
    ExpectIdle();
}

TEST_F(MapBuildTest, NewCircleAndRectangleAlertsDefaultSize)
{
    struct Case
    {
        UINT alertTool;
        int zoomIns;  // from 500 m per pixel
        float value;
        const DistanceUnit* unit;
    };
    // Default sizes expected: 15 km at the initial scale and 300 m seven steps in, for a circle
    // and a rectangle alike.
    const Case cases[] = {
        {ID_MISSION_ALERT_HAZARD, 0, 15.0f, &DistanceUnit::Kilometers},
        {ID_MISSION_ALERT_HAZARD, 7, 300.0f, &DistanceUnit::Meters},
        {ID_MISSION_ALERT_BUFFER, 0, 15.0f, &DistanceUnit::Kilometers},
        {ID_MISSION_ALERT_BUFFER, 7, 300.0f, &DistanceUnit::Meters},
    };
    State().SetTool(ID_MISSION_TOOL_ALERTS);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.alertTool << " zoomed in " << c.zoomIns);
        // Back to the initial scale first, so each case counts its zoom steps from the same place.
        while (Preview().GetScaleIndex() > VectorInitialScaleIndex)
            Preview().ZoomOut(nullptr);
        for (int i = 0; i < c.zoomIns; ++i)
            Preview().ZoomIn(nullptr);
        // Placed after the zoom so that waypoints 30 and 31 lie at these pixel offsets at the
        // case's scale.
        Place(30, -40, 30);
        Place(31, 40, -30);
        Redraw();
        State().SetAlertTool(c.alertTool);
        Distance size;
        const AlertType* type = nullptr;
        {
            ModalScript::Armed armed([&](HWND dialog) {
                // Read inside the callback because Cancel ends the build, and ExpectIdle then
                // finds both pending pointers null.
                const Alert* alert = Preview().m_PendingCircle ? static_cast<const Alert*>(Preview().m_PendingCircle)
                                                               : Preview().m_PendingRectangle;
                ASSERT_NE(alert, nullptr);
                type = alert->GetType();
                size = Preview().m_PendingCircle ? Preview().m_PendingCircle->GetDistance()
                                                 : Preview().m_PendingRectangle->GetDistance();
                dialoginput::Click(dialog, IDCANCEL);
            });
            ClickAt(Projected(30));
            // A buffer zone needs a second waypoint, so the first click only starts a build.
            if (c.alertTool == ID_MISSION_ALERT_BUFFER)
            {
                EXPECT_EQ(Preview().m_CreationState, CreationBuilding);
                ClickAt(Projected(31));
            }
        }
        EXPECT_EQ(type, c.alertTool == ID_MISSION_ALERT_HAZARD ? static_cast<const AlertType*>(&AlertType::Hazard)
                                                                : &AlertType::BufferZone);
        EXPECT_FLOAT_EQ(size.GetValue(), c.value);
        EXPECT_EQ(size.GetUnit(), c.unit);
        EXPECT_EQ(StoredAlert(1), nullptr);
        EXPECT_TRUE(Selection().IsEmpty());
        ExpectIdle();
    }
}

TEST_F(MapBuildTest, RadiusDrag)
{
    AlertDatabase* alerts = database->GetAlertDatabase();
    ASSERT_TRUE(alerts->CreateAlert(1, &AlertType::Hazard, nullptr));
    auto* circle = static_cast<AlertCircle*>(StoredAlert(1));
    ASSERT_TRUE(circle->SetWaypoint(4));
    ASSERT_TRUE(circle->SetDistance(Distance(20, &DistanceUnit::Kilometers)));
    Redraw();
    State().SetTool(ID_MISSION_TOOL_ALERTS);
    const PreviewItemKey key = {PreviewItemKey::MissionItem, PreviewItemKey::Alert, 1, 0};
    // A pixel that only the circle covers, so a press there grabs the circle rather than waypoint
    // 4.
    const POINT onCircle = PixelOf(key);

    // Released on the circle itself: nothing changes.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, onCircle);
    // Pressing on the circle starts a radius drag and clips the pointer; releasing on the circle
    // after moving away and back keeps 20 km.
    ASSERT_EQ(Preview().m_DraggingRadius, 1);
    EXPECT_TRUE(Preview().IsCursorClipped());
    Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{onCircle.x + 30, onCircle.y});
    Send(WM_MOUSEMOVE, MK_LBUTTON, onCircle);
    Send(WM_LBUTTONUP, 0, onCircle);
    EXPECT_EQ(Preview().m_DraggingRadius, 0);
    EXPECT_FLOAT_EQ(circle->GetDistance().GetValue(), 20.0f);
    EXPECT_FALSE(Preview().IsCursorClipped());

    // Elsewhere: the radius at the mouse, shown while dragging.
    const POINT centre = Projected(4);
    const POINT out = {centre.x + 70, centre.y};
    Send(WM_LBUTTONDOWN, MK_LBUTTON, PixelOf(key));
    Send(WM_MOUSEMOVE, MK_LBUTTON, out);
    EXPECT_EQ(Preview().FormatDragText().substr(0, 12), "New radius: ");
    // At 500 m per pixel, 70 pixels out from the centre make 35000 m, stored in kilometres as
    // before.
    EXPECT_NEAR(Preview().m_DragValue, 35000.0f, 1500.0f);
    BandShot("circle-band");
    Send(WM_LBUTTONUP, 0, out);
    EXPECT_NEAR(circle->GetDistance().GetValue(), 35.0f, 1.5f);
    EXPECT_EQ(circle->GetDistance().GetUnit(), &DistanceUnit::Kilometers);
    EXPECT_FALSE(Preview().IsCursorClipped());

    // At the centre the radius is the least, at least 5 m.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, PixelOf(key));
    Send(WM_MOUSEMOVE, MK_LBUTTON, centre);
    Send(WM_LBUTTONUP, 0, centre);
    EXPECT_GE(circle->GetDistance().GetValue(), 5.0f);
    EXPECT_LT(circle->GetDistance().GetValue(), 300.0f);
    // A value this small is stored in metres.
    EXPECT_EQ(circle->GetDistance().GetUnit(), &DistanceUnit::Meters);
}

TEST_F(MapBuildTest, WidthDragOfARectangleDueNorthHasTheVerticalBand)
{
    // Waypoints 40 and 41 share one vertical, so the rectangle runs due north and its width is
    // measured horizontally across it.
    Place(40, 0, 40);
    Place(41, 0, -40);
    AlertDatabase* alerts = database->GetAlertDatabase();
    ASSERT_TRUE(alerts->CreateAlert(1, &AlertType::BufferZone, nullptr));
    auto* rectangle = static_cast<AlertRectangle*>(StoredAlert(1));
    ASSERT_TRUE(rectangle->SetFirstWaypoint(40));
    ASSERT_TRUE(rectangle->SetSecondWaypoint(41));
    ASSERT_TRUE(rectangle->SetDistance(Distance(10, &DistanceUnit::Kilometers)));
    Redraw();
    State().SetTool(ID_MISSION_TOOL_ALERTS);
    const PreviewItemKey key = {PreviewItemKey::MissionItem, PreviewItemKey::Alert, 1, 0};
    const POINT start = PixelOf(key);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, start);
    ASSERT_EQ(Preview().m_DraggingWidth, 1);
    EXPECT_EQ(Preview().m_WidthAxisVertical, 1);
    // 50 pixels right and 40 up: only the 50 across the axis count, and 50 × 500 m = 25000 m.
    const POINT to = {Projected(40).x + 50, Projected(40).y - 40};
    Send(WM_MOUSEMOVE, MK_LBUTTON, to);
    EXPECT_NEAR(Preview().m_DragValue, 25000.0f, 1500.0f);
    BandShot("rectangle-band");
    // Losing activation ends the drag where the mouse was.
    Activate(WA_INACTIVE);
    Activate(WA_ACTIVE);
    EXPECT_EQ(Preview().m_DraggingWidth, 0);
    EXPECT_EQ(Preview().m_WidthAxisVertical, 0);
    EXPECT_NEAR(rectangle->GetDistance().GetValue(), 25.0f, 1.5f);
    EXPECT_FALSE(Preview().IsCursorClipped());
    Shot("rectangle-widened");
}

TEST_F(MapBuildTest, AppendToARouteEndingOffScreenAndInsertIntoAnArea)
{
    // Route 1 ends at waypoint 7, beyond the view's right edge.
    Place(7, Preview().GetViewSize().cx, 0);
    // Placed now: a database change ends any building.
    Place(8, Preview().GetViewSize().cx + 30, 40);
    ASSERT_TRUE(database->GetRouteDatabase()->CreateRoute(1, nullptr));
    StoredRoute(1)->AppendLeg(3);
    StoredRoute(1)->AppendLeg(7);
    Redraw();
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 0);
    // Appending to route 1 starts a build from its last waypoint, 7, and centres the view there.
    Preview().AppendRoute();
    EXPECT_EQ(Preview().m_CreationState, CreationBuilding);
    EXPECT_TRUE(Preview().IsCursorClipped());
    // The view moved to the last waypoint; the band starts there.
    const POINT last = Projected(7);
    EXPECT_EQ(Preview().m_AnchorA.x, last.x);
    EXPECT_EQ(Preview().m_AnchorA.y, last.y);
    EXPECT_LT(std::abs(last.x - Preview().GetViewSize().cx / 2), 5);
    {
        // Ending an append stores the copy without a dialog.
        DialogAnswers answers;
        ClickWaypoints({8});
        Key(VK_ESCAPE);
        EXPECT_TRUE(answers.GetShown().empty());
    }
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{3, 7, 8}));
    ExpectIdle();

    // Inserting into segment 0 of an area joins the band to its last and
    // first waypoints.
    ASSERT_TRUE(database->GetAlertDatabase()->CreateAlert(1, &AlertType::Area, nullptr));
    auto* area = static_cast<AlertArea*>(StoredAlert(1));
    for (unsigned w : {3u, 4u, 5u})
        area->AppendWaypoint(w);
    // Waypoints 3 to 6 about the view's new centre.
    Place(3, 40, -20);
    Place(4, 0, 40);
    Place(5, -70, -40);
    Place(6, 80, 30);
    Redraw();
    State().SetTool(ID_MISSION_TOOL_ALERTS);
    Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, 1, 0);
    // Segment 0 of a closed outline lies between the last waypoint, 5, and the first, 3, so the
    // band hangs from both and the click puts 6 first.
    Preview().InsertAlertWaypoint(Projected(6).x, Projected(6).y);
    EXPECT_EQ(Preview().m_CreationState, CreationInserting);
    EXPECT_EQ(Preview().m_AnchorA.x, Projected(5).x);
    EXPECT_EQ(Preview().m_AnchorB.x, Projected(3).x);
    ClickWaypoints({6});
    EXPECT_EQ(area->GetWaypoints(), (std::vector<unsigned>{6, 3, 4, 5}));
    EXPECT_EQ(Selection().segment, 0);
    ExpectIdle();
    // Removing at the selected segment takes 6 out again and keeps segment 0.
    Preview().RemoveAlertWaypoint();
    EXPECT_EQ(area->GetWaypoints(), (std::vector<unsigned>{3, 4, 5}));
    EXPECT_EQ(Selection().segment, 0);
}

TEST_F(MapBuildTest, ZoomWhileBuildingOrInsertingPutsTheBandBackOnItsWaypoints)
{
    // Stored only for the inserts, so that the clicks before hit waypoints
    // alone.
    AlertArea* area = nullptr;
    // Called only from the route-leg case, so the build cases before it find no route or area
    // under their clicks; the area-waypoint case reuses what it stored.
    auto storeRouteAndArea = [&] {
        ASSERT_TRUE(database->GetRouteDatabase()->CreateRoute(1, nullptr));
        for (unsigned w : {3u, 4u, 5u})
            StoredRoute(1)->AppendLeg(w);
        ASSERT_TRUE(database->GetAlertDatabase()->CreateAlert(1, &AlertType::Area, nullptr));
        area = static_cast<AlertArea*>(StoredAlert(1));
        for (unsigned w : {3u, 4u, 5u})
            area->AppendWaypoint(w);
        Redraw();
    };
    struct Case
    {
        const char* what;
        std::function<void()> start;
        int step;        // +1 in, -1 out
        bool atPoint;    // about a screen point, which moves the centre too
        unsigned a, b;   // the waypoints under the anchors (b 0: not checked)
    };
    // Anchor A must land back on the waypoint the band starts from: the last one clicked in a
    // build, or a segment's ends in an insert, e.g. 4 and 5 for segment 2 of route 3, 4, 5.
    const Case cases[] = {
        {"route", [&] { State().SetTool(ID_MISSION_TOOL_ROUTES); ClickWaypoints({3, 4}); }, +1, false, 4, 0},
        {"area", [&] {
             State().SetTool(ID_MISSION_TOOL_ALERTS);
             State().SetAlertTool(ID_MISSION_ALERT_AREA_OUT);
             ClickWaypoints({5, 6});
         }, +1, true, 6, 0},
        {"phase-line", [&] {
             State().SetTool(ID_MISSION_TOOL_ALERTS);
             State().SetAlertTool(ID_MISSION_ALERT_PHASE_LINE);
             ClickWaypoints({3});
         }, -1, false, 3, 0},
        {"corridor", [&] {
             State().SetTool(ID_MISSION_TOOL_ALERTS);
             State().SetAlertTool(ID_MISSION_ALERT_CORRIDOR);
             ClickWaypoints({5});
         }, -1, true, 5, 0},
        {"route-leg", [&] {
             storeRouteAndArea();
             State().SetTool(ID_MISSION_TOOL_ROUTES);
             Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, 1, 2);
             Preview().InsertLeg(Projected(6).x, Projected(6).y);
         }, +1, true, 4, 5},
        // Behind the last waypoint of the closed outline comes the first.
        {"area-waypoint", [&] {
             State().SetTool(ID_MISSION_TOOL_ALERTS);
             Selection().Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, 1, 3);
             Preview().InsertAlertWaypoint(Projected(6).x, Projected(6).y);
         }, -1, false, 5, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Redraw();
        c.start();
        ASSERT_NE(Preview().m_CreationState, CreationNone);
        // Moving to an empty spot first gives the band an end away from its anchor, which the zoom
        // must then reset.
        Send(WM_MOUSEMOVE, 0, Empty());
        const int scale = Preview().GetScaleIndex();
        // 25 and 15 pixels off the centre, turned into screen coordinates as ZoomIn and ZoomOut
        // take them.
        POINT screen = {Preview().GetViewSize().cx / 2 + 25, Preview().GetViewSize().cy / 2 + 15};
        ::ClientToScreen(Preview(), &screen);
        const POINT* at = c.atPoint ? &screen : nullptr;
        if (c.step > 0)
            Preview().ZoomIn(at);
        else
            Preview().ZoomOut(at);
        ASSERT_EQ(Preview().GetScaleIndex(), scale + c.step);
        Pump();
        EXPECT_EQ(Preview().m_AnchorA.x, Projected(c.a).x);
        EXPECT_EQ(Preview().m_AnchorA.y, Projected(c.a).y);
        if (c.b)
        {
            EXPECT_EQ(Preview().m_AnchorB.x, Projected(c.b).x);
            EXPECT_EQ(Preview().m_AnchorB.y, Projected(c.b).y);
        }
        // After the zoom the band collapses onto anchor A and is marked fresh, so the next move
        // draws it from the waypoint's new pixel.
        EXPECT_EQ(Preview().m_BandEnd.x, Preview().m_AnchorA.x);
        EXPECT_EQ(Preview().m_BandEnd.y, Preview().m_AnchorA.y);
        EXPECT_EQ(Preview().m_BandFresh, 1);
        // The band drawn by the next move starts on the waypoint.
        Send(WM_MOUSEMOVE, 0, POINT{40, 40});
        BandShot((std::string("zoomed-band-") + c.what).c_str());
        DialogAnswers answers;
        // Both dialogs are answered because, depending on the case, Esc may lead to the route or
        // the alert dialog.
        answers.Push(RoutePropertiesDlg::IDD, {IDCANCEL});
        answers.Push(AlertPropertiesDlg::IDD, {IDCANCEL});
        Key(VK_ESCAPE);
        ExpectIdle();
    }
    // No insert was stored, so the route and the area keep their three waypoints.
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(StoredRoute(1)->GetLegs(), (std::vector<unsigned>{3, 4, 5}));
    EXPECT_EQ(area->GetWaypoints(), (std::vector<unsigned>{3, 4, 5}));
}

}  // namespace
