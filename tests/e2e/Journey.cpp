// A user's whole job through the real Quendel.exe: maps delivered by the map
// service into a new map set, mission data typed into the grids and made with
// the mouse on the Vector Preview, both saved, closed and opened again, sent
// to sixteen receivers at once, received back and merged, and the end of the
// program. Everything goes through the program's windows; the map service
// stand-in and the receiver simulators are its only peers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CoordinateConversions.h"
#include "core/Keys.h"
#include "core/TextFunctions.h"
#include "mapset/document/TSMFile.h"
#include "mapset/document/TessarySet.h"
#include "mission/Alert.h"
#include "mission/AlertDatabase.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "mission/files/CSVArchiver.h"
#include "mission/files/TSDArchiver.h"
#include "resources/resource.h"
#include "resources/alerts_ids.h"
#include "resources/datatransfer_ids.h"
#include "resources/missionedit_ids.h"
#include "resources/routes_ids.h"
#include "resources/send_ids.h"
#include "resources/shell_ids.h"
#include "resources/shellui_ids.h"
#include "tests/e2e/Driver.h"
#include "tests/intake/IntakeXml.h"
#include "tests/intake/ServiceScript.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/mapset/records/RecordsTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/transfer/send/SendTestSupport.h"
#include "tests/transfer/worker/XferTestSupport.h"
#include "transfer/DataXferSend.h"

using namespace e2e;

namespace {

intaketest::ComApartment g_Apartment;

const wchar_t* const QuendelKey = L"Software\\Halcyra\\GPS\\Quendel";
const wchar_t* const MainClass = L"QUENDEL";
const int WaypointCount = 25;
const int LatLonWaypoints = 13;  // the first ones; the rest in MGRS
const int LegsPerRoute = 10;

// Where the program's files live, as Windows paths.
std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The build folder: two levels above tests\e2e\.
std::wstring BuildFolder()
{
    std::wstring folder = ExeFolder();
    for (int up = 0; up < 2; ++up)
        folder = folder.substr(0, folder.find_last_of(L"\\/", folder.size() - 2) + 1);
    return folder;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c < 256 ? c : '?');
    return out;
}

std::wstring Wide(const std::string& text)
{
    std::wstring out;
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

// The waypoints the user types: positions inside the delivered maps.
struct PlannedWaypoint
{
    std::string Name;
    double Lat, Lon;
};

std::vector<PlannedWaypoint> PlannedWaypoints()
{
    std::vector<PlannedWaypoint> plan;
    for (int n = 1; n <= WaypointCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "CHECK %02d", n);
        // A spiral through the map, at whole metres of MGRS for the later ones.
        const double angle = n * 0.7, radius = 0.08 + n * 0.012;
        plan.push_back({name, 10.5 + radius * std::sin(angle), 20.5 + radius * std::cos(angle)});
    }
    return plan;
}

// The two routes: waypoints 1..10 and 11..20 backwards.
std::vector<unsigned> PlannedLegs(int route)
{
    std::vector<unsigned> legs;
    for (int i = 0; i < LegsPerRoute; ++i)
        legs.push_back(route == 1 ? 1 + i : 20 - i);
    return legs;
}

// The index of the list's entry with this text (or starting with it), or -1.
int FindItem(const std::vector<std::wstring>& items, const std::string& text, bool prefix)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string item = Narrow(items[i]);
        if (prefix ? item.compare(0, text.size(), text) == 0 : item == text)
            return static_cast<int>(i);
    }
    return -1;
}

class Journey : public ::testing::Test
{
public:
    // ---- the frame of the journey

    void Step(const char* name, void (Journey::*body)())
    {
        if (HasFatalFailure() || m_Stopped)
            return;
        const DWORD start = GetTickCount();
        (this->*body)();
        const double seconds = (GetTickCount() - start) / 1000.0;
        if (HasFailure())
            m_Stopped = true;
        std::printf("e2e: %-44s %6.1f s%s\n", name, seconds, HasFailure() ? "  FAILED" : "");
        std::fflush(stdout);
        if (HasFailure()) {
            Shot("failed");
            std::string caption;
            if (HWND box = m_Driver.OpenBox())
                std::printf("e2e: open box \"%ls\"\n", Driver::Text(box).c_str());
            if (m_Main && IsWindow(m_Main) && GetEnvironmentVariableA("QUENDEL_E2E_TREE", nullptr, 0))
                std::printf("%s", Driver::Tree(m_Main).c_str());
        }
    }

    void Shot(const char* what, HWND window = nullptr)
    {
        static int count = 0;
        char name[64];
        std::snprintf(name, sizeof name, "e2e\\%02d", ++count);
        testsupport::SaveScreenshot(window ? window : m_Main, name, what);
    }

    std::wstring FilePath(const wchar_t* name) const { return m_Files + name; }

    // ---- the program's windows

    HWND MainTabs() const { return Driver::Child(m_Main, IDC_MAIN_TAB_CONTROL); }
    HWND StatusBar() const { return Driver::ChildOfClass(m_Main, STATUSCLASSNAMEW); }
    // The Map Set Objects list (control 150): the preview pages hold list
    // views of their own.
    HWND ObjectList() const
    {
        HWND list = nullptr;
        for (int i = 0; (list = Driver::ChildOfClass(m_Main, WC_LISTVIEWW, i)) != nullptr; ++i)
            if (GetDlgCtrlID(list) == 150)
                break;
        return list;
    }
    HWND InformationPane() const { return Driver::Child(m_Main, 151); }
    // Selects the object list's row with a click; true once the information
    // pane beside the list shows that object's type.
    bool ShowObjectInformation(int row, const wchar_t* type)
    {
        HWND list = ObjectList();
        const RECT item = m_Driver.ItemRect(list, LVM_GETITEMRECT, static_cast<WPARAM>(row));
        Driver::Click(list, POINT{item.left + 20, (item.top + item.bottom) / 2});
        // The value of the pane's second row, "Type".
        const bool shown = m_Driver.WaitUntil([&] { return m_Driver.ListText(InformationPane(), 1, 0) == type; }, 10000);
        EXPECT_TRUE(shown) << "the information pane shows " << Narrow(type);
        return shown;
    }
    std::wstring Title() const { return Driver::Text(m_Main); }
    int CurrentTab() const
    {
        return static_cast<int>(SendMessageW(MainTabs(), TCM_GETCURSEL, 0, 0));
    }
    void ShowTab(int index)
    {
        m_Driver.ClickTab(MainTabs(), index);
        EXPECT_TRUE(m_Driver.WaitUntil([&] { return CurrentTab() == index; }, 10000)) << "tab " << index;
    }
    // Posts a menu command and waits until the program is idle again.
    void Command(WORD id) { Driver::Command(m_Main, id); }
    bool WaitTitle(const std::wstring& title, DWORD ms = 60000)
    {
        const bool shown = m_Driver.WaitUntil([&] { return Title() == title; }, ms);
        EXPECT_TRUE(shown) << "title \"" << Narrow(Title()) << "\", expected \"" << Narrow(title) << "\"";
        return shown;
    }

    // ---- steps

    void StartWithNoDocument();
    void MapsDelivered();
    void VectorPreviewShowsTheVectorMap();
    void RasterPreviewShowsTheRaster();
    void NewMissionData();
    void WaypointsTyped();
    void RoutesBuilt();
    void AlertsOfEachKind();
    void WaypointsAndRouteWithTheMouse();
    void SavedAndWrittenAsCsv();
    void ClosedAndOpenedAgain();
    void SentToSixteenReceivers();
    void ReceivedAndMerged();
    void ExitWithoutQuestions();

    // The Mission Data tab's inner pages and their grids.
    HWND MissionTabs() const { return Driver::Child(m_Main, IDC_MISSION_TAB_CONTROL); }
    HWND GridHost(int gridId) const { return Driver::Child(m_Main, gridId); }
    HWND GridWindow(int gridId) const { return Driver::ChildOfClass(GridHost(gridId), L"QuendelFlexGrid"); }
    // The grid's in-place editor showing now, or null.
    HWND OpenEditor(int gridId) const;
    // Enter on the grid's current cell; the editor that opens.
    HWND BeginEdit(int gridId);
    // Enter in the editor; true once it closed.
    bool EndEdit(int gridId, HWND editor);
    void TypeWaypoint(int number, bool latLon);
    void ChooseWaypointInCell(int gridId, unsigned waypoint);
    void ChooseWaypointInPanel(int listId, unsigned waypoint);
    void ChooseAreaWaypoints(const std::vector<unsigned>& waypoints);
    void BuildRoute(int number, const char* name, int column);
    // Answers the Save As or Open dialog with a file and the filter of that index.
    void AnswerFileDialog(const wchar_t* caption, const std::wstring& path, int filter);
    void CheckMissionFile(const std::wstring& path, bool csv);

    Driver m_Driver;
    HWND m_Main = nullptr;
    std::wstring m_Files;
    bool m_Stopped = false;
    std::unique_ptr<intaketest::ServiceScript> m_ServiceKeeper;
    std::vector<PlannedWaypoint> m_Plan = PlannedWaypoints();
    // The routes' legs as built: two in the Routes page, one on the map.
    std::vector<std::vector<unsigned>> m_Routes = {PlannedLegs(1), PlannedLegs(2)};
};

// ---- 1. Start with no document

void Journey::StartWithNoDocument()
{
    // A fresh user: no preferences, no window placement; the installation's
    // keys in the machine's part of the registry.
    RegDeleteTreeW(HKEY_CURRENT_USER, QuendelKey);
    HKEY keys = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeysRegistryPath, 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, &keys, nullptr));
    for (int kind = 0; kind < 2; ++kind) {
        unsigned char key[KeyLength];
        TestKeys::Make(kind, key);
        RegSetValueExW(keys, kind ? MissionKeyValueName : MapDataKeyValueName, 0, REG_BINARY, key, KeyLength);
    }
    RegCloseKey(keys);
    // Without a window manager Wine draws the frames of unmanaged windows.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Quendel.exe\\X11 Driver", L"Managed", REG_SZ,
                    L"N", 4);

    m_Files = ExeFolder() + L"files\\";
    CreateDirectoryW(m_Files.c_str(), nullptr);
    for (const wchar_t* name : {L"JOURNEY.tsm", L"JOURNEY.tsd", L"JOURNEY.csv", L"RECEIVED.tsm"})
        DeleteFileW(FilePath(name).c_str());
    // This run's pictures only.
    const std::wstring pictures = testsupport::ScreenshotFolder() + L"e2e\\";
    CreateDirectoryW(pictures.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((pictures + L"*.png").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found))
        DeleteFileW((pictures + found.cFileName).c_str());
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);

    // The map service runs before the program looks for it.
    m_ServiceKeeper.reset(intaketest::StartStandInService());
    ASSERT_NE(nullptr, m_ServiceKeeper.get());

    ASSERT_TRUE(m_Driver.Start(BuildFolder() + L"shell\\Quendel.exe"));
    m_Main = m_Driver.WaitTopLevel(MainClass, nullptr, 120000);
    ASSERT_NE(nullptr, m_Main);
    WaitTitle(L"Quendel");
    ASSERT_NE(nullptr, MainTabs());
    Shot("started");
}

// ---- 2. Maps delivered by the map service

// A vector map of every kind of feature: named buildings (points), point
// sets, named roads and rivers (lines), built-up areas with holes and labels.
std::vector<intaketest::Feature> VectorFeatures()
{
    using intaketest::Feature;
    std::vector<Feature> features;
    for (int i = 0; i < 120; ++i) {
        Feature building;
        building.Kind = 1;
        building.Code = i % 2 ? "AL015" : "AL020";
        building.Lat = 10.05 + (i % 12) * 0.075;
        building.Lon = 20.05 + (i / 12) * 0.09;
        if (i % 3 == 0)
            building.Names = "nam=\"HOUSE " + std::to_string(i) + "\"";
        features.push_back(building);
    }
    for (int i = 0; i < 10; ++i) {
        Feature set;
        set.Kind = 2;
        set.Code = "AL015";
        for (int k = 0; k < 6; ++k)
            set.Points.push_back({10.1 + i * 0.08 + k * 0.005, 20.92 + k * 0.01, 0});
        set.MinLat = 10.1 + i * 0.08;
        set.MaxLat = set.MinLat + 0.03;
        set.MinLon = 20.92;
        set.MaxLon = 20.98;
        features.push_back(set);
    }
    for (int i = 0; i < 80; ++i) {
        Feature line;
        line.Kind = 3;
        const bool road = i % 4 != 3;
        line.Code = road ? "AP030" : "BH140";
        if (road && i % 2 == 0)
            line.Names = "nam=\"ROAD " + std::to_string(i) + "\"";
        const double lat = 10.02 + i * 0.012;
        for (int k = 0; k < 8; ++k)
            line.Points.push_back({lat + (k % 2) * 0.006, 20.02 + k * 0.12, uint8_t(k == 7 ? 0 : 1)});
        line.MinLat = lat;
        line.MaxLat = lat + 0.006;
        line.MinLon = 20.02;
        line.MaxLon = 20.86;
        features.push_back(line);
    }
    for (int i = 0; i < 40; ++i) {
        Feature area;
        area.Kind = 4;
        area.Code = "AL020";
        area.Text = "TOWN " + std::to_string(i);
        const double lat = 10.06 + (i % 8) * 0.11, lon = 20.06 + (i / 8) * 0.17;
        const double outer[][2] = {{0, 0}, {0.08, 0.01}, {0.09, 0.12}, {0.01, 0.13}};
        const double inner[][2] = {{0.03, 0.04}, {0.05, 0.05}, {0.04, 0.08}};
        for (int k = 0; k < 4; ++k)
            area.Points.push_back({lat + outer[k][0], lon + outer[k][1], uint8_t(k == 3 ? 0x80 : 0)});
        for (int k = 0; k < 3; ++k)
            area.Points.push_back({lat + inner[k][0], lon + inner[k][1], uint8_t(k == 2 ? 0x80 : 0)});
        area.MinLat = lat;
        area.MaxLat = lat + 0.09;
        area.MinLon = lon;
        area.MaxLon = lon + 0.13;
        area.Lat = lat + 0.045;
        area.Lon = lon + 0.06;
        features.push_back(area);
    }
    return features;
}

// A raster of a few megapixels: a grid of roads on fields, with rings.
std::vector<uint8_t> RasterBitmap(int width, int height)
{
    return MakeBitmapFile(width, height, [=](int x, int y) {
        const int dx = x % 200 - 100, dy = y % 200 - 100;
        const int ring = (dx * dx + dy * dy) / 400;
        uint32_t grey = 220;
        if (x % 100 < 4 || y % 100 < 4)
            grey = 30;
        else if (ring % 5 == 0)
            grey = 90;
        else if (((x / 50) + (y / 50)) % 2)
            grey = 170;
        return Rgb(grey, grey, grey);
    });
}

// Plays a transfer on the stand-in service while the program's boxes are
// answered; false when it did not end within the time.
bool PlayTransfer(Driver& driver, const std::function<void(ICorvaneServiceControl*)>& script)
{
    CComPtr<ICorvaneServiceControl> control;
    if (FAILED(CoCreateInstance(CLSID_CorvaneTransferService, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_ICorvaneServiceControl, reinterpret_cast<void**>(&control))))
        return false;
    script(control);
    const std::wstring name = L"QuendelJourney_" + std::to_wstring(GetCurrentProcessId());
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    bool played = done && SUCCEEDED(control->Play(CComBSTR(name.c_str())));
    played = played && driver.WaitUntil([&] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 180000);
    if (done)
        CloseHandle(done);
    return played;
}

void AddText(ICorvaneServiceControl* control, DISPID id, const std::wstring& text)
{
    CComVariant value(text.c_str());
    control->AddEvent(id, value);
}

void Journey::MapsDelivered()
{
    intaketest::Header vector = intaketest::VectorHeader();
    vector.Map.Name = "JOURNEY VECTOR";
    intaketest::Header raster = intaketest::RasterHeader();
    raster.Map.Name = "JOURNEY RASTER";
    raster.Map.ObjectNumber = 2;
    const std::vector<uint8_t> bitmap = RasterBitmap(2000, 1500);
    const std::wstring features = intaketest::FeatureXml(VectorFeatures());

    // The first transfer asks to confirm the detail settings in use.
    m_Driver.SetAnswer(L"Confirm Default Settings", IDOK);
    ASSERT_TRUE(PlayTransfer(m_Driver, [&](ICorvaneServiceControl* control) {
        AddText(control, ClientEventControlText, L"START_CORVANE_TRANSFER");
        AddText(control, ClientEventHeaderText, intaketest::HeaderXml(vector));
        AddText(control, ClientEventVectorData, features);
        AddText(control, ClientEventHeaderText, intaketest::HeaderXml(raster));
        CComVariant bytes;
        bytes.vt = VT_ARRAY | VT_UI1;
        bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bitmap.size()));
        void* data = nullptr;
        if (bytes.parray && SUCCEEDED(SafeArrayAccessData(bytes.parray, &data))) {
            memcpy(data, bitmap.data(), bitmap.size());
            SafeArrayUnaccessData(bytes.parray);
        }
        control->AddEvent(ClientEventRasterData, bytes);
        AddText(control, ClientEventControlText, L"END_CORVANE_TRANSFER 2");
    }));
    const std::vector<SeenBox> seen = m_Driver.TakeSeen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Confirm Default Settings", seen[0].Caption);
    EXPECT_EQ(nullptr, m_Driver.OpenBox());

    // Both maps in a new map set, listed on Map Set Objects with their sizes
    // and the space remaining.
    WaitTitle(L"Quendel - [Map Set.tsm*]");
    EXPECT_EQ(0, CurrentTab());
    HWND list = ObjectList();
    ASSERT_NE(nullptr, list);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::wstring> names;
    for (int i = 0; i < rows; ++i) {
        std::wstring line;
        for (int column = 0; column < 4; ++column)
            line += m_Driver.ListText(list, i, column) + L" | ";
        std::printf("    list: %ls\n", line.c_str());
        names.push_back(m_Driver.ListText(list, i, 0));
    }
    ASSERT_EQ(3, rows);
    EXPECT_NE(std::wstring::npos, names[0].find(L"JOURNEY VECTOR"));
    EXPECT_NE(std::wstring::npos, names[1].find(L"JOURNEY RASTER"));
    EXPECT_NE(std::wstring::npos, names[2].find(L"Space Remaining"));
    // The vector map's information beside the list.
    ShowObjectInformation(0, L"Vector Map");
    Shot("map-set-objects");
}

// Every step-th pixel of every step-th row of a window's client area, as it
// shows on the screen; columns: how many a row gives.
std::vector<COLORREF> PaintedPixels(HWND window, int step = 5, int* columns = nullptr)
{
    std::vector<COLORREF> pixels;
    RECT client = {};
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, corner.x, corner.y, SRCCOPY);
    for (int y = 0; y < client.bottom; y += step)
        for (int x = 0; x < client.right; x += step)
            pixels.push_back(GetPixel(memory, x, y));
    if (columns)
        *columns = (client.right + step - 1) / step;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

size_t PaintedColours(HWND window)
{
    const std::vector<COLORREF> pixels = PaintedPixels(window);
    return std::set<COLORREF>(pixels.begin(), pixels.end()).size();
}

void Journey::VectorPreviewShowsTheVectorMap()
{
    ShowTab(1);
    // The page's map tree lists the vector map.
    HWND tree = Driver::ChildOfClass(Driver::Child(m_Main, IDC_VECTOR_PREVIEW_PAGE), WC_TREEVIEWW);
    ASSERT_NE(nullptr, tree);
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) >= 1; }, 10000));
    // At the detail level "Most" the whole map shows its roads, rivers and
    // points besides the built-up areas.
    HWND preview = Driver::Child(m_Main, IDC_VECTOR_PREVIEW);
    HWND detail = Driver::Child(m_Main, IDC_DETAIL_LEVEL_COMBO);
    ASSERT_TRUE(Driver::Visible(preview));
    ASSERT_TRUE(Driver::Visible(detail));
    const int most = FindItem(m_Driver.ComboTexts(detail), "Most", false);
    ASSERT_GE(most, 0);
    const std::vector<COLORREF> some = PaintedPixels(preview);
    Driver::ChooseItem(detail, most);
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return PaintedPixels(preview) != some; }, 10000))
        << "the preview changed with the detail level";
    Shot("vector-preview");
    ShowTab(0);
}

void Journey::RasterPreviewShowsTheRaster()
{
    ShowTab(2);
    WaitTitle(L"Quendel - Raster Preview");
    HWND preview = Driver::Child(m_Main, 157);
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Driver::Visible(preview); }, 10000));
    // Its scale group current, the raster shown: the scale pane reads the
    // length of 20 of its pixels, and the view holds the raster's greys.
    const std::wstring scale = m_Driver.StatusText(StatusBar(), 2);
    std::printf("    scale pane: %ls\n", scale.c_str());
    ASSERT_GE(scale.size(), 2u);
    EXPECT_EQ(L'm', scale.back());
    EXPECT_NE(std::wstring::npos, std::wstring(L"0123456789").find(scale[0]));
    Shot("raster-preview");
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return PaintedColours(preview) >= 3; }, 10000));
}

// ---- 3. Mission data in the grids

void Journey::NewMissionData()
{
    Command(ID_FILE_NEW);
    HWND dialog = m_Driver.WaitTopLevel(L"#32770", L"New File", 20000);
    ASSERT_NE(nullptr, dialog);
    PostMessageW(Driver::Child(dialog, IDC_NEW_MISSION_DATA), BM_CLICK, 0, 0);
    ASSERT_TRUE(m_Driver.WaitUntil(
        [&] { return SendMessageW(Driver::Child(dialog, IDC_NEW_MISSION_DATA), BM_GETCHECK, 0, 0) == BST_CHECKED; },
        10000));
    Shot("new-file", dialog);
    Driver::Command(dialog, IDOK);
    // Mission Data opens on its Waypoints page.
    WaitTitle(L"Quendel - [Mission.tsd]");
    EXPECT_EQ(4, CurrentTab());
    EXPECT_TRUE(Driver::Visible(GridHost(IDC_WAYPOINT_GRID)));
}

HWND Journey::OpenEditor(int gridId) const
{
    HWND host = GridHost(gridId);
    for (HWND child = GetWindow(host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (IsWindowVisible(child) && (lstrcmpiW(name, L"Edit") == 0 || lstrcmpiW(name, L"ComboBox") == 0 ||
                                       lstrcmpiW(name, DATETIMEPICK_CLASSW) == 0))
            return child;
    }
    return nullptr;
}

HWND Journey::BeginEdit(int gridId)
{
    Driver::Key(GridWindow(gridId), VK_RETURN);
    HWND editor = nullptr;
    m_Driver.WaitUntil([&] { return (editor = OpenEditor(gridId)) != nullptr; }, 10000);
    return editor;
}

bool Journey::EndEdit(int gridId, HWND editor)
{
    Driver::Key(editor, VK_RETURN);
    return m_Driver.WaitUntil([&] { return OpenEditor(gridId) == nullptr; }, 10000);
}

// Types the waypoint's name and position into its row, the current cell
// being its name; leaves the current cell on the next row's name.
void Journey::TypeWaypoint(int number, bool latLon)
{
    const PlannedWaypoint& plan = m_Plan[number - 1];
    HWND grid = GridWindow(IDC_WAYPOINT_GRID);
    HWND name = BeginEdit(IDC_WAYPOINT_GRID);
    ASSERT_NE(nullptr, name) << number;
    char defaultName[16];
    std::snprintf(defaultName, sizeof defaultName, "WP%03d", number);
    ASSERT_EQ(defaultName, Narrow(Driver::Text(name))) << "the row of waypoint " << number;
    PostMessageW(name, EM_SETSEL, 0, -1);
    Driver::Chars(name, Wide(plan.Name));
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Narrow(Driver::Text(name)) == plan.Name; }, 10000)) << number;
    ASSERT_TRUE(EndEdit(IDC_WAYPOINT_GRID, name)) << number;

    Driver::Key(grid, VK_RIGHT);
    HWND position = BeginEdit(IDC_WAYPOINT_GRID);
    ASSERT_NE(nullptr, position) << number;
    char text[64];
    // The segments of the position, each typed and left with the right
    // arrow (which also skips the blanks between).
    std::vector<std::string> segments;
    std::string expected;
    if (latLon) {
        std::snprintf(text, sizeof text, "%.5f", std::fabs(plan.Lat));
        segments = {text, plan.Lat < 0 ? "S" : "N"};
        std::snprintf(text, sizeof text, "%.5f", std::fabs(plan.Lon));
        segments.insert(segments.end(), {text, plan.Lon < 0 ? "W" : "E"});
        std::snprintf(text, sizeof text, "%08.5f\xB0%s %09.5f\xB0%s", std::fabs(plan.Lat), segments[1].c_str(),
                      std::fabs(plan.Lon), segments[3].c_str());
    } else {
        MgrsReference reference;
        LatLonToMgrs(plan.Lat * 3.14159265358979323846 / 180, plan.Lon * 3.14159265358979323846 / 180, 1,
                     MgrsPolarAuto, MgrsLetteringNew, &reference);
        char easting[8], northing[8], zone[4];
        std::snprintf(zone, sizeof zone, "%02d", reference.zone);
        std::snprintf(easting, sizeof easting, "%05d", reference.easting);
        std::snprintf(northing, sizeof northing, "%05d", reference.northing);
        segments = {zone, std::string(1, reference.band), std::string(1, reference.column),
                    std::string(1, reference.row), easting, northing};
        std::snprintf(text, sizeof text, "%s%c %c%c %se %sn", zone, reference.band, reference.column, reference.row,
                      easting, northing);
    }
    expected = text;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i)
            Driver::Key(position, VK_RIGHT);
        Driver::Chars(position, Wide(segments[i]));
    }
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return Narrow(Driver::Text(position)) == expected; }, 10000))
        << number << ": \"" << Narrow(Driver::Text(position)) << "\", typed " << expected;
    ASSERT_TRUE(EndEdit(IDC_WAYPOINT_GRID, position)) << number;
    Driver::Key(grid, VK_HOME);
    Driver::Key(grid, VK_DOWN);
}

void Journey::WaypointsTyped()
{
    HWND bar = StatusBar();
    // The first ones in latitude and longitude, then MGRS.
    Command(ID_COORD_GRID_LATLON);
    for (int n = 1; n <= WaypointCount && !HasFatalFailure(); ++n) {
        if (n == LatLonWaypoints + 1) {
            Shot("waypoints-lat-lon");
            Command(ID_COORD_GRID_MGRS_NEW);
        }
        TypeWaypoint(n, n <= LatLonWaypoints);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return m_Driver.StatusText(bar, 2) == L"Waypoints Used: 25"; }, 10000))
        << Narrow(m_Driver.StatusText(bar, 2));
    WaitTitle(L"Quendel - [Mission.tsd*]");
    Shot("waypoints-mgrs");
}

// Names the route in its column and gives it its legs, choosing each leg's
// waypoint from the cell's list.
void Journey::BuildRoute(int number, const char* name, int column)
{
    HWND grid = GridWindow(IDC_ROUTE_GRID);
    // The name row of the route's column.
    Driver::Key(grid, VK_HOME);
    for (int i = 1; i < column; ++i)
        Driver::Key(grid, VK_RIGHT);
    for (int i = 0; i < LegsPerRoute + 8; ++i)
        Driver::Key(grid, VK_UP);
    HWND edit = BeginEdit(IDC_ROUTE_GRID);
    ASSERT_NE(nullptr, edit);
    char defaultName[16];
    std::snprintf(defaultName, sizeof defaultName, "RTE%02d", number);
    ASSERT_EQ(defaultName, Narrow(Driver::Text(edit)));
    PostMessageW(edit, EM_SETSEL, 0, -1);
    Driver::Chars(edit, Wide(name));
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Narrow(Driver::Text(edit)) == name; }, 10000));
    ASSERT_TRUE(EndEdit(IDC_ROUTE_GRID, edit));
    // Down to the first leg's "*".
    for (int i = 0; i < 5; ++i)
        Driver::Key(grid, VK_DOWN);
    for (unsigned waypoint : PlannedLegs(number)) {
        ChooseWaypointInCell(IDC_ROUTE_GRID, waypoint);
        ASSERT_FALSE(HasFatalFailure()) << "leg to " << waypoint;
        Driver::Key(grid, VK_DOWN);
    }
}

// Edits the grid's current cell: its list of waypoints, listed as
// "number-name", set to this one.
void Journey::ChooseWaypointInCell(int gridId, unsigned waypoint)
{
    HWND list = BeginEdit(gridId);
    ASSERT_NE(nullptr, list);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03u-", waypoint);
    const int index = FindItem(m_Driver.ComboTexts(list), prefix, true);
    ASSERT_GE(index, 0) << "no " << prefix;
    PostMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return SendMessageW(list, CB_GETCURSEL, 0, 0) == index; }, 10000));
    ASSERT_TRUE(EndEdit(gridId, list));
}

void Journey::RoutesBuilt()
{
    m_Driver.ClickTab(MissionTabs(), 1);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Driver::Visible(GridHost(IDC_ROUTE_GRID)); }, 10000));
    BuildRoute(1, "PATROL A", 1);
    BuildRoute(2, "PATROL B", 2);
    Shot("routes");
}

// The alerts: one of each kind, each with the waypoints its kind needs:
// chosen in the kind panel's lists, or in the area panel's waypoint grid.
struct PlannedAlert
{
    const char* Type;
    int First, Second;  // the kind panel's waypoint lists (0: none), or its grid
    std::vector<unsigned> Waypoints;
};

const PlannedAlert PlannedAlerts[] = {
    {"Corridor", IDC_RECTANGLE_FIRST, IDC_RECTANGLE_SECOND, {21, 22}},
    {"Buffer Zone", IDC_RECTANGLE_FIRST, IDC_RECTANGLE_SECOND, {22, 23}},
    {"Hazard", IDC_CIRCLE_WAYPOINT, 0, {23}},
    {"Anchor", IDC_CIRCLE_WAYPOINT, 0, {24}},
    {"Position Error 1-D", 0, 0, {}},
    {"Position Error 2-D", 0, 0, {}},
    {"Position Error 3-D", 0, 0, {}},
    {"Phase Line", IDC_LINE_FIRST, IDC_LINE_SECOND, {11, 12}},
    {"Boundary Line", IDC_LINE_FIRST, IDC_LINE_SECOND, {13, 14}},
    {"Time/Date", 0, 0, {}},
    {"Area", IDC_AREA_GRID, 0, {15, 17, 16, 25}},
};
const int AlertCount = sizeof PlannedAlerts / sizeof PlannedAlerts[0];

std::string AlertName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "ALERT %02d", number);
    return name;
}

void Journey::ChooseWaypointInPanel(int listId, unsigned waypoint)
{
    HWND list = Driver::Child(m_Main, listId);
    ASSERT_TRUE(Driver::Visible(list)) << "list " << listId;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03u-", waypoint);
    const int index = FindItem(m_Driver.ComboTexts(list), prefix, true);
    ASSERT_GE(index, 0) << prefix;
    Driver::ChooseItem(list, index);
    // The panel stores the choice and shows the list again with it.
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Narrow(Driver::Text(list)).compare(0, 4, prefix) == 0; }, 10000))
        << Narrow(Driver::Text(list));
}

// Fills the area panel's waypoint grid from its first row, each waypoint
// chosen from the row's list; the row after the last entry is the free one.
void Journey::ChooseAreaWaypoints(const std::vector<unsigned>& waypoints)
{
    HWND grid = GridWindow(IDC_AREA_GRID);
    ASSERT_TRUE(Driver::Visible(grid)) << "the area panel's grid";
    // A click on the first row gives the grid the keys; its rows are as high
    // as the in-place list.
    RECT list = {}, client = {};
    GetWindowRect(Driver::Child(GridHost(IDC_AREA_GRID), IDC_AREA_CELL_COMBO), &list);
    GetClientRect(grid, &client);
    const int rowHeight = list.bottom - list.top;
    ASSERT_GT(rowHeight, 0);
    Driver::Click(grid, POINT{client.right - 10, rowHeight * 3 / 2});
    ASSERT_TRUE(m_Driver.WaitUntil(
        [&] {
            GUITHREADINFO thread = {};
            thread.cbSize = sizeof thread;
            return GetGUIThreadInfo(GetWindowThreadProcessId(grid, nullptr), &thread) && thread.hwndFocus == grid;
        },
        10000));
    for (unsigned waypoint : waypoints) {
        ChooseWaypointInCell(IDC_AREA_GRID, waypoint);
        ASSERT_FALSE(HasFatalFailure()) << "area waypoint " << waypoint;
        Driver::Key(grid, VK_DOWN);
    }
}

void Journey::AlertsOfEachKind()
{
    m_Driver.ClickTab(MissionTabs(), 2);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Driver::Visible(GridHost(IDC_ALERT_GRID)); }, 10000));
    HWND grid = GridWindow(IDC_ALERT_GRID);
    Driver::Key(grid, VK_HOME);
    for (int i = 0; i < 40; ++i)
        Driver::Key(grid, VK_UP);
    for (int number = 1; number <= AlertCount && !HasFatalFailure(); ++number) {
        const PlannedAlert& plan = PlannedAlerts[number - 1];
        SCOPED_TRACE(plan.Type);
        // A name typed into a free row makes the alert.
        HWND name = BeginEdit(IDC_ALERT_GRID);
        ASSERT_NE(nullptr, name);
        PostMessageW(name, EM_SETSEL, 0, -1);
        Driver::Chars(name, Wide(AlertName(number)));
        ASSERT_TRUE(m_Driver.WaitUntil([&] { return Narrow(Driver::Text(name)) == AlertName(number); }, 10000));
        ASSERT_TRUE(EndEdit(IDC_ALERT_GRID, name));
        // Its type from the list of the next column.
        Driver::Key(grid, VK_RIGHT);
        HWND types = BeginEdit(IDC_ALERT_GRID);
        ASSERT_NE(nullptr, types);
        const int index = FindItem(m_Driver.ComboTexts(types), plan.Type, false);
        ASSERT_GE(index, 0);
        PostMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ASSERT_TRUE(m_Driver.WaitUntil([&] { return SendMessageW(types, CB_GETCURSEL, 0, 0) == index; }, 10000));
        ASSERT_TRUE(EndEdit(IDC_ALERT_GRID, types));
        // The waypoints of its kind in the panel beside the grid.
        if (plan.First == IDC_AREA_GRID)
            ChooseAreaWaypoints(plan.Waypoints);
        else if (plan.First)
            ChooseWaypointInPanel(plan.First, plan.Waypoints[0]);
        if (plan.Second)
            ChooseWaypointInPanel(plan.Second, plan.Waypoints[1]);
        // A picture of each kind of panel.
        const std::string type = plan.Type;
        if (type == "Corridor" || type == "Hazard" || type == "Phase Line" || type == "Position Error 2-D" ||
            type == "Time/Date" || type == "Area")
            Shot(("alert-" + type.substr(0, type.find_first_of(" /"))).c_str());
        Driver::Key(grid, VK_HOME);
        Driver::Key(grid, VK_DOWN);
    }
    ASSERT_FALSE(HasFatalFailure());
    HWND bar = StatusBar();
    EXPECT_TRUE(m_Driver.WaitUntil(
        [&] { return m_Driver.StatusText(bar, 2) == L"Alerts Used: " + std::to_wstring(AlertCount); }, 10000))
        << Narrow(m_Driver.StatusText(bar, 2));
}

// The rectangle of a window's client area painted in other colours than
// its white ground.
RECT PaintedBounds(HWND window)
{
    int columns = 0;
    const int step = 2;
    const std::vector<COLORREF> pixels = PaintedPixels(window, step, &columns);
    RECT bounds = {LONG_MAX, LONG_MAX, -1, -1};
    for (size_t i = 0; i < pixels.size() && columns > 0; ++i) {
        if (pixels[i] == RGB(255, 255, 255))
            continue;
        const LONG x = LONG(i % size_t(columns)) * step, y = LONG(i / size_t(columns)) * step;
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                  std::max(bounds.bottom, y)};
    }
    return bounds;
}

// Clicks a tool bar's button; true once it shows checked.
bool ClickToolButton(Driver& driver, HWND bar, WORD id)
{
    const RECT button = driver.ItemRect(bar, TB_GETRECT, id);
    Driver::Click(bar, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    return driver.WaitUntil([&] { return SendMessageW(bar, TB_ISBUTTONCHECKED, id, 0) != 0; }, 10000);
}

// A position as the program writes it in the MGRS-New grid, in degrees.
bool ParseMgrs(const std::string& text, double* lat, double* lon)
{
    MgrsReference reference = {};
    if (std::sscanf(text.c_str(), "%d%c %c%c %de %dn", &reference.zone, &reference.band, &reference.column,
                    &reference.row, &reference.easting, &reference.northing) != 6)
        return false;
    double at[2] = {};
    if (!MgrsToLatLon(&reference, 1, MgrsLetteringNew, at))
        return false;
    *lat = at[0] * 180 / 3.14159265358979323846;
    *lon = at[1] * 180 / 3.14159265358979323846;
    return true;
}

void Journey::WaypointsAndRouteWithTheMouse()
{
    ShowTab(1);
    HWND page = Driver::Child(m_Main, IDC_VECTOR_PREVIEW_PAGE);
    HWND preview = Driver::Child(m_Main, IDC_VECTOR_PREVIEW);
    HWND bar = Driver::ChildOfClass(page, TOOLBARCLASSNAMEW);
    ASSERT_TRUE(Driver::Visible(preview));
    ASSERT_TRUE(Driver::Visible(bar));
    ASSERT_TRUE(ClickToolButton(m_Driver, bar, ID_PREVIEW_MISSION_EDITOR)) << "the mission editor on";
    // The map: what the preview paints on its white ground.
    const RECT map = PaintedBounds(preview);
    const LONG width = map.right - map.left, height = map.bottom - map.top;
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);

    // The waypoint tool, with its palette's Friendly identity.
    ASSERT_TRUE(ClickToolButton(m_Driver, bar, ID_MISSION_TOOL_WAYPOINTS));
    HWND palette = Driver::Child(page, IDC_WAYPOINT_PALETTE);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return Driver::Visible(palette); }, 10000)) << "the waypoint palette";
    Shot("waypoint-palette");
    const RECT friendly = m_Driver.ItemRect(palette, TB_GETRECT, ID_MISSION_WAYPOINT_FRIENDLY);
    Driver::Click(palette, POINT{(friendly.left + friendly.right) / 2, (friendly.top + friendly.bottom) / 2});
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return !Driver::Visible(palette); }, 10000)) << "the palette closed";

    // Two waypoints on empty ground near the map's northern corners, away
    // from the typed ones.
    const POINT clicks[2] = {{map.left + width * 12 / 100, map.top + height * 12 / 100},
                             {map.left + width * 88 / 100, map.top + height * 12 / 100}};
    for (const POINT& click : clicks) {
        const LPARAM at = MAKELPARAM(click.x, click.y);
        PostMessageW(preview, WM_MOUSEMOVE, 0, at);
        PostMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, at);
        HWND dialog = m_Driver.WaitTopLevel(L"#32770", L"Waypoint Properties", 20000);
        ASSERT_NE(nullptr, dialog);
        // The next free number, its default name and the clicked position.
        const std::string number = Narrow(Driver::Text(Driver::Child(dialog, IDC_WPT_NUMBER)));
        const std::string name = Narrow(Driver::Text(Driver::Child(dialog, IDC_WPT_NAME)));
        const std::string position = Narrow(Driver::Text(Driver::Child(dialog, IDC_WPT_POSITION)));
        std::printf("    clicked waypoint %s \"%s\" at %s\n", number.c_str(), name.c_str(), position.c_str());
        char expected[8];
        std::snprintf(expected, sizeof expected, "%03zu", m_Plan.size() + 1);
        EXPECT_EQ(expected, number);
        PlannedWaypoint made = {name, 0, 0};
        EXPECT_TRUE(ParseMgrs(position, &made.Lat, &made.Lon)) << position;
        // Near the clicked corner of the map (10 to 11 N, 20 to 21 E).
        EXPECT_NEAR(10.88, made.Lat, 0.06) << position;
        EXPECT_NEAR(click.x == clicks[0].x ? 20.12 : 20.88, made.Lon, 0.06) << position;
        m_Plan.push_back(made);
        if (m_Plan.size() == size_t(WaypointCount) + 1)
            Shot("waypoint-properties", dialog);
        Driver::Press(dialog, IDOK);
        ASSERT_TRUE(m_Driver.WaitUntil([&] { return !IsWindow(dialog); }, 10000));
        PostMessageW(preview, WM_LBUTTONUP, 0, at);
    }
    ASSERT_FALSE(HasFatalFailure());

    // A route through both: each clicked with the route tool, ended with Esc.
    ASSERT_TRUE(ClickToolButton(m_Driver, bar, ID_MISSION_TOOL_ROUTES));
    for (const POINT& click : clicks)
        Driver::Click(preview, click);
    Driver::Key(preview, VK_ESCAPE);
    HWND dialog = m_Driver.WaitTopLevel(L"#32770", L"Route Properties", 20000);
    ASSERT_NE(nullptr, dialog);
    Shot("route-properties", dialog);
    Driver::Press(dialog, IDOK);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    m_Routes.push_back({unsigned(WaypointCount) + 1, unsigned(WaypointCount) + 2});
    Shot("made-with-the-mouse");

    // The Waypoints page counts what the mouse made.
    ShowTab(4);
    m_Driver.ClickTab(MissionTabs(), 0);
    HWND status = StatusBar();
    const std::wstring used = L"Waypoints Used: " + std::to_wstring(m_Plan.size());
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return m_Driver.StatusText(status, 2) == used; }, 10000))
        << Narrow(m_Driver.StatusText(status, 2));
    EXPECT_TRUE(m_Driver.TakeSeen().empty());
}

// ---- 4. Saved, closed and opened again

void Journey::AnswerFileDialog(const wchar_t* caption, const std::wstring& path, int filter)
{
    HWND dialog = m_Driver.WaitTopLevel(L"#32770", caption, 20000);
    ASSERT_NE(nullptr, dialog) << Narrow(caption);
    // The file name box: an edit (edt1) or the combo box of the newer form (cmb13).
    HWND name = Driver::Child(dialog, 1152);
    if (!name || !IsWindowVisible(name))
        name = Driver::Child(dialog, 1148);
    ASSERT_NE(nullptr, name);
    HWND types = Driver::Child(dialog, 1136);
    ASSERT_NE(nullptr, types);
    Driver::ChooseItem(types, filter);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return SendMessageW(types, CB_GETCURSEL, 0, 0) == filter; }, 10000));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
    Shot(Narrow(caption) == "Open" ? "open-dialog" : "save-as-dialog", dialog);
    Driver::Command(dialog, IDOK);
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 20000));
}

// The waypoints an alert names, in its kind's order.
std::vector<unsigned> AlertWaypoints(const Alert& alert)
{
    if (const auto* area = dynamic_cast<const AlertArea*>(&alert))
        return area->GetWaypoints();
    if (const auto* circle = dynamic_cast<const AlertCircle*>(&alert))
        return {circle->GetWaypoint()};
    if (const auto* line = dynamic_cast<const AlertLine*>(&alert))
        return {line->GetFirstWaypoint(), line->GetSecondWaypoint()};
    return {};
}

void Journey::CheckMissionFile(const std::wstring& path, bool csv)
{
    ValidationResponse response(1, "");
    std::unique_ptr<DBUnarchiver> reader;
    if (csv)
        reader.reset(new CSVUnarchiver(Narrow(path), response));
    else
        reader.reset(new TSDUnarchiver(Narrow(path), response));
    ASSERT_TRUE(response.IsValid()) << Narrow(path);
    MissionDatabase mission;
    response.Merge(mission.Import(*reader));
    ASSERT_TRUE(response.IsValid()) << Narrow(path);
    ASSERT_EQ(m_Plan.size(), mission.GetWaypointCount());
    for (int n = 1; n <= static_cast<int>(m_Plan.size()); ++n) {
        const PlannedWaypoint& plan = m_Plan[n - 1];
        std::string name = mission.GetName(static_cast<unsigned>(n));
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(plan.Name, name) << n;
        const LatLon at = mission.GetPosition(static_cast<unsigned>(n)).GetLatLon();
        // Five decimals typed; MGRS to the metre (typed, or shown for a click).
        EXPECT_NEAR(plan.Lat, at.latitude, 2e-5) << n;
        EXPECT_NEAR(plan.Lon, at.longitude, 2e-5) << n;
    }
    for (int a = 1; a <= AlertCount; ++a) {
        const Alert* alert = mission.GetAlertDatabase()->GetAlert(static_cast<unsigned>(a));
        ASSERT_NE(nullptr, alert) << a;
        EXPECT_EQ(PlannedAlerts[a - 1].Type, std::string(alert->GetType()->GetName())) << a;
        EXPECT_EQ(AlertName(a) + "  ", alert->GetName()) << a;
        EXPECT_EQ(PlannedAlerts[a - 1].Waypoints, AlertWaypoints(*alert)) << a;
    }
    for (size_t r = 1; r <= m_Routes.size(); ++r) {
        Route* route = mission.GetRouteDatabase()->GetRoute(static_cast<unsigned>(r));
        ASSERT_NE(nullptr, route) << r;
        std::vector<unsigned> legs;
        for (unsigned i = 0; i < route->GetLegCount(); ++i)
            legs.push_back(route->GetLeg(i));
        EXPECT_EQ(m_Routes[r - 1], legs) << r;
    }
    EXPECT_EQ(nullptr, mission.GetRouteDatabase()->GetRoute(static_cast<unsigned>(m_Routes.size() + 1)));
}

void Journey::SavedAndWrittenAsCsv()
{
    // The map set, compressed.
    ShowTab(0);
    Command(ID_FILE_SAVE_AS);
    AnswerFileDialog(L"Save As", FilePath(L"JOURNEY.tsm"), 1);
    WaitTitle(L"Quendel - [JOURNEY.tsm]");
    // The mission data as tsd, then as CSV.
    ShowTab(4);
    Command(ID_FILE_SAVE_AS);
    AnswerFileDialog(L"Save As", FilePath(L"JOURNEY.tsd"), 0);
    WaitTitle(L"Quendel - [JOURNEY.tsd]");
    Command(ID_FILE_SAVE_AS);
    AnswerFileDialog(L"Save As", FilePath(L"JOURNEY.csv"), 1);
    WaitTitle(L"Quendel - [JOURNEY.csv]");
    EXPECT_TRUE(m_Driver.TakeSeen().empty());

    // What the files hold.
    TSMFile file;
    ASSERT_TRUE(file.Open(FilePath(L"JOURNEY.tsm"), GENERIC_READ));
    EXPECT_TRUE(file.IsCompressed());
    file.Close();
    TessarySet set;
    ASSERT_TRUE(set.Load(FilePath(L"JOURNEY.tsm")));
    EXPECT_EQ(2, set.GetObjectCount());
    EXPECT_EQ("JOURNEY VECTOR", set.GetObjectName(0));
    EXPECT_EQ("JOURNEY RASTER", set.GetObjectName(1));
    CheckMissionFile(FilePath(L"JOURNEY.tsd"), false);
    CheckMissionFile(FilePath(L"JOURNEY.csv"), true);
}

void Journey::ClosedAndOpenedAgain()
{
    Command(ID_FILE_CLOSE_ALL);
    WaitTitle(L"Quendel");
    EXPECT_TRUE(m_Driver.TakeSeen().empty()) << "saved documents close without a question";
    Shot("closed");

    Command(ID_FILE_OPEN);
    AnswerFileDialog(L"Open", FilePath(L"JOURNEY.tsm"), 0);
    // A compressed map set reads as changed once opened; Save keeps its form.
    WaitTitle(L"Quendel - [JOURNEY.tsm*]");
    HWND list = ObjectList();
    EXPECT_EQ(3, SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(L"JOURNEY VECTOR", m_Driver.ListText(list, 0, 0));
    EXPECT_EQ(L"JOURNEY RASTER", m_Driver.ListText(list, 1, 0));
    ShowObjectInformation(1, L"Raster Map");
    Shot("map-set-reopened");
    Command(ID_FILE_SAVE);
    WaitTitle(L"Quendel - [JOURNEY.tsm]");
    TSMFile file;
    ASSERT_TRUE(file.Open(FilePath(L"JOURNEY.tsm"), GENERIC_READ));
    EXPECT_TRUE(file.IsCompressed());
    file.Close();

    Command(ID_FILE_OPEN);
    AnswerFileDialog(L"Open", FilePath(L"JOURNEY.csv"), 1);
    WaitTitle(L"Quendel - [JOURNEY.csv]");
    // The counts of the Waypoints page show when it is shown again.
    HWND bar = StatusBar();
    m_Driver.ClickTab(MissionTabs(), 2);
    m_Driver.ClickTab(MissionTabs(), 0);
    const std::wstring used = L"Waypoints Used: " + std::to_wstring(m_Plan.size());
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return m_Driver.StatusText(bar, 2) == used; }, 10000))
        << Narrow(m_Driver.StatusText(bar, 2));
    Shot("waypoints-reopened");
    m_Driver.ClickTab(MissionTabs(), 1);
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return Driver::Visible(GridHost(IDC_ROUTE_GRID)); }, 10000));
    Shot("routes-reopened");
    EXPECT_TRUE(m_Driver.TakeSeen().empty());
}

// ---- 5. Sent to sixteen receivers at once

void Journey::SentToSixteenReceivers()
{
    // Sixteen rows read from the program share its Wine server with the
    // sixteen links' time-outs: looked at four times a second.
    const DWORD SendsPollMs = 250;
    const std::vector<std::string> ports = EnvironmentList("QUENDEL_TEST_PORTS");
    const std::vector<std::string> names = EnvironmentList("QUENDEL_TEST_SIMS");
    ASSERT_EQ(16u, ports.size());
    ASSERT_EQ(16u, names.size());
    // Receivers of different memory models and kind codes; one silent, one
    // refusing mission data.
    const size_t silent = 3, refusing = 7;
    // QUENDEL_E2E_FLIP: bytes per million the receivers' lines spoil, both ways.
    char flips[16] = "0";
    GetEnvironmentVariableA("QUENDEL_E2E_FLIP", flips, sizeof flips);
    const std::string faults = std::string("faults flip=") + flips + " drop=0 loseack=0 delayack=0 ackjitter=0";
    std::vector<std::unique_ptr<ReceiverControlClient>> sims;
    std::vector<std::array<uint32_t, 3>> kinds(names.size());  // vector, raster, image
    for (size_t i = 0; i < names.size(); ++i) {
        sims.emplace_back(new ReceiverControlClient);
        ASSERT_TRUE(sims[i]->Connect(names[i], 20000)) << names[i];
        for (unsigned type = 0; type < 3; ++type)
            kinds[i][type] = 0x808040u + unsigned((i + type) % 4);
    }
    // A receiver's set-up, also given again before a row is started anew.
    auto prepare = [&](size_t i) {
        char profile[160];
        std::snprintf(profile, sizeof profile,
                      "profile speed=0x0F flags=auto accept=%s objects=auto banks=%zu mb=%d "
                      "kinds=0x%x,0x%x,0x%x",
                      i == refusing ? "0x0001" : "0x4001", 1 + i % 2, 4 << (i % 3), kinds[i][0], kinds[i][1],
                      kinds[i][2]);
        // "keys -": the machine's keys, written at the journey's start, after
        // the simulators started (in a fresh prefix they found none).
        for (const std::string& command : {std::string("keys -"), std::string("reset"), std::string("mfault clear"),
                                          faults,
                                          std::string(i == silent ? "silent 1" : "silent 0"), std::string(profile),
                                          std::string("play send")})
            if (sims[i]->Command(command) != "ok")
                return false;
        return true;
    };
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(prepare(i)) << names[i];

    Command(ID_FILE_SEND);
    HWND dialog = m_Driver.WaitTopLevel(L"#32770", L"Data Transfer", 30000);
    ASSERT_NE(nullptr, dialog);
    // Row of each port, as the dialog lists them.
    std::vector<int> rowOf(ports.size(), -1);
    for (int row = 0; row < 16; ++row) {
        const std::string port = Narrow(Driver::Text(Driver::Child(dialog, DataXferSend::RowControl(row, IDC_SEND_ROW_PORT))));
        for (size_t i = 0; i < ports.size(); ++i)
            if (ports[i] == port)
                rowOf[i] = row;
    }
    for (size_t i = 0; i < ports.size(); ++i)
        ASSERT_GE(rowOf[i], 0) << ports[i] << " has no row";
    auto text = [&](int row, int part) {
        return Narrow(Driver::Text(Driver::Child(dialog, DataXferSend::RowControl(row, part))));
    };
    auto outcome = [&](int row) {
        HWND result = Driver::Child(dialog, DataXferSend::RowControl(row, IDC_SEND_ROW_RESULT));
        return Driver::Visible(result) ? text(row, IDC_SEND_ROW_RESULT) : text(row, IDC_SEND_ROW_STATUS);
    };
    Shot("send-idle", dialog);

    auto ended = [&] {
        return IsWindowEnabled(Driver::Child(dialog, IDC_SEND_QUIT)) &&
               !IsWindowEnabled(Driver::Child(dialog, IDC_SEND_ABORT_ALL));
    };
    const DWORD started = GetTickCount();
    Driver::Command(dialog, IDC_SEND_START_ALL);
    // The sends run at once: most rows are seen in progress together.
    int mostRunning = 0;
    m_Driver.WaitUntil(
        [&] {
            int running = 0;
            for (int row = 0; row < 16; ++row)
                running += outcome(row) == "In Progress..." ? 1 : 0;
            mostRunning = std::max(mostRunning, running);
            return running >= 14 || ended();
        },
        120000, SendsPollMs);
    Shot("send-running", dialog);
    EXPECT_TRUE(m_Driver.WaitUntil(ended, 300000, SendsPollMs));
    std::printf("    sixteen sends took %.1f s, %d of them in progress at once\n", (GetTickCount() - started) / 1000.0,
                mostRunning);
    // Sixteen links at once keep to the protocol's short negotiation time-outs
    // only on a machine not loaded by other work; a row that failed there is
    // started once more, as its user would.
    for (size_t i = 0; i < ports.size(); ++i) {
        const int row = rowOf[i];
        if (i == silent || outcome(row).rfind("Failed", 0) != 0)
            continue;
        std::printf("    %s: \"%s\", started again\n", ports[i].c_str(), outcome(row).c_str());
        ASSERT_TRUE(prepare(i)) << names[i];
        Driver::Command(dialog, DataXferSend::RowControl(row, IDC_SEND_ROW_START));
        EXPECT_TRUE(m_Driver.WaitUntil([&] { return !ended(); }, 10000));
        EXPECT_TRUE(m_Driver.WaitUntil(ended, 300000, SendsPollMs));
    }
    EXPECT_GE(mostRunning, 13);
    Shot("send-results", dialog);

    // What the receivers hold: the saved documents, byte for byte.
    TessarySet set;
    ASSERT_TRUE(set.Load(FilePath(L"JOURNEY.tsm")));
    MissionDatabase mission;
    {
        ValidationResponse response(1, "");
        CSVUnarchiver reader(Narrow(FilePath(L"JOURNEY.csv")), response);
        response.Merge(mission.Import(reader));
        ASSERT_TRUE(response.IsValid());
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(ports[i]);
        const int row = rowOf[i];
        if (i == silent) {
            EXPECT_EQ("Failed: Check Cable and COM Port Settings", outcome(row));
            continue;
        }
        if (i == refusing) {
            EXPECT_EQ("Maps Complete", outcome(row));
            EXPECT_EQ("Error: Mission Data Is Not Compatible", text(row, IDC_SEND_ROW_ERROR));
        } else {
            EXPECT_EQ("Complete", outcome(row));
        }
        ReceiverStore store;
        ASSERT_TRUE(ReadSimulatorStore(*sims[i], store));
        EXPECT_EQ("", CompareStore(set, i == refusing ? nullptr : &mission, store));
        ASSERT_EQ(2u, store.Directory.size());
    }
    Driver::Command(dialog, IDC_SEND_QUIT);
    EXPECT_TRUE(m_Driver.WaitUntil([&] { return !IsWindow(dialog); }, 30000));
    EXPECT_TRUE(IsWindowEnabled(m_Main));
}

// ---- 6. Receive and merge

// The receive dialog showing now: the selection (its Start shown) or the
// transfer itself.
HWND ReceiveDialog(Driver& driver, bool selection)
{
    HWND dialog = driver.TopLevel(L"#32770", L"Data Transfer");
    if (!dialog || !Driver::Child(dialog, IDC_XFER_TITLE))
        return nullptr;
    const bool start = Driver::Visible(Driver::Child(dialog, IDC_XFER_START));
    return start == selection ? dialog : nullptr;
}

// Answers a merge conflict dialog with Yes to All; true when one showed.
bool AnswerMergeQuestion(Driver& driver)
{
    HWND question = driver.TopLevel(L"#32770", nullptr);
    HWND all = question ? Driver::Child(question, IDC_MERGE_YES_TO_ALL) : nullptr;
    if (!Driver::Visible(all))
        return false;
    std::printf("    [merge] \"%ls\" -> Yes to All\n", Driver::Text(question).c_str());
    Driver::Press(question, IDC_MERGE_YES_TO_ALL);
    driver.WaitUntil([&] { return !IsWindow(question) || !IsWindowVisible(question); }, 10000);
    return true;
}

void Journey::ReceivedAndMerged()
{
    // The first receiver, holding what it was sent, on the preferred port.
    const std::vector<std::string> ports = EnvironmentList("QUENDEL_TEST_PORTS");
    const std::vector<std::string> names = EnvironmentList("QUENDEL_TEST_SIMS");
    ASSERT_FALSE(names.empty());
    ReceiverControlClient sim;
    ASSERT_TRUE(sim.Connect(names[0], 20000));
    for (const char* command : {"mfault clear", "faults flip=0 drop=0 loseack=0 delayack=0 ackjitter=0",
                                "profile speed=0x0F kinds=0x808040,0x808040,0x808040 flags=auto objects=auto "
                                "offer=auto twophase=0",
                                "play receive"})
        ASSERT_EQ("ok", sim.Command(command)) << command;
    Command(ID_COM_PORT_SETUP);
    HWND settings = m_Driver.WaitTopLevel(L"#32770", L"COM Port Settings", 20000);
    ASSERT_NE(nullptr, settings);
    HWND portList = Driver::Child(settings, IDC_COM_PORT);
    const int port = FindItem(m_Driver.ComboTexts(portList), ports[0], false);
    ASSERT_GE(port, 0) << ports[0];
    Driver::ChooseItem(portList, port);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return SendMessageW(portList, CB_GETCURSEL, 0, 0) == port; }, 10000));
    Shot("com-port-settings", settings);
    Driver::Command(settings, IDC_COM_OK);
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return !IsWindow(settings); }, 10000));

    // Maps into a new map set, the mission data merged.
    m_Driver.SetAnswer(L"Add To Map Set", IDNO);
    m_Driver.SetAnswer(L"Merge Data", IDYES);
    Command(ID_FILE_RECEIVE);
    HWND selection = nullptr;
    ASSERT_TRUE(m_Driver.WaitUntil([&] { return (selection = ReceiveDialog(m_Driver, true)) != nullptr; }, 30000));
    Shot("receive-selection", selection);
    Driver::Command(selection, IDC_XFER_START);
    HWND transfer = nullptr;
    ASSERT_TRUE(m_Driver.WaitUntil(
        [&] {
            transfer = ReceiveDialog(m_Driver, false);
            return transfer && Driver::Visible(Driver::Child(transfer, IDOK));
        },
        180000));
    const int shown = Driver::Visible(Driver::Child(transfer, IDC_XFER_STATUS)) ? IDC_XFER_STATUS : IDC_XFER_RESULT;
    EXPECT_EQ("Complete", Narrow(Driver::Text(Driver::Child(transfer, shown))));
    Shot("receive-complete", transfer);
    Driver::Command(transfer, IDOK);
    // Every received item exists already: the replace questions, Yes to All.
    int merges = 0;
    ASSERT_TRUE(m_Driver.WaitUntil(
        [&] {
            merges += AnswerMergeQuestion(m_Driver) ? 1 : 0;
            return merges > 0 && !ReceiveDialog(m_Driver, false) && IsWindowEnabled(m_Main);
        },
        60000));
    EXPECT_EQ(1, merges);
    std::vector<std::wstring> captions;
    for (const SeenBox& box : m_Driver.TakeSeen())
        captions.push_back(box.Caption);
    EXPECT_EQ((std::vector<std::wstring>{L"Add To Map Set", L"Merge Data"}), captions);
    m_Driver.ClearAnswer(L"Add To Map Set");
    m_Driver.ClearAnswer(L"Merge Data");
    Shot("received-mission");

    // Both saved: the received map set equals the one sent, the mission is
    // what it was.
    ShowTab(0);
    WaitTitle(L"Quendel - [Map Set.tsm*]");
    Shot("received-maps");
    Command(ID_FILE_SAVE_AS);
    AnswerFileDialog(L"Save As", FilePath(L"RECEIVED.tsm"), 1);
    WaitTitle(L"Quendel - [RECEIVED.tsm]");
    ShowTab(4);
    Command(ID_FILE_SAVE);
    WaitTitle(L"Quendel - [JOURNEY.csv]");
    TessarySet sent, received;
    ASSERT_TRUE(sent.Load(FilePath(L"JOURNEY.tsm")));
    ASSERT_TRUE(received.Load(FilePath(L"RECEIVED.tsm")));
    EXPECT_TRUE(RecordsOf(sent) == RecordsOf(received));
    CheckMissionFile(FilePath(L"JOURNEY.csv"), true);
}

// ---- 7. Exit

void Journey::ExitWithoutQuestions()
{
    m_Driver.SetAnswer(L"Save Changes", IDNO);  // counted as a fault below
    Command(ID_APP_EXIT);
    EXPECT_EQ(0, m_Driver.WaitExit(120000));
    m_Main = nullptr;
    for (const SeenBox& box : m_Driver.TakeSeen())
        ADD_FAILURE() << "asked \"" << Narrow(box.Caption) << "\": " << Narrow(box.Text);
    // No link program outlives its transfer.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        EXPECT_NE(0, lstrcmpiW(entry.szExeFile, L"Porvex.exe")) << "Porvex " << entry.th32ProcessID << " left";
    CloseHandle(snapshot);
    // The first run stored its window placement.
    DWORD size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, L"Software\\Halcyra\\GPS\\Quendel\\Windows", L"Left",
                                          RRF_RT_ANY, nullptr, nullptr, &size));
}

TEST_F(Journey, FromDeliveredMapsToSixteenReceivers)
{
    Step("1. start with no document", &Journey::StartWithNoDocument);
    Step("2. maps delivered into a new map set", &Journey::MapsDelivered);
    Step("2. Vector Preview shows the vector map", &Journey::VectorPreviewShowsTheVectorMap);
    Step("2. Raster Preview shows the raster", &Journey::RasterPreviewShowsTheRaster);
    Step("3. new mission data", &Journey::NewMissionData);
    Step("3. 25 waypoints typed in the Waypoints grid", &Journey::WaypointsTyped);
    Step("3. two routes of 10 legs in the Routes page", &Journey::RoutesBuilt);
    Step("3. an alert of each kind", &Journey::AlertsOfEachKind);
    Step("3. waypoints and a route with the mouse", &Journey::WaypointsAndRouteWithTheMouse);
    Step("4. saved (tsm compressed, tsd, CSV)", &Journey::SavedAndWrittenAsCsv);
    Step("4. closed and opened again", &Journey::ClosedAndOpenedAgain);
    Step("5. sent to sixteen receivers at once", &Journey::SentToSixteenReceivers);
    Step("6. received and merged", &Journey::ReceivedAndMerged);
    m_Stopped = false;  // the program ends in every case
    if (m_Main)
        Step("7. exit", &Journey::ExitWithoutQuestions);
    if (m_Driver.Process() && WaitForSingleObject(m_Driver.Process(), 0) != WAIT_OBJECT_0)
        TerminateProcess(m_Driver.Process(), 99);
}

} // namespace
