// Sends of one map set and its mission data through the send worker, real
// Porvex processes and receiver simulators over pseudo-terminal pairs, all
// offering only 115200 baud for the data phase. Run through
// scripts/bench-transfer.sh, which sets up the pairs and the simulators.
//   (a) one send: map payload bytes per second of its data phase, as a
//       fraction of the line's character rate at odd parity (115200 / 11);
//       goal 0.85.
//   (b) sixteen sends at once: their time against the one send's time,
//       both measured in this run; goal at most 1.07.
//   transfer_bench [MAP KILOBYTES]     (about 240 by default)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/transfer/send/SendTestSupport.h"
#include "tests/transfer/worker/XferTestSupport.h"

namespace {

const double DATA_BAUD = 115200;
const double CHARS_PER_SECOND = DATA_BAUD / 11;  // start, 8 data, odd parity, stop
const double LINE_GOAL = 0.85;
const double CONCURRENT_GOAL = 1.07;
const double LEAST_DATA_PHASE_S = 20;
const DWORD RUN_LIMIT_MS = 600000;
const int MISSION_STEPS = 3;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// One row: its worker posts to a message-only window of the main thread;
// the times of its progress steps and of its end are taken as they arrive.
struct Row {
    HWND Window = nullptr;
    std::unique_ptr<DataXferSendThread> Worker;
    LARGE_INTEGER Started = {};
    std::vector<LARGE_INTEGER> Steps;
    LARGE_INTEGER InProgress = {};
    UINT End = 0;
    LARGE_INTEGER Ended = {};
};

bool IsEnd(UINT message)
{
    return message >= WM_XFER_COMPLETE && message <= WM_XFER_ERROR;
}

// Pumps the rows' posts until every row has ended; false after the limit.
bool WaitAll(std::vector<Row*>& rows)
{
    const DWORD started = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const LARGE_INTEGER at = Now();
            for (Row* row : rows) {
                if (msg.hwnd != row->Window)
                    continue;
                if (msg.message == WM_PROGRESS_STEP)
                    row->Steps.push_back(at);
                else if (msg.message == WM_XFER_INPROGRESS)
                    row->InProgress = at;
                else if (IsEnd(msg.message) && !row->End) {
                    row->End = msg.message;
                    row->Ended = at;
                }
            }
            DispatchMessageW(&msg);
        }
        if (std::all_of(rows.begin(), rows.end(), [](const Row* r) { return r->End != 0; }))
            return true;
        const DWORD elapsed = GetTickCount() - started;
        if (elapsed >= RUN_LIMIT_MS)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, RUN_LIMIT_MS - elapsed, QS_ALLPOSTMESSAGE);
    }
}

bool Arm(ReceiverControlClient& sim)
{
    const char* commands[] = {
        "reset",
        "mfault clear",
        "store clear",
        "faults flip=0 drop=0 loseack=0 delayack=0 ackjitter=0",
        "silent 0",
        // Speed bit 1 only: the data phase runs at 115200.
        "profile speed=0x01 kinds=0x808040,0x808040,0x808040 banks=2 mb=16 flags=auto accept=0x4001 objects=auto",
        "play send",
    };
    for (const char* command : commands)
        if (sim.Command(command) != "ok") {
            std::printf("simulator refused \"%s\"\n", command);
            return false;
        }
    return true;
}

// Runs the rows at once (each started right after the other); false when
// one did not complete or its receiver did not take every block.
bool Send(std::vector<Row*>& rows, std::vector<ReceiverControlClient*>& sims, LARGE_INTEGER& started,
          LARGE_INTEGER& ended)
{
    for (ReceiverControlClient* sim : sims)
        if (!Arm(*sim))
            return false;
    started = Now();
    for (Row* row : rows) {
        row->Steps.clear();
        row->End = 0;
        row->Started = Now();
        int contents = 3;
        row->Worker->Start(contents);
    }
    if (!WaitAll(rows)) {
        std::printf("the sends did not end within %lu s\n", RUN_LIMIT_MS / 1000);
        return false;
    }
    ended = rows.front()->Ended;
    bool good = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        ended.QuadPart = std::max(ended.QuadPart, rows[i]->Ended.QuadPart);
        const std::string report = sims[i]->Command("report wait=10000");
        if (rows[i]->End != WM_XFER_COMPLETE || ReplyField(report, "failure") != "none" ||
            ReplyField(report, "blocks") != std::to_string(rows[i]->Worker->TotalBlocks)) {
            std::printf("row %zu: end message %u, receiver: %s\n", i, rows[i]->End - WM_APP, report.c_str());
            good = false;
        }
    }
    return good;
}

// Where a row's time went: negotiation, the mission records (after the
// line's switch), the map blocks and the ending.
void PrintPhases(const char* what, const Row& row)
{
    if (row.Steps.size() < static_cast<size_t>(MISSION_STEPS))
        return;
    std::printf("  %s: negotiation %.2f s, switch and mission %.2f s, maps %.2f s, ending %.2f s\n", what,
                Seconds(row.Started, row.InProgress), Seconds(row.InProgress, row.Steps[MISSION_STEPS - 1]),
                Seconds(row.Steps[MISSION_STEPS - 1], row.Steps.back()), Seconds(row.Steps.back(), row.Ended));
}

// Raster maps until the set holds about the given payload.
void FillLargeMapSet(TessarySet& set, uint32_t kilobytes)
{
    set.New(L"C:\\maps\\bench.tsm");
    for (uint16_t seed = 1; set.GetUsedWords() * 2u < kilobytes * 1024u && seed < 200; ++seed) {
        const std::string name = "CHART" + std::to_string(seed);
        if (!AddRecord(set, MakeRasterRecord(200, 200, seed, name)))
            break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> ports = EnvironmentList("QUENDEL_TEST_PORTS");
    const std::vector<std::string> controls = EnvironmentList("QUENDEL_TEST_SIMS");
    if (ports.size() < 16 || controls.size() != ports.size()) {
        std::printf("run through scripts/bench-transfer.sh (16 port pairs)\n");
        return 2;
    }
    const uint32_t kilobytes = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 240;

    TestKeys keys;
    SetComPrefs({L"COM1", 9600, 0});
    std::vector<std::unique_ptr<ReceiverControlClient>> simOwners;
    std::vector<ReceiverControlClient*> sims;
    const std::string root(keys.Root().begin(), keys.Root().end());
    for (const std::string& control : controls) {
        simOwners.emplace_back(new ReceiverControlClient);
        if (!simOwners.back()->Connect(control, 20000) || simOwners.back()->Command("keys " + root) != "ok") {
            std::printf("no receiver simulator %s\n", control.c_str());
            return 2;
        }
        sims.push_back(simOwners.back().get());
    }

    TessarySet set;
    MissionDatabase db;
    FillLargeMapSet(set, kilobytes);
    FillMission(db);
    std::vector<Row> rows(ports.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        rows[i].Worker.reset(new DataXferSendThread(nullptr, &set, &db, ports[i].c_str(), static_cast<int>(i),
                                                    rows[i].Window));
    }

    // (a) One send; its data phase runs from the last mission step, when
    // the first map block is posted, to the step of the last block's ACK.
    std::vector<Row*> one = {&rows[0]};
    std::vector<ReceiverControlClient*> oneSim = {sims[0]};
    LARGE_INTEGER oneStarted, oneEnded;
    if (!Send(one, oneSim, oneStarted, oneEnded))
        return 1;
    const Row& single = rows[0];
    const size_t expected = MISSION_STEPS + single.Worker->TotalBlocks;
    if (single.Steps.size() != expected) {
        std::printf("%zu progress steps, expected %zu\n", single.Steps.size(), expected);
        return 1;
    }
    const double dataPhase = Seconds(single.Steps[MISSION_STEPS - 1], single.Steps.back());
    const double payload = 2.0 * single.Worker->TotalWords;
    const double lineRatio = payload / dataPhase / CHARS_PER_SECOND;
    const double oneSend = Seconds(oneStarted, oneEnded);
    std::printf("one send: %u map blocks, %.0f payload bytes, data phase %.2f s (%.0f bytes/s of %.0f characters/s), "
                "whole send %.2f s\n",
                single.Worker->TotalBlocks, payload, dataPhase, payload / dataPhase, CHARS_PER_SECOND, oneSend);
    PrintPhases("one send", single);
    std::printf("RESULT line_ratio %.4f\n", lineRatio);

    // (b) Sixteen sends at once, from the first Start to the last end.
    std::vector<Row*> all;
    for (Row& row : rows)
        all.push_back(&row);
    LARGE_INTEGER allStarted, allEnded;
    if (!Send(all, sims, allStarted, allEnded))
        return 1;
    const double allSends = Seconds(allStarted, allEnded);
    const double concurrentRatio = allSends / oneSend;
    std::printf("%zu sends at once: %.2f s, %.3f of one send; aggregate %.2f sends' worth\n", all.size(), allSends,
                concurrentRatio, all.size() / concurrentRatio);
    const Row* slowest = &rows[0];
    for (const Row& row : rows)
        if (row.Ended.QuadPart > slowest->Ended.QuadPart)
            slowest = &row;
    PrintPhases("the last to end", *slowest);
    std::printf("RESULT concurrent_ratio %.4f\n", concurrentRatio);

    bool met = true;
    if (dataPhase < LEAST_DATA_PHASE_S) {
        std::printf("the data phase is shorter than %.0f s: give a larger map set\n", LEAST_DATA_PHASE_S);
        met = false;
    }
    std::printf("(a) line ratio %.3f, goal %.2f: %s\n", lineRatio, LINE_GOAL, lineRatio >= LINE_GOAL ? "met" : "NOT MET");
    std::printf("(b) sixteen at once %.3f of one send, goal %.2f: %s\n", concurrentRatio, CONCURRENT_GOAL,
                concurrentRatio <= CONCURRENT_GOAL ? "met" : "NOT MET");
    return met && lineRatio >= LINE_GOAL && concurrentRatio <= CONCURRENT_GOAL ? 0 : 1;
}
