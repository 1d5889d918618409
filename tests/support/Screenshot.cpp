// Captures a window of this process into a bitmap and encodes it as PNG.
#include "tests/support/Screenshot.h"

// Left out by WIN32_LEAN_AND_MEAN, needed by the GDI+ headers.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>

namespace testsupport {
namespace {

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Walks up from the program's folder to the build folder.
std::wstring BuildFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring dir(path, n);
    for (;;) {
        size_t slash = dir.find_last_of(L"\\/");
        if (slash == std::wstring::npos)
            break;
        dir.resize(slash);
        if (FileExists(dir + L"\\CMakeCache.txt"))
            return dir + L"\\";
    }
    GetCurrentDirectoryW(static_cast<DWORD>(std::size(path)), path);
    return std::wstring(path) + L"\\";
}

bool PngEncoder(CLSID* clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// True when every pixel of the bitmap has one colour: PrintWindow under Wine
// leaves some windows blank.
bool IsBlank(HDC dc, int width, int height)
{
    if (width <= 0 || height <= 0)
        return true;
    COLORREF first = GetPixel(dc, 0, 0);
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3)
            if (GetPixel(dc, x, y) != first)
                return false;
    return true;
}

std::wstring Widen(const char* text)
{
    std::wstring out;
    for (; text && *text; ++text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

} // namespace

std::wstring ScreenshotFolder()
{
    std::wstring folder = BuildFolder() + L"screenshots\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SaveScreenshot(HWND hwnd, const char* test, const char* what, bool redraw)
{
    if (!IsWindow(hwnd))
        return false;
    RECT rc;
    GetWindowRect(hwnd, &rc);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return false;

    // Let pending paints happen first, so the picture shows the state checked.
    if (redraw)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // A visible window is copied as a person sees it, frame, children and
    // all; Wine's PrintWindow leaves out the frame and children. Its own
    // pixels first: the display may not have all of them yet after the
    // redraw. Then from the screen, lifted above other tests' windows.
    bool copied = false;
    if (IsWindowVisible(hwnd)) {
        HDC own = GetWindowDC(hwnd);
        copied = own && BitBlt(mem, 0, 0, width, height, own, 0, 0, SRCCOPY) && !IsBlank(mem, width, height);
        if (own)
            ReleaseDC(hwnd, own);
    }
    if (!copied && IsWindowVisible(hwnd)) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        bool wasTopmost = (GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        if (!wasTopmost)
            SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, flags);
        if (redraw)
            RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        GdiFlush();
        copied = BitBlt(mem, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY) &&
                 !IsBlank(mem, width, height);
        if (!wasTopmost)
            SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    }
    if (!copied)
        PrintWindow(hwnd, mem, 0);
    SelectObject(mem, old);

    bool saved = false;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
        CLSID png;
        if (PngEncoder(&png)) {
            std::wstring file = ScreenshotFolder() + Widen(test) + L"-" + Widen(what) + L".png";
            Gdiplus::Bitmap image(bitmap, nullptr);
            saved = image.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
        }
        Gdiplus::GdiplusShutdown(token);
    }
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return saved;
}

} // namespace testsupport
