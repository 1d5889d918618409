// Routes and alerts built on the map from the waypoints the user clicks, and
// the changes made there to existing ones.
#include "views/overlay/MissionDataRenderer.h"

#include <string>

#include "core/Enumeration.h"
#include "core/Measurement.h"
#include "core/QuendelError.h"
#include "framework/DialogSeam.h"
#include "mission/Alert.h"
#include "mission/AlertDatabase.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "missionedit/MissionPreviewData.h"
#include "missionedit/dialogs/AlertPropertiesDlg.h"
#include "missionedit/dialogs/RoutePropertiesDlg.h"
#include "resources/resource.h"
#include "views/overlay/WindowDC.h"

namespace {

// The start argument for every FindNextFree call in this file. A result of 0 from those calls is
// treated as a full database.
constexpr unsigned ContinueFromCursor = ~0u;

}  // namespace

bool MissionDataRenderer::SelectionIs(int type) const
{
    // A cleared selection, or one with number 0, never matches, so callers may use
    // m_Selection.number as a real item number once this is true.
    return m_Selection.kind == PreviewItemKey::MissionItem && m_Selection.type == type && m_Selection.number > 0;
}

template <class Dialog>
int MissionDataRenderer::RunNewItemDialog(Dialog& dialog, int (Dialog::*storedNumber)() const)
{
    // Sets the apply callback, then runs the dialog modally with painting on change turned off.
    // Afterwards m_RepaintOnChange is set to 1, not to its earlier value. The result is the number
    // the dialog stored, and 0 means nothing was stored.
    dialog.Set(this, &MissionDataRenderer::OnPropertiesApplied);
    // The dialog's own stores repaint through the callback only.
    m_RepaintOnChange = 0;
    RunModalDialog(dialog, ::GetActiveWindow());
    m_RepaintOnChange = 1;
    return (dialog.*storedNumber)();
}

void MissionDataRenderer::EraseBand()
{
    // When the band is fresh (not yet drawn since it was placed), there is nothing on screen to
    // erase. The insert flag depends on m_CreationState, so callers erase before they reset that
    // state.
    if (m_BandFresh)
        return;
    WindowDC dc(GetWindow());
    if (dc)
        EraseLineBand(dc, m_CreationState == CreationInserting);
}

Distance MissionDataRenderer::DefaultAlertSize()
{
    // Thirty pixels of ground at the current scale. At 5 m per pixel that is 150 m. If the metre
    // value is refused, the same length is set in kilometres: 0.15 km.
    const double metres = GetMetresPerPixel() * 30.0;
    Distance size;
    if (!size.Set(&DistanceUnit::Meters, float(metres)))
        size.Set(&DistanceUnit::Kilometers, float(metres * 0.001));
    return size;
}

// ---- Routes

int MissionDataRenderer::StartRoute()
{
    // Returns 1 when route building has begun from the selected waypoint. The route is only a copy
    // marked new (m_RouteIsNew); nothing goes into the database until the properties dialog stores
    // it.
    if (!m_Database || !SelectionIs(PreviewItemKey::Waypoint))
        return 0;
    RouteDatabase* routes = m_Database->GetRouteDatabase();
    const unsigned number = routes->FindNextFree(ContinueFromCursor);
    // A 0 number means no route number is free. The selection is dropped and the view repainted,
    // so no half-made route stays selected.
    if (number == 0)
    {
        ReportError(GetWindow(), QuendelErrorLst::RouteDatabaseFull);
        m_Selection.Clear();
        Invalidate();
        return 0;
    }
    // The waypoint is read before the selection is switched to the new route below.
    const unsigned waypoint = unsigned(m_Selection.number);
    m_CreateNumber = int(number);
    m_CreateIndex = 1;
    std::string name;
    RouteDatabase::MakeDefaultName(number, name);
    delete m_RouteCopy;
    m_RouteCopy = new Route(m_Database->GetWaypointDatabase(), name.c_str(), 0, Route::DefaultAlertRadius, nullptr);
    m_RouteIsNew = 1;
    m_RouteCopy->AppendLeg(waypoint);
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, m_CreateNumber, 1);
    m_CreationState = CreationBuilding;
    return 1;
}

int MissionDataRenderer::AddRouteLeg(HDC dc)
{
    // When no waypoint was clicked, returns only whether the copy could still take a leg, and 0
    // when there is no copy.
    if (!m_RouteCopy || !SelectionIs(PreviewItemKey::Waypoint))
        return m_RouteCopy && m_RouteCopy->CanAddLeg();
    // The index advances only when the leg was accepted, so a refused waypoint leaves the
    // selection on the same leg.
    if (m_RouteCopy->AppendLeg(unsigned(m_Selection.number)))
        ++m_CreateIndex;
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, m_CreateNumber, m_CreateIndex);
    if (dc)
    {
        // The old band is erased before the route is redrawn with its new leg. The band is marked
        // fresh so the next EraseBand leaves the new drawing alone.
        EraseLineBand(dc, false);
        m_BandFresh = 1;
        DrawRoute(dc, unsigned(m_CreateNumber), m_RouteCopy, false);
    }
    m_BandFresh = 1;
    // Returns 0 once the route holds Route::MaxLegs legs, telling the caller that no further leg
    // fits.
    return m_RouteCopy->GetLegCount() < Route::MaxLegs ? 1 : 0;
}

void MissionDataRenderer::FinishRoute()
{
    // The state is cleared first, so EraseBand erases a building band, not an insert band.
    m_CreationState = CreationNone;
    EraseBand();
    ClipCursor(false);
    // When m_FinishPendingOnActivate is set, the dialog is not opened here and m_RouteCopy is
    // kept.
    if (!m_FinishPendingOnActivate)
        OpenNewRouteProperties();
}

void MissionDataRenderer::AppendRoute()
{
    // Works only with the routes tool active and a route selected; a route without legs is ignored
    // as well.
    if (!m_Database || MissionPreviewData::Instance()->GetTool() != ID_MISSION_TOOL_ROUTES ||
        !SelectionIs(PreviewItemKey::Route))
        return;
    const Route* stored = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_Selection.number));
    if (!stored || !stored->HasLegs())
        return;
    m_CreateNumber = m_Selection.number;
    delete m_RouteCopy;
    // Edits go to a copy that is not new, so OpenNewRouteProperties later writes it back over the
    // stored route without a dialog.
    m_RouteCopy = new Route(*stored);
    m_RouteIsNew = 0;
    m_CreateIndex = int(m_RouteCopy->GetLegCount()) - 1;
    // The band starts at the route's last waypoint.
    const unsigned last = m_RouteCopy->GetLeg(m_RouteCopy->GetLegCount() - 1);
    m_CreationState = CreationBuilding;
    m_BandFresh = 1;
    double lat = 0, lon = 0;
    GetWaypointSpherePosition(last, &lat, &lon);
    LatLonToPoint(lat, lon, &m_AnchorA);
    const RECT view = GetViewRectInView();
    // If that waypoint is off the view, the view is centred on it first.
    if (!::PtInRect(&view, m_AnchorA))
    {
        POINT screen = m_AnchorA;
        ::ClientToScreen(GetWindow(), &screen);
        CenterHere(screen.x, screen.y);
        // The view moved: the band starts where the waypoint is now.
        LatLonToPoint(lat, lon, &m_AnchorA);
    }
    // The band begins with zero length at the anchor.
    m_BandEnd = m_AnchorA;
    ClipCursor(true);
}

void MissionDataRenderer::InsertLeg(int x, int y)
{
    if (!m_Database || MissionPreviewData::Instance()->GetTool() != ID_MISSION_TOOL_ROUTES ||
        !SelectionIs(PreviewItemKey::Route))
        return;
    const Route* stored = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_Selection.number));
    const int segment = m_Selection.segment;
    // Only a segment from 1 to count−1 is accepted. For a route of 4 legs that is 1 to 3, so a leg
    // is never inserted before the first one or after the last.
    if (!stored || segment < 1 || unsigned(segment) >= stored->GetLegCount())
        return;
    m_CreateNumber = m_Selection.number;
    delete m_RouteCopy;
    m_RouteCopy = new Route(*stored);
    m_RouteIsNew = 0;
    m_CreateIndex = segment;
    BeginInsertBand(x, y);
}

void MissionDataRenderer::BeginInsertBand(int x, int y)
{
    // The anchors come from m_CreateIndex and the copy, so both must be set before this call.
    PlaceInsertAnchors();
    m_CreationState = CreationInserting;
    m_BandFresh = 1;
    m_BandEnd = POINT{x, y};
    ClipCursor(true);
}

void MissionDataRenderer::CompleteLegInsert(unsigned waypoint)
{
    // Erases while the state is still inserting, so the two-anchor band is the one removed.
    EraseBand();
    m_CreationState = CreationNone;
    if (m_RouteCopy && m_Database)
    {
        m_RouteCopy->InsertLeg(waypoint, unsigned(m_CreateIndex));
        m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, m_CreateNumber, m_CreateIndex);
        // The stored route takes the edited copy only if it still exists. Either way, the copy is
        // deleted below.
        if (Route* stored = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_CreateNumber)))
            *stored = *m_RouteCopy;
    }
    delete m_RouteCopy;
    m_RouteCopy = nullptr;
    ClipCursor(false);
}

void MissionDataRenderer::RemoveLeg()
{
    if (!m_Database || !SelectionIs(PreviewItemKey::Route))
        return;
    Route* route = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_Selection.number));
    if (!route)
        return;
    const int segment = m_Selection.segment;
    // The selection moves to the previous segment (never below 0) before the leg at the original
    // segment is removed.
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Route, m_Selection.number,
                    segment > 0 ? segment - 1 : 0);
    route->RemoveLegAt(unsigned(segment));
}

void MissionDataRenderer::ReverseRoute()
{
    if (!m_Database || !SelectionIs(PreviewItemKey::Route))
        return;
    if (Route* route = m_Database->GetRouteDatabase()->GetRoute(unsigned(m_Selection.number)))
        route->Reverse();
}

// ---- Alerts

unsigned MissionDataRenderer::BeginNewAlert()
{
    // Reserves a free alert number in m_CreateNumber without storing anything yet. Returns the
    // selected waypoint, which is nonzero because SelectionIs requires a positive number, or 0
    // when no alert can be made.
    if (!m_Database || !SelectionIs(PreviewItemKey::Waypoint))
        return 0;
    const unsigned number = m_Database->GetAlertDatabase()->FindNextFree(ContinueFromCursor);
    if (number == 0)
    {
        ReportError(GetWindow(), QuendelErrorLst::AlertDatabaseFull);
        m_Selection.Clear();
        Invalidate();
        return 0;
    }
    m_CreateNumber = int(number);
    return unsigned(m_Selection.number);
}

void MissionDataRenderer::BuildingStarted()
{
    // Every alert that is built by clicks goes through here, so each one starts with a fresh band
    // and a clipped cursor.
    m_CreationState = CreationBuilding;
    // The band follows the mouse from here, within the view.
    m_BandFresh = 1;
    ClipCursor(true);
}

int MissionDataRenderer::StartAlert()
{
    if (!m_Database || !SelectionIs(PreviewItemKey::Waypoint))
        return 0;
    switch (MissionPreviewData::Instance()->GetAlertTool())
    {
    // Circle alerts need only one waypoint. They are made and handed to the dialog at once, so no
    // building state begins and 0 is returned.
    case ID_MISSION_ALERT_ANCHOR:
    case ID_MISSION_ALERT_HAZARD:
        CreateCircleAlert();
        return 0;
    case ID_MISSION_ALERT_BOUNDARY_LINE:
    case ID_MISSION_ALERT_PHASE_LINE:
        return StartLineAlert();
    case ID_MISSION_ALERT_BUFFER:
    case ID_MISSION_ALERT_CORRIDOR:
        return StartRectangleAlert();
    case ID_MISSION_ALERT_AREA_IN:
    case ID_MISSION_ALERT_AREA_OUT:
        return StartAreaAlert();
    default:
        // An unknown alert tool starts nothing.
        return 0;
    }
}

int MissionDataRenderer::CreateCircleAlert()
{
    const unsigned waypoint = BeginNewAlert();
    if (waypoint == 0)
        return 0;
    // The tool picks Anchor or Hazard. The radius is DefaultAlertSize at the current scale, and
    // the alert goes straight to its properties dialog, so this never returns 1.
    const AlertType* type =
        MissionPreviewData::Instance()->GetAlertTool() == ID_MISSION_ALERT_ANCHOR ? &AlertType::Anchor : &AlertType::Hazard;
    delete m_PendingCircle;
    m_PendingCircle = new AlertCircle(m_Database->GetWaypointDatabase(), type, nullptr, &AlertMode::Disabled, waypoint,
                                      DefaultAlertSize(), nullptr);
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, 0);
    Invalidate();
    OpenNewAlertProperties(m_CreateNumber, m_PendingCircle);
    return 0;
}

int MissionDataRenderer::StartLineAlert()
{
    const unsigned waypoint = BeginNewAlert();
    if (waypoint == 0)
        return 0;
    const AlertType* type = MissionPreviewData::Instance()->GetAlertTool() == ID_MISSION_ALERT_PHASE_LINE
                                ? &AlertType::PhaseLine
                                : &AlertType::BoundaryLine;
    delete m_PendingLine;
    // Only the first waypoint is known now; the second is set when the line is finished.
    m_PendingLine = new AlertLine(m_Database->GetWaypointDatabase(), type, nullptr, &AlertMode::Disabled, 0, 0, nullptr);
    m_PendingLine->SetFirstWaypoint(waypoint);
    BuildingStarted();
    return 1;
}

int MissionDataRenderer::StartRectangleAlert()
{
    const unsigned waypoint = BeginNewAlert();
    if (waypoint == 0)
        return 0;
    const AlertType* type = MissionPreviewData::Instance()->GetAlertTool() == ID_MISSION_ALERT_BUFFER
                                ? &AlertType::BufferZone
                                : &AlertType::Corridor;
    delete m_PendingRectangle;
    // The rectangle starts with AlertRectangle::DefaultDistance. FinishRectangleAlert then
    // replaces it with DefaultAlertSize at the scale shown at the time of finishing.
    m_PendingRectangle =
        new AlertRectangle(m_Database->GetWaypointDatabase(), type, nullptr, &AlertMode::Disabled,
                           &NavigationComputation::RhumbLine, 0, 0, AlertRectangle::DefaultDistance, nullptr);
    m_PendingRectangle->SetFirstWaypoint(waypoint);
    BuildingStarted();
    return 1;
}

int MissionDataRenderer::StartAreaAlert()
{
    const unsigned waypoint = BeginNewAlert();
    if (waypoint == 0)
        return 0;
    // m_CreateIndex counts the outline's waypoints and starts at 1 for the one just added.
    m_CreateIndex = 1;
    const AlertAreaMode* mode = MissionPreviewData::Instance()->GetAlertTool() == ID_MISSION_ALERT_AREA_IN
                                    ? &AlertAreaMode::Inside
                                    : &AlertAreaMode::Outside;
    delete m_AreaCopy;
    m_AreaCopy = new AlertArea(m_Database->GetWaypointDatabase(), nullptr, &AlertMode::Disabled, mode, nullptr);
    m_AreaCopy->AppendWaypoint(waypoint);
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, 1);
    m_AreaBuilding = 1;
    BuildingStarted();
    return 1;
}

int MissionDataRenderer::AddAreaAlertPoint()
{
    if (!m_AreaCopy || !SelectionIs(PreviewItemKey::Waypoint))
        return 0;
    const unsigned waypoint = unsigned(m_Selection.number);
    // Clicking any waypoint already in the outline closes it. Returns 0 with the selection on the
    // current index and adds no waypoint.
    if (m_AreaCopy->UsesWaypoint(waypoint))
    {
        // The outline is closed.
        m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, m_CreateIndex);
        return 0;
    }
    // The index advances only when the waypoint was accepted.
    if (m_AreaCopy->AppendWaypoint(waypoint))
        ++m_CreateIndex;
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, m_CreateIndex);
    // Returns 0 once the outline holds AlertArea::GetMaxWaypoints() waypoints.
    return m_AreaCopy->GetWaypointCount() < AlertArea::GetMaxWaypoints() ? 1 : 0;
}

void MissionDataRenderer::FinishLineAlert()
{
    EraseBand();
    m_CreationState = CreationNone;
    if (!m_PendingLine)
    {
        ClipCursor(false);
        return;
    }
    // The second waypoint is set only if a waypoint is selected at the moment of finishing;
    // otherwise the line keeps the 0 it was made with.
    if (SelectionIs(PreviewItemKey::Waypoint))
        m_PendingLine->SetSecondWaypoint(unsigned(m_Selection.number));
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, 0);
    // The pointer is free for the dialog.
    ClipCursor(false);
    Invalidate();
    OpenNewAlertProperties(m_CreateNumber, m_PendingLine);
    // After the dialog, the pending line is released and the pointer cleared here.
    delete m_PendingLine;
    m_PendingLine = nullptr;
}

void MissionDataRenderer::FinishRectangleAlert()
{
    EraseBand();
    m_CreationState = CreationNone;
    if (!m_PendingRectangle)
    {
        ClipCursor(false);
        return;
    }
    if (SelectionIs(PreviewItemKey::Waypoint))
        m_PendingRectangle->SetSecondWaypoint(unsigned(m_Selection.number));
    // The width follows the scale shown at the time of finishing.
    m_PendingRectangle->SetDistance(DefaultAlertSize());
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, 0);
    ClipCursor(false);
    Invalidate();
    OpenNewAlertProperties(m_CreateNumber, m_PendingRectangle);
}

void MissionDataRenderer::FinishAreaAlert()
{
    m_CreationState = CreationNone;
    m_AreaBuilding = 0;
    EraseBand();
    ClipCursor(false);
    // As with routes, a deferred finish keeps m_AreaCopy and opens no dialog.
    if (!m_FinishPendingOnActivate && m_AreaCopy)
        OpenNewAlertProperties(m_CreateNumber, m_AreaCopy);
}

void MissionDataRenderer::InsertAlertWaypoint(int x, int y)
{
    if (!m_Database || MissionPreviewData::Instance()->GetTool() != ID_MISSION_TOOL_ALERTS ||
        !SelectionIs(PreviewItemKey::Alert))
        return;
    // The cast gives null for an alert that is no area, which ends the insert here.
    const auto* stored = dynamic_cast<const AlertArea*>(m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number)));
    const int segment = m_Selection.segment;
    // The outline is closed, so an index from 0 to count is accepted. With 5 waypoints that is 0
    // to 5, and both 0 and 5 insert between the last and the first.
    if (!stored || !stored->HasWaypoints() || segment < 0 || unsigned(segment) > stored->GetWaypointCount())
        return;
    m_CreateNumber = m_Selection.number;
    delete m_AreaCopy;
    m_AreaCopy = new AlertArea(*stored);
    m_CreateIndex = segment;
    BeginInsertBand(x, y);
}

void MissionDataRenderer::CompleteAlertWaypointInsert(unsigned waypoint)
{
    EraseBand();
    m_CreationState = CreationNone;
    if (m_AreaCopy && m_Database)
    {
        // The waypoint goes in at m_CreateIndex. The stored area takes the result only if it still
        // exists and is still an area.
        m_AreaCopy->InsertWaypoint(waypoint, unsigned(m_CreateIndex));
        m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_CreateNumber, m_CreateIndex);
        if (auto* stored = dynamic_cast<AlertArea*>(m_Database->GetAlertDatabase()->GetAlert(unsigned(m_CreateNumber))))
            stored->Assign(*m_AreaCopy);
    }
    delete m_AreaCopy;
    m_AreaCopy = nullptr;
    m_AreaBuilding = 0;
    ClipCursor(false);
}

void MissionDataRenderer::RemoveAlertWaypoint()
{
    if (!m_Database || !SelectionIs(PreviewItemKey::Alert))
        return;
    auto* area = dynamic_cast<AlertArea*>(m_Database->GetAlertDatabase()->GetAlert(unsigned(m_Selection.number)));
    if (!area)
        return;
    const int segment = m_Selection.segment;
    // As with route legs, the selection steps back one (never below 0) before the waypoint at the
    // original segment is removed.
    m_Selection.Set(PreviewItemKey::MissionItem, PreviewItemKey::Alert, m_Selection.number,
                    segment > 0 ? segment - 1 : 0);
    area->RemoveWaypointAt(unsigned(segment));
}

void MissionDataRenderer::DiscardPendingAlert()
{
    m_CreationState = CreationNone;
    // The pending alerts are deleted, the selection is dropped and the cursor is released, so
    // nothing of the unfinished alert remains.
    DeletePendingAlerts();
    m_Selection.Clear();
    Invalidate();
    ClipCursor(false);
}

// ---- Band anchors

void MissionDataRenderer::PlaceAnchor(unsigned waypoint, POINT* anchor)
{
    // Waypoint 0 means there is no waypoint, and the anchor is left where it was.
    if (!m_Database || waypoint == 0)
        return;
    double lat = 0, lon = 0;
    GetWaypointSpherePosition(waypoint, &lat, &lon);
    LatLonToPoint(lat, lon, anchor);
}

void MissionDataRenderer::PlaceInsertAnchors()
{
    // An area's outline is closed: before the first comes the last.
    const unsigned index = unsigned(m_CreateIndex);
    unsigned previous = 0, next = 0;
    if (m_AreaCopy)
    {
        const unsigned count = m_AreaCopy->GetWaypointCount();
        // With 5 waypoints, index 0 takes previous waypoint 4 and next waypoint 0. Index 5 takes
        // the same pair, because the outline wraps around.
        previous = m_AreaCopy->GetWaypoint(index == 0 ? count - 1 : index - 1);
        next = m_AreaCopy->GetWaypoint(index == count ? 0 : index);
    }
    else if (m_RouteCopy && index > 0)
    {
        // For a route, index 0 leaves both waypoints at 0, so PlaceAnchor leaves both anchors
        // unchanged.
        previous = m_RouteCopy->GetLeg(index - 1);
        next = m_RouteCopy->GetLeg(index);
    }
    PlaceAnchor(previous, &m_AnchorA);
    PlaceAnchor(next, &m_AnchorB);
}

void MissionDataRenderer::ReanchorBand()
{
    if (m_CreationState == CreationBuilding)
    {
        // The band runs from the last waypoint of what is being built.
        unsigned last = 0;
        // The checks run in this order: area, line, rectangle, route. The first object that exists
        // gives the band's start.
        if (m_AreaCopy && m_AreaCopy->HasWaypoints())
            last = m_AreaCopy->GetWaypoint(m_AreaCopy->GetWaypointCount() - 1);
        else if (m_PendingLine)
            last = m_PendingLine->GetFirstWaypoint();
        else if (m_PendingRectangle)
            last = m_PendingRectangle->GetFirstWaypoint();
        else if (m_RouteCopy && m_RouteCopy->HasLegs())
            last = m_RouteCopy->GetLeg(m_RouteCopy->GetLegCount() - 1);
        PlaceAnchor(last, &m_AnchorA);
    }
    else if (m_CreationState == CreationInserting)
    {
        PlaceInsertAnchors();
    }
    else
    {
        return;
    }
    // The band collapses onto its anchor and is marked fresh, so no erase is tried at its old
    // screen position.
    m_BandEnd = m_AnchorA;
    m_BandFresh = 1;
}

// ---- Ending

void MissionDataRenderer::FinishCreation()
{
    // Only building is finished here; an insert is left alone. A pending line or rectangle
    // finished through this path is discarded, not stored.
    if (m_CreationState != CreationBuilding)
        return;
    // By what is being built, which the tool chose when the building began.
    if (m_RouteCopy)
        FinishRoute();
    else if (m_AreaCopy)
        FinishAreaAlert();
    else if (m_PendingLine || m_PendingRectangle)
    {
        EraseBand();
        DiscardPendingAlert();
    }
    else
    {
        // Nothing is pending: only the state and the cursor clip are reset.
        m_CreationState = CreationNone;
        ClipCursor(false);
    }
}

void MissionDataRenderer::CancelCreation()
{
    // Erases before the state is cleared, so the right kind of band is removed. Route and area
    // copies are dropped; nothing is written to the database.
    EraseBand();
    m_CreationState = CreationNone;
    delete m_RouteCopy;
    m_RouteCopy = nullptr;
    delete m_AreaCopy;
    m_AreaCopy = nullptr;
    m_AreaBuilding = 0;
    ClipCursor(false);
}

void MissionDataRenderer::OnWindowDestroyed()
{
    // The cursor is released only when building, inserting or a drag may have clipped it. After
    // that, all these flags and every object under creation are reset.
    if (m_CreationState != CreationNone || m_DraggingWaypoint || m_DraggingRadius || m_DraggingWidth)
        ClipCursor(false);
    m_DraggingWaypoint = m_DraggingRadius = m_DraggingWidth = 0;
    m_CreationState = CreationNone;
    m_FinishPendingOnActivate = 0;
    DeleteObjectsUnderCreation();
}

// ---- Properties dialogs of new items

void MissionDataRenderer::OpenNewRouteProperties()
{
    // An edited existing route is written back at once, with no dialog. A new route is renumbered
    // if its number was taken, then stored through RoutePropertiesDlg.
    if (!m_RouteCopy || !m_Database)
        return;
    RouteDatabase* routes = m_Database->GetRouteDatabase();
    Route* stored = routes->GetRoute(unsigned(m_CreateNumber));
    if (!m_RouteIsNew && stored)
    {
        m_RepaintOnChange = 1;
        *stored = *m_RouteCopy;
        delete m_RouteCopy;
        m_RouteCopy = nullptr;
        return;
    }
    const HWND window = GetWindow();
    if (stored)
    {
        // The number was taken while the route was built: the route gets
        // the next free one, and its default name with it.
        const unsigned number = routes->FindNextFree(ContinueFromCursor);
        if (number == 0)
        {
            ReportError(window, QuendelErrorLst::RouteDatabaseFull);
            delete m_RouteCopy;
            m_RouteCopy = nullptr;
            m_Selection.Clear();
            Invalidate();
            return;
        }
        std::string oldName, newName;
        RouteDatabase::MakeDefaultName(unsigned(m_CreateNumber), oldName);
        RouteDatabase::MakeDefaultName(number, newName);
        // The name follows the new number only if it still is the default name of the old one.
        // Default name for 7 becomes default name for 8; any other name stays as it is.
        if (m_RouteCopy->GetName() == oldName)
            m_RouteCopy->SetName(newName);
        m_CreateNumber = int(number);
        if (SelectionIs(PreviewItemKey::Route))
            m_Selection.number = m_CreateNumber;
    }
    Invalidate();
    RoutePropertiesDlg dialog(m_CreateNumber, m_RouteCopy);
    const int storedNumber = RunNewItemDialog(dialog, &RoutePropertiesDlg::GetRoute);
    // Keeps the selection if its route exists in the database, selects the stored number
    // otherwise, and clears it when the dialog stored nothing.
    SelectStoredItem(PreviewItemKey::Route, storedNumber, routes->GetRoute(unsigned(m_Selection.number)) != nullptr);
    // The copy is freed whatever the dialog did; the dialog stored its own data.
    delete m_RouteCopy;
    m_RouteCopy = nullptr;
    Invalidate();
    ::SetFocus(window);
}

void MissionDataRenderer::OpenNewAlertProperties(int number, Alert* alert)
{
    if (!m_Database || !alert)
        return;
    AlertDatabase* alerts = m_Database->GetAlertDatabase();
    const HWND window = GetWindow();
    // A taken number is replaced by the next free one. If none is free, every object under
    // creation is deleted and the selection is cleared.
    if (alerts->GetAlert(unsigned(number)))
    {
        // The number was taken meanwhile: the next free one, if any.
        number = int(alerts->FindNextFree(ContinueFromCursor));
        if (number == 0)
        {
            ReportError(window, QuendelErrorLst::AlertDatabaseFull);
            DeleteObjectsUnderCreation();
            m_Selection.Clear();
            Invalidate();
            return;
        }
        m_CreateNumber = number;
        if (SelectionIs(PreviewItemKey::Alert))
            m_Selection.number = number;
    }
    Invalidate();
    AlertPropertiesDlg dialog(number, alert);
    const int storedNumber = RunNewItemDialog(dialog, &AlertPropertiesDlg::GetAlert);
    SelectStoredItem(PreviewItemKey::Alert, storedNumber, alerts->GetAlert(unsigned(m_Selection.number)) != nullptr);
    // The alert shown in the dialog is one of the pending ones, so it is deleted here after the
    // dialog returns.
    DeletePendingAlerts();
    Invalidate();
    ::SetFocus(window);
}

void MissionDataRenderer::SelectStoredItem(int type, int storedNumber, bool selectionStored)
{
    // A stored number of 0 means the dialog stored nothing. Otherwise the selection moves to the
    // stored item, segment 0, unless the current selection already names an item that exists.
    if (storedNumber == 0)
        m_Selection.Clear();
    else if (!selectionStored)
        m_Selection.Set(PreviewItemKey::MissionItem, type, storedNumber, 0);
}
