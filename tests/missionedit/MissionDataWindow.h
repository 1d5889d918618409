// The real main window with its Mission Data tab, for the tests of the
// mission data pages: the window, its pages and mission, and the Waypoints
// grid's cells and the status bar read from outside.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/MessageBoxSeam.h"
#include "core/Preferences.h"
#include "mapset/detail/DetailSettings.h"
#include "mission/MissionDatabase.h"
#include "missionedit/pages/MissionDataTabPage.h"
#include "missionedit/pages/WaypointTabPage.h"
#include "shell/Quendel.h"
#include "shell/QuendelApp.h"
#include "shell/controls/QuendelStatusBar.h"

class MissionDataWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateMainWindow(GetModuleHandleW(nullptr), &settings, SW_SHOWNORMAL);
        ASSERT_NE(window, nullptr);
        // The window read the stored preference; it gets it back at the end.
        savedGrid = GetCoordGridPreference();
        SetCoordGridPreference(CoordGridPreference::LatLon);
        page = window->GetMissionDataPage();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetTabControl(), nullptr);
        waypoints = page->GetWaypointPage();
        mission = reinterpret_cast<MissionDatabase*>(window->SendMessage(WM_GET_MISSIONDATABASE));
        ASSERT_NE(mission, nullptr);
        grid = waypoints->GetGridControl().GetGrid();
        ASSERT_TRUE(grid);
        Pump();
    }

    void TearDown() override
    {
        grid.Release();
        SetCoordGridPreference(savedGrid);
        if (window && window->IsWindow()) {
            MessageBoxCapture answers(IDNO);
            window->SendMessage(WM_CLOSE);
            Pump();
        }
        delete window;
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ProcessLoopMessage(*window, nullptr, msg);
    }

    // As after New: an open mission, its tab selected.
    void ShowMissionTab()
    {
        window->m_MissionOpen = 1;
        window->m_MissionName = "Mission.tsd";
        window->MoveWindow(0, 0, 1260, 760, TRUE);
        window->m_TabControl->SelectPage(Quendel::MissionDataTab, true);
        Pump();
    }

    std::wstring Cell(int row, int column)
    {
        CComBSTR text;
        grid->get_TextMatrix(row, column, &text);
        return text.m_str ? std::wstring(text.m_str) : std::wstring();
    }

    std::string Pane(int pane)
    {
        return reinterpret_cast<QuendelStatusBar*>(window->SendMessage(WM_GET_STATUSBAR))->GetPaneText(pane);
    }

    DetailSettings settings;
    Quendel* window = nullptr;
    MissionDataTabPage* page = nullptr;
    WaypointTabPage* waypoints = nullptr;
    MissionDatabase* mission = nullptr;
    CComPtr<IMSFlexGrid> grid;
    int savedGrid = CoordGridPreference::MgrsNew;
};
