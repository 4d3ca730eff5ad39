#pragma once
// Tangent constructions of the gap element with a clothoid neighbour. Each
// takes the neighbour before the gap, the one after it and the gap element;
// results in R(1003,22..23), I = kFailed on failure.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

void ZolkGapLineClothoid(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapArcClothoid(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapClothoidClothoid(int32_t& a, int32_t& b, int32_t& g);
