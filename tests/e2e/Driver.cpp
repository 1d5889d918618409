/*
 * End-to-end test driver that starts the program under test, finds its windows and drives them
 * from outside. Windows are matched by the child's process id with class, caption, control id or
 * index. Control text is read through SendMessageTimeoutW, and RemoteBlock supplies memory inside
 * the program for messages whose lParam is a pointer. Input is either posted messages or real
 * input from SendInput. WaitUntil is the polling loop: on each pass it answers message boxes whose
 * captions appear in m_Answers and records them in m_Seen for TakeSeen. Start must succeed before
 * the rest, since everything keys on m_Process.
 */
#include "tests/e2e/Driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace e2e {

namespace {

// Tick count taken at static initialisation; Elapsed counts from here, and unsigned subtraction
// stays right across one wrap of the counter.
const DWORD g_Started = GetTickCount();

// Criteria for FindTopLevel; a null ClassName or Caption matches any window.
struct Search
{
    DWORD ProcessId;
    const wchar_t* ClassName;
    const wchar_t* Caption;
    HWND Found;
};

// EnumWindows callback that skips windows of other processes and hidden ones. Returning FALSE
// stops the enumeration, so Found holds the first match reported.
BOOL CALLBACK FindTopLevel(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->ProcessId || !IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    // Class names compare case-sensitively here, unlike FindChild.
    if (search->ClassName) {
        GetClassNameW(window, text, 256);
        if (lstrcmpW(text, search->ClassName) != 0)
            return TRUE;
    }
    if (search->Caption && Driver::Text(window) != search->Caption)
        return TRUE;
    search->Found = window;
    return FALSE;
}

// Id is used only when ClassName is null; Index is how many class matches to pass over before
// taking one.
struct ChildSearch
{
    int Id;
    const wchar_t* ClassName;
    int Index;
    HWND Found;
};

BOOL CALLBACK FindChild(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    if (search->ClassName) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // The short-circuit decrements Index only after the class has matched. So Index 2 passes
        // two matching controls and returns the third. EnumChildWindows also visits nested
        // descendants.
        if (lstrcmpiW(name, search->ClassName) != 0 || search->Index-- > 0)
            return TRUE;
    } else if (GetDlgCtrlID(window) != search->Id) {
        return TRUE;
    }
    search->Found = window;
    return FALSE;
}

// Appends one line per child, depth first, giving control id, class, the first 40 characters of
// text and "(hidden)" for invisible ones.
void TreeLines(HWND window, int depth, std::string& out)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(child, name, 64);
        std::wstring text = Driver::Text(child);
        char line[256];
        // "%*s" with an empty string pads depth*2 spaces; snprintf cuts any line beyond 255
        // characters.
        std::snprintf(line, sizeof line, "%*s%d %s \"%ls\"%s\n", depth * 2, "", GetDlgCtrlID(child), name,
                      text.substr(0, 40).c_str(), IsWindowVisible(child) ? "" : " (hidden)");
        out += line;
        TreeLines(child, depth + 1, out);
    }
}

// Collects every visible window of the standard dialog class "#32770" that belongs to the
// program's process.
struct Boxes
{
    DWORD ProcessId;
    std::vector<HWND> Found;
};

BOOL CALLBACK FindBoxes(HWND window, LPARAM lParam)
{
    auto* boxes = reinterpret_cast<Boxes*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (processId == boxes->ProcessId && IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0)
        boxes->Found.push_back(window);
    // Always continues, so all matching dialogs are gathered rather than the first.
    return TRUE;
}

// A block of memory in another process, for messages that carry a pointer.
class RemoteBlock
{
public:
    // If OpenProcess or VirtualAllocEx fails, m_Address stays null. Write and Read then return
    // false, and callers fall back to their zeroed local buffers.
    RemoteBlock(HWND window, SIZE_T bytes) : m_Bytes(bytes)
    {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        m_Process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (m_Process)
            m_Address = VirtualAllocEx(m_Process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        if (m_Address)
            VirtualFreeEx(m_Process, m_Address, 0, MEM_RELEASE);
        if (m_Process)
            CloseHandle(m_Process);
    }
    // The address means something only inside the other process; it is handed over as a message
    // lParam.
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_Address); }
    bool Write(const void* data, SIZE_T bytes)
    {
        return m_Address && WriteProcessMemory(m_Process, m_Address, data, bytes, nullptr);
    }
    bool Read(void* data, SIZE_T bytes) const
    {
        return m_Address && ReadProcessMemory(m_Process, m_Address, data, bytes, nullptr);
    }

private:
    HANDLE m_Process = nullptr;
    void* m_Address = nullptr;
    SIZE_T m_Bytes;
};

} // namespace

DWORD Elapsed()
{
    return GetTickCount() - g_Started;
}

// CreateProcessW may write into its command-line buffer, hence the local copy passed through
// &commandLine[0]. The quoted path serves as the child's argv[0].
bool Driver::Start(const std::wstring& exe)
{
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &m_Process) != FALSE;
}

// Returns -1 if nothing was started or the process is still running after ms. Waiting through
// WaitUntil keeps message boxes answered meanwhile.
int Driver::WaitExit(DWORD ms)
{
    if (!m_Process.hProcess)
        return -1;
    DWORD code = STILL_ACTIVE;
    if (!WaitUntil([&] { return WaitForSingleObject(m_Process.hProcess, 0) == WAIT_OBJECT_0; }, ms))
        return -1;
    GetExitCodeProcess(m_Process.hProcess, &code);
    return static_cast<int>(code);
}

HWND Driver::TopLevel(const wchar_t* className, const wchar_t* caption) const
{
    Search search = {m_Process.dwProcessId, className, caption, nullptr};
    EnumWindows(&e2e::FindTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The lambda stores each lookup, so the window found on the last pass is returned, or null on
// timeout.
HWND Driver::WaitTopLevel(const wchar_t* className, const wchar_t* caption, DWORD ms)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = TopLevel(className, caption)) != nullptr; }, ms);
    return found;
}

// Each pass answers boxes, tests done, checks the timeout, then stops early on an unanswered box.
// So done is tested at least once even when ms is 0. The final sleep lasts up to every
// milliseconds or until input arrives for this thread.
bool Driver::WaitUntil(const std::function<bool()>& done, DWORD ms, DWORD every)
{
    const DWORD start = GetTickCount();
    for (;;) {
        AnswerBoxes();
        if (done())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        // A message box nobody answers ends the wait at once.
        std::wstring caption;
        HWND box = OpenBox(&caption);
        if (box && m_Answers.find(caption) == m_Answers.end()) {
            std::printf("    [box] \"%ls\" unanswered: %ls\n", caption.c_str(), Text(GetDlgItem(box, 0xFFFF)).c_str());
            std::fflush(stdout);
            return false;
        }
        // What is awaited happens in the other process: look again soon, and
        // keep this thread's own messages moving (COM calls among them).
        MsgWaitForMultipleObjects(0, nullptr, FALSE, every, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

// Swapping leaves m_Seen empty, so each answered box is handed out only once.
std::vector<SeenBox> Driver::TakeSeen()
{
    std::vector<SeenBox> seen;
    seen.swap(m_Seen);
    return seen;
}

// Returns the first visible dialog that has a message-box body and has not already been answered,
// or null. caption is filled only when a box is found.
HWND Driver::OpenBox(std::wstring* caption) const
{
    Boxes boxes = {m_Process.dwProcessId, {}};
    EnumWindows(&FindBoxes, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes.Found) {
        // A message box shows its text in static 0xFFFF.
        if (!GetDlgItem(box, 0xFFFF) || std::find(m_Answered.begin(), m_Answered.end(), box) != m_Answered.end())
            continue;
        if (caption)
            *caption = Text(box);
        return box;
    }
    return nullptr;
}

// First trims m_Answered to boxes still on screen, so a handle from a closed box does not hide a
// later window. Then each new box whose caption has an answer is logged, recorded and sent a click
// on that answer's control id.
void Driver::AnswerBoxes()
{
    // With no answers configured nothing is done, and m_Answered is left as it was.
    if (m_Answers.empty())
        return;
    Boxes boxes = {m_Process.dwProcessId, {}};
    EnumWindows(&FindBoxes, reinterpret_cast<LPARAM>(&boxes));
    std::vector<HWND> still;
    for (HWND box : m_Answered)
        if (std::find(boxes.Found.begin(), boxes.Found.end(), box) != boxes.Found.end())
            still.push_back(box);
    m_Answered.swap(still);
    for (HWND box : boxes.Found) {
        if (std::find(m_Answered.begin(), m_Answered.end(), box) != m_Answered.end())
            continue;
        const std::wstring caption = Text(box);
        auto answer = m_Answers.find(caption);
        if (answer == m_Answers.end())
            continue;
        // The body of a message box is its static control 0xFFFF.
        HWND body = GetDlgItem(box, 0xFFFF);
        m_Seen.push_back({caption, body ? Text(body) : std::wstring(), answer->second});
        std::printf("    [box] \"%ls\": %ls -> %d\n", caption.c_str(), body ? Text(body).c_str() : L"",
                    answer->second);
        std::fflush(stdout);
        // Posting does not wait for the other process, so the wait loop keeps running while the
        // box handles the click.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer->second, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, answer->second)));
        // Answered once: the box takes a moment to go.
        m_Answered.push_back(box);
    }
}

// Aborts on a hung window and gives up after 5 seconds, returning an empty string on failure. Text
// is capped at 1023 characters plus the terminator.
std::wstring Driver::Text(HWND window)
{
    wchar_t text[1024] = {};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &result))
        return std::wstring();
    return text;
}

// First control with this id, searching nested children too; null if none.
HWND Driver::Child(HWND parent, int id)
{
    ChildSearch search = {id, nullptr, 0, nullptr};
    EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Case-insensitive class match; index is zero-based among the matches.
HWND Driver::ChildOfClass(HWND parent, const wchar_t* className, int index)
{
    ChildSearch search = {0, className, index, nullptr};
    EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::string Driver::Tree(HWND root)
{
    std::string out;
    TreeLines(root, 0, out);
    return out;
}

// For messages that fill a RECT through lParam, such as TCM_GETITEMRECT. On any failure the zeroed
// rect comes back unchanged.
RECT Driver::ItemRect(HWND control, UINT message, WPARAM index)
{
    RECT rect = {};
    RemoteBlock block(control, sizeof rect);
    DWORD_PTR result = 0;
    if (block.Write(&rect, sizeof rect) &&
        SendMessageTimeoutW(control, message, index, block.Address(), SMTO_ABORTIFHUNG, 5000, &result))
        block.Read(&rect, sizeof rect);
    return rect;
}

// The read stops one character short, so the local buffer's last character stays zero and the text
// is always terminated.
std::wstring Driver::StatusText(HWND bar, int pane)
{
    wchar_t text[512] = {};
    RemoteBlock block(bar, sizeof text);
    DWORD_PTR result = 0;
    if (block.Write(text, sizeof text) &&
        SendMessageTimeoutW(bar, SB_GETTEXTW, static_cast<WPARAM>(pane), block.Address(), SMTO_ABORTIFHUNG, 5000,
                            &result))
        block.Read(text, sizeof text - sizeof(wchar_t));
    return text;
}

std::wstring Driver::ListText(HWND list, int item, int column)
{
    // The item structure with its text buffer behind it, as the program's
    // (32-bit or 64-bit: the same as ours) expects it.
    struct Block
    {
        LVITEMW Item;
        wchar_t Text[512];
    } block = {};
    RemoteBlock remote(list, sizeof block);
    block.Item.iSubItem = column;
    block.Item.cchTextMax = 512;
    // pszText points into the same remote block, just after the item. The control writes its text
    // there, and one Read brings back both item and text.
    block.Item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + offsetof(Block, Text));
    DWORD_PTR result = 0;
    if (remote.Write(&block, sizeof block) &&
        SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), remote.Address(), SMTO_ABORTIFHUNG,
                            5000, &result))
        remote.Read(&block, sizeof block);
    // Forces termination in case the read filled the whole buffer.
    block.Text[511] = 0;
    return block.Text;
}

// An item whose length query fails or reaches 255 is returned as an empty string. This keeps the
// result indexed like the combo's own items.
std::vector<std::wstring> Driver::ComboTexts(HWND combo)
{
    // Wine carries this message's text across processes itself.
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        DWORD_PTR length = 0;
        if (SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, SMTO_ABORTIFHUNG, 5000,
                                &length) &&
            length < 255)
            SendMessageTimeoutW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text),
                                SMTO_ABORTIFHUNG, 5000, &length);
        texts.push_back(text);
    }
    return texts;
}

// CB_SETCURSEL alone sends no notification to the parent. The two WM_COMMAND posts stand in for
// the notifications a user's choice would send.
void Driver::ChooseItem(HWND combo, int index)
{
    HWND parent = GetParent(combo);
    const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(combo));
    PostMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
}

// lParam carries a repeat count of 1 and the scan code in bits 16 to 23. 0xC000 in the high word
// sets bits 30 and 31, the previous-state and transition flags of a key release.
void Driver::Key(HWND window, WORD key)
{
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(window, WM_KEYDOWN, key, MAKELPARAM(1, scan));
    PostMessageW(window, WM_KEYUP, key, MAKELPARAM(1, scan | 0xC000));
}

// Posts one WM_CHAR per UTF-16 unit with a repeat count of 1 and no key-down or key-up around it.
void Driver::Chars(HWND window, const std::wstring& text)
{
    for (wchar_t c : text)
        PostMessageW(window, WM_CHAR, c, 1);
}

// point is in the window's client coordinates and is packed into 16-bit halves by MAKELPARAM.
void Driver::Click(HWND window, POINT point)
{
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Clicks the middle of the button's client area; a 75x23 button is clicked at (37,11).
void Driver::Press(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    RECT rect = {};
    GetClientRect(button, &rect);
    Click(button, POINT{rect.right / 2, rect.bottom / 2});
}

// The tab's rectangle comes from the other process through ItemRect; an all-zero rect makes this
// click at (0,0).
void Driver::ClickTab(HWND tabs, int index)
{
    const RECT rect = ItemRect(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index));
    Click(tabs, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Unlike Click, this moves the real cursor and sends real input to whatever window lies under the
// point on screen. Coordinates are scaled to the 0 to 65535 range that absolute input expects. On
// a 1920-wide screen, x 960 becomes (960*65535+960)/1919 = 32785.
void Driver::MouseClick(HWND window, POINT point, bool right)
{
    ClientToScreen(window, &point);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dx = (point.x * 65535 + width / 2) / (width - 1);
    inputs[0].mi.dy = (point.y * 65535 + height / 2) / (height - 1);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1] = inputs[0];
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[2] = inputs[0];
    inputs[2].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

} // namespace e2e
