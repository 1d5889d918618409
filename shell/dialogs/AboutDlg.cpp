#include "shell/dialogs/AboutDlg.h"

#include "shell/dialogs/DialogFont.h"

#include <cstdio>
#include <vector>

namespace {

// Diagnostic traces reach neither the user nor a file.
void DebugTrace(const char*, ...) {}

} // namespace

// The image is loaded at construction, before any dialog window exists.
AboutDlg::AboutDlg(HINSTANCE instance) : m_Instance(instance)
{
    m_Image.LoadFromResource(instance, IDB_ABOUT);
}

AboutDlg::~AboutDlg()
{
    if (m_Font)
        DeleteObject(m_Font);
}

std::string AboutDlg::VersionQuery(WORD language, WORD codePage, const char* field)
{
    char query[50] = {};
    // For example, language 0x0409 and code page 0x04B0 with "FileVersion" give
    // "\StringFileInfo\040904b0\FileVersion".
    int length = std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, field);
    // A negative result or a truncated query yields an empty string, which the caller treats as
    // failure.
    if (length <= 0 || length >= static_cast<int>(sizeof query))
        return std::string();
    return query;
}

int AboutDlg::ReadVersionInfo()
{
    // The module's own file, not a "Quendel.exe" found along the search path.
    char path[MAX_PATH] = {};
    DWORD pathLength = GetModuleFileNameA(m_Instance, path, MAX_PATH);
    // A length equal to MAX_PATH means the path was truncated.
    if (pathLength == 0 || pathLength >= MAX_PATH) {
        DebugTrace("GetFileVersionInfoSize Error: %i\n", static_cast<int>(GetLastError()));
        return 0;
    }
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        DebugTrace("GetFileVersionInfoSize Error: %i\n", static_cast<int>(GetLastError()));
        return 0;
    }
    std::vector<char> block;
    try {
        block.resize(size);
    } catch (...) {
        DebugTrace("Unable to allocate VersionInfo block\n");
        return 0;
    }
    if (!GetFileVersionInfoA(path, 0, size, block.data())) {
        DebugTrace("GetFileVersionInfoSize Error: %i\n", static_cast<int>(GetLastError()));
        return 0;
    }
    WORD* translation = nullptr;
    UINT translationSize = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &translationSize) ||
        translationSize < 2 * sizeof(WORD)) {
        DebugTrace("Unable to get the translation from the version information block\n");
        return 0;
    }
    const std::pair<const char*, std::string*> fields[] = {
        {"LegalCopyright", &m_LegalNotice}, {"FileVersion", &m_FileVersion}, {"FileDescription", &m_Description}};
    for (const auto& field : fields) {
        std::string query = VersionQuery(translation[0], translation[1], field.first);
        if (query.empty()) {
            DebugTrace("Unable to create description string\n");
            // Returning here leaves the fields already read assigned.
            return 0;
        }
        char* value = nullptr;
        UINT length = 0;
        // A missing field keeps its previous value. strnlen keeps the copy within the reported
        // length.
        if (VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            field.second->assign(value, strnlen(value, length));
    }
    return 1;
}

LRESULT AboutDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    m_Font = SetControlFont(m_hWnd, IDC_ABOUT_TEXT, "MS Shell Dlg", 10);
    // Without version information, the text control keeps its template text.
    if (!ReadVersionInfo())
        return FALSE;
    const std::string text = m_LegalNotice + "\r\n" + m_Description + "\r\n" + "Version " + m_FileVersion;
    ::SetDlgItemTextA(m_hWnd, IDC_ABOUT_TEXT, text.c_str());
    // The formatting rectangle is in the edit control's client coordinates and sets its text
    // margins.
    RECT format = {6, 4, 212, 100};
    ::SendDlgItemMessageW(m_hWnd, IDC_ABOUT_TEXT, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return TRUE;
}

LRESULT AboutDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    // SRCAND combines the image with what is already painted, placing it at 35,31 in the dialog's
    // client area.
    m_Image.BitBlt(dc, 35, 31, SRCAND);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT AboutDlg::OnOK(WORD, WORD id, HWND, BOOL&)
{
    // The command id becomes the dialog's result.
    EndDialog(id);
    return 0;
}

LRESULT AboutDlg::OnNotifyFormat(UINT, WPARAM, LPARAM, BOOL&)
{
    return NFR_ANSI;
}

LRESULT AboutDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The font goes with the window.
    ReleaseControlFont(m_hWnd, IDC_ABOUT_TEXT, m_Font);
    // Returning unhandled lets default destruction continue.
    handled = FALSE;
    return 0;
}
