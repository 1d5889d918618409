// A coastline-like ring for the geometry tests and the benchmark: starting
// from an octagon round (lat, lon), each round puts a point between every
// two, moved sideways at random by a share of their distance, until the
// ring holds at least 'points' points. Radians; reversed runs the other way.
#pragma once

#include "mapset/UID_FeatureV1.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

inline std::vector<UID_PackedPointV1> SyntheticCoast(double lat, double lon, double radius, std::size_t points,
                                                     bool reversed, std::mt19937& random)
{
    const double pi = 3.14159265358979323846;
    std::normal_distribution<double> noise(0, 0.075);
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < 8; ++i)
        ring.push_back({radius * std::sin(pi * i / 4), radius * std::cos(pi * i / 4)});
    while (ring.size() < points)
    {
        std::vector<std::pair<double, double>> next;
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            const auto a = ring[i], b = ring[(i + 1) % ring.size()];
            const double d = noise(random);
            next.push_back(a);
            next.push_back({(a.first + b.first) / 2 - (b.second - a.second) * d,
                            (a.second + b.second) / 2 + (b.first - a.first) * d});
        }
        ring.swap(next);
    }
    std::vector<UID_PackedPointV1> out;
    for (std::size_t k = 0; k < ring.size(); ++k)
    {
        const auto& p = ring[reversed ? ring.size() - 1 - k : k];
        out.emplace_back(lat + p.first, lon + p.second, 3, -1);
    }
    return out;
}
