// The Receive command on the real main window against the receiver
// simulator over a pseudo-terminal pair: what the questions decide (new
// documents, add and merge, replace after saving), where the received maps
// go, message 12 for a missing port and the fatal overflow. The two receive
// dialogs are real; a helper thread drives them. Message boxes and the
// shell's dialogs are answered through their seams.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "mapset/document/RecordLayout.h"
#include "mission/MissionDatabase.h"
#include "peers/receiver/MessageReceiver.h"
#include "peers/receiver/ReceiverControl.h"
#include "shell/dialogs/DialogSeam.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/transfer/receive/ReceiveDialogDriver.h"
#include "tests/transfer/worker/XferTestSupport.h"
#include "transfer/DataXferReceive.h"
#include "views/mapset/QuendelListView.h"

namespace {

using namespace receivetest;

std::wstring WideOf(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Message boxes answered in turn (IDCANCEL once the queue is empty).
class BoxAnswers
{
public:
    explicit BoxAnswers(std::deque<int> answers) : m_Answers(std::move(answers))
    {
        SetMessageBoxHandler(&BoxAnswers::Handle, this);
    }
    ~BoxAnswers() { SetMessageBoxHandler(nullptr, nullptr); }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    std::wstring Captions;
    std::vector<std::wstring> Texts;

private:
    static int Handle(void* context, HWND, const wchar_t* text, const wchar_t* caption, UINT)
    {
        auto* self = static_cast<BoxAnswers*>(context);
        self->Captions += (self->Captions.empty() ? L"" : L",") + std::wstring(caption);
        self->Texts.push_back(text);
        if (self->m_Answers.empty())
            return IDCANCEL;
        const int answer = self->m_Answers.front();
        self->m_Answers.pop_front();
        return answer;
    }
    std::deque<int> m_Answers;
};

struct DialogSearch {
    bool Selection;
    HWND Found;
};

BOOL CALLBACK MatchReceiveDialog(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<DialogSearch*>(context);
    // The selection dialog hides OK and Cancel; the transfer dialog shows
    // one of them (a selection dialog being hidden matches neither).
    const bool match = search.Selection ? Visible(window, IDC_XFER_START)
                                        : Visible(window, IDCANCEL) || Visible(window, IDOK);
    if (IsWindowVisible(window) && GetDlgItem(window, IDC_XFER_TITLE) && match) {
        search.Found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible receive dialog of the thread: the selection or the transfer dialog.
HWND FindReceiveDialog(DWORD thread, bool selection)
{
    DialogSearch search = {selection, nullptr};
    EnumThreadWindows(thread, MatchReceiveDialog, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// What the helper thread saw of the two dialogs.
struct Seen {
    bool Selection = false;
    bool MainEnabledInSelection = true;
    bool Transfer = false;
    bool MainEnabledInTransfer = true;
    bool Finished = false;
    std::wstring Status;
};

class ReceiveCommandTest : public MainWindowFixture
{
protected:
    ReceiveCommandTest() : MainWindowFixture("receive_command") {}

    static void SetUpTestSuite()
    {
        keys = new TestKeys;
        sim = new ReceiverControlClient;
        ASSERT_TRUE(sim->Connect(Environment("QUENDEL_TEST_SIM"), 20000));
        ASSERT_EQ(Sim("keys " + std::string(keys->Root().begin(), keys->Root().end())), "ok");
        port = WideOf(Environment("QUENDEL_TEST_PORT"));

        // The receiver holds two raster objects and three waypoints.
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        storeFile = std::string(temp) + "receive_command_" + std::to_string(GetCurrentProcessId()) + ".qrs";
        ASSERT_EQ(Sim("store fill objects=2 types=1 waypoints=3"), "ok");
        ASSERT_EQ(Sim("store save " + storeFile), "ok");
        ReceiverStore store;
        ASSERT_TRUE(store.Load(storeFile));
        uint16_t* one = MakeRasterRecord(24, 20, 5, "RX ONE");
        uint16_t* two = MakeRasterRecord(24, 20, 6, "RX TWO");
        received = {WordsOf(one), WordsOf(two)};
        const std::vector<uint8_t> run = RecordRun({one, two});
        const auto* words = reinterpret_cast<const uint16_t*>(run.data());
        store.MapTypes[0].assign(words, words + run.size() / 2);
        ASSERT_TRUE(store.Save(storeFile));
    }

    static void TearDownTestSuite()
    {
        DeleteFileA(storeFile.c_str());
        delete sim;
        delete keys;
    }

    void SetUp() override
    {
        ASSERT_EQ(Sim("mfault clear"), "ok");
        ASSERT_EQ(Sim(DefaultReceiverProfile), "ok");
        ASSERT_EQ(Sim("store load " + storeFile), "ok");
        MainWindowFixture::SetUp();
        // The window has read the stored preferences: the port is set after.
        SetComPrefs({port, 9600, 0});
    }

    static std::string Sim(const std::string& command) { return sim->Command(command); }

    // Runs Receive from the menu. The helper thread unchecks the boxes
    // given, starts, and closes the transfer dialog when it shows its result.
    Seen Receive(const char* shot, std::vector<int> uncheck = {})
    {
        EXPECT_EQ(Sim("play receive"), "ok");
        Seen seen;
        std::atomic<bool> done(false);
        const DWORD thread = GetCurrentThreadId();
        HWND main = *window;
        std::thread helper([&seen, &done, thread, main, shot, uncheck] {
            HWND selection = nullptr;
            WaitFor([&] { return done || (selection = FindReceiveDialog(thread, true)) != nullptr; }, 60000);
            if (!selection)
                return;
            seen.Selection = true;
            seen.MainEnabledInSelection = IsWindowEnabled(main) != FALSE;
            for (int id : uncheck)
                SendMessageTimeoutW(GetDlgItem(selection, id), BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr);
            if (shot)
                testsupport::SaveScreenshot(selection, "receive_command", (std::string(shot) + "-selection").c_str());
            Click(selection, IDC_XFER_START);
            HWND transfer = nullptr;
            WaitFor([&] { return done || (transfer = FindReceiveDialog(thread, false)) != nullptr; }, 60000);
            if (!transfer)
                return;
            seen.Transfer = true;
            seen.MainEnabledInTransfer = IsWindowEnabled(main) != FALSE;
            seen.Finished = WaitFor([transfer] { return Visible(transfer, IDOK); }, 120000);
            seen.Status = Visible(transfer, IDC_XFER_STATUS) ? Text(transfer, IDC_XFER_STATUS)
                                                              : Text(transfer, IDC_XFER_RESULT);
            if (shot)
                testsupport::SaveScreenshot(transfer, "receive_command", (std::string(shot) + "-transfer").c_str());
            if (!seen.Finished) {
                Click(transfer, IDCANCEL);
                WaitFor([transfer] { return Visible(transfer, IDOK); }, 30000);
            }
            Click(transfer, IDOK);
        });
        window->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_RECEIVE, 0), 0);
        done = true;
        helper.join();
        if (seen.Transfer)
            report = Sim("report wait=20000");
        if (window->IsWindow()) {
            Pump();
            EXPECT_TRUE(window->IsWindowEnabled());
        }
        return seen;
    }

    TessarySet& MapSet() { return *window->m_MapSet; }
    MissionDatabase& Mission() { return *window->m_MissionData; }

    // A new mission with these waypoints, modified.
    void NewMission(const std::vector<std::pair<unsigned, const char*>>& waypoints)
    {
        DialogAnswers dialogs;
        dialogs.Push(IDD_FILE_NEW, {IDC_NEW_MISSION_DATA});
        window->SendMessage(WM_COMMAND, ID_FILE_NEW);
        for (const auto& w : waypoints) {
            Mission().CreateWaypoint(w.first, 1);
            Mission().GetWaypointDatabase()->SetName(w.first, w.second);
        }
        Pump();
        ASSERT_EQ(1, window->m_MissionModified);
    }

    std::vector<unsigned> WaypointNumbers()
    {
        std::vector<unsigned> numbers;
        for (unsigned n = 1; n <= 999; ++n)
            if (Mission().WaypointExists(n))
                numbers.push_back(n);
        return numbers;
    }

    static TestKeys* keys;
    static ReceiverControlClient* sim;
    static std::wstring port;
    static std::string storeFile;
    static std::vector<std::vector<uint16_t>> received;
    std::string report;
};

TestKeys* ReceiveCommandTest::keys = nullptr;
ReceiverControlClient* ReceiveCommandTest::sim = nullptr;
std::wstring ReceiveCommandTest::port;
std::string ReceiveCommandTest::storeFile;
std::vector<std::vector<uint16_t>> ReceiveCommandTest::received;

TEST_F(ReceiveCommandTest, WithNothingOpenNewDocumentsTakeWhatArrived)
{
    BoxAnswers boxes({});
    const Seen seen = Receive("new");
    EXPECT_EQ(L"", boxes.Captions);
    ASSERT_TRUE(seen.Finished);
    EXPECT_EQ(L"Complete", seen.Status);
    EXPECT_FALSE(seen.MainEnabledInSelection);
    EXPECT_FALSE(seen.MainEnabledInTransfer);

    ASSERT_TRUE(MapSet().IsOpen());
    EXPECT_EQ(L"Map Set.tsm", MapSet().GetName());
    EXPECT_EQ(1, window->m_MapSetUntitled);
    EXPECT_TRUE(MapSet().IsModified());
    EXPECT_EQ(received, RecordsOf(MapSet()));

    EXPECT_EQ(1, window->m_MissionOpen);
    EXPECT_EQ("Mission.tsd", window->m_MissionName);
    EXPECT_EQ(1, window->m_MissionModified);
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), WaypointNumbers());
    EXPECT_EQ(Quendel::MissionDataTab, window->m_CurrentTab);
    Shot("new-documents");
}

TEST_F(ReceiveCommandTest, AddsInFrontOfTheSelectionAndMergesWithQuestions)
{
    TessarySet* set = OpenMapSet();
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 7, "FIRST")));
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 8, "LAST")));
    window->m_ListView->Refresh();
    window->m_ListView->SelectRow(1);
    NewMission({{2, "OLD TWO"}, {7, "SEVEN"}});

    BoxAnswers boxes({IDYES, IDYES});
    DialogAnswers dialogs;
    dialogs.Push(IDD_MERGE_DATABASE, {IDYES});
    const Seen seen = Receive("add");
    ASSERT_TRUE(seen.Finished);
    EXPECT_EQ(L"Add To Map Set,Merge Data", boxes.Captions);
    // Waypoint 2 exists: its one replace question, answered Yes.
    ASSERT_EQ(1u, dialogs.GetShown().size());
    EXPECT_EQ(IDD_MERGE_DATABASE, dialogs.GetShown()[0].dialog);

    EXPECT_EQ("FIRST RX ONE RX TWO LAST", NamesOf(MapSet()));
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 7}), WaypointNumbers());
    EXPECT_EQ("WP2", Mission().GetName(2).substr(0, 3));
    EXPECT_EQ("SEVEN", Mission().GetName(7).substr(0, 5));
    Shot("added-mission");
    window->SelectTab(Quendel::MapSetObjectsTab);
    Pump();
    Shot("added-maps");
}

TEST_F(ReceiveCommandTest, ReplacingSavesFirstAndACancelledSaveStopsTheReceive)
{
    TessarySet* set = OpenMapSet();
    window->m_MapSetUntitled = 1;
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 9, "OLD")));
    NewMission({{7, "SEVEN"}});

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string saved = std::string(temp) + "receive_command_" + std::to_string(GetCurrentProcessId()) + ".tsm";
    DeleteFileA(saved.c_str());
    {
        // No to adding, Yes to saving, Save As cancelled: no transfer.
        BoxAnswers boxes({IDNO, IDYES});
        DialogAnswers dialogs;
        const Seen seen = Receive(nullptr);
        EXPECT_TRUE(seen.Selection);
        EXPECT_FALSE(seen.Transfer);
        EXPECT_EQ(L"Add To Map Set,Save Changes", boxes.Captions);
        ASSERT_EQ(1u, dialogs.GetShown().size());
        EXPECT_EQ(DialogAnswers::SaveFile, dialogs.GetShown()[0].dialog);
        EXPECT_EQ("OLD", NamesOf(MapSet()));
        EXPECT_TRUE(MapSet().IsModified());
    }
    // Saved: the old set is written and closed, a new one takes the maps;
    // the mission is replaced without a further question.
    BoxAnswers boxes({IDNO, IDYES, IDNO, IDNO});
    DialogAnswers dialogs;
    dialogs.Push(DialogAnswers::SaveFile, {1, saved, 1});
    const Seen seen = Receive("replace");
    ASSERT_TRUE(seen.Finished);
    EXPECT_EQ(L"Add To Map Set,Save Changes,Merge Data,Save Changes", boxes.Captions);
    EXPECT_NE(std::wstring::npos, boxes.Texts.back().find(L"Mission.tsd"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(saved.c_str()));
    EXPECT_EQ(L"Map Set.tsm", MapSet().GetName());
    EXPECT_EQ(1, window->m_MapSetUntitled);
    EXPECT_EQ(received, RecordsOf(MapSet()));
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), WaypointNumbers());
    EXPECT_EQ("Mission.tsd", window->m_MissionName);
    {
        TessarySet reread;
        ASSERT_TRUE(reread.Load(Wide(saved), 0, nullptr));
        EXPECT_EQ("OLD", NamesOf(reread));
    }
    DeleteFileA(saved.c_str());
}

// Maps only, for the selection's choice and the status of the receive.
TEST_F(ReceiveCommandTest, MapsOnlyLeaveTheMissionAlone)
{
    BoxAnswers boxes({});
    const Seen seen = Receive(nullptr, {IDC_XFER_MISSION});
    ASSERT_TRUE(seen.Finished);
    EXPECT_EQ(L"", boxes.Captions);
    EXPECT_EQ(received, RecordsOf(MapSet()));
    EXPECT_EQ(0, window->m_MissionOpen);
    EXPECT_EQ(0u, Mission().GetWaypointCount());
    EXPECT_EQ(ReportField(report, "seen").find("5110"), std::string::npos) << report;
}

// A missing port stands for a busy one (Wine opens a pseudo-terminal twice).
TEST_F(ReceiveCommandTest, MissingPortShowsMessage12AndNothingElse)
{
    SetComPrefs({L"COM199", 9600, 0});
    BoxAnswers boxes({});
    const Seen seen = Receive(nullptr);
    SetComPrefs({port, 9600, 0});
    EXPECT_EQ(L"COM Port Not Available", boxes.Captions);
    EXPECT_FALSE(seen.Selection);
    EXPECT_FALSE(MapSet().IsOpen());
    EXPECT_EQ(0, window->m_MissionOpen);
}

// Received maps that overflow the map set end the program on the fatal path.
TEST_F(ReceiveCommandTest, OverflowWhileInsertingEndsTheProgram)
{
    TessarySet* set = OpenMapSet();
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(24, 20, 7, "ODD")));
    // A kind code outside the family the memory model knows cannot be
    // placed with the next map.
    uint16_t* record = nullptr;
    ASSERT_TRUE(set->GetObject(0, &record) && record);
    HeadOf(record).KindCode = 0x80C000;

    BoxAnswers boxes({IDYES});
    Receive(nullptr, {IDC_XFER_MISSION});
    EXPECT_EQ(L"Add To Map Set,Fatal Internal Error", boxes.Captions);
    EXPECT_EQ(0, PumpUntilQuit());
    EXPECT_FALSE(window->IsWindow());
}

} // namespace
