/*
 * Builds and manages a 4-bit top-down DIB section selected into its own memory DC, so GDI drawing
 * through GetDC and direct nibble access through the index methods reach the same pixels. Create
 * always starts from Destroy, so a failed Create leaves IsNull true. The colour table is mirrored
 * in m_Colors for GetColorTable and FindIndex. FillIndex and CopyIndices call GdiFlush before
 * touching the bits, so that batched GDI drawing has landed first.
 */
#include "views/preview/PreviewImage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

bool PreviewImage::Create(int width, int height, const RGBQUAD colors[16])
{
    Destroy();
    if (width <= 0 || height <= 0)
        return false;
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colors[16];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A negative height makes a top-down DIB, so row y starts at m_Bits + y * m_Stride.
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 4;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 16;
    std::memcpy(info.colors, colors, sizeof info.colors);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
    {
        // Anything already made is released on failure, leaving the picture null as Destroy left
        // it.
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
    {
        DeleteObject(bitmap);
        return false;
    }
    m_Bitmap = bitmap;
    m_DC = dc;
    // The old bitmap is kept so that Destroy can select it back before deleting the DC and the
    // bitmap.
    m_OldBitmap = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    m_Bits = static_cast<uint8_t*>(bits);
    m_Width = width;
    m_Height = height;
    // Rows are padded to whole 32-bit words at 4 bits a pixel: a width of 9 gives (36 + 31) / 32 *
    // 4 = 8 bytes.
    m_Stride = ((width * 4 + 31) / 32) * 4;
    std::memcpy(m_Colors, colors, sizeof m_Colors);
    // A new picture starts with every pixel at index 0.
    std::memset(m_Bits, 0, std::size_t(m_Stride) * std::size_t(height));
    return true;
}

void PreviewImage::Destroy()
{
    if (m_DC)
    {
        // The bitmap is deselected first, since a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(m_DC, m_OldBitmap);
        DeleteDC(m_DC);
    }
    if (m_Bitmap)
        DeleteObject(m_Bitmap);
    m_DC = nullptr;
    m_Bitmap = nullptr;
    m_OldBitmap = nullptr;
    m_Bits = nullptr;
    m_Width = m_Height = m_Stride = 0;
}

void PreviewImage::SetColorTable(UINT first, UINT count, const RGBQUAD* colors)
{
    if (!m_DC || first >= 16)
        return;
    // The count is clamped to the table's end: first 14 with count 5 copies 2 entries.
    count = std::min<UINT>(count, 16 - first);
    // The mirror and the DIB's own table are updated together, so FindIndex matches what is drawn.
    std::memcpy(m_Colors + first, colors, count * sizeof(RGBQUAD));
    ::SetDIBColorTable(m_DC, first, count, colors);
}

void PreviewImage::GetColorTable(RGBQUAD colors[16]) const
{
    std::memcpy(colors, m_Colors, sizeof m_Colors);
}

void PreviewImage::FillIndex(const RECT& rect, uint8_t index)
{
    const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, m_Width);
    const int top = std::max<int>(rect.top, 0), bottom = std::min<int>(rect.bottom, m_Height);
    if (!m_Bits || left >= right || top >= bottom)
        return;
    // GDI may still hold batched drawing to the section, and flushing keeps it from landing after
    // these writes.
    GdiFlush();
    // Both nibbles are set, so one byte covers two pixels.
    const uint8_t pair = uint8_t((index << 4) | (index & 0x0F));
    for (int y = top; y < bottom; ++y)
    {
        // An odd start pixel shares its byte with its left neighbour, so it is set alone: left 3,
        // right 10 sets pixel 3, then the memset fills bytes 2..4 (pixels 4..9), with no tail.
        int x = left;
        if (x & 1)
            SetIndex(x++, y, index);
        const int whole = (right - x) / 2;
        if (whole > 0)
        {
            std::memset(RowPointer(y) + x / 2, pair, std::size_t(whole));
            x += whole * 2;
        }
        // A single right-hand pixel is left over when the aligned span is odd: left 2, right 7
        // ends with pixel 6.
        if (x < right)
            SetIndex(x, y, index);
    }
}

void PreviewImage::CopyIndices(const PreviewImage& from, int fromX, int fromY, PreviewImage& to, int toX, int toY,
                               int width, int height)
{
    if (!from.m_Bits || !to.m_Bits)
        return;
    GdiFlush();
    for (int dy = 0; dy < height; ++dy)
    {
        const int sy = fromY + dy, ty = toY + dy;
        // Rows and columns outside either picture are skipped one by one, so negative offsets or
        // oversized blocks copy only the overlap.
        if (sy < 0 || sy >= from.m_Height || ty < 0 || ty >= to.m_Height)
            continue;
        for (int dx = 0; dx < width; ++dx)
        {
            const int sx = fromX + dx, tx = toX + dx;
            if (sx < 0 || sx >= from.m_Width || tx < 0 || tx >= to.m_Width)
                continue;
            // Pixels are copied one at a time, since the nibble positions in the two pictures need
            // not line up.
            to.SetIndex(tx, ty, from.GetIndex(sx, sy));
        }
    }
}

int PreviewImage::FindIndex(COLORREF color) const
{
    for (int i = 0; i < 16; ++i)
        if (RGB(m_Colors[i].rgbRed, m_Colors[i].rgbGreen, m_Colors[i].rgbBlue) == (color & 0xFFFFFF))
            return i;
    return -1;
}
