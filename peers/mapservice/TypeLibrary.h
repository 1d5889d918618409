// The type library of the service and its script control, written when the
// stand-in is registered: the interfaces are marshalled by it between the
// client's process and the service's.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

// The library's function offsets are in this process's pointer size, and a
// process of the other size would read them scaled: a 64-bit client reading
// a win32 library builds proxies whose entries miss the methods.
const SYSKIND kTypeLibrarySysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

// Writes the library to 'path' and registers it with its interfaces; tests
// write one of the other pointer size to see how a client takes it.
HRESULT WriteAndRegisterTypeLibrary(const std::wstring& path, SYSKIND sysKind = kTypeLibrarySysKind);
