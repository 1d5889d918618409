/*
 * Places a vertical bar window and lays out the pane windows on its left and right inside the
 * parent's client area. AddPanes and Resize position the bar, then Layout fits the left panes up
 * to the bar's left edge and the right panes from its right edge, and refreshes the drag limits. A
 * drag captures the mouse, draws an inverted track rectangle on the parent at each move, and on
 * release moves the bar and lays out again. Reaching the right limit marks the splitter collapsed.
 * m_BarRect, in screen coordinates, carries the bar's top, height and width from one step to the
 * next.
 */
#include "shell/controls/Splitter.h"

#include "core/ResourceString.h"
#include "resources/resource.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool Contains(const std::vector<HWND>& list, HWND window)
{
    return std::find(list.begin(), list.end(), window) != list.end();
}

void MoveTo(HWND window, const RECT& r)
{
    ::MoveWindow(window, r.left, r.top, Width(r), Height(r), TRUE);
}

} // namespace

// Only the tooltip is owned here. The pane lists hold handles that the splitter never destroys.
Splitter::~Splitter()
{
    if (m_pToolTip) {
        if (m_pToolTip->IsWindow())
            m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
    m_LeftPanes.clear();
    m_RightPanes.clear();
    m_FixedPanes.clear();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL Splitter::Create(HWND parent, const RECT& bar, UINT id)
{
    m_Id = id;
    m_Parent = parent;
    // The cursor may fail to load and stay null; OnSetCursor then leaves the cursor to default
    // handling.
    m_hCursor = ::LoadCursorW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDC_SPLITTER_CURSOR));
    // The bar width is fixed from the creation rectangle. AddPanes and ToggleCollapse use it to
    // centre the bar.
    m_BarWidth = Width(bar);
    if (!CWindowImpl<Splitter>::Create(parent, bar, nullptr, 0x56000000, 0x88, id))
        return 0;
    // m_BarRect is kept in screen coordinates; MoveBarTo and the drag handlers map it as they
    // need.
    GetWindowRect(&m_BarRect);
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(COLOR_BTNFACE + 1));
    // The tooltip comes after the window because the bar is its owner and its tool.
    CreateToolTip();
    return 1;
}

void Splitter::CreateToolTip()
{
    HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, m_hWnd, nullptr, CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!tip)
        return;
    m_pToolTip = new CWindow(tip);
    std::wstring text = LoadResourceString(IDS_SPLITTER_TOOLTIP);
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // With TTF_SUBCLASS the tooltip sees the bar's mouse messages itself, so no relaying is
    // needed.
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    info.uId = m_Id;
    // The tool area starts as the bar's client rectangle at creation; SetToolRect later moves only
    // its right and bottom.
    GetClientRect(&info.rect);
    info.lpszText = &text[0];
    m_pToolTip->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Splitter::SetToolRect(const RECT& area)
{
    if (!m_pToolTip)
        return;
    // The text travels along: setting the information replaces it as well.
    wchar_t text[80] = {};
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = m_hWnd;
    info.uId = m_Id;
    info.lpszText = text;
    if (!m_pToolTip->SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)))
        return;
    // Left and top stay as they were read back; only the far corner follows area.
    info.rect.right = area.right;
    info.rect.bottom = area.bottom;
    m_pToolTip->SendMessage(TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
}

RECT Splitter::ParentRect(HWND window) const
{
    RECT r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, m_Parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Splitter::AddPanes(HWND left, HWND right)
{
    if (!left)
        return;
    m_LeftPanes.push_back(left);
    if (right)
        m_RightPanes.push_back(right);
    const RECT pane = ParentRect(left);
    // The bar is centred on the pane's right edge. For example, with right = 300 and a bar width
    // of 6, its left edge goes to 297.
    MoveWindow(pane.right - m_BarWidth / 2, pane.top, m_BarWidth, Height(pane), TRUE);
    // The bar moved: later moves keep its new top and bottom.
    GetWindowRect(&m_BarRect);
    Layout();
}

void Splitter::AddFixedPane(HWND pane)
{
    m_FixedPanes.push_back(pane);
}

void Splitter::SetLimits(int leftLimit, int rightMargin)
{
    m_LeftLimit = leftLimit;
    m_RightMargin = rightMargin;
    RECT client;
    m_Parent.GetClientRect(&client);
    m_MinX = leftLimit;
    // For example, a client width of 800, a right margin of 100 and a bar 6 wide give m_MaxX =
    // 694.
    m_MaxX = Width(client) - rightMargin - Width(m_BarRect);
}

void Splitter::Layout()
{
    const RECT bar = ParentRect(m_hWnd);
    RECT client;
    m_Parent.GetClientRect(&client);
    RECT free = client;
    // Every fixed pane's height is taken off the bottom, so the other left panes end above the
    // stack. A client 600 high with one fixed pane 150 high leaves free.bottom = 450.
    for (HWND pane : m_FixedPanes) {
        RECT r;
        ::GetWindowRect(pane, &r);
        free.bottom -= Height(r);
    }
    for (HWND pane : m_LeftPanes) {
        RECT r;
        // A fixed pane keeps its height and sits flush with the client bottom, so in the example
        // above it spans 450 to 600.
        if (Contains(m_FixedPanes, pane)) {
            r = ParentRect(pane);
            const int height = Height(r);
            r.bottom = client.bottom;
            r.top = client.bottom - height;
        } else {
            r = {client.left, client.top, 0, free.bottom};
        }
        r.right = bar.left;
        MoveTo(pane, r);
    }
    // Right panes span the full client height, starting at the bar's right edge.
    for (HWND pane : m_RightPanes)
        MoveTo(pane, RECT{bar.right, client.top, client.right - m_RightMargin + 4, client.bottom});
    // The limits are recomputed because the client size may have changed since they were last set.
    SetLimits(m_LeftLimit, m_RightMargin);
    m_Parent.Invalidate(TRUE);
}

void Splitter::Resize(const RECT& area, BOOL repaint)
{
    const RECT bar = ParentRect(m_hWnd);
    MoveWindow(bar.left, area.top, Width(bar), Height(area), repaint);
    GetWindowRect(&m_BarRect);
    SetToolRect(area);
    // The flag is cleared so that ToggleCollapse takes the collapse branch again and moves the bar
    // to the m_MaxX of the new size.
    if (m_Collapsed) {
        m_Collapsed = false;
        ToggleCollapse();
    } else {
        Layout();
    }
}

BOOL Splitter::ShowWindow(int nCmdShow)
{
    for (HWND pane : m_LeftPanes)
        ::ShowWindow(pane, nCmdShow);
    for (HWND pane : m_RightPanes)
        ::ShowWindow(pane, nCmdShow);
    // The result is the bar's previous visibility; the panes' results are dropped.
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void Splitter::MoveBarTo(int x)
{
    // Only x changes. The top and height come from m_BarRect, mapped from the screen to the
    // parent.
    RECT bar = m_BarRect;
    ::MapWindowPoints(nullptr, m_Parent, reinterpret_cast<POINT*>(&bar), 2);
    MoveWindow(x, bar.top, Width(bar), Height(bar), TRUE);
}

void Splitter::ToggleCollapse()
{
    SetLimits(m_LeftLimit, m_RightMargin);
    int x;
    if (!m_Collapsed) {
        x = m_MaxX;
    } else {
        RECT client;
        m_Parent.GetClientRect(&client);
        // The bar goes back to the middle, but never left of m_MinX. For example, a client 800
        // wide with a bar 6 wide gives x = 397.
        x = std::max(static_cast<int>(client.left) + (Width(client) - m_BarWidth) / 2, m_MinX);
    }
    m_Collapsed = !m_Collapsed;
    MoveBarTo(x);
    Layout();
}

// ---- Dragging

POINT Splitter::ScreenPoint(LPARAM lParam) const
{
    POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &p);
    return p;
}

bool Splitter::IsOnBar(LPARAM lParam) const
{
    RECT bar;
    ::GetWindowRect(m_hWnd, &bar);
    return ::PtInRect(&bar, ScreenPoint(lParam)) != FALSE;
}

int Splitter::ClampDragX(LPARAM lParam, bool moving)
{
    // The limits are mapped to the screen because the mouse positions come from ScreenPoint.
    POINT limits[2] = {{m_MinX, 0}, {m_MaxX, 0}};
    ::MapWindowPoints(m_Parent, nullptr, limits, 2);
    const int min = limits[0].x, max = limits[1].x;
    int x = ScreenPoint(lParam).x;
    // The clamp applies to the bar's left edge, which is x minus the grab offset. With a minimum
    // of 100 and an offset of 2, x is held at 102 or more.
    if (x - m_DragOffset < min)
        x = min + m_DragOffset;
    if (x - m_DragOffset >= max) {
        x = max + m_DragOffset;
        // Only during a move does the limit add one pixel and set m_Collapsed. The release keeps
        // the flag from the last move.
        if (moving) {
            // Reaching the right limit collapses.
            x += 1;
            m_Collapsed = true;
        }
    }
    return x;
}

bool Splitter::RemoveParentClipChildren()
{
    const DWORD style = m_Parent.GetStyle();
    // The return value tells the restore step whether this call removed the style, so a style that
    // was never set is not added.
    if (!(style & WS_CLIPCHILDREN))
        return false;
    m_Parent.ModifyStyle(WS_CLIPCHILDREN, 0);
    return true;
}

void Splitter::RestoreParentClipChildren(bool removed)
{
    if (removed)
        m_Parent.ModifyStyle(0, WS_CLIPCHILDREN);
}

LRESULT Splitter::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (!IsOnBar(lParam)) {
        handled = FALSE;
        return 0;
    }
    ::SetCapture(m_hWnd);
    m_Dragging = true;
    m_RestoreClipChildren = RemoveParentClipChildren();
    GetWindowRect(&m_BarRect);
    const int x = ScreenPoint(lParam).x;
    // m_DragOffset is where the bar was grabbed, measured from its left edge. Every later x is
    // corrected by it.
    m_DragOffset = x - m_BarRect.left;
    // At the start the offset is zero, so the first track rectangle is the bar itself in parent
    // coordinates.
    RECT track = m_BarRect;
    ::OffsetRect(&track, x - m_DragOffset - m_BarRect.left, 0);
    ::MapWindowPoints(nullptr, m_Parent, reinterpret_cast<POINT*>(&track), 2);
    DrawTrackRects(&track, nullptr);
    m_LastTrackRect = track;
    return 0;
}

LRESULT Splitter::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // A move that is not part of a drag, or that arrives without the left button held, goes on to
    // default handling.
    if (!m_Dragging || !(wParam & MK_LBUTTON)) {
        handled = FALSE;
        return 0;
    }
    // Collapse is cleared on every move, so only the last clamp decides whether the bar ends
    // collapsed.
    m_Collapsed = false;
    const int x = ClampDragX(lParam, true);
    RECT track = m_BarRect;
    ::OffsetRect(&track, x - m_DragOffset - m_BarRect.left, 0);
    ::MapWindowPoints(nullptr, m_Parent, reinterpret_cast<POINT*>(&track), 2);
    DrawTrackRects(&track, &m_LastTrackRect);
    m_LastTrackRect = track;
    return 0;
}

LRESULT Splitter::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (!m_Dragging) {
        handled = FALSE;
        return 0;
    }
    // Drawing the last track rectangle again inverts it back, which erases it before the bar
    // moves.
    DrawTrackRects(nullptr, &m_LastTrackRect);
    // The clamped x minus the offset is the bar's new left edge in screen coordinates; it is
    // mapped to the parent for MoveBarTo.
    POINT left = {ClampDragX(lParam, false) - m_DragOffset, 0};
    ::ScreenToClient(m_Parent, &left);
    MoveBarTo(left.x);
    ::ReleaseCapture();
    m_Dragging = false;
    Layout();
    RestoreParentClipChildren(m_RestoreClipChildren);
    m_RestoreClipChildren = false;
    return 0;
}

LRESULT Splitter::OnLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (!IsOnBar(lParam)) {
        handled = FALSE;
        return 0;
    }
    // The parent's clip style is put back only if this call removed it.
    const bool removed = RemoveParentClipChildren();
    ToggleCollapse();
    RestoreParentClipChildren(removed);
    return 0;
}

LRESULT Splitter::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // GetMessagePos gives screen coordinates, the same space as GetWindowRect.
    const DWORD position = ::GetMessagePos();
    const POINT p = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    RECT bar;
    GetWindowRect(&bar);
    if (!m_hCursor || !::PtInRect(&bar, p)) {
        handled = FALSE;
        return 0;
    }
    ::SetCursor(m_hCursor);
    // TRUE stops further cursor processing, so the splitter cursor is not replaced by the class
    // cursor.
    return TRUE;
}

void Splitter::DrawTrackRects(const RECT* newRect, const RECT* oldRect)
{
    HDC dc = m_Parent.GetDC();
    if (!dc)
        return;
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    POINT oldOrigin;
    ::SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    HBITMAP pattern = ::LoadBitmapW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDB_SPLITTER_PATTERN));
    HBRUSH brush = pattern ? ::CreatePatternBrush(pattern) : nullptr;
    if (brush) {
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        // The old rectangle is inverted first, which erases it, and then the new one is drawn.
        for (const RECT* r : {oldRect, newRect})
            if (r)
                ::PatBlt(dc, r->left, r->top, Width(*r), Height(*r), PATINVERT);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
    }
    if (pattern)
        ::DeleteObject(pattern);
    ::SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    ::SetStretchBltMode(dc, oldMode);
    m_Parent.ReleaseDC(dc);
}
