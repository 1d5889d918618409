// Read-write pages with a no-access page right behind them: whatever ends
// at End() is followed by memory whose first touch faults.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

class GuardedPages {
public:
    // At least this many bytes before the guard page.
    explicit GuardedPages(std::size_t bytes)
    {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        m_Size = (bytes + page - 1) / page * page;
        m_Base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_Size + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old;
        if (!m_Base || !VirtualProtect(m_Base + m_Size, page, PAGE_NOACCESS, &old))
            throw std::bad_alloc();
    }
    ~GuardedPages() { VirtualFree(m_Base, 0, MEM_RELEASE); }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    uint8_t* Begin() const { return m_Base; }
    uint8_t* End() const { return m_Base + m_Size; }
    std::size_t Size() const { return m_Size; }

private:
    uint8_t* m_Base = nullptr;
    std::size_t m_Size = 0;
};
