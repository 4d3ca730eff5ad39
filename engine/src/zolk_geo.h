#pragma once
// Elementary plane geometry of the engine: directions, polar points, shifted
// line intersections, circle centres, angle folding and clothoid points.
//
// These routines take a point as x first, then y (unlike the element table,
// which stores y before x). A direction is measured from the x axis towards
// the y axis in radians. They keep no state.

#include <cstdint>

// Direction from point 1 to point 2, in 0 <= t < 2*pi; coincident points
// give pi/2.
double ZolkDirectionAngle(double x1, double y1, double x2, double y2);

// The point at distance d from (x0, y0) in direction t.
void ZolkPolarPoint(double x0, double y0, double t, double d, double& x, double& y);

// Intersection of line 1 (through points 1 and 2, shifted sideways by o1)
// and line 2 (points 3 and 4, shifted by o2). found = 1 when the lines
// meet; otherwise found = 0 and x, y are left as they were.
void ZolkOffsetIntersection(double x1, double y1, double x2, double y2, double o1, double x3,
                            double y3, double x4, double y4, double o2, double& x, double& y,
                            int32_t& found);

// Centre of the circle of radius |r| through both points, on the side
// chosen by sign(r) * side. side becomes -99 when no proper circle exists
// (chord longer than the diameter, nearly as long, or coincident points):
// the chord's midpoint is returned then.
void ZolkCircleCenter(double x1, double y1, double x2, double y2, double r, double& x, double& y,
                      int32_t& side);

// Folds an angle once towards 0..2*pi (one subtraction, then one addition).
void ZolkNormalizeAngle(double& angle);

// Local coordinates of the clothoid point whose tangent has turned by tau
// from the tangent at the origin (seven series terms).
void ZolkClothoidPoint(double tau, double& x, double& y, double a);

// Tangent directions at the stations s[0..n-1] of a clothoid element placed
// between a start point and an end point; results into t[0..n-1].
void ZolkClothoidElement(double s0, double r1, double r2, double a, double xs, double ys, double xe,
                         double ye, const double* s, double* t, int32_t n);

// Linear interpolation at x on the line through (x1, y1) and (x2, y2);
// y1 when x1 = x2.
double ZolkInterpolate(double y1, double y2, double x1, double x2, double x);

// Unit vector (ey, ex) and length c of the chord from point 1 to point 2.
// Coincident points give a zero vector and c = 0.
void ZolkChordDirection(double x1, double y1, double x2, double y2, double& ey, double& ex,
                        double& c);
