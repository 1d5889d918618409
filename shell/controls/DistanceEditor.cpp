/*
 * Holds one NumericField behind the editor's single segment and shows it printed with the stored
 * format. SetFormat lays out the segment from the current value's printout, which fixes its width;
 * Redisplay only refreshes the text within that width. Keys and characters go through
 * FieldEditor's value helpers, which reach the field through ValueOf and ClearSegment.
 */
#include "shell/controls/DistanceEditor.h"

DistanceEditor::DistanceEditor() : m_Value(new NumericField(0, 0, 0, 0, 0)) {}

DistanceEditor::DistanceEditor(HWND parent, double min, double max, double defaultValue,
                               const std::wstring& format)
    : FieldEditor(parent, FieldEditorNoRect, FieldEditorEditStyle, FieldEditorEditExStyle, 0)
{
    int decimals;
    double step;
    DecimalsFromFormat(format, &decimals, &step);
    m_Value = new NumericField(min, max, defaultValue, decimals, step);
    // Clear comes before SetFormat, so the segment width is measured from the cleared value.
    Clear();
    SetFormat(format);
}

DistanceEditor::~DistanceEditor()
{
    delete m_Value;
}

int DistanceEditor::Initialize(double min, double max, double defaultValue, const std::wstring& format)
{
    int decimals;
    double step;
    DecimalsFromFormat(format, &decimals, &step);
    m_Value->Set(min, max, defaultValue, decimals, step);
    SetRange(min, max);
    SetFormat(format);
    return 1;
}

int DistanceEditor::SetRange(double min, double max)
{
    m_Value->SetLimits(min, max);
    const double value = m_Value->GetValue();
    if (value < min) {
        m_Value->SetValue(min);
        m_Modified = 1;
    } else if (value > max) {
        m_Value->SetValue(max);
        m_Modified = 1;
    }
    return 1;
}

void DistanceEditor::SetFormat(const std::wstring& format)
{
    m_Format = format;
    SetSegments(BuildSegmentTexts());
}

int DistanceEditor::SetValue(const double& value)
{
    double min, max;
    m_Value->GetRange(&min, &max);
    // Clamps; e.g. with limits 0 to 100, a value of 150 stores 100. Unlike SetRange, a value set
    // here counts as unmodified.
    m_Value->SetValue(value < min ? min : value > max ? max : value);
    m_Modified = 0;
    Redisplay();
    return 1;
}

double DistanceEditor::GetValue() const
{
    return m_Value->GetValue();
}

void DistanceEditor::GetSettings(double* min, double* max, double* defaultValue, std::wstring* format) const
{
    int decimals;
    double step;
    m_Value->GetSettings(min, max, defaultValue, &decimals, &step);
    *format = m_Format;
}

void DistanceEditor::Clear()
{
    m_Value->Clear();
}

std::vector<std::wstring> DistanceEditor::BuildSegmentTexts() const
{
    return {FormatFieldNumber(m_Format, m_Value->GetValue())};
}

void DistanceEditor::Redisplay()
{
    // Texts are cut to the width measured at SetFormat, e.g. "%6.1f" of 5.0 prints "   5.0", a
    // width of 6, so a later "12345.6" shows as "12345.".
    UpdateSegmentTexts(BuildSegmentTexts());
}

LRESULT DistanceEditor::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Characters are ignored until a format has given the editor its segment.
    if (m_HasSegments)
        HandleValueChar(static_cast<wchar_t>(wParam));
    return 0;
}

LRESULT DistanceEditor::OnKeyDown(UINT message, WPARAM key, LPARAM lParam, BOOL& handled)
{
    const LRESULT result = ValueKeyDown(message, key, lParam, handled);
    // After Delete has cleared the value, the editor counts as unmodified.
    if (key == VK_DELETE && m_HasSegments)
        m_Modified = 0;
    return result;
}
