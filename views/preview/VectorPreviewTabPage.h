// The "Vector Preview" page: a check-box tree of the map set's vector maps
// on the left, the vector preview right of a splitter, the mission data list
// under the tree and the mission editor tool bar at the right edge. It keeps
// the list of maps shown, and routes the preview commands, the mission
// editor's tools, the right-click menus and Delete.
#pragma once

#include <vector>

#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"
#include "views/preview/PreviewTabPage.h"

class QuendelStatusBar;
class VectorPreview;

class VectorPreviewTabPage : public PreviewTabPage<VectorPreview>
{
    using Base = PreviewTabPage<VectorPreview>;

public:
    BEGIN_MSG_MAP(VectorPreviewTabPage)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_CLICK, OnTreeClick)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_DBLCLK, OnTreeDblClk)
        NOTIFY_HANDLER(IDC_VECTOR_TREE, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_VECTOR_PREVIEW, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(IDC_MISSION_DATA_LIST, NM_RCLICK, OnRightClick)
        COMMAND_ID_HANDLER(ID_PREVIEW_DETAIL_LEVEL, OnDetailLevel)
        COMMAND_ID_HANDLER(ID_PREVIEW_ZOOM_OUT, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_CONTEXT_ZOOM_OUT, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_ZOOM_IN, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_CONTEXT_ZOOM_IN, OnZoom)
        COMMAND_ID_HANDLER(ID_PREVIEW_ENABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_DISABLE_ALL, OnEnableAll)
        COMMAND_ID_HANDLER(ID_PREVIEW_RECEIVER_DISPLAY, OnReceiverDisplay)
        MESSAGE_HANDLER(WM_PARENTNOTIFY, OnParentNotify)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowObject)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

    VectorPreviewTabPage();
    ~VectorPreviewTabPage() override;

    bool Create(HWND parent, const RECT& rect, UINT id);
    BOOL Show(int nCmdShow) override;
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The main window's menu state: the map set holds vector maps (and,
    // from the base, at least one of them is shown).
    bool HasMaps() const { return m_VectorMapsExist != 0; }
    void OnDatabaseChanged(DBObservable* sender, int event, unsigned number) override;
    static void OnMapSetChanged(void* context, bool canUndo);

    void RefreshTree(bool rebuild);
    void UpdateShownMaps();
    void SetAllEnabled(bool value);

    int IsRefreshPending() const { return m_RefreshPending; }

    // Menu state the main window reads; set by UpdateShownMaps.
    int m_VectorMapsExist = 0;

private:
    LRESULT OnTreeClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnTreeDblClk(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnRightClick(int id, LPNMHDR header, BOOL& handled);
    LRESULT OnDetailLevel(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnZoom(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnEnableAll(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnReceiverDisplay(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowObject(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void CreateStateImages();
    void InsertTreeItem(const std::string& name, int index, bool enabled);
    void OnCenterObject() override;
    // A click on a tree item's check image (state icon) or its label.
    LRESULT ToggleItem(UINT where, bool setCheck, BOOL& handled);
    HWND TopWindow() const override;
    void ShowEnabledMaps() override;

    QuendelStatusBar* m_StatusBar = nullptr;
    // Set at first, so that the first showing builds the tree even when the
    // map set has not changed since the start.
    int m_RefreshPending = 1;
    int m_CheckedImage = 0;
    int m_UncheckedImage = 0;
};
