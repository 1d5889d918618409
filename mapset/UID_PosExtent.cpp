#include "mapset/UID_PosExtent.h"

#include "core/ReceiverReal.h"
#include "mapset/UID_FeatureV1.h"

const double UID_PosExtent::Pi = 3.14159265358979323846;
const double UID_PosExtent::TwoPi = 2.0 * 3.14159265358979323846;

UID_PosExtent::UID_PosExtent() : m_North(0), m_South(0), m_East(0), m_West(0), m_Valid(0) {}

int UID_PosExtent::Get(double* north, double* south, double* east, double* west) const
{
    if (!m_Valid)
        return 0;
    if (north)
        *north = m_North;
    if (south)
        *south = m_South;
    if (east)
        *east = m_East;
    if (west)
        *west = m_West;
    return 1;
}

double UID_PosExtent::ReferenceLongitude() const
{
    if (!m_Valid)
        return 0.0;
    // The box runs eastward from west to east; a west beyond the east means
    // it crosses the antimeridian.
    double span = m_East - m_West;
    if (span < 0)
        span += TwoPi;
    double c = m_West + span / 2;
    if (c > Pi)
        c -= TwoPi;
    return c;
}

double UID_PosExtent::UnwrapLongitude(double lon) const
{
    // Into [c - pi, c + pi): every longitude of a box up to half the globe
    // wide lands inside it, and a box of exactly half the globe built from
    // its east edge first keeps its west edge on the west.
    const double c = ReferenceLongitude();
    if (lon - c >= Pi)
        return lon - TwoPi;
    if (lon - c < -Pi)
        return lon + TwoPi;
    return lon;
}

int UID_PosExtent::Add(double lat, double lon)
{
    if (!m_Valid)
    {
        m_North = m_South = lat;
        m_East = m_West = lon;
        m_Valid = 1;
        return 1;
    }
    if (lat < m_South)
        m_South = lat;
    if (lat > m_North)
        m_North = lat;
    // All three against the box as it stands before this position.
    const double u = UnwrapLongitude(lon);
    const double uw = UnwrapLongitude(m_West);
    const double ue = UnwrapLongitude(m_East);
    if (uw > u)
        m_West = lon;
    if (ue < u)
        m_East = lon;
    return 1;
}

int UID_PosExtent::Intersects(double north, double south, double east, double west) const
{
    if (!m_Valid)
        return 1;
    if (UnwrapLongitude(m_West) > UnwrapLongitude(east))
        return 0;
    if (UnwrapLongitude(m_East) < UnwrapLongitude(west))
        return 0;
    if (m_South > north)
        return 0;
    if (m_North < south)
        return 0;
    return 1;
}

int UID_PosExtent::Contains(const UID_PackedPointV1& point) const
{
    return Intersects(point.GetLat(), point.GetLat(), point.GetLon(), point.GetLon());
}

uint16_t* UID_PosExtent::Serialize(uint16_t* out) const
{
    const double values[4] = {m_North, m_South, m_East, m_West};
    for (double value : values)
    {
        const float single = static_cast<float>(value);
        FloatToReal32(&single, out);
        out += 2;
    }
    return out;
}

UID_PosExtent BoxOfPositions(double lat1, double lon1, double lat2, double lon2)
{
    UID_PosExtent box;
    box.Add(lat1, lon1);
    box.Add(lat2, lon2);
    return box;
}

double WrapLongitude(double lon)
{
    if (lon < -UID_PosExtent::Pi)
        lon += UID_PosExtent::TwoPi;
    else if (lon >= UID_PosExtent::Pi)
        lon -= UID_PosExtent::TwoPi;
    return lon;
}
