/*
 * Tests the alert database through a fixture mission that holds twenty waypoints, with waypoint 12
 * named BRIDGE. Each test creates alerts with CreateAlert and casts the stored record to its
 * class. It then checks names, per-class validation, list limits, type changes, copies and
 * observer events against the expected values. Import tests fill an "Alert" table in a
 * MemoryArchive by hand and compare the returned validation messages with exact text. The last
 * test exports one alert of each class and imports them into a second database.
 */
#include <gtest/gtest.h>

#include "MemoryArchive.h"
#include "MissionTestSupport.h"

namespace
{

class AlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Twenty waypoints give the area-limit test numbers up to 20, so waypoint 21 is one that
        // does not exist.
        for (unsigned n = 1; n <= 20; ++n)
            AddWaypoint(mission, n);
        mission.GetWaypointDatabase()->SetName(12, "BRIDGE");
        // The pointer refers into mission, so it is valid for the whole life of the fixture.
        alerts = mission.GetAlertDatabase();
    }

    // Make ignores the result of CreateAlert: if creation fails or the stored class is not Kind,
    // dynamic_cast returns null, and tests that go on to use the pointer check it first.
    template <typename Kind>
    Kind* Make(unsigned number, const AlertType& type)
    {
        alerts->CreateAlert(number, &type, nullptr);
        return dynamic_cast<Kind*>(alerts->GetAlert(number));
    }

    // An "Alert" table with one row per alert number, the cells left empty.
    MemoryArchive& Table(std::initializer_list<unsigned> numbers)
    {
        // An empty database exports the full Alert column set with no rows, so the hand-made rows
        // have exactly the columns Import reads.
        AlertDatabase empty(mission.GetWaypointDatabase());
        empty.Export(archive);
        for (unsigned n : numbers)
        {
            const int row = archive.AddRow("Alert");
            archive.SetCell("Alert", row, "Number", std::to_string(n));
            // Each row starts with a valid mode, so only rows that override Mode can fail on it.
            archive.SetCell("Alert", row, "Mode", "DIS");
        }
        return archive;
    }

    // Rows are indexes in insertion order, not alert numbers: Table({34, 5}) makes row 0 alert 34
    // and row 1 alert 5.
    void Set(int row, const std::string& column, const std::optional<std::string>& text)
    {
        archive.SetCell("Alert", row, column, text);
    }

    MissionDatabase mission;
    AlertDatabase* alerts = nullptr;
    MemoryArchive archive;
};

} // namespace

// Names are padded to ten characters. An unnamed circle shows UNUSED, then tracks its waypoint's
// current name until SetName fixes it.
TEST_F(AlertTest, AnUnnamedAlertFollowsItsReferenceWaypoint)
{
    auto* hazard = Make<AlertCircle>(1, AlertType::Hazard);
    ASSERT_TRUE(hazard);
    EXPECT_EQ("UNUSED    ", hazard->GetName());
    hazard->SetWaypoint(12);
    EXPECT_EQ("BRIDGE    ", hazard->GetName());
    // Renaming waypoint 12 changes the alert's name without any call on the alert.
    mission.SetName(12, "RIVER");
    EXPECT_EQ("RIVER     ", hazard->GetName());
    EXPECT_EQ(1, hazard->SetName("HAZ1"));
    mission.SetName(12, "LAKE");
    EXPECT_EQ("HAZ1      ", hazard->GetName());
    EXPECT_EQ(1, hazard->IsNameSet());
}

TEST_F(AlertTest, LineNamesAndDefaultNames)
{
    auto* line = Make<AlertLine>(1, AlertType::PhaseLine);
    line->SetSecondWaypoint(12);
    EXPECT_EQ("BRIDGE    ", line->GetName());
    // The name comes from the first waypoint here: once waypoint 3 is deleted and Update runs, the
    // line shows UNUSED even though its second waypoint is still 12.
    line->SetFirstWaypoint(3);
    mission.GetWaypointDatabase()->DeleteWaypoint(3);
    line->Update();
    EXPECT_EQ("UNUSED    ", line->GetName());

    // Default names differ by class: USED for position alerts, TIME for time alerts, and UNUSED
    // for an area until it has a waypoint.
    EXPECT_EQ("USED      ", Make<AlertPosition>(2, AlertType::PositionError2D)->GetName());
    EXPECT_EQ("TIME      ", Make<AlertTime>(3, AlertType::TimeDate)->GetName());
    auto* area = Make<AlertArea>(4, AlertType::Area);
    EXPECT_EQ("UNUSED    ", area->GetName());
    area->AppendWaypoint(12);
    EXPECT_EQ("BRIDGE    ", area->GetName());
}

TEST_F(AlertTest, ClassValidation)
{
    auto* area = Make<AlertArea>(1, AlertType::Area);
    area->AppendWaypoint(1);
    area->AppendWaypoint(2);
    Make<AlertCircle>(2, AlertType::Anchor);
    auto* line = Make<AlertLine>(3, AlertType::BoundaryLine);
    line->SetFirstWaypoint(1);
    Make<AlertRectangle>(4, AlertType::Corridor);
    auto* time = Make<AlertTime>(5, AlertType::TimeDate);
    time->SetDateTime(ZuluDateTime(2020, 6, 1, 10, 0, 0));
    Make<AlertPosition>(6, AlertType::PositionError1D);
    // Only incomplete geometry is reported: 2 area waypoints, an anchor with none, a boundary line
    // with one, and a corridor with none. The time and position alerts add no message.
    EXPECT_EQ((std::vector<std::string>{"ALERT 01: Area alert requires at least 3 waypoints.",
                                        "ALERT 02: Anchor alert requires a waypoint.",
                                        "ALERT 03: Boundary Line alert requires two waypoints.",
                                        "ALERT 04: Corridor alert requires two waypoints."}),
              Messages(alerts->Validate()));
}

TEST_F(AlertTest, AreaListLimits)
{
    auto* area = Make<AlertArea>(1, AlertType::Area);
    // The list holds 15 waypoints at most; indexes run 0 to 14.
    for (unsigned n = 1; n <= 15; ++n)
        ASSERT_EQ(1, area->AppendWaypoint(n));
    EXPECT_EQ(0, area->AppendWaypoint(16));
    EXPECT_EQ(0, area->InsertWaypoint(16, 0));
    // Arguments are waypoint number then index; 21 is refused because the fixture has only 20
    // waypoints.
    EXPECT_EQ(0, area->SetWaypoint(21, 0));
    EXPECT_EQ(1, area->SetWaypoint(20, 14));
    EXPECT_EQ(0, area->SetWaypoint(19, 15));
    EXPECT_EQ(20u, area->GetWaypoint(14));
    // An index past the list reads as 0.
    EXPECT_EQ(0u, area->GetWaypoint(15));
    EXPECT_EQ(std::vector<std::string>{"Area list is too long"},
              Messages(AlertArea::ValidateWaypointList(std::vector<unsigned>(16, 1))));
}

TEST_F(AlertTest, TimeRemarks)
{
    auto* time = Make<AlertTime>(1, AlertType::TimeDate);
    // 41 characters is one over the 40-character limit. Lowercase letters and commas are also
    // refused, while an empty remark is accepted.
    EXPECT_EQ(0, time->SetRemark(std::string(41, 'A')));
    EXPECT_EQ(std::vector<std::string>{"Remark is longer than 40 characters."},
              Messages(AlertTime::ValidateRemark(std::string(41, 'A'))));
    EXPECT_EQ(std::vector<std::string>{"Remark contains invalid characters."},
              Messages(AlertTime::ValidateRemark("A,B")));
    EXPECT_EQ(0, time->SetRemark("lower"));
    EXPECT_EQ(1, time->SetRemark(""));
    EXPECT_EQ(std::vector<std::string>{"Type is incompatible with AlertTime"},
              Messages(time->ValidateType(&AlertType::Area)));
}

TEST_F(AlertTest, CreateAndChangeType)
{
    EventRecorder recorder;
    alerts->AddObserver(&recorder);
    // A new time alert starts disabled and dated 1 Jan 2007 00:00:00.
    EXPECT_EQ(1, alerts->CreateAlert(1, &AlertType::TimeDate, nullptr));
    auto* time = dynamic_cast<AlertTime*>(alerts->GetAlert(1));
    ASSERT_TRUE(time);
    EXPECT_EQ(&AlertMode::Disabled, time->GetMode());
    EXPECT_TRUE(time->GetDateTime() == ZuluDateTime(2007, 1, 1, 0, 0, 0));
    // Numbers already in use, 0 and 34 are all refused, as is a null type. Only the one successful
    // creation raised an event.
    EXPECT_EQ(0, alerts->CreateAlert(1, &AlertType::Hazard, nullptr));
    EXPECT_EQ(0, alerts->CreateAlert(0, &AlertType::Hazard, nullptr));
    EXPECT_EQ(0, alerts->CreateAlert(34, &AlertType::Hazard, nullptr));
    // A type that no class serves stores nothing.
    EXPECT_EQ(0, alerts->CreateAlert(2, nullptr, nullptr));
    EXPECT_EQ(nullptr, alerts->GetAlert(2));
    EXPECT_EQ(1u, recorder.events.size());

    auto* hazard = Make<AlertCircle>(3, AlertType::Hazard);
    hazard->SetWaypoint(12);
    hazard->SetDistance(Distance(2, &DistanceUnit::Miles));
    hazard->SetMode(&AlertMode::Enabled);
    recorder.events.clear();
    // Hazard and Anchor share the circle class, so the same object is kept with its waypoint and
    // name, and one event is raised.
    EXPECT_EQ(1, alerts->ChangeAlertType(3, &AlertType::Anchor));
    EXPECT_EQ(hazard, alerts->GetAlert(3));
    EXPECT_EQ(12u, hazard->GetWaypoint());
    EXPECT_EQ("BRIDGE    ", hazard->GetName());
    EXPECT_EQ(1u, recorder.events.size());

    // Corridor needs another class, so a new record replaces the circle. It keeps the mode but
    // resets the waypoint and name, and takes rhumb line and 5 m as defaults.
    EXPECT_EQ(1, alerts->ChangeAlertType(3, &AlertType::Corridor));
    auto* corridor = dynamic_cast<AlertRectangle*>(alerts->GetAlert(3));
    ASSERT_TRUE(corridor);
    EXPECT_EQ(0u, corridor->GetFirstWaypoint());
    EXPECT_EQ("UNUSED    ", corridor->GetName());
    EXPECT_EQ(&AlertMode::Enabled, corridor->GetMode());
    EXPECT_EQ(&NavigationComputation::RhumbLine, corridor->GetCalcType());
    EXPECT_TRUE(corridor->GetDistance().IsEqual(Distance(5, &DistanceUnit::Meters)));

    // An explicitly set name survives the class change.
    corridor->SetName("KEEP");
    EXPECT_EQ(1, alerts->ChangeAlertType(3, &AlertType::PositionError3D));
    EXPECT_EQ("KEEP      ", alerts->GetAlert(3)->GetName());
    EXPECT_EQ(1, alerts->GetAlert(3)->IsNameSet());

    recorder.events.clear();
    // Re-applying the current type returns 0 for the time and area alerts. For the phase line it
    // returns 1 and raises event code 7.
    EXPECT_EQ(0, alerts->ChangeAlertType(1, &AlertType::TimeDate));
    Make<AlertArea>(4, AlertType::Area);
    recorder.events.clear();
    EXPECT_EQ(0, alerts->ChangeAlertType(4, &AlertType::Area));
    Make<AlertLine>(5, AlertType::PhaseLine);
    recorder.events.clear();
    EXPECT_EQ(1, alerts->ChangeAlertType(5, &AlertType::PhaseLine));
    EXPECT_EQ((std::vector<int>{7}), recorder.Codes());
}

TEST_F(AlertTest, EnabledAreaAlertLimit)
{
    for (unsigned n = 1; n <= 4; ++n)
    {
        auto* area = Make<AlertArea>(n, AlertType::Area);
        for (unsigned w = 1; w <= 3; ++w)
            area->AppendWaypoint(w);
        // Alerts 1 and 2 are enabled; enabling alert 3 then exceeds the limit by 1, which puts
        // that limit at two enabled area alerts.
        area->SetMode(n <= 2 ? &AlertMode::Enabled : &AlertMode::Disabled);
    }
    EXPECT_TRUE(alerts->Validate().IsValid());
    alerts->GetAlert(3)->SetMode(&AlertMode::Enabled);
    Make<AlertCircle>(5, AlertType::Hazard);
    EXPECT_EQ(3u, alerts->GetEnabledAreaAlertCount());
    EXPECT_EQ((std::vector<std::string>{"ALERT 05: Hazard alert requires a waypoint.",
                                        "Enabled area alerts exceeded by 1."}),
              Messages(alerts->Validate()));
}

TEST_F(AlertTest, CopiesAndRanges)
{
    auto* hazard = Make<AlertCircle>(1, AlertType::Hazard);
    hazard->SetName("H");
    // Copies of alert 1 go to numbers 1 to 3. They belong to the database, while Clone produces an
    // alert with no owner.
    EXPECT_EQ(1, alerts->CopyAlertToRange(1, 1, 3));
    EXPECT_TRUE(alerts->GetAlert(3)->IsEqual(*hazard));
    EXPECT_EQ(alerts, alerts->GetAlert(3)->GetOwner());
    std::unique_ptr<Alert> clone(hazard->Clone());
    EXPECT_EQ(nullptr, clone->GetOwner());
    EXPECT_EQ(1, alerts->SetModeRange(&AlertMode::Enabled, 1, 33));
    EXPECT_EQ(&AlertMode::Enabled, alerts->GetAlert(2)->GetMode());
    // Number 4 is empty, so the call returns 0. Count reaching zero after deleting only alert 1
    // shows that alerts 2 and 3 were still removed.
    EXPECT_EQ(0, alerts->DeleteRange(2, 4));
    EXPECT_EQ(1, alerts->DeleteRange(1, 1));
    EXPECT_EQ(0u, alerts->GetCount());
}

TEST_F(AlertTest, AssignCopiesTheClassFieldsKeepsTheOwnerAndReportsOnce)
{
    auto* held = Make<AlertRectangle>(1, AlertType::Corridor);
    AlertRectangle source(mission.GetWaypointDatabase(), &AlertType::BufferZone, "CORR2", &AlertMode::Enabled,
                          &NavigationComputation::GreatCircle, 4, 12, Distance(2.0f, &DistanceUnit::NauticalMiles),
                          nullptr);
    EventRecorder recorder;
    alerts->AddObserver(&recorder);
    // Assigning an alert to itself raises no event. Assigning from an unowned source copies its
    // fields, keeps the database as owner, and reports one change for number 1.
    held->Assign(*held);
    EXPECT_TRUE(recorder.events.empty());
    held->Assign(source);
    EXPECT_TRUE(held->IsEqual(source));
    EXPECT_EQ(alerts, held->GetOwner());
    EXPECT_EQ((std::vector<EventRecorder::Event>{{alerts, DBEventAlertChanged, 1}}), recorder.events);

    auto* area = Make<AlertArea>(2, AlertType::Area);
    AlertArea list(mission.GetWaypointDatabase(), nullptr, &AlertMode::Disabled, &AlertAreaMode::Outside, nullptr);
    list.AppendWaypoint(12);
    list.AppendWaypoint(3);
    // The copied list starts with waypoint 12, so the unnamed area is named BRIDGE.
    area->Assign(list);
    EXPECT_TRUE(area->IsEqual(list));
    EXPECT_EQ("BRIDGE    ", area->GetName());
    alerts->RemoveObserver(&recorder);
}

TEST_F(AlertTest, ImportRows)
{
    Table({34, 5, 5, 6, 7, 8, 9, 10});
    Set(0, "Type", "HAZ");
    Set(1, "Type", "XYZ");
    Set(2, "Type", "hazard");
    Set(3, "Type", "hazard");     // 6: a second row 6 follows
    Set(4, "Type", "AREA");       // 7: three waypoints, a gap, one more
    Set(4, "WP1", "001");
    Set(4, "WP2", "002");
    Set(4, "WP3", "003");
    Set(4, "WP5", "005");
    Set(5, "Type", "TIME");       // 8: a date without a time
    Set(5, "Date", "01-JAN-2015");
    Set(6, "Type", "HAZ");        // 9: empty centre, radius in NM, enabled
    Set(6, "Distance", "1.5");
    Set(6, "DistanceUnits", "NM");
    Set(6, "Mode", "en");
    Set(7, "Type", "ANCH");       // 10: an unknown mode
    Set(7, "Mode", "ON");
    Set(7, "Name", "GATE");
    const int again = archive.AddRow("Alert");
    archive.SetCell("Alert", again, "Number", "6");
    archive.SetCell("Alert", again, "Type", "ANCH");

    // Row-by-row outcomes: 34 is out of range, and XYZ fails alert 5 while the next row 5
    // ("hazard") succeeds. A date without a time leaves alert 8 with the default date. Mode ON
    // fails alert 10, but it is still stored with its name. The second row 6 is reported as a
    // duplicate and alert 6 stays Hazard.
    EXPECT_EQ((std::vector<std::string>{"Alert number 34 is invalid (valid range is 1 to 33).",
                                        "ALERT 05: Invalid alert type.", "ALERT 08: Invalid Date/Time.",
                                        "ALERT 10: Invalid alert mode.", "Alert number 06 found multiple times."}),
              Messages(alerts->Import(archive)));
    // The cursor ends on the last row that reached creation.
    EXPECT_EQ(6u, alerts->GetCursor());
    EXPECT_EQ(&AlertType::Hazard, alerts->GetAlert(5)->GetType());
    // Waypoint columns are read up to the first empty one, so WP5 after the gap at WP4 is ignored.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), dynamic_cast<AlertArea*>(alerts->GetAlert(7))->GetWaypoints());
    EXPECT_TRUE(dynamic_cast<AlertTime*>(alerts->GetAlert(8))->GetDateTime() == AlertTime::DefaultDateTime);
    auto* circle = dynamic_cast<AlertCircle*>(alerts->GetAlert(9));
    EXPECT_EQ(0u, circle->GetWaypoint());
    EXPECT_EQ(&DistanceUnit::NauticalMiles, circle->GetDistance().GetUnit());
    EXPECT_EQ(&AlertMode::Enabled, circle->GetMode());
    EXPECT_EQ(&AlertType::Hazard, alerts->GetAlert(6)->GetType());
    EXPECT_EQ("GATE      ", alerts->GetAlert(10)->GetName());
}

TEST_F(AlertTest, ImportWithoutAColumnChangesNothing)
{
    Make<AlertCircle>(1, AlertType::Hazard);
    Table({2});
    archive.RemoveColumn("Alert", "Remark");
    // A missing column produces one message and leaves the existing alert 1 in place; an archive
    // with no Alert table produces a different message.
    EXPECT_EQ(std::vector<std::string>{"Alert table is missing the Remark column."},
              Messages(alerts->Import(archive)));
    EXPECT_TRUE(alerts->GetAlert(1));
    MemoryArchive none;
    EXPECT_EQ(std::vector<std::string>{"Alert data not found in file."}, Messages(alerts->Import(none)));
}

TEST_F(AlertTest, EveryClassReadsBackWhatItWrote)
{
    Make<AlertCircle>(1, AlertType::Hazard);
    auto* area = Make<AlertArea>(2, AlertType::Area);
    for (unsigned w : {4u, 5u, 6u})
        area->AppendWaypoint(w);
    area->SetAreaMode(&AlertAreaMode::Outside);
    area->SetName("ZONE");
    auto* line = Make<AlertLine>(3, AlertType::BoundaryLine);
    line->SetFirstWaypoint(7);
    line->SetSecondWaypoint(8);
    auto* rectangle = Make<AlertRectangle>(4, AlertType::BufferZone);
    rectangle->SetFirstWaypoint(9);
    rectangle->SetSecondWaypoint(12);
    rectangle->SetCalcType(&NavigationComputation::GreatCircle);
    rectangle->SetDistance(Distance(250, &DistanceUnit::Yards));
    Make<AlertPosition>(5, AlertType::PositionError1D)->SetErrorLimit(Distance(30, &DistanceUnit::Feet));
    auto* time = Make<AlertTime>(6, AlertType::TimeDate);
    time->SetDateTime(ZuluDateTime(2019, 12, 31, 23, 59, 58));
    time->SetRemark("NEW YEAR");
    time->SetMode(&AlertMode::Enabled);
    ASSERT_EQ(1, alerts->Export(archive));
    // A hazard with no centre waypoint writes an empty WP1 cell. Enumerations are written as short
    // codes such as HAZ, OUT, GC and EN.
    EXPECT_FALSE(archive.Cell("Alert", 0, "WP1"));
    EXPECT_EQ("HAZ", *archive.Cell("Alert", 0, "Type"));
    EXPECT_EQ("OUT", *archive.Cell("Alert", 1, "AreaMode"));
    EXPECT_EQ("GC", *archive.Cell("Alert", 3, "CalcType"));
    EXPECT_EQ("EN", *archive.Cell("Alert", 5, "Mode"));

    AlertDatabase copy(mission.GetWaypointDatabase());
    const ValidationResponse response = copy.Import(archive);
    EXPECT_FALSE(response.HasMessages()) << response.GetMessages();
    // Reading the export back gives no messages and an equal database, and the empty centre comes
    // back as waypoint 0.
    EXPECT_EQ(1, copy.IsEqual(*alerts));
    EXPECT_EQ(0u, dynamic_cast<AlertCircle*>(copy.GetAlert(1))->GetWaypoint());
}
