// The window framework on real windows: message maps, chaining, dialogs from
// templates, superclassing, reflection, subclassing and the final message.
#include "framework/Framework.h"
#include "tests/framework/FrameworkTestIds.h"
#include "tests/support/Screenshot.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

namespace {

// Top-level windows in these tests use kFrame; kChild puts child controls 10 pixels in from the
// parent's client corner, 200 wide and 100 high.
const RECT kFrame = {0, 0, 400, 300};
const RECT kChild = {10, 10, 210, 110};

// ---- A window whose map chains to its base's map

enum : UINT { kCmdBase = 9020, kCmdOwn = 9021, kCmdRangeFirst = 9022, kCmdRangeLast = 9025 };
const UINT WM_FW_PASS_ON = WM_APP + 1;  // the derived map passes it on to the base
const UINT WM_FW_DESTROY = WM_APP + 2;  // destroys the window from inside a handler
const UINT WM_FW_RANGE = WM_APP + 10;   // .. WM_APP + 19

// Frame traits give the overlapped-window style that the first test checks. The map handles
// kCmdBase, the commands 9022 to 9025 and WM_FW_PASS_ON, and logs each call in m_log so the tests
// can compare the order in which handlers ran.
class TestBase : public CWindowImpl<TestBase, CWindow, CFrameWinTraits> {
public:
    // The test reads the registered class back: its name, the CS_DBLCLKS style, and a background
    // brush stored as COLOR_BTNFACE + 1, which is how system-colour brushes are kept in a class.
    DECLARE_WND_CLASS_EX(L"FwTestBase", CS_DBLCLKS, COLOR_BTNFACE)

    BEGIN_MSG_MAP(TestBase)
        COMMAND_ID_HANDLER(kCmdBase, OnBaseCommand)
        COMMAND_RANGE_HANDLER(kCmdRangeFirst, kCmdRangeLast, OnRangeCommand)
        MESSAGE_HANDLER(WM_FW_PASS_ON, OnPassedOn)
    END_MSG_MAP()

    LRESULT OnBaseCommand(WORD, WORD id, HWND, BOOL&)
    {
        m_log.push_back(L"base " + std::to_wstring(id));
        return 0;
    }
    LRESULT OnRangeCommand(WORD, WORD id, HWND, BOOL&)
    {
        m_log.push_back(L"range " + std::to_wstring(id));
        return 0;
    }
    LRESULT OnPassedOn(UINT, WPARAM, LPARAM, BOOL&)
    {
        m_log.push_back(L"base pass-on");
        // 77 is the result the sender sees when the derived map declines WM_FW_PASS_ON and
        // chaining reaches this handler, so it replaces the derived handler's 5.
        return 77;
    }
    // Runs once the window is gone. The test expects hWnd to be the destroyed handle while m_hWnd
    // is already null, and m_handleAtFinal records that second value.
    void OnFinalMessage(HWND hWnd) override
    {
        m_log.push_back(L"final");
        m_finalWindow = hWnd;
        m_handleAtFinal = m_hWnd;
    }

    std::vector<std::wstring> m_log;
    HWND m_finalWindow = nullptr;
    // Starts non-null, so a null value after the final message shows that m_hWnd was cleared
    // before OnFinalMessage ran, and not merely that it was never set.
    HWND m_handleAtFinal = reinterpret_cast<HWND>(1);
};

// The derived map is searched first. CHAIN_MSG_MAP passes TestBase's map anything it has no entry
// for, and also any message whose handler cleared handled.
class TestWindow : public TestBase {
public:
    BEGIN_MSG_MAP(TestWindow)
        COMMAND_HANDLER(kCmdOwn, BN_CLICKED, OnOwnCommand)
        MESSAGE_HANDLER(WM_FW_PASS_ON, OnPassOn)
        MESSAGE_HANDLER(WM_FW_DESTROY, OnDestroyRequest)
        MESSAGE_RANGE_HANDLER(WM_FW_RANGE, WM_FW_RANGE + 9, OnMessageRange)
        CHAIN_MSG_MAP(TestBase)
    END_MSG_MAP()

    LRESULT OnOwnCommand(WORD code, WORD id, HWND control, BOOL& handled)
    {
        // handled is already TRUE when the handler is called, so the log reads "preset". The test
        // expects exactly "own 9021 preset".
        m_log.push_back(L"own " + std::to_wstring(id) + (handled ? L" preset" : L" clear"));
        // GetCurrentMessage is non-null only while a message is being dispatched; the test later
        // checks that it is null outside any handler.
        m_currentOk = GetCurrentMessage() && GetCurrentMessage()->message == WM_COMMAND;
        return 0;
    }
    LRESULT OnPassOn(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        m_log.push_back(L"own pass-on");
        // Clearing handled makes the map go on searching, so the chained TestBase entry runs as
        // well, and its 77 becomes the result instead of this 5.
        handled = FALSE;
        return 5;
    }
    LRESULT OnDestroyRequest(UINT, WPARAM, LPARAM, BOOL&)
    {
        // DestroyWindow runs synchronously, yet the log entry after it must still come before
        // "final", because the final message waits until this handler has returned.
        DestroyWindow();
        m_log.push_back(L"after destroy");
        return 0;
    }
    // Returns the offset into the ten-message range; for example, WM_FW_RANGE + 9 gives 9.
    LRESULT OnMessageRange(UINT msg, WPARAM, LPARAM, BOOL&) { return msg - WM_FW_RANGE; }

    bool m_currentOk = false;
};

TEST(WindowImplTest, MessageMapRoutesMessagesAndChainsToTheBase)
{
    TestWindow window;
    HWND hWnd = window.Create(nullptr, kFrame, L"Test");
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(window.m_hWnd, hWnd);

    // The declared window class.
    wchar_t className[64] = {};
    GetClassNameW(hWnd, className, 64);
    EXPECT_STREQ(className, L"FwTestBase");
    EXPECT_EQ(GetClassLongPtrW(hWnd, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
    // A class brush taken from a system colour is stored as the colour index plus one.
    EXPECT_EQ(GetClassLongPtrW(hWnd, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_NE(GetClassLongPtrW(hWnd, GCLP_HCURSOR), 0u);
    EXPECT_EQ(window.GetStyle() & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));

    // WPARAM carries the id in its low word and the notification code in its high word.
    // COMMAND_HANDLER matches both, so BN_CLICKED gets through and the BN_DOUBLECLICKED on the
    // next line does not.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdOwn, BN_CLICKED));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdOwn, BN_DOUBLECLICKED)); // no entry takes it
    window.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdBase, 0));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdRangeLast, 0));
    // One past the end of the command range reaches no handler, so nothing is logged.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdRangeLast + 1, 0));
    EXPECT_EQ(window.SendMessage(WM_FW_PASS_ON), 77);
    EXPECT_EQ(window.SendMessage(WM_FW_RANGE + 9), 9);
    EXPECT_EQ(window.SendMessage(WM_FW_RANGE + 10), 0); // outside the range: DefWindowProc
    EXPECT_TRUE(window.m_currentOk);
    EXPECT_EQ(window.GetCurrentMessage(), nullptr);

    // Destroyed from inside a handler: the final message comes after it returned.
    window.SendMessage(WM_FW_DESTROY);
    // Each entry traces one call above. The unmatched WM_COMMANDs and the range messages log
    // nothing, and "final" comes last, after "after destroy".
    std::vector<std::wstring> expected = {L"own 9021 preset", L"base 9020",      L"range 9025",
                                          L"own pass-on",     L"base pass-on",   L"after destroy",
                                          L"final"};
    EXPECT_EQ(window.m_log, expected);
    EXPECT_EQ(window.m_finalWindow, hWnd);
    // m_hWnd was already null while OnFinalMessage ran.
    EXPECT_EQ(window.m_handleAtFinal, nullptr);
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hWnd));

    // The class is registered once and serves the next window too.
    TestWindow second;
    // Registering "FwTestBase" a second time must not make this Create fail.
    ASSERT_NE(second.Create(nullptr, kFrame), nullptr);
    EXPECT_TRUE(second.DestroyWindow());
    EXPECT_EQ(second.m_log.back(), L"final");
}

// An object that deletes itself at its final message.
class SelfDeleting : public CWindowImpl<SelfDeleting> {
public:
    // The counter belongs to the test and outlives this object, so OnFinalMessage can increment it
    // just before delete this.
    explicit SelfDeleting(int* finals) : m_finals(finals) {}
    BEGIN_MSG_MAP(SelfDeleting)
    END_MSG_MAP()
    void OnFinalMessage(HWND) override
    {
        ++*m_finals;
        // No member may be used after this line, which is why the counter is incremented first.
        delete this;
    }
    int* m_finals;
};

TEST(WindowImplTest, ChildWithDefaultTraitsDeletesItselfWithItsParent)
{
    TestWindow parent;
    ASSERT_NE(parent.Create(nullptr, kFrame), nullptr);
    int finals = 0;
    // Allocated with new because OnFinalMessage deletes it; the test never deletes it itself.
    auto* child = new SelfDeleting(&finals);
    HWND hChild = child->Create(parent, kChild);
    ASSERT_NE(hChild, nullptr);
    // Style 0 gives the control traits; no class name gives a made-up one.
    EXPECT_EQ(GetWindowLongPtrW(hChild, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    wchar_t className[64] = {};
    GetClassNameW(hChild, className, 64);
    EXPECT_EQ(std::wstring(className).rfind(L"Fw:", 0), 0u);
    // Destroying the parent destroys the child as well, so the child's final message runs and
    // finals becomes 1.
    parent.DestroyWindow();
    EXPECT_EQ(finals, 1);
}

// ---- Dialogs from templates

const UINT WM_FW_ANSWER = WM_APP + 3;

// IDD names the template the dialog is built from. The map records the init parameter and button
// presses, and answers WM_FW_ANSWER with 55.
class ModelessDialog : public CDialogImpl<ModelessDialog> {
public:
    enum { IDD = IDD_FW_MODELESS };

    BEGIN_MSG_MAP(ModelessDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_HANDLER(IDC_FW_PRESS, BN_CLICKED, OnPress)
        MESSAGE_HANDLER(WM_FW_ANSWER, OnAnswer)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // lParam is the init parameter passed to Create, 1234 in the test.
        m_initParam = lParam;
        // Controls from the template already exist by WM_INITDIALOG, so IDC_FW_EDIT is found here.
        m_editAtInit = GetDlgItem(IDC_FW_EDIT) != nullptr;
        return TRUE;
    }
    LRESULT OnPress(WORD, WORD, HWND control, BOOL&)
    {
        ++m_presses;
        // For a BN_CLICKED WM_COMMAND the control handle comes from lParam; the test compares it
        // with the button's own handle.
        m_pressControl = control;
        return 0;
    }
    LRESULT OnAnswer(UINT, WPARAM, LPARAM, BOOL&) { return 55; }
    void OnFinalMessage(HWND) override { m_final = true; }

    LPARAM m_initParam = 0;
    bool m_editAtInit = false;
    int m_presses = 0;
    HWND m_pressControl = nullptr;
    bool m_final = false;
};

TEST(DialogImplTest, ModelessDialogFromTemplateHandlesAButtonClick)
{
    ModelessDialog dialog;
    HWND hWnd = dialog.Create(nullptr, 1234);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(dialog.m_initParam, 1234);
    EXPECT_TRUE(dialog.m_editAtInit);
    dialog.ShowWindow(SW_SHOW);

    // BM_CLICK makes the button send BN_CLICKED to the dialog synchronously, so the count is 1
    // right afterwards.
    dialog.SendDlgItemMessage(IDC_FW_PRESS, BM_CLICK);
    EXPECT_EQ(dialog.m_presses, 1);
    EXPECT_EQ(dialog.m_pressControl, dialog.GetDlgItem(IDC_FW_PRESS).m_hWnd);
    // A handled message's result reaches the sender through DWLP_MSGRESULT.
    EXPECT_EQ(dialog.SendMessage(WM_FW_ANSWER), 55);
    testsupport::SaveScreenshot(dialog, "framework", "modeless-dialog");

    EXPECT_TRUE(dialog.EndDialog(IDOK)); // modeless: the window goes
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_TRUE(dialog.m_final);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// OnInitDialog stores the init parameter and posts WM_APP, whose handler ends the dialog with that
// value, so DoModal returns whatever value it was given.
class ModalDialog : public CAxDialogImpl<ModalDialog> {
public:
    enum { IDD = IDD_FW_MODAL };

    BEGIN_MSG_MAP(ModalDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_APP, OnEnd)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        m_result = static_cast<int>(lParam);
        PostMessage(WM_APP); // ends the dialog from inside its own loop
        return TRUE;
    }
    LRESULT OnEnd(UINT, WPARAM, LPARAM, BOOL&)
    {
        // Ends the modal loop, and DoModal returns m_result.
        EndDialog(m_result);
        return 0;
    }

    int m_result = 0;
};

// The test expects no template for IDD_FW_MISSING, so DoModal gives -1 and Create gives null.
class MissingDialog : public CDialogImpl<MissingDialog> {
public:
    enum { IDD = IDD_FW_MISSING };
    BEGIN_MSG_MAP(MissingDialog)
    END_MSG_MAP()
};

TEST(DialogImplTest, DoModalReturnsTheIdGivenToEndDialog)
{
    ModalDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr, 4242), 4242);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.DoModal(nullptr, IDCANCEL), IDCANCEL); // the object can run again

    MissingDialog missing;
    EXPECT_EQ(missing.DoModal(nullptr), -1);
    EXPECT_EQ(missing.Create(nullptr), nullptr);
}

// ---- Superclassing and reflection

class ListControl : public CWindowImpl<ListControl> {
public:
    // The superclass registers FwTestListView using the list view's class data. Messages that the
    // map leaves go on to the list view's own procedure.
    DECLARE_WND_SUPERCLASS(L"FwTestListView", WC_LISTVIEWW)

    BEGIN_MSG_MAP(ListControl)
        REFLECTED_NOTIFY_CODE_HANDLER(LVN_ITEMCHANGED, OnItemChanged)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    LRESULT OnItemChanged(int idCtrl, LPNMHDR header, BOOL&)
    {
        // LVN_ITEMCHANGED carries an NMLISTVIEW whose first member is the NMHDR, so this cast
        // reads the whole record.
        auto change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Only changes that set the selected bit are logged; other state changes still update
        // m_notifyId.
        if (change->uNewState & LVIS_SELECTED)
            m_selected.push_back(change->iItem);
        // idCtrl is the control id given to Create, 9050 in the test.
        m_notifyId = idCtrl;
        return 0;
    }

    std::vector<int> m_selected;
    int m_notifyId = 0;
};

// REFLECT_NOTIFICATIONS sends each child notification back to the child that sent it, where
// ListControl's reflected handlers pick it up.
class ReflectingHost : public CWindowImpl<ReflectingHost, CWindow, CFrameWinTraits> {
public:
    BEGIN_MSG_MAP(ReflectingHost)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};

TEST(WindowImplTest, SuperclassedListViewGetsItsReflectedNotifications)
{
    // The list view class must be registered before it can be superclassed.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    ReflectingHost host;
    ASSERT_NE(host.Create(nullptr, kFrame), nullptr);
    ListControl list;
    HWND hList = list.Create(host, kChild, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 9050);
    ASSERT_NE(hList, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(hList, className, 64);
    EXPECT_STREQ(className, L"FwTestListView");

    // It is a list view: the superclassed procedure gets what the map leaves.
    wchar_t text[] = L"Item";
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    // LVM_INSERTCOLUMNW returns the index of the new column, 0 for the first one.
    EXPECT_EQ(list.SendMessage(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.pszText = text;
    EXPECT_EQ(list.SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // iItem 1 appends after item 0, and the call returns the index it inserted at.
    item.iItem = 1;
    EXPECT_EQ(list.SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(list.SendMessage(LVM_GETITEMCOUNT), 2);

    // Selecting makes the list notify its parent, which reflects it back.
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    // wParam 1 selects the second item. The LVN_ITEMCHANGED that follows goes from the list to the
    // host and back to the list, so m_selected holds only 1.
    list.SendMessage(LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(list.m_selected, std::vector<int>{1});
    EXPECT_EQ(list.m_notifyId, 9050);

    host.DestroyWindow();
    // Destroying the host destroys the child list, and its m_hWnd is cleared.
    EXPECT_EQ(list.m_hWnd, nullptr);
}

// ---- Subclassing

// Eats digits; everything else goes on to the edit box.
class DigitFilter : public CWindowImpl<DigitFilter> {
public:
    BEGIN_MSG_MAP(DigitFilter)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
    END_MSG_MAP()
    LRESULT OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        // A true value swallows the digit; every other character falls through to the next
        // procedure in the chain.
        handled = wParam >= L'0' && wParam <= L'9';
        return 0;
    }
    void OnFinalMessage(HWND) override { m_final = true; }
    bool m_final = false;
};

// Passes letters on in upper case.
class UpperFilter : public CWindowImpl<UpperFilter> {
public:
    BEGIN_MSG_MAP(UpperFilter)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
    END_MSG_MAP()
    LRESULT OnChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        // Passes the upper-cased character to the procedure underneath, so the layer below sees
        // the changed wParam.
        return DefWindowProc(msg, std::towupper(static_cast<wint_t>(wParam)), lParam);
    }
    void OnFinalMessage(HWND) override { m_final = true; }
    bool m_final = false;
};

// Sends one WM_CHAR per character, synchronously, with a repeat count of 1.
void TypeInto(HWND edit, const wchar_t* text)
{
    for (; *text; ++text)
        SendMessageW(edit, WM_CHAR, *text, 1);
}

std::wstring TextOf(HWND hWnd)
{
    return CWindow(hWnd).GetWindowText();
}

// Holds the procedure that ForeignProc replaced, so it can forward every message unchanged.
WNDPROC g_foreignNext = nullptr;
LRESULT CALLBACK ForeignProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(g_foreignNext, hWnd, msg, wParam, lParam);
}

TEST(WindowImplTest, SubclassersChainAndLeaveInAnyOrder)
{
    TestWindow host;
    ASSERT_NE(host.Create(nullptr, kFrame), nullptr);
    CWindow edit;
    ASSERT_NE(edit.Create(L"EDIT", host, kChild, nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 9060), nullptr);
    // Saved so the test can check that the edit's procedure is restored once every subclasser has
    // left.
    auto original = edit.GetWindowLongPtr(GWLP_WNDPROC);

    DigitFilter digits;
    UpperFilter upper;
    ASSERT_TRUE(digits.SubclassWindow(edit));
    EXPECT_EQ(digits.m_hWnd, edit.m_hWnd);
    EXPECT_FALSE(digits.SubclassWindow(edit)); // already attached
    // Now upper sees each message first, then digits, then the edit box.
    ASSERT_TRUE(upper.SubclassWindow(edit));   // on top of the first
    // 'a' becomes 'A' in upper and is typed; '1' passes upper unchanged and digits eats it; 'b'
    // becomes 'B'. The text ends up "AB".
    TypeInto(edit, L"a1b");
    EXPECT_EQ(TextOf(edit), L"AB");

    // The older one leaves first: the newer one still works.
    EXPECT_EQ(digits.UnsubclassWindow(), edit.m_hWnd);
    EXPECT_EQ(digits.m_hWnd, nullptr);
    // With digits gone, "2" passes untouched and "c" becomes "C", giving "AB2C".
    TypeInto(edit, L"2c");
    EXPECT_EQ(TextOf(edit), L"AB2C");
    EXPECT_EQ(upper.UnsubclassWindow(), edit.m_hWnd);
    EXPECT_EQ(edit.GetWindowLongPtr(GWLP_WNDPROC), original);
    TypeInto(edit, L"d");
    // No subclasser is left, so "d" stays lower case.
    EXPECT_EQ(TextOf(edit), L"AB2Cd");
    // Unsubclassing does not end the window, so neither subclasser gets a final message.
    EXPECT_FALSE(digits.m_final || upper.m_final);

    // Someone else subclasses over the framework: leaving then needs force,
    // and the framework cannot chain through the stranger.
    ASSERT_TRUE(upper.SubclassWindow(edit));
    // SetWindowLongPtr returns the previous procedure, the framework's, and ForeignProc forwards
    // every message to it.
    g_foreignNext = reinterpret_cast<WNDPROC>(
        edit.SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    TypeInto(edit, L"e");
    // The "E" shows that upper's layer still runs beneath ForeignProc.
    EXPECT_EQ(TextOf(edit), L"AB2CdE");
    EXPECT_FALSE(digits.SubclassWindow(edit));
    // Without force, leaving fails and returns null, because the window's procedure is no longer
    // the framework's.
    EXPECT_EQ(upper.UnsubclassWindow(), nullptr);
    // Forced, upper detaches, and the test expects the original edit procedure back, with
    // ForeignProc gone as well.
    EXPECT_EQ(upper.UnsubclassWindow(TRUE), edit.m_hWnd);
    EXPECT_EQ(edit.GetWindowLongPtr(GWLP_WNDPROC), original);

    // Both subclassers of a window that is destroyed get their final message.
    ASSERT_TRUE(digits.SubclassWindow(edit));
    ASSERT_TRUE(upper.SubclassWindow(edit));
    // Destroying the edit box gives each attached subclasser its final message and clears its
    // m_hWnd.
    edit.DestroyWindow();
    EXPECT_TRUE(digits.m_final);
    EXPECT_TRUE(upper.m_final);
    EXPECT_EQ(digits.m_hWnd, nullptr);
    EXPECT_EQ(upper.m_hWnd, nullptr);
    host.DestroyWindow();
}

TEST(WindowImplTest, SubclasserDeletedWhileAttachedGivesTheWindowBack)
{
    TestWindow host;
    ASSERT_NE(host.Create(nullptr, kFrame), nullptr);
    CWindow edit;
    ASSERT_NE(edit.Create(L"EDIT", host, kChild, nullptr, WS_CHILD | WS_VISIBLE, 0, 9061), nullptr);
    auto original = edit.GetWindowLongPtr(GWLP_WNDPROC);
    {
        // digits is destroyed while still attached when this scope ends; the test then expects the
        // original procedure back and "7" typed normally.
        DigitFilter digits;
        ASSERT_TRUE(digits.SubclassWindow(edit));
    }
    EXPECT_EQ(edit.GetWindowLongPtr(GWLP_WNDPROC), original);
    TypeInto(edit, L"7");
    EXPECT_EQ(TextOf(edit), L"7");
    host.DestroyWindow();
}

// ---- Contained windows

class Panel : public CWindowImpl<Panel, CWindow, CFrameWinTraits> {
public:
    // The class name EDIT, owner this and map id 1 route the edit box's messages to the
    // ALT_MSG_MAP(1) section below.
    Panel() : m_edit(L"EDIT", this, 1) {}

    BEGIN_MSG_MAP(Panel)
        MESSAGE_HANDLER(WM_CHAR, OnOwnChar)
    ALT_MSG_MAP(1)
        MESSAGE_HANDLER(WM_KEYDOWN, OnEditKeyDown)
        MESSAGE_HANDLER(WM_CHAR, OnEditChar)
    END_MSG_MAP()

    LRESULT OnOwnChar(UINT, WPARAM, LPARAM, BOOL&)
    {
        ++m_ownChars;
        return 0;
    }
    LRESULT OnEditKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled)
    {
        // Only F2 is swallowed; every other key reaches the edit box.
        handled = wParam == VK_F2;
        m_f2 += handled ? 1 : 0;
        return 0;
    }
    LRESULT OnEditChar(UINT, WPARAM, LPARAM, BOOL& handled)
    {
        ++m_editChars;
        handled = FALSE; // the edit box still types it
        return 0;
    }

    CContainedWindow m_edit;
    int m_ownChars = 0, m_editChars = 0, m_f2 = 0;
};

TEST(ContainedWindowTest, ChildMessagesGoThroughTheOwnersAlternateMap)
{
    Panel panel;
    ASSERT_NE(panel.Create(nullptr, kFrame), nullptr);
    // The contained window creates the edit box itself, using the class name given in Panel's
    // constructor.
    ASSERT_NE(panel.m_edit.Create(panel, kChild, nullptr, WS_CHILD | WS_VISIBLE, 0, 9070), nullptr);
    // Both characters pass through OnEditChar and are still typed.
    TypeInto(panel.m_edit, L"xy");
    EXPECT_EQ(TextOf(panel.m_edit), L"xy");
    panel.m_edit.SendMessage(WM_KEYDOWN, VK_F2);
    // Sent to the panel rather than the edit box, so the default map's OnOwnChar counts it and
    // OnEditChar does not.
    panel.SendMessage(WM_CHAR, L'z');
    EXPECT_EQ(panel.m_editChars, 2);
    EXPECT_EQ(panel.m_f2, 1);
    EXPECT_EQ(panel.m_ownChars, 1);
    panel.DestroyWindow();
    EXPECT_EQ(panel.m_edit.m_hWnd, nullptr);
}

// ---- COM helpers

// A COM object that counts its references.
class Counted : public IUnknown {
public:
    // Gives out only IUnknown and adds a reference when it succeeds, so each successful query
    // needs a matching Release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Never frees anything: the object lives on the test's stack, and m_refs only counts.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    // Starts at 1 for the owner on the stack; the test expects it to be back at 1 once every smart
    // pointer is gone.
    ULONG m_refs = 1;
};

TEST(ComSupportTest, PointersStringsAndVariantsKeepTheirReferencesBalanced)
{
    Counted object;
    {
        CComPtr<IUnknown> a(&object);
        CComPtr<IUnknown> b = a;
        CComPtr<IUnknown> c(std::move(b));
        // a and c hold one reference each on top of the initial 1; b was moved from and holds
        // none.
        EXPECT_EQ(object.m_refs, 3u);
        EXPECT_TRUE(!b);
        // Self-assignment must not release before it adds a reference, or the count would drop.
        c = c; // self-assignment keeps the reference
        IUnknown* queried = nullptr;
        EXPECT_EQ(a.QueryInterface(&queried), S_OK);
        // The query added one reference; releasing it here brings the count back to 3, and CopyTo
        // then makes it 4.
        queried->Release();
        CComPtr<IUnknown> d;
        EXPECT_EQ(a.CopyTo(&d), S_OK); // the out-parameter form
        EXPECT_EQ(object.m_refs, 4u);
        CComVariant held(static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.m_refs, 5u);
    }
    // Leaving the scope releases a, c, d and the variant: 5 - 4 = 1.
    EXPECT_EQ(object.m_refs, 1u);

    CComBSTR text(L"Map");
    text += L" set";
    // "Map" (3) plus " set" (4) gives 7.
    EXPECT_EQ(text.Length(), 7u);
    EXPECT_TRUE(text == L"Map set");
    CComBSTR copy = text;
    // Copying allocates a separate string.
    EXPECT_NE(copy.m_str, text.m_str);
    EXPECT_TRUE(copy == text);
    EXPECT_TRUE(CComBSTR() == CComBSTR(L"")); // null equals empty
    // Construction with an explicit length keeps the embedded null, so the length is 3 and the
    // string differs from "a".
    CComBSTR embedded(3, L"a\0b");
    EXPECT_EQ(embedded.Length(), 3u);
    EXPECT_FALSE(embedded == CComBSTR(L"a"));

    CComVariant number(42);
    EXPECT_EQ(number.vt, VT_I4);
    // Converts 42 into the string "42".
    EXPECT_EQ(number.ChangeType(VT_BSTR), S_OK);
    EXPECT_TRUE(number == CComVariant(L"42"));
    CComVariant flag(true);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    CComVariant duplicate = number;
    EXPECT_NE(duplicate.bstrVal, number.bstrVal); // a deep copy
    duplicate = 2.5;
    EXPECT_EQ(duplicate.vt, VT_R8);
    EXPECT_FALSE(duplicate == number);
    // A non-numeric string cannot become VT_I4.
    EXPECT_EQ(CComVariant(L"x").ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
}

} // namespace
