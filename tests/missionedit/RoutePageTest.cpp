// The Routes page of the Mission Data tab in the real main window: the grid's
// layout and route columns, database events, in-place editing, the clipboards
// and leg commands, and the Edit and context menus. Cells are read through
// the grid's own interface; message boxes are answered through the seam.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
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
#include "shell/QuendelStatusBar.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/DistanceEditor.h"
#include "tests/support/Screenshot.h"

namespace {

const char* const TestName = "routes_page";
const COLORREF Red = RGB(255, 0, 0);

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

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

} // namespace
