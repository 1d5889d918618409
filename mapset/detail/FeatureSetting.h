// How the receiver shows one kind of vector feature (one FACC code and one
// source geometry): its symbol class and symbol, and per map product the
// display-range scheme it is drawn with, optionally narrowed by attribute
// filters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapset/detail/DisplayRangeScheme.h"
#include "mapset/detail/Product.h"

class MemoryFile;

constexpr RecordVersion FeatureRecordVersion = MakeRecordVersion(1, 0, 0, 1);

// Longest description kept from the string table.
constexpr std::size_t MaxDescriptionLength = 99;

// One attribute filter: comma-separated attribute codes ("EXS,FCO") and one
// comma-separated value field per code; a field lists ':'-separated values,
// and a leading '-' negates it.
struct FeatureFilter
{
    std::string Codes;
    std::string Values;
};

class FeatureSetting
{
public:
    FeatureSetting();
    // The schemes come in the dialog's column order: VMAP Level 0, 1, 2,
    // UVMAP, Annotation / Overlay. code holds at most five characters.
    FeatureSetting(const char* code, int stringId, int featureType, int symbolClass, int symbol, int schemeVmap0,
                   int schemeVmap1, int schemeVmap2, int schemeUvmap, int schemeAnnotation);

    // Version 1,0,0,1 reads the stored form; any other goes to ReadLegacy.
    // The description is reloaded either way. 1 when the whole record was
    // read. Filter counts and text lengths are checked against what remains
    // of the file before anything is reserved for them.
    int Read(RecordVersion version, MemoryFile& file);
    int ReadLegacy(RecordVersion version, MemoryFile& file);
    // 1 when every byte was written (0 only when memory ran out).
    int Write(MemoryFile& file);

    std::string GetCode() const;
    std::string GetDescription() const { return m_Description; }
    int GetStringId() const { return m_StringId; }
    int GetFeatureType() const { return m_FeatureType; }
    int GetSymbolClass() const { return m_SymbolClass; }
    int GetSymbol() const { return m_Symbol; }

    // -1 (not shown from that product) for a product outside 0..4.
    int GetScheme(int product) const;
    // Stores the scheme number; 0 (nothing stored) for a product outside 0..4.
    int SetScheme(int product, int scheme);

    int GetFilterCount(int product) const;
    std::string GetFilterCodes(int product, int index) const;
    std::string GetFilterValues(int product, int index) const;
    // Appends a filter; returns the product's new count (0 for a product
    // outside 0..4, which still marks the setting modified).
    int AddFilter(int product, const std::string& codes, const std::string& values);

    int IsDirty() const { return m_Dirty; }

private:
    friend class DetailSettings;  // puts the modified flag back after a failed save

    void LoadDescription();

    char m_Code[6];
    int32_t m_StringId;
    std::string m_Description;
    int32_t m_FeatureType;
    int32_t m_SymbolClass;
    int32_t m_Symbol;
    int32_t m_Scheme[ProductCount];
    std::vector<FeatureFilter> m_Filters[ProductCount];
    int32_t m_Dirty;
};
