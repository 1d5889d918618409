// The life of the program: WinMain's start, the message loop with its
// keyboard routing, and the end. Quendel.exe's wWinMain calls QuendelMain.
#pragma once

#include <windows.h>

class DetailSettings;
class Quendel;

// Creates and shows the main window with menu 201 and title 101 as the
// program starts it; null when it could not be created (the window object
// is then deleted and message 15 has been shown).
Quendel* CreateMainWindow(HINSTANCE instance, DetailSettings* settings, int show);

// One message of the loop: accelerators and translation, then keyboard
// messages offered to the Detail Settings dialog or, for WM_KEYDOWN, to the
// visible Mission Data page; dispatched only when that window did not take it.
void ProcessLoopMessage(Quendel& window, HACCEL accelerators, MSG& msg);

// The whole run; 0 after Exit, non-zero when the main window could not be
// created.
int QuendelMain(HINSTANCE instance, int show);
