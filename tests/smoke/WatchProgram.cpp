// Starts a program and watches it from outside, for the start test:
//   watch_program close <Quendel.exe>   waits for the main window, posts it
//                                       WM_CLOSE and waits for the end
//   watch_program run <program> [args]  waits for the program to end
// A box (a dialog window) that the program or a program it started puts up
// is not answered: it is named at once, the program is ended, and the exit
// code is 92. Otherwise the exit code is the program's, or 90 when no main
// window came up, 91 when the program did not end. The waits are bounds,
// not pauses: under user-mode emulation a Wine process takes minutes to
// start and to end.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

const DWORD Bound = 300000;
const DWORD Poll = 50;

const int NoWindow = 90;
const int NotEnded = 91;
const int BoxUp = 92;

// The program and every process it started, as far as they still run.
std::set<DWORD> Family(DWORD root)
{
    std::set<DWORD> family = {root};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return family;
    for (bool grew = true; grew;) {
        grew = false;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            if (family.count(entry.th32ParentProcessID) && family.insert(entry.th32ProcessID).second)
                grew = true;
    }
    CloseHandle(snapshot);
    return family;
}

struct Search
{
    std::set<DWORD> processes;
    const wchar_t* className;
    HWND window;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (search->processes.count(processId) && lstrcmpW(className, search->className) == 0 && IsWindowVisible(window)) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(const std::set<DWORD>& processes, const wchar_t* className)
{
    Search search = {processes, className, nullptr};
    EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.window;
}

BOOL CALLBACK CollectText(HWND child, LPARAM lParam)
{
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    wchar_t text[512] = {};
    if (lstrcmpiW(className, L"Static") == 0 && GetWindowTextW(child, text, 512) > 0) {
        auto* all = reinterpret_cast<std::wstring*>(lParam);
        *all += (all->empty() ? L"" : L" ") + std::wstring(text);
    }
    return TRUE;
}

// Waits up to Bound for the process to end or, when 'windowClass' is given,
// for a window of that class; reports a box as soon as one is up.
int Watch(HANDLE process, DWORD processId, const wchar_t* windowClass, HWND* found)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < Bound;) {
        const std::set<DWORD> family = Family(processId);
        if (HWND box = FindWindowOf(family, L"#32770")) {
            wchar_t caption[256] = {};
            GetWindowTextW(box, caption, 256);
            std::wstring text;
            EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&text));
            std::printf("a box is up: \"%ls\": %ls\n", caption, text.c_str());
            return BoxUp;
        }
        if (windowClass && (*found = FindWindowOf(family, windowClass)) != nullptr)
            return 0;
        if (WaitForSingleObject(process, Poll) == WAIT_OBJECT_0) {
            DWORD code = 1;
            GetExitCodeProcess(process, &code);
            return windowClass ? NoWindow : static_cast<int>(code);
        }
    }
    return windowClass ? NoWindow : NotEnded;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool closing = argc == 3 && lstrcmpW(argv[1], L"close") == 0;
    if (!closing && !(argc >= 3 && lstrcmpW(argv[1], L"run") == 0)) {
        std::printf("usage: watch_program close <Quendel.exe> | run <program> [arguments...]\n");
        return 2;
    }
    std::wstring commandLine;
    for (int i = 2; i < argc; ++i)
        commandLine += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(argv[2], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start %ls\n", argv[2]);
        return 2;
    }
    int result;
    if (closing) {
        HWND window = nullptr;
        result = Watch(process.hProcess, process.dwProcessId, L"QUENDEL", &window);
        if (result == 0) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            result = Watch(process.hProcess, process.dwProcessId, nullptr, nullptr);
        }
    } else {
        result = Watch(process.hProcess, process.dwProcessId, nullptr, nullptr);
    }
    if (result == NoWindow || result == NotEnded || result == BoxUp)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const wchar_t* name = wcsrchr(argv[2], L'\\');
    std::printf("%ls: %d\n", name ? name + 1 : argv[2], result);
    return result;
}
