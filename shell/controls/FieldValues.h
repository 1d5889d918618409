// The values behind the segments of the field editors: a number with limits
// and a list of choices, both edited by typed characters and by stepping.
#pragma once

#include <string>
#include <vector>

class NumericField {
public:
    NumericField(double min, double max, double defaultValue, int decimals, double step);

    int Set(double min, double max, double defaultValue, int decimals, double step);
    int SetLimits(double min, double max);
    void GetRange(double* min, double* max) const;
    void GetSettings(double* min, double* max, double* defaultValue, int* decimals, double* step) const;
    double GetValue() const { return m_Value; }
    // 0 and no change when x lies outside the limits.
    int SetValue(double x);
    void Clear();
    // Past a limit (the limit rounded to 2 decimals) the value wraps to the other one.
    void StepUp();
    void StepDown();
    void Round();
    // 1 when the character was taken (or refused with a beep as too large).
    int TypeChar(wchar_t ch);
    int LastTypedIndex() const;

private:
    void StoreLimits(double min, double max, double defaultValue);

    int m_SignAllowed = 0;
    int m_Negative = 0;
    int m_Decimals;
    std::wstring m_Typed;
    double m_Value = 0;
    double m_Min = 0;
    double m_Max = 0;
    double m_Default = 0;
    double m_Step;
};

class ListField {
public:
    ListField() = default;
    virtual ~ListField() = default;

    int AddChoice(const std::wstring& text);
    int AddChar(wchar_t c);
    // Removes the choices; the type-ahead prefix stays.
    void Clear();
    void Reset();
    void Next();
    void Previous();
    int GetCurrentIndex() const { return m_Current; }
    // The current choice, or the empty text.
    void GetCurrentText(std::wstring* out) const;
    // The first character of the current choice, or 0.
    wchar_t GetCurrentChar() const;
    int SetCurrentIndex(int index);
    int GetCount() const { return static_cast<int>(m_Choices.size()); }
    // Type-ahead, without regard to case; 0 when nothing matches.
    int TypeChar(wchar_t ch);
    int FindPrefix();

private:
    std::vector<std::wstring> m_Choices;
    std::wstring m_Prefix;
    int m_Current = -1;
};

// Decimals and step of a printf format for one double: the number between
// the first '.' and the next 'f'; step 0.1 to that power, or 1.
void DecimalsFromFormat(const std::wstring& format, int* decimals, double* step);

// The ASCII letters a-z as capitals; anything else unchanged.
wchar_t UpperCaseChar(wchar_t ch);

// Up or Down on a segment backed by number or list (either may be null):
// steps it; false when the segment has neither.
bool StepFieldValue(NumericField* number, ListField* list, bool up);
// A typed character for such a segment: its TypeChar result, or -1 when the
// segment has neither.
int TypeFieldChar(NumericField* number, ListField* list, wchar_t ch);
