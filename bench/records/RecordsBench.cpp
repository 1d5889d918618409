// Conversion of a 20-megapixel bitmap into a raster record: megapixels per
// second against reading the same pixels through the imaging library alone
// (measured in the same run), the memory the conversion takes beyond its
// input, and how soon a cancel stops it. Prints "RESULT <key> <value>" lines
// for scripts/bench.sh.
#include "bench/BenchClock.h"
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mapset/records/GdiplusSession.h"
#include "mapset/records/ObjectRecords.h"
#include "mapset/records/ProgressMessages.h"
#include "mapset/records/UIDImage.h"

namespace {

constexpr int Width = 5472;
constexpr int Height = 3648;  // 19.96 megapixels
constexpr double Megapixels = double(Width) * Height / 1e6;

double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage / 1e6;
}

// A 24-bit bitmap file of a photograph-like pattern.
std::vector<uint8_t> MakeBitmapFile()
{
    const std::size_t pitch = (std::size_t(Width) * 3 + 3) & ~std::size_t(3);
    const std::size_t offset = 14 + sizeof(BITMAPINFOHEADER);
    std::vector<uint8_t> file(offset + pitch * Height);
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t size = uint32_t(file.size()), bits = uint32_t(offset);
    std::memcpy(&file[2], &size, 4);
    std::memcpy(&file[10], &bits, 4);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = Width;
    header.biHeight = Height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(&file[14], &header, sizeof header);
    uint32_t seed = 12345;
    for (int y = 0; y < Height; ++y)
    {
        uint8_t* row = &file[offset + pitch * y];
        for (int x = 0; x < Width; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            row[3 * x] = uint8_t((x / 21 + noise) & 0xFF);
            row[3 * x + 1] = uint8_t((y / 14 + x / 40 + noise) & 0xFF);
            row[3 * x + 2] = uint8_t((x * y / 50000 + noise) & 0xFF);
        }
    }
    return file;
}

// Reads every pixel through the imaging library in strips, as the
// conversion does, and sums them: the baseline.
uint64_t ReadThroughImagingLibrary(const std::vector<uint8_t>& file)
{
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&file[14]);
    uint32_t bitsOffset;
    std::memcpy(&bitsOffset, &file[10], 4);
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromBITMAPINFO(info, const_cast<uint8_t*>(&file[bitsOffset]));
    uint64_t sum = 0;
    const int strip = (1 << 20) / Width;
    for (int y = 0; y < Height; y += strip)
    {
        const int rows = y + strip > Height ? Height - y : strip;
        Gdiplus::Rect rect(0, y, Width, rows);
        Gdiplus::BitmapData data;
        if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) != Gdiplus::Ok)
            break;
        for (int r = 0; r < rows; ++r)
        {
            const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + r * data.Stride;
            for (int x = 0; x < Width * 3; ++x)
                sum += row[x];
        }
        bitmap->UnlockBits(&data);
    }
    delete bitmap;
    return sum;
}

struct Progress
{
    double MostMegabytes = 0;  // private memory seen while rows were converted
    int Steps = 0;
    int CancelAt = -1;
    int Cancel = 0;
};

LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* progress = reinterpret_cast<Progress*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (progress && message == WM_PROGRESS_STEP)
    {
        if (progress->Steps % 64 == 0)
            progress->MostMegabytes = std::max(progress->MostMegabytes, PrivateMegabytes());
        if (++progress->Steps == progress->CancelAt)
            progress->Cancel = 1;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main()
{
    EnsureGdiplus();
    WNDCLASSW type = {};
    type.lpfnWndProc = ProgressProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"RecordsBenchProgress";
    RegisterClassW(&type);
    HWND window = CreateWindowW(type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance,
                                nullptr);
    Progress progress;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&progress));

    const std::vector<uint8_t> file = MakeBitmapFile();
    std::printf("picture: %d x %d (%.2f megapixels), bitmap file %.1f MB\n", Width, Height, Megapixels,
                file.size() / 1e6);

    // The private memory held while the rows are converted (the grey levels
    // of the whole picture, the pixel words, the imaging library's bitmap),
    // beyond what the process held before.
    const double before = PrivateMegabytes();
    double convertBest = 1e9;
    double extra = 0;
    bool ok = true;
    for (int pass = 0; pass < 3; ++pass)
    {
        progress = Progress();
        UIDRaster raster;
        const double start = Seconds();
        ok = raster.LoadFromBitmapMemory(file.data(), file.size(), window, &progress.Cancel) && ok;
        convertBest = std::min(convertBest, Seconds() - start);
        ok = ok && progress.Steps == Height && raster.GetPixelWords() == (Width + 7) / 8 * Height + 109;
        if (pass == 0)
        {
            uint16_t* record = raster.Serialize(KindCode);
            ok = ok && record != nullptr;
            // Afterwards the raster holds its pixel words and preview, and the record.
            extra = std::max(progress.MostMegabytes, PrivateMegabytes()) - before;
            FreeRecordBlock(record);
        }
    }
    const double converted = Megapixels / convertBest;

    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass)
    {
        const double start = Seconds();
        volatile uint64_t sum = ReadThroughImagingLibrary(file);
        (void)sum;
        best = std::min(best, Seconds() - start);
    }
    const double baseline = Megapixels / best;

    progress = Progress();
    progress.CancelAt = Height / 2;
    UIDRaster cancelled;
    const double cancelStart = Seconds();
    const bool stopped = !cancelled.LoadFromBitmapMemory(file.data(), file.size(), window, &progress.Cancel);
    const double cancelTime = Seconds() - cancelStart;
    ok = ok && stopped && progress.Steps == Height / 2 && !cancelled.IsValid();

    std::printf("%-52s %8.1f MP/s\n", "read through the imaging library (baseline)", baseline);
    std::printf("%-52s %8.1f MP/s  (%.2f s)\n", "conversion to a raster with progress", converted, convertBest);
    std::printf("%-52s %8.2f\n", "ratio conversion / baseline", converted / baseline);
    // Goal: the grey levels (1 byte a pixel) and the pixel words (a quarter)
    // at the most, never a second 32-bit copy of the picture.
    const double perPixel = extra / Megapixels;
    const bool memoryMet = perPixel <= 1.5;
    std::printf("%-52s %8.1f MB  (%.2f bytes per pixel, goal 1.50: %s)\n",
                "private memory during a conversion, beyond before", extra, perPixel, memoryMet ? "met" : "NOT MET");
    std::printf("%-52s %8.2f s   (%s)\n", "cancel at half the rows: returned after", cancelTime,
                stopped ? "stopped" : "NOT STOPPED");
    std::printf("RESULT raster_mpps %.1f\n", converted);
    std::printf("RESULT raster_baseline_mpps %.1f\n", baseline);
    std::printf("RESULT raster_ratio %.2f\n", converted / baseline);
    std::printf("RESULT raster_extra_mb %.1f\n", extra);
    DestroyWindow(window);
    if (!memoryMet)
        ok = false;
    if (!ok)
    {
        std::printf("records bench: a conversion gave a wrong result or took too much memory\n");
        return 1;
    }
    return 0;
}
