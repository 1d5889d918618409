#include "mission/AlertDatabase.h"

#include <algorithm>
#include <utility>

#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/TableReading.h"
#include "mission/WaypointDatabase.h"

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
    const Check checks[] = {&AlertCircle::CheckType, &AlertLine::CheckType, &AlertRectangle::CheckType,
                            &AlertPosition::CheckType};
    for (Check check : checks)
    {
        if (check(a).IsValid() && check(b).IsValid())
            return true;
    }
    return false;
}

} // namespace

AlertDatabase::AlertDatabase(WaypointDatabase* waypoints) : m_Cursor(MaxAlerts, 1), m_Waypoints(waypoints)
{
}

AlertDatabase::~AlertDatabase()
{
    m_Observers.Clear();
    m_Alerts.Clear();
}

ValidationResponse AlertDatabase::Validate() const
{
    ValidationResponse response(1, "");
    unsigned enabledAreas = 0;
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        const Alert* alert = m_Alerts.Get(n);
        if (!alert)
            continue;
        ValidationResponse part = alert->Validate();
        part.PrefixMessages(FormatMissionText("ALERT %02u: ", n));
        response.Merge(part);
        if (alert->GetType() == &AlertType::Area && alert->GetMode() == &AlertMode::Enabled)
            ++enabledAreas;
    }
    if (enabledAreas > MaxEnabledAreaAlerts)
        response.Merge(InvalidResponse(FormatMissionText("Enabled area alerts exceeded by %d.",
                                                         static_cast<int>(enabledAreas - MaxEnabledAreaAlerts))));
    return response;
}

int AlertDatabase::Export(DBArchiver& archiver) const
{
    int result = archiver.BeginTable("Alert");
    for (const AlertField* column : AlertColumns)
        result &= archiver.AddColumn(column->GetName());
    for (unsigned index = 1; index <= MaxAreaAlertWaypoints; ++index)
    {
        std::string column;
        MakeWaypointColumnName(index, column);
        result &= archiver.AddColumn(column);
    }
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        if (const Alert* alert = m_Alerts.Get(n))
        {
            result &= archiver.NewRow();
            result &= archiver.WriteUInt(AlertField::Number.GetName(), n, "%02u");
            result &= alert->Archive(archiver);
        }
    }
    return result;
}

ValidationResponse AlertDatabase::Import(DBUnarchiver& unarchiver)
{
    ValidationResponse response(1, "");
    if (!unarchiver.HasTable("Alert"))
    {
        response.Merge(InvalidResponse("Alert data not found in file."));
        return response;
    }
    unarchiver.SelectTable("Alert");
    for (const AlertField* column : AlertColumns)
    {
        if (!unarchiver.HasColumn(column->GetName()))
            response.Merge(InvalidResponse("Alert table is missing the " + column->GetName() + " column."));
    }
    if (response.HasMessages())
        return response;

    DeleteAll();
    const int rows = unarchiver.GetRowCount();
    for (int row = 0; row < rows; ++row)
    {
        if (!unarchiver.SelectRow(row))
            continue;
        unsigned number = 0;
        std::string typeText;
        const AlertType* type = nullptr;
        if (!unarchiver.GetUInt(AlertField::Number.GetName(), &number))
            response.Merge(InvalidResponse("Invalid alert number."));
        else if (!IsValidNumber(number))
            response.Merge(InvalidResponse(FormatMissionText(
                "Alert number %02u is invalid (valid range is %u to %u).", number, 1u, MaxAlerts)));
        else if (!unarchiver.GetString(AlertField::Type.GetName(), typeText) ||
                 !(type = dynamic_cast<const AlertType*>(FindMissionConstant(&AlertType::Area, typeText))))
            response.Merge(InvalidResponse(FormatMissionText("ALERT %02u: Invalid alert type.", number)));
        else if (!CreateAlert(number, type, nullptr))
            response.Merge(InvalidResponse(FormatMissionText("Alert number %02u found multiple times.", number)));
        else
        {
            ValidationResponse part = m_Alerts.Get(number)->Unarchive(unarchiver);
            part.PrefixMessages(FormatMissionText("ALERT %02u: ", number));
            response.Merge(part);
        }
    }
    return response;
}

int AlertDatabase::CreateAlert(unsigned number, const AlertType* type, const char* name)
{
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
    Alert* alert = m_Alerts.Get(number);
    if (!alert || !type)
        return 0;
    if (ShareClass(type, alert->GetType()))
    {
        alert->SetTypeDirect(type);
        Notify(DBEventAlertChanged, number);
        return 1;
    }
    if (type == alert->GetType())
        return 0;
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
    return m_Alerts.NumberOf(alert);
}

int AlertDatabase::DeleteAlert(unsigned number)
{
    if (!Lookup(number))
        return 0;
    m_Alerts.Remove(number);
    Notify(DBEventAlertChanged, number);
    return 1;
}

void AlertDatabase::DeleteAll()
{
    for (unsigned n = 1; n <= MaxAlerts; ++n)
        DeleteAlert(n);
}

int AlertDatabase::DeleteRange(unsigned first, unsigned last)
{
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
    if (!source || from == to || !IsValidNumber(to))
        return 0;
    Store(to, std::unique_ptr<Alert>(source->Clone()));
    m_Cursor.Set(to);
    Notify(DBEventAlertChanged, to);
    return 1;
}

int AlertDatabase::CopyAlertToRange(unsigned from, unsigned first, unsigned last)
{
    if (!m_Alerts.Get(from))
        return 0;
    int every = first <= last && IsValidNumber(first) && IsValidNumber(last);
    for (unsigned n = std::max(first, 1u); n <= std::min(last, MaxAlerts); ++n)
    {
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
    for (unsigned n = first; n <= last; ++n)
    {
        if (Alert* alert = Lookup(n))
            any |= alert->SetMode(mode);
    }
    m_Cursor.Set(last);
    return any;
}

unsigned AlertDatabase::GetCount() const
{
    return m_Alerts.Count();
}

unsigned AlertDatabase::GetEnabledAreaAlertCount()
{
    unsigned count = 0;
    for (unsigned n = 1; n <= MaxAlerts; ++n)
    {
        const Alert* alert = Lookup(n);
        if (alert && alert->GetType() == &AlertType::Area && alert->GetMode() == &AlertMode::Enabled)
            ++count;
    }
    return count;
}

int AlertDatabase::UsesWaypoint(unsigned waypoint) const
{
    return m_Alerts.Uses(waypoint);
}

int AlertDatabase::FindAlertsUsingWaypoint(unsigned waypoint, std::vector<unsigned>& out) const
{
    return m_Alerts.FindUsing(waypoint, out);
}

void AlertDatabase::WaypointChanged(unsigned waypoint)
{
    std::vector<unsigned> users;
    FindAlertsUsingWaypoint(waypoint, users);
    for (unsigned n : users)
    {
        // An observer may have deleted or replaced the alert meanwhile.
        if (Alert* alert = m_Alerts.Get(n))
            alert->Update();
    }
}

void AlertDatabase::AlertChanged(const Alert* alert)
{
    Notify(DBEventAlertChanged, GetAlertNumber(alert));
}

unsigned AlertDatabase::NextNumber(unsigned start)
{
    m_Cursor.Start(start);
    return m_Cursor.Advance();
}

unsigned AlertDatabase::FindNextUsed(unsigned start)
{
    return Walk(start, true);
}

unsigned AlertDatabase::FindNextFree(unsigned start)
{
    return Walk(start, false);
}

void AlertDatabase::ResetCursor()
{
    m_Cursor.Reset();
}

int AlertDatabase::MakeWaypointColumnName(unsigned index, std::string& out)
{
    if (index < 1 || index > MaxAreaAlertWaypoints)
        return 0;
    out = FormatMissionText("WP%i", static_cast<int>(index));
    return 1;
}

AlertCircle* AlertDatabase::CreateDefaultAlert() const
{
    return new AlertCircle(m_Waypoints, &AlertType::Anchor, nullptr, &AlertMode::Disabled, 0,
                           AlertCircle::DefaultRadius, nullptr);
}

int AlertDatabase::IsEqual(const AlertDatabase& other) const
{
    return GetCount() == other.GetCount() && m_Alerts.IsEqual(other.m_Alerts) ? 1 : 0;
}

Alert* AlertDatabase::Lookup(unsigned number)
{
    if (!IsValidNumber(number))
        return nullptr;
    m_Cursor.Set(number);
    return m_Alerts.Get(number);
}

void AlertDatabase::Store(unsigned number, std::unique_ptr<Alert> alert)
{
    alert->SetOwner(this);
    m_Alerts.Put(number, std::move(alert));
}

std::unique_ptr<Alert> AlertDatabase::BuildForType(const AlertType* type, const char* name,
                                                   const AlertMode* mode) const
{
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
    return nullptr;
}

unsigned AlertDatabase::Walk(unsigned start, bool wantHeld)
{
    return m_Cursor.Walk(start, wantHeld, [this](unsigned n) { return m_Alerts.Get(n) != nullptr; });
}
