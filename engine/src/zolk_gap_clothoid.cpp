// Tangent constructions of the gap element with a clothoid neighbour. The
// clothoid's centre locus has no closed form: it is sampled (at most 21
// samples per table) and the crossing is refined by narrowing the bracket,
// a bounded number of times.
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// How many samplings a clothoid construction may run before it gives up.
constexpr int kMaxSamplings = 50;

struct Locus {
  double cy = 0, cx = 0;  // carried centre (or run end for a gap straight)
  double u = 0;           // direction of the locus line
  double w = 0;           // direction at the run end
  double tilt = 0;
};

// The straight side's carried centre of the gap element and its locus
// direction (the straight neighbour placed with length 0).
Locus StraightLocus(int32_t n, bool before, int32_t g) {
  Locus l;
  double py, px, t0, o;
  if (before) {
    py = R(n, 5);
    px = R(n, 6);
    t0 = R(n, 19);
    o = R(n, 8);
  } else {
    py = R(n, 9);
    px = R(n, 10);
    t0 = R(n, 20);
    o = R(n, 12);
  }
  const double fy = py + o * std::cos(t0), fx = px - o * std::sin(t0);
  if (R(n, 12) != R(n, 8)) l.tilt = std::atan2(R(n, 12) - R(n, 8), R(n, 22));
  l.u = t0 + l.tilt;
  const int32_t run = before ? 1001 : 1002;
  const double ey = fy + R(run, 22) * std::sin(l.u) + R(run, 23) * std::cos(l.u);
  const double ex = fx + R(run, 22) * std::cos(l.u) - R(run, 23) * std::sin(l.u);
  l.w = l.u + R(run, 24);
  l.cy = ey + R(g, 2) * std::cos(l.w);
  l.cx = ex - R(g, 2) * std::sin(l.w);
  return l;
}

double P0Err(double y, double x, int32_t g) {
  return Dist(R(1006, 22), R(1006, 23), y, x) - std::fabs(R(g, 2));
}

// Narrows the bracket around the sample interval that ends at column c of
// an n-column table, keeping a third of the neighbouring intervals.
void NarrowAround(int32_t c, int32_t n) {
  R(1004, 2) = c == 3 ? R(1001, 1) : R(1001, c - 2) - (R(1001, c - 2) - R(1001, c - 4)) / 3.0;
  R(1004, 3) = c == n ? R(1001, n) : R(1001, c) + (R(1001, c + 2) - R(1001, c)) / 3.0;
}

}  // namespace

void ZolkGapLineClothoid(int32_t& a, int32_t& b, int32_t& g) {
  const bool clothoidIsA = R(a, 4) != 0.0 && R(a, 2) != R(a, 3);
  const int32_t k = clothoidIsA ? a : b;
  const int32_t s = clothoidIsA ? b : a;
  const int32_t run = clothoidIsA ? 1001 : 1002;
  if (R(g, 2) == 0.0) {
    // A gap straight between a straight and a clothoid: the clothoid must
    // turn by the angle between the two runs' end directions.
    const Locus ls = StraightLocus(s, !clothoidIsA, g);
    const double am = R(k, 4);
    const double sideK = Sgn(R(k, 2) + R(k, 3));
    const double t0 = clothoidIsA ? R(k, 19) : R(k, 20);
    double delta = ZolkFoldAngle((ls.w - R(run, 24) - t0) * sideK * (clothoidIsA ? 1.0 : -1.0));
    const double tau1 = R(k, 2) != 0.0 ? (am / R(k, 2)) * (am / R(k, 2)) / 2.0 : 0.0;
    const double tau2 = R(k, 3) != 0.0 ? (am / R(k, 3)) * (am / R(k, 3)) / 2.0 : 0.0;
    if (!(delta > 0.0) || std::fabs(delta) > std::fabs(tau2 - tau1) || am == 0.0) {
      Msg(24, R(k, 1), delta * kGonPerRad, R(k, 2) + R(k, 3) < 0.0 ? -1.0 : 1.0);
      I = 1000;
      return;
    }
    const double tau = std::fmin(tau1, tau2) + std::fabs(delta);
    const double lk = std::fabs(OriginDistance(am, std::fabs(R(k, 2))) - am * std::sqrt(2.0 * tau));
    // The straight's length: where the clothoid's new end tangent meets the
    // straight side's line, measured along it.
    RowCopy saved;
    saved.Save(k, 5, 24);
    R(k, 7) = lk;
    R(k, 17) = R(k, 19);
    ZolkElementEnd(k, 1);
    const double d = R(k, 22);
    const double yy = R(k, 19) + R(run, 22) * std::sin(d) + R(run, 23) * std::cos(d);
    const double xx = R(k, 20) + R(run, 22) * std::cos(d) - R(run, 23) * std::sin(d);
    const double outK7 = R(k, 7), outK11 = R(k, 11);
    saved.Restore(k, 5, 24);
    double len = (yy - ls.cy) * std::sin(ls.u) + (xx - ls.cx) * std::cos(ls.u);
    if (clothoidIsA) len = -len;
    if (clothoidIsA) {
      R(1003, 22) = outK7;
      R(1003, 23) = len * std::cos(ls.tilt);
    } else {
      R(1003, 22) = len * std::cos(ls.tilt);
      R(1003, 23) = outK11;
    }
    return;
  }

  const Locus ls = StraightLocus(s, !clothoidIsA, g);
  const double am = R(k, 4);
  RowCopy saved;
  saved.Save(k, 5, 24);
  int32_t mode = 1;
  double len = 0.0;
  bool done = false;
  for (int sampling = 0; sampling < kMaxSamplings && !done; ++sampling) {
    int32_t n = 1001;
    ZolkSampleClothoid(k, g, n, mode);
    mode = 2;
    for (int32_t c = 1; c <= n; c += 2)
      R(1007, c) = std::cos(ls.u) * (R(1002, c) - ls.cy) - std::sin(ls.u) * (R(1003, c) - ls.cx);
    int32_t best = 0;
    double bestErr = 0.0, bestS = 0.0;
    for (int32_t c = 3; c <= n; c += 2) {
      if (!(R(1007, c - 2) * R(1007, c) <= 0.0)) continue;
      const double dy = R(1002, c) - R(1002, c - 2), dx = R(1003, c) - R(1003, c - 2);
      const double q = std::sqrt(dy * dy + dx * dx);
      if (!(q > 0.0)) continue;
      const double bb = q * R(1007, c - 2) / (R(1007, c - 2) - R(1007, c));
      const double xy = R(1002, c - 2) + bb / q * dy, xx = R(1003, c - 2) + bb / q * dx;
      const double err = std::fabs(P0Err(xy, xx, g));
      const double sc = R(1001, c - 2) + bb * (R(1001, c) - R(1001, c - 2)) / q;
      R(1006, c) = sc;
      if (best == 0 || err <= bestErr) {
        best = c;
        bestErr = err;
        bestS = sc;
      }
    }
    if (best == 0) {
      ZolkFindBracket(1001, n, k, 0);
      if (I == 1000) {
        saved.Restore(k, 5, 24);
        return;
      }
      continue;
    }
    R(k, 7) = std::fabs(OriginDistance(am, std::fabs(R(k, 2))) - bestS);
    R(k, 17) = R(k, 19);
    ZolkElementEnd(k, 1);
    const double d = R(k, 22);
    const double yy = R(k, 19) + R(run, 22) * std::sin(d) + R(run, 23) * std::cos(d);
    const double xx = R(k, 20) + R(run, 22) * std::cos(d) - R(run, 23) * std::sin(d);
    const double d2 = d + R(run, 24);
    R(1003, 22) = R(k, 7);
    R(1003, 23) = R(k, 11);
    saved.Restore(k, 5, 24);
    const double cy = yy + R(g, 2) * std::cos(d2), cx = xx - R(g, 2) * std::sin(d2);
    const double gdev = std::fabs((cy - ls.cy) * std::cos(ls.u) - (cx - ls.cx) * std::sin(ls.u));
    if (gdev >= kHalfMm) {
      NarrowAround(best, n);
      continue;
    }
    len = (cy - ls.cy) * std::sin(ls.u) + (cx - ls.cx) * std::cos(ls.u);
    done = true;
  }
  if (!done) {
    // No crossing close enough after the allowed samplings.
    double dev = R(1007, 1);
    Msg(21, R(k, 1), dev, 0.0);
    I = 1000;
    return;
  }
  if (clothoidIsA) {
    len = -len;
    R(1003, 23) = len * std::cos(ls.tilt);
  } else {
    R(1003, 22) = len * std::cos(ls.tilt);
  }
}

void ZolkGapArcClothoid(int32_t& a, int32_t& b, int32_t& g) {
  const bool clothoidIsA = R(a, 4) != 0.0 && R(a, 2) != R(a, 3);
  const int32_t k = clothoidIsA ? a : b;
  const int32_t c = clothoidIsA ? b : a;
  const int32_t runK = clothoidIsA ? 1001 : 1002;
  const int32_t runC = clothoidIsA ? 1002 : 1001;
  const double am = R(k, 4);
  const double sc = Sgn(R(c, 2));
  const double zy = R(c, 15), zx = R(c, 16);
  // The arc side's run end and the carried centre of the gap element.
  const double t0 = clothoidIsA ? R(c, 20) : R(c, 19);
  const double py0 = clothoidIsA ? R(c, 9) : R(c, 5), px0 = clothoidIsA ? R(c, 10) : R(c, 6);
  const double off = R(c, 8) + R(runC, 23);
  const double ecy = py0 + off * std::cos(t0) + R(runC, 22) * std::sin(t0);
  const double ecx = px0 - off * std::sin(t0) + R(runC, 22) * std::cos(t0);
  const double wc = t0 + R(runC, 24);
  if (R(g, 2) == 0.0 || am == 0.0) {
    // A gap straight between an arc and a clothoid is not constructed.
    Msg(21, R(k, 1), 0.0, 1.0);
    I = 1000;
    return;
  }
  const double pcy = ecy + R(g, 2) * std::cos(wc), pcx = ecx - R(g, 2) * std::sin(wc);
  const double rho = Dist(zy, zx, pcy, pcx);
  RowCopy saved;
  saved.Save(k, 5, 24);
  int32_t mode = 1;
  for (int cycle = 1; cycle <= kMaxSamplings; ++cycle) {
    int32_t n = 1001;
    ZolkSampleClothoid(k, g, n, mode);
    mode = 2;
    for (int32_t cc = 1; cc <= n; cc += 2)
      R(1007, cc) = Dist(R(1002, cc), R(1003, cc), zy, zx) - rho;
    bool kept = false, refine = false;
    int32_t keptC = 0;
    double keptS = 0.0, keptY = 0.0, keptX = 0.0;
    for (int32_t cc = 3; cc <= n; cc += 2) {
      if (!(R(1007, cc - 2) * R(1007, cc) < 0.0 || (cycle == 1 && R(1007, cc) >= 0.0))) continue;
      ZolkCircleChord(c, rho, cc);
      if (I == 1) continue;
      if (I == 3) {
        NarrowAround(cc, n);
        refine = true;
        break;
      }
      if (I == 2) {
        const double sNew = R(1004, 23), yNew = R(1003, 23), xNew = R(1003, 24);
        if (!kept || std::fabs(P0Err(yNew, xNew, g)) < std::fabs(P0Err(keptY, keptX, g))) {
          kept = true;
          keptC = cc;
          keptS = sNew;
          keptY = yNew;
          keptX = xNew;
        }
      }
    }
    I = 0;
    if (refine) continue;
    if (cycle == 1 || !kept) {
      ZolkFindBracket(1001, n, k, 0);
      if (I == 1000) {
        if (!kept) {
          saved.Restore(k, 5, 24);
          return;
        }
        I = 0;
      }
      if (!kept) continue;
    }
    if (cycle == 1) {
      int32_t bs = 0;
      if (R(1001, 2) > std::fabs(R(1007, 1)))
        bs = 1;
      else if (!(R(1001, n - 1) < std::fabs(R(1007, n))))
        bs = n;
      const int32_t bInterval = bs == 1 ? 3 : bs;
      if (bs != 0 && bInterval != keptC &&
          !(std::fabs(P0Err(keptY, keptX, g)) < std::fabs(P0Err(R(1002, bs), R(1003, bs), g)))) {
        keptS = R(1001, bs);
        keptC = bInterval;
      }
    }
    R(k, 7) = std::fabs(OriginDistance(am, std::fabs(R(k, 2))) - keptS);
    R(k, 17) = R(k, 19);
    ZolkElementEnd(k, 1);
    const double d = R(k, 22);
    const double yy = R(k, 19) + R(runK, 22) * std::sin(d) + R(runK, 23) * std::cos(d);
    const double xx = R(k, 20) + R(runK, 22) * std::cos(d) - R(runK, 23) * std::sin(d);
    const double d2 = d + R(runK, 24);
    R(1003, 22) = R(k, 7);
    R(1003, 23) = R(k, 11);
    saved.Restore(k, 5, 24);
    const double cy = yy + R(g, 2) * std::cos(d2), cx = xx - R(g, 2) * std::sin(d2);
    const double rho2 = Dist(cy, cx, zy, zx);
    if (std::fabs(rho - rho2) <= kHalfMm) {
      double delta = (Bearing(zy, zx, pcy, pcx) - Bearing(zy, zx, cy, cx)) * sc;
      if (clothoidIsA) {
        R(1003, 23) = ZolkFoldAngle(delta) * std::fabs(R(c, 2));
      } else {
        delta = -delta;
        R(1003, 22) = ZolkFoldAngle(delta) * std::fabs(R(c, 2));
      }
      return;
    }
    NarrowAround(keptC, n);
  }
  saved.Restore(k, 5, 24);
  Msg(21, R(k, 1), R(1007, 1), 1.0);
  I = 1000;
}

namespace {

// One sampled centre curve of the gap element, carried from a clothoid
// neighbour: distances from the clothoid's origin and the centre points.
struct CentreCurve {
  int32_t n = 0;
  double s[22] = {}, y[22] = {}, x[22] = {};
  double lo = 0, hi = 0;  // the bracket of the next sampling
};

void SampleCentres(int32_t k, int32_t g, int32_t mode, CentreCurve& cc) {
  if (mode != 1) {
    R(1004, 2) = cc.lo;
    R(1004, 3) = cc.hi;
  }
  int32_t n = 1001;
  ZolkSampleClothoid(k, g, n, mode);
  cc.n = (n + 1) / 2;
  for (int32_t i = 0; i < cc.n; ++i) {
    cc.s[i] = R(1001, 2 * i + 1);
    cc.y[i] = R(1002, 2 * i + 1);
    cc.x[i] = R(1003, 2 * i + 1);
  }
}

// Centre of the gap element when clothoid k is cut at distance dist from
// its origin; its part and remaining lengths in part, rest.
void CentreAt(int32_t k, int32_t g, int32_t run, double dist, const RowCopy& saved, double& cy,
              double& cx, double& part, double& rest) {
  saved.Restore(k, 5, 24);
  R(k, 7) = std::fabs(OriginDistance(R(k, 4), std::fabs(R(k, 2))) - dist) + 1e-9;
  R(k, 17) = R(k, 19);
  ZolkElementEnd(k, 1);
  const double d = R(k, 22);
  const double yy = R(k, 19) + R(run, 22) * std::sin(d) + R(run, 23) * std::cos(d);
  const double xx = R(k, 20) + R(run, 22) * std::cos(d) - R(run, 23) * std::sin(d);
  const double d2 = d + R(run, 24);
  cy = yy + R(g, 2) * std::cos(d2);
  cx = xx - R(g, 2) * std::sin(d2);
  part = R(k, 7);
  rest = R(k, 11);
  saved.Restore(k, 5, 24);
}

}  // namespace

void ZolkGapClothoidClothoid(int32_t& a, int32_t& b, int32_t& g) {
  if (R(g, 2) == 0.0 || R(a, 4) == 0.0 || R(b, 4) == 0.0) {
    // A gap straight between two clothoids is not constructed.
    Msg(25, R(a, 1), 0.0, 0.0);
    I = 1000;
    return;
  }
  R(a, 17) = R(a, 19);
  R(b, 18) = R(b, 20);
  RowCopy savedA, savedB;
  savedA.Save(a, 5, 24);
  savedB.Save(b, 5, 24);
  CentreCurve ca, cb;
  SampleCentres(a, g, 1, ca);
  SampleCentres(b, g, 1, cb);
  auto range = [](int32_t k, double& lo, double& hi) {
    const double d2 = std::fabs(OriginDistance(R(k, 4), R(k, 2)));
    const double d3 = std::fabs(OriginDistance(R(k, 4), R(k, 3)));
    lo = std::fmin(d2, d3);
    hi = std::fmax(d2, d3);
  };
  double loA, hiA, loB, hiB;
  range(a, loA, hiA);
  range(b, loB, hiB);

  // Seeds: every crossing of the two sampled centre curves, and the sample
  // pairs that lie closest together (the coarse curves may miss a crossing
  // where they run nearly side by side).
  struct Seed {
    double sa, sb;
  };
  Seed seeds[64];
  int32_t nSeeds = 0;
  bool anyCrossing = false;
  for (int32_t i = 0; i + 1 < ca.n; ++i) {
    const double uy = ca.y[i + 1] - ca.y[i], ux = ca.x[i + 1] - ca.x[i];
    for (int32_t j = 0; j + 1 < cb.n; ++j) {
      const double vy = cb.y[j + 1] - cb.y[j], vx = cb.x[j + 1] - cb.x[j];
      const double den = ux * vy - uy * vx;
      if (den == 0.0 || !Finite(den)) continue;
      const double wy = cb.y[j] - ca.y[i], wx = cb.x[j] - ca.x[i];
      const double ta = (wx * vy - wy * vx) / den;
      const double tb = (wx * uy - wy * ux) / den;
      if (!(ta >= 0.0 && ta <= 1.0 && tb >= 0.0 && tb <= 1.0)) continue;
      anyCrossing = true;
      if (nSeeds < 48)
        seeds[nSeeds++] = {ca.s[i] + ta * (ca.s[i + 1] - ca.s[i]),
                           cb.s[j] + tb * (cb.s[j + 1] - cb.s[j])};
    }
  }
  {
    // The kNear closest sample pairs, kept sorted by their distance.
    constexpr int32_t kNear = 8;
    int32_t ni[kNear] = {}, nj[kNear] = {};
    double nd[kNear] = {};
    int32_t nn = 0;
    for (int32_t i = 0; i < ca.n; ++i)
      for (int32_t j = 0; j < cb.n; ++j) {
        const double dd = Dist(ca.y[i], ca.x[i], cb.y[j], cb.x[j]);
        if (!Finite(dd)) continue;
        if (nn == kNear && dd >= nd[kNear - 1]) continue;
        int32_t pos = nn < kNear ? nn++ : kNear - 1;
        while (pos > 0 && nd[pos - 1] > dd) {
          nd[pos] = nd[pos - 1];
          ni[pos] = ni[pos - 1];
          nj[pos] = nj[pos - 1];
          --pos;
        }
        nd[pos] = dd;
        ni[pos] = i;
        nj[pos] = j;
      }
    for (int32_t q = 0; q < nn && nSeeds < 64; ++q) seeds[nSeeds++] = {ca.s[ni[q]], cb.s[nj[q]]};
  }

  // Each seed starts a damped Newton iteration on both cut distances; of
  // the solutions found, the one whose circle passes closest to P0 is taken.
  bool found = false;
  double bestErr = 0.0, bestPartA = 0.0, bestRestB = 0.0;
  for (int32_t q = 0; q < nSeeds; ++q) {
    double sa = seeds[q].sa, sb = seeds[q].sb;
    for (int it = 0; it < 30; ++it) {
      double ay, ax, by, bx, partA, restA, partB, restB;
      CentreAt(a, g, 1001, sa, savedA, ay, ax, partA, restA);
      CentreAt(b, g, 1002, sb, savedB, by, bx, partB, restB);
      const double fy = ay - by, fx = ax - bx;
      if (!Finite(fy) || !Finite(fx)) break;
      if (std::sqrt(fy * fy + fx * fx) < kHalfMm) {
        const double err = std::fabs(P0Err(ay, ax, g));
        if (!found || err < bestErr) {
          found = true;
          bestErr = err;
          bestPartA = partA;
          bestRestB = restB;
        }
        break;
      }
      // Numerical derivatives of both centre curves.
      const double ha = 1e-4 * std::fmax(1.0, sa), hb = 1e-4 * std::fmax(1.0, sb);
      double ay2, ax2, by2, bx2, t0, t1, t2, t3;
      CentreAt(a, g, 1001, sa + ha, savedA, ay2, ax2, t0, t1);
      CentreAt(b, g, 1002, sb + hb, savedB, by2, bx2, t2, t3);
      const double j11 = (ay2 - ay) / ha, j21 = (ax2 - ax) / ha;
      const double j12 = -(by2 - by) / hb, j22 = -(bx2 - bx) / hb;
      const double det = j11 * j22 - j12 * j21;
      if (det == 0.0 || !Finite(det)) break;
      const double da = (-fy * j22 + fx * j12) / det;
      const double db = (-fx * j11 + fy * j21) / det;
      // Damped step: halve it until the mismatch shrinks.
      const double f0 = std::sqrt(fy * fy + fx * fx);
      bool moved = false;
      double lambda = 1.0;
      for (int half = 0; half < 12 && !moved; ++half, lambda /= 2.0) {
        const double na = std::fmin(hiA, std::fmax(loA, sa + lambda * da));
        const double nb = std::fmin(hiB, std::fmax(loB, sb + lambda * db));
        double qy, qx, ry, rx, u0, u1, u2, u3;
        CentreAt(a, g, 1001, na, savedA, qy, qx, u0, u1);
        CentreAt(b, g, 1002, nb, savedB, ry, rx, u2, u3);
        const double f1 = std::sqrt((qy - ry) * (qy - ry) + (qx - rx) * (qx - rx));
        if (f1 < f0) {
          sa = na;
          sb = nb;
          moved = true;
        }
      }
      if (!moved) break;
    }
  }
  savedA.Restore(a, 5, 24);
  savedB.Restore(b, 5, 24);
  if (found) {
    R(1003, 22) = bestPartA;
    R(1003, 23) = bestRestB;
    return;
  }
  if (!anyCrossing) {
    Msg(22, R(a, 1), ca.s[0], ca.s[ca.n - 1]);
    Msg(23, R(b, 1), cb.s[0], cb.s[cb.n - 1]);
  }
  I = 1000;
}
