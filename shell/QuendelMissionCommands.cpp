// Mission-data commands.
#include "shell/Quendel.h"

LRESULT Quendel::OnMergeMissionData(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnEditCutCopyPaste(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

bool Quendel::NewMissionData()
{
    return false;
}

bool Quendel::CloseMissionData()
{
    return true;
}

void Quendel::MergeMissionDatabase(MissionDatabase*)
{
}

bool Quendel::CheckMissionLimits()
{
    return false;
}
