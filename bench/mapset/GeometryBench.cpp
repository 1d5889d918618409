// Conversion of a synthetic vector map into tiles: long lines cut to the
// tiles with their detail levels, large concave areas with lakes cut,
// triangulated and turned into fans, all tiles written. The map is built
// at a detail N and 2N (every line and ring with twice the points); linear
// work takes twice as long at 2N, quadratic work four times. As a baseline
// measured in the same run, each tile's area pieces are also handed whole
// to the tessellator, as one call per piece.
// Prints "RESULT <key> <value>" lines for scripts/bench.sh.
#include "bench/BenchClock.h"
#include "mapset/TessCallbacks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "core/CoordinateConversions.h"
#include "mapset/UID_PolygonV1.h"
#include "mapset/UID_VectorTileV1.h"
#include "tests/mapset/geometry/SyntheticCoast.h"

namespace {

const double Pi = 3.14159265358979323846;
const double Degree = Pi / 180;
// The map: 4 x 4 tiles of one degree.
const double North = 12 * Degree, South = 8 * Degree, West = 20 * Degree, East = 24 * Degree;
const int Passes = 3;
const int Lines = 24;
const int Islands = 2;
const int LakesPerArea = 4;

using Ring = std::vector<UID_PackedPointV1>;

Ring Coast(double lat, double lon, double radius, int points, bool reversed, std::mt19937& random)
{
    return SyntheticCoast(lat, lon, radius, static_cast<std::size_t>(points), reversed, random);
}

// The mainland: the south of the map, its coast running west to east with
// fjords reaching north. Each side of a fjord zigzags north, two steps up
// and one back, keeping its course east or west, so a line of latitude
// through the fjords crosses all of them and every side has many turns.
Ring FjordCoast(int points, std::mt19937& random)
{
    std::uniform_real_distribution<double> depth(0.3 * Degree, 0.6 * Degree);
    const double south = South + 0.2 * Degree, coast = 10 * Degree;
    const double west = West + 0.1 * Degree, east = East - 0.1 * Degree;
    const int side = 32;
    const int fjords = points / (2 * side);
    const double width = (east - west) / fjords;
    const auto zigzag = [&](int i, double reach) {
        const double step = i % 2 && i > 1 ? i - 1.5 : i;
        return coast + (reach - coast) * step / side;
    };
    Ring ring{UID_PackedPointV1(south, west, 3, -1), UID_PackedPointV1(south, east, 3, -1)};
    for (int f = fjords - 1; f >= 0; --f)
    {
        const double left = west + f * width, reach = coast + depth(random);
        for (int i = 0; i < side; ++i)
            ring.emplace_back(zigzag(i, reach), left + width * (0.6 + 0.3 * i / side), 3, -1);
        for (int i = side; i > 0; --i)
            ring.emplace_back(zigzag(i, reach), left + width * (0.1 + 0.3 * i / side), 3, -1);
    }
    return ring;
}

struct Map
{
    std::vector<std::unique_ptr<UID_PolyLineV1>> lines;
    std::vector<std::unique_ptr<UID_PolygonV1>> areas;
    long long points = 0;
};

// Lines wander from west to east across the map; areas are a mainland with
// fjords and islands, all with lakes. 'detail' scales every line's and
// ring's points.
Map MakeMap(int detail)
{
    std::mt19937 random(12345);
    Map map;
    std::normal_distribution<double> step(0, 0.6);
    for (int l = 0; l < Lines; ++l)
    {
        auto line = std::make_unique<UID_PolyLineV1>();
        line->Initialize("");
        line->StartPart();
        const int points = 2000 * detail;
        double lat = South + (North - South) * (l + 0.5) / Lines;
        for (int i = 0; i < points; ++i)
        {
            const double lon = West + (East - West) * i / (points - 1);
            lat += step(random) * (East - West) / points;
            line->AddPoint(UID_PackedPointV1(lat, lon, 3, -1));
        }
        map.points += points;
        map.lines.push_back(std::move(line));
    }
    std::vector<std::vector<Ring>> areas;
    for (int a = 0; a < Islands; ++a)
    {
        // Islands in the north with lakes.
        const double lat = 11 * Degree, lon = (21 + 2 * a) * Degree;
        std::vector<Ring> rings{Coast(lat, lon, 0.8 * Degree, 4096 * detail, false, random)};
        for (int k = 0; k < LakesPerArea; ++k)
            rings.push_back(Coast(lat + (0.25 * (k % 2) - 0.12) * Degree, lon + (0.25 * (k / 2) - 0.12) * Degree,
                                  0.07 * Degree, 256 * detail, true, random));
        areas.push_back(rings);
    }
    std::vector<Ring> mainland{FjordCoast(16384 * detail, random)};
    for (int k = 0; k < LakesPerArea; ++k)
        mainland.push_back(Coast(9 * Degree, (20.5 + k) * Degree, 0.2 * Degree, 512 * detail, true, random));
    areas.push_back(mainland);
    for (const std::vector<Ring>& rings : areas)
    {
        auto area = std::make_unique<UID_PolygonV1>();
        area->Initialize("");
        for (const Ring& ring : rings)
        {
            area->StartPart();
            for (const UID_PackedPointV1& point : ring)
                area->AddPoint(point);
            map.points += static_cast<long long>(ring.size());
        }
        map.areas.push_back(std::move(area));
    }
    return map;
}

struct TileBox
{
    double north, south, east, west;
};

std::vector<TileBox> Tiles()
{
    std::vector<TileBox> tiles;
    for (double top = North; top > South + 1e-9; top -= Degree)
        for (double left = West; left < East - 1e-9; left += Degree)
            tiles.push_back({top, top - Degree, left + Degree, left});
    return tiles;
}

const float Values[5] = {40000, 25000, 10000, 5000, 2500};

struct Timing
{
    double lines = 0; // cutting the lines to the tiles, their detail levels
    double areas = 0; // cutting, triangulating and building fans
    double write = 0; // writing the tiles
    double Total() const { return lines + areas + write; }
};

std::vector<std::unique_ptr<UID_VectorTileV1>> MakeTiles()
{
    std::vector<std::unique_ptr<UID_VectorTileV1>> tiles;
    for (const TileBox& box : Tiles())
    {
        auto tile = std::make_unique<UID_VectorTileV1>();
        tile->SetBox(box.north, box.south, box.west, box.east);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Only a feature whose box meets the tile's is copied into it.
bool Touches(const UID_VectorTileV1& tile, const UID_PolyLineV1& feature)
{
    double n, s, e, w;
    feature.GetBox(&n, &s, &e, &w);
    return tile.Intersects(n, s, e, w) != 0;
}

// Every feature cut into every tile it touches, as the vector map builder
// places them, then every tile written; returns the words written.
std::size_t Convert(const Map& map, Timing& timing)
{
    std::vector<std::unique_ptr<UID_VectorTileV1>> tiles = MakeTiles();
    const auto eachTile = [&](auto place) {
        const double start = Seconds();
        for (auto& tile : tiles)
        {
            double n, s, e, w;
            tile->GetBox(&n, &s, &e, &w);
            place(*tile, n, s, e, w);
        }
        return Seconds() - start;
    };
    timing.lines = eachTile([&](UID_VectorTileV1& tile, double n, double s, double e, double w) {
        for (const auto& line : map.lines)
        {
            if (!Touches(tile, *line))
                continue;
            auto piece = std::make_unique<UID_PolyLineV1>(*line);
            piece->SetClipExtent(n, s, e, w);
            piece->Clip();
            if (!piece->IsValid())
                continue;
            piece->AssignPartDetailLevels();
            tile.AddFeature(piece.release(), Values);
        }
    });
    timing.areas = eachTile([&](UID_VectorTileV1& tile, double n, double s, double e, double w) {
        for (const auto& area : map.areas)
        {
            if (!Touches(tile, *area))
                continue;
            auto piece = std::make_unique<UID_PolygonV1>(*area);
            piece->SetClipExtent(n, s, e, w);
            int triangles = piece->Clip();
            std::vector<std::unique_ptr<UID_PolygonV1>> pieces;
            while (triangles > UID_PolygonV1::MaxTrianglesPerPiece)
            {
                auto rest = std::make_unique<UID_PolygonV1>(*piece);
                piece->EraseTriangleRange(UID_PolygonV1::MaxTrianglesPerPiece, -1);
                triangles = rest->EraseTriangleRange(0, UID_PolygonV1::MaxTrianglesPerPiece);
                pieces.push_back(std::move(piece));
                piece = std::move(rest);
            }
            pieces.push_back(std::move(piece));
            for (auto& p : pieces)
            {
                p->BuildFans();
                if (p->IsValid())
                    tile.AddFeature(p.release(), Values);
            }
        }
    });

    const double start = Seconds();
    std::size_t words = 0;
    for (const auto& tile : tiles)
        words += tile->GetSize();
    std::vector<uint16_t> record(words);
    uint16_t* out = record.data();
    for (const auto& tile : tiles)
        out = tile->Serialize(out, static_cast<int>(record.data() + words - out));
    timing.write = Seconds() - start;
    if (static_cast<std::size_t>(out - record.data()) != words)
        std::printf("written words differ from the sizes\n");
    return words;
}

// Baseline: each tile's area pieces handed to the tessellator whole, one
// call each, as before the pieces were cut into cells.
void CALLBACK CountVertex(void*, void* polygon)
{
    ++*static_cast<long long*>(polygon);
}
void CALLBACK NoEdgeFlag(GLboolean, void*) {}
void CALLBACK Combine(GLdouble[3], void* data[4], GLfloat[4], void** out, void*)
{
    *out = data[0];
}


// The rings of every tile's area pieces, cut to the tile, in earth-centred
// coordinates (Y, X, Z), ready for the tessellator.
using Piece = std::vector<std::vector<GLdouble>>;

std::vector<Piece> WholePieces(const Map& map)
{
    std::vector<Piece> pieces;
    for (const TileBox& box : Tiles())
    {
        const UID_PosExtent extent = BoxOfPositions(box.north, box.east, box.south, box.west);
        for (const auto& area : map.areas)
        {
            Piece piece;
            for (int k = 1; k < area->GetBoundaryCount(); ++k)
            {
                Ring ring;
                for (uint32_t i = area->GetBoundary(k - 1); i < area->GetBoundary(k); ++i)
                    ring.push_back(area->GetPoint(static_cast<int>(i)));
                std::vector<GLdouble> coords;
                for (const UID_PackedPointV1& p : ClipRing(extent, ring))
                {
                    double xyz[3];
                    GeodeticToEcef(p.GetLat(), p.GetLon(), 0, 1, xyz);
                    coords.insert(coords.end(), {xyz[1], xyz[0], xyz[2]});
                }
                if (!coords.empty())
                    piece.push_back(std::move(coords));
            }
            if (!piece.empty())
                pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

long long TessellateWhole(std::vector<Piece>& pieces)
{
    GLUtesselator* tess = gluNewTess();
    tess::OnVertexData(tess, &CountVertex);
    tess::OnEdgeFlagData(tess, &NoEdgeFlag);
    tess::OnCombineData(tess, &Combine);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    long long vertices = 0;
    for (Piece& piece : pieces)
    {
        gluTessBeginPolygon(tess, &vertices);
        for (std::vector<GLdouble>& coords : piece)
        {
            gluTessBeginContour(tess);
            for (std::size_t i = 0; i < coords.size(); i += 3)
                gluTessVertex(tess, &coords[i], &coords[i]);
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);
    return vertices;
}

} // namespace

int main()
{
    // N and 2N: every line and ring with twice the points. The passes
    // alternate between the two, so that the rest of the machine disturbs
    // both alike; the best pass of each counts.
    const int details[2] = {4, 8};
    const Map maps[2] = {MakeMap(details[0]), MakeMap(details[1])};
    std::vector<Piece> pieces[2] = {WholePieces(maps[0]), WholePieces(maps[1])};
    Timing best[2];
    double whole[2] = {1e300, 1e300};
    std::size_t words[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        best[i].lines = best[i].areas = best[i].write = 1e300;
    for (int pass = 0; pass < Passes; ++pass)
        for (int i = 0; i < 2; ++i)
        {
            Timing timing;
            words[i] = Convert(maps[i], timing);
            best[i].lines = std::min(best[i].lines, timing.lines);
            best[i].areas = std::min(best[i].areas, timing.areas);
            best[i].write = std::min(best[i].write, timing.write);
            if (pass < 2)
            {
                const double start = Seconds();
                TessellateWhole(pieces[i]);
                whole[i] = std::min(whole[i], Seconds() - start);
            }
        }
    for (int i = 0; i < 2; ++i)
    {
        const Map& map = maps[i];
        const long long features = static_cast<long long>(map.lines.size() + map.areas.size());
        const double total = best[i].Total();
        std::printf("%s: %lld features, %lld points, %zu words written\n", i == 0 ? "N" : "2N", features,
                    map.points, words[i]);
        std::printf("  conversion %7.3f s (lines %.3f, areas %.3f, writing %.3f)  %8.1f features/s  %10.0f points/s\n",
                    total, best[i].lines, best[i].areas, best[i].write, features / total, map.points / total);
        std::printf("  baseline: area pieces whole to the tessellator %7.3f s (tessellator alone)\n", whole[i]);
        std::printf("RESULT geometry_points_per_s_%s %.0f\n", i == 0 ? "n" : "2n", map.points / total);
        std::printf("RESULT geometry_features_per_s_%s %.1f\n", i == 0 ? "n" : "2n", features / total);
    }
    // 2.00 for linear work, 4.00 for quadratic.
    std::printf("time 2N / N (linear 2.00, quadratic 4.00): conversion %.2f (lines %.2f, areas %.2f); "
                "baseline %.2f\n",
                best[1].Total() / best[0].Total(), best[1].lines / best[0].lines, best[1].areas / best[0].areas,
                whole[1] / whole[0]);
    std::printf("RESULT geometry_time_ratio_2n_n %.2f\n", best[1].Total() / best[0].Total());
    std::printf("RESULT geometry_areas_time_ratio_2n_n %.2f\n", best[1].areas / best[0].areas);
    std::printf("RESULT geometry_baseline_time_ratio_2n_n %.2f\n", whole[1] / whole[0]);
    return 0;
}
