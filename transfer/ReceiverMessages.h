// The messages Quendel and a receiver exchange above the serial frames:
// their ids, the sub-header that starts the data of every DATA message, the
// enciphered record body, the plain negotiation bodies and the mission
// record layouts, with the builders that fill them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Alert;
class Route;
class Waypoint;

enum TransferMessage : uint16_t {
    MSG_LINK_RESET = 0,
    MSG_RECEIVE_REQUEST = 5000,
    MSG_QUERY = 5103,
    MSG_STOP = 5104,
    MSG_START = 5105,
    MSG_WAYPOINT = 5110,
    MSG_ALERT = 5119,
    MSG_WAYPOINT_COMMENT = 5311,
    MSG_ROUTE = 5312,
    MSG_MAP_DIRECTORY = 9810,
    MSG_TRANSFER_REQUEST = 9811,
    MSG_TRANSFER_REPLY = 9812,
    MSG_MAP_BLOCK = 43979,
    MSG_END_OF_TRANSFER = 43985,
};

// The record messages carry a sub-header with a kind, a value and the data
// word count, followed by an enciphered record body.
bool IsRecordMessage(uint16_t messageId);

const uint16_t MAP_BLOCK_WORDS = 498;
const uint16_t SUB_HEADER_WORDS = 4;
const unsigned PLAIN_BODY_BYTES = 192;
const unsigned MAP_TYPE_COUNT = 8;
const unsigned DIRECTORY_ENTRIES = 30;

// Offered and accepted contents.
const uint16_t CONTENT_MAPS = 0x0001;
const uint16_t CONTENT_MISSION = 0x4000;
// Reply flags.
const uint16_t REPLY_VALID = 0x8000;
const uint16_t REPLY_KIND_CODES_SUPPORTED = 0x4000;
const uint16_t REPLY_SIZES_FIT = 0x2000;
const uint32_t NO_MEMORY_LIMIT = 0x7FFFFE;

#pragma pack(push, 1)

struct MessageSubHeader {
    uint16_t RecordKind;
    uint32_t Value;
    uint16_t DataWords;
};
static_assert(sizeof(MessageSubHeader) == 8, "MessageSubHeader layout");

struct DirectoryEntry {
    uint16_t ObjectType;  // 1 vector map, 2 raster map, 3 image; 0 ends the list
    uint32_t KindCode;
};
static_assert(sizeof(DirectoryEntry) == 6, "DirectoryEntry layout");

struct MapDirectoryMessage {
    uint16_t MessageNumber;  // 1-based
    uint16_t MessageCount;
    uint8_t Reserved[8];
    DirectoryEntry Entries[DIRECTORY_ENTRIES];
};
static_assert(sizeof(MapDirectoryMessage) == 192, "MapDirectoryMessage layout");
static_assert(offsetof(MapDirectoryMessage, Entries) == 12, "MapDirectoryMessage layout");

struct MapTypeEntry {
    uint32_t Reserved;
    uint32_t SizeWords;
};
static_assert(sizeof(MapTypeEntry) == 8, "MapTypeEntry layout");

struct TransferRequestMessage {
    uint16_t SpeedBits;
    uint16_t Phase;  // 1 first, 2 second, 0 final request
    uint16_t Reserved1;
    uint16_t OfferedContents;
    uint8_t Reserved2[8];
    uint16_t EntryCount;  // map-type entries whose size is not 0
    MapTypeEntry Entries[MAP_TYPE_COUNT];
    uint8_t Reserved3[110];
};
static_assert(sizeof(TransferRequestMessage) == 192, "TransferRequestMessage layout");
static_assert(offsetof(TransferRequestMessage, OfferedContents) == 6, "TransferRequestMessage layout");
static_assert(offsetof(TransferRequestMessage, EntryCount) == 16, "TransferRequestMessage layout");
static_assert(offsetof(TransferRequestMessage, Entries) == 18, "TransferRequestMessage layout");

struct TransferReplyMessage {
    uint16_t SpeedBit;
    uint8_t Reserved1[4];
    uint16_t AcceptedContents;
    uint8_t Reserved2[8];
    uint16_t ReplyFlags;
    uint16_t ObjectCount;
    uint16_t PresenceBitmap[7];
    uint8_t Reserved3[104];
    uint32_t KindCodes[3];  // vector maps, raster maps, images
    uint8_t Reserved4[8];
    uint16_t Banks;
    uint32_t MegabytesPerBank[8];  // entry k for k + 1 banks
};
static_assert(sizeof(TransferReplyMessage) == 192, "TransferReplyMessage layout");
static_assert(offsetof(TransferReplyMessage, ReplyFlags) == 16, "TransferReplyMessage layout");
static_assert(offsetof(TransferReplyMessage, PresenceBitmap) == 20, "TransferReplyMessage layout");
static_assert(offsetof(TransferReplyMessage, KindCodes) == 138, "TransferReplyMessage layout");
static_assert(offsetof(TransferReplyMessage, Banks) == 158, "TransferReplyMessage layout");
static_assert(offsetof(TransferReplyMessage, MegabytesPerBank) == 160, "TransferReplyMessage layout");

struct WaypointRecord {
    uint16_t Flags;
    uint16_t Number;
    char Name[10];
    uint16_t Grid;
    uint16_t Latitude[3];
    uint8_t Reserved1[2];
    uint16_t Longitude[3];
    uint8_t Reserved2[2];
    uint16_t Elevation[2];
    uint16_t ElevationReference;
    uint16_t ElevationUnit;
    uint16_t Datum;
    uint16_t MagvarUnit;
    uint16_t Magvar[2];
    char DatumName[6];
    uint8_t Reserved3[2];
    uint16_t AlertRadiusUnit;
    uint16_t AlertRadius[2];
    uint8_t Reserved4[6];
    uint16_t EHE[2];
    uint16_t ErrorUnits;  // low byte EHE unit, high byte EPE unit
    uint16_t EPE[2];
    uint16_t GroundSpeed[2];
    uint16_t SpeedUnits;  // low byte speed unit, high byte north reference
    uint16_t GroundTrack[2];
    uint16_t MovingGrid;
    uint16_t MovingLatitude[3];
    uint8_t Reserved5[2];
    uint16_t MovingLongitude[3];
    uint8_t Reserved6[10];
    uint16_t MovingDatum;
    uint16_t SecondFlags;
    uint16_t Identity;
    uint16_t LastFixTime[6];   // hour, minute, second, day, month, year
    uint16_t ModifiedTime[6];  // the same
    uint16_t SAEnabled;
    uint8_t Reserved7[10];
};
static_assert(sizeof(WaypointRecord) == 156, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, Longitude) == 24, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, DatumName) == 48, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, AlertRadiusUnit) == 56, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, EHE) == 68, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, GroundTrack) == 84, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, MovingLongitude) == 98, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, MovingDatum) == 114, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, LastFixTime) == 120, "WaypointRecord layout");
static_assert(offsetof(WaypointRecord, SAEnabled) == 144, "WaypointRecord layout");

struct WaypointCommentRecord {
    uint16_t One1;
    uint16_t One2;
    uint16_t Number;  // low 10 bits
    uint16_t Length;
    uint16_t Length2;
    uint16_t Reserved;
    char Text[180];
};
static_assert(sizeof(WaypointCommentRecord) == 192, "WaypointCommentRecord layout");

struct AlertRecord {
    uint16_t Number;
    uint8_t Reserved1[4];
    uint16_t Type;
    uint16_t Mode;
    char Name[10];
    uint16_t Waypoint1;
    uint16_t Waypoint2;
    uint16_t Distance[2];
    uint16_t DistanceUnit;
    uint16_t Flags;
    uint8_t Reserved2[2];
    uint16_t CalcType;
    uint16_t AreaWaypoints[13];  // third to fifteenth
    uint16_t AreaMode;
    uint16_t Time[5];  // hour, minute, day, month, year
    uint8_t Reserved3[2];
    char Remark[40];
    uint8_t Reserved4[8];
};
static_assert(sizeof(AlertRecord) == 124, "AlertRecord layout");
static_assert(offsetof(AlertRecord, Waypoint1) == 20, "AlertRecord layout");
static_assert(offsetof(AlertRecord, Flags) == 30, "AlertRecord layout");
static_assert(offsetof(AlertRecord, CalcType) == 34, "AlertRecord layout");
static_assert(offsetof(AlertRecord, AreaMode) == 62, "AlertRecord layout");
static_assert(offsetof(AlertRecord, Remark) == 76, "AlertRecord layout");

struct RouteLeg {
    uint16_t Waypoint;  // low 10 bits
    uint8_t Reserved[4];
};

const unsigned ROUTE_CHUNK_LEGS = 28;

struct RouteRecord {
    uint16_t Flags;
    uint16_t Chunks;  // low byte chunk count, high byte this chunk's number
    uint16_t LegCount;
    uint16_t NumberSA;  // low byte route number, high byte SA enabled
    char Name[10];
    uint16_t ChunkLegs;
    uint16_t AlertRadius[2];
    RouteLeg Legs[ROUTE_CHUNK_LEGS];
};
static_assert(sizeof(RouteRecord) == 192, "RouteRecord layout");
static_assert(offsetof(RouteRecord, Legs) == 24, "RouteRecord layout");

#pragma pack(pop)

// ---- Record envelopes ----

// The enciphered body of an n-word record: n + 2 rounded up to 4 words.
uint16_t RecordBodyWords(uint16_t dataWords);
// Two's complement of the 16-bit sum of the data (and zero pad) words.
uint16_t RecordChecksum(const uint16_t* data, uint16_t dataWords);
// The plain record message: sub-header, then the body (0, checksum, data,
// pad), 4 + P words in all; n must be 1 to MAP_BLOCK_WORDS.
bool BuildRecordMessage(uint16_t recordKind, uint32_t value, const uint16_t* data, uint16_t dataWords,
                        std::vector<uint16_t>& words);
MessageSubHeader ReadSubHeader(const uint16_t* words);

// ---- Plain bodies ----

struct DirectoryObject {
    uint16_t ObjectType;
    uint32_t KindCode;
};
// (objects + 29) / 30.
uint16_t DirectoryMessageCount(size_t objects);
// Message number (1-based) of the directory of these objects.
void BuildMapDirectory(const std::vector<DirectoryObject>& objects, uint16_t messageNumber,
                       MapDirectoryMessage& message);
void SetPresenceBit(uint16_t bitmap[7], unsigned object);
void BuildTransferRequest(uint16_t speedBits, uint16_t phase, uint16_t offeredContents,
                          const MapTypeEntry table[MAP_TYPE_COUNT], TransferRequestMessage& message);

// ---- Mission records ----

// Cut or blank-padded to width, then prepared for the receiver; no terminator.
void PutReceiverText(char* field, size_t width, const std::string& text);
void BuildWaypointRecord(unsigned number, const Waypoint& waypoint, WaypointRecord& record);
// False (record untouched) for an empty remark: no comment record is sent.
bool BuildWaypointCommentRecord(unsigned number, const std::string& remark, WaypointCommentRecord& record);
void BuildAlertRecord(unsigned number, const Alert& alert, AlertRecord& record);
// One record per chunk of 28 legs; none for a route without legs.
void BuildRouteRecords(unsigned number, const Route& route, std::vector<RouteRecord>& records);

// The data words of a layout, as a record message carries them.
template <typename Layout>
const uint16_t* LayoutWords(const Layout& layout)
{
    static_assert(sizeof(Layout) % 2 == 0, "records are whole words");
    return reinterpret_cast<const uint16_t*>(&layout);
}
template <typename Layout>
constexpr uint16_t LayoutWordCount()
{
    return static_cast<uint16_t>(sizeof(Layout) / 2);
}
