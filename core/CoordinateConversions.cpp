/*
 * Converts positions between geodetic latitude/longitude, the UTM and UPS grids, MGRS references
 * and earth-centred coordinates; every function reads one row of a three-row ellipsoid table and
 * keeps no state between calls. LatLonToMgrs chooses UTM or UPS by polar mode, projects the point
 * to whole metres, then derives zone, band and the two 100-km square letters from those metres.
 * MgrsToLatLon rebuilds full grid coordinates from the letters and inverts the projection.
 * CheckMgrsRoundTrip chains the two to test a reference, and IsInsideGridZone tests a position
 * against the zone and band a reference names.
 */
#include "core/CoordinateConversions.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double HalfPi = Pi / 2;
constexpr double DegToRad = Pi / 180;
constexpr double RadToDeg = 180 / Pi;
constexpr double UtmScale = 0.9996;
constexpr double UpsScale = 0.994;
constexpr int SquareSize = 100000;

const char MgrsAlphabet[24] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M',
                               'N', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
const char UpsAlphabet[18] = {'A', 'B', 'C', 'F', 'G', 'H', 'J', 'K', 'L',
                              'P', 'Q', 'R', 'S', 'T', 'U', 'X', 'Y', 'Z'};

// Band-row tables for reading a UTM row letter, indexed by band from the
// equator outwards (N..X in the north, M..C in the south).
const int BaseRows[10] = {0, 0, 0, 20, 20, 40, 40, 60, 60, 60};
// For northern band j, rows up to this value are read one 20-row cycle (2000 km) further north; -1
// never matches a row.
const int NorthWrap[10] = {-1, -1, 7, -1, 4, -1, 2, -1, -1, 13};
// For southern band j, rows from this value on are read a further 20 rows south; 50 never matches,
// since rows stay below 20.
const int SouthWrap[10] = {50, 50, 13, 50, 15, 50, 17, 50, 50, 11};

// Semi-major axis a, semi-minor axis b and eccentricity squared e2, as the projection formulas use
// them.
struct Ellipsoid
{
    double a;
    double b;
    double e2;
};

const Ellipsoid Ellipsoids[3] = {
    {6378137.0, 6356752.314245179, 0.0066943799901413165},
    {6378137.0, 6356752.314140356, 0.006694380022900787},
    {6378137.0, 6356752.314245179, 0.0066943799901413165},
};

// Ellipsoid numbers 1 to 3 give table rows 0 to 2; any other number, including 0 and negatives,
// gives row 0.
const Ellipsoid& EllipsoidRow(int ellipsoid)
{
    if (ellipsoid < 1 || ellipsoid > 3)
        ellipsoid = 1;
    return Ellipsoids[ellipsoid - 1];
}

int RoundHalfAway(double v)
{
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

// Rounds toward minus infinity where C++ truncates: FloorDiv(-1, 100000) is -1 while -1 / 100000
// is 0, so a negative grid value falls in the square below zero.
int FloorDiv(int v, int d)
{
    int q = v / d;
    if (v % d != 0 && v < 0)
        --q;
    return q;
}

// Letters outside the alphabets (only possible for points off the grids'
// areas) come out as '?', which no reader accepts.
char LetterAt(const char* alphabet, int size, int index)
{
    return index >= 0 && index < size ? alphabet[index] : '?';
}

// A letter not in the alphabet gives 0, the index of the first letter.
int IndexOf(const char* alphabet, int size, char letter)
{
    for (int i = 0; i < size; ++i)
        if (alphabet[i] == letter)
            return i;
    return 0;
}

int MgrsIndex(char letter)
{
    return IndexOf(MgrsAlphabet, 24, letter);
}

// Whole degrees of (angle + offset): the band and zone are chosen from these.
// Values within a hair below a whole degree count as that degree, so a point
// given exactly on a zone or band edge lands on the side the grid puts it.
int WholeDegrees(double radians, double offset)
{
    double degrees = (radians + offset) * RadToDeg;
    double whole = std::floor(degrees);
    // For example, 89.9999999995 degrees floors to 89 but is counted as 90.
    if (degrees - whole > 1 - 1e-9)
        whole += 1;
    return static_cast<int>(whole);
}

double MeridianFactor(double n)
{
    // Leading factor of the meridian arc series in the third flattening n: 1 + 5/4 n^2 + 81/64
    // n^4.
    return 1 + n * n * (1.25 + 1.265625 * n * n);
}

double ThirdFlattening(double e2)
{
    // s is b/a, so the result equals (a - b) / (a + b).
    double s = std::sqrt(1 - e2);
    return (1 - s) / (1 + s);
}

} // namespace

// Fills a, b and e2 from the chosen row; shift is set to zero every time.
void GetEllipsoid(int ellipsoid, float shift[3], double* a, double* b, double* e2)
{
    const Ellipsoid& row = EllipsoidRow(ellipsoid);
    shift[0] = shift[1] = shift[2] = 0.0f;
    *a = row.a;
    *b = row.b;
    *e2 = row.e2;
}

void LatLonToUtm(int zone, double lat, double lon, int ellipsoid, int out[2])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const double e2 = el.e2;
    // Central meridian of the zone in radians: zone 31 gives 6*31 - 183 = 3 degrees. The zone
    // number is not range-checked.
    const double lon0 = (6 * zone - 183) * DegToRad;
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    // Radius of curvature in the prime vertical, already multiplied by the UTM scale factor, so x
    // and y come out as grid metres.
    const double N = el.a * UtmScale / std::sqrt(1 - e2 * sinLat * sinLat);
    const double tanLat = std::tan(lat);
    const double T = tanLat * tanLat;
    const double C = e2 * cosLat * cosLat / (1 - e2);
    const double A = (lon - lon0) * cosLat;
    const double A2 = A * A;

    const double x = N * A * (1 + A2 * ((1 - T + C) / 6 + (5 - 18 * T + T * T) * A2 / 120));

    const double n = ThirdFlattening(e2);
    // Meridian arc length from the equator to lat, also scaled by the UTM scale factor; it is
    // negative south of the equator.
    const double M = el.a * UtmScale * (1 - n) *
                     (MeridianFactor(n) * lat - 1.5 * n * (1 + 0.875 * n * n) * std::sin(2 * lat) +
                      0.9375 * n * n * (1 + 0.75 * n * n) * std::sin(4 * lat));
    const double y = M + N * tanLat * A2 * (0.5 + (5 - T + 9 * C) * A2 / 24);

    out[0] = RoundHalfAway(x);
    out[1] = RoundHalfAway(y);
}

void UtmToLatLon(int centralMeridianDegrees, double northing, double easting, int ellipsoid,
                 double out[2])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const double e2 = el.e2;
    const double n = ThirdFlattening(e2);
    // Rectifying latitude of the footpoint: the northing divided by the scaled arc length of one
    // radian.
    const double mu = northing / (el.a * UtmScale * (1 - n) * MeridianFactor(n));
    // Footpoint latitude from the inverse series; the remaining terms correct it for the easting.
    const double lat1 = mu + n * (1.5 * std::sin(2 * mu) + 1.3125 * n * std::sin(4 * mu));

    const double sin1 = std::sin(lat1);
    const double cos1 = std::cos(lat1);
    const double tan1 = std::tan(lat1);
    const double T1 = tan1 * tan1;
    const double C1 = e2 * cos1 * cos1 / (1 - e2);
    const double D = easting * std::sqrt(1 - e2 * sin1 * sin1) / (el.a * UtmScale);
    const double D2 = D * D;

    // out[1] is computed first because it needs only the footpoint values; the longitude is the
    // central meridian plus the offset.
    out[1] = centralMeridianDegrees * DegToRad +
             (D / cos1) * (1 - (1 + 2 * T1 + C1 - (5 + 28 * T1 + 24 * T1 * T1) * D2 / 20) * D2 / 6);
    out[0] = lat1 - tan1 * (1 + C1) * (D2 / 2) * (1 - (5 + 3 * T1) * D2 / 12);
}

double PolarStereographicT(double e2, double lat)
{
    const double e = std::sqrt(e2);
    const double es = e * std::sin(lat);
    return std::tan(Pi / 4 - lat / 2) / std::pow((1 - es) / (1 + es), e / 2);
}

double PolarStereographicLatitude(double e2, double chi)
{
    const double c2 = e2 * (e2 * (e2 + 2.5) + 6) * (1.0 / 12);
    const double c4 = e2 * e2 * (1.0 / 48) * (5.8 * e2 + 7);
    const double c6 = e2 * e2 * e2 * (7.0 / 120);
    return chi + c2 * std::sin(2 * chi) + c4 * std::sin(4 * chi) + c6 * std::sin(6 * chi);
}

void RoundToGridUnits(double value, double scale, int offset, int* out, int* ok)
{
    *ok = 1;
    if (std::fabs(value) > 268435456.0 * scale) {
        *ok = 0;
        return;
    }
    *out = RoundHalfAway(value / scale + offset);
    if (std::abs(*out) > 99999999)
        *ok = 0;
}

// The south is handled by mirroring: latitude and longitude are negated, the point is projected as
// if north, and x and y are negated back.
void LatLonToUps(double lat, double lon, int ellipsoid, int out[2])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const bool south = lat < 0;
    if (south) {
        lat = -lat;
        lon = -lon;
    }
    const double e = std::sqrt(el.e2);
    const double t = PolarStereographicT(el.e2, lat);
    const double rho =
        2 * el.a * UpsScale * t / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
    double x = rho * std::sin(lon);
    // y is -rho*cos(lon), so on the north sheet longitude 0 lies below the pole and 180 above it.
    double y = -rho * std::cos(lon);
    if (south) {
        x = -x;
        y = -y;
    }
    int ok;
    // The bounds flag is not passed back; out receives the rounded values.
    RoundToGridUnits(x, 1, 0, &out[0], &ok);
    RoundToGridUnits(y, 1, 0, &out[1], &ok);
}

void UpsToLatLon(int north, double northing, double easting, int ellipsoid, double out[2])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const double x = easting;
    // The origin is the pole itself, where the longitude is undefined and set to 0.
    if (x == 0 && northing == 0) {
        out[0] = north ? HalfPi : -HalfPi;
        out[1] = 0;
        return;
    }
    const double y = north ? -northing : northing;
    double lon;
    double rho;
    // The formula is chosen by the larger axis so that rho divides by a cosine or sine of at least
    // 1/sqrt(2), never one near zero.
    if (std::fabs(x) <= std::fabs(y)) {
        lon = std::atan2(x, y);
        rho = y / std::cos(lon);
    } else {
        // y is -0 for a point due west of the north pole; it counts as
        // negative, or the longitude would come out as 3pi/2.
        lon = (std::signbit(y) && x < 0) ? -4.71238898038469 - std::atan2(y, x)
                                         : HalfPi - std::atan2(y, x);
        rho = x / std::sin(lon);
    }
    const double e = std::sqrt(el.e2);
    const double t =
        rho * std::sqrt(1 - el.e2) / (2 * el.a * UpsScale * std::pow((1 - e) / (1 + e), e / 2));
    // Conformal latitude from t; PolarStereographicLatitude then turns it into geodetic latitude.
    const double chi = HalfPi - 2 * std::atan(t);
    const double lat = PolarStereographicLatitude(el.e2, chi);
    out[0] = north ? lat : -lat;
    out[1] = lon;
}

// Row letters of even zones start five letters later, so the same northing gets different letters
// in neighbouring zones.
int MgrsRowOffset(const MgrsReference* reference)
{
    return reference->zone % 2 == 0 ? 5 : 0;
}

void LatLonToMgrs(double lat, double lon, int ellipsoid, int polarMode, int lettering,
                  MgrsReference* out)
{
    // latDeg runs 0..180 from the south pole and lonDeg 0..360 from longitude -180.
    const int latDeg = WholeDegrees(lat, HalfPi);
    const int lonDeg = WholeDegrees(lon, Pi);

    bool ups;
    if (polarMode == MgrsPolarAuto)
        ups = lat > UtmNorthLimit || lat < UtmSouthLimit;
    else
        ups = polarMode == MgrsPolarUpsOnly;

    MgrsReference ref{};
    int xy[2];
    if (ups) {
        LatLonToUps(lat, lon, ellipsoid, xy);
        const int x = xy[0];
        const int y = xy[1];
        // latDeg of 90 or more means the northern polar sheet.
        const bool north = latDeg >= 90;
        // A point on the 0/180 meridian line whose easting rounds to the
        // line itself belongs to the eastern half: the western column 'Z'
        // covers only eastings up to one metre short of the line.
        const bool east = lonDeg >= 180 || x >= 0;
        ref.zone = 0;
        ref.band = north ? (east ? 'Z' : 'Y') : (east ? 'B' : 'A');
        // West of the 0/180 line, (x + 1) / SquareSize truncates toward zero: x = -1 and x =
        // -100000 both give 17 ('Z'), and x = -100001 gives 16 ('Y').
        ref.column = east ? LetterAt(UpsAlphabet, 18, x / SquareSize)
                          : LetterAt(UpsAlphabet, 18, (x + 1) / SquareSize + 17);
        // Example: y = -150000 on the north sheet gives FloorDiv -2 plus 7, index 5, 'F'.
        ref.row = LetterAt(MgrsAlphabet, 24, FloorDiv(y, SquareSize) + (north ? 7 : 12));
        // UPS false easting and northing of 2,000,000 m make both values positive.
        ref.easting = x + 2000000;
        ref.northing = y + 2000000;
    } else {
        // Longitude 0 gives lonDeg 180 and zone 31; longitude +180 gives zone 61, folded to 1
        // below.
        int zone = lonDeg / 6 + 1;
        int bandIndex;
        if (latDeg <= 10)
            bandIndex = 2;
        else if (latDeg >= 170)
            bandIndex = 21;
        else
            bandIndex = (latDeg - 10) / 8 + 2;
        // Band V zone 31 east of 3 degrees belongs to zone 32; in band X the even zones 32, 34 and
        // 36 do not exist and their longitudes are shared among 31, 33, 35 and 37.
        if (bandIndex == 19 && zone == 31 && lonDeg >= 183) {
            zone = 32;
        } else if (bandIndex == 21 && zone >= 31 && zone <= 37) {
            if (lonDeg < 189)
                zone = 31;
            else if (lonDeg < 201)
                zone = 33;
            else if (lonDeg >= 213)
                zone = 37;
            else
                zone = 35;
        }
        ref.zone = zone;
        LatLonToUtm(zone, lat, lon, ellipsoid, xy);
        const int x = xy[0];
        const int y = xy[1];
        // A southern point within half a metre of the equator is written on
        // the equator itself, which only band N can name: read in band M the
        // same letters lie 2000 km further south.
        if (y >= 0 && bandIndex < 12)
            bandIndex = 12;
        ref.band = MgrsAlphabet[bandIndex];
        // The column repeats every three zones, 8 letters per set. Example: zone 31 with x =
        // -250000 gives 4 - 3 + 0 = 1, 'B'.
        ref.column =
            LetterAt(MgrsAlphabet, 24, 4 + FloorDiv(x, SquareSize) + 8 * ((zone - 1) % 3));
        ref.easting = x + 500000;
        // Example: y = -50000 in an odd zone gives -1, raised to 19, 'V'.
        int row = (FloorDiv(y, SquareSize) + MgrsRowOffset(&ref)) % 20;
        if (row < 0)
            row += 20;
        ref.row = MgrsAlphabet[row];
        // Southern points get the 10,000,000 m false northing.
        ref.northing = y < 0 ? y + 10000000 : y;
        if (ref.zone > 60)
            ref.zone -= 60;
    }
    if (lettering == MgrsLetteringNew || lettering == MgrsLetteringOld) {
        // The lettered forms keep only the metres inside the 100-km square: an easting of 512345
        // becomes 12345.
        ref.easting %= SquareSize;
        ref.northing %= SquareSize;
    }
    *out = ref;
}

int MgrsToLatLon(const MgrsReference* reference, int ellipsoid, int lettering, double out[2])
{
    if (ellipsoid != 1)
        return 0;
    const bool lettered = lettering == MgrsLetteringNew || lettering == MgrsLetteringOld;
    // Bands N to X and the UPS letters Y and Z are northern; A, B and C to M are southern.
    const bool north = reference->band > 'M';
    int r = 0;
    double easting = reference->easting;
    double northing = reference->northing;
    if (lettered) {
        r = MgrsIndex(reference->row);
        // Even in lettered mode, only the remainder within the square is used.
        easting = reference->easting % SquareSize;
        northing = reference->northing % SquareSize;
    }

    if (reference->zone == 0) {
        double x;
        double y;
        if (lettered) {
            int c = IndexOf(UpsAlphabet, 18, reference->column);
            // The western UPS halves count columns from -18, so 'Z' becomes -1, the square from
            // -100000 to 0 that LatLonToMgrs gives it.
            if (reference->band == 'A' || reference->band == 'Y')
                c -= 18;
            x = easting + c * double(SquareSize);
            // Inverse of the forward row rule: the row index less 7 (north) or 12 (south) is the
            // number of squares from the pole.
            y = northing + (r - (north ? 7 : 12)) * double(SquareSize);
        } else {
            x = easting - 2000000;
            y = northing - 2000000;
        }
        UpsToLatLon(north ? 1 : 0, y, x, 1, out);
        return 1;
    }

    const int zone = reference->zone;
    const int centralMeridian = 6 * zone - 183;
    // Plain full coordinates only lose their false easting and, in southern bands, the false
    // northing.
    if (!lettered) {
        double y = northing;
        if (reference->band <= 'M')
            y -= 10000000;
        UtmToLatLon(centralMeridian, y, easting - 500000, 1, out);
        return 1;
    }

    // Kept non-negative even for zone numbers below 1, where % would give a negative remainder.
    const int set = ((zone - 1) % 3 + 3) % 3;
    const double x = easting + (MgrsIndex(reference->column) - 8 * set - 4) * double(SquareSize);
    if (lettering == MgrsLetteringOld && r > 19)
        r = 19;
    // After removing the even-zone shift, r counts squares from the equator modulo 20.
    r -= MgrsRowOffset(reference);
    if (r < 0)
        r += 20;
    const int bandIndex = MgrsIndex(reference->band);
    double y;
    if (north) {
        int j = bandIndex - 12;
        j = j < 0 ? 0 : (j > 9 ? 9 : j); // only for bands beyond X
        // Example, band U (j = 6): r = 13 gives 13 + 40 = 53 squares, 5,300,000 m; r = 2 is at
        // most NorthWrap 2, so it gives 2 + 40 + 20 = 62 squares, 6,200,000 m.
        y = northing + (r + BaseRows[j] + (r <= NorthWrap[j] ? 20 : 0)) * double(SquareSize);
    } else {
        int j = 11 - bandIndex;
        j = j < 0 ? 0 : (j > 9 ? 9 : j); // only for bands before C
        // Example, band M (j = 0): r = 19 gives 19 - 0 - 20 = -1 square, 100 km south of the
        // equator.
        y = northing + (r - BaseRows[j] - 20 - (r >= SouthWrap[j] ? 20 : 0)) * double(SquareSize);
    }
    UtmToLatLon(centralMeridian, y, x, 1, out);
    return 1;
}

int CheckMgrsRoundTrip(int lettering, int ellipsoid, const MgrsReference* reference,
                       double out[2])
{
    if (!MgrsToLatLon(reference, ellipsoid, lettering, out))
        return 1;
    if (std::fabs(out[0]) > HalfPi)
        out[0] = HalfPi;
    if (std::fabs(out[1]) > Pi)
        out[1] = Pi;
    MgrsReference back;
    // The forward conversion runs in auto polar mode, so a reference in UPS for a UTM latitude, or
    // the reverse, fails the zone test.
    LatLonToMgrs(out[0], out[1], ellipsoid, MgrsPolarAuto, lettering, &back);
    if (back.zone != reference->zone || back.band != reference->band)
        return 1;
    // Full-coordinate references carry no letters, so only zone and band are compared for them.
    if ((lettering == MgrsLetteringNew || lettering == MgrsLetteringOld) &&
        (back.column != reference->column || back.row != reference->row))
        return 1;
    return 0;
}

namespace {

// Longitude limits in degrees of a UTM zone within a band, with the
// Norwegian and Svalbard exceptions; false when the pair does not exist.
bool ZoneLongitudes(int zone, int bandIndex, double* west, double* east)
{
    *west = 6 * zone - 186;
    *east = 6 * zone - 180;
    // Band V (index 19): zone 31 is cut to 0..3 degrees and zone 32 widened to 3..12.
    if (bandIndex == 19) {
        if (zone == 31)
            *east = 3;
        else if (zone == 32)
            *west = 3;
    } else if (bandIndex == 21 && zone >= 31 && zone <= 37) {
        switch (zone) {
        case 31: *west = 0; *east = 9; break;
        case 33: *west = 9; *east = 21; break;
        case 35: *west = 21; *east = 33; break;
        case 37: *west = 33; *east = 42; break;
        // Zones 32, 34 and 36 do not exist in band X.
        default: return false;
        }
    }
    return true;
}

} // namespace

int IsInsideGridZone(const MgrsReference* reference, double lat, double lon, double tolerance)
{
    const double latDeg = lat * RadToDeg;
    const double tolDeg = tolerance * RadToDeg;
    const char band = reference->band;
    if (reference->zone == 0) {
        bool north;
        bool east;
        switch (band) {
        case 'A': north = false; east = false; break;
        case 'B': north = false; east = true; break;
        case 'Y': north = true; east = false; break;
        case 'Z': north = true; east = true; break;
        default: return 0;
        }
        // The north sheets begin at 84 degrees and the south sheets end at -80, widened by the
        // tolerance.
        if (north ? latDeg < 84 - tolDeg : latDeg > -80 + tolDeg)
            return 0;
        // Within the tolerance of the pole every longitude is as good as any.
        if (HalfPi - std::fabs(lat) <= tolerance)
            return 1;
        // East is [0, pi), west [-pi, 0); the halves meet at 0 and at +-pi.
        const double nearLine = std::fmin(std::fabs(lon), Pi - std::fabs(lon));
        // A point within the tolerance of either dividing line fits both halves.
        if (nearLine <= tolerance)
            return 1;
        return (lon >= 0) == east ? 1 : 0;
    }

    // Only zones 1 to 60 and real band letters C to X pass; MgrsIndex would read any other letter
    // as index 0.
    if (reference->zone < 1 || reference->zone > 60 || band < 'C' || band > 'X' || band == 'I' ||
        band == 'O')
        return 0;
    const int bandIndex = MgrsIndex(band);
    // Band C (index 2) starts at -80 degrees and each band is 8 degrees tall; band X is 12.
    const double south = -80.0 + 8 * (bandIndex - 2);
    const double north = bandIndex == 21 ? 84.0 : south + 8;
    if (latDeg < south - tolDeg || latDeg > north + tolDeg)
        return 0;
    double west;
    double east;
    if (!ZoneLongitudes(reference->zone, bandIndex, &west, &east))
        return 0;
    // Compare the longitude relative to the zone's middle, so that zones
    // touching the 180 meridian need no special case.
    const double middle = (west + east) / 2;
    double offset = lon * RadToDeg - middle;
    while (offset > 180)
        offset -= 360;
    while (offset < -180)
        offset += 360;
    const double half = (east - west) / 2;
    return std::fabs(offset) <= half + tolDeg ? 1 : 0;
}

void GetOldLetteringSpecialRows(const MgrsReference* reference, int ellipsoid, short rows[3])
{
    rows[0] = rows[1] = rows[2] = -1;
}

// Gives callers the 24 MGRS letters; the buffer is not null-terminated.
void CopyMgrsAlphabet(char buffer[24])
{
    for (int i = 0; i < 24; ++i)
        buffer[i] = MgrsAlphabet[i];
}

// Gives callers the 18 UPS column letters; the buffer is not null-terminated.
void CopyUpsAlphabet(char buffer[18])
{
    for (int i = 0; i < 18; ++i)
        buffer[i] = UpsAlphabet[i];
}

void GeodeticToEcef(double lat, double lon, double height, int ellipsoid, double xyz[3])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const double sinLat = std::sin(lat);
    // Radius of curvature in the prime vertical at lat.
    const double N = el.a / std::sqrt(1 - el.e2 * sinLat * sinLat);
    xyz[0] = (N + height) * std::cos(lat) * std::cos(lon);
    xyz[1] = (N + height) * std::cos(lat) * std::sin(lon);
    xyz[2] = ((1 - el.e2) * N + height) * sinLat;
}

void EcefToGeodetic(const double xyz[3], int ellipsoid, double out[3])
{
    const Ellipsoid& el = EllipsoidRow(ellipsoid);
    const double x = xyz[0];
    const double y = xyz[1];
    const double z = xyz[2];
    out[1] = std::atan2(y, x);
    const double p = std::sqrt(x * x + y * y);
    // Within 1 cm of the polar axis the latitude is taken as a pole and the height measured from
    // the semi-minor axis b.
    if (p < 0.01) {
        out[2] = std::fabs(z) - el.b;
        out[0] = z < 0 ? -HalfPi : HalfPi;
        return;
    }
    const double q = z / p;
    double h = 0;
    double N = el.a;
    for (int pass = 1; pass <= 6; ++pass) {
        // T is the tangent of the latitude, refined from the current height and radius on each
        // pass.
        const double T = q * (N + h) / (N * (1 - el.e2) + h);
        N = el.a / std::sqrt(1 - el.e2 * T * T / (1 + T * T));
        const double next = p * std::sqrt(1 + T * T) - N;
        const bool converged = std::fabs(next - h) <= 0.01;
        h = next;
        // A height change of at most 1 cm on passes 1 to 5 ends the loop with that latitude and
        // height.
        if (converged && pass < 6) {
            out[0] = std::atan(T);
            out[2] = h;
            return;
        }
    }
    // When the loop ends without returning, the result is the geocentric latitude and the distance
    // from the centre less a.
    out[0] = std::atan2(z, p);
    out[2] = std::sqrt(x * x + y * y + z * z) - el.a;
}
