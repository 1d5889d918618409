// Drawing of the mission data over the maps: routes, alerts and waypoints
// in the receiver's line styles and symbols, traced along rhumb lines or
// great circles in short chords from a point inside the view, so that long
// legs and large circles cost only what can be seen.
#include "views/overlay/MissionDataRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "core/Enumeration.h"
#include "core/NavigationGeometry.h"
#include "core/Position.h"
#include "framework/Module.h"
#include "mapset/records/DibImage.h"
#include "mapset/records/UIDImage.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "mission/Waypoint.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"

namespace {

// Degrees in one radian (180 divided by pi); SpherePosition divides by it to turn stored degree
// positions into the radians the geometry calls take.
constexpr double DegreesPerRadian = 57.29577951308232;
// Float forms of pi/2, pi and 2pi, used in arithmetic on the float courses that the geometry calls
// return.
constexpr float HalfPi = 1.5707964f;
constexpr float PiF = 3.1415927f;
constexpr float TwoPiF = 6.2831855f;
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF Cyan = RGB(0, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
// Colour of the two one-pixel lines that flank a moving waypoint's track vector in DrawWaypoint.
constexpr COLORREF ReceiverBackground = RGB(160, 160, 90);
// Ellipsoid selector handed to EllipsoidToSphere and to every distance, course and destination
// call in this file.
constexpr int Ellipsoid = 1;
// Cap on chords per TraceChords call; with TraceStepPixels at 5, one trace covers at most about
// 5000 pixels of leg or arc.
constexpr int MaxTraceSteps = 1000;
// Screen distance between successive trace points, so each chord is about this many pixels long.
constexpr int TraceStepPixels = 5;
// Pixel positions beyond this end a trace: nothing there is visible.
constexpr long FarPixel = 29999;
// Waypoint symbols are square, this many pixels on a side; DrawWaypoint centres one by stepping 9
// pixels up and left.
constexpr int SymbolSize = 18;
// Top row and left columns, inside the symbol, where the three digits of the waypoint number are
// drawn.
constexpr int DigitTop = 5;
constexpr int DigitLefts[3] = {2, 6, 10};

// True when either coordinate is beyond FarPixel in either direction; TraceChords ends a trace
// without drawing the chord to such a point.
bool IsFar(const POINT& p)
{
    return p.x > FarPixel || p.x < -FarPixel || p.y > FarPixel || p.y < -FarPixel;
}

// The pair of line styles of a kind of outline, by family.
struct StylePair
{
    // forward is used when a trace runs from a leg's first point toward its second, and reverse
    // when it runs the other way.
    int forward;
    int reverse;
};

// The style is loaded afresh on each call; an empty vector means the resource could not be read,
// and the pixel routines then draw nothing with it.
std::vector<uint16_t> Style(int id)
{
    return MissionDataRenderer::LoadLineStyle(id);
}

// The marker styles of a rectangle side or a circle pass: a for 337's side,
// b for 338's, each in the family asked for.
int Marker(bool b, bool vector)
{
    // The vector family is used when the map can zoom or the editor is on (UseVectorStyles), and
    // the raster family otherwise.
    if (vector)
        return b ? IDB_STYLE_ALERT_MARK_B : IDB_STYLE_ALERT_MARK_A;
    return b ? IDB_STYLE_ALERT_MARK_B_RASTER : IDB_STYLE_ALERT_MARK_A_RASTER;
}

int Plain(bool vector)
{
    return vector ? IDB_STYLE_ALERT_PLAIN : IDB_STYLE_ALERT_PLAIN_RASTER;
}

// A course brought into -pi..pi.
float Centred(float course)
{
    // Only one turn of 2pi is added or taken away, so the input must lie within -3pi..3pi;
    // differences of two centred courses always do. Example: 4.0 becomes 4.0 - 6.2832 = -2.2832.
    if (course < -PiF)
        return course + TwoPiF;
    if (course > PiF)
        return course - TwoPiF;
    return course;
}

}  // namespace

// ---- Helpers

bool MissionDataRenderer::IsEditorOn() const
{
    return MissionPreviewData::Instance()->IsEditorEnabled() != 0;
}

// Zero means no override, and ColorOfIndex then takes each pixel's colour from the palette by its
// style index. Outside the editor, items keep their style colours; in the editor, the selected
// item is cyan and all others yellow.
COLORREF MissionDataRenderer::ItemColor(bool selected) const
{
    if (!IsEditorOn())
        return 0;
    return selected ? Cyan : Yellow;
}

bool MissionDataRenderer::UseVectorStyles()
{
    return CanZoom() || IsEditorOn();
}

// In the editor every alert is shown; otherwise the alert display setting decides, and
// DisplaySelected keeps only alerts whose mode is Enabled.
bool MissionDataRenderer::PassesAlertRule(const Alert* alert) const
{
    if (IsEditorOn())
        return true;
    const int setting = MissionPreviewData::Instance()->GetAlertDisplay();
    return setting == DisplayAll || (setting == DisplaySelected && alert->GetMode() == &AlertMode::Enabled);
}

// Converts the stored degrees to radians, then moves the point from the ellipsoid onto the sphere;
// lat and lon come back in radians, which is how LatLonToPixel and the geometry calls here take
// them.
void MissionDataRenderer::SpherePosition(const Position& position, double* lat, double* lon)
{
    const LatLon degrees = position.GetLatLon();
    const double geodetic[2] = {degrees.latitude / DegreesPerRadian, degrees.longitude / DegreesPerRadian};
    double height = 0;
    double sphere[2] = {};
    EllipsoidToSphere(geodetic, Ellipsoid, &height, sphere);
    *lat = sphere[0];
    *lon = sphere[1];
}

SIZE MissionDataRenderer::ViewSize()
{
    const RECT view = GetViewRectInView();
    return SIZE{view.right - view.left, view.bottom - view.top};
}

// Square of half the view's diagonal: the radius of the circle around the view centre that decides
// where traces start and stop. Example: an 800 by 600 view gives (640000 + 360000) / 4 = 250000, a
// radius of 500 pixels.
double MissionDataRenderer::HalfDiagonal2()
{
    const SIZE view = ViewSize();
    return double(view.cx * view.cx + view.cy * view.cy) / 4;
}

// Squared distance of a view pixel from the view centre, so it can be compared with HalfDiagonal2
// and the other squared limits without taking roots.
double MissionDataRenderer::CentreDistance2(const POINT& p)
{
    const SIZE view = ViewSize();
    const double dx = double(p.x) - view.cx / 2, dy = double(p.y) - view.cy / 2;
    return dx * dx + dy * dy;
}

// The style is read as a serialized icon. An empty vector comes back when the resource fails to
// load, when it has no pixel words, or when Serialize returns the buffer's own start, which is
// taken as nothing written.
std::vector<uint16_t> MissionDataRenderer::LoadLineStyle(int bitmapId)
{
    UIDIcon icon;
    if (!icon.LoadFromResource(CAtlModule::Get().GetResourceInstance(), bitmapId, nullptr))
        return {};
    std::vector<uint16_t> words(std::size_t(std::max(icon.GetPixelWords(), 0)));
    if (words.empty() || icon.Serialize(words.data(), words.size()) == words.data())
        return {};
    return words;
}

std::vector<uint16_t> MissionDataRenderer::MakeWaypointSymbol(int identity, unsigned number)
{
    // The strip of symbol frames is loaded once and kept. If that load fails, the object stays and
    // IsNull holds, so every later call returns an empty symbol without trying to load again.
    if (!m_SymbolFrames)
    {
        m_SymbolFrames.reset(new DibImage);
        m_SymbolFrames->LoadFromResource(CAtlModule::Get().GetResourceInstance(), IDB_WAYPOINT_SYMBOLS);
    }
    const DibImage& frames = *m_SymbolFrames;
    // The frames must be 4 bits per pixel and at least SymbolSize rows tall, because pixels are
    // copied as 4-bit indices into a 4-bit image that shares their colour table.
    if (frames.IsNull() || frames.GetBitsPerPixel() != 4 || frames.GetHeight() < SymbolSize)
        return {};
    // Frame n occupies columns 18n to 18n+17. A negative identity, or one whose frame would run
    // past the strip's width, falls back to frame 0. Example: identity 3 needs a strip at least 72
    // pixels wide.
    if (identity < 0 || (identity + 1) * SymbolSize > frames.GetWidth())
        identity = 0;
    DibImage image;
    if (!image.Create(SymbolSize, SymbolSize, 4, frames.GetColorTable()))
        return {};
    for (int y = 0; y < SymbolSize; ++y)
        for (int x = 0; x < SymbolSize; ++x)
            image.SetPixel4(x, y, frames.GetPixel4(identity * SymbolSize + x, y));
    if (m_DigitImages)
    {
        char digits[8];
        // Only the last three decimal digits are shown, zero-padded: 7 gives "007" and 1234 gives
        // "234". Each digit character minus '0' is the image list index that gets drawn.
        std::snprintf(digits, sizeof digits, "%03u", number % 1000);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, image.GetHandle());
        for (int i = 0; i < 3; ++i)
            ImageList_Draw(m_DigitImages, digits[i] - '0', dc, DigitLefts[i], DigitTop, ILD_TRANSPARENT);
        ::GdiFlush();
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    // Same serialization and failure rules as LoadLineStyle, so the symbol is an empty vector
    // whenever any step fails.
    UIDIcon icon;
    if (!icon.CreateFromCImage(image, nullptr))
        return {};
    std::vector<uint16_t> words(std::size_t(std::max(icon.GetPixelWords(), 0)));
    if (words.empty() || icon.Serialize(words.data(), words.size()) == words.data())
        return {};
    return words;
}

// ---- The whole overlay

void MissionDataRenderer::DrawMissionData(HDC dc)
{
    // Draws routes, then alerts, then waypoints, each with hit recording on, and finally redraws
    // the selected item on top. That redraw passes record false, and DrawWaypoint records only
    // unselected waypoints, so the selected item's pixels are not recorded twice.
    if (!m_Database)
        return;
    m_CurrentKey.Clear();
    RouteDatabase* routes = m_Database->GetRouteDatabase();
    const unsigned routeCount = routes->GetCount();
    for (unsigned i = 0; i < routeCount; ++i)
    {
        // The stored count bounds this walk, and a returned number of zero ends it early.
        const unsigned number = routes->FindNextUsed(i == 0 ? 0 : ~0u);
        if (number == 0)
            break;
        DrawRoute(dc, number, routes->GetRoute(number), true);
    }
    AlertDatabase* alerts = m_Database->GetAlertDatabase();
    const unsigned alertCount = alerts->GetCount();
    for (unsigned i = 0; i < alertCount; ++i)
    {
        const unsigned number = alerts->FindNextUsed(i == 0 ? 0 : ~0u);
        if (number == 0)
            break;
        DrawAlert(dc, alerts->GetAlert(number), number, true);
    }
    // Waypoints are drawn after routes and alerts, so their symbols lie over the lines.
    const unsigned waypointCount = m_Database->GetWaypointCount();
    for (unsigned i = 0; i < waypointCount; ++i)
    {
        const unsigned number = m_Database->FindNextUsed(i == 0 ? 1 : 0);
        if (number == 0)
            break;
        DrawWaypoint(dc, number, nullptr, false);
    }

    // Only a selected mission item gets the second, on-top drawing.
    if (m_Selection.IsEmpty() || m_Selection.kind != PreviewItemKey::MissionItem)
        return;
    const unsigned selected = unsigned(m_Selection.number);
    switch (m_Selection.type)
    {
    case PreviewItemKey::Waypoint:
        // m_NewWaypoint, when set, overrides the stored waypoint's fields for this drawing only
        // (see DrawWaypoint).
        DrawWaypoint(dc, selected, m_NewWaypoint, true);
        break;
    case PreviewItemKey::Alert:
    {
        // An alert being edited is drawn in place of the stored one, checked in this order: area
        // copy, pending circle, pending line, pending rectangle. The stored alert is used only
        // when none of these is set, and a missing stored alert draws nothing.
        const Alert* alert = m_AreaCopy          ? static_cast<const Alert*>(m_AreaCopy)
                             : m_PendingCircle   ? static_cast<const Alert*>(m_PendingCircle)
                             : m_PendingLine     ? static_cast<const Alert*>(m_PendingLine)
                             : m_PendingRectangle ? static_cast<const Alert*>(m_PendingRectangle)
                                                  : alerts->GetAlert(selected);
        if (alert)
            DrawAlert(dc, alert, selected, false);
        break;
    }
    case PreviewItemKey::Route:
        // Likewise, an edited route copy replaces the stored route.
        DrawRoute(dc, selected, m_RouteCopy ? m_RouteCopy : routes->GetRoute(selected), false);
        break;
    default:
        break;
    }
}

// ---- Waypoints

void MissionDataRenderer::DrawWaypoint(HDC dc, unsigned number, const Waypoint* override, bool selected)
{
    // Works on a copy, so the override changes only what is drawn here and not the database.
    Waypoint waypoint = m_Database->GetWaypoint(number);
    if (override)
        waypoint.Assign(*override);
    // The display setting applies only outside the editor: DisplayNone hides every waypoint, and
    // DisplaySelected hides those whose SA flag is off.
    if (!IsEditorOn())
    {
        const int setting = MissionPreviewData::Instance()->GetWaypointDisplay();
        if (setting == DisplayNone || (setting == DisplaySelected && !waypoint.GetSAEnabled()))
            return;
    }
    double lat = 0, lon = 0;
    SpherePosition(waypoint.GetPosition(), &lat, &lon);
    // A zero-size box at the waypoint, so off-view waypoints are culled before any symbol is
    // built.
    if (!IsBoxInView(lat, lon, lat, lon, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    // The key is current only while this waypoint's pixels are drawn and is cleared at the end, so
    // recorded hits map back to this waypoint number.
    m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Waypoint, int32_t(number), 0);
    double x = 0, y = 0;
    LatLonToPixel(lat, lon, &x, &y);
    // Clamping keeps far-off pixel values within range of long before the conversion below.
    x = std::max(-1.0e6, std::min(x, 1.0e6));
    y = std::max(-1.0e6, std::min(y, 1.0e6));
    const POINT centre = {long(x), long(y)};
    // Steps back half of SymbolSize from the centre, so the 18-pixel symbol is centred on the
    // position.
    const POINT topLeft = {long(x - 9), long(y - 9)};

    const int identity = waypoint.GetIdentity() ? waypoint.GetIdentity()->GetValue() : 0;
    const std::vector<uint16_t> symbol = MakeWaypointSymbol(identity, number);
    const COLORREF color = ItemColor(selected);

    if (waypoint.IsMoving())
    {
        const double track = waypoint.GetGroundTrack().GetRadians();
        // Builds a 15-pixel vector along the ground track, with the course measured from north:
        // sin gives the east offset and minus cos gives the screen offset, since screen y grows
        // downward. Example: a track of pi/2 gives dx = 15, dy = 0.
        const short dx = short(std::sin(track) * 15), dy = short(-std::cos(track) * 15);
        const POINT tip = {centre.x + dx, centre.y + dy};
        // The two flanking lines sit one pixel either side of the vector, shifted in x when dx is
        // under 8 and in y otherwise. They are drawn first, so the vector lies over them.
        const POINT side = dx < 8 ? POINT{1, 0} : POINT{0, 1};
        DrawLine(dc, centre.x + side.x, centre.y + side.y, tip.x + side.x, tip.y + side.y, ReceiverBackground, true);
        DrawLine(dc, centre.x - side.x, centre.y - side.y, tip.x - side.x, tip.y - side.y, ReceiverBackground, true);
        DrawLine(dc, centre.x, centre.y, tip.x, tip.y, color != 0 ? color : Black, !selected);
    }
    // DrawSymbol takes the bottom row's y and draws upward, hence topLeft.y + SymbolSize - 1;
    // record is false for selected waypoints.
    DrawSymbol(dc, symbol.data(), topLeft.x, topLeft.y + SymbolSize - 1, color, !selected, uint32_t(symbol.size()));
    m_CurrentKey.Clear();
}

// ---- Routes

void MissionDataRenderer::DrawRoute(HDC dc, unsigned number, const Route* route, bool record)
{
    if (!route)
        return;
    if (!IsEditorOn())
    {
        const int setting = MissionPreviewData::Instance()->GetRouteDisplay();
        // Same filtering as for waypoints, using the route's own SA flag.
        if (setting == DisplayNone || (setting == DisplaySelected && !route->GetSAEnabled()))
            return;
    }
    const bool selected = m_Selection.kind == PreviewItemKey::MissionItem &&
                          m_Selection.type == PreviewItemKey::Route && unsigned(m_Selection.number) == number;
    // Legs are waypoint numbers in route order; a route of one waypoint passes this check but
    // draws no leg.
    const std::vector<unsigned>& legs = route->GetLegs();
    if (legs.empty())
        return;
    // Both styles are loaded once per route and shared by all its legs.
    const bool vector = UseVectorStyles();
    const auto forward = Style(vector ? IDB_STYLE_ROUTE_FORWARD : IDB_STYLE_ROUTE_FORWARD_RASTER);
    const auto reverse = Style(vector ? IDB_STYLE_ROUTE_REVERSE : IDB_STYLE_ROUTE_REVERSE_RASTER);
    const COLORREF color = ItemColor(selected);
    m_CurrentKey.Clear();
    double pLat = 0, pLon = 0;
    SpherePosition(m_Database->GetPosition(legs[0]), &pLat, &pLon);
    for (std::size_t leg = 1; leg < legs.size(); ++leg)
    {
        double qLat = 0, qLon = 0;
        SpherePosition(m_Database->GetPosition(legs[leg]), &qLat, &qLon);
        // The key's last field is the leg index, counting from 1 for the leg that ends at legs[1];
        // route number 0 sets no key.
        if (number != 0)
            m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, int32_t(number), int32_t(leg));
        // Routes are always traced as rhumb lines.
        DrawLeg(dc, true, float(pLat), float(pLon), float(qLat), float(qLon), Ellipsoid, forward, reverse, color,
                record);
        // The end of this leg becomes the start of the next, so each waypoint is converted only
        // once.
        pLat = qLat;
        pLon = qLon;
    }
    m_CurrentKey.Clear();
    // After the legs are drawn, a selected route's waypoints are drawn on top of them.
    if (selected)
        for (const unsigned waypoint : legs)
            DrawWaypoint(dc, waypoint, nullptr, true);
}

// ---- Alerts

void MissionDataRenderer::DrawAlert(HDC dc, const Alert* alert, unsigned number, bool record)
{
    // Alerts with no type, or hidden by the display rule, draw nothing.
    if (!alert || !alert->GetType() || !PassesAlertRule(alert))
        return;
    const AlertType* type = alert->GetType();
    // An area being built in the editor (m_AreaBuilding) is drawn open when not recording, which
    // leaves out the edge back to its first point; recorded drawings always close it.
    if (type == &AlertType::Anchor || type == &AlertType::Hazard)
        DrawCircleAlert(dc, dynamic_cast<const AlertCircle*>(alert), number, record);
    else if (type == &AlertType::Area)
        DrawAreaAlert(dc, dynamic_cast<const AlertArea*>(alert), number, record, record || !m_AreaBuilding);
    else if (type == &AlertType::BoundaryLine || type == &AlertType::PhaseLine)
        DrawLineAlert(dc, dynamic_cast<const AlertLine*>(alert), number, record);
    else if (type == &AlertType::BufferZone || type == &AlertType::Corridor)
        DrawRectangleAlert(dc, dynamic_cast<const AlertRectangle*>(alert), number, record);
    // Clearing here ends any key left set by the alert drawing.
    m_CurrentKey.Clear();
}

namespace {

bool IsSelectedAlert(const PreviewItemKey& selection, unsigned number)
{
    return selection.kind == PreviewItemKey::MissionItem && selection.type == PreviewItemKey::Alert &&
           unsigned(selection.number) == number;
}

}  // namespace

void MissionDataRenderer::DrawCircleAlert(HDC dc, const AlertCircle* alert, unsigned number, bool record)
{
    const unsigned waypoint = alert->GetWaypoint();
    // Waypoint 0 marks no centre, so nothing is drawn.
    if (waypoint == 0)
        return;
    const float radius = alert->GetDistance().GetMeters();
    double lat = 0, lon = 0;
    SpherePosition(m_Database->GetPosition(waypoint), &lat, &lon);
    // The radius in whole pixels, used only to build a lat/lon box around the circle for culling
    // against the view bounds. Example: at 0.1 pixels per metre, a 155 m radius gives 15 pixels.
    const double pixels = std::trunc(GetPixelsPerMetre() * radius);
    double x = 0, y = 0;
    LatLonToPixel(lat, lon, &x, &y);
    const double latPer = GetLatRadiansPerPixel(), lonPer = GetLonRadiansPerPixel();
    double north = 0, west = 0, south = 0, east = 0;
    PixelToLatLon(x - pixels, y - pixels, latPer, lonPer, false, &north, &west);
    PixelToLatLon(x + pixels, y + pixels, latPer, lonPer, false, &south, &east);
    if (!IsBoxInView(south, west, north, east, m_ViewSouth, m_ViewWest, m_ViewNorth, m_ViewEast))
        return;
    if (number != 0)
        m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, int32_t(number), 0);
    const bool selected = IsSelectedAlert(m_Selection, number);
    // Circles are traced with the rhumb flag set here; the alert type picks the marker style.
    DrawCircle(dc, true, float(lat), float(lon), radius, Ellipsoid, alert->GetType(), ItemColor(selected), record);
    if (selected)
        DrawWaypoint(dc, waypoint, nullptr, true);
}

void MissionDataRenderer::DrawRectangleAlert(HDC dc, const AlertRectangle* alert, unsigned number, bool record)
{
    const unsigned first = alert->GetFirstWaypoint(), second = alert->GetSecondWaypoint();
    // Both end waypoints are needed to draw anything.
    if (first == 0 || second == 0)
        return;
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    SpherePosition(m_Database->GetPosition(first), &lat1, &lon1);
    SpherePosition(m_Database->GetPosition(second), &lat2, &lon2);
    if (number != 0)
        m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, int32_t(number), 0);
    // Any calculation type other than GreatCircle draws the rectangle with rhumb lines.
    const bool rhumb = alert->GetCalcType() != &NavigationComputation::GreatCircle;
    const bool selected = IsSelectedAlert(m_Selection, number);
    // The alert's distance is the half-width: each long side lies that far from the axis through
    // the two waypoints.
    DrawRectangleOutline(dc, rhumb, float(lat1), float(lon1), float(lat2), float(lon2),
                         alert->GetDistance().GetMeters(), Ellipsoid, alert->GetType(), ItemColor(selected), record);
    if (selected)
    {
        DrawWaypoint(dc, first, nullptr, true);
        DrawWaypoint(dc, second, nullptr, true);
    }
}

void MissionDataRenderer::DrawLineAlert(HDC dc, const AlertLine* alert, unsigned number, bool record)
{
    const unsigned first = alert->GetFirstWaypoint(), second = alert->GetSecondWaypoint();
    if (first == 0 || second == 0)
        return;
    // One plain style serves both directions, so where the trace starts does not change how the
    // line looks.
    const auto plain = Style(Plain(UseVectorStyles()));
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    SpherePosition(m_Database->GetPosition(first), &lat1, &lon1);
    SpherePosition(m_Database->GetPosition(second), &lat2, &lon2);
    if (number != 0)
        m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, int32_t(number), 0);
    const bool selected = IsSelectedAlert(m_Selection, number);
    DrawLeg(dc, true, float(lat1), float(lon1), float(lat2), float(lon2), Ellipsoid, plain, plain,
            ItemColor(selected), record);
    if (selected)
    {
        DrawWaypoint(dc, first, nullptr, true);
        DrawWaypoint(dc, second, nullptr, true);
    }
}

void MissionDataRenderer::DrawAreaAlert(HDC dc, const AlertArea* alert, unsigned number, bool record, bool closed)
{
    const std::vector<unsigned>& waypoints = alert->GetWaypoints();
    // An area with no waypoints draws nothing; with one waypoint no edge is drawn, only the
    // selected waypoint.
    if (waypoints.empty())
        return;
    const std::size_t count = waypoints.size();
    std::vector<double> lats(count), lons(count);
    for (std::size_t i = 0; i < count; ++i)
        SpherePosition(m_Database->GetPosition(waypoints[i]), &lats[i], &lons[i]);

    // The turning of the outline: negative when it runs counter-clockwise.
    float turning = 0;
    if (count >= 2)
    {
        // Each edge's course is centred, including the edge from the last point back to the first
        // even when the area is drawn open; courses[count] repeats the first so the last turn
        // wraps round. Example: a square traced north, east, south, west has courses 0, pi/2, pi,
        // -pi/2. Each of the four turns is pi/2 after centring, so turning is 2pi and the outline
        // runs clockwise.
        std::vector<float> courses(count + 1);
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::size_t next = (i + 1) % count;
            float course = 0, distance = 0;
            ComputeDistanceAndCourse(float(lats[i]), float(lons[i]), float(lats[next]), float(lons[next]), Ellipsoid,
                                     1, &course, &distance);
            courses[i] = Centred(course);
        }
        courses[count] = courses[0];
        for (std::size_t i = 0; i < count; ++i)
            turning += Centred(courses[i + 1] - courses[i]);
    }

    const bool vector = UseVectorStyles();
    StylePair ids = {Plain(vector), Plain(vector)};
    // An open area of two points keeps the plain style. Otherwise the forward and reverse markers
    // swap when the inside mode and the direction of travel disagree, so reversing the order of
    // the points swaps which marker runs forward.
    if (closed || count > 2)
    {
        const bool inside = alert->GetAreaMode() == &AlertAreaMode::Inside;
        const bool ccw = turning < 0;
        ids = inside == ccw ? StylePair{Marker(false, vector), Marker(true, vector)}
                            : StylePair{Marker(true, vector), Marker(false, vector)};
    }
    const auto forward = Style(ids.forward), reverse = Style(ids.reverse);
    const bool selected = IsSelectedAlert(m_Selection, number);
    const COLORREF color = ItemColor(selected);
    // Edge keys count from 1, for the edge that ends at waypoints[segment]; the closing edge takes
    // count.
    std::size_t segment = 1;
    for (; segment < count; ++segment)
    {
        if (number != 0)
            m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, int32_t(number), int32_t(segment));
        DrawLeg(dc, true, float(lats[segment - 1]), float(lons[segment - 1]), float(lats[segment]),
                float(lons[segment]), Ellipsoid, forward, reverse, color, record);
    }
    // The key for the closing edge is set even when that edge is not drawn.
    if (number != 0)
        m_CurrentKey.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, int32_t(number), int32_t(count));
    if (closed && count >= 2)
        DrawLeg(dc, true, float(lats[count - 1]), float(lons[count - 1]), float(lats[0]), float(lons[0]), Ellipsoid,
                forward, reverse, color, record);
    if (selected)
        for (const unsigned waypoint : waypoints)
            DrawWaypoint(dc, waypoint, nullptr, true);
}

// ---- Legs and their tracing

void MissionDataRenderer::DrawLeg(HDC dc, bool rhumb, float lat1, float lon1, float lat2, float lon2, int ellipsoid,
                                  const std::vector<uint16_t>& forward, const std::vector<uint16_t>& reverse,
                                  COLORREF color, bool record)
{
    // The tolerance is the half-diagonal in metres: a leg farther than that from the view centre
    // cannot cross the circle the traces run in.
    const double r2 = HalfDiagonal2();
    const double tolerance = GetMetresPerPixel() * std::sqrt(r2);
    POINT start = {}, end = {};
    LatLonToPoint(lat1, lon1, &start);
    // If the start is inside the circle, the whole leg is traced forward from it, and TraceChords
    // stops once the trace leaves the circle.
    if (CentreDistance2(start) <= r2)
    {
        DrawLegFrom(dc, rhumb, lat1, lon1, lat2, lon2, ellipsoid, forward, 0, color, record);
        return;
    }
    LatLonToPoint(lat2, lon2, &end);
    // If only the end is inside, the trace runs backward from it with the reverse style, since it
    // runs against the leg's direction.
    if (CentreDistance2(end) <= r2)
    {
        DrawLegFrom(dc, rhumb, lat2, lon2, lat1, lon1, ellipsoid, reverse, 0, color, record);
        return;
    }
    // With both ends outside, the leg is drawn only if the view centre lies abeam of it and its
    // cross-track distance is under the tolerance. Tracing then starts at the foot of the
    // perpendicular from the centre and runs out to each end. Legs that fail this test are not
    // drawn at all.
    LegGeometry geometry = {};
    ComputeLegGeometry(lat1, lon1, lat2, lon2, float(m_CenterLat), float(m_CenterLon), ellipsoid, rhumb ? 1 : 0,
                       LegCourse | LegStatus | LegCrossTrack | LegAlongTrack, &geometry);
    if (geometry.status != LegAbeam || std::fabs(geometry.crossTrack) >= tolerance)
        return;
    float mLat = 0, mLon = 0;
    ComputeDestination(lat1, lon1, geometry.course, geometry.alongTrack, ellipsoid, rhumb ? 1 : 0, &mLat, &mLon);
    // Beyond PoleLimit in latitude, the foot takes the far end's longitude instead of the computed
    // one.
    if (std::fabs(lat1) > PoleLimit)
        mLon = lon2;
    DrawLegFrom(dc, rhumb, mLat, mLon, lat1, lon1, ellipsoid, reverse, 0, color, record);
    DrawLegFrom(dc, rhumb, mLat, mLon, lat2, lon2, ellipsoid, forward, 0, color, record);
}

void MissionDataRenderer::DrawLegFrom(HDC dc, bool rhumb, float startLat, float startLon, float endLat, float endLon,
                                      int ellipsoid, const std::vector<uint16_t>& style, short phase, COLORREF color,
                                      bool record)
{
    const double r2 = HalfDiagonal2();
    POINT previous = {};
    LatLonToPoint(startLat, startLon, &previous);
    float course = 0, distance = 0;
    // Course and distance are computed once; for rhumb lines, RhumbLineSetup prepares values so
    // that each step's destination is a single prepared call.
    ComputeDistanceAndCourse(startLat, startLon, endLat, endLon, ellipsoid, rhumb ? 1 : 0, &course, &distance);
    const double cosCourse = std::cos(double(course));
    double isometric = 0, radius = 0;
    if (rhumb)
        RhumbLineSetup(startLat, ellipsoid, cosCourse, distance, &isometric, &radius);
    const double metresPerPixel = GetMetresPerPixel();
    // The trace stops m_MinFeaturePixels short of the end and snaps its last point onto the end
    // itself, so the final chord ends exactly there. Example: 1000 m at 10 m per pixel with a
    // minimum of 2 pixels gives a limit of 980 m; steps fall at 50, 100, ..., 950 m, and step 20
    // (1000 m) yields the end.
    const double limit = distance - metresPerPixel * m_MinFeaturePixels;
    TraceChords(dc, previous, style, phase, color, record, r2, [&](int step, float* lat, float* lon) {
        const double along = metresPerPixel * step * TraceStepPixels;
        if (!(along < limit))
        {
            *lat = endLat;
            *lon = endLon;
            return true;
        }
        ComputeDestinationPrepared(startLat, startLon, isometric, course, cosCourse, along, radius, ellipsoid,
                                   rhumb ? 1 : 0, lat, lon);
        // The same pole rule as in DrawLeg: near a pole, every traced point takes the end's
        // longitude.
        if (std::fabs(startLat) > PoleLimit)
            *lon = endLon;
        return false;
    });
}

bool MissionDataRenderer::TraceChords(HDC dc, POINT start, const std::vector<uint16_t>& style, short phase,
                                      COLORREF color, bool record, double stop2,
                                      const std::function<bool(int step, float* lat, float* lon)>& next)
{
    const uint32_t words = uint32_t(style.size());
    POINT previous = start;
    // The phase returned by each chord feeds the next, so the dash pattern runs on across chords.
    for (int step = 1; step <= MaxTraceSteps; ++step)
    {
        float lat = 0, lon = 0;
        const bool last = next(step, &lat, &lon);
        POINT point = {};
        LatLonToPoint(lat, lon, &point);
        // A point past FarPixel ends the trace before its chord is drawn.
        if (IsFar(point))
            return false;
        phase = DrawStyledChord(dc, previous.x, previous.y, point.x, point.y, style.data(), phase, color, record,
                                words);
        previous = point;
        // The chord that leaves the stop circle is still drawn, so the line reaches past the view
        // edge. The function returns true only when the last point was reached, and false when the
        // trace left the circle, met a far point or used up MaxTraceSteps.
        if (last)
            return true;
        if (CentreDistance2(point) > stop2)
            return false;
    }
    return false;
}

// ---- Rectangles

void MissionDataRenderer::DrawRectangleOutline(HDC dc, bool rhumb, float lat1, float lon1, float lat2, float lon2,
                                               float halfWidth, int ellipsoid, const AlertType* type, COLORREF color,
                                               bool record)
{
    const int how = rhumb ? 1 : 0;
    float c12 = 0, d12 = 0, c21 = 0, d21 = 0;
    ComputeDistanceAndCourse(lat1, lon1, lat2, lon2, ellipsoid, how, &c12, &d12);
    ComputeDistanceAndCourse(lat2, lon2, lat1, lon1, ellipsoid, how, &c21, &d21);
    float a1Lat, a1Lon, a2Lat, a2Lon, b1Lat, b1Lon, b2Lat, b2Lon;
    // a1 and b1 lie to the right of the way from point 1 to point 2, and a2 and b2 to the left,
    // each halfWidth from its end point. c21 runs the other way, so its minus quarter turn lands
    // on the same side as a1.
    ComputeDestination(lat1, lon1, c12 + HalfPi, halfWidth, ellipsoid, how, &a1Lat, &a1Lon);
    ComputeDestination(lat1, lon1, c12 - HalfPi, halfWidth, ellipsoid, how, &a2Lat, &a2Lon);
    ComputeDestination(lat2, lon2, c21 - HalfPi, halfWidth, ellipsoid, how, &b1Lat, &b1Lon);
    ComputeDestination(lat2, lon2, c21 + HalfPi, halfWidth, ellipsoid, how, &b2Lat, &b2Lon);

    const bool vector = UseVectorStyles();
    StylePair ids = {Plain(vector), Plain(vector)};
    // A rectangle whose half-width is under m_MinFeaturePixels is drawn plain; otherwise buffer
    // zones and corridors take opposite marker pairs.
    if (!(GetMetresPerPixel() * m_MinFeaturePixels > halfWidth))
    {
        if (type == &AlertType::BufferZone)
            ids = {Marker(true, vector), Marker(false, vector)};
        else if (type == &AlertType::Corridor)
            ids = {Marker(false, vector), Marker(true, vector)};
    }
    const auto forward = Style(ids.forward), reverse = Style(ids.reverse);
    // The two ends, a1 to a2 across point 1 and b2 to b1 across point 2, are drawn as legs for
    // either calculation type.
    DrawLeg(dc, rhumb, a1Lat, a1Lon, a2Lat, a2Lon, ellipsoid, forward, reverse, color, record);
    DrawLeg(dc, rhumb, b2Lat, b2Lon, b1Lat, b1Lon, ellipsoid, forward, reverse, color, record);
    // For great circles the two long sides are also drawn as legs, a2 to b2 and b1 to a1. For
    // rhumb lines each side is traced by DrawRhumbSide as a constant offset from the rhumb axis.
    if (!rhumb)
    {
        DrawLeg(dc, rhumb, a2Lat, a2Lon, b2Lat, b2Lon, ellipsoid, forward, reverse, color, record);
        DrawLeg(dc, rhumb, b1Lat, b1Lon, a1Lat, a1Lon, ellipsoid, forward, reverse, color, record);
        return;
    }
    DrawRhumbSide(dc, lat1, lon1, lat2, lon2, c12, d12, halfWidth, ellipsoid, type, a2Lat, a2Lon, b2Lat, b2Lon,
                  color, record);
    DrawRhumbSide(dc, lat2, lon2, lat1, lon1, c21, d21, halfWidth, ellipsoid, type, b1Lat, b1Lon, a1Lat, a1Lon,
                  color, record);
}

void MissionDataRenderer::DrawRhumbSide(HDC dc, float lat, float lon, float endLat, float endLon, float course,
                                        float length, float halfWidth, int ellipsoid, const AlertType* type,
                                        float sideStartLat, float sideStartLon, float sideEndLat, float sideEndLon,
                                        COLORREF color, bool record)
{
    // Uses the same three cases as DrawLeg, tested on the side's own end points but measured along
    // the axis from lat/lon to endLat/endLon.
    const double r2 = HalfDiagonal2();
    const double tolerance = GetMetresPerPixel() * std::sqrt(r2);
    POINT sideStart = {}, sideEnd = {};
    LatLonToPoint(sideStartLat, sideStartLon, &sideStart);
    if (CentreDistance2(sideStart) <= r2)
    {
        DrawOffsetSide(dc, lat, lon, endLat, endLon, course, length, halfWidth, ellipsoid, type, true, sideStart,
                       color, record);
        return;
    }
    LatLonToPoint(sideEndLat, sideEndLon, &sideEnd);
    if (CentreDistance2(sideEnd) <= r2)
    {
        // Tracing back from the far end turns the course by pi and passes side false. The offset
        // course course - pi + pi/2 equals course - pi/2, so the offset stays on the same physical
        // side.
        DrawOffsetSide(dc, endLat, endLon, lat, lon, course - PiF, length, halfWidth, ellipsoid, type, false,
                       sideEnd, color, record);
        return;
    }
    LegGeometry geometry = {};
    ComputeLegGeometry(lat, lon, endLat, endLon, float(m_CenterLat), float(m_CenterLon), ellipsoid, 1,
                       LegCourse | LegStatus | LegCrossTrack | LegAlongTrack, &geometry);
    // With both side ends outside, the side is abeam-tested through its axis: the cross-track
    // distance less halfWidth must be under the tolerance.
    if (geometry.status != LegAbeam || std::fabs(geometry.crossTrack - halfWidth) >= tolerance)
        return;
    float mLat = 0, mLon = 0, sLat = 0, sLon = 0;
    ComputeDestination(lat, lon, geometry.course, geometry.alongTrack, ellipsoid, 1, &mLat, &mLon);
    if (std::fabs(lat) > PoleLimit)
        mLon = endLon;
    // The start pixel is the side point opposite the axis foot, halfWidth out at course - pi/2;
    // both halves of the side are traced outward from it.
    ComputeDestination(mLat, mLon, course - HalfPi, halfWidth, ellipsoid, 1, &sLat, &sLon);
    POINT middle = {};
    LatLonToPoint(sLat, sLon, &middle);
    DrawOffsetSide(dc, mLat, mLon, lat, lon, course + PiF, geometry.alongTrack, halfWidth, ellipsoid, type, false,
                   middle, color, record);
    // The forward half covers the rest of the axis: length less the along-track distance of the
    // foot.
    DrawOffsetSide(dc, mLat, mLon, endLat, endLon, course, length - geometry.alongTrack, halfWidth, ellipsoid, type,
                   true, middle, color, record);
}

void MissionDataRenderer::DrawOffsetSide(HDC dc, float lat0, float lon0, float endLat, float endLon, float course,
                                         float length, float halfWidth, int ellipsoid, const AlertType* type,
                                         bool side, POINT start, COLORREF color, bool record)
{
    const bool vector = UseVectorStyles();
    int id = Plain(vector);
    // Buffer zones and corridors take mirrored markers on each side; all other types are plain.
    if (type == &AlertType::BufferZone)
        id = Marker(side, vector);
    else if (type == &AlertType::Corridor)
        id = Marker(!side, vector);
    const auto style = Style(id);
    const SIZE view = ViewSize();
    // Offset sides stop on a circle of the full diagonal, twice the radius DrawLeg uses.
    const double d2 = double(view.cx * view.cx + view.cy * view.cy);
    const double metresPerPixel = GetMetresPerPixel();
    const double limit = length - metresPerPixel * m_MinFeaturePixels;
    // The side lies a quarter turn right of the course when side is false and left when it is
    // true. Each trace point is the axis point along the course, moved halfWidth across; the
    // caller supplies the start pixel, so the first chord begins on the side rather than on the
    // axis.
    const float offsetCourse = side ? course - HalfPi : course + HalfPi;
    TraceChords(dc, start, style, 0, color, record, d2, [&](int step, float* lat, float* lon) {
        const double along = metresPerPixel * step * TraceStepPixels;
        // As in DrawLegFrom, the last point is the offset of the axis end, reached once the
        // distance passes length less m_MinFeaturePixels pixels.
        const bool last = !(along < limit);
        float axisLat = endLat, axisLon = endLon;
        if (!last)
            ComputeDestination(lat0, lon0, course, float(along), ellipsoid, 1, &axisLat, &axisLon);
        ComputeDestination(axisLat, axisLon, offsetCourse, halfWidth, ellipsoid, 1, lat, lon);
        return last;
    });
}

// ---- Circles

void MissionDataRenderer::DrawCircle(HDC dc, bool rhumb, float lat, float lon, float radius, int ellipsoid,
                                     const AlertType* type, COLORREF color, bool record)
{
    // Zero, negative or NaN radii draw nothing.
    if (!(radius > 0))
        return;
    const int how = rhumb ? 1 : 0;
    const SIZE view = ViewSize();
    const double metresPerPixel = GetMetresPerPixel();
    // viewRadius is in metres; the integer sum is halved before the root, giving the diagonal over
    // root 2. Example: 800 by 600 gives sqrt(500000), about 707 pixels. Circles whose centre is
    // farther from the view centre than this plus the radius are skipped.
    const double viewRadius = std::sqrt(double((view.cx * view.cx + view.cy * view.cy) / 2)) * metresPerPixel;
    float c0 = 0, d0 = 0;
    ComputeDistanceAndCourse(lat, lon, float(m_CenterLat), float(m_CenterLon), ellipsoid, how, &c0, &d0);
    if (d0 > viewRadius + radius)
        return;
    // The angular step, in radians, that covers about TraceStepPixels of arc. Example: a 1000 m
    // radius at 10 m per pixel steps 0.05 rad, about 126 steps round.
    const float step = float(metresPerPixel / radius * TraceStepPixels);
    const double d2 = double(view.cx * view.cx + view.cy * view.cy);
    float aLat = 0, aLon = 0;
    // Tracing starts at the circle point on the course toward the view centre; if that point lies
    // beyond the full diagonal from the centre, the opposite point is used instead.
    ComputeDestination(lat, lon, c0, radius, ellipsoid, how, &aLat, &aLon);
    POINT start = {};
    LatLonToPoint(aLat, aLon, &start);
    if (CentreDistance2(start) > d2)
    {
        c0 += PiF;
        ComputeDestination(lat, lon, c0, radius, ellipsoid, how, &aLat, &aLon);
        LatLonToPoint(aLat, aLon, &start);
    }
    // As with legs, the trace stops m_MinFeaturePixels short of a full turn and closes onto the
    // start point.
    const double endLimit = TwoPiF - metresPerPixel / radius * m_MinFeaturePixels;

    const bool vector = UseVectorStyles();
    // Only hazards smaller than m_MinFeaturePixels are drawn plain. Anchors always have markers,
    // and the marker style swaps between passes as the direction of travel does.
    const bool plain = type == &AlertType::Hazard && metresPerPixel * m_MinFeaturePixels > radius;
    // Pass 0 runs with a negative step and pass 1 with a positive one, both from the same start.
    // If the first pass closes the circle, the second is skipped; otherwise the second draws the
    // part the first did not reach.
    for (int pass = 0; pass < 2; ++pass)
    {
        int id = Plain(vector);
        if (!plain)
            id = type == &AlertType::Anchor ? Marker(pass == 0, vector) : Marker(pass != 0, vector);
        const auto style = Style(id);
        const float signedStep = pass == 0 ? -step : step;
        const bool closed =
            TraceChords(dc, start, style, 0, color, record, d2, [&](int k, float* pLat, float* pLon) {
                const double angle = double(k) * signedStep;
                if (!(std::fabs(angle) < endLimit))
                {
                    *pLat = aLat;
                    *pLon = aLon;
                    return true;
                }
                ComputeDestination(lat, lon, c0 + float(k) * signedStep, radius, ellipsoid, how, pLat, pLon);
                return false;
            });
        if (closed)
            return;
    }
}
