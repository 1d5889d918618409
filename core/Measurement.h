// Physical quantities of the mission data: a single-precision value with a
// unit constant, range-checked per unit. Setters return 1 when the value was
// stored and 0 when it was refused (the old value stays).
#pragma once

#include "core/Enumeration.h"
#include "core/Valid.h"

// Unit factors.
constexpr double FeetPerMeter = 3.280839895;
constexpr double NauticalMilesPerMeter = 0.0005399568028726169;
constexpr double YardsPerMeter = FeetPerMeter / 3;
constexpr double MilesPerMeter = FeetPerMeter / 5280;
constexpr double MilesPerKilometer = MilesPerMeter / 0.001;
constexpr double NauticalMilesPerKilometer = NauticalMilesPerMeter / 0.001;
constexpr double NauticalMilesPerMile = NauticalMilesPerKilometer / MilesPerKilometer;

// The smallest distance accepted in a unit: 5 m, 16.4 ft, 5.5 yd, else 0.1.
float GetDistanceMinimum(const Enumeration* unit);

class Measurement : public Valid
{
public:
    Measurement(const Enumeration* unit, float value);
    Measurement(const Measurement&) = default;
    Measurement& operator=(const Measurement&) = default;
    ~Measurement() override = default;

    ValidationResponse Validate() const override;
    // Units equal by value and name, values exactly equal; classes not compared.
    virtual int IsEqual(const Measurement& other) const;
    virtual const Enumeration* GetDefaultUnit() const = 0;
    virtual float GetDefaultValue() const = 0;
    virtual float GetValue() const;
    virtual ValidationResponse CheckRange(const Enumeration* unit, float value) const = 0;
    virtual int Set(const Enumeration* unit, float value);

    int IsNotEqual(const Measurement& other) const { return !IsEqual(other); }
    const Enumeration* GetUnit() const { return m_Unit; }

protected:
    // Starts from the class's defaults and takes (unit, value) when its check passes.
    void Initialise(const Enumeration* unit, float value);

    const Enumeration* m_Unit;
    float m_Value;
};

class Angle : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;

    Angle();
    Angle(float value, const Enumeration* unit);

    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;
    float GetRadians() const;
};

class Distance : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;
    static constexpr float DefaultValue = 5.0f;

    Distance();
    Distance(float value, const Enumeration* unit);

    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;
    // Values up to 0.05 below the unit's minimum are raised to it.
    int Set(const Enumeration* unit, float value) override;
    // Corrects a typed value into the range; returns 1 when it then passes the check.
    virtual int ClampToRange(const Enumeration* unit, float& value) const;
    virtual float GetMinimum() const;

    // The length in metres, never below 5.
    float GetMeters() const;
    // Stores the length in m, else km, else nm, whichever holds it.
    int SetMetersAutoUnit(float meters);

protected:
    struct NoCheck {};
    Distance(NoCheck, const Enumeration* unit, float value) : Measurement(unit, value) {}
};

class PositionError : public Distance
{
public:
    PositionError();
    PositionError(float value, const Enumeration* unit);

    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;
    int Set(const Enumeration* unit, float value) override;
    float GetMinimum() const override;
};

class Elevation : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;
    static const Enumeration* const DefaultReference;

    Elevation();
    Elevation(float value, const Enumeration* unit, const Enumeration* reference);

    ValidationResponse Validate() const override;
    // Also requires the same class and the same reference constant.
    int IsEqual(const Measurement& other) const override;
    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;

    const Enumeration* GetReference() const { return m_Reference; }
    int SetReference(const Enumeration* reference);
    ValidationResponse CheckReference(const Enumeration* reference) const;

private:
    const Enumeration* m_Reference;
};

class GroundSpeed : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;

    GroundSpeed();
    GroundSpeed(float value, const Enumeration* unit);

    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    float GetValue() const override;
    // The value converted to another speed unit.
    float GetValue(const Enumeration* targetUnit) const;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;
};

class GroundTrack : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;
    static const Enumeration* const DefaultNorthReference;

    GroundTrack();
    GroundTrack(float value, const Enumeration* unit, const Enumeration* northReference);

    ValidationResponse Validate() const override;
    int IsEqual(const Measurement& other) const override;
    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;
    // North is held as 360, never as 0.
    int Set(const Enumeration* unit, float value) override;
    float GetRadians() const;

    const Enumeration* GetNorthReference() const { return m_NorthReference; }
    int SetNorthReference(const Enumeration* northReference);
    ValidationResponse CheckNorthReference(const Enumeration* northReference) const;

private:
    const Enumeration* m_NorthReference;
};

class Magvar : public Measurement
{
public:
    static const Enumeration* const DefaultUnit;
    static const Enumeration* const DefaultType;

    Magvar();
    Magvar(float value, const Enumeration* unit, const Enumeration* type);

    ValidationResponse Validate() const override;
    int IsEqual(const Measurement& other) const override;
    const Enumeration* GetDefaultUnit() const override;
    float GetDefaultValue() const override;
    ValidationResponse CheckRange(const Enumeration* unit, float value) const override;

    const Enumeration* GetType() const { return m_Type; }
    int SetType(const Enumeration* type);
    ValidationResponse CheckType(const Enumeration* type) const;

private:
    const Enumeration* m_Type;
};
