#pragma once
// The receiver's side of the message protocol, over the frame layer of
// ReceiverLink: it takes a map set and mission records that the PC sends,
// or sends its own store to a PC that receives. It reads and writes every
// body with its own code, from the receiver's tables, and checks what it
// receives; the control pipe sets its profile and faults (ReceiverControl.h).

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Cipher.h"
#include "peers/receiver/ReceiverLink.h"

// What the receiver is and holds, as the negotiation reports it.
struct ReceiverProfile {
    uint16_t SpeedBits = 0x0F;                    // speeds its port supports
    uint32_t KindCodes[3] = {0x808040, 0x808040, 0x808040};  // vector, raster, image
    uint16_t Banks = 2;
    uint32_t MegabytesPerBank = 16;
    int ReplyFlags = -1;                          // -1: from the directory and sizes
    uint16_t AcceptContents = 0x4001;             // contents it takes when offered
    int ObjectCount = -1;                         // -1: the directory's count
    int OfferContents = -1;                       // -1: what its store holds
    bool TwoPhaseRequest = false;                 // request phase 1, then phase 0
};

// Faults at the message level; record numbers count from 1 in each run.
struct MessageFaults {
    uint16_t RejectId = 0xFFFF;   // answers this message with ACK and REJECT
    uint16_t SilentId = 0xFFFF;   // from this message on, says nothing more
    uint32_t NackRecord = 0;      // the k-th record or block received: NACK once
    uint32_t LoseAckRecord = 0;   // the k-th: no ACK once
    uint32_t LateAckRecord = 0;   // the k-th: ACK LateAckMs late
    uint32_t LateAckMs = 0;
    uint32_t GapBlock = 0;        // the k-th block it sends is skipped
    uint32_t RepeatBlock = 0;     // the k-th block it sends goes twice
    uint32_t BadSumRecord = 0;    // the k-th record or block it sends has a bad checksum
    uint32_t MutateSeed = 0;      // non-zero: bodies it sends are changed from this seed
    // Changes on the line, after sealing and enciphering: the first sending
    // of each message of the classes in WireOn has words of its data changed
    // from WireSeed (records and blocks: their enciphered body only).
    uint32_t WireSeed = 0;
    uint32_t WireOn = WIRE_ALL;
    enum { WIRE_DIRECTORY = 1, WIRE_REQUEST = 2, WIRE_RECORDS = 4, WIRE_BLOCKS = 8, WIRE_ALL = 15 };
    // The first sending of the k-th record or block it sends has sub-header word Word set to Value.
    struct SubHeaderChange {
        uint32_t Record;
        uint16_t Word;
        uint16_t Value;
    };
    std::vector<SubHeaderChange> SubHeader;
    // Body word Word of the Ordinal-th directory (its number) or request it sends set to Value.
    struct WordChange {
        uint16_t MessageId;
        uint32_t Ordinal;
        uint16_t Word;
        uint16_t Value;
    };
    std::vector<WordChange> Words;
};

// A receiver's memory: up to eight map-type buffers, the directory of the
// objects in them, and mission records as they travel.
struct ReceiverStore {
    std::vector<uint16_t> MapTypes[8];
    struct Object {
        uint16_t Type;
        uint32_t KindCode;
    };
    std::vector<Object> Directory;
    struct Record {
        uint16_t MessageId;
        std::vector<uint16_t> Words;
    };
    std::vector<Record> Mission;

    bool HasMaps() const;
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);
};

struct MessageReport {
    uint32_t Messages = 0;   // messages of the PC taken at the message level
    uint32_t Checked = 0;    // of those, the ones that passed every check
    uint32_t Records = 0;    // mission records taken intact
    uint32_t Blocks = 0;     // map blocks taken intact
    uint32_t Sent = 0;       // records and blocks it sent and saw acknowledged
    uint32_t Nacks = 0;      // NACKs it received
    uint32_t SpeedBit = 0;   // the speed bit of the last reply
    bool Switched = false;   // the line moved to the negotiated speed
    bool Done = false;       // the transfer reached its end (or was stopped)
    bool Stopped = false;    // the PC sent its stop
    bool EndAcked = false;   // the PC acknowledged the end of a transfer it received
    uint32_t Changed = 0;    // messages it changed after sealing (wire, sub-header faults)
    uint32_t ChangedAcked = 0;  // of those, records and blocks the PC acknowledged
    std::string Seen;        // the PC's message ids, in order
    std::string FirstFailure;
};

class MessageReceiver : public ReceiverLink {
public:
    MessageReceiver();
    ~MessageReceiver() override;

    // "off" (frame level only), "send" (the PC sends to it) or "receive".
    bool Play(const std::string& role);
    void SetProfile(const ReceiverProfile& profile);
    ReceiverProfile Profile() const;
    void SetMessageFaults(const MessageFaults& faults);
    MessageFaults GetMessageFaults() const;
    // Keys from HKEY_CURRENT_USER\root in place of the machine's keys, as a
    // test sets them for its own process; empty: the machine's keys.
    bool UseKeys(const std::wstring& root);
    MessageReport Report() const;
    // The report once the run is done, or after ms.
    MessageReport WaitDone(DWORD ms);
    ReceiverStore Store() const;
    void SetStore(const ReceiverStore& store);
    // Writes one frame with the test pattern of the seed, without waiting.
    void WriteFrame(uint16_t messageId, uint16_t flagWord, uint16_t words, uint16_t seed);
    // Closes the line first: the message thread ends with it.
    void Shutdown();

protected:
    void OnFrame(const ReceivedFrame& frame) override;

private:
    void MessageThread();
    void Handle(const ReceivedFrame& frame);
    // The PC sends: answers and checks.
    bool TakeFromPc(const ReceivedFrame& frame);
    // The PC receives: the receiver's script.
    bool SendToPc(const ReceivedFrame& frame);
    bool SendStore();

    // Frame writing, paced by the link.
    void Write(uint16_t messageId, uint16_t flagWord, const std::vector<uint16_t>& data = {}, double delayMs = 0);
    void Answer(const ReceivedFrame& frame, bool reject = false);
    // The next frame of this id whose flags hold all of want, within ms;
    // other frames stay queued in order.
    bool Await(uint16_t messageId, uint16_t want, DWORD ms, ReceivedFrame* taken = nullptr, uint16_t orWant = 0);
    // Writes a DATA message and takes the PC's ACK and ACCEPT, then
    // acknowledges the ACCEPT.
    bool Converse(uint16_t messageId, const std::vector<uint16_t>& data);
    // A record or block: written until the PC acknowledges it (again on a NACK).
    bool SendRecordMessage(uint16_t messageId, uint16_t kind, uint32_t value, const std::vector<uint16_t>& words,
                           const Cipher& cipher);
    // Notes the first failure; false.
    bool Fail(const std::string& what);
    void Mutate(std::vector<uint16_t>& words, size_t from);
    // The changes after sealing of a first sending; true when any was made.
    bool ChangeOnWire(std::vector<uint16_t>& words, uint32_t wireClass, uint32_t record);
    // The word changes of a plain body (without its sub-header).
    void ChangeWords(std::vector<uint16_t>& body, uint16_t messageId, uint32_t ordinal);
    bool Keyed() const;
    void SwitchLine(uint16_t speedBit);
    void StartRun();
    void MarkDone(bool stopped);
    // The 96 words of a plain message, or a failure.
    bool PlainBody(const ReceivedFrame& frame, std::vector<uint16_t>& body, const char* what);
    bool TakeDirectory(const std::vector<uint16_t>& body);
    bool TakeRequest(const std::vector<uint16_t>& body, uint16_t& phase, uint16_t& speedBits, uint16_t& offer);
    std::vector<uint16_t> BuildReply(uint16_t speedBits, uint16_t offer);
    bool TakeRecord(const ReceivedFrame& frame);
    bool FinishTaking();
    bool CheckReply(const std::vector<uint16_t>& body, uint16_t offer);

    mutable std::mutex m_Lock;
    std::condition_variable m_Arrived;
    std::deque<ReceivedFrame> m_Queue;
    std::string m_Role;
    ReceiverProfile m_Profile;
    MessageFaults m_Faults;
    MessageReport m_Report;
    ReceiverStore m_Store;
    bool m_Stopping;
    bool m_Busy;  // the message thread is handling a frame
    bool m_Silenced;
    Cipher m_MapCipher;
    Cipher m_MissionCipher;
    bool m_Keyed;

    // State of one run, on the message thread.
    ReceiverStore m_Incoming;
    uint32_t m_OfferedSizes[8];
    uint16_t m_NextBlockType;
    uint32_t m_NextBlockOffset;
    uint32_t m_RecordsSeen;
    uint32_t m_RecordsSent;
    uint32_t m_BlocksSent;
    uint32_t m_MutateState;
    uint32_t m_WireState;
    uint16_t m_LastRecordId;
    std::vector<uint16_t> m_LastRecord;
    uint32_t m_BaseBaud;  // the rate before a switch, 0 while not switched

    std::thread m_Thread;
};
