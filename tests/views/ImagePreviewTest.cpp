// The Image Preview page on the real main window: exactly one image shown,
// chosen by the tree, by the radios and by WM_SHOW_TAB_PAGE, and the pan drag.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "shell/controls/QuendelTreeView.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabControl.h"
#include "tests/mapset/document/MapSetTestSupport.h"
#include "tests/mapset/records/RecordsTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TreeItems.h"
#include "views/preview/ImagePreview.h"
#include "views/preview/ImagePreviewTabPage.h"

namespace {

class ImagePreviewTest : public MainWindowFixture
{
protected:
    ImagePreviewTest() : MainWindowFixture("image_preview") {}

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        set = OpenMapSet();
        page = window->m_ImagePreviewPage;
        ASSERT_NE(page, nullptr);
    }

    // An image made from a picture as the program makes it, so that the map
    // set keeps its grey-level preview: bands and a frame, seed apart.
    void AddImage(const std::string& name, int columns, int rows, int seed)
    {
        auto picture = MakePicture(columns, rows, [=](int x, int y) -> uint32_t {
            if (x < 3 || y < 3 || x >= columns - 3 || y >= rows - 3)
                return 0;
            const uint32_t level = ((x / (8 + seed) + y / 16) % 4) * 85;
            return Rgb(level, level, level);
        });
        UIDImage image;
        ASSERT_TRUE(image.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
        image.SetName(name);
        ASSERT_TRUE(set->AddImage(&image, -1));
        set->UpdateMemoryUse();
        set->SetModified();
        Pump();
    }
    void ShowPage()
    {
        window->m_TabControl->SelectPage(Quendel::ImagePreviewTab, true);
        Pump();
    }
    std::vector<HTREEITEM> Items()
    {
        std::vector<HTREEITEM> items;
        QuendelTreeView* tree = page->GetTree();
        for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
            items.push_back(item);
        return items;
    }
    // The objects whose display flag is set and the tree's checked items, as
    // object indices; with the image shown they must all agree.
    void ExpectShown(int index)
    {
        std::vector<int> flagged, checked;
        for (int i = 0; i < set->GetObjectCount(); ++i)
            if (set->GetObjectType(i) == 3 && set->IsDisplayEnabled(i))
                flagged.push_back(i);
        for (HTREEITEM item : Items())
            if (page->GetTree()->GetCheck(item) == 1)
                checked.push_back(static_cast<int>(page->GetTree()->GetItemData(item)));
        EXPECT_EQ(flagged, std::vector<int>{index});
        EXPECT_EQ(checked, std::vector<int>{index});
        EXPECT_EQ(page->GetPreview()->GetCurrentImage(), index);
        EXPECT_EQ(page->GetPreview()->GetImageName(), set->GetObjectName(index));
    }
    // A click on an item's radio as the tree reports it.
    LRESULT ClickRadio(HTREEITEM item)
    {
        QuendelTreeView* tree = page->GetTree();
        RECT text = {};
        *reinterpret_cast<HTREEITEM*>(&text) = item;
        tree->SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
        POINT radio = {text.left - 8, (text.top + text.bottom) / 2};
        tree->ClientToScreen(&radio);
        SetCursorPos(radio.x, radio.y);
        NMHDR header = {tree->m_hWnd, static_cast<UINT_PTR>(ImagePreviewTabPage::TreeId), static_cast<UINT>(NM_CLICK)};
        const LRESULT result = page->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        Pump();
        return result;
    }

    TessarySet* set = nullptr;
    ImagePreviewTabPage* page = nullptr;
};

TEST_F(ImagePreviewTest, WithoutImagesTheTreeAndTheViewSaySo)
{
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(16, 4, 1, "RASTER")));
    ShowPage();
    EXPECT_FALSE(page->HasImages());
    const std::vector<HTREEITEM> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(testsupport::TreeItemWideText(*page->GetTree(), items[0]), L"No images in map set");
    EXPECT_EQ(page->GetPreview()->m_MessageId, static_cast<UINT>(IDS_NO_IMAGES));
    EXPECT_EQ(page->GetPreview()->GetCurrentImage(), -1);
    Shot("no-images");
}

TEST_F(ImagePreviewTest, OneImageShownByRebuildRadiosAndShowTabPage)
{
    // A raster first: the tree holds object indices, not positions.
    ASSERT_TRUE(AddRecord(*set, MakeRasterRecord(16, 4, 1, "RASTER")));
    AddImage("HARBOUR", 320, 200, 3);
    AddImage("AIRFIELD", 200, 120, 5);
    AddImage("BRIDGE", 64, 64, 7);
    ShowPage();
    ASSERT_TRUE(page->HasImages());
    // A first showing counts every image as new: all off, the first shown.
    ExpectShown(1);
    Shot("first-image");

    // Two flags set behind the page's back: the rebuild keeps only the first.
    set->SetDisplayEnabled(1, false, false);
    set->SetDisplayEnabled(2, true, false);
    set->SetDisplayEnabled(3, true, false);
    page->RefreshImageTree();
    ExpectShown(2);

    // The shown image's radio changes nothing; another's shows that one.
    const std::vector<HTREEITEM> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(ClickRadio(items[1]), 1);
    ExpectShown(2);
    EXPECT_EQ(ClickRadio(items[2]), 1);
    ExpectShown(3);

    // Only tab index 3 is this page's.
    page->SendMessage(WM_SHOW_TAB_PAGE, 2, 1);
    ExpectShown(3);
    page->SendMessage(WM_SHOW_TAB_PAGE, 3, 1);
    ExpectShown(1);

    // A new image switches all off, then the first is shown again.
    window->m_TabControl->SelectPage(Quendel::MapSetObjectsTab, true);
    page->SendMessage(WM_SHOW_TAB_PAGE, 3, 2);
    ExpectShown(2);
    AddImage("DOCK", 40, 30, 9);
    ShowPage();
    ExpectShown(1);
}

// Names with bytes of 0x80 and above are shown through the code page, as on
// the other pages, not byte by byte.
TEST_F(ImagePreviewTest, TreeShowsNamesThroughTheCodePage)
{
    const std::string name = "CAF\xC9 \xB0\x80";
    AddImage(name, 40, 30, 3);
    ShowPage();
    ASSERT_EQ(set->GetObjectName(0), name);
    const std::vector<HTREEITEM> items = Items();
    ASSERT_EQ(items.size(), 1u);
    wchar_t expected[32] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, expected, 32), 0);
    EXPECT_EQ(testsupport::TreeItemWideText(*page->GetTree(), items[0]), expected);
    Shot("code-page-name");
}

TEST_F(ImagePreviewTest, PanDragScrollsTheImageAndSelectClicksDoNot)
{
    AddImage("HARBOUR", 900, 700, 3);
    ShowPage();
    ImagePreview* preview = page->GetPreview();
    ASSERT_EQ(preview->GetCurrentImage(), 0);

    page->SendMessage(WM_COMMAND, ID_PREVIEW_SELECT, 0);
    POINT start = preview->GetScrollPosition();
    preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    preview->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 70));
    preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 70));
    EXPECT_EQ(preview->GetScrollPosition().x, start.x);
    EXPECT_EQ(preview->GetScrollPosition().y, start.y);

    page->SendMessage(WM_COMMAND, ID_PREVIEW_PAN, 0);
    preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    preview->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 70));
    Shot("pan-drag");
    preview->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 70));
    Pump();
    EXPECT_EQ(preview->GetScrollPosition().x, start.x + 40);
    EXPECT_EQ(preview->GetScrollPosition().y, start.y + 30);
}

} // namespace
