/*
 * Keeps the mission's routes and the tables they are saved to. A Route validates every edit, and
 * an accepted edit calls Changed, which goes through the owner's RouteChanged to an event carrying
 * the route's number. A route with no owner stays silent. RouteDatabase holds routes by number,
 * and Lookup moves the numbering cursor to any valid number it is given. Export writes a "Route"
 * table of per-route fields and a "Legs" table with one column per route number; Import checks the
 * columns of both tables before reading them back.
 */
#include "mission/Route.h"

#include <algorithm>
#include <utility>

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/RecordEdits.h"
#include "mission/TableReading.h"
#include "mission/WaypointDatabase.h"
#include "resources/resource.h"

namespace
{

// Already padded to MissionNameLength characters; the constructor and Clear fall back to it.
const char* const DefaultRouteName = "RTE       ";

// The named columns of the "Route" table, in header order.
const RouteField* const RouteColumns[] = {&RouteField::Number, &RouteField::Name, &RouteField::SAEnabled,
                                          &RouteField::AlertRadius, &RouteField::AlertRadiusUnits};

} // namespace

const Distance Route::DefaultAlertRadius(Distance::DefaultValue, Distance::DefaultUnit);

// The setters run while m_Owner is still null, so they report nothing; an invalid radius, an
// invalid name or a null name leaves the initializer-list defaults.
Route::Route(WaypointDatabase* waypoints, const char* name, int saEnabled, const Distance& alertRadius,
             RouteDatabase* owner)
    : m_AlertRadius(DefaultAlertRadius),
      m_SAEnabled(0),
      m_Name(DefaultRouteName),
      m_Waypoints(waypoints),
      m_Owner(nullptr)
{
    SetAlertRadius(alertRadius);
    SetSAEnabled(saEnabled);
    m_Legs.clear();
    SetName(name);
    // Taken last, so that construction never reports a change.
    m_Owner = owner;
}

// Shares the waypoint database, so the copy checks its legs against the same waypoints.
Route::Route(const Route& other)
    : Valid(other),
      m_AlertRadius(other.m_AlertRadius),
      m_SAEnabled(other.m_SAEnabled),
      m_Legs(other.m_Legs),
      m_Name(other.m_Name),
      m_Waypoints(other.m_Waypoints),
      m_Owner(nullptr)
{
}

// The owner and the waypoint database stay this route's own; Changed runs even on self-assignment.
Route& Route::operator=(const Route& other)
{
    if (this != &other)
    {
        m_AlertRadius = other.m_AlertRadius;
        m_SAEnabled = other.m_SAEnabled;
        m_Name = other.m_Name;
        m_Legs = other.m_Legs;
    }
    Changed();
    return *this;
}

// Leg waypoints are not checked here; ValidateLegs does that.
ValidationResponse Route::Validate() const
{
    if (m_Legs.empty())
        return InvalidResponse(IDS_RTE_NEEDS_WAYPOINT);
    return ValidationResponse(1, "");
}

int Route::IsEqual(const Route& other) const
{
    return m_AlertRadius.IsEqual(other.m_AlertRadius) && m_SAEnabled == other.m_SAEnabled &&
                   m_Name == other.m_Name && m_Legs == other.m_Legs
               ? 1
               : 0;
}

int Route::Archive(DBArchiver& archiver) const
{
    // Every write is tried even after one fails; the &= makes the result 0 if any of them failed.
    int result = 1;
    result &= archiver.WriteBool(RouteField::SAEnabled.GetName(), m_SAEnabled);
    result &= archiver.WriteFloat(RouteField::AlertRadius.GetName(), m_AlertRadius.GetValue(), "%6.1f");
    result &= archiver.WriteString(RouteField::AlertRadiusUnits.GetName(), m_AlertRadius.GetUnit()->GetName());
    // Left-justified in a field of MissionNameLength characters; RouteDatabase::Export writes the
    // number cell before calling this.
    result &= archiver.WriteString(RouteField::Name.GetName(),
                                   FormatMissionText("%-*s", static_cast<int>(MissionNameLength), m_Name.c_str()));
    return result;
}

ValidationResponse Route::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response(1, "");

    // A missing SA cell is accepted and leaves the flag as it was; only other read failures add a
    // message.
    if (!unarchiver.GetBool(RouteField::SAEnabled.GetName(), &m_SAEnabled) && FailedOtherThanMissing(unarchiver))
        response.Merge(InvalidResponse(IDS_RTE_INVALID_SA_FLAG));

    std::string name;
    // An unreadable cell gives the generic message; a readable name that SetName refuses gives
    // ValidateName's specific reason, and the old name stays.
    if (!unarchiver.GetString(RouteField::Name.GetName(), name))
        response.Merge(InvalidResponse(IDS_MISSION_INVALID_NAME));
    else if (!SetName(name))
        response.Merge(ValidateName(name));

    response.Merge(ReadDistanceCells(unarchiver, RouteField::AlertRadius.GetName(),
                                     RouteField::AlertRadiusUnits.GetName(), m_AlertRadius,
                                     {IDS_MISSION_INVALID_ALERT_RADIUS, IDS_MISSION_INVALID_ALERT_RADIUS_UNITS,
                                      IDS_RTE_INVALID_ALERT_RADIUS_UNITS}));
    return response;
}

int Route::AppendLeg(unsigned waypoint)
{
    return InsertLeg(waypoint, GetLegCount());
}

int Route::PrependLeg(unsigned waypoint)
{
    return InsertLeg(waypoint, 0);
}

// Refused when the index is past the end, the route already holds MaxLegs legs, or the waypoint
// does not exist; an index equal to the count appends.
int Route::InsertLeg(unsigned waypoint, unsigned index)
{
    return Reported(InsertListedWaypoint(m_Legs, MaxLegs, waypoint, index,
                                         [this](unsigned number) { return WaypointExists(number); }));
}

int Route::SetLeg(unsigned waypoint, unsigned index)
{
    return Reported(
        SetListedWaypoint(m_Legs, waypoint, index, [this](unsigned number) { return WaypointExists(number); }));
}

int Route::RemoveLegAt(unsigned index)
{
    return Reported(RemoveListedWaypoint(m_Legs, index));
}

int Route::RemoveFirstLeg()
{
    return RemoveLegAt(0);
}

int Route::RemoveLastLeg()
{
    // Without the empty check, GetLegCount() - 1 would wrap to the largest unsigned; the refusal
    // is the same either way.
    return m_Legs.empty() ? 0 : RemoveLegAt(GetLegCount() - 1);
}

int Route::Reverse()
{
    // An empty route is refused; a one-leg route still reports a change.
    if (m_Legs.empty())
        return 0;
    std::reverse(m_Legs.begin(), m_Legs.end());
    Changed();
    return 1;
}

int Route::Clear()
{
    m_AlertRadius = DefaultAlertRadius;
    m_SAEnabled = 0;
    m_Legs.clear();
    m_Name = DefaultRouteName;
    Changed();
    return 1;
}

unsigned Route::GetLeg(unsigned index) const
{
    return IsValidLegIndex(index) ? m_Legs[index] : 0;
}

int Route::UsesWaypoint(unsigned waypoint) const
{
    return std::find(m_Legs.begin(), m_Legs.end(), waypoint) != m_Legs.end() ? 1 : 0;
}

int Route::SetName(const char* name)
{
    if (!name)
        return 0;
    return SetName(std::string(name));
}

int Route::SetName(const std::string& name)
{
    // The check runs before padding, so a name over 10 characters is refused rather than cut;
    // "HOME" is stored as "HOME" followed by six blanks.
    if (!ValidateName(name).IsValid())
        return 0;
    m_Name = PadMissionName(name);
    Changed();
    return 1;
}

int Route::SetAlertRadius(const Distance& alertRadius)
{
    return Reported(StoreChecked(m_AlertRadius, alertRadius, ValidateAlertRadius(alertRadius).IsValid()));
}

int Route::SetSAEnabled(int saEnabled)
{
    m_SAEnabled = saEnabled;
    Changed();
    return 1;
}

ValidationResponse Route::ValidateName(const std::string& name)
{
    return ValidateMissionName(name);
}

ValidationResponse Route::ValidateAlertRadius(const Distance& alertRadius)
{
    return alertRadius.Validate();
}

ValidationResponse Route::ValidateSAEnabled(int)
{
    return ValidationResponse(1, "");
}

ValidationResponse Route::ValidateLegs() const
{
    // Stops at the first leg whose waypoint is gone, so there is at most one message.
    for (unsigned waypoint : m_Legs)
    {
        if (!WaypointExists(waypoint))
            return InvalidResponse(IDS_RTE_INVALID_LEG);
    }
    return ValidationResponse(1, "");
}

RouteDatabase* Route::SetOwner(RouteDatabase* owner)
{
    return std::exchange(m_Owner, owner);
}

int Route::WaypointExists(unsigned waypoint) const
{
    // Without a waypoint database no waypoint exists, so every leg insert or set is refused.
    return m_Waypoints && m_Waypoints->WaypointExists(waypoint) ? 1 : 0;
}

void Route::Changed()
{
    if (m_Owner)
        m_Owner->RouteChanged(this);
}

int Route::Reported(int changed)
{
    if (changed)
        Changed();
    return changed;
}

// ---------------------------------------------------------------------------

RouteDatabase::RouteDatabase(WaypointDatabase* waypoints) : m_Waypoints(waypoints)
{
}

ValidationResponse RouteDatabase::Validate() const
{
    ValidationResponse response(1, "");
    // Uses m_Records.Get rather than Lookup, so the cursor does not move and the method can be
    // const; an empty database is valid.
    for (unsigned n = 1; n <= MaxRoutes; ++n)
    {
        if (const Route* route = m_Records.Get(n))
            MergeNumbered(response, route->Validate(), IDS_RTE_PREFIX, n);
    }
    return response;
}

int RouteDatabase::Export(DBArchiver& archiver) const
{
    int result = archiver.BeginTable("Route");
    for (const RouteField* column : RouteColumns)
        result &= archiver.AddColumn(column->GetName());
    for (unsigned n = 1; n <= MaxRoutes; ++n)
    {
        if (const Route* route = m_Records.Get(n))
        {
            result &= archiver.NewRow();
            result &= archiver.WriteUInt(RouteField::Number.GetName(), n, "%02u");
            result &= route->Archive(archiver);
        }
    }

    // Every route number gets a column, whether held or not, and row i holds leg i of each route
    // that has one. E.g. route 1 with three legs and route 4 with one: row 0 fills Route1 and
    // Route4, rows 1 and 2 fill only Route1, and leg 3 starts no row.
    result &= archiver.BeginTable("Legs");
    std::string legColumns[MaxRoutes];
    for (unsigned n = 1; n <= MaxRoutes; ++n)
    {
        MakeLegColumnName(n, legColumns[n - 1]);
        result &= archiver.AddColumn(legColumns[n - 1]);
    }
    for (unsigned leg = 0;; ++leg)
    {
        bool rowStarted = false;
        for (unsigned n = 1; n <= MaxRoutes; ++n)
        {
            const Route* route = m_Records.Get(n);
            if (!route || leg >= route->GetLegCount())
                continue;
            if (!rowStarted)
            {
                result &= archiver.NewRow();
                rowStarted = true;
            }
            result &= archiver.WriteUInt(legColumns[n - 1], route->GetLeg(leg), "%03u");
        }
        // With no routes, leg 0 starts no row, so the table has headers only.
        if (!rowStarted)
            break;
    }
    return result;
}

ValidationResponse RouteDatabase::Import(DBUnarchiver& unarchiver)
{
    ValidationResponse response(1, "");
    response.Merge(
        CheckTableColumns(unarchiver, "Route", RouteColumns, IDS_RTE_DATA_NOT_FOUND, IDS_RTE_TABLE_MISSING_COLUMN));
    std::string legColumns[MaxRoutes];
    for (unsigned n = 1; n <= MaxRoutes; ++n)
        MakeLegColumnName(n, legColumns[n - 1]);
    response.Merge(CheckTableColumns(unarchiver, "Legs", legColumns, IDS_RTE_LEG_DATA_NOT_FOUND,
                                     IDS_RTE_LEG_TABLE_MISSING_COLUMN));
    // Any column problem returns here, before DeleteAll, so the routes already held are kept.
    if (response.HasMessages())
        return response;

    DeleteAll();
    unarchiver.SelectTable("Route");
    ForEachNumberedRow(unarchiver, RouteField::Number.GetName(), MaxRoutes, IDS_RTE_INVALID_NUMBER,
                       IDS_RTE_NUMBER_OUT_OF_RANGE, response, [&](unsigned number) {
                           // A number already created by an earlier row is refused and reported as
                           // repeated; otherwise this row's cells replace the new route's
                           // defaults.
                           if (!CreateRoute(number, nullptr))
                               response.Merge(InvalidResponse(
                                   FormatMissionMessage(IDS_RTE_NUMBER_REPEATED, static_cast<int>(number))));
                           else
                               MergeNumbered(response, m_Records.Get(number)->Unarchive(unarchiver), IDS_RTE_PREFIX,
                                             number);
                       });

    unarchiver.SelectTable("Legs");
    const int legRows = unarchiver.GetRowCount();
    for (unsigned n = 1; n <= MaxRoutes; ++n)
    {
        Route* route = m_Records.Get(n);
        if (!route)
            continue;
        // Rows are read in order, and the first row that cannot be selected or read ends that
        // route's legs.
        for (int row = 0; row < legRows; ++row)
        {
            unsigned waypoint = 0;
            if (!unarchiver.SelectRow(row) || !unarchiver.GetUInt(legColumns[n - 1], &waypoint))
                break;
            // Any refused append is reported with the undefined-waypoint message under the route's
            // prefix.
            if (!route->AppendLeg(waypoint))
                MergeNumbered(response,
                              InvalidResponse(FormatMissionMessage(IDS_MISSION_UNDEFINED_WAYPOINT, waypoint)),
                              IDS_RTE_PREFIX, n);
        }
    }
    // With the cursor on MaxRoutes, the next NextNumber(~0u) wraps to 1.
    m_Cursor.Set(MaxRoutes);
    return response;
}

int RouteDatabase::CreateRoute(unsigned number, const char* name)
{
    // Lookup returns the route already held under a taken number, which refuses it; for any valid
    // number it also moves the cursor there.
    if (!IsValidNumber(number) || Lookup(number))
        return 0;
    std::string defaultName;
    if (!name)
    {
        // defaultName must live until the Route is built, since name points into it; e.g. number 3
        // gives "RTE03".
        MakeDefaultName(number, defaultName);
        name = defaultName.c_str();
    }
    // Built with no owner, so its setters stay silent; Store sets the owner and exactly one event
    // follows.
    Store(number, std::make_unique<Route>(m_Waypoints, name, 0, Route::DefaultAlertRadius, nullptr));
    Notify(DBEventRouteChanged, number);
    return 1;
}

int RouteDatabase::MakeDefaultName(unsigned number, std::string& out)
{
    return MakeNumberedText(IsValidNumber(number), "RTE%02i", number, out);
}

Route* RouteDatabase::GetRoute(unsigned number)
{
    return Lookup(number);
}

int RouteDatabase::DeleteRoute(unsigned number)
{
    return Delete(number);
}

int RouteDatabase::DeleteRange(unsigned first, unsigned last)
{
    int any = 0;
    // The range is clamped to 1..MaxRoutes, so 0..20 covers 1..15 and a first above last deletes
    // nothing; any is 1 when some route was deleted.
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxRoutes); ++n)
        any |= DeleteRoute(n);
    // When the loop reached last, Lookup already left the cursor there; this matters only when the
    // loop never ran.
    if (IsValidNumber(last))
        m_Cursor.Set(last);
    return any;
}

int RouteDatabase::CopyRoute(unsigned from, unsigned to)
{
    // Lookup moves the cursor to from. from == to is refused, because deleting the target would
    // destroy the source.
    Route* source = Lookup(from);
    if (!source || from == to || !IsValidNumber(to))
        return 0;
    // The copy is taken before the target is deleted; a held target sends its own delete event
    // before the event for the copy.
    auto copy = std::make_unique<Route>(*source);
    DeleteRoute(to);
    Store(to, std::move(copy));
    m_Cursor.Set(to);
    Notify(DBEventRouteChanged, to);
    return 1;
}

int RouteDatabase::CopyRouteToRange(unsigned from, unsigned first, unsigned last)
{
    if (!Lookup(from))
        return 0;
    int any = 0;
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxRoutes); ++n)
    {
        if (n != from)
            any |= CopyRoute(from, n);
    }
    return any;
}

int RouteDatabase::AppendLegToRoute(unsigned waypoint, unsigned route)
{
    // An unknown waypoint is refused before Lookup, so the cursor moves only when the waypoint
    // exists.
    if (!IsValidNumber(route) || !m_Waypoints || !m_Waypoints->WaypointExists(waypoint))
        return 0;
    Route* held = Lookup(route);
    return held ? held->AppendLeg(waypoint) : 0;
}

int RouteDatabase::ReverseRoute(unsigned number)
{
    Route* route = Lookup(number);
    return route ? route->Reverse() : 0;
}

int RouteDatabase::SetSAEnabledRange(int flag, unsigned first, unsigned last)
{
    int any = 0;
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxRoutes); ++n)
    {
        // Lookup moves the cursor through every valid number in the range; SetSAEnabled always
        // returns 1, so any is 1 when some route was held there.
        if (Route* route = Lookup(n))
            any |= route->SetSAEnabled(flag);
    }
    return any;
}

unsigned RouteDatabase::GetRouteNumber(const Route* route) const
{
    return m_Records.NumberOf(route);
}

int RouteDatabase::FindRoutesUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const
{
    return m_Records.FindUsing(waypoint, out);
}

void RouteDatabase::RouteChanged(const Route* route)
{
    RecordChanged(route);
}

void RouteDatabase::WaypointChanged(unsigned waypoint)
{
    std::vector<unsigned> users;
    FindRoutesUsingWaypoint(waypoint, users);
    // One event per route, in ascending number, however many of its legs use the waypoint.
    for (unsigned n : users)
        Notify(DBEventRouteChanged, n);
}

int RouteDatabase::MakeLegColumnName(unsigned number, std::string& out)
{
    // E.g. 12 gives "Route12", the column that Export writes and Import checks for route 12.
    return MakeNumberedText(IsValidNumber(number), "Route%i", number, out);
}

int RouteDatabase::IsEqual(const RouteDatabase& other) const
{
    // Compares held numbers and their routes; the waypoint databases are not compared.
    return IsEqualRecords(other);
}
