// The overlay's context menu on the map previews and the commands it runs.
#include "views/overlay/MissionDataRenderer.h"

bool MissionDataRenderer::OnContextMenu(POINT)
{
    return false;
}

void MissionDataRenderer::OpenProperties(int, int, int, int)
{
}

bool MissionDataRenderer::DeleteSelection()
{
    return false;
}
