// Lists of a mission vocabulary in combo boxes: the constants in creation
// order, so that an item's index is the constant's value.
#pragma once

#include <windows.h>

class Enumeration;

// Appends the names, or with abbreviated the abbreviations where there are
// any, of the anchor's vocabulary.
void FillVocabularyCombo(HWND combo, const Enumeration* anchor, bool abbreviated);
// The constant of the anchor's vocabulary with that value, or null.
const Enumeration* VocabularyConstant(const Enumeration* anchor, int value);
