// The Vector Preview page in the main window: its layout with and without
// vector maps, the map tree, the mission data list, the mission editor tool
// bar and its palettes, the right-click menus and the commands it routes.
#include "tests/views/VectorPreviewFixture.h"

namespace {

TEST_F(VectorPreviewPageTest, LayoutWithoutMapsAndWithMapsNoneChecked)
{
    ShowPage();
    EXPECT_EQ(ItemText(Tree().GetRootItem()), "No vector maps in map set");
    EXPECT_EQ(Tree().GetCheck(Tree().GetRootItem()), -1);
    EXPECT_EQ(Preview().m_MessageId, UINT(IDS_NO_VECTOR_MAPS));
    EXPECT_EQ(RowText(0), "Waypoints (all)");
    EXPECT_EQ(RowText(1), "Routes (all)");
    EXPECT_EQ(RowText(2), "Alerts (all)");
    RECT page, bar;
    Page().GetClientRect(&page);
    Bar().GetWindowRect(&bar);
    ::MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.right, page.right);
    Shot("no-maps");

    // A right click in the preview offers the preview menu with Center Here
    // and Center Object grey.
    HMENU previewMenu = GetSubMenu(GetMenu(*window), 2);
    UINT here = 0, object = 0;
    MenuIdleHook hook([&] {
        here = GetMenuState(previewMenu, ID_PREVIEW_CENTER_HERE, MF_BYCOMMAND);
        object = GetMenuState(previewMenu, ID_PREVIEW_CENTER_OBJECT, MF_BYCOMMAND);
        EndMenu();
    });
    CContainedWindow spy(&hook);
    spy.SubclassWindow(*window);
    RightClick(Preview(), IDC_VECTOR_PREVIEW, POINT{50, 50});
    spy.UnsubclassWindow();
    EXPECT_TRUE(here & MF_GRAYED);
    EXPECT_TRUE(object & MF_GRAYED);

    // Maps, none checked: the message, and the tool bar grey with its
    // checks still showing the stored state.
    AddMap("FIRST", 0, 0);
    AddMap("SECOND", 2, 2);
    EXPECT_EQ(ItemText(Item(0)), "FIRST");
    EXPECT_EQ(ItemText(Item(1)), "SECOND");
    window->SendMessage(WM_COMMAND, ID_PREVIEW_DISABLE_ALL, 0);
    Pump();
    EXPECT_EQ(Tree().GetCheck(Item(0)), 0);
    EXPECT_FALSE(set->IsDisplayEnabled(1));
    EXPECT_EQ(Preview().m_MessageId, UINT(IDS_NO_MAPS_ENABLED));
    for (UINT id : {ID_PREVIEW_MISSION_EDITOR, ID_MISSION_TOOL_SELECT, ID_MISSION_TOOL_WAYPOINTS,
                    ID_MISSION_TOOL_ROUTES, ID_MISSION_TOOL_ALERTS})
        EXPECT_FALSE(ButtonEnabled(id)) << id;
    EXPECT_TRUE(ButtonChecked(ID_MISSION_TOOL_SELECT));
    Shot("none-enabled");
    window->SendMessage(WM_COMMAND, ID_PREVIEW_ENABLE_ALL, 0);
    Pump();
    EXPECT_EQ(Tree().GetCheck(Item(1)), 1);
    EXPECT_TRUE(set->IsDisplayEnabled(0) && set->IsDisplayEnabled(1));
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(ButtonEnabled(ID_PREVIEW_MISSION_EDITOR));
}

TEST_F(VectorPreviewPageTest, MissionDataListStepsItsRowsAndCounts)
{
    AddMap("MAP", 0, 0);
    ShowPage();
    Place(1, -40, 0);
    Place(2, 40, 0);
    database->SetSAEnabled(1, 1);
    Pump();
    EXPECT_EQ(RowText(0, 1), "2");
    EXPECT_EQ(RowText(1, 1), "0");

    // A click on the Waypoints check image steps it; the preview follows.
    const char* const steps[] = {"Waypoints (selected)", "Waypoints (none)", "Waypoints (all)"};
    const bool drawn2[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        Click(List(), CheckPoint(0));
        EXPECT_EQ(RowText(0), steps[i]);
        EXPECT_EQ(State().GetWaypointDisplay(), i == 0 ? 3 : i == 1 ? 1 : 2);
        EXPECT_EQ(WaypointDrawn(2), drawn2[i]) << i;
        EXPECT_EQ(WaypointDrawn(1), i != 1) << i;
    }
    // The text: a click changes nothing, a double click steps once; a double
    // click on the image steps once too.
    Click(List(), TextPoint(1));
    EXPECT_EQ(RowText(1), "Routes (all)");
    Click(List(), TextPoint(1), true);
    EXPECT_EQ(RowText(1), "Routes (selected)");
    Click(List(), CheckPoint(2), true);
    EXPECT_EQ(RowText(2), "Alerts (enabled)");
    // Space steps the row at the selection mark.
    List().SendMessage(LVM_SETSELECTIONMARK, 0, 2);
    List().SetFocus();
    List().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    Pump();
    EXPECT_EQ(RowText(2), "Alerts (none)");
    EXPECT_EQ(RowText(1), "Routes (selected)");
    Shot("list-stepped");

    // Counts: frozen between the begin and end of a load.
    database->SetState(DBEventLoadBegin);
    Place(3, 0, 30);
    EXPECT_EQ(RowText(0, 1), "2");
    database->SetState(DBEventLoadEnd);
    EXPECT_EQ(RowText(0, 1), "3");

    // Dragging a column divider does nothing.
    HWND header = HWND(List().SendMessage(LVM_GETHEADER));
    const int width = int(List().SendMessage(LVM_GETCOLUMNWIDTH, 0));
    RECT first = {};
    Header_GetItemRect(header, 0, &first);
    PostMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.right + 30, 5));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(first.right + 30, 5));
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right, 5));
    Pump();
    EXPECT_EQ(int(List().SendMessage(LVM_GETCOLUMNWIDTH, 0)), width);
}

TEST_F(VectorPreviewPageTest, ToolBarAndPalettes)
{
    AddMap("MAP", 0, 0);
    ShowPage();
    EXPECT_EQ(State().GetTool(), UINT(ID_MISSION_TOOL_SELECT));
    EXPECT_EQ(State().GetAlertTool(), UINT(ID_MISSION_ALERT_HAZARD));

    // The editor switch from the tool bar: once, back to Select.
    State().SetTool(ID_MISSION_TOOL_ROUTES);
    Page().SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, reinterpret_cast<LPARAM>(Bar().m_hWnd));
    Pump();
    EXPECT_EQ(State().IsEditorEnabled(), 1);
    EXPECT_EQ(State().GetTool(), UINT(ID_MISSION_TOOL_SELECT));
    EXPECT_TRUE(ButtonChecked(ID_PREVIEW_MISSION_EDITOR));
    EXPECT_TRUE(ButtonEnabled(ID_MISSION_TOOL_WAYPOINTS));
    // From the menu: once as well.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, 0);
    Pump();
    EXPECT_EQ(State().IsEditorEnabled(), 0);
    window->SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, 0);
    Pump();
    EXPECT_EQ(State().IsEditorEnabled(), 1);

    // Create Waypoints opens the waypoint palette left of its button.
    ToolBarPopup& waypoints = *Bar().GetWaypointPalette();
    Page().SendMessage(WM_COMMAND, ID_MISSION_TOOL_WAYPOINTS, reinterpret_cast<LPARAM>(Bar().m_hWnd));
    Pump();
    EXPECT_TRUE(waypoints.IsWindowVisible());
    EXPECT_EQ(State().GetTool(), UINT(ID_MISSION_TOOL_WAYPOINTS));
    RECT palette, button;
    waypoints.GetWindowRect(&palette);
    Bar().SendMessage(TB_GETITEMRECT, Bar().CommandToIndex(ID_MISSION_TOOL_WAYPOINTS),
                      reinterpret_cast<LPARAM>(&button));
    ::MapWindowPoints(Bar(), nullptr, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_LE(palette.right, button.left + 2);
    EXPECT_NEAR(palette.top, button.top, 4);
    Shot("waypoint-palette");

    // Hostile: the palette closes, identity 2, image 7 on the button.
    Page().SendMessage(WM_COMMAND, ID_MISSION_WAYPOINT_HOSTILE, reinterpret_cast<LPARAM>(waypoints.m_hWnd));
    Pump();
    EXPECT_FALSE(waypoints.IsWindowVisible());
    EXPECT_EQ(State().GetWaypointIdentity(), 2);
    EXPECT_EQ(Bar().SendMessage(TB_GETBITMAP, ID_MISSION_TOOL_WAYPOINTS), 7);

    // Esc closes the alert palette and gives the focus back.
    Preview().SetFocus();
    ToolBarPopup& alerts = *Bar().GetAlertPalette();
    Page().SendMessage(WM_COMMAND, ID_MISSION_TOOL_ALERTS, reinterpret_cast<LPARAM>(Bar().m_hWnd));
    Pump();
    EXPECT_TRUE(alerts.IsWindowVisible());
    EXPECT_EQ(GetFocus(), alerts.m_hWnd);
    Shot("alert-palette");
    alerts.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(alerts.IsWindowVisible());
    EXPECT_EQ(GetFocus(), Preview().m_hWnd);

    // A click on the map with a palette open closes it, and the map still
    // gets the press.
    Page().SendMessage(WM_COMMAND, ID_MISSION_TOOL_ALERTS, reinterpret_cast<LPARAM>(Bar().m_hWnd));
    Pump();
    ASSERT_TRUE(alerts.IsWindowVisible());
    g_PressTarget = Preview().m_hWnd;
    g_Presses = 0;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountPresses, nullptr, GetCurrentThreadId());
    POINT onMap = {60, 60};
    Preview().ClientToScreen(&onMap);
    SetCursorPos(onMap.x, onMap.y);
    EXPECT_EQ(GetCapture(), alerts.m_hWnd);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    for (int i = 0; i < 50 && g_Presses == 0; ++i)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(alerts.IsWindowVisible());
    EXPECT_NE(GetCapture(), alerts.m_hWnd);
    EXPECT_EQ(g_Presses, 1);
    // The press the palette took and replayed leaves the map's own drag off.
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();

    // Tooltips.
    auto tip = [&](UINT id) {
        NMTTDISPINFOA info = {};
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFOA;
        Page().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        char text[80] = {};
        if (info.hinst && IS_INTRESOURCE(info.lpszText))
            LoadStringA(info.hinst, UINT(reinterpret_cast<UINT_PTR>(info.lpszText)), text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(tip(ID_MISSION_TOOL_WAYPOINTS), "Create Waypoints");
    EXPECT_EQ(tip(ID_MISSION_WAYPOINT_HOSTILE), "Creates A Hostile Waypoint");
    EXPECT_EQ(tip(ID_MISSION_ALERT_AREA_OUT), "Creates Area Out Alerts");

    // The strip by the screen's horizontal factor.
    struct Metric
    {
        double factor;
        int button, image, bitmap;
    };
    for (const Metric m : {Metric{1.0, 23, 18, 326}, Metric{1.25, 28, 22, 330}, Metric{1.5, 34, 27, 326}})
    {
        const MissionToolMetrics metrics = MissionToolMetricsFor(m.factor, 326, 330);
        EXPECT_EQ(metrics.buttonSize, m.button);
        EXPECT_EQ(metrics.imageSize, m.image);
        EXPECT_EQ(metrics.bitmapId, m.bitmap);
    }
}

TEST_F(VectorPreviewPageTest, CommandsMenusAndShownObjects)
{
    AddMap("FIRST", 0, 0);
    AddMap("SECOND", 3, 3);
    AddMap("THIRD", -3, -3);
    ShowPage();
    Place(1, -30, 10);
    Place(2, 40, -20);
    database->GetRouteDatabase()->CreateRoute(1, nullptr);
    database->GetRouteDatabase()->GetRoute(1)->AppendLeg(1);
    database->GetRouteDatabase()->GetRoute(1)->AppendLeg(2);
    Pump();
    Shot("mission-editor-off");

    // Zoom In from the right-click menu zooms about the click point.
    const int scale = Preview().GetScaleIndex();
    const SIZE view = Preview().GetViewSize();
    const POINT click = {view.cx / 2 + 60, view.cy / 2 + 30};
    double lat = 0, lon = 0;
    Preview().PixelToLatLon(click.x, click.y, Preview().GetLatRadiansPerPixel(), Preview().GetLonRadiansPerPixel(),
                            false, &lat, &lon);
    MenuIdleHook zoomIn([] { PressKey('I'); });
    CContainedWindow spy(&zoomIn);
    spy.SubclassWindow(*window);
    RightClick(Preview(), IDC_VECTOR_PREVIEW, click);
    spy.UnsubclassWindow();
    EXPECT_EQ(Preview().GetScaleIndex(), scale + 1);
    // Within a pixel of the point clicked.
    EXPECT_NEAR(Preview().GetCenterLat(), lat, Preview().GetLatRadiansPerPixel());
    EXPECT_NEAR(Preview().GetCenterLon(), lon, Preview().GetLonRadiansPerPixel());
    // From the main menu: about the centre.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOM_IN, 0);
    Pump();
    EXPECT_EQ(Preview().GetScaleIndex(), scale + 2);
    EXPECT_NEAR(Preview().GetCenterLat(), lat, 2 * Preview().GetLatRadiansPerPixel());

    // Center Object on an unchecked map checks, shows and centres it.
    set->SetDisplayEnabled(1, false, false);
    Tree().SetCheck(Item(1), false);
    Page().UpdateShownMaps();
    Tree().SelectItem(Item(1));
    Page().SendMessage(WM_COMMAND, ID_PREVIEW_CENTER_OBJECT, 0);
    Pump();
    EXPECT_EQ(Tree().GetCheck(Item(1)), 1);
    EXPECT_TRUE(set->IsDisplayEnabled(1));
    EXPECT_NEAR(Preview().GetCenterLat(), 3 * RadiansPerDegree, 1e-4);

    // A double click on a label toggles its check and its display.
    RECT label = {};
    *reinterpret_cast<HTREEITEM*>(&label) = Item(2);
    Tree().SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    POINT onLabel = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    Tree().ClientToScreen(&onLabel);
    SetCursorPos(onLabel.x, onLabel.y);
    NMHDR header = {Tree(), IDC_VECTOR_TREE, UINT(NM_DBLCLK)};
    Page().SendMessage(WM_NOTIFY, IDC_VECTOR_TREE, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(Tree().GetCheck(Item(2)), 0);
    EXPECT_FALSE(set->IsDisplayEnabled(2));
    EXPECT_EQ(Page().GetEnabledMaps(), (std::vector<int>{0, 1}));

    // The editor on: mission data drawn in the editor's colours.
    window->SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, 0);
    Pump();
    EXPECT_EQ(State().IsEditorEnabled(), 1);
    Shot("mission-editor-on");

    // A map-set change made on another tab shows on return.
    ShowPage(Quendel::MapSetObjectsTab);
    AddMap("FOURTH", 6, 6);
    EXPECT_TRUE(Page().IsRefreshPending());
    EXPECT_EQ(Item(3), nullptr);
    ShowPage();
    EXPECT_EQ(ItemText(Item(3)), "FOURTH");

    // WM_SHOW_TAB_PAGE (1, i) leaves only map i enabled.
    window->m_TabControl->SendMessage(WM_SHOW_TAB_PAGE, 1, 2);
    Pump();
    EXPECT_EQ(Page().GetEnabledMaps(), std::vector<int>{2});
    EXPECT_EQ(Tree().GetCheck(Item(2)), 1);
    EXPECT_EQ(Tree().GetCheck(Item(0)), 0);
    EXPECT_TRUE(Page().IsWindowVisible());
}

}  // namespace

namespace {

TEST_F(MapEditingTest, NewWaypointOnEmptyGround)
{
    State().SetTool(ID_MISSION_TOOL_WAYPOINTS);
    {
        DialogAnswers answers;
        answers.Push(WaypointPropertiesDlg::IDD, {IDCANCEL});
        Send(WM_LBUTTONDOWN, MK_LBUTTON, Empty());
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetShown()[0].dialog, 328);
    }
    // Cancelled: no waypoint and no selection.
    EXPECT_FALSE(database->WaypointExists(4));
    EXPECT_TRUE(Selection().IsEmpty());
    Shot("new-waypoint-cancelled");
}

TEST_F(MapEditingTest, PickingAmongItemsUnderTheMouse)
{
    State().SetTool(ID_MISSION_TOOL_SELECT);
    const POINT both = Projected(1);
    {
        // Two waypoints at one pixel: both offered; dismissing changes nothing.
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {0});
        Send(WM_LBUTTONDOWN, MK_LBUTTON, both);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        const auto& items = answers.GetShown()[0].menuItems;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].id, 1u);
        EXPECT_EQ(items[1].id, 2u);
        EXPECT_TRUE(Selection().IsEmpty());
        EXPECT_EQ(Preview().m_DraggingWaypoint, 0);
    }
    {
        DialogAnswers answers;
        answers.Push(DialogAnswers::PopupMenu, {2});
        Send(WM_LBUTTONDOWN, MK_LBUTTON, both);
        Send(WM_LBUTTONUP, 0, both);
        std::vector<PreviewItemKey> under;
        Preview().GetItemsAtPixel(under, int(both.y) * Preview().GetViewSize().cx + int(both.x), true, false);
        ASSERT_GE(under.size(), 2u);
        EXPECT_TRUE(Selection().SameItem(under[1]));
        EXPECT_EQ(Selection().kind, PreviewItemKey::MissionItem);
    }
    {
        // A lone waypoint is chosen at once.
        DialogAnswers answers;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, Projected(3));
        Send(WM_LBUTTONUP, 0, Projected(3));
        EXPECT_TRUE(answers.GetShown().empty());
        EXPECT_EQ(Selection().type, PreviewItemKey::Waypoint);
        EXPECT_EQ(Selection().number, 3);
        Shot("waypoint-3-selected");
    }
    // Esc clears the selection; every key is reported handled.
    for (WPARAM key : {WPARAM('A'), WPARAM(VK_ESCAPE), WPARAM(VK_RETURN), WPARAM(VK_DELETE)})
    {
        BOOL handled = FALSE;
        Preview().OnOverlayMessage(WM_KEYDOWN, key, 0, handled);
        EXPECT_TRUE(handled) << key;
    }
    EXPECT_TRUE(Selection().IsEmpty());
    // Empty ground with the select tool clears the selection and creates nothing.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Projected(3));
    Send(WM_LBUTTONUP, 0, Projected(3));
    DialogAnswers answers;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Empty());
    EXPECT_TRUE(answers.GetShown().empty());
    EXPECT_TRUE(Selection().IsEmpty());
}

TEST_F(MapEditingTest, WaypointDragStoresTheNewPosition)
{
    State().SetTool(ID_MISSION_TOOL_WAYPOINTS);
    const POINT from = Projected(3);
    const POINT to = {from.x - 25, from.y + 15};
    DialogAnswers answers;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    EXPECT_EQ(Preview().m_DraggingWaypoint, 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, to);
    Send(WM_LBUTTONUP, 0, to);
    EXPECT_EQ(Preview().m_DraggingWaypoint, 0);
    EXPECT_TRUE(answers.GetShown().empty());
    const POINT now = Projected(3);
    EXPECT_LE(std::abs(now.x - to.x), 1);
    EXPECT_LE(std::abs(now.y - to.y), 1);
    EXPECT_TRUE(ScreenUnclipped());
    Shot("waypoint-3-dragged");

    // Losing activation mid-drag ends it at the last point and unclips.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, now);
    ASSERT_EQ(Preview().m_DraggingWaypoint, 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, from);
    BOOL handled = FALSE;
    Preview().OnOverlayMessage(WM_ACTIVATE, WA_INACTIVE, 0, handled);
    EXPECT_EQ(Preview().m_DraggingWaypoint, 0);
    EXPECT_TRUE(ScreenUnclipped());
    EXPECT_LE(std::abs(Projected(3).x - from.x), 1);
}

}  // namespace
