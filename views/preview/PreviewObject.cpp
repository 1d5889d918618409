/*
 * Implements a scrolling child window that shows a 4-bit back buffer, kept in 96-dpi view units
 * and stretched onto the client area at paint time. When the window is sized, the back buffer,
 * m_ViewRect, the receiver rectangle and the scroll bars are updated together, and scroll
 * positions go through UpdateScrollInfo, which clamps them. Tool modes, set by SetToolMode and by
 * mouse presses, choose the cursor, while double clicks and right clicks reach the parent as
 * WM_NOTIFY. While m_ReceiverDisplay is on, each paint rewrites the receiver region with palette
 * B, blits it, then restores the saved indices and palette A. A nonzero m_MessageId replaces the
 * map with centred text and blocks presses.
 */
#include "views/preview/PreviewObject.h"

#include <algorithm>

#include "core/ResourceString.h"
#include "mapset/records/DibImage.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "views/preview/ReceiverPalette.h"

namespace {

// Scroll units moved by one SB_LINELEFT or SB_LINERIGHT step.
constexpr int LineStep = 5;

HWND TopMostAncestor(HWND window)
{
    // Follows GetParent until it returns null, giving the window that OnCreate asks for the status
    // bar.
    HWND top = window;
    for (HWND parent = ::GetParent(top); parent; parent = ::GetParent(top))
        top = parent;
    return top;
}

// The index a pixel shows inside the receiver frame once the back buffer
// carries palette B: dark values keep their palette-A colours, and the white
// outside every map shows as receiver background.
uint8_t InsideFrameIndex(uint8_t index)
{
    // Indices 0-3 and 4-7 swap places, so 2 becomes 6 and 5 becomes 1; every other index except
    // PaletteWhite is kept.
    if (index < 4)
        return uint8_t(index + 4);
    if (index < 8)
        return uint8_t(index - 4);
    if (index == PaletteWhite)
        return PaletteLightBackground;
    return index;
}

}  // namespace

PreviewObject::PreviewObject(TessarySet* mapSet) : m_MapSet(mapSet)
{
    // Only the first four palette entries are loaded.
    LoadPaletteColors(m_PaletteColors, 4);
    HDC screen = ::GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // View units are 96-dpi units: at 144 dpi the factor is 96 / 144, about 0.667, so 300 client
    // pixels span 200 view units. A zero reading from GetDeviceCaps falls back to 1.
    m_DpiFactorX = dpiX > 0 ? 96.0f / float(dpiX) : 1.0f;
    m_DpiFactorY = dpiY > 0 ? 96.0f / float(dpiY) : 1.0f;
}

PreviewObject::~PreviewObject()
{
    m_ObjectIndices.clear();
    m_ReceiverImage.Destroy();
    m_BackBuffer.Destroy();
    // The tooltip is destroyed before the window, and the window only if its handle is still
    // alive.
    if (m_Tooltip && ::IsWindow(m_Tooltip))
        ::DestroyWindow(m_Tooltip);
    m_Tooltip = nullptr;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool PreviewObject::Create(HWND parent, const RECT& rect, int id)
{
    // Registers the common-control classes, including the tooltip class that OnCreate creates.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // The id travels as the child window's hMenu and is read back in OnCreate as m_ControlId.
    return CWindowImpl<PreviewObject>::Create(parent, rect, nullptr,
                                              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                              WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, MenuOrId(id)) != nullptr;
}

void PreviewObject::Reset()
{
    // A zero m_MessageId lets presses through again and allows cursors other than the arrow.
    m_MessageId = 0;
    m_DragFlag = 0;
    m_ScrollPos = POINT{0, 0};
    m_ViewRect = RECT{};
    m_ScrollRange = RECT{};
    m_AnchorPoint = POINT{0, 0};
}

void PreviewObject::CopyPicture(HDC dc, const DibImage& image, const RECT& area, POINT from)
{
    HDC source = ::CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ old = ::SelectObject(source, image.GetHandle());
    // Only the part of the area the picture covers: the rest keeps its fill.
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Clipping example: an area of 100 x 80, a picture of 120 x 50 and from (30, -10) give left 0,
    // top 10, right 90 and bottom 60, so a 90 x 50 block goes to area.top + 10 from picture row 0.
    const int left = std::max(0, static_cast<int>(-from.x));
    const int top = std::max(0, static_cast<int>(-from.y));
    const int right = std::min(width, image.GetWidth() - static_cast<int>(from.x));
    const int bottom = std::min(height, image.GetHeight() - static_cast<int>(from.y));
    if (right > left && bottom > top)
        ::BitBlt(dc, area.left + left, area.top + top, right - left, bottom - top, source, from.x + left,
                 from.y + top, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

void PreviewObject::EnableScrollBars(bool enable)
{
    ::EnableScrollBar(m_hWnd, SB_BOTH, enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void PreviewObject::SetToolMode(int mode)
{
    // The mode being left is kept in m_PreviousToolMode.
    m_PreviousToolMode = m_ToolMode;
    m_ToolMode = mode;
    UpdateCursor();
}

void PreviewObject::SetBusyCursor()
{
    // Only the cursor changes: m_ToolMode stays, so the next UpdateCursor brings back the mode's
    // cursor.
    m_PreviousToolMode = m_ToolMode;
    SetCursorKind(CursorWait);
}

void PreviewObject::UpdateCursor()
{
    // The pan, pan-drag, select and handle-drag cursors hold anywhere, while the other modes fall
    // back to the arrow where IsCursorInPolarRegion says so.
    switch (m_ToolMode)
    {
    case ToolPan:
        SetCursorKind(CursorPan);
        return;
    case ToolPanDrag:
        SetCursorKind(CursorPanDrag);
        return;
    case ToolSelect:
        SetCursorKind(CursorArrow);
        return;
    case ToolHandleDrag:
        SetCursorKind(CursorSizeAll);
        return;
    default:
        break;
    }
    if (IsCursorInPolarRegion())
    {
        SetCursorKind(CursorArrow);
        return;
    }
    switch (m_ToolMode)
    {
    case ToolCreateWaypoints:
        SetCursorKind(CursorCross);
        break;
    case ToolDragUnknown:
        SetCursorKind(CursorDragUnknown);
        break;
    case ToolDragFriendly:
        SetCursorKind(CursorDragFriendly);
        break;
    case ToolDragHostile:
        SetCursorKind(CursorDragHostile);
        break;
    case ToolDragNeutral:
        SetCursorKind(CursorDragNeutral);
        break;
    default:
        SetCursorKind(CursorArrow);
        break;
    }
}

int PreviewObject::SetCursorKind(int kind)
{
    // While a message is shown, every request shows the arrow; an out-of-range kind or a cursor
    // that failed to load leaves the cursor unchanged.
    if (m_MessageId != 0)
        kind = CursorArrow;
    if (kind >= 0 && kind < CursorKindCount && m_Cursors[kind])
        ::SetCursor(m_Cursors[kind]);
    return 1;
}

void PreviewObject::SetReceiverDisplay(bool on)
{
    m_ReceiverDisplay = on ? 1 : 0;
    // RDW_UPDATENOW paints at once, so the switch shows before the call returns.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void PreviewObject::LoadPaletteColors(COLORREF* colors, int count)
{
    for (int i = 0; i < std::min(count, 16); ++i)
        colors[i] = PaletteColor(ReceiverPaletteA[i]);
}

void PreviewObject::FillBox(const RECT& rect)
{
    RECT box = rect;
    // The corners are ordered first, so (10, 5)-(2, 8) fills (2, 5)-(10, 8), which FillIndex then
    // clips to the picture.
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.top > box.bottom)
        std::swap(box.top, box.bottom);
    m_BackBuffer.FillIndex(box, PaletteBackground);
}

void PreviewObject::ToViewCoordinates(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i)
    {
        // Client pixels times the dpi factor give view units, truncated toward zero;
        // ToClientCoordinates divides to go back.
        points[i].x = long(float(points[i].x) * m_DpiFactorX);
        points[i].y = long(float(points[i].y) * m_DpiFactorY);
    }
}

void PreviewObject::ToClientCoordinates(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i)
    {
        points[i].x = long(float(points[i].x) / m_DpiFactorX);
        points[i].y = long(float(points[i].y) / m_DpiFactorY);
    }
}

SIZE PreviewObject::GetViewSize() const
{
    // The client size from m_ViewRect in view units, which is also the back buffer's size after
    // OnViewSizeChanged.
    POINT corner = {m_ViewRect.right - m_ViewRect.left, m_ViewRect.bottom - m_ViewRect.top};
    ToViewCoordinates(&corner, 1);
    return SIZE{corner.x, corner.y};
}

POINT PreviewObject::UpdateScrollInfo(UINT mask, const POINT* position)
{
    // The current values are read first, so fields not named in mask keep the bars' present state.
    SCROLLINFO bars[2] = {};
    for (int b = 0; b < 2; ++b)
    {
        bars[b].cbSize = sizeof(SCROLLINFO);
        bars[b].fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        ::GetScrollInfo(m_hWnd, b == 0 ? SB_HORZ : SB_VERT, &bars[b]);
    }
    const SIZE view = GetViewSize();
    const int cx = view.cx / 2, cy = view.cy / 2;
    // The range is widened by half a view on each side: with a 200-unit view and a scroll range of
    // 0..1000, the horizontal bar runs -100..1100.
    if (mask & SIF_RANGE)
    {
        bars[0].nMin = m_ScrollRange.left - cx;
        bars[0].nMax = m_ScrollRange.right + cx;
        bars[1].nMin = m_ScrollRange.top - cy;
        bars[1].nMax = m_ScrollRange.bottom + cy;
    }
    if (mask & SIF_PAGE)
    {
        bars[0].nPage = UINT(std::max<long>(view.cx, 0));
        bars[1].nPage = UINT(std::max<long>(view.cy, 0));
    }
    bool moved[2] = {false, false};
    for (int b = 0; b < 2; ++b)
    {
        SCROLLINFO& bar = bars[b];
        const int page = int(bar.nPage);
        // A range no larger than a page is stretched so that the highest position becomes nMin +
        // 2.
        if (bar.nMax - (page - 1) <= bar.nMin)
            bar.nMax = bar.nMin + 1 + page;
        if (mask & SIF_POS)
        {
            const int high = bar.nMax - (page - 1);
            // Without a position the bar is centred, and any position is clamped to nMin..nMax -
            // page + 1: that is -100..901 for the range above with a page of 200, so 1000 becomes
            // 901.
            int wanted = position ? (b == 0 ? position->x : position->y) : (high + bar.nMin) / 2;
            wanted = std::max(bar.nMin, std::min(wanted, high));
            long& current = b == 0 ? m_ScrollPos.x : m_ScrollPos.y;
            bar.nPos = wanted;
            if (wanted != current)
            {
                current = wanted;
                // A real move raises m_ScrollChanged and forces SIF_POS into the write below.
                m_ScrollChanged = 1;
                moved[b] = true;
            }
        }
        // The bars are written back only when the range or page was asked for, or the position
        // changed.
        if ((mask & (SIF_RANGE | SIF_PAGE)) || moved[b])
        {
            bar.fMask = mask & (SIF_RANGE | SIF_PAGE | SIF_POS);
            if (moved[b])
                bar.fMask |= SIF_POS;
            ::SetScrollInfo(m_hWnd, b == 0 ? SB_HORZ : SB_VERT, &bar, TRUE);
        }
    }
    return m_ScrollPos;
}

void PreviewObject::SetScrollRange(const RECT& box)
{
    // The old position is applied again only when it lies outside the new box, so that
    // UpdateScrollInfo clamps it into the new range.
    const POINT remembered = m_ScrollPos;
    m_ScrollRange = box;
    ::GetClientRect(m_hWnd, &m_ViewRect);
    UpdateScrollInfo(SIF_RANGE | SIF_PAGE);
    if (!::PtInRect(&box, remembered))
        UpdateScrollInfo(SIF_POS, &remembered);
}

void PreviewObject::ScrollTo(int x, int y)
{
    const POINT target = {x, y};
    UpdateScrollInfo(SIF_POS, &target);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

void PreviewObject::CenterOn(int x, int y)
{
    const SIZE view = GetViewSize();
    // Half a view is taken off: with a 200 x 100 view, CenterOn(500, 300) scrolls to (400, 250).
    ScrollTo(x - view.cx / 2, y - view.cy / 2);
}

void PreviewObject::CenterOnClientPoint(int x, int y)
{
    // The offset from the view centre, in client pixels: a click at (300, 150) in a 400 x 300 view
    // gives (100, 0), which is (66, 0) view units at 144 dpi. AddScrollPosition then turns it into
    // the scroll target.
    POINT offset = {x - (m_ViewRect.left + m_ViewRect.right) / 2, y - (m_ViewRect.top + m_ViewRect.bottom) / 2};
    ToViewCoordinates(&offset, 1);
    const POINT target = AddScrollPosition(offset);
    ScrollTo(target.x, target.y);
}

BOOL PreviewObject::ClipCursorToView(bool clip)
{
    m_CursorClipped = clip;
    if (!clip)
        return ::ClipCursor(nullptr);
    // The client area is shrunk by 2 pixels on each side and mapped to screen coordinates, as
    // ClipCursor needs; ClipCursor(nullptr) frees the cursor.
    RECT rect = {};
    ::GetClientRect(m_hWnd, &rect);
    ::InflateRect(&rect, -2, -2);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return ::ClipCursor(&rect);
}

void PreviewObject::ShowTooltip(const RECT& rect, const std::string& text)
{
    if (!m_Tooltip)
        return;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = UINT_PTR(m_ControlId);
    ::SendMessageA(m_Tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
    tool.rect = rect;
    // Empty text makes the tooltip ask for its text through a TTN_GETDISPINFO notification.
    tool.lpszText = text.empty() ? LPSTR_TEXTCALLBACKA : const_cast<char*>(text.c_str());
    ::SendMessageA(m_Tooltip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
}

void PreviewObject::ShowPanText()
{
    if (m_StatusBar)
        m_StatusBar->SetPaneText(0, std::string("Pan"));
}

void PreviewObject::SelectPalette(PreviewImage& image)
{
    // Palette B is used only while the receiver display is on.
    if (m_ReceiverDisplay)
        ApplyPaletteB(image);
    else
        ApplyPaletteA(image);
}

int PreviewObject::ApplyPaletteA(PreviewImage& image)
{
    // Both appliers return 0 and leave the picture alone when it has no 16-entry colour table.
    if (image.IsNull() || image.GetMaxColorTableEntries() < 16)
        return 0;
    image.SetColorTable(0, 16, ReceiverPaletteA);
    return 1;
}

int PreviewObject::ApplyPaletteB(PreviewImage& image)
{
    if (image.IsNull() || image.GetMaxColorTableEntries() < 16)
        return 0;
    image.SetColorTable(0, 16, ReceiverPaletteB);
    return 1;
}

void PreviewObject::DrawMessageText(HDC dc, RECT rect)
{
    // At most 100 characters of the resource string are drawn, between 24-pixel margins.
    const std::string text = LoadResourceStringA(m_MessageId).substr(0, 100);
    rect.left += 24;
    rect.right -= 24;
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    RECT measured = rect;
    // Wrapped, never cut: the measured height can miss the last line.
    const UINT format = DT_WORDBREAK | DT_CENTER;
    ::DrawTextA(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
    // A pixel of slack: the drawing must wrap where the measure did.
    const int width = measured.right - measured.left + 2, height = measured.bottom - measured.top;
    // The measured block is centred within the margins: a rect from 24 to 376 has its middle at
    // 200.
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    measured = RECT{cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height};
    ::DrawTextA(dc, text.c_str(), int(text.size()), &measured, format | DT_NOCLIP);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

void PreviewObject::NotifyParent(UINT code)
{
    // The header lives on the stack, and SendMessage keeps it valid until the parent returns.
    NMHDR header = {};
    header.hwndFrom = m_hWnd;
    header.idFrom = UINT_PTR(m_ControlId);
    header.code = code;
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(m_ControlId), reinterpret_cast<LPARAM>(&header));
}

LRESULT PreviewObject::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The control id passed to Create comes back in hMenu.
    m_ControlId = int(reinterpret_cast<INT_PTR>(create->hMenu));

    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    m_Cursors[CursorPan] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_PAN));
    m_Cursors[CursorArrow] = ::LoadCursorW(nullptr, IDC_ARROW);
    m_Cursors[CursorPanDrag] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_PAN_DRAG));
    m_Cursors[CursorWait] = ::LoadCursorW(nullptr, IDC_WAIT);
    m_Cursors[CursorCross] = ::LoadCursorW(nullptr, IDC_CROSS);
    m_Cursors[CursorSizeAll] = ::LoadCursorW(nullptr, IDC_SIZEALL);
    m_Cursors[CursorDragUnknown] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_DRAG_UNKNOWN));
    m_Cursors[CursorDragFriendly] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_DRAG_FRIENDLY));
    m_Cursors[CursorDragHostile] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_DRAG_HOSTILE));
    m_Cursors[CursorDragNeutral] = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_PREVIEW_DRAG_NEUTRAL));

    // The class cursor is the arrow, which Windows shows where no handler sets another.
    m_PreviousToolMode = ToolSelect;
    ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_Cursors[CursorArrow]));
    // The top window answers WM_GET_STATUSBAR with its status bar pointer, and each use checks it
    // for zero.
    m_StatusBar = reinterpret_cast<QuendelStatusBar*>(
        ::SendMessageW(TopMostAncestor(m_hWnd), WM_GET_STATUSBAR, 0, 0));
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);

    m_ReceiverImage.Create(ReceiverWidth, ReceiverHeight, ReceiverPaletteA);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // The buffer is sized to the client area for now, at least 1 x 1; OnViewSizeChanged recreates
    // it in view units.
    m_BackBuffer.Create(std::max<long>(client.right, 1), std::max<long>(client.bottom, 1), ReceiverPaletteA);

    m_Tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, instance, nullptr);
    if (m_Tooltip)
    {
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        // TTF_SUBCLASS lets the tooltip see the window's mouse messages itself, and the
        // placeholder text is replaced by ShowTooltip.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = m_hWnd;
        tool.uId = UINT_PTR(m_ControlId);
        tool.lpszText = const_cast<char*>("default");
        ::SendMessageA(m_Tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageA(m_Tooltip, TTM_SETMAXTIPWIDTH, 0, 300);
    }
    return 0;
}

LRESULT PreviewObject::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (m_Tooltip && ::IsWindow(m_Tooltip))
        ::DestroyWindow(m_Tooltip);
    m_Tooltip = nullptr;
    // Left unhandled, so the message goes on to further handlers and the default processing.
    handled = FALSE;
    return 0;
}

LRESULT PreviewObject::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // Presses are swallowed while a message is shown.
    if (m_MessageId != 0)
        return 0;
    const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    // Presses outside the view pass on unhandled.
    if (!::PtInRect(&m_ViewRect, point))
    {
        handled = FALSE;
        return 0;
    }
    // A pan press captures the mouse and starts a pan drag with the drag flag and anchor. A
    // waypoint press captures into ToolHandleDrag without the flag, and other modes ignore the
    // press here.
    if (m_ToolMode == ToolPan)
    {
        ::SetCapture(m_hWnd);
        SetToolMode(ToolPanDrag);
        m_DragFlag = 1;
        ShowPanText();
        m_AnchorPoint = point;
    }
    else if (m_ToolMode == ToolCreateWaypoints)
    {
        ::SetCapture(m_hWnd);
        SetToolMode(ToolHandleDrag);
        m_AnchorPoint = point;
    }
    return 0;
}

LRESULT PreviewObject::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // A press in Create Waypoints mode holds the capture without the drag
    // flag (which would make moves pan): its release ends it too.
    const bool captured = ::GetCapture() == m_hWnd;
    if (!m_DragFlag && !(captured && m_ToolMode == ToolHandleDrag))
    {
        handled = FALSE;
        return 0;
    }
    // Each drag mode returns to the mode that started it, and a finished pan drag also repaints.
    if (m_ToolMode == ToolHandleDrag)
        SetToolMode(ToolCreateWaypoints);
    else if (m_ToolMode == ToolPanDrag)
    {
        SetToolMode(ToolPan);
        Invalidate();
    }
    if (captured)
        ::ReleaseCapture();
    m_DragFlag = 0;
    return 0;
}

LRESULT PreviewObject::OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&)
{
    // The parent handles double clicks and right clicks through the WM_NOTIFY that NotifyParent
    // sends.
    NotifyParent(NM_DBLCLK);
    return 0;
}

LRESULT PreviewObject::OnRButtonDown(UINT, WPARAM, LPARAM, BOOL&)
{
    NotifyParent(NM_RCLICK);
    return 0;
}

LRESULT PreviewObject::OnMouseMove(UINT, WPARAM, LPARAM, BOOL&)
{
    // A move only refreshes the cursor for the current mode and position.
    UpdateCursor();
    return 0;
}

LRESULT PreviewObject::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
{
    // Arrives once for each TrackMouseEvent request made in OnSetCursor.
    if (m_StatusBar)
        m_StatusBar->SetText(IDS_STATUS_IDLE);
    SetCursorKind(CursorArrow);
    return 0;
}

LRESULT PreviewObject::OnSetCursor(UINT, WPARAM, LPARAM, BOOL&)
{
    // Leave tracking is asked for again on each WM_SETCURSOR, since a TME_LEAVE request ends after
    // one WM_MOUSELEAVE.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    UpdateStatusText(true);
    // The message counts as handled, so DefWindowProc does not apply the class cursor.
    return TRUE;
}

LRESULT PreviewObject::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    // A nonzero result reports the background as erased, and PaintContents draws over it.
    return 1;
}

LRESULT PreviewObject::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    PaintContents(dc, paint.rcPaint);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT PreviewObject::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // WM_PRINTCLIENT paints the whole client area into the DC given in wParam.
    PaintContents(reinterpret_cast<HDC>(wParam), client);
    return 0;
}

void PreviewObject::PaintContents(HDC dc, const RECT& update)
{
    if (m_MessageId != 0)
    {
        ::FillRect(dc, &update, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The message is centred in the receiver rectangle, converted from view units to client
        // pixels.
        POINT corners[2] = {{m_ReceiverRect.left, m_ReceiverRect.top}, {m_ReceiverRect.right, m_ReceiverRect.bottom}};
        ToClientCoordinates(corners, 2);
        DrawMessageText(dc, RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
        return;
    }
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // The part of the back buffer that matches the client area, in view units.
    POINT logical = {client.right, client.bottom};
    ToViewCoordinates(&logical, 1);
    if (client.right <= 0 || client.bottom <= 0 || logical.x <= 0 || logical.y <= 0 || m_BackBuffer.IsNull())
        return;
    // Order matters: palette B and the remapped indices exist only around the StretchBlt, and each
    // paint leaves the buffer with palette A and its drawn indices.
    if (m_ReceiverDisplay)
        SimulateReceiverDisplay();
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, 0, 0, client.right, client.bottom, m_BackBuffer.GetDC(), 0, 0, logical.x, logical.y, SRCCOPY);
    ApplyPaletteA(m_BackBuffer);
    if (m_ReceiverDisplay)
        RestoreAfterSimulation();
}

void PreviewObject::SimulateReceiverDisplay()
{
    const int left = m_ReceiverRect.left, top = m_ReceiverRect.top;
    // Keep the region as drawn, so that it is restored after the paint.
    PreviewImage::CopyIndices(m_BackBuffer, left, top, m_ReceiverImage, 0, 0, ReceiverWidth, ReceiverHeight);
    SelectPalette(m_BackBuffer);
    const int width = m_BackBuffer.GetWidth(), height = m_BackBuffer.GetHeight();
    // The loop bounds are clipped to the buffer, so a frame edge that lies outside it, such as
    // left = -10, is not drawn.
    const int x0 = std::max(left, 0), x1 = std::min(left + ReceiverWidth, width);
    const int y0 = std::max(top, 0), y1 = std::min(top + ReceiverHeight, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // The outermost ring of the receiver rectangle becomes PaletteFrame, and the indices
            // inside are remapped by InsideFrameIndex.
            const bool frame = x == left || y == top || x == left + ReceiverWidth - 1 || y == top + ReceiverHeight - 1;
            m_BackBuffer.SetIndex(x, y, frame ? uint8_t(PaletteFrame) : InsideFrameIndex(m_BackBuffer.GetIndex(x, y)));
        }
}

void PreviewObject::RestoreAfterSimulation()
{
    // Writes back exactly the clipped block that SimulateReceiverDisplay saved.
    PreviewImage::CopyIndices(m_ReceiverImage, 0, 0, m_BackBuffer, m_ReceiverRect.left, m_ReceiverRect.top,
                              ReceiverWidth, ReceiverHeight);
}

LRESULT PreviewObject::OnScroll(UINT msg, WPARAM wParam, LPARAM, BOOL&)
{
    const int bar = msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, bar, &info);
    // The stored position is used rather than nPos, and ScrollTo clamps the result.
    const long current = bar == SB_HORZ ? m_ScrollPos.x : m_ScrollPos.y;
    long position = current;
    switch (LOWORD(wParam))
    {
    case SB_LINELEFT:
        // From 100, a line left goes to 95.
        position = current - LineStep;
        break;
    case SB_LINERIGHT:
        position = current + LineStep;
        break;
    case SB_PAGELEFT:
        position = current - long(info.nPage);
        break;
    case SB_PAGERIGHT:
        position = current + long(info.nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // nTrackPos gives the full 32-bit thumb position, where HIWORD(wParam) holds only 16 bits.
        position = info.nTrackPos;
        break;
    default:
        break;
    }
    // Codes that leave the position unchanged, such as SB_ENDSCROLL, cause no scroll or repaint.
    if (position != current)
    {
        if (bar == SB_HORZ)
            ScrollTo(position, m_ScrollPos.y);
        else
            ScrollTo(m_ScrollPos.x, position);
    }
    return 0;
}

LRESULT PreviewObject::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam)
    {
        // On showing, the status text is refreshed and then set to idle.
        UpdateStatusText(false);
        if (m_StatusBar)
            m_StatusBar->SetText(IDS_STATUS_IDLE);
    }
    return 0;
}

LRESULT PreviewObject::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    // Zero sizes, as on minimizing, and sizes equal to the current view are ignored; m_ViewRect
    // holds client pixels.
    if (width != 0 && height != 0 && (width != m_ViewRect.right || height != m_ViewRect.bottom))
    {
        m_ViewRect = RECT{0, 0, width, height};
        OnViewSizeChanged();
    }
    return 0;
}

void PreviewObject::OnViewSizeChanged()
{
    const SIZE view = GetViewSize();
    // Create starts from Destroy and clears every index to 0, so the old contents are gone after
    // each resize.
    m_BackBuffer.Create(std::max<long>(view.cx, 1), std::max<long>(view.cy, 1), ReceiverPaletteA);
    const POINT centre = {(m_ReceiverRect.left + m_ReceiverRect.right) / 2,
                          (m_ReceiverRect.top + m_ReceiverRect.bottom) / 2};
    // The receiver rectangle moves so that its centre lands on the view centre, and the scroll
    // position moves by the same d: with a 200 x 100 view and a centre of (150, 80), d is (50,
    // 30).
    const POINT d = {centre.x - view.cx / 2, centre.y - view.cy / 2};
    ::OffsetRect(&m_ReceiverRect, -d.x, -d.y);
    // The scroll update is skipped while no scroll range has been set.
    if (m_ScrollRange.left || m_ScrollRange.top || m_ScrollRange.right || m_ScrollRange.bottom)
    {
        const POINT target = {m_ScrollPos.x + d.x, m_ScrollPos.y + d.y};
        UpdateScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS, &target);
    }
    // OnViewResized runs once the buffer and scroll state match the new size.
    OnViewResized();
    ::UpdateWindow(m_hWnd);
}

LRESULT PreviewObject::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // The tooltip is active only while the window is, since LOWORD(wParam) is WA_INACTIVE (0)
    // otherwise.
    if (m_Tooltip)
        ::SendMessageW(m_Tooltip, TTM_ACTIVATE, LOWORD(wParam) != 0, 0);
    return 0;
}

LRESULT PreviewObject::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    // ANSI notifications match the TOOLINFOA text the tooltip is given.
    return NFR_ANSI;
}
