/*
 * Checks how TessarySet places its object records into memory banks under a memory model of banks,
 * megabytes per bank and a maximum object count. A record that does not fit in what is left of
 * bank 0 is either cut at a row, feature or tile boundary, with SplitOffset in its head marking
 * the cut, or moved whole to bank 1, in which case the object before it closes bank 0.
 * SerializeBank gives each bank's words for any model without changing the set, and the tests join
 * the bank images back into the records as built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "MapSetTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "core/QuendelError.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/records/ObjectRecords.h"

namespace {

// Both constants follow the formula the model test checks, megabytes × 524288 − 27: 16 × 524288 −
// 27 = 8388581 and 1 × 524288 − 27 = 524261.
constexpr uint32_t DefaultBankWords = 8388581;
constexpr uint32_t OneMegabyteBankWords = 524261;

std::vector<uint16_t> BankImage(const TessarySet& set, const MemoryModel& model, uint32_t bank)
{
    void* block = nullptr;
    // Returns the byte count and a block the caller frees with GlobalFree; with no block the
    // vector keeps its zeroed words.
    const uint32_t bytes = set.SerializeBank(model, bank, &block);
    std::vector<uint16_t> words(bytes / 2);
    if (block)
    {
        std::memcpy(words.data(), block, bytes);
        GlobalFree(block);
    }
    return words;
}

std::vector<uint16_t> Slice(const std::vector<uint16_t>& words, std::size_t from, std::size_t count)
{
    return std::vector<uint16_t>(words.begin() + from, words.begin() + from + count);
}

// An image of 'words' words: eight columns, so one word per row.
uint16_t* ImageOfWords(uint32_t words, uint16_t seed)
{
    // Eight columns make one word per row, so the row count is the words left after the fixed head
    // words.
    return MakeImageRecord(8, words - ImageRecordFixedWords, seed);
}

class MapMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Set.New(L"banks.tsm")); }

    // Fills bank 0 of a 1 MB model up to 'left' free words with one image.
    void LeaveInBankZero(uint32_t left)
    {
        // Two banks of 524261 words and up to 100 objects; the single image leaves exactly 'left'
        // words free in bank 0.
        ASSERT_TRUE(m_Set.SetMemoryModel(2, 1, 100));
        ASSERT_TRUE(AddRecord(m_Set, ImageOfWords(OneMegabyteBankWords - left, 1)));
    }

    uint32_t SplitOffsetOf(int index) const
    {
        uint16_t* record = nullptr;
        m_Set.GetObject(index, &record);
        // 0 for an uncut record; otherwise the word where its second part starts, or the record's
        // own length when it closes bank 0.
        return HeadOf(record).SplitOffset;
    }

    // Collects message boxes so tests can read their caption and text.
    MessageBoxCapture m_Boxes{IDOK};
    TessarySet m_Set;
};

}  // namespace

TEST_F(MapMemoryTest, DefaultModel)
{
    EXPECT_EQ(m_Set.GetBankWords(), DefaultBankWords);
    EXPECT_EQ(m_Set.GetCapacityWords(), 2 * DefaultBankWords);
    EXPECT_EQ(m_Set.GetMaxObjects(), 100);
}

TEST_F(MapMemoryTest, ReportedModelsWithoutBanksOrMemoryAreRefused)
{
    struct Case
    {
        unsigned Banks, Megabytes, Objects;
    };
    // Refused: no banks, no megabytes, 8192 MB, 65536 banks, 3000 banks of 4 MB, and 70000
    // objects; the model stays at the default after each.
    for (const Case& c : {Case{0, 16, 100}, Case{2, 0, 100}, Case{2, 8192, 100}, Case{65536, 1, 100},
                          Case{3000, 4, 100}, Case{2, 16, 70000}})
    {
        EXPECT_FALSE(m_Set.SetMemoryModel(c.Banks, c.Megabytes, c.Objects)) << c.Banks << " " << c.Megabytes;
        EXPECT_EQ(m_Set.GetBankWords(), DefaultBankWords);
        EXPECT_EQ(m_Set.GetCapacityWords(), 2 * DefaultBankWords);
    }
    // One bank of 8191 MB is accepted, where 8192 MB was refused.
    EXPECT_TRUE(m_Set.SetMemoryModel(1, 8191, 7));
    EXPECT_EQ(m_Set.GetBankWords(), 8191u * 524288u - 27u);
    EXPECT_EQ(m_Set.GetMaxObjects(), 7);
}

TEST_F(MapMemoryTest, TwoObjectsOfFiveMillionWordsFillBankZeroAndCutTheSecond)
{
    // 50 + 400 / 8 x 99,999 = 5,000,000 words each.
    uint16_t* first = MakeImageRecord(400, 99999, 1);
    uint16_t* second = MakeImageRecord(400, 99999, 2);
    const std::vector<uint16_t> secondBefore = WordsOf(second);
    ASSERT_EQ(secondBefore.size(), 5000000u);
    ASSERT_TRUE(AddRecord(m_Set, first));
    ASSERT_TRUE(AddRecord(m_Set, second));

    // Bank 0 counts as full: 5,000,000 + 3,388,581 words; the second object
    // is cut after (3,388,581 - 50) / 50 = 67,770 rows.
    const uint32_t cut = 50 + 67770 * 50;
    // The second part carries 10 words of its own before its 32,229 remaining rows: 10 + 32,229 ×
    // 50 = 1,611,460 words in bank 1.
    const uint32_t after = 10 + (99999 - 67770) * 50;
    EXPECT_EQ(m_Set.GetUsedWords(), DefaultBankWords + after);
    EXPECT_EQ(SplitOffsetOf(0), 0u);
    // cut = 50 + 3,388,500 = 3,388,550, within the 3,388,581 words left.
    EXPECT_EQ(SplitOffsetOf(1), cut);

    const std::vector<uint16_t> bank0 = BankImage(m_Set, m_Set.GetMemoryModel(), 0);
    const std::vector<uint16_t> bank1 = BankImage(m_Set, m_Set.GetMemoryModel(), 1);
    ASSERT_EQ(bank0.size(), 5000000u + cut);
    ASSERT_EQ(bank1.size(), after);
    // Bank 1 begins with the piece header giving the part's length, its 32,229 rows and its first
    // row, 67770.
    const auto& piece = *reinterpret_cast<const ImagePieceHeader*>(bank1.data());
    EXPECT_EQ(piece.PieceLength, after);
    EXPECT_EQ(piece.Rows, 99999u - 67770u);
    EXPECT_EQ(piece.FirstRow, 67770u);
    EXPECT_TRUE(BankImage(m_Set, m_Set.GetMemoryModel(), 2).empty());

    // The two parts are the record as it is held, cut; joined it is the
    // record as it was built, to the byte.
    uint16_t* held = nullptr;
    m_Set.GetObject(1, &held);
    std::vector<uint16_t> joined = Slice(bank0, 5000000, cut);
    joined.insert(joined.end(), bank1.begin(), bank1.end());
    EXPECT_TRUE(joined == WordsOf(held));
    // The joined record gets ImagePieceWords spare words before JoinObject, which returns 0; its
    // first 5,000,000 words then equal the record as built.
    joined.resize(joined.size() + ImagePieceWords, 0);
    EXPECT_EQ(TessarySet::JoinObject(joined.data(), joined.size() * 2), 0);
    joined.resize(secondBefore.size());
    EXPECT_TRUE(joined == secondBefore);
}

TEST_F(MapMemoryTest, RasterCutMeetsAtTheRowBoundary)
{
    LeaveInBankZero(1000);
    uint16_t* raster = MakeRasterRecord(64, 500, 3);  // 8 words a row
    const std::vector<uint16_t> before = WordsOf(raster);
    ASSERT_TRUE(AddRecord(m_Set, raster));
    // The raster head is 134 words and each row 8, so (1000 − 134) / 8 = 108 rows stay in bank 0
    // and the cut falls at 998.
    const uint32_t rows1 = (1000 - 134) / 8;
    EXPECT_EQ(SplitOffsetOf(1), 134 + rows1 * 8);

    uint16_t* held = nullptr;
    m_Set.GetObject(1, &held);
    const auto& record = *reinterpret_cast<const RasterRecord*>(held);
    // The cut latitude is South plus 108 rows of LatitudeResolution; the first piece ends there,
    // and the second piece's South is the same Real48Field, byte for byte.
    const double boundary = GetReal48(record.South) + rows1 * GetReal48(record.LatitudeResolution);
    EXPECT_EQ(record.Pieces, 2u);
    EXPECT_EQ(record.FirstPiece.Rows, rows1);
    EXPECT_NEAR(GetReal48(record.FirstPiece.North), boundary, 1e-12);
    const auto& second = *reinterpret_cast<const RasterPieceHeader*>(held + record.Head.SplitOffset);
    EXPECT_EQ(std::memcmp(&second.South, &record.FirstPiece.North, sizeof(Real48Field)), 0);
    EXPECT_EQ(second.Rows, 500 - rows1);

    // Deleting the image ahead of it joins it again, exactly.
    const int first[] = {0};
    ASSERT_TRUE(m_Set.DeleteObjects(first, 1));
    m_Set.GetObject(0, &held);
    EXPECT_TRUE(WordsOf(held) == before);
}

TEST_F(MapMemoryTest, PictureWhoseHeadAndFirstRowDoNotFitMovesWholeAndThePreviousClosesBankZero)
{
    LeaveInBankZero(61);
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(160, 3, 2)));  // 50 + 20 > 61
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(8, 2, 3)));
    const uint32_t firstLength = OneMegabyteBankWords - 61;
    // The first image's SplitOffset becomes its own length, which closes bank 0, while the moved
    // image stays uncut.
    EXPECT_EQ(SplitOffsetOf(0), firstLength);
    EXPECT_EQ(SplitOffsetOf(1), 0u);
    // Used words: all of bank 0, then 110 for the image (50 + 3 × 20) and 136 for the raster (134
    // + 2 × 1).
    EXPECT_EQ(m_Set.GetUsedWords(), OneMegabyteBankWords + 110 + 136);

    const std::vector<uint16_t> bank0 = BankImage(m_Set, m_Set.GetMemoryModel(), 0);
    const std::vector<uint16_t> bank1 = BankImage(m_Set, m_Set.GetMemoryModel(), 1);
    EXPECT_EQ(bank0.size(), firstLength);
    EXPECT_EQ(HeadOf(bank0.data()).SplitOffset, firstLength);
    ASSERT_EQ(bank1.size(), 110u + 136u);
    EXPECT_EQ(HeadOf(bank1.data()).Type, MapObjectImage);
    EXPECT_EQ(HeadOf(bank1.data() + 110).Type, MapObjectRaster);
}

TEST_F(MapMemoryTest, FirstObjectThatDoesNotStartInBankZeroLeavesItEmpty)
{
    ASSERT_TRUE(m_Set.SetMemoryModel(2, 1, 100));
    // One row alone is larger than a bank: there is no object before it.
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8 * 600000, 1, 1)));
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 2)));
    // With no object before it nothing closes bank 0, yet the used count still takes the whole
    // bank.
    EXPECT_EQ(SplitOffsetOf(0), 0u);
    EXPECT_EQ(m_Set.GetUsedWords(), OneMegabyteBankWords + 600050 + 51);
    EXPECT_TRUE(BankImage(m_Set, m_Set.GetMemoryModel(), 0).empty());
    EXPECT_EQ(BankImage(m_Set, m_Set.GetMemoryModel(), 1).size(), 600050u + 51u);
}

TEST_F(MapMemoryTest, VectorsAreCutBeforeAFeatureOrATileHeader)
{
    // Items of this vector end at 228, 278, 328 (first tile) and 384, 424.
    const std::vector<std::vector<uint32_t>> tiles = {{50, 50, 50}, {40, 40}};
    struct Case
    {
        uint32_t Left;
        uint32_t Dropped;
        uint32_t Cut;  // 0: moved whole, the image before it closes bank 0
    };
    // 319 left cuts at 278, the last item end that fits; 328 fits the whole first tile; 389 cuts
    // at 384; 227 is below the first end of 228, so the vector moves whole.
    for (const Case& c : {Case{319, 0, 278}, Case{328, 0, 328}, Case{389, 0, 384}, Case{227, 0, 0},
                          Case{439, 2, 424}})
    {
        SCOPED_TRACE(c.Left);
        m_Set.Close();
        ASSERT_TRUE(m_Set.New(L"v.tsm"));
        LeaveInBankZero(c.Left);
        uint16_t* vector = MakeVectorRecord(tiles, c.Dropped, 7);
        const std::vector<uint16_t> before = WordsOf(vector);
        ASSERT_TRUE(AddRecord(m_Set, vector));
        EXPECT_EQ(SplitOffsetOf(1), c.Cut);
        EXPECT_EQ(SplitOffsetOf(0), c.Cut == 0 ? OneMegabyteBankWords - c.Left : 0u);

        const std::vector<uint16_t> bank0 = BankImage(m_Set, m_Set.GetMemoryModel(), 0);
        const std::vector<uint16_t> bank1 = BankImage(m_Set, m_Set.GetMemoryModel(), 1);
        EXPECT_EQ(bank0.size(), OneMegabyteBankWords - c.Left + c.Cut);
        EXPECT_EQ(bank1.size(), before.size() - c.Cut);
        std::vector<uint16_t> joined = Slice(bank0, OneMegabyteBankWords - c.Left, c.Cut);
        joined.insert(joined.end(), bank1.begin(), bank1.end());
        // The held head keeps its SplitOffset, so it is cleared before comparing with the record
        // as built.
        HeadOf(joined.data()).SplitOffset = 0;
        EXPECT_TRUE(joined == before);
        EXPECT_EQ(m_Set.GetUsedWords(), OneMegabyteBankWords + before.size() - c.Cut);
    }
}

TEST_F(MapMemoryTest, BankOneIsEmptyWhenEverythingFits)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(16, 4, 1)));
    EXPECT_FALSE(BankImage(m_Set, m_Set.GetMemoryModel(), 0).empty());
    EXPECT_TRUE(BankImage(m_Set, m_Set.GetMemoryModel(), 1).empty());
    // The non-null start shows the call writes null into block as it returns 0.
    void* block = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_Set.Serialize(&block, 1, 1), 0u);
    EXPECT_EQ(block, nullptr);
    m_Set.Close();
    EXPECT_TRUE(BankImage(m_Set, m_Set.GetMemoryModel(), 0).empty());
}

TEST_F(MapMemoryTest, WorkersPlaceUnderTheirOwnModelsWithoutTouchingTheSet)
{
    // The set holds its raster cut for its own 1 MB banks.
    ASSERT_TRUE(m_Set.SetMemoryModel(2, 1, 100));
    ASSERT_TRUE(AddRecord(m_Set, ImageOfWords(300000, 1)));
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(64, 40000, 2)));
    ASSERT_TRUE(AddRecord(m_Set, MakeVectorRecord({{5000, 7000}, {90000}, {300, 300, 300}}, 3, 3)));
    ASSERT_TRUE(AddRecord(m_Set, ImageOfWords(200000, 4)));
    const auto held = RecordsOf(m_Set);
    ASSERT_NE(SplitOffsetOf(1), 0u);

    std::vector<MemoryModel> models(16);
    // Models cycle through 2 or 3 banks and 1, 2 or 3 MB: index 0 is two banks of 1 MB, index 1
    // three banks of 2 MB.
    for (unsigned i = 0; i < models.size(); ++i)
        ASSERT_TRUE(MakeMemoryModel(2 + i % 2, 1 + i % 3, 100, models[i]));
    std::vector<std::vector<uint16_t>> expected;
    for (const MemoryModel& model : models)
        for (uint32_t bank = 0; bank < 2; ++bank)
            expected.push_back(BankImage(m_Set, model, bank));
    // The small model cuts the raster, the larger ones do not.
    EXPECT_FALSE(expected[1].empty());
    EXPECT_TRUE(expected[3].empty());

    std::vector<int> same(models.size(), 0);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < models.size(); ++i)
        workers.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round)
                same[i] += BankImage(m_Set, models[i], 0) == expected[2 * i] &&
                           BankImage(m_Set, models[i], 1) == expected[2 * i + 1];
        });
    for (auto& worker : workers)
        worker.join();
    for (std::size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(same[i], 3) << i;
    EXPECT_TRUE(RecordsOf(m_Set) == held);
}

TEST_F(MapMemoryTest, LimitsAreReportedNotRefused)
{
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(m_Set.InsertObject(MakeImageRecord(8, 1, uint16_t(i)), -1));
    // After UpdateMemoryUse the 101 objects are over the limit of 100, and CheckLimits shows the
    // box.
    m_Set.UpdateMemoryUse();
    EXPECT_TRUE(m_Set.IsOverCountLimit());
    EXPECT_TRUE(m_Set.CheckLimits());
    EXPECT_EQ(m_Boxes.GetLast().text, L"Map Sets can contain no more than 100 maps and/or images.");

    m_Set.Close();
    ASSERT_TRUE(m_Set.New(L"big.tsm"));
    ASSERT_TRUE(m_Set.SetMemoryModel(1, 1, 100));
    ASSERT_TRUE(AddRecord(m_Set, ImageOfWords(400000, 1)));
    ASSERT_TRUE(AddRecord(m_Set, ImageOfWords(400000, 2)));
    // Two images of 400000 words exceed the single 524261-word bank; both stay in the set and one
    // box is shown.
    EXPECT_TRUE(m_Set.IsOverMemoryLimit());
    m_Boxes.Clear();
    EXPECT_TRUE(m_Set.CheckLimits());
    ASSERT_EQ(m_Boxes.GetShown().size(), 1u);
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Total Size Too Large");
    EXPECT_NE(m_Boxes.GetLast().text.find(L"(1,024  KB)"), std::wstring::npos) << m_Boxes.GetLast().text;
    EXPECT_EQ(m_Set.GetObjectCount(), 2);
}

TEST_F(MapMemoryTest, KindCodeEditedOutOfTheFamilyIsFatal)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(16, 4, 1)));
    uint16_t* record = nullptr;
    m_Set.GetObject(0, &record);
    HeadOf(record).KindCode = 0x80C000;
    SetLastError(0);
    try
    {
        // The edited KindCode makes the placement throw, so reaching the next line fails the test.
        m_Set.UpdateMemoryUse();
        FAIL() << "no fatal placement error";
    }
    catch (QuendelErrorLst error)
    {
        // The placement throws FatalInternalError instead of returning, and the set is not marked
        // modified.
        EXPECT_EQ(error, QuendelError::FatalInternalError);
        EXPECT_EQ(LastPlacementError(), 0x20000004u);
    }
    EXPECT_FALSE(m_Set.IsModified());
}
