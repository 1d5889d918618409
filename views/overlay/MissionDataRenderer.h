// The mission overlay of the map previews: the per-pixel hit map of drawn
// items, the selection, the view state shared with the preview, the reaction
// to mission database events, and the receiver-style pixel routines that the
// overlay and the vector map drawing use. The preview supplies everything
// that depends on its projection, window and tool mode through the pure
// virtual preview interface.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/MessageMap.h"
#include "mission/DBObservable.h"
#include "views/overlay/PreviewItemKey.h"

class Alert;
class AlertArea;
class AlertCircle;
class DibImage;
class AlertLine;
class AlertRectangle;
class AlertType;
class Distance;
class MissionDatabase;
class Position;
class PreviewImage;
class Route;
class Waypoint;

// Building state of the overlay's item under construction.
enum CreationState
{
    CreationNone = 0,
    CreationBuilding = 1,
    CreationInserting = 2
};

// Latitude beyond which the previews show a polar region (radians).
constexpr double PolarLimit = 1.395111083984375;

class MissionDataRenderer : public DBObserver
{
public:
    MissionDataRenderer();
    virtual ~MissionDataRenderer();
    MissionDataRenderer(const MissionDataRenderer&) = delete;
    MissionDataRenderer& operator=(const MissionDataRenderer&) = delete;

    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;

    // The preview interface.
    virtual bool IsPanMode() = 0;
    virtual bool IsPanDragging() = 0;
    virtual HWND GetWindow() = 0;
    virtual void Invalidate() = 0;
    virtual bool IsBoxInView(double lat1, double lon1, double lat2, double lon2, double viewSouth, double viewWest,
                             double viewNorth, double viewEast) = 0;
    virtual void PixelToLatLon(double x, double y, double latPerPixel, double lonPerPixel, bool wrap, double* lat,
                               double* lon) = 0;
    virtual void LatLonToPixel(double lat, double lon, double* x, double* y) = 0;
    virtual void LatLonToPoint(double lat, double lon, POINT* point) = 0;
    virtual void EllipsoidToSphere(const double latLon[2], int ellipsoid, double* height, double out[2]) = 0;
    virtual void SphereToEllipsoid(const double latLon[2], int ellipsoid, double out[3]) = 0;
    virtual void SetViewCenter(double lat, double lon) = 0;
    virtual void ShowItemsTooltip(int x, int y) = 0;
    virtual COLORREF GetPaletteColor(int index) = 0;
    virtual PreviewImage* GetBackBuffer() = 0;
    virtual void GetViewRect(RECT* rect) = 0;
    virtual double GetMetresPerPixel() = 0;
    virtual double GetPixelsPerMetre() = 0;
    virtual double GetLonRadiansPerPixel() = 0;
    virtual double GetLatRadiansPerPixel() = 0;
    virtual void FillBox(RECT* rect) = 0;
    virtual void CenterOn(int x, int y) = 0;
    virtual void SetAnchorPoint(int x, int y) = 0;
    virtual bool CanZoom() = 0;
    virtual void GetAnchorPoint(POINT* point) = 0;
    virtual int GetMessageId() = 0;
    virtual bool IsDragging() = 0;
    virtual void SetHandleDragMode() = 0;
    virtual void SetCreateWaypointsMode() = 0;
    virtual void SetUnknownWaypointDragMode() = 0;
    virtual void SetFriendlyWaypointDragMode() = 0;
    virtual void SetHostileWaypointDragMode() = 0;
    virtual void SetNeutralWaypointDragMode() = 0;
    virtual void SetCreateAlertsMode() = 0;
    virtual BOOL ClipCursor(bool clip) = 0;
    virtual void ZoomOut(const POINT* screenPoint) = 0;
    virtual void ZoomIn(const POINT* screenPoint) = 0;
    virtual void CenterHere(int x, int y) = 0;
    virtual void ToViewCoordinates(POINT* points, int count) = 0;

    // Model.
    bool Attach(MissionDatabase* database);
    MissionDatabase* GetDatabase() const { return m_Database; }
    void ClearSelection() { m_Selection.Clear(); }
    bool HasSelection() const { return !m_Selection.IsEmpty() && m_CreationState == CreationNone; }
    void RecordHitPixel(int x, int y);
    void ClearHitMap();
    void ResizeHitMap(int width, int height);
    void GetItemsAtPixel(std::vector<PreviewItemKey>& out, int pixelIndex, bool includeMapFeature, bool exact);
    void FormatItemText(std::string& out, const PreviewItemKey& key, bool withSegment);
    void GetWaypointSpherePosition(unsigned number, double* lat, double* lon);
    void ComputeWaypointExtent();
    void CenterOnMapExtent();
    void FillWaypointExtent();
    void UpdateViewExtent();
    void SetMousePosition(double lat, double lon)
    {
        m_MouseLat = lat;
        m_MouseLon = lon;
    }
    // The status text of a radius or width drag: "New radius: " or "New
    // distance: " with the value in metres, from 1000 m in kilometres.
    std::string FormatDragText() const;
    double GetCenterLat() const { return m_CenterLat; }
    double GetCenterLon() const { return m_CenterLon; }
    // The properties dialogs' callback (MissionPropertiesCallback).
    static int OnPropertiesApplied(void* context, int number);

    // Handlers the preview routes here; 'handled' tells it to stop.
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam, bool* handled);
    // The preview window's entry for the five messages above and WM_DESTROY.
    LRESULT OnOverlayMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // A preview's message map chains here first, so that the overlay sees
    // these messages before the preview's own handlers do.
    BEGIN_MSG_MAP(MissionDataRenderer)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnOverlayMessage)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnOverlayMessage)
        MESSAGE_HANDLER(WM_KEYDOWN, OnOverlayMessage)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnOverlayMessage)
        MESSAGE_HANDLER(WM_ACTIVATE, OnOverlayMessage)
        MESSAGE_HANDLER(WM_DESTROY, OnOverlayMessage)
    END_MSG_MAP()
    // Context menu and its commands (MissionContextMenu.cpp).
    bool OnContextMenu(POINT screenPoint);
    // The properties dialog of an existing item.
    void OpenProperties(int kind, int type, int number, int segment);
    // Deletes the selected item (the pages' Delete command); true when
    // something was deleted.
    bool DeleteSelection();
    // The pick menu of the offered items (indices into items): command =
    // index + 1, a separator between items of different types; tracked at
    // the screen point, the keyboard focus kept. The command, 0 when
    // dismissed.
    int TrackPickMenu(const std::vector<PreviewItemKey>& items, const std::vector<int>& offered, bool withSegment,
                      POINT screen);

    // Building routes and alerts from clicked waypoints, and changing
    // existing ones (MissionConstruction.cpp).
    int StartRoute();
    int AddRouteLeg(HDC dc);
    void FinishRoute();
    void AppendRoute();
    void InsertLeg(int x, int y);
    // The band of a waypoint inserted at m_CreateIndex of the route or area
    // being changed, from the mouse at (x, y); the cursor is held in the view.
    void BeginInsertBand(int x, int y);
    // Anchor A on the waypoint before the insertion index, B on the one at it.
    void PlaceInsertAnchors();
    // The anchor at where a waypoint is drawn now; unchanged for waypoint 0.
    void PlaceAnchor(unsigned waypoint, POINT* anchor);
    // After the view's scale or centre changed: the band's anchors go back
    // onto their waypoints and the band starts afresh there.
    void ReanchorBand();
    void CompleteLegInsert(unsigned waypoint);
    void RemoveLeg();
    void ReverseRoute();
    int StartAlert();
    int CreateCircleAlert();
    int StartLineAlert();
    int StartRectangleAlert();
    int StartAreaAlert();
    int AddAreaAlertPoint();
    void FinishLineAlert();
    void FinishRectangleAlert();
    void FinishAreaAlert();
    void InsertAlertWaypoint(int x, int y);
    void CompleteAlertWaypointInsert(unsigned waypoint);
    void RemoveAlertWaypoint();
    void DiscardPendingAlert();
    void FinishCreation();
    void CancelCreation();
    void OpenNewRouteProperties();
    void OpenNewAlertProperties(int number, Alert* alert);
    // A new waypoint at a view point through its properties dialog.
    void CreateWaypointAt(POINT view);
    // Ends a waypoint drag at a point.
    void MoveWaypointTo(POINT point);
    // Ends a running drag at m_BandEnd.
    void EndDrag();
    // Ends of the radius and width drags, and the values they set (metres).
    void SetRadiusFromDrag(POINT point);
    void SetWidthFromDrag(POINT point);
    float RadiusAtPoint(POINT view);
    float DistanceAtPoint(POINT view);

    // XOR rubber bands on a device context of the preview window (client
    // pixels); drawing one twice restores the screen (RubberBands.cpp).
    void DrawLineBand(const POINT* newEnd, const POINT* oldEnd, HDC dc, bool both);
    void EraseLineBand(HDC dc, bool both);
    void DrawCircleBand(const POINT* newEnd, const POINT* oldEnd, HDC dc);
    void EraseCircleBand(HDC dc);
    void DrawRectangleBand(const POINT* newEnd, const POINT* oldEnd, HDC dc);
    void EraseRectangleBand(HDC dc);

    // Drawing of the mission data over the maps (MissionDrawing.cpp):
    // routes, alerts, waypoints, then the selection again without recording.
    void DrawMissionData(HDC dc);
    void DrawWaypoint(HDC dc, unsigned number, const Waypoint* override, bool selected);
    void DrawRoute(HDC dc, unsigned number, const Route* route, bool record);
    void DrawAlert(HDC dc, const Alert* alert, unsigned number, bool record);
    void DrawCircleAlert(HDC dc, const AlertCircle* alert, unsigned number, bool record);
    void DrawRectangleAlert(HDC dc, const AlertRectangle* alert, unsigned number, bool record);
    void DrawLineAlert(HDC dc, const AlertLine* alert, unsigned number, bool record);
    void DrawAreaAlert(HDC dc, const AlertArea* alert, unsigned number, bool record, bool closed);
    // Geodesic pieces: positions in radians on the preview's sphere.
    void DrawLeg(HDC dc, bool rhumb, float lat1, float lon1, float lat2, float lon2, int ellipsoid,
                 const std::vector<uint16_t>& forward, const std::vector<uint16_t>& reverse, COLORREF color,
                 bool record);
    void DrawLegFrom(HDC dc, bool rhumb, float startLat, float startLon, float endLat, float endLon, int ellipsoid,
                     const std::vector<uint16_t>& style, short phase, COLORREF color, bool record);
    void DrawRectangleOutline(HDC dc, bool rhumb, float lat1, float lon1, float lat2, float lon2, float halfWidth,
                              int ellipsoid, const AlertType* type, COLORREF color, bool record);
    // A long side of a rhumb-line rectangle: the axis from (lat, lon) along
    // course for length, the side halfWidth to its left; the side's own
    // start and end points pick where tracing begins.
    void DrawRhumbSide(HDC dc, float lat, float lon, float endLat, float endLon, float course, float length,
                       float halfWidth, int ellipsoid, const AlertType* type, float sideStartLat,
                       float sideStartLon, float sideEndLat, float sideEndLon, COLORREF color, bool record);
    void DrawOffsetSide(HDC dc, float lat, float lon, float endLat, float endLon, float course, float length,
                        float halfWidth, int ellipsoid, const AlertType* type, bool side, POINT start,
                        COLORREF color, bool record);
    void DrawCircle(HDC dc, bool rhumb, float lat, float lon, float radius, int ellipsoid, const AlertType* type,
                    COLORREF color, bool record);
    // A line style record made from a bitmap resource; empty when the
    // bitmap cannot be read (nothing is then drawn with it).
    static std::vector<uint16_t> LoadLineStyle(int bitmapId);
    // The receiver symbol of a waypoint: its identity's frame with the
    // number's three digits.
    std::vector<uint16_t> MakeWaypointSymbol(int identity, unsigned number);
    // One chord of a traced outline: the part of the line that lies in the
    // view (its band included) is drawn as that part of the whole walk
    // would be, and the phase returned is the whole walk's.
    short DrawStyledChord(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style, short phase,
                          COLORREF color, bool record, uint32_t words = UINT32_MAX);

    // Receiver-style pixel drawing into the back buffer (view pixels).
    void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, bool record);
    // Style and symbol records are read only within 'words' 16-bit words;
    // one that needs more is not drawn.
    short DrawStyledLine(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style, short phase,
                         COLORREF color, bool record, uint32_t words = UINT32_MAX);
    short DrawThickStyledLine(HDC dc, int x1, int y1, int x2, int y2, const uint16_t* style, short phase,
                              COLORREF color, bool record, uint32_t words = UINT32_MAX);
    void DrawSymbol(HDC dc, const uint16_t* symbol, int x, int y, COLORREF color, bool record,
                    uint32_t words = UINT32_MAX);
    int ComputeOutCode(double x, double y);
    int ClipLine(double* x1, double* y1, double* x2, double* y2);

protected:
    // The view rectangle in view pixels.
    RECT GetViewRectInView();
    // Writes one pixel (view pixels, shifted by the view's corner) when it
    // lies in the view; records it when asked.
    void PutPixel(HDC dc, const RECT& view, int x, int y, COLORREF color, bool record);
    COLORREF ColorOfIndex(int index, COLORREF color);

public:
    MissionDatabase* m_Database = nullptr;
    double m_PassLonOffset = 0;
    int m_ForceRedraw = 0;
    int m_BufferDirty = 0;
    int m_CrossesAntimeridian = 0;
    int m_CenteredOnce = 0;
    int m_EditorWasEnabled = 0;
    int m_DraggingWaypoint = 0;
    int m_DraggingRadius = 0;
    int m_DraggingWidth = 0;
    double m_CosCenterLat = 1.0;
    double m_CenterLat = 0;
    double m_CenterLon = 0;
    double m_ViewNorth, m_ViewSouth, m_ViewEast, m_ViewWest;
    double m_MapMaxLat, m_MapMinLat, m_MapMaxLon, m_MapMinLon;
    double m_WaypointMinLat, m_WaypointMaxLat, m_WaypointMinLon, m_WaypointMaxLon;
    double m_LatPerScrollUnit = 0;
    double m_LonPerScrollUnit = 0;
    PreviewItemKey m_Selection;
    Waypoint* m_NewWaypoint = nullptr;
    Route* m_RouteCopy = nullptr;
    AlertLine* m_PendingLine = nullptr;
    AlertRectangle* m_PendingRectangle = nullptr;
    AlertCircle* m_PendingCircle = nullptr;
    AlertArea* m_AreaCopy = nullptr;
    int m_AreaBuilding = 0;
    int m_CreateNumber = 0;
    int m_CreateIndex = 0;
    int m_CreationState = CreationNone;
    HIMAGELIST m_SymbolImages = nullptr;
    HIMAGELIST m_DigitImages = nullptr;
    POINT m_AnchorA = {};
    POINT m_AnchorB = {};
    int m_WidthAxisVertical = 0;
    double m_WidthSlope = 0;
    POINT m_BandEnd = {};
    int m_BandFresh = 0;
    double m_MouseLat = 0;
    double m_MouseLon = 0;
    float m_DragValue = 0;
    short m_MinFeaturePixels = 0;
    int m_HitMapClear = 1;
    // One list of keys per pixel, width * (height + 1) of them. The keys
    // lie in one pool, each linked to the one recorded before it at its
    // pixel, so that recording touches only the pixel's head and the end of
    // the pool; List gives them in recorded order.
    struct HitMap
    {
        struct Entry
        {
            PreviewItemKey key;
            int32_t previous;
        };
        std::vector<int32_t> heads;  // -1: empty list
        std::vector<Entry> pool;

        bool empty() const { return heads.empty(); }
        std::size_t size() const { return heads.size(); }
        void Resize(std::size_t lists)
        {
            heads.assign(lists, -1);
            pool.clear();
        }
        void Clear()
        {
            std::fill(heads.begin(), heads.end(), -1);
            pool.clear();
        }
        void Append(std::size_t list, const PreviewItemKey& key)
        {
            pool.push_back(Entry{key, heads[list]});
            heads[list] = int32_t(pool.size() - 1);
        }
        std::vector<PreviewItemKey> List(std::size_t list) const
        {
            std::vector<PreviewItemKey> keys;
            for (int32_t at = heads[list]; at >= 0; at = pool[std::size_t(at)].previous)
                keys.push_back(pool[std::size_t(at)].key);
            std::reverse(keys.begin(), keys.end());
            return keys;
        }
    };
    HitMap m_HitMap;
    PreviewItemKey m_CurrentKey;
    std::vector<PreviewItemKey> m_TooltipItems;
    int m_RepaintOnChange = 1;
    int m_FinishPendingOnActivate = 0;

private:
    void DeleteObjectsUnderCreation();
    // The line band erased on a device context of the window (both lines
    // while inserting).
    void EraseBand();
    // For a new alert at the selected waypoint: a free number into
    // m_CreateNumber and the waypoint; 0 when no waypoint is selected or
    // after error 36.
    unsigned BeginNewAlert();
    // Creation state 1 with a fresh band and the pointer kept in the view.
    void BuildingStarted();
    // The selection is a mission item of that type.
    bool SelectionIs(int type) const;
    // The default size of a new circle or rectangle: 30 pixels at the scale.
    Distance DefaultAlertSize();
    // The selected circle or rectangle alert, or none.
    AlertCircle* SelectedCircle();
    AlertRectangle* SelectedRectangle();
    // A view point's WGS-84 position in radians.
    void ViewPointToGeodetic(POINT view, float* lat, float* lon);
    // The window is going: drops what is under construction or dragged and
    // frees the pointer.
    void OnWindowDestroyed();
    // The rectangle band's quadrilateral for a mouse point and a distance.
    void RectangleBandAt(HDC dc, POINT point, double distance);
    void DeletePendingAlerts();
    // Runs a properties dialog for a new item; the number it stored the
    // item under, 0 when none.
    template <class Dialog>
    int RunNewItemDialog(Dialog& dialog, int (Dialog::*storedNumber)() const);
    // After that dialog: the stored item selected unless the selection's
    // number is stored; nothing stored clears the selection.
    void SelectStoredItem(int type, int storedNumber, bool selectionStored);
    // A drag released on the selected item itself; the point in view pixels.
    bool ReleasedOnSelection(POINT point, POINT* view);
    // m_RouteCopy is a new route (1) or a working copy of a stored one (0).
    int m_RouteIsNew = 0;
    // Finishes a build or cancels an insert; false when neither runs.
    bool EndCreationState();
    // The position of a waypoint record on the preview's sphere.
    void SpherePosition(const Position& position, double* lat, double* lon);
    bool IsEditorOn() const;
    // The draw colour of an item: yellow or cyan with the editor on, else 0
    // (the receiver colours).
    COLORREF ItemColor(bool selected) const;
    // The vector family of line styles (vector preview or editor on).
    bool UseVectorStyles();
    bool PassesAlertRule(const Alert* alert) const;
    // Squared distance of a pixel from the view centre, and the view's
    // width and height in view pixels.
    double CentreDistance2(const POINT& p);
    // The square of half the view's diagonal.
    double HalfDiagonal2();
    // Draws chords from start to the points next gives for steps 1, 2, ...
    // (true: that point is the last); stops at a point far off on either
    // axis, one farther than sqrt(stop2) from the view centre, or after
    // 1000 steps. True when the last point was reached.
    bool TraceChords(HDC dc, POINT start, const std::vector<uint16_t>& style, short phase, COLORREF color,
                     bool record, double stop2, const std::function<bool(int step, float* lat, float* lon)>& next);
    SIZE ViewSize();
    // The bitmap of the waypoint frames, loaded on first use.
    std::unique_ptr<DibImage> m_SymbolFrames;
    // Width of the hit map's rows (0 before the first resize).
    int m_HitMapWidth = 0;
    int m_HitMapHeight = 0;
    // Last colour looked up in the back buffer's table.
    COLORREF m_LastColor = CLR_INVALID;
    int m_LastIndex = -1;

    // Runs a command of the context menu at the click's points.
    void RunMenuCommand(int command, const PreviewItemKey& clicked, POINT client, POINT view, POINT screen);
};

// Empty-box placeholders: no box test finds a box with these in view.
constexpr double EmptyBoxNorth = -28.64788975654116;
constexpr double EmptyBoxSouth = 28.64788975654116;
constexpr double EmptyBoxEast = -57.29577951308232;
constexpr double EmptyBoxWest = 57.29577951308232;
