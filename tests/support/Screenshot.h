// Pictures of windows for a person to look at after a GUI test run.
#pragma once
#include <windows.h>

#include <string>

namespace testsupport {

// Saves hwnd's whole window as <build>/screenshots/<test>-<what>.png, making
// the folder when missing. <build> is the build folder the test program lives
// under (the one holding CMakeCache.txt). Returns false when nothing was saved;
// tests never fail on it. Without redraw the window is taken as it is on the
// screen now, with what was drawn on it outside its paint (rubber bands).
bool SaveScreenshot(HWND hwnd, const char* test, const char* what, bool redraw = true);

// The folder pictures go to, with a trailing backslash.
std::wstring ScreenshotFolder();

} // namespace testsupport
