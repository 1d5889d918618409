// Latitude/longitude box of the receiver object builders, in radians.
//
// The box runs eastward from west to east; a box crossing the antimeridian
// has its west beyond its east. Longitudes are kept as they were added and
// brought within half a turn of the box's centre (UnwrapLongitude) only when
// they are compared, interpolated or subtracted, which holds for boxes up to
// half the globe wide.
#pragma once

#include <cstdint>

class UID_PackedPointV1;

class UID_PosExtent
{
public:
    UID_PosExtent();
    virtual ~UID_PosExtent() = default;
    UID_PosExtent(const UID_PosExtent&) = default;
    UID_PosExtent& operator=(const UID_PosExtent&) = default;

    // Writes north, south, east, west as receiver 32-bit reals (8 words),
    // valid or not; returns the pointer behind them.
    virtual uint16_t* Serialize(uint16_t* out) const;

    int IsValid() const { return m_Valid; }
    // Empties the box; the values stay until the next Add.
    void Clear() { m_Valid = 0; }
    // Only a valid box fills the non-null outputs; returns the valid flag.
    int Get(double* north, double* south, double* east, double* west) const;
    int Add(double lat, double lon);
    // 1 when the given box overlaps or touches this one, or this one is empty.
    int Intersects(double north, double south, double east, double west) const;
    int Contains(const UID_PackedPointV1& point) const;
    // lon moved by a full turn into [c - pi, c + pi), c the box's centre
    // longitude (0 for an empty box).
    double UnwrapLongitude(double lon) const;

    static const double Pi;
    static const double TwoPi;

private:
    double ReferenceLongitude() const;

    double m_North;
    double m_South;
    double m_East;
    double m_West;
    int32_t m_Valid;
};

// The box of two positions, added in this order.
UID_PosExtent BoxOfPositions(double lat1, double lon1, double lat2, double lon2);

// A longitude brought into [-pi, pi).
double WrapLongitude(double lon);
