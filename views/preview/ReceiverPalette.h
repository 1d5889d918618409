// The receiver's two 16-colour palettes. A: the four receiver pixel values
// (0-3), their light versions (4-7), the overlay colours, the display frame
// (14) and white (15). B: A with entries 0-3 and 4-7 exchanged, so a picture
// drawn with A shows in the light colours.
#pragma once

#include <windows.h>

extern const RGBQUAD ReceiverPaletteA[16];
extern const RGBQUAD ReceiverPaletteB[16];

// Palette entries by role.
constexpr int PaletteBackground = 0;
constexpr int PaletteLightBackground = 4;
constexpr int PaletteFrame = 14;
constexpr int PaletteWhite = 15;

inline COLORREF PaletteColor(const RGBQUAD& entry)
{
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}
