// The merge, with the user's answers given through the question seam.
#include <gtest/gtest.h>

#include <deque>

#include "core/Measurement.h"
#include "mission/MissionDatabase.h"
#include "mission/files/MergeDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"
#include "tests/mission/files/FilesTestSupport.h"

namespace
{

struct Question
{
    int kind;
    int number;
    std::string existing;
    std::string incoming;
    int usage;
    bool operator==(const Question& other) const
    {
        return kind == other.kind && number == other.number && existing == other.existing &&
               incoming == other.incoming && usage == other.usage;
    }
};

std::ostream& operator<<(std::ostream& out, const Question& q)
{
    return out << "{" << q.kind << ", " << q.number << ", '" << q.existing << "', '" << q.incoming << "', " << q.usage
               << "}";
}

// Answers each question from a script and notes what it was asked.
class ScriptedMerge : public MergeDatabase
{
public:
    ScriptedMerge(MissionDatabase* target, std::deque<int> answers)
        : MergeDatabase(target), m_Answers(std::move(answers))
    {
    }

    std::vector<Question> asked;

protected:
    int AskUser(MergeDatabaseDlg& dialog) override
    {
        asked.push_back({dialog.GetKind(), dialog.GetNumber(), dialog.GetExistingText(), dialog.GetNewText(),
                         dialog.GetUsage()});
        if (m_Answers.empty())
        {
            ADD_FAILURE() << "unexpected question " << asked.back();
            return MergeDatabaseDlg::Cancel;
        }
        const int answer = m_Answers.front();
        m_Answers.pop_front();
        return answer;
    }

private:
    std::deque<int> m_Answers;
};

std::string Padded(const char* name)
{
    std::string text = name;
    text.resize(10, ' ');
    return text;
}

std::string Trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Target: waypoints 1 to 6 named "OLD<n>", waypoint 5 used by route 2 and
// hazard alert 3. Incoming: waypoints 4 to 8 named "NEW<n>", route 2 with
// legs 4, 5, 8, route 6 with leg 7, alert 3 a corridor from 5 to 4.
class MergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (unsigned n = 1; n <= 6; ++n)
            Add(target, n, "OLD");
        target.GetRouteDatabase()->CreateRoute(2, "OLD ROUTE");
        target.GetRouteDatabase()->AppendLegToRoute(5, 2);
        target.GetRouteDatabase()->AppendLegToRoute(1, 2);
        target.GetAlertDatabase()->CreateAlert(3, &AlertType::Hazard, "OLD HAZARD");
        dynamic_cast<AlertCircle*>(target.GetAlertDatabase()->GetAlert(3))->SetWaypoint(5);

        for (unsigned n = 4; n <= 8; ++n)
            Add(incoming, n, "NEW");
        incoming.GetRouteDatabase()->CreateRoute(2, "NEW ROUTE");
        for (unsigned leg : {4u, 5u, 8u})
            incoming.GetRouteDatabase()->AppendLegToRoute(leg, 2);
        incoming.GetRouteDatabase()->CreateRoute(6, "SIX");
        incoming.GetRouteDatabase()->AppendLegToRoute(7, 6);
        incoming.GetAlertDatabase()->CreateAlert(3, &AlertType::Corridor, "NEW CORR");
        auto* corridor = dynamic_cast<AlertRectangle*>(incoming.GetAlertDatabase()->GetAlert(3));
        corridor->SetFirstWaypoint(5);
        corridor->SetSecondWaypoint(4);
        corridor->SetDistance(Distance(3, &DistanceUnit::Kilometers));
        corridor->SetCalcType(&NavigationComputation::RhumbLine);
        corridor->SetMode(&AlertMode::Enabled);
    }

    static void Add(MissionDatabase& mission, unsigned n, const char* prefix)
    {
        mission.CreateWaypoint(n, 1);
        mission.SetName(n, prefix + std::to_string(n));
        mission.SetPosition(n, LatLonAt(n, prefix[0] == 'N' ? -2.0 * n : 2.0 * n));
    }

    std::vector<Question> Run(std::deque<int> answers)
    {
        ScriptedMerge merge(&target, std::move(answers));
        merge.Merge(&incoming);
        return merge.asked;
    }

    MissionDatabase target;
    MissionDatabase incoming;
};

} // namespace

TEST(Merge, IntoAnEmptyMissionCopiesEverythingWithoutAQuestion)
{
    MissionDatabase source;
    BuildSampleMission(source);
    MissionDatabase empty;
    ScriptedMerge merge(&empty, {});
    merge.Merge(&source);
    EXPECT_TRUE(merge.asked.empty());
    EXPECT_EQ(1, empty.IsEqual(source));
    EXPECT_EQ(LegLists(source), LegLists(empty));

    // Nothing to merge: nothing happens.
    merge.Merge(nullptr);
    EXPECT_EQ(1, empty.IsEqual(source));
}

TEST_F(MergeTest, YesReplacesAWaypointAndItsUsersGoFirst)
{
    EXPECT_EQ((std::vector<Question>{{0, 4, Padded("OLD4"), Padded("NEW4"), 0},
                                     {0, 5, Padded("OLD5"), Padded("NEW5"), MergeDatabaseDlg::UsedByRoutes | MergeDatabaseDlg::UsedByAlerts},
                                     {0, 6, Padded("OLD6"), Padded("NEW6"), 0}}),
              Run({MergeDatabaseDlg::No, MergeDatabaseDlg::Yes, MergeDatabaseDlg::Yes}));
    EXPECT_EQ("OLD4", Trimmed(target.GetName(4)));
    EXPECT_EQ("NEW5", Trimmed(target.GetName(5)));
    EXPECT_EQ(1, target.GetWaypoint(5).IsEqual(incoming.GetWaypoint(5)));
    EXPECT_EQ("NEW6", Trimmed(target.GetName(6)));
    EXPECT_EQ("NEW7", Trimmed(target.GetName(7)));
    // Declining waypoint 4 took the incoming route 2 and alert 3, which use
    // it, out of the merge; the target's own users of 5 were deleted when 5
    // was replaced.
    EXPECT_EQ(0, incoming.WaypointExists(4));
    EXPECT_EQ(nullptr, target.GetRouteDatabase()->GetRoute(2));
    EXPECT_EQ(nullptr, target.GetAlertDatabase()->GetAlert(3));
    ASSERT_NE(nullptr, target.GetRouteDatabase()->GetRoute(6));
    EXPECT_EQ(std::vector<unsigned>{7}, target.GetRouteDatabase()->GetRoute(6)->GetLegs());
}

TEST_F(MergeTest, AReplacedWaypointLetsTheIncomingRouteInWithoutAQuestion)
{
    // Yes for 4, 5 and 6: the target's route 2 and alert 3 used 5 and are
    // gone, so the incoming route 2 and alert 3 are copied without asking.
    EXPECT_EQ(3u, Run({MergeDatabaseDlg::Yes, MergeDatabaseDlg::Yes, MergeDatabaseDlg::Yes}).size());
    const Route* route = target.GetRouteDatabase()->GetRoute(2);
    ASSERT_NE(nullptr, route);
    EXPECT_EQ(Padded("NEW ROUTE"), route->GetName());
    EXPECT_EQ(std::vector<unsigned>({4, 5, 8}), route->GetLegs());
    // The corridor arrives with its own width and calculation type.
    const auto* corridor = dynamic_cast<const AlertRectangle*>(target.GetAlertDatabase()->GetAlert(3));
    ASSERT_NE(nullptr, corridor);
    EXPECT_EQ(1, corridor->IsEqual(*incoming.GetAlertDatabase()->GetAlert(3)));
    EXPECT_EQ(&NavigationComputation::RhumbLine, corridor->GetCalcType());
    EXPECT_EQ(1, corridor->GetDistance().IsEqual(Distance(3, &DistanceUnit::Kilometers)));
    EXPECT_EQ(&AlertMode::Enabled, corridor->GetMode());
}

TEST_F(MergeTest, NoLeavesTheWaypointAndDropsItsIncomingUsers)
{
    EXPECT_EQ(3u, Run({MergeDatabaseDlg::Yes, MergeDatabaseDlg::No, MergeDatabaseDlg::Yes}).size());
    EXPECT_EQ("OLD5", Trimmed(target.GetName(5)));
    EXPECT_EQ("NEW4", Trimmed(target.GetName(4)));
    // The incoming route 2 and alert 3 used waypoint 5: they were removed
    // from the incoming mission and the target keeps its own.
    EXPECT_EQ(nullptr, incoming.GetRouteDatabase()->GetRoute(2));
    EXPECT_EQ(nullptr, incoming.GetAlertDatabase()->GetAlert(3));
    ASSERT_NE(nullptr, target.GetRouteDatabase()->GetRoute(2));
    EXPECT_EQ(Padded("OLD ROUTE"), target.GetRouteDatabase()->GetRoute(2)->GetName());
    EXPECT_NE(nullptr, dynamic_cast<AlertCircle*>(target.GetAlertDatabase()->GetAlert(3)));
}

TEST_F(MergeTest, YesToAllAnswersTheRestOfTheMerge)
{
    // Yes to All at the first question replaces every later conflict,
    // routes and alerts included.
    target.GetRouteDatabase()->CreateRoute(6, "OLD SIX");
    target.GetRouteDatabase()->AppendLegToRoute(1, 6);
    EXPECT_EQ(1u, Run({MergeDatabaseDlg::YesToAll}).size());
    for (unsigned n = 4; n <= 8; ++n)
        EXPECT_EQ("NEW" + std::to_string(n), Trimmed(target.GetName(n)));
    EXPECT_EQ("OLD1", Trimmed(target.GetName(1)));
    EXPECT_EQ(Padded("SIX"), target.GetRouteDatabase()->GetRoute(6)->GetName());
    EXPECT_EQ(Padded("NEW ROUTE"), target.GetRouteDatabase()->GetRoute(2)->GetName());
    EXPECT_NE(nullptr, dynamic_cast<AlertRectangle*>(target.GetAlertDatabase()->GetAlert(3)));
}

TEST_F(MergeTest, CancelAtARouteKeepsTheWaypointsAndMergesNoAlert)
{
    // Decline every waypoint but keep the target's route 2 conflicting with a
    // route that does not use the declined waypoints.
    incoming.GetRouteDatabase()->DeleteRoute(2);
    incoming.GetRouteDatabase()->CreateRoute(2, "OTHER");
    incoming.GetRouteDatabase()->AppendLegToRoute(7, 2);
    incoming.GetAlertDatabase()->DeleteAlert(3);
    incoming.GetAlertDatabase()->CreateAlert(9, &AlertType::TimeDate, "LATER");
    const std::vector<Question> asked =
        Run({MergeDatabaseDlg::No, MergeDatabaseDlg::No, MergeDatabaseDlg::No, MergeDatabaseDlg::Cancel});
    ASSERT_EQ(4u, asked.size());
    EXPECT_EQ((Question{1, 2, Padded("OLD ROUTE"), Padded("OTHER"), 0}), asked[3]);
    EXPECT_EQ("NEW7", Trimmed(target.GetName(7)));
    EXPECT_EQ("NEW8", Trimmed(target.GetName(8)));
    EXPECT_EQ(Padded("OLD ROUTE"), target.GetRouteDatabase()->GetRoute(2)->GetName());
    EXPECT_EQ(nullptr, target.GetRouteDatabase()->GetRoute(6)); // after the cancelled one
    EXPECT_EQ(nullptr, target.GetAlertDatabase()->GetAlert(9));
}

TEST_F(MergeTest, CancelAtAWaypointStopsAtOnce)
{
    EXPECT_EQ(1u, Run({MergeDatabaseDlg::Cancel}).size());
    EXPECT_EQ("OLD4", Trimmed(target.GetName(4)));
    EXPECT_EQ(0, target.WaypointExists(7));
    EXPECT_EQ(nullptr, target.GetRouteDatabase()->GetRoute(6));
    // A dialog that cannot be shown stops the merge the same way.
    EXPECT_EQ(1u, Run({-1}).size());
    EXPECT_EQ(0, target.WaypointExists(7));
}
