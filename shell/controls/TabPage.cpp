/*
 * Creates a page window as a visible child with a fixed extended style. Show only forwards to the
 * window, and notifications are requested in ANSI form.
 */
#include "shell/controls/TabPage.h"

namespace {
// WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_WINDOWEDGE
constexpr DWORD PageExStyle = 0x128;
}

bool TabPage::Create(HWND parent, const RECT& rect, UINT id)
{
    return CWindowImpl<TabPage>::Create(parent, rect, nullptr, WS_CHILD | WS_VISIBLE, PageExStyle, id) != nullptr;
}

BOOL TabPage::Show(int nCmdShow)
{
    return CWindow::ShowWindow(nCmdShow);
}

LRESULT TabPage::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    return NFR_ANSI;
}
