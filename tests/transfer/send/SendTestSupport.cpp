/*
 * Test helpers for send runs. They read comma lists from the environment and parse key=value
 * simulator replies. They fill a map set and a mission database with fixed documents, read the
 * simulator's store back through a temporary file, and compare that store with what the documents
 * serialize to. SendRow gives a send worker a message-only window and collects the worker's posts
 * on the test thread; Start clears old posts before each run, and WaitFor or WaitEnd then pump
 * until an end message arrives or time runs out.
 */
#include "SendTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mission/AlertDatabase.h"
#include "mission/Route.h"
#include "tests/mapset/document/MapSetTestSupport.h"

std::vector<std::string> EnvironmentList(const char* name)
{
    std::vector<std::string> items;
    const char* value = std::getenv(name);
    std::stringstream in(value ? value : "");
    std::string item;
    // Empty items are skipped, so "a,,b" gives {a, b}; an unset variable gives an empty list.
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

std::string ReplyField(const std::string& reply, const std::string& key)
{
    const std::string marker = " " + key + "=";
    // The leading space lets a key at the very start match the same " key=" marker; for example,
    // "seen" in "failure=none seen=1" gives "1".
    const std::string padded = " " + reply;
    const size_t at = padded.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t from = at + marker.size();
    // For the failure key the value runs to the end of the reply, spaces included; any other value
    // stops at the next space.
    const size_t to = key == "failure" ? std::string::npos : padded.find(' ', from);
    return padded.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

void FillMapSet(TessarySet& set)
{
    set.New(L"C:\\maps\\send.tsm");
    AddRecord(set, MakeVectorRecord({{40, 60}, {30}}, 0, 3, "ROADS"));
    AddRecord(set, MakeRasterRecord(24, 20, 5, "CHART"));
    AddRecord(set, MakeImageRecord(16, 12, 7, "PHOTO"));
}

void FillMission(MissionDatabase& db)
{
    for (unsigned n = 1; n <= 12; ++n)
        db.CreateWaypoint(n, 0);
    db.SetRemark(2, "A REMARK LONGER THAN FORTY CHARACTERS, CUT AT FORTY");
    db.GetAlertDatabase()->CreateAlert(4, &AlertType::Anchor, "ANCHOR");
    // An anchor needs its waypoint: a receive keeps only valid alerts.
    static_cast<AlertCircle*>(db.GetAlertDatabase()->GetAlert(4))->SetWaypoint(5);
    db.GetRouteDatabase()->CreateRoute(3, "ROUTE");
    // The legs cycle through waypoints 1 to 12: leg 0 gives 1, leg 11 gives 12 and leg 12 gives 1
    // again.
    for (unsigned leg = 0; leg < 30; ++leg)
        db.GetRouteDatabase()->GetRoute(3)->AppendLeg(1 + leg % 12);
}

bool ReadSimulatorStore(ReceiverControlClient& sim, ReceiverStore& store)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // The process id and a per-call serial keep each store file name distinct.
    static int serial = 0;
    const std::string file = std::string(folder) + "send-store-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++serial);
    // Load runs only after an "ok" reply; the file is deleted in both cases.
    const bool saved = sim.Command("store save " + file) == "ok" && store.Load(file);
    DeleteFileA(file.c_str());
    return saved;
}

std::string CompareStore(TessarySet& set, MissionDatabase* db, const ReceiverStore& store)
{
    for (uint32_t type = 0; type < 8; ++type) {
        void* buffer = nullptr;
        const uint32_t bytes = set.Serialize(&buffer, type, 1);
        // A null buffer with zero bytes gives an empty expected list, so a type with no data must
        // also be empty in the store.
        std::vector<uint16_t> expected(bytes / 2);
        if (buffer) {
            std::memcpy(expected.data(), buffer, expected.size() * 2);
            GlobalFree(buffer);
        }
        if (store.MapTypes[type] != expected)
            return "map type " + std::to_string(type) + ": " + std::to_string(store.MapTypes[type].size()) +
                   " words, expected " + std::to_string(expected.size());
    }
    // Without a mission database only the map types are checked.
    if (!db)
        return "";
    std::vector<ReceiverStore::Record> records;
    // Records are built in a fixed order: each waypoint followed by its comment when one is built,
    // then alerts, then route chunks. They are compared with the store in that order, copying 78,
    // 96, 62 and 96 words from each layout.
    for (unsigned n = 1; n <= 999; ++n) {
        if (!db->WaypointExists(n))
            continue;
        WaypointRecord waypoint;
        BuildWaypointRecord(n, db->GetWaypoint(n), waypoint);
        records.push_back({MSG_WAYPOINT, std::vector<uint16_t>(LayoutWords(waypoint), LayoutWords(waypoint) + 78)});
        WaypointCommentRecord comment;
        if (BuildWaypointCommentRecord(n, db->GetRemark(n), comment))
            records.push_back(
                {MSG_WAYPOINT_COMMENT, std::vector<uint16_t>(LayoutWords(comment), LayoutWords(comment) + 96)});
    }
    for (unsigned n = 1; n <= 33; ++n)
        if (const Alert* alert = db->GetAlertDatabase()->GetAlert(n)) {
            AlertRecord record;
            BuildAlertRecord(n, *alert, record);
            records.push_back({MSG_ALERT, std::vector<uint16_t>(LayoutWords(record), LayoutWords(record) + 62)});
        }
    for (unsigned n = 1; n <= 15; ++n)
        if (const Route* route = db->GetRouteDatabase()->GetRoute(n)) {
            std::vector<RouteRecord> chunks;
            BuildRouteRecords(n, *route, chunks);
            for (const RouteRecord& chunk : chunks)
                records.push_back({MSG_ROUTE, std::vector<uint16_t>(LayoutWords(chunk), LayoutWords(chunk) + 96)});
        }
    if (records.size() != store.Mission.size())
        return std::to_string(store.Mission.size()) + " mission records, expected " + std::to_string(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].MessageId != store.Mission[i].MessageId || records[i].Words != store.Mission[i].Words)
            return "mission record " + std::to_string(i) + " differs";
    return "";
}

SendRow::SendRow(TessarySet* set, MissionDatabase* db, const std::string& port, int row)
{
    // The message-only window gives the worker a target for its posts with nothing shown on
    // screen.
    m_Window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    m_Worker.reset(new DataXferSendThread(nullptr, set, db, port.c_str(), row, m_Window));
}

SendRow::~SendRow()
{
    // The worker is reset before its target window is destroyed.
    m_Worker.reset();
    DestroyWindow(m_Window);
}

void SendRow::Start(int contents)
{
    Posted.clear();
    EndParam = 0;
    m_Worker->Start(contents);
}

bool SendRow::WaitFor(UINT message, DWORD ms)
{
    const DWORD started = GetTickCount();
    for (;;) {
        MSG msg;
        // Only posts from WM_APP to WM_APP+20 on this window are taken; each end message from
        // complete through error stores its lParam in EndParam.
        while (PeekMessageW(&msg, m_Window, WM_APP, WM_APP + 20, PM_REMOVE)) {
            Posted.push_back(msg);
            if (msg.message >= WM_XFER_COMPLETE && msg.message <= WM_XFER_ERROR)
                EndParam = msg.lParam;
            // A message of 0 stops at any end message.
            if (msg.message == message ||
                (message == 0 && msg.message >= WM_XFER_COMPLETE && msg.message <= WM_XFER_ERROR))
                return true;
        }
        // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
        const DWORD elapsed = GetTickCount() - started;
        if (elapsed >= ms)
            return false;
        // Sleeps until a post arrives or the remaining time is up.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_POSTMESSAGE);
    }
}

UINT SendRow::WaitEnd(DWORD ms)
{
    // The end message is the last item in Posted, because WaitFor returns as soon as it arrives.
    return WaitFor(0, ms) ? Posted.back().message : 0;
}

UINT SendRow::Run(int contents, DWORD ms)
{
    Start(contents);
    return WaitEnd(ms);
}
