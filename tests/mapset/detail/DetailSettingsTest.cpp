/*
 * Exercises DetailSettings against tsc files on disk and in memory. Each fixture test gets a
 * private registry key and a fresh temporary folder, and MessageBoxCapture stands in for message
 * boxes so the tests can check which box appears. The tests cover four things: saved settings load
 * back equal, damaged or unkeyed files fail with exactly one box and leave the settings alone, and
 * a failed save leaves the previous file untouched. The last two tests check the scheme table and
 * the two feature sort orders. ExpectSameSettings is the equality check used after every
 * save-then-load.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "DetailTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/MemoryFile.h"

namespace {

// Compares every scheme range and every feature field, including each product's scheme and filter
// list. The loops index into b with a's counts, so the count checks must come first.
void ExpectSameSettings(const DetailSettings& a, const DetailSettings& b)
{
    ASSERT_EQ(a.GetSchemeCount(), b.GetSchemeCount());
    for (int i = 0; i < a.GetSchemeCount(); ++i) {
        for (int level = 0; level < DetailLevelCount; ++level) {
            const float x = a.GetScheme(i)->GetRange(level), y = b.GetScheme(i)->GetRange(level);
            // The floats are compared as raw bits, so a round trip has to keep exact bit patterns.
            // For example, 0.0f and -0.0f would pass an == check but fail this one.
            EXPECT_EQ(0, std::memcmp(&x, &y, 4)) << "scheme " << i << " level " << level;
        }
    }
    ASSERT_EQ(a.GetFeatureCount(), b.GetFeatureCount());
    for (int i = 0; i < a.GetFeatureCount(); ++i) {
        const FeatureSetting& x = *a.GetFeature(i);
        const FeatureSetting& y = *b.GetFeature(i);
        SCOPED_TRACE("feature " + std::to_string(i));
        EXPECT_EQ(x.GetCode(), y.GetCode());
        EXPECT_EQ(x.GetStringId(), y.GetStringId());
        EXPECT_EQ(x.GetDescription(), y.GetDescription());
        EXPECT_EQ(x.GetFeatureType(), y.GetFeatureType());
        EXPECT_EQ(x.GetSymbolClass(), y.GetSymbolClass());
        EXPECT_EQ(x.GetSymbol(), y.GetSymbol());
        for (int p = 0; p < ProductCount; ++p) {
            EXPECT_EQ(x.GetScheme(p), y.GetScheme(p));
            ASSERT_EQ(x.GetFilterCount(p), y.GetFilterCount(p));
            for (int f = 0; f < x.GetFilterCount(p); ++f) {
                EXPECT_EQ(x.GetFilterCodes(p, f), y.GetFilterCodes(p, f));
                EXPECT_EQ(x.GetFilterValues(p, f), y.GetFilterValues(p, f));
            }
        }
    }
}

// The clear body of a small valid file: two schemes, one feature.
std::vector<unsigned char> SmallBody(uint32_t schemeCount = 2, uint32_t featureCount = 1, int32_t scheme = 1,
                                     uint32_t symbolClass = 0)
{
    // The layout is twelve 16-bit words, then the scheme and feature counts, then the schemes and
    // features. The words act as three four-word version groups: changing body[0] gives the
    // unsupported-version box, and changing body[8] (the second group) gives the corrupt-file box.
    std::vector<unsigned char> body;
    for (uint16_t v : {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1})
        PutU16(body, v);
    PutU32(body, schemeCount);
    PutU32(body, featureCount);
    // Exactly two schemes and one feature are always written, whatever the stated counts are. This
    // lets callers declare counts that disagree with the stored data.
    for (uint32_t i = 0; i < 2; ++i) {
        PutU32(body, i);
        for (int level = 0; level < 5; ++level)
            PutFloat(body, static_cast<float>(level + 10 * i));
    }
    const char code[6] = "DA010";
    // The array includes the terminating zero, so the stored code takes six bytes.
    body.insert(body.end(), code, code + 6);
    PutU32(body, 4023);
    PutU32(body, 0);
    PutU32(body, symbolClass);
    PutU32(body, 379);
    for (uint32_t p = 0; p < 5; ++p) {
        PutU32(body, p);
        // Only product 1 names a scheme. The other products store -1, which is written as
        // 0xFFFFFFFF.
        PutU32(body, static_cast<uint32_t>(p == 1 ? scheme : -1));
        PutU32(body, 0);
    }
    return body;
}

// m_Key is declared first, so the registry redirect and test key exist before the folder and last
// until after the folder is removed.
class DetailSettingsFile : public ::testing::Test {
protected:
    TestMapDataKey m_Key;
    TempFolder m_Folder;
};

}  // namespace

TEST_F(DetailSettingsFile, SavedDefaultsLoadBackEqual)
{
    DetailSettings defaults;
    ASSERT_EQ(defaults.RestoreDefaults(), 1);
    const std::string path = m_Folder.File("defaults.tsc");
    ASSERT_EQ(defaults.Save(path), 1);
    EXPECT_EQ(defaults.GetFileName(), path);

    const std::vector<unsigned char> bytes = ReadWholeFile(path);
    ASSERT_GT(bytes.size(), DetailFileBodyOffset);
    // The file opens with the fixed sentence in readable form, followed by a 4-byte checksum word.
    // The body starts at DetailFileBodyOffset.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + DetailFileSentenceLength),
              "This data file has been encrypted and is readable only by the Quendel software.");
    // The body is stored as whole 8-byte blocks.
    EXPECT_EQ((bytes.size() - DetailFileBodyOffset) % 8, 0u);
    EXPECT_EQ(bytes[DetailFileSentenceLength + 2], 0);  // upper half of the checksum word
    EXPECT_EQ(bytes[DetailFileSentenceLength + 3], 0);
    const std::vector<unsigned char> body = OpenTscBody(bytes);
    // The first 32 body bytes are the 24 bytes of version words plus the two counts. The defaults
    // have 16 schemes and 448 features.
    const std::vector<unsigned char> head(body.begin(), body.begin() + 32);
    std::vector<unsigned char> expected;
    for (uint16_t v : {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1})
        PutU16(expected, v);
    PutU32(expected, 16);
    PutU32(expected, 448);
    EXPECT_EQ(head, expected);

    DetailSettings loaded;
    // Answers any box with IDOK and records it. A good file must show no box.
    MessageBoxCapture boxes(IDOK);
    ASSERT_EQ(loaded.Load(path), 1);
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(loaded.GetFileName(), path);
    ExpectSameSettings(defaults, loaded);

    // Saving again with an empty path writes the remembered file.
    loaded.GetScheme(2)->SetRangeByLabel("Never", LevelMost);
    // With an empty path, Save writes to the name remembered by the last Save or Load.
    ASSERT_EQ(loaded.Save(""), 1);
    DetailSettings again;
    ASSERT_EQ(again.Load(path), 1);
    EXPECT_EQ(again.GetScheme(2)->GetRangeLabel(LevelMost), "Never");
}

TEST_F(DetailSettingsFile, DamagedFilesKeepTheSettings)
{
    DetailSettings saved;
    saved.RestoreDefaults();
    const std::string good = m_Folder.File("good.tsc");
    ASSERT_EQ(saved.Save(good), 1);
    const std::vector<unsigned char> bytes = ReadWholeFile(good);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        // The field is only compared with 14. A value of 14 expects the corrupt-file box, and any
        // other value expects the unsupported-version box.
        int message;
    };
    std::vector<Case> cases;
    // The case names show the layout: 79 bytes end with the sentence, 81 bytes hold half the
    // checksum, and 83 bytes end right after the checksum word.
    cases.push_back({"exactly the sentence", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 79), 14});
    cases.push_back({"no checksum", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 81), 14});
    cases.push_back({"no body", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 83), 14});
    {
        std::vector<unsigned char> b = bytes;
        b[DetailFileSentenceLength + 3] = 1;  // checksum word with an upper half
        cases.push_back({"checksum upper half", b, 14});
    }
    {
        std::vector<unsigned char> b = bytes;
        // A single flipped bit 100 bytes into the body must be caught as corruption.
        b[DetailFileBodyOffset + 100] ^= 0x40;
        cases.push_back({"body byte changed", b, 14});
    }
    {
        std::vector<unsigned char> body = SmallBody();
        // This is the only case reported as an unsupported version. A wrong scheme version just
        // below counts as corruption.
        body[0] = 2;
        cases.push_back({"file version", MakeTscFile(body), 25});
    }
    {
        std::vector<unsigned char> body = SmallBody();
        body[8] = 2;
        cases.push_back({"scheme version", MakeTscFile(body), 14});
    }
    // Both counts are far larger than the two schemes or one feature actually stored.
    cases.push_back({"scheme count", MakeTscFile(SmallBody(0x10000000, 1)), 14});
    cases.push_back({"feature count", MakeTscFile(SmallBody(2, 0x7FFFFFFF)), 14});
    // Two features are declared but only one is stored, so the read runs out of data.
    cases.push_back({"feature count by one", MakeTscFile(SmallBody(2, 2)), 14});
    // Symbol class 3 is rejected, while the sound body below uses 0.
    cases.push_back({"symbol class", MakeTscFile(SmallBody(2, 1, 1, 3)), 14});
    {
        std::vector<unsigned char> body = SmallBody();
        // Drops the last product block's filter count.
        body.resize(body.size() - 4);
        cases.push_back({"cut feature", MakeTscFile(body), 14});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder.File("bad.tsc");
        WriteWholeFile(path, c.bytes);
        DetailSettings settings;
        settings.RestoreDefaults();
        // AddScheme brings the table to 17 schemes, so the checks after Load show that a failed
        // load replaced nothing and remembered no file name.
        settings.AddScheme(1, 2, 3, 4, 5);  // a state that is not the defaults
        MessageBoxCapture boxes(IDOK);
        EXPECT_EQ(settings.Load(path), 0);
        const std::vector<MessageBoxCapture::Shown> shown = boxes.GetShown();
        ASSERT_EQ(shown.size(), 1u);
        if (c.message == 14) {
            EXPECT_EQ(shown[0].caption, L"Corrupt File");
            EXPECT_EQ(shown[0].text, L"Could not open " + WidenUtf8(path) + L".  File may be corrupt.");
        } else {
            EXPECT_EQ(shown[0].caption, L"Unsupported version");
        }
        EXPECT_EQ(shown[0].owner, nullptr);
        EXPECT_EQ(settings.GetSchemeCount(), 17);
        EXPECT_EQ(settings.GetFeatureCount(), 448);
        EXPECT_EQ(settings.GetFileName(), "");
    }

    // The hand-built small body itself is sound.
    const std::string small = m_Folder.File("small.tsc");
    // This control case is the same hand-built body left unchanged. It loads, which shows each
    // failure above comes from its one change.
    WriteWholeFile(small, MakeTscFile(SmallBody()));
    DetailSettings settings;
    ASSERT_EQ(settings.Load(small), 1);
    EXPECT_EQ(settings.GetSchemeCount(), 2);
    // Scheme 1, level 4 holds 4 + 10*1 = 14.
    EXPECT_EQ(settings.GetScheme(1)->GetRange(4), 14.0f);
    ASSERT_EQ(settings.GetFeatureCount(), 1);
    EXPECT_EQ(settings.GetFeature(0)->GetDescription(), "SAND");
}

TEST_F(DetailSettingsFile, EverySavedStateOpensAgain)
{
    // Changes the model allows, each applied to the built-in settings.
    struct Case {
        const char* name;
        void (*change)(DetailSettings&);
    };
    // Each case starts from fresh defaults and must load back equal, with no box shown.
    const Case cases[] = {
        {"last scheme deleted", [](DetailSettings& s) { s.DeleteScheme(15); }},
        {"every scheme deleted",
         [](DetailSettings& s) {
             while (s.GetSchemeCount() > 0)
                 s.DeleteScheme(0);
         }},
        {"middle scheme deleted, none renumbered", [](DetailSettings& s) { s.DeleteScheme(3); }},
        {"schemes added and edited",
         [](DetailSettings& s) {
             // Adding 30 schemes to the 16 defaults gives 46, so index 45 in the next lines is the
             // last added scheme.
             for (int i = 0; i < 30; ++i)
                 s.AddScheme(float(i), 0.5f, 2.505f, 40000, 1000000);
             s.GetScheme(20)->SetRangeByLabel("<=50m", LevelMost);
             s.GetFeature(7)->SetScheme(ProductUvmap, 45);
         }},
        {"scheme numbers beyond the table and below -1",
         [](DetailSettings& s) {
             for (int p = 0; p < ProductCount; ++p) {
                 // Scheme numbers with no matching scheme, including negative ones and INT32_MAX,
                 // must be saved and read back unchanged.
                 s.GetFeature(p)->SetScheme(p, 16 + p);
                 s.GetFeature(10 + p)->SetScheme(p, -1);
                 s.GetFeature(20 + p)->SetScheme(p, -7 - p);
                 s.GetFeature(30 + p)->SetScheme(p, 0x7FFFFFFF);
             }
         }},
        {"filters added",
         [](DetailSettings& s) {
             // Empty codes and values still make a filter entry. The leading spaces in the next
             // line are kept as written.
             s.GetFeature(0)->AddFilter(ProductVmap1, "", "");
             s.GetFeature(0)->AddFilter(ProductVmap1, "EXS,FCO", " 28, 0:3");
             s.GetFeature(3)->AddFilter(ProductAnnotation, "SMC", "-8:46:52:88");
         }},
        {"sorted by type", [](DetailSettings& s) { s.SortFeaturesByType(); }},
        {"both tables cleared", [](DetailSettings& s) { s.Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetailSettings saved;
        saved.RestoreDefaults();
        c.change(saved);
        const std::string path = m_Folder.File("changed.tsc");
        ASSERT_EQ(saved.Save(path), 1);
        DetailSettings loaded;
        MessageBoxCapture boxes(IDOK);
        ASSERT_EQ(loaded.Load(path), 1);
        EXPECT_TRUE(boxes.GetShown().empty());
        ExpectSameSettings(saved, loaded);
    }
}

TEST_F(DetailSettingsFile, UnreadableFileFailsQuietly)
{
    DetailSettings settings;
    settings.RestoreDefaults();
    MessageBoxCapture boxes(IDOK);
    // A file that cannot be opened fails without any box, and the defaults stay in place.
    EXPECT_EQ(settings.Load(m_Folder.File("missing.tsc")), 0);
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(settings.GetFeatureCount(), 448);
}

TEST_F(DetailSettingsFile, FileOfAnotherKeyIsCorrupt)
{
    DetailSettings settings;
    settings.RestoreDefaults();
    const std::string path = m_Folder.File("keyed.tsc");
    ASSERT_EQ(settings.Save(path), 1);
    {
        // Without a key nothing is written and nothing is read.
        m_Key.Remove();
        // With the key value removed, Save returns 0 and creates no file, as the folder listing at
        // the end shows.
        EXPECT_EQ(settings.Save(m_Folder.File("unkeyed.tsc")), 0);
        MessageBoxCapture boxes(IDOK);
        // A file written under the key now fails to load and shows the corrupt-file box.
        EXPECT_EQ(settings.Load(path), 0);
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetLast().caption, L"Corrupt File");
    }
    EXPECT_EQ(m_Folder.List(), std::vector<std::string>{"keyed.tsc"});
}

TEST_F(DetailSettingsFile, SaveNeverDestroysThePreviousFile)
{
    DetailSettings settings;
    settings.RestoreDefaults();
    // The path is empty and no name has been remembered yet, so there is nowhere to write.
    EXPECT_EQ(settings.Save(""), 0);  // no path, no remembered name

    const std::string path = m_Folder.File("kept.tsc");
    ASSERT_EQ(settings.Save(path), 1);
    const std::vector<unsigned char> before = ReadWholeFile(path);

    settings.AddScheme(1, 2, 3, 4, 5);
    settings.GetFeature(5)->SetScheme(ProductVmap1, 3);
    // A share mode of 0 keeps every other open of the file from succeeding until the handle is
    // closed.
    HANDLE held = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(settings.Save(path), 0);
    CloseHandle(held);
    // The failed save left the old bytes in place and no other file behind. The feature's unsaved
    // change stays marked dirty.
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(m_Folder.List(), std::vector<std::string>{"kept.tsc"});
    EXPECT_EQ(settings.GetFeature(5)->IsDirty(), 1);  // the change is still unsaved

    // A path in a folder that does not exist fails, and the remembered name stays the earlier
    // path.
    EXPECT_EQ(settings.Save(m_Folder.File("missing folder\\x.tsc")), 0);
    EXPECT_EQ(settings.GetFileName(), path);
    EXPECT_EQ(settings.GetFeature(5)->IsDirty(), 1);
    // Saving to the remembered path clears the feature's dirty flag.
    ASSERT_EQ(settings.Save(""), 1);
    EXPECT_EQ(settings.GetFeature(5)->IsDirty(), 0);
}

TEST(DetailSettings, SchemeTable)
{
    DetailSettings settings;
    EXPECT_EQ(settings.GetSchemeCount(), 0);
    // An index with no scheme returns null.
    EXPECT_EQ(settings.GetScheme(0), nullptr);
    settings.RestoreDefaults();
    // After index 3 is deleted, the same object is found at index 3. This shows later schemes
    // shift down without being recreated.
    DisplayRangeScheme* fifth = settings.GetScheme(4);
    EXPECT_EQ(settings.DeleteScheme(3), 1);
    EXPECT_EQ(settings.GetScheme(3), fifth);
    EXPECT_EQ(settings.GetSchemeCount(), 15);
    // After the delete, index 15 is one past the end, and -1 is also rejected.
    EXPECT_EQ(settings.DeleteScheme(15), 0);
    EXPECT_EQ(settings.DeleteScheme(-1), 0);

    // The cap applies to the total count, which the check below shows is 1000.
    while (settings.GetSchemeCount() < DetailSettings::MaxAddedSchemes)
        ASSERT_EQ(settings.AddScheme(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(settings.AddScheme(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(settings.GetSchemeCount(), 1000);

    // Clear empties both the scheme table and the feature table.
    settings.Clear();
    EXPECT_EQ(settings.GetSchemeCount(), 0);
    EXPECT_EQ(settings.GetFeatureCount(), 0);
    EXPECT_EQ(settings.GetFeature(0), nullptr);
}

TEST(DetailSettings, Sorting)
{
    DetailSettings settings;
    settings.RestoreDefaults();
    settings.SortFeaturesByCode();
    // Sorting by code puts the three entries with an empty code first, in type order 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.GetFeature(i)->GetCode(), "");
        EXPECT_EQ(settings.GetFeature(i)->GetFeatureType(), i);
    }
    // The order is code, then description, then feature type.
    for (int i = 1; i < settings.GetFeatureCount(); ++i) {
        const FeatureSetting& a = *settings.GetFeature(i - 1);
        const FeatureSetting& b = *settings.GetFeature(i);
        ASSERT_LE(a.GetCode(), b.GetCode()) << i;
        if (a.GetCode() == b.GetCode()) {
            ASSERT_LE(a.GetDescription(), b.GetDescription()) << i;
            if (a.GetDescription() == b.GetDescription()) {
                ASSERT_LE(a.GetFeatureType(), b.GetFeatureType()) << i;
            }
        }
    }

    // Sorting by type orders by feature type, then code. Neither sort changes the count of 448.
    settings.SortFeaturesByType();
    for (int i = 1; i < settings.GetFeatureCount(); ++i) {
        const FeatureSetting& a = *settings.GetFeature(i - 1);
        const FeatureSetting& b = *settings.GetFeature(i);
        ASSERT_LE(a.GetFeatureType(), b.GetFeatureType()) << i;
        if (a.GetFeatureType() == b.GetFeatureType()) {
            ASSERT_LE(a.GetCode(), b.GetCode()) << i;
        }
    }
    EXPECT_EQ(settings.GetFeatureCount(), 448);
}
