// Helpers shared by the vector geometry tests.
#pragma once

#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolygonV1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

const double Pi = 3.14159265358979323846;

inline double Deg(double degrees)
{
    return degrees * Pi / 180.0;
}

// Serialises into a buffer with guard words behind the room and checks that
// exactly the feature's size was written.
template <typename Writer>
std::vector<uint16_t> WriteChecked(const Writer& writer, uint32_t size)
{
    const uint16_t guard = 0xA5A5;
    std::vector<uint16_t> buffer(size + 8, guard);
    uint16_t* end = writer.Serialize(buffer.data(), static_cast<int>(size));
    EXPECT_EQ(static_cast<std::ptrdiff_t>(size), end - buffer.data()) << "written words differ from the size";
    for (std::size_t i = size; i < buffer.size(); ++i)
        EXPECT_EQ(guard, buffer[i]) << "written beyond the room at word " << i;
    buffer.resize(size);
    return buffer;
}

inline uint32_t U32At(const std::vector<uint16_t>& words, std::size_t word)
{
    return words[word] | (static_cast<uint32_t>(words[word + 1]) << 16);
}

struct LatLonTriangle
{
    UID_PackedPointV1 p[3];
    double Area() const
    {
        // Planar area in (longitude, latitude), longitudes taken near p[0].
        const auto lon = [&](int i) {
            double d = p[i].GetLon() - p[0].GetLon();
            if (d > Pi)
                d -= 2 * Pi;
            if (d < -Pi)
                d += 2 * Pi;
            return d;
        };
        const double ax = lon(1), ay = p[1].GetLat() - p[0].GetLat();
        const double bx = lon(2), by = p[2].GetLat() - p[0].GetLat();
        return std::fabs(ax * by - ay * bx) / 2;
    }
};

// The triangles a receiver forms from a polygon's fan points: role 1 starts
// a fan at its centre, role 2 sets the rim vertex, role 3 closes a triangle
// with the centre and the rim vertex before it.
inline std::vector<LatLonTriangle> FanTriangles(const UID_PolygonV1& polygon)
{
    std::vector<LatLonTriangle> triangles;
    UID_PackedPointV1 centre, rim;
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        const UID_PackedPointV1& p = polygon.GetPoint(i);
        switch (p.GetRole())
        {
        case 1:
            centre = p;
            break;
        case 2:
            rim = p;
            break;
        default:
            triangles.push_back({{centre, rim, p}});
            rim = p;
            break;
        }
    }
    return triangles;
}

// Shoelace area of a ring in (longitude, latitude), signed.
inline double RingArea(const std::vector<UID_PackedPointV1>& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const UID_PackedPointV1& a = ring[i];
        const UID_PackedPointV1& b = ring[(i + 1) % ring.size()];
        twice += a.GetLon() * b.GetLat() - b.GetLon() * a.GetLat();
    }
    return twice / 2;
}

inline std::vector<UID_PackedPointV1> RingOf(const std::vector<std::pair<double, double>>& degrees)
{
    std::vector<UID_PackedPointV1> ring;
    for (const auto& d : degrees)
        ring.emplace_back(Deg(d.first), Deg(d.second), 3, -1);
    return ring;
}
