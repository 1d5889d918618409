/*
 * Holds the display-range schemes and feature settings, and reads and writes them as one file. The
 * file is a clear-text sentence, a checksum word, then an enciphered body holding the file
 * version, the scheme and feature record versions, both counts and the records. Load and
 * RestoreDefaults build complete tables in locals and swap them in only on success, so any failure
 * leaves the current settings in place. Each change moves the process-wide revision on, which
 * makes GetCachedSymbolTables drop its cached tables. Save records the modified flags first and
 * puts them back if writing fails.
 */
#include "mapset/detail/DetailSettings.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/QuendelError.h"
#include "mapset/detail/DetailRevision.h"
#include "mapset/detail/MemoryFile.h"

const char DetailFileSentence[] = "This data file has been encrypted and is readable only by the Quendel software.";
// The body offset and the length check in ReadBody both rest on this constant, so the literal must
// stay exactly this long.
static_assert(sizeof DetailFileSentence - 1 == DetailFileSentenceLength, "sentence length");

namespace {

constexpr int FileGrowStep = 1024;
// ReadBody's result when the legacy hook read the file.
constexpr int LegacyRead = -1;
// A stored scheme: its index word and five floats.
constexpr uint32_t StoredSchemeBytes = 4 + 5 * 4;
// The smallest stored feature setting: head and five empty product blocks.
constexpr uint32_t MinStoredFeatureBytes = 6 + 4 * 4 + ProductCount * 3 * 4;

// Low is read before High, each as four bytes, the same order WriteVersion writes; a short body
// makes the read fail.
bool ReadVersion(MemoryFile& file, RecordVersion& version)
{
    return file.ReadExact(&version.Low, 4) && file.ReadExact(&version.High, 4);
}

bool WriteVersion(MemoryFile& file, const RecordVersion& version)
{
    return file.WriteExact(&version.Low, 4) && file.WriteExact(&version.High, 4);
}

}  // namespace

DetailSettings::DetailSettings() : m_SymbolTablesRevision(0)
{
}

DetailSettings::~DetailSettings()
{
    Clear();
}

// Both tables are built in locals, so a failed allocation leaves the current settings untouched;
// the swaps that follow cannot throw.
int DetailSettings::RestoreDefaults()
{
    SchemeTable schemes;
    FeatureTable features;
    try {
        BuildDefaultSchemes(schemes);
        BuildDefaultFeatures(features);
    } catch (const std::bad_alloc&) {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }
    m_Schemes.swap(schemes);
    m_Features.swap(features);
    m_FileName.clear();
    DetailRevision::Bump();
    return 1;
}

int DetailSettings::Load(const std::string& path)
{
    SchemeTable schemes;
    FeatureTable features;
    int message;
    try {
        // The buffer is created inside the try because its allocation can also throw bad_alloc.
        MemoryFile file(FileGrowStep);
        if (!file.LoadFromFile(path))
            return 0;
        message = ReadBody(file, schemes, features);
    } catch (const std::bad_alloc&) {
        message = QuendelError::MemoryAllocationFailed;
    }
    // A legacy read counts as success, but it leaves the local tables empty, so they are not
    // swapped in.
    if (message != 0 && message != LegacyRead) {
        ReportError(nullptr, message, WidenUtf8(path));
        return 0;
    }
    // A legacy reader fills the tables itself.
    if (message == 0) {
        m_Schemes.swap(schemes);
        m_Features.swap(features);
    }
    m_FileName = path;
    DetailRevision::Bump();
    return 1;
}

int DetailSettings::ReadBody(MemoryFile& file, SchemeTable& schemes, FeatureTable& features)
{
    const int corrupt = QuendelError::CorruptFile;
    // At least one byte must follow the sentence, so a file of exactly 79 bytes is rejected.
    if (file.GetLength() <= DetailFileSentenceLength)
        return corrupt;
    file.Seek(DetailFileSentenceLength, 0);
    uint32_t stored;
    // The checksum covers the enciphered bytes from the body offset and is checked before
    // deciphering, matching WriteToDisk, which encrypts first and then computes it.
    if (!file.ReadExact(&stored, sizeof stored) || stored != file.Checksum(DetailFileBodyOffset))
        return corrupt;
    if (!file.Decrypt(DetailFileBodyOffset))
        return corrupt;

    RecordVersion fileVersion;
    if (!ReadVersion(file, fileVersion))
        return corrupt;
    if (fileVersion != DetailFileVersion)
        return ReadLegacy(fileVersion, file) ? LegacyRead : QuendelError::UnsupportedVersion;

    RecordVersion schemeVersion, featureVersion;
    uint32_t schemeCount, featureCount;
    if (!ReadVersion(file, schemeVersion) || !ReadVersion(file, featureVersion) ||
        !file.ReadExact(&schemeCount, 4) || !file.ReadExact(&featureCount, 4))
        return corrupt;
    // The counts are bounded by what the body can hold before anything is
    // reserved for them.
    uint32_t remaining = file.GetRemaining();
    // Dividing instead of multiplying keeps a huge count from overflowing: with 100 bytes
    // remaining, 100 / 24 = 4, so a count of 5 is rejected before any memory is reserved.
    if (schemeCount > remaining / StoredSchemeBytes)
        return corrupt;
    // This cannot wrap, since schemeCount * 24 was just shown to be no more than remaining.
    remaining -= schemeCount * StoredSchemeBytes;
    if (featureCount > remaining / MinStoredFeatureBytes)
        return corrupt;

    schemes.reserve(schemeCount);
    for (uint32_t i = 0; i < schemeCount; ++i) {
        uint32_t index;  // stored, not used
        if (!file.ReadExact(&index, sizeof index))
            return corrupt;
        // The record is pushed before it is read, so the table owns it even when Read fails; on
        // any failure Load discards the whole local table.
        schemes.push_back(std::make_unique<DisplayRangeScheme>());
        if (schemes.back()->Read(schemeVersion, file) != 1)
            return corrupt;
    }
    features.reserve(featureCount);
    for (uint32_t i = 0; i < featureCount; ++i) {
        features.push_back(std::make_unique<FeatureSetting>());
        FeatureSetting& feature = *features.back();
        if (feature.Read(featureVersion, file) != 1)
            return corrupt;
        // Geometries and symbol classes serve as indexes. Scheme numbers are
        // taken as stored, as SetScheme and DeleteScheme leave them: one that
        // names no scheme means "no scheme" wherever it is used.
        if (!IsGeometry(feature.GetFeatureType()) || !IsGeometry(feature.GetSymbolClass()))
            return corrupt;
    }
    return 0;
}

int DetailSettings::Save(const std::string& path)
{
    // When there is neither a path nor a remembered name, nothing is written.
    const std::string target = path.empty() ? m_FileName : path;
    if (target.empty())
        return 0;
    // Writing a record clears its modified flag; a save that fails must not
    // make unsaved changes look saved.
    std::vector<int32_t> schemeDirty, featureDirty;
    // The flags are copied in table order so they can be restored by index; the tables do not
    // change between this copy and the restore.
    try {
        for (const auto& scheme : m_Schemes)
            schemeDirty.push_back(scheme->m_Dirty);
        for (const auto& feature : m_Features)
            featureDirty.push_back(feature->m_Dirty);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // WriteToDisk clears the flags as it writes each record, even when a later step fails.
    if (WriteToDisk(target))
        return 1;
    for (std::size_t i = 0; i < m_Schemes.size(); ++i)
        m_Schemes[i]->m_Dirty = schemeDirty[i];
    for (std::size_t i = 0; i < m_Features.size(); ++i)
        m_Features[i]->m_Dirty = featureDirty[i];
    return 0;
}

bool DetailSettings::WriteToDisk(const std::string& path)
{
    try {
        MemoryFile file(FileGrowStep);
        // Four zero bytes hold the checksum's place; they are overwritten once the body has been
        // enciphered.
        const uint32_t placeholder = 0;
        const uint32_t schemeCount = static_cast<uint32_t>(m_Schemes.size());
        const uint32_t featureCount = static_cast<uint32_t>(m_Features.size());
        bool ok = file.WriteExact(DetailFileSentence, DetailFileSentenceLength) &&
                  file.WriteExact(&placeholder, 4) && WriteVersion(file, DetailFileVersion) &&
                  WriteVersion(file, SchemeRecordVersion) && WriteVersion(file, FeatureRecordVersion) &&
                  file.WriteExact(&schemeCount, 4) && file.WriteExact(&featureCount, 4);
        // The loop index is stored as each scheme's index word, which ReadBody reads and discards.
        for (uint32_t i = 0; ok && i < schemeCount; ++i)
            ok = file.WriteExact(&i, 4) && m_Schemes[i]->Write(file) == 1;
        for (uint32_t i = 0; ok && i < featureCount; ++i)
            ok = m_Features[i]->Write(file) == 1;
        // A failed record write stops both loops through ok, and the file is neither enciphered
        // nor saved.
        if (!ok || !file.Encrypt(DetailFileBodyOffset))
            return false;
        const uint32_t checksum = file.Checksum(DetailFileBodyOffset);
        // Moves back to the word just after the sentence to replace the placeholder with the real
        // checksum.
        file.Seek(DetailFileSentenceLength, 0);
        if (!file.WriteExact(&checksum, 4) || !file.SaveToFile(path))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The name is remembered only after the file has been saved, so a failed save keeps the old
    // one.
    m_FileName = path;
    return true;
}

DisplayRangeScheme* DetailSettings::GetScheme(int index) const
{
    if (index < 0 || index >= GetSchemeCount())
        return nullptr;
    return m_Schemes[static_cast<std::size_t>(index)].get();
}

int DetailSettings::AddScheme(float least, float less, float some, float more, float most)
{
    // The limit counts every scheme, the built-in ones included.
    if (GetSchemeCount() >= MaxAddedSchemes)
        return 0;
    try {
        m_Schemes.push_back(std::make_unique<DisplayRangeScheme>(least, less, some, more, most));
    } catch (const std::bad_alloc&) {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        return 0;
    }
    DetailRevision::Bump();
    return 1;
}

int DetailSettings::DeleteScheme(int index)
{
    if (index < 0 || index >= GetSchemeCount())
        return 0;
    // Features keep their stored scheme numbers, so after this call a number may name a different
    // scheme or none.
    m_Schemes.erase(m_Schemes.begin() + index);
    DetailRevision::Bump();
    return 1;
}

FeatureSetting* DetailSettings::GetFeature(int index) const
{
    if (index < 0 || index >= GetFeatureCount())
        return nullptr;
    return m_Features[static_cast<std::size_t>(index)].get();
}

void DetailSettings::SortFeaturesByCode()
{
    // A stable sort keeps settings that tie on all three keys in their current order.
    std::stable_sort(m_Features.begin(), m_Features.end(),
                     [](const std::unique_ptr<FeatureSetting>& a, const std::unique_ptr<FeatureSetting>& b) {
                         const int code = a->GetCode().compare(b->GetCode());
                         if (code != 0)
                             return code < 0;
                         const int description = a->GetDescription().compare(b->GetDescription());
                         if (description != 0)
                             return description < 0;
                         return a->GetFeatureType() < b->GetFeatureType();
                     });
    // Sorting changes feature positions, so the revision moves on and cached symbol tables become
    // stale.
    DetailRevision::Bump();
}

void DetailSettings::SortFeaturesByType()
{
    std::stable_sort(m_Features.begin(), m_Features.end(),
                     [](const std::unique_ptr<FeatureSetting>& a, const std::unique_ptr<FeatureSetting>& b) {
                         if (a->GetFeatureType() != b->GetFeatureType())
                             return a->GetFeatureType() < b->GetFeatureType();
                         return a->GetCode() < b->GetCode();
                     });
    DetailRevision::Bump();
}

void DetailSettings::Clear()
{
    m_Schemes.clear();
    m_Features.clear();
    // The destructor calls this too, so destroying settings also moves the revision on.
    DetailRevision::Bump();
}

int DetailSettings::ReadLegacy(RecordVersion, MemoryFile&)
{
    return 0;
}

// The global revision starts at 1 and this object's starts at 0, so a fresh object returns null
// until tables are set; because the counter is process-wide, a change to any settings object also
// discards this cache.
std::shared_ptr<const SymbolTables> DetailSettings::GetCachedSymbolTables() const
{
    if (m_SymbolTables && m_SymbolTablesRevision == DetailRevision::Current())
        return m_SymbolTables;
    return nullptr;
}

// Both members are mutable, so a const object can still hold the cache; the tables are stamped
// with the revision current at the time they are set.
void DetailSettings::SetCachedSymbolTables(std::shared_ptr<const SymbolTables> tables) const
{
    m_SymbolTables = std::move(tables);
    m_SymbolTablesRevision = DetailRevision::Current();
}
