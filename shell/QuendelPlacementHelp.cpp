// Window placement, the coordinate-grid menu, help and About.
#include "shell/Quendel.h"

#include "core/Preferences.h"
#include "core/Registry.h"
#include "framework/DialogSeam.h"
#include "shell/dialogs/AboutDlg.h"
#include "transfer/link/EnumerateComPorts.h"

#include <htmlhelp.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Default window: 586 x 445 at the desktop's right edge, 30 pixels above its bottom.
constexpr int DefaultWidth = 586;
constexpr int DefaultHeight = 445;
constexpr int DefaultBottomGap = 30;

// Order matches stored[0..3] in PlaceWindow and the edges array in SaveWindowPlacement: left, top,
// right, bottom.
const wchar_t* const PlacementValues[] = {L"Left", L"Top", L"Right", L"Bottom"};

// The registry key name comes from a string resource, at most 99 characters; if the string fails
// to load, the key name is empty.
std::wstring PlacementKey(HINSTANCE instance)
{
    wchar_t key[100] = {};
    LoadStringW(instance, IDS_WINDOWS_REGISTRY_KEY, key, 100);
    return key;
}

// Leaves *value unchanged when the number cannot be read.
bool ReadEdge(HKEY key, const wchar_t* name, LONG* value)
{
    int number = 0;
    if (!ReadRegistryNumber(key, name, &number))
        return false;
    *value = number;
    return true;
}

// Any match found by FindFirstFileA counts, a folder included.
bool FileExists(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

} // namespace

// ---- Placement

RECT Quendel::PlaceWindow(const RECT& desktop, const LONG* stored)
{
    // For a desktop of 0,0,1920,1080 the default is left 1334, top 605, right 1920, bottom 1050.
    RECT rect;
    rect.left = desktop.right - DefaultWidth;
    rect.top = desktop.bottom - (DefaultHeight + DefaultBottomGap);
    rect.right = desktop.right;
    rect.bottom = rect.top + DefaultHeight;
    if (!stored)
        return rect;
    RECT saved = {stored[0], stored[1], stored[2], stored[3]};
    // Stored edges are put in order before the test, so a rect saved with swapped sides still
    // counts.
    if (saved.right < saved.left)
        std::swap(saved.left, saved.right);
    if (saved.bottom < saved.top)
        std::swap(saved.top, saved.bottom);
    // The saved rect is used only if it overlaps the desktop. For example, {-800,100,-200,500} has
    // its right edge left of 0, so the default is used.
    if (saved.right >= desktop.left && saved.left < desktop.right && saved.top < desktop.bottom &&
        saved.bottom >= desktop.top)
        rect = saved;
    return rect;
}

int Quendel::LoadWindowPlacement()
{
    std::vector<uint16_t> presentPorts;
    // The ports present now are enumerated before the preferences load, which receives them.
    EnumerateComPorts(presentPorts);
    LoadPreferences(presentPorts);
    RECT desktop;
    ::GetWindowRect(GetDesktopWindow(), &desktop);

    LONG values[5] = {};
    bool all = false;
    HKEY key = OpenUserKey(PlacementKey(m_Instance));
    if (key) {
        // The read comes before '&& all', so every value is still read after an earlier failure,
        // and all stays true only if all five reads succeeded.
        all = true;
        for (int i = 0; i < 4; ++i)
            all = ReadEdge(key, PlacementValues[i], &values[i]) && all;
        all = ReadEdge(key, L"Maximized", &values[4]) && all;
    }
    m_NormalRect = PlaceWindow(desktop, all ? values : nullptr);
    MoveWindow(&m_NormalRect, TRUE);
    if (key)
        RegCloseKey(key);
    // A stored "Maximized" counts even when other values are missing.
    return values[4] ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// Stores m_NormalRect, not the window's current rect, with the zoomed state written as a separate
// flag.
void Quendel::SaveWindowPlacement()
{
    SavePreferences();
    HKEY key = OpenOrCreateUserKey(PlacementKey(m_Instance));
    if (!key)
        return;
    const LONG edges[4] = {m_NormalRect.left, m_NormalRect.top, m_NormalRect.right, m_NormalRect.bottom};
    for (int i = 0; i < 4; ++i)
        WriteRegistryNumber(key, PlacementValues[i], edges[i]);
    WriteRegistryNumber(key, L"Maximized", IsZoomed(m_hWnd) ? 1 : 0);
    CloseFlushed(key);
}

// ---- Coordinate grid

LRESULT Quendel::OnCoordGrid(WORD, WORD id, HWND, BOOL&)
{
    // The preference is the item's offset from ID_COORD_GRID_MGRS_NEW, so that item maps to 0 and
    // the ids must run in order up to ID_COORD_GRID_LATLON.
    SetCoordGridPreference(id - ID_COORD_GRID_MGRS_NEW);
    CheckCoordGridItem(id);
    return 0;
}

void Quendel::CheckCoordGridItem(UINT item)
{
    // The items live in the Edit menu's "Select Coord/Grid" sub-menu.
    HMENU edit = GetSubMenu(::GetMenu(m_hWnd), 1);
    // Finds the sub-menu holding the item. GetMenuState returns -1 for an item a menu lacks; with
    // no match, nothing is checked.
    for (int i = 0; edit && i < GetMenuItemCount(edit); ++i) {
        HMENU sub = GetSubMenu(edit, i);
        if (sub && GetMenuState(sub, item, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            // The radio check clears every other item in the range.
            CheckMenuRadioItem(sub, ID_COORD_GRID_MGRS_NEW, ID_COORD_GRID_LATLON, item, MF_BYCOMMAND);
            return;
        }
    }
}

// ---- Help

std::string Quendel::FindHelpFile(const std::string& modulePath)
{
    const char* const ProgramName = "Quendel.exe";
    const char* const HelpName = "QuendelHelp.chm";
    // The module path must end in exactly "Quendel.exe", preceded by a separator or nothing.
    // "C:\App\Quendel.exe" gives folder "C:\App\", and a renamed program finds no help.
    const size_t at = modulePath.rfind(ProgramName);
    if (at == std::string::npos || at + std::strlen(ProgramName) != modulePath.size() ||
        (at > 0 && modulePath[at - 1] != '\\' && modulePath[at - 1] != '/'))
        return std::string();
    const std::string folder = modulePath.substr(0, at);
    std::string path = folder + HelpName;
    if (FileExists(path))
        return path;
    // The "hlp" folder of the installation; never the working directory, so
    // that a help file (which may run script) cannot come from anywhere else.
    path = folder + "hlp\\" + HelpName;
    if (FileExists(path))
        return path;
    return std::string();
}

LRESULT Quendel::OnHelp(WORD, WORD, HWND, BOOL&)
{
    char module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path;
    // A length of MAX_PATH means the path was cut short, so it is not searched.
    if (length > 0 && length < MAX_PATH)
        path = FindHelpFile(module);
    if (path.empty()) {
        ::ReportError(m_hWnd, QuendelErrorLst::HelpError, "QuendelHelp.chm");
        return 0;
    }
    // No window: the viewer could not open the file, which to the user is a
    // help file that is not there.
    if (!HtmlHelpA(m_hWnd, path.c_str(), HH_DISPLAY_TOPIC, 0))
        ::ReportError(m_hWnd, QuendelErrorLst::HelpError, "QuendelHelp.chm");
    return 0;
}

LRESULT Quendel::OnAppAbout(WORD, WORD, HWND, BOOL&)
{
    // A failed allocation gets the memory message rather than an exception. The dialog's result is
    // returned as the handler's result.
    AboutDlg* dialog = new (std::nothrow) AboutDlg(m_Instance);
    if (!dialog) {
        ShowError(QuendelErrorLst::MemoryAllocationFailed);
        return 0;
    }
    LRESULT result = RunModalDialog(*dialog, ::GetActiveWindow());
    delete dialog;
    return result;
}
