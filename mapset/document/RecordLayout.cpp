#include "mapset/document/RecordLayout.h"

namespace {

// Tile header: u32 size in words at word 0, u32 feature count at word 14.
constexpr uint32_t TileHeaderWords = 16;
constexpr uint32_t TileFeatureCountWord = 14;
// A feature is at least its head: u32 size and the kind and symbol word.
constexpr uint32_t FeatureHeadWords = 3;

const VectorRecordHead& VectorHeadOf(const uint16_t* record)
{
    return *reinterpret_cast<const VectorRecordHead*>(record);
}

// The items a vector record may be cut before: a tile header together with
// the tile's first feature, then each further feature of the tile. Walks the
// tile area of a record of 'words' words; Next gives the end of the next item
// or 0 when the tiles are done or do not fit the record (Broken then says so).
class VectorItems
{
public:
    VectorItems(const uint16_t* record, uint32_t words)
        : m_Record(record), m_Words(words), m_TilesLeft(VectorHeadOf(record).TileCount),
          m_Position(VectorHeadOf(record).FirstTile)
    {
        if (m_Position < VectorHeadWords || m_Position > m_Words)
            m_Broken = true;
    }

    uint32_t Next()
    {
        if (m_Broken)
            return 0;
        if (m_FeaturesLeft == 0)
        {
            if (m_Position != m_TileEnd && m_TileEnd != 0)
                return Fail();  // the features do not fill the tile
            if (m_TilesLeft == 0)
                return 0;
            --m_TilesLeft;
            if (m_Words - m_Position < TileHeaderWords)
                return Fail();
            const uint32_t size = WordsToU32(m_Record, m_Position);
            m_FeaturesLeft = WordsToU32(m_Record, m_Position + TileFeatureCountWord);
            if (size < TileHeaderWords || size > m_Words - m_Position || m_FeaturesLeft == 0)
                return Fail();
            m_TileEnd = m_Position + size;
            m_Position += TileHeaderWords;
        }
        if (m_TileEnd - m_Position < FeatureHeadWords)
            return Fail();
        const uint32_t size = WordsToU32(m_Record, m_Position);
        if (size < FeatureHeadWords || size > m_TileEnd - m_Position)
            return Fail();
        --m_FeaturesLeft;
        m_Position += size;
        return m_Position;
    }

    bool IsBroken() const { return m_Broken; }
    // Behind the last item once Next returned 0.
    uint32_t GetPosition() const { return m_Position; }

private:
    uint32_t Fail()
    {
        m_Broken = true;
        return 0;
    }

    const uint16_t* m_Record;
    uint32_t m_Words;
    uint32_t m_TilesLeft;
    uint32_t m_Position;
    uint32_t m_FeaturesLeft = 0;
    uint32_t m_TileEnd = 0;
    bool m_Broken = false;
};

bool IsWellFormedVector(const uint16_t* record, uint32_t words)
{
    VectorItems items(record, words);
    while (items.Next() != 0)
    {
    }
    if (items.IsBroken())
        return false;
    // Tiles dropped by the builder leave 16 zero words each at the end.
    const uint32_t end = items.GetPosition();
    if ((words - end) % TileHeaderWords != 0)
        return false;
    for (uint32_t i = end; i < words; ++i)
        if (record[i] != 0)
            return false;
    return true;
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

template <typename Record>
uint32_t PictureRowsBeforeCut(const uint16_t* words, uint32_t left)
{
    const Record& record = *reinterpret_cast<const Record*>(words);
    constexpr uint32_t fixedWords = sizeof(Record) / 2;
    const uint32_t rowWords = RowWords(record.Columns);
    if (rowWords == 0 || left < fixedWords || left - fixedWords < rowWords)
        return 0;
    const uint32_t rows = (left - fixedWords) / rowWords;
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
    return pieces == 2 ? head.Length - inserted : head.Length;
}

bool IsWellFormedRecord(const uint16_t* record, uint32_t words)
{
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
        return IsWellFormedPicture<RasterRecord, RasterPieceHeader>(record, words);
    default:
        return IsWellFormedPicture<ImageRecord, ImagePieceHeader>(record, words);
    }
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
    return fixedWords + rows * RowWords(columns);
}
