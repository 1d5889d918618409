#pragma once
// The receiver's side of the serial frame layer, for tests and
// demonstrations: it reads and checks frames, acknowledges and answers them,
// sends frames of its own with the acknowledgement hand-shake, paces its
// writes at the line rate and can spoil the line on purpose.
//
// The message level (directory, requests, records, map blocks) builds on
// it: a subclass overrides OnFrame and sends with SendFrame.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "transfer/link/SerialFrame.h"

// How the receiver answers a good frame that asks for an acknowledgement.
enum class AnswerMode {
    None,        // no answer at all
    Ack,         // ACK only
    AckAccept,   // ACK, then ACCEPT for CONNECT, REQUEST, DISCONNECT and DATA
    AckReject,   // ACK, then REJECT for those
    Nack,        // NACK
};

// Faults on the line, applied by the receiver to both directions.
struct LineFaults {
    uint32_t FlipPerMillion = 0;  // bytes changed
    uint32_t DropPerMillion = 0;  // bytes lost
    uint32_t LoseAckPercent = 0;  // ACKs not sent
    uint32_t DelayAckMs = 0;      // ACKs sent this late
    uint32_t AckJitterMs = 0;     // ... give or take up to this much, at random
    bool Silent = false;          // nothing answered or sent
};

struct ReceiverStats {
    uint32_t GoodFrames = 0;
    uint32_t BadFrames = 0;      // checksum or length failures
    uint32_t IntactData = 0;     // DATA frames whose test pattern holds
    uint32_t CorruptData = 0;    // DATA frames with good checksums but a broken pattern
    uint32_t AcksReceived = 0;
    uint32_t NacksReceived = 0;
    uint32_t AcceptsReceived = 0;
    uint32_t RejectsReceived = 0;
    uint32_t AcksSent = 0;
    uint32_t AnswersSent = 0;    // ACCEPT, REJECT or NACK
    uint64_t BytesReceived = 0;
};

struct ReceivedFrame {
    uint16_t MessageId;
    uint16_t FlagWord;
    uint32_t Kind;
    std::vector<uint16_t> Data;
};

// The test pattern of DATA frames: word 0 is the seed, the others follow
// from it, so that either side can tell an intact frame from a spoiled one.
uint16_t TestPatternWord(uint16_t seed, uint32_t index);
// The bytes of a frame on the line (header-only when words is 0).
std::vector<uint8_t> FrameBytes(uint16_t messageId, uint16_t flagWord, const uint16_t* data, uint16_t words);
void FillTestPattern(uint16_t* data, uint16_t words, uint16_t seed);
bool HoldsTestPattern(const uint16_t* data, uint16_t words);

class ReceiverLink {
public:
    ReceiverLink();
    virtual ~ReceiverLink();
    ReceiverLink(const ReceiverLink&) = delete;
    ReceiverLink& operator=(const ReceiverLink&) = delete;

    // Opens "COMn" at the line rate and starts the reader and writer.
    bool Open(const char* portName, uint32_t baud);
    void Close();
    // True while the port works (false once a read failed).
    bool IsRunning() const;

    void SetAnswerMode(AnswerMode mode);
    void SetFaults(const LineFaults& faults);
    LineFaults Faults() const;
    ReceiverStats Stats() const;
    // The seeds of the intact DATA frames received since the last reset:
    // the frames the receiver really took whole, of every id or of one.
    std::set<uint16_t> IntactSeeds() const;
    std::set<uint16_t> IntactSeeds(uint16_t messageId) const;
    void Reset();

    // Writes a frame (the data words may be none) and, when awaitAck is set,
    // waits for the ACK of its message id, writing it again after each
    // time-out; true when written (and acknowledged when asked).
    bool SendFrame(uint16_t messageId, uint16_t flagWord, const uint16_t* data, uint16_t words, bool awaitAck,
                   uint32_t ackTimeoutMs, uint32_t retries);

    // Moves the line to another rate and parity (0 none, 1 odd), as a
    // receiver does after a negotiation.
    bool SetLine(uint32_t baud, int parity);

    // Microseconds one character takes on the line.
    double CharMicroseconds() const { return m_CharUs; }

protected:
    // A good frame arrived (after its last byte had crossed the line).
    virtual void OnFrame(const ReceivedFrame& frame);
    // Queues bytes for the line, to leave no sooner than notBeforeUs.
    void QueueWrite(const std::vector<uint8_t>& bytes, double notBeforeUs);
    static double NowUs();

private:
    void ReaderThread();
    void WriterThread();
    void Parse(const uint8_t* bytes, size_t count, double arrivalUs);
    void Answer(const ReceivedFrame& frame, double arrivalUs);
    void WritePaced(const std::vector<uint8_t>& bytes);
    uint64_t NextRandom();
    bool Chance(uint32_t perMillion);
    std::vector<uint8_t> Spoil(const uint8_t* bytes, size_t count);

    HANDLE m_Port;
    HANDLE m_StopEvent;
    std::atomic<double> m_CharUs;  // changed by SetLine while the threads run
    double m_LineInFreeUs;   // when the incoming line is next idle
    std::atomic<double> m_LineOutFreeUs;  // when the outgoing line is next idle
    std::vector<uint8_t> m_Accumulator;
    bool m_Running;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    AnswerMode m_AnswerMode;
    LineFaults m_Faults;
    ReceiverStats m_Stats;
    std::map<uint16_t, std::set<uint16_t>> m_Seeds;  // by message id
    struct PendingWrite {
        std::vector<uint8_t> Bytes;
        double NotBeforeUs;
    };
    std::deque<PendingWrite> m_Writes;
    bool m_Stopping;
    // The ACK that SendFrame awaits.
    uint16_t m_AwaitedId;
    bool m_AwaitingAck;
    bool m_AckArrived;
    uint64_t m_Random;

    std::thread m_Reader;
    std::thread m_Writer;
};
