// The Mission Data tab of the real main window: its inner tabs and the
// routing of commands and keys to them, and the Waypoints grid with its
// layout, row texts, moving highlight, status texts, coordinate-grid
// preference and database events. Cells are read through the grid's own
// interface.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Enumeration.h"
#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "mapset/detail/DetailSettings.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/AlertTabPage.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "missionedit/pages/RouteTabPage.h"
#include "missionedit/pages/WaypointTabPage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/controls/QuendelStatusBar.h"
#include "tests/missionedit/MissionDataWindow.h"
#include "tests/support/Screenshot.h"

namespace {

// Group name under which this file's screenshots are saved.
const char* const TestName = "mission_data_page";
// WithDegree swaps this sign in for each '*' in the expected texts.
const wchar_t Degree = L'\u00B0';

// Records the commands and key-downs a window is sent before its own map runs.
class Spy : public CMessageMap
{
public:
    // Command ids are recorded but FALSE lets the page handle them too; key-downs are recorded and
    // answered with keyResult, so the page's own key handling does not run.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result, DWORD) override
    {
        if (msg == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        if (msg != WM_KEYDOWN)
            return FALSE;
        keys.push_back(wParam);
        result = keyResult;
        return TRUE;
    }
    std::vector<WORD> commands;
    std::vector<WPARAM> keys;
    // Every key-down is answered with this value; a test sets it to 7 to check that the Mission
    // Data page returns the inner page's answer.
    LRESULT keyResult = 0;
};

class MissionDataPageTest : public MissionDataWindowTest
{
protected:
    // Every cell text, row by row.
    std::vector<std::wstring> AllCells()
    {
        // 1001 rows by 27 columns, flattened row by row, so cell (r, c) sits at index r * 27 + c.
        std::vector<std::wstring> cells;
        for (int r = 0; r < 1001; ++r)
            for (int c = 0; c < 27; ++c)
                cells.push_back(Cell(r, c));
        return cells;
    }

    // Moves the grid's current row and column to the cell to read its colour and leaves them
    // there, with no notifications suppressed.
    COLORREF ForeColor(int row, int column)
    {
        OLE_COLOR color = 0;
        grid->put_Row(row);
        grid->put_Col(column);
        grid->get_CellForeColor(&color);
        return color;
    }

    bool ReadOnly(int row, int column) { return waypoints->GetGridControl().IsCellReadOnly(row, column); }

    // Stores a waypoint that is default except for its moving flag.
    void StoreMoving(unsigned number)
    {
        Waypoint waypoint;
        waypoint.SetMoving(1);
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
    }

    void Shot(const char* what) { testsupport::SaveScreenshot(*window, TestName, what); }
};

TEST_F(MissionDataPageTest, EmptyMissionShowsEveryNumberUndefinedWithItsHeaders)
{
    ShowMissionTab();
    TabControl& inner = *page->GetTabControl();
    ASSERT_EQ(inner.GetTabCount(), 3);
    EXPECT_EQ(inner.GetTabText(0), "Waypoints");
    EXPECT_EQ(inner.GetTabText(1), "Routes");
    EXPECT_EQ(inner.GetTabText(2), "Alerts");
    EXPECT_EQ(inner.GetCurSel(), 0);
    EXPECT_TRUE(waypoints->IsWindowVisible());
    EXPECT_EQ(waypoints->GetDlgCtrlID(), IDC_WAYPOINT_PAGE);
    EXPECT_EQ(page->GetRoutePage()->GetDlgCtrlID(), IDC_ROUTE_PAGE);
    EXPECT_EQ(page->GetAlertPage()->GetDlgCtrlID(), IDC_ALERT_PAGE);

    // Two fixed rows (groups, titles) above 999 waypoints give 1001 rows, so waypoint n is shown
    // on row n + 1.
    long rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0;
    grid->get_Rows(&rows);
    grid->get_Cols(&columns);
    grid->get_FixedRows(&fixedRows);
    grid->get_FixedCols(&fixedColumns);
    EXPECT_EQ(rows, 1001);
    EXPECT_EQ(columns, 27);
    EXPECT_EQ(fixedRows, 2);
    EXPECT_EQ(fixedColumns, 2);

    // Header groups across row 0; titles in row 1.
    const wchar_t* groups[27] = {L"Waypoint", L"Waypoint", L"Position", L"Position", L"Elevation", L"Elevation",
                                 L"Elevation", L"", L"", L"Radius", L"Radius", L"MagVar", L"MagVar",
                                 L"Moving Waypoint", L"Moving Waypoint", L"Moving Waypoint",
                                 L"Ground Speed / Track", L"Ground Speed / Track", L"Ground Speed / Track",
                                 L"Ground Speed / Track", L"Position Error", L"Position Error", L"Position Error",
                                 L"Position Error", L"Last Modified", L"Last Modified", L""};
    const wchar_t* titles[27] = {L"Number", L"Name", L"Lat/Lon Deg", L"Datum", L"Value", L"Units", L"Ref",
                                 L"IFFN", L"SA", L"Value", L"Units", L"Type", L"Value", L"Moving",
                                 L"Last Fix Date", L"Last Fix Time", L"Speed", L"Units", L"Track", L"North Ref",
                                 L"EPE", L"Units", L"EHE", L"Units", L"Date", L"Time", L"Remarks"};
    // Datum, MagVar Value, both Last Fix cells, North Ref, EPE, EHE, their
    // Units, Date and Time are read-only in an empty row.
    const std::vector<int> readOnly = {3, 12, 14, 15, 19, 20, 21, 22, 23, 24, 25};
    for (int c = 0; c < 27; ++c) {
        EXPECT_EQ(Cell(0, c), groups[c]) << c;
        EXPECT_EQ(Cell(1, c), titles[c]) << c;
        EXPECT_TRUE(ReadOnly(0, c) && ReadOnly(1, c)) << c;
        // Column 0, the number, is read-only in every waypoint row; the other columns follow the
        // listed set.
        bool expected = std::find(readOnly.begin(), readOnly.end(), c) != readOnly.end();
        // First, middle and last waypoint rows are sampled.
        for (int r : {2, 500, 1000})
            EXPECT_EQ(ReadOnly(r, c), c == 0 || expected) << r << "," << c;
    }
    // ASSERT stops at the first wrong row instead of reporting thousands of failures.
    for (int n = 1; n <= 999; ++n) {
        wchar_t number[8];
        // Numbers are zero-padded to three digits: 7 becomes "007".
        swprintf(number, 8, L"%03d", n);
        ASSERT_EQ(Cell(n + 1, 0), number) << n;
        ASSERT_EQ(Cell(n + 1, 1), L"undefined") << n;
        for (int c = 2; c < 27; ++c)
            ASSERT_EQ(Cell(n + 1, c), L"--") << n << "," << c;
    }
    EXPECT_EQ(Cell(1000, 0), L"999");

    // Every column at least as wide as its title; in-place editors that fit a row.
    HDC dc = GetDC(*waypoints);
    // Title widths are measured in pixels with the grid's font and compared with column widths in
    // twips, so a 40-pixel title at 15 twips per pixel needs a width above 600.
    HGDIOBJ old = SelectObject(dc, waypoints->GetGridControl().GetFont());
    for (int c = 0; c < 27; ++c) {
        SIZE size = {};
        std::wstring title = Cell(1, c);
        GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &size);
        long width = 0;
        grid->get_ColWidth(c, &width);
        EXPECT_GT(width, size.cx * GridControl::TwipsPerPixelX()) << c;
    }
    SelectObject(dc, old);
    ReleaseDC(*waypoints, dc);
    // The four in-place editors are children of the grid control, hidden until an edit begins.
    HWND editors[] = {waypoints->GetCellEdit(), waypoints->GetCellCombo(), waypoints->GetCellDate(),
                      waypoints->GetCellTime()};
    const int ids[] = {193, 198, 203, 204};
    long minimum = 0;
    grid->get_RowHeightMin(&minimum);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(IsWindow(editors[i]));
        EXPECT_EQ(GetDlgCtrlID(editors[i]), ids[i]);
        EXPECT_EQ(GetParent(editors[i]), waypoints->GetGridControl().m_hWnd);
        EXPECT_FALSE(IsWindowVisible(editors[i]));
        RECT frame;
        GetWindowRect(editors[i], &frame);
        // Each editor's pixel height, in twips, must not exceed the grid's minimum row height.
        EXPECT_GE(minimum, (frame.bottom - frame.top) * GridControl::TwipsPerPixelY()) << i;
    }

    EXPECT_EQ(Pane(1), "MWP Used: 0");
    EXPECT_EQ(Pane(2), "Waypoints Used: 0");
    Shot("waypoints-empty");
}

// One waypoint to store, the column texts its row must show, and the columns that must be
// read-only or editable.
struct RowCase
{
    unsigned number;
    std::function<void(Waypoint&)> set;
    std::vector<std::pair<int, std::wstring>> texts;
    std::vector<int> readOnly;
    std::vector<int> editable;
};

std::wstring WithDegree(const wchar_t* text)
{
    std::wstring result = text;
    for (wchar_t& ch : result)
        if (ch == L'*')
            ch = Degree;
    return result;
}

TEST_F(MissionDataPageTest, StoredWaypointsFillTheirRows)
{
    // Values that make cells active or not: magvar type None grays the value and shows "--", Local
    // and Calculated show it with E for positive and W for negative.
    const RowCase cases[] = {
        {1,
         [](Waypoint& w) {
             // Names are padded to ten characters, as "ALPHA     " shows.
             w.SetName("ALPHA");
             w.SetMagvar(Magvar(-3.5f, &MagvarUnit::Degrees, &MagvarType::Local));
         },
         {{1, L"ALPHA     "}, {3, L"WGD"}, {11, L"Local"}, {12, WithDegree(L"003.5*W")}, {13, L"No"},
          {14, L"--"}, {15, L"--"}, {16, L"--"}, {17, L"--"}, {18, L"--"}, {19, L"--"}, {20, L"--"}},
         {3, 14, 15},
         {12}},
        {2, [](Waypoint& w) { w.SetMagvar(Magvar(3.5f, &MagvarUnit::Degrees, &MagvarType::Local)); },
         {{12, WithDegree(L"003.5*E")}}, {}, {12}},
        {3, [](Waypoint& w) { w.SetMagvar(Magvar(3.5f, &MagvarUnit::Degrees, &MagvarType::None)); },
         {{11, L"None"}, {12, L"--"}}, {12}, {}},
        {4, [](Waypoint& w) { w.SetMagvar(Magvar(3.5f, &MagvarUnit::Degrees, &MagvarType::Calculated)); },
         {{11, L"Calculated"}, {12, WithDegree(L"003.5*E")}}, {12}, {}},
        {5,
         [](Waypoint& w) {
             w.SetGroundSpeed(GroundSpeed(0.0f, &SpeedUnit::Kph));
             w.SetGroundTrack(GroundTrack(90.0f, GroundTrack::DefaultUnit, &NorthReference::TrueNorth));
         },
         {{16, L"0"}, {17, L"kph"}, {18, WithDegree(L"090.0*")}, {19, L"True"}}, {19}, {16, 17, 18}},
        {6,
         [](Waypoint& w) {
             w.SetEPE(PositionError(9.5f, &DistanceUnit::Meters));
             w.SetEHE(PositionError(12.3f, &DistanceUnit::Meters));
         },
         {{20, L"9.5"}, {21, L"m"}, {22, L" 12"}, {23, L"m"}}, {20, 21, 22, 23}, {}},
        {7, [](Waypoint& w) { w.SetModifiedTime(ZuluDateTime(2007, 3, 7, 9, 5, 0)); },
         {{24, L"07-MAR-2007"}, {25, L"0905z "}}, {24, 25}, {}},
        {8, [](Waypoint& w) { w.SetPosition(Position(LatLon{-33.5, -70.25}, 1)); },
         {{2, WithDegree(L"33.50000*S 070.25000*W")}}, {}, {2}},
        {9,
         [](Waypoint& w) {
             w.SetMoving(1);
             w.SetLastFixTime(ZuluDateTime(2010, 12, 31, 23, 59, 0));
         },
         {{13, L"Yes"}, {14, L"31-DEC-2010"}, {15, L"2359z "}}, {}, {14, 15}},
        {999,
         [](Waypoint& w) {
             w.SetName("LAST");
             w.SetRemark("AT THE END");
             w.SetElevation(Elevation(-12.0f, &ElevationUnit::Feet, &ElevationReference::MSL));
             w.SetSAEnabled(1);
             w.SetIdentity(&WaypointIdentity::Hostile);
         },
         {{0, L"999"}, {1, L"LAST      "}, {4, L"-00012"}, {5, L"ft"}, {6, L"MSL"}, {7, L"Hostile"}, {8, L"Yes"},
          {26, L"AT THE END"}},
         {},
         {1, 4, 5, 6, 7, 8, 26}},
    };
    // All ten waypoints are stored before any row is read, so the status counts at the end cover
    // them all.
    ShowMissionTab();
    for (const RowCase& c : cases) {
        Waypoint waypoint;
        c.set(waypoint);
        ASSERT_TRUE(mission->SetWaypoint(c.number, waypoint)) << c.number;
    }
    for (const RowCase& c : cases) {
        const int row = static_cast<int>(c.number) + 1;
        for (const auto& text : c.texts)
            EXPECT_EQ(Cell(row, text.first), text.second) << c.number << "," << text.first;
        for (int column : c.readOnly)
            EXPECT_TRUE(ReadOnly(row, column)) << c.number << "," << column;
        for (int column : c.editable)
            EXPECT_FALSE(ReadOnly(row, column)) << c.number << "," << column;
    }
    // Of the ten stored, only waypoint 9 is moving.
    EXPECT_EQ(Pane(1), "MWP Used: 1");
    EXPECT_EQ(Pane(2), "Waypoints Used: 10");
    Shot("waypoints-filled");
    // Scrolling right captures the later columns, then the view is scrolled back.
    grid->put_LeftCol(16);
    Shot("waypoints-filled-right");
    grid->put_LeftCol(2);

    // Deleted: the absent form again.
    ASSERT_TRUE(mission->DeleteWaypoint(2));
    // Row 3 is waypoint 2, which after deletion shows undefined with a grayed magvar value.
    EXPECT_EQ(Cell(3, 1), L"undefined");
    EXPECT_EQ(Cell(3, 12), L"--");
    EXPECT_TRUE(ReadOnly(3, 12));
    EXPECT_EQ(Pane(2), "Waypoints Used: 9");
}

TEST_F(MissionDataPageTest, CoordinateGridChangeRewritesOnlyPositionCells)
{
    Waypoint south;
    south.SetPosition(Position(LatLon{-33.5, -70.25}, 1));
    ASSERT_TRUE(mission->SetWaypoint(5, south));
    // Waypoint 999 has a default position, yet its position cell is rewritten too, as the loop
    // below expects.
    ASSERT_TRUE(mission->SetWaypoint(999, Waypoint()));
    std::vector<std::wstring> before = AllCells();
    EXPECT_EQ(Cell(6, 2), WithDegree(L"33.50000*S 070.25000*W"));

    // Switching the coordinate grid must change only the position title and the position cells of
    // defined waypoints, rows 6 and 1000.
    SetCoordGridPreference(CoordGridPreference::MgrsNew);
    std::vector<std::wstring> after = AllCells();
    EXPECT_EQ(Cell(1, 2), L"MGRS-New");
    for (int r = 0; r < 1001; ++r) {
        for (int c = 0; c < 27; ++c) {
            // Same flattened index as AllCells.
            const size_t i = static_cast<size_t>(r) * 27 + c;
            bool position = (r == 6 || r == 1000) && c == 2;
            if (r == 1 && c == 2)
                continue;
            if (position)
                EXPECT_NE(after[i], before[i]) << r;
            else
                ASSERT_EQ(after[i], before[i]) << r << "," << c;
        }
    }
    // Only the length of the new text is compared, against a sample of the same form.
    EXPECT_EQ(Cell(6, 2).size(), std::string("19H CG 00000e 00000n").size());

    // One waypoint changed: only its row is rewritten.
    before = after;
    // A remark change on waypoint 5 must touch only row 6.
    ASSERT_TRUE(mission->SetRemark(5, "NEW REMARK"));
    after = AllCells();
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            EXPECT_EQ(i / 27, 6u) << "column " << i % 27;
    EXPECT_EQ(Cell(6, 26), L"NEW REMARK");
}

TEST_F(MissionDataPageTest, MoreThanFiveMovingWaypointsTurnTheirRowsRed)
{
    // With five moving waypoints only their position cell is blue; a sixth turns every cell of
    // every moving row red, and dropping back to five restores blue.
    ShowMissionTab();
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    const unsigned moving[] = {3, 10, 20, 30, 40};
    for (unsigned n : moving)
        StoreMoving(n);
    // Stationary waypoint 50 stays in window text throughout.
    ASSERT_TRUE(mission->SetWaypoint(50, Waypoint()));
    for (unsigned n : moving) {
        EXPECT_EQ(ForeColor(n + 1, 2), blue) << n;
        EXPECT_EQ(ForeColor(n + 1, 1), text) << n;
    }
    EXPECT_EQ(ForeColor(51, 2), text);
    EXPECT_EQ(Pane(1), "MWP Used: 5");

    StoreMoving(60);
    for (unsigned n : {3u, 10u, 20u, 30u, 40u, 60u})
        for (int c = 0; c < 27; ++c)
            ASSERT_EQ(ForeColor(n + 1, c), red) << n << "," << c;
    EXPECT_EQ(ForeColor(51, 2), text);
    EXPECT_EQ(Pane(1), "MWP Used: 6");
    EXPECT_EQ(Pane(2), "Waypoints Used: 7");
    // Scrolls to the top of the grid so the screenshot shows the red rows.
    waypoints->GetGridControl().ScrollToCell(2, 1);
    Shot("waypoints-moving-red");

    ASSERT_TRUE(mission->DeleteWaypoint(20));
    for (unsigned n : {3u, 10u, 30u, 40u, 60u}) {
        EXPECT_EQ(ForeColor(n + 1, 2), blue) << n;
        for (int c : {0, 1, 3, 13, 26})
            EXPECT_EQ(ForeColor(n + 1, c), text) << n << "," << c;
    }
    for (int c = 0; c < 27; ++c)
        EXPECT_EQ(ForeColor(21, c), text) << c;
    // The page's moving set shrinks with the deleted waypoint.
    EXPECT_EQ(waypoints->GetMovingWaypoints().size(), 5u);
    EXPECT_EQ(Pane(1), "MWP Used: 5");

    // Stopped instead of deleted: the position cell goes back to window text.
    ASSERT_TRUE(mission->SetMoving(3, 0));
    EXPECT_EQ(ForeColor(4, 2), text);
    EXPECT_EQ(waypoints->GetMovingWaypoints().size(), 4u);
}

TEST_F(MissionDataPageTest, ClearAndLoadEventsFreezeThenResetTheGrid)
{
    ShowMissionTab();
    // A moving waypoint lets the test see the moving set emptied by the clear.
    StoreMoving(7);
    GridControl& control = waypoints->GetGridControl();
    // The current cell is moved away so its reset at the end of the clear can be seen.
    control.SetCurrentRow(300);
    control.SetCurrentColumn(5);

    // A clear turns redraw off but still rewrites rows; its end turns redraw on, empties the
    // moving set and puts the current cell on the first waypoint row, column 1.
    mission->SetState(DBEventClearBegin);
    VARIANT_BOOL redraw = VARIANT_TRUE;
    grid->get_Redraw(&redraw);
    EXPECT_EQ(redraw, VARIANT_FALSE);
    ASSERT_TRUE(mission->DeleteAllWaypoints());
    EXPECT_EQ(Cell(8, 1), L"undefined");
    mission->SetState(DBEventClearEnd);
    grid->get_Redraw(&redraw);
    EXPECT_EQ(redraw, VARIANT_TRUE);
    EXPECT_TRUE(waypoints->GetMovingWaypoints().empty());
    EXPECT_EQ(control.GetCurrentRow(), 2);
    EXPECT_EQ(control.GetCurrentColumn(), 1);
    EXPECT_EQ(Pane(1), "MWP Used: 0");

    // A load writes its rows while frozen and keeps the current cell.
    control.SetCurrentRow(40);
    // A load keeps the current cell and leaves the status count as it was until the end event.
    mission->SetState(DBEventLoadBegin);
    Waypoint loaded;
    loaded.SetName("LOADED");
    ASSERT_TRUE(mission->SetWaypoint(12, loaded));
    EXPECT_EQ(Pane(2), "Waypoints Used: 0"); // the status waits for the end
    mission->SetState(DBEventLoadEnd);
    EXPECT_EQ(Cell(13, 1), L"LOADED    ");
    EXPECT_EQ(control.GetCurrentRow(), 40);
    EXPECT_EQ(Pane(2), "Waypoints Used: 1");

    // Routes and alerts are not observed.
    EXPECT_FALSE(mission->GetRouteDatabase()->IsObserver(waypoints));
    EXPECT_FALSE(mission->GetAlertDatabase()->IsObserver(waypoints));
    EXPECT_TRUE(mission->GetWaypointDatabase()->IsObserver(waypoints));
}

TEST_F(MissionDataPageTest, EditCommandsAndKeysReachOnlyTheCurrentInnerPage)
{
    ShowMissionTab();
    TabControl& inner = *page->GetTabControl();
    // Each inner page is subclassed by a spy so only forwarded messages show up in its lists.
    Spy spies[3];
    CContainedWindow spyWindows[3] = {CContainedWindow(&spies[0]), CContainedWindow(&spies[1]),
                                      CContainedWindow(&spies[2])};
    HWND pages[3] = {*waypoints, *page->GetRoutePage(), *page->GetAlertPage()};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(spyWindows[i].SubclassWindow(pages[i]));

    // Inner tab 1 is Routes.
    inner.SelectPage(1, true);
    Pump();
    EXPECT_TRUE(page->GetRoutePage()->IsWindowVisible());
    EXPECT_FALSE(waypoints->IsWindowVisible());
    Shot("routes-tab");
    const WORD commands[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL,
                             ID_EDIT_DESELECT_ALL};
    for (WORD id : commands)
        page->SendMessage(WM_COMMAND, id);
    EXPECT_TRUE(spies[0].commands.empty());
    EXPECT_EQ(spies[1].commands, std::vector<WORD>(std::begin(commands), std::end(commands)));
    EXPECT_TRUE(spies[2].commands.empty());
    page->SendMessage(WM_COMMAND, ID_FILE_SAVE); // not an Edit command: not forwarded
    // The count stays at six, since Save was not forwarded.
    EXPECT_EQ(spies[1].commands.size(), 6u);

    // Key-downs go to the current page only.
    EXPECT_EQ(page->SendMessage(WM_KEYDOWN, VK_DELETE, 0), 0);
    EXPECT_TRUE(spies[2].keys.empty());
    EXPECT_EQ(spies[1].keys, std::vector<WPARAM>{VK_DELETE});

    // Leaving the main tab and coming back keeps the inner tab.
    window->m_TabControl->SelectPage(Quendel::MapSetObjectsTab, true);
    Pump();
    EXPECT_FALSE(page->GetRoutePage()->IsWindowVisible());
    ShowMissionTab();
    EXPECT_EQ(inner.GetCurSel(), 1);
    EXPECT_TRUE(page->GetRoutePage()->IsWindowVisible());

    inner.SelectPage(2, true);
    Pump();
    Shot("alerts-tab");
    page->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
    EXPECT_EQ(spies[2].commands, std::vector<WORD>{ID_EDIT_DELETE});
    // The key-down answer is the current page's.
    spies[2].keyResult = 7;
    EXPECT_EQ(page->SendMessage(WM_KEYDOWN, VK_DELETE, 0), 7);
    EXPECT_EQ(spies[2].keys, std::vector<WPARAM>{VK_DELETE});

    // ShowWaypointsPage selects inner tab 0 and hides the Alerts page.
    page->ShowWaypointsPage();
    Pump();
    EXPECT_EQ(inner.GetCurSel(), 0);
    EXPECT_TRUE(waypoints->IsWindowVisible());
    EXPECT_FALSE(page->GetAlertPage()->IsWindowVisible());
    page->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    EXPECT_EQ(spies[0].commands, std::vector<WORD>{ID_EDIT_SELECT_ALL});
    // The original window procedures are put back, with force, before the spies go out of scope,
    // so later messages do not reach destroyed spies.
    for (auto& spyWindow : spyWindows)
        spyWindow.UnsubclassWindow(TRUE);
}

} // namespace
