// The Vector Preview page in the main window with an opened map set, and
// the same with the mission editor on and three waypoints at known pixels.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/DialogSeam.h"
#include "framework/Framework.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "missionedit/dialogs/WaypointPropertiesDlg.h"
#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/TabControl.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TreeItems.h"
#include "tests/views/MenuIdleHook.h"
#include "tests/views/VectorRecordBuilder.h"
#include "views/overlay/MissionDataList.h"
#include "views/overlay/ToolBarMissionEditor.h"
#include "views/preview/VectorPreview.h"
#include "views/preview/VectorPreviewTabPage.h"

constexpr double RadiansPerDegree = 3.141592653589793 / 180.0;

// Left presses taken from the thread's queue for one window (the preview's
// tooltip subclasses it, so the framework cannot).
HWND g_PressTarget = nullptr;
// Reset this and set g_PressTarget before the hook runs; only presses for that window are counted.
int g_Presses = 0;

// A WH_GETMESSAGE-style hook: lParam is the MSG and wParam tells whether it was removed. Counting
// only PM_REMOVE means a message that is peeked and later removed counts once. Negative codes must
// pass through uncounted.
LRESULT CALLBACK CountPresses(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && wParam == PM_REMOVE && msg->message == WM_LBUTTONDOWN && msg->hwnd == g_PressTarget)
        ++g_Presses;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Synthesised input goes through the system queue to whatever window has focus, not to a chosen
// window, so the caller must pump before checking its effect.
inline void PressKey(WORD key)
{
    keybd_event(BYTE(key), 0, 0, 0);
    keybd_event(BYTE(key), 0, KEYEVENTF_KEYUP, 0);
}

class VectorPreviewPageTest : public MainWindowFixture
{
protected:
    // Derived fixtures pass their own name on to MainWindowFixture.
    explicit VectorPreviewPageTest(const char* name = "views_vector_page") : MainWindowFixture(name) {}

    // The base SetUp must run first so that the main window exists to answer
    // WM_GET_MISSIONDATABASE.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        set = OpenMapSet();
        database = reinterpret_cast<MissionDatabase*>(window->SendMessage(WM_GET_MISSIONDATABASE));
    }

    VectorPreviewTabPage& Page() { return *window->m_VectorPreviewPage; }
    VectorPreview& Preview() { return *Page().GetPreview(); }
    QuendelTreeView& Tree() { return *Page().GetTree(); }
    MissionDataList& List() { return *Page().GetMissionDataList(); }
    ToolBarMissionEditor& Bar() { return *Page().GetMissionToolBar(); }
    MissionPreviewData& State() { return *MissionPreviewData::Instance(); }

    void ShowPage(int page = Quendel::VectorPreviewTab)
    {
        // page is a Quendel tab id; m_TabIndex maps it to the tab control's position.
        window->m_TabControl->SelectPage(window->m_TabIndex[page], true);
        Pump();
    }
    // A vector map named name whose box is centred at (lat, lon) degrees.
    void AddMap(const char* name, double lat, double lon)
    {
        // The box is one degree square in radians, e.g. lat 0, lon 0 gives north 0.5° ≈ 0.008727
        // and south ≈ -0.008727.
        testrecords::VectorRecord map;
        map.name = name;
        map.north = (lat + 0.5) * RadiansPerDegree;
        map.south = (lat - 0.5) * RadiansPerDegree;
        map.east = (lon + 0.5) * RadiansPerDegree;
        map.west = (lon - 0.5) * RadiansPerDegree;
        ASSERT_TRUE(set->InsertObject(map.Build(), -1));
        set->SetModified();
        // Pumping lets the page react to the new object before the caller inspects the tree.
        Pump();
    }
    HTREEITEM Item(int position)
    {
        // Walks root siblings; returns null when the tree has fewer than position + 1 roots.
        HTREEITEM item = Tree().GetRootItem();
        for (int i = 0; i < position && item; ++i)
            item = Tree().GetNextSiblingItem(item);
        return item;
    }
    std::string ItemText(HTREEITEM item) { return testsupport::TreeItemText(Tree(), item); }
    std::string RowText(int row, int column = 0)
    {
        // A zeroed buffer makes the result empty if the row does not exist; longer texts are cut
        // to 63 characters.
        char text[64] = {};
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        List().SendMessage(LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // A client point of the list row's check image, and of its text.
    POINT CheckPoint(int row)
    {
        // LVM_GETITEMRECT reads the rectangle code from left, so it is set before the call.
        RECT bounds = {LVIR_BOUNDS};
        List().SendMessage(LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&bounds));
        // Probes the first 40 pixels of the row at its vertical middle until the hit test reports
        // the state (check) image.
        for (int x = bounds.left; x < bounds.left + 40; ++x)
        {
            LVHITTESTINFO hit = {};
            hit.pt = POINT{x, (bounds.top + bounds.bottom) / 2};
            List().SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & LVHT_ONITEMSTATEICON)
                return hit.pt;
        }
        // Failing marks the test but still returns (0, 0) so the caller can go on.
        ADD_FAILURE() << "no check image in row " << row;
        return POINT{};
    }
    POINT TextPoint(int row)
    {
        RECT label = {LVIR_LABEL};
        List().SendMessage(LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&label));
        // 20 pixels inside the label's left edge, on its middle line.
        return POINT{label.left + 20, (label.top + label.bottom) / 2};
    }
    void Click(HWND target, POINT p, bool doubleClick = false)
    {
        const LPARAM at = MAKELPARAM(p.x, p.y);
        // The button-up is queued before the down is sent, so it is already waiting if the down
        // handler reads the queue for it.
        PostMessageW(target, WM_LBUTTONUP, 0, at);
        SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Pump();
        if (doubleClick)
        {
            PostMessageW(target, WM_LBUTTONUP, 0, at);
            SendMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            Pump();
        }
    }
    // A right click on a child of the page at its client point: the page
    // learns the point and gets the child's NM_RCLICK.
    void RightClick(HWND child, int id, POINT p)
    {
        POINT onPage = p;
        ::MapWindowPoints(child, Page(), &onPage, 1);
        Page().SendMessage(WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(onPage.x, onPage.y));
        NMHDR header = {child, UINT_PTR(id), UINT(NM_RCLICK)};
        Page().SendMessage(WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
        Pump();
    }
    bool ButtonEnabled(UINT id) { return Bar().SendMessage(TB_ISBUTTONENABLED, id) != 0; }
    bool ButtonChecked(UINT id) { return Bar().SendMessage(TB_ISBUTTONCHECKED, id) != 0; }
    // Waypoint n where the preview shows its centre + (dx, dy).
    void Place(unsigned n, int dx, int dy)
    {
        // dx and dy are offsets from the view centre, e.g. (-30, 10) is 30 pixels left and 10
        // below.
        const SIZE view = Preview().GetViewSize();
        double sphere[2] = {};
        Preview().PixelToLatLon(view.cx / 2 + dx, view.cy / 2 + dy, Preview().GetLatRadiansPerPixel(),
                                Preview().GetLonRadiansPerPixel(), false, &sphere[0], &sphere[1]);
        double geodetic[3] = {};
        // The preview works on the sphere but the database keeps geodetic degrees; only latitude
        // and longitude of the result are used.
        Preview().SphereToEllipsoid(sphere, 1, geodetic);
        database->CreateWaypoint(n, 1);
        database->SetPosition(n, Position(LatLon{geodetic[0] / RadiansPerDegree, geodetic[1] / RadiansPerDegree}, 1));
        // Pumping lets the preview take up the new waypoint.
        Pump();
    }
    bool WaypointDrawn(unsigned n)
    {
        double lat = 0, lon = 0, x = 0, y = 0;
        Preview().GetWaypointSpherePosition(n, &lat, &lon);
        Preview().LatLonToPixel(lat, lon, &x, &y);
        std::vector<PreviewItemKey> items;
        // Pixels are indexed row by row, so the index is y * view width + x, with both truncated
        // toward zero.
        Preview().GetItemsAtPixel(items, int(y) * Preview().GetViewSize().cx + int(x), false, false);
        return !items.empty();
    }

    TessarySet* set = nullptr;
    MissionDatabase* database = nullptr;
};

// Editing on the map with the editor on: new waypoints through their dialog,
// picking among items under the mouse, the waypoint drag and the keys.
class MapEditingTest : public VectorPreviewPageTest
{
protected:
    explicit MapEditingTest(const char* name = "views_vector_page") : VectorPreviewPageTest(name) {}
    void SetUp() override
    {
        VectorPreviewPageTest::SetUp();
        // The map has to exist and the page be shown before Place, which reads the current view's
        // centre and scale.
        AddMap("FIRST", 0, 0);
        ShowPage();
        State().SetEditorEnabled(true);
        Place(1, -30, 10);
        // Waypoints 1 and 2 share one pixel, so picking has two items under the mouse there.
        Place(2, -30, 10);
        Place(3, 40, -20);
        // Forces a repaint so the new waypoints are in the pick buffer.
        Preview().ForceInvalidate();
        Pump();
    }
    POINT Projected(unsigned n)
    {
        double lat = 0, lon = 0, x = 0, y = 0;
        Preview().GetWaypointSpherePosition(n, &lat, &lon);
        Preview().LatLonToPixel(lat, lon, &x, &y);
        // Truncates to whole pixels.
        return POINT{long(x), long(y)};
    }
    // 60 pixels below the centre: about 58 pixels from waypoints 1 and 2 and about 89 from
    // waypoint 3.
    POINT Empty() { return POINT{Preview().GetViewSize().cx / 2, Preview().GetViewSize().cy / 2 + 60}; }
    void Send(UINT msg, WPARAM wParam, POINT p)
    {
        // Client coordinates packed as 16-bit x and y.
        Preview().SendMessage(msg, wParam, MAKELPARAM(p.x, p.y));
        Pump();
    }
    // A reference, so tests can set the selection directly.
    PreviewItemKey& Selection() { return Preview().m_Selection; }
    bool ScreenUnclipped()
    {
        RECT clip = {};
        GetClipCursor(&clip);
        // True when the cursor clip starts at the virtual screen's origin and is at least the
        // primary screen's size, that is, when no narrower clip is in force.
        return clip.left == GetSystemMetrics(SM_XVIRTUALSCREEN) && clip.top == GetSystemMetrics(SM_YVIRTUALSCREEN) &&
               clip.right - clip.left >= GetSystemMetrics(SM_CXSCREEN) &&
               clip.bottom - clip.top >= GetSystemMetrics(SM_CYSCREEN);
    }
};
