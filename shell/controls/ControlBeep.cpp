/*
 * Sounds the default beep and counts every call with an atomic increment.
 */
#include "shell/controls/ControlBeep.h"

#include <windows.h>

namespace {
volatile LONG g_BeepCount = 0;
}

void ControlBeep()
{
    InterlockedIncrement(&g_BeepCount);
    MessageBeep(MB_OK);
}

unsigned ControlBeepCount()
{
    return static_cast<unsigned>(g_BeepCount);
}
