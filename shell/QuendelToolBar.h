// The main window's tool bar: 14 buttons and the vector detail-level list,
// scaled with the screen's resolution, its bitmap kept in step with the
// button-face colour. The detail-level choice reaches the parent as
// WM_COMMAND ID_PREVIEW_DETAIL_LEVEL with the combo box window in lParam.
#pragma once

#include "framework/Framework.h"

class QuendelToolBar : public CWindowImpl<QuendelToolBar>
{
public:
    BEGIN_MSG_MAP(QuendelToolBar)
        COMMAND_ID_HANDLER(500, OnDetailComboCommand)
        MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    END_MSG_MAP()

    // The entries of the button table.
    static constexpr int ButtonCount = 23;
    // Images in each tool-bar bitmap.
    static constexpr int ImageCount = 15;

    // Button, image size and bitmap resource for a screen scale (pixels per
    // logical inch / 96).
    struct Metrics
    {
        int buttonSize;
        int imageSize;
        int bitmapId;
    };
    static Metrics MetricsFor(double xScale);

    // Reads the scale factors from the screen.
    QuendelToolBar();
    ~QuendelToolBar() override;
    QuendelToolBar(const QuendelToolBar&) = delete;
    QuendelToolBar& operator=(const QuendelToolBar&) = delete;

    BOOL Create(HWND parent, HINSTANCE instance);
    // Disabled buttons are shown indeterminate; the checked bit is kept.
    // ID_PREVIEW_DETAIL_LEVEL enables or disables the combo box.
    void EnableButton(UINT command, BOOL disable);
    // Index of the detail-level button, or -1.
    int FindButton();

    double m_XScale = 0;
    double m_YScale = 0;
    CWindow* m_pDetailCombo = nullptr;
    HWND m_hToolTip = nullptr;
    COLORREF m_BtnFaceColor = 0;

private:
    BOOL CreateDetailCombo(int buttonIndex);
    BOOL CreateToolTip();
    LRESULT OnDetailComboCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnActivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnWindowPosChanging(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    HINSTANCE m_hInstance = nullptr;
};
