// Dialog implementations: a class derived from CDialogImpl<T> runs a dialog
// from the dialog template T::IDD of the program's resources, modal
// (DoModal) or modeless (Create), with its messages going through T's
// message map; WM_INITDIALOG brings the initialisation parameter in lParam.
//
//     class AboutDlg : public CDialogImpl<AboutDlg> {
//     public:
//         enum { IDD = 300 };
//         BEGIN_MSG_MAP(AboutDlg)
//             MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//             COMMAND_ID_HANDLER(IDOK, OnOK)
//         END_MSG_MAP()
//         ...
//     };
#pragma once

#include "framework/WindowImpl.h"

class CDialogImplBase : public CWindowImplRoot, public CMessageStack {
public:
    CDialogImplBase() = default;
    // A dialog window still open stays open, without the object.
    ~CDialogImplBase() override;

    // The dialog procedure of every framework dialog.
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual DLGPROC GetDialogProc() { return &DialogProc; }
    // Called after the dialog's last message (WM_NCDESTROY), with m_hWnd
    // already cleared; an object made with new may delete itself here.
    virtual void OnFinalMessage(HWND hWnd) {}

    // Ends a modal dialog: DoModal returns result. A modeless dialog's
    // window is destroyed.
    BOOL EndDialog(int result);

protected:
    // -1 when the dialog could not be made.
    INT_PTR DoModalFromTemplate(UINT templateId, HWND hWndParent, LPARAM initParam);
    HWND CreateFromTemplate(UINT templateId, HWND hWndParent, LPARAM initParam);

private:
    INT_PTR Run(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    bool m_modal = false;
    bool m_destroyed = false;
};

// T: the derived class, with `enum { IDD = template id }` and its message map.
template <class T, class TBase = CWindow>
class CDialogImpl : public CDialogImplBase {
    static_assert(std::is_same<TBase, CWindow>::value, "dialog implementations wrap a CWindow");

public:
    // Runs the dialog; the result given to EndDialog, or -1 when the
    // dialog could not be made.
    INT_PTR DoModal(HWND hWndParent = ::GetActiveWindow(), LPARAM initParam = 0)
    {
        return DoModalFromTemplate(T::IDD, hWndParent, initParam);
    }
    // Opens the dialog modeless; the window, or null. The caller shows it
    // (unless the template has WS_VISIBLE) and destroys it.
    HWND Create(HWND hWndParent, LPARAM initParam = 0)
    {
        return CreateFromTemplate(T::IDD, hWndParent, initParam);
    }
};

// A dialog that may host controls. No ActiveX control is hosted yet: this is
// the plain dialog implementation.
template <class T, class TBase = CWindow>
class CAxDialogImpl : public CDialogImpl<T, TBase> {};
