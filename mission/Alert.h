// Alert records: one of the receiver's alarms, in six classes by type.
#pragma once

#include <string>
#include <vector>

#include "core/Enumeration.h"
#include "core/Measurement.h"
#include "core/Valid.h"
#include "core/ZuluDateTime.h"

class AlertDatabase;
class DBArchiver;
class DBUnarchiver;
class WaypointDatabase;

// The most waypoints one area alert lists.
constexpr unsigned MaxAreaAlertWaypoints = 15;

// Common part of every alert: the waypoint database, name and whether it was set, mode, type and
// owning database. Each concrete class adds its own fields and must supply Clone, UsesWaypoint and
// GetReferenceWaypoint. AlertDatabase compares type and mode by address against shared constants
// such as AlertType::Area and AlertMode::Enabled, so each alert points at those constants rather
// than holding copies.
class Alert : public Valid
{
public:
    Alert(const Alert& other);
    ~Alert() override = default;

    // Mode, name and type.
    ValidationResponse Validate() const override;
    // Copies the name-set flag, mode, name and type; nothing else, no event.
    virtual Alert& operator=(const Alert& other);
    virtual int IsEqual(const Alert& other) const;
    // No operator== is declared; inequality is the negation of IsEqual, which the subclasses
    // override to compare their own fields too.
    int operator!=(const Alert& other) const { return !IsEqual(other); }
    // Writes "Name", "Type", "Mode", then the class's cells.
    virtual int Archive(DBArchiver& archiver) const;
    // A new detached copy of the same class.
    virtual Alert* Clone() const = 0;
    // Pure virtual, so each concrete class answers from its own waypoint fields.
    virtual int UsesWaypoint(unsigned waypoint) const = 0;
    // A virtual member rather than a static one, so that a class such as AlertTime can narrow the
    // accepted types.
    virtual ValidationResponse ValidateType(const AlertType* type) const;
    // Reads "Name", "Mode", "Type", then the class's cells.
    virtual ValidationResponse Unarchive(DBUnarchiver& unarchiver);
    // The name while no name was set and no reference waypoint names it.
    virtual const char* GetDefaultName() const;
    // The waypoint number an unnamed alert takes its name from.
    virtual unsigned GetReferenceWaypoint() const = 0;
    // Renames an alert whose name follows its reference waypoint, then
    // reports the change to the owning database.
    virtual void Update();

    const AlertMode* GetMode() const { return m_Mode; }
    // The 10-character name.
    const std::string& GetName() const { return m_Name; }
    const AlertType* GetType() const { return m_Type; }
    // ChangeAlertType uses this to decide whether the name moves to a rebuilt alert. When no name
    // was set, a null name is passed on, so the new object falls back to its own default naming.
    int IsNameSet() const { return m_NameSet; }

    // A null mode is refused.
    int SetMode(const AlertMode* mode);
    int SetName(const char* name);
    int SetName(const std::string& name);
    // The static validators check a value without an object, so a caller can test it before
    // calling the matching setter.
    static ValidationResponse ValidateMode(const AlertMode* mode);
    static ValidationResponse ValidateName(const std::string& name);

    // Returns the previous owner.
    AlertDatabase* SetOwner(AlertDatabase* owner);
    AlertDatabase* GetOwner() const { return m_Owner; }
    // The same pointer AlertDatabase passes to every alert it builds, so all alerts resolve
    // waypoint numbers against one database.
    WaypointDatabase* GetWaypointDatabase() const { return m_Waypoints; }

protected:
    // Callers pass a null owner; the database sets itself once the alert is held.
    Alert(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
          AlertDatabase* owner);

    int WaypointExists(unsigned waypoint) const;
    // Updates after an accepted edit; passes its result on.
    int Updated(int changed);
    // Only AlertDatabase::ChangeAlertType and reading a row change the type.
    void SetTypeDirect(const AlertType* type) { m_Type = type; }
    // The friendship gives the database access to the protected constructor and SetTypeDirect,
    // which it uses when a type change stays within one class.
    friend class AlertDatabase;

private:
    WaypointDatabase* m_Waypoints;
    // Set to 1 only once a name has been given explicitly. While it is 0, the name follows the
    // reference waypoint or the default name.
    int m_NameSet;
    const AlertMode* m_Mode;
    std::string m_Name;
    // Points at a shared AlertType constant. Equality with AlertType::Area and similar is tested
    // by address.
    const AlertType* m_Type;
    // Null until the holding database sets itself, so a detached copy from Clone or
    // CreateDefaultAlert has no owner.
    AlertDatabase* m_Owner;
};

// The single Area type, which is why its constructor takes no type: an ordered list of up to
// MaxAreaAlertWaypoints waypoint numbers plus an area mode. BuildForType starts it with an empty
// list and DefaultAreaMode.
class AlertArea : public Alert
{
public:
    static const AlertAreaMode* const DefaultAreaMode;

    AlertArea(WaypointDatabase* waypoints, const char* name, const AlertMode* mode, const AlertAreaMode* areaMode,
              AlertDatabase* owner);
    // The defaulted copy also copies the waypoint vector, so a clone does not share the list with
    // its source.
    AlertArea(const AlertArea& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    int UsesWaypoint(unsigned waypoint) const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    unsigned GetReferenceWaypoint() const override;
    // A typed assignment taking the same class, alongside the base operator=, which copies only
    // the common part.
    virtual void Assign(const AlertArea& other);

    const AlertAreaMode* GetAreaMode() const { return m_AreaMode; }
    const std::vector<unsigned>& GetWaypoints() const { return m_Waypoints; }
    unsigned GetWaypointCount() const { return static_cast<unsigned>(m_Waypoints.size()); }
    // 0 past the last entry.
    unsigned GetWaypoint(unsigned index) const;
    int HasWaypoints() const { return m_Waypoints.empty() ? 0 : 1; }
    // For example, with 14 entries this returns 1 and with 15 it returns 0, so the list never
    // grows past MaxAreaAlertWaypoints.
    int CanAddWaypoint() const { return m_Waypoints.size() < MaxAreaAlertWaypoints ? 1 : 0; }
    // The same limit fixes the WP1 to WP15 columns written by AlertDatabase::Export.
    static unsigned GetMaxWaypoints() { return MaxAreaAlertWaypoints; }

    // The list edits return int, with 0 for a refused edit; the bound is the one CanAddWaypoint
    // reports.
    int AppendWaypoint(unsigned waypoint);
    int PrependWaypoint(unsigned waypoint);
    int InsertWaypoint(unsigned waypoint, unsigned index);
    int SetWaypoint(unsigned waypoint, unsigned index);
    int RemoveWaypointAt(unsigned index);
    int RemoveFirstWaypoint();
    int RemoveLastWaypoint();
    // A null area mode is refused.
    int SetAreaMode(const AlertAreaMode* areaMode);
    static ValidationResponse ValidateAreaMode(const AlertAreaMode* areaMode);
    // Checks a whole candidate list, such as one read from a row, before it is stored.
    static ValidationResponse ValidateWaypointList(const std::vector<unsigned>& list);

private:
    const AlertAreaMode* m_AreaMode;
    // Order matters: the entries are kept as a sequence, edited at the ends or at an index.
    std::vector<unsigned> m_Waypoints;
};

// One centre waypoint and a radius, for the Hazard and Anchor types. Both types pass CheckType, so
// switching between them keeps the object.
class AlertCircle : public Alert
{
public:
    static const Distance DefaultRadius;

    AlertCircle(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
                unsigned centre, const Distance& radius, AlertDatabase* owner);
    AlertCircle(const AlertCircle& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    int UsesWaypoint(unsigned waypoint) const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    unsigned GetReferenceWaypoint() const override;
    virtual void Assign(const AlertCircle& other);

    // Returns the centre. A circle made by BuildForType or CreateDefaultAlert starts with centre
    // 0.
    unsigned GetWaypoint() const { return m_Centre; }
    const Distance& GetDistance() const { return m_Radius; }
    int SetWaypoint(unsigned waypoint);
    int SetDistance(const Distance& radius);
    static ValidationResponse ValidateDistance(const Distance& radius);
    // Range only; 0 passes when allowZero is 1.
    static ValidationResponse ValidateWaypoint(unsigned waypoint, int allowZero);
    // Hazard or Anchor.
    static ValidationResponse CheckType(const AlertType* type);

private:
    Distance m_Radius;
    // A value of 0 means no centre has been chosen yet; ValidateWaypoint accepts it only when
    // allowZero is 1.
    unsigned m_Centre;
};

// Two waypoints for Phase Line or Boundary Line. AlertRectangle reuses this part through the
// protected helpers, so any line field added here must also pass through them.
class AlertLine : public Alert
{
public:
    AlertLine(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
              unsigned first, unsigned second, AlertDatabase* owner);
    AlertLine(const AlertLine& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    int UsesWaypoint(unsigned waypoint) const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    unsigned GetReferenceWaypoint() const override;
    virtual void Assign(const AlertLine& other);

    unsigned GetFirstWaypoint() const { return m_First; }
    unsigned GetSecondWaypoint() const { return m_Second; }
    int SetFirstWaypoint(unsigned waypoint);
    int SetSecondWaypoint(unsigned waypoint);
    // The waypoint must exist; 0 passes when allowZero is 1.
    ValidationResponse ValidateWaypoint(unsigned waypoint, int allowZero) const;
    // Phase Line or Boundary Line.
    static ValidationResponse CheckType(const AlertType* type);

protected:
    // The line part of the checks, comparison and row form.
    ValidationResponse ValidateLine() const;
    // The helpers let AlertRectangle validate, compare and store the two waypoints before or after
    // its own fields without repeating the code.
    int IsEqualLine(const AlertLine& other) const;
    int ArchiveLine(DBArchiver& archiver) const;
    ValidationResponse UnarchiveLine(DBUnarchiver& unarchiver);

private:
    unsigned m_First;
    unsigned m_Second;
};

// A line of two waypoints widened by a half-width distance, with a calculation type, for Corridor
// or Buffer Zone. ShareClass checks it separately from AlertLine, so changing a Phase Line to a
// Corridor rebuilds the object instead of reusing it.
class AlertRectangle : public AlertLine
{
public:
    static const Distance DefaultDistance;
    static const NavigationComputation* const DefaultCalcType;

    AlertRectangle(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
                   const NavigationComputation* calc, unsigned first, unsigned second, const Distance& distance,
                   AlertDatabase* owner);
    AlertRectangle(const AlertRectangle& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    using AlertLine::Assign;
    // Without the using declaration, this overload would hide AlertLine::Assign under C++ name
    // lookup.
    virtual void Assign(const AlertRectangle& other);

    const NavigationComputation* GetCalcType() const { return m_CalcType; }
    // The half width.
    const Distance& GetDistance() const { return m_Distance; }
    // A null calculation type is refused.
    int SetCalcType(const NavigationComputation* calc);
    int SetDistance(const Distance& distance);
    static ValidationResponse ValidateCalcType(const NavigationComputation* calc);
    static ValidationResponse ValidateDistance(const Distance& distance);
    // Corridor or Buffer Zone.
    static ValidationResponse CheckType(const AlertType* type);

private:
    // Starts as DefaultCalcType when built by BuildForType.
    const NavigationComputation* m_CalcType;
    Distance m_Distance;
};

// Holds no waypoint, only an error limit, for the three Position Error types. It overrides
// GetDefaultName because it has no waypoint to take a name from.
class AlertPosition : public Alert
{
public:
    static const Distance DefaultErrorLimit;

    AlertPosition(WaypointDatabase* waypoints, const AlertType* type, const char* name, const AlertMode* mode,
                  const Distance& errorLimit, AlertDatabase* owner);
    AlertPosition(const AlertPosition& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    int UsesWaypoint(unsigned waypoint) const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    const char* GetDefaultName() const override;
    unsigned GetReferenceWaypoint() const override;
    virtual void Assign(const AlertPosition& other);

    const Distance& GetErrorLimit() const { return m_ErrorLimit; }
    int SetErrorLimit(const Distance& errorLimit);
    static ValidationResponse ValidateErrorLimit(const Distance& errorLimit);
    // Position Error 1-D, 2-D or 3-D.
    static ValidationResponse CheckType(const AlertType* type);

private:
    Distance m_ErrorLimit;
};

// Fixed to the Time/Date type, so its constructor takes no type. It holds a date-time and a
// remark, and BuildForType starts it with DefaultDateTime and DefaultRemark.
class AlertTime : public Alert
{
public:
    static const ZuluDateTime DefaultDateTime;
    static const char* const DefaultRemark;

    // The date-time is passed by value, while the remark arrives as a C string.
    AlertTime(WaypointDatabase* waypoints, const char* name, const AlertMode* mode, ZuluDateTime dateTime,
              const char* remark, AlertDatabase* owner);
    AlertTime(const AlertTime& other) = default;

    ValidationResponse Validate() const override;
    int IsEqual(const Alert& other) const override;
    int Archive(DBArchiver& archiver) const override;
    Alert* Clone() const override;
    int UsesWaypoint(unsigned waypoint) const override;
    // Only Time/Date.
    ValidationResponse ValidateType(const AlertType* type) const override;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver) override;
    const char* GetDefaultName() const override;
    unsigned GetReferenceWaypoint() const override;
    virtual void Assign(const AlertTime& other);

    const std::string& GetRemark() const { return m_Remark; }
    const ZuluDateTime& GetDateTime() const { return m_DateTime; }
    int SetRemark(const std::string& remark);
    int SetDateTime(const ZuluDateTime& dateTime);
    static ValidationResponse ValidateRemark(const std::string& remark);
    static ValidationResponse ValidateDateTime(const ZuluDateTime& dateTime);

private:
    std::string m_Remark;
    ZuluDateTime m_DateTime;
};
