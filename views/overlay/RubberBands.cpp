// The rubber bands that follow the mouse while routes and alerts are built
// and while a circle's radius or a rectangle's distance is dragged: XOR
// lines of a 3-pixel pen with a checkerboard brush, so that drawing a band
// twice restores the screen.
#include "views/overlay/MissionDataRenderer.h"

#include <cmath>

#include "framework/Module.h"
#include "resources/resource.h"

namespace {

// The band pen selected into a device context, with the context's raster
// operation, pen and background mode given back at the end.
class BandPen
{
public:
    // Loads the checkerboard bitmap from the resource module. If that load fails, the pen falls
    // back to a solid white brush, which under XOR still inverts the pixels it crosses. The DC's
    // raster operation, background mode, pen and brush are each saved as they are replaced, so the
    // destructor can put them back.
    explicit BandPen(HDC dc) : m_DC(dc)
    {
        m_Pattern = static_cast<HBITMAP>(::LoadImageW(CAtlModule::Get().GetResourceInstance(),
                                                      MAKEINTRESOURCEW(IDB_RUBBER_BAND_PATTERN), IMAGE_BITMAP, 0, 0,
                                                      0));
        LOGBRUSH brush = {};
        if (m_Pattern)
        {
            brush.lbStyle = BS_PATTERN;
            brush.lbHatch = reinterpret_cast<ULONG_PTR>(m_Pattern);
        }
        else
        {
            brush.lbStyle = BS_SOLID;
            brush.lbColor = RGB(255, 255, 255);
        }
        // A geometric pen is needed for a 3-pixel line drawn with a pattern brush. Drawing the
        // same pixels twice under R2_XORPEN restores them, which is how every band erases itself.
        m_Pen = ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 3, &brush, 0, nullptr);
        m_OldRop = ::SetROP2(dc, R2_XORPEN);
        m_OldMode = ::SetBkMode(dc, TRANSPARENT);
        m_OldPen = ::SelectObject(dc, m_Pen);
        m_OldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    }
    // The old objects go back into the DC before the pen and bitmap are deleted, because GDI will
    // not delete a pen that is still selected.
    ~BandPen()
    {
        ::SelectObject(m_DC, m_OldBrush);
        ::SelectObject(m_DC, m_OldPen);
        ::SetBkMode(m_DC, m_OldMode);
        ::SetROP2(m_DC, m_OldRop);
        if (m_Pen)
            ::DeleteObject(m_Pen);
        if (m_Pattern)
            ::DeleteObject(m_Pattern);
    }
    BandPen(const BandPen&) = delete;
    BandPen& operator=(const BandPen&) = delete;

private:
    HDC m_DC;
    HBITMAP m_Pattern = nullptr;
    HPEN m_Pen = nullptr;
    HGDIOBJ m_OldPen = nullptr;
    HGDIOBJ m_OldBrush = nullptr;
    int m_OldRop = 0;
    int m_OldMode = 0;
};

void Line(HDC dc, POINT from, POINT to)
{
    ::MoveToEx(dc, from.x, from.y, nullptr);
    ::LineTo(dc, to.x, to.y);
}

// The radius is the distance from the centre to the point it passes through, truncated to whole
// pixels. For example, centre (10,10) through (13,14) gives r = 5 and a box from (5,5) to (15,15).
void Circle(HDC dc, POINT centre, POINT through)
{
    const double dx = double(through.x - centre.x), dy = double(through.y - centre.y);
    const int r = int(std::sqrt(dx * dx + dy * dy));
    const int left = centre.x - r, top = centre.y - r;
    // Start and end at one point: the whole circle.
    ::Arc(dc, left, top, centre.x + r, centre.y + r, left, top, left, top);
}

}  // namespace

// Erases the band at oldEnd by drawing it again, then draws it at newEnd. m_BandFresh set means
// nothing is on screen, so the erase is skipped. Clearing the flag afterwards makes the next
// call's oldEnd erase what was drawn here.
void MissionDataRenderer::DrawLineBand(const POINT* newEnd, const POINT* oldEnd, HDC dc, bool both)
{
    if (!dc)
        return;
    BandPen pen(dc);
    if (oldEnd && !m_BandFresh)
    {
        Line(dc, m_AnchorA, *oldEnd);
        if (both)
            Line(dc, m_AnchorB, *oldEnd);
    }
    if (newEnd)
    {
        Line(dc, m_AnchorA, *newEnd);
        if (both)
            Line(dc, m_AnchorB, *newEnd);
    }
    m_BandFresh = 0;
}

// m_BandEnd must be the end last drawn, or the XOR leaves a stray band. Setting the flag stops a
// second erase from drawing the band back.
void MissionDataRenderer::EraseLineBand(HDC dc, bool both)
{
    if (m_BandFresh || !dc)
        return;
    {
        // The inner block restores the DC as soon as the band is drawn.
        BandPen pen(dc);
        Line(dc, m_AnchorA, m_BandEnd);
        if (both)
            Line(dc, m_AnchorB, m_BandEnd);
    }
    // Nothing is left to erase.
    m_BandFresh = 1;
}

void MissionDataRenderer::DrawCircleBand(const POINT* newEnd, const POINT* oldEnd, HDC dc)
{
    if (!dc)
        return;
    BandPen pen(dc);
    if (oldEnd && !m_BandFresh)
        Circle(dc, m_AnchorA, *oldEnd);
    if (newEnd)
        Circle(dc, m_AnchorA, *newEnd);
    m_BandFresh = 0;
}

void MissionDataRenderer::EraseCircleBand(HDC dc)
{
    if (m_BandFresh || !dc)
        return;
    {
        BandPen pen(dc);
        Circle(dc, m_AnchorA, m_BandEnd);
    }
    m_BandFresh = 1;
}

// Shifts both anchors by +offset and -offset to get four corners. It repeats the first corner so
// the Polyline closes. With a vertical axis, the offset is the point's horizontal distance from
// anchor A. Otherwise the offset runs along the screen perpendicular, scaled by distance in
// metres. Example: slope 1 gives k = -1 and unit (0.707, -0.707), so 100 pixels becomes offset
// (70, -70).
void MissionDataRenderer::RectangleBandAt(HDC dc, POINT point, double distance)
{
    POINT offset = {};
    if (m_WidthAxisVertical)
    {
        offset.x = std::abs(point.x - m_AnchorA.x);
    }
    else
    {
        // Perpendicular to the axis on the screen; an axis due east (slope
        // 0) has a vertical perpendicular.
        double ux = 0, uy = 1;
        if (m_WidthSlope != 0)
        {
            const double k = -1.0 / m_WidthSlope;
            const double norm = std::sqrt(k * k + 1.0);
            ux = 1.0 / norm;
            uy = k / norm;
        }
        const double pixels = GetPixelsPerMetre() * distance;
        offset.x = long(pixels * ux);
        offset.y = long(pixels * uy);
    }
    const POINT corners[5] = {{m_AnchorA.x + offset.x, m_AnchorA.y + offset.y},
                              {m_AnchorA.x - offset.x, m_AnchorA.y - offset.y},
                              {m_AnchorB.x - offset.x, m_AnchorB.y - offset.y},
                              {m_AnchorB.x + offset.x, m_AnchorB.y + offset.y},
                              {m_AnchorA.x + offset.x, m_AnchorA.y + offset.y}};
    ::Polyline(dc, corners, 5);
}

void MissionDataRenderer::DrawRectangleBand(const POINT* newEnd, const POINT* oldEnd, HDC dc)
{
    if (!dc)
        return;
    BandPen pen(dc);
    if (oldEnd && !m_BandFresh)
    {
        // The old band is redrawn with the distance found at its own end, converted to view
        // coordinates. The new band uses m_DragValue.
        POINT view = *oldEnd;
        ToViewCoordinates(&view, 1);
        RectangleBandAt(dc, *oldEnd, DistanceAtPoint(view));
    }
    if (newEnd)
        RectangleBandAt(dc, *newEnd, m_DragValue);
    m_BandFresh = 0;
}

void MissionDataRenderer::EraseRectangleBand(HDC dc)
{
    if (m_BandFresh || !dc)
        return;
    {
        BandPen pen(dc);
        RectangleBandAt(dc, m_BandEnd, m_DragValue);
    }
    m_BandFresh = 1;
}
