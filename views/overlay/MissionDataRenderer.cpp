#include "views/overlay/MissionDataRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Enumeration.h"
#include "framework/Module.h"
#include "mapset/records/DibImage.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "mission/Waypoint.h"
#include "resources/resource.h"
#include "views/preview/PreviewImage.h"

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr COLORREF MaskRed = RGB(255, 0, 0);
constexpr COLORREF ReceiverBackground = RGB(160, 160, 90);

// Halves away from zero, as the previews round their pixel positions.
long RoundAway(double v)
{
    return static_cast<long>(v >= 0 ? v + 0.5 : v - 0.5);
}

}  // namespace

MissionDataRenderer::MissionDataRenderer()
    : m_ViewNorth(EmptyBoxNorth), m_ViewSouth(EmptyBoxSouth), m_ViewEast(EmptyBoxEast), m_ViewWest(EmptyBoxWest),
      m_MapMaxLat(EmptyBoxNorth), m_MapMinLat(EmptyBoxSouth), m_MapMaxLon(EmptyBoxEast), m_MapMinLon(EmptyBoxWest),
      m_WaypointMinLat(EmptyBoxSouth), m_WaypointMaxLat(EmptyBoxNorth), m_WaypointMinLon(EmptyBoxWest),
      m_WaypointMaxLon(EmptyBoxEast)
{
}

MissionDataRenderer::~MissionDataRenderer()
{
    DeleteObjectsUnderCreation();
    m_HitMap.Resize(0);
    if (m_Database)
        m_Database->RemoveObserver(this);
    if (m_SymbolImages)
        ImageList_Destroy(m_SymbolImages);
    if (m_DigitImages)
        ImageList_Destroy(m_DigitImages);
}

void MissionDataRenderer::DeleteObjectsUnderCreation()
{
    delete m_AreaCopy;
    m_AreaCopy = nullptr;
    m_AreaBuilding = 0;
    delete m_PendingLine;
    m_PendingLine = nullptr;
    delete m_PendingRectangle;
    m_PendingRectangle = nullptr;
    delete m_PendingCircle;
    m_PendingCircle = nullptr;
    delete m_RouteCopy;
    m_RouteCopy = nullptr;
    delete m_NewWaypoint;
    m_NewWaypoint = nullptr;
}

bool MissionDataRenderer::Attach(MissionDatabase* database)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    auto addBitmap = [instance](HIMAGELIST& list, int cx, int cy, int initial, int id) {
        if (list)
            ImageList_Destroy(list);
        list = ImageList_Create(cx, cy, ILC_COLOR4 | ILC_MASK, initial, 0);
        if (!list)
            return false;
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!bitmap)
            return false;
        const int added = ImageList_AddMasked(list, bitmap, MaskRed);
        DeleteObject(bitmap);
        return added >= 0;
    };
    const bool symbols = addBitmap(m_SymbolImages, 18, 18, 16, IDB_WAYPOINT_SYMBOLS);
    const bool digits = addBitmap(m_DigitImages, 5, 7, 40, IDB_WAYPOINT_DIGITS);
    if (!symbols || !digits || !database)
        return false;
    ImageList_SetBkColor(m_SymbolImages, ReceiverBackground);
    m_Database = database;
    m_Database->AddObserver(this);
    return true;
}

void MissionDataRenderer::OnDatabaseChanged(DBObservable*, int event, unsigned)
{
    switch (event)
    {
    case DBEventLoadBegin:
    case DBEventClearBegin:
    case DBEventMergeBegin:
        m_RepaintOnChange = 0;
        break;
    case DBEventLoadEnd:
    case DBEventClearEnd:
    case DBEventMergeEnd:
        m_RepaintOnChange = 1;
        Invalidate();
        break;
    default:
        if (m_RepaintOnChange)
            Invalidate();
        break;
    }
}

void CALLBACK MissionDataRenderer::OnPropertiesApplied(void* context, int number)
{
    auto* self = static_cast<MissionDataRenderer*>(context);
    if (!self)
        return;
    self->DeleteObjectsUnderCreation();
    self->m_RepaintOnChange = 1;
    self->m_Selection.number = number;
    self->Invalidate();
}

RECT MissionDataRenderer::GetViewRectInView()
{
    RECT rect = {};
    GetViewRect(&rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ToViewCoordinates(corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void MissionDataRenderer::RecordHitPixel(int x, int y)
{
    if (m_CurrentKey.IsEmpty() || IsPanDragging() || m_HitMap.empty())
        return;
    // The map has the view's size (ResizeHitMap follows every change of it).
    if (x < 0 || y < 0 || x >= m_HitMapWidth || y >= m_HitMapHeight)
        return;
    m_HitMap.Append(std::size_t(y) * std::size_t(m_HitMapWidth) + std::size_t(x), m_CurrentKey);
    m_HitMapClear = 0;
}

void MissionDataRenderer::ClearHitMap()
{
    if (IsPanDragging())
        return;
    if (!m_HitMapClear)
        m_HitMap.Clear();
    m_HitMapClear = 1;
    m_CurrentKey.Clear();
    m_TooltipItems.clear();
}

void MissionDataRenderer::ResizeHitMap(int width, int height)
{
    m_HitMapClear = 1;
    m_HitMapWidth = std::max(width, 0);
    m_HitMapHeight = std::max(height, 0);
    m_HitMap.Resize(std::size_t(m_HitMapWidth) * std::size_t(m_HitMapHeight + 1));
}

void MissionDataRenderer::GetItemsAtPixel(std::vector<PreviewItemKey>& out, int pixelIndex, bool includeMapFeature,
                                          bool exact)
{
    out.clear();
    if (pixelIndex < 0 || std::size_t(pixelIndex) >= m_HitMap.size())
        return;
    std::vector<PreviewItemKey> list = m_HitMap.List(std::size_t(pixelIndex));
    if (exact)
        list.erase(std::unique(list.begin(), list.end()), list.end());
    else
        list.erase(std::unique(list.begin(), list.end(),
                               [](const PreviewItemKey& a, const PreviewItemKey& b) { return a.SameItem(b); }),
                   list.end());

    std::size_t i = 0;
    PreviewItemKey feature;
    bool haveFeature = false;
    while (i < list.size() && list[i].kind == PreviewItemKey::MapFeature)
    {
        feature = list[i++];
        haveFeature = true;
    }
    auto run = [&list, &i](int type) {
        std::vector<PreviewItemKey> keys;
        while (i < list.size() && list[i].kind == PreviewItemKey::MissionItem && list[i].type == type)
            keys.push_back(list[i++]);
        return keys;
    };
    const auto routes = run(PreviewItemKey::Route);
    const auto alerts = run(PreviewItemKey::Alert);
    const auto waypoints = run(PreviewItemKey::Waypoint);
    out.insert(out.end(), waypoints.begin(), waypoints.end());
    out.insert(out.end(), alerts.begin(), alerts.end());
    out.insert(out.end(), routes.begin(), routes.end());
    if (includeMapFeature && haveFeature && !feature.IsEmpty())
        out.push_back(feature);
}

void MissionDataRenderer::FormatItemText(std::string& out, const PreviewItemKey& key, bool withSegment)
{
    out.clear();
    if (!m_Database || key.kind != PreviewItemKey::MissionItem)
        return;
    char piece[128];
    const unsigned number = static_cast<unsigned>(key.number);
    switch (key.type)
    {
    case PreviewItemKey::Waypoint:
    {
        if (!m_Database->WaypointExists(number))
            return;
        out = "WAYPOINT: ";
        std::snprintf(piece, sizeof piece, "%03u", number);
        out += piece;
        std::snprintf(piece, sizeof piece, "-%s", m_Database->GetWaypoint(number).GetName().c_str());
        out += piece;
        break;
    }
    case PreviewItemKey::Alert:
    {
        const Alert* alert = m_Database->GetAlertDatabase()->GetAlert(number);
        if (!alert)
            return;
        out = "ALERT: ";
        std::snprintf(piece, sizeof piece, "%02u", number);
        out += piece;
        std::snprintf(piece, sizeof piece, "-%s", alert->GetName().c_str());
        out += piece;
        std::snprintf(piece, sizeof piece, " (%s)", alert->GetType() ? alert->GetType()->GetName().c_str() : "");
        out += piece;
        if (withSegment && alert->GetType() == &AlertType::Area)
        {
            std::snprintf(piece, sizeof piece, " (Segment %i) ", key.segment);
            out += piece;
        }
        break;
    }
    case PreviewItemKey::Route:
    {
        const Route* route = m_Database->GetRouteDatabase()->GetRoute(static_cast<int>(number));
        if (!route)
            return;
        out = "ROUTE: ";
        std::snprintf(piece, sizeof piece, "%02u", number);
        out += piece;
        std::snprintf(piece, sizeof piece, "-%s", route->GetName().c_str());
        out += piece;
        if (withSegment)
        {
            std::snprintf(piece, sizeof piece, " (Leg %i)", key.segment);
            out += piece;
        }
        break;
    }
    default:
        break;
    }
}

void MissionDataRenderer::GetWaypointSpherePosition(unsigned number, double* lat, double* lon)
{
    SpherePosition(m_Database->GetPosition(number), lat, lon);
}

void MissionDataRenderer::ComputeWaypointExtent()
{
    if (!m_Database)
        return;
    const unsigned count = m_Database->GetWaypointCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned number = m_Database->FindNextUsed(0);
        if (number == 0)
            break;
        double lat = 0, lon = 0;
        GetWaypointSpherePosition(number, &lat, &lon);
        if (i == 0)
        {
            m_WaypointMinLat = m_WaypointMaxLat = lat;
            m_WaypointMinLon = m_WaypointMaxLon = lon;
            continue;
        }
        m_WaypointMinLat = std::min(m_WaypointMinLat, lat);
        m_WaypointMaxLat = std::max(m_WaypointMaxLat, lat);
        m_WaypointMinLon = std::min(m_WaypointMinLon, lon);
        m_WaypointMaxLon = std::max(m_WaypointMaxLon, lon);
    }
}

void MissionDataRenderer::CenterOnMapExtent()
{
    if (!m_CenteredOnce)
    {
        if (m_CenterLat < m_MapMinLat || m_CenterLat > m_MapMaxLat || m_CenterLon < m_MapMinLon ||
            m_CenterLon > m_MapMaxLon)
            SetViewCenter((m_MapMinLat + m_MapMaxLat) / 2, (m_MapMinLon + m_MapMaxLon) / 2);
        m_CenteredOnce = 1;
        return;
    }
    if (m_CenterLon < 0 && m_MapMinLon > 0)
        m_CenterLon += TwoPi;
    else if (m_CenterLon > 0 && m_MapMaxLon < 0)
        m_CenterLon -= TwoPi;
    UpdateViewExtent();
}

void MissionDataRenderer::UpdateViewExtent()
{
    const RECT view = GetViewRectInView();
    const double latPer = GetLatRadiansPerPixel(), lonPer = GetLonRadiansPerPixel();
    PixelToLatLon(view.left, view.top, latPer, lonPer, false, &m_ViewNorth, &m_ViewWest);
    PixelToLatLon(view.right, view.bottom, latPer, lonPer, false, &m_ViewSouth, &m_ViewEast);
}

void MissionDataRenderer::FillWaypointExtent()
{
    if (m_WaypointMinLat > m_WaypointMaxLat)
        return;
    if (!IsBoxInView(m_WaypointMinLat, m_WaypointMinLon, m_WaypointMaxLat, m_WaypointMaxLon, m_ViewSouth, m_ViewWest,
                     m_ViewNorth, m_ViewEast))
        return;
    POINT a = {}, b = {};
    LatLonToPoint(m_WaypointMaxLat, m_WaypointMaxLon, &a);
    LatLonToPoint(m_WaypointMinLat, m_WaypointMinLon, &b);
    RECT box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    FillBox(&box);
}

LRESULT MissionDataRenderer::OnMouseMove(WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = false;
    const POINT client = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if ((wParam & MK_LBUTTON) && IsDragging())
    {
        // Pan drag: the view centre follows the mouse.
        POINT previous = {};
        GetAnchorPoint(&previous);
        SetAnchorPoint(client.x, client.y);
        POINT points[2] = {previous, client};
        ToViewCoordinates(points, 2);
        const double latPer = GetLatRadiansPerPixel(), lonPer = GetLonRadiansPerPixel();
        double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
        PixelToLatLon(points[0].x, points[0].y, latPer, lonPer, false, &lat0, &lon0);
        PixelToLatLon(points[1].x, points[1].y, latPer, lonPer, false, &lat1, &lon1);
        if (m_LonPerScrollUnit == 0 || m_LatPerScrollUnit == 0)
            return 0;
        const long x = RoundAway((m_CenterLon + (lon0 - lon1)) / m_LonPerScrollUnit);
        const long y = RoundAway((m_CenterLat + (lat0 - lat1)) / m_LatPerScrollUnit);
        CenterOn(int(x), int(-y));
        return 0;
    }
    if (GetMessageId() != 0)
        return 0;
    POINT view = client;
    ToViewCoordinates(&view, 1);
    double lat = 0, lon = 0;
    PixelToLatLon(view.x, view.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), true, &lat, &lon);
    SetMousePosition(lat, lon);
    if (lat <= PolarLimit && lat >= -PolarLimit)
        ShowItemsTooltip(view.x, view.y);
    return 0;
}

// Creating and changing items with the mouse and keyboard belongs to the
// editing tools; until they exist these leave every message to the preview.
LRESULT MissionDataRenderer::OnLButtonDown(WPARAM, LPARAM, bool* handled)
{
    *handled = false;
    return 0;
}

LRESULT MissionDataRenderer::OnLButtonUp(WPARAM, LPARAM, bool* handled)
{
    *handled = false;
    return 0;
}

LRESULT MissionDataRenderer::OnKeyDown(WPARAM, LPARAM, bool* handled)
{
    *handled = false;
    return 0;
}

LRESULT MissionDataRenderer::OnActivate(WPARAM, LPARAM, bool*)
{
    return 0;
}

bool MissionDataRenderer::OnContextMenu(POINT)
{
    return false;
}

void MissionDataRenderer::DeleteSelection()
{
}

void MissionDataRenderer::FinishCreation()
{
    DeleteObjectsUnderCreation();
    m_CreationState = CreationNone;
}

void MissionDataRenderer::CancelCreation()
{
    DeleteObjectsUnderCreation();
    m_CreationState = CreationNone;
}

std::string MissionDataRenderer::FormatDragText() const
{
    const char* what = m_DraggingRadius ? "New radius: " : "New distance: ";
    char text[96];
    if (m_DragValue < 1000)
        std::snprintf(text, sizeof text, "%s%6.1f meters", what, double(m_DragValue));
    else
        std::snprintf(text, sizeof text, "%s%6.1f kilometers", what, double(m_DragValue) * 0.001);
    return text;
}

LRESULT MissionDataRenderer::OnOverlayMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    bool taken = false;
    LRESULT result = 0;
    switch (msg)
    {
    case WM_LBUTTONDOWN:
        result = MissionDataRenderer::OnLButtonDown(wParam, lParam, &taken);
        break;
    case WM_LBUTTONUP:
        result = MissionDataRenderer::OnLButtonUp(wParam, lParam, &taken);
        break;
    case WM_KEYDOWN:
        result = OnKeyDown(wParam, lParam, &taken);
        break;
    case WM_MOUSEMOVE:
        result = MissionDataRenderer::OnMouseMove(wParam, lParam, &taken);
        break;
    default:
        taken = true;
        result = MissionDataRenderer::OnActivate(wParam, lParam, &taken);
        taken = false;  // the base window still activates its tooltip
        break;
    }
    handled = taken ? TRUE : FALSE;
    return result;
}
