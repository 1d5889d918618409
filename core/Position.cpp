#include "core/Position.h"

#include "core/Enumeration.h"
#include "core/Preferences.h"
#include "core/ResourceString.h"
#include "resources/resource.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double DegToRad = 0.0174532925199433;
constexpr double RadToDeg = 57.2957795130823;
// How far (radians) a reference's position may lie outside the zone and
// band the reference names and still be taken: references on an edge come
// back just across it.
constexpr double GridTolerance = 5e-6;

const MgrsReference SouthPole = {0, 'B', 'A', 'N', 0, 0};

ValidationResponse Invalid(unsigned textId)
{
    return ValidationResponse(0, LoadResourceStringA(textId));
}

bool IsWgd(const Enumeration* datum)
{
    return datum && datum->IsEqual(DatumIdentifier::WGD);
}

// Lettering 0 for CoordinateGrid::MgrsNew, 1 for MgrsOld, -1 for no grid.
int LetteringOf(const Enumeration* grid)
{
    if (grid && grid->IsEqual(CoordinateGrid::MgrsOld))
        return MgrsLetteringOld;
    if (grid && grid->IsEqual(CoordinateGrid::MgrsNew))
        return MgrsLetteringNew;
    return -1;
}

bool InAlphabet(const char* alphabet, int size, char letter)
{
    return std::memchr(alphabet, letter, static_cast<std::size_t>(size)) != nullptr;
}

// The square letters must be letters the grid uses: the conversions read
// any other letter (I, O, or a polar column such as D) as the first one.
bool SquareLettersReadable(const MgrsReference& reference)
{
    char mgrs[24];
    char ups[18];
    CopyMgrsAlphabet(mgrs);
    CopyUpsAlphabet(ups);
    const bool column = reference.zone == 0 ? InAlphabet(ups, 18, reference.column)
                                            : InAlphabet(mgrs, 24, reference.column);
    return column && InAlphabet(mgrs, 24, reference.row);
}

} // namespace

Position::Position(const LatLon& degrees, const Enumeration* datum) : m_Latitude(0), m_Longitude(0)
{
    if (IsWgd(datum))
        SetLatLon(degrees, datum);
}

Position::Position(double latitude, double longitude, const Enumeration* datum)
    : Position(LatLon{latitude, longitude}, datum)
{
}

Position::Position(const LatLon& degrees, int take) : m_Latitude(0), m_Longitude(0)
{
    if (take == 1)
        SetLatLon(degrees, nullptr);
}

Position::Position(const MgrsReference& reference, const Enumeration* grid,
                   const Enumeration* datum)
    : m_Latitude(0), m_Longitude(0)
{
    SetGrid(reference, grid, datum);
}

Position::Position() : m_Latitude(0), m_Longitude(0)
{
    // The south pole needs no check; this way a default position does not
    // depend on the enumeration constants being built already.
    if (GetCoordGridPreference() != CoordGridPreference::LatLon)
        StoreReference(SouthPole, MgrsLetteringNew);
}

Position::Position(const Position& other)
    : Valid(other), m_Latitude(other.m_Latitude), m_Longitude(other.m_Longitude)
{
}

Position& Position::operator=(const Position& other)
{
    m_Latitude = other.m_Latitude;
    m_Longitude = other.m_Longitude;
    return *this;
}

Position::~Position() = default;

int Position::operator==(const Position& other) const
{
    return m_Latitude == other.m_Latitude && m_Longitude == other.m_Longitude;
}

int Position::operator!=(const Position& other) const
{
    return !(*this == other);
}

LatLon Position::GetLatLon() const
{
    return LatLon{m_Latitude, m_Longitude};
}

LatLon Position::GetLatLonPair() const
{
    return GetLatLon();
}

ValidationResponse Position::CheckLatLon(const LatLon& degrees)
{
    ValidationResponse response(1, "");
    // Written so that a NaN fails too.
    if (!(degrees.latitude >= -90 && degrees.latitude <= 90))
        response.Merge(Invalid(IDS_LATITUDE_OUT_OF_RANGE));
    if (!(degrees.longitude >= -180 && degrees.longitude <= 180))
        response.Merge(Invalid(IDS_LONGITUDE_OUT_OF_RANGE));
    return response;
}

ValidationResponse Position::CheckGrid(const MgrsReference& reference, const Enumeration* grid,
                                       const Enumeration* datum)
{
    ValidationResponse response(1, "");
    const int lettering = LetteringOf(grid);
    if (lettering < 0)
        response.Merge(Invalid(IDS_INVALID_GRID_REFERENCE));
    if (!IsWgd(datum))
        response.Merge(Invalid(IDS_INVALID_DATUM));
    auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (reference.zone < 0 || reference.zone > 60 || !isLetter(reference.band) ||
        !isLetter(reference.column) || !isLetter(reference.row))
        response.Merge(Invalid(IDS_INVALID_GRID_ZONE));
    if (reference.easting < 0 || reference.easting > 99999)
        response.Merge(Invalid(IDS_EASTING_OUT_OF_RANGE));
    if (reference.northing < 0 || reference.northing > 99999)
        response.Merge(Invalid(IDS_NORTHING_OUT_OF_RANGE));
    if (!response.IsValid())
        return response;

    // The reference must name a real place: converted to a position and
    // back it gives the same zone, band and square; or, for a reference on
    // the edge of its zone or band, whose position comes back just across
    // it, the position lies within the tolerance of the zone and band that
    // the reference names, and its square letters are letters of the grid.
    double position[2];
    if (CheckMgrsRoundTrip(lettering, 1, &reference, position) == 0)
        return response;
    if (SquareLettersReadable(reference) &&
        IsInsideGridZone(&reference, position[0], position[1], GridTolerance))
        return response;
    response.Merge(Invalid(IDS_INVALID_GRID_COORDINATES));
    return response;
}

ValidationResponse Position::Validate() const
{
    ValidationResponse response(1, "");
    response.Merge(CheckLatLon(GetLatLon()));
    return response;
}

int Position::SetLatLon(const LatLon& degrees, const Enumeration* datum)
{
    if (!CheckLatLon(degrees).IsValid())
        return 0;
    m_Latitude = degrees.latitude;
    m_Longitude = degrees.longitude >= 180 ? -180 : degrees.longitude;
    return 1;
}

int Position::SetGrid(const MgrsReference& reference, const Enumeration* grid,
                      const Enumeration* datum)
{
    if (!CheckGrid(reference, grid, datum).IsValid())
        return 0;
    return StoreReference(reference, LetteringOf(grid));
}

int Position::StoreReference(const MgrsReference& reference, int lettering)
{
    double radians[2];
    if (!MgrsToLatLon(&reference, 1, lettering, radians))
        return 0;
    // A reference on the edge of zone 1 or 60 may come back a hair beyond
    // the 180 meridian, and one at a pole a hair beyond it.
    double latitude = radians[0] * RadToDeg;
    double longitude = radians[1] * RadToDeg;
    if (latitude > 90)
        latitude = 90;
    else if (latitude < -90)
        latitude = -90;
    if (longitude < -180)
        longitude += 360;
    else if (longitude > 180)
        longitude -= 360;
    return SetLatLon(LatLon{latitude, longitude}, nullptr);
}

MgrsReference Position::GetGrid(const Enumeration* grid, const Enumeration* datum) const
{
    const int lettering = LetteringOf(grid);
    if (lettering < 0 || !IsWgd(datum))
        return MgrsReference{0, 0, 0, 0, 0, 0};
    return ToMgrs(lettering, 1);
}

MgrsReference Position::ToMgrs(int lettering, int ellipsoid) const
{
    MgrsReference reference;
    LatLonToMgrs(m_Latitude * DegToRad, m_Longitude * DegToRad, ellipsoid, MgrsPolarAuto,
                 lettering, &reference);
    return reference;
}
