// The receive dialogs and the receive worker against the receiver simulator:
// the selection dialog and its questions, whole receives with their result
// states, the simulator's faults, the decoding of mission records, Cancel.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "core/ReceiverReal.h"
#include "mission/MissionDatabase.h"
#include "peers/receiver/ReceiverControl.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/support/GuardedPages.h"
#include "tests/support/Screenshot.h"
#include "tests/transfer/receive/ReceiveDialogDriver.h"
#include "tests/transfer/send/SendTestSupport.h"
#include "tests/transfer/worker/XferTestSupport.h"
#include "transfer/DataXferReceive.h"
#include "transfer/link/ComPorts.h"

namespace {

using namespace receivetest;

// Each wide character is cut to one char, so only plain ASCII text comes through unchanged. It
// serves the key root path sent to the simulator and the message texts printed on failure.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The dialog of this thread's modal loop, once it has a control of id.
struct Finder {
    // Thread whose top-level windows are enumerated.
    DWORD Thread;
    // The first window found with a title control, or null while none has been found.
    HWND Found;
};

// EnumThreadWindows callback: returning FALSE stops the enumeration at the first window that owns
// IDC_XFER_TITLE, and TRUE moves on to the next window.
BOOL CALLBACK FindDialog(HWND window, LPARAM context)
{
    Finder& finder = *reinterpret_cast<Finder*>(context);
    if (GetDlgItem(window, IDC_XFER_TITLE)) {
        finder.Found = window;
        return FALSE;
    }
    return TRUE;
}

// WaitFor re-runs the enumeration until a window with a title control is found and visible, or
// until ms pass. Found is never reset, so a window found but never shown is still returned at
// timeout, and null means none appeared.
HWND WaitForDialog(DWORD thread, DWORD ms)
{
    Finder finder = {thread, nullptr};
    WaitFor(
        [&finder] {
            EnumThreadWindows(finder.Thread, FindDialog, reinterpret_cast<LPARAM>(&finder));
            return finder.Found != nullptr && IsWindowVisible(finder.Found);
        },
        ms);
    return finder.Found;
}

// The receive object at the end of its own pages, a no-access page behind
// it and sentinel bytes in front: a write past the object faults or shows.
class GuardedReceive {
public:
    // The pages hold the object plus 64 front bytes. The object starts at the last 16-byte
    // boundary that still fits it, so between 0 and 15 sentinel bytes can sit after it before the
    // closed page. For example, an end of 0x...000 and an object of 0x3E8 bytes gives 0x...C18,
    // rounded down to 0x...C10, which leaves 8 trailing bytes that Intact checks.
    GuardedReceive() : m_Pages(sizeof(DataXferReceive) + kFront)
    {
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Pages.End());
        m_Object = reinterpret_cast<uint8_t*>((end - sizeof(DataXferReceive)) & ~static_cast<uintptr_t>(15));
        // The sentinel fill comes before construction, so the constructor's writes land only
        // inside the object and every byte outside it must still read 0xA5 afterwards.
        std::memset(m_Pages.Begin(), kSentinel, m_Pages.Size());
        m_Receive = new (m_Object) DataXferReceive(GetModuleHandleW(nullptr), nullptr);
    }
    // Placement new needs an explicit destructor call; the memory itself goes with m_Pages.
    ~GuardedReceive() { m_Receive->~DataXferReceive(); }
    // A copy would destroy the same placed object twice and point into another instance's pages.
    GuardedReceive(const GuardedReceive&) = delete;
    GuardedReceive& operator=(const GuardedReceive&) = delete;
    DataXferReceive& operator*() { return *m_Receive; }
    DataXferReceive* operator->() { return m_Receive; }
    // The bytes around the object and the unused places of its record
    // tables (zero since construction) are as they were.
    bool Intact() const
    {
        // Front gap: the bytes from the start of the pages up to the object.
        for (const uint8_t* b = m_Pages.Begin(); b < m_Object; ++b)
            if (*b != kSentinel)
                return false;
        // Tail gap: the alignment bytes between the object's end and the end of the pages.
        for (const uint8_t* b = m_Object + sizeof(DataXferReceive); b < m_Pages.End(); ++b)
            if (*b != kSentinel)
                return false;
        const DataXferReceive& r = *m_Receive;
        // Only the slots past each count must still be zero. With 3 waypoints received, the slots
        // from 3 to MaxWaypoints are checked, and the same holds for the alert and route tables.
        return Zero(r.m_WaypointRecords + r.m_WaypointCount, DataXferReceive::MaxWaypoints - r.m_WaypointCount) &&
               Zero(r.m_AlertRecords + r.m_AlertCount, DataXferReceive::MaxAlerts - r.m_AlertCount) &&
               Zero(r.m_RouteRecords + r.m_RouteCount, DataXferReceive::MaxRouteChunks - r.m_RouteCount);
    }

private:
    // Compares the records byte by byte, so padding inside a record counts as well.
    template <class Record>
    static bool Zero(const Record* first, size_t count)
    {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(first);
        for (size_t i = 0; i < count * sizeof(Record); ++i)
            if (b[i])
                return false;
        return true;
    }
    static const size_t kFront = 64;
    static const uint8_t kSentinel = 0xA5;
    GuardedPages m_Pages;
    uint8_t* m_Object;
    DataXferReceive* m_Receive;
};

// The worker's result messages as the dialog's loop takes them.
int g_Results = 0;
// WH_GETMESSAGE also sees messages that are only peeked. Counting PM_REMOVE alone means each
// result message is counted once, when the dialog's loop takes it. The range test treats the ids
// from WM_XFER_COMPLETE to WM_XFER_INCOMPATIBLE as one contiguous block. The counter is global
// because a hook procedure gets no context.
LRESULT CALLBACK CountResults(int code, WPARAM remove, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && remove == PM_REMOVE && msg->message >= WM_XFER_COMPLETE &&
        msg->message <= WM_XFER_INCOMPATIBLE)
        ++g_Results;
    return CallNextHookEx(nullptr, code, remove, lParam);
}

// What the transfer dialog showed when its result arrived, and what Run handed over.
struct Outcome {
    // -2 matches neither IDOK nor 0, so a Run that never stored its result shows up.
    int Code = -2;
    // Bit 1 stands for maps and bit 2 for mission data. RunReceive passes the chosen bits in, and
    // Run overwrites them with what arrived complete.
    int Contents = 0;
    // True only if IDOK became visible within the watcher's 120 seconds.
    bool Finished = false;
    std::wstring Status, Result, Details;
    // These defaults are the opposite of a good result, so a dialog the watcher never found fails
    // the checks.
    bool StatusShown = false, ResultShown = false, BarShown = false, CancelShown = true;
    // -1 stays when the bar was never queried.
    int RangeHigh = -1, Position = -1;
    DWORD CancelToResultMs = 0;
    std::vector<uint16_t> Maps;
    // Whether GetMapData returned any block at all, which can differ from an empty Maps.
    bool HasMaps = false;
    std::unique_ptr<MissionDatabase> Mission;
    int Results = 0;      // result messages the dialog took
    bool Intact = false;  // nothing written outside the object's buffers
};

struct WatchContext {
    // Thread running Run's modal loop, whose windows are searched.
    DWORD Thread;
    // Screenshot name, or null for none.
    const char* Shot;
    // Click Cancel once the status reads "In Progress...".
    bool Cancel;
    Outcome* Out;
};

// Runs on its own thread, because Run holds the test thread in the dialog's modal loop. The
// watcher reads every field before clicking OK, since OK closes the dialog and lets Run return.
DWORD WINAPI Watch(void* argument)
{
    WatchContext& c = *static_cast<WatchContext*>(argument);
    HWND dialog = WaitForDialog(c.Thread, 60000);
    if (!dialog)
        return 0;
    DWORD cancelled = 0;
    if (c.Cancel) {
        WaitFor([dialog] { return Text(dialog, IDC_XFER_STATUS) == L"In Progress..."; }, 60000);
        // Timing starts at the Cancel click and ends when OK appears, which gives
        // CancelToResultMs.
        cancelled = GetTickCount();
        Click(dialog, IDCANCEL);
    }
    c.Out->Finished = WaitFor([dialog] { return Visible(dialog, IDOK); }, 120000);
    if (cancelled)
        c.Out->CancelToResultMs = GetTickCount() - cancelled;
    c.Out->Status = Text(dialog, IDC_XFER_STATUS);
    c.Out->Result = Text(dialog, IDC_XFER_RESULT);
    c.Out->Details = Text(dialog, IDC_XFER_DETAILS);
    c.Out->StatusShown = Visible(dialog, IDC_XFER_STATUS);
    c.Out->ResultShown = Visible(dialog, IDC_XFER_RESULT);
    c.Out->BarShown = Visible(dialog, IDC_XFER_PROGRESS);
    c.Out->CancelShown = Visible(dialog, IDCANCEL);
    HWND bar = GetDlgItem(dialog, IDC_XFER_PROGRESS);
    DWORD_PTR value = 0;
    // SMTO_BLOCK with a timeout keeps a hung dialog from stalling the watcher. PBM_GETRANGE with
    // wParam FALSE returns the high limit.
    SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_BLOCK, 5000, &value);
    c.Out->RangeHigh = static_cast<int>(value);
    SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_BLOCK, 5000, &value);
    c.Out->Position = static_cast<int>(value);
    if (c.Shot)
        testsupport::SaveScreenshot(dialog, "transfer_receive", c.Shot);
    // An unfinished transfer is cancelled first, so that OK can appear and the modal loop can end.
    if (!c.Out->Finished)
        Click(dialog, IDCANCEL);
    WaitFor([dialog] { return Visible(dialog, IDOK); }, 30000);
    // Without this click Run would never return, and RunReceive's 60-second wait on this thread
    // would time out.
    Click(dialog, IDOK);
    return 0;
}

// The simulator connection, key set and port are shared by the whole suite. Each test resets the
// simulator's faults and profile, and report holds the simulator's summary of the latest receive.
class Receive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        keys = new TestKeys;
        sim = new ReceiverControlClient;
        // The simulator's address and the port name come from the environment; the connect waits
        // up to 20000 ms.
        ASSERT_TRUE(sim->Connect(Environment("QUENDEL_TEST_SIM"), 20000));
        ASSERT_EQ(sim->Command("keys " + Narrow(keys->Root())), "ok");
        port = Environment("QUENDEL_TEST_PORT");
        // The port as wide text, at 9600, with a third setting of 0.
        SetComPrefs({std::wstring(port.begin(), port.end()), 9600, 0});
    }
    static void TearDownTestSuite()
    {
        // Deleted in reverse order of creation.
        delete sim;
        delete keys;
    }
    void SetUp() override
    {
        // Faults are cleared before the profile is set, so one test's faults and profile changes
        // never reach the next.
        ASSERT_EQ(Sim("mfault clear"), "ok");
        ASSERT_EQ(Sim(DefaultReceiverProfile), "ok");
    }
    static std::string Sim(const std::string& command) { return sim->Command(command); }
    static std::string Field(const std::string& reply, const std::string& key) { return ReportField(reply, key); }

    // One receive through the dialog; the simulator plays its store.
    Outcome RunReceive(int contents, const char* shot, bool cancel = false)
    {
        // The simulator is told to play its store before the dialog opens, so it is waiting when
        // the worker starts.
        EXPECT_EQ(Sim("play receive"), "ok");
        Outcome out;
        // A fresh guarded object per receive. It outlives Run so that its buffers can still be
        // checked and read after the dialog closes.
        GuardedReceive receive;
        WatchContext context = {GetCurrentThreadId(), shot, cancel, &out};
        // The watcher must already be running when Run starts, because Run blocks this thread
        // until OK is clicked.
        HANDLE watcher = CreateThread(nullptr, 0, Watch, &context, 0, nullptr);
        out.Contents = contents;
        g_Results = 0;
        // The hook is placed on this thread because the dialog's message loop runs here.
        HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountResults, nullptr, GetCurrentThreadId());
        out.Code = receive->Run(out.Contents);
        UnhookWindowsHookEx(hook);
        out.Results = g_Results;
        // The wait ensures the watcher has finished writing out before any field is read.
        WaitForSingleObject(watcher, 60000);
        CloseHandle(watcher);
        // The checks run after the dialog has gone, so any stray write made during the transfer
        // has already happened.
        out.Intact = receive.Intact() && HeapValidate(GetProcessHeap(), 0, nullptr);
        // Exactly one result message: neither none nor a second one after the first.
        EXPECT_EQ(out.Results, 1);
        EXPECT_TRUE(out.Intact);
        // Maps are fetched only when Run left bit 1 set. The byte count is halved into words, so a
        // trailing odd byte would be dropped.
        if (out.Contents & 1) {
            HGLOBAL block = nullptr;
            const unsigned bytes = receive->GetMapData(block);
            out.HasMaps = block != nullptr;
            if (block) {
                const uint16_t* words = static_cast<const uint16_t*>(GlobalLock(block));
                out.Maps.assign(words, words + bytes / 2);
                GlobalUnlock(block);
                // The caller frees the returned block.
                GlobalFree(block);
            }
        }
        if (out.Contents & 2)
            out.Mission.reset(receive->GetMissionDatabase());
        // Waits up to 20000 ms for the simulator to finish its side, then keeps its summary for
        // Field lookups.
        report = Sim("report wait=20000");
        return out;
    }

    static TestKeys* keys;
    static ReceiverControlClient* sim;
    static std::string port;
    std::string report;
};

TestKeys* Receive::keys = nullptr;
ReceiverControlClient* Receive::sim = nullptr;
std::string Receive::port;

// ---- selection dialog and questions

TEST_F(Receive, SelectionDialogStartNeedsAChoice)
{
    DataXferReceiveRequest request;
    struct Seen {
        // Each default is the opposite of the expected value, so a dialog never found fails every
        // check.
        bool StartAtFirst = false, StartCleared = true, CancelHidden = false;
        std::wstring Title;
    } seen;
    const DWORD thread = GetCurrentThreadId();
    // Run blocks this thread in the selection dialog, so a detached thread inspects it and finally
    // clicks Quit.
    std::thread([&seen, thread] {
        HWND dialog = WaitForDialog(thread, 30000);
        if (!dialog)
            return;
        seen.Title = Text(dialog, IDC_XFER_TITLE);
        seen.StartAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDC_XFER_START)) != FALSE;
        seen.CancelHidden = !Visible(dialog, IDCANCEL) && !Visible(dialog, IDC_XFER_PROGRESS);
        testsupport::SaveScreenshot(dialog, "transfer_receive", "selection");
        // Both boxes start checked, which is why Start is enabled at first; one click each clears
        // them, and Start must then be disabled.
        for (int id : {IDC_XFER_MAPS, IDC_XFER_MISSION})
            SendMessageTimeoutW(GetDlgItem(dialog, id), BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr);
        seen.StartCleared = IsWindowEnabled(GetDlgItem(dialog, IDC_XFER_START)) != FALSE;
        testsupport::SaveScreenshot(dialog, "transfer_receive", "selection-cleared");
        // Escape does nothing; Quit ends it.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        Click(dialog, IDC_XFER_QUIT);
    }).detach();
    // After Quit, Run returns false and neither selection is left set.
    EXPECT_FALSE(request.Run());
    EXPECT_EQ(seen.Title, L"Data Receive");
    EXPECT_TRUE(seen.StartAtFirst);
    EXPECT_TRUE(seen.CancelHidden);
    EXPECT_FALSE(seen.StartCleared);
    EXPECT_EQ(request.GetMapsSelected(), 0);
    EXPECT_EQ(request.GetMissionSelected(), 0);
}

// Buttons still to be returned, oldest first, and the texts of the boxes shown so far.
std::deque<int> g_Answers;
std::vector<std::wstring> g_Asked;
// Records each box's text and returns the next queued button. An empty queue answers IDCANCEL, so
// an unplanned extra question ends in a cancel.
int AnswerNext(void*, HWND, const wchar_t* text, const wchar_t*, UINT)
{
    g_Asked.push_back(text);
    const int answer = g_Answers.empty() ? IDCANCEL : g_Answers.front();
    if (!g_Answers.empty())
        g_Answers.pop_front();
    return answer;
}

TEST(ReceiveQuestions, AnswersByDocumentState)
{
    // A worked row: {1, 1, {IDNO, IDYES}, ASK_SAVE_FIRST, 2} means an open, modified document, No
    // to the first box and Yes to the second, which must give ASK_SAVE_FIRST after exactly two
    // boxes. With no document open no box is shown at all, and an open but unmodified document is
    // asked only once.
    const struct {
        int Open, Modified;
        std::deque<int> Buttons;
        int Expected;
        size_t Boxes;
    } cases[] = {
        {0, 1, {}, ASK_REPLACE, 0},
        {1, 1, {IDYES}, ASK_ADD, 1},
        {1, 1, {IDCANCEL}, ASK_CANCEL, 1},
        {1, 0, {IDNO}, ASK_REPLACE, 1},
        {1, 1, {IDNO, IDCANCEL}, ASK_CANCEL, 2},
        {1, 1, {IDNO, IDYES}, ASK_SAVE_FIRST, 2},
        {1, 1, {IDNO, IDNO}, ASK_REPLACE, 2},
    };
    DataXferReceiveRequest request;
    SetMessageBoxHandler(AnswerNext, nullptr);
    for (const auto& c : cases) {
        g_Answers = c.Buttons;
        g_Asked.clear();
        EXPECT_EQ(request.AskUser({"Mission One.tsd", c.Open, c.Modified, 29}), c.Expected);
        ASSERT_EQ(g_Asked.size(), c.Boxes);
        // The second question must name the document.
        if (c.Boxes == 2) {
            EXPECT_NE(g_Asked[1].find(L"Mission One.tsd"), std::wstring::npos) << Narrow(g_Asked[1]);
        }
    }
    // Real message boxes are restored for the tests that follow.
    SetMessageBoxHandler(nullptr, nullptr);
}

// ---- whole receives

TEST_F(Receive, MapsAndMissionArriveComplete)
{
    // The two map types of 498 and 3 words arrive joined: 501 words, the first type's pattern at 0
    // to 497 and the second's at 498 to 500.
    ASSERT_EQ(Sim("store fill objects=3 types=498,3 waypoints=3"), "ok");
    Outcome out = RunReceive(3, "complete");
    ASSERT_TRUE(out.Finished);
    EXPECT_EQ(out.Code, IDOK);
    EXPECT_EQ(out.Contents, 3);
    EXPECT_EQ(out.Status, L"Complete");
    EXPECT_TRUE(out.StatusShown && out.BarShown && !out.ResultShown && !out.CancelShown);
    EXPECT_EQ(out.RangeHigh, 7);
    EXPECT_EQ(out.Position, 7);
    ASSERT_EQ(out.Maps.size(), 501u);
    for (uint32_t w = 0; w < 498; ++w)
        ASSERT_EQ(out.Maps[w], TestPatternWord(1, w)) << w;
    for (uint32_t w = 0; w < 3; ++w)
        EXPECT_EQ(out.Maps[498 + w], TestPatternWord(2, w));
    ASSERT_TRUE(out.Mission);
    EXPECT_EQ(out.Mission->GetWaypointCount(), 3u);
    // Names come back padded with spaces to ten characters.
    EXPECT_EQ(out.Mission->GetName(2), "WP2       ");
    EXPECT_EQ(Field(report, "failure"), "none") << report;
    // The simulator saw no failure and one end acknowledgement.
    EXPECT_EQ(Field(report, "endack"), "1") << report;
}

TEST_F(Receive, WithoutMaps)
{
    ASSERT_EQ(Sim("store fill waypoints=3"), "ok");
    // Both chosen with no maps stored: mission data alone arrives, so bit 1 is cleared and the
    // details give two lines.
    Outcome both = RunReceive(3, "no-maps");
    EXPECT_EQ(both.Contents, 2);
    EXPECT_EQ(both.Result, L"Complete");
    EXPECT_EQ(both.Details, L"Map Data Is Not Present\r\nMission Data Completed");
    EXPECT_TRUE(both.ResultShown && !both.BarShown);
    ASSERT_TRUE(both.Mission);
    EXPECT_EQ(both.Mission->GetWaypointCount(), 3u);

    // Maps only: the worker ends at the request, after its pause, without a reply.
    const DWORD started = GetTickCount();
    Outcome maps = RunReceive(1, "no-maps-maps-only");
    // The time covers the whole receive, dialog included, and must be at least 8000 ms.
    EXPECT_GE(GetTickCount() - started, 8000u);
    EXPECT_EQ(maps.Contents, 0);
    EXPECT_EQ(maps.Result, L"Complete");
    EXPECT_EQ(maps.Details, L"Map Data Is Not Present");
    // The request must not have gone on to the simulator's later step; the report's "seen" list
    // must lack it.
    EXPECT_EQ(Field(report, "seen").find("9812"), std::string::npos) << report;
}

// Simulator cases through one receive of both contents.
struct FaultCase {
    const char* Name;
    const char* Profile;  // extra profile settings, or ""
    const char* Faults;   // mfault settings, or ""
    const char* Store;
    const wchar_t* Status;  // when the status line shows the result
    const wchar_t* Result;
    const wchar_t* Details;
    // Contents bits expected after Run.
    int Contents;
};

class ReceiveFaults : public Receive, public ::testing::WithParamInterface<FaultCase> {};

// Rows with a Status end with the status line and a full bar; rows with null Status are checked on
// the result and details lines. In the map rows the types of 600 and 3 words come back as 603
// words.
const FaultCase kFaultCases[] = {
    {"badsum", "", "badsum=2", "objects=2 types=600,3 waypoints=2", L"Complete", L"", L"", 3},
    {"repeat", "", "repeat=1", "objects=2 types=600,3 waypoints=2", L"Complete", L"", L"", 3},
    // The last block of type 0 left out: type 1 is a gap too, not answered,
    // and the simulator gives the transfer up.
    {"gap", "", "gap=2", "objects=2 types=600,3 waypoints=2", nullptr, L"Failed",
     L"Check Cable and\r\nCOM Port Settings", 0},
    {"kinds", "kinds=0x900000,0x808040,0x808040", "", "objects=2 types=10 waypoints=1", nullptr, L"Complete",
     L"Map Data Is Not Compatible\r\nMission Data Completed", 2},
    {"speed0", "speed=0", "", "objects=1 types=10 waypoints=1", nullptr, L"Aborted", L"", 0},
    {"rejected", "", "reject=9812", "objects=1 types=10 waypoints=1", nullptr, L"Failed",
     L"Receiver Is Not Compatible\r\nWith Quendel", 0},
    {"nostart", "", "silent=5105", "objects=1 types=10 waypoints=1", nullptr, L"Failed",
     L"Check Cable and\r\nCOM Port Settings", 0},
    {"twophase", "twophase=1", "", "objects=2 types=600,3 waypoints=2", L"Complete", L"", L"", 3},
};

INSTANTIATE_TEST_SUITE_P(Simulator, ReceiveFaults, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

TEST_P(ReceiveFaults, EndsAsExpected)
{
    const FaultCase& c = GetParam();
    // An empty profile or fault list is replaced by "ping", so every row sends the same three
    // commands and each must answer "ok".
    const std::string profile = *c.Profile ? std::string("profile ") + c.Profile : "ping";
    const std::string faults = *c.Faults ? std::string("mfault ") + c.Faults : "ping";
    ASSERT_EQ(Sim(profile), "ok");
    ASSERT_EQ(Sim(std::string("store fill ") + c.Store), "ok");
    ASSERT_EQ(Sim(faults), "ok");
    const std::string shot = std::string("result-") + c.Name;
    Outcome out = RunReceive(3, shot.c_str());
    ASSERT_TRUE(out.Finished);
    EXPECT_EQ(out.Code, IDOK);
    EXPECT_EQ(out.Contents, c.Contents);
    if (c.Status) {
        EXPECT_EQ(out.Status, c.Status);
        // A status ending means the bar stopped at its high limit.
        EXPECT_EQ(out.Position, out.RangeHigh);
    } else {
        EXPECT_EQ(out.Result, c.Result);
        EXPECT_EQ(out.Details, c.Details);
        EXPECT_TRUE(out.ResultShown && !out.BarShown);
    }
    if (c.Contents & 1) {
        // 600 + 3 words: the last word of the first type sits at 599 and the last of the second at
        // 602.
        ASSERT_EQ(out.Maps.size(), 603u);
        EXPECT_EQ(out.Maps[599], TestPatternWord(1, 599));
        EXPECT_EQ(out.Maps[602], TestPatternWord(2, 2));
    }
    if (std::string(c.Name) == "badsum") {
        // The bad checksum fault must have drawn exactly one NACK.
        EXPECT_EQ(Field(report, "nacks"), "1") << report;
    }
}

TEST_F(Receive, CancelAbortsAndTheNextReceiveCompletes)
{
    // The 4000-word type keeps the transfer in progress long enough for Cancel to land mid-way.
    ASSERT_EQ(Sim("store fill objects=2 types=4000,3 waypoints=2"), "ok");
    Outcome cancelled = RunReceive(3, "aborted", true);
    ASSERT_TRUE(cancelled.Finished);
    EXPECT_EQ(cancelled.Result, L"Aborted");
    // Aborting must reach the result within 1500 ms of the click.
    EXPECT_LT(cancelled.CancelToResultMs, 1500u);
    EXPECT_EQ(cancelled.Contents, 0);
    EXPECT_FALSE(cancelled.HasMaps);

    // A small store must then complete, so the cancel left the port and the simulator usable.
    ASSERT_EQ(Sim("store fill objects=2 types=10,3 waypoints=2"), "ok");
    Outcome next = RunReceive(3, nullptr);
    EXPECT_EQ(next.Status, L"Complete");
    EXPECT_EQ(next.Contents, 3);
}

// A port that cannot be opened (Wine does not refuse a second open of a
// pseudo-terminal, so a missing port stands for a busy one).
TEST_F(Receive, MissingPortShowsMessage12AndNoDialog)
{
    // The bad port is set only around construction and restored before Run. Run must still fail,
    // so the test relies on the object taking the port when it is built.
    SetComPrefs({L"COM199", 9600, 0});
    // Each captured box is answered with OK, so nothing waits for a user.
    MessageBoxCapture boxes(IDOK);
    DataXferReceive receive(GetModuleHandleW(nullptr), nullptr);
    SetComPrefs({std::wstring(port.begin(), port.end()), 9600, 0});
    int contents = 3;
    // Run returns 0 after one box, without any transfer dialog.
    EXPECT_EQ(receive.Run(contents), 0);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetLast().caption, L"COM Port Not Available");
}

// ---- decoding of mission records

std::vector<uint16_t> Words(const void* record, size_t bytes)
{
    // A record viewed as bytes/2 words, in the order the simulator's store keeps them.
    const uint16_t* w = static_cast<const uint16_t*>(record);
    return std::vector<uint16_t>(w, w + bytes / 2);
}

WaypointRecord Waypoint(int number, const char* name, double latitude, double longitude)
{
    // Zeroed first, so padding and unset fields are 0. The flag, grid, datum and radius values are
    // shared by every test waypoint; the decode test changes Flags per record.
    WaypointRecord r;
    std::memset(&r, 0, sizeof(r));
    r.Flags = 0x0013;
    r.Number = static_cast<uint16_t>(number);
    PutReceiverText(r.Name, sizeof(r.Name), name);
    r.Grid = 3;
    // Positions are stored as 48-bit reals through the shared converter.
    DoubleToReal48(&latitude, r.Latitude);
    DoubleToReal48(&longitude, r.Longitude);
    r.Datum = 47;
    const float radius = 5;
    FloatToReal32(&radius, r.AlertRadius);
    return r;
}

WaypointCommentRecord Comment(int number, const char* text)
{
    WaypointCommentRecord r;
    std::memset(&r, 0, sizeof(r));
    // Both One fields are set to 1 and the text is limited to 40 characters.
    r.One1 = r.One2 = 1;
    r.Number = static_cast<uint16_t>(number);
    PutReceiverText(r.Text, 40, text);
    return r;
}

// Chunk of a route of two chunks and the given leg count.
RouteRecord Chunk(int route, int chunk, int routeLegs, int legs, unsigned waypoint)
{
    // The Chunks word packs the chunk's index in the high byte and the count of 2 in the low byte;
    // chunk 2 gives 0x0202. At most 28 legs are written, so route 3 claims 200 legs while filling
    // only 28. Legs alternate between waypoint and 3, starting with waypoint.
    RouteRecord r;
    std::memset(&r, 0, sizeof(r));
    r.Flags = 0x5000;
    r.Chunks = static_cast<uint16_t>(chunk << 8 | 2);
    r.LegCount = static_cast<uint16_t>(routeLegs);
    r.NumberSA = static_cast<uint16_t>(route);
    PutReceiverText(r.Name, sizeof(r.Name), "R" + std::to_string(route));
    r.ChunkLegs = static_cast<uint16_t>(legs);
    for (int j = 0; j < legs && j < 28; ++j)
        r.Legs[j].Waypoint = static_cast<uint16_t>(j % 2 ? 3 : waypoint);
    return r;
}

TEST_F(Receive, DecodesRecordsByTheMissionModel)
{
    // The store is built record by record, saved to a file and loaded into the simulator, so one
    // receive meets every case.
    ReceiverStore store;
    auto add = [&store](uint16_t id, const std::vector<uint16_t>& words) { store.Mission.push_back({id, words}); };
    WaypointRecord first = Waypoint(1, "ALPHA", 10.5, 20.25);
    first.Flags |= 0x0080;  // EHE 12000 m, EPE 3 m
    const float ehe = 12000, epe = 3;
    FloatToReal32(&ehe, first.EHE);
    FloatToReal32(&epe, first.EPE);
    add(MSG_WAYPOINT, Words(&first, sizeof(first)));
    WaypointRecord unused = Waypoint(2, "UNUSED", 1, 1);
    // The changed flags mark waypoint 2 as unused: it must be absent, yet it is not counted among
    // the dropped items.
    unused.Flags = 0x0012;
    add(MSG_WAYPOINT, Words(&unused, sizeof(unused)));
    // -1 is stored as 65535 in the 16-bit Number field.
    for (int bad : {0, -1, 1000}) {
        WaypointRecord r = Waypoint(bad, "BAD", 1, 1);
        add(MSG_WAYPOINT, Words(&r, sizeof(r)));
    }
    WaypointRecord third = Waypoint(3, "FIRST", 5, 5);
    add(MSG_WAYPOINT, Words(&third, sizeof(third)));
    third = Waypoint(3, "CHARLIE", 5, 6);  // the same number again: it wins
    add(MSG_WAYPOINT, Words(&third, sizeof(third)));
    WaypointRecord north = Waypoint(4, "NORTH", 95, 0);  // refused position: dropped
    add(MSG_WAYPOINT, Words(&north, sizeof(north)));
    // Comments in descending waypoint order are all kept.
    WaypointCommentRecord c3 = Comment(3, "THIRD"), c1 = Comment(1, "FIRST");
    add(MSG_WAYPOINT_COMMENT, Words(&c3, sizeof(c3)));
    add(MSG_WAYPOINT_COMMENT, Words(&c1, sizeof(c1)));

    AlertRecord anchor;
    std::memset(&anchor, 0, sizeof(anchor));
    anchor.Number = 1;
    anchor.Type = 3;
    anchor.Mode = 7;
    PutReceiverText(anchor.Name, sizeof(anchor.Name), "ANCH");
    anchor.Waypoint1 = 1;
    const float radius = 50;
    FloatToReal32(&radius, anchor.Distance);
    anchor.Flags = 3;
    add(MSG_ALERT, Words(&anchor, sizeof(anchor)));
    AlertRecord timed;
    std::memset(&timed, 0, sizeof(timed));
    timed.Number = 2;
    timed.Type = 11;
    timed.Mode = 0;
    timed.Flags = 3;
    PutReceiverText(timed.Name, sizeof(timed.Name), "TIME");
    // Time is five 16-bit words copied whole; the check below reads the year from them.
    const uint16_t when[5] = {13, 45, 20, 6, 5};
    std::memcpy(timed.Time, when, sizeof(when));
    PutReceiverText(timed.Remark, sizeof(timed.Remark), "NOTE");
    add(MSG_ALERT, Words(&timed, sizeof(timed)));

    RouteRecord r1a = Chunk(1, 1, 33, 28, 1), r1b = Chunk(1, 2, 33, 5, 1);
    RouteRecord r2a = Chunk(2, 1, 29, 28, 1), r2b = Chunk(2, 2, 29, 1, 1000);  // a failing leg deletes route 2
    RouteRecord r3 = Chunk(3, 1, 200, 200, 1);                                  // more legs than a chunk holds
    for (const RouteRecord* r : {&r1a, &r1b, &r2a, &r2b, &r3})
        add(MSG_ROUTE, Words(r, sizeof(*r)));
    // Dropped: waypoints 0, -1, 1000 and 4, routes 2 and 3.
    const wchar_t* dropped = L"Mission Items Dropped: 6";

    char path[MAX_PATH];
    // Both receives play this file, so it is deleted only after the second one.
    GetTempPathA(MAX_PATH, path);
    const std::string file = std::string(path) + "receive_decode.qrs";
    ASSERT_TRUE(store.Save(file));
    ASSERT_EQ(Sim("store load " + file), "ok");
    // Mission data only: the line takes the bar's place below "Complete".
    Outcome out = RunReceive(2, "dropped");
    EXPECT_EQ(out.Status, L"Complete");
    EXPECT_EQ(out.Details, dropped);
    EXPECT_TRUE(out.StatusShown && !out.BarShown && !out.ResultShown);
    // With the maps chosen but absent it follows the two lines of the result.
    Outcome both = RunReceive(3, "dropped-no-maps");
    DeleteFileA(file.c_str());
    EXPECT_EQ(both.Result, L"Complete");
    EXPECT_EQ(both.Details, std::wstring(L"Map Data Is Not Present\r\nMission Data Completed\r\n") + dropped);
    EXPECT_EQ(both.Contents, 2);
    // Checked after the second receive so the file is deleted even when the first failed.
    ASSERT_EQ(out.Contents, 2) << report;
    ASSERT_TRUE(out.Mission);
    MissionDatabase& m = *out.Mission;

    EXPECT_EQ(m.GetWaypointCount(), 2u);
    EXPECT_TRUE(m.WaypointExists(1) && m.WaypointExists(3));
    EXPECT_FALSE(m.WaypointExists(2) || m.WaypointExists(4));
    EXPECT_EQ(m.GetName(3), "CHARLIE   ");
    EXPECT_EQ(m.GetRemark(1).substr(0, 5), "FIRST");
    EXPECT_EQ(m.GetRemark(3).substr(0, 5), "THIRD");
    // The 12000 m EHE set on waypoint 1 comes back as 12 km.
    EXPECT_EQ(m.GetEHE(1).GetUnit(), &DistanceUnit::Kilometers);
    EXPECT_FLOAT_EQ(m.GetEHE(1).GetValue(), 12.0f);

    AlertDatabase& alerts = *m.GetAlertDatabase();
    ASSERT_NE(alerts.GetAlert(1), nullptr);
    EXPECT_EQ(alerts.GetAlert(1)->GetMode(), &AlertMode::Enabled);
    auto* time = dynamic_cast<AlertTime*>(alerts.GetAlert(2));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetDateTime().GetYear(), 2005);

    RouteDatabase& routes = *m.GetRouteDatabase();
    ASSERT_NE(routes.GetRoute(1), nullptr);
    ASSERT_EQ(routes.GetRoute(1)->GetLegCount(), 33u);
    for (unsigned j = 0; j < 33; ++j)
        EXPECT_EQ(routes.GetRoute(1)->GetLeg(j), j % 28 % 2 ? 3u : 1u) << j;
    EXPECT_EQ(routes.GetRoute(2), nullptr);
    EXPECT_EQ(routes.GetRoute(3), nullptr);
}

// ---- hostile input from the receiver

// One receive per row; every row ends with one result, nothing written
// outside the object's buffers, and no content handed over unless it is the
// simulator's. Rows that change records and blocks send each of them changed
// once and whole after the NACK, so one receive covers many of them.
struct HostileCase {
    const char* Name;
    // Fault settings sent after "mfault".
    const char* Faults;
    // Store settings sent after "store fill".
    const char* Store;
    // Contents bits passed to Run.
    int Chosen;
    int Contents;  // what arrives completely; -1: any
    int Changed;   // records and blocks sent changed, all NACKed; -1: not counted
};

class ReceiveHostile : public Receive, public ::testing::WithParamInterface<HostileCase> {};

// Every row runs a single receive; the entries rows choose mission data only (2), and the others
// choose both.
const HostileCase kHostileCases[] = {
    // Enciphered bodies of records and blocks changed on the line.
    {"wire-records-blocks-1", "wire=11 wireon=12", "objects=2 types=1200,3 waypoints=12", 3, 3, 16},
    {"wire-records-blocks-2", "wire=0x5eed wireon=12", "objects=2 types=1200,3 waypoints=12", 3, 3, 16},
    // Sub-header fields: DataWords 0, 600, 65535, 77, 79 on waypoints; on the
    // blocks DataWords 600 in a 504-word frame, 497 and 203 (the body length
    // still fits) and a map type that the request does not hold.
    {"subheader", "subheader=1:3:0,2:3:600,3:3:65535,4:3:77,5:3:79,6:3:600,7:3:497,8:3:203,9:0:5",
     "objects=2 types=1200,3 waypoints=5", 3, 3, 9},
    // The request's entry count beyond the eight entries, maps not chosen.
    {"entries-9", "word=9811:1:8:9", "objects=2 types=600,3 waypoints=2", 2, 2, -1},
    {"entries-65535", "word=9811:1:8:65535", "objects=2 types=600,3 waypoints=2", 2, 2, -1},
    // Directory fields: count 5 and 65535, numbers 0 and 9, an unknown object type.
    {"dir-count-5", "word=9810:1:1:5", "objects=40 types=10,3 waypoints=2", 3, 2, -1},
    {"dir-count-65535", "word=9810:2:1:65535", "objects=40 types=10,3 waypoints=2", 3, 0, -1},
    {"dir-number-0", "word=9810:2:0:0", "objects=40 types=10,3 waypoints=2", 3, 2, -1},
    {"dir-number-9", "word=9810:2:0:9", "objects=40 types=10,3 waypoints=2", 3, 2, -1},
    {"dir-type", "word=9810:1:6:0x7fff", "objects=40 types=10,3 waypoints=2", 3, 2, -1},
    // Request fields: a size above the limit, sizes larger and smaller than
    // what comes, unknown speed bits, nothing offered, no entries.
    {"req-size-over", "word=9811:1:12:0x80", "objects=2 types=10,3 waypoints=2", 3, 2, -1},
    {"req-size-larger", "word=9811:1:11:600", "objects=2 types=10,3 waypoints=2", 3, 0, -1},
    {"req-size-smaller", "word=9811:1:15:2", "objects=2 types=10,3 waypoints=2", 3, 0, -1},
    {"req-speed", "word=9811:1:0:0x30", "objects=2 types=10,3 waypoints=2", 3, 0, -1},
    {"req-offer-0", "word=9811:1:3:0", "objects=2 types=10,3 waypoints=2", 3, 1, -1},
    {"req-entries-0", "word=9811:1:8:0", "objects=2 types=10,3 waypoints=2", 3, 2, -1},
    // Directories and requests changed anywhere on the line.
    {"wire-negotiation-1", "wire=1 wireon=3", "objects=40 types=10,3 waypoints=2", 3, -1, -1},
    {"wire-negotiation-2", "wire=2 wireon=3", "objects=40 types=10,3 waypoints=2", 3, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Simulator, ReceiveHostile, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name = info.param.Name;
                             // Test names built from these must not contain '-', so it becomes
                             // '_'.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_P(ReceiveHostile, EndsOnceAndHandsOverOnlyTheReceiversData)
{
    const HostileCase& c = GetParam();
    ASSERT_EQ(Sim(std::string("store fill ") + c.Store), "ok");
    ASSERT_EQ(Sim(std::string("mfault ") + c.Faults), "ok");
    // Any box the worker shows is answered with OK, so it cannot hold up the receive.
    MessageBoxCapture boxes(IDOK);
    Outcome out = RunReceive(c.Chosen, nullptr);
    ASSERT_TRUE(out.Finished) << report;
    EXPECT_EQ(out.Code, IDOK);
    if (c.Contents >= 0) {
        EXPECT_EQ(out.Contents, c.Contents) << report;
    }
    if (c.Changed >= 0) {
        // Every changed record or block was NACKed, and none of them acknowledged.
        EXPECT_EQ(Field(report, "changed"), std::to_string(c.Changed)) << report;
        EXPECT_EQ(Field(report, "changedacked"), "0") << report;
        EXPECT_EQ(Field(report, "nacks"), std::to_string(c.Changed)) << report;
    }
    ReceiverStore store;
    // The simulator's own store is read back to compare against what was handed over.
    ASSERT_TRUE(ReadSimulatorStore(*sim, store));
    if (out.Contents & 1) {
        std::vector<uint16_t> words;
        // Expected maps: all map types of the store joined in order.
        for (const auto& type : store.MapTypes)
            words.insert(words.end(), type.begin(), type.end());
        EXPECT_TRUE(out.Maps == words) << out.Maps.size() << " words of " << words.size();
    }
    if (out.Contents & 2) {
        ASSERT_TRUE(out.Mission);
        EXPECT_EQ(out.Mission->GetWaypointCount(), store.Mission.size());
        // Waypoints are expected to be numbered 1 to N with none missing.
        for (unsigned n = 1; n <= store.Mission.size(); ++n)
            EXPECT_TRUE(out.Mission->WaypointExists(n)) << n;
    }
}

// ---- round trip

// A map set and mission data sent to the simulator come back by a receive.
TEST_F(Receive, RoundTripOfASend)
{
    TessarySet set;
    MissionDatabase db;
    // Helpers fill the map set and mission database that are sent.
    FillMapSet(set);
    FillMission(db);
    // The store is emptied first, so the receive can only return what this send wrote.
    ASSERT_EQ(Sim("store clear"), "ok");
    ASSERT_EQ(Sim("play send"), "ok");
    {
        // The block ends SendRow before the receive starts.
        SendRow row(&set, &db, port);
        ASSERT_EQ(row.Run(3), static_cast<UINT>(WM_XFER_COMPLETE)) << Sim("report");
    }
    const std::string sent = Sim("report wait=20000");
    ASSERT_EQ(Field(sent, "failure"), "none") << sent;

    Outcome out = RunReceive(3, "round-trip");
    ASSERT_EQ(out.Contents, 3) << report;
    TessarySet back;
    ASSERT_TRUE(back.New(L"C:\\maps\\back.tsm"));
    // The received bytes, twice the word count, are parsed into a new set and compared object by
    // object with the sent one.
    ASSERT_TRUE(back.ParseObjects(out.Maps.data(), static_cast<uint32_t>(out.Maps.size() * 2), 0, nullptr, nullptr));
    ASSERT_EQ(back.GetObjectCount(), set.GetObjectCount());
    for (int i = 0; i < set.GetObjectCount(); ++i) {
        uint16_t *sentRecord = nullptr, *backRecord = nullptr;
        set.GetObject(i, &sentRecord);
        back.GetObject(i, &backRecord);
        ASSERT_TRUE(sentRecord && backRecord);
        EXPECT_TRUE(WordsOf(sentRecord) == WordsOf(backRecord)) << "object " << i;
    }
    // The received mission data gives again the records that were sent.
    ReceiverStore store;
    ASSERT_TRUE(ReadSimulatorStore(*sim, store));
    ASSERT_TRUE(out.Mission);
    // An empty string means the received mission matches both the sent data and the simulator's
    // store.
    EXPECT_EQ(CompareStore(set, out.Mission.get(), store), "");
}

}  // namespace
