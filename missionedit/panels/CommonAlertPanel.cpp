/*
 * Holds the fields every alert panel shares, number, name, type and mode, and writes their edits
 * into the mission's alert database. BuildControls creates and subclasses the four controls once.
 * SetAlert then chooses the alert by number, and FillValues loads the controls from it. The
 * message handlers pass the user's changes to ApplyName, ApplyMode and ApplyType, and each of
 * these first creates a Hazard alert when the number has none. Picking a number does not switch
 * alerts here: it is reported to the parent as APN_NUMBERSELECTED.
 */
#include "missionedit/panels/CommonAlertPanel.h"

#include "core/Enumeration.h"
#include "mission/MissionDatabase.h"
#include "mission/MissionText.h"
#include "shell/controls/EditControl.h"

#include <ctime>

namespace {

constexpr RECT NumberLabelRect = {0, 4, 58, 20};
constexpr RECT NumberRect = {58, 0, 214, 80};
constexpr RECT NameLabelRect = {0, 27, 58, 42};
constexpr RECT NameRect = {58, 24, 214, 45};
constexpr RECT TypeLabelRect = {0, 52, 58, 68};
constexpr RECT TypeRect = {58, 48, 214, 124};
constexpr RECT ModeLabelRect = {0, 76, 58, 92};
constexpr RECT ModeRect = {58, 72, 214, 324};

// The first item is selected up front, so when no item carries the data the list still shows its
// first entry.
void SelectData(HWND combo, int data)
{
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == data) {
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

} // namespace

bool StampAlertWithCurrentTime(Alert* alert)
{
    // Only time alerts can be stamped; any other alert yields false.
    auto* time = dynamic_cast<AlertTime*>(alert);
    if (!time)
        return false;
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return false;
    // The stamp is in UTC, and tm_year and tm_mon are converted from their offset and zero-based
    // forms.
    const std::tm* utc = std::gmtime(&now);
    if (!utc)
        return false;
    return time->SetDateTime(ZuluDateTime(utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday, utc->tm_hour,
                                          utc->tm_min, utc->tm_sec)) != 0;
}

AlertSpecificCommon::AlertSpecificCommon()
    : m_Number(this, IDC_ALERT_NUMBER), m_Name(this, IDC_ALERT_NAME), m_Type(this, IDC_ALERT_TYPE),
      m_Mode(this, IDC_ALERT_MODE)
{
}

AlertSpecificCommon::~AlertSpecificCommon()
{
    // The name editor is owned by the panel and released with it.
    ReleaseEditControl(m_NameEditor);
}

void AlertSpecificCommon::BuildControls()
{
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    MakeLabel(L"Number:", NumberLabelRect, IDC_ALERT_NUMBER_LABEL);
    HWND number = MakeControl(L"ComboBox", L"", NumberRect, list | CBS_SORT, 0, IDC_ALERT_NUMBER);
    AddControl(number);
    MakeLabel(L"Name:", NameLabelRect, IDC_ALERT_NAME_LABEL);
    HWND name = MakeControl(L"Edit", L"", NameRect, ES_UPPERCASE | WS_TABSTOP, WS_EX_CLIENTEDGE, IDC_ALERT_NAME);
    AddControl(name);
    MakeLabel(L"Type:", TypeLabelRect, IDC_ALERT_TYPE_LABEL);
    HWND type = MakeControl(L"ComboBox", L"", TypeRect, list | CBS_SORT, 0, IDC_ALERT_TYPE);
    AddControl(type);
    MakeLabel(L"Mode:", ModeLabelRect, IDC_ALERT_MODE_LABEL);
    HWND mode = MakeControl(L"ComboBox", L"", ModeRect, list, 0, IDC_ALERT_MODE);
    AddControl(mode);

    // Each number item carries its alert number as item data, for numbers 1 through MaxAlerts.
    for (unsigned n = 1; n <= AlertDatabase::MaxAlerts; ++n)
        AddComboItem(number, FormatMissionText("%02u", n), static_cast<int>(n));
    ::SendMessageW(number, CB_SETCURSEL, 0, 0);
    SetDroppedHeight(number, 10);

    // Any editor from an earlier build is released before a new one is attached to the name field.
    ReleaseEditControl(m_NameEditor);
    m_NameEditor = new EditControl(name, EditKindName, "WWWWWWWWWW", 0, 0);
    SetDroppedHeight(type, 7);
    AddConstantItems(mode, &AlertMode::Disabled);
    ::SendMessageW(mode, CB_SETCURSEL, 0, 0);

    // The panel sees the keys first, ahead of the name filter.
    m_Number.SubclassWindow(number);
    m_Name.SubclassWindow(name);
    m_Type.SubclassWindow(type);
    m_Mode.SubclassWindow(mode);
}

void AlertSpecificCommon::SetAlert(unsigned number)
{
    m_AlertNumber = number;
    // Number 0 is stored but leaves the controls unfilled and unshown.
    if (number == 0)
        return;
    FillValues();
    ShowControls(TRUE);
}

void AlertSpecificCommon::FillValues()
{
    Alert* alert = GetAlert();
    ::SendMessageW(m_Number, CB_SETCURSEL, static_cast<WPARAM>(m_AlertNumber) - 1, 0);
    ::SetWindowTextW(m_Name, alert ? static_cast<const wchar_t*>(CString(alert->GetName().c_str())) : L"undefined");

    ::SendMessageW(m_Type, CB_RESETCONTENT, 0, 0);
    // With no alert, a "--" item with data -1 heads the list, so SelectData(-1) shows it and the
    // Apply methods ignore it.
    if (!alert)
        AddComboItem(m_Type, "--", -1);
    AddConstantItems(m_Type, &AlertType::Corridor);
    ::SendMessageW(m_Mode, CB_RESETCONTENT, 0, 0);
    if (!alert)
        AddComboItem(m_Mode, "--", -1);
    AddConstantItems(m_Mode, &AlertMode::Disabled);
    SelectData(m_Type, alert ? alert->GetType()->GetValue() : -1);
    SelectData(m_Mode, alert ? alert->GetMode()->GetValue() : -1);
}

int AlertSpecificCommon::SelectedData(HWND combo)
{
    const LRESULT selection = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // No selection returns -1, the same value as "--", so both mean that nothing was chosen.
    if (selection == CB_ERR)
        return -1;
    return static_cast<int>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
}

LRESULT AlertSpecificCommon::OnNumberSelChange(WORD, WORD, HWND, BOOL&)
{
    AlertPanelNotify notify = {};
    notify.hwndFrom = m_Number;
    notify.idFrom = IDC_ALERT_NUMBER;
    notify.code = APN_NUMBERSELECTED;
    ::SendMessageW(GetParent(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return 0;
}

LRESULT AlertSpecificCommon::OnNameKillFocus(WORD, WORD, HWND, BOOL&)
{
    ApplyName();
    return 0;
}

LRESULT AlertSpecificCommon::OnModeSelEndOk(WORD, WORD, HWND, BOOL&)
{
    ApplyMode();
    return 0;
}

LRESULT AlertSpecificCommon::OnTypeSelEndOk(WORD, WORD, HWND, BOOL&)
{
    ApplyType();
    return 0;
}

LRESULT AlertSpecificCommon::OnNameKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Enter applies the name and goes no further, while every other key is passed to the base
    // panel's handling.
    if (wParam == VK_RETURN) {
        ApplyName();
        return 0;
    }
    return AlertSpecificBase::OnKeyDown(msg, wParam, lParam, handled);
}

void AlertSpecificCommon::ApplyName()
{
    // Only a text the user has modified is applied, which keeps a focus loss with no edit from
    // writing to the alert.
    if (!m_MissionDatabase || m_AlertNumber == 0 || !::SendMessageW(m_Name, EM_GETMODIFY, 0, 0))
        return;
    const int length = ::GetWindowTextLengthW(m_Name);
    if (length == 0) {
        // The former text comes back whole, however it was cleared.
        Alert* alert = GetAlert();
        ::SetWindowTextW(m_Name, alert ? static_cast<const wchar_t*>(CString(alert->GetName().c_str())) : L"undefined");
        ::SendMessageW(m_Name, EM_SETMODIFY, FALSE, 0);
        return;
    }
    const std::string name = EditText(m_Name);
    ::SendMessageW(m_Name, EM_SETMODIFY, FALSE, 0);
    if (Alert* alert = GetAlert())
        alert->SetName(name);
    else
        m_MissionDatabase->GetAlertDatabase()->CreateAlert(m_AlertNumber, &AlertType::Hazard, name.c_str());
}

void AlertSpecificCommon::ApplyMode()
{
    const int value = SelectedData(m_Mode);
    if (value == -1 || !m_MissionDatabase || m_AlertNumber == 0)
        return;
    AlertDatabase* alerts = m_MissionDatabase->GetAlertDatabase();
    if (!GetAlert())
        alerts->CreateAlert(m_AlertNumber, &AlertType::Hazard, nullptr);
    EnumerationIterator modes(&AlertMode::Disabled);
    if (auto* mode = static_cast<const AlertMode*>(modes.FindByValue(value)))
        alerts->SetModeRange(mode, m_AlertNumber, m_AlertNumber);
}

void AlertSpecificCommon::ApplyType()
{
    const int value = SelectedData(m_Type);
    if (value == -1 || !m_MissionDatabase || m_AlertNumber == 0)
        return;
    EnumerationIterator types(&AlertType::Corridor);
    auto* type = static_cast<const AlertType*>(types.FindByValue(value));
    if (!type)
        return;
    AlertDatabase* alerts = m_MissionDatabase->GetAlertDatabase();
    if (GetAlert())
        alerts->ChangeAlertType(m_AlertNumber, type);
    else
        alerts->CreateAlert(m_AlertNumber, type, nullptr);
    // The alert is read again because it may have been created just above.
    Alert* alert = GetAlert();
    if (alert && alert->GetType() == &AlertType::TimeDate)
        StampAlertWithCurrentTime(alert);
}
