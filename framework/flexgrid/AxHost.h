// A window that hosts one control made by its name. The controls are those
// this program carries (the grid: "MSFlexGridLib.MSFlexGrid.1"); the control's
// window is made as a child of the host.
#pragma once

#include "framework/Window.h"

#include <ole2.h>

class CAxWindow : public CWindow {
public:
    CAxWindow(HWND hWnd = nullptr) : CWindow(hWnd) {}

    // A host window (class "AtlAxWin") as a child of parent.
    HWND Create(HWND parent, RectArg rect = RectArg(), LPCWSTR windowName = nullptr, DWORD style = 0,
                DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId());
    // Makes the control named name in this host; its IUnknown with a
    // reference for the caller. REGDB_E_CLASSNOTREG for an unknown name.
    HRESULT CreateControl(LPCWSTR name, IUnknown** control);
};

// Test seam: while set, every control creation fails with E_OUTOFMEMORY.
void AxSetControlCreationFails(bool fails);
