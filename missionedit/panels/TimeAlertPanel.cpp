/*
 * Shows and edits a time alert through a date picker, a time picker and a multiline upper-case
 * remark box. BuildControls creates and subclasses the three controls, and FillValues copies the
 * current alert's date, time and remark into them. Edits go back to the alert only when a picker
 * loses focus after a change notice, or when the remark loses focus or gets Enter. Every read or
 * write first checks that the current alert is an AlertTime, so the panel does nothing for other
 * alert kinds.
 */
#include "missionedit/panels/AlertKindPanels.h"

#include "framework/Module.h"
#include "mission/Alert.h"
#include "missionedit/panels/AlertFieldSet.h"
#include "shell/controls/EditControl.h"

#include <commctrl.h>

AlertSpecificTime::AlertSpecificTime()
    : m_Date(this, IDC_TIME_DATE), m_Time(this, IDC_TIME_TIME), m_Remark(this, IDC_TIME_REMARK)
{
}

AlertSpecificTime::~AlertSpecificTime()
{
    ReleaseEditControl(m_RemarkEditor);
}

void AlertSpecificTime::BuildControls()
{
    // The date-time picker class has to be registered before the two pickers below can be created.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&classes);
    const DWORD picker = DTS_UPDOWN | DTS_RIGHTALIGN | WS_TABSTOP;
    MakeLabel(L"Date:", RECT{0, 4, 58, 20}, IDC_TIME_DATE_LABEL);
    HWND date = MakeControl(DATETIMEPICK_CLASSW, L"", RECT{58, 0, 214, 22}, picker, 0, IDC_TIME_DATE);
    AddControl(date);
    MakeLabel(L"Time:", RECT{0, 29, 58, 45}, IDC_TIME_TIME_LABEL);
    HWND time = MakeControl(DATETIMEPICK_CLASSW, L"", RECT{58, 25, 214, 47}, picker, 0, IDC_TIME_TIME);
    AddControl(time);
    MakeLabel(L"Remarks:", RECT{0, 53, 58, 69}, IDC_TIME_REMARK_LABEL);
    HWND remark = MakeControl(L"Edit", L"", RECT{58, 50, 214, 108},
                              ES_MULTILINE | ES_UPPERCASE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE,
                              IDC_TIME_REMARK);
    AddControl(remark);

    PrepareAlertDateTimePickers(date, time);

    // Any editor from an earlier build is released first, so building again replaces it instead of
    // leaving the old one attached.
    ReleaseEditControl(m_RemarkEditor);
    m_RemarkEditor = new EditControl(remark, EditKindName, std::string(40, 'W'), 0, 0);
    // The panel sees the keys first, ahead of the remark filter.
    m_Date.SubclassWindow(date);
    m_Time.SubclassWindow(time);
    m_Remark.SubclassWindow(remark);
}

void AlertSpecificTime::FillValues()
{
    auto* alert = dynamic_cast<AlertTime*>(GetAlert());
    if (!alert)
        return;
    ShowAlertDateTime(m_Date, m_Time, alert->GetDateTime());
    ::SetWindowTextW(m_Remark, CString(alert->GetRemark().c_str()));
}

void AlertSpecificTime::ApplyDateTime(HWND picker)
{
    auto* alert = dynamic_cast<AlertTime*>(GetAlert());
    // m_DateTimeChanged is set only by OnPickerChange, so a picker that loses focus without a
    // change leaves the alert as it is.
    if (!alert || !m_DateTimeChanged)
        return;
    SYSTEMTIME time = {};
    // Only a GDT_VALID reading is written; a picker with no valid value leaves the alert's date
    // and time unchanged.
    if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
        alert->SetDateTime(ZuluDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond));
    // The flag is cleared even when the reading failed, so the next focus loss needs a new change
    // notice.
    m_DateTimeChanged = 0;
}

void AlertSpecificTime::ApplyRemark()
{
    auto* alert = dynamic_cast<AlertTime*>(GetAlert());
    // EM_GETMODIFY is nonzero only after the user typed, so focus changes alone never rewrite the
    // remark.
    if (!alert || !::SendMessageW(m_Remark, EM_GETMODIFY, 0, 0))
        return;
    ::SendMessageW(m_Remark, EM_SETMODIFY, FALSE, 0);
    alert->SetRemark(EditText(m_Remark));
}

LRESULT AlertSpecificTime::OnPickerKillFocus(int, LPNMHDR header, BOOL& handled)
{
    // For other alert kinds the notice is marked unhandled, so other handlers in the chain can
    // still see it.
    if (!dynamic_cast<AlertTime*>(GetAlert())) {
        handled = FALSE;
        return 0;
    }
    // Only the picker that sent the notice is read.
    ApplyDateTime(header->hwndFrom);
    return 0;
}

LRESULT AlertSpecificTime::OnPickerChange(int, LPNMHDR, BOOL&)
{
    m_DateTimeChanged = 1;
    return 0;
}

LRESULT AlertSpecificTime::OnRemarkKillFocus(WORD, WORD, HWND, BOOL&)
{
    ApplyRemark();
    return 0;
}

LRESULT AlertSpecificTime::OnRemarkKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Enter saves the remark and is swallowed here, instead of going on to OnKeyDown.
    if (wParam == VK_RETURN) {
        ApplyRemark();
        return 0;
    }
    return OnKeyDown(msg, wParam, lParam, handled);
}

LRESULT AlertSpecificTime::OnRemarkChar(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // Carriage return and line feed are eaten, so the multiline box never gets a line break; every
    // other character passes on.
    handled = wParam == L'\r' || wParam == L'\n';
    return 0;
}

LRESULT AlertSpecificTime::OnTimeNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The two pickers and the remark box are repainted whenever the panel's frame is, before the
    // base paints the frame.
    for (HWND picker : {m_Date.m_hWnd, m_Time.m_hWnd})
        ::RedrawWindow(picker, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::InvalidateRect(m_Remark, nullptr, TRUE);
    return AlertSpecificBase::OnNcPaint(msg, wParam, lParam, handled);
}
