#pragma once
// The transition fit between straights and arcs (case 3 of the main
// calculation) and its two kernels.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// Fits the transition(s) at j between the end elements ka and ke; I = kFailed
// on failure.
void ZolkFitTransition(int32_t& ka, int32_t& ke, int32_t& kfree);
// The parameters of transition j (and j + 1) between two straights, in
// closed form.
void ZolkTransitionBetweenStraights(int32_t& j);
// The parameters of transition j (and j + 1) towards an arc, iterated.
void ZolkTransitionToArc(int32_t& e1, int32_t& e2, int32_t& j);
