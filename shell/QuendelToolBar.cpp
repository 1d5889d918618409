/*
 * Builds and runs the main tool bar: a subclassed common-control bar made from a fixed button
 * table. The detail-level button becomes a placeholder under a combo box, and the combo gets a
 * tool tip. The constructor reads the screen scale, which MetricsFor turns into sizes and a
 * bitmap. Create runs FindButton, CreateDetailCombo and CreateToolTip in that order, each needing
 * the one before. The handlers forward combo selections to the parent, keep the bar at the top,
 * paint its background and reload the images when the button-face colour changes.
 */
#include "shell/QuendelToolBar.h"

#include "resources/resource.h"

namespace {

// WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS | CCS_NOMOVEY
constexpr DWORD ToolBarStyle = 0x50800102;
// WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL
constexpr DWORD ComboStyle = 0x50000043;
// Buttons shown as unavailable are marked indeterminate, not cleared of the enabled bit;
// EnableButton uses the same state.
constexpr BYTE Disabled = TBSTATE_INDETERMINATE;

// Fills a TBBUTTON in field order, with the reserved bytes, item data and string zeroed.
#define QTB_BUTTON(image, command, state, style) {image, command, state, style, {}, 0, 0}
#define QTB_SEPARATOR QTB_BUTTON(0, 0, TBSTATE_ENABLED, BTNS_SEP)

// The image numbers are relative to the bitmap; Create adds the bitmap's first index to each one.
const TBBUTTON ToolBarButtons[QuendelToolBar::ButtonCount] = {
    QTB_BUTTON(0, ID_FILE_NEW, TBSTATE_ENABLED, BTNS_BUTTON),
    QTB_BUTTON(1, ID_FILE_OPEN, TBSTATE_ENABLED, BTNS_BUTTON),
    QTB_BUTTON(2, ID_FILE_SAVE, Disabled, BTNS_BUTTON),
    QTB_SEPARATOR,
    QTB_BUTTON(3, ID_FILE_SEND, Disabled, BTNS_BUTTON),
    QTB_BUTTON(4, ID_FILE_RECEIVE, TBSTATE_ENABLED, BTNS_BUTTON),
    QTB_SEPARATOR,
    QTB_BUTTON(5, ID_EDIT_UNDO, Disabled, BTNS_BUTTON),
    QTB_SEPARATOR,
    QTB_BUTTON(6, ID_EDIT_MOVE_UP, Disabled, BTNS_BUTTON),
    QTB_BUTTON(7, ID_EDIT_MOVE_DOWN, Disabled, BTNS_BUTTON),
    QTB_SEPARATOR,
    QTB_BUTTON(9, ID_PREVIEW_ZOOM_OUT, TBSTATE_ENABLED, BTNS_BUTTON),
    QTB_BUTTON(10, ID_PREVIEW_ZOOM_IN, TBSTATE_ENABLED, BTNS_BUTTON),
    QTB_SEPARATOR,
    QTB_BUTTON(11, ID_PREVIEW_PAN, TBSTATE_ENABLED, BTNS_CHECKGROUP),
    QTB_BUTTON(12, ID_PREVIEW_SELECT, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP),
    QTB_SEPARATOR,
    QTB_BUTTON(13, ID_PREVIEW_DETAIL_LEVEL, TBSTATE_ENABLED, BTNS_DROPDOWN),
    QTB_SEPARATOR,
    QTB_BUTTON(14, ID_PREVIEW_RECEIVER_DISPLAY, TBSTATE_ENABLED, BTNS_CHECK),
    QTB_SEPARATOR,
    QTB_BUTTON(8, ID_HELP, TBSTATE_ENABLED, BTNS_BUTTON),
};

#undef QTB_SEPARATOR
#undef QTB_BUTTON

// Combo entries in list order; CreateDetailCombo selects index 2.
const char* const DetailLevels[] = {"Most", "More", "Some", "Less", "Least"};

} // namespace

QuendelToolBar::Metrics QuendelToolBar::MetricsFor(double xScale)
{
    return {static_cast<int>(xScale * 23), static_cast<int>(xScale * 18),
            xScale == 1.25 ? IDB_TOOLBAR_120DPI : IDB_TOOLBAR};
}

QuendelToolBar::QuendelToolBar()
{
    HDC screen = ::GetDC(nullptr);
    // Scale relative to 96 dpi, so 120 dpi gives 1.25.
    m_XScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    m_YScale = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ::ReleaseDC(nullptr, screen);
}

QuendelToolBar::~QuendelToolBar()
{
    // The combo is a child of the bar, so it is destroyed first, then the bar itself.
    if (m_pDetailCombo) {
        if (m_pDetailCombo->IsWindow())
            m_pDetailCombo->DestroyWindow();
        delete m_pDetailCombo;
    }
    if (IsWindow())
        DestroyWindow();
}

BOOL QuendelToolBar::Create(HWND parent, HINSTANCE instance)
{
    m_hInstance = instance;
    // Remembered so OnPaint can tell when the system colour changes.
    m_BtnFaceColor = GetSysColor(COLOR_BTNFACE);
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", ToolBarStyle, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MAIN_TOOLBAR)), instance, nullptr);
    if (!bar)
        return FALSE;
    SubclassWindow(bar);
    // Must precede adding buttons, which the control reads by this size.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));

    const Metrics metrics = MetricsFor(m_XScale);
    // The control keeps buttons at least image + padding large and grows
    // them when the image size is set: the padding is what the button size
    // leaves around the image, and the button size is set again afterwards.
    const int padding = metrics.buttonSize - metrics.imageSize;
    const LPARAM buttonSize = MAKELPARAM(metrics.buttonSize, metrics.buttonSize);
    SendMessage(TB_SETPADDING, 0, MAKELPARAM(padding, padding));
    if (!SendMessage(TB_SETBUTTONSIZE, 0, buttonSize) ||
        !SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(metrics.imageSize, metrics.imageSize)))
        return FALSE;
    SendMessage(TB_SETBUTTONSIZE, 0, buttonSize);
    LRESULT exStyle = SendMessage(TB_GETEXTENDEDSTYLE);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, exStyle | TBSTYLE_EX_DRAWDDARROWS);

    // The bitmaps hold 15 images; the control is told that many, not the
    // table's 23 entries, so that it never reads past the bitmap.
    TBADDBITMAP bitmap = {instance, static_cast<UINT_PTR>(metrics.bitmapId)};
    // The return value is the index of the bitmap's first image, or -1 on failure.
    LRESULT first = SendMessage(TB_ADDBITMAP, ImageCount, reinterpret_cast<LPARAM>(&bitmap));
    if (first == -1)
        return FALSE;
    // A copy of the table: each tool bar numbers its images from its own first.
    TBBUTTON buttons[ButtonCount];
    for (int i = 0; i < ButtonCount; ++i) {
        buttons[i] = ToolBarButtons[i];
        // Separators carry no image, so their index stays 0.
        if (!(buttons[i].fsStyle & BTNS_SEP))
            buttons[i].iBitmap += static_cast<int>(first);
    }

    BOOL result = FALSE;
    if (SendMessage(TB_ADDBUTTONSW, ButtonCount, reinterpret_cast<LPARAM>(buttons))) {
        // Detail combo and tool tip depend on finding the button. Any failure makes Create return
        // FALSE, though the bar is still sized.
        int detail = FindButton();
        if (detail != -1 && CreateDetailCombo(detail))
            result = CreateToolTip();
    }
    SendMessage(TB_AUTOSIZE);
    return result;
}

// Returns the position of the detail-level button by command id, or -1 when it is absent.
int QuendelToolBar::FindButton()
{
    int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) &&
            button.idCommand == ID_PREVIEW_DETAIL_LEVEL)
            return i;
    }
    return -1;
}

BOOL QuendelToolBar::CreateDetailCombo(int buttonIndex)
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_SIZE;
    // The button becomes a separator 70 pixels wide at 96 dpi, so the combo can sit over its slot.
    info.fsStyle = BTNS_SEP | BTNS_AUTOSIZE;
    info.cx = static_cast<WORD>(m_XScale * 70);
    if (!SendMessage(TB_SETBUTTONINFOW, ID_PREVIEW_DETAIL_LEVEL, reinterpret_cast<LPARAM>(&info)))
        return FALSE;
    RECT rect;
    if (!SendMessage(TB_GETITEMRECT, buttonIndex, reinterpret_cast<LPARAM>(&rect)))
        return FALSE;
    // A combo's window height includes its drop-down list, so the list gets 200 scaled pixels
    // below the slot.
    rect.bottom += static_cast<int>(m_YScale * 200);

    m_pDetailCombo = new CWindow;
    if (!m_pDetailCombo->Create(L"COMBOBOX", m_hWnd, rect, nullptr, ComboStyle, 0, IDC_DETAIL_LEVEL_COMBO))
        return FALSE;
    m_pDetailCombo->SetFont(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // Redraw stays off while the strings are added, then comes back on.
    m_pDetailCombo->SetRedraw(FALSE);
    for (const char* level : DetailLevels)
        ::SendMessageA(*m_pDetailCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
    m_pDetailCombo->SendMessage(CB_SETCURSEL, 2);
    m_pDetailCombo->SetRedraw(TRUE);
    m_pDetailCombo->SendMessage(WM_SIZE, 0, 0);
    return TRUE;
}

BOOL QuendelToolBar::CreateToolTip()
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    m_hToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, m_hInstance, nullptr);
    if (!m_hToolTip)
        return FALSE;
    ::SetWindowPos(m_hToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    char text[100] = {};
    LoadStringA(m_hInstance, IDS_TIP_DETAIL_LEVEL, text, sizeof text);

    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    // The tool tip subclasses each tool window to see its mouse messages without forwarding.
    tool.uFlags = TTF_SUBCLASS;
    tool.uId = ID_PREVIEW_DETAIL_LEVEL;
    tool.hinst = m_hInstance;
    tool.lpszText = text;
    // Over the combo box itself, and over its place on the tool bar.
    tool.hwnd = *m_pDetailCombo;
    m_pDetailCombo->GetClientRect(&tool.rect);
    ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageA(m_hToolTip, TTM_ACTIVATE, TRUE, 0);
    ::SendMessageA(m_hToolTip, TTM_SETMAXTIPWIDTH, 0, 300);
    tool.hwnd = m_hWnd;
    // The combo's screen rect is mapped into the bar's client coordinates for the second tool.
    m_pDetailCombo->GetWindowRect(&tool.rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageA(m_hToolTip, TTM_ACTIVATE, TRUE, 0);
    ::SendMessageA(m_hToolTip, TTM_SETMAXTIPWIDTH, 0, 300);
    return TRUE;
}

// The detail level lives in the combo, so it is enabled as a window. Commands the bar lacks make
// TB_GETSTATE return -1 and are ignored.
void QuendelToolBar::EnableButton(UINT command, BOOL disable)
{
    if (command == ID_PREVIEW_DETAIL_LEVEL) {
        if (m_pDetailCombo)
            m_pDetailCombo->EnableWindow(!disable);
        return;
    }
    LRESULT state = SendMessage(TB_GETSTATE, command);
    if (state == -1)
        return;
    // The checked bit survives, so toggle buttons keep their position while disabled.
    BYTE newState = static_cast<BYTE>((state & TBSTATE_CHECKED) | (disable ? TBSTATE_INDETERMINATE : TBSTATE_ENABLED));
    SendMessage(TB_SETSTATE, command, MAKELPARAM(newState, 0));
}

LRESULT QuendelToolBar::OnDetailComboCommand(WORD code, WORD, HWND control, BOOL& handled)
{
    // Anything but a valid selection change is left unhandled for other handlers.
    if (code != CBN_SELCHANGE || ::SendMessageW(control, CB_GETCURSEL, 0, 0) == CB_ERR) {
        handled = FALSE;
        return 0;
    }
    ::SendMessageW(GetParent(), WM_COMMAND, MAKEWPARAM(ID_PREVIEW_DETAIL_LEVEL, 0), reinterpret_cast<LPARAM>(control));
    return 0;
}

LRESULT QuendelToolBar::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // The tips follow the window: the low word is zero on deactivation, which turns them off.
    if (m_hToolTip)
        ::SendMessageW(m_hToolTip, TTM_ACTIVATE, LOWORD(wParam) != 0, 0);
    return 0;
}

LRESULT QuendelToolBar::OnPaint(UINT, WPARAM, LPARAM, BOOL& handled)
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Reloading the same bitmap makes the control map its colours to the new button face.
    if (face != m_BtnFaceColor) {
        UINT id = MetricsFor(m_XScale).bitmapId;
        TBREPLACEBITMAP replace = {m_hInstance, id, m_hInstance, id, ImageCount};
        SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace));
        m_BtnFaceColor = face;
    }
    // Leaves the actual painting to the control's own handler.
    handled = FALSE;
    return 0;
}

LRESULT QuendelToolBar::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // The bar stays at the top of the client area. Sizing itself while its
    // parent is still being created, the control can take a stale client
    // origin for its vertical place and end up above the client area.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Only moves are changed; a pure resize keeps its flags.
    if (!(pos->flags & SWP_NOMOVE))
        pos->y = 0;
    handled = FALSE;
    return 0;
}

LRESULT QuendelToolBar::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // A bar of button face, as the system draws it; some controls leave the
    // parent's background showing.
    RECT client;
    GetClientRect(&client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    // Nonzero tells the system the background is erased.
    return 1;
}
