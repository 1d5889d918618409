// The "Vector Preview" page: a check-box tree of the map set's vector maps
// on the left, the vector preview right of a splitter, the mission data list
// under the tree and the mission editor tool bar at the right edge. It keeps
// the list of maps shown, and routes the preview commands, the mission
// editor's tools, the right-click menus and Delete.
#pragma once

#include <vector>

#include "core/QuendelError.h"
#include "mission/DBObservable.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabPage.h"
#include "views/preview/PreviewMenu.h"

class MissionDataList;
class MissionDatabase;
class QuendelStatusBar;
class QuendelTreeView;
class Splitter;
class TessarySet;
class ToolBarMissionEditor;
class VectorPreview;

class VectorPreviewTabPage : public TabPage, public QuendelError, public PreviewMenu, public DBObserver
{
public:
    BEGIN_MSG_MAP(VectorPreviewTabPage)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_CLICK, OnTreeClick)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_DBLCLK, OnTreeDblClk)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_VECTOR_PREVIEW, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_CLICK, OnListNotify)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_DBLCLK, OnListNotify)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, LVN_KEYDOWN, OnListNotify)
        NOTIFY_CODE_HANDLER(TTN_GETDISPINFOA, OnToolTip)
        NOTIFY_CODE_HANDLER(TTN_GETDISPINFOW, OnToolTip)
        NOTIFY_CODE_HANDLER(LVN_ITEMCHANGED, OnListItemChanged)
        COMMAND_RANGE_HANDLER(ID_MISSION_WAYPOINT_UNKNOWN, ID_MISSION_TOOL_ALERTS, OnMissionCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnDelete)
        COMMAND_ID_HANDLER(ID_PREVIEW_PAN, OnPan)
        COMMAND_ID_HANDLER(ID_PREVIEW_SELECT, OnSelect)
        COMMAND_ID_HANDLER(ID_PREVIEW_DETAIL_LEVEL, OnDetailLevel)
        COMMAND_ID_HANDLER(ID_PREVIEW_ZOOM_OUT, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_CONTEXT_ZOOM_OUT, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_ZOOM_IN, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_CONTEXT_ZOOM_IN, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_HERE, OnCenterHere)
        COMMAND_ID_HANDLER(ID_PREVIEW_ENABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_DISABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_OBJECT, OnCenterObjectCommand)
        COMMAND_ID_HANDLER(ID_PREVIEW_RECEIVER_DISPLAY, OnReceiverDisplay)
        MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
        MESSAGE_HANDLER(WM_PARENTNOTIFY, OnParentNotify)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowObject)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    VectorPreviewTabPage();
    ~VectorPreviewTabPage() override;
    VectorPreviewTabPage(const VectorPreviewTabPage&) = delete;
    VectorPreviewTabPage& operator=(const VectorPreviewTabPage&) = delete;

    bool Create(HWND parent, const RECT& rect, UINT id);
    BOOL Show(int nCmdShow) override;
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The main window's menu state: the map set holds vector maps, and at
    // least one of them is shown.
    bool HasMaps() const { return m_VectorMapsExist != 0; }
    bool HasEnabledMaps() const { return m_SomeMapEnabled != 0; }
    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;
    static void OnMapSetChanged(void* context, bool canUndo);

    void RefreshTree(bool rebuild);
    void UpdateShownMaps();
    void SetAllEnabled(bool value);

    QuendelTreeView* GetTree() const { return m_Tree; }
    VectorPreview* GetPreview() const { return m_Preview; }
    Splitter* GetSplitter() const { return m_Splitter; }
    MissionDataList* GetMissionDataList() const { return m_MissionList; }
    ToolBarMissionEditor* GetMissionToolBar() const { return m_MissionToolBar; }
    const std::vector<int>& GetEnabledMaps() const { return m_EnabledMaps; }
    int IsRefreshPending() const { return m_RefreshPending; }

    // Menu state the main window reads; set by UpdateShownMaps.
    int m_SomeMapEnabled = 0;
    int m_VectorMapsExist = 0;

private:
    LRESULT OnTreeClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnTreeDblClk(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnRightClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnListNotify(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnToolTip(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnListItemChanged(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnMissionCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDelete(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnPan(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnSelect(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnDetailLevel(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnZoom(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterHere(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEnableAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterObjectCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnReceiverDisplay(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitMenuPopup(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowObject(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void CreateStateImages();
    void InsertTreeItem(const std::string& name, int index, bool enabled);
    void OnCenterObject();
    // A click on a tree item's check image (state icon) or its label.
    LRESULT ToggleItem(UINT where, bool setCheck, BOOL& handled);
    HWND TopWindow() const;
    // The mission tool bar's check of a button.

    MissionDatabase* m_Database = nullptr;
    TessarySet* m_MapSet = nullptr;
    QuendelStatusBar* m_StatusBar = nullptr;
    QuendelTreeView* m_Tree = nullptr;
    VectorPreview* m_Preview = nullptr;
    Splitter* m_Splitter = nullptr;
    MissionDataList* m_MissionList = nullptr;
    ToolBarMissionEditor* m_MissionToolBar = nullptr;
    HIMAGELIST m_StateImages = nullptr;
    // Set at first, so that the first showing builds the tree even when the
    // map set has not changed since the start.
    int m_RefreshPending = 1;
    int m_MissionDataSettled = 1;
    POINT m_ClickPoint = {};
    int m_CheckedImage = 0;
    int m_UncheckedImage = 0;
    std::vector<int> m_EnabledMaps;
    HTREEITEM m_LastTreeItem = TVI_FIRST;
};
