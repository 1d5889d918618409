/*
 * Builds and drives the shared-memory link between the parent and the Porvex process. The link is
 * a named page-file mapping that holds a LinkHeader and three slot rings (transmit, transmit log
 * and receive), plus named events and semaphores whose names end in a per-link suffix.
 * CreateInterface must run first: it checks the configuration, refuses objects that already exist
 * and copies the header into the mapping. StartHelper then launches Porvex with the mapping name,
 * after which the parent writes frames through PostTransmit and consumes the log and receive rings
 * with the Peek and Next pairs. StopHelper and CloseInterface end the link.
 */
#include "transfer/link/LinkInterface.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

// Indexed by LinkObject; LinkObjectName appends the link's name suffix to each prefix to form the
// object's kernel name.
const char* const LinkObjectPrefix[LINK_OBJECT_COUNT] = {
    "Porvex_P2CExitEvent_",     "Porvex_P2CPortEvent_",    "Porvex_P2CProtocolEvent_",
    "Porvex_P2CTransmitSema4_", "Porvex_C2PPortEvent_",    "Porvex_C2PProtocolEvent_",
    "Porvex_C2PReceiveSema4_",  "Porvex_C2PTLogSema4_",    "Porvex_C2PBasicEvent_",
};

bool LinkObjectIsSemaphore(LinkObject object)
{
    return object == P2C_TRANSMIT_SEMA4 || object == C2P_RECEIVE_SEMA4 || object == C2P_TLOG_SEMA4;
}

// P2C objects live in ParentHandles and C2P objects in ChildHandles; any value past C2P_TLOG_SEMA4
// falls to the basic event's field.
HANDLE& LinkObjectHandle(LinkInterface& link, LinkObject object)
{
    switch (object) {
    case P2C_EXIT_EVENT: return link.ParentHandles[PARENT_EXIT_EVENT];
    case P2C_PORT_EVENT: return link.ParentHandles[PARENT_PORT_EVENT];
    case P2C_PROTOCOL_EVENT: return link.ParentHandles[PARENT_PROTOCOL_EVENT];
    case P2C_TRANSMIT_SEMA4: return link.ParentHandles[PARENT_TRANSMIT_SEMA4];
    case C2P_PORT_EVENT: return link.ChildHandles[CHILD_PORT_EVENT];
    case C2P_PROTOCOL_EVENT: return link.ChildHandles[CHILD_PROTOCOL_EVENT];
    case C2P_RECEIVE_SEMA4: return link.ChildHandles[CHILD_RECEIVE_SEMA4];
    case C2P_TLOG_SEMA4: return link.ChildHandles[CHILD_TLOG_SEMA4];
    default: return link.ChildHandles[CHILD_BASIC_EVENT];
    }
}

// Ring starts are word offsets into the mapping, and the standard mapping ends at 0x80000 words (1
// MiB). NameSuffix stays zeroed, so LinkConfigFits refuses this configuration until a suffix is
// filled in.
LinkConfig StandardLinkConfig()
{
    LinkConfig config = {};
    config.ConfigWord = 1;
    config.SlotPayloadWords = 512;
    config.TransmitRingStart = 512;
    config.TransmitLogRingStart = 0x4000;
    config.ReceiveRingStart = 0x38000;
    config.MappingWords = 0x80000;
    return config;
}

static bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Accepts 1 to 255 letters, digits or underscores. The check at i >= 255 refuses a 256th
// character, so the name and its terminator fit a 256-char buffer.
bool IsLinkName(const char* name)
{
    if (!name || !name[0])
        return false;
    size_t i = 0;
    for (; name[i]; ++i)
        if (i >= 255 || !IsNameChar(name[i]))
            return false;
    return true;
}

// True only for a non-empty string of name characters terminated within the 12 bytes, that is, at
// most 11 characters.
static bool IsSuffix(const char (&suffix)[12])
{
    if (!suffix[0])
        return false;
    for (size_t i = 0; i < sizeof(suffix); ++i) {
        if (!suffix[i])
            return true;
        if (!IsNameChar(suffix[i]))
            return false;
    }
    return false;  // not terminated
}

// The decimal process id and the port name when they fit in 11 characters;
// otherwise the process id in lower-case base 36, 'x' and the port number,
// which never contains the upper-case "COM" of the first form.
static bool MakePortSuffix(uint32_t processId, const char* portName, char (&suffix)[12])
{
    // The port name is checked first so that only a valid COM name is formatted. For example,
    // process 4321 and "COM3" give "4321COM3", which is 8 characters.
    int port = ComPortNumber(portName);
    if (!port)
        return false;
    char text[32];
    int length = std::snprintf(text, sizeof(text), "%lu%s", static_cast<unsigned long>(processId), portName);
    if (length > 0 && length < static_cast<int>(sizeof(suffix))) {
        std::memcpy(suffix, text, length + 1);
        return true;
    }
    // Fallback for long ids: process 4294967295 with "COM256" needs 16 characters, which is too
    // long. Written in base 36 the id becomes "1z141z3", and "x256" then brings the suffix to
    // exactly 11 characters.
    char digits[16];
    int count = 0;
    uint32_t rest = processId;
    do {
        int digit = rest % 36;
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        rest /= 36;
    } while (rest);
    // The digits were produced least significant first, so they are copied back in reverse.
    length = 0;
    while (count)
        text[length++] = digits[--count];
    std::snprintf(text + length, sizeof(text) - length, "x%d", port);
    std::memcpy(suffix, text, std::strlen(text) + 1);
    return std::strlen(suffix) < sizeof(suffix);
}

// Row 0 to 15 becomes a letter from 'A' to 'P' at both ends of the name. For example, row 2 with
// suffix "4321COM3" gives "C_QuendelDataTransfer_4321COM3_C". Both outputs are zeroed first, so
// nothing partial is left when the function returns false.
bool MakeSendLinkName(uint32_t processId, int row, const char* portName, char (&suffix)[12],
                      char (&mappingName)[256])
{
    std::memset(suffix, 0, sizeof(suffix));
    std::memset(mappingName, 0, sizeof(mappingName));
    if (row < 0 || row > 15 || !MakePortSuffix(processId, portName, suffix))
        return false;
    char letter = static_cast<char>('A' + row);
    std::snprintf(mappingName, sizeof(mappingName), "%c_QuendelDataTransfer_%s_%c", letter, suffix, letter);
    return true;
}

// Here the suffix is only the decimal process id (at most 10 characters), and the port name goes
// into the mapping name instead.
bool MakeReceiveLinkName(uint32_t processId, const char* portName, char (&suffix)[12],
                         char (&mappingName)[256])
{
    std::memset(suffix, 0, sizeof(suffix));
    std::memset(mappingName, 0, sizeof(mappingName));
    if (!IsComPortName(portName))
        return false;
    std::snprintf(suffix, sizeof(suffix), "%lu", static_cast<unsigned long>(processId));
    std::snprintf(mappingName, sizeof(mappingName), "QuendelDataTransfer_%s_%s", suffix, portName);
    return true;
}

// Copies each byte as one code unit, which is exact for the ASCII names the callers build or
// check. Text that does not fit together with its terminator is refused.
static bool Widen(const char* text, wchar_t* wide, size_t capacity)
{
    size_t length = std::strlen(text);
    if (length >= capacity)
        return false;
    for (size_t i = 0; i <= length; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return true;
}

// For example, the prefix "Porvex_C2PReceiveSema4_" (23 characters) plus an 11-character suffix
// needs 35 characters, well within the 64-byte buffer.
bool LinkObjectName(LinkObject object, const char* suffix, wchar_t* name, size_t capacity)
{
    char text[64];
    int length = std::snprintf(text, sizeof(text), "%s%s", LinkObjectPrefix[object], suffix);
    return length > 0 && length < static_cast<int>(sizeof(text)) && Widen(text, name, capacity);
}

// Requires a valid suffix and a payload of 6 to MAX_FRAME_WORDS. The transmit ring must start past
// the header, and the mapping end must lie within the mapping. The four starts must rise, so that
// each ring holds 1 to 0xFFFF whole slots, which keeps slot indices within the uint16_t indices.
bool LinkConfigFits(const LinkConfig& config, uint64_t mappingBytes)
{
    char suffix[12];
    std::memcpy(suffix, config.NameSuffix, sizeof(suffix));
    if (!IsSuffix(suffix))
        return false;
    if (config.SlotPayloadWords < 6 || config.SlotPayloadWords > MAX_FRAME_WORDS)
        return false;
    uint64_t slotWords = config.SlotPayloadWords + SLOT_EXTRA_WORDS;
    uint64_t starts[] = {config.TransmitRingStart, config.TransmitLogRingStart, config.ReceiveRingStart,
                         config.MappingWords};
    if (starts[0] * 2 < sizeof(LinkHeader) || starts[3] * 2 > mappingBytes)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (starts[i + 1] <= starts[i])
            return false;
        uint64_t slots = (starts[i + 1] - starts[i]) / slotWords;
        if (slots < 1 || slots > 0xFFFF)
            return false;
    }
    return true;
}

// Counts whole slots only; any words left over at the end of a ring stay unused.
uint32_t RingSlotCount(uint32_t ringWords, uint32_t slotPayloadWords)
{
    return ringWords / (slotPayloadWords + SLOT_EXTRA_WORDS);
}

uint64_t PerformanceTicks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart);
}

// ---- Ring discipline ----

uint32_t LoadSlotFlags(const LinkSlot* slot)
{
    // This acquire load pairs with the release store below, so once a reader sees a slot's flags
    // it also sees the descriptor and frame written before them.
    return __atomic_load_n(&slot->Flags, __ATOMIC_ACQUIRE);
}

void StoreSlotFlags(LinkSlot* slot, uint32_t flags)
{
    __atomic_store_n(&slot->Flags, flags, __ATOMIC_RELEASE);
}

// Slots are SlotWords 16-bit words apart, hence the factor of 2 to get bytes.
LinkSlot* RingSlot(const RingView& ring, uint32_t index)
{
    return reinterpret_cast<LinkSlot*>(ring.Base + static_cast<size_t>(index) * ring.SlotWords * 2);
}

// The writer never moves onto a slot the reader still holds: there is room only when the slot
// after the current write index has SLOT_FREE set. A frame not passed separately is taken from the
// descriptor's own Frame, so it must fit DESCRIPTOR_FRAME_WORDS.
bool RingHasRoom(const RingView& ring, const uint16_t* writeIndex, uint32_t frameWords, bool frameGiven)
{
    if (!ring.Base || ring.SlotCount == 0)
        return false;
    uint16_t current = __atomic_load_n(writeIndex, __ATOMIC_ACQUIRE);
    if (current >= ring.SlotCount)
        return false;
    if (frameWords > ring.MaxFrameWords || (!frameGiven && frameWords > DESCRIPTOR_FRAME_WORDS))
        return false;
    return (LoadSlotFlags(RingSlot(ring, (current + 1u) % ring.SlotCount)) & SLOT_FREE) != 0;
}

bool RingWrite(const RingView& ring, uint16_t* writeIndex, const LinkSlot& descriptor, const uint16_t* frame,
               uint32_t flags)
{
    if (!RingHasRoom(ring, writeIndex, descriptor.FrameWords, frame != nullptr))
        return false;
    // The write index names the last slot written, so the record goes into the next slot. For
    // example, with 30 slots and index 29 it wraps to slot 0.
    uint16_t next = static_cast<uint16_t>((__atomic_load_n(writeIndex, __ATOMIC_ACQUIRE) + 1u) % ring.SlotCount);
    LinkSlot* slot = RingSlot(ring, next);
    // Everything but the flags first; the flags publish the record.
    std::memcpy(reinterpret_cast<uint8_t*>(slot) + sizeof(uint32_t),
                reinterpret_cast<const uint8_t*>(&descriptor) + sizeof(uint32_t),
                sizeof(LinkSlot) - sizeof(uint32_t));
    std::memcpy(SlotFrame(slot), frame ? frame : descriptor.Frame, descriptor.FrameWords * sizeof(uint16_t));
    StoreSlotFlags(slot, flags);
    // The index is published only after the flags, so a reader following the index finds the
    // record complete.
    __atomic_store_n(writeIndex, next, __ATOMIC_RELEASE);
    return true;
}

// Returns the slot at the reader's index only while it is ready and not yet freed; null means
// nothing new has arrived.
LinkSlot* RingPeek(const RingView& ring, uint16_t index)
{
    if (!ring.Base || index >= ring.SlotCount)
        return nullptr;
    LinkSlot* slot = RingSlot(ring, index);
    uint32_t flags = LoadSlotFlags(slot);
    if (!(flags & SLOT_READY) || (flags & SLOT_FREE))
        return nullptr;
    // The reader owns a ready slot: bound what the writer claims.
    if (slot->FrameWords > ring.MaxFrameWords)
        slot->FrameWords = static_cast<uint16_t>(ring.MaxFrameWords);
    return slot;
}

// Hands the slot back to the writer by adding SLOT_FREE to its existing flags, then advances the
// read index with wraparound. An index out of range is reset to 0.
void RingFree(const RingView& ring, uint16_t* index)
{
    if (!ring.Base || *index >= ring.SlotCount) {
        *index = 0;
        return;
    }
    LinkSlot* slot = RingSlot(ring, *index);
    StoreSlotFlags(slot, LoadSlotFlags(slot) | SLOT_FREE);
    *index = static_cast<uint16_t>((*index + 1u) % ring.SlotCount);
}

// The parent takes the slot counts from the shared header, which the child
// writes; a count above what the configuration allows gives an empty view.
static RingView MakeRingView(const LinkInterface& link, uint8_t* base, uint32_t ringWords, uint16_t sharedCount)
{
    // A shared count of 0, or one above what the configured ring can hold, leaves Base null, and
    // every ring operation treats that as no ring.
    RingView ring = {};
    uint32_t payload = link.Header.Config.SlotPayloadWords;
    uint32_t allowed = RingSlotCount(ringWords, payload);
    if (!base || sharedCount == 0 || sharedCount > allowed)
        return ring;
    ring.Base = base;
    ring.SlotWords = payload + SLOT_EXTRA_WORDS;
    ring.SlotCount = sharedCount;
    ring.MaxFrameWords = payload;
    return ring;
}

// Reads the uint16_t count field of the shared header chosen by the member pointer, or gives 0
// when no mapping exists yet.
static uint16_t SharedCount(const LinkInterface& link, const uint16_t LinkHeader::*field)
{
    if (!link.SharedHeader)
        return 0;
    return __atomic_load_n(&(link.SharedHeader->*field), __ATOMIC_ACQUIRE);
}

RingView TransmitRingView(const LinkInterface& link)
{
    const LinkConfig& c = link.Header.Config;
    // Each ring runs from its own start to the next ring's start; the receive ring runs to the
    // mapping end.
    return MakeRingView(link, link.TransmitRing, c.TransmitLogRingStart - c.TransmitRingStart,
                        SharedCount(link, &LinkHeader::TransmitSlotCount));
}

RingView TransmitLogRingView(const LinkInterface& link)
{
    const LinkConfig& c = link.Header.Config;
    return MakeRingView(link, link.TransmitLogRing, c.ReceiveRingStart - c.TransmitLogRingStart,
                        SharedCount(link, &LinkHeader::TransmitLogSlotCount));
}

RingView ReceiveRingView(const LinkInterface& link)
{
    const LinkConfig& c = link.Header.Config;
    return MakeRingView(link, link.ReceiveRing, c.MappingWords - c.ReceiveRingStart,
                        SharedCount(link, &LinkHeader::ReceiveSlotCount));
}

// ---- Parent side ----

static void CloseHandleField(HANDLE& handle)
{
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

// Only forgets handles and pointers, without closing them. CreateInterface calls it first, so a
// later CloseInterface on a failure path closes only objects this call created.
void ClearLinkHandles(LinkInterface& link)
{
    std::memset(link.ParentHandles, 0, sizeof(link.ParentHandles));
    std::memset(link.ChildHandles, 0, sizeof(link.ChildHandles));
    link.View = nullptr;
    link.Mapping = nullptr;
    link.SharedHeader = nullptr;
    link.TransmitRing = link.TransmitLogRing = link.ReceiveRing = nullptr;
}

// Handles are closed before the view is unmapped and the mapping closed. Every field is nulled, so
// a second call does nothing; the function returns 1 in every case.
int CloseInterface(LinkInterface& link)
{
    for (int i = 0; i < LINK_HANDLE_COUNT; ++i) {
        CloseHandleField(link.ParentHandles[i]);
        CloseHandleField(link.ChildHandles[i]);
    }
    if (link.View) {
        UnmapViewOfFile(link.View);
        link.View = nullptr;
    }
    CloseHandleField(link.Mapping);
    link.SharedHeader = nullptr;
    link.TransmitRing = link.TransmitLogRing = link.ReceiveRing = nullptr;
    return 1;
}

// Windows charges a page-file-backed section's memory when it is created.
// Wine backs it with a sparse file in the server's temporary folder instead,
// so with that disk full a page gets no storage until its first write, and
// that write faults (in the parent or in Porvex). Writing every page once
// here, where a fault is caught, makes such a link fail to be created.
static bool CommitView(void* view, size_t bytes)
{
    return !IsBadWritePtr(view, bytes);
}

int CreateInterface(LinkInterface& link, const char* mappingName, const LinkConfig* config,
                    const PortBlock* port, const ProtocolBlock* protocol)
{
    std::memset(&link.Header, 0, sizeof(link.Header));
    ClearLinkHandles(link);
    if (!config || !port || !protocol || !IsLinkName(mappingName))
        return 0;
    link.Header.Config = *config;
    // ConfigWord is forced to 1 whatever the caller passed.
    link.Header.Config.ConfigWord = 1;
    link.Header.Port = *port;
    link.Header.Protocol = *protocol;
    std::memset(link.Name, 0, sizeof(link.Name));
    // The stored name is cut to fit and always terminated, though IsLinkName already limits it to
    // 255 characters.
    std::strncpy(link.Name, mappingName, sizeof(link.Name) - 1);

    // MappingWords counts 16-bit words; for example, the standard 0x80000 words gives 1 MiB.
    uint64_t mappingBytes = 2ull * config->MappingWords;
    if (!LinkConfigFits(link.Header.Config, mappingBytes))
        return 0;

    // Objects that exist already belong to someone else: a process that
    // made them first could read or drive the link, so they are refused.
    wchar_t name[300];
    Widen(link.Name, name, 300);
    link.Mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(mappingBytes >> 32), static_cast<DWORD>(mappingBytes), name);
    if (!link.Mapping || GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseInterface(link);
        return 0;
    }
    // A size of 0 maps the whole section.
    link.View = MapViewOfFile(link.Mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!link.View || !CommitView(link.View, static_cast<size_t>(mappingBytes))) {
        CloseInterface(link);
        return 0;
    }

    const LinkConfig& c = link.Header.Config;
    for (int i = 0; i < LINK_OBJECT_COUNT; ++i) {
        LinkObject object = static_cast<LinkObject>(i);
        if (!LinkObjectName(object, c.NameSuffix, name, 300)) {
            CloseInterface(link);
            return 0;
        }
        HANDLE handle;
        // The transmit semaphore's maximum equals the transmit ring's slot count, since
        // PostTransmit releases it once per written slot. The events are auto-reset and start
        // unsignalled.
        if (object == P2C_TRANSMIT_SEMA4)
            handle = CreateSemaphoreW(nullptr, 0,
                                      RingSlotCount(c.TransmitLogRingStart - c.TransmitRingStart, c.SlotPayloadWords),
                                      name);
        else if (object == C2P_RECEIVE_SEMA4)
            handle = CreateSemaphoreW(nullptr, 0, RECEIVE_SEMAPHORE_MAX, name);
        else if (object == C2P_TLOG_SEMA4)
            handle = CreateSemaphoreW(nullptr, 0, TRANSMIT_LOG_SEMAPHORE_MAX, name);
        else
            handle = CreateEventW(nullptr, FALSE, FALSE, name);
        // GetLastError is read straight after the create call, before anything else can change it.
        // The handle is stored even when refused, so that CloseInterface closes it.
        bool existed = handle && GetLastError() == ERROR_ALREADY_EXISTS;
        LinkObjectHandle(link, object) = handle;
        if (!handle || existed) {
            CloseInterface(link);
            return 0;
        }
    }

    link.Header.Format = LINK_FORMAT;
    // The header, with Format now set, is copied into the mapping only after every object exists;
    // all later shared reads go through SharedHeader.
    std::memcpy(link.View, &link.Header, sizeof(LinkHeader));
    link.SharedHeader = static_cast<LinkHeader*>(link.View);
    link.SlotWords = c.SlotPayloadWords + SLOT_EXTRA_WORDS;
    uint8_t* base = static_cast<uint8_t*>(link.View);
    // Ring starts are in words, so they are doubled to give byte addresses.
    link.TransmitRing = base + 2ull * c.TransmitRingStart;
    link.TransmitLogRing = base + 2ull * c.TransmitLogRingStart;
    link.ReceiveRing = base + 2ull * c.ReceiveRingStart;
    link.TransmitLogReadIndex = 0;
    link.ReceiveReadIndex = 0;
    return 1;
}

// Set 1 gives all LINK_HANDLE_COUNT child handles and set 2 the first four parent handles. A
// missing handle, any other set, or a capacity of 4 or less gives 0 with the array cleared.
int GetWaitHandles(LinkInterface& link, HANDLE* handles, int capacity, int set)
{
    if (!handles || capacity <= 0)
        return 0;
    for (int i = 0; i < capacity; ++i)
        handles[i] = nullptr;
    if (capacity <= 4)
        return 0;
    if (set == 1) {
        for (int i = 0; i < LINK_HANDLE_COUNT; ++i)
            if (!link.ChildHandles[i])
                return 0;
        for (int i = 0; i < LINK_HANDLE_COUNT; ++i)
            handles[i] = link.ChildHandles[i];
        return LINK_HANDLE_COUNT;
    }
    if (set == 2) {
        for (int i = 0; i < 4; ++i)
            if (!link.ParentHandles[i])
                return 0;
        for (int i = 0; i < 4; ++i)
            handles[i] = link.ParentHandles[i];
        return 4;
    }
    return 0;
}

// The parent writes a settings block into the header, then wakes Porvex.
template <typename Block>
static int PostHeaderBlock(LinkInterface& link, const Block* block, Block LinkHeader::*field, HANDLE event)
{
    if (!link.SharedHeader || !block)
        return 0;
    // The local Header copy is kept in step with the shared one. The release fence orders the copy
    // before SetEvent wakes the waiting side.
    link.Header.*field = *block;
    std::memcpy(&(link.SharedHeader->*field), block, sizeof(Block));
    __atomic_thread_fence(__ATOMIC_RELEASE);
    SetEvent(event);
    return 1;
}

int PostPortBlock(LinkInterface& link, const PortBlock* port)
{
    return PostHeaderBlock(link, port, &LinkHeader::Port, link.ParentHandles[PARENT_PORT_EVENT]);
}

int PostProtocolBlock(LinkInterface& link, const ProtocolBlock* protocol)
{
    return PostHeaderBlock(link, protocol, &LinkHeader::Protocol, link.ParentHandles[PARENT_PROTOCOL_EVENT]);
}

// Counts up within low..high and wraps to low. A current value outside the range, such as 0 below
// a low of 1, also restarts at low.
int NextSequenceNumber(LinkInterface& link, int low, int high)
{
    int next = link.Sequence + 1;
    if (next < low || next > high)
        next = low;
    link.Sequence = next;
    return next;
}

// Room is checked before a sequence number is taken, so a full ring uses up no number. The
// function returns the frame's sequence number, or 0 when nothing was written.
uint32_t PostTransmit(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame)
{
    RingView ring = TransmitRingView(link);
    if (!ring.Base)
        return 0;
    uint16_t* writeIndex = &link.SharedHeader->TransmitWriteIndex;
    if (!RingHasRoom(ring, writeIndex, descriptor.FrameWords, frame != nullptr))
        return 0;
    LinkSlot record = descriptor;
    record.Sequence = static_cast<uint32_t>(NextSequenceNumber(link, PARENT_SEQUENCE_LOW, PARENT_SEQUENCE_HIGH));
    record.StartTicks = PerformanceTicks();
    if (!RingWrite(ring, writeIndex, record, frame ? frame : descriptor.Frame, descriptor.Flags | SLOT_PARENT_STAMPED))
        return 0;
    // The semaphore is released once per written slot, so its count follows the frames waiting in
    // the ring.
    ReleaseSemaphore(link.ParentHandles[PARENT_TRANSMIT_SEMA4], 1, nullptr);
    return record.Sequence;
}

// The detail is read only when the status is negative; otherwise it stays 0.
static int ReadStatus(LinkInterface& link, const int32_t LinkHeader::*status,
                      const int32_t LinkHeader::*statusDetail, int& detail)
{
    detail = 0;
    if (!link.SharedHeader)
        return 0;
    int value = __atomic_load_n(&(link.SharedHeader->*status), __ATOMIC_ACQUIRE);
    if (value < 0)
        detail = link.SharedHeader->*statusDetail;
    return value;
}

int ReadPortStatus(LinkInterface& link, int& detail)
{
    return ReadStatus(link, &LinkHeader::PortStatus, &LinkHeader::PortStatusDetail, detail);
}

int ReadBasicStatus(LinkInterface& link, int& detail)
{
    return ReadStatus(link, &LinkHeader::BasicStatus, &LinkHeader::BasicStatusDetail, detail);
}

int ReadProtocolStatus(LinkInterface& link, int& detail)
{
    return ReadStatus(link, &LinkHeader::ProtocolStatus, &LinkHeader::ProtocolStatusDetail, detail);
}

LinkSlot* PeekTransmitLog(LinkInterface& link)
{
    return RingPeek(TransmitLogRingView(link), link.TransmitLogReadIndex);
}

LinkSlot* PeekReceived(LinkInterface& link)
{
    return RingPeek(ReceiveRingView(link), link.ReceiveReadIndex);
}

// Frees the current slot and moves on, returning the next slot if it is ready. A consumer
// therefore peeks once, then calls Next until it gets null.
LinkSlot* NextTransmitLog(LinkInterface& link)
{
    RingView ring = TransmitLogRingView(link);
    RingFree(ring, &link.TransmitLogReadIndex);
    return RingPeek(ring, link.TransmitLogReadIndex);
}

LinkSlot* NextReceived(LinkInterface& link)
{
    RingView ring = ReceiveRingView(link);
    RingFree(ring, &link.ReceiveReadIndex);
    return RingPeek(ring, link.ReceiveReadIndex);
}

void ShowSystemError()
{
    // The last error is read first, so the calls that follow cannot replace it.
    DWORD error = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    MessageBoxW(nullptr, text ? text : L"", L"Porvex Error", MB_OK | MB_ICONINFORMATION);
    if (text)
        LocalFree(text);
}

// Porvex is started from the folder of the program that starts it, by its
// full path, never through the search path.
static bool PorvexPath(wchar_t* path, size_t capacity)
{
    DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(capacity));
    // GetModuleFileNameW truncates at capacity, so a length equal to capacity means the path was
    // cut, and such a path is refused.
    if (length == 0 || length >= capacity)
        return false;
    wchar_t* slash = std::wcsrchr(path, L'\\');
    if (!slash)
        return false;
    static const wchar_t program[] = L"Porvex.exe";
    size_t folder = static_cast<size_t>(slash - path) + 1;
    // For example, the folder "C:\Q\" (5 characters) plus "Porvex.exe" and its terminator (11)
    // needs 16 characters of capacity.
    if (folder + sizeof(program) / sizeof(wchar_t) > capacity)
        return false;
    std::wcscpy(slash + 1, program);
    return true;
}

static void ForgetProcess(LinkInterface& link)
{
    CloseHandleField(link.ProcessInformation.hProcess);
    CloseHandleField(link.ProcessInformation.hThread);
    link.ProcessInformation.dwProcessId = 0;
    link.ProcessInformation.dwThreadId = 0;
}

// Starts Porvex hidden, with the mapping name as its only argument, then waits for the child's
// basic event. It returns 1 only when that event is signalled first.
int StartHelper(LinkInterface& link)
{
    std::memset(&link.ProcessInformation, 0, sizeof(link.ProcessInformation));
    HANDLE basic = link.ChildHandles[CHILD_BASIC_EVENT];
    if (!basic || !IsLinkName(link.Name))
        return 0;
    wchar_t path[MAX_PATH + 1];
    if (!PorvexPath(path, MAX_PATH + 1))
        return 0;
    wchar_t name[256];
    Widen(link.Name, name, 256);
    wchar_t commandLine[MAX_PATH + 300];
    std::swprintf(commandLine, sizeof(commandLine) / sizeof(commandLine[0]), L"\"%ls\" %ls", path, name);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (!CreateProcessW(path, commandLine, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | REALTIME_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &link.ProcessInformation)) {
        std::memset(&link.ProcessInformation, 0, sizeof(link.ProcessInformation));
        return 0;
    }
    // A Porvex that ends before it opened the link fails the start at once.
    HANDLE waits[2] = {basic, link.ProcessInformation.hProcess};
    // WAIT_OBJECT_0 means the basic event came first. The process ending, a timeout or a failed
    // wait all fall through to termination.
    DWORD result = WaitForMultipleObjects(2, waits, FALSE, START_HELPER_TIMEOUT_MS);
    if (result == WAIT_OBJECT_0)
        return 1;
    // Not started in time: StopHelper is never called for it, so it must
    // not stay behind (holding a port or a message box).
    TerminateProcess(link.ProcessInformation.hProcess, 1);
    WaitForSingleObject(link.ProcessInformation.hProcess, STOP_HELPER_TIMEOUT_MS);
    ForgetProcess(link);
    return 0;
}

// Sets the exit event and waits up to STOP_HELPER_TIMEOUT_MS for the process. It returns the wait
// result, or WAIT_FAILED when no process handle is held; the process handles are released either
// way.
DWORD StopHelper(LinkInterface& link)
{
    if (link.ParentHandles[PARENT_EXIT_EVENT])
        SetEvent(link.ParentHandles[PARENT_EXIT_EVENT]);
    DWORD result = WAIT_FAILED;
    if (link.ProcessInformation.hProcess)
        result = WaitForSingleObject(link.ProcessInformation.hProcess, STOP_HELPER_TIMEOUT_MS);
    ForgetProcess(link);
    return result;
}
