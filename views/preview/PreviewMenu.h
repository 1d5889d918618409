// The right-click menu of a preview: the main menu's "&Preview" pop-up with
// "Center Here" and "Center Object" inserted for the time of one click. The
// menu handle belongs to the main window.
#pragma once

#include <windows.h>

#include <string>

class PreviewMenu
{
public:
    PreviewMenu() = default;
    virtual ~PreviewMenu() = default;

    void SetMenu(HMENU menu) { m_Menu = menu; }
    HMENU GetMenu() const { return m_Menu; }
    int InsertItem(UINT commandId, const std::string& text, int position, bool enabled);
    int InsertSeparator(int position);
    int DeleteItem(int position);
    int Track(HWND owner, bool returnCommand, int x, int y, bool enableCenterHere, bool enableCenterObject);

private:
    HMENU m_Menu = nullptr;
};
