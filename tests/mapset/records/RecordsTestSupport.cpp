/*
 * Builds test inputs from a per-pixel callback in three forms: a 24-bit bitmap file in memory, a
 * GDI+ bitmap, and a 4-bit DibImage with a given colour table. It also reads the 2-bit or 3-bit
 * codes back out of a converted UIDImageBase. The callbacks take y from the top, so the file
 * writer reverses the row order while the GDI+ writer fills rows in order. CodeAt reverses y as
 * well, because converted images store the bottom row first. MakePicture starts GDI+ itself, so
 * callers need no setup of their own.
 */
#include "RecordsTestSupport.h"

#include <cstring>

#include "mapset/records/ObjectRecords.h"

std::vector<uint8_t> MakeBitmapFile(int width, int height, const PixelColour& colour)
{
    // Each row is padded to a multiple of 4 bytes: a width of 13 gives 39 bytes, rounded up to 40,
    // while a width of 24 gives exactly 72.
    const std::size_t pitch = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    // Pixels start right after the 14-byte file header and the info header, since 24-bit pixels
    // carry no colour table.
    const std::size_t offset = 14 + sizeof(BITMAPINFOHEADER);
    std::vector<uint8_t> file(offset + pitch * static_cast<std::size_t>(height));
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t size = static_cast<uint32_t>(file.size());
    std::memcpy(&file[2], &size, 4);
    const uint32_t bits = static_cast<uint32_t>(offset);
    std::memcpy(&file[10], &bits, 4);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(&file[14], &header, sizeof header);
    for (int y = 0; y < height; ++y)
    {
        // Top row y = 0 is written into the last stored row, so the file keeps the usual bottom-up
        // order.
        uint8_t* row = &file[offset + pitch * static_cast<std::size_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            // Bytes are stored blue, green, red, which is the reverse of the 0xRRGGBB value the
            // callback returns.
            row[3 * x] = c & 0xFF;
            row[3 * x + 1] = (c >> 8) & 0xFF;
            row[3 * x + 2] = (c >> 16) & 0xFF;
        }
    }
    return file;
}

std::unique_ptr<Gdiplus::Bitmap> MakePicture(int width, int height, const PixelColour& colour)
{
    EnsureGdiplus();
    auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat24bppRGB);
    Gdiplus::Rect rect(0, 0, width, height);
    Gdiplus::BitmapData data;
    if (picture->LockBits(&rect, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &data) != Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < height; ++y)
    {
        // The locked stride can exceed 3 * width, so each row is located by the stride, with the
        // top row first.
        uint8_t* row = static_cast<uint8_t*>(data.Scan0) + y * data.Stride;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            row[3 * x] = c & 0xFF;
            row[3 * x + 1] = (c >> 8) & 0xFF;
            row[3 * x + 2] = (c >> 16) & 0xFF;
        }
    }
    picture->UnlockBits(&data);
    return picture;
}

std::unique_ptr<DibImage> Make4BitPicture(int width, int height, const std::vector<RGBQUAD>& table,
                                          const std::function<int(int x, int y)>& value)
{
    // Unused entries get colours of their own, so that none repeats a used one.
    std::vector<RGBQUAD> full = table;
    while (full.size() < 16)
        full.push_back(MakeRgbQuad(1, 2, static_cast<uint8_t>(full.size())));
    auto picture = std::make_unique<DibImage>();
    if (!picture->Create(width, height, 4, full))
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel4(x, y, value(x, y));
    return picture;
}

int CodeAt(const UIDImageBase& image, uint32_t x, uint32_t y)
{
    const uint16_t* words = image.GetPixelData();
    const uint32_t stored = image.GetHeight() - 1 - y;  // bottom row first
    if (image.GetColorDepthCode() == 3)
    {
        // 3-bit codes pack five to a word, from bits 14..12 down to 2..0, and bit 15 is unused. A
        // width of 6 needs (6 + 4) / 5 = 2 words per row.
        const uint32_t rowWords = (image.GetWidth() + 4) / 5;
        const uint16_t word = words[stored * rowWords + x / 5];
        return (word >> (12 - 3 * (x % 5))) & 7;
    }
    // 2-bit codes pack eight to a word, with the first pixel in the top two bits. In the tests, 13
    // pixels take 2 words per row.
    const uint16_t word = words[stored * RowWords(image.GetWidth()) + x / 8];
    return (word >> (14 - 2 * (x % 8))) & 3;
}

std::vector<int> Codes(const UIDImageBase& image)
{
    std::vector<int> codes;
    for (uint32_t y = 0; y < image.GetHeight(); ++y)
        for (uint32_t x = 0; x < image.GetWidth(); ++x)
            codes.push_back(CodeAt(image, x, y));
    return codes;
}
