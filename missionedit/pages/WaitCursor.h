// The wait cursor for the life of the object.
#pragma once

#include <windows.h>

class WaitCursor
{
public:
    WaitCursor() : m_Previous(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(m_Previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_Previous;
};
