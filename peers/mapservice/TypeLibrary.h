// The type library of the service and its script control, written when the
// stand-in is registered: the interfaces are marshalled by it between the
// client's process and the service's.
#pragma once

#include <windows.h>

#include <string>

// Writes the library to 'path' and registers it with its interfaces.
HRESULT WriteAndRegisterTypeLibrary(const std::wstring& path);
