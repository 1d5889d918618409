/*
 * Runs a DataXfer on its own thread against the receiver simulator, with the test thread acting as
 * the dialog. The constructor makes a message-only window to stand for the dialog and connects the
 * control client. Start builds a new DataXfer and thread, and ThreadProc runs the worker around
 * the test's steps. Join waits for the thread, then frees the thread handle and the DataXfer, and
 * Posted drains what the worker posted to the window. The destructor cancels and joins a thread
 * that is still running.
 */
#include "XferHarness.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Keeps only the low byte of each wide character, so a keys path passes unchanged only when it is
// plain ASCII.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}

}  // namespace

XferHarness::XferHarness(const std::wstring& keysRoot)
    : m_Port(Environment("QUENDEL_TEST_PORT")), m_Connected(false), m_Dialog(nullptr), m_Xfer(nullptr),
      m_Thread(nullptr), m_Result(XFER_ERROR)
{
    // An HWND_MESSAGE window is never shown, and its queue belongs to the constructing thread, so
    // Posted has to be called from that same thread.
    m_Dialog = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    m_Connected = m_Control.Connect(Environment("QUENDEL_TEST_SIM"), 20000) &&
                  m_Control.Command("keys " + Narrow(keysRoot)) == "ok";
}

XferHarness::~XferHarness()
{
    if (m_Thread) {
        Cancel();
        Join(30000);
    }
    DestroyWindow(m_Dialog);
}

std::string XferHarness::Sim(const std::string& command)
{
    return m_Control.Command(command);
}

std::string XferHarness::Field(const std::string& reply, const std::string& key)
{
    const std::string marker = key + "=";
    size_t at = reply.find(marker);
    // A match counts only at the start or right after a blank. For example, the key "seen" is not
    // found inside a field named "unseen=".
    while (at != std::string::npos && at > 0 && reply[at - 1] != ' ')
        at = reply.find(marker, at + 1);
    if (at == std::string::npos)
        return "";
    const size_t from = at + marker.size();
    // The failure text runs to the end.
    const size_t to = key == "failure" ? std::string::npos : reply.find(' ', from);
    return reply.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

DWORD WINAPI XferHarness::ThreadProc(void* self)
{
    XferHarness& h = *static_cast<XferHarness*>(self);
    char suffix[12], name[256];
    MakeReceiveLinkName(GetCurrentProcessId(), h.m_Port.c_str(), suffix, name);
    h.m_Xfer->RunWorker(h.m_Dialog, 0, suffix, name, [&h] {
        h.m_Result = h.m_Steps(*h.m_Xfer);
        return h.m_Result;
    });
    return 0;
}

void XferHarness::Start(const Steps& steps, uint32_t baud)
{
    m_Steps = steps;
    m_Result = XFER_ERROR;
    // The DataXfer from an earlier run that has been joined is freed here, so each Start works on
    // a new object.
    delete m_Xfer;
    m_Xfer = new DataXfer(nullptr, nullptr, m_Port.c_str(), static_cast<int>(baud), 0);
    // The dialog's cancel event exists before the worker starts.
    m_Xfer->CancelEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_Thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
}

bool XferHarness::Join(DWORD ms)
{
    if (!m_Thread)
        return true;
    if (WaitForSingleObject(m_Thread, ms) != WAIT_OBJECT_0)
        return false;
    CloseHandle(m_Thread);
    m_Thread = nullptr;
    delete m_Xfer;
    m_Xfer = nullptr;
    return true;
}

void XferHarness::Cancel()
{
    if (m_Xfer)
        m_Xfer->SignalCancel();
}

std::vector<MSG> XferHarness::Posted()
{
    std::vector<MSG> messages;
    MSG msg;
    // Takes only messages in WM_APP..WM_APP+20 and removes them, so a second call returns just
    // what was posted since the first.
    while (PeekMessageW(&msg, m_Dialog, WM_APP, WM_APP + 20, PM_REMOVE))
        messages.push_back(msg);
    return messages;
}

XferResult XferHarness::Run(const Steps& steps, uint32_t baud)
{
    Start(steps, baud);
    // Join's default limit is 120 s. When it runs out, the steps' result is not read, and the
    // thread is left for the destructor.
    if (!Join())
        return XFER_ERROR;
    return m_Result;
}
