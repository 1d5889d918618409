// "Alert Properties" run modally over the real main window, as the mission
// overlay opens it: the number list of new and stored alerts, storing and
// the save question, type changes with the pane and the dialog's height, the
// type panes' fields and the area pane's waypoint list.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/dialogs/AlertAreaPropertiesDlg.h"
#include "missionedit/dialogs/AlertPropertiesDlg.h"
#include "missionedit/pages/AlertTabPage.h"
#include "resources/resource.h"
#include "tests/missionedit/AreaListDriver.h"
#include "tests/missionedit/MissionDataWindow.h"
#include "tests/missionedit/PropertiesDialogDriver.h"
#include "tests/support/Screenshot.h"

using namespace dialoginput;

namespace {

// Prefix for the screenshots saved by Shot.
const char* const TestName = "alert_dialog";
const COLORREF Red = RGB(255, 0, 0);

// The list's background as the list asks its dialog for it.
bool ListIsRed(HWND pane, int id)
{
    // The DC starts at RGB(1,2,3), so the result is red only when the dialog's WM_CTLCOLOREDIT
    // handler sets a red background on it; a handler that leaves the DC alone reads as not red.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetBkColor(dc, RGB(1, 2, 3));
    ::SendMessageW(pane, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(::GetDlgItem(pane, id)));
    const bool red = ::GetBkColor(dc) == Red;
    ::DeleteDC(dc);
    return red;
}

// Holds Ctrl down for the thread's key-state reads while it lives.
class ControlHeld
{
public:
    // Sets the high bit (0x80) on VK_CONTROL and VK_LCONTROL, which key-state reads treat as
    // pressed. The destructor clears them, so Ctrl is released at scope end even when an assertion
    // returns early.
    ControlHeld() { Set(0x80); }
    ~ControlHeld() { Set(0); }
    // Copying is removed so that only one object clears the state.
    ControlHeld(const ControlHeld&) = delete;
    ControlHeld& operator=(const ControlHeld&) = delete;

private:
    static void Set(BYTE state)
    {
        // The whole table is read first so that only the two Control entries change and every
        // other key keeps its state.
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = state;
        ::SetKeyboardState(keys);
    }
};

// GetClientRect puts the top at 0, so bottom is the client height in pixels.
int ClientHeight(HWND window)
{
    RECT r;
    ::GetClientRect(window, &r);
    return r.bottom;
}

// MapDialogRect converts dialog units with the dialog's own font, so expected sizes follow
// whatever font the dialog was created with.
int DialogUnitsY(HWND dialog, int units)
{
    RECT r = {0, 0, 0, units};
    ::MapDialogRect(dialog, &r);
    return r.bottom;
}

// Runs each test over the real main window with the mission tab shown and waypoints POINT1 to
// POINT9 stored under numbers 1 to 9, which the circle and area panes list.
class AlertDialogTest : public MissionDataWindowTest
{
protected:
    void SetUp() override
    {
        MissionDataWindowTest::SetUp();
        // After a fatal failure in the base setup the window and mission cannot be used, so the
        // rest is skipped.
        if (HasFatalFailure())
            return;
        ShowMissionTab();
        for (unsigned n = 1; n <= 9; ++n)
            AddWaypoint(n);
        // The database the dialog stores into, so tests create, read and delete alerts in the same
        // place the dialog does.
        alerts = mission->GetAlertDatabase();
    }

    void AddWaypoint(unsigned number)
    {
        Waypoint waypoint;
        // Names pass through the setter's checks, so "POINT" plus one digit is asserted to be
        // accepted.
        ASSERT_TRUE(waypoint.SetName("POINT" + std::to_string(number)));
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
    }

    // Creates a Hazard alert, expects it to be an AlertCircle, and gives it a waypoint and a
    // radius in meters. Returns null after a failed expectation if the stored alert is not a
    // circle.
    AlertCircle* AddHazard(unsigned number, const char* name, unsigned waypoint, float radius)
    {
        EXPECT_TRUE(alerts->CreateAlert(number, &AlertType::Hazard, name));
        auto* circle = dynamic_cast<AlertCircle*>(alerts->GetAlert(number));
        EXPECT_NE(circle, nullptr);
        if (circle) {
            EXPECT_TRUE(circle->SetWaypoint(waypoint));
            EXPECT_TRUE(circle->SetDistance(Distance(radius, &DistanceUnit::Meters)));
        }
        return circle;
    }

    // Registers CallbackLog::Record before the dialog runs, so every number the dialog announces
    // lands in log.numbers. ModalScript::Run then shows the dialog modally, owned by the main
    // window, runs the script on it and returns the dialog's result.
    INT_PTR Open(AlertPropertiesDlg& dialog, ModalScript::Script script)
    {
        dialog.Set(&log, &CallbackLog::Record);
        return ModalScript::Run(dialog, window->m_hWnd, std::move(script));
    }

    void Shot(HWND window, const char* what) { testsupport::SaveScreenshot(window, TestName, what); }

    AlertDatabase* alerts = nullptr;
    // Collects announced alert numbers for one whole test, across loop iterations too.
    CallbackLog log;
};

} // namespace

TEST_F(AlertDialogTest, NewAlertIsOfferedTheFreeNumbersAndStoredUnderTheChosenOne)
{
    // Taking 1 to 6 leaves 7 to 33 free, 33 - 7 + 1 = 27 entries, the first being the dialog's own
    // number 7.
    for (unsigned n = 1; n <= 6; ++n)
        AddHazard(n, "TAKEN", 1, 10);
    AlertCircle fresh(mission->GetWaypointDatabase(), &AlertType::Hazard, "FRESH", &AlertMode::Enabled, 2,
                      Distance(50, &DistanceUnit::Meters), nullptr);
    AlertPropertiesDlg dialog(7, &fresh);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        wchar_t caption[64] = {};
        ::GetWindowTextW(d, caption, 64);
        EXPECT_EQ(std::wstring(caption), L"Alert Properties");
        EXPECT_EQ(::GetWindow(d, GW_OWNER), window->m_hWnd);
        const std::vector<std::wstring> numbers = ListItems(d, IDC_ADLG_NUMBER);
        ASSERT_EQ(numbers.size(), 27u);
        EXPECT_EQ(numbers.front(), L"07");
        EXPECT_EQ(numbers.back(), L"33");
        EXPECT_EQ(Text(d, IDC_ADLG_NUMBER), L"07");
        EXPECT_EQ(Text(d, IDC_ADLG_NAME), L"FRESH");
        EXPECT_EQ(Text(d, IDC_ADLG_TYPE), L"Hazard");
        EXPECT_EQ(Text(d, IDC_ADLG_MODE), L"Enabled");
        Shot(d, "circle");
        // Choosing 12 announces nothing yet; OK stores the alert under 12 and leaves nothing under
        // 7.
        Choose(d, IDC_ADLG_NUMBER, L"12", CBN_SELCHANGE);
        EXPECT_TRUE(log.numbers.empty());
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetAlert(), 12);
    EXPECT_EQ(log.numbers, std::vector<int>{12});
    auto* stored = dynamic_cast<AlertCircle*>(alerts->GetAlert(12));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetName(), "FRESH     ");
    EXPECT_EQ(stored->GetWaypoint(), 2u);
    EXPECT_FLOAT_EQ(stored->GetDistance().GetValue(), 50.0f);
    EXPECT_EQ(alerts->GetAlert(7), nullptr);
    // The Alerts page shows the stored alert.
    AlertTabPage* page = this->page->GetAlertPage();
    // Row 12, column 1 of the page's grid holds alert 12's name, padded to ten characters.
    CComBSTR name;
    page->GetGridControl().GetGrid()->get_TextMatrix(12, 1, &name);
    EXPECT_EQ(std::wstring(name.m_str ? name.m_str : L""), L"FRESH     ");
}

TEST_F(AlertDialogTest, CancelAfterAChangeAsksAndStoresOnlyOnYes)
{
    struct Case
    {
        int answer;
        int created;
        bool closes;
    };
    // IDNO closes without storing, and IDYES stores the alert as 7 and closes. IDCANCEL keeps the
    // dialog open; the answer is then switched to IDNO so a second Cancel closes it.
    for (const Case c : {Case{IDNO, 0, true}, Case{IDYES, 7, true}, Case{IDCANCEL, 0, false}}) {
        SCOPED_TRACE(c.answer);
        // Alert 7 is removed at the start of each case so the IDYES case cannot leave it in place
        // for the next.
        alerts->DeleteAlert(7);
        AlertCircle fresh(mission->GetWaypointDatabase(), &AlertType::Anchor, "NEW", &AlertMode::Disabled, 1,
                          Distance(20, &DistanceUnit::Meters), nullptr);
        AlertPropertiesDlg dialog(7, &fresh);
        MessageBoxCapture answers(c.answer);
        Open(dialog, [&](HWND d) {
            Choose(d, IDC_ADLG_MODE, L"Enabled", CBN_SELENDOK);
            EXPECT_TRUE(dialog.IsModified());
            Click(d, IDCANCEL);
            ASSERT_EQ(answers.GetShown().size(), 1u);
            EXPECT_EQ(answers.GetLast().text, L"Save changes to NEW?");
            EXPECT_EQ(::IsWindowVisible(d) != 0, !c.closes);
            if (!c.closes) {
                EXPECT_TRUE(dialog.IsModified());
                answers.SetAnswer(IDNO);
                Click(d, IDCANCEL);
            }
        });
        EXPECT_EQ(dialog.GetAlert(), c.created);
        EXPECT_EQ(alerts->GetAlert(7) != nullptr, c.created != 0);
        // Storing through the save question announces nothing, even for IDYES; log.numbers is
        // shared by all three cases.
        EXPECT_TRUE(log.numbers.empty());
    }
}

TEST_F(AlertDialogTest, TypeChangesFollowTheTableAndTheDialogFollowsThePane)
{
    AddHazard(4, "DANGER", 3, 25);
    ASSERT_TRUE(alerts->GetAlert(4)->SetMode(&AlertMode::Enabled));
    AlertPropertiesDlg dialog(4, nullptr);
    MessageBoxCapture answers(IDNO);
    Open(dialog, [&](HWND d) {
        const int circleHeight = ClientHeight(d);
        // Hazard to Anchor keeps the circle's waypoint 3 and 25 m radius.
        Choose(d, IDC_ADLG_TYPE, L"Anchor", CBN_SELENDOK);
        auto* anchor = dynamic_cast<const AlertCircle*>(dialog.GetWorkingAlert());
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->GetType(), &AlertType::Anchor);
        EXPECT_EQ(anchor->GetWaypoint(), 3u);
        EXPECT_FLOAT_EQ(anchor->GetDistance().GetValue(), 25.0f);
        EXPECT_EQ(::GetDlgCtrlID(dialog.GetShownPane()), 0);

        // A corridor starts with no waypoints, a rhumb-line calculation and the rectangle's
        // default distance, but keeps the name and mode. Its pane makes the client area taller by
        // the pixel difference of 64 and 35 dialog units, within 2 pixels, and shows its
        // first-waypoint list on red.
        Choose(d, IDC_ADLG_TYPE, L"Corridor", CBN_SELENDOK);
        auto* corridor = dynamic_cast<const AlertRectangle*>(dialog.GetWorkingAlert());
        ASSERT_NE(corridor, nullptr);
        EXPECT_EQ(corridor->GetFirstWaypoint(), 0u);
        EXPECT_EQ(corridor->GetSecondWaypoint(), 0u);
        EXPECT_EQ(corridor->GetCalcType(), &NavigationComputation::RhumbLine);
        EXPECT_FLOAT_EQ(corridor->GetDistance().GetValue(), AlertRectangle::DefaultDistance.GetValue());
        EXPECT_EQ(corridor->GetName(), "DANGER    ");
        EXPECT_EQ(corridor->GetMode(), &AlertMode::Enabled);
        EXPECT_TRUE(::GetDlgItem(dialog.GetShownPane(), IDC_APANE_RECTANGLE_CALC));
        EXPECT_NEAR(ClientHeight(d) - circleHeight, DialogUnitsY(d, 64) - DialogUnitsY(d, 35), 2);
        EXPECT_EQ(Text(dialog.GetShownPane(), IDC_APANE_RECTANGLE_CALC), L"Rhumb Line");
        EXPECT_TRUE(ListIsRed(dialog.GetShownPane(), IDC_APANE_RECTANGLE_FIRST));
        Shot(d, "rectangle");

        // The frame ends one dialog frame below the pane; the buttons below it.
        RECT pane, frame, ok;
        ::GetWindowRect(dialog.GetShownPane(), &pane);
        ::GetWindowRect(::GetDlgItem(d, IDC_ADLG_FRAME), &frame);
        ::GetWindowRect(::GetDlgItem(d, IDOK), &ok);
        EXPECT_EQ(frame.bottom - pane.bottom, ::GetSystemMetrics(SM_CYDLGFRAME));
        EXPECT_GT(ok.top, frame.bottom);

        // The clock is read before the change, so the new time alert's UTC date is checked against
        // it, with minutes allowed to differ by one across a minute boundary.
        const std::time_t before = std::time(nullptr);
        Choose(d, IDC_ADLG_TYPE, L"Time/Date", CBN_SELENDOK);
        auto* time = dynamic_cast<const AlertTime*>(dialog.GetWorkingAlert());
        ASSERT_NE(time, nullptr);
        std::tm utc = {};
        gmtime_s(&utc, &before);
        EXPECT_EQ(time->GetDateTime().GetYear(), utc.tm_year + 1900);
        EXPECT_EQ(time->GetDateTime().GetMonth(), utc.tm_mon + 1);
        EXPECT_EQ(time->GetDateTime().GetDay(), utc.tm_mday);
        EXPECT_NEAR(time->GetDateTime().GetHour() * 60 + time->GetDateTime().GetMinute(),
                    utc.tm_hour * 60 + utc.tm_min, 1);
        EXPECT_TRUE(time->GetRemark().empty());
        Shot(d, "time");

        for (const wchar_t* type : {L"Phase Line", L"Position Error 2-D", L"Area"}) {
            Choose(d, IDC_ADLG_TYPE, type, CBN_SELENDOK);
            EXPECT_EQ(Text(d, IDC_ADLG_TYPE), type);
            // The screenshot name comes from the first letters: "Ph" gives line, any other P gives
            // position, the rest area.
            Shot(d, type[0] == L'P' && type[1] == L'h' ? "line" : type[0] == L'P' ? "position" : "area");
        }
        // Once the Area pane is shown, HookedPane is set.
        EXPECT_NE(AlertAreaPropertiesDlg::HookedPane(), nullptr);
        // Another type replaces the area pane and its hook.
        Choose(d, IDC_ADLG_TYPE, L"Hazard", CBN_SELENDOK);
        EXPECT_EQ(AlertAreaPropertiesDlg::HookedPane(), nullptr);
        // Type changes alone do not mark the dialog modified, so Cancel closes with no question
        // and alert 4 stays a Hazard.
        EXPECT_FALSE(dialog.IsModified());
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(answers.GetShown().empty());
    EXPECT_EQ(alerts->GetAlert(4)->GetType(), &AlertType::Hazard);
    EXPECT_TRUE(log.numbers.empty());
}

TEST_F(AlertDialogTest, SwitchingTheNumberAsksFirstAndLoadsTheOtherAlert)
{
    AddHazard(2, "SECOND", 1, 10);
    AddHazard(5, "FIFTH", 2, 10);
    AlertPropertiesDlg dialog(2, nullptr);
    MessageBoxCapture answers(IDCANCEL);
    Open(dialog, [&](HWND d) {
        // For a stored alert the list holds exactly the stored numbers 2 and 5.
        EXPECT_EQ(ListItems(d, IDC_ADLG_NUMBER), (std::vector<std::wstring>{L"02", L"05"}));
        Choose(d, IDC_ADLG_MODE, L"Enabled", CBN_SELENDOK);
        // With a mode change pending, IDCANCEL to the question keeps 02 and alert 2 loaded; after
        // IDYES the change is stored and alert 5 is loaded.
        Choose(d, IDC_ADLG_NUMBER, L"05", CBN_SELCHANGE);
        EXPECT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(Text(d, IDC_ADLG_NUMBER), L"02");
        EXPECT_EQ(dialog.GetNumber(), 2);
        answers.SetAnswer(IDYES);
        Choose(d, IDC_ADLG_NUMBER, L"05", CBN_SELCHANGE);
        EXPECT_EQ(dialog.GetNumber(), 5);
        EXPECT_EQ(Text(d, IDC_ADLG_NAME), L"FIFTH");
        // Going back to 02 raises a second question, answered IDYES.
        Choose(d, IDC_ADLG_NUMBER, L"02", CBN_SELCHANGE);
        EXPECT_EQ(answers.GetShown().size(), 2u);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(alerts->GetAlert(2)->GetMode(), &AlertMode::Enabled);
    // Alert 2 keeps the Enabled mode stored by the IDYES answer, and the log holds 5 and then 2.
    EXPECT_EQ(log.numbers, (std::vector<int>{5, 2}));
}

TEST_F(AlertDialogTest, EnterInTheNameBoxStoresTheTypedName)
{
    AddHazard(3, "OLD", 1, 10);
    AlertPropertiesDlg dialog(3, nullptr);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        Focus(d, IDC_ADLG_NAME);
        HWND box = ::GetDlgItem(d, IDC_ADLG_NAME);
        ::SendMessageW(box, EM_SETSEL, 0, -1);
        Type(box, L"typed");
        Key(d, VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(alerts->GetAlert(3)->GetName(), "TYPED     ");
    EXPECT_EQ(log.numbers, std::vector<int>{3});
}

TEST_F(AlertDialogTest, AStoreThatFailsLeavesTheDialogOpenAndAnnouncesNothing)
{
    // No alert can be stored under 34: the store fails and OK does not close.
    AlertCircle fresh(mission->GetWaypointDatabase(), &AlertType::Hazard, "LOST", &AlertMode::Enabled, 1,
                      Distance(5, &DistanceUnit::Meters), nullptr);
    AlertPropertiesDlg dialog(34, &fresh);
    MessageBoxCapture answers(IDNO);
    Open(dialog, [&](HWND d) {
        Choose(d, IDC_ADLG_MODE, L"Disabled", CBN_SELENDOK);
        // Apply and OK both fail to store: the dialog stays visible and modified, and Cancel with
        // IDNO closes it with no alert created or announced.
        Click(d, IDC_ADLG_APPLY);
        Click(d, IDOK);
        EXPECT_TRUE(::IsWindowVisible(d));
        EXPECT_TRUE(dialog.IsModified());
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.GetAlert(), 0);
    EXPECT_TRUE(log.numbers.empty());
    EXPECT_EQ(mission->GetAlertDatabase()->GetCount(), 0u);
}

TEST_F(AlertDialogTest, CirclePaneKeepsTheNumberInANewUnitAndFormatsWhileTyping)
{
    struct Case
    {
        const wchar_t* unit;
        const wchar_t* shown;
    };
    // 5 m shown in feet becomes "  16.4" (5 / 0.3048 ≈ 16.40), while choosing km shows "   5.0";
    // either way the stored unit is the chosen one.
    for (const Case c : {Case{L"ft", L"  16.4"}, Case{L"km", L"   5.0"}}) {
        SCOPED_TRACE(c.unit);
        // Alert 1 is rebuilt for each case so both start from the same 5 m circle at waypoint 4.
        alerts->DeleteAlert(1);
        AddHazard(1, "RING", 4, 5);
        AlertPropertiesDlg dialog(1, nullptr);
        Open(dialog, [&](HWND d) {
            HWND pane = dialog.GetShownPane();
            EXPECT_EQ(Text(pane, IDC_APANE_CIRCLE_DISTANCE), L"   5.0");
            // The waypoint list shows number and name together as "004-POINT4".
            EXPECT_EQ(Text(pane, IDC_APANE_CIRCLE_WAYPOINT), L"004-POINT4");
            EXPECT_FALSE(ListIsRed(pane, IDC_APANE_CIRCLE_WAYPOINT));
            // With focus the field shows the zero-padded "0005.0"; moving focus away restores the
            // blank-padded "   5.0".
            Focus(pane, IDC_APANE_CIRCLE_DISTANCE);
            EXPECT_EQ(Text(pane, IDC_APANE_CIRCLE_DISTANCE), L"0005.0");
            Focus(d, IDC_ADLG_NUMBER);
            EXPECT_EQ(Text(pane, IDC_APANE_CIRCLE_DISTANCE), L"   5.0");
            Choose(pane, IDC_APANE_CIRCLE_UNITS, c.unit, CBN_SELENDOK);
            EXPECT_EQ(Text(pane, IDC_APANE_CIRCLE_DISTANCE), c.shown);
            EXPECT_TRUE(dialog.IsModified());
            Click(d, IDOK);
        });
        auto* stored = dynamic_cast<AlertCircle*>(alerts->GetAlert(1));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetDistance().GetUnit()->GetName(), CString(c.unit).ToNarrow());
    }
    // A circle without its waypoint shows the list on red.
    AlertCircle fresh(mission->GetWaypointDatabase(), &AlertType::Hazard, nullptr, &AlertMode::Enabled, 0,
                      Distance(5, &DistanceUnit::Meters), nullptr);
    // This circle has waypoint 0, so its list starts on red. Choosing POINT6 clears the red and
    // marks the dialog modified.
    AlertPropertiesDlg dialog(20, &fresh);
    Open(dialog, [&](HWND d) {
        HWND pane = dialog.GetShownPane();
        EXPECT_TRUE(ListIsRed(pane, IDC_APANE_CIRCLE_WAYPOINT));
        Choose(pane, IDC_APANE_CIRCLE_WAYPOINT, L"006-POINT6", CBN_SELENDOK);
        EXPECT_FALSE(ListIsRed(pane, IDC_APANE_CIRCLE_WAYPOINT));
        EXPECT_TRUE(dialog.IsModified());
        MessageBoxCapture answers(IDNO);
        Click(d, IDCANCEL);
    });
    // Cancel answered IDNO stores nothing, so GetAlert stays 0.
    EXPECT_EQ(dialog.GetAlert(), 0);
}

namespace {

class AreaPaneTest : public AlertDialogTest
{
protected:
    // Runs the dialog on a stored area alert 9 with the list given; the
    // script gets the pane with the keyboard in its grid.
    void OpenArea(const std::vector<unsigned>& list, const std::function<void(HWND, AlertAreaPropertiesDlg&)>& script)
    {
        // CreateAlert is asserted, so alert 9 must not exist yet; the DeleteAlert at the end lets
        // a later call in the same test create it again.
        ASSERT_TRUE(alerts->CreateAlert(9, &AlertType::Area, "ZONE"));
        arealist::SetList(*dynamic_cast<AlertArea*>(alerts->GetAlert(9)), list);
        AlertPropertiesDlg dialog(9, nullptr);
        MessageBoxCapture answers(IDNO);
        Open(dialog, [&](HWND d) {
            // While the dialog runs, the area pane itself is the hooked pane.
            AlertAreaPropertiesDlg* pane = dialog.GetAreaPane();
            ASSERT_NE(pane, nullptr);
            pane->GetGrid().SetFocusToGrid();
            EXPECT_EQ(AlertAreaPropertiesDlg::HookedPane(), pane);
            script(d, *pane);
            // Cancel closes here because answers gives IDNO to any save question the script
            // caused.
            Click(d, IDCANCEL);
        });
        // The pane's hook ends with the dialog.
        EXPECT_EQ(AlertAreaPropertiesDlg::HookedPane(), nullptr);
        alerts->DeleteAlert(9);
    }
};

} // namespace

TEST_F(AreaPaneTest, RowsShowTheEntriesTheAppendRowAndTheMissingPointsInRed)
{
    for (const arealist::RowsCase& c : arealist::RowsCases()) {
        SCOPED_TRACE(c.entries);
        std::vector<unsigned> list;
        // Entries cycle through 1 to 9, the only waypoints stored; 11 entries give 1 to 9, then 1,
        // 2.
        for (size_t i = 0; i < c.entries; ++i)
            list.push_back(static_cast<unsigned>(i % 9 + 1));
        OpenArea(list, [&](HWND d, AlertAreaPropertiesDlg& pane) {
            EXPECT_EQ(arealist::EditableRows(pane.GetGrid()), c.editable);
            EXPECT_EQ(arealist::RedRows(pane.GetGrid()), c.red);
            if (c.entries > 0) {
                EXPECT_EQ(arealist::Cell(pane.GetGrid(), 1), L"001-POINT1    ");
            }
            MissionMenu menu(MissionMenuContext::AreaWaypoints);
            pane.GetGrid().SetCurrentRow(1);
            pane.EnableEditCommands(menu);
            const UINT state = ::GetMenuState(menu.GetMenu(), ID_MISSION_INSERT_WP, MF_BYCOMMAND);
            // Insert Waypoint is grayed only when the list holds 15 entries.
            EXPECT_EQ((state & MF_GRAYED) != 0, c.entries == 15);
            if (c.entries == 2)
                Shot(d, "area-two");
        });
    }
}

TEST_F(AreaPaneTest, ListCommandsFollowTheirRules)
{
    OpenArea({}, [&](HWND, AlertAreaPropertiesDlg& pane) {
        auto area = [&]() { return pane.GetAreaAlert(); };
        // The driver reaches the pane through callbacks; the list setter calls RefreshList after
        // changing the alert so the grid shows the new list.
        arealist::RunCommandCases(
            pane.GetGrid(), area,
            [&](const std::vector<unsigned>& list) {
                arealist::SetList(*area(), list);
                pane.RefreshList();
            },
            [&](UINT id) { pane.ExecuteEditCommand(id); }, [&]() { return pane.CanPaste(); },
            [&]() { return pane.GetClipboard(); });
    });
}

TEST_F(AreaPaneTest, InsertWaypointHereTakesTheNextWaypointAndOpensTheChooser)
{
    OpenArea({3, 7, 5}, [&](HWND d, AlertAreaPropertiesDlg& pane) {
        // With row 2 current in the list 3, 7, 5, the insert puts waypoint 8 between 3 and 7 and
        // opens the chooser on it. Escape closes the chooser but not the dialog.
        pane.GetGrid().SetCurrentRow(2);
        pane.GetGrid().SetCurrentColumn(1);
        pane.ExecuteEditCommand(ID_MISSION_INSERT_WP);
        EXPECT_EQ(pane.GetAreaAlert()->GetWaypoints(), (std::vector<unsigned>{3, 8, 7, 5}));
        EXPECT_TRUE(::IsWindowVisible(pane.GetWaypointCombo()));
        EXPECT_EQ(Text(pane.GetGrid().m_hWnd, IDC_APANE_WAYPOINT_COMBO), L"008-POINT8");
        Shot(d, "area-chooser");
        Key(d, VK_ESCAPE);
        EXPECT_TRUE(::IsWindowVisible(d));
    });
}

TEST_F(AreaPaneTest, KeysCopyPasteMoveAndEditInTheList)
{
    OpenArea({1, 2, 3}, [&](HWND d, AlertAreaPropertiesDlg& pane) {
        GridControl& grid = pane.GetGrid();
        grid.SetCurrentRow(1);
        grid.SetCurrentColumn(1);
        // Down moves from row 1 to 2, where Ctrl+C copies waypoint 2. Two more Downs reach row 4,
        // one past the three entries, where Ctrl+V appends 2.
        Key(d, VK_DOWN);
        EXPECT_EQ(grid.GetCurrentRow(), 2);
        {
            // Ctrl is held only while the key is sent; the scope releases it before the next plain
            // key.
            ControlHeld ctrl;
            Key(d, 'C');
        }
        EXPECT_EQ(pane.GetClipboard(), std::vector<unsigned>{2});
        Key(d, VK_DOWN);
        Key(d, VK_DOWN);
        EXPECT_EQ(grid.GetCurrentRow(), 4);
        {
            ControlHeld ctrl;
            Key(d, 'V');
        }
        EXPECT_EQ(pane.GetAreaAlert()->GetWaypoints(), (std::vector<unsigned>{1, 2, 3, 2}));
        // Enter edits the cell instead of pressing OK.
        Key(d, VK_RETURN);
        EXPECT_TRUE(::IsWindowVisible(d));
        EXPECT_TRUE(::IsWindowVisible(pane.GetWaypointCombo()));
        Key(d, VK_ESCAPE);
        EXPECT_TRUE(::IsWindowVisible(d));
    });
}
