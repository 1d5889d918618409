// Starts Quendel.exe and closes it as a user would: waits up to 5 minutes for
// the main window of that process, posts it WM_CLOSE and waits up to 5 minutes
// for the program to end (bounds, not pauses: under user-mode emulation a
// Wine process takes minutes to start and to end). The exit code is
// Quendel's, or 90 when no window came up, 91 when the program did not end.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const DWORD Bound = 300000;

struct Search
{
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (processId == search->processId && lstrcmpW(className, L"QUENDEL") == 0 && IsWindowVisible(window)) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::printf("usage: close_main_window <Quendel.exe>\n");
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start %ls\n", argv[1]);
        return 2;
    }
    WaitForInputIdle(process.hProcess, Bound);
    Search search = {process.dwProcessId, nullptr};
    for (DWORD start = GetTickCount(); !search.window && GetTickCount() - start < Bound;) {
        EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.window && WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
            break;
    }
    int result = 90;
    if (search.window) {
        PostMessageW(search.window, WM_CLOSE, 0, 0);
        result = 91;
        if (WaitForSingleObject(process.hProcess, Bound) == WAIT_OBJECT_0) {
            DWORD code = 1;
            GetExitCodeProcess(process.hProcess, &code);
            result = static_cast<int>(code);
        }
    }
    if (result == 90 || result == 91)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("Quendel.exe: %d\n", result);
    return result;
}
