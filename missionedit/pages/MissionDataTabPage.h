// Stand-in of the Mission Data page until the mission editor is built: an
// empty page that records the commands and keys it is sent (StandInPage).
#pragma once

#include "shell/controls/StandInPage.h"

class MissionDataTabPage : public StandInPage
{
public:
    // Selects the Waypoints page; the stand-in counts the calls.
    void ShowWaypointsPage();

    int m_WaypointsPageShown = 0;
};
