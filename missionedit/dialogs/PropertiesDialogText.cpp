/*
 * Wraps the wide-character Win32 text calls so the dialogs can work in narrow strings, and fills
 * and selects combo box items that show a formatted number and carry that number as item data.
 * AddNumberItem and SelectNumberItem must be given the same format, since the selection searches
 * for the exact text the adding wrote.
 */
#include "missionedit/dialogs/PropertiesDialogText.h"

#include "core/TextFunctions.h"
#include "mission/MissionText.h"

std::string ControlText(HWND control)
{
    const int length = ::GetWindowTextLengthW(control);
    // The extra slot holds the terminator GetWindowTextW writes. The resize then keeps only the
    // characters the call reports copying.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, &text[0], length + 1)));
    return NarrowText(text);
}

void SetControlText(HWND control, const std::string& text)
{
    ::SetWindowTextW(control, WidenText(text).c_str());
}

std::string TrimRight(std::string text)
{
    // With no non-blank character, find_last_not_of gives npos, and npos + 1 wraps to 0, so an
    // all-blank text becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

HWND DialogRootOwner(HWND dialog)
{
    return ::GetAncestor(dialog, GA_ROOTOWNER);
}

void AddNumberItem(HWND list, const char* format, unsigned number)
{
    const std::wstring text = WidenText(FormatMissionText(format, number));
    const LRESULT item = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A failed add leaves no item data to set, so only a valid index gets the number.
    if (item >= 0)
        ::SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(number));
}

int SelectNumberItem(HWND list, const char* format, unsigned number)
{
    const std::wstring text = WidenText(FormatMissionText(format, number));
    const LRESULT item =
        ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (item == CB_ERR)
        return 0;
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    return 1;
}
