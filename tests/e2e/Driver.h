// Drives the windows of another process as a user would: finds them by
// class, id and caption, posts commands, keys, characters and clicks, reads
// texts, and answers message boxes by their captions while it waits.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// A message box or dialog seen while waiting: caption and body text.
struct SeenBox
{
    std::wstring Caption;
    std::wstring Text;
    int Answer;
};

class Driver
{
public:
    // Starts the program with no arguments; false when it did not start.
    bool Start(const std::wstring& exe);
    DWORD ProcessId() const { return m_Process.dwProcessId; }
    HANDLE Process() const { return m_Process.hProcess; }
    // The program's exit code once it ended within ms, else -1.
    int WaitExit(DWORD ms);

    // The visible top-level window of the program with this class (null: any)
    // and caption (null: any).
    HWND TopLevel(const wchar_t* className, const wchar_t* caption) const;
    // Waits for it, answering boxes meanwhile.
    HWND WaitTopLevel(const wchar_t* className, const wchar_t* caption, DWORD ms = 60000);

    // Runs until done() holds or ms passed; answers the boxes whose captions
    // are in the answer table and records every box it answered.
    // Looks every 'every' ms; a slow look spares the programs' shared Wine
    // server while time-critical work runs.
    bool WaitUntil(const std::function<bool()>& done, DWORD ms = 60000, DWORD every = 20);
    void SetAnswer(const std::wstring& caption, int button) { m_Answers[caption] = button; }
    void ClearAnswer(const std::wstring& caption) { m_Answers.erase(caption); }
    // Boxes answered since the last call.
    std::vector<SeenBox> TakeSeen();
    // A box of the program showing now, with a caption outside the table.
    HWND OpenBox(std::wstring* caption = nullptr) const;

    // Reading.
    static std::wstring Text(HWND window);
    static HWND Child(HWND parent, int id);                        // any depth
    static HWND ChildOfClass(HWND parent, const wchar_t* className, int index = 0);
    static bool Visible(HWND window) { return window && IsWindowVisible(window); }
    // One line per window below root: id, class, caption, visibility.
    static std::string Tree(HWND root);

    // Messages with a structure, through memory of the program.
    RECT ItemRect(HWND control, UINT message, WPARAM index);
    std::wstring StatusText(HWND bar, int pane);
    std::wstring ListText(HWND list, int item, int column);
    std::vector<std::wstring> ComboTexts(HWND combo);

    // Input.
    static void Command(HWND window, WORD id) { PostMessageW(window, WM_COMMAND, id, 0); }
    // A click on a dialog's push button: it takes the focus, then tells the
    // dialog (some dialogs act on OK only from the focused button).
    static void Press(HWND dialog, int id);
    static void Key(HWND window, WORD key);
    static void Chars(HWND window, const std::wstring& text);
    static void Click(HWND window, POINT point);
    // Selects a combo box's item as a user's choice does: the selection,
    // then its two notifications to the parent.
    static void ChooseItem(HWND combo, int index);
    // Clicks the middle of a tab control's item.
    void ClickTab(HWND tabs, int index);
    // A real mouse click at a point of the window's client area (SendInput).
    static void MouseClick(HWND window, POINT point, bool right = false);

private:
    void AnswerBoxes();

    PROCESS_INFORMATION m_Process = {};
    std::map<std::wstring, int> m_Answers;
    std::vector<SeenBox> m_Seen;
    std::vector<HWND> m_Answered;
};

// Milliseconds since the journey began.
DWORD Elapsed();

} // namespace e2e
