// Receiver-style pixel drawing: Bresenham lines, patterned line styles of
// one or more pixels across, bitmap symbols and the line clipper.
#include "views/overlay/MissionDataRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "views/preview/PreviewImage.h"

namespace {

// Bit in a record's first word that must be set for any style or symbol to be read.
constexpr uint16_t PixelsFollow = 0x80;
// Words before the packed rows: the format word, then length and width for a style, or width and
// height for a symbol.
constexpr uint32_t RecordHeadWords = 3;

// How the indices of a line style or symbol are packed into words.
struct Packing
{
    int perWord;  // indices per word
    int bits;     // bits per index
    int first;    // shift of the first index in a word
    uint16_t mask;
};

// Three-bit packing holds five indices per word at shifts 12, 9, 6, 3, 0; two-bit packing holds
// eight at shifts 14 down to 0.
constexpr Packing ThreeBit = {5, 3, 12, 7};
constexpr Packing TwoBit = {8, 2, 14, 3};

// A line style's pattern: W rows of L indices, each row on new words.
struct Pattern
{
    const uint16_t* rows;
    Packing packing;
    int length;
    int width;
    int rowWords;

    // Example: with three-bit packing, phase 7 reads word 1 of the row at shift 12 - 2 * 3 = 6.
    int IndexAt(int row, int phase) const
    {
        const uint16_t word = rows[row * rowWords + phase / packing.perWord];
        const int shift = packing.first - (phase % packing.perWord) * packing.bits;
        return (word >> shift) & packing.mask;
    }
};

// False when the style cannot be read within its words.
bool ReadPattern(const uint16_t* style, uint32_t words, Pattern& pattern)
{
    // Any nonzero low four bits in the first word select three-bit packing.
    if (!style || words < RecordHeadWords || !(style[0] & PixelsFollow))
        return false;
    pattern.packing = (style[0] & 0x0F) != 0 ? ThreeBit : TwoBit;
    pattern.length = style[1];
    pattern.width = style[2];
    pattern.rows = style + RecordHeadWords;
    // Rows start on fresh words, so each row takes its length rounded up to whole words. The total
    // is checked in 64 bits against the words present.
    pattern.rowWords = (pattern.length + pattern.packing.perWord - 1) / pattern.packing.perWord;
    const uint64_t needed = uint64_t(pattern.rowWords) * uint64_t(pattern.width);
    return pattern.length > 0 && pattern.width > 0 && needed <= words - RecordHeadWords;
}

// Bresenham walk along the longer axis; 'visit' gets every pixel, the end
// point included when 'withEnd'.
template <typename Visit>
void Walk(int x1, int y1, int x2, int y2, bool withEnd, Visit visit)
{
    // For a mostly horizontal line, x steps every pixel and y steps when the error term drops
    // below zero; steep lines swap the roles. Example: (0,0) to (4,2) visits (0,0), (1,0), (2,1),
    // (3,1) and, with the end, (4,2).
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    int x = x1, y = y1;
    if (dx >= dy)
    {
        int error = dx / 2;
        for (int i = 0; i < dx + (withEnd ? 1 : 0); ++i)
        {
            visit(x, y);
            x += sx;
            error -= dy;
            if (error < 0)
            {
                y += sy;
                error += dx;
            }
        }
    }
    else
    {
        int error = dy / 2;
        for (int i = 0; i < dy + (withEnd ? 1 : 0); ++i)
        {
            visit(x, y);
            y += sy;
            error -= dx;
            if (error < 0)
            {
                x += sx;
                error += dy;
            }
        }
    }
}

// The Bresenham walk of Walk (end point included), visiting only steps
// first..last along the longer axis: the shorter axis's offset at step i
// follows from the error term in closed form.
template <typename Visit>
void WalkSteps(int x1, int y1, int x2, int y2, int64_t first, int64_t last, Visit visit)
{
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const int64_t major = dx >= dy ? dx : dy, minor = dx >= dy ? dy : dx;
    for (int64_t i = first; i <= last; ++i)
    {
        // Step i's minor offset is ceil((i * minor - major / 2) / major) when positive, and 0
        // otherwise. Example: (0,0) to (4,2) gives offsets 0, 0, 1, 1, 2 for i = 0..4, just as
        // Walk does.
        const int64_t numerator = i * minor - major / 2;
        const int64_t offset = major == 0 || numerator <= 0 ? 0 : (numerator + major - 1) / major;
        if (dx >= dy)
            visit(int(x1 + sx * i), int(y1 + sy * offset));
        else
            visit(int(x1 + sx * offset), int(y1 + sy * i));
    }
}

// Phases outside the pattern restart at 0.
short NormalPhase(short phase, int length)
{
    return phase < 0 || phase >= length ? 0 : phase;
}

// The phase of the last pixel drawn, so that the next segment, which starts
// on that pixel, draws it with the same index.
short LastPhase(int next, int length)
{
    // Example: length 8 and next 0 give 7.
    return short(next == 0 ? length - 1 : next - 1);
}

}  // namespace

COLORREF MissionDataRenderer::ColorOfIndex(int index, COLORREF color)
{
    // Any nonzero colour overrides the palette entry for every index.
    return color != 0 ? color : GetPaletteColor(index);
}

void MissionDataRenderer::PutPixel(HDC dc, const RECT& view, int x, int y, COLORREF color, bool record)
{
    // x and y are relative to the view, and pixels outside the view rectangle are dropped.
    const int px = x + view.left, py = y + view.top;
    if (px < view.left || px > view.right - 1 || py < view.top || py > view.bottom - 1)
        return;
    PreviewImage* buffer = GetBackBuffer();
    // When drawing into the back buffer, pixels are written as palette indices. The index of the
    // last colour is cached, and a colour with no index falls back to SetPixel.
    if (buffer && dc == buffer->GetDC() && px >= 0 && py >= 0 && px < buffer->GetWidth() && py < buffer->GetHeight())
    {
        if (color != m_LastColor)
        {
            m_LastColor = color;
            m_LastIndex = buffer->FindIndex(color);
        }
        if (m_LastIndex >= 0)
            buffer->SetIndex(px, py, uint8_t(m_LastIndex));
        else
            ::SetPixel(dc, px, py, color);
    }
    else
    {
        ::SetPixel(dc, px, py, color);
    }
    // Hits are recorded in view-relative coordinates, and only for pixels inside the view.
    if (record)
        RecordHitPixel(x, y);
}

void MissionDataRenderer::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool record)
{
    const RECT view = GetViewRectInView();
    // The end pixel is put separately, so the whole line from x1,y1 to x2,y2 inclusive is drawn.
    Walk(x1, y1, x2, y2, false, [&](int x, int y) { PutPixel(dc, view, x, y, color, record); });
    PutPixel(dc, view, x2, y2, color, record);
}

short MissionDataRenderer::DrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style, short phase,
                                          COLORREF color, bool record, uint32_t words)
{
    Pattern pattern;
    if (!ReadPattern(style, words, pattern))
        return phase;
    // Styles two or more pixels wide go to the band drawer.
    if (pattern.width >= 2)
        return DrawThickStyledLine(dc, x1, y1, x2, y2, style, phase, 0, true, words);
    // A one-index pattern draws a solid line, skipped when the index is 4 or more and no colour
    // overrides it.
    if (pattern.length <= 1)
    {
        const int index = pattern.IndexAt(0, 0);
        if (color != 0 || index < 4)
            DrawLine(dc, x1, y1, x2, y2, ColorOfIndex(index, color), true);
        return phase;
    }
    const RECT view = GetViewRectInView();
    int at = NormalPhase(phase, pattern.length);
    Walk(x1, y1, x2, y2, true, [&](int x, int y) {
        const int index = pattern.IndexAt(0, at);
        // Indices of 4 or more are transparent.
        if (index < 4)
            PutPixel(dc, view, x, y, ColorOfIndex(index, color), record);
        at = at + 1 == pattern.length ? 0 : at + 1;
    });
    return LastPhase(at, pattern.length);
}

namespace {

// Writes the cross-sections of a thick styled line, one per step, and
// advances the phase: pattern row 0 lies on the right-hand side of the
// direction of travel.
template <typename Put>
struct BandPainter
{
    const Pattern& pattern;
    Put put;
    bool horizontal;
    int start, step;
    int at;

    BandPainter(const Pattern& p, Put putPixel, int x1, int y1, int x2, int y2, int phase)
        : pattern(p), put(putPixel), at(phase)
    {
        const int w = p.width;
        horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
        if (horizontal)
        {
            const bool right = x2 >= x1;
            // Example: width 3 going right starts at +1 and steps -1, giving offsets +1, 0, -1;
            // width 4 gives +1, 0, -1, -2.
            start = right ? w - w / 2 - 1 : -(w / 2);
            step = right ? -1 : 1;
        }
        else
        {
            const bool down = y2 >= y1;
            start = down ? -(w / 2) : w - w / 2 - 1;
            step = down ? 1 : -1;
        }
    }

    void operator()(int x, int y)
    {
        for (int row = 0; row < pattern.width; ++row)
        {
            const int index = pattern.IndexAt(row, at);
            if (index >= 4)
                continue;
            const int offset = start + row * step;
            if (horizontal)
                put(x, y + offset, index);
            else
                put(x + offset, y, index);
        }
        at = at + 1 == pattern.length ? 0 : at + 1;
    }
};

template <typename Put>
BandPainter<Put> MakeBandPainter(const Pattern& p, Put put, int x1, int y1, int x2, int y2, int phase)
{
    return BandPainter<Put>(p, put, x1, y1, x2, y2, phase);
}

// Narrows [lo, hi] to the t where a + b t lies within [low, high].
void NarrowTo(double a, double b, double low, double high, double& lo, double& hi)
{
    // A zero slope either keeps the whole range or empties it by making hi less than lo.
    if (b == 0)
    {
        if (a < low || a > high)
            hi = lo - 1;
        return;
    }
    double t1 = (low - a) / b, t2 = (high - a) / b;
    if (t1 > t2)
        std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
}

}  // namespace

short MissionDataRenderer::DrawThickStyledLine(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style,
                                               short phase, COLORREF color, bool record, uint32_t words)
{
    Pattern pattern;
    if (!ReadPattern(style, words, pattern))
        return phase;
    // Single-pixel styles go back to DrawStyledLine.
    if (pattern.width == 1)
        return DrawStyledLine(dc, x1, y1, x2, y2, style, phase, 0, true, words);
    const RECT view = GetViewRectInView();
    auto band = MakeBandPainter(
        pattern, [&](int x, int y, int index) { PutPixel(dc, view, x, y, ColorOfIndex(index, color), record); }, x1,
        y1, x2, y2, NormalPhase(phase, pattern.length));
    Walk(x1, y1, x2, y2, true, [&band](int x, int y) { band(x, y); });
    return LastPhase(band.at, pattern.length);
}

short MissionDataRenderer::DrawStyledChord(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style, short phase,
                                           COLORREF color, bool record, uint32_t words)
{
    Pattern pattern;
    if (!ReadPattern(style, words, pattern))
        return phase;
    // Long chords can run far outside the view, so only the steps whose band may touch the view
    // are walked, starting at their matching phase. The returned phase is that of the whole walk.
    // Example: start 0, major 10, length 8 gives a last pixel of phase 2, which the next chord
    // reuses on its shared first pixel.
    const int64_t major = std::max(std::llabs(int64_t(x2) - x1), std::llabs(int64_t(y2) - y1));
    const int start = NormalPhase(phase, pattern.length);
    // The phase of the whole walk's last pixel, drawn or not.
    const short whole = short((start + major) % pattern.length);
    // The steps whose band can reach the view: the line within the view
    // grown by the band's width (and a pixel for Bresenham's rounding).
    const RECT view = GetViewRectInView();
    const double margin = pattern.width + 1;
    double lo = 0, hi = double(major);
    if (major > 0)
    {
        // The line is parameterised by step t along the major axis; the x and y ranges are
        // view-relative, 0 to width - 1, grown by the margin.
        NarrowTo(x1, double(x2 - x1) / double(major), -margin, double(view.right - view.left - 1) + margin, lo, hi);
        NarrowTo(y1, double(y2 - y1) / double(major), -margin, double(view.bottom - view.top - 1) + margin, lo, hi);
    }
    if (lo > hi)
        return whole;
    // One extra step on each side covers the rounding of floor, ceil and Bresenham.
    const int64_t first = std::max<int64_t>(0, int64_t(std::floor(lo)) - 1);
    const int64_t last = std::min<int64_t>(major, int64_t(std::ceil(hi)) + 1);
    auto band = MakeBandPainter(
        pattern, [&](int x, int y, int index) { PutPixel(dc, view, x, y, ColorOfIndex(index, color), record); }, x1,
        y1, x2, y2, int((start + first) % pattern.length));
    WalkSteps(x1, y1, x2, y2, first, last, [&band](int x, int y) { band(x, y); });
    return whole;
}

void MissionDataRenderer::DrawSymbol(HDC dc, const uint16_t* symbol, int x, int y, COLORREF color, bool record,
                                     uint32_t words)
{
    if (!symbol || words < RecordHeadWords || !(symbol[0] & PixelsFollow))
        return;
    const int format = symbol[0] & ~PixelsFollow;
    // Only formats 0 (two-bit) and 3 (three-bit) are drawn. In format 0 every index is drawn; in
    // format 3, indices of 4 or more are transparent.
    if (format != 0 && format != 3)
        return;
    const Packing packing = format == 3 ? ThreeBit : TwoBit;
    const int width = symbol[1], height = symbol[2];
    const int rowWords = (width + packing.perWord - 1) / packing.perWord;
    if (uint64_t(rowWords) * uint64_t(height) > words - RecordHeadWords)
        return;
    const RECT view = GetViewRectInView();
    const uint16_t* rows = symbol + RecordHeadWords;
    for (int r = 0; r < height; ++r)
    {
        // Row 0 is the bottom row at y, and later rows go upward; rows outside the view's height
        // are skipped whole.
        const int py = y - r;
        if (py + view.top < view.top || py + view.top > view.bottom - 1)
            continue;
        const uint16_t* row = rows + r * rowWords;
        for (int c = 0; c < width; ++c)
        {
            const int shift = packing.first - (c % packing.perWord) * packing.bits;
            const int index = (row[c / packing.perWord] >> shift) & packing.mask;
            if (format == 3 && index >= 4)
                continue;
            PutPixel(dc, view, x + c, py, ColorOfIndex(index, color), record);
        }
    }
}

int MissionDataRenderer::ComputeOutCode(double x, double y)
{
    const PreviewImage* buffer = GetBackBuffer();
    const double width = buffer ? buffer->GetWidth() : 0, height = buffer ? buffer->GetHeight() : 0;
    // Outcode bits are 1 below, 2 above, 4 right and 8 left, measured against the back buffer's
    // size, or a 0 by 0 area when there is no buffer.
    int code = 0;
    if (y > height)
        code |= 1;
    else if (y < 0)
        code |= 2;
    if (x > width)
        code |= 4;
    else if (x < 0)
        code |= 8;
    return code;
}

int MissionDataRenderer::ClipLine(double* x1, double* y1, double* x2, double* y2)
{
    const RECT view = GetViewRectInView();
    double ax = *x1, ay = *y1, bx = *x2, by = *y2;
    int codeA = ComputeOutCode(ax, ay), codeB = ComputeOutCode(bx, by);
    int result = 0;
    // Each pass moves one outside end onto an edge of the view rectangle and recomputes its
    // outcode. The result is 1 when both ends are inside, and 0 when both share an outside bit
    // before pass 5; from pass 5 on, the line is accepted as it stands. The clipped ends are
    // written back in every case.
    for (int pass = 1;; ++pass)
    {
        if (codeA == 0 && codeB == 0)
        {
            result = 1;
            break;
        }
        if (codeA & codeB)
        {
            result = pass >= 5 ? 1 : 0;
            break;
        }
        const bool first = codeA != 0;
        const int code = first ? codeA : codeB;
        double x = 0, y = 0;
        if (code & 1)
        {
            y = view.bottom;
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        }
        else if (code & 2)
        {
            y = view.top;
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        }
        else if (code & 4)
        {
            x = view.right;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        }
        else
        {
            x = view.left;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        }
        if (first)
        {
            ax = x;
            ay = y;
            codeA = ComputeOutCode(ax, ay);
        }
        else
        {
            bx = x;
            by = y;
            codeB = ComputeOutCode(bx, by);
        }
        if (pass >= 5)
        {
            result = 1;
            break;
        }
    }
    *x1 = ax;
    *y1 = ay;
    *x2 = bx;
    *y2 = by;
    return result;
}
