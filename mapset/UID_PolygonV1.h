// The receiver's area feature. Rings are held as the parts of the polyline
// base; Clip cuts them to the clip extent and triangulates the rest with the
// GLU tessellator in earth-centred coordinates; BuildFans replaces the rings
// by triangle fans, each point's role telling the receiver how to form the
// triangles (1 fan centre, 2 first rim vertex, 3 next rim vertex).
//
// The tessellator's work grows with the square of a long jagged ring, so a
// piece of more than MaxTessellatedPoints ring points is cut along meridians
// and parallels into cells of at most that many, each triangulated on its
// own in the plane of longitude and latitude, where those cuts are straight.
// The triangles cover the same area as those of one call would.
//
// Written form once the fans are built: head, label start, box, u16 point
// count, u32 points start, label, points; 16 + label words + 3 x points.
#pragma once

#include "mapset/UID_PolyLineV1.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The tessellator could not be created.
class TessellationError : public std::runtime_error
{
public:
    explicit TessellationError(const char* text) : std::runtime_error(text) {}
};

class UID_PolygonV1 : public UID_PolyLineV1
{
public:
    // A tessellator vertex: earth-centred coordinates in the order Y, X, Z,
    // and the number of triangles not yet placed in a fan that use it.
    struct Vertex
    {
        double y;
        double x;
        double z;
        int32_t useCount;
    };

    // At most 10892 triangles go into one written piece: 3 points each
    // at worst, counted in 16 bits.
    enum { MaxTrianglesPerPiece = 10892 };
    // Most ring points handed to one tessellator call.
    enum { MaxTessellatedPoints = 256 };

    UID_PolygonV1();
    // Copies the rings or fans, the vertices and the triangles.
    UID_PolygonV1(const UID_PolygonV1&) = default;
    UID_PolygonV1& operator=(const UID_PolygonV1&) = default;

    uint16_t* Serialize(uint16_t* out, int room) const override;
    int Initialize(const std::string& label) override;
    // Cuts every ring to the clip extent and triangulates what is left;
    // returns the number of triangles. After message 15 the polygon is as
    // it was and the result 0.
    int Clip() override;
    // Removes triangles first .. last - 1 (last -1: to the end) and gives
    // every remaining corner a vertex of its own; returns the number left,
    // or 0 with nothing changed for a range that does not fit.
    int EraseTriangleRange(int first, int last);
    // Replaces the rings by the points of the triangle fans.
    void BuildFans();

    // Sutherland-Hodgman cut of one ring to the clip extent.
    std::vector<UID_PackedPointV1> ClipRing(const std::vector<UID_PackedPointV1>& ring) const;
    // Triangulates the rings into the vertices and triangle indices. Throws
    // std::bad_alloc, or TessellationError when no tessellator can be made.
    void Tessellate();

    int GetTriangleCount() const { return static_cast<int>(m_TriangleIndices.size() / 3); }
    const std::vector<Vertex>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& GetTriangleIndices() const { return m_TriangleIndices; }

private:
    std::vector<Vertex> m_Vertices;
    std::vector<uint32_t> m_TriangleIndices;
};

// Sutherland-Hodgman cut of a ring to 'extent' (west, south, east, north
// edge in turn), longitudes unwrapped against it. Crossing points get role 3
// and level -1. An empty ring or extent gives the ring back unchanged.
std::vector<UID_PackedPointV1> ClipRing(const UID_PosExtent& extent, const std::vector<UID_PackedPointV1>& ring);
std::vector<UID_PackedPointV1> ClipRing(const UID_PosExtent& extent, const UID_PackedPointV1* ring, std::size_t count);
