/*
 * Implements the panel base. On WM_CREATE it creates the font and fetches the mission database
 * from the root window. It then has the subclass build its controls, widens labels whose text
 * overflows, and sizes the window to the union of its controls. AddControl is the one place a
 * control is registered for showing, shifting, the Tab order and the bounds. Tab and Shift+Tab
 * walk m_TabStops, and stepping past the last stop sends APN_TABOUT to the parent. Free helpers
 * fill combo boxes and read edit text for the panels.
 */
#include "missionedit/panels/AlertPanelBase.h"

#include "core/Enumeration.h"
#include "framework/Module.h"
#include "mission/MissionDatabase.h"
#include "missionedit/panels/AlertFieldSet.h"
#include "shell/controls/MissionComboboxControl.h"
#include "shell/controls/ShellMessages.h"

#include <algorithm>
#include <cwchar>

HFONT CreateAlertPanelFont(HWND window)
{
    LOGFONTW font = {};
    HDC dc = ::GetDC(window);
    // A negative height requests the character height. MulDiv converts 8 points to pixels with
    // rounding: at 96 dpi, 8 * 96 / 72 = 10.67, giving -11.
    font.lfHeight = -::MulDiv(8, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    font.lfWeight = FW_NORMAL;
    std::wcscpy(font.lfFaceName, L"MS Sans Serif");
    return ::CreateFontIndirectW(&font);
}

void AddComboItem(HWND combo, const std::string& text, int data)
{
    // The temporary wide CString lasts until the end of this statement, so its pointer stays valid
    // during the send.
    const LRESULT index = ::SendMessageW(combo, CB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(CString(text.c_str()))));
    // CB_ADDSTRING returns a negative code (CB_ERR or CB_ERRSPACE) on failure; the data is
    // attached only to an item that was actually added.
    if (index >= 0)
        ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

void AddConstantItems(HWND combo, const Enumeration* anchor)
{
    EnumerationIterator constant(anchor, 1);
    for (; constant != constant.End(); ++constant)
        AddComboItem(combo, (*constant)->GetName(), (*constant)->GetValue());
}

std::string EditText(HWND edit)
{
    const int length = ::GetWindowTextLengthW(edit);
    // One extra character for the terminator. The resize then drops it, so a text such as "12.5"
    // (length 4) ends up 4 characters long.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(edit, &text[0], length + 1)));
    return CString(text.c_str()).ToNarrow();
}

AlertSpecificBase::~AlertSpecificBase()
{
    // The window and its controls go before the font, which they were given through WM_SETFONT and
    // still use.
    if (IsWindow())
        DestroyWindow();
    if (m_Font)
        ::DeleteObject(m_Font);
}

LRESULT AlertSpecificBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    // The font must exist before BuildControls, because AddControl sends it to every control.
    m_Font = CreateAlertPanelFont(m_hWnd);
    // The database is fetched before BuildControls runs, since the fields' waypoint lists use it.
    // It stays null if the root does not answer.
    m_MissionDatabase = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOT), WM_GET_MISSIONDATABASE, 0, 0));
    // m_TabStops always ends in one null slot. AddControl overwrites that slot and appends a new
    // one, so two tab stops give {a, b, null}, and MoveFocus treats the null as leaving the panel.
    m_TabStops.push_back(nullptr);
    BuildControls();
    // Only a positive overflow moves anything.
    ShiftControls(LabelOverflow());
    // One system edge is added on the right and at the bottom.
    m_Bounds.right += ::GetSystemMetrics(SM_CYEDGE);
    m_Bounds.bottom += ::GetSystemMetrics(SM_CXEDGE);
    // Only the size changes; the host positions the panel.
    SetWindowPos(nullptr, 0, 0, m_Bounds.right - m_Bounds.left, m_Bounds.bottom - m_Bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void AlertSpecificBase::AddControl(HWND control)
{
    m_Controls.push_back(control);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), TRUE);
    // Only controls with WS_TABSTOP join the Tab order, so static labels are skipped.
    if (::GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) {
        m_TabStops.back() = control;
        m_TabStops.push_back(nullptr);
    }
    // Bounds are kept in panel client coordinates; the first control sets them and each later one
    // widens them.
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    if (::IsRectEmpty(&m_Bounds))
        m_Bounds = rect;
    else
        ::UnionRect(&m_Bounds, &m_Bounds, &rect);
}

HWND AlertSpecificBase::MakeControl(const wchar_t* className, const wchar_t* text, const RECT& rect, DWORD style,
                                    DWORD exStyle, int id)
{
    // The id is passed as HMENU, which for a child window is its control id. WS_CHILD and
    // WS_VISIBLE are always added to the given style.
    HWND control = ::CreateWindowExW(exStyle, className, text,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | style, rect.left,
                                     rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     CAtlModule::Get().GetModuleInstance(), nullptr);
    return control;
}

HWND AlertSpecificBase::MakeLabel(const wchar_t* text, const RECT& rect, int id)
{
    // Labels are right-aligned, so widening a label keeps its text ending just before the field
    // beside it.
    HWND label = MakeControl(L"Static", text, rect, SS_RIGHT, 0, id);
    AddControl(label);
    m_Labels.push_back(label);
    return label;
}

int AlertSpecificBase::LabelOverflow()
{
    HDC dc = GetDC();
    // The panel font is selected so the text is measured as the label will draw it.
    HGDIOBJ previous = ::SelectObject(dc, m_Font);
    int overflow = 0;
    for (HWND label : m_Labels) {
        wchar_t text[64] = {};
        // At most 63 characters are read and measured.
        const int length = ::GetWindowTextW(label, text, 64);
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text, length, &size);
        RECT rect;
        ::GetClientRect(label, &rect);
        // The result is the largest excess of text width over label width, and never below 0. For
        // example, text 64 pixels wide in a 58-pixel label gives 6.
        overflow = std::max(overflow, static_cast<int>(size.cx - rect.right));
    }
    ::SelectObject(dc, previous);
    ReleaseDC(dc);
    return overflow;
}

void AlertSpecificBase::ShiftControls(int shift)
{
    if (shift <= 0)
        return;
    for (HWND control : m_Controls) {
        RECT rect;
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        // Labels keep their left edge and grow by shift; every other control moves right by shift.
        // With shift 6, a label at 0 to 58 becomes 0 to 64, and a list at 58 moves to 64.
        if (std::find(m_Labels.begin(), m_Labels.end(), control) != m_Labels.end())
            ::SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left + shift, rect.bottom - rect.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            ::SetWindowPos(control, nullptr, rect.left + shift, rect.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_Bounds.right += shift;
    // m_LabelShift holds the total shift applied so far, which AlignLabels compares against.
    m_LabelShift += shift;
}

void AlertSpecificBase::AlignLabels(int shift)
{
    // shift is an absolute target, and the labels only ever grow. With 6 already applied, a target
    // of 10 moves everything by 4 more.
    if (shift <= m_LabelShift)
        return;
    const int more = shift - m_LabelShift;
    ShiftControls(more);
    RECT window;
    // The window is widened here as well, because OnCreate's sizing has already run.
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left + more, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Alert* AlertSpecificBase::GetAlert() const
{
    // There is no alert before the database is known, or for number 0.
    if (!m_MissionDatabase || m_AlertNumber == 0)
        return nullptr;
    return m_MissionDatabase->GetAlertDatabase()->GetAlert(m_AlertNumber);
}

void AlertSpecificBase::SetAlert(unsigned number)
{
    m_AlertNumber = number;
    // The number is kept even when no such alert exists; only an existing alert is filled in.
    if (number != 0 && GetAlert())
        FillValues();
}

int AlertSpecificBase::ShowControls(BOOL show)
{
    for (HWND control : m_Controls)
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    return static_cast<int>(m_Controls.size());
}

LRESULT AlertSpecificBase::OnComboKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Only Tab is taken, so arrows and letters still work the combo box.
    if (wParam == VK_TAB)
        return OnKeyDown(msg, wParam, lParam, handled);
    handled = FALSE;
    return 0;
}

LRESULT AlertSpecificBase::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (wParam != VK_TAB) {
        handled = FALSE;
        return 0;
    }
    // handled is TRUE only when MoveFocus acted; with no tab stops the key goes on.
    const int moved = MoveFocus(wParam, lParam);
    handled = moved ? TRUE : FALSE;
    return moved ? 0 : 1;
}

int AlertSpecificBase::MoveFocus(WPARAM key, LPARAM keyData)
{
    const int count = static_cast<int>(m_TabStops.size());
    // A count of 1 means the list holds only the null slot.
    if (count <= 1)
        return 0;
    // The high bit of GetKeyState is set while Shift is held.
    const bool backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND focus = ::GetFocus();
    // When the focus is not on one of these stops, the walk starts at the null slot: Tab reaches
    // the first stop and Shift+Tab the last.
    int index = count - 1;
    for (int i = 0; i < count; ++i) {
        // The focus check keeps a null focus from matching the null slot.
        if (m_TabStops[static_cast<size_t>(i)] == focus && focus) {
            index = i;
            break;
        }
    }
    HWND target = nullptr;
    // Hidden stops are skipped. The walk stops at the null slot at the latest, so it always ends.
    // With stops {a, b, null} and focus on b, Tab lands on null.
    do {
        index = backwards ? (index == 0 ? count - 1 : index - 1) : (index == count - 1 ? 0 : index + 1);
        target = m_TabStops[static_cast<size_t>(index)];
    } while (target && !::IsWindowVisible(target));
    if (target) {
        ::SetFocus(target);
    } else {
        // Landing on the null slot means leaving the panel, so the parent is told with APN_TABOUT
        // and the original key data, which it can replay.
        AlertPanelNotify notify = {};
        notify.hwndFrom = m_hWnd;
        notify.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        notify.code = APN_TABOUT;
        notify.key = key;
        notify.keyData = keyData;
        ::SendMessageW(GetParent(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&notify));
    }
    // The result is 1 whether the focus moved inside the panel or was passed to the parent.
    return 1;
}

int AlertSpecificBase::FillDistanceUnitCombo(HWND combo, int selectedIndex)
{
    MissionComboboxControl filler;
    return filler.FillDistanceUnitCombo(combo, selectedIndex);
}

int AlertSpecificBase::FillWaypointCombo(HWND combo, int currentNumber, CString format)
{
    return FillAlertWaypointCombo(combo, m_MissionDatabase, currentNumber, format);
}

void AlertSpecificBase::SetDroppedHeight(HWND combo, int items)
{
    RECT client;
    ::GetClientRect(combo, &client);
    // CB_GETITEMHEIGHT with -1 gives the selection-field height. The window is then made items
    // times that height: for example, 8 items at 13 pixels gives 104.
    const int field = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    ::SetWindowPos(combo, nullptr, 0, 0, client.right - client.left, items * field,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT AlertSpecificBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Controls are invalidated without erasing. handled is left FALSE, so default non-client
    // painting still runs.
    for (HWND control : m_Controls)
        ::InvalidateRect(control, nullptr, FALSE);
    handled = FALSE;
    return 0;
}
