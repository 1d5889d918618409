// The base of the alert detail panels beside the alert grid: a child window
// of fixed-position controls made in code, sized to them, with its own Tab
// order and the notifications by which focus moves between the panels, their
// host and the grid. Every change a panel makes goes into the alert database
// at once; the panels keep no copy of alert data.
#pragma once

#include "framework/CString.h"
#include "framework/Framework.h"

#include <string>
#include <vector>

class Alert;
class Enumeration;
class MissionDatabase;

// Codes of AlertPanelNotify.
enum : UINT
{
    APN_TABOUT = 1,         // Tab or Shift+Tab left the sender's tab stops
    APN_NUMBERSELECTED = 2, // another number was chosen in the common panel
};

// Sent with WM_NOTIFY by a panel to its parent, and by the host to the page.
struct AlertPanelNotify : NMHDR
{
    WPARAM key;     // APN_TABOUT: the key-down's virtual key
    LPARAM keyData; // and its lParam
};

class AlertSpecificBase : public CWindowImpl<AlertSpecificBase, CWindow, CControlWinTraits>
{
public:
    DECLARE_WND_CLASS_EX(L"QuendelAlertPanel", CS_DBLCLKS, COLOR_BTNFACE)

    BEGIN_MSG_MAP(AlertSpecificBase)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()

    explicit AlertSpecificBase(unsigned alertNumber = 0) : m_AlertNumber(alertNumber) {}
    ~AlertSpecificBase() override;
    AlertSpecificBase(const AlertSpecificBase&) = delete;
    AlertSpecificBase& operator=(const AlertSpecificBase&) = delete;

    // Fills the panel when the alert exists.
    virtual void SetAlert(unsigned number);
    virtual void Reset() {}
    // Registers a control: font, Tab order, the panel's bounds.
    virtual void AddControl(HWND control);
    virtual void BuildControls() = 0;
    virtual void FillValues() = 0;
    // Key-downs of the panel's combo boxes: Tab moves the focus.
    virtual LRESULT OnComboKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Tab and Shift+Tab move the focus; other keys go on.
    virtual LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Shows or hides every control; their count.
    virtual int ShowControls(BOOL show);
    virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // "m" to "nm"; the item count.
    int FillDistanceUnitCombo(HWND combo, int selectedIndex);
    // The mission's waypoints as format(number, name), the current one
    // selected; "--" (data -1) on top when the current number is none.
    int FillWaypointCombo(HWND combo, int currentNumber, CString format);
    // The list drops down by items selection-field heights.
    void SetDroppedHeight(HWND combo, int items);
    // 1 when Tab was handled, 0 without tab stops.
    int MoveFocus(WPARAM key, LPARAM keyData);

    unsigned GetAlertNumber() const { return m_AlertNumber; }
    const std::vector<HWND>& GetControls() const { return m_Controls; }
    const std::vector<HWND>& GetTabStops() const { return m_TabStops; }
    HFONT GetPanelFont() const { return m_Font; }
    // The labels of every panel end at one column: widens this panel's
    // labels to shift beyond their given place, resizing the panel.
    void AlignLabels(int shift);
    int GetLabelShift() const { return m_LabelShift; }

protected:
    LRESULT OnNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // Creates a control of the panel at a fixed rectangle (panel pixels) and
    // registers it; labels are right-aligned statics.
    HWND MakeControl(const wchar_t* className, const wchar_t* text, const RECT& rect, DWORD style, DWORD exStyle,
                     int id);
    HWND MakeLabel(const wchar_t* text, const RECT& rect, int id);
    // The alert shown, or none.
    Alert* GetAlert() const;
    // How far a label's text is wider than its place (fonts differ between
    // systems); 0 when every label fits.
    int LabelOverflow();
    // Widens the labels and moves the other controls right by shift.
    void ShiftControls(int shift);

    MissionDatabase* m_MissionDatabase = nullptr;
    HFONT m_Font = nullptr;
    unsigned m_AlertNumber;
    RECT m_Bounds = {0, 0, 0, 0};
    std::vector<HWND> m_Controls;
    std::vector<HWND> m_TabStops;
    std::vector<HWND> m_Labels;
    int m_LabelShift = 0;
};

// The panels' font: "MS Sans Serif" 8 pt for the window's screen.
HFONT CreateAlertPanelFont(HWND window);
// Appends an item with its data to a combo box.
void AddComboItem(HWND combo, const std::string& text, int data);
// Every constant of the vocabulary, by name, with its value as item data.
void AddConstantItems(HWND combo, const Enumeration* anchor);
// An edit box's text in the ANSI code page.
std::string EditText(HWND edit);
