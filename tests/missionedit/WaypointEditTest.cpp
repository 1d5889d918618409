// Editing waypoints in the Waypoints grid of the real main window: the
// in-place editors of the columns, the question before a used waypoint is
// changed, and the Cut, Copy, Paste, Delete and selection commands with their
// menus. The grid is driven through its own mouse and key input.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "mapset/detail/DetailSettings.h"
#include "mission/Alert.h"
#include "mission/AlertDatabase.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "missionedit/pages/WaypointTabPage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/QuendelStatusBar.h"
#include "tests/missionedit/MissionDataWindow.h"
#include "tests/support/Screenshot.h"

namespace {

// Edits waypoints through the grid of WaypointTabPage inside the MissionDataWindowTest window. The
// helpers turn a row and column into client pixels, send mouse messages to the grid window, route
// keys through GridControl::TranslateKey as the program's loop does, and find whichever in-cell
// editor is visible. Grid row n + 1 shows waypoint n, so the tests convert between the two by
// hand. Commands reach the page as WM_COMMAND, and the Edit menu state is read by sending
// WM_INITMENUPOPUP with a throwaway menu. MessageBoxCapture answers the confirmations, and
// MenuSpy, subclassed onto the main window, records the context menu.
const char* const TestName = "waypoint_edit";

// Reads the context menu while it shows, then closes it.
class MenuSpy : public CMessageMap
{
public:
    // WM_ENTERIDLE with MSGF_MENU reaches the menu's owner while the menu's modal loop waits. Its
    // lParam is the menu window, and MN_GETHMENU on that window gives the HMENU. The seen flag
    // limits capture to the first idle message. EndMenu closes the menu so the right-click handler
    // returns, and returning FALSE leaves every message to the main window.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&, DWORD) override
    {
        if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !seen) {
            seen = true;
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(reinterpret_cast<HWND>(lParam), MN_GETHMENU, 0, 0));
            for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
                ids.push_back(GetMenuItemID(menu, i));
                // A separator reports id 0, which is why the expected list holds a 0.
                grayed.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
            }
            if (shoot)
                shoot();
            EndMenu();
        }
        return FALSE;
    }
    // Set on the first capture. A test clears it to watch for a later menu.
    bool seen = false;
    std::vector<UINT> ids;
    std::vector<bool> grayed;
    // Runs while the menu is still open, so a screenshot can include it.
    std::function<void()> shoot;
};

class WaypointEditTest : public MissionDataWindowTest
{
protected:
    // The base SetUp may fail with an ASSERT that returns only from it, so this stops before
    // ShowMissionTab touches a window that was never made.
    void SetUp() override
    {
        MissionDataWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowMissionTab();
        ASSERT_TRUE(waypoints->IsWindowVisible());
    }

    GridControl& Control() { return waypoints->GetGridControl(); }

    // The centre of a cell in the control's client pixels, scrolled into view.
    POINT CellCentre(int row, int column)
    {
        Control().ScrollToCell(row, column);
        Pump();
        // The grid's Row and Col select which cell CellLeft and CellTop read. The current cell is
        // saved and restored so the selection is left as it was.
        const long savedRow = Control().GetCurrentRow(), savedColumn = Control().GetCurrentColumn();
        grid->put_Row(row);
        grid->put_Col(column);
        long left = 0, top = 0, width = 0, height = 0;
        grid->get_CellLeft(&left);
        grid->get_CellTop(&top);
        grid->get_CellWidth(&width);
        grid->get_CellHeight(&height);
        grid->put_Row(savedRow);
        grid->put_Col(savedColumn);
        // Geometry comes in twips. For example, left 1500 and width 900 at 15 twips per pixel give
        // (1500 + 450) / 15 = 130 pixels.
        return POINT{static_cast<LONG>((left + width / 2) / GridControl::TwipsPerPixelX()),
                     static_cast<LONG>((top + height / 2) / GridControl::TwipsPerPixelY())};
    }

    // button 1 is the left button, and any other value is the right button. The press goes to the
    // control as WM_PARENTNOTIFY, in the control's coordinates mapped from the grid window, and
    // then to the grid window itself. point keeps the pixel for the matching button-up.
    void Press(int row, int column, int button)
    {
        point = CellCentre(row, column);
        POINT inGrid = point;
        HWND control = Control().GetGridWindow();
        ::MapWindowPoints(control, Control(), &inGrid, 1);
        const UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        ::SendMessageW(Control(), WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        ::SendMessageW(control, down, button == 1 ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
    }

    void Click(int row, int column, int button = 1)
    {
        Press(row, column, button);
        ::SendMessageW(Control().GetGridWindow(), button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0,
                       MAKELPARAM(point.x, point.y));
        Pump();
    }

    // Opens the cell's editor as a double-click does; the editor window or none.
    HWND DoubleClick(int row, int column)
    {
        // A real double-click arrives as down, up, double-click and up, so a full click comes
        // first.
        Click(row, column);
        HWND control = Control().GetGridWindow();
        ::SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
        return OpenEditor();
    }

    // The visible in-cell window, if any.
    HWND OpenEditor()
    {
        // The grid window and the host and caption children are skipped. The first other visible
        // child is taken as the editor.
        for (HWND child = ::GetWindow(Control(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::IsWindowVisible(child) && child != Control().GetGridWindow() &&
                ::GetDlgCtrlID(child) != GridControl::IDC_GRID_HOST && ::GetDlgCtrlID(child) != GridControl::IDC_GRID_CAPTION)
                return child;
        return nullptr;
    }

    // A key-down as the program's message loop hands it to the grid.
    void Key(WPARAM key)
    {
        HWND editor = OpenEditor();
        // The key goes to the open editor if there is one, otherwise to the grid window.
        // TranslateKey gets the first look, and only a key it leaves is translated and dispatched.
        MSG msg = {editor ? editor : Control().GetGridWindow(), WM_KEYDOWN, key, 1, 0, {0, 0}};
        if (!Control().TranslateKey(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        Pump();
    }

    void Type(HWND editor, const wchar_t* text)
    {
        // Only WM_CHAR is sent, with no key-down, so editors see characters alone.
        for (const wchar_t* c = text; *c; ++c)
            ::SendMessageW(editor, WM_CHAR, *c, 1);
    }

    std::wstring Text(HWND window)
    {
        wchar_t text[128] = {};
        ::GetWindowTextW(window, text, 128);
        return text;
    }

    // CB_SELECTSTRING from -1 searches the whole list for the first item that begins with the
    // text. It sends no CBN_SELCHANGE, so the tests press Enter to commit the choice.
    void Choose(HWND combo, const wchar_t* item)
    {
        ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    }

    // Selects all 27 columns of each waypoint's row (number + 1), so the commands see whole rows.
    void Select(std::initializer_list<int> numbers)
    {
        Control().ClearSelection();
        for (int n : numbers)
            for (int c = 0; c < 27; ++c)
                Control().SelectCell(n + 1, c);
    }

    // Makes the lowest free route number into a route holding just this waypoint, so repeated
    // calls give routes 1, 2 and so on.
    void UseInRoute(unsigned number)
    {
        RouteDatabase* routes = mission->GetRouteDatabase();
        unsigned route = 1;
        while (routes->GetRoute(route))
            ++route;
        ASSERT_TRUE(routes->CreateRoute(route, nullptr));
        ASSERT_TRUE(routes->AppendLegToRoute(number, route));
    }

    // Makes a Hazard alert at the lowest free number and ties it to the waypoint through
    // AlertCircle::SetWaypoint.
    void UseInAlert(unsigned number)
    {
        AlertDatabase* alerts = mission->GetAlertDatabase();
        unsigned alert = 1;
        while (alerts->GetAlert(alert))
            ++alert;
        ASSERT_TRUE(alerts->CreateAlert(alert, &AlertType::Hazard, nullptr));
        dynamic_cast<AlertCircle*>(alerts->GetAlert(alert))->SetWaypoint(number);
    }

    // The Edit pop-up as the main window passes it on: grayed state per command.
    bool PasteGrayedInEditMenu()
    {
        HMENU popup = CreatePopupMenu();
        for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE})
            AppendMenuW(popup, MF_STRING, id, L"x");
        // MAKELPARAM(1, 0) gives position 1 and marks the menu as not a system menu.
        waypoints->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(1, 0));
        const bool grayed = (GetMenuState(popup, ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED) != 0;
        DestroyMenu(popup);
        return grayed;
    }

    // Commands go to the page, not to the waypoints tab, as the main window would forward them.
    void Command(WORD id) { page->SendMessage(WM_COMMAND, id); Pump(); }

    void Shot(const char* what) { testsupport::SaveScreenshot(*window, TestName, what); }

    // The pixel of the last press, reused for the button-up and the double-click.
    POINT point = {};
};

// ---- In-place editing

TEST_F(WaypointEditTest, NameOfAnAbsentWaypointCreatesItAndAnEmptyNameIsRefused)
{
    // Row 13 is waypoint 12, which is absent. The editor offers the default name WP012, and Enter
    // creates the waypoint with default fields.
    HWND edit = DoubleClick(13, 1);
    ASSERT_EQ(edit, waypoints->GetCellEdit());
    EXPECT_EQ(Text(edit), L"WP012");
    Shot("editor-text");
    Key(VK_RETURN);
    EXPECT_EQ(OpenEditor(), nullptr);
    ASSERT_TRUE(mission->WaypointExists(12));
    EXPECT_EQ(mission->GetName(12), "WP012     ");
    EXPECT_EQ(Cell(13, 1), L"WP012     ");
    EXPECT_EQ(Cell(13, 4), L"+00000");
    EXPECT_EQ(Cell(13, 8), L"No");
    EXPECT_EQ(Cell(13, 13), L"No");
    EXPECT_EQ(Pane(2), "Waypoints Used: 1");

    // An empty name: a beep, the box stays, nothing renamed or created.
    ASSERT_EQ(DoubleClick(13, 1), edit);
    ::SetWindowTextW(edit, L"");
    // Each refusal beeps, so one more beep shows that Enter was rejected.
    const unsigned beeps = ControlBeepCount();
    Key(VK_RETURN);
    EXPECT_EQ(ControlBeepCount(), beeps + 1);
    EXPECT_EQ(OpenEditor(), edit);
    EXPECT_EQ(mission->GetName(12), "WP012     ");
    Key(VK_ESCAPE);

    // Row 21 is waypoint 20, which is absent. An empty name must not create it.
    ASSERT_EQ(DoubleClick(21, 1), edit);
    ::SetWindowTextW(edit, L"");
    Key(VK_RETURN);
    EXPECT_FALSE(mission->WaypointExists(20));
    Key(VK_ESCAPE);
}

// One in-place edit. The cases all run on row 31, waypoint 30, in order, so later cases see the
// results of earlier ones.
struct ColumnCase
{
    const char* what;
    int column;
    const wchar_t* typed;  // characters for the editor, or the list item to choose
    const wchar_t* cell;   // the cell afterwards
    int otherColumn;       // and another cell of the row (0: none)
    const wchar_t* other;
};

TEST_F(WaypointEditTest, EachColumnsEditorStoresItsField)
{
    // In the speed case the editor refuses the fourth 9, so the cell shows 999.
    const ColumnCase cases[] = {
        {"elevation of an absent waypoint", 4, L"150", L"+00150", 5, L"m"},
        {"elevation unit keeps the number", 5, L"ft", L"ft", 4, L"+00150"},
        {"elevation reference", 6, L"HAE", L"HAE", 0, nullptr},
        {"identity", 7, L"Hostile", L"Hostile", 0, nullptr},
        {"SA", 8, L"Yes", L"Yes", 0, nullptr},
        {"remarks", 26, L"by the bridge", L"BY THE BRIDGE", 0, nullptr},
        {"speed over 999 refused by the editor", 16, L"9999", L" 999", 0, nullptr},
        {"speed unit", 17, L"mph", L"mph", 16, L" 999"},
        {"magvar type none", 11, L"None", L"None", 12, L"--"},
        {"magvar type local", 11, L"Local", L"Local", 0, nullptr},
        {"magvar value", 12, L"12", L"012.0\u00B0E", 0, nullptr},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND editor = DoubleClick(31, c.column);
        ASSERT_NE(editor, nullptr);
        // A list column opens the shared combo and gets a choice. Every other editor gets typed
        // characters.
        if (editor == waypoints->GetCellCombo())
            Choose(editor, c.typed);
        else
            Type(editor, c.typed);
        Key(VK_RETURN);
        EXPECT_EQ(OpenEditor(), nullptr);
        EXPECT_EQ(Cell(31, c.column), c.cell);
        if (c.otherColumn)
            EXPECT_EQ(Cell(31, c.otherColumn), c.other);
    }
    EXPECT_TRUE(Control().IsCellReadOnly(31, 12) == false);
    EXPECT_EQ(mission->GetElevation(30).GetValue(), 150.0f);

    // None makes the value read-only.
    HWND combo = DoubleClick(31, 11);
    Choose(combo, L"None");
    Key(VK_RETURN);
    EXPECT_TRUE(Control().IsCellReadOnly(31, 12));
    EXPECT_EQ(DoubleClick(31, 12), nullptr);
}

TEST_F(WaypointEditTest, RadiusUnitClampsAndTrackWrapsAndMovingOpensTheLastFix)
{
    Waypoint waypoint;
    waypoint.SetAlertRadius(Distance(0.1f, &DistanceUnit::Kilometers));
    ASSERT_TRUE(mission->SetWaypoint(5, waypoint));
    // Row 6 is waypoint 5, and column 10 holds its radius unit. The value in column 9 reads 5.0
    // after the switch to m.
    HWND combo = DoubleClick(6, 10);
    ASSERT_EQ(combo, waypoints->GetCellCombo());
    Shot("editor-list");
    Choose(combo, L"m");
    Key(VK_RETURN);
    EXPECT_EQ(Cell(6, 10), L"m");
    EXPECT_EQ(Cell(6, 9), L"   5.0");

    HWND track = DoubleClick(6, 18);
    ASSERT_NE(track, nullptr);
    Shot("editor-number");
    // A waypoint with no track shows 360.0°. One step up wraps to 000.0°, and two steps down from
    // there wrap to 359.9°, so each step is 0.1.
    EXPECT_EQ(Text(track), L"360.0\u00B0");
    ::SendMessageW(track, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Text(track), L"000.0\u00B0");
    ::SendMessageW(track, WM_KEYDOWN, VK_DOWN, 1);
    ::SendMessageW(track, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(Text(track), L"359.9\u00B0");
    Key(VK_RETURN);
    EXPECT_EQ(Cell(6, 18), L"359.9\u00B0");

    // The fix date stays read-only until Moving (column 13) is Yes. Choosing Yes stamps the
    // current UTC time as the last fix, so its year matches GetSystemTime.
    EXPECT_TRUE(Control().IsCellReadOnly(6, 14));
    combo = DoubleClick(6, 13);
    Choose(combo, L"Yes");
    Key(VK_RETURN);
    EXPECT_FALSE(Control().IsCellReadOnly(6, 14));
    EXPECT_FALSE(Control().IsCellReadOnly(6, 15));
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(mission->GetLastFixTime(5).GetYear(), now.wYear);
    EXPECT_NE(Cell(6, 14), L"--");

    HWND date = DoubleClick(6, 14);
    ASSERT_EQ(date, waypoints->GetCellDate());
    Shot("editor-date");
    SYSTEMTIME chosen = {};
    ::SendMessageW(date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&chosen));
    // Only the date changes to 5 March 2011. The check below shows the hour and minute survive the
    // date editor.
    chosen.wYear = 2011;
    chosen.wMonth = 3;
    chosen.wDay = 5;
    ::SendMessageW(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&chosen));
    const ZuluDateTime before = mission->GetLastFixTime(5);
    Key(VK_RETURN);
    const ZuluDateTime after = mission->GetLastFixTime(5);
    EXPECT_EQ(Cell(6, 14), L"05-MAR-2011");
    EXPECT_EQ(after.GetHour(), before.GetHour());
    EXPECT_EQ(after.GetMinute(), before.GetMinute());

    HWND time = DoubleClick(6, 15);
    ASSERT_EQ(time, waypoints->GetCellTime());
    Shot("editor-time");
    chosen.wHour = 9;
    chosen.wMinute = 5;
    ::SendMessageW(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&chosen));
    Key(VK_RETURN);
    // The time editor changes hour and minute to 0905z and keeps the 2011 chosen before.
    EXPECT_EQ(Cell(6, 15), L"0905z ");
    EXPECT_EQ(mission->GetLastFixTime(5).GetYear(), 2011);

    HWND position = DoubleClick(6, 2);
    ASSERT_NE(position, nullptr);
    Shot("editor-position");
    Type(position, L"12");
    Key(VK_RETURN);
    EXPECT_EQ(mission->GetPosition(5).GetLatLon().latitude, 12.0);
}

TEST_F(WaypointEditTest, UsedWaypointAsksOnceUntilAnotherMissionIsOpened)
{
    ASSERT_TRUE(mission->CreateWaypoint(4, 1));
    UseInRoute(4);
    MessageBoxCapture answers(IDCANCEL);
    // Cancel to the question opens no editor on the used waypoint 4.
    EXPECT_EQ(DoubleClick(5, 1), nullptr);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetLast().caption, L"Waypoint Overwrite Confirmation");
    EXPECT_EQ(answers.GetLast().text, L"Overwrite Waypoint used in routes?");
    EXPECT_EQ(answers.GetLast().style & MB_OKCANCEL, static_cast<UINT>(MB_OKCANCEL));

    // After one OK, other columns of the same waypoint open without asking, so two questions are
    // shown in all.
    answers.SetAnswer(IDOK);
    EXPECT_NE(DoubleClick(5, 1), nullptr);
    Key(VK_ESCAPE);
    EXPECT_NE(DoubleClick(5, 7), nullptr);
    Key(VK_ESCAPE);
    EXPECT_EQ(answers.GetShown().size(), 2u);

    ASSERT_TRUE(mission->CreateWaypoint(8, 1));
    UseInRoute(8);
    UseInAlert(8);
    EXPECT_NE(DoubleClick(9, 1), nullptr);
    Key(VK_ESCAPE);
    // A waypoint used by both a route and an alert names both in the question.
    EXPECT_EQ(answers.GetLast().text, L"Overwrite Waypoint used in routes and alerts?");

    // Another mission: its waypoint 4 asks again.
    mission->SetState(DBEventLoadBegin);
    mission->SetState(DBEventLoadEnd);
    answers.Clear();
    EXPECT_NE(DoubleClick(5, 1), nullptr);
    Key(VK_ESCAPE);
    EXPECT_EQ(answers.GetShown().size(), 1u);
}

// ---- Commands

TEST_F(WaypointEditTest, CopyThenPasteWritesCopiesWithEveryField)
{
    for (unsigned n : {3u, 7u}) {
        Waypoint waypoint;
        waypoint.SetName("SOURCE" + std::to_string(n));
        waypoint.SetRemark("R" + std::to_string(n));
        waypoint.SetElevation(Elevation(static_cast<float>(n * 10), &ElevationUnit::Feet, &ElevationReference::HAE));
        waypoint.SetIdentity(&WaypointIdentity::Hostile);
        ASSERT_TRUE(mission->SetWaypoint(n, waypoint));
    }
    Select({3, 7});
    Command(ID_EDIT_COPY);
    // One selected row takes both clipboard entries, filling waypoints 20 and 21.
    Select({20});
    EXPECT_FALSE(PasteGrayedInEditMenu());
    Command(ID_EDIT_PASTE);
    for (auto [target, source] : {std::pair<unsigned, unsigned>{20, 3}, {21, 7}}) {
        Waypoint copy = mission->GetWaypoint(target), original = mission->GetWaypoint(source);
        // A copy is named COPY plus the source number in three digits, padded to ten: "COPY003"
        // plus three spaces.
        EXPECT_EQ(copy.GetName(), "COPY00" + std::to_string(source) + "   ");
        // Apart from the name, each copy must equal its source in every field, and its modified
        // time keeps the source's seconds.
        copy.SetName(original.GetName());
        EXPECT_TRUE(copy == original) << target;
        EXPECT_EQ(mission->GetModifiedTime(target).GetSecond(), original.GetModifiedTime().GetSecond());
    }
    EXPECT_EQ(Cell(21, 1), L"COPY003   ");
    // Row 22 is waypoint 21, the copy of 7, whose elevation is 7 * 10 = 70.
    EXPECT_EQ(Cell(22, 4), L"+00070");
    EXPECT_EQ(Pane(2), "Waypoints Used: 4");

    // Three rows for two entries, or past 999: grayed.
    Select({20, 21, 22});
    EXPECT_TRUE(PasteGrayedInEditMenu());
    // Two entries pasted at 999 would need number 1000, so paste is grayed there. From 998 they
    // fit 998 and 999.
    Select({999});
    EXPECT_TRUE(PasteGrayedInEditMenu());
    Select({998});
    EXPECT_FALSE(PasteGrayedInEditMenu());
}

TEST_F(WaypointEditTest, PasteOverExistingWaypointsAsks)
{
    ASSERT_TRUE(mission->CreateWaypoint(1, 1));
    ASSERT_TRUE(mission->CreateWaypoint(10, 1));
    ASSERT_TRUE(mission->CreateWaypoint(11, 1));
    UseInRoute(11);
    Select({1});
    Command(ID_EDIT_COPY);
    MessageBoxCapture answers(IDCANCEL);

    Select({10});
    // An unused target gets the plain overwrite question. Cancel leaves WP010 in place.
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(answers.GetLast().caption, L"Waypoint Overwrite Confirmation");
    EXPECT_EQ(answers.GetLast().text, L"Overwrite Waypoint(s)?");
    EXPECT_EQ(mission->GetName(10), "WP010     ");

    Select({11});
    // A target used in a route gets the paste confirmation instead. OK deletes route 1 along with
    // the overwrite.
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(answers.GetLast().caption, L"Waypoint Paste Confirmation");
    EXPECT_NE(mission->GetRouteDatabase()->GetRoute(1), nullptr);
    answers.SetAnswer(IDOK);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(mission->GetRouteDatabase()->GetRoute(1), nullptr);
    EXPECT_EQ(mission->GetName(11), "COPY001   ");
    EXPECT_EQ(answers.GetShown().size(), 3u);

    // Onto an absent waypoint: no question.
    Select({50});
    // No question is asked for an absent target, and the count of questions stays 3.
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(answers.GetShown().size(), 3u);
    EXPECT_TRUE(mission->WaypointExists(50));
}

TEST_F(WaypointEditTest, DeleteAndCutAskOnceForUsedWaypoints)
{
    for (unsigned n : {2u, 3u, 4u, 6u})
        ASSERT_TRUE(mission->CreateWaypoint(n, 1));
    UseInAlert(6);
    UseInRoute(4);
    MessageBoxCapture answers(IDOK);

    // Unused waypoints are deleted without any question.
    Select({2, 3});
    Command(ID_EDIT_DELETE);
    EXPECT_TRUE(answers.GetShown().empty());
    EXPECT_FALSE(mission->WaypointExists(2));
    EXPECT_FALSE(mission->WaypointExists(3));

    // Cut: one question, the route goes, the copies return under their COPY names.
    Select({4, 5});
    Command(ID_EDIT_CUT);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetLast().caption, L"Waypoint Delete Confirmation");
    EXPECT_FALSE(mission->WaypointExists(4));
    // Pasting the cut entry at 4 gives COPY004 and no route, since the cut removed the route.
    Select({4});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(mission->GetName(4), "COPY004   ");
    EXPECT_FALSE(mission->IsWaypointInUse(4));

    // After select all, Cancel keeps the alert's waypoint 6. OK then deletes every waypoint: three
    // questions in all.
    answers.SetAnswer(IDCANCEL);
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_EDIT_DELETE);
    EXPECT_TRUE(mission->WaypointExists(6));
    answers.SetAnswer(IDOK);
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(answers.GetShown().size(), 3u);
    EXPECT_EQ(mission->GetWaypointCount(), 0u);
    EXPECT_EQ(Pane(2), "Waypoints Used: 0");

    // A new mission empties the clipboard.
    Select({4});
    EXPECT_FALSE(PasteGrayedInEditMenu());
    // A clear begin and end pair empties the clipboard, so paste becomes grayed.
    mission->SetState(DBEventClearBegin);
    mission->SetState(DBEventClearEnd);
    Select({4});
    EXPECT_TRUE(PasteGrayedInEditMenu());
    EXPECT_TRUE(waypoints->GetWaypointClipboard().empty());
}

TEST_F(WaypointEditTest, ContextMenuOnlyOnTheNumberColumnOfADataRow)
{
    ASSERT_TRUE(mission->CreateWaypoint(3, 1));
    MenuSpy spy;
    CContainedWindow spyWindow(&spy);
    // The context menu is owned by the main window, so the spy must subclass that window to see
    // WM_ENTERIDLE.
    ASSERT_TRUE(spyWindow.SubclassWindow(*window));
    spy.shoot = [this] { Shot("context-menu"); };

    // A right click on column 0 of row 4, waypoint 3, shows Cut, Copy, Paste, a separator and
    // Delete.
    Click(4, 0, 2);
    ASSERT_TRUE(spy.seen);
    EXPECT_EQ(spy.ids, (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_DELETE}));

    // None of these right clicks may open a menu: another column of the same row, column 0 of row
    // 1, and row 0.
    for (auto [row, column] : {std::pair<int, int>{4, 1}, {1, 0}, {0, 5}}) {
        spy.seen = false;
        Click(row, column, 2);
        EXPECT_FALSE(spy.seen) << row << "," << column;
    }
    // The subclass is removed so the main window handles messages on its own in later tests.
    spyWindow.UnsubclassWindow(TRUE);
}

} // namespace
