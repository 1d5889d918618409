/*
 * Makes a font for one dialog control and sets it there; the caller holds the handle until
 * ReleaseControlFont takes it off and deletes it.
 */
#include "shell/dialogs/DialogFont.h"

HFONT SetControlFont(HWND dialog, int control, const char* face, int points)
{
    HDC dc = ::GetDC(dialog);
    LOGFONTA font = {};
    // 12 points at 96 pixels per inch gives -16; a negative height asks for the character height,
    // not the cell height.
    font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    font.lfWeight = FW_NORMAL;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    ::ReleaseDC(dialog, dc);
    HFONT made = CreateFontIndirectA(&font);
    ::SendDlgItemMessageW(dialog, control, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    return made;
}

void ReleaseControlFont(HWND dialog, int control, HFONT& font)
{
    ::SendDlgItemMessageW(dialog, control, WM_SETFONT, 0, FALSE);
    // The control is detached first, so it never holds a deleted font.
    if (font)
        DeleteObject(font);
    font = nullptr;
}
