// The vector preview: the vector maps of the map set drawn from their
// receiver records at one of 18 scales, in an equirectangular projection on
// the receiver's sphere about the view centre, with the mission overlay on
// top.
#pragma once

#include "views/overlay/MissionDataRenderer.h"
#include "views/preview/PreviewObject.h"

#include <cstdint>
#include <string>
#include <vector>

// CanZoomIn and CanZoomOut keep m_ScaleIndex within 0..17.
constexpr int VectorScaleStepCount = 18;
extern const float VectorScaleSteps[VectorScaleStepCount];
extern const char* const VectorScaleLabels[VectorScaleStepCount];
// Step 7 is 10000 metres per 20 pixels, labelled "10km".
constexpr int VectorInitialScaleIndex = 7;
// Radius in metres. Multiplied by pixels per metre, it gives pixels per radian of latitude.
constexpr double SphereRadius = 6371200.0;

// Both a preview window and the overlay's host. The overrides below give MissionDataRenderer the
// projection, back buffer, view state and tool modes.
class VectorPreview : public PreviewObject, public MissionDataRenderer
{
public:
    // The overlay's handlers see each message first, then paint and show-window, then
    // PreviewObject. WM_PRINTCLIENT uses the paint handler, and both handlers leave handled FALSE
    // so chaining continues.
    BEGIN_MSG_MAP(VectorPreview)
        CHAIN_MSG_MAP(MissionDataRenderer)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        CHAIN_MSG_MAP(PreviewObject)
    END_MSG_MAP()

    explicit VectorPreview(TessarySet* mapSet);
    ~VectorPreview() override;

    bool Create(HWND parent, const RECT& rect, int id);
    void ShowMaps(const std::vector<int>& indices);
    void ZoomIn(const POINT* screenPoint) override;
    void ZoomOut(const POINT* screenPoint) override;
    // Index 17 (50 metres per 20 pixels) is the closest scale, and index 0 the farthest.
    bool CanZoomIn() const { return m_ScaleIndex < VectorScaleStepCount - 1; }
    bool CanZoomOut() const { return m_ScaleIndex > 0; }
    void CenterHere(int x, int y) override;
    void CenterOnObject(int index);
    void SetDetailSetting(int setting);
    int GetDetailSetting() const { return m_DetailSetting; }
    int GetScaleIndex() const { return m_ScaleIndex; }
    // m_ForceRedraw := 1, then the overlay's invalidation.
    void ForceInvalidate();

    // PreviewObject.
    void Reset() override;
    bool IsCursorInPolarRegion() override;
    void UpdateStatusText(bool active) override;
    void OnViewResized() override;

    // The preview interface of the overlay.
    bool IsPanMode() override { return PreviewObject::IsPanMode(); }
    bool IsPanDragging() override { return PreviewObject::IsPanDragging(); }
    HWND GetWindow() override { return m_hWnd; }
    void Invalidate() override;
    bool IsBoxInView(double south, double west, double north, double east, double viewSouth, double viewWest,
                     double viewNorth, double viewEast) override;
    void PixelToLatLon(double x, double y, double latPerPixel, double lonPerPixel, bool wrap, double* lat,
                       double* lon) override;
    void LatLonToPixel(double lat, double lon, double* x, double* y) override;
    void LatLonToPoint(double lat, double lon, POINT* point) override;
    void EllipsoidToSphere(const double latLon[2], int ellipsoid, double* height, double out[2]) override;
    void SphereToEllipsoid(const double latLon[2], int ellipsoid, double out[3]) override;
    void SetViewCenter(double lat, double lon) override;
    void ShowItemsTooltip(int x, int y) override;
    // Only four palette entries are reachable, because the index is masked to 0..3.
    COLORREF GetPaletteColor(int index) override { return m_PaletteColors[index & 3]; }
    PreviewImage* GetBackBuffer() override { return &m_BackBuffer; }
    void GetViewRect(RECT* rect) override { *rect = m_ViewRect; }
    double GetMetresPerPixel() override { return m_MetresPerPixel; }
    double GetPixelsPerMetre() override { return m_PixelsPerMetre; }
    double GetLonRadiansPerPixel() override;
    double GetLatRadiansPerPixel() override;
    void FillBox(RECT* rect) override { PreviewObject::FillBox(*rect); }
    void CenterOn(int x, int y) override { PreviewObject::CenterOn(x, y); }
    void SetAnchorPoint(int x, int y) override { m_AnchorPoint = POINT{x, y}; }
    // CanZoom always returns true; the limits come from CanZoomIn and CanZoomOut.
    bool CanZoom() override { return true; }
    void GetAnchorPoint(POINT* point) override { *point = m_AnchorPoint; }
    // Non-zero while a message string is shown instead of maps.
    int GetMessageId() override { return int(m_MessageId); }
    bool IsDragging() override { return PreviewObject::IsDragging(); }
    void SetHandleDragMode() override { SetToolMode(ToolHandleDrag); }
    void SetCreateWaypointsMode() override { SetToolMode(ToolCreateWaypoints); }
    void SetUnknownWaypointDragMode() override { SetToolMode(ToolDragUnknown); }
    void SetFriendlyWaypointDragMode() override { SetToolMode(ToolDragFriendly); }
    void SetHostileWaypointDragMode() override { SetToolMode(ToolDragHostile); }
    void SetNeutralWaypointDragMode() override { SetToolMode(ToolDragNeutral); }
    void SetCreateAlertsMode() override { SetToolMode(ToolCreateAlerts); }
    BOOL ClipCursor(bool clip) override { return ClipCursorToView(clip); }
    void ToViewCoordinates(POINT* points, int count) override { PreviewObject::ToViewCoordinates(points, count); }

    // Drawing of the vector maps (from their records).
    void DrawMapBox(int index);
    // OnPaint calls this three times per shown map, once per longitude pass, after all DrawMapBox
    // calls.
    void DrawMapFeatures(HDC dc, int index);
    void FormatMapFeatureText(std::string& out, const PreviewItemKey& key);
    void UpdateScaleText(bool show);

protected:
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void ApplyScale();
    void ComputeExtent(const std::vector<int>& indices);
    void CenterOnScreenPoint(const POINT& screenPoint);
    // One scale step in (+1) or out (-1), about the screen point when given.
    void Zoom(int step, const POINT* screenPoint);
    void CenterFromScrollPosition();
    void HatchPolarRegion(HDC dc);
    // The box of map i, its west moved 2 pi west when it crosses 180 degrees.
    void GetMapBox(int index, double* north, double* south, double* east, double* west);

    // One map's drawing (VectorMapDrawing.cpp).
    struct Section
    {
        uint32_t names = 0;
        uint32_t table = 0;
        int count = -1;  // -1: not drawn
        // Room for 1024 thresholds per section.
        float thresholds[1024];
    };
    struct RecordView;
    void DrawTile(HDC dc, const RecordView& record, uint32_t tile, uint32_t tileEnd);
    void DrawPoint(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol);
    void DrawMultipoint(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol);
    void DrawPolyline(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol);
    void DrawPolygon(HDC dc, const RecordView& record, uint32_t feature, uint32_t end, int symbol);
    void FillTriangle(HDC dc, const double p1[2], const double p2[2], const double p3[2], const uint16_t* pattern,
                      uint32_t patternWords);
    void FillTriangleSolid(HDC dc, const double p1[2], const double p2[2], const double p3[2], COLORREF color);

public:
    // Range 0..4, kept by SetDetailSetting, which also marks the buffer for redraw.
    int m_DetailSetting = 2;
    // Index into VectorScaleSteps; a larger index means a closer view.
    int m_ScaleIndex = VectorInitialScaleIndex;
    // Set to 20 / VectorScaleSteps[m_ScaleIndex] in the constructor and ApplyScale;
    // m_MetresPerPixel is always its inverse.
    double m_PixelsPerMetre;
    double m_MetresPerPixel;
    int m_ResolutionLevel = 0;
    uint32_t m_TileCount = 0;
    Section m_PointSection;
    Section m_LineSection;
    Section m_AreaSection;
    int m_DrawMapIndex = 0;
    int m_DrawTileNumber = 0;
    int m_DrawFeatureNumber = 0;
};
