// The vector preview in a harness window that answers the main window's
// getters: projection, zoom steps and status texts, drawing of vector
// records into the back buffer and onto the window, the receiver display,
// the polar hatch, messages instead of maps, pan drag, the preview menu and
// damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "shell/QuendelStatusBar.h"
#include "shell/ShellMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/views/VectorRecordBuilder.h"
#include "views/preview/PreviewMenu.h"
#include "views/preview/ReceiverPalette.h"
#include "views/preview/VectorPreview.h"

using testrecords::Feature;
using testrecords::Symbol;
using testrecords::VectorRecord;
using testrecords::Vertex;

namespace {

constexpr double PixelsPerRadian = 20.0 / 10000.0 * SphereRadius;  // at "10km"
constexpr double Deg = 3.141592653589793 / 180.0;

struct Harness
{
    HWND window = nullptr;
    TessarySet* mapSet = nullptr;
    MissionDatabase* database = nullptr;
    QuendelStatusBar statusBar;
    int updateUi = 0;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Harness*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self)
        {
            switch (msg)
            {
            case WM_GET_MAPSET:
                return reinterpret_cast<LRESULT>(self->mapSet);
            case WM_GET_STATUSBAR:
                return reinterpret_cast<LRESULT>(&self->statusBar);
            case WM_GET_MISSIONDATABASE:
                return reinterpret_cast<LRESULT>(self->database);
            case WM_UPDATE_UI:
                ++self->updateUi;
                return 0;
            case WM_ENTERIDLE:
                if (self->onMenuIdle)
                    self->onMenuIdle();
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    std::function<void()> onMenuIdle;

    Harness(TessarySet* set, MissionDatabase* db) : mapSet(set), database(db)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PreviewHarness";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassW(&wc);
        window = CreateWindowExW(0, L"PreviewHarness", L"Vector preview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                 0, 640, 480, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        statusBar.Create(window, GetModuleHandleW(nullptr));
        RECT client;
        GetClientRect(window, &client);
        statusBar.SetPaneWidths(client);
        statusBar.ShowWindow(SW_SHOW);
        ShowWindow(window, SW_SHOW);
    }
    ~Harness() { DestroyWindow(window); }
};

// The test map: a box 2 x 0.006 rad about (0, 0) with known features, by
// pixel offsets from the view centre at the starting scale.
Vertex At(double dx, double dy, int role = 0, int level = 0)
{
    return Vertex{-dy / PixelsPerRadian, dx / PixelsPerRadian, role, level};
}

VectorRecord TestMap()
{
    VectorRecord map;
    map.north = 0.003;
    map.south = -0.003;
    map.east = 0.01;
    map.west = -0.01;
    // Point symbols: a 4 x 2 mark (bottom row full, top row its left pixel),
    // and one whose threshold hides it at this scale.
    map.points = {Symbol{"PEAK", {0x83, 4, 2, 0x36DB, 0x3000 | (3 << 9) | (3 << 6) | (3 << 3), 0x36DB}, 1000},
                  Symbol{"LOWSYM", {0x80, 1, 1, 0xC000}, 100}};
    map.points[0].icon = {0x83, 4, 2, uint16_t((3 << 12) | (3 << 9) | (3 << 6) | (3 << 3)),
                          uint16_t((3 << 12) | (5 << 9) | (5 << 6) | (5 << 3))};
    map.lines = {Symbol{"ROAD", {0x80, 1, 1, 0xC000}, 1000}};
    map.areas = {Symbol{"FOREST", {0x80, 1, 1, 0x8000}, 1000}, Symbol{"NOTHING", {0x83, 1, 1, 5 << 12}, 1000}};
    map.features = {
        Feature{1, 0, {{At(-60, -10)}}, "HILL"},
        Feature{0, 1, {{At(-40, -10)}}, ""},
        Feature{4, 0, {{At(10, -30, 1), At(50, -30, 2), At(10, 10, 3)}}, ""},
        Feature{4, 1, {{At(60, -30, 1), At(100, -30, 2), At(60, 10, 3)}}, ""},
        Feature{4, 0, {{At(10, 15, 1), At(40, 15, 2), At(10, 30, 3), At(10, 30, 3)}}, ""},
        Feature{2, 0, {{At(-100, 20, 0, 7), At(-90, 30, 0, 6), At(-80, 20, 0, 0)}}, ""},
    };
    return map;
}

class VectorPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MissionPreviewData::DestroyInstance();
        harness.reset(new Harness(&mapSet, &database));
        preview.reset(new VectorPreview(&mapSet));
        const RECT rect = {0, 0, 420, 320};
        ASSERT_TRUE(preview->Create(harness->window, rect, 154));
        preview->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        preview.reset();
        harness.reset();
        MissionPreviewData::DestroyInstance();
    }

    void Add(const VectorRecord& map) { ASSERT_TRUE(mapSet.InsertObject(map.Build(), -1)); }
    void Show(const std::vector<int>& indices)
    {
        preview->ShowMaps(indices);
        Redraw();
    }
    void Redraw()
    {
        preview->ForceInvalidate();
        UpdateWindow(preview->m_hWnd);
    }
    SIZE View() const { return preview->GetViewSize(); }
    // Back-buffer index and painted colour at an offset from the view centre.
    int Index(int dx, int dy) const
    {
        return preview->m_BackBuffer.GetIndex(View().cx / 2 + dx, View().cy / 2 + dy);
    }
    COLORREF Painted(int x, int y)
    {
        RECT client;
        GetClientRect(preview->m_hWnd, &client);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageW(preview->m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const COLORREF color = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return color;
    }
    std::string Pane(int pane) { return harness->statusBar.GetPaneText(pane); }
    void Picture(const char* what) { testsupport::SaveScreenshot(harness->window, "views_preview_test", what); }

    TessarySet mapSet;
    MissionDatabase database;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<VectorPreview> preview;
};

TEST_F(VectorPreviewTest, DrawsTheFeaturesOfARecord)
{
    Add(TestMap());
    Show({0});
    Picture("features");
    EXPECT_EQ(Index(0, 0), 0);  // map background
    EXPECT_EQ(Index(0, -45), PaletteWhite);  // outside the map box
    EXPECT_EQ(Index(20, -20), 2);        // 1 x 1 pattern of value 2
    EXPECT_EQ(Index(70, -20), 0);        // value 5 leaves the background
    // The 4 x 2 mark: its bottom-left pixel at x - 2, y + 1.
    EXPECT_EQ(Index(-62, -9), 3);
    EXPECT_EQ(Index(-59, -9), 3);
    EXPECT_EQ(Index(-58, -9), 0);
    EXPECT_EQ(Index(-62, -10), 3);
    EXPECT_EQ(Index(-61, -10), 0);
    EXPECT_EQ(Index(-40, -10), 0);       // threshold below the metres per pixel
    // The polyline skips its level-6 point but keeps its first point.
    EXPECT_EQ(Index(-100, 20), 3);
    EXPECT_EQ(Index(-90, 20), 3);
    EXPECT_EQ(Index(-90, 30), 0);
    // Repeated vertices fill their triangle once.
    const SIZE view = View();
    const auto& hits = preview->m_HitMap[std::size_t(view.cy / 2 + 20) * std::size_t(view.cx) + std::size_t(view.cx / 2 + 14)];
    EXPECT_EQ(hits.size(), 1u);

    // Hovering the labelled point names it.
    const LPARAM at = MAKELPARAM(view.cx / 2 - 61, view.cy / 2 - 9);
    SendMessageW(preview->m_hWnd, WM_MOUSEMOVE, 0, at);
    char text[256] = "";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = preview->m_hWnd;
    tool.uId = 154;
    tool.lpszText = text;
    SendMessageA(preview->GetTooltip(), TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "MAP: PEAK\r\n         HILL");

    // With the editor on no map feature enters the hit map.
    MissionPreviewData::Instance()->SetEditorEnabled(TRUE);
    Redraw();
    EXPECT_EQ(Index(20, -20), 2);
    for (const auto& list : preview->m_HitMap)
        ASSERT_TRUE(list.empty());
}

}  // namespace
