// The Routes page of the Mission Data tab in the real main window: the grid's
// layout and route columns, database events, in-place editing, the clipboards
// and leg commands, and the Edit and context menus. Cells are read through
// the grid's own interface; message boxes are answered through the seam.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "mapset/detail/DetailSettings.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "missionedit/pages/RouteTabPage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/QuendelStatusBar.h"
#include "tests/support/GridCells.h"
#include "tests/support/Screenshot.h"

namespace {

const char* const TestName = "routes_page";
const COLORREF Red = RGB(255, 0, 0);

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Watches the pop-up menus the thread opens: counts them, keeps their item
// states, saves a picture of the main window with the menu when asked, and
// closes each once the menu waits for input.
class MenuSpy
{
public:
    explicit MenuSpy(HWND window) : m_Window(window)
    {
        s_Spy = this;
        m_Hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &MenuSpy::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MenuSpy()
    {
        ::UnhookWindowsHookEx(m_Hook);
        s_Spy = nullptr;
    }
    MenuSpy(const MenuSpy&) = delete;
    MenuSpy& operator=(const MenuSpy&) = delete;

    bool Enabled(UINT id) const
    {
        for (const auto& item : m_Items)
            if (item.first == id)
                return item.second;
        return false;
    }

    int opened = 0;
    const char* shot = nullptr;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_Spy) {
            if (call->message == WM_INITMENUPOPUP && call->hwnd == s_Spy->m_Window) {
                MenuSpy& spy = *s_Spy;
                ++spy.opened;
                spy.m_Items.clear();
                HMENU menu = reinterpret_cast<HMENU>(call->wParam);
                for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                    const UINT id = ::GetMenuItemID(menu, i);
                    spy.m_Items.emplace_back(id, !(::GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED));
                }
                // Closes the menu even when the loop never idles.
                ::SetTimer(nullptr, 0, 3000, &MenuSpy::Close);
            } else if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) {
                if (s_Spy->shot)
                    testsupport::SaveScreenshot(s_Spy->m_Window, TestName, s_Spy->shot);
                ::EndMenu();
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Close(HWND, UINT, UINT_PTR timer, DWORD)
    {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
    }

    static MenuSpy* s_Spy;
    HWND m_Window;
    HHOOK m_Hook = nullptr;
    std::vector<std::pair<UINT, bool>> m_Items;
};

MenuSpy* MenuSpy::s_Spy = nullptr;

class RoutePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateMainWindow(GetModuleHandleW(nullptr), &settings, SW_SHOWNORMAL);
        ASSERT_NE(window, nullptr);
        MissionDataTabPage* tab = window->GetMissionDataPage();
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->GetTabControl(), nullptr);
        dataPage = tab;
        page = tab->GetRoutePage();
        ASSERT_NE(page, nullptr);
        mission = reinterpret_cast<MissionDatabase*>(window->SendMessage(WM_GET_MISSIONDATABASE));
        ASSERT_NE(mission, nullptr);
        routes = mission->GetRouteDatabase();
        grid = page->GetGridControl().GetGrid();
        ASSERT_TRUE(grid);
        // As after New: an open mission, its Routes tab showing.
        window->m_MissionOpen = 1;
        window->m_MissionName = "Mission.tsd";
        window->MoveWindow(0, 0, 1260, 760, TRUE);
        window->m_TabControl->SelectPage(Quendel::MissionDataTab, true);
        tab->GetTabControl()->SelectPage(1, true);
        Pump();
        ASSERT_TRUE(page->IsWindowVisible());
    }

    void TearDown() override
    {
        grid.Release();
        if (window && window->IsWindow()) {
            MessageBoxCapture answers(IDNO);
            window->SendMessage(WM_CLOSE);
            Pump();
        }
        delete window;
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ProcessLoopMessage(*window, nullptr, msg);
    }

    GridControl& Control() { return page->GetGridControl(); }

    std::wstring Cell(int row, int column)
    {
        CComBSTR text;
        grid->get_TextMatrix(row, column, &text);
        return text.m_str ? std::wstring(text.m_str) : std::wstring();
    }

    bool ReadOnly(int row, int column) { return Control().IsCellReadOnly(row, column); }

    COLORREF BackColor(int row, int column)
    {
        const int currentRow = Control().GetCurrentRow(), currentColumn = Control().GetCurrentColumn();
        OLE_COLOR color = 0;
        grid->put_Row(row);
        grid->put_Col(column);
        grid->get_CellBackColor(&color);
        Control().SetCurrentRow(currentRow);
        Control().SetCurrentColumn(currentColumn);
        return color;
    }

    std::string Pane(int pane)
    {
        return reinterpret_cast<QuendelStatusBar*>(window->SendMessage(WM_GET_STATUSBAR))->GetPaneText(pane);
    }

    void AddWaypoint(unsigned number, const char* name, int moving = 0)
    {
        Waypoint waypoint;
        ASSERT_TRUE(waypoint.SetName(name));
        waypoint.SetMoving(moving);
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
    }

    Route* AddRoute(unsigned number, const char* name, std::vector<unsigned> legs)
    {
        EXPECT_TRUE(routes->CreateRoute(number, name));
        Route* route = routes->GetRoute(number);
        for (unsigned leg : legs)
            EXPECT_TRUE(route->AppendLeg(leg));
        return route;
    }

    std::vector<unsigned> Legs(unsigned number)
    {
        Route* route = routes->GetRoute(number);
        return route ? route->GetLegs() : std::vector<unsigned>();
    }

    std::wstring LegText(unsigned waypoint)
    {
        return Wide(FormatMissionText("%03i-%s", static_cast<int>(waypoint), mission->GetName(waypoint).c_str()));
    }

    void SetCurrent(int row, int column)
    {
        Control().SetCurrentRow(row);
        Control().SetCurrentColumn(column);
    }

    // A press and release on a visible cell as the system delivers them (the
    // parent hears of the press first); then the notifications.
    void Click(int row, int column, int button = 1)
    {
        POINT point = testsupport::GridCellPoint(grid, row, column);
        HWND control = Control().GetGridWindow();
        POINT inGrid = point;
        ::MapWindowPoints(control, Control(), &inGrid, 1);
        const UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        ::SendMessageW(Control(), WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        ::SendMessageW(control, down, button == 1 ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(control, button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
    }

    // Starts an edit of the cell as Enter in the grid does; the editor shown, or none.
    HWND BeginEdit(int row, int column)
    {
        SetCurrent(row, column);
        Control().BeginEdit();
        for (HWND editor : {page->GetCellEdit(), page->GetCellCombo()})
            if (::IsWindowVisible(editor))
                return editor;
        DistanceEditor* radius = page->GetRadiusEditor();
        return radius && radius->IsWindow() && radius->IsWindowVisible() ? radius->m_hWnd : nullptr;
    }

    // Enter in the editor; true when the edit ended.
    bool EndEdit(HWND editor)
    {
        MSG msg = {editor, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
        Control().TranslateKey(msg);
        Pump();
        return !::IsWindowVisible(editor);
    }

    // Selects the combo entry with this item data, or this text.
    void Choose(LPARAM data)
    {
        HWND combo = page->GetCellCombo();
        const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (::SendMessageW(combo, CB_GETITEMDATA, i, 0) == data)
                ::SendMessageW(combo, CB_SETCURSEL, i, 0);
    }
    void Choose(const wchar_t* text)
    {
        HWND combo = page->GetCellCombo();
        ::SendMessageW(combo, CB_SETCURSEL,
                       ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)),
                       0);
    }
    LPARAM ChosenData()
    {
        HWND combo = page->GetCellCombo();
        return ::SendMessageW(combo, CB_GETITEMDATA, ::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    }

    // Selects whole route columns as a click on their headers leaves them.
    void SelectColumns(std::vector<int> columns)
    {
        Control().ClearSelection();
        for (int column : columns)
            for (int r = 0; r < Control().GetRowCount(); ++r)
                Control().SelectCell(r, column);
    }

    void Command(UINT id) { dataPage->SendMessage(WM_COMMAND, id); }

    // The item states EnableEditCommands gives the context menu.
    std::vector<bool> Enabled(const std::vector<UINT>& ids)
    {
        MissionMenu menu(MissionMenuContext::RouteLegs);
        page->EnableEditCommands(&menu);
        std::vector<bool> states;
        for (UINT id : ids)
            states.push_back(!(::GetMenuState(menu.GetMenu(), id, MF_BYCOMMAND) & MF_GRAYED));
        return states;
    }

    void Shot(const char* what) { testsupport::SaveScreenshot(*window, TestName, what); }

    DetailSettings settings;
    Quendel* window = nullptr;
    MissionDataTabPage* dataPage = nullptr;
    RouteTabPage* page = nullptr;
    MissionDatabase* mission = nullptr;
    RouteDatabase* routes = nullptr;
    CComPtr<IMSFlexGrid> grid;
};

TEST_F(RoutePageTest, EmptyMissionShowsFifteenUndefinedRoutes)
{
    const wchar_t* titles[] = {L"Number", L"Name", L"Radius", L"Units", L"SA", L"Leg ---"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(Cell(r, 0), titles[r]);
        EXPECT_TRUE(ReadOnly(r, 0));
    }
    EXPECT_EQ(Cell(6, 0), L"Leg 000");
    EXPECT_EQ(Cell(1005, 0), L"Leg 999");
    EXPECT_EQ(Control().GetRowCount(), 1006);
    EXPECT_EQ(Control().GetColumnCount(), 16);

    long width = 0;
    grid->get_ColWidth(1, &width);
    EXPECT_GT(width, 0);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        wchar_t number[4];
        swprintf(number, 4, L"%02d", n);
        const std::vector<std::wstring> expected = {number, L"undefined", L"--", L"--", L"--", L"000-POS", L"*", L"--"};
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(Cell(r, n), expected[static_cast<size_t>(r)]);
        EXPECT_EQ(Cell(1005, n), L"--");
        EXPECT_TRUE(ReadOnly(0, n));
        EXPECT_FALSE(ReadOnly(1, n));
        EXPECT_TRUE(ReadOnly(5, n));
        EXPECT_FALSE(ReadOnly(6, n));
        EXPECT_TRUE(ReadOnly(7, n));
        EXPECT_TRUE(ReadOnly(1005, n));
        long other = 0;
        grid->get_ColWidth(n, &other);
        EXPECT_EQ(other, width);
    }
    EXPECT_EQ(Pane(1), "");
    EXPECT_EQ(Pane(2), "Routes Used: 0");

    // The in-place editors wait hidden in the grid window.
    for (HWND editor : {page->GetCellEdit(), page->GetCellCombo()}) {
        EXPECT_EQ(::GetParent(editor), Control().m_hWnd);
        EXPECT_FALSE(::IsWindowVisible(editor));
    }
    EXPECT_EQ(::GetDlgCtrlID(page->GetCellEdit()), IDC_ROUTE_CELL_EDIT);
    EXPECT_EQ(::GetDlgCtrlID(page->GetCellCombo()), IDC_ROUTE_CELL_COMBO);
    EXPECT_EQ(Control().GetDlgCtrlID(), IDC_ROUTE_GRID);

    // Mission, waypoint and route events; no alert events.
    EXPECT_TRUE(routes->IsObserver(page));
    EXPECT_TRUE(mission->GetWaypointDatabase()->IsObserver(page));
    EXPECT_FALSE(mission->GetAlertDatabase()->IsObserver(page));
    Shot("empty");
}

TEST_F(RoutePageTest, RouteColumnsFollowTheRoutes)
{
    for (unsigned n = 1; n <= 3; ++n)
        AddWaypoint(n, ("WP" + std::to_string(n)).c_str());
    Route* three = AddRoute(2, "THREE", {1, 2, 3});
    AddRoute(4, "EMPTY", {});
    std::vector<unsigned> full(1000, 1);
    for (size_t i = 0; i < full.size(); i += 2)
        full[i] = 2;
    AddRoute(5, "FULL", full);

    EXPECT_EQ(Cell(1, 2), L"THREE     ");
    EXPECT_EQ(Cell(2, 2), L"   5.0");
    EXPECT_EQ(Cell(3, 2), L"m");
    EXPECT_EQ(Cell(4, 2), L"No");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Cell(6 + i, 2), LegText(static_cast<unsigned>(i + 1)));
        EXPECT_FALSE(ReadOnly(6 + i, 2));
    }
    EXPECT_EQ(Cell(9, 2), L"*");
    EXPECT_FALSE(ReadOnly(9, 2));
    EXPECT_EQ(Cell(10, 2), L"--");
    EXPECT_TRUE(ReadOnly(10, 2));
    EXPECT_EQ(BackColor(6, 2), ::GetSysColor(COLOR_WINDOW));

    // Without legs: a red "*" in Leg 000.
    EXPECT_EQ(Cell(6, 4), L"*");
    EXPECT_EQ(BackColor(6, 4), Red);

    // 1000 legs fill the column; no "*".
    EXPECT_EQ(Cell(6, 5), LegText(2));
    EXPECT_EQ(Cell(1005, 5), LegText(1));
    EXPECT_FALSE(ReadOnly(1005, 5));
    EXPECT_EQ(Pane(2), "Routes Used: 3");
    Shot("filled");

    // Two legs removed elsewhere: the rest, "*", then "--" below.
    three->RemoveLegAt(0);
    three->RemoveLegAt(0);
    EXPECT_EQ(Cell(6, 2), LegText(3));
    EXPECT_EQ(Cell(7, 2), L"*");
    EXPECT_EQ(Cell(8, 2), L"--");
    EXPECT_TRUE(ReadOnly(8, 2));

    // A renamed waypoint shows at once in every leg that uses it.
    ASSERT_TRUE(mission->SetName(2, "RENAMED"));
    EXPECT_EQ(Cell(6, 5), LegText(2));
    EXPECT_NE(Cell(6, 5).find(L"RENAMED"), std::wstring::npos);
    EXPECT_NE(Cell(1004, 5).find(L"RENAMED"), std::wstring::npos);

    // A deleted route goes back to the absent form.
    routes->DeleteRoute(4);
    EXPECT_EQ(Cell(1, 4), L"undefined");
    EXPECT_EQ(BackColor(6, 4), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pane(2), "Routes Used: 2");
}

TEST_F(RoutePageTest, LoadClearAndMergeRefillOnceAtTheirEnd)
{
    AddWaypoint(1, "ONE");
    AddRoute(1, "FIRST", {1});
    SelectColumns({1});
    Command(ID_EDIT_COPY);
    ASSERT_EQ(page->GetRouteClipboard().size(), 1u);
    SetCurrent(20, 7);

    mission->SetState(DBEventMergeBegin);
    for (unsigned n = 2; n <= 15; ++n)
        AddRoute(n, "MERGED", {1});
    EXPECT_EQ(Cell(1, 9), L"undefined"); // frozen until the end
    mission->SetState(DBEventMergeEnd);
    for (int n = 2; n <= 15; ++n)
        EXPECT_EQ(Cell(1, n), L"MERGED    ");
    EXPECT_EQ(Control().GetCurrentRow(), 1);
    EXPECT_EQ(Control().GetCurrentColumn(), 1);
    EXPECT_EQ(page->GetCurrentRoute(), 1);
    EXPECT_EQ(page->GetRouteClipboard().size(), 1u);
    EXPECT_EQ(Pane(2), "Routes Used: 15");

    // A clear empties the clipboards.
    mission->SetState(DBEventClearBegin);
    routes->DeleteRange(1, 15);
    EXPECT_EQ(Cell(1, 3), L"MERGED    ");
    mission->SetState(DBEventClearEnd);
    EXPECT_EQ(Cell(1, 3), L"undefined");
    EXPECT_TRUE(page->GetRouteClipboard().empty());
    EXPECT_EQ(Pane(2), "Routes Used: 0");

    // A load keeps the current cell.
    SetCurrent(8, 4);
    mission->SetState(DBEventLoadBegin);
    AddRoute(4, "LOADED", {1});
    mission->SetState(DBEventLoadEnd);
    EXPECT_EQ(Cell(1, 4), L"LOADED    ");
    EXPECT_EQ(Control().GetCurrentRow(), 8);
    EXPECT_EQ(Control().GetCurrentColumn(), 4);
}


TEST_F(RoutePageTest, InPlaceEditingCreatesAndChangesRoutes)
{
    AddWaypoint(1, "ONE");
    AddWaypoint(5, "FIVE");

    // A name typed into an undefined route creates it with that name.
    HWND edit = BeginEdit(1, 1);
    ASSERT_EQ(edit, page->GetCellEdit());
    EXPECT_EQ(page->GetCurrentRoute(), 1);
    wchar_t text[32] = {};
    ::GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"RTE01");
    ::SetWindowTextW(edit, L"ALPHA");
    EXPECT_TRUE(EndEdit(edit));
    ASSERT_NE(routes->GetRoute(1), nullptr);
    EXPECT_EQ(Cell(1, 1), L"ALPHA     ");
    EXPECT_EQ(Cell(6, 1), L"*");

    // An empty name beeps and keeps the editor; nothing is created.
    edit = BeginEdit(1, 2);
    ::SetWindowTextW(edit, L"");
    const unsigned beeps = ControlBeepCount();
    EXPECT_FALSE(EndEdit(edit));
    EXPECT_GT(ControlBeepCount(), beeps);
    EXPECT_EQ(routes->GetRoute(2), nullptr);
    MSG escape = {edit, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    Control().TranslateKey(escape);
    EXPECT_EQ(Cell(1, 2), L"undefined");

    // A waypoint chosen in the "*" of an undefined route: the route with that leg.
    HWND combo = BeginEdit(6, 3);
    ASSERT_EQ(combo, page->GetCellCombo());
    EXPECT_EQ(ChosenData(), -1); // "--" heads the list
    Choose(5);
    ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ::UpdateWindow(combo);
    Pump();
    Shot("leg-list");
    ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(EndEdit(combo));
    Route* three = routes->GetRoute(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetName(), "RTE03     ");
    EXPECT_EQ(three->GetAlertRadius().GetValue(), 5.0f);
    EXPECT_EQ(three->GetAlertRadius().GetUnit(), &DistanceUnit::Meters);
    EXPECT_EQ(Legs(3), std::vector<unsigned>{5});
    EXPECT_EQ(Cell(6, 3), LegText(5));
    EXPECT_EQ(Cell(7, 3), L"*");

    // "--" chosen there: the route is made, without legs, its "*" red.
    combo = BeginEdit(6, 4);
    Choose(-1);
    EXPECT_TRUE(EndEdit(combo));
    ASSERT_NE(routes->GetRoute(4), nullptr);
    EXPECT_TRUE(Legs(4).empty());
    EXPECT_EQ(Cell(6, 4), L"*");
    EXPECT_EQ(BackColor(6, 4), Red);

    // Radius, SA, a leg replaced; a refused leg puts the old text back.
    HWND radius = BeginEdit(2, 3);
    ASSERT_NE(radius, nullptr);
    page->GetRadiusEditor()->SetValue(123.4);
    EXPECT_TRUE(EndEdit(radius));
    EXPECT_EQ(Cell(2, 3), L" 123.4");
    EXPECT_EQ(page->GetRadiusEditor(), nullptr);
    combo = BeginEdit(4, 3);
    Choose(L"Yes");
    EXPECT_TRUE(EndEdit(combo));
    EXPECT_EQ(Cell(4, 3), L"Yes");
    combo = BeginEdit(6, 3);
    EXPECT_EQ(ChosenData(), 5);
    Choose(1);
    EXPECT_TRUE(EndEdit(combo));
    EXPECT_EQ(Legs(3), std::vector<unsigned>{1});
    combo = BeginEdit(6, 3);
    Choose(-1);
    EXPECT_TRUE(EndEdit(combo));
    EXPECT_EQ(Legs(3), std::vector<unsigned>{1});
    EXPECT_EQ(Cell(6, 3), LegText(1));

    // Read-only cells start no edit.
    EXPECT_EQ(BeginEdit(8, 3), nullptr);
    EXPECT_EQ(BeginEdit(5, 3), nullptr);
}

TEST_F(RoutePageTest, NewLegProposesTheNextStillWaypointAfterTheLast)
{
    AddWaypoint(2, "TWO");
    AddWaypoint(998, "NEAR");
    AddWaypoint(999, "MOVER", 1);
    AddRoute(6, "WRAP", {998});
    HWND combo = BeginEdit(7, 6);
    ASSERT_EQ(combo, page->GetCellCombo());
    EXPECT_EQ(ChosenData(), 2); // 999 moves: on past it to the start
    EXPECT_TRUE(EndEdit(combo));
    EXPECT_EQ(Legs(6), (std::vector<unsigned>{998, 2}));
}

TEST_F(RoutePageTest, UnitChangeKeepsTheNumberWithinTheUnitsRange)
{
    struct Case
    {
        float meters;
        const wchar_t* unit;
        const wchar_t* value;
    } cases[] = {
        {5.0f, L"ft", L"  16.4"},
        {9999.0f, L"km", L"9999.0"},
        {20.0f, L"km", L"  20.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meters);
        routes->DeleteRoute(1);
        Route* route = AddRoute(1, "UNITS", {});
        ASSERT_TRUE(route->SetAlertRadius(Distance(c.meters, &DistanceUnit::Meters)));
        HWND combo = BeginEdit(3, 1);
        ASSERT_EQ(combo, page->GetCellCombo());
        Choose(c.unit);
        EXPECT_TRUE(EndEdit(combo));
        EXPECT_EQ(Cell(2, 1), c.value);
        EXPECT_EQ(Cell(3, 1), c.unit);
    }
}

TEST_F(RoutePageTest, CopiedRoutesPasteAsCopiesAfterAskingBeforeOverwriting)
{
    for (unsigned n = 1; n <= 3; ++n)
        AddWaypoint(n, "WP");
    AddRoute(2, "SECOND", {1, 2});
    AddRoute(3, "THIRD", {3, 1});
    SelectColumns({2, 3});
    Command(ID_EDIT_COPY);
    ASSERT_EQ(page->GetRouteClipboard().size(), 2u);

    MessageBoxCapture answers(IDOK);
    SelectColumns({5});
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(answers.GetShown().empty());
    EXPECT_EQ(routes->GetRoute(5)->GetName(), "COPY02    ");
    EXPECT_EQ(routes->GetRoute(6)->GetName(), "COPY03    ");
    EXPECT_EQ(Legs(5), Legs(2));
    EXPECT_EQ(Legs(6), Legs(3));
    EXPECT_EQ(Cell(1, 6), L"COPY03    ");
    EXPECT_EQ(Pane(2), "Routes Used: 4");

    // Over existing routes: error 40 first; Cancel changes nothing.
    ASSERT_TRUE(routes->GetRoute(6)->SetName("KEEP"));
    answers.SetAnswer(IDCANCEL);
    SelectColumns({6});
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_NE(answers.GetLast().text.find(L"Overwrite Route(s)?"), std::wstring::npos);
    EXPECT_EQ(routes->GetRoute(6)->GetName(), "KEEP      ");
    EXPECT_EQ(routes->GetRoute(7), nullptr);
    answers.SetAnswer(IDOK);
    SelectColumns({6});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(routes->GetRoute(6)->GetName(), "COPY02    ");
    EXPECT_EQ(Legs(7), Legs(3));

    // Two routes cannot go from column 15.
    SelectColumns({15});
    EXPECT_EQ(Enabled({ID_EDIT_PASTE}), std::vector<bool>{false});
    SelectColumns({14});
    EXPECT_EQ(Enabled({ID_EDIT_PASTE}), std::vector<bool>{true});

    // Cut takes the route away without a question; a leg whose waypoint is
    // gone is left out of the copy pasted later.
    answers.Clear();
    SelectColumns({3});
    Command(ID_EDIT_CUT);
    EXPECT_EQ(routes->GetRoute(3), nullptr);
    EXPECT_EQ(Cell(1, 3), L"undefined");
    ASSERT_TRUE(mission->DeleteWaypoint(3));
    SelectColumns({10});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Legs(10), std::vector<unsigned>{1});
    EXPECT_TRUE(answers.GetShown().empty());
}

TEST_F(RoutePageTest, LegClipboardAndLegCommands)
{
    for (unsigned n = 1; n <= 12; ++n)
        if (n != 11)
            AddWaypoint(n, "WP");
    AddRoute(1, "FIVE", {1, 2, 3, 4, 5});
    AddRoute(2, "THREE", {7, 8, 9});

    // A click on "000-POS" selects every leg of the route.
    Click(5, 2);
    for (int r = 6; r <= 8; ++r)
        EXPECT_TRUE(Control().IsCellSelected(r, 2));
    Command(ID_EDIT_COPY);
    EXPECT_EQ(page->GetLegClipboard(), (std::vector<unsigned>{7, 8, 9}));

    // On the "*": appended as legs 5 to 7.
    Click(11, 1);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Legs(1), (std::vector<unsigned>{1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(Cell(13, 1), LegText(9));
    EXPECT_EQ(Cell(14, 1), L"*");

    // On leg 3: legs 3 and 4 overwritten, the third appended.
    routes->DeleteRoute(1);
    AddRoute(1, "FIVE", {1, 2, 3, 4, 5});
    Click(9, 1);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Legs(1), (std::vector<unsigned>{1, 2, 3, 7, 8, 9}));

    // A click in the title column leaves no route to paste on or insert into.
    Click(9, 0);
    EXPECT_EQ(page->GetCurrentRoute(), 0);
    Command(ID_EDIT_PASTE);
    page->ExecuteEditCommand(ID_MISSION_INSERT_LEG);
    EXPECT_EQ(Legs(1), (std::vector<unsigned>{1, 2, 3, 7, 8, 9}));
    EXPECT_EQ(routes->GetCount(), 2u);

    // Cut and Delete of single legs; no question.
    MessageBoxCapture answers(IDOK);
    Click(6, 2);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Legs(2), (std::vector<unsigned>{8, 9}));
    EXPECT_EQ(page->GetLegClipboard(), std::vector<unsigned>{7});
    Click(7, 2);
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(Legs(2), std::vector<unsigned>{8});
    EXPECT_EQ(Cell(7, 2), L"*");
    EXPECT_EQ(Cell(8, 2), L"--");
    EXPECT_TRUE(answers.GetShown().empty());

    // Insert Leg (WP) on the leg of waypoint 10: 12 (11 is absent) goes
    // before it, and the list opens on the new leg.
    AddRoute(7, "INSERT", {10});
    Click(6, 7);
    Control().SetFocusToGrid();
    page->ExecuteEditCommand(ID_MISSION_INSERT_LEG);
    EXPECT_EQ(Legs(7), (std::vector<unsigned>{12, 10}));
    HWND combo = page->GetCellCombo();
    EXPECT_TRUE(::IsWindowVisible(combo));
    EXPECT_EQ(ChosenData(), 12);
    MSG escape = {combo, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    Control().TranslateKey(escape);
    EXPECT_FALSE(::IsWindowVisible(combo));

    // Reverse Route on the one selected route.
    SelectColumns({7});
    page->ExecuteEditCommand(ID_MISSION_REVERSE_ROUTE);
    EXPECT_EQ(Legs(7), (std::vector<unsigned>{10, 12}));
}

TEST_F(RoutePageTest, EditCommandsAreEnabledBySelectionAndCurrentCell)
{
    AddWaypoint(1, "ONE");
    AddRoute(2, "THREE", {1, 1, 1});
    AddRoute(4, "OTHER", {1});
    const std::vector<UINT> ids = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_MISSION_INSERT_LEG,
                                   ID_MISSION_REVERSE_ROUTE};
    struct Case
    {
        const char* what;
        int row, column; // clicked; row 0 selects the column
        std::vector<int> moreColumns;
        std::vector<bool> expected; // Cut, Copy, Paste, Delete, Insert Leg, Reverse
    } cases[] = {
        {"leg", 7, 2, {}, {true, true, false, true, true, false}},
        {"new leg", 9, 2, {}, {false, false, false, false, true, false}},
        {"new leg of an absent route", 6, 3, {}, {false, false, false, false, false, false}},
        {"one route", 0, 2, {}, {true, true, false, true, false, true}},
        {"two routes", 0, 2, {4}, {true, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Control().ClearSelection();
        Click(c.row, c.column);
        for (int column : c.moreColumns)
            for (int r = 0; r < Control().GetRowCount(); ++r)
                Control().SelectCell(r, column);
        EXPECT_EQ(Enabled(ids), c.expected);
    }

    // With copied legs, Paste needs an editable cell with room for them.
    Click(6, 2);
    Command(ID_EDIT_COPY);
    Click(9, 2);
    EXPECT_EQ(Enabled({ID_EDIT_PASTE}), std::vector<bool>{true});
    Click(10, 2);
    EXPECT_EQ(Enabled({ID_EDIT_PASTE}), std::vector<bool>{false});

    // The Edit pop-up of the main menu gets the same rules while the page shows.
    HMENU edit = ::GetSubMenu(::GetMenu(*window), 1);
    Click(7, 2);
    window->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
    EXPECT_FALSE(::GetMenuState(edit, ID_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(::GetMenuState(edit, ID_EDIT_SELECT_ALL, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(RoutePageTest, ContextMenuOpensOnNumberLegsAndNewLegOnly)
{
    AddWaypoint(1, "ONE");
    AddRoute(1, "FIRST", {1});
    AddRoute(2, "THREE", {1, 1, 1});

    // Inside a selection a right click keeps it.
    Click(5, 2);
    MenuSpy spy(*window);
    Click(7, 2, 2);
    EXPECT_EQ(spy.opened, 1);
    for (int r = 6; r <= 8; ++r)
        EXPECT_TRUE(Control().IsCellSelected(r, 2));
    EXPECT_FALSE(spy.Enabled(ID_MISSION_REVERSE_ROUTE));
    EXPECT_FALSE(spy.Enabled(ID_MISSION_INSERT_LEG)); // three legs selected

    // Outside it, only the clicked leg.
    Click(6, 1, 2);
    EXPECT_EQ(spy.opened, 2);
    EXPECT_TRUE(Control().IsCellSelected(6, 1));
    EXPECT_FALSE(Control().IsCellSelected(7, 2));

    // On the number row: Reverse Route for the one route.
    spy.shot = "context-menu";
    Click(0, 2, 2);
    EXPECT_EQ(spy.opened, 3);
    EXPECT_TRUE(spy.Enabled(ID_MISSION_REVERSE_ROUTE));
    spy.shot = nullptr;

    // None on the Name to SA rows or on read-only leg cells.
    Click(1, 1, 2);
    Click(4, 2, 2);
    Click(10, 2, 2);
    EXPECT_EQ(spy.opened, 3);
}

} // namespace
