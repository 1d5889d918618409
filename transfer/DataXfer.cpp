/*
 * Runs one transfer over a serial link shared with a helper process through a link interface.
 * RunWorker checks the cipher keys, fills the port, protocol and link settings, creates the
 * interface, gathers wait handles, starts the helper, runs the given transfer function and posts
 * its result to the dialog before tearing down. Messages are framed into the transmit ring, and
 * replies are read by WaitForMessage and WaitForAcknowledge, which drain the receive ring and
 * transmit log oldest first and sleep on the link handles plus a cancel event. SignalCancel shares
 * m_SignalLock with teardown so it never sets a handle from a closed link.
 */
#include "transfer/DataXfer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/Keys.h"
#include "core/QuendelError.h"
#include "transfer/link/ComPorts.h"

namespace {

// Both enciphering and deciphering use this round count.
const int LINK_ROUNDS = 8;

HANDLE RealOpen(int number) { return OpenComDevice(number); }
BOOL RealGetState(HANDLE port, DCB* state) { return GetCommState(port, state); }
BOOL RealSetState(HANDLE port, DCB* state) { return SetCommState(port, state); }
BOOL RealClose(HANDLE port) { return CloseHandle(port); }

// The port calls used by ProbeBaudRates; SetComPortCalls can swap in another table, and passing
// null restores this one.
const ComPortCalls RealCalls = {RealOpen, RealGetState, RealSetState, RealClose};
const ComPortCalls* g_PortCalls = &RealCalls;

// Keys a cipher from the registry; the copy of the key is wiped.
bool KeyCipher(Cipher& cipher, bool (*getKey)(unsigned char*))
{
    unsigned char key[KeyLength];
    const bool found = getKey(key);
    if (found)
        cipher.SetKey(key, KeyLength);
    // The stack copy is wiped whether or not a key was found.
    SecureZeroMemory(key, sizeof(key));
    return found && cipher.IsKeyed();
}

bool IsGoodFrame(const LinkSlot* slot)
{
    return !(slot->Flags & (SLOT_RAW | SLOT_BAD_HEADER | SLOT_BAD_DATA | SLOT_TOO_LONG)) &&
           slot->FrameWords >= FRAME_HEADER_WORDS;
}

// Copies up to bytes of the frame's data from word start on; what the frame
// does not hold is zero-filled.
void CopyFrameData(const LinkSlot* slot, unsigned start, void* destination, unsigned bytes)
{
    if (!destination || bytes == 0)
        return;
    const uint16_t* frame = SlotFrame(slot);
    const unsigned frameWords = slot->FrameWords;
    // The data count word is capped by the frame length less 6: with FrameWords 20 and a count of
    // 30, 14 data words are used. Fewer than 6 frame words means no data.
    const unsigned dataWords = frameWords >= 6 ? std::min<unsigned>(frame[FRAME_WORD_COUNT], frameWords - 6) : 0;
    const unsigned end = FRAME_HEADER_WORDS + dataWords;
    const unsigned available = end > start ? (end - start) * 2 : 0;
    const unsigned copied = std::min(bytes, available);
    std::memcpy(destination, frame + start, copied);
    // The tail past the available data is zeroed, so short frames leave no old bytes in the
    // destination.
    std::memset(static_cast<uint8_t*>(destination) + copied, 0, bytes - copied);
}

}  // namespace

void SetComPortCalls(const ComPortCalls* calls)
{
    g_PortCalls = calls ? calls : &RealCalls;
}

// Picks the first row whose Below is greater than baud, and the last row catches the rest: 9600
// takes row one, 19200 row two, 38400 row three, and 115200 the last row. Fields not set here stay
// zero.
ProtocolBlock NegotiationProtocol(uint32_t baud)
{
    static const struct {
        uint32_t Below;
        uint16_t Pause, Accept, Ack, Handshake, AckTimeout;
    } rows[] = {{10000, 20, 30, 10, 600, 200},
                {20000, 13, 27, 9, 480, 160},
                {40000, 10, 24, 8, 360, 120},
                {0xFFFFFFFF, 9, 21, 7, 120, 100}};
    ProtocolBlock protocol = {};
    protocol.ReceiveAckMode = 1;
    protocol.TransmitHandshakeMode = 2;
    protocol.Retries = 1;
    for (const auto& row : rows) {
        if (baud < row.Below || row.Below == 0xFFFFFFFF) {
            protocol.FramePauseMs = row.Pause;
            protocol.AcceptDelayMs = row.Accept;
            protocol.AckDelayMs = row.Ack;
            protocol.HandshakeTimeoutMs = row.Handshake;
            protocol.AckTimeoutMs = row.AckTimeout;
            break;
        }
    }
    return protocol;
}

UINT ResultMessage(XferResult result)
{
    switch (result) {
    case XFER_COMPLETE: return WM_XFER_COMPLETE;
    case XFER_INCOMPATIBLE: return WM_XFER_INCOMPATIBLE;
    case XFER_FAILED: return WM_XFER_FAILED;
    case XFER_ERROR: return WM_XFER_ERROR;
    // Any other result, including XFER_OK, XFER_REJECTED and XFER_ABORTED, posts the aborted
    // message.
    default: return WM_XFER_ABORTED;
    }
}

// A null port name becomes empty. If either cipher cannot be allocated or keyed, m_Keyed stays
// false, and RunWorker then refuses to run.
DataXfer::DataXfer(HINSTANCE instance, TessarySet* mapSet, const char* portName, int baud, int parity)
    : Instance(instance), MapSet(mapSet), Thread(nullptr), ThreadId(0), Baud(static_cast<uint32_t>(baud)),
      Parity(static_cast<uint32_t>(parity)), PortName(portName ? portName : ""), Port(), Protocol(), Config(),
      ParentWaitCount(0), WaitCount(0), CancelEvent(nullptr), OwnSpeedMask(0), SpeedIndex(0),
      ReplyContentFlags(0), CheckPortStatus(1), Banks(8), DirMessages(0), ReplyFlags(0), SpeedBit(0),
      ObjectCount(0), TotalWords(0), TotalBlocks(0), MapsState(CONTENT_NONE), MissionState(CONTENT_NONE),
      MapCipher(nullptr), MissionCipher(nullptr), m_Keyed(false), m_LinkLive(false)
{
    InitializeCriticalSection(&m_SignalLock);
    std::memset(ParentWaitHandles, 0, sizeof(ParentWaitHandles));
    std::memset(WaitHandles, 0, sizeof(WaitHandles));
    std::memset(MegabytesPerBank, 0, sizeof(MegabytesPerBank));
    std::memset(MapTypeTable, 0, sizeof(MapTypeTable));
    std::memset(PresenceBitmap, 0, sizeof(PresenceBitmap));
    std::memset(MapBuffers, 0, sizeof(MapBuffers));
    std::memset(&Link, 0, sizeof(Link));
    for (uint32_t& code : KindCodes)
        code = 0x808040;
    MapCipher = new (std::nothrow) Cipher;
    MissionCipher = new (std::nothrow) Cipher;
    if (MapCipher && MissionCipher) {
        const bool map = KeyCipher(*MapCipher, GetMapDataKey);
        const bool mission = KeyCipher(*MissionCipher, GetMissionKey);
        m_Keyed = map && mission;
    }
}

// Only the ciphers, the cancel event and the lock are released here; RunWorker closes the link
// before it returns.
DataXfer::~DataXfer()
{
    delete MapCipher;
    delete MissionCipher;
    if (CancelEvent)
        CloseHandle(CancelEvent);
    DeleteCriticalSection(&m_SignalLock);
}

bool DataXfer::HasKeys() const
{
    return m_Keyed;
}

Cipher* DataXfer::CipherOf(int cipher) const
{
    // An unknown cipher id or an unkeyed cipher gives null, which makes Encrypt and Decrypt return
    // false.
    Cipher* chosen = cipher == MAP_DATA_CIPHER ? MapCipher : cipher == MISSION_CIPHER ? MissionCipher : nullptr;
    return chosen && chosen->IsKeyed() ? chosen : nullptr;
}

bool DataXfer::Encrypt(void* buffer, unsigned bytes, int cipher)
{
    return Transform(buffer, bytes, cipher, true);
}

bool DataXfer::Decrypt(void* buffer, unsigned bytes, int cipher)
{
    return Transform(buffer, bytes, cipher, false);
}

bool DataXfer::Transform(void* buffer, unsigned bytes, int cipher, bool encrypt)
{
    Cipher* chosen = CipherOf(cipher);
    if (!buffer || !chosen)
        return false;
    try {
        // Works on a zero-padded copy of GetPaddedLength(bytes) bytes and writes back only the
        // first bytes, so the caller's buffer needs no room for padding. A failed allocation
        // returns false.
        std::vector<uint8_t> copy(Cipher::GetPaddedLength(bytes), 0);
        std::memcpy(copy.data(), buffer, bytes);
        if (encrypt)
            chosen->Encrypt(copy.data(), copy.data(), static_cast<unsigned>(copy.size()), LINK_ROUNDS);
        else
            chosen->Decrypt(copy.data(), copy.data(), static_cast<unsigned>(copy.size()), LINK_ROUNDS);
        std::memcpy(buffer, copy.data(), bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool DataXfer::IsCancelled() const
{
    // The event is auto-reset, so a successful zero-time wait here clears it; later calls return
    // false until SignalCancel sets it again.
    return CancelEvent && WaitForSingleObject(CancelEvent, 0) == WAIT_OBJECT_0;
}

LinkSlot* DataXfer::OlderRecord(bool& fromLog)
{
    LinkSlot* received = PeekReceived(Link);
    LinkSlot* logged = PeekTransmitLog(Link);
    // Both records are only peeked here. The log record wins only when it started strictly
    // earlier, and ties go to the received record.
    fromLog = logged && (!received || logged->StartTicks < received->StartTicks);
    return fromLog ? logged : received;
}

XferResult DataXfer::WaitOnce(bool checkPort)
{
    // With no handles taken, every wait fails at once.
    if (WaitCount <= 0)
        return XFER_FAILED;
    // A received record or protocol event returns XFER_OK so the caller rescans the rings. A wait
    // timeout or failure gives XFER_FAILED.
    const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(WaitCount), WaitHandles, FALSE, XFER_WAIT_MS);
    switch (result) {
    case WAIT_OBJECT_0 + CHILD_RECEIVE_SEMA4:
    case WAIT_OBJECT_0 + CHILD_TLOG_SEMA4:
    case WAIT_OBJECT_0 + CHILD_PROTOCOL_EVENT:
    case WAIT_OBJECT_0 + CHILD_BASIC_EVENT:
        return XFER_OK;
    case WAIT_OBJECT_0 + CHILD_PORT_EVENT: {
        int detail;
        const int status = ReadPortStatus(Link, detail);
        // Framing and parity errors fail the wait only when the caller asks for port checks and
        // CheckPortStatus is 1.
        if (checkPort && CheckPortStatus == 1 && (status & (PORT_FRAMING_ERROR | PORT_PARITY_ERROR)))
            return XFER_FAILED;
        return XFER_OK;
    }
    // TakeWaitHandles puts the cancel event at this index.
    case WAIT_OBJECT_0 + LINK_HANDLE_COUNT:
        return XFER_ABORTED;
    default:
        return XFER_FAILED;
    }
}

// Every wait first takes what is ready, and after each wake-up every ready
// record, oldest first: an answer must not wait in a ring for a semaphore
// count it may never get (the counts stop at 80).
XferResult DataXfer::WaitForMessage(uint16_t messageId, uint16_t mask, void* destination, unsigned bytes)
{
    for (;;) {
        if (IsCancelled())
            return XFER_ABORTED;
        bool fromLog;
        while (LinkSlot* slot = OlderRecord(fromLog)) {
            if (fromLog) {
                // Transmit log records are simply consumed here.
                NextTransmitLog(Link);
                continue;
            }
            const uint16_t* frame = SlotFrame(slot);
            // Frames that are bad or carry another message id give 0 and are dropped without
            // deciding. ResetLink passes only FLAG_ACK, so for it only an ack ends the wait.
            const uint16_t chosen = IsGoodFrame(slot) && frame[FRAME_MESSAGE_ID] == messageId
                                        ? static_cast<uint16_t>(frame[FRAME_FLAG_WORD] & mask)
                                        : 0;
            XferResult result = XFER_OK;
            bool decided = true;
            // The reject test compares the whole FLAG_REJECT pattern, and accept or ack request
            // copies the data and ends with XFER_OK. Record messages keep their sub-header in the
            // copy; others skip it.
            if ((chosen & FLAG_REJECT) == FLAG_REJECT)
                result = XFER_REJECTED;
            else if (chosen & (FLAG_ACCEPT | FLAG_ACK_REQUEST))
                CopyFrameData(slot, IsRecordMessage(messageId) ? 5 : 5 + SUB_HEADER_WORDS, destination, bytes);
            else
                decided = (chosen & FLAG_ACK) != 0;
            // The record is consumed before returning, so the next wait starts at the following
            // record.
            NextReceived(Link);
            if (decided)
                return result;
        }
        const XferResult woke = WaitOnce(true);
        if (woke != XFER_OK)
            return woke;
    }
}

// Sequence 0 never matches. Replies for the sequence update the result, and the wait ends only
// when the log shows the sequence's ack without reject or ack request. If that log entry comes
// before any reply, the result is XFER_FAILED.
XferResult DataXfer::WaitForAcknowledge(uint32_t sequence)
{
    XferResult result = XFER_FAILED;
    for (;;) {
        if (IsCancelled())
            return XFER_ABORTED;
        bool fromLog;
        while (LinkSlot* slot = OlderRecord(fromLog)) {
            const uint16_t flags = IsGoodFrame(slot) ? SlotFrame(slot)[FRAME_FLAG_WORD] : 0;
            const bool ours = slot->Sequence == sequence && sequence != 0;
            if (fromLog) {
                const bool ends = ours && (flags & FLAG_ACK) && !(flags & (FLAG_REJECT | FLAG_ACK_REQUEST));
                NextTransmitLog(Link);
                if (ends)
                    return result;
            } else {
                if (ours && (flags & FLAG_REJECT) == FLAG_REJECT)
                    result = XFER_REJECTED;
                else if (ours && (flags & FLAG_ACCEPT))
                    result = XFER_OK;
                NextReceived(Link);
            }
        }
        // Port errors are not checked while waiting for an acknowledgement.
        const XferResult woke = WaitOnce(false);
        if (woke != XFER_OK)
            return woke;
    }
}

// Returns 0 if the name yields no port number or the port cannot be opened. Each of the four rates
// the port accepts sets its bit. The saved state is then put back, or if that fails, a trial at
// the saved rate, and the port is closed once opened.
uint16_t DataXfer::ProbeBaudRates(const char* portName)
{
    const int number = ComPortNumber(portName);
    if (!number)
        return 0;
    HANDLE port = g_PortCalls->Open(number);
    if (port == INVALID_HANDLE_VALUE || !port)
        return 0;
    uint16_t mask = 0;
    DCB saved = {};
    saved.DCBlength = sizeof(saved);
    if (g_PortCalls->GetState(port, &saved)) {
        static const struct {
            uint32_t Rate;
            uint16_t Bit;
        } rates[] = {{921600, SPEED_921600}, {460800, SPEED_460800}, {230400, SPEED_230400}, {115200, SPEED_115200}};
        for (const auto& rate : rates) {
            DCB trial = BaudRateTrial(saved, rate.Rate);
            if (g_PortCalls->SetState(port, &trial))
                mask |= rate.Bit;
        }
        DCB framed = BaudRateTrial(saved, saved.BaudRate);
        if (!g_PortCalls->SetState(port, &saved))
            g_PortCalls->SetState(port, &framed);
    }
    g_PortCalls->Close(port);
    return mask;
}

uint32_t DataXfer::PostSignal(uint16_t messageId, uint32_t kind)
{
    LinkSlot descriptor = {};
    BuildControlFrame(descriptor, messageId, kind);
    // A zero result means the signal was not posted, as ResetLink checks.
    return PostTransmit(Link, descriptor, nullptr);
}

XferResult DataXfer::ResetLink()
{
    if (!PostSignal(MSG_LINK_RESET, DISCONNECT))
        return XFER_FAILED;
    return WaitForMessage(MSG_LINK_RESET, FLAG_ACK, nullptr, 0);
}

// Mode 0 returns the probed mask and mode 2 the last chosen index; mode 1 chooses the highest
// common bit among bits 3 to 1. With peer bits 0b1010 and an own mask of 0b1110, the common bits
// are 0b1010, so the index is 3 and the result 8. With none of those bits in common, the index is
// 0 and the result is 1 only if SPEED_115200 is common.
int DataXfer::NegotiateSpeed(int mode, uint16_t peerBits)
{
    if (mode == 0)
        return OwnSpeedMask;
    if (mode == 2)
        return SpeedIndex;
    if (mode != 1)
        return 0;
    const uint16_t common = peerBits & OwnSpeedMask;
    for (uint16_t index = 3; index >= 1; --index) {
        if (common & (1u << index)) {
            SpeedIndex = index;
            return 1 << index;
        }
    }
    SpeedIndex = 0;
    return common & SPEED_115200 ? 1 : 0;
}

// Frames the data words into the next free transmit slot. The workers'
// records carry no parent stamp: Porvex never takes them as stale.
static uint32_t PostFrame(LinkInterface& link, uint16_t messageId, const std::vector<uint16_t>& data)
{
    // Returns 0 with no ring or too many words. A sequence number is taken only after room is
    // confirmed, and the semaphore is released only after the slot is written ready. The returned
    // sequence is what WaitForAcknowledge matches.
    RingView ring = TransmitRingView(link);
    if (!ring.Base || data.size() > MAX_DATA_WORDS)
        return 0;
    std::vector<uint16_t> frame(data.size() + 6);
    std::copy(data.begin(), data.end(), frame.begin() + FRAME_HEADER_WORDS);
    LinkSlot descriptor = {};
    BuildDataFrame(descriptor, messageId, frame.data(), static_cast<uint16_t>(data.size()));
    uint16_t* writeIndex = &link.SharedHeader->TransmitWriteIndex;
    if (!RingHasRoom(ring, writeIndex, descriptor.FrameWords, true))
        return 0;
    descriptor.Sequence = static_cast<uint32_t>(NextSequenceNumber(link, PARENT_SEQUENCE_LOW, PARENT_SEQUENCE_HIGH));
    descriptor.StartTicks = PerformanceTicks();
    if (!RingWrite(ring, writeIndex, descriptor, frame.data(), SLOT_READY))
        return 0;
    ReleaseSemaphore(link.ParentHandles[PARENT_TRANSMIT_SEMA4], 1, nullptr);
    return descriptor.Sequence;
}

uint32_t DataXfer::PostDataMessage(uint16_t messageId, const void* body, unsigned bytes)
{
    if (!body || bytes > MAX_DATA_WORDS * 2)
        return 0;
    // An odd byte count is rounded up with a zero high byte, so 5 bytes take 3 words after the
    // sub-header.
    std::vector<uint16_t> data(SUB_HEADER_WORDS + (bytes + 1) / 2, 0);
    std::memcpy(data.data() + SUB_HEADER_WORDS, body, bytes);
    return PostFrame(Link, messageId, data);
}

uint32_t DataXfer::PostRecord(uint16_t messageId, const uint16_t* words, unsigned bytes)
{
    if (!words || bytes > MAX_DATA_WORDS * 2)
        return 0;
    // The record already holds its sub-header, so the words are framed as given.
    std::vector<uint16_t> data((bytes + 1) / 2, 0);
    std::memcpy(data.data(), words, bytes);
    return PostFrame(Link, messageId, data);
}

int DataXfer::SendRecord(uint16_t recordKind, uint32_t value, const uint16_t* data, uint16_t dataWords,
                         uint16_t messageId, int cipher)
{
    std::vector<uint16_t> words;
    if (!BuildRecordMessage(recordKind, value, data, dataWords, words))
        return 0;
    const unsigned bodyBytes = static_cast<unsigned>(words.size() - SUB_HEADER_WORDS) * 2;
    // Everything after the sub-header is enciphered in place, while the sub-header stays readable.
    if (!Encrypt(words.data() + SUB_HEADER_WORDS, bodyBytes, cipher))
        return 0;
    if (!PostRecord(messageId, words.data(), static_cast<unsigned>(words.size() * 2)))
        return 0;
    // Success returns the data word count and any failure returns 0.
    return dataWords;
}

int DataXfer::DecryptMessage(const uint16_t* message, unsigned messageWords, uint16_t* destination,
                             unsigned destinationWords, int cipher)
{
    if (!message || !destination || messageWords < SUB_HEADER_WORDS)
        return 0;
    // The count must be nonzero, within MAX_DATA_WORDS and within the destination, and the body
    // length it implies must fit in the message.
    const uint16_t dataWords = ReadSubHeader(message).DataWords;
    if (dataWords == 0 || dataWords > MAX_DATA_WORDS || dataWords > destinationWords)
        return 0;
    const uint16_t bodyWords = RecordBodyWords(dataWords);
    if (static_cast<unsigned>(SUB_HEADER_WORDS + bodyWords) > messageWords)
        return 0;
    std::vector<uint16_t> body(message + SUB_HEADER_WORDS, message + SUB_HEADER_WORDS + bodyWords);
    if (!Decrypt(body.data(), bodyWords * 2u, cipher))
        return 0;
    // Body words 1 to the end must sum to zero modulo 65536, so a wrong key or a damaged body
    // returns 0.
    if (static_cast<uint16_t>(WordSum(body.data() + 1, bodyWords - 1u)) != 0)
        return 0;
    // Data begins at body word 2.
    std::copy(body.begin() + 2, body.begin() + 2 + dataWords, destination);
    return dataWords;
}

void DataXfer::TakeWaitHandles()
{
    // The cancel event is created once, auto-reset and unsignalled, and is reused by later runs.
    if (!CancelEvent)
        CancelEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ParentWaitCount = GetWaitHandles(Link, ParentWaitHandles, LINK_HANDLE_COUNT, 2);
    // The child handles are used only when exactly LINK_HANDLE_COUNT come back; the cancel event
    // then sits at that index, which WaitOnce maps to XFER_ABORTED. Otherwise WaitCount stays 0
    // and every wait fails.
    WaitCount = GetWaitHandles(Link, WaitHandles, XFER_WAIT_HANDLES, 1) == LINK_HANDLE_COUNT ? LINK_HANDLE_COUNT : 0;
    if (WaitCount)
        WaitHandles[WaitCount++] = CancelEvent;
    SetLinkLive(ParentWaitCount > 0);
}

void DataXfer::SignalCancel()
{
    // The lock keeps the exit event from being set after RunWorker has marked the link dead to
    // close it.
    EnterCriticalSection(&m_SignalLock);
    if (CancelEvent)
        SetEvent(CancelEvent);
    if (m_LinkLive && ParentWaitHandles[PARENT_EXIT_EVENT])
        SetEvent(ParentWaitHandles[PARENT_EXIT_EVENT]);
    LeaveCriticalSection(&m_SignalLock);
}

void DataXfer::SetLinkLive(bool live)
{
    EnterCriticalSection(&m_SignalLock);
    m_LinkLive = live;
    LeaveCriticalSection(&m_SignalLock);
}

void DataXfer::RunWorker(HWND dialog, WPARAM wParam, const char* nameSuffix, const char* mappingName,
                         const std::function<XferResult()>& transfer)
{
    // Without both keys nothing is enciphered and nothing goes on the line.
    if (!HasKeys()) {
        ReportError(dialog, MissingKeyError);
        PostMessageW(dialog, WM_XFER_ABORTED, wParam, 0);
        return;
    }
    Config = StandardLinkConfig();
    // The port block is zeroed first, so a truncated name still keeps a terminating zero.
    std::strncpy(Config.NameSuffix, nameSuffix ? nameSuffix : "", sizeof(Config.NameSuffix) - 1);
    std::memset(&Port, 0, sizeof(Port));
    std::strncpy(Port.Name, PortName.c_str(), sizeof(Port.Name) - 1);
    Port.Baud = Baud;
    Port.Parity = Parity;
    Port.StopBits = 0;
    // The probed mask is what NegotiateSpeed reports in mode 0, while the timings below come from
    // the configured rate.
    OwnSpeedMask = ProbeBaudRates(PortName.c_str());
    Protocol = NegotiationProtocol(Baud);

    // The link is zeroed before creation so a failed attempt leaves no stale handles.
    std::memset(&Link, 0, sizeof(Link));
    if (!CreateInterface(Link, mappingName, &Config, &Port, &Protocol)) {
        ReportError(dialog, QuendelError::InitializationFailure);
        PostMessageW(dialog, WM_XFER_ABORTED, wParam, 0);
        return;
    }
    TakeWaitHandles();
    if (!StartHelper(Link)) {
        ReportError(dialog, QuendelError::MissingApplication);
        PostMessageW(dialog, WM_XFER_ABORTED, wParam, 0);
        // The link is marked dead before the interface closes, so SignalCancel stops touching its
        // exit event.
        SetLinkLive(false);
        CloseInterface(Link);
        return;
    }
    const XferResult result = transfer();
    const UINT message = ResultMessage(result);
    // MapsState fills the low 16 bits and MissionState the high 16: maps 2 and mission 1 give
    // 0x10002. Other results post 0.
    const LPARAM states = message == WM_XFER_COMPLETE || message == WM_XFER_INCOMPATIBLE
                              ? static_cast<LPARAM>(MapsState + MissionState * 65536u)
                              : 0;
    PostMessageW(dialog, message, wParam, states);
    // The result is posted before the helper stops. The link is marked dead before closing, and
    // the handles and counts are cleared afterwards so a later wait cannot use closed handles.
    StopHelper(Link);
    SetLinkLive(false);
    CloseInterface(Link);
    std::memset(ParentWaitHandles, 0, sizeof(ParentWaitHandles));
    std::memset(WaitHandles, 0, sizeof(WaitHandles));
    WaitCount = ParentWaitCount = 0;
}
