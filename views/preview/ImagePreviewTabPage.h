// Stand-in of the Image Preview page until the preview is built: no images
// unless a test says otherwise.
#pragma once

#include "shell/controls/StandInPage.h"

class ImagePreviewTabPage : public StandInPage
{
public:
    bool HasImages() const { return m_StubHasImages; }

    bool m_StubHasImages = false;
};
