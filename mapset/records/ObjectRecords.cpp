/*
 * Allocates record blocks in fixed global memory, reads and writes the packed fields of a record,
 * and cuts a raster or image record into two pieces or joins them again. Split and join are one
 * template each. A small traits struct per record type gives the record and piece types and the
 * type code. It also supplies the steps that differ: filling the second piece header, checking it,
 * and restoring the first piece on a join. Both work in place and need the block to hold one spare
 * piece header after the record.
 */
#include "mapset/records/ObjectRecords.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/ReceiverReal.h"

uint16_t* AllocateRecordBlock(std::size_t bytes)
{
    return static_cast<uint16_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
}

// Only the bytes after 'filled' are zeroed, and the first 'filled' bytes are left for the caller
// to overwrite. The result is null when 'filled' exceeds 'bytes' or when the allocation fails.
uint16_t* AllocateRecordBlock(std::size_t bytes, std::size_t filled)
{
    if (filled > bytes)
        return nullptr;
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, bytes));
    if (block)
        std::memset(block + filled, 0, bytes - filled);
    return reinterpret_cast<uint16_t*>(block);
}

void FreeRecordBlock(void* block)
{
    if (block)
        GlobalFree(block);
}

void PutRecordHead(MapObjectHeader& head, uint16_t type, uint32_t length, uint32_t kindCode)
{
    // Zeroing the whole head first leaves SplitOffset and the reserved bytes at zero without
    // naming them.
    std::memset(&head, 0, sizeof head);
    head.Magic = MapObjectMagic;
    head.Type = type;
    head.Length = length;
    head.KindCode = kindCode;
}

void PutTextField(char (&field)[TextFieldBytes], const std::string& text, std::size_t limit)
{
    std::memset(field, 0, TextFieldBytes);
    // The count never exceeds 17, so the last byte stays zero. For example, a 20-character text
    // with limit 16 keeps 16 characters followed by two zeros.
    const std::size_t count = std::min({text.size(), limit, TextFieldBytes - 1});
    std::memcpy(field, text.data(), count);
}

std::string GetTextField(const char (&field)[TextFieldBytes])
{
    std::size_t length = 0;
    // A field with no zero at all yields all 18 bytes.
    while (length < TextFieldBytes && field[length] != 0)
        ++length;
    return std::string(field, length);
}

void PutReal48(Real48Field& field, double value)
{
    // The conversion works on a local word array, and its result is then copied into the packed
    // field as bytes.
    uint16_t words[3];
    DoubleToReal48(&value, words);
    std::memcpy(&field, words, sizeof words);
}

double GetReal48(const Real48Field& field)
{
    uint16_t words[3];
    std::memcpy(words, &field, sizeof words);
    double value = 0;
    Real48ToDouble(words, &value);
    return value;
}

void PutReal32(Real32Field& field, float value)
{
    uint16_t words[2];
    FloatToReal32(&value, words);
    std::memcpy(&field, words, sizeof words);
}

float GetReal32(const Real32Field& field)
{
    uint16_t words[2];
    std::memcpy(words, &field, sizeof words);
    float value = 0;
    Real32ToFloat(words, &value);
    return value;
}

namespace {

// The type-specific parts of a split and a join.
struct ImagePieces
{
    using Record = ImageRecord;
    using Piece = ImagePieceHeader;
    static constexpr uint16_t Type = MapObjectImage;

    // An image's second piece records the image row it starts at, and its reserved word is written
    // as zero.
    static void WriteSecond(Record& record, Piece& second, uint32_t rowsBefore)
    {
        second.Reserved = 0;
        second.FirstRow = rowsBefore;
    }
    static bool CheckSecond(const Record& record, const Piece& second, uint32_t rowsBefore)
    {
        return second.Reserved == 0 && second.FirstRow == rowsBefore;
    }
    static void RestoreFirst(Record&) {}
};

struct RasterPieces
{
    using Record = RasterRecord;
    using Piece = RasterPieceHeader;
    static constexpr uint16_t Type = MapObjectRaster;

    // The two pieces meet at south + rowsBefore x latitude resolution.
    static void WriteSecond(Record& record, Piece& second, uint32_t rowsBefore)
    {
        // Stored rows start at the south edge, so the first piece is the southern part. For
        // example, south 0.5, resolution 0.01 and rowsBefore 40 give a boundary of 0.9, which
        // becomes the second piece's south and the first piece's north.
        const double boundary = GetReal48(record.South) + rowsBefore * GetReal48(record.LatitudeResolution);
        second.North = record.North;
        PutReal48(second.South, boundary);
        second.West = record.West;
        second.East = record.East;
        PutReal48(record.FirstPiece.North, boundary);
    }
    static bool CheckSecond(const Record& record, const Piece& second, uint32_t)
    {
        // The fields are compared as raw words, so a join accepts only the exact values a split
        // wrote, not values that merely convert to equal doubles.
        return std::memcmp(&second.North, &record.North, sizeof(Real48Field)) == 0 &&
               std::memcmp(&second.South, &record.FirstPiece.North, sizeof(Real48Field)) == 0 &&
               std::memcmp(&second.West, &record.West, sizeof(Real48Field)) == 0 &&
               std::memcmp(&second.East, &record.East, sizeof(Real48Field)) == 0;
    }
    // Before a split the first piece's north equals the record's north, so this undoes the one
    // change WriteSecond makes to the first piece.
    static void RestoreFirst(Record& record) { record.FirstPiece.North = record.North; }
};

// Pixel words of the whole picture, or 0 when the head does not describe a
// picture that fits the block with one spare piece header.
template <typename Kind>
uint64_t CheckedPixelWords(const typename Kind::Record& record, std::size_t blockBytes)
{
    if (record.Head.Magic != MapObjectMagic || record.Head.Type != Kind::Type)
        return 0;
    // The product is taken in 64 bits so that large column and row counts cannot wrap before the
    // room check. For example, 100 columns and 10 rows give 13 x 10 = 130 pixel words.
    const uint64_t pixelWords = uint64_t(RowWords(record.Columns)) * record.Rows;
    const uint64_t fixedWords = sizeof(typename Kind::Record) / 2;
    const uint64_t pieceWords = sizeof(typename Kind::Piece) / 2;
    // The record plus one more piece header must fit in the block, because a split grows the
    // record by that header.
    if (pixelWords == 0 || fixedWords + pixelWords + pieceWords > blockBytes / 2)
        return 0;
    return pixelWords;
}

template <typename Kind>
bool SplitPieces(uint16_t* words, std::size_t blockBytes, uint32_t rowsBefore)
{
    using Record = typename Kind::Record;
    using Piece = typename Kind::Piece;
    constexpr uint32_t fixedWords = sizeof(Record) / 2;
    constexpr uint32_t pieceWords = sizeof(Piece) / 2;
    if (!words || blockBytes < 2 * (fixedWords + pieceWords))
        return false;
    Record& record = *reinterpret_cast<Record*>(words);
    const uint64_t pixelWords = CheckedPixelWords<Kind>(record, blockBytes);
    // Every stated size must agree with the columns and rows before any word moves, so a rejected
    // record is left untouched.
    if (pixelWords == 0 || record.Pieces != 1 || record.Head.Length != fixedWords + pixelWords ||
        record.FirstPiece.PieceLength != pieceWords + pixelWords || record.FirstPiece.Rows != record.Rows ||
        record.FirstPiece.Columns != record.Columns)
        return false;
    if (rowsBefore == 0 || rowsBefore >= record.Rows)
        return false;

    // For an image of 100 columns and 10 rows cut after 4 rows: words1 = 52, rest = 78 and cut =
    // 50 + 52 = 102. The 78 words at 102 move to 112, which frees words 102 to 111 for the second
    // header; the ranges overlap, hence memmove.
    const uint32_t words1 = rowsBefore * RowWords(record.Columns);
    const uint32_t rest = static_cast<uint32_t>(pixelWords) - words1;
    const uint32_t cut = fixedWords + words1;
    std::memmove(words + cut + pieceWords, words + cut, std::size_t(rest) * 2);

    Piece& second = *reinterpret_cast<Piece*>(words + cut);
    // The second header describes only the rows after the cut, and its length counts its own
    // header words, as the first piece's length does.
    second.PieceLength = pieceWords + rest;
    second.Columns = record.Columns;
    second.Rows = record.Rows - rowsBefore;
    Kind::WriteSecond(record, second, rowsBefore);
    record.FirstPiece.PieceLength = pieceWords + words1;
    record.FirstPiece.Rows = rowsBefore;
    record.Pieces = 2;
    record.Head.SplitOffset = cut;
    record.Head.Length += pieceWords;
    return true;
}

template <typename Kind>
bool JoinPieces(uint16_t* words, std::size_t blockBytes)
{
    using Record = typename Kind::Record;
    using Piece = typename Kind::Piece;
    constexpr uint32_t fixedWords = sizeof(Record) / 2;
    constexpr uint32_t pieceWords = sizeof(Piece) / 2;
    if (!words || blockBytes < 2 * (fixedWords + pieceWords))
        return false;
    Record& record = *reinterpret_cast<Record*>(words);
    const uint64_t pixelWords = CheckedPixelWords<Kind>(record, blockBytes);
    if (pixelWords == 0)
        return false;
    // A one-piece record needs no move, so only a leftover split offset is cleared.
    if (record.Pieces == 1)
    {
        record.Head.SplitOffset = 0;
        return true;
    }
    // A two-piece record must be exactly one piece header longer than its head plus its pixels.
    if (record.Pieces != 2 || record.Head.Length != fixedWords + pixelWords + pieceWords)
        return false;

    const uint32_t rows1 = record.FirstPiece.Rows;
    if (rows1 == 0 || rows1 >= record.Rows)
        return false;
    const uint32_t words1 = rows1 * RowWords(record.Columns);
    const uint32_t rest = static_cast<uint32_t>(pixelWords) - words1;
    const uint32_t cut = fixedWords + words1;
    // The cut is recomputed from the first piece's rows and must match both the stored split
    // offset and the first piece's length.
    if (record.Head.SplitOffset != cut || record.FirstPiece.PieceLength != pieceWords + words1)
        return false;
    const Piece& second = *reinterpret_cast<const Piece*>(words + cut);
    if (second.PieceLength != pieceWords + rest || second.Columns != record.Columns ||
        second.Rows != record.Rows - rows1 || !Kind::CheckSecond(record, second, rows1))
        return false;

    std::memmove(words + cut, words + cut + pieceWords, std::size_t(rest) * 2);
    // The words vacated at the end are zeroed so that the block's tail matches that of a freshly
    // allocated, unsplit record.
    std::memset(words + fixedWords + pixelWords, 0, std::size_t(pieceWords) * 2);
    Kind::RestoreFirst(record);
    record.FirstPiece.PieceLength = pieceWords + static_cast<uint32_t>(pixelWords);
    record.FirstPiece.Rows = record.Rows;
    record.Pieces = 1;
    record.Head.Length -= pieceWords;
    record.Head.SplitOffset = 0;
    return true;
}

}  // namespace

bool SplitImageRecord(uint16_t* record, std::size_t blockBytes, uint32_t rowsBefore)
{
    return SplitPieces<ImagePieces>(record, blockBytes, rowsBefore);
}

bool SplitRasterRecord(uint16_t* record, std::size_t blockBytes, uint32_t rowsBefore)
{
    return SplitPieces<RasterPieces>(record, blockBytes, rowsBefore);
}

bool JoinImageRecord(uint16_t* record, std::size_t blockBytes)
{
    return JoinPieces<ImagePieces>(record, blockBytes);
}

bool JoinRasterRecord(uint16_t* record, std::size_t blockBytes)
{
    return JoinPieces<RasterPieces>(record, blockBytes);
}
