// Fonts that the dialogs make for one of their controls, released with the
// dialog's window.
#pragma once

#include <windows.h>

// face at points, of normal weight: height = -MulDiv(points, vertical pixels
// per logical inch of the window's device context, 72); set on the control.
HFONT SetControlFont(HWND dialog, int control, const char* face, int points);
// Takes the font off the control and deletes it.
void ReleaseControlFont(HWND dialog, int control, HFONT& font);
