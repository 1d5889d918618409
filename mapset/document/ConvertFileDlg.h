// The small modeless progress window shown while a map set stored without
// previews is loaded and its previews are rebuilt: a title, a status line, a
// progress bar and a Cancel button. The loading loop steps the bar (which
// keeps the user interface alive) and asks whether Cancel was pressed.
//
// The caller creates it with its owner, shows, hides and destroys it. One
// such dialog at a time: the keyboard hook that gives it Tab, Enter and
// Escape while the loop only dispatches is one for the process.
#pragma once

#include <windows.h>

#include "framework/Framework.h"
#include "mapset/document/TessarySet.h"
#include "resources/resource.h"

class ConvertFileDlg : public CAxDialogImpl<ConvertFileDlg>, public ParseProgress
{
public:
    enum
    {
        IDD = IDD_CONVERT_FILE
    };

    ConvertFileDlg();
    ~ConvertFileDlg() override;

    void SetRange(int low, int high);
    int SetPos(int position);
    int GetPos() const;
    // One step, then the thread's pending messages are dispatched. Steps are
    // shown on the bar (and painted) at most about every 40 ms; GetPos and
    // SetPos see every step.
    void StepIt() override;
    int IsCancelled() const override { return m_Cancelled; }

    BEGIN_MSG_MAP(ConvertFileDlg)
        COMMAND_HANDLER(IDCANCEL, BN_CLICKED, OnCancel)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    LRESULT OnCancel(WORD notifyCode, WORD id, HWND control, BOOL& handled);
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

private:
    HFONT MakeFont(int points) const;
    void FlushSteps() const;

    int m_Cancelled;
    HFONT m_TitleFont;
    HFONT m_StatusFont;
    static constexpr DWORD RepaintIntervalMs = 40;
    bool m_Dispatched;
    DWORD m_LastDispatch;
    mutable int m_PendingSteps;
};
