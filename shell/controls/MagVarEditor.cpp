/*
 * Shows a magnetic variation as a magnitude segment plus, for unsigned formats, a direction-letter
 * segment. Both constructors run Construct, which builds the two fields and the first segment
 * texts. GetValue and SetValue convert between one signed double and these fields, and Redisplay
 * rebuilds the texts from them.
 */
#include "shell/controls/MagVarEditor.h"

#include "shell/controls/PositionEditor.h"

#include <cmath>

MagVarEditor::MagVarEditor(double min, double max, double defaultValue, const std::wstring& format)
{
    Construct(min, max, defaultValue, format);
}

MagVarEditor::MagVarEditor(HWND parent, double min, double max, double defaultValue,
                           const std::wstring& format)
    : FieldEditor(parent, FieldEditorNoRect, FieldEditorEditStyle, FieldEditorEditExStyle, 0)
{
    Construct(min, max, defaultValue, format);
}

void MagVarEditor::Construct(double min, double max, double defaultValue, const std::wstring& format)
{
    // The unchanged maximum stays the bound on both sides in SetValue, even when min is reset to 0
    // below.
    m_Limit = max;
    m_ShowValue = 1;
    int decimals;
    double step;
    DecimalsFromFormat(format, &decimals, &step);
    m_Direction = new ListField;
    m_ValueFormat = format;
    // The value format takes one double: the letter is printed on its own.
    const size_t letter = m_ValueFormat.find(L"%c");
    if (letter != std::wstring::npos)
        m_ValueFormat.erase(letter, 2);
    // Without '+', the letter carries the sign: min becomes 0 and the two letters are added, which
    // makes HasDirection true.
    if (format.find(L'+') == std::wstring::npos) {
        min = 0;
        const std::wstring letters = CompassLetters();
        m_East = m_Direction->AddChar(letters[1]);
        m_West = m_Direction->AddChar(letters[3]);
    }
    m_Magnitude = new NumericField(min, max, defaultValue, decimals, step);
    // Passing -1 clears both fields before the first texts are built.
    ClearSegment(-1);
    SetSegments(BuildSegmentTexts());
}

MagVarEditor::~MagVarEditor()
{
    delete m_Magnitude;
    delete m_Direction;
}

double MagVarEditor::GetValue() const
{
    const double magnitude = m_Magnitude->GetValue();
    // Magnitude 12.3 with the west letter current gives -12.3.
    return HasDirection() && m_Direction->GetCurrentIndex() == m_West ? -magnitude : magnitude;
}

int MagVarEditor::SetValue(const double& value)
{
    // With a maximum of 180, both -180 and 180 pass, but 180.5 returns 0 and nothing changes.
    if (value < -m_Limit || value > m_Limit)
        return 0;
    if (HasDirection()) {
        m_Direction->SetCurrentIndex(value >= 0 ? m_East : m_West);
        m_Magnitude->SetValue(std::fabs(value));
    } else {
        // A signed format: the number carries its own sign.
        m_Magnitude->SetValue(value);
    }
    // A value set from code counts as unmodified.
    m_Modified = 0;
    Redisplay();
    return 1;
}

void MagVarEditor::ShowValue(bool show)
{
    m_ShowValue = show;
    SetSegments(BuildSegmentTexts());
}

FieldEditor::SegmentValue MagVarEditor::ValueOf(int segment) const
{
    return SegmentValue{segment == 0 ? m_Magnitude : nullptr, segment == 1 ? m_Direction : nullptr};
}

void MagVarEditor::ClearSegment(int segment)
{
    // Any segment other than 0 or 1 clears both fields.
    if (segment != 1)
        m_Magnitude->Clear();
    if (segment != 0)
        m_Direction->Reset();
}

std::vector<std::wstring> MagVarEditor::BuildSegmentTexts() const
{
    // Hidden, only "--" is shown, but both fields keep their values.
    if (!m_ShowValue)
        return {L"--"};
    std::vector<std::wstring> texts = {FormatFieldNumber(m_ValueFormat, m_Magnitude->GetValue())};
    if (HasDirection())
        texts.push_back(std::wstring(1, m_Direction->GetCurrentChar()));
    return texts;
}

void MagVarEditor::Redisplay()
{
    UpdateSegmentTexts(BuildSegmentTexts());
}

LRESULT MagVarEditor::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Upper-casing lets a lower-case letter match a direction letter.
    HandleValueChar(UpperCaseChar(static_cast<wchar_t>(wParam)));
    return 0;
}

LRESULT MagVarEditor::OnKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled)
{
    return ValueKeyDown(message, key, lParam, handled);
}
