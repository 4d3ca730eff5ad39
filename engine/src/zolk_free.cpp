// Free-length kernels: the length of the free element K for which the
// chain laid from K's known end puts the far element K2 through its fixed
// point P = R(1006,22..23). The result goes to R(1003,22); I = kFailed marks a
// failure.
#include "zolk_free.h"

#include "zolk_class.h"
#include "zolk_gap.h"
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
  c.qy = q0y + R(kRowForwardRun, kColAlong) * std::sin(theta) +
         R(kRowForwardRun, kColAcross) * std::cos(theta);
  c.qx = q0x + R(kRowForwardRun, kColAlong) * std::cos(theta) -
         R(kRowForwardRun, kColAcross) * std::sin(theta);
  c.th = theta + R(kRowForwardRun, kColTurn);
  return c;
}

// Known end of K moved by its offset to the right.
void KnownEnd(int32_t k, int32_t d, double& theta, double& q0y, double& q0x) {
  if (d >= 0) {
    theta = R(k, kColRefDirStart);
    q0y = R(k, kColStartY) + R(k, kColOffsetStart) * std::cos(theta);
    q0x = R(k, kColStartX) - R(k, kColOffsetStart) * std::sin(theta);
  } else {
    theta = R(k, kColRefDirEnd);
    q0y = R(k, kColEndY) + R(k, kColOffsetEnd) * std::cos(theta);
    q0x = R(k, kColEndX) - R(k, kColOffsetEnd) * std::sin(theta);
  }
}

// Places clothoid K2 at the chain end, then its origin and axis.
void PlaceClothoid(int32_t k2, int32_t d, const Chain& ch) {
  if (d >= 0) {
    R(k2, kColStartY) = ch.qy;
    R(k2, kColStartX) = ch.qx;
  } else {
    R(k2, kColEndY) = ch.qy;
    R(k2, kColEndX) = ch.qx;
    R(k2, kColDirEnd) = ch.th;
  }
  R(k2, kColDirStart) = ch.th;
  ZolkLayAlone(k2, d);
  ZolkClothoidPlace(k2);
}

void NarrowAround(int32_t c, int32_t n) {
  R(kRowBracket, kColBracketLow) =
      c <= 3
          ? R(kRowSampleDist, 1)
          : R(kRowSampleDist, c - 2) - (R(kRowSampleDist, c - 2) - R(kRowSampleDist, c - 4)) / 3.0;
  R(kRowBracket, kColBracketHigh) =
      c >= n ? R(kRowSampleDist, n)
             : R(kRowSampleDist, c) + (R(kRowSampleDist, c + 2) - R(kRowSampleDist, c)) / 3.0;
}

// On the first sampling a crossing may sit just beyond the table's ends,
// where the end deviation is within the sample spacing: the interval to
// offer for it (3 at the start, n at the end), or 0 when neither end is
// close enough.
int32_t EndBracketColumn(int32_t n) {
  if (R(kRowSampleDist, 2) > std::fabs(R(kRowDeviation, 1))) return 3;
  if (std::fabs(R(kRowDeviation, n)) <= R(kRowSampleDist, n - 1)) return n;
  return 0;
}

// Sampled search along clothoid K2 for the point whose signed deviation
// (computed by dev for a sample or point) changes sign. On success the
// accepted point is in R(K2,23..24) and true is returned; I = kFailed on
// failure.
template <typename Dev>
bool SearchClothoid(int32_t k2, int32_t d, double sel, Dev dev) {
  const double a2 = R(k2, kColParameter);
  const double l0 = OriginDistance(a2, std::fabs(R(k2, kColRadiusStart)));
  const double le = d >= 0 ? l0 : OriginDistance(a2, std::fabs(R(k2, kColRadiusEnd)));
  RowCopy saved;
  saved.Save(k2, 5, 24);
  int32_t mode = 1;
  for (int sampling = 0; sampling < kMaxSamplings; ++sampling) {
    int32_t n = kRowSampleDist;
    ZolkSampleClothoid(k2, k2, n, mode);
    mode = 2;
    for (int32_t c = 1; c <= n; c += 2)
      R(kRowDeviation, c) = dev(R(kRowSampleY, c), R(kRowSampleX, c));
    int32_t m = 0;
    double dStar = 0.0;
    for (int32_t c = 3; c <= n; c += 2) {
      if (!(R(kRowDeviation, c - 2) * R(kRowDeviation, c) <= 0.0)) continue;
      const double den = R(kRowDeviation, c - 2) - R(kRowDeviation, c);
      const double ds = den != 0.0 ? R(kRowSampleDist, c - 2) +
                                         R(kRowDeviation, c - 2) *
                                             (R(kRowSampleDist, c) - R(kRowSampleDist, c - 2)) / den
                                   : R(kRowSampleDist, c - 2);
      if (m == 0) {
        m = c;
        dStar = ds;
        continue;
      }
      const double e = std::fabs(R(kRowSampleDist, c) - le) - std::fabs(R(kRowSampleDist, m) - le);
      if ((sel < 0.0 && e <= 0.0) || (sel >= 0.0 && e >= 0.0)) {
        m = c;
        dStar = ds;
      }
    }
    if (m == 0) {
      ZolkFindBracket(kRowSampleDist, n, k2, 0);
      if (I == kFailed) return false;
      continue;
    }
    R(k2, kColPartLength) = std::fabs(l0 - dStar);
    ZolkElementEnd(k2, 1);
    if (std::fabs(dev(R(k2, kColPointY), R(k2, kColPointX))) < kHalfMm) return true;
    saved.Restore(k2, 5, 24);
    NarrowAround(m, n);
  }
  Msg(21, R(k2, kColNumber), R(kRowDeviation, 1), 0.0);
  I = kFailed;
  return false;
}

// How a sampled circle search ends.
enum class CircleSearchEnd {
  kFound,          // the candidate was accepted
  kStopped,        // the evaluation ended the search (it set I)
  kBracketFailed,  // no crossing and no bracket left (I = kFailed)
  kExhausted,      // no accepted candidate within the samplings
};
// What the evaluation of a candidate asks for.
enum class CandidateVerdict { kAccept, kStop, kNarrow, kGiveUp };

// The sampled search shared by the free-length kernels: the clothoid
// `sampled` (as ZolkSampleClothoid takes it: negative for samples carried
// to the centre of K2) is sampled; each sample's deviation from the circle
// of radius `radius` about the centre of row `centreRow` (columns 15, 16)
// is kept in R(1007). The chords that cross the circle are cut with it;
// two crossings compete by key(column, distance, y, x, direction) as the
// selector asks, and on the first sampling a sample at an end of the table
// that lies within its bulge of the circle competes as well. The accepted
// candidate goes to evaluate(column, distance from the origin).
template <typename Key, typename Evaluate>
CircleSearchEnd CircleSearch(int32_t sampled, int32_t k2, int32_t centreRow, double radius,
                             double sel, Key key, Evaluate evaluate) {
  const int32_t bracketElement = sampled < 0 ? -sampled : sampled;
  const double cy = R(centreRow, kColCentreY), cx = R(centreRow, kColCentreX);
  int32_t mode = 1;
  for (int32_t sampling = 1; sampling <= kMaxSamplings; ++sampling) {
    int32_t n = kRowSampleDist;
    ZolkSampleClothoid(sampled, k2, n, mode);
    mode = 2;
    for (int32_t c = 1; c <= n; c += 2)
      R(kRowDeviation, c) = Dist(cy, cx, R(kRowSampleY, c), R(kRowSampleX, c)) - radius;
    bool have = false, atOnce = false, resample = false;
    int32_t m = 0;
    double dist = 0.0, candKey = 0.0;
    // A newcomer at distance dn (column c) replaces the candidate by its
    // key, as the selector asks.
    auto offer = [&](int32_t c, double dn, double y, double x, double dir) {
      const double kn = key(c, dn, y, x, dir);
      if (!have) {
        have = true;
        m = c;
        dist = dn;
        candKey = kn;
        return;
      }
      const double e = candKey - kn;
      if (e * sel <= 0.0 && (e <= 0.0 || sel != 0.0)) {
        m = c;
        dist = dn;
        candKey = kn;
      }
    };
    for (int32_t c = 3; c <= n; c += 2) {
      if (!(R(kRowDeviation, c - 2) * R(kRowDeviation, c) < 0.0 ||
            (sampling == 1 && R(kRowDeviation, c) >= 0.0)))
        continue;
      ZolkCircleChord(centreRow, radius, c);
      if (I == kChordResample) {
        m = c;
        resample = true;
        break;
      }
      if (I != kChordCrossed) continue;
      const double den = R(kRowDeviation, c - 2) - R(kRowDeviation, c);
      const double dir = den != 0.0 ? R(kRowSampleDir, c - 2) +
                                          R(kRowDeviation, c - 2) *
                                              (R(kRowSampleDir, c) - R(kRowSampleDir, c - 2)) / den
                                    : R(kRowSampleDir, c);
      const bool had = have;
      offer(c, R(kRowChordCrossing, kColChordCrossingDist), R(kRowCrossingPoint, kColPointY),
            R(kRowCrossingPoint, kColPointX), dir);
      if (had) {
        atOnce = true;
        break;
      }
    }
    if (resample) {
      I = 0;
      NarrowAround(m, n);
      continue;
    }
    if (!atOnce) {
      if (!have || sampling == 1) ZolkFindBracket(kRowSampleDist, n, bracketElement, 0);
      if (!have) {
        if (I == kFailed) return CircleSearchEnd::kBracketFailed;
        continue;
      }
      I = 0;
      if (sampling == 1) {
        const int32_t b = EndBracketColumn(n);
        if (b != 0 && b != m)
          offer(b, R(kRowSampleDist, b), R(kRowSampleY, b), R(kRowSampleX, b), R(kRowSampleDir, b));
      }
    }
    I = 0;
    switch (evaluate(m, dist)) {
      case CandidateVerdict::kAccept:
        return CircleSearchEnd::kFound;
      case CandidateVerdict::kStop:
        return CircleSearchEnd::kStopped;
      case CandidateVerdict::kGiveUp:
        return CircleSearchEnd::kExhausted;
      case CandidateVerdict::kNarrow:
        break;
    }
    NarrowAround(m, n);
  }
  return CircleSearchEnd::kExhausted;
}

// Sampled search along clothoid K2 for its point on the circle of radius
// rho about the centre of arc K: crossings compete by K2's length from its
// entry. On success the accepted point is in R(K2,23..24) (and
// R(1003,23..24)) and true is returned; I = kFailed on failure.
bool SearchClothoidOnCircle(int32_t k, int32_t k2, int32_t d, double sel, double rho) {
  const double cy = R(k, kColCentreY), cx = R(k, kColCentreX);
  const double a2 = R(k2, kColParameter);
  const double l0 = OriginDistance(a2, std::fabs(R(k2, kColRadiusStart)));
  const double le = d >= 0 ? l0 : OriginDistance(a2, std::fabs(R(k2, kColRadiusEnd)));
  RowCopy saved;
  saved.Save(k2, 5, 24);
  auto lengthFromEntry = [&](int32_t, double dn, double, double, double) {
    return std::fabs(dn - le);
  };
  auto evaluate = [&](int32_t, double dist) {
    R(k2, kColPartLength) = std::fabs(l0 - dist);
    ZolkElementEnd(k2, 1);
    const double xy = R(k2, kColPointY), xx = R(k2, kColPointX);
    R(kRowCrossingPoint, kColPointY) = xy;
    R(kRowCrossingPoint, kColPointX) = xx;
    if (std::fabs(Dist(xy, xx, cy, cx) - rho) <= kHalfMm) return CandidateVerdict::kAccept;
    saved.Restore(k2, 5, 24);
    if (!Finite(xy) || !Finite(xx)) return CandidateVerdict::kGiveUp;
    return CandidateVerdict::kNarrow;
  };
  switch (CircleSearch(k2, k2, k, rho, sel, lengthFromEntry, evaluate)) {
    case CircleSearchEnd::kFound:
      return true;
    case CircleSearchEnd::kBracketFailed:
    case CircleSearchEnd::kStopped:
      return false;
    case CircleSearchEnd::kExhausted:
      break;
  }
  Msg(21, R(k2, kColNumber), R(kRowDeviation, 1), 0.0);
  I = kFailed;
  return false;
}

}  // namespace

void ZolkFreeStraight(int32_t& k, int32_t& k2, int32_t& d) {
  const double a =
      R(k, kColOffsetEnd) != R(k, kColOffsetStart)
          ? std::atan2(R(k, kColOffsetEnd) - R(k, kColOffsetStart), R(k, kColLengthBefore))
          : 0.0;
  double theta, q0y, q0x;
  KnownEnd(k, d, theta, q0y, q0x);
  const double u = theta + a;
  const Chain ch = Lay(q0y, q0x, u);
  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX),
               sel = R(kRowTarget, kColSelector);
  const double su = std::sin(u), cu = std::cos(u);
  double t;
  if (R(k2, kColRadiusStart) != R(k2, kColRadiusEnd)) {
    PlaceClothoid(k2, d, ch);
    auto dev = [&](double y, double x) { return cu * (y - py) - su * (x - px); };
    if (!SearchClothoid(k2, d, sel, dev)) return;
    t = su * (py - R(k2, kColPointY)) + cu * (px - R(k2, kColPointX));
  } else if (R(k2, kColRadiusStart) != 0.0) {
    const double r = R(k2, kColRadiusStart);
    double s = (py - ch.qy) * cu - (px - ch.qx) * su >= 0.0 ? d : -d;
    const double c2y = ch.qy + r * std::cos(ch.th), c2x = ch.qx - r * std::sin(ch.th);
    ZolkLineCircle(c2y, c2x, su, cu, r, py, px);
    // No place at all: the kernel fails, whatever the options say.
    if (I == kFailed) return;
    s *= Sgn(r);
    if (sel != 0.0) s *= Sgn(sel);
    if (s >= 0.0) {
      R(kRowNearPoint, kColPointY) = R(kRowFarPoint, kColPointY);
      R(kRowNearPoint, kColPointX) = R(kRowFarPoint, kColPointX);
    }
    t = su * (R(kRowNearPoint, kColPointY) - c2y) + cu * (R(kRowNearPoint, kColPointX) - c2x);
  } else {
    double xy = py, xx = px;
    ZolkLineIntersection(xy, xx, su, cu, ch.qy, ch.qx, std::sin(ch.th), std::cos(ch.th));
    t = su * (py - xy) + cu * (px - xx);
  }
  R(kRowResult, kColNewPart) = t * std::cos(std::fabs(a));
  if (d < 0) R(kRowResult, kColNewPart) = -R(kRowResult, kColNewPart);
  if (!Finite(R(kRowResult, kColNewPart))) {
    Msg(21, R(k, kColNumber), 0.0, 0.0);
    I = kFailed;
  }
}

void ZolkFreeArc(int32_t& k, int32_t& k2, int32_t& d) {
  const double cy = R(k, kColCentreY), cx = R(k, kColCentreX);
  double theta, q0y, q0x;
  KnownEnd(k, d, theta, q0y, q0x);
  const Chain ch = Lay(q0y, q0x, theta);
  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX),
               sel = R(kRowTarget, kColSelector);
  const double rho = Dist(py, px, cy, cx);
  double phiX, phiT;
  if (R(k2, kColRadiusStart) != R(k2, kColRadiusEnd)) {
    PlaceClothoid(k2, d, ch);
    // A point of K2 comes to P by a rotation about C when it lies on the
    // circle through P about C.
    if (!SearchClothoidOnCircle(k, k2, d, sel, rho)) return;
    phiX = Bearing(cy, cx, R(k2, kColPointY), R(k2, kColPointX));
    phiT = Bearing(cy, cx, py, px);
  } else if (R(k2, kColRadiusStart) != 0.0) {
    const double r = R(k2, kColRadiusStart);
    double s = Dist(ch.qy, ch.qx, cy, cx) >= rho ? 1.0 : -1.0;
    s *= Sgn(r) * d;
    if (sel != 0.0) s *= Sgn(sel);
    const double c2y = ch.qy + r * std::cos(ch.th), c2x = ch.qx - r * std::sin(ch.th);
    phiX = Bearing(cy, cx, c2y, c2x);
    ZolkCircleCircle(Dist(c2y, c2x, cy, cx), cy, cx, r, py, px);
    if (I == kFailed) return;  // no place: failed, no length from stale cells
    const int32_t row = s <= 0.0 ? kRowNearPoint : kRowFarPoint;
    phiT = Bearing(cy, cx, R(row, kColPointY), R(row, kColPointX));
  } else {
    phiT = Bearing(cy, cx, py, px);
    ZolkLineCircle(ch.qy, ch.qx, std::sin(ch.th), std::cos(ch.th), rho, cy, cx);
    if (I == kFailed) return;
    const double st = std::sin(ch.th), ct = std::cos(ch.th);
    double e1 =
        st * (R(kRowFarPoint, kColPointY) - ch.qy) + ct * (R(kRowFarPoint, kColPointX) - ch.qx);
    double e2 =
        st * (R(kRowNearPoint, kColPointY) - ch.qy) + ct * (R(kRowNearPoint, kColPointX) - ch.qx);
    if (d < 0) {
      e1 = -e1;
      e2 = -e2;
    }
    const bool rear =
        e1 < 0.0 || (e2 >= 0.0 && (e2 <= e1 || sel >= 0.0) && (e1 <= e2 || sel != 0.0));
    const int32_t row = rear ? kRowNearPoint : kRowFarPoint;
    phiX = Bearing(cy, cx, R(row, kColPointY), R(row, kColPointX));
  }
  const double phi = ZolkFoldAngle((phiT - phiX) * d * Sgn(R(k, kColRadiusStart)));
  R(kRowResult, kColNewPart) = phi * std::fabs(R(k, kColRadiusStart));
  if (!Finite(R(kRowResult, kColNewPart))) {
    Msg(21, R(k, kColNumber), 0.0, 0.0);
    I = kFailed;
  }
}

void ZolkFreeClothoid(int32_t& k, int32_t& k2, int32_t& d) {
  // A free clothoid moves the chain in a way without a closed form: its
  // part length x is searched by laying the chain from the clothoid's point
  // at x and measuring how far the far element misses P.
  const double am = R(k, kColParameter);
  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX),
               sel = R(kRowTarget, kColSelector);
  if (am == 0.0) {
    Msg(25, R(k, kColNumber), 0.0, 0.0);
    I = kFailed;
    return;
  }
  // The circle about P, for the chord intersections of an arc far element.
  R(kRowCircle, kColCentreY) = py;
  R(kRowCircle, kColCentreX) = px;
  R(k, kColDirStart) = R(k, kColRefDirStart);
  RowCopy saved;
  saved.Save(k, 5, 24);
  const double lmax = std::fabs(OriginDistance(am, R(k, kColRadiusStart)) -
                                OriginDistance(am, R(k, kColRadiusEnd)));
  const double start = OriginDistance(am, std::fabs(R(k, kColRadiusStart)));
  int32_t evaluations = 0;
  auto fail = [&](double v2, double v3) {
    saved.Restore(k, 5, 24);
    Msg(25, R(k, kColNumber), v2, v3);
    I = kFailed;
  };
  // Lays the chain from K's offset point at part length x.
  auto layAt = [&](double x) {
    saved.Restore(k, 5, 24);
    R(k, kColPartLength) = x;
    ZolkElementEnd(k, 1);
    return Lay(R(k, kColOffsetPointY), R(k, kColOffsetPointX), R(k, kColEndDirection));
  };
  // The length counted from K's known end, after an evaluation whose
  // deviation is dev. True when the search is over (I = kFailed on failure).
  auto result = [&](double dev) {
    R(kRowResult, kColNewPart) = d < 0 ? R(k, kColRestLength) : R(k, kColPartLength);
    saved.Restore(k, 5, 24);
    ++evaluations;
    if (evaluations > 49 || !Finite(dev) || !Finite(R(kRowResult, kColNewPart))) {
      fail(R(kRowResult, kColNewPart), dev);
      return true;
    }
    return std::fabs(dev) < kHalfMm;
  };

  if (R(k2, kColRadiusStart) != R(k2, kColRadiusEnd)) {
    // A clothoid far element: P is projected onto it, and the cross offset
    // of the projection is driven to 0 by secant steps on x.
    double x = kSingle1em4, lp = -1.0, h = 0.0, o = 0.0, op = 0.0;
    double a1 = 0.0, a2 = 0.0, a2First = 0.0;
    int32_t steps = 0, projections = 0, secants = 0;
    for (;;) {
      const double xr = std::fabs(x);
      if (++steps >= 50 || !Finite(xr)) {
        fail(lp, op);
        return;
      }
      bool projected = false;
      if (std::fabs(xr - lp) >= kSingle1em4) {
        const Chain ch = layAt(xr);
        PlaceClothoid(k2, d, ch);
        a1 = std::sin(R(k2, kColDirStart)) * (py - R(k2, kColStartY)) +
             std::cos(R(k2, kColDirStart)) * (px - R(k2, kColStartX));
        a2 = std::sin(R(k2, kColDirEnd)) * (py - R(k2, kColEndY)) +
             std::cos(R(k2, kColDirEnd)) * (px - R(k2, kColEndX));
        if (a1 * a2 < 0.0) {
          // P lies between the normals at K2's ends.
          ++projections;
          projected = true;
          o = a1;
          ZolkProjectOnClothoid(o, a2, k2);
          if (std::fabs(std::fabs(o) - std::fabs(op)) > 5e-5) secants = 0;
          if (!(std::fabs(o) > kHalfMm)) {
            R(kRowDeviation, 1) = o;
            result(o);
            return;
          }
          h = projections == 1 ? o : o * (lp - xr) / (o - op);
          op = o;
          lp = xr;
          x = lp + h;
          ++secants;
        } else if (steps == 1) {
          // P beyond K2 altogether: a first length of about the miss.
          x = std::fabs(a1 + a2) / 2.0;
          a2First = a2;
          projected = true;
        }
      }
      if (!projected) {
        if (projections > 0) {
          if (projections > 2) {
            fail(lp, op);
            return;
          }
          // The last step left the range where P projects: step back.
          x = lp - h;
          h = -h;
          ++secants;
        } else if (a2 * a2First >= 0.0) {
          if (!(lmax - xr >= kSingle2em4)) {
            fail(lp, op);
            return;
          }
          x = xr + std::fabs(a1 + a2) / 2.0;
        } else {
          if (!(xr >= kSingle2em4)) {
            fail(lp, op);
            return;
          }
          x = xr - std::fabs(a1 + a2) / 2.0;
        }
      }
      if (x > lmax) x = lmax - kSingle1em4;
      if (secants > 2) {
        fail(lp, op);
        return;
      }
      saved.Restore(k, 5, 24);
    }
  }

  const double r = R(k2, kColRadiusStart);
  if (r != 0.0) {
    // An arc far element: K is sampled, each sample carried to where K2's
    // centre would be; that centre must lie |r| from P.
    // A newcomer is judged by the angle of K2 from its entry to P.
    const double s = d * Sgn(r);
    auto angleToP = [&](int32_t, double, double y, double x, double dir) {
      double v = s * (Bearing(y, x, py, px) - dir + kHalfPiE * Sgn(r));
      if (v < 0.0) v += kTwoPiE;
      return v;
    };
    auto evaluate = [&](int32_t m, double dist) {
      const Chain ch = layAt(std::fabs(dist - start));
      const double cy = ch.qy + r * std::cos(ch.th), cx = ch.qx - r * std::sin(ch.th);
      R(kRowDeviation, m) = Dist(py, px, cy, cx) - std::fabs(r);
      return result(R(kRowDeviation, m)) ? CandidateVerdict::kStop : CandidateVerdict::kNarrow;
    };
    switch (CircleSearch(-k, k2, kRowCircle, std::fabs(r), sel, angleToP, evaluate)) {
      case CircleSearchEnd::kFound:
      case CircleSearchEnd::kStopped:
        return;
      case CircleSearchEnd::kBracketFailed:
        saved.Restore(k, 5, 24);
        return;
      case CircleSearchEnd::kExhausted:
        fail(R(kRowResult, kColNewPart), R(kRowDeviation, 1));
        return;
    }
  }

  // A straight far element: the carried line must pass through P.
  int32_t n = kRowSampleDist;
  ZolkSampleClothoid(-k, k2, n, 1);
  auto ahead = [&](int32_t c) {
    return std::sin(R(kRowSampleDir, c)) * (py - R(kRowSampleY, c)) +
           std::cos(R(kRowSampleDir, c)) * (px - R(kRowSampleX, c));
  };
  for (int32_t c = 1; c <= n; c += 2)
    R(kRowDeviation, c) = std::cos(R(kRowSampleDir, c)) * (py - R(kRowSampleY, c)) -
                          std::sin(R(kRowSampleDir, c)) * (px - R(kRowSampleX, c));
  int32_t m = 0;
  double bm = 0.0;
  for (int32_t c = 3; c <= n; c += 2) {
    if (!(R(kRowDeviation, c - 2) * R(kRowDeviation, c) <= 0.0)) continue;
    const double den = R(kRowDeviation, c - 2) - R(kRowDeviation, c);
    const double b0 = ahead(c - 2), b1 = ahead(c);
    double b = den != 0.0 ? b0 + R(kRowDeviation, c - 2) * (b1 - b0) / den : b1;
    if (d < 0) b = -b;
    if (m == 0 || bm < 0.0 ||
        (b >= 0.0 && (bm - b) * sel <= 0.0 && (bm - b <= 0.0 || sel != 0.0))) {
      m = c;
      bm = b;
    }
  }
  if (m == 0) {
    fail(R(kRowSampleDist, n), R(kRowDeviation, n));
    return;
  }
  double dist = R(kRowSampleDist, m);
  for (;;) {
    const Chain ch = layAt(std::fabs(dist - start));
    R(kRowDeviation, m) = std::cos(ch.th) * (py - ch.qy) - std::sin(ch.th) * (px - ch.qx);
    if (result(R(kRowDeviation, m))) return;
    // Secant step on the two latest distances.
    const double den = R(kRowDeviation, m - 2) - R(kRowDeviation, m);
    if (den == 0.0) {
      fail(R(kRowResult, kColNewPart), R(kRowDeviation, m));
      return;
    }
    dist = R(kRowSampleDist, m - 2) +
           (R(kRowSampleDist, m) - R(kRowSampleDist, m - 2)) * R(kRowDeviation, m - 2) / den;
    R(kRowSampleDist, m - 2) = R(kRowSampleDist, m);
    R(kRowDeviation, m - 2) = R(kRowDeviation, m);
    R(kRowSampleDist, m) = dist;
  }
}
