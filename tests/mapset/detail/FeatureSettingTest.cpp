/*
 * Tests FeatureSetting: its constructor, scheme and filter setters, the dirty flag, and its binary
 * record. Records are either written by Write or built by hand with StoredHead and PutBlock. A
 * hand-built record is the head (code, string id, type, class, symbol) followed by per-product
 * blocks of scheme number and filter pairs. The tests cover a full round trip, later blocks
 * replacing earlier ones, and records that must fail to read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DetailTestSupport.h"
#include "mapset/detail/FeatureSetting.h"
#include "mapset/detail/MemoryFile.h"

namespace {

void Load(MemoryFile& file, const std::vector<unsigned char>& bytes)
{
    // Rewinds after writing so Read starts at the first byte.
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Seek(0, 0);
}

// Head of a stored feature: code, string id, type, class, symbol.
std::vector<unsigned char> StoredHead(const char code[6])
{
    // A five-character literal gives six bytes, including its zero.
    std::vector<unsigned char> bytes(code, code + 6);
    PutU32(bytes, 4023);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 379);
    return bytes;
}

void PutBlock(std::vector<unsigned char>& bytes, uint32_t product, int32_t scheme,
              const std::vector<std::pair<std::string, std::string>>& filters)
{
    // The block holds the product, the scheme as its 32-bit pattern, and the filter count, then a
    // length-prefixed code text and value text for each filter.
    PutU32(bytes, product);
    PutU32(bytes, static_cast<uint32_t>(scheme));
    PutU32(bytes, static_cast<uint32_t>(filters.size()));
    for (const auto& filter : filters) {
        PutText(bytes, filter.first);
        PutText(bytes, filter.second);
    }
}

}  // namespace

TEST(FeatureSetting, Construction)
{
    FeatureSetting empty;
    EXPECT_EQ(empty.GetCode(), "");
    // A default-constructed setting has no type or class and no scheme for any product.
    EXPECT_EQ(empty.GetFeatureType(), GeometryNotSet);
    EXPECT_EQ(empty.GetSymbolClass(), GeometryNotSet);
    for (int p = 0; p < ProductCount; ++p)
        EXPECT_EQ(empty.GetScheme(p), -1);
    EXPECT_EQ(empty.GetDescription(), "");

    // Schemes in column order land as products 1, 2, 3, 4, 0.
    FeatureSetting sand("DA010", 4023, 0, 0, 379, 11, 12, 13, 14, 15);
    EXPECT_EQ(sand.GetCode(), "DA010");
    EXPECT_EQ(sand.GetScheme(ProductVmap0), 11);
    EXPECT_EQ(sand.GetScheme(ProductVmap1), 12);
    EXPECT_EQ(sand.GetScheme(ProductVmap2), 13);
    EXPECT_EQ(sand.GetScheme(ProductUvmap), 14);
    EXPECT_EQ(sand.GetScheme(ProductAnnotation), 15);
    EXPECT_EQ(sand.GetDescription(), "SAND");  // from the string table
    // Construction leaves the setting clean.
    EXPECT_EQ(sand.IsDirty(), 0);
}

TEST(FeatureSetting, FiltersAndModifiedFlag)
{
    FeatureSetting setting("AN010", 4000, 1, 1, 401, 5, -1, -1, -1, -1);
    // AddFilter returns the new filter count for that product.
    EXPECT_EQ(setting.AddFilter(2, "EXS", "28"), 1);
    EXPECT_EQ(setting.AddFilter(2, "FCO", "0:3"), 2);
    EXPECT_EQ(setting.AddFilter(2, "RGC", "-2"), 3);
    EXPECT_EQ(setting.GetFilterCount(2), 3);
    EXPECT_EQ(setting.GetFilterCodes(2, 1), "FCO");
    EXPECT_EQ(setting.GetFilterValues(2, 2), "-2");
    // A filter index or product out of range gives an empty text or a count of 0.
    EXPECT_EQ(setting.GetFilterCodes(2, 3), "");
    EXPECT_EQ(setting.GetFilterValues(7, 0), "");
    EXPECT_EQ(setting.GetFilterCount(-1), 0);

    FeatureSetting other("AN010", 4000, 1, 1, 401, 5, -1, -1, -1, -1);
    EXPECT_EQ(other.AddFilter(7, "EXS", "28"), 0);
    EXPECT_EQ(other.IsDirty(), 1);

    FeatureSetting third("AN010", 4000, 1, 1, 401, 5, -1, -1, -1, -1);
    // SetScheme marks the setting dirty, and Write clears the flag again.
    EXPECT_EQ(third.SetScheme(ProductVmap1, 4), 1);
    EXPECT_EQ(third.GetScheme(ProductVmap1), 4);
    EXPECT_EQ(third.IsDirty(), 1);
    MemoryFile file(1024);
    EXPECT_EQ(third.Write(file), 1);
    EXPECT_EQ(third.IsDirty(), 0);
}

TEST(FeatureSetting, WriteAndReadBackEveryField)
{
    FeatureSetting written("AP030", 4051, 1, 1, 400, 2, 5, -1, 8, -1);
    written.AddFilter(ProductVmap0, "EXS,MED", " 28, 1");
    written.AddFilter(ProductVmap1, "RST", "0");
    written.AddFilter(ProductVmap1, "WTC", "0");
    written.AddFilter(ProductUvmap, "EXS,MED,RST,LTN,WTC", " 28,1,1,-0:1,1");
    MemoryFile file(1024);
    ASSERT_EQ(written.Write(file), 1);

    file.Seek(0, 0);
    FeatureSetting read;
    ASSERT_EQ(read.Read(FeatureRecordVersion, file), 1);
    // Read consumes exactly the bytes Write produced.
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    EXPECT_EQ(read.GetCode(), "AP030");
    EXPECT_EQ(read.GetStringId(), 4051);
    EXPECT_EQ(read.GetFeatureType(), 1);
    EXPECT_EQ(read.GetSymbolClass(), 1);
    EXPECT_EQ(read.GetSymbol(), 400);
    EXPECT_EQ(read.GetDescription(), written.GetDescription());
    for (int p = 0; p < ProductCount; ++p) {
        EXPECT_EQ(read.GetScheme(p), written.GetScheme(p)) << p;
        ASSERT_EQ(read.GetFilterCount(p), written.GetFilterCount(p)) << p;
        for (int i = 0; i < read.GetFilterCount(p); ++i) {
            EXPECT_EQ(read.GetFilterCodes(p, i), written.GetFilterCodes(p, i));
            EXPECT_EQ(read.GetFilterValues(p, i), written.GetFilterValues(p, i));
        }
    }
}

TEST(FeatureSetting, GenericEntryStoresSixZeroBytes)
{
    FeatureSetting generic("", 127, 2, 2, 0, 9, 9, 9, 9, 9);
    MemoryFile file(1024);
    generic.Write(file);
    const std::vector<unsigned char> head(file.GetBuffer(), file.GetBuffer() + 6);
    // An empty code is stored as six zero bytes.
    EXPECT_EQ(head, std::vector<unsigned char>(6, 0));
    file.Seek(0, 0);
    // Reading over a setting that held another code replaces both the code and the description.
    FeatureSetting read("XX999", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(read.Read(FeatureRecordVersion, file), 1);
    EXPECT_EQ(read.GetCode(), "");
    EXPECT_EQ(read.GetDescription(), "UNKNOWN");
}

TEST(FeatureSetting, LaterBlockForTheSameProductWins)
{
    std::vector<unsigned char> bytes = StoredHead("DA010");
    // Product 1 gets two blocks. The second replaces both the scheme and the whole filter list, so
    // one filter remains instead of two.
    PutBlock(bytes, 1, 3, {{"SMC", "52"}, {"SMC", "53"}});
    PutBlock(bytes, 1, 7, {{"SMC", "88"}});
    PutBlock(bytes, 2, 11, {});
    PutBlock(bytes, 3, -1, {});
    // An empty value text still counts as one filter.
    PutBlock(bytes, 4, 10, {{"MCC", ""}});  // an empty text is a text
    MemoryFile file(1024);
    Load(file, bytes);
    FeatureSetting read;
    ASSERT_EQ(read.Read(FeatureRecordVersion, file), 1);
    EXPECT_EQ(read.GetScheme(1), 7);
    ASSERT_EQ(read.GetFilterCount(1), 1);
    EXPECT_EQ(read.GetFilterValues(1, 0), "88");
    EXPECT_EQ(read.GetScheme(0), -1);  // no block named it
    EXPECT_EQ(read.GetFilterValues(4, 0), "");
    EXPECT_EQ(read.GetFilterCount(4), 1);
}

TEST(FeatureSetting, DamagedRecordsFail)
{
    // Another version reads nothing.
    {
        FeatureSetting written("DA010", 4023, 0, 0, 379, 11, 11, 11, 11, -1);
        MemoryFile file(1024);
        written.Write(file);
        file.Seek(0, 0);
        FeatureSetting read;
        // Version 1,0,0,0 is not the feature version, so nothing is read and the position stays at
        // 0.
        EXPECT_EQ(read.Read(MakeRecordVersion(1, 0, 0, 0), file), 0);
        EXPECT_EQ(file.GetPosition(), 0u);
    }
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<unsigned char> b = StoredHead("DA010");
        PutBlock(b, 5, 1, {});  // product outside 0..4
        cases.push_back({"product 5", b});
    }
    {
        std::vector<unsigned char> b = StoredHead("DA010");
        PutU32(b, 1);
        PutU32(b, 1);
        // The count claims about a billion filters, but the data holds a single text.
        PutU32(b, 0x40000000);  // more filters than the data could hold
        PutText(b, "SMC");
        cases.push_back({"filter count", b});
    }
    {
        std::vector<unsigned char> b = StoredHead("DA010");
        PutU32(b, 1);
        PutU32(b, 1);
        PutU32(b, 1);
        // The stated length is close to 4 GiB, but only 40 bytes follow.
        PutU32(b, 0xFFFFFFF0u);  // a text longer than the data
        b.insert(b.end(), 40, 'A');
        cases.push_back({"text length", b});
    }
    {
        std::vector<unsigned char> b = StoredHead("DA010");
        PutBlock(b, 0, 1, {});
        PutBlock(b, 1, 1, {{"SMC", "52"}});
        b.resize(b.size() - 1);  // cut inside the last text
        cases.push_back({"cut short", b});
    }
    {
        std::vector<unsigned char> b = StoredHead("DA010");
        // 12 bytes cover the code, the string id and half of the type.
        b.resize(12);
        cases.push_back({"cut head", b});
    }
    // Each case reads from its own fresh file and must return 0.
    for (const Case& c : cases) {
        MemoryFile file(1024);
        Load(file, c.bytes);
        FeatureSetting read;
        EXPECT_EQ(read.Read(FeatureRecordVersion, file), 0) << c.name;
    }
}
