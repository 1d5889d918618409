// Filtered edit boxes, the mission combo boxes and the framework's CString.
#include "shell/controls/ControlBeep.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/MissionComboboxControl.h"
#include "tests/shell/controls/ControlTestWindow.h"
#include "tests/support/Screenshot.h"

#include "mission/MissionDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using controltest::SelectionOf;
using controltest::TestWindow;
using controltest::TextOf;

const wchar_t kDelete = 0xFFFF; // stands for the Delete key in the cases

// One keystroke on a filtered box: the text and selection it starts from, the key sent, the text
// expected afterwards, and whether exactly one beep is expected.
struct EditCase {
    const char* name;
    int kind;
    // The tests expect the length of this text to become the character limit: "WWWWW" gives a
    // limit of 5, ten W's refuse an 11th letter, and an empty template sets no limit.
    const char* lengthTemplate;
    // The decimal cases use these as the allowed value range, -90 to 90.
    double minimum, maximum;
    const wchar_t* text; // before
    int start, end;      // selection before
    wchar_t key;         // a typed character, or kDelete
    const wchar_t* after;
    bool beeps;
};

// Ten characters, so names are limited to ten.
const char kName[] = "WWWWWWWWWW";

// Worked examples: "9" then '1' would give 91, above the maximum of 90, so it is refused with a
// beep; Delete at 1 in "9.5" would leave 95 and is refused, while Delete at 2 leaves "9.", which
// is allowed; a digit in an empty date box gives "1--". The small key codes are the control
// characters named in each case.
const EditCase kEditCases[] = {
    {"name: the 11th character", EditKindName, kName, 0, 0, L"ABCDEFGHIJ", 10, 10, L'K', L"ABCDEFGHIJ", true},
    {"name: the 11th over a selection", EditKindName, kName, 0, 0, L"ABCDEFGHIJ", 0, 1, L'K', L"KBCDEFGHIJ", false},
    {"name: backspace at the limit", EditKindName, kName, 0, 0, L"ABCDEFGHIJ", 10, 10, 8, L"ABCDEFGHI", false},
    {"name: esc at the limit", EditKindName, kName, 0, 0, L"ABCDEFGHIJ", 10, 10, 27, L"ABCDEFGHIJ", false},
    {"name: enter", EditKindName, kName, 0, 0, L"AB", 2, 2, 13, L"AB", false},
    {"name: tab", EditKindName, kName, 0, 0, L"AB", 2, 2, 9, L"AB", false},
    {"name: lower case is typed", EditKindName, kName, 0, 0, L"AB", 2, 2, L'c', L"ABC", false},
    {"name: underscore", EditKindName, kName, 0, 0, L"AB", 2, 2, L'_', L"AB", true},
    {"name: comma", EditKindName, kName, 0, 0, L"AB", 2, 2, L',', L"AB", true},
    {"name: paste key", EditKindName, kName, 0, 0, L"AB", 2, 2, 22, L"AB", true},
    {"name: empty template has no limit", EditKindName, "", 0, 0, L"ABCDEFGHIJKL", 12, 12, L'M', L"ABCDEFGHIJKLM",
     false},
    {"decimal: 9 then 1", EditKindDecimal, "WWWWWW", -90, 90, L"9", 1, 1, L'1', L"9", true},
    {"decimal: minus first", EditKindDecimal, "WWWWWW", -90, 90, L"", 0, 0, L'-', L"-", false},
    {"decimal: minus later", EditKindDecimal, "WWWWWW", -90, 90, L"4", 1, 1, L'-', L"4", true},
    {"decimal: second point", EditKindDecimal, "WWWWWW", -90, 90, L"4.5", 3, 3, L'.', L"4.5", true},
    {"decimal: point over the first", EditKindDecimal, "WWWWWW", -90, 90, L"4.5", 1, 2, L'.', L"4.5", false},
    {"decimal: letter", EditKindDecimal, "WWWWWW", -90, 90, L"4", 1, 1, L'x', L"4", true},
    {"decimal: delete that leaves 95", EditKindDecimal, "WWWWWW", -90, 90, L"9.5", 1, 1, kDelete, L"9.5", true},
    {"decimal: delete that stays inside", EditKindDecimal, "WWWWWW", -90, 90, L"9.5", 2, 2, kDelete, L"9.", false},
    {"date: a digit in an empty box", EditKindDate, "WWWWWWWWWWW", 0, 0, L"", 0, 0, L'1', L"1--", false},
    {"date: a letter in an empty box", EditKindDate, "WWWWWWWWWWW", 0, 0, L"", 0, 0, L'J', L"-J-", false},
    {"date: a digit in the month", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JAN-2005", 4, 4, L'7', L"12-JAN-2005",
     true},
    {"date: a fourth month letter", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JA-2005", 5, 5, L'N', L"12-JAN-2005",
     false},
    {"date: a fifth month letter", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JANU-2005", 7, 7, L'A',
     L"12-JANU-2005", true},
    {"date: day 32", EditKindDate, "WWWWWWWWWWW", 0, 0, L"2-JAN-2005", 0, 0, L'3', L"2-JAN-2005", true},
    {"date: a year digit", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JAN-200", 10, 10, L'5', L"12-JAN-2005", false},
    {"date: delete a hyphen", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JAN-2005", 2, 2, kDelete, L"12-JAN-2005",
     true},
    {"date: comma", EditKindDate, "WWWWWWWWWWW", 0, 0, L"12-JAN-2005", 11, 11, L',', L"12-JAN-2005", true},
};

TEST(EditControlTest, Cases)
{
    // One window for all cases; each case gets a fresh box and filter.
    TestWindow window(320, 120, L"Edit filters");
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        // The mission boxes carry the upper-case style.
        HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                                      WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_UPPERCASE, 10, 10, 200, 24,
                                      window.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowTextW(edit, c.text);
        // The filter is attached only after the starting text is in the box.
        auto filter = std::make_unique<EditControl>(edit, c.kind, c.lengthTemplate, c.minimum, c.maximum);
        ::SendMessageW(edit, EM_SETSEL, c.start, c.end);
        // Beeps are counted as a difference, so only the beeps caused by this one key are checked.
        unsigned beeps = ControlBeepCount();
        // Delete arrives as a key press rather than as a character, so it is sent as key down and
        // key up.
        if (c.key == kDelete) {
            ::SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
            ::SendMessageW(edit, WM_KEYUP, VK_DELETE, 1);
        } else {
            ::SendMessageW(edit, WM_CHAR, c.key, 1);
        }
        EXPECT_EQ(TextOf(edit), c.after);
        EXPECT_EQ(ControlBeepCount() - beeps, c.beeps ? 1u : 0u);
        // The filter is released while its box still exists, then the box is destroyed before the
        // next case.
        filter.reset();
        ::DestroyWindow(edit);
    }
}

// Builds a date one piece at a time. The selection is moved by hand past each hyphen: "12-" is
// three characters, so the month starts at 3, and "12-JAN-" is seven, so the year starts at 7.
TEST(EditControlTest, DateTypedDigitByDigitAndCaret)
{
    TestWindow window(320, 120, L"Date");
    HWND edit = window.AddEdit(10, 10, 200, 24, 100);
    EditControl filter(edit, EditKindDate, "WWWWWWWWWWW", 0, 0);
    ::SendMessageW(edit, WM_CHAR, L'1', 1);
    EXPECT_EQ(TextOf(edit), L"1--");
    // The caret stays right after the typed digit, in front of the two hyphens the filter added.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(1, 1));
    controltest::Send(edit, controltest::Chars(L"2"));
    ::SendMessageW(edit, EM_SETSEL, 3, 3);
    controltest::Send(edit, controltest::Chars(L"JAN"));
    ::SendMessageW(edit, EM_SETSEL, 7, 7);
    controltest::Send(edit, controltest::Chars(L"2005"));
    EXPECT_EQ(TextOf(edit), L"12-JAN-2005");
    // An unfiltered box beside it, for comparison in the picture.
    HWND plain = window.AddEdit(10, 50, 200, 24, 101);
    ::SetWindowTextW(plain, L"PLAIN");
    ::RedrawWindow(window.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Lets the paint messages run, so the saved picture shows both boxes drawn.
    TestWindow::Pump();
    testsupport::SaveScreenshot(window.Handle(), "edit_filters", "date");
}

// For each kind, a focus message and a show message are sent with the caret in the middle of "12";
// the test expects only the select-all kind and the name kind to select the whole text.
TEST(EditControlTest, KindsOneAndTwoSelectAllOnFocusAndShow)
{
    TestWindow window(320, 120, L"Select all");
    const int kinds[] = {EditKindNone, EditKindSelectAll, EditKindName, EditKindDecimal, EditKindDate};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        HWND edit = window.AddEdit(10, 10, 200, 24, 100);
        ::SetWindowTextW(edit, L"12");
        EditControl filter(edit, kind, "WWWWW", 0, 99);
        bool selects = kind == EditKindSelectAll || kind == EditKindName;
        ::SendMessageW(edit, EM_SETSEL, 1, 1);
        ::SendMessageW(edit, WM_SETFOCUS, 0, 0);
        // (0, 2) is all of "12"; (1, 1) is the caret left where EM_SETSEL put it.
        EXPECT_EQ(SelectionOf(edit), selects ? std::make_pair(0, 2) : std::make_pair(1, 1));
        ::SendMessageW(edit, EM_SETSEL, 1, 1);
        ::SendMessageW(edit, WM_SHOWWINDOW, TRUE, 0);
        EXPECT_EQ(SelectionOf(edit), selects ? std::make_pair(0, 2) : std::make_pair(1, 1));
        // 5 is the length of the template "WWWWW", expected for every kind.
        EXPECT_EQ(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 5);
        ::DestroyWindow(edit);
    }
    // Without a window nothing is filtered.
    EditControl none(nullptr, EditKindName, kName, 0, 0);
    // With a null handle the filter keeps a null window and hooks nothing.
    EXPECT_EQ(none.m_hWnd, nullptr);
}

// An older subclass of the box that keeps context-menu requests from the box.
WNDPROC g_EditProc = nullptr;
// Counts the WM_CONTEXTMENU messages that reach the older subclass.
int g_ContextMenus = 0;

// Swallows WM_CONTEXTMENU and passes every other message on to the procedure it replaced.
LRESULT CALLBACK CountContextMenus(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CONTEXTMENU) {
        ++g_ContextMenus;
        return 0;
    }
    return ::CallWindowProcW(g_EditProc, hWnd, msg, wParam, lParam);
}

TEST(EditControlTest, OnlyNamesHaveNoContextMenu)
{
    TestWindow window(320, 120, L"Context menu");
    const int kinds[] = {EditKindName, EditKindSelectAll, EditKindDecimal};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        HWND edit = window.AddEdit(10, 10, 200, 24, 100);
        // SetWindowLongPtrW returns the procedure it replaces, which is kept for forwarding; this
        // hook goes in before the filter, so the filter sits in front of it.
        g_EditProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountContextMenus)));
        g_ContextMenus = 0;
        {
            // The inner scope destroys the filter before the count is checked and before the box
            // is destroyed.
            EditControl filter(edit, kind, "WWWWWWWWWW", 0, 9);
            ::SendMessageW(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
            ::SendMessageW(edit, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        // For the other kinds the right-button pair produces one WM_CONTEXTMENU that reaches the
        // counter; for names the test expects none to get through.
        EXPECT_EQ(g_ContextMenus, kind == EditKindName ? 0 : 1);
        ::DestroyWindow(edit);
    }
}

// ---- Combo boxes

struct Combo {
    // A drop-down list; its 200-pixel height includes the opened list.
    explicit Combo(TestWindow& window)
        : handle(::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10,
                                   200, 200, window.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr))
    {
    }
    ~Combo() { ::DestroyWindow(handle); }
    std::wstring Item(int index) const
    {
        // Item texts in these tests are short enough for 64 characters.
        wchar_t text[64] = {};
        ::SendMessageW(handle, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }
    LRESULT Data(int index) const { return ::SendMessageW(handle, CB_GETITEMDATA, index, 0); }
    int Count() const { return static_cast<int>(::SendMessageW(handle, CB_GETCOUNT, 0, 0)); }
    int Selected() const { return static_cast<int>(::SendMessageW(handle, CB_GETCURSEL, 0, 0)); }
    HWND handle;
};

// With no waypoints the filler gives a single "--" item with data -1. Waypoints 7, 3 and 12 are
// then created in that order, and 12 is marked moving. The cases expect the list in ascending
// number order whatever the creation order, the moving waypoint listed only when it is current,
// "--" in front only when current is 0, and the first item selected when current is not listed, as
// with -1 and 99.
TEST(MissionComboboxTest, WaypointCombo)
{
    TestWindow window(320, 240, L"Combo");
    MissionDatabase mission;
    MissionComboboxControl filler;
    filler.m_MissionData = &mission;
    {
        Combo combo(window);
        EXPECT_EQ(filler.FillWaypointCombo(combo.handle, 5, L"%03i-%s"), 1);
        EXPECT_EQ(combo.Item(0), L"--");
        EXPECT_EQ(combo.Data(0), -1);
        EXPECT_EQ(combo.Selected(), 0);
    }
    // CreateWaypoint is expected to return 1 here.
    ASSERT_EQ(mission.CreateWaypoint(7, 0), 1);
    mission.SetName(7, "NORTH");
    ASSERT_EQ(mission.CreateWaypoint(3, 0), 1);
    mission.SetName(3, "SOUTH");
    ASSERT_EQ(mission.CreateWaypoint(12, 0), 1);
    mission.SetName(12, "MOVER");
    mission.SetMoving(12, 1);

    struct Case {
        int current;
        std::vector<std::wstring> items;
        int selected;
    } cases[] = {
        {-1, {L"003-SOUTH", L"007-NORTH"}, 0},
        {7, {L"003-SOUTH", L"007-NORTH"}, 1},
        {0, {L"--", L"003-SOUTH", L"007-NORTH"}, 0},
        {99, {L"003-SOUTH", L"007-NORTH"}, 0},
        {12, {L"003-SOUTH", L"007-NORTH", L"012-MOVER"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Combo combo(window);
        // The returned value is expected to equal the number of items in the box.
        ASSERT_EQ(filler.FillWaypointCombo(combo.handle, c.current, L"%03i-%s"), static_cast<int>(c.items.size()));
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(combo.Item(static_cast<int>(i)), c.items[i]);
        EXPECT_EQ(combo.Selected(), c.selected);
        // Skips the leading "--" item when it is present.
        int first = c.items[0] == L"--" ? 1 : 0;
        // Item data is the waypoint number, so the first two real items carry 3 and 7.
        EXPECT_EQ(combo.Data(first), 3);
        EXPECT_EQ(combo.Data(first + 1), 7);
    }
}

// Six unit names in value order. A second fill is not cleared first: it returns 12 and starts
// again at index 6 with "m".
TEST(MissionComboboxTest, DistanceUnitsInValueOrder)
{
    TestWindow window(320, 240, L"Units");
    Combo combo(window);
    MissionComboboxControl filler;
    EXPECT_EQ(filler.FillDistanceUnitCombo(combo.handle, 0), 6);
    const wchar_t* names[] = {L"m", L"ft", L"yd", L"km", L"mi", L"nm"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(combo.Item(i), names[i]);
    EXPECT_EQ(combo.Selected(), 0);
    EXPECT_EQ(filler.FillDistanceUnitCombo(combo.handle, 2), 12);
    EXPECT_EQ(combo.Item(6), L"m");
}

// Find returns -1 when nothing matches or the start index is past the end, Mid past the end and
// Left with a negative count give empty strings, and narrow text is widened by the constructor.
TEST(CStringTest, FormatAndPieces)
{
    CString text;
    text.Format(L"%03i-%s", 7, L"NORTH");
    EXPECT_EQ(text, L"007-NORTH");
    EXPECT_EQ(text.GetLength(), 9);
    EXPECT_EQ(text.Find(L'-'), 3);
    EXPECT_EQ(text.Find(L"OR"), 5);
    EXPECT_EQ(text.Find(L'Z'), -1);
    EXPECT_EQ(text.Find(L'0', 20), -1);
    EXPECT_EQ(text.Left(3), L"007");
    EXPECT_EQ(text.Mid(4), L"NORTH");
    EXPECT_EQ(text.Mid(4, 2), L"NO");
    EXPECT_EQ(text.Mid(40, 2), L"");
    EXPECT_EQ(text.Left(-1), L"");
    EXPECT_EQ(text.Right(5), L"NORTH");
    EXPECT_EQ(text.Left(3) + L"+" + CString(L"x"), L"007+x");
    CString narrow("abc");
    EXPECT_EQ(narrow, L"abc");
    // A result longer than any first guess.
    std::wstring wide(1000, L'w');
    CString longText;
    // 1000 w's, a '|', and 2.5 printed as "%5.1f", which is "  2.5" (five wide), give 1000 + 1 + 5
    // = 1006 characters.
    longText.Format(L"%s|%5.1f", wide.c_str(), 2.5);
    EXPECT_EQ(longText.GetLength(), 1006);
    EXPECT_EQ(longText.Right(6), L"|  2.5");
}

} // namespace
