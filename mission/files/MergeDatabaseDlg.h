// The question of a merge conflict: an item of the incoming mission has the
// number of an item the open mission holds. Answers Yes, Yes to All, No or
// Cancel; a waypoint that routes or alerts use is shown with a warning.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Framework.h"
#include "resources/resource.h"

class MergeDatabaseDlg : public CAxDialogImpl<MergeDatabaseDlg>
{
public:
    enum
    {
        IDD = IDD_MERGE_DATABASE
    };
    // What DoModal returns.
    enum Answer
    {
        Yes = IDYES,
        YesToAll = IDC_MERGE_YES_TO_ALL,
        No = IDNO,
        Cancel = IDCANCEL
    };
    enum Kind
    {
        KindWaypoint = 0,
        KindRoute = 1,
        KindAlert = 2
    };
    // Usage bits of a waypoint.
    enum
    {
        UsedByRoutes = 2,
        UsedByAlerts = 4
    };

    MergeDatabaseDlg();
    ~MergeDatabaseDlg() override;
    MergeDatabaseDlg(const MergeDatabaseDlg&) = delete;
    MergeDatabaseDlg& operator=(const MergeDatabaseDlg&) = delete;

    // Kind 0, number 0, both names empty, usage 0.
    void Reset();
    void SetKind(int kind) { m_Kind = kind; }
    void SetNumber(int number) { m_Number = number; }
    void SetExistingName(const char* name) { m_ExistingText = name ? name : ""; }
    void SetNewName(const char* name) { m_NewText = name ? name : ""; }
    void SetUsage(int usage) { m_Usage = usage; }

    int GetKind() const { return m_Kind; }
    int GetNumber() const { return m_Number; }
    // The names; once the dialog has opened, the lines shown for them.
    const std::string& GetExistingText() const { return m_ExistingText; }
    const std::string& GetNewText() const { return m_NewText; }
    int GetUsage() const { return m_Usage; }

    BEGIN_MSG_MAP(MergeDatabaseDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        COMMAND_ID_HANDLER(IDCANCEL, OnCommand)
        COMMAND_ID_HANDLER(IDNO, OnCommand)
        COMMAND_ID_HANDLER(IDYES, OnCommand)
        COMMAND_ID_HANDLER(IDC_MERGE_YES_TO_ALL, OnCommand)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(WORD code, WORD id, HWND control, BOOL& handled);
    // Red text for the warning; the other controls keep the defaults.
    LRESULT OnCtlColorStatic(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    void DeleteWarningFont();
    // The control's text with every "<type>" replaced.
    void ReplaceType(int control, const std::wstring& word);

    HFONT m_WarningFont;
    int m_Kind;
    int m_Number;
    std::string m_ExistingText;
    std::string m_NewText;
    int m_Usage;
};
