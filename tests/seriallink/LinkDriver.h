#pragma once
// The parent side of a link as a transfer worker drives it: creates the
// link, starts Porvex beside this program, posts settings and frames, and
// reads the receive and transmit-log rings in time order.

#include <windows.h>

#include <functional>
#include <vector>

#include "transfer/link/LinkInterface.h"

struct LinkRecord {
    LinkSlot Slot;
    std::vector<uint16_t> Frame;
    bool FromLog;

    uint16_t MessageId() const { return Frame.size() > 1 ? Frame[1] : 0; }
    uint16_t FlagWord() const { return Frame.size() > 3 ? Frame[3] : 0; }
    bool Good() const
    {
        return !(Slot.Flags & (SLOT_RAW | SLOT_BAD_HEADER | SLOT_BAD_DATA | SLOT_TOO_LONG));
    }
};

// The worker's protocol settings at a baud rate (ReceiveAckMode 1,
// TransmitHandshakeMode 2, Retries 1, the delays and time-outs by baud).
ProtocolBlock WorkerProtocol(uint32_t baud);

class LinkDriver {
public:
    LinkDriver();
    ~LinkDriver();

    // A send link for the row on the port; false when the link or Porvex
    // cannot be set up.
    bool Start(const char* portName, uint32_t baud, const ProtocolBlock& protocol, int row = 0,
               uint32_t stopBits = 0);
    // StopHelper and CloseInterface; the StopHelper result.
    DWORD Stop();
    // Porvex's exit code after Stop (STILL_ACTIVE when unknown).
    DWORD ExitCode() const { return m_ExitCode; }
    HANDLE Process() const { return m_Process; }

    void PostProtocol(const ProtocolBlock& protocol);
    // A DATA frame with the test pattern of the seed; while the ring is full
    // the rings are read until it has room. The sequence, or 0.
    uint32_t PostData(uint16_t messageId, uint16_t seed, uint16_t words, DWORD timeoutMs = 20000);

    // One wait of the worker's kind, up to timeoutMs; after any wake-up
    // every ready record of both rings is taken, oldest first. False on a
    // time-out or a failed wait.
    bool Pump(DWORD timeoutMs);
    // Pumps until done() holds; false when totalMs passed first.
    bool PumpUntil(const std::function<bool()>& done, DWORD totalMs);
    // Pumps until nothing arrived for quietMs; false when totalMs passed.
    bool PumpUntilQuiet(DWORD quietMs, DWORD totalMs);

    int PortStatus();
    double TicksToMs(uint64_t ticks) const;

    std::vector<LinkRecord> Received;
    std::vector<LinkRecord> Logged;
    LinkInterface Link;

private:
    void Drain();

    bool m_Started;
    uint64_t m_TicksPerSecond;
    HANDLE m_Process;
    DWORD m_ExitCode;
    HANDLE m_WaitHandles[5];
};
