// The Map Set Objects page: the object list with its limit row and memory
// left, the information pane that edits record heads, and the page's
// selection, keys, clicks and renames, on real windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "mapset/document/TessarySet.h"
#include "mapset/records/ObjectRecords.h"
#include "resources/resource.h"
#include "shell/controls/MagVarEditor.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/Splitter.h"
#include "shell/controls/TabControl.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "views/mapset/MSOTabPage.h"
#include "views/mapset/MapInformation.h"
#include "views/mapset/QuendelListView.h"
#include "views/preview/RasterPreviewTabPage.h"

namespace {

const char* const TestName = "mapset_objects";
constexpr double Pi = 3.14159265358979323846;

// Dispatches every message already queued for this thread and returns as soon as the queue is
// empty, without waiting. Tests call it after each action so that posted repaints, notifications
// and deferred work run before anything is checked.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A top-level window with a map set that hosts the page, as the main window
// does, and records what the page sends it.
class PageHarness
{
public:
    // Registers the window class without checking the result, so every harness after the first
    // reuses the class with the same Proc. The window is topmost because ListPicture copies the
    // list's pixels from the screen, where a covering window would spoil the copy.
    explicit PageHarness(int width = 900, int height = 420)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MapSetObjectsHarness";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassW(&wc);
        window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Map Set Objects", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                 0, width, height, nullptr, nullptr, wc.hInstance, nullptr);
        // The pointer is stored only after creation, so messages sent during CreateWindowExW find
        // no harness and go to DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        RECT client;
        GetClientRect(window, &client);
        page.reset(new MSOTabPage);
        // The page fills the client area. Tests assert 'created' before touching the list or the
        // pane.
        created = page->Create(window, client, 1092) != 0;
        // The list and the pane belong to the page, so these pointers stay valid only until
        // page.reset() in the destructor.
        page->GetListView(&list);
        pane = page->GetInformationPane();
        page->Show(SW_SHOW);
        ShowWindow(window, SW_SHOW);
        Pump();
    }
    ~PageHarness()
    {
        // The set tells the list it closed before the list goes.
        mapSet.Close();
        page.reset();
        DestroyWindow(window);
    }

    // Answers the page's WM_GET_MAPSET with the harness's own set, which is how the page finds its
    // document. It also records each WM_SHOW_TAB_PAGE request and counts LVN_ITEMCHANGED
    // notifications. Every other WM_NOTIFY code is swallowed with 0.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<PageHarness*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            switch (msg) {
            case WM_GET_MAPSET:
                return reinterpret_cast<LRESULT>(&self->mapSet);
            case WM_SHOW_TAB_PAGE:
                self->shownPages.push_back(std::make_pair(wParam, lParam));
                return 0;
            case WM_NOTIFY:
                if (reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED)
                    ++self->itemChanges;
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    void Shot(const char* what) { testsupport::SaveScreenshot(window, TestName, what); }

    // Destroyed after the destructor body has run, which is after the window and the page are
    // gone.
    TessarySet mapSet;
    HWND window = nullptr;
    std::unique_ptr<MSOTabPage> page;
    QuendelListView* list = nullptr;
    MapInformation* pane = nullptr;
    bool created = false;
    std::vector<std::pair<WPARAM, LPARAM>> shownPages;
    int itemChanges = 0;
};

// ---- Records

uint16_t* Image(const std::string& name, uint32_t rows = 1, uint32_t columns = 8)
{
    // MakeImageRecord takes columns before rows, the reverse of this helper's parameter order.
    return MakeImageRecord(columns, rows, 1, name);
}

uint16_t* Raster(const std::string& name, uint32_t scale = 250000)
{
    uint16_t* record = MakeRasterRecord(16, 4, 1, name);
    // The scale is set after the record is built. The default 250000 is what the list and the pane
    // later show as "1:250,000".
    reinterpret_cast<RasterRecord*>(record)->Scale = scale;
    return record;
}

uint16_t* Vector(const std::string& name)
{
    return MakeVectorRecord({{6}}, 0, 1, name);
}

// An image of exactly 'words' words.
uint16_t* ImageOfWords(const std::string& name, uint32_t words)
{
    // Passes the words left after the fixed part as rows, each row of 8 columns adding one word.
    // For example, 1024 words give a pane height of 974 pixels, and Image("THIRD", 100) comes to
    // 150 words, or 300 bytes. 'words' must not be below ImageRecordFixedWords, since the
    // subtraction is unsigned.
    return Image(name, words - ImageRecordFixedWords);
}

// Reads one column for every row, including the limit row and "Space Remaining".
std::vector<std::string> Column(QuendelListView& list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    return texts;
}

std::vector<int> SelectedRows(QuendelListView& list)
{
    std::vector<int> rows;
    // LVM_GETNEXTITEM starting from -1 searches from the first row; each later call starts after
    // the previous hit, until -1 ends the loop. The result holds list rows, not object indices.
    for (int row = -1; (row = static_cast<int>(list.SendMessage(LVM_GETNEXTITEM, row, LVNI_SELECTED))) != -1;)
        rows.push_back(row);
    return rows;
}

std::vector<int> SelectedObjects(QuendelListView& list)
{
    // GetSelectedObjects hands back an array that the caller releases with std::free. std::free
    // does nothing when 'indices' stays null.
    int* indices = nullptr;
    int count = 0;
    std::vector<int> objects;
    if (list.GetSelectedObjects(&indices, &count))
        objects.assign(indices, indices + count);
    std::free(indices);
    return objects;
}

void SelectRows(QuendelListView& list, const std::vector<int>& rows)
{
    // Rows are selected one by one after clearing the selection. The list may refuse rows that
    // stand for no object, as SelectedRows shows afterwards.
    list.DeselectAll();
    for (int row : rows)
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// ---- Pixels of the painted list (the harness stays above other windows)

class ListPicture
{
public:
    // Pixels on the left of a row that the list leaves to its background.
    static constexpr int RowMargin = 3;

    // Builds a memory bitmap the size of the list's client area. It repaints the list
    // synchronously, then copies what the window shows into the bitmap. Every query after that
    // reads this single frozen copy.
    explicit ListPicture(HWND list) : m_List(list)
    {
        RECT client;
        GetClientRect(list, &client);
        m_Width = client.right;
        m_Height = client.bottom;
        HDC screen = GetDC(nullptr);
        m_Dc = CreateCompatibleDC(screen);
        m_Bitmap = CreateCompatibleBitmap(screen, m_Width, m_Height);
        ReleaseDC(nullptr, screen);
        m_Old = SelectObject(m_Dc, m_Bitmap);
        // As painted on the screen (the list draws through its parent).
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Makes sure batched GDI drawing has reached the screen before the copy.
        GdiFlush();
        HDC window = GetDC(list);
        BitBlt(m_Dc, 0, 0, m_Width, m_Height, window, 0, 0, SRCCOPY);
        ReleaseDC(list, window);
    }
    ~ListPicture()
    {
        SelectObject(m_Dc, m_Old);
        DeleteObject(m_Bitmap);
        DeleteDC(m_Dc);
    }

    // The row's rectangle less the margin the list leaves on its left
    // and the edge lines where a focus frame goes.
    RECT Row(int row) const
    {
        RECT rect = {};
        // LVM_GETITEMRECT reads the kind of rectangle wanted from 'left' on input.
        rect.left = LVIR_BOUNDS;
        SendMessageW(m_List, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        rect.left += RowMargin;
        rect.right = std::min<LONG>(rect.right, m_Width);
        rect.top += 1;
        rect.bottom = std::min<LONG>(rect.bottom - 1, m_Height);
        return rect;
    }
    COLORREF Background(int row) const
    {
        const RECT rect = Row(row);
        // Samples one pixel just inside the margin, at the row's vertical middle.
        return GetPixel(m_Dc, rect.left + 1, (rect.top + rect.bottom) / 2);
    }
    // Whether some pixel of the row has the colour.
    bool Has(int row, COLORREF color) const
    {
        const RECT rect = Row(row);
        // Extent leaves 'right' at -1 when no pixel matches, so any value of 0 or more means the
        // colour was found.
        return Extent(row, color, rect.left, rect.right).right >= 0;
    }
    // The extent of the pixels of a colour within a part [left, right) of a row.
    RECT Extent(int row, COLORREF color, int left, int right) const
    {
        const RECT rect = Row(row);
        // Starts with an empty extent and grows it to include each matching pixel. 'right' and
        // 'bottom' end as the last matching column and row, inclusive, not one past them.
        RECT extent = {INT_MAX, INT_MAX, -1, -1};
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = std::max<int>(left, rect.left); x < std::min<int>(right, rect.right); ++x)
                if (GetPixel(m_Dc, x, y) == color) {
                    extent.left = std::min<LONG>(extent.left, x);
                    extent.top = std::min<LONG>(extent.top, y);
                    extent.right = std::max<LONG>(extent.right, x);
                    extent.bottom = std::max<LONG>(extent.bottom, y);
                }
        return extent;
    }
    HDC Dc() const { return m_Dc; }

private:
    HWND m_List;
    int m_Width = 0;
    int m_Height = 0;
    HDC m_Dc = nullptr;
    HBITMAP m_Bitmap = nullptr;
    HGDIOBJ m_Old = nullptr;
};

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);

// ---- The object list

TEST(ObjectListTest, RowsLimitRowAndSpaceRemainingFollowTheMapSet)
{
    // One map set state per case: the rows expected, where the limit row sits (-1 for none), the
    // "Space Remaining" text, and whether that text is drawn red for exceeded memory instead of
    // blue.
    struct Case
    {
        const char* name;
        bool open;
        unsigned megabytesPerBank;  // 0: the default model
        std::function<void(TessarySet&)> fill;
        int rows;
        int limitRow;
        const char* spaceText;
        bool exceeded;
    };
    // A 1 MB bank holds 1048576 / 2 = 524288 words, and this size is 27 words less. Two objects of
    // this size make the "exact-fit" case show 0.00 KB.
    const uint32_t bankWords = 1048576 / 2 - 27;  // of a 1 MB bank
    const Case cases[] = {
        {"none", false, 0, nullptr, 1, -1, nullptr, false},
        {"empty", true, 0, nullptr, 1, -1, "32,767.89  KB", false},
        {"101-objects",
         true,
         0,
         [](TessarySet& set) {
             // Each default image is 51 words (102 bytes), so 101 of them take 10302 bytes, or
             // 10.06 KB. 32,767.89 less 10.06 gives the expected 32,757.83.
             for (int i = 0; i < 101; ++i)
                 ASSERT_TRUE(AddRecord(set, Image("IMAGE" + std::to_string(i))));
         },
         103,
         100,
         "32,757.83  KB",
         false},
        {"exact-fit",
         true,
         1,
         [&](TessarySet& set) {
             ASSERT_TRUE(AddRecord(set, ImageOfWords("FIRST", bankWords)));
             ASSERT_TRUE(AddRecord(set, ImageOfWords("SECOND", bankWords)));
         },
         4,
         1,
         "0.00  KB",
         false},
        {"over-memory",
         true,
         1,
         [&](TessarySet& set) {
             ASSERT_TRUE(AddRecord(set, ImageOfWords("FIRST", bankWords)));
             ASSERT_TRUE(AddRecord(set, ImageOfWords("SECOND", bankWords)));
             // The third image is 150 words, or 300 bytes, beyond the exact fit. 300 / 1024 shows
             // as -0.29 KB, and the row turns red.
             ASSERT_TRUE(AddRecord(set, Image("THIRD", 100)));
         },
         5,
         1,
         "-0.29  KB",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness harness(700, 420);
        ASSERT_TRUE(harness.created);
        QuendelListView& list = *harness.list;
        TessarySet& set = harness.mapSet;
        // Zero keeps the set's default memory model. With one megabyte per bank, the limit row
        // appears after the first object.
        if (c.megabytesPerBank)
            ASSERT_TRUE(set.SetMemoryModel(2, c.megabytesPerBank, 100));
        if (c.open)
            ASSERT_TRUE(set.New(L"Map Set.tsm"));
        if (c.fill)
            c.fill(set);
        Pump();

        ASSERT_EQ(list.GetItemCount(), c.rows);
        EXPECT_EQ(list.GetLimitRow(), c.limitRow);
        const std::vector<std::string> names = Column(list, 0);
        const int last = c.rows - 1;
        // With no set loaded, the single message row selects nothing. Selecting it gives the same
        // state value that selecting only "Space Remaining" gives later.
        if (!c.open) {
            EXPECT_EQ(names[0], "No map set loaded");
            EXPECT_TRUE(SelectedRows(list).empty());
            EXPECT_EQ(list.GetSelectionState(), 0);
            list.SelectRow(0);
            EXPECT_EQ(list.GetSelectionState(), 0x4);
            continue;
        }
        EXPECT_EQ(names[last], "Space Remaining");
        EXPECT_EQ(list.GetItemText(last, 1), c.spaceText);
        for (int row = 0; row < last; ++row) {
            const int object = list.RowToObjectIndex(row);
            // The limit row maps to the object above it. Rows below it map to row - 1, so the
            // 101-object case has 103 rows with the limit row at 100.
            if (row == c.limitRow) {
                EXPECT_EQ(names[row], "***");
                EXPECT_EQ(object, row - 1);
                continue;
            }
            EXPECT_EQ(names[row], set.GetObjectName(object)) << row;
            EXPECT_EQ(list.ObjectIndexToRow(object), row);
            EXPECT_EQ(list.FindRow(set.GetObjectName(object).c_str()), row);
        }

        // Rows outside the visible area are not painted, so the last row is scrolled into view
        // before its pixels are read.
        list.EnsureVisible(last);
        Pump();
        harness.Shot((std::string("list-") + c.name).c_str());
        const ListPicture picture(list);
        EXPECT_EQ(picture.Background(last), White);
        EXPECT_TRUE(picture.Has(last, c.exceeded ? RGB(255, 0, 0) : RGB(0, 0, 255)));
        EXPECT_FALSE(picture.Has(last, c.exceeded ? RGB(0, 0, 255) : RGB(255, 0, 0)));
        if (c.limitRow != -1) {
            // The limit row is grey with white text, the row after it is light grey with black
            // text, and the row before it stays white.
            EXPECT_EQ(picture.Background(c.limitRow), RGB(127, 127, 127));
            EXPECT_TRUE(picture.Has(c.limitRow, White));
            EXPECT_EQ(picture.Background(c.limitRow + 1), RGB(192, 192, 192));
            EXPECT_TRUE(picture.Has(c.limitRow + 1, Black));
            if (c.limitRow > 0) {
                EXPECT_EQ(picture.Background(c.limitRow - 1), White);
                EXPECT_TRUE(picture.Has(c.limitRow - 1, Black));
            }
        }
    }
}

TEST(ObjectListTest, ObjectTextsAndASizeWiderThanItsColumn)
{
    PageHarness harness;
    ASSERT_TRUE(harness.created);
    QuendelListView& list = *harness.list;
    ASSERT_TRUE(harness.mapSet.New(L"Map Set.tsm"));
    ASSERT_TRUE(AddRecord(harness.mapSet, ImageOfWords("PICTURE", 1024)));
    ASSERT_TRUE(AddRecord(harness.mapSet, Raster("TOPO 50")));
    ASSERT_TRUE(AddRecord(harness.mapSet, Vector("ROADS")));
    Pump();

    // Only the image's size has a known value. The raster and vector sizes are read back from the
    // list, so for those rows only the other columns are really checked.
    const std::vector<std::vector<std::string>> expected = {
        {"PICTURE", "2.00  KB", "Image", ""},
        {"TOPO 50", list.GetItemText(1, 1), "Raster Map", "1:250,000"},
        {"ROADS", list.GetItemText(2, 1), "Vector Map", ""},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(list.GetItemText(row, column), expected[row][column]) << row << "," << column;
    // The bar dragged right shows every column.
    HWND bar = harness.page->GetSplitter()->m_hWnd;
    // Starts the drag 2 pixels into the bar, then moves to page point (460, 20) mapped into the
    // bar's coordinates, widening the list past 420 pixels.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 20));
    POINT to = {460, 20};
    MapWindowPoints(*harness.page, bar, &to, 1);
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
    RECT listRect;
    GetWindowRect(list, &listRect);
    EXPECT_GT(listRect.right - listRect.left, 420);
    harness.Shot("list-types");

    // Right-aligned while it fits: the text ends 4 pixels before the column's end.
    const auto sizeCell = [&list] {
        RECT cell = {};
        cell.top = 1;
        cell.left = LVIR_BOUNDS;
        list.SendMessage(LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        return cell;
    };
    RECT size = sizeCell();
    {
        const ListPicture picture(list);
        const RECT text = picture.Extent(0, Black, size.left, size.right);
        // Allows 6 pixels where the text should end 4 before the column's end. The left bound
        // checks that the text does not start at the cell's left edge.
        EXPECT_GE(text.right, size.right - 6);
        EXPECT_GT(text.left, size.left + 8);
    }
    // Too narrow: left-aligned and cut, ending in dots on the baseline.
    list.SendMessage(LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(34, 0));
    Pump();
    harness.Shot("list-size-cut");
    size = sizeCell();
    const ListPicture picture(list);
    const RECT text = picture.Extent(0, Black, size.left, size.right);
    ASSERT_GE(text.right, text.left);
    EXPECT_LE(text.left, size.left + ListPicture::RowMargin + 5);
    // Looks only at the last 5 columns of the text. If their topmost black pixel is within 2 of
    // the text's bottom, they are dots on the baseline rather than letters.
    const RECT tail = picture.Extent(0, Black, text.right - 5, text.right + 1);
    EXPECT_GE(tail.top, text.bottom - 2) << "the last pixels are dots";
}

TEST(ObjectListTest, SelectionStateAndSelectedObjectsAroundTheLimitRow)
{
    PageHarness harness;
    ASSERT_TRUE(harness.created);
    QuendelListView& list = *harness.list;
    ASSERT_TRUE(harness.mapSet.New(L"Map Set.tsm"));
    // 102 objects give rows 0-99 for objects 0-99, the limit row at 100, objects 100 and 101 at
    // rows 101 and 102, and "Space Remaining" at 103.
    for (int i = 0; i < 102; ++i)
        ASSERT_TRUE(AddRecord(harness.mapSet, Image("IMAGE" + std::to_string(i))));
    Pump();
    ASSERT_EQ(list.GetLimitRow(), 100);
    const int last = list.GetItemCount() - 1;

    list.SelectAll();
    EXPECT_EQ(list.GetSelectionState(), 0x1F0);
    std::vector<int> selected = SelectedRows(list);
    EXPECT_EQ(selected.size(), 102u);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), 100), 0);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), last), 0);

    // The limit row and "Space Remaining" never stand for an object.
    SelectRows(list, {99, 100, 101, last});
    // Row 101 stands for object 100, so the four rows come down to objects 99 and 100. The list
    // then drops the limit row and the last row from its own selection.
    EXPECT_EQ(SelectedObjects(list), (std::vector<int>{99, 100}));
    EXPECT_EQ(list.GetSelectionState(), 0x10 | 0x80);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{99, 101}));

    SelectRows(list, {last});
    EXPECT_EQ(list.GetSelectionState(), 0x4);
    EXPECT_TRUE(SelectedObjects(list).empty());
    SelectRows(list, {0, last});
    EXPECT_EQ(list.GetSelectionState(), 0x10 | 0x20);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0}));

    // With no selection the insertion point is the end of the list.
    list.DeselectAll();
    // With nothing selected, the mark maps to object 102, one past the last object, so new objects
    // go at the end.
    EXPECT_EQ(list.RowToObjectIndex(list.SyncSelectionMark()), 102);
    list.SelectRow(101);
    EXPECT_EQ(list.RowToObjectIndex(list.SyncSelectionMark()), 100);

    // A move follows the object over the limit row.
    EXPECT_EQ(list.MoveSelectedObject(-1), 99);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{99}));
    EXPECT_EQ(list.GetItemText(99, 0), "IMAGE100");
    EXPECT_EQ(list.GetItemText(101, 0), "IMAGE99");
    harness.Shot("list-moved-over-limit");
}

// ---- The information pane

struct PaneRowText
{
    int row;
    std::string title;
    std::string value;
};

// Swaps '@' for byte 0xB0, the degree sign in Windows-1252, so expected values can be written in
// plain ASCII.
std::string Degrees(const char* text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '@')
            c = '\xB0';
    return out;
}

void ExpectPane(MapInformation& pane, int rows, const std::vector<PaneRowText>& expected)
{
    // The count is asserted first, so no row past the end is read. An ASSERT here returns only
    // from this helper, and the test goes on.
    ASSERT_EQ(pane.SendMessage(LVM_GETITEMCOUNT), rows);
    for (const PaneRowText& row : expected) {
        EXPECT_EQ(pane.GetTitleText(row.row), row.title) << row.row;
        EXPECT_EQ(pane.GetValueText(row.row), row.value) << row.row;
    }
}

// The sphere latitude's geodetic latitude in degrees for a point the sphere
// and the ellipsoid share the direction of.
double GeodeticDegrees(double sphereLatitude)
{
    // The WGS-84 first eccentricity squared. Dividing the tangent by 1 - e2 turns 0.3 rad (17.19
    // degrees) into about 17.30 degrees.
    const double e2 = 0.00669437999014;
    return std::atan(std::tan(sphereLatitude) / (1 - e2)) * 180 / Pi;
}

TEST(InformationPaneTest, RowsPerTypeAndMessages)
{
    PageHarness harness;
    ASSERT_TRUE(harness.created);
    QuendelListView& list = *harness.list;
    MapInformation& pane = *harness.pane;
    TessarySet& set = harness.mapSet;
    ASSERT_TRUE(set.New(L"Map Set.tsm"));
    ASSERT_TRUE(AddRecord(set, Raster("TOPO 50")));
    ASSERT_TRUE(AddRecord(set, Vector("ROADS")));
    ASSERT_TRUE(AddRecord(set, Vector("RIVERS")));
    ASSERT_TRUE(AddRecord(set, ImageOfWords("PICTURE", 1024)));
    Pump();
    // Before any row is selected, the pane shows one message row.
    ExpectPane(pane, 1, {{0, "Information not available", ""}});

    list.SelectRow(0);
    ExpectPane(pane, 17,
               {{0, "Name*", "TOPO 50"},
                {1, "Type", "Raster Map"},
                {3, "Date*", "Not Available"},
                {5, "Horizontal Datum/Ellipsoid*", "Not Available"},
                {7, "Magnetic Variation*", "Not Available"},
                {9, "MagVar Angle Rate*", "Not Available"},
                {10, "Maximum Latitude (WGS-84)", Degrees("11.51645@N")},
                {11, "Minimum Latitude (WGS-84)", Degrees("05.72958@N")},
                {12, "Maximum Longitude (WGS-84)", Degrees("040.10705@E")},
                {13, "Minimum Longitude (WGS-84)", Degrees("028.64789@E")},
                {14, "Scale", "1:250,000"},
                {15, "Latitude Scale (rads/pixel)", "0.033667"},
                {16, "Longitude Scale (rads/pixel)", "0.013333"}});
    harness.Shot("pane-raster");

    // Raster to vector rebuilds the rows; vector to vector rewrites the values.
    list.SelectRow(1);
    ExpectPane(pane, 14, {{0, "Name*", "ROADS"}, {1, "Type", "Vector Map"}, {2, "Size", list.GetItemText(1, 1)}});
    // atof stops at the degree sign, so only the number is compared. The latitudes are compared
    // after the conversion and the longitude unconverted, from 0.3, 0.1 and 0.6 rad.
    const double north = std::atof(pane.GetValueText(10).c_str());
    const double east = std::atof(pane.GetValueText(12).c_str());
    EXPECT_NEAR(north, GeodeticDegrees(0.3), 1e-3);
    EXPECT_NEAR(east, 0.6 * 180 / Pi, 1e-4);
    EXPECT_NEAR(std::atof(pane.GetValueText(11).c_str()), GeodeticDegrees(0.1), 1e-3);
    harness.Shot("pane-vector");
    const HWND paneWindow = pane;
    // Writes a marker straight into subitem 2 of pane row 4. If the pane rebuilt its rows for
    // RIVERS, the marker would be gone when it is read back.
    LVITEMA marker = {};
    marker.iSubItem = 2;
    marker.pszText = const_cast<char*>("kept");
    SendMessageA(paneWindow, LVM_SETITEMTEXTA, 4, reinterpret_cast<LPARAM>(&marker));
    // Asks the pane to show object 2 (RIVERS) without going through the list.
    pane.SendMessage(WM_MAPINFO_SHOWOBJECT, MapInfoShowObject, 2);
    EXPECT_EQ(pane.GetValueText(0), "RIVERS");
    char kept[16] = {};
    marker.pszText = kept;
    marker.cchTextMax = sizeof kept;
    SendMessageA(paneWindow, LVM_GETITEMTEXTA, 4, reinterpret_cast<LPARAM>(&marker));
    EXPECT_STREQ(kept, "kept") << "rows of the same type are not rebuilt";

    list.SelectRow(3);
    ExpectPane(pane, 5,
               {{0, "Name*", "PICTURE"},
                {1, "Type", "Image"},
                {2, "Size", "2.00  KB"},
                {3, "Width (pixels)", "8"},
                {4, "Height (pixels)", "974"}});
    harness.Shot("pane-image");

    SelectRows(list, {0, 1});
    Pump();
    ExpectPane(pane, 1, {{0, "Multiple items selected", ""}});
    // LVM_EDITLABELA returns the edit box's handle, or 0 when the edit is refused.
    EXPECT_EQ(pane.SendMessage(LVM_EDITLABELA, 0), 0) << "the message row is not editable";
    harness.Shot("pane-multiple");
    SelectRows(list, {list.GetItemCount() - 1});
    Pump();
    ExpectPane(pane, 1, {{0, "Information not available", ""}});
    list.DeselectAll();
    Pump();
    ExpectPane(pane, 1, {{0, "Information not available", ""}});

    // Rows without a star refuse the edit before the box opens.
    list.SelectRow(0);
    // These are the rows the raster pane shows without a star. Each must refuse the edit, and no
    // edit box may be left open.
    for (int row : {1, 2, 10, 11, 12, 13, 14, 15, 16}) {
        EXPECT_EQ(pane.SendMessage(LVM_EDITLABELA, row), 0) << row;
        EXPECT_EQ(pane.SendMessage(LVM_GETEDITCONTROL), 0) << row;
    }
}

class PaneEditTest : public ::testing::Test
{
protected:
    // Object 0 is a raster and object 1 a vector. Selecting row 0 leaves the pane on the raster
    // for each test.
    void SetUp() override
    {
        ASSERT_TRUE(harness.created);
        ASSERT_TRUE(harness.mapSet.New(L"Map Set.tsm"));
        ASSERT_TRUE(AddRecord(harness.mapSet, Raster("TOPO 50")));
        ASSERT_TRUE(AddRecord(harness.mapSet, Vector("ROADS")));
        Pump();
        harness.list->SelectRow(0);
    }

    MapInformation& Pane() { return *harness.pane; }
    // Reads the set's stored record bytes directly, so checks see what the pane's writers stored,
    // not what it displays.
    const uint8_t* Record(int index)
    {
        uint16_t* record = nullptr;
        harness.mapSet.GetObject(index, &record);
        return reinterpret_cast<const uint8_t*>(record);
    }
    uint16_t Flags(int index)
    {
        uint16_t flags;
        // memcpy is used because the byte offsets need not be aligned for a uint16_t read; the
        // same holds for the other readers.
        std::memcpy(&flags, Record(index) + 50, sizeof flags);
        return flags;
    }
    float Real32At(int index, size_t offset)
    {
        Real32Field field;
        std::memcpy(&field, Record(index) + offset, sizeof field);
        return GetReal32(field);
    }
    std::string TextAt(int index, size_t offset)
    {
        char field[TextFieldBytes];
        std::memcpy(field, Record(index) + offset, sizeof field);
        return GetTextField(field);
    }

    // Opens the row's edit box; null when the row refused it.
    HWND Edit(int row) { return reinterpret_cast<HWND>(Pane().SendMessage(LVM_EDITLABELA, row)); }
    // Ends the edit with Enter and lets the pane read the record again.
    void Commit(HWND edit)
    {
        // Enter on the box ends the edit. Pump then lets the pane handle the result and read the
        // record again.
        SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }
    void Type(HWND edit, const std::string& text)
    {
        // Sends WM_CHAR one character at a time so the box's length limit applies, which
        // SetWindowTextA would bypass.
        for (char c : text)
            SendMessageW(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    std::string EditText(HWND edit)
    {
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }

    PageHarness harness;
};

// GetSystemTime gives UTC, formatted as day-month-year, for example "01-FEB-2003", the form the
// date field uses.
std::string TodayUtc()
{
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    SYSTEMTIME now;
    GetSystemTime(&now);
    char text[16];
    snprintf(text, sizeof text, "%02u-%s-%04u", now.wDay, months[now.wMonth - 1], now.wYear);
    return text;
}

TEST_F(PaneEditTest, FirstMagneticVariationAlsoDatesIt)
{
    HWND edit = Edit(7);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(Pane().m_MagVarEditor, nullptr);
    harness.Shot("pane-edit-magvar");
    // -3.5 degrees is stored in radians and shown as 003.5 W, since negative values are west.
    Pane().m_MagVarEditor->SetValue(-3.5);
    const int changes = harness.mapSet.GetChangeCount();
    Commit(edit);

    EXPECT_FLOAT_EQ(Real32At(0, 166), static_cast<float>(-3.5 * Pi / 180));
    EXPECT_TRUE(Flags(0) & 0x400);
    EXPECT_EQ(TextAt(0, 170), TodayUtc());
    EXPECT_TRUE(harness.mapSet.IsModified());
    EXPECT_GT(harness.mapSet.GetChangeCount(), changes);
    EXPECT_EQ(Pane().GetValueText(7), Degrees("003.5@W"));
    EXPECT_EQ(Pane().GetValueText(8), TodayUtc());
    // The commit ends the edit, and the pane releases its variation editor.
    EXPECT_EQ(Pane().m_MagVarEditor, nullptr);
    harness.Shot("pane-magvar-stored");

    // A second variation keeps its date; Esc changes nothing.
    edit = Edit(7);
    ASSERT_NE(edit, nullptr);
    Pane().m_MagVarEditor->SetValue(12);
    // Escape cancels the edit, so 12 never reaches the record and the row keeps 3.5 W.
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_EQ(Pane().GetValueText(7), Degrees("003.5@W"));
}

TEST_F(PaneEditTest, DateRateNamesAndFieldBounds)
{
    // A variation date on a map without variation makes it 0 east.
    HWND edit = Edit(8);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "01-FEB-2003");
    Commit(edit);
    EXPECT_EQ(TextAt(0, 170), "01-FEB-2003");
    EXPECT_EQ(Pane().GetValueText(7), Degrees("000.0@E"));
    EXPECT_EQ(Real32At(0, 166), 0.0f);

    edit = Edit(9);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "0.1");
    Commit(edit);
    EXPECT_TRUE(Flags(0) & 0x200);
    EXPECT_EQ(Pane().GetValueText(9), Degrees("+0.1@"));

    // The name box takes 16 characters, all stored.
    edit = Edit(0);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "");
    Type(edit, "ABCDEFGHIJKLMNOPQ");
    // The 17th character is refused by the box.
    EXPECT_EQ(EditText(edit), "ABCDEFGHIJKLMNOP");
    Commit(edit);
    EXPECT_EQ(TextAt(0, 52), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(harness.list->GetItemText(0, 0), "ABCDEFGHIJKLMNOP");

    // An empty text changes nothing.
    edit = Edit(4);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "");
    // An empty text leaves the field as it was.
    Commit(edit);
    EXPECT_FALSE(Flags(0) & 0x8000);
    EXPECT_EQ(Pane().GetValueText(4), "Not Available");

    // The writer bounds the field whatever the box allowed.
    harness.list->SelectRow(1);
    const std::string date = TextAt(1, 112);
    // The writer copies at most 17 characters and ends them with a zero byte at 94 + 17 = 111. The
    // field starting at byte 112 is unchanged.
    ASSERT_TRUE(Pane().WriteRow(4, std::string(40, 'S').c_str()));
    EXPECT_EQ(TextAt(1, 94), std::string(17, 'S'));
    EXPECT_EQ(Record(1)[94 + 17], 0);
    EXPECT_EQ(TextAt(1, 112), date);
    EXPECT_TRUE(Flags(1) & 0x8000);
    EXPECT_FALSE(Pane().WriteRow(1, "VECTOR")) << "Type is written by no writer";
}

// ---- The page in the main window

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD)
{
    // Ends whatever menu is open, so a right click's modal menu loop cannot hold the test if no
    // idle message comes.
    EndMenu();
}

class ObjectsPageTest : public MainWindowFixture
{
protected:
    ObjectsPageTest() : MainWindowFixture(TestName) {}

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Works on the main window's own set and object list rather than on a harness.
        set = OpenMapSet();
        list = window->m_ListView;
        ASSERT_NE(list, nullptr);
    }

    POINT RowPoint(int row)
    {
        RECT rect = {};
        rect.left = LVIR_BOUNDS;
        list->SendMessage(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        // Aims 20 pixels into the row at its vertical middle.
        return POINT{rect.left + 20, (rect.top + rect.bottom) / 2};
    }
    // The release waits in the queue: the list follows the mouse until a
    // button message comes.
    void Click(UINT down, UINT up, int row)
    {
        const POINT point = RowPoint(row);
        // The release must be posted before the press is sent. SendMessage does not return while
        // the list's own loop runs, and that loop ends on the queued release.
        list->PostMessage(up, 0, MAKELPARAM(point.x, point.y));
        list->SendMessage(down, 0, MAKELPARAM(point.x, point.y));
        Pump();
    }
    void Key(UINT key)
    {
        // The keys go straight to the list, bypassing the keyboard queue.
        list->SendMessage(WM_KEYDOWN, key, 0);
        list->SendMessage(WM_KEYUP, key, 0);
        Pump();
    }

    TessarySet* set = nullptr;
    QuendelListView* list = nullptr;
};

TEST_F(ObjectsPageTest, ArrowKeysStepOverTheLimitRowAndClicksSelectNothingThere)
{
    // 101 objects put the limit row at 100 and object 100 at row 101.
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(AddRecord(*set, Image("IMAGE" + std::to_string(i))));
    Pump();
    ASSERT_EQ(list->GetLimitRow(), 100);
    list->SelectRow(99);
    list->EnsureVisible(102);
    SetFocus(*list);
    // Down from row 99 skips the limit row and lands on row 101. The pane then shows IMAGE100, the
    // object that row stands for.
    Key(VK_DOWN);
    EXPECT_EQ(SelectedRows(*list), (std::vector<int>{101}));
    EXPECT_EQ(window->m_MapSetObjectsPage->GetInformationPane()->GetValueText(0), "IMAGE100");
    Shot("page-below-limit");
    Key(VK_UP);
    EXPECT_EQ(SelectedRows(*list), (std::vector<int>{99}));

    // A click on the limit row leaves no row selected.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 100);
    EXPECT_TRUE(SelectedRows(*list).empty());
}

TEST_F(ObjectsPageTest, DoubleClickAndEnterOpenThePreviewOfOneObject)
{
    ASSERT_TRUE(AddRecord(*set, Vector("ROADS")));
    ASSERT_TRUE(AddRecord(*set, Raster("TOPO 50")));
    Pump();
    RasterPreviewTabPage& raster = *window->m_RasterPreviewPage;

    // With two objects, row 2 is "Space Remaining". Clicking or double-clicking it must leave the
    // objects tab showing.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 2);  // "Space Remaining"
    Click(WM_LBUTTONDBLCLK, WM_LBUTTONUP, 2);
    EXPECT_EQ(window->m_CurrentTab, Quendel::MapSetObjectsTab);

    SelectRows(*list, {0, 1});
    // Enter with two objects selected opens no preview.
    Key(VK_RETURN);
    EXPECT_EQ(window->m_CurrentTab, Quendel::MapSetObjectsTab);
    EXPECT_TRUE(raster.GetEnabledMaps().empty());

    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 1);
    Click(WM_LBUTTONDBLCLK, WM_LBUTTONUP, 1);
    EXPECT_EQ(window->m_CurrentTab, Quendel::RasterPreviewTab);
    EXPECT_EQ(raster.GetEnabledMaps(), (std::vector<int>{1}));
    Shot("page-raster-opened");

    window->m_TabControl->SelectPage(0, true);
    Pump();
    // Display of object 1 is turned off first, so opening its preview must turn it back on.
    set->SetDisplayEnabled(1, false, false);
    list->SelectRow(1);
    Key(VK_RETURN);
    EXPECT_EQ(window->m_CurrentTab, Quendel::RasterPreviewTab);
    EXPECT_TRUE(set->IsDisplayEnabled(1));
    EXPECT_EQ(raster.GetEnabledMaps(), (std::vector<int>{1}));
}

TEST_F(ObjectsPageTest, RenameInTheListAndTheEditPopUp)
{
    ASSERT_TRUE(AddRecord(*set, Raster("TOPO 50")));
    Pump();
    list->SelectRow(0);
    // With one object, row 0 is the raster and row 1 is "Space Remaining".
    HWND edit = reinterpret_cast<HWND>(list->SendMessage(LVM_EDITLABELA, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "");
    for (char c : std::string("ABCDEFGHIJKLMNOPQ"))
        SendMessageW(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    char typed[32] = {};
    GetWindowTextA(edit, typed, sizeof typed);
    EXPECT_STREQ(typed, "ABCDEFGHIJKLMNOP");
    SetWindowTextA(edit, "HILLS");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(set->GetObjectName(0), "HILLS");
    EXPECT_EQ(list->GetItemText(0, 0), "HILLS");
    EXPECT_EQ(window->m_MapSetObjectsPage->GetInformationPane()->GetValueText(0), "HILLS");
    EXPECT_TRUE(set->IsModified());

    edit = reinterpret_cast<HWND>(list->SendMessage(LVM_EDITLABELA, 0));
    ASSERT_NE(edit, nullptr);
    // An empty name is not stored, and the old name stays in the set and the list.
    SetWindowTextA(edit, "");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(set->GetObjectName(0), "HILLS");
    EXPECT_EQ(list->GetItemText(0, 0), "HILLS");
    EXPECT_EQ(list->SendMessage(LVM_EDITLABELA, 1), 0) << "\"Space Remaining\" is no object";

    // A right click opens the main menu's Edit pop-up.
    struct MenuSpy : CMessageMap
    {
        // Returns FALSE for every message, so the window still handles each one. It records the
        // first pop-up initialized. On the first idle in a menu loop, it saves a picture of the
        // window that lParam names and closes the menu.
        BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&, DWORD) override
        {
            if (msg == WM_INITMENUPOPUP && !shown)
                shown = reinterpret_cast<HMENU>(wParam);
            if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !closed) {
                closed = true;
                testsupport::SaveScreenshot(reinterpret_cast<HWND>(lParam), TestName, "page-edit-popup");
                EndMenu();
            }
            return FALSE;
        }
        HMENU shown = nullptr;
        bool closed = false;
    } spy;
    // Subclasses the main window so that the messages the menu loop sends to it pass through the
    // spy first.
    CContainedWindow hook(&spy);
    hook.SubclassWindow(*window);
    // Should the pop-up never idle, it is closed all the same.
    const UINT_PTR bound = SetTimer(nullptr, 0, 5000, CloseMenu);
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0);
    KillTimer(nullptr, bound);
    hook.UnsubclassWindow();
    // The menu shown must be the main menu's second pop-up, at index 1.
    EXPECT_EQ(spy.shown, GetSubMenu(GetMenu(*window), 1));
    EXPECT_TRUE(spy.closed);
}

} // namespace
