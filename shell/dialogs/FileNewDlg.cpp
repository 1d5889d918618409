/*
 * Offers a new map set or new mission data, shows a description of the selected choice that
 * changes on each click, and ends with the chosen radio button's id.
 */
#include "shell/dialogs/FileNewDlg.h"

void FileNewDlg::ShowDescription(UINT stringId)
{
    wchar_t text[100] = {};
    // Descriptions longer than 99 characters are cut.
    LoadStringW(CAtlModule::Get().GetResourceInstance(), stringId, text, 100);
    ::SetDlgItemTextW(m_hWnd, IDC_NEW_DESCRIPTION, text);
}

LRESULT FileNewDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    ::CheckRadioButton(m_hWnd, IDC_NEW_MAP_SET, IDC_NEW_MISSION_DATA, IDC_NEW_MAP_SET);
    ShowDescription(IDS_NEW_MAP_SET_DESCRIPTION);
    return TRUE;
}

LRESULT FileNewDlg::OnOK(WORD, WORD, HWND, BOOL&)
{
    // Any state but map set checked gives mission data.
    EndDialog(::IsDlgButtonChecked(m_hWnd, IDC_NEW_MAP_SET) == BST_CHECKED ? IDC_NEW_MAP_SET : IDC_NEW_MISSION_DATA);
    return 0;
}

LRESULT FileNewDlg::OnCancel(WORD, WORD, HWND, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT FileNewDlg::OnMapSetChoice(WORD, WORD, HWND, BOOL&)
{
    ShowDescription(IDS_NEW_MAP_SET_DESCRIPTION);
    return 0;
}

LRESULT FileNewDlg::OnMissionDataChoice(WORD, WORD, HWND, BOOL&)
{
    ShowDescription(IDS_NEW_MISSION_DATA_DESCRIPTION);
    return 0;
}
