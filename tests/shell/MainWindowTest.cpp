// The main window under Xvfb, built as the program builds it: its menu, bars
// and tabs, its layout, the keyboard routing of the message loop and Exit.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "framework/Framework.h"
#include "intake/XMLConsumer.h"
#include "intake/detail/DetailSettingsDialog.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/QuendelToolBar.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/StandInPage.h"
#include "shell/controls/TabControl.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "views/mapset/MSOTabPage.h"
#include "views/preview/ImagePreviewTabPage.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreviewTabPage.h"

namespace {

// Prefix of every screenshot name. It is a namespace constant rather than a fixture member, so the
// captureless lambdas given to ModalIdleProbe can still name it.
const char* const TestName = "main_window";

// Sees the main window's commands and key-downs before its own map does.
class MessageSpy : public CMessageMap
{
public:
    // Returns FALSE for every message, so the main window's own handler still runs after the spy
    // has recorded what it saw. WM_COMMAND keeps both wParam and lParam, WM_KEYDOWN keeps the key,
    // and WM_SHOW_TAB_PAGE keeps the object passed in lParam.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&, DWORD) override
    {
        if (msg == WM_COMMAND)
            commands.emplace_back(wParam, lParam);
        else if (msg == WM_KEYDOWN)
            keys.push_back(wParam);
        else if (msg == WM_SHOW_TAB_PAGE)
            shownObjects.push_back(lParam);
        return FALSE;
    }
    // Compares only LOWORD(wParam), so a command is found whatever notification code rides in its
    // HIWORD.
    bool SawCommand(UINT id) const
    {
        for (const auto& command : commands)
            if (LOWORD(command.first) == id)
                return true;
        return false;
    }

    // Each entry is a (wParam, lParam) pair, kept in arrival order; tests clear the list between
    // phases.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    std::vector<WPARAM> keys;
    std::vector<LPARAM> shownObjects;
};

// The buffer holds 127 characters plus the terminator, so longer item texts come back cut short.
// If GetMenuStringW finds nothing, the zeroed buffer yields an empty string. flags chooses lookup
// by position or by command id.
std::wstring MenuText(HMENU menu, UINT item, UINT flags)
{
    wchar_t text[128] = {};
    GetMenuStringW(menu, item, text, 128, flags);
    return text;
}

// Command ids of a pop-up in order: 0 for a separator, -1 for a sub-menu.
std::vector<int> MenuIds(HMENU menu)
{
    // GetMenuItemCount is re-read on each pass; for an invalid menu it gives -1, and the loop then
    // returns an empty vector.
    std::vector<int> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(static_cast<int>(GetMenuItemID(menu, i)));
    return ids;
}

// Passes TestName to the fixture, so every screenshot from these tests shares the main_window
// prefix.
class MainWindowTest : public MainWindowFixture
{
protected:
    MainWindowTest() : MainWindowFixture(TestName) {}

    // The spy is attached only after the base SetUp has created the window and pumped its start-up
    // messages, so it records only what the test body causes. When Start fails its ASSERT, window
    // stays null and no subclassing is tried.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (window)
            spyWindow.SubclassWindow(*window);
    }

    // The window hands back its status bar as a pointer through WM_GET_STATUSBAR. It is
    // dereferenced without a check, so this needs a live window.
    QuendelStatusBar& StatusBar()
    {
        return *reinterpret_cast<QuendelStatusBar*>(window->SendMessage(WM_GET_STATUSBAR));
    }

    std::wstring Title() const { return window->GetWindowText(); }

    // Declared before spyWindow because spyWindow's initializer takes its address; member order
    // makes the spy exist first.
    MessageSpy spy;
    CContainedWindow spyWindow{&spy};
};

// Checks the state right after start-up with no document open: the title, the menu tree, the
// accelerator table, the tool bar, the status bar and the hidden tab control.
TEST_F(MainWindowTest, StartsWithItsMenuBarsAndNoTabs)
{
    EXPECT_EQ(Title(), L"Quendel");

    HMENU menu = GetMenu(*window);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    const wchar_t* popups[] = {L"&File", L"&Edit", L"&Preview", L"&Help"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MenuText(menu, i, MF_BYPOSITION), popups[i]);
    // Third pop-up, compared by id in order, where 0 marks a separator.
    EXPECT_EQ(MenuIds(GetSubMenu(menu, 2)),
              (std::vector<int>{32777, 32778, 0, 32784, 32785, 0, 32831, 0, 32786}));
    HMENU edit = GetSubMenu(menu, 1);
    // The grid sub-menu is found by counting back from the end, so items added above it do not
    // move it. With N items in Edit it sits at position N-2.
    int gridAt = GetMenuItemCount(edit) - 2;
    EXPECT_EQ(MenuText(edit, gridAt, MF_BYPOSITION), L"Select Coord/&Grid");
    EXPECT_EQ(MenuIds(GetSubMenu(edit, gridAt)), (std::vector<int>{32912, 32913, 32914}));

    // With MF_BYCOMMAND, GetMenuStringW searches sub-menus too, so every id is looked up from the
    // menu bar. \x2026 is the single ellipsis character, and text after \t is the shortcut shown
    // on the item.
    const std::pair<UINT, const wchar_t*> items[] = {
        {57665, L"&About Quendel\x2026"}, {57664, L"&Help\tF1"},      {57632, L"&Undo\tCtrl-Z"},
        {32845, L"Cu&t\tCtrl-X"},         {32846, L"&Copy\tCtrl-C"},  {32847, L"&Paste\tCtrl-V"},
        {57633, L"&Move Up"},             {57634, L"Move Dow&n"},     {57635, L"&Delete"},
        {57636, L"Select &All\tCtrl-A"},  {57637, L"Deselect A&ll"},  {57600, L"&New...\tCtrl+N"},
        {57601, L"&Open...\tCtrl+O"},     {57605, L"Insert &Map Set..."},
        {57606, L"Insert Non-&Geospatial Image\x2026"},               {32843, L"M&erge Mission Data..."},
        {57603, L"&Save\tCtrl+S"},        {57604, L"Save &As..."},    {32871, L"Save All\tCtrl+Shft+S"},
        {57607, L"Sen&d..."},             {57608, L"&Receive..."},    {57609, L"Propert&ies..."},
        {57602, L"&Close"},               {32870, L"Close All"},      {57610, L"E&xit"},
        {32790, L"COM Por&t Setup..."},   {32912, L"MGRS-&New"},      {32913, L"MGRS-&Old"},
        {32914, L"&Lat/Lon Deg"},         {32777, L"Zoom &Out"},      {32778, L"Zoom &In"},
        {57638, L"Detail Settings..."},
    };
    for (const auto& item : items)
        EXPECT_EQ(MenuText(menu, item.first, MF_BYCOMMAND), item.second) << item.first;

    // The buffer has room for 16 entries, so a table that had grown past 10 would show up in the
    // returned count instead of being cut to exactly 10.
    ACCEL table[16] = {};
    ASSERT_EQ(CopyAcceleratorTableW(accelerators, table, 16), 10);
    const ACCEL expected[] = {
        {FVIRTKEY | FCONTROL, 'C', 32846}, {FVIRTKEY | FCONTROL, 'X', 32845}, {FVIRTKEY | FCONTROL, 'V', 32847},
        {FVIRTKEY | FCONTROL, 'A', 57636}, {FVIRTKEY | FCONTROL, 'Z', 57632}, {FVIRTKEY | FCONTROL, 'N', 57600},
        {FVIRTKEY | FCONTROL, 'O', 57601}, {FVIRTKEY | FCONTROL, 'S', 57603},
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', 32871}, {FVIRTKEY, VK_F1, 57664},
    };
    for (int i = 0; i < 10; ++i) {
        // Bit 0x80 is cleared before comparing, so only the FVIRTKEY, FCONTROL and FSHIFT bits
        // listed in expected decide the result.
        EXPECT_EQ(table[i].fVirt & ~0x80, expected[i].fVirt) << i;
        EXPECT_EQ(table[i].key, expected[i].key) << i;
        EXPECT_EQ(table[i].cmd, expected[i].cmd) << i;
    }

    QuendelToolBar& toolBar = *window->m_ToolBar;
    // 23 includes the separators and the ID_PREVIEW_DETAIL_LEVEL entry that holds the combo box.
    ASSERT_EQ(toolBar.SendMessage(TB_BUTTONCOUNT), 23);
    int buttons = 0;
    for (int i = 0; i < 23; ++i) {
        TBBUTTON button = {};
        toolBar.SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        // Counts entries that are neither separators nor the combo's slot. The 14 expected are
        // exactly the 14 ids in the states table below.
        buttons += (button.fsStyle & BTNS_SEP) == 0 && button.idCommand != ID_PREVIEW_DETAIL_LEVEL;
    }
    EXPECT_EQ(buttons, 14);
    EXPECT_EQ(toolBar.m_pDetailCombo->GetWindowText(), L"Some");
    EXPECT_EQ(toolBar.m_pDetailCombo->SendMessage(CB_GETCURSEL), 2);
    // With no document, most buttons are TBSTATE_INDETERMINATE; only New, Open, Receive and Help
    // are plainly enabled. 32780 is also checked.
    const std::pair<UINT, BYTE> states[] = {
        {57600, TBSTATE_ENABLED},       {57601, TBSTATE_ENABLED},       {57603, TBSTATE_INDETERMINATE},
        {57607, TBSTATE_INDETERMINATE}, {57608, TBSTATE_ENABLED},       {57632, TBSTATE_INDETERMINATE},
        {57633, TBSTATE_INDETERMINATE}, {57634, TBSTATE_INDETERMINATE}, {32777, TBSTATE_INDETERMINATE},
        {32778, TBSTATE_INDETERMINATE}, {32779, TBSTATE_INDETERMINATE},
        {32780, TBSTATE_INDETERMINATE | TBSTATE_CHECKED},
        {32786, TBSTATE_INDETERMINATE}, {57664, TBSTATE_ENABLED},
    };
    // TBSTATE_WRAP is masked off because wrapping depends on the tool bar's width, not on the
    // command state.
    for (const auto& state : states)
        EXPECT_EQ(toolBar.SendMessage(TB_GETSTATE, state.first) & ~TBSTATE_WRAP, state.second) << state.first;

    EXPECT_EQ(StatusBar().GetPaneText(0), "For Help, press F1");
    EXPECT_EQ(StatusBar().GetPaneText(1), "");
    EXPECT_EQ(StatusBar().GetPaneText(2), "");
    // The tabs stay hidden until a document is opened.
    EXPECT_FALSE(window->m_TabControl->IsWindowVisible());
    Shot("startup");
}

TEST_F(MainWindowTest, OpenMapSetShowsFivePagesAndFollowsTheTab)
{
    TessarySet* set = OpenMapSet();
    TabControl& tabs = *window->m_TabControl;
    // Opening a map set shows the tab control with five pages, and only page 0 is visible.
    ASSERT_TRUE(tabs.IsWindowVisible());
    ASSERT_EQ(tabs.GetTabCount(), 5);
    const char* titles[] = {"Map Set Objects", "Vector Preview", "Raster Preview", "Image Preview", "Mission Data"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs.GetTabText(i), titles[i]);
        EXPECT_EQ(tabs.GetPage(i)->IsWindowVisible(), i == 0) << i;
    }
    // A document-level title puts the file name in brackets.
    EXPECT_EQ(Title(), L"Quendel - [Map Set.tsm]");
    EXPECT_EQ(StatusBar().GetPaneText(1), "Item Count: 0");
    EXPECT_EQ(StatusBar().GetPaneText(2), "Total Size: 0.00 KB");
    Shot("mapset-open");

    // Marking twice still adds a single '*', and unmarking a tab that carries no mark leaves its
    // text as it was.
    tabs.MarkTab(0, true, '*');
    tabs.MarkTab(0, true, '*');
    EXPECT_EQ(tabs.GetTabText(0), "Map Set Objects*");
    tabs.MarkTab(0, false, '*');
    EXPECT_EQ(tabs.GetTabText(0), "Map Set Objects");
    tabs.MarkTab(0, false, '*');
    EXPECT_EQ(tabs.GetTabText(0), "Map Set Objects");

    // Selecting a page moves m_CurrentTab, shows only that page, and titles the window with the
    // page name, without brackets.
    tabs.SelectPage(1, true);
    EXPECT_EQ(window->m_CurrentTab, 1);
    EXPECT_EQ(Title(), L"Quendel - Vector Preview");
    EXPECT_FALSE(tabs.GetPage(0)->IsWindowVisible());
    EXPECT_TRUE(tabs.GetPage(1)->IsWindowVisible());
    Shot("vector-tab");

    // The raster page is spied on only around this one send. WM_SHOW_TAB_PAGE to the tab control
    // selects page 2, forwards lParam 7 to that page, and returns 0.
    MessageSpy raster;
    CContainedWindow rasterSpy(&raster);
    rasterSpy.SubclassWindow(*window->m_RasterPreviewPage);
    EXPECT_EQ(tabs.SendMessage(WM_SHOW_TAB_PAGE, 2, 7), 0);
    // Undone before raster goes out of scope, so the page is not left calling into a destroyed
    // map.
    rasterSpy.UnsubclassWindow();
    EXPECT_EQ(window->m_CurrentTab, 2);
    EXPECT_EQ(raster.shownObjects, std::vector<LPARAM>{7});
    EXPECT_EQ(Title(), L"Quendel - Raster Preview");
    // With five pages the valid indexes are 0..4. Both -1 and 5 return -1 and leave tab 2 current.
    EXPECT_EQ(tabs.SendMessage(WM_SHOW_TAB_PAGE, static_cast<WPARAM>(-1), 0), -1);
    EXPECT_EQ(tabs.SendMessage(WM_SHOW_TAB_PAGE, 5, 0), -1);
    EXPECT_EQ(window->m_CurrentTab, 2);

    // Closing the document hides the tab control and the page that was showing.
    set->Close();
    EXPECT_FALSE(tabs.IsWindowVisible());
    EXPECT_FALSE(tabs.GetPage(2)->IsWindowVisible());
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowAndStopsAtTheMinimumSize)
{
    OpenMapSet();
    // Resizing to 760 by 560 must re-lay out the children. The pump delivers the sizing messages
    // before anything is measured.
    window->SetWindowPos(nullptr, 20, 20, 760, 560, SWP_NOZORDER);
    Pump();
    RECT area = window->GetPageArea();
    RECT tabsRect;
    window->m_TabControl->GetWindowRect(&tabsRect);
    // MapWindowPoints converts the RECT's two corners from screen to main-window client
    // coordinates, the frame GetPageArea uses.
    MapWindowPoints(nullptr, *window, reinterpret_cast<POINT*>(&tabsRect), 2);
    EXPECT_TRUE(EqualRect(&area, &tabsRect));
    RECT display, hidden;
    window->m_TabControl->GetDisplayRect(&display);
    // The hidden image page is still sized to the tab control's display rect, so pages are laid
    // out whether or not they show.
    window->m_ImagePreviewPage->GetWindowRect(&hidden);
    MapWindowPoints(nullptr, *window->m_TabControl, reinterpret_cast<POINT*>(&hidden), 2);
    EXPECT_TRUE(EqualRect(&display, &hidden));
    EXPECT_FALSE(window->m_ImagePreviewPage->IsWindowVisible());
    RECT windowRect;
    window->GetWindowRect(&windowRect);
    // m_NormalRect follows the window in its normal state. Maximizing leaves it at the earlier
    // rect, which the check after SW_MAXIMIZE confirms.
    EXPECT_TRUE(EqualRect(&windowRect, &window->m_NormalRect));
    Shot("resized");
    window->ShowWindow(SW_MAXIMIZE);
    Pump();
    EXPECT_TRUE(EqualRect(&windowRect, &window->m_NormalRect));
    window->ShowWindow(SW_RESTORE);
    Pump();

    // Dragging a 300 x 300 window by each edge.
    const struct
    {
        int edge;
        RECT expected;
    } cases[] = {
        {WMSZ_TOPLEFT, {-30, -45, 400, 400}},   {WMSZ_LEFT, {-30, 100, 400, 400}},
        {WMSZ_BOTTOMLEFT, {-30, 100, 400, 545}}, {WMSZ_TOP, {100, -45, 400, 400}},
        {WMSZ_BOTTOM, {100, 100, 400, 545}},     {WMSZ_TOPRIGHT, {100, -45, 530, 400}},
        {WMSZ_RIGHT, {100, 100, 530, 400}},      {WMSZ_BOTTOMRIGHT, {100, 100, 530, 545}},
    };
    // Each case starts from {100,100,400,400}. WM_SIZING enlarges the rect to at least 430 by 445
    // by moving only the dragged edge. Left becomes 400-430 = -30, top 400-445 = -45, right
    // 100+430 = 530, and bottom 100+445 = 545.
    for (const auto& c : cases) {
        RECT rect = {100, 100, 400, 400};
        window->SendMessage(WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&rect));
        EXPECT_TRUE(EqualRect(&rect, &c.expected)) << c.edge;
    }
    // 500 by 500 is already above the minimum both ways, so the dragged corner stays at 0,0.
    RECT large = {0, 0, 500, 500};
    window->SendMessage(WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&large));
    EXPECT_EQ(large.left, 0);
    EXPECT_EQ(large.top, 0);
}

// Exercises TabControl alone, under a parent that is never shown.
TEST(TabControlTest, PageRectSelectionAndResizing)
{
    CWindow parent;
    // The popup has no WS_VISIBLE, which is why the later visibility check accepts a hidden
    // parent.
    parent.Create(L"STATIC", nullptr, RECT{0, 0, 400, 300}, L"tabs", WS_POPUP);
    ASSERT_TRUE(parent.IsWindow());
    // Allocated with new because deleting it must destroy its window and the page windows it has
    // taken over.
    auto* tabs = new TabControl;
    ASSERT_TRUE(tabs->Create(parent, RECT{0, 0, 400, 300}, 1090));

    RECT before, after;
    // The rect of the empty control is used to create the pages. It must equal the display rect
    // after two tabs are added.
    tabs->GetPageRect(&before);
    EXPECT_EQ(tabs->GetTabCount(), 0);
    StandInPage* pages[2];
    for (int i = 0; i < 2; ++i) {
        pages[i] = new StandInPage;
        // The pages are created under parent. AddPage returns the new index, moves the page under
        // the tab control, and hides it once (SW_HIDE).
        ASSERT_TRUE(pages[i]->Create(parent, before, 2000 + i));
        EXPECT_EQ(tabs->AddPage(pages[i], i ? "Second" : "First"), i);
        EXPECT_EQ(pages[i]->GetParent().m_hWnd, tabs->m_hWnd);
        EXPECT_EQ(pages[i]->m_Shows, std::vector<int>{SW_HIDE});
    }
    tabs->GetDisplayRect(&after);
    EXPECT_TRUE(EqualRect(&before, &after));

    // Reselecting the current page still shows it again: each call adds one SW_SHOW.
    tabs->SelectPage(0, false);
    tabs->SelectPage(0, false);
    EXPECT_EQ(pages[0]->m_Shows, (std::vector<int>{SW_HIDE, SW_SHOW, SW_SHOW}));
    EXPECT_TRUE(tabs->IsWindowVisible() || !parent.IsWindowVisible());

    // Resizing the control also re-fits page 1, which is not selected, to the new display rect.
    tabs->MoveWindow(0, 0, 300, 200, TRUE);
    RECT display, page;
    tabs->GetDisplayRect(&display);
    pages[1]->GetWindowRect(&page);
    MapWindowPoints(nullptr, *tabs, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_TRUE(EqualRect(&display, &page));

    // Switching pages hides the old page and moves the current selection to 1.
    tabs->SelectPage(1, false);
    EXPECT_EQ(pages[0]->m_Shows.back(), SW_HIDE);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // Hiding the tab control also hides the page it is showing.
    tabs->ShowWindow(SW_HIDE);
    EXPECT_EQ(pages[1]->m_Shows.back(), SW_HIDE);
    EXPECT_FALSE(tabs->IsWindowVisible());

    // The handle is taken before the delete, so the check below reads no page object.
    HWND pageWindow = *pages[1];
    delete tabs;
    EXPECT_FALSE(IsWindow(pageWindow));
    parent.DestroyWindow();
}

TEST_F(MainWindowTest, StatusBarTexts)
{
    QuendelStatusBar& bar = StatusBar();
    // At a width of 500 the pane edges fall at 254, 354 and 500: a 100-pixel middle pane and a
    // 146-pixel last pane.
    bar.SendMessage(WM_SIZE, 0, MAKELPARAM(500, 20));
    int edges[3] = {};
    ASSERT_EQ(bar.SendMessage(SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 254);
    EXPECT_EQ(edges[1], 354);
    EXPECT_EQ(edges[2], 500);
    RECT client;
    window->GetClientRect(&client);
    // Resending the main window's real client size lays the bar out again for the window it lives
    // in.
    window->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));

    // A 100-character text is cut to 79 both in pane 0 and in the tool tip.
    bar.SetText(std::string(100, 'x'));
    EXPECT_EQ(bar.GetPaneText(0), std::string(79, 'x'));
    EXPECT_EQ(bar.GetTipText(), std::string(79, 'x'));

    // The coordinate-grid preference is global, so it is saved here and put back after the cases.
    const int grid = GetCoordGridPreference();
    SetCoordGridPreference(CoordGridPreference::LatLon);
    const struct
    {
        // The lambdas capture nothing, so each converts to this plain function pointer.
        void (*action)(QuendelStatusBar&);
        int pane;
        const char* text;
    } cases[] = {
        {[](QuendelStatusBar& b) { b.SetTotalSize(0); }, 2, "Total Size: 0.00 KB"},
        {[](QuendelStatusBar& b) { b.SetTotalSize(1536); }, 2, "Total Size: 1.50  KB"},
        {[](QuendelStatusBar& b) { b.SetItemCount(3); }, 1, "Item Count: 3"},
        {[](QuendelStatusBar& b) { b.SetText(IDS_STATUS_SAVING); }, 0, "Saving file..."},
        {[](QuendelStatusBar& b) { b.SetPosition(0, 0); }, 0, "00.00000\xB0N 000.00000\xB0" "E"},
        {[](QuendelStatusBar& b) { b.SetPaneText(1, IDS_STATUS_IDLE); }, 1, "For Help, press F1"},
    };
    // Note the exact spacing: 0 bytes gives "0.00 KB" with one space, while 1536 bytes (1536/1024
    // = 1.5) gives "1.50  KB" with two.
    for (const auto& c : cases) {
        c.action(bar);
        EXPECT_EQ(bar.GetPaneText(c.pane), c.text);
    }
    SetCoordGridPreference(grid);
    // The position leaves the last status text as the tool tip.
    EXPECT_EQ(bar.GetTipText(), "Saving file...");

    // While the icon is shown, pane 1 reads empty, and SetItemCount(5) and SetTotalSize(1536)
    // leave panes 1 and 2 as they were. The 2048 bytes set before the icon still show as 2.00 KB.
    bar.SetTotalSize(2048);
    bar.SetIcon(TRUE, 1.0f, 1.0f);
    EXPECT_NE(bar.SendMessage(SB_GETICON, 2), 0);
    bar.SetItemCount(5);
    bar.SetTotalSize(1536);
    EXPECT_EQ(bar.GetPaneText(1), "");
    EXPECT_EQ(bar.GetPaneText(2), "Total Size: 2.00  KB");
    Shot("status-icon");
    bar.SetIcon(FALSE, 1.0f, 1.0f);
    EXPECT_EQ(bar.SendMessage(SB_GETICON, 2), 0);
    // Once the icon is cleared, SetStatus fills panes 1 and 2 again from its count and size.
    bar.SetStatus(IDS_STATUS_IDLE, 5, 1536);
    EXPECT_EQ(bar.GetPaneText(1), "Item Count: 5");
    EXPECT_EQ(bar.GetPaneText(2), "Total Size: 1.50  KB");
}

TEST(ToolBarMetricsTest, ScaleGivesButtonImageAndBitmap)
{
    const struct
    {
        double scale;
        int button, image, bitmap;
    } cases[] = {{1.0, 23, 18, 177}, {1.25, 28, 22, 167}, {1.5, 34, 27, 177}};
    for (const auto& c : cases) {
        // MetricsFor maps a display scale to sizes and a bitmap id. Scales 1.0 and 1.5 share
        // bitmap 177, while 1.25 uses 167.
        QuendelToolBar::Metrics m = QuendelToolBar::MetricsFor(c.scale);
        EXPECT_EQ(m.buttonSize, c.button) << c.scale;
        EXPECT_EQ(m.imageSize, c.image) << c.scale;
        EXPECT_EQ(m.bitmapId, c.bitmap) << c.scale;
    }
}

TEST_F(MainWindowTest, ToolBarSizesComboAndButtonStates)
{
    QuendelToolBar& bar = *window->m_ToolBar;
    // At scale 1.0 the live bar must match MetricsFor(1.0): 23-pixel buttons and 18-pixel images.
    ASSERT_EQ(bar.m_XScale, 1.0) << "the test display runs at 96 dpi";
    LRESULT size = bar.SendMessage(TB_GETBUTTONSIZE);
    EXPECT_EQ(LOWORD(size), 23);
    EXPECT_EQ(HIWORD(size), 23);
    auto images = reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, 18);
    EXPECT_EQ(cy, 18);
    EXPECT_EQ(ImageList_GetImageCount(images), 15);

    HWND combo = *bar.m_pDetailCombo;
    // CBN_DROPDOWN is not passed on. CBN_SELCHANGE reaches the main window as
    // ID_PREVIEW_DETAIL_LEVEL with a zero HIWORD and the combo's handle as lParam.
    bar.m_pDetailCombo->SendMessage(CB_SETCURSEL, 4);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DETAIL_LEVEL_COMBO, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo));
    EXPECT_FALSE(spy.SawCommand(ID_PREVIEW_DETAIL_LEVEL));
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DETAIL_LEVEL_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ASSERT_TRUE(spy.SawCommand(ID_PREVIEW_DETAIL_LEVEL));
    EXPECT_EQ(spy.commands.back().first, WPARAM(ID_PREVIEW_DETAIL_LEVEL));
    EXPECT_EQ(spy.commands.back().second, reinterpret_cast<LPARAM>(combo));

    // EnableButton's flag works inverted here: TRUE disables the combo, and FALSE enables it.
    bar.EnableButton(ID_PREVIEW_DETAIL_LEVEL, TRUE);
    EXPECT_FALSE(IsWindowEnabled(combo));
    bar.EnableButton(ID_PREVIEW_DETAIL_LEVEL, FALSE);
    EXPECT_TRUE(IsWindowEnabled(combo));

    // The same holds for a plain button. TRUE leaves it INDETERMINATE, FALSE makes it ENABLED, and
    // CHECKED is kept either way. Save with FALSE becomes plainly enabled.
    bar.EnableButton(ID_PREVIEW_SELECT, TRUE);
    EXPECT_EQ(bar.SendMessage(TB_GETSTATE, ID_PREVIEW_SELECT), TBSTATE_INDETERMINATE | TBSTATE_CHECKED);
    Shot("select-disabled");
    bar.EnableButton(ID_PREVIEW_SELECT, FALSE);
    EXPECT_EQ(bar.SendMessage(TB_GETSTATE, ID_PREVIEW_SELECT), TBSTATE_ENABLED | TBSTATE_CHECKED);
    bar.EnableButton(ID_FILE_SAVE, FALSE);
    EXPECT_EQ(bar.SendMessage(TB_GETSTATE, ID_FILE_SAVE), TBSTATE_ENABLED);

    // The bar's own tool tip holds two tools. Index 1 carries the combo's text and belongs to the
    // bar's window.
    ASSERT_EQ(SendMessageW(bar.m_hToolTip, TTM_GETTOOLCOUNT, 0, 0), 2);
    char tip[100] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.lpszText = tip;
    ASSERT_TRUE(SendMessageA(bar.m_hToolTip, TTM_ENUMTOOLSA, 1, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(tip, "Vector Detail Settings");
    EXPECT_EQ(tool.hwnd, bar.m_hWnd);

    // A changed button face reloads the bitmap at the next paint, in full.
    bar.m_BtnFaceColor = GetSysColor(COLOR_BTNFACE) ^ 0x010101;
    // UpdateWindow paints at once. The paint sees the stored face color differ from the system
    // color, adopts the system color, and reloads all 15 images.
    bar.Invalidate();
    bar.UpdateWindow();
    EXPECT_EQ(bar.m_BtnFaceColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST))), 15);
}

// Takes the key-downs of a window before its own map, answering with result
// (0: leaves them to the window).
class KeySpy : public CMessageMap
{
public:
    // Unlike MessageSpy, a nonzero result marks the key as handled, so the window's own map never
    // sees it.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult, DWORD) override
    {
        if (msg != WM_KEYDOWN)
            return FALSE;
        keys.push_back(wParam);
        lResult = result;
        return result != 0;
    }

    std::vector<WPARAM> keys;
    LRESULT result = 0;
};

TEST_F(MainWindowTest, KeyDownGoesToTheVisibleMissionDataPageBeforeDispatch)
{
    OpenMapSet();
    // Switches to the mission data tab so the loop routes key-downs through that page first.
    window->m_TabControl->SelectPage(Quendel::MissionDataTab, true);
    // Save enabled: an accelerator of a grayed item sends no command.
    window->m_MissionOpen = 1;
    // WM_UPDATE_UI refreshes the command states from m_MissionOpen, so Save is enabled before
    // Ctrl+S is tried.
    window->SendMessage(WM_UPDATE_UI);
    MissionDataTabPage& page = *window->m_MissionDataPage;
    ASSERT_TRUE(page.IsWindowVisible());
    // The page hands key-downs to its current inner page.
    KeySpy inner;
    CContainedWindow innerWindow{&inner};
    // Spies on the page the mission page's own tab control is showing, the one that receives the
    // forwarded key-downs.
    ASSERT_TRUE(innerWindow.SubclassWindow(*page.GetTabControl()->GetPage(page.GetTabControl()->GetCurSel())));

    // The keyboard state is saved, Ctrl is marked down through the 0x80 bit for VK_CONTROL and
    // VK_LCONTROL, and the state is put back before the next phase so Ctrl is not left held.
    BYTE keys[256], saved[256];
    GetKeyboardState(saved);
    std::copy(saved, saved + 256, keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    SetKeyboardState(keys);
    // The same lParam is posted with both Ctrl+S key-downs.
    const LPARAM scanS = 0x001F0001;

    // The page leaves the key: it is dispatched after the command.
    window->PostMessage(WM_KEYDOWN, 'S', scanS);
    // The loop hands the key to the inner page first, then turns Ctrl+S into ID_FILE_SAVE. Because
    // the page returned 0, the key-down is then dispatched to the main window.
    Pump();
    EXPECT_TRUE(spy.SawCommand(ID_FILE_SAVE));
    EXPECT_EQ(inner.keys, std::vector<WPARAM>{'S'});
    EXPECT_EQ(spy.keys, std::vector<WPARAM>{'S'});

    // The page takes it: the command still comes, the key is not dispatched.
    inner.result = 1;
    spy.commands.clear();
    window->PostMessage(WM_KEYDOWN, 'S', scanS);
    Pump();
    EXPECT_TRUE(spy.SawCommand(ID_FILE_SAVE));
    // The inner page saw both keys, but the main window still saw only the first: a nonzero answer
    // stops dispatch without stopping the command.
    EXPECT_EQ(inner.keys.size(), 2u);
    EXPECT_EQ(spy.keys.size(), 1u);
    SetKeyboardState(saved);

    // Another tab: key-downs go straight to their window.
    window->m_TabControl->SelectPage(Quendel::MapSetObjectsTab, true);
    // With the objects tab current, F5 skips the inner page entirely; its count stays at 2 while
    // the main window's rises to 2.
    window->PostMessage(WM_KEYDOWN, VK_F5, 0);
    Pump();
    EXPECT_EQ(inner.keys.size(), 2u);
    EXPECT_EQ(spy.keys.size(), 2u);
    // TRUE forces the unsubclassing even if another subclass now sits above this one.
    innerWindow.UnsubclassWindow(TRUE);
}

TEST_F(MainWindowTest, MissionChangesMarkTheDocumentOutsideBrackets)
{
    OpenMapSet();
    window->m_MissionOpen = 1;
    // On the mission tab, the title brackets the mission name instead of the map set's.
    window->m_MissionName = "Mission.tsd";
    window->m_TabControl->SelectPage(Quendel::MissionDataTab, true);
    EXPECT_EQ(Title(), L"Quendel - [Mission.tsd]");

    // Events in order, and whether the mission counts as modified after each.
    const struct
    {
        // Changes between a Begin and its End never mark the mission. A waypoint change inside a
        // load leaves modified at 0, and so does a route change inside a merge. m_MissionLoaded
        // drops to 0 at each Begin and returns to 1 at each End.
        int event;
        int loaded;
        int modified;
    } steps[] = {
        {DBEventLoadBegin, 0, 0},   {DBEventWaypointChanged, 0, 0}, {DBEventLoadEnd, 1, 0},
        {DBEventClearBegin, 0, 0},  {DBEventClearEnd, 1, 0},        {DBEventMergeBegin, 0, 0},
        {DBEventRouteChanged, 0, 0}, {DBEventMergeEnd, 1, 1},       {DBEventAlertChanged, 1, 1},
    };
    // MergeEnd alone sets modified to 1; LoadEnd and ClearEnd leave it at 0. The alert change
    // after the brackets keeps it at 1.
    for (const auto& step : steps) {
        window->m_MissionData->Notify(step.event, 1);
        EXPECT_EQ(window->m_MissionLoaded, step.loaded) << step.event;
        EXPECT_EQ(window->m_MissionModified, step.modified) << step.event;
    }
    // The modified mark goes inside the brackets, before ']', and on the tab's text.
    EXPECT_EQ(Title(), L"Quendel - [Mission.tsd*]");
    EXPECT_EQ(window->m_TabControl->GetTabText(Quendel::MissionDataTab), "Mission Data*");
    Shot("mission-modified");
}

TEST_F(MainWindowTest, DeactivationKeepsTheFocusForTheReturn)
{
    HWND combo = *window->m_ToolBar->m_pDetailCombo;
    // Without a document the list is disabled, and a disabled window takes no focus.
    window->m_ToolBar->EnableButton(ID_PREVIEW_DETAIL_LEVEL, FALSE);
    SetFocus(combo);
    ASSERT_EQ(GetFocus(), combo);
    // Deactivation stores the focused child in m_SavedFocus. Focus is moved to the frame before
    // reactivation, so the restore is what brings it back to the combo.
    window->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(window->m_SavedFocus, combo);
    SetFocus(*window);
    window->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), combo);
}

// What the first modal dialog's loop shows once it idles: the dialog, its
// owner and whether the main window took input then. Its first idle runs the
// action (by default the dialog is cancelled); a dialog still up at a later
// idle is noted and cancelled.
class ModalIdleProbe
{
public:
    // Only one probe works at a time: s_Probe points at the newest one, and the destructor clears
    // it.
    explicit ModalIdleProbe(HWND main, std::function<void(HWND)> action = nullptr)
        : m_Main(main), m_Action(std::move(action))
    {
        s_Probe = this;
        // A WH_CALLWNDPROC hook on this thread only, so it sees messages sent to the main window
        // from the dialog's loop.
        m_Hook = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    }
    ~ModalIdleProbe()
    {
        UnhookWindowsHookEx(m_Hook);
        s_Probe = nullptr;
    }
    ModalIdleProbe(const ModalIdleProbe&) = delete;
    ModalIdleProbe& operator=(const ModalIdleProbe&) = delete;

    HWND dialog = nullptr;
    HWND owner = nullptr;
    bool mainEnabled = true;
    bool stayedOpen = false;

private:
    // A modal dialog's loop sends WM_ENTERIDLE with MSGF_DIALOGBOX to its owner each time its
    // queue empties, with the dialog's handle in lParam.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_Probe && call->message == WM_ENTERIDLE && call->wParam == MSGF_DIALOGBOX)
            s_Probe->OnIdle(reinterpret_cast<HWND>(call->lParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // A second idle from any dialog means the first action did not end it. That is recorded in
    // stayedOpen, and the idle dialog is cancelled so the test cannot hang.
    void OnIdle(HWND idle)
    {
        if (dialog) {
            stayedOpen = true;
            PostMessageW(idle, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        dialog = idle;
        owner = GetWindow(dialog, GW_OWNER);
        // Sampled inside the modal loop, so it shows whether the dialog disabled its owner.
        mainEnabled = IsWindowEnabled(m_Main) != FALSE;
        if (m_Action)
            m_Action(dialog);
        else
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }

    // An inline static, so the static hook callback can reach the live probe.
    static inline ModalIdleProbe* s_Probe = nullptr;
    HWND m_Main;
    std::function<void(HWND)> m_Action;
    HHOOK m_Hook = nullptr;
};

TEST_F(MainWindowTest, StartLeavesTheMainWindowActiveAndItOwnsTheNewDialog)
{
    // The map intake's hidden progress dialog comes into being at start-up,
    // whether or not the map service is there.
    XMLConsumer consumer(instance, *window, &settings);
    // The consumer's window exists as soon as it is constructed.
    ASSERT_TRUE(consumer.m_hWnd);
    Pump();
    EXPECT_FALSE(consumer.IsWindowVisible());
    // Creating the hidden dialog must not steal activation or focus from the main window.
    EXPECT_EQ(GetActiveWindow(), window->m_hWnd);
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == window->m_hWnd || IsChild(*window, focus)) << focus;

    ModalIdleProbe probe(*window, [](HWND dialog) {
        testsupport::SaveScreenshot(dialog, TestName, "start-new-dialog");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // SendMessage returns only after the New dialog's modal loop ends, which the probe's posted
    // IDCANCEL brings about. The probe's fields are therefore filled in by the time of the next
    // line.
    window->SendMessage(WM_COMMAND, ID_FILE_NEW);
    ASSERT_TRUE(probe.dialog);
    EXPECT_EQ(probe.owner, window->m_hWnd);
    EXPECT_FALSE(probe.mainEnabled);
    // Once the loop drains, the main window is enabled again.
    Pump();
    EXPECT_TRUE(window->IsWindowEnabled());
}

// Fails the creation of every status bar on this thread while it lives.
class StatusBarRefusal
{
public:
    // Refusing in HCBT_CREATEWND by returning nonzero makes the CreateWindow call fail. The class
    // name is compared without regard to case.
    StatusBarRefusal() { s_Hook = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId()); }
    ~StatusBarRefusal() { UnhookWindowsHookEx(s_Hook); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            wchar_t name[64] = {};
            GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
            if (lstrcmpiW(name, STATUSCLASSNAMEW) == 0)
                return 1;
        }
        return CallNextHookEx(s_Hook, code, wParam, lParam);
    }
    static HHOOK s_Hook;
};
HHOOK StatusBarRefusal::s_Hook = nullptr;

// Runs the whole start-up with status bars refused. QuendelMain must return nonzero after showing
// exactly one box whose caption holds "Memory Allocation Failed".
TEST(MainWindowCreationTest, APartThatCannotBeMadeEndsTheStartWithMessage15)
{
    // Answers the boxes with IDOK and records them, so the failure message cannot block the run.
    MessageBoxCapture boxes(IDOK);
    int result = 0;
    {
        // The inner scope removes the hook before the checks and before the queue is drained.
        StatusBarRefusal refusal;
        result = QuendelMain(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    }
    EXPECT_NE(result, 0);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_NE(boxes.GetLast().caption.find(L"Memory Allocation Failed"), std::wstring::npos);
    // The destroyed window's quit message stays with this thread.
    MSG msg;
    // Left in the queue, the WM_QUIT would end a later fixture's Pump early with a stale quit
    // code.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
}

// Edit "Detail Settings..." opens the dialog over a disabled main window; the
// loop hands it the keys first; each opening starts where the last one ended.
TEST_F(MainWindowTest, DetailSettingsOpenFromTheEditMenuTakeTheKeysAndReopenAsLeft)
{
    OpenMapSet();
    HMENU edit = GetSubMenu(GetMenu(*window), 1);
    // lParam 1 is Edit's position. Handling the pop-up's initialization sets the item's state, and
    // with a map set open Detail Settings is not grayed.
    window->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    EXPECT_FALSE(GetMenuState(edit, ID_VIEW_DETAIL_SETTINGS, MF_BYCOMMAND) & MF_GRAYED);
    // The posted command is handled by the program's loop through Pump, which returns while the
    // dialog is still up. The dialog therefore runs on the program's own loop, and the window
    // reports its handle, or null when closed.
    auto open = [&] {
        window->PostMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_DETAIL_SETTINGS, 0), 0);
        Pump();
        return window->GetDetailSettingsWindow();
    };
    HWND dialog = open();
    ASSERT_NE(dialog, nullptr);
    DetailSettingsDialog& first = *window->GetDetailSettingsDialog();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(window->IsWindowEnabled());
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), HWND(*window));
    long rows = 0;
    // The scheme grid opens with 18 rows and the feature grid with 449.
    first.GetSchemeGrid().GetGrid()->get_Rows(&rows);
    EXPECT_EQ(rows, 18);
    first.GetFeatureGrid().GetGrid()->get_Rows(&rows);
    EXPECT_EQ(rows, 449);
    testsupport::SaveScreenshot(dialog, TestName, "detail_settings");

    // Keys posted anywhere reach the dialog first: Tab from Restore Defaults
    // enters the scheme grid, which the button alone would not do.
    HWND restore = GetDlgItem(dialog, IDC_DETAIL_RESTORE_DEFAULTS);
    // A Tab posted to the button reaches the dialog first through the loop, which moves focus into
    // the scheme grid.
    SetFocus(restore);
    PostMessageW(restore, WM_KEYDOWN, VK_TAB, 0);
    Pump();
    EXPECT_EQ(GetFocus(), first.GetSchemeGrid().GetGridWindow());

    // Left moved, wider and with another column width; Escape in the grid closes it.
    MoveWindow(dialog, 40, 50, 900, 600, TRUE);
    // Column 1 of the feature grid is set to 2500 so the saved layout differs from the opening
    // one.
    first.GetFeatureGrid().GetGrid()->put_ColWidth(1, 2500);
    Pump();
    DetailSettingsLayout left;
    // The layout is saved while the dialog is still open, so the reopened dialog can be compared
    // with it.
    first.SaveLayout(left);
    // Escape in the grid destroys the dialog, clears the window's handle, and re-enables the main
    // window.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(window->GetDetailSettingsWindow(), nullptr);
    EXPECT_TRUE(window->IsWindowEnabled());

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    DetailSettingsDialog& second = *window->GetDetailSettingsDialog();
    RECT rect;
    GetWindowRect(dialog, &rect);
    // The reopened dialog takes the earlier window rect, and the saved layout also brings back the
    // splitter position and both sets of column widths.
    EXPECT_TRUE(EqualRect(&rect, &left.WindowRect));
    DetailSettingsLayout again;
    second.SaveLayout(again);
    EXPECT_EQ(again.SplitterRect.left, left.SplitterRect.left);
    EXPECT_EQ(again.SchemeColumnWidths, left.SchemeColumnWidths);
    EXPECT_EQ(again.FeatureColumnWidths, left.FeatureColumnWidths);

    // Maximized when closed: maximized when reopened.
    ShowWindow(dialog, SW_MAXIMIZE);
    Pump();
    // Closing with OK while maximized is remembered: the next opening starts zoomed, again over a
    // disabled main window.
    second.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsZoomed(dialog));
    EXPECT_FALSE(window->IsWindowEnabled());
}

TEST_F(MainWindowTest, CloseEndsTheLoopWithZeroAndReleasesTheDocuments)
{
    OpenMapSet();
    // WM_CLOSE ends the loop with quit code 0 and destroys the window. The C++ object lives on
    // until TearDown, which finds no window and skips its Close.
    window->SendMessage(WM_CLOSE);
    EXPECT_EQ(PumpUntilQuit(), 0);
    EXPECT_FALSE(window->IsWindow());
    BOOL handled = TRUE;
    // Called directly on the object after destruction, the handler answers 0. The map set and tab
    // control pointers are both null.
    EXPECT_EQ(window->OnGetMissionDatabase(WM_GET_MISSIONDATABASE, 0, 0, handled), 0);
    EXPECT_EQ(window->m_MapSet, nullptr);
    EXPECT_EQ(window->m_TabControl, nullptr);
}

} // namespace

// The Send and COM Port Setup commands. A dialog that opens is recorded and
// closed by its own way out (Quit, Cancel) as soon as it is active.
class TransferDialogCloser {
public:
    // A WH_CBT hook on this thread, registered through s_Self; only one closer can be live at a
    // time.
    TransferDialogCloser()
    {
        s_Self = this;
        m_Hook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~TransferDialogCloser()
    {
        UnhookWindowsHookEx(m_Hook);
        s_Self = nullptr;
    }
    std::vector<std::wstring> Opened;
    std::vector<BOOL> OwnerEnabled;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // HCBT_ACTIVATE arrives before the dialog is activated, with its handle in wParam. That is
        // early enough to record whether its owner is disabled.
        if (code == HCBT_ACTIVATE && s_Self) {
            HWND dialog = reinterpret_cast<HWND>(wParam);
            wchar_t caption[64] = {};
            GetWindowTextW(dialog, caption, 64);
            const std::wstring text = caption;
            if (text == L"Data Transfer" || text == L"COM Port Settings") {
                s_Self->Opened.push_back(text);
                s_Self->OwnerEnabled.push_back(IsWindowEnabled(GetWindow(dialog, GW_OWNER)));
                // Data Transfer is ended with IDC_SEND_QUIT and COM Port Settings with IDCANCEL,
                // each posted so it is handled inside the dialog's own loop.
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(text == L"Data Transfer" ? IDC_SEND_QUIT : IDCANCEL, BN_CLICKED),
                             0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static TransferDialogCloser* s_Self;
    HHOOK m_Hook;
};
TransferDialogCloser* TransferDialogCloser::s_Self = nullptr;

TEST_F(MainWindowTest, SendOpensTheDialogOnlyWithinTheLimits)
{
    MessageBoxCapture boxes(IDOK);
    TessarySet* set = OpenMapSet();
    // Two raster records. With SetMemoryModel's third argument at 1, Send shows only an "Object
    // Count Exceeded" box and opens no dialog; at 100 the dialog opens.
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 5, "ONE")));
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 6, "TWO")));
    ASSERT_TRUE(set->SetMemoryModel(2, 16, 1));
    TransferDialogCloser closer;
    window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SEND, 0), 0);
    Pump();
    EXPECT_TRUE(closer.Opened.empty());
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_NE(boxes.GetLast().caption.find(L"Object Count Exceeded"), std::wstring::npos);

    // Within the limits the dialog runs modal over a disabled main window.
    ASSERT_TRUE(set->SetMemoryModel(2, 16, 100));
    boxes.Clear();
    window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SEND, 0), 0);
    Pump();
    EXPECT_EQ(closer.Opened, std::vector<std::wstring>{L"Data Transfer"});
    ASSERT_EQ(closer.OwnerEnabled.size(), 1u);
    EXPECT_FALSE(closer.OwnerEnabled[0]);
    // During the dialog its owner was disabled; after it closes, the main window is enabled again.
    EXPECT_TRUE(window->IsWindowEnabled());
    EXPECT_TRUE(boxes.GetShown().empty());

    // COM Port Setup cancelled stores nothing.
    SetComPrefs({L"COM1", 38400, 2});
    EXPECT_EQ(window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_COM_PORT_SETUP, 0), 0), IDCANCEL);
    EXPECT_EQ(closer.Opened.back(), L"COM Port Settings");
    EXPECT_EQ(GetComBaudRate(), 38400);
    EXPECT_EQ(GetComParity(), 2);
}

// Enter in COM Port Settings is OK: the lists are stored and the dialog ends.
TEST_F(MainWindowTest, EnterInComPortSettingsStoresAndCloses)
{
    // The stored port settings are saved here and written back at the end, so this test does not
    // change them for later runs.
    const std::wstring port = GetComPortName();
    const int baud = GetComBaudRate(), parity = GetComParity();
    SetComPrefs({port, 38400, 2});
    ModalIdleProbe probe(*window, [](HWND dialog) {
        // With wParam -1, CB_SELECTSTRING searches the whole list for an item starting with the
        // given text.
        SendDlgItemMessageA(dialog, IDC_COM_BAUD, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("19.2 K"));
        SendDlgItemMessageA(dialog, IDC_COM_PARITY, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("Odd"));
        // IDC_COM_OK is the default button, so Enter in any child that does not take it ends the
        // dialog through that button.
        EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_COM_OK, DC_HASDEFID));
        testsupport::SaveScreenshot(dialog, TestName, "com-port-settings");
        HWND focus = GetFocus();
        EXPECT_TRUE(IsChild(dialog, focus));
        PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
    });
    // The send returns the dialog's end code, IDC_COM_OK here rather than IDOK. A false stayedOpen
    // shows it ended before any second idle.
    EXPECT_EQ(window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_COM_PORT_SETUP, 0), 0), IDC_COM_OK);
    EXPECT_FALSE(probe.stayedOpen);
    EXPECT_EQ(probe.owner, window->m_hWnd);
    // "19.2 K" is stored as 19200 and "Odd" as parity 1.
    EXPECT_EQ(GetComBaudRate(), 19200);
    EXPECT_EQ(GetComParity(), 1);
    SetComPrefs({port, baud, parity});
}
