#pragma once
#include <cstdint>
#include <vector>

// Appends the numbers 1..256 of the COM ports present on this machine, in
// ascending order. A port that is busy (access denied) counts as present.
// The vector is not cleared first.
void EnumerateComPorts(std::vector<uint16_t>& ports);
