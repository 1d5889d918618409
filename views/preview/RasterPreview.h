// The raster preview: the raster maps of one scale group copied from their
// grey-level pictures one image pixel per view pixel, in the flat frame of
// the raster records (no projection), with the mission overlay on top. It
// has no zoom: the view moves by scrolling, centring and pan drags.
#pragma once

#include <vector>

#include "views/overlay/MissionDataRenderer.h"
#include "views/preview/PreviewObject.h"

// Radians per scroll unit of the raster view's world.
constexpr double RasterLonPerScrollUnit = 1.4629181800883653e-06;
constexpr double RasterLatPerScrollUnit = 7.314592603503248e-07;

class RasterPreview : public MissionDataRenderer, public PreviewObject
{
public:
    BEGIN_MSG_MAP(RasterPreview)
        CHAIN_MSG_MAP(MissionDataRenderer)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        CHAIN_MSG_MAP(PreviewObject)
    END_MSG_MAP()

    explicit RasterPreview(TessarySet* mapSet);
    ~RasterPreview() override;

    bool Create(HWND parent, const RECT& rect, int id);
    // Shows these maps; {-1} shows message 410, {} message 411.
    void SetEnabledMaps(const std::vector<int>& indices);
    void SetMaps(const std::vector<int>& indices);
    void ResetView();
    void ResetMissionExtent();
    void CenterOnRaster(int index);
    void SelectRaster(int index);
    // The shown map under the view centre, else one in view, else -1.
    int ChooseRaster();
    bool IsRasterInView(int index);
    void UpdateScalePane();
    int GetCurrentRaster() const { return m_CurrentRaster; }
    double GetScaleBarLength() const { return m_ScaleBarLength; }
    // A raster whose resolutions and box are usable numbers (non-zero
    // finite scales and ground resolution, finite edges).
    bool IsUsableRaster(int index) const;

    // PreviewObject.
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
    void SetViewCenter(double, double) override {}
    void ShowItemsTooltip(int x, int y) override;
    COLORREF GetPaletteColor(int index) override { return m_PaletteColors[index & 3]; }
    PreviewImage* GetBackBuffer() override { return &m_BackBuffer; }
    void GetViewRect(RECT* rect) override { *rect = m_ViewRect; }
    double GetMetresPerPixel() override;
    double GetPixelsPerMetre() override;
    double GetLonRadiansPerPixel() override;
    double GetLatRadiansPerPixel() override;
    void FillBox(RECT* rect) override { PreviewObject::FillBox(*rect); }
    void CenterOn(int x, int y) override { PreviewObject::CenterOn(x, y); }
    void SetAnchorPoint(int x, int y) override { m_AnchorPoint = POINT{x, y}; }
    bool CanZoom() override { return false; }
    void GetAnchorPoint(POINT* point) override { *point = m_AnchorPoint; }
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
    void ZoomOut(const POINT*) override {}
    void ZoomIn(const POINT*) override {}
    void CenterHere(int x, int y) override;
    void ToViewCoordinates(POINT* points, int count) override { PreviewObject::ToViewCoordinates(points, count); }

protected:
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void DrawRaster(HDC dc, const RECT& area, int index);
    // The box a raster's own scale gives the view, corners of m_ViewRect.
    void GetRasterViewBox(int index, double* north, double* west, double* south, double* east);
    // The world point of a position.
    POINT WorldPoint(double lat, double lon) const;
    void SetStartBoxes();
    // lon moved by a turn when that brings it into the map box.
    double IntoMapBoxFrame(double lon) const;

public:
    // Object index of the raster whose resolution the view uses; -1: none.
    int m_CurrentRaster = -1;
    double m_SavedCenterLat = 0;
    double m_SavedCenterLon = 0;
    int m_RestoreCenter = 0;
    double m_LatScale = 0;
    double m_LonScale = 0;
    uint32_t m_GroupScale = 0;
    double m_ScaleBarLength = 0;
};
