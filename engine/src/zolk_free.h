#pragma once
// Free-length kernels: the length of the free element k for which the chain
// laid from k's known end in direction d puts the far element k2 through its
// fixed point R(1006,22..23). Result in R(1003,22); I = kFailed on failure.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

void ZolkFreeStraight(int32_t& k, int32_t& k2, int32_t& d);
void ZolkFreeArc(int32_t& k, int32_t& k2, int32_t& d);
void ZolkFreeClothoid(int32_t& k, int32_t& k2, int32_t& d);
