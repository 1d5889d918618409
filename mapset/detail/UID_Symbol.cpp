/*
 * Turns a DetailSettings state into lookup tables and uses them to give each vector feature a
 * symbol. BuildTables walks the feature settings once. It copies the schemes of generic entries
 * into default ranges and, per rule product and geometry, builds a list of codes; each code holds
 * ordered rules made of parsed attribute filters and a ready SymbolRecord. The constructor takes
 * these tables from the settings' cache or builds and caches them, so instances share them.
 * AssignSymbol fills a generic record, prunes the feature's attributes, finds the code and copies
 * the first rule whose filters all pass.
 */
#include "mapset/detail/UID_Symbol.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/QuendelError.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/Product.h"

namespace {

constexpr int RuleProductCount = 4;  // VMAP Level 0, 1, 2 and UVMAP have rules
// Rule ids of product p start just above RuleNumberBase[p - 1], so the first VMAP Level 1 rule
// gets 10001.
const int32_t RuleNumberBase[RuleProductCount] = {0, 10000, 20000, 30000};
// A feature with this code is reported as dropped before anything else is checked.
const char DroppedCode[] = "BG010";
const char GenericDescription[] = "UNKNOWN";

// One test: the attribute named Code must take one of Values or, when Negated, none of them.
struct AttributeFilter
{
    std::string Code;
    bool Negated;
    std::vector<int32_t> Values;
};

struct SymbolRule
{
    std::vector<AttributeFilter> Filters;
    SymbolRecord Record;
};

// All rules of one code, in the order BuildTables created them; AssignSymbol takes the first that
// matches.
struct CodeEntry
{
    std::string Code;
    std::vector<SymbolRule> Rules;
};

// Per product and geometry, the codes whose filters use attributes, with the
// attribute codes those filters use; other attributes of these codes are
// dropped before the rules are tried.
struct PruneEntry
{
    const char* Code;
    const char* Attributes;
};

const PruneEntry PruneVmap0Area[] = {{"DA010", "SMC"}, {"EC030", "VEG"}};
const PruneEntry PruneVmap0Line[] = {{"AN010", "EXS,FCO"}, {"AP030", "EXS,MED"}, {"AQ113", "LOC"},
                                     {"BH140", "HYC"},     {"CA010", "HQC"},     {"FA000", "USE"}};
const PruneEntry PruneVmap0Point[] = {{"CA030", "ELA"}, {"GB005", "USE"}};
const PruneEntry PruneVmap1Area[] = {{"AL015", "BFC"}, {"BH080", "HYC"}, {"BH140", "HYC"},
                                     {"DA010", "MCC"}, {"DB170", "SSC"}, {"EC030", "VEG"}};
const PruneEntry PruneVmap1Line[] = {
    {"AN010", "EXS,FCO,RGC"}, {"AN050", "RGC"}, {"AP030", "EXS,MED,RST,LTN,WTC"}, {"AQ113", "LOC,PRO"},
    {"BA010", "SLT"},         {"BB140", "VRR"}, {"BH010", "LOC"},                 {"BH020", "HYC"},
    {"BH030", "HYC"},         {"BH060", "LOC"}, {"BH110", "LOC"},                 {"BH140", "HYC"},
    {"DB060", "MCC"},         {"FA000", "USE"}};
const PruneEntry PruneVmap1Point[] = {
    {"AA050", "PRO"}, {"AL015", "BFC,HWT"}, {"CA030", "ELA"}, {"GB005", "USE,EXS"}, {"GB055", "EXS"}};
const PruneEntry PruneVmap2Area[] = {{"AL015", "BFC"}, {"BH020", "EXS,HYC"}, {"BH080", "HYC"}, {"BH140", "HYC"},
                                     {"DA010", "MCC"}, {"DB170", "SSC"},     {"EC030", "VEG"}};
const PruneEntry PruneVmap2Line[] = {
    {"AL015", "BFC"}, {"AN010", "EXS,FCO,RGC"}, {"AN050", "RGC"}, {"AP030", "EXS,MED,RST,LTN,WTC"},
    {"AQ113", "LOC,PRO"}, {"BA010", "SLT"},     {"BH010", "LOC"}, {"BH020", "HYC"},
    {"BH030", "HYC"},     {"BH060", "LOC"},     {"BH110", "LOC"}, {"BH140", "HYC"},
    {"CA010", "MCC,HQC"}, {"DB060", "MCC"},     {"FA000", "USE"}};
const PruneEntry PruneVmap2Point[] = {{"AA050", "PRO"}, {"AL015", "BFC,HWT"}, {"CA030", "ELA"}, {"GB005", "USE,EXS"}};
const PruneEntry PruneUvmapArea[] = {{"AL015", "BFC"}, {"AP030", "EXS"}, {"BH020", "EXS,HYC"}, {"BH080", "HYC"},
                                     {"BH140", "HYC"}, {"DA010", "MCC"}, {"DB170", "SSC"},     {"EC030", "TRE"}};
const PruneEntry PruneUvmapLine[] = {
    {"AL015", "BFC"}, {"AN010", "EXS,RGC"}, {"AN050", "RGC"}, {"AP030", "EXS,MED,RST,LTN,WTC"},
    {"AQ113", "LOC,PRO"}, {"BA010", "SLT"}, {"BH010", "LOC"}, {"BH020", "HYC"},
    {"BH030", "HYC"},     {"BH060", "LOC"}, {"BH110", "LOC"}, {"BH140", "HYC"},
    {"BH210", "SLT"},     {"CA010", "MCC,HQC"}, {"FA000", "USE"}};
const PruneEntry PruneUvmapPoint[] = {{"AA050", "PRO"}, {"AL015", "BFC,HWT"}, {"CA030", "ELA"}, {"GB005", "USE,EXS"}};

struct PruneList
{
    const PruneEntry* Entries;
    std::size_t Count;
};

// Deducing N from the array keeps each list's count in step with its entries.
template <std::size_t N>
constexpr PruneList MakePruneList(const PruneEntry (&entries)[N])
{
    return PruneList{entries, N};
}

// Indexed by product minus one (VMAP Level 0 to UVMAP), then by geometry.
const PruneList PruneLists[RuleProductCount][GeometryCount] = {
    {MakePruneList(PruneVmap0Area), MakePruneList(PruneVmap0Line), MakePruneList(PruneVmap0Point)},
    {MakePruneList(PruneVmap1Area), MakePruneList(PruneVmap1Line), MakePruneList(PruneVmap1Point)},
    {MakePruneList(PruneVmap2Area), MakePruneList(PruneVmap2Line), MakePruneList(PruneVmap2Point)},
    {MakePruneList(PruneUvmapArea), MakePruneList(PruneUvmapLine), MakePruneList(PruneUvmapPoint)},
};

}  // namespace

// The rules of one DetailSettings state; shared, never changed once built.
struct SymbolTables
{
    // Indexed like PruneLists. FindEntry searches each vector with lower_bound, so each must be in
    // ascending code order.
    std::vector<CodeEntry> Tables[RuleProductCount][GeometryCount];
    // Per symbol class and product, in DisplayRanges order.
    float DefaultRanges[GeometryCount][ProductCount][DetailLevelCount] = {};
};

namespace {

// Reverses the order: ranges[0] gets level 4 (Most) and ranges[4] gets level 0 (Least), the order
// SymbolRecord uses.
void CopyRanges(const DisplayRangeScheme& scheme, float ranges[DetailLevelCount])
{
    for (int i = 0; i < DetailLevelCount; ++i)
        ranges[i] = scheme.GetRange(DetailLevelCount - 1 - i);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Like atoi (leading blanks, a sign, digits up to the first other
// character), kept within 32 bits.
int32_t ParseInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The accumulator stops at INT32_MAX + 1, so -2147483648 still gives INT32_MIN while
        // larger positive texts clamp to INT32_MAX. For example, "  -12abc" gives -12 and an empty
        // text gives 0.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// Pieces of text between separators; an empty text is one empty piece.
std::vector<std::string> Split(const std::string& text, char separator)
{
    // "a,,b" gives "a", "" and "b"; "a," gives "a" and "".
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::vector<AttributeFilter> ParseFilter(const std::string& codes, const std::string& values)
{
    const std::vector<std::string> codeList = Split(codes, ',');
    const std::vector<std::string> fields = Split(values, ',');
    std::vector<AttributeFilter> filters;
    filters.reserve(codeList.size());
    for (std::size_t m = 0; m < codeList.size(); ++m) {
        AttributeFilter filter{codeList[m], false, {}};
        // The n-th code takes the n-th value field. A code with no field gets an empty one, which
        // parses as the single value 0.
        const std::string field = m < fields.size() ? fields[m] : std::string();
        for (const std::string& alternative : Split(field, ':')) {
            const int32_t value = ParseInteger(alternative);
            // One alternative starting with '-' negates the whole filter and is stored as a
            // positive value. "-3:5" gives a negated filter with values 3 and 5, and "5:-3" gives
            // values 5 and 3 in that order.
            if (!alternative.empty() && alternative[0] == '-') {
                filter.Negated = true;
                // Negating INT32_MIN does not fit in 32 bits, so INT32_MAX is stored instead.
                filter.Values.push_back(value == INT32_MIN ? INT32_MAX : -value);
            } else {
                filter.Values.push_back(value);
            }
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// The values are taken in order up to the first one above the attribute's.
bool MatchValue(const AttributeFilter& filter, int32_t value)
{
    if (filter.Values.empty())
        return false;
    bool found = false;
    // With values 3 and 5, an attribute value of 5 is found. A value of 4 stops at 5 without being
    // found, and 7 passes both without being found.
    for (const int32_t listed : filter.Values) {
        if (listed > value)
            break;
        if (listed == value) {
            found = true;
            break;
        }
    }
    return filter.Negated ? !found : found;
}

bool MatchRule(const SymbolRule& rule, const FeatureAttributeList* attributes)
{
    // Every filter needs at least one attribute with its code and a matching value. A rule with no
    // filters always matches, and with null attributes only such a rule can.
    for (const AttributeFilter& filter : rule.Filters) {
        bool met = false;
        if (attributes) {
            for (const FeatureAttribute& attribute : *attributes) {
                if (attribute.Name == filter.Code && MatchValue(filter, attribute.Value)) {
                    met = true;
                    break;
                }
            }
        }
        if (!met)
            return false;
    }
    return true;
}

void PruneAttributes(int product, int geometry, const std::string& code, FeatureAttributeList& attributes)
{
    // product must be 1..4 (AssignSymbol checks this first) and geometry 0..2.
    const PruneList& list = PruneLists[product - 1][geometry];
    for (std::size_t i = 0; i < list.Count; ++i) {
        if (code != list.Entries[i].Code)
            continue;
        const char* kept = list.Entries[i].Attributes;
        attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                        [kept](const FeatureAttribute& attribute) {
                                            // An attribute is kept when its name occurs inside the
                                            // list text, such as EXS inside "EXS,FCO". The
                                            // caller's list is changed in place.
                                            return std::strstr(kept, attribute.Name.c_str()) == nullptr;
                                        }),
                         attributes.end());
        // Only the first entry for the code applies.
        return;
    }
}

const CodeEntry* FindEntry(const std::vector<CodeEntry>& table, const std::string& code)
{
    // Binary search by code; a hit needs an exact match of the found entry's code.
    const auto entry = std::lower_bound(table.begin(), table.end(), code,
                                        [](const CodeEntry& e, const std::string& c) { return e.Code < c; });
    return entry != table.end() && entry->Code == code ? &*entry : nullptr;
}

// Sorts the settings' features by type and builds every table from them.
std::shared_ptr<const SymbolTables> BuildTables(DetailSettings& settings)
{
    // The features are reordered in the settings themselves before the walk.
    settings.SortFeaturesByType();
    auto tables = std::make_shared<SymbolTables>();
    int32_t ruleNumber[RuleProductCount];
    // One running counter per rule product, so ids are unique within a product across every code
    // and geometry.
    std::copy(RuleNumberBase, RuleNumberBase + RuleProductCount, ruleNumber);

    for (int index = 0; index < settings.GetFeatureCount(); ++index) {
        const FeatureSetting& feature = *settings.GetFeature(index);
        const std::string code = feature.GetCode();
        // A feature with no code is a generic entry for its symbol class; a later one for the same
        // class overwrites the ranges of an earlier one.
        if (code.empty()) {
            // Generic entries give the ranges of the generic symbols.
            const int symbolClass = feature.GetSymbolClass();
            if (!IsGeometry(symbolClass))
                continue;
            for (int product = 0; product < ProductCount; ++product) {
                const DisplayRangeScheme* scheme = settings.GetScheme(feature.GetScheme(product));
                // A scheme of -1 (not shown from that product) leaves the default ranges at zero
                // from the initializer.
                if (feature.GetScheme(product) != -1 && scheme)
                    CopyRanges(*scheme, tables->DefaultRanges[symbolClass][product]);
            }
            continue;
        }
        const int type = feature.GetFeatureType();
        if (!IsGeometry(type) || !IsGeometry(feature.GetSymbolClass()))
            continue;
        // Only products 1..4 get rules; Annotation / Overlay schemes feed only the generic
        // defaults above.
        for (int product = ProductVmap0; product <= ProductUvmap; ++product) {
            // A scheme number that names no scheme makes no rule.
            const DisplayRangeScheme* scheme = settings.GetScheme(feature.GetScheme(product));
            if (!scheme)
                continue;
            std::vector<CodeEntry>& table = tables->Tables[product - 1][type];
            // A new entry starts only when the code differs from the last one added to this table,
            // so features of one code must be adjacent to share an entry.
            if (table.empty() || table.back().Code != code)
                table.push_back(CodeEntry{code, {}});
            SymbolRule rule;
            rule.Record.SymbolClass = feature.GetSymbolClass();
            rule.Record.Description = feature.GetDescription();
            rule.Record.Symbol = static_cast<int16_t>(feature.GetSymbol());
            CopyRanges(*scheme, rule.Record.DisplayRanges);
            const int filterCount = feature.GetFilterCount(product);
            // A product with no filters gives one unfiltered rule. With n filters it gives n rules
            // that share one record, so the feature matches when any one filter passes. The first
            // VMAP Level 0 feature with two filters makes rules 1 and 2.
            if (filterCount == 0) {
                rule.Record.Id = ++ruleNumber[product - 1];
                table.back().Rules.push_back(rule);
            }
            for (int f = 0; f < filterCount; ++f) {
                rule.Record.Id = ++ruleNumber[product - 1];
                // rule is reused, so only Id and Filters change between pushes.
                rule.Filters = ParseFilter(feature.GetFilterCodes(product, f), feature.GetFilterValues(product, f));
                table.back().Rules.push_back(rule);
            }
        }
    }
    return tables;
}

}  // namespace

SymbolRecord::SymbolRecord() : Id(0), SymbolClass(0), Symbol(0), DisplayRanges{0, 0, 0, 0, 0}
{
}

SymbolRecord::~SymbolRecord() = default;

UID_Symbol::UID_Symbol(DetailSettings* settings) : m_Settings(settings)
{
    // Without settings, m_Tables stays empty and every assignment is generic with zero ranges.
    if (!settings)
        return;
    m_Tables = settings->GetCachedSymbolTables();
    if (m_Tables)
        return;
    // A build that runs out of memory is reported and leaves m_Tables empty, so AssignSymbol falls
    // back to generic records instead of throwing.
    try {
        m_Tables = BuildTables(*settings);
        settings->SetCachedSymbolTables(m_Tables);
    } catch (const std::bad_alloc&) {
        m_Tables.reset();
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
    }
}

UID_Symbol::~UID_Symbol() = default;

int UID_Symbol::AssignSymbol(int product, const std::string& code, int geometry, FeatureAttributeList* attributes,
                             SymbolRecord* out)
{
    // Checked before out is touched, so a dropped feature leaves out unchanged.
    if (code == DroppedCode)
        return AssignDropped;
    // With no out or a geometry outside 0..2, nothing is written.
    if (!out || !IsGeometry(geometry))
        return AssignGeneric;

    static const int16_t genericSymbols[GeometryCount] = {GenericAreaSymbol, GenericLineSymbol, GenericPointSymbol};
    // Geometry 1 (line) gives Id -2 and the generic line symbol.
    out->Id = -(geometry + 1);
    out->SymbolClass = geometry;
    out->Symbol = genericSymbols[geometry];
    out->Description = GenericDescription;
    // Default ranges exist for all five products, including Annotation / Overlay, which has no
    // rules.
    for (int i = 0; i < DetailLevelCount; ++i)
        out->DisplayRanges[i] = m_Tables && IsProduct(product) ? m_Tables->DefaultRanges[geometry][product][i] : 0.0f;

    // From here on product is 1..4, as PruneAttributes and the table index require.
    if (!m_Tables || product < ProductVmap0 || product > ProductUvmap)
        return AssignGeneric;
    // Drops attributes that the code's rules do not use before matching; codes absent from the
    // prune lists keep all their attributes.
    if (attributes && !attributes->empty())
        PruneAttributes(product, geometry, code, *attributes);

    const CodeEntry* entry = FindEntry(m_Tables->Tables[product - 1][geometry], code);
    if (!entry)
        return AssignGeneric;
    // A rule stands only for the features that pass its filters, also when
    // it is the only rule of its code.
    for (const SymbolRule& rule : entry->Rules) {
        // The first rule whose filters pass wins, and its record replaces every generic field.
        if (MatchRule(rule, attributes)) {
            *out = rule.Record;
            return AssignMatched;
        }
    }
    // No rule passed, so out keeps the generic record filled above.
    return AssignGeneric;
}
