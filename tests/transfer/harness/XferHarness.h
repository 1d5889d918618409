#pragma once
// Runs DataXfer steps on a worker thread, as a transfer worker does, over a
// real link and Porvex against the receiver simulator on a pseudo-terminal
// pair (tests/seriallink/with_serial_pair.sh). The worker's posted messages
// go to a message-only window of the test thread.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "peers/receiver/ReceiverControl.h"
#include "transfer/DataXfer.h"

class XferHarness {
public:
    using Steps = std::function<XferResult(DataXfer&)>;

    // The port, the simulator and its keys from the script's environment.
    explicit XferHarness(const std::wstring& keysRoot);
    ~XferHarness();

    bool Connected() const { return m_Connected; }
    const std::string& Port() const { return m_Port; }
    // A command to the simulator and its reply.
    std::string Sim(const std::string& command);
    // The value of key=... in a simulator reply (up to the next blank).
    static std::string Field(const std::string& reply, const std::string& key);

    // The whole worker run (link setup, steps, result, ending) on a thread.
    // The negotiation runs at the baud rate given: 9600 by default, whose
    // hand-shake time-outs (600 ms) hold on a loaded machine.
    void Start(const Steps& steps, uint32_t baud = 9600);
    // Waits for the worker thread; false when it did not end within ms.
    bool Join(DWORD ms = 120000);
    void Cancel();
    XferResult Result() const { return m_Result; }
    // The messages the worker posted, in order.
    std::vector<MSG> Posted();
    XferResult Run(const Steps& steps, uint32_t baud = 9600);

private:
    static DWORD WINAPI ThreadProc(void* self);

    std::string m_Port;
    bool m_Connected;
    ReceiverControlClient m_Control;
    HWND m_Dialog;
    DataXfer* m_Xfer;
    Steps m_Steps;
    HANDLE m_Thread;
    XferResult m_Result;
};
