// A picture held as a device-independent section: loaded from a bitmap
// resource and drawn whole with a raster operation.
#pragma once

#include <windows.h>

class CImage {
public:
    CImage() = default;
    ~CImage() { Destroy(); }
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Replaces the picture with bitmap resource id of instance; false (and
    // no picture) when it cannot be loaded.
    bool LoadFromResource(HINSTANCE instance, UINT id);
    void Destroy();
    bool IsNull() const { return m_Bitmap == nullptr; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBPP() const { return m_BitsPerPixel; }
    operator HBITMAP() const { return m_Bitmap; }

    // Draws the whole picture with its top-left corner at x, y.
    BOOL BitBlt(HDC dc, int x, int y, DWORD rop = SRCCOPY) const;

private:
    HBITMAP m_Bitmap = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_BitsPerPixel = 0;
};
