/*
 * Edits the values behind field segments: a number kept between limits and rounded to a set count
 * of decimals, and a list of text choices with a current index. NumericField collects typed digits
 * in m_Typed and rebuilds its value from that text after each character. Set, SetValue, Clear and
 * stepping all discard the typed text, so the next digit starts a new number. ListField picks a
 * choice by stepping or by a case-blind type-ahead prefix. StepFieldValue and TypeFieldChar send a
 * key to whichever of the two a segment has, the number first.
 */
#include "shell/controls/FieldValues.h"

#include "shell/controls/ControlBeep.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace {

double ReadNumber(const std::wstring& text)
{
    // An empty text reads as 0. Otherwise wcstod reads the leading number and ignores what follows
    // it, so "12." reads as 12.
    return text.empty() ? 0.0 : std::wcstod(text.c_str(), nullptr);
}

// The limit as the wrap test sees it: rounded to 2 decimals, so that a limit
// given in single precision is still reached.
double RoundedLimit(double limit)
{
    // For example 2.999999 gives floor(299.9999 + 0.5) / 100 = 300 / 100 = 3.
    return std::floor(limit * 100 + 0.5) / 100;
}

} // namespace

wchar_t UpperCaseChar(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
}

void DecimalsFromFormat(const std::wstring& format, int* decimals, double* step)
{
    int d = 0;
    const size_t point = format.find(L'.');
    if (point != std::wstring::npos) {
        // The decimals are whatever wcstol reads between the '.' and the next 'f', or up to the
        // end when no 'f' follows. "%.2f" gives 2 and step 0.01, and "%5.1lf" reads "1l" as 1. A
        // format without a '.' gives 0 decimals and step 1.
        const size_t f = format.find(L'f', point + 1);
        const std::wstring between =
            format.substr(point + 1, f == std::wstring::npos ? std::wstring::npos : f - point - 1);
        d = std::wcstol(between.c_str(), nullptr, 10);
        // A negative count read here is treated as 0.
        if (d < 0)
            d = 0;
    }
    *decimals = d;
    *step = d > 0 ? std::pow(0.1, d) : 1.0;
}

// ---- NumericField

NumericField::NumericField(double min, double max, double defaultValue, int decimals, double step)
    : m_Decimals(decimals), m_Step(step)
{
    StoreLimits(min, max, defaultValue);
}

// Any negative minimum turns sign typing on, and nothing here turns it off again. The default is
// clamped into the limits, so min 0, max 10 and default 15 store 10.
void NumericField::StoreLimits(double min, double max, double defaultValue)
{
    if (min < 0)
        m_SignAllowed = 1;
    m_Min = min;
    m_Max = max;
    if (min > defaultValue)
        defaultValue = min;
    if (max < defaultValue)
        defaultValue = max;
    m_Default = defaultValue;
}

int NumericField::Set(double min, double max, double defaultValue, int decimals, double step)
{
    StoreLimits(min, max, defaultValue);
    m_Decimals = decimals;
    m_Step = step;
    m_Typed.clear();
    return 1;
}

// Only the limits change. The default, the value, the typed text and the sign permission stay as
// they were.
int NumericField::SetLimits(double min, double max)
{
    m_Min = min;
    m_Max = max;
    return 1;
}

void NumericField::GetRange(double* min, double* max) const
{
    *min = m_Min;
    *max = m_Max;
}

void NumericField::GetSettings(double* min, double* max, double* defaultValue, int* decimals,
                               double* step) const
{
    *min = m_Min;
    *max = m_Max;
    *defaultValue = m_Default;
    *decimals = m_Decimals;
    *step = m_Step;
}

// Rounding comes after the limit test, so a value just inside a limit can round onto it. A zero
// result also drops the negative flag.
int NumericField::SetValue(double x)
{
    if (x < m_Min || x > m_Max)
        return 0;
    m_Value = x;
    Round();
    if (m_Value == 0)
        m_Negative = 0;
    m_Typed.clear();
    return 1;
}

// Goes back to the default as StoreLimits clamped it.
void NumericField::Clear()
{
    m_Value = m_Default;
    m_Typed.clear();
}

// The value is stepped and rounded, then compared with the rounded maximum. Past it, the value
// jumps to the minimum and the excess is dropped: with max 10 and step 1, a value of 10 becomes 11
// and then the minimum.
void NumericField::StepUp()
{
    m_Value += m_Step;
    Round();
    if (m_Value > RoundedLimit(m_Max))
        m_Value = m_Min;
    m_Typed.clear();
}

// Mirrors StepUp: below the rounded minimum, the value jumps to the maximum.
void NumericField::StepDown()
{
    m_Value -= m_Step;
    Round();
    if (m_Value < RoundedLimit(m_Min))
        m_Value = m_Max;
    m_Typed.clear();
}

void NumericField::Round()
{
    const double scale = std::pow(10.0, m_Decimals);
    // With 2 decimals, 2.346 becomes floor(234.6 + 0.5) / 100 = 2.35. With 0 decimals the value
    // rounds to a whole number.
    m_Value = std::floor(m_Value * scale + 0.5) / scale;
}

int NumericField::TypeChar(wchar_t ch)
{
    // A sign flips only the current value and the flag that later digits use. The typed text
    // itself never holds a sign.
    if (ch == L'-' || ch == L'+') {
        if (!m_SignAllowed)
            return 0;
        m_Negative = ch == L'-';
        m_Value = m_Negative ? -std::fabs(m_Value) : std::fabs(m_Value);
        return 1;
    }
    // Character 8 is backspace. It removes the last typed character, plus a '.' left dangling at
    // the end. On empty text it beeps.
    if (ch == 8) {
        if (m_Typed.empty()) {
            ControlBeep();
            return 0;
        }
        m_Typed.pop_back();
        if (!m_Typed.empty() && m_Typed.back() == L'.')
            m_Typed.pop_back();
    } else {
        if (ch == L'.') {
            // A second point, or any point when no decimals are allowed, is refused silently,
            // without a beep.
            if (m_Typed.find(L'.') != std::wstring::npos || m_Decimals == 0)
                return 0;
        } else if (ch < L'0' || ch > L'9') {
            ControlBeep();
            return 0;
        }
        const std::wstring candidate = m_Typed + ch;
        // The unsigned typed number is tested against the maximum. With max 50 and "5" typed, a
        // '7' gives 57 and is refused with a beep, yet the call still reports 1.
        if (ReadNumber(candidate) > m_Max) {
            ControlBeep();
            return 1;
        }
        m_Typed = candidate;
        const size_t point = m_Typed.find(L'.');
        // Surplus decimals are cut back with a beep: with 1 decimal, "2.3" plus '4' becomes "2.34"
        // and then "2.3" again.
        if (point != std::wstring::npos && m_Typed.size() - point - 1 > static_cast<size_t>(m_Decimals)) {
            m_Typed.pop_back();
            ControlBeep();
        }
    }
    // The value is always rebuilt from the typed text, so erasing everything gives 0.
    m_Value = ReadNumber(m_Typed);
    if (m_Negative)
        m_Value = -m_Value;
    Round();
    return 1;
}

int NumericField::LastTypedIndex() const
{
    // -1 when nothing has been typed.
    return static_cast<int>(m_Typed.size()) - 1;
}

// ---- ListField

int ListField::AddChoice(const std::wstring& text)
{
    // The first choice added becomes current, and later additions leave the current index alone.
    // The new choice's index is returned.
    if (m_Current < 0)
        m_Current = 0;
    m_Choices.push_back(text);
    return static_cast<int>(m_Choices.size()) - 1;
}

int ListField::AddChar(wchar_t c)
{
    return AddChoice(std::wstring(1, c));
}

void ListField::Clear()
{
    m_Choices.clear();
    m_Current = -1;
}

void ListField::Reset()
{
    // Back to the first choice, or to -1 when there are none.
    m_Current = m_Choices.empty() ? -1 : 0;
}

void ListField::Next()
{
    if (m_Choices.empty())
        return;
    // Wraps from the last choice to the first, and goes from -1 to 0.
    m_Current = (m_Current + 1) % GetCount();
}

void ListField::Previous()
{
    if (m_Choices.empty())
        return;
    // From 0, or from -1, it wraps to the last choice.
    m_Current = m_Current > 0 ? m_Current - 1 : GetCount() - 1;
}

void ListField::GetCurrentText(std::wstring* out) const
{
    if (m_Current < 0)
        out->clear();
    else
        *out = m_Choices[m_Current];
}

wchar_t ListField::GetCurrentChar() const
{
    return (m_Current < 0 || m_Choices[m_Current].empty()) ? 0 : m_Choices[m_Current][0];
}

int ListField::SetCurrentIndex(int index)
{
    // An index out of range returns 0 and keeps the current choice.
    if (index < 0 || index >= GetCount())
        return 0;
    m_Current = index;
    return 1;
}

int ListField::TypeChar(wchar_t ch)
{
    if (m_Choices.empty())
        return 0;
    // The character first extends the running prefix. If nothing matches, the search restarts from
    // that character alone. With "Apr" and "Aug", 'a' picks Apr, 'u' then picks Aug through "au",
    // and 'x' matches neither "aux" nor "x", so the prefix is cleared.
    m_Prefix += ch;
    if (FindPrefix())
        return 1;
    m_Prefix.assign(1, ch);
    if (FindPrefix())
        return 1;
    m_Prefix.clear();
    return 0;
}

int ListField::FindPrefix()
{
    // Picks the first choice in list order whose first n characters equal the prefix after
    // towupper. Choices shorter than the prefix are skipped, and an empty prefix matches the first
    // choice. When nothing matches, the current index is left alone.
    const size_t n = m_Prefix.size();
    for (size_t i = 0; i < m_Choices.size(); ++i) {
        const std::wstring head = m_Choices[i].substr(0, n);
        if (head.size() != n)
            continue;
        bool same = true;
        for (size_t k = 0; k < n && same; ++k)
            same = std::towupper(head[k]) == std::towupper(m_Prefix[k]);
        if (same) {
            m_Current = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

bool StepFieldValue(NumericField* number, ListField* list, bool up)
{
    // A number takes precedence when both are given.
    if (number) {
        up ? number->StepUp() : number->StepDown();
        return true;
    }
    if (list) {
        up ? list->Next() : list->Previous();
        return true;
    }
    return false;
}

int TypeFieldChar(NumericField* number, ListField* list, wchar_t ch)
{
    if (number)
        return number->TypeChar(ch);
    if (list)
        return list->TypeChar(ch);
    return -1;
}
