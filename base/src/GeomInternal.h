#pragma once
// Helpers of the base library's own geometry on plain coordinates, beside
// the shared ones of <base/geomhelp.h>; not part of any public header.
#include <base/geomhelp.h>

namespace geomhelp {

// B_Sirkel2::BuepunkterPaaBuen on plain coordinates: which of the points S
// and E lie on the arc about m between the tangent points t1 and t2, where
// side is the signed distance of m from t1->t2. 1 S, 2 E, 3 both, 4 neither.
inline int PunkterPaaBuen(const double* m, const double* t1, const double* t2, double side,
                          const double* S, const double* E) {
  const double g1 = SignedDist3D(m, t1, S, nullptr, nullptr);
  const double g2 = SignedDist3D(m, t2, S, nullptr, nullptr);
  const double g3 = SignedDist3D(m, t1, E, nullptr, nullptr);
  const double g4 = SignedDist3D(m, t2, E, nullptr, nullptr);
  bool s, e;
  if (side > 0) {
    s = g1 >= 0 && g2 <= 0;
    e = g3 >= 0 && g4 <= 0;
  } else {
    s = g1 <= 0 && g2 >= 0;
    e = g3 <= 0 && g4 >= 0;
  }
  if (s && e) return 3;
  if (s) return 1;
  if (e) return 2;
  return 4;
}

// B_Linje::GetPosI_X on plain coordinates: the y of segment a-b at x, or
// false when x lies outside (a.x, b.x) widened by tol on both sides.
inline bool YVedX(const double* a, const double* b, double x, double tol, double* y) {
  if (b[0] < a[0]) {
    const double* t = a;
    a = b;
    b = t;
  }
  if (MindreEnn(x, a[0], tol) || StorreEnn(x, b[0], tol)) return false;
  const double dx = b[0] - a[0];
  *y = dx == 0.0 ? b[1] : a[1] + (x - a[0]) * (b[1] - a[1]) / dx;
  return true;
}

}  // namespace geomhelp
