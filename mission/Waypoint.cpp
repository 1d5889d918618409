/*
 * Defines a waypoint record whose setters check each value and store it only when the check
 * passes. Two optional groups, the EHE/EPE position error pair and the ground speed/track pair,
 * each have a presence flag; while a flag is clear, the group getters return the class defaults,
 * and IsEqual and Validate skip the group. The last fix time counts in IsEqual and Validate only
 * while the waypoint is moving. The full constructor starts from the default waypoint and passes
 * every argument through the setters, so a refused argument leaves that field at its default.
 */
#include "mission/Waypoint.h"

#include <cstdio>

#include "mission/MissionText.h"
#include "mission/RecordEdits.h"
#include "resources/resource.h"

namespace
{

// Ten characters, "WP" followed by eight blanks, the width the header gives for names.
const char* const DefaultWaypointName = "WP        ";

ValidationResponse Valid1()
{
    return ValidationResponse(1, "");
}

// Two setters of one optional pair: store the new value and reset the
// partner to its default when it does not pass its own check.
template <typename Member, typename Partner>
int SetPairMember(Member& member, const Member& value, Partner& partner, const Partner& partnerDefault, int& present)
{
    // A refused value changes nothing, not even the presence flag.
    if (!value.Validate().IsValid())
        return 0;
    member = value;
    // The partner is checked after the new value is stored. If it fails its own check, it is reset
    // to its default before the group is marked present. For example, SetEHE with a good value
    // while m_EPE fails its check leaves m_EPE at DefaultEPE, and m_HasPositionError becomes 1.
    if (!partner.Validate().IsValid())
        partner = partnerDefault;
    present = 1;
    return 1;
}

} // namespace

// These defaults seed the default constructor. For the two optional groups, the getters also
// return them while a group is absent.
const Distance Waypoint::DefaultAlertRadius(5.0f, &DistanceUnit::Meters);
const PositionError Waypoint::DefaultEHE(0.0f, &DistanceUnit::Meters);
const PositionError Waypoint::DefaultEPE(0.0f, &DistanceUnit::Meters);
const Elevation Waypoint::DefaultElevation(0.0f, Elevation::DefaultUnit, Elevation::DefaultReference);
const GroundSpeed Waypoint::DefaultGroundSpeed(0.0f, GroundSpeed::DefaultUnit);
const GroundTrack Waypoint::DefaultGroundTrack(0.0f, GroundTrack::DefaultUnit, GroundTrack::DefaultNorthReference);
const Magvar Waypoint::DefaultMagvar(0.0f, Magvar::DefaultUnit, Magvar::DefaultType);
// This value also serves as a marker in SetMoving: a waypoint that still holds it gets the current
// time when it starts moving.
const ZuluDateTime Waypoint::DefaultLastFixTime(2007, 1, 1, 0, 0, 0);
const ZuluDateTime Waypoint::DefaultModifiedTime(2007, 1, 1, 0, 0, 0);

// Every listed field gets its class default; the position and the remark take their own default
// construction, so the remark starts empty.
Waypoint::Waypoint()
    : m_Name(DefaultWaypointName),
      m_Elevation(DefaultElevation),
      m_AlertRadius(DefaultAlertRadius),
      m_SAEnabled(0),
      m_Identity(&WaypointIdentity::Unknown),
      m_ModifiedTime(DefaultModifiedTime),
      m_Magvar(DefaultMagvar),
      m_HasPositionError(0),
      m_EHE(DefaultEHE),
      m_EPE(DefaultEPE),
      m_HasGroundSpeedTrack(0),
      m_GroundSpeed(DefaultGroundSpeed),
      m_GroundTrack(DefaultGroundTrack),
      m_Moving(0),
      m_LastFixTime(DefaultLastFixTime)
{
}

Waypoint::Waypoint(const char* name, const Position& position, int saEnabled, const WaypointIdentity* identity,
                   const char* remark, int moving, int hasGroundSpeedTrack, const GroundSpeed& groundSpeed,
                   const GroundTrack& groundTrack, const ZuluDateTime& lastFixTime,
                   const ZuluDateTime& modifiedTime, const Magvar& magvar, const Elevation& elevation,
                   const Distance& alertRadius, int hasPositionError, const PositionError& ehe,
                   const PositionError& epe)
    : Waypoint()
{
    // SetMoving runs before SetLastFixTime. SetMoving may stamp the current time over the default
    // fix time, and the caller's lastFixTime, if it passes its check, then replaces that stamp.
    SetAlertRadius(alertRadius);
    SetElevation(elevation);
    SetIdentity(identity);
    SetMoving(moving);
    SetLastFixTime(lastFixTime);
    SetModifiedTime(modifiedTime);
    SetMagvar(magvar);
    SetName(name);
    SetPosition(position);
    // A null remark keeps the empty default. A null name is refused inside SetName(const char*)
    // and keeps the default name.
    if (remark)
        SetRemark(remark);
    SetSAEnabled(saEnabled);
    // Each optional group is stored only as a whole: both members must pass their checks,
    // otherwise the group stays absent with default members. Assigning directly avoids
    // SetEHE/SetEPE, which would mark the group present after a single member.
    if (hasPositionError && ValidateEPE(epe).IsValid() && ValidateEHE(ehe).IsValid())
    {
        m_EHE = ehe;
        m_EPE = epe;
        m_HasPositionError = 1;
    }
    if (hasGroundSpeedTrack && ValidateGroundSpeed(groundSpeed).IsValid() &&
        ValidateGroundTrack(groundTrack).IsValid())
    {
        m_GroundSpeed = groundSpeed;
        m_GroundTrack = groundTrack;
        m_HasGroundSpeedTrack = 1;
    }
}

void Waypoint::Assign(const Waypoint& other)
{
    // Self-assignment is skipped.
    if (this == &other)
        return;
    m_Name = other.m_Name;
    m_Position = other.m_Position;
    // Measurements are copied through their setters, not by assignment. The elevation reference
    // and the track north reference are copied first, then the unit and value through Set; magvar
    // and the times are assigned whole.
    m_Elevation.SetReference(other.m_Elevation.GetReference());
    m_Elevation.Set(other.m_Elevation.GetUnit(), other.m_Elevation.GetValue());
    m_AlertRadius.Set(other.m_AlertRadius.GetUnit(), other.m_AlertRadius.GetValue());
    m_SAEnabled = other.m_SAEnabled;
    m_Identity = other.m_Identity;
    m_ModifiedTime = other.m_ModifiedTime;
    m_Magvar = other.m_Magvar;
    m_Remark = other.m_Remark;
    m_HasPositionError = other.m_HasPositionError;
    m_EHE.Set(other.m_EHE.GetUnit(), other.m_EHE.GetValue());
    m_EPE.Set(other.m_EPE.GetUnit(), other.m_EPE.GetValue());
    m_HasGroundSpeedTrack = other.m_HasGroundSpeedTrack;
    m_GroundSpeed.Set(other.m_GroundSpeed.GetUnit(), other.m_GroundSpeed.GetValue());
    m_GroundTrack.SetNorthReference(other.m_GroundTrack.GetNorthReference());
    m_GroundTrack.Set(other.m_GroundTrack.GetUnit(), other.m_GroundTrack.GetValue());
    m_Moving = other.m_Moving;
    m_LastFixTime = other.m_LastFixTime;
}

Waypoint& Waypoint::operator=(const Waypoint& other)
{
    Assign(other);
    return *this;
}

int Waypoint::IsEqual(const Waypoint& other) const
{
    // The fields that always count are compared first, including both presence flags and m_Moving.
    // Past this test both sides agree on which optional parts are in use, so checking only this
    // waypoint's flags below is enough.
    if (!m_AlertRadius.IsEqual(other.m_AlertRadius) || !m_Elevation.IsEqual(other.m_Elevation) ||
        m_Identity != other.m_Identity || m_Moving != other.m_Moving || m_SAEnabled != other.m_SAEnabled ||
        m_ModifiedTime != other.m_ModifiedTime || !m_Magvar.IsEqual(other.m_Magvar) || m_Name != other.m_Name ||
        m_Position != other.m_Position || m_HasPositionError != other.m_HasPositionError ||
        m_HasGroundSpeedTrack != other.m_HasGroundSpeedTrack || m_Remark != other.m_Remark)
        return 0;
    // The fix time matters only while moving, so two stopped waypoints with different fix times
    // compare equal.
    if (m_Moving && m_LastFixTime != other.m_LastFixTime)
        return 0;
    if (m_HasGroundSpeedTrack &&
        (!m_GroundSpeed.IsEqual(other.m_GroundSpeed) || !m_GroundTrack.IsEqual(other.m_GroundTrack)))
        return 0;
    if (m_HasPositionError && (!m_EHE.IsEqual(other.m_EHE) || !m_EPE.IsEqual(other.m_EPE)))
        return 0;
    return 1;
}

// Merges every field's check into one response, so all failures are reported together rather than
// the first alone; absent groups and a stopped waypoint's fix time are not checked.
ValidationResponse Waypoint::Validate() const
{
    ValidationResponse response = Valid1();
    response.Merge(ValidateName(m_Name));
    response.Merge(ValidatePosition(m_Position));
    response.Merge(ValidateElevation(m_Elevation));
    response.Merge(ValidateAlertRadius(m_AlertRadius));
    response.Merge(ValidateModifiedTime(m_ModifiedTime));
    response.Merge(ValidateMagvar(m_Magvar));
    response.Merge(ValidateRemark(m_Remark));
    if (m_HasPositionError)
    {
        response.Merge(ValidateEHE(m_EHE));
        response.Merge(ValidateEPE(m_EPE));
    }
    if (m_HasGroundSpeedTrack)
    {
        response.Merge(ValidateGroundSpeed(m_GroundSpeed));
        response.Merge(ValidateGroundTrack(m_GroundTrack));
    }
    if (m_Moving)
        response.Merge(ValidateLastFixTime(m_LastFixTime));
    return response;
}

const PositionError& Waypoint::GetEHE() const
{
    // While the group is absent, the class default is returned rather than the stored member.
    return m_HasPositionError ? m_EHE : DefaultEHE;
}

const PositionError& Waypoint::GetEPE() const
{
    return m_HasPositionError ? m_EPE : DefaultEPE;
}

const GroundSpeed& Waypoint::GetGroundSpeed() const
{
    return m_HasGroundSpeedTrack ? m_GroundSpeed : DefaultGroundSpeed;
}

const GroundTrack& Waypoint::GetGroundTrack() const
{
    return m_HasGroundSpeedTrack ? m_GroundTrack : DefaultGroundTrack;
}

ValidationResponse Waypoint::ValidateName(const std::string& name)
{
    return ValidateMissionName(name);
}

ValidationResponse Waypoint::ValidateRemark(const std::string& remark)
{
    return ValidateMissionRemark(remark, IDS_WAYPOINT_REMARK_TOO_LONG);
}

ValidationResponse Waypoint::ValidatePosition(const Position& position)
{
    return position.Validate();
}

ValidationResponse Waypoint::ValidateElevation(const Elevation& elevation)
{
    return elevation.Validate();
}

ValidationResponse Waypoint::ValidateAlertRadius(const Distance& alertRadius)
{
    return alertRadius.Validate();
}

ValidationResponse Waypoint::ValidateEHE(const PositionError& ehe)
{
    return ehe.Validate();
}

ValidationResponse Waypoint::ValidateEPE(const PositionError& epe)
{
    return epe.Validate();
}

ValidationResponse Waypoint::ValidateGroundSpeed(const GroundSpeed& groundSpeed)
{
    return groundSpeed.Validate();
}

ValidationResponse Waypoint::ValidateGroundTrack(const GroundTrack& groundTrack)
{
    return groundTrack.Validate();
}

ValidationResponse Waypoint::ValidateMagvar(const Magvar& magvar)
{
    return magvar.Validate();
}

ValidationResponse Waypoint::ValidateModifiedTime(const ZuluDateTime& time)
{
    return time.Validate();
}

ValidationResponse Waypoint::ValidateLastFixTime(const ZuluDateTime& time)
{
    return time.Validate();
}

int Waypoint::SetName(const std::string& name)
{
    if (!ValidateName(name).IsValid())
        return 0;
    // The name is stored padded by PadMissionName, so GetName may differ from the argument even
    // though the check passed.
    m_Name = PadMissionName(name);
    return 1;
}

int Waypoint::SetName(const char* name)
{
    // A null pointer is refused without touching the name.
    return name ? SetName(std::string(name)) : 0;
}

int Waypoint::SetRemark(const std::string& remark)
{
    // Each of these setters computes its check first and hands the result to StoreChecked together
    // with the member and the new value.
    return StoreChecked(m_Remark, remark, ValidateRemark(remark).IsValid());
}

int Waypoint::SetPosition(const Position& position)
{
    return StoreChecked(m_Position, position, ValidatePosition(position).IsValid());
}

int Waypoint::SetElevation(const Elevation& elevation)
{
    return StoreChecked(m_Elevation, elevation, ValidateElevation(elevation).IsValid());
}

int Waypoint::SetAlertRadius(const Distance& alertRadius)
{
    return StoreChecked(m_AlertRadius, alertRadius, ValidateAlertRadius(alertRadius).IsValid());
}

int Waypoint::SetMagvar(const Magvar& magvar)
{
    return StoreChecked(m_Magvar, magvar, ValidateMagvar(magvar).IsValid());
}

int Waypoint::SetLastFixTime(const ZuluDateTime& time)
{
    return StoreChecked(m_LastFixTime, time, ValidateLastFixTime(time).IsValid());
}

int Waypoint::SetModifiedTime(const ZuluDateTime& time)
{
    return StoreChecked(m_ModifiedTime, time, ValidateModifiedTime(time).IsValid());
}

int Waypoint::SetEHE(const PositionError& ehe)
{
    // EHE and EPE share m_HasPositionError; setting either one makes the group present.
    return SetPairMember(m_EHE, ehe, m_EPE, DefaultEPE, m_HasPositionError);
}

int Waypoint::SetEPE(const PositionError& epe)
{
    return SetPairMember(m_EPE, epe, m_EHE, DefaultEHE, m_HasPositionError);
}

int Waypoint::SetGroundSpeed(const GroundSpeed& groundSpeed)
{
    // Ground speed and track share m_HasGroundSpeedTrack in the same way as the position error
    // pair.
    return SetPairMember(m_GroundSpeed, groundSpeed, m_GroundTrack, DefaultGroundTrack,
                                      m_HasGroundSpeedTrack);
}

int Waypoint::SetGroundTrack(const GroundTrack& groundTrack)
{
    return SetPairMember(m_GroundTrack, groundTrack, m_GroundSpeed, DefaultGroundSpeed,
                                      m_HasGroundSpeedTrack);
}

int Waypoint::SetIdentity(const WaypointIdentity* identity)
{
    // The identity pointer is stored as given; only null is refused.
    if (!identity)
        return 0;
    m_Identity = identity;
    return 1;
}

int Waypoint::SetSAEnabled(int saEnabled)
{
    // Any nonzero argument is stored as 1, so the flag compares equal in IsEqual whatever nonzero
    // value the caller passed.
    m_SAEnabled = saEnabled ? 1 : 0;
    return 1;
}

int Waypoint::SetMoving(int moving)
{
    m_Moving = moving ? 1 : 0;
    // The stamp happens only while the fix time still equals DefaultLastFixTime; a later move
    // keeps the earlier fix time. If the clock cannot be read, the default stays, and the call
    // still returns 1. Stopping does not clear the fix time.
    if (m_Moving && m_LastFixTime == DefaultLastFixTime)
    {
        ZuluDateTime now;
        if (now.SetToCurrentTime())
            SetLastFixTime(now);
    }
    return 1;
}

int Waypoint::StampModifiedTime()
{
    ZuluDateTime now;
    // A clock failure leaves the modified time unchanged and returns 0.
    if (!now.SetToCurrentTime())
        return 0;
    return SetModifiedTime(now);
}
