// What a hostile receiver can send, through the receive worker's own steps
// in this process: records and map blocks are taken from frames that end at
// a no-access page, so a read past a frame faults; the decoding keeps only
// what the mission model takes; map types count only once and whole; the
// transfer reply is valid whatever came before it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ReceiverReal.h"
#include "mission/MissionDatabase.h"
#include "seriallink/Porvex.h"
#include "tests/support/GuardedPages.h"
#include "tests/transfer/worker/InProcessLink.h"
#include "tests/transfer/worker/XferTestSupport.h"
#include "transfer/DataXferReceive.h"

namespace {

// A frame is placed so that its last word is the last word before a
// no-access page.
class GuardedFrame {
public:
    // The slot of a received frame; held words may be fewer than the frame's
    // own word count says (a frame cut short).
    const LinkSlot* Place(const std::vector<uint16_t>& frame, unsigned heldWords)
    {
        const size_t frameBytes = heldWords * 2u;
        const size_t bytes = offsetof(LinkSlot, Frame) + std::max<size_t>(frameBytes, sizeof(LinkSlot::Frame));
        uint8_t* at = m_Pages.End() - bytes;
        std::memset(m_Pages.Begin(), 0, m_Pages.Size());
        LinkSlot* slot = reinterpret_cast<LinkSlot*>(at);
        slot->Flags = SLOT_READY | SLOT_FROM_CHILD;
        slot->Kind = DATA;
        slot->FrameWords = static_cast<uint16_t>(heldWords);
        std::memcpy(at + offsetof(LinkSlot, Frame), frame.data(), std::min(frameBytes, frame.size() * 2));
        return slot;
    }

private:
    GuardedPages m_Pages{4096};
};

// A receive object with a link whose child side this test plays.
class ReceiveInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        receive.reset(new DataXferReceive(GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(OpenInProcessLink(*receive, ProtocolBlock{}, child));
        receive->ResetCounters();
    }
    // A new receive object and link for the next case of a table.
    void Fresh()
    {
        TearDown();
        SetUp();
    }
    void TearDown() override
    {
        CloseInProcessLink(*receive, child);
        MSG msg;  // the worker's posts without a dialog
        while (PeekMessageW(&msg, nullptr, WM_APP, WM_APP + 20, PM_REMOVE)) {
        }
    }

    // A record message as the receiver sends it: sub-header, enciphered body.
    std::vector<uint16_t> RecordFrame(uint16_t id, uint16_t kind, uint32_t value, const std::vector<uint16_t>& data,
                                      int cipher)
    {
        std::vector<uint16_t> message;
        EXPECT_TRUE(BuildRecordMessage(kind, value, data.data(), static_cast<uint16_t>(data.size()), message));
        EXPECT_TRUE(receive->Encrypt(message.data() + SUB_HEADER_WORDS,
                                     static_cast<unsigned>(message.size() - SUB_HEADER_WORDS) * 2, cipher));
        std::vector<uint16_t> frame(message.size() + 6);
        std::copy(message.begin(), message.end(), frame.begin() + FRAME_HEADER_WORDS);
        LinkSlot descriptor = {};
        BuildDataFrame(descriptor, id, frame.data(), static_cast<uint16_t>(message.size()));
        return frame;
    }
    // The answer the worker posted last (ACK or NACK kind), 0 when none.
    uint32_t Answer()
    {
        uint32_t kind = 0;
        while (LinkSlot* slot = PeekTransmit(child)) {
            kind = ClassifyFlagWord(SlotFrame(slot)[FRAME_FLAG_WORD]);
            NextTransmit(child);
        }
        return kind;
    }
    // The end of the transfer; no Porvex logs the END's ACK here.
    void DecodeAtEnd()
    {
        const int waits = receive->WaitCount;
        receive->WaitCount = 0;
        receive->DecodeMissionData();
        receive->WaitCount = waits;
        Answer();
    }

    TestKeys keys;
    std::unique_ptr<DataXferReceive> receive;
    LinkInterface child;
    GuardedFrame guarded;
};

// ---- mission records

struct Sent {
    uint16_t Id;
    std::vector<uint16_t> Words;
};
using Patches = std::vector<std::pair<unsigned, uint16_t>>;  // byte offset, word

template <class Record>
Sent Bytes(uint16_t id, const Record& record, const Patches& patches)
{
    std::vector<uint16_t> words(sizeof(Record) / 2);
    std::memcpy(words.data(), &record, sizeof(Record));
    for (const auto& p : patches)
        words.at(p.first / 2) = p.second;
    return {id, words};
}

Sent Waypoint(int number, const Patches& patches = {}, double latitude = 0)
{
    WaypointRecord r;
    std::memset(&r, 0, sizeof(r));
    r.Flags = 0x0013;
    r.Number = static_cast<uint16_t>(number);
    PutReceiverText(r.Name, sizeof(r.Name), "WP" + std::to_string(number));
    r.Grid = 3;
    if (latitude == 0)
        latitude = 10 + number % 50;
    const double longitude = 20;
    DoubleToReal48(&latitude, r.Latitude);
    DoubleToReal48(&longitude, r.Longitude);
    r.Datum = 47;
    const float radius = 5;
    FloatToReal32(&radius, r.AlertRadius);
    return Bytes(MSG_WAYPOINT, r, patches);
}

// An alert on up to 15 waypoints: the first two at 20 and 22, the rest from 36.
Sent Alert(int number, const AlertType& type, std::vector<uint16_t> waypoints, const Patches& patches = {})
{
    AlertRecord r;
    std::memset(&r, 0, sizeof(r));
    r.Number = static_cast<uint16_t>(number);
    r.Type = static_cast<uint16_t>(type.GetValue());
    r.Mode = 1;
    PutReceiverText(r.Name, sizeof(r.Name), "AL" + std::to_string(number));
    waypoints.resize(15, 0);
    r.Waypoint1 = waypoints[0];
    r.Waypoint2 = waypoints[1];
    std::copy(waypoints.begin() + 2, waypoints.end(), r.AreaWaypoints);
    const float distance = 50;
    FloatToReal32(&distance, r.Distance);
    r.Flags = 3;
    r.CalcType = static_cast<uint16_t>(NavigationComputation::RhumbLine.GetValue());
    return Bytes(MSG_ALERT, r, patches);
}

// One chunk of a route: chunk of chunks, the route's leg count, these legs.
Sent Chunk(int route, int chunk, int chunks, int legCount, const std::vector<uint16_t>& legs,
           const Patches& patches = {})
{
    RouteRecord r;
    std::memset(&r, 0, sizeof(r));
    r.Flags = 0x7400;
    r.Chunks = static_cast<uint16_t>(chunk << 8 | chunks);
    r.LegCount = static_cast<uint16_t>(legCount);
    r.NumberSA = static_cast<uint16_t>(route);
    PutReceiverText(r.Name, sizeof(r.Name), "R" + std::to_string(route));
    r.ChunkLegs = static_cast<uint16_t>(legs.size());
    const float radius = 5;
    FloatToReal32(&radius, r.AlertRadius);
    for (size_t j = 0; j < legs.size() && j < ROUTE_CHUNK_LEGS; ++j)
        r.Legs[j].Waypoint = legs[j];
    return Bytes(MSG_ROUTE, r, patches);
}

std::vector<uint16_t> Legs(unsigned count)
{
    std::vector<uint16_t> legs;
    for (unsigned j = 0; j < count; ++j)
        legs.push_back(static_cast<uint16_t>(1 + j % 5));
    return legs;
}

// The decoded mission beyond waypoints 1 to 5: "W7 A1 R2:3 R3:3/SA", or "absent".
std::string Kept(const DataXferReceive& receive)
{
    MissionDatabase* m = receive.m_MissionDatabase;
    if (!m)
        return "absent";
    std::string kept;
    auto add = [&kept](const std::string& item) { kept += (kept.empty() ? "" : " ") + item; };
    for (unsigned n = 1; n <= 5; ++n)
        if (!m->WaypointExists(n))
            add("-W" + std::to_string(n));
    for (unsigned n = 6; n <= 999; ++n)
        if (m->WaypointExists(n))
            add("W" + std::to_string(n));
    for (unsigned n = 1; n <= 33; ++n)
        if (m->GetAlertDatabase()->GetAlert(n))
            add("A" + std::to_string(n));
    for (unsigned n = 1; n <= 15; ++n)
        if (const Route* route = m->GetRouteDatabase()->GetRoute(n))
            add("R" + std::to_string(n) + ":" + std::to_string(route->GetLegCount()) +
                (route->GetSAEnabled() ? "/SA" : ""));
    return kept;
}

struct DecodeCase {
    const char* Name;
    std::vector<Sent> Records;  // after waypoints 1 to 5, unless Bare
    const char* Kept;
    unsigned Dropped;
    bool Bare;
};

TEST_F(ReceiveInput, DecoderKeepsOnlyWhatTheMissionModelTakes)
{
    const AlertType& anchor = AlertType::Anchor;
    const AlertType& area = AlertType::Area;
    const std::vector<DecodeCase> cases = {
        // Waypoints.
        {"waypoint in use", {Waypoint(7)}, "W7", 0},
        {"waypoint not in use", {Waypoint(7, {{0, 0x0012}})}, "", 0},
        {"waypoint numbers 0, 1000, -1", {Waypoint(0), Waypoint(1000), Waypoint(0xFFFF)}, "", 3},
        {"waypoint at latitude 95", {Waypoint(7, {}, 95)}, "", 1},
        // Alerts: every waypoint named exists, each type has the ones it needs.
        {"anchor on waypoint 2", {Alert(1, anchor, {2})}, "A1", 0},
        {"anchor without waypoint", {Alert(1, anchor, {0})}, "", 1},
        {"hazard on waypoint 0x8000", {Alert(1, AlertType::Hazard, {0x8000})}, "", 1},
        {"anchor on waypoint 0xFFFF", {Alert(1, anchor, {0xFFFF})}, "", 1},
        {"anchor on missing waypoint 9", {Alert(1, anchor, {9})}, "", 1},
        {"phase line 1-2", {Alert(1, AlertType::PhaseLine, {1, 2})}, "A1", 0},
        {"boundary line 1-0", {Alert(1, AlertType::BoundaryLine, {1, 0})}, "", 1},
        {"boundary line 0x8001-2", {Alert(1, AlertType::BoundaryLine, {0x8001, 2})}, "", 1},
        {"corridor 1-2", {Alert(1, AlertType::Corridor, {1, 2})}, "A1", 0},
        {"buffer zone 1-0", {Alert(1, AlertType::BufferZone, {1, 0})}, "", 1},
        {"area 1-2-3", {Alert(1, area, {1, 2, 3})}, "A1", 0},
        {"area of 15", {Alert(1, area, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5})}, "A1", 0},
        {"area of two", {Alert(1, area, {1, 2})}, "", 1},
        {"area 1-2-0-4, a place missing", {Alert(1, area, {1, 2, 0, 4})}, "", 1},
        {"area 0-2-3-4, the first missing", {Alert(1, area, {0, 2, 3, 4})}, "", 1},
        {"area 1-2-3-9, 9 missing", {Alert(1, area, {1, 2, 3, 9})}, "", 1},
        {"area 0xFFFF-2-3-4", {Alert(1, area, {0xFFFF, 2, 3, 4})}, "", 1},
        {"area 1-2-3, unused places 0xFFFF",
         {Alert(1, area, {1, 2, 3, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                          0xFFFF, 0xFFFF})},
         "A1", 0},
        {"area 1-2-3-0xFFFF-5, a place missing", {Alert(1, area, {1, 2, 3, 0xFFFF, 5})}, "", 1},
        {"position error, unit 99", {Alert(1, AlertType::PositionError2D, {}, {{28, 99}})}, "", 1},
        {"alert number 34, type 7", {Alert(34, anchor, {1}), Alert(2, anchor, {1}, {{6, 7}})}, "", 2},
        {"alert number again", {Alert(1, anchor, {1}), Alert(2, anchor, {2}), Alert(1, anchor, {3})}, "A1 A2", 1},
        {"alert not in use", {Alert(1, anchor, {0}, {{30, 0}})}, "", 0},
        // Routes: whole, every leg an existing waypoint.
        {"route of 3", {Chunk(1, 1, 1, 3, Legs(3))}, "R1:3", 0},
        {"route SA byte 7", {Chunk(1, 1, 1, 3, Legs(3), {{6, 0x0701}})}, "R1:3/SA", 0},
        {"route without legs flag", {Chunk(1, 1, 1, 3, Legs(3), {{0, 0x6400}})}, "", 1},
        {"route of no legs", {Chunk(1, 1, 1, 0, {})}, "", 1},
        {"route legs all 0", {Chunk(1, 1, 1, 3, {0, 0, 0})}, "", 1},
        {"route leg 0 among legs", {Chunk(1, 1, 1, 3, {1, 0, 2})}, "", 1},
        {"route leg on missing waypoint 9", {Chunk(1, 1, 1, 3, {1, 9, 2})}, "", 1},
        {"route of 33 in two chunks", {Chunk(1, 1, 2, 33, Legs(28)), Chunk(1, 2, 2, 33, Legs(5))}, "R1:33", 0},
        {"route chunks 2 then 1", {Chunk(1, 2, 2, 33, Legs(5)), Chunk(1, 1, 2, 33, Legs(28))}, "R1:33", 0},
        {"route chunk 2 missing", {Chunk(1, 1, 2, 33, Legs(28))}, "", 1},
        {"route chunk 1 missing", {Chunk(1, 2, 2, 33, Legs(5))}, "", 1},
        {"route chunk 1 twice", {Chunk(1, 1, 2, 33, Legs(28)), Chunk(1, 2, 2, 33, Legs(5)), Chunk(1, 1, 2, 33, Legs(28))},
         "", 1},
        {"route declares 40 legs, holds 33", {Chunk(1, 1, 2, 40, Legs(28)), Chunk(1, 2, 2, 40, Legs(5))}, "", 1},
        {"route chunks disagree on their count", {Chunk(1, 1, 2, 33, Legs(28)), Chunk(1, 2, 3, 33, Legs(5))}, "", 1},
        {"route chunk 1 of 27 legs", {Chunk(1, 1, 2, 32, Legs(27)), Chunk(1, 2, 2, 32, Legs(5))}, "", 1},
        {"route chunk of 200 legs", {Chunk(1, 1, 1, 200, Legs(28), {{18, 200}})}, "", 1},
        {"route chunk number 0", {Chunk(1, 0, 1, 3, Legs(3))}, "", 1},
        {"routes 0 and 16", {Chunk(0, 1, 1, 3, Legs(3)), Chunk(16, 1, 1, 3, Legs(3))}, "", 2},
        {"routes interleaved",
         {Chunk(1, 1, 2, 33, Legs(28)), Chunk(2, 1, 1, 3, Legs(3)), Chunk(1, 2, 2, 33, Legs(5))},
         "R1:33 R2:3", 0},
        {"route chunk empty", {Chunk(1, 1, 1, 3, Legs(3), {{0, 0}})}, "", 0},
        // Nothing that can be kept: the mission is not present.
        {"no waypoint kept", {Waypoint(0), Alert(1, anchor, {1}), Chunk(1, 1, 1, 1, {1})}, "absent", 3, true},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        receive->MissionState = CONTENT_PENDING;
        std::vector<Sent> sent;
        if (!c.Bare)
            for (int n = 1; n <= 5; ++n)
                sent.push_back(Waypoint(n));
        sent.insert(sent.end(), c.Records.begin(), c.Records.end());
        for (const Sent& s : sent) {
            const std::vector<uint16_t> frame = RecordFrame(s.Id, 0, 0, s.Words, MISSION_CIPHER);
            const LinkSlot* slot = guarded.Place(frame, static_cast<unsigned>(frame.size()));
            ASSERT_EQ(receive->StoreMissionRecord(s.Id, slot), XFER_OK);
            ASSERT_EQ(Answer(), static_cast<uint32_t>(ACK));
        }
        receive->MissionState = CONTENT_COMPLETE;
        DecodeAtEnd();
        EXPECT_EQ(Kept(*receive), c.Kept);
        EXPECT_EQ(receive->m_DroppedItems, c.Dropped);
        EXPECT_EQ(receive->MissionState, c.Bare ? CONTENT_ABSENT : CONTENT_COMPLETE);
    }
}

// Frames shorter than their own word count, or than a record, are refused
// before anything is read through them.
TEST_F(ReceiveInput, FramesCutShortAreRefused)
{
    receive->MissionState = CONTENT_PENDING;
    const Sent waypoint = Waypoint(7);
    const std::vector<uint16_t> frame = RecordFrame(MSG_WAYPOINT, 0, 0, waypoint.Words, MISSION_CIPHER);
    for (unsigned held : {0u, 5u, 6u, 20u, static_cast<unsigned>(frame.size()) - 1}) {
        SCOPED_TRACE(held);
        ASSERT_EQ(receive->StoreMissionRecord(MSG_WAYPOINT, guarded.Place(frame, held)), XFER_OK);
        EXPECT_EQ(Answer(), static_cast<uint32_t>(NACK));
    }
    EXPECT_EQ(receive->m_WaypointCount, 0);
    // A record message whose body is longer than a record of its id.
    std::vector<uint16_t> longer = waypoint.Words;
    longer.resize(96);
    const std::vector<uint16_t> wrong = RecordFrame(MSG_WAYPOINT, 0, 0, longer, MISSION_CIPHER);
    ASSERT_EQ(receive->StoreMissionRecord(MSG_WAYPOINT, guarded.Place(wrong, static_cast<unsigned>(wrong.size()))),
              XFER_OK);
    EXPECT_EQ(Answer(), static_cast<uint32_t>(NACK));
    EXPECT_EQ(receive->m_WaypointCount, 0);
}

// ---- map blocks

struct Block {
    uint16_t Type;
    uint32_t Offset;
    uint16_t Words;
    XferResult Result;
    uint32_t Answer;  // ACK, NACK, or 0 for none
};

struct MapsCase {
    const char* Name;
    std::vector<uint32_t> Sizes;  // words per map type of the request
    std::vector<Block> Blocks;
    ContentState Maps;  // at the end of the transfer
};

// The words of a block as these tests fill it.
std::vector<uint16_t> BlockWords(const Block& b)
{
    std::vector<uint16_t> words(b.Words);
    for (uint16_t w = 0; w < b.Words; ++w)
        words[w] = static_cast<uint16_t>(b.Type << 12 | ((b.Offset + w) & 0xFFF));
    return words;
}

TEST_F(ReceiveInput, MapsAreCompleteOnlyWithEveryTypeOnceAndWhole)
{
    const uint32_t none = 0;
    const std::vector<MapsCase> cases = {
        {"well formed", {4, 4, 2},
         {{0, 0, 4, XFER_OK, ACK}, {1, 0, 4, XFER_OK, ACK}, {2, 0, 2, XFER_OK, ACK}}, CONTENT_COMPLETE},
        {"types in another order", {4, 4, 2},
         {{2, 0, 2, XFER_OK, ACK}, {0, 0, 4, XFER_OK, ACK}, {1, 0, 4, XFER_OK, ACK}}, CONTENT_COMPLETE},
        {"a block repeated", {600, 2},
         {{0, 0, 498, XFER_OK, ACK}, {0, 0, 498, XFER_OK, ACK}, {0, 498, 102, XFER_OK, ACK}, {1, 0, 2, XFER_OK, ACK}},
         CONTENT_COMPLETE},
        // Type 0 twice, type 1 never: the counts alone would add up.
        {"a type sent twice, another never", {4, 4, 2},
         {{0, 0, 4, XFER_OK, ACK}, {2, 0, 2, XFER_OK, ACK}, {0, 0, 4, XFER_ABORTED, none}}, CONTENT_FAILED},
        {"a type missing", {4, 4, 2}, {{0, 0, 4, XFER_OK, ACK}, {2, 0, 2, XFER_OK, ACK}}, CONTENT_PENDING},
        {"a type cut short", {600, 2}, {{0, 0, 498, XFER_OK, ACK}, {1, 0, 2, XFER_ABORTED, none}}, CONTENT_FAILED},
        {"a gap", {1000}, {{0, 0, 498, XFER_OK, ACK}, {0, 996, 4, XFER_ABORTED, none}}, CONTENT_FAILED},
        {"a block of the wrong length", {4}, {{0, 0, 3, XFER_OK, NACK}}, CONTENT_PENDING},
        {"a type the request does not hold", {4}, {{3, 0, 4, XFER_OK, NACK}}, CONTENT_PENDING},
    };
    for (const MapsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        receive->MapsState = CONTENT_PENDING;
        for (size_t t = 0; t < c.Sizes.size(); ++t) {
            receive->MapTypeTable[t].SizeWords = c.Sizes[t];
            receive->TotalWords += c.Sizes[t];
            receive->TotalBlocks += (c.Sizes[t] + MAP_BLOCK_WORDS - 1) / MAP_BLOCK_WORDS;
        }
        receive->MapBuffers[0] = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, receive->TotalWords * 2);
        ASSERT_NE(receive->MapBuffers[0], nullptr);
        receive->m_WritePointer = static_cast<uint16_t*>(receive->MapBuffers[0]);
        std::vector<uint16_t> stored;  // what a whole receive holds, back to back in the order of arrival
        const Block* last = nullptr;
        for (const Block& b : c.Blocks) {
            SCOPED_TRACE(testing::Message() << b.Type << "@" << b.Offset);
            const std::vector<uint16_t> words = BlockWords(b);
            const std::vector<uint16_t> frame = RecordFrame(MSG_MAP_BLOCK, b.Type, b.Offset, words, MAP_DATA_CIPHER);
            const XferResult r = receive->StoreMapBlock(guarded.Place(frame, static_cast<unsigned>(frame.size())));
            EXPECT_EQ(r, b.Result);
            EXPECT_EQ(Answer(), b.Answer);
            // As the receive phase takes it: no later block is acted on.
            if (r == XFER_ABORTED) {
                receive->MapsState = CONTENT_FAILED;
                break;
            }
            if (!(last && last->Type == b.Type && last->Offset == b.Offset))
                stored.insert(stored.end(), words.begin(), words.end());
            last = &b;
        }
        DecodeAtEnd();
        EXPECT_EQ(receive->MapsState, c.Maps);
        if (c.Maps == CONTENT_COMPLETE) {
            ASSERT_EQ(stored.size(), receive->TotalWords);
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), static_cast<const uint16_t*>(receive->MapBuffers[0])));
        }
    }
}

// ---- the transfer reply

struct Directory {
    uint16_t Number, Count;
    std::vector<uint32_t> Kinds;  // kind codes of vector maps
};

class ReceiveReply : public ReceiveInput {
protected:
    void Queue(uint16_t id, const std::vector<uint16_t>& body)
    {
        std::vector<uint16_t> frame(FRAME_HEADER_WORDS + SUB_HEADER_WORDS + body.size() + 1, 0);
        std::copy(body.begin(), body.end(), frame.begin() + FRAME_HEADER_WORDS + SUB_HEADER_WORDS);
        LinkSlot d = {};
        BuildDataFrame(d, id, frame.data(), static_cast<uint16_t>(SUB_HEADER_WORDS + body.size()));
        d.Flags = SLOT_READY | SLOT_FROM_CHILD;
        d.StartTicks = PerformanceTicks();
        ASSERT_NE(PostReceived(child, d, frame.data()), 0u);
        LinkSlot ack = {};
        BuildControlFrame(ack, id, ACK);
        ack.Flags = SLOT_READY | SLOT_FROM_CHILD;
        ack.StartTicks = PerformanceTicks();
        ASSERT_NE(PostReceived(child, ack, nullptr), 0u);
    }
    // The reply's flags after these directory messages and a request of one
    // 10-word map type that offers both contents.
    uint16_t ReplyFlagsAfter(const std::vector<Directory>& directories)
    {
        Fresh();
        receive->MapsState = CONTENT_PENDING;
        receive->MissionState = CONTENT_PENDING;
        receive->OwnSpeedMask = SPEED_115200;
        for (const Directory& d : directories) {
            MapDirectoryMessage body;
            std::memset(&body, 0, sizeof(body));
            body.MessageNumber = d.Number;
            body.MessageCount = d.Count;
            for (size_t e = 0; e < d.Kinds.size(); ++e) {
                body.Entries[e].ObjectType = 1;
                body.Entries[e].KindCode = d.Kinds[e];
            }
            Queue(MSG_MAP_DIRECTORY, Words(&body, sizeof(body)));
            EXPECT_EQ(receive->ReceiveDirectory(), XFER_OK);
        }
        TransferRequestMessage request;
        std::memset(&request, 0, sizeof(request));
        request.SpeedBits = SPEED_115200;
        request.OfferedContents = CONTENT_MAPS | CONTENT_MISSION;
        request.EntryCount = 1;
        request.Entries[0].SizeWords = 10;
        Queue(MSG_TRANSFER_REQUEST, Words(&request, sizeof(request)));
        uint16_t phase = 0;
        EXPECT_EQ(receive->ReceiveTransferRequest(phase), XFER_OK);
        // The reply goes out; a cancel ends the wait for its answer at once.
        SetEvent(receive->CancelEvent);
        EXPECT_EQ(receive->SendTransferReply(), XFER_ABORTED);
        LinkSlot* slot = PeekTransmit(child);
        EXPECT_NE(slot, nullptr);
        if (!slot || SlotFrame(slot)[FRAME_MESSAGE_ID] != MSG_TRANSFER_REPLY)
            return 0;
        TransferReplyMessage reply;
        std::memcpy(&reply, SlotFrame(slot) + FRAME_HEADER_WORDS + SUB_HEADER_WORDS, sizeof(reply));
        return reply.ReplyFlags;
    }
    static std::vector<uint16_t> Words(const void* body, size_t bytes)
    {
        const uint16_t* w = static_cast<const uint16_t*>(body);
        return std::vector<uint16_t>(w, w + bytes / 2);
    }
};

TEST_F(ReceiveReply, FlagsFollowTheTableWhateverArrived)
{
    const uint32_t good = 0x808040, unsupported = 0x900000;
    EXPECT_EQ(ReplyFlagsAfter({{1, 1, {good, good}}}), 0xE000);
    EXPECT_EQ(ReplyFlagsAfter({{1, 1, {good, unsupported}}}), 0xA000);
    // Message 1 never came: still a valid reply.
    EXPECT_EQ(ReplyFlagsAfter({{2, 1, {good}}}) & REPLY_VALID, REPLY_VALID);
    // Message 2 before message 1: its unsupported object still counts.
    EXPECT_EQ(ReplyFlagsAfter({{2, 2, {unsupported}}, {1, 2, std::vector<uint32_t>(30, good)}}), 0xA000);
}

}  // namespace
