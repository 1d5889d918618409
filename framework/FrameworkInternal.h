// Helpers shared by the framework's own sources; not for its users.
#pragma once

#include "framework/Window.h"

// CreateWindowExW with the framework's rectangle and menu-or-id arguments, in
// the module's instance.
HWND FrameworkCreateWindow(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                           const RectArg& rect, HWND parent, MenuOrId menuOrId, LPVOID createParam);
