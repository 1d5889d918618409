// What the map set needs to know of a record's layout: the block a record is
// held in, its length when joined, the walk over a vector record's tiles and
// features, and where a record can be cut between the two memory banks.
//
// Records handed to these functions lie in aligned record blocks; lengths and
// offsets are 16-bit words. Apart from the walker, which checks what it
// walks, they read records that passed IsWellFormedRecord (RecordCheck.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "mapset/records/ObjectRecords.h"

// Bytes a record block holds beyond the record: room for the piece header a
// cut inserts (raster 36, image 20, vector and others 0).
std::size_t RecordSpareBytes(uint16_t type);

// Head fields read from a record that may be cut.
inline const MapObjectHeader& HeadOf(const uint16_t* record)
{
    return *reinterpret_cast<const MapObjectHeader*>(record);
}
inline MapObjectHeader& HeadOf(uint16_t* record)
{
    return *reinterpret_cast<MapObjectHeader*>(record);
}

// The least length a record of the type can have (head and first piece
// header, or the vector head); 0 for an unknown type.
uint32_t FixedRecordWords(uint16_t type);

// The record's length without the piece header a cut inserted.
uint32_t JoinedLength(const uint16_t* record);

// A vector tile: u32 size in words at word 0, u32 feature count at word 14,
// the features from word 16. A feature: u32 size in words, then its kind and
// symbol word.
constexpr uint32_t VectorTileHeadWords = 16;
constexpr uint32_t VectorTileFeatureCountWord = 14;
constexpr uint32_t VectorFeatureHeadWords = 3;

// The items a vector record may be cut before: a tile header together with
// the tile's first feature, then each further feature of the tile. Walks the
// tile area of a record of 'words' words; Next gives the end of the next item,
// or 0 when the tiles are done or do not fit the record (IsBroken then says
// so). Every tile holds at least one feature and its features fill it.
class VectorItems
{
public:
    VectorItems(const uint16_t* record, uint32_t words);

    uint32_t Next();
    bool IsBroken() const { return m_Broken; }
    // Behind the last item once Next returned 0.
    uint32_t GetPosition() const { return m_Position; }
    // The feature of the item Next gave last, and the tile header it began
    // with (0 when it continued a tile).
    uint32_t GetFeatureStart() const { return m_FeatureStart; }
    uint32_t GetTileStart() const { return m_TileStart; }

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
    uint32_t m_FeatureStart = 0;
    uint32_t m_TileStart = 0;
    bool m_Broken = false;
};

// Where a joined record can be cut when 'left' words of bank 0 remain
// (left < its length): the split offset, or 0 when not even its head and
// first pixel row or first feature fit. A raster or image is cut at a pixel
// row; a vector before a feature or a tile header, and after its last tile
// when every feature fits (the rest is the zero tail of dropped tiles). The
// record is read only.
uint32_t FindCut(const uint16_t* record, uint32_t left);

// Pixel rows before a raster or image cut at 'left' words (0 when none fit).
uint32_t RowsBeforeCut(const uint16_t* record, uint32_t left);

// Little-endian 32-bit value at a word offset.
inline uint32_t WordsToU32(const uint16_t* words, uint32_t offset)
{
    return uint32_t(words[offset]) | (uint32_t(words[offset + 1]) << 16);
}
