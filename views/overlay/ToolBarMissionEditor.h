// The mission editor's vertical tool bar at the right edge of the map
// preview pages (editor on and off, Select, Create Waypoints, Create Routes,
// Create Alerts) and its two pop-up palettes, which choose the identity of
// new waypoints and the kind of new alerts. The choices go into the shared
// MissionPreviewData; the buttons' commands go to the page.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/Framework.h"
#include "mission/DBObservable.h"

class MissionDatabase;

// A row of buttons that opens beside its tool bar button, holds the mouse
// while open and closes on a choice, on Esc or on a click outside it (the
// click then goes on to the window under the mouse).
class ToolBarPopup : public CWindowImpl<ToolBarPopup>
{
public:
    BEGIN_MSG_MAP(ToolBarPopup)
        MESSAGE_RANGE_HANDLER(WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, OnMouseButtonMessage)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChangedMessage)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindowMessage)
        MESSAGE_HANDLER(WM_PAINT, OnPaintMessage)
    END_MSG_MAP()

    ToolBarPopup();
    ~ToolBarPopup() override;
    ToolBarPopup(const ToolBarPopup&) = delete;
    ToolBarPopup& operator=(const ToolBarPopup&) = delete;

    // The hidden palette left of (x, y) in parent; 1 when its buttons were
    // added.
    BOOL Create(HWND parent, int id, const TBBUTTON* buttons, int count, int smallBitmap, int largeBitmap, int x,
                int y);
    void EnableButton(UINT command, BOOL enable);
    bool HasCapture() const { return m_Capture != 0; }

    virtual LRESULT OnMouseButton(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnCaptureChanged(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    virtual LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    LRESULT OnMouseButtonMessage(UINT m, WPARAM w, LPARAM l, BOOL& h) { return OnMouseButton(m, w, l, h); }
    LRESULT OnCaptureChangedMessage(UINT m, WPARAM w, LPARAM l, BOOL& h) { return OnCaptureChanged(m, w, l, h); }
    LRESULT OnShowWindowMessage(UINT m, WPARAM w, LPARAM l, BOOL& h) { return OnShowWindow(m, w, l, h); }
    LRESULT OnPaintMessage(UINT m, WPARAM w, LPARAM l, BOOL& h) { return OnPaint(m, w, l, h); }
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Hides nothing: drops the capture and gives the focus back.
    void Release();

    int m_Id = 0;
    const TBBUTTON* m_Buttons = nullptr;
    int m_Count = 0;
    int m_SmallBitmap = 0;
    int m_LargeBitmap = 0;
    double m_DpiX = 1.0;
    double m_DpiY = 1.0;
    COLORREF m_ButtonFace = 0;
    int m_Capture = 0;
    HWND m_SavedFocus = nullptr;
};

class ToolBarMissionEditor : public CWindowImpl<ToolBarMissionEditor>, public DBObserver
{
public:
    BEGIN_MSG_MAP(ToolBarMissionEditor)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

    static constexpr int ButtonCount = 7;

    ToolBarMissionEditor();
    ~ToolBarMissionEditor() override;
    ToolBarMissionEditor(const ToolBarMissionEditor&) = delete;
    ToolBarMissionEditor& operator=(const ToolBarMissionEditor&) = delete;

    // The bar on parent (the page) with its palettes; 1 when the bar and its
    // buttons were set up.
    BOOL Create(HWND parent);
    virtual BOOL ShowWindow(int nCmdShow);
    void Enable(BOOL enable);
    void SelectTool(UINT id);
    void UpdateButtons();
    void UpdateButtonImage(UINT id);
    void PositionPalette(UINT id);
    int CommandToIndex(UINT id) const;
    // Tooltip texts of the bar's and the palettes' buttons.
    LRESULT OnGetDispInfo(NMHDR* header);
    void OnDatabaseChanged(DBObservable*, int, unsigned) override {}

    ToolBarPopup* GetWaypointPalette() const { return m_WaypointPalette; }
    ToolBarPopup* GetAlertPalette() const { return m_AlertPalette; }
    int IsEnabled() const { return m_Enabled; }

private:
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The command of the button under a client point, 0 for none.
    UINT CommandAt(LPARAM point) const;
    bool IsChecked(UINT id) const;
    static bool IsShown(const ToolBarPopup* palette);
    static void Hide(ToolBarPopup* palette);
    void DeletePalettes();

    MissionDatabase* m_Database = nullptr;
    double m_DpiX = 1.0;
    double m_DpiY = 1.0;
    COLORREF m_ButtonFace = 0;
    ToolBarPopup* m_WaypointPalette = nullptr;
    ToolBarPopup* m_AlertPalette = nullptr;
    int m_Enabled = 1;
};

// Image strip, button and image sizes of the mission tool bars at a
// horizontal screen factor.
struct MissionToolMetrics
{
    int buttonSize;
    int imageSize;
    int bitmapId;
};
MissionToolMetrics MissionToolMetricsFor(double factor, int smallBitmap, int largeBitmap);
