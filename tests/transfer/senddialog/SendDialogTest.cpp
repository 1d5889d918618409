// The Send dialog and the COM Port Settings dialog under Xvfb, with real
// Porvex processes and receiver simulators on pseudo-terminal pairs. The
// program's prefix holds only its own ends of the pairs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "resources/datatransfer_ids.h"
#include "shell/controls/ShellMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/transfer/send/SendTestSupport.h"
#include "tests/transfer/worker/XferTestSupport.h"
#include "transfer/ComPortSettings.h"
#include "transfer/DataXferSend.h"
#include "transfer/link/ComPorts.h"

namespace {

MissionDatabase* g_Mission = nullptr;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GET_MISSIONDATABASE)
        return reinterpret_cast<LRESULT>(g_Mission);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms = 120000)
{
    const DWORD started = GetTickCount();
    while (!done()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - started;
        if (elapsed >= ms)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(50, ms - elapsed), QS_ALLINPUT);
    }
    return true;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class SendDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SendDialogTestOwner";
        RegisterClassW(&wc);
    }
    void SetUp() override
    {
        SetComPrefs({L"COM1", 9600, 0});
        ports = EnvironmentList("QUENDEL_TEST_PORTS");
        const std::vector<std::string> names = EnvironmentList("QUENDEL_TEST_SIMS");
        ASSERT_EQ(ports.size(), names.size());
        sims.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            sims[i].reset(new ReceiverControlClient);
            ASSERT_TRUE(sims[i]->Connect(names[i], 20000)) << names[i];
            ASSERT_EQ(Sim(i, "keys " + Narrow(keys.Root())), "ok");
            Arm(i, "");
        }
        FillMapSet(set);
        FillMission(db);
        g_Mission = &db;
        owner = CreateWindowExW(0, L"SendDialogTestOwner", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        if (dialog) {
            if (dialog->m_hWnd)
                dialog->EndDialog(IDC_SEND_QUIT);
            dialog.reset();
        }
        for (HANDLE held : heldPorts)
            CloseHandle(held);
        DestroyWindow(owner);
    }
    std::string Sim(size_t i, const std::string& command) { return sims[i]->Command(command); }
    // A simulator ready for a send, with these extra settings.
    void Arm(size_t i, const std::string& settings)
    {
        ASSERT_EQ(Sim(i, "reset"), "ok");
        ASSERT_EQ(Sim(i, "mfault clear"), "ok");
        ASSERT_EQ(Sim(i, "faults flip=0 drop=0 loseack=0 delayack=0 ackjitter=0"), "ok");
        ASSERT_EQ(Sim(i, "silent 0"), "ok");
        ASSERT_EQ(Sim(i, "profile speed=0x0F flags=auto accept=0x4001 objects=auto banks=2 mb=16"), "ok");
        if (!settings.empty()) {
            ASSERT_EQ(Sim(i, settings), "ok") << settings;
        }
        ASSERT_EQ(Sim(i, "play send"), "ok");
    }
    void Open()
    {
        dialog.reset(new DataXferSend(GetModuleHandleW(nullptr), &set));
        ASSERT_TRUE(dialog->Create(owner));
        hwnd = dialog->m_hWnd;
    }
    int Row(const std::string& port) const
    {
        for (int k = 0; k < dialog->m_RowCount; ++k)
            if (port == dialog->m_PortNames[k])
                return k;
        return -1;
    }
    HWND Control(int row, int part) const { return GetDlgItem(hwnd, DataXferSend::RowControl(row, part)); }
    std::string Text(int row, int part) const
    {
        char text[200] = {};
        GetWindowTextA(Control(row, part), text, sizeof(text));
        return text;
    }
    bool Visible(int row, int part) const { return (GetWindowLongW(Control(row, part), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(hwnd, id)) != FALSE; }
    void Click(int id) { SendMessageW(GetDlgItem(hwnd, id), BM_CLICK, 0, 0); }
    void ClickRow(int row, int part) { Click(DataXferSend::RowControl(row, part)); }
    // Leaves only the given rows selected for both contents.
    void SelectOnly(const std::vector<int>& rows)
    {
        for (int id : {IDC_SEND_SELECT_MAPS, IDC_SEND_SELECT_MISSION}) {
            if (IsDlgButtonChecked(hwnd, id) != BST_CHECKED)
                Click(id);  // every row checked first
            Click(id);
        }
        for (int row : rows) {
            ClickRow(row, IDC_SEND_ROW_MAPS);
            ClickRow(row, IDC_SEND_ROW_MISSION);
        }
    }
    bool WaitIdle(DWORD ms = 120000)
    {
        return PumpUntil([this] { return dialog->m_RunningCount == 0; }, ms);
    }
    // The row's outcome: the result text when shown, else the status text.
    std::string Outcome(int row) const
    {
        return Visible(row, IDC_SEND_ROW_RESULT) ? Text(row, IDC_SEND_ROW_RESULT) : Text(row, IDC_SEND_ROW_STATUS);
    }

    TestKeys keys;
    std::vector<std::string> ports;
    std::vector<std::unique_ptr<ReceiverControlClient>> sims;
    std::vector<HANDLE> heldPorts;
    TessarySet set;
    MissionDatabase db;
    HWND owner = nullptr;
    HWND hwnd = nullptr;
    std::unique_ptr<DataXferSend> dialog;
};

// One row per pair, the ports with the highest numbers; a port busy at the
// scan shows "Port Unavailable" and no Start.
TEST_F(SendDialog, RowsOfThePorts)
{
    Open();
    ASSERT_EQ(dialog->m_RowCount, static_cast<int>(ports.size()));
    for (size_t i = 0; i < ports.size(); ++i) {
        const int row = Row(ports[i]);
        ASSERT_GE(row, 0) << ports[i];
        EXPECT_EQ(Text(row, IDC_SEND_ROW_PORT), ports[i]);
        EXPECT_TRUE(Visible(row, IDC_SEND_ROW_START));
        EXPECT_EQ(Outcome(row), "Idle...");
        EXPECT_EQ(IsDlgButtonChecked(hwnd, DataXferSend::RowControl(row, IDC_SEND_ROW_MAPS)), (UINT)BST_CHECKED);
    }
    EXPECT_TRUE(Enabled(IDC_SEND_START_ALL));
    EXPECT_FALSE(Enabled(IDC_SEND_ABORT_ALL));
    testsupport::SaveScreenshot(hwnd, "send_dialog", "idle");

    // Clearing both boxes of a row hides its Start; with none left, Start
    // All is disabled.
    ClickRow(0, IDC_SEND_ROW_MAPS);
    ClickRow(0, IDC_SEND_ROW_MISSION);
    EXPECT_FALSE(Visible(0, IDC_SEND_ROW_START));
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_SEND_SELECT_MAPS), (UINT)BST_UNCHECKED);
    SelectOnly({});
    EXPECT_FALSE(Enabled(IDC_SEND_START_ALL));
}

// Twenty ports keep the sixteen highest; a busy one shows unavailable.
TEST_F(SendDialog, BusyPortAndTheSixteenHighest)
{
    DataXferSend rows(GetModuleHandleW(nullptr), &set);
    for (int n = 1; n <= 20; ++n)
        rows.AddPort(("COM" + std::to_string(n)).c_str(), n == 3 || n == 6 ? ROW_UNAVAILABLE : ROW_IDLE);
    ASSERT_EQ(rows.m_RowCount, 16);
    EXPECT_EQ(std::string(rows.m_PortNames[0]), "COM5");
    EXPECT_EQ(std::string(rows.m_PortNames[15]), "COM20");
    EXPECT_EQ(rows.m_RowState[0], ROW_IDLE);
    EXPECT_EQ(rows.m_RowState[1], ROW_UNAVAILABLE);
}

// Two rows started together both complete; during the run Quit and
// Settings are disabled; a second click on Start starts nothing more.
TEST_F(SendDialog, TwoRowsComplete)
{
    Open();
    SelectOnly({0, 1});
    Click(IDC_SEND_START_ALL);
    ClickRow(0, IDC_SEND_ROW_START);  // Start is hidden now; a late click changes nothing
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(DataXferSend::RowControl(1, IDC_SEND_ROW_START), BN_CLICKED), 0);
    EXPECT_EQ(dialog->m_RunningCount, 2);
    EXPECT_FALSE(Enabled(IDC_SEND_QUIT));
    EXPECT_FALSE(Enabled(IDC_SEND_SETTINGS));
    EXPECT_TRUE(Enabled(IDC_SEND_ABORT_ALL));
    EXPECT_EQ(Text(0, IDC_SEND_ROW_STATUS), "Querying Receiver...");
    ASSERT_TRUE(PumpUntil([this] { return Text(0, IDC_SEND_ROW_STATUS) == "In Progress..."; }));
    testsupport::SaveScreenshot(hwnd, "send_dialog", "running");
    ASSERT_TRUE(WaitIdle());
    for (int row : {0, 1}) {
        EXPECT_EQ(Outcome(row), "Complete") << row;
        HWND bar = Control(row, IDC_SEND_ROW_PROGRESS);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
        EXPECT_GT(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
        ReceiverStore store;
        ASSERT_TRUE(ReadSimulatorStore(*sims[row], store));
        EXPECT_EQ(CompareStore(set, &db, store), "") << row;
        EXPECT_EQ(ReplyField(Sim(row, "report wait=5000"), "seen").substr(0, 7), "0,5103,") << "one run";
    }
    EXPECT_TRUE(Enabled(IDC_SEND_QUIT));
    EXPECT_TRUE(Enabled(IDC_SEND_SETTINGS));
    EXPECT_FALSE(Enabled(IDC_SEND_ABORT_ALL));
}

// What a row shows for each way a send ends.
TEST_F(SendDialog, ResultTexts)
{
    struct Case {
        const char* Setting;
        const char* Outcome;
        const char* Error;
    } cases[] = {
        {"profile objects=7", "Failed: Receiver Is Not Compatible With Quendel", ""},
        {"silent 1", "Failed: Check Cable and COM Port Settings", ""},
        {"profile accept=0x0001", "Maps Complete", "Error: Mission Data Is Not Compatible"},
        {"profile accept=0x4000", "Mission Complete", "Error: Map Data Is Not Compatible"},
    };
    const size_t count = std::min<size_t>(4, ports.size());
    for (size_t i = 0; i < count; ++i)
        Arm(i, cases[i].Setting);
    Open();
    std::vector<int> rows;
    for (size_t i = 0; i < count; ++i)
        rows.push_back(static_cast<int>(i));
    SelectOnly(rows);
    Click(IDC_SEND_START_ALL);
    ASSERT_TRUE(WaitIdle());
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].Setting);
        EXPECT_EQ(Outcome(static_cast<int>(i)), cases[i].Outcome);
        EXPECT_EQ(Visible(static_cast<int>(i), IDC_SEND_ROW_ERROR), cases[i].Error[0] != 0);
        if (cases[i].Error[0]) {
            EXPECT_EQ(Text(static_cast<int>(i), IDC_SEND_ROW_ERROR), cases[i].Error);
            EXPECT_FALSE(Visible(static_cast<int>(i), IDC_SEND_ROW_PROGRESS));
        }
    }
    testsupport::SaveScreenshot(hwnd, "send_dialog", "results");
    // Starting again hides the error text and shows the bar.
    Arm(2, "");
    ClickRow(2, IDC_SEND_ROW_START);
    EXPECT_FALSE(Visible(2, IDC_SEND_ROW_ERROR));
    EXPECT_TRUE(Visible(2, IDC_SEND_ROW_PROGRESS));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Outcome(2), "Complete");
}

// Abort on a running row, then Start again; Start right after a result.
TEST_F(SendDialog, AbortThenStartAgain)
{
    Open();
    SelectOnly({0});
    ClickRow(0, IDC_SEND_ROW_START);
    ASSERT_TRUE(PumpUntil([this] { return Text(0, IDC_SEND_ROW_STATUS) != "Querying Receiver..."; }));
    ClickRow(0, IDC_SEND_ROW_ABORT);
    EXPECT_EQ(Text(0, IDC_SEND_ROW_STATUS), "Aborting...");
    ASSERT_TRUE(WaitIdle(10000));
    EXPECT_EQ(Outcome(0), "Aborted");
    Sim(0, "report wait=5000");
    Arm(0, "");
    ClickRow(0, IDC_SEND_ROW_START);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Outcome(0), "Complete");
    // At once after the result, while the thread may still stop Porvex.
    Arm(0, "");
    ClickRow(0, IDC_SEND_ROW_START);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Outcome(0), "Complete");
    Click(IDC_SEND_QUIT);
    EXPECT_FALSE(IsWindow(hwnd));
}

// Without a whole key no row starts, and Start All says so once, not once a
// row.
TEST_F(SendDialog, MissingKeyIsShownOncePerStart)
{
    HKEY stored = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, KEY_SET_VALUE, &stored), ERROR_SUCCESS);
    RegDeleteValueW(stored, MapDataKeyValueName);
    RegCloseKey(stored);
    Open();
    SelectOnly({0, 1});
    MessageBoxCapture boxes(IDOK);
    Click(IDC_SEND_START_ALL);
    EXPECT_EQ(dialog->m_RunningCount, 0);
    EXPECT_EQ(boxes.GetShown().size(), 1u);
    ClickRow(0, IDC_SEND_ROW_START);
    const std::vector<MessageBoxCapture::Shown> shown = boxes.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.caption, L"Missing Key");
        EXPECT_EQ(box.owner, hwnd);
    }
    EXPECT_EQ(dialog->m_RunningCount, 0);
    for (int row : {0, 1}) {
        EXPECT_EQ(Outcome(row), "Idle...") << row;
        EXPECT_TRUE(Visible(row, IDC_SEND_ROW_START)) << row;
    }
    EXPECT_TRUE(Enabled(IDC_SEND_QUIT));
}

// Sixteen rows at once: a silent receiver and one whose line flips bytes
// end with a result; the others complete.
TEST_F(SendDialog, SixteenRowsWithFaults)
{
    if (ports.size() < 16)
        GTEST_SKIP() << "needs 16 pairs";
    Arm(3, "silent 1");
    Arm(7, "faults flip=10000");
    Open();
    ASSERT_EQ(dialog->m_RowCount, 16);
    SelectOnly({});
    Click(IDC_SEND_SELECT_MAPS);
    Click(IDC_SEND_SELECT_MISSION);
    Click(IDC_SEND_START_ALL);
    EXPECT_EQ(dialog->m_RunningCount, 16);
    ASSERT_TRUE(WaitIdle(300000));
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        if (row == 3) {
            EXPECT_EQ(Outcome(row), "Failed: Check Cable and COM Port Settings");
        } else if (row == 7) {
            // Whatever the flips hit, the row ends with a result, and a
            // completed send delivered exactly the documents.
            const std::string outcome = Outcome(row);
            EXPECT_FALSE(outcome.empty());
            if (outcome == "Complete") {
                ReceiverStore store;
                ASSERT_TRUE(ReadSimulatorStore(*sims[row], store));
                EXPECT_EQ(CompareStore(set, &db, store), "");
            }
        } else {
            EXPECT_EQ(Outcome(row), "Complete");
        }
    }
    testsupport::SaveScreenshot(hwnd, "send_dialog", "sixteen");
}

// The COM Port Settings dialog's lists, OK, Cancel and Reset.
class PortSettings : public SendDialog {
protected:
    void OpenSettings()
    {
        settings.reset(new ComPortSettings);
        ASSERT_TRUE(settings->Create(owner));
        hwnd = settings->m_hWnd;
    }
    std::string Selected(int list)
    {
        char text[64] = {};
        const LRESULT index = SendDlgItemMessageA(hwnd, list, CB_GETCURSEL, 0, 0);
        if (index != CB_ERR)
            SendDlgItemMessageA(hwnd, list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::vector<std::string> Entries(int list)
    {
        std::vector<std::string> entries;
        const LRESULT count = SendDlgItemMessageA(hwnd, list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            SendDlgItemMessageA(hwnd, list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    void Choose(int list, const char* text)
    {
        SendDlgItemMessageA(hwnd, list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    }
    std::unique_ptr<ComPortSettings> settings;
};

TEST_F(PortSettings, ListsOkCancelReset)
{
    SetComPrefs({std::wstring(ports[1].begin(), ports[1].end()), 57600, 2});
    OpenSettings();
    std::vector<std::string> sorted = ports;
    std::sort(sorted.begin(), sorted.end());
    // Text order; the prefix may list ports of its own besides the pairs'.
    std::vector<std::string> listed;
    for (const std::string& entry : Entries(IDC_COM_PORT))
        if (std::find(ports.begin(), ports.end(), entry) != ports.end())
            listed.push_back(entry);
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(Entries(IDC_COM_BAUD), (std::vector<std::string>{"9600", "19.2 K", "38.4 K", "76.8 K", "115.2 K", "230.4 K"}));
    EXPECT_EQ(Entries(IDC_COM_PARITY), (std::vector<std::string>{"None", "Odd", "Even"}));
    EXPECT_EQ(Selected(IDC_COM_PORT), ports[1]);
    EXPECT_EQ(Selected(IDC_COM_BAUD), "9600") << "57600 has no entry";
    EXPECT_EQ(Selected(IDC_COM_PARITY), "Even");
    // Made hidden here (the Send dialog shows it modally): shown for its
    // picture, which is otherwise left blank.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    testsupport::SaveScreenshot(hwnd, "com_port_settings", "open");

    // Cancel after changing all three stores nothing.
    Choose(IDC_COM_PORT, ports[0].c_str());
    Choose(IDC_COM_BAUD, "38.4 K");
    Choose(IDC_COM_PARITY, "Odd");
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(GetComBaudRate(), 57600);
    EXPECT_EQ(GetComParity(), 2);

    // Reset without COM1 takes the first port and keeps it for later resets.
    OpenSettings();
    std::strcpy(ComPortSettings::DefaultPortText, "COM1");
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_COM_RESET, BN_CLICKED), 0);
    const std::string first = Entries(IDC_COM_PORT).front();
    EXPECT_EQ(Selected(IDC_COM_PORT), first);
    EXPECT_EQ(std::string(ComPortSettings::DefaultPortText), first);
    EXPECT_EQ(Selected(IDC_COM_BAUD), "9600");
    EXPECT_EQ(Selected(IDC_COM_PARITY), "None");

    // OK stores the lists.
    Choose(IDC_COM_BAUD, "19.2 K");
    Choose(IDC_COM_PARITY, "Odd");
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_COM_OK, BN_CLICKED), 0);
    EXPECT_EQ(GetComBaudRate(), 19200);
    EXPECT_EQ(GetComParity(), 1);
    EXPECT_EQ(Narrow(GetComPortName()), first);
}

// The stored 19200 and odd parity reach the next run's negotiation.
TEST_F(PortSettings, StoredSettingsReachTheNextRun)
{
    SetComPrefs({L"COM1", 19200, 1});
    SendRow row(&set, &db, ports[0]);
    Arm(0, "silent 1");  // the run ends in the negotiation, whose settings stay
    ASSERT_EQ(row.Run(2), (UINT)WM_XFER_FAILED);
    EXPECT_EQ(row.Worker().Port.Baud, 19200u);
    EXPECT_EQ(row.Worker().Port.Parity, 1u);
    const ProtocolBlock& p = row.Worker().Protocol;
    EXPECT_EQ(p.FramePauseMs, 13);
    EXPECT_EQ(p.AcceptDelayMs, 27);
    EXPECT_EQ(p.AckDelayMs, 9);
    EXPECT_EQ(p.HandshakeTimeoutMs, 480);
    EXPECT_EQ(p.AckTimeoutMs, 160);
}

}  // namespace
