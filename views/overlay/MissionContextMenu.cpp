// The overlay's context menu on the map previews and the commands it runs.
#include "views/overlay/MissionDataRenderer.h"

#include <string>
#include <type_traits>
#include <vector>

#include "core/Enumeration.h"
#include "core/QuendelError.h"
#include "framework/DialogSeam.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "mission/Route.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/MissionPreviewData.h"
#include "missionedit/dialogs/AlertPropertiesDlg.h"
#include "missionedit/dialogs/RoutePropertiesDlg.h"
#include "missionedit/dialogs/WaypointPropertiesDlg.h"
#include "resources/resource.h"

namespace {

// TPM_RETURNCMD makes the popup return the chosen command id instead of posting it, so both menus
// below read the result directly and treat 0 as nothing chosen.
constexpr UINT MenuFlags = TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;

// Menu 314's context for the current editor tool.
UINT MenuContextOfTool(UINT tool)
{
    // Any tool not listed, including none, gets the Whole menu context.
    switch (tool)
    {
    case ID_MISSION_TOOL_SELECT:
        return MissionMenuContext::PreviewSelect;
    case ID_MISSION_TOOL_WAYPOINTS:
        return MissionMenuContext::PreviewWaypoints;
    case ID_MISSION_TOOL_ROUTES:
        return MissionMenuContext::PreviewRoutes;
    case ID_MISSION_TOOL_ALERTS:
        return MissionMenuContext::PreviewAlerts;
    default:
        return MissionMenuContext::Whole;
    }
}

// A key of another kind never matches, even when its type value agrees.
bool IsMissionType(const PreviewItemKey& key, int type)
{
    return key.kind == PreviewItemKey::MissionItem && key.type == type;
}

// The stored route a key names, or null.
const Route* RouteOf(MissionDatabase* database, const PreviewItemKey& key)
{
    // A null database or a key that is not a route yields null without touching the database.
    if (!database || !IsMissionType(key, PreviewItemKey::Route))
        return nullptr;
    return database->GetRouteDatabase()->GetRoute(unsigned(key.number));
}

// The stored area alert a key names, or null.
const AlertArea* AreaOf(MissionDatabase* database, const PreviewItemKey& key)
{
    if (!database || !IsMissionType(key, PreviewItemKey::Alert))
        return nullptr;
    const Alert* alert = database->GetAlertDatabase()->GetAlert(unsigned(key.number));
    // The type tag is checked first so only area alerts reach the cast; the dynamic_cast still
    // yields null if the object is not an AlertArea.
    if (!alert || alert->GetType() != &AlertType::Area)
        return nullptr;
    return dynamic_cast<const AlertArea*>(alert);
}

// The last index of a waypoint in a list, -1 when it is not there.
int LastIndexOf(const std::vector<unsigned>& list, unsigned waypoint)
{
    // Scans from the end so a repeated waypoint reports its highest index; list {4, 7, 4} with
    // waypoint 4 gives 2.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[std::size_t(i)] == waypoint)
            return i;
    return -1;
}

}  // namespace

// Lists the offered items in a temporary popup and returns the chosen command, which is the item's
// index in items plus one, or 0 when cancelled. Item 0 gets id 1, so 0 stays free to mean cancel.
int MissionDataRenderer::TrackPickMenu(const std::vector<PreviewItemKey>& items, const std::vector<int>& offered,
                                       bool withSegment, POINT screen)
{
    const HMENU popup = ::CreatePopupMenu();
    if (!popup)
        return 0;
    MissionMenu menu;
    menu.Attach(popup);
    int separators = 0;
    for (std::size_t k = 0; k < offered.size(); ++k)
    {
        const int index = offered[k];
        const PreviewItemKey& item = items[std::size_t(index)];
        // A separator goes in whenever the type changes from the previous offered item; each
        // inserted separator shifts later positions by one, hence the running count.
        if (k > 0 && items[std::size_t(offered[k - 1])].type != item.type)
            separators += menu.InsertSeparator(index + separators);
        std::string text;
        FormatItemText(text, item, withSegment);
        menu.InsertItem(MissionMenuItem{UINT(index + 1), text, index + separators, TRUE});
    }
    // Focus is saved and restored around the popup, which can move it.
    const HWND focus = ::GetFocus();
    const int command = RunPopupMenu(menu.GetMenu(), MenuFlags, screen.x, screen.y, GetWindow());
    ::SetFocus(focus);
    // The wrapper is detached before the handle created above is destroyed here.
    menu.Detach();
    ::DestroyMenu(popup);
    return command;
}

// Returns false and shows nothing during any drag or when the pick menu is cancelled; otherwise
// shows the context menu, runs its command and returns true.
bool MissionDataRenderer::OnContextMenu(POINT screenPoint)
{
    if (m_DraggingWaypoint || m_DraggingRadius || m_DraggingWidth || IsDragging())
        return false;
    const HWND window = GetWindow();
    const UINT tool = MissionPreviewData::Instance()->GetTool();
    // Beyond PolarLimit in either direction item picking is skipped and only the general menu is
    // offered.
    const bool polar = m_MouseLat > PolarLimit || m_MouseLat < -PolarLimit;
    POINT client = screenPoint;
    ::ScreenToClient(window, &client);
    POINT view = client;
    ToViewCoordinates(&view, 1);
    std::vector<PreviewItemKey> items;
    const RECT bounds = GetViewRectInView();
    // Items are looked up only inside the view rectangle, by a row-major pixel index: width 800
    // and view point (10, 2) give 2 * 800 + 10 = 1610.
    if (view.x >= bounds.left && view.x < bounds.right && view.y >= bounds.top && view.y < bounds.bottom)
        GetItemsAtPixel(items, int(ViewSize().cx * view.y + view.x), false, true);

    PreviewItemKey clicked;
    bool cancelled = false, selectionUnder = false;
    if (!items.empty() && m_CreationState == CreationNone && !polar)
    {
        const Route* selectedRoute = RouteOf(m_Database, m_Selection);
        const AlertArea* selectedArea = AreaOf(m_Database, m_Selection);
        int selectionIndex = -1;
        bool exact = false, sameItem = false, several = false;
        std::vector<int> offered;
        // For each waypoint hit, its last position in the selected route's legs or area's
        // waypoints; -1 for anything else or when the waypoint is absent.
        std::vector<int> indexInSelection(items.size(), -1);
        for (int i = 0; i < int(items.size()); ++i)
        {
            const PreviewItemKey& item = items[std::size_t(i)];
            // A hit on the selected item with the same segment is an exact match. For a selected
            // route or alert, a hit on another segment is recorded the first time; a second one,
            // or one before the exact match, sets several.
            if (item.SameItem(m_Selection))
            {
                if (item.segment == m_Selection.segment)
                {
                    selectionIndex = i;
                    exact = true;
                    several = several || sameItem;
                }
                else if (item.type == PreviewItemKey::Route || item.type == PreviewItemKey::Alert)
                {
                    if (sameItem)
                        several = true;
                    else
                        selectionIndex = i;
                    sameItem = true;
                }
            }
            if (item.type == PreviewItemKey::Waypoint && (selectedRoute || selectedArea))
                indexInSelection[std::size_t(i)] =
                    LastIndexOf(selectedRoute ? selectedRoute->GetLegs() : selectedArea->GetWaypoints(),
                                unsigned(item.number));
            // The select tool offers every hit; other editor tools offer waypoints plus items of
            // their own type.
            const bool offer = tool == ID_MISSION_TOOL_SELECT ||
                               (item.type == PreviewItemKey::Waypoint &&
                                (tool == ID_MISSION_TOOL_WAYPOINTS || tool == ID_MISSION_TOOL_ROUTES ||
                                 tool == ID_MISSION_TOOL_ALERTS)) ||
                               (item.type == PreviewItemKey::Route && tool == ID_MISSION_TOOL_ROUTES) ||
                               (item.type == PreviewItemKey::Alert && tool == ID_MISSION_TOOL_ALERTS);
            if (offer)
                offered.push_back(i);
        }
        selectionUnder = selectionIndex >= 0;

        int chosen = -1;
        // One offered item is taken directly; several hits or several offers open the pick menu,
        // whose cancel aborts the whole context menu; otherwise a hit on another segment of the
        // selection is taken.
        if (offered.size() == 1)
            chosen = offered[0];
        else if ((several || offered.size() > 1) && !offered.empty())
        {
            // A menu of nothing offered would only swallow the click.
            const int command = TrackPickMenu(items, offered, true, screenPoint);
            if (command == 0)
                cancelled = true;
            else
                chosen = command - 1;
        }
        else if (!exact && sameItem)
            chosen = selectionIndex;

        if (chosen >= 0 && chosen < int(items.size()))
        {
            clicked = items[std::size_t(chosen)];
            const int index = indexInSelection[std::size_t(chosen)];
            // A chosen waypoint that lies in the selected route or area keeps the selection and
            // moves its segment there: legs {3, 9, 5} and waypoint 9 give segment 1. Any other
            // choice replaces the selection.
            if (index >= 0)
                m_Selection.segment = index;
            else
                m_Selection = clicked;
            Invalidate();
        }
    }
    if (cancelled)
        return false;

    MissionMenu menu(MenuContextOfTool(tool));
    const BOOL zoom = CanZoom() ? TRUE : FALSE;
    menu.EnableItem(ID_MISSION_ZOOM_IN, zoom);
    menu.EnableItem(ID_MISSION_ZOOM_OUT, zoom);
    menu.EnableItem(ID_MISSION_CENTER_HERE, TRUE);
    const Route* route = RouteOf(m_Database, m_Selection);
    const AlertArea* area = AreaOf(m_Database, m_Selection);
    // The item menu appears when something was chosen or the selection lies under the cursor;
    // otherwise the general menu is built.
    const bool itemMenu = !clicked.IsEmpty() || selectionUnder;
    if (itemMenu)
    {
        const bool editorTool = tool == ID_MISSION_TOOL_SELECT || tool == ID_MISSION_TOOL_WAYPOINTS ||
                                tool == ID_MISSION_TOOL_ROUTES || tool == ID_MISSION_TOOL_ALERTS;
        // Delete and Properties need an editor tool and a selection.
        const BOOL selected = editorTool && HasSelection() ? TRUE : FALSE;
        menu.EnableItem(ID_EDIT_DELETE, selected);
        menu.EnableItem(ID_MISSION_PROPERTIES, selected);
        const bool clickedWaypoint = IsMissionType(clicked, PreviewItemKey::Waypoint);
        if (tool == ID_MISSION_TOOL_ROUTES)
        {
            const unsigned legs = route ? route->GetLegCount() : 0;
            // Append and insert stay within Route::MaxLegs; insert also needs a segment above 0,
            // and removing a leg needs at least two legs.
            menu.EnableItem(ID_MISSION_APPEND_ROUTE, route && legs < Route::MaxLegs);
            menu.EnableItem(ID_MISSION_NEW_ROUTE, clickedWaypoint);
            menu.EnableItem(ID_MISSION_REVERSE_ROUTE, route != nullptr);
            menu.EnableItem(ID_MISSION_INSERT_LEG, route && m_Selection.segment > 0 && legs < Route::MaxLegs);
            menu.EnableItem(ID_MISSION_REMOVE_LEG, route && legs > 1);
        }
        else if (tool == ID_MISSION_TOOL_ALERTS)
        {
            const unsigned count = area ? area->GetWaypointCount() : 0;
            menu.EnableItem(ID_MISSION_NEW_ALERT, clickedWaypoint);
            // Inserting needs a clicked alert and room below MaxAreaAlertWaypoints; removing needs
            // a clicked waypoint and more than three, so an area keeps at least three.
            menu.EnableItem(ID_MISSION_INSERT_WP,
                            area && count < MaxAreaAlertWaypoints && IsMissionType(clicked, PreviewItemKey::Alert));
            menu.EnableItem(ID_MISSION_REMOVE_WP, area && count > 3 && clickedWaypoint);
        }
    }
    else
    {
        const BOOL selected = HasSelection() ? TRUE : FALSE;
        menu.EnableItem(ID_EDIT_DELETE, selected);
        menu.EnableItem(ID_MISSION_PROPERTIES, selected);
        // Append and reverse need no creation under way and no m_RouteCopy.
        const bool idleRoute = m_CreationState == CreationNone && route && !m_RouteCopy;
        menu.EnableItem(ID_MISSION_APPEND_ROUTE, idleRoute && route->GetLegCount() < Route::MaxLegs);
        menu.EnableItem(ID_MISSION_REVERSE_ROUTE, idleRoute);
        const bool building = m_CreationState == CreationBuilding;
        // The finish commands are enabled only while building with the matching tool, and the area
        // one only with an area-in or area-out alert tool.
        menu.EnableItem(ID_MISSION_FINISH_ROUTE, building && tool == ID_MISSION_TOOL_ROUTES);
        const UINT alertTool = MissionPreviewData::Instance()->GetAlertTool();
        menu.EnableItem(ID_MISSION_FINISH_AREA_ALERT,
                        building && tool == ID_MISSION_TOOL_ALERTS &&
                            (alertTool == ID_MISSION_ALERT_AREA_IN || alertTool == ID_MISSION_ALERT_AREA_OUT));
    }
    // When the menu has no handle the command is 0, which RunMenuCommand ignores.
    const int command = menu.GetMenu() ? RunPopupMenu(menu.GetMenu(), MenuFlags, screenPoint.x, screenPoint.y, window)
                                       : 0;
    RunMenuCommand(command, clicked, client, view, screenPoint);
    return true;
}

// Dispatches a menu command; 0 and unknown ids do nothing. Insert commands take view coordinates,
// centering and zooming take screen ones, and new routes or alerts anchor at the client point.
void MissionDataRenderer::RunMenuCommand(int command, const PreviewItemKey& clicked, POINT client, POINT view,
                                         POINT screen)
{
    switch (command)
    {
    case ID_MISSION_PROPERTIES:
        OpenProperties(m_Selection.kind, m_Selection.type, m_Selection.number, m_Selection.segment);
        break;
    case ID_EDIT_DELETE:
        DeleteSelection();
        break;
    case ID_MISSION_NEW_ROUTE:
        // A selected route is replaced by the clicked item, and a route is started only when the
        // selection is then a waypoint.
        if (IsMissionType(m_Selection, PreviewItemKey::Route))
            m_Selection = clicked;
        if (IsMissionType(m_Selection, PreviewItemKey::Waypoint))
        {
            m_AnchorA = m_BandEnd = client;
            // The band is marked fresh and the cursor clipped only when StartRoute succeeds.
            if (StartRoute())
            {
                m_BandFresh = 1;
                ClipCursor(true);
            }
        }
        Invalidate();
        break;
    case ID_MISSION_APPEND_ROUTE:
        AppendRoute();
        break;
    case ID_MISSION_INSERT_LEG:
        InsertLeg(view.x, view.y);
        break;
    case ID_MISSION_REMOVE_LEG:
        RemoveLeg();
        break;
    case ID_MISSION_REVERSE_ROUTE:
        ReverseRoute();
        break;
    case ID_MISSION_FINISH_ROUTE:
        FinishRoute();
        break;
    case ID_MISSION_INSERT_WP:
        InsertAlertWaypoint(view.x, view.y);
        break;
    case ID_MISSION_REMOVE_WP:
        RemoveAlertWaypoint();
        break;
    case ID_MISSION_FINISH_AREA_ALERT:
        FinishAreaAlert();
        Invalidate();
        break;
    case ID_MISSION_NEW_ALERT:
        // Same as for routes, but StartAlert's result is not checked.
        if (IsMissionType(m_Selection, PreviewItemKey::Alert))
            m_Selection = clicked;
        if (IsMissionType(m_Selection, PreviewItemKey::Waypoint))
        {
            m_AnchorA = m_BandEnd = client;
            StartAlert();
        }
        break;
    case ID_MISSION_CENTER_HERE:
        CenterHere(screen.x, screen.y);
        break;
    case ID_MISSION_ZOOM_IN:
        ZoomIn(&screen);
        break;
    case ID_MISSION_ZOOM_OUT:
        ZoomOut(&screen);
        break;
    default:
        break;
    }
}

// The segment argument is ignored. Ends any drag, then acts only on mission items with a database;
// the selection is reset to the item with segment 0 before the dialog opens.
void MissionDataRenderer::OpenProperties(int kind, int type, int number, int)
{
    EndDrag();
    if (kind != PreviewItemKey::MissionItem || !m_Database)
        return;
    // The dialog class comes as a null pointer of its type.
    auto open = [this, type, number](auto* dialogType) {
        using Dialog = std::remove_pointer_t<decltype(dialogType)>;
        m_Selection.Set(PreviewItemKey::MissionItem, type, number, 0);
        Invalidate();
        const HWND focus = ::GetFocus();
        {
            // The dialog lives in an inner scope so it is destroyed before focus is restored and
            // the view repainted.
            Dialog dialog(number, nullptr);
            dialog.Set(this, &MissionDataRenderer::OnPropertiesApplied);
            RunModalDialog(dialog, ::GetActiveWindow());
        }
        ::SetFocus(focus);
        Invalidate();
    };
    switch (type)
    {
    case PreviewItemKey::Waypoint:
        // Only waypoints have their number validated before a dialog opens.
        if (MissionDatabase::IsValidWaypointNumber(unsigned(number)))
            open(static_cast<WaypointPropertiesDlg*>(nullptr));
        break;
    case PreviewItemKey::Route:
        open(static_cast<RoutePropertiesDlg*>(nullptr));
        break;
    case PreviewItemKey::Alert:
        open(static_cast<AlertPropertiesDlg*>(nullptr));
        break;
    default:
        break;
    }
}

bool MissionDataRenderer::DeleteSelection()
{
    EndDrag();
    // Not while a route or alert is being built from the selection.
    if (!HasSelection() || !m_Database || m_Selection.kind != PreviewItemKey::MissionItem)
        return false;
    // Returns true only when the database reports a nonzero result from the delete.
    const unsigned number = unsigned(m_Selection.number);
    switch (m_Selection.type)
    {
    case PreviewItemKey::Waypoint:
        // A waypoint still in use needs confirmation; anything but IDOK leaves it and the
        // selection unchanged.
        if (m_Database->IsWaypointInUse(number) &&
            ReportError(GetWindow(), QuendelErrorLst::WaypointDeleteConfirmation) != IDOK)
            return false;
        // The selection is cleared even when the delete that follows returns 0.
        m_Selection.Clear();
        return m_Database->DeleteWaypoint(number) != 0;
    case PreviewItemKey::Route:
        m_Selection.Clear();
        return m_Database->GetRouteDatabase()->DeleteRoute(number) != 0;
    case PreviewItemKey::Alert:
        m_Selection.Clear();
        return m_Database->GetAlertDatabase()->DeleteAlert(number) != 0;
    default:
        return false;
    }
}
