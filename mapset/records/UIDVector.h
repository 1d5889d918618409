// Builder of a vector map record (type 1): the map's header texts, three
// symbol tables (point, line and area symbols with their names, icons and
// display ranges) and its features spread over a grid of one-degree tiles.
//
// Calling order: construct; Initialize (name); SetBounds; the text setters
// and SetMagneticVariation; for every feature AddSymbol with its symbol
// record, UID_FeatureV1::SetSymbolIndex with the result, AddFeature; then
// Serialize.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapset/UID_PosExtent.h"
#include "mapset/detail/SymbolRecord.h"
#include "mapset/records/HeaderTexts.h"
#include "mapset/records/UIDImage.h"

class UID_FeatureV1;
class UID_VectorTileV1;

class UIDVector
{
public:
    // The result of AddSymbol for a symbol that has no place in a table. In
    // a feature head (10 bits) it reads 1023, an index no table reaches.
    static constexpr uint16_t NoSymbol = 0xFFFF;
    // Entries a symbol table takes; index 1023 stays free for NoSymbol.
    static constexpr std::size_t MaxSymbols = 1023;

    // 'module' holds the symbol bitmaps.
    explicit UIDVector(HMODULE module);
    virtual ~UIDVector();
    UIDVector(const UIDVector&) = delete;
    UIDVector& operator=(const UIDVector&) = delete;

    // Sets the name and makes the tile list and the symbol tables; 1, or 0
    // after message 15.
    int Initialize(const std::string& name);

    // Texts keep at most 16 characters; an empty text clears its flag bit.
    void SetName(const std::string& name);
    void GetName(std::string& name) const { name = m_Name; }
    void SetSeriesId(const std::string& text);
    void SetDate(const std::string& text);
    void SetHorizontalDatum(const std::string& text);
    void SetVerticalDatum(const std::string& text);
    std::string GetSeriesId() const { return m_Texts.GetSeriesId(); }
    std::string GetDate() const { return m_Texts.GetDate(); }
    std::string GetHorizontalDatum() const { return m_Texts.GetHorizontalDatum(); }
    std::string GetVerticalDatum() const { return m_Texts.GetVerticalDatum(); }
    // A non-empty date keeps the variation, the annual rate and the date; an
    // empty one clears all three.
    void SetMagneticVariation(float variation, float annualRate, const std::string& date);
    float GetMagneticVariation() const { return m_Texts.GetMagneticVariation(); }
    std::string GetMagneticVariationDate() const { return m_Texts.GetMagneticVariationDate(); }
    float GetAnnualRate() const { return m_Texts.GetAnnualRate(); }
    uint16_t GetFlags() const { return m_Texts.GetFlags(); }

    // Radians. Builds the grid of one-degree tiles, rows from north to south,
    // each from west to east. Called once, before any feature.
    void SetBounds(double north, double south, double east, double west);
    // The box of the feature pieces placed; 0 when none was placed.
    int GetDataBox(double* north, double* south, double* east, double* west) const;

    // The index of the symbol in the table of its class (0 area, 1 line,
    // 2 point), added when its id is new. When the symbol's bitmap cannot be
    // made into icons, the generic symbol of the class (392, 221, 230) is
    // drawn in its place, with the symbol's own id, name and display ranges.
    // NoSymbol for another class, before Initialize, when even the generic
    // bitmap fails or the table is full (message 10, once per map), and
    // after message 15: the feature is then not placed.
    uint16_t AddSymbol(const SymbolRecord& symbol, int symbolClass);
    // Places copies of the feature in the tiles it falls in (points: the
    // first such tile only). The caller keeps its feature.
    void AddFeature(UID_FeatureV1* feature);
    // A zero-filled record block (FreeRecordBlock) of exactly the record's
    // length. Tiles without features are dropped for good and are not
    // counted. Null for a kind code other than the builder's, or after
    // message 15.
    uint16_t* Serialize(uint32_t kindCode);

    // The running length in words: what Serialize writes once empty tiles
    // are dropped.
    uint32_t GetLength() const { return m_Length; }
    int GetTileCount() const { return static_cast<int>(m_Tiles.size()); }
    const UID_VectorTileV1* GetTile(int index) const { return m_Tiles[static_cast<std::size_t>(index)].get(); }
    int GetSymbolCount(int symbolClass) const;

    // Tiles of the given size (radians; 0 for half the extent, at most one
    // degree) covering the box; all four edges 0 give one tile covering
    // everything.
    void BuildTiles(double north, double south, double east, double west, double tileHeight, double tileWidth);

private:
    struct SymbolEntry
    {
        int32_t Id;
        std::string Name;
        std::unique_ptr<UIDIcon> Icon;
        std::unique_ptr<UIDIcon> Icon2;  // point symbols only
        float Values[5];                 // "Most" to "Least"
    };
    struct SymbolTable
    {
        std::vector<SymbolEntry> Entries;
        uint32_t Words = 0;
    };

    void AddTile(std::unique_ptr<UID_VectorTileV1> tile);
    bool LoadIcons(SymbolEntry& entry, int symbol, int symbolClass) const;
    uint32_t EntryWords(const SymbolEntry& entry) const;
    void UpdateDisplayRange(const float values[5]);
    void ReportSymbolFailure();
    void PlaceFeature(UID_FeatureV1* feature, const float values[5]);
    uint16_t* WriteSection(uint16_t* out, uint16_t* base, const SymbolTable& table, bool point,
                           uint32_t offsets[4]) const;

    HMODULE m_Module;
    uint32_t m_Magic;
    uint32_t m_KindCode;
    uint32_t m_Length;
    std::string m_Name;
    HeaderTexts m_Texts;  // with the flags word
    float m_SmallestDisplayValue;
    float m_LargestDisplayValue;
    UID_PosExtent m_DataBox;
    UID_PosExtent m_Bounds;
    float m_LevelResolutions[7];
    bool m_Initialized;
    bool m_SymbolFailureReported;
    // Tables by symbol class: area, line, point.
    SymbolTable m_Symbols[3];
    std::vector<std::unique_ptr<UID_VectorTileV1>> m_Tiles;
};
