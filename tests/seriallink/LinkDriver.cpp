/*
 * Drives the parent side of a serial link for tests. Start builds the link under a name made from
 * the process id and the row, starts the helper process, then posts the port and protocol blocks.
 * PostData, Pump and the two PumpUntil loops wait on five handles and then drain the receive ring
 * and the transmit-log ring into Received and Logged, merged by start ticks. Stop ends the helper,
 * terminates its process if it is still running, keeps the exit code and closes the interface.
 * Start calls Stop first and so does the destructor, so one driver can be started again.
 */
#include "tests/seriallink/LinkDriver.h"

#include <algorithm>
#include <cstring>

#include "peers/receiver/ReceiverLink.h"
#include "transfer/DataXfer.h"

ProtocolBlock WorkerProtocol(uint32_t baud)
{
    return NegotiationProtocol(baud);
}

// STILL_ACTIVE in m_ExitCode stands for "no exit code read yet", which ExitCode reports until a
// Stop has waited on the process.
LinkDriver::LinkDriver() : m_Started(false), m_TicksPerSecond(0), m_Process(nullptr), m_ExitCode(STILL_ACTIVE)
{
    std::memset(&Link, 0, sizeof(Link));
    // Null wait handles make Pump return false at once when called before a successful Start.
    std::memset(m_WaitHandles, 0, sizeof(m_WaitHandles));
}

LinkDriver::~LinkDriver()
{
    Stop();
}

bool LinkDriver::Start(const char* portName, uint32_t baud, const ProtocolBlock& protocol, int row, uint32_t stopBits)
{
    // Ends any earlier helper and drops the records of the earlier run, so Received and Logged
    // only ever hold this run's records.
    Stop();
    Received.clear();
    Logged.clear();
    std::memset(&Link, 0, sizeof(Link));
    LinkConfig config = StandardLinkConfig();
    char name[256];
    // Failing here leaves m_Started false, so a later Stop does nothing.
    if (!MakeSendLinkName(GetCurrentProcessId(), row, portName, config.NameSuffix, name))
        return false;
    PortBlock port = {};
    // The struct was zeroed and at most Name size minus one bytes are copied, so the name stays
    // terminated; a longer port name is cut short.
    std::strncpy(port.Name, portName, sizeof(port.Name) - 1);
    port.Baud = baud;
    port.StopBits = stopBits;
    if (!CreateInterface(Link, name, &config, &port, &protocol))
        return false;
    GetWaitHandles(Link, m_WaitHandles, 5, 1);
    // m_Started is still false here, so Stop would skip CloseInterface; the interface has to be
    // closed on this path.
    if (!StartHelper(Link)) {
        CloseInterface(Link);
        return false;
    }
    m_Started = true;
    // Read from the shared header once the helper is running; TicksToMs divides by it.
    m_TicksPerSecond = Link.SharedHeader->TicksPerSecond;
    // A handle owned by the driver, separate from the one in Link, which Stop waits on, reads the
    // exit code from and closes.
    DuplicateHandle(GetCurrentProcess(), Link.ProcessInformation.hProcess, GetCurrentProcess(), &m_Process, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    m_ExitCode = STILL_ACTIVE;
    PostPortBlock(Link, &port);
    PostProtocolBlock(Link, &protocol);
    return true;
}

DWORD LinkDriver::Stop()
{
    // A second Stop, or a Stop without a Start, returns WAIT_FAILED and touches nothing, so the
    // destructor after an explicit Stop does no harm.
    if (!m_Started)
        return WAIT_FAILED;
    m_Started = false;
    DWORD result = StopHelper(Link);
    if (m_Process) {
        // A zero-time wait only tests whether the process has ended. The wait of up to 5 s that
        // follows lets a terminated process finish, so the exit code read next is normally final.
        if (WaitForSingleObject(m_Process, 0) != WAIT_OBJECT_0)
            TerminateProcess(m_Process, 99);  // never leave one behind
        WaitForSingleObject(m_Process, 5000);
        GetExitCodeProcess(m_Process, &m_ExitCode);
        CloseHandle(m_Process);
        m_Process = nullptr;
    }
    CloseInterface(Link);
    return result;
}

void LinkDriver::PostProtocol(const ProtocolBlock& protocol)
{
    PostProtocolBlock(Link, &protocol);
}

uint32_t LinkDriver::PostData(uint16_t messageId, uint16_t seed, uint16_t words, DWORD timeoutMs)
{
    // The test pattern starts after five header words; the buffer holds one word beyond the data
    // words, e.g. 12 words for words = 6.
    std::vector<uint16_t> frame(words + 6);
    FillTestPattern(frame.data() + 5, words, seed);
    LinkSlot descriptor = {};
    BuildDataFrame(descriptor, messageId, frame.data(), words);
    // PostTransmit returns 0 while it cannot take the frame. Each failed try pumps for up to 50
    // ms, which empties the rings, and then tries again. 0 is returned once the deadline has
    // passed.
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        uint32_t sequence = PostTransmit(Link, descriptor, frame.data());
        // The sequence is tested first, so a post that succeeds just at the deadline is still
        // returned.
        if (sequence || GetTickCount64() >= deadline)
            return sequence;
        Pump(50);
    }
}

// Copies the slot and its FrameWords words of frame, so the record outlives the ring slot that the
// following Next call moves past.
static LinkRecord Copy(const LinkSlot* slot, bool fromLog)
{
    LinkRecord record;
    record.Slot = *slot;
    record.Frame.assign(SlotFrame(slot), SlotFrame(slot) + slot->FrameWords);
    record.FromLog = fromLog;
    return record;
}

// Every ready record, not one per wake-up: a semaphore's count can fall
// behind the records (it stops at its maximum), and records must not wait
// for a wake-up that never comes.
void LinkDriver::Drain()
{
    for (;;) {
        LinkSlot* received = PeekReceived(Link);
        LinkSlot* logged = PeekTransmitLog(Link);
        if (!received && !logged)
            return;
        // The two rings are merged by StartTicks and a tie goes to the receive ring. Received at
        // 100 and logged at 100 takes the received one first; logged at 90 takes the logged one
        // first.
        if (received && (!logged || received->StartTicks <= logged->StartTicks)) {
            Received.push_back(Copy(received, false));
            NextReceived(Link);
        } else {
            Logged.push_back(Copy(logged, true));
            NextTransmitLog(Link);
        }
    }
}

bool LinkDriver::Pump(DWORD timeoutMs)
{
    if (!m_WaitHandles[0])
        return false;
    // Any one of the five handles wakes the wait. Drain runs even on a time-out, so records whose
    // signal was missed are still taken.
    DWORD result = WaitForMultipleObjects(5, m_WaitHandles, FALSE, timeoutMs);
    Drain();
    // WAIT_TIMEOUT, WAIT_FAILED and the abandoned codes all fall outside this range and give
    // false.
    return result < WAIT_OBJECT_0 + 5;
}

bool LinkDriver::PumpUntil(const std::function<bool()>& done, DWORD totalMs)
{
    ULONGLONG deadline = GetTickCount64() + totalMs;
    while (!done()) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Each wait lasts at most 200 ms, so done() is checked again at least that often. With 450
        // ms left the waits are at most 200, 200 and 50 ms.
        Pump(static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 200)));
    }
    return true;
}

bool LinkDriver::PumpUntilQuiet(DWORD quietMs, DWORD totalMs)
{
    ULONGLONG deadline = GetTickCount64() + totalMs;
    // The record counts only change inside Pump, through Drain, so a change in their sum marks new
    // traffic.
    size_t seen = Received.size() + Logged.size();
    ULONGLONG lastChange = GetTickCount64();
    for (;;) {
        ULONGLONG now = GetTickCount64();
        // Quiet is tested before the deadline: quietMs 0 returns true at once, and a link that
        // falls quiet just as totalMs runs out still counts as quiet.
        if (now - lastChange >= quietMs)
            return true;
        if (now >= deadline)
            return false;
        Pump(50);
        if (Received.size() + Logged.size() != seen) {
            seen = Received.size() + Logged.size();
            lastChange = GetTickCount64();
        }
    }
}

int LinkDriver::PortStatus()
{
    int detail;
    // Only the status is returned; detail is dropped.
    return ReadPortStatus(Link, detail);
}

double LinkDriver::TicksToMs(uint64_t ticks) const
{
    // Gives 0 before Start has read the rate. At 10,000,000 ticks per second, 25,000 ticks gives
    // 2.5 ms.
    return m_TicksPerSecond ? ticks * 1000.0 / m_TicksPerSecond : 0;
}
