/*
 * Wraps a GDI DIB section that the object owns and deletes in Destroy. Create builds a top-down
 * section with a full colour table, while LoadFromResource loads a section and Attach reads its
 * layout back. Copy rebuilds the picture through Create and copies it row by row. Each loader
 * calls Destroy first, so a failed load leaves an empty picture. GetRow maps a row counted from
 * the top onto the stored order through the pitch. The colour table is mirrored in m_Colors and
 * moved to and from the section through a temporary memory DC.
 */
#include "mapset/records/DibImage.h"

#include <cstring>

namespace {

std::size_t PitchOf(int width, int bitsPerPixel)
{
    // Example: width 5 at 4 bits is 20 bits, (20 + 31) / 32 = 1 word, so 4 bytes per row.
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

int TableSize(int bitsPerPixel)
{
    // Depths 1, 4 and 8 give 2, 16 and 256 entries; deeper pictures have no table.
    return bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
}

// The colour table held by a DIB section, read through a memory DC.
std::vector<RGBQUAD> ReadColorTable(HBITMAP bitmap, int entries)
{
    std::vector<RGBQUAD> colors;
    if (entries == 0)
        return colors;
    colors.resize(static_cast<std::size_t>(entries));
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return {};
    // The colour table functions work on the bitmap selected into a DC, and the previous object is
    // put back before the DC is deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    const UINT read = GetDIBColorTable(dc, 0, static_cast<UINT>(entries), colors.data());
    SelectObject(dc, old);
    DeleteDC(dc);
    // Shrinks to the entries actually read, which is none when the call fails.
    colors.resize(read);
    return colors;
}

void WriteColorTable(HBITMAP bitmap, const std::vector<RGBQUAD>& colors)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetDIBColorTable(dc, 0, static_cast<UINT>(colors.size()), colors.data());
    SelectObject(dc, old);
    DeleteDC(dc);
}

}  // namespace

DibImage::~DibImage()
{
    Destroy();
}

void DibImage::Destroy()
{
    if (m_Bitmap)
        DeleteObject(m_Bitmap);
    // Clearing every field makes IsNull true and lets Create or Attach start from a known state.
    m_Bitmap = nullptr;
    m_Bits = nullptr;
    m_Width = m_Height = m_BitsPerPixel = 0;
    m_Pitch = 0;
    m_TopDown = true;
    m_Colors.clear();
}

bool DibImage::Create(int width, int height, int bitsPerPixel, const std::vector<RGBQUAD>& colors)
{
    Destroy();
    if (width <= 0 || height <= 0)
        return false;
    // 16 bits is not offered here, so Copy of a 16-bit picture loaded through Attach fails and
    // gives null.
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const int entries = TableSize(bitsPerPixel);
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * static_cast<std::size_t>(entries));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    // With a negative height the first stored row is the top one, so GetRow(y) is simply y *
    // pitch.
    header->biHeight = -height;  // top-down
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bitsPerPixel);
    header->biCompression = BI_RGB;
    header->biClrUsed = static_cast<DWORD>(entries);
    // Entries past 'colors' stay black: three colours on a 4-bit picture leave entries 3 to 15
    // black.
    std::vector<RGBQUAD> table(static_cast<std::size_t>(entries), MakeRgbQuad(0, 0, 0));
    for (std::size_t i = 0; i < table.size() && i < colors.size(); ++i)
        table[i] = colors[i];
    if (!table.empty())
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), table.data(), table.size() * sizeof(RGBQUAD));

    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    if (!bitmap || !bits)
    {
        // Only a section with both a handle and bits is kept; a handle without bits is deleted
        // here.
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }
    m_Bitmap = bitmap;
    m_Bits = static_cast<uint8_t*>(bits);
    m_Width = width;
    m_Height = height;
    m_BitsPerPixel = bitsPerPixel;
    m_Pitch = PitchOf(width, bitsPerPixel);
    m_TopDown = true;
    m_Colors = table;
    return true;
}

bool DibImage::LoadFromResource(HMODULE module, int id)
{
    Destroy();
    // LR_CREATEDIBSECTION makes the result a DIB section, which Attach needs for direct access to
    // the bits.
    HANDLE loaded = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!loaded)
        return false;
    return Attach(static_cast<HBITMAP>(loaded));
}

bool DibImage::Attach(HBITMAP bitmap)
{
    DIBSECTION section;
    // GetObjectW fills the whole DIBSECTION only for a DIB section, so other bitmaps fail this
    // check. Attach owns the handle even on failure and deletes it.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits ||
        section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0)
    {
        DeleteObject(bitmap);
        return false;
    }
    m_Bitmap = bitmap;
    m_Bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    m_Width = section.dsBm.bmWidth;
    // bmHeight is positive either way; the stored orientation comes from the sign of
    // dsBmih.biHeight.
    m_Height = section.dsBm.bmHeight;
    m_BitsPerPixel = section.dsBm.bmBitsPixel;
    m_Pitch = static_cast<std::size_t>(section.dsBm.bmWidthBytes);
    m_TopDown = section.dsBmih.biHeight < 0;
    m_Colors = ReadColorTable(bitmap, TableSize(m_BitsPerPixel));
    return true;
}

std::unique_ptr<DibImage> DibImage::Copy() const
{
    if (IsNull())
        return nullptr;
    auto copy = std::make_unique<DibImage>();
    if (!copy->Create(m_Width, m_Height, m_BitsPerPixel, m_Colors))
        return nullptr;
    // GetRow on both sides means a bottom-up source becomes a top-down copy with the same row
    // order seen from the top.
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(copy->GetRow(y), GetRow(y), m_Pitch);
    return copy;
}

uint8_t* DibImage::GetRow(int y)
{
    // A bottom-up picture 10 rows high keeps row 0 in stored row 9.
    return m_Bits + static_cast<std::size_t>(m_TopDown ? y : m_Height - 1 - y) * m_Pitch;
}

const uint8_t* DibImage::GetRow(int y) const
{
    return m_Bits + static_cast<std::size_t>(m_TopDown ? y : m_Height - 1 - y) * m_Pitch;
}

void DibImage::SetColorTable(const std::vector<RGBQUAD>& colors)
{
    const std::size_t entries = static_cast<std::size_t>(TableSize(m_BitsPerPixel));
    if (IsNull() || entries == 0)
        return;
    // The table is always rebuilt at the depth's full size, black past the given colours, before
    // it is written to the section.
    m_Colors.assign(entries, MakeRgbQuad(0, 0, 0));
    for (std::size_t i = 0; i < entries && i < colors.size(); ++i)
        m_Colors[i] = colors[i];
    WriteColorTable(m_Bitmap, m_Colors);
}

int DibImage::GetPixel4(int x, int y) const
{
    // Two pixels per byte: x = 5 reads the low nibble of byte 2.
    const uint8_t pair = GetRow(y)[x / 2];
    return (x & 1) ? pair & 0x0F : pair >> 4;
}

void DibImage::SetPixel4(int x, int y, int value)
{
    // Only the low 4 bits of 'value' are stored, and the other nibble is kept.
    uint8_t& pair = GetRow(y)[x / 2];
    if (x & 1)
        pair = static_cast<uint8_t>((pair & 0xF0) | (value & 0x0F));
    else
        pair = static_cast<uint8_t>((pair & 0x0F) | ((value & 0x0F) << 4));
}
