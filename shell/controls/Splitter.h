// A thin vertical bar that divides its parent's client area into a left and
// a right column of pane windows. Dragging the bar moves the border; a
// double-click pushes it to its right limit and back to the middle. The
// splitter places the panes but does not own them.
#pragma once

#include "framework/WindowImpl.h"

#include <vector>

class Splitter : public CWindowImpl<Splitter> {
public:
    DECLARE_WND_CLASS_EX(L"SplitterBar", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE)

    BEGIN_MSG_MAP(Splitter)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
        MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
    END_MSG_MAP()

    Splitter() = default;
    ~Splitter() override;
    Splitter(const Splitter&) = delete;
    Splitter& operator=(const Splitter&) = delete;

    // Creates the bar hidden at bar (parent client coordinates); 0 when no
    // window was made.
    BOOL Create(HWND parent, const RECT& bar, UINT id);
    // Places the bar centred on the right edge of left; without a left pane
    // nothing is added.
    void AddPanes(HWND left, HWND right);
    // A pane kept at the bottom of the left column with its own height; it is
    // added as a left pane as well.
    void AddFixedPane(HWND pane);
    void SetLimits(int leftLimit, int rightMargin);
    // The owner's client area changed; area is what the bar spans vertically.
    void Resize(const RECT& area, BOOL repaint);
    // Shows or hides every pane and the bar.
    virtual BOOL ShowWindow(int nCmdShow);
    void Layout();
    void ToggleCollapse();

    int GetMinX() const { return m_MinX; }
    int GetMaxX() const { return m_MaxX; }
    bool IsCollapsed() const { return m_Collapsed; }
    bool IsDragging() const { return m_Dragging; }
    HWND GetToolTip() const { return m_pToolTip ? m_pToolTip->m_hWnd : nullptr; }

    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&) { return HTCLIENT; }
    LRESULT OnSetCursor(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDblClk(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }

private:
    void CreateToolTip();
    void SetToolRect(const RECT& area);
    void DrawTrackRects(const RECT* newRect, const RECT* oldRect);
    // A window's rectangle in the parent's client coordinates.
    RECT ParentRect(HWND window) const;
    // Moves the bar so its left edge is x (parent client coordinates),
    // keeping the top, bottom and width of m_BarRect.
    void MoveBarTo(int x);
    // The mouse position of a bar message, in screen coordinates.
    POINT ScreenPoint(LPARAM lParam) const;
    bool IsOnBar(LPARAM lParam) const;
    // The x of a bar message's drag, clamped to the limits (screen coordinates).
    int ClampDragX(LPARAM lParam, bool moving);
    bool RemoveParentClipChildren();
    void RestoreParentClipChildren(bool removed);

    CWindow m_Parent;
    UINT m_Id = 0;
    HCURSOR m_hCursor = nullptr;
    CWindow* m_pToolTip = nullptr;
    int m_BarWidth = 0;
    int m_LeftLimit = 0;
    int m_RightMargin = 0;
    int m_MinX = 0;
    int m_MaxX = 0;
    bool m_Collapsed = false;
    bool m_Dragging = false;
    int m_DragOffset = 0;
    bool m_RestoreClipChildren = false;
    RECT m_BarRect = {};
    RECT m_LastTrackRect = {};
    std::vector<HWND> m_LeftPanes;
    std::vector<HWND> m_RightPanes;
    std::vector<HWND> m_FixedPanes;
};
