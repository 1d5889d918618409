// Window placement, the coordinate-grid menu, help and About.
#include "shell/Quendel.h"

int Quendel::LoadWindowPlacement()
{
    return SW_SHOWNORMAL;
}

void Quendel::SaveWindowPlacement()
{
}

LRESULT Quendel::OnCoordGrid(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnHelp(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnAppAbout(WORD, WORD, HWND, BOOL&)
{
    return 0;
}
