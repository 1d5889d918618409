/*
 * Shows the raster maps of the map set as a flat view in which latitude and longitude, in radians,
 * map linearly onto pixels, with the mission data drawn on top. SetEnabledMaps receives the list
 * of maps to show. SetMaps builds the bounding box of those maps, turns it into the scroll range
 * and fixes the centre. OnPaint takes the centre from the scroll position, or from a centre saved
 * at resize, and picks the current raster (one containing the centre, else any in view). That
 * raster's scales drive every conversion, and the back buffer is redrawn only while m_BufferDirty
 * is set. m_CurrentRaster -1 means none, and the conversions then fall back to the world's own
 * unit.
 */
#include "views/preview/RasterPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "mapset/document/TessarySet.h"
#include "mapset/records/DibImage.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/ShellMessages.h"
#include "views/preview/MissionPreviewSupport.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
// Number of item lines a tooltip holds before "..." is added.
constexpr int MaxTooltipItems = 35;

// Start values of the map and waypoint boxes: inverted, so the first map or
// waypoint replaces both bounds.
constexpr double StartLat = 28.64788975654116;
constexpr double StartLon = 114.59155902616465;

// (int)v, truncated toward zero; NaN gives 0 and far values stay far
// without overflowing.
int TruncToInt(double v)
{
    // v == v is false only for NaN.
    if (!(v == v))
        return 0;
    // Clamping to plus or minus 1e9 keeps the value inside int range before the cast truncates.
    // For example, 3e10 gives 1000000000 and -2.7 gives -2.
    return int(std::max(-1.0e9, std::min(v, 1.0e9)));
}

bool Usable(double v)
{
    // Zero is refused as well, since these values become divisors: the pixel scales in
    // LatLonToPixel and DrawRaster, and the ground resolution in GetPixelsPerMetre.
    return std::isfinite(v) && v != 0;
}

}  // namespace

RasterPreview::RasterPreview(TessarySet* mapSet) : PreviewObject(mapSet)
{
    // This message is shown instead of the map until SetEnabledMaps clears it.
    m_MessageId = IDS_NO_RASTER_MAPS;
    m_MinFeaturePixels = 5;
    SetStartBoxes();
}

RasterPreview::~RasterPreview() = default;

bool RasterPreview::Create(HWND parent, const RECT& rect, int id)
{
    if (!PreviewObject::Create(parent, rect, id))
        return false;
    // The database comes from the root window. The renderer is attached only when the database
    // validates, but Create succeeds either way.
    auto* database = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOT), WM_GET_MISSIONDATABASE, 0, 0));
    if (database && database->Validate().IsValid())
        MissionDataRenderer::Attach(database);
    return true;
}

void RasterPreview::SetStartBoxes()
{
    // Each maximum starts at minus the start value and each minimum at plus it, so the first real
    // bound wins both comparisons. For example, a first map with north 0.4 and south 0.3 gives
    // max(-StartLat, 0.4) = 0.4 and min(StartLat, 0.3) = 0.3.
    m_MapMaxLat = -StartLat;
    m_MapMinLat = StartLat;
    m_MapMaxLon = -StartLon;
    m_MapMinLon = StartLon;
    m_WaypointMinLat = StartLat;
    m_WaypointMaxLat = -StartLat;
    m_WaypointMinLon = StartLon;
    m_WaypointMaxLon = -StartLon;
}

bool RasterPreview::IsUsableRaster(int index) const
{
    if (!m_MapSet)
        return false;
    // A raster counts as usable only when all four edges are finite and its three scales are
    // finite and non-zero.
    const double edges[4] = {m_MapSet->GetNorth(index), m_MapSet->GetSouth(index), m_MapSet->GetWest(index),
                             m_MapSet->GetEast(index)};
    for (const double edge : edges)
        if (!std::isfinite(edge))
            return false;
    return Usable(m_MapSet->GetLatitudeScale(index)) && Usable(m_MapSet->GetLongitudeScale(index)) &&
           Usable(m_MapSet->GetGroundResolution(index));
}

POINT RasterPreview::WorldPoint(double lat, double lon) const
{
    // World y grows southward, hence the negated latitude. Both coordinates are truncated toward
    // zero in scroll units.
    return POINT{TruncToInt(lon / RasterLonPerScrollUnit), TruncToInt(-lat / RasterLatPerScrollUnit)};
}

// ---- Conversions of the flat view

double RasterPreview::GetLonRadiansPerPixel()
{
    // Without a current raster the world's own unit keeps the overlay's
    // arithmetic finite.
    return m_CurrentRaster >= 0 ? m_LonScale : RasterLonPerScrollUnit;
}

double RasterPreview::GetLatRadiansPerPixel()
{
    return m_CurrentRaster >= 0 ? m_LatScale : RasterLatPerScrollUnit;
}

double RasterPreview::GetMetresPerPixel()
{
    // 1.0 keeps GetPixelsPerMetre finite while no raster is current.
    return m_CurrentRaster >= 0 ? m_MapSet->GetGroundResolution(m_CurrentRaster) : 1.0;
}

double RasterPreview::GetPixelsPerMetre()
{
    return 1.0 / GetMetresPerPixel();
}

void RasterPreview::PixelToLatLon(double x, double y, double latPerPixel, double lonPerPixel, bool wrap, double* lat,
                                  double* lon)
{
    // Offsets are measured from the view's centre; the centre uses integer halving. With the view
    // spanning 0 to 400 the centre is 200, so x 250 gives dx 50 and a longitude 50 pixels' worth
    // east of m_CenterLon.
    const double dx = x - (m_ViewRect.left + m_ViewRect.right) / 2;
    const double dy = y - (m_ViewRect.top + m_ViewRect.bottom) / 2;
    double lo = m_CenterLon + lonPerPixel * dx;
    // Pixel y grows downward, that is southward, so latitude decreases as y grows.
    const double la = m_CenterLat - latPerPixel * dy;
    if (wrap)
    {
        // The wrap shifts by at most one turn of 2 pi. Without wrap, longitudes outside plus or
        // minus pi are kept, as the box tests need.
        if (lo > Pi)
            lo -= TwoPi;
        else if (lo < -Pi)
            lo += TwoPi;
    }
    *lon = lo;
    *lat = std::max(-Pi / 2, std::min(la, Pi / 2));
}

void RasterPreview::LatLonToPixel(double lat, double lon, double* x, double* y)
{
    double l = lon;
    if (m_CrossesAntimeridian && l > 0)
        l -= TwoPi;
    l += m_PassLonOffset;
    // Truncated pixel offsets from the centre. The y offset is negated because north lies at
    // smaller y.
    const int ex = TruncToInt((l - m_CenterLon) / GetLonRadiansPerPixel());
    const int ey = -TruncToInt((lat - m_CenterLat) / GetLatRadiansPerPixel());
    // The view's centre in client pixels, moved into view coordinates so the offsets can be added
    // in the same space.
    POINT c = {(m_ViewRect.left + m_ViewRect.right) / 2, (m_ViewRect.top + m_ViewRect.bottom) / 2};
    PreviewObject::ToViewCoordinates(&c, 1);
    const double px = double(c.x) + ex, py = double(c.y) + ey;
    *x = px >= 0 ? px + 0.5 : px - 0.5;
    *y = py >= 0 ? py + 0.5 : py - 0.5;
}

void RasterPreview::LatLonToPoint(double lat, double lon, POINT* point)
{
    double x = 0, y = 0;
    LatLonToPixel(lat, lon, &x, &y);
    point->x = long(x);
    point->y = long(y);
}

bool RasterPreview::IsBoxInView(double south, double west, double north, double east, double viewSouth,
                                double viewWest, double viewNorth, double viewEast)
{
    double lon1 = west, lon2 = east;
    // Both edges are moved into the half of the globe that holds the centre. With the centre at
    // 2.9, a west edge of -3.1 becomes 3.18, which is next to the centre rather than a full turn
    // away.
    if (m_CenterLon >= 0)
    {
        if (lon1 < -Pi / 2)
            lon1 += TwoPi;
        if (lon2 < -Pi / 2)
            lon2 += TwoPi;
    }
    else
    {
        if (lon1 > Pi / 2)
            lon1 -= TwoPi;
        if (lon2 > Pi / 2)
            lon2 -= TwoPi;
    }
    // Overlap test on closed intervals. A box of a single point, as ChooseRaster's centre test
    // passes, turns it into a containment test.
    return north >= viewSouth && south <= viewNorth && lon2 + m_PassLonOffset >= viewWest &&
           lon1 + m_PassLonOffset <= viewEast;
}

// The flat view takes coordinates unchanged, with height 0.
void RasterPreview::EllipsoidToSphere(const double latLon[2], int, double* height, double out[2])
{
    out[0] = latLon[0];
    out[1] = latLon[1];
    if (height)
        *height = 0;
}

void RasterPreview::SphereToEllipsoid(const double latLon[2], int, double out[3])
{
    out[0] = latLon[0];
    out[1] = latLon[1];
    out[2] = 0;
}

// ---- The maps shown

void RasterPreview::GetRasterViewBox(int index, double* north, double* west, double* south, double* east)
{
    // Uses this raster's own scales, not those of the current raster, so each candidate is
    // measured at its own resolution.
    const double latPer = m_MapSet->GetLatitudeScale(index), lonPer = m_MapSet->GetLongitudeScale(index);
    PixelToLatLon(m_ViewRect.left, m_ViewRect.top, latPer, lonPer, false, north, west);
    PixelToLatLon(m_ViewRect.right, m_ViewRect.bottom, latPer, lonPer, false, south, east);
}

int RasterPreview::ChooseRaster()
{
    // candidate keeps the last usable raster that overlaps the view, and chosen keeps the last one
    // that contains the centre. The containing raster is preferred, and -1 is returned when no
    // raster overlaps the view.
    int candidate = -1, chosen = -1;
    for (const int index : m_ObjectIndices)
    {
        if (!IsUsableRaster(index))
            continue;
        const double south = m_MapSet->GetSouth(index), west = m_MapSet->GetWest(index);
        const double north = m_MapSet->GetNorth(index), east = m_MapSet->GetEast(index);
        double vn, vw, vs, ve;
        GetRasterViewBox(index, &vn, &vw, &vs, &ve);
        if (!IsBoxInView(south, west, north, east, vs, vw, vn, ve))
            continue;
        candidate = index;
        if (IsBoxInView(south, west, north, east, m_CenterLat, m_CenterLon, m_CenterLat, m_CenterLon))
            chosen = index;
    }
    return chosen != -1 ? chosen : candidate;
}

void RasterPreview::SelectRaster(int index)
{
    // A raster without usable resolutions never becomes current.
    if (index < 0 || !IsUsableRaster(index))
    {
        m_CurrentRaster = -1;
        // With m_CurrentRaster at -1, the conversion getters ignore these zeros and use the
        // world's unit.
        m_LatScale = m_LonScale = 0;
        m_ScaleBarLength = 0;
        return;
    }
    m_CurrentRaster = index;
    m_LatScale = m_MapSet->GetLatitudeScale(index);
    m_LonScale = m_MapSet->GetLongitudeScale(index);
    // The scale bar spans 20 pixels, so its length in metres is 20 times the ground resolution.
    // For example, 2.5 m per pixel gives 50, shown as "50m".
    m_ScaleBarLength = m_MapSet->GetGroundResolution(index) * 20;
}

void RasterPreview::CenterOnRaster(int index)
{
    SelectRaster(index);
    const double north = m_MapSet->GetNorth(index), south = m_MapSet->GetSouth(index);
    const double west = m_MapSet->GetWest(index), east = m_MapSet->GetEast(index);
    if (!std::isfinite(north) || !std::isfinite(south) || !std::isfinite(west) || !std::isfinite(east))
        return;
    m_CenterLat = (north + south) / 2;
    // A box across 180 degrees (east < west) has its west edge moved one turn west. For example,
    // west 3.0 and east -3.1 give w -3.283, so the centre is -3.192. That is below -pi, so it
    // becomes 3.092.
    const double w = east < west ? west - TwoPi : west;
    m_CenterLon = (east + w) / 2;
    if (m_CenterLon < -Pi)
        m_CenterLon += TwoPi;
    m_CenterLon = IntoMapBoxFrame(m_CenterLon);
    // The saved centre is what OnPaint restores after a resize.
    m_SavedCenterLat = m_CenterLat;
    m_SavedCenterLon = m_CenterLon;
    const POINT world = WorldPoint(m_CenterLat, m_CenterLon);
    // Moves the scroll position so that this world point lies at the view's centre.
    PreviewObject::CenterOn(world.x, world.y);
}

void RasterPreview::SetEnabledMaps(const std::vector<int>& indices)
{
    MissionPreviewData* state = MissionPreviewData::Instance();
    const UINT tool = state->GetTool();
    const int type = m_Selection.type;
    // The selection is kept only while the editor is enabled and its type suits the tool. The
    // waypoint tool keeps waypoints only. The alert and route tools also keep waypoints besides
    // their own type. Other tools keep any type.
    if (!state->IsEditorEnabled() ||
        (tool == ID_MISSION_TOOL_WAYPOINTS && type != PreviewItemKey::Waypoint) ||
        (tool == ID_MISSION_TOOL_ALERTS && type != PreviewItemKey::Alert && type != PreviewItemKey::Waypoint) ||
        (tool == ID_MISSION_TOOL_ROUTES && type != PreviewItemKey::Route && type != PreviewItemKey::Waypoint))
        ClearSelection();
    // A creation still being built is finished and drawn, and a pending insert is cancelled.
    if (m_CreationState == CreationBuilding)
    {
        FinishCreation();
        Invalidate();
    }
    else if (m_CreationState == CreationInserting)
    {
        CancelCreation();
    }

    // A leading -1 means no maps. The empty list and the list starting with -1 get different
    // messages below.
    if (!indices.empty() && indices.front() != -1)
    {
        m_MessageId = 0;
        SetMaps(indices);
        // After SetMaps: a new group's reset clears the flag.
        m_BufferDirty = 1;
        UpdateScalePane();
        // The first group shown sizes the hit map through OnViewResized, which also marks the
        // centre for restoring.
        if (m_HitMap.empty())
            OnViewResized();
        EnableScrollBars(true);
    }
    else
    {
        m_ObjectIndices.clear();
        ResetView();
        m_MessageId = indices.empty() ? IDS_NO_MAPS_ENABLED_FOR_SCALE : IDS_NO_RASTER_MAPS;
        EnableScrollBars(false);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void RasterPreview::SetMaps(const std::vector<int>& indices)
{
    m_ObjectIndices = indices;
    // The group's scale comes from its first map. A different scale resets the view, so the next
    // steps centre anew.
    const uint32_t scale = m_MapSet->GetScale(indices.front());
    if (scale != m_GroupScale)
    {
        ResetView();
        m_GroupScale = scale;
    }
    // The box restarts from the inverted start values, as in SetStartBoxes.
    m_MapMaxLat = -StartLat;
    m_MapMinLat = StartLat;
    m_MapMaxLon = -StartLon;
    m_MapMinLon = StartLon;
    bool currentShown = false;
    for (const int index : indices)
    {
        if (index == m_CurrentRaster)
            currentShown = true;
        double north = m_MapSet->GetNorth(index), south = m_MapSet->GetSouth(index);
        double west = m_MapSet->GetWest(index), east = m_MapSet->GetEast(index);
        if (!std::isfinite(north) || !std::isfinite(south) || !std::isfinite(west) || !std::isfinite(east))
            continue;
        // A map across 180 degrees has its west edge moved one turn west. The box stays
        // contiguous, and m_MapMinLon may fall below -pi.
        if (east < west)
            west -= TwoPi;
        m_MapMaxLat = std::max(m_MapMaxLat, north);
        m_MapMinLat = std::min(m_MapMinLat, south);
        m_MapMaxLon = std::max(m_MapMaxLon, east);
        m_MapMinLon = std::min(m_MapMinLon, west);
    }
    // The scroll units are fixed to the raster unit here, after ResetMissionExtent may have zeroed
    // them.
    m_LonPerScrollUnit = RasterLonPerScrollUnit;
    m_LatPerScrollUnit = RasterLatPerScrollUnit;
    // North becomes the smaller y, so the north-west corner is the top left of the scroll range.
    const POINT topLeft = WorldPoint(m_MapMaxLat, m_MapMinLon);
    const POINT bottomRight = WorldPoint(m_MapMinLat, m_MapMaxLon);
    SetScrollRange(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    // A current raster that is no longer listed is dropped, and the next paint chooses again.
    if (!currentShown)
        m_CurrentRaster = -1;

    // After a reset, the first SetMaps centres on the first map. Later calls act only when no
    // raster is in view: a single map is recentred, and otherwise the first map becomes current if
    // none is.
    if (!m_CenteredOnce)
    {
        CenterOnRaster(indices.front());
        m_CenteredOnce = 1;
    }
    else if (ChooseRaster() == -1)
    {
        if (indices.size() == 1)
            CenterOnRaster(indices.front());
        else if (m_CurrentRaster == -1)
            SelectRaster(indices.front());
    }

    // The centre stays inside the box of the shown maps (counted in the
    // box's turn of the globe first: a box across 180 degrees lies west of
    // -pi).
    m_CenterLon = IntoMapBoxFrame(m_CenterLon);
    // Pushes the adjusted centre back into the scroll position.
    auto recentre = [this] {
        const POINT world = WorldPoint(m_CenterLat, m_CenterLon);
        PreviewObject::CenterOn(world.x, world.y);
    };
    // Each bound is checked in turn and recentres on its own, so a centre beyond two sides is
    // clamped on both.
    if (m_CenterLon < m_MapMinLon)
    {
        m_CenterLon = m_MapMinLon;
        recentre();
    }
    if (m_CenterLon > m_MapMaxLon)
    {
        m_CenterLon = m_MapMaxLon;
        recentre();
    }
    if (m_CenterLat < m_MapMinLat)
    {
        m_CenterLat = m_MapMinLat;
        recentre();
    }
    if (m_CenterLat > m_MapMaxLat)
    {
        m_CenterLat = m_MapMaxLat;
        recentre();
    }
}

double RasterPreview::IntoMapBoxFrame(double lon) const
{
    // Moves the longitude by one turn only when the moved value still lies inside the box. For
    // example, with the box from -3.3 to -2.9, lon 3.0 exceeds the maximum, and 3.0 - 2 pi =
    // -3.283 is not below -3.3, so -3.283 is returned.
    if (lon > m_MapMaxLon && lon - TwoPi >= m_MapMinLon)
        return lon - TwoPi;
    if (lon < m_MapMinLon && lon + TwoPi <= m_MapMaxLon)
        return lon + TwoPi;
    return lon;
}

void RasterPreview::ResetView()
{
    // Zero lets the next SetMaps centre on its first map.
    m_CenteredOnce = 0;
    // "None" rather than object 0, which need not be a raster.
    m_CurrentRaster = -1;
    m_CenterLat = m_CenterLon = 0;
    m_SavedCenterLat = m_SavedCenterLon = 0;
    m_RestoreCenter = 0;
    m_LatScale = m_LonScale = 0;
    m_GroupScale = 0;
    m_ScaleBarLength = 0;
    ResetMissionExtent();
}

void RasterPreview::ResetMissionExtent()
{
    m_MouseLat = m_MouseLon = 0;
    SetStartBoxes();
    // While these units are zero, OnPaint computes a centre of 0,0 from the scroll position, until
    // SetMaps sets them again.
    m_LatPerScrollUnit = m_LonPerScrollUnit = 0;
    m_BufferDirty = 0;
    UpdateScalePane();
}

// ---- Painting

bool RasterPreview::IsRasterInView(int index)
{
    if (!IsUsableRaster(index))
        return false;
    double vn, vw, vs, ve;
    GetRasterViewBox(index, &vn, &vw, &vs, &ve);
    // The raster's view box is clipped to the shown maps' box before the overlap test.
    vn = std::min(vn, m_MapMaxLat);
    vs = std::max(vs, m_MapMinLat);
    ve = std::min(ve, m_MapMaxLon);
    vw = std::max(vw, m_MapMinLon);
    return IsBoxInView(m_MapSet->GetSouth(index), m_MapSet->GetWest(index), m_MapSet->GetNorth(index),
                       m_MapSet->GetEast(index), vs, vw, vn, ve);
}

void RasterPreview::DrawRaster(HDC dc, const RECT& area, int index)
{
    if (!IsRasterInView(index))
        return;
    const DibImage* image = m_MapSet->GetImage(index);
    if (!image || image->IsNull())
        return;
    double w = m_MapSet->GetWest(index);
    // The west edge is moved to the centre's side of 180 degrees, as in IsBoxInView.
    if (m_CenterLon < 0 && w > 0)
        w -= TwoPi;
    // ox and oy are the pixels from the raster's west and north edges to the centre. Less half the
    // view they give the picture point drawn at the buffer's top left. For example, a centre 100
    // pixels east of the west edge in a view 400 wide gives ox -100, and that strip is left as the
    // white fill.
    int ox = TruncToInt((m_CenterLon - w) / m_MapSet->GetLongitudeScale(index));
    int oy = -TruncToInt((m_CenterLat - m_MapSet->GetNorth(index)) / m_MapSet->GetLatitudeScale(index));
    // The client size in view units, so the halving below matches the buffer's logical pixels.
    POINT corner = {m_ViewRect.right - m_ViewRect.left, m_ViewRect.bottom - m_ViewRect.top};
    PreviewObject::ToViewCoordinates(&corner, 1);
    ox -= corner.x / 2;
    oy -= corner.y / 2;
    CopyPicture(dc, *image, area, POINT{area.left + ox, area.top + oy});
}

LRESULT RasterPreview::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Left unhandled so the message continues through the message map after the buffer is
    // prepared.
    handled = FALSE;
    if (m_MessageId != 0 || !m_MapSet || !m_MapSet->IsOpen())
        return 0;
    const SIZE view = GetViewSize();
    // The world point at the view's centre.
    const POINT s = {m_ScrollPos.x + view.cx / 2, m_ScrollPos.y + view.cy / 2};
    if (m_ScrollChanged)
    {
        m_ScrollChanged = 0;
        m_BufferDirty = 1;
    }
    // Once after a resize, the saved centre is restored and the view scrolls to it. Otherwise the
    // centre follows the scroll position: s.x 1000 gives a longitude of 1000 scroll units, and s.y
    // 200 gives a latitude of minus 200 units.
    if (m_RestoreCenter)
    {
        m_RestoreCenter = 0;
        m_CenterLon = m_SavedCenterLon;
        m_CenterLat = m_SavedCenterLat;
        const POINT world = WorldPoint(m_CenterLat, m_CenterLon);
        PreviewObject::CenterOn(world.x, world.y);
        m_BufferDirty = 1;
    }
    else
    {
        m_CenterLon = s.x * m_LonPerScrollUnit;
        m_CenterLat = -s.y * m_LatPerScrollUnit;
    }
    // Only a dirty buffer is redrawn; otherwise the last picture is painted as it stands.
    if (m_BackBuffer.IsNull() || !m_BufferDirty)
        return 0;

    const int chosen = ChooseRaster();
    if (chosen != m_CurrentRaster)
    {
        // When no raster is in view, the first usable listed raster becomes current, so the scales
        // stay those of a real map where one exists.
        int pick = chosen;
        if (pick == -1)
            for (const int index : m_ObjectIndices)
                if (IsUsableRaster(index))
                {
                    pick = index;
                    break;
                }
        SelectRaster(pick);
        UpdateScalePane();
    }
    UpdateViewExtent();

    HDC dc = m_BackBuffer.GetDC();
    const int width = m_BackBuffer.GetWidth(), height = m_BackBuffer.GetHeight();
    // The buffer is first cleared to white. Then come the waypoint extent, each raster in list
    // order and the mission data, so later layers cover earlier ones.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
    ::Rectangle(dc, 0, 0, width, height);
    ClearHitMap();
    // With waypoints present the view also centres on their extent before the rasters are drawn.
    if (m_Database && m_Database->GetWaypointCount() > 0)
    {
        ComputeWaypointExtent();
        CenterOnMapExtent();
        UpdateScalePane();
        FillWaypointExtent();
    }
    const RECT all = {0, 0, width, height};
    for (const int index : m_ObjectIndices)
        DrawRaster(dc, all, index);
    DrawMissionData(dc);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    m_BufferDirty = 0;
    return 0;
}

void RasterPreview::Invalidate()
{
    if (!m_hWnd)
        return;
    // A hidden window is skipped unless m_ForceRedraw is set, and the flag is used up by one
    // redraw.
    if (!::IsWindowVisible(m_hWnd) && !m_ForceRedraw)
        return;
    m_ForceRedraw = 0;
    m_BufferDirty = 1;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void RasterPreview::OnViewResized()
{
    // The geographic centre is saved so the next paint keeps the same ground in the middle despite
    // the new size.
    m_RestoreCenter = 1;
    m_SavedCenterLat = m_CenterLat;
    m_SavedCenterLon = m_CenterLon;
    const SIZE view = GetViewSize();
    ResizeHitMap(view.cx, view.cy);
    if (m_hWnd && ::IsWindowVisible(m_hWnd))
        UpdateScalePane();
    m_BufferDirty = 1;
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT RasterPreview::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    // The scale pane is shown only when the shared handler reports the page shown; otherwise the
    // scale icon is turned off.
    if (missionpreview::OnShowWindow(*this, wParam != 0))
        UpdateScalePane();
    else if (m_StatusBar)
        m_StatusBar->SetIcon(FALSE, 1.0f, 1.0f);
    return 0;
}

// ---- Status bar, tooltip, Center Here

bool RasterPreview::IsCursorInPolarRegion()
{
    return m_MouseLat > PolarLimit || m_MouseLat < -PolarLimit;
}

void RasterPreview::UpdateStatusText(bool active)
{
    QuendelStatusBar* bar = m_StatusBar;
    if (!bar)
        return;
    // Cases are tried in order: idle text, pan drag, radius or width drag, insert prompt, then the
    // mouse position. Pane 1 is cleared in every case.
    if (!active || m_MessageId != 0)
        bar->SetText(IDS_STATUS_IDLE);
    else if (PreviewObject::IsDragging())
        ShowPanText();
    else if (m_DraggingRadius || m_DraggingWidth)
        bar->SetPaneText(0, FormatDragText());
    else if (m_CreationState == CreationInserting)
        bar->SetPaneText(0, std::string("Select waypoint to insert"));
    else
    {
        // The stored mouse position itself is clamped to plus or minus pi over 2 and wrapped by
        // one turn before it is displayed.
        m_MouseLat = std::max(-Pi / 2, std::min(m_MouseLat, Pi / 2));
        if (m_MouseLon > Pi)
            m_MouseLon -= TwoPi;
        else if (m_MouseLon < -Pi)
            m_MouseLon += TwoPi;
        bar->SetPosition(m_MouseLat, m_MouseLon);
    }
    bar->SetPaneText(1, std::string());
}

void RasterPreview::UpdateScalePane()
{
    if (!m_StatusBar)
        return;
    // A zero or non-finite length hides the scale icon and empties pane 2.
    if (m_ScaleBarLength == 0 || !std::isfinite(m_ScaleBarLength))
    {
        m_StatusBar->SetIcon(FALSE, 1.0f, 1.0f);
        m_StatusBar->SetPaneText(2, std::string());
        return;
    }
    char text[20];
    // Rounds to whole metres, so 47.6 is shown as "48m". Longer text is cut at the 20-byte buffer.
    std::snprintf(text, sizeof text, "%.0fm", m_ScaleBarLength);
    m_StatusBar->SetIcon(TRUE, m_DpiFactorX, m_DpiFactorY);
    m_StatusBar->SetPaneText(2, std::string(text));
}

void RasterPreview::ShowItemsTooltip(int x, int y)
{
    const SIZE view = GetViewSize();
    std::vector<PreviewItemKey> items;
    // The hit map is indexed row by row, at x + y * view width.
    GetItemsAtPixel(items, x + y * int(view.cx), false, false);
    if (items.empty())
    {
        // The cache is cleared as well, so hovering the same items again shows them.
        m_TooltipItems.clear();
        ShowTooltip(m_ViewRect, std::string());
        return;
    }
    // The same items as the tooltip already shows leave it untouched.
    if (items == m_TooltipItems)
        return;
    std::string text, line;
    // At most 35 lines are shown. For example, 40 items give 35 lines followed by "...".
    const std::size_t shown = std::min<std::size_t>(items.size(), MaxTooltipItems);
    for (std::size_t i = 0; i < shown; ++i)
    {
        FormatItemText(line, items[i], false);
        if (i > 0)
            text += "\r\n";
        text += line;
    }
    if (items.size() > MaxTooltipItems)
        text += "\r\n...";
    // When every line formats empty, nothing is shown and the cache keeps its old items.
    if (text.empty())
        return;
    ShowTooltip(m_ViewRect, text);
    m_TooltipItems = items;
}

void RasterPreview::CenterHere(int x, int y)
{
    const double latPer = GetLatRadiansPerPixel(), lonPer = GetLonRadiansPerPixel();
    double latA = 0, lonA = 0, latB = 0, lonB = 0;
    // The band anchors are turned into latitude and longitude before the centre moves and back
    // into pixels afterwards, so they stay on the same ground.
    PixelToLatLon(m_AnchorA.x, m_AnchorA.y, latPer, lonPer, false, &latA, &lonA);
    PixelToLatLon(m_AnchorB.x, m_AnchorB.y, latPer, lonPer, false, &latB, &lonB);
    POINT offset = {x, y};
    ::ScreenToClient(m_hWnd, &offset);
    offset.x -= (m_ViewRect.left + m_ViewRect.right) / 2;
    offset.y -= (m_ViewRect.top + m_ViewRect.bottom) / 2;
    PreviewObject::ToViewCoordinates(&offset, 1);
    const double lon = offset.x * lonPer + m_CenterLon;
    const double lat = m_CenterLat - offset.y * latPer;
    const POINT world = WorldPoint(lat, lon);
    PreviewObject::CenterOn(world.x, world.y);
    LatLonToPoint(latA, lonA, &m_AnchorA);
    LatLonToPoint(latB, lonB, &m_AnchorB);
    m_BandEnd = m_AnchorA;
    m_BandFresh = 1;
}
