// Under Wine on an X server without a window manager (the tests' Xvfb),
// hiding a managed top-level window waits two seconds for a window-manager
// state change that never comes, and every open of a map set without
// previews hides its progress dialog. So this executable runs its windows
// unmanaged: Wine reads that setting when the process starts, so the first
// run that has to set it starts the tests again in a new process and passes
// on its exit code. Nothing happens on Windows.
#include <windows.h>

#include <string>

namespace {

bool IsWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

struct UnmanagedWindows
{
    UnmanagedWindows()
    {
        if (!IsWine())
            return;
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return;
        std::wstring name(path, length);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        const std::wstring key = L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver";
        wchar_t value[4] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", RRF_RT_REG_SZ, nullptr, value, &size) ==
                ERROR_SUCCESS &&
            value[0] == L'N')
            return;
        if (RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", REG_SZ, L"N", 4) != ERROR_SUCCESS)
            return;

        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process = {};
        std::wstring commandLine = GetCommandLineW();
        if (!CreateProcessW(path, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
            return;  // run here, only slower
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        ExitProcess(code);
    }
};

const UnmanagedWindows g_UnmanagedWindows;

}  // namespace
