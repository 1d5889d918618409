/*
 * Measurements pair a unit constant with a float value. Each class supplies a default unit, a
 * default value and a CheckRange, and the base Initialise, Set and Validate all go through these
 * virtual members. Constructors call Initialise from the derived body, so the derived defaults and
 * range apply, and rejected arguments silently leave the defaults. Elevation, GroundTrack and
 * Magvar also carry a reference constant, which Validate merges in and IsEqual compares by
 * pointer. Units must be exactly of their vocabulary's class, checked by typeid.
 */
#include "core/Measurement.h"

#include "core/ResourceString.h"
#include "resources/resource.h"

#include <typeinfo>

namespace
{
// Degrees-to-radians factor used by Angle and GroundTrack.
constexpr double RadiansPerDegree = 0.0174532925199433;
// The upper bound of Distance and PositionError in every unit, and the point at which
// SetMetersAutoUnit moves to a larger unit.
constexpr float LargestDistance = 9999.9f;

template <typename Vocabulary>
bool IsUnitOf(const Enumeration* unit)
{
    // Exact dynamic class: null fails, and so does a constant of another vocabulary with the same
    // value and name.
    return unit && typeid(*unit) == typeid(Vocabulary);
}

// The common range check: unit class first, then the inclusive range.
template <typename Vocabulary>
ValidationResponse CheckUnitAndRange(const Enumeration* unit, float value, float lowest,
                                     float highest, unsigned unitMessage, unsigned rangeMessage)
{
    // The unit is checked first, so a wrong unit reports only the unit message. A NaN value fails
    // the range test because both comparisons are false.
    ValidationResponse response(1, "");
    if (!IsUnitOf<Vocabulary>(unit))
    {
        response.SetError(LoadResourceStringA(unitMessage));
        response.SetValid(0);
    }
    else if (!(value >= lowest && value <= highest))
    {
        response.SetError(LoadResourceStringA(rangeMessage));
        response.SetValid(0);
    }
    return response;
}

// Any reference is accepted.
ValidationResponse AcceptAny()
{
    return ValidationResponse(1, "");
}

// The helpers of the classes that add a reference constant to their value.
ValidationResponse MergedWith(ValidationResponse response, const ValidationResponse& added)
{
    response.Merge(added);
    return response;
}

// Same class, equal measurement and the same reference constant.
template <typename T>
int IsEqualWithReference(const T& self, const Measurement& other,
                         const Enumeration* (T::*getReference)() const)
{
    // The exact dynamic type of other must be T, so a plain Measurement never equals an Elevation.
    // The qualified call avoids recursing into the override. References compare by pointer, not by
    // value and name.
    if (typeid(other) != typeid(T))
        return 0;
    return self.Measurement::IsEqual(other) &&
           (self.*getReference)() == (static_cast<const T&>(other).*getReference)();
}

int StoreWhenValid(const Enumeration*& field, const Enumeration* value,
                   const ValidationResponse& check)
{
    // On a rejected check the field keeps its old constant and 0 is returned.
    if (!check.IsValid())
        return 0;
    field = value;
    return 1;
}

bool IsDistanceUnit(const Enumeration* unit, const DistanceUnit& constant)
{
    // A null unit casts to null and gives false; the match needs equal value, name and
    // abbreviation.
    const auto* abbreviated = dynamic_cast<const AbbreviatedEnumeration*>(unit);
    return abbreviated && *abbreviated == constant;
}
} // namespace

float GetDistanceMinimum(const Enumeration* unit)
{
    // IsEqual compares value and name only. Every unit other than these three, null included, gets
    // the minimum 0.1.
    if (unit && unit->IsEqual(DistanceUnit::Meters))
        return 5.0f;
    if (unit && unit->IsEqual(DistanceUnit::Feet))
        return 16.4f;
    if (unit && unit->IsEqual(DistanceUnit::Yards))
        return 5.5f;
    return 0.1f;
}

// --- Measurement -----------------------------------------------------------

Measurement::Measurement(const Enumeration* unit, float value) : m_Unit(unit), m_Value(value)
{
}

void Measurement::Initialise(const Enumeration* unit, float value)
{
    // Defaults come first, so rejected input still leaves a defined state; then the virtual Set
    // may adjust the value, for example raising a distance to its minimum.
    m_Unit = GetDefaultUnit();
    m_Value = GetDefaultValue();
    if (CheckRange(unit, value).IsValid())
        Set(unit, value);
}

ValidationResponse Measurement::Validate() const
{
    ValidationResponse response(1, "");
    // Re-checks the stored unit and value with the object's own CheckRange.
    response.Merge(CheckRange(m_Unit, m_Value));
    return response;
}

int Measurement::IsEqual(const Measurement& other) const
{
    // A null unit on either side means not equal; values are compared exactly as floats.
    return m_Unit && other.m_Unit && m_Unit->IsEqual(*other.m_Unit) && m_Value == other.m_Value;
}

float Measurement::GetValue() const
{
    return m_Value;
}

int Measurement::Set(const Enumeration* unit, float value)
{
    // A rejected pair leaves the old unit and value in place.
    if (!CheckRange(unit, value).IsValid())
        return 0;
    m_Unit = unit;
    m_Value = value;
    return 1;
}

// --- Angle -----------------------------------------------------------------

const Enumeration* const Angle::DefaultUnit = &AngleUnit::Degrees;

Angle::Angle() : Measurement(DefaultUnit, 0.0f) {}

// The base starts at the defaults; Initialise then applies the arguments, which come in the order
// value, unit.
Angle::Angle(float value, const Enumeration* unit) : Measurement(DefaultUnit, 0.0f)
{
    Initialise(unit, value);
}

const Enumeration* Angle::GetDefaultUnit() const { return DefaultUnit; }
float Angle::GetDefaultValue() const { return 0.0f; }

ValidationResponse Angle::CheckRange(const Enumeration* unit, float value) const
{
    return CheckUnitAndRange<AngleUnit>(unit, value, 0.0f, 360.0f, IDS_UNDEFINED_ANGLE_UNITS,
                                        IDS_ANGLE_OUT_OF_RANGE);
}

float Angle::GetRadians() const
{
    // For example, 90 degrees gives about 1.5708.
    return static_cast<float>(GetValue() * RadiansPerDegree);
}

// --- Distance --------------------------------------------------------------

const Enumeration* const Distance::DefaultUnit = &DistanceUnit::Meters;

Distance::Distance() : Measurement(DefaultUnit, DefaultValue) {}

Distance::Distance(float value, const Enumeration* unit) : Measurement(DefaultUnit, DefaultValue)
{
    Initialise(unit, value);
}

const Enumeration* Distance::GetDefaultUnit() const { return DefaultUnit; }
float Distance::GetDefaultValue() const { return DefaultValue; }

ValidationResponse Distance::CheckRange(const Enumeration* unit, float value) const
{
    ValidationResponse response(1, "");
    // A unit of any other class fails before any range test.
    if (!IsUnitOf<DistanceUnit>(unit))
    {
        response.SetError(LoadResourceStringA(IDS_UNDEFINED_DISTANCE_UNITS));
        response.SetValid(0);
    }
    // Up to 0.05 below the unit's minimum passes; Set raises it.
    else if (!(value <= LargestDistance) ||
             static_cast<double>(value) + 0.05 < GetDistanceMinimum(unit))
    {
        response.SetError(LoadResourceStringA(IDS_DISTANCE_OUT_OF_RANGE));
        response.SetValid(0);
    }
    return response;
}

int Distance::Set(const Enumeration* unit, float value)
{
    if (!CheckRange(unit, value).IsValid())
        return 0;
    // The accepted 4.96 meters is stored as 5. Measurement::Set then runs the virtual CheckRange
    // again on the raised value.
    const float minimum = GetDistanceMinimum(unit);
    if (value < minimum)
        value = minimum;
    return Measurement::Set(unit, value);
}

int Distance::ClampToRange(const Enumeration* unit, float& value) const
{
    // Adjusts value in place and stores nothing. Only the first matching branch applies: 3 meters
    // becomes 5, and 20000 meters falls through to the upper clamp and becomes 9999.9. For a unit
    // that is no DistanceUnit, only the upper clamp is applied, and the check then fails.
    if ((IsDistanceUnit(unit, DistanceUnit::Kilometers) ||
         IsDistanceUnit(unit, DistanceUnit::Miles) ||
         IsDistanceUnit(unit, DistanceUnit::NauticalMiles)) &&
        value < 0.1f)
        value = 0.1f;
    else if (IsDistanceUnit(unit, DistanceUnit::Meters) && value < 5.0f)
        value = 5.0f;
    else if (IsDistanceUnit(unit, DistanceUnit::Feet) && value < 16.4f)
        value = 16.4f;
    else if (IsDistanceUnit(unit, DistanceUnit::Yards) && value < 5.5f)
        value = 5.5f;
    else if (value > LargestDistance)
        value = LargestDistance;
    // Reports whether the adjusted value would now pass CheckRange.
    return CheckRange(unit, value).IsValid();
}

float Distance::GetMinimum() const
{
    return GetDistanceMinimum(m_Unit);
}

float Distance::GetMeters() const
{
    // Each unit is converted by dividing by its per-meter factor, so 2 kilometers gives 2 / 0.001
    // = 2000; meters and unrecognised units are left unconverted.
    const double value = Measurement::GetValue();
    double meters = value;
    if (IsDistanceUnit(m_Unit, DistanceUnit::Kilometers))
        meters = value / 0.001;
    else if (IsDistanceUnit(m_Unit, DistanceUnit::Miles))
        meters = value / MilesPerMeter;
    else if (IsDistanceUnit(m_Unit, DistanceUnit::NauticalMiles))
        meters = value / NauticalMilesPerMeter;
    else if (IsDistanceUnit(m_Unit, DistanceUnit::Feet))
        meters = value / FeetPerMeter;
    else if (IsDistanceUnit(m_Unit, DistanceUnit::Yards))
        meters = value / YardsPerMeter;
    const float result = static_cast<float>(meters);
    // A result below 5 is raised to 5 meters, whatever the unit.
    return result < 5.0f ? 5.0f : result;
}

int Distance::SetMetersAutoUnit(float meters)
{
    // 25000 meters exceeds 9999.9, so it becomes 25 kilometers. Only when the kilometers also
    // exceed 9999.9 are nautical miles used, and Set may still reject that value.
    const Enumeration* unit = &DistanceUnit::Meters;
    float value = meters;
    if (meters > LargestDistance)
    {
        value = static_cast<float>(meters * 0.001);
        unit = &DistanceUnit::Kilometers;
        if (value > LargestDistance)
        {
            value = static_cast<float>(meters * NauticalMilesPerMeter);
            unit = &DistanceUnit::NauticalMiles;
        }
    }
    // Set is virtual, so PositionError stores the value through its own Set without the per-unit
    // minimum.
    return Set(unit, value);
}

// --- PositionError ---------------------------------------------------------

PositionError::PositionError() : Distance(NoCheck(), DefaultUnit, 0.0f) {}

// The range is 0 to 9999.9 in any distance unit, with no per-unit minimum, so 0 is accepted.
PositionError::PositionError(float value, const Enumeration* unit)
    : Distance(NoCheck(), DefaultUnit, 0.0f)
{
    Initialise(unit, value);
}

float PositionError::GetDefaultValue() const { return 0.0f; }

ValidationResponse PositionError::CheckRange(const Enumeration* unit, float value) const
{
    return CheckUnitAndRange<DistanceUnit>(unit, value, 0.0f, LargestDistance,
                                           IDS_UNDEFINED_DISTANCE_UNITS,
                                           IDS_POSITION_ERROR_OUT_OF_RANGE);
}

int PositionError::Set(const Enumeration* unit, float value)
{
    // Bypasses Distance::Set, so small values are not raised to the unit's minimum.
    return Measurement::Set(unit, value);
}

float PositionError::GetMinimum() const { return 0.0f; }

// --- Elevation -------------------------------------------------------------

const Enumeration* const Elevation::DefaultUnit = &ElevationUnit::Meters;
const Enumeration* const Elevation::DefaultReference = &ElevationReference::MSL;

Elevation::Elevation() : Measurement(DefaultUnit, 0.0f), m_Reference(DefaultReference) {}

// The reference is set before the value; a rejected reference stays MSL. The check shown here
// accepts any pointer, null included.
Elevation::Elevation(float value, const Enumeration* unit, const Enumeration* reference)
    : Elevation()
{
    SetReference(reference);
    Initialise(unit, value);
}

ValidationResponse Elevation::Validate() const
{
    return MergedWith(Measurement::Validate(), CheckReference(m_Reference));
}

int Elevation::IsEqual(const Measurement& other) const
{
    // Equal only for another Elevation with an equal unit and value and the very same reference
    // constant.
    return IsEqualWithReference(*this, other, &Elevation::GetReference);
}

const Enumeration* Elevation::GetDefaultUnit() const { return DefaultUnit; }
float Elevation::GetDefaultValue() const { return 0.0f; }

ValidationResponse Elevation::CheckRange(const Enumeration* unit, float value) const
{
    // Inclusive range of ±99999 in either elevation unit.
    return CheckUnitAndRange<ElevationUnit>(unit, value, -99999.0f, 99999.0f,
                                            IDS_UNDEFINED_ELEVATION_UNIT,
                                            IDS_ELEVATION_OUT_OF_RANGE);
}

int Elevation::SetReference(const Enumeration* reference)
{
    return StoreWhenValid(m_Reference, reference, CheckReference(reference));
}

ValidationResponse Elevation::CheckReference(const Enumeration*) const
{
    return AcceptAny();
}

// --- GroundSpeed -----------------------------------------------------------

const Enumeration* const GroundSpeed::DefaultUnit = &SpeedUnit::Kph;

GroundSpeed::GroundSpeed() : Measurement(DefaultUnit, 0.0f) {}

GroundSpeed::GroundSpeed(float value, const Enumeration* unit) : Measurement(DefaultUnit, 0.0f)
{
    Initialise(unit, value);
}

const Enumeration* GroundSpeed::GetDefaultUnit() const { return DefaultUnit; }
float GroundSpeed::GetDefaultValue() const { return 0.0f; }

float GroundSpeed::GetValue() const
{
    return Measurement::GetValue();
}

float GroundSpeed::GetValue(const Enumeration* targetUnit) const
{
    // factor[target * 3 + source], by the speed units' values kph 0, mph 1, kts 2.
    static const double Factor[9] = {
        1.0, 1.0 / MilesPerKilometer, 1.0 / NauticalMilesPerKilometer,
        MilesPerKilometer, 1.0, 1.0 / NauticalMilesPerMile,
        NauticalMilesPerKilometer, NauticalMilesPerMile, 1.0,
    };
    // A target that is no speed unit would index outside the table.
    if (!IsUnitOf<SpeedUnit>(targetUnit) || !IsUnitOf<SpeedUnit>(m_Unit))
        return m_Value;
    const int target = targetUnit->GetValue();
    const int source = m_Unit->GetValue();
    // Speed-unit values outside 0 to 2 also return the value unconverted rather than reading past
    // the table.
    if (target < 0 || target > 2 || source < 0 || source > 2)
        return m_Value;
    return static_cast<float>(m_Value * Factor[target * 3 + source]);
}

ValidationResponse GroundSpeed::CheckRange(const Enumeration* unit, float value) const
{
    return CheckUnitAndRange<SpeedUnit>(unit, value, 0.0f, 999.0f, IDS_UNDEFINED_SPEED_UNITS,
                                        IDS_GROUND_SPEED_OUT_OF_RANGE);
}

// --- GroundTrack -----------------------------------------------------------

const Enumeration* const GroundTrack::DefaultUnit = &AngleUnit::Degrees;
const Enumeration* const GroundTrack::DefaultNorthReference = &NorthReference::TrueNorth;

// North is held as 360, not 0, which is why the default is 360.
GroundTrack::GroundTrack()
    : Measurement(DefaultUnit, 360.0f), m_NorthReference(DefaultNorthReference)
{
}

GroundTrack::GroundTrack(float value, const Enumeration* unit, const Enumeration* northReference)
    : GroundTrack()
{
    Initialise(unit, value);
    SetNorthReference(northReference);
}

ValidationResponse GroundTrack::Validate() const
{
    return MergedWith(Measurement::Validate(), CheckNorthReference(m_NorthReference));
}

int GroundTrack::IsEqual(const Measurement& other) const
{
    return IsEqualWithReference(*this, other, &GroundTrack::GetNorthReference);
}

const Enumeration* GroundTrack::GetDefaultUnit() const { return DefaultUnit; }
float GroundTrack::GetDefaultValue() const { return 360.0f; }

ValidationResponse GroundTrack::CheckRange(const Enumeration* unit, float value) const
{
    return CheckUnitAndRange<AngleUnit>(unit, value, 0.0f, 360.0f, IDS_UNDEFINED_ANGLE_UNITS,
                                        IDS_GROUND_TRACK_OUT_OF_RANGE);
}

int GroundTrack::Set(const Enumeration* unit, float value)
{
    if (!CheckRange(unit, value).IsValid())
        return 0;
    // The single-precision 1e-7 widened to double.
    if (static_cast<double>(value) < static_cast<double>(1e-7f))
        value = 360.0f;
    return Measurement::Set(unit, value);
}

float GroundTrack::GetRadians() const
{
    return static_cast<float>(GetValue() * RadiansPerDegree);
}

int GroundTrack::SetNorthReference(const Enumeration* northReference)
{
    return StoreWhenValid(m_NorthReference, northReference, CheckNorthReference(northReference));
}

ValidationResponse GroundTrack::CheckNorthReference(const Enumeration*) const
{
    return AcceptAny();
}

// --- Magvar ----------------------------------------------------------------

const Enumeration* const Magvar::DefaultUnit = &MagvarUnit::Degrees;
const Enumeration* const Magvar::DefaultType = &MagvarType::None;

Magvar::Magvar() : Measurement(DefaultUnit, 0.0f), m_Type(DefaultType) {}

Magvar::Magvar(float value, const Enumeration* unit, const Enumeration* type) : Magvar()
{
    // The type is set before the value; the check shown here accepts any type pointer, so the
    // default None is replaced even by null.
    SetType(type);
    Initialise(unit, value);
}

ValidationResponse Magvar::Validate() const
{
    return MergedWith(Measurement::Validate(), CheckType(m_Type));
}

int Magvar::IsEqual(const Measurement& other) const
{
    return IsEqualWithReference(*this, other, &Magvar::GetType);
}

const Enumeration* Magvar::GetDefaultUnit() const { return DefaultUnit; }
float Magvar::GetDefaultValue() const { return 0.0f; }

ValidationResponse Magvar::CheckRange(const Enumeration* unit, float value) const
{
    // Inclusive range of ±180 in the single magvar unit.
    return CheckUnitAndRange<MagvarUnit>(unit, value, -180.0f, 180.0f, IDS_UNDEFINED_MAGVAR_UNITS,
                                         IDS_MAGVAR_OUT_OF_RANGE);
}

int Magvar::SetType(const Enumeration* type)
{
    return StoreWhenValid(m_Type, type, CheckType(type));
}

ValidationResponse Magvar::CheckType(const Enumeration*) const
{
    return AcceptAny();
}
