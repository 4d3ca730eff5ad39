#pragma once
// Tangent constructions of the gap element between straight and arc
// neighbours. Each takes the neighbour before the gap, the one after it and
// the gap element; results in R(1003,22..23), I = kFailed on failure.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

void ZolkGapLineLine(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapLineArc(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapArcArc(int32_t& a, int32_t& b, int32_t& g);
