// "Waypoint Properties" run modally over the real main window, as the mission
// overlay opens it: its two layouts, the fields and what they store, create
// and edit mode with the Number list, the save question and the callback.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "missionedit/dialogs/WaypointPropertiesDlg.h"
#include "resources/resource.h"
#include "tests/missionedit/PropertiesDialogDriver.h"
#include "tests/support/Screenshot.h"

using namespace dialoginput;

namespace {

// Drives WaypointPropertiesDlg through the PropertiesDialogTest fixture. Each test seeds the
// mission database, builds the dialog from a waypoint number and, for create mode, a fresh
// Waypoint, then opens it. Inside the callback the test clicks, types and chooses as a user would,
// and ends with OK, Cancel or Enter. The checks read the control texts, the dialog's working copy
// and IsModified flag, the waypoints stored in mission, and the numbers collected in log.numbers.
// TestName keys every screenshot that Shot saves.
const char* const TestName = "waypoint_dialog";

// Asks the dialog how it would paint the usage line. A memory DC is primed with RGB(1, 2, 3), a
// colour no handler would pick, and WM_CTLCOLORSTATIC is sent for IDC_WPT_USAGE. Only a handler
// that sets red text turns the result true; any other colour, or none set, leaves it false.
bool UsageIsRed(HWND dialog)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_WPT_USAGE)));
    const bool red = ::GetTextColor(dc) == RGB(255, 0, 0);
    ::DeleteDC(dc);
    return red;
}

// A field typed into as the keyboard does: the control gets the focus, its
// text is selected and replaced, and the focus moves on to the Number list.
void TypeInto(HWND dialog, int id, const wchar_t* text)
{
    Focus(dialog, id);
    HWND control = ::GetDlgItem(dialog, id);
    ::SendMessageW(control, EM_SETSEL, 0, -1);
    Type(control, text);
    // The focus leaves the field here so the dialog sees the edit end, as when a user tabs away.
    // The checks after every TypeInto expect the value to be in the working copy already.
    Focus(dialog, IDC_WPT_NUMBER);
}

// Adds small helpers over PropertiesDialogTest, whose mission, log and window members the tests
// use directly.
class WaypointDialogTest : public PropertiesDialogTest
{
protected:
    // Stores a waypoint that holds only a name. A failed ASSERT here returns from this helper
    // only, so the calling test goes on.
    void AddWaypoint(unsigned number, const char* name)
    {
        Waypoint waypoint;
        ASSERT_TRUE(waypoint.SetName(name));
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
    }

    // The picture is keyed by TestName and the label, for example "simple" or "advanced".
    void Shot(HWND dialog, const char* what) { testsupport::SaveScreenshot(dialog, TestName, what); }
};

} // namespace

TEST_F(WaypointDialogTest, OpensSimpleAndAdvancedGrowsByTheButtonsDistance)
{
    Waypoint hill;
    ASSERT_TRUE(hill.SetName("HILL"));
    // EPE 12.3 m is shown rounded as " 12m", while EHE 4.5 m keeps its decimal as "4.5m", so the
    // two fields check different formats.
    ASSERT_TRUE(hill.SetEPE(PositionError(12.3f, &DistanceUnit::Meters)));
    ASSERT_TRUE(hill.SetEHE(PositionError(4.5f, &DistanceUnit::Meters)));
    ASSERT_TRUE(mission->SetWaypoint(3, hill));
    // Putting waypoint 3 on route 1 makes the usage line read "used in routes" and paint red.
    ASSERT_TRUE(mission->GetRouteDatabase()->CreateRoute(1, "ROAD"));
    ASSERT_TRUE(mission->GetRouteDatabase()->AppendLegToRoute(3, 1));

    // A null second argument opens edit mode on the existing waypoint 3. The create-mode test
    // below passes a Waypoint instead.
    WaypointPropertiesDlg dialog(3, nullptr);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        wchar_t caption[64] = {};
        ::GetWindowTextW(d, caption, 64);
        EXPECT_EQ(std::wstring(caption), L"Waypoint Properties");
        EXPECT_EQ(::GetWindow(d, GW_OWNER), window->m_hWnd);
        EXPECT_TRUE(Visible(d, IDC_WPT_ADVANCED));
        EXPECT_FALSE(Visible(d, IDC_WPT_SIMPLE));
        // Every control id from IDC_ALERT_RADIUS_LABEL through IDC_WPT_FIX_TIME counts as part of
        // the advanced section. GetDlgItem skips ids that have no control.
        for (int id = IDC_ALERT_RADIUS_LABEL; id <= IDC_WPT_FIX_TIME; ++id)
            if (::GetDlgItem(d, id)) {
                EXPECT_FALSE(Visible(d, id)) << id;
            }
        for (int id : {IDC_WPT_NAME, IDC_WPT_POSITION, IDC_WPT_IDENTITY, IDC_WPT_SA, IDC_WPT_USAGE, IDOK})
            EXPECT_TRUE(Visible(d, id)) << id;
        const SIZE simple = WindowSize(d);
        Shot(d, "simple");

        Click(d, IDC_WPT_ADVANCED);
        for (int id = IDC_ALERT_RADIUS_LABEL; id <= IDC_WPT_FIX_TIME; ++id)
            if (::GetDlgItem(d, id)) {
                EXPECT_TRUE(Visible(d, id)) << id;
            }
        EXPECT_FALSE(Visible(d, IDC_WPT_ADVANCED));
        // Advanced mode must grow the dialog by 131 x 69 dialog units. MapDialogRect turns these
        // into pixels for the dialog's font, and the tolerance of 1 allows for rounding.
        RECT delta = {0, 0, 131, 69};
        ::MapDialogRect(d, &delta);
        const SIZE advanced = WindowSize(d);
        EXPECT_NEAR(advanced.cx - simple.cx, delta.right, 1);
        EXPECT_NEAR(advanced.cy - simple.cy, delta.bottom, 1);
        Shot(d, "advanced");
        // Going back to simple must give the exact starting size, so toggling does not drift.
        Click(d, IDC_WPT_SIMPLE);
        const SIZE again = WindowSize(d);
        EXPECT_EQ(again.cx, simple.cx);
        EXPECT_EQ(again.cy, simple.cy);

        // The number is shown zero-padded to three digits.
        EXPECT_EQ(Text(d, IDC_WPT_NUMBER), L"003");
        EXPECT_EQ(Text(d, IDC_WPT_NAME), L"HILL");
        EXPECT_EQ(Text(d, IDC_WPT_COORD_GRID), L"Lat/Lon Deg");
        EXPECT_EQ(Text(d, IDC_WPT_DATUM), L"WGD");
        EXPECT_EQ(Text(d, IDC_WPT_USAGE), L"Waypoint is used in routes");
        EXPECT_TRUE(UsageIsRed(d));
        EXPECT_EQ(Text(d, IDC_WPT_EPE), L" 12m");
        EXPECT_EQ(Text(d, IDC_WPT_EHE), L"4.5m");
        EXPECT_EQ(Text(d, IDC_WPT_SPEED), L"--");
        EXPECT_EQ(Text(d, IDC_WPT_TRACK), L"--");
        // No local magnetic variation: no value, Value and "deg" off.
        EXPECT_EQ(Text(d, IDC_WPT_MAGVAR_TYPE), L"None");
        EXPECT_EQ(Text(d, IDC_WPT_MAGVAR), L"--");
        EXPECT_FALSE(Enabled(d, IDC_WPT_MAGVAR));
        EXPECT_FALSE(Enabled(d, IDC_WPT_MAGVAR_UNIT));
        EXPECT_FALSE(Enabled(d, IDC_WPT_FIX_DATE));
        EXPECT_NE(::SendDlgItemMessageW(d, IDC_WPT_IDENTITY_ICON, STM_GETICON, 0, 0), 0);
        // Cancel with no edit: the result is IDCANCEL, nothing is announced, and the result number
        // is 0.
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(log.numbers.empty());
    EXPECT_EQ(dialog.GetResultNumber(), 0);
}

TEST_F(WaypointDialogTest, EachFieldStoresIntoTheWorkingCopyAndApplyStoresIt)
{
    AddWaypoint(3, "THREE");
    // One row per field: how to change it, a test on a Waypoint, and a control whose text must
    // read shown afterwards. A shownId of 0 skips the text check.
    struct FieldCase
    {
        const char* what;
        std::function<void(HWND)> input;
        std::function<bool(const Waypoint&)> stored;
        int shownId;
        const wchar_t* shown;
    };
    // The factories capture id and text by value, so each stored input outlives the factory call.
    // BM_CLICK toggles a check box as a mouse click does.
    auto typed = [](int id, const wchar_t* text) { return [=](HWND d) { TypeInto(d, id, text); }; };
    auto chosen = [](int id, const wchar_t* item, int code) { return [=](HWND d) { Choose(d, id, item, code); }; };
    auto clicked = [](int id) { return [=](HWND d) { ::SendDlgItemMessageW(d, id, BM_CLICK, 0, 0); }; };
    // The rows run in order on the same waypoint 3, and later rows depend on earlier ones. The
    // elevation-unit row expects the 150 typed before it. The speed-unit and track rows need the
    // speed row to have created speed and track.
    const FieldCase cases[] = {
        {"name", typed(IDC_WPT_NAME, L"bridge"), [](const Waypoint& w) { return w.GetName() == "BRIDGE    "; },
         IDC_WPT_NAME, L"BRIDGE"},
        {"position", typed(IDC_WPT_POSITION, L"12"),
         [](const Waypoint& w) { return w.GetPosition().GetLatLon().latitude == 12.0; }, 0, nullptr},
        {"elevation", typed(IDC_WPT_ELEVATION, L"150"),
         [](const Waypoint& w) { return w.GetElevation().GetValue() == 150.0f; }, IDC_WPT_ELEVATION, L"+00150"},
        {"elevation unit keeps the number", chosen(IDC_WPT_ELEVATION_UNIT, L"ft", CBN_SELCHANGE),
         [](const Waypoint& w) {
             return w.GetElevation().GetUnit() == &ElevationUnit::Feet && w.GetElevation().GetValue() == 150.0f;
         },
         IDC_WPT_ELEVATION, L"+00150"},
        {"elevation reference", chosen(IDC_WPT_ELEVATION_REFERENCE, L"HAE", CBN_SELCHANGE),
         [](const Waypoint& w) { return w.GetElevation().GetReference() == &ElevationReference::HAE; },
         IDC_WPT_ELEVATION_REFERENCE, L"HAE"},
        {"identity", chosen(IDC_WPT_IDENTITY, L"Hostile", CBN_SELCHANGE),
         [](const Waypoint& w) { return w.GetIdentity() == &WaypointIdentity::Hostile; }, IDC_WPT_IDENTITY,
         L"Hostile"},
        {"situational awareness", clicked(IDC_WPT_SA), [](const Waypoint& w) { return w.GetSAEnabled() == 1; }, 0,
         nullptr},
        {"radius unit of 5 m raised to the least feet", chosen(IDC_WPT_RADIUS_UNIT, L"ft", CBN_SELENDOK),
         [](const Waypoint& w) {
             // Per the row's label the radius starts at 5 m. After the switch to feet the stored
             // value must lie within 1e-4 of 16.4, shown as "  16.4".
             return w.GetAlertRadius().GetUnit() == &DistanceUnit::Feet &&
                    std::abs(w.GetAlertRadius().GetValue() - 16.4f) < 1e-4f;
         },
         IDC_WPT_RADIUS, L"  16.4"},
        {"radius", typed(IDC_WPT_RADIUS, L"25"), [](const Waypoint& w) { return w.GetAlertRadius().GetValue() == 25.0f; },
         IDC_WPT_RADIUS, L"  25.0"},
        {"ground speed makes speed and track", typed(IDC_WPT_SPEED, L"12"),
         [](const Waypoint& w) {
             // Typing a speed alone makes HasGroundSpeedTrack true and sets the track to 360,
             // shown as 360.0° in the track field.
             return w.HasGroundSpeedTrack() && w.GetGroundSpeed().GetValue() == 12.0f &&
                    w.GetGroundTrack().GetValue() == 360.0f;
         },
         IDC_WPT_TRACK, L"360.0\u00B0"},
        {"speed unit keeps the number", chosen(IDC_WPT_SPEED_UNIT, L"mph", CBN_SELENDOK),
         [](const Waypoint& w) { return w.GetGroundSpeed().GetUnit() == &SpeedUnit::Mph; }, IDC_WPT_SPEED, L" 12"},
        {"track", typed(IDC_WPT_TRACK, L"90"), [](const Waypoint& w) { return w.GetGroundTrack().GetValue() == 90.0f; },
         IDC_WPT_TRACK, L"090.0\u00B0"},
        {"magnetic variation type", chosen(IDC_WPT_MAGVAR_TYPE, L"Local", CBN_SELCHANGE),
         [](const Waypoint& w) { return w.GetMagvar().GetType() == &MagvarType::Local; }, IDC_WPT_MAGVAR,
         L"000.0\u00B0E"},
        {"magnetic variation", typed(IDC_WPT_MAGVAR, L"12"),
         [](const Waypoint& w) { return w.GetMagvar().GetValue() == 12.0f; }, IDC_WPT_MAGVAR, L"012.0\u00B0E"},
        {"remarks", typed(IDC_WPT_REMARKS, L"by the bridge"),
         [](const Waypoint& w) { return w.GetRemark() == "BY THE BRIDGE"; }, IDC_WPT_REMARKS, L"BY THE BRIDGE"},
        {"moving", clicked(IDC_WPT_MOVING), [](const Waypoint& w) { return w.IsMoving() == 1; }, 0, nullptr},
    };

    WaypointPropertiesDlg dialog(3, nullptr);
    Open(dialog, [&](HWND d) {
        Click(d, IDC_WPT_ADVANCED);
        // Each row is checked twice. First the working copy is checked with IsModified set. Then,
        // after Apply, the stored waypoint 3 is checked with IsModified cleared, and the shown
        // text must survive the Apply.
        for (const FieldCase& c : cases) {
            SCOPED_TRACE(c.what);
            c.input(d);
            EXPECT_TRUE(dialog.IsModified());
            EXPECT_TRUE(c.stored(*dialog.GetWorkingCopy()));
            if (c.shownId) {
                EXPECT_EQ(Text(d, c.shownId), c.shown);
            }
            Click(d, IDC_WPT_APPLY);
            EXPECT_FALSE(dialog.IsModified());
            EXPECT_TRUE(c.stored(mission->GetWaypoint(3)));
            if (c.shownId) {
                EXPECT_EQ(Text(d, c.shownId), c.shown);
            }
        }
        // Moving opens the pickers at the last fix time the tick stamped.
        EXPECT_TRUE(Enabled(d, IDC_WPT_FIX_DATE));
        EXPECT_TRUE(Enabled(d, IDC_WPT_FIX_TIME_LABEL));
        // DTM_GETSYSTEMTIME returns GDT_VALID only when the picker holds a time, so a blank picker
        // fails here.
        SYSTEMTIME shown = {};
        EXPECT_EQ(::SendDlgItemMessageW(d, IDC_WPT_FIX_TIME, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)),
                  GDT_VALID);
        const ZuluDateTime fix = mission->GetLastFixTime(3);
        EXPECT_EQ(shown.wYear, fix.GetYear());
        EXPECT_EQ(shown.wHour, fix.GetHour());
        EXPECT_EQ(shown.wMinute, fix.GetMinute());
        // The fix time must differ from a default ZuluDateTime, so the field match above is not
        // two defaults agreeing.
        EXPECT_NE(fix, ZuluDateTime());
        Shot(d, "advanced-edited");

        // A refused radius leaves the copy as it was and shows it again.
        Choose(d, IDC_WPT_RADIUS_UNIT, L"m", CBN_SELENDOK);
        Focus(d, IDC_WPT_RADIUS);
        HWND radius = ::GetDlgItem(d, IDC_WPT_RADIUS);
        // Six backspaces empty the field. Leaving it must refuse the empty radius and keep at
        // least 5 m.
        Type(radius, L"\b\b\b\b\b\b");
        Focus(d, IDC_WPT_NUMBER);
        EXPECT_GE(dialog.GetWorkingCopy()->GetAlertRadius().GetValue(), 5.0f);
        Click(d, IDOK);
    });
    // Editing an existing waypoint announces no number here, not even after Apply and OK.
    EXPECT_TRUE(log.numbers.empty());
    // Apply stamps the modification time.
    EXPECT_NE(mission->GetWaypoint(3).GetModifiedTime(), ZuluDateTime());
}

TEST_F(WaypointDialogTest, NewWaypointChoosesAFreeNumberAndIsAnnouncedOnceWhenStored)
{
    // Numbers 1 to 11 and 20 are taken, so a list that starts at 12 must skip 20.
    for (unsigned n = 1; n <= 11; ++n)
        AddWaypoint(n, "OLD");
    AddWaypoint(20, "TWENTY");
    Waypoint fresh;
    ASSERT_TRUE(fresh.SetName("WP012"));

    {
        SCOPED_TRACE("renumbered, then OK");
        WaypointPropertiesDlg dialog(12, &fresh);
        EXPECT_EQ(Open(dialog,
                       [&](HWND d) {
                           const std::vector<std::wstring> items = ListItems(d, IDC_WPT_NUMBER);
                           // Create mode lists only free numbers from 12 to 999: 999 - 12 + 1 =
                           // 988 numbers, less the taken 20, gives 987.
                           EXPECT_EQ(items.size(), 999u - 12u);
                           EXPECT_EQ(items.front(), L"012");
                           EXPECT_EQ(std::count(items.begin(), items.end(), L"020"), 0);
                           EXPECT_EQ(Text(d, IDC_WPT_NUMBER), L"012");
                           EXPECT_EQ(Text(d, IDC_WPT_USAGE), L"Waypoint is not used in routes nor alerts");
                           EXPECT_FALSE(UsageIsRed(d));
                           // Two renumberings in a row: the default name follows the number to
                           // WP015, and nothing is stored until OK.
                           Choose(d, IDC_WPT_NUMBER, L"016", CBN_SELCHANGE);
                           Choose(d, IDC_WPT_NUMBER, L"015", CBN_SELCHANGE);
                           EXPECT_EQ(Text(d, IDC_WPT_NAME), L"WP015");
                           EXPECT_FALSE(mission->WaypointExists(15));
                           Click(d, IDOK);
                       }),
                  IDOK);
        EXPECT_EQ(dialog.GetResultNumber(), 15);
        EXPECT_EQ(log.numbers, std::vector<int>{15});
        EXPECT_EQ(mission->GetName(15), "WP015     ");
        EXPECT_FALSE(mission->WaypointExists(12));
        // Grid row n + 1 shows waypoint n, so row 16 holds waypoint 15.
        EXPECT_NE(Cell(16, 1).find(L"WP015"), std::wstring::npos);
    }
    {
        SCOPED_TRACE("a typed name stays through renumbering; Apply, then Cancel keeps it");
        log.numbers.clear();
        WaypointPropertiesDlg dialog(30, &fresh);
        EXPECT_EQ(Open(dialog,
                       [&](HWND d) {
                           TypeInto(d, IDC_WPT_NAME, L"camp");
                           // A name the user typed is kept when the number changes, unlike the
                           // default WPnnn name.
                           Choose(d, IDC_WPT_NUMBER, L"031", CBN_SELCHANGE);
                           EXPECT_EQ(Text(d, IDC_WPT_NAME), L"CAMP");
                           Click(d, IDC_WPT_APPLY);
                           EXPECT_EQ(log.numbers, std::vector<int>{31});
                           // After Apply the waypoint exists, so the list now holds the existing
                           // waypoints. Its length equals the waypoint count, and 031 appears
                           // once.
                           const std::vector<std::wstring> items = ListItems(d, IDC_WPT_NUMBER);
                           EXPECT_EQ(items.size(), static_cast<size_t>(mission->GetWaypointCount()));
                           EXPECT_EQ(std::count(items.begin(), items.end(), L"031"), 1);
                           EXPECT_EQ(Text(d, IDC_WPT_NUMBER), L"031");
                           Click(d, IDCANCEL);
                       }),
                  IDCANCEL);
        // Cancel after Apply keeps what Apply stored and the result number 31. The announcement
        // from Apply is not repeated.
        EXPECT_EQ(dialog.GetResultNumber(), 31);
        EXPECT_EQ(mission->GetName(31), "CAMP      ");
        EXPECT_EQ(log.numbers, std::vector<int>{31});
    }
    {
        SCOPED_TRACE("Apply, then OK announces once");
        log.numbers.clear();
        WaypointPropertiesDlg dialog(40, &fresh);
        Open(dialog, [&](HWND d) {
            Click(d, IDC_WPT_APPLY);
            Click(d, IDOK);
        });
        EXPECT_EQ(log.numbers, std::vector<int>{40});
        EXPECT_EQ(dialog.GetResultNumber(), 40);
    }
    {
        SCOPED_TRACE("renumbered twice, then Cancel");
        log.numbers.clear();
        WaypointPropertiesDlg dialog(50, &fresh);
        Open(dialog, [&](HWND d) {
            Choose(d, IDC_WPT_NUMBER, L"051", CBN_SELCHANGE);
            Choose(d, IDC_WPT_NUMBER, L"052", CBN_SELCHANGE);
            Click(d, IDCANCEL);
        });
        // Renumbering alone creates nothing, so Cancel leaves 50, 51 and 52 all absent and
        // announces nothing.
        EXPECT_TRUE(log.numbers.empty());
        EXPECT_EQ(dialog.GetResultNumber(), 0);
        for (unsigned n : {50u, 51u, 52u})
            EXPECT_FALSE(mission->WaypointExists(n));
    }
}

TEST_F(WaypointDialogTest, SwitchingAwayFromChangesAsksAndEachSwitchIsAnnounced)
{
    AddWaypoint(3, "THREE");
    AddWaypoint(4, "FOUR");
    AddWaypoint(5, "FIVE");
    // answers records every question shown and replies with the current answer, Cancel at first.
    MessageBoxCapture answers(IDCANCEL);
    WaypointPropertiesDlg dialog(3, nullptr);
    Open(dialog, [&](HWND d) {
        EXPECT_EQ(ListItems(d, IDC_WPT_NUMBER), (std::vector<std::wstring>{L"003", L"004", L"005"}));
        TypeInto(d, IDC_WPT_ELEVATION, L"150");

        // Cancel to the save question keeps the dialog on 003 with its edit unsaved, and nothing
        // is announced.
        Choose(d, IDC_WPT_NUMBER, L"004", CBN_SELCHANGE);
        ASSERT_EQ(answers.GetShown().size(), 1u);
        EXPECT_EQ(answers.GetLast().caption, L"Save Changes");
        EXPECT_EQ(answers.GetLast().text, L"Save changes to THREE?");
        EXPECT_EQ(answers.GetLast().style & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(answers.GetLast().owner, d);
        EXPECT_EQ(Text(d, IDC_WPT_NUMBER), L"003");
        EXPECT_EQ(Text(d, IDC_WPT_ELEVATION), L"+00150");
        EXPECT_TRUE(dialog.IsModified());
        EXPECT_TRUE(log.numbers.empty());

        // No drops the edit: the switch to 4 happens and waypoint 3 keeps elevation 0.
        answers.SetAnswer(IDNO);
        Choose(d, IDC_WPT_NUMBER, L"004", CBN_SELCHANGE);
        EXPECT_EQ(Text(d, IDC_WPT_NAME), L"FOUR");
        EXPECT_EQ(mission->GetElevation(3).GetValue(), 0.0f);

        TypeInto(d, IDC_WPT_ELEVATION, L"150");
        // Yes stores the 150 into waypoint 4 before the switch to 5.
        answers.SetAnswer(IDYES);
        Choose(d, IDC_WPT_NUMBER, L"005", CBN_SELCHANGE);
        EXPECT_EQ(mission->GetElevation(4).GetValue(), 150.0f);
        EXPECT_EQ(Text(d, IDC_WPT_NAME), L"FIVE");

        answers.Clear();
        // With nothing modified, switching asks no question.
        Choose(d, IDC_WPT_NUMBER, L"003", CBN_SELCHANGE);
        EXPECT_TRUE(answers.GetShown().empty());
        // Each completed switch is announced once, in order. The switch refused by Cancel is not
        // announced.
        EXPECT_EQ(log.numbers, (std::vector<int>{4, 5, 3}));

        // Cancel asks nothing and stores nothing.
        TypeInto(d, IDC_WPT_ELEVATION, L"99");
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(answers.GetShown().empty());
    EXPECT_EQ(mission->GetElevation(3).GetValue(), 0.0f);
    EXPECT_EQ(log.numbers, (std::vector<int>{4, 5, 3}));
}

TEST_F(WaypointDialogTest, EnterInAFieldStoresWhatWasTyped)
{
    AddWaypoint(3, "THREE");
    WaypointPropertiesDlg dialog(3, nullptr);
    const INT_PTR result = Open(dialog, [&](HWND d) {
        Focus(d, IDC_WPT_NAME);
        HWND name = ::GetDlgItem(d, IDC_WPT_NAME);
        ::SendMessageW(name, EM_SETSEL, 0, -1);
        Type(name, L"ford");
        // Enter while the name still has the focus ends the dialog as OK and stores the typed
        // text, even though the focus never left the field.
        Key(d, VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    // Names are stored upper-cased and space-padded to ten characters.
    EXPECT_EQ(mission->GetName(3), "FORD      ");
}
