/*
 * Checks the measurement value classes (Distance, PositionError, Elevation, GroundSpeed,
 * GroundTrack, Magvar, Angle), each of which pairs a float with a unit Enumeration constant. Each
 * class accepts only the units of its own unit class. A constructor given an out-of-range value or
 * a foreign unit holds the class default instead, while Set refuses and keeps what was held.
 * CheckRange reports the reason as a message in a ValidationResponse. Other tests cover clamping,
 * conversion to meters or between speed units, the choice of a unit for a length in meters, and
 * equality across classes.
 */
#include "core/Measurement.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Short aliases for the unit constants; deg belongs to another vocabulary, so it serves as the
// foreign unit in distance cases.
const Enumeration* const m = &DistanceUnit::Meters;
const Enumeration* const ft = &DistanceUnit::Feet;
const Enumeration* const yd = &DistanceUnit::Yards;
const Enumeration* const km = &DistanceUnit::Kilometers;
const Enumeration* const mi = &DistanceUnit::Miles;
const Enumeration* const nm = &DistanceUnit::NauticalMiles;
const Enumeration* const deg = &AngleUnit::Degrees;

// Built during static initialisation, like the default records of the mission
// data: the unit constants must exist by then.
const Distance StaticDistance(0.06f, &DistanceUnit::Kilometers);

// Joins the response's messages into the text compared by the tests.
std::string MessageOf(const ValidationResponse& response)
{
    return response.GetMessages();
}
} // namespace

TEST(Distance, ConstructorRaisesNearMinimumAndRefusesOutOfRange)
{
    struct Case
    {
        float value;
        const Enumeration* unit;
        float heldValue;
        const Enumeration* heldUnit;
    };
    // 4.96 m and 4.94 m are both raised to 5 m, and 0.06 km to 0.1 km, but 0.04 km is refused and
    // replaced by the 5 m default. Also refused: 10000 m (the top is 9999.9), a negative value, an
    // angle unit and a null unit.
    const Case cases[] = {
        {4.96f, m, 5.0f, m},       {4.94f, m, 5.0f, m},       {0.06f, km, 0.1f, km},
        {0.04f, km, 5.0f, m},      {9999.9f, km, 9999.9f, km}, {10000.0f, m, 5.0f, m},
        {16.36f, ft, 16.4f, ft},   {5.46f, yd, 5.5f, yd},     {12.0f, mi, 12.0f, mi},
        {-1.0f, nm, 5.0f, m},      {1.0f, deg, 5.0f, m},      {3.0f, nullptr, 5.0f, m},
    };
    for (const Case& c : cases)
    {
        const Distance distance(c.value, c.unit);
        EXPECT_EQ(c.heldValue, distance.GetValue()) << c.value;
        EXPECT_EQ(c.heldUnit, distance.GetUnit()) << c.value;
    }
}

TEST(Distance, SetKeepsOldValueWhenRefused)
{
    Distance distance(100.0f, ft);
    // Set returns 0 on refusal and leaves both value and unit unchanged.
    EXPECT_EQ(0, distance.Set(km, 10000.0f));
    EXPECT_EQ(100.0f, distance.GetValue());
    EXPECT_EQ(ft, distance.GetUnit());
    // CheckRange only reports: the message names the out-of-range value, while a foreign unit gets
    // its own message.
    EXPECT_EQ("Value is out of range for this distance.",
              MessageOf(distance.CheckRange(km, 10000.0f)));
    EXPECT_EQ("Undefined distance units", MessageOf(distance.CheckRange(deg, 1.0f)));
    // A value just below the minimum is raised and accepted, so Set returns 1.
    EXPECT_EQ(1, distance.Set(m, 4.99f));
    EXPECT_EQ(5.0f, distance.GetValue());
}

TEST(Distance, ClampToRange)
{
    struct Case
    {
        const Enumeration* unit;
        float value;
        float clamped;
    };
    // A value below the unit's minimum goes up to it, one above the top comes down to 9999.9 in
    // that unit, and one in range (500 ft) is unchanged.
    const Case cases[] = {
        {km, 0.01f, 0.1f},  {mi, 0.0f, 0.1f},          {nm, -4.0f, 0.1f},
        {m, 12000.0f, 9999.9f}, {m, 2.0f, 5.0f},        {ft, 3.0f, 16.4f},
        {yd, 1.0f, 5.5f},   {km, 20000.0f, 9999.9f},   {ft, 500.0f, 500.0f},
    };
    const Distance distance;
    for (const Case& c : cases)
    {
        float value = c.value;
        // ClampToRange returns 1 for any distance unit and changes only the passed value, never
        // the object.
        EXPECT_EQ(1, distance.ClampToRange(c.unit, value)) << c.value;
        EXPECT_EQ(c.clamped, value) << c.value;
    }
    EXPECT_EQ(5.0f, distance.GetValue()) << "nothing stored";
    float value = 3.0f;
    // A foreign unit makes ClampToRange return 0.
    EXPECT_EQ(0, distance.ClampToRange(deg, value));
}

TEST(Distance, GetMetersAndAutoUnit)
{
    EXPECT_EQ(2000.0f, Distance(2.0f, km).GetMeters());
    EXPECT_EQ(1852.0f, Distance(1.0f, nm).GetMeters());
    // Exact equality ties the yard conversion to this expression: 100 / (3.280839895 / 3) is about
    // 91.44 m.
    EXPECT_EQ(static_cast<float>(100.0 / (3.280839895 / 3)), Distance(100.0f, yd).GetMeters());
    EXPECT_NEAR(91.44f, Distance(100.0f, yd).GetMeters(), 1e-4f);
    EXPECT_NEAR(1609.344f, Distance(1.0f, mi).GetMeters(), 1e-2f);
    Distance oneFoot(1.0f, ft);
    // GetMeters never gives less than 5 here: a 1 ft distance, a 1 ft position error and a 0 m
    // position error all give 5.
    EXPECT_EQ(5.0f, oneFoot.GetMeters()) << "16.4 ft minimum applies first";
    EXPECT_EQ(5.0f, PositionError(1.0f, ft).GetMeters());
    EXPECT_EQ(5.0f, PositionError(0.0f, m).GetMeters());

    Distance distance;
    // The unit is chosen by size. 12000 m exceeds the 9999.9 meter top, so it becomes 12 km.
    // 15000000 m is 15000 km, too many for km, so it becomes about 8099 nm. 20000000 m is about
    // 10799 nm, above the top in every unit, so it is refused and 12 km stays.
    EXPECT_EQ(1, distance.SetMetersAutoUnit(12000.0f));
    EXPECT_EQ(km, distance.GetUnit());
    EXPECT_EQ(12.0f, distance.GetValue());
    EXPECT_EQ(0, distance.SetMetersAutoUnit(20000000.0f));
    EXPECT_EQ(km, distance.GetUnit());
    EXPECT_EQ(12.0f, distance.GetValue());
    EXPECT_EQ(1, distance.SetMetersAutoUnit(9999.9f));
    EXPECT_EQ(m, distance.GetUnit());
    EXPECT_EQ(9999.9f, distance.GetValue());
    EXPECT_EQ(1, distance.SetMetersAutoUnit(15000000.0f));
    EXPECT_EQ(nm, distance.GetUnit());
}

TEST(Distance, Minimums)
{
    EXPECT_EQ(5.0f, GetDistanceMinimum(m));
    EXPECT_EQ(16.4f, GetDistanceMinimum(ft));
    EXPECT_EQ(5.5f, GetDistanceMinimum(yd));
    EXPECT_EQ(0.1f, GetDistanceMinimum(km));
    // A null unit gets the 0.1 minimum.
    EXPECT_EQ(0.1f, GetDistanceMinimum(nullptr));
    EXPECT_EQ(16.4f, Distance(20.0f, ft).GetMinimum());
    // A position error has no minimum.
    EXPECT_EQ(0.0f, PositionError(20.0f, ft).GetMinimum());
}

TEST(PositionError, RangeAndDefault)
{
    // Out-of-range position errors fall to 0, and 0 itself is valid.
    EXPECT_EQ(0.0f, PositionError(-1.0f, m).GetValue());
    EXPECT_EQ(0.0f, PositionError(10000.0f, m).GetValue());
    const PositionError zero(0.0f, m);
    EXPECT_EQ(0.0f, zero.GetValue());
    EXPECT_EQ(1, zero.Validate().IsValid());
    PositionError small(3.0f, ft);
    EXPECT_EQ(3.0f, small.GetValue()) << "no raising to a minimum";
    EXPECT_EQ(ft, small.GetUnit());
    EXPECT_EQ("Value is out of range for this position error.",
              MessageOf(small.CheckRange(m, -0.5f)));
}

TEST(GroundTrack, NorthIsHeldAs360)
{
    // North is held as 360: 0 and a value as small as 5e-8 become 360, and the out-of-range -1 and
    // 361 fall to the default, which is also 360.
    const float cases[][2] = {{0.0f, 360.0f}, {360.0f, 360.0f}, {-1.0f, 360.0f},
                              {5e-8f, 360.0f}, {90.5f, 90.5f}, {361.0f, 360.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], GroundTrack(c[0], deg, &NorthReference::TrueNorth).GetValue()) << c[0];
    GroundTrack track(180.0f, deg, &NorthReference::TrueNorth);
    // 180 degrees is pi radians.
    EXPECT_NEAR(3.14159265f, track.GetRadians(), 1e-6f);
    EXPECT_EQ("Value is out of range for ground track.",
              MessageOf(track.CheckRange(deg, 400.0f)));
    EXPECT_EQ(&NorthReference::TrueNorth, track.GetNorthReference());
}

TEST(GroundSpeed, ConvertsBetweenUnits)
{
    const GroundSpeed kph(100.0f, &SpeedUnit::Kph);
    // 100 kph is 100 / 1.609344 mph and 100 / 1.852 kts; 10 kts is 18.52 kph.
    EXPECT_FLOAT_EQ(62.13712f, kph.GetValue(&SpeedUnit::Mph));
    EXPECT_FLOAT_EQ(53.99568f, kph.GetValue(&SpeedUnit::Kts));
    EXPECT_EQ(100.0f, kph.GetValue(&SpeedUnit::Kph));
    EXPECT_FLOAT_EQ(18.52f, GroundSpeed(10.0f, &SpeedUnit::Kts).GetValue(&SpeedUnit::Kph));
    EXPECT_FLOAT_EQ(100.0f, GroundSpeed(62.13712f, &SpeedUnit::Mph).GetValue(&SpeedUnit::Kph));
    // A target that is no speed unit leaves the value as it is.
    EXPECT_EQ(100.0f, kph.GetValue(&DistanceUnit::NauticalMiles));
    EXPECT_EQ(100.0f, kph.GetValue(nullptr));

    // 1000 kph is out of range, so the constructor falls to 0.
    EXPECT_EQ(0.0f, GroundSpeed(1000.0f, &SpeedUnit::Kph).GetValue());
    EXPECT_EQ("Undefined speed units", MessageOf(kph.CheckRange(m, 1.0f)));
    EXPECT_EQ("Value is out of range for ground speed.",
              MessageOf(kph.CheckRange(&SpeedUnit::Kts, -1.0f)));
}

TEST(Elevation, RangeUnitsAndEquality)
{
    const Enumeration* meters = &ElevationUnit::Meters;
    // -99999 is the lowest elevation accepted; -99999.5 falls to 0.
    EXPECT_EQ(-99999.0f, Elevation(-99999.0f, meters, &ElevationReference::MSL).GetValue());
    EXPECT_EQ(0.0f, Elevation(-99999.5f, meters, &ElevationReference::MSL).GetValue());
    // A distance unit is foreign to Elevation: the value becomes 0 and the unit meters.
    const Elevation wrongUnit(1.0f, m, &ElevationReference::HAE);
    EXPECT_EQ(0.0f, wrongUnit.GetValue());
    EXPECT_EQ(meters, wrongUnit.GetUnit());
    EXPECT_EQ(&ElevationReference::HAE, wrongUnit.GetReference()) << "reference is always taken";
    EXPECT_EQ("Undefined elevation unit", MessageOf(wrongUnit.CheckRange(m, 1.0f)));
    EXPECT_EQ("Value is out of range for Elevation.",
              MessageOf(wrongUnit.CheckRange(meters, 100000.0f)));

    const Elevation msl(10.0f, meters, &ElevationReference::MSL);
    const Elevation hae(10.0f, meters, &ElevationReference::HAE);
    // Equality also compares the reference, so MSL and HAE of the same height differ.
    EXPECT_FALSE(msl.IsEqual(hae));
    EXPECT_TRUE(msl.IsEqual(Elevation(10.0f, meters, &ElevationReference::MSL)));
    EXPECT_TRUE(msl.IsNotEqual(hae));
}

TEST(Magvar, Range)
{
    const Enumeration* degrees = &MagvarUnit::Degrees;
    // Magvar accepts -180 to 180; a refused value becomes 0 but the type is still kept, and the
    // default type is None.
    EXPECT_EQ(180.0f, Magvar(180.0f, degrees, &MagvarType::Local).GetValue());
    EXPECT_EQ(-180.0f, Magvar(-180.0f, degrees, &MagvarType::Local).GetValue());
    const Magvar refused(180.01f, degrees, &MagvarType::Local);
    EXPECT_EQ(0.0f, refused.GetValue());
    EXPECT_EQ(&MagvarType::Local, refused.GetType());
    EXPECT_EQ("Value is out of range for MAGVAR.", MessageOf(refused.CheckRange(degrees, 180.01f)));
    EXPECT_EQ("Undefined MAGVAR units", MessageOf(refused.CheckRange(deg, 1.0f)));
    EXPECT_EQ(&MagvarType::None, Magvar().GetType());
}

TEST(Angle, RangeAndRadians)
{
    EXPECT_EQ(0.0f, Angle(361.0f, deg).GetValue());
    // The unit is rejected although Enumeration equality counts MagvarUnit::Degrees equal to
    // AngleUnit::Degrees.
    EXPECT_EQ(0.0f, Angle(10.0f, &MagvarUnit::Degrees).GetValue()) << "the class is checked";
    const Angle right(90.0f, deg);
    EXPECT_NEAR(1.5707963f, right.GetRadians(), 1e-6f);
    EXPECT_EQ("Undefined angle units", MessageOf(right.CheckRange(&MagvarUnit::Degrees, 1.0f)));
    EXPECT_EQ("Value is out of range for an angle.", MessageOf(right.CheckRange(deg, -0.5f)));
}

TEST(Measurement, EqualityAcrossClasses)
{
    // Distance and PositionError compare equal in either direction when value and unit match.
    EXPECT_TRUE(Distance(5.0f, m).IsEqual(PositionError(5.0f, m)));
    EXPECT_TRUE(PositionError(5.0f, m).IsEqual(Distance(5.0f, m)));
    EXPECT_FALSE(Distance(20.0f, m).IsEqual(Distance(20.0f, ft)));
    // Same value and unit constant, but an Elevation is only equal to an Elevation.
    const Elevation elevation(0.0f, &ElevationUnit::Meters, &ElevationReference::MSL);
    const Angle angle(0.0f, deg);
    EXPECT_FALSE(elevation.IsEqual(angle));
    // The default GroundTrack holds 360 degrees, yet it is not equal to an Angle of 360: the
    // classes must match.
    EXPECT_FALSE(GroundTrack().IsEqual(Angle(360.0f, deg)));
    EXPECT_FALSE(Magvar().IsEqual(Angle(0.0f, deg)));
}

TEST(Measurement, StaticMeasurementsSeeTheUnitConstants)
{
    // The static 0.06 km distance was raised to 0.1 km, which needs the unit constants and their
    // minimums to exist during static initialisation.
    EXPECT_EQ(&DistanceUnit::Kilometers, StaticDistance.GetUnit());
    EXPECT_EQ(0.1f, StaticDistance.GetValue());
}

TEST(Measurement, ValidateOfStoredValues)
{
    const Distance distance;
    const PositionError error;
    const Elevation elevation;
    const GroundSpeed speed;
    const GroundTrack track;
    const Magvar magvar;
    const Angle angle;
    // A default-constructed instance of every class validates with no messages.
    const Measurement* all[] = {&distance, &error, &elevation, &speed, &track, &magvar, &angle};
    for (const Measurement* measurement : all)
    {
        const ValidationResponse response = measurement->Validate();
        EXPECT_EQ(1, response.IsValid());
        EXPECT_EQ(0, response.HasMessages());
    }
    Distance set;
    ASSERT_EQ(1, set.Set(nm, 42.0f));
    EXPECT_EQ(1, set.Validate().IsValid());
    // The public defaults: 5 for Distance, kph for GroundSpeed.
    EXPECT_EQ(5.0f, Distance::DefaultValue);
    EXPECT_EQ(&SpeedUnit::Kph, GroundSpeed::DefaultUnit);
    EXPECT_EQ(360.0f, GroundTrack().GetValue());
}
