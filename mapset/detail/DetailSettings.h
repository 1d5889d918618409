// The vector detail settings: the table of display-range schemes and the
// table of feature settings that decide how the features of delivered vector
// maps are symbolised and up to which display range they are drawn; kept in
// tsc files enciphered with the map-data key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapset/detail/DisplayRangeScheme.h"
#include "mapset/detail/FeatureSetting.h"

class MemoryFile;
struct SymbolTables;

constexpr RecordVersion DetailFileVersion = MakeRecordVersion(1, 0, 0, 1);

// The clear-text head of every tsc file (written, never compared).
extern const char DetailFileSentence[];
constexpr uint32_t DetailFileSentenceLength = 79;
// Where the enciphered body starts: after the sentence and the checksum word.
constexpr uint32_t DetailFileBodyOffset = DetailFileSentenceLength + 4;

class DetailSettings
{
public:
    static constexpr int MaxAddedSchemes = 1000;
    static constexpr int DefaultSchemeCount = 16;
    static constexpr int DefaultFeatureCount = 448;

    DetailSettings();
    ~DetailSettings();

    DetailSettings(const DetailSettings&) = delete;
    DetailSettings& operator=(const DetailSettings&) = delete;

    // The built-in schemes and feature settings; the file name becomes
    // empty. 0 (settings unchanged, message 15 shown) when memory ran out.
    int RestoreDefaults();

    // Paths are UTF-8. Load: 1 on success. A file that cannot be read gives 0
    // without a message; a damaged one gives message 14, another file
    // version message 25. On any failure the settings stay as they were.
    int Load(const std::string& path);
    // An empty path means the remembered file name. 1 on success; 0 leaves
    // the previous file and the modified flags untouched (the caller reports).
    int Save(const std::string& path);

    int GetSchemeCount() const { return static_cast<int>(m_Schemes.size()); }
    DisplayRangeScheme* GetScheme(int index) const;
    int AddScheme(float least, float less, float some, float more, float most);
    // Later schemes move down by one; the caller renumbers the features.
    int DeleteScheme(int index);

    int GetFeatureCount() const { return static_cast<int>(m_Features.size()); }
    FeatureSetting* GetFeature(int index) const;

    std::string GetFileName() const { return m_FileName; }

    // Code, then description, then feature type.
    void SortFeaturesByCode();
    // Feature type, then code.
    void SortFeaturesByType();

    // Deletes every scheme and feature setting; the file name stays.
    void Clear();

    // Hook for files of another version; reads nothing.
    int ReadLegacy(RecordVersion version, MemoryFile& file);

    // The symbol rules built from these settings (see UID_Symbol), kept for
    // as long as no setting changes.
    std::shared_ptr<const SymbolTables> GetCachedSymbolTables() const;
    void SetCachedSymbolTables(std::shared_ptr<const SymbolTables> tables) const;

private:
    using SchemeTable = std::vector<std::unique_ptr<DisplayRangeScheme>>;
    using FeatureTable = std::vector<std::unique_ptr<FeatureSetting>>;

    static void BuildDefaultSchemes(SchemeTable& schemes);
    static void BuildDefaultFeatures(FeatureTable& features);

    // Checks and deciphers a loaded file and reads its body into the two
    // tables: 0, the number of the message to show, or -1 when the legacy
    // hook read the file.
    int ReadBody(MemoryFile& file, SchemeTable& schemes, FeatureTable& features);
    // Writes the whole file; on success path becomes the remembered name.
    bool WriteToDisk(const std::string& path);

    SchemeTable m_Schemes;
    FeatureTable m_Features;
    std::string m_FileName;

    mutable std::shared_ptr<const SymbolTables> m_SymbolTables;
    mutable uint64_t m_SymbolTablesRevision;
};
