// Checks of a bitmap file held in memory (14-byte file header, info header,
// colour table, pixel bits) against the bytes actually there, before any of
// its offsets or sizes is used.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct BitmapFileView
{
    const BITMAPINFO* Info;  // at byte 14
    const uint8_t* Bits;     // at the pixel offset of the file header
    int32_t Width;
    int32_t Height;          // rows, whichever way they are stored
};

// True when the bytes hold an uncompressed bitmap file ("BM", an info header
// of 40 bytes or more, 1, 4, 8, 16, 24 or 32 bits per pixel, BI_RGB or, for
// 16 and 32 bits, BI_BITFIELDS) whose header, colour table and every pixel
// row lie within 'count' bytes, the pixels after the colour table.
bool CheckBitmapFile(const uint8_t* bytes, std::size_t count, BitmapFileView* view);
