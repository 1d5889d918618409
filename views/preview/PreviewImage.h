// A 4-bit picture with a colour table of 16 entries, held as a DIB section
// with its own memory device context, so that GDI can draw into it and the
// previews can read and write its pixel indices directly.
#pragma once

#include <windows.h>

#include <cstdint>

class PreviewImage
{
public:
    PreviewImage() = default;
    ~PreviewImage() { Destroy(); }
    PreviewImage(const PreviewImage&) = delete;
    PreviewImage& operator=(const PreviewImage&) = delete;

    // Width x height pixels (both at least 1) with the 16 colours; false,
    // and no picture, when it cannot be made.
    bool Create(int width, int height, const RGBQUAD colors[16]);
    void Destroy();
    bool IsNull() const { return m_Bitmap == nullptr; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Colour-table entries; 0 without a picture.
    int GetMaxColorTableEntries() const { return m_Bitmap ? 16 : 0; }
    void SetColorTable(UINT first, UINT count, const RGBQUAD* colors);
    void GetColorTable(RGBQUAD colors[16]) const;

    // The memory DC that holds the bitmap (kept while the picture lives).
    HDC GetDC() const { return m_DC; }

    // Pixel indices, top row first; callers keep x and y inside the picture.
    uint8_t GetIndex(int x, int y) const
    {
        const uint8_t b = RowPointer(y)[x >> 1];
        return (x & 1) ? (b & 0x0F) : uint8_t(b >> 4);
    }
    void SetIndex(int x, int y, uint8_t index)
    {
        uint8_t& b = RowPointer(y)[x >> 1];
        b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index << 4));
    }
    // Every pixel of the rectangle (clipped to the picture) := index.
    void FillIndex(const RECT& rect, uint8_t index);
    // Copies a width x height block of indices between two pictures
    // (clipped to both).
    static void CopyIndices(const PreviewImage& from, int fromX, int fromY, PreviewImage& to, int toX, int toY,
                            int width, int height);

    // The colour-table entry (first match) of a colour, or -1.
    int FindIndex(COLORREF color) const;

private:
    uint8_t* RowPointer(int y) const { return m_Bits + std::ptrdiff_t(y) * m_Stride; }

    HBITMAP m_Bitmap = nullptr;
    HBITMAP m_OldBitmap = nullptr;
    HDC m_DC = nullptr;
    uint8_t* m_Bits = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_Stride = 0;
    RGBQUAD m_Colors[16] = {};
};
