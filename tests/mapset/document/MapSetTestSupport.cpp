/*
 * Builds image, raster and vector map records word by word in blocks from AllocateRecordBlock.
 * Pixels, tile heads and point features come from a seeded generator, so the same arguments always
 * give the same words. The two picture builders share NewPictureRecord for the common header. The
 * vector builder counts its length first, then writes a fixed point-symbol section and each tile
 * with its features, so the count must match what it writes. The remaining helpers read records
 * and names back out of a TessarySet as plain values, insert a record as the document's callers
 * do, and wrap or unwrap an encrypted tsm payload under the map-data key.
 */
#include "MapSetTestSupport.h"

#include <cstring>

#include "core/Cipher.h"
#include "core/Keys.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/document/TSMFile.h"
#include "mapset/records/ObjectRecords.h"

namespace {

// Fills count words from a 32-bit linear congruential sequence started from the seed, keeping bits
// 12 to 27 of each state; equal seeds give equal words, and the seed is first multiplied by
// 2654435761 so that neighbouring seeds start from distant states.
void FillPixels(uint16_t* words, std::size_t count, uint16_t seed)
{
    uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        words[i] = uint16_t(state >> 12);
    }
}

// Stores a 32-bit value as two words, low half first, the order the feature, tile and symbol
// fields below are written in.
void PutU32At(uint16_t* words, uint32_t offset, uint32_t value)
{
    words[offset] = uint16_t(value);
    words[offset + 1] = uint16_t(value >> 16);
}

// Allocates a picture record and fills the common header; block receives the raw allocation, which
// the caller returns and later frees, while the result is the same address viewed as Record.
template <typename Record>
Record* NewPictureRecord(uint32_t fixedWords, uint32_t pieceBytes, uint32_t pixelWords, uint16_t type,
                         uint16_t*& block)
{
    // The block gets pieceBytes bytes beyond the fixedWords + pixelWords words that Head.Length
    // states, so WordsOf and anything reading Length see only the fixed part and the pixels.
    block = AllocateRecordBlock((fixedWords + pixelWords) * 2 + pieceBytes);
    auto* record = reinterpret_cast<Record*>(block);
    record->Head.Magic = MapObjectMagic;
    record->Head.Type = type;
    record->Head.Length = fixedWords + pixelWords;
    record->Head.KindCode = KindCode;
    return record;
}

}  // namespace

uint16_t* MakeImageRecord(uint32_t columns, uint32_t rows, uint16_t seed, const std::string& name)
{
    // Rows are stored whole, each RowWords(columns) words, with no words between them.
    const uint32_t pixelWords = RowWords(columns) * rows;
    uint16_t* block = nullptr;
    auto* record = NewPictureRecord<ImageRecord>(ImageRecordFixedWords, sizeof(ImagePieceHeader), pixelWords,
                                                 MapObjectImage, block);
    PutTextField(record->Name, name, 16);
    record->Columns = columns;
    record->Rows = rows;
    record->Pieces = 1;
    // The single piece covers its own header words plus every pixel word, matching the one piece
    // announced in Pieces.
    record->FirstPiece.PieceLength = ImagePieceWords + pixelWords;
    record->FirstPiece.Columns = columns;
    record->FirstPiece.Rows = rows;
    // Pixels start right after the fixed part, which is where the preview test reads them back.
    FillPixels(block + ImageRecordFixedWords, pixelWords, seed);
    return block;
}

uint16_t* MakeRasterRecord(uint32_t columns, uint32_t rows, uint16_t seed, const std::string& name)
{
    const uint32_t pixelWords = RowWords(columns) * rows;
    uint16_t* block = nullptr;
    auto* record = NewPictureRecord<RasterRecord>(RasterRecordFixedWords, sizeof(RasterPieceHeader), pixelWords,
                                                  MapObjectRaster, block);
    // North moves by 0.001 per seed step so rasters from different seeds have different boxes;
    // seed 0 gives exactly the 0.2 the accessor test expects.
    const double north = 0.2 + seed * 1e-3, south = 0.1, west = 0.5, east = 0.7;
    PutTextField(record->Name, name, 17);
    PutReal48(record->North, north);
    PutReal48(record->South, south);
    PutReal48(record->West, west);
    PutReal48(record->East, east);
    // Resolution is the spacing from the first to the last row or column, so it divides by the
    // count minus one; a single row or column gets 0 instead of a division by zero. E.g. seed 0
    // and 21 rows give (0.2 - 0.1) / 20 = 0.005.
    PutReal48(record->LatitudeResolution, rows > 1 ? (north - south) / (rows - 1) : 0);
    PutReal48(record->LongitudeResolution, columns > 1 ? (east - west) / (columns - 1) : 0);
    PutReal48(record->NorthSouthGroundResolution, 30.0);
    PutReal48(record->EastWestGroundResolution, 20.0);
    record->Scale = 50000;
    record->Columns = columns;
    record->Rows = rows;
    record->Pieces = 1;
    record->FirstPiece.PieceLength = RasterPieceWords + pixelWords;
    // The piece repeats the record's box field by field, since the one piece covers the whole
    // raster.
    record->FirstPiece.North = record->North;
    record->FirstPiece.South = record->South;
    record->FirstPiece.West = record->West;
    record->FirstPiece.East = record->East;
    record->FirstPiece.Columns = columns;
    record->FirstPiece.Rows = rows;
    FillPixels(block + RasterRecordFixedWords, pixelWords, seed);
    return block;
}

namespace {

// The fixture's one point symbol: a name block with an empty name, two icon
// blocks of one 1 x 1 icon each, and the five values.
uint32_t PutPointSymbolSection(uint16_t* block, uint32_t at, VectorRecordHead& head)
{
    // Each table position stored in the head is a word index into the block, recorded before that
    // table is written.
    head.PointSymbols.Names = at;
    PutU32At(block, at, 2);
    at += 3;  // the offset, then the empty name
    head.PointSymbols.Icons = at;
    // Both icons are identical 6-word blocks: offset 2, the pixel-format word, width, height and a
    // single pixel word with its top two bits set; Icons2 marks where the second one begins.
    for (int icon = 0; icon < 2; ++icon)
    {
        PutU32At(block, at, 2);
        block[at + 2] = 0x80;  // 2-bit pixels
        block[at + 3] = 1;     // width
        block[at + 4] = 1;     // height
        block[at + 5] = 0xC000;
        at += 6;
        if (icon == 0)
            head.PointSymbols.Icons2 = at;
    }
    // Five 32-bit reals of two words each (100, 50, 33.3, 25 and 20), so the section ends 3 + 2 *
    // 6 + 10 = 25 words after it starts, the 25 in VectorFixtureFirstTile.
    head.PointSymbols.Values = at;
    for (int k = 0; k < 5; ++k)
        PutReal32(*reinterpret_cast<Real32Field*>(block + at + 2 * k), 100.0f / (k + 1));
    at += 10;
    head.PointSymbols.Count = 1;
    return at;
}

// A point feature of 'size' words drawn with point symbol 0: a single point
// (6 words), with a label to fill up to 18 words, else a multipoint whose
// points and label fill it.
void PutPointFeature(uint16_t* feature, uint32_t size, uint16_t seed)
{
    // The feature's whole size in words, the same value MakeVectorRecord steps by.
    PutU32At(feature, 0, size);
    // Fills a label of 'words' words starting at word 'at' and clears the high byte of its last
    // word, so the text always ends in a zero byte inside the feature.
    const auto label = [&](uint32_t at, uint32_t words) {
        FillPixels(feature + at, words, seed);
        feature[at + words - 1] &= 0x00FF;  // the terminating zero
    };
    // Sizes too small for the multipoint's fixed part plus one three-word point become a single
    // point: words 3 to 5 hold the point and anything from word 6 on is its label.
    if (size < UID_PointsV1::FixedWords + 3)
    {
        feature[2] = uint16_t((size == 6 ? FeaturePoint : FeaturePointLabel) << 2);
        FillPixels(feature + 3, 3, seed);
        if (size > 6)
            label(6, size - 6);
        return;
    }
    // What follows the fixed part splits into three-word points and a 0 to 2 word label; e.g. 7
    // spare words give 2 points and a 1-word label.
    const uint32_t labelWords = (size - UID_PointsV1::FixedWords) % 3;
    const uint32_t points = (size - UID_PointsV1::FixedWords) / 3;
    const uint32_t start = UID_PointsV1::FixedWords + labelWords;
    feature[2] = uint16_t((labelWords ? FeatureMultiPointLabel : FeatureMultiPoint) << 2);
    // Words 3-4 give the label's position, which is directly after the fixed part, or 0 when the
    // remainder left no label words.
    PutU32At(feature, 3, labelWords ? UID_PointsV1::FixedWords : 0);
    FillPixels(feature + 5, 8, seed);  // the box
    feature[13] = uint16_t(points);
    // Points begin right after the label, and words 14-15 record that start.
    PutU32At(feature, 14, start);
    if (labelWords)
        label(UID_PointsV1::FixedWords, labelWords);
    // Points use seed + 1 so they do not repeat the label's words, which start from the same seed.
    FillPixels(feature + start, 3 * points, uint16_t(seed + 1));
}

}  // namespace

uint16_t* MakeVectorRecord(const std::vector<std::vector<uint32_t>>& tiles, uint32_t droppedTiles, uint16_t seed,
                           const std::string& name)
{
    // The length is counted before anything is written. It covers the head and symbol section up
    // to VectorFixtureFirstTile, 16 words per dropped tile, and each tile's 16-word head plus its
    // features. E.g. {{6, 7}, {9}} gives 162 + 29 + 25 = 216 words.
    uint32_t length = VectorFixtureFirstTile + 16 * droppedTiles;
    for (const auto& features : tiles)
    {
        length += 16;
        for (uint32_t size : features)
            length += size;
    }
    // The dropped tiles' words are counted but never written; they lie after the last real tile.
    uint16_t* block = AllocateRecordBlock(std::size_t(length) * 2);
    auto* head = reinterpret_cast<VectorRecordHead*>(block);
    head->Head.Magic = MapObjectMagic;
    head->Head.Type = MapObjectVector;
    head->Head.Length = length;
    head->Head.KindCode = KindCode;
    PutTextField(head->Name, name, 17);
    // The accessor test reads these four back as north 0.3, south 0.1, east 0.6 and west 0.4.
    PutReal32(head->DataBox[0], 0.3f);
    PutReal32(head->DataBox[1], 0.1f);
    PutReal32(head->DataBox[2], 0.6f);
    PutReal32(head->DataBox[3], 0.4f);
    // TileCount covers only the written tiles, not the dropped ones.
    head->TileCount = uint32_t(tiles.size());
    // The section is written from VectorHeadWords and the tiles start wherever it ends, which the
    // length above takes to be VectorFixtureFirstTile.
    head->FirstTile = PutPointSymbolSection(block, VectorHeadWords, *head);

    uint32_t position = head->FirstTile;
    for (const auto& features : tiles)
    {
        // A tile's size is its 16-word head plus the sizes of its features.
        uint32_t size = 16;
        for (uint32_t feature : features)
            size += feature;
        // Head words: the size at 0-1, twelve seeded filler words at 2-13, and the feature count
        // at 14-15, with the features following back to back.
        PutU32At(block, position, size);
        FillPixels(block + position + 2, 12, uint16_t(seed + position));
        PutU32At(block, position + 14, uint32_t(features.size()));
        uint32_t place = position + 16;
        for (uint32_t feature : features)
        {
            // Seeding by the feature's word position gives each feature different words.
            PutPointFeature(block + place, feature, uint16_t(seed + place));
            place += feature;
        }
        position += size;
    }
    return block;
}

std::vector<uint16_t> WordsOf(const uint16_t* record)
{
    // Copies exactly the Length words the header states, so spare room after them, such as the
    // picture records' extra piece bytes, is left out.
    const auto* head = reinterpret_cast<const MapObjectHeader*>(record);
    return std::vector<uint16_t>(record, record + head->Length);
}

std::vector<std::vector<uint16_t>> RecordsOf(const TessarySet& set)
{
    std::vector<std::vector<uint16_t>> records;
    for (int i = 0; i < set.GetObjectCount(); ++i)
    {
        uint16_t* record = nullptr;
        // The words are copied at once, so the result does not follow the set's later changes.
        set.GetObject(i, &record);
        records.push_back(WordsOf(record));
    }
    return records;
}

std::string NamesOf(const TessarySet& set)
{
    std::string names;
    for (int i = 0; i < set.GetObjectCount(); ++i)
        names += (i ? " " : "") + set.GetObjectName(i);
    return names;
}

bool AddRecord(TessarySet& set, uint16_t* record, int position)
{
    // On refusal the helper returns at once, without updating memory use or the modified flag.
    if (!set.InsertObject(record, position))
        return false;
    set.UpdateMemoryUse();
    set.SetModified();
    return true;
}

std::wstring Wide(const std::string& text)
{
    // A length of -1 makes the count include the terminating zero, so one character of input gives
    // 2 and the string gets size - 1 characters; a failed conversion returns 0 and yields an empty
    // string.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size - 1 : 0), L'\0');
    // Empty input gives size 1 and needs no second call; otherwise the conversion writes size
    // characters, the last being the terminator at the string's end.
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], size);
    return wide;
}

namespace {

void KeyCipher(Cipher& cipher)
{
    unsigned char key[KeyLength];
    // If GetMapDataKey fails, no key is set; both tsm helpers key their cipher here, so they use
    // the same key either way.
    if (GetMapDataKey(key))
        cipher.SetKey(key, KeyLength);
}

}  // namespace

std::vector<uint8_t> MakeTsmFile(std::vector<uint8_t> payload)
{
    // Rounds up to whole 8-byte blocks with zero bytes: 13 bytes become 16, 16 stay 16, and an
    // empty payload stays empty.
    payload.resize((payload.size() + 7) / 8 * 8, 0);
    Cipher cipher;
    KeyCipher(cipher);
    cipher.Encrypt(payload.data(), payload.data(), unsigned(payload.size()), 16);
    std::vector<uint8_t> file(TsmHeadBytes, 0);
    // The checksum is taken over the encrypted bytes and stored in host byte order right after the
    // header's text bytes; the rest of the header stays zero.
    const uint16_t checksum = TSMFile::Checksum(payload.data(), uint32_t(payload.size()));
    std::memcpy(file.data() + TsmHeaderTextBytes, &checksum, 2);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

std::vector<uint8_t> OpenTsmPayload(const std::vector<uint8_t>& file)
{
    // Expects at least TsmHeadBytes bytes; the checksum is not checked, and any padding
    // MakeTsmFile added stays in the result.
    std::vector<uint8_t> payload(file.begin() + TsmHeadBytes, file.end());
    Cipher cipher;
    KeyCipher(cipher);
    cipher.Decrypt(payload.data(), payload.data(), unsigned(payload.size()), 16);
    return payload;
}

std::vector<uint8_t> RecordRun(const std::vector<uint16_t*>& records)
{
    std::vector<uint8_t> bytes;
    for (uint16_t* record : records)
    {
        const std::vector<uint16_t> words = WordsOf(record);
        const auto* first = reinterpret_cast<const uint8_t*>(words.data());
        bytes.insert(bytes.end(), first, first + words.size() * 2);
        // Each block is freed after its words are copied, so the caller gives up every record it
        // passes in.
        FreeRecordBlock(record);
    }
    return bytes;
}
