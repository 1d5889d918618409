/*
 * Runs the area pane of the alert dialog. The pane edits an area alert's mode combo, and an
 * AreaWaypointList edits the alert's waypoints in a grid. The list reaches the alert and reports
 * changes through callbacks set in the constructor. Edit commands come from menu commands,
 * accelerators and the context menu, and all of them go through ExecuteEditCommand. One
 * thread-wide WH_GETMESSAGE hook, kept in two globals, offers keys to the shown pane.
 */
#include "missionedit/dialogs/AlertAreaPropertiesDlg.h"

#include "core/Enumeration.h"
#include "core/QuendelError.h"
#include "framework/Module.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"
#include "missionedit/panels/AlertPanelBase.h"
#include "shell/controls/WaitCursor.h"

#include <windowsx.h>

namespace {

// Enter as the keyboard gives it: repeat count 1, scan code 28.
constexpr LPARAM EnterKeyData = 0x001C0001;

// These are shared by all panes, so at most one pane is served by the hook at a time.
AlertAreaPropertiesDlg* g_HookedPane = nullptr;
HHOOK g_PaneKeyboardHook = nullptr;

} // namespace

AlertAreaPropertiesDlg::AlertAreaPropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD), m_AreaAlert(Typed<AlertArea>(workingCopy, {&AlertType::Area})),
      m_List(m_Grid, AreaWaypointList::Rules{8, false, true})
{
    // The callbacks read m_AreaAlert when they are called, and list edits reach the dialog through
    // NotifyChanged.
    m_List.alert = [this]() { return m_AreaAlert; };
    m_List.changed = [this]() { NotifyChanged(); };
}

AlertAreaPropertiesDlg::~AlertAreaPropertiesDlg()
{
    // The hook is removed first so that it can never call into a destroyed pane. RemoveHook only
    // acts when this pane owns the hook.
    RemoveHook();
    if (m_ImageList)
        ::ImageList_Destroy(m_ImageList);
    if (IsWindow())
        DestroyWindow();
}

AlertAreaPropertiesDlg* AlertAreaPropertiesDlg::HookedPane()
{
    return g_PaneKeyboardHook ? g_HookedPane : nullptr;
}

void AlertAreaPropertiesDlg::InitControls()
{
    m_List.mission = m_MissionData;
    m_AlertWhenCombo = GetDlgItem(IDC_APANE_ALERT_WHEN);
    ::SendMessageW(m_AlertWhenCombo, CB_RESETCONTENT, 0, 0);
    AddConstantItems(m_AlertWhenCombo, &AlertAreaMode::Inside);
    ::SendMessageW(m_AlertWhenCombo, CB_SETCURSEL, 0, 0);

    m_ImageList = CreateAreaModeImages();
    ShowModeIcon(0);

    HWND group = GetDlgItem(IDC_APANE_GRID);
    RECT place;
    ::GetWindowRect(group, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    m_Grid.Create(m_hWnd, place, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | WS_TABSTOP, 0,
                  IDC_APANE_GRID);
    // On failure the error is reported and setup stops before the combo, the list and the hook.
    if (!m_Grid.IsWindow() || !m_Grid.GetGrid()) {
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
        return;
    }
    // The group box gave its place and its id to the grid.
    ::SetWindowLongPtrW(group, GWLP_ID, -1);
    m_Grid.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);

    m_WaypointCombo = GetDlgItem(IDC_APANE_WAYPOINT_COMBO);
    ::SetParent(m_WaypointCombo, m_Grid.m_hWnd);
    ::SendMessageW(m_WaypointCombo, WM_SETFONT, reinterpret_cast<WPARAM>(m_Grid.GetFont()), FALSE);
    m_List.combo = m_WaypointCombo;
    RECT combo;
    ::GetWindowRect(m_WaypointCombo, &combo);
    // The minimum row height is the combo's height converted to twips. For example, a 21-pixel
    // combo and a factor of 15 give 315, so the combo fits a row.
    m_Grid.GetGrid()->put_RowHeightMin((combo.bottom - combo.top) * GridControl::TwipsPerPixelY());

    m_List.SetupGrid(m_hWnd);
    InstallHook();
}

void AlertAreaPropertiesDlg::ShowModeIcon(int mode)
{
    ShowAreaModeIcon(GetDlgItem(IDC_APANE_MODE_ICON), m_ImageList, mode);
}

void AlertAreaPropertiesDlg::RefreshList()
{
    if (!m_AreaAlert || !m_Grid.GetGrid())
        return;
    // The mode's value is used as the combo index, and an alert without a mode shows index 0.
    const int mode = m_AreaAlert->GetAreaMode() ? m_AreaAlert->GetAreaMode()->GetValue() : 0;
    ::SendMessageW(m_AlertWhenCombo, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    ShowModeIcon(mode);
    m_List.Refresh();
}

LRESULT AlertAreaPropertiesDlg::OnAlertWhenChange(WORD code, WORD, HWND control, BOOL& handled)
{
    if (code != CBN_SELCHANGE || !m_AreaAlert) {
        handled = FALSE;
        return 0;
    }
    const int index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    auto* mode = static_cast<const AlertAreaMode*>(EnumerationIterator(&AlertAreaMode::Inside).FindByValue(index));
    const int set = m_AreaAlert->SetAreaMode(mode);
    ShowModeIcon(index);
    // The icon follows the selection either way, but a change is reported only when SetAreaMode
    // reports one.
    if (set)
        NotifyChanged();
    return 0;
}

// ---- Editing in place

LRESULT AlertAreaPropertiesDlg::OnGridBeginEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    return reinterpret_cast<LRESULT>(m_List.BeginEdit(reinterpret_cast<GridEditInfo*>(lParam)));
}

LRESULT AlertAreaPropertiesDlg::OnGridEndEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_List.EndEdit(reinterpret_cast<const GridEditInfo*>(lParam)))
        RefreshList();
    return 0;
}

LRESULT AlertAreaPropertiesDlg::OnWaypointCombo(WORD code, WORD, HWND combo, BOOL& handled)
{
    // Other combo notifications are left unhandled so the message map keeps passing them on.
    if (code != CBN_KILLFOCUS || !::IsWindowVisible(combo)) {
        handled = FALSE;
        return 0;
    }
    // Leaving the list ends the edit as Enter would.
    MSG enter = {combo, WM_KEYDOWN, VK_RETURN, EnterKeyData, 0, {0, 0}};
    m_Grid.TranslateKey(enter);
    NotifyChanged();
    RefreshList();
    return 0;
}

// ---- List commands

void AlertAreaPropertiesDlg::ExecuteEditCommand(UINT id)
{
    // The command runs only while the pane is shown and the keyboard is in the grid, so a command
    // meant for another control does nothing here.
    if (!IsWindowVisible() || !GridHasFocus())
        return;
    switch (id) {
    case ID_EDIT_COPY:
        m_List.Copy();
        break;
    case ID_EDIT_CUT:
        // Cut copies before deleting so the buffer holds the rows that are removed. With no
        // selection, nothing happens.
        if (!m_List.GetSelectedIndices().empty()) {
            m_List.Copy();
            m_List.Delete();
        }
        break;
    case ID_EDIT_PASTE:
        m_List.Paste();
        break;
    case ID_EDIT_DELETE:
        m_List.Delete();
        break;
    case ID_EDIT_SELECT_ALL:
        m_Grid.SelectAll();
        break;
    case ID_EDIT_DESELECT_ALL: {
        WaitCursor wait;
        m_Grid.DeselectAll();
        break;
    }
    case ID_MISSION_INSERT_WP: {
        m_List.InsertHere();
        RefreshList();
        BOOL handled = TRUE;
        // After the insert, an Enter goes through the same accelerator and grid path as a real
        // key.
        OnKeyDown(WM_KEYDOWN, VK_RETURN, EnterKeyData, handled);
        break;
    }
    default:
        break;
    }
    // Redraw is turned back on after every command, including unknown ones.
    m_Grid.SetRedraw(VARIANT_TRUE);
}

LRESULT AlertAreaPropertiesDlg::OnEditCommand(WORD, WORD id, HWND, BOOL&)
{
    ExecuteEditCommand(id);
    return 0;
}

void AlertAreaPropertiesDlg::ShowContextMenu(LPARAM point)
{
    if (!m_List.MenuAllowed())
        return;
    POINT at = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ::ClientToScreen(m_Grid.GetGridWindow(), &at);
    MissionMenu menu(MissionMenuContext::AreaWaypoints);
    m_List.EnableCommands(menu);
    // With the command returned rather than sent, the choice runs directly through
    // ExecuteEditCommand. The menu is destroyed when this method returns.
    const int command = menu.Track(::GetAncestor(m_hWnd, GA_ROOT), TRUE, at.x, at.y);
    if (command)
        ExecuteEditCommand(static_cast<UINT>(command));
}

LRESULT AlertAreaPropertiesDlg::OnGridClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (m_List.Click(HIWORD(wParam)))
        ShowContextMenu(lParam);
    return 0;
}

LRESULT AlertAreaPropertiesDlg::OnGridColumnsSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (HIWORD(wParam) == 2)
        ShowContextMenu(lParam);
    return 0;
}

// ---- Keyboard

LRESULT AlertAreaPropertiesDlg::OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    MSG key = {::GetFocus(), msg, wParam, lParam, 0, {0, 0}};
    // The accelerators are loaded once, on first use, and kept for later keys.
    if (!m_Accelerators)
        m_Accelerators = ::LoadAcceleratorsW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDR_MAINMENU));
    // The hook translated the key already; a matching accelerator becomes
    // its command to the pane.
    if (m_Accelerators)
        ::TranslateAcceleratorW(m_hWnd, m_Accelerators, &key);
    return m_Grid.TranslateKey(key);
}

LRESULT AlertAreaPropertiesDlg::OnGridKey(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // Tab moves the dialog focus. A set low bit in the high word makes WM_NEXTDLGCTL move
    // backwards.
    if (LOWORD(lParam) == VK_TAB)
        ::SendMessageW(GetParent(), WM_NEXTDLGCTL, (HIWORD(lParam) & 1) ? 1 : 0, FALSE);
    return 0;
}

void AlertAreaPropertiesDlg::InstallHook()
{
    // Any hook, whether this pane's or another's, is removed before a new one is set, so the
    // single hook always serves the pane installed last.
    RemoveHook();
    if (g_PaneKeyboardHook)
        ::UnhookWindowsHookEx(g_PaneKeyboardHook);
    g_HookedPane = this;
    // The hook is set for the current thread only, so no module handle is needed.
    g_PaneKeyboardHook = ::SetWindowsHookExW(WH_GETMESSAGE, &KeyboardHook, nullptr, ::GetCurrentThreadId());
}

void AlertAreaPropertiesDlg::RemoveHook()
{
    // A pane never removes a hook that serves another pane.
    if (g_HookedPane != this)
        return;
    if (g_PaneKeyboardHook)
        ::UnhookWindowsHookEx(g_PaneKeyboardHook);
    g_PaneKeyboardHook = nullptr;
    g_HookedPane = nullptr;
}

LRESULT CALLBACK AlertAreaPropertiesDlg::KeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (AlertAreaPropertiesDlg* pane = g_HookedPane)
        OfferKeyToAreaList(pane->m_hWnd, pane->m_Grid, code, wParam, lParam);
    // The next hook is always called, so other hooks and the message itself go on unchanged.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT AlertAreaPropertiesDlg::OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (m_Grid.IsWindow())
        m_Grid.SendMessage(msg, wParam, lParam);
    // The hook lives only while the pane is shown. The message is left unhandled so the base
    // classes also see it.
    if (wParam)
        InstallHook();
    else
        RemoveHook();
    handled = FALSE;
    return 0;
}

// ---- Painting

LRESULT AlertAreaPropertiesDlg::OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Static controls take the colours the grid window gives them.
    return ::SendMessageW(m_Grid.GetGridWindow(), msg, wParam, lParam);
}

LRESULT AlertAreaPropertiesDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The list's colours are updated before the default painting, which still runs because the
    // message is left unhandled.
    if (m_Grid.GetGrid())
        m_List.UpdateColors();
    handled = FALSE;
    return 0;
}
