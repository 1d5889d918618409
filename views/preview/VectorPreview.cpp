/*
 * Draws the chosen vector maps of a map set in an equirectangular projection about a movable
 * centre, and hosts the mission overlay through MissionDataRenderer. The scale is one of 18 steps.
 * ApplyScale turns the step into pixels per metre and radians per scroll unit, and sets the scroll
 * range and position in those units, with y negated so north is up. At the next paint,
 * CenterFromScrollPosition turns the scroll position back into the centre. ShowMaps is the entry
 * point: it stores the map indices, computes their combined extent, applies the scale and
 * invalidates. OnPaint redraws the back buffer only while m_BufferDirty is set, drawing each map
 * one turn west, one turn east and in place.
 */
#include "views/preview/VectorPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/NavigationGeometry.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "views/preview/MissionPreviewSupport.h"
#include "views/preview/ReceiverPalette.h"

// Metres covered by 20 pixels at each step, largest first. ApplyScale sets pixels per metre to 20
// divided by the entry, so step 7 (10000) gives 0.002 pixels per metre, or 500 metres per pixel.
const float VectorScaleSteps[VectorScaleStepCount] = {800000, 500000, 200000, 100000, 80000, 50000,
                                                      20000,  10000,  8000,   5000,   2000,  1000,
                                                      800,    500,    200,    100,    80,    50};
// Status bar labels, index for index with VectorScaleSteps.
const char* const VectorScaleLabels[VectorScaleStepCount] = {
    "800km", "500km", "200km", "100km", "80km", "50km", "20km", "10km", "8km",
    "5km",   "2km",   "1km",   "800m",  "500m", "200m", "100m", "80m",  "50m"};

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
// Line cap for ShowItemsTooltip.
constexpr int MaxTooltipItems = 35;
// Tool command values compared with MissionPreviewData's current tool in ShowMaps.
constexpr UINT ToolSelectCommand = 32832;
constexpr UINT ToolWaypointsCommand = 32833;
constexpr UINT ToolRoutesCommand = 32834;
constexpr UINT ToolAlertsCommand = 32835;

// [v]: to the nearest integer, halves away from zero, kept within int.
int RoundToInt(double v)
{
    // NaN is the only value unequal to itself, so NaN maps to 0.
    if (!(v == v))
        return 0;
    // Adding 0.5 before truncation rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    v = v >= 0 ? v + 0.5 : v - 0.5;
    // The clamp keeps the cast within int range.
    v = std::max(-2147483000.0, std::min(v, 2147483000.0));
    return int(v);
}

// Follows GetParent until a window has no parent. That top window answers WM_GET_MISSIONDATABASE
// and receives WM_UPDATE_UI.
HWND TopMostAncestor(HWND window)
{
    HWND top = window;
    for (HWND parent = ::GetParent(top); parent; parent = ::GetParent(top))
        top = parent;
    return top;
}

}  // namespace

VectorPreview::VectorPreview(TessarySet* mapSet) : PreviewObject(mapSet)
{
    m_PixelsPerMetre = 20.0 / VectorScaleSteps[m_ScaleIndex];
    m_MetresPerPixel = 1.0 / m_PixelsPerMetre;
    m_MinFeaturePixels = 3;
    m_ObjectIndices.clear();
}

VectorPreview::~VectorPreview() = default;

bool VectorPreview::Create(HWND parent, const RECT& rect, int id)
{
    if (!PreviewObject::Create(parent, rect, id))
        return false;
    // The top window returns its mission database as the message result. The overlay is attached
    // only when a database exists and validates, so the preview still works without mission data.
    auto* database = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(TopMostAncestor(m_hWnd), WM_GET_MISSIONDATABASE, 0, 0));
    if (database && database->Validate().IsValid())
        MissionDataRenderer::Attach(database);
    return true;
}

double VectorPreview::GetLonRadiansPerPixel()
{
    // Longitude radians per pixel are 1 / (pixels per metre × radius × cos of centre latitude). At
    // step 7 on the equator this is 1/(0.002 × 6371200) ≈ 7.85e-5, and at 60 degrees latitude it
    // doubles.
    return 1.0 / (m_PixelsPerMetre * SphereRadius * m_CosCenterLat);
}

double VectorPreview::GetLatRadiansPerPixel()
{
    return 1.0 / (m_PixelsPerMetre * SphereRadius);
}

void VectorPreview::LatLonToPixel(double lat, double lon, double* x, double* y)
{
    // While m_CrossesAntimeridian is set, positive longitudes move one turn west so the map stays
    // continuous. The current pass offset (−2π, +2π or 0) is then added.
    double l = lon;
    if (m_CrossesAntimeridian && l > 0)
        l -= TwoPi;
    l += m_PassLonOffset;
    const SIZE view = GetViewSize();
    // The integer view size is halved before it becomes a double, so a width of 801 gives a centre
    // of 400.
    const double cx = view.cx / 2, cy = view.cy / 2;
    // Worked case: width 800, equator, step 7, a point 0.01 rad east of the centre gives 0.01 ×
    // 6371200 × 0.002 = 127.42, plus 400 = 527.42. That is stored as 527.92, and LatLonToPoint's
    // truncation turns it into 527.
    double px = (l - m_CenterLon) * SphereRadius * m_CosCenterLat * m_PixelsPerMetre + cx;
    double py = -((lat - m_CenterLat) * SphereRadius) * m_PixelsPerMetre + cy;
    *x = px >= 0 ? px + 0.5 : px - 0.5;
    *y = py >= 0 ? py + 0.5 : py - 0.5;
}

void VectorPreview::LatLonToPoint(double lat, double lon, POINT* point)
{
    double x = 0, y = 0;
    LatLonToPixel(lat, lon, &x, &y);
    // Far outside the view the values only need to stay outside it.
    x = std::max(-1.0e9, std::min(x, 1.0e9));
    y = std::max(-1.0e9, std::min(y, 1.0e9));
    // Truncation after LatLonToPixel's half-pixel offset rounds to the nearest pixel.
    point->x = long(x);
    point->y = long(y);
}

void VectorPreview::PixelToLatLon(double x, double y, double latPerPixel, double lonPerPixel, bool wrap, double* lat,
                                  double* lon)
{
    const SIZE view = GetViewSize();
    const double cx = view.cx / 2, cy = view.cy / 2;
    // Inverse of LatLonToPixel, without the pass offset or the antimeridian shift. The caller
    // supplies the radians-per-pixel steps.
    double lo = (x - cx) * lonPerPixel + m_CenterLon;
    double la = -(y - cy) * latPerPixel + m_CenterLat;
    // With wrap, the longitude is folded by one turn into −π..π. Without wrap it may lie outside
    // that range, matching an extent shifted past 180 degrees. Latitude is clamped to the poles
    // either way.
    if (wrap)
    {
        if (lo > Pi)
            lo -= TwoPi;
        else if (lo < -Pi)
            lo += TwoPi;
    }
    *lat = std::max(-Pi / 2, std::min(la, Pi / 2));
    *lon = lo;
}

bool VectorPreview::IsBoxInView(double south, double west, double north, double east, double viewSouth,
                                double viewWest, double viewNorth, double viewEast)
{
    // Interval overlap on both axes, with touching edges counting as in view. West is shifted like
    // LatLonToPixel's positive longitudes, and both edges carry the pass offset. The view bounds
    // are not shifted.
    double w = west;
    if (m_CrossesAntimeridian)
        w -= TwoPi;
    w += m_PassLonOffset;
    if (north < viewSouth || south > viewNorth || east + m_PassLonOffset < viewWest || w > viewEast)
        return false;
    return true;
}

void VectorPreview::EllipsoidToSphere(const double latLon[2], int ellipsoid, double* height, double out[2])
{
    // The height input is zero, and the height pointer is passed straight through. Only latitude
    // and longitude of the result are returned.
    const double llh[3] = {latLon[0], latLon[1], 0};
    double result[3] = {};
    GeodeticToSpherical(llh, ellipsoid, height, result);
    out[0] = result[0];
    out[1] = result[1];
}

void VectorPreview::SphereToEllipsoid(const double latLon[2], int ellipsoid, double out[3])
{
    SphericalToGeodeticAtSurface(latLon, ellipsoid, out);
}

void VectorPreview::SetViewCenter(double lat, double lon)
{
    // A longitude outside the map extent is folded by one turn. For example, with extent 2.8..3.6
    // rad a centre of −3.0 becomes 3.28. Latitude is stored unclamped.
    if (lon > m_MapMaxLon)
        lon -= TwoPi;
    else if (lon < m_MapMinLon)
        lon += TwoPi;
    m_CenterLat = lat;
    m_CenterLon = lon;
    m_CosCenterLat = std::cos(lat);
}

void VectorPreview::ApplyScale()
{
    // Recomputes everything derived from m_ScaleIndex; every scale or extent change ends here.
    m_PixelsPerMetre = 20.0 / VectorScaleSteps[m_ScaleIndex];
    m_MetresPerPixel = 1.0 / m_PixelsPerMetre;
    // Near the poles the longitude unit would grow without bound.
    const double cosine = std::max(std::fabs(m_CosCenterLat), 1e-9);
    // One scroll unit is one pixel, expressed in radians, using the centre cosine as it is at this
    // call. The 1e-9 floor on that cosine keeps the value finite at a pole.
    m_LonPerScrollUnit = 1.0 / (m_PixelsPerMetre * SphereRadius * cosine);
    m_LatPerScrollUnit = 1.0 / (m_PixelsPerMetre * SphereRadius);
    // Scroll y grows downward, so latitudes are negated and the top of the range is the north
    // edge. For example, a north edge of 0.5 rad at step 7 gives a top of about −6366.
    const RECT range = {RoundToInt(m_MapMinLon / m_LonPerScrollUnit), -RoundToInt(m_MapMaxLat / m_LatPerScrollUnit),
                        RoundToInt(m_MapMaxLon / m_LonPerScrollUnit), -RoundToInt(m_MapMinLat / m_LatPerScrollUnit)};
    SetScrollRange(range);
    // The new scale makes the back buffer stale.
    m_BufferDirty = 1;
    // Moves the scroll position to the current centre in scroll units, then shows the new scale
    // label.
    PreviewObject::CenterOn(RoundToInt(m_CenterLon / m_LonPerScrollUnit), RoundToInt(-m_CenterLat / m_LatPerScrollUnit));
    UpdateScaleText(true);
}

void VectorPreview::CenterFromScrollPosition()
{
    // Reverses ApplyScale's mapping. The scroll position is the view's top-left corner, so half
    // the view is added before converting back to radians.
    m_ScrollChanged = 0;
    m_BufferDirty = 1;
    const SIZE view = GetViewSize();
    m_CenterLon = (m_ScrollPos.x + view.cx / 2) * m_LonPerScrollUnit;
    m_CenterLat = -(m_ScrollPos.y + view.cy / 2) * m_LatPerScrollUnit;
    m_CosCenterLat = std::cos(m_CenterLat);
}

void VectorPreview::GetMapBox(int index, double* north, double* south, double* east, double* west)
{
    *east = m_MapSet->GetEast(index);
    *west = m_MapSet->GetWest(index);
    *north = m_MapSet->GetNorth(index);
    *south = m_MapSet->GetSouth(index);
    // A box that crosses 180 degrees has east < west. Moving west one turn west restores west <
    // east: west 3.0 and east −3.0 give west −3.28, a width of 0.28 rad.
    if (*east < *west)
        *west -= TwoPi;
}

void VectorPreview::ComputeExtent(const std::vector<int>& indices)
{
    m_ObjectIndices = indices;
    // The waypoint extent is computed first and merged after the maps.
    const bool waypoints = m_Database && m_Database->GetWaypointCount() > 0;
    if (waypoints)
        ComputeWaypointExtent();
    double reference = 0;
    bool first = true;
    for (const int i : indices)
    {
        double n, s, e, w;
        GetMapBox(i, &n, &s, &e, &w);
        // A box with any non-finite edge takes no part in the extent.
        if (!std::isfinite(n) || !std::isfinite(s) || !std::isfinite(e) || !std::isfinite(w))
            continue;
        // The first usable box sets the extent, and its middle longitude becomes the reference for
        // the rest.
        if (first)
        {
            m_MapMaxLat = n;
            m_MapMinLat = s;
            m_MapMaxLon = e;
            m_MapMinLon = w;
            reference = (w + e) / 2;
            first = false;
            continue;
        }
        const double middle = (w + e) / 2;
        // A box whose middle lies a half turn or more from the reference moves one turn toward it,
        // so the union stays narrow. For example, with reference 3.0, a box middle of −3.0 is ≤
        // 3.0 − π, so the box shifts by +2π to a middle of 3.28.
        if (reference >= 0 && middle <= reference - Pi)
        {
            w += TwoPi;
            e += TwoPi;
        }
        else if (reference < 0 && middle >= reference + Pi)
        {
            w -= TwoPi;
            e -= TwoPi;
        }
        m_MapMaxLon = std::max(m_MapMaxLon, e);
        m_MapMinLon = std::min(m_MapMinLon, w);
        m_MapMaxLat = std::max(m_MapMaxLat, n);
        m_MapMinLat = std::min(m_MapMinLat, s);
    }
    // If no map box was usable, the waypoint extent is merged with whatever extent was left from
    // before.
    if (waypoints)
    {
        m_MapMaxLon = std::max(m_MapMaxLon, m_WaypointMaxLon);
        m_MapMinLon = std::min(m_MapMinLon, m_WaypointMinLon);
        m_MapMaxLat = std::max(m_MapMaxLat, m_WaypointMaxLat);
        m_MapMinLat = std::min(m_MapMinLat, m_WaypointMinLat);
    }
    // With no maps, the centre is left untouched.
    if (indices.empty())
        return;
    double n, s, e, w;
    GetMapBox(indices.front(), &n, &s, &e, &w);
    // On the first call only, the centre moves to the first map's box, and only when it lies
    // outside the extent.
    if (!m_CenteredOnce)
    {
        if (m_CenterLat < m_MapMinLat || m_CenterLat > m_MapMaxLat || m_CenterLon < m_MapMinLon ||
            m_CenterLon > m_MapMaxLon)
            SetViewCenter((n + s) / 2, (w + e) / 2);
        m_CenteredOnce = 1;
        return;
    }
    // On later calls, a centre on the other side of 0 from the whole extent moves one turn across.
    if (m_CenterLon < 0 && m_MapMinLon > 0)
        m_CenterLon += TwoPi;
    else if (m_CenterLon > 0 && m_MapMaxLon < 0)
        m_CenterLon -= TwoPi;
    UpdateViewExtent();
    // With exactly one map, a view that misses that map's box is recentred on it.
    if (indices.size() == 1 && !IsBoxInView(s, w, n, e, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
    {
        m_CenterLat = (n + s) / 2;
        m_CenterLon = (w + e) / 2;
    }
    // Finally, the centre is clamped into the extent and its cosine refreshed.
    m_CenterLon = std::max(m_MapMinLon, std::min(m_CenterLon, m_MapMaxLon));
    m_CenterLat = std::max(m_MapMinLat, std::min(m_CenterLat, m_MapMaxLat));
    m_CosCenterLat = std::cos(m_CenterLat);
}

void VectorPreview::ShowMaps(const std::vector<int>& indices)
{
    MissionPreviewData* state = MissionPreviewData::Instance();
    const UINT tool = state->GetTool();
    const int type = m_Selection.type;
    // The selection is kept only while the editor is enabled and the tool accepts its type. The
    // waypoints tool keeps waypoints; the alerts tool keeps waypoints and alerts; the routes tool
    // keeps waypoints and routes; other tools keep any type.
    const bool suits = state->IsEditorEnabled() &&
                       !(tool == ToolWaypointsCommand && type != PreviewItemKey::Waypoint) &&
                       !(tool == ToolAlertsCommand && type != PreviewItemKey::Waypoint && type != PreviewItemKey::Alert) &&
                       !(tool == ToolRoutesCommand && type != PreviewItemKey::Waypoint && type != PreviewItemKey::Route);
    if (!suits)
        ClearSelection();
    // Before the maps change, a route being built is finished and drawn, and an insertion in
    // progress is cancelled.
    if (m_CreationState == CreationBuilding)
    {
        FinishCreation();
        Invalidate();
    }
    else if (m_CreationState == CreationInserting)
    {
        CancelCreation();
    }

    // A first index of -1 is the tab page's marker for a map set with no vector maps.
    if (!indices.empty() && indices.front() != -1)
    {
        m_MessageId = 0;
        ComputeExtent(indices);
        ApplyScale();
        // The hit map is sized to the view on the first show.
        if (m_HitMap.empty())
            OnViewResized();
        EnableScrollBars(true);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // Reset clears the extent and scroll units, and the message id is chosen after it.
    // UpdateScaleText(false) must follow ApplyScale, which shows the label again.
    m_MessageId = 0;
    m_ObjectIndices.clear();
    Reset();
    m_MessageId = indices.empty() ? IDS_NO_MAPS_ENABLED : IDS_NO_VECTOR_MAPS;
    m_ObjectIndices.clear();
    ApplyScale();
    UpdateScaleText(false);
    EnableScrollBars(false);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void VectorPreview::ZoomIn(const POINT* screenPoint)
{
    Zoom(+1, screenPoint);
}

void VectorPreview::ZoomOut(const POINT* screenPoint)
{
    Zoom(-1, screenPoint);
}

void VectorPreview::Zoom(int step, const POINT* screenPoint)
{
    // Zooming in adds one to the index, moving to a smaller metre step.
    const bool can = step > 0 ? CanZoomIn() : CanZoomOut();
    // Without a point, a zoom at the scale limit does nothing. With a point, the view still
    // recentres on it even when the scale cannot change.
    if (!screenPoint && !can)
        return;
    if (screenPoint)
        CenterOnScreenPoint(*screenPoint);
    if (can)
        m_ScaleIndex += step;
    ApplyScale();
    // The waypoints moved on the screen, and the band with them.
    ReanchorBand();
    ::SendMessageW(TopMostAncestor(m_hWnd), WM_UPDATE_UI, 0, 0);
}

void VectorPreview::CenterOnScreenPoint(const POINT& screenPoint)
{
    // Converts screen to client to view coordinates, then to latitude and longitude without
    // wrapping, and writes the result straight into the centre. m_CosCenterLat is not recomputed
    // here.
    POINT point = screenPoint;
    ::ScreenToClient(m_hWnd, &point);
    PreviewObject::ToViewCoordinates(&point, 1);
    PixelToLatLon(point.x, point.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), false, &m_CenterLat,
                  &m_CenterLon);
}

void VectorPreview::CenterHere(int x, int y)
{
    // Both anchors are read as latitude and longitude under the old centre so they can be placed
    // again afterwards.
    double latA = 0, lonA = 0, latB = 0, lonB = 0;
    const double latPer = GetLatRadiansPerPixel(), lonPer = GetLonRadiansPerPixel();
    PixelToLatLon(m_AnchorA.x, m_AnchorA.y, latPer, lonPer, false, &latA, &lonA);
    PixelToLatLon(m_AnchorB.x, m_AnchorB.y, latPer, lonPer, false, &latB, &lonB);
    // x and y are taken as screen coordinates.
    CenterOnScreenPoint(POINT{x, y});
    // Folds the new longitude by one turn into the extent. If it still falls outside, it takes the
    // extent edge it first crossed.
    if (m_CenterLon > m_MapMaxLon)
    {
        m_CenterLon -= TwoPi;
        if (m_CenterLon < m_MapMinLon)
            m_CenterLon = m_MapMaxLon;
    }
    else if (m_CenterLon < m_MapMinLon)
    {
        m_CenterLon += TwoPi;
        if (m_CenterLon > m_MapMaxLon)
            m_CenterLon = m_MapMinLon;
    }
    PreviewObject::CenterOn(RoundToInt(m_CenterLon / m_LonPerScrollUnit), RoundToInt(-m_CenterLat / m_LatPerScrollUnit));
    // Reprojecting the anchors keeps them on the same ground point after the move, and the band
    // restarts at anchor A.
    LatLonToPoint(latA, lonA, &m_AnchorA);
    LatLonToPoint(latB, lonB, &m_AnchorB);
    m_BandEnd = m_AnchorA;
    m_BandFresh = 1;
}

void VectorPreview::CenterOnObject(int index)
{
    double n, s, e, w;
    GetMapBox(index, &n, &s, &e, &w);
    // Centre of the map's box. GetMapBox's west shift keeps the mean right for a box crossing 180
    // degrees: west −3.28 and east −3.0 give −3.14.
    SetViewCenter((n + s) / 2, (w + e) / 2);
    PreviewObject::CenterOn(RoundToInt(m_CenterLon / m_LonPerScrollUnit), RoundToInt(-m_CenterLat / m_LatPerScrollUnit));
}

void VectorPreview::SetDetailSetting(int setting)
{
    // Out-of-range settings, including -1, are clamped to 0..4.
    m_DetailSetting = std::max(0, std::min(setting, 4));
    m_BufferDirty = 1;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void VectorPreview::Invalidate()
{
    if (!m_hWnd)
        return;
    // A hidden window is repainted only after ForceInvalidate, and that flag is consumed by one
    // use. RDW_UPDATENOW paints before returning.
    if (::IsWindowVisible(m_hWnd) || m_ForceRedraw)
    {
        m_ForceRedraw = 0;
        m_BufferDirty = 1;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void VectorPreview::ForceInvalidate()
{
    m_ForceRedraw = 1;
    Invalidate();
}

void VectorPreview::Reset()
{
    // After the base reset, the map and waypoint extents return to the empty box, so the next
    // ComputeExtent starts fresh. The scroll units stay zero until ApplyScale runs.
    PreviewObject::Reset();
    m_CosCenterLat = std::cos(m_CenterLat);
    m_MouseLat = m_MouseLon = 0;
    m_MapMaxLat = m_WaypointMaxLat = EmptyBoxNorth;
    m_MapMinLat = m_WaypointMinLat = EmptyBoxSouth;
    m_MapMaxLon = m_WaypointMaxLon = EmptyBoxEast;
    m_MapMinLon = m_WaypointMinLon = EmptyBoxWest;
    m_LatPerScrollUnit = m_LonPerScrollUnit = 0;
    m_BufferDirty = 0;
}

bool VectorPreview::IsCursorInPolarRegion()
{
    // Only latitudes strictly beyond PolarLimit count as polar.
    return m_MouseLat > PolarLimit || m_MouseLat < -PolarLimit;
}

void VectorPreview::UpdateStatusText(bool active)
{
    QuendelStatusBar* bar = m_StatusBar;
    if (!bar)
        return;
    // Pane 0 order: idle text when inactive or a message is shown, then pan, radius or width drag,
    // insertion, the two polar regions, and finally the cursor position.
    if (!active || m_MessageId != 0)
        bar->SetText(IDS_STATUS_IDLE);
    else if (PreviewObject::IsDragging())
        bar->SetPaneText(0, std::string("Pan"));
    else if (m_DraggingRadius || m_DraggingWidth)
        bar->SetPaneText(0, FormatDragText());
    else if (m_CreationState == CreationInserting)
        bar->SetPaneText(0, std::string("Select waypoint to insert"));
    else if (m_MouseLat > PolarLimit)
        bar->SetPaneText(0, UINT(IDS_NORTH_POLAR_REGION));
    else if (m_MouseLat < -PolarLimit)
        bar->SetPaneText(0, UINT(IDS_SOUTH_POLAR_REGION));
    else
    {
        // The cursor's spherical position becomes geodetic in two steps with ellipsoid 1. A
        // surface conversion yields a height, and its negation is passed to the full conversion.
        const double mouse[2] = {m_MouseLat, m_MouseLon};
        double surface[3] = {};
        SphericalToGeodeticAtSurface(mouse, 1, surface);
        double geodetic[3] = {};
        SphericalToGeodetic(mouse, float(-surface[2]), 1, geodetic);
        bar->SetPosition(geodetic[0], geodetic[1]);
    }
    // Pane 1 is cleared in every case.
    bar->SetPaneText(1, std::string());
}

void VectorPreview::UpdateScaleText(bool show)
{
    if (!m_StatusBar)
        return;
    // The text stays empty when hidden, so pane 2 is cleared.
    char text[80] = "";
    if (show)
        std::snprintf(text, sizeof text, "Scale: %s", VectorScaleLabels[m_ScaleIndex]);
    m_StatusBar->SetPaneText(2, std::string(text));
    m_StatusBar->SetIcon(show, m_DpiFactorX, 1.0f);
}

void VectorPreview::ShowItemsTooltip(int x, int y)
{
    const SIZE view = GetViewSize();
    std::vector<PreviewItemKey> items;
    // The hit map is row-major: pixel (x, y) is entry x + y × view width.
    GetItemsAtPixel(items, x + y * int(view.cx), true, false);
    if (items.empty())
    {
        // Forgetting the items lets the same items show again later.
        m_TooltipItems.clear();
        ShowTooltip(m_ViewRect, std::string());
        return;
    }
    // The same items as last time leave the tooltip unchanged.
    if (items == m_TooltipItems)
        return;
    std::string text, line;
    // At most 35 lines. With 40 items the tooltip shows 35 lines, then "...", then item 40 only if
    // it is a map feature.
    const std::size_t shown = std::min<std::size_t>(items.size(), MaxTooltipItems);
    for (std::size_t i = 0; i < shown; ++i)
    {
        if (items[i].kind == PreviewItemKey::MapFeature)
            FormatMapFeatureText(line, items[i]);
        else
            FormatItemText(line, items[i], false);
        if (i > 0)
            text += "\r\n";
        text += line;
    }
    if (items.size() > MaxTooltipItems)
    {
        text += "\r\n...";
        if (items.back().kind == PreviewItemKey::MapFeature)
        {
            FormatMapFeatureText(line, items.back());
            text += "\r\n" + line;
        }
    }
    if (!text.empty())
        ShowTooltip(m_ViewRect, text);
    m_TooltipItems = items;
}

void VectorPreview::OnViewResized()
{
    const SIZE view = GetViewSize();
    // The hit map matches the view pixel for pixel, as ShowItemsTooltip indexes it.
    ResizeHitMap(view.cx, view.cy);
    m_BufferDirty = 1;
}

LRESULT VectorPreview::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // handled FALSE lets the message go on to the chained maps.
    handled = FALSE;
    if (m_MessageId != 0)
        return 0;
    // After a scroll, the centre is taken from the scroll position before anything is drawn.
    if (m_ScrollChanged)
        CenterFromScrollPosition();
    // Nothing is drawn when there is no back buffer or the buffer is current.
    if (m_BackBuffer.IsNull() || !m_BufferDirty)
        return 0;
    const bool dragging = PreviewObject::IsDragging();
    if (!dragging)
        SetBusyCursor();
    UpdateViewExtent();
    HDC dc = m_BackBuffer.GetDC();
    const RECT all = {0, 0, m_BackBuffer.GetWidth(), m_BackBuffer.GetHeight()};
    m_BackBuffer.FillIndex(all, PaletteWhite);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
    ClearHitMap();
    FillWaypointExtent();
    // Each map is drawn one turn west, one turn east and then in place, so the in-place copy lies
    // on top. Boxes for all maps are drawn before any features, so no box covers another map's
    // features.
    static const double passes[3] = {-TwoPi, TwoPi, 0};
    for (const int index : m_ObjectIndices)
        for (const double pass : passes)
        {
            m_PassLonOffset = pass;
            DrawMapBox(index);
        }
    for (const int index : m_ObjectIndices)
        for (const double pass : passes)
        {
            m_PassLonOffset = pass;
            DrawMapFeatures(dc, index);
        }
    // The offset and antimeridian flag return to zero so the overlay and the hatch project without
    // a shift.
    m_PassLonOffset = 0;
    m_CrossesAntimeridian = 0;
    DrawMissionData(dc);
    HatchPolarRegion(dc);
    ::SelectObject(dc, oldPen);
    if (!dragging)
        RestoreToolMode();
    m_BufferDirty = 0;
    return 0;
}

void VectorPreview::HatchPolarRegion(HDC dc)
{
    // Hatches the parts of the view beyond PolarLimit, over everything drawn before.
    const bool north = m_ViewNorth > PolarLimit, south = m_ViewSouth < -PolarLimit;
    if (!north && !south)
        return;
    ::GdiFlush();
    HBRUSH hatch = ::CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    HGDIOBJ oldBrush = ::SelectObject(dc, hatch);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const SIZE view = GetViewSize();
    const long left = 0, top = 0, right = view.cx, bottom = view.cy;
    // The north area runs from the top of the view down to PolarLimit's y at the view's east and
    // west edges. The south area runs from −PolarLimit down to the bottom.
    if (north)
    {
        POINT east = {}, west = {};
        LatLonToPoint(PolarLimit, m_ViewEast, &east);
        LatLonToPoint(PolarLimit, m_ViewWest, &west);
        const POINT area[4] = {{left, top}, {right, top}, {right, east.y}, {left, west.y}};
        HRGN region = ::CreatePolygonRgn(area, 4, WINDING);
        ::FillRgn(dc, region, hatch);
        ::DeleteObject(region);
    }
    if (south)
    {
        POINT west = {}, east = {};
        LatLonToPoint(-PolarLimit, m_ViewWest, &west);
        LatLonToPoint(-PolarLimit, m_ViewEast, &east);
        const POINT area[4] = {{left, west.y}, {right, east.y}, {right, bottom}, {left, bottom}};
        HRGN region = ::CreatePolygonRgn(area, 4, WINDING);
        ::FillRgn(dc, region, hatch);
        ::DeleteObject(region);
    }
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(hatch);
    ::GdiFlush();
}

LRESULT VectorPreview::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    // The scale label returns when the shared handler reports true.
    if (missionpreview::OnShowWindow(*this, wParam != 0))
        UpdateScaleText(true);
    return 0;
}
