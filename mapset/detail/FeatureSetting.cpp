/*
 * Keeps how one kind of vector feature is shown and moves it to and from a MemoryFile record. Read
 * (current version) and Write use one field order: six code bytes, string id, feature type, symbol
 * class and symbol, then, for each of the five products, its number, scheme, filter count and the
 * filters as pairs of length-prefixed texts. SetScheme, AddFilter and a current-version Read bump
 * DetailRevision. The description is loaded from the string table on construction and after every
 * Read.
 */
#include "mapset/detail/FeatureSetting.h"

#include <cstring>

#include "core/ResourceString.h"
#include "mapset/detail/DetailRevision.h"
#include "mapset/detail/MemoryFile.h"

namespace {

// Smallest stored filter: two length words and two empty texts.
constexpr uint32_t MinFilterBytes = 8;

bool ReadU32(MemoryFile& file, uint32_t& value)
{
    return file.ReadExact(&value, sizeof value);
}

bool ReadI32(MemoryFile& file, int32_t& value)
{
    return file.ReadExact(&value, sizeof value);
}

// A length-prefixed text, refused when its length exceeds what is left.
bool ReadText(MemoryFile& file, std::string& text)
{
    uint32_t length;
    // The length is checked against the remaining bytes before the string is sized, so a damaged
    // length cannot ask for a huge buffer; with 10 bytes left, a length of 11 fails at once.
    if (!ReadU32(file, length) || length > file.GetRemaining())
        return false;
    std::string value(length, '\0');
    if (!file.ReadExact(&value[0], length))
        return false;
    // text changes only after the whole text was read; on failure it keeps its old value.
    text.swap(value);
    return true;
}

bool WriteText(MemoryFile& file, const std::string& text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    // An empty text writes only its length word, since WriteExact accepts zero bytes.
    return file.WriteExact(&length, sizeof length) && file.WriteExact(text.data(), length);
}

}  // namespace

FeatureSetting::FeatureSetting()
    : m_Code{0, 0, 0, 0, 0, 0},
      m_StringId(0),
      m_FeatureType(GeometryNotSet),
      m_SymbolClass(GeometryNotSet),
      m_Symbol(0),
      m_Scheme{-1, -1, -1, -1, -1},
      m_Dirty(0)
{
}

// The scheme parameters come in dialog order but are stored in Product order, so schemeAnnotation
// goes to index 0 and schemeVmap0 through schemeUvmap go to 1 through 4.
FeatureSetting::FeatureSetting(const char* code, int stringId, int featureType, int symbolClass, int symbol,
                               int schemeVmap0, int schemeVmap1, int schemeVmap2, int schemeUvmap,
                               int schemeAnnotation)
    : m_Code{0, 0, 0, 0, 0, 0},
      m_StringId(stringId),
      m_FeatureType(featureType),
      m_SymbolClass(symbolClass),
      m_Symbol(symbol),
      m_Scheme{schemeAnnotation, schemeVmap0, schemeVmap1, schemeVmap2, schemeUvmap},
      m_Dirty(0)
{
    // At most five characters are copied. The sixth byte stays zero from the initializer, so a
    // constructed code is always terminated.
    if (code)
        std::strncpy(m_Code, code, sizeof m_Code - 1);
    LoadDescription();
}

int FeatureSetting::Read(RecordVersion version, MemoryFile& file)
{
    if (version != FeatureRecordVersion) {
        const int result = ReadLegacy(version, file);
        LoadDescription();
        return result;
    }
    // The revision is bumped before anything is read, so it changes even when the read then fails.
    DetailRevision::Bump();
    const int result = [&]() {
        char code[sizeof m_Code];
        uint32_t stringId;
        int32_t featureType, symbolClass, symbol;
        // The fixed fields are read into locals first, so a record cut short inside them leaves
        // the setting as it was.
        if (!file.ReadExact(code, sizeof code) || !ReadU32(file, stringId) || !ReadI32(file, featureType) ||
            !ReadI32(file, symbolClass) || !ReadI32(file, symbol))
            return 0;
        std::memcpy(m_Code, code, sizeof m_Code);
        m_StringId = static_cast<int32_t>(stringId);
        m_FeatureType = featureType;
        m_SymbolClass = symbolClass;
        m_Symbol = symbol;
        // Each block is stored as soon as it is read, so a failure in a later block keeps the
        // earlier blocks and the failing block's scheme.
        for (int block = 0; block < ProductCount; ++block) {
            uint32_t product, count;
            int32_t scheme;
            // Each block names its own product. A number outside 0..4 ends the read, a repeated
            // number overwrites the earlier block, and a product that no block names keeps its
            // previous scheme and filters.
            if (!ReadU32(file, product) || product >= static_cast<uint32_t>(ProductCount))
                return 0;
            if (!ReadI32(file, scheme))
                return 0;
            m_Scheme[product] = scheme;
            // Each stored filter takes at least MinFilterBytes, so a larger count cannot fit in
            // what is left. With 20 bytes left, at most 2 filters are allowed. This bounds the
            // vector allocated next.
            if (!ReadU32(file, count) || count > file.GetRemaining() / MinFilterBytes)
                return 0;
            std::vector<FeatureFilter> filters(count);
            for (FeatureFilter& filter : filters) {
                if (!ReadText(file, filter.Codes) || !ReadText(file, filter.Values))
                    return 0;
            }
            // The product's list is replaced only once all of its filters were read.
            m_Filters[product].swap(filters);
        }
        return 1;
    }();
    // This runs even after a failed read, so the description follows whatever string id is now
    // stored.
    LoadDescription();
    return result;
}

int FeatureSetting::ReadLegacy(RecordVersion, MemoryFile&)
{
    return 0;
}

int FeatureSetting::Write(MemoryFile& file)
{
    const uint32_t stringId = static_cast<uint32_t>(m_StringId);
    // Fields go out in the order Read expects. && stops at the first failed write.
    bool ok = file.WriteExact(m_Code, sizeof m_Code) && file.WriteExact(&stringId, 4) &&
              file.WriteExact(&m_FeatureType, 4) && file.WriteExact(&m_SymbolClass, 4) &&
              file.WriteExact(&m_Symbol, 4);
    for (uint32_t product = 0; ok && product < static_cast<uint32_t>(ProductCount); ++product) {
        const uint32_t count = static_cast<uint32_t>(m_Filters[product].size());
        // ok is checked on each pass, so nothing more is written after a failure.
        ok = file.WriteExact(&product, 4) && file.WriteExact(&m_Scheme[product], 4) && file.WriteExact(&count, 4);
        for (const FeatureFilter& filter : m_Filters[product]) {
            if (ok)
                ok = WriteText(file, filter.Codes) && WriteText(file, filter.Values);
        }
    }
    // Cleared whether or not every write succeeded.
    m_Dirty = 0;
    return ok ? 1 : 0;
}

std::string FeatureSetting::GetCode() const
{
    // After a Read, m_Code can hold six bytes with no terminator, so the scan also stops at the
    // array size.
    std::size_t length = 0;
    while (length < sizeof m_Code && m_Code[length] != '\0')
        ++length;
    return std::string(m_Code, length);
}

int FeatureSetting::GetScheme(int product) const
{
    return IsProduct(product) ? m_Scheme[product] : -1;
}

int FeatureSetting::SetScheme(int product, int scheme)
{
    if (!IsProduct(product))
        return 0;
    m_Scheme[product] = scheme;
    m_Dirty = 1;
    DetailRevision::Bump();
    return 1;
}

int FeatureSetting::GetFilterCount(int product) const
{
    return IsProduct(product) ? static_cast<int>(m_Filters[product].size()) : 0;
}

std::string FeatureSetting::GetFilterCodes(int product, int index) const
{
    // GetFilterCount is 0 for a product outside 0..4, so this one check also rejects a bad
    // product.
    if (index < 0 || index >= GetFilterCount(product))
        return std::string();
    return m_Filters[product][static_cast<std::size_t>(index)].Codes;
}

std::string FeatureSetting::GetFilterValues(int product, int index) const
{
    if (index < 0 || index >= GetFilterCount(product))
        return std::string();
    return m_Filters[product][static_cast<std::size_t>(index)].Values;
}

int FeatureSetting::AddFilter(int product, const std::string& codes, const std::string& values)
{
    m_Dirty = 1;
    if (!IsProduct(product))
        return 0;
    m_Filters[product].push_back(FeatureFilter{codes, values});
    DetailRevision::Bump();
    // This is the count after appending, so the new filter's index is this value minus one.
    return static_cast<int>(m_Filters[product].size());
}

void FeatureSetting::LoadDescription()
{
    // String ids are 16-bit; a larger stored id names no text.
    if (m_StringId < 0 || m_StringId > 0xFFFF) {
        m_Description.clear();
        return;
    }
    std::string text = LoadResourceStringA(static_cast<unsigned>(m_StringId));
    // A 150-character text keeps its first 99 characters.
    if (text.size() > MaxDescriptionLength)
        text.resize(MaxDescriptionLength);
    m_Description.swap(text);
}
