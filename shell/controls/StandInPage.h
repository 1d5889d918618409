// A page that holds a tab's place until its real page is built: it answers as
// empty, and records what it is sent so that callers can be checked.
#pragma once

#include "shell/controls/ShellMessages.h"
#include "shell/controls/TabPage.h"

#include <vector>

class StandInPage : public TabPage
{
public:
    BEGIN_MSG_MAP(StandInPage)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_SHOW_TAB_PAGE, OnShowTabPage)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    ~StandInPage() override;

    BOOL Show(int nCmdShow) override;

    // What the page was sent, in order.
    std::vector<WPARAM> m_Commands;   // WM_COMMAND wParam
    std::vector<LPARAM> m_CommandParams; // WM_COMMAND lParam
    std::vector<WPARAM> m_Keys;       // WM_KEYDOWN virtual keys
    std::vector<LPARAM> m_ShownObjects; // WM_SHOW_TAB_PAGE lParam
    std::vector<int> m_Shows;         // Show arguments
    // The answers to WM_COMMAND and WM_KEYDOWN (non-zero: consumed).
    LRESULT m_CommandResult = 0;
    LRESULT m_KeyResult = 0;

private:
    LRESULT OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowTabPage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
};
