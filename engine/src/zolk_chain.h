#pragma once
// A known chain closed by a point element (case 4 of the main
// calculation).
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// Lays the chain between kback and ke in direction kdir; I = kFailed on
// failure.
void ZolkLayKnownChain(int32_t& kback, int32_t& ke, int32_t& kdir);
