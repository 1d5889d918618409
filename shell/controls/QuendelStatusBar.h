// The main window's status bar: pane 0 the status text (or the cursor
// position over a preview), pane 1 the object count, pane 2 the total size
// or the preview's icon. Texts are in the ANSI code page.
#pragma once

#include "framework/Framework.h"

#include <string>

class QuendelStatusBar : public CWindowImpl<QuendelStatusBar>
{
public:
    BEGIN_MSG_MAP(QuendelStatusBar)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
    END_MSG_MAP()

    QuendelStatusBar() = default;
    ~QuendelStatusBar() override;
    QuendelStatusBar(const QuendelStatusBar&) = delete;
    QuendelStatusBar& operator=(const QuendelStatusBar&) = delete;

    // A hidden status bar with a size grip and tool tips, its panes laid out
    // and the idle texts written; 0 when it cannot be made.
    BOOL Create(HWND parent, HINSTANCE instance);

    // Pane 0's text and tool tip; longer texts are cut at 79 characters.
    void SetText(std::string text);
    void SetText(UINT stringId);
    // One pane's text, without tool tip.
    void SetPaneText(int pane, std::string text);
    void SetPaneText(int pane, UINT stringId);
    void SetItemCount(int count);
    void SetTotalSize(int bytes);
    void SetStatus(UINT stringId, int count, int bytes);
    void SetIdleText();
    void SetPaneWidths(const RECT& client);
    // Radians; shown in the coordinate grid the user chose.
    void SetPosition(double latitude, double longitude);
    // Icon 244 in pane 2 at (32 / xScale) x (16 / yScale) pixels, or none.
    void SetIcon(BOOL show, float xScale, float yScale);

    // The text of a pane and pane 0's tool tip, as the control holds them.
    std::string GetPaneText(int pane) const;
    std::string GetTipText() const;

    HINSTANCE m_hInstance = nullptr;
    char m_Text[80] = {};
    BOOL m_IconShown = FALSE;

private:
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    HICON m_Icon = nullptr;
};
