// Distance, course, destination and leg geometry along great circles (on a
// sphere) or rhumb lines (on the ellipsoid). Angles are radians, lengths
// metres. Courses run clockwise from true north. No state.
#pragma once

// Radius of the sphere of the great-circle functions.
constexpr double EarthRadius = 6371200.0;
// Latitudes beyond this magnitude count as a pole.
constexpr double PoleLimit = 1.5707955420133797;

// Request bits of ComputeLegGeometry, one per field.
enum LegRequest : unsigned
{
    LegCourse = 0x1,
    LegLength = 0x2,
    LegStatus = 0x4,
    LegCrossTrack = 0x8,
    LegAlongTrack = 0x10
};

// Status of a position against a leg.
enum LegStatusValue
{
    LegNotAbeam = 0,
    LegAbeam = 1,
    LegBeyondEnd = 2
};

struct LegGeometry
{
    float course;     // of the leg, start to end
    float length;     // of the leg
    int status;       // LegStatusValue
    float crossTrack; // positive left of the leg's direction, negative right
    float alongTrack; // start to the position's foot on the leg
};

// rhumb: 0 great circle, otherwise rhumb line.
void ComputeDistanceAndCourse(float lat1, float lon1, float lat2, float lon2, int ellipsoid,
                              int rhumb, float* course, float* distance);
void ComputeDestination(float lat, float lon, float course, float distance, int ellipsoid,
                        int rhumb, float* outLat, float* outLon);
// The terms ComputeDestinationPrepared needs for a rhumb line; set up once
// for many destinations from the same start, course and distance.
void RhumbLineSetup(double lat, int ellipsoid, double cosCourse, double distance,
                    double* isometricLat, double* radius);
void ComputeDestinationPrepared(double lat, double lon, double isometricLat, double course,
                                double cosCourse, double distance, double radius, int ellipsoid,
                                int rhumb, float* outLat, float* outLon);
// Zeroes *out and fills the fields whose LegRequest bits are set.
void ComputeLegGeometry(float startLat, float startLon, float endLat, float endLon,
                        float pointLat, float pointLon, int ellipsoid, int rhumb,
                        unsigned request, LegGeometry* out);

void GreatCircleDistanceCourse(double lat1, double lon1, double lat2, double lon2, double* course,
                               double* distance);
void GreatCircleDestination(double lat, double lon, double course, double cosCourse,
                            double distance, float* outLat, float* outLon);
// level 1: course and length; 2: also cross-track; 3: also status and
// along-track. Outputs of lower levels are not written.
void GreatCircleLegGeometry(double startLat, double startLon, double endLat, double endLon,
                            double pointLat, double pointLon, short level, double* course,
                            double* length, int* status, double* crossTrack, double* alongTrack);

double RhumbLineCourse(double lat1, double lon1, double isoLat1, double lat2, double lon2,
                       double isoLat2);
double RhumbLineDistance(double lat1, double lon1, double lat2, double lon2, double cosCourse,
                         int ellipsoid);
void RhumbLineDestination(double lat, double lon, double isoLat, double course, double cosCourse,
                          double distance, double radius, int ellipsoid, float* outLat,
                          float* outLon);
void RhumbLineLegGeometry(double startLat, double startLon, double startIso, double endLat,
                          double endLon, double endIso, double pointLat, double pointLon,
                          double pointIso, int ellipsoid, short level, double* course,
                          double* length, int* status, double* crossTrack, double* alongTrack);

double IsometricLatitude(double lat);
double InverseIsometricLatitude(double psi);
// Distance from the earth's centre to the ellipsoid at a geodetic latitude.
double EarthRadiusAtLatitude(double lat, int ellipsoid);
// Brings value into low..high by whole periods; period <= 0 leaves it.
double WrapToRange(double value, double low, double high, double period);

// Geodetic latitude, longitude, height to the geocentric latitude and
// longitude of the ellipsoid surface point and its height above the sphere.
void GeodeticToSpherical(const double llh[3], int ellipsoid, double* heightOut, double out[3]);
// A point height metres above the sphere to geodetic latitude, longitude and
// height above the ellipsoid.
void SphericalToGeodetic(const double latLon[2], float height, int ellipsoid, double out[3]);
void SphericalToGeodeticAtSurface(const double latLon[2], int ellipsoid, double out[3]);
