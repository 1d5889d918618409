// The field editor for a magnetic variation: a magnitude and the direction
// letter E or W (west is negative), shown like 012.3°W, or "--" while hidden.
#pragma once

#include "shell/controls/FieldEditor.h"
#include "shell/controls/FieldValues.h"

class MagVarEditor : public FieldEditor {
public:
    // Attach form.
    MagVarEditor(double min, double max, double defaultValue, const std::wstring& format);
    // Creating form: a hidden edit box in parent.
    MagVarEditor(HWND parent, double min, double max, double defaultValue, const std::wstring& format);
    ~MagVarEditor() override;

    double GetValue() const;
    // 0 and no change beyond the maximum magnitude on either side.
    int SetValue(const double& value);
    // Hidden, the field shows "--"; the value is kept.
    void ShowValue(bool show);
    // 0 the magnitude to its default, 1 the direction to E, else both.
    void ClearSegment(int segment) override;
    std::vector<std::wstring> BuildSegmentTexts() const;
    void Redisplay() override;
    SegmentValue ValueOf(int segment) const override;

    LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void Construct(double min, double max, double defaultValue, const std::wstring& format);
    bool HasDirection() const { return m_Direction->GetCount() > 0; }

    NumericField* m_Magnitude = nullptr;
    ListField* m_Direction = nullptr;
    std::wstring m_ValueFormat;
    int m_West = -1;
    int m_East = -1;
    double m_Limit = 0;
    int m_ShowValue = 1;
};
