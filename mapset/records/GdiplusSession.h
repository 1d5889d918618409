// GDI+ for the image builders: the imaging library's headers, and the library
// started once per process on first use and left running until it ends.
#pragma once

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN, needed by the GDI+ headers.
#include <objidl.h>

#include <gdiplus.h>

// False when GDI+ cannot be started.
bool EnsureGdiplus();
