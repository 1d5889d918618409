/*
 * Hosts the controls under test in one top-level window whose window procedure records WM_COMMAND
 * messages as (control id, notification code) pairs, and adds free helpers that build and send
 * input to a control. The constructor passes this through CreateWindowExW so WindowProc can store
 * it and find the object again, then drains the queue so the window is shown before a test looks
 * at it. The input helpers use SendMessageW, so each message is handled before the call returns,
 * and TextOf and SelectionOf can read the result at once.
 */
#include "tests/shell/controls/ControlTestWindow.h"

namespace controltest {

namespace {
const wchar_t kClassName[] = L"QuendelControlTestWindow";
}

TestWindow::TestWindow(int width, int height, const wchar_t* caption)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &TestWindow::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    wc.style = CS_DBLCLKS;
    // The return value is ignored: when a second TestWindow registers the same class name,
    // registration fails and the window reuses the first registration.
    RegisterClassW(&wc);
    m_Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    RECT frame = {0, 0, width, height};
    // Grows the rectangle by the frame of WS_OVERLAPPEDWINDOW, so width and height become the
    // client size and the outer size is passed to CreateWindowExW.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // The last argument reaches WindowProc as lpCreateParams in WM_NCCREATE, where it is stored in
    // GWLP_USERDATA.
    m_hWnd = CreateWindowExW(0, kClassName, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    ShowWindow(m_hWnd, SW_SHOW);
    UpdateWindow(m_hWnd);
    // Runs the paint and activation messages that showing produced, so the window is complete when
    // the constructor returns.
    Pump();
}

TestWindow::~TestWindow()
{
    DestroyWindow(m_hWnd);
    // Runs whatever destruction left queued, so it cannot reach a later window of the same class.
    Pump();
}

HWND TestWindow::AddEdit(int x, int y, int width, int height, int id)
{
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                x, y, width, height, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                nullptr);
    // TRUE asks the box to redraw with the new font at once.
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), TRUE);
    return edit;
}

// Returns the codes in the order they arrived, and an empty vector if control id sent none.
std::vector<int> TestWindow::Notifications(int id) const
{
    std::vector<int> codes;
    for (const auto& command : m_Commands)
        if (command.first == id)
            codes.push_back(command.second);
    return codes;
}

void TestWindow::Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK TestWindow::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find GWLP_USERDATA still zero, so self is null and
    // nothing is recorded for them.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && self)
        self->m_Commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

std::vector<Input> Keys(std::initializer_list<WPARAM> keys)
{
    std::vector<Input> inputs;
    for (WPARAM key : keys)
        inputs.push_back(Input{true, key});
    return inputs;
}

std::vector<Input> Chars(const std::wstring& text)
{
    std::vector<Input> inputs;
    for (wchar_t c : text)
        inputs.push_back(Input{false, static_cast<WPARAM>(c)});
    return inputs;
}

std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Send(HWND control, const std::vector<Input>& inputs)
{
    for (const Input& input : inputs)
        SendMessageW(control, input.isKey ? WM_KEYDOWN : WM_CHAR, input.code, 1);
}

std::wstring TextOf(HWND control)
{
    // GetWindowTextW copies at most 255 characters plus the terminator, so longer texts come back
    // cut.
    wchar_t buffer[256] = {};
    GetWindowTextW(control, buffer, 256);
    return buffer;
}

std::pair<int, int> SelectionOf(HWND control)
{
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the start and the end through the two pointers.
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void Click(HWND control, int x, int y)
{
    // The point is in client coordinates; MAKELPARAM puts x in the low word and y in the high
    // word.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

} // namespace controltest
