/*
 * Tests the navigation geometry routines, with angles in radians and distances in metres. It
 * covers great-circle and rhumb-line course and distance, destinations from a course and distance,
 * leg geometry (course, length, cross-track, along-track, status) and helpers for range wrapping,
 * isometric latitude, ellipsoid radius and geodetic/spherical conversion. Several tests are round
 * trips: a destination is measured back to the course and distance it came from, and the prepared
 * rhumb-line path (RhumbLineSetup then ComputeDestinationPrepared) must match ComputeDestination
 * bit for bit.
 */
#include "core/NavigationGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

// Keeps only the course; the distance that GreatCircleDistanceCourse also writes is dropped.
double Course(double lat1, double lon1, double lat2, double lon2)
{
    double course, distance;
    GreatCircleDistanceCourse(lat1, lon1, lat2, lon2, &course, &distance);
    return course;
}

// Works out the isometric latitude of both ends itself, because RhumbLineCourse takes it next to
// each latitude.
double Rhumb(double lat1, double lon1, double lat2, double lon2)
{
    return RhumbLineCourse(lat1, lon1, IsometricLatitude(lat1), lat2, lon2,
                           IsometricLatitude(lat2));
}

TEST(NavigationGeometry, GreatCircleCourseAndDistance)
{
    double course, distance;
    GreatCircleDistanceCourse(0, 0, 0.1, 0, &course, &distance);
    EXPECT_EQ(course, TwoPi);
    // 0.1 rad of latitude gives 0.1 × 6371200 = 637120 m.
    EXPECT_NEAR(distance, 637120, 1e-6);
    // Identical points give a distance of exactly 0 and a course of 2π, not NaN.
    GreatCircleDistanceCourse(0.3, 0.4, 0.3, 0.4, &course, &distance);
    EXPECT_EQ(course, TwoPi);
    EXPECT_EQ(distance, 0);

    EXPECT_NEAR(Course(0, 0, 0, 0.1), Pi / 2, 1e-12);
    EXPECT_NEAR(Course(0, 0, 0, -0.1), 1.5 * Pi, 1e-12);
    EXPECT_NEAR(Course(0.1, 0, 0, 0), Pi, 1e-12);
    // 1.5707960 lies just short of π/2, so every course leaving near the north pole is south (π).
    // Near the south pole it is north, reported as 2π.
    EXPECT_EQ(Course(1.5707960, 0, 0, 0.5), Pi);
    EXPECT_EQ(Course(-1.5707960, 0, 0, 0.5), TwoPi);
    // Antipodes: no NaN.
    GreatCircleDistanceCourse(0.3, 0.2, -0.3, 0.2 - Pi, &course, &distance);
    // Antipodal points are half a circumference apart.
    EXPECT_NEAR(distance, Pi * EarthRadius, 1e-3);
    EXPECT_FALSE(std::isnan(course));
}

TEST(NavigationGeometry, RhumbLineCourse)
{
    // Along a parallel the rhumb course is exactly east (π/2) or west (3π/2, given in decimal on
    // the next line).
    EXPECT_EQ(Rhumb(0.2, 0, 0.2, 0.1), Pi / 2);
    EXPECT_EQ(Rhumb(0.2, 0.1, 0.2, 0), 4.71238898038469);
    // A zero-length rhumb leg reports 2π, while a due-north leg reports 0.
    EXPECT_EQ(Rhumb(0.2, 0.1, 0.2, 0.1), TwoPi);
    EXPECT_EQ(Rhumb(0.1, 0.2, 0.3, 0.2), 0);
    EXPECT_NEAR(Rhumb(0.3, 0.2, 0.1, 0.2), Pi, 1e-12);
    EXPECT_EQ(Rhumb(0.2, 3.1, 0.2, -3.1), Pi / 2); // eastwards over the antimeridian
    EXPECT_EQ(Rhumb(-1.5707960, 0, 0.1, 1), TwoPi);
    EXPECT_EQ(Rhumb(0.1, 1, 1.5707960, 0), TwoPi);
    EXPECT_EQ(Rhumb(0.1, 1, -1.5707960, 0), Pi);
    EXPECT_EQ(Rhumb(1.5707960, 0, 0.1, 1), Pi);
    const double ne = Rhumb(0.1, 0.1, 0.2, 0.2);
    EXPECT_GT(ne, 0);
    EXPECT_LT(ne, Pi / 2);
}

// Along a meridian both kinds of line run the same way; their lengths differ
// only by the sphere's radius against the ellipsoid's (at most 0.25 %).
TEST(NavigationGeometry, RhumbAndGreatCircleAgreeOnMeridians)
{
    // Each leg keeps one longitude. The last two cross the equator, and the last spans 2.8 rad.
    const double legs[][4] = {
        {0, 0, 0.1, 0}, {0.5, 1, 1.2, 1}, {-0.3, -2, -1.1, -2}, {1.0, 3, -0.7, 3}, {-1.4, 0.5, 1.4, 0.5}};
    for (const auto& l : legs) {
        SCOPED_TRACE(testing::Message() << l[0] << " -> " << l[2]);
        float gcCourse, gcDistance, rhCourse, rhDistance;
        // The last number before the outputs is 0 for a great circle and 1 for a rhumb line.
        ComputeDistanceAndCourse(l[0], l[1], l[2], l[3], 1, 0, &gcCourse, &gcDistance);
        ComputeDistanceAndCourse(l[0], l[1], l[2], l[3], 1, 1, &rhCourse, &rhDistance);
        // remainder folds a 0 against 2π difference to 0.
        EXPECT_NEAR(std::remainder(gcCourse - rhCourse, TwoPi), 0, 1e-6);
        EXPECT_NEAR(rhDistance / gcDistance, 1, 0.0025);

        float gcLat, gcLon, rhLat, rhLon;
        // Each destination, taken from its own course and distance, must land back on the leg's
        // end at the same longitude.
        ComputeDestination(l[0], l[1], gcCourse, gcDistance, 1, 0, &gcLat, &gcLon);
        ComputeDestination(l[0], l[1], rhCourse, rhDistance, 1, 1, &rhLat, &rhLon);
        EXPECT_NEAR(gcLat, l[2], 1e-6);
        EXPECT_NEAR(rhLat, l[2], 1e-6);
        EXPECT_NEAR(gcLon, l[1], 1e-6);
        EXPECT_NEAR(rhLon, l[1], 1e-6);
    }
}

// A destination measured back from its start gives the course and distance
// it was computed from, for both kinds of line, short and long.
TEST(NavigationGeometry, DestinationMeasuresBack)
{
    const double starts[][2] = {{0.1, 0.2}, {-0.8, 3.0}, {1.2, -1.0}};
    const double courses[] = {0.3, 1.9, 3.5, 5.9};
    // 3 starts × 4 courses × 3 distances make 36 cases for each kind of line.
    const double distances[] = {15000, 400000, 1200000};
    for (int rhumb = 0; rhumb <= 1; ++rhumb)
        for (const auto& s : starts)
            for (double c : courses)
                for (double d : distances) {
                    SCOPED_TRACE(testing::Message() << rhumb << " " << s[0] << " " << c << " " << d);
                    float lat, lon;
                    ComputeDestination(s[0], s[1], c, d, 1, rhumb, &lat, &lon);
                    float course, distance;
                    ComputeDistanceAndCourse(s[0], s[1], lat, lon, 1, rhumb, &course, &distance);
                    // The tolerance is 2 m plus 2 ppm, so 4.4 m at 1200000 m.
                    EXPECT_NEAR(distance, d, 2 + d * 2e-6);
                    // Float positions carry about half a metre.
                    EXPECT_NEAR(std::remainder(course - c, TwoPi), 0, 1e-6 + 2 / d);

                    if (rhumb) {
                        // The same terms as ComputeDestination works with.
                        const float fLat = static_cast<float>(s[0]);
                        const float fLon = static_cast<float>(s[1]);
                        const float fCourse = static_cast<float>(c);
                        // Exact equality below needs every term to match bit for bit, so the
                        // course and its cosine both go through float.
                        const double cosC = static_cast<float>(std::cos(double(fCourse)));
                        double iso, radius;
                        // Fills the isometric latitude and the radius that
                        // ComputeDestinationPrepared takes.
                        RhumbLineSetup(fLat, 1, cosC, d, &iso, &radius);
                        float pLat, pLon;
                        ComputeDestinationPrepared(fLat, fLon, iso, fCourse, cosC, d, radius, 1,
                                                   1, &pLat, &pLon);
                        EXPECT_EQ(pLat, lat);
                        EXPECT_EQ(pLon, lon);
                    }
                }
}

TEST(NavigationGeometry, DestinationSpecialCases)
{
    float lat, lon;
    // Going 300 km east from 3.1 rad crosses the antimeridian, so the longitude must come back in
    // [-π, 0).
    GreatCircleDestination(0.5, 3.1, Pi / 2, std::cos(Pi / 2), 300000, &lat, &lon);
    EXPECT_LT(lon, 0);
    EXPECT_GE(lon, -Pi);

    const double radius = 6360000;
    // From a start at the pole limit, the longitude becomes the course itself. The latitude drops
    // by distance / radius = 100000 / 6360000 ≈ 0.0157 rad.
    RhumbLineDestination(1.5707960, 0, 0, 1.25, std::cos(1.25), 100000, radius, 1, &lat, &lon);
    EXPECT_EQ(lon, 1.25f);
    EXPECT_EQ(lat, static_cast<float>(Pi / 2 - 100000 / radius));

    // East and west: the latitude stays, the longitude wraps.
    RhumbLineDestination(0.6, 3.1, IsometricLatitude(0.6), Pi / 2, std::cos(Pi / 2), 400000,
                         radius, 1, &lat, &lon);
    EXPECT_EQ(lat, 0.6f);
    // 400000 / (cos 0.6 × 6360000) ≈ 0.0762 rad, and 3.1 + 0.0762 = 3.1762 is past π, so 2π comes
    // off: about -3.107.
    EXPECT_FLOAT_EQ(lon, static_cast<float>(3.1 + 400000 / (std::cos(0.6) * radius) - TwoPi));
    RhumbLineDestination(0.6, 0.2, IsometricLatitude(0.6), 1.5 * Pi, std::cos(1.5 * Pi), 200000,
                         radius, 1, &lat, &lon);
    // Going due west lowers the longitude.
    EXPECT_LT(lon, 0.2f);

    // Far past a pole the latitude stops at the pole.
    ComputeDestination(1.5, 0, 0, 3000000, 1, 1, &lat, &lon);
    EXPECT_FLOAT_EQ(lat, static_cast<float>(Pi / 2));
}

TEST(NavigationGeometry, LegGeometry)
{
    // A leg of 0.01 rad due north from the equator.
    for (int rhumb = 0; rhumb <= 1; ++rhumb) {
        SCOPED_TRACE(rhumb ? "rhumb line" : "great circle");
        LegGeometry g;
        // Filling every field with 9 shows that the call with an empty mask writes zeros rather
        // than leaving the fields alone.
        g.course = g.length = g.crossTrack = g.alongTrack = 9;
        g.status = 9;
        ComputeLegGeometry(0, 0, 0.01f, 0, 0.005f, 0.001f, 1, rhumb, 0, &g);
        EXPECT_EQ(g.course, 0);
        EXPECT_EQ(g.length, 0);
        EXPECT_EQ(g.status, 0);
        EXPECT_EQ(g.crossTrack, 0);
        EXPECT_EQ(g.alongTrack, 0);

        // 0.01 rad of latitude is about 63.7 km. The 60–65 km bounds fit both kinds of line.
        ComputeLegGeometry(0, 0, 0.01f, 0, 0.005f, 0.001f, 1, rhumb, LegLength, &g);
        EXPECT_GT(g.length, 60000);
        EXPECT_LT(g.length, 65000);
        EXPECT_EQ(g.course, 0);
        EXPECT_EQ(g.crossTrack, 0);
        const float length = g.length;

        const unsigned all = LegCourse | LegLength | LegStatus | LegCrossTrack | LegAlongTrack;
        // West of the leg is its left: positive.
        ComputeLegGeometry(0, 0, 0.01f, 0, 0.005f, -0.001f, 1, rhumb, all, &g);
        EXPECT_NEAR(std::remainder(g.course, TwoPi), 0, 1e-6);
        EXPECT_EQ(g.status, LegAbeam);
        // The cross-track is scaled from the 0.001 rad offset by the length per 0.01 rad, within
        // 30 m.
        EXPECT_NEAR(g.crossTrack, 0.001 * length / 0.01, 30);
        EXPECT_NEAR(g.alongTrack, length / 2, 30);
        ComputeLegGeometry(0, 0, 0.01f, 0, 0.005f, 0.001f, 1, rhumb, LegCrossTrack, &g);
        EXPECT_LT(g.crossTrack, 0);

        // A point before the start is not abeam, and its along-track stops at 0. A point past the
        // end stops at the leg length.
        ComputeLegGeometry(0, 0, 0.01f, 0, -0.002f, 0.0005f, 1, rhumb, all, &g);
        EXPECT_EQ(g.status, LegNotAbeam);
        EXPECT_EQ(g.alongTrack, 0);
        ComputeLegGeometry(0, 0, 0.01f, 0, 0.02f, 0.0005f, 1, rhumb, all, &g);
        EXPECT_EQ(g.status, LegBeyondEnd);
        EXPECT_EQ(g.alongTrack, g.length);

        // An oblique leg: a point half way along it lies on it.
        ComputeLegGeometry(0.1f, 0.2f, 0.15f, 0.3f, 0, 0, 1, rhumb, LegCourse | LegLength, &g);
        float midLat, midLon;
        ComputeDestination(0.1f, 0.2f, g.course, g.length / 2, 1, rhumb, &midLat, &midLon);
        ComputeLegGeometry(0.1f, 0.2f, 0.15f, 0.3f, midLat, midLon, 1, rhumb, all, &g);
        EXPECT_EQ(g.status, LegAbeam);
        EXPECT_NEAR(g.crossTrack, 0, 2);
        EXPECT_NEAR(g.alongTrack, g.length / 2, 2);
        // ...and one off it to the right has the same foot.
        const float offLat = midLat - 0.0005f * std::sin(g.course);
        const float offLon = midLon + 0.0005f * std::cos(g.course) / std::cos(midLat);
        LegGeometry off;
        ComputeLegGeometry(0.1f, 0.2f, 0.15f, 0.3f, offLat, offLon, 1, rhumb, all, &off);
        EXPECT_EQ(off.status, LegAbeam);
        // A point to the right has a negative cross-track of about 0.0005 rad × EarthRadius.
        EXPECT_NEAR(off.crossTrack, -0.0005 * EarthRadius, 40);
        EXPECT_NEAR(off.alongTrack, g.alongTrack, 40);
    }

    LegGeometry g;
    ComputeLegGeometry(0, 0, 0.01f, 0, 0, 2.0f, 1, 0, LegCrossTrack | LegStatus | LegAlongTrack,
                       &g);
    // A point 2 rad east of a northward leg expects exactly a quarter circumference, not 2 rad ×
    // EarthRadius.
    EXPECT_EQ(g.crossTrack, static_cast<float>(EarthRadius * Pi / 2));
    EXPECT_EQ(g.status, LegNotAbeam);
    EXPECT_EQ(g.alongTrack, 0);
}

TEST(NavigationGeometry, Helpers)
{
    // A period of 0 leaves the value as it is. 7 − 2π ≈ 0.717 and −4 + 2π ≈ 2.283.
    EXPECT_EQ(WrapToRange(7, -Pi, Pi, 0), 7);
    EXPECT_EQ(WrapToRange(7, -Pi, Pi, TwoPi), 7 - TwoPi);
    EXPECT_EQ(WrapToRange(-4, -Pi, Pi, TwoPi), -4 + TwoPi);
    // Even 1e300 must land inside the range, while infinity stays infinite.
    const double far = WrapToRange(1e300, -Pi, Pi, TwoPi);
    EXPECT_GE(far, -Pi);
    EXPECT_LE(far, Pi);
    EXPECT_TRUE(std::isinf(WrapToRange(std::numeric_limits<double>::infinity(), -Pi, Pi, TwoPi)));

    EXPECT_NEAR(IsometricLatitude(0), 0, 1e-15);
    EXPECT_NEAR(InverseIsometricLatitude(IsometricLatitude(0.9)), 0.9, 1e-12);
    // The value stays finite at the pole, because latitudes beyond PoleLimit give the same result
    // as PoleLimit.
    EXPECT_TRUE(std::isfinite(IsometricLatitude(Pi / 2)));
    EXPECT_EQ(IsometricLatitude(2), IsometricLatitude(PoleLimit));

    // These are the equatorial and polar radii of the ellipsoid chosen by 1.
    EXPECT_DOUBLE_EQ(EarthRadiusAtLatitude(0, 1), 6378137.0);
    EXPECT_NEAR(EarthRadiusAtLatitude(Pi / 2, 1), 6356752.314245179, 1e-6);

    const double llh[3] = {0.7, 0.3, 500};
    double height = 0, spherical[3], back[3];
    // The geodetic height is passed out unchanged through the height pointer.
    GeodeticToSpherical(llh, 1, &height, spherical);
    EXPECT_EQ(height, 500);
    EXPECT_LT(spherical[0], 0.7); // geocentric latitude is smaller
    EXPECT_NEAR(spherical[1], 0.3, 1e-15);
    // The spherical radius goes back in as a float, so the latitude is checked only to 1e-9 rad.
    SphericalToGeodetic(spherical, static_cast<float>(spherical[2]), 1, back);
    EXPECT_NEAR(back[0], 0.7, 1e-9);
    EXPECT_NEAR(back[1], 0.3, 1e-15);
    EXPECT_NEAR(back[2], 0, 0.02);
    const double onSphere[2] = {0.2, -1.0};
    SphericalToGeodeticAtSurface(onSphere, 1, back);
    EXPECT_LT(back[2], 0); // the sphere lies below the ellipsoid at low latitudes

    const double pole[3] = {Pi / 2, 0.4, 0};
    // A null height pointer is accepted, and the pole's latitude and longitude come through
    // exactly.
    GeodeticToSpherical(pole, 1, nullptr, spherical);
    EXPECT_EQ(spherical[0], Pi / 2);
    EXPECT_EQ(spherical[1], 0.4);
}

} // namespace
