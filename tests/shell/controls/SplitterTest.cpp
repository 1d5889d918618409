// The splitter bar in a window of its own: drags, double-clicks and resizing
// sent as messages; the bar's and the panes' rectangles read back.
#include "shell/controls/Splitter.h"
#include "tests/shell/controls/ControlTestWindow.h"
#include "tests/support/Screenshot.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Width of the bar in pixels; the fixture's bar rectangle and every expected position depend on
// it. For example, the centred bar starts at 200 - 6 / 2 = 197.
const int kBarWidth = 6;

// Maps the window's two screen corners into the parent's client coordinates, so results compare
// directly with the numbers given to Pane, Create and Resize.
RECT RectIn(HWND parent, HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Makes a visible multi-line edit child with a sunken edge at the given client position, used as a
// pane that the splitter moves and sizes.
HWND Pane(HWND parent, const wchar_t* text, int x, int y, int width, int height)
{
    HWND pane = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE, x, y, width,
                                height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(pane, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return pane;
}

// Each test starts from a 400x300 window. The left pane sits over a 60-pixel fixed pane, the right
// pane fills the other side, and the bar lies between them.
class SplitterTest : public ::testing::Test {
protected:
    SplitterTest() : m_Window(400, 300, L"Splitter")
    {
        HWND parent = m_Window.Handle();
        m_Left = Pane(parent, L"left pane", 0, 0, 200, 240);
        m_Fixed = Pane(parent, L"fixed pane", 0, 240, 200, 60);
        m_Right = Pane(parent, L"right pane", 203, 0, 197, 300);
        const RECT bar = {197, 0, 197 + kBarWidth, 300};
        // The bar gets control ID 142, which the first test reads back both as the dialog ID and
        // as the tool tip's uId.
        EXPECT_TRUE(m_Splitter.Create(parent, bar, 142));
        // The fixed pane is also paired with no right partner. The tests show its right edge
        // follows the bar, and it keeps its 60-pixel height at the client bottom.
        m_Splitter.AddFixedPane(m_Fixed);
        m_Splitter.AddPanes(m_Left, m_Right);
        m_Splitter.AddPanes(m_Fixed, nullptr);
        // The tests read these limits back as minimum x 50 and maximum 400 - 4 - 6 = 390, so the
        // right limit also subtracts the bar width.
        m_Splitter.SetLimits(50, 4);
        // What the owner does on WM_SIZE.
        m_Splitter.Resize(RECT{0, 0, 400, 300}, TRUE);
        m_Splitter.ShowWindow(SW_SHOW);
    }
    HWND Parent() const { return m_Window.Handle(); }
    int BarLeft() const { return RectIn(Parent(), m_Splitter.m_hWnd).left; }
    // A drag from the bar's middle to parent client x.
    void Drag(int toX)
    {
        // Presses at the bar's middle (x 3), then moves and releases at toX mapped into the bar's
        // own coordinates. For example, with the bar at 197, toX 150 becomes -47. The 3-pixel grip
        // offset is kept, so the bar ends at 147.
        HWND bar = m_Splitter.m_hWnd;
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kBarWidth / 2, 20));
        POINT p = {toX, 20};
        MapWindowPoints(Parent(), bar, &p, 1);
        SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    void DoubleClick()
    {
        SendMessageW(m_Splitter.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(kBarWidth / 2, 20));
    }
    void Snap(const char* what)
    {
        // Repaints the parent and all children at once and pumps pending messages, so the saved
        // image shows the layout the test has just checked.
        RedrawWindow(Parent(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestWindow::Pump();
        testsupport::SaveScreenshot(Parent(), "shell_splitter_tree_test", what);
    }
    // Members are built in declaration order, so the window exists before the constructor body
    // uses it, and the splitter is destroyed before it.
    TestWindow m_Window;
    HWND m_Left, m_Fixed, m_Right;
    Splitter m_Splitter;
};

TEST_F(SplitterTest, CreatesTheBarAndLaysOutThePanes)
{
    HWND bar = m_Splitter.m_hWnd;
    wchar_t className[32] = {};
    GetClassNameW(bar, className, 32);
    EXPECT_STREQ(className, L"SplitterBar");
    EXPECT_TRUE(GetWindowLongPtrW(bar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetDlgCtrlID(bar), 142);
    // The bar answers the notify-format query with ANSI, and the hit test claims every point for
    // its client area.
    EXPECT_EQ(SendMessageW(bar, WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
    EXPECT_EQ(SendMessageW(bar, WM_NCHITTEST, 0, 0), HTCLIENT);

    // Centred on the left pane's right edge.
    EXPECT_EQ(BarLeft(), 200 - kBarWidth / 2);
    EXPECT_EQ(m_Splitter.GetMinX(), 50);
    // 400 - 4 - 6 = 390.
    EXPECT_EQ(m_Splitter.GetMaxX(), 400 - 4 - kBarWidth);

    // The left pane stops at 240, where the fixed pane begins. Both end at the bar's left edge,
    // while the right pane spans the full height from the bar's right edge.
    const RECT left = RectIn(Parent(), m_Left), fixed = RectIn(Parent(), m_Fixed), right = RectIn(Parent(), m_Right);
    EXPECT_EQ(fixed.bottom, 300);
    EXPECT_EQ(fixed.bottom - fixed.top, 60);
    EXPECT_EQ(left.top, 0);
    EXPECT_EQ(left.bottom, 240);
    EXPECT_EQ(left.right, BarLeft());
    EXPECT_EQ(fixed.right, BarLeft());
    EXPECT_EQ(right.left, BarLeft() + kBarWidth);
    EXPECT_EQ(right.right, 400);
    EXPECT_EQ(right.bottom, 300);

    // The tool tip covers the bar with the text "resize".
    ASSERT_NE(m_Splitter.GetToolTip(), nullptr);
    wchar_t text[32] = {};
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = bar;
    // The tool is looked up by the bar's window and ID 142, and its text is copied into the
    // 32-character buffer.
    info.uId = 142;
    info.lpszText = text;
    SendMessageW(m_Splitter.GetToolTip(), TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"resize");
    Snap("splitter-centred");
}

TEST_F(SplitterTest, DragsStopAtTheLimitsAndTheRightLimitCollapses)
{
    // A drag below the minimum stops at exactly 50, not at 10 - 3, and the left pane follows it.
    Drag(10);
    EXPECT_EQ(BarLeft(), 50);
    EXPECT_FALSE(m_Splitter.IsCollapsed());
    EXPECT_EQ(RectIn(Parent(), m_Left).right, 50);

    Drag(150);
    EXPECT_EQ(BarLeft(), 150 - kBarWidth / 2);

    // 395 is past the 390 maximum, so the bar stops there and the splitter counts as collapsed.
    // The button-up has also ended the drag.
    Drag(395);
    EXPECT_EQ(BarLeft(), m_Splitter.GetMaxX());
    EXPECT_TRUE(m_Splitter.IsCollapsed());
    EXPECT_FALSE(m_Splitter.IsDragging());
    Snap("splitter-collapsed");

    // From the collapsed state a double-click centres the bar at (400 - 6) / 2 = 197. A second
    // double-click collapses it again.
    DoubleClick();
    EXPECT_EQ(BarLeft(), (400 - kBarWidth) / 2);
    EXPECT_FALSE(m_Splitter.IsCollapsed());
    DoubleClick();
    EXPECT_EQ(BarLeft(), m_Splitter.GetMaxX());
    EXPECT_TRUE(m_Splitter.IsCollapsed());
}

TEST_F(SplitterTest, ResizingKeepsACollapsedBarAtTheNewRightLimit)
{
    DoubleClick();
    ASSERT_TRUE(m_Splitter.IsCollapsed());
    RECT frame = {0, 0, 500, 260};
    // Turns the wanted 500x260 client area into the outer size of an overlapped window without a
    // menu.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(Parent(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The bar spans less than the client height; the right pane still all of it.
    m_Splitter.Resize(RECT{0, 20, 500, 240}, TRUE);
    // The right limit follows the new width: 500 - 4 - 6 = 490. A collapsed bar moves to it.
    EXPECT_EQ(m_Splitter.GetMaxX(), 500 - 4 - kBarWidth);
    EXPECT_EQ(BarLeft(), m_Splitter.GetMaxX());
    EXPECT_TRUE(m_Splitter.IsCollapsed());
    const RECT bar = RectIn(Parent(), m_Splitter.m_hWnd);
    EXPECT_EQ(bar.top, 20);
    EXPECT_EQ(bar.bottom, 240);
    const RECT right = RectIn(Parent(), m_Right);
    // The right pane still covers the whole client height, 0 to 260, not just the bar's 20 to 240.
    EXPECT_EQ(right.top, 0);
    EXPECT_EQ(right.bottom, 260);
    const RECT fixed = RectIn(Parent(), m_Fixed);
    EXPECT_EQ(fixed.bottom, 260);
    EXPECT_EQ(fixed.bottom - fixed.top, 60);

    // A double-click centres it in the new width.
    DoubleClick();
    // (500 - 6) / 2 = 247. The top stays at 20, so a double-click keeps the vertical span given to
    // Resize.
    EXPECT_EQ(BarLeft(), (500 - kBarWidth) / 2);
    EXPECT_EQ(RectIn(Parent(), m_Splitter.m_hWnd).top, 20);
}

TEST_F(SplitterTest, ClipChildrenIsPutBackOnlyWhenTheDragTookIt)
{
    HWND bar = m_Splitter.m_hWnd;
    ASSERT_TRUE(GetWindowLongPtrW(Parent(), GWL_STYLE) & WS_CLIPCHILDREN);
    // Pressing on the bar takes WS_CLIPCHILDREN off the parent for the drag. A release without any
    // move puts it back and leaves the bar at 197.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 20));
    EXPECT_TRUE(m_Splitter.IsDragging());
    EXPECT_FALSE(GetWindowLongPtrW(Parent(), GWL_STYLE) & WS_CLIPCHILDREN);
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 20));
    EXPECT_TRUE(GetWindowLongPtrW(Parent(), GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(BarLeft(), 200 - kBarWidth / 2);

    // With the style already off, a full drag leaves it off, so the style is restored only when
    // the drag removed it.
    SetWindowLongPtrW(Parent(), GWL_STYLE, GetWindowLongPtrW(Parent(), GWL_STYLE) & ~WS_CLIPCHILDREN);
    Drag(120);
    EXPECT_FALSE(GetWindowLongPtrW(Parent(), GWL_STYLE) & WS_CLIPCHILDREN);

    // A button-up without a drag, and a move without the button, are not the splitter's.
    EXPECT_EQ(SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 20)), 0);
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(300, 20));
    EXPECT_EQ(BarLeft(), 120 - kBarWidth / 2);
}

} // namespace
