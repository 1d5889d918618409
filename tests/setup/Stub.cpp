// Stands in for a program that must never run (msiexec, reg, findstr, the
// command shell): leaves "<its own path>.ran" behind and ends.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring marker = std::wstring(path, n) + L".ran";
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return 0;
}
