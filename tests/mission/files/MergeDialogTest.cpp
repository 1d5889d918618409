// The conflict dialog on a real window: a merge asks it, a hook reads what
// it shows and answers it the way a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "mission/MissionDatabase.h"
#include "mission/files/MergeDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

// What one showing of the dialog looked like.
struct Shown
{
    // Caption and static control texts, read right after the dialog has handled WM_INITDIALOG.
    std::wstring caption, exists, warning, replace, existingLine, newLine;
    bool existsVisible = false, warningVisible = false, focusOnYes = false;
    // Set by probing WM_CTLCOLORSTATIC in Seen: the warning must come back red and transparent on
    // the button-face brush, while the existing-name line must not turn red.
    bool warningRedOnButtonFace = false, othersDefault = false, warningBoldTahoma = false;
    // The handle the icon control holds, compared against the shared system icons from LoadIconW.
    HICON icon = nullptr;
};

// How the user answers: a button, or the Escape key.
struct Answer
{
    // The button id is posted as a BN_CLICKED command, like a click.
    int button; // 0: Escape
};

// Scripts the modal merge dialog. For its lifetime it hooks every window procedure return on this
// thread. Each merge dialog that finishes WM_INITDIALOG is recorded in shown and answered by
// posting a message that the dialog's own loop handles once it runs. s_Current is a single static
// pointer, so only one driver can be live at a time.
class DialogDriver
{
public:
    explicit DialogDriver(std::deque<Answer> answers) : m_Answers(std::move(answers))
    {
        s_Current = this;
        // The hook is thread-local, with no module, because the merge runs its dialog on the test
        // thread. WH_CALLWNDPROCRET fires after the window procedure returns, so the texts, icon
        // and focus are already set.
        m_Hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &Hook, nullptr, GetCurrentThreadId());
    }
    ~DialogDriver()
    {
        UnhookWindowsHookEx(m_Hook);
        s_Current = nullptr;
    }

    std::vector<Shown> shown;

private:
    static std::wstring Text(HWND dialog, int id)
    {
        // Text longer than 255 characters is cut short, which the expected strings stay well
        // under.
        wchar_t text[256] = {};
        GetDlgItemTextW(dialog, id, text, 256);
        return text;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // A dialog counts as the merge dialog only if it has an IDC_MERGE_YES_TO_ALL control;
        // every message is still passed on to the next hook.
        if (code == HC_ACTION && message->message == WM_INITDIALOG && s_Current &&
            GetDlgItem(message->hwnd, IDC_MERGE_YES_TO_ALL))
            s_Current->Seen(message->hwnd);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Seen(HWND dialog)
    {
        Shown s;
        wchar_t caption[256] = {};
        GetWindowTextW(dialog, caption, 256);
        s.caption = caption;
        s.exists = Text(dialog, IDC_MERGE_EXISTS);
        s.warning = Text(dialog, IDC_MERGE_WARNING);
        s.replace = Text(dialog, IDC_MERGE_REPLACE);
        s.existingLine = Text(dialog, IDC_MERGE_EXISTING);
        s.newLine = Text(dialog, IDC_MERGE_NEW);
        const HWND warning = GetDlgItem(dialog, IDC_MERGE_WARNING);
        s.existsVisible = (GetWindowLongW(GetDlgItem(dialog, IDC_MERGE_EXISTS), GWL_STYLE) & WS_VISIBLE) != 0;
        s.warningVisible = (GetWindowLongW(warning, GWL_STYLE) & WS_VISIBLE) != 0;
        // Read after WM_INITDIALOG returned, so this is where the dialog chose to put the focus.
        s.focusOnYes = GetFocus() == GetDlgItem(dialog, IDYES);
        s.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, IDC_MERGE_ICON, STM_GETICON, 0, 0));

        // A memory DC serves as a probe: the text colour starts at the marker RGB(1, 2, 3), so a
        // red colour afterwards can only come from the dialog's handler.
        HDC dc = CreateCompatibleDC(nullptr);
        SetTextColor(dc, RGB(1, 2, 3));
        const LRESULT brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(warning));
        s.warningRedOnButtonFace = GetTextColor(dc) == RGB(255, 0, 0) && GetBkMode(dc) == TRANSPARENT &&
                                   brush == reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        // Resets the marker so that the red left by the warning probe cannot count for the
        // existing-name line.
        SetTextColor(dc, RGB(1, 2, 3));
        SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_MERGE_EXISTING)));
        s.othersDefault = GetTextColor(dc) != RGB(255, 0, 0);
        DeleteDC(dc);

        LOGFONTW font = {};
        // WM_GETFONT returns null for a control using the system font, and then warningBoldTahoma
        // stays false.
        const HFONT warningFont = reinterpret_cast<HFONT>(SendMessageW(warning, WM_GETFONT, 0, 0));
        if (warningFont && GetObjectW(warningFont, sizeof font, &font))
            s.warningBoldTahoma = font.lfWeight == FW_BOLD && std::wstring(font.lfFaceName) == L"Tahoma";
        shown.push_back(s);

        // A question beyond the script is a test failure and is cancelled, so the merge does not
        // wait in its modal loop forever.
        if (m_Answers.empty())
        {
            ADD_FAILURE() << "unexpected dialog";
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        const Answer answer = m_Answers.front();
        m_Answers.pop_front();
        // Answers are posted, not sent, so they reach the dialog only after initialisation,
        // through its message loop. Escape goes to the focused control as a key press, the way a
        // user would give it.
        if (answer.button)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer.button)));
        else
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    }

    // Lets the static hook callback reach the live driver.
    static DialogDriver* s_Current;
    HHOOK m_Hook;
    std::deque<Answer> m_Answers;
};

DialogDriver* DialogDriver::s_Current = nullptr;

// Waypoint names come back padded to 10 characters, which the expected names below depend on.
void AddWaypoint(MissionDatabase& mission, unsigned n, const char* name)
{
    mission.CreateWaypoint(n, 1);
    mission.SetName(n, name);
}

} // namespace

TEST(MergeDialog, AsksAboutEachWaypointAndWarnsAboutItsUsers)
{
    MissionDatabase target, incoming;
    for (unsigned n : {5u, 7u, 9u})
    {
        AddWaypoint(target, n, ("OLD" + std::to_string(n)).c_str());
        AddWaypoint(incoming, n, ("NEW" + std::to_string(n)).c_str());
    }
    target.GetRouteDatabase()->CreateRoute(1, nullptr);
    target.GetRouteDatabase()->AppendLegToRoute(5, 1);
    target.GetAlertDatabase()->CreateAlert(2, &AlertType::Anchor, nullptr);
    dynamic_cast<AlertCircle*>(target.GetAlertDatabase()->GetAlert(2))->SetWaypoint(5);
    target.GetRouteDatabase()->CreateRoute(7, "OLD ROUTE");
    target.GetRouteDatabase()->AppendLegToRoute(7, 7);
    incoming.GetRouteDatabase()->CreateRoute(7, "NEW ROUTE");
    incoming.GetRouteDatabase()->AppendLegToRoute(9, 7);

    // Expects three questions: 5 is used by route 1 and alert 2, 7 only by route 7, and 9 by
    // nothing.
    DialogDriver driver({{IDYES}, {IDNO}, {IDC_MERGE_YES_TO_ALL}});
    MergeDatabase merge(&target);
    merge.Merge(&incoming);

    ASSERT_EQ(3u, driver.shown.size());
    const Shown& used = driver.shown[0];
    EXPECT_EQ(L"Confirm Waypoint Replace", used.caption);
    EXPECT_EQ(L"This waypoint already exists and is in use in routes and alerts!  Replacing it will delete those "
              L"routes and alerts!",
              used.warning);
    EXPECT_TRUE(used.warningVisible);
    EXPECT_FALSE(used.existsVisible);
    EXPECT_TRUE(used.warningRedOnButtonFace);
    EXPECT_TRUE(used.othersDefault);
    EXPECT_TRUE(used.warningBoldTahoma);
    EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), used.icon);
    EXPECT_EQ(L"Would you like to replace the existing waypoint", used.replace);
    // Waypoint line: a three-digit number, " - ", then the name padded to 10, giving 3 + 3 + 10 =
    // 16 characters.
    EXPECT_EQ(L"005 - OLD5      ", used.existingLine);
    EXPECT_EQ(L"005 - NEW5      ", used.newLine);
    EXPECT_TRUE(used.focusOnYes);

    // Waypoint 7 is used by a route but by no alert, so the warning names routes only.
    EXPECT_EQ(L"This waypoint already exists and is in use in routes!  Replacing it will delete those routes!",
              driver.shown[1].warning);
    EXPECT_EQ(L"007 - OLD7      ", driver.shown[1].existingLine);

    const Shown& unused = driver.shown[2];
    // An unused waypoint shows the plain notice instead of the warning, with the information icon.
    EXPECT_EQ(L"This waypoint already exists.", unused.exists);
    EXPECT_TRUE(unused.existsVisible);
    EXPECT_FALSE(unused.warningVisible);
    EXPECT_EQ(LoadIconW(nullptr, IDI_INFORMATION), unused.icon);

    // Yes replaced 5 and took the target's route 1 and alert 2 with it; No
    // kept 7; Yes to All replaced 9 and then route 7 without a question.
    EXPECT_EQ(nullptr, target.GetRouteDatabase()->GetRoute(1));
    EXPECT_EQ(nullptr, target.GetAlertDatabase()->GetAlert(2));
    EXPECT_EQ("NEW5      ", target.GetName(5));
    EXPECT_EQ("OLD7      ", target.GetName(7));
    EXPECT_EQ("NEW9      ", target.GetName(9));
    ASSERT_NE(nullptr, target.GetRouteDatabase()->GetRoute(7));
    // The incoming route 7 uses waypoint 9, not the declined 7, so it stays in the merge and Yes
    // to All replaces the target's route without a fourth question.
    EXPECT_EQ(std::vector<unsigned>{9}, target.GetRouteDatabase()->GetRoute(7)->GetLegs());
}

TEST(MergeDialog, RoutesAndAlertsAreNamedWithTwoDigitsAndEscapeCancels)
{
    MissionDatabase target, incoming;
    target.GetRouteDatabase()->CreateRoute(7, "OLD ROUTE");
    incoming.GetRouteDatabase()->CreateRoute(7, "NEW ROUTE");
    target.GetAlertDatabase()->CreateAlert(2, &AlertType::TimeDate, "OLD TIME");
    incoming.GetAlertDatabase()->CreateAlert(2, &AlertType::TimeDate, "NEW TIME");
    incoming.GetAlertDatabase()->CreateAlert(3, &AlertType::TimeDate, "LATER");

    // No for route 7, then Escape for alert 2.
    DialogDriver driver({{IDNO}, {0}});
    MergeDatabase merge(&target);
    merge.Merge(&incoming);

    ASSERT_EQ(2u, driver.shown.size());
    EXPECT_EQ(L"Confirm Route Replace", driver.shown[0].caption);
    EXPECT_EQ(L"This route already exists.", driver.shown[0].exists);
    EXPECT_EQ(L"Would you like to replace the existing route", driver.shown[0].replace);
    // Routes and alerts use a two-digit number: 2 + 3 + 10 = 15 characters.
    EXPECT_EQ(L"07 - OLD ROUTE ", driver.shown[0].existingLine);
    EXPECT_EQ(L"07 - NEW ROUTE ", driver.shown[0].newLine);
    EXPECT_EQ(LoadIconW(nullptr, IDI_INFORMATION), driver.shown[0].icon);
    EXPECT_EQ(L"Confirm Alert Replace", driver.shown[1].caption);
    EXPECT_EQ(L"02 - OLD TIME  ", driver.shown[1].existingLine);

    // No kept the target's route; Escape cancelled at alert 2, so alert 3 never came.
    EXPECT_EQ("OLD ROUTE ", target.GetRouteDatabase()->GetRoute(7)->GetName());
    // Declining a route also removes it from the incoming mission.
    EXPECT_EQ(nullptr, incoming.GetRouteDatabase()->GetRoute(7));
    EXPECT_EQ("OLD TIME  ", target.GetAlertDatabase()->GetAlert(2)->GetName());
    EXPECT_EQ(nullptr, target.GetAlertDatabase()->GetAlert(3));
}
