/*
 * A tab strip that keeps one owned page per tab, where the page at index i belongs to tab i as
 * long as tabs are appended through AddPage. SelectPage hides the previous page, shows the chosen
 * one and may notify the parent. OnSelChange follows clicks on the tabs, and OnSize keeps every
 * page sized to the display area.
 */
#include "shell/controls/TabControl.h"

namespace {
// WS_CHILD | WS_CLIPSIBLINGS | TCS_TOOLTIPS | TCS_FOCUSNEVER, not visible.
constexpr DWORD TabControlStyle = 0x4400C000;
// A tab title is read through a buffer of this many characters.
constexpr int TitleBuffer = 80;
}

// Pages are deleted last first, before the control's own window is destroyed.
TabControl::~TabControl()
{
    while (!m_Pages.empty()) {
        TabPage* page = m_Pages.back();
        m_Pages.pop_back();
        delete page;
    }
    if (IsWindow())
        DestroyWindow();
}

BOOL TabControl::Create(HWND parent, const RECT& rect, UINT id)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (!CWindowImpl<TabControl>::Create(parent, rect, nullptr, TabControlStyle, 0, id))
        return FALSE;
    // HWND_TOP puts the control at the top of its siblings' Z-order without moving or sizing it.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LOGFONTW font = {};
    HDC dc = GetDC();
    // Points are converted to a negative character height. At 96 dpi, -MulDiv(8, 96, 72) gives
    // -11.
    font.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(dc);
    font.lfWeight = FW_NORMAL;
    lstrcpyW(font.lfFaceName, L"MS Shell Dlg");
    SetFont(CreateFontIndirectW(&font), TRUE);
    return TRUE;
}

LRESULT TabControl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The font made by Create goes with the window.
    HFONT font = GetFont();
    // The font is detached before it is deleted, so the window never holds a deleted handle.
    // Default destruction then continues.
    SendMessage(WM_SETFONT, 0, FALSE);
    if (font)
        DeleteObject(font);
    handled = FALSE;
    return 0;
}

int TabControl::AddPage(TabPage* page, std::string title)
{
    int index = InsertTab(std::move(title));
    if (index == -1)
        return -1;
    page->SetParent(m_hWnd);
    m_Pages.push_back(page);
    page->Show(SW_HIDE);
    return index;
}

int TabControl::InsertTab(std::string title)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = &title[0];
    // Tabs are always appended at the end, which keeps tab indices equal to positions in m_Pages.
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, GetTabCount(), reinterpret_cast<LPARAM>(&item)));
}

BOOL TabControl::SetTabText(int index, std::string title)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = &title[0];
    return static_cast<BOOL>(SendMessage(TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item)));
}

std::string TabControl::GetTabText(int index) const
{
    char text[TitleBuffer] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // Titles longer than 79 characters come back truncated.
    item.cchTextMax = TitleBuffer;
    if (!SendMessage(TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item)))
        return std::string();
    return std::string(item.pszText ? item.pszText : "");
}

void TabControl::GetDisplayRect(RECT* out) const
{
    GetClientRect(out);
    SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(out));
}

void TabControl::GetPageRect(RECT* out)
{
    if (GetTabCount() > 0) {
        GetDisplayRect(out);
        return;
    }
    // TCM_ADJUSTRECT depends on the tab row, so with no tabs a placeholder tab is inserted for the
    // measurement and then deleted.
    char text[] = "TEXT";
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.iImage = -1;
    SendMessage(TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    GetDisplayRect(out);
    SendMessage(TCM_DELETEITEM, 0);
}

int TabControl::GetCurSel() const
{
    return static_cast<int>(SendMessage(TCM_GETCURSEL));
}

int TabControl::GetTabCount() const
{
    return static_cast<int>(SendMessage(TCM_GETITEMCOUNT));
}

TabPage* TabControl::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_Pages[index] : nullptr;
}

void TabControl::SelectPage(int index, bool notify)
{
    if (index >= 0 && index < GetPageCount()) {
        // Reselecting the current page skips the hide and only shows the page again.
        if (index != m_CurrentPage)
            DeactivatePage(m_CurrentPage);
        SendMessage(TCM_SETCURSEL, index);
        m_CurrentPage = index;
        m_Pages[index]->Show(SW_SHOW);
        CWindow::ShowWindow(SW_SHOW);
    }
    // The notification is sent even when the index is out of range and nothing was selected.
    if (notify) {
        // If the parent reflects the notification back, OnSelChange reselects the current tab
        // without notifying, so no loop results.
        NMHDR header = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(TCN_SELCHANGE)};
        ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
}

void TabControl::DeactivatePage(int index)
{
    if (TabPage* page = GetPage(index))
        page->Show(SW_HIDE);
}

BOOL TabControl::ShowWindow(int nCmdShow)
{
    // With no pages, only the control's own visibility changes.
    if (!m_Pages.empty()) {
        if (nCmdShow == SW_SHOW)
            SelectPage(m_CurrentPage, true);
        else
            DeactivatePage(m_CurrentPage);
    }
    return CWindow::ShowWindow(nCmdShow);
}

BOOL TabControl::MarkTab(int index, bool marked, char marker)
{
    std::string title = GetTabText(index);
    // Only the first marker is removed. For example, with '*', "Map*" unmarked becomes "Map", and
    // "Map" marked becomes "Map*".
    std::string::size_type at = title.find(marker);
    if (at != std::string::npos)
        title.erase(at, 1);
    if (marked)
        title += marker;
    return SetTabText(index, title);
}

LRESULT TabControl::OnSelChange(int, LPNMHDR, BOOL&)
{
    SelectPage(GetCurSel(), false);
    return 0;
}

LRESULT TabControl::OnSize(UINT, WPARAM, LPARAM, BOOL& handled)
{
    RECT area;
    GetDisplayRect(&area);
    for (TabPage* page : m_Pages)
        page->MoveWindow(&area, TRUE);
    handled = FALSE;
    return 0;
}

LRESULT TabControl::OnShowTabPage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    int index = static_cast<int>(wParam);
    // The range check uses the tab count, not the page count. A tab without a page still gets
    // selected and notified, with no page shown.
    if (index < 0 || index >= GetTabCount())
        return -1;
    // The page receives the object in lParam before it is shown.
    if (TabPage* page = GetPage(index))
        page->SendMessage(msg, wParam, lParam);
    ShowTabPage(index);
    return 0;
}

LRESULT TabControl::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    return NFR_ANSI;
}
