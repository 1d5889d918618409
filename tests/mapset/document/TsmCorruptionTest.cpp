// Damaged map-set files: flipped bytes, cut and lengthened files, and
// payloads whose lengths, counts and piece headers were changed before they
// were enciphered again with a right checksum. Every case must end in a
// numbered message with the set as it was: never a crash, a hang or a
// half-read set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "../detail/DetailTestSupport.h"
#include "MapSetTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/UID_PolygonV1.h"
#include "mapset/document/RecordCheck.h"
#include "mapset/document/TSMFile.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/UIDVector.h"
#include "tests/support/GuardedPages.h"

namespace {

struct Field
{
    uint32_t Offset;
    uint32_t Width;  // 2 or 4 bytes
};

uint32_t ReadAt(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t width)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, width);
    return value;
}

// The length, count and piece fields of a clear payload, found by walking it
// as the writer laid it out.
std::vector<Field> LengthFields(const std::vector<uint8_t>& payload, bool withPreviews)
{
    // The payload head's three 16-bit fields sit at bytes 8, 10 and 12, and the first record
    // begins at byte 14. They are always listed, even when no record follows.
    std::vector<Field> fields = {{8, 2}, {10, 2}, {12, 2}};
    uint32_t place = 14;
    // The walk stops at the first position that holds no record magic, or where fewer than 4 bytes
    // remain. A walk that has lost its place therefore ends instead of collecting fields from
    // noise.
    while (place + 4 <= payload.size() && ReadAt(payload, place, 4) == MapObjectMagic)
    {
        const uint16_t type = uint16_t(ReadAt(payload, place + 4, 2));
        // Record lengths count 16-bit words, so the next record begins 2 * length bytes on. For
        // example, a record of length 100 at byte 14 is followed by one at byte 214.
        const uint32_t length = ReadAt(payload, place + 6, 4);
        fields.push_back({place + 4, 2});
        fields.push_back({place + 6, 4});
        if (place != 14)
            fields.push_back({place, 4});  // the magic of a record after the first
        // A vector record lists its tile count at byte 266 and its first tile's word offset at
        // byte 270. Each tile begins with its size in words, has its feature count at byte 28 and
        // its first feature at byte 32. Each feature begins with its own size in words.
        if (type == MapObjectVector)
        {
            fields.push_back({place + 266, 4});
            fields.push_back({place + 270, 4});
            uint32_t tile = place + 2 * ReadAt(payload, place + 270, 4);
            for (uint32_t t = ReadAt(payload, place + 266, 4); t > 0; --t)
            {
                fields.push_back({tile, 4});
                fields.push_back({tile + 28, 4});
                uint32_t feature = tile + 32;
                for (uint32_t f = ReadAt(payload, tile + 28, 4); f > 0; --f)
                {
                    fields.push_back({feature, 4});
                    feature += 2 * ReadAt(payload, feature, 4);
                }
                tile += 2 * ReadAt(payload, tile, 4);
            }
        }
        else
        {
            // Columns, rows, pieces, then the first piece header's length,
            // columns and rows; for a cut record the second piece header.
            const bool raster = type == MapObjectRaster;
            // The column, row and piece fields, and the first piece header, sit at different byte
            // offsets in raster and image records. Only the two record types seen here are told
            // apart: any type that is not raster is walked with the image layout.
            const uint32_t columns = raster ? 220 : 68;
            const uint32_t piece = raster ? 232 : 80;
            for (uint32_t offset : {columns, columns + 4, columns + 8, piece, piece + (raster ? 28u : 4u),
                                    piece + (raster ? 32u : 8u)})
                fields.push_back({place + offset, 4});
            // The 32-bit value at byte 14 of the record is a word offset from the record's start.
            // It is read as the second piece's place only when the piece count is exactly 2.
            const uint32_t split = ReadAt(payload, place + 14, 4);
            if (ReadAt(payload, place + columns + 8, 4) == 2)
            {
                const uint32_t second = place + 2 * split;
                fields.push_back({place + 14, 4});
                for (uint32_t offset : {0u, raster ? 28u : 4u, raster ? 32u : 8u})
                    fields.push_back({second + offset, 4});
                if (!raster)
                    fields.push_back({second + 16, 4});
            }
            if (withPreviews)
            {
                // With previews, a block follows the record. Its first 4 bytes count the preview
                // bytes after them, so the next record lies 4 + count bytes past the block. With a
                // count of 0, the block is only those 4 bytes. Only raster and image records are
                // followed by such a block in this walk.
                const uint32_t block = place + 2 * length;
                fields.push_back({block, 4});
                if (ReadAt(payload, block, 4) != 0)
                    for (uint32_t offset : {4u, 8u, 12u, 16u, 18u, 20u, 24u})
                        fields.push_back({block + offset, offset == 16 || offset == 18 ? 2u : 4u});
                place = block + 4 + ReadAt(payload, block, 4);
                continue;
            }
        }
        // Vector records, and every record when previews are off, are stepped over by their word
        // length alone.
        place += 2 * length;
    }
    return fields;
}

// Feature coordinates below are given in degrees and multiplied by this before they reach the
// builder.
const double Degree = 0.0174532925199433;

// Builds one symbol table entry with the given id, class, bitmap and name. The five display ranges
// are the same for every symbol.
SymbolRecord Symbol(int32_t id, int symbolClass, int16_t bitmap, const char* name)
{
    SymbolRecord record;
    record.Id = id;
    record.SymbolClass = symbolClass;
    record.Description = name;
    record.Symbol = bitmap;
    const float values[5] = {250, 100, 50, 25, 5};
    std::copy(values, values + 5, record.DisplayRanges);
    return record;
}

template <typename Feature>
void AddPoints(Feature& feature, std::initializer_list<std::pair<double, double>> points)
{
    for (const auto& p : points)
        feature.AddPoint(UID_PackedPointV1(p.first * Degree, p.second * Degree, 3, -1));
}

// A vector map from the builder holding all three symbol tables and every
// kind of feature, with and without labels, in its one tile.
uint16_t* MakeBuiltVectorRecord()
{
    // The builder takes the module handle of the running program. If Initialize does not return 1,
    // the null result makes the calling test's ASSERT fail.
    UIDVector vector(GetModuleHandleW(nullptr));
    if (vector.Initialize("BUILT") != 1)
        return nullptr;
    vector.SetBounds(11 * Degree, 10 * Degree, 21 * Degree, 20 * Degree);
    // One symbol for each table. The second argument picks the table: 2 for points, 1 for lines, 0
    // for areas. Each returned index is what the features below refer to.
    const uint16_t point = vector.AddSymbol(Symbol(-3, 2, 230, "UNKNOWN"), 2);
    const uint16_t line = vector.AddSymbol(Symbol(44, 1, 401, "RR"), 1);
    const uint16_t area = vector.AddSymbol(Symbol(-1, 0, 392, "UNKNOWN"), 0);

    // Each point kind is added once with a label and once with an empty one. This is how both
    // FeaturePoint and FeaturePointLabel, and later both multipoint kinds, exist in the tile.
    for (const char* label : {"PEAK", ""})
    {
        UID_PointV1 peak(label);
        peak.SetPosition(10.5 * Degree, 20.5 * Degree);
        peak.SetSymbolIndex(point);
        vector.AddFeature(&peak);
    }
    // Two parts, of three and two points. The tests later rely on a part count of 2 and on a
    // second part offset to damage.
    UID_PolyLineV1 road;
    road.Initialize("ROAD");
    road.SetSymbolIndex(line);
    road.StartPart();
    AddPoints(road, {{10.2, 20.2}, {10.4, 20.8}, {10.3, 20.9}});
    road.StartPart();
    AddPoints(road, {{10.5, 20.1}, {10.9, 20.9}});
    vector.AddFeature(&road);
    // A single ring of four points gives the polygon its fan data, which the fan cases alter.
    UID_PolygonV1 lake;
    lake.Initialize("LAKE");
    lake.SetSymbolIndex(area);
    lake.StartPart();
    AddPoints(lake, {{10.2, 20.2}, {10.2, 20.8}, {10.8, 20.8}, {10.8, 20.2}});
    vector.AddFeature(&lake);
    for (const char* label : {"WELLS", ""})
    {
        UID_PointsV1 wells;
        wells.SetLabel(label);
        wells.SetSymbolIndex(point);
        for (int i = 0; i < 10; ++i)
            wells.AddPoint(UID_PackedPointV1((10.1 + 0.05 * i) * Degree, (20.1 + 0.07 * i) * Degree, 3, -1));
        vector.AddFeature(&wells);
    }
    // Returns the serialized record as 16-bit words. The caller passes the pointer on to RecordRun
    // or AddRecord and WordsOf, never reading it past its own length.
    return vector.Serialize(KindCode);
}

// The first feature of the kind in the vector record's first tile (word
// offset), 0 when there is none.
uint32_t FeatureOf(const uint16_t* record, int kind)
{
    // Walks only the first tile. Features start 16 words into the tile, and the tile's feature
    // count is the word at tile + 14. Each feature's size is the 32-bit value in its first two
    // words.
    const auto& head = *reinterpret_cast<const VectorRecordHead*>(record);
    const uint32_t tile = head.FirstTile;
    uint32_t feature = tile + 16;
    for (uint32_t f = record[tile + 14]; f > 0; --f)
    {
        // The kind is held in bits 2 to 5 of a feature's third word. For example, a kind word of
        // 0x0024 yields (0x24 >> 2) & 0xF = 9.
        if (((record[feature + 2] >> 2) & 0xF) == kind)
            return feature;
        feature += record[feature] | uint32_t(record[feature + 1]) << 16;
    }
    // 0 can stand for "none" because a found feature is never nearer the record's start than the
    // tile offset plus 16.
    return 0;
}

// 32-bit values in a record are kept low word first. SetU32 and GetU32 split and join them that
// way, whatever the alignment of the offset.
void SetU32(uint16_t* words, uint32_t offset, uint32_t value)
{
    words[offset] = uint16_t(value);
    words[offset + 1] = uint16_t(value >> 16);
}

uint32_t GetU32(const uint16_t* words, uint32_t offset)
{
    return words[offset] | uint32_t(words[offset + 1]) << 16;
}

// A copy of some bytes that ends where a no-access page begins: reading one
// byte past them faults.
class GuardedBytes
{
public:
    // m_Pages is declared before m_Data, so it is built first. That order is needed because m_Data
    // is placed count bytes before the pages' end, putting the last copied byte directly against
    // the guard page.
    GuardedBytes(const void* bytes, std::size_t count) : m_Pages(count), m_Data(m_Pages.End() - count)
    {
        std::memcpy(m_Data, bytes, count);
    }
    explicit GuardedBytes(const std::vector<uint16_t>& words) : GuardedBytes(words.data(), words.size() * 2) {}

    const uint8_t* Bytes() const { return m_Data; }
    const uint16_t* Words() const { return reinterpret_cast<const uint16_t*>(m_Data); }

private:
    GuardedPages m_Pages;
    uint8_t* m_Data;
};

// The record with the first feature of the kind moved behind the other
// features of its tile; with the record's one tile at its end, that feature
// makes the record's last words. 'at' becomes its word offset.
std::vector<uint16_t> WithFeatureLast(const std::vector<uint16_t>& words, int kind, uint32_t& at)
{
    // The kind must be present, since nothing here checks for FeatureOf's 0. The tile keeps its
    // size and feature count, and only the order of its features changes. Because the tile ends
    // the record, the moved feature ends the record too.
    const uint32_t from = FeatureOf(words.data(), kind);
    const uint32_t size = GetU32(words.data(), from);
    std::vector<uint16_t> moved(words.begin(), words.begin() + from);
    moved.insert(moved.end(), words.begin() + from + size, words.end());
    moved.insert(moved.end(), words.begin() + from, words.begin() + from + size);
    // For example, a 500-word record with a 40-word feature gives at = 460, and words 460 to 499
    // are that feature.
    at = uint32_t(moved.size()) - size;
    return moved;
}

// Every test shares two saved copies of one four-record set, and an open set holding two other
// records. Damaged bytes are loaded into that open set and into a fresh one, and each must refuse
// them without changing state.
class TsmCorruptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file under test: pictures last, so that damage can also reach
        // into the fill after the last record.
        TessarySet source;
        ASSERT_TRUE(source.New(L"source.tsm"));
        // Two vector maps, a raster and an image, in that order. TheUndamagedFilesLoad checks this
        // order by name.
        const std::vector<uint8_t> run =
            RecordRun({MakeVectorRecord({{7, 6, 22}, {8}}, 2, 1, "V1"), MakeVectorRecord({{30}}, 0, 2, "V2"),
                       MakeRasterRecord(21, 9, 3, "R"), MakeImageRecord(13, 6, 4, "I")});
        ASSERT_TRUE(source.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
        // The set is saved once in each format. m_Files[format - 1] holds the bytes, so even
        // rounds below use format 1 and odd rounds format 2.
        for (int format : {1, 2})
        {
            const std::string path = m_Folder.File("source" + std::to_string(format) + ".tsm");
            ASSERT_TRUE(source.Save(Wide(path), format));
            m_Files[format - 1] = ReadWholeFile(path);
        }

        // The open set that damaged files are inserted into.
        ASSERT_TRUE(m_Open.New(L"C:\\maps\\open.tsm"));
        // The open set's own records give the refusal checks something to compare against.
        // m_OpenRecords is the snapshot each refusal must leave untouched.
        ASSERT_TRUE(AddRecord(m_Open, MakeImageRecord(16, 3, 9, "KEEP1")));
        ASSERT_TRUE(AddRecord(m_Open, MakeVectorRecord({{6}}, 0, 8, "KEEP2")));
        m_OpenRecords = RecordsOf(m_Open);
    }

    // Loads the bytes into the open set and into a closed set: both must
    // fail with a message and stay as they were.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what, const wchar_t* caption = nullptr)
    {
        SCOPED_TRACE(what);
        const std::string path = m_Folder.File("damaged.tsm");
        WriteWholeFile(path, bytes);
        // Change count and undo kind are taken before the load, because a refused load must not
        // bump either.
        const int changes = m_Open.GetChangeCount();
        const int undo = m_Open.GetUndoKind();

        m_Boxes.Clear();
        EXPECT_FALSE(m_Open.Load(Wide(path), 1));
        EXPECT_FALSE(m_Boxes.GetShown().empty());
        ExpectCaptions(caption);
        EXPECT_TRUE(RecordsOf(m_Open) == m_OpenRecords);
        EXPECT_EQ(m_Open.GetChangeCount(), changes);
        EXPECT_EQ(m_Open.GetUndoKind(), undo);
        EXPECT_EQ(m_Open.GetName(), L"open.tsm");
        EXPECT_EQ(m_Open.GetFolder(), L"C:\\maps");

        // A set that was never opened must also stay closed, empty and unnamed after the same
        // refusal. Each set's refusal is checked separately, with the capture cleared in between.
        TessarySet closed;
        m_Boxes.Clear();
        EXPECT_FALSE(closed.Load(Wide(path)));
        EXPECT_FALSE(m_Boxes.GetShown().empty());
        ExpectCaptions(caption);
        EXPECT_FALSE(closed.IsOpen());
        EXPECT_EQ(closed.GetObjectCount(), 0);
        EXPECT_EQ(closed.GetName(), L"");
        // Counts every case that reached both loads.
        // WrongLengthsInsideTheEncipheredPayloadAreRefused checks this total to catch loops whose
        // rounds were mostly skipped.
        ++m_Cases;
    }

    // The same bytes as a receiver hands them over: refused, the set as it was.
    void ExpectReceiveRefused(const std::vector<uint8_t>& run, const std::string& what)
    {
        SCOPED_TRACE(what + " (received)");
        const int changes = m_Open.GetChangeCount();
        // The run is copied to end against a no-access page, so a parser that reads even one byte
        // past it faults instead of passing.
        const GuardedBytes guarded(run.data(), run.size());
        m_Boxes.Clear();
        EXPECT_FALSE(m_Open.ParseObjects(guarded.Bytes(), uint32_t(run.size()), 0, nullptr, nullptr));
        EXPECT_FALSE(m_Boxes.GetShown().empty());
        ExpectCaptions(L"Invalid Map");
        EXPECT_TRUE(RecordsOf(m_Open) == m_OpenRecords);
        EXPECT_EQ(m_Open.GetChangeCount(), changes);
    }

    // A null caption skips the check. Otherwise every box shown must carry the caption, not just
    // the first one.
    void ExpectCaptions(const wchar_t* caption)
    {
        if (!caption)
            return;
        for (const MessageBoxCapture::Shown& shown : m_Boxes.GetShown())
            EXPECT_EQ(shown.caption, caption);
    }

    TestMapDataKey m_Key;
    TempFolder m_Folder;
    // Captures every message box the code under test shows, so the tests can read their captions
    // without any dialog appearing.
    MessageBoxCapture m_Boxes{IDOK};
    std::vector<uint8_t> m_Files[2];
    TessarySet m_Open;
    std::vector<std::vector<uint16_t>> m_OpenRecords;
    // Incremented only by ExpectRefused, and only compared once, at the end of the length test.
    int m_Cases = 0;
};

}  // namespace

// The baseline: both formats load as saved, with no message. Every refusal below is therefore
// caused by the damage alone.
TEST_F(TsmCorruptionTest, TheUndamagedFilesLoad)
{
    for (int format : {1, 2})
    {
        const std::string path = m_Folder.File("good.tsm");
        WriteWholeFile(path, m_Files[format - 1]);
        TessarySet set;
        ASSERT_TRUE(set.Load(Wide(path)));
        EXPECT_EQ(NamesOf(set), "V1 V2 R I");
    }
    EXPECT_TRUE(m_Boxes.GetShown().empty());
}

TEST_F(TsmCorruptionTest, FlippedBytesAreRefused)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 600; ++round)
    {
        std::vector<uint8_t> bytes = m_Files[round % 2];
        // The header text is not read; the checksum and payload are.
        const uint32_t offset = TsmHeaderTextBytes + random() % (bytes.size() - TsmHeaderTextBytes);
        // The mask is 1 to 255, never 0, so the chosen byte always changes.
        bytes[offset] ^= uint8_t(1 + random() % 255);
        ExpectRefused(bytes, "flip at " + std::to_string(offset));
        // Stopping at the first failure keeps one defect from being reported hundreds of times.
        if (HasFailure())
            return;
    }
}

TEST_F(TsmCorruptionTest, CutAndLengthenedFilesAreRefused)
{
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> bytes = m_Files[round % 2];
        // Three rounds in four cut the file to a random size from 0 up to one byte short. The
        // fourth appends 1 to 16 random bytes.
        if (round % 4 < 3)
            bytes.resize(random() % bytes.size());
        else
            for (uint32_t extra = 1 + random() % 16; extra > 0; --extra)
                bytes.push_back(uint8_t(random()));
        ExpectRefused(bytes, "size " + std::to_string(bytes.size()));
        if (HasFailure())
            return;
    }
}

TEST_F(TsmCorruptionTest, WrongLengthsInsideTheEncipheredPayloadAreRefused)
{
    std::mt19937 random(99);
    for (int format : {1, 2})
    {
        // The payload is deciphered, so fields can be changed in clear text and then enciphered
        // again by MakeTsmFile with a right checksum. The checksum alone therefore cannot catch
        // the damage.
        const std::vector<uint8_t> payload = OpenTsmPayload(m_Files[format - 1]);
        const std::vector<Field> fields = LengthFields(payload, format == 1);
        // More than 40 fields shows that the walk found all four records. A walk that stopped
        // early would leave little to damage.
        ASSERT_GT(fields.size(), 40u);
        // Most of the cases in format 1: the two formats share the record
        // reading, and a format-2 open shows a dialog each time.
        for (int round = 0; round < (format == 1 ? 1500 : 200); ++round)
        {
            std::vector<uint8_t> damaged = payload;
            const Field field = fields[random() % fields.size()];
            const uint32_t old = ReadAt(damaged, field.Offset, field.Width);
            uint32_t value;
            // The five kinds of change rotate by round: zero, one up, one down, plus a power of
            // two up to 2^19, or a random value. Subtracting from 0 wraps to 0xFFFFFFFF.
            switch (round % 5)
            {
            case 0: value = 0; break;
            case 1: value = old + 1; break;
            case 2: value = old - 1; break;
            case 3: value = old + (1u << (random() % 20)); break;
            default: value = uint32_t(random()); break;
            }
            if (field.Width == 2)
                value &= 0xFFFF;
            // A change can vanish after masking. For example, adding 1 << 17 to a 2-byte field
            // holding 5 masks back to 5. Such rounds, and random values equal to the old one, are
            // skipped.
            if (value == old)
                continue;
            std::memcpy(damaged.data() + field.Offset, &value, field.Width);
            ExpectRefused(MakeTsmFile(damaged), "field at " + std::to_string(field.Offset) + " from " +
                                                    std::to_string(old) + " to " + std::to_string(value));
            if (HasFailure())
                return;
        }
        // Payloads cut short inside, enciphered whole with a right checksum.
        for (int round = 0; round < (format == 1 ? 100 : 30); ++round)
        {
            std::vector<uint8_t> damaged = payload;
            // Cut sizes are 8 plus a multiple of 8. For example, with a 1000-byte payload and a
            // draw of 990, the cut size is 8 + 123 * 8 = 992.
            damaged.resize(8 + (random() % (payload.size() - 8)) / 8 * 8);
            // Keeps only cuts that remove at least 8 bytes. With a 1004-byte payload, a cut to
            // 1000 bytes is skipped.
            if (damaged.size() + 8 > payload.size())
                continue;
            ExpectRefused(MakeTsmFile(damaged), "payload cut to " + std::to_string(damaged.size()));
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(m_Cases, 1500);
}

TEST_F(TsmCorruptionTest, DamagedPieceHeadersOfACutRecordAreRefused)
{
    // A raster cut between the banks of a 1 MB model is stored with two pieces.
    TessarySet source;
    // After this memory model is set, the image below fills enough of the first bank that the
    // raster after it is saved as two pieces. LengthFields lists a second piece header only when
    // the piece count is 2.
    ASSERT_TRUE(source.SetMemoryModel(2, 1, 100));
    ASSERT_TRUE(source.New(L"cut.tsm"));
    const std::vector<uint8_t> run =
        RecordRun({MakeImageRecord(8, 520000, 1, "FILL"), MakeRasterRecord(40, 2000, 2, "CUT")});
    ASSERT_TRUE(source.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
    const std::string path = m_Folder.File("cut.tsm");
    ASSERT_TRUE(source.Save(Wide(path), 2));
    const std::vector<uint8_t> payload = OpenTsmPayload(ReadWholeFile(path));
    const std::vector<Field> fields = LengthFields(payload, false);
    // The raster's byte offset in the payload: the 14-byte head plus the image record's words.
    // Only fields from here on, those of the cut raster and its two piece headers, are damaged.
    const uint32_t raster = 14 + 2 * 520050;
    std::mt19937 random(5);
    int cases = 0;
    for (const Field& field : fields)
    {
        if (field.Offset < raster)
            continue;
        // Each field gets four changes: one up, one down (adding 0xFFFFFFFF wraps), and jumps of
        // 18 and 1000.
        for (uint32_t delta : {1u, 0xFFFFFFFFu, 18u, 1000u})
        {
            std::vector<uint8_t> damaged = payload;
            uint32_t value = ReadAt(damaged, field.Offset, field.Width) + delta;
            if (field.Width == 2)
                value &= 0xFFFF;
            std::memcpy(damaged.data() + field.Offset, &value, field.Width);
            ExpectRefused(MakeTsmFile(damaged), "field at " + std::to_string(field.Offset - raster));
            ++cases;
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(cases, 40);
}

TEST_F(TsmCorruptionTest, DamagedInsidesOfRecordsAreRefused)
{
    // A set of a built vector map, a raster and an image, stored without
    // previews, so that the records follow the payload head one after another.
    uint16_t* built = MakeBuiltVectorRecord();
    ASSERT_TRUE(built);
    TessarySet source;
    ASSERT_TRUE(source.New(L"inside.tsm"));
    const std::vector<uint8_t> run =
        RecordRun({built, MakeRasterRecord(21, 9, 3, "R"), MakeImageRecord(13, 6, 4, "I")});
    ASSERT_TRUE(source.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr));
    ASSERT_TRUE(m_Boxes.GetShown().empty());
    const std::string path = m_Folder.File("inside.tsm");
    ASSERT_TRUE(source.Save(Wide(path), 2));
    const std::vector<uint8_t> payload = OpenTsmPayload(ReadWholeFile(path));
    // With format 2 there are no previews, so the payload after its 14-byte head is exactly the
    // run. That lets a damaged run be spliced back at byte 14.
    ASSERT_EQ(std::vector<uint8_t>(payload.begin() + 14, payload.begin() + 14 + run.size()), run);

    // The run as words, so that the offsets taken from the record heads can index it directly.
    // Record lengths count words, so raster and image are word offsets of the two later records.
    std::vector<uint16_t> words(run.size() / 2);
    std::memcpy(words.data(), run.data(), run.size());
    const uint16_t* vector = words.data();
    const auto& head = *reinterpret_cast<const VectorRecordHead*>(vector);
    const uint32_t raster = head.Head.Length;
    const uint32_t image = raster + reinterpret_cast<const MapObjectHeader*>(vector + raster)->Length;
    const uint32_t labelledPoint = FeatureOf(vector, FeaturePointLabel);
    const uint32_t line = FeatureOf(vector, FeaturePolyLineLabel);
    const uint32_t polygon = FeatureOf(vector, FeaturePolygonLabel);
    const uint32_t multipoint = FeatureOf(vector, FeatureMultiPointLabel);
    // FeatureOf returns 0 for a missing kind, so this requires all six kinds to be present in the
    // tile.
    ASSERT_TRUE(labelledPoint && FeatureOf(vector, FeaturePoint) && line && polygon && multipoint &&
                FeatureOf(vector, FeatureMultiPoint));
    ASSERT_EQ(head.LineSymbols.Count, 1);
    // Word 13 of a polyline holds its part count. For a polygon, word 13 counts fan points, and
    // the 32-bit value at word 14 is the fan data's word offset within the feature.
    const uint32_t lineParts = vector[line + 13];
    const uint32_t fans = GetU32(vector, polygon + 14);
    const uint32_t fanPoints = vector[polygon + 13];
    ASSERT_EQ(lineParts, 2u);

    // Each damage keeps every size and count the walk over tiles reads.
    struct Case
    {
        const char* Field;
        std::function<void(uint16_t*)> Damage;
    };
    // Word offsets of the three symbol table descriptors in the vector head. The cases change
    // counts and offsets there, not the tile walk.
    const uint32_t pointTable = offsetof(VectorRecordHead, PointSymbols) / 2;
    const uint32_t lineTable = offsetof(VectorRecordHead, LineSymbols) / 2;
    const uint32_t areaTable = offsetof(VectorRecordHead, AreaSymbols) / 2;
    // Each case damages one word or pair. For a kind word, bits 2 to 5 hold the kind and bit 6 up
    // the symbol index. For fan points, bits 3 and 4 are changed.
    const Case cases[] = {
        {"point symbol count one more", [&](uint16_t* r) { r[pointTable + 8] += 1; }},
        {"line symbol count none with its offsets", [&](uint16_t* r) { r[lineTable + 6] = 0; }},
        {"line icons one word on", [&](uint16_t* r) { SetU32(r, lineTable + 2, GetU32(r, lineTable + 2) + 1); }},
        {"area values past the record", [&](uint16_t* r) { SetU32(r, areaTable + 4, raster); }},
        {"area name offset", [&](uint16_t* r) { r[head.AreaSymbols.Names] += 1; }},
        {"point name without its zero", [&](uint16_t* r) { r[head.PointSymbols.Icons - 1] |= 0x5800; }},
        {"icon height", [&](uint16_t* r) { r[head.PointSymbols.Icons + 2 + 2] += 1; }},
        {"icon depth code", [&](uint16_t* r) { r[head.LineSymbols.Icons + 2] = 0x81; }},
        {"feature kind 8", [&](uint16_t* r) { r[line + 2] = uint16_t((r[line + 2] & ~0x3C) | 8 << 2); }},
        {"reserved bits of the kind word", [&](uint16_t* r) { r[polygon + 2] |= 1; }},
        {"symbol index past its table", [&](uint16_t* r) { r[line + 2] = uint16_t(r[line + 2] + (1 << 6)); }},
        {"point label without its zero", [&](uint16_t* r) { r[labelledPoint + 8] |= 0x5800; }},
        {"line part count one more", [&](uint16_t* r) { r[line + 13] += 1; }},
        {"line part offset inside a point", [&](uint16_t* r) { SetU32(r, line + 16, GetU32(r, line + 16) + 1); }},
        {"line parts out of order", [&](uint16_t* r) { SetU32(r, line + 16, GetU32(r, line + 14) - 3); }},
        {"line label start one on", [&](uint16_t* r) { SetU32(r, line + 3, GetU32(r, line + 3) + 1); }},
        {"line end short of the feature", [&](uint16_t* r) { SetU32(r, line + 18, GetU32(r, line + 18) - 3); }},
        {"multipoint count one more", [&](uint16_t* r) { r[multipoint + 13] += 1; }},
        {"multipoint points start one back",
         [&](uint16_t* r) { SetU32(r, multipoint + 14, GetU32(r, multipoint + 14) - 1); }},
        {"multipoint label start", [&](uint16_t* r) { SetU32(r, multipoint + 3, 17); }},
        {"fan beginning with a rim vertex",
         [&](uint16_t* r) { r[polygon + fans] = uint16_t((r[polygon + fans] & ~0x18) | 2 << 3); }},
        {"polygon point count one less", [&](uint16_t* r) { r[polygon + 13] -= 1; }},
        {"fan point above level 0", [&](uint16_t* r) { r[polygon + fans + 3] |= 1; }},
        {"fan ending on its first rim vertex",
         [&](uint16_t* r) {
             // Fan points take three words each, so the last one begins 3 * (fanPoints - 1) words
             // into the fan data.
             uint16_t& last = r[polygon + fans + 3 * (fanPoints - 1)];
             last = uint16_t((last & ~0x18) | 2 << 3);
         }},
        {"raster piece west", [&](uint16_t* r) { r[raster + (offsetof(RasterRecord, FirstPiece.West)) / 2] ^= 1; }},
        {"raster piece north", [&](uint16_t* r) { r[raster + (offsetof(RasterRecord, FirstPiece.North)) / 2] ^= 1; }},
        {"image piece reserved", [&](uint16_t* r) { r[image + offsetof(ImageRecord, FirstPiece.Reserved) / 2] = 1; }},
        {"image piece first row", [&](uint16_t* r) { r[image + offsetof(ImageRecord, FirstPiece.FirstRow) / 2] = 1; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> damaged = words;
        c.Damage(damaged.data());
        // An OR or a set can leave a word as it was, and such a case would prove nothing, so each
        // damage must change the words.
        ASSERT_NE(damaged, words) << c.Field;
        std::vector<uint8_t> bytes(run.size());
        std::memcpy(bytes.data(), damaged.data(), bytes.size());
        std::vector<uint8_t> file = payload;
        // The damaged run replaces the run inside the clear payload. The head and any fill after
        // it stay as saved, and MakeTsmFile enciphers the whole again.
        std::copy(bytes.begin(), bytes.end(), file.begin() + 14);
        ExpectRefused(MakeTsmFile(file), c.Field, L"Corrupt File");
        // The same run also goes through the receiving path, where any read past its end faults.
        ExpectReceiveRefused(bytes, c.Field);
        if (HasFailure())
            return;
    }
}

TEST_F(TsmCorruptionTest, DamagedFeatureOffsetsAreRefusedWithoutAReadPastTheRecord)
{
    // The built vector map alone, its one tile ending the record.
    uint16_t* built = MakeBuiltVectorRecord();
    ASSERT_TRUE(built);
    // A copy of the built record's words, which each case rearranges and damages. The payload
    // check below shows the saved file holds exactly these words after its head.
    const std::vector<uint16_t> words = WordsOf(built);
    TessarySet source;
    ASSERT_TRUE(source.New(L"features.tsm"));
    ASSERT_TRUE(AddRecord(source, built));
    const std::string path = m_Folder.File("features.tsm");
    ASSERT_TRUE(source.Save(Wide(path), 2));
    const std::vector<uint8_t> payload = OpenTsmPayload(ReadWholeFile(path));
    ASSERT_GE(payload.size(), 14 + 2 * words.size());
    ASSERT_EQ(std::memcmp(payload.data() + 14, words.data(), 2 * words.size()), 0);
    const auto& head = *reinterpret_cast<const VectorRecordHead*>(words.data());
    const uint32_t tile = head.FirstTile;
    ASSERT_EQ(head.TileCount, 1u);
    // The tile's size reaches exactly to the record's end. WithFeatureLast depends on this to put
    // the chosen feature at the record's very end.
    ASSERT_EQ(tile + GetU32(words.data(), tile), words.size());

    // Each damage is made to the record whose last words are a feature of
    // the kind: 'f' is that feature's word offset, 's' its size. A polyline's
    // label ends where its first part begins; a point's at the feature's end.
    struct Case
    {
        const char* What;
        int Kind;
        std::function<void(uint16_t* r, uint32_t f, uint32_t s)> Damage;
    };
    // Each offset is relative to the feature: f + 3 is the label start, f + 13 a count, f + 14 the
    // first part or points start, and f + 16 and f + 18 the following offsets.
    const Case cases[] = {
        {"line first part past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 14, s + 1); }},
        {"line first part far past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 14, 0x7FFFFFF0); }},
        {"line first part at the feature's end", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 14, s); }},
        {"line first part on the label start", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 14, GetU32(r, f + 3)); }},
        {"line first part inside the label", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 14, GetU32(r, f + 3) + 1); }},
        {"line second part past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 16, s + 3); }},
        {"line parts decreasing", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 16, GetU32(r, f + 14) - 3); }},
        {"line end past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 18, s + 3); }},
        {"line part count past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { r[f + 13] = 0xFFFF; }},
        {"line label start past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 3, s + 8); }},
        {"line label over its part offsets", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 3, 16); }},
        {"line size past the record", FeaturePolyLineLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f, s + 3); }},
        {"polygon points start past the record", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 14, s + 1); }},
        {"polygon points start far past the record", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 14, 0xFFFFFFFD); }},
        {"polygon point count past the record", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { r[f + 13] += 1; }},
        {"polygon points over its label", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t) {
             // Moving the points start to word 16 and adding one point puts the points over the
             // label words.
             SetU32(r, f + 14, 16);
             r[f + 13] = uint16_t(r[f + 13] + 1);
         }},
        {"polygon label start past the record", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 3, s + 8); }},
        {"polygon points start inside its fixed words", FeaturePolygonLabel,
         [](uint16_t* r, uint32_t f, uint32_t) { SetU32(r, f + 14, 15); }},
        {"multipoint points start past the record", FeatureMultiPointLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 14, s); }},
        {"multipoint point count wrapping the points start", FeatureMultiPointLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) {
             // Points take three words, so 3 * 0xFFFF words are claimed. The start is set so that
             // start + 3 * count wraps back to s. For example, with s = 40 the start is
             // 4294770731, and adding 196605 wraps to exactly 40.
             r[f + 13] = 0xFFFF;
             SetU32(r, f + 14, uint32_t(s - 3 * 0xFFFFull));
         }},
        {"multipoint label start past the record", FeatureMultiPointLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f + 3, s + 8); }},
        {"point label end past the record", FeaturePointLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { SetU32(r, f, s + 1); }},
        {"point label without its zero at the record's end", FeaturePointLabel,
         [](uint16_t* r, uint32_t f, uint32_t s) { r[f + s - 1] |= 0x5800; }},
        {"tile size past the record", FeaturePoint,
         [tile](uint16_t* r, uint32_t, uint32_t) { SetU32(r, tile, GetU32(r, tile) + 1); }},
        {"tile feature count one more", FeaturePoint,
         [tile](uint16_t* r, uint32_t, uint32_t) { SetU32(r, tile + 14, GetU32(r, tile + 14) + 1); }},
        {"tile count one more", FeaturePoint,
         [](uint16_t* r, uint32_t, uint32_t) { SetU32(r, offsetof(VectorRecordHead, TileCount) / 2, 2); }},
    };
    // First, each rearranged but undamaged record must pass in guarded memory. This shows that
    // moving a feature last is not what the later cases are refused for.
    for (int kind : {FeaturePoint, FeaturePointLabel, FeaturePolyLineLabel, FeaturePolygonLabel,
                     FeatureMultiPoint, FeatureMultiPointLabel})
    {
        uint32_t at = 0;
        const GuardedBytes guarded(WithFeatureLast(words, kind, at));
        EXPECT_TRUE(IsWellFormedRecord(guarded.Words(), uint32_t(words.size()))) << "kind " << kind;
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        uint32_t at = 0;
        std::vector<uint16_t> damaged = WithFeatureLast(words, c.Kind, at);
        const std::vector<uint16_t> undamaged = damaged;
        // s is the distance from the feature to the record's end, which is also the feature's
        // size, because the feature ends the record.
        c.Damage(damaged.data(), at, uint32_t(damaged.size()) - at);
        ASSERT_NE(damaged, undamaged);
        {
            const GuardedBytes guarded(damaged);
            // The check runs with the record against the guard page. A read past the record faults
            // instead of being counted as a refusal.
            EXPECT_FALSE(IsWellFormedRecord(guarded.Words(), uint32_t(damaged.size())));
        }
        std::vector<uint8_t> bytes(damaged.size() * 2);
        std::memcpy(bytes.data(), damaged.data(), bytes.size());
        std::vector<uint8_t> file = payload;
        std::copy(bytes.begin(), bytes.end(), file.begin() + 14);
        // Then the whole load and the receiving path must refuse the same words.
        ExpectRefused(MakeTsmFile(file), c.What, L"Corrupt File");
        ExpectReceiveRefused(bytes, c.What);
        if (HasFailure())
            return;
    }

    // Random damage anywhere, most of it to the last feature and the head:
    // whatever the check decides, it reads nothing past the record.
    std::mt19937 random(31);
    const int kinds[] = {FeaturePoint,        FeaturePointLabel, FeaturePolyLineLabel,
                         FeaturePolygonLabel, FeatureMultiPoint, FeatureMultiPointLabel};
    // The result is not checked here. The loop only shows that no damage makes the check read past
    // the record or fail to return.
    for (int round = 0; round < 30000; ++round)
    {
        uint32_t at = 0;
        std::vector<uint16_t> damaged = WithFeatureLast(words, kinds[round % 6], at);
        for (int n = 1 + random() % 3; n > 0; --n)
        {
            // One third of the edits land in the last feature, one third in the vector head, and
            // one third anywhere in the record.
            const uint32_t range = random() % 3;
            const uint32_t w = range == 0   ? at + random() % (damaged.size() - at)
                               : range == 1 ? random() % VectorHeadWords
                                            : random() % damaged.size();
            // Odd rounds write a random word, and even rounds flip one bit of the word already
            // there.
            damaged[w] = round % 2 ? uint16_t(random()) : uint16_t(damaged[w] ^ (1u << random() % 16));
        }
        const GuardedBytes guarded(damaged);
        IsWellFormedRecord(guarded.Words(), uint32_t(damaged.size()));
    }

    // A record cut inside its head is read no further than its words.
    const GuardedBytes magic(words.data(), 4);
    // Only the first two words of the record are copied, and the check is told the record has just
    // those two words. It must refuse without reading the third word.
    EXPECT_FALSE(IsWellFormedRecord(magic.Words(), 2));
}
