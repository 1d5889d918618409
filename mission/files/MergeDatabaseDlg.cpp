/*
 * Fills and runs the merge-conflict dialog. The caller sets the kind, number, both names and usage
 * before the dialog opens. OnInitDialog then replaces "<type>" in the caption and two labels, puts
 * the padded number in front of both names, and for a waypoint that routes or alerts use shows a
 * bold red warning in place of the "exists" text. Any of the four buttons closes the dialog with
 * that button's id. The bold font lives from OnInitDialog until a button or the destructor deletes
 * it.
 */
#include "mission/files/MergeDatabaseDlg.h"

#include "core/ResourceString.h"
#include "core/TextFunctions.h"

namespace
{

// The dialog's texts are read into buffers of this many characters.
constexpr int TextBufferLength = 100;

// Converts from the current ANSI code page in two calls: the first gets the wide length, the
// second fills a string of that size. An empty input returns early, so a zero length is never
// passed to the conversion.
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement)
{
    // The next search starts after the inserted text, so a replacement that contains the pattern
    // is not expanded again.
    for (std::size_t at = text.find(pattern); at != std::wstring::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

} // namespace

MergeDatabaseDlg::MergeDatabaseDlg() : m_WarningFont(nullptr), m_Kind(0), m_Number(0), m_Usage(0)
{
}

MergeDatabaseDlg::~MergeDatabaseDlg()
{
    // The font may still exist if the dialog was closed without a button.
    DeleteWarningFont();
}

void MergeDatabaseDlg::Reset()
{
    m_Kind = KindWaypoint;
    m_Number = 0;
    m_ExistingText.clear();
    m_NewText.clear();
    m_Usage = 0;
}

void MergeDatabaseDlg::DeleteWarningFont()
{
    if (m_WarningFont)
        DeleteObject(m_WarningFont);
    m_WarningFont = nullptr;
}

void MergeDatabaseDlg::ReplaceType(int control, const std::wstring& word)
{
    wchar_t buffer[TextBufferLength] = {};
    GetDlgItemText(control, buffer, TextBufferLength);
    std::wstring text = buffer;
    ReplaceAll(text, L"<type>", word);
    SetDlgItemText(control, text.c_str());
}

LRESULT MergeDatabaseDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    DeleteWarningFont();
    HDC screen = ::GetDC(nullptr);
    // A negative height asks for an 8-point character height at the screen's DPI. At 96 DPI,
    // MulDiv(8, 96, 72) rounds 10.67 to 11, giving -11.
    const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    m_WarningFont = CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");

    LPCWSTR icon = IDI_INFORMATION;
    // Only waypoints get the warning, and only when the usage has the route bit (2) or the alert
    // bit (4).
    if (m_Kind == KindWaypoint && (m_Usage & (UsedByRoutes | UsedByAlerts)))
    {
        icon = IDI_WARNING;
        std::wstring usedBy;
        if ((m_Usage & UsedByRoutes) && (m_Usage & UsedByAlerts))
            usedBy = LoadResourceString(IDS_MERGE_ROUTES) + L" and " + LoadResourceString(IDS_MERGE_ALERTS);
        else if (m_Usage & UsedByRoutes)
            usedBy = LoadResourceString(IDS_MERGE_ROUTES);
        else
            usedBy = LoadResourceString(IDS_MERGE_ALERTS);
        std::wstring warning = LoadResourceString(IDS_MERGE_WAYPOINT_IN_USE);
        ReplaceAll(warning, L"<used_by>", usedBy);
        SendDlgItemMessage(IDC_MERGE_WARNING, WM_SETFONT, reinterpret_cast<WPARAM>(m_WarningFont), FALSE);
        SetDlgItemText(IDC_MERGE_WARNING, warning.c_str());
        GetDlgItem(IDC_MERGE_EXISTS).ShowWindow(SW_HIDE);
        GetDlgItem(IDC_MERGE_WARNING).ShowWindow(SW_SHOW);
    }
    SendDlgItemMessage(IDC_MERGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)));

    const std::wstring word = m_Kind == KindRoute ? L"Route" : m_Kind == KindAlert ? L"Alert" : L"Waypoint";
    wchar_t caption[TextBufferLength] = {};
    GetWindowText(caption, TextBufferLength);
    std::wstring title = caption;
    ReplaceAll(title, L"<type>", word);
    SetWindowText(title.c_str());
    std::wstring lower = word;
    // Lowercases in place; word is never empty here.
    CharLowerW(&lower[0]);
    ReplaceType(IDC_MERGE_EXISTS, lower);
    ReplaceType(IDC_MERGE_REPLACE, lower);

    const std::string prefix = PadNumber(m_Number, m_Kind == KindWaypoint ? 3 : 2, "0") + " - ";
    // The prefix is stored back into the texts, so the getters return the shown lines once the
    // dialog has opened.
    m_ExistingText = prefix + m_ExistingText;
    m_NewText = prefix + m_NewText;
    SetDlgItemText(IDC_MERGE_EXISTING, Widen(m_ExistingText).c_str());
    SetDlgItemText(IDC_MERGE_NEW, Widen(m_NewText).c_str());

    ::SetFocus(GetDlgItem(IDYES));
    // FALSE keeps Windows from moving the focus away from the Yes button set above.
    return FALSE;
}

LRESULT MergeDatabaseDlg::OnCommand(WORD, WORD id, HWND, BOOL&)
{
    // Every answer closes the dialog, so the font is released here.
    DeleteWarningFont();
    EndDialog(id);
    return 0;
}

LRESULT MergeDatabaseDlg::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Other static controls fall back to default handling.
    if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != IDC_MERGE_WARNING)
    {
        handled = FALSE;
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    // The button-face brush paints the warning's background to match the dialog.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}
