// Reading helpers shared by the mission records' row forms and the tables of
// the mission databases.
#pragma once

#include <string>

#include "core/Enumeration.h"
#include "core/ValidationResponse.h"
#include "mission/DBArchiver.h"
#include "mission/MissionText.h"

class Distance;

// String-table texts of one distance cell pair.
struct DistanceCellMessages
{
    unsigned invalidValue;    // unreadable value, or one the distance refuses
    unsigned unreadableUnits; // the units cell cannot be read
    unsigned unknownUnits;    // the units text names no distance unit
};

// Reads a value cell and its units cell into the distance, directly (no
// change event). An empty value cell keeps the distance and the units are
// not read.
ValidationResponse ReadDistanceCells(DBUnarchiver& unarchiver, const std::string& valueColumn,
                                     const std::string& unitsColumn, Distance& distance,
                                     const DistanceCellMessages& messages);

// True when the last getter failed for another reason than an empty cell.
bool FailedOtherThanMissing(const DBUnarchiver& unarchiver);

// The constant of the anchor's vocabulary that the cell names, or null when
// the cell cannot be read or names none.
const Enumeration* ReadMissionConstant(DBUnarchiver& unarchiver, const std::string& column,
                                       const Enumeration* anchor);

inline const std::string& TableColumnName(const Enumeration* field)
{
    return field->GetName();
}

inline const std::string& TableColumnName(const std::string& column)
{
    return column;
}

// Selects the table and checks its header: a missing table gives the
// not-found text, each missing column the missing-column text (a format with
// the column's name).
template <typename Columns>
ValidationResponse CheckTableColumns(DBUnarchiver& unarchiver, const char* table, const Columns& columns,
                                     unsigned notFoundTextId, unsigned missingColumnTextId)
{
    if (!unarchiver.HasTable(table))
        return InvalidResponse(notFoundTextId);
    unarchiver.SelectTable(table);
    ValidationResponse response(1, "");
    for (const auto& column : columns)
    {
        const std::string& name = TableColumnName(column);
        if (!unarchiver.HasColumn(name))
            response.Merge(InvalidResponse(FormatMissionMessage(missingColumnTextId, name.c_str())));
    }
    return response;
}

// Visits, in the selected table, every row whose number cell holds a number
// in 1..max. Rows that cannot be selected are passed over; an unreadable
// number gives the invalid-number text, one outside 1..max the out-of-range
// text (a format with the number, 1 and max).
template <typename Visit>
void ForEachNumberedRow(DBUnarchiver& unarchiver, const std::string& numberColumn, unsigned max,
                        unsigned invalidNumberTextId, unsigned outOfRangeTextId, ValidationResponse& response,
                        Visit visit)
{
    const int rows = unarchiver.GetRowCount();
    for (int row = 0; row < rows; ++row)
    {
        if (!unarchiver.SelectRow(row))
            continue;
        unsigned number = 0;
        if (!unarchiver.GetUInt(numberColumn, &number))
            response.Merge(InvalidResponse(invalidNumberTextId));
        else if (number < 1 || number > max)
            response.Merge(InvalidResponse(FormatMissionMessage(outOfRangeTextId, number, 1u, max)));
        else
            visit(number);
    }
}
