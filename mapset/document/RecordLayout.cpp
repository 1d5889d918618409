/*
 * Walks a vector record's tiles and features with bounds checks, and works out what bank placement
 * needs: fixed and joined lengths, and the split offset for a given number of bank-0 words.
 * FindCut walks features for vectors and counts whole pixel rows for rasters and images.
 * JoinedLength subtracts the piece header only when the piece count shows a cut.
 */
#include "mapset/document/RecordLayout.h"

VectorItems::VectorItems(const uint16_t* record, uint32_t words)
    : m_Record(record), m_Words(words),
      m_TilesLeft(reinterpret_cast<const VectorRecordHead*>(record)->TileCount),
      m_Position(reinterpret_cast<const VectorRecordHead*>(record)->FirstTile)
{
    // A first tile inside the head or past the record breaks the walker, so Next returns 0 at
    // once.
    if (m_Position < VectorHeadWords || m_Position > m_Words)
        m_Broken = true;
}

uint32_t VectorItems::Next()
{
    if (m_Broken)
        return 0;
    // Cleared on each call, so only the item that opens a tile reports its header.
    m_TileStart = 0;
    if (m_FeaturesLeft == 0)
    {
        // m_TileEnd is 0 before the first tile. After that, features that stop short of their
        // tile's stated size break the walk.
        if (m_Position != m_TileEnd && m_TileEnd != 0)
            return Fail();  // the features do not fill the tile
        if (m_TilesLeft == 0)
            return 0;
        --m_TilesLeft;
        if (m_Words - m_Position < VectorTileHeadWords)
            return Fail();
        const uint32_t size = WordsToU32(m_Record, m_Position);
        m_FeaturesLeft = WordsToU32(m_Record, m_Position + VectorTileFeatureCountWord);
        if (size < VectorTileHeadWords || size > m_Words - m_Position || m_FeaturesLeft == 0)
            return Fail();
        m_TileStart = m_Position;
        m_TileEnd = m_Position + size;
        m_Position += VectorTileHeadWords;
    }
    if (m_TileEnd - m_Position < VectorFeatureHeadWords)
        return Fail();
    const uint32_t size = WordsToU32(m_Record, m_Position);
    if (size < VectorFeatureHeadWords || size > m_TileEnd - m_Position)
        return Fail();
    --m_FeaturesLeft;
    m_FeatureStart = m_Position;
    m_Position += size;
    return m_Position;
}

namespace {

template <typename Record>
uint32_t PictureRowsBeforeCut(const uint16_t* words, uint32_t left)
{
    const Record& record = *reinterpret_cast<const Record*>(words);
    constexpr uint32_t fixedWords = sizeof(Record) / 2;
    const uint32_t rowWords = RowWords(record.Columns);
    // Zero when not even the fixed part plus one row fits. Subtracting from left, instead of
    // adding to the fixed part, cannot overflow.
    if (rowWords == 0 || left < fixedWords || left - fixedWords < rowWords)
        return 0;
    const uint32_t rows = (left - fixedWords) / rowWords;
    // A count that covers every row means nothing needs cutting, so it also gives 0. For example,
    // left = fixed + 2.5 rows gives 2.
    return rows < record.Rows ? rows : 0;
}

}  // namespace

std::size_t RecordSpareBytes(uint16_t type)
{
    switch (type)
    {
    case MapObjectRaster:
        return sizeof(RasterPieceHeader);
    case MapObjectImage:
        return sizeof(ImagePieceHeader);
    default:
        return 0;
    }
}

uint32_t FixedRecordWords(uint16_t type)
{
    switch (type)
    {
    case MapObjectVector:
        return VectorHeadWords;
    case MapObjectRaster:
        return RasterRecordFixedWords;
    case MapObjectImage:
        return ImageRecordFixedWords;
    default:
        return 0;
    }
}

uint32_t JoinedLength(const uint16_t* record)
{
    const MapObjectHeader& head = HeadOf(record);
    const uint32_t inserted = uint32_t(RecordSpareBytes(head.Type) / 2);
    if (inserted == 0)
        return head.Length;
    // Pieces sits at the same place relative to the first piece header in
    // both picture records; read it through the type's own layout.
    const uint32_t pieces = head.Type == MapObjectRaster ? reinterpret_cast<const RasterRecord*>(record)->Pieces
                                                         : reinterpret_cast<const ImageRecord*>(record)->Pieces;
    // Two pieces means a cut header sits inside the record; otherwise the stored length is already
    // the joined one.
    return pieces == 2 ? head.Length - inserted : head.Length;
}

uint32_t RowsBeforeCut(const uint16_t* record, uint32_t left)
{
    switch (HeadOf(record).Type)
    {
    case MapObjectRaster:
        return PictureRowsBeforeCut<RasterRecord>(record, left);
    case MapObjectImage:
        return PictureRowsBeforeCut<ImageRecord>(record, left);
    default:
        return 0;
    }
}

uint32_t FindCut(const uint16_t* record, uint32_t left)
{
    const MapObjectHeader& head = HeadOf(record);
    if (head.Type == MapObjectVector)
    {
        VectorItems items(record, head.Length);
        uint32_t cut = 0;
        // Keeps the end of the last item that lies within left, or 0 when none does. The first
        // item of a tile spans the tile's header, so a cut never separates a header from its first
        // feature.
        for (uint32_t end = items.Next(); end != 0 && end <= left; end = items.Next())
            cut = end;
        return cut;
    }
    const uint32_t rows = RowsBeforeCut(record, left);
    if (rows == 0)
        return 0;
    const uint32_t fixedWords = FixedRecordWords(head.Type);
    const uint32_t columns = head.Type == MapObjectRaster ? reinterpret_cast<const RasterRecord*>(record)->Columns
                                                          : reinterpret_cast<const ImageRecord*>(record)->Columns;
    // For example, 3 rows of 10 words give the fixed words plus 30.
    return fixedWords + rows * RowWords(columns);
}
