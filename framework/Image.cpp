/*
 * Loads a bitmap resource as a DIB section and records its width, height and bits per pixel. It
 * draws the bitmap through a temporary memory device context. Destroy frees the bitmap and zeroes
 * the sizes.
 */
#include "framework/Image.h"

bool CImage::LoadFromResource(HINSTANCE instance, UINT id)
{
    Destroy();
    m_Bitmap = static_cast<HBITMAP>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!m_Bitmap)
        return false;
    DIBSECTION section = {};
    // A shorter answer means no DIB section description was filled in, so the picture is dropped
    // rather than kept with unknown sizes.
    if (::GetObjectW(m_Bitmap, sizeof section, &section) != sizeof section) {
        Destroy();
        return false;
    }
    m_Width = section.dsBm.bmWidth;
    m_Height = section.dsBm.bmHeight;
    m_BitsPerPixel = section.dsBm.bmBitsPixel;
    return true;
}

void CImage::Destroy()
{
    if (m_Bitmap)
        ::DeleteObject(m_Bitmap);
    m_Bitmap = nullptr;
    m_Width = m_Height = m_BitsPerPixel = 0;
}

BOOL CImage::BitBlt(HDC dc, int x, int y, DWORD rop) const
{
    if (!m_Bitmap)
        return FALSE;
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory)
        return FALSE;
    HGDIOBJ old = ::SelectObject(memory, m_Bitmap);
    BOOL result = ::BitBlt(dc, x, y, m_Width, m_Height, memory, 0, 0, rop);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return result;
}
