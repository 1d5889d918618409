// The hand-shake driven step by step: the "port" is one end of a pipe whose
// other end shows what was written; answers enter through the parser as if
// the reader thread had read them.
#include "tests/seriallink/PorvexFixture.h"

namespace {

class TransmitPath : public PorvexFixture {
protected:
    void SetUp() override
    {
        PorvexFixture::SetUp();
        UsePipeAsPort();
        porvex->ProtocolStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        porvex->ControlRing.Event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        porvex->ResponseRing.Event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        protocol.AckTimeoutMs = 100;
        protocol.HandshakeTimeoutMs = 300;
    }
    uint32_t PostData(uint16_t id)
    {
        uint16_t frame[4 + 6] = {0, 0, 0, 0, 0, id, 1, 2, 3};
        LinkSlot descriptor = {};
        BuildDataFrame(descriptor, id, frame, 4);
        return PostTransmit(parent, descriptor, frame);
    }
    // The message ids of the frames written since the last call.
    std::vector<uint16_t> Written()
    {
        std::vector<uint16_t> ids;
        DWORD available = 0;
        while (PeekNamedPipe(line, nullptr, 0, nullptr, &available, nullptr) && available >= 10) {
            uint8_t header[10];
            DWORD got = 0;
            ReadFile(line, header, 10, &got, nullptr);
            uint16_t count = ReadWordLE(header + 4);
            if (count) {
                std::vector<uint8_t> rest(2 * count + 2);
                ReadFile(line, rest.data(), static_cast<DWORD>(rest.size()), &got, nullptr);
            }
            ids.push_back(ReadWordLE(header + 2));
        }
        return ids;
    }
    void Answer(uint16_t id, uint32_t kind)
    {
        std::vector<uint8_t> bytes = ControlBytes(id, kind);
        porvex->ParseReceived(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        porvex->HandleResponses();
    }
};

using Ids = std::vector<uint16_t>;

DWORD WINAPI SetAfterAWhile(void* event)
{
    Sleep(100);
    SetEvent(static_cast<HANDLE>(event));
    return 0;
}

TEST_F(TransmitPath, WithoutHandshakeEveryFrameIsWrittenAndConsumed)
{
    protocol.FramePauseMs = 20;
    SetProtocol(0, 0, 5);
    PostData(1), PostData(2), PostData(3);
    DWORD start = GetTickCount();
    porvex->TransmitPending();
    EXPECT_GE(GetTickCount() - start, 55u);  // a pause after every frame
    EXPECT_EQ(Written(), (Ids{1, 2, 3}));
    EXPECT_EQ(PeekTransmit(porvex->Link), nullptr);
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), 0u);
    std::vector<LinkSlot> log = Logged();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Sequence, 2001u);
    EXPECT_EQ(log[2].Sequence, 2003u);
    EXPECT_EQ(log[0].Flags, SLOT_READY | SLOT_FROM_CHILD);
    EXPECT_LE(log[0].StartTicks, log[0].EndTicks);
}

TEST_F(TransmitPath, NoRetriesMeansNothingIsAwaited)
{
    for (uint32_t mode = 1; mode <= 3; ++mode) {
        SetProtocol(1, mode, 0);
        PostData(static_cast<uint16_t>(mode));
        porvex->TransmitPending();
        EXPECT_EQ(porvex->Handshake.AwaitedSequence(), 0u);
        EXPECT_EQ(Written(), (Ids{static_cast<uint16_t>(mode)}));
    }
}

// An unanswered frame is written Retries + 2 times, then dropped; the next
// record follows at once.
TEST_F(TransmitPath, UnansweredFrameIsRetriedThenDropped)
{
    SetProtocol(1, 1, 3);
    uint32_t first = PostData(40);
    PostData(41);
    porvex->TransmitPending();
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), first);
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 40);
    EXPECT_EQ(porvex->Handshake.TriesLeft, 4);
    EXPECT_EQ(porvex->Handshake.WaitTimeoutMs, 100u);
    for (int i = 0; i < 4; ++i)
        porvex->OnWaitTimeout();
    EXPECT_EQ(Written(), (Ids{40, 40, 40, 40, 40}));
    porvex->OnWaitTimeout();  // gives up
    EXPECT_EQ(Written(), (Ids{41}));
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 41);
    std::vector<LinkSlot> log = Logged();
    ASSERT_EQ(log.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log[i].Sequence, first);
}

TEST_F(TransmitPath, AckCompletesUnderModeOne)
{
    SetProtocol(1, 1, 3);
    PostData(50);
    PostData(51);
    porvex->TransmitPending();
    Answer(50, ACK);
    EXPECT_EQ(Written(), (Ids{50, 51}));
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 51);
}

TEST_F(TransmitPath, ModeTwoWaitsForTheAnswerAfterTheAck)
{
    SetProtocol(1, 2, 1);
    PostData(60);
    PostData(61);
    PostData(62);
    porvex->TransmitPending();
    Answer(60, ACK);
    EXPECT_EQ(porvex->Handshake.WaitTimeoutMs, 300u);
    EXPECT_EQ(porvex->Handshake.TriesLeft, 0);
    EXPECT_EQ(Written(), (Ids{60}));
    porvex->OnWaitTimeout();  // no answer: dropped without a retransmission
    EXPECT_EQ(Written(), (Ids{61}));
    Answer(61, ACK);
    Answer(61, ACCEPT);  // completes; our ACK of it, then the next record
    EXPECT_EQ(Written(), (Ids{61, 62}));
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 62);
}

// A NACK takes a retry off without a retransmission; one copy earns one
// answer, so a second NACK of the same copy is dropped.
TEST_F(TransmitPath, NackTakesARetryWithoutWriting)
{
    SetProtocol(1, 1, 1);
    uint32_t sequence = PostData(70);
    porvex->TransmitPending();
    EXPECT_EQ(porvex->Handshake.TriesLeft, 2);
    Answer(70, NACK);
    EXPECT_EQ(porvex->Handshake.TriesLeft, 1);
    Answer(70, NACK);
    EXPECT_EQ(porvex->Handshake.TriesLeft, 1);
    EXPECT_EQ(Written(), (Ids{70}));
    porvex->OnWaitTimeout();
    EXPECT_EQ(Written(), (Ids{70}));
    EXPECT_EQ(porvex->Handshake.TriesLeft, 0);
    Answer(70, NACK);  // changes nothing at 0
    EXPECT_EQ(porvex->Handshake.TriesLeft, 0);
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), sequence);

    // A response for another sequence is consumed and ignored.
    LinkSlot other = {};
    BuildControlFrame(other, 70, ACK);
    other.Sequence = sequence + 1;
    porvex->ResponseRing.Queue(other, nullptr);
    porvex->HandleResponses();
    EXPECT_EQ(porvex->ResponseRing.Peek(), nullptr);
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), sequence);
}

// Frames of one id, as map blocks are sent: the answer that the first
// frame's second copy earns comes while the next frame is awaited. It is
// dropped, not taken for the next frame, and the log counts it.
TEST_F(TransmitPath, LateAnswerToAnEarlierCopyIsNotTakenForTheNextFrame)
{
    SetProtocol(1, 1, 5);
    uint32_t first = PostData(43);
    uint32_t second = PostData(43);
    PostData(44);
    porvex->TransmitPending();
    porvex->OnWaitTimeout();  // a second copy of the first frame
    Answer(43, ACK);          // the first copy's answer completes it
    EXPECT_EQ(Written(), (Ids{43, 43, 43}));
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), second);
    Answer(43, ACK);  // earned by the second copy of the first frame
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), second);
    Answer(43, ACK);
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 44);

    std::vector<LinkSlot> received = Received();
    ASSERT_EQ(received.size(), 2u);  // the dropped answer is not passed on
    EXPECT_EQ(received[0].Sequence, first);
    EXPECT_EQ(received[1].Sequence, second);
    std::vector<LinkSlot> log = Logged();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].Detail, 0u);
    EXPECT_EQ(log[3].Detail, 1u);
}

// Which copy an answer belongs to, on the clock of the line (ms; the ACK
// wait is 300 ms). Each step is a copy written or an answer arriving.
TEST(AnswerLedger, AnswersBelongToTheOldestCopyStillWaiting)
{
    struct Step {
        char what;  // 'w' written (frame, id, ms), 'a' answer (expected owner, id, ms)
        uint32_t frame;
        uint16_t id;
        uint64_t ms;
    };
    const uint32_t U = AnswerLedger::UNLISTED;
    struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"receiver 350 ms late: the second copy's answer comes while frame 2 waits",
         {{'w', 1, 9, 0}, {'w', 1, 9, 309}, {'a', 1, 9, 351}, {'w', 2, 9, 360}, {'a', 1, 9, 660}, {'w', 2, 9, 669},
          {'a', 2, 9, 711}}},
        {"the second copy was lost: one answer too many is dropped, then the lost copy is overdue",
         {{'w', 1, 9, 0}, {'w', 1, 9, 309}, {'a', 1, 9, 351}, {'w', 2, 9, 360}, {'w', 2, 9, 669}, {'a', 1, 9, 711},
          {'w', 2, 9, 978}, {'a', 2, 9, 1020}}},
        {"the last copy of an id is never taken as lost", {{'w', 5, 9, 0}, {'a', 5, 9, 5000}}},
        {"an answer before the copy could have been answered", {{'w', 7, 9, 100}, {'a', U, 9, 50}, {'a', 7, 9, 150}}},
        {"ids are matched apart", {{'w', 1, 9, 0}, {'w', 2, 8, 10}, {'a', 2, 8, 20}, {'a', 0, 8, 30}, {'a', 1, 9, 40}}},
    };
    for (const auto& c : cases) {
        AnswerLedger ledger;
        ledger.Clear();
        for (const Step& step : c.steps) {
            if (step.what == 'w')
                ledger.Written(step.frame, step.id, step.ms, 300);
            else
                EXPECT_EQ(ledger.Match(step.id, step.ms, 300), step.frame) << c.name << " at " << step.ms;
        }
    }
}

TEST_F(TransmitPath, AutomaticAckIsDelayedAndLoggedWithTheAnsweredSequence)
{
    protocol.AckDelayMs = 40;
    SetProtocol(1, 0, 0);
    std::vector<uint8_t> data = DataBytes(80, 3);
    porvex->ParseReceived(data.data(), static_cast<uint32_t>(data.size()), false);
    uint32_t received = Received()[0].Sequence;
    DWORD start = GetTickCount();
    porvex->WriteControlFrames();
    EXPECT_GE(GetTickCount() - start, 35u);
    EXPECT_EQ(Written(), (Ids{80}));
    std::vector<LinkSlot> log = Logged();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Sequence, received);
    EXPECT_EQ(log[0].Kind, static_cast<uint32_t>(ACK));
    EXPECT_EQ(porvex->ControlRing.Peek(), nullptr);
}

// While frames and their answers keep coming, Porvex's own ACK of each
// answer is written before the next frame.
TEST_F(TransmitPath, OwnAcksGoBeforeTheNextFrame)
{
    SetProtocol(1, 2, 1);
    std::vector<uint32_t> sequences;
    for (uint16_t id = 1; id <= 45; ++id)
        sequences.push_back(PostData(id));
    ASSERT_EQ(sequences.back(), 0u);  // 28 fit
    porvex->TransmitPending();
    for (uint16_t id = 1; id <= 27; ++id) {
        Answer(id, ACK);
        Answer(id, ACCEPT);  // asks for an ACK; completes, and the next frame is written
    }
    std::vector<LinkSlot> log = Logged();
    ASSERT_EQ(log.size(), 28u + 27u);
    for (size_t i = 0; i + 1 < log.size(); i += 2) {
        EXPECT_EQ(log[i].Kind, static_cast<uint32_t>(DATA));
        EXPECT_EQ(log[i + 1].Kind, static_cast<uint32_t>(ACK));
        EXPECT_EQ(log[i + 1].Sequence, log[i].Sequence);
    }
    EXPECT_EQ(porvex->ControlRing.Peek(), nullptr);
}

// Mode three ends the hand-shake with Porvex's own ACK of the answer.
TEST_F(TransmitPath, ModeThreeEndsWithOurAckOfTheAnswer)
{
    SetProtocol(1, 3, 1);
    uint32_t sequence = PostData(90);
    PostData(91);
    porvex->TransmitPending();
    porvex->TicksPerChar = 0;
    Answer(90, ACK);
    EXPECT_EQ(porvex->Handshake.Phase, 1u);
    // The answer asks for an ACK; the reader queues it with our sequence.
    std::vector<uint8_t> accept = ControlBytes(90, ACCEPT);
    porvex->ParseReceived(accept.data(), static_cast<uint32_t>(accept.size()), false);
    porvex->HandleResponses();
    EXPECT_EQ(porvex->Handshake.Phase, 2u);
    EXPECT_EQ(porvex->Handshake.AwaitedSequence(), sequence);
    EXPECT_TRUE(porvex->WriteControlFrames());
    porvex->TransmitPending();
    EXPECT_EQ(Written(), (Ids{90, 90, 91}));  // frame, our ACK, the next frame
    EXPECT_EQ(porvex->Handshake.AwaitedMessageId(), 91);
}

TEST_F(TransmitPath, StopDuringAPacedWriteEndsItUnlogged)
{
    SetProtocol(0, 0, 0);
    porvex->TicksPerChar = porvex->Link.Header.TicksPerSecond;  // a second per character
    PostData(99);
    HANDLE stop = porvex->ProtocolStopEvent;
    HANDLE setter = CreateThread(nullptr, 0, SetAfterAWhile, stop, 0, nullptr);
    DWORD start = GetTickCount();
    porvex->TransmitPending();
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_TRUE(Logged().empty());
    EXPECT_NE(PeekTransmit(porvex->Link), nullptr);  // stays for a later attempt
    EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);  // set again for the thread's wait
    WaitForSingleObject(setter, INFINITE);
    CloseHandle(setter);
}

}  // namespace
