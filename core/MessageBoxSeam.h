// Every message box of the program goes through ShowQuendelMessageBox, so that
// tests can answer it with a chosen button and read what it would have shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

using MessageBoxHandler = int (*)(void* context, HWND owner, const wchar_t* text,
                                  const wchar_t* caption, UINT style);

// A null handler restores the real message box.
void SetMessageBoxHandler(MessageBoxHandler handler, void* context);

// MessageBoxW, or the handler while one is set.
int ShowQuendelMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// For tests: while it lives, message boxes are recorded instead of shown and
// answered with the chosen button. Safe to be called into from any thread.
class MessageBoxCapture
{
public:
    struct Shown
    {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT style;
    };

    explicit MessageBoxCapture(int answer);
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    void SetAnswer(int answer);
    std::vector<Shown> GetShown() const;
    // The last box shown; throws std::out_of_range when none was.
    Shown GetLast() const;
    void Clear();

private:
    static int Handle(void* context, HWND owner, const wchar_t* text, const wchar_t* caption,
                      UINT style);

    mutable SRWLOCK m_Lock;
    int m_Answer;
    std::vector<Shown> m_Shown;
};
