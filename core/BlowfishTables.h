// Blowfish's initial P-array and S-boxes (generated, see BlowfishTables.cpp).
#pragma once

#include <cstdint>

namespace BlowfishTables {

extern const uint32_t InitialP[18];
// The four S-boxes one after the other: S-box b starts at b * 256.
extern const uint32_t InitialS[4 * 256];

}  // namespace BlowfishTables
