/*
 * Merges an incoming mission database into a target one in three passes: waypoints, then routes,
 * then alerts. A number the incoming mission has and the target lacks is copied without a
 * question. For a number present in both, a reused modal dialog asks whether to replace the
 * target's item: "yes to all" stops further questions, a refusal deletes the item from the
 * incoming mission, and any other answer stops the current pass and every later one. Each pass
 * returns 1 to stop the merge and 0 to let the next pass run.
 */
#include "mission/files/MergeDatabase.h"

#include <new>
#include <typeinfo>

#include "mission/MissionDatabase.h"
#include "mission/files/MergeDatabaseDlg.h"

MergeDatabase::MergeDatabase(MissionDatabase* target)
    : m_Target(target), m_Incoming(nullptr), m_ReplaceAll(0)
{
}

MergeDatabase::~MergeDatabase() = default;

int MergeDatabase::AskUser(MergeDatabaseDlg& dialog)
{
    // The modal result is compared with the dialog's answer constants in Decide.
    return static_cast<int>(dialog.DoModal(::GetActiveWindow()));
}

void MergeDatabase::Merge(MissionDatabase* incoming)
{
    // Reset on each call so a "yes to all" from an earlier merge does not carry over.
    m_Incoming = nullptr;
    m_ReplaceAll = 0;
    if (!incoming || !m_Target)
        return;
    m_Incoming = incoming;
    try
    {
        // One dialog serves every question in this merge and is freed at the end.
        m_Dialog.reset(new MergeDatabaseDlg());
    }
    catch (const std::bad_alloc&)
    {
        ShowError(QuendelError::MemoryAllocationFailed);
        return;
    }
    // Waypoints go first so copied routes find their leg waypoints in the target; a pass returning
    // 1 skips the passes after it.
    if (!MergeWaypoints() && !MergeRoutes())
        MergeAlerts();
    m_Dialog.reset();
}

MergeDatabase::Decision MergeDatabase::Decide(int kind, unsigned number, const std::string& existing,
                                              const std::string& incoming, int usage)
{
    // After "yes to all" no dialog is shown.
    if (m_ReplaceAll)
        return Decision::Copy;
    // Reset clears the previous question's fields before the new ones are set.
    m_Dialog->Reset();
    m_Dialog->SetKind(kind);
    m_Dialog->SetNumber(static_cast<int>(number));
    m_Dialog->SetExistingName(existing.c_str());
    m_Dialog->SetNewName(incoming.c_str());
    m_Dialog->SetUsage(usage);
    switch (AskUser(*m_Dialog))
    {
    case MergeDatabaseDlg::YesToAll:
        m_ReplaceAll = 1;
        return Decision::Copy;
    case MergeDatabaseDlg::Yes:
        return Decision::Copy;
    case MergeDatabaseDlg::No:
        return Decision::Decline;
    default:
        // Cancel, or a dialog that could not be shown: nothing is replaced
        // without an answer.
        return Decision::Stop;
    }
}

template <typename Pass>
int MergeDatabase::Guarded(Pass pass)
{
    try
    {
        return pass();
    }
    catch (const std::bad_alloc&)
    {
        ShowError(QuendelError::MemoryAllocationFailed);
        // Running out of memory is shown to the user and returns 1, stopping the whole merge.
        return 1;
    }
    catch (...)
    {
        // Any other exception ends only this pass; 0 lets the next pass run.
        return 0;
    }
}

int MergeDatabase::MergeWaypoints()
{
    return Guarded([this] {
        const unsigned last = m_Incoming->GetMaxWaypointNumber();
        // Numbers run from 1 up to the incoming mission's highest, so number 0 is never merged.
        for (unsigned n = 1; n <= last; ++n)
        {
            if (!m_Incoming->WaypointExists(n))
                continue;
            if (!m_Target->WaypointExists(n))
            {
                m_Target->CreateWaypoint(n, 1);
            }
            else
            {
                int usage = 0;
                // The usage flags tell the user what in the target still refers to the waypoint
                // that would be replaced.
                if (m_Target->IsWaypointInUse(n))
                {
                    if (m_Target->GetRouteDatabase()->UsesWaypoint(n))
                        usage |= MergeDatabaseDlg::UsedByRoutes;
                    if (m_Target->GetAlertDatabase()->UsesWaypoint(n))
                        usage |= MergeDatabaseDlg::UsedByAlerts;
                }
                const Decision decision = Decide(MergeDatabaseDlg::KindWaypoint, n, m_Target->GetName(n),
                                                 m_Incoming->GetName(n), usage);
                if (decision == Decision::Stop)
                    return 1;
                if (decision == Decision::Decline)
                {
                    // Its users in the incoming mission go with it.
                    m_Incoming->DeleteWaypoint(n);
                    continue;
                }
            }
            // Both new and accepted waypoints reach here; each is deleted, recreated and then
            // given the incoming data.
            m_Target->DeleteWaypoint(n);
            m_Target->CreateWaypoint(n, 1);
            m_Target->SetWaypoint(n, m_Incoming->GetWaypoint(n));
        }
        return 0;
    });
}

template <typename Get, typename Decline, typename Copy>
int MergeDatabase::MergeNumbered(int kind, unsigned last, Get get, Decline decline, Copy copy)
{
    // Captures by reference, which is sound because Guarded calls the lambda before MergeNumbered
    // returns.
    return Guarded([&] {
        for (unsigned n = 1; n <= last; ++n)
        {
            const auto* item = get(*m_Incoming, n);
            if (!item)
                continue;
            if (const auto* existing = get(*m_Target, n))
            {
                // Usage is always 0 for routes and alerts.
                const Decision decision = Decide(kind, n, existing->GetName(), item->GetName(), 0);
                if (decision == Decision::Stop)
                    return 1;
                if (decision == Decision::Decline)
                {
                    decline(n);
                    continue;
                }
            }
            // Reached both for numbers the target lacks and for accepted replacements.
            copy(n, *item);
        }
        return 0;
    });
}

int MergeDatabase::MergeRoutes()
{
    RouteDatabase* target = m_Target->GetRouteDatabase();
    return MergeNumbered(
        MergeDatabaseDlg::KindRoute, RouteDatabase::MaxRoutes,
        [](MissionDatabase& mission, unsigned n) { return mission.GetRouteDatabase()->GetRoute(n); },
        [this](unsigned n) { m_Incoming->GetRouteDatabase()->DeleteRoute(n); },
        [target](unsigned n, const Route& route) {
            target->DeleteRoute(n);
            target->CreateRoute(n, nullptr);
            Route* copy = target->GetRoute(n);
            if (!copy)
                return;
            copy->SetName(route.GetName());
            copy->SetAlertRadius(route.GetAlertRadius());
            copy->SetSAEnabled(route.GetSAEnabled());
            // A leg whose waypoint the target lacks is refused and left out.
            for (unsigned leg : route.GetLegs())
                copy->AppendLeg(leg);
        });
}

namespace
{

// The typed assignment of the alert's exact class.
template <typename Kind>
bool AssignAs(Alert& target, const Alert& source)
{
    // Both objects must be exactly Kind, not a class derived from it; the chain below stops at the
    // first match, and an alert of no listed class keeps only its type, name and mode.
    if (typeid(target) != typeid(Kind) || typeid(source) != typeid(Kind))
        return false;
    static_cast<Kind&>(target).Assign(static_cast<const Kind&>(source));
    return true;
}

} // namespace

int MergeDatabase::MergeAlerts()
{
    AlertDatabase* target = m_Target->GetAlertDatabase();
    return MergeNumbered(
        MergeDatabaseDlg::KindAlert, AlertDatabase::MaxAlerts,
        [](MissionDatabase& mission, unsigned n) { return mission.GetAlertDatabase()->GetAlert(n); },
        [this](unsigned n) { m_Incoming->GetAlertDatabase()->DeleteAlert(n); },
        [target](unsigned n, const Alert& alert) {
            target->DeleteAlert(n);
            // Made with the incoming type and name, so AssignAs can find matching classes on both
            // sides.
            target->CreateAlert(n, alert.GetType(), alert.GetName().c_str());
            Alert* copy = target->GetAlert(n);
            if (!copy)
                return;
            copy->SetMode(alert.GetMode());
            AssignAs<AlertArea>(*copy, alert) || AssignAs<AlertCircle>(*copy, alert) ||
                AssignAs<AlertLine>(*copy, alert) || AssignAs<AlertPosition>(*copy, alert) ||
                AssignAs<AlertRectangle>(*copy, alert) || AssignAs<AlertTime>(*copy, alert);
        });
}
