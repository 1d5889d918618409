// setup: starts the installer package that matches the installed .NET
// Framework, or says that none fits.
//
// Exit code: msiexec's own when a package ran; 1 when no suitable framework
// was found; the Windows error when msiexec could not be started.
#include <windows.h>

#include <cwchar>
#include <iterator>
#include <string>

namespace {

const wchar_t kFrameworkKey[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";
const int kNoFramework = 1;

struct Frameworks {
    bool v35 = false;
    bool v4 = false;
};

// A version counts as present when a subkey of the NDP key has its tag in its
// name (case as written). A key that cannot be opened or enumerated in full
// counts as absent. The process's own registry view is read.
Frameworks FindFrameworks()
{
    Frameworks found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFrameworkKey, 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return found;
    Frameworks seen;
    LONG status = ERROR_SUCCESS;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256]; // longest key name: 255 characters
        DWORD length = static_cast<DWORD>(std::size(name));
        status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            break;
        name[std::size(name) - 1] = L'\0';
        if (std::wcsstr(name, L"v3.5"))
            seen.v35 = true;
        if (std::wcsstr(name, L"v4"))
            seen.v4 = true;
    }
    RegCloseKey(key);
    if (status == ERROR_NO_MORE_ITEMS)
        found = seen;
    return found;
}

// Setup's own folder with a trailing backslash; empty when unknown.
std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return std::wstring();
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring SystemFolder()
{
    wchar_t buffer[MAX_PATH];
    UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(buffer, n);
}

DWORD LastErrorOrFailure()
{
    DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

// Runs "<system>\msiexec.exe /i <setup folder>\<folder>\Tollaris.msi" and
// returns msiexec's exit code, or the error that kept it from running. No
// shell and no search path: nothing planted in the current folder or on PATH
// can stand in for msiexec or the package.
DWORD RunPackage(const wchar_t* folder)
{
    std::wstring setupFolder = ProgramFolder();
    std::wstring systemFolder = SystemFolder();
    if (setupFolder.empty() || systemFolder.empty())
        return LastErrorOrFailure();
    std::wstring msiexec = systemFolder + L"\\msiexec.exe";
    std::wstring package = setupFolder + folder + L"\\Tollaris.msi";
    std::wstring commandLine = L"\"" + msiexec + L"\" /i \"" + package + L"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(msiexec.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return LastErrorOrFailure();
    CloseHandle(process.hThread);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &exitCode))
        exitCode = LastErrorOrFailure();
    CloseHandle(process.hProcess);
    return exitCode;
}

} // namespace

int wmain()
{
    ShowWindow(GetConsoleWindow(), SW_HIDE);

    Frameworks frameworks = FindFrameworks();
    if (frameworks.v35)
        return static_cast<int>(RunPackage(L"Win7"));
    if (frameworks.v4)
        return static_cast<int>(RunPackage(L"Win10"));
    MessageBoxW(nullptr,
                L"No appropriate Microsoft .NET Framework found. "
                L"Please ensure either version 3.5 or 4 is present.",
                L"Quendel", MB_OK | MB_SYSTEMMODAL);
    return kNoFramework;
}
