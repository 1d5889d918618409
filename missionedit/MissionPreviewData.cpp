/*
 * Creates the single instance when it is first asked for. DestroyInstance frees it, and a later
 * request builds a new one.
 */
#include "missionedit/MissionPreviewData.h"

MissionPreviewData* MissionPreviewData::s_Instance = nullptr;

MissionPreviewData* MissionPreviewData::Instance()
{
    if (!s_Instance)
        s_Instance = new MissionPreviewData();
    return s_Instance;
}

void MissionPreviewData::DestroyInstance()
{
    delete s_Instance;
    s_Instance = nullptr;
}
