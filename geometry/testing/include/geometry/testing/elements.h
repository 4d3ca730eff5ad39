#pragma once
// Builders of alignment elements and alignments for the geometry tests,
// benchmarks and fuzz targets: straights and arcs given by their end points,
// signed radius and start station, with length and end station filled in.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <geometry/CqPolyElement.h>

namespace geometry::testing {

// The process-wide last error code, read without changing it.
inline int LastCode() { return WINQDS00_ErrCode(-9999); }

inline void SetValue(DT_Double* (CqPolyElement::*member)(const DT_Double*), CqPolyElement* e,
                     double v) {
  DT_Double d(v);
  (e->*member)(&d);
}

// A straight from (x1, y1, z1) to (x2, y2, z2) starting at station sta; its
// length is the plan length.
inline CqPolyElement* NewStraight(double x1, double y1, double x2, double y2, double sta,
                                  double z1 = 0.0, double z2 = 0.0) {
  auto* e = new CqPolyElement();
  DT_Punkt s(x1, y1, z1), en(x2, y2, z2);
  e->StartPoint(&s);
  e->EndPoint(&en);
  SetValue(&CqPolyElement::StartSTA, e, sta);
  e->CalcLength(1);
  SetValue(&CqPolyElement::EndSTA, e, sta + e->Length()->Get());
  return e;
}

// An arc with the signed radius and the given length (which picks the
// shorter or longer arc between the points).
inline CqPolyElement* NewArc(double x1, double y1, double x2, double y2, double radius,
                             double length, double sta) {
  auto* e = new CqPolyElement();
  DT_Punkt s(x1, y1, 0.0), en(x2, y2, 0.0);
  e->StartPoint(&s);
  e->EndPoint(&en);
  SetValue(&CqPolyElement::StartRadius, e, radius);
  SetValue(&CqPolyElement::EndRadius, e, radius);
  SetValue(&CqPolyElement::Length, e, length);
  SetValue(&CqPolyElement::StartSTA, e, sta);
  SetValue(&CqPolyElement::EndSTA, e, sta + length);
  return e;
}

}  // namespace geometry::testing
