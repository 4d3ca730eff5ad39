#pragma once
// Vertical curve geometry of a profile held as an alignment in the profile
// plane (x the station, y the height): grades, radius and length of a
// vertical curve, its tangent points around a vertex, the circle through
// three points and the approximation of a curve by circular arcs, plus two
// process-wide settings. Plain functions without state of their own.
#include <vector>

class CqPolyElement;
class CqPolyLine;
class DT_Punkt;

namespace survey {

// One arc of an approximation: its ends at true height, the radius of the
// scaled picture and its bulge (tangent of a quarter of the included angle,
// signed by the sense of the curve).
struct ArcRecord {
  ArcRecord(double startX, double startY, double endX, double endY, double radius, double bulge)
      : startX(startX), startY(startY), endX(endX), endY(endY), radius(radius), bulge(bulge) {}
  double startX;
  double startY;
  double endX;
  double endY;
  double radius;
  double bulge;
};

// (ya - yb) / (xa - xb); an x difference of at most 1e-9 divides by 1e-9.
double GradeBetween(DT_Punkt* a, DT_Punkt* b);
// g2 - g1 of the grades p1 -> p2 and p2 -> p3 (written out when asked).
double GradeChange(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double* g1, double* g2);
double ParabolaHeight(double y0, double t, double g0, double radius, double sense);
// b / |a|, dividing by 1e-9 when |a| is at most 1e-9.
double DivideByAbs(double a, double b);
// length / |g2 - g1|; *dg := |g2 - g1|.
double RadiusFromGrades(double g1, double g2, double length, double* dg);
double RadiusFromTangents(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double length, double* dg);
// radius * |g2 - g1|; *dg := |g2 - g1|.
double LengthFromGrades(double g1, double g2, double radius, double* dg);
double LengthFromTangents(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, double radius, double* dg);
// Of the curve of an arc element (its start point, the vertex of its
// tangents and its end point): 0 for NULL or an element without curve.
double VerticalArcRadius(CqPolyElement* arc, double length, double* dg);
double VerticalArcLength(CqPolyElement* arc, double radius, double* dg);
// The start and end of the parabolic curve of the radius at the vertex
// between the grades p1 -> vertex and vertex -> p3, written into p1 and p3.
int TangentPoints(DT_Punkt* p1, DT_Punkt* vertex, DT_Punkt* p3, double radius, double* dg,
                  double* g1, double* g2);
// The tangent points of the curve of the radius at the vertex of an arc
// element (ArcTangentPointsFromLength: the radius of the element's own
// length). 1; 0 when the element is no arc or has no curve.
int ArcTangentPoints(DT_Punkt* start, DT_Punkt* end, CqPolyElement* arc, double radius, double* g1,
                     double* g2, double* dg);
int ArcTangentPointsFromLength(CqPolyElement* arc, DT_Punkt* start, DT_Punkt* end, double* g1,
                               double* g2, double* dg);
// The arc element moved onto the tangent points of its own curve.
int RefitVerticalArc(CqPolyElement* arc);
// Parabolic refits are never switched on: 1, nothing changes.
int RefitVerticalArcs(CqPolyLine* profile, int swap, int* backwards);
// The circle through three points (none finite for collinear points).
void CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3,
                         double* cx, double* cy, double* radius);
// The curve of the radius from (x1, y1) to (x2, y2), circular or parabolic,
// sampled with its heights multiplied by scale, as arcs within tolerance of
// the samples, appended to records. 1; 0 for a radius of 0, values that are
// not finite or samples on one line (no circle).
int ApproximateVerticalCurve(std::vector<ArcRecord>* records, double x1, double y1, double x2,
                             double y2, double radius, double scale, double from, double to,
                             int parabolic, double tolerance);
// The parabolic-arc switch (always 0); reread renews the once-flag.
int UseParabolicArcs(int reread);
int GetGeometryOption();
void SetGeometryOption(int value);

}  // namespace survey
