#pragma once
// The gap element between held elements: its driver and the radius
// iteration around it, and the helpers that the other element drivers share
// with it (neighbours, runs, adjusted neighbours, angle folding). A driver
// that fails leaves the shared index I at 1000.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// Case 1 (and any case outside 1 to 7): a free gap element between two held
// neighbours: ka before, ke after, kfree the gap element.
void ZolkSolveGap(int32_t& ka, int32_t& ke, int32_t& kfree);
// Cases 5 and 6: as ZolkSolveGap, adjusting the radius of the gap element.
void ZolkIterateRadius(int32_t& ka, int32_t& ke, int32_t& kfree);

// Folds an angle into -pi/2 .. 3pi/2 with the engine's own constants.
double ZolkFoldAngle(double a);
// The neighbour to adjust from element k in direction d, with its kind and
// the kind of the element after it.
void ZolkNeighbour(int32_t& k, int32_t d, int32_t& kind, int32_t& nextKind);
// Lays elements first, first + step, ..., last, each from the end of the one
// before.
void ZolkPropagateRun(int32_t first, int32_t last, int32_t step);
// Lays element k alone in direction d (+1 / -1); the point of its neighbour
// on that side (when there is one) is left as it was.
void ZolkLayAlone(int32_t k, int32_t d);
// Checks the new lengths R(1003,22..23) of neighbours a and b.
void ZolkCheckAdjusted(int32_t a, int32_t b);
// Stores the adjusted neighbour e and hands its end to the run element x.
void ZolkStoreAdjusted(int32_t e, int32_t x);
// 1 when the negative length len of element e is tolerated, else -3.
int32_t ZolkNegativeLengthTest(int32_t e, double len);
