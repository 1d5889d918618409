// Stand-in of the Vector Preview page until the preview is built: no maps
// unless a test says otherwise.
#pragma once

#include "shell/controls/StandInPage.h"

class VectorPreviewTabPage : public StandInPage
{
public:
    bool HasMaps() const { return m_StubHasMaps; }
    bool HasEnabledMaps() const { return m_StubHasEnabledMaps; }
    bool CanZoomIn() const { return m_StubCanZoomIn; }
    bool CanZoomOut() const { return m_StubCanZoomOut; }

    bool m_StubHasMaps = false;
    bool m_StubHasEnabledMaps = false;
    bool m_StubCanZoomIn = false;
    bool m_StubCanZoomOut = false;
};
