// The check-box tree view: reset to a message item, check boxes with the
// owner's state images.
#include "shell/controls/QuendelTreeView.h"
#include "tests/shell/controls/ControlTestWindow.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace controltest;

namespace {

// The owner's state images: a placeholder, a red (unchecked) and a green
// (checked) square, so the screenshot shows whose pictures are in use.
HIMAGELIST MakeStateImages()
{
    // The colours go in at indexes 0, 1 and 2. State index 0 means no image, so the white
    // placeholder fills that slot; 1 and 2 are what Insert's stateImage selects.
    HIMAGELIST list = ImageList_Create(15, 15, ILC_COLOR24, 3, 0);
    HDC screen = GetDC(nullptr);
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(220, 0, 0), RGB(0, 160, 0)};
    for (COLORREF colour : colours) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 15, 15);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT r = {0, 0, 15, 15};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        // The bitmap is taken back out of the DC before it is added to the list and deleted.
        SelectObject(dc, old);
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    ReleaseDC(nullptr, screen);
    return list;
}

void Snap(HWND window, const char* what)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestWindow::Pump();
    testsupport::SaveScreenshot(window, "shell_splitter_tree_test", what);
}

// Appends a root item whose state image index sits in the state bits. The test reads index 1 as
// unchecked and 2 as checked.
HTREEITEM Insert(QuendelTreeView& tree, const wchar_t* text, int stateImage, LPARAM value)
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(stateImage);
    insert.item.pszText = const_cast<wchar_t*>(text);
    insert.item.lParam = value;
    return tree.InsertItem(&insert);
}

TEST(QuendelTreeView, ResetShowsOneMessageItemAndCheckBoxesShowTheOwnersImages)
{
    TestWindow window(260, 200, L"Tree");
    QuendelTreeView tree;
    ASSERT_TRUE(tree.Create(window.Handle(), RECT{5, 5, 255, 195}, 300));
    EXPECT_EQ(static_cast<DWORD>(tree.GetStyle()), 0x40000110u);
    EXPECT_TRUE(tree.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(static_cast<COLORREF>(tree.SendMessage(TVM_GETBKCOLOR)), RGB(255, 255, 255));
    HIMAGELIST images = MakeStateImages();
    tree.SetStateImageList(images);
    tree.ShowWindow(SW_SHOW);

    // Reset leaves one root item with data -1 and check state -1, and turns check boxes off.
    HTREEITEM message = tree.Reset(420);
    EXPECT_EQ(tree.GetRootItem(), message);
    EXPECT_EQ(tree.GetNextSiblingItem(message), nullptr);
    EXPECT_EQ(tree.GetItemData(message), -1);
    EXPECT_EQ(tree.GetCheck(message), -1);
    EXPECT_FALSE(tree.GetStyle() & TVS_CHECKBOXES);
    wchar_t text[100] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = message;
    item.pszText = text;
    item.cchTextMax = 100;
    tree.GetItem(&item);
    EXPECT_STREQ(text, L"No images in map set");
    Snap(window.Handle(), "tree-message");

    // The message item is removed before check boxes are turned on, so only the two inserted items
    // remain.
    tree.DeleteAllItems();
    tree.EnableCheckBoxes(true);
    EXPECT_TRUE(tree.GetStyle() & TVS_CHECKBOXES);
    // Turning check boxes on keeps the owner's list as the state image list.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(tree.SendMessage(TVM_GETIMAGELIST, TVSIL_STATE)), images);
    HTREEITEM off = Insert(tree, L"Image 1", 1, 0);
    HTREEITEM on = Insert(tree, L"Image 2", 2, 1);
    TestWindow::Pump();
    EXPECT_EQ(tree.GetCheck(off), 0);
    EXPECT_EQ(tree.GetCheck(on), 1);
    EXPECT_EQ(tree.GetItemData(on), 1);
    // The check states are swapped, and GetCheck reads the new values back.
    tree.SetCheck(off, true);
    tree.SetCheck(on, false);
    EXPECT_EQ(tree.GetCheck(off), 1);
    EXPECT_EQ(tree.GetCheck(on), 0);

    // The check box of the first item is where a click would toggle it.
    RECT r = {};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the same RECT that it then
    // fills; the assert checks the handle fits.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item goes into the rectangle");
    std::memcpy(&r, &off, sizeof(off));
    ASSERT_TRUE(tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    // With wParam TRUE the rectangle covers only the text, so 8 pixels left of it lands on the
    // state icon.
    const TVHITTESTINFO hit = tree.HitTest(r.left - 8, (r.top + r.bottom) / 2);
    EXPECT_EQ(hit.hItem, off);
    EXPECT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
    EXPECT_TRUE(tree.SelectItem(on));
    EXPECT_EQ(tree.GetSelectedItem(), on);
    Snap(window.Handle(), "tree-checks");

    // Switching check boxes off and on keeps the owner's pictures.
    tree.EnableCheckBoxes(false);
    tree.EnableCheckBoxes(true);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(tree.SendMessage(TVM_GETIMAGELIST, TVSIL_STATE)), images);

    HWND handle = tree.m_hWnd;
    {
        // The inner tree's window handle replaces the outer one. When the object goes out of
        // scope, its window must be gone.
        QuendelTreeView gone;
        gone.Create(window.Handle(), RECT{0, 0, 10, 10}, 301);
        handle = gone.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(handle));
    // The list was made by the test and is freed by it here.
    ImageList_Destroy(images);
}

} // namespace
