// A device-independent picture held in a GDI DIB section: pixel rows the
// program reads and writes directly, a colour table for indexed depths, and a
// bitmap handle that windows can draw. The image builders make their 4-bit
// previews and read their icon bitmaps with it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DibImage
{
public:
    DibImage() = default;
    ~DibImage();
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // A new top-down picture, all pixels 0; 'colors' fills the start of the
    // colour table of an indexed depth (the rest is black). False when the
    // section cannot be made; the picture is then empty.
    bool Create(int width, int height, int bitsPerPixel, const std::vector<RGBQUAD>& colors);
    // The bitmap resource 'id' of 'module', at its own depth. False when it
    // is missing or cannot be loaded; the picture is then empty.
    bool LoadFromResource(HMODULE module, int id);
    // A copy with its own section (null when it cannot be made).
    std::unique_ptr<DibImage> Copy() const;
    void Destroy();

    bool IsNull() const { return m_Bitmap == nullptr; }
    HBITMAP GetHandle() const { return m_Bitmap; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    // Bytes of one row, rows padded to 4 bytes.
    std::size_t GetPitch() const { return m_Pitch; }
    // Row y counted from the top.
    uint8_t* GetRow(int y);
    const uint8_t* GetRow(int y) const;
    const std::vector<RGBQUAD>& GetColorTable() const { return m_Colors; }
    // Replaces the colour table of an indexed picture (entries beyond the
    // depth are ignored).
    void SetColorTable(const std::vector<RGBQUAD>& colors);

    // 4-bit pictures: the value at (x, y), the left pixel in the high nibble.
    int GetPixel4(int x, int y) const;
    void SetPixel4(int x, int y, int value);

private:
    bool Attach(HBITMAP bitmap);

    HBITMAP m_Bitmap = nullptr;
    uint8_t* m_Bits = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_BitsPerPixel = 0;
    std::size_t m_Pitch = 0;
    bool m_TopDown = true;
    std::vector<RGBQUAD> m_Colors;
};

inline RGBQUAD MakeRgbQuad(uint8_t red, uint8_t green, uint8_t blue)
{
    RGBQUAD quad;
    quad.rgbRed = red;
    quad.rgbGreen = green;
    quad.rgbBlue = blue;
    quad.rgbReserved = 0;
    return quad;
}

inline bool SameColour(const RGBQUAD& a, const RGBQUAD& b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}
