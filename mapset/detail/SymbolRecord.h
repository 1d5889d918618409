// The symbol assignment of one vector feature: which rule matched, how the
// receiver draws it and at which display ranges.
#pragma once

#include <cstdint>
#include <string>

struct SymbolRecord
{
    SymbolRecord();
    ~SymbolRecord();
    SymbolRecord(const SymbolRecord&) = default;
    SymbolRecord& operator=(const SymbolRecord&) = default;

    // -1, -2, -3 for the generic area, line and point symbol; otherwise the
    // number of the rule that matched.
    int32_t Id;
    // 0 area, 1 line, 2 point.
    int32_t SymbolClass;
    // Of the feature setting that matched, or "UNKNOWN".
    std::string Description;
    // Id of a bitmap resource of the program.
    int16_t Symbol;
    // Display ranges (units of 20 m) from "Most" to "Least": a scheme's
    // levels 4, 3, 2, 1, 0.
    float DisplayRanges[5];
};
