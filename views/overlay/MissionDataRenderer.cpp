/*
 * Turns mouse and key input on the mission preview overlay into selection, waypoint creation,
 * route and alert building, and drags of waypoints, alert radii and alert widths, and reads a
 * per-pixel hit map to tell what lies under the cursor. While items are painted, RecordHitPixel
 * stores the current key at each pixel, and GetItemsAtPixel later reads those keys for tooltips,
 * click picking and release checks. OnOverlayMessage sends window messages to the handlers. These
 * share m_Selection, m_CreationState, the three drag flags and the band points: a drag starts in
 * OnLButtonDown, follows the mouse in OnMouseMove and ends in OnLButtonUp or OnActivate through
 * EndDrag. Attach must succeed before database changes can repaint the view.
 */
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
#include "core/Position.h"
#include "core/QuendelError.h"
#include "framework/DialogSeam.h"
#include "missionedit/MissionPreviewData.h"
#include "missionedit/dialogs/WaypointPropertiesDlg.h"
#include "core/Measurement.h"
#include "core/NavigationGeometry.h"
#include "mission/AlertDatabase.h"
#include "views/overlay/WindowDC.h"

namespace {

// A full turn in radians, used to shift the view centre's longitude across the antimeridian and to
// recognise a course of one full turn.
constexpr double TwoPi = 6.283185307179586;
// Pixels of this colour in the loaded bitmaps become transparent when ImageList_AddMasked builds
// the mask.
constexpr COLORREF MaskRed = RGB(255, 0, 0);
// Set as the symbol list's background colour in Attach, so the symbols are drawn onto this colour
// rather than transparently.
constexpr COLORREF ReceiverBackground = RGB(160, 160, 90);

// Halves away from zero, as the previews round their pixel positions.
long RoundAway(double v)
{
    // Adds or subtracts 0.5 and then truncates toward zero: 2.5 gives 3, -2.5 gives -3 and 2.4
    // gives 2.
    return static_cast<long>(v >= 0 ? v + 0.5 : v - 0.5);
}

}  // namespace

// The view and waypoint boxes hold the EmptyBox values until UpdateViewExtent and
// ComputeWaypointExtent fill them.
MissionDataRenderer::MissionDataRenderer()
    : m_ViewNorth(EmptyBoxNorth), m_ViewSouth(EmptyBoxSouth), m_ViewEast(EmptyBoxEast), m_ViewWest(EmptyBoxWest),
      m_MapMaxLat(EmptyBoxNorth), m_MapMinLat(EmptyBoxSouth), m_MapMaxLon(EmptyBoxEast), m_MapMinLon(EmptyBoxWest),
      m_WaypointMinLat(EmptyBoxSouth), m_WaypointMaxLat(EmptyBoxNorth), m_WaypointMinLon(EmptyBoxWest),
      m_WaypointMaxLon(EmptyBoxEast)
{
}

MissionDataRenderer::~MissionDataRenderer()
{
    // Pending route, alert and waypoint objects are freed first, and then the hit map is emptied.
    DeleteObjectsUnderCreation();
    m_HitMap.Resize(0);
    // Removing the observer stops the database from calling OnDatabaseChanged on a destroyed
    // renderer.
    if (m_Database)
        m_Database->RemoveObserver(this);
    // Each image list is destroyed only if Attach created it; a failed Attach can still leave one
    // list behind.
    if (m_SymbolImages)
        ImageList_Destroy(m_SymbolImages);
    if (m_DigitImages)
        ImageList_Destroy(m_DigitImages);
}

// Frees every alert under construction. Deleting a null pointer does nothing, so this is fine in
// any state, and the nulled pointers let OnLButtonDown see that no area, line, rectangle or circle
// is pending.
void MissionDataRenderer::DeletePendingAlerts()
{
    delete m_AreaCopy;
    m_AreaCopy = nullptr;
    // The area flag is reset together with the area copy, so it can never claim an area that no
    // longer exists.
    m_AreaBuilding = 0;
    delete m_PendingLine;
    m_PendingLine = nullptr;
    delete m_PendingRectangle;
    m_PendingRectangle = nullptr;
    delete m_PendingCircle;
    m_PendingCircle = nullptr;
}

// Also drops the route copy and the unsaved new waypoint. The destructor and OnPropertiesApplied
// call this.
void MissionDataRenderer::DeleteObjectsUnderCreation()
{
    DeletePendingAlerts();
    delete m_RouteCopy;
    m_RouteCopy = nullptr;
    delete m_NewWaypoint;
    m_NewWaypoint = nullptr;
}

// Builds both image lists from bitmap resources and then registers as a database observer. It
// returns false when either list fails or database is null, and then no observer is registered.
// Calling it again rebuilds the lists.
bool MissionDataRenderer::Attach(MissionDatabase* database)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    // Each call destroys the list it is given, then makes a 4-bit masked list with no growth,
    // loads the bitmap as a DIB section and adds it with red as the mask. The bitmap is deleted
    // afterwards because the image list keeps its own copy. A failed load leaves an empty list.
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
    // Both lists are built before the result is checked, so the digits are still tried when the
    // symbols fail.
    const bool symbols = addBitmap(m_SymbolImages, 18, 18, 16, IDB_WAYPOINT_SYMBOLS);
    const bool digits = addBitmap(m_DigitImages, 5, 7, 40, IDB_WAYPOINT_DIGITS);
    if (!symbols || !digits || !database)
        return false;
    ImageList_SetBkColor(m_SymbolImages, ReceiverBackground);
    m_Database = database;
    m_Database->AddObserver(this);
    return true;
}

// Bulk loads, clears and merges switch repainting off at their begin event and repaint once at
// their end event. Every other event repaints only while m_RepaintOnChange is set. For example, a
// load that adds 200 waypoints causes one Invalidate instead of 200.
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

// A static callback that CreateWaypointAt gives to the waypoint dialog, with the renderer as
// context. It drops the objects under creation, turns repainting back on, selects waypoint number
// and repaints. It returns 0 in both paths.
int MissionDataRenderer::OnPropertiesApplied(void* context, int number)
{
    auto* self = static_cast<MissionDataRenderer*>(context);
    if (!self)
        return 0;
    self->DeleteObjectsUnderCreation();
    self->m_RepaintOnChange = 1;
    self->m_Selection.number = number;
    self->Invalidate();
    return 0;
}

RECT MissionDataRenderer::GetViewRectInView()
{
    RECT rect = {};
    GetViewRect(&rect);
    // The view rectangle is converted through its two corners, because ToViewCoordinates works on
    // points.
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ToViewCoordinates(corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Stores the key being painted at index y * width + x; with a width of 400, the point (10, 2) goes
// to 810. Nothing is stored without a key, during a pan drag or before the map is sized.
void MissionDataRenderer::RecordHitPixel(int x, int y)
{
    if (m_CurrentKey.IsEmpty() || IsPanDragging() || m_HitMap.empty())
        return;
    // The map has the view's size (ResizeHitMap follows every change of it).
    if (x < 0 || y < 0 || x >= m_HitMapWidth || y >= m_HitMapHeight)
        return;
    m_HitMap.Append(std::size_t(y) * std::size_t(m_HitMapWidth) + std::size_t(x), m_CurrentKey);
    // Tells ClearHitMap that there is something to clear.
    m_HitMapClear = 0;
}

// A pan drag keeps the old hits. Otherwise the map is cleared only if a pixel was recorded since
// the last clear, and the current key and the tooltip list are reset as well.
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
    // One row more than the view is allocated: 400 by 300 gives 400 * 301 = 120400 slots.
    // RecordHitPixel never writes that last row, so indices there read back empty. Negative sizes
    // are clamped to 0 first.
    m_HitMap.Resize(std::size_t(m_HitMapWidth) * std::size_t(m_HitMapHeight + 1));
}

// Returns the keys at one pixel with waypoints first, then alerts, then routes, and the map
// feature last. The scan expects features first, then routes, alerts and waypoints, and it stops
// at the first key out of that order. For example, the stored keys F, R1 leg 0, R1 leg 1, A2, W5
// read non-exactly give W5, A2, R1, F.
void MissionDataRenderer::GetItemsAtPixel(std::vector<PreviewItemKey>& out, int pixelIndex, bool includeMapFeature,
                                          bool exact)
{
    out.clear();
    // A negative or out-of-range index, such as one from a point outside the view, yields an empty
    // list.
    if (pixelIndex < 0 || std::size_t(pixelIndex) >= m_HitMap.size())
        return;
    std::vector<PreviewItemKey> list = m_HitMap.List(std::size_t(pixelIndex));
    // std::unique merges only neighbouring keys. The exact mode keeps different segments of one
    // item apart, while SameItem folds them into one entry.
    if (exact)
        list.erase(std::unique(list.begin(), list.end()), list.end());
    else
        list.erase(std::unique(list.begin(), list.end(),
                               [](const PreviewItemKey& a, const PreviewItemKey& b) { return a.SameItem(b); }),
                   list.end());

    std::size_t i = 0;
    PreviewItemKey feature;
    bool haveFeature = false;
    // Of several leading map features, only the last one is kept.
    while (i < list.size() && list[i].kind == PreviewItemKey::MapFeature)
    {
        feature = list[i++];
        haveFeature = true;
    }
    // Each run continues from the shared index i, so the three calls must stay in the order route,
    // alert, waypoint.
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
    // The feature is appended last, so an index into the mission items at the front stays the same
    // with or without it.
    if (includeMapFeature && haveFeature && !feature.IsEmpty())
        out.push_back(feature);
}

// Builds tooltip and menu text. Waypoint 7 named Alpha gives "WAYPOINT: 007-Alpha", and route 12
// named North on leg 4 with withSegment gives "ROUTE: 12-North (Leg 4)". The result is empty
// without a database, for a key that is not a mission item, or for a missing item.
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
        // Waypoint numbers are padded to three digits, alert and route numbers to two. Each
        // formatted piece is cut to fit its 128-byte buffer.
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
        // An alert without a type shows empty brackets, " ()".
        std::snprintf(piece, sizeof piece, " (%s)", alert->GetType() ? alert->GetType()->GetName().c_str() : "");
        out += piece;
        // Only area alerts carry a segment number in the text.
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
    // The stored waypoint position is converted to sphere latitude and longitude in radians by
    // SpherePosition.
    SpherePosition(m_Database->GetPosition(number), lat, lon);
}

// Grows the waypoint box over the waypoint positions. The loop stops when FindNextUsed returns 0,
// and an empty database leaves the box as it was.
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
        // The first position sets both bounds, so the constructor's EmptyBox values never get into
        // the min and max comparisons.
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

// On the first call the centre moves to the middle of the map box only if it lies outside that
// box, and the view extent is not updated. Later calls shift the centre's longitude by a full turn
// when the centre and the map lie on opposite sides of the antimeridian: a centre at -3.0 with a
// map starting at 2.5 becomes 3.283. Then the view extent is recomputed.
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
    // The top-left corner gives the north and west edges, and the bottom-right corner gives the
    // south and east edges.
    PixelToLatLon(view.left, view.top, latPer, lonPer, false, &m_ViewNorth, &m_ViewWest);
    PixelToLatLon(view.right, view.bottom, latPer, lonPer, false, &m_ViewSouth, &m_ViewEast);
}

// A minimum above the maximum means that no waypoint box was set. Nothing is drawn when the box
// lies outside the view.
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
    // The corners are sorted into min and max, so the rectangle is well formed whichever screen
    // direction latitude maps to.
    RECT box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    FillBox(&box);
}

// The branches are checked in order: pan drag, rubber band (creation or a radius or width drag),
// waypoint drag, and then the hover tooltip. Each branch returns with handled set to false.
LRESULT MissionDataRenderer::OnMouseMove(WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = false;
    // The coordinates are read as signed shorts, so a captured mouse left of or above the client
    // area gives negative values.
    const POINT client = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if ((wParam & MK_LBUTTON) && IsDragging())
    {
        // Pan drag: the view centre follows the mouse.
        POINT previous = {};
        // The anchor moves to the cursor before the check for zero units, so a skipped step does
        // not pile up into the next one.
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
        // The centre moves by the latitude and longitude difference between the previous and
        // current points, in scroll units. A centre longitude of 0.5, a difference of 0.01 and a
        // unit of 0.001 give x = 510. The y value is passed negated.
        const long x = RoundAway((m_CenterLon + (lon0 - lon1)) / m_LonPerScrollUnit);
        const long y = RoundAway((m_CenterLat + (lat0 - lat1)) / m_LatPerScrollUnit);
        CenterOn(int(x), int(-y));
        return 0;
    }
    // Radius and width drags act only while the left button is held down.
    const bool radius = (wParam & MK_LBUTTON) && m_DraggingRadius;
    const bool width = (wParam & MK_LBUTTON) && m_DraggingWidth;
    if (m_CreationState != CreationNone || radius || width)
    {
        POINT view = client;
        ToViewCoordinates(&view, 1);
        double lat = 0, lon = 0;
        PixelToLatLon(view.x, view.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), true, &lat, &lon);
        SetMousePosition(lat, lon);
        // Outside creation, the cursor only updates the dragged radius or width. During creation,
        // the item tooltip shows within the polar limit.
        if (m_CreationState == CreationNone)
            m_DragValue = radius ? RadiusAtPoint(view) : DistanceAtPoint(view);
        else if (lat <= PolarLimit && lat >= -PolarLimit)
            ShowItemsTooltip(view.x, view.y);
        // The previous band end is passed together with the new one, so each draw call can replace
        // the last band.
        const POINT old = m_BandEnd;
        m_BandEnd = client;
        const HWND window = GetWindow();
        WindowDC dc(window);
        if (dc)
        {
            if (m_CreationState != CreationNone)
                DrawLineBand(&client, &old, dc, m_CreationState == CreationInserting);
            else if (radius)
                DrawCircleBand(&client, &old, dc);
            else
                DrawRectangleBand(&client, &old, dc);
        }
        return 0;
    }
    // While a waypoint is dragged, only the cursor position and the band end are updated;
    // MoveWaypointTo uses that end on release.
    if ((wParam & MK_LBUTTON) && m_DraggingWaypoint)
    {
        // The tool's drag cursor shows the waypoint; only the end is kept.
        POINT view = client;
        ToViewCoordinates(&view, 1);
        double lat = 0, lon = 0;
        PixelToLatLon(view.x, view.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), true, &lat, &lon);
        SetMousePosition(lat, lon);
        m_BandEnd = client;
        return 0;
    }
    // While a message id is set, the hover position and the tooltip are not updated.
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

namespace {

constexpr UINT ToolSelect = ID_MISSION_TOOL_SELECT;
constexpr UINT ToolCreateWaypoints = ID_MISSION_TOOL_WAYPOINTS;
constexpr int OverlayEllipsoid = 1;
// Degrees per radian, used to convert between the degrees stored in positions and the radians used
// for drawing.
constexpr double DegreesPerRadianValue = 57.29577951308232;

// Reads the client point as signed shorts, the same way OnMouseMove does.
POINT ClientPoint(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// A route or alert being built is finished, and a leg or waypoint insert is cancelled. Callers use
// false, meaning nothing was in progress, to clear the selection instead.
bool MissionDataRenderer::EndCreationState()
{
    if (m_CreationState == CreationBuilding)
        FinishCreation();
    else if (m_CreationState == CreationInserting)
        CancelCreation();
    else
        return false;
    return true;
}

// Handles a click. Outside the view, in pan mode or with the editor off, the click is reported
// unhandled. A click beyond the polar limit returns but stays handled. Otherwise the items at the
// click pixel decide between creating a waypoint, picking an item and starting a route, alert or
// drag step.
LRESULT MissionDataRenderer::OnLButtonDown(WPARAM, LPARAM lParam, bool* handled)
{
    *handled = true;
    const HWND window = GetWindow();
    if (GetMessageId() != 0)
    {
        ::SetFocus(window);
        return 0;
    }
    const UINT tool = MissionPreviewData::Instance()->GetTool();
    const bool polar = m_MouseLat > PolarLimit || m_MouseLat < -PolarLimit;
    const POINT click = ClientPoint(lParam);
    POINT screen = click;
    ::ClientToScreen(window, &screen);
    POINT view = click;
    ToViewCoordinates(&view, 1);
    const RECT bounds = GetViewRectInView();
    // The view bounds are half-open, so a click on the right or bottom edge counts as outside.
    const bool inView = view.x >= bounds.left && view.x < bounds.right && view.y >= bounds.top && view.y < bounds.bottom;
    if (!inView || IsPanMode() || !IsEditorOn())
        *handled = false;
    if (!inView || IsPanMode() || polar || !IsEditorOn())
    {
        ::SetFocus(window);
        return 0;
    }

    const SIZE size = ViewSize();
    std::vector<PreviewItemKey> items;
    // The lookup is non-exact, so several segments of one route or area show up as one entry.
    GetItemsAtPixel(items, int(size.cx * view.y + view.x), true, false);
    bool create = false;
    if (items.empty())
    {
        // With an empty pixel, repainting is left to CreateWaypointAt when a waypoint will be
        // created.
        create = tool == ToolCreateWaypoints;
        if (!EndCreationState())
        {
            m_Selection.Clear();
            if (!create)
                Invalidate();
        }
        if (create)
            CreateWaypointAt(view);
        ::SetFocus(window);
        return 0;
    }

    // selectedIndex finds the current selection under the cursor. uses records whether the
    // selected route or alert, when it is not being built, contains a waypoint under the cursor.
    int selectedIndex = -1;
    bool uses = false;
    std::vector<int> offered;
    for (int i = 0; i < int(items.size()); ++i)
    {
        const PreviewItemKey& item = items[std::size_t(i)];
        if (item.SameItem(m_Selection))
            selectedIndex = i;
        if (item.kind == PreviewItemKey::MissionItem && item.type == PreviewItemKey::Waypoint && !m_Selection.IsEmpty() &&
            m_Selection.kind == PreviewItemKey::MissionItem && m_Database)
        {
            if (m_Selection.type == PreviewItemKey::Route && !m_RouteCopy)
            {
                const Route* route = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_Selection.number));
                uses = uses || (route && route->UsesWaypoint(unsigned(item.number)));
            }
            else if (m_Selection.type == PreviewItemKey::Alert && !m_AreaCopy && !m_PendingCircle && !m_PendingLine &&
                     !m_PendingRectangle)
            {
                const Alert* alert = m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number));
                uses = uses || (alert && alert->UsesWaypoint(unsigned(item.number)));
            }
        }
        // A map feature is never offered: it is no mission item to select.
        if (item.kind != PreviewItemKey::MissionItem)
            continue;
        // Waypoints are offered with any tool. Routes and alerts are offered with the select tool,
        // or with their own tool when nothing is being created.
        if (tool == ToolSelect || item.type == PreviewItemKey::Waypoint ||
            (tool == ID_MISSION_TOOL_ROUTES && item.type == PreviewItemKey::Route && m_CreationState == CreationNone) ||
            (tool == ID_MISSION_TOOL_ALERTS && item.type == PreviewItemKey::Alert && m_CreationState == CreationNone))
            offered.push_back(i);
    }

    int chosen = -1;
    bool menuShown = false, cancelled = false;
    // A single candidate is taken directly. Several candidates bring up a menu when the selection
    // is not under the cursor or uses a waypoint there. For example, with route 2 selected and
    // using waypoint 5, a click on both offers a menu, so the waypoint can be picked.
    if (offered.size() == 1)
        chosen = offered[0];
    else if (offered.size() > 1 && (selectedIndex < 0 || uses))
    {
        // The command is 0 when the menu is cancelled, and otherwise one more than the index into
        // items.
        const int command = TrackPickMenu(items, offered, false, screen);
        menuShown = true;
        if (command == 0)
            cancelled = true;
        else
            chosen = command - 1;
    }
    else
    {
        if (m_CreationState == CreationBuilding)
        {
            FinishCreation();
            Invalidate();
        }
        else if (m_CreationState == CreationInserting)
            CancelCreation();
        // A pixel holding only a map feature and no selection still creates a waypoint with the
        // waypoint tool.
        if (offered.empty() && selectedIndex < 0)
            create = tool == ToolCreateWaypoints;
    }
    if (chosen >= 0)
    {
        const PreviewItemKey& item = items[std::size_t(chosen)];
        m_Selection.Set(PreviewItemKey::MissionItem, item.type, item.number, item.segment);
        selectedIndex = chosen;
    }

    const bool waypointSelected =
        m_Selection.kind == PreviewItemKey::MissionItem && m_Selection.type == PreviewItemKey::Waypoint;
    // With the routes tool and a waypoint selected, the first click starts a route. Later clicks
    // add legs, and a failed leg finishes the route. In insert mode the waypoint completes the
    // insert. The click becomes the band's start.
    if (selectedIndex >= 0 && !cancelled && waypointSelected && tool == ID_MISSION_TOOL_ROUTES)
    {
        if (m_CreationState == CreationNone)
        {
            if (StartRoute())
            {
                m_BandFresh = 1;
                ClipCursor(true);
            }
            Invalidate();
        }
        else if (m_CreationState == CreationBuilding)
        {
            if (!AddRouteLeg(WindowDC(window)))
                FinishRoute();
        }
        else
        {
            CompleteLegInsert(unsigned(m_Selection.number));
        }
        SetAnchorPoint(click.x, click.y);
        m_AnchorA = m_BandEnd = click;
        create = false;
    }
    else if (selectedIndex >= 0 && !cancelled && waypointSelected && tool == ID_MISSION_TOOL_ALERTS)
    {
        // With the alerts tool and a waypoint selected: an area alert takes points until
        // AddAreaAlertPoint returns 0, and line and rectangle alerts finish on this waypoint.
        if (m_CreationState == CreationNone)
        {
            StartAlert();
        }
        else if (m_CreationState == CreationBuilding)
        {
            if (m_AreaCopy)
            {
                const int more = AddAreaAlertPoint();
                m_BandFresh = 1;
                if (!more)
                    FinishAreaAlert();
                else
                    Invalidate();
            }
            else if (m_PendingLine)
                FinishLineAlert();
            else if (m_PendingRectangle)
                FinishRectangleAlert();
        }
        else
        {
            CompleteAlertWaypointInsert(unsigned(m_Selection.number));
        }
        SetAnchorPoint(click.x, click.y);
        m_AnchorA = m_BandEnd = click;
        create = false;
    }
    else if (selectedIndex >= 0 && !cancelled)
    {
        Invalidate();
        const Alert* alert = nullptr;
        if (m_Selection.kind == PreviewItemKey::MissionItem && m_Selection.type == PreviewItemKey::Alert && m_Database)
            alert = m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number));
        const AlertType* alertType = alert ? alert->GetType() : nullptr;
        // An alert picked from the menu, another tool, or an alert without a type starts no handle
        // drag.
        if (menuShown || tool != ID_MISSION_TOOL_ALERTS || !alertType)
        {
        }
        else if (alertType == &AlertType::Anchor || alertType == &AlertType::Hazard)
        {
            // Radius drag.
            SetHandleDragMode();
            ClipCursor(true);
            SetAnchorPoint(click.x, click.y);
            m_DraggingRadius = 1;
            m_DragValue = RadiusAtPoint(view);
            double lat = 0, lon = 0;
            // The band's anchor is the circle's centre waypoint in screen points.
            GetWaypointSpherePosition(static_cast<const AlertCircle*>(alert)->GetWaypoint(), &lat, &lon);
            LatLonToPoint(lat, lon, &m_AnchorA);
            m_BandEnd = m_AnchorA;
            m_BandFresh = 1;
        }
        else if (alertType == &AlertType::BufferZone || alertType == &AlertType::Corridor)
        {
            // Width drag.
            const auto* rectangle = static_cast<const AlertRectangle*>(alert);
            SetHandleDragMode();
            ClipCursor(true);
            SetAnchorPoint(click.x, click.y);
            m_DraggingWidth = 1;
            m_DragValue = DistanceAtPoint(view);
            double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
            GetWaypointSpherePosition(rectangle->GetFirstWaypoint(), &lat1, &lon1);
            GetWaypointSpherePosition(rectangle->GetSecondWaypoint(), &lat2, &lon2);
            LatLonToPoint(lat1, lon1, &m_AnchorA);
            LatLonToPoint(lat2, lon2, &m_AnchorB);
            float course = 0, distance = 0;
            // The course between the two waypoints uses 0 for great-circle alerts and 1 otherwise.
            ComputeDistanceAndCourse(float(lat1), float(lon1), float(lat2), float(lon2), OverlayEllipsoid,
                                     rectangle->GetCalcType() == &NavigationComputation::GreatCircle ? 0 : 1, &course,
                                     &distance);
            // A course of 0 or one full turn is a north-south axis, which has no finite slope.
            // Otherwise the slope is tan(course - pi/2); a course of pi/4 gives -1.
            if (double(course) == 0 || double(course) == TwoPi)
            {
                m_WidthAxisVertical = 1;
            }
            else
            {
                m_WidthAxisVertical = 0;
                m_WidthSlope = std::tan(double(course) - 1.5707963267948966);
            }
            m_BandEnd = click;
            m_BandFresh = 1;
        }
        // Dragging a selected waypoint with the waypoint tool picks a cursor from its identity
        // value (1, 2 or 3, or anything else).
        if (!menuShown && m_Selection.kind == PreviewItemKey::MissionItem &&
            m_Selection.type == PreviewItemKey::Waypoint && tool == ToolCreateWaypoints && m_Database)
        {
            const WaypointIdentity* identity = m_Database->GetIdentity(unsigned(m_Selection.number));
            const int value = identity ? identity->GetValue() : 0;
            if (value == 1)
                SetFriendlyWaypointDragMode();
            else if (value == 2)
                SetHostileWaypointDragMode();
            else if (value == 3)
                SetNeutralWaypointDragMode();
            else
                SetUnknownWaypointDragMode();
            ClipCursor(true);
            SetAnchorPoint(click.x, click.y);
            m_AnchorA = m_BandEnd = click;
            m_DraggingWaypoint = 1;
        }
    }
    if (create)
        CreateWaypointAt(view);
    ::SetFocus(window);
    return 0;
}

// During creation the release is ignored. Otherwise the cursor is released and any drag ends at
// the release point; without a drag the release is reported unhandled.
LRESULT MissionDataRenderer::OnLButtonUp(WPARAM, LPARAM lParam, bool* handled)
{
    *handled = true;
    if (m_CreationState != CreationNone)
        return 0;
    m_BandEnd = ClientPoint(lParam);
    ClipCursor(false);
    if (m_DraggingWaypoint || m_DraggingRadius || m_DraggingWidth)
        EndDrag();
    else
        *handled = false;
    return 0;
}

void MissionDataRenderer::EndDrag()
{
    // At most one drag is ended, checked in the order waypoint, radius, width. With no drag active
    // nothing happens.
    if (m_DraggingWaypoint)
        MoveWaypointTo(m_BandEnd);
    else if (m_DraggingRadius)
        SetRadiusFromDrag(m_BandEnd);
    else if (m_DraggingWidth)
        SetWidthFromDrag(m_BandEnd);
}

AlertCircle* MissionDataRenderer::SelectedCircle()
{
    if (!m_Database || m_Selection.kind != PreviewItemKey::MissionItem || m_Selection.type != PreviewItemKey::Alert)
        return nullptr;
    // The dynamic_cast gives null when the selected alert is not a circle, and the callers then
    // fall back to their defaults.
    return dynamic_cast<AlertCircle*>(m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number)));
}

AlertRectangle* MissionDataRenderer::SelectedRectangle()
{
    if (!m_Database || m_Selection.kind != PreviewItemKey::MissionItem || m_Selection.type != PreviewItemKey::Alert)
        return nullptr;
    return dynamic_cast<AlertRectangle*>(m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number)));
}

namespace {

// The dragged value as a distance: metres, or kilometres when refused.
Distance DragDistance(float metres)
{
    Distance distance;
    if (!distance.Set(&DistanceUnit::Meters, metres))
        distance.Set(&DistanceUnit::Kilometers, metres * 0.001f);
    return distance;
}

// Drag values lie between 5 m and 9999.9 km.
float ClampDragValue(double metres)
{
    // For example, 12,000,000 m is above 9999.9 km and becomes 9,999,900 m, and 3 m becomes 5 m.
    if (metres * 0.001 > 9999.9)
        return float(9999.9 / 0.001);
    if (metres < 5)
        return 5.0f;
    return float(metres);
}

}  // namespace

// Converts the release point to view coordinates for the caller and reports whether the selected
// item, with its exact segment, lies under it.
bool MissionDataRenderer::ReleasedOnSelection(POINT point, POINT* view)
{
    *view = point;
    ToViewCoordinates(view, 1);
    std::vector<PreviewItemKey> items;
    GetItemsAtPixel(items, int(ViewSize().cx * view->y + view->x), false, true);
    return std::any_of(items.begin(), items.end(),
                       [this](const PreviewItemKey& item) { return item.SameItem(m_Selection); });
}

void MissionDataRenderer::SetRadiusFromDrag(POINT point)
{
    SetCreateAlertsMode();
    POINT view = {};
    // Releasing on the circle itself leaves the radius unchanged.
    const bool onCircle = ReleasedOnSelection(point, &view);
    // The band goes either way: the alert's repaint may not follow.
    EraseCircleBand(WindowDC(GetWindow()));
    if (!onCircle)
    {
        // The radius is the distance from the centre waypoint at release, so a release 250 m away
        // gives 250 m.
        m_DragValue = RadiusAtPoint(view);
        if (AlertCircle* circle = SelectedCircle())
            circle->SetDistance(DragDistance(m_DragValue));
    }
    m_DraggingRadius = 0;
}

void MissionDataRenderer::SetWidthFromDrag(POINT point)
{
    SetCreateAlertsMode();
    POINT view = {};
    const bool onRectangle = ReleasedOnSelection(point, &view);
    EraseRectangleBand(WindowDC(GetWindow()));
    if (!onRectangle)
    {
        m_DragValue = DistanceAtPoint(view);
        if (AlertRectangle* rectangle = SelectedRectangle())
            rectangle->SetDistance(DragDistance(m_DragValue));
    }
    m_DraggingWidth = 0;
    // The width axis is reset so that the next width drag starts clean.
    m_WidthSlope = 0;
    m_WidthAxisVertical = 0;
}

// Converts a view pixel to sphere coordinates and then to ellipsoid latitude and longitude in
// radians. The third output element is ignored.
void MissionDataRenderer::ViewPointToGeodetic(POINT view, float* lat, float* lon)
{
    double sphere[2] = {};
    PixelToLatLon(view.x, view.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), false, &sphere[0], &sphere[1]);
    double geodetic[3] = {};
    SphereToEllipsoid(sphere, OverlayEllipsoid, geodetic);
    *lat = float(geodetic[0]);
    *lon = float(geodetic[1]);
}

namespace {

void GeodeticRadians(const Position& position, float* lat, float* lon)
{
    const LatLon degrees = position.GetLatLon();
    *lat = float(degrees.latitude / DegreesPerRadianValue);
    *lon = float(degrees.longitude / DegreesPerRadianValue);
}

}  // namespace

// Gives the ellipsoid distance from the selected circle's centre waypoint to the point, clamped.
// It gives 5 m when no circle is selected.
float MissionDataRenderer::RadiusAtPoint(POINT view)
{
    const AlertCircle* circle = SelectedCircle();
    if (!circle)
        return 5.0f;
    float lat = 0, lon = 0, centreLat = 0, centreLon = 0;
    ViewPointToGeodetic(view, &lat, &lon);
    GeodeticRadians(m_Database->GetPosition(circle->GetWaypoint()), &centreLat, &centreLon);
    float course = 0, distance = 0;
    ComputeDistanceAndCourse(centreLat, centreLon, lat, lon, OverlayEllipsoid, 1, &course, &distance);
    return ClampDragValue(distance);
}

// Gives the point's perpendicular distance from the line through the rectangle's two waypoints,
// clamped.
float MissionDataRenderer::DistanceAtPoint(POINT view)
{
    const AlertRectangle* rectangle = SelectedRectangle();
    if (!rectangle)
        return 5.0f;
    float lat = 0, lon = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    ViewPointToGeodetic(view, &lat, &lon);
    GeodeticRadians(m_Database->GetPosition(rectangle->GetFirstWaypoint()), &lat1, &lon1);
    GeodeticRadians(m_Database->GetPosition(rectangle->GetSecondWaypoint()), &lat2, &lon2);
    float course = 0, length = 0, a = 0, b = 0;
    ComputeDistanceAndCourse(lat1, lon1, lat2, lon2, OverlayEllipsoid, 1, &course, &length);
    ComputeDistanceAndCourse(lat1, lon1, lat, lon, OverlayEllipsoid, 1, &course, &a);
    ComputeDistanceAndCourse(lat2, lon2, lat, lon, OverlayEllipsoid, 1, &course, &b);
    const double L = length, A = a, B = b;
    // t is how far along the axis from the first waypoint the foot of the perpendicular lies. With
    // L = 10, A = 6 and B = 8, t = (36 - 64 + 100) / 20 = 3.6 and the result is sqrt(36 - 12.96) =
    // 4.8. fabs keeps rounding from producing a negative square root, and L = 0 gives A.
    const double t = L > 0 ? (A * A - B * B + L * L) / (2 * L) : 0;
    return ClampDragValue(std::sqrt(std::fabs(A * A - t * t)));
}

void MissionDataRenderer::MoveWaypointTo(POINT point)
{
    // The drag mode and flag are reset before the checks, so a failed move still ends the drag.
    SetCreateWaypointsMode();
    m_DraggingWaypoint = 0;
    if (!m_Database || m_Selection.kind != PreviewItemKey::MissionItem || m_Selection.type != PreviewItemKey::Waypoint)
        return;
    double sphere[2] = {};
    PixelToLatLon(point.x, point.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), false, &sphere[0], &sphere[1]);
    double geodetic[3] = {};
    SphereToEllipsoid(sphere, OverlayEllipsoid, geodetic);
    // The ellipsoid radians are stored as degrees.
    m_Database->SetPosition(unsigned(m_Selection.number),
                            Position(LatLon{geodetic[0] * DegreesPerRadianValue, geodetic[1] * DegreesPerRadianValue}, 1));
}

// Builds a new unsaved waypoint at the click under the next free number and selects it. It then
// runs the properties dialog, frees the temporary object and keeps the selection only if the
// waypoint now exists in the database.
void MissionDataRenderer::CreateWaypointAt(POINT view)
{
    if (!m_Database)
        return;
    double sphere[2] = {};
    PixelToLatLon(view.x, view.y, GetLatRadiansPerPixel(), GetLonRadiansPerPixel(), false, &sphere[0], &sphere[1]);
    const unsigned number = m_Database->FindNextFree(0);
    const HWND window = GetWindow();
    // Number 0 means the database has no free number; an error is reported and the selection
    // cleared.
    if (number == 0)
    {
        ReportError(window, QuendelErrorLst::WaypointDatabaseFull);
        m_Selection.Clear();
        Invalidate();
        return;
    }
    // The shared identity setting 1, 2 or 3 picks friendly, hostile or neutral; any other value
    // gives unknown.
    const WaypointIdentity* identity = &WaypointIdentity::Unknown;
    switch (MissionPreviewData::Instance()->GetWaypointIdentity())
    {
    case 1:
        identity = &WaypointIdentity::Friendly;
        break;
    case 2:
        identity = &WaypointIdentity::Hostile;
        break;
    case 3:
        identity = &WaypointIdentity::Neutral;
        break;
    default:
        break;
    }
    double geodetic[3] = {};
    SphereToEllipsoid(sphere, OverlayEllipsoid, geodetic);
    std::string name;
    MissionDatabase::GetDefaultWaypointName(number, name);
    delete m_NewWaypoint;
    m_NewWaypoint = new Waypoint();
    m_NewWaypoint->SetName(name.c_str());
    m_NewWaypoint->SetPosition(
        Position(LatLon{geodetic[0] * DegreesPerRadianValue, geodetic[1] * DegreesPerRadianValue}, 1));
    m_NewWaypoint->SetIdentity(identity);
    m_NewWaypoint->StampModifiedTime();
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Waypoint, int(number), 0);
    // Repainting here shows the pending waypoint before the modal dialog opens.
    Invalidate();
    {
        WaypointPropertiesDlg dialog(int(number), m_NewWaypoint);
        dialog.Set(this, &MissionDataRenderer::OnPropertiesApplied);
        // Database events do not repaint while the dialog runs; OnPropertiesApplied and the line
        // after the dialog turn repainting back on.
        m_RepaintOnChange = 0;
        RunModalDialog(dialog, ::GetActiveWindow());
        m_RepaintOnChange = 1;
    }
    ::SetFocus(window);
    delete m_NewWaypoint;
    m_NewWaypoint = nullptr;
    if (!m_Database->WaypointExists(number))
        m_Selection.Clear();
    Invalidate();
}

// Escape does nothing during a drag; otherwise it ends creation or clears the selection. Return
// opens the selection's properties or finishes a route or alert being built. Delete removes the
// selection. Each key is reported handled.
LRESULT MissionDataRenderer::OnKeyDown(WPARAM wParam, LPARAM, bool* handled)
{
    *handled = true;
    const bool dragging = m_DraggingWaypoint || m_DraggingRadius || m_DraggingWidth;
    switch (wParam)
    {
    case VK_ESCAPE:
        if (dragging)
            break;
        if (!EndCreationState())
            m_Selection.Clear();
        Invalidate();
        break;
    case VK_RETURN:
        if (HasSelection())
            OpenProperties(m_Selection.kind, m_Selection.type, m_Selection.number, m_Selection.segment);
        else if (m_CreationState == CreationBuilding)
        {
            FinishCreation();
            Invalidate();
        }
        break;
    case VK_DELETE:
        if (HasSelection())
            DeleteSelection();
        break;
    default:
        break;
    }
    return 0;
}

// Losing activation releases the cursor, ends any drag and ends creation. A finish caused by
// losing activation is marked, so that on reactivation the properties of the new route or area
// alert open while focus is briefly on this window.
LRESULT MissionDataRenderer::OnActivate(WPARAM wParam, LPARAM, bool*)
{
    if (LOWORD(wParam) == WA_INACTIVE)
    {
        ClipCursor(false);
        EndDrag();
        if (m_CreationState == CreationBuilding)
        {
            m_FinishPendingOnActivate = 1;
            FinishCreation();
        }
        else if (m_CreationState == CreationInserting)
            CancelCreation();
    }
    else if (m_FinishPendingOnActivate)
    {
        m_FinishPendingOnActivate = 0;
        if (m_RouteCopy || m_AreaCopy)
        {
            // The previous focus is saved so it can be restored once the properties dialog closes.
            const HWND focus = ::GetFocus();
            ::SetFocus(GetWindow());
            if (m_RouteCopy)
                OpenNewRouteProperties();
            else
                OpenNewAlertProperties(m_CreateNumber, m_AreaCopy);
            ::SetFocus(focus);
        }
    }
    return 0;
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

// Left button down and up, key down and mouse move go to their handlers, and destroy goes to
// OnWindowDestroyed. Every other message is passed to OnActivate and reported unhandled.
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
    case WM_DESTROY:
        OnWindowDestroyed();
        break;
    default:
        taken = true;
        result = MissionDataRenderer::OnActivate(wParam, lParam, &taken);
        taken = false;  // the base window still activates its tooltip
        break;
    }
    // The handler's bool becomes the message map's BOOL handled flag.
    handled = taken ? TRUE : FALSE;
    return result;
}
