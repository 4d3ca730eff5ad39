#pragma once
// Numeric routines of the engine beyond those the main calculation calls
// directly (zolk_drivers.h): intersections, clothoid sampling and searches,
// the element helpers of the classification, the gap element and its
// constructions, and the free-length kernels. All of them work on the
// working storage (zolk_storage.h) and report failures by setting the shared
// index I to 1000 with a calculation message; none of them throws.
//
// Exported so that the engine's tests can drive each routine on its own.
#include "zolk_drivers.h"

#include <cstdint>

// ---- Shared numeric routines ----------------------------------------------

// Clothoid of element k at radius rho, in its own frame: R(k,24) the tangent
// turn, R(k,22) the distance from the origin (signed as rho), R(k,20) the
// local x along the axis, R(k,19) the local y across it.
void ZolkClothoidAtRadius(double rho, int32_t k);
// The two points of the line through (y0, x0) with direction (st, ct) at
// distance d from (y1, x1): near point into R(1004,23..24), far point into
// R(1003,23..24). I = 1000 with message 4 when there is none.
void ZolkLineCircle(double y0, double x0, double st, double ct, double d, double y1, double x1);
// Intersections of two circles: right of the line from centre 1 to centre 2
// into R(1003,23..24), left into R(1004,23..24). I = 1000 with message 5
// when the circles do not meet.
void ZolkCircleCircle(double r1, double y1, double x1, double r2, double y2, double x2);
// Circle of radius r about (R(k,15), R(k,16)) against the chord of samples
// c-2 and c; the result code 1, 2 or 3 in I.
void ZolkCircleChord(int32_t k, double r, int32_t c);
// Sample table of clothoid element |j| at rows row..row+3 (row in, column
// count 11 or 21 out, in rowN), carried to the centre of element k when k is
// another element. Mode 1 tabulates the whole element.
void ZolkSampleClothoid(int32_t j, int32_t k, int32_t& rowN, int32_t mode);
// Bulge estimates of a sample table; in mode 0 also the bracket for the
// next sampling (I = 1000 and message 21 when no interval qualifies).
void ZolkFindBracket(int32_t row, int32_t n, int32_t k, int32_t mode);
// Keeps in c1 the better of the sample intervals ending at c1 and c2.
void ZolkPickInterval(int32_t& c1, int32_t c2);
// Secant iteration on the part length of clothoid element k until the
// target point R(1006,22..23) lies on its normal; f0 receives the cross
// offset of the last step.
void ZolkProjectOnClothoid(double& f0, double f1, int32_t k);

// ---- Classification helpers -----------------------------------------------

void ZolkTakeFedBack(int32_t k);
void ZolkTakeAuxiliary(int32_t col, int32_t k);
void ZolkClothoidSigns();
void ZolkClothoidPlace(int32_t k);
void ZolkArcPlace(int32_t k);

// ---- Gap element helpers --------------------------------------------------

// Folds an angle into -pi/2 .. 3pi/2 with the engine's own constants.
double ZolkFoldAngle(double a);
void ZolkNeighbour(int32_t& k, int32_t d, int32_t& kind, int32_t& nextKind);
void ZolkPropagateRun(int32_t first, int32_t last, int32_t step);
// Lays element k alone in direction d (+1 / -1); the point of its neighbour
// on that side (when there is one) is left as it was.
void ZolkLayAlone(int32_t k, int32_t d);
void ZolkCheckAdjusted(int32_t a, int32_t b);
void ZolkStoreAdjusted(int32_t e, int32_t x);
int32_t ZolkNegativeLengthTest(int32_t e, double len);

// ---- Tangent constructions of the gap element -----------------------------

void ZolkGapLineLine(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapLineArc(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapLineClothoid(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapArcArc(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapArcClothoid(int32_t& a, int32_t& b, int32_t& g);
void ZolkGapClothoidClothoid(int32_t& a, int32_t& b, int32_t& g);

// ---- Free-length kernels --------------------------------------------------

void ZolkFreeStraight(int32_t& k, int32_t& k2, int32_t& d);
void ZolkFreeArc(int32_t& k, int32_t& k2, int32_t& d);
void ZolkFreeClothoid(int32_t& k, int32_t& k2, int32_t& d);

// ---- Transition fit -------------------------------------------------------

void ZolkTransitionBetweenStraights(int32_t& j);
void ZolkTransitionToArc(int32_t& e1, int32_t& e2, int32_t& j);
