// The receive path: the reader thread reads the port, the parser cuts the
// bytes into frames and raw runs and posts them to the receive ring.
#include <algorithm>
#include <cstring>

#include "seriallink/Porvex.h"

void Porvex::AppendReceived(const uint8_t* bytes, uint32_t count)
{
    if (AccumulatedBytes >= RECEIVE_ACCUMULATOR_BYTES)
        return;
    uint32_t room = RECEIVE_ACCUMULATOR_BYTES - AccumulatedBytes;
    if (count > room) {
        PostPortStatus(Link, PORT_OVERRUN);
        count = room;
    }
    std::memcpy(ReceiveAccumulator + AccumulatedBytes, bytes, count);
    AccumulatedBytes += count;
}

void Porvex::RemoveAccumulated(uint32_t count)
{
    count = std::min(count, AccumulatedBytes);
    std::memmove(ReceiveAccumulator, ReceiveAccumulator + count, AccumulatedBytes - count);
    AccumulatedBytes -= count;
}

uint64_t Porvex::CurrentTicksPerChar() const
{
    return __atomic_load_n(&TicksPerChar, __ATOMIC_RELAXED);
}

static uint64_t TicksBefore(uint64_t now, uint64_t ticks)
{
    return ticks < now ? now - ticks : 0;
}

// The first count bytes of the accumulator go out as raw records, each at
// most a slot's payload.
void Porvex::PostRaw(uint32_t count, uint64_t now)
{
    uint32_t payloadBytes = 2u * Link.Header.Config.SlotPayloadWords;
    while (count > 0) {
        uint32_t bytes = std::min(count, payloadBytes);
        LinkSlot record = {};
        record.Flags = SLOT_READY | SLOT_RAW | SLOT_FROM_CHILD | ((bytes & 1) ? SLOT_ODD_BYTE : 0);
        record.FrameWords = static_cast<uint16_t>((bytes + 1) / 2);
        record.StartTicks = FirstByteTicks;
        record.EndTicks = now;
        uint16_t words[MAX_FRAME_WORDS + 1] = {};
        std::memcpy(words, ReceiveAccumulator, bytes);
        if (!PostReceived(Link, record, words))
            PostBasicStatus(Link, BASIC_RECEIVE_FULL);
        FirstByteTicks = now;
        RemoveAccumulated(bytes);
        count -= bytes;
    }
}

// The start of parsing in first-read mode: the last sync within the first
// two payloads' worth of bytes; when a further sync lies beyond that window,
// one byte before it (never before the accumulator's start).
size_t Porvex::FirstReadStart() const
{
    size_t window = 2u * Link.Header.Config.SlotPayloadWords;
    size_t first = FindSync(ReceiveAccumulator, AccumulatedBytes);
    if (first == FRAME_NONE || first >= window)
        return first;
    size_t last = first;
    bool beyond = false;
    for (size_t at = first + 1; at < AccumulatedBytes;) {
        size_t next = FindSync(ReceiveAccumulator + at, AccumulatedBytes - at);
        if (next == FRAME_NONE)
            break;
        next += at;
        if (next >= window) {
            beyond = true;
            break;
        }
        last = next;
        at = next + 1;
    }
    if (beyond && last > 0)
        return last - 1;
    return last;
}

void Porvex::PostFrame(FrameCheck check, size_t frameBytes, uint64_t now, bool beganEmpty)
{
    uint64_t ticksPerChar = CurrentTicksPerChar();
    const uint8_t* bytes = ReceiveAccumulator;
    LinkSlot record = {};
    record.Flags = SLOT_READY | SLOT_FROM_CHILD;
    if (check == FRAME_BAD_HEADER_SUM)
        record.Flags |= SLOT_BAD_HEADER;
    else if (check == FRAME_BAD_DATA_SUM)
        record.Flags |= SLOT_BAD_DATA;
    else if (check == FRAME_TOO_LONG)
        record.Flags |= SLOT_TOO_LONG;
    record.FrameWords = static_cast<uint16_t>((frameBytes + 1) / 2);
    record.StartTicks = FirstByteTicks;
    record.EndTicks = beganEmpty ? now : FirstByteTicks + frameBytes * ticksPerChar;
    FirstByteTicks = TicksBefore(now, (AccumulatedBytes - frameBytes) * ticksPerChar);

    uint16_t words[MAX_FRAME_WORDS + 1] = {};
    std::memcpy(words, bytes, frameBytes);
    uint16_t messageId = 0, flagWord = 0, wordCount = 0;
    if (frameBytes >= FRAME_HEADER_BYTES) {
        messageId = words[FRAME_MESSAGE_ID];
        wordCount = words[FRAME_WORD_COUNT];
        flagWord = words[FRAME_FLAG_WORD];
    }
    bool good = check == FRAME_OK;
    if (good)
        record.Kind = (wordCount > 0 && (flagWord & FLAG_VALID)) ? static_cast<uint32_t>(DATA)
                      : wordCount == 0                           ? static_cast<uint32_t>(ClassifyFlagWord(flagWord))
                                                                 : static_cast<uint32_t>(NOTREADY);
    // Answers to the frame the hand-shake awaits, or to the last frame
    // received, carry that frame's sequence.
    bool matched = false;
    if (good && wordCount == 0 &&
        (record.Kind == ACK || record.Kind == NACK || record.Kind == REJECT || record.Kind == ACCEPT)) {
        uint32_t awaitedSequence;
        uint16_t awaitedId;
        Handshake.Awaited(awaitedSequence, awaitedId);
        bool awaited = messageId == awaitedId && awaitedSequence != 0;
        if (record.Kind == ACK || record.Kind == NACK) {
            // An answer to an earlier copy of a frame with this id, or to an
            // earlier frame, must not pass for the answer to the frame now
            // awaited: Quendel would take that frame as delivered.
            uint32_t owner = Ledger.Match(messageId, record.EndTicks, AckWaitTicks());
            if (awaited ? owner != awaitedSequence : owner != 0) {
                __atomic_store_n(&StaleAnswers, StaleAnswers + 1, __ATOMIC_RELAXED);
                return;
            }
        }
        if (awaited) {
            record.Sequence = awaitedSequence;
            ResponseRing.Queue(record, words);
        } else if (messageId == LastReceived.MessageId && LastReceived.Sequence != 0) {
            record.Sequence = LastReceived.Sequence;
            LastReceived.Sequence = 0;
            matched = true;
        }
    }
    uint32_t sequence = PostReceived(Link, record, words);
    if (!sequence)
        PostBasicStatus(Link, BASIC_RECEIVE_FULL);
    if (!matched && sequence != LastReceived.Sequence) {
        LastReceived.MessageId = messageId;
        LastReceived.Sequence = sequence;
    }

    ProtocolBlock protocol = ProtocolInForce(Link);
    if (good && (flagWord & FLAG_ACK_REQUEST) && protocol.ReceiveAckMode != 0) {
        LinkSlot answer = {};
        answer.Sequence = sequence;
        BuildControlFrame(answer, messageId, ACK);
        ControlRing.Queue(answer, nullptr);
        if (protocol.ReceiveAckMode == 2 && record.Kind != REJECT && record.Kind != ACCEPT) {
            BuildControlFrame(answer, messageId, ACCEPT);
            ControlRing.Queue(answer, nullptr);
        }
    }
}

uint32_t Porvex::ParseReceived(const uint8_t* bytes, uint32_t count, bool firstRead)
{
    uint64_t now = PerformanceTicks();
    bool beganEmpty = AccumulatedBytes == 0;
    if (beganEmpty)
        FirstByteTicks = TicksBefore(now, count * CurrentTicksPerChar());
    AppendReceived(bytes, count);
    uint32_t result = FRAME_HEADER_BYTES;
    uint32_t payload = Link.Header.Config.SlotPayloadWords;

    for (bool removed = true; removed;) {
        removed = false;
        size_t sync = firstRead ? FirstReadStart() : FindSync(ReceiveAccumulator, AccumulatedBytes);
        if (sync != FRAME_NONE && sync > 0) {
            PostRaw(static_cast<uint32_t>(sync), now);
            removed = true;
        } else if (sync == FRAME_NONE && (AccumulatedBytes + 1) / 2 > payload) {
            PostRaw(payload, now);
            removed = true;
        }
        size_t frameStart, frameBytes;
        FrameCheck check = CheckFrame(ReceiveAccumulator, AccumulatedBytes, frameStart, frameBytes, payload);
        if (check == FRAME_NO_SYNC || check == FRAME_NEED_MORE)
            continue;
        if (check == FRAME_INCOMPLETE) {
            result = 2u * ReadWordLE(ReceiveAccumulator + 2 * FRAME_WORD_COUNT) + 2;
            continue;
        }
        PostFrame(check, frameBytes, now, beganEmpty);
        RemoveAccumulated(static_cast<uint32_t>(frameBytes));
        removed = true;
    }
    return result;
}

// Wine's serial emulation on pseudo-terminals ends a comm-event wait every
// few milliseconds with nothing to report (an aborted wait or an empty
// mask). Such a wait is not an error: the line errors are read directly and
// the next wait starts no sooner than this after it.
static const DWORD SPURIOUS_EVENT_BACKOFF_MS = IDLE_WAIT_MS;
// A read that ends with no bytes is likewise only a wake-up.
static const DWORD EMPTY_READ_BACKOFF_MS = 5;

static bool IsSpuriousCommEvent(DWORD error, DWORD events)
{
    return error == ERROR_SUCCESS ? events == 0 : error == ERROR_OPERATION_ABORTED;
}

// Wine also ends a comm-event wait or a read with a real error now and then
// while other processes come and go, and a driver may too: one such failure
// is only a reason to look at the port again. This many in a row, with no
// wait of the same kind ending well between them, mean the port has failed.
static const uint32_t LASTING_WAIT_FAILURES = 3;

// The failures in a row of one kind of wait on the port.
class WaitFailures {
public:
    // Counts a failure; true when the run has become a lasting one.
    bool Failed()
    {
        if (m_InRow < LASTING_WAIT_FAILURES)
            ++m_InRow;
        return Lasting();
    }
    void Succeeded() { m_InRow = 0; }
    bool Lasting() const { return m_InRow >= LASTING_WAIT_FAILURES; }

private:
    uint32_t m_InRow = 0;
};

void Porvex::ReaderThread()
{
    OVERLAPPED readOverlapped = {}, eventOverlapped = {};
    readOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    eventOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!readOverlapped.hEvent || !eventOverlapped.hEvent) {
        PostPortError(PORT_READ_ERROR);
        WaitForSingleObject(ReaderStopEvent, INFINITE);
        if (readOverlapped.hEvent)
            CloseHandle(readOverlapped.hEvent);
        if (eventOverlapped.hEvent)
            CloseHandle(eventOverlapped.hEvent);
        return;
    }
    uint8_t buffer[READ_BUFFER_BYTES];
    bool firstRead = true;
    uint32_t requested = FRAME_HEADER_BYTES;
    bool readOutstanding = false, readPending = false;
    bool eventOutstanding = false, eventPending = false;
    enum { MASK_NOT_SET, MASK_SET, MASK_FAILED } mask = MASK_NOT_SET;
    DWORD events = 0;
    ULONGLONG nextEventWait = 0;
    WaitFailures eventFailures, readFailures;

    // error: ERROR_SUCCESS, or the wait's error taken as soon as it failed.
    // A failed wait is retried after the back-off; only a lasting run of
    // them is reported.
    auto handleCommEvent = [&](DWORD error) {
        if (IsSpuriousCommEvent(error, events)) {
            eventFailures.Succeeded();
            ReportLineErrors(EV_ERR);
            nextEventWait = GetTickCount64() + SPURIOUS_EVENT_BACKOFF_MS;
        } else if (error != ERROR_SUCCESS) {
            if (eventFailures.Failed())
                PostPortError(PORT_EVENT_ERROR);
            nextEventWait = GetTickCount64() + SPURIOUS_EVENT_BACKOFF_MS;
        } else {
            eventFailures.Succeeded();
            ReportLineErrors(events);
        }
    };
    auto emptyRead = [&]() { return WaitForSingleObject(ReaderStopEvent, EMPTY_READ_BACKOFF_MS) == WAIT_OBJECT_0; };
    // The bytes a finished read brought; a failed one counts as empty.
    auto finishedRead = [&]() {
        DWORD got = 0;
        if (PortWaits.Result(Port, &readOverlapped, &got, FALSE))
            readFailures.Succeeded();
        else if (readFailures.Failed())
            PostPortError(PORT_EVENT_ERROR);
        return got;
    };

    for (;;) {
        if (!readOutstanding) {
            DWORD want = firstRead ? READ_BUFFER_BYTES : std::min<DWORD>(requested, READ_BUFFER_BYTES);
            if (ReadFile(Port, buffer, want, nullptr, &readOverlapped)) {
                DWORD got = finishedRead();
                if (got)
                    requested = ParseReceived(buffer, got, firstRead);
                else if (emptyRead())
                    break;
            } else if (GetLastError() == ERROR_IO_PENDING) {
                readOutstanding = readPending = true;
            } else {
                PostPortError(PORT_READ_ERROR);
                readOutstanding = true;  // no further read on this port
            }
        }
        if (mask == MASK_NOT_SET) {
            if (PortWaits.SetMask(Port, EV_BREAK | EV_ERR)) {
                mask = MASK_SET;
            } else {
                PostPortError(PORT_EVENT_ERROR);
                mask = MASK_FAILED;
            }
        }
        if (mask == MASK_SET && !eventOutstanding && GetTickCount64() >= nextEventWait) {
            events = 0;
            DWORD error = PortWaits.WaitEvent(Port, &events, &eventOverlapped) ? ERROR_SUCCESS : GetLastError();
            if (error == ERROR_IO_PENDING) {
                eventOutstanding = eventPending = true;
            } else {
                handleCommEvent(error);
                // A port whose waits keep failing at once gets no further wait.
                eventOutstanding = eventFailures.Lasting();
            }
        }
        if (!readOutstanding)
            continue;

        HANDLE waits[3] = {readOverlapped.hEvent, eventOverlapped.hEvent, ReaderStopEvent};
        DWORD result = WaitForMultipleObjects(3, waits, FALSE, IDLE_WAIT_MS);
        if (result == WAIT_OBJECT_0) {
            DWORD got = finishedRead();
            ResetEvent(readOverlapped.hEvent);
            readOutstanding = readPending = false;
            // A read that had to wait brings bytes that arrived after the
            // port opened: they are not stale, and skipping to the newest
            // sync would turn good frames (the first answers) into raw bytes.
            if (firstRead) {
                firstRead = false;
                requested = FRAME_HEADER_BYTES;
            }
            if (got)
                requested = ParseReceived(buffer, got, false);
            if (!got && emptyRead())
                break;
        } else if (result == WAIT_OBJECT_0 + 1) {
            DWORD unused = 0;
            DWORD error = PortWaits.Result(Port, &eventOverlapped, &unused, FALSE) ? ERROR_SUCCESS : GetLastError();
            ResetEvent(eventOverlapped.hEvent);
            eventOutstanding = eventPending = false;
            handleCommEvent(error);
        } else if (result == WAIT_OBJECT_0 + 2) {
            break;
        } else if (result != WAIT_TIMEOUT) {
            PostPortError(PORT_EVENT_ERROR);
            if (WaitForSingleObject(ReaderStopEvent, IDLE_WAIT_MS) == WAIT_OBJECT_0)
                break;
        }
    }

    // Pending operations write into this frame's buffers: end them first.
    if (readPending || eventPending) {
        CancelIo(Port);
        if (readPending)
            WaitForSingleObject(readOverlapped.hEvent, 1000);
        if (eventPending)
            WaitForSingleObject(eventOverlapped.hEvent, 1000);
    }
    CloseHandle(readOverlapped.hEvent);
    CloseHandle(eventOverlapped.hEvent);
}
