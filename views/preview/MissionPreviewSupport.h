// What the two map previews and their pages do alike with the mission
// editor: the tool mode that a tool gives the preview, the preview's state
// when it is shown again, and the pages' Pan, Select, mission tool, Delete
// and layout handling. Preview is a window with PreviewObject and
// MissionDataRenderer bases.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "missionedit/MissionMenu.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/QuendelStatusBar.h"
#include "shell/controls/Splitter.h"
#include "views/overlay/MissionDataList.h"
#include "views/overlay/ToolBarMissionEditor.h"
#include "views/preview/PreviewObject.h"

namespace missionpreview {

// The preview's state on being shown again: no selection, a redraw when the
// selection went or the editor switched while hidden, and the tool mode of
// the editor's tool.
template <class Preview>
void OnShown(Preview& preview)
{
    MissionPreviewData* state = MissionPreviewData::Instance();
    const bool cleared = !preview.m_Selection.IsEmpty();
    if (cleared)
        preview.ClearSelection();
    if (cleared || (state->IsEditorEnabled() != 0) != (preview.m_EditorWasEnabled != 0))
    {
        preview.m_ForceRedraw = 1;
        preview.Invalidate();
    }
    if (!state->IsEditorEnabled() || state->GetTool() == 0)
        return;
    switch (state->GetTool())
    {
    case ID_MISSION_TOOL_SELECT:
        preview.SetToolMode(ToolSelect);
        break;
    case ID_MISSION_TOOL_WAYPOINTS:
        preview.SetToolMode(ToolCreateWaypoints);
        break;
    case ID_MISSION_TOOL_ROUTES:
        preview.SetToolMode(ToolCreateRoutes);
        break;
    case ID_MISSION_TOOL_ALERTS:
        preview.SetToolMode(ToolCreateAlerts);
        break;
    default:
        preview.SetToolMode(ToolPan);
        break;
    }
}

// WM_SHOWWINDOW: hidden, the preview notes whether the editor was on;
// shown, it takes the state above and its status text. True when shown.
template <class Preview>
bool OnShowWindow(Preview& preview, bool shown)
{
    if (!shown)
    {
        preview.m_EditorWasEnabled = MissionPreviewData::Instance()->IsEditorEnabled();
        return false;
    }
    OnShown(preview);
    preview.UpdateStatusText(true);
    return true;
}

inline void CheckToolButton(ToolBarMissionEditor& bar, UINT id, bool checked)
{
    bar.SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(checked ? TRUE : FALSE, 0));
}

// Pan: the preview pans, nothing selected, no tool, the bar's tools
// unchecked.
template <class Preview>
void Pan(Preview& preview, ToolBarMissionEditor& bar)
{
    preview.SetToolMode(ToolPan);
    preview.ClearSelection();
    preview.Invalidate();
    MissionPreviewData::Instance()->SetTool(0);
    for (UINT id = ID_MISSION_TOOL_SELECT; id <= ID_MISSION_TOOL_ALERTS; ++id)
        CheckToolButton(bar, id, false);
}

template <class Preview>
void Select(Preview& preview, ToolBarMissionEditor& bar)
{
    preview.SetToolMode(ToolSelect);
    for (UINT id = ID_MISSION_TOOL_SELECT; id <= ID_MISSION_TOOL_ALERTS; ++id)
        CheckToolButton(bar, id, id == ID_MISSION_TOOL_SELECT);
    MissionPreviewData::Instance()->SetTool(ID_MISSION_TOOL_SELECT);
}

// A mission command: one from the page's own bar or palettes goes to the
// top window without the control (the editor switch then comes back from
// there); false when the page has nothing more to do.
inline bool PassOn(HWND top, UINT id, HWND control)
{
    if (!control)
        return true;
    ::SendMessageW(top, WM_COMMAND, id, 0);
    return id != ID_PREVIEW_MISSION_EDITOR;
}

// The bar shows the tool, and the preview takes its mode (and the focus
// where the user goes on in it).
template <class Preview>
void ApplyTool(Preview& preview, ToolBarMissionEditor& bar, UINT id)
{
    bar.SelectTool(id);
    if (id >= ID_MISSION_WAYPOINT_UNKNOWN && id <= ID_MISSION_WAYPOINT_NEUTRAL)
    {
        preview.SetFocus();
        preview.SetToolMode(ToolCreateWaypoints);
    }
    else if (id == ID_PREVIEW_MISSION_EDITOR)
    {
        if (!preview.IsPanMode())
            preview.SetToolMode(ToolSelect);
        preview.SetFocus();
    }
    else if (id == ID_MISSION_TOOL_SELECT)
    {
        preview.SetToolMode(ToolSelect);
        preview.SetFocus();
    }
    else if (id == ID_MISSION_TOOL_WAYPOINTS)
    {
        preview.SetToolMode(ToolCreateWaypoints);
    }
    else if (id == ID_MISSION_TOOL_ROUTES)
    {
        preview.SetFocus();
        preview.SetToolMode(ToolCreateRoutes);
    }
    else if (id == ID_MISSION_TOOL_ALERTS)
    {
        preview.SetToolMode(ToolCreateAlerts);
    }
}

// The Edit pop-up (position 1) while the page is visible: Delete follows
// the overlay's selection.
template <class Preview>
LRESULT OnInitMenuPopup(bool visible, Preview& preview, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (LOWORD(lParam) != 1 || !visible)
    {
        handled = FALSE;
        return 0;
    }
    MissionMenu menu;
    menu.Attach(reinterpret_cast<HMENU>(wParam));
    menu.EnableItem(ID_EDIT_DELETE, preview.HasSelection() ? TRUE : FALSE);
    menu.Detach();
    return 0;
}

// A notification of the mission data list handed back to it.
inline LRESULT HandBackToList(LPNMHDR header)
{
    return ::SendMessageW(header->hwndFrom, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// The page's children laid out again for its new size.
inline void Resize(Splitter* splitter, ToolBarMissionEditor* bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (splitter)
        splitter->Resize(RECT{0, 0, short(LOWORD(lParam)), short(HIWORD(lParam))}, TRUE);
    if (bar && bar->IsWindow())
        bar->SendMessage(msg, wParam, lParam);
}

// The page's children shown or hidden with it; hidden, the scale icon
// goes; shown, the preview takes the focus.
inline void ShowChildren(int nCmdShow, Splitter* splitter, ToolBarMissionEditor* bar, MissionDataList* list,
                         QuendelStatusBar* statusBar, HWND preview)
{
    if (splitter)
        splitter->ShowWindow(nCmdShow);
    if (bar)
        bar->ShowWindow(nCmdShow);
    if (list)
        list->LoadStates();
    if (nCmdShow == SW_HIDE && statusBar)
        statusBar->SetIcon(FALSE, 1.0f, 1.0f);
    if (nCmdShow == SW_SHOW && preview)
        ::SetFocus(preview);
}

}  // namespace missionpreview
