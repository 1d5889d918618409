// Chooses the receiver symbol and the display ranges of one feature of a
// delivered vector map from its FACC code, product, geometry and attributes,
// under the current detail settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapset/detail/SymbolRecord.h"

class DetailSettings;
struct SymbolTables;

// One attribute of a delivered feature: its FACC attribute code ("EXS") and
// value.
struct FeatureAttribute
{
    std::string Name;
    int32_t Value;
};
using FeatureAttributeList = std::vector<FeatureAttribute>;

// Results of UID_Symbol::AssignSymbol.
enum AssignResult : int
{
    AssignGeneric = 0,  // out holds the generic symbol
    AssignMatched = 1,  // a rule matched
    AssignDropped = 2,  // the feature is not to be drawn
};

// The symbols of features that no rule covers.
constexpr int16_t GenericAreaSymbol = 392;
constexpr int16_t GenericLineSymbol = 221;
constexpr int16_t GenericPointSymbol = 230;

class UID_Symbol
{
public:
    // Builds the rule tables from the settings (sorting their feature table
    // by type), or takes the tables built before when no setting changed
    // since. When memory runs out, message 15 is shown and every assignment
    // gives the generic symbol.
    explicit UID_Symbol(DetailSettings* settings);
    virtual ~UID_Symbol();

    UID_Symbol(const UID_Symbol&) = delete;
    UID_Symbol& operator=(const UID_Symbol&) = delete;

    // product 0..4, geometry 0 area, 1 line, 2 point; attributes may be null.
    // Attributes that no filter of the code could use are removed from the
    // list. Returns an AssignResult; for AssignDropped out is not touched.
    int AssignSymbol(int product, const std::string& code, int geometry, FeatureAttributeList* attributes,
                     SymbolRecord* out);

    bool IsReady() const { return m_Tables != nullptr; }

private:
    DetailSettings* m_Settings;
    std::shared_ptr<const SymbolTables> m_Tables;
};
