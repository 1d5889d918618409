// The control host window and the table of controls it can make.
#include "framework/flexgrid/AxHost.h"

#include "framework/Module.h"
#include "framework/flexgrid/FlexGrid.h"

#include <cwchar>

namespace {

const wchar_t kHostClass[] = L"AtlAxWin";

// Pairs a control name with the function that makes it; CreateControl compares names exactly, case
// included, with wcscmp.
struct ControlEntry {
    const wchar_t* name;
    HRESULT (*create)(HWND parent, IUnknown** control);
};

// Any name not listed here makes CreateControl return REGDB_E_CLASSNOTREG.
const ControlEntry kControls[] = {
    {L"MSFlexGridLib.MSFlexGrid.1", &CreateFlexGrid},
};

// Set only through AxSetControlCreationFails; while true, CreateControl fails before it looks the
// name up.
bool g_creationFails = false;

ATOM RegisterHostClass()
{
    // The function-local static registers the class on the first call only; a failed registration
    // keeps a zero atom, and every later call returns that zero without trying again.
    static ATOM atom = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kHostClass;
        return ::RegisterClassExW(&wc);
    }();
    return atom;
}

} // namespace

HWND CAxWindow::Create(HWND parent, RectArg rect, LPCWSTR windowName, DWORD style, DWORD exStyle,
                       MenuOrId menuOrId)
{
    if (!RegisterHostClass())
        return nullptr;
    return CWindow::Create(kHostClass, parent, rect, windowName, style, exStyle, menuOrId);
}

HRESULT CAxWindow::CreateControl(LPCWSTR name, IUnknown** control)
{
    // The out pointer is cleared first, so every later failure leaves it null.
    if (!control)
        return E_POINTER;
    *control = nullptr;
    if (!m_hWnd || !name)
        return E_INVALIDARG;
    if (g_creationFails)
        return E_OUTOFMEMORY;
    // The matching entry's function gets the host window as the control's parent and fills control
    // itself.
    for (const ControlEntry& entry : kControls)
        if (std::wcscmp(entry.name, name) == 0)
            return entry.create(m_hWnd, control);
    return REGDB_E_CLASSNOTREG;
}

void AxSetControlCreationFails(bool fails)
{
    g_creationFails = fails;
}
