// What the "Vector Preview" and "Raster Preview" pages have in common: the
// map tree on the left, the preview right of a splitter, the mission data
// list under the tree and the mission editor tool bar at the right edge; the
// list of maps shown; and the handlers that do the same on both pages (the
// list's notifications, the bar's tool tips, the mission tools, Delete, Pan,
// Select, Center Here, Center Object, the Edit pop-up and the layout on
// resizing). A page chains its own message map to this one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "core/QuendelError.h"
#include "mission/DBObservable.h"
#include "resources/resource.h"
#include "shell/controls/TabPage.h"
#include "views/preview/PreviewMenu.h"

class MissionDataList;
class MissionDatabase;
class QuendelTreeView;
class Splitter;
class TessarySet;
class ToolBarMissionEditor;

// Preview is RasterPreview or VectorPreview (instantiated in
// PreviewTabPage.cpp).
template <class Preview>
class PreviewTabPage : public TabPage, public QuendelError, public PreviewMenu, public DBObserver
{
public:
    BEGIN_MSG_MAP(PreviewTabPage)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_CLICK, OnListNotify)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_DBLCLK, OnListNotify)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, LVN_KEYDOWN, OnListNotify)
        NOTIFY_CODE_HANDLER(TTN_GETDISPINFOA, OnToolTip)
        NOTIFY_CODE_HANDLER(TTN_GETDISPINFOW, OnToolTip)
        NOTIFY_CODE_HANDLER(LVN_ITEMCHANGED, OnListItemChanged)
        COMMAND_RANGE_HANDLER(ID_MISSION_WAYPOINT_UNKNOWN, ID_MISSION_TOOL_ALERTS, OnMissionCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnDelete)
        COMMAND_ID_HANDLER(ID_PREVIEW_PAN, OnPan)
        COMMAND_ID_HANDLER(ID_PREVIEW_SELECT, OnSelect)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_HERE, OnCenterHere)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_OBJECT, OnCenterObjectCommand)
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    PreviewTabPage(const PreviewTabPage&) = delete;
    PreviewTabPage& operator=(const PreviewTabPage&) = delete;

    // The main window's menu state: at least one map is shown.
    bool HasEnabledMaps() const { return m_SomeMapEnabled != 0; }

    QuendelTreeView* GetTree() const { return m_Tree; }
    Preview* GetPreview() const { return m_Preview; }
    Splitter* GetSplitter() const { return m_Splitter; }
    MissionDataList* GetMissionDataList() const { return m_MissionList; }
    ToolBarMissionEditor* GetMissionToolBar() const { return m_MissionToolBar; }
    const std::vector<int>& GetEnabledMaps() const { return m_EnabledMaps; }

    // Menu state the main window reads; set with the maps shown.
    int m_SomeMapEnabled = 0;

protected:
    using MapSetCallback = void (*)(void* context, bool canUndo);

    PreviewTabPage() = default;
    ~PreviewTabPage() override = default;

    virtual HWND TopWindow() const = 0;
    // Hands m_EnabledMaps to the preview.
    virtual void ShowEnabledMaps() = 0;
    // Centres the preview on the map selected in the tree.
    virtual void OnCenterObject() = 0;

    // The page's window, the Preview pop-up as its right-click menu and the
    // top window's map set; false when either is missing.
    bool CreatePage(HWND parent, const RECT& rect, UINT id);
    // The splitter, the tool bar, the preview, the tree and the mission data
    // list on the page; false when a window could not be made.
    bool CreateChildren(UINT splitterId, UINT previewId, UINT treeId);
    // The tree and the list left of the splitter, the preview right of it,
    // and the bar's limits: the tree's width and the tool bar's.
    void JoinChildren();
    // Watches the map set and, where the top window has one, the mission
    // database.
    void Observe(HWND top, MapSetCallback onMapSetChanged);
    // Ends the watching, deletes the children and destroys the page's
    // window; the page's destructor calls it with the callback it gave
    // Observe.
    void TearDown(MapSetCallback onMapSetChanged);

    // m_SomeMapEnabled from m_EnabledMaps; the main window's menus, the
    // preview and the tool bar follow.
    void PublishEnabledMaps();
    // The list, the tool bar and (withPreview) the preview redrawn now.
    void RedrawChildren(bool withPreview);

    LRESULT OnListNotify(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnToolTip(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnListItemChanged(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnMissionCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDelete(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnPan(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSelect(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterHere(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterObjectCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    MissionDatabase* m_Database = nullptr;
    TessarySet* m_MapSet = nullptr;
    QuendelTreeView* m_Tree = nullptr;
    Preview* m_Preview = nullptr;
    Splitter* m_Splitter = nullptr;
    MissionDataList* m_MissionList = nullptr;
    ToolBarMissionEditor* m_MissionToolBar = nullptr;
    HIMAGELIST m_StateImages = nullptr;
    int m_MissionDataSettled = 1;
    POINT m_ClickPoint = {0, 0};
    std::vector<int> m_EnabledMaps;
    HTREEITEM m_LastTreeItem = TVI_FIRST;
};

class RasterPreview;
class VectorPreview;
extern template class PreviewTabPage<RasterPreview>;
extern template class PreviewTabPage<VectorPreview>;
