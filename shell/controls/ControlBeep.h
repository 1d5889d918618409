// The default beep with which a control refuses a key.
#pragma once

// MessageBeep(MB_OK); each call is counted.
void ControlBeep();
// How many beeps sounded since the program started (tests read it).
unsigned ControlBeepCount();
