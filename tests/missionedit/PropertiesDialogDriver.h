// Running the mission property dialogs as the mission overlay will: the
// callback set, the main window as owner, a modal run. A script runs inside
// the modal loop once the dialog is up and idle, and drives the dialog with
// the messages a user's actions send.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/missionedit/MissionDataWindow.h"

// The opener's side of the callback: every number it was told.
struct CallbackLog
{
    std::vector<int> numbers;
    static int Record(void* context, int number)
    {
        static_cast<CallbackLog*>(context)->numbers.push_back(number);
        return 0;
    }
};

class ModalScript
{
public:
    using Script = std::function<void(HWND dialog)>;

    // While it lives, the next modal dialog that opens on this thread, by
    // whatever code, is driven by the script.
    class Armed
    {
    public:
        explicit Armed(Script script)
        {
            s_Script = std::move(script);
            s_Dialog = nullptr;
            s_Started = false;
            m_Hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &Hook, nullptr, ::GetCurrentThreadId());
        }
        ~Armed()
        {
            ::UnhookWindowsHookEx(m_Hook);
            s_Script = nullptr;
        }
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        // The dialog driven, none while none opened.
        HWND Dialog() const { return s_Dialog; }

    private:
        HHOOK m_Hook;
    };

    // DoModal with the owner; the script gets the dialog once the loop idles.
    // A script that leaves the dialog open fails the test and ends it.
    template <class Dialog>
    static INT_PTR Run(Dialog& dialog, HWND owner, Script script)
    {
        Armed armed(std::move(script));
        return dialog.DoModal(owner);
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // The dialog's own child dialogs (its panes) are not the dialog.
        if (code == HC_ACTION && message->message == WM_INITDIALOG && !s_Dialog && s_Script &&
            !(::GetWindowLongW(message->hwnd, GWL_STYLE) & WS_CHILD))
            s_Dialog = message->hwnd;
        // The modal loop shows the dialog once its queue is empty; a thread
        // timer then starts the script after the first paint.
        if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam && s_Dialog &&
            message->hwnd == s_Dialog && !s_Started) {
            s_Started = true;
            ::SetTimer(nullptr, 0, 0, &Start);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK Start(HWND, UINT, UINT_PTR timer, DWORD)
    {
        ::KillTimer(nullptr, timer);
        HWND dialog = s_Dialog;
        Script script = s_Script;
        if (script)
            script(dialog);
        // A dialog that ended is hidden until its loop returns.
        if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
            ADD_FAILURE() << "the script left the dialog open";
            ::EndDialog(dialog, IDABORT);
        }
    }

    static inline Script s_Script;
    static inline HWND s_Dialog = nullptr;
    static inline bool s_Started = false;
};

// What a user's actions send to a dialog's controls.
namespace dialoginput {

inline void Command(HWND dialog, int id, int code)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

inline void Click(HWND dialog, int id)
{
    Command(dialog, id, BN_CLICKED);
}

inline void Focus(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, id)), TRUE);
}

// Characters as the keyboard gives them to the focused control.
inline void Type(HWND control, const wchar_t* text)
{
    for (const wchar_t* c = text; *c; ++c)
        ::SendMessageW(control, WM_CHAR, *c, 1);
}

// The list item with this text, chosen as the list reports a choice.
inline void Choose(HWND dialog, int id, const wchar_t* item, int code)
{
    ::SendDlgItemMessageW(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    Command(dialog, id, code);
}

inline std::wstring Text(HWND dialog, int id)
{
    wchar_t text[256] = {};
    ::GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

inline bool Visible(HWND dialog, int id)
{
    return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

inline bool Enabled(HWND dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0;
}

inline std::vector<std::wstring> ListItems(HWND dialog, int id)
{
    std::vector<std::wstring> items;
    const int count = static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        ::SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

inline SIZE WindowSize(HWND window)
{
    RECT r = {};
    ::GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace dialoginput

namespace dialoginput {

// Runs what is queued as the dialog's modal loop does, keyboard
// navigation included.
inline void Pump(HWND dialog)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!::IsWindow(dialog) || !::IsDialogMessageW(dialog, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// A key pressed and released on the focused control, and what it leads to.
inline void Key(HWND dialog, WPARAM key)
{
    HWND focus = ::GetFocus();
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(focus, WM_KEYUP, key, scan | 0xC0000001);
    Pump(dialog);
}

} // namespace dialoginput

// The real main window with its Mission Data tab showing, and the opener's
// side of the callback.
class PropertiesDialogTest : public MissionDataWindowTest
{
protected:
    void SetUp() override
    {
        MissionDataWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowMissionTab();
    }

    template <class Dialog>
    INT_PTR Open(Dialog& dialog, ModalScript::Script script)
    {
        dialog.Set(&log, &CallbackLog::Record);
        return ModalScript::Run(dialog, window->m_hWnd, std::move(script));
    }

    CallbackLog log;
};
