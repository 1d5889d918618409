/*
 * Records, in order, each Show argument, each WM_COMMAND and WM_KEYDOWN parameter and each
 * WM_SHOW_TAB_PAGE object, and answers commands and keys with the preset results.
 */
#include "shell/controls/StandInPage.h"


StandInPage::~StandInPage()
{
    if (IsWindow())
        DestroyWindow();
}

BOOL StandInPage::Show(int nCmdShow)
{
    m_Shows.push_back(nCmdShow);
    return TabPage::Show(nCmdShow);
}

LRESULT StandInPage::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    m_Commands.push_back(wParam);
    m_CommandParams.push_back(lParam);
    return m_CommandResult;
}

LRESULT StandInPage::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    m_Keys.push_back(wParam);
    return m_KeyResult;
}

LRESULT StandInPage::OnShowTabPage(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    m_ShownObjects.push_back(lParam);
    return 0;
}
