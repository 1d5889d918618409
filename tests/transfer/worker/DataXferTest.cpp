/*
 * Tests the transfer worker in layers: the per-baud protocol timings, the mapping from results to
 * dialog messages, speed negotiation, port probing through swappable port calls, and the link
 * cipher. The InProcessLink fixture then acts as the child end of a link opened inside this
 * process. It posts received frames, transmit-log records and port status, and it drains what the
 * worker transmits, so WaitForMessage, WaitForAcknowledge, SendRecord and DecryptMessage can be
 * checked frame by frame. The last tests run whole workers against a message-only window with
 * message boxes captured, and expect each early failure to post exactly one aborted message. Every
 * test builds a TestKeys before any worker.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "InProcessLink.h"
#include "XferTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "seriallink/Porvex.h"
#include "transfer/DataXfer.h"
#include "transfer/DataXferReceive.h"

namespace {

// Rows sit on both sides of each timing boundary. 9999 keeps the 9600 timings, 10000 starts the
// next set, 38400 has a set of its own, and 40000 already shares the fastest set with 115200. The
// mode and retry fields are the same at every rate.
TEST(DataXferTables, ProtocolBlockByBaud)
{
    struct {
        uint32_t Baud;
        uint16_t Pause, Accept, Ack, Handshake, AckTimeout;
    } cases[] = {{9600, 20, 30, 10, 600, 200},   {9999, 20, 30, 10, 600, 200},   {10000, 13, 27, 9, 480, 160},
                 {19200, 13, 27, 9, 480, 160},   {38400, 10, 24, 8, 360, 120},   {40000, 9, 21, 7, 120, 100},
                 {115200, 9, 21, 7, 120, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Baud);
        ProtocolBlock p = NegotiationProtocol(c.Baud);
        EXPECT_EQ(p.ReceiveAckMode, 1u);
        EXPECT_EQ(p.TransmitHandshakeMode, 2u);
        EXPECT_EQ(p.Retries, 1);
        EXPECT_EQ(p.FramePauseMs, c.Pause);
        EXPECT_EQ(p.AcceptDelayMs, c.Accept);
        EXPECT_EQ(p.AckDelayMs, c.Ack);
        EXPECT_EQ(p.HandshakeTimeoutMs, c.Handshake);
        EXPECT_EQ(p.AckTimeoutMs, c.AckTimeout);
    }
}

// XFER_OK, XFER_ABORTED and XFER_REJECTED all become the aborted message. The fixed value of the
// complete message pins the numbering, and TakePosted relies on it when it filters WM_APP through
// WM_APP + 20.
TEST(DataXferTables, ResultMessages)
{
    EXPECT_EQ(ResultMessage(XFER_COMPLETE), WM_XFER_COMPLETE);
    EXPECT_EQ(ResultMessage(XFER_INCOMPATIBLE), WM_XFER_INCOMPATIBLE);
    EXPECT_EQ(ResultMessage(XFER_FAILED), WM_XFER_FAILED);
    EXPECT_EQ(ResultMessage(XFER_ERROR), WM_XFER_ERROR);
    for (XferResult r : {XFER_OK, XFER_ABORTED, XFER_REJECTED})
        EXPECT_EQ(ResultMessage(r), WM_XFER_ABORTED);
    EXPECT_EQ(WM_XFER_COMPLETE, 0x8009u);
}

// Mode 1 keeps the highest bit common to both masks and stores its position. For example, own 0x0F
// and peer 0x0C share 0x0C, so the result is 8 and the index is 3. With no common bit, as in 0x07
// against 0x10, the result and the index are both 0. Mode 2 reads the index back, mode 0 returns
// the own mask, and mode 3 returns 0.
TEST(DataXferSpeeds, Negotiation)
{
    TestKeys keys;
    DataXfer xfer(nullptr, nullptr, "COM3", 9600, 0);
    struct {
        uint16_t Own, Peer;
        int Result;
        uint16_t Index;
    } cases[] = {{0x07, 0x0F, 4, 2}, {0x07, 0x01, 1, 0}, {0x07, 0x10, 0, 0}, {0x0F, 0x0C, 8, 3},
                 {0x0F, 0x02, 2, 1}, {0x00, 0x0F, 0, 0}, {0x0E, 0x01, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Own << " " << c.Peer);
        xfer.OwnSpeedMask = c.Own;
        // Setting the index to 3 before each call shows that a case with nothing in common resets
        // it to 0 rather than leaving it unchanged.
        xfer.SpeedIndex = 3;
        EXPECT_EQ(xfer.NegotiateSpeed(1, c.Peer), c.Result);
        EXPECT_EQ(xfer.SpeedIndex, c.Index);
        EXPECT_EQ(xfer.NegotiateSpeed(2, 0), c.Index);
        EXPECT_EQ(xfer.NegotiateSpeed(0, 0), c.Own);
    }
    EXPECT_EQ(xfer.NegotiateSpeed(3, 0x0F), 0);
}

// A port that takes only the rates in g_Accepted, and no parity beyond
// SPACEPARITY (which it may report, as Wine does after odd parity).
struct FakePort {
    // These statics are shared by every case and are reset before each probe. SetState accepts
    // only rates listed in Accepted, Opened records each port number passed to Open, and Current
    // is what GetState reports.
    static std::vector<uint32_t> Accepted;
    static std::vector<int> Opened;
    static DCB Current;
    // When Opens is false, Open returns INVALID_HANDLE_VALUE, and the worker must then neither
    // probe nor close the port.
    static bool Opens;
    static int Closed;
    static HANDLE Open(int number)
    {
        Opened.push_back(number);
        return Opens ? reinterpret_cast<HANDLE>(0x1234) : INVALID_HANDLE_VALUE;
    }
    static BOOL GetState(HANDLE, DCB* state)
    {
        *state = Current;
        return TRUE;
    }
    static BOOL SetState(HANDLE, DCB* state)
    {
        // The COM5 case reports parity '1', which is above SPACEPARITY, so any SetState call that
        // carries that parity back unchanged is refused whatever its rate.
        if (state->Parity > SPACEPARITY)
            return FALSE;
        for (uint32_t rate : Accepted)
            if (rate == state->BaudRate) {
                Current = *state;
                return TRUE;
            }
        return FALSE;
    }
    static BOOL Close(HANDLE)
    {
        ++Closed;
        return TRUE;
    }
};
std::vector<uint32_t> FakePort::Accepted;
std::vector<int> FakePort::Opened;
DCB FakePort::Current;
bool FakePort::Opens;
int FakePort::Closed;

TEST(DataXferSpeeds, ProbeBaudRates)
{
    TestKeys keys;
    // The calls are installed before the worker is built and cleared at the end, so every probe
    // below goes through FakePort.
    const ComPortCalls calls = {FakePort::Open, FakePort::GetState, FakePort::SetState, FakePort::Close};
    SetComPortCalls(&calls);
    DataXfer xfer(nullptr, nullptr, "COM3", 9600, 0);
    struct {
        const char* Port;
        bool Opens;
        std::vector<uint32_t> Accepted;
        uint16_t Mask;
        BYTE ReportedParity;
    } cases[] = {{"COM3", true, {115200, 230400, 9600}, 0x03, NOPARITY},
                 {"COM12", true, {921600, 460800, 230400, 115200, 9600}, 0x0F, NOPARITY},
                 {"COM4", false, {115200, 9600}, 0, NOPARITY},
                 {"COM4", true, {9600}, 0, NOPARITY},
                 {"COM5", true, {921600, 460800, 230400, 115200, 9600}, 0x0F, '1'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Port);
        FakePort::Accepted = c.Accepted;
        FakePort::Opens = c.Opens;
        FakePort::Opened.clear();
        FakePort::Closed = 0;
        FakePort::Current = DCB();
        FakePort::Current.BaudRate = 9600;
        FakePort::Current.Parity = c.ReportedParity;
        EXPECT_EQ(xfer.ProbeBaudRates(c.Port), c.Mask);
        ASSERT_EQ(FakePort::Opened.size(), 1u);
        EXPECT_EQ(FakePort::Opened[0], std::atoi(c.Port + 3));
        // Each probe leaves the port at the 9600 it reported, and closes it once whenever it
        // opened.
        EXPECT_EQ(FakePort::Current.BaudRate, 9600u) << "the port state is put back";
        EXPECT_EQ(FakePort::Closed, c.Opens ? 1 : 0);
    }
    // Only COM1..COM256 by number: no other text reaches a device path.
    FakePort::Opened.clear();
    // A device path, numbers outside 1..256, another device prefix, a trailing space and an empty
    // name each give 0 before Open is called.
    for (const char* name : {"\\\\.\\PIPE\\X", "COM0", "COM257", "LPT1", "COM3 ", ""})
        EXPECT_EQ(xfer.ProbeBaudRates(name), 0) << name;
    EXPECT_TRUE(FakePort::Opened.empty());
    // This clears the fake calls installed above, so later code in the process no longer reaches
    // FakePort.
    SetComPortCalls(nullptr);
}

TEST(DataXferCipher, EncryptAndDecryptInPlace)
{
    TestKeys keys;
    DataXfer xfer(nullptr, nullptr, "COM3", 9600, 0);
    // TestKeys must already be in place when the worker is built for HasKeys to report true.
    ASSERT_TRUE(xfer.HasKeys());
    std::vector<uint8_t> plain(40);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> map = plain, mission = plain;
    ASSERT_TRUE(xfer.Encrypt(map.data(), 40, MAP_DATA_CIPHER));
    ASSERT_TRUE(xfer.Encrypt(mission.data(), 40, MISSION_CIPHER));
    EXPECT_NE(map, plain);
    // The map-data and mission contents use different keys, so the same plaintext enciphers
    // differently under each.
    EXPECT_NE(map, mission) << "each content has its own key";
    // The link uses 8 rounds of the same cipher the files use with 16.
    Cipher reference;
    unsigned char key[KeyLength];
    // Key index 0 is the one that reproduces the map-data encryption.
    TestKeys::Make(0, key);
    reference.SetKey(key, KeyLength);
    std::vector<uint8_t> expected = plain;
    reference.Encrypt(expected.data(), expected.data(), 40, 8);
    EXPECT_EQ(map, expected);
    ASSERT_TRUE(xfer.Decrypt(map.data(), 40, MAP_DATA_CIPHER));
    EXPECT_EQ(map, plain);
    // A null buffer fails, and so does cipher id 2, which is neither content's id.
    EXPECT_FALSE(xfer.Encrypt(nullptr, 8, MAP_DATA_CIPHER));
    EXPECT_FALSE(xfer.Encrypt(map.data(), 8, 2));
}

// A worker with its link opened by both sides in this process.
class InProcessLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The worker uses the 9600 protocol block, the same one the link is opened with, and an
        // ASSERT failure in SetUp stops the test before its body runs.
        xfer.reset(new DataXfer(nullptr, nullptr, "COM3", 9600, 0));
        ASSERT_TRUE(OpenInProcessLink(*xfer, NegotiationProtocol(9600), child));
    }
    void TearDown() override
    {
        CloseInProcessLink(*xfer, child);
    }

    // A received frame (header-only when data is empty) at the given time.
    uint32_t Receive(uint16_t id, uint16_t flags, std::vector<uint16_t> data = {}, uint64_t ticks = 0,
                     uint32_t sequence = 0, uint32_t slotFlags = 0)
    {
        // A header-only frame is 5 words. A data frame is 5 header words, then the data, then one
        // more word, so 3 data words give 9 words.
        std::vector<uint16_t> frame(data.empty() ? 5 : data.size() + 6);
        std::copy(data.begin(), data.end(), frame.begin() + 5);
        LinkSlot d = {};
        if (data.empty())
            BuildControlFrame(d, id, ACK);
        else
            BuildDataFrame(d, id, frame.data(), static_cast<uint16_t>(data.size()));
        uint16_t* words = data.empty() ? d.Frame : frame.data();
        // The flag word is overwritten after the frame is built, so the header checksum is
        // recomputed as the negated sum of the first four words. This makes those five header
        // words sum to zero modulo 2^16.
        words[FRAME_FLAG_WORD] = flags;
        words[FRAME_HEADER_CHECKSUM] = static_cast<uint16_t>(-WordSum(words, 4));
        d.Flags = SLOT_READY | SLOT_FROM_CHILD | slotFlags;
        d.Sequence = sequence;
        // A tick of 0 means now, and tests that check ordering pass explicit times instead. The
        // slotFlags argument lets a test mark a record as damaged.
        d.StartTicks = ticks ? ticks : PerformanceTicks();
        return PostReceived(child, d, data.empty() ? nullptr : frame.data());
    }
    void Log(uint16_t id, uint32_t kind, uint32_t sequence, uint64_t ticks)
    {
        LinkSlot d = {};
        // This is a transmit-log record, as the child writes after sending a frame.
        // WaitForAcknowledge compares its sequence and StartTicks against received records.
        BuildControlFrame(d, id, kind);
        d.Flags = SLOT_READY | SLOT_FROM_CHILD;
        d.Sequence = sequence;
        d.StartTicks = ticks;
        ASSERT_EQ(PostTransmitLog(child, d, nullptr), 1);
    }
    std::vector<uint16_t> Posted()
    {
        // This returns an empty vector when nothing is pending. Otherwise it keeps a copy of the
        // slot in posted for checks on Kind, Flags and Sequence, and then advances past the slot
        // so the next call sees the following frame.
        LinkSlot* slot = PeekTransmit(child);
        if (!slot)
            return {};
        posted = *slot;
        std::vector<uint16_t> frame(SlotFrame(slot), SlotFrame(slot) + slot->FrameWords);
        NextTransmit(child);
        return frame;
    }

    TestKeys keys;
    std::unique_ptr<DataXfer> xfer;
    LinkInterface child;
    LinkSlot posted;
};

TEST_F(InProcessLink, MaskAckSkipsAcceptAndReject)
{
    Receive(7, 0x9200);
    Receive(8, 0x8800);
    Receive(7, 0x9300);
    Receive(7, 0x8800);
    Receive(7, 0x8800);
    // Only the first 0x8800 frame with id 7 ends this wait. The id-8 ACK and the 0x9200 and 0x9300
    // frames of id 7 ahead of it are consumed on the way.
    EXPECT_EQ(xfer->WaitForMessage(7, FLAG_ACK, nullptr, 0), XFER_OK);
    LinkSlot* left = PeekReceived(xfer->Link);
    ASSERT_NE(left, nullptr) << "records after the answer stay for the next wait";
    EXPECT_EQ(SlotFrame(left)[1], 7);
    EXPECT_EQ(xfer->WaitForMessage(7, FLAG_ACK, nullptr, 0), XFER_OK);
}

TEST_F(InProcessLink, MaskAckRequestTakesTheBody)
{
    std::vector<uint16_t> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint16_t>(i < 4 ? 0 : 1000 + i);
    // This ACK is consumed and skipped. The data frame behind it answers the wait, and its body is
    // copied from data word 4 on, so the four leading zero words are not copied.
    Receive(9812, 0x8800);  // an ACK is not what 0x1000 waits for
    Receive(9812, 0x9000, data);
    std::vector<uint16_t> body(96, 0xFFFF);
    EXPECT_EQ(xfer->WaitForMessage(9812, FLAG_ACK_REQUEST, body.data(), 192), XFER_OK);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), data.begin() + 4));

    // Record messages are copied from the sub-header on; a short frame
    // leaves the rest zero.
    Receive(5110, 0x9000, {1, 2, 3});
    EXPECT_EQ(xfer->WaitForMessage(5110, FLAG_ACK_REQUEST, body.data(), 8), XFER_OK);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[2], 3);
    EXPECT_EQ(body[3], 0);
    // An ACCEPT asks for acknowledgement too, so 0x1000 takes it.
    Receive(9810, 0x9200);
    // A header-only ACCEPT has no data, so the body comes back zeroed.
    EXPECT_EQ(xfer->WaitForMessage(9810, FLAG_ACK_REQUEST, body.data(), 192), XFER_OK);
    EXPECT_EQ(body[0], 0);
}

TEST_F(InProcessLink, DamagedRecordsNeverMatch)
{
    Receive(7, 0x8800, {}, 0, 0, SLOT_BAD_HEADER);
    Receive(7, 0x8800, {}, 0, 0, SLOT_RAW);
    Receive(7, 0x9000, {1, 2}, 0, 0, SLOT_BAD_DATA);
    Receive(7, 0x9000, {0, 0, 0, 0, 5});
    uint16_t body[2] = {};
    // All three marked records are passed over. The clean frame's fifth data word is copied first,
    // so for id 7 the copy also starts at word 4.
    EXPECT_EQ(xfer->WaitForMessage(7, FLAG_ACK_REQUEST, body, 4), XFER_OK);
    EXPECT_EQ(body[0], 5);
}

TEST_F(InProcessLink, EveryReadyRecordIsTaken)
{
    // More records than a semaphore counts: the answer behind them still
    // ends the wait at once.
    for (int i = 0; i < 120; ++i)
        Receive(3, 0x8800);
    Receive(9, 0x8800);
    DWORD started = GetTickCount();
    // The one-second bound shows that the 120 unmatched records are drained at once rather than
    // one per timeout.
    EXPECT_EQ(xfer->WaitForMessage(9, FLAG_ACK, nullptr, 0), XFER_OK);
    EXPECT_LT(GetTickCount() - started, 1000u);
}

TEST_F(InProcessLink, AcknowledgeTakesRecordsInTimeOrder)
{
    const uint32_t sequence = 2345;
    // The ACK of the receiver's answer was written before the answer
    // arrived: the wait ends on it, the answer not yet seen.
    Log(9812, ACK, sequence, 100);
    Receive(9812, 0x9200, {}, 200, sequence);
    EXPECT_EQ(xfer->WaitForAcknowledge(sequence), XFER_FAILED);
    EXPECT_NE(PeekReceived(xfer->Link), nullptr);
    // The answer left in the queue is dropped here, so it cannot answer the tie case below.
    NextReceived(xfer->Link);

    // On a tie the received record goes first.
    Receive(9811, 0x9200, {}, 300, sequence + 1);
    Log(9811, ACK, sequence + 1, 300);
    EXPECT_EQ(xfer->WaitForAcknowledge(sequence + 1), XFER_OK);

    Receive(9811, 0x9300, {}, 400, sequence + 2);
    Log(9811, ACCEPT, sequence + 2, 401);  // not an ACK: goes on
    Log(9811, ACK, sequence + 3, 402);     // another frame's ACK
    Log(9811, ACK, sequence + 2, 403);
    // The reject dated 400 carries the awaited sequence and precedes every log record, so the
    // result is XFER_REJECTED.
    EXPECT_EQ(xfer->WaitForAcknowledge(sequence + 2), XFER_REJECTED);
}

TEST_F(InProcessLink, LineErrorsCancelAndSilence)
{
    PostPortStatus(child, PORT_OVERRUN);
    Receive(4, 0x8800);
    EXPECT_EQ(xfer->WaitForMessage(4, FLAG_ACK, nullptr, 0), XFER_OK) << "an overrun alone does not end the wait";

    PostPortStatus(child, PORT_PARITY_ERROR);
    EXPECT_EQ(xfer->WaitForMessage(4, FLAG_ACK, nullptr, 0), XFER_FAILED);

    // With status checking off, the framing error is ignored, and only the cancel ends the wait.
    xfer->CheckPortStatus = 0;
    PostPortStatus(child, PORT_FRAMING_ERROR);
    xfer->SignalCancel();
    EXPECT_EQ(xfer->WaitForMessage(4, FLAG_ACK, nullptr, 0), XFER_ABORTED);
    EXPECT_EQ(WaitForSingleObject(xfer->ParentWaitHandles[PARENT_EXIT_EVENT], 0), WAIT_OBJECT_0)
        << "cancel also tells Porvex to exit";

    DWORD started = GetTickCount();
    EXPECT_EQ(xfer->WaitForAcknowledge(77), XFER_FAILED);
    DWORD waited = GetTickCount() - started;
    // The wait runs roughly three seconds. The lower bound sits slightly under 3000 ms to allow
    // for GetTickCount's coarse resolution.
    EXPECT_GE(waited, 2990u);
    EXPECT_LT(waited, 4500u);
}

TEST_F(InProcessLink, RecordsGoOutEncipheredAndComeBack)
{
    std::vector<uint16_t> data(78);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint16_t>(i * 0x0101 + 3);
    ASSERT_EQ(xfer->SendRecord(0, 0, data.data(), 78, MSG_WAYPOINT, MISSION_CIPHER), 78);
    std::vector<uint16_t> frame = Posted();
    // The word count 84 is the 78 record words plus 6, and the frame is that count plus 6 more. In
    // the same way, the 498-word block below gives 504. The data checksum makes words 5 through 89
    // sum to zero.
    ASSERT_EQ(frame.size(), 84u + 6);
    EXPECT_EQ(frame[FRAME_MESSAGE_ID], MSG_WAYPOINT);
    EXPECT_EQ(frame[FRAME_WORD_COUNT], 84);
    EXPECT_EQ(frame[FRAME_FLAG_WORD], 0x9000);
    EXPECT_EQ(posted.Kind, static_cast<uint32_t>(DATA));
    // Data records leave SLOT_PARENT_STAMPED clear, whereas the signal posted by PostSignal in the
    // next test sets it. Record sequences start at 2001 or above.
    EXPECT_FALSE(posted.Flags & SLOT_PARENT_STAMPED);
    EXPECT_GE(posted.Sequence, 2001u);
    EXPECT_EQ(WordSum(frame.data() + 5, 85), 0) << "data checksum";
    // The sub-header's fourth word holds the record length, 78.
    EXPECT_EQ(frame[5 + 3], 78);
    EXPECT_FALSE(std::equal(data.begin(), data.end(), frame.begin() + 11)) << "the body is enciphered";

    std::vector<uint16_t> out(498);
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 84, out.data(), 498, MISSION_CIPHER), 78);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 84, out.data(), 498, MAP_DATA_CIPHER), 0) << "wrong key";
    // Each failing decrypt returns 0: a wrong key, a length one word short of what the sub-header
    // needs, a flipped bit, a zero length in the sub-header, and a destination one word too small.
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 83, out.data(), 498, MISSION_CIPHER), 0) << "4 + P words needed";
    frame[5 + 20] ^= 1;
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 84, out.data(), 498, MISSION_CIPHER), 0) << "spoiled";
    uint16_t zero[8] = {};
    EXPECT_EQ(xfer->DecryptMessage(zero, 8, out.data(), 498, MISSION_CIPHER), 0) << "n = 0";

    std::vector<uint16_t> block(498, 0x5A5A);
    ASSERT_EQ(xfer->SendRecord(1, 996, block.data(), 498, MSG_MAP_BLOCK, MAP_DATA_CIPHER), 498);
    frame = Posted();
    EXPECT_EQ(frame[FRAME_WORD_COUNT], 504);
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 504, out.data(), 498, MAP_DATA_CIPHER), 498);
    // A frame may carry 506 words: the destination's size bounds the copy.
    EXPECT_EQ(xfer->DecryptMessage(frame.data() + 5, 504, out.data(), 497, MAP_DATA_CIPHER), 0);
    // A zero length or a null source sends nothing and returns 0.
    EXPECT_EQ(xfer->SendRecord(0, 0, block.data(), 0, MSG_MAP_BLOCK, MAP_DATA_CIPHER), 0);
    EXPECT_EQ(xfer->SendRecord(0, 0, nullptr, 5, MSG_MAP_BLOCK, MAP_DATA_CIPHER), 0);
}

TEST_F(InProcessLink, PlainMessagesAndSignals)
{
    uint8_t body[192];
    for (int i = 0; i < 192; ++i)
        body[i] = static_cast<uint8_t>(i);
    ASSERT_NE(xfer->PostDataMessage(MSG_TRANSFER_REQUEST, body, 192), 0u);
    std::vector<uint16_t> frame = Posted();
    // The 192 bytes become 96 words after four zero sub-header words, for a count of 100. The
    // 12-byte request gives 4 + 6 = 10.
    EXPECT_EQ(frame[FRAME_WORD_COUNT], 100);
    EXPECT_EQ(frame[5] | frame[6] | frame[7] | frame[8], 0);
    EXPECT_EQ(std::memcmp(frame.data() + 9, body, 192), 0);
    // A null body posts nothing and returns 0.
    EXPECT_EQ(xfer->PostDataMessage(MSG_TRANSFER_REQUEST, nullptr, 192), 0u);

    const uint16_t request[6] = {1, 0, 0, 0, 0, 2};
    ASSERT_NE(xfer->PostDataMessage(MSG_RECEIVE_REQUEST, request, 12), 0u);
    frame = Posted();
    EXPECT_EQ(frame[FRAME_WORD_COUNT], 10);
    EXPECT_EQ(frame[9], 1);
    EXPECT_EQ(frame[14], 2);

    ASSERT_NE(xfer->PostSignal(MSG_QUERY, DATA), 0u);
    frame = Posted();
    // The signal is a header-only frame of 5 words carrying flag 0x9000, and the parent stamps it.
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[FRAME_FLAG_WORD], 0x9000);
    EXPECT_TRUE(posted.Flags & SLOT_PARENT_STAMPED);
}

// The transfer messages posted to the dialog so far.
std::vector<MSG> TakePosted(HWND dialog)
{
    std::vector<MSG> messages;
    MSG msg;
    // This removes the transfer messages without dispatching them, so each test sees only what its
    // own worker posted to that window.
    while (PeekMessageW(&msg, dialog, WM_APP, WM_APP + 20, PM_REMOVE))
        messages.push_back(msg);
    return messages;
}

// Runs a worker whose link cannot come up; the transfer must not run.
std::vector<MSG> RunWithoutLink(HWND dialog, WPARAM row, const char* port, bool& ran)
{
    DataXfer xfer(nullptr, nullptr, port, 9600, 0);
    char suffix[12], name[256];
    EXPECT_TRUE(MakeSendLinkName(GetCurrentProcessId(), static_cast<int>(row), port, suffix, name));
    // The work callback only records that it was called. A link that cannot come up must stop
    // RunWorker before the callback, and must leave no mapping behind.
    xfer.RunWorker(dialog, row, suffix, name, [&ran] {
        ran = true;
        return XFER_COMPLETE;
    });
    EXPECT_EQ(xfer.Link.Mapping, nullptr) << "no link is left";
    return TakePosted(dialog);
}

// The receive worker's whole run, posting to dialog.
std::vector<MSG> RunReceiveWorker(HWND dialog)
{
    std::unique_ptr<DataXferReceive> receive(new DataXferReceive(nullptr, nullptr));
    receive->m_Target = dialog;
    // ThreadMain runs synchronously on the test thread, so every message it posts is already
    // queued when it returns.
    receive->ThreadMain();
    EXPECT_EQ(receive->Link.Mapping, nullptr) << "no link is left";
    return TakePosted(dialog);
}

class Dialog {
public:
    // A message-only STATIC window can receive posted messages and own message boxes without ever
    // being shown.
    Dialog() { m_Window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
    ~Dialog() { DestroyWindow(m_Window); }
    operator HWND() const { return m_Window; }

private:
    HWND m_Window;
};

// Send and receive workers alike: one message, no link, no transfer.
TEST(DataXferRun, MissingKeyEndsBeforeTheLink)
{
    for (bool receiving : {false, true})
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(testing::Message() << (receiving ? "receive" : "send") << (damaged ? " damaged" : " missing"));
        // In the damaged case the mission key value is replaced with a 10-byte value, so the key
        // exists but is damaged.
        TestKeys keys(damaged);
        if (damaged) {
            HKEY k = nullptr;
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, KEY_SET_VALUE, &k);
            const unsigned char shortKey[10] = {};
            RegSetValueExW(k, MissionKeyValueName, 0, REG_BINARY, shortKey, sizeof(shortKey));
            RegCloseKey(k);
        }
        // Every message box is answered with IDOK, and its owner and caption are recorded.
        MessageBoxCapture boxes(IDOK);
        Dialog dialog;
        bool ran = false;
        std::vector<MSG> posted = receiving ? RunReceiveWorker(dialog) : RunWithoutLink(dialog, 3, "COM3", ran);
        EXPECT_FALSE(ran);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, WM_XFER_ABORTED);
        // The send worker reports its row, 3, in wParam, while the receive worker reports 0.
        EXPECT_EQ(posted[0].wParam, receiving ? 0u : 3u);
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetLast().owner, static_cast<HWND>(dialog));
        EXPECT_NE(boxes.GetLast().caption.find(L"Missing Key"), std::wstring::npos);
    }
}

TEST(DataXferRun, NoPorvexBesideTheProgram)
{
    TestKeys keys;
    MessageBoxCapture boxes(IDOK);
    Dialog dialog;
    bool ran = false;
    // This relies on the test binary's folder lacking the Porvex program, so the run stops with a
    // missing-application box.
    std::vector<MSG> posted = RunWithoutLink(dialog, 0, "COM3", ran);
    EXPECT_FALSE(ran);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_XFER_ABORTED);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_NE(boxes.GetLast().caption.find(L"Missing Application"), std::wstring::npos);
}

TEST(DataXferRun, LinkThatCannotBeCreated)
{
    TestKeys keys;
    MessageBoxCapture boxes(IDOK);
    Dialog dialog;
    // Someone else holds the link's name: the link is refused.
    char suffix[12], name[256];
    ASSERT_TRUE(MakeSendLinkName(GetCurrentProcessId(), 5, "COM3", suffix, name));
    // Widening byte by byte preserves the name for plain ASCII text, and the mapping then occupies
    // the exact name the worker will try to create.
    std::wstring wide(name, name + std::strlen(name));
    HANDLE squatter = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, wide.c_str());
    ASSERT_NE(squatter, nullptr);
    bool ran = false;
    std::vector<MSG> posted = RunWithoutLink(dialog, 5, "COM3", ran);
    // The squatting mapping is closed only after the worker has failed, so it holds the name for
    // the whole run.
    CloseHandle(squatter);
    EXPECT_FALSE(ran);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_XFER_ABORTED);
    EXPECT_EQ(posted[0].wParam, 5u);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_NE(boxes.GetLast().caption.find(L"Initialization Failure"), std::wstring::npos);
}

}  // namespace
