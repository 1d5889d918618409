// Conversions between geodetic latitude/longitude, UTM, UPS, MGRS and
// earth-centred coordinates. Angles are radians, lengths metres, grid
// coordinates whole metres. The projections are the truncated series forms,
// not exact projections. No state: any thread may call any function.
#pragma once

// Latitude then longitude (degrees in Position, radians here).
struct LatLon
{
    double latitude;
    double longitude;
};

struct MgrsReference
{
    int zone;     // UTM zone 1..60; 0 for the polar (UPS) areas
    char band;    // C..X in UTM; A, B (south) or Y, Z (north) in UPS
    char column;  // first letter of the 100-km square
    char row;     // second letter of the 100-km square
    int easting;  // within the square in lettering 0 and 1, full otherwise
    int northing;
};

// Lettering of MGRS references: 0 new, 1 old; any other value means plain
// full grid coordinates.
enum MgrsLettering
{
    MgrsLetteringNew = 0,
    MgrsLetteringOld = 1,
    MgrsLetteringFull = 2
};

// Polar mode of LatLonToMgrs: 2 = UPS beyond 84 N and 80 S, 1 = always UPS,
// anything else = always UTM.
enum MgrsPolarMode
{
    MgrsPolarUtmOnly = 0,
    MgrsPolarUpsOnly = 1,
    MgrsPolarAuto = 2
};

// Latitude limits of the UTM grid in polar mode 2 (84 N and 80 S).
constexpr double UtmNorthLimit = 1.4660765716752369;
constexpr double UtmSouthLimit = -1.3962634015954636;

// Ellipsoid 1 is WGS-84, 2 GRS-80, 3 WGS-84 again; others count as 1.
void GetEllipsoid(int ellipsoid, float shift[3], double* a, double* b, double* e2);

// out[0] easting from the central meridian, out[1] signed northing from the
// equator, whole metres, no false values.
void LatLonToUtm(int zone, double lat, double lon, int ellipsoid, int out[2]);
// Easting and northing without false values; out = latitude, longitude.
void UtmToLatLon(int centralMeridianDegrees, double northing, double easting, int ellipsoid,
                 double out[2]);
// out[0] easting, out[1] northing from the pole, whole metres.
void LatLonToUps(double lat, double lon, int ellipsoid, int out[2]);
void UpsToLatLon(int north, double northing, double easting, int ellipsoid, double out[2]);
double PolarStereographicT(double e2, double lat);
double PolarStereographicLatitude(double e2, double conformalLat);
// out = value/scale + offset rounded half away from zero; ok 0 when the value
// is beyond 2^28 * scale (out untouched) or the result beyond 99999999.
void RoundToGridUnits(double value, double scale, int offset, int* out, int* ok);

void LatLonToMgrs(double lat, double lon, int ellipsoid, int polarMode, int lettering,
                  MgrsReference* out);
// 1 with out = latitude, longitude; 0 and nothing written unless ellipsoid is 1.
int MgrsToLatLon(const MgrsReference* reference, int ellipsoid, int lettering, double out[2]);
// 0 when the reference converts to a position and back to the same zone,
// band and (in lettering 0 and 1) square letters, 1 otherwise; out = the
// position, limited to +-pi/2 and +-pi.
int CheckMgrsRoundTrip(int lettering, int ellipsoid, const MgrsReference* reference,
                       double out[2]);
// 1 when the position lies within the zone and latitude band (or polar
// area) that the reference names, allowing tolerance radians of slack.
int IsInsideGridZone(const MgrsReference* reference, double lat, double lon, double tolerance);
// 5 for an even zone, 0 for an odd one.
int MgrsRowOffset(const MgrsReference* reference);
void GetOldLetteringSpecialRows(const MgrsReference* reference, int ellipsoid, short rows[3]);
void CopyMgrsAlphabet(char buffer[24]);
void CopyUpsAlphabet(char buffer[18]);

void GeodeticToEcef(double lat, double lon, double height, int ellipsoid, double xyz[3]);
void EcefToGeodetic(const double xyz[3], int ellipsoid, double out[3]);
