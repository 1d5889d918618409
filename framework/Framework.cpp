// The window wrapper, notification reflection and the message stack.
#include "framework/FrameworkInternal.h"
#include "framework/WindowImpl.h"

#include <iterator>

// Right and bottom of 0 give this rectangle its meaning: let the system choose the position and
// size.
const RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

HWND FrameworkCreateWindow(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                           const RectArg& rect, HWND parent, MenuOrId menuOrId, LPVOID createParam)
{
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
    const RECT* r = rect.m_rect;
    // A null rectangle, or one equal to rcDefault, takes the defaults. Otherwise {10, 20, 110, 70}
    // becomes x 10, y 20, width 100, height 50.
    bool useDefault = r == nullptr || (r->left == CWindow::rcDefault.left && r->top == CWindow::rcDefault.top &&
                                       r->right == CWindow::rcDefault.right &&
                                       r->bottom == CWindow::rcDefault.bottom);
    if (!useDefault) {
        x = r->left;
        y = r->top;
        cx = r->right - r->left;
        cy = r->bottom - r->top;
    } else if (style & WS_CHILD) {
        x = y = cx = cy = 0; // CW_USEDEFAULT is for top-level windows only
    }
    // menuOrId.m_menu carries a top-level window's menu or a child's id. Windows are made with the
    // module instance.
    return ::CreateWindowExW(exStyle, className, windowName, style, x, y, cx, cy, parent, menuOrId.m_menu,
                             CAtlModule::Get().GetModuleInstance(), createParam);
}

// ---- CWindow

HWND CWindow::Create(LPCWSTR className, HWND parent, RectArg rect, LPCWSTR name, DWORD style, DWORD exStyle,
                     MenuOrId menuOrId, LPVOID createParam)
{
    // A failed creation stores null, replacing any handle held before.
    m_hWnd = FrameworkCreateWindow(exStyle, className, name, style, rect, parent, menuOrId, createParam);
    return m_hWnd;
}

BOOL CWindow::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (!::DestroyWindow(m_hWnd))
        return FALSE;
    // The handle is kept when destruction fails.
    m_hWnd = nullptr;
    return TRUE;
}

namespace {

BOOL ModifyWindowLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags)
{
    // Styles are 32 bits, so the value is cut to a DWORD. For example, old 0x3 with remove 0x1 and
    // add 0x4 gives 0x6.
    DWORD old = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, index));
    DWORD changed = (old & ~remove) | add;
    // When nothing changes, the call returns FALSE without writing the style or calling
    // SetWindowPos.
    if (changed == old)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, index, static_cast<LONG_PTR>(changed));
    // Flags such as SWP_FRAMECHANGED make a change to the frame take effect. A value of 0 skips
    // SetWindowPos.
    if (flags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

std::wstring CWindow::GetWindowText() const
{
    // The extra character leaves room for the terminating NUL.
    std::wstring text(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
    int length = ::GetWindowTextW(m_hWnd, &text[0], static_cast<int>(text.size()));
    // Trimmed to the characters actually copied, so a failed read gives an empty string.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

BOOL CWindow::CenterWindow(HWND center)
{
    // With no window given, a child centres on its parent and a top-level window on its owner.
    // Either may be null, which falls back to the work area.
    if (!center)
        center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT self, area;
    GetWindowRect(&self);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    // A hidden or minimised window gives no useful rectangle, so the monitor's work area is used
    // instead.
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
        ::GetWindowRect(center, &area);
    else
        area = monitor.rcWork;
    int width = self.right - self.left, height = self.bottom - self.top;
    int x = (area.left + area.right - width) / 2;
    // With an area from 0 to 1000 and a width of 200, x is 400.
    int y = (area.top + area.bottom - height) / 2;
    // Keep the window on the work area.
    const RECT& work = monitor.rcWork;
    if (x + width > work.right)
        x = work.right - width;
    if (x < work.left)
        x = work.left;
    if (y + height > work.bottom)
        y = work.bottom - height;
    // The left and top checks run last, so a window larger than the work area keeps its top-left
    // corner on it.
    if (y < work.top)
        y = work.top;
    if (GetStyle() & WS_CHILD) {
        POINT origin = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &origin);
        x = origin.x;
        y = origin.y;
    }
    return SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Reflection

namespace {

// The notifications that a parent reflects to the child that sent them.
const UINT kReflected[] = {WM_COMMAND,         WM_NOTIFY,         WM_PARENTNOTIFY,      WM_DRAWITEM,
                           WM_MEASUREITEM,     WM_COMPAREITEM,    WM_DELETEITEM,        WM_VKEYTOITEM,
                           WM_CHARTOITEM,      WM_HSCROLL,        WM_VSCROLL,           WM_CTLCOLORMSGBOX,
                           WM_CTLCOLOREDIT,    WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,      WM_CTLCOLORDLG,
                           WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC};

} // namespace

HWND MessageReflection::SourceOf(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
            return reinterpret_cast<HWND>(lParam);
        // A mouse button: lParam is the point in the parent's client area.
        {
            // The two words are signed coordinates, so they are read as short.
            POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // Returns the parent itself when no visible child is at the point, and Reflect then
            // declines the message.
            return ::ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE);
        }
    case WM_DRAWITEM: {
        auto item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Owner-drawn menu items have no control window, so menus are not reflected.
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id.
        return item && item->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(item->CtlID)) : nullptr;
    }
    case WM_COMPAREITEM:
        return lParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return lParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    default:
        // WM_COMMAND (null for menus and accelerators), scroll bars, list
        // boxes' key messages and the WM_CTLCOLOR* family: lParam.
        for (UINT reflected : kReflected)
            if (reflected == uMsg)
                return reinterpret_cast<HWND>(lParam);
        // Messages outside kReflected have no source to reflect to.
        return nullptr;
    }
}

BOOL MessageReflection::Reflect(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    HWND child = SourceOf(parent, uMsg, wParam, lParam);
    // A message from the parent itself, or from a window already gone, is left to the parent.
    if (!child || child == parent || !::IsWindow(child))
        return FALSE;
    // The child receives the message offset by OCM__BASE, so it can tell a reflected notification
    // from its own. Its result becomes the parent's result.
    lResult = ::SendMessageW(child, OCM__BASE + uMsg, wParam, lParam);
    return TRUE;
}

BOOL MessageReflection::DefaultHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    if (uMsg < OCM__BASE)
        return FALSE;
    // Undoes the offset. A reflected WM_CTLCOLOREDIT that the control left unhandled gets
    // DefWindowProc's answer to the original message.
    UINT original = uMsg - OCM__BASE;
    for (UINT reflected : kReflected) {
        if (reflected == original) {
            lResult = ::DefWindowProcW(hWnd, original, wParam, lParam);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CWindowImplRoot::ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    LRESULT result = 0;
    // bHandled is TRUE only when a child received the message, so an unhandled one falls through
    // to the rest of the parent's map.
    bHandled = MessageReflection::Reflect(m_hWnd, uMsg, wParam, lParam, result);
    return result;
}

// ---- The message stack

CMessageStack::~CMessageStack()
{
    // Marks every message still being handled as dead. A Run whose handler deleted this object
    // then sees alive false and touches no member afterwards.
    for (Entry* entry = m_top; entry; entry = entry->outer)
        entry->alive = false;
}

// The entry lives in the handling frame and becomes the innermost message, linked to the message
// it interrupted.
void CMessageStack::Push(Entry& entry, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    entry.msg = MSG{};
    entry.msg.hwnd = hWnd;
    entry.msg.message = uMsg;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    entry.outer = m_top;
    entry.alive = true;
    m_top = &entry;
}

bool CMessageStack::Pop(Entry& entry)
{
    // True only when the outermost message returns. That is when Run finishes a dialog destroyed
    // inside a handler.
    m_top = entry.outer;
    return m_top == nullptr;
}
