#pragma once
// Elements of a profile-plane alignment for the tests: from (x1, y1) to
// (x2, y2) with a radius (0: a straight), the length from the geometry and
// the stations from station on.
#include <geometry/CqPolyElement.h>

namespace survey::testing {

inline CqPolyElement* ProfileElement(double x1, double y1, double x2, double y2, double radius,
                                     double station = 0.0) {
  auto* e = new CqPolyElement();
  DT_Punkt a(x1, y1, 0.0), b(x2, y2, 0.0);
  e->StartPoint(&a);
  e->EndPoint(&b);
  DT_Double r(radius);
  e->StartRadius(&r);
  e->EndRadius(&r);
  e->CalcLength(1);
  DT_Double s(station), t(station + e->Length()->Get());
  e->StartSTA(&s);
  e->EndSTA(&t);
  return e;
}

}  // namespace survey::testing
