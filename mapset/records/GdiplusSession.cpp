#include "mapset/records/GdiplusSession.h"

bool EnsureGdiplus()
{
    // Thread-safe once: the first caller starts it, every later one sees the result.
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}
