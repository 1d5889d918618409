// The overlay's context menu on the Vector Preview page: the menu of each
// tool with its enabled items, the pick menu, the segment of the selected
// route, the commands, Properties (also by Enter) and Delete.
#include "tests/views/VectorPreviewFixture.h"

#include <functional>
#include <set>

#include "core/MessageBoxSeam.h"
#include "mission/Alert.h"
#include "mission/Route.h"
#include "missionedit/dialogs/AlertPropertiesDlg.h"
#include "missionedit/dialogs/RoutePropertiesDlg.h"

namespace {

using Ids = std::vector<UINT>;

// The entries of menu 314 that each overlay context keeps, separators left out.
const Ids SelectMenu = {ID_MISSION_ZOOM_OUT, ID_MISSION_ZOOM_IN, ID_MISSION_CENTER_HERE, ID_EDIT_DELETE,
                        ID_MISSION_PROPERTIES};
// The route tool's context menu in its order: the three view commands, Delete, then the
// route-building and leg commands, with Properties last.
const Ids RouteMenu = {ID_MISSION_ZOOM_OUT,     ID_MISSION_ZOOM_IN,     ID_MISSION_CENTER_HERE,
                       ID_EDIT_DELETE,          ID_MISSION_APPEND_ROUTE, ID_MISSION_NEW_ROUTE,
                       ID_MISSION_FINISH_ROUTE, ID_MISSION_INSERT_LEG,  ID_MISSION_REMOVE_LEG,
                       ID_MISSION_REVERSE_ROUTE, ID_MISSION_PROPERTIES};
// The alert tool's context menu in its order: the view commands and Delete, then the alert and
// area-waypoint commands, with Properties last.
const Ids AlertMenu = {ID_MISSION_ZOOM_OUT,          ID_MISSION_ZOOM_IN,    ID_MISSION_CENTER_HERE,
                       ID_EDIT_DELETE,               ID_MISSION_NEW_ALERT,  ID_MISSION_FINISH_AREA_ALERT,
                       ID_MISSION_INSERT_WP,         ID_MISSION_REMOVE_WP,  ID_MISSION_PROPERTIES};
// The view commands alone. Every case expects at least these enabled, and a click with nothing to
// act on expects exactly these.
const Ids ViewOnly = {ID_MISSION_ZOOM_OUT, ID_MISSION_ZOOM_IN, ID_MISSION_CENTER_HERE};

// Takes ids by value, so the caller's list is left unchanged. For example, Plus(ViewOnly,
// {ID_EDIT_DELETE, ID_MISSION_PROPERTIES}) yields five ids, with the two new ones last.
Ids Plus(Ids ids, const Ids& more)
{
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
}

// Items with id 0 are separators and are skipped. The ids keep menu order, so comparing against
// SelectMenu and the others checks both the set of entries and their sequence.
Ids Entries(const DialogAnswers::Shown& menu)
{
    Ids ids;
    for (const auto& item : menu.menuItems)
        if (item.id)
            ids.push_back(item.id);
    return ids;
}

// Returns a set, so the comparison ignores order. Separators and grayed items are left out.
std::set<UINT> Enabled(const DialogAnswers::Shown& menu)
{
    std::set<UINT> ids;
    for (const auto& item : menu.menuItems)
        if (item.id && !item.grayed)
            ids.insert(item.id);
    return ids;
}

// Returns the text of the first item with that id, or an empty string when the menu lacks it, so a
// missing item fails the text check instead of crashing.
std::string TextOf(const DialogAnswers::Shown& menu, UINT id)
{
    for (const auto& item : menu.menuItems)
        if (item.id == id)
            return item.text;
    return std::string();
}

// Route 1 through waypoints 3, 4 and 5; area alert 1 through 6 to 9, away
// from the route; waypoints 1 and 2 share a pixel.
class MapMenuTest : public MapEditingTest
{
protected:
    // The same name is used as the folder argument when ShootOnIdle saves its screenshots.
    MapMenuTest() : MapEditingTest("views_map_menu") {}

    // Places waypoints 4 to 9 and builds route 1 and area alert 1 over them. Waypoints 6 to 9 form
    // a rectangle 50 wide and 40 high, spanning -110 to -60 and -70 to -30. Waypoint 3 is used as
    // MapEditingTest leaves it.
    void SetUp() override
    {
        MapEditingTest::SetUp();
        Place(4, 0, 40);
        Place(5, 60, 40);
        Place(6, -110, -70);
        Place(7, -60, -70);
        Place(8, -60, -30);
        Place(9, -110, -30);
        RouteDatabase* routes = database->GetRouteDatabase();
        // An ASSERT here stops SetUp, and so the test, if route 1 cannot be created.
        ASSERT_TRUE(routes->CreateRoute(1, nullptr));
        for (unsigned n : {3u, 4u, 5u})
            routes->GetRoute(1)->AppendLeg(n);
        AlertDatabase* alerts = database->GetAlertDatabase();
        ASSERT_TRUE(alerts->CreateAlert(1, &AlertType::Area, nullptr));
        // The cast relies on the alert having been created with AlertType::Area one line earlier.
        for (unsigned n : {6u, 7u, 8u, 9u})
            dynamic_cast<AlertArea*>(alerts->GetAlert(1))->AppendWaypoint(n);
        // Redraws and pumps so the new route and alert are drawn before any test hit-tests pixels
        // through ItemsAt.
        Preview().ForceInvalidate();
        Pump();
    }
    void TearDown() override
    {
        // Clears any creation state a test left behind, so the base teardown does not run while a
        // route or alert is still being built.
        Preview().m_CreationState = CreationNone;
        MapEditingTest::TearDown();
    }

    std::vector<PreviewItemKey> ItemsAt(POINT p)
    {
        std::vector<PreviewItemKey> items;
        // The pixel is passed as a row-major index, y times the view width plus x. In a view 800
        // pixels wide, point (10, 2) becomes index 1610.
        Preview().GetItemsAtPixel(items, int(p.y) * Preview().GetViewSize().cx + int(p.x), false, true);
        return items;
    }
    // The point nearest to 'around' whose items all are 'key' (segments
    // included).
    POINT OnlyAt(POINT around, PreviewItemKey key)
    {
        // Searches squares of growing radius r, from 0 to 9 pixels around the start point. Within
        // one square it scans row by row, left to right. The first pixel whose hit list is exactly
        // one item equal to key wins, so nearer squares are tried first. If none is found, the
        // failure is recorded and the start point is returned so the test can continue.
        for (int r = 0; r <= 9; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    const POINT p = {around.x + dx, around.y + dy};
                    const auto items = ItemsAt(p);
                    if (items.size() == 1 && items[0] == key)
                        return p;
                }
        ADD_FAILURE() << "no pixel of item " << key.type << "/" << key.number << " alone";
        return around;
    }
    static PreviewItemKey Key(int type, int number, int segment = 0)
    {
        PreviewItemKey key;
        key.Set(PreviewItemKey::MissionItem, type, number, segment);
        return key;
    }
    // A pixel where waypoint n is the only hit, so a right click there selects it directly without
    // a pick menu.
    POINT LoneWaypoint(unsigned n) { return OnlyAt(Projected(n), Key(PreviewItemKey::Waypoint, int(n))); }
    // The midpoint of two projected waypoints, using integer division. For example, (10, 20) and
    // (15, 30) give (12, 25).
    POINT Between(unsigned a, unsigned b)
    {
        const POINT p = Projected(a), q = Projected(b);
        return POINT{(p.x + q.x) / 2, (p.y + q.y) / 2};
    }
    // A right click at a view point through the page, the mouse moved there
    // first; the seam answers its menus and dialogs.
    void RightClickAt(POINT p)
    {
        // Moving the mouse first makes the preview's tracked mouse position match the click point
        // before the menu is built.
        Send(WM_MOUSEMOVE, 0, p);
        RightClick(Preview(), IDC_VECTOR_PREVIEW, p);
    }
    // A right click at p whose menu is answered with the command.
    void Choose(POINT p, UINT command)
    {
        // The answers are queued before the click and live only for this call.
        DialogAnswers answers;
        // The popup menu is answered with the command id, as if that item had been chosen.
        answers.Push(DialogAnswers::PopupMenu, {int(command)});
        RightClickAt(p);
    }
    // The popup menus the seam was shown.
    static std::vector<DialogAnswers::Shown> Menus(const DialogAnswers& answers)
    {
        // Only popup menus are kept; property dialogs and other shown dialogs are dropped.
        std::vector<DialogAnswers::Shown> menus;
        for (const auto& shown : answers.GetShown())
            if (shown.dialog == DialogAnswers::PopupMenu)
                menus.push_back(shown);
        return menus;
    }
    // A real menu on screen: its picture is saved when its owner first
    // idles, then it is dismissed (at the latest after 10 s).
    void ShootRealMenu(POINT p, const char* what)
    {
        // No DialogAnswers object is alive here, so the real menu appears. RightClick blocks
        // inside the menu's modal loop until the hook or the timer ends it.
        Send(WM_MOUSEMOVE, 0, p);
        // Globals are used because the hook and timer callbacks receive no context pointer.
        g_MenuShot = what;
        g_MenuShotSaved = false;
        const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, ShootOnIdle, nullptr, ::GetCurrentThreadId());
        // A thread timer with no window. If no screenshot is taken within 10000 ms, GiveUp closes
        // the menu so the test cannot hang.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10000, GiveUp);
        RightClick(Preview(), IDC_VECTOR_PREVIEW, p);
        ::KillTimer(nullptr, timer);
        ::UnhookWindowsHookEx(hook);
        // Fails if the hook never saw the menu idle or the save failed.
        EXPECT_TRUE(g_MenuShotSaved) << what;
    }
    static LRESULT CALLBACK ShootOnIdle(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // WM_ENTERIDLE with MSGF_MENU arrives when the menu loop goes idle with the menu shown.
        // Checking g_MenuShot limits this to one shot per call.
        if (code == HC_ACTION && message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU && g_MenuShot)
        {
            HWND menu = nullptr;
            // Walks the top-level windows of the system popup-menu class until it finds a visible
            // one, skipping hidden ones.
            while ((menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)) && !::IsWindowVisible(menu))
            {
            }
            // Counts as saved only if a menu window was found and the save succeeded.
            g_MenuShotSaved = menu && testsupport::SaveScreenshot(menu, "views_map_menu", g_MenuShot);
            // Cleared first so later idle messages do nothing. EndMenu then closes the menu, which
            // lets RightClick return.
            g_MenuShot = nullptr;
            ::EndMenu();
        }
        // Every message is passed on to the next hook, whether or not a shot was taken.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Called from the menu's loop when the 10 s timer fires; closing the menu lets ShootRealMenu
    // return.
    static void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); }
    static const char* g_MenuShot;
    static bool g_MenuShotSaved;
};

const char* MapMenuTest::g_MenuShot = nullptr;
bool MapMenuTest::g_MenuShotSaved = false;

// Where a case clicks; the test loop turns each value into a pixel.
enum Where
{
    EmptyGround,
    LoneWaypoint3,
    LoneWaypoint7,
    RouteLeg1,
    AreaSegment1
};

// One right-click case. alertTool is 0 unless the alert tool is active. selection is set before
// the click and after is the expected selection afterwards. state is written to m_CreationState
// just for the click. entries are the expected items in order and enabled the expected enabled
// set.
struct MenuCase
{
    const char* what;
    UINT tool;
    UINT alertTool;
    Where where;
    PreviewItemKey selection;
    int state;
    bool polar;
    Ids entries;
    Ids enabled;
    PreviewItemKey after;
};

TEST_F(MapMenuTest, MenuOfEachToolAndItsEnabledItems)
{
    // A default key stands for an empty selection.
    const PreviewItemKey none;
    const PreviewItemKey wp3 = Key(PreviewItemKey::Waypoint, 3);
    const PreviewItemKey route = Key(PreviewItemKey::Route, 1);
    const PreviewItemKey area = Key(PreviewItemKey::Alert, 1);
    // The enabled set when the click lands on an item: the view commands plus Delete and
    // Properties.
    const Ids itemBasics = Plus(ViewOnly, {ID_EDIT_DELETE, ID_MISSION_PROPERTIES});
    const MenuCase cases[] = {
        {"select, empty ground", ID_MISSION_TOOL_SELECT, 0, EmptyGround, none, 0, false, SelectMenu, ViewOnly, none},
        {"waypoints, empty ground", ID_MISSION_TOOL_WAYPOINTS, 0, EmptyGround, none, 0, false, SelectMenu, ViewOnly,
         none},
        {"routes, empty ground", ID_MISSION_TOOL_ROUTES, 0, EmptyGround, none, 0, false, RouteMenu, ViewOnly, none},
        {"alerts, empty ground", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_HAZARD, EmptyGround, none, 0, false,
         AlertMenu, ViewOnly, none},
        {"select, waypoint", ID_MISSION_TOOL_SELECT, 0, LoneWaypoint3, none, 0, false, SelectMenu, itemBasics, wp3},
        {"waypoints, waypoint", ID_MISSION_TOOL_WAYPOINTS, 0, LoneWaypoint3, none, 0, false, SelectMenu, itemBasics,
         wp3},
        {"routes, waypoint", ID_MISSION_TOOL_ROUTES, 0, LoneWaypoint3, none, 0, false, RouteMenu,
         Plus(itemBasics, {ID_MISSION_NEW_ROUTE}), wp3},
        {"alerts, waypoint", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_HAZARD, LoneWaypoint3, none, 0, false,
         AlertMenu, Plus(itemBasics, {ID_MISSION_NEW_ALERT}), wp3},
        {"routes, a leg of a route", ID_MISSION_TOOL_ROUTES, 0, RouteLeg1, none, 0, false, RouteMenu,
         Plus(itemBasics, {ID_MISSION_APPEND_ROUTE, ID_MISSION_INSERT_LEG, ID_MISSION_REMOVE_LEG,
                           ID_MISSION_REVERSE_ROUTE}),
         Key(PreviewItemKey::Route, 1, 1)},
        // A route is not offered with the waypoint tool: the general menu.
        {"waypoints, lone route", ID_MISSION_TOOL_WAYPOINTS, 0, RouteLeg1, none, 0, false, SelectMenu, ViewOnly, none},
        {"select, polar zone", ID_MISSION_TOOL_SELECT, 0, LoneWaypoint3, none, 0, true, SelectMenu, ViewOnly, none},
        {"alerts, segment of the selected area", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_AREA_IN, AreaSegment1, area, 0,
         false, AlertMenu, Plus(itemBasics, {ID_MISSION_INSERT_WP}), Key(PreviewItemKey::Alert, 1, 1)},
        {"alerts, waypoint of the selected area", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_AREA_IN, LoneWaypoint7,
         area, 0, false, AlertMenu, Plus(itemBasics, {ID_MISSION_NEW_ALERT, ID_MISSION_REMOVE_WP}),
         Key(PreviewItemKey::Alert, 1, 1)},
        // While building: the general menu offers the finishing command.
        {"routes, building", ID_MISSION_TOOL_ROUTES, 0, LoneWaypoint3, route, 1, false, RouteMenu,
         Plus(ViewOnly, {ID_MISSION_FINISH_ROUTE}), route},
        {"area alert, building", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_AREA_OUT, EmptyGround, none, 1, false,
         AlertMenu, Plus(ViewOnly, {ID_MISSION_FINISH_AREA_ALERT}), none},
        {"hazard alert, building", ID_MISSION_TOOL_ALERTS, ID_MISSION_ALERT_HAZARD, EmptyGround, none, 1, false,
         AlertMenu, ViewOnly, none},
    };
    // Each case sets the tool, the selection, the click point and the creation state, then
    // right-clicks once and checks the single menu shown.
    for (const MenuCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        State().SetTool(c.tool);
        State().SetAlertTool(c.alertTool);
        Preview().m_Selection = c.selection;
        POINT at = Empty();
        // EmptyGround keeps the Empty() point.
        switch (c.where)
        {
        case EmptyGround:
            break;
        case LoneWaypoint3:
            at = LoneWaypoint(3);
            break;
        case LoneWaypoint7:
            at = LoneWaypoint(7);
            break;
        case RouteLeg1:
            // Leg 1 runs from waypoint 3 to 4, so a pixel hitting only segment 1 is searched for
            // near their midpoint.
            at = OnlyAt(Between(3, 4), Key(PreviewItemKey::Route, 1, 1));
            break;
        case AreaSegment1:
            // Segment 1 of the area joins waypoints 6 and 7.
            at = OnlyAt(Between(6, 7), Key(PreviewItemKey::Alert, 1, 1));
            break;
        }
        Send(WM_MOUSEMOVE, 0, at);
        // The creation state is set only for this click and reset right after it, so the next case
        // and TearDown start with no creation in progress.
        Preview().m_CreationState = c.state;
        if (c.polar)
            Preview().m_MouseLat = 1.3952;
        DialogAnswers answers;
        RightClick(Preview(), IDC_VECTOR_PREVIEW, at);
        Preview().m_CreationState = CreationNone;
        const auto menus = Menus(answers);
        // Exactly one popup is expected: each click point has at most one item, so no pick menu
        // comes first.
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].owner, HWND(Preview()));
        EXPECT_EQ(Entries(menus[0]), c.entries);
        EXPECT_EQ(Enabled(menus[0]), std::set<UINT>(c.enabled.begin(), c.enabled.end()));
        // The key is printed as type/number/segment if the selection differs.
        EXPECT_TRUE(Preview().m_Selection == c.after)
            << Preview().m_Selection.type << "/" << Preview().m_Selection.number << "/"
            << Preview().m_Selection.segment;
        // The New Alert label follows the alert tool: hazard gives the hazard text, and both area
        // tools give the area text.
        if (c.tool == ID_MISSION_TOOL_ALERTS)
            EXPECT_EQ(TextOf(menus[0], ID_MISSION_NEW_ALERT),
                      c.alertTool == ID_MISSION_ALERT_HAZARD ? "New Hazard Alert" : "New Area Alert");
    }
    // Shoots the real menu of each tool on empty ground with nothing selected and the hazard alert
    // tool set.
    Preview().m_Selection.Clear();
    State().SetAlertTool(ID_MISSION_ALERT_HAZARD);
    for (UINT tool : {ID_MISSION_TOOL_SELECT, ID_MISSION_TOOL_WAYPOINTS, ID_MISSION_TOOL_ROUTES,
                      ID_MISSION_TOOL_ALERTS})
    {
        State().SetTool(tool);
        // The temporary string lives until the end of this full expression, which covers the whole
        // ShootRealMenu call that reads g_MenuShot.
        ShootRealMenu(Empty(), ("menu-tool-" + std::to_string(tool)).c_str());
    }
}

TEST_F(MapMenuTest, PickMenuOfARouteAndItsWaypoint)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    // Waypoint 4's own pixel is hit by the waypoint and by both legs that meet there, so three
    // items are found and a pick menu appears.
    const POINT at = Projected(4);
    const auto items = ItemsAt(at);
    ASSERT_EQ(items.size(), 3u);
    {
        // Waypoint 4, a separator, then both legs that meet there.
        DialogAnswers answers;
        // Answers are used in order. Id 3 picks Leg 2 in the pick menu, and 0 dismisses the item
        // menu that follows.
        answers.Push(DialogAnswers::PopupMenu, {3});
        answers.Push(DialogAnswers::PopupMenu, {0});
        RightClickAt(at);
        const auto menus = Menus(answers);
        ASSERT_EQ(menus.size(), 2u);
        const auto& pick = menus[0].menuItems;
        ASSERT_EQ(pick.size(), 4u);
        EXPECT_EQ(pick[0].id, 1u);
        EXPECT_EQ(pick[0].text, "WAYPOINT: 004-WP004     ");
        EXPECT_EQ(pick[1].id, 0u);
        EXPECT_EQ(pick[2].id, 2u);
        EXPECT_EQ(pick[2].text, "ROUTE: 01-RTE01      (Leg 1)");
        EXPECT_EQ(pick[3].id, 3u);
        EXPECT_EQ(pick[3].text, "ROUTE: 01-RTE01      (Leg 2)");
        for (const auto& item : pick)
            EXPECT_FALSE(item.grayed);
        // The chosen leg is selected and its menu follows.
        EXPECT_TRUE(Preview().m_Selection == Key(PreviewItemKey::Route, 1, 2));
        EXPECT_EQ(Entries(menus[1]), SelectMenu);
    }
    {
        // Dismissing the pick menu shows nothing more and keeps the selection.
        DialogAnswers answers;
        // No answers are queued, so the pick menu is dismissed without a choice.
        Preview().m_Selection.Clear();
        RightClickAt(at);
        EXPECT_EQ(Menus(answers).size(), 1u);
        EXPECT_TRUE(Preview().m_Selection.IsEmpty());
    }
    // Redraws after the clicks so the real pick menu is shot over an up-to-date picture.
    Preview().ForceInvalidate();
    Pump();
    ShootRealMenu(at, "pick-menu");
}

TEST_F(MapMenuTest, WaypointOfTheSelectedRouteSetsTheSegment)
{
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    // Route 1 is selected with segment 0 before each click.
    Preview().m_Selection = Key(PreviewItemKey::Route, 1);
    struct Case
    {
        unsigned waypoint;
        int segment;
        bool insertLeg;
    };
    // The route's legs are {3, 4, 5}. Clicking 4 gives segment 1, clicking 3 gives 0 and clicking
    // 5 gives 2. In these cases Insert Leg is enabled only when the segment is not 0.
    for (const Case& c : {Case{4, 1, true}, Case{3, 0, false}, Case{5, 2, true}})
    {
        SCOPED_TRACE(c.waypoint);
        DialogAnswers answers;
        RightClickAt(LoneWaypoint(c.waypoint));
        const auto menus = Menus(answers);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_TRUE(Preview().m_Selection == Key(PreviewItemKey::Route, 1, c.segment));
        const auto enabled = Enabled(menus[0]);
        EXPECT_EQ(enabled.count(ID_MISSION_INSERT_LEG), c.insertLeg ? 1u : 0u);
        EXPECT_EQ(enabled.count(ID_MISSION_REMOVE_LEG), 1u);
        EXPECT_EQ(enabled.count(ID_MISSION_NEW_ROUTE), 1u);
    }
    // The picture is taken after the last case, with segment 2 of route 1 selected.
    Shot("route-segment-2");
}

TEST_F(MapMenuTest, PropertiesOfTheClickedItem)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    struct Case
    {
        POINT at;
        PreviewItemKey selected;
        int dialog;
    };
    // Each click lands on a lone item. Choosing Properties selects the whole item with segment 0
    // and opens its dialog; for example, leg 2 of route 1 leaves Route 1 selected.
    const Case cases[] = {
        {LoneWaypoint(3), Key(PreviewItemKey::Waypoint, 3), WaypointPropertiesDlg::IDD},
        {OnlyAt(Between(4, 5), Key(PreviewItemKey::Route, 1, 2)), Key(PreviewItemKey::Route, 1),
         RoutePropertiesDlg::IDD},
        {OnlyAt(Between(7, 8), Key(PreviewItemKey::Alert, 1, 2)), Key(PreviewItemKey::Alert, 1),
         AlertPropertiesDlg::IDD},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Preview().m_Selection.Clear();
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {ID_MISSION_PROPERTIES});
        // The dialog is cancelled so the item stays unchanged between cases.
        answers.Push(c.dialog, {IDCANCEL});
        RightClickAt(c.at);
        // Two things are shown: the context menu, then the properties dialog.
        ASSERT_EQ(answers.GetShown().size(), 2u);
        EXPECT_EQ(answers.GetShown()[1].dialog, c.dialog);
        EXPECT_TRUE(Preview().m_Selection == c.selected);
    }
}

TEST_F(MapMenuTest, DeletingAWaypointThatARouteUsesAsksFirst)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    Preview().m_Selection = Key(PreviewItemKey::Waypoint, 3);
    {
        // Cancel keeps both; the page's Delete command asks.
        MessageBoxCapture boxes(IDCANCEL);
        // Delete goes through the page's command handler, not the context menu.
        window->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
        Pump();
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetLast().caption, L"Waypoint Delete Confirmation");
        // MB_TYPEMASK keeps only the button set, here OK and Cancel.
        EXPECT_EQ(boxes.GetLast().style & MB_TYPEMASK, UINT(MB_OKCANCEL));
        EXPECT_TRUE(database->WaypointExists(3));
        EXPECT_NE(database->GetRouteDatabase()->GetRoute(1), nullptr);
        EXPECT_TRUE(Preview().m_Selection == Key(PreviewItemKey::Waypoint, 3));
    }
    {
        // OK through the context menu deletes the waypoint and the route.
        MessageBoxCapture boxes(IDOK);
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {ID_EDIT_DELETE});
        RightClickAt(LoneWaypoint(3));
        EXPECT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_FALSE(database->WaypointExists(3));
        EXPECT_EQ(database->GetRouteDatabase()->GetRoute(1), nullptr);
        EXPECT_TRUE(Preview().m_Selection.IsEmpty());
    }
    {
        // An alert goes without a question, also by the Delete key.
        MessageBoxCapture boxes(IDCANCEL);
        // Segment 2 of the alert is selected. The Delete key removes the whole alert but keeps its
        // waypoints, as waypoint 6 shows.
        Preview().m_Selection = Key(PreviewItemKey::Alert, 1, 2);
        Send(WM_KEYDOWN, VK_DELETE, POINT{});
        EXPECT_TRUE(boxes.GetShown().empty());
        EXPECT_EQ(database->GetAlertDatabase()->GetAlert(1), nullptr);
        EXPECT_TRUE(database->WaypointExists(6));
    }
    Shot("deleted");
}

TEST_F(MapMenuTest, ViewCommandsAtTheClick)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    // A click 50 pixels left of the empty point, so centring there moves the view.
    const POINT at = {Empty().x - 50, Empty().y};
    double lat = 0, lon = 0;
    const double lonPer = Preview().GetLonRadiansPerPixel();
    // The longitude under the click is read before any command changes the view.
    Preview().PixelToLatLon(at.x, at.y, Preview().GetLatRadiansPerPixel(), lonPer, false, &lat, &lon);
    auto choose = [this, at](UINT command) { Choose(at, command); };
    choose(ID_MISSION_CENTER_HERE);
    // The centre must land within three pixels' worth of longitude of the clicked point.
    EXPECT_NEAR(Preview().GetCenterLon(), lon, 3 * lonPer);
    const int scale = Preview().GetScaleIndex();
    // Zoom Out lowers the scale index by one and Zoom In restores it, so the view must be able to
    // zoom out first.
    ASSERT_TRUE(Preview().CanZoomOut());
    choose(ID_MISSION_ZOOM_OUT);
    EXPECT_EQ(Preview().GetScaleIndex(), scale - 1);
    choose(ID_MISSION_ZOOM_IN);
    EXPECT_EQ(Preview().GetScaleIndex(), scale);
}

TEST_F(MapMenuTest, RouteCommandsOnTheSelectedRoute)
{
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    // The reference stays valid here because route 1 only loses legs and is never deleted in this
    // test.
    const Route& route = *database->GetRouteDatabase()->GetRoute(1);
    auto choose = [this](unsigned waypoint, UINT command) { Choose(LoneWaypoint(waypoint), command); };
    // Remove Leg (WP) removes the clicked waypoint of the selected route;
    // at index 0 the segment stays 0.
    Preview().m_Selection = Key(PreviewItemKey::Route, 1);
    // The legs start as {3, 4, 5}. Removing 4 leaves {3, 5}, then removing 3 at index 0 leaves
    // {5}.
    choose(4, ID_MISSION_REMOVE_LEG);
    EXPECT_EQ(route.GetLegs(), (std::vector<unsigned>{3, 5}));
    choose(3, ID_MISSION_REMOVE_LEG);
    EXPECT_EQ(route.GetLegs(), (std::vector<unsigned>{5}));
    EXPECT_TRUE(Preview().m_Selection == Key(PreviewItemKey::Route, 1, 0));
    // Create New Route on a waypoint of the selected route starts a new
    // route there; Finish Route on empty ground opens its dialog.
    choose(5, ID_MISSION_NEW_ROUTE);
    EXPECT_EQ(Preview().m_CreationState, int(CreationBuilding));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, LoneWaypoint(4));
    Send(WM_LBUTTONUP, 0, LoneWaypoint(4));
    {
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {ID_MISSION_FINISH_ROUTE});
        answers.Push(RoutePropertiesDlg::IDD, {IDCANCEL});
        // Finish Route on empty ground shows the menu and then the route dialog, which is
        // cancelled. After that, creation is no longer in progress.
        RightClickAt(Empty());
        ASSERT_EQ(answers.GetShown().size(), 2u);
        EXPECT_EQ(answers.GetShown()[1].dialog, RoutePropertiesDlg::IDD);
    }
    EXPECT_EQ(Preview().m_CreationState, int(CreationNone));
    EXPECT_TRUE(ScreenUnclipped());
}

TEST_F(MapMenuTest, EnterOpensThePropertiesOfTheSelection)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    // Segment 2 of alert 1 is selected. Enter opens the alert dialog, and the selection becomes
    // the whole alert with segment 0.
    Preview().m_Selection = Key(PreviewItemKey::Alert, 1, 2);
    DialogAnswers answers;
    answers.Push(AlertPropertiesDlg::IDD, {IDCANCEL});
    Send(WM_KEYDOWN, VK_RETURN, POINT{});
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetShown()[0].dialog, AlertPropertiesDlg::IDD);
    EXPECT_TRUE(Preview().m_Selection == Key(PreviewItemKey::Alert, 1));
}

}  // namespace
