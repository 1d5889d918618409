// Field editors for a geographic position in degrees: as an MGRS grid
// reference (GridEditor) or as latitude and longitude (LatLonEditor).
#pragma once

#include "core/CoordinateConversions.h"
#include "shell/controls/FieldEditor.h"
#include "shell/controls/FieldValues.h"

class PositionEditor : public FieldEditor {
public:
    // Attach form.
    PositionEditor() = default;
    // Creating form: a hidden edit box in parent.
    explicit PositionEditor(HWND parent);

    virtual LatLon GetPosition() = 0;
    // 0 and no change for a latitude outside -90..90 or a longitude outside -180..180.
    virtual int SetPosition(const LatLon* position) = 0;

protected:
    static bool IsValidPosition(const LatLon* position);
};

class GridEditor : public PositionEditor {
public:
    // lettering: 0 MGRS-New, 1 MGRS-Old.
    explicit GridEditor(int lettering);
    GridEditor(HWND parent, int lettering);
    ~GridEditor() override;

    // Shows message 37 with the reference actually used when the entered one
    // does not convert back unchanged, and returns that position.
    LatLon GetPosition() override;
    int SetPosition(const LatLon* position) override;

    MgrsReference GetMgrsReference() const;
    void ClearSegment(int segment) override;
    // Offers the letters valid for the current zone and band in segment 1, 3 or 4.
    void RebuildLetterList(int segment);
    std::vector<std::wstring> BuildSegmentTexts() const;
    void Redisplay() override;
    SegmentValue ValueOf(int segment) const override;

    LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void Construct();
    ListField* LetterList(int segment) const;
    NumericField* NumberField(int segment) const;
    void RebuildIfEntered(int before);

    NumericField* m_Zone;
    ListField* m_Band;
    ListField* m_Column;
    ListField* m_Row;
    NumericField* m_Easting;
    NumericField* m_Northing;
    int m_Lettering;
};

class LatLonEditor : public PositionEditor {
public:
    LatLonEditor();
    explicit LatLonEditor(HWND parent);
    ~LatLonEditor() override;

    LatLon GetPosition() override;
    int SetPosition(const LatLon* position) override;

    void ClearSegment(int segment) override;
    std::vector<std::wstring> BuildSegmentTexts() const;
    void Redisplay() override;
    SegmentValue ValueOf(int segment) const override;

    LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void Construct();

    NumericField* m_Latitude;
    ListField* m_LatitudeHemisphere;
    NumericField* m_Longitude;
    ListField* m_LongitudeHemisphere;
    int m_South = 0, m_North = 0, m_West = 0, m_East = 0;
};

// The compass letters of string 202 ("NESW").
std::wstring CompassLetters();

constexpr double DegreesToRadians = 0.0174532925199433;
constexpr double RadiansToDegrees = 57.29577951308232;
