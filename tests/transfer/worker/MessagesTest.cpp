/*
 * Checks the transfer's message builders against exact words and bytes. It covers the record
 * envelope with its sub-header, checksum and padding, and the plain directory, presence and
 * request bodies. It also covers the waypoint, comment, route and alert records built from a live
 * MissionDatabase. Fixed-width text is compared as whole strings so that padding counts, and
 * packed reals are turned back into double or float, so checks compare values rather than bit
 * patterns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Enumeration.h"
#include "core/ReceiverReal.h"
#include "mission/MissionDatabase.h"
#include "transfer/ReceiverMessages.h"

namespace {

// Adds with wraparound at 65536 on every step, the arithmetic the checksum is built for: a body
// whose covered words total zero modulo 65536 passes.
uint16_t Sum(const uint16_t* words, size_t count)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>(sum + words[i]);
    return sum;
}

// Keeps all width bytes, blanks and zeros included, so an expected string must spell out its
// padding too.
std::string Text(const char* field, size_t width)
{
    return std::string(field, width);
}

// Goes through the library's own conversion, so the expected value can be an ordinary double.
double Real48(const uint16_t words[3])
{
    double value;
    Real48ToDouble(words, &value);
    return value;
}

float Real32(const uint16_t words[2])
{
    float value;
    Real32ToFloat(words, &value);
    return value;
}

}  // namespace

// RecordBodyWords pads the data count plus two words up to a multiple of four: 78 + 2 = 80, 96 + 2
// = 98 becomes 100, and 3 + 2 = 5 becomes 8. The body is a zero word, the checksum word, the data
// and zero padding, after a four-word sub-header.
TEST(RecordEnvelope, BodySizesChecksumAndPad)
{
    struct {
        uint16_t n, p;
    } cases[] = {{78, 80}, {62, 64}, {96, 100}, {497, 500}, {498, 500}, {1, 4}, {2, 4}, {3, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(RecordBodyWords(c.n), c.p);
        std::vector<uint16_t> data(c.n);
        for (uint16_t i = 0; i < c.n; ++i)
            data[i] = static_cast<uint16_t>(0x9E37 * (i + 1));
        std::vector<uint16_t> words;
        ASSERT_TRUE(BuildRecordMessage(0, 0, data.data(), c.n, words));
        ASSERT_EQ(words.size(), 4u + c.p);  // the frame's WordCount
        const uint16_t* body = words.data() + 4;
        EXPECT_EQ(body[0], 0);
        // For n = 3 and p = 8 the checksum word, three data words and three pad words, seven in
        // all, must total zero.
        EXPECT_EQ(Sum(body + 1, c.p - 1), 0) << "checksum covers data and pad";
        EXPECT_TRUE(std::equal(data.begin(), data.end(), body + 2));
        for (uint16_t i = c.n + 2; i < c.p; ++i)
            EXPECT_EQ(body[i], 0);
    }
    std::vector<uint16_t> words;
    uint16_t one = 1;
    // A zero count and a null data pointer are both refused before anything is built.
    EXPECT_FALSE(BuildRecordMessage(0, 0, &one, 0, words));
    EXPECT_FALSE(BuildRecordMessage(0, 0, nullptr, 1, words));
    std::vector<uint16_t> big(499);
    EXPECT_FALSE(BuildRecordMessage(0, 0, big.data(), 499, words)) << "a frame holds at most 498 record words";
}

// The sub-header is four words: record kind, the value's low and high words, and the data word
// count. 996 fits in the low word, so the high word is zero, while 0x12345 splits into 0x2345 and
// 0x1, and ReadSubHeader joins them again.
TEST(RecordEnvelope, MapBlockSubHeader)
{
    std::vector<uint16_t> block(498, 7), words;
    ASSERT_TRUE(BuildRecordMessage(1, 996, block.data(), 498, words));
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 996);
    EXPECT_EQ(words[2], 0);
    EXPECT_EQ(words[3], 498);
    MessageSubHeader header = ReadSubHeader(words.data());
    EXPECT_EQ(header.RecordKind, 1);
    EXPECT_EQ(header.Value, 996u);
    EXPECT_EQ(header.DataWords, 498);
    ASSERT_TRUE(BuildRecordMessage(7, 0x12345, block.data(), 5, words));
    EXPECT_EQ(ReadSubHeader(words.data()).Value, 0x12345u) << "the value's high word follows its low word";
}

// A directory message holds 30 entries, so 61 objects need three messages (30, 30, 1) and 60 need
// two, and message i begins with object (i - 1) * 30. The types cycle from 1 to 3 and are never
// zero, so counting entries of nonzero type counts the entries held.
TEST(PlainBodies, DirectoryOf61Objects)
{
    std::vector<DirectoryObject> objects;
    for (int i = 0; i < 61; ++i)
        objects.push_back({static_cast<uint16_t>(1 + i % 3), 0x808000u + i});
    EXPECT_EQ(DirectoryMessageCount(61), 3);
    EXPECT_EQ(DirectoryMessageCount(60), 2);
    EXPECT_EQ(DirectoryMessageCount(0), 0);
    for (uint16_t i = 1; i <= 3; ++i) {
        MapDirectoryMessage message;
        BuildMapDirectory(objects, i, message);
        EXPECT_EQ(message.MessageNumber, i);
        EXPECT_EQ(message.MessageCount, 3);
        size_t held = 0;
        for (const DirectoryEntry& entry : message.Entries)
            held += entry.ObjectType != 0;
        EXPECT_EQ(held, i < 3 ? 30u : 1u);
        EXPECT_EQ(message.Entries[0].KindCode, 0x808000u + (i - 1) * 30);
    }
    const uint8_t* bytes = nullptr;
    MapDirectoryMessage message;
    BuildMapDirectory(objects, 1, message);
    bytes = reinterpret_cast<const uint8_t*>(&message);
    // Entry 1 at byte 18: type 2, then the kind code.
    EXPECT_EQ(bytes[18], 2);
    // Object 1 has type 1 + 1 % 3 = 2 and kind code 0x808001, stored low byte first from byte 20:
    // 0x01 there and 0x80 at byte 22.
    EXPECT_EQ(bytes[20], 0x01);
    EXPECT_EQ(bytes[22], 0x80);
}

// Bit n is bit n % 16 of word n / 16. So 17 sets 0x0002 in word 1 and 99 sets 0x0008 in word 6,
// while 112 would need an eighth word.
TEST(PlainBodies, PresenceBitAndRequest)
{
    uint16_t bitmap[7] = {};
    SetPresenceBit(bitmap, 17);
    EXPECT_EQ(bitmap[1], 0x0002);
    SetPresenceBit(bitmap, 0);
    SetPresenceBit(bitmap, 99);
    SetPresenceBit(bitmap, 112);  // past the bitmap: ignored
    EXPECT_EQ(bitmap[0], 1);
    EXPECT_EQ(bitmap[6], 0x0008);

    MapTypeEntry table[MAP_TYPE_COUNT] = {};
    table[0].SizeWords = 1000;
    table[2].SizeWords = 3;
    TransferRequestMessage request;
    // The first argument lands in byte 0, and the content flags form one little-endian word at
    // bytes 6 and 7. Only map types of nonzero size become entries, here 0 and 2, and each stays
    // in its type's slot, eight bytes apart, so type 2's size sits at 22 + 2 * 8 = 38.
    BuildTransferRequest(0x0F, 0, CONTENT_MAPS | CONTENT_MISSION, table, request);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&request);
    EXPECT_EQ(bytes[0], 0x0F);
    EXPECT_EQ(request.Phase, 0);
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 0x4001);
    EXPECT_EQ(request.EntryCount, 2);
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 1000) << "entry 0's size at byte 22";
    EXPECT_EQ(bytes[38], 3) << "entry 2's size at byte 38";
    BuildTransferRequest(0x0F, 1, CONTENT_MISSION, table, request);
    EXPECT_EQ(request.EntryCount, 0) << "no map entries when maps are not offered";
    EXPECT_EQ(request.Entries[0].SizeWords, 0u);
}

class MissionRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (unsigned n = 1; n <= 30; ++n)
            ASSERT_TRUE(db.CreateWaypoint(n, 0));
    }
    MissionDatabase db;
};

// Text is blank-padded and then has the bytes of each pair swapped. "ALPHA" pads to ten, and its
// pairs "AL", "PH", "A " turn into "LA", "HP", " A"; the datum name "WGD" becomes "GW D  " the
// same way.
TEST_F(MissionRecords, WaypointNameAndFixedFields)
{
    db.SetName(1, "ALPHA");
    WaypointRecord record;
    BuildWaypointRecord(1, db.GetWaypoint(1), record);
    EXPECT_EQ(Text(record.Name, 10), "LAHP A    ");
    EXPECT_EQ(record.Number, 1);
    EXPECT_EQ(record.Grid, 3);
    EXPECT_EQ(record.Datum, 47);
    EXPECT_EQ(Text(record.DatumName, 6), "GW D  ");
    EXPECT_EQ(record.Flags, 0x0013) << "name, position and datum always";
    EXPECT_EQ(record.SecondFlags, 0x000D) << "identity, modification time and SA always";
    EXPECT_EQ(record.ModifiedTime[5], db.GetWaypoint(1).GetModifiedTime().GetYear());
    EXPECT_EQ(record.MovingGrid, 0);
}

// Each optional value set here adds its own flag bit to the always-set ones. A moving waypoint
// repeats its position and datum in the moving fields, so MovingLongitude reads back -33.25.
TEST_F(MissionRecords, WaypointOptionalGroups)
{
    Waypoint waypoint = db.GetWaypoint(2);
    waypoint.SetPosition(Position(12.5, -33.25, &DatumIdentifier::WGD));
    waypoint.SetMagvar(Magvar(4.5f, &MagvarUnit::Degrees, &MagvarType::Local));
    waypoint.SetEHE(PositionError(3.0f, &DistanceUnit::Meters));
    waypoint.SetEPE(PositionError(4.0f, &DistanceUnit::Meters));
    waypoint.SetGroundSpeed(GroundSpeed(20.0f, &SpeedUnit::Kph));
    waypoint.SetGroundTrack(GroundTrack(90.0f, &AngleUnit::Degrees, &NorthReference::TrueNorth));
    waypoint.SetMoving(1);
    WaypointRecord record;
    BuildWaypointRecord(2, waypoint, record);
    EXPECT_EQ(record.Flags, 0x0001 | 0x0002 | 0x0004 | 0x0010 | 0x0040 | 0x0080 | 0x0100);
    EXPECT_EQ(record.SecondFlags, 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0040);
    EXPECT_DOUBLE_EQ(Real48(record.Latitude), 12.5);
    EXPECT_DOUBLE_EQ(Real48(record.MovingLongitude), -33.25);
    EXPECT_EQ(record.MovingDatum, 47);
    EXPECT_FLOAT_EQ(Real32(record.Magvar), 4.5f);
    EXPECT_FLOAT_EQ(Real32(record.EHE), waypoint.GetEHE().GetMeters());
    EXPECT_FLOAT_EQ(Real32(record.EPE), waypoint.GetEPE().GetMeters());
    EXPECT_FLOAT_EQ(Real32(record.GroundSpeed), 20.0f);
    EXPECT_FLOAT_EQ(Real32(record.GroundTrack), 90.0f);
    EXPECT_NE(record.LastFixTime[5], 0);

    // Flags bit 0x0004 stays with any variation, while SecondFlags bit 0x0040 follows the
    // variation's type.
    waypoint.SetMagvar(Magvar(4.5f, &MagvarUnit::Degrees, &MagvarType::Calculated));
    BuildWaypointRecord(2, waypoint, record);
    EXPECT_TRUE(record.Flags & 0x0004);
    EXPECT_FALSE(record.SecondFlags & 0x0040) << "calculated variation is not local";
}

// An empty remark gives no record. Otherwise the number is cut to ten bits (1001 fits and stays
// 1001), the length is written twice, and the text is pair-swapped and padded to 180, so "BRIDGE"
// becomes "RBDIEG" plus 174 blanks.
TEST_F(MissionRecords, CommentOnlyForARemark)
{
    WaypointCommentRecord record;
    EXPECT_FALSE(BuildWaypointCommentRecord(3, "", record));
    ASSERT_TRUE(BuildWaypointCommentRecord(1001, "BRIDGE", record));
    EXPECT_EQ(record.One1, 1);
    EXPECT_EQ(record.One2, 1);
    EXPECT_EQ(record.Number, 1001 & 0x3FF);
    EXPECT_EQ(record.Length, 6);
    EXPECT_EQ(record.Length2, 6);
    EXPECT_EQ(Text(record.Text, 8), "RBDIEG  ");
    EXPECT_EQ(Text(record.Text, 180), "RBDIEG" + std::string(174, ' '));
}

// Legs go out 28 to a record, so 30 legs take two records of 28 and 2. Chunks holds the record's
// place in its high byte and the record count in its low byte, every record carries the full leg
// count, and unused leg slots stay zero.
TEST_F(MissionRecords, RouteChunks)
{
    RouteDatabase* routes = db.GetRouteDatabase();
    ASSERT_TRUE(routes->CreateRoute(4, "LONG"));
    ASSERT_TRUE(routes->CreateRoute(5, "EMPTY"));
    Route* route = routes->GetRoute(4);
    for (unsigned n = 1; n <= 30; ++n)
        ASSERT_TRUE(route->AppendLeg(n));
    route->SetSAEnabled(1);
    std::vector<RouteRecord> records;
    BuildRouteRecords(4, *route, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Chunks, 0x0102);
    EXPECT_EQ(records[1].Chunks, 0x0202);
    EXPECT_EQ(records[0].ChunkLegs, 28);
    EXPECT_EQ(records[1].ChunkLegs, 2);
    EXPECT_EQ(records[1].LegCount, 30);
    EXPECT_EQ(records[0].Flags, 0x7400);
    EXPECT_EQ(records[0].NumberSA, 0x0104);
    EXPECT_EQ(records[0].Legs[27].Waypoint, 28);
    EXPECT_EQ(records[1].Legs[1].Waypoint, 30);
    EXPECT_EQ(records[1].Legs[2].Waypoint, 0);
    EXPECT_FLOAT_EQ(Real32(records[0].AlertRadius), route->GetAlertRadius().GetMeters());
    BuildRouteRecords(5, *routes->GetRoute(5), records);
    EXPECT_TRUE(records.empty()) << "a route without legs sends no record";
}

// Each alert gets the waypoints its class takes, and the record places them. For an area over
// waypoints 5 to 19, the first two fill Waypoint1 and Waypoint2 and the other thirteen go to
// AreaWaypoints, 7 at index 0 through 19 at index 12.
TEST_F(MissionRecords, AlertsByType)
{
    AlertDatabase* alerts = db.GetAlertDatabase();
    struct Case {
        const AlertType* Type;
        uint16_t Waypoint1, Waypoint2;
        bool HasDistance;
    } cases[] = {
        {&AlertType::Hazard, 5, 0, true},        {&AlertType::Anchor, 5, 0, true},
        {&AlertType::Corridor, 5, 6, true},      {&AlertType::BufferZone, 5, 6, true},
        {&AlertType::PhaseLine, 5, 6, false},    {&AlertType::BoundaryLine, 5, 6, false},
        {&AlertType::PositionError2D, 0, 0, true}, {&AlertType::Area, 5, 6, false},
        {&AlertType::TimeDate, 0, 0, false},
    };
    unsigned number = 0;
    for (const Case& c : cases) {
        ++number;
        SCOPED_TRACE(c.Type->GetName());
        ASSERT_TRUE(alerts->CreateAlert(number, c.Type, "ALERT"));
        Alert* alert = alerts->GetAlert(number);
        if (auto* circle = dynamic_cast<AlertCircle*>(alert)) {
            circle->SetWaypoint(5);
        } else if (auto* area = dynamic_cast<AlertArea*>(alert)) {
            for (unsigned w = 5; w < 5 + 15; ++w)
                ASSERT_TRUE(area->AppendWaypoint(w));
        } else if (auto* line = dynamic_cast<AlertLine*>(alert)) {
            line->SetFirstWaypoint(5);
            line->SetSecondWaypoint(6);
        } else if (auto* time = dynamic_cast<AlertTime*>(alert)) {
            time->SetRemark("NOON");
        }
        AlertRecord record;
        BuildAlertRecord(number, *alert, record);
        EXPECT_EQ(record.Number, number);
        EXPECT_EQ(record.Type, c.Type->GetValue());
        EXPECT_EQ(record.Flags, 3);
        EXPECT_EQ(Text(record.Name, 10), "LARE T    ");
        EXPECT_EQ(record.Waypoint1, c.Waypoint1);
        EXPECT_EQ(record.Waypoint2, c.Waypoint2);
        EXPECT_EQ(record.DistanceUnit != 0 || Real32(record.Distance) != 0, c.HasDistance);
        if (c.Type == &AlertType::Area) {
            EXPECT_EQ(record.AreaWaypoints[0], 7);
            EXPECT_EQ(record.AreaWaypoints[12], 19);
        } else {
            EXPECT_EQ(record.AreaWaypoints[0], 0);
        }
        // Only the time alert carries a remark and a time; its year at index 4 is at least 1980,
        // and the other records leave that word zero.
        if (c.Type == &AlertType::TimeDate) {
            EXPECT_EQ(Text(record.Remark, 6), "ONNO  ");
            EXPECT_GE(record.Time[4], 1980);
        } else {
            EXPECT_EQ(record.Time[4], 0);
        }
    }
}
