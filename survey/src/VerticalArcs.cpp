// Vertical curve geometry on arc elements: radius, length and tangent
// points of the curve an arc element makes between its grade lines.
#include <geometry/C_Arc.h>
#include <geometry/CqPolyElement.h>
#include <survey/VerticalCurves.h>

namespace survey {

namespace {

// The start point, vertex and end point of the arc element's curve; false
// when the element gives none.
bool CurveOf(CqPolyElement* arc, DT_Punkt* start, DT_Punkt* vertex, DT_Punkt* end) {
  if (arc == nullptr) return false;
  C_Arc curve;
  if (curve.InitFromElement(arc, 1) == 0) return false;
  start->Init(curve.StartPoint());
  vertex->Init(curve.IntersectionPoint());
  end->Init(curve.EndPoint());
  return true;
}

}  // namespace

double VerticalArcRadius(CqPolyElement* arc, double length, double* dg) {
  DT_Punkt s, v, e;
  if (!CurveOf(arc, &s, &v, &e)) return 0.0;
  return RadiusFromTangents(&s, &v, &e, length, dg);
}

double VerticalArcLength(CqPolyElement* arc, double radius, double* dg) {
  DT_Punkt s, v, e;
  if (!CurveOf(arc, &s, &v, &e)) return 0.0;
  return LengthFromTangents(&s, &v, &e, radius, dg);
}

int ArcTangentPoints(DT_Punkt* start, DT_Punkt* end, CqPolyElement* arc, double radius, double* g1,
                     double* g2, double* dg) {
  if (start == nullptr || end == nullptr || arc == nullptr ||
      arc->ElementType() != CqPolyElement::kArc)
    return 0;
  DT_Punkt s, v, e;
  if (!CurveOf(arc, &s, &v, &e)) return 0;
  start->Init(&s);
  end->Init(&e);
  TangentPoints(start, &v, end, radius, dg, g1, g2);
  return 1;
}

int ArcTangentPointsFromLength(CqPolyElement* arc, DT_Punkt* start, DT_Punkt* end, double* g1,
                               double* g2, double* dg) {
  if (arc == nullptr || start == nullptr || end == nullptr ||
      arc->ElementType() != CqPolyElement::kArc)
    return 0;
  DT_Punkt s, v, e;
  if (!CurveOf(arc, &s, &v, &e)) return 0;
  const double length = (*arc->EndPoint())[0] - (*arc->StartPoint())[0];
  const double radius = RadiusFromTangents(&s, &v, &e, length, nullptr);
  start->Init(&s);
  end->Init(&e);
  TangentPoints(start, &v, end, radius, dg, g1, g2);
  return 1;
}

int RefitVerticalArc(CqPolyElement* arc) {
  DT_Punkt start, end;
  if (ArcTangentPointsFromLength(arc, &start, &end, nullptr, nullptr, nullptr) == 0) return 0;
  arc->StartPoint(&start);
  arc->EndPoint(&end);
  arc->CalcLength(1);
  return 1;
}

}  // namespace survey
