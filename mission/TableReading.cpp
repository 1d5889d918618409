/*
 * Reads table cells through a DBUnarchiver: a distance from a value cell and a units cell, a
 * vocabulary constant named by a text cell, and a test that tells an empty cell apart from any
 * other read failure. ReadDistanceCells calls FailedOtherThanMissing right after its value getter,
 * so the error code it tests belongs to that call.
 */
#include "mission/TableReading.h"

#include "core/Measurement.h"

ValidationResponse ReadDistanceCells(DBUnarchiver& unarchiver, const std::string& valueColumn,
                                     const std::string& unitsColumn, Distance& distance,
                                     const DistanceCellMessages& messages)
{
    float value = 0.0f;
    if (!unarchiver.GetFloat(valueColumn, &value))
    {
        // An empty value cell counts as valid, leaves the distance unchanged and skips the units
        // cell; any other getter failure gets the invalid-value text.
        if (FailedOtherThanMissing(unarchiver))
            return InvalidResponse(messages.invalidValue);
        return ValidationResponse(1, "");
    }
    std::string units;
    if (!unarchiver.GetString(unitsColumn, units))
        return InvalidResponse(messages.unreadableUnits);
    // The units text is looked up in the vocabulary anchored at DistanceUnit::Meters.
    const Enumeration* unit = FindMissionConstant(&DistanceUnit::Meters, units);
    if (!unit)
        return InvalidResponse(messages.unknownUnits);
    // A value that Set refuses for the unit is reported with the same invalid-value text as an
    // unreadable one.
    if (!distance.Set(unit, value))
        return InvalidResponse(messages.invalidValue);
    return ValidationResponse(1, "");
}

bool FailedOtherThanMissing(const DBUnarchiver& unarchiver)
{
    return unarchiver.GetErrorCode() != DBUnarchiver::ErrorValueMissing;
}

const Enumeration* ReadMissionConstant(DBUnarchiver& unarchiver, const std::string& column,
                                       const Enumeration* anchor)
{
    std::string text;
    return unarchiver.GetString(column, text) ? FindMissionConstant(anchor, text) : nullptr;
}
