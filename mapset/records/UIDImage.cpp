/*
 * Converts a picture into packed codes of two or three bits per pixel, stored bottom row first,
 * and writes them as icon words or as image and raster records. A picture the imaging library
 * reads is reduced to grey values and banded into four codes by cumulative count; it always gives
 * two-bit codes with a preview. A 4-bit palette picture is mapped colour by colour and takes three
 * bits when red occurs in its region. Each loader first frees the previous pixels, so a failure
 * leaves the object invalid. Record blocks keep one spare piece header for a later split.
 */
#include "mapset/records/UIDImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "core/QuendelError.h"
#include "mapset/UID_FeatureV1.h"
#include "mapset/UID_PosExtent.h"
#include "mapset/records/BitmapFile.h"
#include "mapset/records/GdiplusSession.h"
#include "mapset/records/GreyLevelImage.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/ProgressMessages.h"

namespace {

// The equatorial radius the ground resolutions are computed with.
constexpr double EarthRadius = 6378137.0;
// Record words of a raster ahead of its last 25: 134 - 25.
constexpr int RasterRecordWordsAhead = 109;

// FindPaletteColours matches entry c against a picture's colour table and keeps the index found in
// m_PaletteIndex[c]. The order here must therefore follow the colour constants used as those
// indices.
const RGBQUAD PaletteColours[UIDImageBase::PaletteColourCount] = {
    MakeRgbQuad(255, 255, 255), MakeRgbQuad(0, 0, 0), MakeRgbQuad(192, 192, 192), MakeRgbQuad(128, 128, 128),
    MakeRgbQuad(255, 0, 0)};

// A pixel rectangle of a picture: X and Y are its first column and its lowest-numbered row, and
// Width and Height are its size in pixels.
struct Region
{
    uint32_t X;
    uint32_t Y;
    uint32_t Width;
    uint32_t Height;
};

// The clip rectangle (inclusive; top and bottom in either order) or the
// whole picture; false when it does not lie within the picture.
bool RegionOf(const RECT* clip, uint32_t width, uint32_t height, Region* region)
{
    if (!clip)
    {
        *region = {0, 0, width, height};
        return width > 0 && height > 0;
    }
    // Both corners are inclusive, so left 10, right 19, top 30 and bottom 20 give X 10, Y 20,
    // Width 10 and Height 11. The 64-bit arithmetic keeps the bound checks from wrapping.
    const int64_t x = clip->left;
    const int64_t y = std::min(clip->top, clip->bottom);
    const int64_t w = std::llabs(int64_t(clip->right) - clip->left) + 1;
    const int64_t h = std::llabs(int64_t(clip->top) - clip->bottom) + 1;
    if (x < 0 || y < 0 || x + w > int64_t(width) || y + h > int64_t(height))
        return false;
    *region = {uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h)};
    return true;
}

bool Cancelled(const int* cancel)
{
    // The flag is read through a volatile pointer, so each poll rereads it rather than using a
    // cached value.
    return cancel && *static_cast<const volatile int*>(cancel) != 0;
}

// Eight 2-bit codes to a word, from bits 15-14 down; the last word of the
// row is stored even when incomplete.
void PackRow2(const uint8_t* codes, uint32_t count, uint16_t* out)
{
    // For example, 10 codes fill one whole word. Codes 8 and 9 then go to bits 15-12 of a second
    // word whose other bits stay zero, which matches RowWords(10) = 2.
    uint32_t x = 0;
    for (; x + 8 <= count; x += 8)
        *out++ = static_cast<uint16_t>(codes[x] << 14 | codes[x + 1] << 12 | codes[x + 2] << 10 | codes[x + 3] << 8 |
                                       codes[x + 4] << 6 | codes[x + 5] << 4 | codes[x + 6] << 2 | codes[x + 7]);
    if (x < count)
    {
        uint16_t word = 0;
        for (int shift = 14; x < count; ++x, shift -= 2)
            word = static_cast<uint16_t>(word | codes[x] << shift);
        *out = word;
    }
}

// Five 3-bit codes to a word in bits 14-12 down to 2-0, bit 15 zero.
void PackRow3(const uint8_t* codes, uint32_t count, uint16_t* out)
{
    // For example, 7 codes give two words, the second holding codes 5 and 6 in bits 14-9 and zeros
    // below. This matches the (7 + 4) / 5 = 2 words per row that CreateFromImage and
    // CreateFromCImage allocate.
    for (uint32_t x = 0; x < count; x += 5)
    {
        uint16_t word = 0;
        for (uint32_t j = 0; j < 5 && x + j < count; ++j)
            word = static_cast<uint16_t>(word | codes[x + j] << (12 - 3 * j));
        *out++ = word;
    }
}

// A bitmap over the file's own pixels where the imaging library can read them
// in place (uncompressed 1, 4, 8, 24 and 32 bits), so that a large picture is
// not copied once more; otherwise a bitmap made from the file.
std::unique_ptr<Gdiplus::Bitmap> BitmapOverFile(const BitmapFileView& view)
{
    // On the in-place path the returned bitmap reads the caller's pixel bytes without copying
    // them, so those bytes must outlive it.
    const BITMAPINFOHEADER& header = view.Info->bmiHeader;
    Gdiplus::PixelFormat format = 0;
    switch (header.biBitCount)
    {
    case 1: format = PixelFormat1bppIndexed; break;
    case 4: format = PixelFormat4bppIndexed; break;
    case 8: format = PixelFormat8bppIndexed; break;
    case 24: format = PixelFormat24bppRGB; break;
    case 32: format = PixelFormat32bppRGB; break;
    default: break;
    }
    if (format == 0 || header.biCompression != BI_RGB)
        return std::unique_ptr<Gdiplus::Bitmap>(
            Gdiplus::Bitmap::FromBITMAPINFO(view.Info, const_cast<uint8_t*>(view.Bits)));

    // Rows of a bitmap file are padded to four bytes, so 100 pixels at 24 bits take (2400 + 31) /
    // 32 x 4 = 300 bytes.
    const INT pitch = static_cast<INT>(((uint64_t(view.Width) * header.biBitCount + 31) / 32) * 4);
    // Rows stored bottom-up start with the last row.
    uint8_t* top = const_cast<uint8_t*>(view.Bits);
    INT stride = pitch;
    // A positive height means rows are stored bottom-up. The scan therefore starts at the last
    // stored row with a negative stride, which gives the library top-down rows.
    if (header.biHeight > 0)
    {
        top += static_cast<std::size_t>(pitch) * static_cast<std::size_t>(view.Height - 1);
        stride = -pitch;
    }
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(view.Width, view.Height, stride, format, top);
    if (bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    if (header.biBitCount <= 8)
    {
        // A zero colour count means the full table for the depth, for example 16 entries at 4
        // bits. Each file entry is blue, green, red, reserved and becomes an opaque ARGB value.
        const UINT entries = header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount;
        std::vector<uint8_t> storage(sizeof(Gdiplus::ColorPalette) + entries * sizeof(Gdiplus::ARGB));
        auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
        palette->Flags = 0;
        palette->Count = entries;
        const auto* table = reinterpret_cast<const uint8_t*>(view.Info) + header.biSize;
        for (UINT i = 0; i < entries; ++i)
        {
            const uint8_t* quad = table + 4 * i;
            palette->Entries[i] = 0xFF000000u | uint32_t(quad[2]) << 16 | uint32_t(quad[1]) << 8 | quad[0];
        }
        if (bitmap->SetPalette(palette) != Gdiplus::Ok)
            return nullptr;
    }
    return bitmap;
}

}  // namespace

UIDImageBase::UIDImageBase()
    : m_PixelWordCount(0), m_Width(0), m_Height(0), m_Valid(0), m_ThreeBit(0), m_PaletteIndex(), m_HasColour()
{
}

UIDImageBase::~UIDImageBase() = default;

// This also drops the preview and marks the image invalid, and every loader calls it first.
void UIDImageBase::FreePixels()
{
    m_Pixels.reset();
    m_Preview.reset();
    m_PixelWordCount = 0;
    m_Valid = 0;
}

bool UIDImageBase::AllocatePixels(std::size_t words)
{
    m_Pixels.reset();
    m_PixelWordCount = 0;
    // The count is kept as an int, so more words than INT_MAX are refused. The array is
    // value-initialised and therefore all zero.
    if (words == 0 || words > static_cast<std::size_t>(INT_MAX))
        return false;
    m_Pixels.reset(new (std::nothrow) uint16_t[words]());
    if (!m_Pixels)
        return false;
    m_PixelWordCount = static_cast<int>(words);
    return true;
}

int UIDImageBase::CopyPixels(uint16_t* destination, std::size_t room) const
{
    // Nothing is copied, and 0 is returned, unless the whole picture fits in 'room'; otherwise the
    // result is the number of words copied.
    if (!m_Pixels || !destination || room < static_cast<std::size_t>(m_PixelWordCount))
        return 0;
    std::memcpy(destination, m_Pixels.get(), static_cast<std::size_t>(m_PixelWordCount) * 2);
    return m_PixelWordCount;
}

bool UIDImageBase::CreateFromImage(Gdiplus::Image* picture, const RECT* clip, HWND progress, const int* cancel)
{
    FreePixels();
    if (!picture)
        return false;
    const uint32_t pictureWidth = picture->GetWidth();
    const uint32_t pictureHeight = picture->GetHeight();
    if (pictureWidth == 0 || pictureHeight == 0)
        return false;

    // Stage 1: grey values of the whole picture and their quarters.
    // Held only until the codes are packed, so that it is gone before the
    // preview is made.
    auto greyImage = std::make_unique<GreyLevelImage>(pictureWidth, pictureHeight);
    GreyLevelImage& grey = *greyImage;
    if (!grey.Create())
    {
        ReportMemoryFailure();
        return false;
    }
    if (!grey.Draw(picture, cancel))
        return false;
    grey.MakePalette();

    Region region;
    // The region is checked only after the whole picture has been drawn, and a clip outside the
    // picture fails without a report.
    if (!RegionOf(clip, pictureWidth, pictureHeight, &region))
        return false;

    // Stage 2: the levels of the region, drawn again through the luminance,
    // are split into quarters once more; the quarter gives the code.
    uint64_t regionCount[256] = {};
    // With a clip, grey values are counted over the region only. Without one, the grey image's
    // counts for the whole picture are used as they stand.
    if (clip)
    {
        for (uint32_t y = region.Y; y < region.Y + region.Height; ++y)
        {
            const uint8_t* row = grey.GetRow(y) + region.X;
            for (uint32_t x = 0; x < region.Width; ++x)
                ++regionCount[row[x]];
        }
    }
    else
    {
        for (int g = 0; g < 256; ++g)
            regionCount[g] = grey.GetCount(g);
    }
    uint64_t secondCount[256] = {};
    uint8_t secondValue[256];
    // Each grey value goes through its palette level and the luminance to a second value, and its
    // count moves there. Several grey values may share one second value.
    for (int g = 0; g < 256; ++g)
    {
        const uint8_t level = grey.GetLevel(g);
        secondValue[g] = Luminance(level, level, level);
        secondCount[secondValue[g]] += regionCount[g];
    }
    uint64_t total = 0;
    for (uint64_t count : secondCount)
        total += count;
    // Entry k of the second palette covers grey values 16 k to 16 k + 15:
    // black, grey, silver or white by the quarter its cumulative count is in.
    uint8_t entryCode[16];
    uint64_t cumulative = 0;
    // The count is cumulative, so each band's code depends on the region pixels in that band and
    // in every darker band, not on its own pixels alone.
    for (int k = 0; k < 16; ++k)
    {
        for (int v = 16 * k; v < 16 * k + 16; ++v)
            cumulative += secondCount[v];
        entryCode[k] = static_cast<uint8_t>(3 - Quarter(cumulative, total));
    }
    uint8_t code[256];
    // The final table goes straight from a grey value to its code, so the row loop does one lookup
    // per pixel.
    for (int g = 0; g < 256; ++g)
        code[g] = entryCode[secondValue[g] >> 4];

    // This path writes codes rather than palette indices, so the indices get fixed values and
    // every colour is marked present.
    m_PaletteIndex[White] = 0;
    m_PaletteIndex[Silver] = 1;
    m_PaletteIndex[Grey] = 2;
    m_PaletteIndex[Black] = 3;
    m_PaletteIndex[Red] = 4;
    std::fill(std::begin(m_HasColour), std::end(m_HasColour), true);

    const std::size_t rowWords = RowWords(region.Width);
    std::vector<uint8_t> codes;
    try
    {
        codes.resize(region.Width);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return false;
    }
    if (!AllocatePixels(rowWords * region.Height))
    {
        ReportMemoryFailure();
        return false;
    }
    m_Width = region.Width;
    m_Height = region.Height;
    // The range is the number of region rows, and one step is sent for each row below.
    if (progress)
        SendMessageW(progress, WM_PROGRESS_RANGE, 0, static_cast<LPARAM>(region.Height));
    MessagePump pump;
    for (uint32_t r = 0; r < region.Height; ++r)
    {
        // Cancellation is checked before each row, and a cancelled run frees the pixels and
        // returns false.
        if (Cancelled(cancel))
        {
            FreePixels();
            return false;
        }
        if (progress)
            SendMessageW(progress, WM_PROGRESS_STEP, 0, 0);
        pump.Poll();
        const uint8_t* row = grey.GetRow(region.Y + r) + region.X;
        for (uint32_t x = 0; x < region.Width; ++x)
            codes[x] = code[row[x]];
        // Stored from the bottom row up.
        PackRow2(codes.data(), region.Width, m_Pixels.get() + (region.Height - 1 - r) * rowWords);
    }
    greyImage.reset();
    // A cancel set during the last row is caught here, before any preview is made.
    if (Cancelled(cancel))
    {
        FreePixels();
        return false;
    }

    m_ThreeBit = 0;
    // The preview is built from the packed words themselves, and failing to make it invalidates
    // the whole load.
    m_Preview = MakePreviewImage(m_Width, m_Height, m_Pixels.get(), static_cast<std::size_t>(m_PixelWordCount));
    if (!m_Preview)
    {
        FreePixels();
        ReportMemoryFailure();
        return false;
    }
    m_Valid = 1;
    return true;
}

bool UIDImageBase::LoadFromBitmapMemory(const uint8_t* bytes, std::size_t count, const RECT* clip, HWND progress,
                                        const int* cancel)
{
    FreePixels();
    BitmapFileView view;
    // The bytes are validated as a bitmap file before any imaging call, and a bad file is reported
    // against the foreground window.
    if (!CheckBitmapFile(bytes, count, &view))
    {
        ReportError(GetForegroundWindow(), QuendelError::InvalidMap);
        return false;
    }
    // A failed EnsureGdiplus makes this return false with no report here.
    if (!EnsureGdiplus())
        return false;
    // The bitmap may read 'bytes' in place; it is used only within this call, while the caller's
    // bytes are still held.
    std::unique_ptr<Gdiplus::Bitmap> bitmap = BitmapOverFile(view);
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
    {
        ReportError(GetForegroundWindow(), QuendelError::InvalidMap);
        return false;
    }
    return CreateFromImage(bitmap.get(), clip, progress, cancel);
}

bool UIDImageBase::LoadFromFile(const std::wstring& path, const RECT* clip)
{
    FreePixels();
    if (!EnsureGdiplus())
        return false;
    // Any picture the imaging library opens, with its embedded colour
    // management; metafiles are drawn rather than read.
    Gdiplus::Image picture(path.c_str(), TRUE);
    // A picture that cannot be opened returns false with no report, and no progress window or
    // cancel flag is used on this path.
    if (picture.GetLastStatus() != Gdiplus::Ok)
        return false;
    return CreateFromImage(&picture, clip, nullptr, nullptr);
}

int UIDImageBase::LoadFromResource(HMODULE module, int id, const RECT* clip)
{
    FreePixels();
    DibImage picture;
    // The result is 0 when the resource does not load, and otherwise CreateFromCImage's result.
    if (!picture.LoadFromResource(module, id))
        return 0;
    return CreateFromCImage(picture, clip);
}

void UIDImageBase::FindPaletteColours(const std::vector<RGBQUAD>& colors)
{
    // All five colours start as absent, and when a colour occurs more than once in the table, the
    // last matching index wins.
    std::fill(std::begin(m_HasColour), std::end(m_HasColour), false);
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        for (int c = 0; c < PaletteColourCount; ++c)
        {
            if (SameColour(colors[i], PaletteColours[c]))
            {
                m_PaletteIndex[c] = static_cast<uint16_t>(i);
                m_HasColour[c] = true;
            }
        }
    }
}

// Only the region's own pixels count, not the fill at the row ends.
bool UIDImageBase::UsesRedColour(const DibImage& picture, int x, int y, int width, int height) const
{
    // Without a red entry in the table, no pixel can be red.
    if (!m_HasColour[Red])
        return false;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (picture.GetPixel4(column, row) == m_PaletteIndex[Red])
                return true;
    return false;
}

int UIDImageBase::CodeOf(int value) const
{
    // The colours are tried in this order, so if two of them share one index the higher code wins.
    // Red gives 4 only in three-bit mode, and anything unmatched, white included, gives 0.
    if (m_HasColour[Black] && value == m_PaletteIndex[Black])
        return 3;
    if (m_HasColour[Grey] && value == m_PaletteIndex[Grey])
        return 2;
    if (m_HasColour[Silver] && value == m_PaletteIndex[Silver])
        return 1;
    if (m_ThreeBit && m_HasColour[Red] && value == m_PaletteIndex[Red])
        return 4;
    return 0;
}

int UIDImageBase::CreateFromCImage(const DibImage& picture, const RECT* clip)
{
    FreePixels();
    if (picture.IsNull())
        return 0;
    // Only 4-bit pictures are taken, and any other depth is reported as an unsupported file type.
    if (picture.GetBitsPerPixel() != 4)
    {
        ReportError(GetForegroundWindow(), QuendelError::UnsupportedFileType);
        return 0;
    }
    Region region;
    if (!RegionOf(clip, static_cast<uint32_t>(picture.GetWidth()), static_cast<uint32_t>(picture.GetHeight()),
                  &region))
        return 0;
    const int x0 = static_cast<int>(region.X);
    const int y0 = static_cast<int>(region.Y);
    const int width = static_cast<int>(region.Width);
    const int height = static_cast<int>(region.Height);

    FindPaletteColours(picture.GetColorTable());
    // Three bits are used only when red appears inside the region, so a picture whose table has
    // red but whose region lacks it still gets two-bit codes.
    m_ThreeBit = UsesRedColour(picture, x0, y0, width, height) ? 1 : 0;
    // For example, 12 columns take (12 + 4) / 5 = 3 words per row at three bits, and RowWords(12)
    // = 2 at two bits.
    const std::size_t rowWords = m_ThreeBit ? (region.Width + 4) / 5 : RowWords(region.Width);
    std::vector<uint8_t> codes;
    try
    {
        codes.resize(region.Width);
    }
    catch (const std::bad_alloc&)
    {
        ReportMemoryFailure();
        return 0;
    }
    if (!AllocatePixels(rowWords * region.Height))
    {
        ReportMemoryFailure();
        return 0;
    }
    m_Width = region.Width;
    m_Height = region.Height;
    for (int r = 0; r < height; ++r)
    {
        const int y = y0 + height - 1 - r;  // bottom row first
        for (int x = 0; x < width; ++x)
            codes[static_cast<std::size_t>(x)] = static_cast<uint8_t>(CodeOf(picture.GetPixel4(x0 + x, y)));
        // Word row r holds the r-th region row from the bottom, the same bottom-up order that
        // CreateFromImage writes.
        uint16_t* out = m_Pixels.get() + static_cast<std::size_t>(r) * rowWords;
        if (m_ThreeBit)
            PackRow3(codes.data(), region.Width, out);
        else
            PackRow2(codes.data(), region.Width, out);
    }
    // No preview is made on this path, so m_Preview stays empty from FreePixels.
    m_Valid = 1;
    return m_Valid;
}

std::unique_ptr<DibImage> UIDImageBase::MakePreviewImage(uint32_t width, uint32_t height, const uint16_t* words,
                                                         std::size_t wordCount)
{
    const std::size_t rowWords = RowWords(width);
    // This fails when the words cannot hold height rows of RowWords(width) words each. The width
    // check runs first, so rowWords is never zero at the division.
    if (!words || width == 0 || height == 0 || width > INT_MAX || height > INT_MAX ||
        wordCount / rowWords < height)
        return nullptr;
    // Codes 0 to 3 serve directly as 4-bit palette indices into these four colours.
    static const std::vector<RGBQUAD> DisplayColours = {MakeRgbQuad(160, 160, 90), MakeRgbQuad(100, 100, 56),
                                                        MakeRgbQuad(60, 60, 34), MakeRgbQuad(0, 0, 0)};
    // Four 2-bit codes (first in the top bits) to two bytes of 4-bit pixels.
    static const std::array<uint16_t, 256> CodeBytePixels = [] {
        std::array<uint16_t, 256> table{};
        for (unsigned b = 0; b < 256; ++b)
            table[b] = static_cast<uint16_t>((b >> 6 & 3) << 12 | (b >> 4 & 3) << 8 | (b >> 2 & 3) << 4 | (b & 3));
        return table;
    }();
    auto preview = std::make_unique<DibImage>();
    if (!preview->Create(static_cast<int>(width), static_cast<int>(height), 4, DisplayColours))
        return nullptr;
    for (uint32_t r = 0; r < height; ++r)
    {
        const uint16_t* in = words + static_cast<std::size_t>(r) * rowWords;
        // Words are stored bottom row first, so word row r fills picture row height - 1 - r.
        uint8_t* out = preview->GetRow(static_cast<int>(height - 1 - r));
        // Each word holds eight codes: four bytes of two 4-bit values. Whole
        // words go through a table from a code byte to its two picture bytes.
        const uint32_t wholeWords = width / 8;
        for (uint32_t w = 0; w < wholeWords; ++w)
        {
            const uint16_t word = in[w];
            const uint16_t high = CodeBytePixels[word >> 8];
            const uint16_t low = CodeBytePixels[word & 0xFF];
            uint8_t* pixels = out + w * 4;
            pixels[0] = static_cast<uint8_t>(high >> 8);
            pixels[1] = static_cast<uint8_t>(high);
            pixels[2] = static_cast<uint8_t>(low >> 8);
            pixels[3] = static_cast<uint8_t>(low);
        }
        // The tail is handled two pixels per byte, and with an odd width the low half of the last
        // byte is 0.
        for (uint32_t x = wholeWords * 8; x < width; x += 2)
        {
            const uint16_t word = in[x / 8];
            const int shift = 14 - 2 * static_cast<int>(x % 8);
            const uint8_t left = (word >> shift) & 3;
            const uint8_t right = x + 1 < width ? (word >> (shift - 2)) & 3 : 0;
            out[x / 2] = static_cast<uint8_t>(left << 4 | right);
        }
    }
    return preview;
}

int UIDIcon::GetPixelWords() const
{
    // The three extra words are the head that Serialize writes before the pixels.
    return UIDImageBase::GetPixelWords() + 3;
}

uint16_t* UIDIcon::Serialize(uint16_t* out, std::size_t room) const
{
    const int words = UIDImageBase::GetPixelWords();
    // When the image is invalid or 'room' cannot take both head and pixels, nothing is written and
    // 'out' comes back unchanged, so the caller can tell by comparing pointers.
    if (!IsValid() || !out || room < static_cast<std::size_t>(words) + 3)
        return out;
    // The head is the depth code with bit 7 set, then the width and the height, each cut to 16
    // bits.
    out[0] = static_cast<uint16_t>(GetColorDepthCode() | 0x80);
    out[1] = static_cast<uint16_t>(GetWidth());
    out[2] = static_cast<uint16_t>(GetHeight());
    CopyPixels(out + 3, room - 3);
    // The result points just past the written words.
    return out + 3 + words;
}

uint16_t* UIDImage::Serialize(uint32_t kindCode) const
{
    if (!IsValid())
        return nullptr;
    const std::size_t pixelWords = static_cast<std::size_t>(UIDImageBase::GetPixelWords());
    const std::size_t length = pixelWords + ImageRecordFixedWords;
    // One spare piece header follows the record so that SplitImageRecord can cut it in place. The
    // block is zero-filled, so the first piece's reserved word and first row start at zero.
    uint16_t* block = AllocateRecordBlock(length * 2 + sizeof(ImagePieceHeader));
    if (!block)
    {
        ReportMemoryFailure();
        return nullptr;
    }
    auto& record = *reinterpret_cast<ImageRecord*>(block);
    PutRecordHead(record.Head, MapObjectImage, static_cast<uint32_t>(length), kindCode);
    // Image names keep at most 16 characters.
    PutTextField(record.Name, m_Name, 16);
    record.Columns = GetWidth();
    record.Rows = GetHeight();
    record.Pieces = 1;
    record.FirstPiece.PieceLength = static_cast<uint32_t>(pixelWords + ImagePieceWords);
    record.FirstPiece.Columns = GetWidth();
    record.FirstPiece.Rows = GetHeight();
    // The pixels start right after the fixed record words, where the first piece header ends.
    CopyPixels(block + ImageRecordFixedWords, pixelWords);
    return block;
}

UIDRaster::UIDRaster()
    : m_South(0), m_West(0), m_North(0), m_East(0), m_LatitudeResolution(0), m_LongitudeResolution(0),
      m_NorthSouthGroundResolution(0), m_EastWestGroundResolution(0), m_Scale(1), m_RecordWords(0)
{
}

int UIDRaster::GetPixelWords() const
{
    // This is the base pixel words plus 109, set by LoadFromBitmapMemory. For example, 130 pixel
    // words give 239, and the result stays 0 until a load succeeds.
    return m_RecordWords;
}

bool UIDRaster::LoadFromBitmapMemory(const uint8_t* bytes, std::size_t count, HWND progress, const int* cancel)
{
    // The count is cleared first so that a failed load reports no words.
    m_RecordWords = 0;
    // A raster always takes the whole picture, because no clip is passed.
    if (!UIDImageBase::LoadFromBitmapMemory(bytes, count, nullptr, progress, cancel))
        return false;
    m_RecordWords = UIDImageBase::GetPixelWords() + RasterRecordWordsAhead;
    return true;
}

// Bounds are given as south, west, north, east, and Serialize takes their cosine as radians for
// the ground resolutions.
void UIDRaster::SetBounds(double south, double west, double north, double east)
{
    m_South = south;
    m_West = west;
    m_North = north;
    m_East = east;
}

void UIDRaster::SetSeriesId(const std::string& text)
{
    // Each text setter forwards to the shared header texts, which also keep the flag bits that
    // Serialize copies into the record.
    m_Texts.SetSeriesId(text);
}

void UIDRaster::SetDate(const std::string& text)
{
    m_Texts.SetDate(text);
}

void UIDRaster::SetHorizontalDatum(const std::string& text)
{
    m_Texts.SetHorizontalDatum(text);
}

void UIDRaster::SetVerticalDatum(const std::string& text)
{
    m_Texts.SetVerticalDatum(text);
}

void UIDRaster::SetMagneticVariation(float angle, float annualRate, const std::string& date)
{
    m_Texts.SetMagneticVariation(angle, annualRate, date);
}

uint16_t* UIDRaster::Serialize(uint32_t kindCode) const
{
    if (!IsValid())
        return nullptr;
    const std::size_t pixelWords = static_cast<std::size_t>(UIDImageBase::GetPixelWords());
    const std::size_t length = pixelWords + RasterRecordFixedWords;
    // As with an image record, the block carries one spare raster piece header for a later
    // SplitRasterRecord. Zero-filling covers the texts whose bit is clear.
    uint16_t* block = AllocateRecordBlock(length * 2 + sizeof(RasterPieceHeader));
    if (!block)
    {
        ReportMemoryFailure();
        return nullptr;
    }
    auto& record = *reinterpret_cast<RasterRecord*>(block);
    PutRecordHead(record.Head, MapObjectRaster, static_cast<uint32_t>(length), kindCode);
    record.Flags = m_Texts.GetFlags();
    // Raster names keep up to 17 characters, one more than image names.
    PutTextField(record.Name, m_Name, 17);
    PutReal48(record.North, m_North);
    PutReal48(record.South, m_South);
    PutReal48(record.West, m_West);
    PutReal48(record.East, m_East);
    m_Texts.Write(record.Texts);

    // Resolutions between the centres of the outer rows and columns; a
    // single row or column takes the whole span.
    UID_PosExtent extent;
    extent.Add(m_North, m_East);
    extent.Add(m_South, m_West);
    // East is passed through an extent built from both corners before the longitude span is
    // measured.
    const double east = extent.UnwrapLongitude(m_East);
    const uint32_t rows = GetHeight();
    const uint32_t columns = GetWidth();
    // For example, north 0.1 and south 0 over 11 rows give 0.1 / 10 = 0.01 per row and 0.01 x
    // 6378137 = 63781.37 north-south. The east-west value is also scaled by the cosine of the mid
    // latitude, 0.05.
    m_LatitudeResolution = std::fabs(m_North - m_South) / (rows > 1 ? rows - 1 : 1);
    m_LongitudeResolution = std::fabs(east - m_West) / (columns > 1 ? columns - 1 : 1);
    m_NorthSouthGroundResolution = m_LatitudeResolution * EarthRadius;
    m_EastWestGroundResolution = m_LongitudeResolution * EarthRadius * std::cos((m_South + m_North) / 2);
    PutReal48(record.LatitudeResolution, m_LatitudeResolution);
    PutReal48(record.LongitudeResolution, m_LongitudeResolution);
    PutReal48(record.NorthSouthGroundResolution, m_NorthSouthGroundResolution);
    PutReal48(record.EastWestGroundResolution, m_EastWestGroundResolution);
    record.Scale = m_Scale;
    record.Columns = columns;
    record.Rows = rows;
    record.Pieces = 1;
    record.FirstPiece.PieceLength = static_cast<uint32_t>(pixelWords + RasterPieceWords);
    // The first piece covers the whole record until a split moves its north edge.
    record.FirstPiece.North = record.North;
    record.FirstPiece.South = record.South;
    record.FirstPiece.West = record.West;
    record.FirstPiece.East = record.East;
    record.FirstPiece.Columns = columns;
    record.FirstPiece.Rows = rows;
    CopyPixels(block + RasterRecordFixedWords, pixelWords);
    return block;
}
