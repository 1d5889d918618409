/*
 * Builds the shared data of the mission file tests. It fills a sample mission through its
 * waypoint, route and alert databases, and lists the legs of every route slot in order. It also
 * turns a plain body into tsd file bytes and reports the QuendelErrorLst number a tsd reader
 * throws. MakeTsdFile takes whatever mission key is set when it is called, so the key has to be
 * written first, as MissionFilesTest::SetUp does.
 */
#include "tests/mission/files/FilesTestSupport.h"

#include <cstring>

#include "core/Cipher.h"
#include "core/Measurement.h"
#include "core/Sha1.h"
#include "core/ZuluDateTime.h"
#include "mission/files/TSDArchiver.h"

void BuildSampleMission(MissionDatabase& mission)
{
    WaypointDatabase* waypoints = mission.GetWaypointDatabase();
    // Each waypoint n gets its own position and time: n = 1 gives latitude -32.876543211 and
    // longitude -140.12345679, and n = 12 gives month 12, day 24, 12:36:48.
    for (unsigned n = 1; n <= 12; ++n)
    {
        mission.CreateWaypoint(n, 1);
        waypoints->SetPosition(n, LatLonAt(-40.0 + 7.123456789 * n, -170.0 + 29.87654321 * n));
        waypoints->SetModifiedTime(n, ZuluDateTime(2011, n, 2 * n, n, 3 * n, 4 * n));
    }
    waypoints->SetName(2, "ALPHA-2");
    waypoints->SetRemark(2, "BRIDGE 2/3 NORTH");
    // The optional fields go to waypoints 3 to 8 only, so the other waypoints keep just a position
    // and time, plus a name and remark on 2.
    mission.SetMoving(3, 1);
    mission.SetEHE(3, PositionError(12, &DistanceUnit::Feet));
    mission.SetEPE(3, PositionError(4.5f, &DistanceUnit::Meters));
    mission.SetGroundSpeed(3, GroundSpeed(30, &SpeedUnit::Mph));
    mission.SetGroundTrack(3, GroundTrack(271.5f, &AngleUnit::Degrees, &NorthReference::TrueNorth));
    mission.SetLastFixTime(3, ZuluDateTime(2019, 12, 31, 23, 59, 58));
    mission.SetMagvar(4, Magvar(-2.5f, &MagvarUnit::Degrees, &MagvarType::Local));
    mission.SetElevation(5, Elevation(-120, &ElevationUnit::Feet, &ElevationReference::HAE));
    mission.SetIdentity(6, &WaypointIdentity::Hostile);
    mission.SetAlertRadius(7, Distance(0.25f, &DistanceUnit::NauticalMiles));
    mission.SetSAEnabled(8, 1);

    RouteDatabase* routes = mission.GetRouteDatabase();
    // Route slot 2 is left empty and route 3 is created with a null name, so readers and LegLists
    // meet both a gap and an unnamed route.
    routes->CreateRoute(1, "NORTH RUN");
    for (unsigned leg : {5u, 7u, 9u})
        routes->AppendLegToRoute(leg, 1);
    routes->CreateRoute(3, nullptr);
    routes->AppendLegToRoute(12, 3);
    routes->CreateRoute(4, "LOOP");
    for (unsigned leg : {9u, 5u, 7u, 5u})
        routes->AppendLegToRoute(leg, 4);
    routes->GetRoute(4)->SetAlertRadius(Distance(2, &DistanceUnit::Kilometers));
    routes->GetRoute(4)->SetSAEnabled(1);

    AlertDatabase* alerts = mission.GetAlertDatabase();
    alerts->CreateAlert(2, &AlertType::PhaseLine, "LINE");
    // The casts rely on CreateAlert building the class that matches each AlertType; any other
    // class makes the pointer null before its first use.
    auto* line = dynamic_cast<AlertLine*>(alerts->GetAlert(2));
    line->SetFirstWaypoint(1);
    line->SetSecondWaypoint(2);
    alerts->CreateAlert(4, &AlertType::Hazard, nullptr);
    auto* hazard = dynamic_cast<AlertCircle*>(alerts->GetAlert(4));
    hazard->SetWaypoint(3);
    hazard->SetDistance(Distance(150, &DistanceUnit::Yards));
    hazard->SetMode(&AlertMode::Enabled);
    alerts->CreateAlert(6, &AlertType::Corridor, "CORRIDOR");
    auto* corridor = dynamic_cast<AlertRectangle*>(alerts->GetAlert(6));
    corridor->SetFirstWaypoint(4);
    corridor->SetSecondWaypoint(5);
    corridor->SetDistance(Distance(1.5f, &DistanceUnit::Miles));
    corridor->SetCalcType(&NavigationComputation::RhumbLine);
    alerts->CreateAlert(8, &AlertType::TimeDate, "WAKE UP");
    auto* time = dynamic_cast<AlertTime*>(alerts->GetAlert(8));
    time->SetDateTime(ZuluDateTime(2020, 2, 29, 6, 30, 0));
    time->SetRemark("RENDEZVOUS");
    alerts->CreateAlert(10, &AlertType::PositionError2D, nullptr);
    dynamic_cast<AlertPosition*>(alerts->GetAlert(10))->SetErrorLimit(Distance(25, &DistanceUnit::Meters));
    alerts->CreateAlert(12, &AlertType::Area, "BOX");
    auto* area = dynamic_cast<AlertArea*>(alerts->GetAlert(12));
    for (unsigned w : {6u, 8u, 10u, 11u})
        area->AppendWaypoint(w);
    area->SetAreaMode(&AlertAreaMode::Outside);
}

std::vector<std::vector<unsigned>> LegLists(MissionDatabase& mission)
{
    std::vector<std::vector<unsigned>> lists;
    // The result always has MaxRoutes entries, and an absent route gives an empty list, the same
    // as a route with no legs.
    for (unsigned n = 1; n <= RouteDatabase::MaxRoutes; ++n)
    {
        const Route* route = mission.GetRouteDatabase()->GetRoute(n);
        lists.push_back(route ? route->GetLegs() : std::vector<unsigned>{});
    }
    return lists;
}

std::string MakeTsdFile(std::vector<unsigned char> body)
{
    // Pads with zero bytes up to the length the cipher requires for this body size.
    body.resize(Cipher::GetPaddedLength(static_cast<unsigned>(body.size())), 0);
    // The first DigestLength bytes are overwritten with the SHA-1 of every byte after them,
    // padding included; a padded body shorter than a digest gets no digest.
    if (body.size() >= Sha1::DigestLength)
    {
        Sha1 digest;
        digest.Compute(body.data() + Sha1::DigestLength, static_cast<unsigned>(body.size() - Sha1::DigestLength), 0);
        std::memcpy(body.data(), digest.GetDigest(), Sha1::DigestLength);
    }
    unsigned char key[KeyLength];
    // A false return is recorded as a test failure, and the function still goes on to encipher the
    // body.
    EXPECT_TRUE(GetMissionKey(key));
    Cipher cipher;
    cipher.SetKey(key, KeyLength);
    // Enciphers in place, with the body as both source and destination.
    cipher.Encrypt(body.data(), body.data(), static_cast<unsigned>(body.size()), 16);
    // The notice is built with its explicit length, so any zero bytes in it are kept ahead of the
    // cipher text.
    return std::string(TSDNotice, TSDNoticeLength) + std::string(body.begin(), body.end());
}

int ReadTsd(const std::string& path, ValidationResponse& response)
{
    // The reader is constructed only so that its constructor reads the file; anything it throws
    // becomes the return value through ThrownNumber.
    return ThrownNumber([&] { TSDUnarchiver reader(path, response); });
}
