// Delivered maps in the main window: scripted transfers from the stand-in
// service into the real window, held-back maps and the fatal overflow.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <random>

#include "IntakeXml.h"
#include "ServiceScript.h"
#include "core/MessageBoxSeam.h"
#include "intake/QuendelSocketInterface.h"
#include "intake/XMLConsumer.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/document/TessarySet.h"
#include "mapset/records/UIDImage.h"
#include "resources/resource.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/TabControl.h"
#include "tests/support/Screenshot.h"

using namespace intaketest;

namespace {

ComApartment g_Apartment;

class IntakeWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Keeper = StartStandInService();
        ASSERT_NE(nullptr, s_Keeper);
    }
    static void TearDownTestSuite() { delete s_Keeper; }

    void SetUp() override
    {
        ResetQuitCode();
        m_Window = CreateMainWindow(GetModuleHandleW(nullptr), &m_Settings, SW_SHOWNORMAL);
        ASSERT_NE(nullptr, m_Window);
        ASSERT_EQ(S_OK, m_Client.Connect(GetModuleHandleW(nullptr), *m_Window, &m_Settings));
        m_MapSet = reinterpret_cast<TessarySet*>(m_Window->SendMessage(WM_GET_MAPSET));
        // The first control text's question, answered before each case.
        ServiceScript opening;
        opening.Text(ClientEventControlText, L"END_CORVANE_TRANSFER 0");
        ASSERT_TRUE(opening.Play());
        m_Boxes.Clear();
    }
    void TearDown() override
    {
        m_Client.Disconnect();
        if (m_Window && m_Window->IsWindow()) {
            // Exit asks to save the map set the maps went into.
            m_Boxes.SetAnswer(IDNO);
            m_Window->SendMessage(WM_CLOSE);
            EXPECT_EQ(0, PumpUntilQuit());
        }
        delete m_Window;
    }

    // The quit code, or -1 when no quit came within 10 s.
    int PumpUntilQuit()
    {
        PumpUntil([] { return LastQuitCode() != -1; }, 10000);
        return LastQuitCode();
    }

    std::wstring StatusText()
    {
        auto* bar = reinterpret_cast<QuendelStatusBar*>(m_Window->SendMessage(WM_GET_STATUSBAR));
        wchar_t text[128] = {};
        ::SendMessageW(*bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }

    static void Transfer(ServiceScript& script, const std::vector<uint8_t>* bitmap)
    {
        Feature road;
        road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 1}};
        script.Text(ClientEventControlText, L"START_CORVANE_TRANSFER");
        if (bitmap)
            script.Text(ClientEventHeaderText, HeaderXml(RasterHeader())).Bytes(*bitmap);
        else
            script.Text(ClientEventHeaderText, HeaderXml(VectorHeader())).Text(ClientEventVectorData, FeatureXml({road}));
        script.Text(ClientEventControlText, L"END_CORVANE_TRANSFER 1");
    }

    static ServiceScript* s_Keeper;
    MessageBoxCapture m_Boxes{IDOK};
    DetailSettings m_Settings;
    Quendel* m_Window = nullptr;
    TessarySet* m_MapSet = nullptr;
    QuendelSocketInterface m_Client;
};

ServiceScript* IntakeWindowTest::s_Keeper = nullptr;

TEST_F(IntakeWindowTest, MapsLandInANewMapSet)
{
    ASSERT_FALSE(m_MapSet->IsOpen());
    // The Mission Data tab is current; the delivery selects Map Set Objects.
    m_Window->m_CurrentTab = Quendel::MissionDataTab;
    ServiceScript script;
    Transfer(script, nullptr);
    const std::vector<uint8_t> bitmap = BitmapFile(32, 16);
    Transfer(script, &bitmap);
    ASSERT_TRUE(script.Play());
    EXPECT_TRUE(m_Boxes.GetShown().empty());
    ASSERT_TRUE(m_MapSet->IsOpen());
    EXPECT_EQ(L"Map Set.tsm", m_MapSet->GetName());
    ASSERT_EQ(2, m_MapSet->GetObjectCount());
    EXPECT_EQ(1, m_MapSet->GetObjectType(0));
    EXPECT_EQ(2, m_MapSet->GetObjectType(1));
    EXPECT_EQ("TEST MAP", m_MapSet->GetObjectName(1));
    EXPECT_EQ(0, m_Window->m_TabControl->GetCurSel());
    EXPECT_EQ(L"For Help, press F1", StatusText());
    testsupport::SaveScreenshot(*m_Window, "intake_window", "delivered");

    // Only vector and raster maps are taken.
    UIDRaster raster;
    EXPECT_EQ(1, m_Window->SendMessage(WM_MAPDATA_INSERT, 3, reinterpret_cast<LPARAM>(&raster)));
    EXPECT_EQ(2, m_MapSet->GetObjectCount());
}

// A map delivered while a transfer dialog is open waits for it to close,
// and the window stays disabled as the dialog left it.
TEST_F(IntakeWindowTest, MapsWaitForTheTransferDialog)
{
    m_Window->BeginTransferDialog();
    m_Window->EnableWindow(FALSE);
    ServiceScript script;
    Transfer(script, nullptr);
    ASSERT_TRUE(script.Play());
    EXPECT_FALSE(m_Window->IsWindowEnabled());
    EXPECT_FALSE(m_MapSet->IsOpen());
    m_Window->EnableWindow(TRUE);
    m_Window->EndTransferDialog();
    ASSERT_TRUE(m_MapSet->IsOpen());
    EXPECT_EQ(1, m_MapSet->GetObjectCount());
    EXPECT_EQ(1, m_MapSet->GetObjectType(0));
}

// A raster that cannot be placed ends the program: message 42, then only
// the mission data's question, and Exit with code 0.
TEST_F(IntakeWindowTest, OverflowEndsTheProgram)
{
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    const std::string missionPath = std::string(path) + "intake_overflow_" + std::to_string(GetCurrentProcessId()) + ".csv";
    DeleteFileA(missionPath.c_str());

    // A raster whose kind code went outside the family the memory model
    // knows (as an edited record might) cannot be placed with the next map.
    ServiceScript first;
    const std::vector<uint8_t> bitmap = BitmapFile(32, 16);
    Transfer(first, &bitmap);
    ASSERT_TRUE(first.Play());
    uint16_t* record = nullptr;
    ASSERT_TRUE(m_MapSet->GetObject(0, &record) && record);
    HeadOf(record).KindCode = 0x80C000;
    m_Window->m_MissionOpen = 1;
    m_Window->m_MissionModified = 1;
    m_Window->m_MissionName = "Mission.csv";
    m_Window->m_MissionPath = missionPath;
    m_Window->m_MissionFormat = 8;
    m_Boxes.SetAnswer(IDYES);

    ServiceScript script;
    Transfer(script, &bitmap);
    ASSERT_TRUE(script.Play());
    EXPECT_EQ(0, PumpUntilQuit());
    EXPECT_FALSE(m_Window->IsWindow());
    const auto shown = m_Boxes.GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(L"Fatal Internal Error", shown[0].caption);
    // The code of the placement that failed: a raster to be joined.
    EXPECT_NE(std::wstring::npos, shown[0].text.find(L"Error code:4")) << shown[0].text;
    EXPECT_EQ(L"Save Changes", shown[1].caption);
    EXPECT_NE(std::wstring::npos, shown[1].text.find(L"Mission.csv"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(missionPath.c_str()));
    DeleteFileA(missionPath.c_str());
}

// Mutated headers and features from fixed seeds: at most the map's own
// message, and a map refused with a message leaves the map set as it was.
TEST_F(IntakeWindowTest, MutatedMapsLeaveTheMapSetAlone)
{
    ASSERT_TRUE(m_MapSet->New(L"Map Set.tsm"));
    Feature road;
    road.Points = {{10.2, 20.2, 1}, {10.3, 20.3, 0x81}, {10.4, 20.4, 1}};
    road.Names = "nam=\"Main St\"";
    const std::wstring header = HeaderXml(VectorHeader());
    const std::wstring features = FeatureXml({road, road});
    const wchar_t noise[] = L"<>'\"=&;#0z:/ 9-.eE";
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed);
        std::wstring h = header, f = features;
        std::wstring& text = seed % 2 ? h : f;
        for (int e = 0; e < 3; ++e) {
            const std::size_t at = random() % text.size();
            if (random() % 2)
                text[at] = noise[random() % (sizeof noise / sizeof noise[0] - 1)];
            else
                text.erase(at, 1 + random() % 6);
        }
        XMLResult reset;
        m_Client.GetConsumer()->EndTransfer(reset, m_Client.GetConsumer()->GetMapsCounted());
        m_Boxes.Clear();
        const int before = m_MapSet->GetObjectCount();
        m_Client.OnHeaderText(CComBSTR(h.c_str()));
        m_Client.OnVectorData(CComBSTR(f.c_str()));
        const auto shown = m_Boxes.GetShown();
        EXPECT_LE(shown.size(), 1u) << seed;
        if (!shown.empty() && shown[0].caption != L"Confirm Map Information")
            EXPECT_EQ(before, m_MapSet->GetObjectCount()) << seed;
        EXPECT_TRUE(m_Window->IsWindowEnabled()) << seed;
    }
}

} // namespace
