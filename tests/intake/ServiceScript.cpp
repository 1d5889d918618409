/*
 * Drives an out-of-process COM map service for tests. The service executable is registered by
 * running it with /RegServer. Each ServiceScript then gets a control through CoCreateInstance and
 * queues events and pauses on it through chained calls. Play hands the service the name of a fresh
 * event and pumps this thread's messages until that event is set. PumpUntil keeps the code of any
 * WM_QUIT in a file-level value that LastQuitCode reads and ResetQuitCode clears. COM must be
 * initialised on the thread, as ComApartment does, before a ServiceScript is made.
 */
#include "ServiceScript.h"

#include <algorithm>
#include <functional>
#include <string>

namespace intaketest {

namespace {

// The Windows path of the stand-in: the build gives its Linux path, which
// Wine shows on drive Z.
std::wstring ServicePath()
{
    std::string path = QUENDEL_MAPSERVICE_EXE;
    std::wstring out = L"Z:";
    // Slashes become backslashes and each byte is widened on its own, through unsigned char so
    // bytes above 0x7f don't sign-extend: /a/b.exe gives Z:\a\b.exe.
    for (char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

bool RunService(const wchar_t* option)
{
    // The path is quoted so spaces in it don't split the command line. CreateProcessW may write
    // into its command buffer, hence the writable &command[0].
    std::wstring command = L"\"" + ServicePath() + L"\" " + option;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    // Starting at 1 makes a failed GetExitCodeProcess count as failure. Success needs both an exit
    // within 60 s and exit code 0.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended && code == 0;
}

} // namespace

bool RegisterStandInService()
{
    return RunService(L"/RegServer");
}

namespace {
int g_QuitCode = -1;
}

int LastQuitCode()
{
    return g_QuitCode;
}

void ResetQuitCode()
{
    g_QuitCode = -1;
}

ServiceScript* StartStandInService()
{
    if (!RegisterStandInService())
        return nullptr;
    // The caller owns the returned object. If no control could be made, the object is deleted here
    // and null is returned.
    ServiceScript* keeper = new ServiceScript;
    if (!keeper->IsReady()) {
        delete keeper;
        return nullptr;
    }
    return keeper;
}

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    // DWORD subtraction keeps passed correct across the wrap of GetTickCount.
    const DWORD start = GetTickCount();
    while (!done()) {
        const DWORD passed = GetTickCount() - start;
        if (passed >= milliseconds)
            return false;
        // What is awaited may be no message (an event set by the service).
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(milliseconds - passed, 10), QS_ALLINPUT);
        // All queued messages are drained after each wait of at most 10 ms, so done() is checked
        // at least that often. WM_QUIT is only recorded, never dispatched.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                g_QuitCode = static_cast<int>(msg.wParam);
            else
                DispatchMessageW(&msg);
        }
    }
    return true;
}

ServiceScript::ServiceScript()
{
    // On failure m_Control stays null, so IsReady gives false and every other method does nothing
    // or reports failure.
    CoCreateInstance(CLSID_CorvaneTransferService, nullptr, CLSCTX_LOCAL_SERVER, IID_ICorvaneServiceControl,
                     reinterpret_cast<void**>(&m_Control));
}

ServiceScript& ServiceScript::Text(DISPID id, const std::wstring& text)
{
    return Variant(id, CComVariant(text.c_str()));
}

ServiceScript& ServiceScript::Bytes(const std::vector<uint8_t>& bytes)
{
    CComVariant value;
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    if (value.parray && SUCCEEDED(SafeArrayAccessData(value.parray, &data))) {
        if (!bytes.empty())
            memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(value.parray);
    }
    // The bytes go out as a zero-based VT_UI1 safe array under the ClientEventRasterData id; an
    // empty vector gives an empty array.
    return Variant(ClientEventRasterData, value);
}

ServiceScript& ServiceScript::Variant(DISPID id, const VARIANT& value)
{
    if (m_Control)
        m_Control->AddEvent(id, value);
    return *this;
}

ServiceScript& ServiceScript::Pause(LONG milliseconds)
{
    if (m_Control)
        m_Control->AddPause(milliseconds);
    return *this;
}

bool ServiceScript::Play()
{
    if (!m_Control)
        return false;
    // The process id plus a per-process counter give each Play its own event name, also across
    // test programs running at once. The event is manual-reset, starts unset and is polled without
    // waiting inside PumpUntil.
    static int counter = 0;
    const std::wstring name =
        L"QuendelIntakeScript_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!done)
        return false;
    bool played = SUCCEEDED(m_Control->Play(CComBSTR(name.c_str())));
    played = played && PumpUntil([&] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 60000);
    CloseHandle(done);
    return played;
}

LONG ServiceScript::Subscription()
{
    // -2 is returned when there is no control or when GetSubscription leaves the value unchanged.
    LONG events = -2;
    if (m_Control)
        m_Control->GetSubscription(&events);
    return events;
}

} // namespace intaketest
