// "Route Properties" run modally over the real main window, as the mission
// overlay opens it: new and existing routes with the Number list, the save
// question and the callback, the keys that store and close, and the leg list
// with its commands, clipboard, menu states and keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "mission/Route.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/dialogs/RoutePropertiesDlg.h"
#include "resources/resource.h"
#include "tests/missionedit/PropertiesDialogDriver.h"
#include "tests/support/GridCells.h"
#include "tests/support/Screenshot.h"

using namespace dialoginput;

namespace {

// TestName groups the screenshots Shot saves. Red is the back colour of the "*" row, where a new
// leg is appended.
const char* const TestName = "route_dialog";
const COLORREF Red = RGB(255, 0, 0);

class RouteDialogTest : public PropertiesDialogTest
{
protected:
    // The base SetUp can fail fatally and leave window or mission null, so this one stops early.
    // Waypoints 1 to 6, named POINT1 to POINT6, give routes legs to point at and give the cell
    // list its six items.
    void SetUp() override
    {
        PropertiesDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        routes = mission->GetRouteDatabase();
        for (unsigned n = 1; n <= 6; ++n) {
            Waypoint waypoint;
            ASSERT_TRUE(waypoint.SetName(FormatMissionText("POINT%u", n)));
            ASSERT_TRUE(mission->SetWaypoint(n, waypoint));
        }
    }

    INT_PTR Open(RoutePropertiesDlg& dialog, ModalScript::Script script)
    {
        // current lets Grid, LegCell and the other helpers reach the running dialog from inside
        // the script. It is cleared once DoModal returns, because the dialog object may go out of
        // scope after that.
        current = &dialog;
        const INT_PTR result = PropertiesDialogTest::Open(dialog, std::move(script));
        current = nullptr;
        return result;
    }

    void AddRoute(unsigned number, const char* name, const std::vector<unsigned>& legs)
    {
        // The route is created first and its legs are appended one at a time, in the given order.
        ASSERT_TRUE(routes->CreateRoute(number, name));
        for (unsigned leg : legs)
            ASSERT_TRUE(routes->GetRoute(number)->AppendLeg(leg));
    }

    // A route the overlay has built and not stored.
    Route Built(const std::vector<unsigned>& legs)
    {
        // The route is built over the mission's waypoints but never added to the route database.
        // The dialog receives it as the starting contents of a new route, so what gets stored can
        // be told apart from it.
        Route route(mission->GetWaypointDatabase(), "RTE03", 0, Route::DefaultAlertRadius, nullptr);
        for (unsigned leg : legs)
            route.AppendLeg(leg);
        return route;
    }

    GridControl& Grid() { return current->GetGridControl(); }

    std::wstring LegCell(int row)
    {
        CComBSTR text;
        Grid().GetGrid()->get_TextMatrix(row, 1, &text);
        return text.m_str ? std::wstring(text.m_str) : std::wstring();
    }

    std::wstring LegText(unsigned waypoint)
    {
        // A leg cell shows the waypoint number, zero-padded to three digits, then a dash and the
        // waypoint's name; waypoint 4 starts "004-".
        const std::string text = FormatMissionText("%03i-%s", static_cast<int>(waypoint), mission->GetName(waypoint).c_str());
        return std::wstring(text.begin(), text.end());
    }

    COLORREF LegColor(int row)
    {
        // CellBackColor reads the current cell, so the current row and column are moved and then
        // restored. Without that, later checks on GetCurrentRow would see row 'row'.
        const int currentRow = Grid().GetCurrentRow(), currentColumn = Grid().GetCurrentColumn();
        OLE_COLOR color = 0;
        Grid().GetGrid()->put_Row(row);
        Grid().GetGrid()->put_Col(1);
        Grid().GetGrid()->get_CellBackColor(&color);
        Grid().SetCurrentRow(currentRow);
        Grid().SetCurrentColumn(currentColumn);
        return color;
    }

    std::vector<unsigned> CopyLegs() { return current->GetWorkingCopy()->GetLegs(); }

    // A press and release of the mouse on a visible cell of the leg list.
    void ClickCell(HWND dialog, int row, int column, int button = 1)
    {
        // GridCellPoint gives the point in the grid control's own window. It is mapped into the
        // host's coordinates for WM_PARENTNOTIFY, which a parent gets before its child's
        // button-down. The press and release then go to the control itself, and the pump runs
        // whatever they post.
        POINT point = testsupport::GridCellPoint(Grid().GetGrid(), row, column);
        HWND control = Grid().GetGridWindow();
        POINT inGrid = point;
        ::MapWindowPoints(control, Grid(), &inGrid, 1);
        const UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        ::SendMessageW(Grid(), WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        ::SendMessageW(control, down, button == 1 ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(control, button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        dialoginput::Pump(dialog);
    }

    // The in-place list opened on a cell as Enter in the grid opens it.
    HWND BeginEdit(int row)
    {
        Grid().SetCurrentRow(row);
        Grid().SetCurrentColumn(1);
        Grid().BeginEdit();
        // Null when the in-place list did not show, so callers can assert on the result.
        return ::IsWindowVisible(current->GetCellCombo()) ? current->GetCellCombo() : nullptr;
    }

    void ChooseWaypoint(unsigned waypoint)
    {
        HWND combo = current->GetCellCombo();
        // Items are matched by their data, the waypoint number, not by text; if none matches, the
        // selection stays as it was.
        const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == static_cast<LRESULT>(waypoint))
                ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }

    // A key with Ctrl held, pressed in the leg list.
    void CtrlKey(HWND dialog, WPARAM key)
    {
        ::SetFocus(Grid().GetGridWindow());
        // Ctrl is set in this thread's keyboard state, which the key handler reads while the
        // posted key is processed. The focus is put on the grid first because Key posts to the
        // focused window.
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        Key(dialog, key);
        // Ctrl is cleared again so that later keys are not read as Ctrl chords.
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }

    bool MenuEnabled(UINT command)
    {
        // A RouteLegs menu is built and the dialog enables what its current selection allows; a
        // command counts as enabled when it is not grayed.
        MissionMenu menu(MissionMenuContext::RouteLegs);
        current->EnableEditCommands(&menu);
        return !(::GetMenuState(menu.GetMenu(), command, MF_BYCOMMAND) & MF_GRAYED);
    }

    void Shot(HWND dialog, const char* what) { testsupport::SaveScreenshot(dialog, TestName, what); }

    RouteDatabase* routes = nullptr;
    RoutePropertiesDlg* current = nullptr;
};

} // namespace

TEST_F(RouteDialogTest, NewRouteTakesAFreeNumberAndCancelAsksOnlyAfterAChange)
{
    // Routes 1 and 2 exist, so a new route's Number list starts at 3. The loop runs twice:
    // answering No stores nothing, and Yes stores the route as number 7.
    AddRoute(1, "ONE", {1});
    AddRoute(2, "TWO", {2});
    const Route built = Built({1, 2});
    struct Answer
    {
        int button;
        int stored;
    };
    for (const Answer answer : {Answer{IDNO, 0}, Answer{IDYES, 7}}) {
        SCOPED_TRACE(answer.button);
        MessageBoxCapture boxes(answer.button);
        RoutePropertiesDlg dialog(3, &built);
        const INT_PTR result = Open(dialog, [&](HWND d) {
            wchar_t caption[64] = {};
            ::GetWindowTextW(d, caption, 64);
            EXPECT_EQ(std::wstring(caption), L"Route Properties");
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, IDC_RTE_NUMBER));
            std::vector<std::wstring> free;
            // The free numbers expected are 3 to 15, padded to two digits: "03" to "15".
            for (int n = 3; n <= 15; ++n)
                free.push_back(std::wstring(n < 10 ? L"0" : L"") + std::to_wstring(n));
            EXPECT_EQ(ListItems(d, IDC_RTE_NUMBER), free);
            EXPECT_EQ(Text(d, IDC_RTE_NUMBER), L"03");
            EXPECT_EQ(Text(d, IDC_RTE_NAME), L"RTE03");
            // The default alert radius is 5.0 metres, right-aligned in six characters.
            EXPECT_EQ(Text(d, IDC_RTE_RADIUS), L"   5.0");
            EXPECT_EQ(Text(d, IDC_RTE_RADIUS_UNIT), L"m");
            // Picking 07 renames the default name to RTE07 without counting as a change; only the
            // SA click that follows marks the dialog modified.
            Choose(d, IDC_RTE_NUMBER, L"07", CBN_SELCHANGE);
            EXPECT_EQ(Text(d, IDC_RTE_NAME), L"RTE07");
            EXPECT_FALSE(dialog.IsModified());
            ::SendDlgItemMessageW(d, IDC_RTE_SA, BM_CLICK, 0, 0);
            EXPECT_TRUE(dialog.IsModified());
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        // Exactly one question appears, and it names the route by its current name, not its first
        // one.
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetLast().text, L"Save changes to RTE07?");
        EXPECT_EQ(dialog.GetRoute(), answer.stored);
        EXPECT_EQ(routes->GetRoute(7) != nullptr, answer.stored == 7);
        // Number 3 is never created. The callback stays silent even when the answer stores the
        // route.
        EXPECT_EQ(routes->GetRoute(3), nullptr);
        EXPECT_TRUE(log.numbers.empty());
        if (answer.stored) {
            EXPECT_EQ(routes->GetRoute(7)->GetSAEnabled(), 1);
            EXPECT_EQ(routes->GetRoute(7)->GetLegs(), (std::vector<unsigned>{1, 2}));
        }
    }
    {
        // With nothing changed, Cancel asks nothing and leaves GetRoute at 0.
        SCOPED_TRACE("unchanged");
        MessageBoxCapture boxes(IDYES);
        RoutePropertiesDlg dialog(3, &built);
        Open(dialog, [&](HWND d) { Click(d, IDCANCEL); });
        EXPECT_TRUE(boxes.GetShown().empty());
        EXPECT_EQ(dialog.GetRoute(), 0);
    }
}

TEST_F(RouteDialogTest, EnterStoresOnlyOnItsButtonAndApplyAnnouncesANewRouteOnce)
{
    AddRoute(1, "ONE", {1});
    const Route built = Built({2, 3});
    RoutePropertiesDlg dialog(3, &built);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        Focus(d, IDC_RTE_NAME);
        HWND name = ::GetDlgItem(d, IDC_RTE_NAME);
        ::SendMessageW(name, EM_SETSEL, 0, -1);
        // Enter pressed in the name edit neither closes the dialog nor stores the route.
        Type(name, L"hill");
        Key(d, VK_RETURN);
        EXPECT_TRUE(::IsWindowVisible(d));
        EXPECT_EQ(routes->GetRoute(3), nullptr);

        // m to ft keeps the number, raised to the least feet.
        Focus(d, IDC_RTE_RADIUS_UNIT);
        Choose(d, IDC_RTE_RADIUS_UNIT, L"ft", CBN_SELENDOK);
        // Traced: 5 m divided by 0.3048 m per foot is about 16.40 ft, shown as "  16.4".
        EXPECT_EQ(Text(d, IDC_RTE_RADIUS), L"  16.4");
        EXPECT_EQ(dialog.GetWorkingCopy()->GetAlertRadius().GetUnit(), &DistanceUnit::Feet);

        Focus(d, IDC_RTE_APPLY);
        Key(d, VK_RETURN);
        // Apply stores route 3 and calls back once with 3. The Number list then holds the stored
        // routes 01 and 03 instead of free numbers.
        ASSERT_NE(routes->GetRoute(3), nullptr);
        EXPECT_EQ(log.numbers, std::vector<int>{3});
        EXPECT_EQ(dialog.GetRoute(), 3);
        EXPECT_EQ(ListItems(d, IDC_RTE_NUMBER), (std::vector<std::wstring>{L"01", L"03"}));
        // The name is stored upper-cased and padded to ten characters: "HILL" plus six spaces.
        EXPECT_EQ(routes->GetRoute(3)->GetName(), "HILL      ");

        Focus(d, IDC_RTE_NAME);
        // The Tab loop is capped at 12 presses, so a tab order that never reaches OK fails the
        // assert instead of looping forever.
        for (int tab = 0; tab < 12 && ::GetFocus() != ::GetDlgItem(d, IDOK); ++tab)
            Key(d, VK_TAB);
        ASSERT_EQ(::GetFocus(), ::GetDlgItem(d, IDOK));
        Key(d, VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    // OK on a route already applied does not call back a second time.
    EXPECT_EQ(log.numbers, std::vector<int>{3});
    const Route* stored = routes->GetRoute(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetAlertRadius().GetUnit(), &DistanceUnit::Feet);
    EXPECT_NEAR(stored->GetAlertRadius().GetValue(), 16.4f, 1e-4f);
    EXPECT_EQ(stored->GetLegs(), (std::vector<unsigned>{2, 3}));
}

TEST_F(RouteDialogTest, SwitchingRoutesAsksBeforeChangesAreLostAndAnnouncesEachSwitch)
{
    AddRoute(1, "ONE", {1});
    AddRoute(2, "TWO", {2, 3});
    AddRoute(3, "THREE", {});
    // The first answer is Cancel, so the switch is refused: the number stays 01 and the change is
    // kept.
    MessageBoxCapture boxes(IDCANCEL);
    RoutePropertiesDlg dialog(1, nullptr);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        EXPECT_EQ(ListItems(d, IDC_RTE_NUMBER), (std::vector<std::wstring>{L"01", L"02", L"03"}));
        ::SendDlgItemMessageW(d, IDC_RTE_SA, BM_CLICK, 0, 0);
        Choose(d, IDC_RTE_NUMBER, L"02", CBN_SELCHANGE);
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetLast().text, L"Save changes to ONE?");
        EXPECT_EQ(boxes.GetLast().owner, d);
        EXPECT_EQ(Text(d, IDC_RTE_NUMBER), L"01");
        EXPECT_TRUE(dialog.IsModified());

        // No drops the SA change, so route 1 in the database keeps SA off, and then route TWO
        // loads.
        boxes.SetAnswer(IDNO);
        Choose(d, IDC_RTE_NUMBER, L"02", CBN_SELCHANGE);
        EXPECT_EQ(Text(d, IDC_RTE_NAME), L"TWO");
        EXPECT_EQ(LegCell(1), LegText(2));
        EXPECT_EQ(routes->GetRoute(1)->GetSAEnabled(), 0);
        // Switches made with nothing changed ask nothing, but each one calls back with the new
        // number, giving 2, 3, 1.
        boxes.Clear();
        Choose(d, IDC_RTE_NUMBER, L"03", CBN_SELCHANGE);
        Choose(d, IDC_RTE_NUMBER, L"01", CBN_SELCHANGE);
        EXPECT_TRUE(boxes.GetShown().empty());
        EXPECT_EQ(log.numbers, (std::vector<int>{2, 3, 1}));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(log.numbers, (std::vector<int>{2, 3, 1}));
    // Cancel after the switches stores nothing, and GetRoute stays 0.
    EXPECT_EQ(dialog.GetRoute(), 0);
}

TEST_F(RouteDialogTest, LegListEditsTheWorkingCopyOnly)
{
    const Route empty = Built({});
    RoutePropertiesDlg fresh(3, &empty);
    Open(fresh, [&](HWND d) {
        // Only while the dialog runs is it the one whose keyboard hook is active.
        EXPECT_EQ(RoutePropertiesDlg::GetHookedDialog(), &fresh);
        CComBSTR header;
        Grid().GetGrid()->get_TextMatrix(0, 0, &header);
        // Row 0 holds the header and the "000-POS" origin and there are 1001 rows. Row 1 is the
        // red "*" append row and row 2 is a read-only "--".
        EXPECT_EQ(std::wstring(header.m_str), L"Leg ---");
        EXPECT_EQ(LegCell(0), L"000-POS");
        EXPECT_EQ(Grid().GetRowCount(), 1001);
        EXPECT_EQ(LegCell(1), L"*");
        EXPECT_EQ(LegColor(1), Red);
        EXPECT_EQ(LegCell(2), L"--");
        EXPECT_TRUE(Grid().IsCellReadOnly(2, 1));
        Shot(d, "no-legs");

        // A waypoint chosen in "*" appends a leg and moves "*" down.
        ASSERT_NE(BeginEdit(1), nullptr);
        EXPECT_EQ(::SendMessageW(fresh.GetCellCombo(), CB_GETCOUNT, 0, 0), 6);
        ChooseWaypoint(2);
        // A Return key-down is built by hand and handed to TranslateKey, as the grid's key filter
        // sees it coming from the in-place list.
        MSG enter = {fresh.GetCellCombo(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
        Grid().TranslateKey(enter);
        EXPECT_EQ(CopyLegs(), std::vector<unsigned>{2});
        EXPECT_EQ(LegCell(1), LegText(2));
        EXPECT_EQ(LegCell(2), L"*");
        EXPECT_NE(LegColor(1), Red);
        EXPECT_TRUE(fresh.IsModified());

        // The next "*" proposes the waypoint after the last leg; losing the
        // focus ends the edit as Enter does.
        HWND combo = BeginEdit(2);
        ASSERT_NE(combo, nullptr);
        // The proposal is the waypoint after the last leg: the last leg is 2, so 3 is proposed.
        EXPECT_EQ(::SendMessageW(combo, CB_GETITEMDATA, ::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0), 3);
        Focus(d, IDC_RTE_NAME);
        EXPECT_FALSE(::IsWindowVisible(combo));
        EXPECT_EQ(CopyLegs(), (std::vector<unsigned>{2, 3}));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, IDC_RTE_NAME));
        // The edits so far changed the working copy only; route 3 is still absent from the
        // database.
        EXPECT_EQ(routes->GetRoute(3), nullptr);
        Shot(d, "legs");
        // No discards the new route on Cancel.
        MessageBoxCapture boxes(IDNO);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RoutePropertiesDlg::GetHookedDialog(), nullptr);
    EXPECT_EQ(routes->GetRoute(3), nullptr);

    AddRoute(5, "FOUR", {1, 2, 3, 4});
    RoutePropertiesDlg existing(5, nullptr);
    Open(existing, [&](HWND d) {
        // Legs 2 and 3 of four removed: 1 and 4 stay, "*" in row 3.
        ClickCell(d, 2, 1);
        Grid().SelectCell(2, 1);
        Grid().SelectCell(3, 1);
        EXPECT_EQ(existing.GetSelectedLegs(), (std::vector<int>{1, 2}));
        EXPECT_TRUE(MenuEnabled(ID_EDIT_DELETE));
        EXPECT_FALSE(MenuEnabled(ID_MISSION_REVERSE_ROUTE));
        existing.ExecuteEditCommand(ID_EDIT_DELETE);
        EXPECT_EQ(CopyLegs(), (std::vector<unsigned>{1, 4}));
        EXPECT_EQ(LegCell(2), LegText(4));
        EXPECT_EQ(LegCell(3), L"*");
        EXPECT_EQ(LegCell(4), L"--");

        // A header click selects every leg; the header row's menu reverses.
        ClickCell(d, 0, 1);
        EXPECT_EQ(existing.GetSelectedLegs(), (std::vector<int>{0, 1}));
        EXPECT_TRUE(MenuEnabled(ID_MISSION_REVERSE_ROUTE));
        existing.ExecuteEditCommand(ID_MISSION_REVERSE_ROUTE);
        EXPECT_EQ(CopyLegs(), (std::vector<unsigned>{4, 1}));

        // Ctrl+C, Ctrl+V and the arrow keys reach the grid, not the dialog.
        existing.ExecuteEditCommand(ID_EDIT_DESELECT_ALL);
        // After the click on row 1, Down moves to row 2 and the focus stays on the grid window,
        // not the dialog.
        ClickCell(d, 1, 1);
        EXPECT_EQ(Grid().GetCurrentRow(), 1);
        Key(d, VK_DOWN);
        EXPECT_EQ(Grid().GetCurrentRow(), 2);
        EXPECT_EQ(::GetFocus(), Grid().GetGridWindow());
        Grid().SelectCell(1, 1);
        Grid().SelectCell(2, 1);
        // Rows 1 and 2 hold legs 4 and 1, so Ctrl+C copies {4, 1}.
        CtrlKey(d, 'C');
        EXPECT_EQ(existing.GetLegClipboard(), (std::vector<unsigned>{4, 1}));
        existing.ExecuteEditCommand(ID_EDIT_DESELECT_ALL);
        // Two legs pasted on leg 2 of two: leg 2 overwritten, one appended.
        Grid().SetCurrentRow(2);
        EXPECT_TRUE(MenuEnabled(ID_EDIT_PASTE));
        // Row 2 is leg index 1 of {4, 1}: the 1 is overwritten by 4, and the second copied leg is
        // appended as 1, giving {4, 4, 1}.
        CtrlKey(d, 'V');
        EXPECT_EQ(CopyLegs(), (std::vector<unsigned>{4, 4, 1}));
        EXPECT_TRUE(::IsWindowVisible(d));
        EXPECT_EQ(routes->GetRoute(5)->GetLegs(), (std::vector<unsigned>{1, 2, 3, 4}));

        // Insert Leg (WP) puts the next waypoint before the current leg and
        // opens it for editing.
        existing.ExecuteEditCommand(ID_EDIT_DESELECT_ALL);
        // Row 3 holds waypoint 1, so waypoint 2 goes in before it, giving {4, 4, 2, 1}.
        Grid().SetCurrentRow(3);
        existing.ExecuteEditCommand(ID_MISSION_INSERT_LEG);
        EXPECT_EQ(CopyLegs(), (std::vector<unsigned>{4, 4, 2, 1}));
        EXPECT_TRUE(::IsWindowVisible(existing.GetCellCombo()));
        // Escape closes the in-place list only; the dialog stays up.
        Key(d, VK_ESCAPE);
        EXPECT_TRUE(::IsWindowVisible(d));

        // Yes stores the working copy into route 5. There is no callback because the number never
        // changed.
        MessageBoxCapture boxes(IDYES);
        Click(d, IDCANCEL);
        EXPECT_EQ(boxes.GetShown().size(), 1u);
    });
    EXPECT_EQ(routes->GetRoute(5)->GetLegs(), (std::vector<unsigned>{4, 4, 2, 1}));
    EXPECT_TRUE(log.numbers.empty());
}

TEST_F(RouteDialogTest, KeyboardHookEndsWithTheDialogWindow)
{
    AddRoute(1, "ONE", {1});
    RoutePropertiesDlg dialog(1, nullptr);
    Open(dialog, [&](HWND d) {
        EXPECT_EQ(RoutePropertiesDlg::GetHookedDialog(), &dialog);
        ::DestroyWindow(d);
        EXPECT_EQ(RoutePropertiesDlg::GetHookedDialog(), nullptr);
    });
    EXPECT_EQ(RoutePropertiesDlg::GetHookedDialog(), nullptr);
    ::EnableWindow(window->m_hWnd, TRUE);
    // Keys go on as before.
    ::PostMessageW(window->m_hWnd, WM_KEYDOWN, VK_DOWN, 1);
    // With the hook gone, the key sent to the main window must run through its loop as before.
    Pump();
}
