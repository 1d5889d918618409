/*
 * Converts a GDI+ picture into one grey byte per pixel, stored in row strips, and counts a
 * 256-entry histogram as each strip is filled. A four-level palette is then derived from that
 * histogram. Create must succeed before Draw, which refuses a picture whose size differs from the
 * one given to the constructor. Draw either locks bitmap pixels directly or renders other images
 * onto a canvas one strip high. Both paths pass each strip through GreyFromPixels and CountRows,
 * then poll a MessagePump and check the cancel flag. MakePalette reads only the histogram, so it
 * follows a completed Draw.
 */
#include "mapset/records/GreyLevelImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mapset/UID_FeatureV1.h"
#include "mapset/records/GdiplusSession.h"

namespace {

// Rows of one strip: about 1 MB of grey bytes, 4 MB of 32-bit colour.
constexpr uint32_t StripBytes = 1u << 20;

bool Cancelled(const int* cancel)
{
    // The volatile read fetches the flag afresh after each dispatch, because a message handler run
    // by the pump may have set it.
    return cancel && *static_cast<const volatile int*>(cancel) != 0;
}

// One strip's grey values from locked pixels of the given format.
void GreyFromPixels(const Gdiplus::BitmapData& data, Gdiplus::PixelFormat format, const uint8_t* indexGrey,
                    uint8_t* out, uint32_t width)
{
    for (uint32_t y = 0; y < data.Height; ++y)
    {
        // The row offset is computed as signed, so a negative Stride steps backwards through
        // memory.
        const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        uint8_t* grey = out + static_cast<std::size_t>(y) * width;
        switch (format)
        {
        case PixelFormat24bppRGB:
            // Locked colour pixels are stored blue, green, red, hence the reversed arguments; pure
            // green gives (707 * 255 + 500) / 1000 = 180.
            for (uint32_t x = 0; x < width; ++x, row += 3)
                grey[x] = Luminance(row[2], row[1], row[0]);
            break;
        case PixelFormat32bppRGB:
            for (uint32_t x = 0; x < width; ++x, row += 4)
                grey[x] = Luminance(row[2], row[1], row[0]);
            break;
        case PixelFormat8bppIndexed:
            for (uint32_t x = 0; x < width; ++x)
                grey[x] = indexGrey[row[x]];
            break;
        default:  // 32bppARGB
            for (uint32_t x = 0; x < width; ++x, row += 4)
                grey[x] = row[3] == 0 ? 0 : Luminance(row[2], row[1], row[0]);
            break;
        }
    }
}

}  // namespace

void DispatchMessagesKeepingCursor()
{
    // If a handler changes the cursor during dispatch, it is put back afterwards.
    HCURSOR cursor = GetCursor();
    DispatchPendingMessages();
    // Setting the cursor costs a trip to the window server: only when changed.
    if (GetCursor() != cursor)
        SetCursor(cursor);
}

void MessagePump::Poll()
{
    constexpr unsigned long long Interval = 10;  // milliseconds
    const unsigned long long now = GetTickCount64();
    // m_Last is 0 before the first call, so the first Poll always dispatches.
    if (m_Last != 0 && now - m_Last < Interval)
        return;
    m_Last = now;
    DispatchMessagesKeepingCursor();
}

GreyLevelImage::GreyLevelImage(uint32_t width, uint32_t height)
    : m_Mode(0), m_Histogram(), m_Width(width), m_Height(height), m_StripRows(0), m_Palette()
{
}

bool GreyLevelImage::Create()
{
    m_Strips.clear();
    std::fill(std::begin(m_Histogram), std::end(m_Histogram), 0);
    if (m_Width == 0 || m_Height == 0)
        return false;
    // Example: width 1000 gives 1048576 / 1000 = 1048 rows per strip; a row wider than 1 MB still
    // gets one row.
    m_StripRows = std::max<uint32_t>(1, StripBytes / m_Width);
    // Rounded up: height 2500 with 1048 rows per strip needs 3 strips, the last holding 404 rows.
    const uint32_t strips = (m_Height + m_StripRows - 1) / m_StripRows;
    try
    {
        m_Strips.reserve(strips);
        for (uint32_t s = 0; s < strips; ++s)
        {
            const uint32_t rows = std::min(m_StripRows, m_Height - s * m_StripRows);
            // The bytes are left uninitialised; Draw writes every row before they are read.
            m_Strips.emplace_back(new uint8_t[static_cast<std::size_t>(rows) * m_Width]);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Strips made before the failure are freed, so a failed Create leaves m_Strips empty and
        // Draw refuses to run.
        m_Strips.clear();
        return false;
    }
    return true;
}

uint8_t* GreyLevelImage::GetRow(uint32_t y)
{
    // Valid only after a successful Create and for y below the height.
    return m_Strips[y / m_StripRows].get() + static_cast<std::size_t>(y % m_StripRows) * m_Width;
}

const uint8_t* GreyLevelImage::GetRow(uint32_t y) const
{
    return m_Strips[y / m_StripRows].get() + static_cast<std::size_t>(y % m_StripRows) * m_Width;
}

void GreyLevelImage::CountRows(uint32_t first, uint32_t count)
{
    for (uint32_t y = first; y < first + count; ++y)
    {
        const uint8_t* row = GetRow(y);
        for (uint32_t x = 0; x < m_Width; ++x)
            ++m_Histogram[row[x]];
    }
}

bool GreyLevelImage::Draw(Gdiplus::Image* picture, const int* cancel)
{
    // Empty strips mean Create was not run or failed.
    if (!picture || m_Strips.empty() || picture->GetWidth() != m_Width || picture->GetHeight() != m_Height)
        return false;
    // The histogram is reset so that a second Draw does not count pixels twice.
    std::fill(std::begin(m_Histogram), std::end(m_Histogram), 0);
    if (picture->GetType() == Gdiplus::ImageTypeBitmap)
        return DrawBitmap(picture, cancel);
    return DrawRendered(picture, cancel);
}

// A bitmap is read strip by strip in the format nearest its own, so that the
// imaging library converts as little as it can.
bool GreyLevelImage::DrawBitmap(Gdiplus::Image* picture, const int* cancel)
{
    auto* bitmap = static_cast<Gdiplus::Bitmap*>(picture);
    // Formats not listed are locked as 32-bit ARGB, and the library converts them.
    Gdiplus::PixelFormat format = PixelFormat32bppARGB;
    uint8_t indexGrey[256] = {};
    switch (picture->GetPixelFormat())
    {
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
        format = picture->GetPixelFormat();
        break;
    case PixelFormat8bppIndexed:
    {
        // GetPaletteSize gives bytes, header included, so the palette is built in a byte buffer to
        // fit its variable number of entries.
        const INT size = picture->GetPaletteSize();
        std::vector<uint8_t> storage(size > 0 ? static_cast<std::size_t>(size) : 0);
        auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
        if (size >= static_cast<INT>(sizeof(Gdiplus::ColorPalette)) &&
            picture->GetPalette(palette, size) == Gdiplus::Ok)
        {
            // If the palette cannot be read, the format stays ARGB and the library expands the
            // indices to colours.
            format = PixelFormat8bppIndexed;
            for (UINT i = 0; i < palette->Count && i < 256; ++i)
            {
                const Gdiplus::ARGB c = palette->Entries[i];
                // The alpha channel is the top byte of an ARGB value, so zero alpha gives grey 0
                // as in GreyFromPixels.
                indexGrey[i] = (c >> 24) == 0 ? 0 : Luminance((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            }
        }
        break;
    }
    default:
        break;
    }

    MessagePump pump;
    for (uint32_t first = 0; first < m_Height; first += m_StripRows)
    {
        const uint32_t rows = std::min(m_StripRows, m_Height - first);
        Gdiplus::Rect rect(0, static_cast<INT>(first), static_cast<INT>(m_Width), static_cast<INT>(rows));
        Gdiplus::BitmapData data;
        if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, format, &data) != Gdiplus::Ok)
            return false;
        GreyFromPixels(data, format, indexGrey, GetRow(first), m_Width);
        // The strip is unlocked before CountRows and the pump, so no lock is held while window
        // messages run.
        bitmap->UnlockBits(&data);
        CountRows(first, rows);
        pump.Poll();
        if (Cancelled(cancel))
            return false;
    }
    return true;
}

// Other pictures (metafiles) are drawn, one strip at a time, onto a clear
// 32-bit canvas at their own size.
bool GreyLevelImage::DrawRendered(Gdiplus::Image* picture, const int* cancel)
{
    const uint32_t stripRows = m_StripRows;
    // The canvas holds one strip only, so its memory stays bounded whatever the picture's height.
    Gdiplus::Bitmap canvas(static_cast<INT>(m_Width), static_cast<INT>(stripRows), PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Gdiplus::Ok)
        return false;
    uint8_t noPalette[256] = {};
    MessagePump pump;
    for (uint32_t first = 0; first < m_Height; first += stripRows)
    {
        const uint32_t rows = std::min(stripRows, m_Height - first);
        {
            // The Graphics object is scoped so that it is gone before the canvas is locked below.
            Gdiplus::Graphics graphics(&canvas);
            if (graphics.GetLastStatus() != Gdiplus::Ok)
                return false;
            // Clearing to transparent makes any pixel the picture does not cover read as 0.
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            // Drawing at -first puts the strip's rows at the canvas top: with 1048-row strips, the
            // second strip draws the picture from y = -1048.
            const Gdiplus::Rect place(0, -static_cast<INT>(first), static_cast<INT>(m_Width),
                                      static_cast<INT>(m_Height));
            if (graphics.DrawImage(picture, place) != Gdiplus::Ok)
                return false;
        }
        Gdiplus::Rect rect(0, 0, static_cast<INT>(m_Width), static_cast<INT>(rows));
        Gdiplus::BitmapData data;
        if (canvas.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
            return false;
        GreyFromPixels(data, PixelFormat32bppARGB, noPalette, GetRow(first), m_Width);
        canvas.UnlockBits(&data);
        CountRows(first, rows);
        pump.Poll();
        if (Cancelled(cancel))
            return false;
    }
    return true;
}

void GreyLevelImage::MakePalette()
{
    uint64_t total = 0;
    for (uint64_t count : m_Histogram)
        total += count;
    static const uint8_t Levels[4] = {0, 128, 192, 255};
    uint64_t cumulative = 0;
    for (int i = 0; i < 256; ++i)
    {
        cumulative += m_Histogram[i];
        // Example: of 100 pixels, 30 at grey 0 give a cumulative 30, which is not below 25 but
        // below 50, so grey 0 maps to 128.
        m_Palette[i] = Levels[Quarter(cumulative, total)];
    }
}
