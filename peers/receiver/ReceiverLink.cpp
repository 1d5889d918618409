/*
 * Simulates the receiving end of a serial frame link on a COM port. A reader thread takes in
 * bytes, may spoil them, and parses and checks frames. It counts each frame in shared statistics
 * and queues ACK and answer frames. A writer thread drains the queue of pending writes and lets
 * each out only as fast as a real line at the set rate would carry it. Counters, fault settings,
 * the write queue and the awaited-ACK state sit behind one mutex, and one condition variable wakes
 * both the writer and SendFrame. Open starts both threads; Close signals them and joins them
 * before it closes the port.
 */
#include "peers/receiver/ReceiverLink.h"

#include <algorithm>
#include <chrono>

#include "transfer/link/LinkInterface.h"

uint16_t TestPatternWord(uint16_t seed, uint32_t index)
{
    // The seed fills the high half and the index, multiplied by an odd constant, is XORed in;
    // shift-and-multiply steps then mix the bits and the low 16 bits are kept. It is a pure
    // function, so sender and checker compute the same word for the same seed and index.
    uint32_t x = (static_cast<uint32_t>(seed) << 16) ^ (index * 2654435761u);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return static_cast<uint16_t>(x);
}

void FillTestPattern(uint16_t* data, uint16_t words, uint16_t seed)
{
    // Word 0 holds the seed itself, so a checker can rebuild every other word from the frame
    // alone; with words 0 nothing is written.
    for (uint16_t i = 0; i < words; ++i)
        data[i] = i == 0 ? seed : TestPatternWord(seed, i);
}

bool HoldsTestPattern(const uint16_t* data, uint16_t words)
{
    // Word 0 is the seed and is not checked; with words 0 or 1 the loop never runs and the result
    // is true.
    for (uint16_t i = 1; i < words; ++i)
        if (data[i] != TestPatternWord(data[0], i))
            return false;
    return true;
}

// The port stays closed and no thread runs until Open; answers default to ACK followed by ACCEPT.
// The random state mixes in the tick count, so fault patterns differ from run to run.
ReceiverLink::ReceiverLink()
    : m_Port(INVALID_HANDLE_VALUE), m_StopEvent(nullptr), m_CharUs(0), m_LineInFreeUs(0), m_LineOutFreeUs(0),
      m_Running(false), m_AnswerMode(AnswerMode::AckAccept), m_Stopping(false), m_AwaitedId(0),
      m_AwaitingAck(false), m_AckArrived(false), m_Random(0x9E3779B97F4A7C15ull ^ GetTickCount64())
{
}

ReceiverLink::~ReceiverLink()
{
    // Joins both threads before the members go, since destroying a joinable std::thread ends the
    // program.
    Close();
}

double ReceiverLink::NowUs()
{
    // The counter frequency is read once, in a thread-safe static initialiser; the tick count from
    // PerformanceTicks is divided by ticks per microsecond.
    static const double ticksPerUs = [] {
        LARGE_INTEGER perSecond;
        QueryPerformanceFrequency(&perSecond);
        return static_cast<double>(perSecond.QuadPart) / 1e6;
    }();
    return static_cast<double>(PerformanceTicks()) / ticksPerUs;
}

// Waits until a moment on the line's clock; false when stopped meanwhile.
// The last two milliseconds are spent yielding: a timed wait may overshoot
// by a millisecond, which is a tenth of a character at 115200 baud times
// twelve.
static bool WaitUntilUs(HANDLE stopEvent, double momentUs, double (*now)())
{
    for (;;) {
        double left = momentUs - now();
        if (left <= 0)
            return true;
        // For example, 5500 us left gives a 4 ms wait; 2000 us or less gives a zero-time poll of
        // the stop event followed by a yield.
        DWORD ms = left > 2000 ? static_cast<DWORD>(left / 1000) - 1 : 0;
        if (WaitForSingleObject(stopEvent, ms) == WAIT_OBJECT_0) {
            SetEvent(stopEvent);
            return false;
        }
        if (ms == 0)
            SwitchToThread();
    }
}

bool ReceiverLink::Open(const char* portName, uint32_t baud)
{
    // Closing first stops any threads of an earlier Open before new ones start.
    Close();
    if (baud == 0)
        return false;
    m_Port = OpenComDevice(ComPortNumber(portName));
    if (m_Port == INVALID_HANDLE_VALUE)
        return false;
    // The port starts with no parity; SetLine also sets the character time used for pacing.
    SetLine(baud, 0);
    // Read interval 1 ms and all totals zero: a read completes once received bytes are followed by
    // a 1 ms gap or the buffer fills. Write time-outs are off.
    COMMTIMEOUTS timeouts = {1, 0, 0, 0, 0};
    SetCommTimeouts(m_Port, &timeouts);
    m_LineInFreeUs = NowUs();
    m_LineOutFreeUs = m_LineInFreeUs;
    // A manual-reset event, so a single SetEvent is seen by every wait that follows, in both
    // threads.
    m_StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Both flags are set before the threads start, since WriterThread returns at once when
    // m_Stopping is true.
    m_Stopping = false;
    m_Running = true;
    m_Reader = std::thread(&ReceiverLink::ReaderThread, this);
    m_Writer = std::thread(&ReceiverLink::WriterThread, this);
    return true;
}

bool ReceiverLink::SetLine(uint32_t baud, int parity)
{
    if (m_Port == INVALID_HANDLE_VALUE || baud == 0)
        return false;
    // The current state is read first, so settings not assigned below keep their values.
    DCB state = {};
    state.DCBlength = sizeof(state);
    GetCommState(m_Port, &state);
    state.BaudRate = baud;
    state.ByteSize = 8;
    state.StopBits = ONESTOPBIT;
    state.Parity = parity ? ODDPARITY : NOPARITY;
    state.fParity = parity ? TRUE : FALSE;
    state.fOutxCtsFlow = state.fOutxDsrFlow = state.fOutX = state.fInX = FALSE;
    // A state read back may carry equal XON and XOFF characters, which a
    // port refuses.
    state.XonChar = 0x11;
    state.XoffChar = 0x13;
    const bool set = SetCommState(m_Port, &state) != 0;
    // Start bit, 8 data bits, the parity bit, stop bit.
    m_CharUs = (parity ? 11e6 : 10e6) / baud;
    return set;
}

void ReceiverLink::Close()
{
    // A non-null stop event means Open started the threads.
    if (m_StopEvent) {
        // The event ends waits on the line clock and the reader's pending read; m_Stopping with
        // notify_all ends condition waits in the writer and SendFrame. Both must be signalled
        // before the joins, or a join could block for good.
        SetEvent(m_StopEvent);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Changed.notify_all();
        if (m_Reader.joinable())
            m_Reader.join();
        if (m_Writer.joinable())
            m_Writer.join();
        // The event is closed only after both threads have joined, since both wait on it.
        CloseHandle(m_StopEvent);
        m_StopEvent = nullptr;
    }
    if (m_Port != INVALID_HANDLE_VALUE) {
        CloseHandle(m_Port);
        m_Port = INVALID_HANDLE_VALUE;
    }
    m_Running = false;
}

bool ReceiverLink::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Running;
}

void ReceiverLink::SetAnswerMode(AnswerMode mode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AnswerMode = mode;
}

void ReceiverLink::SetFaults(const LineFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults = faults;
}

LineFaults ReceiverLink::Faults() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Faults;
}

ReceiverStats ReceiverLink::Stats() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stats;
}

std::set<uint16_t> ReceiverLink::IntactSeeds() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Union over all message ids, so a seed received under two ids appears once.
    std::set<uint16_t> all;
    for (const auto& id : m_Seeds)
        all.insert(id.second.begin(), id.second.end());
    return all;
}

std::set<uint16_t> ReceiverLink::IntactSeeds(uint16_t messageId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Seeds.find(messageId);
    // Returns a copy, empty for an id never seen.
    return found == m_Seeds.end() ? std::set<uint16_t>() : found->second;
}

void ReceiverLink::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only counters and seeds are cleared; queued writes and a partial frame in the accumulator
    // remain.
    m_Stats = ReceiverStats();
    m_Seeds.clear();
}

// Called with the mutex held.
uint64_t ReceiverLink::NextRandom()
{
    // xorshift64 with shifts 13, 7 and 17; a non-zero state never becomes zero. The caller must
    // hold the mutex.
    m_Random ^= m_Random << 13;
    m_Random ^= m_Random >> 7;
    m_Random ^= m_Random << 17;
    return m_Random;
}

bool ReceiverLink::Chance(uint32_t perMillion)
{
    // A rate of 0 returns false without drawing a number, and 1000000 or more is always true. For
    // example, 500 means 500 in a million, or 0.05%.
    return perMillion != 0 && NextRandom() % 1000000 < perMillion;
}

std::vector<uint8_t> ReceiverLink::Spoil(const uint8_t* bytes, size_t count)
{
    // The mutex is held for the whole buffer, so one fault setting applies to all of it.
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<uint8_t> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // A dropped byte is not rolled for a flip.
        if (Chance(m_Faults.DropPerMillion))
            continue;
        uint8_t b = bytes[i];
        if (Chance(m_Faults.FlipPerMillion))
            b ^= static_cast<uint8_t>(1 + m_Random % 255);
        out.push_back(b);
    }
    return out;
}

void ReceiverLink::QueueWrite(const std::vector<uint8_t>& bytes, double notBeforeUs)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Entries go out strictly in queue order, so an entry with an earlier not-before time
        // still waits behind the ones ahead of it.
        m_Writes.push_back({bytes, notBeforeUs});
    }
    m_Changed.notify_all();
}

// Bytes go to the port no sooner than their last one would have left a
// real line at this rate; the schedule is absolute, so a late wake-up
// never slows the line down.
void ReceiverLink::WritePaced(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> line = Spoil(bytes.data(), bytes.size());
    // Writes follow each other on the outgoing line clock, so a write queued while another is on
    // the line starts when that one ends.
    double start = std::max(NowUs(), m_LineOutFreeUs.load());
    const size_t chunk = 32;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // For example, 70 bytes at 86.8 us end their chunks at 32, 64 and 70 characters, released at
    // start plus about 2778, 5556 and 6076 us.
    for (size_t offset = 0; offset < bytes.size(); offset += chunk) {
        size_t length = std::min(chunk, bytes.size() - offset);
        if (!WaitUntilUs(m_StopEvent, start + (offset + length) * m_CharUs, NowUs))
            break;
        // Lost bytes shorten what is written, not the time it takes.
        size_t from = std::min(offset, line.size());
        size_t to = std::min(offset + length, line.size());
        if (offset + length >= bytes.size())
            to = line.size();
        if (to > from) {
            DWORD written = 0;
            // An overlapped write that is then waited on to completion; an immediate failure other
            // than a pending write stops the rest.
            if (!WriteFile(m_Port, line.data() + from, static_cast<DWORD>(to - from), nullptr, &overlapped) &&
                GetLastError() != ERROR_IO_PENDING)
                break;
            GetOverlappedResult(m_Port, &overlapped, &written, TRUE);
        }
    }
    CloseHandle(overlapped.hEvent);
    // The line is held for the full unspoiled length, even when bytes were dropped or a stop cut
    // the write short.
    m_LineOutFreeUs = start + bytes.size() * m_CharUs;
}

void ReceiverLink::WriterThread()
{
    for (;;) {
        PendingWrite next;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Stopping is checked before the queue, so Close discards queued writes.
            m_Changed.wait(lock, [this] { return m_Stopping || !m_Writes.empty(); });
            if (m_Stopping)
                return;
            next = std::move(m_Writes.front());
            m_Writes.pop_front();
        }
        // Waits until the entry's not-before time on the line clock; a stop ends the thread.
        if (!WaitUntilUs(m_StopEvent, next.NotBeforeUs, NowUs))
            return;
        WritePaced(next.Bytes);
    }
}

std::vector<uint8_t> FrameBytes(uint16_t messageId, uint16_t flagWord, const uint16_t* data, uint16_t words)
{
    // Five header words, then with data the data words and one checksum word. For example, words 3
    // gives 9 words or 18 bytes, and words 0 gives 10 bytes.
    std::vector<uint16_t> frame(words ? words + 6 : 5);
    frame[FRAME_SYNC_WORD] = FRAME_SYNC;
    frame[FRAME_MESSAGE_ID] = messageId;
    frame[FRAME_WORD_COUNT] = words;
    frame[FRAME_FLAG_WORD] = flagWord;
    // The header checksum is the 16-bit negation of WordSum over the first four header words; data
    // start at word 5.
    frame[FRAME_HEADER_CHECKSUM] = static_cast<uint16_t>(-WordSum(frame.data(), 4));
    if (words) {
        std::copy(data, data + words, frame.begin() + 5);
        frame[5 + words] = static_cast<uint16_t>(-WordSum(data, words));
    }
    std::vector<uint8_t> bytes;
    // Each word goes out low byte first.
    for (uint16_t w : frame) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

void ReceiverLink::Answer(const ReceivedFrame& frame, double arrivalUs)
{
    AnswerMode mode;
    bool sendAck;
    double ackAt;
    {
        // Faults and mode are read together under the lock, so a concurrent SetFaults takes effect
        // whole.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Faults.Silent)
            return;
        mode = m_AnswerMode;
        // Multiplying by 10000 turns a percent into a rate per million: 25% gives 250000.
        sendAck = !Chance(m_Faults.LoseAckPercent * 10000);
        double delayMs = m_Faults.DelayAckMs;
        if (m_Faults.AckJitterMs) {
            // For example, AckJitterMs 3 gives span 7 and an offset from -3 to +3 ms. DelayAckMs 2
            // with -3 gives -1, clamped to 0 below.
            uint32_t span = 2 * m_Faults.AckJitterMs + 1;
            delayMs += static_cast<double>(NextRandom() % span) - m_Faults.AckJitterMs;
        }
        // The delay counts from when the frame's last byte arrived, on the NowUs clock.
        ackAt = arrivalUs + std::max(delayMs, 0.0) * 1000.0;
    }
    if (mode == AnswerMode::None)
        return;
    // NACK mode sends the NACK alone, counted as an answer, and ignores the lost-ACK roll.
    if (mode == AnswerMode::Nack) {
        QueueWrite(FrameBytes(frame.MessageId, FlagWordOfKind(NACK), nullptr, 0), ackAt);
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Stats.AnswersSent;
        return;
    }
    // A lost ACK removes only the ACK; an ACCEPT or REJECT below still goes out, with the same
    // not-before time and behind it in the queue.
    if (sendAck) {
        QueueWrite(FrameBytes(frame.MessageId, FlagWordOfKind(ACK), nullptr, 0), ackAt);
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Stats.AcksSent;
    }
    bool answerable = frame.Kind == CONNECT || frame.Kind == REQUEST || frame.Kind == DISCONNECT || frame.Kind == DATA;
    // Ack mode stops after the ACK.
    if (answerable && (mode == AnswerMode::AckAccept || mode == AnswerMode::AckReject)) {
        uint32_t kind = mode == AnswerMode::AckAccept ? ACCEPT : REJECT;
        QueueWrite(FrameBytes(frame.MessageId, FlagWordOfKind(kind), nullptr, 0), ackAt);
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Stats.AnswersSent;
    }
}

// Does nothing by default; subclasses override it. It runs on the reader thread without the mutex
// held.
void ReceiverLink::OnFrame(const ReceivedFrame&) {}

void ReceiverLink::Parse(const uint8_t* bytes, size_t count, double arrivalUs)
{
    // The accumulator persists between calls and holds the start of a frame until the rest
    // arrives.
    m_Accumulator.insert(m_Accumulator.end(), bytes, bytes + count);
    for (;;) {
        size_t sync = FindSync(m_Accumulator.data(), m_Accumulator.size());
        if (sync == FRAME_NONE) {
            // Keep a last byte that may begin a sync.
            size_t keep = !m_Accumulator.empty() && m_Accumulator.back() == 0xFF ? 1 : 0;
            m_Accumulator.erase(m_Accumulator.begin(), m_Accumulator.end() - keep);
            return;
        }
        // Bytes before the sync are dropped without being counted.
        m_Accumulator.erase(m_Accumulator.begin(), m_Accumulator.begin() + sync);
        size_t start, frameBytes;
        FrameCheck check = CheckFrame(m_Accumulator.data(), m_Accumulator.size(), start, frameBytes);
        // The accumulator now starts at the sync and waits for the next read to add bytes.
        if (check == FRAME_NEED_MORE || check == FRAME_INCOMPLETE)
            return;
        if (check != FRAME_OK) {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                ++m_Stats.BadFrames;
            }
            // Go on behind the sync: a spoiled header may hide a good frame.
            m_Accumulator.erase(m_Accumulator.begin(), m_Accumulator.begin() + 2);
            continue;
        }
        ReceivedFrame frame;
        // Byte offsets follow the 5-word header: id at 2, word count at 4, flags at 6, data from
        // 10.
        frame.MessageId = ReadWordLE(&m_Accumulator[2]);
        uint16_t words = ReadWordLE(&m_Accumulator[4]);
        frame.FlagWord = ReadWordLE(&m_Accumulator[6]);
        for (uint16_t i = 0; i < words; ++i)
            frame.Data.push_back(ReadWordLE(&m_Accumulator[10 + 2 * i]));
        // Removes exactly the frame length that CheckFrame reported, leaving any following bytes
        // for the next pass.
        m_Accumulator.erase(m_Accumulator.begin(), m_Accumulator.begin() + frameBytes);
        // Data words with FLAG_VALID make DATA; no data words means the kind comes from the flag
        // word; data without the flag makes NOTREADY.
        frame.Kind = words > 0 && (frame.FlagWord & FLAG_VALID) ? static_cast<uint32_t>(DATA)
                     : words == 0                                 ? static_cast<uint32_t>(ClassifyFlagWord(frame.FlagWord))
                                                                  : static_cast<uint32_t>(NOTREADY);
        // A real receiver sees the frame only when its last byte has arrived.
        if (!WaitUntilUs(m_StopEvent, arrivalUs, NowUs))
            return;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Stats.GoodFrames;
            switch (frame.Kind) {
            case ACK:
                ++m_Stats.AcksReceived;
                // An ACK ends SendFrame's wait only when that call is waiting and the id matches;
                // stray or late ACKs are only counted.
                if (m_AwaitingAck && frame.MessageId == m_AwaitedId)
                    m_AckArrived = true;
                break;
            case NACK: ++m_Stats.NacksReceived; break;
            case ACCEPT: ++m_Stats.AcceptsReceived; break;
            case REJECT: ++m_Stats.RejectsReceived; break;
            case DATA:
                // Words is non-zero here, so the pattern check can catch damage that passed the
                // checksums. Intact seeds are kept per message id, and duplicates collapse.
                if (!frame.Data.empty() && HoldsTestPattern(frame.Data.data(), words)) {
                    ++m_Stats.IntactData;
                    m_Seeds[frame.MessageId].insert(frame.Data[0]);
                } else {
                    ++m_Stats.CorruptData;
                }
                break;
            default: break;
            }
        }
        // Wakes a SendFrame waiting for its ACK.
        m_Changed.notify_all();
        OnFrame(frame);
        // Answers go out only when the frame asks for them, timed from the arrival of its last
        // byte.
        if (frame.FlagWord & FLAG_ACK_REQUEST)
            Answer(frame, arrivalUs);
    }
}

void ReceiverLink::ReaderThread()
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t buffer[4096];
    for (;;) {
        DWORD got = 0;
        // If the read finishes at once, it falls straight through to GetOverlappedResult.
        if (!ReadFile(m_Port, buffer, sizeof(buffer), nullptr, &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING)
                break;
            HANDLE waits[2] = {overlapped.hEvent, m_StopEvent};
            DWORD result = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            // On a stop or a failed wait, the pending read is cancelled and given up to 1 s to
            // settle before the buffer and OVERLAPPED leave scope.
            if (result != WAIT_OBJECT_0) {
                CancelIo(m_Port);
                WaitForSingleObject(overlapped.hEvent, 1000);
                break;
            }
        }
        if (!GetOverlappedResult(m_Port, &overlapped, &got, FALSE))
            break;
        // The manual-reset event must be cleared before the next read reuses it.
        ResetEvent(overlapped.hEvent);
        // An empty read pauses 5 ms, checking for a stop, rather than spinning.
        if (got == 0) {
            if (WaitForSingleObject(m_StopEvent, 5) == WAIT_OBJECT_0)
                break;
            continue;
        }
        // The bytes cross the incoming line one after another.
        double now = NowUs();
        // For example, the line busy until 1000 us, now 900 and 10 bytes at 86.8 us give 1868 us.
        // Parse holds each frame back until then.
        m_LineInFreeUs = std::max(m_LineInFreeUs, now) + got * m_CharUs;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Counts the bytes as read from the port, before any are dropped.
            m_Stats.BytesReceived += got;
        }
        std::vector<uint8_t> line = Spoil(buffer, got);
        Parse(line.data(), line.size(), m_LineInFreeUs);
        if (WaitForSingleObject(m_StopEvent, 0) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle(overlapped.hEvent);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Reached both on a stop and on a failed read, so IsRunning turns false either way.
    m_Running = false;
}

bool ReceiverLink::SendFrame(uint16_t messageId, uint16_t flagWord, const uint16_t* data, uint16_t words,
                             bool awaitAck, uint32_t ackTimeoutMs, uint32_t retries)
{
    // A silent line sends nothing and reports failure.
    if (Faults().Silent)
        return false;
    std::vector<uint8_t> bytes = FrameBytes(messageId, flagWord, data, words);
    // Retries 2 with awaitAck gives three writes; without awaitAck there is one write.
    for (uint32_t attempt = 0; attempt <= (awaitAck ? retries : 0); ++attempt) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The awaited-ACK state is reset before each write, so an ACK counts only if it
            // arrives after this attempt's reset.
            m_AwaitedId = messageId;
            m_AwaitingAck = awaitAck;
            m_AckArrived = false;
        }
        double now = NowUs();
        QueueWrite(bytes, now);
        if (!awaitAck)
            return true;
        // The time-out runs from when the frame will have left the line.
        double leaves = std::max(now, m_LineOutFreeUs.load()) + bytes.size() * m_CharUs;
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(static_cast<int64_t>(leaves - now + ackTimeoutMs * 1000.0));
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate also ends on a stop; m_AckArrived is tested again so that a stop without
        // an ACK fails.
        if (m_Changed.wait_until(lock, deadline, [this] { return m_AckArrived || m_Stopping; }) && m_AckArrived) {
            m_AwaitingAck = false;
            return true;
        }
        if (m_Stopping)
            return false;
    }
    // Every attempt timed out; clearing the flag turns later ACKs for this id into counts only.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AwaitingAck = false;
    return false;
}
