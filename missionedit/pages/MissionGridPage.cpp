/*
 * Shared base of the grid pages. Create makes the page window and then the subclass's grid through
 * CreateGrid. The helpers make the in-place editor windows as children of the grid and fit the row
 * height to them. The mission and the status bar come from the top-level window by custom
 * messages. The m_RedrawAllowed flag gates FreezeGrid, ThawGrid and VisibleStatusBar, so nothing
 * repaints while HoldPainting is in force. Edit commands from the menu bar and the context menu
 * all pass through ExecuteEditCommand into the subclass's virtuals.
 */
#include "missionedit/pages/MissionGridPage.h"

#include "framework/Module.h"
#include "missionedit/MissionMenu.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/WaitCursor.h"

#include <algorithm>
#include <new>

namespace {

HWND TopLevel(HWND window)
{
    // GA_ROOT walks up the parent chain to the top-level window, which is the one that answers the
    // WM_GET_ messages.
    return ::GetAncestor(window, GA_ROOT);
}

} // namespace

BOOL MissionGridPage::Create(HWND parent, const RECT& rect, int id)
{
    if (!TabPage::Create(parent, rect, static_cast<UINT>(id)))
        return 0;
    // From here on a failure, whether a false return or std::bad_alloc, is reported but still
    // returns 1, so the caller keeps the page.
    bool created = false;
    try {
        created = CreateGrid();
    } catch (const std::bad_alloc&) {
        created = false;
    }
    if (!created)
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
    return 1;
}

BOOL MissionGridPage::Show(int nCmdShow)
{
    BOOL wasVisible = TabPage::Show(nCmdShow);
    // Visibility is checked after the base call, because nCmdShow may just have hidden the page.
    if (IsWindowVisible()) {
        m_Grid.SetFocusToGrid();
        UpdateStatusText();
    }
    return wasVisible;
}

HWND MissionGridPage::CreateCellWindow(DWORD exStyle, const wchar_t* className, DWORD style, int id)
{
    // Zero-sized child of the grid's window. The id is passed through the menu-handle parameter,
    // as Win32 does for child ids.
    HWND window = ::CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, m_Grid.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!window)
        throw std::bad_alloc();
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_Grid.GetFont()), FALSE);
    return window;
}

void MissionGridPage::FitRowsToEditors(std::initializer_list<HWND> windows)
{
    RECT text = {};
    ::SendMessageW(m_CellEdit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // The height is the larger of the edit's text rectangle and each window's outer frame. For
    // example, text 16 px and a combo frame of 21 px give 21 px. max with 0 keeps a failed or
    // inverted rectangle from going negative.
    int height = std::max(0, static_cast<int>(text.bottom - text.top));
    for (HWND window : windows) {
        RECT frame = {};
        ::GetWindowRect(window, &frame);
        height = std::max(height, static_cast<int>(frame.bottom - frame.top));
    }
    // The grid takes the minimum row height in twips, so the pixel height is scaled by the grid's
    // factor.
    m_Grid.GetGrid()->put_RowHeightMin(height * GridControl::TwipsPerPixelY());
}

MissionDatabase* MissionGridPage::AskMissionData()
{
    // The top-level window answers with the pointer as its LRESULT. When it does not answer, the
    // result is 0, that is, no mission.
    return reinterpret_cast<MissionDatabase*>(::SendMessageW(TopLevel(m_hWnd), WM_GET_MISSIONDATABASE, 0, 0));
}

QuendelStatusBar* MissionGridPage::VisibleStatusBar()
{
    // While painting is held, status updates are skipped. ResumePainting writes the status texts
    // once the flag is set again.
    if (!m_RedrawAllowed || !IsWindow() || !IsWindowVisible())
        return nullptr;
    return reinterpret_cast<QuendelStatusBar*>(::SendMessageW(TopLevel(m_hWnd), WM_GET_STATUSBAR, 0, 0));
}

VARIANT_BOOL MissionGridPage::FreezeGrid()
{
    // While painting is held, the grid is left alone and VARIANT_FALSE is returned, and ThawGrid
    // then does nothing. So no nested thaw can turn painting back on during a load.
    return m_RedrawAllowed ? m_Grid.SetRedraw(VARIANT_FALSE) : VARIANT_FALSE;
}

void MissionGridPage::ThawGrid(VARIANT_BOOL previous)
{
    if (m_RedrawAllowed)
        m_Grid.SetRedraw(previous);
}

void MissionGridPage::ReleaseDistanceEditor(DistanceEditor*& editor)
{
    if (!editor)
        return;
    if (editor->IsWindow())
        editor->DestroyWindow();
    delete editor;
    editor = nullptr;
}

void MissionGridPage::HoldPainting()
{
    // The flag is cleared before the grid is touched, so any call made in between already sees
    // painting held.
    m_RedrawAllowed = 0;
    m_Grid.SetRedraw(VARIANT_FALSE);
}

void MissionGridPage::ResumePainting()
{
    // The flag is set before UpdateStatusText, so VisibleStatusBar answers again.
    m_RedrawAllowed = 1;
    m_Grid.SetRedraw(VARIANT_TRUE);
    UpdateStatusText();
}

void MissionGridPage::ReturnToFirstCell(int row)
{
    // Notifications are off so that moving the current cell does not reach the page's own
    // handlers.
    m_Grid.EnableNotifications(false);
    m_Grid.SetCurrentRow(row);
    m_Grid.SetCurrentColumn(1);
    m_Grid.ScrollToCell(1, 1);
    m_Grid.EnableNotifications(true);
}

// ---- Edit commands

void MissionGridPage::ExecuteEditCommand(UINT command)
{
    // Only the visible page acts, which keeps hidden sibling pages from answering the same
    // command.
    if (!IsWindow() || !IsWindowVisible())
        return;
    switch (command) {
    case ID_EDIT_CUT:
        Cut();
        break;
    case ID_EDIT_COPY:
        Copy();
        break;
    case ID_EDIT_PASTE:
        Paste();
        break;
    case ID_EDIT_DELETE:
        Delete();
        break;
    case ID_EDIT_SELECT_ALL:
        SelectAll();
        break;
    case ID_EDIT_DESELECT_ALL:
        DeselectAll();
        break;
    default:
        // Any other id is a command of the page's own context menu.
        ExecutePageCommand(command);
        break;
    }
}

void MissionGridPage::Cut()
{
    if (!ConfirmDelete())
        return;
    // Copy runs before the delete, so the clipboard holds the items that are about to go. The wait
    // cursor covers only the delete.
    Copy();
    WaitCursor wait;
    DeleteSelected();
}

void MissionGridPage::Delete()
{
    if (!ConfirmDelete())
        return;
    WaitCursor wait;
    DeleteSelected();
}

void MissionGridPage::SelectAll()
{
    WaitCursor wait;
    m_Grid.SelectAll();
}

void MissionGridPage::DeselectAll()
{
    WaitCursor wait;
    m_Grid.DeselectAll();
}

void MissionGridPage::EnableClipboardCommands(MissionMenu* menu, bool any, bool paste)
{
    for (UINT command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE})
        menu->EnableItem(command, any);
    menu->EnableItem(ID_EDIT_PASTE, paste);
    menu->EnableItem(ID_EDIT_SELECT_ALL, TRUE);
    menu->EnableItem(ID_EDIT_DESELECT_ALL, TRUE);
}

void MissionGridPage::TrackContextMenu(UINT context, int x, int y)
{
    int command = 0;
    {
        // The menu lives in this scope, so it is gone before the chosen command runs. Track gives
        // 0 when the menu is dismissed.
        MissionMenu menu(context);
        EnableEditCommands(&menu);
        command = menu.Track(TopLevel(m_hWnd), TRUE, x, y);
    }
    if (command)
        ExecuteEditCommand(static_cast<UINT>(command));
}

// ---- Window messages

LRESULT MissionGridPage::OnEditCommand(WORD, WORD id, HWND, BOOL&)
{
    ExecuteEditCommand(id);
    return 0;
}

LRESULT MissionGridPage::OnInitMenuPopup(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // LOWORD of lParam is the pop-up's position in the menu bar, and only position 1 is handled
    // here. Other pop-ups are left unhandled so the chain goes on.
    if (LOWORD(lParam) != 1 || !IsWindow() || !IsWindowVisible()) {
        handled = FALSE;
        return 0;
    }
    MissionMenu menu;
    // The menu is attached only for the call and detached before it ends, so the wrapper does not
    // keep the menu bar's handle.
    menu.Attach(reinterpret_cast<HMENU>(wParam));
    EnableEditMenu(&menu);
    menu.Detach();
    return 0;
}

LRESULT MissionGridPage::OnCtlColorStatic(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // Static children are coloured as the grid's window would colour them.
    return ::SendMessageW(m_Grid.GetGridWindow(), msg, wParam, lParam);
}

LRESULT MissionGridPage::OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // The key is rebuilt as a MSG from the focused window, so the grid's translator sees it as if
    // it came from the message loop.
    MSG message = {::GetFocus(), msg, wParam, lParam, 0, {0, 0}};
    return m_Grid.TranslateKey(message);
}

LRESULT MissionGridPage::OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (m_Grid.IsWindow())
        m_Grid.SendMessage(msg, wParam, lParam);
    // Left unhandled so that the base page also sees WM_SHOWWINDOW.
    handled = FALSE;
    return 0;
}

LRESULT MissionGridPage::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_Grid.IsWindow())
        m_Grid.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
}
