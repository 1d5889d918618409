// The filters of EditControl.
#include "shell/controls/EditControl.h"

#include "core/TextFunctions.h"
#include "shell/controls/ControlBeep.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Pass lets the edit box handle the key; Swallow drops it silently; Refuse drops it and beeps.
enum class Verdict { Pass, Swallow, Refuse };

// Control characters as they arrive in WM_CHAR.
const wchar_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// The two hyphens of a date text: the first among the first three characters,
// the next one after it; -1 when missing.
void DateHyphens(const std::string& text, int* first, int* second)
{
    *first = *second = -1;
    // Only positions 0 to 2 are searched for the first hyphen; e.g. "12-JAN-1999" gives 2 and 6.
    for (size_t i = 0; i < 3 && i < text.size(); ++i)
        if (text[i] == '-') {
            *first = static_cast<int>(i);
            break;
        }
    if (*first < 0)
        return;
    size_t next = text.find('-', static_cast<size_t>(*first) + 1);
    if (next != std::string::npos)
        *second = static_cast<int>(next);
}

bool OutOf(double value, double minimum, double maximum)
{
    float rounded = static_cast<float>(value);
    return rounded < minimum || rounded > maximum;
}

} // namespace

// Without an edit window the kind becomes None and the template is dropped, so every handler lets
// keys through.
EditControl::EditControl(HWND edit, int kind, std::string lengthTemplate, double minimum, double maximum)
    : m_Kind(edit ? kind : EditKindNone),
      m_LengthTemplate(edit ? std::move(lengthTemplate) : std::string()),
      m_Minimum(minimum),
      m_Maximum(maximum)
{
    // Only the template's length is used: it becomes the box's character limit, sent only when
    // subclassing succeeded.
    if (edit && SubclassWindow(edit))
        SendMessage(EM_LIMITTEXT, m_LengthTemplate.size());
}

std::string EditControl::LineText() const
{
    // EM_GETLINE reads the buffer's first element as its capacity, which 79 keeps within the
    // 80-element array.
    wchar_t line[80] = {};
    line[0] = 79; // the buffer's size, in characters
    LRESULT length = ::SendMessageW(m_hWnd, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
    // The count is kept within 0 to 79 before copying; non-ASCII characters become '?', so each
    // byte index matches a character index in the box.
    length = std::min<LRESULT>(std::max<LRESULT>(length, 0), 79);
    std::string text;
    for (LRESULT i = 0; i < length; ++i)
        text += line[i] < 128 ? static_cast<char>(line[i]) : '?';
    return text;
}

void EditControl::Selection(int* start, int* end) const
{
    DWORD first = 0, last = 0;
    ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    *start = static_cast<int>(first);
    *end = static_cast<int>(last);
}

LRESULT EditControl::OnRButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // handled TRUE keeps WM_RBUTTONUP from the edit's default procedure, so names get no context
    // menu.
    handled = m_Kind == EditKindName; // names get no context menu
    return 0;
}

LRESULT EditControl::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    LRESULT result = DefWindowProc();
    // A nonzero wParam means the box is being shown; the select-all follows the default
    // processing.
    if (wParam && (m_Kind == EditKindSelectAll || m_Kind == EditKindName))
        SendMessage(EM_SETSEL, 0, -1);
    return result;
}

LRESULT EditControl::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&)
{
    LRESULT result = DefWindowProc();
    if (m_Kind == EditKindSelectAll || m_Kind == EditKindName)
        SendMessage(EM_SETSEL, 0, -1);
    return result;
}

LRESULT EditControl::OnKeyDown(UINT, WPARAM, LPARAM, BOOL&)
{
    // Every key-down goes to the default procedure and is reported handled, so the message map
    // stops here.
    DefWindowProc();
    return 0;
}

LRESULT EditControl::OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // Names return with handled left TRUE, so their key-ups never reach the default procedure.
    if (m_Kind == EditKindName)
        return 0;
    // Only a Delete in a decimal or date box is checked; every other key-up goes on to the box.
    if (wParam != VK_DELETE || (m_Kind != EditKindDecimal && m_Kind != EditKindDate)) {
        handled = FALSE;
        return 0;
    }
    // The box has already deleted: take it back when the rest is no value.
    std::string text = LineText();
    bool refused;
    if (m_Kind == EditKindDecimal) {
        // atof of an empty or non-numeric text gives 0, so e.g. bounds 1 to 10 undo deleting the
        // only digit of "5".
        refused = OutOf(std::atof(text.c_str()), m_Minimum, m_Maximum);
    } else {
        int first, second;
        DateHyphens(text, &first, &second);
        // An empty date is allowed; any other text must still hold both hyphens, e.g. deleting the
        // first hyphen of "1-JAN-99" is undone.
        refused = (first < 0 || second < 0) && !text.empty();
    }
    if (!refused) {
        handled = FALSE;
        return 0;
    }
    // EM_UNDO restores the text from before the deletion.
    SendMessage(EM_UNDO);
    ControlBeep();
    return 0;
}

LRESULT EditControl::OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    wchar_t ch = static_cast<wchar_t>(wParam);
    // Kinds None and SelectAll filter nothing.
    if (m_Kind < EditKindName || m_Kind > EditKindDate) {
        handled = FALSE;
        return 0;
    }
    std::string text = LineText();
    int start, end;
    Selection(&start, &end);
    int length = static_cast<int>(text.size());
    // The selection is clamped into the text so the substr calls below stay in range.
    start = std::min(std::max(start, 0), length);
    end = std::min(std::max(end, start), length);
    // What the box will hold after the character.
    std::string predicted;
    // A typed character replaces the selection; Backspace removes the selection or the character
    // before the caret, e.g. "12" with the caret at 1 predicts "2".
    if (ch != kBackspace)
        predicted = text.substr(0, start) + (ch < 128 ? static_cast<char>(ch) : '?') + text.substr(end);
    else if (start != end)
        predicted = text.substr(0, start) + text.substr(end);
    else
        predicted = text.substr(0, start > 0 ? start - 1 : 0) + text.substr(end);

    Verdict verdict = Verdict::Refuse;
    if (m_Kind == EditKindName) {
        // A limit of 0 is treated as no limit.
        int limit = static_cast<int>(SendMessage(EM_GETLIMITTEXT));
        // Escape, Enter, Tab and Backspace are exempt from the length check; Escape, Enter and Tab
        // that are not name characters are swallowed rather than refused.
        bool passes = ch == kEscape || ch == kEnter || ch == kTab || ch == kBackspace;
        // The check uses the upper-case form; non-ASCII characters get 0, which never passes.
        int upper = ch < 128 ? std::toupper(static_cast<int>(ch)) : 0;
        // A full box refuses a new character unless it replaces a selection.
        if (limit != 0 && GetWindowTextLength() >= limit && start == end && !passes)
            verdict = Verdict::Refuse;
        else if (ch == kBackspace || (upper && IsValidNameChar(static_cast<char>(upper))))
            verdict = Verdict::Pass;
        else
            verdict = passes ? Verdict::Swallow : Verdict::Refuse;
    } else if (m_Kind == EditKindDecimal) {
        // Digits and Backspace qualify, a sign only at the start, a point only when the text has
        // none or the selection covers it; anything else is refused.
        bool qualifies = IsDigit(ch) || ch == kBackspace;
        if (ch == L'+' || ch == L'-')
            qualifies = start == 0;
        else if (ch == L'.')
            qualifies = text.find('.') == std::string::npos ||
                        text.substr(start, end - start).find('.') != std::string::npos;
        // A qualifying key must still leave a value inside the bounds, e.g. bounds 0 to 100 refuse
        // typing 5 after "20".
        if (qualifies && !OutOf(std::atof(predicted.c_str()), m_Minimum, m_Maximum))
            verdict = Verdict::Pass;
    } else {
        // Digits, hyphens, ASCII letters and Backspace qualify; anything else is refused.
        bool qualifies = IsDigit(ch) || ch == L'-' || ch == kBackspace || (ch < 128 && std::isalpha(ch));
        if (qualifies) {
            // E.g. typing 5 into an empty box gives "5--" with the caret at 1, a letter A gives
            // "-A-" with the caret at 2, and a hyphen gives "--" with the caret at 0.
            if (predicted.size() <= 1) {
                // An empty or one-character text is given its hyphens, the caret
                // where the next part goes; the whole text is replaced.
                std::string shaped = "--";
                int caret = 0;
                if (predicted.size() == 1) {
                    char x = predicted[0];
                    // For Backspace, the character left over decides the shape.
                    wchar_t kind = ch == kBackspace ? static_cast<wchar_t>(x) : ch;
                    if (kind == L'-') {
                        shaped = std::string(1, x) + "-";
                    } else if (IsDigit(kind)) {
                        shaped = std::string(1, x) + "--";
                        caret = 1;
                    } else {
                        shaped = std::string("-") + x + "-";
                        caret = 2;
                    }
                }
                SendMessage(EM_SETSEL, 0, -1);
                std::wstring wide(shaped.begin(), shaped.end());
                SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
                SendMessage(EM_SETSEL, caret, caret);
                verdict = Verdict::Swallow;
            } else {
                int first, second;
                DateHyphens(predicted, &first, &second);
                // The day is the leading number, taken as 1 when the text starts with a hyphen;
                // the year follows the second hyphen, 1 when nothing follows it.
                int day = first > 0 ? std::atoi(predicted.c_str()) : 1;
                int year = second >= 0 && static_cast<size_t>(second) + 1 < predicted.size()
                               ? std::atoi(predicted.c_str() + second + 1)
                               : 1;
                // Day 1 to 31, year 1 to 9999 and at most four characters between the hyphens,
                // e.g. hyphens at 2 and 6 pass, at 2 and 7 fail; an invalid result is refused.
                bool valid = day >= 1 && day <= 31 && year >= 1 && year <= 9999 && second - first < 5 &&
                             first != -1 && second != -1;
                if (valid) {
                    // On a valid result the caret decides: a hyphen only at an existing hyphen, a
                    // letter only between the hyphens, a digit only before the first or past the
                    // second.
                    if (ch == kBackspace)
                        verdict = Verdict::Pass;
                    else if (ch == L'-')
                        verdict = start == first || start == second ? Verdict::Pass : Verdict::Refuse;
                    else if (!IsDigit(ch))
                        verdict = first < start && start < second ? Verdict::Pass : Verdict::Refuse;
                    else
                        verdict = start < first || start > second ? Verdict::Pass : Verdict::Refuse;
                }
            }
        }
    }

    // Pass leaves handled FALSE so the edit box inserts the character itself; Swallow and Refuse
    // keep the character from the box.
    if (verdict == Verdict::Pass) {
        handled = FALSE;
        return 0;
    }
    if (verdict == Verdict::Refuse)
        ControlBeep();
    return 0;
}

// Takes a reference so the caller's pointer is left null; TRUE forces the unsubclass even when the
// box's procedure has changed since.
void ReleaseEditControl(EditControl*& filter)
{
    if (!filter)
        return;
    if (filter->IsWindow())
        filter->UnsubclassWindow(TRUE);
    delete filter;
    filter = nullptr;
}
