// Stand-in of the Map Set Objects page until the object list and the
// information pane are built: an empty page with a window-less list.
#pragma once

#include "shell/controls/StandInPage.h"
#include "views/mapset/QuendelListView.h"

class MSOTabPage : public StandInPage
{
public:
    bool GetListView(QuendelListView** out)
    {
        *out = &m_ListView;
        return true;
    }
    void UpdateInformationPane() { ++m_PaneUpdates; }

    QuendelListView m_ListView;
    int m_PaneUpdates = 0;
};
