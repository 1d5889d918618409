// Window implementations: a class derived from CWindowImpl<T> is a window
// whose messages go through T's message map. It can create a window of its
// own class (declared with DECLARE_WND_CLASS... or DECLARE_WND_SUPERCLASS),
// or subclass a window that exists. CContainedWindow routes a child window's
// messages through a section (ALT_MSG_MAP) of its owner's map.
//
// No code is generated at run time: the framework's one window procedure
// finds the object through a window property. Several framework objects may
// subclass one window; the newest sees each message first and passes what it
// does not handle to the one before it, and the oldest to the window's own
// procedure. A window that someone else has subclassed over a framework
// object cannot be subclassed again by the framework.
#pragma once

#include "framework/MessageMap.h"
#include "framework/Module.h"
#include "framework/Window.h"

#include <type_traits>

// Styles that a window gets when its creator passes 0.
template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
public:
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? t_dwStyle : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? t_dwExStyle : exStyle; }
};

using CNullTraits = CWinTraits<0, 0>;
using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits = CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;

// The window class of a window implementation, registered at its first Create.
struct CWndClassInfo {
    LPCWSTR m_name;         // null: a name made from this object's address
    UINT m_style;           // class styles (not for a superclass: it keeps its original's)
    int m_background;       // system colour index + 1, 0 for no background brush
    LPCWSTR m_cursor;       // a system cursor (IDC_ARROW), or null
    LPCWSTR m_superclassOf; // the class this one superclasses, or null
    ATOM m_atom;            // once registered
    WNDPROC m_superProc;    // once registered: where unhandled messages go
    wchar_t m_autoName[24];

    // Registers the class, once; the class atom, or 0 when it cannot.
    ATOM Register();
};

#define DECLARE_WND_CLASS_CURSOR(WndClassName, style, bkgnd, cursor)                    \
    static CWndClassInfo& GetWndClassInfo()                                             \
    {                                                                                   \
        static CWndClassInfo wc = {WndClassName, style, (bkgnd) + 1, cursor, nullptr, 0, \
                                   nullptr, {}};                                        \
        return wc;                                                                      \
    }
// bkgnd is a system colour index (COLOR_WINDOW), or -1 for no background.
#define DECLARE_WND_CLASS_EX(WndClassName, style, bkgnd) \
    DECLARE_WND_CLASS_CURSOR(WndClassName, style, bkgnd, IDC_ARROW)
#define DECLARE_WND_CLASS(WndClassName) \
    DECLARE_WND_CLASS_EX(WndClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)
// A class of its own (WndClassName, or a made-up name when null) that behaves
// as OrigWndClassName: messages that the map leaves go to that class's procedure.
#define DECLARE_WND_SUPERCLASS(WndClassName, OrigWndClassName)                                   \
    static CWndClassInfo& GetWndClassInfo()                                                      \
    {                                                                                            \
        static CWndClassInfo wc = {WndClassName, 0, 0, nullptr, OrigWndClassName, 0, nullptr, {}}; \
        return wc;                                                                               \
    }

// The messages an object is handling, innermost first: the object learns
// which one is outermost, and a handler may delete the object (the message
// under way then ends there).
class CMessageStack {
public:
    CMessageStack() = default;
    CMessageStack(const CMessageStack&) = delete;
    CMessageStack& operator=(const CMessageStack&) = delete;
    // The message being handled, or null outside a handler.
    const MSG* GetCurrentMessage() const { return m_top ? &m_top->msg : nullptr; }

protected:
    struct Entry {
        MSG msg;
        Entry* outer;
        bool alive;
    };
    ~CMessageStack();
    void Push(Entry& entry, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // TRUE when this was the outermost message.
    bool Pop(Entry& entry);

private:
    Entry* m_top = nullptr;
};

// The chain of framework objects that handle one window's messages.
class CWindowHook : public CMessageStack {
public:
    // The window procedure of every framework window and subclassed window.
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Routes an existing window's messages through this object's map first.
    BOOL SubclassWindow(HWND hWnd);
    // Takes the object out of the window's chain; the window, or null when
    // it cannot: someone else has subclassed the window over the framework,
    // so that its procedure cannot be put back (bForce puts it back anyway).
    HWND UnsubclassWindow(BOOL bForce = FALSE);
    // The processing that the map leaves: the framework objects that
    // subclassed the window earlier, then the window's own (or superclassed)
    // procedure.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(); // of the current message

protected:
    CWindowHook() = default;
    // A window still attached gets its procedure back.
    virtual ~CWindowHook();

    // Runs the object's map; TRUE when it handled the message.
    virtual BOOL HookMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // The object now handles hWnd's messages (null: no longer).
    virtual void HookAttached(HWND hWnd) = 0;
    // After the window's last message (WM_NCDESTROY), once the object has
    // left the chain.
    virtual void HookFinal(HWND hWnd) {}

    // The next window created on this thread through one of the framework's
    // classes attaches to this object; superProc gets what its map leaves.
    void BeginCreate(WNDPROC superProc);
    static void EndCreate(CWindowHook* hook);

private:
    enum class UnhookMode { Normal, Force, Final };
    bool Hook(HWND hWnd);
    bool Unhook(UnhookMode mode);
    void Attach(HWND hWnd);
    LRESULT Run(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT CallNext(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hooked = nullptr;
    CWindowHook* m_previous = nullptr; // the older framework object on the window, if any
    WNDPROC m_superProc = nullptr;     // without one: the window's own procedure
    bool m_destroyed = false;
};

// What window and dialog implementations share: the handle and the map.
class CWindowImplRoot : public CWindow, public CMessageMap {
public:
    // The object clears m_hWnd at its final message and is not touched after
    // the call, so OnFinalMessage may delete it.
    BOOL DestroyWindow() { return m_hWnd && ::DestroyWindow(m_hWnd); }
    // Sends a notification from a child control back to it as OCM_*;
    // clears handled when the message is no such notification.
    LRESULT ReflectNotifications(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    static BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
    {
        return MessageReflection::DefaultHandler(hWnd, uMsg, wParam, lParam, lResult);
    }
};

class CWindowImplBase : public CWindowImplRoot, public CWindowHook {
public:
    CWindowImplBase() = default;

    // The procedure through which the framework delivers the messages.
    virtual WNDPROC GetWindowProc() { return &CWindowHook::WindowProc; }
    // Called after the window's last message (WM_NCDESTROY), with m_hWnd
    // already cleared; an object made with new may delete itself here.
    virtual void OnFinalMessage(HWND hWnd) {}

protected:
    HWND CreateWithClass(CWndClassInfo& info, HWND hWndParent, RectArg rect, LPCWSTR windowName,
                         DWORD style, DWORD exStyle, MenuOrId menuOrId, LPVOID createParam);

private:
    BOOL HookMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        return ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
    }
    void HookAttached(HWND hWnd) override { m_hWnd = hWnd; }
    void HookFinal(HWND hWnd) override { OnFinalMessage(hWnd); }
};

// T: the derived class, with its message map and, optionally, its window
// class declaration. TBase: CWindow. TWinTraits: styles for a style of 0.
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBase {
    static_assert(std::is_same<TBase, CWindow>::value, "window implementations wrap a CWindow");

public:
    DECLARE_WND_CLASS(nullptr)

    static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
    static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

    // Registers T's window class at the first call and creates the window.
    HWND Create(HWND hWndParent, RectArg rect = RectArg(), LPCWSTR windowName = nullptr, DWORD style = 0,
                DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId(), LPVOID createParam = nullptr)
    {
        return CreateWithClass(T::GetWndClassInfo(), hWndParent, rect, windowName, T::GetWndStyle(style),
                               T::GetWndExStyle(exStyle), menuOrId, createParam);
    }
};

// A child window (usually a control of a system class) whose messages go
// through section msgMapID of its owner's message map.
class CContainedWindow : public CWindow, public CWindowHook {
public:
    // object: the owner with the map; className: the class Create makes.
    explicit CContainedWindow(CMessageMap* object, DWORD msgMapID = 0)
        : m_pObject(object), m_dwMsgMapID(msgMapID), m_className(nullptr)
    {
    }
    CContainedWindow(LPCWSTR className, CMessageMap* object, DWORD msgMapID = 0)
        : m_pObject(object), m_dwMsgMapID(msgMapID), m_className(className)
    {
    }

    // Creates a window of the class given at construction and subclasses it
    // (the creation messages themselves go to the class alone).
    HWND Create(HWND hWndParent, RectArg rect = RectArg(), LPCWSTR windowName = nullptr, DWORD style = 0,
                DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId(), LPVOID createParam = nullptr);

    CMessageMap* m_pObject;
    DWORD m_dwMsgMapID;
    LPCWSTR m_className;

private:
    BOOL HookMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        return m_pObject && m_pObject->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, m_dwMsgMapID);
    }
    void HookAttached(HWND hWnd) override { m_hWnd = hWnd; }
};
