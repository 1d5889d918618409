// The child side of the link: opening it, the records Porvex writes and the
// transmit records it reads.
#include <cstring>

#include "seriallink/Porvex.h"

// Opens the link named by name, which another process has already created. It validates the name,
// maps the whole named mapping and checks that the header's format and ring layout fit inside the
// mapped region. It then marks every slot of the three rings free and opens each named event and
// semaphore, and only after that publishes the header. It returns 1 on success. Any failure
// returns 0 with the interface closed, so no partly opened link is left behind.
int OpenInterface(LinkInterface& link, const char* name)
{
    ClearLinkHandles(link);
    if (!name || !IsLinkName(name))
        return 0;
    std::memset(link.Name, 0, sizeof(link.Name));
    std::strncpy(link.Name, name, sizeof(link.Name) - 1);

    // Widens byte by byte, including the zero padding left by the memset, so the wide name always
    // ends in a zero.
    wchar_t wide[256];
    for (size_t i = 0; i < sizeof(link.Name); ++i)
        wide[i] = static_cast<unsigned char>(link.Name[i]);
    link.Mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, wide);
    if (link.Mapping)
        link.View = MapViewOfFile(link.Mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    // RegionSize of the mapped view is the bound that LinkConfigFits checks the other process's
    // ring layout against.
    MEMORY_BASIC_INFORMATION region = {};
    if (!link.View || !VirtualQuery(link.View, &region, sizeof(region))) {
        CloseInterface(link);
        return 0;
    }

    // The header comes from another process: it must describe rings that
    // lie inside the mapping we actually got.
    std::memcpy(&link.Header, link.View, sizeof(LinkHeader));
    LinkConfig& c = link.Header.Config;
    if (link.Header.Format != LINK_FORMAT || !LinkConfigFits(c, region.RegionSize)) {
        CloseInterface(link);
        return 0;
    }

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    link.Header.TicksPerSecond = static_cast<uint64_t>(frequency.QuadPart);
    link.Header.ChildStartTicks = PerformanceTicks();
    // Ring starts and sizes are counted in 16-bit words, so every start is doubled to get a byte
    // offset from the view.
    link.SlotWords = c.SlotPayloadWords + SLOT_EXTRA_WORDS;
    uint8_t* base = static_cast<uint8_t*>(link.View);
    link.TransmitRing = base + 2ull * c.TransmitRingStart;
    link.TransmitLogRing = base + 2ull * c.TransmitLogRingStart;
    link.ReceiveRing = base + 2ull * c.ReceiveRingStart;
    // The rings lie in the order transmit, transmit log, receive, then the end of the mapping, so
    // each ring spans up to the next one's start. For example, starts of 100 and 1100 with 50-word
    // slots give 20 transmit slots; any remainder smaller than a slot is left unused.
    link.Header.TransmitSlotCount = static_cast<uint16_t>((c.TransmitLogRingStart - c.TransmitRingStart) / link.SlotWords);
    link.Header.TransmitLogSlotCount = static_cast<uint16_t>((c.ReceiveRingStart - c.TransmitLogRingStart) / link.SlotWords);
    link.Header.ReceiveSlotCount = static_cast<uint16_t>((c.MappingWords - c.ReceiveRingStart) / link.SlotWords);
    // Each write index starts at the last slot and the read index at 0, the same start
    // InternalRing::Reset uses for Porvex's own rings.
    link.Header.TransmitWriteIndex = static_cast<uint16_t>(link.Header.TransmitSlotCount - 1);
    link.Header.TransmitLogWriteIndex = static_cast<uint16_t>(link.Header.TransmitLogSlotCount - 1);
    link.Header.ReceiveWriteIndex = static_cast<uint16_t>(link.Header.ReceiveSlotCount - 1);
    link.TransmitReadIndex = 0;
    link.LastTakenTicks = 0;
    // With LastTakenSet at 0, PeekTransmit takes the first stamped record whatever its stamp.
    link.LastTakenSet = 0;

    LinkSlot freeSlot = {};
    freeSlot.Flags = SLOT_FREE;
    struct {
        uint8_t* Ring;
        uint16_t Count;
    } rings[] = {{link.TransmitRing, link.Header.TransmitSlotCount},
                 {link.TransmitLogRing, link.Header.TransmitLogSlotCount},
                 {link.ReceiveRing, link.Header.ReceiveSlotCount}};
    // Only the LinkSlot header is written at each slot stride; the frame words after it are left
    // as they are.
    for (auto& ring : rings)
        for (uint32_t i = 0; i < ring.Count; ++i)
            std::memcpy(ring.Ring + static_cast<size_t>(i) * link.SlotWords * 2, &freeSlot, sizeof(freeSlot));

    for (int i = 0; i < LINK_OBJECT_COUNT; ++i) {
        LinkObject object = static_cast<LinkObject>(i);
        wchar_t objectName[80];
        HANDLE handle = nullptr;
        if (LinkObjectName(object, c.NameSuffix, objectName, 80))
            handle = LinkObjectIsSemaphore(object) ? OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, objectName)
                                                   : OpenEventW(EVENT_ALL_ACCESS, FALSE, objectName);
        if (!handle) {
            CloseInterface(link);
            return 0;
        }
        LinkObjectHandle(link, object) = handle;
    }

    // The finished header goes back into the mapping before SharedHeader is set. Every Post and
    // Read function returns early while SharedHeader is null, so none of them can touch a
    // half-written header.
    std::memcpy(link.View, &link.Header, sizeof(LinkHeader));
    // Makes the header writes visible before the two events tell the parent that the child side is
    // ready.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    link.SharedHeader = static_cast<LinkHeader*>(link.View);
    SetEvent(link.ChildHandles[CHILD_BASIC_EVENT]);
    SetEvent(link.ChildHandles[CHILD_PROTOCOL_EVENT]);
    return 1;
}

void PostBasicStatus(LinkInterface& link, int32_t code)
{
    if (!link.SharedHeader)
        return;
    // Keeps the local copy of BasicStatus in step with the shared one.
    link.Header.BasicStatus = code;
    __atomic_store_n(&link.SharedHeader->BasicStatus, code, __ATOMIC_RELEASE);
    SetEvent(link.ChildHandles[CHILD_BASIC_EVENT]);
}

void PostPortStatus(LinkInterface& link, int32_t value)
{
    if (!link.SharedHeader)
        return;
    __atomic_store_n(&link.SharedHeader->PortStatus, value, __ATOMIC_RELEASE);
    SetEvent(link.ChildHandles[CHILD_PORT_EVENT]);
}

// One record into a child-written ring; the semaphore is released once.
static bool PostChildRecord(LinkInterface& link, const RingView& ring, uint16_t* writeIndex,
                            const LinkSlot& descriptor, const uint16_t* frame, HANDLE semaphore, bool numbered,
                            uint32_t& sequence)
{
    // On any failure the caller gets sequence 0, which doubles as "not posted".
    sequence = 0;
    if (!RingHasRoom(ring, writeIndex, descriptor.FrameWords, frame != nullptr))
        return false;
    LinkSlot record = descriptor;
    // A numbered record keeps a nonzero Sequence it already has; only a zero one draws the next
    // number of the child's range.
    if (numbered && record.Sequence == 0)
        record.Sequence = static_cast<uint32_t>(NextSequenceNumber(link, CHILD_SEQUENCE_LOW, CHILD_SEQUENCE_HIGH));
    // Without a separate frame, the words held inline in the descriptor are written.
    if (!RingWrite(ring, writeIndex, record, frame ? frame : descriptor.Frame, descriptor.Flags))
        return false;
    // The count may be at its maximum while the parent is behind; the
    // parent drains every ready record on each wake-up, so nothing is lost.
    ReleaseSemaphore(semaphore, 1, nullptr);
    sequence = record.Sequence;
    return true;
}

uint32_t PostReceived(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame)
{
    if (!link.SharedHeader)
        return 0;
    uint32_t sequence;
    PostChildRecord(link, ReceiveRingView(link), &link.SharedHeader->ReceiveWriteIndex, descriptor, frame,
                    link.ChildHandles[CHILD_RECEIVE_SEMA4], true, sequence);
    // The record's sequence, or 0 when the ring had no room or the link is not open.
    return sequence;
}

int PostTransmitLog(LinkInterface& link, const LinkSlot& descriptor, const uint16_t* frame)
{
    if (!link.SharedHeader)
        return 0;
    uint32_t sequence;
    return PostChildRecord(link, TransmitLogRingView(link), &link.SharedHeader->TransmitLogWriteIndex, descriptor,
                           frame, link.ChildHandles[CHILD_TLOG_SEMA4], false, sequence);
}

void ReadPortBlock(LinkInterface& link, PortBlock& port)
{
    if (!link.SharedHeader)
        return;
    // Pairs with the parent's writes of the block, so the copy sees at least what was written
    // before the last port event.
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    std::memcpy(&port, &link.SharedHeader->Port, sizeof(PortBlock));
    // Forces a terminator so that strcmp and the device lookup never read past Name, whatever the
    // other process wrote.
    port.Name[sizeof(port.Name) - 1] = 0;
}

// Field by field, each a whole-word write that the other threads read.
void ReadProtocolBlock(LinkInterface& link)
{
    if (!link.SharedHeader)
        return;
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    ProtocolBlock shared;
    // Snapshot of the shared block; each field is then stored into the block in force on its own.
    // A reader can therefore never see a torn field, but it can see some fields already new and
    // others still old.
    std::memcpy(&shared, &link.SharedHeader->Protocol, sizeof(shared));
    ProtocolBlock& p = link.Header.Protocol;
    __atomic_store_n(&p.ReceiveAckMode, shared.ReceiveAckMode, __ATOMIC_RELAXED);
    __atomic_store_n(&p.TransmitHandshakeMode, shared.TransmitHandshakeMode, __ATOMIC_RELAXED);
    __atomic_store_n(&p.AcceptDelayMs, shared.AcceptDelayMs, __ATOMIC_RELAXED);
    __atomic_store_n(&p.AckDelayMs, shared.AckDelayMs, __ATOMIC_RELAXED);
    __atomic_store_n(&p.HandshakeTimeoutMs, shared.HandshakeTimeoutMs, __ATOMIC_RELAXED);
    __atomic_store_n(&p.AckTimeoutMs, shared.AckTimeoutMs, __ATOMIC_RELAXED);
    __atomic_store_n(&p.FramePauseMs, shared.FramePauseMs, __ATOMIC_RELAXED);
    __atomic_store_n(&p.Retries, shared.Retries, __ATOMIC_RELAXED);
}

ProtocolBlock ProtocolInForce(const LinkInterface& link)
{
    const ProtocolBlock& p = link.Header.Protocol;
    ProtocolBlock copy;
    copy.ReceiveAckMode = __atomic_load_n(&p.ReceiveAckMode, __ATOMIC_RELAXED);
    copy.TransmitHandshakeMode = __atomic_load_n(&p.TransmitHandshakeMode, __ATOMIC_RELAXED);
    copy.AcceptDelayMs = __atomic_load_n(&p.AcceptDelayMs, __ATOMIC_RELAXED);
    copy.AckDelayMs = __atomic_load_n(&p.AckDelayMs, __ATOMIC_RELAXED);
    copy.HandshakeTimeoutMs = __atomic_load_n(&p.HandshakeTimeoutMs, __ATOMIC_RELAXED);
    copy.AckTimeoutMs = __atomic_load_n(&p.AckTimeoutMs, __ATOMIC_RELAXED);
    copy.FramePauseMs = __atomic_load_n(&p.FramePauseMs, __ATOMIC_RELAXED);
    copy.Retries = __atomic_load_n(&p.Retries, __ATOMIC_RELAXED);
    return copy;
}

// A stamped record older than the last one taken is left over and skipped.
// Two records posted within one tick of the counter carry equal stamps;
// only a strictly earlier stamp is stale, so the second is still written.
LinkSlot* PeekTransmit(LinkInterface& link)
{
    RingView ring = TransmitRingView(link);
    // At most SlotCount + 1 looks: a ring made up only of stale records ends with nullptr instead
    // of looping.
    for (uint32_t skipped = 0; skipped <= ring.SlotCount; ++skipped) {
        LinkSlot* slot = RingPeek(ring, link.TransmitReadIndex);
        if (!slot)
            return nullptr;
        // Unstamped records are taken as they come and leave LastTakenTicks unchanged.
        if (!(slot->Flags & SLOT_PARENT_STAMPED))
            return slot;
        // With the last stamp taken at 500, a record stamped 480 is freed and skipped, while one
        // stamped 500 is returned and becomes the new mark.
        if (link.LastTakenSet && slot->StartTicks < link.LastTakenTicks) {
            RingFree(ring, &link.TransmitReadIndex);
            continue;
        }
        link.LastTakenTicks = slot->StartTicks;
        link.LastTakenSet = 1;
        return slot;
    }
    return nullptr;
}

LinkSlot* NextTransmit(LinkInterface& link)
{
    RingView ring = TransmitRingView(link);
    // Frees the slot returned by the last peek, so a caller must be done with that slot before
    // asking for the next one.
    RingFree(ring, &link.TransmitReadIndex);
    return PeekTransmit(link);
}

// ---- Porvex's own rings and the hand-shake pair ----

void InternalRing::Reset()
{
    std::memset(Entries, 0, sizeof(Entries));
    for (LinkSlot& entry : Entries)
        entry.Flags = SLOT_FREE;
    // Empty ring: the next write goes to slot 0, where reading starts.
    WriteIndex = INTERNAL_RING_SLOTS - 1;
    ReadIndex = 0;
}

RingView InternalRing::View()
{
    RingView ring;
    ring.Base = reinterpret_cast<uint8_t*>(Entries);
    // The frame lives only inside the slot, so no frame words follow it.
    ring.SlotWords = sizeof(LinkSlot) / 2;
    ring.SlotCount = INTERNAL_RING_SLOTS;
    ring.MaxFrameWords = DESCRIPTOR_FRAME_WORDS;
    return ring;
}

uint32_t InternalRing::Queue(const LinkSlot& descriptor, const uint16_t* frame)
{
    LinkSlot entry = descriptor;
    if (frame) {
        // Copies at most DESCRIPTOR_FRAME_WORDS words into the inline Frame, and FrameWords is
        // then clamped to match. A longer frame is cut short and not refused.
        uint32_t words = descriptor.FrameWords < DESCRIPTOR_FRAME_WORDS ? descriptor.FrameWords : DESCRIPTOR_FRAME_WORDS;
        std::memcpy(entry.Frame, frame, words * sizeof(uint16_t));
    }
    if (entry.FrameWords > DESCRIPTOR_FRAME_WORDS)
        entry.FrameWords = DESCRIPTOR_FRAME_WORDS;
    // SLOT_FREE is cleared so that the entry reads as filled.
    if (!RingWrite(View(), &WriteIndex, entry, nullptr, descriptor.Flags & ~SLOT_FREE))
        return 0;
    // The event is set only after the write, so a woken thread always finds the entry.
    if (Event)
        SetEvent(Event);
    return descriptor.Sequence;
}

LinkSlot* InternalRing::Peek()
{
    return RingPeek(View(), ReadIndex);
}

LinkSlot* InternalRing::Next()
{
    RingView ring = View();
    RingFree(ring, &ReadIndex);
    return RingPeek(ring, ReadIndex);
}

uint32_t HandshakeState::AwaitedSequence() const
{
    // Bits from 16 up hold the sequence; the acquire pairs with SetAwaited's release.
    return static_cast<uint32_t>(__atomic_load_n(&AwaitedPair, __ATOMIC_ACQUIRE) >> 16);
}

void HandshakeState::Awaited(uint32_t& sequence, uint16_t& messageId) const
{
    uint64_t pair = __atomic_load_n(&AwaitedPair, __ATOMIC_ACQUIRE);
    sequence = static_cast<uint32_t>(pair >> 16);
    // Both halves come from one load, so the sequence and message id always belong to the same
    // SetAwaited call.
    messageId = static_cast<uint16_t>(pair & 0xFFFF);
}

uint16_t HandshakeState::AwaitedMessageId() const
{
    return static_cast<uint16_t>(__atomic_load_n(&AwaitedPair, __ATOMIC_ACQUIRE) & 0xFFFF);
}

void HandshakeState::SetAwaited(uint32_t sequence, uint16_t messageId)
{
    // A 32-bit sequence shifted by 16 fits in 48 bits, so it never overlaps the message id in the
    // low 16 bits.
    __atomic_store_n(&AwaitedPair, (static_cast<uint64_t>(sequence) << 16) | messageId, __ATOMIC_RELEASE);
}
