// The "Raster Preview" page: the map set's raster maps in a tree grouped by
// scale (a radio on each group, a check box on each raster), the raster
// preview right of a splitter, the mission data list under the tree and the
// mission editor tool bar at the right edge. One scale group is shown at a
// time: its enabled rasters go to the preview.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"
#include "views/preview/PreviewTabPage.h"

class RasterPreview;

// The rasters of one scale denominator, in map-set order.
struct ScaleGroup
{
    uint32_t scale = 0;
    std::vector<int> indices;
};

class RasterPreviewTabPage : public PreviewTabPage<RasterPreview>
{
    using Base = PreviewTabPage<RasterPreview>;

public:
    BEGIN_MSG_MAP(RasterPreviewTabPage)
        NOTIFY_HANDLER(IDC_RASTER_TREE, NM_CLICK, OnTreeClick)
        NOTIFY_HANDLER(IDC_RASTER_TREE, NM_DBLCLK, OnTreeDblClk)
        NOTIFY_HANDLER(IDC_RASTER_TREE, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_RASTER_TREE, TVN_SELCHANGEDA, OnSelChanged)
        NOTIFY_HANDLER(IDC_RASTER_TREE, TVN_SELCHANGEDW, OnSelChanged)
        NOTIFY_HANDLER(IDC_RASTER_TREE, TVN_ITEMEXPANDINGA, OnItemExpanding)
        NOTIFY_HANDLER(IDC_RASTER_TREE, TVN_ITEMEXPANDINGW, OnItemExpanding)
        NOTIFY_HANDLER(IDC_RASTER_TREE, TVN_KEYDOWN, OnTreeKeyDown)
        NOTIFY_HANDLER(IDC_RASTER_PREVIEW, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_RCLICK, OnRightClick)
        COMMAND_ID_HANDLER(ID_PREVIEW_ENABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_DISABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_RECEIVER_DISPLAY, OnReceiverDisplay)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowObject)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

    RasterPreviewTabPage();
    ~RasterPreviewTabPage() override;

    bool Create(HWND parent, const RECT& rect, UINT id);
    BOOL Show(int nCmdShow) override;
    // The main window's menu state: rasters exist (and, from the base, some
    // are shown).
    bool HasMaps() const { return m_GroupsExist != 0; }
    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;
    static void OnMapSetChanged(void* context, bool canUndo);

    void RefreshMapTree();
    void RebuildEnabledMaps();
    void SetGroupEnabled(bool on);

    const std::vector<ScaleGroup>& GetScaleGroups() const { return m_ScaleGroups; }
    HTREEITEM GetCurrentGroupItem() const { return m_CurrentGroupItem; }
    int GetCurrentGroupIndex() const { return m_CurrentGroupIndex; }
    // An item's level (1 group, 2 raster) and index from its data.
    int ItemLevel(HTREEITEM item) const;
    int ItemIndex(HTREEITEM item) const;
    bool IsItemOn(HTREEITEM item) const;

    // Menu state the main window reads; set by RebuildEnabledMaps.
    int m_GroupsExist = 0;

private:
    LRESULT OnTreeClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnTreeDblClk(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnSelChanged(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnItemExpanding(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnTreeKeyDown(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnRightClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnEnableAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnReceiverDisplay(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnShowObject(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    bool CreateStateImages();
    void AddToScaleGroup(int index, uint32_t scale);
    void SortScaleGroups();
    void BuildTree();
    void InsertTreeItem(const std::string& text, int level, int index, bool on);
    void SetItemOn(HTREEITEM item, bool on);
    // Switches a raster item's display flag; true when the map set took it.
    bool ToggleRaster(HTREEITEM item);
    void OnCenterObject() override;
    HWND TopWindow() const override;
    void ShowEnabledMaps() override;

    int m_RefreshPending = 0;
    HTREEITEM m_CurrentGroupItem = nullptr;
    int m_CurrentGroupIndex = 0;
    int m_KeepExpandedOnce = 0;
    int m_Rebuilding = 0;
    int m_EmptyRadio = 1;
    int m_FilledRadio = 2;
    int m_EmptyBox = 3;
    int m_TickedBox = 4;
    std::vector<ScaleGroup> m_ScaleGroups;
    HTREEITEM m_LastGroupItem = nullptr;
};
