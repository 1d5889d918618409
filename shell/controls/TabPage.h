// The base window of every page of a TabControl.
#pragma once

#include "framework/Framework.h"

class TabPage : public CWindowImpl<TabPage>
{
public:
    DECLARE_WND_CLASS_EX(L"TABPAGE", CS_DBLCLKS, COLOR_BTNFACE)

    BEGIN_MSG_MAP(TabPage)
        MESSAGE_HANDLER(WM_NOTIFYFORMAT, OnNotifyFormatMessage)
    END_MSG_MAP()

    TabPage() = default;
    // Leaves the window alone: a derived page destroys its own window.
    ~TabPage() override = default;

    // A visible child of parent with the page's extended style; false when
    // no window was made.
    bool Create(HWND parent, const RECT& rect, UINT id);

    // The tab control calls it with SW_SHOW when the page becomes the
    // selected tab and SW_HIDE when it is left or added. Returns whether the
    // window was visible before.
    virtual BOOL Show(int nCmdShow);
    // Child controls of a page send ANSI notifications.
    virtual LRESULT OnNotifyFormat(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    LRESULT OnNotifyFormatMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        return OnNotifyFormat(msg, wParam, lParam, handled);
    }
};
