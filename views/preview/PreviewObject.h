// The base window of the map-set previews: a 4-bit back buffer in logical
// pixels that the derived preview draws, painted stretched to the window; a
// message text instead of the map; a scrollable world in logical pixels;
// the mouse tool mode with its cursors; a left-button pan drag; a tooltip;
// and the simulation of the receiver's 160 x 110 display in the middle of
// the view.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "core/QuendelError.h"
#include "framework/Framework.h"
#include "views/preview/PreviewImage.h"

class DibImage;
class QuendelStatusBar;
class TessarySet;

enum ToolMode
{
    ToolPan = 0,
    ToolSelect = 1,
    ToolCreateWaypoints = 2,
    ToolHandleDrag = 3,
    ToolCreateRoutes = 4,
    ToolCreateAlerts = 5,
    ToolPanDrag = 6,
    ToolDragUnknown = 7,
    ToolDragFriendly = 8,
    ToolDragHostile = 9,
    ToolDragNeutral = 10
};

enum CursorKind
{
    CursorPan = 0,
    CursorArrow = 1,
    CursorPanDrag = 2,
    CursorWait = 3,
    CursorCross = 4,
    CursorSizeAll = 5,
    CursorDragUnknown = 6,
    CursorDragFriendly = 7,
    CursorDragHostile = 8,
    CursorDragNeutral = 9,
    CursorKindCount = 10
};

// The receiver display's size in logical pixels.
constexpr int ReceiverWidth = 160;
constexpr int ReceiverHeight = 110;

class PreviewObject : public CWindowImpl<PreviewObject>, public QuendelError
{
public:
    DECLARE_WND_CLASS_EX(L"QuendelPreview", CS_DBLCLKS, -1)

    BEGIN_MSG_MAP(PreviewObject)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        MESSAGE_HANDLER(WM_RBUTTONDOWN, OnRButtonDown)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
        MESSAGE_HANDLER(WM_HSCROLL, OnScroll)
        MESSAGE_HANDLER(WM_VSCROLL, OnScroll)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
    END_MSG_MAP()

    explicit PreviewObject(TessarySet* mapSet);
    ~PreviewObject() override;
    PreviewObject(const PreviewObject&) = delete;
    PreviewObject& operator=(const PreviewObject&) = delete;

    bool Create(HWND parent, const RECT& rect, int id);

    virtual void Reset();
    virtual bool IsCursorInPolarRegion() = 0;
    virtual void UpdateStatusText(bool active) = 0;
    virtual void EnableScrollBars(bool enable);
    virtual void OnViewResized() = 0;
    virtual void Invalidate() = 0;

    void SetToolMode(int mode);
    void RestoreToolMode() { SetToolMode(m_PreviousToolMode); }
    void SetBusyCursor();
    int GetToolMode() const { return m_ToolMode; }
    bool IsPanMode() const { return m_ToolMode == ToolPan || m_ToolMode == ToolPanDrag; }
    bool IsPanDragging() const { return m_ToolMode == ToolPanDrag; }
    bool IsDragging() const { return m_DragFlag != 0; }
    HWND GetWindow() const { return m_hWnd; }
    void UpdateCursor();
    int SetCursorKind(int kind);
    void SetReceiverDisplay(bool on);
    void ToggleReceiverDisplay() { SetReceiverDisplay(!m_ReceiverDisplay); }
    bool IsReceiverDisplayOn() const { return m_ReceiverDisplay != 0; }
    static void LoadPaletteColors(COLORREF* colors, int count);
    void FillBox(const RECT& rect);
    void ToViewCoordinates(POINT* points, int count) const;
    void ToClientCoordinates(POINT* points, int count) const;
    POINT UpdateScrollInfo(UINT mask, const POINT* position = nullptr);
    void SetScrollRange(const RECT& box);
    void ScrollTo(int x, int y);
    void CenterOn(int x, int y);
    void CenterOnClientPoint(int x, int y);
    POINT GetScrollPosition() const { return m_ScrollPos; }
    POINT AddScrollPosition(POINT point) const { return POINT{point.x + m_ScrollPos.x, point.y + m_ScrollPos.y}; }
    BOOL ClipCursorToView(bool clip);
    // The pointer was last confined to the view (and not freed since).
    bool IsCursorClipped() const { return m_CursorClipped; }
    void ShowTooltip(const RECT& rect, const std::string& text);
    void ShowPanText();
    void SelectPalette(PreviewImage& image);
    static int ApplyPaletteA(PreviewImage& image);
    static int ApplyPaletteB(PreviewImage& image);
    void DrawMessageText(HDC dc, RECT rect);
    // Copies the picture from its point 'from' into area of dc, one pixel
    // for one; what lies outside the picture is left as it was.
    static void CopyPicture(HDC dc, const DibImage& image, const RECT& area, POINT from);

    // The view's size in logical pixels.
    SIZE GetViewSize() const;
    HWND GetTooltip() const { return m_Tooltip; }
    QuendelStatusBar* GetStatusBar() const { return m_StatusBar; }
    int GetControlId() const { return m_ControlId; }

protected:
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDblClk(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnRButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseLeave(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetCursor(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPrintClient(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnScroll(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void OnViewSizeChanged();
    // The view as painted: the message text or the back buffer.
    void PaintContents(HDC dc, const RECT& update);
    void NotifyParent(UINT code);
    // The simulation's steps on the back buffer before it is painted, and
    // the restore afterwards.
    void SimulateReceiverDisplay();
    void RestoreAfterSimulation();

public:
    PreviewImage m_BackBuffer;
    TessarySet* m_MapSet;
    QuendelStatusBar* m_StatusBar = nullptr;
    UINT m_MessageId = 0;
    int m_ScrollChanged = 0;
    std::vector<int> m_ObjectIndices;
    RECT m_ViewRect = {};
    POINT m_AnchorPoint = {};
    COLORREF m_PaletteColors[4] = {};
    RECT m_ReceiverRect = {0, 0, ReceiverWidth, ReceiverHeight};
    RECT m_ScrollRange = {};
    POINT m_ScrollPos = {};
    int m_ToolMode = ToolSelect;
    int m_PreviousToolMode = ToolSelect;
    int m_ReceiverDisplay = 0;
    float m_BaseResolution = 96.0f;
    int m_ControlId = 0;
    HWND m_Tooltip = nullptr;
    PreviewImage m_ReceiverImage;
    HCURSOR m_Cursors[CursorKindCount] = {};
    int m_DragFlag = 0;
    bool m_CursorClipped = false;
    float m_DpiFactorX = 1.0f;
    float m_DpiFactorY = 1.0f;
};
