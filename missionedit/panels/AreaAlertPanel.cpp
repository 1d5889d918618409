/*
 * Runs the area-alert panel: a sorted mode list with an icon beside it, and a grid of the alert's
 * waypoints edited in place through a combo that lives inside the grid. m_List holds the waypoint
 * rules and the clipboard. The panel hands it the grid, the cell combo, the mission and the
 * current alert, and routes grid edits, clicks, Edit commands and the context menu to it. While
 * the panel is shown, a thread message hook offers each retrieved message to the area list; the
 * hook and its panel are kept in two file-wide variables. BuildControls must run before the grid
 * serves FillValues, Reset or the commands.
 */
#include "missionedit/panels/AreaAlertPanel.h"

#include "core/Enumeration.h"
#include "framework/Module.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/WaitCursor.h"

#include <new>
#include <typeinfo>

namespace {

// Enter as the keyboard gives it: repeat count 1, scan code 28.
constexpr LPARAM EnterKeyData = 0x001C0001;

// The panel the hook procedure serves; set by BuildControls and InstallHook, and cleared by that
// panel's destructor.
AlertSpecificArea* g_AreaPanel = nullptr;
// Handle of the installed hook, or null when there is none.
HHOOK g_AreaKeyboardHook = nullptr;

} // namespace

// The list reaches the alert through a callback, so it always sees the current one.
AlertSpecificArea::AlertSpecificArea()
    : m_ModeList(this, IDC_AREA_MODE), m_List(m_Grid, AreaWaypointList::Rules{7, true, false})
{
    m_List.alert = [this]() { return AreaAlert(); };
}

AlertSpecificArea::~AlertSpecificArea()
{
    // The hook must not outlive the panel (the panel goes at program exit
    // while it may be shown).
    RemoveHook();
    // Clears the shared pointer so the hook procedure cannot reach a destroyed panel.
    if (g_AreaPanel == this)
        g_AreaPanel = nullptr;
    if (IsWindow())
        DestroyWindow();
    // The mode images are created in BuildControls and freed here.
    if (m_ModeIcons)
        ::ImageList_Destroy(m_ModeIcons);
}

// Null while no hook is installed, even if g_AreaPanel is set.
AlertSpecificArea* AlertSpecificArea::HookedPanel()
{
    return g_AreaKeyboardHook ? g_AreaPanel : nullptr;
}

// Requires the exact type, so a class derived from AlertArea also gives null.
AlertArea* AlertSpecificArea::AreaAlert() const
{
    Alert* alert = GetAlert();
    return alert && typeid(*alert) == typeid(AlertArea) ? static_cast<AlertArea*>(alert) : nullptr;
}

void AlertSpecificArea::BuildControls()
{
    MakeLabel(L"Alert When:", RECT{0, 4, 58, 20}, IDC_AREA_MODE_LABEL);
    // The label registered itself; the other controls follow in their order.
    HWND modes = MakeControl(L"ComboBox", L"", RECT{58, 0, 194, 180},
                             CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0, IDC_AREA_MODE);
    // The mode list is registered with AddControl only after the grid exists.
    m_ModeList.SubclassWindow(modes);
    m_ModeIcon = MakeControl(L"Static", L"", RECT{194, 2, 214, 20}, SS_ICON, 0, IDC_AREA_MODE_ICON);
    m_Grid.Create(m_hWnd, RECT{24, 23, 214, 172}, nullptr,
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, 0, IDC_AREA_GRID);
    // A grid window without its grid object is treated as failed creation and thrown as an
    // allocation failure.
    if (!m_Grid.IsWindow() || !m_Grid.GetGrid())
        throw std::bad_alloc();

    // Created hidden and zero-sized as a child of the grid; the list places it over a cell when
    // editing starts.
    m_CellCombo = ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0,
                                    0, 0, m_Grid.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_AREA_CELL_COMBO)),
                                    CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!m_CellCombo)
        throw std::bad_alloc();
    ::SendMessageW(m_CellCombo, WM_SETFONT, reinterpret_cast<WPARAM>(m_Grid.GetFont()), FALSE);
    RECT combo;
    ::GetWindowRect(m_CellCombo, &combo);
    // Rows must be at least as tall as the combo, in twips; for example, a 21-pixel combo at 15
    // twips per pixel gives 315.
    m_Grid.GetGrid()->put_RowHeightMin((combo.bottom - combo.top) * GridControl::TwipsPerPixelY());
    m_List.combo = m_CellCombo;
    m_List.mission = m_MissionDatabase;

    // Registered in this order, after the label: the mode list, the icon, then the grid.
    AddControl(modes);
    AddControl(m_ModeIcon);
    AddControl(m_Grid.m_hWnd);

    // Index 0 stays selected and its icon is shown until FillValues shows the alert's mode.
    AddConstantItems(modes, &AlertAreaMode::Inside);
    ::SendMessageW(modes, CB_SETCURSEL, 0, 0);

    m_ModeIcons = CreateAreaModeImages();
    ShowAreaModeIcon(m_ModeIcon, m_ModeIcons, 0);

    m_List.SetupGrid(m_hWnd);
    // Makes this panel the one the hook procedure offers messages to.
    g_AreaPanel = this;
}

void AlertSpecificArea::FillValues()
{
    AlertArea* area = AreaAlert();
    if (!area)
        return;
    // A mode's enumeration value is its list index; a null mode shows index 0.
    const int mode = area->GetAreaMode() ? area->GetAreaMode()->GetValue() : 0;
    ::SendMessageW(m_ModeList, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    ShowAreaModeIcon(m_ModeIcon, m_ModeIcons, mode);
    m_List.Refresh();
}

// The clipboard is cleared even when the grid was never created. Notifications are off while
// moving to row 1, column 1, so the move raises none.
void AlertSpecificArea::Reset()
{
    m_List.clipboard.clear();
    if (!m_Grid.GetGrid())
        return;
    m_Grid.ClearSelection();
    m_Grid.EnableNotifications(false);
    m_Grid.SetCurrentRow(1);
    m_Grid.SetCurrentColumn(1);
    m_Grid.ScrollToCell(1, 1);
    m_Grid.EnableNotifications(true);
}

LRESULT AlertSpecificArea::OnAreaModeChange(WORD, WORD, HWND control, BOOL&)
{
    AlertArea* area = AreaAlert();
    if (!area)
        return 0;
    const int index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    auto* mode = static_cast<const AlertAreaMode*>(EnumerationIterator(&AlertAreaMode::Inside).FindByValue(index));
    // The icon changes only when the alert accepts the new mode.
    if (area->SetAreaMode(mode))
        ShowAreaModeIcon(m_ModeIcon, m_ModeIcons, index);
    return 0;
}

// ---- Editing in place

LRESULT AlertSpecificArea::OnGridBeginEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // m_List decides whether the cell can be edited; its result is returned as the message result.
    return reinterpret_cast<LRESULT>(m_List.BeginEdit(reinterpret_cast<GridEditInfo*>(lParam)));
}

LRESULT AlertSpecificArea::OnGridEndEdit(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // A successful edit refills the whole panel, mode included.
    if (m_List.EndEdit(reinterpret_cast<const GridEditInfo*>(lParam)))
        FillValues();
    return 0;
}

// ---- List commands

void AlertSpecificArea::DoCommand(UINT id)
{
    // A hidden panel ignores every command, the menu's insert command included.
    if (!IsWindowVisible())
        return;
    switch (id) {
    case ID_EDIT_COPY:
        m_List.Copy();
        break;
    case ID_EDIT_CUT:
        // Cut does nothing without selected rows, so an empty cut leaves the clipboard as it was.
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
        // With focus outside the grid, Select All clears the grid's selection instead.
        if (m_Grid.HasFocus()) {
            m_Grid.SelectAll();
        } else {
            WaitCursor wait;
            m_Grid.DeselectAll();
        }
        break;
    case ID_EDIT_DESELECT_ALL: {
        WaitCursor wait;
        m_Grid.DeselectAll();
        break;
    }
    case ID_MISSION_INSERT_WP: {
        // After inserting and refilling, Enter is fed through OnKeyDown as if it had been pressed.
        m_List.InsertHere();
        FillValues();
        BOOL handled = TRUE;
        OnKeyDown(WM_KEYDOWN, VK_RETURN, EnterKeyData, handled);
        break;
    }
    default:
        break;
    }
    // Redraw is turned back on after every command, unknown ids included.
    m_Grid.SetRedraw(VARIANT_TRUE);
}

LRESULT AlertSpecificArea::OnEditCommand(WORD, WORD id, HWND, BOOL&)
{
    DoCommand(id);
    return 0;
}

LRESULT AlertSpecificArea::OnInitMenuPopup(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Only the popup at index 1 is updated, and only while the panel is visible and the grid has
    // focus. The wrapper is detached before deletion, so the popup itself is left alone.
    if (LOWORD(lParam) != 1 || !IsWindowVisible() || !m_Grid.HasFocus()) {
        handled = FALSE;
        return 0;
    }
    MissionMenu* menu = new MissionMenu();
    menu->Attach(reinterpret_cast<HMENU>(wParam));
    UpdateMenu(menu);
    menu->Detach();
    delete menu;
    return 0;
}

void AlertSpecificArea::ShowContextMenu(int x, int y)
{
    if (!m_List.MenuAllowed())
        return;
    // The point is the grid's, where the mouse was pressed.
    POINT at = {x, y};
    ::ClientToScreen(m_Grid.GetGridWindow(), &at);
    MissionMenu menu(MissionMenuContext::AreaWaypoints);
    UpdateMenu(&menu);
    // The menu is tracked for the top-level window; 0 means no command was chosen.
    const int command = menu.Track(::GetAncestor(m_hWnd, GA_ROOT), TRUE, at.x, at.y);
    if (command)
        DoCommand(static_cast<UINT>(command));
}

LRESULT AlertSpecificArea::OnGridClick(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // m_List.Click decides whether a menu is wanted. The coordinates are read as signed shorts, so
    // points left of or above the grid stay negative.
    if (m_List.Click(HIWORD(wParam)))
        ShowContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

LRESULT AlertSpecificArea::OnGridColumnsSelected(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    if (HIWORD(wParam) == 2)
        ShowContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return 0;
}

// ---- Keyboard

LRESULT AlertSpecificArea::OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Keys other than Tab that reach a focused child of the grid, such as the cell combo, are
    // passed to the grid. Tab first returns focus to the grid control so the base moves on from
    // there. If focus lands on the grid control, it is passed into the grid itself.
    HWND focus = m_Grid.HasFocus();
    if (wParam != VK_TAB && focus && focus != m_Grid.m_hWnd) {
        MSG key = {focus, msg, wParam, lParam, 0, {0, 0}};
        return m_Grid.TranslateKey(key);
    }
    if (wParam == VK_TAB && focus)
        m_Grid.SetFocus();
    AlertSpecificBase::OnKeyDown(msg, wParam, lParam, handled);
    if (::GetFocus() == m_Grid.m_hWnd)
        m_Grid.SetFocusToGrid();
    handled = TRUE;
    return 0;
}

LRESULT AlertSpecificArea::OnComboKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // The hook has given Tab to the panel already.
    handled = wParam == VK_TAB;
    return 0;
}

void AlertSpecificArea::OnSetFocus()
{
    // Does nothing until the panel and its grid exist and the panel is visible.
    if (IsWindow() && IsWindowVisible() && m_Grid.IsWindow())
        m_Grid.SetFocusToGrid();
}

LRESULT AlertSpecificArea::OnSetFocusMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    OnSetFocus();
    return 0;
}

void AlertSpecificArea::InstallHook()
{
    // This panel's earlier hook is removed first, so showing the panel again installs no second
    // hook.
    RemoveHook();
    g_AreaPanel = this;
    // WH_GETMESSAGE on this thread sees every message retrieved from this thread's queue.
    g_AreaKeyboardHook = ::SetWindowsHookExW(WH_GETMESSAGE, &AreaKeyboardHook, nullptr, ::GetCurrentThreadId());
}

void AlertSpecificArea::RemoveHook()
{
    // Only the panel that g_AreaPanel names removes the hook.
    if (g_AreaKeyboardHook && g_AreaPanel == this) {
        ::UnhookWindowsHookEx(g_AreaKeyboardHook);
        g_AreaKeyboardHook = nullptr;
    }
}

LRESULT CALLBACK AlertSpecificArea::AreaKeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Each message is offered to the list while a panel is set, then passed on down the hook
    // chain.
    if (AlertSpecificArea* panel = g_AreaPanel)
        OfferKeyToAreaList(panel->m_hWnd, panel->m_Grid, code, wParam, lParam);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT AlertSpecificArea::OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The grid is told of the visibility change too; the hook is installed on show and removed on
    // hide, and default handling still runs.
    if (m_Grid.IsWindow())
        m_Grid.SendMessage(msg, wParam, lParam);
    if (wParam)
        InstallHook();
    else
        RemoveHook();
    handled = FALSE;
    return 0;
}

// ---- Painting

LRESULT AlertSpecificArea::OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Static controls take the colours the grid window chooses.
    return ::SendMessageW(m_Grid.GetGridWindow(), msg, wParam, lParam);
}

LRESULT AlertSpecificArea::OnAreaNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The whole grid is repainted at once before the panel's frame is drawn.
    if (m_Grid.IsWindow())
        m_Grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return AlertSpecificBase::OnNcPaint(msg, wParam, lParam, handled);
}

LRESULT AlertSpecificArea::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Colours are refreshed only once the grid object exists; default painting still runs.
    if (m_Grid.GetGrid())
        m_List.UpdateColors();
    handled = FALSE;
    return 0;
}
