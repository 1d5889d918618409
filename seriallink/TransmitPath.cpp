// The transmit path: the protocol thread writes posted frames and Porvex's
// own control frames at the line's pace, logs them, and runs the
// acknowledgement hand-shake.
#include "seriallink/Porvex.h"

// Waits ms on the stop event; false when a stop was asked for (the event is
// set again so that the thread's own wait sees it).
static bool PauseMs(HANDLE stopEvent, DWORD ms)
{
    if (ms == 0)
        return true;
    if (WaitForSingleObject(stopEvent, ms) == WAIT_OBJECT_0) {
        SetEvent(stopEvent);
        return false;
    }
    return true;
}

bool Porvex::WritePaced(const uint8_t* bytes, uint32_t count)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent) {
        PostPortError(PORT_WRITE_ERROR);
        return false;
    }
    WriteStartTicks = PerformanceTicks();
    bool result = true;
    if (!WriteFile(Port, bytes, count, nullptr, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            PostPortError(PORT_WRITE_ERROR);
            CloseHandle(overlapped.hEvent);
            return false;
        }
        HANDLE waits[2] = {overlapped.hEvent, ProtocolStopEvent};
        DWORD wait = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (wait != WAIT_OBJECT_0) {
            if (wait == WAIT_OBJECT_0 + 1)
                SetEvent(ProtocolStopEvent);
            else
                PostPortError(PORT_WRITE_ERROR);
            CancelIo(Port);
            WaitForSingleObject(overlapped.hEvent, 1000);
            CloseHandle(overlapped.hEvent);
            return false;
        }
    }
    DWORD written = 0;
    if (!GetOverlappedResult(Port, &overlapped, &written, FALSE)) {
        PostPortError(PORT_WRITE_ERROR);
        result = false;
    } else if (written < count) {
        PostPortError(PORT_SHORT_WRITE);
        result = false;
    }
    WriteEndTicks = PerformanceTicks();
    // The driver may take the bytes long before they have left the line.
    uint64_t leaves = WriteStartTicks + count * CurrentTicksPerChar();
    if (leaves >= WriteEndTicks) {
        uint64_t ticksPerSecond = Link.Header.TicksPerSecond ? Link.Header.TicksPerSecond : 1;
        DWORD ms = static_cast<DWORD>((leaves - WriteEndTicks) * 1000 / ticksPerSecond);
        if (!PauseMs(ProtocolStopEvent, ms))
            result = false;
        WriteEndTicks = leaves;
    }
    CloseHandle(overlapped.hEvent);
    return result;
}

static bool IsAwaitable(uint32_t kind)
{
    return kind == CONNECT || kind == REQUEST || kind == DISCONNECT || kind == DATA;
}

// The log record of a frame just written.
static LinkSlot LogRecord(const LinkSlot& written, uint64_t start, uint64_t end, uint32_t staleAnswers)
{
    LinkSlot log = written;
    log.Flags = SLOT_READY | SLOT_FROM_CHILD;
    log.Detail = static_cast<uint16_t>(staleAnswers < 0xFFFF ? staleAnswers : 0xFFFF);
    log.StartTicks = start;
    log.EndTicks = end;
    return log;
}

uint32_t Porvex::StaleAnswerCount() const
{
    return __atomic_load_n(&StaleAnswers, __ATOMIC_RELAXED);
}

uint64_t Porvex::AckWaitTicks() const
{
    return static_cast<uint64_t>(ProtocolInForce(Link).AckTimeoutMs) * Link.Header.TicksPerSecond / 1000;
}

void Porvex::TransmitPending()
{
    for (;;) {
        // Porvex's own answers go before the next frame: while frames and
        // their answers keep coming, the control frames would otherwise wait
        // until the transfer pauses, and a full control ring drops them.
        WriteControlFrames();
        LinkSlot* record = PeekTransmit(Link);
        if (!record)
            return;
        ProtocolBlock protocol = ProtocolInForce(Link);
        if (protocol.TransmitHandshakeMode != 0 && record->Sequence != 0 && protocol.Retries != 0 &&
            Handshake.AwaitedSequence() == 0 && IsAwaitable(record->Kind)) {
            Handshake.WaitTimeoutMs = protocol.AckTimeoutMs;
            Handshake.TriesLeft = static_cast<uint16_t>(protocol.Retries + 1);
            // Published before the frame is written, so that the answer
            // cannot arrive before the reader knows what is awaited.
            Handshake.SetAwaited(record->Sequence, SlotFrame(record)[FRAME_MESSAGE_ID]);
        }
        if (Handshake.AwaitedSequence() == record->Sequence) {
            // No answer to this copy can come before its last byte has left
            // the line, even at the fastest character the rate allows.
            uint64_t leaves = PerformanceTicks() +
                              record->FrameWords * 2ull * __atomic_load_n(&ShortestCharTicks, __ATOMIC_RELAXED);
            Ledger.Written(record->Sequence, SlotFrame(record)[FRAME_MESSAGE_ID], leaves, AckWaitTicks());
        }
        if (!WritePaced(reinterpret_cast<const uint8_t*>(SlotFrame(record)), record->FrameWords * 2u))
            return;
        LinkSlot log = LogRecord(*record, WriteStartTicks, WriteEndTicks, StaleAnswerCount());
        if (!PostTransmitLog(Link, log, SlotFrame(record)))
            PostBasicStatus(Link, BASIC_TRANSMIT_LOG_FULL);
        Handshake.Phase = 0;
        Handshake.SentTicks = log.EndTicks;
        bool awaited = Handshake.AwaitedSequence() != 0;
        if (!awaited)
            NextTransmit(Link);
        if (!PauseMs(ProtocolStopEvent, ProtocolInForce(Link).FramePauseMs) || awaited)
            return;
    }
}

void Porvex::CompleteHandshake()
{
    Handshake.SetAwaited(0, 0);
    Handshake.TriesLeft = 0;
    NextTransmit(Link);
}

bool Porvex::WriteControlFrames()
{
    bool completed = false;
    for (LinkSlot* entry = ControlRing.Peek(); entry;) {
        ProtocolBlock protocol = ProtocolInForce(Link);
        DWORD delay = 0;
        if (entry->Kind == REJECT || entry->Kind == ACCEPT)
            delay = protocol.AcceptDelayMs;
        else if (entry->Kind == ACK || entry->Kind == NACK)
            delay = protocol.AckDelayMs;
        if (!PauseMs(ProtocolStopEvent, delay))
            return completed;
        if (!WritePaced(reinterpret_cast<const uint8_t*>(entry->Frame), entry->FrameWords * 2u))
            return completed;  // stays queued; written when the next control frame is queued
        LinkSlot log = LogRecord(*entry, WriteStartTicks, WriteEndTicks, StaleAnswerCount());
        if (!PostTransmitLog(Link, log, entry->Frame))
            PostBasicStatus(Link, BASIC_TRANSMIT_LOG_FULL);
        if (!PauseMs(ProtocolStopEvent, protocol.FramePauseMs))
            return completed;
        uint32_t awaited = Handshake.AwaitedSequence();
        if (protocol.TransmitHandshakeMode == 3 && entry->Kind == ACK && awaited != 0 && entry->Sequence == awaited &&
            Handshake.Phase != 0) {
            Handshake.WaitTimeoutMs = IDLE_WAIT_MS;
            // Our ACK of the receiver's answer ends the hand-shake.
            if (Handshake.Phase == 2) {
                Handshake.Phase = 3;
                CompleteHandshake();
                completed = true;
            }
        }
        entry = ControlRing.Next();
    }
    return completed;
}

void Porvex::HandleResponses()
{
    for (LinkSlot* response = ResponseRing.Peek(); response; response = ResponseRing.Next()) {
        uint32_t awaited = Handshake.AwaitedSequence();
        if (awaited != 0 && response->Sequence == awaited) {
            ProtocolBlock protocol = ProtocolInForce(Link);
            uint32_t mode = protocol.TransmitHandshakeMode;
            switch (response->Kind) {
            case ACK:
                if (mode != 2 && mode != 3) {
                    CompleteHandshake();
                } else {
                    Handshake.WaitTimeoutMs = protocol.HandshakeTimeoutMs;
                    Handshake.TriesLeft = 0;
                    if (Handshake.Phase == 0 && response->EndTicks > Handshake.SentTicks)
                        Handshake.Phase = 1;
                }
                break;
            case NACK:
                if (Handshake.TriesLeft > 0)
                    --Handshake.TriesLeft;
                break;
            case ACCEPT:
            case REJECT:
                if (Handshake.Phase == 1)
                    Handshake.Phase = 2;
                if (mode == 2)
                    CompleteHandshake();
                else
                    Handshake.WaitTimeoutMs = protocol.AckTimeoutMs;
                break;
            default:
                break;
            }
        }
        if (Handshake.AwaitedSequence() == 0)
            TransmitPending();
    }
}

void Porvex::OnWaitTimeout()
{
    if (Handshake.AwaitedSequence() == 0) {
        Handshake.WaitTimeoutMs = IDLE_WAIT_MS;
        return;
    }
    if (Handshake.TriesLeft > 0) {
        --Handshake.TriesLeft;
        TransmitPending();  // writes the awaited record again
        return;
    }
    // No answer after every retry: drop the frame without a report.
    Handshake.WaitTimeoutMs = IDLE_WAIT_MS;
    CompleteHandshake();
    TransmitPending();
}

void Porvex::ProtocolThread()
{
    Handshake.WaitTimeoutMs = IDLE_WAIT_MS;
    HANDLE waits[4] = {ControlRing.Event, Link.ParentHandles[PARENT_TRANSMIT_SEMA4], ProtocolStopEvent,
                       ResponseRing.Event};
    for (;;) {
        DWORD result = WaitForMultipleObjects(4, waits, FALSE, Handshake.WaitTimeoutMs);
        switch (result) {
        case WAIT_OBJECT_0:
            if (WriteControlFrames())
                TransmitPending();
            break;
        case WAIT_OBJECT_0 + 1:
            if (Handshake.AwaitedSequence() == 0)
                TransmitPending();
            break;
        case WAIT_OBJECT_0 + 2:
            return;
        case WAIT_OBJECT_0 + 3:
            HandleResponses();
            break;
        case WAIT_TIMEOUT:
            OnWaitTimeout();
            break;
        default:
            PostPortError(PORT_WRITE_ERROR);
            // A wait that fails at once would fail again: do not spin.
            if (WaitForSingleObject(ProtocolStopEvent, IDLE_WAIT_MS) == WAIT_OBJECT_0)
                return;
            break;
        }
    }
}
