// Free-length kernels: the length of the free element K for which the
// chain laid from K's known end puts the far element K2 through its fixed
// point P = R(1006,22..23). The result goes to R(1003,22); I = 1000 marks a
// failure.
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// How many samplings a sampled search may run before it gives up.
constexpr int kMaxSamplings = 50;

struct Chain {
  double qy = 0, qx = 0;  // the run's far end
  double th = 0;          // its direction
};

Chain Lay(double q0y, double q0x, double theta) {
  Chain c;
  c.qy = q0y + R(1001, 22) * std::sin(theta) + R(1001, 23) * std::cos(theta);
  c.qx = q0x + R(1001, 22) * std::cos(theta) - R(1001, 23) * std::sin(theta);
  c.th = theta + R(1001, 24);
  return c;
}

// Known end of K moved by its offset to the right.
void KnownEnd(int32_t k, int32_t d, double& theta, double& q0y, double& q0x) {
  if (d >= 0) {
    theta = R(k, 19);
    q0y = R(k, 5) + R(k, 8) * std::cos(theta);
    q0x = R(k, 6) - R(k, 8) * std::sin(theta);
  } else {
    theta = R(k, 20);
    q0y = R(k, 9) + R(k, 12) * std::cos(theta);
    q0x = R(k, 10) - R(k, 12) * std::sin(theta);
  }
}

// Places clothoid K2 at the chain end, then its origin and axis.
void PlaceClothoid(int32_t k2, int32_t d, const Chain& ch) {
  const int32_t nb = k2 + d;
  const int32_t c1 = d >= 0 ? 5 : 9;
  const double keep1 = R(nb, c1), keep2 = R(nb, c1 + 1);
  if (d >= 0) {
    R(k2, 5) = ch.qy;
    R(k2, 6) = ch.qx;
  } else {
    R(k2, 9) = ch.qy;
    R(k2, 10) = ch.qx;
    R(k2, 18) = ch.th;
  }
  R(k2, 17) = ch.th;
  ZolkPropagateRun(k2, k2, d >= 0 ? 1 : -1);
  R(nb, c1) = keep1;
  R(nb, c1 + 1) = keep2;
  ZolkClothoidPlace(k2);
}

void NarrowAround(int32_t c, int32_t n) {
  R(1004, 2) = c <= 3 ? R(1001, 1) : R(1001, c - 2) - (R(1001, c - 2) - R(1001, c - 4)) / 3.0;
  R(1004, 3) = c >= n ? R(1001, n) : R(1001, c) + (R(1001, c + 2) - R(1001, c)) / 3.0;
}

// Sampled search along clothoid K2 for the point whose signed deviation
// (computed by dev for a sample or point) changes sign. On success the
// accepted point is in R(K2,23..24) and true is returned; I = 1000 on
// failure.
template <typename Dev>
bool SearchClothoid(int32_t k2, int32_t d, double sel, Dev dev) {
  const double a2 = R(k2, 4);
  const double l0 = OriginDistance(a2, std::fabs(R(k2, 2)));
  const double le = d >= 0 ? l0 : OriginDistance(a2, std::fabs(R(k2, 3)));
  RowCopy saved;
  saved.Save(k2, 5, 24);
  int32_t mode = 1;
  for (int sampling = 0; sampling < kMaxSamplings; ++sampling) {
    int32_t n = 1001;
    ZolkSampleClothoid(k2, k2, n, mode);
    mode = 2;
    for (int32_t c = 1; c <= n; c += 2) R(1007, c) = dev(R(1002, c), R(1003, c));
    int32_t m = 0;
    double dStar = 0.0;
    for (int32_t c = 3; c <= n; c += 2) {
      if (!(R(1007, c - 2) * R(1007, c) <= 0.0)) continue;
      const double den = R(1007, c - 2) - R(1007, c);
      const double ds = den != 0.0
                            ? R(1001, c - 2) + R(1007, c - 2) * (R(1001, c) - R(1001, c - 2)) / den
                            : R(1001, c - 2);
      if (m == 0) {
        m = c;
        dStar = ds;
        continue;
      }
      const double e = std::fabs(R(1001, c) - le) - std::fabs(R(1001, m) - le);
      if ((sel < 0.0 && e <= 0.0) || (sel >= 0.0 && e >= 0.0)) {
        m = c;
        dStar = ds;
      }
    }
    if (m == 0) {
      ZolkFindBracket(1001, n, k2, 0);
      if (I == 1000) return false;
      continue;
    }
    R(k2, 7) = std::fabs(l0 - dStar);
    ZolkElementEnd(k2, 1);
    if (std::fabs(dev(R(k2, 23), R(k2, 24))) < kHalfMm) return true;
    saved.Restore(k2, 5, 24);
    NarrowAround(m, n);
  }
  Msg(21, R(k2, 1), R(1007, 1), 0.0);
  I = 1000;
  return false;
}

}  // namespace

void ZolkFreeStraight(int32_t& k, int32_t& k2, int32_t& d) {
  const double a = R(k, 12) != R(k, 8) ? std::atan2(R(k, 12) - R(k, 8), R(k, 22)) : 0.0;
  double theta, q0y, q0x;
  KnownEnd(k, d, theta, q0y, q0x);
  const double u = theta + a;
  const Chain ch = Lay(q0y, q0x, u);
  const double py = R(1006, 22), px = R(1006, 23), sel = R(1006, 24);
  const double su = std::sin(u), cu = std::cos(u);
  double t;
  if (R(k2, 2) != R(k2, 3)) {
    PlaceClothoid(k2, d, ch);
    auto dev = [&](double y, double x) { return cu * (y - py) - su * (x - px); };
    if (!SearchClothoid(k2, d, sel, dev)) return;
    t = su * (py - R(k2, 23)) + cu * (px - R(k2, 24));
  } else if (R(k2, 2) != 0.0) {
    const double r = R(k2, 2);
    double s = (py - ch.qy) * cu - (px - ch.qx) * su >= 0.0 ? d : -d;
    const double c2y = ch.qy + r * std::cos(ch.th), c2x = ch.qx - r * std::sin(ch.th);
    ZolkLineCircle(c2y, c2x, su, cu, r, py, px);
    // No place at all: the kernel fails, whatever the options say.
    if (I == 1000) return;
    s *= Sgn(r);
    if (sel != 0.0) s *= Sgn(sel);
    if (s >= 0.0) {
      R(1004, 23) = R(1003, 23);
      R(1004, 24) = R(1003, 24);
    }
    t = su * (R(1004, 23) - c2y) + cu * (R(1004, 24) - c2x);
  } else {
    double xy = py, xx = px;
    ZolkLineIntersection(xy, xx, su, cu, ch.qy, ch.qx, std::sin(ch.th), std::cos(ch.th));
    t = su * (py - xy) + cu * (px - xx);
  }
  R(1003, 22) = t * std::cos(std::fabs(a));
  if (d < 0) R(1003, 22) = -R(1003, 22);
  if (!Finite(R(1003, 22))) {
    Msg(21, R(k, 1), 0.0, 0.0);
    I = 1000;
  }
}

void ZolkFreeArc(int32_t& k, int32_t& k2, int32_t& d) {
  const double cy = R(k, 15), cx = R(k, 16);
  double theta, q0y, q0x;
  KnownEnd(k, d, theta, q0y, q0x);
  const Chain ch = Lay(q0y, q0x, theta);
  const double py = R(1006, 22), px = R(1006, 23), sel = R(1006, 24);
  const double rho = Dist(py, px, cy, cx);
  double phiX, phiT;
  if (R(k2, 2) != R(k2, 3)) {
    PlaceClothoid(k2, d, ch);
    // A point of K2 comes to P by a rotation about C when it lies on the
    // circle through P about C.
    auto dev = [&](double y, double x) { return Dist(y, x, cy, cx) - rho; };
    if (!SearchClothoid(k2, d, sel, dev)) return;
    phiX = Bearing(cy, cx, R(k2, 23), R(k2, 24));
    phiT = Bearing(cy, cx, py, px);
  } else if (R(k2, 2) != 0.0) {
    const double r = R(k2, 2);
    double s = Dist(ch.qy, ch.qx, cy, cx) >= rho ? 1.0 : -1.0;
    s *= Sgn(r) * d;
    if (sel != 0.0) s *= Sgn(sel);
    const double c2y = ch.qy + r * std::cos(ch.th), c2x = ch.qx - r * std::sin(ch.th);
    phiX = Bearing(cy, cx, c2y, c2x);
    ZolkCircleCircle(Dist(c2y, c2x, cy, cx), cy, cx, r, py, px);
    if (I == 1000) return;  // no place: failed, no length from stale cells
    const int32_t row = s <= 0.0 ? 1004 : 1003;
    phiT = Bearing(cy, cx, R(row, 23), R(row, 24));
  } else {
    phiT = Bearing(cy, cx, py, px);
    ZolkLineCircle(ch.qy, ch.qx, std::sin(ch.th), std::cos(ch.th), rho, cy, cx);
    if (I == 1000) return;
    const double st = std::sin(ch.th), ct = std::cos(ch.th);
    double e1 = st * (R(1003, 23) - ch.qy) + ct * (R(1003, 24) - ch.qx);
    double e2 = st * (R(1004, 23) - ch.qy) + ct * (R(1004, 24) - ch.qx);
    if (d < 0) {
      e1 = -e1;
      e2 = -e2;
    }
    const bool rear =
        e1 < 0.0 || (e2 >= 0.0 && (e2 <= e1 || sel >= 0.0) && (e1 <= e2 || sel != 0.0));
    const int32_t row = rear ? 1004 : 1003;
    phiX = Bearing(cy, cx, R(row, 23), R(row, 24));
  }
  const double phi = ZolkFoldAngle((phiT - phiX) * d * Sgn(R(k, 2)));
  R(1003, 22) = phi * std::fabs(R(k, 2));
  if (!Finite(R(1003, 22))) {
    Msg(21, R(k, 1), 0.0, 0.0);
    I = 1000;
  }
}

void ZolkFreeClothoid(int32_t& k, int32_t& k2, int32_t& d) {
  // A free clothoid: its part length is searched by evaluating the chain
  // end for trial lengths and bisecting the sign change of P's deviation
  // from the far element (bounded number of evaluations).
  const double am = R(k, 4);
  const double lmax = std::fabs(OriginDistance(am, R(k, 2)) - OriginDistance(am, R(k, 3)));
  RowCopy saved;
  saved.Save(k, 5, 24);
  R(k, 17) = R(k, 19);
  const double py = R(1006, 22), px = R(1006, 23);
  auto eval = [&](double x) {
    saved.Restore(k, 5, 24);
    R(k, 17) = R(k, 19);
    R(k, 7) = x;
    ZolkElementEnd(k, 1);
    const Chain ch = Lay(R(k, 19), R(k, 20), R(k, 22));
    double dev;
    if (R(k2, 2) == 0.0 && R(k2, 3) == 0.0) {
      dev = std::cos(ch.th) * (py - ch.qy) - std::sin(ch.th) * (px - ch.qx);
    } else if (R(k2, 2) == R(k2, 3)) {
      const double r = R(k2, 2);
      const double c2y = ch.qy + r * std::cos(ch.th), c2x = ch.qx - r * std::sin(ch.th);
      dev = Dist(py, px, c2y, c2x) - std::fabs(r);
    } else {
      dev = NAN;
    }
    saved.Restore(k, 5, 24);
    return dev;
  };
  // Searched forwards from the clothoid's known start only.
  if (!(lmax > 0.0) || !Finite(lmax) || R(k2, 2) != R(k2, 3) || d < 0) {
    Msg(25, R(k, 1), 0.0, 0.0);
    I = 1000;
    return;
  }
  constexpr int kSteps = 40;
  double prevX = kSingle1em4, prevF = eval(prevX);
  double lo = 0.0, hi = 0.0, flo = 0.0;
  bool bracket = false;
  for (int s = 1; s <= kSteps && !bracket; ++s) {
    const double x = lmax * s / kSteps;
    const double fx = eval(x);
    if (Finite(prevF) && Finite(fx) && prevF * fx <= 0.0) {
      lo = prevX;
      hi = x;
      flo = prevF;
      bracket = true;
    }
    prevX = x;
    prevF = fx;
  }
  if (!bracket) {
    Msg(25, R(k, 1), prevX, prevF);
    I = 1000;
    return;
  }
  double x = lo, fx = flo;
  for (int it = 0; it < 60; ++it) {
    x = (lo + hi) / 2.0;
    fx = eval(x);
    if (std::fabs(fx) < kHalfMm) break;
    if (fx * flo <= 0.0) {
      hi = x;
    } else {
      lo = x;
      flo = fx;
    }
  }
  if (!(std::fabs(fx) < kHalfMm)) {
    Msg(25, R(k, 1), x, fx);
    I = 1000;
    return;
  }
  R(1003, 22) = x;
  saved.Restore(k, 5, 24);
  R(k, 17) = R(k, 19);
}
