// A preview without a window for the overlay's own tests: a back buffer of
// the given size, view pixels equal to client pixels, a plain projection
// (one pixel per radian unit) and counters of what the overlay asked.
#pragma once

#include "views/overlay/MissionDataRenderer.h"
#include "views/preview/PreviewImage.h"
#include "views/preview/ReceiverPalette.h"

// Answers the overlay's questions with fixed, simple values and keeps what it was asked in public
// fields that a test reads or sets directly.
class FakePreview : public MissionDataRenderer
{
public:
    // Copies palette A's sixteen colours into the buffer and paints it white. It sizes the hit map
    // to the same width and height, so HitsAt can index it row by row.
    FakePreview(int width, int height) : m_Width(width), m_Height(height)
    {
        RGBQUAD colors[16];
        for (int i = 0; i < 16; ++i)
            colors[i] = ReceiverPaletteA[i];
        m_Buffer.Create(width, height, colors);
        RECT all = {0, 0, width, height};
        m_Buffer.FillIndex(all, PaletteWhite);
        ResizeHitMap(width, height);
    }

    bool IsPanMode() override { return false; }
    bool IsPanDragging() override { return m_PanDragging; }
    HWND GetWindow() override { return nullptr; }
    void Invalidate() override { ++m_Invalidated; }
    bool IsBoxInView(double, double, double, double, double, double, double, double) override { return true; }
    // The inverse of LatLonToPixel, ignoring the other arguments: x is longitude and y is minus
    // latitude, so north is up.
    void PixelToLatLon(double x, double y, double, double, bool, double* lat, double* lon) override
    {
        *lat = -y;
        *lon = x;
    }
    void LatLonToPixel(double lat, double lon, double* x, double* y) override
    {
        *x = lon;
        *y = -lat;
    }
    // long() truncates toward zero, so lat 2.7, lon -1.5 gives the point (-1, -2).
    void LatLonToPoint(double lat, double lon, POINT* p) override
    {
        p->x = long(lon);
        p->y = long(-lat);
    }
    // Both conversions pass the two coordinates through with zero height.
    void EllipsoidToSphere(const double in[2], int, double* height, double out[2]) override
    {
        *height = 0;
        out[0] = in[0];
        out[1] = in[1];
    }
    void SphereToEllipsoid(const double in[2], int, double out[3]) override
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = 0;
    }
    void SetViewCenter(double lat, double lon) override
    {
        m_CenterLat = lat;
        m_CenterLon = lon;
    }
    void ShowItemsTooltip(int, int) override { ++m_Tooltips; }
    // Only the low two bits pick the colour, so index 5 gives palette entry 1.
    COLORREF GetPaletteColor(int index) override { return PaletteColor(ReceiverPaletteA[index & 3]); }
    PreviewImage* GetBackBuffer() override { return &m_Buffer; }
    void GetViewRect(RECT* rect) override { *rect = RECT{0, 0, m_Width, m_Height}; }
    double GetMetresPerPixel() override { return 1; }
    double GetPixelsPerMetre() override { return 1; }
    double GetLonRadiansPerPixel() override { return 1; }
    double GetLatRadiansPerPixel() override { return 1; }
    // Paints the background index, so a test can tell an erased box from the white fill.
    void FillBox(RECT* rect) override { m_Buffer.FillIndex(*rect, PaletteBackground); }
    void CenterOn(int x, int y) override
    {
        m_CenteredX = x;
        m_CenteredY = y;
    }
    void SetAnchorPoint(int x, int y) override { m_Anchor = POINT{x, y}; }
    bool CanZoom() override { return true; }
    void GetAnchorPoint(POINT* p) override { *p = m_Anchor; }
    int GetMessageId() override { return 0; }
    bool IsDragging() override { return m_Dragging; }
    void SetHandleDragMode() override {}
    void SetCreateWaypointsMode() override {}
    void SetUnknownWaypointDragMode() override {}
    void SetFriendlyWaypointDragMode() override {}
    void SetHostileWaypointDragMode() override {}
    void SetNeutralWaypointDragMode() override {}
    void SetCreateAlertsMode() override {}
    BOOL ClipCursor(bool) override { return TRUE; }
    void ZoomOut(const POINT*) override {}
    void ZoomIn(const POINT*) override {}
    void CenterHere(int, int) override {}
    void ToViewCoordinates(POINT*, int) override {}

    HDC DC() { return m_Buffer.GetDC(); }
    int At(int x, int y) const { return m_Buffer.GetIndex(x, y); }
    // The hit map is row-major: at width 100, pixel (3, 2) is cell 203.
    std::vector<PreviewItemKey> HitsAt(int x, int y) const
    {
        return m_HitMap.List(std::size_t(y) * std::size_t(m_Width) + std::size_t(x));
    }

    // Public so that tests can set the drag flags and read the counters, centre and anchor the
    // overlay left.
    int m_Width, m_Height;
    PreviewImage m_Buffer;
    bool m_PanDragging = false;
    bool m_Dragging = false;
    int m_Invalidated = 0;
    int m_Tooltips = 0;
    int m_CenteredX = 0, m_CenteredY = 0;
    POINT m_Anchor = {};
};
