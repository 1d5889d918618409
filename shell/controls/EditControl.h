// EditControl: filters what the user can type into an existing edit box,
// by kind: receiver names and remarks, decimal numbers within bounds, and
// dates written day-MON-year. A refused key beeps and leaves the text as it was.
#pragma once

#include "framework/Framework.h"

#include <string>

enum EditControlKind : int {
    EditKindNone = 0,
    EditKindSelectAll = 1, // the whole text is selected on focus and show
    EditKindName = 2,      // upper-case name characters, length limit, no context menu
    EditKindDecimal = 3,   // a number within [minimum, maximum]
    EditKindDate = 4,      // day-MON-year
};

class EditControl : public CWindowImpl<EditControl> {
public:
    // Subclasses edit (null: filters nothing) and limits its text to the
    // template's length.
    EditControl(HWND edit, int kind, std::string lengthTemplate, double minimum, double maximum);
    ~EditControl() override = default;

    BEGIN_MSG_MAP(EditControl)
        MESSAGE_HANDLER(WM_RBUTTONUP, OnRButtonUp)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    END_MSG_MAP()

    virtual LRESULT OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    LRESULT OnRButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnShowWindow(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnChar(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    // Line 0 of the box (at most 79 characters) and the selection.
    std::string LineText() const;
    void Selection(int* start, int* end) const;

    int m_Kind;
    std::string m_LengthTemplate;
    double m_Minimum;
    double m_Maximum;
};

// Takes the character filter off its edit box (when that still exists) and deletes it.
void ReleaseEditControl(EditControl*& filter);
