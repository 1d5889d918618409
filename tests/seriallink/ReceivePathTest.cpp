/*
 * Tests Porvex's receive side inside the test process. Byte streams go to ParseReceived, and the
 * checks read what lands in the parent's receive ring, the control ring of automatic answers and
 * the response ring. The real reader thread then runs on a named pipe, with its comm-event wait
 * and overlapped-result calls replaced by scripted functions, to check retries and when errors are
 * reported. Last come the ticks-per-character sums. ReaderThreadWaits and its three replacement
 * functions share the global scripted, which each SetUp resets.
 */
#include "tests/seriallink/PorvexFixture.h"

namespace {

class ReceivePath : public PorvexFixture {
protected:
    uint32_t Parse(const std::vector<uint8_t>& bytes, bool firstRead = false)
    {
        return porvex->ParseReceived(bytes.data(), static_cast<uint32_t>(bytes.size()), firstRead);
    }
    std::vector<LinkSlot> Controls()
    {
        std::vector<LinkSlot> entries;
        // Consumes the control ring, so answers from one case do not carry into the next.
        for (LinkSlot* e = porvex->ControlRing.Peek(); e; e = porvex->ControlRing.Next())
            entries.push_back(*e);
        return entries;
    }
};

TEST_F(ReceivePath, WordCountLimitAndBadChecksums)
{
    std::vector<uint8_t> tooLong = DataBytes(5, 0);
    tooLong[4] = 0xFB;  // word count 507
    tooLong[5] = 0x01;
    uint16_t header[5];
    std::memcpy(header, tooLong.data(), 8);
    // The header checksum is set again so that only the word count is out of range; 507 is one
    // above the 506 data words accepted below, which give 506 + 6 = 512 words.
    header[4] = static_cast<uint16_t>(-WordSum(header, 4));
    tooLong = FrameBytes(header, 5);
    EXPECT_EQ(Parse(tooLong), 10u);
    std::vector<LinkSlot> records = Received();
    ASSERT_EQ(records.size(), 1u);
    // The oversized header comes back as a 5-word record of kind 0, and nothing is left waiting in
    // the accumulator.
    EXPECT_EQ(records[0].Flags, SLOT_READY | SLOT_FROM_CHILD | SLOT_TOO_LONG);
    EXPECT_EQ(records[0].FrameWords, 5);
    EXPECT_EQ(records[0].Kind, 0u);
    EXPECT_EQ(porvex->AccumulatedBytes, 0u);

    Parse(DataBytes(6, 506));
    records = Received();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Flags, SLOT_READY | SLOT_FROM_CHILD);
    EXPECT_EQ(records[0].FrameWords, 512);
    EXPECT_EQ(records[0].Kind, static_cast<uint32_t>(DATA));

    // A bad header gives its two sync bytes; parsing resumes at the third.
    std::vector<uint8_t> bad = ControlBytes(7, ACK);
    // Byte 6 is the low byte of the flag word, so the header checksum fails. The two sync bytes
    // become a 1-word record, 0x81FF, at receivedFrames[2] because two frames were taken before.
    // The other 8 header bytes follow as a 4-word raw record.
    bad[6] ^= 0x01;
    std::vector<uint8_t> badData = DataBytes(8, 4);
    // Byte 14 lies in the data words; the header stays good, so a 10-word record (4 + 6) comes
    // back flagged bad data.
    badData[14] ^= 0x10;
    Parse(Join({bad, ControlBytes(9, NACK), badData}));
    records = Received();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Flags, SLOT_READY | SLOT_FROM_CHILD | SLOT_BAD_HEADER);
    EXPECT_EQ(records[0].FrameWords, 1);
    EXPECT_EQ(receivedFrames[2][0], 0x81FF);
    EXPECT_EQ(records[1].Flags, SLOT_READY | SLOT_FROM_CHILD | SLOT_RAW);
    EXPECT_EQ(records[1].FrameWords, 4);  // the other 8 header bytes
    EXPECT_EQ(records[2].Kind, static_cast<uint32_t>(NACK));
    EXPECT_EQ(records[3].Flags, SLOT_READY | SLOT_FROM_CHILD | SLOT_BAD_DATA);
    EXPECT_EQ(records[3].FrameWords, 10);
    EXPECT_EQ(records[3].Kind, 0u);
}

TEST_F(ReceivePath, AnswersToTheAwaitedFrameGoToTheHandshake)
{
    // Frame id 77 awaited under sequence 2005 and entered in the ledger: the ACK takes sequence
    // 2005 and a single copy goes to the response ring.
    porvex->Handshake.SetAwaited(2005, 77);
    porvex->Ledger.Written(2005, 77, 0, 0);
    Parse(ControlBytes(77, ACK));
    std::vector<LinkSlot> records = Received();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Sequence, 2005u);
    EXPECT_EQ(records[0].Kind, static_cast<uint32_t>(ACK));
    LinkSlot* response = porvex->ResponseRing.Peek();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->Sequence, 2005u);
    EXPECT_EQ(response->Frame[1], 77);
    EXPECT_EQ(porvex->ResponseRing.Next(), nullptr);

    // With sequence 0 awaited and LastReceived cleared, the ACK takes sequence 1 and nothing goes
    // to the response ring.
    porvex->Handshake.SetAwaited(0, 77);
    porvex->LastReceived = {};
    Parse(ControlBytes(77, ACK));
    records = Received();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Sequence, 1u);
    EXPECT_EQ(porvex->ResponseRing.Peek(), nullptr);
}

// The receiver's answer to the frame it sent last carries that frame's
// sequence, once.
TEST_F(ReceivePath, AnswersMatchTheLastReceivedFrame)
{
    // The data frame takes sequence 1, the first ACCEPT shares it, and the second ACCEPT gets a
    // new one, 2.
    Parse(DataBytes(9812, 3));
    Parse(ControlBytes(9812, ACCEPT));
    Parse(ControlBytes(9812, ACCEPT));
    std::vector<LinkSlot> records = Received();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Sequence, 1u);
    EXPECT_EQ(records[1].Sequence, 1u);
    EXPECT_EQ(records[2].Sequence, 2u);
}

TEST_F(ReceivePath, AutomaticAcknowledgements)
{
    struct {
        uint32_t mode;
        std::vector<uint8_t> frame;
        std::vector<uint32_t> answers;
    } cases[] = {
        {0, DataBytes(3, 2), {}},
        {1, DataBytes(3, 2), {ACK}},
        {2, DataBytes(3, 2), {ACK, ACCEPT}},
        {2, ControlBytes(3, ACCEPT), {ACK}},  // 0x9200 asks for an ACK
        {2, ControlBytes(3, ACK), {}},
        {1, DataBytes(3, 2, 0x1000), {ACK}},  // not valid: kind 0, still acknowledged
        {2, ControlBytes(3, CONNECT), {ACK, ACCEPT}},
    };
    for (const auto& c : cases) {
        SetProtocol(c.mode, 0, 0);
        Parse(c.frame);
        std::vector<LinkSlot> records = Received();
        ASSERT_EQ(records.size(), 1u);
        std::vector<LinkSlot> answers = Controls();
        ASSERT_EQ(answers.size(), c.answers.size()) << c.mode;
        for (size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i].Kind, c.answers[i]);
            // Each answer is a 5-word header for id 3 that carries the sequence of the frame it
            // answers.
            EXPECT_EQ(answers[i].Sequence, records[0].Sequence);
            EXPECT_EQ(answers[i].Frame[1], 3);
            EXPECT_EQ(answers[i].FrameWords, 5);
        }
    }
    std::vector<LinkSlot> invalid;
    SetProtocol(1, 0, 0);
    Parse(DataBytes(4, 2, 0x1000));
    invalid = Received();
    EXPECT_EQ(invalid[0].Kind, static_cast<uint32_t>(NOTREADY));
    // Drains the answer this frame caused.
    Controls();
}

TEST_F(ReceivePath, SplitFramesStrayBytesAndRawRuns)
{
    // 100 ticks per character makes the times easy to work out: 52 bytes span 5200 ticks.
    porvex->TicksPerChar = 100;
    std::vector<uint8_t> frame = DataBytes(11, 20);
    uint64_t before = PerformanceTicks();
    std::vector<uint8_t> first(frame.begin(), frame.begin() + 15);
    std::vector<uint8_t> rest(frame.begin() + 15, frame.end());
    EXPECT_EQ(Parse(first), 42u);  // the rest of a 20-word frame after its header
    uint64_t after = PerformanceTicks();
    EXPECT_TRUE(Received().empty());
    Sleep(20);
    Parse(rest);
    std::vector<LinkSlot> records = Received();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, static_cast<uint32_t>(DATA));
    // The start is worked back from the first read, 15 bytes of 100 ticks, so 1500 ticks earlier.
    // The Sleep(20) shows it is not taken from the second read.
    EXPECT_GE(records[0].StartTicks, before - 1500);  // the first byte's estimated arrival
    EXPECT_LE(records[0].StartTicks, after - 1500);
    EXPECT_EQ(records[0].EndTicks, records[0].StartTicks + frame.size() * 100);

    // Three stray bytes before a sync come back as a 2-word raw record flagged odd byte.
    Parse(Join({{1, 2, 3}, ControlBytes(12, ACK)}));
    records = Received();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Flags, SLOT_READY | SLOT_RAW | SLOT_FROM_CHILD | SLOT_ODD_BYTE);
    EXPECT_EQ(records[0].FrameWords, 2);
    EXPECT_EQ(records[1].Kind, static_cast<uint32_t>(ACK));

    // 1024 bytes with no sync are held. One more byte sends out a 512-byte raw record of 256 words
    // and leaves 1025 - 512 = 513.
    Parse(std::vector<uint8_t>(1024, 0x55));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(porvex->AccumulatedBytes, 1024u);
    Parse({0x55});
    records = Received();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Flags, SLOT_READY | SLOT_RAW | SLOT_FROM_CHILD);
    EXPECT_EQ(records[0].FrameWords, 256);
    EXPECT_EQ(porvex->AccumulatedBytes, 513u);
}

// Bytes that waited in the driver: the parser skips to the newest sync, and
// every byte still goes out as a frame or a raw record.
TEST_F(ReceivePath, FirstReadSkipsToTheNewestFrame)
{
    // On a first read the earlier ACK is passed on as a 5-word raw record and only the newest
    // frame is parsed.
    Parse(Join({ControlBytes(1, ACK), ControlBytes(2, ACK)}), true);
    std::vector<LinkSlot> records = Received();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].Flags & SLOT_RAW);
    EXPECT_EQ(records[0].FrameWords, 5);
    EXPECT_EQ(records[1].Kind, static_cast<uint32_t>(ACK));
    EXPECT_EQ(receivedFrames[1][1], 2);

    // A further sync beyond the window, with the last one in it at the start.
    std::vector<uint8_t> bytes = Join({ControlBytes(3, ACK), std::vector<uint8_t>(1020, 0x55), ControlBytes(4, ACK)});
    Parse(bytes, true);
    records = Received();
    size_t words = 0;
    int frames = 0;
    for (const LinkSlot& r : records) {
        words += r.FrameWords;
        frames += (r.Flags & SLOT_RAW) ? 0 : 1;
    }
    EXPECT_EQ(words * 2, bytes.size());
    EXPECT_GE(frames, 1);
    EXPECT_EQ(porvex->AccumulatedBytes, 0u);
}

TEST_F(ReceivePath, FullAccumulatorAndFullRing)
{
    // Leaves 10 bytes free, so appending 20 more overflows: PORT_OVERRUN is reported and the count
    // stops at the limit. It is reset afterwards so the ring part starts empty.
    std::vector<uint8_t> filler(RECEIVE_ACCUMULATOR_BYTES - 10, 0x55);
    porvex->AppendReceived(filler.data(), static_cast<uint32_t>(filler.size()));
    int detail;
    EXPECT_EQ(ReadPortStatus(parent, detail), 0);
    porvex->AppendReceived(filler.data(), 20);
    EXPECT_EQ(ReadPortStatus(parent, detail), PORT_OVERRUN);
    EXPECT_EQ(porvex->AccumulatedBytes, RECEIVE_ACCUMULATOR_BYTES);
    porvex->AccumulatedBytes = 0;

    std::vector<uint8_t> ack = ControlBytes(5, ACK);
    // 526 ACKs fit in the ring; the 527th reports BASIC_RECEIVE_FULL and is not added.
    for (int i = 0; i < 526; ++i)
        Parse(ack);
    EXPECT_EQ(ReadBasicStatus(parent, detail), 0);
    Parse(ack);
    EXPECT_EQ(ReadBasicStatus(parent, detail), BASIC_RECEIVE_FULL);
    EXPECT_EQ(Received().size(), 526u);
}

// Comm-event waits and read results that fail when the test says. The
// reader thread calls these through Porvex's PortWaits.
struct ScriptedWaits {
    HANDLE Started;  // set at each comm-event wait the reader starts
    HANDLE Fetched;  // set when the reader has fetched a pending wait's result
    HANDLE ReadFailed;
    // The OVERLAPPED of the comm-event wait that is still pending; null when none is.
    OVERLAPPED* Pending;
    DWORD PendingError;  // what the pending wait ends with
    DWORD StartError;
    volatile LONG StartFailures;  // starts still to fail at once with StartError
    volatile LONG ReadFailures;   // read results still to fail
};
// Global because the replacement functions are plain WINAPI functions with no context argument.
ScriptedWaits scripted;

BOOL WINAPI ScriptedSetMask(HANDLE, DWORD)
{
    return TRUE;
}

BOOL WINAPI ScriptedWaitEvent(HANDLE, DWORD* events, OVERLAPPED* overlapped)
{
    *events = 0;
    // A decrement that stays at 0 or above means a failure is still owed. StartFailures 1 fails
    // the first call, and the next call, at -1, pends.
    bool fail = InterlockedDecrement(&scripted.StartFailures) >= 0;
    if (!fail)
        scripted.Pending = overlapped;
    SetEvent(scripted.Started);
    SetLastError(fail ? scripted.StartError : ERROR_IO_PENDING);
    // Always FALSE: either failure with StartError, or ERROR_IO_PENDING so the wait looks pending.
    return FALSE;
}

BOOL WINAPI ScriptedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait)
{
    // The scripted wait's result ends with PendingError and counts as success only for
    // ERROR_SUCCESS.
    if (overlapped == scripted.Pending) {
        scripted.Pending = nullptr;
        DWORD error = scripted.PendingError;
        SetEvent(scripted.Fetched);
        SetLastError(error);
        return error == ERROR_SUCCESS;
    }
    // Reads take their result from the real pipe and then fail while ReadFailures has not yet run
    // out. ReadFailures 3 fails three results, and zeroing bytes keeps their data from the parser.
    BOOL done = GetOverlappedResult(port, overlapped, bytes, wait);
    if (InterlockedDecrement(&scripted.ReadFailures) < 0)
        return done;
    *bytes = 0;
    SetEvent(scripted.ReadFailed);
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
}

// The reader thread on a pipe, with its comm-event waits and read results
// scripted.
class ReaderThreadWaits : public ReceivePath {
protected:
    void SetUp() override
    {
        ReceivePath::SetUp();
        UsePipeAsPort();
        // Auto-reset, created before the reader starts; TearDown sets it to stop the thread.
        porvex->ReaderStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        porvex->PortWaits = {ScriptedSetMask, ScriptedWaitEvent, ScriptedResult};
        scripted = {};
        scripted.Started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        scripted.Fetched = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        scripted.ReadFailed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override
    {
        if (reader) {
            // A scripted wait is no real I/O that stopping could cancel: end it
            // first, then stop the reader during its back-off.
            if (scripted.Pending) {
                EndWait(ERROR_OPERATION_ABORTED);
                WaitForSingleObject(scripted.Fetched, 5000);
            }
            SetEvent(porvex->ReaderStopEvent);
            EXPECT_EQ(WaitForSingleObject(reader, 5000), WAIT_OBJECT_0);
            CloseHandle(reader);
        }
        CloseHandle(porvex->ReaderStopEvent);
        CloseHandle(scripted.Started);
        CloseHandle(scripted.Fetched);
        CloseHandle(scripted.ReadFailed);
        ReceivePath::TearDown();
    }

    static DWORD WINAPI RunReader(void* parameter)
    {
        static_cast<Porvex*>(parameter)->ReaderThread();
        return 0;
    }
    // Runs ReaderThread on the fixture's porvex.
    void StartReader() { reader = CreateThread(nullptr, 0, RunReader, porvex.get(), 0, nullptr); }

    // Each wait starts no sooner than the back-off after the one before.
    bool WaitStarts() { return WaitForSingleObject(scripted.Started, 3000) == WAIT_OBJECT_0; }
    void EndWait(DWORD error)
    {
        // Needs a pending wait: the wait's own event is set, and the reader fetches its result
        // with this error.
        scripted.PendingError = error;
        SetEvent(scripted.Pending->hEvent);
    }
    void FailPendingWait()
    {
        EndWait(ERROR_GEN_FAILURE);
        // The reader starts a new wait after its back-off. An ASSERT inside a helper returns from
        // the helper only, not from the test.
        ASSERT_TRUE(WaitStarts());
    }
    int Status()
    {
        int detail;
        return ReadPortStatus(parent, detail);
    }
    // The reader still reads: a frame written to the line arrives.
    void FrameStillArrives(uint16_t id)
    {
        std::vector<uint8_t> frame = DataBytes(id, 3);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(line, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr));
        // The receive semaphore is signalled once the frame's record is in the ring.
        ASSERT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_RECEIVE_SEMA4], 3000), WAIT_OBJECT_0);
        std::vector<LinkSlot> records = Received();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Kind, static_cast<uint32_t>(DATA));
        EXPECT_EQ(receivedFrames.back()[1], id);
    }

    HANDLE reader = nullptr;
};

TEST_F(ReaderThreadWaits, AFailedCommEventWaitIsRetriedAndOnlyALastingRunIsReported)
{
    StartReader();
    ASSERT_TRUE(WaitStarts());
    FailPendingWait();  // retried after the back-off
    EXPECT_EQ(Status(), 0);
    FrameStillArrives(21);

    // A wait that ends well between failures starts the run again.
    FailPendingWait();
    // A wait ended with ERROR_OPERATION_ABORTED counts as ending well, so the failure run starts
    // again from 0.
    EndWait(ERROR_OPERATION_ABORTED);
    ASSERT_TRUE(WaitStarts());
    FailPendingWait();
    FailPendingWait();
    EXPECT_EQ(Status(), 0);
    // The third failure in a row is the first one reported; two in a row still leave status 0.
    FailPendingWait();
    EXPECT_EQ(Status(), PORT_EVENT_ERROR);
    FrameStillArrives(22);
}

TEST_F(ReaderThreadWaits, WaitsThatFailAtOnce)
{
    scripted.StartError = ERROR_INVALID_HANDLE;
    // One wait fails at once, then the retry stays pending.
    scripted.StartFailures = 1;
    StartReader();
    ASSERT_TRUE(WaitStarts());  // fails
    ASSERT_TRUE(WaitStarts());  // the retry, pending
    EXPECT_EQ(Status(), 0);

    // A port whose waits keep failing at once is reported and no longer waited on.
    scripted.StartFailures = 3;
    // Ends the pending wait, so the next three starts use up the three failures.
    EndWait(ERROR_OPERATION_ABORTED);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitStarts());
    ASSERT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_PORT_EVENT], 3000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(), PORT_EVENT_ERROR);
    EXPECT_EQ(WaitForSingleObject(scripted.Started, 1500), WAIT_TIMEOUT);  // three back-offs
    FrameStillArrives(23);
}

TEST_F(ReaderThreadWaits, AFailedReadIsRetriedAndOnlyALastingRunIsReported)
{
    StartReader();
    ASSERT_TRUE(WaitStarts());
    DWORD written = 0;
    // One failing read result: the stray 0x55 is not parsed, so the frame after it arrives as the
    // only record and status stays 0.
    scripted.ReadFailures = 1;
    ASSERT_TRUE(WriteFile(line, "\x55", 1, &written, nullptr));
    ASSERT_EQ(WaitForSingleObject(scripted.ReadFailed, 3000), WAIT_OBJECT_0);
    FrameStillArrives(24);
    EXPECT_EQ(Status(), 0);

    scripted.ReadFailures = 3;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteFile(line, "\x55", 1, &written, nullptr));
        ASSERT_EQ(WaitForSingleObject(scripted.ReadFailed, 3000), WAIT_OBJECT_0);
    }
    // Three failing reads in a row are reported, yet reading goes on.
    ASSERT_EQ(WaitForSingleObject(parent.ChildHandles[CHILD_PORT_EVENT], 3000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(), PORT_EVENT_ERROR);
    FrameStillArrives(25);
}

TEST(TicksPerChar, FromBaudParityAndStopBits)
{
    // At 10,000,000 ticks per second a bit at 9600 baud lasts 1041.67 ticks: 10 bits give 10416,
    // 11 bits give 11458 and 10.5 bits give 10937, each cut down to a whole number. At 115200
    // baud, 12 bits give 1041, and baud 0 gives 0.
    EXPECT_EQ(Porvex::ComputeTicksPerChar(9600, 0, 0, 10000000), 10416u);
    EXPECT_EQ(Porvex::ComputeTicksPerChar(9600, 3, 0, 10000000), 10416u);
    EXPECT_EQ(Porvex::ComputeTicksPerChar(9600, 2, 0, 10000000), 11458u);
    EXPECT_EQ(Porvex::ComputeTicksPerChar(9600, 0, 1, 10000000), 10937u);
    EXPECT_EQ(Porvex::ComputeTicksPerChar(115200, 1, 2, 10000000), 1041u);
    EXPECT_EQ(Porvex::ComputeTicksPerChar(0, 0, 0, 10000000), 0u);
}

}  // namespace
