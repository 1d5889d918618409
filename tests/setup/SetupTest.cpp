// Runs the real setup.exe as a user would, with Wine's msiexec, in a prefix
// of the test's own: registry cases against the package started, the marker
// it writes and setup's exit code; programs planted where a shell would look;
// a package that fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Screenshot.h"

namespace {

// The whole key is removed by ResetRegistry and rebuilt for each case from the case's subkeys, so
// only the subkeys a case writes are present when setup runs.
const wchar_t kFrameworkKey[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";
// Holds the Package value that a test package writes. Marker reads it and ResetRegistry deletes
// it, both in kPackageView.
const wchar_t kMarkerKey[] = L"Software\\QuendelSetupTest";
// The test packages are 32-bit: their marker lies in the 32-bit view.
const REGSAM kPackageView = KEY_WOW64_32KEY;
// The exact text expected in the one box shown when no usable framework key exists. It is compared
// whole, so any change of wording must be made here too.
const wchar_t kBoxText[] =
    L"No appropriate Microsoft .NET Framework found. Please ensure either version 3.5 or 4 is present.";
// Two minutes. RunProgram polls every 50 ms until this much time has passed since the start, then
// ends the program with code 999 and records a failure.
const DWORD kRunTimeoutMs = 120000;

std::wstring TestFolder()
{
    // The buffer is twice MAX_PATH. GetModuleFileNameW truncates to it, and n counts only the
    // characters copied.
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring dir(path, n);
    // Keeps the trailing backslash. With no backslash at all, npos + 1 wraps to 0 and the result
    // is empty.
    return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

// Builds the path from the system directory, so a copy of msiexec planted on PATH or in a working
// folder is never the one used to uninstall.
std::wstring Msiexec()
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\msiexec.exe";
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes depth-first and ignores each failed delete. A file still in use leaves its folder
// behind, and FreshFolder then reuses that folder.
void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // The self and parent entries are skipped; following them would recurse without end.
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = dir + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // RemoveDirectoryW only succeeds on an empty folder, which is why the contents are removed
    // first.
    RemoveDirectoryW(dir.c_str());
}

// A fresh folder under the test's own folder, with a trailing backslash.
std::wstring FreshFolder(const std::wstring& name)
{
    // For example, name L"work" gives "<test folder>runs\work". The backslash is added only on
    // return.
    std::wstring dir = TestFolder() + L"runs\\" + name;
    RemoveTree(dir);
    // CreateDirectoryW makes one level at a time, so the runs folder comes first. When it already
    // exists, the call just fails and is ignored.
    CreateDirectoryW((TestFolder() + L"runs").c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\";
}

void Copy(const std::wstring& from, const std::wstring& to)
{
    // Creates only the target's last folder, e.g. dir\Win7 for dir\Win7\Tollaris.msi, so that
    // folder's parent must already exist.
    size_t slash = to.find_last_of(L'\\');
    CreateDirectoryW(to.substr(0, slash).c_str(), nullptr);
    // An ASSERT in a void helper returns from Copy only. The calling test goes on with the file
    // missing, but it is already marked failed.
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "copy to " << std::string(to.begin(), to.end());
}

// A folder holding setup.exe and its two packages (or the ones given).
std::wstring SetupFolder(const std::wstring& name, const std::wstring& win7, const std::wstring& win10)
{
    std::wstring dir = FreshFolder(name);
    // The layout setup is run from: setup.exe beside Win7\Tollaris.msi and Win10\Tollaris.msi.
    Copy(TestFolder() + L"setup.exe", dir + L"setup.exe");
    Copy(win7, dir + L"Win7\\Tollaris.msi");
    Copy(win10, dir + L"Win10\\Tollaris.msi");
    return dir;
}

void ResetRegistry()
{
    // Results are ignored, so resetting an already clean registry does no harm. The marker is
    // removed in the same 32-bit view it is read from.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kFrameworkKey);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kMarkerKey, kPackageView, 0);
}

void WriteFrameworkKeys(const std::vector<std::wstring>& subkeys)
{
    // RegCreateKeyExW creates missing parents, so L"v4\\Full" makes both v4 and v4\Full. Keys get
    // no values.
    for (const std::wstring& subkey : subkeys) {
        HKEY key = nullptr;
        std::wstring path = std::wstring(kFrameworkKey) + L"\\" + subkey;
        // On the first failure the ASSERT returns from this helper, leaving the later subkeys
        // unwritten.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

// The marker value a test package wrote, empty when none.
std::wstring Marker()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMarkerKey, 0, KEY_QUERY_VALUE | kPackageView, &key) != ERROR_SUCCESS)
        return std::wstring();
    wchar_t value[64] = {};
    // One wchar_t is held back, so the zero-filled last element stays a terminator even when 63
    // characters fill the rest.
    DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
    LONG status = RegQueryValueExW(key, L"Package", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    // The result is empty when the key or value is missing, when the value is longer than the
    // buffer (the query fails), or when it is not REG_SZ.
    return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : std::wstring();
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring ClassName(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return name;
}

BOOL CALLBACK AddChild(HWND child, LPARAM list)
{
    // The vector travels through LPARAM. Returning TRUE keeps the enumeration going over every
    // descendant.
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> found;
    EnumChildWindows(parent, AddChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK AddForeignBox(HWND hwnd, LPARAM list)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Windows of the test process itself are never collected, so the test never answers its own
    // windows.
    if (pid != GetCurrentProcessId() && IsWindowVisible(hwnd) && ClassName(hwnd) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// Visible dialog-class top-level windows of other processes (a message box
// is one).
std::vector<HWND> ForeignBoxes()
{
    std::vector<HWND> found;
    EnumWindows(AddForeignBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct Box {
    DWORD pid = 0;
    std::wstring caption;
    std::wstring text;
    bool topmost = false;
    std::vector<int> buttons; // ids of the visible buttons
};

Box Inspect(HWND hwnd)
{
    Box box;
    GetWindowThreadProcessId(hwnd, &box.pid);
    box.caption = WindowText(hwnd);
    // Topmost is read from the extended style, since the test expects the no-framework box to stay
    // above other windows.
    box.topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    for (HWND child : Children(hwnd)) {
        if (!IsWindowVisible(child))
            continue;
        // The class name is lowercased before comparing, e.g. "Button" becomes "button", so the
        // comparison ignores case.
        std::wstring cls = ClassName(child);
        for (auto& c : cls)
            c = static_cast<wchar_t>(std::towlower(c));
        // Button ids are kept in enumeration order. The test expects exactly {IDOK}.
        if (cls == L"button")
            box.buttons.push_back(GetDlgCtrlID(child));
        else if (cls == L"static" && box.text.empty())
            box.text = WindowText(child);
    }
    return box;
}

struct Outcome {
    // ended is false when the program could not be started or when its exit code still reads
    // STILL_ACTIVE.
    bool ended = false;
    DWORD exitCode = 0;
    std::vector<Box> boxes; // each box shown while it ran, answered with OK
};

// Starts a program and waits (bounded) for it to end; every message box that
// appears meanwhile is looked at, pictured and answered with OK.
Outcome RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& workingFolder,
            const wchar_t* environment = nullptr, const char* picture = nullptr)
{
    Outcome outcome;
    // The program path is quoted so a folder with spaces survives as the first argument.
    // CreateProcessW may write to the command line, hence the non-const buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The environment block is wide characters, hence CREATE_UNICODE_ENVIRONMENT. A null block
    // inherits this process's environment, and an empty working folder inherits its current
    // directory.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        const_cast<wchar_t*>(environment), workingFolder.empty() ? nullptr : workingFolder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start the program: error " << GetLastError();
        return outcome;
    }
    // Only the process handle is needed, so the thread handle is closed at once.
    CloseHandle(process.hThread);
    DWORD start = GetTickCount();
    std::vector<HWND> answered;
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
        if (GetTickCount() - start > kRunTimeoutMs) {
            ADD_FAILURE() << "the program did not end";
            TerminateProcess(process.hProcess, 999);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
        for (HWND hwnd : ForeignBoxes()) {
            bool seen = false;
            for (HWND old : answered)
                seen = seen || old == hwnd;
            if (seen)
                continue;
            answered.push_back(hwnd);
            outcome.boxes.push_back(Inspect(hwnd));
            if (picture)
                testsupport::SaveScreenshot(hwnd, "setup_test", picture);
            // The click is posted rather than sent, so the test thread is never blocked waiting on
            // the other process's dialog.
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    // After a timeout kill, the exit code is 999, so ended can still be true; the failure was
    // already added above.
    outcome.ended = GetExitCodeProcess(process.hProcess, &outcome.exitCode) && outcome.exitCode != STILL_ACTIVE;
    CloseHandle(process.hProcess);
    return outcome;
}

void Uninstall(const std::wstring& package)
{
    // Runs a silent uninstall by package path and ignores the outcome. A package that is not
    // installed just makes msiexec exit with an error.
    RunProgram(Msiexec(), L"/x \"" + package + L"\" /qn", std::wstring());
}

std::wstring Packages()
{
    return TestFolder() + L"packages\\";
}

class SetupTest : public ::testing::Test {
protected:
    // A run that failed half-way may have left a package installed.
    static void SetUpTestSuite()
    {
        // Covers every package a test here can install: the two shipped next to the tests and the
        // two in the packages folder.
        for (const wchar_t* package : {L"Win7\\Tollaris.msi", L"Win10\\Tollaris.msi"})
            Uninstall(TestFolder() + package);
        for (const wchar_t* package : {L"Planted.msi", L"Fails.msi"})
            Uninstall(Packages() + package);
    }
    void SetUp() override { ResetRegistry(); }
    void TearDown() override
    {
        for (const std::wstring& package : installed)
            Uninstall(package);
        ResetRegistry();
    }

    // Runs setup.exe from its folder with a working folder of its own.
    Outcome RunSetup(const std::wstring& setupFolder, const std::wstring& workingFolder,
                     const wchar_t* environment = nullptr, const char* picture = nullptr)
    {
        // Lists every Tollaris.msi setup could have installed from, including the one planted in
        // the working folder, so each later Uninstall covers whichever ran.
        installed = {setupFolder + L"Win7\\Tollaris.msi", setupFolder + L"Win10\\Tollaris.msi",
                     workingFolder + L"Win7\\Tollaris.msi"};
        return RunProgram(setupFolder + L"setup.exe", std::wstring(), workingFolder, environment, picture);
    }

    std::vector<std::wstring> installed;
};

struct RegistryCase {
    const char* name;
    std::vector<std::wstring> subkeys;
    const wchar_t* marker; // empty: no package ran
    DWORD exitCode;
};

TEST_F(SetupTest, FrameworkKeysChooseThePackage)
{
    // From the cases: v4 or v4.0 alone selects Win10, and v3.5, alone or with v4, selects Win7.
    // With neither, or only v2.0, no package runs, setup exits with 1 and one box is shown.
    const RegistryCase cases[] = {
        {"v4 only", {L"v4"}, L"Win10", 0},
        {"v4.0 only", {L"v4.0"}, L"Win10", 0},
        {"v3.5 only", {L"v3.5"}, L"Win7", 0},
        {"v3.5 and v4", {L"v3.5", L"v4", L"v4\\Full"}, L"Win7", 0},
        {"neither", {}, L"", 1},
        {"only v2.0", {L"v2.0.50727"}, L"", 1},
    };
    // Setup runs from the test folder itself, with its shipped packages, while the working folder
    // is a separate empty one.
    std::wstring setupFolder = TestFolder();
    std::wstring work = FreshFolder(L"work");
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's SetUp runs once for the whole loop, so each case clears the keys itself.
        ResetRegistry();
        WriteFrameworkKeys(c.subkeys);
        bool expectBox = c.exitCode == 1;
        // Only the cases expecting a box save a screenshot.
        Outcome outcome = RunSetup(setupFolder, work, nullptr, expectBox ? "no-framework" : nullptr);
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(Marker(), c.marker);
        if (!expectBox) {
            EXPECT_TRUE(outcome.boxes.empty());
        } else {
            ASSERT_EQ(outcome.boxes.size(), 1u);
            const Box& box = outcome.boxes[0];
            EXPECT_TRUE(box.caption == L"Quendel");
            EXPECT_TRUE(box.text == kBoxText) << std::string(box.text.begin(), box.text.end());
            EXPECT_TRUE(box.topmost);
            EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        }
        // Each case uninstalls what it may have installed, so the next case's marker and install
        // start from nothing.
        for (const std::wstring& package : installed)
            Uninstall(package);
    }
}

// Programs named as the shell's commands, and a package, lie in the working
// folder, in setup's folder and first on PATH, and COMSPEC names one: only
// setup's own package may run.
TEST_F(SetupTest, PlantedProgramsAndPackagesAreNotRun)
{
    // Setup's own folder holds the real packages. The working folder gets Planted.msi under the
    // same names.
    std::wstring setupFolder = SetupFolder(L"plant-setup", TestFolder() + L"Win7\\Tollaris.msi",
                                           TestFolder() + L"Win10\\Tollaris.msi");
    std::wstring work = FreshFolder(L"plant-work");
    std::wstring path = FreshFolder(L"plant-path");
    Copy(Packages() + L"Planted.msi", work + L"Win7\\Tollaris.msi");
    Copy(Packages() + L"Planted.msi", work + L"Win10\\Tollaris.msi");
    std::vector<std::wstring> stubs;
    // Twelve stubs: four program names in each of the three folders. Each leaves a .ran file if
    // started.
    for (const std::wstring& folder : {setupFolder, work, path})
        for (const wchar_t* name : {L"msiexec.exe", L"reg.exe", L"findstr.exe", L"cmd.exe"})
            stubs.push_back(folder + name);
    for (const std::wstring& stub : stubs)
        Copy(TestFolder() + L"setup_stub.exe", stub);

    // Builds a new block: each inherited variable except PATH and COMSPEC, then PATH with the stub
    // folder first and COMSPEC naming the stub cmd.exe.
    std::wstring environment;
    wchar_t* inherited = GetEnvironmentStringsW();
    std::wstring oldPath;
    // Inherited entries are NUL-separated and end at an empty entry, which stops this loop.
    for (const wchar_t* entry = inherited; *entry; entry += wcslen(entry) + 1) {
        // _wcsnicmp ignores case, so "Path=" is caught as well.
        if (_wcsnicmp(entry, L"PATH=", 5) == 0)
            oldPath = entry + 5;
        else if (_wcsnicmp(entry, L"COMSPEC=", 8) != 0)
            environment.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(inherited);
    environment.append(L"PATH=" + path + L";" + oldPath).push_back(L'\0');
    // Each entry ends in its own NUL. The NUL that c_str adds after the last one makes the closing
    // double NUL that CreateProcessW needs.
    environment.append(L"COMSPEC=" + path + L"cmd.exe").push_back(L'\0');

    WriteFrameworkKeys({L"v3.5", L"v4"});
    Outcome outcome = RunSetup(setupFolder, work, environment.c_str());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0u);
    // Both v3.5 and v4 are present, so, as in the registry cases, Win7 is expected from setup's
    // own folder.
    EXPECT_EQ(Marker(), L"Win7");
    for (const std::wstring& stub : stubs)
        EXPECT_FALSE(Exists(stub + L".ran")) << std::string(stub.begin(), stub.end()) << " ran";
}

// A package whose launch condition fails: msiexec tells the user, and its
// failure code is setup's exit code.
TEST_F(SetupTest, FailingPackageCodeIsTheExitCode)
{
    // Fails.msi takes the Win10 slot, and the v4 key written below selects that slot.
    std::wstring setupFolder =
        SetupFolder(L"fail-setup", TestFolder() + L"Win7\\Tollaris.msi", Packages() + L"Fails.msi");
    WriteFrameworkKeys({L"v4"});
    Outcome outcome = RunSetup(setupFolder, FreshFolder(L"fail-work"), nullptr, "failing-package");
    ASSERT_TRUE(outcome.ended);
    // The package's failure code is expected unchanged as setup's exit code. No marker may be
    // left.
    EXPECT_EQ(outcome.exitCode, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    EXPECT_EQ(Marker(), L"");
}

} // namespace
