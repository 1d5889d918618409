// The send worker: sends the open map set and the mission data to one
// receiver on one COM port, on a thread of its own with its own link and
// Porvex process. The Send dialog owns one per port row.
#pragma once

#include "transfer/DataXfer.h"

class MissionDatabase;
struct MemoryModel;

// The one lock that serializes the workers' reads of the map set and the
// kind codes and memory model they give it.
class MapSetLock {
public:
    MapSetLock();
    ~MapSetLock();
    MapSetLock(const MapSetLock&) = delete;
    MapSetLock& operator=(const MapSetLock&) = delete;
};

class DataXferSendThread : public DataXfer {
public:
    DataXferSendThread(HINSTANCE instance, TessarySet* mapSet, MissionDatabase* missionDatabase,
                       const char* portName, int row, HWND dialog);
    ~DataXferSendThread() override;

    // contents: bit 0 maps, bit 1 mission data; on return the bits of the
    // contents already complete (none: the run has just begun). Waits for
    // the previous run's thread first, which has already posted its end.
    int Start(int& contents);
    int Abort();
    void FreeMapBuffers();
    // True while a run's thread exists and has not ended.
    bool IsRunning() const;
    // Waits for the run's thread to end (at most ms) and closes its handle;
    // false when it is still running.
    bool Join(DWORD ms);

    static DWORD WINAPI ThreadProc(void* self);
    XferResult RunTransfer();

    void SendQuery();
    void SendStop();
    void SendEndOfTransfer();
    XferResult SendMapDirectory(uint16_t messageNumber);
    XferResult SendTransferRequest(uint16_t phase);
    XferResult ReceiveTransferReply();
    void SpeedIndexFromFlags(uint16_t speedWord);
    XferResult SendMissionData();
    XferResult SendMapData();

    // The cancel event's name for this process and port.
    static std::string CancelEventName(const char* portName);

    HWND Dialog;
    int Row;
    MissionDatabase* Mission;

private:
    void ThreadMain();
    bool MapsPending() const { return MapsState == CONTENT_PENDING; }
    bool MissionPending() const { return MissionState == CONTENT_PENDING; }
    XferResult Negotiate();
    XferResult SerializeMaps();
    void SwitchToDataPhase();
    XferResult SendAndWait(uint16_t kind, uint32_t value, const uint16_t* words, uint16_t n, uint16_t id,
                           int cipher);
    XferResult StopWith(XferResult result);

    uint32_t m_BufferWords[MAP_TYPE_COUNT];  // the buffers' sizes, offered in the final request
};
