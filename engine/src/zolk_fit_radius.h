#pragma once
// The radius fit (case 7 of the main calculation).
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// As ZolkFreeLength with a varying radius; kback may move forward. I = kFailed
// on failure.
void ZolkFitRadius(int32_t& kback, int32_t& ke, int32_t& kdir);
