/*
 * Shows read-only facts about the map set's file and the mission data's file on two tabs.
 * OnInitDialog adds the tabs, sets the name font, builds a brush from a snapshot of the tab
 * control and fills the first tab. Each tab change calls UpdatePage again, which rebuilds the
 * path, name and counts for the focused tab and passes the disk facts to ShowFileInfo.
 * OnCtlColorStatic paints statics over the page with that brush. The font is released in
 * OnDestroy; the brush lives until the destructor.
 */
#include "shell/dialogs/FilePropertiesDlg.h"

#include "core/TextFunctions.h"
#include "mapset/document/TessarySet.h"
#include "mission/MissionDatabase.h"
#include "shell/dialogs/DialogFont.h"

#include <commctrl.h>

#include <cstdlib>
#include <ctime>

namespace {

std::string LoadText(UINT id)
{
    char text[256] = {};
    // A missing string gives empty text; longer ones are cut at 255 characters.
    LoadStringA(CAtlModule::Get().GetResourceInstance(), id, text, sizeof text);
    return text;
}

void SetNumber(HWND dialog, int control, unsigned value)
{
    ::SetDlgItemTextA(dialog, control, std::to_string(value).c_str());
}

} // namespace

FilePropertiesDlg::FilePropertiesDlg(TessarySet* mapSet, MissionDatabase* missionData, const std::string& missionPath)
    : m_MapSet(mapSet), m_MissionData(missionData), m_MissionPath(missionPath)
{
}

FilePropertiesDlg::~FilePropertiesDlg()
{
    if (m_NameFont)
        DeleteObject(m_NameFont);
    DeletePageBrush();
}

LRESULT FilePropertiesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND tabs = GetDlgItem(IDC_PROP_TABS);
    const char* titles[] = {"Map Data", "Mission Data"};
    for (int i = 0; i < 2; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(titles[i]);
        ::SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }

    m_NameFont = SetControlFont(m_hWnd, IDC_PROP_NAME, "Tahoma", 12);
    // The brush is made after the tabs are added, so the snapshot includes their headers.
    MakePageBrush();

    ::SendMessageW(tabs, TCM_SETCURFOCUS, 0, 0);
    UpdatePage();
    ::SetFocus(GetDlgItem(IDOK));
    // FALSE because the focus was already set to OK.
    return FALSE;
}

LRESULT FilePropertiesDlg::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (reinterpret_cast<LPNMHDR>(lParam)->code == TCN_SELCHANGE)
        UpdatePage();
    return 0;
}

LRESULT FilePropertiesDlg::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    // Asks the common controls for ANSI notifications, matching the ANSI tab items.
    return NFR_ANSI;
}

LRESULT FilePropertiesDlg::OnEnd(WORD, WORD id, HWND, BOOL&)
{
    // OK and Cancel both end the dialog with their own id; nothing is saved.
    EndDialog(id);
    return 0;
}

LRESULT FilePropertiesDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The font goes with the window.
    ReleaseControlFont(m_hWnd, IDC_PROP_NAME, m_NameFont);
    // FALSE passes WM_DESTROY on to the default handling as well.
    handled = FALSE;
    return 0;
}

LRESULT FilePropertiesDlg::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    HWND tabs = GetDlgItem(IDC_PROP_TABS);
    RECT page = {};
    RECT place = {};
    ::GetWindowRect(tabs, &page);
    ::GetWindowRect(control, &place);
    // Statics outside the tab control, or any static when no brush exists, keep the default
    // colours.
    if (!m_PageBrush || !::IntersectRect(&place, &place, &page)) {
        handled = FALSE;
        return 0;
    }
    // The brush's picture starts at the tab control's corner.
    POINT origin = {};
    ::MapWindowPoints(control, tabs, &origin, 1);
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
    return reinterpret_cast<LRESULT>(m_PageBrush);
}

void FilePropertiesDlg::MakePageBrush()
{
    // Deleting first lets a second call replace the brush without leaking.
    DeletePageBrush();
    HWND tabs = GetDlgItem(IDC_PROP_TABS);
    RECT client = {};
    ::GetClientRect(tabs, &client);
    // An empty tab area gives no brush, and the statics fall back to default colours.
    if (client.right <= 0 || client.bottom <= 0)
        return;
    HDC screen = ::GetDC(tabs);
    HDC memory = ::CreateCompatibleDC(screen);
    m_PagePicture = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(tabs, screen);
    if (!memory || !m_PagePicture) {
        if (memory)
            ::DeleteDC(memory);
        DeletePageBrush();
        return;
    }
    // The button face fill keeps the dialog colour wherever the tab control paints nothing; the
    // old bitmap goes back before the memory DC is deleted.
    HGDIOBJ old = ::SelectObject(memory, m_PagePicture);
    ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    m_PageBrush = ::CreatePatternBrush(m_PagePicture);
}

void FilePropertiesDlg::DeletePageBrush()
{
    if (m_PageBrush)
        ::DeleteObject(m_PageBrush);
    if (m_PagePicture)
        ::DeleteObject(m_PagePicture);
    m_PageBrush = nullptr;
    m_PagePicture = nullptr;
}

void FilePropertiesDlg::ShowControls(int first, int last, bool show)
{
    // The ids from first to last must be one group of controls; ids with no control are skipped.
    for (int id = first; id <= last; ++id)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void FilePropertiesDlg::UpdatePage()
{
    // The focused tab, 0 or 1, picks which document is described.
    const int page = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_PROP_TABS, TCM_GETCURFOCUS, 0, 0));
    std::string type;
    std::string name;
    std::string fullPath;
    if (page == 0) {
        type = LoadText(IDS_PROP_MAP_DATA);
        name = LoadText(IDS_PROP_NO_MAP_DATA);
        if (m_MapSet && m_MapSet->IsOpen()) {
            // An untitled map set has a name but no folder.
            const std::string folder = NarrowText(m_MapSet->GetFolder());
            fullPath = (folder.empty() ? "" : folder + "\\") + NarrowText(m_MapSet->GetName());
        }
    } else {
        type = LoadText(IDS_PROP_MISSION_DATA);
        name = LoadText(IDS_PROP_NO_MISSION_DATA);
        fullPath = m_MissionPath;
    }

    char drive[3] = {};
    char folder[256] = {};
    char file[256] = {};
    char extension[256] = {};
    // For "C:\maps\area.tsm" this gives location "C:\maps\" and file name "area.tsm", so the title
    // is "area.tsm Properties". An untitled map set has no location, so its title is its bare
    // name; with no path the placeholder text stays as the name.
    _splitpath_s(fullPath.c_str(), drive, sizeof drive, folder, sizeof folder, file, sizeof file, extension,
                 sizeof extension);
    const std::string location = std::string(drive) + folder;
    const std::string fileName = std::string(file) + extension;
    if (!fileName.empty())
        name = fileName;

    ::SetDlgItemTextA(m_hWnd, IDC_PROP_TYPE, (LoadText(IDS_APP_TITLE) + " - " + type).c_str());
    ::SetWindowTextA(m_hWnd, (location.empty() ? name : name + " Properties").c_str());
    ShowFileInfo(name, location);

    if (page == 0) {
        unsigned counts[3] = {};
        // Counts of object types 1, 2 and 3 go to the vector, raster and image fields, and the
        // fourth field shows their sum; with no map set all are zero.
        for (int type = 1; type <= 3; ++type)
            counts[type - 1] = m_MapSet ? static_cast<unsigned>(m_MapSet->CountObjects(type)) : 0;
        SetNumber(m_hWnd, IDC_PROP_VECTOR_COUNT, counts[0]);
        SetNumber(m_hWnd, IDC_PROP_RASTER_COUNT, counts[1]);
        SetNumber(m_hWnd, IDC_PROP_IMAGE_COUNT, counts[2]);
        SetNumber(m_hWnd, IDC_PROP_OBJECT_COUNT, counts[0] + counts[1] + counts[2]);
        // Each tab hides the other tab's range of count controls and shows its own.
        ShowControls(IDC_PROP_WAYPOINTS_LABEL, IDC_PROP_ALERT_COUNT, false);
        ShowControls(IDC_PROP_VECTOR_LABEL, IDC_PROP_OBJECT_COUNT, true);
    } else {
        MissionDatabase* mission = m_MissionData;
        SetNumber(m_hWnd, IDC_PROP_WAYPOINT_COUNT, mission ? mission->GetWaypointCount() : 0);
        SetNumber(m_hWnd, IDC_PROP_MOVING_COUNT, mission ? mission->GetMovingWaypointCount() : 0);
        SetNumber(m_hWnd, IDC_PROP_ROUTE_COUNT, mission ? mission->GetRouteDatabase()->GetCount() : 0);
        SetNumber(m_hWnd, IDC_PROP_ALERT_COUNT, mission ? mission->GetAlertDatabase()->GetCount() : 0);
        ShowControls(IDC_PROP_VECTOR_LABEL, IDC_PROP_OBJECT_COUNT, false);
        ShowControls(IDC_PROP_WAYPOINTS_LABEL, IDC_PROP_ALERT_COUNT, true);
    }
}

void FilePropertiesDlg::ShowFileInfo(const std::string& name, const std::string& location)
{
    ::SetDlgItemTextA(m_hWnd, IDC_PROP_NAME, name.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_PROP_LOCATION, location.c_str());
    // Without a folder, every field from the location to the access time is hidden.
    if (location.empty()) {
        ShowControls(IDC_PROP_LOCATION, IDC_PROP_ACCESSED, false);
        return;
    }
    // The location ends with its separator, so the two join directly.
    const std::string path = location + name;

    // The short name is read whole, then cut to its file name and extension.
    char shortPath[MAX_PATH] = {};
    std::string shortName;
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    // GetShortPathNameA returns the length without the NUL on success, zero on failure, and the
    // needed size when the buffer is too small; only success fills the short name.
    if (length > 0 && length < MAX_PATH) {
        char file[256] = {};
        char extension[256] = {};
        _splitpath_s(shortPath, nullptr, 0, nullptr, 0, file, sizeof file, extension, sizeof extension);
        shortName = std::string(file) + extension;
    }
    ::SetDlgItemTextA(m_hWnd, IDC_PROP_SHORT_NAME, shortName.c_str());

    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // A file whose attributes cannot be read hides the same fields as a missing folder.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        ShowControls(IDC_PROP_LOCATION, IDC_PROP_ACCESSED, false);
        return;
    }
    SetTimeText(IDC_PROP_CREATED, data.ftCreationTime);
    SetTimeText(IDC_PROP_MODIFIED, data.ftLastWriteTime);
    SetTimeText(IDC_PROP_ACCESSED, data.ftLastAccessTime);
    char size[64] = {};
    // Sizes above 0x7FFFFFFF bytes are shown as that value.
    const unsigned long long bytes = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    FormatByteCountAsKilobytes(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes), size, sizeof size, 0);
    ::SetDlgItemTextA(m_hWnd, IDC_PROP_SIZE, size);
    ShowControls(IDC_PROP_LOCATION, IDC_PROP_ACCESSED, true);
}

void FilePropertiesDlg::SetTimeText(int control, const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME system;
    // File times are UTC and are shown in local time; on a failed conversion the control keeps its
    // text.
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &system))
        return;
    std::tm calendar = {};
    // SYSTEMTIME counts years from 0 and months from 1, tm counts years from 1900 and months from
    // 0: wMonth 1 becomes tm_mon 0.
    calendar.tm_year = system.wYear - 1900;
    calendar.tm_mon = system.wMonth - 1;
    calendar.tm_wday = system.wDayOfWeek;
    calendar.tm_mday = system.wDay;
    calendar.tm_hour = system.wHour;
    calendar.tm_min = system.wMinute;
    calendar.tm_sec = system.wSecond;
    calendar.tm_isdst = _daylight;
    calendar.tm_yday = 0;
    char text[80] = {};
    // With the Microsoft CRT the # flag asks for the long date and time form.
    std::strftime(text, sizeof text, "%#c %p", &calendar);
    ::SetDlgItemTextA(m_hWnd, control, text);
}
