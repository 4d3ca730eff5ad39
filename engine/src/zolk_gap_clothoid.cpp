// Tangent constructions of the gap element with a clothoid neighbour. The
// clothoid's centre locus has no closed form: it is sampled (at most 21
// samples per table) and the crossing is refined by narrowing the bracket,
// a bounded number of times.
#include "zolk_gap_clothoid.h"

#include "zolk_gap.h"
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
// Below this sine of its turn the straight side's run counts as straight.
constexpr double kStraightRunTurn = 1e-9;
// How many trial cuts the gap arc between an arc and a clothoid may try.
constexpr int kMaxArcClothoidSteps = 30;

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
    py = R(n, kColStartY);
    px = R(n, kColStartX);
    t0 = R(n, kColRefDirStart);
    o = R(n, kColOffsetStart);
  } else {
    py = R(n, kColEndY);
    px = R(n, kColEndX);
    t0 = R(n, kColRefDirEnd);
    o = R(n, kColOffsetEnd);
  }
  const double fy = py + o * std::cos(t0), fx = px - o * std::sin(t0);
  if (R(n, kColOffsetEnd) != R(n, kColOffsetStart))
    l.tilt = std::atan2(R(n, kColOffsetEnd) - R(n, kColOffsetStart), R(n, kColLengthBefore));
  l.u = t0 + l.tilt;
  const int32_t run = before ? kRowForwardRun : kRowBackwardRun;
  const double ey = fy + R(run, kColAlong) * std::sin(l.u) + R(run, kColAcross) * std::cos(l.u);
  const double ex = fx + R(run, kColAlong) * std::cos(l.u) - R(run, kColAcross) * std::sin(l.u);
  l.w = l.u + R(run, kColTurn);
  l.cy = ey + R(g, kColRadiusStart) * std::cos(l.w);
  l.cx = ex - R(g, kColRadiusStart) * std::sin(l.w);
  return l;
}

double P0Err(double y, double x, int32_t g) {
  return Dist(R(kRowTarget, kColTargetY), R(kRowTarget, kColTargetX), y, x) -
         std::fabs(R(g, kColRadiusStart));
}

// Narrows the bracket around the sample interval that ends at column c of
// an n-column table, keeping a third of the neighbouring intervals.
void NarrowAround(int32_t c, int32_t n) {
  R(kRowBracket, kColBracketLow) =
      c == 3
          ? R(kRowSampleDist, 1)
          : R(kRowSampleDist, c - 2) - (R(kRowSampleDist, c - 2) - R(kRowSampleDist, c - 4)) / 3.0;
  R(kRowBracket, kColBracketHigh) =
      c == n ? R(kRowSampleDist, n)
             : R(kRowSampleDist, c) + (R(kRowSampleDist, c + 2) - R(kRowSampleDist, c)) / 3.0;
}

// Carries the end of clothoid k, just computed by ZolkElementEnd, through
// the run of its side to the run's far end (y, x) and its direction.
void CarryThroughRun(int32_t k, int32_t run, double& y, double& x, double& dir) {
  const double d = R(k, kColEndDirection);
  y = R(k, kColOffsetPointY) + R(run, kColAlong) * std::sin(d) + R(run, kColAcross) * std::cos(d);
  x = R(k, kColOffsetPointX) + R(run, kColAlong) * std::cos(d) - R(run, kColAcross) * std::sin(d);
  dir = d + R(run, kColTurn);
}

// Sign of a clothoid's curvature: that of its sharper end's radius (a
// straight end may stand as 0 or as the large radius of either sign).
double CurvatureSign(int32_t k) {
  return Sgn(std::fabs(R(k, kColRadiusStart)) < std::fabs(R(k, kColRadiusEnd))
                 ? R(k, kColRadiusStart)
                 : R(k, kColRadiusEnd));
}

// True when element k is the clothoid of a pair: it has a parameter and
// its radii differ.
bool IsClothoidSide(int32_t k) {
  return R(k, kColParameter) != 0.0 && R(k, kColRadiusStart) != R(k, kColRadiusEnd);
}

// The smaller of the end deviations of an n-column table, with its sign.
double SmallerEndDeviation(int32_t n) {
  return std::fabs(R(kRowDeviation, 1)) <= std::fabs(R(kRowDeviation, n)) ? R(kRowDeviation, 1)
                                                                          : R(kRowDeviation, n);
}

// Cuts clothoid k to the given part length, carries its end through the run of
// its side to (y, x, dir), leaves the part and remaining lengths of the cut
// in R(1003,22) and R(1003,23) and puts k's row back as saved.
void TrialCut(int32_t k, int32_t run, double partLength, const RowCopy& saved, double& y, double& x,
              double& dir) {
  R(k, kColPartLength) = partLength;
  R(k, kColDirStart) = R(k, kColRefDirStart);
  ZolkElementEnd(k, 1);
  CarryThroughRun(k, run, y, x, dir);
  R(kRowResult, kColNewPart) = R(k, kColPartLength);
  R(kRowResult, kColNewRest) = R(k, kColRestLength);
  saved.Restore(k, 5, 24);
}

// Cuts clothoid k (parameter am) at distance dist from its origin and
// carries the centre of the gap element from its end through the run of its
// side (cy, cx). The part and remaining lengths of that cut are left in
// R(1003,22) and R(1003,23) for the caller to keep; k's row is put back as
// saved, since the cut is only a trial until the centre proves close enough.
void TrialCutCentre(int32_t k, int32_t g, int32_t run, double am, double dist, const RowCopy& saved,
                    double& cy, double& cx) {
  double y, x, dir;
  TrialCut(k, run, std::fabs(OriginDistance(am, std::fabs(R(k, kColRadiusStart))) - dist), saved, y,
           x, dir);
  cy = y + R(g, kColRadiusStart) * std::cos(dir);
  cx = x - R(g, kColRadiusStart) * std::sin(dir);
}

// Gap straight between arc c and clothoid k. As the arc grows, the arc
// side's run end tangent turns about the arc's centre Z and keeps its
// signed distance e0 from Z; the gap straight is the clothoid side's run
// end tangent that has the same distance. The clothoid is sampled once for
// a sign change of that distance, which secant steps then close (at most 30
// steps; message 21 and I = kFailed when there is no sign change or no
// convergence).
void ArcClothoidStraight(int32_t k, int32_t c, int32_t g, int32_t runK, bool clothoidIsA,
                         double ecy, double ecx, double wc) {
  const double zy = R(c, kColCentreY), zx = R(c, kColCentreX);
  const double sc = Sgn(R(c, kColRadiusStart));
  const double e0 = std::cos(wc) * (zy - ecy) - std::sin(wc) * (zx - ecx);
  const double start = OriginDistance(R(k, kColParameter), std::fabs(R(k, kColRadiusStart)));
  RowCopy saved;
  saved.Save(k, 5, 24);
  int32_t n = kRowSampleDist;
  ZolkSampleClothoid(k, g, n, 1);
  for (int32_t cc = 1; cc <= n; cc += 2)
    R(kRowDeviation, cc) = std::cos(R(kRowSampleDir, cc)) * (zy - R(kRowSampleY, cc)) -
                           std::sin(R(kRowSampleDir, cc)) * (zx - R(kRowSampleX, cc)) - e0;
  int32_t m = 0;
  for (int32_t cc = 3; cc <= n; cc += 2) {
    if (!(R(kRowDeviation, cc - 2) * R(kRowDeviation, cc) <= 0.0)) continue;
    if (m == 0)
      m = cc;
    else
      ZolkPickInterval(m, cc);
  }
  if (m == 0) {
    Msg(21, R(k, kColNumber), SmallerEndDeviation(n), 1.0);
    I = kFailed;
    return;
  }
  for (int32_t v = 1;; ++v) {
    // Interpolate the zero between the two latest distances, then keep the
    // newer of them and the new one.
    const double den = R(kRowDeviation, m - 2) - R(kRowDeviation, m);
    const double dist =
        den != 0.0 ? R(kRowSampleDist, m - 2) + (R(kRowSampleDist, m) - R(kRowSampleDist, m - 2)) *
                                                    R(kRowDeviation, m - 2) / den
                   : R(kRowSampleDist, m);
    R(kRowSampleDist, m - 2) = R(kRowSampleDist, m);
    R(kRowDeviation, m - 2) = R(kRowDeviation, m);
    R(kRowSampleDist, m) = dist;
    if (v >= 30 || !Finite(dist)) {
      saved.Restore(k, 5, 24);
      Msg(21, R(k, kColNumber), SmallerEndDeviation(n), 1.0);
      I = kFailed;
      return;
    }
    saved.Restore(k, 5, 24);
    double y, x, dir;
    TrialCut(k, runK, std::fabs(start - dist), saved, y, x, dir);
    const double dev = std::cos(dir) * (zy - y) - std::sin(dir) * (zx - x) - e0;
    R(kRowDeviation, m) = dev;
    if (std::fabs(dev) < kHalfMm) {
      double delta = (wc - dir) * sc;
      if (!clothoidIsA) delta = -delta;  // the arc is A
      const double arcLen = ZolkFoldAngle(delta) * std::fabs(R(c, kColRadiusStart));
      if (clothoidIsA)
        R(kRowResult, kColNewRest) = arcLen;
      else
        R(kRowResult, kColNewPart) = arcLen;
      I = 0;
      return;
    }
    if (!Finite(dev)) {
      Msg(21, R(k, kColNumber), SmallerEndDeviation(n), 1.0);
      I = kFailed;
      return;
    }
  }
}

}  // namespace

void ZolkGapLineClothoid(int32_t& a, int32_t& b, int32_t& g) {
  const bool clothoidIsA = IsClothoidSide(a);
  const int32_t k = clothoidIsA ? a : b;
  const int32_t s = clothoidIsA ? b : a;
  const int32_t run = clothoidIsA ? kRowForwardRun : kRowBackwardRun;
  if (R(g, kColRadiusStart) == 0.0) {
    // A gap straight between a straight and a clothoid: the clothoid must
    // turn by the angle between the two runs' end directions.
    const Locus ls = StraightLocus(s, !clothoidIsA, g);
    const double am = R(k, kColParameter);
    const double sideK = Sgn(R(k, kColRadiusStart) + R(k, kColRadiusEnd));
    const double t0 = clothoidIsA ? R(k, kColRefDirStart) : R(k, kColRefDirEnd);
    double delta =
        ZolkFoldAngle((ls.w - R(run, kColTurn) - t0) * sideK * (clothoidIsA ? 1.0 : -1.0));
    const double tau1 = R(k, kColRadiusStart) != 0.0
                            ? (am / R(k, kColRadiusStart)) * (am / R(k, kColRadiusStart)) / 2.0
                            : 0.0;
    const double tau2 = R(k, kColRadiusEnd) != 0.0
                            ? (am / R(k, kColRadiusEnd)) * (am / R(k, kColRadiusEnd)) / 2.0
                            : 0.0;
    if (!(delta > 0.0) || std::fabs(delta) > std::fabs(tau2 - tau1) || am == 0.0) {
      Msg(24, R(k, kColNumber), delta * kGonPerRad,
          R(k, kColRadiusStart) + R(k, kColRadiusEnd) < 0.0 ? -1.0 : 1.0);
      I = kFailed;
      return;
    }
    // The cut lies |delta| of tangent turn away from the clothoid's held
    // end (its start when it is before the gap, its end when after it),
    // towards its other end.
    const double tauHeld = clothoidIsA ? tau1 : tau2, tauOther = clothoidIsA ? tau2 : tau1;
    const double tau = tauHeld + std::fabs(delta) * Sgn(tauOther - tauHeld);
    const double lk =
        std::fabs(OriginDistance(am, std::fabs(R(k, kColRadiusStart))) - am * std::sqrt(2.0 * tau));
    // The straight's length: where the clothoid's new end tangent meets the
    // straight side's line, measured along it.
    RowCopy saved;
    saved.Save(k, 5, 24);
    R(k, kColPartLength) = lk;
    R(k, kColDirStart) = R(k, kColRefDirStart);
    ZolkElementEnd(k, 1);
    const double d = R(k, kColEndDirection);
    const double yy =
        R(k, kColOffsetPointY) + R(run, kColAlong) * std::sin(d) + R(run, kColAcross) * std::cos(d);
    const double xx =
        R(k, kColOffsetPointX) + R(run, kColAlong) * std::cos(d) - R(run, kColAcross) * std::sin(d);
    const double outK7 = R(k, kColPartLength), outK11 = R(k, kColRestLength);
    saved.Restore(k, 5, 24);
    // As the straight grows, the straight side's run end moves along the
    // locus direction u; the gap straight leaves it in direction w and must
    // pass through the clothoid's new end. When the run turns (w differs
    // from u) that fixes the straight's length; without a turn the gap
    // straight lies on the straight's own line, and the projection of the
    // clothoid's end onto it is taken.
    const double sinTurn = std::sin(ls.u - ls.w);
    double len = (yy - ls.cy) * std::sin(ls.u) + (xx - ls.cx) * std::cos(ls.u);
    if (std::fabs(sinTurn) > kStraightRunTurn)
      len = (std::cos(ls.w) * (yy - ls.cy) - std::sin(ls.w) * (xx - ls.cx)) / sinTurn;
    if (clothoidIsA) len = -len;
    if (clothoidIsA) {
      R(kRowResult, kColNewPart) = outK7;
      R(kRowResult, kColNewRest) = len * std::cos(ls.tilt);
    } else {
      R(kRowResult, kColNewPart) = len * std::cos(ls.tilt);
      R(kRowResult, kColNewRest) = outK11;
    }
    return;
  }

  const Locus ls = StraightLocus(s, !clothoidIsA, g);
  const double am = R(k, kColParameter);
  RowCopy saved;
  saved.Save(k, 5, 24);
  int32_t mode = 1;
  double len = 0.0;
  bool done = false;
  for (int sampling = 0; sampling < kMaxSamplings && !done; ++sampling) {
    int32_t n = kRowSampleDist;
    ZolkSampleClothoid(k, g, n, mode);
    mode = 2;
    for (int32_t c = 1; c <= n; c += 2)
      R(kRowDeviation, c) = std::cos(ls.u) * (R(kRowSampleY, c) - ls.cy) -
                            std::sin(ls.u) * (R(kRowSampleX, c) - ls.cx);
    int32_t best = 0;
    double bestErr = 0.0, bestS = 0.0;
    for (int32_t c = 3; c <= n; c += 2) {
      if (!(R(kRowDeviation, c - 2) * R(kRowDeviation, c) <= 0.0)) continue;
      const double dy = R(kRowSampleY, c) - R(kRowSampleY, c - 2),
                   dx = R(kRowSampleX, c) - R(kRowSampleX, c - 2);
      const double q = std::sqrt(dy * dy + dx * dx);
      if (!(q > 0.0)) continue;
      const double bb =
          q * R(kRowDeviation, c - 2) / (R(kRowDeviation, c - 2) - R(kRowDeviation, c));
      const double xy = R(kRowSampleY, c - 2) + bb / q * dy,
                   xx = R(kRowSampleX, c - 2) + bb / q * dx;
      const double err = std::fabs(P0Err(xy, xx, g));
      const double sc =
          R(kRowSampleDist, c - 2) + bb * (R(kRowSampleDist, c) - R(kRowSampleDist, c - 2)) / q;
      R(kRowCrossingDist, c) = sc;
      if (best == 0 || err <= bestErr) {
        best = c;
        bestErr = err;
        bestS = sc;
      }
    }
    if (best == 0) {
      ZolkFindBracket(kRowSampleDist, n, k, 0);
      if (I == kFailed) {
        saved.Restore(k, 5, 24);
        return;
      }
      continue;
    }
    double cy, cx;
    TrialCutCentre(k, g, run, am, bestS, saved, cy, cx);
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
    double dev = R(kRowDeviation, 1);
    Msg(21, R(k, kColNumber), dev, 0.0);
    I = kFailed;
    return;
  }
  if (clothoidIsA) {
    len = -len;
    R(kRowResult, kColNewRest) = len * std::cos(ls.tilt);
  } else {
    R(kRowResult, kColNewPart) = len * std::cos(ls.tilt);
  }
}

void ZolkGapArcClothoid(int32_t& a, int32_t& b, int32_t& g) {
  const bool clothoidIsA = IsClothoidSide(a);
  const int32_t k = clothoidIsA ? a : b;
  const int32_t c = clothoidIsA ? b : a;
  const int32_t runK = clothoidIsA ? kRowForwardRun : kRowBackwardRun;
  const int32_t runC = clothoidIsA ? kRowBackwardRun : kRowForwardRun;
  const double am = R(k, kColParameter);
  const double sc = Sgn(R(c, kColRadiusStart));
  const double zy = R(c, kColCentreY), zx = R(c, kColCentreX);
  // The arc side's run end and the carried centre of the gap element.
  const double t0 = clothoidIsA ? R(c, kColRefDirEnd) : R(c, kColRefDirStart);
  const double py0 = clothoidIsA ? R(c, kColEndY) : R(c, kColStartY),
               px0 = clothoidIsA ? R(c, kColEndX) : R(c, kColStartX);
  const double off = R(c, kColOffsetStart) + R(runC, kColAcross);
  const double ecy = py0 + off * std::cos(t0) + R(runC, kColAlong) * std::sin(t0);
  const double ecx = px0 - off * std::sin(t0) + R(runC, kColAlong) * std::cos(t0);
  const double wc = t0 + R(runC, kColTurn);
  if (am == 0.0) {
    // A clothoid without a parameter has no shape to search along.
    Msg(21, R(k, kColNumber), 0.0, 1.0);
    I = kFailed;
    return;
  }
  if (R(g, kColRadiusStart) == 0.0) {
    ArcClothoidStraight(k, c, g, runK, clothoidIsA, ecy, ecx, wc);
    return;
  }
  const double pcy = ecy + R(g, kColRadiusStart) * std::cos(wc),
               pcx = ecx - R(g, kColRadiusStart) * std::sin(wc);
  const double rho = Dist(zy, zx, pcy, pcx);
  RowCopy saved;
  saved.Save(k, 5, 24);
  int32_t mode = 1;
  int32_t n = kRowSampleDist;
  int32_t steps = 0;
  for (int cycle = 1; cycle <= kMaxSamplings; ++cycle) {
    n = kRowSampleDist;
    ZolkSampleClothoid(k, g, n, mode);
    mode = 2;
    for (int32_t cc = 1; cc <= n; cc += 2)
      R(kRowDeviation, cc) = Dist(R(kRowSampleY, cc), R(kRowSampleX, cc), zy, zx) - rho;
    bool kept = false, refine = false;
    int32_t keptC = 0;
    double keptS = 0.0, keptY = 0.0, keptX = 0.0;
    for (int32_t cc = 3; cc <= n; cc += 2) {
      if (!(R(kRowDeviation, cc - 2) * R(kRowDeviation, cc) < 0.0 ||
            (cycle == 1 && R(kRowDeviation, cc) >= 0.0)))
        continue;
      ZolkCircleChord(c, rho, cc);
      if (I == kChordMissed) continue;
      if (I == kChordResample) {
        NarrowAround(cc, n);
        refine = true;
        break;
      }
      if (I == kChordCrossed) {
        const double sNew = R(kRowChordCrossing, kColChordCrossingDist),
                     yNew = R(kRowCrossingPoint, kColPointY),
                     xNew = R(kRowCrossingPoint, kColPointX);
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
      ZolkFindBracket(kRowSampleDist, n, k, 0);
      if (I == kFailed) {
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
      if (R(kRowSampleDist, 2) > std::fabs(R(kRowDeviation, 1)))
        bs = 1;
      else if (!(R(kRowSampleDist, n - 1) < std::fabs(R(kRowDeviation, n))))
        bs = n;
      const int32_t bInterval = bs == 1 ? 3 : bs;
      if (bs != 0 && bInterval != keptC &&
          !(std::fabs(P0Err(keptY, keptX, g)) <
            std::fabs(P0Err(R(kRowSampleY, bs), R(kRowSampleX, bs), g)))) {
        keptS = R(kRowSampleDist, bs);
        keptC = bInterval;
      }
    }
    // A crossing that still moves after this many steps is not closing in.
    if (++steps == kMaxArcClothoidSteps) break;
    double cy, cx;
    TrialCutCentre(k, g, runK, am, keptS, saved, cy, cx);
    const double rho2 = Dist(cy, cx, zy, zx);
    if (std::fabs(rho - rho2) <= kHalfMm) {
      double delta = (Bearing(zy, zx, pcy, pcx) - Bearing(zy, zx, cy, cx)) * sc;
      if (clothoidIsA) {
        R(kRowResult, kColNewRest) = ZolkFoldAngle(delta) * std::fabs(R(c, kColRadiusStart));
      } else {
        delta = -delta;
        R(kRowResult, kColNewPart) = ZolkFoldAngle(delta) * std::fabs(R(c, kColRadiusStart));
      }
      return;
    }
    NarrowAround(keptC, n);
  }
  saved.Restore(k, 5, 24);
  Msg(21, R(k, kColNumber), SmallerEndDeviation(n), 1.0);
  I = kFailed;
}

namespace {

// Gap straight between clothoids a (before the gap) and b (after it). Each
// sample of a gives, through a's run, a candidate straight; b must then
// leave its cut point in the direction that, carried through b's run, is
// that straight's direction. b's cut follows from the turn between that
// direction and b's fixed end direction; the sample's deviation is its
// distance from the line that b's cut carries to. Samples for which b
// would have to turn the wrong way, or further than it can, are skipped;
// the samples next to them bound the next sampling. At most 30 samplings;
// message 25 and I = kFailed when no interval is left to sample.
void ClothoidClothoidStraight(int32_t a, int32_t b, int32_t g) {
  RowCopy savedB;
  savedB.Save(b, 5, 24);
  const double ab = R(b, kColParameter);
  const double tau2 = R(b, kColRadiusStart) != 0.0
                          ? (ab / R(b, kColRadiusStart)) * (ab / R(b, kColRadiusStart)) / 2.0
                          : 0.0;
  const double tau3 = R(b, kColRadiusEnd) != 0.0
                          ? (ab / R(b, kColRadiusEnd)) * (ab / R(b, kColRadiusEnd)) / 2.0
                          : 0.0;
  const double lb = OriginDistance(ab, std::fabs(R(b, kColRadiusEnd)));
  const double tauLo = std::fmin(tau2, tau3), tauHi = std::fmax(tau2, tau3);
  const double sideB = CurvatureSign(b);
  const double endDir = R(b, kColRefDirEnd);
  const double startA = OriginDistance(R(a, kColParameter), std::fabs(R(a, kColRadiusStart)));
  bool evaluated[22] = {};
  int32_t mode = 1;
  for (int32_t cycle = 1; cycle <= 30; ++cycle) {
    int32_t n = kRowSampleDist;
    ZolkSampleClothoid(a, g, n, mode);
    mode = n;
    int32_t endTurn = 0, endReach = 0;  // skipped samples that bound the region
    int32_t count = 0, first = 0;
    for (int32_t c = 1; c <= n; c += 2) {
      R(kRowDeviation, c) = 0.0;
      evaluated[c] = false;
      // Direction b must have at its cut, against its end direction.
      const double delta =
          ZolkFoldAngle((R(kRowSampleDir, c) - R(kRowBackwardRun, kColTurn) - endDir) * sideB);
      if (!(delta < 0.0)) {
        if (endTurn == 0) endTurn = c;
        continue;
      }
      const double tau = tau3 + std::fabs(delta) * Sgn(tau2 - tau3);
      if (!(tauLo < tau && tau < tauHi)) {
        if (endReach == 0) endReach = c;
        continue;
      }
      savedB.Restore(b, 5, 24);
      R(b, kColPartLength) = 0.0;
      R(b, kColRestLength) = std::fabs(lb - ab * std::sqrt(2.0 * tau));
      ZolkElementEnd(b, 1);
      double y, x, dir;
      CarryThroughRun(b, kRowBackwardRun, y, x, dir);
      R(kRowResult, kColNewRest) = R(b, kColRestLength);
      savedB.Restore(b, 5, 24);
      R(kRowDeviation, c) =
          std::cos(dir) * (R(kRowSampleY, c) - y) - std::sin(dir) * (R(kRowSampleX, c) - x);
      if (!Finite(R(kRowDeviation, c))) {
        R(kRowDeviation, c) = 0.0;
        continue;
      }
      evaluated[c] = true;
      ++count;
      if (first == 0) first = c;
      if (std::fabs(R(kRowDeviation, c)) < kHalfMm) {
        R(kRowResult, kColNewPart) = std::fabs(R(kRowSampleDist, c) - startA);
        I = 0;
        return;
      }
    }
    // The bracket of the next sampling.
    int32_t lo = 0, hi = 0;
    if (count == 0) {
      lo = endTurn;
      hi = endReach;
    } else if (count == 1) {
      lo = first;
      hi = endTurn != 0 ? endTurn : endReach;
      if (endTurn != 0 && endReach != 0) {
        lo = endTurn;
        hi = endReach;
      }
    } else {
      int32_t prev = 0, m = 0;
      for (int32_t c = 3; c <= n; c += 2) {
        if (!(evaluated[c - 2] && evaluated[c] &&
              R(kRowDeviation, c - 2) * R(kRowDeviation, c) <= 0.0))
          continue;
        prev = m;
        m = c;
      }
      if (m != 0 && prev != 0) ZolkPickInterval(m, prev);
      if (m != 0) {
        lo = m - 2;
        hi = m;
      } else {
        // No sign change: the next sampling is the first interval after
        // the evaluated run, where the deviations stop.
        for (int32_t c = first + 2; c <= n && lo == 0; c += 2) {
          if (R(kRowDeviation, c - 2) != 0.0 && R(kRowDeviation, c) == 0.0) {
            lo = c - 2;
            hi = c;
          }
        }
      }
    }
    if (lo == 0 || hi == 0 || lo == hi) {
      Msg(25, R(a, kColNumber), R(kRowSampleDist, n), R(kRowSampleDir, n));
      I = kFailed;
      return;
    }
    R(kRowBracket, kColBracketLow) = std::fmin(R(kRowSampleDist, lo), R(kRowSampleDist, hi));
    R(kRowBracket, kColBracketHigh) = std::fmax(R(kRowSampleDist, lo), R(kRowSampleDist, hi));
  }
  I = kFailed;
}

// Centre of the gap element carried from clothoid k cut as its row now
// stands (part length in R(k,7), or remaining length in R(k,11) with
// R(k,7) = 0): its end through the run of its side, then the gap radius
// along the right normal.
void CarriedCentre(int32_t k, int32_t run, int32_t g, double& cy, double& cx) {
  ZolkElementEnd(k, 1);
  double y, x, dir;
  CarryThroughRun(k, run, y, x, dir);
  cy = y + R(g, kColRadiusStart) * std::cos(dir);
  cx = x - R(g, kColRadiusStart) * std::sin(dir);
}

// Gap arc between clothoids a and b. Both clothoids are sampled, each
// sample carried to where the gap arc's centre would be; the two sampled
// centre curves are cut chord by chord. The crossing whose circle passes
// closest to P0 is evaluated exactly, and both tables are sampled again
// around it until the two centres agree to half a millimetre (at most 30
// cycles). Where the coarse curves run side by side without crossing, a
// pair of chords within their bulges of each other is sampled again.
void ClothoidClothoidArc(int32_t a, int32_t b, int32_t g) {
  RowCopy savedA, savedB;
  savedA.Save(a, 5, 24);
  savedB.Save(b, 5, 24);
  const double p0y = R(kRowTarget, kColTargetY), p0x = R(kRowTarget, kColTargetX),
               rg = std::fabs(R(g, kColRadiusStart));
  const double aa = R(a, kColParameter), ab = R(b, kColParameter);
  int32_t mode = 1;
  double loA = 0, hiA = 0, loB = 0, hiB = 0;  // the brackets of the next sampling
  auto sideError = [&](double y, double x) { return std::fabs(Dist(p0y, p0x, y, x) - rg); };
  for (int32_t cycle = 1; cycle <= 30; ++cycle) {
    int32_t nA = kRowSampleDist, nB = kRowSecondSampleDist;
    if (mode != 1) {
      R(kRowBracket, kColBracketLow) = loA;
      R(kRowBracket, kColBracketHigh) = hiA;
    }
    ZolkSampleClothoid(a, g, nA, mode);
    if (mode != 1) {
      R(kRowBracket, kColBracketLow) = loB;
      R(kRowBracket, kColBracketHigh) = hiB;
    }
    ZolkSampleClothoid(b, g, nB, mode);
    // The bulges of both tables, every cycle: a near pair is judged by
    // them, and a table's bulge cells do not survive its next sampling.
    ZolkFindBracket(kRowSampleDist, nA, a, 1);
    ZolkFindBracket(kRowSecondSampleDist, nB, b, 1);

    bool have = false, nearPair = false, edgePair = false;
    int32_t cBest = 0, jBest = 0, cNear = 0, jNear = 0, cEdge = 0, jEdge = 0, candidates = 0;
    double best = 0.0, sA = 0.0, distB = 0.0;
    for (int32_t c = 3; c <= nA; c += 2) {
      const double y1 = R(kRowSampleY, c - 2), x1 = R(kRowSampleX, c - 2);
      const double q = Dist(y1, x1, R(kRowSampleY, c), R(kRowSampleX, c));
      if (!(q > 0.0) || !Finite(q)) continue;
      const double uy = (R(kRowSampleY, c) - y1) / q, ux = (R(kRowSampleX, c) - x1) / q;
      for (int32_t j = 1; j <= nB; j += 2)
        R(kRowDeviation, j) =
            (R(kRowSecondSampleY, j) - y1) * ux - (R(kRowSecondSampleX, j) - x1) * uy;
      for (int32_t j = 3; j <= nB; j += 2) {
        const double f0 = R(kRowDeviation, j - 2), f1 = R(kRowDeviation, j);
        const double limit = R(kRowSampleDist, c - 1) + R(kRowSecondSampleDist, j - 1);
        bool near = false;
        if (f0 * f1 <= 0.0) {
          const double t0 =
              (R(kRowSecondSampleY, j - 2) - y1) * uy + (R(kRowSecondSampleX, j - 2) - x1) * ux;
          const double t1 =
              (R(kRowSecondSampleY, j) - y1) * uy + (R(kRowSecondSampleX, j) - x1) * ux;
          const double t = f0 != f1 ? t0 + f0 * (t1 - t0) / (f0 - f1) : t0;
          if (0.0 <= t && t <= q) {
            const double xy = y1 + t * uy, xx = x1 + t * ux;
            const double e = sideError(xy, xx);
            ++candidates;
            if (!have || e <= best) {
              have = true;
              best = e;
              cBest = c;
              jBest = j;
              sA = R(kRowSampleDist, c - 2) +
                   t * (R(kRowSampleDist, c) - R(kRowSampleDist, c - 2)) / q;
              distB = Dist(xy, xx, R(kRowSecondSampleY, j - 2), R(kRowSecondSampleX, j - 2));
            }
            continue;
          }
          // Crossing beyond the chord: the deviations of the chord's ends
          // from the other chord's line.
          const double qb = Dist(R(kRowSecondSampleY, j - 2), R(kRowSecondSampleX, j - 2),
                                 R(kRowSecondSampleY, j), R(kRowSecondSampleX, j));
          if (qb > 0.0) {
            const double vy = (R(kRowSecondSampleY, j) - R(kRowSecondSampleY, j - 2)) / qb;
            const double vx = (R(kRowSecondSampleX, j) - R(kRowSecondSampleX, j - 2)) / qb;
            const double g0 =
                (y1 - R(kRowSecondSampleY, j - 2)) * vx - (x1 - R(kRowSecondSampleX, j - 2)) * vy;
            const double g1 = (R(kRowSampleY, c) - R(kRowSecondSampleY, j - 2)) * vx -
                              (R(kRowSampleX, c) - R(kRowSecondSampleX, j - 2)) * vy;
            near = std::fabs(g0) <= limit && std::fabs(g1) <= limit;
          }
        } else {
          near = std::fabs(f0) <= limit && std::fabs(f1) <= limit;
        }
        if (near) {
          nearPair = true;
          cNear = c;
          jNear = j;
          if (cycle == 1 && (c == 3 || c == nA || j == 3 || j == nB)) {
            edgePair = true;
            cEdge = c;
            jEdge = j;
          }
        }
      }
    }
    mode = nA;

    int32_t c = cBest, j = jBest;
    double divA = 1.0, divB = 1.0;
    bool solve = have;
    if (!have) {
      if (!nearPair) {
        const double v22b = R(kRowSampleDist, nA - 2), v22c = R(kRowSampleDist, nA),
                     v23b = R(kRowDeviation, 1), v23c = R(kRowDeviation, nB);
        savedA.Restore(a, 5, 24);
        savedB.Restore(b, 5, 24);
        Msg(22, R(a, kColNumber), v22b, v22c);
        Msg(23, R(b, kColNumber), v23b, v23c);
        I = kFailed;
        return;
      }
      c = cNear;
      j = jNear;
    } else if (candidates == 1) {
      if (edgePair) {
        // The edge pair's end sample against the crossing.
        double ey, ex;
        if (cEdge == 3 && jEdge == 3) {
          ey = R(kRowSampleY, 1);
          ex = R(kRowSampleX, 1);
        } else if (jEdge == 3 || jEdge == nB) {
          const int32_t js = jEdge == 3 ? 1 : nB;
          ey = R(kRowSecondSampleY, js);
          ex = R(kRowSecondSampleX, js);
        } else {
          const int32_t cs = cEdge == 3 ? 1 : nA;
          ey = R(kRowSampleY, cs);
          ex = R(kRowSampleX, cs);
        }
        if (sideError(ey, ex) <= best) {
          c = cEdge;
          j = jEdge;
          solve = false;
        }
      }
    }
    if (solve) {
      const double qB = Dist(R(kRowSecondSampleY, j - 2), R(kRowSecondSampleX, j - 2),
                             R(kRowSecondSampleY, j), R(kRowSecondSampleX, j));
      const double sB =
          qB > 0.0 ? R(kRowSecondSampleDist, j - 2) +
                         distB * (R(kRowSecondSampleDist, j) - R(kRowSecondSampleDist, j - 2)) / qB
                   : R(kRowSecondSampleDist, j - 2);
      double cay, cax, cby, cbx;
      savedA.Restore(a, 5, 24);
      R(a, kColPartLength) = std::fabs(sA - OriginDistance(aa, std::fabs(R(a, kColRadiusStart))));
      CarriedCentre(a, kRowForwardRun, g, cay, cax);
      const double partA = R(a, kColPartLength);
      savedA.Restore(a, 5, 24);
      savedB.Restore(b, 5, 24);
      R(b, kColPartLength) = 0.0;
      R(b, kColRestLength) = std::fabs(sB - OriginDistance(ab, std::fabs(R(b, kColRadiusEnd))));
      CarriedCentre(b, kRowBackwardRun, g, cby, cbx);
      const double restB = R(b, kColRestLength);
      savedB.Restore(b, 5, 24);
      R(kRowResult, kColNewPart) = partA;
      R(kRowResult, kColNewRest) = restB;
      const double gap = Dist(cay, cax, cby, cbx);
      if (gap < kHalfMm) {
        I = 0;
        return;
      }
      if (!Finite(gap)) break;
      const double wA = std::fabs(R(kRowSampleDist, c) - R(kRowSampleDist, c - 2));
      const double wB = std::fabs(R(kRowSecondSampleDist, j) - R(kRowSecondSampleDist, j - 2));
      if (wA < 2.0 * wB) divB = 3.0;
      if (wB < 2.0 * wA) divA = 3.0;
    }
    // The bracket step: the kept intervals, widened into their neighbours.
    loA = c == 3 ? R(kRowSampleDist, c - 2)
                 : R(kRowSampleDist, c - 2) -
                       (R(kRowSampleDist, c - 2) - R(kRowSampleDist, c - 4)) / divA;
    hiA = c == nA ? R(kRowSampleDist, c)
                  : R(kRowSampleDist, c) + (R(kRowSampleDist, c + 2) - R(kRowSampleDist, c)) / divA;
    loB = j == 3 ? R(kRowSecondSampleDist, j - 2)
                 : R(kRowSecondSampleDist, j - 2) -
                       (R(kRowSecondSampleDist, j - 2) - R(kRowSecondSampleDist, j - 4)) / divB;
    hiB = j == nB ? R(kRowSecondSampleDist, j)
                  : R(kRowSecondSampleDist, j) +
                        (R(kRowSecondSampleDist, j + 2) - R(kRowSecondSampleDist, j)) / divB;
  }
  savedA.Restore(a, 5, 24);
  savedB.Restore(b, 5, 24);
  I = kFailed;
}

}  // namespace

void ZolkGapClothoidClothoid(int32_t& a, int32_t& b, int32_t& g) {
  if (R(a, kColParameter) == 0.0 || R(b, kColParameter) == 0.0) {
    // A clothoid without a parameter has no shape to search along.
    Msg(25, R(a, kColNumber), 0.0, 0.0);
    I = kFailed;
    return;
  }
  R(a, kColDirStart) = R(a, kColRefDirStart);
  R(b, kColDirEnd) = R(b, kColRefDirEnd);
  if (R(g, kColRadiusStart) == 0.0) {
    ClothoidClothoidStraight(a, b, g);
    return;
  }
  ClothoidClothoidArc(a, b, g);
}
