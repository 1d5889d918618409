#include "mapset/document/RecordCheck.h"

#include <cstring>

#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PolyLineV1.h"
#include "mapset/document/RecordLayout.h"
#include "mapset/records/ObjectRecords.h"

namespace {

// Symbol tables of a vector record, in the order their sections are written.
enum SymbolTableIndex
{
    PointTable,
    LineTable,
    AreaTable,
    SymbolTableCount
};

// An icon: depth and flag word (0x80 with depth code 0 or 3), width, height,
// then the pixel words.
constexpr uint32_t IconHeadWords = 3;
constexpr uint16_t IconPixelsFollow = 0x80;
// Five arrays of one receiver real per symbol.
constexpr uint32_t ValueWordsPerSymbol = 5 * 2;

// Point and polygon features share one layout: head, u32 label start, box,
// u16 point count at word 13, u32 points start at word 14, then the label
// and the points.
constexpr uint32_t PointListFixedWords = UID_PointsV1::FixedWords;
constexpr uint32_t LabelStartWord = 3;
constexpr uint32_t PointListCountWord = 13;
constexpr uint32_t PointListStartWord = 14;
// A polyline's part count sits at word 13 too, its offsets from word 14.
constexpr uint32_t PolyLinePartCountWord = 13;

// A polygon point's role (bits 3-4 of its first word) and level (bits 0-2).
enum FanRole
{
    FanCentre = 1,
    FanFirstRim = 2,
    FanNextRim = 3
};

// Whether a text field of 'words' words ends in a zero byte.
bool EndsInZero(const uint16_t* field, uint32_t words)
{
    return words != 0 && (field[words - 1] & 0xFF00) == 0;
}

// A block of 'count' u32 offsets (from the block's start) followed by the
// entries they point to, one after another, up to 'end'. Entry i lies from
// its offset to the next one's, the last up to 'end'.
template <typename Entry>
bool IsWellFormedBlock(const uint16_t* block, uint32_t words, uint32_t count, Entry entry)
{
    if (uint64_t(count) * 2 > words || WordsToU32(block, 0) != count * 2)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t at = WordsToU32(block, 2 * i);
        const uint32_t end = i + 1 < count ? WordsToU32(block, 2 * (i + 1)) : words;
        if (end <= at || end > words || !entry(block + at, end - at))
            return false;
    }
    return true;
}

bool IsWellFormedIcon(const uint16_t* icon, uint32_t words)
{
    if (words < IconHeadWords || (icon[0] != IconPixelsFollow && icon[0] != (IconPixelsFollow | 3)))
        return false;
    const uint32_t perWord = icon[0] == IconPixelsFollow ? 8 : 5;
    const uint64_t pixelWords = uint64_t((icon[1] + perWord - 1) / perWord) * icon[2];
    return IconHeadWords + pixelWords == words;
}

// One symbol section from 'at': names, icons (twice for points), values;
// 'at' moves behind it. A table without symbols has no section and states
// no offsets.
bool IsWellFormedSection(const uint16_t* record, uint32_t words, uint32_t& at, uint16_t count,
                         const uint32_t* blocks, int blockCount)
{
    if (count == 0)
    {
        for (int b = 0; b < blockCount; ++b)
            if (blocks[b] != 0)
                return false;
        return true;
    }
    // Each block ends where the next begins; the values take the rest.
    const uint32_t values = blocks[blockCount - 1];
    if (blocks[0] != at || values > words || uint64_t(values) + uint64_t(count) * ValueWordsPerSymbol > words)
        return false;
    for (int b = 0; b + 1 < blockCount; ++b)
    {
        const uint32_t start = blocks[b], end = blocks[b + 1];
        if (end <= start || end > values)
            return false;
        const bool ok = b == 0 ? IsWellFormedBlock(record + start, end - start, count, EndsInZero)
                               : IsWellFormedBlock(record + start, end - start, count, IsWellFormedIcon);
        if (!ok)
            return false;
    }
    at = values + count * ValueWordsPerSymbol;
    return true;
}

// The symbol sections lie end to end from the head on; 'end' becomes the
// place behind the last.
bool AreWellFormedSymbols(const uint16_t* record, uint32_t words, uint32_t& end, uint16_t counts[SymbolTableCount])
{
    const VectorRecordHead& head = *reinterpret_cast<const VectorRecordHead*>(record);
    const VectorSymbolTable3& points = head.PointSymbols;
    const VectorSymbolTable& lines = head.LineSymbols;
    const VectorSymbolTable& areas = head.AreaSymbols;
    const uint32_t pointBlocks[] = {points.Names, points.Icons, points.Icons2, points.Values};
    const uint32_t lineBlocks[] = {lines.Names, lines.Icons, lines.Values};
    const uint32_t areaBlocks[] = {areas.Names, areas.Icons, areas.Values};
    counts[PointTable] = points.Count;
    counts[LineTable] = lines.Count;
    counts[AreaTable] = areas.Count;
    end = VectorHeadWords;
    return IsWellFormedSection(record, words, end, points.Count, pointBlocks, 4) &&
           IsWellFormedSection(record, words, end, lines.Count, lineBlocks, 3) &&
           IsWellFormedSection(record, words, end, areas.Count, areaBlocks, 3);
}

// A label right behind the fixed words, up to 'next' (words from the
// feature's start, inside its 'size' words), that ends in a zero byte; none
// when the kind has no label. 'fixedEnd' lies inside the feature.
bool IsLabelPlaced(const uint16_t* feature, uint32_t size, bool labelled, uint32_t labelStart, uint32_t fixedEnd,
                   uint32_t next)
{
    if (!labelled)
        return labelStart == 0 && next == fixedEnd;
    return labelStart == fixedEnd && next > labelStart && next <= size &&
           EndsInZero(feature + labelStart, next - labelStart);
}

// Triangle fans: each fan a centre, a first rim vertex and a next one, then
// more rim vertices, a new first rim vertex starting another run; all at
// level 0.
bool AreFans(const uint16_t* points, uint32_t count)
{
    int last = 0;  // role of the point before, 0 at the start
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t word = points[i * UID_PackedPointV1::WordCount];
        const int role = (word >> 3) & 3;
        if ((word & 7) != 0)
            return false;
        const bool follows = role == FanCentre    ? (last == 0 || last == FanNextRim)
                             : role == FanFirstRim ? (last == FanCentre || last == FanNextRim)
                             : role == FanNextRim  ? (last == FanFirstRim || last == FanNextRim)
                                                   : false;
        if (!follows)
            return false;
        last = role;
    }
    return last == FanNextRim;
}

bool IsWellFormedFeature(const uint16_t* feature, uint32_t size, const uint16_t counts[SymbolTableCount])
{
    const uint16_t kindWord = feature[2];
    const int kind = (kindWord >> 2) & 0xF;
    const uint32_t symbol = kindWord >> 6;
    const bool labelled = (kind & 1) != 0;
    if ((kindWord & 3) != 0 || kind > FeatureMultiPointLabel)
        return false;
    const int table = kind == FeaturePolyLine || kind == FeaturePolyLineLabel ? LineTable
                      : kind == FeaturePolygon || kind == FeaturePolygonLabel ? AreaTable
                                                                              : PointTable;
    if (symbol >= counts[table])
        return false;

    switch (kind)
    {
    case FeaturePoint:
    case FeaturePointLabel:
    {
        // Head, one packed point, the label to the end.
        const uint32_t fixed = UID_FeatureV1::HeadWords + UID_PackedPointV1::WordCount;
        return labelled ? size > fixed && EndsInZero(feature + fixed, size - fixed) : size == fixed;
    }
    case FeaturePolyLine:
    case FeaturePolyLineLabel:
    {
        // At least one part: its two offsets follow the fixed words.
        if (size < UID_PolyLineV1::FixedWords + 4)
            return false;
        const uint32_t parts = feature[PolyLinePartCountWord];
        const uint64_t fixedEnd = UID_PolyLineV1::FixedWords + 2 * (uint64_t(parts) + 1);
        if (parts == 0 || fixedEnd > size)
            return false;
        // Part offsets: the first point of each part, then the feature's end;
        // never decreasing, whole points apart.
        const uint16_t* offsets = feature + UID_PolyLineV1::FixedWords;
        const uint32_t first = WordsToU32(offsets, 0);
        if (first >= size || WordsToU32(offsets, 2 * parts) != size ||
            !IsLabelPlaced(feature, size, labelled, WordsToU32(feature, LabelStartWord), uint32_t(fixedEnd), first))
            return false;
        for (uint32_t k = 1; k <= parts; ++k)
        {
            const uint32_t at = WordsToU32(offsets, 2 * k);
            if (at < WordsToU32(offsets, 2 * (k - 1)) || at > size ||
                (at - first) % UID_PackedPointV1::WordCount != 0)
                return false;
        }
        return true;
    }
    default:
    {
        // Multipoints and polygons.
        if (size < PointListFixedWords)
            return false;
        const uint32_t points = feature[PointListCountWord];
        const uint32_t start = WordsToU32(feature, PointListStartWord);
        if (points == 0 || uint64_t(start) + uint64_t(points) * UID_PackedPointV1::WordCount != size ||
            !IsLabelPlaced(feature, size, labelled, WordsToU32(feature, LabelStartWord), PointListFixedWords, start))
            return false;
        return kind == FeatureMultiPoint || kind == FeatureMultiPointLabel || AreFans(feature + start, points);
    }
    }
}

bool IsWellFormedVector(const uint16_t* record, uint32_t words)
{
    uint16_t counts[SymbolTableCount];
    uint32_t sectionsEnd = 0;
    if (!AreWellFormedSymbols(record, words, sectionsEnd, counts) ||
        reinterpret_cast<const VectorRecordHead*>(record)->FirstTile != sectionsEnd)
        return false;
    VectorItems items(record, words);
    for (uint32_t end = items.Next(); end != 0; end = items.Next())
    {
        const uint32_t start = items.GetFeatureStart();
        if (!IsWellFormedFeature(record + start, end - start, counts))
            return false;
    }
    if (items.IsBroken())
        return false;
    // Tiles dropped by the builder may leave 16 zero words each at the end.
    const uint32_t end = items.GetPosition();
    if ((words - end) % VectorTileHeadWords != 0)
        return false;
    for (uint32_t i = end; i < words; ++i)
        if (record[i] != 0)
            return false;
    return true;
}

bool SameReal48(const Real48Field& a, const Real48Field& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename Record, typename Piece>
bool IsWellFormedPicture(const uint16_t* words, uint32_t length)
{
    const Record& record = *reinterpret_cast<const Record*>(words);
    constexpr uint32_t fixedWords = sizeof(Record) / 2;
    constexpr uint32_t pieceWords = sizeof(Piece) / 2;
    const uint64_t pixelWords = uint64_t(RowWords(record.Columns)) * record.Rows;
    return record.Columns != 0 && record.Rows != 0 && record.Pieces == 1 && length == fixedWords + pixelWords &&
           record.FirstPiece.PieceLength == pieceWords + pixelWords && record.FirstPiece.Columns == record.Columns &&
           record.FirstPiece.Rows == record.Rows;
}

bool IsWellFormedRaster(const uint16_t* words, uint32_t length)
{
    const RasterRecord& record = *reinterpret_cast<const RasterRecord*>(words);
    const RasterPieceHeader& piece = record.FirstPiece;
    return IsWellFormedPicture<RasterRecord, RasterPieceHeader>(words, length) &&
           SameReal48(piece.North, record.North) && SameReal48(piece.South, record.South) &&
           SameReal48(piece.West, record.West) && SameReal48(piece.East, record.East);
}

bool IsWellFormedImage(const uint16_t* words, uint32_t length)
{
    const ImageRecord& record = *reinterpret_cast<const ImageRecord*>(words);
    return IsWellFormedPicture<ImageRecord, ImagePieceHeader>(words, length) && record.FirstPiece.Reserved == 0 &&
           record.FirstPiece.FirstRow == 0;
}

}  // namespace

bool IsWellFormedRecord(const uint16_t* record, uint32_t words)
{
    if (words < sizeof(MapObjectHeader) / 2)
        return false;
    const MapObjectHeader& head = HeadOf(record);
    const uint32_t fixedWords = FixedRecordWords(head.Type);
    if (head.Magic != MapObjectMagic || fixedWords == 0 || words < fixedWords || head.Length != words)
        return false;
    if (head.SplitOffset != 0 && head.SplitOffset != head.Length)
        return false;
    switch (head.Type)
    {
    case MapObjectVector:
        return IsWellFormedVector(record, words);
    case MapObjectRaster:
        return IsWellFormedRaster(record, words);
    default:
        return IsWellFormedImage(record, words);
    }
}
