/*
 * Builds an inner tab control holding the Waypoints, Routes and Alerts pages when the window gets
 * WM_CREATE, keeps it the size of the page, and passes Edit commands and key-downs to whichever
 * page's tab is current. CurrentPage maps the control's current selection to a page by comparing
 * it with the three tab indices that CreateInnerPages stores. If creation fails, the tab control
 * is deleted and every page pointer is cleared. Later handlers then find nothing and do nothing.
 */
#include "missionedit/pages/MissionDataTabPage.h"

#include "missionedit/pages/AlertTabPage.h"
#include "missionedit/pages/RouteTabPage.h"
#include "missionedit/pages/WaypointTabPage.h"

#include <new>

MissionDataTabPage::~MissionDataTabPage()
{
    // The pointers are cleared so that nothing running after this point reaches pages that went
    // with the tab control.
    delete m_TabControl;
    m_TabControl = nullptr;
    m_WaypointPage = nullptr;
    m_RoutePage = nullptr;
    m_AlertPage = nullptr;
    if (IsWindow())
        DestroyWindow();
}

BOOL MissionDataTabPage::Create(HWND parent, const RECT& rect, int id)
{
    if (!TabPage::Create(parent, rect, static_cast<UINT>(id))) {
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
        return 0;
    }
    return 1;
}

BOOL MissionDataTabPage::Show(int nCmdShow)
{
    // Returns the base's result, not the inner control's. The inner control follows the same show
    // command.
    BOOL wasVisible = TabPage::Show(nCmdShow);
    if (m_TabControl)
        m_TabControl->ShowWindow(nCmdShow);
    return wasVisible;
}

void MissionDataTabPage::ShowWaypointsPage()
{
    // Index 0 is the Waypoints tab, because CreateInnerPages adds it first.
    if (m_TabControl)
        m_TabControl->SelectPage(0, true);
}

LRESULT MissionDataTabPage::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    bool created = false;
    try {
        // A std::bad_alloc thrown from new inside CreateInnerPages counts the same as a false
        // return.
        created = CreateInnerPages();
    } catch (const std::bad_alloc&) {
        created = false;
    }
    if (!created) {
        ShowError(QuendelErrorLst::MemoryAllocationFailed);
        // Deleting the control drops whatever pages were made before the failure. Clearing the
        // pointers makes CurrentPage, OnSize and Show see no inner control.
        delete m_TabControl;
        m_TabControl = nullptr;
        m_WaypointPage = nullptr;
        m_RoutePage = nullptr;
        m_AlertPage = nullptr;
        // Returning 0 lets window creation go on, so the page exists but stays empty.
        return 0;
    }
    m_TabControl->SelectPage(0, true);
    // The inner control stays hidden until Show passes a show command to it.
    m_TabControl->CWindow::ShowWindow(SW_HIDE);
    return 0;
}

bool MissionDataTabPage::CreateInnerPages()
{
    RECT client;
    GetClientRect(&client);
    // The control is stored before its window is made, so a failure below leaves it for OnCreate
    // to delete.
    m_TabControl = new TabControl;
    if (!m_TabControl->Create(m_hWnd, client, IDC_MISSION_TAB_CONTROL))
        return false;
    RECT pageRect;
    m_TabControl->GetPageRect(&pageRect);
    TabControl& tabs = *m_TabControl;
    // The page pointer is filled through the last argument. A result of -1 means failure and stops
    // the remaining pages.
    m_WaypointTab = CreateTabPage(m_hWnd, tabs, pageRect, IDC_WAYPOINT_PAGE, "Waypoints", m_WaypointPage);
    if (m_WaypointTab == -1)
        return false;
    m_RouteTab = CreateTabPage(m_hWnd, tabs, pageRect, IDC_ROUTE_PAGE, "Routes", m_RoutePage);
    if (m_RouteTab == -1)
        return false;
    m_AlertTab = CreateTabPage(m_hWnd, tabs, pageRect, IDC_ALERT_PAGE, "Alerts", m_AlertPage);
    return m_AlertTab != -1;
}

TabPage* MissionDataTabPage::CurrentPage() const
{
    if (!m_TabControl)
        return nullptr;
    // After a successful creation no stored index is -1, so having no selection yields no page.
    int current = m_TabControl->GetCurSel();
    if (current == m_WaypointTab)
        return m_WaypointPage;
    if (current == m_RouteTab)
        return m_RoutePage;
    if (current == m_AlertTab)
        return m_AlertPage;
    return nullptr;
}

LRESULT MissionDataTabPage::ForwardCommand(WORD code, WORD id, HWND control, BOOL&)
{
    TabPage* page = CurrentPage();
    if (!page)
        return 0;
    // Rebuilds the WM_COMMAND with the id in the low word and the code in the high word, and
    // returns the page's own result.
    return page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT MissionDataTabPage::ForwardKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    TabPage* page = CurrentPage();
    if (!page)
        return 0;
    return page->SendMessage(msg, wParam, lParam);
}

LRESULT MissionDataTabPage::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_TabControl && m_TabControl->IsWindow())
        m_TabControl->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
}

LRESULT MissionDataTabPage::OnTabSelChange(int, LPNMHDR header, BOOL&)
{
    if (m_TabControl && m_TabControl->IsWindow())
        m_TabControl->SendMessage(OCM_NOTIFY, header->code, reinterpret_cast<LPARAM>(header));
    return 0;
}
