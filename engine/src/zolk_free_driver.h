#pragma once
// The free-length driver (case 2 of the main calculation).
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// A free length between kback and ke in direction kdir (+1 / -1); I = kFailed
// on failure.
void ZolkFreeLength(int32_t& kback, int32_t& ke, int32_t& kdir);
