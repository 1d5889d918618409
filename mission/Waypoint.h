// One named point of a mission as the receiver knows it. Every setter
// refuses a value that fails its check, so a waypoint never holds one.
#pragma once

#include <string>

#include "core/Enumeration.h"
#include "core/Measurement.h"
#include "core/Position.h"
#include "core/Valid.h"
#include "core/ZuluDateTime.h"

class DBArchiver;
class DBUnarchiver;

class Waypoint : public Valid
{
public:
    static const Distance DefaultAlertRadius;
    static const PositionError DefaultEHE;
    static const PositionError DefaultEPE;
    static const Elevation DefaultElevation;
    static const GroundSpeed DefaultGroundSpeed;
    static const GroundTrack DefaultGroundTrack;
    static const Magvar DefaultMagvar;
    static const ZuluDateTime DefaultLastFixTime;
    static const ZuluDateTime DefaultModifiedTime;

    // The default waypoint: name "WP" and eight blanks, every field at its default.
    Waypoint();
    // Applies the arguments through the setters; a refused one keeps its default.
    Waypoint(const char* name, const Position& position, int saEnabled, const WaypointIdentity* identity,
             const char* remark, int moving, int hasGroundSpeedTrack, const GroundSpeed& groundSpeed,
             const GroundTrack& groundTrack, const ZuluDateTime& lastFixTime, const ZuluDateTime& modifiedTime,
             const Magvar& magvar, const Elevation& elevation, const Distance& alertRadius, int hasPositionError,
             const PositionError& ehe, const PositionError& epe);
    Waypoint(const Waypoint& other) = default;
    ~Waypoint() override = default;

    // Copies every field; measurements go through their validating setters.
    void Assign(const Waypoint& other);
    Waypoint& operator=(const Waypoint& other);

    int IsEqual(const Waypoint& other) const;
    int operator==(const Waypoint& other) const { return IsEqual(other); }
    int operator!=(const Waypoint& other) const { return !IsEqual(other); }

    ValidationResponse Validate() const override;

    // The 10-character name.
    const std::string& GetName() const { return m_Name; }
    const Position& GetPosition() const { return m_Position; }
    const Elevation& GetElevation() const { return m_Elevation; }
    const Distance& GetAlertRadius() const { return m_AlertRadius; }
    int GetSAEnabled() const { return m_SAEnabled; }
    const WaypointIdentity* GetIdentity() const { return m_Identity; }
    const ZuluDateTime& GetModifiedTime() const { return m_ModifiedTime; }
    const Magvar& GetMagvar() const { return m_Magvar; }
    const std::string& GetRemark() const { return m_Remark; }
    int HasPositionError() const { return m_HasPositionError; }
    // The class defaults while the group is absent.
    const PositionError& GetEHE() const;
    const PositionError& GetEPE() const;
    int HasGroundSpeedTrack() const { return m_HasGroundSpeedTrack; }
    const GroundSpeed& GetGroundSpeed() const;
    const GroundTrack& GetGroundTrack() const;
    int IsMoving() const { return m_Moving; }
    const ZuluDateTime& GetLastFixTime() const { return m_LastFixTime; }

    static ValidationResponse ValidateName(const std::string& name);
    static ValidationResponse ValidateRemark(const std::string& remark);
    static ValidationResponse ValidatePosition(const Position& position);
    static ValidationResponse ValidateElevation(const Elevation& elevation);
    static ValidationResponse ValidateAlertRadius(const Distance& alertRadius);
    static ValidationResponse ValidateEHE(const PositionError& ehe);
    static ValidationResponse ValidateEPE(const PositionError& epe);
    static ValidationResponse ValidateGroundSpeed(const GroundSpeed& groundSpeed);
    static ValidationResponse ValidateGroundTrack(const GroundTrack& groundTrack);
    static ValidationResponse ValidateMagvar(const Magvar& magvar);
    static ValidationResponse ValidateModifiedTime(const ZuluDateTime& time);
    static ValidationResponse ValidateLastFixTime(const ZuluDateTime& time);

    // 1 when stored, 0 when refused (nothing changed).
    int SetName(const std::string& name);
    int SetName(const char* name);
    int SetRemark(const std::string& remark);
    int SetPosition(const Position& position);
    int SetElevation(const Elevation& elevation);
    int SetAlertRadius(const Distance& alertRadius);
    int SetMagvar(const Magvar& magvar);
    int SetLastFixTime(const ZuluDateTime& time);
    int SetModifiedTime(const ZuluDateTime& time);
    // Each makes its group present; a partner that fails its check is reset.
    int SetEHE(const PositionError& ehe);
    int SetEPE(const PositionError& epe);
    int SetGroundSpeed(const GroundSpeed& groundSpeed);
    int SetGroundTrack(const GroundTrack& groundTrack);
    // A null identity is refused.
    int SetIdentity(const WaypointIdentity* identity);
    int SetSAEnabled(int saEnabled);
    // The first move stamps a default last fix time with the current time.
    int SetMoving(int moving);
    // The current UTC time to the second; 0 when the clock cannot be read.
    int StampModifiedTime();

    // One row of the "Waypoint" table.
    int Archive(DBArchiver& archiver) const;
    ValidationResponse Unarchive(DBUnarchiver& unarchiver);
    // 0 read, 1 no value (default taken), 2 bad units, 3 value refused.
    static int ReadMeasurement(Measurement& measurement, const std::string& valueColumn,
                               const std::string& unitsColumn, DBUnarchiver& unarchiver,
                               const Enumeration* unitAnchor, const Measurement& defaultMeasurement);

private:
    ValidationResponse ReadPosition(DBUnarchiver& unarchiver, const Enumeration* grid, const Enumeration* datum);

    std::string m_Name;
    Position m_Position;
    Elevation m_Elevation;
    Distance m_AlertRadius;
    int m_SAEnabled;
    const WaypointIdentity* m_Identity;
    ZuluDateTime m_ModifiedTime;
    Magvar m_Magvar;
    std::string m_Remark;
    int m_HasPositionError;
    PositionError m_EHE;
    PositionError m_EPE;
    int m_HasGroundSpeedTrack;
    GroundSpeed m_GroundSpeed;
    GroundTrack m_GroundTrack;
    int m_Moving;
    ZuluDateTime m_LastFixTime;
};
