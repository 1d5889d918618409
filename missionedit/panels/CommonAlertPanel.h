// The top alert panel: number, name, type and mode of the current alert, also
// of a free number, where entering a name, type or mode creates the alert.
#pragma once

#include "missionedit/panels/AlertPanelBase.h"
#include "resources/resource.h"

class EditControl;

class AlertSpecificCommon : public AlertSpecificBase
{
public:
    BEGIN_MSG_MAP(AlertSpecificCommon)
        COMMAND_HANDLER(IDC_ALERT_NUMBER, CBN_SELCHANGE, OnNumberSelChange)
        COMMAND_HANDLER(IDC_ALERT_NAME, EN_KILLFOCUS, OnNameKillFocus)
        COMMAND_HANDLER(IDC_ALERT_MODE, CBN_SELENDOK, OnModeSelEndOk)
        COMMAND_HANDLER(IDC_ALERT_TYPE, CBN_SELENDOK, OnTypeSelEndOk)
        CHAIN_MSG_MAP(AlertSpecificBase)
    ALT_MSG_MAP(IDC_ALERT_NUMBER)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_ALERT_MODE)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_ALERT_TYPE)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ALT_MSG_MAP(IDC_ALERT_NAME)
        MESSAGE_HANDLER(WM_KEYDOWN, OnNameKeyDown)
    END_MSG_MAP()

    AlertSpecificCommon();
    ~AlertSpecificCommon() override;

    // Fills also for a free number.
    void SetAlert(unsigned number) override;
    void BuildControls() override;
    void FillValues() override;

    void ApplyName();
    void ApplyMode();
    void ApplyType();

    HWND GetNumberCombo() const { return m_Number.m_hWnd; }
    HWND GetNameEdit() const { return m_Name.m_hWnd; }
    HWND GetTypeCombo() const { return m_Type.m_hWnd; }
    HWND GetModeCombo() const { return m_Mode.m_hWnd; }

private:
    LRESULT OnNumberSelChange(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNameKillFocus(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnModeSelEndOk(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnTypeSelEndOk(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnNameKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The item data of the list's selection, -1 for none.
    static int SelectedData(HWND combo);

    CContainedWindow m_Number;
    CContainedWindow m_Name;
    CContainedWindow m_Type;
    CContainedWindow m_Mode;
    EditControl* m_NameEditor = nullptr;
};

// Stamps a time alert with the current UTC time; false when the clock
// cannot be read or the alert refuses it.
bool StampAlertWithCurrentTime(Alert* alert);
