/*
 * Borrows a menu handle owned elsewhere and, around one TrackPopupMenu call, adds two centring
 * commands and a separator. It removes them again afterwards, so the shared pop-up is left as it
 * was.
 */
#include "views/preview/PreviewMenu.h"

#include "resources/resource.h"

namespace {
constexpr UINT CenterHereCommand = 32782;
constexpr UINT CenterObjectCommand = 32783;
}  // namespace

int PreviewMenu::InsertItem(UINT commandId, const std::string& text, int position, bool enabled)
{
    if (!m_Menu)
        return 0;
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    // MIIM_TYPE with MFT_STRING takes the text from dwTypeData, and the insert is by position
    // because the call passes TRUE.
    item.fMask = MIIM_TYPE | MIIM_ID | MIIM_STATE;
    item.fType = MFT_STRING;
    item.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
    item.wID = commandId;
    item.dwTypeData = const_cast<char*>(text.c_str());
    item.cch = UINT(text.size());
    return InsertMenuItemA(m_Menu, UINT(position), TRUE, &item) ? 1 : 0;
}

int PreviewMenu::InsertSeparator(int position)
{
    if (!m_Menu)
        return 0;
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_TYPE;
    item.fType = MFT_SEPARATOR;
    return InsertMenuItemA(m_Menu, UINT(position), TRUE, &item) ? 1 : 0;
}

int PreviewMenu::DeleteItem(int position)
{
    if (!m_Menu)
        return 0;
    return DeleteMenu(m_Menu, UINT(position), MF_BYPOSITION);
}

int PreviewMenu::Track(HWND owner, bool returnCommand, int x, int y, bool enableCenterHere, bool enableCenterObject)
{
    if (!m_Menu)
        return 0;
    // Items are inserted in rising order, so position 7 already counts the item added at 2.
    InsertItem(CenterHereCommand, "Center Here", 2, enableCenterHere);
    InsertItem(CenterObjectCommand, "Center Object", 7, enableCenterObject);
    InsertSeparator(8);
    // With TPM_RETURNCMD the chosen command id, or 0 for none, is returned instead of being sent
    // to the owner as WM_COMMAND.
    const UINT flags = returnCommand ? (TPM_RETURNCMD | TPM_LEFTBUTTON) : TPM_LEFTBUTTON;
    const int result = TrackPopupMenu(m_Menu, flags, x, y, 0, owner, nullptr);
    // Items are removed from the highest position down, so each index still names the item that
    // was inserted there.
    DeleteItem(8);
    DeleteItem(7);
    DeleteItem(2);
    return result;
}
