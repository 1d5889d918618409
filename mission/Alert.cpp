/*
 * Holds mission alerts: an Alert base with name, mode, type, a waypoint database pointer and an
 * owning AlertDatabase, and subclasses for areas, circles, lines, rectangles, position errors and
 * times. Each setter checks its value, stores it through StoreChecked and passes the result to
 * Updated, so Update runs only after a change. Update re-derives an unset name from the reference
 * waypoint and then tells the owner through AlertChanged. Archive writes one database cell per
 * field through DBArchiver, and Unarchive reads the same columns back, merging every failure into
 * one ValidationResponse. Each most derived constructor sets its fields first and calls SetOwner
 * last, so no owner is told of changes during construction.
 */
#include "mission/Alert.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <utility>

#include "mission/AlertDatabase.h"
#include "mission/DBArchiver.h"
#include "mission/MissionText.h"
#include "mission/RecordEdits.h"
#include "mission/TableReading.h"
#include "mission/WaypointDatabase.h"
#include "resources/resource.h"

namespace
{

// The base default name: six letters padded with spaces to ten characters, the same width as the
// "USED" and "TIME" defaults further down.
const char* const UnusedName = "UNUSED    ";

// The success response (code 1, no text). Validators start from it and merge their failures into
// it.
ValidationResponse Valid1()
{
    return ValidationResponse(1, "");
}

// Checks only that the number is a valid waypoint number, not that the database holds it;
// Alert::WaypointExists does the existence check.
bool IsWaypointNumber(unsigned waypoint)
{
    return WaypointDatabase::IsValidNumber(waypoint) != 0;
}

// Types are compared by address, so each AlertType is a single shared object. A null type matches
// nothing.
bool IsOneOf(const AlertType* type, std::initializer_list<const AlertType*> types)
{
    return type && std::find(types.begin(), types.end(), type) != types.end();
}

ValidationResponse TypeCheck(bool accepted, unsigned textId)
{
    return accepted ? Valid1() : InvalidResponse(textId);
}

// The field's name is the database column name.
const std::string& Column(const AlertField& field)
{
    return field.GetName();
}

// Callers pass 1-based indices: 1 or 2 for circles and lines, i + 1 for area lists.
std::string WaypointColumn(unsigned index)
{
    std::string column;
    AlertDatabase::MakeWaypointColumnName(index, column);
    return column;
}

// Written as three zero-padded digits, e.g. waypoint 7 becomes "007".
int WriteWaypointCell(DBArchiver& archiver, unsigned index, unsigned waypoint)
{
    return archiver.WriteUInt(WaypointColumn(index), waypoint, "%03u");
}

// The value is written as %6.1f, e.g. 12.34 becomes "  12.3", and the unit is written by name. The
// results are ANDed, so any failed write gives 0.
int WriteDistanceCells(DBArchiver& archiver, const AlertField& value, const AlertField& units,
                       const Distance& distance)
{
    int result = archiver.WriteFloat(Column(value), distance.GetValue(), "%6.1f");
    result &= archiver.WriteString(Column(units), distance.GetUnit()->GetName());
    return result;
}

// Message ids handed to ReadDistanceCells: the distance message first, then the units message
// twice.
const DistanceCellMessages AlertDistanceMessages = {IDS_ALERT_INVALID_DISTANCE, IDS_ALERT_INVALID_DISTANCE_UNITS,
                                                    IDS_ALERT_INVALID_DISTANCE_UNITS};

ValidationResponse UndefinedWaypoint(unsigned waypoint)
{
    return InvalidResponse(FormatMissionMessage(IDS_MISSION_UNDEFINED_WAYPOINT, waypoint));
}

// Reads a waypoint cell and hands the number to the setter. An empty cell is
// fine; other read failures give unreadable.
ValidationResponse ReadWaypointCell(DBUnarchiver& unarchiver, unsigned index, unsigned unreadableTextId,
                                    const std::function<int(unsigned)>& setter)
{
    unsigned waypoint = 0;
    // A missing cell leaves the alert unchanged and counts as valid. A setter that returns 0 means
    // the number was refused, and the message names that number.
    if (!unarchiver.GetUInt(WaypointColumn(index), &waypoint))
        return FailedOtherThanMissing(unarchiver) ? InvalidResponse(unreadableTextId) : Valid1();
    return setter(waypoint) ? Valid1() : UndefinedWaypoint(waypoint);
}

template <typename Vocabulary>
const Vocabulary* FindIn(const Vocabulary& anchor, const std::string& text)
{
    // The dynamic_cast makes a constant of another vocabulary count as unknown, so a mode text
    // found under an area-mode cell still fails.
    return dynamic_cast<const Vocabulary*>(FindMissionConstant(&anchor, text));
}

// Reads an enumeration cell: an empty cell changes nothing, an unreadable
// cell or an unknown text gives the message.
template <typename Vocabulary, typename Setter>
ValidationResponse ReadConstantCell(DBUnarchiver& unarchiver, const AlertField& field, const Vocabulary& anchor,
                                    unsigned textId, Setter setter)
{
    std::string text;
    if (!unarchiver.GetString(Column(field), text))
        return FailedOtherThanMissing(unarchiver) ? InvalidResponse(textId) : Valid1();
    const Vocabulary* constant = FindIn(anchor, text);
    if (!constant)
        return InvalidResponse(textId);
    setter(constant);
    return Valid1();
}

// The other alert as the class of the alert when both are of the same class
// and their Alert parts are equal, else null.
template <typename Class>
const Class* SameClassEqualBase(const Class& alert, const Alert& other)
{
    // The qualified Alert::IsEqual call avoids virtual dispatch back into the caller's own
    // IsEqual. The typeid test compares dynamic types, so an AlertRectangle never equals a plain
    // AlertLine, even when it is reached through an AlertLine reference.
    return alert.Alert::IsEqual(other) && typeid(other) == typeid(alert) ? static_cast<const Class*>(&other)
                                                                         : nullptr;
}

// Assign of every class: nothing on self-assignment; otherwise the class's
// copy assignment (Alert::operator=, which keeps the waypoint database and the
// owner, then the class's own fields) and Alert::Update.
template <typename Class>
void AssignAlert(Class& alert, const Class& other)
{
    // Skipping self-assignment also skips the Update call and the owner notification.
    if (&alert == &other)
        return;
    alert = other;
    // The copy assignment does not call Update, so this call re-derives the name and notifies the
    // owner.
    alert.Update();
}

} // namespace

// --- Alert -----------------------------------------------------------------

Alert::Alert(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
             AlertDatabase*)
    : m_Waypoints(waypoints),
      m_NameSet(0),
      m_Mode(&AlertMode::Disabled),
      m_Name(UnusedName),
      m_Type(type),
      m_Owner(nullptr)
{
    // Stored without Alert::Update: the object is not yet of its class, so it
    // can neither be renamed nor be held by a database. The most derived
    // constructor takes the owner at its end.
    if (name && ValidateName(name).IsValid())
    {
        // Only a valid name is stored and marked as set. Otherwise UnusedName stays and m_NameSet
        // stays 0, so a later Update derives the name. The owner parameter is not used here.
        m_Name = PadMissionName(name);
        m_NameSet = 1;
    }
    if (mode)
        m_Mode = mode;
}

// The copy starts without an owner, so a clone is not held by a database until SetOwner is called.
// The waypoint database pointer is shared with the source.
Alert::Alert(const Alert& other)
    : Valid(other),
      m_Waypoints(other.m_Waypoints),
      m_NameSet(other.m_NameSet),
      m_Mode(other.m_Mode),
      m_Name(other.m_Name),
      m_Type(other.m_Type),
      m_Owner(nullptr)
{
}

ValidationResponse Alert::Validate() const
{
    // All three checks run and merge, so one response can carry several failures. The base
    // ValidateType accepts any type, and AlertTime defines its own.
    ValidationResponse response = Valid1();
    response.Merge(ValidateMode(m_Mode));
    response.Merge(ValidateName(m_Name));
    response.Merge(ValidateType(m_Type));
    return response;
}

Alert& Alert::operator=(const Alert& other)
{
    // No Update here. AssignAlert calls it once all fields of the derived class are copied.
    m_NameSet = other.m_NameSet;
    m_Mode = other.m_Mode;
    m_Name = other.m_Name;
    m_Type = other.m_Type;
    return *this;
}

int Alert::IsEqual(const Alert& other) const
{
    // Names are compared in padded form, and mode and type by address. m_NameSet and the waypoint
    // database are not compared.
    return m_Name == other.m_Name && m_Mode == other.m_Mode && m_Type == other.m_Type ? 1 : 0;
}

int Alert::Archive(DBArchiver& archiver) const
{
    // The name is left-justified to MissionNameLength, and the type and mode are written by
    // abbreviation. The results are ANDed, so any failed write gives 0.
    int result = archiver.WriteString(Column(AlertField::Name), FormatMissionText("%-*s", static_cast<int>(MissionNameLength), m_Name.c_str()));
    result &= archiver.WriteString(Column(AlertField::Type), m_Type->GetAbbreviation());
    result &= archiver.WriteString(Column(AlertField::Mode), m_Mode->GetAbbreviation());
    return result;
}

ValidationResponse Alert::ValidateType(const AlertType*) const
{
    return Valid1();
}

ValidationResponse Alert::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Valid1();
    std::string name;
    // A missing name cell keeps the current name. A name that SetName refuses adds ValidateName's
    // reason to the response.
    if (unarchiver.GetString(Column(AlertField::Name), name) && !SetName(name))
        response.Merge(ValidateName(name));

    response.Merge(ReadConstantCell(unarchiver, AlertField::Mode, AlertMode::Disabled, IDS_ALERT_INVALID_MODE,
                                    [this](const AlertMode* mode) { SetMode(mode); }));

    std::string text;
    // Unlike the mode, the type is required: a missing cell and an unknown text both give the
    // invalid-type message. A found type is stored directly, without ValidateType and without
    // Update.
    const AlertType* type = unarchiver.GetString(Column(AlertField::Type), text) ? FindIn(AlertType::Area, text)
                                                                                 : nullptr;
    if (type)
        m_Type = type;
    else
        response.Merge(InvalidResponse(IDS_ALERT_INVALID_TYPE));
    return response;
}

const char* Alert::GetDefaultName() const
{
    return UnusedName;
}

void Alert::Update()
{
    // A name given by the caller is never overwritten. Otherwise the name follows the reference
    // waypoint's name when that waypoint exists, e.g. a circle centred on an existing waypoint
    // takes that waypoint's name, and otherwise the class default is used.
    if (!m_NameSet)
    {
        const unsigned reference = GetReferenceWaypoint();
        if (reference != 0 && WaypointExists(reference))
            m_Name = PadMissionName(m_Waypoints->GetName(reference));
        else
            m_Name = PadMissionName(GetDefaultName());
    }
    // The owner is null during construction and in copies, so nothing is notified then.
    if (m_Owner)
        m_Owner->AlertChanged(this);
}

int Alert::SetMode(const AlertMode* mode)
{
    // A null mode and one that ValidateMode refuses are both rejected.
    return Updated(StoreChecked(m_Mode, mode, mode && ValidateMode(mode).IsValid()));
}

int Alert::SetName(const char* name)
{
    // A null pointer gives 0 and changes nothing.
    return name ? SetName(std::string(name)) : 0;
}

int Alert::SetName(const std::string& name)
{
    // Setting m_NameSet stops Update from deriving the name from then on. Update runs even when
    // the new name equals the old one.
    if (!ValidateName(name).IsValid())
        return 0;
    m_Name = PadMissionName(name);
    m_NameSet = 1;
    Update();
    return 1;
}

ValidationResponse Alert::ValidateMode(const AlertMode*)
{
    return Valid1();
}

ValidationResponse Alert::ValidateName(const std::string& name)
{
    return ValidateMissionName(name);
}

AlertDatabase* Alert::SetOwner(AlertDatabase* owner)
{
    // Returns the previous owner and notifies neither of them.
    return std::exchange(m_Owner, owner);
}

int Alert::WaypointExists(unsigned waypoint) const
{
    // Without a waypoint database no waypoint exists, so every waypoint setter refuses its value.
    return m_Waypoints && m_Waypoints->WaypointExists(waypoint) ? 1 : 0;
}

int Alert::Updated(int changed)
{
    // Update runs only when the setter reports a change; its result passes through unchanged.
    if (changed)
        Update();
    return changed;
}

// --- AlertArea -------------------------------------------------------------

const AlertAreaMode* const AlertArea::DefaultAreaMode = &AlertAreaMode::Inside;

AlertArea::AlertArea(WaypointDatabase* waypoints, const char* name, const AlertMode* mode,
                     const AlertAreaMode* areaMode, AlertDatabase* owner)
    : Alert(waypoints, &AlertType::Area, name, mode, owner), m_AreaMode(areaMode ? areaMode : DefaultAreaMode)
{
    // Unlike the other constructors, this one does not call Update; the name stays as given or
    // UnusedName.
    SetOwner(owner);
}

ValidationResponse AlertArea::Validate() const
{
    ValidationResponse response = Alert::Validate();
    // An area needs at least three waypoints. The message is formatted with the type name and the
    // number 3.
    if (m_Waypoints.size() < 3)
        response.Merge(InvalidResponse(
            FormatMissionMessage(IDS_ALERT_AREA_TOO_FEW_WAYPOINTS, GetType()->GetName().c_str(), 3)));
    return response;
}

int AlertArea::IsEqual(const Alert& other) const
{
    const AlertArea* area = SameClassEqualBase(*this, other);
    // Vector comparison is order-sensitive, so the same waypoints in another order are not equal.
    return area && m_AreaMode == area->m_AreaMode && m_Waypoints == area->m_Waypoints ? 1 : 0;
}

int AlertArea::Archive(DBArchiver& archiver) const
{
    int result = Alert::Archive(archiver);
    result &= archiver.WriteString(Column(AlertField::AreaMode), m_AreaMode->GetAbbreviation());
    // Stops at the first zero entry. Columns are numbered from 1.
    for (unsigned i = 0; i < m_Waypoints.size() && m_Waypoints[i] != 0; ++i)
        result &= WriteWaypointCell(archiver, i + 1, m_Waypoints[i]);
    return result;
}

Alert* AlertArea::Clone() const
{
    return new AlertArea(*this);
}

int AlertArea::UsesWaypoint(unsigned waypoint) const
{
    // Waypoint 0 never counts as used.
    return waypoint != 0 && std::find(m_Waypoints.begin(), m_Waypoints.end(), waypoint) != m_Waypoints.end();
}

ValidationResponse AlertArea::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Alert::Unarchive(unarchiver);
    response.Merge(ReadConstantCell(unarchiver, AlertField::AreaMode, AlertAreaMode::Inside,
                                    IDS_ALERT_INVALID_AREA_MODE,
                                    [this](const AlertAreaMode* areaMode) { SetAreaMode(areaMode); }));
    // Reads columns 1 to MaxAreaAlertWaypoints until the first cell that cannot be read. The
    // numbers are appended to the existing list, so unarchiving into a non-empty area adds to it.
    for (unsigned index = 1; index <= MaxAreaAlertWaypoints; ++index)
    {
        unsigned waypoint = 0;
        if (!unarchiver.GetUInt(WaypointColumn(index), &waypoint))
            break;
        // A refused number (not in the database, or the list is full) adds the undefined-waypoint
        // message, but later columns are still read.
        if (!AppendWaypoint(waypoint))
            response.Merge(UndefinedWaypoint(waypoint));
    }
    return response;
}

unsigned AlertArea::GetReferenceWaypoint() const
{
    // The first entry that is a valid waypoint number, or 0 when there is none.
    for (unsigned waypoint : m_Waypoints)
    {
        if (IsWaypointNumber(waypoint))
            return waypoint;
    }
    return 0;
}

void AlertArea::Assign(const AlertArea& other)
{
    AssignAlert(*this, other);
}

unsigned AlertArea::GetWaypoint(unsigned index) const
{
    // An index past the end gives 0.
    return index < m_Waypoints.size() ? m_Waypoints[index] : 0;
}

int AlertArea::AppendWaypoint(unsigned waypoint)
{
    return InsertWaypoint(waypoint, GetWaypointCount());
}

int AlertArea::PrependWaypoint(unsigned waypoint)
{
    return InsertWaypoint(waypoint, 0);
}

int AlertArea::InsertWaypoint(unsigned waypoint, unsigned index)
{
    // The list helper gets the list cap and WaypointExists as its check; Update runs only if it
    // reports a change.
    return Updated(InsertListedWaypoint(m_Waypoints, MaxAreaAlertWaypoints, waypoint, index,
                                        [this](unsigned number) { return WaypointExists(number); }));
}

int AlertArea::SetWaypoint(unsigned waypoint, unsigned index)
{
    return Updated(
        SetListedWaypoint(m_Waypoints, waypoint, index, [this](unsigned number) { return WaypointExists(number); }));
}

int AlertArea::RemoveWaypointAt(unsigned index)
{
    return Updated(RemoveListedWaypoint(m_Waypoints, index));
}

int AlertArea::RemoveFirstWaypoint()
{
    return RemoveWaypointAt(0);
}

int AlertArea::RemoveLastWaypoint()
{
    // Without the empty check, count - 1 would wrap to the largest unsigned index.
    return m_Waypoints.empty() ? 0 : RemoveWaypointAt(GetWaypointCount() - 1);
}

int AlertArea::SetAreaMode(const AlertAreaMode* areaMode)
{
    return Updated(StoreChecked(m_AreaMode, areaMode, areaMode && ValidateAreaMode(areaMode).IsValid()));
}

ValidationResponse AlertArea::ValidateAreaMode(const AlertAreaMode*)
{
    return Valid1();
}

ValidationResponse AlertArea::ValidateWaypointList(const std::vector<unsigned>& list)
{
    // Only the length is checked here, not the waypoint numbers.
    return list.size() > MaxAreaAlertWaypoints ? InvalidResponse(IDS_ALERT_AREA_LIST_TOO_LONG) : Valid1();
}

// --- AlertCircle -----------------------------------------------------------

const Distance AlertCircle::DefaultRadius(Distance::DefaultValue, Distance::DefaultUnit);

AlertCircle::AlertCircle(WaypointDatabase* waypoints, const AlertType* type, const char* name,
                         const AlertMode* mode, unsigned centre, const Distance& radius, AlertDatabase* owner)
    : Alert(waypoints, type, name, mode, owner), m_Radius(DefaultRadius), m_Centre(0)
{
    // The radius defaults to DefaultRadius and the centre to 0, so a refused argument keeps the
    // default. m_Owner is still null here, so these setters notify nobody.
    SetDistance(radius);
    SetWaypoint(centre);
    // Runs Update explicitly because SetWaypoint calls Update only on a change, and a refused
    // centre is not one.
    Update();
    SetOwner(owner);
}

ValidationResponse AlertCircle::Validate() const
{
    ValidationResponse response = Alert::Validate();
    // allowZero 0 requires a valid waypoint number; existence in the database is not checked.
    if (!ValidateWaypoint(m_Centre, 0).IsValid())
        response.Merge(
            InvalidResponse(FormatMissionMessage(IDS_ALERT_NEEDS_WAYPOINT, GetType()->GetName().c_str())));
    return response;
}

int AlertCircle::IsEqual(const Alert& other) const
{
    const AlertCircle* circle = SameClassEqualBase(*this, other);
    return circle && m_Radius.IsEqual(circle->m_Radius) && m_Centre == circle->m_Centre ? 1 : 0;
}

int AlertCircle::Archive(DBArchiver& archiver) const
{
    int result = Alert::Archive(archiver);
    result &= WriteDistanceCells(archiver, AlertField::Distance, AlertField::DistanceUnits, m_Radius);
    // A centre that is not a valid number, such as 0, leaves its cell unwritten.
    if (IsWaypointNumber(m_Centre))
        result &= WriteWaypointCell(archiver, 1, m_Centre);
    return result;
}

Alert* AlertCircle::Clone() const
{
    return new AlertCircle(*this);
}

int AlertCircle::UsesWaypoint(unsigned waypoint) const
{
    return waypoint != 0 && m_Centre == waypoint ? 1 : 0;
}

ValidationResponse AlertCircle::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Alert::Unarchive(unarchiver);
    // The centre is read before the radius. Each part merges its own failure.
    response.Merge(ReadWaypointCell(unarchiver, 1, IDS_ALERT_INVALID_WAYPOINT,
                                    [this](unsigned waypoint) { return SetWaypoint(waypoint); }));
    response.Merge(ReadDistanceCells(unarchiver, Column(AlertField::Distance), Column(AlertField::DistanceUnits),
                                     m_Radius, AlertDistanceMessages));
    return response;
}

unsigned AlertCircle::GetReferenceWaypoint() const
{
    return m_Centre;
}

void AlertCircle::Assign(const AlertCircle& other)
{
    AssignAlert(*this, other);
}

int AlertCircle::SetWaypoint(unsigned waypoint)
{
    // Only a waypoint in the database is stored.
    return Updated(StoreChecked(m_Centre, waypoint, WaypointExists(waypoint)));
}

int AlertCircle::SetDistance(const Distance& radius)
{
    return Updated(StoreChecked(m_Radius, radius, ValidateDistance(radius).IsValid()));
}

ValidationResponse AlertCircle::ValidateDistance(const Distance& radius)
{
    return radius.Validate();
}

ValidationResponse AlertCircle::ValidateWaypoint(unsigned waypoint, int allowZero)
{
    // Zero is allowed only when allowZero is exactly 1, so ValidateWaypoint(0, 2) is refused.
    const bool accepted = (waypoint == 0 && allowZero == 1) || IsWaypointNumber(waypoint);
    return accepted ? Valid1() : InvalidResponse(IDS_ALERT_WAYPOINT_NUMBER_INVALID);
}

ValidationResponse AlertCircle::CheckType(const AlertType* type)
{
    return TypeCheck(IsOneOf(type, {&AlertType::Hazard, &AlertType::Anchor}),
                     IDS_ALERT_TYPE_NOT_CIRCLE);
}

// --- AlertLine -------------------------------------------------------------

AlertLine::AlertLine(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
                     unsigned first, unsigned second, AlertDatabase* owner)
    : Alert(waypoints, type, name, mode, owner), m_First(0), m_Second(0)
{
    // A refused waypoint leaves its end at 0. The explicit Update covers the case where neither
    // setter changed anything.
    SetFirstWaypoint(first);
    SetSecondWaypoint(second);
    Update();
    SetOwner(owner);
}

ValidationResponse AlertLine::Validate() const
{
    ValidationResponse response = Alert::Validate();
    response.Merge(ValidateLine());
    return response;
}

int AlertLine::IsEqual(const Alert& other) const
{
    const AlertLine* line = SameClassEqualBase(*this, other);
    return line && IsEqualLine(*line) ? 1 : 0;
}

int AlertLine::Archive(DBArchiver& archiver) const
{
    int result = Alert::Archive(archiver);
    result &= ArchiveLine(archiver);
    return result;
}

Alert* AlertLine::Clone() const
{
    return new AlertLine(*this);
}

int AlertLine::UsesWaypoint(unsigned waypoint) const
{
    return waypoint != 0 && (m_First == waypoint || m_Second == waypoint) ? 1 : 0;
}

ValidationResponse AlertLine::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Alert::Unarchive(unarchiver);
    response.Merge(UnarchiveLine(unarchiver));
    return response;
}

unsigned AlertLine::GetReferenceWaypoint() const
{
    // The second end is returned whenever the first is not a valid number, even when the second is
    // 0.
    return IsWaypointNumber(m_First) ? m_First : m_Second;
}

void AlertLine::Assign(const AlertLine& other)
{
    AssignAlert(*this, other);
}

int AlertLine::SetFirstWaypoint(unsigned waypoint)
{
    return Updated(StoreChecked(m_First, waypoint, WaypointExists(waypoint)));
}

int AlertLine::SetSecondWaypoint(unsigned waypoint)
{
    return Updated(StoreChecked(m_Second, waypoint, WaypointExists(waypoint)));
}

ValidationResponse AlertLine::ValidateWaypoint(unsigned waypoint, int allowZero) const
{
    // Unlike AlertCircle::ValidateWaypoint, this checks that the database holds the waypoint, not
    // just the numbering.
    const bool accepted = (waypoint == 0 && allowZero == 1) || WaypointExists(waypoint);
    return accepted ? Valid1() : InvalidResponse(IDS_ALERT_WAYPOINT_NUMBER_INVALID);
}

ValidationResponse AlertLine::CheckType(const AlertType* type)
{
    return TypeCheck(IsOneOf(type, {&AlertType::PhaseLine, &AlertType::BoundaryLine}),
                     IDS_ALERT_TYPE_NOT_LINE);
}

ValidationResponse AlertLine::ValidateLine() const
{
    // Both ends must exist. Either failing gives the single two-waypoint message.
    if (ValidateWaypoint(m_First, 0).IsValid() && ValidateWaypoint(m_Second, 0).IsValid())
        return Valid1();
    return InvalidResponse(FormatMissionMessage(IDS_ALERT_NEEDS_TWO_WAYPOINTS, GetType()->GetName().c_str()));
}

int AlertLine::IsEqualLine(const AlertLine& other) const
{
    return m_First == other.m_First && m_Second == other.m_Second ? 1 : 0;
}

int AlertLine::ArchiveLine(DBArchiver& archiver) const
{
    int result = 1;
    // Each end is written only when it is a valid number, so the second can be written at column 2
    // while column 1 is absent.
    if (IsWaypointNumber(m_First))
        result &= WriteWaypointCell(archiver, 1, m_First);
    if (IsWaypointNumber(m_Second))
        result &= WriteWaypointCell(archiver, 2, m_Second);
    return result;
}

ValidationResponse AlertLine::UnarchiveLine(DBUnarchiver& unarchiver)
{
    // Each end has its own unreadable message, and both cells are always read.
    ValidationResponse response = ReadWaypointCell(unarchiver, 1, IDS_ALERT_INVALID_FIRST_WAYPOINT,
                                                   [this](unsigned waypoint) { return SetFirstWaypoint(waypoint); });
    response.Merge(ReadWaypointCell(unarchiver, 2, IDS_ALERT_INVALID_SECOND_WAYPOINT,
                                    [this](unsigned waypoint) { return SetSecondWaypoint(waypoint); }));
    return response;
}

// --- AlertRectangle --------------------------------------------------------

const Distance AlertRectangle::DefaultDistance(Distance::DefaultValue, Distance::DefaultUnit);
const NavigationComputation* const AlertRectangle::DefaultCalcType = &NavigationComputation::RhumbLine;

AlertRectangle::AlertRectangle(WaypointDatabase* waypoints, const AlertType* type, const char* name,
                               const AlertMode* mode, const NavigationComputation* calc, unsigned first,
                               unsigned second, const Distance& distance, AlertDatabase* owner)
    : AlertLine(waypoints, type, name, mode, first, second, nullptr),
      m_CalcType(DefaultCalcType),
      m_Distance(DefaultDistance)
{
    // A null or refused calculation type keeps RhumbLine, and a refused distance keeps
    // DefaultDistance.
    SetCalcType(calc);
    SetDistance(distance);
    SetOwner(owner);
}

ValidationResponse AlertRectangle::Validate() const
{
    ValidationResponse response = AlertLine::Validate();
    response.Merge(ValidateCalcType(m_CalcType));
    response.Merge(m_Distance.Validate());
    return response;
}

int AlertRectangle::IsEqual(const Alert& other) const
{
    if (!AlertLine::IsEqual(other))
        return 0;
    // AlertLine::IsEqual has already required the same dynamic type through typeid, so other here
    // is an AlertRectangle.
    const auto& rectangle = static_cast<const AlertRectangle&>(other);
    return m_CalcType == rectangle.m_CalcType && m_Distance.IsEqual(rectangle.m_Distance) ? 1 : 0;
}

int AlertRectangle::Archive(DBArchiver& archiver) const
{
    int result = AlertLine::Archive(archiver);
    // The calculation type is written by abbreviation, after the line's waypoint cells.
    result &= archiver.WriteString(Column(AlertField::CalcType), m_CalcType->GetAbbreviation());
    result &= WriteDistanceCells(archiver, AlertField::Distance, AlertField::DistanceUnits, m_Distance);
    return result;
}

Alert* AlertRectangle::Clone() const
{
    return new AlertRectangle(*this);
}

ValidationResponse AlertRectangle::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = AlertLine::Unarchive(unarchiver);
    // RhumbLine is only the anchor for the lookup; an empty cell keeps the current calculation
    // type.
    response.Merge(ReadConstantCell(unarchiver, AlertField::CalcType, NavigationComputation::RhumbLine,
                                    IDS_ALERT_INVALID_CALC_TYPE,
                                    [this](const NavigationComputation* calc) { SetCalcType(calc); }));
    response.Merge(ReadDistanceCells(unarchiver, Column(AlertField::Distance), Column(AlertField::DistanceUnits),
                                     m_Distance, AlertDistanceMessages));
    return response;
}

void AlertRectangle::Assign(const AlertRectangle& other)
{
    AssignAlert(*this, other);
}

int AlertRectangle::SetCalcType(const NavigationComputation* calc)
{
    return Updated(StoreChecked(m_CalcType, calc, calc && ValidateCalcType(calc).IsValid()));
}

int AlertRectangle::SetDistance(const Distance& distance)
{
    return Updated(StoreChecked(m_Distance, distance, ValidateDistance(distance).IsValid()));
}

ValidationResponse AlertRectangle::ValidateCalcType(const NavigationComputation*)
{
    return Valid1();
}

ValidationResponse AlertRectangle::ValidateDistance(const Distance& distance)
{
    return distance.Validate();
}

ValidationResponse AlertRectangle::CheckType(const AlertType* type)
{
    return TypeCheck(IsOneOf(type, {&AlertType::Corridor, &AlertType::BufferZone}),
                     IDS_ALERT_TYPE_NOT_RECTANGLE);
}

// --- AlertPosition ---------------------------------------------------------

const Distance AlertPosition::DefaultErrorLimit(Distance::DefaultValue, Distance::DefaultUnit);

AlertPosition::AlertPosition(WaypointDatabase* waypoints, const AlertType* type, const char* name,
                             const AlertMode* mode, const Distance& errorLimit, AlertDatabase* owner)
    : Alert(waypoints, type, name, mode, owner), m_ErrorLimit(DefaultErrorLimit)
{
    // A refused limit keeps DefaultErrorLimit. Update gives the "USED" default name unless a name
    // was given.
    SetErrorLimit(errorLimit);
    Update();
    SetOwner(owner);
}

ValidationResponse AlertPosition::Validate() const
{
    ValidationResponse response = Alert::Validate();
    response.Merge(m_ErrorLimit.Validate());
    return response;
}

int AlertPosition::IsEqual(const Alert& other) const
{
    const AlertPosition* position = SameClassEqualBase(*this, other);
    // Returns Distance::IsEqual's result directly when the class and base fields match.
    return position ? m_ErrorLimit.IsEqual(position->m_ErrorLimit) : 0;
}

int AlertPosition::Archive(DBArchiver& archiver) const
{
    int result = Alert::Archive(archiver);
    result &= WriteDistanceCells(archiver, AlertField::ErrorLimit, AlertField::ErrorUnits, m_ErrorLimit);
    return result;
}

Alert* AlertPosition::Clone() const
{
    return new AlertPosition(*this);
}

// A position alert has no waypoints, so it never reports any as used.
int AlertPosition::UsesWaypoint(unsigned) const
{
    return 0;
}

ValidationResponse AlertPosition::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Alert::Unarchive(unarchiver);
    // The error-limit messages go in the same order as AlertDistanceMessages: value first, then
    // units twice.
    response.Merge(ReadDistanceCells(unarchiver, Column(AlertField::ErrorLimit), Column(AlertField::ErrorUnits),
                                     m_ErrorLimit,
                                     {IDS_ALERT_INVALID_ERROR_LIMIT, IDS_ALERT_INVALID_ERROR_LIMIT_UNITS,
                                      IDS_ALERT_INVALID_ERROR_LIMIT_UNITS}));
    return response;
}

const char* AlertPosition::GetDefaultName() const
{
    return "USED      ";
}

unsigned AlertPosition::GetReferenceWaypoint() const
{
    // With no reference waypoint, Update falls back to GetDefaultName whenever no name was set.
    return 0;
}

void AlertPosition::Assign(const AlertPosition& other)
{
    AssignAlert(*this, other);
}

int AlertPosition::SetErrorLimit(const Distance& errorLimit)
{
    return Updated(StoreChecked(m_ErrorLimit, errorLimit, ValidateErrorLimit(errorLimit).IsValid()));
}

ValidationResponse AlertPosition::ValidateErrorLimit(const Distance& errorLimit)
{
    return errorLimit.Validate();
}

ValidationResponse AlertPosition::CheckType(const AlertType* type)
{
    return TypeCheck(IsOneOf(type, {&AlertType::PositionError1D, &AlertType::PositionError2D,
                                    &AlertType::PositionError3D}),
                     IDS_ALERT_TYPE_NOT_POSITION);
}

// --- AlertTime -------------------------------------------------------------

const ZuluDateTime AlertTime::DefaultDateTime(2007, 1, 1, 0, 0, 0);
const char* const AlertTime::DefaultRemark = "";

AlertTime::AlertTime(WaypointDatabase* waypoints, const char* name, const AlertMode* mode, ZuluDateTime dateTime,
                     const char* remark, AlertDatabase* owner)
    : Alert(waypoints, &AlertType::TimeDate, name, mode, owner), m_Remark(DefaultRemark), m_DateTime(DefaultDateTime)
{
    // A null remark keeps the empty default. The date and time go through SetDateTime, so a
    // refused value keeps 2007-01-01 00:00:00.
    if (remark)
        SetRemark(remark);
    SetDateTime(dateTime);
    Update();
    SetOwner(owner);
}

ValidationResponse AlertTime::Validate() const
{
    ValidationResponse response = Alert::Validate();
    response.Merge(ValidateRemark(m_Remark));
    response.Merge(ValidateDateTime(m_DateTime));
    return response;
}

int AlertTime::IsEqual(const Alert& other) const
{
    const AlertTime* time = SameClassEqualBase(*this, other);
    // The remark and the date and time are compared by value.
    return time && m_Remark == time->m_Remark && m_DateTime == time->m_DateTime ? 1 : 0;
}

int AlertTime::Archive(DBArchiver& archiver) const
{
    int result = Alert::Archive(archiver);
    // Date and time are written as two cells from the same ZuluDateTime.
    result &= archiver.WriteDate(Column(AlertField::Date), m_DateTime);
    result &= archiver.WriteTime(Column(AlertField::Time), m_DateTime);
    result &= archiver.WriteString(Column(AlertField::Remark), m_Remark);
    return result;
}

Alert* AlertTime::Clone() const
{
    return new AlertTime(*this);
}

int AlertTime::UsesWaypoint(unsigned) const
{
    return 0;
}

ValidationResponse AlertTime::ValidateType(const AlertType* type) const
{
    // Only the TimeDate type is accepted.
    return TypeCheck(type == &AlertType::TimeDate, IDS_ALERT_TYPE_NOT_TIME);
}

ValidationResponse AlertTime::Unarchive(DBUnarchiver& unarchiver)
{
    ValidationResponse response = Alert::Unarchive(unarchiver);
    std::string remark;
    // A missing remark cell is fine. A read failure of another kind, or a remark that SetRemark
    // refuses, adds a message.
    if (unarchiver.GetString(Column(AlertField::Remark), remark))
    {
        if (!SetRemark(remark))
            response.Merge(ValidateRemark(remark));
    }
    else if (FailedOtherThanMissing(unarchiver))
        response.Merge(InvalidResponse(IDS_ALERT_INVALID_REMARK));

    ZuluDateTime dateTime(DefaultDateTime);
    // Both parts are read into one object and both calls always run. Only when both succeed is the
    // combined value offered to SetDateTime; otherwise the stored value stays and the message is
    // merged.
    const int dateRead = unarchiver.GetDate(Column(AlertField::Date), dateTime);
    const int timeRead = unarchiver.GetTime(Column(AlertField::Time), dateTime);
    if (dateRead && timeRead)
        SetDateTime(dateTime);
    else
        response.Merge(InvalidResponse(IDS_ALERT_INVALID_DATE_TIME));
    return response;
}

const char* AlertTime::GetDefaultName() const
{
    return "TIME      ";
}

unsigned AlertTime::GetReferenceWaypoint() const
{
    return 0;
}

void AlertTime::Assign(const AlertTime& other)
{
    AssignAlert(*this, other);
}

int AlertTime::SetRemark(const std::string& remark)
{
    return Updated(StoreChecked(m_Remark, remark, ValidateRemark(remark).IsValid()));
}

int AlertTime::SetDateTime(const ZuluDateTime& dateTime)
{
    return Updated(StoreChecked(m_DateTime, dateTime, ValidateDateTime(dateTime).IsValid()));
}

ValidationResponse AlertTime::ValidateRemark(const std::string& remark)
{
    // The remark rule is shared with other mission records; only the too-long message id is this
    // class's own.
    return ValidateMissionRemark(remark, IDS_ALERT_REMARK_TOO_LONG);
}

ValidationResponse AlertTime::ValidateDateTime(const ZuluDateTime& dateTime)
{
    return dateTime.Validate();
}
