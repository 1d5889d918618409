// The modeless Detail Settings dialog.
#include "shell/Quendel.h"

#include "intake/detail/DetailSettingsDialog.h"

// A dialog that already exists has its layout saved before it is deleted, so each command replaces
// the dialog and reopens it where the old one stood.
LRESULT Quendel::OnDetailSettings(WORD, WORD, HWND, BOOL&)
{
    DetailSettingsLayout layout;
    bool haveLayout = false;
    if (m_DetailSettingsDialog) {
        m_DetailSettingsDialog->SaveLayout(layout);
        haveLayout = true;
        DeleteDetailSettingsDialog();
    }
    m_DetailSettingsDialog = new DetailSettingsDialog;
    m_DetailSettingsDialog->m_Settings = m_DetailSettings;
    // The layout is restored and the dialog shown only when creation gave a live window; otherwise
    // the object stays without a window, and GetDetailSettingsWindow returns null for it.
    if (m_DetailSettingsDialog->Create(m_hWnd) && ::IsWindow(m_DetailSettingsDialog->m_hWnd)) {
        if (haveLayout)
            m_DetailSettingsDialog->RestoreLayout(layout);
        m_DetailSettingsDialog->ShowWindow(SW_SHOW);
    }
    return 0;
}

HWND Quendel::GetDetailSettingsWindow() const
{
    if (m_DetailSettingsDialog && m_DetailSettingsDialog->m_hWnd && ::IsWindow(m_DetailSettingsDialog->m_hWnd))
        return m_DetailSettingsDialog->m_hWnd;
    return nullptr;
}

void Quendel::DeleteDetailSettingsDialog()
{
    DetailSettingsDialog* dialog = m_DetailSettingsDialog;
    // The member is cleared before the delete, so it never points at an object being destroyed.
    m_DetailSettingsDialog = nullptr;
    delete dialog;
}
