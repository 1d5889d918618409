/*
 * Packs transfer messages and mission records into the word layouts sent to the receiver. A record
 * message has a sub-header whose first four words hold the kind, a 32-bit value split into low and
 * high words, and the data word count. Its body is padded to a multiple of four words, with the
 * checksum in the second word and the data starting in the third. The directory and
 * transfer-request builders fill fixed structs from object lists and size tables. The mission
 * builders zero each record, then fill text as space-padded receiver text and numbers in the
 * receiver's real formats.
 */
#include "transfer/ReceiverMessages.h"

#include <algorithm>
#include <cstring>

#include "core/Enumeration.h"
#include "core/ReceiverReal.h"
#include "core/TextFunctions.h"
#include "mission/Alert.h"
#include "mission/Route.h"
#include "mission/Waypoint.h"
#include "transfer/link/LinkInterface.h"

bool IsRecordMessage(uint16_t messageId)
{
    // True only for the five ids the send worker passes to SendRecord.
    return messageId == MSG_MAP_BLOCK || messageId == MSG_WAYPOINT || messageId == MSG_ALERT ||
           messageId == MSG_WAYPOINT_COMMENT || messageId == MSG_ROUTE;
}

uint16_t RecordBodyWords(uint16_t dataWords)
{
    // The data plus two leading words, rounded up to a multiple of 4. Examples: 5 data words give
    // 7, rounded to 8; 6 data words give 8, which stays 8.
    return static_cast<uint16_t>((dataWords + 2u + 3u) & ~3u);
}

uint16_t RecordChecksum(const uint16_t* data, uint16_t dataWords)
{
    // Negated and cut to 16 bits, so the low 16 bits of the data sum plus the checksum are zero.
    return static_cast<uint16_t>(-WordSum(data, dataWords));
}

bool BuildRecordMessage(uint16_t recordKind, uint32_t value, const uint16_t* data, uint16_t dataWords,
                        std::vector<uint16_t>& words)
{
    words.clear();
    // Null, empty or over-long data builds nothing and leaves words empty.
    if (!data || dataWords == 0 || dataWords > MAP_BLOCK_WORDS)
        return false;
    const uint16_t bodyWords = RecordBodyWords(dataWords);
    words.assign(SUB_HEADER_WORDS + bodyWords, 0);
    words[0] = recordKind;
    words[1] = static_cast<uint16_t>(value & 0xFFFF);
    words[2] = static_cast<uint16_t>(value >> 16);
    words[3] = dataWords;
    uint16_t* body = words.data() + SUB_HEADER_WORDS;
    // body[0] and any padding after the data stay zero from assign.
    body[1] = RecordChecksum(data, dataWords);
    std::copy(data, data + dataWords, body + 2);
    return true;
}

MessageSubHeader ReadSubHeader(const uint16_t* words)
{
    MessageSubHeader header;
    header.RecordKind = words[0];
    // The reverse of the sub-header layout; words must hold at least four words.
    header.Value = words[1] | (static_cast<uint32_t>(words[2]) << 16);
    header.DataWords = words[3];
    return header;
}

uint16_t DirectoryMessageCount(size_t objects)
{
    // Ceiling division: 0 objects give 0 messages, and DIRECTORY_ENTRIES+1 objects give 2.
    return static_cast<uint16_t>((objects + DIRECTORY_ENTRIES - 1) / DIRECTORY_ENTRIES);
}

void BuildMapDirectory(const std::vector<DirectoryObject>& objects, uint16_t messageNumber,
                       MapDirectoryMessage& message)
{
    std::memset(&message, 0, sizeof(message));
    message.MessageNumber = messageNumber;
    message.MessageCount = DirectoryMessageCount(objects.size());
    // Message number 0 carries only the count. Numbers start at 1, so message n covers objects
    // from (n-1)*DIRECTORY_ENTRIES on, and the unused entries of the last message stay zero.
    if (messageNumber == 0)
        return;
    const size_t first = static_cast<size_t>(messageNumber - 1) * DIRECTORY_ENTRIES;
    for (size_t j = 0; j < DIRECTORY_ENTRIES && first + j < objects.size(); ++j) {
        message.Entries[j].ObjectType = objects[first + j].ObjectType;
        message.Entries[j].KindCode = objects[first + j].KindCode;
    }
}

void SetPresenceBit(uint16_t bitmap[7], unsigned object)
{
    // The bitmap is seven 16-bit words, so objects from 112 on are ignored. Example: object 17
    // sets bit 1 of word 1.
    if (object < 7 * 16)
        bitmap[object / 16] = static_cast<uint16_t>(bitmap[object / 16] | (1u << (object % 16)));
}

void BuildTransferRequest(uint16_t speedBits, uint16_t phase, uint16_t offeredContents,
                          const MapTypeEntry table[MAP_TYPE_COUNT], TransferRequestMessage& message)
{
    std::memset(&message, 0, sizeof(message));
    message.SpeedBits = speedBits;
    message.Phase = phase;
    message.OfferedContents = offeredContents;
    // Sizes go in only when maps are offered. EntryCount counts the non-zero sizes, so the
    // placeholder table with only entry 0 set gives a count of 1.
    if (!(offeredContents & CONTENT_MAPS))
        return;
    for (unsigned i = 0; i < MAP_TYPE_COUNT; ++i) {
        message.Entries[i].SizeWords = table[i].SizeWords;
        if (table[i].SizeWords)
            ++message.EntryCount;
    }
}

// ---- Mission records ----

void PutReceiverText(char* field, size_t width, const std::string& text)
{
    // Cuts the text to width and pads it with spaces, then passes it through PrepareReceiverText
    // before exactly width bytes are copied. No terminator is written.
    std::string prepared = text.substr(0, std::min(text.size(), width));
    prepared.resize(width, ' ');
    PrepareReceiverText(prepared);
    std::memcpy(field, prepared.data(), width);
}

static void PutReal32(uint16_t out[2], float value)
{
    FloatToReal32(&value, out);
}

static void PutReal48(uint16_t out[3], double value)
{
    DoubleToReal48(&value, out);
}

static void PutTime(uint16_t out[6], const ZuluDateTime& time)
{
    // Six words in this order: hour, minute, second, day, month, year.
    const uint16_t fields[6] = {
        static_cast<uint16_t>(time.GetHour()), static_cast<uint16_t>(time.GetMinute()),
        static_cast<uint16_t>(time.GetSecond()), static_cast<uint16_t>(time.GetDay()),
        static_cast<uint16_t>(time.GetMonth()), static_cast<uint16_t>(time.GetYear())};
    std::copy(fields, fields + 6, out);
}

static uint16_t ValueOf(const Enumeration* constant)
{
    // A null enumeration is sent as 0.
    return constant ? static_cast<uint16_t>(constant->GetValue()) : 0;
}

void BuildWaypointRecord(unsigned number, const Waypoint& waypoint, WaypointRecord& record)
{
    // The position is always sent as latitude and longitude in the WGD datum. Optional groups set
    // their flag bits only when filled, and the others stay zero from the memset. The moving
    // position repeats the waypoint's own position.
    std::memset(&record, 0, sizeof(record));
    const uint16_t grid = ValueOf(&CoordinateGrid::LatLonDeg);
    const uint16_t datum = ValueOf(&DatumIdentifier::WGD);
    uint16_t flags = 0x0001 | 0x0002 | 0x0010;
    uint16_t second = 0x0001 | 0x0004 | 0x0008;

    record.Number = static_cast<uint16_t>(number);
    PutReceiverText(record.Name, sizeof(record.Name), waypoint.GetName());
    record.Grid = grid;
    const LatLon position = waypoint.GetPosition().GetLatLonPair();
    PutReal48(record.Latitude, position.latitude);
    PutReal48(record.Longitude, position.longitude);

    const Elevation& elevation = waypoint.GetElevation();
    PutReal32(record.Elevation, elevation.GetValue());
    record.ElevationReference = ValueOf(elevation.GetReference());
    record.ElevationUnit = ValueOf(elevation.GetUnit());
    record.Datum = datum;
    PutReceiverText(record.DatumName, sizeof(record.DatumName), DatumIdentifier::WGD.GetName());

    const Magvar& magvar = waypoint.GetMagvar();
    // No magvar type, or type None, leaves the magvar fields zero and their flag clear.
    if (magvar.GetType() && magvar.GetType()->GetValue() != MagvarType::None.GetValue()) {
        flags |= 0x0004;
        record.MagvarUnit = ValueOf(magvar.GetUnit());
        PutReal32(record.Magvar, magvar.GetValue());
        if (magvar.GetType()->GetValue() == MagvarType::Local.GetValue())
            second |= 0x0040;
    }

    const Distance& radius = waypoint.GetAlertRadius();
    record.AlertRadiusUnit = ValueOf(radius.GetUnit());
    PutReal32(record.AlertRadius, radius.GetValue());

    if (waypoint.HasPositionError()) {
        flags |= 0x0080;
        PutReal32(record.EHE, waypoint.GetEHE().GetMeters());
        PutReal32(record.EPE, waypoint.GetEPE().GetMeters());
        const uint16_t meters = ValueOf(&DistanceUnit::Meters);
        // Both error units are meters: the same value goes in the low and high bytes.
        record.ErrorUnits = static_cast<uint16_t>(meters | (meters << 8));
    }
    if (waypoint.HasGroundSpeedTrack()) {
        flags |= 0x0040;
        PutReal32(record.GroundSpeed, waypoint.GetGroundSpeed().GetValue(&SpeedUnit::Kph));
        record.SpeedUnits = static_cast<uint16_t>(ValueOf(&SpeedUnit::Kph) | (ValueOf(&NorthReference::TrueNorth) << 8));
        PutReal32(record.GroundTrack, waypoint.GetGroundTrack().GetValue());
    }
    if (waypoint.IsMoving()) {
        flags |= 0x0100;
        second |= 0x0002;
        record.MovingGrid = grid;
        PutReal48(record.MovingLatitude, position.latitude);
        PutReal48(record.MovingLongitude, position.longitude);
        record.MovingDatum = datum;
        PutTime(record.LastFixTime, waypoint.GetLastFixTime());
    }
    record.Identity = ValueOf(waypoint.GetIdentity());
    PutTime(record.ModifiedTime, waypoint.GetModifiedTime());
    record.SAEnabled = waypoint.GetSAEnabled() ? 1 : 0;
    record.Flags = flags;
    record.SecondFlags = second;
}

bool BuildWaypointCommentRecord(unsigned number, const std::string& remark, WaypointCommentRecord& record)
{
    // An empty remark gives no record, so no comment is sent for that waypoint.
    if (remark.empty())
        return false;
    std::memset(&record, 0, sizeof(record));
    record.One1 = 1;
    record.One2 = 1;
    record.Number = static_cast<uint16_t>(number & 0x3FF);
    // The full remark length is kept even though the text is cut to 40 characters.
    record.Length = static_cast<uint16_t>(remark.size());
    record.Length2 = record.Length;
    std::memset(record.Text, ' ', sizeof(record.Text));
    PutReceiverText(record.Text, 40, remark);
    return true;
}

void BuildAlertRecord(unsigned number, const Alert& alert, AlertRecord& record)
{
    std::memset(&record, 0, sizeof(record));
    record.Number = static_cast<uint16_t>(number);
    record.Type = ValueOf(alert.GetType());
    record.Mode = ValueOf(alert.GetMode());
    PutReceiverText(record.Name, sizeof(record.Name), alert.GetName());
    record.Flags = 3;
    auto putDistance = [&record](const Distance& distance) {
        PutReal32(record.Distance, distance.GetValue());
        record.DistanceUnit = ValueOf(distance.GetUnit());
    };
    // The first matching kind wins. An AlertRectangle is handled inside the AlertLine branch and
    // adds its distance and calc type there.
    if (const auto* circle = dynamic_cast<const AlertCircle*>(&alert)) {
        record.Waypoint1 = static_cast<uint16_t>(circle->GetWaypoint());
        putDistance(circle->GetDistance());
    } else if (const auto* area = dynamic_cast<const AlertArea*>(&alert)) {
        record.Waypoint1 = static_cast<uint16_t>(area->GetWaypoint(0));
        record.Waypoint2 = static_cast<uint16_t>(area->GetWaypoint(1));
        // Waypoints past the first two fill AreaWaypoints; only indices 2 to 14 are sent, so at
        // most 15 in all.
        for (unsigned i = 2; i < area->GetWaypointCount() && i < 15; ++i)
            record.AreaWaypoints[i - 2] = static_cast<uint16_t>(area->GetWaypoint(i));
        record.AreaMode = ValueOf(area->GetAreaMode());
    } else if (const auto* line = dynamic_cast<const AlertLine*>(&alert)) {
        record.Waypoint1 = static_cast<uint16_t>(line->GetFirstWaypoint());
        record.Waypoint2 = static_cast<uint16_t>(line->GetSecondWaypoint());
        if (const auto* rectangle = dynamic_cast<const AlertRectangle*>(&alert)) {
            putDistance(rectangle->GetDistance());
            record.CalcType = ValueOf(rectangle->GetCalcType());
        }
    } else if (const auto* position = dynamic_cast<const AlertPosition*>(&alert)) {
        putDistance(position->GetErrorLimit());
    } else if (const auto* time = dynamic_cast<const AlertTime*>(&alert)) {
        const ZuluDateTime& when = time->GetDateTime();
        const uint16_t fields[5] = {static_cast<uint16_t>(when.GetHour()), static_cast<uint16_t>(when.GetMinute()),
                                    static_cast<uint16_t>(when.GetDay()), static_cast<uint16_t>(when.GetMonth()),
                                    static_cast<uint16_t>(when.GetYear())};
        std::copy(fields, fields + 5, record.Time);
        PutReceiverText(record.Remark, sizeof(record.Remark), time->GetRemark());
    }
}

void BuildRouteRecords(unsigned number, const Route& route, std::vector<RouteRecord>& records)
{
    records.clear();
    const unsigned legs = route.GetLegCount();
    // Example: with ROUTE_CHUNK_LEGS C and 2C+1 legs, this gives 3 records, the last with 1 leg. A
    // route with no legs gives no records, so nothing is sent for it.
    const unsigned chunks = (legs + ROUTE_CHUNK_LEGS - 1) / ROUTE_CHUNK_LEGS;
    for (unsigned chunk = 0; chunk < chunks; ++chunk) {
        RouteRecord record;
        std::memset(&record, 0, sizeof(record));
        record.Flags = 0x7400;
        // The low byte holds the chunk total and the high byte the chunk number counted from 1,
        // each cut to 8 bits.
        record.Chunks = static_cast<uint16_t>((chunks & 0xFF) | ((chunk + 1) & 0xFF) << 8);
        record.LegCount = static_cast<uint16_t>(legs);
        // The low byte holds the route number, and the high byte is 1 when SA is enabled.
        record.NumberSA = static_cast<uint16_t>((number & 0xFF) | (route.GetSAEnabled() ? 1 : 0) << 8);
        PutReceiverText(record.Name, sizeof(record.Name), route.GetName());
        const unsigned first = chunk * ROUTE_CHUNK_LEGS;
        const unsigned count = std::min(ROUTE_CHUNK_LEGS, legs - first);
        record.ChunkLegs = static_cast<uint16_t>(count);
        PutReal32(record.AlertRadius, route.GetAlertRadius().GetMeters());
        for (unsigned i = 0; i < count; ++i)
            record.Legs[i].Waypoint = static_cast<uint16_t>(route.GetLeg(first + i) & 0x3FF);
        records.push_back(record);
    }
}
