/*
 * Shared dialog panes for the details of each alert class, and a helper that widens right-aligned
 * labels to fit their text. On WM_INITDIALOG each pane gets the mission database from the root
 * owner, fits its labels, binds its controls in InitControls, and shows the alert's values in
 * FillValues. Field commands go to the waypoint handlers, then the distance and unit handlers; a
 * stored change posts WM_ALERTPANECHANGED to the parent dialog, and most field edits refill the
 * shown values. Each pane reads and writes the alert only through m_TypedAlert, taken from the
 * working copy, and the bound accessors read that pointer at call time.
 */
#include "missionedit/dialogs/AlertTypePanes.h"

#include "core/Enumeration.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/panels/AlertPanelBase.h"
#include "shell/controls/DistanceEditor.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/ShellMessages.h"

#include <algorithm>

namespace {

constexpr size_t RemarkLength = 40;

} // namespace

namespace {

// Called for each descendant window of the dialog; returning TRUE keeps the enumeration going in
// every case.
BOOL CALLBACK FitLabel(HWND label, LPARAM dialogWindow)
{
    HWND dialog = reinterpret_cast<HWND>(dialogWindow);
    wchar_t className[16] = {};
    ::GetClassNameW(label, className, 16);
    const LONG style = ::GetWindowLongW(label, GWL_STYLE);
    // Only right-aligned Static labels that are direct children of the dialog are fitted, since
    // EnumChildWindows also reaches windows nested in children.
    if (::GetParent(label) != dialog || ::lstrcmpiW(className, L"Static") != 0 || (style & SS_TYPEMASK) != SS_RIGHT)
        return TRUE;
    wchar_t text[64] = {};
    // Text longer than 63 characters is measured only up to that length.
    const int length = ::GetWindowTextW(label, text, 64);
    HDC dc = ::GetDC(label);
    // The text is measured with the label's own font, and the DC's previous font is put back
    // before the DC is released.
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, length, &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(label, dc);
    RECT rect;
    ::GetWindowRect(label, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    if (size.cx <= rect.right - rect.left)
        return TRUE;
    // The right edge stays and the left edge moves out, but never past the dialog's left side:
    // with a right edge of 120 and a width of 80, text 100 wide gives left 20, and text 150 wide
    // gives left 0 and width 120.
    const int left = std::max(0L, rect.right - size.cx);
    ::SetWindowPos(label, nullptr, left, rect.top, rect.right - left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

void FitRightAlignedLabels(HWND dialog)
{
    ::EnumChildWindows(dialog, &FitLabel, reinterpret_cast<LPARAM>(dialog));
}

// ---- What the panes share

AlertPaneBase::~AlertPaneBase()
{
    // Editors are released before the window is destroyed.
    ReleaseEditors();
    if (IsWindow())
        DestroyWindow();
}

LRESULT AlertPaneBase::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    m_MissionData = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOTOWNER), WM_GET_MISSIONDATABASE, 0, 0));
    FitRightAlignedLabels(m_hWnd);
    InitControls();
    FillValues();
    return 1;
}

void AlertPaneBase::FillValues()
{
    for (WaypointField* field : m_WaypointFields)
        ShowWaypoint(*field, m_MissionData);
    for (DistanceField* field : m_DistanceFields)
        ShowDistance(*field);
}

void AlertPaneBase::UseWaypointList(WaypointField& field, int id)
{
    field.list.m_hWnd = GetDlgItem(id);
    AddWaypointField(field);
}

void AlertPaneBase::UseDistanceField(DistanceField& field, int editId, int unitsId)
{
    field.edit.m_hWnd = GetDlgItem(editId);
    field.units.m_hWnd = GetDlgItem(unitsId);
    AddDistanceField(field);
    // The distance editor gets the pane's font, so its text matches the other controls.
    field.editor->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
}

void AlertPaneBase::NotifyChanged()
{
    ::SendMessageW(GetParent(), WM_ALERTPANECHANGED, 0, 0);
}

LRESULT AlertPaneBase::OnFieldCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    const WORD code = HIWORD(wParam), id = LOWORD(wParam);
    int result = WaypointCommand(code, id);
    // A waypoint command ends here; the values are refilled afterwards only for panes that ask for
    // it.
    if (result != NotMine) {
        if (result == Stored) {
            NotifyChanged();
            if (m_RefillAfterWaypoint)
                FillValues();
        }
        return 0;
    }
    result = DistanceCommand(code, id);
    if (result == NotMine)
        result = UnitCommand(code, id);
    if (result != NotMine) {
        if (result == Stored)
            NotifyChanged();
        // Leaving a distance field or confirming a unit refills every field, so the shown values
        // match what was stored.
        if (code == EN_KILLFOCUS || code == CBN_SELENDOK)
            FillValues();
        return 0;
    }
    // Commands no field claims go on to the other handlers.
    handled = FALSE;
    return 0;
}

LRESULT AlertPaneBase::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HBRUSH brush = WaypointColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), COLOR_BTNFACE);
    // With no brush the message stays unhandled and the control keeps its default colours.
    handled = brush != nullptr;
    return reinterpret_cast<LRESULT>(brush);
}

// ---- Circle

AlertCirclePropertiesDlg::AlertCirclePropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD), m_TypedAlert(Typed<AlertCircle>(workingCopy, {&AlertType::Anchor, &AlertType::Hazard})),
      m_Waypoint(nullptr, IDC_APANE_CIRCLE_WAYPOINT),
      m_Distance(nullptr, IDC_APANE_CIRCLE_DISTANCE, IDC_APANE_CIRCLE_UNITS)
{
    // The accessor reads m_TypedAlert at call time, not the pointer as it was when the binding was
    // made.
    std::function<AlertCircle*()> alert = [this]() { return m_TypedAlert; };
    BindWaypoint<AlertCircle>(m_Waypoint, alert, &AlertCircle::GetWaypoint, &AlertCircle::SetWaypoint);
    BindDistance<AlertCircle>(m_Distance, alert, &AlertCircle::GetDistance, &AlertCircle::SetDistance);
    // A new waypoint can change what the distance field shows, so this pane refills after every
    // stored waypoint.
    m_RefillAfterWaypoint = true;
}

void AlertCirclePropertiesDlg::InitControls()
{
    UseWaypointList(m_Waypoint, IDC_APANE_CIRCLE_WAYPOINT);
    UseDistanceField(m_Distance, IDC_APANE_CIRCLE_DISTANCE, IDC_APANE_CIRCLE_UNITS);
}

// ---- Line

AlertLinePropertiesDlg::AlertLinePropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD),
      m_TypedAlert(Typed<AlertLine>(workingCopy, {&AlertType::BoundaryLine, &AlertType::PhaseLine})),
      m_First(nullptr, IDC_APANE_LINE_FIRST), m_Second(nullptr, IDC_APANE_LINE_SECOND)
{
    BindLineWaypoints<AlertLine>(m_First, m_Second, [this]() { return m_TypedAlert; });
}

void AlertLinePropertiesDlg::InitControls()
{
    UseWaypointList(m_First, IDC_APANE_LINE_FIRST);
    UseWaypointList(m_Second, IDC_APANE_LINE_SECOND);
}

// ---- Position error

AlertPositionPropertiesDlg::AlertPositionPropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD),
      m_TypedAlert(Typed<AlertPosition>(workingCopy, {&AlertType::PositionError1D, &AlertType::PositionError2D,
                                                      &AlertType::PositionError3D})),
      m_Limit(nullptr, IDC_APANE_POSITION_LIMIT, IDC_APANE_POSITION_UNITS)
{
    BindDistance<AlertPosition>(m_Limit, [this]() { return m_TypedAlert; }, &AlertPosition::GetErrorLimit,
                                &AlertPosition::SetErrorLimit);
}

void AlertPositionPropertiesDlg::InitControls()
{
    UseDistanceField(m_Limit, IDC_APANE_POSITION_LIMIT, IDC_APANE_POSITION_UNITS);
}

// ---- Rectangle

AlertRectanglePropertiesDlg::AlertRectanglePropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD),
      m_TypedAlert(Typed<AlertRectangle>(workingCopy, {&AlertType::BufferZone, &AlertType::Corridor})),
      m_First(nullptr, IDC_APANE_RECTANGLE_FIRST), m_Second(nullptr, IDC_APANE_RECTANGLE_SECOND),
      m_Distance(nullptr, IDC_APANE_RECTANGLE_DISTANCE, IDC_APANE_RECTANGLE_UNITS)
{
    std::function<AlertRectangle*()> alert = [this]() { return m_TypedAlert; };
    BindLineWaypoints<AlertRectangle>(m_First, m_Second, alert);
    BindDistance<AlertRectangle>(m_Distance, alert, &AlertRectangle::GetDistance, &AlertRectangle::SetDistance);
}

void AlertRectanglePropertiesDlg::InitControls()
{
    UseWaypointList(m_First, IDC_APANE_RECTANGLE_FIRST);
    UseWaypointList(m_Second, IDC_APANE_RECTANGLE_SECOND);
    UseDistanceField(m_Distance, IDC_APANE_RECTANGLE_DISTANCE, IDC_APANE_RECTANGLE_UNITS);
    HWND calc = GetDlgItem(IDC_APANE_RECTANGLE_CALC);
    ::SendMessageW(calc, CB_RESETCONTENT, 0, 0);
    // The calculation list holds the NavigationComputation constants, starting the enumeration at
    // RhumbLine.
    AddConstantItems(calc, &NavigationComputation::RhumbLine);
}

void AlertRectanglePropertiesDlg::ShowCalcType()
{
    if (m_TypedAlert)
        ReselectComboItem(GetDlgItem(IDC_APANE_RECTANGLE_CALC),
                          m_TypedAlert->GetCalcType() ? m_TypedAlert->GetCalcType()->GetValue() : 0);
}

void AlertRectanglePropertiesDlg::FillValues()
{
    AlertPaneBase::FillValues();
    ShowCalcType();
}

LRESULT AlertRectanglePropertiesDlg::OnCalcTypeChange(WORD code, WORD, HWND control, BOOL& handled)
{
    // Without a typed alert the message is left to other handlers.
    if (!m_TypedAlert) {
        handled = FALSE;
        return 0;
    }
    if (code == CBN_SELENDOK) {
        const int index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
        auto* calc = static_cast<const NavigationComputation*>(
            EnumerationIterator(&NavigationComputation::RhumbLine).FindByValue(index));
        if (m_TypedAlert->SetCalcType(calc))
            NotifyChanged();
        FillValues();
    } else if (code == CBN_SELENDCANCEL) {
        ShowCalcType();
    } else {
        handled = FALSE;
    }
    return 0;
}

// ---- Time

AlertTimePropertiesDlg::AlertTimePropertiesDlg(Alert* workingCopy)
    : AlertPaneBase(IDD), m_TypedAlert(Typed<AlertTime>(workingCopy, {&AlertType::TimeDate}))
{
}

AlertTimePropertiesDlg::~AlertTimePropertiesDlg()
{
    // Only the remark editor is released here; the base destructor then releases the rest and
    // destroys the window.
    ReleaseEditControl(m_RemarkEditor);
}

void AlertTimePropertiesDlg::InitControls()
{
    m_RemarkEditor = new EditControl(GetDlgItem(IDC_APANE_TIME_REMARK), EditKindName, std::string(RemarkLength, 'W'), 0, 0);
    PrepareAlertDateTimePickers(GetDlgItem(IDC_APANE_TIME_DATE), GetDlgItem(IDC_APANE_TIME_TIME));
}

void AlertTimePropertiesDlg::FillValues()
{
    if (!m_TypedAlert)
        return;
    // A counter rather than a flag; while it is above zero, the change notices that these updates
    // raise are ignored.
    ++m_Filling;
    ShowAlertDateTime(GetDlgItem(IDC_APANE_TIME_DATE), GetDlgItem(IDC_APANE_TIME_TIME), m_TypedAlert->GetDateTime());
    ::SetWindowTextW(GetDlgItem(IDC_APANE_TIME_REMARK), CString(m_TypedAlert->GetRemark().c_str()));
    --m_Filling;
}

LRESULT AlertTimePropertiesDlg::OnRemarkEdit(WORD code, WORD, HWND control, BOOL&)
{
    // Programmatic fills are ignored through m_Filling, so only the user's typing counts.
    if (!m_RemarkEditor || !m_TypedAlert || m_Filling)
        return 0;
    if (code == EN_CHANGE) {
        // Every keystroke marks the dialog modified.
        if (IsWindowVisible())
            NotifyChanged();
    } else if (code == EN_KILLFOCUS && ::SendMessageW(control, EM_GETMODIFY, 0, 0)) {
        const std::string text = EditText(control);
        if (m_TypedAlert->SetRemark(text))
            NotifyChanged();
        FillValues();
        ::SendMessageW(control, EM_SETMODIFY, FALSE, 0);
    }
    return 0;
}

LRESULT AlertTimePropertiesDlg::OnDateTimeChange(int id, LPNMHDR header, BOOL& handled)
{
    if (header->code != DTN_DATETIMECHANGE || !m_TypedAlert || m_Filling) {
        handled = FALSE;
        return 0;
    }
    const SYSTEMTIME& picked = reinterpret_cast<const NMDATETIMECHANGE*>(header)->st;
    const ZuluDateTime old = m_TypedAlert->GetDateTime();
    // The date picker replaces the year, month and day and keeps the old time; the time picker
    // replaces hour, minute and second and keeps the old date.
    const bool date = id == IDC_APANE_TIME_DATE;
    const ZuluDateTime when(date ? picked.wYear : old.GetYear(), date ? picked.wMonth : old.GetMonth(),
                            date ? picked.wDay : old.GetDay(), date ? old.GetHour() : picked.wHour,
                            date ? old.GetMinute() : picked.wMinute, date ? old.GetSecond() : picked.wSecond);
    // The parent is told only when SetDateTime reports a change; the refill then shows whatever
    // value was kept.
    if (m_TypedAlert->SetDateTime(when))
        NotifyChanged();
    FillValues();
    return 0;
}
