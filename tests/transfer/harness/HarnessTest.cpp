// DataXfer's waits and both negotiations over a real link and Porvex,
// against the receiver simulator on a pseudo-terminal pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "XferHarness.h"
#include "mission/MissionDatabase.h"
#include "tests/transfer/worker/XferTestSupport.h"

namespace {

// Each test gets a new harness bound to the TestKeys root, and a simulator put back to its
// starting state with its faults cleared, before the test body runs.
class Harness : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The constructor connects to the simulator and sends it the keys root. A failure on
        // either shows up as Connected() false, and the ASSERT stops the test before any Sim
        // command is sent.
        harness.reset(new XferHarness(keys.Root()));
        ASSERT_TRUE(harness->Connected()) << "simulator and its keys";
        ASSERT_EQ(harness->Sim("reset"), "ok");
        ASSERT_EQ(harness->Sim("mfault clear"), "ok");
    }
    void TearDown() override
    {
        // Destroying the harness cancels and joins a worker that is still running, so a test that
        // stopped halfway does not leave the thread going.
        harness.reset();
    }
    // The posted messages that end a run: exactly one.
    void ExpectOneEnd(UINT message)
    {
        // Posted empties the window's queue, so this check can be made only once per run.
        std::vector<MSG> posted = harness->Posted();
        int ends = 0;
        // Any message in the range WM_XFER_COMPLETE..WM_XFER_ERROR counts as an end. Each one must
        // equal the expected message, and the count check catches both a missing end and a second
        // one.
        for (const MSG& m : posted)
            if (m.message >= WM_XFER_COMPLETE && m.message <= WM_XFER_ERROR) {
                ++ends;
                EXPECT_EQ(m.message, message);
            }
        EXPECT_EQ(ends, 1);
    }
    // The simulator's report once its run is done (or after 20 s).
    std::string Report() { return harness->Sim("report wait=20000"); }

    TestKeys keys;
    std::unique_ptr<XferHarness> harness;
};

TEST_F(Harness, WaitsOnTheLink)
{
    ASSERT_EQ(harness->Sim("play off"), "ok");
    ASSERT_EQ(harness->Sim("answer accept"), "ok");
    XferHarness* h = harness.get();
    // Run blocks until the worker thread ends. The lambda runs on that thread, between the
    // worker's link setup and its ending.
    XferResult result = h->Run([h](DataXfer& x) {
        EXPECT_EQ(x.OwnSpeedMask, 0x0F) << "a pseudo-terminal takes every rate";
        EXPECT_EQ(x.ResetLink(), XFER_OK);

        // Under 0x800 an ACCEPT or a REJECT of the awaited id is not the
        // answer; silence then ends the wait after 3000 ms, not sooner.
        EXPECT_EQ(h->Sim("frame 7 0x9300 0 0"), "ok");
        EXPECT_EQ(h->Sim("frame 7 0x9200 0 0"), "ok");
        // Unsigned subtraction of two GetTickCount values stays correct across a wrap of the tick
        // count.
        DWORD started = GetTickCount();
        EXPECT_EQ(x.WaitForMessage(7, FLAG_ACK, nullptr, 0), XFER_FAILED);
        EXPECT_GE(GetTickCount() - started, 3000u);

        // Under 0x1000 the 192 bytes behind the sub-header arrive.
        EXPECT_EQ(h->Sim("frame 9812 0x9000 100 5"), "ok");
        // body holds 96 words, which is the 192 bytes asked for. The simulator's frame carries 100
        // pattern words with seed 5, so words 4..99 of the pattern must land in body, as the
        // memcmp against pattern + 4 checks.
        uint16_t body[96] = {};
        EXPECT_EQ(x.WaitForMessage(MSG_TRANSFER_REPLY, FLAG_ACK_REQUEST, body, 192), XFER_OK);
        uint16_t pattern[100];
        FillTestPattern(pattern, 100, 5);
        EXPECT_EQ(std::memcmp(body, pattern + 4, 192), 0);

        // The same zero-filled message is posted twice. The simulator's answer mode, set just
        // before each post, alone decides between XFER_REJECTED and XFER_OK. The id that
        // PostDataMessage returns is passed straight to WaitForAcknowledge.
        uint8_t plain[192] = {};
        EXPECT_EQ(h->Sim("answer reject"), "ok");
        EXPECT_EQ(x.WaitForAcknowledge(x.PostDataMessage(MSG_MAP_DIRECTORY, plain, 192)), XFER_REJECTED);
        EXPECT_EQ(h->Sim("answer accept"), "ok");
        EXPECT_EQ(x.WaitForAcknowledge(x.PostDataMessage(MSG_MAP_DIRECTORY, plain, 192)), XFER_OK);
        // The steps return XFER_FAILED on purpose. The result and the single WM_XFER_FAILED end
        // then show that the worker passes the steps' result through.
        return XFER_FAILED;
    });
    EXPECT_EQ(result, XFER_FAILED);
    ExpectOneEnd(WM_XFER_FAILED);
}

TEST_F(Harness, CancelEndsTheWaitAtOnce)
{
    ASSERT_EQ(harness->Sim("play off"), "ok");
    // A manual-reset event, set by the worker just before it starts waiting, so Cancel arrives
    // while the wait is under way.
    HANDLE waiting = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD returned = 0;
    // returned is written on the worker thread and read only after Join has seen that thread end.
    harness->Start([waiting, &returned](DataXfer& x) {
        SetEvent(waiting);
        XferResult r = x.WaitForMessage(7, FLAG_ACK, nullptr, 0);
        returned = GetTickCount();
        return r;
    });
    // 30 s bounds the link setup before the steps begin. If the ASSERT fails, TearDown's reset
    // cancels and joins the worker.
    ASSERT_EQ(WaitForSingleObject(waiting, 30000), WAIT_OBJECT_0);
    const DWORD cancelled = GetTickCount();
    harness->Cancel();
    ASSERT_TRUE(harness->Join());
    EXPECT_EQ(harness->Result(), XFER_ABORTED);
    // If the wait had ended before Cancel, returned would be below cancelled, and the unsigned
    // difference would wrap to a huge value and fail. Under 200 ms shows the cancel event, not the
    // wait's time-out, ended the wait.
    EXPECT_LT(returned - cancelled, 200u);
    ExpectOneEnd(WM_XFER_ABORTED);
    CloseHandle(waiting);
}

// The receiver refuses a directory message, and goes silent at a request.
TEST_F(Harness, RefusedAndSilentMessages)
{
    // The ids in the mfault command are the ones the simulator refuses and ignores. The report's
    // "seen" list at the end stops with them.
    ASSERT_EQ(harness->Sim("mfault reject=9810 silent=9811"), "ok");
    ASSERT_EQ(harness->Sim("play send"), "ok");
    XferResult result = harness->Run([](DataXfer& x) {
        XferResult r;
        // The same opening as the send test. The query goes out, the protocol block is posted
        // again with ReceiveAckMode 2, and the steps go on only once MSG_START is acknowledged.
        // Any nonzero result ends the steps with that result.
        if ((r = x.ResetLink()))
            return r;
        x.PostSignal(MSG_QUERY, DATA);
        x.Protocol.ReceiveAckMode = 2;
        PostProtocolBlock(x.Link, &x.Protocol);
        if ((r = x.WaitForMessage(MSG_START, FLAG_ACK, nullptr, 0)))
            return r;
        MapDirectoryMessage directory;
        BuildMapDirectory({{1, 0x808040}}, 1, directory);
        // The refused directory does not end the steps. The request after it gets no answer, and
        // that failed acknowledge becomes the run's result.
        EXPECT_EQ(x.WaitForAcknowledge(x.PostDataMessage(MSG_MAP_DIRECTORY, &directory, sizeof(directory))),
                  XFER_REJECTED);
        TransferRequestMessage request;
        BuildTransferRequest(x.OwnSpeedMask, 1, CONTENT_MISSION, x.MapTypeTable, request);
        return x.WaitForAcknowledge(x.PostDataMessage(MSG_TRANSFER_REQUEST, &request, sizeof(request)));
    });
    EXPECT_EQ(result, XFER_FAILED);
    ExpectOneEnd(WM_XFER_FAILED);
    // The list ends with the two ids named in mfault, so nothing was sent after the unanswered
    // request.
    EXPECT_EQ(XferHarness::Field(harness->Sim("report"), "seen"), "0,5103,9810,9811");
}

// The send worker's negotiation and data phase, step by step; then again
// with records and blocks the receiver NACKs once, or acknowledges late or
// not at all, which Porvex sends again.
class SendRun : public Harness, public ::testing::WithParamInterface<const char*> {};

// The test runs once with no faults and once with faults set. Each text is placed straight after
// "mfault ".
INSTANTIATE_TEST_SUITE_P(Faults, SendRun, ::testing::Values("clear", "nack=2 loseack=4 lateack=6:400"));

TEST_P(SendRun, NegotiationAndData)
{
    // faults decides only which check is made on the "seen" list.
    const bool faults = std::string(GetParam()) != "clear";
    ASSERT_EQ(harness->Sim("store clear"), "ok");
    ASSERT_EQ(harness->Sim(std::string("mfault ") + GetParam()), "ok");
    ASSERT_EQ(harness->Sim("play send"), "ok");
    // 30 waypoints, a remark on waypoint 1, alert 2, and route 3 through all 30 waypoints. These
    // become the waypoint, comment, alert and route records sent in the data phase.
    MissionDatabase db;
    for (unsigned n = 1; n <= 30; ++n)
        db.CreateWaypoint(n, 0);
    db.SetRemark(1, "FORD");
    db.GetAlertDatabase()->CreateAlert(2, &AlertType::Anchor, "ANCHOR");
    db.GetRouteDatabase()->CreateRoute(3, "ROUTE");
    for (unsigned n = 1; n <= 30; ++n)
        db.GetRouteDatabase()->GetRoute(3)->AppendLeg(n);
    // Map data per type: type 0 has 600 words, type 2 has 3, and the other six are empty. Each
    // word is t*1000+i, so types[2] is {2000, 2001, 2002}. These sizes match
    // "words=600,0,3,0,0,0,0,0" in the store check.
    std::vector<uint16_t> types[8];
    types[0].resize(600);
    types[2].resize(3);
    for (int t : {0, 2})
        for (size_t i = 0; i < types[t].size(); ++i)
            types[t][i] = static_cast<uint16_t>(t * 1000 + i);

    std::vector<TransferReplyMessage> replies;
    XferResult result = harness->Run([&](DataXfer& x) {
        XferResult r;
        if ((r = x.ResetLink()))
            return r;
        x.PostSignal(MSG_QUERY, DATA);
        x.Protocol.ReceiveAckMode = 2;
        PostProtocolBlock(x.Link, &x.Protocol);
        if ((r = x.WaitForMessage(MSG_START, FLAG_ACK, nullptr, 0)))
            return r;
        std::vector<DirectoryObject> objects = {{1, 0x808040}, {2, 0x808040}, {3, 0x808040}};
        MapDirectoryMessage directory;
        BuildMapDirectory(objects, 1, directory);
        if ((r = x.WaitForAcknowledge(x.PostDataMessage(MSG_MAP_DIRECTORY, &directory, sizeof(directory)))))
            return r;
        // Phase 2 ends once its request is acknowledged. Phases 1 and 0 also wait for a reply that
        // asks for an acknowledge, then wait for the acknowledge of that reply (result ignored),
        // and keep the reply. So replies ends up with two entries.
        auto request = [&x, &replies](uint16_t phase, const MapTypeEntry* table) {
            TransferRequestMessage message;
            BuildTransferRequest(x.OwnSpeedMask, phase, CONTENT_MAPS | CONTENT_MISSION, table, message);
            XferResult r = x.WaitForAcknowledge(x.PostDataMessage(MSG_TRANSFER_REQUEST, &message, sizeof(message)));
            if (r || phase == 2)
                return r;
            TransferReplyMessage reply;
            if ((r = x.WaitForMessage(MSG_TRANSFER_REPLY, FLAG_ACK_REQUEST, &reply, sizeof(reply))))
                return r;
            x.WaitForMessage(MSG_TRANSFER_REPLY, FLAG_ACK, nullptr, 0);
            replies.push_back(reply);
            return XFER_OK;
        };
        x.MapTypeTable[0].SizeWords = 1;  // sizes are not known yet
        for (uint16_t phase : {1, 2})
            if ((r = request(phase, x.MapTypeTable)))
                return r;
        // Phase 0 carries the real sizes from types, which replace the placeholder 1 used in
        // phases 1 and 2.
        for (int t = 0; t < 8; ++t)
            x.MapTypeTable[t].SizeWords = static_cast<uint32_t>(types[t].size());
        if ((r = request(0, x.MapTypeTable)))
            return r;

        // The data phase at the negotiated speed.
        x.SpeedBit = replies.back().SpeedBit;
        // The port block is posted again at the baud picked by SpeedIndex. The protocol for the
        // data phase is a copy, so x.Protocol keeps its negotiation settings. The copy has 1 ms
        // delays, a 300 ms acknowledge time-out and 35 retries, which let the faulty run's NACKs
        // and lost or late acknowledges be sent again.
        x.NegotiateSpeed(1, x.SpeedBit);
        x.Port.Baud = BaudTable[x.SpeedIndex];
        x.Port.Parity = 1;
        PostPortBlock(x.Link, &x.Port);
        ProtocolBlock data = x.Protocol;
        data.ReceiveAckMode = 1;
        data.TransmitHandshakeMode = 1;
        data.AcceptDelayMs = data.AckDelayMs = data.FramePauseMs = 1;
        data.AckTimeoutMs = 300;
        data.Retries = 35;
        PostProtocolBlock(x.Link, &data);
        Sleep(1500);
        // Port status checks stay off for the whole data phase and are turned back on after the
        // end-of-transfer signal.
        x.CheckPortStatus = 0;
        // A SendRecord that reports fewer words than n ends the run as XFER_ABORTED. Otherwise
        // each record waits for the acknowledge of its own id.
        auto send = [&x](uint16_t kind, uint32_t value, const uint16_t* words, uint16_t n, uint16_t id, int cipher) {
            if (x.SendRecord(kind, value, words, n, id, cipher) != n)
                return XFER_ABORTED;
            return x.WaitForMessage(id, FLAG_ACK, nullptr, 0);
        };
        WaypointRecord waypoint;
        BuildWaypointRecord(1, db.GetWaypoint(1), waypoint);
        WaypointCommentRecord comment;
        BuildWaypointCommentRecord(1, db.GetRemark(1), comment);
        AlertRecord alert;
        BuildAlertRecord(2, *db.GetAlertDatabase()->GetAlert(2), alert);
        std::vector<RouteRecord> route;
        BuildRouteRecords(3, *db.GetRouteDatabase()->GetRoute(3), route);
        if ((r = send(0, 0, LayoutWords(waypoint), LayoutWordCount<WaypointRecord>(), MSG_WAYPOINT, MISSION_CIPHER)) ||
            (r = send(0, 0, LayoutWords(comment), LayoutWordCount<WaypointCommentRecord>(), MSG_WAYPOINT_COMMENT,
                      MISSION_CIPHER)) ||
            (r = send(0, 0, LayoutWords(alert), LayoutWordCount<AlertRecord>(), MSG_ALERT, MISSION_CIPHER)))
            return r;
        for (const RouteRecord& chunk : route)
            if ((r = send(0, 0, LayoutWords(chunk), LayoutWordCount<RouteRecord>(), MSG_ROUTE, MISSION_CIPHER)))
                return r;
        // Blocks of at most MAP_BLOCK_WORDS words, with the last one shorter. offset is the
        // block's word position within its type. An empty type sends no block, because the loop
        // test already fails at offset 0.
        for (uint16_t t = 0; t < 8; ++t)
            for (uint32_t offset = 0; offset < types[t].size(); offset += MAP_BLOCK_WORDS) {
                const uint16_t n = static_cast<uint16_t>(std::min<size_t>(MAP_BLOCK_WORDS, types[t].size() - offset));
                if ((r = send(t, offset, types[t].data() + offset, n, MSG_MAP_BLOCK, MAP_DATA_CIPHER)))
                    return r;
            }
        // The end-of-transfer signal gets no wait for an answer. The steps report XFER_COMPLETE
        // themselves.
        x.PostSignal(MSG_END_OF_TRANSFER, DATA);
        x.CheckPortStatus = 1;
        Sleep(1500);
        return XFER_COMPLETE;
    });
    // Report waits for the simulator's run to finish, so the fields below describe the whole
    // transfer.
    const std::string report = Report();
    EXPECT_EQ(result, XFER_COMPLETE) << report;
    ExpectOneEnd(WM_XFER_COMPLETE);
    ASSERT_EQ(replies.size(), 2u);
    for (const TransferReplyMessage& reply : replies) {
        EXPECT_EQ(reply.ReplyFlags, 0xE000);
        EXPECT_EQ(reply.SpeedBit, 8);
        EXPECT_EQ(reply.ObjectCount, 3);
        EXPECT_EQ(reply.PresenceBitmap[0], 7);
        EXPECT_EQ(reply.AcceptedContents, 0x4001);
        EXPECT_EQ(reply.KindCodes[2], 0x808040u);
    }
    EXPECT_EQ(XferHarness::Field(report, "failure"), "none") << report;
    const std::string seen = XferHarness::Field(report, "seen");
    // The clean run has 15 ids, which is 14 commas. The faulty run needs at least 17 commas, that
    // is 18 ids, one more for each of the three records sent twice.
    if (!faults)
        EXPECT_EQ(seen, "0,5103,9810,9811,9811,9811,5110,5311,5119,5312,5312,43979,43979,43979,43985");
    else
        EXPECT_GE(std::count(seen.begin(), seen.end(), ','), 17) << "three records came twice: " << seen;
    // Every message the simulator counted also passed its check.
    EXPECT_EQ(XferHarness::Field(report, "messages"), XferHarness::Field(report, "checked")) << report;
    EXPECT_EQ(XferHarness::Field(report, "records"), "5");
    EXPECT_EQ(XferHarness::Field(report, "blocks"), "3");
    EXPECT_EQ(XferHarness::Field(report, "switched"), "1");
    EXPECT_EQ(XferHarness::Field(report, "done"), "1");
    const std::string held = "objects=3 words=600,0,3,0,0,0,0,0 mission=5";
    EXPECT_EQ(harness->Sim("store"), held);
    // The store goes through a file and back.
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    // The temporary file name includes the process id, so test processes running at the same time
    // do not share it. The store must be the same after a save, a clear and a load.
    const std::string file = std::string(path) + "xfer-store-" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(harness->Sim("store save " + file), "ok");
    EXPECT_EQ(harness->Sim("store clear"), "ok");
    EXPECT_EQ(harness->Sim("store load " + file), "ok");
    EXPECT_EQ(harness->Sim("store"), held);
    DeleteFileA(file.c_str());
}

// The receive worker's negotiation, then the simulator's records and blocks
// taken with DecryptMessage.
TEST_F(Harness, ReceiveNegotiationAndData)
{
    // With twophase=0 the simulator sends a single phase-0 request, as checked at the end.
    // badsum=1 spoils one record checksum.
    ASSERT_EQ(harness->Sim("profile speed=0x0F twophase=0"), "ok");
    ASSERT_EQ(harness->Sim("store fill objects=3 types=600,0,3 waypoints=2"), "ok");
    ASSERT_EQ(harness->Sim("mfault badsum=1"), "ok");
    ASSERT_EQ(harness->Sim("play receive"), "ok");
    TransferRequestMessage request = {};
    std::vector<DirectoryObject> directory;
    int spoiled = 0;
    std::vector<uint16_t> received[8];
    std::vector<std::vector<uint16_t>> waypoints;
    XferResult result = harness->Run([&](DataXfer& x) {
        XferResult r;
        if ((r = x.ResetLink()))
            return r;
        // The receive request goes out before the protocol block is posted. Its acknowledge and
        // the query's acknowledge are then awaited in that order.
        const uint16_t ask[6] = {1, 0, 0, 0, 0, 2};
        x.PostDataMessage(MSG_RECEIVE_REQUEST, ask, sizeof(ask));
        x.Protocol.ReceiveAckMode = 2;
        PostProtocolBlock(x.Link, &x.Protocol);
        if ((r = x.WaitForMessage(MSG_RECEIVE_REQUEST, FLAG_ACK, nullptr, 0)) ||
            (r = x.WaitForMessage(MSG_QUERY, FLAG_ACK, nullptr, 0)))
            return r;
        x.PostSignal(MSG_START, DATA);
        if ((r = x.WaitForMessage(MSG_START, FLAG_ACK, nullptr, 0)))
            return r;
        // count starts at 1 and is replaced by each directory message's MessageCount, so the loop
        // reads as many messages as the sender announces. Entries with ObjectType 0 are skipped.
        for (uint16_t i = 1, count = 1; i <= count; ++i) {
            MapDirectoryMessage message;
            if ((r = x.WaitForMessage(MSG_MAP_DIRECTORY, FLAG_ACK_REQUEST, &message, sizeof(message))))
                return r;
            x.WaitForMessage(MSG_MAP_DIRECTORY, FLAG_ACK, nullptr, 0);
            count = message.MessageCount;
            for (const DirectoryEntry& entry : message.Entries)
                if (entry.ObjectType)
                    directory.push_back({entry.ObjectType, entry.KindCode});
        }
        if ((r = x.WaitForMessage(MSG_TRANSFER_REQUEST, FLAG_ACK_REQUEST, &request, sizeof(request))))
            return r;
        x.WaitForMessage(MSG_TRANSFER_REQUEST, FLAG_ACK, nullptr, 0);
        TransferReplyMessage reply = {};
        // The reply accepts everything offered and sets one presence bit per directory object.
        // Three objects give bits 0..2. The first three kind codes are copied, and no bank has a
        // memory limit.
        reply.SpeedBit = static_cast<uint16_t>(x.NegotiateSpeed(1, request.SpeedBits));
        reply.AcceptedContents = request.OfferedContents;
        reply.ReplyFlags = REPLY_VALID | REPLY_KIND_CODES_SUPPORTED | REPLY_SIZES_FIT;
        reply.ObjectCount = static_cast<uint16_t>(directory.size());
        for (unsigned k = 0; k < directory.size(); ++k)
            SetPresenceBit(reply.PresenceBitmap, k);
        std::copy(x.KindCodes, x.KindCodes + 3, reply.KindCodes);
        reply.Banks = x.Banks;
        for (unsigned k = 0; k < x.Banks; ++k)
            reply.MegabytesPerBank[k] = NO_MEMORY_LIMIT;
        if ((r = x.WaitForAcknowledge(x.PostDataMessage(MSG_TRANSFER_REPLY, &reply, sizeof(reply)))))
            return r;
        // From here the worker answers each message itself with ACK or NACK, at the baud the
        // negotiation picked.
        x.Protocol.ReceiveAckMode = 0;
        x.Protocol.TransmitHandshakeMode = 2;
        PostProtocolBlock(x.Link, &x.Protocol);
        x.Port.Parity = 1;
        x.Port.Baud = BaudTable[x.SpeedIndex];
        PostPortBlock(x.Link, &x.Port);

        // Records and blocks, each answered by the worker itself.
        auto take = [&x, &spoiled](uint16_t id, int cipher, std::vector<uint16_t>& data, MessageSubHeader& header) {
            for (;;) {
                uint16_t message[504];
                XferResult r = x.WaitForMessage(id, FLAG_ACK_REQUEST, message, sizeof(message));
                if (r)
                    return r;
                data.assign(MAP_BLOCK_WORDS, 0);
                const int n = x.DecryptMessage(message, 504, data.data(), MAP_BLOCK_WORDS, cipher);
                if (n == 0) {
                    ++spoiled;
                    x.PostSignal(id, NACK);
                    continue;
                }
                data.resize(n);
                header = ReadSubHeader(message);
                x.PostSignal(id, ACK);
                return XFER_OK;
            }
        };
        std::vector<uint16_t> data;
        MessageSubHeader header;
        for (int i = 0; i < 2; ++i) {
            if ((r = take(MSG_WAYPOINT, MISSION_CIPHER, data, header)))
                return r;
            waypoints.push_back(data);
        }
        // RecordKind & 7 picks the type, and header.Value must equal the words already held for
        // it. So blocks have to arrive in order with no gap, the first one at offset 0.
        for (int block = 0; block < 3; ++block) {
            if ((r = take(MSG_MAP_BLOCK, MAP_DATA_CIPHER, data, header)))
                return r;
            EXPECT_EQ(header.Value, received[header.RecordKind & 7].size());
            received[header.RecordKind & 7].insert(received[header.RecordKind & 7].end(), data.begin(), data.end());
        }
        // Any nonzero result from the end-of-transfer wait becomes XFER_FAILED.
        return x.WaitForMessage(MSG_END_OF_TRANSFER, FLAG_ACK_REQUEST, nullptr, 0) ? XFER_FAILED : XFER_COMPLETE;
    });
    EXPECT_EQ(result, XFER_COMPLETE);
    ExpectOneEnd(WM_XFER_COMPLETE);
    EXPECT_EQ(directory.size(), 3u);
    EXPECT_EQ(request.Phase, 0);
    EXPECT_EQ(request.OfferedContents, CONTENT_MAPS | CONTENT_MISSION);
    EXPECT_EQ(request.EntryCount, 2);
    EXPECT_EQ(request.Entries[0].SizeWords, 600u);
    EXPECT_EQ(request.Entries[2].SizeWords, 3u);
    EXPECT_EQ(spoiled, 1) << "the spoiled record checksum gives 0 and is sent again";
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(waypoints[1].size(), 78u);
    EXPECT_EQ(waypoints[1][1], 2) << "waypoint number";
    EXPECT_EQ(received[0].size(), 600u);
    EXPECT_EQ(received[2].size(), 3u);
    EXPECT_EQ(received[2][2], TestPatternWord(3, 2));
    const std::string report = Report();
    EXPECT_EQ(XferHarness::Field(report, "failure"), "none") << report;
    EXPECT_EQ(XferHarness::Field(report, "seen"), "0,5000,5105,9812");
    EXPECT_EQ(XferHarness::Field(report, "messages"), XferHarness::Field(report, "checked")) << report;
    EXPECT_EQ(XferHarness::Field(report, "speed"), "8");
    EXPECT_EQ(XferHarness::Field(report, "switched"), "1");
    EXPECT_EQ(XferHarness::Field(report, "nacks"), "1");
    EXPECT_EQ(XferHarness::Field(report, "sent"), "5");
}

}  // namespace
