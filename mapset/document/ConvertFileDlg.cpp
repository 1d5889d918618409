/*
 * Implements the progress dialog: at init it loads its texts, makes two fonts, hides OK and
 * installs a WH_GETMESSAGE hook for the thread, which is removed again at destroy. StepIt counts
 * steps in m_PendingSteps and only moves the bar when a repaint is due, while it dispatches
 * messages whenever input is waiting. SetPos and GetPos flush the counted steps first, so they
 * agree with every StepIt. Cancel only sets the flag that IsCancelled returns to the loading loop.
 */
#include "mapset/document/ConvertFileDlg.h"

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "core/ResourceString.h"
#include "mapset/records/GreyLevelImage.h"

namespace {

// One hook for the process: OnInitDialog installs it only when none is set, and OnDestroy removes
// it and clears this.
HHOOK g_KeyboardHook = nullptr;

}  // namespace

ConvertFileDlg::ConvertFileDlg()
    : m_Cancelled(0), m_TitleFont(nullptr), m_StatusFont(nullptr), m_Dispatched(false), m_LastDispatch(0),
      m_PendingSteps(0)
{
    // The progress bar class must be registered before the dialog template that uses it is
    // created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
}

ConvertFileDlg::~ConvertFileDlg()
{
    // The fonts belong to the dialog and are deleted only here, after the window that used them is
    // gone.
    if (m_TitleFont)
        DeleteObject(m_TitleFont);
    if (m_StatusFont)
        DeleteObject(m_StatusFont);
}

void ConvertFileDlg::SetRange(int low, int high)
{
    // Steps counted under the old range are dropped rather than applied to the new one.
    m_PendingSteps = 0;
    CWindow bar = GetDlgItem(IDC_CONVERT_PROGRESS);
    bar.SendMessage(PBM_SETRANGE32, WPARAM(low), LPARAM(high));
    // A step of 1 is what FlushSteps relies on when it adds several steps in one move.
    bar.SendMessage(PBM_SETSTEP, 1);
    bar.SendMessage(PBM_SETPOS, WPARAM(low));
    bar.ShowWindow(SW_SHOW);
}

int ConvertFileDlg::SetPos(int position)
{
    // Pending steps are applied first, so the previous position that PBM_SETPOS returns includes
    // them.
    FlushSteps();
    return int(GetDlgItem(IDC_CONVERT_PROGRESS).SendMessage(PBM_SETPOS, WPARAM(position)));
}

int ConvertFileDlg::GetPos() const
{
    FlushSteps();
    return int(GetDlgItem(IDC_CONVERT_PROGRESS).SendMessage(PBM_GETPOS));
}

void ConvertFileDlg::FlushSteps() const
{
    if (m_PendingSteps == 0)
        return;
    CWindow bar = GetDlgItem(IDC_CONVERT_PROGRESS);
    const int steps = m_PendingSteps;
    m_PendingSteps = 0;
    // A single step uses the bar's own stepping.
    if (steps == 1)
    {
        bar.SendMessage(PBM_STEPIT);
        return;
    }
    // The bar's own step (1), wrapping past the top as stepping one at a time does.
    PBRANGE range = {};
    bar.SendMessage(PBM_GETRANGE, FALSE, LPARAM(&range));
    int64_t position = int64_t(int(bar.SendMessage(PBM_GETPOS))) + steps;
    if (range.iHigh > range.iLow && position > range.iHigh)
        position = range.iLow + (position - range.iLow) % (int64_t(range.iHigh) - range.iLow);
    bar.SendMessage(PBM_SETPOS, WPARAM(int(position)));
}

void ConvertFileDlg::StepIt()
{
    // The bar repaints itself at every change, which costs more than reading
    // a short record: steps are gathered and shown when a repaint is due.
    // Input, posted messages and timers are dispatched at once.
    ++m_PendingSteps;
    const DWORD now = GetTickCount();
    // The high word of GetQueueStatus lists the kinds of messages now in the queue; paint is left
    // out so that a pending repaint alone does not force a dispatch.
    const bool waiting = HIWORD(GetQueueStatus(QS_ALLINPUT & ~QS_PAINT)) != 0;
    // The first step is always due; the unsigned subtraction stays right when the tick count
    // wraps.
    const bool due = !m_Dispatched || now - m_LastDispatch >= RepaintIntervalMs;
    if (due)
        FlushSteps();
    if (waiting || due)
    {
        DispatchMessagesKeepingCursor();
        // The time is taken after dispatching, so the time spent dispatching does not count toward
        // the next interval.
        m_LastDispatch = GetTickCount();
        m_Dispatched = true;
    }
}

LRESULT ConvertFileDlg::OnCancel(WORD, WORD, HWND, BOOL&)
{
    // The window stays open: the loading loop sees the flag and ends.
    m_Cancelled = 1;
    return 0;
}

HFONT ConvertFileDlg::MakeFont(int points) const
{
    HDC screen = ::GetDC(nullptr);
    // 96 pixels per inch is used when no screen device context can be had.
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    // A negative height asks for that character height: 24 points at 96 per inch gives -(24 * 96 /
    // 72) = -32.
    return CreateFontW(-(points * pixelsPerInch / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"Tahoma");
}

LRESULT ConvertFileDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    CenterWindow();
    if (!g_KeyboardHook)
        g_KeyboardHook = SetWindowsHookExW(WH_GETMESSAGE, &ConvertFileDlg::KeyboardHookProc, nullptr,
                                           GetCurrentThreadId());
    // This title is also what the keyboard hook compares windows against.
    SetWindowText(LoadResourceString(IDS_CONVERTING_MAP_SET_DATA).c_str());

    m_TitleFont = MakeFont(24);
    CWindow title = GetDlgItem(IDC_CONVERT_TITLE);
    title.SendMessage(WM_SETFONT, WPARAM(m_TitleFont), FALSE);
    title.SetWindowText(LoadResourceString(IDS_CONVERTING_DATA).c_str());

    m_StatusFont = MakeFont(12);
    CWindow status = GetDlgItem(IDC_CONVERT_STATUS);
    status.SendMessage(WM_SETFONT, WPARAM(m_StatusFont), FALSE);
    status.SetWindowText(LoadResourceString(IDS_IN_PROGRESS).c_str());

    GetDlgItem(IDOK).ShowWindow(SW_HIDE);
    CWindow cancel = GetDlgItem(IDCANCEL);
    cancel.ShowWindow(SW_SHOW);
    // Posted so that focus moves only after the dialog has finished initialising.
    cancel.PostMessage(WM_SETFOCUS);
    return TRUE;
}

LRESULT ConvertFileDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (g_KeyboardHook)
    {
        UnhookWindowsHookEx(g_KeyboardHook);
        g_KeyboardHook = nullptr;
    }
    // Not marked handled, so the default destroy handling still runs.
    handled = FALSE;
    return 0;
}

LRESULT CALLBACK ConvertFileDlg::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* message = reinterpret_cast<MSG*>(lParam);
    // Only keyboard messages being removed from the queue are looked at; a peek without removal is
    // passed on unchanged.
    if (code >= 0 && wParam == PM_REMOVE && message && message->message >= WM_KEYDOWN &&
        message->message <= 0x109)
    {
        // The dialog is recognised as the parent of the control with focus whose title equals the
        // converting title.
        HWND parent = ::GetParent(message->hwnd);
        wchar_t text[100] = {};
        if (parent && ::GetWindowTextW(parent, text, 100) > 0 &&
            LoadResourceString(IDS_CONVERTING_MAP_SET_DATA) == text && ::IsDialogMessageW(parent, message))
        {
            // Handled by the dialog: the loop that removed it does nothing more.
            message->message = 0;
            message->wParam = 0;
            message->lParam = 0;
        }
    }
    // Every message, handled or not, is passed on along the hook chain.
    return CallNextHookEx(g_KeyboardHook, code, wParam, lParam);
}
