/*
 * Defines the two palettes declared in the header as constant 16-entry tables; B holds the same
 * colours as A, with entries 0-3 and 4-7 in swapped order.
 */
#include "views/preview/ReceiverPalette.h"

// RGBQUAD stores blue, green, red and a reserved byte, so ENTRY takes red, green, blue and writes
// them in reverse order with the reserved byte 0.
#define ENTRY(r, g, b) {b, g, r, 0}

const RGBQUAD ReceiverPaletteA[16] = {
    ENTRY(160, 160, 90),  ENTRY(100, 100, 56),  ENTRY(60, 60, 34),    ENTRY(0, 0, 0),
    ENTRY(232, 232, 214), ENTRY(217, 217, 206), ENTRY(207, 207, 200), ENTRY(192, 192, 192),
    ENTRY(255, 0, 0),     ENTRY(255, 255, 0),   ENTRY(0, 255, 255),   ENTRY(255, 0, 0),
    ENTRY(0, 0, 255),     ENTRY(0, 255, 0),     ENTRY(0, 128, 0),     ENTRY(255, 255, 255),
};

const RGBQUAD ReceiverPaletteB[16] = {
    ENTRY(232, 232, 214), ENTRY(217, 217, 206), ENTRY(207, 207, 200), ENTRY(192, 192, 192),
    ENTRY(160, 160, 90),  ENTRY(100, 100, 56),  ENTRY(60, 60, 34),    ENTRY(0, 0, 0),
    ENTRY(255, 0, 0),     ENTRY(255, 255, 0),   ENTRY(0, 255, 255),   ENTRY(255, 0, 0),
    ENTRY(0, 0, 255),     ENTRY(0, 255, 0),     ENTRY(0, 128, 0),     ENTRY(255, 255, 255),
};
