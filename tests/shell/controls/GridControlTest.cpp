// GridControl on real windows: a test window hosts a 1001 x 27 grid with two
// fixed rows and columns; mouse and keys go in as messages.
#include "shell/controls/GridControl.h"

#include "core/MessageBoxSeam.h"
#include "shell/controls/ControlBeep.h"
#include "tests/support/GridCells.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// kGridId reappears in the low word of WM_GRID_ROWSSELECTED's wParam. Only the first 40 rows and
// the fixed cells get text in SetUp.
const int kRows = 1001, kColumns = 27, kFixed = 2;
const int kGridId = 4711;
const int kEditorId = 4712;

// One message the grid sent to its owner, kept exactly as received.
struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The owner: logs every grid notification, lends an edit box for each edit
// and accepts or refuses its end.
class OwnerWindow : public CWindowImpl<OwnerWindow, CWindow, CFrameWinTraits> {
public:
    DECLARE_WND_CLASS_EX(L"GridTestOwner", 0, COLOR_BTNFACE)

    BEGIN_MSG_MAP(OwnerWindow)
        MESSAGE_RANGE_HANDLER(WM_GRID_CELLCHANGED, WM_GRID_KEY, OnGrid)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    END_MSG_MAP()

    LRESULT OnGrid(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        // Every message in the range is logged before it is answered, so tests can count even the
        // messages they refuse.
        m_log.push_back({msg, wParam, lParam});
        // For WM_GRID_BEGINEDIT, lParam points at a GridEditInfo. Its cell, position, size and
        // text are copied out so tests can check them after the message returns. A null text
        // counts as empty.
        if (msg == WM_GRID_BEGINEDIT) {
            auto info = reinterpret_cast<GridEditInfo*>(lParam);
            m_beginInfo = {info->m_Row, info->m_Column, info->m_X, info->m_Y, info->m_Width, info->m_Height};
            m_beginText = info->m_Text ? info->m_Text : L"";
            // Returning 0 lends no editor. Otherwise the editor receives the start text and its
            // handle is the answer.
            if (!m_lendEditor)
                return 0;
            m_editor.SetWindowText(info->m_Text ? info->m_Text : L"");
            return reinterpret_cast<LRESULT>(m_editor.m_hWnd);
        }
        if (msg == WM_GRID_ENDEDIT)
            return m_refuse ? 1 : 0;
        return 0;
    }
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        // Key-downs are logged as well, so a Tab the grid passes on to its owner shows up in the
        // count.
        m_log.push_back({msg, wParam, lParam});
        return 0;
    }

    // Created anew in each SetUp as a hidden child of the grid. Its visibility tells whether an
    // edit is open.
    CWindow m_editor;
    bool m_lendEditor = true;
    bool m_refuse = false;
    struct {
        int row, column, x, y, width, height;
    } m_beginInfo = {};
    std::wstring m_beginText;
    std::vector<Notification> m_log;
};

// Delivers whatever was posted to this thread (bounded).
void Pump()
{
    MSG msg;
    // The bound keeps a source that keeps posting messages from hanging the test.
    for (int i = 0; i < 10000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void SetModifiers(bool shift, bool ctrl)
{
    // The rest of the thread's keyboard state is read first so only Shift and Ctrl change. 0x80
    // marks a key as down for GetKeyState readers in the grid.
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(state);
}

class GridTest : public ::testing::Test {
protected:
    // One owner window for the suite: showing a top-level window is slow here.
    static void SetUpTestSuite()
    {
        // Created on the heap and deleted in TearDownTestSuite. It is brought to the foreground so
        // focus checks have a chance to hold.
        s_owner = new OwnerWindow;
        RECT frame = {40, 40, 680, 520};
        s_owner->Create(nullptr, frame, L"Grid test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
        s_owner->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(*s_owner);
    }
    static void TearDownTestSuite()
    {
        // Pumping after DestroyWindow delivers what is still queued for the window before the C++
        // object behind it is deleted.
        if (s_owner->m_hWnd)
            s_owner->DestroyWindow();
        Pump();
        delete s_owner;
        s_owner = nullptr;
    }

    // Binds to the suite's owner, which SetUpTestSuite creates before any fixture is constructed.
    GridTest() : m_owner(*s_owner) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_owner.m_hWnd);
        m_owner.m_lendEditor = true;
        m_owner.m_refuse = false;
        RECT area = {8, 8, 620, 440};
        ASSERT_TRUE(m_grid.Create(m_owner, area, nullptr, 0, 0, kGridId));
        // Created without WS_VISIBLE, so it stays hidden until the grid shows it for an edit.
        m_owner.m_editor.Create(L"EDIT", m_grid, RectArg(), nullptr, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0,
                                kEditorId);
        // Notifications stay off while the grid is sized and filled, then are turned back on. The
        // log is cleared after the pump, so each test starts with an empty log and the current
        // cell at (kFixed, kFixed).
        m_grid.EnableNotifications(false);
        m_grid.SetNotifyWindow(m_owner);
        m_grid.SetSize(kRows, kColumns);
        CComPtr<IMSFlexGrid> grid = m_grid.GetGrid();
        ASSERT_TRUE(grid);
        grid->put_FixedRows(kFixed);
        grid->put_FixedCols(kFixed);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (r < kFixed || c < kFixed || r < 40)
                    grid->put_TextMatrix(r, c, CComBSTR((std::to_wstring(r) + L"," + std::to_wstring(c)).c_str()));
        m_grid.SetCurrentRow(kFixed);
        m_grid.SetCurrentColumn(kFixed);
        m_grid.EnableNotifications(true);
        SetModifiers(false, false);
        Pump();
        m_owner.m_log.clear();
    }
    void TearDown() override
    {
        SetModifiers(false, false);
        if (m_grid.m_hWnd)
            m_grid.DestroyWindow();
        Pump();
    }

    // The inner control window, which differs from m_grid, the host window that owns it.
    HWND Control() { return m_grid.GetGridWindow(); }
    CComPtr<IMSFlexGrid> Grid() { return m_grid.GetGrid(); }

    // The point is in the control's client coordinates, as the mapping in Press assumes.
    POINT CellCentre(int row, int column) { return testsupport::GridCellPoint(Grid(), row, column); }

    // A press as the system delivers it: the parent hears of it first.
    void Press(int row, int column, int button, WPARAM keys)
    {
        // The point is kept for Release, so press and release happen at the same place even if
        // rows change in between.
        POINT point = CellCentre(row, column);
        m_point = point;
        POINT inGrid = point;
        ::MapWindowPoints(Control(), m_grid, &inGrid, 1);
        UINT down = button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        ::SendMessageW(m_grid, WM_PARENTNOTIFY, down, MAKELPARAM(inGrid.x, inGrid.y));
        ::SendMessageW(Control(), down, keys | (button == 1 ? MK_LBUTTON : MK_RBUTTON), MAKELPARAM(point.x, point.y));
    }
    void Release(int button, WPARAM keys)
    {
        ::SendMessageW(Control(), button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, keys, MAKELPARAM(m_point.x, m_point.y));
        // The pump delivers whatever the grid posted while handling the press and release.
        Pump();
    }
    void Click(int row, int column, int button = 1, WPARAM keys = 0)
    {
        Press(row, column, button, keys);
        Release(button, keys);
    }
    int Key(WPARAM key, bool shift = false, bool ctrl = false)
    {
        // The modifiers are held only around this one key and are cleared again before the pump.
        SetModifiers(shift, ctrl);
        // The window an owner passes is the focus window: the open editor or the control.
        // (Other programs' windows may take the activation, and the focus, away meanwhile.)
        HWND target = m_owner.m_editor.IsWindowVisible() ? m_owner.m_editor.m_hWnd : Control();
        // TranslateKey gets first chance at the message. Only when it returns 0 is the key
        // translated and dispatched normally. Its result is what the test sees.
        MSG msg = {target, WM_KEYDOWN, key, 1, 0, {0, 0}};
        int result = m_grid.TranslateKey(msg);
        if (!result) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        SetModifiers(false, false);
        Pump();
        return result;
    }
    int Count(UINT message) const
    {
        int count = 0;
        for (const Notification& n : m_owner.m_log)
            count += n.message == message;
        return count;
    }
    // The newest logged message of that kind, or null when there is none.
    const Notification* Last(UINT message) const
    {
        for (auto it = m_owner.m_log.rbegin(); it != m_owner.m_log.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }
    // Asks IsCellSelected for all 1001 × 27 = 27027 cells, fixed ones included.
    int SelectedCells() const
    {
        int count = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                count += m_grid.IsCellSelected(r, c);
        return count;
    }
    std::wstring Text(int row, int column)
    {
        CComBSTR text;
        Grid()->get_TextMatrix(row, column, &text);
        // An empty cell can come back as a null BSTR, which is turned into an empty string.
        return text.m_str ? text.m_str : L"";
    }
    // Focus is the thread's only while its window is active; other test
    // programs running beside this one may take the activation.
    void ExpectFocus(HWND window)
    {
        // Focus is checked only while the owner is active. When another window has taken
        // activation, the check is skipped rather than failed.
        if (::GetActiveWindow() == m_owner.m_hWnd) {
            EXPECT_EQ(::GetFocus(), window);
        }
    }
    void Shot(const char* what)
    {
        ::RedrawWindow(m_owner, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::SaveScreenshot(m_owner, "grid_control", what);
    }

    static OwnerWindow* s_owner;
    OwnerWindow& m_owner;
    GridControl m_grid;
    POINT m_point = {};
};

OwnerWindow* GridTest::s_owner = nullptr;

TEST_F(GridTest, RowHeaderClickSelectsWholeRowAndCtrlClickTogglesIt)
{
    // A click on the row header selects all 27 cells of row 5 and makes row 5 current. The column
    // stays at kFixed.
    m_grid.SetSelectionMode(GRIDSEL_ROWS);
    Click(5, 0);
    std::vector<int> rows;
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, std::vector<int>{5});
    EXPECT_EQ(SelectedCells(), kColumns);
    FlexGridCellView view;
    ASSERT_TRUE(FlexGridViewCell(Control(), 5, 0, &view));
    EXPECT_EQ(view.back, ::GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_TRUE(Last(WM_GRID_ROWSSELECTED));
    EXPECT_EQ(Last(WM_GRID_ROWSSELECTED)->wParam, static_cast<WPARAM>(MAKELONG(kGridId, 1)));
    EXPECT_EQ(m_grid.GetCurrentRow(), 5);
    EXPECT_EQ(m_grid.GetCurrentColumn(), kFixed);
    Shot("selected-row");

    // Ctrl on fixed column 1 also acts on the whole row. A second Ctrl-click on row 5 takes it
    // out.
    Click(9, 1, 1, MK_CONTROL);
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, (std::vector<int>{5, 9}));
    Click(5, 0, 1, MK_CONTROL);
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, std::vector<int>{9});
    // Shift extends from the anchor row.
    Click(12, 0, 1, MK_SHIFT);
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
}

// One step of a mouse case: the press, and what must hold after it.
struct MouseStep {
    // button is 1 for left and 2 for right, as Press and the HIWORD check of WM_GRID_CLICK use it.
    int button;
    WPARAM keys;
    int row, column;
    int selected;          // cells selected afterwards
    int firstRow, firstColumn, lastRow, lastColumn; // the selected rectangle (when selected > 0)
    bool click;            // WM_GRID_CLICK posted
};

struct MouseCase {
    const char* name;
    int mode;
    bool range; // SetSelectionRange(1, 2, 15, -1)
    std::vector<MouseStep> steps;
};

TEST_F(GridTest, MouseSelectionCases)
{
    // In the first case, Shift from (10,5) to (12,7) marks 3 × 3 = 9 cells. A right click inside
    // them keeps them, and one at (20,3) outside leaves none. In the range cases, row 16 lies
    // beyond the limit of 15 set by SetSelectionRange.
    const MouseCase cases[] = {
        {"plain click moves, shift marks from the anchor, right click keeps",
         GRIDSEL_CELLS,
         false,
         {{1, 0, 10, 5, 0, 0, 0, 0, 0, true},
          {1, MK_SHIFT, 12, 7, 9, 10, 5, 12, 7, true},
          {2, 0, 11, 6, 9, 10, 5, 12, 7, true},
          {2, 0, 20, 3, 0, 0, 0, 0, 0, true}}},
        {"ctrl toggles single cells",
         GRIDSEL_CELLS,
         false,
         {{1, MK_CONTROL, 4, 4, 1, 4, 4, 4, 4, true},
          {1, MK_CONTROL, 4, 4, 0, 0, 0, 0, 0, true}}},
        {"shift outside the range clears and posts nothing",
         GRIDSEL_CELLS,
         true,
         {{1, 0, 5, 5, 0, 0, 0, 0, 0, true},
          {1, MK_SHIFT, 7, 7, 9, 5, 5, 7, 7, true},
          {1, MK_SHIFT, 16, 5, 0, 0, 0, 0, 0, false}}},
        {"ctrl outside the range changes nothing and posts nothing",
         GRIDSEL_CELLS,
         true,
         {{1, 0, 5, 5, 0, 0, 0, 0, 0, true},
          {1, MK_SHIFT, 7, 7, 9, 5, 5, 7, 7, true},
          {1, MK_CONTROL, 16, 5, 9, 5, 5, 7, 7, false}}},
        {"mode 0 posts nothing", 0, false, {{1, 0, 6, 6, 0, 0, 0, 0, 0, false}}},
        {"column header selects the column", GRIDSEL_COLUMNS | GRIDSEL_CELLS, false,
         {{1, 0, 0, 4, kRows, 0, 4, kRows - 1, 4, false}}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is cleared and the mode set for each case, so cases do not carry
        // selections into one another.
        m_grid.ClearSelection();
        m_grid.SetSelectionMode(c.mode);
        if (c.range)
            m_grid.SetSelectionRange(1, 2, 15, -1);
        for (const MouseStep& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "step at " << step.row << "," << step.column);
            // Cleared per step so the click count covers just this press and release.
            m_owner.m_log.clear();
            Click(step.row, step.column, step.button, step.keys);
            EXPECT_EQ(SelectedCells(), step.selected);
            if (step.selected > 0) {
                EXPECT_TRUE(m_grid.IsCellSelected(step.firstRow, step.firstColumn));
                EXPECT_TRUE(m_grid.IsCellSelected(step.lastRow, step.lastColumn));
            }
            EXPECT_EQ(Count(WM_GRID_CLICK), step.click ? 1 : 0);
            if (step.click) {
                EXPECT_EQ(HIWORD(Last(WM_GRID_CLICK)->wParam), step.button);
            }
        }
    }
    // A plain click made the clicked cell current.
    m_grid.SetSelectionMode(GRIDSEL_CELLS);
    Click(8, 9);
    EXPECT_EQ(m_grid.GetCurrentRow(), 8);
    EXPECT_EQ(m_grid.GetCurrentColumn(), 9);
    // Leaves a 4 × 4 rectangle from (8,9) to (11,12) for the screenshot.
    Click(11, 12, 1, MK_SHIFT);
    Shot("cell-rectangle");
}

TEST_F(GridTest, HiddenRowUnderTheMouseGivesTheNextVisibleOne)
{
    m_grid.SetSelectionMode(GRIDSEL_ROWS);
    // The row hides between press and release, so the mouse row is a hidden one.
    Press(8, 0, 1, 0);
    Grid()->put_RowHeight(8, 0);
    Release(1, 0);
    std::vector<int> rows;
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, std::vector<int>{9});

    // Hidden to the end of the grid: R0.
    Grid()->put_RowHeight(8, -1);
    Press(10, 0, 1, 0);
    for (int r = 10; r < kRows; ++r)
        Grid()->put_RowHeight(r, 0);
    Release(1, 0);
    m_grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, std::vector<int>{kFixed});
}

TEST_F(GridTest, SelectionRangeAndSelectAll)
{
    m_grid.SetSelectionMode(GRIDSEL_CELLS);
    // The range runs from row 2, column 1 to the end (-1), giving 999 × 26 = 25974 cells. Row 1
    // and column 0 stay out.
    m_grid.SetSelectionRange(2, 1, -1, -1);
    m_grid.SelectAll();
    EXPECT_TRUE(m_grid.IsCellSelected(2, 1));
    EXPECT_TRUE(m_grid.IsCellSelected(kRows - 1, kColumns - 1));
    EXPECT_FALSE(m_grid.IsCellSelected(1, 1));
    EXPECT_FALSE(m_grid.IsCellSelected(2, 0));
    EXPECT_EQ(SelectedCells(), (kRows - 2) * (kColumns - 1));
    // Select All keeps the current cell.
    EXPECT_EQ(m_grid.GetCurrentRow(), kFixed);

    m_grid.ClearSelection();
    EXPECT_EQ(SelectedCells(), 0);
    // A cell whose colours were never set comes back readable.
    FlexGridCellView view;
    // Row 500 never had text or colours set.
    ASSERT_TRUE(FlexGridViewCell(Control(), 500, 20, &view));
    EXPECT_EQ(view.back, RGB(255, 255, 255));
    EXPECT_EQ(view.fore, RGB(0, 0, 0));
    // Owners' own colours come back as they set them.
    m_grid.SetCurrentRow(3);
    m_grid.SetCurrentColumn(3);
    // While selected, the cell shows the highlight colour. Deselecting brings back the owner's
    // red, not white.
    m_grid.SetCurrentCellBackColor(RGB(255, 0, 0));
    EXPECT_EQ(m_grid.SelectCell(3, 3), 1);
    ASSERT_TRUE(FlexGridViewCell(Control(), 3, 3, &view));
    EXPECT_EQ(view.back, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(m_grid.DeselectCell(3, 3), 1);
    ASSERT_TRUE(FlexGridViewCell(Control(), 3, 3, &view));
    EXPECT_EQ(view.back, RGB(255, 0, 0));
    // Row kRows and column kColumns are one past the end, so both calls return 0.
    EXPECT_EQ(m_grid.SelectCell(kRows, 0), 0);
    EXPECT_EQ(m_grid.SetCellReadOnly(0, kColumns, true), 0);
}

TEST_F(GridTest, CurrentCellAndNotifications)
{
    // Out of range, row kRows is refused and the current row stays kFixed. A valid row returns the
    // previous current row, kFixed.
    EXPECT_EQ(m_grid.SetCurrentRow(kRows), kRows - 1);
    EXPECT_EQ(m_grid.GetCurrentRow(), kFixed);
    EXPECT_EQ(m_grid.SetCurrentRow(7), kFixed);

    // A Row put reports the move before it returns.
    Pump();
    m_owner.m_log.clear();
    // Moving the row through the control itself still reaches the owner, with lParam packed as
    // MAKELONG(row, column).
    Grid()->put_Row(9);
    EXPECT_EQ(m_grid.GetCurrentRow(), 9);
    Pump();
    ASSERT_EQ(Count(WM_GRID_CURRENTCELL), 1);
    EXPECT_EQ(Last(WM_GRID_CURRENTCELL)->lParam, MAKELONG(9, kFixed));

    // With notifications off a move through the control is not reported.
    m_owner.m_log.clear();
    m_grid.EnableNotifications(false);
    // GetCurrentRow still reports 9 after this, so moves made while notifications are off do not
    // update it.
    Grid()->put_Row(20);
    m_grid.EnableNotifications(true);
    Pump();
    EXPECT_EQ(Count(WM_GRID_CURRENTCELL), 0);
    EXPECT_EQ(m_grid.GetCurrentRow(), 9);

    // Writing the current cell is reported at once.
    m_grid.SetCurrentRow(4);
    m_owner.m_log.clear();
    // Returns the text the cell held before ("4,2") and reports the change with the cell packed
    // into lParam.
    CComBSTR previous = m_grid.SetCurrentCellText(CComBSTR(L"NEW"));
    EXPECT_EQ(previous, L"4,2");
    EXPECT_EQ(Text(4, kFixed), L"NEW");
    ASSERT_EQ(Count(WM_GRID_CELLCHANGED), 1);
    EXPECT_EQ(Last(WM_GRID_CELLCHANGED)->lParam, MAKELONG(4, kFixed));
}

// reported is the key in the low word of WM_GRID_KEY's lParam. The high word carries 1 for Shift
// and 2 for Ctrl.
struct KeyCase {
    const char* name;
    int rowOffset;
    int row, column;  // start
    WPARAM key;
    bool shift, ctrl;
    int result;
    int endRow, endColumn;
    WPARAM reported;  // the key of WM_GRID_KEY, 0 for none
};

TEST_F(GridTest, KeyCases)
{
    // Tab moves right and is reported as VK_RIGHT, except in the last column, where it stays and
    // is reported as VK_TAB. With row offset 1, Up can reach the last fixed row kFixed - 1.
    const KeyCase cases[] = {
        {"tab in the last column", 0, 5, kColumns - 1, VK_TAB, false, false, 1, 5, kColumns - 1, VK_TAB},
        {"tab elsewhere moves right", 0, 5, 5, VK_TAB, false, false, 1, 5, 6, VK_RIGHT},
        {"shift tab in the first cell column", 0, 5, kFixed, VK_TAB, true, false, 1, 5, kFixed, VK_TAB},
        {"shift tab moves left", 0, 5, 5, VK_TAB, true, false, 1, 5, 4, VK_LEFT},
        {"down", 0, 5, 5, VK_DOWN, false, false, 1, 6, 5, VK_DOWN},
        {"up stops at the fixed rows", 0, kFixed, 5, VK_UP, false, false, 1, kFixed, 5, VK_UP},
        {"up reaches the last fixed row with an offset", 1, kFixed, 5, VK_UP, false, false, 1, kFixed - 1, 5, VK_UP},
        {"home", 0, 30, 9, VK_HOME, false, false, 1, 30, kFixed, VK_HOME},
        {"ctrl home", 0, 30, 9, VK_HOME, false, true, 1, kFixed, kFixed, VK_HOME},
        {"a letter is left to the caller", 0, 5, 5, 'A', false, false, 0, 5, 5, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset is set on every case, so the one case using 1 does not leak into the next.
        m_grid.SetRowOffset(c.rowOffset);
        m_grid.SetCurrentRow(c.row);
        m_grid.SetCurrentColumn(c.column);
        ::SetFocus(Control());
        Pump();
        m_owner.m_log.clear();
        EXPECT_EQ(Key(c.key, c.shift, c.ctrl), c.result);
        EXPECT_EQ(m_grid.GetCurrentRow(), c.endRow);
        EXPECT_EQ(m_grid.GetCurrentColumn(), c.endColumn);
        if (c.reported) {
            ASSERT_EQ(Count(WM_GRID_KEY), 1);
            EXPECT_EQ(LOWORD(Last(WM_GRID_KEY)->lParam), c.reported);
            EXPECT_EQ(HIWORD(Last(WM_GRID_KEY)->lParam), (c.shift ? 1 : 0) | (c.ctrl ? 2 : 0));
        } else {
            EXPECT_EQ(Count(WM_GRID_KEY), 0);
        }
    }
    // The row-offset case left the current cell in a fixed row: Enter edits it.
    m_grid.SetRowOffset(1);
    m_grid.SetCurrentRow(kFixed);
    ::SetFocus(Control());
    Key(VK_UP);
    m_owner.m_log.clear();
    EXPECT_EQ(Key(VK_RETURN), 1);
    ASSERT_EQ(Count(WM_GRID_BEGINEDIT), 1);
    EXPECT_EQ(m_owner.m_beginInfo.row, kFixed - 1);
}

TEST_F(GridTest, KeysScrollTheCurrentCellIntoView)
{
    ::SetFocus(Control());
    m_grid.SetCurrentRow(kFixed);
    // Sixty downs from row kFixed end at row 62, which must have scrolled into view.
    for (int i = 0; i < 60; ++i)
        Key(VK_DOWN);
    EXPECT_EQ(m_grid.GetCurrentRow(), kFixed + 60);
    EXPECT_TRUE(m_grid.IsRowVisible(kFixed + 60));
    long top = 0;
    Grid()->get_TopRow(&top);
    EXPECT_GT(top, kFixed);
    // The scroll bar shows the new place, at once or when its redraw interval is over.
    DWORD until = ::GetTickCount() + 5000;
    while (::GetScrollPos(Control(), SB_VERT) != top - kFixed && ::GetTickCount() < until) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Pump();
    }
    EXPECT_EQ(::GetScrollPos(Control(), SB_VERT), top - kFixed);
    // The control leaves Enter and other keys to its owner.
    CComPtr<IOleInPlaceActiveObject> active;
    ASSERT_TRUE(SUCCEEDED(Grid()->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))));
    MSG enter = {Control(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    // S_FALSE for Enter leaves the key to the owner. Page Down returns S_OK.
    EXPECT_EQ(active->TranslateAccelerator(&enter), S_FALSE);
    MSG down = {Control(), WM_KEYDOWN, VK_NEXT, 0, 0, {0, 0}};
    EXPECT_EQ(active->TranslateAccelerator(&down), S_OK);
}

TEST_F(GridTest, EnterEditsEscRestoresAndRefusalKeepsTheEditor)
{
    m_grid.SetCurrentRow(6);
    m_grid.SetCurrentColumn(4);
    ::SetFocus(Control());
    EXPECT_EQ(Key(VK_RETURN), 1);
    ASSERT_EQ(Count(WM_GRID_BEGINEDIT), 1);
    long left = 0, top = 0;
    Grid()->get_CellLeft(&left);
    Grid()->get_CellTop(&top);
    // The control reports cell places in twips, so the editor's pixel x is CellLeft /
    // TwipsPerPixelX. The editor's left edge, mapped into host coordinates, must match it.
    EXPECT_EQ(m_owner.m_beginInfo.x, left / GridControl::TwipsPerPixelX());
    EXPECT_EQ(m_owner.m_beginInfo.y, top / GridControl::TwipsPerPixelY());
    EXPECT_EQ(m_owner.m_beginText, L"6,4");
    EXPECT_TRUE(m_owner.m_editor.IsWindowVisible());
    ExpectFocus(m_owner.m_editor);
    RECT editor;
    m_owner.m_editor.GetWindowRect(&editor);
    ::MapWindowPoints(nullptr, m_grid, reinterpret_cast<POINT*>(&editor), 2);
    EXPECT_EQ(editor.left, m_owner.m_beginInfo.x);
    Shot("open-editor");

    // Esc: the start text goes back, the owner is not asked.
    Grid()->put_TextMatrix(6, 4, CComBSTR(L"typed"));
    m_owner.m_log.clear();
    Key(VK_ESCAPE);
    EXPECT_EQ(Text(6, 4), L"6,4");
    EXPECT_EQ(Count(WM_GRID_ENDEDIT), 0);
    EXPECT_FALSE(m_owner.m_editor.IsWindowVisible());
    ExpectFocus(Control());

    // Enter refused: the editor stays; accepted: it closes.
    Key(VK_RETURN);
    m_owner.m_refuse = true;
    m_owner.m_log.clear();
    // A refused Enter beeps once and keeps the editor open with focus. Once accepted, a second
    // WM_GRID_ENDEDIT closes it.
    unsigned beeps = ControlBeepCount();
    Key(VK_RETURN);
    EXPECT_EQ(ControlBeepCount(), beeps + 1);
    EXPECT_EQ(Count(WM_GRID_ENDEDIT), 1);
    EXPECT_TRUE(m_owner.m_editor.IsWindowVisible());
    ExpectFocus(m_owner.m_editor);
    m_owner.m_refuse = false;
    Key(VK_RETURN);
    EXPECT_EQ(Count(WM_GRID_ENDEDIT), 2);
    EXPECT_FALSE(m_owner.m_editor.IsWindowVisible());

    // Tab accepted ends the edit and passes the key on to the owner.
    Key(VK_RETURN);
    m_owner.m_log.clear();
    // An accepted Tab gives one WM_GRID_ENDEDIT and then one WM_KEYDOWN reaching the owner.
    Key(VK_TAB);
    EXPECT_EQ(Count(WM_GRID_ENDEDIT), 1);
    EXPECT_EQ(Count(WM_KEYDOWN), 1);

    // A click outside the editor ends the edit even when refused.
    Key(VK_RETURN);
    ASSERT_TRUE(m_owner.m_editor.IsWindowVisible());
    m_owner.m_refuse = true;
    m_owner.m_log.clear();
    Click(12, 8);
    EXPECT_EQ(Count(WM_GRID_ENDEDIT), 1);
    EXPECT_FALSE(m_owner.m_editor.IsWindowVisible());
    ExpectFocus(Control());
}

TEST_F(GridTest, DoubleClickOpensNothingOnHeadersOrReadOnlyCells)
{
    // A plain click first, then the double-click and its button-up sent at the same centre point.
    auto doubleClick = [&](int row, int column) {
        Click(row, column);
        POINT point = CellCentre(row, column);
        ::SendMessageW(Control(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(Control(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        Pump();
    };
    m_grid.SetCellReadOnly(7, 7, true);
    FlexGridCellView view;
    ASSERT_TRUE(FlexGridViewCell(Control(), 7, 7, &view));
    // A read-only cell is drawn in the button-face colour. Double-clicks on header row 0, fixed
    // column 1 and read-only (7,7) open nothing. (8,7) opens an edit.
    EXPECT_EQ(view.back, ::GetSysColor(COLOR_BTNFACE));
    doubleClick(0, 5);
    doubleClick(5, 1);
    doubleClick(7, 7);
    EXPECT_EQ(Count(WM_GRID_BEGINEDIT), 0);
    doubleClick(8, 7);
    ASSERT_EQ(Count(WM_GRID_BEGINEDIT), 1);
    EXPECT_EQ(m_owner.m_beginInfo.row, 8);
    EXPECT_EQ(m_owner.m_beginInfo.column, 7);
}

TEST_F(GridTest, WheelOverTheHorizontalBarScrollsSideways)
{
    HWND control = Control();
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(control, SB_HORZ, &info));
    ASSERT_NE(info.nMax, info.nMin); // 27 columns do not fit
    RECT window, client;
    ::GetWindowRect(control, &window);
    ::GetClientRect(control, &client);
    // Two pixels below the client area lies the horizontal scroll bar. The second point is in the
    // middle of the cells.
    POINT bar = {client.right / 2, client.bottom + 2};
    ::ClientToScreen(control, &bar);
    POINT cells = {client.right / 2, client.bottom / 2};
    ::ClientToScreen(control, &cells);

    // Removes every queued message of that kind for the control and counts those with this scroll
    // code. The checks run before any pump would dispatch them.
    auto posted = [&](UINT message, WPARAM code) {
        int count = 0;
        MSG msg;
        while (::PeekMessageW(&msg, control, message, message, PM_REMOVE))
            count += msg.wParam == code;
        return count;
    };
    Pump();
    ::SendMessageW(m_grid, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(bar.x, bar.y));
    EXPECT_EQ(posted(WM_HSCROLL, SB_LINEUP), 2);
    ::SendMessageW(m_grid, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(bar.x, bar.y));
    EXPECT_EQ(posted(WM_HSCROLL, SB_LINEUP) + posted(WM_VSCROLL, SB_LINEUP), 0);
    ::SendMessageW(m_grid, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-360)), MAKELPARAM(cells.x, cells.y));
    EXPECT_EQ(posted(WM_VSCROLL, SB_LINEDOWN), 3);

    // A grid that fits shows no bar, and says so.
    Grid()->put_Cols(3);
    ::UpdateWindow(control);
    info = SCROLLINFO{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(control, SB_HORZ, &info);
    EXPECT_EQ(info.nMax, info.nMin);
}

TEST_F(GridTest, PaintingTouchesOnlyVisibleCellsAndNothingWhileRedrawIsOff)
{
    // The first redraw settles the control. The second measures one page, which must stay under 40
    // rows × 27 columns.
    HWND control = Control();
    ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    long long before = FlexGridPaintedCells(control);
    ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    long long page = FlexGridPaintedCells(control) - before;
    EXPECT_GT(page, 0);
    EXPECT_LT(page, 40 * kColumns);

    // While redraw is off, 60 cell writes and a forced redraw paint no cells. Turning it back on
    // lets the next update paint again.
    m_grid.SetRedraw(VARIANT_FALSE);
    before = FlexGridPaintedCells(control);
    for (int r = 0; r < 60; ++r)
        Grid()->put_TextMatrix(r, 3, CComBSTR(L"x"));
    ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(FlexGridPaintedCells(control), before);
    m_grid.SetRedraw(VARIANT_TRUE);
    ::UpdateWindow(control);
    EXPECT_GT(FlexGridPaintedCells(control), before);

    // Looks of cells: bold, alignment, merged header texts.
    CComPtr<IMSFlexGrid> grid = Grid();
    grid->put_MergeCells(flexMergeFree);
    grid->put_MergeRow(0, VARIANT_TRUE);
    for (int c = 2; c < 6; ++c)
        grid->put_TextMatrix(0, c, CComBSTR(L"Position"));
    grid->put_Row(3);
    grid->put_Col(3);
    grid->put_CellFontBold(VARIANT_TRUE);
    grid->put_CellAlignment(flexAlignCenterCenter);
    FlexGridCellView view;
    ASSERT_TRUE(FlexGridViewCell(control, 3, 3, &view));
    EXPECT_TRUE(view.bold);

    // With AllowUserResizing 1 a header border dragged to the right widens its column.
    grid->put_AllowUserResizing(flexResizeColumns);
    long width = 0, widened = 0;
    grid->get_ColWidth(0, &width);
    // The header border's x in pixels is width in twips / TwipsPerPixelX. Pressing one pixel left
    // of it and dragging 30 pixels right widens column 0 by 30 × TwipsPerPixelX twips.
    int border = static_cast<int>(width) / GridControl::TwipsPerPixelX();
    ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(border - 1, 5));
    ::SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(border + 29, 5));
    ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(border + 29, 5));
    grid->get_ColWidth(0, &widened);
    EXPECT_EQ(widened, width + 30 * GridControl::TwipsPerPixelX());
    Shot("looks");
}

TEST(GridCreation, CaptionWrapsAndTheGridStartsBelowIt)
{
    OwnerWindow owner;
    RECT frame = {40, 40, 400, 400};
    ASSERT_TRUE(owner.Create(nullptr, frame, L"Caption test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
    owner.ShowWindow(SW_SHOW);
    GridControl grid;
    RECT area = {8, 8, 208, 308};
    const wchar_t* caption = L"A caption that is much longer than the two hundred pixels of this grid";
    // The caption is longer than the 200-pixel width, so it must wrap onto a label at least two
    // text lines high, with the control starting at the label's bottom.
    ASSERT_TRUE(grid.Create(owner, area, caption, 0, 0, kGridId));
    grid.SetSize(20, 4);
    CWindow label = grid.GetDlgItem(GridControl::IDC_GRID_CAPTION);
    ASSERT_TRUE(label.m_hWnd);
    RECT captionRect, controlRect;
    label.GetWindowRect(&captionRect);
    ::GetWindowRect(grid.GetGridWindow(), &controlRect);
    HDC dc = label.GetDC();
    // The label's own font is selected so tmHeight is that font's line height. The old object is
    // put back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(label.SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics;
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    label.ReleaseDC(dc);
    EXPECT_GE(captionRect.bottom - captionRect.top, 2 * metrics.tmHeight);
    EXPECT_EQ(controlRect.top, captionRect.bottom);
    ::RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::SaveScreenshot(owner, "grid_control", "caption");
    owner.DestroyWindow();
    Pump();
}

TEST(GridCreation, AControlThatCannotBeMadeFailsTheWindowWithMessage15)
{
    OwnerWindow owner;
    RECT frame = {40, 40, 400, 400};
    ASSERT_TRUE(owner.Create(nullptr, frame, L"Failure test", WS_OVERLAPPEDWINDOW));
    // Message boxes are captured and answered with IDOK. Creation failure is switched off again
    // before the checks, so a failed ASSERT cannot leave it on for later tests.
    MessageBoxCapture boxes(IDOK);
    AxSetControlCreationFails(true);
    GridControl grid;
    RECT area = {8, 8, 208, 308};
    HWND made = grid.Create(owner, area, nullptr, 0, 0, kGridId);
    AxSetControlCreationFails(false);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetLast().caption, L"Memory Allocation Failed");
    owner.DestroyWindow();
    Pump();
}

} // namespace
