// The location of a waypoint: latitude and longitude in degrees on WGS-84,
// convertible to and from MGRS references in the new and old lettering.
#pragma once

#include "core/CoordinateConversions.h"
#include "core/Valid.h"

class Enumeration;

class Position : public Valid
{
public:
    // Each takes its input only when the datum is DatumIdentifier::WGD (or
    // take is 1) and the input passes its check; otherwise the position is
    // latitude 0, longitude 0.
    Position(const LatLon& degrees, const Enumeration* datum);
    Position(double latitude, double longitude, const Enumeration* datum);
    Position(const LatLon& degrees, int take);
    Position(const MgrsReference& reference, const Enumeration* grid, const Enumeration* datum);
    // (0, 0) when the coordinate-grid preference is "Lat/Lon Deg", else the
    // south pole.
    Position();
    Position(const Position& other);
    Position& operator=(const Position& other);
    ~Position() override;

    // Equal when both doubles are exactly equal.
    int operator==(const Position& other) const;
    int operator!=(const Position& other) const;

    LatLon GetLatLon() const;
    LatLon GetLatLonPair() const;

    static ValidationResponse CheckLatLon(const LatLon& degrees);
    // The grid must be CoordinateGrid::MgrsNew or MgrsOld, the datum WGD,
    // and the reference must name a place inside its own zone and band.
    static ValidationResponse CheckGrid(const MgrsReference& reference, const Enumeration* grid,
                                        const Enumeration* datum);
    ValidationResponse Validate() const override;

    // 1 after storing (a longitude of 180 is stored as -180); 0 with the
    // position unchanged when the check fails. The datum is not examined.
    int SetLatLon(const LatLon& degrees, const Enumeration* datum);
    int SetGrid(const MgrsReference& reference, const Enumeration* grid, const Enumeration* datum);
    // Every field 0 for a grid other than MGRS or a datum other than WGD.
    MgrsReference GetGrid(const Enumeration* grid, const Enumeration* datum) const;
    MgrsReference ToMgrs(int lettering, int ellipsoid) const;

private:
    // Converts a reference already known to be good and stores it.
    int StoreReference(const MgrsReference& reference, int lettering);

    double m_Latitude;
    double m_Longitude;
};
