#include "mapset/UID_PolygonV1.h"

#include "core/CoordinateConversions.h"

#include "mapset/TessCallbacks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

namespace
{
const int Wgs84 = 1;
// Cells stop being halved at this depth whatever they hold: 2^-20 of the
// region's sides is far below the resolution of a packed point.
const int MaxSplitDepth = 40;

// ---------------------------------------------------------------------------
// Ring cutting

struct ClipEdge
{
    double lat0, lon0, lat1, lon1;
};

bool InsideEdge(const UID_PosExtent& extent, const ClipEdge& edge, const UID_PackedPointV1& p)
{
    const double u0 = extent.UnwrapLongitude(edge.lon0);
    const double u1 = extent.UnwrapLongitude(edge.lon1);
    if (u0 < u1)
        return p.GetLat() >= edge.lat0;
    if (u0 > u1)
        return p.GetLat() <= edge.lat0;
    if (edge.lat0 < edge.lat1)
        return extent.UnwrapLongitude(p.GetLon()) <= u1;
    if (edge.lat0 > edge.lat1)
        return extent.UnwrapLongitude(p.GetLon()) >= u1;
    return false;
}

UID_PackedPointV1 EdgeCrossing(const UID_PosExtent& extent, const ClipEdge& edge, const UID_PackedPointV1& a,
                               const UID_PackedPointV1& b)
{
    const double u0 = extent.UnwrapLongitude(edge.lon0);
    const double u1 = extent.UnwrapLongitude(edge.lon1);
    const double ua = extent.UnwrapLongitude(a.GetLon());
    const double ub = extent.UnwrapLongitude(b.GetLon());
    if (u0 == u1)
    {
        // West or east edge: the latitude where the segment meets it.
        const double g = u0;
        const double lat = (b.GetLat() * (g - ua) - a.GetLat() * (g - ub)) / (ub - ua);
        return UID_PackedPointV1(lat, edge.lon0, 3, -1);
    }
    const double h = edge.lat0;
    const double lon = ((h - a.GetLat()) * ub - (h - b.GetLat()) * ua) / (b.GetLat() - a.GetLat());
    return UID_PackedPointV1(h, WrapLongitude(lon), 3, -1);
}

void ClipPass(const UID_PosExtent& extent, const ClipEdge& edge, const UID_PackedPointV1* in, std::size_t count,
              std::vector<UID_PackedPointV1>& out)
{
    out.clear();
    if (count == 0)
        return;
    out.reserve(count + 8);
    const UID_PackedPointV1* prev = &in[count - 1];
    bool prevInside = InsideEdge(extent, edge, *prev);
    for (const UID_PackedPointV1* cur = in; cur != in + count; ++cur)
    {
        const bool curInside = InsideEdge(extent, edge, *cur);
        if (curInside)
        {
            if (!prevInside)
                out.push_back(EdgeCrossing(extent, edge, *prev, *cur));
            out.push_back(*cur);
        }
        else if (prevInside)
        {
            out.push_back(EdgeCrossing(extent, edge, *prev, *cur));
        }
        prev = cur;
        prevInside = curInside;
    }
}

// ---------------------------------------------------------------------------
// Tessellation

// The vertex records are earth-centred (Y, X, Z). The tessellator is given
// either those coordinates, or, for a polygon cut into cells, the plane of
// unwrapped longitude and latitude (x = longitude, y = latitude, z = 0).
struct TessContext
{
    std::vector<UID_PolygonV1::Vertex>* vertices;
    std::vector<uint32_t>* indices;
    bool planar;
    bool outOfMemory;
};

UID_PolygonV1::Vertex VertexAt(const double coords[3], bool planar)
{
    if (!planar)
        return UID_PolygonV1::Vertex{coords[0], coords[1], coords[2], 0};
    double xyz[3];
    GeodeticToEcef(coords[1], WrapLongitude(coords[0]), 0.0, Wgs84, xyz);
    return UID_PolygonV1::Vertex{xyz[1], xyz[0], xyz[2], 0};
}

// Vertex data carries the vertex index plus 1, never a null pointer.
void* IndexData(std::size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1);
}

std::size_t DataIndex(void* data)
{
    return static_cast<std::size_t>(reinterpret_cast<uintptr_t>(data) - 1);
}

void CALLBACK OnBegin(GLenum, void*) {}
void CALLBACK OnEdgeFlag(GLboolean, void*) {}
void CALLBACK OnEnd(void*) {}

// No exception may pass through the tessellator: failures are noted and
// raised once it has returned.
void CALLBACK OnVertex(void* vertexData, void* polygonData)
{
    TessContext* context = static_cast<TessContext*>(polygonData);
    const std::size_t index = DataIndex(vertexData);
    try
    {
        context->indices->push_back(static_cast<uint32_t>(index));
        ++(*context->vertices)[index].useCount;
    }
    catch (const std::bad_alloc&)
    {
        context->outOfMemory = true;
    }
}

void CALLBACK OnCombine(GLdouble coords[3], void* vertexData[4], GLfloat[4], void** outData, void* polygonData)
{
    TessContext* context = static_cast<TessContext*>(polygonData);
    try
    {
        context->vertices->push_back(VertexAt(coords, context->planar));
        *outData = IndexData(context->vertices->size() - 1);
    }
    catch (const std::bad_alloc&)
    {
        context->outOfMemory = true;
        *outData = vertexData[0];
    }
}

// The only report that can arise from well-formed calls is memory running
// out; it fails the triangulation like any other allocation.
void CALLBACK OnError(GLenum error, void* polygonData)
{
    if (error == GLU_OUT_OF_MEMORY)
        static_cast<TessContext*>(polygonData)->outOfMemory = true;
}

using TessPoint = std::array<double, 3>;
using TessRing = std::vector<TessPoint>;
using TessRings = std::vector<TessRing>;

class Tessellator
{
public:
    Tessellator() : m_Tess(gluNewTess())
    {
        if (!m_Tess)
            throw TessellationError("Creation of tessellation object failed.");
        tess::OnBeginData(m_Tess, &OnBegin);
        tess::OnEdgeFlagData(m_Tess, &OnEdgeFlag);
        tess::OnEndData(m_Tess, &OnEnd);
        tess::OnVertexData(m_Tess, &OnVertex);
        tess::OnCombineData(m_Tess, &OnCombine);
        tess::OnErrorData(m_Tess, &OnError);
        gluTessProperty(m_Tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    }
    ~Tessellator() { gluDeleteTess(m_Tess); }
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    void SetNormal(double x, double y, double z) { gluTessNormal(m_Tess, x, y, z); }

    // One polygon of the given rings: a vertex record for every point, in
    // order, then one contour per ring.
    void Run(TessContext& context, const TessRings& rings)
    {
        // Some tessellators keep the coordinate pointers until the polygon
        // ends, so the coordinates stay in place until then.
        const std::size_t base = context.vertices->size();
        m_Coords.clear();
        for (const TessRing& ring : rings)
            for (const TessPoint& point : ring)
            {
                context.vertices->push_back(VertexAt(point.data(), context.planar));
                m_Coords.push_back(point);
            }
        std::size_t j = 0;
        gluTessBeginPolygon(m_Tess, &context);
        for (const TessRing& ring : rings)
        {
            gluTessBeginContour(m_Tess);
            for (std::size_t i = 0; i < ring.size(); ++i, ++j)
                gluTessVertex(m_Tess, m_Coords[j].data(), IndexData(base + j));
            gluTessEndContour(m_Tess);
        }
        gluTessEndPolygon(m_Tess);
        if (context.outOfMemory)
            throw std::bad_alloc();
    }

private:
    GLUtesselator* m_Tess;
    std::vector<TessPoint> m_Coords;
};

std::size_t PointCount(const TessRings& rings)
{
    std::size_t count = 0;
    for (const TessRing& ring : rings)
        count += ring.size();
    return count;
}

// One Sutherland-Hodgman pass against the line coords[axis] = at, keeping
// the side below or above it. Crossings lie on the line exactly, so the
// cells on both sides of it meet without gaps or overlaps.
void CutRing(const TessRing& in, int axis, double at, bool below, TessRing& out)
{
    out.clear();
    if (in.empty())
        return;
    const auto inside = [&](const TessPoint& p) { return below ? p[axis] <= at : p[axis] >= at; };
    const auto crossing = [&](const TessPoint& a, const TessPoint& b) {
        const double u = (at - a[axis]) / (b[axis] - a[axis]);
        TessPoint c;
        for (int k = 0; k < 3; ++k)
            c[k] = a[k] + u * (b[k] - a[k]);
        c[axis] = at;
        return c;
    };
    const TessPoint* prev = &in.back();
    bool prevInside = inside(*prev);
    for (const TessPoint& cur : in)
    {
        const bool curInside = inside(cur);
        if (curInside)
        {
            if (!prevInside)
                out.push_back(crossing(*prev, cur));
            out.push_back(cur);
        }
        else if (prevInside)
        {
            out.push_back(crossing(*prev, cur));
        }
        prev = &cur;
        prevInside = curInside;
    }
}

// Segments of the rings that cross the line coords[axis] = at.
std::size_t Crossings(const TessRings& rings, int axis, double at)
{
    std::size_t count = 0;
    for (const TessRing& ring : rings)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i][axis] < at) != (ring[j][axis] < at))
                ++count;
    return count;
}

// The tessellator's work grows with the number of points times the number
// of edges crossing its sweep line, so a large piece is cut in halves until
// each cell holds at most MaxTessellatedPoints ring points. Each cut runs
// across the side where it crosses fewer edges, as every crossing adds a
// point to both halves. Cutting every ring to a cell keeps the winding
// number of every point inside it, so the cells' triangles cover exactly
// what the whole would. lo and hi bound the cell in longitude (0) and
// latitude (1).
void TessellateCells(Tessellator& tessellator, TessContext& context, TessRings rings, const double lo[2],
                     const double hi[2], int depth)
{
    const std::size_t count = PointCount(rings);
    if (count == 0)
        return;
    if (count <= UID_PolygonV1::MaxTessellatedPoints || depth >= MaxSplitDepth ||
        !(hi[0] > lo[0] || hi[1] > lo[1]))
    {
        tessellator.Run(context, rings);
        return;
    }
    const double middle[2] = {lo[0] + (hi[0] - lo[0]) / 2, lo[1] + (hi[1] - lo[1]) / 2};
    const std::size_t crossings[2] = {hi[0] > lo[0] ? Crossings(rings, 0, middle[0]) : SIZE_MAX,
                                      hi[1] > lo[1] ? Crossings(rings, 1, middle[1]) : SIZE_MAX};
    const double side[2] = {(hi[0] - lo[0]) * std::cos(middle[1]), hi[1] - lo[1]};
    const int axis = crossings[0] < crossings[1] || (crossings[0] == crossings[1] && side[0] >= side[1]) ? 0 : 1;
    const double at = middle[axis];
    TessRings halves[2];
    TessRing cut;
    for (int h = 0; h < 2; ++h)
        for (const TessRing& ring : rings)
        {
            CutRing(ring, axis, at, h == 0, cut);
            if (!cut.empty())
                halves[h].push_back(cut);
        }
    TessRings().swap(rings);
    for (int h = 0; h < 2; ++h)
    {
        double cellLo[2] = {lo[0], lo[1]}, cellHi[2] = {hi[0], hi[1]};
        (h == 0 ? cellHi : cellLo)[axis] = at;
        TessellateCells(tessellator, context, std::move(halves[h]), cellLo, cellHi, depth + 1);
    }
}
} // namespace

std::vector<UID_PackedPointV1> ClipRing(const UID_PosExtent& extent, const std::vector<UID_PackedPointV1>& ring)
{
    return ClipRing(extent, ring.data(), ring.size());
}

std::vector<UID_PackedPointV1> ClipRing(const UID_PosExtent& extent, const UID_PackedPointV1* ring, std::size_t count)
{
    double north = 0, south = 0, east = 0, west = 0;
    if (count == 0 || !extent.Get(&north, &south, &east, &west))
        return std::vector<UID_PackedPointV1>(ring, ring + count);
    const ClipEdge edges[4] = {
        {north, west, south, west}, // west edge, running south
        {south, west, south, east}, // south edge, running east
        {south, east, north, east}, // east edge, running north
        {north, east, north, west}, // north edge, running west
    };
    std::vector<UID_PackedPointV1> current, next;
    ClipPass(extent, edges[0], ring, count, current);
    for (int i = 1; i < 4 && !current.empty(); ++i)
    {
        ClipPass(extent, edges[i], current.data(), current.size(), next);
        current.swap(next);
    }
    return current;
}

// ---------------------------------------------------------------------------
// UID_PolygonV1

UID_PolygonV1::UID_PolygonV1()
{
    m_Kind = FeaturePolygon;
    m_UnlabelledKind = FeaturePolygon;
}

int UID_PolygonV1::Initialize(const std::string& label)
{
    return UID_PolyLineV1::Initialize(label);
}

std::vector<UID_PackedPointV1> UID_PolygonV1::ClipRing(const std::vector<UID_PackedPointV1>& ring) const
{
    return ::ClipRing(m_ClipExtent, ring);
}

void UID_PolygonV1::Tessellate()
{
    Tessellator tessellator;
    TessContext context{&m_Vertices, &m_TriangleIndices, false, false};

    TessRings rings(m_Boundaries.empty() ? 0 : m_Boundaries.size() - 1);
    if (m_Points.size() <= MaxTessellatedPoints)
    {
        for (std::size_t k = 1; k < m_Boundaries.size(); ++k)
            for (uint32_t i = m_Boundaries[k - 1]; i < m_Boundaries[k]; ++i)
            {
                double xyz[3];
                GeodeticToEcef(m_Points[i].GetLat(), m_Points[i].GetLon(), 0.0, Wgs84, xyz);
                rings[k - 1].push_back({xyz[1], xyz[0], xyz[2]});
            }
        tessellator.Run(context, rings);
        return;
    }

    // A large piece is cut into cells along meridians and parallels; they
    // are straight only in the plane of longitude and latitude, so the
    // cells are triangulated in that plane. Longitudes are unwrapped against
    // the clip extent, or the polygon's own box when it has none.
    const UID_PosExtent& region = m_ClipExtent.IsValid() ? m_ClipExtent : m_Box;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    double origin[2] = {0, 0};
    double area = 0;
    bool first = true;
    for (std::size_t k = 1; k < m_Boundaries.size(); ++k)
    {
        TessRing& ring = rings[k - 1];
        for (uint32_t i = m_Boundaries[k - 1]; i < m_Boundaries[k]; ++i)
        {
            const TessPoint point = {region.UnwrapLongitude(m_Points[i].GetLon()), m_Points[i].GetLat(), 0.0};
            ring.push_back(point);
            for (int a = 0; a < 2; ++a)
            {
                if (first)
                    origin[a] = lo[a] = hi[a] = point[a];
                lo[a] = std::min(lo[a], point[a]);
                hi[a] = std::max(hi[a], point[a]);
            }
            first = false;
        }
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            const TessPoint& a = ring[i];
            const TessPoint& b = ring[(i + 1) % ring.size()];
            area += (a[0] - origin[0]) * (b[1] - origin[1]) - (b[0] - origin[0]) * (a[1] - origin[1]);
        }
    }
    // The orientation the tessellator would choose for the whole polygon,
    // kept the same in every cell: the rings together wind positively.
    context.planar = true;
    tessellator.SetNormal(0.0, 0.0, area < 0 ? -1.0 : 1.0);
    TessellateCells(tessellator, context, std::move(rings), lo, hi, 0);
}

int UID_PolygonV1::Clip()
{
    // Everything Clip changes is moved aside and put back on failure.
    Shape shape;
    TakeShape(shape);
    const std::vector<UID_PackedPointV1>& points = shape.points;
    const std::vector<uint32_t>& boundaries = shape.boundaries;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vertices.swap(m_Vertices);
    indices.swap(m_TriangleIndices);

    try
    {
        StartPart();
        for (std::size_t k = 1; k < boundaries.size(); ++k)
        {
            const std::vector<UID_PackedPointV1> cut =
                ::ClipRing(m_ClipExtent, points.data() + boundaries[k - 1], boundaries[k] - boundaries[k - 1]);
            if (cut.empty())
                continue;
            StartPart();
            for (const UID_PackedPointV1& point : cut)
                AddPoint(point);
        }
        if (m_Valid)
            Tessellate();
        return GetTriangleCount();
    }
    catch (const std::exception&)
    {
        // Out of memory, or no tessellator, which only happens when memory
        // runs out too.
        ReportMemoryFailure();
        RestoreShape(shape);
        m_Vertices.swap(vertices);
        m_TriangleIndices.swap(indices);
        return 0;
    }
}

int UID_PolygonV1::EraseTriangleRange(int first, int last)
{
    const std::size_t indexCount = m_TriangleIndices.size();
    if ((last != -1 && first >= last) || first < 0 || 3 * static_cast<std::size_t>(first) >= indexCount ||
        (last != -1 && 3 * static_cast<std::size_t>(last) >= indexCount))
        return 0;
    const std::size_t triangles = indexCount / 3;
    const std::size_t keepTo = static_cast<std::size_t>(first);
    const std::size_t keepFrom = last == -1 ? triangles : static_cast<std::size_t>(last);
    const std::size_t kept = keepTo + (triangles - keepFrom);
    try
    {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        vertices.reserve(3 * kept);
        indices.reserve(3 * kept);
        const auto keep = [&](std::size_t triangle) {
            for (std::size_t k = 0; k < 3; ++k)
            {
                indices.push_back(static_cast<uint32_t>(vertices.size()));
                vertices.push_back(m_Vertices[m_TriangleIndices[3 * triangle + k]]);
            }
        };
        for (std::size_t t = 0; t < keepTo; ++t)
            keep(t);
        for (std::size_t t = keepFrom; t < triangles; ++t)
            keep(t);
        m_Vertices.swap(vertices);
        m_TriangleIndices.swap(indices);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return 0;
    }
    return static_cast<int>(kept);
}

namespace
{
// One fan around centre c: the triangles ordered into runs (c, a, x), each
// next triangle starting where the previous one ended where it can.
class FanOrder
{
public:
    FanOrder(uint32_t centre, std::vector<std::array<uint32_t, 3>>& triangles)
        : m_Centre(centre), m_Triangles(triangles), m_Used(triangles.size(), 0)
    {
        m_Occurrences.reserve(3 * triangles.size());
        for (uint32_t t = 0; t < triangles.size(); ++t)
            for (uint32_t v : triangles[t])
                m_Occurrences.push_back({v, t});
        std::sort(m_Occurrences.begin(), m_Occurrences.end());
        for (std::size_t i = 0; i < m_Occurrences.size();)
        {
            std::size_t j = i;
            while (j < m_Occurrences.size() && m_Occurrences[j].first == m_Occurrences[i].first)
                ++j;
            m_Vertices.push_back({m_Occurrences[i].first, i, j, static_cast<int>(j - i)});
            i = j;
        }
    }

    // Fills 'ordered' with the rotated triangles in fan order.
    void Order(std::vector<std::array<uint32_t, 3>>& ordered)
    {
        ordered.clear();
        uint32_t a = LeastUsed();
        for (std::size_t p = 0; p < m_Triangles.size(); ++p)
        {
            std::size_t t = FirstUnusedWith(a);
            if (t == NotFound)
            {
                a = LeastUsed();
                t = FirstUnusedWith(a);
            }
            std::array<uint32_t, 3> triangle = m_Triangles[t];
            if (triangle[0] != m_Centre)
            {
                if (triangle[1] == m_Centre)
                    std::swap(triangle[0], triangle[1]);
                else if (triangle[2] == m_Centre)
                    std::swap(triangle[0], triangle[2]);
            }
            if (triangle[1] != a)
                std::swap(triangle[1], triangle[2]);
            m_Used[t] = 1;
            for (uint32_t v : m_Triangles[t])
                --Find(v).count;
            ordered.push_back(triangle);
            a = triangle[2];
        }
    }

private:
    static const std::size_t NotFound = static_cast<std::size_t>(-1);

    struct VertexUse
    {
        uint32_t vertex;
        std::size_t next; // first occurrence not yet known to be used
        std::size_t end;
        int count;        // occurrences in triangles not yet ordered
    };

    VertexUse& Find(uint32_t vertex)
    {
        return *std::lower_bound(m_Vertices.begin(), m_Vertices.end(), vertex,
                                 [](const VertexUse& use, uint32_t v) { return use.vertex < v; });
    }

    // The vertex occurring least often in the triangles left; among
    // equals the smallest index.
    uint32_t LeastUsed() const
    {
        const VertexUse* best = nullptr;
        for (const VertexUse& use : m_Vertices)
            if (use.count > 0 && (!best || use.count < best->count))
                best = &use;
        return best ? best->vertex : m_Centre;
    }

    std::size_t FirstUnusedWith(uint32_t vertex)
    {
        VertexUse& use = Find(vertex);
        if (use.vertex != vertex)
            return NotFound;
        while (use.next < use.end && m_Used[m_Occurrences[use.next].second])
            ++use.next;
        return use.next < use.end ? m_Occurrences[use.next].second : NotFound;
    }

    uint32_t m_Centre;
    const std::vector<std::array<uint32_t, 3>>& m_Triangles;
    std::vector<char> m_Used;
    std::vector<std::pair<uint32_t, uint32_t>> m_Occurrences; // (vertex, triangle), sorted
    std::vector<VertexUse> m_Vertices;                        // sorted by vertex
};
} // namespace

void UID_PolygonV1::BuildFans()
{
    Clear();
    try
    {
        StartPart();
        const std::size_t triangleCount = m_TriangleIndices.size() / 3;
        const std::size_t vertexCount = m_Vertices.size();

        // The triangles of every vertex, in work-list order.
        std::vector<uint32_t> first(vertexCount + 1, 0);
        for (std::size_t i = 0; i < 3 * triangleCount; ++i)
            if (m_TriangleIndices[i] < vertexCount)
                ++first[m_TriangleIndices[i] + 1];
        for (std::size_t v = 0; v < vertexCount; ++v)
            first[v + 1] += first[v];
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        std::vector<uint32_t> around(first[vertexCount]);
        std::vector<char> placed(triangleCount, 0);
        for (std::size_t t = 0; t < triangleCount; ++t)
            for (std::size_t k = 0; k < 3; ++k)
            {
                const uint32_t v = m_TriangleIndices[3 * t + k];
                if (v < vertexCount)
                    around[fill[v]++] = static_cast<uint32_t>(t);
                else
                    placed[t] = 1; // a broken triangle never becomes part of a fan
            }

        // Candidates by use count, the most used taken first. Use counts
        // only fall, so an entry whose count has changed is stale.
        int32_t most = 0;
        for (const Vertex& vertex : m_Vertices)
            most = std::max(most, vertex.useCount);
        std::vector<std::vector<uint32_t>> byCount(static_cast<std::size_t>(most) + 1);
        for (std::size_t v = 0; v < vertexCount; ++v)
            if (m_Vertices[v].useCount > 0)
                byCount[static_cast<std::size_t>(m_Vertices[v].useCount)].push_back(static_cast<uint32_t>(v));
        std::vector<char> taken(vertexCount, 0);

        std::vector<char> converted(vertexCount, 0);
        std::vector<std::pair<double, double>> positions(vertexCount);
        const auto emit = [&](uint32_t v, int role) {
            if (!converted[v])
            {
                const double xyz[3] = {m_Vertices[v].x, m_Vertices[v].y, m_Vertices[v].z};
                double geodetic[3];
                EcefToGeodetic(xyz, Wgs84, geodetic);
                positions[v] = {geodetic[0], geodetic[1]};
                converted[v] = 1;
            }
            AddPoint(UID_PackedPointV1(positions[v].first, positions[v].second, role, 0));
        };

        std::vector<uint32_t> fanIds;
        std::vector<std::array<uint32_t, 3>> fan, ordered;
        std::size_t top = byCount.size() - 1;
        std::size_t placedCount = 0;
        for (char p : placed)
            placedCount += p ? 1 : 0;
        while (placedCount < triangleCount)
        {
            while (top > 0 && byCount[top].empty())
                --top;
            if (top == 0)
                break;
            const uint32_t c = byCount[top].back();
            byCount[top].pop_back();
            if (taken[c] || m_Vertices[c].useCount != static_cast<int32_t>(top))
                continue;
            taken[c] = 1;

            fanIds.clear();
            for (uint32_t i = first[c]; i < first[c + 1]; ++i)
                if (!placed[around[i]] && (fanIds.empty() || fanIds.back() != around[i]))
                    fanIds.push_back(around[i]);
            if (fanIds.empty())
                continue;
            fan.clear();
            for (uint32_t t : fanIds)
            {
                placed[t] = 1;
                ++placedCount;
                const std::array<uint32_t, 3> triangle = {m_TriangleIndices[3 * t], m_TriangleIndices[3 * t + 1],
                                                          m_TriangleIndices[3 * t + 2]};
                fan.push_back(triangle);
                for (uint32_t v : triangle)
                {
                    Vertex& vertex = m_Vertices[v];
                    if (vertex.useCount > 0)
                        --vertex.useCount;
                    if (!taken[v] && vertex.useCount > 0)
                        byCount[static_cast<std::size_t>(vertex.useCount)].push_back(v);
                }
            }

            FanOrder(c, fan).Order(ordered);
            uint32_t previousThird = 0;
            for (std::size_t i = 0; i < ordered.size(); ++i)
            {
                const std::array<uint32_t, 3>& t = ordered[i];
                if (i == 0)
                {
                    emit(t[0], 1);
                    emit(t[1], 2);
                }
                else if (t[1] != previousThird)
                {
                    emit(t[1], 2);
                }
                emit(t[2], 3);
                previousThird = t[2];
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
    }
    // The triangles are used up.
    std::vector<Vertex>().swap(m_Vertices);
    std::vector<uint32_t>().swap(m_TriangleIndices);
}

uint16_t* UID_PolygonV1::Serialize(uint16_t* out, int room) const
{
    // Only fans are written: one boundary, holding every point.
    if (!CanWrite(room) || m_Boundaries.size() != 1 ||
        m_Size != FixedWords + 2 + LabelWordCount() + UID_PackedPointV1::WordCount * m_Points.size())
        return out;
    return SerializePointList(out, m_LabelStart, m_Box, m_PointsStart, m_Label, m_Points);
}
