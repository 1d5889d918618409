#include "core/CoordinateConversions.h"

#include "GeoConvertTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = 0.0174532925199433; // as Position converts degrees

MgrsReference Mgrs(double latDeg, double lonDeg, int lettering = MgrsLetteringNew)
{
    MgrsReference ref;
    LatLonToMgrs(latDeg * Deg, lonDeg * Deg, 1, MgrsPolarAuto, lettering, &ref);
    return ref;
}


TEST(CoordinateConversions, WorkedExamples)
{
    struct Case
    {
        double lat, lon;
        const char* expected;
    } cases[] = {
        {0, 3, "31N EA 00000 00000"},
        {51.5, -0.1, "30U YC 01278 09417"},
        {-33.9, 18.4, "34H BH 59583 45888"},
        {88, 10, "00Z AE 38562 81304"},
        {-85, -100, "00A SM 52981 03546"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MgrsText(Mgrs(c.lat, c.lon)), c.expected) << c.lat << " " << c.lon;
}

TEST(CoordinateConversions, PolarLimitAndZoneExceptions)
{
    MgrsReference ref;
    LatLonToMgrs(UtmNorthLimit, 0.5, 1, MgrsPolarAuto, 0, &ref);
    EXPECT_EQ(ref.band, 'X');
    EXPECT_NE(ref.zone, 0);
    LatLonToMgrs(std::nextafter(UtmNorthLimit, 2.0), 0.5, 1, MgrsPolarAuto, 0, &ref);
    EXPECT_EQ(ref.zone, 0);
    LatLonToMgrs(UtmSouthLimit, 0.5, 1, MgrsPolarAuto, 0, &ref);
    EXPECT_EQ(ref.band, 'C');
    LatLonToMgrs(std::nextafter(UtmSouthLimit, -2.0), 0.5, 1, MgrsPolarAuto, 0, &ref);
    EXPECT_EQ(ref.zone, 0);
    // Polar modes 1 and 0 force the grid.
    LatLonToMgrs(0.2, 0.5, 1, MgrsPolarUpsOnly, 2, &ref);
    EXPECT_EQ(ref.zone, 0);
    LatLonToMgrs(1.5, 0.5, 1, MgrsPolarUtmOnly, 2, &ref);
    EXPECT_EQ(ref.band, 'X');

    EXPECT_EQ(Mgrs(60, 2.9).zone, 31);
    EXPECT_EQ(Mgrs(60, 3.1).zone, 32);
    EXPECT_EQ(Mgrs(78, 10).zone, 33);
    EXPECT_EQ(Mgrs(78, 30).zone, 35);
    EXPECT_EQ(Mgrs(78, 35).zone, 37);
    EXPECT_EQ(Mgrs(70, 10).zone, 32); // band W keeps the ordinary zones

    MgrsReference east, west;
    LatLonToMgrs(0.3, Pi, 1, MgrsPolarAuto, 0, &east);
    LatLonToMgrs(0.3, -Pi, 1, MgrsPolarAuto, 0, &west);
    EXPECT_EQ(east.zone, 1);
    EXPECT_EQ(MgrsText(east), MgrsText(west));
}

TEST(CoordinateConversions, FullGridCoordinates)
{
    MgrsReference ref = Mgrs(51.5, -0.1, MgrsLetteringFull);
    EXPECT_EQ(ref.easting, 701278);
    EXPECT_EQ(ref.northing, 5709417);
    ref = Mgrs(-33.9, 18.4, MgrsLetteringFull);
    EXPECT_EQ(ref.northing / 100000, 62); // false northing added in the south
    ref = Mgrs(88, 10, MgrsLetteringFull);
    EXPECT_EQ(ref.easting, 2038562);
    EXPECT_EQ(ref.northing, 1781304);

    double out[2];
    ASSERT_EQ(MgrsToLatLon(&ref, 1, MgrsLetteringFull, out), 1);
    EXPECT_NEAR(out[0], 88 * Deg, 2e-7);
    EXPECT_NEAR(out[1], 10 * Deg, 2e-6);
}

// On the 0/180 meridian line of a polar area the easting can round onto the
// line itself; such a point must get a reference that reads back to it.
TEST(CoordinateConversions, PolarPointsOnTheDividingLine)
{
    for (double lat : {85.0, -85.0, 89.9999999})
        for (double lon : {-180.0, -1e-12, 0.0}) {
            const MgrsReference ref = Mgrs(lat, lon);
            EXPECT_TRUE(ref.band == 'Z' || ref.band == 'B') << MgrsText(ref);
            EXPECT_EQ(ref.column, 'A') << MgrsText(ref);
            EXPECT_EQ(ref.easting, 0) << MgrsText(ref);
            double out[2];
            MgrsToLatLon(&ref, 1, MgrsLetteringNew, out);
            EXPECT_NEAR(out[0], lat * Deg, 2e-7) << lat << " " << lon;
            EXPECT_EQ(CheckMgrsRoundTrip(MgrsLetteringNew, 1, &ref, out), 0) << MgrsText(ref);
        }
}

TEST(CoordinateConversions, ReadingReferences)
{
    double out[2] = {7, 8};
    MgrsReference ref = Mgrs(51.5, -0.1);
    EXPECT_EQ(MgrsToLatLon(&ref, 2, 0, out), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);

    // The old lettering reads row letters beyond V as V; the new one as they are.
    ref = {31, 'N', 'E', 'Z', 0, 0};
    MgrsReference asV = {31, 'N', 'E', 'V', 0, 0};
    double z0[2], z1[2], v[2];
    MgrsToLatLon(&ref, 1, MgrsLetteringNew, z0);
    MgrsToLatLon(&ref, 1, MgrsLetteringOld, z1);
    MgrsToLatLon(&asV, 1, MgrsLetteringNew, v);
    EXPECT_EQ(z1[0], v[0]);
    EXPECT_GT(z0[0], v[0]);

    // Due west and due east of either pole.
    const MgrsReference westOfPole = Mgrs(85, -90);
    EXPECT_EQ(MgrsText(westOfPole), "00Y SH 44543 00000");
    MgrsToLatLon(&westOfPole, 1, 0, out);
    EXPECT_NEAR(out[1], -Pi / 2, 1e-9);
    EXPECT_EQ(CheckMgrsRoundTrip(0, 1, &westOfPole, out), 0);
    UpsToLatLon(1, 0, 555457, 1, out);
    EXPECT_NEAR(out[1], Pi / 2, 1e-12);
    UpsToLatLon(0, 0, -555457, 1, out);
    EXPECT_NEAR(out[1], -Pi / 2, 1e-12);

    UpsToLatLon(1, 0, 0, 1, out);
    EXPECT_EQ(out[0], Pi / 2);
    EXPECT_EQ(out[1], 0);
    UpsToLatLon(0, 0, 0, 1, out);
    EXPECT_EQ(out[0], -Pi / 2);

    EXPECT_EQ(CheckMgrsRoundTrip(0, 1, &asV, out), 1); // row V lies in band P, not N
    ref = Mgrs(-33.9, 18.4);
    EXPECT_EQ(CheckMgrsRoundTrip(0, 1, &ref, out), 0);
    EXPECT_NEAR(out[0], -33.9 * Deg, 2e-7);
    ref.column = 'S'; // a column letter of another zone set
    EXPECT_EQ(CheckMgrsRoundTrip(0, 1, &ref, out), 1);
}

TEST(CoordinateConversions, TablesAndRounding)
{
    char mgrs[25] = {};
    char ups[19] = {};
    CopyMgrsAlphabet(mgrs);
    CopyUpsAlphabet(ups);
    EXPECT_STREQ(mgrs, "ABCDEFGHJKLMNPQRSTUVWXYZ");
    EXPECT_STREQ(ups, "ABCFGHJKLPQRSTUXYZ");
    short rows[3] = {1, 2, 3};
    MgrsReference ref = Mgrs(10, 4);
    GetOldLetteringSpecialRows(&ref, 1, rows);
    EXPECT_EQ(rows[0], -1);
    EXPECT_EQ(rows[2], -1);
    EXPECT_EQ(MgrsRowOffset(&ref), 0);
    ref.zone = 32;
    EXPECT_EQ(MgrsRowOffset(&ref), 5);

    float shift[3] = {1, 1, 1};
    double a, b, e2;
    GetEllipsoid(2, shift, &a, &b, &e2);
    EXPECT_EQ(b, 6356752.314140356);
    EXPECT_EQ(shift[0], 0.0f);
    GetEllipsoid(9, shift, &a, &b, &e2);
    EXPECT_EQ(e2, 0.0066943799901413165);
    EXPECT_EQ(a, 6378137.0);

    int out = 5, ok = 5;
    RoundToGridUnits(-2.5, 1, 0, &out, &ok);
    EXPECT_EQ(out, -3);
    EXPECT_EQ(ok, 1);
    RoundToGridUnits(99999999.6, 1, 0, &out, &ok);
    EXPECT_EQ(out, 100000000);
    EXPECT_EQ(ok, 0);
    out = 5;
    RoundToGridUnits(3e8, 1, 0, &out, &ok);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(ok, 0);
    RoundToGridUnits(250, 10, 3, &out, &ok);
    EXPECT_EQ(out, 28);
}

TEST(CoordinateConversions, EarthCentred)
{
    double a, b, e2;
    float shift[3];
    GetEllipsoid(1, shift, &a, &b, &e2);
    double xyz[3];
    GeodeticToEcef(0, 0, 0, 1, xyz);
    EXPECT_DOUBLE_EQ(xyz[0], a);
    GeodeticToEcef(Pi / 2, 0, 0, 1, xyz);
    EXPECT_NEAR(xyz[2], b, 1e-6);

    const double near[3] = {0.003, 0.004, -6400000};
    double out[3];
    EcefToGeodetic(near, 1, out);
    EXPECT_EQ(out[0], -Pi / 2);
    EXPECT_DOUBLE_EQ(out[2], 6400000 - b);

    struct
    {
        double lat, lon, h;
    } cases[] = {{0.7, 0.2, 120}, {-1.2, 3.0, -50}, {1.55, -2.0, 8000}, {0, -Pi, 0}};
    for (const auto& c : cases) {
        GeodeticToEcef(c.lat, c.lon, c.h, 1, xyz);
        EcefToGeodetic(xyz, 1, out);
        EXPECT_NEAR(out[0], c.lat, 1e-9);
        EXPECT_NEAR(std::remainder(out[1] - c.lon, 2 * Pi), 0, 1e-12);
        EXPECT_NEAR(out[2], c.h, 0.02);
    }
}

// Zones whose width differs from 6 degrees: 31V, 32V and the X zones 31-37.
bool IsWidenedZone(const MgrsReference& r)
{
    return (r.band == 'V' && (r.zone == 31 || r.zone == 32)) ||
           (r.band == 'X' && r.zone >= 31 && r.zone <= 37);
}

// Metres between two positions close to each other.
double Metres(double lat1, double lon1, double lat2, double lon2)
{
    const double dLon = std::remainder(lon1 - lon2, 2 * Pi) * std::cos((lat1 + lat2) / 2);
    return 6371000 * std::hypot(lat1 - lat2, dLon);
}

TEST(CoordinateConversions, AgreesWithIndependentLibrary)
{
    // Bounds in metres. Whole metres alone allow half a metre; the worst
    // found over the table were 0.52 in the ordinary zones, 0.52 in the
    // widened ones and 0.50 in the polar areas, and a round trip moved a
    // point at most 0.71 m (0.76 m in the widened zones, where the series'
    // drift can also put it one metre into the next square).
    const double OrdinaryBound = 1.0;
    const double WidenedBound = 1.0;
    const double PolarBound = 1.0;
    const double RoundTripBound = 0.75;
    const double WidenedRoundTripBound = 0.8;

    double worstOrdinary = 0, worstWidened = 0, worstPolar = 0, worstRoundTrip = 0;
    int letterComparisons = 0;
    int edgeRoundTrips = 0;
    int worstWidenedSquare = 0;
    double worstWidenedRoundTrip = 0;
    for (const GeoConvertRow& t : GeoConvertTable) {
        SCOPED_TRACE(testing::Message() << t.lat << " " << t.lon << " " << t.mgrs);
        const double lat = t.lat * Deg;
        const double lon = t.lon * Deg;
        MgrsReference full, ref, old;
        LatLonToMgrs(lat, lon, 1, MgrsPolarAuto, MgrsLetteringFull, &full);
        LatLonToMgrs(lat, lon, 1, MgrsPolarAuto, MgrsLetteringNew, &ref);
        LatLonToMgrs(lat, lon, 1, MgrsPolarAuto, MgrsLetteringOld, &old);
        EXPECT_EQ(MgrsText(ref), MgrsText(old));

        // Zone, hemisphere and band. Whole metres put a point within half a
        // metre of the equator or of a polar area's 0/180 meridian line onto
        // that line, and so into the half that the line belongs to.
        EXPECT_EQ(full.zone, t.zone);
        if (full.zone != t.zone)
            continue;
        const double dE = full.easting - t.easting;
        double dN = full.northing - t.northing;
        const bool onEquator = full.zone != 0 && full.northing == 0 && t.hemisphere == 's';
        const bool onPolarLine = full.zone == 0 && full.easting == 2000000;
        if (onEquator)
            dN += 10000000;
        const bool north = full.zone == 0 ? full.band >= 'Y' : full.band > 'M';
        const char* theirs = t.mgrs;
        const int zoneDigits = t.zone == 0 ? 0 : 2;
        if (!onEquator) {
            EXPECT_EQ(north, t.hemisphere == 'n');
        }
        if (!onEquator && !onPolarLine) {
            EXPECT_EQ(ref.band, theirs[zoneDigits]);
        }

        // Grid coordinates.
        const double off = std::max(std::fabs(dE), std::fabs(dN));
        const bool widened = IsWidenedZone(full);
        if (full.zone == 0) {
            worstPolar = std::max(worstPolar, off);
            EXPECT_LE(off, PolarBound);
        } else if (widened) {
            worstWidened = std::max(worstWidened, off);
            EXPECT_LE(off, WidenedBound);
        } else {
            worstOrdinary = std::max(worstOrdinary, off);
            EXPECT_LE(off, OrdinaryBound);
        }

        // Square letters, wherever both lie in the same 100-km square.
        if (!onEquator && !onPolarLine &&
            std::floor(full.easting / 1e5) == std::floor(t.easting / 1e5) &&
            std::floor(full.northing / 1e5) == std::floor(t.northing / 1e5)) {
            ++letterComparisons;
            EXPECT_EQ(ref.column, theirs[zoneDigits + 1]);
            EXPECT_EQ(ref.row, theirs[zoneDigits + 2]);
        }
        EXPECT_EQ(ref.easting, full.easting % 100000);
        EXPECT_EQ(ref.northing, full.northing % 100000);

        // Back to latitude and longitude: the point lies in the same square
        // metre of the same zone, within the metre's half diagonal and the
        // series' error of the point it came from, and it is accepted.
        double back[2];
        EXPECT_EQ(MgrsToLatLon(&ref, 1, MgrsLetteringNew, back), 1);
        int grid[2];
        if (full.zone == 0) {
            LatLonToUps(back[0], back[1], 1, grid);
            grid[0] += 2000000;
            grid[1] += 2000000;
        } else {
            LatLonToUtm(full.zone, back[0], back[1], 1, grid);
            grid[0] += 500000;
            if (full.northing != 0 && full.band <= 'M')
                grid[1] += 10000000;
        }
        const int square = std::max(std::abs(grid[0] - full.easting),
                                    std::abs(grid[1] - full.northing));
        if (widened) {
            worstWidenedSquare = std::max(worstWidenedSquare, square);
            EXPECT_LE(square, 1);
        } else {
            EXPECT_EQ(square, 0);
        }
        const double moved =
            std::fabs(lat) > 1.5707 ? 6371000 * std::fabs(std::fabs(back[0]) - std::fabs(lat))
                                    : Metres(lat, lon, back[0], back[1]);
        double& worstMoved = widened ? worstWidenedRoundTrip : worstRoundTrip;
        worstMoved = std::max(worstMoved, moved);
        EXPECT_LE(moved, widened ? WidenedRoundTripBound : RoundTripBound);
        double limited[2];
        if (CheckMgrsRoundTrip(MgrsLetteringNew, 1, &ref, limited) != 0) {
            // Only a point within a metre of a zone or band edge comes back
            // on the other side of it.
            ++edgeRoundTrips;
            EXPECT_EQ(IsInsideGridZone(&ref, limited[0], limited[1], 5e-6), 1);
        }
    }
    std::printf("worst metres: ordinary %.3f, widened %.3f, polar %.3f, round trip %.3f (widened %.3f); "
                "%d of %d letter pairs compared, %d back over an edge, widened zones' square off by %d\n",
                worstOrdinary, worstWidened, worstPolar, worstRoundTrip, worstWidenedRoundTrip,
                letterComparisons,
                int(sizeof GeoConvertTable / sizeof GeoConvertTable[0]), edgeRoundTrips, worstWidenedSquare);
}

TEST(CoordinateConversions, GridZoneArea)
{
    const double tol = 5e-6;
    MgrsReference ref = {33, 'U', 'U', 'A', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, 50 * Deg, 14 * Deg, tol), 1);
    EXPECT_EQ(IsInsideGridZone(&ref, 50 * Deg, 18.1 * Deg, tol), 0);
    EXPECT_EQ(IsInsideGridZone(&ref, 56.1 * Deg, 14 * Deg, tol), 0);
    EXPECT_EQ(IsInsideGridZone(&ref, 48 * Deg - tol / 2, 12 * Deg - tol / 2, tol), 1);
    ref = {1, 'N', 'A', 'A', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, 0.01, -Pi + 1e-7, tol), 1);
    EXPECT_EQ(IsInsideGridZone(&ref, 0.01, Pi - 1e-7, tol), 1); // the same meridian
    ref = {32, 'X', 'N', 'A', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, 78 * Deg, 6 * Deg, tol), 0); // no such zone
    ref = {0, 'N', 'A', 'H', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, 89 * Deg, 0.1, tol), 0); // UTM band in a polar area
    ref = {0, 'Z', 'A', 'H', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, 89 * Deg, 0.1, tol), 1);
    EXPECT_EQ(IsInsideGridZone(&ref, 89 * Deg, -0.1, tol), 0);
    EXPECT_EQ(IsInsideGridZone(&ref, 83 * Deg, 0.1, tol), 0);
    EXPECT_EQ(IsInsideGridZone(&ref, Pi / 2, -0.1, tol), 1); // the pole
    ref = {0, 'A', 'Z', 'N', 0, 0};
    EXPECT_EQ(IsInsideGridZone(&ref, -81 * Deg, -0.1, tol), 1);
    EXPECT_EQ(IsInsideGridZone(&ref, -81 * Deg, 0.1, tol), 0);
}

} // namespace
