/*
 * Checks ConvertFileDlg, the modeless progress window a TessarySet load shows. The tests cover its
 * texts and buttons, its progress range and steps, the cancel flag set by the Cancel button or by
 * Escape, and the pending messages StepIt dispatches for other windows. The last test posts a
 * message that clicks Cancel once a load is under way, and expects the load to fail and leave
 * nothing open.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "../detail/DetailTestSupport.h"
#include "MapSetTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/document/ConvertFileDlg.h"
#include "tests/support/Screenshot.h"

namespace {

std::wstring TextOf(HWND window)
{
    // At most 199 characters are read, enough for every title checked here.
    wchar_t text[200] = {};
    GetWindowTextW(window, text, 200);
    return text;
}

// A plain top-level window whose posted WM_APP clicks Cancel of the
// conversion dialog, wherever that dialog is at the time.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
    {
        // The dialog is looked up by its title, because the test that posts WM_APP holds no handle
        // to it.
        HWND dialog = FindWindowW(nullptr, L"Converting Map Set Data");
        // SendMessageW runs the click before OwnerProc returns.
        if (dialog)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner(const wchar_t* title)
{
    // The class is registered once per process; later calls reuse it.
    static ATOM atom = 0;
    if (!atom)
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ConvertFileDlgTestOwner";
        atom = RegisterClassW(&windowClass);
    }
    return CreateWindowW(L"ConvertFileDlgTestOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TEST(ConvertFileDlgTest, ShowsItsTextsAndStepsTheBar)
{
    ConvertFileDlg dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    EXPECT_EQ(TextOf(dialog), L"Converting Map Set Data");
    EXPECT_EQ(TextOf(dialog.GetDlgItem(IDC_CONVERT_TITLE)), L"Converting Data");
    EXPECT_EQ(TextOf(dialog.GetDlgItem(IDC_CONVERT_STATUS)), L"In Progress...");
    // OK is hidden and Cancel is shown.
    EXPECT_FALSE(GetWindowLongW(dialog.GetDlgItem(IDOK), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongW(dialog.GetDlgItem(IDCANCEL), GWL_STYLE) & WS_VISIBLE);

    dialog.SetRange(0, 10);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.GetPos(), 0);
    // Each StepIt moves the bar by one, so two steps from 0 give 2.
    dialog.StepIt();
    dialog.StepIt();
    EXPECT_EQ(dialog.GetPos(), 2);
    // SetPos returns the previous position.
    EXPECT_EQ(dialog.SetPos(7), 2);
    EXPECT_EQ(dialog.GetPos(), 7);
    dialog.UpdateWindow();
    testsupport::SaveScreenshot(dialog, "convert_file_dlg", "progress");
    dialog.DestroyWindow();
}

TEST(ConvertFileDlgTest, CancelSetsTheFlagAndLeavesTheWindowOpen)
{
    ConvertFileDlg dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.IsCancelled(), 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(HWND(dialog.GetDlgItem(IDCANCEL))));
    // The click sets the flag without closing the window, and StepIt does not clear it.
    EXPECT_EQ(dialog.IsCancelled(), 1);
    EXPECT_TRUE(dialog.IsWindow());
    dialog.StepIt();
    EXPECT_EQ(dialog.IsCancelled(), 1);
    dialog.DestroyWindow();
}

TEST(ConvertFileDlgTest, EscapeActsAsCancelAndOtherWindowsKeepTheirKeys)
{
    HWND other = MakeOwner(L"Other");
    HWND edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, other, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ConvertFileDlg dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    dialog.ShowWindow(SW_SHOW);

    // StepIt dispatches the posted WM_CHAR, so the other window's edit gets its character and the
    // flag stays clear.
    PostMessageW(edit, WM_CHAR, 'x', 1);
    dialog.StepIt();
    EXPECT_EQ(TextOf(edit), L"x");
    EXPECT_EQ(dialog.IsCancelled(), 0);

    // Escape sent to the Cancel button is dispatched by StepIt and sets the flag.
    PostMessageW(dialog.GetDlgItem(IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 1);
    dialog.StepIt();
    EXPECT_EQ(dialog.IsCancelled(), 1);
    dialog.DestroyWindow();
    DestroyWindow(other);
}

TEST(ConvertFileDlgTest, CancelDuringAnOpenStopsAndLeavesTheSetClosed)
{
    TestMapDataKey key;
    TempFolder folder;
    MessageBoxCapture boxes(IDOK);
    TessarySet source;
    ASSERT_TRUE(source.New(L"c.tsm"));
    const std::vector<uint8_t> run =
        RecordRun({MakeImageRecord(8, 3, 1, "A"), MakeImageRecord(8, 3, 2, "B"), MakeImageRecord(8, 3, 3, "C")});
    ASSERT_TRUE(source.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
    const std::wstring path = Wide(folder.File("c.tsm"));
    ASSERT_TRUE(source.Save(path, 2));

    HWND owner = MakeOwner(L"Owner");
    TessarySet set;
    // A load given an owner window leaves it enabled once done.
    ASSERT_TRUE(set.Load(path, 0, owner));
    EXPECT_EQ(NamesOf(set), "A B C");
    EXPECT_TRUE(IsWindowEnabled(owner));

    // The click waits in the queue until the open dispatches it.
    TessarySet cancelled;
    PostMessageW(owner, WM_APP, 0, 0);
    // The load dispatches the waiting WM_APP, OwnerProc clicks Cancel, and the load returns false.
    EXPECT_FALSE(cancelled.Load(path, 0, owner));
    EXPECT_FALSE(cancelled.IsOpen());
    EXPECT_EQ(cancelled.GetObjectCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(FindWindowW(nullptr, L"Converting Map Set Data"), nullptr);
    // A cancelled load shows no message box, and MessageBoxCapture would record any.
    EXPECT_TRUE(boxes.GetShown().empty());
    DestroyWindow(owner);
}
