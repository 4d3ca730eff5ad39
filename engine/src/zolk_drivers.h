#pragma once
// Entry points that the main calculation calls: the classification and
// checks, the shared numeric routines it uses, and the element drivers that
// close a stretch between held elements. All work on the working storage
// (zolk_storage.h); a driver that fails leaves the shared index I at 1000.
//
// Declared in the global namespace, like the geometry routines.
#include "zolk_geo.h"

#include <cstdint>

// ---- Classification and checks --------------------------------------------

// KFIX(i) = 1 for an element held at both ends or by its centre, else 0.
void ZolkSetFixFlags();
// Checks the elements, moves them into local coordinates about (y0, x0),
// places the elements held at both ends and writes the element codes M.
void ZolkClassify(double& y0, double& x0);

// ---- Shared numeric routines ----------------------------------------------

// End of element k after its part length R(k,7); mode < 1 checks the part
// length.
void ZolkElementEnd(int32_t k, int32_t mode);
// Intersection of the line through (y1, x1) with direction (st1, ct1) and
// the line through (y2, x2) with direction (st2, ct2); written into y1, x1.
void ZolkLineIntersection(double& y1, double& x1, double st1, double ct1, double y2, double x2,
                          double st2, double ct2);

// ---- Element drivers ------------------------------------------------------
// Each takes three element indexes by reference and leaves I = 1000 on
// failure.

// Case 1 (and any case outside 1 to 7): a free gap element between two held
// neighbours: ka before, ke after, kfree the gap element.
void ZolkSolveGap(int32_t& ka, int32_t& ke, int32_t& kfree);
// Cases 5 and 6: as ZolkSolveGap, adjusting the radius of the gap element.
void ZolkIterateRadius(int32_t& ka, int32_t& ke, int32_t& kfree);
// Case 2: a free length between kback and ke in direction kdir (+1 / -1).
void ZolkFreeLength(int32_t& kback, int32_t& ke, int32_t& kdir);
// Case 7: as ZolkFreeLength with a varying radius; kback may move forward.
void ZolkFitRadius(int32_t& kback, int32_t& ke, int32_t& kdir);
// Case 3: a transition fitted between straights and arcs.
void ZolkFitTransition(int32_t& ka, int32_t& ke, int32_t& kfree);
// Case 4: a known chain closed by a point element.
void ZolkLayKnownChain(int32_t& kback, int32_t& ke, int32_t& kdir);
