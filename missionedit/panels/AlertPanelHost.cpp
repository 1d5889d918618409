/*
 * Hosts the common alert panel above one kind panel chosen by alert type, with an etched separator
 * between them. For number 0 a centred "multiple alerts" text replaces both. OnCreate creates
 * every panel hidden, aligns all labels to the widest shift, builds the text and separator, and
 * stacks the kind panels below the separator. SetAlert fills the common panel, picks and fills a
 * kind panel through PanelForType, and resizes the host with FitToPanels. m_PanelOrder lists a
 * null slot, the common panel and the current kind panel; Tab keys and APN_TABOUT walk it, and
 * reaching slot 0 hands the focus back to the parent.
 */
#include "missionedit/panels/AlertPanelHost.h"

#include "core/Enumeration.h"
#include "framework/Module.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "shell/controls/ShellMessages.h"

#include <algorithm>

namespace {

SIZE DialogFrame()
{
    // The dialog frame sizes serve as margins around and between the panels.
    return SIZE{::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME)};
}

// The window rectangle in the parent's client coordinates.
RECT RectIn(HWND window, HWND parent)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool ShiftDown()
{
    // A negative SHORT means the high bit is set, so Shift is down.
    return ::GetKeyState(VK_SHIFT) < 0;
}

// An EnumChildWindows callback. The MSG carries the original wParam and lParam to each descendant,
// and returning TRUE keeps the enumeration going.
BOOL CALLBACK SendNcPaint(HWND window, LPARAM message)
{
    const MSG* paint = reinterpret_cast<const MSG*>(message);
    ::SendMessageW(window, WM_NCPAINT, paint->wParam, paint->lParam);
    return TRUE;
}

} // namespace

AlertSpecificControl::~AlertSpecificControl()
{
    // The windows are destroyed before the font they use is deleted.
    if (IsWindow())
        DestroyWindow();
    if (m_Font)
        ::DeleteObject(m_Font);
}

BOOL AlertSpecificControl::Create(HWND parent, const RECT& rect, UINT id)
{
    CWindowImpl::Create(parent, rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP,
                        WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT, id);
    // Success is judged by whether the window now exists.
    return IsWindow();
}

std::vector<AlertSpecificBase*> AlertSpecificControl::KindPanels()
{
    // OnCreate gives these panels consecutive ids from IDC_ALERT_AREA_PANEL in this order.
    return {&m_AreaPanel, &m_CirclePanel, &m_LinePanel, &m_PositionPanel, &m_RectanglePanel, &m_TimePanel};
}

LRESULT AlertSpecificControl::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    const SIZE d = DialogFrame();
    m_Font = CreateAlertPanelFont(m_hWnd);
    m_MissionDatabase = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOT), WM_GET_MISSIONDATABASE, 0, 0));

    RECT client;
    GetClientRect(&client);
    ::OffsetRect(&client, d.cx - client.left, d.cy - client.top);
    // Without WS_VISIBLE the common panel starts hidden. Panels size themselves in their own
    // OnCreate, so the rectangle only places them at one dialog frame from the corner.
    m_CommonPanel.Create(m_hWnd, client, nullptr, WS_CHILD | WS_TABSTOP, 0, IDC_ALERT_COMMON_PANEL);
    int id = IDC_ALERT_AREA_PANEL;
    for (AlertSpecificBase* panel : KindPanels()) {
        // Style 0 makes ATL use CControlWinTraits' default style, which includes WS_VISIBLE; that
        // is why each panel is hidden right away.
        panel->Create(m_hWnd, client, nullptr, 0, 0, id++);
        panel->ShowWindow(SW_HIDE);
    }
    // The labels of all panels end at one column.
    int shift = m_CommonPanel.GetLabelShift();
    for (AlertSpecificBase* panel : KindPanels())
        shift = std::max(shift, panel->GetLabelShift());
    // For example, if the common panel needs 0 and the circle and rectangle panels need 6 and 10,
    // every panel is shifted to 10.
    m_CommonPanel.AlignLabels(shift);
    for (AlertSpecificBase* panel : KindPanels())
        panel->AlignLabels(shift);

    // The several-alerts text stands about in the middle of the common panel's place.
    RECT r = RectIn(m_CommonPanel, m_hWnd);
    const CString text(MissionMessage(IDS_MULTIPLE_ALERTS_SELECTED).c_str());
    RECT r2 = r;
    HDC dc = m_CommonPanel.GetDC();
    HGDIOBJ previous = ::SelectObject(dc, m_Font);
    ::DrawTextW(dc, text, text.GetLength(), &r2, DT_CALCRECT | DT_CENTER);
    ::SelectObject(dc, previous);
    m_CommonPanel.ReleaseDC(dc);
    const int lineHeight = r2.bottom - r2.top;
    // The number of line breaks is half the panel height in lines, rounded. A 100-pixel panel with
    // 13-pixel lines gives (100 + 13) / 2 / 13 = 4. A zero line height adds no breaks.
    const int breaks = lineHeight > 0 ? (((r.bottom - r.top) + lineHeight) / 2) / lineHeight : 0;
    CString centred;
    for (int i = 0; i < breaks; ++i)
        centred += L"\r\n";
    centred += text;
    HINSTANCE instance = CAtlModule::Get().GetModuleInstance();
    // The text starts hidden and covers the common panel's place; SetAlert(0) shows it.
    m_MultipleText = ::CreateWindowExW(0, L"Static", centred, WS_CHILD | SS_CENTER, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ALERT_MULTIPLE_TEXT)),
                                       instance, nullptr);
    m_MultipleText.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), TRUE);

    // A band one dialog frame high, one frame below the common panel and as wide as it.
    RECT line = {d.cx, r.bottom + d.cy, d.cx + (r.right - r.left), r.bottom + 2 * d.cy};
    m_Separator = ::CreateWindowExW(0, L"Static", L"",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_ETCHEDHORZ,
                                    line.left, line.top, line.right - line.left, line.bottom - line.top, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ALERT_SEPARATOR)), instance,
                                    nullptr);
    // Every kind panel sits at the same spot below the separator; only one is shown at a time.
    for (AlertSpecificBase* panel : KindPanels())
        panel->SetWindowPos(nullptr, d.cx, line.bottom + d.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Slot 0 stands for the parent, slot 1 is the common panel, and SetAlert appends the kind
    // panel as slot 2.
    m_PanelOrder = {nullptr, m_CommonPanel.m_hWnd};

    RECT all = RectIn(m_CommonPanel, m_hWnd);
    // Every child with an id in this range is included, so the first size fits the largest kind
    // panel.
    for (int child = IDC_ALERT_MULTIPLE_TEXT; child <= IDC_ALERT_TIME_PANEL; ++child) {
        if (HWND window = GetDlgItem(child)) {
            RECT rect = RectIn(window, m_hWnd);
            ::UnionRect(&all, &all, &rect);
        }
    }
    ::InflateRect(&all, d.cx, d.cy);
    // InflateRect adds a frame on each side, and one more frame is added to the width and height.
    SetWindowPos(nullptr, 0, 0, all.right - all.left + d.cx, all.bottom - all.top + d.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

AlertSpecificBase* AlertSpecificControl::PanelForType(const AlertType* type)
{
    // Types are compared by identity with the AlertType constants. Any other type gives null, and
    // the common panel is shown alone.
    if (type == &AlertType::Anchor || type == &AlertType::Hazard)
        return &m_CirclePanel;
    if (type == &AlertType::BoundaryLine || type == &AlertType::PhaseLine)
        return &m_LinePanel;
    if (type == &AlertType::PositionError1D || type == &AlertType::PositionError2D ||
        type == &AlertType::PositionError3D)
        return &m_PositionPanel;
    if (type == &AlertType::BufferZone || type == &AlertType::Corridor)
        return &m_RectanglePanel;
    if (type == &AlertType::TimeDate)
        return &m_TimePanel;
    if (type == &AlertType::Area)
        return &m_AreaPanel;
    return nullptr;
}

void AlertSpecificControl::SetAlert(unsigned number)
{
    // The number is kept so Show can refill the panels later.
    m_CurrentNumber = number;
    // Number 0 stands for several selected alerts: the text is shown in place of the common panel.
    if (number == 0) {
        m_MultipleText.ShowWindow(SW_SHOW);
        m_CommonPanel.ShowWindow(SW_HIDE);
        ShowCommonPanelAlone();
        return;
    }
    m_MultipleText.ShowWindow(SW_HIDE);
    m_CommonPanel.ShowWindow(SW_SHOW);
    m_CommonPanel.SetAlert(number);
    // A size of 3 means an earlier kind panel still holds slot 2, so it is removed before a new
    // one is appended.
    if (m_PanelOrder.size() == 3)
        m_PanelOrder.pop_back();

    Alert* alert = m_MissionDatabase ? m_MissionDatabase->GetAlertDatabase()->GetAlert(number) : nullptr;
    m_NextPanel = alert ? PanelForType(alert->GetType()) : nullptr;
    // A missing alert, or one of an unknown type, leaves only the common panel.
    if (!m_NextPanel) {
        ShowCommonPanelAlone();
        return;
    }
    m_Separator.ShowWindow(SW_SHOW);
    m_PanelOrder.push_back(m_NextPanel->m_hWnd);
    m_NextPanel->SetAlert(number);
    // Visibility is swapped only when the kind changes; a panel of the same kind is just refilled.
    if (m_NextPanel != m_CurrentPanel) {
        if (m_CurrentPanel)
            m_CurrentPanel->ShowWindow(SW_HIDE);
        m_NextPanel->ShowWindow(SW_SHOW);
        m_CurrentPanel = m_NextPanel;
    }
    FitToPanels(m_CurrentPanel);
}

void AlertSpecificControl::ShowCommonPanelAlone()
{
    m_Separator.ShowWindow(SW_HIDE);
    if (m_CurrentPanel)
        m_CurrentPanel->ShowWindow(SW_HIDE);
    m_CurrentPanel = nullptr;
    FitToPanels(nullptr);
}

void AlertSpecificControl::FitToPanels(AlertSpecificBase* kindPanel)
{
    const SIZE d = DialogFrame();
    RECT all = RectIn(m_CommonPanel, m_hWnd);
    if (kindPanel) {
        RECT kind = RectIn(*kindPanel, m_hWnd);
        ::UnionRect(&all, &all, &kind);
    }
    ::InflateRect(&all, d.cx, d.cy);
    // The host's size covers the common panel and, when shown, the kind panel, plus the frame
    // margins.
    SetWindowPos(nullptr, 0, 0, all.right - all.left + d.cx, all.bottom - all.top + d.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL AlertSpecificControl::Show(int nCmdShow)
{
    const BOOL result = ShowWindow(nCmdShow);
    // Only an exact SW_SHOW refills the panels, so values changed while hidden appear again.
    if (nCmdShow == SW_SHOW)
        SetAlert(m_CurrentNumber);
    return result;
}

void AlertSpecificControl::Reset()
{
    // After a reset, alert 1 is selected and shown.
    m_CurrentNumber = 1;
    m_CommonPanel.Reset();
    for (AlertSpecificBase* panel : KindPanels())
        panel->Reset();
    SetAlert(1);
}

LRESULT AlertSpecificControl::OnEditCommand(WORD code, WORD id, HWND control, BOOL&)
{
    // Commands go to the kind panel shown; with none, they are dropped.
    if (!m_CurrentPanel)
        return 0;
    return m_CurrentPanel->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

size_t AlertSpecificControl::NextPanel(size_t start) const
{
    const size_t count = m_PanelOrder.size();
    const bool backwards = ShiftDown();
    size_t index = start;
    do {
        // This is the same cycle as MoveFocus, except that slot 0 always ends the walk. Order
        // {null, common, circle} from slot 0 gives 1 forward and 2 backward, skipping hidden
        // panels.
        index = backwards ? (index == 0 ? count - 1 : index - 1) : (index + 1 == count ? 0 : index + 1);
    } while (index != 0 && !::IsWindowVisible(m_PanelOrder[index]));
    return index;
}

LRESULT AlertSpecificControl::OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Keys other than Tab end here.
    if (wParam != VK_TAB)
        return 0;
    // With only slot 0 there is no panel to enter, so Tab goes on.
    if (m_PanelOrder.size() <= 1) {
        handled = FALSE;
        return 0;
    }
    // The key-down is re-sent to the panel found. The focus is not yet inside that panel, so its
    // MoveFocus picks its first stop (or last, with Shift). If no panel is visible, the key goes
    // to the parent.
    const size_t index = NextPanel(0);
    ::SendMessageW(index == 0 ? GetParent().m_hWnd : m_PanelOrder[index], msg, wParam, lParam);
    return 0;
}

LRESULT AlertSpecificControl::OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    const auto* notify = reinterpret_cast<const AlertPanelNotify*>(lParam);
    // Number choices from the common panel are passed straight up to the page.
    if (notify->code == APN_NUMBERSELECTED)
        return ::SendMessageW(GetParent(), msg, wParam, lParam);
    if (m_PanelOrder.size() <= 1) {
        handled = FALSE;
        return 0;
    }
    // Other codes, and tab-outs caused by keys other than Tab, stop here.
    if (notify->code != APN_TABOUT || notify->key != VK_TAB)
        return 0;
    // The sender's slot is found; an unknown sender counts as the last slot.
    size_t start = m_PanelOrder.size() - 1;
    for (size_t i = 1; i < m_PanelOrder.size(); ++i)
        if (m_PanelOrder[i] == notify->hwndFrom)
            start = i;
    const size_t index = NextPanel(start);
    if (index != 0) {
        ::SendMessageW(m_PanelOrder[index], WM_KEYDOWN, notify->key, notify->keyData);
        return 0;
    }
    // The walk wrapped to slot 0, so the host itself tabs out to its parent, the same way the
    // panels do.
    AlertPanelNotify out = {};
    out.hwndFrom = m_hWnd;
    out.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    out.code = APN_TABOUT;
    out.key = notify->key;
    out.keyData = notify->keyData;
    ::SendMessageW(GetParent(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&out));
    return 0;
}

LRESULT AlertSpecificControl::OnNCPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    RECT window;
    GetWindowRect(&window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    HDC dc = ::GetWindowDC(m_hWnd);
    // NULL_BRUSH draws the rectangles as outlines only. A highlight outline offset by one pixel,
    // with a shadow outline over it, gives an etched frame. The pens are made for this paint and
    // deleted once deselected.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HPEN highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = ::SelectObject(dc, highlight);
    ::Rectangle(dc, 1, 1, w, h);
    ::SelectObject(dc, shadow);
    ::Rectangle(dc, 0, 0, w - 1, h - 1);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(highlight);
    ::DeleteObject(shadow);
    ::ReleaseDC(m_hWnd, dc);
    // Every descendant then gets this WM_NCPAINT, so each panel's OnNcPaint invalidates its
    // controls.
    MSG paint = {m_hWnd, msg, wParam, lParam, 0, {0, 0}};
    ::EnumChildWindows(m_hWnd, &SendNcPaint, reinterpret_cast<LPARAM>(&paint));
    return 0;
}

LRESULT AlertSpecificControl::OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The kind panel shown learns of the show or hide as well; handled stays FALSE so default
    // processing continues.
    if (m_CurrentPanel)
        m_CurrentPanel->SendMessage(msg, wParam, lParam);
    handled = FALSE;
    return 0;
}
