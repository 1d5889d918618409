// Modal and modeless dialogs from templates, with their messages going
// through the dialog object's message map.
#include "framework/DialogImpl.h"

namespace {

// Names a dialog's object.
const wchar_t kDialogProperty[] = L"Quendel.Framework.Dialog";

// The object whose dialog is being made on this thread; the dialog's first
// message attaches it.
thread_local CDialogImplBase* t_creating = nullptr;

CDialogImplBase* DialogOf(HWND hWnd)
{
    return static_cast<CDialogImplBase*>(::GetPropW(hWnd, kDialogProperty));
}

// What the dialog procedure returns for a message that the map handled:
// these messages take the result itself, every other one TRUE with the
// result in DWLP_MSGRESULT.
INT_PTR DialogResult(HWND hWnd, UINT uMsg, LRESULT result)
{
    switch (uMsg) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return static_cast<INT_PTR>(result);
    default:
        ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

} // namespace

CDialogImplBase::~CDialogImplBase()
{
    if (t_creating == this)
        t_creating = nullptr;
    if (m_hWnd && DialogOf(m_hWnd) == this)
        ::RemovePropW(m_hWnd, kDialogProperty);
}

INT_PTR CALLBACK CDialogImplBase::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CDialogImplBase* dialog = DialogOf(hWnd);
    if (!dialog) {
        dialog = t_creating;
        if (!dialog)
            return FALSE;
        t_creating = nullptr;
        dialog->m_hWnd = hWnd;
        ::SetPropW(hWnd, kDialogProperty, dialog);
    }
    return dialog->Run(hWnd, uMsg, wParam, lParam);
}

INT_PTR CDialogImplBase::Run(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    Entry entry;
    Push(entry, hWnd, uMsg, wParam, lParam);
    LRESULT result = 0;
    BOOL handled = ProcessWindowMessage(hWnd, uMsg, wParam, lParam, result, 0);
    INT_PTR answer = handled ? DialogResult(hWnd, uMsg, result) : FALSE;
    if (!entry.alive) // a handler deleted the object
        return answer;
    if (uMsg == WM_NCDESTROY)
        m_destroyed = true;
    // A dialog destroyed from inside a handler ends once the outermost
    // message has returned.
    if (Pop(entry) && m_destroyed) {
        m_destroyed = false;
        if (m_hWnd == hWnd) {
            ::RemovePropW(hWnd, kDialogProperty);
            m_hWnd = nullptr;
            OnFinalMessage(hWnd);
        }
    }
    return answer;
}

namespace {

// Makes a dialog with the framework's dialog procedure: its first message
// attaches it to dialog. The object may be gone when this returns
// (OnFinalMessage), so only the pointer's value is used afterwards.
template <class Result, class Make>
Result MakeDialog(CDialogImplBase* dialog, UINT templateId, Make make)
{
    t_creating = dialog;
    Result result = make(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(templateId));
    if (t_creating == dialog)
        t_creating = nullptr;
    return result;
}

} // namespace

INT_PTR CDialogImplBase::DoModalFromTemplate(UINT templateId, HWND hWndParent, LPARAM initParam)
{
    if (m_hWnd)
        return -1;
    m_modal = true;
    return MakeDialog<INT_PTR>(this, templateId, [&](HINSTANCE instance, LPCWSTR name) {
        return ::DialogBoxParamW(instance, name, hWndParent, &DialogProc, initParam);
    });
}

HWND CDialogImplBase::CreateFromTemplate(UINT templateId, HWND hWndParent, LPARAM initParam)
{
    if (m_hWnd)
        return nullptr;
    m_modal = false;
    return MakeDialog<HWND>(this, templateId, [&](HINSTANCE instance, LPCWSTR name) {
        return ::CreateDialogParamW(instance, name, hWndParent, &DialogProc, initParam);
    });
}

BOOL CDialogImplBase::EndDialog(int result)
{
    if (!m_hWnd)
        return FALSE;
    if (m_modal)
        return ::EndDialog(m_hWnd, result);
    // EndDialog would only hide a modeless dialog.
    return DestroyWindow();
}
