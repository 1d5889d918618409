// The send worker against the receiver simulator over a pseudo-terminal
// pair, with real Porvex: the whole run, its results and its ending.
#include <gtest/gtest.h>

#include "SendTestSupport.h"
#include "core/Preferences.h"
#include "tests/transfer/worker/XferTestSupport.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class SendWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetComPrefs({L"COM1", 9600, 0});
        ASSERT_TRUE(sim.Connect(std::getenv("QUENDEL_TEST_SIM") ? std::getenv("QUENDEL_TEST_SIM") : "", 20000));
        ASSERT_EQ(sim.Command("keys " + Narrow(keys.Root())), "ok");
        ASSERT_EQ(sim.Command("reset"), "ok");
        ASSERT_EQ(sim.Command("mfault clear"), "ok");
        ASSERT_EQ(sim.Command("store clear"), "ok");
        ASSERT_EQ(sim.Command("profile speed=0x0F kinds=0x808040,0x808040,0x808040 banks=2 mb=16 flags=auto "
                              "accept=0x4001 objects=auto"),
                  "ok");
        ASSERT_EQ(sim.Command("play send"), "ok");
        FillMapSet(set);
        FillMission(db);
        row.reset(new SendRow(&set, &db, std::getenv("QUENDEL_TEST_PORT")));
    }
    std::string Report() { return sim.Command("report wait=20000"); }
    int Count(UINT message) const
    {
        int n = 0;
        for (const MSG& m : row->Posted)
            n += m.message == message;
        return n;
    }
    LPARAM ParamOf(UINT message) const
    {
        for (const MSG& m : row->Posted)
            if (m.message == message)
                return m.lParam;
        return -1;
    }

    TestKeys keys;
    ReceiverControlClient sim;
    TessarySet set;
    MissionDatabase db;
    std::unique_ptr<SendRow> row;
};

// Maps and mission data: every block and record arrives as the documents
// give them, under the receiver's own kind codes; the posts come in order.
TEST_F(SendWorker, SendsMapsAndMission)
{
    ASSERT_EQ(sim.Command("profile kinds=0x808041,0x808042,0x808043"), "ok");
    ASSERT_EQ(row->Run(3), (UINT)WM_XFER_COMPLETE) << Report();
    EXPECT_EQ(row->EndParam, CONTENT_COMPLETE + CONTENT_COMPLETE * 65536);
    const std::string report = Report();
    EXPECT_EQ(ReplyField(report, "failure"), "none") << report;
    EXPECT_EQ(ReplyField(report, "switched"), "1");
    EXPECT_EQ(set.GetKindCode(1), 0x808041u);
    EXPECT_EQ(set.GetKindCode(3), 0x808043u);
    ReceiverStore store;
    ASSERT_TRUE(ReadSimulatorStore(sim, store));
    EXPECT_EQ(CompareStore(set, &db, store), "");

    std::vector<UINT> order;
    for (const MSG& m : row->Posted) {
        EXPECT_EQ(m.wParam, 0u);
        if (m.message != WM_PROGRESS_STEP && (order.empty() || order.back() != m.message))
            order.push_back(m.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_XFER_QUERYING, WM_XFER_STARTING, WM_PROGRESS_RANGE, WM_XFER_INPROGRESS,
                                        WM_XFER_COMPLETE}));
    const LPARAM range = ParamOf(WM_PROGRESS_RANGE);
    EXPECT_EQ(range, static_cast<LPARAM>(row->Worker().TotalBlocks + 3));
    EXPECT_GT(row->Worker().TotalBlocks, 1u);
    EXPECT_EQ(Count(WM_PROGRESS_STEP), range);
}

// Mission data alone: no directory and no map buffers, three steps.
TEST_F(SendWorker, MissionOnly)
{
    ASSERT_EQ(row->Run(2), (UINT)WM_XFER_COMPLETE) << Report();
    EXPECT_EQ(row->EndParam, CONTENT_NONE + CONTENT_COMPLETE * 65536);
    EXPECT_EQ(ParamOf(WM_PROGRESS_RANGE), 3);
    EXPECT_EQ(Count(WM_PROGRESS_STEP), 3);
    EXPECT_EQ(Count(WM_XFER_QUERYING), 0);
    const std::string seen = ReplyField(Report(), "seen");
    EXPECT_EQ(seen.find("9810"), std::string::npos) << seen;
    for (HGLOBAL buffer : row->Worker().MapBuffers)
        EXPECT_EQ(buffer, nullptr);
}

// How a negotiation ends, by what the receiver answers.
TEST_F(SendWorker, NegotiationOutcomes)
{
    const MemoryModel before = set.GetMemoryModel();
    struct Case {
        const char* Setting;
        UINT End;
        LPARAM States;
    } cases[] = {
        {"profile objects=7", WM_XFER_INCOMPATIBLE, CONTENT_INCOMPATIBLE + CONTENT_INCOMPATIBLE * 65536},
        {"profile accept=0x0001", WM_XFER_COMPLETE, CONTENT_COMPLETE + CONTENT_INCOMPATIBLE * 65536},
        {"profile accept=0x4000", WM_XFER_COMPLETE, CONTENT_INCOMPATIBLE + CONTENT_COMPLETE * 65536},
        {"profile accept=0", WM_XFER_COMPLETE, CONTENT_INCOMPATIBLE + CONTENT_INCOMPATIBLE * 65536},
        {"profile flags=0xC000 banks=1 mb=1", WM_XFER_INCOMPATIBLE,
         CONTENT_INCOMPATIBLE + CONTENT_INCOMPATIBLE * 65536},
        {"profile speed=0", WM_XFER_INCOMPATIBLE, CONTENT_INCOMPATIBLE + CONTENT_INCOMPATIBLE * 65536},
        {"mfault reject=9810", WM_XFER_COMPLETE, CONTENT_INCOMPATIBLE + CONTENT_COMPLETE * 65536},
        {"mfault silent=9811", WM_XFER_FAILED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting);
        ASSERT_EQ(sim.Command("profile speed=0x0F flags=auto accept=0x4001 objects=auto banks=2 mb=16"), "ok");
        ASSERT_EQ(sim.Command("mfault clear"), "ok");
        ASSERT_EQ(sim.Command(c.Setting), "ok");
        ASSERT_EQ(sim.Command("play send"), "ok");
        EXPECT_EQ(row->Run(3), c.End) << Report();
        EXPECT_EQ(row->EndParam, c.States);
        Report();
    }
    // A receiver refusing for size leaves the set's own memory model.
    EXPECT_EQ(set.GetMemoryModel().Banks, before.Banks);
    EXPECT_EQ(set.GetMemoryModel().CapacityWords, before.CapacityWords);
}

// Abort while running; an abort after the last wait does not reach the next
// run; a start right after a result waits for the thread still ending.
TEST_F(SendWorker, AbortAndStartAgain)
{
    row->Start(3);
    ASSERT_TRUE(row->WaitFor(WM_XFER_QUERYING));
    row->Worker().Abort();
    const DWORD aborted = GetTickCount();
    EXPECT_EQ(row->WaitEnd(10000), (UINT)WM_XFER_ABORTED);
    EXPECT_TRUE(row->Worker().Join(5000));
    EXPECT_LT(GetTickCount() - aborted, 8000u);
    sim.Command("report wait=5000");

    ASSERT_EQ(sim.Command("play send"), "ok");
    EXPECT_EQ(row->Run(2), (UINT)WM_XFER_COMPLETE) << Report();
    row->Worker().Abort();  // after the run's last wait
    ASSERT_EQ(sim.Command("play send"), "ok");
    EXPECT_EQ(row->Run(2), (UINT)WM_XFER_COMPLETE) << "the stale abort ended the run " << Report();
    EXPECT_EQ(row->Worker().MissionState, CONTENT_COMPLETE);
}

// Runs on one row keep at most one copy of the map set's buffers.
TEST_F(SendWorker, RunsAgainOnOneRow)
{
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(sim.Command("play send"), "ok");
        ASSERT_EQ(row->Run(1), (UINT)WM_XFER_COMPLETE) << run;
        void* buffer = nullptr;
        const uint32_t bytes = set.Serialize(&buffer, 0, 1);
        GlobalFree(buffer);
        EXPECT_EQ(GlobalSize(row->Worker().MapBuffers[0]), bytes);
    }
}

// Speed words of a reply against the port's own speeds.
TEST(SendSpeed, SpeedIndexFromFlags)
{
    TessarySet set;
    DataXferSendThread worker(nullptr, &set, nullptr, "COM9", 0, nullptr);
    struct Case {
        uint16_t Own, Word, Before, Index;
    } cases[] = {{0x07, 0x0C, 0, 2}, {0x0F, 0x10, 0, 0}, {0x0F, 0x10, 1, 1}, {0x0F, 0x0F, 0, 3},
                 {0x03, 0x02, 0, 1}, {0x01, 0x01, 3, 0}};
    for (const Case& c : cases) {
        worker.OwnSpeedMask = c.Own;
        worker.SpeedIndex = c.Before;
        worker.SpeedIndexFromFlags(c.Word);
        EXPECT_EQ(worker.SpeedIndex, c.Index) << std::hex << c.Own << " " << c.Word;
    }
    EXPECT_EQ(BaudTable[2], 460800u);
}

// A cancel event of this process's name made first by another process is
// refused; the run ends at once with its end message.
TEST(SendCancelEvent, ForeignEventRefused)
{
    const std::string name = DataXferSendThread::CancelEventName("COM9");
    EXPECT_EQ(name, "MapTransferSendCancel_" + std::to_string(GetCurrentProcessId()) + "_COM9");
    HANDLE foreign = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
    TessarySet set;
    SendRow row(&set, nullptr, "COM9");
    int contents = 2;
    row.Worker().Start(contents);
    EXPECT_EQ(row.WaitEnd(5000), (UINT)WM_XFER_ABORTED);
    EXPECT_EQ(row.Worker().Thread, nullptr);
    CloseHandle(foreign);
}

}  // namespace
