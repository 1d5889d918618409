/*
 * Checks Waypoint by itself: its defaults and what each setter accepts. A setter returns 1 when it
 * stores a value and 0 when it refuses one, keeping the old value. Setting one value of the
 * EPE/EHE or ground speed/track pair turns the whole group on. Moving and modification times are
 * stamped from the clock, and the full constructor and Assign apply the same rules. Now and
 * SecondsApart let the stamp tests compare against the clock with a two-second tolerance.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"
#include "mission/Waypoint.h"

namespace
{

ZuluDateTime Now()
{
    ZuluDateTime now;
    now.SetToCurrentTime();
    return now;
}

// Seconds between two date-times of the same day or neighbouring days.
long SecondsApart(const ZuluDateTime& a, const ZuluDateTime& b)
{
    // Counts seconds from the day of the month, ignoring month and year: 23:59:59 on day 5 is
    // 518399 and 00:00:01 on day 6 is 518401, two apart.
    auto seconds = [](const ZuluDateTime& t) {
        return ((static_cast<long>(t.GetDay()) * 24 + t.GetHour()) * 60 + t.GetMinute()) * 60 + t.GetSecond();
    };
    return std::labs(seconds(a) - seconds(b));
}

} // namespace

TEST(Waypoint, DefaultsAreTheClassDefaults)
{
    const Waypoint w;
    // The default name is "WP" padded to ten characters, the default ground track is 360, and
    // neither pair group is present.
    EXPECT_EQ("WP        ", w.GetName());
    EXPECT_TRUE(w.GetAlertRadius().IsEqual(Distance(5, &DistanceUnit::Meters)));
    EXPECT_EQ(&WaypointIdentity::Unknown, w.GetIdentity());
    EXPECT_TRUE(w.GetModifiedTime() == ZuluDateTime(2007, 1, 1, 0, 0, 0));
    EXPECT_EQ(&MagvarType::None, w.GetMagvar().GetType());
    EXPECT_EQ(360.0f, w.GetGroundTrack().GetValue());
    EXPECT_EQ(0, w.HasPositionError());
    EXPECT_EQ(0, w.HasGroundSpeedTrack());
    EXPECT_EQ(0, w.IsMoving());
    EXPECT_TRUE(w.Validate().IsValid());
}

TEST(Waypoint, NameChecks)
{
    struct Case
    {
        const char* text;
        const char* stored;
        const char* message;
    };
    // Cases with a stored value must be accepted and padded to ten characters. The others must be
    // refused, keep the default name and give exactly the listed message. The comma case is also
    // too long but reports only the character message.
    const Case cases[] = {
        {"wp1", nullptr, "Name contains invalid characters."},
        {"ABCDEFGHIJK", nullptr, "Name is longer than 10 characters."},
        {"", nullptr, "Name can not be empty."},
        {"ab,cdefghijklm", nullptr, "Name contains invalid characters."},
        {"HILL/2", "HILL/2    ", nullptr},
        {"ABCDEFGHIJ", "ABCDEFGHIJ", nullptr},
    };
    for (const Case& c : cases)
    {
        Waypoint w;
        EXPECT_EQ(c.stored ? 1 : 0, w.SetName(std::string(c.text))) << c.text;
        EXPECT_EQ(c.stored ? c.stored : "WP        ", w.GetName()) << c.text;
        if (c.message)
        {
            EXPECT_EQ(std::vector<std::string>{c.message}, Messages(Waypoint::ValidateName(c.text))) << c.text;
        }
    }
    Waypoint w;
    // A null char pointer is refused without changing the name.
    EXPECT_EQ(0, w.SetName(static_cast<const char*>(nullptr)));
}

TEST(Waypoint, RemarkChecks)
{
    Waypoint w;
    // Remarks take up to 40 characters and may be empty, unlike names; lowercase text is refused.
    EXPECT_EQ(0, w.SetRemark(std::string(41, 'A')));
    EXPECT_EQ(std::vector<std::string>{"Remark is longer then 40 characters."},
              Messages(Waypoint::ValidateRemark(std::string(41, 'A'))));
    EXPECT_EQ(0, w.SetRemark("lower"));
    EXPECT_EQ(1, w.SetRemark(std::string(40, 'A')));
    EXPECT_EQ(1, w.SetRemark(""));
    EXPECT_EQ("", w.GetRemark());
}

TEST(Waypoint, SettingOneMemberOfAPairMakesTheGroupPresent)
{
    Waypoint w;
    // Setting only EPE turns the group on with EHE at 0; setting only the track does the same with
    // ground speed at 0.
    EXPECT_EQ(1, w.SetEPE(PositionError(10, &DistanceUnit::Meters)));
    EXPECT_EQ(1, w.HasPositionError());
    EXPECT_EQ(10.0f, w.GetEPE().GetValue());
    EXPECT_EQ(0.0f, w.GetEHE().GetValue());

    EXPECT_EQ(1, w.SetGroundTrack(GroundTrack(90, &AngleUnit::Degrees, &NorthReference::TrueNorth)));
    EXPECT_EQ(1, w.HasGroundSpeedTrack());
    EXPECT_EQ(90.0f, w.GetGroundTrack().GetValue());
    EXPECT_EQ(0.0f, w.GetGroundSpeed().GetValue());
}

TEST(Waypoint, AbsentGroupsHandOutTheDefaultsAndAreNotCompared)
{
    Waypoint a;
    Waypoint b;
    // Stored values of an absent group: set through a full construction
    // with the group flag off.
    Waypoint c("A", LatLonPosition(1, 2), 0, &WaypointIdentity::Friendly, "", 0, 0, GroundSpeed(10, &SpeedUnit::Kph),
               GroundTrack(10, &AngleUnit::Degrees, &NorthReference::TrueNorth), Waypoint::DefaultLastFixTime,
               Waypoint::DefaultModifiedTime, Waypoint::DefaultMagvar, Waypoint::DefaultElevation,
               Waypoint::DefaultAlertRadius, 0, PositionError(3, &DistanceUnit::Meters),
               PositionError(4, &DistanceUnit::Meters));
    // With the group flags at 0, the getters hand out defaults rather than the 3 m and 4 m passed
    // in.
    EXPECT_EQ(0, c.HasPositionError());
    EXPECT_EQ(0.0f, c.GetEHE().GetValue());
    EXPECT_EQ(0, c.HasGroundSpeedTrack());

    // Differing only in the EPE while both have the group: unequal (the
    // case without the group is in the table tests).
    a.SetEHE(PositionError(1, &DistanceUnit::Meters));
    b.SetEHE(PositionError(1, &DistanceUnit::Meters));
    a.SetEPE(PositionError(2, &DistanceUnit::Meters));
    b.SetEPE(PositionError(3, &DistanceUnit::Meters));
    EXPECT_TRUE(a != b);
}

TEST(Waypoint, MovingStampsTheFirstFixOnly)
{
    Waypoint w;
    // Any nonzero value counts as moving. The first change stamps the last fix with the current
    // time; a fix already set is kept when moving is set again.
    EXPECT_EQ(1, w.SetMoving(5));
    EXPECT_EQ(1, w.IsMoving());
    EXPECT_TRUE(w.GetLastFixTime() != Waypoint::DefaultLastFixTime);
    EXPECT_LE(SecondsApart(w.GetLastFixTime(), Now()), 2);

    const ZuluDateTime fix(2010, 5, 1, 12, 0, 0);
    w.SetLastFixTime(fix);
    w.SetMoving(1);
    EXPECT_TRUE(w.GetLastFixTime() == fix);
    w.SetMoving(0);
    EXPECT_EQ(0, w.IsMoving());
}

TEST(Waypoint, StampTakesTheCurrentTime)
{
    Waypoint w;
    ASSERT_EQ(1, w.StampModifiedTime());
    EXPECT_LE(SecondsApart(w.GetModifiedTime(), Now()), 2);
}

TEST(Waypoint, ConstructionAppliesEachValueThroughItsSetter)
{
    const ZuluDateTime fix(2011, 2, 3, 4, 5, 6);
    const Waypoint w("bad name", LatLonPosition(10, 20), 7, &WaypointIdentity::Hostile, "GOOD REMARK", 1, 1,
                     GroundSpeed(50, &SpeedUnit::Kts), GroundTrack(5000, &AngleUnit::Degrees, &NorthReference::TrueNorth),
                     fix, ZuluDateTime(2012, 1, 1, 0, 0, 0), Magvar(3, &MagvarUnit::Degrees, &MagvarType::Local),
                     Elevation(100, &ElevationUnit::Feet, &ElevationReference::HAE), Distance(2, &DistanceUnit::Meters),
                     1, PositionError(5, &DistanceUnit::Meters), PositionError(6, &DistanceUnit::Meters));
    // The name is refused and stays the default, SA 7 reads back as 1, and the 2 m alert radius is
    // not taken, leaving 5 m.
    EXPECT_EQ("WP        ", w.GetName());
    EXPECT_TRUE(w.GetPosition() == LatLonPosition(10, 20));
    EXPECT_EQ(1, w.GetSAEnabled());
    EXPECT_EQ(&WaypointIdentity::Hostile, w.GetIdentity());
    EXPECT_EQ("GOOD REMARK", w.GetRemark());
    EXPECT_TRUE(w.GetLastFixTime() == fix);
    // The track of 5000 degrees is refused by its own constructor (360).
    EXPECT_EQ(1, w.HasGroundSpeedTrack());
    EXPECT_EQ(360.0f, w.GetGroundTrack().GetValue());
    EXPECT_EQ(&ElevationReference::HAE, w.GetElevation().GetReference());
    EXPECT_TRUE(w.GetAlertRadius().IsEqual(Distance(5, &DistanceUnit::Meters)));
    EXPECT_EQ(1, w.HasPositionError());
    EXPECT_EQ(6.0f, w.GetEPE().GetValue());
}

TEST(Waypoint, AssignCopiesEveryFieldAndANullIdentityIsRefused)
{
    Waypoint source;
    source.SetName(std::string("SOURCE"));
    source.SetMoving(1);
    source.SetEHE(PositionError(7, &DistanceUnit::Feet));
    source.SetGroundSpeed(GroundSpeed(12, &SpeedUnit::Mph));
    source.SetRemark("R");
    // A null identity is refused and Unknown kept; Assign then copies every field set here, so the
    // two compare equal.
    EXPECT_EQ(0, source.SetIdentity(nullptr));
    Waypoint target;
    target.Assign(source);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(&WaypointIdentity::Unknown, target.GetIdentity());
}
