/*
 * Builds the mission context menus through the Win32 menu API. A MissionMenu either loads
 * IDR_MISSION_MENU, keeps its first pop-up and trims it to the context given at construction, or
 * works on a pop-up a caller attaches. Every method acts on m_hMenu, and only the loaded menu is
 * destroyed. SetAlertText fills the new-alert entry from the alert tool stored in
 * MissionPreviewData.
 */
#include "missionedit/MissionMenu.h"

#include "core/Enumeration.h"
#include "framework/Module.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"

#include <vector>

namespace {

// Converts with the ANSI code page in two calls: the first measures the wide length and the second
// fills a string of that size. Empty text returns early because a zero input length makes the
// conversion fail.
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

} // namespace

const char* AlertToolTypeName(UINT alertTool)
{
    // Phase Line stays for any command not listed, and both area commands give the Area name.
    const AlertType* type = &AlertType::PhaseLine;
    switch (alertTool) {
    case ID_MISSION_ALERT_ANCHOR:
        type = &AlertType::Anchor;
        break;
    case ID_MISSION_ALERT_HAZARD:
        type = &AlertType::Hazard;
        break;
    case ID_MISSION_ALERT_BOUNDARY_LINE:
        type = &AlertType::BoundaryLine;
        break;
    case ID_MISSION_ALERT_BUFFER:
        type = &AlertType::BufferZone;
        break;
    case ID_MISSION_ALERT_CORRIDOR:
        type = &AlertType::Corridor;
        break;
    case ID_MISSION_ALERT_AREA_IN:
    case ID_MISSION_ALERT_AREA_OUT:
        type = &AlertType::Area;
        break;
    default:
        break;
    }
    return type->GetName().c_str();
}

MissionMenu::MissionMenu() = default;

MissionMenu::MissionMenu(UINT context) : m_MenuContext(context)
{
    m_hLoadedMenu = LoadMenuW(CAtlModule::Get().GetResourceInstance(), MAKEINTRESOURCEW(IDR_MISSION_MENU));
    // Without the resource m_hMenu stays null, and every method that checks it then does nothing.
    if (m_hLoadedMenu)
        m_hMenu = GetSubMenu(m_hLoadedMenu, 0);
    Tailor();
}

MissionMenu::~MissionMenu()
{
    // DestroyMenu also destroys the pop-up inside it, so both handles are cleared. An attached
    // menu is left to its owner.
    if (m_hLoadedMenu)
        DestroyMenu(m_hLoadedMenu);
    m_hLoadedMenu = nullptr;
    m_hMenu = nullptr;
}

int MissionMenu::FindItem(UINT command) const
{
    if (!m_hMenu)
        return -1;
    int count = GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(m_hMenu, i) == command)
            return i;
    return -1;
}

int MissionMenu::InsertItem(const MissionMenuItem& item)
{
    if (!m_hMenu)
        return 0;
    std::wstring text = Widen(item.text);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.fState = item.enabled ? MFS_ENABLED : MFS_GRAYED;
    info.wID = item.id;
    // The buffer only has to live through the insert call, because the menu keeps its own copy of
    // the string.
    info.dwTypeData = &text[0];
    return InsertMenuItemW(m_hMenu, static_cast<UINT>(item.position), TRUE, &info) ? 1 : 0;
}

int MissionMenu::InsertSeparator(int position)
{
    if (!m_hMenu)
        return 0;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_SEPARATOR;
    return InsertMenuItemW(m_hMenu, static_cast<UINT>(position), TRUE, &info) ? 1 : 0;
}

int MissionMenu::EnableItem(UINT command, BOOL enable)
{
    if (!m_hMenu)
        return -1;
    // The result is EnableMenuItem's previous state, or -1 for an unknown command, so a missing
    // menu also gives -1.
    return EnableMenuItem(m_hMenu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

int MissionMenu::Track(HWND owner, BOOL returnCommand, int x, int y)
{
    if (!m_hMenu)
        return 0;
    UINT flags = TPM_LEFTALIGN | TPM_RIGHTBUTTON | (returnCommand ? TPM_RETURNCMD : 0);
    return TrackPopupMenu(m_hMenu, flags, x, y, 0, owner, nullptr);
}

void MissionMenu::DeleteBetween(int after, int before)
{
    if (after < 0 || before < 0)
        return;
    // Deleting from the highest position down keeps the lower positions valid. For example, after
    // 2 and before 6 deletes 5, 4 and 3, and nothing is deleted when before is at most after + 1.
    for (int i = before - 1; i > after; --i)
        DeleteMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
}

void MissionMenu::DeleteAt(int position, int times)
{
    // Each deletion moves the following entries up, so deleting at the same position removes that
    // many consecutive entries.
    for (int i = 0; i < times; ++i)
        DeleteMenu(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
}

void MissionMenu::Tailor()
{
    if (!m_hMenu)
        return;
    // end and deleteBar are fixed before any deletion, while other positions are looked up at each
    // call. Each case cuts the higher range first, and DeleteAt works on the already shortened
    // menu.
    const int end = GetMenuItemCount(m_hMenu);
    const int deleteBar = FindItem(ID_EDIT_DELETE) + 1;
    switch (m_MenuContext) {
    case MissionMenuContext::PreviewWaypoints:
    case MissionMenuContext::PreviewSelect:
        DeleteBetween(deleteBar, FindItem(ID_MISSION_PROPERTIES));
        DeleteAt(4, 4);
        break;
    case MissionMenuContext::WaypointGrid:
    case MissionMenuContext::AlertGrid:
        DeleteBetween(FindItem(ID_EDIT_DELETE), end);
        DeleteAt(0, 4);
        break;
    case MissionMenuContext::PreviewRoutes:
        DeleteBetween(FindItem(ID_MISSION_REVERSE_ROUTE) + 1, FindItem(ID_MISSION_PROPERTIES));
        DeleteAt(4, 4);
        break;
    case MissionMenuContext::RouteLegs:
        DeleteBetween(FindItem(ID_MISSION_REVERSE_ROUTE), end);
        DeleteBetween(deleteBar, FindItem(ID_MISSION_INSERT_LEG));
        DeleteAt(0, 4);
        DeleteMenu(m_hMenu, ID_MISSION_REMOVE_LEG, MF_BYCOMMAND);
        break;
    case MissionMenuContext::PreviewAlerts:
        DeleteBetween(deleteBar, FindItem(ID_MISSION_REVERSE_ROUTE) + 2);
        DeleteAt(4, 4);
        SetAlertText();
        break;
    case MissionMenuContext::AreaWaypoints:
        DeleteBetween(FindItem(ID_MISSION_INSERT_WP), end);
        DeleteBetween(deleteBar, FindItem(ID_MISSION_INSERT_WP));
        DeleteAt(0, 4);
        break;
    default:
        break;
    }
}

void MissionMenu::SetAlertText()
{
    // The text at its own length: no fixed buffer to overrun.
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    // A first query without a buffer returns the length in cch, not counting the terminator. The
    // buffer adds one place for it.
    if (!GetMenuItemInfoW(m_hMenu, ID_MISSION_NEW_ALERT, FALSE, &info))
        return;
    std::vector<wchar_t> buffer(info.cch + 1, L'\0');
    info.dwTypeData = buffer.data();
    info.cch = static_cast<UINT>(buffer.size());
    if (!GetMenuItemInfoW(m_hMenu, ID_MISSION_NEW_ALERT, FALSE, &info))
        return;
    std::wstring text(buffer.data());

    const std::wstring marker = L"<type>";
    const std::wstring name = Widen(AlertToolTypeName(MissionPreviewData::Instance()->GetAlertTool()));
    // Each search resumes after the inserted name, so a name that contains the marker cannot loop.
    // For example, "New <type>" with Area turns the marker at 4 into "New Area", and the next
    // search starts at 8.
    for (size_t at = text.find(marker); at != std::wstring::npos; at = text.find(marker, at + name.size()))
        text.replace(at, marker.size(), name);

    MENUITEMINFOW change = {};
    change.cbSize = sizeof(change);
    change.fMask = MIIM_STRING;
    change.dwTypeData = &text[0];
    SetMenuItemInfoW(m_hMenu, ID_MISSION_NEW_ALERT, FALSE, &change);
}
