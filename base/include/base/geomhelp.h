#pragma once
// Small arithmetic helpers shared by the plane geometry classes of every
// subsystem. They mirror the tolerance comparisons of DT_Double and the
// direction rule of DT_Punkt::AngleTo on plain doubles, so that the geometry
// does not depend on the shared result values of the point class.
// Header-only and stateless: every deliverable that uses them, or builds the
// private construction classes in, gets its own inline copy; none of it is
// exported.
#include <cmath>

namespace geomhelp {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.283185307179586;

// DT_Double::Lik and friends: strict bounds.
inline bool Lik(double v, double x, double t) { return x - t < v && v < x + t; }
inline bool StorreEllerLik(double v, double x, double t) { return v > x || Lik(v, x, t); }
inline bool MindreEllerLik(double v, double x, double t) { return v < x || Lik(v, x, t); }
inline bool StorreEnn(double v, double x, double t) { return !MindreEllerLik(v, x, t); }
inline bool MindreEnn(double v, double x, double t) { return !StorreEllerLik(v, x, t); }

// Plan direction from a to b as DT_Punkt::AngleTo with mode 0 gives it:
// atan2, 0 for points that coincide in plan within 1e-9, and 2*pi added while
// the result is at or below -1e-9 (atan2 never needs more than one turn, and
// a NaN ends the loop at once).
inline double PlanDir(const double* a, const double* b) {
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  double r = 0.0;
  if (!Lik(std::fabs(dx) + std::fabs(dy), 0.0, 1e-9)) r = std::atan2(dy, dx);
  for (int i = 0; i < 4 && MindreEnn(r, 0.0, 1e-9); ++i) r += kTwoPi;
  return r;
}
inline double Dist3D(const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
inline double DistPlan(const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  return std::sqrt(dx * dx + dy * dy);
}
// Folds into [0, 2*pi) the way B_Vinkel::InitMellom0og2PI does; values of
// many turns are first reduced exactly with fmod so the loops stay short.
// NaN and infinity come back unchanged (callers test for them).
inline double Fold0To2Pi(double v) {
  if (!std::isfinite(v)) return v;
  if (std::fabs(v) > 1024.0 * kTwoPi) v = std::fmod(v, kTwoPi);
  while (v >= kTwoPi) v -= kTwoPi;
  while (v < 0.0) v += kTwoPi;
  if (Lik(v, kTwoPi, 1e-9)) v = 0.0;
  return v;
}

// The signed distance of B_Linje::DistTo3DLine on plain coordinates: of p
// from the line s->e, negative to the left; fot (may be NULL) receives the
// foot and paa (may be NULL) 1 when the foot lies on the segment.
inline double SignedDist3D(const double* s, const double* e, const double* p, double* fot,
                           int* paa) {
  const double dL = std::fabs(e[0] - s[0]) + std::fabs(e[1] - s[1]) + std::fabs(e[2] - s[2]);
  const double dS = std::fabs(p[0] - s[0]) + std::fabs(p[1] - s[1]) + std::fabs(p[2] - s[2]);
  const double dE = std::fabs(p[0] - e[0]) + std::fabs(p[1] - e[1]) + std::fabs(p[2] - e[2]);
  const double* naer = nullptr;
  double d = 0.0;
  if (Lik(dL, 0.0, 1e-9)) {
    naer = s;
    d = Dist3D(s, p);
  } else if (Lik(dS, 0.0, 1e-9)) {
    naer = s;
  } else if (Lik(dE, 0.0, 1e-9)) {
    naer = e;
  }
  if (naer) {
    if (fot) {
      fot[0] = naer[0];
      fot[1] = naer[1];
      fot[2] = naer[2];
    }
    if (paa) *paa = 1;
    return d;
  }
  const double ux = e[0] - s[0], uy = e[1] - s[1], uz = e[2] - s[2];
  const double t = ((p[0] - s[0]) * ux + (p[1] - s[1]) * uy + (p[2] - s[2]) * uz) /
                   (ux * ux + uy * uy + uz * uz);
  const double f[3] = {s[0] + t * ux, s[1] + t * uy, s[2] + t * uz};
  d = Dist3D(f, p);
  if (ux * (p[1] - s[1]) - uy * (p[0] - s[0]) > 0) d = -d;  // left of start->end
  if (paa) {
    const double dot = (s[0] - f[0]) * (e[0] - f[0]) + (s[1] - f[1]) * (e[1] - f[1]) +
                       (s[2] - f[2]) * (e[2] - f[2]);
    *paa = dot >= 5e-9 ? 0 : 1;
  }
  if (fot) {
    fot[0] = f[0];
    fot[1] = f[1];
    fot[2] = f[2];
  }
  return d;
}

}  // namespace geomhelp
