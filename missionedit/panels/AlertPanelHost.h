// The panel host beside the alert grid: the common fields panel on top and,
// below a separator, the kind panel of the alert's type; "Multiple alerts
// selected" in their place while several rows are selected. It fits itself
// to what it shows, draws an etched frame, hands the Edit commands to the
// kind panel and links the panels' Tab order with the page's grid.
#pragma once

#include "missionedit/panels/AreaAlertPanel.h"
#include "missionedit/panels/AlertPanelBase.h"
#include "missionedit/panels/CommonAlertPanel.h"
#include "missionedit/panels/AlertKindPanels.h"
#include "resources/resource.h"

#include <vector>

class AlertType;

class AlertSpecificControl : public CWindowImpl<AlertSpecificControl, CWindow, CControlWinTraits>
{
public:
    DECLARE_WND_CLASS_EX(L"QuendelAlertPanelHost", CS_DBLCLKS, COLOR_BTNFACE)

    BEGIN_MSG_MAP(AlertSpecificControl)
        COMMAND_ID_HANDLER(ID_EDIT_DELETE, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_DESELECT_ALL, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_CUT, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_COPY, OnEditCommand)
        COMMAND_ID_HANDLER(ID_EDIT_PASTE, OnEditCommand)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_NCPAINT, OnNCPaint)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()

    AlertSpecificControl() = default;
    ~AlertSpecificControl() override;
    AlertSpecificControl(const AlertSpecificControl&) = delete;
    AlertSpecificControl& operator=(const AlertSpecificControl&) = delete;

    BOOL Create(HWND parent, const RECT& rect, UINT id);
    // Shows alert number; 0 stands for several selected alerts.
    void SetAlert(unsigned number);
    // SW_SHOW shows the current number again.
    BOOL Show(int nCmdShow);
    // After a cleared mission: number 1.
    virtual void Reset();

    // The kind panel serving the type, or none.
    AlertSpecificBase* PanelForType(const AlertType* type);

    unsigned GetCurrentNumber() const { return m_CurrentNumber; }
    AlertSpecificBase* GetCurrentPanel() const { return m_CurrentPanel; }
    AlertSpecificCommon& GetCommonPanel() { return m_CommonPanel; }
    AlertSpecificArea& GetAreaPanel() { return m_AreaPanel; }
    AlertSpecificCircle& GetCirclePanel() { return m_CirclePanel; }
    AlertSpecificLine& GetLinePanel() { return m_LinePanel; }
    AlertSpecificPosition& GetPositionPanel() { return m_PositionPanel; }
    AlertSpecificRectangle& GetRectanglePanel() { return m_RectanglePanel; }
    AlertSpecificTime& GetTimePanel() { return m_TimePanel; }
    HWND GetMultipleText() const { return m_MultipleText; }
    HWND GetSeparator() const { return m_Separator; }
    const std::vector<HWND>& GetPanelOrder() const { return m_PanelOrder; }

private:
    LRESULT OnEditCommand(WORD code, WORD id, HWND control, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNCPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // No separator and no kind panel; the host fits the common panel's place.
    void ShowCommonPanelAlone();
    // Sizes the host to the common panel and the kind panel, if any.
    void FitToPanels(AlertSpecificBase* kindPanel);
    // The index of m_PanelOrder after start in the Shift key's direction
    // that is a visible panel, or 0 (the grid's place).
    size_t NextPanel(size_t start) const;
    // The kind panels, in their id order.
    std::vector<AlertSpecificBase*> KindPanels();

    MissionDatabase* m_MissionDatabase = nullptr;
    unsigned m_CurrentNumber = 0;
    HFONT m_Font = nullptr;
    std::vector<HWND> m_PanelOrder;
    CWindow m_MultipleText;
    CWindow m_Separator;
    AlertSpecificCommon m_CommonPanel;
    AlertSpecificArea m_AreaPanel;
    AlertSpecificCircle m_CirclePanel;
    AlertSpecificLine m_LinePanel;
    AlertSpecificPosition m_PositionPanel;
    AlertSpecificRectangle m_RectanglePanel;
    AlertSpecificTime m_TimePanel;
    AlertSpecificBase* m_CurrentPanel = nullptr;
    AlertSpecificBase* m_NextPanel = nullptr;
};
