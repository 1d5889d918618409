// A plain top-level window that hosts the controls under test, with helpers
// that drive a control by messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace controltest {

class TestWindow {
public:
    TestWindow(int width, int height, const wchar_t* caption);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    // An edit box as a dialog template would make it, with the dialog font.
    HWND AddEdit(int x, int y, int width, int height, int id);
    HFONT Font() const { return m_Font; }
    // The notifications (HIWORD of WM_COMMAND) received from control id.
    std::vector<int> Notifications(int id) const;
    void ClearNotifications() { m_Commands.clear(); }
    // Runs the messages waiting for this thread.
    static void Pump();

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    HFONT m_Font = nullptr;
    std::vector<std::pair<int, int>> m_Commands;
};

// One step of input: a key-down (virtual key) or a typed character.
struct Input {
    bool isKey;
    WPARAM code;
};
std::vector<Input> Keys(std::initializer_list<WPARAM> keys);
std::vector<Input> Chars(const std::wstring& text);
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b);
void Send(HWND control, const std::vector<Input>& inputs);

std::wstring TextOf(HWND control);
// EM_GETSEL as (start, end).
std::pair<int, int> SelectionOf(HWND control);
// A left click at a client point (down and up).
void Click(HWND control, int x, int y);

} // namespace controltest
