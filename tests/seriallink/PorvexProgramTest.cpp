// Porvex as a program, started the way the transfer worker starts it.
#include <chrono>

#include "tests/seriallink/PorvexFixture.h"

namespace {

// Porvex.exe in the same folder as the test program. The trailing backslash is kept by the +1;
// with no backslash, npos + 1 is 0 and only the file name is left.
std::wstring PorvexPath()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"Porvex.exe";
}

PROCESS_INFORMATION StartPorvex(const std::wstring& arguments)
{
    // arguments is added straight after the quoted path, so a non-empty argument list must begin
    // with a space.
    std::wstring commandLine = L"\"" + PorvexPath() + L"\"" + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The command line passed must be writable, hence &commandLine[0]. EXPECT rather than ASSERT:
    // on failure a zeroed PROCESS_INFORMATION comes back.
    EXPECT_TRUE(CreateProcessW(PorvexPath().c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &process));
    return process;
}

DWORD ExitCodeOf(PROCESS_INFORMATION& process, DWORD waitMs)
{
    DWORD code = STILL_ACTIVE;
    // A process still running after waitMs is terminated with 99 and STILL_ACTIVE is returned.
    // Both handles are closed on either path, so process must not be used afterwards.
    if (WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

struct BoxSearch {
    DWORD ProcessId;
    const wchar_t* Caption;
    HWND Found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<BoxSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    // Returning FALSE stops EnumWindows at the first window of that process with exactly this
    // caption, compared over at most 63 characters.
    if (owner == search->ProcessId && std::wcscmp(text, search->Caption) == 0) {
        search->Found = window;
        return FALSE;
    }
    return TRUE;
}

// A top-level window of the process with this caption.
HWND FindBox(DWORD processId, const wchar_t* caption, DWORD waitMs)
{
    // Polls every 50 ms: waitMs 10000 allows up to 201 searches.
    for (DWORD waited = 0; waited <= waitMs; waited += 50) {
        BoxSearch search = {processId, caption, nullptr};
        EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
        if (search.Found)
            return search.Found;
        Sleep(50);
    }
    return nullptr;
}

TEST(PorvexProgram, NoArgumentEndsWithOne)
{
    PROCESS_INFORMATION process = StartPorvex(L"");
    EXPECT_EQ(ExitCodeOf(process, 10000), 1u);
}

class PorvexRun : public PorvexFixture {
protected:
    // The child side is left for the Porvex process that each test starts.
    bool OpensChildSide() const override { return false; }
};

TEST_F(PorvexRun, RefusedLinkShowsTheBoxAndEndsWithOne)
{
    // The test expects Porvex to refuse a link whose header holds this format.
    parent.SharedHeader->Format = 257;
    std::wstring argument = L" ";
    // The link name is widened one char at a time; SetUp builds it from ASCII letters and digits.
    for (const char* c = name; *c; ++c)
        argument += static_cast<wchar_t>(*c);
    PROCESS_INFORMATION process = StartPorvex(argument);
    HWND box = FindBox(process.dwProcessId, L"Initialization Failure", 10000);
    EXPECT_NE(box, nullptr);
    if (box)
        PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeOf(process, 10000), 1u);
    // After the refusal the basic event is expected unsignalled and TransmitSlotCount left at 0.
    EXPECT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_BASIC_EVENT], 0), WAIT_TIMEOUT);
    EXPECT_EQ(parent.SharedHeader->TransmitSlotCount, 0);
}

// StartHelper does not leave behind a Porvex that never opened the link.
TEST_F(PorvexRun, StartHelperEndsAPorvexThatDidNotStart)
{
    parent.SharedHeader->Format = 257;
    auto start = std::chrono::steady_clock::now();
    // Checks that StartHelper fails within 8 s and leaves no process handle, so TearDown has
    // nothing to terminate.
    EXPECT_EQ(StartHelper(parent), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8000));
    EXPECT_EQ(parent.ProcessInformation.hProcess, nullptr);
}

// A port that cannot be opened is reported through PortStatus; the exit
// request still ends Porvex at once.
TEST_F(PorvexRun, MissingPortIsReportedAndExitStillWorks)
{
    ASSERT_EQ(StartHelper(parent), 1);
    EXPECT_EQ(parent.SharedHeader->TransmitSlotCount, 28);
    // The fixture's COM199 is expected to fail to open, which is reported through the port event.
    ASSERT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_PORT_EVENT], 5000), WAIT_OBJECT_0);
    int detail;
    EXPECT_EQ(ReadPortStatus(parent, detail), PORT_OPEN_ERROR);
    HANDLE process;
    // A separate handle, so the exit code can still be read after StopHelper.
    DuplicateHandle(GetCurrentProcess(), parent.ProcessInformation.hProcess, GetCurrentProcess(), &process, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StopHelper(parent), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // Starts at 99, so a failing GetExitCodeProcess cannot pass as exit code 0.
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
    EXPECT_EQ(ReadBasicStatus(parent, detail), BASIC_EXITING);
}

// Only COM1..COM256 reaches a device path: a port name that points
// elsewhere is refused without being opened.
TEST_F(PorvexRun, PortNamesOtherThanComPortsAreNotOpened)
{
    wchar_t pipeName[80];
    std::swprintf(pipeName, 80, L"\\\\.\\pipe\\PorvexPortName_%lu", GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    OVERLAPPED connect = {};
    connect.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The connect stays pending; its event would be set if any client opened the pipe.
    ConnectNamedPipe(pipe, &connect);

    // A name that would reach the pipe if Porvex opened it as given.
    std::snprintf(port.Name, sizeof(port.Name), "pipe\\PorvexPortName_%lu", GetCurrentProcessId());
    PostPortBlock(parent, &port);
    ASSERT_EQ(StartHelper(parent), 1);
    ASSERT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_PORT_EVENT], 5000), WAIT_OBJECT_0);
    int detail;
    EXPECT_EQ(ReadPortStatus(parent, detail), PORT_OPEN_ERROR);
    // No connection within 300 ms shows the pipe was never opened.
    EXPECT_EQ(WaitForSingleObject(connect.hEvent, 300), WAIT_TIMEOUT);
    EXPECT_EQ(StopHelper(parent), WAIT_OBJECT_0);
    // The pending connect is cancelled before its event and the pipe are closed.
    CancelIo(pipe);
    CloseHandle(connect.hEvent);
    CloseHandle(pipe);
}

}  // namespace
