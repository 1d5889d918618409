/*
 * Wraps a common-controls status bar with three panes. Create makes the window and subclasses it
 * so that WM_SIZE reaches OnSize; it then lays out the panes and writes the idle texts, and OnSize
 * repeats the layout on each resize. Texts built here pass through the shared m_Text buffer, so
 * each setter overwrites what the previous one left there. While SetIcon shows the preview icon,
 * m_IconShown makes the count pane blank and leaves pane 2 to the icon.
 */
#include "shell/controls/QuendelStatusBar.h"

#include "core/CoordinateConversions.h"
#include "core/Preferences.h"
#include "core/TextFunctions.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// WS_CHILD | SBARS_TOOLTIPS | SBARS_SIZEGRIP, not visible.
constexpr DWORD StatusBarStyle = 0x40000900;
// Below 180 / pi, as the positions have always been shown.
constexpr double DegreesPerRadian = 57.2957795130823;
}

// The bar owns its window and the icon last set by SetIcon.
QuendelStatusBar::~QuendelStatusBar()
{
    if (IsWindow())
        DestroyWindow();
    if (m_Icon)
        DestroyIcon(m_Icon);
}

BOOL QuendelStatusBar::Create(HWND parent, HINSTANCE instance)
{
    m_hInstance = instance;
    InitCommonControls();
    HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", StatusBarStyle, 0, 0, 0, 0, parent, nullptr, instance,
                               nullptr);
    if (!bar)
        return FALSE;
    // Subclassing sets m_hWnd, which GetClientRect and every later SendMessage use.
    SubclassWindow(bar);
    RECT client;
    if (!GetClientRect(&client))
        return FALSE;
    SetPaneWidths(client);
    SetIdleText();
    return TRUE;
}

void QuendelStatusBar::SetText(std::string text)
{
    lstrcpynA(m_Text, text.c_str(), sizeof m_Text);
    // The text pointer for the pane and the tool tip is the member buffer.
    SendMessage(SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(m_Text));
    SendMessage(SB_SETTIPTEXTA, 0, reinterpret_cast<LPARAM>(m_Text));
}

void QuendelStatusBar::SetText(UINT stringId)
{
    // The buffer is emptied first so a failed LoadStringA yields an empty text rather than the
    // previous one.
    m_Text[0] = '\0';
    LoadStringA(m_hInstance, stringId, m_Text, sizeof m_Text);
    SetText(std::string(m_Text));
}

void QuendelStatusBar::SetPaneText(int pane, std::string text)
{
    SendMessage(SB_SETTEXTA, pane, reinterpret_cast<LPARAM>(text.c_str()));
}

void QuendelStatusBar::SetPaneText(int pane, UINT stringId)
{
    m_Text[0] = '\0';
    LoadStringA(m_hInstance, stringId, m_Text, sizeof m_Text);
    SetPaneText(pane, std::string(m_Text));
}

void QuendelStatusBar::SetItemCount(int count)
{
    // While the icon is shown the count pane is emptied instead of counted.
    if (m_IconShown)
        m_Text[0] = '\0';
    else
        std::snprintf(m_Text, sizeof m_Text, "Item Count: %i", count);
    SetPaneText(1, std::string(m_Text));
}

void QuendelStatusBar::SetTotalSize(int bytes)
{
    if (m_IconShown)
        return;
    static const char prefix[] = "Total Size: ";
    if (bytes == 0) {
        lstrcpynA(m_Text, "Total Size: 0.00 KB", sizeof m_Text);
    } else {
        std::strcpy(m_Text, prefix);
        // The prefix is 12 characters, leaving 68 bytes of the buffer for the formatted kilobytes
        // with two decimals.
        const int used = sizeof prefix - 1;
        FormatByteCountAsKilobytes(bytes, m_Text + used, sizeof m_Text - used, 2);
    }
    SetPaneText(2, std::string(m_Text));
}

void QuendelStatusBar::SetStatus(UINT stringId, int count, int bytes)
{
    SetText(stringId);
    SetItemCount(count);
    SetTotalSize(bytes);
}

void QuendelStatusBar::SetIdleText()
{
    SetText(static_cast<UINT>(IDS_STATUS_IDLE));
    SetPaneText(1, std::string());
    SetPaneText(2, std::string());
}

void QuendelStatusBar::SetPaneWidths(const RECT& client)
{
    int* edges = static_cast<int*>(std::calloc(3, sizeof(int)));
    if (!edges)
        return;
    // Right edges of the three panes: for a client width of 800 they are 554, 654 and 800, so pane
    // 1 is 100 pixels wide and pane 2 takes the last 146.
    edges[0] = client.right - 246;
    edges[1] = client.right - 146;
    edges[2] = client.right;
    SendMessage(SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    std::free(edges);
}

void QuendelStatusBar::SetPosition(double latitude, double longitude)
{
    int grid = GetCoordGridPreference();
    if (grid == CoordGridPreference::LatLon) {
        SetPaneText(0, FormatLatLon(latitude * DegreesPerRadian, longitude * DegreesPerRadian));
        return;
    }
    MgrsReference reference = {};
    // The coordinates stay in radians here; any preference other than LatLon is passed as the MGRS
    // lettering.
    LatLonToMgrs(latitude, longitude, 1, MgrsPolarAuto, grid, &reference);
    SetPaneText(0, FormatMgrs(reference));
}

void QuendelStatusBar::SetIcon(BOOL show, float xScale, float yScale)
{
    m_IconShown = show;
    HICON icon = nullptr;
    if (show) {
        // The pixel size shrinks as the scale grows, e.g. an xScale of 2 gives a width of 16.
        icon = static_cast<HICON>(LoadImageW(m_hInstance, MAKEINTRESOURCEW(IDI_PREVIEW_SCALE), IMAGE_ICON,
                                             static_cast<int>(32 / xScale), static_cast<int>(16 / yScale),
                                             LR_DEFAULTCOLOR));
    }
    // The new icon, or null to remove it, is handed to pane 2 before the old handle is destroyed,
    // so the control never holds a destroyed icon.
    SendMessage(SB_SETICON, 2, reinterpret_cast<LPARAM>(icon));
    if (m_Icon)
        DestroyIcon(m_Icon);
    m_Icon = icon;
}

std::string QuendelStatusBar::GetPaneText(int pane) const
{
    // The high word of the result carries the drawing type, so only the low word is the length;
    // one extra byte holds the terminator.
    int length = LOWORD(SendMessage(SB_GETTEXTLENGTHA, pane));
    std::string text(length + 1, '\0');
    SendMessage(SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string QuendelStatusBar::GetTipText() const
{
    char text[256] = {};
    // The low word of wParam is the pane and the high word is the buffer size.
    SendMessage(SB_GETTIPTEXTA, MAKEWPARAM(0, sizeof text), reinterpret_cast<LPARAM>(text));
    return text;
}

LRESULT QuendelStatusBar::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // SetPaneWidths reads only the right edge, which is the new width; handled is set FALSE so the
    // control's own sizing also runs.
    RECT client = {0, 0, LOWORD(lParam), 0};
    SetPaneWidths(client);
    handled = FALSE;
    return 0;
}
