/*
 * Shows a report-view list with three rows (waypoints, routes, alerts), each with a state image
 * that cycles through three display states, and a Used column with item counts from the mission
 * database. Create builds the list, subclasses it, installs the state images, columns and rows,
 * then asks the top-level window for the database and registers as its observer. Button presses on
 * a row's state icon and the space key are sent to the parent as NM_CLICK, NM_DBLCLK or
 * LVN_KEYDOWN notifications; OnNotify takes those whose sender and id are this list and cycles the
 * row. SetRowState writes each state to the shared preview data as well as to the row. Database
 * events refresh the counts at once while the list is visible, or defer the refresh until it is
 * shown.
 */
#include "views/overlay/MissionDataList.h"

#include <windowsx.h>
#undef SubclassWindow

#include <cstdio>
#include <string>

#include "mission/MissionDatabase.h"
#include "missionedit/MissionPreviewData.h"
#include "resources/resource.h"
#include "shell/controls/ShellMessages.h"

namespace {

// Each label ends in a space so the state text can be appended straight after it, as in "Routes
// (all)".
const char* const Labels[MissionDataList::RowCount] = {"Waypoints ", "Routes ", "Alerts "};
// State texts by row and state 1..3.
const char* const StateTexts[MissionDataList::RowCount][3] = {
    {"(none)", "(all)", "(selected)"},
    {"(none)", "(all)", "(selected)"},
    {"(none)", "(all)", "(enabled)"},
};
// Sizes in 96-dpi pixels; Create scales the column widths by m_DpiX, while ImageSize is the pixel
// size of each image in the state strip.
constexpr int ImageSize = 15;
constexpr int KindWidth = 123;
constexpr int UsedWidth = 38;
// The three "on item" hit parts. Code below masks the hit flags with these and compares the result
// to LVHT_ONITEMSTATEICON, so a hit counts only when it lands on the state icon and not on the
// icon or label.
constexpr UINT HitBits = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// Header notifications that would drag or size a column.
bool IsColumnSizing(UINT code)
{
    // Both the ANSI and the wide forms of each header code are listed, since either may arrive.
    switch (code)
    {
    case HDN_BEGINDRAG:
    case HDN_TRACKA:
    case HDN_TRACKW:
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        return true;
    default:
        return false;
    }
}

// Climbs GetParent until it returns null and returns the last window reached, which is the window
// itself when it has no parent.
HWND TopMost(HWND window)
{
    HWND top = window;
    for (HWND up = ::GetParent(top); up; up = ::GetParent(top))
        top = up;
    return top;
}

// Row 0 maps to waypoints and row 1 to routes; any other row, not just 2, maps to alerts.
void SetDisplay(int row, int state)
{
    MissionPreviewData* data = MissionPreviewData::Instance();
    if (row == 0)
        data->SetWaypointDisplay(state);
    else if (row == 1)
        data->SetRouteDisplay(state);
    else
        data->SetAlertDisplay(state);
}

}  // namespace

// Scale factors relative to 96 dpi; a 120-dpi screen gives 1.25, so a 123-pixel column becomes 153
// pixels wide.
MissionDataList::MissionDataList()
{
    HDC screen = ::GetDC(nullptr);
    m_DpiX = ::GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    m_DpiY = ::GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ::ReleaseDC(nullptr, screen);
}

// Unregisters from the database first. The handle is kept in a local because unsubclassing
// detaches it from this object before the window is destroyed.
MissionDataList::~MissionDataList()
{
    if (m_Database)
        m_Database->RemoveObserver(this);
    if (m_hWnd && ::IsWindow(m_hWnd))
    {
        HWND window = m_hWnd;
        UnsubclassWindow(TRUE);
        ::DestroyWindow(window);
    }
    if (m_StateImages)
        ImageList_Destroy(m_StateImages);
}

BOOL MissionDataList::Create(HWND parent, const RECT& area, int id)
{
    // The common controls are initialized before the list-view window class is used.
    INITCOMMONCONTROLSEX icc = {sizeof icc, 0xFF};
    ::InitCommonControlsEx(&icc);
    HWND list = ::CreateWindowExA(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, "SysListView32", nullptr,
                                  WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                  area.left, area.top, area.right - area.left, area.bottom - area.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  CAtlModule::Get().GetModuleInstance(), nullptr);
    if (!list)
        return 0;
    m_Id = id;
    // Subclassing routes the list's own messages to this object's handlers. The checkbox style
    // gives rows state images, replaced below by the custom strip.
    SubclassWindow(list);
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);

    // The strip bitmap is added to the image list, which keeps its own copy, so the bitmap is
    // deleted right after. The strip is installed only when it holds at least three images;
    // otherwise the checkbox images stay.
    m_StateImages = ImageList_Create(ImageSize, ImageSize, ILC_COLOR4, 3, 0);
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(CAtlModule::Get().GetResourceInstance(),
                                                       MAKEINTRESOURCEW(IDB_MISSION_LIST_STATES), IMAGE_BITMAP, 0, 0,
                                                       0));
    if (m_StateImages && bitmap)
        ImageList_Add(m_StateImages, bitmap, nullptr);
    if (bitmap)
        ::DeleteObject(bitmap);
    if (m_StateImages && ImageList_GetImageCount(m_StateImages) >= 3)
        SendMessage(LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(m_StateImages));

    const struct
    {
        const char* title;
        int width;
    } columns[] = {{"Display Mission Data", KindWidth}, {"Used", UsedWidth}};
    for (const auto& column : columns)
    {
        LVCOLUMNA lvc = {};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        lvc.pszText = const_cast<char*>(column.title);
        lvc.cx = int(column.width * m_DpiX);
        // m_ColumnCount is both the next column's index and the number of columns actually
        // inserted, since a failed insert does not advance it.
        lvc.iSubItem = m_ColumnCount;
        if (SendMessage(LVM_INSERTCOLUMNA, m_ColumnCount, reinterpret_cast<LPARAM>(&lvc)) != -1)
            ++m_ColumnCount;
    }
    SendMessage(LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    SendMessage(LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessage(LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    // Rows are inserted with bare labels; the next loop sets each to DisplayAll through
    // SetRowState, which appends the state text and also writes that state to the preview data.
    for (int row = 0; row < RowCount; ++row)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(Labels[row]);
        SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (int row = 0; row < RowCount; ++row)
        SetRowState(row, DisplayAll);

    // The database is obtained by sending WM_GET_MISSIONDATABASE to the top-level ancestor. It is
    // kept only when it validates; otherwise it stays null and the Used column is never filled.
    m_Database = reinterpret_cast<MissionDatabase*>(::SendMessageW(TopMost(parent), WM_GET_MISSIONDATABASE, 0, 0));
    if (m_Database && m_Database->Validate().IsValid())
        m_Database->AddObserver(this);
    else
        m_Database = nullptr;
    // Creation reports success even when no database was found.
    return 1;
}

// Pulls all three display states from the preview data; rows already in the given state are left
// untouched by SetRowState.
BOOL MissionDataList::LoadStates()
{
    const MissionPreviewData* data = MissionPreviewData::Instance();
    SetRowState(0, data->GetWaypointDisplay());
    SetRowState(1, data->GetRouteDisplay());
    SetRowState(2, data->GetAlertDisplay());
    return 1;
}

int MissionDataList::GetRowState(int row) const
{
    // The state image index lives in bits 12 to 15 of the item state, so the shift yields 1 to 3,
    // or 0 for a row with no state image.
    const UINT state = UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK));
    return int((state & LVIS_STATEIMAGEMASK) >> 12);
}

BOOL MissionDataList::SetRowState(int row, int state)
{
    // Returns 1 only when the state actually changed; states outside 1..3, bad rows and an
    // unchanged state all return 0.
    if (row < 0 || row >= RowCount || state <= 0 || state > 3)
        return 0;
    if (GetRowState(row) == state)
        return 0;
    // The preview data is updated before the row text and image.
    SetDisplay(row, state);
    // Row 2 in state 3, for example, reads "Alerts (enabled)".
    std::string text = std::string(Labels[row]) + StateTexts[row][state - 1];
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = row;
    item.pszText = &text[0];
    item.state = INDEXTOSTATEIMAGEMASK(state);
    item.stateMask = LVIS_STATEIMAGEMASK;
    SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return 1;
}

BOOL MissionDataList::CycleRowState(int row)
{
    if (row < 0 || row >= RowCount)
        return 0;
    const int state = GetRowState(row);
    // Cycles 1 to 2 to 3 and back to 1; a row with no state image (0) moves to 1.
    return SetRowState(row, state < 3 ? state + 1 : 1);
}

void MissionDataList::RefreshCounts()
{
    // The pending flag is cleared even when there is no database to read.
    m_RefreshPending = 0;
    if (!m_Database)
        return;
    const unsigned counts[RowCount] = {m_Database->GetWaypointCount(), m_Database->GetRouteDatabase()->GetCount(),
                                       m_Database->GetAlertDatabase()->GetCount()};
    for (int row = 0; row < RowCount; ++row)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%i", int(counts[row]));
        LVITEMA item = {};
        item.iSubItem = 1;
        item.pszText = text;
        SendMessage(LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
}

void MissionDataList::OnDatabaseChanged(DBObservable*, int event, unsigned)
{
    // Events from DBEventLoadBegin to DBEventMergeEnd set m_CountsLive from their parity: an odd
    // event makes refreshes live, an even one suspends them. Other events leave the flag alone.
    if (event >= DBEventLoadBegin && event <= DBEventMergeEnd)
        m_CountsLive = event % 2;
    // While hidden, a refresh is only marked pending; OnShowWindow performs it later.
    if (::IsWindowVisible(m_hWnd))
    {
        if (m_CountsLive)
            RefreshCounts();
    }
    else
    {
        m_RefreshPending = 1;
    }
}

LVHITTESTINFO MissionDataList::HitTest(POINT point) const
{
    LVHITTESTINFO info = {};
    info.pt = point;
    SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

LRESULT MissionDataList::OnNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != m_hWnd)
    {
        // The header's: columns are neither dragged nor sized.
        if (IsColumnSizing(header->code))
            return 1;
        // Other notifications from other senders are left for default handling.
        handled = FALSE;
        return 0;
    }
    if (int(wParam) != m_Id)
    {
        handled = FALSE;
        return 0;
    }
    switch (header->code)
    {
    case NM_CLICK:
    {
        const LVHITTESTINFO hit = HitTest(reinterpret_cast<NMITEMACTIVATE*>(lParam)->ptAction);
        // A single click cycles the row only when it lands on the state icon alone.
        if (hit.iItem >= 0 && (hit.flags & HitBits) == LVHT_ONITEMSTATEICON)
        {
            CycleRowState(hit.iItem);
            return 0;
        }
        break;
    }
    case NM_DBLCLK:
    {
        const LVHITTESTINFO hit = HitTest(reinterpret_cast<NMITEMACTIVATE*>(lParam)->ptAction);
        if (hit.iItem < 0)
            break;
        // A double-click anywhere else on the row, including the Used column, cycles it. A
        // double-click on the state icon returns 1 without cycling, since its first button-down
        // already arrived as NM_CLICK and cycled the row.
        if (hit.iSubItem != 0 || (hit.flags & HitBits) != LVHT_ONITEMSTATEICON)
        {
            CycleRowState(hit.iItem);
            return 0;
        }
        return 1;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE)
        {
            // Space cycles the row at the selection mark; with no mark the index is -1, which
            // CycleRowState rejects.
            CycleRowState(int(SendMessage(LVM_GETSELECTIONMARK)));
            return 0;
        }
        return 0;
    default:
        break;
    }
    handled = FALSE;
    return 0;
}

LRESULT MissionDataList::OnShowWindow(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The deferred refresh runs whether or not m_CountsLive is set; handled is cleared so the show
    // message still gets default processing.
    if (m_RefreshPending)
        RefreshCounts();
    handled = FALSE;
    return 0;
}

// Fills the sender fields and delivers WM_NOTIFY synchronously to the parent.
void MissionDataList::NotifyParent(NMHDR& header)
{
    header.hwndFrom = m_hWnd;
    header.idFrom = UINT_PTR(m_Id);
    ::SendMessageW(GetParent(), WM_NOTIFY, WPARAM(m_Id), reinterpret_cast<LPARAM>(&header));
}

// Only presses on a row's state icon in the first column are taken. Those focus the list, select
// the row, set the selection mark and send NM_CLICK or NM_DBLCLK; since handled stays TRUE, the
// list's own button handling does not run for them. All other presses pass through.
LRESULT MissionDataList::OnButtonDown(UINT msg, WPARAM, LPARAM lParam, BOOL& handled)
{
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const LVHITTESTINFO hit = HitTest(point);
    if (hit.iItem < 0 || hit.iSubItem != 0 || (hit.flags & HitBits) != LVHT_ONITEMSTATEICON)
    {
        handled = FALSE;
        return 0;
    }
    SetFocus();
    LVITEMA item = {};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(LVM_SETITEMSTATE, WPARAM(hit.iItem), reinterpret_cast<LPARAM>(&item));
    SendMessage(LVM_SETSELECTIONMARK, 0, hit.iItem);
    NMITEMACTIVATE activate = {};
    activate.iItem = hit.iItem;
    activate.ptAction = point;
    activate.hdr.code = msg == WM_LBUTTONDBLCLK ? UINT(NM_DBLCLK) : UINT(NM_CLICK);
    NotifyParent(activate.hdr);
    return 0;
}

// Only the space key is intercepted and sent to the parent as LVN_KEYDOWN, with the keystroke
// flags taken from the high word of lParam; every other key passes through.
LRESULT MissionDataList::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (wParam != VK_SPACE)
    {
        handled = FALSE;
        return 0;
    }
    NMLVKEYDOWN key = {};
    key.wVKey = WORD(wParam);
    key.flags = UINT(HIWORD(lParam));
    key.hdr.code = UINT(LVN_KEYDOWN);
    NotifyParent(key.hdr);
    return 0;
}
