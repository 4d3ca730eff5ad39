#pragma once
// The LandXML export: the entry the store dispatch calls is
// LandXmlImEx::ExportLandXml (document, file name) on a fresh document
// object; the constructions the geometry writers need beyond the element
// records (arc centres, the tangent intersection of a clothoid piece) are
// declared here.
#include <exchange/TrackDocument.h>

#include "LandXmlGeoPoint.h"
#include "LandXmlImEx.h"

// A line through two points.
struct LineSegment {
  double x1, y1, x2, y2;
};

// Where the two infinite lines meet; false when they are parallel (the cross
// product of their directions below 0.001).
bool IntersectLines(const LineSegment& a, const LineSegment& b, GeoPoint* out);
// The two points where the circles about c1 and c2 meet (one twice when they
// touch); false when they do not meet.
bool CircleIntersection(const GeoPoint& c1, double r1, const GeoPoint& c2, double r2,
                        GeoPoint* first, GeoPoint* second);
// The centre of the arc of the signed radius (positive clockwise) from start
// to end, the larger or the smaller arc; false when there is none (radius 0
// or the chord longer than the diameter).
bool ArcCentre(const GeoPoint& start, const GeoPoint& end, double radius, bool largeArc,
               GeoPoint* centre);
// The angle of (a, b) from the first axis in [0, 2 pi).
double RotationAngle(double a, double b);
// The clothoid point with tangent angle t, parameter 1: along and across the
// tangent at its origin.
double ClothoidX(double t);
double ClothoidY(double t);

// x = a p - b q + tx, y = b p + a q + ty.
struct Similarity {
  double a, b, tx, ty;
};
// The similarity that carries (p[i], q[i]) to (x[i], y[i]), i = 0, 1.
Similarity FitTwoPointSimilarity(const double x[2], const double y[2], const double p[2],
                                 const double q[2]);
// Where the tangents at the ends of a clothoid piece of parameter a from
// start (radius r1) to end (radius r2) of length meet; false, and the middle
// of the ends, when the tangents are parallel.
bool SpiralTangentIntersection(const GeoPoint& start, const GeoPoint& end, double r1, double r2,
                               double length, double a, GeoPoint* pi);
