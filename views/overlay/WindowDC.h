// A window's device context for the length of a scope.
#pragma once

#include <windows.h>

class WindowDC
{
public:
    explicit WindowDC(HWND window) : m_Window(window), m_DC(::GetDC(window)) {}
    ~WindowDC()
    {
        if (m_DC)
            ::ReleaseDC(m_Window, m_DC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const { return m_DC; }

private:
    HWND m_Window;
    HDC m_DC;
};
