// Pictures, bitmap files and pixel reads shared by the record tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapset/records/DibImage.h"
#include "mapset/records/GdiplusSession.h"
#include "mapset/records/UIDImage.h"

// Colour of the pixel at (x, y), y from the top, as 0xRRGGBB.
using PixelColour = std::function<uint32_t(int x, int y)>;

inline uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red << 16 | green << 8 | blue;
}

// A 24-bit bitmap file, rows stored bottom-up.
std::vector<uint8_t> MakeBitmapFile(int width, int height, const PixelColour& colour);
// A 24-bit GDI+ bitmap.
std::unique_ptr<Gdiplus::Bitmap> MakePicture(int width, int height, const PixelColour& colour);
// A 4-bit picture with the given colour table and values.
std::unique_ptr<DibImage> Make4BitPicture(int width, int height, const std::vector<RGBQUAD>& table,
                                          const std::function<int(int x, int y)>& value);

// The code of pixel (x, y), y from the top of the picture, in 2-bit or
// 3-bit words.
int CodeAt(const UIDImageBase& image, uint32_t x, uint32_t y);
// Every code, row by row from the top.
std::vector<int> Codes(const UIDImageBase& image);
