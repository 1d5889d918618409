// The service client with scripted transfers from the stand-in service.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <functional>

#include "IntakeXml.h"
#include "ServiceScript.h"
#include "core/MessageBoxSeam.h"
#include "intake/QuendelSocketInterface.h"
#include "intake/XMLConsumer.h"
#include "mapset/UID_VectorTileV1.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/records/UIDVector.h"
#include "peers/mapservice/TypeLibrary.h"
#include "shell/controls/ShellMessages.h"

using namespace intaketest;

namespace {

ComApartment g_Apartment;

// What the main window was sent, in order: "begin", "end", "vector NAME n"
// (n features), "raster NAME".
std::vector<std::string> g_Messages;
// Optional hook run after each insert has been logged. One test uses it to feed events back in
// during an insert, and TearDown clears it.
std::function<void()> g_OnInsert;

// Window procedure for the test's main window. It records the map-data messages the client sends
// in g_Messages and leaves everything else to DefWindowProcW.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MAPDATA_RECEIVE_BEGIN:
        g_Messages.push_back("begin");
        return 0;
    case WM_MAPDATA_RECEIVE_END:
        g_Messages.push_back("end");
        return 0;
    case WM_MAPDATA_INSERT: {
        std::string name;
        // wParam 1 marks lParam as a UIDVector; any other value is treated as a UIDRaster.
        if (wParam == 1) {
            const UIDVector* vector = reinterpret_cast<const UIDVector*>(lParam);
            vector->GetName(name);
            // Counts features across all tiles, so a map with one road logs as "vector NAME 1".
            int features = 0;
            for (int t = 0; t < vector->GetTileCount(); ++t)
                features += vector->GetTile(t)->GetFeatureCount();
            g_Messages.push_back("vector " + name + " " + std::to_string(features));
        } else {
            reinterpret_cast<const UIDRaster*>(lParam)->GetName(name);
            g_Messages.push_back("raster " + name);
        }
        // Runs after the log entry, so anything the hook logs comes after this insert.
        if (g_OnInsert)
            g_OnInsert();
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

class ClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The service is registered before the suite's kept script is created; an ASSERT here only
        // returns from this function.
        ASSERT_TRUE(RegisterStandInService());
        s_Keeper = new ServiceScript;
        ASSERT_TRUE(s_Keeper->IsReady());
    }
    static void TearDownTestSuite()
    {
        delete s_Keeper;
        s_Keeper = nullptr;
    }

    // Each test gets an empty log, a visible main window, default settings and then a connected
    // client. The result of RegisterClassW is ignored, so later tests can reuse the class that
    // already exists.
    void SetUp() override
    {
        g_Messages.clear();
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"IntakeClientTestMain";
        RegisterClassW(&windowClass);
        m_Main = CreateWindowExW(0, windowClass.lpszClassName, L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                                 400, nullptr, nullptr, windowClass.hInstance, nullptr);
        m_Settings.RestoreDefaults();
        ASSERT_EQ(S_OK, m_Client.Connect(GetModuleHandleW(nullptr), m_Main, &m_Settings));
        ASSERT_TRUE(m_Client.IsConnected());
    }
    void TearDown() override
    {
        // Cleared before disconnecting, so no hook that refers to a finished test's locals can
        // run.
        g_OnInsert = nullptr;
        m_Client.Disconnect();
        DestroyWindow(m_Main);
    }

    // Captions of the message boxes captured so far, in the order shown.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> out;
        for (const auto& box : m_Boxes.GetShown())
            out.push_back(box.caption);
        return out;
    }

    // One map of a transfer: a header event and its data.
    static void VectorMap(ServiceScript& script, const Header& header, const std::vector<Feature>& features,
                          DISPID headerEvent = ClientEventHeaderText)
    {
        // Header event first, then data event: the order in which the client is fed one map.
        script.Text(headerEvent, HeaderXml(header)).Text(ClientEventVectorData, FeatureXml(features));
    }

    static Feature Road()
    {
        Feature road;
        // Two points make up one feature, which is logged as a count of 1.
        road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 1}};
        return road;
    }

    static ServiceScript* s_Keeper;
    // Captures message boxes and answers IDOK, unless a test sets another answer.
    MessageBoxCapture m_Boxes{IDOK};
    DetailSettings m_Settings;
    HWND m_Main = nullptr;
    QuendelSocketInterface m_Client;
};

ServiceScript* ClientTest::s_Keeper = nullptr;

const std::wstring kStart = L"START_CORVANE_TRANSFER";
// The number after END is the map count; the error cases compare it with the maps actually sent.
const std::wstring kEnd1 = L"END_CORVANE_TRANSFER 1";

TEST_F(ClientTest, VectorAndRasterTransfers)
{
    // The kept script reports the subscription made by the connected client; it drops to 0 after
    // the Disconnect below.
    EXPECT_EQ(0x3D, s_Keeper->Subscription());
    ServiceScript script;
    script.Text(ClientEventControlText, kStart);
    VectorMap(script, VectorHeader(), {Road()});
    // The second start text has leading spaces and a trailing word; the test expects the raster
    // that follows to be inserted all the same.
    script.Text(ClientEventControlText, kEnd1).Text(ClientEventControlText, L"  START_CORVANE_TRANSFER extra");
    script.Text(ClientEventAcceptedHeaderText, HeaderXml(RasterHeader())).Bytes(BitmapFile(8, 8));
    script.Text(ClientEventControlText, kEnd1);
    ASSERT_TRUE(script.Play());

    // Only the first control text of the test asks to confirm default settings, and its text
    // contains "<default>".
    ASSERT_EQ(1u, m_Boxes.GetShown().size());
    EXPECT_EQ(L"Confirm Default Settings", m_Boxes.GetShown()[0].caption);
    EXPECT_NE(std::wstring::npos, m_Boxes.GetShown()[0].text.find(L"<default>"));
    // The whole log in order; each insert appears only inside a begin/end pair.
    EXPECT_EQ((std::vector<std::string>{"begin", "end", "begin", "vector TEST MAP 1", "end", "begin", "end", "begin",
                                        "raster TEST MAP", "end"}),
              g_Messages);
    EXPECT_FALSE(m_Client.HasPendingHeader());

    m_Client.Disconnect();
    EXPECT_EQ(0, s_Keeper->Subscription());
}

TEST_F(ClientTest, ProcessingErrors)
{
    Header second = VectorHeader();
    second.Map.ObjectNumber = 2;
    Header version = VectorHeader();
    // This is the "version 1.1" of the case list, which the test expects to be answered with
    // "Incompatible Version".
    version.Map.Version = 0x0001000100000000LL;
    Header conflicting = VectorHeader();
    // A second source with another series id, plus a duplicated datum, gives a header that the
    // test expects to be questioned with "Confirm Map Information".
    conflicting.Sources.push_back(conflicting.Sources[0]);
    conflicting.Sources[1].SeriesId = "OTHER";
    conflicting.Datums.push_back(conflicting.Datums[0]);

    // Builds the end text for a given map count; end(2) is "END_CORVANE_TRANSFER 2".
    const auto end = [](int count) { return L"END_CORVANE_TRANSFER " + std::to_wstring(count); };
    const struct
    {
        const char* what;
        std::function<void(ServiceScript&)> script;
        std::vector<std::wstring> messages;
        // How many vector or raster inserts the main window should log for the case.
        int inserted;
    } cases[] = {
        {"a map without a header",
         [&](ServiceScript& s) {
             s.Text(ClientEventControlText, kStart).Text(ClientEventVectorData, FeatureXml({}));
             s.Text(ClientEventControlText, end(0));
         },
         {L"Processing Error"}, 0},
        {"two headers, then the map",
         [&](ServiceScript& s) {
             // Two header events come before one map's data; the test expects an error box, yet
             // the map is still inserted once.
             s.Text(ClientEventControlText, kStart).Text(ClientEventHeaderText, HeaderXml(VectorHeader()));
             VectorMap(s, VectorHeader(), {Road()});
             s.Text(ClientEventControlText, end(1));
         },
         {L"Processing Error"}, 1},
        {"object number 2 on the first map",
         [&](ServiceScript& s) {
             s.Text(ClientEventControlText, kStart);
             VectorMap(s, second, {Road()});
             s.Text(ClientEventControlText, end(1));
         },
         {L"Processing Error"}, 0},
        {"version 1.1, then an unknown text",
         [&](ServiceScript& s) {
             s.Text(ClientEventControlText, kStart);
             VectorMap(s, version, {Road()});
             // Only the version box is expected, so neither the rejected map nor the lower-case
             // text adds another box.
             s.Text(ClientEventControlText, L"start_corvane_transfer").Text(ClientEventControlText, end(1));
         },
         {L"Incompatible Version"}, 0},
        {"END 2 after one map",
         [&](ServiceScript& s) {
             s.Text(ClientEventControlText, kStart);
             VectorMap(s, VectorHeader(), {Road()});
             // END 2 after a single inserted map is flagged only after the insert, so the insert
             // count stays 1.
             s.Text(ClientEventControlText, end(2));
         },
         {L"Processing Error"}, 1},
        {"conflicting sources",
         [&](ServiceScript& s) {
             s.Text(ClientEventControlText, kStart);
             VectorMap(s, conflicting, {Road()});
             s.Text(ClientEventControlText, end(1));
         },
         {L"Confirm Map Information"}, 1},
        {"a raster that is not a byte array",
         [&](ServiceScript& s) {
             // Raster data arrives as text rather than bytes; the case expects "Invalid Map" and
             // no insert.
             s.Text(ClientEventControlText, kStart)
                 .Text(ClientEventHeaderText, HeaderXml(RasterHeader()))
                 .Text(ClientEventRasterData, L"BM")
                 .Text(ClientEventControlText, end(1));
         },
         {L"Invalid Map"}, 0},
    };
    // The first control text of the run asks its question once.
    ServiceScript opening;
    // Runs before the cases so that the default-settings box is not counted in any case's expected
    // boxes.
    opening.Text(ClientEventControlText, end(0));
    ASSERT_TRUE(opening.Play());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes and log are reset for each case, but the client stays connected, so each case
        // starts from the state the previous one left.
        m_Boxes.Clear();
        g_Messages.clear();
        ServiceScript script;
        c.script(script);
        ASSERT_TRUE(script.Play());
        EXPECT_EQ(c.messages, Shown());
        if (c.messages == std::vector<std::wstring>{L"Confirm Map Information"}) {
            EXPECT_NE(std::wstring::npos, m_Boxes.GetLast().text.find(L"TEST MAP vector map"));
        }
        // Counts log entries that begin with "vector" or "raster"; begin and end entries are
        // ignored.
        EXPECT_EQ(c.inserted, std::count_if(g_Messages.begin(), g_Messages.end(), [](const std::string& m) {
                      return m.rfind("vector", 0) == 0 || m.rfind("raster", 0) == 0;
                  }));
    }
}

TEST_F(ClientTest, DeclinedTransferIsIgnored)
{
    // Cancelling the confirm box makes the client drop the whole transfer, with nothing sent to
    // the main window.
    m_Boxes.SetAnswer(IDCANCEL);
    ServiceScript declined;
    declined.Text(ClientEventControlText, kStart);
    VectorMap(declined, VectorHeader(), {Road()});
    declined.Text(ClientEventControlText, kEnd1);
    ASSERT_TRUE(declined.Play());
    EXPECT_EQ(std::vector<std::wstring>{L"Confirm Default Settings"}, Shown());
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_FALSE(m_Client.HasPendingHeader());

    m_Boxes.Clear();
    ServiceScript next;
    next.Text(ClientEventControlText, kStart);
    VectorMap(next, VectorHeader(), {Road()});
    next.Text(ClientEventControlText, kEnd1);
    ASSERT_TRUE(next.Play());
    // The second transfer asks nothing more, because the default-settings question came only once.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ((std::vector<std::string>{"begin", "end", "begin", "vector TEST MAP 1", "end"}), g_Messages);
}

// An event that arrives while a map is handled waits for it.
TEST_F(ClientTest, EventsDuringAHandledEventWait)
{
    ServiceScript opening;
    opening.Text(ClientEventControlText, kStart);
    ASSERT_TRUE(opening.Play());
    m_Boxes.Clear();
    const std::wstring header = HeaderXml(VectorHeader());
    Header secondHeader = VectorHeader();
    secondHeader.Map.ObjectNumber = 2;
    secondHeader.Map.Name = "SECOND";
    const std::wstring second = HeaderXml(secondHeader);
    const std::wstring features = FeatureXml({Road()});
    bool nested = false;
    // Runs inside the first insert and feeds a second map's header and data. The nested flag keeps
    // that map's own insert from recursing, and the expected log shows "insert returns" before
    // that map's begin.
    g_OnInsert = [&] {
        if (nested)
            return;
        nested = true;
        m_Client.OnHeaderText(CComBSTR(second.c_str()));
        m_Client.OnVectorData(CComBSTR(features.c_str()));
        g_Messages.push_back("insert returns");
    };
    // Fed to the client directly rather than through a script.
    m_Client.OnHeaderText(CComBSTR(header.c_str()));
    m_Client.OnVectorData(CComBSTR(features.c_str()));
    EXPECT_EQ((std::vector<std::string>{"begin", "end", "begin", "vector TEST MAP 1", "insert returns", "end", "begin",
                                        "end", "begin", "vector SECOND 1", "end"}),
              g_Messages);
    EXPECT_TRUE(Shown().empty());
}

// Waits (at most 60 s) until no stand-in process runs: while one runs, COM
// hands out its objects whatever the registration says. The one that the
// tests above kept ends once their last object is released.
bool WaitForNoStandInProcess()
{
    // Polls with PumpUntil; each check takes a new process snapshot and reports true once no
    // process with the service's executable name is found.
    return PumpUntil(
        [] {
            HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            // A failed snapshot counts as still running, so polling continues.
            if (snapshot == INVALID_HANDLE_VALUE)
                return false;
            PROCESSENTRY32W entry = {};
            entry.dwSize = sizeof entry;
            bool running = false;
            for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
                 more = Process32NextW(snapshot, &entry))
                running = _wcsicmp(entry.szExeFile, L"MapService.exe") == 0;
            CloseHandle(snapshot);
            return !running;
        },
        60000);
}

// A registration that points at no program, one whose type library is gone,
// and one whose library has the other pointer size (its proxy would miss the
// subscription call): the client stays unconnected and nothing crashes.
// Each case breaks the prefix's registration and the stand-in registers
// itself again after it; tests that use the service take turns with this one.
TEST(ClientRegistrationTest, AServiceThatCannotBeReachedOrMarshalledIsNotConnected)
{
    wchar_t clsid[64], libid[64];
    StringFromGUID2(CLSID_CorvaneTransferService, clsid, 64);
    StringFromGUID2(LIBID_CorvaneTransferLibrary, libid, 64);
    const std::wstring server = std::wstring(L"CLSID\\") + clsid + L"\\LocalServer32";
    const std::wstring library = std::wstring(L"TypeLib\\") + libid;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // Temporary file for the type library built for the other pointer size; it is deleted after
    // the loop.
    const std::wstring otherSizeLibrary = std::wstring(folder) + L"QuendelClientOtherSize.tlb";

    const struct
    {
        const char* what;
        std::function<bool()> breakRegistration;
    } cases[] = {
        {"server program missing",
         [&] {
             // sizeof includes the terminating null, which the REG_SZ data needs.
             const wchar_t missing[] = L"\"Z:\\nowhere\\MapService.exe\"";
             return WaitForNoStandInProcess() &&
                    RegSetKeyValueW(HKEY_CLASSES_ROOT, server.c_str(), nullptr, REG_SZ, missing, sizeof missing) ==
                        ERROR_SUCCESS;
         }},
        {"type library missing",
         [&] { return RegDeleteTreeW(HKEY_CLASSES_ROOT, library.c_str()) == ERROR_SUCCESS; }},
        {"type library of the other pointer size",
         [&] {
             // A 64-bit build picks SYS_WIN32, and a 32-bit build picks SYS_WIN64.
             const SYSKIND other = sizeof(void*) == 8 ? SYS_WIN32 : SYS_WIN64;
             return RegDeleteTreeW(HKEY_CLASSES_ROOT, library.c_str()) == ERROR_SUCCESS &&
                    SUCCEEDED(WriteAndRegisterTypeLibrary(otherSizeLibrary, other));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a full registration, so only its own break is in effect.
        ASSERT_TRUE(RegisterStandInService());
        ASSERT_TRUE(c.breakRegistration());
        {
            MessageBoxCapture boxes(IDOK);
            DetailSettings settings;
            HWND main = CreateWindowExW(0, L"STATIC", L"Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
            QuendelSocketInterface client;
            EXPECT_TRUE(FAILED(client.Connect(GetModuleHandleW(nullptr), main, &settings)));
            EXPECT_FALSE(client.IsConnected());
            client.Disconnect();
            // A failed connection must not show any message box.
            EXPECT_TRUE(boxes.GetShown().empty());
            DestroyWindow(main);
        }
        // Removes whatever library the case left behind, including the one for the other pointer
        // size, before registering again.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, library.c_str());
        ASSERT_TRUE(RegisterStandInService());
    }
    DeleteFileW(otherSizeLibrary.c_str());
}

} // namespace
