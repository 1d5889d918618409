// Window classes, the chain of subclassing objects and window creation.
#include "framework/WindowImpl.h"

#include "framework/FrameworkInternal.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

// Names the newest framework object on a window.
const wchar_t kHookProperty[] = L"Quendel.Framework.Window";

// The object whose window is being created on this thread; its window's
// first message attaches it.
thread_local CWindowHook* t_creating = nullptr;

// The original procedures of the classes the framework registered as
// superclasses, by class atom: for a window of such a class without an object
// (one made from a dialog template, say).
std::mutex g_classLock;
std::vector<std::pair<ATOM, WNDPROC>> g_superProcs;

WNDPROC SuperProcOfLocked(ATOM atom)
{
    for (const auto& entry : g_superProcs)
        if (entry.first == atom)
            return entry.second;
    return nullptr;
}

// The procedure that handles a framework class's window without an object.
WNDPROC ClassProcOf(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(g_classLock);
    WNDPROC proc = SuperProcOfLocked(static_cast<ATOM>(::GetClassWord(hWnd, GCW_ATOM)));
    return proc ? proc : &::DefWindowProcW;
}

CWindowHook* HookOf(HWND hWnd)
{
    return static_cast<CWindowHook*>(::GetPropW(hWnd, kHookProperty));
}

WNDPROC WindowProcOf(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
}

} // namespace

// ---- Window classes

ATOM CWndClassInfo::Register()
{
    std::lock_guard<std::mutex> lock(g_classLock);
    if (m_atom)
        return m_atom;
    HINSTANCE instance = CAtlModule::Get().GetModuleInstance();
    LPCWSTR name = m_name;
    if (!name) {
        // "Fw:" and this object's address in hexadecimal.
        static const wchar_t digits[] = L"0123456789ABCDEF";
        wchar_t* out = m_autoName;
        for (const wchar_t* prefix = L"Fw:"; *prefix; ++prefix)
            *out++ = *prefix;
        auto address = reinterpret_cast<UINT_PTR>(this);
        for (int shift = static_cast<int>(sizeof address * 8) - 4; shift >= 0; shift -= 4)
            *out++ = digits[(address >> shift) & 0xF];
        *out = L'\0';
        name = m_autoName;
    }

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    WNDPROC superProc = &::DefWindowProcW;
    if (m_superclassOf) {
        ATOM original = static_cast<ATOM>(::GetClassInfoExW(nullptr, m_superclassOf, &wc));
        if (!original)
            original = static_cast<ATOM>(::GetClassInfoExW(instance, m_superclassOf, &wc));
        if (!original)
            return 0;
        superProc = wc.lpfnWndProc;
        if (superProc == &CWindowHook::WindowProc) {
            // A superclass of a framework class: on to what that one leaves.
            WNDPROC inner = SuperProcOfLocked(original);
            superProc = inner ? inner : &::DefWindowProcW;
        }
        wc.cbSize = sizeof wc;
    } else {
        wc.style = m_style;
        wc.hCursor = m_cursor ? ::LoadCursorW(nullptr, m_cursor) : nullptr;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(m_background));
    }
    wc.lpfnWndProc = &CWindowHook::WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = name;

    ATOM atom = ::RegisterClassExW(&wc);
    if (!atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        // Registered before under this name: usable only when the framework
        // registered it.
        WNDCLASSEXW existing = {};
        existing.cbSize = sizeof existing;
        atom = static_cast<ATOM>(::GetClassInfoExW(instance, name, &existing));
        if (atom && existing.lpfnWndProc != &CWindowHook::WindowProc)
            atom = 0;
        if (atom) {
            WNDPROC registered = SuperProcOfLocked(atom);
            superProc = registered ? registered : &::DefWindowProcW;
        }
    } else if (atom && m_superclassOf) {
        g_superProcs.emplace_back(atom, superProc);
    }
    if (atom) {
        m_superProc = superProc;
        m_atom = atom;
    }
    return atom;
}

// ---- The chain of framework objects on a window

LRESULT CALLBACK CWindowHook::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowHook* hook = HookOf(hWnd);
    if (!hook) {
        hook = t_creating;
        if (!hook)
            return ::CallWindowProcW(ClassProcOf(hWnd), hWnd, uMsg, wParam, lParam);
        t_creating = nullptr;
        hook->Attach(hWnd);
    }
    return hook->Run(hWnd, uMsg, wParam, lParam);
}

CWindowHook::~CWindowHook()
{
    if (t_creating == this)
        t_creating = nullptr;
    if (m_hooked)
        Unhook(UnhookMode::Force);
}

void CWindowHook::BeginCreate(WNDPROC superProc)
{
    m_superProc = superProc;
    m_previous = nullptr;
    t_creating = this;
}

void CWindowHook::EndCreate(CWindowHook* hook)
{
    // The window was not made (its first message never came).
    if (t_creating == hook)
        t_creating = nullptr;
}

void CWindowHook::Attach(HWND hWnd)
{
    m_hooked = hWnd;
    ::SetPropW(hWnd, kHookProperty, this);
    HookAttached(hWnd);
}

bool CWindowHook::Hook(HWND hWnd)
{
    if (m_hooked || !::IsWindow(hWnd))
        return false;
    WNDPROC current = WindowProcOf(hWnd);
    CWindowHook* newest = HookOf(hWnd);
    if (newest) {
        // Chaining through a foreign procedure in between is not supported.
        if (current != &WindowProc)
            return false;
        m_previous = newest;
        m_superProc = nullptr;
    } else {
        m_previous = nullptr;
        // A framework class's window without an object already has our procedure.
        m_superProc = current == &WindowProc ? ClassProcOf(hWnd) : current;
    }
    if (!::SetPropW(hWnd, kHookProperty, this))
        return false;
    if (current != &WindowProc) {
        ::SetLastError(0);
        if (!::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)) &&
            ::GetLastError() != 0) {
            ::RemovePropW(hWnd, kHookProperty);
            return false;
        }
    }
    m_hooked = hWnd;
    HookAttached(hWnd);
    return true;
}

bool CWindowHook::Unhook(UnhookMode mode)
{
    HWND hWnd = m_hooked;
    if (!hWnd)
        return false;
    CWindowHook* newest = HookOf(hWnd);
    if (newest == this) {
        if (m_previous) {
            // The older object now sees the messages first; the window
            // procedure (ours, or someone's above it) stays.
            ::SetPropW(hWnd, kHookProperty, m_previous);
        } else {
            bool ours = WindowProcOf(hWnd) == &WindowProc;
            if (!ours && mode == UnhookMode::Normal)
                return false;
            // After WM_NCDESTROY a procedure above ours is left alone.
            if (ours || mode == UnhookMode::Force)
                ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
            ::RemovePropW(hWnd, kHookProperty);
        }
    } else {
        // Somewhere below the newest: the object above takes over our link.
        CWindowHook* above = newest;
        while (above && above->m_previous != this)
            above = above->m_previous;
        if (above) {
            above->m_previous = m_previous;
            above->m_superProc = m_superProc;
        }
    }
    m_hooked = nullptr;
    return true;
}

LRESULT CWindowHook::Run(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    Entry entry;
    Push(entry, hWnd, uMsg, wParam, lParam);
    LRESULT result = 0;
    BOOL handled = HookMessage(hWnd, uMsg, wParam, lParam, result);
    // The rest of the chain always sees WM_NCDESTROY: a control frees its
    // data there.
    if (entry.alive && (!handled || uMsg == WM_NCDESTROY)) {
        LRESULT next = CallNext(hWnd, uMsg, wParam, lParam);
        if (!handled)
            result = next;
    }
    if (!entry.alive) // a handler deleted the object
        return result;
    if (uMsg == WM_NCDESTROY)
        m_destroyed = true;
    // A window destroyed from inside a handler ends once the outermost
    // message has returned.
    if (Pop(entry) && m_destroyed) {
        m_destroyed = false;
        if (m_hooked == hWnd) {
            Unhook(UnhookMode::Final);
            HookAttached(nullptr);
            HookFinal(hWnd);
        }
    }
    return result;
}

LRESULT CWindowHook::CallNext(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (m_previous)
        return m_previous->Run(hWnd, uMsg, wParam, lParam);
    return ::CallWindowProcW(m_superProc ? m_superProc : &::DefWindowProcW, hWnd, uMsg, wParam, lParam);
}

BOOL CWindowHook::SubclassWindow(HWND hWnd)
{
    return Hook(hWnd);
}

HWND CWindowHook::UnsubclassWindow(BOOL bForce)
{
    HWND hWnd = m_hooked;
    if (!hWnd || !Unhook(bForce ? UnhookMode::Force : UnhookMode::Normal))
        return nullptr;
    HookAttached(nullptr);
    return hWnd;
}

LRESULT CWindowHook::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return m_hooked ? CallNext(m_hooked, uMsg, wParam, lParam) : 0;
}

LRESULT CWindowHook::DefWindowProc()
{
    const MSG* msg = GetCurrentMessage();
    return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

// ---- Creation

HWND CWindowImplBase::CreateWithClass(CWndClassInfo& info, HWND hWndParent, RectArg rect, LPCWSTR windowName,
                                      DWORD style, DWORD exStyle, MenuOrId menuOrId, LPVOID createParam)
{
    if (m_hWnd)
        return nullptr;
    ATOM atom = info.Register();
    if (!atom)
        return nullptr;
    BeginCreate(info.m_superProc);
    // The object may be gone after this (a failed WM_CREATE ends in
    // OnFinalMessage): nothing of it is used afterwards.
    HWND hWnd = FrameworkCreateWindow(exStyle, MAKEINTATOM(atom), windowName, style, rect, hWndParent, menuOrId,
                                      createParam);
    EndCreate(this);
    return hWnd;
}

HWND CContainedWindow::Create(HWND hWndParent, RectArg rect, LPCWSTR windowName, DWORD style, DWORD exStyle,
                              MenuOrId menuOrId, LPVOID createParam)
{
    if (m_hWnd || !m_className)
        return nullptr;
    HWND hWnd = FrameworkCreateWindow(exStyle, m_className, windowName, style, rect, hWndParent, menuOrId,
                                      createParam);
    if (hWnd && !SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return nullptr;
    }
    return hWnd;
}
