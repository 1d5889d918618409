// The area panel of the Alerts page in the real main window: the rows of an
// area's waypoint list, the list commands as the main window passes on the
// Edit commands, Insert WP Here, the waypoint proposed for the append row,
// the area mode and the keyboard hook's life.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "mission/Alert.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/pages/AlertTabPage.h"
#include "missionedit/panels/AreaAlertPanel.h"
#include "tests/missionedit/AreaListDriver.h"
#include "tests/missionedit/MissionDataWindow.h"
#include "tests/support/Screenshot.h"

namespace {

const char* const TestName = "area_panel";

// Fixture with waypoints 1 to 9 stored as stationary SPOT1 to SPOT9 and alert 5 created as an Area
// alert on the Alerts inner page, so that each test starts with the area panel visible for alert
// 5.
class AreaPanelTest : public MissionDataWindowTest
{
protected:
    void SetUp() override
    {
        MissionDataWindowTest::SetUp();
        // After a fatal failure in the base setup the window and mission cannot be relied on, so
        // the rest of the setup is skipped.
        if (HasFatalFailure())
            return;
        ShowMissionTab();
        // Inner tab 2 is Alerts; the pump lets the tab switch be processed before alerts are
        // created and shown.
        page->GetTabControl()->SelectPage(2, true);
        Pump();
        // With nine stationary waypoints, 9 is the highest number until the last test adds 999,
        // which the proposal checks depend on.
        for (unsigned n = 1; n <= 9; ++n)
            AddWaypoint(n, false);
        ASSERT_TRUE(mission->GetAlertDatabase()->CreateAlert(5, &AlertType::Area, "ZONE"));
        Show(5);
        ASSERT_TRUE(Panel().IsWindowVisible());
        Panel().GetGrid().SetFocusToGrid();
    }

    // The moving flag is set only after the waypoint is stored, through the mission's SetMoving.
    void AddWaypoint(unsigned number, bool moving)
    {
        Waypoint waypoint;
        ASSERT_TRUE(waypoint.SetName("SPOT" + std::to_string(number)));
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
        if (moving)
            ASSERT_TRUE(mission->SetMoving(number, 1));
    }

    void Show(unsigned alert)
    {
        // Pumping after SetAlert lets the host swap panels, so visibility and the hook owner can
        // be checked right after.
        page->GetAlertPage()->GetPanelHost().SetAlert(alert);
        Pump();
    }

    AlertSpecificArea& Panel() { return page->GetAlertPage()->GetPanelHost().GetAreaPanel(); }
    // Returns nullptr if alert 5 is not an AlertArea.
    AlertArea* Area() { return dynamic_cast<AlertArea*>(mission->GetAlertDatabase()->GetAlert(5)); }

    // The model list is replaced first and FillValues then reloads the grid from it, so the grid
    // reflects the list before any rows are read.
    void SetList(const std::vector<unsigned>& list)
    {
        arealist::SetList(*Area(), list);
        Pump();
        Panel().FillValues();
    }

    // An Edit command as the main window passes it on to the Mission Data page.
    void Command(UINT id)
    {
        // The command goes to the main window with notification code 0, the same route a menu
        // click takes; the pump lets any posted follow-up messages run.
        window->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Pump();
    }

    // Builds the area-waypoints context menu, lets the panel enable or gray its items, and reports
    // whether the item is not grayed.
    bool Enabled(UINT id)
    {
        MissionMenu menu(MissionMenuContext::AreaWaypoints);
        Panel().UpdateMenu(&menu);
        return !(::GetMenuState(menu.GetMenu(), id, MF_BYCOMMAND) & MF_GRAYED);
    }
};

} // namespace

// For 15 entries the list is 1 to 9 then 1 to 6; every entry is a defined waypoint, so only rows
// short of three points turn red.
TEST_F(AreaPanelTest, RowsShowTheEntriesTheAppendRowAndTheMissingPointsInRed)
{
    for (const arealist::RowsCase& c : arealist::RowsCases()) {
        SCOPED_TRACE(c.entries);
        std::vector<unsigned> list;
        for (size_t i = 0; i < c.entries; ++i)
            list.push_back(static_cast<unsigned>(i % 9 + 1));
        SetList(list);
        GridControl& grid = Panel().GetGrid();
        EXPECT_EQ(arealist::EditableRows(grid), c.editable);
        EXPECT_EQ(arealist::RedRows(grid), c.red);
        // Insert WP is checked with row 1 current, and it stays enabled only while the list holds
        // fewer than 15 entries.
        grid.SetCurrentRow(1);
        grid.SetCurrentColumn(1);
        EXPECT_EQ(Enabled(ID_MISSION_INSERT_WP), c.entries < 15);
        if (c.entries == 2)
            testsupport::SaveScreenshot(window->m_hWnd, TestName, "two-waypoints");
    }
}

TEST_F(AreaPanelTest, ListCommandsFollowTheirRules)
{
    // The shared command table runs against the panel's grid, its own CanPaste and clipboard, with
    // commands sent through the main window.
    arealist::RunCommandCases(
        Panel().GetGrid(), [&]() { return Area(); }, [&](const std::vector<unsigned>& list) { SetList(list); },
        [&](UINT id) { Command(id); }, [&]() { return Panel().CanPaste(); },
        [&]() { return Panel().GetClipboard(); });
}

TEST_F(AreaPanelTest, InsertWaypointHereAndTheAppendRowsProposal)
{
    // Row 2 holds entry 7, so the insert lands between 3 and 7; waypoint 8 is made moving only
    // after the list is shown.
    SetList({3, 7});
    GridControl& grid = Panel().GetGrid();
    grid.SetCurrentRow(2);
    grid.SetCurrentColumn(1);
    AddWaypoint(8, true);
    Panel().DoCommand(ID_MISSION_INSERT_WP);
    // The panel passes over moving waypoint 8.
    EXPECT_EQ(Area()->GetWaypoints(), (std::vector<unsigned>{3, 9, 7}));
    // The insert leaves the chooser combo open on the new row; Escape is routed through the grid's
    // key translation to close it.
    EXPECT_TRUE(::IsWindowVisible(Panel().GetCellCombo()));
    MSG escape = {Panel().GetCellCombo(), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
    grid.TranslateKey(escape);
    Pump();

    // On the append row nothing is inserted; the chooser opens there.
    grid.SetCurrentRow(4);
    // With three entries row 4 is the append row.
    Panel().DoCommand(ID_MISSION_INSERT_WP);
    EXPECT_EQ(Area()->GetWaypoints(), (std::vector<unsigned>{3, 9, 7}));
    ASSERT_TRUE(::IsWindowVisible(Panel().GetCellCombo()));
    wchar_t text[64] = {};
    ::GetWindowTextW(Panel().GetCellCombo(), text, 64);
    // The proposal 9 appears as its three-digit number, a dash and its name.
    EXPECT_EQ(std::wstring(text), L"009-SPOT9");
    testsupport::SaveScreenshot(window->m_hWnd, TestName, "chooser");
    escape.hwnd = Panel().GetCellCombo();
    grid.TranslateKey(escape);
    Pump();

    // After 999 the proposal wraps to the first stationary waypoint.
    AddWaypoint(999, false);
    // Waypoint 1 is stored again as stationary, and the list {999} puts the append row at row 2;
    // opening its editor shows the proposal.
    AddWaypoint(1, false);
    SetList({999});
    grid.SetCurrentRow(2);
    grid.SetCurrentColumn(1);
    grid.BeginEdit();
    ::GetWindowTextW(Panel().GetCellCombo(), text, 64);
    EXPECT_EQ(std::wstring(text), L"001-SPOT1");
}

TEST_F(AreaPanelTest, OutsideShowsItsIconAndTheHookLivesWhileThePanelIsShown)
{
    // The inside icon is kept so the change of icon can be compared.
    HICON inside = reinterpret_cast<HICON>(::SendMessageW(Panel().GetModeIcon(), STM_GETICON, 0, 0));
    ::SendMessageW(Panel().GetModeList(), CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL does not notify the parent, so the selection-change notification is sent to the
    // panel by hand.
    Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AREA_MODE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(Panel().GetModeList()));
    EXPECT_EQ(Area()->GetAreaMode(), &AlertAreaMode::Outside);
    EXPECT_NE(reinterpret_cast<HICON>(::SendMessageW(Panel().GetModeIcon(), STM_GETICON, 0, 0)), inside);
    // HookedPanel names the panel holding the keyboard hook; it must be this panel while it is
    // shown.
    EXPECT_EQ(AlertSpecificArea::HookedPanel(), &Panel());
    testsupport::SaveScreenshot(window->m_hWnd, TestName, "outside");

    // A Hazard alert makes the host hide the area panel, which must release the hook; showing
    // alert 5 again must take it back.
    ASSERT_TRUE(mission->GetAlertDatabase()->CreateAlert(6, &AlertType::Hazard, "HAZ"));
    Show(6);
    EXPECT_FALSE(Panel().IsWindowVisible());
    EXPECT_EQ(AlertSpecificArea::HookedPanel(), nullptr);
    Show(5);
    EXPECT_EQ(AlertSpecificArea::HookedPanel(), &Panel());
}

TEST_F(AreaPanelTest, MissingRowsStayRedAfterASystemColourChange)
{
    // With two entries row 3 is red and row 4 lies below the editable rows.
    SetList({1, 2});
    const int element = COLOR_BTNFACE;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF other = RGB(200, 180, 160);
    // The button-face colour is changed system-wide, so rows that are not red should follow it
    // while red rows must not.
    ASSERT_TRUE(::SetSysColors(1, &element, &other));
    Panel().SendMessage(WM_PAINT);
    GridControl& grid = Panel().GetGrid();
    EXPECT_EQ(arealist::RedRows(grid), std::vector<int>{3});
    EXPECT_EQ(arealist::BackColor(grid, 4), other);
    ::SetSysColors(1, &element, &face);
    // The original colour is restored and repainted, and row 3 must still be red.
    Panel().SendMessage(WM_PAINT);
    EXPECT_EQ(arealist::RedRows(grid), std::vector<int>{3});
}
