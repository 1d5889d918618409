#pragma once
// Porvex: the child side of one link and the COM port it owns, with a
// reader thread (receive path) and a protocol thread (transmit path and
// acknowledgement hand-shake).

#include <windows.h>

#include <cstdint>

#include "transfer/link/LinkInterface.h"

// ---- Child side of the link ----
int OpenInterface(LinkInterface& link, const char* name);
void PostBasicStatus(LinkInterface& link, int32_t code);
void PostPortStatus(LinkInterface& link, int32_t value);
uint32_t PostReceived(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame);
// 1 when logged, 0 when the ring was full.
int PostTransmitLog(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame);
void ReadPortBlock(LinkInterface& link, PortBlock& port);
void ReadProtocolBlock(LinkInterface& link);
LinkSlot* PeekTransmit(LinkInterface& link);
LinkSlot* NextTransmit(LinkInterface& link);

// The ProtocolBlock in force, read field by field while the main thread may
// replace it.
ProtocolBlock ProtocolInForce(const LinkInterface& link);

// A ring of 40 descriptors inside Porvex (one writer thread, one reader).
const uint16_t INTERNAL_RING_SLOTS = 40;
struct InternalRing {
    LinkSlot Entries[INTERNAL_RING_SLOTS];
    uint16_t WriteIndex;
    uint16_t ReadIndex;
    HANDLE Event;

    void Reset();
    RingView View();
    // Appends the descriptor (and, when given, up to 8 frame words); sets
    // the event; returns the descriptor's Sequence, 0 when full.
    uint32_t Queue(const LinkSlot& descriptor, const uint16_t* frame);
    LinkSlot* Peek();
    LinkSlot* Next();
};

// What the protocol thread awaits; written by it, read by the reader.
struct HandshakeState {
    // AwaitedSequence << 16 | AwaitedMessageId, published in one write so
    // that the reader always sees a consistent pair.
    uint64_t AwaitedPair;
    uint16_t TriesLeft;
    uint32_t Phase;  // 0 sent, 1 acknowledged, 2 answered, 3 answer acknowledged
    uint64_t SentTicks;
    DWORD WaitTimeoutMs;

    uint32_t AwaitedSequence() const;
    uint16_t AwaitedMessageId() const;
    void Awaited(uint32_t& sequence, uint16_t& messageId) const;
    void SetAwaited(uint32_t sequence, uint16_t messageId);
};

// The copies of awaited frames written to the line whose answer (ACK or
// NACK) has not come yet. An answer names only the message id, so a late
// answer to an earlier copy looks like the answer to the frame now awaited;
// the receiver answers in order, so an answer belongs to the oldest copy of
// its id still waiting for one. A copy whose answer is overdue (later than
// the receiver's quickest answer so far plus half the ACK wait) is taken as
// lost. Written by the protocol thread, read by the reader thread.
class AnswerLedger {
public:
    static const uint32_t CAPACITY = 64;
    // Returned by Match for an answer that came before any copy of its id
    // could have been answered: it belongs to a copy no longer listed.
    static const uint32_t UNLISTED = 0xFFFFFFFFu;

    void Clear();
    // A copy of the awaited frame (sequence, message id) whose last byte can
    // have left the line no sooner than leaveTicks.
    void Written(uint32_t sequence, uint16_t messageId, uint64_t leaveTicks, uint64_t ackWaitTicks);
    // An ACK or NACK of the id whose last byte arrived at arrivedTicks: the
    // sequence of the frame whose copy it answers (that copy is taken off
    // the list), UNLISTED, or 0 when no copy of the id is listed.
    uint32_t Match(uint16_t messageId, uint64_t arrivedTicks, uint64_t ackWaitTicks);

private:
    struct Copy {
        uint32_t Sequence;
        uint16_t MessageId;
        uint64_t LeaveTicks;
    };
    void Expire(uint64_t nowTicks, uint64_t ackWaitTicks);
    void Remove(uint32_t index);

    SRWLOCK m_Lock;
    Copy m_Copies[CAPACITY];  // oldest first
    uint32_t m_Count;
    uint64_t m_QuickestAnswer;
    bool m_Answered;
};

struct LastReceivedFrame {
    uint16_t MessageId;
    uint32_t Sequence;
};

// The calls through which the reader thread waits for comm events and
// fetches the results of its waits and reads; tests put in their own to
// make them fail on cue.
struct PortWaitCalls {
    BOOL(WINAPI* SetMask)(HANDLE port, DWORD mask);
    BOOL(WINAPI* WaitEvent)(HANDLE port, DWORD* events, OVERLAPPED* overlapped);
    BOOL(WINAPI* Result)(HANDLE port, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait);
};

const uint32_t RECEIVE_ACCUMULATOR_BYTES = 32000;
const DWORD IDLE_WAIT_MS = 500;
const DWORD STOP_THREADS_TIMEOUT_MS = 20000;
const DWORD DRIVER_QUEUE_BYTES = 4048;
const DWORD READ_BUFFER_BYTES = 4096;

class Porvex {
public:
    Porvex();
    ~Porvex();
    Porvex(const Porvex&) = delete;
    Porvex& operator=(const Porvex&) = delete;

    // The program: argc/argv as wmain gets them; returns the exit code.
    int Main(int argc, wchar_t** argv);

    // Port.
    void OpenPort();
    void ClosePort();
    void ApplyPortSettings();
    void OnPortSettingsChanged();
    void ReportLineErrors(DWORD commEvents);
    void StartLinkThreads();
    void StopLinkThreads(DWORD ms);

    // Receive path.
    void AppendReceived(const uint8_t* bytes, uint32_t count);
    uint32_t ParseReceived(const uint8_t* bytes, uint32_t count, bool firstRead);
    void ReaderThread();

    // Transmit path: the protocol thread's body and its steps.
    bool WritePaced(const uint8_t* bytes, uint32_t count);
    void TransmitPending();
    void ProtocolThread();
    // ControlEvent: writes the queued control frames; true when one of them
    // ended the awaited hand-shake (mode 3), so that the next frame is due.
    bool WriteControlFrames();
    void HandleResponses();     // ResponseEvent
    void OnWaitTimeout();       // the wait's time-out

    // Resets the rings and states that a port opening starts from.
    void ResetLinkState();
    // Ticks one character takes at these settings.
    static uint64_t ComputeTicksPerChar(uint32_t baud, uint32_t parity, uint32_t stopBits, uint64_t ticksPerSecond);

    LinkInterface Link;

    HANDLE Port;
    bool PortIsOpen;
    COMMTIMEOUTS SavedTimeouts;
    bool TimeoutsSaved;
    PortBlock CurrentPort;
    uint64_t TicksPerChar;  // written by the main thread, read by the others
    uint64_t ShortestCharTicks;  // a character of 10 bits at the same rate

    PortWaitCalls PortWaits;
    HANDLE ReaderStopEvent;
    HANDLE ProtocolStopEvent;
    HANDLE ReaderThreadHandle;
    HANDLE ProtocolThreadHandle;

    InternalRing ControlRing;   // ACK and ACCEPT frames Porvex sends by itself
    InternalRing ResponseRing;  // answers to the awaited frame

    HandshakeState Handshake;
    LastReceivedFrame LastReceived;
    AnswerLedger Ledger;
    // Answers dropped as belonging to an earlier copy; every transmit-log
    // record carries the count so far in its Detail.
    uint32_t StaleAnswers;

    uint8_t ReceiveAccumulator[RECEIVE_ACCUMULATOR_BYTES];
    uint32_t AccumulatedBytes;
    uint64_t FirstByteTicks;

    uint64_t WriteStartTicks;
    uint64_t WriteEndTicks;

private:
    void PostRaw(uint32_t count, uint64_t now);
    void PostFrame(FrameCheck check, size_t frameBytes, uint64_t now, bool beganEmpty);
    void RemoveAccumulated(uint32_t count);
    size_t FirstReadStart() const;
    void CompleteHandshake();
    uint64_t CurrentTicksPerChar() const;
    uint64_t AckWaitTicks() const;
    uint32_t StaleAnswerCount() const;
    void PostPortError(int32_t value);
};
