// Menu and tool-bar state, tool tips and the routing of preview commands.
#include "shell/Quendel.h"

void Quendel::UpdateUI()
{
}

LRESULT Quendel::OnInitMenuPopup(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}

LRESULT Quendel::OnToolTipText(LPNMHDR)
{
    return 0;
}

LRESULT Quendel::OnPreviewCommand(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

void Quendel::ToggleReceiverDisplay()
{
}

void Quendel::ToggleMissionEditor()
{
}
