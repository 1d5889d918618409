// First stage of the reduction of a picture to the receiver's grey levels:
// the picture's luminance (0.222 R + 0.707 G + 0.071 B) as one grey byte per
// pixel, its histogram, and a palette that sends each grey value to 0, 128,
// 192 or 255 by the quarter of the pixels it falls in.
//
// The grey bytes are kept in strips of rows and the picture is read strip by
// strip, so that a large picture never needs a second full-size copy of
// itself in 32-bit colour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {
class Image;
}

// The grey value of a colour: 0.222 R + 0.707 G + 0.071 B, rounded.
inline uint8_t Luminance(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint8_t>((222 * red + 707 * green + 71 * blue + 500) / 1000);
}

class GreyLevelImage
{
public:
    GreyLevelImage(uint32_t width, uint32_t height);
    GreyLevelImage(const GreyLevelImage&) = delete;
    GreyLevelImage& operator=(const GreyLevelImage&) = delete;

    // Makes the grey storage and clears the histogram; false when the size
    // is empty or memory runs out.
    bool Create();
    // The picture's grey values, counted in the histogram. Transparent
    // pixels read as 0, as when the picture is drawn onto a clear canvas.
    // Pending window messages are dispatched between strips; a set cancel
    // flag (when given) stops the drawing. False when stopped or when the
    // picture cannot be read.
    bool Draw(Gdiplus::Image* picture, const int* cancel = nullptr);
    // Palette entry i: 0 while the pixels up to grey value i are fewer than a
    // quarter of all, 128 below a half, 192 below three quarters, else 255.
    void MakePalette();

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    // Row y from the top.
    const uint8_t* GetRow(uint32_t y) const;
    uint8_t* GetRow(uint32_t y);
    uint8_t GetLevel(int grey) const { return m_Palette[grey]; }
    uint64_t GetCount(int grey) const { return m_Histogram[grey]; }

private:
    bool DrawBitmap(Gdiplus::Image* picture, const int* cancel);
    bool DrawRendered(Gdiplus::Image* picture, const int* cancel);
    void CountRows(uint32_t first, uint32_t count);

    int m_Mode;  // 0 grey, the only mode
    uint64_t m_Histogram[256];
    uint32_t m_Width;
    uint32_t m_Height;
    uint32_t m_StripRows;
    std::vector<std::unique_ptr<uint8_t[]>> m_Strips;
    uint8_t m_Palette[256];
};

// The quarter of 'total' in which a cumulative count falls: 0 to 3.
inline int Quarter(uint64_t cumulative, uint64_t total)
{
    if (cumulative < total / 4)
        return 0;
    if (cumulative < total / 2)
        return 1;
    if (cumulative < 3 * total / 4)
        return 2;
    return 3;
}

// Hands the thread's pending window messages to their windows, keeping the
// cursor that was showing.
void DispatchMessagesKeepingCursor();

// The same now and then, during a long conversion on the GUI thread. Looking
// at the queue costs a trip to the window server, so it is done once a few
// milliseconds have passed rather than for every row; the windows stay
// responsive and a cancel is seen at the next row.
class MessagePump
{
public:
    void Poll();

private:
    unsigned long long m_Last = 0;
};
