/*
 * Keeps a mission's waypoints keyed by waypoint number, each held through a unique pointer in
 * m_Waypoints. Every change is reported to observers with DBEventWaypointChanged and the number.
 * The per-field getters read from a copy made by GetWaypointCopy, so an unknown number yields the
 * default waypoint's value rather than an error. The per-field setters go through ApplySetter,
 * which also stamps the modified time and notifies. m_Cursor records the number last touched by a
 * get, set, copy or delete and drives NextNumber and the used/free walks. Export and Import move
 * the whole set through the 34-column "Waypoint" table.
 */
#include "mission/WaypointDatabase.h"

#include <algorithm>

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/TableReading.h"
#include "resources/resource.h"

namespace
{

// The 34 columns of the "Waypoint" table, in header order.
const WaypointField* const WaypointColumns[] = {
    &WaypointField::Number,      &WaypointField::Name,          &WaypointField::CoordGrid,
    &WaypointField::Zone,        &WaypointField::Easting,       &WaypointField::Northing,
    &WaypointField::Latitude,    &WaypointField::Longitude,     &WaypointField::Datum,
    &WaypointField::Elevation,   &WaypointField::ElevUnits,     &WaypointField::ElevRef,
    &WaypointField::IFFN,        &WaypointField::SAEnabled,     &WaypointField::AlertRadius,
    &WaypointField::AlertRadiusUnits, &WaypointField::MagvarType, &WaypointField::Magvar,
    &WaypointField::MagvarUnits, &WaypointField::MovingWP,      &WaypointField::LastFixDate,
    &WaypointField::LastFixTime, &WaypointField::GS,            &WaypointField::GSUnits,
    &WaypointField::Track,       &WaypointField::TrackUnits,    &WaypointField::TrackNorthRef,
    &WaypointField::EHE,         &WaypointField::EHEUnits,      &WaypointField::EPE,
    &WaypointField::EPEUnits,    &WaypointField::ModDate,       &WaypointField::ModTime,
    &WaypointField::Remark};
// Ties the column list to its count, so adding or dropping a column without updating the count
// stops the build.
static_assert(sizeof(WaypointColumns) / sizeof(WaypointColumns[0]) == 34, "the Waypoint table has 34 columns");

// The numbers first..last that lie in 1..999, in ascending order.
template <typename Visit>
void ForEachNumber(unsigned first, unsigned last, Visit visit)
{
    // Clamps the range to 1..MaxWaypoints, so a first of 0 starts at 1, a last beyond the maximum
    // stops there, and a first greater than last visits nothing. For example, first 0 and last 3
    // visit 1, 2 and 3.
    for (unsigned n = std::max(first, 1u); n <= std::min(last, WaypointDatabase::MaxWaypoints); ++n)
        visit(n);
}

} // namespace

WaypointDatabase::WaypointDatabase() : m_Cursor(MaxWaypoints, MaxWaypoints)
{
}

WaypointDatabase::~WaypointDatabase()
{
    // Observers are cleared before the waypoints are released.
    m_Observers.Clear();
    m_Waypoints.clear();
}

ValidationResponse WaypointDatabase::Validate() const
{
    ValidationResponse response(1, "");
    // Moving waypoints are counted first. An excess over MaxMovingWaypoints gives one message
    // carrying the excess; two over the limit reports 2.
    unsigned moving = 0;
    for (const auto& entry : m_Waypoints)
        moving += entry.second->IsMoving() ? 1 : 0;
    if (moving > MaxMovingWaypoints)
        response.Merge(InvalidResponse(
            FormatMissionMessage(IDS_WP_MOVING_EXCEEDED, static_cast<int>(moving - MaxMovingWaypoints))));
    for (const auto& entry : m_Waypoints)
        MergeNumbered(response, entry.second->Validate(), IDS_WP_PREFIX, entry.first);
    return response;
}

int WaypointDatabase::Export(DBArchiver& archiver) const
{
    // The header comes from WaypointColumns, then one row per waypoint in the container's order.
    // The number is written as three digits, so 7 becomes 007, and the waypoint's Archive writes
    // the other cells. Results combine with &=, so one failed write makes the result 0 while the
    // remaining writes still run.
    int result = archiver.BeginTable("Waypoint");
    for (const WaypointField* column : WaypointColumns)
        result &= archiver.AddColumn(column->GetName());
    for (const auto& entry : m_Waypoints)
    {
        result &= archiver.NewRow();
        result &= archiver.WriteUInt(WaypointField::Number.GetName(), entry.first, "%03u");
        result &= entry.second->Archive(archiver);
    }
    return result;
}

ValidationResponse WaypointDatabase::Import(DBUnarchiver& unarchiver)
{
    ValidationResponse response = CheckTableColumns(unarchiver, "Waypoint", WaypointColumns, IDS_WP_DATA_NOT_FOUND,
                                                    IDS_WP_TABLE_MISSING_COLUMN);
    // A missing table or any missing column returns before anything is deleted, so the current
    // waypoints survive a file that cannot be read.
    if (response.HasMessages())
        return response;

    // Every existing waypoint is deleted with its own notification before the rows are read.
    DeleteAllWaypoints();
    ForEachNumberedRow(unarchiver, WaypointField::Number.GetName(), MaxWaypoints, IDS_WP_INVALID_NUMBER,
                       IDS_WP_NUMBER_OUT_OF_RANGE, response, [&](unsigned number) {
                           // The database was just emptied, so an existing number here means an
                           // earlier row already used it. That row is reported as repeated and not
                           // read.
                           if (!CreateWaypoint(number, 1))
                           {
                               response.Merge(InvalidResponse(FormatMissionMessage(IDS_WP_NUMBER_REPEATED, number)));
                               return;
                           }
                           // The row selected by ForEachNumberedRow is still current, so Unarchive
                           // reads this row's cells. Its messages are prefixed with the number.
                           MergeNumbered(response, m_Waypoints[number]->Unarchive(unarchiver), IDS_WP_PREFIX, number);
                           Notify(DBEventWaypointChanged, number);
                       });
    return response;
}

int WaypointDatabase::IsEqual(const WaypointDatabase& other) const
{
    // Keys are unique, so equal sizes plus every entry of other being found and equal here proves
    // the sets match in both directions.
    if (m_Waypoints.size() != other.m_Waypoints.size())
        return 0;
    for (const auto& entry : other.m_Waypoints)
    {
        const Waypoint* mine = Find(entry.first);
        if (!mine || !mine->IsEqual(*entry.second))
            return 0;
    }
    return 1;
}

int WaypointDatabase::MakeDefaultName(unsigned number, std::string& out)
{
    // MakeNumberedText is told whether the number is valid; for example, 7 formats as WP007.
    return MakeNumberedText(IsValidNumber(number), "WP%03i", number, out);
}

void WaypointDatabase::ResetCursor()
{
    m_Cursor.Reset();
}

Waypoint WaypointDatabase::GetWaypointCopy(unsigned number) const
{
    Waypoint copy;
    // An unknown number gives the default waypoint, which callers cannot tell from a stored one
    // without WaypointExists.
    if (const Waypoint* held = Find(number))
        copy.Assign(*held);
    return copy;
}

void WaypointDatabase::StampModifiedTime(unsigned number)
{
    if (Waypoint* held = Held(number))
        held->StampModifiedTime();
}

const Waypoint* WaypointDatabase::Find(unsigned number) const
{
    const auto found = m_Waypoints.find(number);
    return found == m_Waypoints.end() ? nullptr : found->second.get();
}

Waypoint* WaypointDatabase::Held(unsigned number)
{
    // Waypoints are held non-const, so removing const from Find's result gives the stored object
    // itself.
    return const_cast<Waypoint*>(Find(number));
}

int WaypointDatabase::DeleteAllWaypoints()
{
    int any = 0;
    // Deletes number by number, so each deletion moves the cursor and notifies; returns 1 if any
    // waypoint existed.
    ForEachNumber(1, MaxWaypoints, [&](unsigned n) { any |= DeleteWaypoint(n); });
    return any;
}

int WaypointDatabase::DeleteWaypoint(unsigned number)
{
    const auto found = m_Waypoints.find(number);
    if (found == m_Waypoints.end())
        return 0;
    m_Waypoints.erase(found);
    // The cursor moves to the freed number.
    m_Cursor.Set(number);
    Notify(DBEventWaypointChanged, number);
    return 1;
}

int WaypointDatabase::ClearMagvar(unsigned number)
{
    Waypoint* held = Held(number);
    if (!held)
        return 0;
    // Resets magvar to zero degrees with type None. The modified time is stamped and observers are
    // notified even if the setter refuses.
    const int result = held->SetMagvar(Magvar(0.0f, &MagvarUnit::Degrees, &MagvarType::None));
    StampModifiedTime(number);
    Notify(DBEventWaypointChanged, number);
    return result;
}

int WaypointDatabase::DeleteWaypoints(unsigned first, unsigned last)
{
    // Both ends must be valid numbers; an inverted range passes this check but deletes nothing.
    if (!IsValidNumber(first) || !IsValidNumber(last))
        return 0;
    int any = 0;
    ForEachNumber(first, last, [&](unsigned n) { any |= DeleteWaypoint(n); });
    return any;
}

int WaypointDatabase::AreWaypointsEqual(unsigned a, unsigned b)
{
    const Waypoint* first = Find(a);
    const Waypoint* second = Find(b);
    // Gives 0 when either number is unheld, even if neither is held.
    return first && second && first->IsEqual(*second) ? 1 : 0;
}

int WaypointDatabase::CopyWaypoint(unsigned from, unsigned to)
{
    const Waypoint* source = Find(from);
    // Fails for an invalid number, the same number on both sides, or an unheld source.
    if (!IsValidNumber(from) || !IsValidNumber(to) || from == to || !source)
        return 0;
    // An existing target is overwritten in place with Assign, so the object stays the same one; a
    // missing target is copy-constructed from the source.
    if (Waypoint* target = Held(to))
        target->Assign(*source);
    else
        m_Waypoints[to] = std::make_unique<Waypoint>(*source);
    // The cursor moves to the source, not the target, and only the target is notified.
    m_Cursor.Set(from);
    Notify(DBEventWaypointChanged, to);
    return 1;
}

int WaypointDatabase::CopyWaypointToRange(unsigned from, unsigned first, unsigned last)
{
    if (!IsValidNumber(from) || !IsValidNumber(first) || !IsValidNumber(last) || !Find(from))
        return 0;
    // Copies into every number of the range except the source itself. The result is 1 once the
    // arguments pass, whatever the single copies returned.
    ForEachNumber(first, last, [&](unsigned n) {
        if (n != from)
            CopyWaypoint(from, n);
    });
    return 1;
}

int WaypointDatabase::CreateWaypoint(unsigned number, int notify)
{
    if (!IsValidNumber(number) || Find(number))
        return 0;
    // The new waypoint gets its numbered default name, e.g. WP007 for 7. Import passes notify 1;
    // SetWaypoint passes 0 because it notifies after assigning.
    auto waypoint = std::make_unique<Waypoint>();
    std::string name;
    MakeDefaultName(number, name);
    waypoint->SetName(name);
    m_Waypoints[number] = std::move(waypoint);
    if (notify)
        Notify(DBEventWaypointChanged, number);
    return 1;
}

Waypoint WaypointDatabase::GetWaypoint(unsigned number)
{
    // Unlike the other per-field getters, this one moves the cursor.
    m_Cursor.Set(number);
    return GetWaypointCopy(number);
}

Distance WaypointDatabase::GetAlertRadius(unsigned number)
{
    return GetWaypointCopy(number).GetAlertRadius();
}

unsigned WaypointDatabase::GetMaxWaypointNumber()
{
    return MaxWaypoints;
}

PositionError WaypointDatabase::GetEHE(unsigned number)
{
    return GetWaypointCopy(number).GetEHE();
}

Elevation WaypointDatabase::GetElevation(unsigned number)
{
    return GetWaypointCopy(number).GetElevation();
}

PositionError WaypointDatabase::GetEPE(unsigned number)
{
    return GetWaypointCopy(number).GetEPE();
}

GroundSpeed WaypointDatabase::GetGroundSpeed(unsigned number)
{
    return GetWaypointCopy(number).GetGroundSpeed();
}

GroundTrack WaypointDatabase::GetGroundTrack(unsigned number)
{
    return GetWaypointCopy(number).GetGroundTrack();
}

const WaypointIdentity* WaypointDatabase::GetIdentity(unsigned number)
{
    return GetWaypointCopy(number).GetIdentity();
}

ZuluDateTime WaypointDatabase::GetLastFixTime(unsigned number)
{
    return GetWaypointCopy(number).GetLastFixTime();
}

ZuluDateTime WaypointDatabase::GetModifiedTime(unsigned number)
{
    return GetWaypointCopy(number).GetModifiedTime();
}

Magvar WaypointDatabase::GetMagvar(unsigned number)
{
    return GetWaypointCopy(number).GetMagvar();
}

std::string WaypointDatabase::GetName(unsigned number)
{
    return GetWaypointCopy(number).GetName();
}

unsigned WaypointDatabase::FindNextUsed(int restart)
{
    return Walk(restart, true);
}

unsigned WaypointDatabase::FindNextFree(int restart)
{
    return Walk(restart, false);
}

unsigned WaypointDatabase::NextNumber()
{
    // Advancing uses the cursor alone; whether the number is held is not checked here.
    return m_Cursor.Advance();
}

unsigned WaypointDatabase::GetWaypointCount()
{
    return static_cast<unsigned>(m_Waypoints.size());
}

unsigned WaypointDatabase::GetMovingWaypointCount()
{
    // Counts moving waypoints the same way Validate does.
    return static_cast<unsigned>(std::count_if(m_Waypoints.begin(), m_Waypoints.end(),
                                               [](const auto& entry) { return entry.second->IsMoving() != 0; }));
}

Position WaypointDatabase::GetPosition(unsigned number)
{
    return GetWaypointCopy(number).GetPosition();
}

std::string WaypointDatabase::GetRemark(unsigned number)
{
    return GetWaypointCopy(number).GetRemark();
}

int WaypointDatabase::WaypointExists(unsigned number)
{
    return Find(number) ? 1 : 0;
}

int WaypointDatabase::IsMoving(unsigned number)
{
    return GetWaypointCopy(number).IsMoving();
}

int WaypointDatabase::HasGroundSpeedTrack(unsigned number)
{
    return GetWaypointCopy(number).HasGroundSpeedTrack();
}

int WaypointDatabase::HasPositionError(unsigned number)
{
    return GetWaypointCopy(number).HasPositionError();
}

int WaypointDatabase::GetSAEnabled(unsigned number)
{
    return GetWaypointCopy(number).GetSAEnabled();
}

int WaypointDatabase::SetWaypoint(unsigned number, const Waypoint& waypoint)
{
    if (!IsValidNumber(number))
        return 0;
    // Creates the slot silently when needed, then copies the waypoint in with Assign. A single
    // notification follows. Unlike ApplySetter, the modified time is not stamped.
    if (!Find(number))
        CreateWaypoint(number, 0);
    m_Waypoints[number]->Assign(waypoint);
    m_Cursor.Set(number);
    Notify(DBEventWaypointChanged, number);
    return 1;
}

template <typename Setter>
int WaypointDatabase::ApplySetter(unsigned number, Setter setter)
{
    Waypoint* held = Held(number);
    if (!held)
        return 0;
    const int result = setter(*held);
    StampModifiedTime(number);
    Notify(DBEventWaypointChanged, number);
    return result;
}

int WaypointDatabase::SetAlertRadius(unsigned number, const Distance& alertRadius)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetAlertRadius(alertRadius); });
}

int WaypointDatabase::SetEHE(unsigned number, const PositionError& ehe)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetEHE(ehe); });
}

int WaypointDatabase::SetElevation(unsigned number, const Elevation& elevation)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetElevation(elevation); });
}

int WaypointDatabase::SetEPE(unsigned number, const PositionError& epe)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetEPE(epe); });
}

int WaypointDatabase::SetGroundSpeed(unsigned number, const GroundSpeed& groundSpeed)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetGroundSpeed(groundSpeed); });
}

int WaypointDatabase::SetGroundTrack(unsigned number, const GroundTrack& groundTrack)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetGroundTrack(groundTrack); });
}

int WaypointDatabase::SetLastFixTime(unsigned number, const ZuluDateTime& time)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetLastFixTime(time); });
}

int WaypointDatabase::SetModifiedTime(unsigned number, ZuluDateTime time)
{
    // Bypasses ApplySetter, whose stamp would overwrite the time just set with the current time.
    Waypoint* held = Held(number);
    if (!held)
        return 0;
    const int result = held->SetModifiedTime(time);
    Notify(DBEventWaypointChanged, number);
    return result;
}

int WaypointDatabase::SetIdentity(unsigned number, const WaypointIdentity* identity)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetIdentity(identity); });
}

int WaypointDatabase::SetMagvar(unsigned number, const Magvar& magvar)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetMagvar(magvar); });
}

int WaypointDatabase::SetMoving(unsigned number, int moving)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetMoving(moving); });
}

int WaypointDatabase::SetName(unsigned number, const std::string& name)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetName(name); });
}

int WaypointDatabase::SetName(unsigned number, const char* name)
{
    // A null name is refused by the waypoint, yet the stamp and the notification still happen.
    return ApplySetter(number, [&](Waypoint& w) { return w.SetName(name); });
}

int WaypointDatabase::SetPosition(unsigned number, const Position& position)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetPosition(position); });
}

int WaypointDatabase::SetRemark(unsigned number, const std::string& remark)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetRemark(remark); });
}

int WaypointDatabase::SetSAEnabled(unsigned number, int saEnabled)
{
    return ApplySetter(number, [&](Waypoint& w) { return w.SetSAEnabled(saEnabled); });
}

int WaypointDatabase::SetSAEnabledRange(unsigned first, unsigned last, int flag)
{
    if (!IsValidNumber(first) || !IsValidNumber(last))
        return 0;
    int any = 0;
    // Each number goes through ApplySetter, so every held waypoint in the range is stamped and
    // notified; the result is 1 if any was held.
    ForEachNumber(first, last, [&](unsigned n) {
        any |= ApplySetter(n, [&](Waypoint& w) { return w.SetSAEnabled(flag); });
    });
    return any;
}

unsigned WaypointDatabase::Walk(int restart, bool wantHeld)
{
    // restart passes 0u, otherwise ~0u. The predicate tells the cursor which numbers are held, and
    // wantHeld picks whether used or free numbers are sought.
    return m_Cursor.Walk(restart ? 0u : ~0u, wantHeld, [this](unsigned n) { return Find(n) != nullptr; });
}
