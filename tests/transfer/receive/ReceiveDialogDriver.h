// Helpers for tests that drive the receive dialogs from a second thread
// while the GUI thread runs them modally, and read the simulator's report.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "resources/datatransfer_ids.h"

namespace receivetest {

// What the serial-pair wrapper put into the environment; "" when unset.
inline std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The simulator's negotiation as the receive tests start from: every speed,
// supported kind codes, directory and offer taken from its store.
constexpr const char* DefaultReceiverProfile =
    "profile speed=0x0F kinds=0x808040,0x808040,0x808040 flags=auto objects=auto offer=auto twophase=0";

// Polls the condition until it holds or ms have passed (bounded waits on a
// helper thread).
template <typename Condition>
bool WaitFor(Condition condition, DWORD ms)
{
    const DWORD started = GetTickCount();
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool met = false;
    while (!(met = condition()) && GetTickCount() - started < ms)
        WaitForSingleObject(never, 20);
    CloseHandle(never);
    return met;
}

inline bool Visible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

// Another thread's window: WM_GETTEXT goes through its message loop.
inline std::wstring Text(HWND dialog, int id)
{
    wchar_t text[256] = {};
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
    return text;
}

inline void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// One key=value field of the simulator's report line; "" when absent.
inline std::string ReportField(const std::string& reply, const std::string& key)
{
    const std::string marker = " " + key + "=";
    const size_t at = (" " + reply).find(marker);
    if (at == std::string::npos)
        return "";
    const size_t from = at + marker.size() - 1;
    const size_t to = reply.find(' ', from);
    return reply.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

} // namespace receivetest
