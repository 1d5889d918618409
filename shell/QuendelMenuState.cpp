// Menu and tool-bar state, tool tips and the routing of preview commands.
#include "shell/Quendel.h"

#include "core/Preferences.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "shell/QuendelToolBar.h"
#include "views/mapset/MSOTabPage.h"
#include "views/preview/ImagePreviewTabPage.h"
#include "views/preview/RasterPreviewTabPage.h"
#include "views/preview/VectorPreviewTabPage.h"

namespace {

// Sub-menus of menu 201 by position.
constexpr int FileMenu = 0;
// Positions of top-level items in the menu bar, not command ids.
constexpr int EditMenu = 1;
constexpr int PreviewMenuPosition = 2;

void EnableItem(HMENU menu, UINT command, bool enable)
{
    // The menu item is either enabled or greyed.
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

bool IsChecked(HMENU menu, UINT command)
{
    // GetMenuState returns -1 for an item that is not in the menu; that counts as unchecked.
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

// The string of a tool-bar button's tip, or 0 for none.
UINT ToolTipString(UINT command, int undoKind)
{
    // Each command maps to its own tip string. For undo, kinds 1 to 3 pick insert, delete or move,
    // and any other kind the can't-undo tip. The mission editor and mission tool commands return
    // their own command number as the string number.
    switch (command) {
    case ID_FILE_NEW:
        return IDS_TIP_NEW;
    case ID_FILE_OPEN:
        return IDS_TIP_OPEN;
    case ID_FILE_SAVE:
        return IDS_TIP_SAVE;
    case ID_FILE_SEND:
        return IDS_TIP_SEND;
    case ID_FILE_RECEIVE:
        return IDS_TIP_RECEIVE;
    case ID_EDIT_UNDO:
        switch (undoKind) {
        case 1:
            return IDS_TIP_UNDO_INSERT;
        case 2:
            return IDS_TIP_UNDO_DELETE;
        case 3:
            return IDS_TIP_UNDO_MOVE;
        default:
            return IDS_TIP_CANT_UNDO;
        }
    case ID_EDIT_MOVE_UP:
        return IDS_TIP_MOVE_UP;
    case ID_EDIT_MOVE_DOWN:
        return IDS_TIP_MOVE_DOWN;
    case ID_HELP:
        return IDS_TIP_HELP;
    case ID_PREVIEW_ZOOM_OUT:
        return IDS_TIP_ZOOM_OUT;
    case ID_PREVIEW_ZOOM_IN:
        return IDS_TIP_ZOOM_IN;
    case ID_PREVIEW_PAN:
        return IDS_TIP_PAN;
    case ID_PREVIEW_SELECT:
        return IDS_TIP_SELECT;
    case ID_PREVIEW_DETAIL_LEVEL:
        return IDS_TIP_DETAIL_LEVEL;
    case ID_PREVIEW_RECEIVER_DISPLAY:
        return IDS_TIP_RECEIVER_DISPLAY;
    case ID_PREVIEW_MISSION_EDITOR:
    case ID_MISSION_TOOL_SELECT:
    case ID_MISSION_TOOL_WAYPOINTS:
    case ID_MISSION_TOOL_ROUTES:
    case ID_MISSION_TOOL_ALERTS:
        return command;
    default:
        return 0;
    }
}

// Both forms of the notification hold the instance and a text pointer that
// may carry a resource number.
template <class DispInfo>
void SetTipText(LPNMHDR header, HINSTANCE instance, UINT string)
{
    // The string number goes into the text pointer as a resource number, and hinst names the
    // module whose string table the tool tip reads.
    auto* info = reinterpret_cast<DispInfo*>(header);
    info->hinst = instance;
    info->lpszText = reinterpret_cast<decltype(info->lpszText)>(static_cast<ULONG_PTR>(string));
}

BOOL CALLBACK SendToDescendant(HWND child, LPARAM message)
{
    // lParam carries the message to copy. Returning TRUE keeps the enumeration going, so every
    // descendant receives it.
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    ::SendMessageW(child, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

void SetButtonChecked(QuendelToolBar* toolBar, UINT command, bool checked)
{
    if (!toolBar || !toolBar->IsWindow())
        return;
    LRESULT state = toolBar->SendMessage(TB_GETSTATE, command);
    // TB_GETSTATE gives -1 when the tool bar has no such button; nothing is changed then.
    if (state == -1)
        return;
    // Only the checked bit changes; the other state bits are kept.
    BYTE newState = static_cast<BYTE>(checked ? (state | TBSTATE_CHECKED) : (state & ~TBSTATE_CHECKED));
    toolBar->SendMessage(TB_SETSTATE, command, MAKELPARAM(newState, 0));
}

} // namespace

void Quendel::UpdateUI()
{
    // Without a menu nothing is updated, not even the coordinate grid check.
    HMENU menu = ::GetMenu(m_hWnd);
    if (!menu)
        return;
    HMENU fileMenu = GetSubMenu(menu, FileMenu);
    HMENU editMenu = GetSubMenu(menu, EditMenu);
    HMENU previewMenu = GetSubMenu(menu, PreviewMenuPosition);
    // Buttons are touched only while the tool bar has a window.
    auto enableButton = [this](UINT command, bool enable) {
        if (m_ToolBar && m_ToolBar->IsWindow())
            m_ToolBar->EnableButton(command, !enable);
    };

    const int tab = m_CurrentTab;
    const bool mapSet = m_MapSet && m_MapSet->IsOpen();
    const bool mission = m_MissionOpen != 0;
    const bool any = mapSet || mission;
    const int selection = m_ListView ? m_ListView->GetSelectionState() : 0;
    const bool objectSelected = (selection & ListObjectSelected) != 0;
    const bool severalSelected = (selection & ListSeveralSelected) != 0;

    // File menu.
    const bool documentOnTab = (tab == MapSetObjectsTab && mapSet) || (tab == MissionDataTab && mission);
    EnableItem(fileMenu, ID_FILE_CLOSE, documentOnTab);
    EnableItem(fileMenu, ID_FILE_CLOSE_ALL, any);
    // Insertion needs exactly one selected row, either an object or the remaining-space row, on
    // the map set tab.
    const bool canInsert = (selection & (ListObjectSelected | ListSpaceRemainingSelected)) && !severalSelected &&
                           tab == MapSetObjectsTab && mapSet;
    EnableItem(fileMenu, ID_FILE_INSERT_MAP_SET, canInsert);
    EnableItem(fileMenu, ID_FILE_INSERT_IMAGE, canInsert);
    EnableItem(fileMenu, ID_FILE_MERGE_MISSION_DATA, tab == MissionDataTab && mission);
    EnableItem(fileMenu, ID_FILE_SAVE, documentOnTab);
    EnableItem(fileMenu, ID_FILE_SAVE_AS, documentOnTab);
    enableButton(ID_FILE_SAVE, documentOnTab);
    EnableItem(fileMenu, ID_FILE_SAVE_ALL, any);
    // Send needs a map set with at least one object or mission data that is not empty.
    const bool canSend = (mapSet && m_MapSet->GetObjectCount() > 0) || (mission && m_MissionData && !m_MissionData->IsEmpty());
    EnableItem(fileMenu, ID_FILE_SEND, canSend);
    enableButton(ID_FILE_SEND, canSend);
    EnableItem(fileMenu, ID_FILE_PROPERTIES, any);

    if (!any) {
        EnableMenuItem(menu, PreviewMenuPosition, MF_BYPOSITION | MF_GRAYED);
        ::DrawMenuBar(m_hWnd);
        // The loop greys every id from ID_EDIT_UNDO to ID_EDIT_DESELECT_ALL, so it relies on those
        // ids being contiguous.
        for (UINT command = ID_EDIT_UNDO; command <= ID_EDIT_DESELECT_ALL; ++command)
            EnableItem(editMenu, command, false);
        for (UINT command : {ID_EDIT_UNDO, ID_EDIT_MOVE_UP, ID_EDIT_MOVE_DOWN, ID_PREVIEW_ZOOM_OUT, ID_PREVIEW_ZOOM_IN,
                             ID_PREVIEW_PAN, ID_PREVIEW_SELECT, ID_PREVIEW_DETAIL_LEVEL, ID_PREVIEW_RECEIVER_DISPLAY})
            enableButton(command, false);
    } else {
        const bool previewTab = tab == VectorPreviewTab || tab == RasterPreviewTab || tab == ImagePreviewTab;
        // The preview menu is enabled only on the three preview tabs; DrawMenuBar is needed
        // because a top-level item's new state shows only after the bar is redrawn.
        EnableMenuItem(menu, PreviewMenuPosition, MF_BYPOSITION | (previewTab ? MF_ENABLED : MF_GRAYED));
        ::DrawMenuBar(m_hWnd);
        // On the Mission Data tab the page keeps these as it set them.
        if (tab != MissionDataTab)
            for (UINT command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
                EnableItem(editMenu, command, false);

        const bool canUndo = m_MapSetCanUndo && tab == MapSetObjectsTab;
        EnableItem(editMenu, ID_EDIT_UNDO, canUndo);
        enableButton(ID_EDIT_UNDO, canUndo);

        bool moveUp = false;
        bool moveDown = false;
        // Moving needs one selected object on the map set tab; the first row cannot move up and
        // the last object cannot move down.
        if (!severalSelected && objectSelected && tab == MapSetObjectsTab) {
            moveUp = !(selection & ListFirstRowSelected);
            moveDown = !(selection & ListLastObjectSelected);
        }
        EnableItem(editMenu, ID_EDIT_MOVE_UP, moveUp);
        enableButton(ID_EDIT_MOVE_UP, moveUp);
        EnableItem(editMenu, ID_EDIT_MOVE_DOWN, moveDown);
        enableButton(ID_EDIT_MOVE_DOWN, moveDown);
        EnableItem(editMenu, ID_EDIT_DELETE, objectSelected && tab == MapSetObjectsTab);
        const bool listTab = tab == MapSetObjectsTab || tab == MissionDataTab;
        EnableItem(editMenu, ID_EDIT_SELECT_ALL, listTab);
        EnableItem(editMenu, ID_EDIT_DESELECT_ALL, listTab);
        EnableItem(editMenu, ID_VIEW_DETAIL_SETTINGS, true);

        if (!previewTab) {
            for (UINT command : {ID_PREVIEW_ZOOM_OUT, ID_PREVIEW_ZOOM_IN, ID_PREVIEW_PAN, ID_PREVIEW_SELECT,
                                 ID_PREVIEW_DETAIL_LEVEL, ID_PREVIEW_RECEIVER_DISPLAY})
                enableButton(command, false);
        } else {
            // Each flag needs its own tab, its page and something to show on that page.
            const bool vectorShown = tab == VectorPreviewTab && m_VectorPreviewPage && m_VectorPreviewPage->HasEnabledMaps();
            const bool rasterShown = tab == RasterPreviewTab && m_RasterPreviewPage && m_RasterPreviewPage->HasEnabledMaps();
            const bool imageShown = tab == ImagePreviewTab && m_ImagePreviewPage && m_ImagePreviewPage->HasImages();
            const bool shown = vectorShown || rasterShown || imageShown;
            enableButton(ID_PREVIEW_PAN, shown);
            enableButton(ID_PREVIEW_SELECT, shown);
            enableButton(ID_PREVIEW_RECEIVER_DISPLAY, shown);

            // Zooming exists only on the vector preview.
            const bool zoomOut = vectorShown && m_VectorPreviewPage->CanZoomOut();
            const bool zoomIn = vectorShown && m_VectorPreviewPage->CanZoomIn();
            EnableItem(previewMenu, ID_PREVIEW_ZOOM_OUT, zoomOut);
            enableButton(ID_PREVIEW_ZOOM_OUT, zoomOut);
            EnableItem(previewMenu, ID_PREVIEW_ZOOM_IN, zoomIn);
            enableButton(ID_PREVIEW_ZOOM_IN, zoomIn);
            enableButton(ID_PREVIEW_DETAIL_LEVEL, vectorShown);

            const bool hasMaps = (tab == VectorPreviewTab && m_VectorPreviewPage && m_VectorPreviewPage->HasMaps()) ||
                                 (tab == RasterPreviewTab && m_RasterPreviewPage && m_RasterPreviewPage->HasMaps());
            EnableItem(previewMenu, ID_PREVIEW_ENABLE_ALL, hasMaps);
            EnableItem(previewMenu, ID_PREVIEW_DISABLE_ALL, hasMaps);
            EnableItem(previewMenu, ID_PREVIEW_MISSION_EDITOR, vectorShown || rasterShown);
            EnableItem(previewMenu, ID_PREVIEW_RECEIVER_DISPLAY, shown);
        }
    }

    // The coordinate grid, always last.
    const int grid = GetCoordGridPreference();
    // Any preference other than the two MGRS forms checks the latitude and longitude item.
    const UINT gridItem = grid == CoordGridPreference::MgrsNew   ? ID_COORD_GRID_MGRS_NEW
                          : grid == CoordGridPreference::MgrsOld ? ID_COORD_GRID_MGRS_OLD
                                                                 : ID_COORD_GRID_LATLON;
    CheckCoordGridItem(gridItem);
}

LRESULT Quendel::OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // On the map set tab the state is recomputed here; on other tabs the pages set the items they
    // own.
    if (m_CurrentTab == MapSetObjectsTab) {
        UpdateUI();
        return 0;
    }
    // The pages set the items they own.
    MSG message = {m_hWnd, msg, wParam, lParam, 0, {}};
    // The Mission Data page's descendants receive the message, but not the page itself; the
    // preview pages receive it directly.
    if (m_MissionDataPage && m_MissionDataPage->IsWindow())
        EnumChildWindows(*m_MissionDataPage, &SendToDescendant, reinterpret_cast<LPARAM>(&message));
    if (m_VectorPreviewPage && m_VectorPreviewPage->IsWindow())
        m_VectorPreviewPage->SendMessage(msg, wParam, lParam);
    if (m_RasterPreviewPage && m_RasterPreviewPage->IsWindow())
        m_RasterPreviewPage->SendMessage(msg, wParam, lParam);
    return 0;
}

LRESULT Quendel::OnToolTipText(LPNMHDR header)
{
    // Without a map set the undo kind is 0, which gives the can't-undo tip.
    const UINT string = ToolTipString(static_cast<UINT>(header->idFrom), m_MapSet ? m_MapSet->GetUndoKind() : 0);
    if (!string)
        return 0;
    // The notification code tells which structure form the header points to.
    if (header->code == TTN_GETDISPINFOW)
        SetTipText<NMTTDISPINFOW>(header, m_Instance, string);
    else
        SetTipText<NMTTDISPINFOA>(header, m_Instance, string);
    return 0;
}

LRESULT Quendel::OnPreviewCommand(WORD, WORD id, HWND control, BOOL&)
{
    CWindow* previews[] = {m_VectorPreviewPage, m_RasterPreviewPage, m_ImagePreviewPage};
    LPARAM lParam = reinterpret_cast<LPARAM>(control);
    LRESULT result = 0;
    // The pages' results are combined with OR.
    auto sendToPreviews = [&] {
        for (CWindow* page : previews)
            if (page && page->IsWindow())
                result |= page->SendMessage(WM_COMMAND, id, lParam);
    };

    switch (id) {
    case ID_PREVIEW_PAN:
    case ID_PREVIEW_SELECT:
        sendToPreviews();
        break;
    case ID_PREVIEW_RECEIVER_DISPLAY:
        // The menu and button check change first, then the pages get the command.
        ToggleReceiverDisplay();
        sendToPreviews();
        break;
    case ID_PREVIEW_MISSION_EDITOR:
        ToggleMissionEditor();
        // Sent back without the page tool bar's window: with it the pages
        // would take the command for a tool-bar click and send it here again.
        lParam = 0;
        sendToPreviews();
        break;
    // Mission tools change only the main tool bar: Pan is unchecked and Select checked. The
    // command is not forwarded.
    case ID_MISSION_TOOL_SELECT:
    case ID_MISSION_TOOL_WAYPOINTS:
    case ID_MISSION_TOOL_ROUTES:
    case ID_MISSION_TOOL_ALERTS:
        SetButtonChecked(m_ToolBar, ID_PREVIEW_PAN, false);
        SetButtonChecked(m_ToolBar, ID_PREVIEW_SELECT, true);
        break;
    default: {
        // Unknown commands go only to visible pages, the Mission Data page included.
        CWindow* pages[] = {m_VectorPreviewPage, m_RasterPreviewPage, m_ImagePreviewPage, m_MissionDataPage};
        for (CWindow* page : pages)
            if (page && page->IsWindow() && page->IsWindowVisible())
                result |= page->SendMessage(WM_COMMAND, id, lParam);
        break;
    }
    }
    return result;
}

void Quendel::ToggleReceiverDisplay()
{
    HMENU previewMenu = GetSubMenu(::GetMenu(m_hWnd), PreviewMenuPosition);
    // Receiver display and mission editor are kept exclusive: when the other is checked, its
    // command is sent first to switch it off.
    if (IsChecked(previewMenu, ID_PREVIEW_MISSION_EDITOR))
        SendMessage(WM_COMMAND, ID_PREVIEW_MISSION_EDITOR, 0);
    // The new state is the opposite of the current check.
    const bool on = !IsChecked(previewMenu, ID_PREVIEW_RECEIVER_DISPLAY);
    CheckMenuItem(previewMenu, ID_PREVIEW_RECEIVER_DISPLAY, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    SetButtonChecked(m_ToolBar, ID_PREVIEW_RECEIVER_DISPLAY, on);
}

void Quendel::ToggleMissionEditor()
{
    HMENU previewMenu = GetSubMenu(::GetMenu(m_hWnd), PreviewMenuPosition);
    if (IsChecked(previewMenu, ID_PREVIEW_RECEIVER_DISPLAY))
        SendMessage(WM_COMMAND, ID_PREVIEW_RECEIVER_DISPLAY, 0);
    const bool on = !IsChecked(previewMenu, ID_PREVIEW_MISSION_EDITOR);
    CheckMenuItem(previewMenu, ID_PREVIEW_MISSION_EDITOR, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
