// The modeless Detail Settings dialog.
#include "shell/Quendel.h"

LRESULT Quendel::OnDetailSettings(WORD, WORD, HWND, BOOL&)
{
    return 0;
}

HWND Quendel::GetDetailSettingsWindow() const
{
    return nullptr;
}

void Quendel::DeleteDetailSettingsDialog()
{
    m_DetailSettingsDialog = nullptr;
}
