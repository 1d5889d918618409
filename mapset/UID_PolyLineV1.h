// The receiver's line feature: one symbol, an optional label and one or more
// parts, each an ordered run of packed points. Also the base of the polygon,
// which keeps its rings in the parts.
//
// Size in words = 14 + 2 x boundaries + label words + 3 x points once
// initialised; boundary 0 is always 0 and boundary k is one past the last
// point of part k.
#pragma once

#include "mapset/UID_FeatureV1.h"

#include <cstdint>
#include <string>
#include <vector>

class UID_PolyLineV1 : public UID_FeatureV1
{
public:
    // Head, label start, box and part count.
    enum { FixedWords = 14 };

    UID_PolyLineV1();
    UID_PolyLineV1(const UID_PolyLineV1&) = default;
    UID_PolyLineV1& operator=(const UID_PolyLineV1&) = default;

    uint16_t* Serialize(uint16_t* out, int room) const override;
    // Adds the fixed fields, sets the label and starts boundary 0; 0 after
    // message 15 when memory runs out.
    virtual int Initialize(const std::string& label);
    virtual void SetClipExtent(double north, double south, double east, double west);
    // Cuts the feature to the clip extent; returns the number of boundaries.
    virtual int Clip();
    // Removes every point and boundary.
    virtual void Clear();
    // Levels of the points first .. last - 1, one run of a part.
    virtual void AssignDetailLevels(std::size_t first, std::size_t last);

    void SetLabel(const std::string& label);
    std::string GetLabel() const { return m_Label; }
    // Both throw std::bad_alloc when memory runs out, the feature unchanged.
    void StartPart();
    void AddPoint(const UID_PackedPointV1& point);
    int GetBox(double* north, double* south, double* east, double* west) const;
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetPartCount() const { return static_cast<int>(m_Boundaries.size()) - 1; }
    int GetBoundaryCount() const { return static_cast<int>(m_Boundaries.size()); }
    // Removes parts first .. last - 1 (last -1: to the end); returns the
    // number of boundaries.
    int ErasePartRange(int first, int last);
    // Levels part by part; 0 when there are no points.
    int AssignPartDetailLevels();

    const UID_PackedPointV1& GetPoint(int index) const { return m_Points[static_cast<std::size_t>(index)]; }
    uint32_t GetBoundary(int index) const { return m_Boundaries[static_cast<std::size_t>(index)]; }
    uint32_t GetLabelStart() const { return m_LabelStart; }
    uint32_t GetPointsStart() const { return m_PointsStart; }
    const UID_PosExtent& GetClipExtent() const { return m_ClipExtent; }

protected:
    // The points and parts with what follows from them, moved out of the
    // feature while it is rebuilt, so that a failure can put them back.
    struct Shape
    {
        std::vector<UID_PackedPointV1> points;
        std::vector<uint32_t> boundaries;
        uint32_t size;
        uint32_t labelStart;
        uint32_t pointsStart;
        UID_PosExtent box;
        int32_t valid;
    };
    // Leaves the feature without points or parts, as Clear does.
    void TakeShape(Shape& shape);
    void RestoreShape(Shape& shape);

    // Points start and label start follow from the size.
    void UpdateOffsets();
    uint32_t LabelWordCount() const;

    std::string m_Label;
    uint32_t m_LabelStart;
    UID_PosExtent m_Box;
    UID_PosExtent m_ClipExtent;
    uint32_t m_PointsStart;
    std::vector<uint32_t> m_Boundaries;
    std::vector<UID_PackedPointV1> m_Points;
    // Kind without a label; a label adds 1.
    int m_UnlabelledKind;
};

// Cohen-Sutherland cut of the segment a-b to 'extent', with longitudes
// unwrapped against it. Returns 0 outside, 1 inside unchanged, 2 start
// moved, 3 end moved, 4 both moved; a and b are moved in place.
int ClipSegment(const UID_PosExtent& extent, UID_PackedPointV1& a, UID_PackedPointV1& b);
