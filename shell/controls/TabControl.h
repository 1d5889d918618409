// The tab strip that owns its pages: one page shown at a time, every page
// kept sized to the area below the tabs. The parent must reflect the
// control's notifications back to it (OCM_NOTIFY), or a clicked tab is not
// shown.
#pragma once

#include "framework/Framework.h"
#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabPage.h"

#include <string>
#include <vector>

class TabControl : public CWindowImpl<TabControl>
{
public:
    DECLARE_WND_SUPERCLASS(L"QuendelSysTabControl32", WC_TABCONTROLW)

    BEGIN_MSG_MAP(TabControl)
        REFLECTED_NOTIFY_CODE_HANDLER(TCN_SELCHANGE, OnSelChange)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowTabPage)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormat)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    TabControl() = default;
    // Deletes the pages, last first, then destroys the window.
    ~TabControl() override;
    TabControl(const TabControl&) = delete;
    TabControl& operator=(const TabControl&) = delete;

    // A hidden child of parent at the top of its siblings, in "MS Shell Dlg"
    // 8 pt; 0 when no window was made.
    BOOL Create(HWND parent, const RECT& rect, UINT id);

    // Appends a tab and takes the page over: re-parented, hidden, owned.
    // -1, with the page left to the caller, when no tab could be inserted.
    int AddPage(TabPage* page, std::string title);
    int InsertTab(std::string title);
    BOOL SetTabText(int index, std::string title);
    std::string GetTabText(int index) const;
    // The page area in the control's client coordinates.
    void GetDisplayRect(RECT* out) const;
    // As GetDisplayRect, measured with a temporary tab while there is none.
    void GetPageRect(RECT* out);
    int GetCurSel() const;
    int GetTabCount() const;
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    TabPage* GetPage(int index) const;

    // Hides the old page, selects the tab and shows its page and the control;
    // with notify, then sends the parent TCN_SELCHANGE.
    void SelectPage(int index, bool notify);
    void ShowTabPage(int index) { SelectPage(index, true); }
    void DeactivatePage(int index);
    // SW_SHOW reselects the current page with notification, anything else
    // hides it; then shows or hides the control itself.
    virtual BOOL ShowWindow(int nCmdShow);
    // Removes the first marker from the tab's title and appends it when marked.
    BOOL MarkTab(int index, bool marked, char marker);

    int m_CurrentPage = 0;

private:
    LRESULT OnSelChange(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowTabPage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    std::vector<TabPage*> m_Pages;
};

// Makes a page, creates its window as a child of parent and hands it to the
// tab control; the tab index, or -1 with nothing left behind.
template <class Page, class Id>
int CreateTabPage(HWND parent, TabControl& tabs, const RECT& rect, Id id, const char* title, Page*& out)
{
    Page* page = new Page;
    int index = -1;
    if (page->Create(parent, rect, id))
        index = tabs.AddPage(page, title);
    if (index == -1) {
        delete page;
        return -1;
    }
    out = page;
    return index;
}
