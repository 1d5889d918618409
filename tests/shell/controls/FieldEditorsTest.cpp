// The segment editors on real edit boxes: keys, typed characters and clicks
// sent as messages, the window text read back.
#include "core/MessageBoxSeam.h"
#include "core/TextFunctions.h"
#include "shell/controls/ControlBeep.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/MagVarEditor.h"
#include "shell/controls/PositionEditor.h"
#include "tests/shell/controls/ControlTestWindow.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace controltest;

namespace {

// The degree sign that the expected texts need.
const wchar_t kDeg = L'\u00B0';
// 9999.9 rounded to single precision and widened back, so it differs slightly from the double
// 9999.9; the distance cases use it as their maximum.
const double kSingleMax = static_cast<double>(9999.9f);

// Replaces each '@' with the degree sign, so expected texts can be written in ASCII; for example
// "000.0@E" becomes "000.0°E".
std::wstring Deg(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'@')
            c = kDeg;
    return out;
}

// A segment editor with an OnChar that takes nothing, to drive the base alone.
class PlainEditor : public FieldEditor {
public:
    // Takes typed characters and does nothing with them, so only the base class's key, click and
    // segment handling is exercised.
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&) override { return 0; }
};

// Each test gets its own window and an edit box with id 101 to attach editors to.
class FieldEditorsTest : public ::testing::Test {
protected:
    FieldEditorsTest() : m_Window(360, 220, L"Field editors")
    {
        m_Edit = m_Window.AddEdit(10, 10, 200, 22, 101);
    }
    TestWindow m_Window;
    HWND m_Edit;
};

// Segments "ab", "cde" and "f" cover 0–2, 2–5 and 5–6 of "abcdef". Left on the first segment and
// Right on the last beep and stay put. Home, End, Up and Delete change neither the segment nor the
// text in the base class.
TEST_F(FieldEditorsTest, BaseMovesBetweenSegmentsAndBeepsAtTheEnds)
{
    PlainEditor editor;
    ASSERT_TRUE(editor.Attach(m_Edit));
    // Without segments keys and clicks are consumed and change nothing.
    Send(m_Edit, Chars(L"ab"));
    Send(m_Edit, Keys({VK_RIGHT}));
    EXPECT_EQ(TextOf(m_Edit), L"");

    EXPECT_EQ(editor.SetSegments({L"ab", L"cde", L"f"}), 1);
    EXPECT_EQ(TextOf(m_Edit), L"abcdef");

    unsigned beeps = ControlBeepCount();
    Send(m_Edit, Keys({VK_LEFT}));
    EXPECT_EQ(ControlBeepCount() - beeps, 1u);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(0, 2));

    Send(m_Edit, Keys({VK_RIGHT, VK_HOME, VK_END, VK_UP, VK_DELETE}));
    EXPECT_EQ(editor.GetCurrentSegment(), 1);
    EXPECT_EQ(TextOf(m_Edit), L"abcdef");
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(2, 5));

    Send(m_Edit, Keys({VK_RIGHT}));
    beeps = ControlBeepCount();
    Send(m_Edit, Keys({VK_RIGHT}));
    EXPECT_EQ(ControlBeepCount() - beeps, 1u);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(5, 6));

    // An empty text is refused and the old segments stay.
    EXPECT_EQ(editor.SetSegments({L"x", L""}), 0);
    // An empty list is refused as well.
    EXPECT_EQ(editor.SetSegments({}), 0);
    EXPECT_EQ(editor.GetSegmentCount(), 3);
    EXPECT_EQ(editor.GetCurrentSegment(), 2);

    // Longer texts are cut; shorter ones shift nothing else.
    EXPECT_EQ(editor.UpdateSegmentTexts({L"XYZ", L"1", L"QQ"}), 1);
    // Each text is cut to its segment's old length: "XYZ" becomes "XY" and "QQ" becomes "Q", while
    // "1" is shorter than 3 and stays as it is, giving "XY1Q".
    EXPECT_EQ(TextOf(m_Edit), L"XY1Q");
    // Two texts for three segments are refused.
    EXPECT_EQ(editor.UpdateSegmentTexts({L"a", L"b"}), 0);
    // Indexes run from 0 to 2, so 3 is refused.
    EXPECT_EQ(editor.SetCurrentSegment(3), 0);
    EXPECT_EQ(editor.SetCurrentSegment(1), 1);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(2, 4)); // the segment's end lies past the shorter text
    editor.Detach();
}

TEST_F(FieldEditorsTest, ClickPicksTheSegmentUnderThePoint)
{
    PlainEditor editor;
    ASSERT_TRUE(editor.Attach(m_Edit));
    editor.SetSegments({L"1234", L"5678", L"90"});
    // The top-left of character 4, the first character of the second segment; the click lands 1
    // pixel right and 4 pixels down from it, inside that character.
    const LRESULT boundary = SendMessageW(m_Edit, EM_POSFROMCHAR, 4, 0);
    Click(m_Edit, static_cast<short>(LOWORD(boundary)) + 1, static_cast<short>(HIWORD(boundary)) + 4);
    EXPECT_EQ(editor.GetCurrentSegment(), 1);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(4, 8));

    const LRESULT first = SendMessageW(m_Edit, EM_POSFROMCHAR, 1, 0);
    Click(m_Edit, static_cast<short>(LOWORD(first)) + 1, static_cast<short>(HIWORD(first)) + 4);
    EXPECT_EQ(editor.GetCurrentSegment(), 0);

    // A point to the right of the text picks the last segment.
    Click(m_Edit, 190, 8);
    EXPECT_EQ(editor.GetCurrentSegment(), 2);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(8, 10));

    // Dragging and double-clicks select nothing of their own.
    SendMessageW(m_Edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 8));
    // After these two messages the last segment is still the one selected.
    SendMessageW(m_Edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 8));
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(8, 10));
    editor.Detach();
}

TEST_F(FieldEditorsTest, FocusNotificationsAndFontReachTheEditBox)
{
    DistanceEditor editor;
    ASSERT_TRUE(editor.Attach(m_Edit));
    // Width 3 and range 0 to 999.
    editor.Initialize(0, 999, 0, L"%03.0f");
    HWND other = m_Window.AddEdit(10, 40, 100, 22, 102);
    SetFocus(other);
    // Clears earlier notifications, so only the two focus moves that follow are counted.
    m_Window.ClearNotifications();
    SetFocus(m_Edit);
    SetFocus(other);
    const std::vector<int> codes = m_Window.Notifications(101);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_SETFOCUS), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_KILLFOCUS), codes.end());

    // A different font, checked to pass through the editor to the box.
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SendMessageW(m_Edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(m_Edit, WM_GETFONT, 0, 0)), font);
    editor.Detach();

    // Once detached, the edit box takes typed characters again.
    SendMessageW(m_Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    // After Detach the plain box takes typed characters again.
    Send(m_Edit, Chars(L"ab"));
    EXPECT_EQ(TextOf(m_Edit), L"ab");
}

TEST_F(FieldEditorsTest, CreatingFormMakesAHiddenEditBoxAndDestroysIt)
{
    // The constructor with a parent window makes its own edit box.
    auto editor = std::make_unique<MagVarEditor>(m_Window.Handle(), -180, 180, 0, L"%05.1f\u00B0%c");
    HWND edit = editor->m_hWnd;
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(GetParent(edit), m_Window.Handle());
    // Both sides have the same bits cleared, and only the remaining style bits are compared.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(edit, GWL_STYLE)) & 0xFFFF0FFF, 0x40010002u & 0xFFFF0FFF);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(edit, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, DWORD(WS_EX_CLIENTEDGE));
    EXPECT_EQ(GetDlgCtrlID(edit), 0);
    EXPECT_FALSE(IsWindowVisible(edit));
    wchar_t className[16] = {};
    GetClassNameW(edit, className, 16);
    EXPECT_EQ(_wcsicmp(className, L"Edit"), 0);
    // The default of 0 is shown as east.
    EXPECT_EQ(TextOf(edit), Deg(L"000.0@E"));
    // One Up adds 0.1.
    Send(edit, Keys({VK_UP}));
    EXPECT_EQ(TextOf(edit), Deg(L"000.1@E"));
    editor.reset();
    // Destroying the editor destroys the box it made.
    EXPECT_FALSE(IsWindow(edit));
}

// One scenario of an editor: what is made, what is done to it, what shows.
struct EditorCase {
    // Used in the trace to name the case.
    const char* name;
    std::function<FieldEditor*(HWND parentOrNull)> make; // null parent: attach form
    // Run after the editor has a box, before any input is sent.
    std::function<void(FieldEditor&)> setup;
    std::vector<Input> inputs;
    std::wstring text;
    // Expected beeps while the inputs are sent; beeps during setup are not counted.
    unsigned beeps;
    // The value IsModified is expected to return after the inputs.
    int modified;
    // Further checks run last, on the finished editor.
    std::function<void(FieldEditor&)> check;
};

// With a parent, the creating constructor makes the box; without one, the editor is built empty
// and given its limits by Initialize. The caller owns the result.
DistanceEditor* MakeDistance(HWND parent, double min, double max, double def, const wchar_t* format)
{
    if (parent)
        return new DistanceEditor(parent, min, max, def, format);
    auto* editor = new DistanceEditor;
    editor->Initialize(min, max, def, format);
    return editor;
}

MagVarEditor* MakeMagVar(HWND parent)
{
    const wchar_t* format = L"%05.1f\u00B0%c";
    return parent ? new MagVarEditor(parent, -180, 180, 0, format) : new MagVarEditor(-180, 180, 0, format);
}

LatLonEditor* MakeLatLon(HWND parent)
{
    return parent ? new LatLonEditor(parent) : new LatLonEditor;
}

// These downcast without a check, so each case must use the helper that matches the editor its
// make builds.
DistanceEditor& D(FieldEditor& e) { return static_cast<DistanceEditor&>(e); }
MagVarEditor& M(FieldEditor& e) { return static_cast<MagVarEditor&>(e); }
LatLonEditor& L(FieldEditor& e) { return static_cast<LatLonEditor&>(e); }

std::vector<EditorCase> EditorCases()
{
    // Each factory captures its arguments by value, so every call builds a new editor for each
    // form.
    auto distance = [](double min, double max, double def, const wchar_t* format) {
        return [=](HWND parent) -> FieldEditor* { return MakeDistance(parent, min, max, def, format); };
    };
    auto magvar = [](HWND parent) -> FieldEditor* { return MakeMagVar(parent); };
    auto latlon = [](HWND parent) -> FieldEditor* { return MakeLatLon(parent); };
    // The result of SetValue is not checked for distances; magvar and latlon setup expect 1.
    auto setDistance = [](double v) { return [=](FieldEditor& e) { D(e).SetValue(v); }; };
    auto setMagVar = [](double v) { return [=](FieldEditor& e) { EXPECT_EQ(M(e).SetValue(v), 1); }; };
    auto setLatLon = [](double lat, double lon) {
        return [=](FieldEditor& e) {
            const LatLon p{lat, lon};
            EXPECT_EQ(L(e).SetPosition(&p), 1);
        };
    };
    auto none = [](FieldEditor&) {};
    // Worked examples: with "%+06.0f", typing -12 shows "-00012"; a maximum of 999 in width 3
    // refuses a fourth 9 with a beep; Up at the maximum of 9999.9 wraps to the minimum, 0000.1,
    // and Down at 0.1 wraps to 9999.9; SetValue(5000) with a maximum of 999 shows 999; magvar
    // -12.34 shows "012.3°W" and reads back as -12.3. The "delete restores the default" case
    // expects 360 and not modified.
    return {
        {"distance printed with blanks", distance(0.1, kSingleMax, 0.1, L"%6.1f"), setDistance(5), {},
         L"   5.0", 0, 0, none},
        {"distance format switched", distance(0.1, kSingleMax, 0.1, L"%6.1f"),
         [](FieldEditor& e) { D(e).SetValue(5); D(e).SetFormat(L"%06.1f"); }, {}, L"0005.0", 0, 0, none},
        {"elevation typed negative", distance(-99999, 99999, 0, L"%+06.0f"), none, Chars(L"-12"), L"-00012",
         0, 1, [](FieldEditor& e) { EXPECT_EQ(D(e).GetValue(), -12); }},
        {"elevation plus again", distance(-99999, 99999, 0, L"%+06.0f"), none, Chars(L"-12+"), L"+00012", 0,
         1, none},
        {"speed refuses a fourth nine", distance(0, 999, 0, L"%03.0f"), none, Chars(L"9999"), L"999", 1, 1,
         none},
        {"distance up at the maximum wraps", distance(0.1, kSingleMax, 0.1, L"%06.1f"), setDistance(9999.9),
         Keys({VK_UP}), L"0000.1", 0, 1, none},
        {"distance down at the minimum wraps", distance(0.1, kSingleMax, 0.1, L"%06.1f"), setDistance(0.1),
         Keys({VK_DOWN}), L"9999.9", 0, 1, none},
        {"delete restores the default", distance(0, 360, 360, L"%05.1f\u00B0"), setDistance(12.5),
         Chars(L"7") + Keys({VK_DELETE}), Deg(L"360.0@"), 0, 0, none},
        {"refused character still modifies", distance(0, 360, 360, L"%05.1f\u00B0"), setDistance(12.5),
         Chars(L"x"), Deg(L"012.5@"), 1, 1, none},
        {"value clamped by SetValue", distance(0, 999, 0, L"%03.0f"), setDistance(5000), {}, L"999", 0, 0,
         none},
        {"format without conversion", distance(0, 999, 0, L"--"), setDistance(5), Keys({VK_UP}) + Chars(L"7"),
         L"--", 0, 1, [](FieldEditor& e) { EXPECT_EQ(D(e).GetValue(), 7); }},
        {"magvar west", magvar, setMagVar(-12.34), {}, Deg(L"012.3@W"), 0, 0,
         [](FieldEditor& e) { EXPECT_DOUBLE_EQ(M(e).GetValue(), -12.3); }},
        {"magvar zero is east", magvar, setMagVar(0), {}, Deg(L"000.0@E"), 0, 0, none},
        {"magvar up at 180 wraps", magvar, setMagVar(-180), Keys({VK_UP}), Deg(L"000.0@W"), 0, 1, none},
        {"magvar down at 0 wraps", magvar, setMagVar(0), Keys({VK_DOWN}), Deg(L"180.0@E"), 0, 1, none},
        {"magvar W typed", magvar, setMagVar(5), Keys({VK_RIGHT}) + Chars(L"w"), Deg(L"005.0@W"), 0, 1,
         [](FieldEditor& e) { EXPECT_EQ(M(e).GetValue(), -5); }},
        {"magvar X ignored silently", magvar, setMagVar(5), Keys({VK_RIGHT}) + Chars(L"X"), Deg(L"005.0@E"), 0,
         1, none},
        {"magvar delete on each segment", magvar, setMagVar(-5),
         Keys({VK_DELETE, VK_RIGHT}) + Chars(L"W") + Keys({VK_UP, VK_DELETE}), Deg(L"000.0@E"), 0, 1, none},
        {"magvar hidden", magvar, [](FieldEditor& e) { M(e).SetValue(-7); M(e).ShowValue(false); },
         Keys({VK_UP}), L"--", 0, 1,
         [](FieldEditor& e) {
             // While the value is hidden the box holds one segment, "--".
             EXPECT_EQ(e.GetSegmentCount(), 1);
             M(e).ShowValue(true);
             // Showing again brings back both segments, with the first one current.
             EXPECT_EQ(e.GetSegmentCount(), 2);
             EXPECT_EQ(e.GetCurrentSegment(), 0);
             // The Up sent while the value was hidden still moved it from -7 to -7.1, one 0.1 step
             // away from zero.
             EXPECT_DOUBLE_EQ(M(e).GetValue(), -7.1);
         }},
        {"magvar with a signed format", [](HWND parent) -> FieldEditor* {
             // With the sign in the number, the expected text has nothing after the degree sign,
             // and a typed minus makes the value negative.
             const wchar_t* format = L"%+06.1f\u00B0%c";
             return parent ? new MagVarEditor(parent, -180, 180, 0, format) : new MagVarEditor(-180, 180, 0, format);
         },
         setMagVar(-5), Chars(L"-12"), Deg(L"-012.0@"), 0, 1,
         [](FieldEditor& e) { EXPECT_EQ(M(e).GetValue(), -12); }},
        {"latlon south west", latlon, setLatLon(-33.5, -70.25), {}, Deg(L"33.50000@S 070.25000@W"), 0, 0,
         [](FieldEditor& e) {
             const LatLon p = L(e).GetPosition();
             EXPECT_DOUBLE_EQ(p.latitude, -33.5);
             EXPECT_DOUBLE_EQ(p.longitude, -70.25);
             // Latitude above 90 and longitude below -180 are refused, and the old position is
             // kept.
             const LatLon north{90.000001, 0}, west{0, -180.5};
             EXPECT_EQ(L(e).SetPosition(&north), 0);
             EXPECT_EQ(L(e).SetPosition(&west), 0);
             EXPECT_DOUBLE_EQ(L(e).GetPosition().latitude, -33.5);
         }},
        {"latlon zero is north east", latlon, setLatLon(0, 0), {}, Deg(L"00.00000@N 000.00000@E"), 0, 0, none},
        {"latlon 91 keeps 9", latlon, setLatLon(10, 10), Chars(L"91"), Deg(L"09.00000@N 010.00000@E"), 1, 1,
         none},
        {"latlon hemispheres typed", latlon, setLatLon(10, 10),
         Keys({VK_RIGHT}) + Chars(L"s") + Keys({VK_RIGHT}) + Chars(L"5") + Keys({VK_RIGHT}) + Chars(L"w"),
         Deg(L"10.00000@S 005.00000@W"), 0, 1,
         [](FieldEditor& e) { EXPECT_EQ(e.GetCurrentSegment(), 4); }},
        {"latlon separator skipped to the left", latlon, setLatLon(1, 2), Keys({VK_RIGHT, VK_RIGHT, VK_LEFT}),
         Deg(L"01.00000@N 002.00000@E"), 0, 0, [](FieldEditor& e) { EXPECT_EQ(e.GetCurrentSegment(), 1); }},
        {"latlon up on latitude", latlon, setLatLon(89.99999, 0), Keys({VK_UP, VK_UP}),
         Deg(L"00.00000@N 000.00000@E"), 0, 1, none},
    };
}

// Every case runs twice: attached to the fixture's box and with a box the editor makes under the
// window.
TEST_F(FieldEditorsTest, EditorsInBothForms)
{
    for (const EditorCase& c : EditorCases()) {
        for (bool creating : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (creating ? " (creating form)" : " (attach form)"));
            // The unique_ptr owns the editor; in the creating form, destroying the editor also
            // destroys its box.
            std::unique_ptr<FieldEditor> editor(c.make(creating ? m_Window.Handle() : nullptr));
            HWND edit = creating ? editor->m_hWnd : m_Edit;
            // In the attach form the editor has no box until Attach, so setup must wait for it.
            if (!creating) {
                ASSERT_TRUE(editor->Attach(edit));
            }
            c.setup(*editor);
            const unsigned beeps = ControlBeepCount();
            Send(edit, c.inputs);
            EXPECT_EQ(TextOf(edit), c.text);
            EXPECT_EQ(ControlBeepCount() - beeps, c.beeps);
            EXPECT_EQ(editor->IsModified(), c.modified);
            c.check(*editor);
            // m_Edit is reused by the next iteration, so the editor lets go of it first.
            if (!creating)
                editor->Detach();
        }
    }
}

// Before Initialize, typed characters and keys change nothing and leave the editor unmodified.
TEST_F(FieldEditorsTest, DistanceAttachFormIsInactiveUntilInitialised)
{
    DistanceEditor editor;
    ASSERT_TRUE(editor.Attach(m_Edit));
    Send(m_Edit, Chars(L"5") + Keys({VK_UP}));
    EXPECT_EQ(TextOf(m_Edit), L"");
    EXPECT_EQ(editor.IsModified(), 0);

    // Limits that exclude the value move it and mark the editor modified.
    editor.Initialize(0.1, kSingleMax, 0.1, L"%6.1f");
    // The empty editor's value lies below the new minimum of 0.1, so it is moved there, shown in
    // width 6, and counted as a change.
    EXPECT_EQ(TextOf(m_Edit), L"   0.1");
    EXPECT_EQ(editor.IsModified(), 1);
    editor.SetValue(3);
    // SetValue clears the modified state.
    EXPECT_EQ(editor.IsModified(), 0);

    // A format without a width keeps the width measured when it was set.
    editor.SetFormat(L"%.1f");
    // When "%.1f" was set the value was 3, printed "3.0", which is three characters; 1234.5 prints
    // "1234.5" and is cut to those 3, giving "123".
    editor.SetValue(1234.5);
    EXPECT_EQ(TextOf(m_Edit), L"123");
    editor.Detach();
}

// ---- Grid references

class GridEditorTest : public FieldEditorsTest {
protected:
    // A failed Attach here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_Editor.Attach(m_Edit));
    }
    void TearDown() override { m_Editor.Detach(); }
    void Place(double lat, double lon)
    {
        const LatLon p{lat, lon};
        ASSERT_EQ(m_Editor.SetPosition(&p), 1);
    }
    // Moves to segment (through the keys) and collects the letters that Up
    // offers there, starting from the current one.
    std::wstring LettersAt(int segment)
    {
        while (m_Editor.GetCurrentSegment() < segment)
            Send(m_Edit, Keys({VK_RIGHT}));
        // The letter under test is the first character of the selected segment.
        const int column = SelectionOf(m_Edit).first;
        std::wstring seen;
        // Stops at the first letter seen twice, after Up has gone all the way round; 40 steps
        // bound the loop.
        for (int i = 0; i < 40; ++i) {
            const wchar_t letter = TextOf(m_Edit)[column];
            if (seen.find(letter) != std::wstring::npos)
                break;
            seen += letter;
            Send(m_Edit, Keys({VK_UP}));
        }
        // In alphabetical order, from the first letter of the list.
        std::sort(seen.begin(), seen.end());
        return seen;
    }
    GridEditor m_Editor{0};
};

TEST_F(GridEditorTest, ShowsTheReferenceOfAPosition)
{
    Place(50.0, 10.0);
    MgrsReference expected;
    // The expected text comes from the same conversion and formatting the test trusts, with the
    // same arguments.
    LatLonToMgrs(50.0 * DegreesToRadians, 10.0 * DegreesToRadians, 1, MgrsPolarAuto, 0, &expected);
    const std::string text = FormatMgrs(expected);
    EXPECT_EQ(TextOf(m_Edit), std::wstring(text.begin(), text.end()));
    EXPECT_EQ(m_Editor.IsModified(), 0);
    // Message boxes are captured while the position is read back; a reference that converts
    // cleanly is expected to show none.
    MessageBoxCapture boxes(IDOK);
    const LatLon back = m_Editor.GetPosition();
    EXPECT_TRUE(boxes.GetShown().empty());
    // The reference rounds the position, so it comes back only within 0.001 degrees.
    EXPECT_NEAR(back.latitude, 50.0, 0.001);
    EXPECT_NEAR(back.longitude, 10.0, 0.001);

    const LatLon outside{-90.5, 0};
    // A latitude below -90 is refused and the text stays as it was.
    EXPECT_EQ(m_Editor.SetPosition(&outside), 0);
    EXPECT_EQ(TextOf(m_Edit), std::wstring(text.begin(), text.end()));
}

TEST_F(GridEditorTest, LetterListsFollowZoneAndBand)
{
    const struct {
        const char* name;
        double lat, lon;
        int segment;
        const wchar_t* letters;
    } cases[] = {
        {"band in zone 0", 85, 10, 1, L"ABYZ"},
        {"band in zone 32", 50, 10, 1, L"CDEFGHJKLMNPQRSTUVW"},
        {"band in zone 34", 50, 22, 1, L"CDEFGHJKLMNPQRSTUVW"},
        {"band in zone 31", 50, 2, 1, L"CDEFGHJKLMNPQRSTUVWX"},
        {"column in zone 31 band V", 60, 2, 3, L"BCD"},
        {"column in zone 33 band X", 75, 15, 3, L"TUVWXY"},
        {"row in a UTM zone", 50, 10, 4, L"ABCDEFGHJKLMNPQRSTUV"},
        {"row in zone 0 band Z", 85, 10, 4, L"ABCDEFGHJKLMNP"},
        {"row in zone 0 band A", -85, 10, 4, L"ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {"column in zone 0 band Z", 85, 10, 3, L"ABCFGHJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LettersAt only moves rightward, so the current segment is reset to 0 before each point
        // is placed.
        m_Editor.SetCurrentSegment(0);
        Place(c.lat, c.lon);
        EXPECT_EQ(LettersAt(c.segment), c.letters);
    }
}

TEST_F(GridEditorTest, KeysOnSegments)
{
    // The zone number is the first two characters; Up on zone 60 wraps to 00.
    Place(50.0, 177.0); // zone 60
    EXPECT_EQ(TextOf(m_Edit).substr(0, 2), L"60");
    Send(m_Edit, Keys({VK_UP}));
    EXPECT_EQ(TextOf(m_Edit).substr(0, 2), L"00");
    EXPECT_EQ(m_Editor.IsModified(), 1);

    // Left on the column letter lands on the band letter.
    m_Editor.SetCurrentSegment(3);
    // From segment 3, one Left skips segment 2 and lands on the band letter at character 2.
    Send(m_Edit, Keys({VK_LEFT}));
    EXPECT_EQ(m_Editor.GetCurrentSegment(), 1);
    EXPECT_EQ(SelectionOf(m_Edit), std::make_pair(2, 3));

    // Delete then Down on the easting gives 99999.
    Send(m_Edit, Keys({VK_RIGHT, VK_RIGHT, VK_RIGHT}));
    // Three Rights from segment 1 end on segment 6, so two segments are passed over on the way.
    EXPECT_EQ(m_Editor.GetCurrentSegment(), 6);
    Send(m_Edit, Keys({VK_DELETE, VK_DOWN}));
    // Delete zeroes the easting, and Down wraps it to 99999; the trailing 'e' belongs to the
    // field.
    EXPECT_EQ(TextOf(m_Edit).substr(7, 6), L"99999e");

    // Right on the northing beeps and stays.
    Send(m_Edit, Keys({VK_RIGHT}));
    // One Right from segment 6 reaches segment 8.
    EXPECT_EQ(m_Editor.GetCurrentSegment(), 8);
    unsigned beeps = ControlBeepCount();
    Send(m_Edit, Keys({VK_RIGHT}));
    EXPECT_EQ(ControlBeepCount() - beeps, 1u);
    EXPECT_EQ(m_Editor.GetCurrentSegment(), 8);
    Send(m_Edit, Chars(L"12"));
    // Typed digits fill the northing from the right: "12" gives 00012.
    EXPECT_EQ(TextOf(m_Edit).substr(14), L"00012n");

    // A letter not in the list and a digit on a separator beep.
    m_Editor.SetCurrentSegment(1);
    const std::wstring before = TextOf(m_Edit);
    beeps = ControlBeepCount();
    Send(m_Edit, Chars(L"I"));
    m_Editor.SetCurrentSegment(2);
    // Segment 2 holds a separator, so a digit there beeps.
    Send(m_Edit, Chars(L"5"));
    EXPECT_EQ(ControlBeepCount() - beeps, 2u);
    EXPECT_EQ(TextOf(m_Edit), before);

    // A click on the row letter enters that segment.
    const LRESULT row = SendMessageW(m_Edit, EM_POSFROMCHAR, 5, 0);
    // Two pixels into character 5, the row letter.
    Click(m_Edit, static_cast<short>(LOWORD(row)) + 2, static_cast<short>(HIWORD(row)) + 4);
    EXPECT_EQ(m_Editor.GetCurrentSegment(), 4);
}

TEST_F(GridEditorTest, AReferenceThatDoesNotConvertBackIsAdjustedAndReported)
{
    // Zone 32, band U. The two Downs on the band letter take U to T to S, and the test expects
    // that band no longer to match the square.
    Place(50.0, 10.0); // 32U
    // Down on the band letter: the band no longer holds the square.
    Send(m_Edit, Keys({VK_RIGHT, VK_DOWN, VK_DOWN}));
    MessageBoxCapture boxes(IDOK);
    // Reading the position back adjusts it and reports the change in one box owned by the edit
    // box.
    const LatLon moved = m_Editor.GetPosition();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    const MessageBoxCapture::Shown shown = boxes.GetLast();
    EXPECT_EQ(shown.owner, m_Edit);
    EXPECT_EQ(shown.caption, L"Position Adjusted");
    MgrsReference used;
    LatLonToMgrs(moved.latitude * DegreesToRadians, moved.longitude * DegreesToRadians, 1, MgrsPolarAuto, 0, &used);
    const std::string reference = FormatMgrs(used);
    // The box text is expected to contain the reference of the adjusted position.
    EXPECT_NE(shown.text.find(std::wstring(reference.begin(), reference.end())), std::wstring::npos) << shown.text.c_str();
    // The band typed, S, stays in the box.
    EXPECT_EQ(TextOf(m_Edit)[2], L'S'); // the editor's own fields stay
    testsupport::SaveScreenshot(m_Window.Handle(), "shell_field_editors_test", "grid-adjusted");
}

TEST_F(FieldEditorsTest, AllEditorsOnOneWindow)
{
    TestWindow window(330, 190, L"Field editors");
    HWND edits[4];
    for (int i = 0; i < 4; ++i)
        edits[i] = window.AddEdit(10, 10 + i * 30, 220, 22, 200 + i);
    GridEditor grid(0);
    LatLonEditor latlon;
    DistanceEditor distance;
    MagVarEditor magvar(-180, 180, 0, L"%05.1f\u00B0%c");
    // Each editor takes one of the four boxes, the grid editor the top one.
    grid.Attach(edits[0]);
    latlon.Attach(edits[1]);
    distance.Attach(edits[2]);
    magvar.Attach(edits[3]);
    const LatLon place{-33.5, -70.25};
    grid.SetPosition(&place);
    latlon.SetPosition(&place);
    distance.Initialize(0.1, kSingleMax, 0.1, L"%06.1f");
    distance.SetValue(123.4);
    magvar.SetValue(-12.34);
    // Focus and one Right give the lat/lon box a selected segment in the picture.
    SetFocus(edits[1]);
    Send(edits[1], Keys({VK_RIGHT}));
    RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestWindow::Pump();
    testsupport::SaveScreenshot(window.Handle(), "shell_field_editors_test", "editors");
    // Every editor lets go of its box before the editors and the window are destroyed.
    for (FieldEditor* e : std::initializer_list<FieldEditor*>{&grid, &latlon, &distance, &magvar})
        e->Detach();
}

} // namespace
