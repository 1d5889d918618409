/*
 * Computes navigation geometry in radians, either along great circles on a sphere of radius
 * EarthRadius or along rhumb lines with an ellipsoid radius. It covers distance and course between
 * points, the destination from a point given course and distance, and a position's cross-track and
 * along-track offsets from a leg. The float entry points ComputeDistanceAndCourse,
 * ComputeDestination and ComputeLegGeometry pick a path by the rhumb flag and widen their inputs
 * to double. Rhumb routines take precomputed isometric latitudes, and RhumbLineSetup supplies one
 * with a mean radius for RhumbLineDestination. Leg routines work in levels: 1 gives course and
 * length, 2 adds cross-track, and 3 adds along-track and status.
 */
#include "core/NavigationGeometry.h"

#include "core/CoordinateConversions.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double HalfPi = Pi / 2;
constexpr double TwoPi = 2 * Pi;
constexpr double West = 4.71238898038469;
// Below this sine of the angular distance, the points count as coincident and the course defaults
// to 2π.
constexpr double CoincidentTolerance = 4.0000000467443897e-07;
constexpr double RhumbTolerance = 4e-7;
constexpr double EastWestTolerance = 1e-5;
constexpr double RadiusRefreshDistance = 500000;

// v limited to -limit..limit.
double ClampMagnitude(double v, double limit)
{
    return v > limit ? limit : (v < -limit ? -limit : v);
}

double LimitToPole(double lat)
{
    return ClampMagnitude(lat, PoleLimit);
}

// Beyond +-pi/2 a latitude is the pole itself.
double ClampToHalfPi(double lat)
{
    return ClampMagnitude(lat, HalfPi);
}

double ClampUnit(double v)
{
    return ClampMagnitude(v, 1);
}

double Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double SemiMajorAxis(int ellipsoid)
{
    // GetEllipsoid also fills shift, b and e2; only a is kept.
    float shift[3];
    double a, b, e2;
    GetEllipsoid(ellipsoid, shift, &a, &b, &e2);
    return a;
}

} // namespace

double WrapToRange(double value, double low, double high, double period)
{
    // A non-positive period, or a NaN or infinite value, comes back unchanged, which also keeps
    // the loops from running forever. Example: 7 with low −π, high π and period 2π becomes about
    // 0.717.
    if (period <= 0 || !std::isfinite(value))
        return value;
    // Far-off values are first brought near the range in one step, so that
    // a wild input cannot make the loops below run for ages.
    const double limit = 64 * period;
    if (value > high + limit || value < low - limit)
        value = low + std::fmod(value - low, period);
    while (value > high)
        value -= period;
    while (value < low)
        value += period;
    return value;
}

double IsometricLatitude(double lat)
{
    // Latitude is held off the poles, where tan(lat/2 + π/4) would be infinite or zero and the log
    // would diverge.
    lat = LimitToPole(lat);
    return std::log(std::tan(lat / 2 + Pi / 4));
}

double InverseIsometricLatitude(double psi)
{
    // Inverse of IsometricLatitude: the literal is e, so this is 2·atan(exp(psi)) − π/2.
    return 2 * std::atan(std::pow(2.718281828459045, psi)) - HalfPi;
}

double EarthRadiusAtLatitude(double lat, int ellipsoid)
{
    float shift[3];
    double a, b, e2;
    GetEllipsoid(ellipsoid, shift, &a, &b, &e2);
    const double s2 = std::sin(lat) * std::sin(lat);
    // Gives a at the equator (s2 = 0) and a·√(1−e2), which is b, at a pole (s2 = 1).
    return a * std::sqrt((1 + e2 * (e2 - 2) * s2) / (1 - e2 * s2));
}

void GreatCircleDistanceCourse(double lat1, double lon1, double lat2, double lon2, double* course,
                               double* distance)
{
    const double sLat = std::sin((lat1 - lat2) / 2);
    const double sLon = std::sin((lon1 - lon2) / 2);
    // Haversine form of the central angle; ClampUnit keeps asin from seeing a value rounded just
    // above 1.
    const double d =
        2 * std::asin(ClampUnit(std::sqrt(sLat * sLat + std::cos(lat2) * std::cos(lat1) * sLon * sLon)));
    *distance = d * EarthRadius;

    // From beyond PoleLimit every direction is south (π) from the north pole or north (2π) from
    // the south pole.
    if (std::fabs(lat1) > PoleLimit) {
        *course = lat1 > 0 ? Pi : TwoPi;
        return;
    }
    const double sinD = std::sin(d);
    // Coincident or antipodal points give sin d near zero, which the next formula divides by; the
    // course then defaults to 2π.
    if (sinD < CoincidentTolerance) {
        *course = TwoPi;
        return;
    }
    const double x = (std::sin(lat2) - std::sin(lat1) * std::cos(d)) / (sinD * std::cos(lat1));
    // x is the cosine of the initial course; rounding past ±1 maps to due north or due south.
    if (x >= 1) {
        *course = TwoPi;
    } else if (x <= -1) {
        *course = Pi;
    } else {
        // acos gives 0..π. Targets to the east (sine of the longitude difference ≥ 0) keep θ, and
        // targets to the west take 2π − θ.
        const double theta = std::acos(x);
        *course = std::sin(lon2 - lon1) >= 0 ? theta : TwoPi - theta;
    }
}

void GreatCircleDestination(double lat, double lon, double course, double cosCourse,
                            double distance, float* outLat, float* outLon)
{
    // cosCourse comes from the caller, so a prepared value is reused rather than recomputed.
    const double delta = distance / EarthRadius;
    lat = LimitToPole(lat);
    const double lat2 = std::asin(
        ClampUnit(std::cos(lat) * std::sin(delta) * cosCourse + std::sin(lat) * std::cos(delta)));
    double lon2 = lon + std::atan2(std::sin(course) * std::sin(delta) * std::cos(lat),
                                   std::cos(delta) - std::sin(lat) * std::sin(lat2));
    // One turn of correction suffices when lon lies within −π..π, since the atan2 offset is at
    // most π.
    if (lon2 > Pi)
        lon2 -= TwoPi;
    else if (lon2 < -Pi)
        lon2 += TwoPi;
    *outLat = static_cast<float>(lat2);
    *outLon = static_cast<float>(lon2);
}

void GreatCircleLegGeometry(double startLat, double startLon, double endLat, double endLon,
                            double pointLat, double pointLon, short level, double* course,
                            double* length, int* status, double* crossTrack, double* alongTrack)
{
    // A level of 0 or less leaves every output untouched.
    if (level <= 0)
        return;
    startLat = LimitToPole(startLat);
    endLat = LimitToPole(endLat);

    GreatCircleDistanceCourse(startLat, startLon, endLat, endLon, course, length);
    if (level < 2)
        return;

    double courseToPoint, distanceToPoint;
    GreatCircleDistanceCourse(startLat, startLon, pointLat, pointLon, &courseToPoint,
                              &distanceToPoint);
    const double d13 = distanceToPoint / EarthRadius;
    // delta is the signed angle from the bearing to the point to the leg course, wrapped to −π..π;
    // its sign sets the sign of the cross-track value.
    const double delta = WrapToRange(*course - courseToPoint, -Pi, Pi, TwoPi);
    // A point more than a quarter circle from the start gets a cross-track angle of π/2 instead of
    // a computed one.
    const double xt = std::fabs(d13) > HalfPi ? HalfPi : std::asin(std::sin(d13) * std::sin(delta));
    *crossTrack = EarthRadius * xt;
    if (level < 3)
        return;

    // Such a point, or one whose bearing is more than 90° off the leg course, is reported as not
    // abeam with zero along-track.
    if (std::fabs(xt) >= HalfPi || std::fabs(delta) > HalfPi) {
        *status = LegNotAbeam;
        *alongTrack = 0;
        return;
    }
    // Along-track angle from the right spherical triangle relation cos d13 = cos xt · cos at.
    const double at =
        WrapToRange(std::acos(ClampUnit(std::cos(d13) / std::cos(xt))), -Pi, Pi, TwoPi) *
        EarthRadius;
    // Past the leg's end the along-track value is held to the leg length.
    if (*length < at) {
        *status = LegBeyondEnd;
        *alongTrack = *length;
    } else {
        *status = LegAbeam;
        *alongTrack = at;
    }
}

double RhumbLineCourse(double lat1, double lon1, double isoLat1, double lat2, double lon2,
                       double isoLat2)
{
    // The end longitude is taken within half a turn of the start, so the course goes the short way
    // across the antimeridian.
    lon2 = WrapToRange(lon2, lon1 - Pi, lon1 + Pi, TwoPi);
    // Points on nearly the same parallel get due west when the end lies west of the start and due
    // east (π/2) otherwise. They get 2π when they also share a longitude.
    if (std::fabs(lat1 - lat2) < RhumbTolerance) {
        const double dLon = lon1 - lon2;
        if (std::fabs(dLon) < RhumbTolerance)
            return TwoPi;
        return dLon > 0 ? West : HalfPi;
    }
    // Leaving the south pole or reaching the north pole is due north (2π); the opposite cases are
    // due south (π).
    if (lat1 <= -PoleLimit)
        return TwoPi;
    if (lat2 >= PoleLimit)
        return TwoPi;
    if (lat2 <= -PoleLimit)
        return Pi;
    if (lat1 >= PoleLimit)
        return Pi;
    return WrapToRange(std::atan2(lon2 - lon1, isoLat2 - isoLat1), 0, TwoPi, TwoPi);
}

double RhumbLineDistance(double lat1, double lon1, double lat2, double lon2, double cosCourse,
                         int ellipsoid)
{
    lon2 = WrapToRange(lon2, lon1 - Pi, lon1 + Pi, TwoPi);
    // Pole latitudes are set to exactly ±π/2, so the distance reaches the pole itself.
    if (std::fabs(lat1) > PoleLimit)
        lat1 = Sign(lat1) * HalfPi;
    if (std::fabs(lat2) > PoleLimit)
        lat2 = Sign(lat2) * HalfPi;
    const double radius = EarthRadiusAtLatitude((lat1 + lat2) / 2, ellipsoid);
    // On east-west courses cos(course) is near zero and the next formula would divide by it, so
    // the arc length of the start's parallel is used instead.
    if (std::fabs(cosCourse) < EastWestTolerance)
        return std::fabs(std::cos(lat1) * radius * (lon2 - lon1));
    // The meridional distance is stretched by 1/cos(course). Example: a latitude change of 0.01 on
    // a 60° course gives radius·0.01/0.5 = 0.02·radius.
    return std::fabs(radius * (lat2 - lat1) / cosCourse);
}

void RhumbLineSetup(double lat, int ellipsoid, double cosCourse, double distance,
                    double* isometricLat, double* radius)
{
    // The end latitude is estimated with the semi-major axis, and the radius is then taken at the
    // mid-latitude of start and estimate.
    const double end = ClampToHalfPi(lat + distance * cosCourse / SemiMajorAxis(ellipsoid));
    *radius = EarthRadiusAtLatitude((lat + end) / 2, ellipsoid);
    *isometricLat = IsometricLatitude(lat);
}

void RhumbLineDestination(double lat, double lon, double isoLat, double course, double cosCourse,
                          double distance, double radius, int ellipsoid, float* outLat,
                          float* outLon)
{
    double lat2;
    double lon2;
    if (std::fabs(lat) > PoleLimit) {
        // From a pole the course names the meridian to leave by.
        lat2 = Sign(lat) * (HalfPi - distance / radius);
        lon2 = course;
    } else if (std::fabs(cosCourse) < EastWestTolerance) {
        lat2 = lat;
        // The course wrapped to −π..π is positive for eastward courses, which add longitude, and
        // negative for westward ones, which subtract it.
        const double sigma = Sign(WrapToRange(course, -Pi, Pi, TwoPi));
        // The departure is divided by the parallel's radius, cos(lat)·radius, to get the longitude
        // change.
        lon2 = WrapToRange(lon + sigma * distance / (std::cos(lat) * radius), -Pi, Pi, TwoPi);
    } else {
        lat2 = ClampToHalfPi(lat + distance * cosCourse / radius);
        // For long distances, the radius from RhumbLineSetup is replaced by the radius at the
        // mid-latitude of this first estimate, and the latitude is computed once more.
        if (distance > RadiusRefreshDistance) {
            const double mean = EarthRadiusAtLatitude((lat + lat2) / 2, ellipsoid);
            lat2 = ClampToHalfPi(lat + distance * cosCourse / mean);
        }
        const double tanCourse = std::sin(course) / cosCourse;
        // The longitude change is tan(course) times the change in isometric latitude, a straight
        // line in the Mercator plane.
        lon2 = WrapToRange(lon + tanCourse * (IsometricLatitude(lat2) - isoLat), -Pi, Pi, TwoPi);
    }
    *outLat = static_cast<float>(lat2);
    *outLon = static_cast<float>(lon2);
}

void RhumbLineLegGeometry(double startLat, double startLon, double startIso, double endLat,
                          double endLon, double endIso, double pointLat, double pointLon,
                          double pointIso, int ellipsoid, short level, double* course,
                          double* length, int* status, double* crossTrack, double* alongTrack)
{
    if (level <= 0)
        return;
    // Point and end longitudes are brought within half a turn of the start, so the Mercator plane
    // has no jump at the antimeridian.
    pointLon = WrapToRange(pointLon, startLon - Pi, startLon + Pi, TwoPi);
    endLon = WrapToRange(endLon, startLon - Pi, startLon + Pi, TwoPi);

    // Foot of the position on the leg, in the Mercator plane (x longitude,
    // y isometric latitude).
    const bool startAtPole = std::fabs(startLat) > PoleLimit;
    const bool endAtPole = std::fabs(endLat) > PoleLimit;
    const bool pointAtPole = std::fabs(pointLat) > PoleLimit;
    const bool sameLongitude = std::fabs(startLon - endLon) < RhumbTolerance;
    double xF;
    double yF;
    // For a degenerate leg the foot is the start itself.
    if (std::fabs(startLat - endLat) < RhumbTolerance && sameLongitude) {
        xF = startLon;
        yF = startIso;
    } else if ((startAtPole && endAtPole) || pointAtPole) {
        // When both ends, or the point, lie at a pole, the point is its own foot.
        xF = pointLon;
        yF = pointIso;
    } else if (startAtPole) {
        // A leg from a pole runs along the end's meridian, so the foot takes that longitude and
        // the point's isometric latitude.
        xF = endLon;
        yF = pointIso;
    } else if (endAtPole || sameLongitude) {
        // A leg to a pole, or along one meridian, lies on the start's meridian.
        xF = startLon;
        yF = pointIso;
    } else {
        const double m = (endIso - startIso) / (endLon - startLon);
        // Nearly level legs take the point's longitude and interpolate the leg there, so −1/m is
        // never formed from a tiny slope.
        if (std::fabs(m) < RhumbTolerance) {
            xF = pointLon;
            yF = startIso + (endIso - startIso) * (pointLon - startLon) / (endLon - startLon);
        } else {
            // Otherwise the foot is where the leg's line meets the perpendicular through the
            // point; k is the slope of that perpendicular.
            const double k = -1 / m;
            const double legIntercept = startIso - startLon * m;
            const double normalIntercept = pointIso - pointLon * k;
            xF = (normalIntercept - legIntercept) / (m - k);
            // y comes from whichever line has the smaller slope magnitude, so any error in xF is
            // not amplified.
            yF = std::fabs(k) >= 1 ? m * xF + legIntercept : k * xF + normalIntercept;
        }
    }
    const double footLat = InverseIsometricLatitude(yF);
    const double footLon = WrapToRange(xF, startLon - Pi, startLon + Pi, TwoPi);

    *course = RhumbLineCourse(startLat, startLon, startIso, endLat, endLon, endIso);
    *length = RhumbLineDistance(startLat, startLon, endLat, endLon, std::cos(*course), ellipsoid);
    if (level < 2)
        return;

    const double footToPoint = RhumbLineCourse(footLat, footLon, yF, pointLat, pointLon, pointIso);
    *crossTrack =
        RhumbLineDistance(footLat, footLon, pointLat, pointLon, std::cos(footToPoint), ellipsoid);
    // Cross-track turns negative when the course from foot to point lies clockwise of the leg
    // course.
    if (WrapToRange(footToPoint - *course, -Pi, Pi, TwoPi) > 0)
        *crossTrack = -*crossTrack;
    if (level < 3)
        return;

    const double startToFoot = RhumbLineCourse(startLat, startLon, startIso, footLat, footLon, yF);
    // A foot whose course from the start is 90° or more off the leg lies behind the start and is
    // not abeam.
    if (std::fabs(WrapToRange(*course - startToFoot, -Pi, Pi, TwoPi)) >= HalfPi) {
        *status = LegNotAbeam;
        *alongTrack = 0;
        return;
    }
    *alongTrack =
        RhumbLineDistance(startLat, startLon, footLat, footLon, std::cos(startToFoot), ellipsoid);
    *status = LegAbeam;
    // An along-track value past the leg's end is held to the leg length.
    if (*length < *alongTrack) {
        *alongTrack = *length;
        *status = LegBeyondEnd;
    }
}

void ComputeDistanceAndCourse(float lat1, float lon1, float lat2, float lon2, int ellipsoid,
                              int rhumb, float* course, float* distance)
{
    double c;
    double d;
    if (rhumb) {
        c = RhumbLineCourse(lat1, lon1, IsometricLatitude(lat1), lat2, lon2,
                            IsometricLatitude(lat2));
        d = RhumbLineDistance(lat1, lon1, lat2, lon2, std::cos(c), ellipsoid);
    } else {
        GreatCircleDistanceCourse(lat1, lon1, lat2, lon2, &c, &d);
    }
    *course = static_cast<float>(c);
    *distance = static_cast<float>(d);
}

void ComputeDestinationPrepared(double lat, double lon, double isometricLat, double course,
                                double cosCourse, double distance, double radius, int ellipsoid,
                                int rhumb, float* outLat, float* outLon)
{
    if (rhumb)
        RhumbLineDestination(lat, lon, isometricLat, course, cosCourse, distance, radius,
                             ellipsoid, outLat, outLon);
    else
        GreatCircleDestination(lat, lon, course, cosCourse, distance, outLat, outLon);
}

void ComputeDestination(float lat, float lon, float course, float distance, int ellipsoid,
                        int rhumb, float* outLat, float* outLon)
{
    // The cosine is rounded to float precision before being widened back to double.
    const double cosCourse = static_cast<float>(std::cos(static_cast<double>(course)));
    if (rhumb) {
        double iso, radius;
        RhumbLineSetup(lat, ellipsoid, cosCourse, distance, &iso, &radius);
        RhumbLineDestination(lat, lon, iso, course, cosCourse, distance, radius, ellipsoid, outLat,
                             outLon);
    } else {
        GreatCircleDestination(lat, lon, course, cosCourse, distance, outLat, outLon);
    }
}

void ComputeLegGeometry(float startLat, float startLon, float endLat, float endLon,
                        float pointLat, float pointLon, int ellipsoid, int rhumb,
                        unsigned request, LegGeometry* out)
{
    *out = LegGeometry{};
    // Requests map to the lowest level that covers them: along-track or status need 3, cross-track
    // needs 2, and course or length need 1. Example: LegCrossTrack | LegCourse gives level 2.
    short level = 0;
    if (request & (LegAlongTrack | LegStatus))
        level = 3;
    else if (request & LegCrossTrack)
        level = 2;
    else if (request & (LegCourse | LegLength))
        level = 1;
    // With no recognised bit, the result stays all zero.
    if (level == 0)
        return;

    double course = 0, length = 0, crossTrack = 0, alongTrack = 0;
    int status = 0;
    if (rhumb)
        RhumbLineLegGeometry(startLat, startLon, IsometricLatitude(startLat), endLat, endLon,
                             IsometricLatitude(endLat), pointLat, pointLon,
                             IsometricLatitude(pointLat), ellipsoid, level, &course, &length,
                             &status, &crossTrack, &alongTrack);
    else
        GreatCircleLegGeometry(startLat, startLon, endLat, endLon, pointLat, pointLon, level,
                               &course, &length, &status, &crossTrack, &alongTrack);

    // Only requested fields are copied; the rest keep the zeros from the reset of out.
    if (request & LegCourse)
        out->course = static_cast<float>(course);
    if (request & LegLength)
        out->length = static_cast<float>(length);
    if (request & LegStatus)
        out->status = status;
    if (request & LegCrossTrack)
        out->crossTrack = static_cast<float>(crossTrack);
    if (request & LegAlongTrack)
        out->alongTrack = static_cast<float>(alongTrack);
}

void GeodeticToSpherical(const double llh[3], int ellipsoid, double* heightOut, double out[3])
{
    if (heightOut)
        *heightOut = llh[2];
    double xyz[3];
    // The conversion is made on the ellipsoid surface (height 0), and the height is handed back
    // separately through heightOut.
    GeodeticToEcef(llh[0], llh[1], 0, ellipsoid, xyz);
    const double p2 = xyz[0] * xyz[0] + xyz[1] * xyz[1];
    const double r2 = p2 + xyz[2] * xyz[2];
    // On the polar axis, longitude from atan2 would be meaningless, so the input longitude is kept
    // and latitude is set to ±π/2.
    if (p2 < 1e-6) {
        out[0] = xyz[2] > 0 ? HalfPi : -HalfPi;
        out[1] = llh[1];
    } else {
        out[0] = std::atan2(xyz[2], std::sqrt(p2));
        out[1] = std::atan2(xyz[1], xyz[0]);
    }
    // out[2] is the distance from the centre minus EarthRadius, and −EarthRadius at the centre
    // itself.
    out[2] = r2 < 1e-6 ? -EarthRadius : std::sqrt(r2) - EarthRadius;
}

void SphericalToGeodetic(const double latLon[2], float height, int ellipsoid, double out[3])
{
    // The point is placed at EarthRadius plus height on the sphere, then converted through ECEF to
    // geodetic coordinates on the ellipsoid.
    const double r = EarthRadius + height;
    const double xyz[3] = {r * std::cos(latLon[0]) * std::cos(latLon[1]),
                           r * std::cos(latLon[0]) * std::sin(latLon[1]),
                           r * std::sin(latLon[0])};
    EcefToGeodetic(xyz, ellipsoid, out);
}

void SphericalToGeodeticAtSurface(const double latLon[2], int ellipsoid, double out[3])
{
    SphericalToGeodetic(latLon, 0.0f, ellipsoid, out);
}
