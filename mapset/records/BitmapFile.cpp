/*
 * Validates a bitmap file held in memory before any of its offsets are used. It reads the pixel
 * offset from the file header and copies out the info header. It then checks depth, compression
 * and colour count, and checks that the colour table's end and every pixel row fit within 'count'.
 * On success it fills the optional view with pointers into the caller's bytes, so the view is
 * usable only while those bytes live.
 */
#include "mapset/records/BitmapFile.h"

#include <cstring>

namespace {

constexpr std::size_t FileHeaderBytes = 14;

uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value;
    // Header fields sit at unaligned offsets (the pixel offset is at byte 10), so they are copied
    // out rather than read through a cast pointer.
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

bool CheckBitmapFile(const uint8_t* bytes, std::size_t count, BitmapFileView* view)
{
    // At least 14 + 40 = 54 bytes are required, so the header copy below stays in range.
    if (!bytes || count < FileHeaderBytes + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint64_t pixelOffset = ReadU32(bytes + 10);

    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes + FileHeaderBytes, sizeof header);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > count - FileHeaderBytes)
        return false;
    // A negative height means top-down rows; INT32_MIN is refused so that its row count still fits
    // the int32 Height of the view.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN || header.biPlanes != 1)
        return false;
    const uint32_t depth = header.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return false;
    uint64_t masks = 0;
    if (header.biCompression == BI_BITFIELDS)
    {
        if (depth != 16 && depth != 32)
            return false;
        // A plain info header is followed by the three masks; later headers hold them.
        if (header.biSize == sizeof(BITMAPINFOHEADER))
            masks = 3 * sizeof(DWORD);
    }
    else if (header.biCompression != BI_RGB)
        return false;

    uint64_t colors = header.biClrUsed;
    if (depth <= 8)
    {
        // With biClrUsed 0 the full table is implied: a 4-bit file then has 16 entries.
        const uint64_t most = uint64_t(1) << depth;
        if (colors == 0)
            colors = most;
        if (colors > most)
            return false;
    }
    else if (colors > 256)
        return false;

    // Worked case: 8 bits, biSize 40, biClrUsed 0 gives 14 + 40 + 0 + 256 * 4 = 1078.
    const uint64_t tableEnd = FileHeaderBytes + uint64_t(header.biSize) + masks + colors * sizeof(RGBQUAD);
    const uint64_t rows = header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight)) : uint64_t(header.biHeight);
    // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8 words, 32
    // bytes.
    const uint64_t pitch = ((uint64_t(header.biWidth) * depth + 31) / 32) * 4;
    const uint64_t imageBytes = pitch * rows;
    // pixelOffset is checked against count before the subtraction, so count - pixelOffset cannot
    // wrap; all sums are 64-bit.
    if (tableEnd > count || pixelOffset < tableEnd || pixelOffset > count || imageBytes > count - pixelOffset)
        return false;

    if (view)
    {
        view->Info = reinterpret_cast<const BITMAPINFO*>(bytes + FileHeaderBytes);
        view->Bits = bytes + pixelOffset;
        view->Width = header.biWidth;
        view->Height = static_cast<int32_t>(rows);
    }
    return true;
}
