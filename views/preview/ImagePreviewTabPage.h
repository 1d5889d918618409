// The "Image Preview" page: the map set's images in a tree on the left, each
// with a radio button, and the one switched on shown on the right of a
// splitter bar. Selecting an image in the tree shows it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "core/QuendelError.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabPage.h"
#include "views/preview/PreviewMenu.h"

class ImagePreview;
class QuendelTreeView;
class Splitter;
class TessarySet;

class ImagePreviewTabPage : public TabPage, public QuendelError, public PreviewMenu
{
public:
    static constexpr int TreeId = 159;
    static constexpr int PreviewId = 160;
    static constexpr int SplitterId = 161;

    BEGIN_MSG_MAP(ImagePreviewTabPage)
        NOTIFY_HANDLER(TreeId, NM_CLICK, OnTreeClick)
        NOTIFY_HANDLER(TreeId, NM_RCLICK, OnRightClick)
        NOTIFY_HANDLER(TreeId, TVN_SELCHANGEDA, OnSelChanged)
        NOTIFY_HANDLER(TreeId, TVN_SELCHANGEDW, OnSelChanged)
        NOTIFY_HANDLER(PreviewId, NM_RCLICK, OnRightClick)
        COMMAND_ID_HANDLER(ID_PREVIEW_MISSION_EDITOR, OnMissionEditor)
        COMMAND_ID_HANDLER(ID_PREVIEW_PAN, OnToolCommand)
        COMMAND_ID_HANDLER(ID_PREVIEW_SELECT, OnToolCommand)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_HERE, OnCenterHere)
        COMMAND_ID_HANDLER(ID_PREVIEW_CENTER_OBJECT, OnCenterObject)
        COMMAND_ID_HANDLER(ID_PREVIEW_RECEIVER_DISPLAY, OnReceiverDisplay)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowObject)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    ImagePreviewTabPage() = default;
    ~ImagePreviewTabPage() override;
    ImagePreviewTabPage(const ImagePreviewTabPage&) = delete;
    ImagePreviewTabPage& operator=(const ImagePreviewTabPage&) = delete;

    // The page with its tree, preview and splitter; 0 when any of them could
    // not be made or the top-level window has no map set.
    BOOL Create(HWND parent, const RECT& rect, int id);
    BOOL Show(int nCmdShow) override;

    bool HasImages() const { return m_ImagesExist != 0; }
    void RefreshImageTree();
    static void OnMapSetChanged(void* context, bool canUndo);

    QuendelTreeView* GetTree() const { return m_Tree; }
    ImagePreview* GetPreview() const { return m_Preview; }
    Splitter* GetSplitter() const { return m_Splitter; }
    const std::vector<int>& GetShownImages() const { return m_ShownImages; }

private:
    LRESULT OnTreeClick(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnRightClick(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnSelChanged(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnMissionEditor(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnToolCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterHere(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCenterObject(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnReceiverDisplay(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnShowObject(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&) { return NFR_ANSI; }

    bool CreateStateImages();
    void InsertTreeItem(const std::string& text, int index, bool on);
    void RebuildShownImages();
    // The images' object indices, the first n of type 3 in map-set order.
    std::vector<int> ImageIndices(int n) const;
    HWND TopWindow() const;

    TessarySet* m_MapSet = nullptr;
    QuendelTreeView* m_Tree = nullptr;
    ImagePreview* m_Preview = nullptr;
    Splitter* m_Splitter = nullptr;
    HIMAGELIST m_StateImages = nullptr;
    int m_ImagesExist = 0;
    int m_RefreshPending = 1;
    int m_KnownImageCount = 0;
    POINT m_ClickPoint = {0, 0};
    int m_EmptyRadio = -1;
    int m_FilledRadio = -1;
    std::vector<int> m_ShownImages;
    HTREEITEM m_LastTreeItem = TVI_FIRST;
    int m_Rebuilding = 0;
};
