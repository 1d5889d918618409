/*
 * Checks the Enumeration constants and EnumerationIterator. Every constant is linked into one
 * process-wide doubly linked list in construction order, and the constants of one class (a
 * vocabulary) sit together in it. An iterator, given an anchor constant, walks, steps and searches
 * only within the anchor's vocabulary: End and BeforeFirst are the neighbouring constants of other
 * vocabularies, and null only at the ends of the whole list. Further tests cover lookup by name or
 * abbreviation and by value, equality by value and name, and copies that keep their links without
 * being added to the list.
 */
#include "core/Enumeration.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// A second argument of 1 starts at the first constant of the vocabulary wherever the anchor sits:
// from AlertType::Area the walk still begins at value 0.
std::vector<int> WalkValues(const Enumeration* anchor)
{
    std::vector<int> values;
    EnumerationIterator it(anchor, 1);
    // Stops at End, the first constant after the vocabulary.
    for (; it != it.End(); ++it)
        values.push_back((*it)->GetValue());
    return values;
}

// Gives for example "0 Inside / IN"; only AbbreviatedEnumeration constants add the abbreviation
// part.
std::string Describe(const Enumeration* constant)
{
    std::string text = std::to_string(constant->GetValue()) + " " + constant->GetName();
    if (const auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(constant))
        text += " / " + abbreviated->GetAbbreviation();
    return text;
}
} // namespace

TEST(Enumeration, AllConstantsFormOneListInConstructionOrder)
{
    // Each vocabulary: its first constant and the texts of its constants, in order.
    struct Vocabulary
    {
        const Enumeration* first;
        std::vector<std::string> constants;
    };
    // The order is construction order, not value order: in AlertType, 5 comes before 4 and 7 is
    // absent.
    const std::vector<Vocabulary> expected = {
        {&AlertAreaMode::Inside, {"0 Inside / IN", "1 Outside / OUT"}},
        {&AlertField::AreaMode,
         {"0 AreaMode", "1 CalcType", "2 Date", "3 Distance", "4 DistanceUnits", "5 ErrorLimit",
          "6 ErrorUnits", "7 Mode", "8 Name", "9 Number", "10 Remark", "11 Time", "12 Type"}},
        {&AlertMode::Disabled, {"0 Disabled / DIS", "1 Enabled / EN"}},
        {&AlertType::Corridor,
         {"0 Corridor / CORR", "1 Buffer Zone / BZ", "2 Hazard / HAZ", "3 Anchor / ANCH",
          "5 Position Error 3-D / 3D-E", "4 Position Error 2-D / 2D-E",
          "6 Position Error 1-D / 1D-E", "8 Phase Line / PL", "9 Boundary Line / BL",
          "10 Area / AREA", "11 Time/Date / TIME"}},
        {&AngleUnit::Degrees, {"1 Degrees / DEG"}},
        {&CoordinateGrid::MgrsOld, {"0 MGRS-Old", "1 MGRS-New", "3 Lat/Lon Deg"}},
        {&DatumIdentifier::WGD, {"47 WGD"}},
        {&DistanceUnit::Meters,
         {"0 m / m", "1 ft / ft", "2 yd / yd", "3 km / km", "4 mi / mi", "5 nm / nm"}},
        {&ElevationReference::MSL, {"0 MSL", "1 HAE"}},
        {&ElevationUnit::Meters, {"0 Meters / m", "1 Feet / ft"}},
        {&MagvarType::Calculated, {"0 Calculated / CALC", "1 Local / LCL", "2 None / N/A"}},
        {&MagvarUnit::Degrees, {"1 Degrees / DEG"}},
        {&NavigationComputation::GreatCircle, {"0 Great Circle / GC", "1 Rhumb Line / RL"}},
        {&NorthReference::TrueNorth, {"0 True / T"}},
        {&RouteField::AlertRadius,
         {"0 AlertRadius", "1 AlertRadiusUnits", "2 Name", "3 Number", "4 SAEnabled"}},
        {&SpeedUnit::Kph, {"0 kph", "1 mph", "2 kts"}},
        {&WaypointField::AlertRadius,
         {"0 AlertRadius", "1 AlertRadiusUnits", "2 CoordGrid", "3 Datum", "4 EHE",
          "5 EHEUnits", "6 Elevation", "7 ElevRef", "8 ElevUnits", "9 EPE", "10 EPEUnits",
          "11 GS", "12 GSUnits", "13 Track", "14 TrackNorthRef", "15 TrackUnits", "16 IFFN",
          "17 LastFixDate", "18 LastFixTime", "19 ModDate", "20 ModTime", "21 Latitude",
          "22 Longitude", "23 Magvar", "24 MagvarType", "25 MagvarUnits", "26 MovingWP",
          "27 Name", "28 Number", "29 Remark", "30 SAEnabled", "31 Zone", "32 Easting",
          "33 Northing"}},
        {&WaypointIdentity::Unknown,
         {"0 Unknown / UNK", "1 Friendly / FRN", "2 Hostile / HOS", "3 Neutral / NEU"}},
    };

    // The first constant constructed heads the list.
    EXPECT_EQ(nullptr, AlertAreaMode::Inside.GetPrevious());
    const Enumeration* constant = &AlertAreaMode::Inside;
    std::size_t total = 0;
    for (const Vocabulary& vocabulary : expected)
    {
        // Each vocabulary must begin exactly where the walk over the previous one stopped, so no
        // stray constant lies between vocabularies.
        ASSERT_EQ(vocabulary.first, constant);
        for (const std::string& text : vocabulary.constants)
        {
            ASSERT_NE(nullptr, constant);
            // typeid on the dereferenced pointers compares dynamic types, so every constant in a
            // vocabulary must have the class of its first constant.
            EXPECT_EQ(typeid(*vocabulary.first), typeid(*constant));
            EXPECT_EQ(text, Describe(constant));
            constant = constant->GetNext();
            ++total;
        }
    }
    EXPECT_EQ(nullptr, constant);
    // 96 is the sum of the table's counts: 2 + 13 + 2 + 11 + 1 + 3 + 1 + 6 + 2 + 2 + 3 + 1 + 2 + 1
    // + 5 + 3 + 34 + 4.
    EXPECT_EQ(96u, total);
    // LastConstructed points at the tail of the list.
    EXPECT_EQ(&WaypointIdentity::Neutral, Enumeration::LastConstructed);
}

TEST(EnumerationIterator, WalksAVocabularyInConstructionOrder)
{
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 5, 4, 6, 8, 9, 10, 11}),
              WalkValues(&AlertType::Area));
    // The anchor may be any member of the vocabulary; the walk still covers all of it.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), WalkValues(&WaypointIdentity::Hostile));
    EXPECT_EQ((std::vector<int>{0, 1, 3}), WalkValues(&CoordinateGrid::LatLonDeg));

    // From the last constant backwards.
    std::vector<int> backwards;
    // A second argument of 0 starts at the last constant (TimeDate, value 11); decrementing runs
    // until BeforeFirst.
    EnumerationIterator it(&AlertType::Hazard, 0);
    for (; it != it.BeforeFirst(); --it)
        backwards.push_back((*it)->GetValue());
    EXPECT_EQ((std::vector<int>{11, 10, 9, 8, 6, 4, 5, 3, 2, 1, 0}), backwards);
}

TEST(EnumerationIterator, EndsOfTheList)
{
    EnumerationIterator last(&WaypointIdentity::Friendly, 1);
    // At the end of the whole list, End holds null; at its head, BeforeFirst does.
    EXPECT_EQ(nullptr, last.End().GetCurrent());
    EXPECT_EQ(nullptr, EnumerationIterator(&AlertAreaMode::Outside).BeforeFirst().GetCurrent());
    EXPECT_EQ((std::vector<int>{0, 1}), WalkValues(&AlertAreaMode::Outside));
}

TEST(EnumerationIterator, SteppingAtTheEnds)
{
    EnumerationIterator it(&AlertMode::Enabled, 1);
    const EnumerationIterator end = it.End();
    const EnumerationIterator before = it.BeforeFirst();
    // End of AlertMode is the first AlertType constant, and BeforeFirst is the last AlertField
    // constant.
    EXPECT_EQ(&AlertType::Corridor, end.GetCurrent());
    EXPECT_EQ(&AlertField::Type, before.GetCurrent());

    // Stepping forward from End, by prefix or postfix, stays at End.
    it = end;
    ++it;
    EXPECT_TRUE(it == end);
    it++;
    EXPECT_TRUE(it == end);
    // At End the dereference gives the anchor, never the other vocabulary's constant.
    EXPECT_EQ(&AlertMode::Enabled, *it);
    // One step back from End reaches the last constant of the vocabulary.
    --it;
    EXPECT_EQ(&AlertMode::Enabled, it.GetCurrent());

    it = before;
    // Stepping back at BeforeFirst stays there; one step forward then reaches the first constant.
    --it;
    EXPECT_TRUE(it == before);
    ++it;
    EXPECT_EQ(&AlertMode::Disabled, it.GetCurrent());

    // Reset changes the anchor and, with 0, moves to the vocabulary's last constant; MoveToAnchor
    // returns to the anchor.
    it.Reset(&AlertType::Area, 0);
    EXPECT_EQ(&AlertType::TimeDate, it.GetCurrent());
    it.MoveToAnchor();
    EXPECT_EQ(&AlertType::Area, it.GetCurrent());
}

TEST(EnumerationIterator, FindByName)
{
    struct Case
    {
        const Enumeration* anchor;
        const char* text;
        const Enumeration* found;
    };
    // Matching ignores case and accepts a name or an abbreviation ("deg", "n/a", "buffer zone").
    // Only the anchor's vocabulary is searched: "Meters" is no DistanceUnit name, since those are
    // "m" and so on. Null and empty text find nothing.
    const Case cases[] = {
        {&AngleUnit::Degrees, "deg", &AngleUnit::Degrees},
        {&MagvarUnit::Degrees, "Degrees", &MagvarUnit::Degrees},
        {&MagvarType::Local, "n/a", &MagvarType::None},
        {&ElevationUnit::Meters, "ft", &ElevationUnit::Feet},
        {&DistanceUnit::Meters, "Meters", nullptr},
        {&SpeedUnit::Kph, "KTS", &SpeedUnit::Kts},
        {&SpeedUnit::Kph, nullptr, nullptr},
        {&AlertType::Corridor, "buffer zone", &AlertType::BufferZone},
        {&WaypointField::Zone, "magvartype", &WaypointField::MagvarType},
        {&CoordinateGrid::MgrsNew, "", nullptr},
    };
    for (const Case& c : cases)
    {
        EnumerationIterator it(c.anchor);
        EXPECT_EQ(c.found, it.FindByName(c.text)) << (c.text ? c.text : "(null)");
        if (c.found) {
            // After a hit the cursor is back on the anchor.
            EXPECT_EQ(c.anchor, it.GetCurrent()) << "cursor restored";
        }
    }
    EnumerationIterator it(&DistanceUnit::Miles);
    // The std::string overload behaves like the C-string one.
    EXPECT_EQ(&DistanceUnit::NauticalMiles, it.FindByName(std::string("NM")));
}

TEST(EnumerationIterator, FindByValue)
{
    EnumerationIterator types(&AlertType::Hazard);
    // A miss leaves the iterator at End, which is why MoveToAnchor comes before the next search.
    EXPECT_EQ(nullptr, types.FindByValue(7));
    EXPECT_TRUE(types == types.End());
    types.MoveToAnchor();
    // A hit returns the constant (value 4 lies after value 5 in the list) and puts the cursor back
    // on the anchor.
    EXPECT_EQ(&AlertType::PositionError2D, types.FindByValue(4));
    EXPECT_EQ(&AlertType::Hazard, types.GetCurrent());

    EnumerationIterator grids(&CoordinateGrid::MgrsNew);
    // CoordinateGrid holds values 0, 1 and 3, so 2 is not found.
    EXPECT_EQ(nullptr, grids.FindByValue(2));
    grids.MoveToAnchor();
    EXPECT_EQ(&CoordinateGrid::LatLonDeg, grids.FindByValue(3));

    // With a null anchor, both searches return null.
    EnumerationIterator none(nullptr);
    EXPECT_EQ(nullptr, none.FindByValue(0));
    EXPECT_EQ(nullptr, none.FindByName("m"));
}

TEST(Enumeration, EqualityComparesValueAndNameNotClass)
{
    // Both constants are "1 Degrees", so they are equal though their classes differ; "0 m" and "0
    // Meters" differ by name.
    EXPECT_TRUE(AngleUnit::Degrees.IsEqual(MagvarUnit::Degrees));
    EXPECT_TRUE(AngleUnit::Degrees == MagvarUnit::Degrees);
    EXPECT_FALSE(DistanceUnit::Meters.IsEqual(ElevationUnit::Meters));
    EXPECT_TRUE(DistanceUnit::Meters != ElevationUnit::Meters);
    EXPECT_TRUE(DistanceUnit::Meters.IsNotEqual(ElevationUnit::Meters));
}

TEST(Enumeration, CopyKeepsLinksWithoutJoiningTheList)
{
    // A copy does not become the tail of the list, but it keeps the original's neighbours, so a
    // walk from it covers all of AlertType.
    const Enumeration* lastBefore = Enumeration::LastConstructed;
    const AlertType copy(AlertType::Anchor);
    EXPECT_EQ(lastBefore, Enumeration::LastConstructed);
    EXPECT_EQ(&AlertType::PositionError3D, copy.GetNext());
    EXPECT_EQ("ANCH", copy.GetAbbreviation());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 5, 4, 6, 8, 9, 10, 11}), WalkValues(&copy));

    AlertType assigned(AlertType::Corridor);
    // Assignment carries value, abbreviation and links: after it, the next constant is TimeDate's
    // next, the first AngleUnit constant.
    assigned = AlertType::TimeDate;
    EXPECT_EQ(11, assigned.GetValue());
    EXPECT_EQ("TIME", assigned.GetAbbreviation());
    EXPECT_EQ(&AngleUnit::Degrees, assigned.GetNext());
}
