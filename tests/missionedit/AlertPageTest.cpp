// The Alerts page of the Mission Data tab in the real main window: the alert
// grid with its rows, in-place edits, clipboard and menus, and the panel host
// with the common and kind panels beside it. Cells are read through the
// grid's own interface; message boxes are answered through the seam.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "missionedit/MissionMenu.h"
#include "missionedit/pages/AlertTabPage.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/DistanceEditor.h"
#include "tests/missionedit/MissionDataWindow.h"
#include "tests/support/GridCells.h"
#include "tests/support/Screenshot.h"

namespace {

// Group name under which every screenshot of this test file is saved, passed with a per-shot label
// by AlertShot.
const char* const TestName = "alerts_page";
// Colour the page uses for the text of rows with too many enabled areas and for the selection
// field of a waypoint list with no valid waypoint.
const COLORREF Red = RGB(255, 0, 0);

// Reads at most 127 characters into a zeroed buffer, so a window with no text yields an empty
// string and longer text comes back cut short.
std::wstring Text(HWND window)
{
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    return text;
}

// Text of the selected item, or an empty string when the list has no selection and CB_GETCURSEL
// returns CB_ERR.
std::wstring ComboText(HWND combo)
{
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return L"";
    wchar_t text[128] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// GetWindowRect gives screen coordinates; mapping the RECT as two POINTs turns both corners into
// the parent's client coordinates.
RECT RectIn(HWND window, HWND parent)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Holds Shift down for the thread's key-state reads while it lives.
class ShiftHeld
{
public:
    // 0x80 is the high bit the key-state functions read as "down", so GetKeyState(VK_SHIFT)
    // reports Shift pressed for this thread until the destructor clears it.
    ShiftHeld() { Set(0x80); }
    ~ShiftHeld() { Set(0); }
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

private:
    // Reads the thread's whole 256-entry key state, changes only the generic and left Shift
    // entries and writes it back, so every other key keeps its state; the physical keyboard is not
    // touched.
    static void Set(BYTE state)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
        ::SetKeyboardState(keys);
    }
};

// Watches the pop-up menus the thread opens: counts them, keeps their item
// states and closes each once it waits for input.
class MenuSpy
{
public:
    // The hook procedure is static and gets no user data, so the spy publishes itself in s_Spy
    // first; the WH_CALLWNDPROC hook is limited to this thread and sees messages sent to its
    // windows, so one spy at a time is supported.
    explicit MenuSpy(HWND window) : m_Window(window)
    {
        s_Spy = this;
        m_Hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &MenuSpy::Hook, nullptr, ::GetCurrentThreadId());
    }
    // Unhooks before clearing s_Spy, so no hook call can run with a dangling spy.
    ~MenuSpy()
    {
        ::UnhookWindowsHookEx(m_Hook);
        s_Spy = nullptr;
    }
    MenuSpy(const MenuSpy&) = delete;
    MenuSpy& operator=(const MenuSpy&) = delete;

    // Command ids of the most recently opened pop-up in menu order; separators, whose id is 0, are
    // left out.
    std::vector<UINT> items;
    // Number of WM_INITMENUPOPUP messages sent to the watched window while the spy lives.
    int opened = 0;

private:
    // A pop-up's modal loop would block the test, so the hook closes it: WM_ENTERIDLE with
    // MSGF_MENU means the menu is waiting for input and EndMenu ends it at once; the three-second
    // thread timer set on opening closes it if no idle message comes.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_Spy) {
            // Only pop-ups initialised through the watched window count, so menus of other windows
            // on the thread leave opened and items alone.
            if (call->message == WM_INITMENUPOPUP && call->hwnd == s_Spy->m_Window) {
                ++s_Spy->opened;
                // Items are cleared on each opening, so after several pop-ups only the last one's
                // ids remain.
                s_Spy->items.clear();
                HMENU menu = reinterpret_cast<HMENU>(call->wParam);
                for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                    if (UINT id = ::GetMenuItemID(menu, i); id != 0)
                        s_Spy->items.push_back(id);
                ::SetTimer(nullptr, 0, 3000, &MenuSpy::Close);
            } else if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) {
                ::EndMenu();
            }
        }
        // Every message is passed on, so the windows still handle what the hook observed.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Timer callback for a thread timer; it kills its own timer so it fires once, then ends
    // whatever menu is still open.
    static void CALLBACK Close(HWND, UINT, UINT_PTR timer, DWORD)
    {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
    }

    // The one live spy, or null when none exists; the hook does nothing while it is null.
    static MenuSpy* s_Spy;
    HWND m_Window;
    HHOOK m_Hook = nullptr;
};

MenuSpy* MenuSpy::s_Spy = nullptr;

class AlertPageTest : public MissionDataWindowTest
{
protected:
    // The base fixture builds the real main window; if that failed fatally the rest is skipped so
    // no member is used half-made. The grid pointer is taken before the Mission Data tab is shown,
    // then tab page 2 is selected with notification and the queue pumped, which must leave the
    // Alerts page visible.
    void SetUp() override
    {
        MissionDataWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        alerts = page->GetAlertPage();
        ASSERT_NE(alerts, nullptr);
        alertDb = mission->GetAlertDatabase();
        alertGrid = alerts->GetGridControl().GetGrid();
        ASSERT_TRUE(alertGrid);
        ShowMissionTab();
        page->GetTabControl()->SelectPage(2, true);
        Pump();
        ASSERT_TRUE(alerts->IsWindowVisible());
    }

    // Releases the COM grid reference before the base fixture destroys the window, so the last
    // release does not happen after the control behind it is gone.
    void TearDown() override
    {
        alertGrid.Release();
        MissionDataWindowTest::TearDown();
    }

    GridControl& Control() { return alerts->GetGridControl(); }
    AlertSpecificControl& Host() { return alerts->GetPanelHost(); }
    AlertSpecificCommon& Common() { return Host().GetCommonPanel(); }

    // TextMatrix reads any cell without moving the grid's current cell; a null BSTR, as for an
    // empty cell, gives an empty string.
    std::wstring AlertCell(int row, int column)
    {
        CComBSTR text;
        alertGrid->get_TextMatrix(row, column, &text);
        return text.m_str ? std::wstring(text.m_str) : std::wstring();
    }

    // FlexGrid cell properties such as font and colour apply only to the current Row and Col, so
    // the target cell is made current, read and the old current cell restored. Notifications are
    // off meanwhile so the page does not treat the moves as a user choosing another alert. The
    // value starts zeroed, so a failed read yields zero.
    template <typename Value, typename Getter>
    Value CellProperty(int row, int column, Getter get)
    {
        const int currentRow = Control().GetCurrentRow(), currentColumn = Control().GetCurrentColumn();
        Control().EnableNotifications(false);
        alertGrid->put_Row(row);
        alertGrid->put_Col(column);
        Value value{};
        (alertGrid.p->*get)(&value);
        Control().SetCurrentRow(currentRow);
        Control().SetCurrentColumn(currentColumn);
        Control().EnableNotifications(true);
        return value;
    }
    // The number column of the current alert's row is drawn bold, so this tells which row is
    // marked current.
    bool Bold(int row) { return CellProperty<VARIANT_BOOL>(row, 0, &IMSFlexGrid::get_CellFontBold) != VARIANT_FALSE; }
    COLORREF ForeColor(int row, int column)
    {
        return CellProperty<OLE_COLOR>(row, column, &IMSFlexGrid::get_CellForeColor);
    }

    // The asserts end only this helper on failure; the calling test goes on, with the failure
    // recorded.
    void AddWaypoint(unsigned number, const char* name)
    {
        Waypoint waypoint;
        ASSERT_TRUE(waypoint.SetName(name));
        ASSERT_TRUE(mission->SetWaypoint(number, waypoint));
    }

    // EXPECT rather than ASSERT because the helper returns a value; when creation fails GetAlert
    // gives whatever the database holds, usually null, for that number.
    Alert* AddAlert(unsigned number, const AlertType* type, const char* name)
    {
        EXPECT_TRUE(alertDb->CreateAlert(number, type, name));
        return alertDb->GetAlert(number);
    }

    // A press and release on a visible cell as the system delivers them.
    void Click(int row, int column, int button = 1)
    {
        // The point is in the grid window's client coordinates; the parent notice needs it in the
        // grid control's own coordinates, hence the mapped copy.
        POINT point = testsupport::GridCellPoint(alertGrid, row, column);
        HWND control = Control().GetGridWindow();
        POINT inGrid = point;
        ::MapWindowPoints(control, Control(), &inGrid, 1);
        // Button 1 means left; any other value is treated as the right button.
        const UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        ::SendMessageW(Control(), WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        ::SendMessageW(control, down, button == 1 ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(control, button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        // Lets posted follow-ups of the click, such as a change of current alert, run before the
        // test looks.
        Pump();
    }

    // Rows chosen by their number cells, as the mouse leaves them.
    void SelectRows(std::vector<int> rows)
    {
        // The first row is scrolled into view and clicked on its number cell so it becomes
        // current; every cell of each listed row is then selected and the rows-selected notice
        // sent as the grid would. An empty list is not allowed, since front() is read.
        Control().ScrollToCell(rows.front(), 0);
        Click(rows.front(), 0);
        for (int row : rows)
            for (int c = 0; c < AlertGridColumnCount; ++c)
                Control().SelectCell(row, c);
        // WPARAM carries the grid's control id in the low word and 1 in the high word, as the
        // page's handler expects from the grid.
        alerts->SendMessage(WM_GRID_ROWSSELECTED, MAKEWPARAM(IDC_ALERT_GRID, 1), 0);
    }

    // Starts an edit of the cell as Enter in the grid does; the editor shown, or none.
    HWND BeginEdit(int row, int column)
    {
        // The edit starts on the grid's current cell, so row and column are set first.
        Control().SetCurrentRow(row);
        Control().SetCurrentColumn(column);
        Control().BeginEdit();
        // The text editor is checked before the list; the one left visible is the editor the page
        // chose for that column.
        for (HWND editor : {alerts->GetCellEdit(), alerts->GetCellCombo()})
            if (::IsWindowVisible(editor))
                return editor;
        return nullptr;
    }

    // Enter goes through the grid's key translation, so the page validates and stores the value;
    // an accepted value hides the editor, a refused one leaves it shown and this returns false.
    bool EndEdit(HWND editor)
    {
        MSG msg = {editor, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
        Control().TranslateKey(msg);
        Pump();
        return !::IsWindowVisible(editor);
    }

    // CB_FINDSTRINGEXACT searches the whole list from the start, case-insensitively; if the text
    // is absent it returns CB_ERR, which CB_SETCURSEL takes as clearing the selection. No
    // notification is sent, so the owner is not told.
    void ChooseText(HWND combo, const wchar_t* text)
    {
        ::SendMessageW(combo, CB_SETCURSEL,
                       ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)),
                       0);
    }

    // The user picks an entry of a panel's list.
    void PanelChoose(HWND combo, const wchar_t* text)
    {
        // CBN_SELENDOK is the notice a list sends its parent when the user accepts a pick, so the
        // panel reacts as to a real choice.
        ChooseText(combo, text);
        ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELENDOK),
                       reinterpret_cast<LPARAM>(combo));
        Pump();
    }

    // A key-down as the main loop hands it on: first to the Mission Data page.
    void Key(WPARAM key)
    {
        // Sent from the focused window through the application's own loop processing, so the
        // page's accelerator and tab handling see it before the target does.
        MSG msg = {::GetFocus(), WM_KEYDOWN, key, 0x000F0001, 0, {0, 0}};
        ProcessLoopMessage(*window, nullptr, msg);
        Pump();
    }

    // Goes to the Mission Data page, not the Alerts page, so the test also covers how the page
    // passes edit commands on.
    void Command(UINT id) { page->SendMessage(WM_COMMAND, id); }

    // The background a list's selection field is painted on.
    COLORREF ListBackground(HWND combo)
    {
        // Marker background RGB(1,2,3) is set before the parent's colour handler runs; if the
        // handler leaves it, the list is painted on the system window colour, otherwise on
        // whatever colour the handler set, such as Red for a missing waypoint.
        HDC dc = ::GetDC(combo);
        ::SetBkColor(dc, RGB(1, 2, 3));
        ::SendMessageW(::GetParent(combo), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(combo));
        const COLORREF color = ::GetBkColor(dc);
        ::ReleaseDC(combo, dc);
        return color == RGB(1, 2, 3) ? ::GetSysColor(COLOR_WINDOW) : color;
    }

    void AlertShot(const char* what)
    {
        // Pumping first lets pending layout and paint messages land, so the saved image shows the
        // current state.
        Pump();
        testsupport::SaveScreenshot(*window, TestName, what);
    }

    // Alerts page of the Mission Data tab, set in SetUp; the grid helpers reach the grid control
    // and panel host through it.
    AlertTabPage* alerts = nullptr;
    // Alert database of the fixture's mission, changed directly by tests to drive the page as an
    // observer.
    AlertDatabase* alertDb = nullptr;
    // COM interface of the FlexGrid inside the grid control, used for reading cells and moving the
    // current cell.
    CComPtr<IMSFlexGrid> alertGrid;
};

TEST_F(AlertPageTest, EmptyMissionShowsThirtyThreeFreeRowsAndTheCommonPanelAlone)
{
    long rows = 0, columns = 0;
    alertGrid->get_Rows(&rows);
    alertGrid->get_Cols(&columns);
    // Header row plus one row per alert number 01 to 33 gives 34 rows; four columns match the four
    // titles.
    EXPECT_EQ(rows, 34);
    EXPECT_EQ(columns, 4);
    const wchar_t* titles[] = {L"Number", L"Name", L"Type", L"Mode"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(AlertCell(0, c), titles[c]);
    // The ">" prefix and bold font mark alert 1 as current on an empty mission; row 33 has
    // neither.
    EXPECT_EQ(AlertCell(1, 0), L">01");
    EXPECT_TRUE(Bold(1));
    EXPECT_EQ(AlertCell(33, 0), L"33");
    EXPECT_FALSE(Bold(33));
    // Free numbers show "undefined" with no type or mode.
    for (int r = 1; r <= 33; ++r) {
        EXPECT_EQ(AlertCell(r, 1), L"undefined");
        EXPECT_EQ(AlertCell(r, 2), L"--");
        EXPECT_EQ(AlertCell(r, 3), L"--");
    }
    EXPECT_EQ(Pane(1), "Areas Enabled: 0");
    EXPECT_EQ(Pane(2), "Alerts Used: 0");
    EXPECT_EQ(Control().GetDlgCtrlID(), IDC_ALERT_GRID);
    EXPECT_EQ(::GetDlgCtrlID(alerts->GetCellEdit()), IDC_ALERT_CELL_EDIT);
    EXPECT_EQ(::GetDlgCtrlID(alerts->GetCellCombo()), IDC_ALERT_CELL_COMBO);

    // The host stands right of the grid, holding the common panel alone.
    RECT grid = RectIn(Control(), *alerts), host = RectIn(Host(), *alerts);
    // The grid is exactly the page's grid width, and the host starts 6 pixels to its right.
    EXPECT_EQ(grid.right - grid.left, alerts->GetGridWidth());
    EXPECT_EQ(host.left, alerts->GetGridWidth() + 6);
    EXPECT_TRUE(Common().IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(Host().GetSeparator()));
    EXPECT_FALSE(::IsWindowVisible(Host().GetMultipleText()));
    EXPECT_EQ(Host().GetCurrentPanel(), nullptr);
    RECT common = RectIn(Common(), Host());
    RECT client;
    Host().GetClientRect(&client);
    // The host's client area ends less than four dialog-frame heights below the common panel, so
    // the host is fitted to that panel and not left at a larger size.
    EXPECT_LT(client.bottom, common.bottom + 4 * ::GetSystemMetrics(SM_CYDLGFRAME));
    // The common panel follows current alert 1, showing its number and, for a free number, the
    // upper-case placeholder name and "--" lists.
    EXPECT_EQ(ComboText(Common().GetNumberCombo()), L"01");
    EXPECT_EQ(Text(Common().GetNameEdit()), L"UNDEFINED");
    EXPECT_EQ(ComboText(Common().GetTypeCombo()), L"--");
    EXPECT_EQ(ComboText(Common().GetModeCombo()), L"--");

    // Mission, waypoint and alert events; no route events.
    EXPECT_TRUE(alertDb->IsObserver(alerts));
    EXPECT_TRUE(mission->GetWaypointDatabase()->IsObserver(alerts));
    EXPECT_FALSE(mission->GetRouteDatabase()->IsObserver(alerts));
    AlertShot("free-number");
}

TEST_F(AlertPageTest, HostShowsTheKindPanelOfTheAlertsType)
{
    // A waypoint exists so alerts that refer to waypoints can be shown with a valid choice.
    AddWaypoint(1, "ONE");
    struct Case
    {
        const AlertType* type;
        AlertSpecificBase* panel;
        const char* shot;
    } cases[] = {
        {&AlertType::Hazard, &Host().GetCirclePanel(), "circle"},
        {&AlertType::Anchor, &Host().GetCirclePanel(), nullptr},
        {&AlertType::PhaseLine, &Host().GetLinePanel(), "line"},
        {&AlertType::BoundaryLine, &Host().GetLinePanel(), nullptr},
        {&AlertType::PositionError1D, &Host().GetPositionPanel(), "position"},
        {&AlertType::PositionError2D, &Host().GetPositionPanel(), nullptr},
        {&AlertType::PositionError3D, &Host().GetPositionPanel(), nullptr},
        {&AlertType::Corridor, &Host().GetRectanglePanel(), "rectangle"},
        {&AlertType::BufferZone, &Host().GetRectanglePanel(), nullptr},
        {&AlertType::TimeDate, &Host().GetTimePanel(), "time"},
        {&AlertType::Area, &Host().GetAreaPanel(), "area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->GetName());
        // On the first pass alert 1 does not exist yet; later passes drop the previous kind so
        // each case starts from a new alert.
        alertDb->DeleteAlert(1);
        AddAlert(1, c.type, "KIND");
        EXPECT_EQ(Host().GetCurrentPanel(), c.panel);
        EXPECT_EQ(::IsWindowVisible(Host().GetSeparator()) != FALSE, c.panel != nullptr);
        // The order holds the common panel and separator, plus the kind panel when one is shown: 3
        // entries with a kind panel, 2 without.
        EXPECT_EQ(Host().GetPanelOrder().size(), c.panel ? 3u : 2u);
        RECT client;
        Host().GetClientRect(&client);
        RECT shown = RectIn(c.panel ? static_cast<HWND>(*c.panel) : static_cast<HWND>(Common()), Host());
        // The host's bottom lies at or below the shown panel and less than four dialog-frame
        // heights past it, so it is resized for each kind.
        EXPECT_GE(client.bottom, shown.bottom);
        EXPECT_LT(client.bottom, shown.bottom + 4 * ::GetSystemMetrics(SM_CYDLGFRAME));
        // Every other kind panel is hidden; only the panel of the current type shows.
        for (AlertSpecificBase* other : {static_cast<AlertSpecificBase*>(&Host().GetAreaPanel()),
                                         static_cast<AlertSpecificBase*>(&Host().GetCirclePanel()),
                                         static_cast<AlertSpecificBase*>(&Host().GetLinePanel()),
                                         static_cast<AlertSpecificBase*>(&Host().GetPositionPanel()),
                                         static_cast<AlertSpecificBase*>(&Host().GetRectanglePanel()),
                                         static_cast<AlertSpecificBase*>(&Host().GetTimePanel())})
            EXPECT_EQ(other->IsWindowVisible() != FALSE, other == c.panel);
        // Only the first type of each panel is photographed; the others share its panel.
        if (c.shot)
            AlertShot(c.shot);
    }

    // Several rows: only the several-alerts text.
    AddAlert(2, &AlertType::Hazard, "TWO");
    SelectRows({1, 2});
    // With two rows selected there is no single current alert: 0 for the page and host, and row 1
    // loses its ">" marker.
    EXPECT_EQ(alerts->GetCurrentAlert(), 0);
    EXPECT_EQ(Host().GetCurrentNumber(), 0u);
    EXPECT_TRUE(::IsWindowVisible(Host().GetMultipleText()));
    EXPECT_FALSE(Common().IsWindowVisible());
    EXPECT_NE(Text(Host().GetMultipleText()).find(L"\r\nMultiple alerts selected"), std::wstring::npos);
    EXPECT_EQ(AlertCell(1, 0), L"01");
    AlertShot("multiple");
}

TEST_F(AlertPageTest, GridEditsCreateAndChangeAlerts)
{
    // A name typed into a free row of a mission without waypoints.
    HWND edit = BeginEdit(3, 1);
    ASSERT_EQ(edit, alerts->GetCellEdit());
    // A free row's name editor opens with a ten-character placeholder padded with blanks, and
    // starting the edit makes alert 3 current.
    EXPECT_EQ(Text(edit), L"UNUSED    ");
    EXPECT_EQ(alerts->GetCurrentAlert(), 3);
    EXPECT_EQ(AlertCell(3, 0), L">03");
    ::SetWindowTextW(edit, L"ALPHA");
    EXPECT_TRUE(EndEdit(edit));
    ASSERT_NE(alertDb->GetAlert(3), nullptr);
    // With no waypoints in the mission, a new alert from the grid is Position Error 1-D.
    EXPECT_EQ(alertDb->GetAlert(3)->GetType(), &AlertType::PositionError1D);
    // Names are stored padded to ten characters: "ALPHA" gets five blanks.
    EXPECT_EQ(AlertCell(3, 1), L"ALPHA     ");
    EXPECT_EQ(AlertCell(3, 2), L"Position Error 1-D");
    EXPECT_EQ(Host().GetCurrentPanel(), &Host().GetPositionPanel());
    EXPECT_EQ(Pane(2), "Alerts Used: 1");

    // With waypoints: Hazard. An empty name keeps the editor open.
    AddWaypoint(7, "SEVEN");
    // With waypoint 7 present the same grid edit creates a Hazard alert instead.
    edit = BeginEdit(4, 1);
    ::SetWindowTextW(edit, L"");
    const unsigned beeps = ControlBeepCount();
    // An empty name is refused with a beep and the editor stays open; a valid name then closes it.
    EXPECT_FALSE(EndEdit(edit));
    EXPECT_GT(ControlBeepCount(), beeps);
    ::SetWindowTextW(edit, L"BRAVO");
    EXPECT_TRUE(EndEdit(edit));
    ASSERT_NE(alertDb->GetAlert(4), nullptr);
    EXPECT_EQ(alertDb->GetAlert(4)->GetType(), &AlertType::Hazard);
    EXPECT_EQ(Host().GetCurrentPanel(), &Host().GetCirclePanel());
    RECT circle;
    Host().GetWindowRect(&circle);

    // Type Corridor swaps the circle panel for the rectangle panel.
    HWND combo = BeginEdit(4, 2);
    ASSERT_EQ(combo, alerts->GetCellCombo());
    EXPECT_EQ(ComboText(combo), L"Hazard");
    ChooseText(combo, L"Corridor");
    EXPECT_TRUE(EndEdit(combo));
    EXPECT_EQ(alertDb->GetAlert(4)->GetType(), &AlertType::Corridor);
    EXPECT_EQ(Host().GetCurrentPanel(), &Host().GetRectanglePanel());
    RECT rectangle;
    Host().GetWindowRect(&rectangle);
    // The rectangle panel is taller than the circle panel, so the host grows with the type change.
    EXPECT_GT(rectangle.bottom - rectangle.top, circle.bottom - circle.top);

    // Time/Date stamps the current UTC time.
    combo = BeginEdit(4, 2);
    ChooseText(combo, L"Time/Date");
    // Captured before the change so the stamped date can be compared with the UTC calendar day;
    // only year, month and day are checked.
    const std::time_t before = std::time(nullptr);
    EXPECT_TRUE(EndEdit(combo));
    auto* time = dynamic_cast<AlertTime*>(alertDb->GetAlert(4));
    ASSERT_NE(time, nullptr);
    const std::tm utc = *std::gmtime(&before);
    EXPECT_EQ(time->GetDateTime().GetYear(), utc.tm_year + 1900);
    EXPECT_EQ(time->GetDateTime().GetMonth(), utc.tm_mon + 1);
    EXPECT_EQ(time->GetDateTime().GetDay(), utc.tm_mday);
    EXPECT_NE(time->GetDateTime(), AlertTime::DefaultDateTime);

    // The mode of a free row: a new Hazard alert, enabled.
    combo = BeginEdit(9, 3);
    EXPECT_EQ(ComboText(combo), L"Disabled");
    ChooseText(combo, L"Enabled");
    EXPECT_TRUE(EndEdit(combo));
    ASSERT_NE(alertDb->GetAlert(9), nullptr);
    EXPECT_EQ(alertDb->GetAlert(9)->GetMode(), &AlertMode::Enabled);
    EXPECT_EQ(AlertCell(9, 3), L"Enabled");

    // Read-only number cells start no edit.
    EXPECT_EQ(BeginEdit(9, 0), nullptr);
}

TEST_F(AlertPageTest, CommonPanelCreatesRenamesAndSelectsAlerts)
{
    // A name and Enter for a free number: a Hazard alert, waypoints or not.
    Click(5, 1);
    EXPECT_EQ(alerts->GetCurrentAlert(), 5);
    HWND name = Common().GetNameEdit();
    ::SetFocus(name);
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ECHO"));
    ::SendMessageW(name, EM_SETMODIFY, TRUE, 0);
    Key(VK_RETURN);
    ASSERT_NE(alertDb->GetAlert(5), nullptr);
    // The mission has no waypoints here, yet the panel creates a Hazard alert, unlike the grid
    // edit, which gave Position Error 1-D.
    EXPECT_EQ(alertDb->GetAlert(5)->GetType(), &AlertType::Hazard);
    EXPECT_EQ(AlertCell(5, 1), L"ECHO      ");

    // Cleared and left: the old text comes back, nothing changes.
    ::SetFocus(name);
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SendMessageW(name, EM_SETMODIFY, TRUE, 0);
    Control().SetFocusToGrid();
    Pump();
    // Leaving an emptied name restores the stored padded name and leaves the alert untouched.
    EXPECT_EQ(Text(name), L"ECHO      ");
    EXPECT_EQ(alertDb->GetAlert(5)->GetName(), "ECHO      ");

    // Leaving "undefined" untouched creates nothing.
    Click(6, 1);
    ::SetFocus(name);
    Control().SetFocusToGrid();
    Pump();
    EXPECT_EQ(alertDb->GetAlert(6), nullptr);

    // Type and mode lists of the panel; Corridor swaps the kind panel.
    Click(5, 1);
    // Once alert 5 is current again, a type picked in the panel changes the alert, the kind panel
    // and the grid's type cell together.
    PanelChoose(Common().GetTypeCombo(), L"Corridor");
    EXPECT_EQ(alertDb->GetAlert(5)->GetType(), &AlertType::Corridor);
    EXPECT_EQ(Host().GetCurrentPanel(), &Host().GetRectanglePanel());
    EXPECT_EQ(AlertCell(5, 2), L"Corridor");
    PanelChoose(Common().GetModeCombo(), L"Enabled");
    EXPECT_EQ(AlertCell(5, 3), L"Enabled");

    // Number 12 chosen in the panel's list makes alert 12 current.
    HWND number = Common().GetNumberCombo();
    ::SendMessageW(number, CB_SETCURSEL, 11, 0);
    ::SendMessageW(Common(), WM_COMMAND, MAKEWPARAM(IDC_ALERT_NUMBER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(number));
    Pump();
    EXPECT_EQ(alerts->GetCurrentAlert(), 12);
    EXPECT_EQ(AlertCell(12, 0), L">12");
    // The marker and bold move from row 5 to row 12, and the panel shows the free placeholder name
    // for 12.
    EXPECT_TRUE(Bold(12));
    EXPECT_EQ(AlertCell(5, 0), L"05");
    EXPECT_EQ(Host().GetCurrentNumber(), 12u);
    EXPECT_EQ(Text(name), L"UNDEFINED");
    // Arrow keys in the panel's lists reach the grid as key notes; alert 12 stays.
    EXPECT_EQ(Control().GetCurrentRow(), 12);
    ::SetFocus(number);
    // Down with the focus in the number list moves the current alert from 12 to 13 through the
    // grid.
    Key(VK_DOWN);
    EXPECT_EQ(alerts->GetCurrentAlert(), 13);
    EXPECT_EQ(AlertCell(13, 0), L">13");
}

TEST_F(AlertPageTest, KindPanelFieldsShowAndStoreTheAlertsValues)
{
    AddWaypoint(2, "TWO");
    AddWaypoint(3, "THREE");
    // Waypoints 2 and 3 exist, but the new Hazard alert starts with waypoint 0, meaning no centre.
    auto* circle = static_cast<AlertCircle*>(AddAlert(1, &AlertType::Hazard, "CIRCLE"));
    ASSERT_NE(circle, nullptr);
    Click(1, 1);

    // No centre: "--" on red.
    AlertSpecificCircle& panel = Host().GetCirclePanel();
    EXPECT_EQ(circle->GetWaypoint(), 0u);
    EXPECT_EQ(ComboText(panel.GetWaypointList()), L"--");
    EXPECT_EQ(ListBackground(panel.GetWaypointList()), Red);
    AlertShot("circle-no-centre");
    // List entries read as a three-digit waypoint number, a dash and the name; picking one stores
    // 3 and the red background goes.
    PanelChoose(panel.GetWaypointList(), L"003-THREE");
    EXPECT_EQ(circle->GetWaypoint(), 3u);
    EXPECT_EQ(ListBackground(panel.GetWaypointList()), ::GetSysColor(COLOR_WINDOW));

    // Radius 500 m: zero-padded while focused, blank-padded after; km keeps the number.
    ASSERT_TRUE(circle->SetDistance(Distance(500.0f, &DistanceUnit::Meters)));
    HWND radius = panel.GetRadiusEdit();
    ::SetFocus(radius);
    Pump();
    // Focused, the radius shows six characters with leading zeros, 0500.0; unfocused, leading
    // blanks, " 500.0".
    EXPECT_EQ(Text(radius), L"0500.0");
    Control().SetFocusToGrid();
    Pump();
    EXPECT_EQ(Text(radius), L" 500.0");
    EXPECT_EQ(circle->GetDistance().GetValue(), 500.0f);
    PanelChoose(panel.GetUnitList(), L"km");
    // Changing the unit to km keeps the number 500 and changes only the unit; the value is not
    // converted.
    EXPECT_EQ(circle->GetDistance().GetValue(), 500.0f);
    EXPECT_EQ(circle->GetDistance().GetUnit(), &DistanceUnit::Kilometers);

    // A typed radius is stored on leaving.
    ::SetFocus(radius);
    // The editor's value is set and an Up key sent to it while focused; leaving the field stores
    // whatever it then holds, which the test only requires to differ from 500 and be shown in
    // %6.1f form.
    panel.GetRadiusEditor()->SetValue(12.5);
    ::SendMessageW(radius, WM_KEYDOWN, VK_UP, 0);
    Control().SetFocusToGrid();
    Pump();
    EXPECT_NE(circle->GetDistance().GetValue(), 500.0f);
    EXPECT_EQ(Text(radius), FormatFieldNumber(L"%6.1f", circle->GetDistance().GetValue()));

    // A line whose second waypoint is gone: that list alone on red.
    auto* line = static_cast<AlertLine*>(AddAlert(2, &AlertType::PhaseLine, "LINE"));
    // Only the first waypoint is set; the second stays 0, so its list alone shows "--" on Red.
    ASSERT_TRUE(line->SetFirstWaypoint(2));
    Click(2, 1);
    AlertSpecificLine& lines = Host().GetLinePanel();
    EXPECT_EQ(ComboText(lines.GetFirstList()), L"002-TWO");
    EXPECT_EQ(ComboText(lines.GetSecondList()), L"--");
    EXPECT_EQ(ListBackground(lines.GetFirstList()), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ListBackground(lines.GetSecondList()), Red);
    AlertShot("line-second-missing");

    // Closing a list unchosen shows the stored waypoint again.
    ChooseText(lines.GetFirstList(), L"003-THREE");
    ::SendMessageW(lines, WM_COMMAND, MAKEWPARAM(IDC_LINE_FIRST, CBN_SELENDCANCEL),
                   reinterpret_cast<LPARAM>(lines.GetFirstList()));
    EXPECT_EQ(ComboText(lines.GetFirstList()), L"002-TWO");

    // Rectangle: calc type and distance unit; a refused number is clamped.
    auto* rectangle = static_cast<AlertRectangle*>(AddAlert(3, &AlertType::BufferZone, "RECT"));
    // 9999 m fills the six-character field exactly as 9999.0.
    ASSERT_TRUE(rectangle->SetDistance(Distance(9999.0f, &DistanceUnit::Meters)));
    Click(3, 1);
    AlertSpecificRectangle& rect = Host().GetRectanglePanel();
    PanelChoose(rect.GetCalcList(), L"Great Circle");
    EXPECT_EQ(rectangle->GetCalcType(), &NavigationComputation::GreatCircle);
    PanelChoose(rect.GetUnitList(), L"ft");
    EXPECT_EQ(rectangle->GetDistance().GetUnit(), &DistanceUnit::Feet);
    // Switching to feet keeps the number, so the field still reads 9999.0.
    EXPECT_EQ(Text(rect.GetDistanceEdit()), L"9999.0");

    // Position error limit.
    auto* position = static_cast<AlertPosition*>(AddAlert(4, &AlertType::PositionError2D, "POS"));
    Click(4, 1);
    // The position panel's unit list changes the error limit's unit, and the limit field keeps the
    // %6.1f form of the stored value.
    PanelChoose(Host().GetPositionPanel().GetUnitList(), L"nm");
    EXPECT_EQ(position->GetErrorLimit().GetUnit(), &DistanceUnit::NauticalMiles);
    EXPECT_EQ(Text(Host().GetPositionPanel().GetLimitEdit()), FormatFieldNumber(L"%6.1f", position->GetErrorLimit().GetValue()));
}

TEST_F(AlertPageTest, TimePanelWritesOnLeavingAPickerAndTabLeavesPastTheRemark)
{
    auto* time = static_cast<AlertTime*>(AddAlert(1, &AlertType::TimeDate, "TIME"));
    // Stored time 2010-03-14 09:26:53 UTC; the date picker shows its year and day once alert 1 is
    // current.
    ASSERT_TRUE(time->SetDateTime(ZuluDateTime(2010, 3, 14, 9, 26, 53)));
    Click(1, 1);
    AlertSpecificTime& panel = Host().GetTimePanel();
    SYSTEMTIME shown = {};
    ::SendMessageW(panel.GetDatePicker(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.wYear, 2010);
    EXPECT_EQ(shown.wDay, 14);
    AlertShot("time-panel");

    // Moving between the pickers without a change writes nothing.
    int changes = 0;
    // Observer counting only alert-changed events; the comparison adds 1 for those and 0 for
    // others. It must be removed from the database before it goes out of scope.
    struct Counter : DBObserver
    {
        int* count;
        void OnDatabaseChanged(DBObservable*, int event, unsigned) override { *count += event == DBEventAlertChanged; }
    } counter;
    counter.count = &changes;
    alertDb->AddObserver(&counter);
    ::SetFocus(panel.GetDatePicker());
    // Tab from the date picker reaches the time picker and a second Tab leaves it; with nothing
    // changed no alert-changed event is raised.
    Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), panel.GetTimePicker());
    Key(VK_TAB);
    EXPECT_EQ(changes, 0);

    // A new day, then Tab: the new date with the stored time.
    ::SetFocus(panel.GetDatePicker());
    SYSTEMTIME day = shown;
    day.wDay = 20;
    ::SendMessageW(panel.GetDatePicker(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = panel.GetDatePicker();
    change.nmhdr.idFrom = IDC_TIME_DATE;
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.st = day;
    ::SendMessageW(panel, WM_NOTIFY, IDC_TIME_DATE, reinterpret_cast<LPARAM>(&change));
    // Leaving the date picker writes the new day with the stored clock time, 14 becoming 20 while
    // 09:26:53 stays, and clears the panel's changed flag.
    Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), panel.GetTimePicker());
    EXPECT_EQ(time->GetDateTime(), ZuluDateTime(2010, 3, 20, 9, 26, 53));
    EXPECT_EQ(panel.IsDateTimeChanged(), 0);

    // Tab from the time picker skips the remark box and leaves the panels for the grid.
    Key(VK_TAB);
    // Tab from the time picker passes over the remark box and lands in the grid's name column.
    EXPECT_EQ(Control().HasFocus(), Control().GetGridWindow());
    EXPECT_EQ(Control().GetCurrentColumn(), 1);

    // Enter in the remark box writes it.
    ::SetFocus(panel.GetRemarkEdit());
    ::SendMessageW(panel.GetRemarkEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"MEET AT BRIDGE"));
    ::SendMessageW(panel.GetRemarkEdit(), EM_SETMODIFY, TRUE, 0);
    // Modified text plus Enter through the main loop writes the remark to the alert.
    Key(VK_RETURN);
    EXPECT_EQ(time->GetRemark(), "MEET AT BRIDGE");
    alertDb->RemoveObserver(&counter);
}

TEST_F(AlertPageTest, TabGoesFromTheGridThroughThePanelsAndBack)
{
    AddWaypoint(1, "ONE");
    AddAlert(1, &AlertType::Hazard, "HAZ");
    // Alert 1 is made current from its mode cell; focus then returns to the grid before Tab.
    Click(1, 3);
    Control().SetFocusToGrid();
    Key(VK_TAB);
    // The first Tab from the grid enters the common panel at its number list, then runs through
    // the common panel and the circle panel in order.
    EXPECT_EQ(::GetFocus(), Common().GetNumberCombo());
    for (HWND next : {Common().GetNameEdit(), Common().GetTypeCombo(), Common().GetModeCombo(),
                      Host().GetCirclePanel().GetWaypointList(), Host().GetCirclePanel().GetRadiusEdit(),
                      Host().GetCirclePanel().GetUnitList()}) {
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), next);
    }
    Key(VK_TAB);
    EXPECT_EQ(Control().HasFocus(), Control().GetGridWindow());
    // Tab past the circle panel's last field returns to the grid on the name column.
    EXPECT_EQ(Control().GetCurrentColumn(), 1);

    // Backwards from the grid's first column: the kind panel's last tab stop.
    {
        // Shift is held only inside this block, so later keys are unshifted.
        ShiftHeld shift;
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), Host().GetCirclePanel().GetUnitList());
    }

    // Edit commands with the focus in a panel go to the host; a circle panel does nothing.
    Command(ID_EDIT_DELETE);
    Command(ID_EDIT_CUT);
    EXPECT_NE(alertDb->GetAlert(1), nullptr);

    // With several rows selected no panel is shown: a Tab the host gets goes back to the page.
    AddAlert(2, &AlertType::Hazard, "TWO");
    SelectRows({1, 2});
    // Records each key-down reaching the page and swallows it, result 0 with TRUE, so the page's
    // own handler does not run while it is subclassed.
    struct KeySpy : CMessageMap
    {
        std::vector<WPARAM> keys;
        BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result, DWORD) override
        {
            if (msg != WM_KEYDOWN)
                return FALSE;
            keys.push_back(wParam);
            result = 0;
            return TRUE;
        }
    } spy;
    CContainedWindow spyWindow(&spy);
    ASSERT_TRUE(spyWindow.SubclassWindow(*alerts));
    // Sent straight to the host, so a Tab the host cannot use, with no panel shown, must be passed
    // on to the page.
    Host().SendMessage(WM_KEYDOWN, VK_TAB, 0x000F0001);
    // Unsubclassed before checking, so the page is restored even when the expectation fails.
    spyWindow.UnsubclassWindow(TRUE);
    EXPECT_EQ(spy.keys, std::vector<WPARAM>{VK_TAB});
    EXPECT_FALSE(Common().IsWindowVisible());
}

TEST_F(AlertPageTest, CopiedAlertsPasteAsCopiesAfterAskingBeforeOverwriting)
{
    AddWaypoint(1, "ONE");
    AddWaypoint(2, "TWO");
    auto* three = static_cast<AlertCircle*>(AddAlert(3, &AlertType::Anchor, "THREE"));
    ASSERT_TRUE(three->SetWaypoint(2));
    ASSERT_TRUE(three->SetDistance(Distance(42.0f, &DistanceUnit::Yards)));
    auto* four = static_cast<AlertRectangle*>(AddAlert(4, &AlertType::BufferZone, "FOUR"));
    ASSERT_TRUE(four->SetFirstWaypoint(1));
    ASSERT_TRUE(four->SetSecondWaypoint(2));
    // Alert 4 is enabled so the copy's mode can be checked.
    alertDb->SetModeRange(&AlertMode::Enabled, 4, 4);
    SelectRows({3, 4});
    Control().SetFocusToGrid();
    Command(ID_EDIT_COPY);
    ASSERT_EQ(alerts->GetClipboard().size(), 2u);

    // Answers every message box with OK until changed, and records the boxes shown.
    MessageBoxCapture answers(IDOK);
    SelectRows({10});
    Control().SetFocusToGrid();
    // Rows 10 and 11 are free, so the paste asks nothing.
    Command(ID_EDIT_PASTE);
    EXPECT_TRUE(answers.GetShown().empty());
    auto* ten = dynamic_cast<AlertCircle*>(alertDb->GetAlert(10));
    auto* eleven = dynamic_cast<AlertRectangle*>(alertDb->GetAlert(11));
    ASSERT_NE(ten, nullptr);
    ASSERT_NE(eleven, nullptr);
    // Copies are named "COPY" plus the two-digit source number, padded to ten: source 3 gives
    // "COPY03    ". Type, waypoints, distance and mode are copied too.
    EXPECT_EQ(ten->GetName(), "COPY03    ");
    EXPECT_EQ(ten->GetType(), &AlertType::Anchor);
    EXPECT_EQ(ten->GetWaypoint(), 2u);
    EXPECT_EQ(ten->GetDistance().GetValue(), 42.0f);
    EXPECT_EQ(eleven->GetName(), "COPY04    ");
    EXPECT_EQ(eleven->GetMode(), &AlertMode::Enabled);
    EXPECT_EQ(eleven->GetSecondWaypoint(), 2u);
    EXPECT_EQ(AlertCell(11, 1), L"COPY04    ");
    EXPECT_EQ(AlertCell(11, 2), L"Buffer Zone");
    // Four alerts are used: the sources 3 and 4 and the copies 10 and 11.
    EXPECT_EQ(Pane(2), "Alerts Used: 4");

    // Over an alert: question 41 first; Cancel changes nothing.
    answers.SetAnswer(IDCANCEL);
    // Pasting two alerts at 11 would cover occupied 11 and free 12, so one overwrite question
    // appears; Cancel leaves both as they were.
    SelectRows({11});
    Control().SetFocusToGrid();
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_NE(answers.GetLast().text.find(L"Overwrite Alert(s)?"), std::wstring::npos);
    EXPECT_EQ(alertDb->GetAlert(11)->GetType(), &AlertType::BufferZone);
    EXPECT_EQ(alertDb->GetAlert(12), nullptr);

    // Where Paste is offered.
    struct Case
    {
        std::vector<int> rows;
        bool allowed;
    } cases[] = {{{33}, false}, {{32}, true}, {{20, 21}, true}, {{20}, true}};
    for (const Case& c : cases) {
        SelectRows(c.rows);
        EXPECT_EQ(alerts->CanPaste(), c.allowed) << c.rows.front();
    }
    SelectRows({3, 4});
    Control().SetFocusToGrid();
    // Cut removes alerts 3 and 4, and their rows show the free "undefined" again.
    Command(ID_EDIT_CUT);
    EXPECT_EQ(alertDb->GetAlert(3), nullptr);
    EXPECT_EQ(AlertCell(3, 1), L"undefined");
    alerts->Copy(); // nothing selected: the clipboard stays
    SelectRows({10, 11, 12});
    Control().SetFocusToGrid();
    Command(ID_EDIT_COPY);
    ASSERT_EQ(alerts->GetClipboard().size(), 2u); // 12 holds no alert
    SelectRows({20, 21, 22});
    // Three selected rows with two copied alerts is refused.
    EXPECT_FALSE(alerts->CanPaste());
}

TEST_F(AlertPageTest, MoreThanTwoEnabledAreasTurnAllTheirRowsRed)
{
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    // Three Area alerts, each enabled, exceed two enabled areas.
    for (unsigned n : {2u, 5u, 9u}) {
        AddAlert(n, &AlertType::Area, "AREA");
        alertDb->SetModeRange(&AlertMode::Enabled, n, n);
    }
    // Every cell of every enabled area row turns Red, not just one column.
    for (int row : {2, 5, 9})
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ForeColor(row, c), Red) << row;
    EXPECT_EQ(Pane(1), "Areas Enabled: 3");
    AlertShot("areas-red");
    // Disabling 5 leaves two enabled areas, and all three rows, including the disabled one, return
    // to normal text.
    alertDb->SetModeRange(&AlertMode::Disabled, 5, 5);
    for (int row : {2, 5, 9})
        EXPECT_EQ(ForeColor(row, 1), text) << row;
    EXPECT_EQ(Pane(1), "Areas Enabled: 2");
    alertDb->SetModeRange(&AlertMode::Enabled, 5, 5);
    // Re-enabling 5 and deleting 9 again gives two enabled areas, so rows 2 and 9 show normal
    // text.
    alertDb->DeleteAlert(9);
    EXPECT_EQ(ForeColor(2, 1), text);
    EXPECT_EQ(ForeColor(9, 1), text);
}

TEST_F(AlertPageTest, MenusAndMergeReset)
{
    AddAlert(2, &AlertType::Hazard, "TWO");
    // Pop-ups are initialised through the main window, so that is the window watched.
    MenuSpy spy(*window);
    for (int column : {1, 2, 3}) {
        // A right click on a name, type or mode cell followed by the context-menu message opens no
        // pop-up.
        Click(2, column, 2);
        POINT point = {10, 10};
        alerts->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Control().GetGridWindow()),
                            MAKELPARAM(point.x, point.y));
        Pump();
    }
    EXPECT_EQ(spy.opened, 0);
    // Only the number column offers the pop-up, with cut, copy, paste and delete in that order.
    Click(2, 0, 2);
    alerts->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Control().GetGridWindow()), MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(spy.opened, 1);
    EXPECT_EQ(spy.items, (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE}));

    // The Edit pop-up: grayed while the focus is outside the grid.
    HMENU edit = ::GetSubMenu(::GetMenu(*window), 1);
    ::SetFocus(Common().GetNameEdit());
    alerts->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_DESELECT_ALL})
        EXPECT_TRUE(::GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // With a row selected and the focus in the grid the commands are enabled, except Paste, since
    // nothing has been copied in this test.
    SelectRows({2});
    Control().SetFocusToGrid();
    alerts->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_EDIT_DESELECT_ALL})
        EXPECT_FALSE(::GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_TRUE(::GetMenuState(edit, ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED);

    // Select All leaves no current alert; a merge makes alert 1 current.
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(alerts->GetCurrentAlert(), 0);
    EXPECT_EQ(AlertCell(1, 0), L"01");
    // An alert added between merge begin and merge end is shown after the merge, which also makes
    // alert 1 current again.
    mission->SetState(DBEventMergeBegin);
    AddAlert(7, &AlertType::Anchor, "MERGED");
    mission->SetState(DBEventMergeEnd);
    EXPECT_EQ(alerts->GetCurrentAlert(), 1);
    EXPECT_EQ(AlertCell(1, 0), L">01");
    EXPECT_TRUE(Bold(1));
    EXPECT_EQ(AlertCell(7, 1), L"MERGED    ");
    // Alerts 2 and 7 are used.
    EXPECT_EQ(Pane(2), "Alerts Used: 2");

    // A clear empties the clipboard and shows number 1 free.
    SelectRows({2});
    Control().SetFocusToGrid();
    Command(ID_EDIT_COPY);
    // A clear wrapped in begin and end drops every alert and empties the page's clipboard, and the
    // host goes back to number 1 as a free number.
    mission->SetState(DBEventClearBegin);
    alertDb->DeleteAll();
    mission->SetState(DBEventClearEnd);
    EXPECT_TRUE(alerts->GetClipboard().empty());
    EXPECT_EQ(Host().GetCurrentNumber(), 1u);
    EXPECT_EQ(Text(Common().GetNameEdit()), L"UNDEFINED");
}

} // namespace
