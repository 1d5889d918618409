/*
 * Runs one send transfer on a thread of its own. Start records the chosen contents and line
 * settings, makes a cancel event for this process and port, and starts the thread. The thread
 * builds its link names and runs RunTransfer, which negotiates, sends the final request with the
 * real buffer sizes, reads the reply, retunes the link and sends mission records before map
 * blocks. MapsState and MissionState move each content from pending to incompatible or complete.
 * Any failure before the data phase ends with a stop message, the data phase always ends with
 * end-of-transfer, and reads of the shared map set happen under MapSetLock.
 */
#include "transfer/DataXferSendThread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Preferences.h"
#include "core/QuendelError.h"
#include "mapset/document/TessarySet.h"
#include "mission/AlertDatabase.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"

namespace {

// Pause after each retune of port and protocol: once when entering the data phase and once after
// the end-of-transfer message.
const DWORD DATA_PHASE_SETTLE_MS = 1500;

// One critical section shared by every MapSetLock in the process. The function-local static is
// built on first call, which C++11 makes thread-safe, so no worker can enter it before it is
// initialized. It is never deleted.
CRITICAL_SECTION& MapSetSection()
{
    static struct Section {
        Section() { InitializeCriticalSection(&Value); }
        CRITICAL_SECTION Value;
    } section;
    return section.Value;
}

}  // namespace

MapSetLock::MapSetLock()
{
    // Held for the lock object's lifetime. A Win32 critical section is reentrant for its owning
    // thread, so nested locks on one thread do not deadlock.
    EnterCriticalSection(&MapSetSection());
}

MapSetLock::~MapSetLock()
{
    LeaveCriticalSection(&MapSetSection());
}

DataXferSendThread::DataXferSendThread(HINSTANCE instance, TessarySet* mapSet, MissionDatabase* missionDatabase,
                                       const char* portName, int row, HWND dialog)
    : DataXfer(instance, mapSet, portName, 0, 0), Dialog(dialog), Row(row), Mission(missionDatabase)
{
    // Zeroed so that a run that never serializes maps has no buffer sizes to offer.
    std::memset(m_BufferWords, 0, sizeof(m_BufferWords));
}

DataXferSendThread::~DataXferSendThread()
{
    // Cancels a live run, then waits without limit so the thread never touches this object after
    // it is destroyed. Only then are the map buffers freed.
    if (IsRunning())
        Abort();
    Join(INFINITE);
    FreeMapBuffers();
}

std::string DataXferSendThread::CancelEventName(const char* portName)
{
    char name[96];
    // The name is unique per process and port, so rows on different ports get separate events. A
    // null port name gives an empty suffix, and snprintf truncates the name to 95 characters.
    std::snprintf(name, sizeof(name), "MapTransferSendCancel_%lu_%s", static_cast<unsigned long>(GetCurrentProcessId()),
                  portName ? portName : "");
    return name;
}

bool DataXferSendThread::IsRunning() const
{
    // A zero-timeout wait: WAIT_TIMEOUT means the thread is still alive, while a signaled handle
    // or no handle means not running.
    return Thread && WaitForSingleObject(Thread, 0) == WAIT_TIMEOUT;
}

bool DataXferSendThread::Join(DWORD ms)
{
    if (!Thread)
        return true;
    // The handle is closed and cleared only once the thread has ended, so the next Start creates a
    // fresh one. A timeout leaves the handle in place for a later Join.
    if (WaitForSingleObject(Thread, ms) != WAIT_OBJECT_0)
        return false;
    CloseHandle(Thread);
    Thread = nullptr;
    ThreadId = 0;
    return true;
}

int DataXferSendThread::Start(int& contents)
{
    // A run posts its end before it stops Porvex: the previous thread may
    // still be closing its link, which this run's link would share.
    Join(INFINITE);
    // Copied at each start, so a run keeps the values in force when it began.
    Baud = static_cast<uint32_t>(GetComBaudRate());
    Parity = static_cast<uint32_t>(GetComParity());
    // Example: contents 3 marks both maps and mission pending; contents 2 leaves maps
    // CONTENT_NONE, so no directory is sent and no map buffers are built.
    MapsState = contents & 1 ? CONTENT_PENDING : CONTENT_NONE;
    MissionState = contents & 2 ? CONTENT_PENDING : CONTENT_NONE;
    contents = 0;
    if (!CancelEvent) {
        // Manual reset: every wait after an abort sees it, also the waits of
        // the steps that go on after a failed directory message.
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, CancelEventName(PortName.c_str()).c_str());
        // An event of this name that another process made first is not ours.
        if (event && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(event);
            event = nullptr;
        }
        // A null event leaves CancelEvent empty, so no thread is created and the row is told the
        // run was aborted.
        CancelEvent = event;
    }
    // An abort that came after the last run's last wait is not for this run.
    if (CancelEvent)
        ResetEvent(CancelEvent);
    if (CancelEvent)
        Thread = CreateThread(nullptr, 0, ThreadProc, this, 0, &ThreadId);
    // Also reached when CreateThread fails. Either way the dialog gets WM_XFER_ABORTED for this
    // row, and Start still returns 1.
    if (!Thread)
        PostMessageW(Dialog, WM_XFER_ABORTED, static_cast<WPARAM>(Row), 0);
    return 1;
}

int DataXferSendThread::Abort()
{
    // Only signals the cancel event; the thread ends through its own path. Callers use Join or
    // IsRunning to learn when it has gone.
    SignalCancel();
    return 1;
}

void DataXferSendThread::FreeMapBuffers()
{
    // Each slot is nulled after it is freed, so this can run before every serialization and again
    // from the destructor without freeing a buffer twice.
    for (HGLOBAL& buffer : MapBuffers) {
        if (buffer)
            GlobalFree(buffer);
        buffer = nullptr;
    }
}

DWORD WINAPI DataXferSendThread::ThreadProc(void* self)
{
    static_cast<DataXferSendThread*>(self)->ThreadMain();
    return 0;
}

void DataXferSendThread::ThreadMain()
{
    char suffix[12], mappingName[256];
    // The link names depend on process id, row and port, so each row gets its own link. If they
    // cannot be made, the run ends before any link exists.
    if (!MakeSendLinkName(GetCurrentProcessId(), Row, PortName.c_str(), suffix, mappingName)) {
        PostMessageW(Dialog, WM_XFER_ABORTED, static_cast<WPARAM>(Row), 0);
        return;
    }
    RunWorker(Dialog, static_cast<WPARAM>(Row), suffix, mappingName, [this] { return RunTransfer(); });
}

void DataXferSendThread::SendQuery()
{
    PostSignal(MSG_QUERY, DATA);
}

void DataXferSendThread::SendStop()
{
    PostSignal(MSG_STOP, DATA);
}

void DataXferSendThread::SendEndOfTransfer()
{
    PostSignal(MSG_END_OF_TRANSFER, DATA);
}

XferResult DataXferSendThread::SendMapDirectory(uint16_t messageNumber)
{
    std::vector<DirectoryObject> objects;
    {
        MapSetLock lock;
        // Type and kind code are copied under the lock, and the lock is released before sending,
        // so the wait for the acknowledgement does not hold up other workers.
        const int count = MapSet ? MapSet->GetObjectCount() : 0;
        for (int i = 0; i < count; ++i)
            objects.push_back({static_cast<uint16_t>(MapSet->GetObjectType(i)), MapSet->GetObjectKindCode(i)});
    }
    MapDirectoryMessage message;
    BuildMapDirectory(objects, messageNumber, message);
    const uint32_t sequence = PostDataMessage(MSG_MAP_DIRECTORY, &message, sizeof(message));
    // A zero sequence means the post failed; it is reported as XFER_FAILED without waiting.
    return sequence ? WaitForAcknowledge(sequence) : XFER_FAILED;
}

XferResult DataXferSendThread::SendTransferRequest(uint16_t phase)
{
    // Rebuilt at each call from the current states, so a content marked incompatible by an earlier
    // reply is no longer offered.
    const uint16_t offered =
        static_cast<uint16_t>((MapsPending() ? CONTENT_MAPS : 0) | (MissionPending() ? CONTENT_MISSION : 0));
    TransferRequestMessage message;
    BuildTransferRequest(OwnSpeedMask, phase, offered, MapTypeTable, message);
    const uint32_t sequence = PostDataMessage(MSG_TRANSFER_REQUEST, &message, sizeof(message));
    return sequence ? WaitForAcknowledge(sequence) : XFER_FAILED;
}

void DataXferSendThread::SpeedIndexFromFlags(uint16_t speedWord)
{
    // Picks the highest speed index both sides share. Example: OwnSpeedMask 0b0111 and speedWord
    // 0b1101 give common 0b0101, so index 2. With no common bit in 0..3, SpeedIndex keeps its
    // earlier value.
    const uint16_t common = speedWord & OwnSpeedMask;
    for (int index = 3; index >= 0; --index) {
        if (common & (1u << index)) {
            SpeedIndex = static_cast<uint16_t>(index);
            return;
        }
    }
}

XferResult DataXferSendThread::ReceiveTransferReply()
{
    TransferReplyMessage reply;
    XferResult result = WaitForMessage(MSG_TRANSFER_REPLY, FLAG_ACK_REQUEST, &reply, sizeof(reply));
    if (result != XFER_OK)
        return result;
    // Takes the receiver's acknowledgement message that follows the reply before the reply is
    // judged.
    WaitForMessage(MSG_TRANSFER_REPLY, FLAG_ACK, nullptr, 0);

    MapSetLock lock;
    const int objects = MapSet ? MapSet->GetObjectCount() : 0;
    // Refused when no speed bit is offered. With maps pending, it is also refused when REPLY_VALID
    // is missing, the object count differs from the set's, or the bank count is 0 or above 8.
    bool refused = reply.SpeedBit == 0;
    if (MapsPending() && !refused)
        refused = !(reply.ReplyFlags & REPLY_VALID) || reply.ObjectCount != objects || reply.Banks == 0 ||
                  reply.Banks > 8;
    if (!refused && MapsPending()) {
        std::copy(reply.KindCodes, reply.KindCodes + 3, KindCodes);
        // Without kind-code support, every object not marked in the presence bitmap must have type
        // 1 to 3 with a kind code the set supports, and that code is applied to the set. Only the
        // first 112 objects (7 words of 16 bits) can be marked; for example, object 20 is bit 4 of
        // word 1.
        if (!(reply.ReplyFlags & REPLY_KIND_CODES_SUPPORTED)) {
            const int marked = std::min(objects, 7 * 16);
            for (int i = 0; i < objects && !refused; ++i) {
                if (i < marked && (reply.PresenceBitmap[i / 16] >> (i % 16)) & 1)
                    continue;
                const int type = MapSet->GetObjectType(i);
                if (type >= 1 && type <= 3 && TessarySet::IsKindCodeSupported(type, KindCodes[type - 1]))
                    MapSet->SetKindCode(type, KindCodes[type - 1]);
                else
                    refused = true;
            }
        }
    }
    if (!refused) {
        ReplyContentFlags = reply.AcceptedContents;
        // A word of 0 accepts nothing: both contents are refused (never a
        // map set the user did not choose).
        if (!(ReplyContentFlags & CONTENT_MAPS) && MapsPending())
            MapsState = CONTENT_INCOMPATIBLE;
        if (!(ReplyContentFlags & CONTENT_MISSION) && MissionPending())
            MissionState = CONTENT_INCOMPATIBLE;
    }
    if (!refused && MapsPending()) {
        Banks = reply.Banks;
        std::copy(reply.MegabytesPerBank, reply.MegabytesPerBank + 8, MegabytesPerBank);
        // The receiver's memory model stays with this worker: the shared map
        // set keeps its own, which other rows and the main window rely on.
        if (!(reply.ReplyFlags & REPLY_SIZES_FIT))
            refused = true;
    }
    // Taken even when the reply is refused.
    SpeedIndexFromFlags(reply.SpeedBit);
    return refused ? XFER_REJECTED : XFER_OK;
}

// Serializes each map type into its own global buffer and counts its size in 16-bit words and in
// blocks. A serialization that throws counts as an empty type. Example: 5 bytes become 3 words
// after the buffer grows to 6 bytes, the added byte zeroed; with 2 block sizes of data plus one
// word, the type takes 3 blocks.
XferResult DataXferSendThread::SerializeMaps()
{
    // Under the caller's lock: the kind codes just given stay the set's
    // until its buffers are built.
    FreeMapBuffers();
    std::memset(m_BufferWords, 0, sizeof(m_BufferWords));
    TotalWords = 0;
    TotalBlocks = 0;
    for (unsigned i = 0; i < MAP_TYPE_COUNT; ++i) {
        void* buffer = nullptr;
        uint32_t bytes = 0;
        try {
            bytes = MapSet ? MapSet->Serialize(&buffer, i, 1) : 0;
        } catch (...) {
            bytes = 0;
            buffer = nullptr;
        }
        const uint32_t words = buffer ? (bytes + 1) / 2 : 0;
        if (buffer && bytes % 2) {
            // Blocks are read as whole words.
            HGLOBAL grown = GlobalReAlloc(buffer, bytes + 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!grown) {
                GlobalFree(buffer);
                buffer = nullptr;
            } else {
                buffer = grown;
            }
        }
        MapBuffers[i] = static_cast<HGLOBAL>(buffer);
        m_BufferWords[i] = buffer ? words : 0;
        TotalWords += m_BufferWords[i];
        TotalBlocks += (m_BufferWords[i] + MAP_BLOCK_WORDS - 1) / MAP_BLOCK_WORDS;
    }
    // Only the first map type has to be present; the other types may be empty.
    return m_BufferWords[0] && MapBuffers[0] ? XFER_OK : XFER_ABORTED;
}

XferResult DataXferSendThread::StopWith(XferResult result)
{
    SendStop();
    return result;
}

XferResult DataXferSendThread::Negotiate()
{
    XferResult result = ResetLink();
    if (result == XFER_OK) {
        SendQuery();
        // Ack mode 2 holds for the query exchange. The failure path below and the data phase set
        // it back to 1.
        Protocol.ReceiveAckMode = 2;
        PostProtocolBlock(Link, &Protocol);
        result = WaitForMessage(MSG_START, FLAG_ACK, nullptr, 0);
    }
    if (result != XFER_OK) {
        Protocol.ReceiveAckMode = 1;
        PostProtocolBlock(Link, &Protocol);
        return StopWith(result);
    }
    if (MapsPending()) {
        PostMessageW(Dialog, WM_XFER_QUERYING, static_cast<WPARAM>(Row), 0);
        int objects;
        {
            MapSetLock lock;
            objects = MapSet ? MapSet->GetObjectCount() : 0;
        }
        // Ceiling of objects per DIRECTORY_ENTRIES, so an empty set sends no directory. A rejected
        // directory message marks maps incompatible and ends the directory loop, but the transfer
        // request still goes out for the mission.
        DirMessages = DirectoryMessageCount(static_cast<size_t>(objects));
        for (uint16_t i = 1; i <= DirMessages; ++i) {
            const XferResult sent = SendMapDirectory(i);
            if (sent == XFER_REJECTED)
                MapsState = CONTENT_INCOMPATIBLE;
            if (sent != XFER_OK)
                break;
        }
    }
    // This first request carries the placeholder table, where entry 0 holds 1 word.
    result = SendTransferRequest(1);
    if (result == XFER_OK)
        result = ReceiveTransferReply();
    if (result == XFER_OK && MapsPending()) {
        {
            // From the receiver's kind codes through the last buffer built
            // with them, no other worker changes them.
            MapSetLock lock;
            if (MapSet)
                for (int type = 1; type <= 3; ++type)
                    MapSet->SetKindCode(type, KindCodes[type - 1]);
            result = SerializeMaps();
        }
        // The second request still carries the placeholder sizes.
        if (result == XFER_OK)
            result = SendTransferRequest(2);
        // The real word counts enter the table only after the second request succeeds;
        // RunTransfer's phase-0 request then offers them.
        for (unsigned i = 0; i < MAP_TYPE_COUNT && result == XFER_OK; ++i)
            MapTypeTable[i] = {0, m_BufferWords[i]};
    }
    // A rejection of any request or reply marks every still-pending content incompatible and is
    // reported as XFER_INCOMPATIBLE.
    if (result == XFER_REJECTED) {
        result = XFER_INCOMPATIBLE;
        if (MapsPending())
            MapsState = CONTENT_INCOMPATIBLE;
        if (MissionPending())
            MissionState = CONTENT_INCOMPATIBLE;
    }
    if (result != XFER_OK)
        return StopWith(result);
    return XFER_OK;
}

void DataXferSendThread::SwitchToDataPhase()
{
    // The index is capped at 3 so it stays inside BaudTable. Port and protocol are reposted before
    // the settle pause, and CheckPortStatus stays off until the end-of-transfer message has gone.
    Port.Baud = BaudTable[std::min<uint16_t>(SpeedIndex, 3)];
    Port.Parity = 1;
    PostPortBlock(Link, &Port);
    Protocol.ReceiveAckMode = 1;
    Protocol.TransmitHandshakeMode = 1;
    Protocol.AcceptDelayMs = 1;
    Protocol.AckDelayMs = 1;
    Protocol.AckTimeoutMs = 300;
    Protocol.Retries = 35;
    Protocol.FramePauseMs = 1;
    PostProtocolBlock(Link, &Protocol);
    Sleep(DATA_PHASE_SETTLE_MS);
    CheckPortStatus = 0;
}

XferResult DataXferSendThread::RunTransfer()
{
    // Reset at each run so no sizes from an earlier run are offered. The placeholder in entry 0
    // lets the first requests offer a map type before any buffer exists.
    std::memset(MapTypeTable, 0, sizeof(MapTypeTable));
    MapTypeTable[0].SizeWords = 1;  // sizes are not known yet
    TotalBlocks = 0;
    XferResult result = Negotiate();
    if (result != XFER_OK)
        return result;
    PostMessageW(Dialog, WM_XFER_STARTING, static_cast<WPARAM>(Row), 0);
    result = SendTransferRequest(0);
    if (result != XFER_OK)
        return StopWith(result);
    // One progress step per map block, plus three for the mission (waypoints, alerts, routes).
    // Example: 40 blocks with the mission pending give a range of 43.
    const uint32_t range = (MapsPending() ? TotalBlocks : 0) + (MissionPending() ? 3 : 0);
    PostMessageW(Dialog, WM_PROGRESS_RANGE, static_cast<WPARAM>(Row), static_cast<LPARAM>(range));
    PostMessageW(Dialog, WM_XFER_INPROGRESS, static_cast<WPARAM>(Row), 0);
    result = ReceiveTransferReply();
    if (result != XFER_OK)
        return StopWith(result);

    SwitchToDataPhase();
    // The mission goes before the maps, and a mission failure skips the maps. End-of-transfer is
    // posted whatever the result.
    if (MissionPending()) {
        result = SendMissionData();
        if (result == XFER_OK)
            MissionState = CONTENT_COMPLETE;
    }
    if (MapsPending() && result == XFER_OK) {
        result = SendMapData();
        if (result == XFER_OK)
            MapsState = CONTENT_COMPLETE;
    }
    if (result == XFER_OK)
        result = XFER_COMPLETE;
    SendEndOfTransfer();
    CheckPortStatus = 1;
    Sleep(DATA_PHASE_SETTLE_MS);
    return result;
}

XferResult DataXferSendThread::SendAndWait(uint16_t kind, uint32_t value, const uint16_t* words, uint16_t n,
                                           uint16_t id, int cipher)
{
    // A short write aborts without waiting; otherwise the receiver's acknowledgement for id
    // decides the result.
    if (SendRecord(kind, value, words, n, id, cipher) != n)
        return XFER_ABORTED;
    return WaitForMessage(id, FLAG_ACK, nullptr, 0);
}

XferResult DataXferSendThread::SendMissionData()
{
    XferResult result = XFER_OK;
    const WPARAM row = static_cast<WPARAM>(Row);
    // Waypoints 1 to 999 that exist are sent each with its remark when the remark is not empty.
    // Alerts 1 to 33 and the chunked routes 1 to 15 follow, and each record waits for its
    // acknowledgement. One progress step follows each group, which matches the three mission steps
    // in the range.
    for (unsigned n = 1; n <= 999 && result == XFER_OK && Mission; ++n) {
        if (!Mission->WaypointExists(n))
            continue;
        WaypointRecord waypoint;
        BuildWaypointRecord(n, Mission->GetWaypoint(n), waypoint);
        result = SendAndWait(0, 0, LayoutWords(waypoint), LayoutWordCount<WaypointRecord>(), MSG_WAYPOINT,
                             MISSION_CIPHER);
        WaypointCommentRecord comment;
        if (result == XFER_OK && BuildWaypointCommentRecord(n, Mission->GetRemark(n), comment))
            result = SendAndWait(0, 0, LayoutWords(comment), LayoutWordCount<WaypointCommentRecord>(),
                                 MSG_WAYPOINT_COMMENT, MISSION_CIPHER);
    }
    if (result != XFER_OK)
        return result;
    PostMessageW(Dialog, WM_PROGRESS_STEP, row, 0);
    AlertDatabase* alerts = Mission ? Mission->GetAlertDatabase() : nullptr;
    for (unsigned n = 1; n <= 33 && result == XFER_OK && alerts; ++n) {
        const Alert* alert = alerts->GetAlert(n);
        if (!alert)
            continue;
        AlertRecord record;
        BuildAlertRecord(n, *alert, record);
        result = SendAndWait(0, 0, LayoutWords(record), LayoutWordCount<AlertRecord>(), MSG_ALERT, MISSION_CIPHER);
    }
    if (result != XFER_OK)
        return result;
    PostMessageW(Dialog, WM_PROGRESS_STEP, row, 0);
    RouteDatabase* routes = Mission ? Mission->GetRouteDatabase() : nullptr;
    for (unsigned n = 1; n <= 15 && result == XFER_OK && routes; ++n) {
        const Route* route = routes->GetRoute(n);
        if (!route)
            continue;
        std::vector<RouteRecord> chunks;
        BuildRouteRecords(n, *route, chunks);
        for (const RouteRecord& chunk : chunks) {
            result = SendAndWait(0, 0, LayoutWords(chunk), LayoutWordCount<RouteRecord>(), MSG_ROUTE, MISSION_CIPHER);
            if (result != XFER_OK)
                break;
        }
    }
    if (result != XFER_OK)
        return result;
    PostMessageW(Dialog, WM_PROGRESS_STEP, row, 0);
    return XFER_OK;
}

XferResult DataXferSendThread::SendMapData()
{
    // Types with a zero table size or no buffer are skipped. Each block carries its type and word
    // offset and waits for its acknowledgement before the next. Example: with MAP_BLOCK_WORDS B
    // and size 2B+10, offsets 0, B and 2B are sent, the last with 10 words.
    for (uint16_t type = 0; type < MAP_TYPE_COUNT; ++type) {
        const uint32_t size = MapTypeTable[type].SizeWords;
        if (!size || !MapBuffers[type])
            continue;
        const uint16_t* words = static_cast<const uint16_t*>(GlobalLock(MapBuffers[type]));
        if (!words) {
            ReportError(Dialog, QuendelError::MemoryAllocationFailed);
            return XFER_ABORTED;
        }
        XferResult result = XFER_OK;
        for (uint32_t offset = 0; offset < size && result == XFER_OK; offset += MAP_BLOCK_WORDS) {
            const uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(MAP_BLOCK_WORDS, size - offset));
            if (SendRecord(type, offset, words + offset, n, MSG_MAP_BLOCK, MAP_DATA_CIPHER) != n) {
                ReportError(Dialog, QuendelError::MemoryAllocationFailed);
                result = XFER_ABORTED;
                break;
            }
            result = WaitForMessage(MSG_MAP_BLOCK, FLAG_ACK, nullptr, 0);
            if (result == XFER_OK)
                PostMessageW(Dialog, WM_PROGRESS_STEP, static_cast<WPARAM>(Row), 0);
        }
        // Reached on every exit from the block loop, so the buffer is unlocked before any error is
        // returned.
        GlobalUnlock(MapBuffers[type]);
        if (result != XFER_OK)
            return result;
    }
    return XFER_OK;
}
