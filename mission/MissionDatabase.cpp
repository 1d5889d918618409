/*
 * Ties the waypoint, route and alert databases of one mission together. The route and alert
 * databases hold a pointer to the waypoint member. The waypoint changes made through this class
 * keep them consistent: deleting a waypoint first deletes the alerts and routes that use it,
 * renumbering redirects their references, and renaming refreshes them. Validation, export, import
 * and comparison visit the three databases in turn and combine their results. An observer
 * registered here is added to all four lists, and the remaining waypoint accessors forward
 * unchanged.
 */
#include "mission/MissionDatabase.h"

#include <vector>

#include "mission/DBArchiver.h"

// m_Waypoints is declared before both pointers, so it is already constructed when its address is
// handed to the route and alert databases.
MissionDatabase::MissionDatabase()
    : m_Routes(std::make_unique<RouteDatabase>(&m_Waypoints)),
      m_Alerts(std::make_unique<AlertDatabase>(&m_Waypoints))
{
}

MissionDatabase::~MissionDatabase()
{
    // Registrations are dropped first. Routes and alerts are then destroyed explicitly while the
    // waypoint database they point to still exists, and m_Waypoints is destroyed last among the
    // members.
    m_Observers.Clear();
    m_Routes.reset();
    m_Alerts.reset();
}

int MissionDatabase::SetState(int state)
{
    // Only events 0 to 5, the load, clear and merge begin and end codes, are accepted; for
    // example, 6 gives 0 and notifies nobody.
    if (state < DBEventLoadBegin || state > DBEventMergeEnd)
        return 0;
    // The cursors are reset before observers hear of the clear end, so a callback already sees
    // them reset.
    if (state == DBEventClearEnd)
    {
        m_Waypoints.ResetCursor();
        m_Routes->ResetCursor();
        m_Alerts->ResetCursor();
    }
    // The event goes to this object's own list only, with 0 as the number.
    Notify(state, 0);
    return 1;
}

int MissionDatabase::IsEmpty()
{
    return m_Waypoints.GetWaypointCount() == 0 && m_Routes->GetCount() == 0 && m_Alerts->GetCount() == 0 ? 1 : 0;
}

int MissionDatabase::IsWaypointInUse(unsigned number) const
{
    // A waypoint counts as used when any alert or any route refers to it.
    return m_Alerts->UsesWaypoint(number) || m_Routes->UsesWaypoint(number) ? 1 : 0;
}

int MissionDatabase::GetDefaultWaypointName(unsigned number, std::string& out)
{
    return WaypointDatabase::MakeDefaultName(number, out);
}

int MissionDatabase::IsValidWaypointNumber(unsigned number)
{
    return WaypointDatabase::IsValidNumber(number);
}

int MissionDatabase::RenumberWaypoint(unsigned from, unsigned to)
{
    // from must exist and to must be free, so the copy below creates to rather than overwriting
    // another waypoint.
    if (!IsValidWaypointNumber(from) || !IsValidWaypointNumber(to) || !m_Waypoints.WaypointExists(from) ||
        m_Waypoints.WaypointExists(to))
        return 0;
    // Copying first means to exists before any reference is redirected to it; because to was free,
    // ChangeWithRename does no refresh here.
    CopyWaypoint(from, to);

    std::vector<unsigned> alerts;
    // The numbers are gathered before any change, so redirecting references does not disturb the
    // search.
    m_Alerts->FindAlertsUsingWaypoint(from, alerts);
    for (unsigned n : alerts)
    {
        Alert* alert = m_Alerts->GetAlert(n);
        // Each alert class stores its references differently, so they are found by dynamic type:
        // one waypoint for a circle, two for a line and an indexed list for an area.
        if (auto* circle = dynamic_cast<AlertCircle*>(alert))
        {
            if (circle->GetWaypoint() == from)
                circle->SetWaypoint(to);
        }
        else if (auto* line = dynamic_cast<AlertLine*>(alert))
        {
            if (line->GetFirstWaypoint() == from)
                line->SetFirstWaypoint(to);
            if (line->GetSecondWaypoint() == from)
                line->SetSecondWaypoint(to);
        }
        else if (auto* area = dynamic_cast<AlertArea*>(alert))
        {
            for (unsigned i = 0; i < area->GetWaypointCount(); ++i)
            {
                if (area->GetWaypoint(i) == from)
                    area->SetWaypoint(to, i);
            }
        }
    }

    std::vector<unsigned> routes;
    m_Routes->FindRoutesUsingWaypoint(from, routes);
    for (unsigned n : routes)
    {
        Route* route = m_Routes->GetRoute(n);
        // Every leg equal to from is redirected; the null check skips a number for which the
        // database returns no route.
        for (unsigned i = 0; route && i < route->GetLegCount(); ++i)
        {
            if (route->GetLeg(i) == from)
                route->SetLeg(to, i);
        }
    }

    // The alerts and routes redirected above no longer refer to from, so this deletion does not
    // remove them.
    DeleteWaypoint(from);
    return 1;
}

ValidationResponse MissionDatabase::Validate() const
{
    // Starts from a response built with 1 and an empty message, then merges each database's
    // result, waypoints first.
    ValidationResponse response(1, "");
    response.Merge(m_Waypoints.Validate());
    response.Merge(m_Alerts->Validate());
    response.Merge(m_Routes->Validate());
    return response;
}

int MissionDatabase::Export(DBArchiver& archiver) const
{
    // All three exports run even when an earlier one fails, so one failure does not stop the other
    // tables from being written; the result is 1 only when all three succeed.
    const int waypoints = m_Waypoints.Export(archiver);
    const int alerts = m_Alerts->Export(archiver);
    const int routes = m_Routes->Export(archiver);
    return waypoints && alerts && routes ? 1 : 0;
}

ValidationResponse MissionDatabase::Import(DBUnarchiver& unarchiver)
{
    ValidationResponse response(1, "");
    // The databases are read in the same order as Export writes them: waypoints, alerts, routes.
    response.Merge(m_Waypoints.Import(unarchiver));
    response.Merge(m_Alerts->Import(unarchiver));
    response.Merge(m_Routes->Import(unarchiver));
    return response;
}

int MissionDatabase::IsEqual(const MissionDatabase& other) const
{
    // All three comparisons run; the result is 1 only when all three are equal.
    const int waypoints = m_Waypoints.IsEqual(other.m_Waypoints);
    const int alerts = m_Alerts->IsEqual(*other.m_Alerts);
    const int routes = m_Routes->IsEqual(*other.m_Routes);
    return waypoints && alerts && routes ? 1 : 0;
}

int MissionDatabase::IsObserver(DBObserver* observer)
{
    // Only this object's list and the waypoint database's list are consulted.
    return m_Observers.Contains(observer) || m_Waypoints.IsObserver(observer) ? 1 : 0;
}

int MissionDatabase::AddObserver(DBObserver* observer)
{
    // An observer already in either list is refused, so this path adds no duplicate; the results
    // of the four additions are not checked.
    if (!observer || IsObserver(observer))
        return 0;
    m_Observers.Add(observer);
    m_Waypoints.AddObserver(observer);
    m_Alerts->AddObserver(observer);
    m_Routes->AddObserver(observer);
    return 1;
}

int MissionDatabase::RemoveObserver(DBObserver* observer)
{
    // An observer found only in the waypoint database's list passes IsObserver but fails Remove
    // here, so 0 is returned and none of the three databases is asked.
    if (!observer || !IsObserver(observer) || !m_Observers.Remove(observer))
        return 0;
    // All three are asked, so that a refusal of one leaves no registration
    // behind in the others.
    const int waypoints = m_Waypoints.RemoveObserver(observer);
    const int alerts = m_Alerts->RemoveObserver(observer);
    const int routes = m_Routes->RemoveObserver(observer);
    // The result is 1 only when every database removed the observer.
    return waypoints && alerts && routes ? 1 : 0;
}

void MissionDatabase::RefreshUsersOfWaypoint(unsigned number)
{
    // When neither database uses the waypoint, the method returns at once; otherwise only a
    // database that uses it is told.
    if (!IsWaypointInUse(number))
        return;
    if (m_Routes->UsesWaypoint(number))
        m_Routes->WaypointChanged(number);
    if (m_Alerts->UsesWaypoint(number))
        m_Alerts->WaypointChanged(number);
}

template <typename Change>
int MissionDatabase::ChangeWithRename(unsigned number, Change change)
{
    // The name is captured only for a waypoint that already exists. A change that creates the
    // waypoint, or one that leaves its name unchanged, causes no refresh.
    const bool held = m_Waypoints.WaypointExists(number) != 0;
    const std::string before = held ? m_Waypoints.Find(number)->GetName() : std::string();
    const int result = change();
    // WaypointExists is checked again, so Find is called only on a number that is still held after
    // the change.
    if (held && m_Waypoints.WaypointExists(number) && m_Waypoints.Find(number)->GetName() != before)
        RefreshUsersOfWaypoint(number);
    return result;
}

template <typename Name>
int MissionDatabase::Rename(unsigned number, const Name& name)
{
    // RefreshUsersOfWaypoint returns at once when nothing uses the number, so a refused rename of
    // an unused waypoint does nothing more.
    const int result = m_Waypoints.SetName(number, name);
    RefreshUsersOfWaypoint(number);
    return result;
}

// --- WaypointDatabaseAccessable ----------------------------------------------

int MissionDatabase::DeleteAllWaypoints()
{
    // Goes through DeleteWaypoints, so each waypoint's alerts and routes are deleted too; returns
    // 1 when at least one waypoint existed.
    return DeleteWaypoints(1, WaypointDatabase::MaxWaypoints);
}

int MissionDatabase::DeleteWaypoint(unsigned number)
{
    // A missing waypoint gives 0 before any alert or route is searched.
    if (!m_Waypoints.WaypointExists(number))
        return 0;
    std::vector<unsigned> alerts;
    std::vector<unsigned> routes;
    // Both lists are gathered before anything is deleted, and the users are deleted before the
    // waypoint, so no alert or route is left referring to the deleted number.
    m_Alerts->FindAlertsUsingWaypoint(number, alerts);
    m_Routes->FindRoutesUsingWaypoint(number, routes);
    for (unsigned n : alerts)
        m_Alerts->DeleteAlert(n);
    for (unsigned n : routes)
        m_Routes->DeleteRoute(n);
    return m_Waypoints.DeleteWaypoint(number);
}

int MissionDatabase::ClearMagvar(unsigned number)
{
    return m_Waypoints.ClearMagvar(number);
}

int MissionDatabase::DeleteWaypoints(unsigned first, unsigned last)
{
    // The range must be valid and ordered, and numbers in it that hold no waypoint are skipped.
    // For example, 3 to 5 with only 4 held deletes waypoint 4 and returns 1.
    if (last < first || !IsValidWaypointNumber(first) || !IsValidWaypointNumber(last))
        return 0;
    int any = 0;
    for (unsigned n = first; n <= last; ++n)
        any |= DeleteWaypoint(n);
    return any;
}

int MissionDatabase::AreWaypointsEqual(unsigned a, unsigned b)
{
    return m_Waypoints.AreWaypointsEqual(a, b);
}

int MissionDatabase::CopyWaypoint(unsigned from, unsigned to)
{
    // The target's name is compared before and after the copy, so overwriting a used waypoint with
    // a differently named one refreshes its users.
    return ChangeWithRename(to, [&] { return m_Waypoints.CopyWaypoint(from, to); });
}

int MissionDatabase::CopyWaypointToRange(unsigned from, unsigned first, unsigned last)
{
    // Only the three numbers and the source are checked; each copy's own result is ignored. The
    // source is skipped inside the range, so copying 2 over 1 to 4 writes 1, 3 and 4.
    if (!IsValidWaypointNumber(from) || !IsValidWaypointNumber(first) || !IsValidWaypointNumber(last) ||
        !m_Waypoints.WaypointExists(from))
        return 0;
    for (unsigned n = first; n <= last; ++n)
    {
        if (n != from)
            CopyWaypoint(from, n);
    }
    return 1;
}

int MissionDatabase::CreateWaypoint(unsigned number, int notify)
{
    return m_Waypoints.CreateWaypoint(number, notify);
}

// These getters forward to the waypoint database unchanged; only the setters that can rename a
// waypoint go through ChangeWithRename or Rename.
Waypoint MissionDatabase::GetWaypoint(unsigned number)
{
    return m_Waypoints.GetWaypoint(number);
}

Distance MissionDatabase::GetAlertRadius(unsigned number)
{
    return m_Waypoints.GetAlertRadius(number);
}

unsigned MissionDatabase::GetMaxWaypointNumber()
{
    return m_Waypoints.GetMaxWaypointNumber();
}

PositionError MissionDatabase::GetEHE(unsigned number)
{
    return m_Waypoints.GetEHE(number);
}

Elevation MissionDatabase::GetElevation(unsigned number)
{
    return m_Waypoints.GetElevation(number);
}

PositionError MissionDatabase::GetEPE(unsigned number)
{
    return m_Waypoints.GetEPE(number);
}

GroundSpeed MissionDatabase::GetGroundSpeed(unsigned number)
{
    return m_Waypoints.GetGroundSpeed(number);
}

GroundTrack MissionDatabase::GetGroundTrack(unsigned number)
{
    return m_Waypoints.GetGroundTrack(number);
}

const WaypointIdentity* MissionDatabase::GetIdentity(unsigned number)
{
    return m_Waypoints.GetIdentity(number);
}

ZuluDateTime MissionDatabase::GetLastFixTime(unsigned number)
{
    return m_Waypoints.GetLastFixTime(number);
}

ZuluDateTime MissionDatabase::GetModifiedTime(unsigned number)
{
    return m_Waypoints.GetModifiedTime(number);
}

Magvar MissionDatabase::GetMagvar(unsigned number)
{
    return m_Waypoints.GetMagvar(number);
}

std::string MissionDatabase::GetName(unsigned number)
{
    return m_Waypoints.GetName(number);
}

unsigned MissionDatabase::FindNextUsed(int restart)
{
    return m_Waypoints.FindNextUsed(restart);
}

unsigned MissionDatabase::FindNextFree(int restart)
{
    return m_Waypoints.FindNextFree(restart);
}

unsigned MissionDatabase::NextNumber()
{
    return m_Waypoints.NextNumber();
}

unsigned MissionDatabase::GetWaypointCount()
{
    return m_Waypoints.GetWaypointCount();
}

unsigned MissionDatabase::GetMovingWaypointCount()
{
    return m_Waypoints.GetMovingWaypointCount();
}

Position MissionDatabase::GetPosition(unsigned number)
{
    return m_Waypoints.GetPosition(number);
}

std::string MissionDatabase::GetRemark(unsigned number)
{
    return m_Waypoints.GetRemark(number);
}

int MissionDatabase::WaypointExists(unsigned number)
{
    return m_Waypoints.WaypointExists(number);
}

int MissionDatabase::IsMoving(unsigned number)
{
    return m_Waypoints.IsMoving(number);
}

int MissionDatabase::HasGroundSpeedTrack(unsigned number)
{
    return m_Waypoints.HasGroundSpeedTrack(number);
}

int MissionDatabase::HasPositionError(unsigned number)
{
    return m_Waypoints.HasPositionError(number);
}

int MissionDatabase::GetSAEnabled(unsigned number)
{
    return m_Waypoints.GetSAEnabled(number);
}

int MissionDatabase::SetWaypoint(unsigned number, const Waypoint& waypoint)
{
    // Storing a whole waypoint can change its name, so it goes through ChangeWithRename; the
    // single-field setters below forward directly with no refresh.
    return ChangeWithRename(number, [&] { return m_Waypoints.SetWaypoint(number, waypoint); });
}

int MissionDatabase::SetAlertRadius(unsigned number, const Distance& alertRadius)
{
    return m_Waypoints.SetAlertRadius(number, alertRadius);
}

int MissionDatabase::SetEHE(unsigned number, const PositionError& ehe)
{
    return m_Waypoints.SetEHE(number, ehe);
}

int MissionDatabase::SetElevation(unsigned number, const Elevation& elevation)
{
    return m_Waypoints.SetElevation(number, elevation);
}

int MissionDatabase::SetEPE(unsigned number, const PositionError& epe)
{
    return m_Waypoints.SetEPE(number, epe);
}

int MissionDatabase::SetGroundSpeed(unsigned number, const GroundSpeed& groundSpeed)
{
    return m_Waypoints.SetGroundSpeed(number, groundSpeed);
}

int MissionDatabase::SetGroundTrack(unsigned number, const GroundTrack& groundTrack)
{
    return m_Waypoints.SetGroundTrack(number, groundTrack);
}

int MissionDatabase::SetLastFixTime(unsigned number, const ZuluDateTime& time)
{
    return m_Waypoints.SetLastFixTime(number, time);
}

int MissionDatabase::SetModifiedTime(unsigned number, ZuluDateTime time)
{
    return m_Waypoints.SetModifiedTime(number, time);
}

int MissionDatabase::SetIdentity(unsigned number, const WaypointIdentity* identity)
{
    return m_Waypoints.SetIdentity(number, identity);
}

int MissionDatabase::SetMagvar(unsigned number, const Magvar& magvar)
{
    return m_Waypoints.SetMagvar(number, magvar);
}

int MissionDatabase::SetMoving(unsigned number, int moving)
{
    return m_Waypoints.SetMoving(number, moving);
}

int MissionDatabase::SetName(unsigned number, const std::string& name)
{
    // Both overloads share Rename, which calls the waypoint database's matching SetName overload.
    return Rename(number, name);
}

int MissionDatabase::SetName(unsigned number, const char* name)
{
    return Rename(number, name);
}

int MissionDatabase::SetPosition(unsigned number, const Position& position)
{
    return m_Waypoints.SetPosition(number, position);
}

int MissionDatabase::SetRemark(unsigned number, const std::string& remark)
{
    return m_Waypoints.SetRemark(number, remark);
}

int MissionDatabase::SetSAEnabled(unsigned number, int saEnabled)
{
    return m_Waypoints.SetSAEnabled(number, saEnabled);
}

int MissionDatabase::SetSAEnabledRange(unsigned first, unsigned last, int flag)
{
    // Range handling is left entirely to the waypoint database; no alert or route is refreshed.
    return m_Waypoints.SetSAEnabledRange(first, last, flag);
}
