// Reduction of pictures to the receiver's grey levels, the sources pictures
// come from, icons, and progress and cancel of a raster conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RecordsTestSupport.h"
#include "core/MessageBoxSeam.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/ProgressMessages.h"

namespace {

// These four greys run from white to black, so in a 4-bit picture using this table, index i reads
// back as icon code i.
const std::vector<RGBQUAD> FourColours = {MakeRgbQuad(255, 255, 255), MakeRgbQuad(192, 192, 192),
                                          MakeRgbQuad(128, 128, 128), MakeRgbQuad(0, 0, 0)};

// The folder that GetTempPathW returns already ends in a backslash, so the name is appended
// directly.
std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

void WriteTestFile(const std::wstring& path, const void* bytes, DWORD count)
{
    // CREATE_ALWAYS replaces any file of the same name that an earlier run left behind.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, count, &written, nullptr);
    CloseHandle(file);
}

// The encoder of a mime type ("image/png"), for writing test files.
bool EncoderOf(const wchar_t* mime, CLSID* clsid)
{
    // The first call reports the number of encoders and the bytes their descriptions need, strings
    // included. The buffer is sized from that count.
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::vector<uint8_t> storage(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
    // A size of zero stops the search before GetImageEncoders is called on an empty buffer.
    if (bytes == 0 || Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, mime) == 0)
        {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

// Left third black, middle grey (128), right third white.
uint32_t ThreeBands(int x, int)
{
    // The bands split at x = 8 and x = 16, so a picture 24 pixels wide has three equal bands.
    return x < 8 ? Rgb(0, 0, 0) : x < 16 ? Rgb(128, 128, 128) : Rgb(255, 255, 255);
}

std::vector<int> ThreeBandCodes(int width, int height)
{
    // Stage 1: black (a third of the pixels, not below a quarter) becomes
    // 128, grey (two thirds) 192, white 255. Stage 2: 128 at a third is below
    // a half: code 2; 192 at two thirds is below three quarters: code 1.
    std::vector<int> codes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            codes.push_back(x < 8 ? 2 : x < 16 ? 1 : 0);
    return codes;
}

}  // namespace

// Whatever the single colour, every pixel ends up as white, code 0. Depth code 0 means 2-bit
// words: 13 pixels take 2 words per row, times 5 rows, for 10 words.
TEST(GreyReduction, OneColourGivesAllCodesZero)
{
    for (uint32_t colour : {Rgb(0, 0, 0), Rgb(200, 30, 90), Rgb(255, 255, 255)})
    {
        auto picture = MakePicture(13, 5, [&](int, int) { return colour; });
        UIDImage image;
        ASSERT_TRUE(image.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
        EXPECT_EQ(Codes(image), std::vector<int>(13 * 5, 0));
        EXPECT_EQ(image.GetColorDepthCode(), 0);
        EXPECT_EQ(image.GetPixelWords(), 2 * 5);
    }
}

TEST(GreyReduction, GradientFollowsTheQuarters)
{
    // 256 grey values once each: stage 1 sends 0..62 to 0, 63..126 to 128,
    // 127..190 to 192 and 191..255 to 255 (cumulative count below 64, 128,
    // 192); stage 2 counts 63, 64, 64, 65 pixels and gives codes 3, 2, 1, 0.
    auto picture = MakePicture(256, 1, [](int x, int) { return Rgb(x, x, x); });
    UIDImage image;
    ASSERT_TRUE(image.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(CodeAt(image, x, 0), x <= 62 ? 3 : x <= 126 ? 2 : x <= 190 ? 1 : 0) << x;

    // Luminance 0.222 R + 0.707 G + 0.071 B orders colours; quarters of equal
    // size fall to the next level (a count equal to a quarter is not below it).
    const uint32_t colours[4] = {Rgb(0, 0, 0), Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(0, 255, 0)};
    // Each colour fills two columns, so each covers exactly a quarter of the 16 pixels.
    auto bands = MakePicture(8, 2, [&](int x, int) { return colours[x / 2]; });
    ASSERT_TRUE(image.CreateFromImage(bands.get(), nullptr, nullptr, nullptr));
    // Grey values 0, 18, 57, 180: stage 1 gives 128, 192, 255, 255; stage 2
    // gives grey (2), silver (1), white (0), white (0).
    EXPECT_EQ(Codes(image), (std::vector<int>{2, 2, 1, 1, 0, 0, 0, 0, 2, 2, 1, 1, 0, 0, 0, 0}));
}

TEST(GreyReduction, ThreeColumnsAndPreview)
{
    auto picture = MakePicture(3, 1, [](int x, int) { return x == 0 ? Rgb(0, 0, 0) : Rgb(255, 255, 255); });
    UIDImage image;
    ASSERT_TRUE(image.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
    // Three 2-bit codes fit in the top six bits of one word, and the low ten bits must stay zero.
    ASSERT_EQ(image.GetPixelWords(), 1);
    EXPECT_EQ(image.GetPixelData()[0] & 0x3FF, 0);
    // Black is a third of the pixels: 192 then silver, code 1; white code 0.
    EXPECT_EQ(Codes(image), (std::vector<int>{1, 0, 0}));

    // The preview is a 4-bit picture whose pixel index equals the code. Its table holds display
    // colours rather than the grey levels.
    const DibImage* preview = image.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 3);
    EXPECT_EQ(preview->GetHeight(), 1);
    EXPECT_EQ(preview->GetBitsPerPixel(), 4);
    EXPECT_EQ(preview->GetPixel4(0, 0), 1);
    EXPECT_EQ(preview->GetPixel4(1, 0), 0);
    EXPECT_EQ(preview->GetPixel4(2, 0), 0);
    const RGBQUAD display[4] = {MakeRgbQuad(160, 160, 90), MakeRgbQuad(100, 100, 56), MakeRgbQuad(60, 60, 34),
                                MakeRgbQuad(0, 0, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameColour(preview->GetColorTable()[i], display[i])) << i;
}

TEST(GreyReduction, ClipRegion)
{
    auto picture = MakePicture(24, 10, ThreeBands);
    UIDImage whole, clipped, swapped;
    ASSERT_TRUE(whole.CreateFromImage(picture.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Codes(whole), ThreeBandCodes(24, 10));

    // Stage 1 sees the whole picture, stage 2 only the region: columns 4..19.
    const RECT clip = {4, 2, 19, 6};
    // Top and bottom are swapped here. Equal codes show that the conversion orders the edges
    // itself.
    const RECT upsideDown = {4, 6, 19, 2};
    ASSERT_TRUE(clipped.CreateFromImage(picture.get(), &clip, nullptr, nullptr));
    ASSERT_TRUE(swapped.CreateFromImage(picture.get(), &upsideDown, nullptr, nullptr));
    EXPECT_EQ(clipped.GetWidth(), 16u);
    EXPECT_EQ(clipped.GetHeight(), 5u);
    EXPECT_EQ(Codes(clipped), Codes(swapped));
    // Region: 4 black (128), 8 grey (192), 4 white: 128 -> cumulative 1/4,
    // not below a quarter: grey (2); 192 at 3/4: white (0); white (0).
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(CodeAt(clipped, x, 0), x < 4 ? 2 : 0) << x;

    // A region that starts beyond the last column, 23, is refused, and the refused load leaves the
    // image invalid.
    const RECT outside = {20, 0, 30, 3};
    EXPECT_FALSE(clipped.CreateFromImage(picture.get(), &outside, nullptr, nullptr));
    EXPECT_EQ(clipped.IsValid(), 0);
}

TEST(PictureSources, BitmapMemory)
{
    const std::vector<uint8_t> file = MakeBitmapFile(24, 3, ThreeBands);
    UIDImage image;
    ASSERT_TRUE(image.LoadFromBitmapMemory(file.data(), file.size(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Codes(image), ThreeBandCodes(24, 3));

    // Rows stored top-down (negative height).
    std::vector<uint8_t> topDown = file;
    const int32_t height = -3;
    // Byte 22 holds biHeight. A negative height means rows stored top-down, so the three 72-byte
    // rows, which start at byte 54, are copied in reverse order.
    std::memcpy(&topDown[22], &height, 4);
    for (int y = 0; y < 3; ++y)
        std::memcpy(&topDown[54 + 72 * y], &file[54 + 72 * (2 - y)], 72);
    ASSERT_TRUE(image.LoadFromBitmapMemory(topDown.data(), topDown.size(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Codes(image), ThreeBandCodes(24, 3));

    // 8 bits with a grey colour table: the gradient of 256 values.
    std::vector<uint8_t> indexed(14 + 40 + 1024 + 256);
    indexed[0] = 'B';
    indexed[1] = 'M';
    const uint32_t offset = 14 + 40 + 1024;
    std::memcpy(&indexed[10], &offset, 4);
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = 256;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 8;
    std::memcpy(&indexed[14], &header, 40);
    for (int i = 0; i < 256; ++i)
    {
        // Entry i is grey 255 - i; pixel x uses entry 255 - x.
        std::memset(&indexed[54 + 4 * i], 255 - i, 3);
        // The two inversions cancel out, so pixel x shows grey x and the expected codes match the
        // 24-bit gradient test.
        indexed[offset + i] = static_cast<uint8_t>(255 - i);
    }
    ASSERT_TRUE(image.LoadFromBitmapMemory(indexed.data(), indexed.size(), nullptr, nullptr, nullptr));
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(CodeAt(image, x, 0), x <= 62 ? 3 : x <= 126 ? 2 : x <= 190 ? 1 : 0) << x;
}

TEST(PictureSources, BadBitmapMemoryIsRefused)
{
    const std::vector<uint8_t> good = MakeBitmapFile(24, 3, ThreeBands);
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"shorter than its headers", [](std::vector<uint8_t>& f) { f.resize(40); }},
        {"no BM", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
        {"info header larger than the bytes", [](std::vector<uint8_t>& f) { f[14] = 0xFF; f[15] = 0xFF; }},
        {"pixel offset past the end", [](std::vector<uint8_t>& f) { f[12] = 0x10; }},
        {"pixel offset inside the header", [](std::vector<uint8_t>& f) { f[10] = 20; }},
        {"rows past the end", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
        {"height beyond the bytes", [](std::vector<uint8_t>& f) { f[22] = 0; f[23] = 0x10; }},
        {"width beyond the bytes", [](std::vector<uint8_t>& f) { f[21] = 0x7F; }},
        {"zero width", [](std::vector<uint8_t>& f) { std::memset(&f[18], 0, 4); }},
        {"compressed", [](std::vector<uint8_t>& f) { f[30] = BI_RLE8; }},
        {"colour table past the pixels", [](std::vector<uint8_t>& f) { f[28] = 8; f[46] = 0; f[47] = 1; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = good;
        c.spoil(file);
        // The capture lasts for one case, so the count below checks that each refusal shows
        // exactly one box.
        MessageBoxCapture boxes(IDOK);
        UIDRaster raster;
        // A refused load must also leave no pixel words behind, not merely return false.
        EXPECT_FALSE(raster.LoadFromBitmapMemory(file.data(), file.size(), nullptr, nullptr)) << c.what;
        EXPECT_EQ(raster.IsValid(), 0) << c.what;
        EXPECT_EQ(raster.GetPixelWords(), 0) << c.what;
        const auto shown = boxes.GetShown();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].caption, L"Invalid Map") << c.what;
    }
    MessageBoxCapture boxes(IDOK);
    UIDImage image;
    // A null buffer of length zero is refused in the same way, with one box.
    EXPECT_FALSE(image.LoadFromBitmapMemory(nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(boxes.GetShown().size(), 1u);
}

TEST(PictureSources, ImageFiles)
{
    EnsureGdiplus();
    auto picture = MakePicture(24, 6, ThreeBands);
    const struct
    {
        const wchar_t* mime;
        const wchar_t* name;
        bool exact;
    } formats[] = {
        {L"image/bmp", L"records-test.bmp", true},   {L"image/png", L"records-test.png", true},
        {L"image/tiff", L"records-test.tif", true},
        {L"image/jpeg", L"records-test.jpg", false},
    };
    for (const auto& format : formats)
    {
        CLSID encoder;
        ASSERT_TRUE(EncoderOf(format.mime, &encoder)) << format.name;
        const std::wstring path = TempPath(format.name);
        ASSERT_EQ(picture->Save(path.c_str(), &encoder, nullptr), Gdiplus::Ok);
        UIDImage image;
        EXPECT_TRUE(image.LoadFromFile(path, nullptr)) << format.name;
        EXPECT_EQ(image.GetWidth(), 24u);
        EXPECT_EQ(image.GetHeight(), 6u);
        if (format.exact)
        {
            EXPECT_EQ(Codes(image), ThreeBandCodes(24, 6)) << format.name;
        }
        DeleteFileW(path.c_str());
    }

    // A GIF of the same three bands, with a palette (made by another program).
    static const uint8_t Gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x18, 0x00, 0x06, 0x00, 0xf1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80,
        0x80, 0x80, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c,
        0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x06, 0x00, 0x00, 0x02, 0x1a, 0x84, 0x6f, 0xa1, 0xab, 0xe2, 0xef,
        0x10, 0x62, 0x0c, 0x42, 0x79, 0xe8, 0xb2, 0x0f, 0x27, 0x1d, 0x70, 0x91, 0x07, 0x86, 0xa2, 0x07, 0x94,
        0xa2, 0x50, 0x00, 0x00, 0x3b};
    const std::wstring gif = TempPath(L"records-test.gif");
    // The bytes are written unchanged, so LoadFromFile reads a palette-based file.
    WriteTestFile(gif, Gif, sizeof Gif);
    UIDImage image;
    EXPECT_TRUE(image.LoadFromFile(gif, nullptr));
    EXPECT_EQ(Codes(image), ThreeBandCodes(24, 6));
    DeleteFileW(gif.c_str());

    UIDImage missing;
    // A missing file and a text file must both fail. The same object is reused for both.
    EXPECT_FALSE(missing.LoadFromFile(TempPath(L"records-test-none.png"), nullptr));
    const std::wstring text = TempPath(L"records-test.txt");
    WriteTestFile(text, "not a picture", 13);
    EXPECT_FALSE(missing.LoadFromFile(text, nullptr));
    DeleteFileW(text.c_str());
}

TEST(PictureSources, Metafile)
{
    const std::wstring path = TempPath(L"records-test.emf");
    // The reference DC sets the metafile's resolution and can be released once the metafile DC
    // exists.
    HDC reference = GetDC(nullptr);
    HDC dc = CreateEnhMetaFileW(reference, path.c_str(), nullptr, nullptr);
    ReleaseDC(nullptr, reference);
    ASSERT_NE(dc, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // With no pen, no outline is drawn over the white half.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 50, 100);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 50, 0, 100, 100);
    // CloseEnhMetaFile finishes the file and returns a handle. Deleting that handle leaves the
    // file on disk.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));

    UIDImage image;
    ASSERT_TRUE(image.LoadFromFile(path, nullptr));
    // Only a lower bound is checked: the test relies on the picture being rendered, not on its
    // exact size.
    EXPECT_GT(image.GetWidth(), 10u);
    EXPECT_GT(image.GetHeight(), 10u);
    // Drawn, not read: the black half and the white half differ.
    const uint32_t y = image.GetHeight() / 2;
    EXPECT_NE(CodeAt(image, image.GetWidth() / 4, y), CodeAt(image, image.GetWidth() * 3 / 4, y));
    DeleteFileW(path.c_str());
}

TEST(Icons, TwoBitAndThreeBit)
{
    std::vector<RGBQUAD> table = FourColours;
    table.push_back(MakeRgbQuad(255, 0, 0));  // red, index 4
    // Without red: 2-bit, depth code 0.
    auto plain = Make4BitPicture(6, 2, table, [](int x, int) { return x % 4; });
    UIDIcon icon;
    ASSERT_EQ(icon.CreateFromCImage(*plain, nullptr), 1);
    EXPECT_EQ(icon.GetColorDepthCode(), 0);
    // UIDIcon's count adds three header words to the pixel words. Six pixels at 2 bits fit in one
    // word per row, and there are two rows.
    EXPECT_EQ(icon.GetPixelWords(), 2 + 3);
    EXPECT_EQ(Codes(icon), (std::vector<int>{0, 1, 2, 3, 0, 1, 0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(icon.GetPreview(), nullptr);

    // A red pixel: 3-bit, five to a word, red code 4.
    auto red = Make4BitPicture(6, 2, table, [](int x, int y) { return y == 1 && x == 5 ? 4 : x % 4; });
    ASSERT_EQ(icon.CreateFromCImage(*red, nullptr), 1);
    EXPECT_EQ(icon.GetColorDepthCode(), 3);
    // At five 3-bit codes per word, 6 pixels need 2 words per row, so 4 in all, plus the 3 header
    // words.
    EXPECT_EQ(icon.GetPixelWords(), 4 + 3);
    EXPECT_EQ(Codes(icon), (std::vector<int>{0, 1, 2, 3, 0, 1, 0, 1, 2, 3, 0, 4}));
    uint16_t out[8] = {};
    EXPECT_EQ(icon.Serialize(out, 6), out);  // too little room: nothing written
    EXPECT_EQ(out[0], 0);
    // With room for 7 words, the output is a flag-and-depth word, the width, the height, then the
    // pixel words. The returned pointer points one past the last word written.
    ASSERT_EQ(icon.Serialize(out, 8), out + 7);
    // The flag-and-depth word is 0x80 with depth code 3 in the low bits.
    EXPECT_EQ(out[0], 0x83);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 2);
    // Bottom row first: 0 1 2 3 0 | 4, bit 15 zero.
    EXPECT_EQ(out[3], (0 << 12) | (1 << 9) | (2 << 6) | (3 << 3) | 0);
    // The second word of the bottom row holds only x = 5, which is red with code 4; the rest of
    // the word is zero.
    EXPECT_EQ(out[4], 4 << 12);

    // A clip: columns 1..3 of the top row.
    const RECT clip = {1, 0, 3, 0};
    ASSERT_EQ(icon.CreateFromCImage(*plain, &clip), 1);
    EXPECT_EQ(Codes(icon), (std::vector<int>{1, 2, 3}));
}

TEST(Icons, ColoursMissingFromTheTableAreAbsent)
{
    // No red, grey or silver in the table; index 0 is blue. Blue must not
    // read as red (or grey or silver) just because those default to index 0.
    const std::vector<RGBQUAD> table = {MakeRgbQuad(0, 0, 255), MakeRgbQuad(255, 255, 255), MakeRgbQuad(0, 0, 0)};
    auto picture = Make4BitPicture(3, 1, table, [](int x, int) { return x; });
    UIDIcon icon;
    ASSERT_EQ(icon.CreateFromCImage(*picture, nullptr), 1);
    EXPECT_EQ(icon.GetColorDepthCode(), 0);
    // Blue matches no code-bearing colour and falls to 0, the same as white; black is 3.
    EXPECT_EQ(Codes(icon), (std::vector<int>{0, 0, 3}));
}

TEST(Icons, OnlyFourBitPictures)
{
    DibImage picture;
    // Same colours as before, but 8 bits per pixel.
    ASSERT_TRUE(picture.Create(4, 4, 8, FourColours));
    MessageBoxCapture boxes(IDOK);
    UIDIcon icon;
    EXPECT_EQ(icon.CreateFromCImage(picture, nullptr), 0);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetLast().caption, L"Unsupported File Type");
    // LoadFromResource must also return 0 for this id.
    EXPECT_EQ(icon.LoadFromResource(GetModuleHandleW(nullptr), 29999, nullptr), 0);
}

namespace {

// A window that counts the progress messages and sets the cancel flag at a
// chosen step.
struct ProgressWindow
{
    ProgressWindow()
    {
        WNDCLASSW type = {};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"RecordsTestProgress";
        RegisterClassW(&type);
        // HWND_MESSAGE makes a message-only window, which receives sent messages without being
        // shown. If the class is already registered by an earlier test, RegisterClassW fails, but
        // creating the window still finds the class.
        Handle = CreateWindowW(L"RecordsTestProgress", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        // The procedure finds this object through GWLP_USERDATA. Messages that arrive before this
        // line see null and go to DefWindowProcW.
        SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ProgressWindow() { DestroyWindow(Handle); }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_PROGRESS_RANGE)
        {
            ++self->Ranges;
            // The range's top arrives in lParam; the test expects it to equal the row count.
            self->Top = lParam;
        }
        else if (self && message == WM_PROGRESS_STEP)
        {
            // Setting the flag on the chosen step lets the conversion see it before it begins the
            // next row.
            if (++self->Steps == self->CancelAt)
                self->Cancel = 1;
        }
        else
            return DefWindowProcW(window, message, wParam, lParam);
        return 0;
    }

    HWND Handle = nullptr;
    int Ranges = 0;
    LPARAM Top = 0;
    int Steps = 0;
    // A step count never reaches -1, so by default the flag is never set.
    int CancelAt = -1;
    int Cancel = 0;
};

}  // namespace

TEST(RasterConversion, ProgressAndCancel)
{
    // The picture has 40 x 30 pixels, one progress step per row.
    const std::vector<uint8_t> file = MakeBitmapFile(40, 30, [](int x, int y) { return Rgb(x * 6, y * 8, 0); });
    {
        ProgressWindow progress;
        UIDRaster raster;
        ASSERT_TRUE(raster.LoadFromBitmapMemory(file.data(), file.size(), progress.Handle, &progress.Cancel));
        EXPECT_EQ(progress.Ranges, 1);
        EXPECT_EQ(progress.Top, 30);
        EXPECT_EQ(progress.Steps, 30);
        // There are 5 words per row (40 pixels at 2 bits, 8 to a word) for 30 rows, and 109 more
        // words are counted in.
        EXPECT_EQ(raster.GetPixelWords(), 5 * 30 + 109);
        uint16_t* record = raster.Serialize(KindCode);
        ASSERT_NE(record, nullptr);
        // The serialized record is 25 words longer than GetPixelWords reports.
        EXPECT_EQ(reinterpret_cast<const MapObjectHeader*>(record)->Length, 5u * 30 + 134);
        // Serialize allocates the block, and FreeRecordBlock releases it.
        FreeRecordBlock(record);
    }
    {
        // The flag is set while row 10 is converted: row 11 is never begun.
        MessageBoxCapture boxes(IDOK);
        ProgressWindow progress;
        progress.CancelAt = 10;
        UIDRaster raster;
        EXPECT_FALSE(raster.LoadFromBitmapMemory(file.data(), file.size(), progress.Handle, &progress.Cancel));
        EXPECT_EQ(progress.Steps, 10);
        EXPECT_EQ(raster.IsValid(), 0);
        EXPECT_EQ(raster.GetPixelWords(), 0);
        EXPECT_EQ(raster.GetPreview(), nullptr);
        EXPECT_EQ(raster.Serialize(KindCode), nullptr);
        // Unlike a bad file, cancelling shows no message box.
        EXPECT_TRUE(boxes.GetShown().empty());
    }
    {
        // Already cancelled: nothing is converted.
        int cancel = 1;
        UIDRaster raster;
        EXPECT_FALSE(raster.LoadFromBitmapMemory(file.data(), file.size(), nullptr, &cancel));
    }
}
