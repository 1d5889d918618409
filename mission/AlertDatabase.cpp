/*
 * Keeps the mission's alerts in numbered slots from 1 to MaxAlerts and is the only place that
 * chooses a concrete alert class. BuildForType maps a type to its class, and creation, type change
 * and import all go through it. Export writes an "Alert" table of 13 named columns plus WP1 to
 * WP15 and lets each alert write its own cells; import checks the columns, clears every slot and
 * rebuilds from the rows. Edits report DBEventAlertChanged with the slot number, and
 * WaypointChanged asks each alert that uses a waypoint to update itself.
 */
#include "mission/AlertDatabase.h"

#include <algorithm>
#include <utility>

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/TableReading.h"
#include "mission/WaypointDatabase.h"
#include "resources/resource.h"

namespace
{

// The 13 named columns of the "Alert" table, in header order.
const AlertField* const AlertColumns[] = {
    &AlertField::Number,     &AlertField::Name,       &AlertField::Type,     &AlertField::Mode,
    &AlertField::Distance,   &AlertField::DistanceUnits, &AlertField::CalcType, &AlertField::ErrorLimit,
    &AlertField::ErrorUnits, &AlertField::AreaMode,   &AlertField::Date,     &AlertField::Time,
    &AlertField::Remark};

// Alert classes that keep their object when the type changes within them.
bool ShareClass(const AlertType* a, const AlertType* b)
{
    using Check = ValidationResponse (*)(const AlertType*);
    // Area and Time/Date have no entry, since each is a single type. For them ShareClass is always
    // false, and ChangeAlertType falls through to its equality test and rebuild.
    const Check checks[] = {&AlertCircle::CheckType, &AlertLine::CheckType, &AlertRectangle::CheckType,
                            &AlertPosition::CheckType};
    for (Check check : checks)
    {
        // Both types must pass the same class's check. Hazard and Anchor both pass
        // AlertCircle::CheckType, so the result is true; Hazard and Corridor pass different
        // checks, so the result is false.
        if (check(a).IsValid() && check(b).IsValid())
            return true;
    }
    return false;
}

} // namespace

AlertDatabase::AlertDatabase(WaypointDatabase* waypoints) : m_Waypoints(waypoints)
{
}

ValidationResponse AlertDatabase::Validate() const
{
    // Starts valid with no message; each problem found is merged in, so every alert is checked
    // rather than stopping at the first failure.
    ValidationResponse response(1, "");
    unsigned enabledAreas = 0;
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        const Alert* alert = m_Records.Get(n);
        if (!alert)
            continue;
        MergeNumbered(response, alert->Validate(), IDS_ALERT_PREFIX, n);
        if (alert->GetType() == &AlertType::Area && alert->GetMode() == &AlertMode::Enabled)
            ++enabledAreas;
    }
    // The message carries the excess, not the total: with a limit of L and L+2 enabled area
    // alerts, it reports 2.
    if (enabledAreas > MaxEnabledAreaAlerts)
        response.Merge(InvalidResponse(FormatMissionMessage(IDS_ALERT_AREAS_EXCEEDED,
                                                            static_cast<int>(enabledAreas - MaxEnabledAreaAlerts))));
    return response;
}

int AlertDatabase::Export(DBArchiver& archiver) const
{
    // Each step is ANDed into result, so any single failure gives 0 while the rest of the table is
    // still written.
    int result = archiver.BeginTable("Alert");
    for (const AlertField* column : AlertColumns)
        result &= archiver.AddColumn(column->GetName());
    // The 15 waypoint columns are always added, even when no alert is an area alert, so every row
    // has the same header.
    for (unsigned index = 1; index <= MaxAreaAlertWaypoints; ++index)
    {
        std::string column;
        MakeWaypointColumnName(index, column);
        result &= archiver.AddColumn(column);
    }
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        if (const Alert* alert = m_Records.Get(n))
        {
            result &= archiver.NewRow();
            // The number is zero-padded, so alert 7 is written as "07" before the alert adds its
            // own cells.
            result &= archiver.WriteUInt(AlertField::Number.GetName(), n, "%02u");
            result &= alert->Archive(archiver);
        }
    }
    return result;
}

ValidationResponse AlertDatabase::Import(DBUnarchiver& unarchiver)
{
    ValidationResponse response = CheckTableColumns(unarchiver, "Alert", AlertColumns, IDS_ALERT_DATA_NOT_FOUND,
                                                    IDS_ALERT_TABLE_MISSING_COLUMN);
    // Returning here, before DeleteAll, leaves the current alerts untouched when the table or a
    // column is missing.
    if (response.HasMessages())
        return response;

    // Import replaces rather than merges: slots not named in the table end up empty.
    DeleteAll();
    ForEachNumberedRow(
        unarchiver, AlertField::Number.GetName(), MaxAlerts, IDS_ALERT_INVALID_NUMBER, IDS_ALERT_NUMBER_OUT_OF_RANGE,
        response, [&](unsigned number) {
            // The dynamic_cast gives null when the constant read is not an AlertType, which is
            // reported as an invalid type for that row.
            const auto* type = dynamic_cast<const AlertType*>(
                ReadMissionConstant(unarchiver, AlertField::Type.GetName(), &AlertType::Area));
            if (!type)
                MergeNumbered(response, InvalidResponse(IDS_ALERT_INVALID_TYPE), IDS_ALERT_PREFIX, number);
            else if (!CreateAlert(number, type, nullptr))
                response.Merge(InvalidResponse(FormatMissionMessage(IDS_ALERT_NUMBER_REPEATED, number)));
            else
                MergeNumbered(response, m_Records.Get(number)->Unarchive(unarchiver), IDS_ALERT_PREFIX, number);
        });
    return response;
}

int AlertDatabase::CreateAlert(unsigned number, const AlertType* type, const char* name)
{
    // Creation never overwrites: an occupied or out-of-range slot returns 0.
    if (!IsValidNumber(number) || Lookup(number))
        return 0;
    // A type that no class serves creates nothing (no half-made alert).
    std::unique_ptr<Alert> alert = BuildForType(type, name, &AlertMode::Disabled);
    if (!alert)
        return 0;
    Store(number, std::move(alert));
    Notify(DBEventAlertChanged, number);
    return 1;
}

int AlertDatabase::ChangeAlertType(unsigned number, const AlertType* type)
{
    Alert* alert = m_Records.Get(number);
    if (!alert || !type)
        return 0;
    // Within one class the object and its fields survive; for example, a Hazard circle becoming an
    // Anchor keeps its centre and radius.
    if (ShareClass(type, alert->GetType()))
    {
        alert->SetTypeDirect(type);
        Notify(DBEventAlertChanged, number);
        return 1;
    }
    // The same type outside the shared classes, such as Area to Area, has nothing to change and
    // returns 0 without an event.
    if (type == alert->GetType())
        return 0;
    // A different class loses its class fields, which restart at the BuildForType defaults. The
    // mode and any explicitly set name are carried over.
    std::unique_ptr<Alert> replacement =
        BuildForType(type, alert->IsNameSet() ? alert->GetName().c_str() : nullptr, alert->GetMode());
    if (!replacement)
        return 0;
    Store(number, std::move(replacement));
    Notify(DBEventAlertChanged, number);
    return 1;
}

Alert* AlertDatabase::GetAlert(unsigned number)
{
    return Lookup(number);
}

unsigned AlertDatabase::GetAlertNumber(const Alert* alert) const
{
    return m_Records.NumberOf(alert);
}

int AlertDatabase::DeleteAlert(unsigned number)
{
    return Delete(number);
}

int AlertDatabase::DeleteRange(unsigned first, unsigned last)
{
    // 0 when the range is reversed or an end is out of range, yet the loop still clamps to 1 to
    // MaxAlerts. For example, first 0 and last 3 deletes alerts 1 to 3 but returns 0.
    int every = first <= last && IsValidNumber(first) && IsValidNumber(last);
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxAlerts); ++n)
        every &= DeleteAlert(n);
    if (IsValidNumber(last))
        m_Cursor.Set(last);
    return every;
}

int AlertDatabase::CopyAlert(unsigned from, unsigned to)
{
    Alert* source = Lookup(from);
    // Unlike CreateAlert, nothing checks that the target slot is empty before Store.
    if (!source || from == to || !IsValidNumber(to))
        return 0;
    // Clone gives a detached copy of the same class, so later edits to either alert do not reach
    // the other.
    Store(to, std::unique_ptr<Alert>(source->Clone()));
    m_Cursor.Set(to);
    Notify(DBEventAlertChanged, to);
    return 1;
}

int AlertDatabase::CopyAlertToRange(unsigned from, unsigned first, unsigned last)
{
    if (!m_Records.Get(from))
        return 0;
    int every = first <= last && IsValidNumber(first) && IsValidNumber(last);
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxAlerts); ++n)
    {
        // Skipping the source lets a range that covers it succeed instead of failing on a
        // self-copy.
        if (n != from)
            every &= CopyAlert(from, n);
    }
    return every;
}

int AlertDatabase::SetModeRange(const AlertMode* mode, unsigned first, unsigned last)
{
    if (!IsValidNumber(first) || !IsValidNumber(last))
        return 0;
    int any = 0;
    // A reversed range runs no iterations, yet the cursor still moves to last and the result is 0.
    for (unsigned n = first; n <= last; ++n)
    {
        if (Alert* alert = Lookup(n))
            any |= alert->SetMode(mode);
    }
    m_Cursor.Set(last);
    return any;
}

unsigned AlertDatabase::GetEnabledAreaAlertCount()
{
    unsigned count = 0;
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        const Alert* alert = Lookup(n);
        // The same test Validate uses to count enabled area alerts against MaxEnabledAreaAlerts.
        if (alert && alert->GetType() == &AlertType::Area && alert->GetMode() == &AlertMode::Enabled)
            ++count;
    }
    return count;
}

int AlertDatabase::FindAlertsUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const
{
    return m_Records.FindUsing(waypoint, out);
}

void AlertDatabase::WaypointChanged(unsigned waypoint)
{
    // The numbers are collected first and updated afterwards, so the events raised by Update do
    // not run during the search.
    std::vector<unsigned> users;
    FindAlertsUsingWaypoint(waypoint, users);
    for (unsigned n : users)
    {
        // An observer may have deleted or replaced the alert meanwhile.
        if (Alert* alert = m_Records.Get(n))
            alert->Update();
    }
}

void AlertDatabase::AlertChanged(const Alert* alert)
{
    RecordChanged(alert);
}

int AlertDatabase::MakeWaypointColumnName(unsigned index, std::string& out)
{
    // For example, index 3 gives "WP3"; for 0 or 16 the range condition passed in is false.
    return MakeNumberedText(index >= 1 && index <= MaxAreaAlertWaypoints, "WP%i", index, out);
}

AlertCircle* AlertDatabase::CreateDefaultAlert() const
{
    // Returns a new heap object that the caller owns: an unnamed, Disabled Anchor circle with
    // centre 0 and no owner.
    return new AlertCircle(m_Waypoints, &AlertType::Anchor, nullptr, &AlertMode::Disabled, 0,
                           AlertCircle::DefaultRadius, nullptr);
}

int AlertDatabase::IsEqual(const AlertDatabase& other) const
{
    return IsEqualRecords(other);
}

std::unique_ptr<Alert> AlertDatabase::BuildForType(const AlertType* type, const char* name,
                                                   const AlertMode* mode) const
{
    // The first class whose check passes wins. Each alert is built with no owner, waypoint fields
    // at 0 and the class defaults for its other values.
    if (AlertCircle::CheckType(type).IsValid())
        return std::make_unique<AlertCircle>(m_Waypoints, type, name, mode, 0, AlertCircle::DefaultRadius, nullptr);
    if (type == &AlertType::Area)
        return std::make_unique<AlertArea>(m_Waypoints, name, mode, AlertArea::DefaultAreaMode, nullptr);
    if (AlertLine::CheckType(type).IsValid())
        return std::make_unique<AlertLine>(m_Waypoints, type, name, mode, 0, 0, nullptr);
    if (AlertRectangle::CheckType(type).IsValid())
        return std::make_unique<AlertRectangle>(m_Waypoints, type, name, mode, AlertRectangle::DefaultCalcType, 0,
                                                0, AlertRectangle::DefaultDistance, nullptr);
    if (AlertPosition::CheckType(type).IsValid())
        return std::make_unique<AlertPosition>(m_Waypoints, type, name, mode, AlertPosition::DefaultErrorLimit,
                                               nullptr);
    if (type == &AlertType::TimeDate)
        return std::make_unique<AlertTime>(m_Waypoints, name, mode, AlertTime::DefaultDateTime,
                                           AlertTime::DefaultRemark, nullptr);
    // A type that no class serves gives null, and CreateAlert and ChangeAlertType then return 0
    // without changing anything.
    return nullptr;
}
