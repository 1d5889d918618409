/*
 * Plays the device end of a message-level transfer with a PC over a framed line whose rate can be
 * switched. In role "send" it takes a directory, requests, mission records and map blocks from the
 * PC. In role "receive" it sends its own store to the PC. OnFrame queues incoming frames and a
 * worker thread handles them one at a time, while handlers that expect an answer pull it from the
 * same queue with Await. Records are enciphered in 4-word blocks with two ciphers keyed from the
 * registry, a MessageFaults set can corrupt, drop, delay or repeat messages, and the results
 * gather in a MessageReport that WaitDone returns.
 */
#include "peers/receiver/MessageReceiver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "core/Keys.h"
#include "transfer/link/LinkInterface.h"

// The receiver's own tables. Nothing here comes from Quendel's message
// code, so that a slip in either shows as a failed check.
namespace {

// Message ids this receiver recognizes; TakeFromPc and SendToPc dispatch on them, and any other id
// is answered and failed as unexpected.
const uint16_t ID_RESET = 0;
const uint16_t ID_RECEIVE_REQUEST = 5000;
const uint16_t ID_QUERY = 5103;
const uint16_t ID_STOP = 5104;
const uint16_t ID_START = 5105;
const uint16_t ID_WAYPOINT = 5110;
const uint16_t ID_ALERT = 5119;
const uint16_t ID_COMMENT = 5311;
const uint16_t ID_ROUTE = 5312;
const uint16_t ID_DIRECTORY = 9810;
const uint16_t ID_REQUEST = 9811;
const uint16_t ID_REPLY = 9812;
const uint16_t ID_BLOCK = 43979;
const uint16_t ID_END = 43985;

// Flag words that Write puts in a frame header; Await compares them with FlagWordOfKind of each
// queued frame.
const uint16_t WORDS_ACK = 0x8800;
const uint16_t WORDS_NACK = 0x8400;
const uint16_t WORDS_REJECT = 0x9300;
const uint16_t WORDS_ACCEPT = 0x9200;
const uint16_t WORDS_DATA = 0x9000;

const size_t SUBHEADER = 4;   // words in front of every DATA message's data
const size_t BODY = 96;       // words of a plain body (192 bytes)
// Most data words in one record message: with the zero word and the checksum, Enciphered(498) is
// 500 words, 125 cipher blocks with no pad; map types are sent and checked in pieces of this size.
const uint16_t MOST_BLOCK = 498;

// Byte offsets of the plain bodies.
const size_t DIR_NUMBER = 0, DIR_COUNT = 2, DIR_ENTRIES = 12, DIR_ENTRY = 6;
// Each of the 8 request table entries is 8 bytes, 4 reserved bytes then a 32-bit size in words, so
// the table spans bytes 18 to 81 and TakeRequest requires the rest up to byte 192 to be zero.
const size_t REQ_SPEED = 0, REQ_PHASE = 2, REQ_OFFER = 6, REQ_ENTRIES = 16, REQ_TABLE = 18, REQ_ENTRY = 8;
// The reply bitmap at byte 20 holds one bit per directory object for up to 112 objects (7 words);
// the kind codes at 138 are three 32-bit values and the bank sizes at 160 are eight, ending at
// byte 192.
const size_t REP_SPEED = 0, REP_ACCEPT = 6, REP_FLAGS = 16, REP_OBJECTS = 18, REP_BITMAP = 20, REP_KINDS = 138,
             REP_BANKS = 158, REP_MEGABYTES = 160;

// Offsets are in bytes and must be even; a read past the body gives 0 rather than failing, so a
// short body reads as zeros.
uint16_t Get16(const std::vector<uint16_t>& body, size_t offset)
{
    return offset / 2 < body.size() ? body[offset / 2] : 0;
}
// Low word first: words 0x1234 then 0x0001 at the offset give 0x00011234.
uint32_t Get32(const std::vector<uint16_t>& body, size_t offset)
{
    return Get16(body, offset) | static_cast<uint32_t>(Get16(body, offset + 2)) << 16;
}
// Unlike Get16 there is no bound check; callers write only into bodies already sized to BODY
// words.
void Put16(std::vector<uint16_t>& body, size_t offset, uint16_t value)
{
    body[offset / 2] = value;
}
void Put32(std::vector<uint16_t>& body, size_t offset, uint32_t value)
{
    body[offset / 2] = static_cast<uint16_t>(value);
    body[offset / 2 + 1] = static_cast<uint16_t>(value >> 16);
}

// Wraps modulo 2^16; OpenRecord expects checksum, data and pad together to sum to zero.
uint16_t Sum(const uint16_t* words, size_t count)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>(sum + words[i]);
    return sum;
}

// Words a record of each message carries.
int RecordWords(uint16_t id)
{
    // The length each mission record must have once opened; -1 for other ids never equals a data
    // size, so TakeRecord fails them.
    switch (id) {
    case ID_WAYPOINT: return 78;
    case ID_ALERT: return 62;
    case ID_COMMENT: return 96;
    case ID_ROUTE: return 96;
    default: return -1;
    }
}

// Rounds the data plus the zero word and checksum up to whole 4-word cipher blocks: 78 data words
// give 83/4*4 = 80, and 96 give 100 with two pad words.
size_t Enciphered(size_t dataWords)
{
    return (dataWords + 5) / 4 * 4;
}

// Sub-header and enciphered body: 0, checksum, data, pad.
std::vector<uint16_t> Seal(const Cipher& cipher, uint16_t kind, uint32_t value, const std::vector<uint16_t>& data,
                           bool spoilSum)
{
    // The sub-header is kind, value low, value high, data count; only the part after it is
    // enciphered, so the sub-header stays readable.
    const size_t p = Enciphered(data.size());
    std::vector<uint16_t> words(SUBHEADER + p, 0);
    words[0] = kind;
    words[1] = static_cast<uint16_t>(value);
    words[2] = static_cast<uint16_t>(value >> 16);
    words[3] = static_cast<uint16_t>(data.size());
    std::copy(data.begin(), data.end(), words.begin() + SUBHEADER + 2);
    // The checksum is the negated data sum, so the enciphered words after the first sum to zero;
    // spoilSum adds 1 so that check in OpenRecord fails.
    words[SUBHEADER + 1] = static_cast<uint16_t>(-Sum(data.data(), data.size()) + (spoilSum ? 1 : 0));
    // Each 4 words form one 64-bit block of two 32-bit halves, low word first; OpenRecord passes
    // DecryptBlock the same third argument.
    for (size_t block = SUBHEADER; block < words.size(); block += 4) {
        uint32_t left = words[block] | static_cast<uint32_t>(words[block + 1]) << 16;
        uint32_t right = words[block + 2] | static_cast<uint32_t>(words[block + 3]) << 16;
        cipher.EncryptBlock(left, right, 8);
        words[block] = static_cast<uint16_t>(left);
        words[block + 1] = static_cast<uint16_t>(left >> 16);
        words[block + 2] = static_cast<uint16_t>(right);
        words[block + 3] = static_cast<uint16_t>(right >> 16);
    }
    return words;
}

// The data words of a record message; a text for what is wrong, or empty.
std::string OpenRecord(const Cipher& cipher, const std::vector<uint16_t>& message, std::vector<uint16_t>& data,
                 bool& badSum)
{
    // Checks run in order: sub-header present, count in 1..MOST_BLOCK, exact length, checksum,
    // zero word, zero pad; data is assigned only on success, and badSum is set only for the
    // checksum.
    badSum = false;
    if (message.size() < SUBHEADER)
        return "record without sub-header";
    const size_t n = message[3];
    if (n == 0 || n > MOST_BLOCK)
        return "record of " + std::to_string(n) + " words";
    const size_t p = Enciphered(n);
    // The length must match the count exactly: a count of 62 needs 4 + 64 = 68 words.
    if (message.size() != SUBHEADER + p)
        return "record body of " + std::to_string(message.size() - SUBHEADER) + " words for " + std::to_string(n);
    std::vector<uint16_t> body(message.begin() + SUBHEADER, message.end());
    for (size_t block = 0; block < p; block += 4) {
        uint32_t left = body[block] | static_cast<uint32_t>(body[block + 1]) << 16;
        uint32_t right = body[block + 2] | static_cast<uint32_t>(body[block + 3]) << 16;
        cipher.DecryptBlock(left, right, 8);
        body[block] = static_cast<uint16_t>(left);
        body[block + 1] = static_cast<uint16_t>(left >> 16);
        body[block + 2] = static_cast<uint16_t>(right);
        body[block + 3] = static_cast<uint16_t>(right >> 16);
    }
    // Summing from word 1 covers checksum, data and pad; word 0 is checked on its own below.
    if (Sum(body.data() + 1, p - 1) != 0) {
        badSum = true;
        return "bad record checksum";
    }
    if (body[0] != 0)
        return "record word 0 not 0";
    for (size_t i = n + 2; i < p; ++i)
        if (body[i])
            return "record pad not 0";
    data.assign(body.begin() + 2, body.begin() + 2 + n);
    return "";
}

// Maps a speed bit to a rate; 0 means no rate, which SwitchLine treats as no switch.
uint32_t BaudOfBit(uint16_t bit)
{
    switch (bit) {
    case 1: return 115200;
    case 2: return 230400;
    case 4: return 460800;
    case 8: return 921600;
    default: return 0;
    }
}

// Only the low four bits are looked at, highest first: 0x05 gives 4 and 0x30 gives 0.
uint16_t HighestBit(uint16_t bits)
{
    for (uint16_t bit = 8; bit; bit >>= 1)
        if (bits & bit)
            return bit;
    return 0;
}

// The key buffer is wiped whether or not the getter found a key; on failure SetKey is not called.
bool KeyFrom(Cipher& cipher, bool (*get)(unsigned char*))
{
    unsigned char key[KeyLength];
    const bool found = get(key);
    if (found)
        cipher.SetKey(key, KeyLength);
    SecureZeroMemory(key, sizeof(key));
    return found;
}

}  // namespace

// True when any map type holds a word; the directory and mission do not count.
bool ReceiverStore::HasMaps() const
{
    for (const auto& type : MapTypes)
        if (!type.empty())
            return true;
    return false;
}

// Written in host byte order: magic, each map type as a 32-bit word count then its words, the
// directory count and type/code pairs, then the mission count with each record's id and words; a
// failed write leaves a partial file and returns false.
bool ReceiverStore::Save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto put = [&out](uint32_t value) { out.write(reinterpret_cast<const char*>(&value), 4); };
    auto words = [&out, &put](const std::vector<uint16_t>& w) {
        put(static_cast<uint32_t>(w.size()));
        out.write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size() * 2));
    };
    put(0x31535251);  // "QRS1"
    for (const auto& type : MapTypes)
        words(type);
    put(static_cast<uint32_t>(Directory.size()));
    for (const Object& object : Directory) {
        put(object.Type);
        put(object.KindCode);
    }
    put(static_cast<uint32_t>(Mission.size()));
    for (const Record& record : Mission) {
        put(record.MessageId);
        words(record.Words);
    }
    return static_cast<bool>(out);
}

// Everything is read into a separate store and copied into this one only after the last record, so
// a failed read, a bad magic or an oversized count returns false and leaves the store unchanged.
bool ReceiverStore::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    auto get = [&in](uint32_t& value) { return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), 4)); };
    // Counts are bounded before resizing: at most 0x7FFFFE words per map type, 100 directory
    // objects and 4000 records of at most MOST_BLOCK words.
    auto words = [&in, &get](std::vector<uint16_t>& w, uint32_t most) {
        uint32_t count;
        if (!get(count) || count > most)
            return false;
        w.resize(count);
        return static_cast<bool>(in.read(reinterpret_cast<char*>(w.data()), static_cast<std::streamsize>(count) * 2));
    };
    ReceiverStore loaded;
    uint32_t magic, count;
    if (!get(magic) || magic != 0x31535251)
        return false;
    for (auto& type : loaded.MapTypes)
        if (!words(type, 0x7FFFFE))
            return false;
    if (!get(count) || count > 100)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type, code;
        if (!get(type) || !get(code))
            return false;
        // Types are kept as 16 bits, so the high bits of a stored type are dropped.
        loaded.Directory.push_back({static_cast<uint16_t>(type), code});
    }
    if (!get(count) || count > 4000)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        Record record;
        uint32_t id;
        if (!get(id) || !words(record.Words, MOST_BLOCK))
            return false;
        record.MessageId = static_cast<uint16_t>(id);
        loaded.Mission.push_back(record);
    }
    *this = loaded;
    return true;
}

// Keys are read with no registry override before the worker starts; Handle fails every message
// while either key is missing.
MessageReceiver::MessageReceiver()
    : m_Role("off"), m_Stopping(false), m_Busy(false), m_Silenced(false), m_Keyed(false), m_OfferedSizes(), m_NextBlockType(0),
      m_NextBlockOffset(0), m_RecordsSeen(0), m_RecordsSent(0), m_BlocksSent(0), m_MutateState(0), m_WireState(0), m_LastRecordId(0), m_BaseBaud(0)
{
    UseKeys(L"");
    m_Thread = std::thread(&MessageReceiver::MessageThread, this);
}

MessageReceiver::~MessageReceiver()
{
    // Stops and joins the worker before the members go away; a second Shutdown finds the thread no
    // longer joinable.
    Shutdown();
}

void MessageReceiver::Shutdown()
{
    // After Close, m_Stopping is set under the lock and everyone is notified, which wakes the
    // worker's wait and any Await or WaitDone.
    Close();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
    }
    m_Arrived.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

// Switching role drops queued frames and the previous report, and lifts a silence set by SilentId.
bool MessageReceiver::Play(const std::string& role)
{
    if (role != "off" && role != "send" && role != "receive")
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Role = role;
        m_Queue.clear();
        m_Report = MessageReport();
        m_Silenced = false;
    }
    // At the message level the receiver answers every frame itself.
    SetAnswerMode(role == "off" ? AnswerMode::AckAccept : AnswerMode::None);
    return true;
}

void MessageReceiver::SetProfile(const ReceiverProfile& profile)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Profile = profile;
}

ReceiverProfile MessageReceiver::Profile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Profile;
}

// Setting faults reseeds both random streams, so the same seeds repeat the same changes; StartRun
// reseeds them again at each reset.
void MessageReceiver::SetMessageFaults(const MessageFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults = faults;
    m_MutateState = faults.MutateSeed;
    m_WireState = faults.WireSeed;
}

MessageFaults MessageReceiver::GetMessageFaults() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Faults;
}

bool MessageReceiver::UseKeys(const std::wstring& root)
{
    // With a root given, that current-user subkey stands in for HKEY_LOCAL_MACHINE for the whole
    // process while both keys are read, then the override is removed; if the subkey cannot be
    // opened, nothing changes and false is returned.
    HKEY machine = nullptr;
    if (!root.empty()) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, KEY_READ, &machine) != ERROR_SUCCESS)
            return false;
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine);
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    const bool map = KeyFrom(m_MapCipher, GetMapDataKey);
    const bool mission = KeyFrom(m_MissionCipher, GetMissionKey);
    m_Keyed = map && mission;
    if (machine) {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(machine);
    }
    return m_Keyed;
}

bool MessageReceiver::Keyed() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Keyed;
}

MessageReport MessageReceiver::WaitDone(DWORD ms)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // Returns when the run is done and no frame is in hand, when stopping, or after ms; the report
    // comes back either way, so callers check Done.
    m_Arrived.wait_for(lock, std::chrono::milliseconds(ms), [this] { return (m_Report.Done && !m_Busy) || m_Stopping; });
    return m_Report;
}

void MessageReceiver::MarkDone(bool stopped)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Report.Done = true;
        // Stopped is sticky: a later MarkDone(false) does not clear an earlier stop.
        m_Report.Stopped = m_Report.Stopped || stopped;
    }
    m_Arrived.notify_all();
}

MessageReport MessageReceiver::Report() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Report;
}

ReceiverStore MessageReceiver::Store() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Store;
}

void MessageReceiver::SetStore(const ReceiverStore& store)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Store = store;
}

// Queues a raw test-pattern frame for now; it bypasses the Silent fault and the silence checks in
// Write.
void MessageReceiver::WriteFrame(uint16_t messageId, uint16_t flagWord, uint16_t words, uint16_t seed)
{
    std::vector<uint16_t> data(words);
    FillTestPattern(data.data(), words, seed);
    QueueWrite(FrameBytes(messageId, flagWord, data.data(), words), NowUs());
}

// In role "off" frames are not queued, so the worker never sees them.
void MessageReceiver::OnFrame(const ReceivedFrame& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Role == "off")
            return;
        m_Queue.push_back(frame);
    }
    m_Arrived.notify_all();
}

// While Handle runs, m_Busy is set and handlers take their answers straight out of m_Queue through
// Await, so those frames never reach this loop.
void MessageReceiver::MessageThread()
{
    for (;;) {
        ReceivedFrame frame;
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Arrived.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Stopping)
                return;
            frame = m_Queue.front();
            m_Queue.pop_front();
            m_Busy = true;
        }
        Handle(frame);
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Busy = false;
        }
        m_Arrived.notify_all();
    }
}

// Keeps only the first failure text and always returns false, so callers write return Fail(...) or
// good || Fail(...).
bool MessageReceiver::Fail(const std::string& what)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Report.FirstFailure.empty())
        m_Report.FirstFailure = what;
    return false;
}

// The Silent fault drops every frame, and a SilentId silence drops them from that message on;
// delayMs moves the send time forward, 250 ms adding 250000 µs.
void MessageReceiver::Write(uint16_t messageId, uint16_t flagWord, const std::vector<uint16_t>& data, double delayMs)
{
    if (Faults().Silent)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Silenced)
            return;
    }
    QueueWrite(FrameBytes(messageId, flagWord, data.data(), static_cast<uint16_t>(data.size())),
               NowUs() + delayMs * 1000.0);
}

// Every answered message gets an ACK followed by an ACCEPT, or a REJECT when reject is set.
void MessageReceiver::Answer(const ReceivedFrame& frame, bool reject)
{
    Write(frame.MessageId, WORDS_ACK);
    Write(frame.MessageId, reject ? WORDS_REJECT : WORDS_ACCEPT);
}

// Scans the whole queue, not just its front, so an answer is found behind other frames; an orWant
// of 0 means no second flag word, and each wakeup before the deadline rescans.
bool MessageReceiver::Await(uint16_t messageId, uint16_t want, DWORD ms, ReceivedFrame* taken, uint16_t orWant)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it) {
            const uint16_t flags = FlagWordOfKind(it->Kind);
            if (it->MessageId == messageId && (flags == want || (orWant && flags == orWant))) {
                if (taken)
                    *taken = *it;
                m_Queue.erase(it);
                return true;
            }
        }
        if (m_Stopping || m_Arrived.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (m_Stopping)
                return false;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
        }
    }
}

// Up to three DATA sends, each waiting 1.5 s for an ACK; after an ACK it waits 2 s for an ACCEPT
// and acknowledges it. A missing ACCEPT, a REJECT included, returns false with no failure
// recorded; only three missing ACKs call Fail.
bool MessageReceiver::Converse(uint16_t messageId, const std::vector<uint16_t>& data)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Write(messageId, WORDS_DATA, data);
        if (!Await(messageId, WORDS_ACK, 1500))
            continue;
        ReceivedFrame answer;
        if (Await(messageId, WORDS_ACCEPT, 2000, &answer)) {
            Write(messageId, WORDS_ACK);
            return true;
        }
        return false;
    }
    Fail("no answer to message " + std::to_string(messageId));
    return false;
}

namespace {

// A state of 0 stays 0, so a zero seed turns its changes off.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// One to three words from index from on, each XORed with a non-zero value.
void XorWords(uint32_t& state, std::vector<uint16_t>& words, size_t from)
{
    if (!state || words.size() <= from)
        return;
    // One to three picks, each over the indexes from on; two picks may hit the same word and
    // cancel.
    const uint32_t changes = 1 + NextRandom(state) % 3;
    for (uint32_t i = 0; i < changes; ++i)
        words[from + NextRandom(state) % (words.size() - from)] ^= static_cast<uint16_t>(1 + NextRandom(state) % 0xFFFF);
}

}  // namespace

// Draws from the mutate stream, which SetMessageFaults and StartRun seed from MutateSeed.
void MessageReceiver::Mutate(std::vector<uint16_t>& words, size_t from)
{
    XorWords(m_MutateState, words, from);
}

// The ordinal is the directory message number or the request count; word indexes past the body are
// ignored.
void MessageReceiver::ChangeWords(std::vector<uint16_t>& body, uint16_t messageId, uint32_t ordinal)
{
    for (const MessageFaults::WordChange& change : GetMessageFaults().Words)
        if (change.MessageId == messageId && change.Ordinal == ordinal && change.Word < body.size())
            body[change.Word] = change.Value;
}

// The wire stream changes words only when seeded and the class bit is set in WireOn, and for
// records and blocks it skips the sub-header. Sub-header changes apply only to numbered records,
// since directory and request messages pass 0. Each changed message counts once in Changed.
bool MessageReceiver::ChangeOnWire(std::vector<uint16_t>& words, uint32_t wireClass, uint32_t record)
{
    const MessageFaults faults = GetMessageFaults();
    bool changed = false;
    if (m_WireState && (faults.WireOn & wireClass)) {
        const bool sealed = wireClass == MessageFaults::WIRE_RECORDS || wireClass == MessageFaults::WIRE_BLOCKS;
        XorWords(m_WireState, words, sealed ? SUBHEADER : 0);
        changed = true;
    }
    for (const MessageFaults::SubHeaderChange& change : faults.SubHeader)
        if (record && change.Record == record && change.Word < SUBHEADER && words.size() >= SUBHEADER) {
            words[change.Word] = change.Value;
            changed = true;
        }
    if (changed) {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Report.Changed;
    }
    return changed;
}

void MessageReceiver::SwitchLine(uint16_t speedBit)
{
    const uint32_t baud = BaudOfBit(speedBit);
    if (!baud)
        return;
    // The last answer leaves at the old rate first.
    Sleep(200);
    // The base rate is derived once per run from the character time, as ten bits per character:
    // 1000 µs per character gives 10000 baud. StartRun returns the line to it.
    if (!m_BaseBaud)
        m_BaseBaud = static_cast<uint32_t>(10e6 / CharMicroseconds() + 0.5);
    const bool switched = SetLine(baud, 1);
    std::lock_guard<std::mutex> lock(m_Lock);
    // Records whether SetLine succeeded.
    m_Report.Switched = switched;
}

// Role and faults are copied once, so a change made during handling does not affect this frame.
void MessageReceiver::Handle(const ReceivedFrame& frame)
{
    std::string role;
    MessageFaults faults;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Silenced)
            return;
        role = m_Role;
        faults = m_Faults;
    }
    // Answers to the receiver's own frames that came too late are dropped.
    if (frame.Kind == ACK || frame.Kind == NACK || frame.Kind == ACCEPT || frame.Kind == REJECT)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Seen lists message ids in arrival order, for example "0,5103,9810".
        m_Report.Seen += (m_Report.Seen.empty() ? "" : ",") + std::to_string(frame.MessageId);
        ++m_Report.Messages;
        // The SilentId message itself goes unanswered, and Handle and Write drop everything after
        // it until Play is called.
        if (frame.MessageId == faults.SilentId) {
            m_Silenced = true;
            return;
        }
    }
    bool passed = false;
    if (!Keyed())
        passed = Fail("no keys");
    else if (role == "send")
        passed = TakeFromPc(frame);
    else if (role == "receive")
        passed = SendToPc(frame);
    // Checked counts the messages whose handler returned true.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (passed)
        ++m_Report.Checked;
}

// Runs on each RESET and clears everything a run builds, so the next run starts from the first
// directory message, record ordinal 1 and freshly seeded streams.
void MessageReceiver::StartRun()
{
    // Every run negotiates at the rate the line was opened with.
    if (m_BaseBaud) {
        SetLine(m_BaseBaud, 0);
        m_BaseBaud = 0;
    }
    m_Incoming = ReceiverStore();
    std::fill(m_OfferedSizes, m_OfferedSizes + 8, 0u);
    m_NextBlockType = 0;
    m_NextBlockOffset = 0;
    m_RecordsSeen = m_RecordsSent = m_BlocksSent = 0;
    m_LastRecordId = 0;
    m_LastRecord.clear();
    m_MutateState = GetMessageFaults().MutateSeed;
    m_WireState = GetMessageFaults().WireSeed;
}

// A plain message is exactly 4 zero sub-header words and BODY words; body is left empty on
// failure.
bool MessageReceiver::PlainBody(const ReceivedFrame& frame, std::vector<uint16_t>& body, const char* what)
{
    body.clear();
    if (frame.Data.size() != SUBHEADER + BODY)
        return Fail(std::string(what) + " of " + std::to_string(frame.Data.size()) + " words");
    for (size_t i = 0; i < SUBHEADER; ++i)
        if (frame.Data[i])
            return Fail(std::string(what) + " sub-header not 0");
    body.assign(frame.Data.begin() + SUBHEADER, frame.Data.end());
    return true;
}

// Directory messages are numbered 1..count with 30 entries each; number 1 clears earlier entries,
// and each later message must find exactly 30 * (number - 1) entries already held.
bool MessageReceiver::TakeDirectory(const std::vector<uint16_t>& body)
{
    const uint16_t number = Get16(body, DIR_NUMBER), count = Get16(body, DIR_COUNT);
    if (number == 0 || number > count)
        return Fail("directory message " + std::to_string(number) + " of " + std::to_string(count));
    if (number == 1)
        m_Incoming.Directory.clear();
    if (m_Incoming.Directory.size() != (number - 1u) * 30u)
        return Fail("directory message " + std::to_string(number) + " out of order");
    // Bytes 4 to 11, between the count and the first entry, are reserved.
    for (size_t i = 4; i < DIR_ENTRIES; i += 2)
        if (Get16(body, i))
            return Fail("directory reserved bytes not 0");
    bool ended = false;
    size_t taken = 0;
    // An entry of type 0 ends the list: its code and every later entry must be zero, and types
    // above 3 are refused.
    for (size_t j = 0; j < 30; ++j) {
        const uint16_t type = Get16(body, DIR_ENTRIES + DIR_ENTRY * j);
        const uint32_t code = Get32(body, DIR_ENTRIES + DIR_ENTRY * j + 2);
        if (type == 0) {
            ended = true;
            if (code)
                return Fail("directory entry without type");
            continue;
        }
        if (ended || type > 3)
            return Fail("directory entry " + std::to_string(j) + " of type " + std::to_string(type));
        m_Incoming.Directory.push_back({type, code});
        ++taken;
    }
    // Only the last message may be short, and it must hold at least one entry: 45 objects arrive
    // as 30 then 15.
    if ((number < count && taken != 30) || (number == count && taken == 0))
        return Fail("directory message " + std::to_string(number) + " holds " + std::to_string(taken));
    return true;
}

bool MessageReceiver::TakeRequest(const std::vector<uint16_t>& body, uint16_t& phase, uint16_t& speedBits,
                                  uint16_t& offer)
{
    speedBits = Get16(body, REQ_SPEED);
    phase = Get16(body, REQ_PHASE);
    offer = Get16(body, REQ_OFFER);
    const uint16_t entries = Get16(body, REQ_ENTRIES);
    if (phase > 2)
        return Fail("request phase " + std::to_string(phase));
    // The reserved parts are bytes 4 and 8..15, the first four bytes of each table entry, and
    // everything after the table.
    bool zero = Get16(body, 4) == 0;
    for (size_t i = 8; i < REQ_ENTRIES; i += 2)
        zero = zero && Get16(body, i) == 0;
    for (size_t i = REQ_TABLE + 8 * REQ_ENTRY; i < 192; i += 2)
        zero = zero && Get16(body, i) == 0;
    uint32_t sizes[8];
    uint16_t used = 0;
    for (size_t t = 0; t < 8; ++t) {
        zero = zero && Get32(body, REQ_TABLE + REQ_ENTRY * t) == 0;
        sizes[t] = Get32(body, REQ_TABLE + REQ_ENTRY * t + 4);
        used = static_cast<uint16_t>(used + (sizes[t] != 0));
    }
    if (!zero)
        return Fail("request reserved bytes not 0");
    if (used != entries)
        return Fail("request counts " + std::to_string(entries) + " entries, holds " + std::to_string(used));
    // Sizes are allowed only when offer bit 0 is set; in phases 1 and 2 the table must hold only
    // the placeholder size 1 in type 0.
    if (!(offer & 1) && used)
        return Fail("request sizes without maps");
    if ((offer & 1) && phase != 0 && (sizes[0] != 1 || used != 1))
        return Fail("request phase " + std::to_string(phase) + " sizes not the placeholder");
    // Only phase 0 carries real sizes; they fix what TakeRecord and FinishTaking expect and reset
    // the block cursor.
    if (phase == 0) {
        std::copy(sizes, sizes + 8, m_OfferedSizes);
        m_NextBlockType = 0;
        m_NextBlockOffset = 0;
    }
    return true;
}

// Negative profile values for ReplyFlags and ObjectCount mean they are computed from this run's
// directory and offered sizes.
std::vector<uint16_t> MessageReceiver::BuildReply(uint16_t speedBits, uint16_t offer)
{
    const ReceiverProfile profile = Profile();
    std::vector<uint16_t> body(BODY, 0);
    bool supported = true;
    std::vector<bool> present;
    for (const auto& object : m_Incoming.Directory) {
        // An object is supported when its type is 1..3 and its kind code equals the profile's code
        // for that type; a single unsupported object clears 0x4000.
        const bool known = object.Type >= 1 && object.Type <= 3 && object.KindCode == profile.KindCodes[object.Type - 1];
        present.push_back(known);
        supported = supported && known;
    }
    uint64_t total = 0;
    for (uint32_t size : m_OfferedSizes)
        total += size;
    // Each bank gives (MegabytesPerBank << 19) - 27 words: 2 banks of 4 give 2 * (2097152 - 27) =
    // 4194250, against which the offered total is checked for 0x2000.
    const uint64_t capacity = uint64_t(profile.Banks) * ((uint64_t(profile.MegabytesPerBank) << 19) - 27);
    const uint16_t flags = profile.ReplyFlags >= 0
                               ? static_cast<uint16_t>(profile.ReplyFlags)
                               : static_cast<uint16_t>(0x8000 | (supported ? 0x4000 : 0) | (total <= capacity ? 0x2000 : 0));
    // The highest bit shared by the request, the profile and the low four bits: 0x0F and 0x06 give
    // 4.
    const uint16_t speedBit = HighestBit(speedBits & profile.SpeedBits & 0x0F);
    Put16(body, REP_SPEED, speedBit);
    Put16(body, REP_ACCEPT, static_cast<uint16_t>(offer & profile.AcceptContents));
    Put16(body, REP_FLAGS, flags);
    Put16(body, REP_OBJECTS,
          static_cast<uint16_t>(profile.ObjectCount >= 0 ? profile.ObjectCount : m_Incoming.Directory.size()));
    // Objects past the 112th get no bit.
    for (size_t k = 0; k < present.size() && k < 112; ++k)
        if (present[k])
            body[REP_BITMAP / 2 + k / 16] = static_cast<uint16_t>(body[REP_BITMAP / 2 + k / 16] | (1u << (k % 16)));
    for (size_t i = 0; i < 3; ++i)
        Put32(body, REP_KINDS + 4 * i, profile.KindCodes[i]);
    Put16(body, REP_BANKS, profile.Banks);
    // The same size goes into all eight bank fields, whatever Banks is.
    for (size_t k = 0; k < 8; ++k)
        Put32(body, REP_MEGABYTES + 4 * k, profile.MegabytesPerBank);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Report.SpeedBit = speedBit;
    return body;
}

// Sends its own ACK or NACK, so the caller only counts the result.
bool MessageReceiver::TakeRecord(const ReceivedFrame& frame)
{
    const uint16_t id = frame.MessageId;
    const bool block = id == ID_BLOCK;
    const MessageFaults faults = GetMessageFaults();
    // A record sent again after a lost ACK is acknowledged again, not kept twice.
    if (id == m_LastRecordId && frame.Data == m_LastRecord) {
        Write(id, WORDS_ACK);
        return true;
    }
    // Ordinals start at 1, so a fault ordinal of 0 never matches.
    const uint32_t k = ++m_RecordsSeen;
    std::vector<uint16_t> data;
    bool badSum = false;
    const std::string problem = OpenRecord(block ? m_MapCipher : m_MissionCipher, frame.Data, data, badSum);
    if (!problem.empty()) {
        Write(id, WORDS_NACK);
        return Fail(problem + " in message " + std::to_string(id));
    }
    // A forced NACK keeps nothing and leaves the last record unset, so the resend is taken as new
    // under the next ordinal.
    if (k == faults.NackRecord) {
        Write(id, WORDS_NACK);
        return true;
    }
    const uint16_t kind = frame.Data[0];
    const uint32_t value = frame.Data[1] | static_cast<uint32_t>(frame.Data[2]) << 16;
    bool good = true;
    if (!block) {
        // Mission records carry kind 0, value 0 and the length that RecordWords gives.
        if (kind != 0 || value != 0 || static_cast<int>(data.size()) != RecordWords(id))
            good = Fail("record " + std::to_string(id) + " of " + std::to_string(data.size()) + " words, kind " +
                        std::to_string(kind));
        else
            m_Incoming.Mission.push_back({id, data});
    } else {
        // The next block is due at the start of the next type that has words.
        while (m_NextBlockType < 8 && m_NextBlockOffset >= m_OfferedSizes[m_NextBlockType]) {
            ++m_NextBlockType;
            m_NextBlockOffset = 0;
        }
        // A block must have the expected type and offset, fit the offered size, and be full unless
        // it ends the type: 1000 words arrive as 498 at 0, 498 at 498 and 4 at 996.
        if (kind != m_NextBlockType || value != m_NextBlockOffset ||
            value + data.size() > (kind < 8 ? m_OfferedSizes[kind] : 0) ||
            (data.size() != MOST_BLOCK && value + data.size() != m_OfferedSizes[kind])) {
            good = Fail("block of type " + std::to_string(kind) + " at " + std::to_string(value) + ", " +
                        std::to_string(data.size()) + " words; expected type " + std::to_string(m_NextBlockType) +
                        " at " + std::to_string(m_NextBlockOffset));
        } else {
            m_Incoming.MapTypes[kind].insert(m_Incoming.MapTypes[kind].end(), data.begin(), data.end());
            m_NextBlockOffset += static_cast<uint32_t>(data.size());
        }
    }
    // Remembered even when the checks fail, so a resend of a bad record is ACKed as a duplicate
    // and not failed twice.
    m_LastRecordId = id;
    m_LastRecord = frame.Data;
    if (good) {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++(block ? m_Report.Blocks : m_Report.Records);
    }
    // LoseAckRecord keeps the record but sends no ACK, so the resend takes the duplicate path;
    // LateAckRecord delays the ACK by LateAckMs.
    if (k == faults.LoseAckRecord)
        return good;
    Write(id, WORDS_ACK, {}, k == faults.LateAckRecord ? faults.LateAckMs : 0);
    return good;
}

bool MessageReceiver::FinishTaking()
{
    bool good = true;
    // Every type must hold exactly its offered size, including the types offered as 0.
    for (size_t t = 0; t < 8; ++t)
        if (m_Incoming.MapTypes[t].size() != m_OfferedSizes[t])
            good = Fail("map type " + std::to_string(t) + ": " + std::to_string(m_Incoming.MapTypes[t].size()) +
                        " of " + std::to_string(m_OfferedSizes[t]) + " words");
    std::lock_guard<std::mutex> lock(m_Lock);
    // What a send delivers becomes the receiver's store.
    if (good && m_Incoming.HasMaps()) {
        for (size_t t = 0; t < 8; ++t)
            m_Store.MapTypes[t] = m_Incoming.MapTypes[t];
        m_Store.Directory = m_Incoming.Directory;
    }
    if (!m_Incoming.Mission.empty())
        m_Store.Mission = m_Incoming.Mission;
    // Done is set here under the lock rather than through MarkDone, so Stopped keeps its value.
    m_Report.Done = true;
    m_Arrived.notify_all();
    return good;
}

bool MessageReceiver::TakeFromPc(const ReceivedFrame& frame)
{
    const uint16_t id = frame.MessageId;
    // A match with RejectId turns the answer into a REJECT.
    const bool reject = id == GetMessageFaults().RejectId;
    std::vector<uint16_t> body;
    switch (id) {
    case ID_RESET: {
        // The answer already goes at the rate every run starts with.
        StartRun();
        Answer(frame, reject);
        // The reset and the answer have already happened, so a malformed reset still restarts the
        // run.
        return (frame.Kind == DISCONNECT && frame.Data.empty()) || Fail("reset is not a header-only DISCONNECT");
    }
    case ID_QUERY: {
        Answer(frame, reject);
        const bool good = frame.Data.empty() || Fail("query with data");
        // A rejected query sends no START.
        return !reject ? Converse(ID_START, {}) && good : good;
    }
    case ID_DIRECTORY: {
        const bool plain = PlainBody(frame, body, "directory");
        // The body is checked before the answer, but the answer goes out even when that check
        // fails.
        Answer(frame, reject);
        return plain && TakeDirectory(body);
    }
    case ID_REQUEST: {
        const bool plain = PlainBody(frame, body, "request");
        Answer(frame, reject);
        uint16_t phase = 0, speedBits = 0, offer = 0;
        if (!plain || !TakeRequest(body, phase, speedBits, offer))
            return false;
        // A rejected request and phase 2 get no reply.
        if (reject || phase == 2)
            return true;
        std::vector<uint16_t> reply = BuildReply(speedBits, offer);
        // Mutation hits only the reply body; the zero sub-header is added after it.
        Mutate(reply, 0);
        reply.insert(reply.begin(), SUBHEADER, 0);
        if (!Converse(ID_REPLY, reply))
            return false;
        // The sub-header now sits in front, so the speed is read 8 bytes further on; the line
        // switches only after a phase 0 reply is accepted.
        if (phase == 0)
            SwitchLine(Get16(reply, SUBHEADER * 2 + REP_SPEED));
        return true;
    }
    case ID_WAYPOINT:
    case ID_ALERT:
    case ID_COMMENT:
    case ID_ROUTE:
    case ID_BLOCK:
        return TakeRecord(frame);
    case ID_END:
        // END is ACKed first, then the run is checked and finished.
        Write(id, WORDS_ACK);
        return FinishTaking() && (frame.Data.empty() || Fail("end of transfer with data"));
    case ID_STOP: {
        Answer(frame);
        MarkDone(true);
        return true;
    }
    default:
        Answer(frame);
        return Fail("unexpected message " + std::to_string(id));
    }
}

// A reply must have a speed of 0 or one bit within the profile's bits, flag 0x8000 set and none of
// the low 13 bits, accepted bits within the offer, banks 1..8 and the fixed per-bank values.
bool MessageReceiver::CheckReply(const std::vector<uint16_t>& body, uint16_t offer)
{
    const ReceiverProfile profile = Profile();
    const uint16_t speed = Get16(body, REP_SPEED), flags = Get16(body, REP_FLAGS), banks = Get16(body, REP_BANKS);
    // speed & (speed - 1) is zero only for 0 or a single bit: 4 passes and 6 fails.
    if (speed & (speed - 1) || (speed & ~profile.SpeedBits))
        return Fail("reply speed " + std::to_string(speed));
    if (!(flags & 0x8000) || (flags & 0x1FFF))
        return Fail("reply flags " + std::to_string(flags));
    if (Get16(body, REP_ACCEPT) & ~offer)
        return Fail("reply accepts what was not offered");
    if (banks < 1 || banks > 8)
        return Fail("reply banks " + std::to_string(banks));
    for (size_t k = 0; k < 8; ++k)
        if (Get32(body, REP_MEGABYTES + 4 * k) != (k < banks ? 0x7FFFFEu : 0u))
            return Fail("reply memory size " + std::to_string(k));
    const uint16_t objects = Get16(body, REP_OBJECTS);
    // Checked only when maps were offered; otherwise the count is compared with itself.
    if (objects != (offer & 1 ? Store().Directory.size() : objects))
        return Fail("reply counts " + std::to_string(objects) + " objects");
    return true;
}

// Sends one record or block up to ten times until it is ACKed; a NACK, or silence for 1.5 s,
// causes a resend.
bool MessageReceiver::SendRecordMessage(uint16_t messageId, uint16_t kind, uint32_t value,
                                        const std::vector<uint16_t>& words, const Cipher& cipher)
{
    const uint32_t k = ++m_RecordsSent;
    std::vector<uint16_t> data = words;
    // Mutation happens once, before the loop, so every resend carries the same changed data.
    Mutate(data, 0);
    const bool spoil = k == GetMessageFaults().BadSumRecord;
    const uint32_t wireClass = messageId == ID_BLOCK ? MessageFaults::WIRE_BLOCKS : MessageFaults::WIRE_RECORDS;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Only the first attempt carries the spoiled checksum, so the resend after the NACK is
        // whole.
        std::vector<uint16_t> message = Seal(cipher, kind, value, data, spoil && attempt == 0);
        // A changed message is sent once; its resends are whole.
        const bool changed = attempt == 0 && ChangeOnWire(message, wireClass, k);
        Write(messageId, WORDS_DATA, message);
        ReceivedFrame answer;
        if (!Await(messageId, WORDS_ACK, 1500, &answer, WORDS_NACK))
            continue;
        std::lock_guard<std::mutex> lock(m_Lock);
        if (answer.Kind == ACK) {
            ++m_Report.Sent;
            if (changed)
                ++m_Report.ChangedAcked;
            return true;
        }
        ++m_Report.Nacks;
    }
    return Fail("message " + std::to_string(messageId) + " not acknowledged");
}

// Sends the whole store: directory, one or two requests, a reply check, the rate switch, mission
// records, map blocks, then END. Each way out marks the run done, here or in SendToPc.
bool MessageReceiver::SendStore()
{
    const ReceiverStore store = Store();
    const ReceiverProfile profile = Profile();
    const MessageFaults faults = GetMessageFaults();
    // The directory: one message with count 0 when it holds no maps.
    const size_t objects = std::min<size_t>(store.Directory.size(), 100);
    const uint16_t count = static_cast<uint16_t>((objects + 29) / 30);
    for (uint16_t i = 1; i <= std::max<uint16_t>(count, 1); ++i) {
        std::vector<uint16_t> body(BODY, 0);
        Put16(body, DIR_NUMBER, i);
        Put16(body, DIR_COUNT, count);
        for (size_t j = 0; j < 30 && (i - 1u) * 30u + j < objects; ++j) {
            const ReceiverStore::Object& object = store.Directory[(i - 1u) * 30u + j];
            Put16(body, DIR_ENTRIES + DIR_ENTRY * j, object.Type);
            Put32(body, DIR_ENTRIES + DIR_ENTRY * j + 2, object.KindCode);
        }
        Mutate(body, 0);
        ChangeWords(body, ID_DIRECTORY, i);
        body.insert(body.begin(), SUBHEADER, 0);
        ChangeOnWire(body, MessageFaults::WIRE_DIRECTORY, 0);
        if (!Converse(ID_DIRECTORY, body))
            return false;
    }
    // A negative OfferContents means offer maps (bit 0) when any type has words, and mission
    // (0x4000) when records exist.
    const uint16_t offer = static_cast<uint16_t>(profile.OfferContents >= 0 ? profile.OfferContents
                                                 : (store.HasMaps() ? 1 : 0) | (store.Mission.empty() ? 0 : 0x4000));
    // With two phases the placeholder request (phase 1, type 0 sized 1) goes first, then the real
    // sizes in phase 0; the last reply's speed and accepted bits decide the transfer.
    std::vector<uint16_t> phases = profile.TwoPhaseRequest ? std::vector<uint16_t>{1, 0} : std::vector<uint16_t>{0};
    uint16_t speedBit = 0, accepted = 0;
    uint32_t requests = 0;
    for (uint16_t phase : phases) {
        std::vector<uint16_t> body(BODY, 0);
        Put16(body, REQ_SPEED, profile.SpeedBits);
        Put16(body, REQ_PHASE, phase);
        Put16(body, REQ_OFFER, offer);
        uint16_t used = 0;
        for (size_t t = 0; t < 8 && (offer & 1); ++t) {
            const uint32_t size = phase == 0 ? static_cast<uint32_t>(store.MapTypes[t].size()) : (t == 0 ? 1 : 0);
            Put32(body, REQ_TABLE + REQ_ENTRY * t + 4, size);
            used = static_cast<uint16_t>(used + (size != 0));
        }
        Put16(body, REQ_ENTRIES, used);
        Mutate(body, 0);
        ChangeWords(body, ID_REQUEST, ++requests);
        body.insert(body.begin(), SUBHEADER, 0);
        ChangeOnWire(body, MessageFaults::WIRE_REQUEST, 0);
        if (!Converse(ID_REQUEST, body))
            return false;
        // A PC that has nothing to take ends at the request, after a pause.
        ReceivedFrame reply;
        // A missing reply within 12 s ends the run normally and is not a failure.
        if (!Await(ID_REPLY, WORDS_DATA, 12000, &reply)) {
            MarkDone(false);
            return true;
        }
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Report.Seen += "," + std::to_string(ID_REPLY);
            ++m_Report.Messages;
        }
        std::vector<uint16_t> replyBody;
        const bool good = PlainBody(reply, replyBody, "reply") && CheckReply(replyBody, offer);
        // The reply is answered whatever its checks found, and its speed and accepted bits are
        // used even when they failed.
        Answer(reply, reply.MessageId == faults.RejectId);
        if (good) {
            std::lock_guard<std::mutex> lock(m_Lock);
            ++m_Report.Checked;
            m_Report.SpeedBit = Get16(replyBody, REP_SPEED);
        }
        speedBit = Get16(replyBody, REP_SPEED);
        accepted = Get16(replyBody, REP_ACCEPT);
    }
    // Speed 0 means no transfer follows.
    if (!speedBit) {
        MarkDone(false);
        return true;
    }
    SwitchLine(speedBit);
    // The PC moves its port when it has sent the reply and takes a moment.
    Sleep(1300);
    if (accepted & 0x4000)
        for (const ReceiverStore::Record& record : store.Mission)
            if (!SendRecordMessage(record.MessageId, 0, 0, record.Words, m_MissionCipher))
                return false;
    if (accepted & 1) {
        for (uint16_t t = 0; t < 8; ++t) {
            const std::vector<uint16_t>& type = store.MapTypes[t];
            // Each type goes out in MOST_BLOCK pieces, types 0..7 in order, matching the cursor in
            // TakeRecord.
            for (size_t offset = 0; offset < type.size(); offset += MOST_BLOCK) {
                const uint32_t k = ++m_BlocksSent;
                // GapBlock skips one block but still uses its ordinal, leaving a hole in the
                // offsets; RepeatBlock sends one block twice.
                if (k == faults.GapBlock)
                    continue;
                std::vector<uint16_t> block(type.begin() + offset,
                                            type.begin() + std::min(type.size(), offset + MOST_BLOCK));
                for (int copy = 0; copy < (k == faults.RepeatBlock ? 2 : 1); ++copy)
                    if (!SendRecordMessage(ID_BLOCK, t, static_cast<uint32_t>(offset), block, m_MapCipher))
                        return false;
            }
        }
    }
    // END carries no data and is not resent.
    Write(ID_END, WORDS_DATA);
    // The PC's ACK of the end comes late, if at all.
    if (Await(ID_END, WORDS_ACK, 2000)) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Report.EndAcked = true;
    }
    MarkDone(false);
    return true;
}

bool MessageReceiver::SendToPc(const ReceivedFrame& frame)
{
    // A match with RejectId turns the answer into a REJECT and skips the follow-up message.
    const uint16_t id = frame.MessageId;
    const bool reject = id == GetMessageFaults().RejectId;
    switch (id) {
    case ID_RESET:
        StartRun();
        Answer(frame, reject);
        return (frame.Kind == DISCONNECT && frame.Data.empty()) || Fail("reset is not a header-only DISCONNECT");
    case ID_RECEIVE_REQUEST: {
        // The receive request's body must be exactly these ten words.
        static const uint16_t expected[10] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
        const bool good = std::vector<uint16_t>(expected, expected + 10) == frame.Data || Fail("receive request body");
        Answer(frame, reject);
        // A rejected receive request sends no QUERY.
        return !reject ? Converse(ID_QUERY, {}) && good : good;
    }
    case ID_START: {
        Answer(frame, reject);
        const bool good = frame.Data.empty() || Fail("start with data");
        if (reject)
            return good;
        // A run it gave up on is over too.
        const bool sent = SendStore();
        if (!sent)
            MarkDone(false);
        return sent && good;
    }
    case ID_STOP: {
        // STOP ends the run with Stopped set, in either role.
        Answer(frame);
        MarkDone(true);
        return true;
    }
    default:
        Answer(frame);
        return Fail("unexpected message " + std::to_string(id));
    }
}
