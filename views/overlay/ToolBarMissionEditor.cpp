/*
 * Builds a vertical mission-editor tool bar pinned to its parent's right edge, plus two hidden
 * popup palettes: waypoint identities and alert kinds. SelectTool applies a command id to the
 * shared MissionPreviewData instance, opening or closing palettes and changing the waypoint and
 * alert button images to match. UpdateButtons reads that state back to enable and check buttons.
 * While shown, a palette holds mouse capture and focus: a press outside it hides it and replays
 * the press at that screen point. Create must run first; it also registers the bar as an observer
 * of the database found through the top-level window.
 */
#include "views/overlay/ToolBarMissionEditor.h"

#include <windowsx.h>
#undef SubclassWindow

#include <algorithm>

#include "core/QuendelError.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"

namespace {

constexpr int BarId = IDC_MISSION_TOOLBAR;
// This is the image count of the main bar's strip, used both when adding and when remapping it.
constexpr int StripImages = 7;
// Images 5 to 8 (identities) and 9 to 16 (alert kinds) by command.
constexpr UINT ImageBase = 32814;
// These set the size a palette is created at: for example, 8 buttons give 8 × 25 + 2 = 202 pixels
// wide.
constexpr int PaletteButtonWidth = 25;
constexpr int PaletteHeight = 28;

// Image numbers here count from the strip's start. SetUpButtons adds the index where the strip
// landed.
#define MTB_BUTTON(image, command, state, style) {image, command, state, style, {}, 0, 0}

// The four tools share one check group, so checking one unchecks the rest. Only the select tool
// starts checked.
const TBBUTTON BarButtons[ToolBarMissionEditor::ButtonCount] = {
    MTB_BUTTON(0, ID_PREVIEW_MISSION_EDITOR, TBSTATE_ENABLED, BTNS_CHECK),
    MTB_BUTTON(0, 0, TBSTATE_ENABLED, BTNS_SEP),
    MTB_BUTTON(1, ID_MISSION_TOOL_SELECT, TBSTATE_CHECKED, BTNS_CHECKGROUP),
    MTB_BUTTON(0, 0, TBSTATE_ENABLED, BTNS_SEP),
    MTB_BUTTON(2, ID_MISSION_TOOL_WAYPOINTS, 0, BTNS_CHECKGROUP),
    MTB_BUTTON(3, ID_MISSION_TOOL_ROUTES, 0, BTNS_CHECKGROUP),
    MTB_BUTTON(4, ID_MISSION_TOOL_ALERTS, 0, BTNS_CHECKGROUP),
};

// SelectTool takes the identity as a command's offset from ID_MISSION_WAYPOINT_UNKNOWN.
const TBBUTTON WaypointButtons[4] = {
    MTB_BUTTON(5, ID_MISSION_WAYPOINT_UNKNOWN, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(6, ID_MISSION_WAYPOINT_FRIENDLY, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(7, ID_MISSION_WAYPOINT_HOSTILE, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(8, ID_MISSION_WAYPOINT_NEUTRAL, TBSTATE_ENABLED, BTNS_BUTTON),
};

const TBBUTTON AlertButtons[8] = {
    MTB_BUTTON(9, ID_MISSION_ALERT_ANCHOR, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(10, ID_MISSION_ALERT_HAZARD, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(11, ID_MISSION_ALERT_BOUNDARY_LINE, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(12, ID_MISSION_ALERT_PHASE_LINE, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(13, ID_MISSION_ALERT_BUFFER, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(14, ID_MISSION_ALERT_CORRIDOR, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(15, ID_MISSION_ALERT_AREA_IN, TBSTATE_ENABLED, BTNS_BUTTON),
    MTB_BUTTON(16, ID_MISSION_ALERT_AREA_OUT, TBSTATE_ENABLED, BTNS_BUTTON),
};

#undef MTB_BUTTON

// Climbs GetParent until it returns null. A window with no parent is returned as is.
HWND TopMost(HWND window)
{
    HWND top = window;
    for (HWND up = ::GetParent(top); up; up = ::GetParent(top))
        top = up;
    return top;
}

// 96 DPI gives 1.0 and 120 DPI gives 1.25. Only the X factor is used for metrics.
void ScreenFactors(double* x, double* y)
{
    HDC screen = ::GetDC(nullptr);
    *x = ::GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    *y = ::GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ::ReleaseDC(nullptr, screen);
}

// Sizes, strip and buttons of a tool-bar control, as both bars set them up:
// false when a tool-bar message fails.
bool SetUpButtons(CWindow& bar, const MissionToolMetrics& metrics, int imageCount, const TBBUTTON* table, int count)
{
    // The control needs the structure size before any buttons are added.
    bar.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The control keeps buttons at least image + padding large: the padding
    // is what the button size leaves around the image.
    const int padding = metrics.buttonSize - metrics.imageSize;
    // Example: at factor 1.25, buttonSize is 28 and imageSize is 22, so the padding is 6.
    const LPARAM buttonSize = MAKELPARAM(metrics.buttonSize, metrics.buttonSize);
    bar.SendMessage(TB_SETPADDING, 0, MAKELPARAM(padding, padding));
    if (!bar.SendMessage(TB_SETBUTTONSIZE, 0, buttonSize) ||
        !bar.SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(metrics.imageSize, metrics.imageSize)))
        return false;
    bar.SendMessage(TB_SETBUTTONSIZE, 0, buttonSize);
    TBADDBITMAP strip = {CAtlModule::Get().GetResourceInstance(), UINT_PTR(metrics.bitmapId)};
    // TB_ADDBITMAP returns the index of the strip's first image, or -1 on failure.
    const LRESULT first = bar.SendMessage(TB_ADDBITMAP, WPARAM(imageCount), reinterpret_cast<LPARAM>(&strip));
    if (first == -1)
        return false;
    // The constant table is copied so the strip offset can be added without changing it.
    // Separators keep their iBitmap.
    TBBUTTON buttons[16];
    for (int i = 0; i < count && i < 16; ++i)
    {
        buttons[i] = table[i];
        if (!(buttons[i].fsStyle & BTNS_SEP))
            buttons[i].iBitmap += int(first);
    }
    const bool added = bar.SendMessage(TB_ADDBUTTONSA, WPARAM(count), reinterpret_cast<LPARAM>(buttons)) != 0;
    bar.SendMessage(TB_AUTOSIZE);
    return added;
}

// The strip mapped again to the button face colour when it changed.
void RemapStrip(CWindow& bar, COLORREF& lastFace, int bitmapId, int imageCount)
{
    // The strip is only replaced with itself when the button face colour has changed since
    // lastFace, so the control maps it to the new colour. Updating lastFace afterwards makes later
    // paints do nothing.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (face == lastFace)
        return;
    TBREPLACEBITMAP replace = {};
    replace.hInstOld = replace.hInstNew = CAtlModule::Get().GetResourceInstance();
    replace.nIDOld = replace.nIDNew = UINT_PTR(bitmapId);
    replace.nButtons = imageCount;
    bar.SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace));
    lastFace = face;
}

}  // namespace

MissionToolMetrics MissionToolMetricsFor(double factor, int smallBitmap, int largeBitmap)
{
    return {int(23 * factor), int(18 * factor), factor == 1.25 ? largeBitmap : smallBitmap};
}

// ---- Palettes

ToolBarPopup::ToolBarPopup()
{
    ScreenFactors(&m_DpiX, &m_DpiY);
    m_ButtonFace = ::GetSysColor(COLOR_BTNFACE);
}

// m_Capture is cleared first so that OnCaptureChanged does not take capture back during teardown.
// The window is unsubclassed before it is destroyed.
ToolBarPopup::~ToolBarPopup()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
    {
        m_Capture = 0;
        HWND window = m_hWnd;
        UnsubclassWindow(TRUE);
        ::DestroyWindow(window);
    }
}

// The palette is created hidden, with its right edge at x. Both calls pass 0,0, and
// PositionPalette moves it before it is shown.
BOOL ToolBarPopup::Create(HWND parent, int id, const TBBUTTON* buttons, int count, int smallBitmap, int largeBitmap,
                          int x, int y)
{
    m_Id = id;
    m_Buttons = buttons;
    m_Count = count;
    m_SmallBitmap = smallBitmap;
    m_LargeBitmap = largeBitmap;
    const RECT rect = {x - count * PaletteButtonWidth - 2, y, x, y + PaletteHeight};
    // Without WS_EX_TRANSPARENT: Wine paints the map over a transparent sibling.
    HWND bar = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLBARCLASSNAMEW, L"",
                                 WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                     CCS_NOPARENTALIGN | CCS_NORESIZE,
                                 rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!bar)
        return 0;
    // Subclassing routes the control's messages through this class's handlers before the tool
    // bar's own.
    SubclassWindow(bar);
    return SetUpButtons(*this, MissionToolMetricsFor(m_DpiX, smallBitmap, largeBitmap), count, buttons, count) ? 1
                                                                                                                : 0;
}

void ToolBarPopup::EnableButton(UINT command, BOOL enable)
{
    SendMessage(TB_ENABLEBUTTON, command, MAKELPARAM(enable ? TRUE : FALSE, 0));
}

void ToolBarPopup::Release()
{
    m_Capture = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Button releases pass through to the control. A press inside the client area drops capture and
// lets the control click the button. A press outside hides the palette. If the point lies within
// the top-level window, the press is replayed as the same mouse button at that screen point, so it
// reaches the window under it.
LRESULT ToolBarPopup::OnMouseButton(UINT msg, WPARAM, LPARAM lParam, BOOL& handled)
{
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)
    {
        handled = FALSE;
        return 0;
    }
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client;
    GetClientRect(&client);
    if (::PtInRect(&client, point))
    {
        Release();
        handled = FALSE;
        return 0;
    }
    ShowWindow(SW_HIDE);
    Release();
    ClientToScreen(&point);
    RECT top;
    ::GetWindowRect(TopMost(m_hWnd), &top);
    if (::PtInRect(&top, point))
    {
        DWORD button = MOUSEEVENTF_LEFTDOWN;
        if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK)
            button = MOUSEEVENTF_RIGHTDOWN;
        else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK)
            button = MOUSEEVENTF_MIDDLEDOWN;
        ::mouse_event(MOUSEEVENTF_ABSOLUTE | button, DWORD(point.x), DWORD(point.y), 0, ::GetMessageExtraInfo());
    }
    return 0;
}

// While m_Capture is set, losing capture takes it straight back. This way every press anywhere
// comes to OnMouseButton until the palette hides.
LRESULT ToolBarPopup::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (m_Capture)
    {
        ::SetCapture(m_hWnd);
        return 1;
    }
    handled = FALSE;
    return 0;
}

// Hiding sends WM_SHOWWINDOW, whose hide branch drops capture and returns focus.
LRESULT ToolBarPopup::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam == VK_ESCAPE)
        ShowWindow(SW_HIDE);
    return 0;
}

// On show, the palette saves the focus owner, takes focus so Escape reaches it, and captures the
// mouse. On hide, focus goes back only if the palette still holds it and the saved window still
// exists.
LRESULT ToolBarPopup::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (wParam)
    {
        m_SavedFocus = ::GetFocus();
        SetFocus();
        ::SetCapture(m_hWnd);
        m_Capture = 1;
        return 0;
    }
    Release();
    if (m_SavedFocus && ::IsWindow(m_SavedFocus) && ::GetFocus() == m_hWnd)
        ::SetFocus(m_SavedFocus);
    return 0;
}

// The strip is remapped before the control paints; handled = FALSE leaves the painting itself to
// the control.
LRESULT ToolBarPopup::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    RemapStrip(*this, m_ButtonFace, MissionToolMetricsFor(m_DpiX, m_SmallBitmap, m_LargeBitmap).bitmapId, m_Count);
    handled = FALSE;
    return 0;
}

// ---- The bar

ToolBarMissionEditor::ToolBarMissionEditor()
{
    ScreenFactors(&m_DpiX, &m_DpiY);
}

// The observer is removed first, so the database holds no pointer to a half-destroyed bar.
// Palettes are deleted before the bar's own window.
ToolBarMissionEditor::~ToolBarMissionEditor()
{
    if (m_Database)
        m_Database->RemoveObserver(this);
    DeletePalettes();
    if (m_hWnd && ::IsWindow(m_hWnd))
    {
        HWND window = m_hWnd;
        UnsubclassWindow(TRUE);
        ::DestroyWindow(window);
    }
}

void ToolBarMissionEditor::DeletePalettes()
{
    delete m_WaypointPalette;
    m_WaypointPalette = nullptr;
    delete m_AlertPalette;
    m_AlertPalette = nullptr;
}

// If creating or setting up the bar fails, it returns 0. If the palettes or the database fail, the
// error is reported, the palettes are deleted, and it still returns 1 without registering an
// observer.
BOOL ToolBarMissionEditor::Create(HWND parent)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    HWND bar = ::CreateWindowExW(WS_EX_TOPMOST, TOOLBARCLASSNAMEW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_RIGHT,
                                 0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(BarId)),
                                 CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!bar)
        return 0;
    SubclassWindow(bar);
    const MissionToolMetrics metrics = MissionToolMetricsFor(m_DpiX, IDB_MISSION_TOOL_IMAGES, IDB_MISSION_TOOLS_120DPI);
    if (!SetUpButtons(*this, metrics, StripImages, BarButtons, ButtonCount))
        return 0;
    // The strip was just mapped to this face colour. Mapping it again at the
    // first paint is no change on Windows, but Wine's replacement loads the
    // strip unmapped and loses its mask: disabled buttons became grey squares.
    m_ButtonFace = ::GetSysColor(COLOR_BTNFACE);
    RECT rows = {};
    // Asking for as many rows as buttons gives one column.
    SendMessage(TB_SETROWS, MAKEWPARAM(ButtonCount, TRUE), reinterpret_cast<LPARAM>(&rows));
    // One column at the parent's right edge, as wide as its buttons: the
    // control itself may lay a vertical bar out along the bottom.
    int width = 0;
    // The bar's width is the right edge of its widest item.
    for (int i = 0; i < ButtonCount; ++i)
    {
        RECT item = {};
        if (SendMessage(TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)))
            width = std::max(width, int(item.right));
    }
    RECT page = {};
    ::GetClientRect(parent, &page);
    SetWindowPos(nullptr, page.right - width, 0, width, page.bottom, SWP_NOZORDER | SWP_NOSENDCHANGING);

    m_WaypointPalette = new ToolBarPopup;
    m_AlertPalette = new ToolBarPopup;
    // The alert palette is only created when the waypoint palette succeeded.
    const bool palettes =
        m_WaypointPalette->Create(parent, IDC_WAYPOINT_PALETTE, WaypointButtons, 4, IDB_MISSION_TOOL_IMAGES,
                                  IDB_MISSION_TOOLS_120DPI, 0, 0) &&
        m_AlertPalette->Create(parent, IDC_ALERT_PALETTE, AlertButtons, 8, IDB_MISSION_TOOL_IMAGES,
                               IDB_MISSION_TOOLS_120DPI, 0, 0);
    if (palettes)
        m_Database = reinterpret_cast<MissionDatabase*>(::SendMessageW(TopMost(parent), WM_GET_MISSIONDATABASE, 0, 0));
    if (!palettes || !m_Database)
    {
        ReportError(nullptr, QuendelError::MemoryAllocationFailed);
        DeletePalettes();
        return 1;
    }
    m_Database->AddObserver(this);
    // The editor starts off, with the select tool, identity 0 and the hazard alert.
    MissionPreviewData* state = MissionPreviewData::Instance();
    state->SetEditorEnabled(FALSE);
    state->SetTool(ID_MISSION_TOOL_SELECT);
    state->SetWaypointIdentity(0);
    state->SetAlertTool(ID_MISSION_ALERT_HAZARD);
    return 1;
}

// Only SW_SHOW brings enables and images back in line with the shared state; other show commands
// leave them as they are.
BOOL ToolBarMissionEditor::ShowWindow(int nCmdShow)
{
    const BOOL result = CWindowImpl<ToolBarMissionEditor>::ShowWindow(nCmdShow);
    if (nCmdShow == SW_SHOW)
    {
        UpdateButtons();
        UpdateButtonImage(ID_MISSION_TOOL_WAYPOINTS);
        UpdateButtonImage(ID_MISSION_TOOL_ALERTS);
    }
    return result;
}

void ToolBarMissionEditor::Enable(BOOL enable)
{
    m_Enabled = enable ? 1 : 0;
    UpdateButtons();
}

bool ToolBarMissionEditor::IsShown(const ToolBarPopup* palette)
{
    return palette && palette->IsWindow() && palette->IsWindowVisible();
}

void ToolBarMissionEditor::Hide(ToolBarPopup* palette)
{
    if (palette && palette->IsWindow())
        palette->ShowWindow(SW_HIDE);
}

// A palette command hides its palette and stores the identity or alert kind. The editor toggle
// flips the editor and resets any set tool to select. The waypoint or alert tool hides the other
// palette, then positions and shows its own. Select and routes only set the tool.
void ToolBarMissionEditor::SelectTool(UINT id)
{
    MissionPreviewData* state = MissionPreviewData::Instance();
    if (id >= ID_MISSION_WAYPOINT_UNKNOWN && id <= ID_MISSION_WAYPOINT_NEUTRAL)
    {
        Hide(m_WaypointPalette);
        state->SetWaypointIdentity(int(id - ID_MISSION_WAYPOINT_UNKNOWN));
        UpdateButtonImage(ID_MISSION_TOOL_WAYPOINTS);
    }
    else if (id >= ID_MISSION_ALERT_ANCHOR && id <= ID_MISSION_ALERT_AREA_OUT)
    {
        Hide(m_AlertPalette);
        state->SetAlertTool(id);
        UpdateButtonImage(ID_MISSION_TOOL_ALERTS);
    }
    else if (id == ID_PREVIEW_MISSION_EDITOR)
    {
        state->SetEditorEnabled(!state->IsEditorEnabled());
        if (state->GetTool() != 0)
            state->SetTool(ID_MISSION_TOOL_SELECT);
        UpdateButtons();
    }
    else if (id == ID_MISSION_TOOL_SELECT || id == ID_MISSION_TOOL_ROUTES)
    {
        state->SetTool(id);
    }
    else if (id == ID_MISSION_TOOL_WAYPOINTS || id == ID_MISSION_TOOL_ALERTS)
    {
        const bool waypoints = id == ID_MISSION_TOOL_WAYPOINTS;
        state->SetTool(id);
        Hide(waypoints ? m_AlertPalette : m_WaypointPalette);
        PositionPalette(id);
        ToolBarPopup* palette = waypoints ? m_WaypointPalette : m_AlertPalette;
        if (palette && palette->IsWindow())
            palette->ShowWindow(SW_SHOW);
    }
}

// The editor toggle follows m_Enabled alone, while tools and palette buttons need m_Enabled and
// the editor on. The anchor and hazard alert buttons are not touched here.
void ToolBarMissionEditor::UpdateButtons()
{
    if (!m_hWnd)
        return;
    SendMessage(TB_ENABLEBUTTON, ID_PREVIEW_MISSION_EDITOR, MAKELPARAM(m_Enabled ? TRUE : FALSE, 0));
    const MissionPreviewData* state = MissionPreviewData::Instance();
    const BOOL on = m_Enabled && state->IsEditorEnabled() ? TRUE : FALSE;
    if (m_AlertPalette)
        for (UINT id : {ID_MISSION_ALERT_AREA_IN, ID_MISSION_ALERT_AREA_OUT, ID_MISSION_ALERT_BOUNDARY_LINE,
                        ID_MISSION_ALERT_PHASE_LINE, ID_MISSION_ALERT_BUFFER, ID_MISSION_ALERT_CORRIDOR})
            m_AlertPalette->EnableButton(id, on);
    if (m_WaypointPalette)
        for (UINT id : {ID_MISSION_WAYPOINT_FRIENDLY, ID_MISSION_WAYPOINT_HOSTILE, ID_MISSION_WAYPOINT_NEUTRAL,
                        ID_MISSION_WAYPOINT_UNKNOWN})
            m_WaypointPalette->EnableButton(id, on);
    for (UINT id : {ID_MISSION_TOOL_SELECT, ID_MISSION_TOOL_WAYPOINTS, ID_MISSION_TOOL_ROUTES, ID_MISSION_TOOL_ALERTS})
        SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(on, 0));
    // Checking the current tool unchecks the rest of its group.
    SendMessage(TB_CHECKBUTTON, state->GetTool(), MAKELPARAM(TRUE, 0));
    SendMessage(TB_CHECKBUTTON, ID_PREVIEW_MISSION_EDITOR, MAKELPARAM(state->IsEditorEnabled() ? TRUE : FALSE, 0));
}

// The image index is the command id minus ImageBase. For waypoints, the identity is first added to
// ID_MISSION_WAYPOINT_UNKNOWN, so identity 2 shows the image two past UNKNOWN's. Any other id
// returns without redrawing.
void ToolBarMissionEditor::UpdateButtonImage(UINT id)
{
    if (!m_hWnd)
        return;
    const MissionPreviewData* state = MissionPreviewData::Instance();
    int image = 0;
    if (id == ID_MISSION_TOOL_WAYPOINTS)
        image = int(state->GetWaypointIdentity() + ID_MISSION_WAYPOINT_UNKNOWN - ImageBase);
    else if (id == ID_MISSION_TOOL_ALERTS)
        image = int(state->GetAlertTool() - ImageBase);
    else
        return;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SendMessage(TB_CHANGEBITMAP, id, MAKELPARAM(image, 0));
}

int ToolBarMissionEditor::CommandToIndex(UINT id) const
{
    return int(SendMessage(TB_COMMANDTOINDEX, id));
}

// The palette's right edge goes on the button's left edge, in the parent's coordinates, raised by
// SM_CYEDGE. It is then put on top of its siblings.
void ToolBarMissionEditor::PositionPalette(UINT id)
{
    const int index = CommandToIndex(id);
    if (index < 0)
        return;
    ToolBarPopup* palette = id == ID_MISSION_TOOL_WAYPOINTS ? m_WaypointPalette : m_AlertPalette;
    if (!palette || !palette->IsWindow())
        return;
    RECT button = {};
    SendMessage(TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&button));
    ::MapWindowPoints(m_hWnd, GetParent(), reinterpret_cast<POINT*>(&button), 2);
    RECT client = {};
    palette->GetClientRect(&client);
    palette->SetWindowPos(HWND_TOP, button.left - client.right, button.top - ::GetSystemMetrics(SM_CYEDGE), 0, 0,
                          SWP_NOSIZE);
}

// Only ids from ID_MISSION_WAYPOINT_UNKNOWN to ID_MISSION_TOOL_ALERTS get text. The text is the
// string resource whose id is the command id, given as hinst plus MAKEINTRESOURCE, in both the
// wide and ANSI forms.
LRESULT ToolBarMissionEditor::OnGetDispInfo(NMHDR* header)
{
    const UINT id = UINT(header->idFrom);
    if (id < ID_MISSION_WAYPOINT_UNKNOWN || id > ID_MISSION_TOOL_ALERTS)
        return 0;
    const HINSTANCE instance = CAtlModule::Get().GetResourceInstance();
    if (header->code == TTN_GETDISPINFOW)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->hinst = instance;
        info->lpszText = MAKEINTRESOURCEW(id);
    }
    else if (header->code == TTN_GETDISPINFOA)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->hinst = instance;
        info->lpszText = MAKEINTRESOURCEA(id);
    }
    return 0;
}

bool ToolBarMissionEditor::IsChecked(UINT id) const
{
    return SendMessage(TB_ISBUTTONCHECKED, id) != 0;
}

// TB_HITTEST is negative off a button or on a separator; both give 0.
UINT ToolBarMissionEditor::CommandAt(LPARAM lParam) const
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int index = int(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    if (index < 0)
        return 0;
    TBBUTTON button = {};
    if (!SendMessage(TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return UINT(button.idCommand);
}

// The bar keeps its width and top, is pinned again to the parent's right edge, and its height
// becomes HIWORD(lParam) less its top.
LRESULT ToolBarMissionEditor::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    RECT bar = {}, parent = {};
    GetWindowRect(&bar);
    ::MapWindowPoints(nullptr, GetParent(), reinterpret_cast<POINT*>(&bar), 2);
    ::GetClientRect(GetParent(), &parent);
    const int width = bar.right - bar.left;
    SetWindowPos(nullptr, parent.right - width, bar.top, width, HIWORD(lParam) - bar.top,
                 SWP_NOZORDER | SWP_NOSENDCHANGING);
    return 0;
}

// Pressing the alerts button while it is already checked toggles its palette here. handled = TRUE
// then keeps the control from processing the press. For the checked waypoints button, the press
// sends the command but is left to the control.
LRESULT ToolBarMissionEditor::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const UINT id = CommandAt(lParam);
    handled = FALSE;
    if (id == ID_MISSION_TOOL_WAYPOINTS && IsChecked(id))
    {
        SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(m_hWnd));
    }
    else if (id == ID_MISSION_TOOL_ALERTS && IsChecked(id))
    {
        if (IsShown(m_AlertPalette))
            Hide(m_AlertPalette);
        else
            SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(m_hWnd));
        handled = TRUE;
    }
    return 0;
}

// Releasing the checked waypoints button hides its palette if it is shown, or else sends the
// command again. Releasing alerts only hides a palette that is still shown.
LRESULT ToolBarMissionEditor::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const UINT id = CommandAt(lParam);
    handled = FALSE;
    if (id == ID_MISSION_TOOL_WAYPOINTS && IsChecked(id))
    {
        if (IsShown(m_WaypointPalette))
            Hide(m_WaypointPalette);
        else
            SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(m_hWnd));
    }
    else if (id == ID_MISSION_TOOL_ALERTS && IsChecked(id) && IsShown(m_AlertPalette))
    {
        Hide(m_AlertPalette);
    }
    return 0;
}

LRESULT ToolBarMissionEditor::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    RemapStrip(*this, m_ButtonFace,
               MissionToolMetricsFor(m_DpiX, IDB_MISSION_TOOL_IMAGES, IDB_MISSION_TOOLS_120DPI).bitmapId, StripImages);
    handled = FALSE;
    return 0;
}

// Commands, including those sent from the mouse handlers, go to the parent, and its result is
// returned.
LRESULT ToolBarMissionEditor::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    return ::SendMessageW(GetParent(), WM_COMMAND, wParam, lParam);
}
