/*
 * Edits one alert of the mission's alert database through a clone, the working copy, so nothing
 * reaches the database until Apply. OnInitDialog finds the mission through the root owner window
 * and clones the stored alert when the opener gave none. FillNumberList then makes the type's pane
 * with SelectPane, and RefreshFields shows it and resizes the dialog with LayoutForPane. Each pane
 * holds a pointer to the working copy, so every path that replaces or deletes the copy first calls
 * DestroyPanes. Apply creates the stored alert or changes its type when needed, then assigns the
 * copy into it; QuerySave asks before unsaved edits are dropped.
 */
#include "missionedit/dialogs/AlertPropertiesDlg.h"

#include "core/Enumeration.h"
#include "core/QuendelError.h"
#include "mission/Alert.h"
#include "mission/MissionDatabase.h"
#include "missionedit/dialogs/AlertAreaPropertiesDlg.h"
#include "missionedit/panels/AlertPanelBase.h"
#include "shell/controls/EditControl.h"
#include "shell/controls/ShellMessages.h"

#include <cstdio>
#include <new>
#include <string>
#include <typeinfo>

namespace {

constexpr unsigned MaxAlertNumber = 33;
constexpr size_t NameLength = 10;

std::string TrimRight(std::string text)
{
    // When the text is all spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and
    // everything is erased, so "   " becomes "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A name for an alert's constructor: none when blank, so the alert names itself.
const char* NameArgument(const std::string& trimmed)
{
    // The pointer lives only as long as trimmed, so callers keep the string alive until the
    // constructor has run.
    return trimmed.empty() ? nullptr : trimmed.c_str();
}

// Assigns only when both alerts cast to T; otherwise it leaves the target untouched and returns
// false so the next class can be tried.
template <class T>
bool AssignAs(Alert& target, const Alert& source)
{
    auto* to = dynamic_cast<T*>(&target);
    auto* from = dynamic_cast<const T*>(&source);
    if (!to || !from)
        return false;
    to->Assign(*from);
    return true;
}

// The typed assignment of the target's class, which makes its database
// announce the change.
void AssignTyped(Alert& target, const Alert& source)
{
    // The chain stops at the first class both alerts cast to; when none matches, nothing is
    // assigned.
    AssignAs<AlertRectangle>(target, source) || AssignAs<AlertLine>(target, source) ||
        AssignAs<AlertCircle>(target, source) || AssignAs<AlertArea>(target, source) ||
        AssignAs<AlertPosition>(target, source) || AssignAs<AlertTime>(target, source);
}

bool SameClass(const Alert& a, const Alert& b)
{
    return typeid(a) == typeid(b);
}

bool IsCircleType(const AlertType* t)
{
    return t == &AlertType::Anchor || t == &AlertType::Hazard;
}
bool IsLineType(const AlertType* t)
{
    return t == &AlertType::BoundaryLine || t == &AlertType::PhaseLine;
}
bool IsRectangleType(const AlertType* t)
{
    return t == &AlertType::BufferZone || t == &AlertType::Corridor;
}
bool IsPositionType(const AlertType* t)
{
    return t == &AlertType::PositionError1D || t == &AlertType::PositionError2D || t == &AlertType::PositionError3D;
}

} // namespace

AlertPropertiesDlg::AlertPropertiesDlg(int number, const Alert* newAlert) : m_Number(number)
{
    // Only a handed-in alert makes the dialog new; the clone leaves the caller's alert with the
    // caller.
    if (newAlert) {
        m_IsNew = 1;
        m_WorkingAlert = newAlert->Clone();
    }
}

AlertPropertiesDlg::~AlertPropertiesDlg()
{
    // Panes point at the working copy, so they go before it is deleted.
    DestroyPanes();
    ReleaseNameEditor();
    delete m_WorkingAlert;
}

// ---- Opening

LRESULT AlertPropertiesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    for (int id : {IDC_ADLG_TYPE, IDC_ADLG_MODE})
        SendDlgItemMessage(id, CB_RESETCONTENT);
    AddConstantItems(GetDlgItem(IDC_ADLG_TYPE), &AlertType::Area);
    AddConstantItems(GetDlgItem(IDC_ADLG_MODE), &AlertMode::Enabled);

    // The root owner answers WM_GET_MISSIONDATABASE with the mission pointer in the result.
    m_MissionData = reinterpret_cast<MissionDatabase*>(
        ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOTOWNER), WM_GET_MISSIONDATABASE, 0, 0));
    // A new alert already has its working copy from the constructor; otherwise the stored alert
    // under m_Number is cloned.
    if (m_MissionData && !m_WorkingAlert) {
        if (Alert* stored = m_MissionData->GetAlertDatabase()->GetAlert(static_cast<unsigned>(m_Number)))
            m_WorkingAlert = stored->Clone();
    }
    if (!m_MissionData || !m_WorkingAlert) {
        // Nothing can be edited or stored without the mission or the alert.
        ReportError(nullptr, QuendelErrorLst::MemoryAllocationFailed);
        EndDialog(IDCANCEL);
        return 1;
    }
    FitRightAlignedLabels(m_hWnd);
    m_NameEditor = new EditControl(GetDlgItem(IDC_ADLG_NAME), EditKindName, std::string(NameLength, 'W'), 0, 0);
    CenterWindow(GetParent());
    // Picks the pane, lists the numbers and shows the fields, in that order.
    FillNumberList();
    return 1;
}

LRESULT AlertPropertiesDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    DestroyPanes();
    ReleaseNameEditor();
    handled = FALSE;
    return 0;
}

void AlertPropertiesDlg::ReleaseNameEditor()
{
    ReleaseEditControl(m_NameEditor);
}

void AlertPropertiesDlg::SelectData(int id, int data)
{
    HWND list = GetDlgItem(id);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(ComboIndexOfData(list, data)), 0);
}

void AlertPropertiesDlg::FillNumberList()
{
    // Runs first so m_PaneToShow is set before RefreshFields shows it.
    SelectPane();
    HWND list = GetDlgItem(IDC_ADLG_NUMBER);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    AlertDatabase* alerts = m_MissionData->GetAlertDatabase();
    for (unsigned n = 1; n <= MaxAlertNumber; ++n) {
        // A new alert lists only free numbers and an existing one lists only used numbers: with
        // m_IsNew 1, an existing alert 5 is skipped; with m_IsNew 0, a free slot 7 is skipped.
        if ((alerts->GetAlert(n) != nullptr) == (m_IsNew != 0))
            continue;
        char text[8];
        // Two digits with a leading zero, for example 7 becomes "07" and 33 stays "33"; the buffer
        // holds far more than that.
        std::snprintf(text, sizeof text, "%02u", n);
        AddComboItem(list, text, static_cast<int>(n));
    }
    SelectData(IDC_ADLG_NUMBER, m_Number);
    RefreshFields();
}

void AlertPropertiesDlg::SelectPane()
{
    const AlertType* type = m_WorkingAlert->GetType();
    AlertPaneBase* pane = nullptr;
    auto make = [&](auto*& slot) {
        using Pane = std::remove_reference_t<decltype(*slot)>;
        if (!slot) {
            // Each pane kind is made once and kept for later switches to that kind, until
            // DestroyPanes runs.
            slot = new Pane(m_WorkingAlert);
            slot->Create(m_hWnd);
            RECT line;
            ::GetWindowRect(GetDlgItem(IDC_ADLG_LINE), &line);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&line), 2);
            // The pane's top left goes at the left and bottom of the separator line, so its bottom
            // is line.bottom plus its height, which LayoutForPane relies on.
            slot->SetWindowPos(nullptr, line.left, line.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        pane = slot;
    };
    if (type == &AlertType::Area)
        make(m_AreaPane);
    else if (IsCircleType(type))
        make(m_CirclePane);
    else if (IsLineType(type))
        make(m_LinePane);
    else if (IsRectangleType(type))
        make(m_RectanglePane);
    else if (IsPositionType(type))
        make(m_PositionPane);
    else if (type == &AlertType::TimeDate)
        make(m_TimePane);
    // Nothing is shown when the type matches none of the pane kinds.
    m_PaneToShow = pane ? pane->m_hWnd : nullptr;
}

void AlertPropertiesDlg::DestroyPanes()
{
    delete m_AreaPane;
    delete m_CirclePane;
    delete m_LinePane;
    delete m_PositionPane;
    delete m_RectanglePane;
    delete m_TimePane;
    m_AreaPane = nullptr;
    m_CirclePane = nullptr;
    m_LinePane = nullptr;
    m_PositionPane = nullptr;
    m_RectanglePane = nullptr;
    m_TimePane = nullptr;
    m_ShownPane = nullptr;
    m_PaneToShow = nullptr;
}

void AlertPropertiesDlg::RefreshFields()
{
    // Setting the name text sends EN_CHANGE, which OnNameEdit would count as an edit, so the flag
    // is saved here and restored after.
    const int modified = m_Modified;
    SetDlgItemTextW(IDC_ADLG_NAME, CString(TrimRight(m_WorkingAlert->GetName()).c_str()));
    SendDlgItemMessage(IDC_ADLG_NAME, EM_SETMODIFY, FALSE);
    GetDlgItem(IDC_ADLG_NAME).InvalidateRect(nullptr, TRUE);
    m_Modified = modified;

    SendDlgItemMessage(IDC_ADLG_TYPE, CB_SETCURSEL, 0);
    SelectData(IDC_ADLG_TYPE, m_WorkingAlert->GetType()->GetValue());
    SendDlgItemMessage(IDC_ADLG_MODE, CB_SETCURSEL, 0);
    if (m_WorkingAlert->GetMode())
        SelectData(IDC_ADLG_MODE, m_WorkingAlert->GetMode()->GetValue());

    // Switching panes hides the old one before the new one is shown and the dialog resized to fit
    // it.
    if (m_ShownPane != m_PaneToShow) {
        if (m_ShownPane)
            ::ShowWindow(m_ShownPane, SW_HIDE);
        if (m_PaneToShow) {
            m_ShownPane = m_PaneToShow;
            ::ShowWindow(m_ShownPane, SW_SHOW);
            ::UpdateWindow(m_ShownPane);
            LayoutForPane();
        }
    }
}

void AlertPropertiesDlg::LayoutForPane()
{
    auto clientRect = [this](HWND window) {
        RECT rect;
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT line = clientRect(GetDlgItem(IDC_ADLG_LINE));
    const RECT pane = clientRect(m_ShownPane);
    const RECT frame = clientRect(GetDlgItem(IDC_ADLG_FRAME));
    // d is how far the frame's bottom must move to sit one dialog-frame height below the pane:
    // with line.bottom 100, pane height 150, frame.bottom 240 and a frame metric of 3, d is 13,
    // and a negative d shrinks the dialog.
    const int d = line.bottom + (pane.bottom - pane.top) - frame.bottom + ::GetSystemMetrics(SM_CYDLGFRAME);
    if (d == 0)
        return;
    // WM_SETREDRAW would make a dialog that is not shown yet visible.
    const bool visible = IsWindowVisible() != 0;
    if (visible)
        SetRedraw(FALSE);
    // The buttons slide down by d, the frame grows by d, and then the whole window grows by d.
    for (int id : {IDC_ADLG_APPLY, IDOK, IDCANCEL}) {
        const RECT button = clientRect(GetDlgItem(id));
        GetDlgItem(id).SetWindowPos(nullptr, button.left, button.top + d, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetDlgItem(IDC_ADLG_FRAME).SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + d,
                                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (visible)
        SetRedraw(TRUE);
    RECT window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + d,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Redraw was off while moving, so everything is repainted at once.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// ---- Storing

int AlertPropertiesDlg::Apply()
{
    if (!m_MissionData || !m_WorkingAlert)
        return 0;
    AlertDatabase* alerts = m_MissionData->GetAlertDatabase();
    const unsigned number = static_cast<unsigned>(m_Number);
    const AlertType* type = m_WorkingAlert->GetType();
    Alert* stored = alerts->GetAlert(number);
    // A store is needed when no alert has this number, or when the stored one has another class or
    // type and AssignTyped could not copy across.
    if (!stored || !SameClass(*stored, *m_WorkingAlert) || stored->GetType() != type) {
        const std::string name = TrimRight(m_WorkingAlert->GetName());
        const int made = stored ? alerts->ChangeAlertType(number, type)
                                : alerts->CreateAlert(number, type, NameArgument(name));
        // The database is read again, because the create or type change may leave an object other
        // than stored under the number.
        stored = made ? alerts->GetAlert(number) : nullptr;
        // Nothing is assigned into an alert that is missing or of another class.
        if (!stored || !SameClass(*stored, *m_WorkingAlert))
            return 0;
    }
    AssignTyped(*stored, *m_WorkingAlert);
    if (m_IsNew) {
        // Records the number GetAlert reports, and clears m_IsNew so later stores and number lists
        // treat the alert as existing.
        m_CreatedNumber = m_Number;
        m_IsNew = 0;
    }
    m_Modified = 0;
    return 1;
}

int AlertPropertiesDlg::QuerySave()
{
    if (!m_Modified)
        return 1;
    // The flag is cleared before the prompt and set again only when the edits stay.
    m_Modified = 0;
    const int answer = ReportError(m_hWnd, QuendelErrorLst::SaveChanges, TrimRight(m_WorkingAlert->GetName()));
    // Yes stores and goes on, unless the store fails; No drops the edits and goes on.
    if (answer == IDYES && Apply())
        return 1;
    if (answer == IDNO)
        return 1;
    // Cancel, or a store that failed: the edits stay.
    m_Modified = 1;
    // Puts the number list back on the current alert, since a change of number may be what brought
    // the prompt.
    SelectData(IDC_ADLG_NUMBER, m_Number);
    return 0;
}

void AlertPropertiesDlg::CommitName()
{
    HWND box = GetDlgItem(IDC_ADLG_NAME);
    // OK pressed with Enter leaves the focus in the name box, so no EN_KILLFOCUS has stored the
    // typed name; an empty box is skipped because OnNameEdit would only beep.
    if (::GetFocus() == box && ::GetWindowTextLengthW(box) > 0)
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADLG_NAME, EN_KILLFOCUS), reinterpret_cast<LPARAM>(box));
}

LRESULT AlertPropertiesDlg::OnCommandButton(WORD, WORD id, HWND, BOOL&)
{
    HWND box = GetDlgItem(IDC_ADLG_NAME);
    if (id == IDOK || id == IDC_ADLG_APPLY) {
        // Enter in the name box stores what was typed there.
        CommitName();
        const int stored = Apply();
        if (stored) {
            // After a first store the alert is no longer new, so the list switches from free
            // numbers to used ones.
            FillNumberList();
            Notify(m_Number);
        }
        // Apply keeps the dialog open, and a failed OK does too.
        if (id == IDC_ADLG_APPLY || !stored)
            return 0;
    }
    // An emptied name box takes back its text and keeps the dialog open, for OK and Cancel alike.
    if (::GetFocus() == box && ::GetWindowTextLengthW(box) == 0) {
        SendDlgItemMessage(IDC_ADLG_NAME, EM_UNDO);
        return 0;
    }
    if (id == IDCANCEL && !QuerySave())
        return 0;
    ReleaseNameEditor();
    EndDialog(id);
    return 0;
}

// ---- Editing

LRESULT AlertPropertiesDlg::OnPaneChanged(UINT, WPARAM, LPARAM, BOOL&)
{
    m_Modified = 1;
    RefreshFields();
    return 0;
}

LRESULT AlertPropertiesDlg::OnNameEdit(WORD code, WORD, HWND box, BOOL&)
{
    if (!m_WorkingAlert)
        return 0;
    if (code == EN_CHANGE) {
        // Text set while the dialog is still hidden, as during opening, does not count as an edit.
        if (IsWindowVisible())
            m_Modified = 1;
        return 0;
    }
    // Losing focus without typing leaves the name alone.
    if (!::SendMessageW(box, EM_GETMODIFY, 0, 0))
        return 0;
    const std::string typed = EditText(box);
    if (typed.empty()) {
        // An empty name is refused: the focus goes back to the box with a beep.
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
        ::MessageBeep(0);
        return 0;
    }
    // The flag is ORed with SetName's result, so an unchanged name leaves it as it was.
    m_Modified |= m_WorkingAlert->SetName(typed);
    RefreshFields();
    // RefreshFields wrote the trimmed stored name; the typed text is put back while the flag is
    // kept across the EN_CHANGE that follows.
    const int modified = m_Modified;
    ::SetWindowTextW(box, CString(typed.c_str()));
    m_Modified = modified;
    return 0;
}

LRESULT AlertPropertiesDlg::OnModeChange(WORD, WORD, HWND list, BOOL&)
{
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    const int value = static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    auto* mode = static_cast<const AlertMode*>(EnumerationIterator(&AlertMode::Enabled).FindByValue(value));
    m_Modified |= m_WorkingAlert->SetMode(mode);
    RefreshFields();
    return 0;
}

LRESULT AlertPropertiesDlg::OnNumberChange(WORD, WORD, HWND list, BOOL&)
{
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    // CB_ERR means nothing is selected, and there is nothing to switch to.
    if (index == CB_ERR)
        return 0;
    const int chosen = static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    if (chosen == m_Number)
        return 0;
    // A new alert is not stored yet, so choosing a number only decides where Apply will store it.
    if (m_IsNew) {
        m_Number = chosen;
        return 0;
    }
    if (!QuerySave())
        return 0;
    Alert* other = m_MissionData->GetAlertDatabase()->GetAlert(static_cast<unsigned>(chosen));
    // The chosen alert has gone from the database, so the list goes back to the current number.
    if (!other) {
        SelectData(IDC_ADLG_NUMBER, m_Number);
        return 0;
    }
    m_Number = chosen;
    // The panes go before the old copy is deleted; FillNumberList then makes a pane for the new
    // copy.
    DestroyPanes();
    delete m_WorkingAlert;
    m_WorkingAlert = other->Clone();
    FillNumberList();
    Notify(chosen);
    return 0;
}

Alert* AlertPropertiesDlg::BuildForType(const AlertType* type)
{
    WaypointDatabase* waypoints = m_MissionData->GetWaypointDatabase();
    // Name and mode carry over to any new type; the details of the type carry over only when the
    // old copy has the same class, so Anchor to Hazard keeps the waypoint and distance.
    const std::string name = TrimRight(m_WorkingAlert->GetName());
    const char* n = NameArgument(name);
    const AlertMode* mode = m_WorkingAlert->GetMode();
    const Alert* old = m_WorkingAlert;
    if (IsCircleType(type)) {
        if (auto* circle = dynamic_cast<const AlertCircle*>(old))
            return new AlertCircle(waypoints, type, n, mode, circle->GetWaypoint(), circle->GetDistance(), nullptr);
        return new AlertCircle(waypoints, type, n, mode, 0, AlertCircle::DefaultRadius, nullptr);
    }
    if (IsRectangleType(type)) {
        if (auto* rectangle = dynamic_cast<const AlertRectangle*>(old))
            return new AlertRectangle(waypoints, type, n, mode, rectangle->GetCalcType(), rectangle->GetFirstWaypoint(),
                                      rectangle->GetSecondWaypoint(), rectangle->GetDistance(), nullptr);
        return new AlertRectangle(waypoints, type, n, mode, AlertRectangle::DefaultCalcType, 0, 0,
                                  AlertRectangle::DefaultDistance, nullptr);
    }
    if (IsLineType(type)) {
        auto* line = dynamic_cast<const AlertLine*>(old);
        // Only an alert whose class is exactly AlertLine gives its waypoints; a class derived from
        // AlertLine starts with both waypoints at 0.
        if (line && typeid(*old) == typeid(AlertLine))
            return new AlertLine(waypoints, type, n, mode, line->GetFirstWaypoint(), line->GetSecondWaypoint(), nullptr);
        return new AlertLine(waypoints, type, n, mode, 0, 0, nullptr);
    }
    if (IsPositionType(type)) {
        if (auto* position = dynamic_cast<const AlertPosition*>(old))
            return new AlertPosition(waypoints, type, n, mode, position->GetErrorLimit(), nullptr);
        return new AlertPosition(waypoints, type, n, mode, AlertPosition::DefaultErrorLimit, nullptr);
    }
    // An area alert always starts from the default area mode.
    if (type == &AlertType::Area)
        return new AlertArea(waypoints, n, mode, AlertArea::DefaultAreaMode, nullptr);
    if (type == &AlertType::TimeDate) {
        ZuluDateTime now;
        // Without a readable clock the time alert cannot be stamped.
        if (!now.SetToCurrentTime())
            return nullptr;
        return new AlertTime(waypoints, n, mode, now, AlertTime::DefaultRemark, nullptr);
    }
    return nullptr;
}

LRESULT AlertPropertiesDlg::OnTypeChange(WORD, WORD, HWND list, BOOL&)
{
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    const int value = static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    auto* type = static_cast<const AlertType*>(EnumerationIterator(&AlertType::Area).FindByValue(value));
    // A value with no type, or the type already set, changes nothing.
    if (!type || type == m_WorkingAlert->GetType())
        return 0;
    Alert* replacement = BuildForType(type);
    if (!replacement) {
        // The previous working copy and its pane stay.
        RefreshFields();
        return 0;
    }
    // Panes go before the copy they point at is deleted; SelectPane then makes the one for the new
    // type.
    DestroyPanes();
    delete m_WorkingAlert;
    m_WorkingAlert = replacement;
    SelectPane();
    RefreshFields();
    return 0;
}
