// The receiver's vector features: the feature head every feature begins
// with, the 6-byte packed point all vertices are written as, and the two
// point-like features (single point and multipoint).
//
// Every feature keeps its size in 16-bit words equal to what its serialiser
// writes. A serialiser writes nothing (and returns its argument) when the
// feature is not valid or the room left is smaller than the feature.
#pragma once

#include "mapset/UID_PosExtent.h"

#include <cstdint>
#include <string>
#include <vector>

// Feature kinds; odd kinds carry a label.
enum UID_FeatureKind : int
{
    FeaturePoint = 0,
    FeaturePointLabel = 1,
    FeaturePolyLine = 2,
    FeaturePolyLineLabel = 3,
    FeaturePolygon = 4,
    FeaturePolygonLabel = 5,
    FeatureMultiPoint = 6,
    FeatureMultiPointLabel = 7,
    FeatureNone = 8,
};

// A vertex: position, role (1 fan centre, 2 first rim vertex, 3 next rim
// vertex) and detail level (0..7, -1 not yet assigned).
class UID_PackedPointV1
{
public:
    enum { WordCount = 3 };
    // Radians per unit of the packed coordinates: pi / 2^21.
    static const double Unit;

    UID_PackedPointV1() : m_Lat(0), m_Lon(0), m_Role(3), m_Level(-1) {}
    UID_PackedPointV1(double lat, double lon, int role, int level)
        : m_Lat(lat), m_Lon(lon), m_Role(role), m_Level(level) {}
    UID_PackedPointV1(const UID_PackedPointV1&) = default;
    UID_PackedPointV1& operator=(const UID_PackedPointV1&) = default;
    virtual ~UID_PackedPointV1() = default;

    // Three words: latitude as a 21-bit and longitude as a 22-bit count of
    // units, with the level in bits 0-2 and the role in bits 3-4 of word 0.
    virtual uint16_t* Serialize(uint16_t* out) const;
    // The position, role and level read back from three written words.
    static UID_PackedPointV1 Unpack(const uint16_t in[3]);

    double GetLat() const { return m_Lat; }
    double GetLon() const { return m_Lon; }
    void SetPosition(double lat, double lon)
    {
        m_Lat = lat;
        m_Lon = lon;
    }
    int GetRole() const { return m_Role; }
    void SetRole(int role) { m_Role = role; }
    int GetLevel() const { return m_Level; }
    void SetLevel(int level) { m_Level = level; }
    int GetWordCount() const { return WordCount; }

private:
    double m_Lat;
    double m_Lon;
    int32_t m_Role;
    int32_t m_Level;
};

class UID_FeatureV1
{
public:
    enum { HeadWords = 3 };

    UID_FeatureV1();
    UID_FeatureV1(const UID_FeatureV1&) = default;
    UID_FeatureV1& operator=(const UID_FeatureV1&) = default;
    virtual ~UID_FeatureV1() = default;

    virtual int IsValid() const { return m_Valid; }
    // The 6-byte head: u32 size, u16 (kind << 2 | symbol index << 6).
    virtual uint16_t* Serialize(uint16_t* out, int room) const;

    uint32_t GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    uint16_t GetSymbolIndex() const { return m_SymbolIndex; }
    // The head holds 10 bits: a larger index keeps its low 10 bits.
    void SetSymbolIndex(uint16_t index) { m_SymbolIndex = static_cast<uint16_t>(index & 0x3FF); }

protected:
    uint16_t* SerializeHead(uint16_t* out) const;
    // The written form of multipoints and polygons: head, u32 label start,
    // box, u16 point count, u32 points start, label when it has a start,
    // the points.
    uint16_t* SerializePointList(uint16_t* out, uint32_t labelStart, const UID_PosExtent& box,
                                 uint32_t pointsStart, const std::string& label,
                                 const std::vector<UID_PackedPointV1>& points) const;
    // Whether a serialiser may write the whole feature into 'room' words.
    bool CanWrite(int room) const { return m_Valid && room >= 0 && m_Size <= static_cast<uint32_t>(room); }

    uint32_t m_Size;
    int m_Kind;
    uint16_t m_SymbolIndex;
    int32_t m_Valid;
};

// A single point feature (kind 0, or 1 with a label).
class UID_PointV1 : public UID_PackedPointV1, public UID_FeatureV1
{
public:
    explicit UID_PointV1(const std::string& label = std::string());
    UID_PointV1(const UID_PointV1&) = default;
    UID_PointV1& operator=(const UID_PointV1&) = default;

    uint16_t* Serialize(uint16_t* out, int room) const override;

    void SetLabel(const std::string& label);
    std::string GetLabel() const { return m_Label; }
    uint16_t GetLabelStart() const { return m_LabelStart; }
    uint16_t GetLabelEnd() const { return m_LabelEnd; }

private:
    std::string m_Label;
    uint16_t m_LabelStart;
    uint16_t m_LabelEnd;
};

// A multipoint feature (kind 6, or 7 with a label): many positions with one
// symbol. Head 3 words, label start 2, box 8, count 1, points start 2.
class UID_PointsV1 : public UID_FeatureV1
{
public:
    enum { FixedWords = 16 };

    UID_PointsV1();
    // Copies everything but the work of a level assignment under way.
    UID_PointsV1(const UID_PointsV1&) = default;
    UID_PointsV1& operator=(const UID_PointsV1&) = default;

    uint16_t* Serialize(uint16_t* out, int room) const override;
    virtual void SetClipExtent(double north, double south, double east, double west);
    // Keeps the points inside the clip extent; returns the number left.
    virtual int Clip();
    // Level 0 for the sparsest selection of points, up to 7 for the rest;
    // the points are reordered selection first.
    virtual void AssignDetailLevels();
    // Removes points first .. last - 1 (last -1: to the end); returns the
    // number left.
    virtual int ErasePoints(int first, int last);

    void SetLabel(const std::string& label);
    std::string GetLabel() const { return m_Label; }
    void AddPoint(const UID_PackedPointV1& point);
    int GetBox(double* north, double* south, double* east, double* west) const;
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    const UID_PackedPointV1& GetPoint(int index) const { return m_Points[static_cast<std::size_t>(index)]; }
    uint32_t GetLabelStart() const { return m_LabelStart; }
    uint32_t GetPointsStart() const { return m_PointsStart; }

private:
    std::string m_Label;
    uint32_t m_LabelStart;
    UID_PosExtent m_Box;
    UID_PosExtent m_ClipExtent;
    uint32_t m_PointsStart;
    std::vector<UID_PackedPointV1> m_Points;
};

// Distance of the detail-level selection, in metres times the scale k, on a
// sphere of 6371200 m; longitudes unwrapped against 'reference'.
double DetailDistance(const UID_PosExtent& reference, const UID_PackedPointV1& p,
                      const UID_PackedPointV1& q, double k);

// Shows message 15: memory ran out and the operation was abandoned.
void ReportMemoryFailure();

// Hands every pending window message of the thread to its window, so that
// long conversions on the GUI thread leave the windows responsive.
void DispatchPendingMessages();
