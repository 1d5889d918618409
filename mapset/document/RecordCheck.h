// The structural check of a record taken from outside (a file, a receiver,
// a builder): every count, length and offset inside it, down to each symbol,
// icon, feature and point, agrees with the layout the writers use. Code that
// walks a held record (the bank placement, the previews, the send) relies on
// it and checks nothing further.
#pragma once

#include <cstdint>

// Whether a joined record (one piece) of type 1 to 3 is whole and sound. Its
// stated length is 'words', at least its fixed part, and its split offset 0
// or the length (a record that closes bank 0); the kind code is not looked
// at. Nothing outside the 'words' words is read: every offset and count is
// bounded before anything is read through it.
// - Raster and image: columns and rows whose pixel words make up the rest,
//   and one piece header that says so as the writer sets it (a raster's
//   piece edges are the record's, an image's reserved word and first row 0).
// - Vector: the point, line and area symbol sections lie end to end from the
//   head on (each name, icon and value block where its offsets say, every
//   name ending in a zero byte, every icon of depth code 0 or 3 as large as
//   its size says), then the tiles end to end, each filled by its features,
//   and only zero words after the last tile. Each feature has a kind 0 to 7
//   and a symbol index inside its table, and its label, boundaries and
//   points lie inside it as its kind writes them; a polygon's points are
//   fans at level 0.
bool IsWellFormedRecord(const uint16_t* record, uint32_t words);
