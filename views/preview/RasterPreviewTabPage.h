// Stand-in of the Raster Preview page until the preview is built: no maps
// unless a test says otherwise.
#pragma once

#include "shell/controls/StandInPage.h"

class RasterPreviewTabPage : public StandInPage
{
public:
    bool HasMaps() const { return m_StubHasMaps; }
    bool HasEnabledMaps() const { return m_StubHasEnabledMaps; }

    bool m_StubHasMaps = false;
    bool m_StubHasEnabledMaps = false;
};
