#pragma once
// The shared-memory link between Quendel and Porvex: the layout both
// programs agree on byte for byte, the ring discipline and the parent side.
// Every shared layout uses fixed-width fields only, so that the 32-bit and
// 64-bit builds map the same bytes.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "transfer/link/ComPorts.h"
#include "transfer/link/SerialFrame.h"

struct LinkConfig {
    uint32_t ConfigWord;          // 1
    char NameSuffix[12];          // suffix of the nine object names, zero-terminated
    uint16_t SlotPayloadWords;    // 512
    uint16_t Reserved;
    uint32_t TransmitRingStart;   // word offsets from the start of the mapping
    uint32_t TransmitLogRingStart;
    uint32_t ReceiveRingStart;
    uint32_t MappingWords;        // end of the mapping
};
static_assert(sizeof(LinkConfig) == 36, "LinkConfig layout");
static_assert(offsetof(LinkConfig, SlotPayloadWords) == 16, "LinkConfig layout");
static_assert(offsetof(LinkConfig, MappingWords) == 32, "LinkConfig layout");

struct PortBlock {
    char Name[32];       // "COM3", zero-terminated
    uint32_t Baud;       // bits per second
    uint32_t Parity;     // 0 none, 1 odd, 2 even
    uint32_t StopBits;   // 0 one, 1 one and a half, 2 two
};
static_assert(sizeof(PortBlock) == 44, "PortBlock layout");
static_assert(offsetof(PortBlock, StopBits) == 40, "PortBlock layout");

struct ProtocolBlock {
    uint32_t ReceiveAckMode;         // R
    uint32_t TransmitHandshakeMode;  // T
    uint16_t AcceptDelayMs;
    uint16_t AckDelayMs;
    uint16_t HandshakeTimeoutMs;
    uint16_t AckTimeoutMs;
    uint16_t FramePauseMs;
    uint16_t Retries;
};
static_assert(sizeof(ProtocolBlock) == 20, "ProtocolBlock layout");
static_assert(offsetof(ProtocolBlock, Retries) == 18, "ProtocolBlock layout");

struct LinkHeader {
    uint32_t Format;               // 256
    int32_t BasicStatus;
    int32_t BasicStatusDetail;
    uint8_t Reserved1[4];
    LinkConfig Config;
    int32_t PortStatus;
    int32_t PortStatusDetail;
    uint8_t Reserved2[4];
    PortBlock Port;
    int32_t ProtocolStatus;
    int32_t ProtocolStatusDetail;
    uint8_t Reserved3[4];
    ProtocolBlock Protocol;
    uint8_t Reserved4[4];
    uint64_t ChildStartTicks;
    uint64_t TicksPerSecond;
    uint16_t TransmitWriteIndex;
    uint16_t ReceiveWriteIndex;
    uint16_t TransmitLogWriteIndex;
    uint16_t ReceiveSlotCount;
    uint16_t TransmitSlotCount;
    uint16_t TransmitLogSlotCount;
    uint8_t Reserved5[4];
};
static_assert(sizeof(LinkHeader) == 176, "LinkHeader layout");
static_assert(offsetof(LinkHeader, Config) == 16, "LinkHeader layout");
static_assert(offsetof(LinkHeader, PortStatus) == 52, "LinkHeader layout");
static_assert(offsetof(LinkHeader, Port) == 64, "LinkHeader layout");
static_assert(offsetof(LinkHeader, ProtocolStatus) == 108, "LinkHeader layout");
static_assert(offsetof(LinkHeader, Protocol) == 120, "LinkHeader layout");
static_assert(offsetof(LinkHeader, ChildStartTicks) == 144, "LinkHeader layout");
static_assert(offsetof(LinkHeader, TicksPerSecond) == 152, "LinkHeader layout");
static_assert(offsetof(LinkHeader, TransmitWriteIndex) == 160, "LinkHeader layout");
static_assert(offsetof(LinkHeader, TransmitLogSlotCount) == 170, "LinkHeader layout");

const uint32_t LINK_FORMAT = 256;
const uint32_t DESCRIPTOR_FRAME_WORDS = 8;  // frame words held by a descriptor
const uint32_t SLOT_EXTRA_WORDS = 48;       // SlotWords = SlotPayloadWords + 48

// One ring slot. The first 48 bytes are the descriptor; in a ring the frame
// runs on past the descriptor's eight words (see SlotFrame).
struct LinkSlot {
    uint32_t Flags;
    uint32_t Sequence;
    uint16_t FrameWords;
    // 0; in a transmit-log record, the number of answers Porvex has dropped
    // so far as belonging to an earlier copy of a frame (at most 0xFFFF).
    uint16_t Detail;
    uint32_t Kind;
    uint64_t StartTicks;
    uint64_t EndTicks;
    uint16_t Frame[DESCRIPTOR_FRAME_WORDS];
};
static_assert(sizeof(LinkSlot) == 48, "LinkSlot layout");
static_assert(offsetof(LinkSlot, StartTicks) == 16, "LinkSlot layout");
static_assert(offsetof(LinkSlot, Frame) == 32, "LinkSlot layout");

// The frame words of a slot inside a ring (they may run past Frame[7]).
inline uint16_t* SlotFrame(LinkSlot* slot)
{
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(slot) + offsetof(LinkSlot, Frame));
}
inline const uint16_t* SlotFrame(const LinkSlot* slot)
{
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(slot) + offsetof(LinkSlot, Frame));
}

// Slot flags.
const uint32_t SLOT_READY = 0x80000000u;
const uint32_t SLOT_FREE = 0x10;
const uint32_t SLOT_PARENT_STAMPED = 0x2;
const uint32_t SLOT_FROM_CHILD = 0x1;
const uint32_t SLOT_RAW = 0x10000;
const uint32_t SLOT_ODD_BYTE = 0x800;
const uint32_t SLOT_BAD_HEADER = 0x4000;
const uint32_t SLOT_BAD_DATA = 0x8000;
const uint32_t SLOT_TOO_LONG = 0x1000;

// BasicStatus codes.
const int32_t BASIC_EXITING = 0x20000000;
const int32_t BASIC_RECEIVE_FULL = 0x4000;
const int32_t BASIC_TRANSMIT_LOG_FULL = 0x8000;

// PortStatus values (line errors may be ORed together).
const int32_t PORT_READ_ERROR = 1;
const int32_t PORT_EVENT_ERROR = 2;
const int32_t PORT_OVERRUN = 4;
const int32_t PORT_FRAMING_ERROR = 8;
const int32_t PORT_PARITY_ERROR = 0x10;
const int32_t PORT_WRITE_ERROR = 0x100;
const int32_t PORT_SHORT_WRITE = 0x200;
const int32_t PORT_OPEN_ERROR = 0x1000;
const int32_t PORT_CLOSE_ERROR = 0x2000;

// Sequence ranges of the two writers.
const int PARENT_SEQUENCE_LOW = 2001;
const int PARENT_SEQUENCE_HIGH = 4000;
const int CHILD_SEQUENCE_LOW = 1;
const int CHILD_SEQUENCE_HIGH = 2000;

const LONG RECEIVE_SEMAPHORE_MAX = 80;
const LONG TRANSMIT_LOG_SEMAPHORE_MAX = 80;
const DWORD START_HELPER_TIMEOUT_MS = 6000;
const DWORD STOP_HELPER_TIMEOUT_MS = 5000;

// The nine named objects, in creation order; each name is the prefix
// followed by LinkConfig::NameSuffix.
enum LinkObject {
    P2C_EXIT_EVENT,
    P2C_PORT_EVENT,
    P2C_PROTOCOL_EVENT,
    P2C_TRANSMIT_SEMA4,
    C2P_PORT_EVENT,
    C2P_PROTOCOL_EVENT,
    C2P_RECEIVE_SEMA4,
    C2P_TLOG_SEMA4,
    C2P_BASIC_EVENT,
    LINK_OBJECT_COUNT
};
extern const char* const LinkObjectPrefix[LINK_OBJECT_COUNT];
bool LinkObjectIsSemaphore(LinkObject object);

// Indices into LinkInterface::ParentHandles and ChildHandles.
enum { PARENT_TRANSMIT_SEMA4, PARENT_PROTOCOL_EVENT, PARENT_PORT_EVENT, PARENT_EXIT_EVENT, PARENT_SPARE };
enum { CHILD_RECEIVE_SEMA4, CHILD_TLOG_SEMA4, CHILD_PROTOCOL_EVENT, CHILD_PORT_EVENT, CHILD_BASIC_EVENT };
const int LINK_HANDLE_COUNT = 5;

// Per process, not shared; the same structure on both sides.
struct LinkInterface {
    uint32_t SlotWords;
    uint8_t* TransmitRing;
    uint8_t* TransmitLogRing;
    uint8_t* ReceiveRing;
    LinkHeader Header;           // private copy
    LinkHeader* SharedHeader;    // the header in the view
    void* View;
    HANDLE Mapping;
    char Name[256];
    int Sequence;
    HANDLE ParentHandles[LINK_HANDLE_COUNT];
    HANDLE ChildHandles[LINK_HANDLE_COUNT];
    // Parent only.
    uint16_t TransmitLogReadIndex;
    uint16_t ReceiveReadIndex;
    PROCESS_INFORMATION ProcessInformation;
    // Child only.
    uint16_t TransmitReadIndex;
    uint64_t LastTakenTicks;
    int LastTakenSet;
};

// The handle field that holds an object (in ParentHandles or ChildHandles).
HANDLE& LinkObjectHandle(LinkInterface& link, LinkObject object);

// The standard configuration; NameSuffix is left empty.
LinkConfig StandardLinkConfig();

// Link names. The port must be one of COM1..COM256 (IsComPortName); false
// otherwise. The suffix is at most 11 characters and unique per process and
// port: the decimal process id and the port name when they fit, else a
// shorter form that cannot collide with it.
bool MakeSendLinkName(uint32_t processId, int row, const char* portName, char (&suffix)[12],
                      char (&mappingName)[256]);
bool MakeReceiveLinkName(uint32_t processId, const char* portName, char (&suffix)[12],
                         char (&mappingName)[256]);
// Full object name (prefix + suffix) into name; false when it does not fit.
bool LinkObjectName(LinkObject object, const char* suffix, wchar_t* name, size_t capacity);
// True for a mapping name made of letters, digits and '_' only (1..255).
bool IsLinkName(const char* name);

int CreateInterface(LinkInterface& link, const char* mappingName, const LinkConfig* config,
                    const PortBlock* port, const ProtocolBlock* protocol);
int CloseInterface(LinkInterface& link);
// Sets every handle, the view and the ring pointers to null (closes nothing).
void ClearLinkHandles(LinkInterface& link);
int GetWaitHandles(LinkInterface& link, HANDLE* handles, int capacity, int set);
int PostPortBlock(LinkInterface& link, const PortBlock* port);
int PostProtocolBlock(LinkInterface& link, const ProtocolBlock* protocol);
uint32_t PostTransmit(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame);
int ReadPortStatus(LinkInterface& link, int& detail);
int ReadBasicStatus(LinkInterface& link, int& detail);
int ReadProtocolStatus(LinkInterface& link, int& detail);
LinkSlot* PeekTransmitLog(LinkInterface& link);
LinkSlot* PeekReceived(LinkInterface& link);
LinkSlot* NextTransmitLog(LinkInterface& link);
LinkSlot* NextReceived(LinkInterface& link);
int NextSequenceNumber(LinkInterface& link, int low, int high);
uint32_t RingSlotCount(uint32_t ringWords, uint32_t slotPayloadWords);
void ShowSystemError();
int StartHelper(LinkInterface& link);
DWORD StopHelper(LinkInterface& link);

// The current performance-counter value.
uint64_t PerformanceTicks();

// Ring discipline, shared by both sides.
//   A writer fills slot (write index + 1) mod count only when it is free:
//   descriptor and frame first, Flags last, then the write index; the
//   caller then releases the ring's semaphore.
struct RingView {
    uint8_t* Base;
    uint32_t SlotWords;
    uint16_t SlotCount;
    uint32_t MaxFrameWords;
};
LinkSlot* RingSlot(const RingView& ring, uint32_t index);
// True when the next slot is free and a record of that many frame words
// fits (frameGiven false: the words come from the descriptor itself).
bool RingHasRoom(const RingView& ring, const uint16_t* writeIndex, uint32_t frameWords, bool frameGiven);
// Writes a record with the given flags; false when the next slot is not free
// or the frame does not fit. frame null takes the descriptor's own words.
bool RingWrite(const RingView& ring, uint16_t* writeIndex, const LinkSlot& descriptor,
               const uint16_t* frame, uint32_t flags);
// The record at index when it is ready and not free, else null.
LinkSlot* RingPeek(const RingView& ring, uint16_t index);
// Frees the record at index and advances it.
void RingFree(const RingView& ring, uint16_t* index);
uint32_t LoadSlotFlags(const LinkSlot* slot);
void StoreSlotFlags(LinkSlot* slot, uint32_t flags);
// The views of the three rings as the shared header describes them.
RingView TransmitRingView(const LinkInterface& link);
RingView TransmitLogRingView(const LinkInterface& link);
RingView ReceiveRingView(const LinkInterface& link);
// Checks the configuration against a mapping of the given size in bytes.
bool LinkConfigFits(const LinkConfig& config, uint64_t mappingBytes);
