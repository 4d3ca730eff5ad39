#pragma once
// Small element lists for the element-list tests.
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <survey/TierTabElementSporop.h>

namespace survey_test {

// An element from (x1, y1) to (x2, y2) with the radii, length and stations.
template <typename Element = TierTabElementSporop>
Element* MakeElement(double x1, double y1, double x2, double y2, double r1 = 0.0, double r2 = 0.0,
                     double length = -1.0, double station = 0.0) {
  auto* e = new Element();
  DT_Punkt a(x1, y1, 0.0);
  DT_Punkt b(x2, y2, 0.0);
  e->StartPoint(&a);
  e->EndPoint(&b);
  DT_Double s1(r1), s2(r2);
  e->StartRadius(&s1);
  e->EndRadius(&s2);
  if (length < 0.0)
    e->CalcLength(1);
  else {
    DT_Double l(length);
    e->Length(&l);
  }
  DT_Double st(station), en(station + e->Length()->Get());
  e->StartSTA(&st);
  e->EndSTA(&en);
  return e;
}

// A tier-table element with the kind's radii along x, its cants and speed.
inline TierTabElementSporop* Cants(double r1, double r2, double length, double station,
                                   double calcStart, double calcEnd, int speed = 0) {
  TierTabElementSporop* e =
      MakeElement(station, 0.0, station + length, 0.0, r1, r2, length, station);
  e->calcStartCant.Init(calcStart);
  e->calcEndCant.Init(calcEnd);
  e->speed.Init(speed);
  return e;
}

inline void SetParameter(CqPolyElement* e, double a) {
  DT_Double v(a);
  e->TransParameter(&v);
}

}  // namespace survey_test
