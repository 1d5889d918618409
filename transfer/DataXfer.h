// The common base of the send and receive workers: one port, one transfer.
// It owns the link to its Porvex process, the two ciphers of the receiver
// link, the port and protocol settings, the state of the two contents and
// the waits that read the receiver's answers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/Cipher.h"
#include "mapset/records/ProgressMessages.h"
#include "transfer/ReceiverMessages.h"
#include "transfer/link/LinkInterface.h"

class TessarySet;

enum XferResult {
    XFER_OK = 0,
    XFER_INCOMPATIBLE = 1,
    XFER_ABORTED = 2,
    XFER_FAILED = 3,
    XFER_REJECTED = 4,
    XFER_ERROR = 5,
    XFER_COMPLETE = 6,
};

enum ContentState : uint32_t {
    CONTENT_NONE = 0,
    CONTENT_INCOMPATIBLE = 1,
    CONTENT_MISMATCH = 2,
    CONTENT_ABSENT = 3,
    CONTENT_PENDING = 4,
    CONTENT_FAILED = 5,
    CONTENT_COMPLETE = 6,
};

const uint32_t BaudTable[4] = {115200, 230400, 460800, 921600};
// Speed bits: bit i stands for BaudTable[i].
const uint16_t SPEED_115200 = 1;
const uint16_t SPEED_230400 = 2;
const uint16_t SPEED_460800 = 4;
const uint16_t SPEED_921600 = 8;

const DWORD XFER_WAIT_MS = 3000;
const int XFER_WAIT_HANDLES = 6;  // the five child-to-parent handles and the cancel event

enum XferCipher { MAP_DATA_CIPHER = 0, MISSION_CIPHER = 1 };

// The protocol settings of the negotiation at a baud rate.
ProtocolBlock NegotiationProtocol(uint32_t baud);
// The end message a worker posts for its result.
UINT ResultMessage(XferResult result);

// The port calls of the speed probe, replaceable for tests.
struct ComPortCalls {
    HANDLE (*Open)(int number);
    BOOL (*GetState)(HANDLE port, DCB* state);
    BOOL (*SetState)(HANDLE port, DCB* state);
    BOOL (*Close)(HANDLE port);
};
// Null restores the real calls.
void SetComPortCalls(const ComPortCalls* calls);

class DataXfer {
public:
    DataXfer(HINSTANCE instance, TessarySet* mapSet, const char* portName, int baud, int parity);
    virtual ~DataXfer();
    DataXfer(const DataXfer&) = delete;
    DataXfer& operator=(const DataXfer&) = delete;

    // In place, 8 rounds, on a zero-filled copy of the padded length; false
    // for a null buffer, a cipher without key or no memory.
    bool Encrypt(void* buffer, unsigned bytes, int cipher);
    bool Decrypt(void* buffer, unsigned bytes, int cipher);
    // True when both ciphers were keyed from the registry.
    bool HasKeys() const;

    XferResult WaitForMessage(uint16_t messageId, uint16_t mask, void* destination, unsigned bytes);
    XferResult WaitForAcknowledge(uint32_t sequence);
    uint16_t ProbeBaudRates(const char* portName);
    XferResult ResetLink();
    int NegotiateSpeed(int mode, uint16_t peerBits);

    // Message framing into the transmit ring; each returns the sequence
    // number, or 0 when nothing was posted.
    uint32_t PostDataMessage(uint16_t messageId, const void* body, unsigned bytes);
    uint32_t PostRecord(uint16_t messageId, const uint16_t* words, unsigned bytes);
    uint32_t PostSignal(uint16_t messageId, uint32_t kind);
    // Returns n, or 0 when n is 0 or too large, the data are null, or
    // enciphering or posting fails.
    int SendRecord(uint16_t recordKind, uint32_t value, const uint16_t* data, uint16_t dataWords,
                   uint16_t messageId, int cipher);
    // message: the frame's data from the sub-header on, messageWords of them.
    // Returns n, or 0 when the words do not hold 4 + P, n is 0 or more than
    // destinationWords, deciphering fails or the checksum is wrong.
    int DecryptMessage(const uint16_t* message, unsigned messageWords, uint16_t* destination,
                       unsigned destinationWords, int cipher);

    // The worker run: link setup, the transfer, the result message and the
    // ending. dialog receives the posted messages (wParam) and owns the
    // message boxes.
    void RunWorker(HWND dialog, WPARAM wParam, const char* nameSuffix, const char* mappingName,
                   const std::function<XferResult()>& transfer);
    // The wait sets of a created link: the parent-to-child handles, and the
    // child-to-parent handles followed by the cancel event.
    void TakeWaitHandles();
    // What a dialog does to abort: the cancel event, and Porvex's exit event
    // so that nothing more goes on the line.
    void SignalCancel();

    // Fields.
    HINSTANCE Instance;
    TessarySet* MapSet;
    HANDLE Thread;
    DWORD ThreadId;
    uint32_t Baud;
    uint32_t Parity;
    std::string PortName;
    PortBlock Port;
    ProtocolBlock Protocol;
    LinkConfig Config;
    HANDLE ParentWaitHandles[LINK_HANDLE_COUNT];
    int ParentWaitCount;
    HANDLE WaitHandles[XFER_WAIT_HANDLES];
    int WaitCount;
    HANDLE CancelEvent;
    uint16_t OwnSpeedMask;
    uint16_t SpeedIndex;
    uint16_t ReplyContentFlags;
    int CheckPortStatus;
    uint16_t Banks;
    uint32_t MegabytesPerBank[8];
    MapTypeEntry MapTypeTable[MAP_TYPE_COUNT];
    uint16_t DirMessages;
    uint16_t ReplyFlags;
    uint16_t SpeedBit;
    uint16_t ObjectCount;
    uint16_t PresenceBitmap[7];
    uint32_t KindCodes[3];
    uint32_t TotalWords;
    HGLOBAL MapBuffers[MAP_TYPE_COUNT];
    uint32_t TotalBlocks;
    ContentState MapsState;
    ContentState MissionState;
    LinkInterface Link;
    Cipher* MapCipher;
    Cipher* MissionCipher;

protected:
    bool IsCancelled() const;

private:
    // The record at the head of the two rings with the smaller StartTicks
    // (the received one on a tie), or null; fromLog tells which.
    LinkSlot* OlderRecord(bool& fromLog);
    // Waits on the wait set; XFER_OK after a ring semaphore or an event
    // that changes nothing, else the result that ends the wait.
    XferResult WaitOnce(bool checkPort);
    Cipher* CipherOf(int cipher) const;
    bool Transform(void* buffer, unsigned bytes, int cipher, bool encrypt);
    void SetLinkLive(bool live);
    bool m_Keyed;
    // Guards the link's exit event against a cancel that comes while the
    // run is closing its link.
    CRITICAL_SECTION m_SignalLock;
    bool m_LinkLive;
};
