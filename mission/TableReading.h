// Reading helpers shared by the mission records' row forms.
#pragma once

#include <string>

#include "core/ValidationResponse.h"

class DBUnarchiver;
class Distance;

// Messages of one distance cell pair.
struct DistanceCellMessages
{
    const char* invalidValue;    // unreadable value, or one the distance refuses
    const char* unreadableUnits; // the units cell cannot be read
    const char* unknownUnits;    // the units text names no distance unit
};

// Reads a value cell and its units cell into the distance, directly (no
// change event). An empty value cell keeps the distance and the units are
// not read.
ValidationResponse ReadDistanceCells(DBUnarchiver& unarchiver, const std::string& valueColumn,
                                     const std::string& unitsColumn, Distance& distance,
                                     const DistanceCellMessages& messages);

// True when the last getter failed for another reason than an empty cell.
bool FailedOtherThanMissing(const DBUnarchiver& unarchiver);
