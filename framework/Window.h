// CWindow: a thin wrapper of one window handle and the usual calls on it.
// It owns nothing: destroying the object leaves the window alone.
#pragma once

#include <windows.h>

#include <string>

// A rectangle argument that may be given as a RECT, a pointer to one or null
// (null: the system's default position and size).
struct RectArg {
    // Holds only the address of the rectangle, not a copy, so the RECT passed in must stay alive
    // while the argument is used; null asks for the system's default position and size.
    const RECT* m_rect;
    RectArg(const RECT* rect = nullptr) : m_rect(rect) {}
    // Taking a RECT by reference lets callers pass CWindow::rcDefault or a local rectangle without
    // writing its address.
    RectArg(const RECT& rect) : m_rect(&rect) {}
};

// The menu-or-id argument of window creation: a menu for a top-level window,
// a control id for a child.
struct MenuOrId {
    HMENU m_menu;
    // Null means no menu for a top-level window, or control id 0 for a child.
    MenuOrId(HMENU menu = nullptr) : m_menu(menu) {}
    // An unsigned id is zero-extended to pointer width, so 0xFFFFFFFF keeps its upper bits clear
    // in a 64-bit handle.
    MenuOrId(UINT id) : m_menu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) {}
    // A signed id is sign-extended, so -1 fills every bit of the handle; this overload also lets a
    // literal id, 0 included, match exactly instead of being ambiguous between UINT and the null
    // HMENU.
    MenuOrId(int id) : m_menu(reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))) {}
};

class CWindow {
public:
    // Public and possibly null; the inline wrappers below pass it straight to the system call
    // without checking.
    HWND m_hWnd;

    // The default position and size (CW_USEDEFAULT) for Create.
    static const RECT rcDefault;

    CWindow(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
    // Replaces the handle only; the window previously wrapped is left untouched.
    CWindow& operator=(HWND hWnd) { m_hWnd = hWnd; return *this; }
    operator HWND() const { return m_hWnd; }

    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    // Returns the handle and clears the member, so the object no longer refers to that window.
    HWND Detach() { HWND h = m_hWnd; m_hWnd = nullptr; return h; }

    // Creates a window of a registered class and attaches to it.
    HWND Create(LPCWSTR className, HWND parent, RectArg rect = RectArg(), LPCWSTR name = nullptr,
                DWORD style = 0, DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId(),
                LPVOID createParam = nullptr);
    BOOL DestroyWindow();

    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }

    // Messages
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, msg, wParam, lParam);
    }
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, msg, wParam, lParam);
    }

    // Styles and window data
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    // Extended styles are 32-bit values, so the cast from LONG_PTR loses nothing.
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    // Removes then adds style bits; with flags, also applies the change with SetWindowPos.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtrW(m_hWnd, index); }
    LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) { return ::SetWindowLongPtrW(m_hWnd, index, value); }

    // Text
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    int GetWindowText(LPWSTR text, int maxCount) const { return ::GetWindowTextW(m_hWnd, text, maxCount); }
    std::wstring GetWindowText() const;
    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }

    // Geometry
    BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE)
    {
        // Converts edges to a size: {left 10, top 20, right 110, bottom 70} moves the window to
        // 10, 20 with width 100 and height 50; rect must not be null.
        return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
    }
    BOOL ClientToScreen(POINT* point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL ScreenToClient(POINT* point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL CenterWindow(HWND center = nullptr);

    // Painting
    BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    // A null rect invalidates the whole client area, as Invalidate does.
    BOOL InvalidateRect(const RECT* rect, BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, rect, erase); }
    // The default flags invalidate, erase and repaint at once instead of waiting for a queued
    // WM_PAINT.
    BOOL RedrawWindow(const RECT* update = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, update, region, flags);
    }
    // FALSE stops repainting during bulk changes; pass TRUE afterwards, and usually invalidate, to
    // show them.
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }

    // Relatives and children
    CWindow GetParent() const { return CWindow(::GetParent(m_hWnd)); }
    CWindow SetParent(HWND newParent) { return CWindow(::SetParent(m_hWnd, newParent)); }
    // GA_ROOT follows parents only, so unlike GetParent it never returns an owner window.
    CWindow GetTopLevelParent() const { return CWindow(::GetAncestor(m_hWnd, GA_ROOT)); }
    CWindow GetDlgItem(int id) const { return CWindow(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // The control id is stored in GWLP_ID; the previous id is returned, narrowed to int.
    int SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtr(GWLP_ID, id)); }
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendDlgItemMessageW(m_hWnd, id, msg, wParam, lParam);
    }
    BOOL SetDlgItemText(int id, LPCWSTR text) { return ::SetDlgItemTextW(m_hWnd, id, text); }
    UINT GetDlgItemText(int id, LPWSTR text, int maxCount) const
    {
        return ::GetDlgItemTextW(m_hWnd, id, text, maxCount);
    }
    BOOL SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE)
    {
        return ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    // translated, when given, reports whether the text was a valid number; otherwise a result of 0
    // is ambiguous.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    BOOL CheckDlgButton(int id, UINT check) { return ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

    // Focus, fonts, icons, timers
    CWindow SetFocus() { return CWindow(::SetFocus(m_hWnd)); }
    void SetFont(HFONT font, BOOL redraw = TRUE)
    {
        // The low word of lParam carries the redraw flag.
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
    }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    HICON SetIcon(HICON icon, BOOL big = TRUE)
    {
        // Returns the icon previously set for that size, or null.
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(icon)));
    }
    // With no proc the timer posts WM_TIMER to this window, and reusing an id replaces that timer;
    // the result is nonzero on success.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
};
