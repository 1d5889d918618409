// A send row outside the dialog: the worker's posts go to a message-only
// window of the test thread; and the documents a send carries.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "peers/receiver/ReceiverControl.h"
#include "peers/receiver/MessageReceiver.h"
#include "transfer/DataXferSendThread.h"

// The comma-separated list in an environment variable.
std::vector<std::string> EnvironmentList(const char* name);
// The value of key=... in a simulator reply.
std::string ReplyField(const std::string& reply, const std::string& key);

// A map set of a vector map, a raster map and an image, whose bank 0 takes
// several blocks; and mission data of waypoints (one with a remark), an
// alert and a route of 30 legs.
void FillMapSet(TessarySet& set);
void FillMission(MissionDatabase& db);

// What the simulator holds after a send, read back through its store file.
bool ReadSimulatorStore(ReceiverControlClient& sim, ReceiverStore& store);
// The failure of the first map type or mission record that differs from
// what the documents give, or "".
std::string CompareStore(TessarySet& set, MissionDatabase* db, const ReceiverStore& store);

class SendRow {
public:
    SendRow(TessarySet* set, MissionDatabase* db, const std::string& port, int row = 0);
    ~SendRow();
    DataXferSendThread& Worker() { return *m_Worker; }
    // Starts the contents and collects the posts up to the end message
    // (bounded); the end message, or 0.
    UINT Run(int contents, DWORD ms = 120000);
    void Start(int contents);
    // Collects posts until one of the given message arrives; false after ms.
    bool WaitFor(UINT message, DWORD ms = 120000);
    UINT WaitEnd(DWORD ms = 120000);
    std::vector<MSG> Posted;
    LPARAM EndParam = 0;

private:
    HWND m_Window;
    std::unique_ptr<DataXferSendThread> m_Worker;
};
