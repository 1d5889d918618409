// The "Mission Data" tab of the main window: an inner tab control with the
// Waypoints, Routes and Alerts pages. It keeps them sized to itself and hands
// the Edit commands and the message loop's key-downs to the current one.
#pragma once

#include "core/QuendelError.h"
#include "resources/resource.h"
#include "shell/controls/TabControl.h"
#include "shell/controls/TabPage.h"

class AlertTabPage;
class RouteTabPage;
class WaypointTabPage;

class MissionDataTabPage : public TabPage, public QuendelError
{
public:
    BEGIN_MSG_MAP(MissionDataTabPage)
        COMMAND_ID_HANDLER(ID_EDIT_CUT, ForwardCommand)
        COMMAND_ID_HANDLER(ID_EDIT_COPY, ForwardCommand)
        COMMAND_ID_HANDLER(ID_EDIT_PASTE, ForwardCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, ForwardCommand)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, ForwardCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DESELECT_ALL, ForwardCommand)
        NOTIFY_HANDLER(IDC_MISSION_TAB_CONTROL, TCN_SELCHANGE, OnTabSelChange)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_KEYDOWN, ForwardKeyDown)
        CHAIN_MSG_MAP(TabPage)
    END_MSG_MAP()

    MissionDataTabPage() = default;
    // Deletes the inner tab control with its pages, then the window.
    ~MissionDataTabPage() override;
    MissionDataTabPage(const MissionDataTabPage&) = delete;
    MissionDataTabPage& operator=(const MissionDataTabPage&) = delete;

    // 1 when the page window was made; 0 after error 15 without owner.
    BOOL Create(HWND parent, const RECT& rect, int id);
    // The page, then the inner tab control with its current page.
    BOOL Show(int nCmdShow) override;
    // Selects "Waypoints" with notification.
    void ShowWaypointsPage();

    // None until the page window was created, or after a failed creation.
    TabControl* GetTabControl() const { return m_TabControl; }
    WaypointTabPage* GetWaypointPage() const { return m_WaypointPage; }
    RouteTabPage* GetRoutePage() const { return m_RoutePage; }
    AlertTabPage* GetAlertPage() const { return m_AlertPage; }

private:
    LRESULT ForwardCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnTabSelChange(int idCtrl, LPNMHDR header, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT ForwardKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // Builds the inner tab control and its pages; false on any failure.
    bool CreateInnerPages();
    // The inner page whose tab is current, or none.
    TabPage* CurrentPage() const;

    TabControl* m_TabControl = nullptr;
    WaypointTabPage* m_WaypointPage = nullptr;
    RouteTabPage* m_RoutePage = nullptr;
    AlertTabPage* m_AlertPage = nullptr;
    int m_WaypointTab = -1;
    int m_RouteTab = -1;
    int m_AlertTab = -1;
};
