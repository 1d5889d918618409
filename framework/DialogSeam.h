// Every modal dialog of the shell runs through this seam: the New,
// Properties and About dialogs through RunModalDialog, the common Open and
// Save As dialogs through ShowOpenFileDialog and ShowSaveAsDialog, pop-up
// menus that return their command through RunPopupMenu. While a
// DialogAnswers object lives, no dialog or menu is shown: each one is
// answered with the next preset answer, and what it was asked is recorded.
//
//     DialogAnswers answers;
//     answers.Push(IDD_FILE_NEW, {IDC_NEW_MISSION_DATA});       // New: mission data
//     answers.Push(DialogAnswers::OpenFile, {1, "C:\\m\\a.tsd"}); // Open: a file
//     answers.Push(DialogAnswers::SaveFile, {1, "C:\\m\\plan", 2}); // Save As, second filter
//     answers.Push(DialogAnswers::OpenFile, {0, "", 1, FNERR_BUFFERTOOSMALL}); // a failure
//     answers.Push(DialogAnswers::PopupMenu, {ID_SCHEME_DELETE});  // a menu: that command
//     ... run the command ...
//     answers.GetShown()[0].dialog == IDD_FILE_NEW
//
// A dialog without an answer of its kind left is answered as cancelled
// (IDCANCEL, no file with error 0, or a dismissed menu: 0). GUI thread only; while several
// objects live, the newest answers.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

class DialogAnswers
{
public:
    // Kinds of the common file dialogs; the other dialogs go by template id.
    enum : int
    {
        OpenFile = -1,
        SaveFile = -2,
        PopupMenu = -3
    };

    struct Answer
    {
        Answer(INT_PTR result = IDCANCEL, std::string path = std::string(), int filterIndex = 1, DWORD error = 0)
            : result(result), path(std::move(path)), filterIndex(filterIndex), error(error)
        {
        }
        // Template dialogs: what the dialog returns. File dialogs: non-zero
        // when a file was chosen. Menus: the chosen command, 0 when dismissed.
        INT_PTR result;
        // File dialogs: the full name the dialog hands back (as the real one
        // does after adding any extension). OFN_EXTENSIONDIFFERENT is set when
        // its file name's extension (none counts) is not the default one.
        std::string path;
        // File dialogs: the filter in use at the end, from 1.
        int filterIndex;
        // File dialogs: the extended error when no file was chosen (0: cancelled).
        DWORD error;
    };

    // An item of a pop-up menu as it was offered.
    struct MenuItem
    {
        UINT id = 0;  // 0 for a separator
        std::string text;
        bool grayed = false;
    };

    // What a dialog was asked. For the template dialogs only dialog and owner;
    // for menus also the point (screen), the flags and the items.
    struct Shown
    {
        int dialog = 0;
        HWND owner = nullptr;
        DWORD structSize = 0;
        std::string title;
        std::string filters;  // description and pattern pairs, NUL-separated, without the closing NUL
        int filterIndex = 0;  // preselected, from 1
        std::string defaultExtension;
        std::string initialPath;
        DWORD flags = 0;
        POINT point = {0, 0};
        std::vector<MenuItem> menuItems;
    };

    DialogAnswers();
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // Queues an answer for the next dialog of that kind (template id, OpenFile or SaveFile).
    void Push(int dialog, const Answer& answer);
    const std::vector<Shown>& GetShown() const { return m_Shown; }
    // Answers still queued.
    size_t Pending() const { return m_Answers.size(); }

    // The object that answers now, or null: the dialogs are shown.
    static DialogAnswers* Active();
    // Records the dialog and takes its answer.
    Answer Take(const Shown& shown);

private:
    std::deque<std::pair<int, Answer>> m_Answers;
    std::vector<Shown> m_Shown;
    DialogAnswers* m_Previous;
};

// Runs a dialog class modally (DoModal with the parent), or answers it from
// the seam without showing it.
template <class Dialog>
INT_PTR RunModalDialog(Dialog& dialog, HWND parent)
{
    if (DialogAnswers* answers = DialogAnswers::Active()) {
        DialogAnswers::Shown shown;
        shown.dialog = Dialog::IDD;
        shown.owner = parent;
        return answers->Take(shown).result;
    }
    return dialog.DoModal(parent);
}

// GetOpenFileNameA or GetSaveFileNameA, or the seam's answer; the extended
// error (0 when cancelled or chosen) goes to extendedError. OFN_EXTENSIONDIFFERENT
// is set from the chosen name's extension.
BOOL RunCommonFileDialog(OPENFILENAMEA& ofn, bool save, DWORD* extendedError);

// TrackPopupMenu for a menu tracked with TPM_RETURNCMD, or the seam's answer
// (the command, 0 when dismissed) without showing it.
int RunPopupMenu(HMENU popup, UINT flags, int x, int y, HWND owner);
