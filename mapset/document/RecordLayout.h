// What the map set needs to know of a record's layout: the block a record is
// held in, its length when joined, whether a record that came from a file or
// a receiver is whole and consistent, and where it can be cut between the two
// memory banks.
//
// Records handed to these functions lie in aligned record blocks; lengths and
// offsets are 16-bit words.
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

// Whether a joined record (one piece) of type 1 to 3 is whole: its stated
// length is 'words', at least its fixed part; a raster or image has columns
// and rows whose pixel words make up the rest, and a single piece header
// that says so; a vector's tiles and features lie end to end inside it, each
// at least its header, and only zero words follow the last tile. The split
// offset may be 0 or the length (a record that closes bank 0); the kind
// code is not looked at.
bool IsWellFormedRecord(const uint16_t* record, uint32_t words);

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
