// The "Map Set Objects" page: the object list on the left and the
// information pane on the right of a splitter bar. A selection shows its
// object in the pane, a double click or Enter opens it in its preview tab,
// a right click opens the main menu's Edit pop-up, and names are edited in
// the list. The arrow keys step over the list's limit row.
#pragma once

#include "core/QuendelError.h"
#include "shell/controls/TabPage.h"
#include "views/mapset/QuendelListView.h"

class MapInformation;
class Splitter;
class TessarySet;

class MSOTabPage : public TabPage, public QuendelError
{
public:
    BEGIN_MSG_MAP(MSOTabPage)
        NOTIFY_HANDLER(ListId, LVN_ITEMCHANGED, OnListItemChanged)
        NOTIFY_HANDLER(ListId, LVN_KEYDOWN, OnListKeyDown)
        NOTIFY_HANDLER(ListId, NM_DBLCLK, OnListDoubleClick)
        NOTIFY_HANDLER(ListId, NM_RCLICK, OnListRightClick)
        NOTIFY_HANDLER(ListId, LVN_BEGINLABELEDITA, OnBeginLabelEdit)
        NOTIFY_HANDLER(ListId, LVN_ENDLABELEDITA, OnEndLabelEdit)
        NOTIFY_HANDLER(PaneId, LVN_BEGINLABELEDITA, OnPaneBeginLabelEdit)
        NOTIFY_HANDLER(PaneId, LVN_ENDLABELEDITA, OnPaneEndLabelEdit)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    static constexpr int ListId = 150;
    static constexpr int PaneId = 151;
    static constexpr int SplitterId = 152;

    MSOTabPage() = default;
    ~MSOTabPage() override;
    MSOTabPage(const MSOTabPage&) = delete;
    MSOTabPage& operator=(const MSOTabPage&) = delete;

    // The page with its list, pane and splitter; 0 when any of them could
    // not be made or the top-level window has no map set.
    BOOL Create(HWND parent, const RECT& rect, int id);
    BOOL Show(int nCmdShow) override;

    bool GetListView(QuendelListView** out);
    void UpdateInformationPane();
    void ShowSelectedInPreview();

    MapInformation* GetInformationPane() const { return m_Information; }
    Splitter* GetSplitter() const { return m_Splitter; }
    HWND GetLabelEdit() const { return m_LabelEdit; }

private:
    LRESULT OnListItemChanged(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnListKeyDown(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnListDoubleClick(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnListRightClick(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnBeginLabelEdit(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnEndLabelEdit(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnPaneBeginLabelEdit(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnPaneEndLabelEdit(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnDrawItem(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // The window at the top of the page's parent and owner chain.
    HWND TopWindow() const;

    TessarySet* m_MapSet = nullptr;
    QuendelListView* m_ListView = nullptr;
    MapInformation* m_Information = nullptr;
    Splitter* m_Splitter = nullptr;
    int m_ArrowDirection = 0;
    HWND m_LabelEdit = nullptr;
};
