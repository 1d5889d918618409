// The New File dialog: a new map set or new mission data.
#pragma once

#include "framework/Framework.h"
#include "resources/resource.h"

class FileNewDlg : public CAxDialogImpl<FileNewDlg>
{
public:
    enum
    {
        IDD = IDD_FILE_NEW
    };
    // What the dialog returns: IDC_NEW_MAP_SET (326), IDC_NEW_MISSION_DATA
    // (327) or IDCANCEL.

    BEGIN_MSG_MAP(FileNewDlg)
        COMMAND_ID_HANDLER(IDOK, OnOK)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        COMMAND_HANDLER(IDC_NEW_MAP_SET, BN_CLICKED, OnMapSetChoice)
        COMMAND_HANDLER(IDC_NEW_MISSION_DATA, BN_CLICKED, OnMissionDataChoice)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnOK(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnCancel(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnMapSetChoice(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnMissionDataChoice(WORD code, WORD id, HWND control, BOOL& handled);

private:
    void ShowDescription(UINT stringId);
};
