/*
 * Checks that a TessarySet survives a trip through a .tsm file, and that TSMFile reads and writes
 * the bytes underneath. Each test builds a set in memory with New, then ParseObjects or AddRecord
 * on record runs from the support helpers. It saves the set with Save in format 1 or 2 and reads
 * it back with Load, comparing records, names, previews, change counts and the modified flag. The
 * fixture holds a temporary folder for the files, the map data key that reading and writing need,
 * and a capture of every message box shown. A test can then check both that an error was reported
 * under the right caption and that a good run showed none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../detail/DetailTestSupport.h"
#include "MapSetTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/document/TSMFile.h"
#include "mapset/records/ObjectRecords.h"

namespace {

class TsmFileTest : public ::testing::Test
{
protected:
    // Gives the wide path, inside the fixture's temporary folder, that Save, Load and
    // TSMFile::Open take.
    std::wstring PathOf(const std::string& name) const { return Wide(m_Folder.File(name)); }

    // A set of a vector, a raster cut between the banks of a 1 MB model,
    // and two images, with previews made from their pixels.
    void BuildMixedSet(TessarySet& set)
    {
        // The model is set before New and parsing, and the loading sets in the round trip set the
        // same one, so GetUsedWords of the two can be compared.
        ASSERT_TRUE(set.SetMemoryModel(2, 1, 100));
        ASSERT_TRUE(set.New(L"mixed.tsm"));
        const std::vector<uint8_t> run =
            RecordRun({MakeVectorRecord({{40, 60}, {6}}, 1, 3, "V"), MakeImageRecord(8, 400000, 4, "BIG"),
                       MakeRasterRecord(37, 30000, 5, "R"), MakeImageRecord(13, 11, 6, "I")});
        ASSERT_TRUE(set.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
        // The raster is the third record, index 2; a non-zero SplitOffset in its header shows it
        // really was cut between banks, the case the round trips are meant to carry.
        uint16_t* raster = nullptr;
        set.GetObject(2, &raster);
        ASSERT_NE(reinterpret_cast<const MapObjectHeader*>(raster)->SplitOffset, 0u);
    }

    // Compares each object's preview in two sets: presence, size, colour table and pixel rows.
    static void ExpectSamePreviews(const TessarySet& a, const TessarySet& b)
    {
        ASSERT_EQ(a.GetObjectCount(), b.GetObjectCount());
        for (int i = 0; i < a.GetObjectCount(); ++i)
        {
            const DibImage* p = a.GetImage(i);
            const DibImage* q = b.GetImage(i);
            // An object has a preview in both sets or in neither; objects without one are skipped.
            ASSERT_EQ(p == nullptr, q == nullptr) << i;
            if (!p)
                continue;
            ASSERT_EQ(p->GetWidth(), q->GetWidth());
            ASSERT_EQ(p->GetHeight(), q->GetHeight());
            EXPECT_EQ(p->GetColorTable().size(), q->GetColorTable().size());
            for (std::size_t c = 0; c < p->GetColorTable().size(); ++c)
                EXPECT_TRUE(SameColour(p->GetColorTable()[c], q->GetColorTable()[c]));
            // Each row is compared over (width + 1) / 2 bytes, one byte per two pixels, so a width
            // of 13 compares 7 bytes and nothing past the last pixel.
            for (int y = 0; y < p->GetHeight(); ++y)
                ASSERT_EQ(std::memcmp(p->GetRow(y), q->GetRow(y), (p->GetWidth() + 1) / 2), 0) << i << " " << y;
        }
    }

    // Calling Remove on the key makes Save write nothing and Load fail with one reported error, as
    // two tests below show.
    TestMapDataKey m_Key;
    TempFolder m_Folder;
    // Every message box shown during a test lands here; an empty GetShown means no error was
    // reported.
    MessageBoxCapture m_Boxes{IDOK};
};

}  // namespace

TEST_F(TsmFileTest, EmptySetIs138BytesAndOpensOpenAndEmpty)
{
    TessarySet set;
    ASSERT_TRUE(set.New(L"empty.tsm"));
    const std::wstring path = PathOf("empty.tsm");
    ASSERT_TRUE(set.Save(path, 1));
    // 138 bytes is the 122-byte header that the checksum test skips, plus a payload of 16 bytes.
    EXPECT_EQ(ReadWholeFile(m_Folder.File("empty.tsm")).size(), 138u);
    const std::vector<uint8_t> payload = OpenTsmPayload(ReadWholeFile(m_Folder.File("empty.tsm")));
    // The payload's first 16 bytes are compared whole against this array, whose unlisted elements
    // are zero.
    const uint8_t expected[16] = {1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(payload.data(), expected, 16), 0);

    TessarySet loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_TRUE(loaded.IsOpen());
    EXPECT_EQ(loaded.GetObjectCount(), 0);
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(loaded.GetName(), L"empty.tsm");

    // Format 2: opens as open and empty, marked modified, change count 0.
    ASSERT_TRUE(set.Save(path, 2));
    // Format 2 of an empty set writes the same 138 bytes; only what Load reports differs.
    EXPECT_EQ(ReadWholeFile(m_Folder.File("empty.tsm")).size(), 138u);
    TessarySet compressed;
    ASSERT_TRUE(compressed.Load(path));
    EXPECT_TRUE(compressed.IsOpen());
    EXPECT_EQ(compressed.GetObjectCount(), 0);
    EXPECT_TRUE(compressed.IsModified());
    EXPECT_EQ(compressed.GetChangeCount(), 0);
    // Neither save nor either load may have shown a message box.
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}

TEST_F(TsmFileTest, MixedSetRoundTripsRecordForRecordInBothFormats)
{
    TessarySet set;
    BuildMixedSet(set);
    // Records are taken once before the loop; both saves write the same in-memory set, so both
    // loads are compared to the same list.
    const auto records = RecordsOf(set);
    for (int format : {1, 2})
    {
        SCOPED_TRACE(format);
        const std::wstring path = PathOf("mixed" + std::to_string(format) + ".tsm");
        ASSERT_TRUE(set.Save(path, format));
        // A successful Save clears the modified flag and takes its folder and name from the path
        // it wrote to.
        EXPECT_FALSE(set.IsModified());
        EXPECT_EQ(set.GetFolder(), Wide(m_Folder.File("")));
        EXPECT_EQ(set.GetName(), L"mixed" + std::to_wstring(format) + L".tsm");

        TessarySet loaded;
        ASSERT_TRUE(loaded.SetMemoryModel(2, 1, 100));
        ASSERT_TRUE(loaded.Load(path));
        EXPECT_TRUE(RecordsOf(loaded) == records);
        EXPECT_EQ(NamesOf(loaded), "V BIG R I");
        EXPECT_EQ(loaded.GetUsedWords(), set.GetUsedWords());
        ExpectSamePreviews(set, loaded);
        // A format-2 load counts each of the four records as a change and leaves the set modified;
        // a format-1 load leaves it unmodified with no changes.
        EXPECT_EQ(loaded.IsModified(), format == 2);
        EXPECT_EQ(loaded.GetChangeCount(), format == 2 ? 4 : 0);

        // TSMFile is opened on its own to check that the compressed flag matches the format
        // number.
        TSMFile file;
        ASSERT_TRUE(file.Open(path, GENERIC_READ));
        EXPECT_EQ(file.IsCompressed(), format == 2);
    }
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}

namespace {

// The stored checksum: the 16-bit sum of the little-endian words, an odd
// last byte alone, summed here one byte pair at a time.
uint16_t PlainChecksum(const uint8_t* bytes, std::size_t count)
{
    uint32_t sum = 0;
    // Worked: bytes {1, 2, 3} sum to 0x0201 + 0x0003 = 0x0204; the 32-bit sum is cut to 16 bits
    // only at return, which gives the same result as wrapping at each step.
    for (std::size_t i = 0; i < count; i += 2)
        sum += bytes[i] | (i + 1 < count ? bytes[i + 1] << 8 : 0);
    return uint16_t(sum);
}

}  // namespace

TEST_F(TsmFileTest, ChecksumIsTheSumOfTheWordsHoweverLongAndWhereverItStarts)
{
    // All 0xFF bytes make every partial sum wrap.
    std::vector<uint8_t> full(300001, 0xFF), mixed(300001);
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = uint8_t(i * 131 + i / 256 + 7);
    // Starts of 1 and 3 put the data at odd addresses, and the counts cover zero, odd lengths and
    // sizes past 65536, so TSMFile::Checksum must agree however it walks the bytes.
    for (const std::vector<uint8_t>* bytes : {&full, &mixed})
        for (std::size_t start : {0, 1, 3})
            for (std::size_t count : {0, 1, 2, 3, 4, 5, 6, 7, 9, 65537, 300000})
                ASSERT_EQ(TSMFile::Checksum(bytes->data() + start, uint32_t(count)),
                          PlainChecksum(bytes->data() + start, count))
                    << (bytes == &full ? "full " : "mixed ") << start << " " << count;

    // A payload of several of the writer's pieces: the header holds the sum
    // of the stored bytes behind it.
    TessarySet set;
    BuildMixedSet(set);
    const std::wstring path = PathOf("summed.tsm");
    ASSERT_TRUE(set.Save(path, 1));
    const std::vector<uint8_t> file = ReadWholeFile(m_Folder.File("summed.tsm"));
    // Over a million bytes means the writer stored the payload in several pieces, so the header
    // sum has to carry across them.
    ASSERT_GT(file.size(), 1000000u);
    // The sum is stored little-endian in bytes 120 and 121 and covers everything from byte 122 to
    // the end of the file.
    EXPECT_EQ(file[120] | file[121] << 8, PlainChecksum(file.data() + 122, file.size() - 122));
}

TEST_F(TsmFileTest, FormatOnePayloadOfOneImage)
{
    TessarySet set;
    ASSERT_TRUE(set.New(L"one.tsm"));
    const std::vector<uint8_t> run = RecordRun({MakeImageRecord(13, 5, 1)});
    ASSERT_TRUE(set.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
    ASSERT_TRUE(set.Save(PathOf("one.tsm"), 1));
    // 14 + (50 + 2 x 5) words + 4 + (40 + 64 + 8 x 5), rounded up to 8.
    const uint32_t payload = (14 + 120 + 4 + 144 + 7) / 8 * 8;
    const std::vector<uint8_t> file = ReadWholeFile(m_Folder.File("one.tsm"));
    // Worked: 14 + 120 + 4 + 144 + 7 = 289, cut to a multiple of 8 gives 288, so the file is 410
    // bytes.
    EXPECT_EQ(file.size(), 122u + payload);
    // The payload written piece by piece is the one Serialize builds whole.
    void* block = nullptr;
    // Serialize returns the payload size and hands back a block that the caller frees with
    // GlobalFree.
    ASSERT_EQ(set.Serialize(&block, TessarySet::PayloadBank, 1), payload);
    EXPECT_EQ(std::memcmp(block, OpenTsmPayload(file).data(), payload), 0);
    GlobalFree(block);
    // GetDibSize counts the 4 bytes written before each DIB: 4 for no image, 4 + 144 for this one.
    EXPECT_EQ(TessarySet::GetDibSize(set.GetImage(0)), 148u);
    EXPECT_EQ(TessarySet::GetDibSize(nullptr), 4u);
}

TEST_F(TsmFileTest, InsertMapSetAddsAtThePositionAndUndoRemovesItAll)
{
    TessarySet source;
    ASSERT_TRUE(source.New(L"src.tsm"));
    const std::vector<uint8_t> run = RecordRun({MakeImageRecord(8, 2, 1, "X"), MakeImageRecord(8, 2, 2, "Y")});
    ASSERT_TRUE(source.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
    ASSERT_TRUE(source.Save(PathOf("src.tsm"), 1));

    TessarySet set;
    // Only the name part of the path is kept, as GetName after the insert shows.
    ASSERT_TRUE(set.New(L"C:\\target.tsm"));
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 3, "A")));
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 4, "B")));
    const int changes = set.GetChangeCount();
    // Load with a position inserts the file's objects at index 1, between A and B, instead of
    // replacing the set, and adds a single change.
    ASSERT_TRUE(set.Load(PathOf("src.tsm"), 1));
    EXPECT_EQ(NamesOf(set), "A X Y B");
    EXPECT_EQ(set.GetName(), L"target.tsm");
    EXPECT_EQ(set.GetChangeCount(), changes + 1);
    // One Undo takes out both inserted objects.
    set.Undo();
    EXPECT_EQ(NamesOf(set), "A B");
}

TEST_F(TsmFileTest, OpeningAMissingFileReportsAndCreatesNothing)
{
    TessarySet set;
    // The failed Load reports under "File Open Error" and leaves the folder empty.
    EXPECT_FALSE(set.Load(PathOf("missing.tsm")));
    EXPECT_EQ(m_Boxes.GetLast().caption, L"File Open Error");
    EXPECT_TRUE(m_Folder.List().empty());
    TSMFile file;
    // Opening for read and write must not create the missing file either.
    EXPECT_FALSE(file.Open(PathOf("missing.tsm"), GENERIC_READ | GENERIC_WRITE));
    EXPECT_TRUE(m_Folder.List().empty());
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(TsmFileTest, FailedOpenLeavesNothingForTheNextNew)
{
    TessarySet source;
    BuildMixedSet(source);
    ASSERT_TRUE(source.Save(PathOf("good.tsm"), 1));
    std::vector<uint8_t> payload = OpenTsmPayload(ReadWholeFile(m_Folder.File("good.tsm")));
    payload[12] = 9;  // more images than the payload holds
    // The altered payload is written as a separate file beside the good one.
    WriteWholeFile(m_Folder.File("bad.tsm"), MakeTsmFile(payload));

    TessarySet set;
    EXPECT_FALSE(set.Load(PathOf("bad.tsm")));
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Corrupt File");
    EXPECT_FALSE(set.IsOpen());
    // A failed Load leaves the set closed and without a name.
    EXPECT_EQ(set.GetName(), L"");
    ASSERT_TRUE(set.New(L"new.tsm"));
    EXPECT_EQ(set.GetObjectCount(), 0);
    // No undo step survives the failed Load: Undo on the new, empty set changes nothing.
    set.Undo();
    EXPECT_EQ(set.GetObjectCount(), 0);
}

TEST_F(TsmFileTest, FailedSaveReportsAndLeavesThePreviousFile)
{
    TessarySet set;
    BuildMixedSet(set);
    const std::string target = m_Folder.File("keep.tsm");
    // keep.tsm holds three known bytes, so the check at the end shows that a failed save left it
    // untouched.
    WriteWholeFile(target, {1, 2, 3});

    // The new file cannot take the place of a folder of that name.
    const std::wstring folderTarget = PathOf("folder.tsm");
    ASSERT_TRUE(CreateDirectoryW(folderTarget.c_str(), nullptr));
    EXPECT_FALSE(set.Save(folderTarget, 1));
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Save Error");
    // After a failed save the set stays modified and keeps its old name.
    EXPECT_TRUE(set.IsModified());
    EXPECT_EQ(set.GetName(), L"mixed.tsm");
    RemoveDirectoryW(folderTarget.c_str());

    // A folder that does not exist.
    EXPECT_FALSE(set.Save(PathOf("no\\such\\folder.tsm"), 2));
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Save Error");

    // Without the key nothing is written at all.
    m_Key.Remove();
    // Boxes are cleared so that exactly one report from the keyless save can be counted.
    m_Boxes.Clear();
    EXPECT_FALSE(set.Save(Wide(target), 1));
    ASSERT_EQ(m_Boxes.GetShown().size(), 1u);
    EXPECT_EQ(ReadWholeFile(target), (std::vector<unsigned char>{1, 2, 3}));
    // Only keep.tsm is in the folder, so the keyless save left no other file behind.
    EXPECT_EQ(m_Folder.List(), std::vector<std::string>{"keep.tsm"});
}

TEST_F(TsmFileTest, ReadingWithoutTheKeyReportsIt)
{
    TessarySet set;
    ASSERT_TRUE(set.New(L"k.tsm"));
    ASSERT_TRUE(set.Save(PathOf("k.tsm"), 1));
    m_Key.Remove();
    TessarySet loaded;
    EXPECT_FALSE(loaded.Load(PathOf("k.tsm")));
    ASSERT_EQ(m_Boxes.GetShown().size(), 1u);
    // The one report is an error other than a corrupt file.
    EXPECT_NE(m_Boxes.GetLast().caption, L"Corrupt File");
    EXPECT_FALSE(loaded.IsOpen());
}

TEST_F(TsmFileTest, BarePayloadAndUnknownSignature)
{
    const std::vector<uint8_t> run = RecordRun({MakeImageRecord(8, 3, 1, "P"), MakeVectorRecord({{9}}, 0, 2, "Q")});
    // The payload here is a plain record run of two records, as ParseObjects takes it, not one
    // built by Serialize.
    WriteWholeFile(m_Folder.File("bare.tsm"), MakeTsmFile(run));
    TessarySet set;
    ASSERT_TRUE(set.Load(PathOf("bare.tsm")));
    EXPECT_EQ(NamesOf(set), "P Q");
    // Loaded this way, the set is modified and counts each of the two records as a change.
    EXPECT_TRUE(set.IsModified());
    EXPECT_EQ(set.GetChangeCount(), 2);
    ASSERT_NE(set.GetImage(0), nullptr);

    // A payload whose leading value Load does not recognise must be refused.
    std::vector<uint8_t> odd = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    WriteWholeFile(m_Folder.File("odd.tsm"), MakeTsmFile(odd));
    // The refused Load, given position -1, leaves the objects already in the set as they were.
    EXPECT_FALSE(set.Load(PathOf("odd.tsm"), -1));
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Unsupported version");
    EXPECT_EQ(NamesOf(set), "P Q");
}

TEST_F(TsmFileTest, UndoAfterSaveMarksTheSetModified)
{
    TessarySet set;
    ASSERT_TRUE(set.New(L"u.tsm"));
    ASSERT_TRUE(AddRecord(set, MakeImageRecord(8, 1, 1, "A")));
    ASSERT_TRUE(set.Save(PathOf("u.tsm"), 1));
    EXPECT_FALSE(set.IsModified());
    EXPECT_EQ(set.GetUndoKind(), UndoInsert);  // Save leaves the undo
    // Undoing the insert after the save removes the object, marks the set modified and leaves one
    // change.
    set.Undo();
    EXPECT_TRUE(set.IsModified());
    EXPECT_EQ(set.GetChangeCount(), 1);
    EXPECT_EQ(set.GetObjectCount(), 0);
}

TEST_F(TsmFileTest, PiecesReadBackAcrossTheReadersBuffers)
{
    // Well over a few of the reader's buffers, with peeks and takes of odd
    // sizes that straddle every buffer boundary.
    std::vector<uint8_t> payload(1300 * 1024 + 40);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7 + i / 251);
    // A TSMFile written and closed on its own, with no set, gives a payload that BeginRead can
    // read back.
    TSMFile out;
    ASSERT_TRUE(out.Open(PathOf("pieces.tsm"), GENERIC_WRITE));
    ASSERT_TRUE(out.Write(payload.data(), uint32_t(payload.size())));
    ASSERT_TRUE(out.Close());

    TSMFile in;
    ASSERT_TRUE(in.Open(PathOf("pieces.tsm"), GENERIC_READ));
    // BeginRead comes before any Peek or Take; GetRemaining then reports the whole payload.
    ASSERT_TRUE(in.BeginRead());
    ASSERT_EQ(in.GetRemaining(), payload.size());
    std::size_t at = 0;
    const uint32_t sizes[] = {1, 63, 64, 4093, 65536, 3, 262143, 17, 0};
    std::vector<uint8_t> got;
    for (int step = 0; at < payload.size(); ++step)
    {
        uint8_t peeked[64];
        // Peeks run from 1 to 64 bytes, the size of peeked, and never past the end.
        const uint32_t peek = uint32_t(std::min<std::size_t>(1 + step % 64, payload.size() - at));
        ASSERT_TRUE(in.Peek(peeked, peek)) << at;
        ASSERT_EQ(std::memcmp(peeked, payload.data() + at, peek), 0) << at;
        // Takes cycle through 2, 64, 65, 4094, 65537, 4, 262144, 18 and 1 bytes, so the read
        // position drifts across the reader's buffer boundaries.
        const uint32_t take = uint32_t(std::min<std::size_t>(sizes[step % 9] + 1, payload.size() - at));
        got.assign(take, 0);
        // Every third piece is skipped rather than copied.
        ASSERT_TRUE(in.Take(step % 3 == 2 ? nullptr : got.data(), take)) << at;
        if (step % 3 != 2)
        {
            ASSERT_EQ(std::memcmp(got.data(), payload.data() + at, take), 0) << at;
        }
        at += take;
        // A Peek consumes nothing: after each Take the remaining count falls by exactly the amount
        // taken.
        ASSERT_EQ(in.GetRemaining(), payload.size() - at);
    }
    uint8_t more;
    // Once the payload is used up, both Peek and Take fail.
    EXPECT_FALSE(in.Peek(&more, 1));
    EXPECT_FALSE(in.Take(&more, 1));
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}
