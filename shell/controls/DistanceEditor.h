// The single-number field editor: one segment, the value printed with a
// printf format ("%6.1f", "%+06.0f", "%05.1f°" ...), held in a NumericField.
#pragma once

#include "shell/controls/FieldEditor.h"
#include "shell/controls/FieldValues.h"

class DistanceEditor : public FieldEditor {
public:
    // Attach form: inactive until Initialize or SetFormat.
    DistanceEditor();
    // Creating form: a hidden edit box in parent, showing the default value.
    DistanceEditor(HWND parent, double min, double max, double defaultValue, const std::wstring& format);
    ~DistanceEditor() override;

    int Initialize(double min, double max, double defaultValue, const std::wstring& format);
    // Moves a value outside the new limits to the nearer one (and marks the
    // editor modified); the text is not rebuilt.
    int SetRange(double min, double max);
    // Re-measures the segment width from the current value.
    void SetFormat(const std::wstring& format);
    // Clamps into the limits.
    int SetValue(const double& value);
    double GetValue() const;
    void GetSettings(double* min, double* max, double* defaultValue, std::wstring* format) const;
    void Clear();
    std::vector<std::wstring> BuildSegmentTexts() const;
    void Redisplay() override;
    SegmentValue ValueOf(int segment) const override { return SegmentValue{m_Value, nullptr}; }
    void ClearSegment(int segment) override { Clear(); }

    LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    NumericField* m_Value;
    std::wstring m_Format;
};
