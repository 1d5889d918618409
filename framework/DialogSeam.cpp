/*
 * Answers the shell's file dialogs and pop-up menus from the newest living DialogAnswers object,
 * or shows the real ones when none lives. With an active object, the request is copied into a
 * Shown record and passed to Take, which logs it and returns the first queued answer of its kind.
 * A file answer is then written back into the OPENFILENAMEA the way the real dialog would.
 */
#include "framework/DialogSeam.h"

#include <cderr.h>

namespace {

// The newest living DialogAnswers. Each one keeps the object it replaced in m_Previous, and this
// chain holds while objects end in reverse order of their making, as scoped locals do.
DialogAnswers* g_Active = nullptr;

// Filter lists live in buffers of this many characters.
constexpr size_t kFilterChars = 300;

// Length of a filter list up to (not counting) its closing NUL.
size_t FilterLength(const char* filters)
{
    // Stops at the first NUL that another NUL follows, or at 299 when the buffer has no such pair.
    // For A NUL *.a NUL NUL, at stops at 5 and 6 is returned, so the caller's length of 5 keeps A
    // NUL *.a.
    size_t at = 0;
    while (at + 1 < kFilterChars && !(filters[at] == '\0' && filters[at + 1] == '\0'))
        ++at;
    return at + 1;
}

bool SameText(const std::string& a, const char* b)
{
    // A null default extension never matches, so any chosen name then counts as having a different
    // extension.
    return b && lstrcmpiA(a.c_str(), b) == 0;
}

// The extension of the path's file name; empty when it has none.
std::string FileNameExtension(const std::string& path)
{
    size_t name = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder. So C:\m.d\plan has no extension, and
    // C:\m\a.tsd has tsd.
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return std::string();
    return path.substr(dot + 1);
}

} // namespace

DialogAnswers::DialogAnswers() : m_Previous(g_Active)
{
    g_Active = this;
}

DialogAnswers::~DialogAnswers()
{
    g_Active = m_Previous;
}

void DialogAnswers::Push(int dialog, const Answer& answer)
{
    m_Answers.emplace_back(dialog, answer);
}

DialogAnswers* DialogAnswers::Active()
{
    return g_Active;
}

DialogAnswers::Answer DialogAnswers::Take(const Shown& shown)
{
    m_Shown.push_back(shown);
    // Searches from the front and removes only the first answer of this kind, so answers queued
    // for other dialogs keep their place.
    for (auto it = m_Answers.begin(); it != m_Answers.end(); ++it) {
        if (it->first == shown.dialog) {
            Answer answer = it->second;
            m_Answers.erase(it);
            return answer;
        }
    }
    Answer cancelled;
    // Negative kinds are the file dialogs and menus, where 0 means cancelled or dismissed.
    cancelled.result = shown.dialog < 0 ? 0 : IDCANCEL;
    return cancelled;
}

BOOL RunCommonFileDialog(OPENFILENAMEA& ofn, bool save, DWORD* extendedError)
{
    DialogAnswers* answers = DialogAnswers::Active();
    if (!answers) {
        BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        *extendedError = chosen ? 0 : CommDlgExtendedError();
        // Not every implementation of the dialog reports a different
        // extension; the name itself tells.
        if (chosen && !SameText(FileNameExtension(ofn.lpstrFile), ofn.lpstrDefExt))
            ofn.Flags |= OFN_EXTENSIONDIFFERENT;
        return chosen;
    }
    DialogAnswers::Shown shown;
    shown.dialog = save ? DialogAnswers::SaveFile : DialogAnswers::OpenFile;
    shown.owner = ofn.hwndOwner;
    shown.structSize = ofn.lStructSize;
    shown.title = ofn.lpstrTitle ? ofn.lpstrTitle : "";
    shown.filters.assign(ofn.lpstrFilter, FilterLength(ofn.lpstrFilter) - 1);
    shown.filterIndex = static_cast<int>(ofn.nFilterIndex);
    shown.defaultExtension = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
    shown.initialPath = ofn.lpstrFile;
    shown.flags = ofn.Flags;
    DialogAnswers::Answer answer = answers->Take(shown);
    // The name must fit with its NUL, so with nMaxFile 10 a 10-character path fails with
    // FNERR_BUFFERTOOSMALL. Any failure leaves ofn unchanged, and a cancelled answer reports its
    // own error.
    if (!answer.result || answer.path.size() >= ofn.nMaxFile) {
        *extendedError = answer.result ? FNERR_BUFFERTOOSMALL : answer.error;
        return FALSE;
    }
    *extendedError = 0;
    lstrcpynA(ofn.lpstrFile, answer.path.c_str(), static_cast<int>(ofn.nMaxFile));
    ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    if (!SameText(FileNameExtension(answer.path), ofn.lpstrDefExt))
        ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    return TRUE;
}

int RunPopupMenu(HMENU popup, UINT flags, int x, int y, HWND owner)
{
    DialogAnswers* answers = DialogAnswers::Active();
    if (!answers)
        return TrackPopupMenu(popup, flags, x, y, 0, owner, nullptr);
    DialogAnswers::Shown shown;
    shown.dialog = DialogAnswers::PopupMenu;
    shown.owner = owner;
    shown.flags = flags;
    shown.point = {x, y};
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        // Item text is cut to 127 characters. Separators keep the zeroed, empty text.
        char text[128] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        GetMenuItemInfoA(popup, static_cast<UINT>(i), TRUE, &info);
        shown.menuItems.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0});
    }
    return static_cast<int>(answers->Take(shown).result);
}
