#include "core/Position.h"

#include "core/Enumeration.h"
#include "core/Preferences.h"

#include "GeoConvertTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const Enumeration* const New = &CoordinateGrid::MgrsNew;
const Enumeration* const Old = &CoordinateGrid::MgrsOld;
const Enumeration* const Wgd = &DatumIdentifier::WGD;

std::vector<std::string> Messages(const ValidationResponse& r)
{
    return r.GetMessageList();
}


// Sets the grid preference for one test and puts the default back.
struct GridPreference
{
    explicit GridPreference(int grid) { SetCoordGridPreference(grid); }
    ~GridPreference() { SetCoordGridPreference(CoordGridPreference::MgrsNew); }
};

TEST(Position, LatitudeAndLongitude)
{
    Position p(10, 20, Wgd);
    EXPECT_EQ(p.SetLatLon(LatLon{90, 180}, Wgd), 1);
    EXPECT_EQ(p.GetLatLon().latitude, 90);
    EXPECT_EQ(p.GetLatLon().longitude, -180);
    EXPECT_TRUE(p == Position(90, -180, Wgd));
    EXPECT_FALSE(p != Position(90, -180, Wgd));
    EXPECT_TRUE(p != Position(90, std::nextafter(-180.0, 0.0), Wgd));

    EXPECT_EQ(p.SetLatLon(LatLon{-90.0000001, 0}, Wgd), 0);
    EXPECT_EQ(p.GetLatLonPair().latitude, 90);
    EXPECT_EQ(Messages(Position::CheckLatLon(LatLon{-90.0000001, 0})),
              std::vector<std::string>{"Latitude is out of range."});
    EXPECT_EQ(Messages(Position::CheckLatLon(LatLon{100, 200})),
              (std::vector<std::string>{"Latitude is out of range.", "Longitude is out of range."}));
    EXPECT_FALSE(Position::CheckLatLon(LatLon{std::nan(""), 0}).IsValid());
    EXPECT_TRUE(Position::CheckLatLon(LatLon{-90, -180}).IsValid());
    EXPECT_TRUE(p.Validate().IsValid());

    // Constructors that do not take their input leave (0, 0).
    EXPECT_EQ(Position(LatLon{10, 20}, 0).GetLatLon().latitude, 0);
    EXPECT_EQ(Position(LatLon{10, 20}, 1).GetLatLon().latitude, 10);
    EXPECT_EQ(Position(LatLon{95, 20}, 1).GetLatLon().latitude, 0);
    EXPECT_EQ(Position(10, 20, New).GetLatLon().longitude, 0); // not a datum
    EXPECT_EQ(Position(10, 20, nullptr).GetLatLon().longitude, 0);
    const Position copy(Position(LatLon{-33.9, 18.4}, Wgd));
    EXPECT_EQ(copy.GetLatLon().longitude, 18.4);
}

TEST(Position, DefaultFollowsGridPreference)
{
    {
        GridPreference grid(CoordGridPreference::LatLon);
        const Position p;
        EXPECT_EQ(p.GetLatLon().latitude, 0);
        EXPECT_EQ(p.GetLatLon().longitude, 0);
    }
    for (int grid : {CoordGridPreference::MgrsNew, CoordGridPreference::MgrsOld}) {
        GridPreference setting(grid);
        const Position p; // pi/2 in radians times the degree factor
        EXPECT_NEAR(p.GetLatLon().latitude, -90, 1e-12);
        EXPECT_EQ(p.GetLatLon().longitude, 0);
    }
}

TEST(Position, GridChecks)
{
    const MgrsReference good = {30, 'U', 'Y', 'C', 1278, 9417};
    EXPECT_TRUE(Position::CheckGrid(good, New, Wgd).IsValid());

    MgrsReference bad = good;
    bad.zone = 61;
    bad.easting = 100000;
    EXPECT_EQ(Messages(Position::CheckGrid(bad, New, Wgd)),
              (std::vector<std::string>{"Invalid grid zone.", "Easting is out of range."}));
    bad = good;
    bad.northing = 100000;
    EXPECT_EQ(Messages(Position::CheckGrid(bad, New, Wgd)),
              std::vector<std::string>{"Northing is out of range."});
    EXPECT_EQ(Messages(Position::CheckGrid(good, &CoordinateGrid::LatLonDeg, Wgd)),
              std::vector<std::string>{"Invalid grid reference."});
    EXPECT_EQ(Messages(Position::CheckGrid(good, New, New)),
              std::vector<std::string>{"Invalid datum."});
    bad = good;
    bad.row = 'c';
    EXPECT_EQ(Messages(Position::CheckGrid(bad, New, Wgd)),
              std::vector<std::string>{"Invalid grid zone."});
    bad = good;
    bad.easting = -1;
    EXPECT_EQ(Messages(Position::CheckGrid(bad, New, Wgd)),
              std::vector<std::string>{"Easting is out of range."});
}

// References that name no real place: the conversion back lands elsewhere.
TEST(Position, GridReferencesThatNameNoPlaceAreRefused)
{
    const std::vector<std::string> refused{"Invalid grid coordinates."};
    const MgrsReference cases[] = {
        {30, 'U', 'A', 'C', 1278, 9417},  // column of another zone set
        {30, 'U', 'Q', 'C', 1278, 9417},  // column of another zone set
        {30, 'U', 'Y', 'K', 1278, 9417},  // row of another band
        {31, 'U', 'I', 'C', 1278, 9417},  // I is no grid letter
        {31, 'N', 'E', 'O', 0, 0},        // nor O
        {0, 'N', 'A', 'H', 0, 0},         // zone 0 with a UTM band
        {0, 'Z', 'D', 'H', 0, 0},         // D is no polar column
        {0, 'Z', 'A', 'A', 0, 0},         // 700 km from the pole: UTM ground
        {0, 'C', 'A', 'N', 0, 0},         // UTM band in the south polar area
        {32, 'X', 'N', 'A', 0, 0},        // band X has no zone 32
        {31, 'Y', 'E', 'A', 0, 0},        // band Y is polar
        {1, 'M', 'A', 'A', 66021, 0},     // the equator is not in band M
    };
    for (const MgrsReference& ref : cases) {
        EXPECT_EQ(Messages(Position::CheckGrid(ref, New, Wgd)), refused) << MgrsText(ref);
        Position p(1, 2, Wgd);
        EXPECT_EQ(p.SetGrid(ref, New, Wgd), 0) << MgrsText(ref);
        EXPECT_EQ(p, Position(1, 2, Wgd));
    }
}

TEST(Position, GridWorkedExamples)
{
    struct
    {
        double lat, lon;
        const char* text;
    } cases[] = {
        {51.5, -0.1, "30U YC 01278 09417"},
        {-33.9, 18.4, "34H BH 59583 45888"},
        {88, 10, "00Z AE 38562 81304"},
        {-85, -100, "00A SM 52981 03546"},
        {0, 3, "31N EA 00000 00000"},
    };
    for (const auto& c : cases) {
        const Position p(c.lat, c.lon, Wgd);
        const MgrsReference ref = p.GetGrid(New, Wgd);
        EXPECT_EQ(MgrsText(ref), c.text);
        EXPECT_EQ(MgrsText(p.GetGrid(Old, Wgd)), c.text);
        EXPECT_EQ(MgrsText(p.ToMgrs(MgrsLetteringNew, 1)), c.text);

        const Position back(ref, New, Wgd);
        EXPECT_NEAR(back.GetLatLon().latitude, c.lat, 1e-5);
        EXPECT_NEAR(back.GetLatLon().longitude, c.lon, std::fabs(c.lat) > 80 ? 1e-3 : 1e-5);
    }
    const MgrsReference zeros = Position(1, 2, Wgd).GetGrid(&CoordinateGrid::LatLonDeg, Wgd);
    EXPECT_EQ(zeros.zone, 0);
    EXPECT_EQ(zeros.band, 0);
    EXPECT_EQ(zeros.column, 0);
    EXPECT_EQ(zeros.row, 0);
    EXPECT_EQ(Position(1, 2, Wgd).GetGrid(New, Old).band, 0);

    // The old lettering reads rows beyond V as V.
    Position old;
    EXPECT_EQ(old.SetGrid(MgrsReference{31, 'Q', 'E', 'Z', 0, 0}, Old, Wgd), 1);
    EXPECT_EQ(old, Position(MgrsReference{31, 'Q', 'E', 'V', 0, 0}, New, Wgd));
}


// Every reference the grid writes, for points all over the earth and on
// every zone and band edge, is taken and brings its point back.
TEST(Position, EveryWrittenReferenceIsTaken)
{
    for (const GeoConvertRow& t : GeoConvertTable) {
        const Position p(t.lat, t.lon, Wgd);
        for (const Enumeration* grid : {New, Old}) {
            const MgrsReference ref = p.GetGrid(grid, Wgd);
            SCOPED_TRACE(testing::Message() << t.lat << " " << t.lon << " " << MgrsText(ref));
            Position back(1, 2, Wgd);
            ASSERT_EQ(back.SetGrid(ref, grid, Wgd), 1);
            const LatLon ll = back.GetLatLon();
            EXPECT_NEAR(ll.latitude, t.lat, 1e-5);
            if (std::fabs(t.lat) < 89.99) {
                EXPECT_NEAR(std::remainder(ll.longitude - t.lon, 360.0), 0,
                            1e-5 / std::cos(t.lat * 0.0174532925199433));
            }
            EXPECT_GE(ll.longitude, -180);
            EXPECT_LT(ll.longitude, 180);
        }
    }
}

} // namespace
