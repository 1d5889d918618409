/*
 * Exercises TessarySet through a fixture that opens a new set, registers two logging observers and
 * captures message boxes. Most tests cover undo of deletes, inserts and moves, the modified flag
 * and change count, renaming, record accessors, display flags, kind codes and path handling.
 * Parsing tests build runs of records with the support builders and check that ParseObjects adds
 * all good records or none, refuses impossible types and lengths, and stops when cancelled. They
 * also check that rebuilt previews match the pixel words' 2-bit codes. The last test adds records
 * made by UIDImage and UIDVector and checks the copied preview and the used word count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapSetTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/records/GdiplusSession.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/UIDImage.h"
#include "mapset/records/UIDVector.h"

#include <gdiplus.h>

namespace {

// Records every notification: which observer, and what it was told.
struct ObserverLog
{
    // Each entry is the observer's Id and the canUndo value it was given, in call order.
    std::vector<std::pair<int, bool>> Calls;
};

struct Observer
{
    ObserverLog* Log;
    int Id;
    // The observer itself is registered as context, so the static callback recovers which observer
    // was told.
    static void Callback(void* context, bool canUndo)
    {
        auto* self = static_cast<Observer*>(context);
        self->Log->Calls.emplace_back(self->Id, canUndo);
    }
};

class TessarySetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Observers 1 and 2 are registered in that order, the order every expected notification
        // string lists them in.
        m_Set.AddObserver(0, &m_First, &Observer::Callback);
        m_Set.AddObserver(0, &m_Second, &Observer::Callback);
        m_Set.AddObserver(1, &m_Second, &Observer::Callback);  // remove != 0 adds nothing
        ASSERT_TRUE(m_Set.New(L"C:\\maps\\set.tsm"));
    }

    // Adds five 16 x 4 images named "0" to "4" with seeds 0 to 4, each through AddRecord, so each
    // counts as one change.
    void AddFive()
    {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(16, 4, uint16_t(i), std::to_string(i))));
    }

    // Notifications since the last call, each as "observer:canUndo".
    std::string TakeCalls()
    {
        std::string text;
        for (const auto& call : m_Log.Calls)
            text += (text.empty() ? "" : " ") + std::to_string(call.first) + ":" + (call.second ? "u" : "-");
        m_Log.Calls.clear();
        return text;
    }

    // Declared first, so it is built before the set and destroyed after it, and catches any box
    // the set shows during the test.
    MessageBoxCapture m_Boxes{IDOK};
    ObserverLog m_Log;
    // The observers point at m_Log, declared before them, and m_Set is declared last, so it is
    // destroyed before the observers it calls back.
    Observer m_First{&m_Log, 1};
    Observer m_Second{&m_Log, 2};
    TessarySet m_Set;
};

}  // namespace

TEST_F(TessarySetTest, DeleteTwoOfFiveThenUndoRestoresOrderAndObserversHearEachChangeOnce)
{
    AddFive();
    // Drops the notifications of the five inserts, so only the delete's are checked.
    TakeCalls();
    const int indices[] = {1, 3};
    ASSERT_TRUE(m_Set.DeleteObjects(indices, 2));
    EXPECT_EQ(NamesOf(m_Set), "0 2 4");
    EXPECT_EQ(m_Set.GetObjectCount(), 3);
    EXPECT_EQ(m_Set.GetUndoKind(), UndoDelete);
    // A delete of two objects notifies each observer once, with canUndo true.
    EXPECT_EQ(TakeCalls(), "1:u 2:u");

    m_Set.Undo();
    EXPECT_EQ(NamesOf(m_Set), "0 1 2 3 4");
    EXPECT_EQ(m_Set.GetUndoKind(), UndoNone);
    // After the undo nothing is left to undo, so both observers hear false.
    EXPECT_EQ(TakeCalls(), "1:- 2:-");

    // A second undo does nothing, and tells nobody.
    m_Set.Undo();
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(TessarySetTest, CommitUndoFreesDeletedObjectsAndIndicesPastTheEndAreSkipped)
{
    AddFive();
    // Index 7 is past the end of five objects and is skipped rather than failing the delete.
    const int indices[] = {0, 7};
    ASSERT_TRUE(m_Set.DeleteObjects(indices, 2));
    EXPECT_EQ(NamesOf(m_Set), "1 2 3 4");
    // This new change replaces the pending delete as the one undo step.
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 9, "N"), 0));
    EXPECT_EQ(NamesOf(m_Set), "N 1 2 3 4");
    m_Set.Undo();  // undoes the insert only; the delete can no longer be undone
    EXPECT_EQ(NamesOf(m_Set), "1 2 3 4");
    EXPECT_EQ(m_Set.GetObjectCount(), 4);
}

TEST_F(TessarySetTest, MoveAndUndoOfMove)
{
    AddFive();
    // MoveObject returns the new index, or -1 when the move would pass either end.
    EXPECT_EQ(m_Set.MoveObject(0, -1), -1);
    EXPECT_EQ(m_Set.MoveObject(4, 1), -1);
    EXPECT_EQ(m_Set.MoveObject(2, -1), 1);
    EXPECT_EQ(NamesOf(m_Set), "0 2 1 3 4");
    EXPECT_EQ(m_Set.GetUndoKind(), UndoMove);
    m_Set.Undo();
    EXPECT_EQ(NamesOf(m_Set), "0 1 2 3 4");
    // Moving index 3 down by one gives index 4, swapping the last two objects.
    EXPECT_EQ(m_Set.MoveObject(3, 1), 4);
    EXPECT_EQ(NamesOf(m_Set), "0 1 2 4 3");
}

TEST_F(TessarySetTest, MovingTheOnlyObjectFailsAndKeepsTheUndoKind)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 1, "A")));
    EXPECT_EQ(m_Set.MoveObject(0, -1), -1);
    EXPECT_EQ(m_Set.MoveObject(0, 1), -1);
    // A failed move leaves the insert from AddRecord as the undo step.
    EXPECT_EQ(m_Set.GetUndoKind(), UndoInsert);
}

TEST_F(TessarySetTest, UndoFlipsTheModifiedState)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 1, "A")));
    // A single change after New: undo makes the set unmodified again.
    EXPECT_TRUE(m_Set.IsModified());
    EXPECT_EQ(m_Set.GetChangeCount(), 1);
    m_Set.Undo();
    EXPECT_FALSE(m_Set.IsModified());
    EXPECT_EQ(m_Set.GetChangeCount(), 0);
    EXPECT_EQ(m_Set.GetObjectCount(), 0);

    // An unmodified set (as after Save) becomes modified by Undo.
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 1, "A")));
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(8, 1, 2, "B")));
    const int first[] = {0};
    ASSERT_TRUE(m_Set.DeleteObjects(first, 1));
    // Insert, insert and delete make three changes; undoing the delete leaves the count at 3 and
    // the set modified, unlike the single change above.
    EXPECT_EQ(m_Set.GetChangeCount(), 3);
    m_Set.Undo();
    EXPECT_TRUE(m_Set.IsModified());
    EXPECT_EQ(m_Set.GetChangeCount(), 3);
    EXPECT_EQ(NamesOf(m_Set), "A B");
}

TEST_F(TessarySetTest, RenameKeepsSeventeenCharactersAndNotifies)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(16, 4, 1, "R")));
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(16, 4, 1, "I")));
    ASSERT_TRUE(AddRecord(m_Set, MakeVectorRecord({{6}})));
    TakeCalls();
    // Renames are expected to leave the change count alone, though each one notifies both
    // observers.
    const int changes = m_Set.GetChangeCount();
    for (int i = 0; i < 3; ++i)
    {
        // Eighteen letters go in and seventeen come back, for raster, image and vector alike.
        EXPECT_TRUE(m_Set.RenameObject("ABCDEFGHIJKLMNOPQR", i));
        EXPECT_EQ(m_Set.GetObjectName(i), "ABCDEFGHIJKLMNOPQ");
    }
    // Index 3 is past the three objects.
    EXPECT_FALSE(m_Set.RenameObject("X", 3));
    EXPECT_EQ(m_Set.GetChangeCount(), changes);
    EXPECT_EQ(TakeCalls(), "1:u 2:u 1:u 2:u 1:u 2:u");
    // Image names sit at byte 50, raster and vector names at byte 52.
    uint16_t* image = nullptr;
    m_Set.GetObject(1, &image);
    // Reading this as a C string needs a zero byte right after the 17 letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image) + 50), "ABCDEFGHIJKLMNOPQ");
}

TEST_F(TessarySetTest, AccessorsReadTheRecordsAndRefuseBadIndices)
{
    // Seed 0 gives north 0.2, and 21 rows give a latitude scale of (0.2 - 0.1) / 20.
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(100, 21, 0, "R")));
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(33, 7, 1, "I")));
    ASSERT_TRUE(AddRecord(m_Set, MakeVectorRecord({{6, 7}, {9}})));
    EXPECT_EQ(m_Set.CountObjects(MapObjectRaster), 1);
    EXPECT_EQ(m_Set.GetObjectType(2), MapObjectVector);
    // Out-of-range indices give type 0.
    EXPECT_EQ(m_Set.GetObjectType(3), 0);
    EXPECT_EQ(m_Set.GetObjectType(-1), 0);
    EXPECT_EQ(m_Set.GetWidth(0), 100u);
    EXPECT_EQ(m_Set.GetHeight(0), 21u);
    EXPECT_EQ(m_Set.GetWidth(1), 33u);
    EXPECT_EQ(m_Set.GetHeight(1), 7u);
    // Vectors have no pixel width, and images no scale or box, so these read 0.
    EXPECT_EQ(m_Set.GetWidth(2), 0u);
    EXPECT_EQ(m_Set.GetScale(0), 50000u);
    EXPECT_EQ(m_Set.GetScale(1), 0u);
    EXPECT_NEAR(m_Set.GetNorth(0), 0.2, 1e-9);
    EXPECT_NEAR(m_Set.GetSouth(0), 0.1, 1e-9);
    EXPECT_NEAR(m_Set.GetWest(0), 0.5, 1e-9);
    EXPECT_NEAR(m_Set.GetEast(0), 0.7, 1e-9);
    EXPECT_NEAR(m_Set.GetLatitudeScale(0), 0.1 / 20, 1e-9);
    // 25 lies halfway between the raster's 30 and 20 ground resolutions.
    EXPECT_NEAR(m_Set.GetGroundResolution(0), 25.0, 1e-6);
    // The vector's box comes from its 32-bit DataBox reals, so only float precision is expected.
    EXPECT_NEAR(m_Set.GetNorth(2), 0.3, 1e-6);
    EXPECT_NEAR(m_Set.GetSouth(2), 0.1, 1e-6);
    EXPECT_NEAR(m_Set.GetEast(2), 0.6, 1e-6);
    EXPECT_NEAR(m_Set.GetWest(2), 0.4, 1e-6);
    EXPECT_EQ(m_Set.GetNorth(1), 0.0);
    EXPECT_EQ(m_Set.GetObjectKindCode(1), KindCode);
    EXPECT_EQ(m_Set.GetObjectName(5), "");
    EXPECT_EQ(m_Set.GetImage(7), nullptr);
    EXPECT_EQ(m_Set.GetImage(-1), nullptr);
    // Preset to a non-null value to show that a bad index writes nullptr rather than leaving it
    // alone.
    uint16_t* record = reinterpret_cast<uint16_t*>(1);
    EXPECT_EQ(m_Set.GetObject(3, &record), 0);
    EXPECT_EQ(record, nullptr);
}

TEST_F(TessarySetTest, DisplayFlagsAndKindCodes)
{
    ASSERT_TRUE(AddRecord(m_Set, MakeRasterRecord(16, 4, 0)));
    ASSERT_TRUE(AddRecord(m_Set, MakeImageRecord(16, 4, 0)));
    EXPECT_TRUE(m_Set.IsDisplayEnabled(0));
    TakeCalls();
    // The third argument false makes the change silent; true below notifies both observers.
    m_Set.SetDisplayEnabledForType(MapObjectImage, false, false);
    EXPECT_TRUE(m_Set.IsDisplayEnabled(0));
    EXPECT_FALSE(m_Set.IsDisplayEnabled(1));
    EXPECT_EQ(TakeCalls(), "");
    m_Set.SetDisplayEnabledAll(false, true);
    EXPECT_FALSE(m_Set.IsDisplayEnabled(0));
    EXPECT_EQ(TakeCalls(), "1:u 2:u");
    // Index 2 is past the two objects.
    EXPECT_FALSE(m_Set.SetDisplayEnabled(2, true, true));
    EXPECT_TRUE(m_Set.SetDisplayEnabled(0, true, false));
    EXPECT_TRUE(m_Set.IsDisplayEnabled(0));

    // Only these pairs are checked: codes 0x808000 and 0x80BFFF pass, 0x80C000 and 0x808040 fail.
    EXPECT_TRUE(TessarySet::IsKindCodeSupported(1, 0x808000));
    EXPECT_TRUE(TessarySet::IsKindCodeSupported(3, 0x80BFFF));
    EXPECT_FALSE(TessarySet::IsKindCodeSupported(2, 0x80C000));
    EXPECT_FALSE(TessarySet::IsKindCodeSupported(4, 0x808040));
    m_Set.SetKindCode(2, 0x808123);
    // Index 5 is out of range and ignored; object 1, never changed, keeps the KindCode it was
    // built with.
    m_Set.SetKindCode(5, 1);
    EXPECT_EQ(m_Set.GetKindCode(2), 0x808123u);
    EXPECT_EQ(m_Set.GetKindCode(1), KindCode);
}

TEST_F(TessarySetTest, NamesAndPaths)
{
    // New splits its path at the last backslash and keeps no backslash on the folder.
    EXPECT_EQ(m_Set.GetName(), L"set.tsm");
    EXPECT_EQ(m_Set.GetFolder(), L"C:\\maps");
    // A second New fails while a set is open.
    EXPECT_FALSE(m_Set.New(L"other.tsm"));  // already open
    m_Set.SetName(L"plain.tsm");
    EXPECT_EQ(m_Set.GetName(), L"plain.tsm");
    EXPECT_EQ(m_Set.GetFolder(), L"C:\\maps");
    // This path is taken whole as the folder and the name is kept.
    m_Set.SetPath(L"D:\\folder\\sub");
    EXPECT_EQ(m_Set.GetName(), L"plain.tsm");
    EXPECT_EQ(m_Set.GetFolder(), L"D:\\folder\\sub");
    // Here the last part becomes the name; the dot in x.y does not move the split.
    m_Set.SetPath(L"D:\\x.y\\a.tsm");
    EXPECT_EQ(m_Set.GetName(), L"a.tsm");
    EXPECT_EQ(m_Set.GetFolder(), L"D:\\x.y");

    TakeCalls();
    m_Set.Close();
    EXPECT_FALSE(m_Set.IsOpen());
    EXPECT_EQ(m_Set.GetName(), L"");
    EXPECT_EQ(m_Set.GetFolder(), L"");
    // Closing notifies both observers once with canUndo false, and closing again is silent.
    EXPECT_EQ(TakeCalls(), "1:- 2:-");
    m_Set.Close();
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(TessarySetTest, InsertRefusesRecordsThatAreNotWhole)
{
    uint16_t* record = MakeImageRecord(16, 4, 0);
    // Five rows need more pixel words than the record's Length holds.
    reinterpret_cast<ImageRecord*>(record)->Rows = 5;  // more rows than pixel words
    EXPECT_FALSE(m_Set.InsertObject(record, 0));
    EXPECT_EQ(m_Set.GetObjectCount(), 0);
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Invalid Map");
    // A null record is refused as well.
    EXPECT_FALSE(m_Set.InsertObject(nullptr, 0));
}

TEST_F(TessarySetTest, ParseAddsAllOrNothingAndDropsUnsupportedKindCodes)
{
    std::vector<uint16_t> data;
    std::vector<std::size_t> starts;
    // Records are laid end to end, with starts noting each one's first word; each block is freed
    // once its words are copied.
    for (uint16_t* record : {MakeImageRecord(16, 2, 1, "A"), MakeRasterRecord(9, 3, 2, "B"),
                             MakeVectorRecord({{8}}, 0, 3, "C")})
    {
        starts.push_back(data.size());
        const std::vector<uint16_t> words = WordsOf(record);
        data.insert(data.end(), words.begin(), words.end());
        FreeRecordBlock(record);
    }
    // The second record carries a kind code no receiver of this family has.
    reinterpret_cast<MapObjectHeader*>(data.data() + starts[1])->KindCode = 0x80C000;
    // The size is passed in bytes, twice the word count.
    ASSERT_TRUE(m_Set.ParseObjects(data.data(), uint32_t(data.size() * 2), 0, nullptr, nullptr));
    EXPECT_EQ(NamesOf(m_Set), "A C");
    // The unsupported record is dropped with one box, while the others are added.
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Unsupported Object Version");
    EXPECT_EQ(m_Boxes.GetShown().size(), 1u);
    ASSERT_NE(m_Set.GetImage(0), nullptr);  // rebuilt from the pixel words
    EXPECT_EQ(m_Set.GetImage(0)->GetWidth(), 16);

    // Inserting a file's worth of records, then Undo, removes them all.
    m_Set.Undo();
    EXPECT_EQ(m_Set.GetObjectCount(), 0);

    // Data that ends inside a record changes nothing and says why.
    m_Boxes.Clear();
    // Cutting the last word leaves the final record short, and nothing at all is added.
    EXPECT_FALSE(m_Set.ParseObjects(data.data(), uint32_t(data.size() * 2 - 2), 0, nullptr, nullptr));
    EXPECT_EQ(m_Set.GetObjectCount(), 0);
    EXPECT_EQ(m_Boxes.GetLast().caption, L"Invalid Map");
    // Zero bytes are refused as well.
    EXPECT_FALSE(m_Set.ParseObjects(data.data(), 0, 0, nullptr, nullptr));
}

TEST_F(TessarySetTest, RebuiltPreviewsHoldEveryCodeOfThePixelWords)
{
    // Widths around the eight codes of a word, odd ones with a padding nibble.
    for (uint32_t columns : {1u, 7u, 8u, 9u, 16u, 21u, 33u})
    {
        SCOPED_TRACE(columns);
        TessarySet set;
        ASSERT_TRUE(set.New(L"p.tsm"));
        const uint32_t rows = 3;
        // A fresh set for each width, and a seed that varies with the width.
        uint16_t* record = MakeImageRecord(columns, rows, uint16_t(columns * 7 + 1));
        const std::vector<uint16_t> words = WordsOf(record);
        FreeRecordBlock(record);
        ASSERT_TRUE(set.ParseObjects(words.data(), uint32_t(words.size() * 2), 0, nullptr, nullptr));
        const DibImage* preview = set.GetImage(0);
        ASSERT_NE(preview, nullptr);
        const uint16_t* pixels = words.data() + ImageRecordFixedWords;
        for (uint32_t r = 0; r < rows; ++r)
        {
            // Preview rows run bottom-up, so record row r is preview row rows - 1 - r.
            const uint8_t* row = preview->GetRow(int(rows - 1 - r));
            for (uint32_t x = 0; x < columns + columns % 2; ++x)
            {
                // Eight 2-bit codes per word, first column in the top two bits: column x sits at
                // bits 14 - 2 * (x % 8) of word x / 8 of its row.
                const uint16_t word = pixels[r * RowWords(columns) + x / 8];
                const int expected = x < columns ? (word >> (14 - 2 * (x % 8))) & 3 : 0;
                // Two 4-bit pixels per preview byte, the even column in the high nibble; the
                // padding nibble of an odd width must be 0, e.g. column 7 when there are 7
                // columns.
                const int got = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
                ASSERT_EQ(got, expected) << "row " << r << " column " << x;
            }
        }
    }
}

TEST_F(TessarySetTest, ParseRefusesLengthsThatCannotBeRecords)
{
    // Lengths of 0 and below a type's fixed part, a type outside 1 to 3.
    struct Case
    {
        uint16_t Type;
        uint32_t Length;
    };
    for (const Case& c : {Case{3, 0}, Case{3, 49}, Case{2, 100}, Case{1, 136}, Case{4, 60}, Case{0, 60}})
    {
        // 200 zero words make the data long enough, so only the type and length make the record
        // unacceptable.
        std::vector<uint16_t> data(200, 0);
        auto* head = reinterpret_cast<MapObjectHeader*>(data.data());
        head->Magic = MapObjectMagic;
        head->Type = c.Type;
        head->Length = c.Length;
        head->KindCode = KindCode;
        m_Boxes.Clear();
        EXPECT_FALSE(m_Set.ParseObjects(data.data(), uint32_t(data.size() * 2), 0, nullptr, nullptr))
            << c.Type << " " << c.Length;
        EXPECT_EQ(m_Boxes.GetLast().caption, L"Invalid Map");
        EXPECT_EQ(m_Set.GetObjectCount(), 0);
    }
}

namespace {

// Cancels once it has seen the given number of records.
struct CancelAfter : ParseProgress
{
    int Steps = 0;
    int Limit;
    explicit CancelAfter(int limit) : Limit(limit) {}
    // Cancelled once StepIt has been called Limit times.
    int IsCancelled() const override { return Steps >= Limit; }
    void StepIt() override { ++Steps; }
};

}  // namespace

TEST_F(TessarySetTest, CancelledParseAddsNothing)
{
    std::vector<uint16_t> data;
    for (int i = 0; i < 4; ++i)
    {
        uint16_t* record = MakeImageRecord(8, 1, uint16_t(i));
        const std::vector<uint16_t> words = WordsOf(record);
        data.insert(data.end(), words.begin(), words.end());
        FreeRecordBlock(record);
    }
    // Cancels after two of the four records; the parse returns false and none of them stays.
    CancelAfter progress(2);
    EXPECT_FALSE(m_Set.ParseObjects(data.data(), uint32_t(data.size() * 2), 0, nullptr, &progress));
    EXPECT_EQ(progress.Steps, 2);
    EXPECT_EQ(m_Set.GetObjectCount(), 0);
}

TEST_F(TessarySetTest, BuildersGiveTheirRecordsAndACopyOfTheirPreviews)
{
    // GDI+ must be running before the Bitmap is built.
    ASSERT_TRUE(EnsureGdiplus());
    Gdiplus::Bitmap picture(10, 4, PixelFormat24bppRGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            picture.SetPixel(x, y, Gdiplus::Color(BYTE(x * 25), BYTE(y * 60), 90));
    UIDImage image;
    ASSERT_TRUE(image.CreateFromImage(&picture, nullptr, nullptr, nullptr));
    image.SetName("PICTURE");
    UIDVector vector(GetModuleHandleW(nullptr));
    ASSERT_EQ(vector.Initialize("EMPTY"), 1);
    vector.SetBounds(0.2, 0.1, 0.4, 0.3);
    TakeCalls();

    // Both are added at position 0, so the vector, added second, ends up first.
    ASSERT_TRUE(m_Set.AddImage(&image, 0));
    ASSERT_TRUE(m_Set.AddVector(&vector, 0));
    // Null builders are refused without notifying anyone, as the four calls checked below show.
    EXPECT_FALSE(m_Set.AddImage(nullptr, 0));
    EXPECT_FALSE(m_Set.AddRaster(nullptr, 0));
    EXPECT_EQ(NamesOf(m_Set), "EMPTY PICTURE");
    EXPECT_EQ(TakeCalls(), "1:u 2:u 1:u 2:u");
    // A vector object has no preview.
    EXPECT_EQ(m_Set.GetImage(0), nullptr);
    DibImage* preview = m_Set.GetImage(1);
    ASSERT_NE(preview, nullptr);
    // The set holds its own preview, a different object from the builder's but with equal pixels.
    EXPECT_NE(preview, image.GetPreview());
    EXPECT_EQ(preview->GetWidth(), 10);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(preview->GetPixel4(x, y), image.GetPreview()->GetPixel4(x, y));
    // The expected count includes 2 * 4 pixel words: two words per row for ten columns at eight
    // codes per word, over four rows.
    EXPECT_EQ(m_Set.GetUsedWords(), 137u + 50u + 2u * 4u);
}
