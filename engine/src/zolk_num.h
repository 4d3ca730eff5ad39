#pragma once
// Shared numeric routines of the engine: clothoid points and element ends,
// line and circle intersections, and the clothoid sampling, bracketing and
// projection that the searches use. All of them work on the working storage
// (zolk_storage.h) and report failures by setting the shared index I to
// 1000 with a calculation message; none of them throws.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// End of element k after its part length R(k,7); mode < 1 checks the part
// length.
void ZolkElementEnd(int32_t k, int32_t mode);
// Intersection of the line through (y1, x1) with direction (st1, ct1) and
// the line through (y2, x2) with direction (st2, ct2); written into y1, x1.
void ZolkLineIntersection(double& y1, double& x1, double st1, double ct1, double y2, double x2,
                          double st2, double ct2);
// Clothoid of element k at radius rho, in its own frame: R(k,24) the tangent
// turn, R(k,22) the distance from the origin (signed as rho), R(k,20) the
// local x along the axis, R(k,19) the local y across it.
void ZolkClothoidAtRadius(double rho, int32_t k);
// The two points of the line through (y0, x0) with direction (st, ct) at
// distance d from (y1, x1): near point into R(1004,23..24), far point into
// R(1003,23..24). I = kFailed with message 4 when there is none.
void ZolkLineCircle(double y0, double x0, double st, double ct, double d, double y1, double x1);
// Intersections of two circles: right of the line from centre 1 to centre 2
// into R(1003,23..24), left into R(1004,23..24). I = kFailed with message 5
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
// next sampling (I = kFailed and message 21 when no interval qualifies).
void ZolkFindBracket(int32_t row, int32_t n, int32_t k, int32_t mode);
// Keeps in c1 the better of the sample intervals ending at c1 and c2.
void ZolkPickInterval(int32_t& c1, int32_t c2);
// Secant iteration on the part length of clothoid element k until the
// target point R(1006,22..23) lies on its normal; f0 receives the cross
// offset of the last step.
void ZolkProjectOnClothoid(double& f0, double f1, int32_t k);
