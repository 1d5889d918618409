// Runs a function on a window's WM_ENTERIDLE while a menu of it is open
// (once), before the window's own map: the tests' way into a modal menu.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "framework/Framework.h"

class MenuIdleHook : public CMessageMap
{
public:
    explicit MenuIdleHook(std::function<void()> onIdle) : m_OnIdle(std::move(onIdle)) {}
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&, DWORD) override
    {
        if (msg == WM_ENTERIDLE && m_OnIdle)
        {
            auto run = std::move(m_OnIdle);
            m_OnIdle = nullptr;
            run();
        }
        return FALSE;
    }

private:
    std::function<void()> m_OnIdle;
};
