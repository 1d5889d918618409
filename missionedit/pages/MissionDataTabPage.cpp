#include "missionedit/pages/MissionDataTabPage.h"

void MissionDataTabPage::ShowWaypointsPage()
{
    ++m_WaypointsPageShown;
}
