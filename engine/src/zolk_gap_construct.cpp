// Tangent constructions of the gap element: where the runs on both sides
// and the gap element fit together tangent-continuously, given as the new
// part length of the neighbour before the gap (R(1003,22)) and the new
// remaining length of the neighbour after it (R(1003,23)).
#include "zolk_gap_construct.h"

#include "zolk_gap.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// The run of one side placed as if its neighbour had length 0.
struct Side {
  double fy = 0, fx = 0;  // base point F: the neighbour's fixed end, offset
  double t0 = 0;          // reference direction there
  double tilt = 0;        // offset tilt a of a straight neighbour
  double u = 0;           // t0 + tilt
  double ey = 0, ex = 0;  // run end E
  double w = 0;           // direction at the run end
  double cy = 0, cx = 0;  // carried centre of the gap element
};

// Side frame of neighbour n: before the gap (its start is fixed, run 1001)
// or after it (its end is fixed, run 1002).
Side Frame(int32_t n, bool before, int32_t g) {
  // The side is built as if the neighbour had length 0; every position is then measured along the
  // reference direction from base point F.
  Side s;
  // A neighbour is straight when both radii are 0 and an arc when both radii are equal and
  // non-zero; any other pair, such as a clothoid, is neither.
  const bool straight = R(n, kColRadiusStart) == 0.0 && R(n, kColRadiusEnd) == 0.0;
  const bool arc = !straight && R(n, kColRadiusStart) == R(n, kColRadiusEnd);
  double py, px, o;
  if (before) {
    py = R(n, kColStartY);
    px = R(n, kColStartX);
    s.t0 = R(n, kColRefDirStart);
    o = R(n, kColOffsetStart);
  } else {
    py = R(n, kColEndY);
    px = R(n, kColEndX);
    s.t0 = R(n, kColRefDirEnd);
    // For an arc after the gap, the offset is read from the start column.
    o = arc ? R(n, kColOffsetStart) : R(n, kColOffsetEnd);
  }
  // F lies at distance o from the fixed point, across the reference direction: the direction t0
  // has the unit vector (sin t0, cos t0) in (y, x), and the offset uses the perpendicular (cos t0,
  // -sin t0).
  s.fy = py + o * std::cos(s.t0);
  s.fx = px - o * std::sin(s.t0);
  // Only a straight with differing offsets is tilted. For example, offsets 0 and 1 over a length
  // of 100 give a tilt of about 0.01.
  if (straight && R(n, kColOffsetEnd) != R(n, kColOffsetStart))
    s.tilt = std::atan2(R(n, kColOffsetEnd) - R(n, kColOffsetStart), R(n, kColLengthBefore));
  s.u = s.t0 + s.tilt;
  const int32_t run = before ? kRowForwardRun : kRowBackwardRun;
  const double along = R(run, kColAlong), across = R(run, kColAcross);
  // The run's along and across amounts are turned into the frame of u and added to F.
  s.ey = s.fy + along * std::sin(s.u) + across * std::cos(s.u);
  s.ex = s.fx + along * std::cos(s.u) - across * std::sin(s.u);
  s.w = s.u + R(run, kColTurn);
  const double rg = R(g, kColRadiusStart);
  // The gap centre sits at rg across the end direction w, so the sign of the gap radius picks the
  // side.
  s.cy = s.ey + rg * std::cos(s.w);
  s.cx = s.ex - rg * std::sin(s.w);
  return s;
}

// Returns 0 when the point lies on the circle of radius |rg| around the target, and a signed miss
// otherwise.
double P0Error(double y, double x, int32_t g) {
  return Dist(R(kRowTarget, kColTargetY), R(kRowTarget, kColTargetX), y, x) -
         std::fabs(R(g, kColRadiusStart));
}

}  // namespace

void ZolkGapLineLine(int32_t& a, int32_t& b, int32_t& g) {
  // A gap with radius 0 between two straights has no tangent solution.
  if (R(g, kColRadiusStart) == 0.0) {
    I = kFailed;
    Msg(7, R(g, kColNumber));
    return;
  }
  const Side sa = Frame(a, true, g);
  const Side sb = Frame(b, false, g);
  double xy = sa.cy, xx = sa.cx;
  ZolkLineIntersection(xy, xx, std::sin(sa.u), std::cos(sa.u), sb.cy, sb.cx, std::sin(sb.u),
                       std::cos(sb.u));
  // This projects the intersection's offset from A's carried centre onto A's direction, then
  // multiplies by cos(tilt) to turn the slanted distance into a length along the reference.
  R(kRowResult, kColNewPart) =
      ((xy - sa.cy) * std::sin(sa.u) + (xx - sa.cx) * std::cos(sa.u)) * std::cos(sa.tilt);
  // B's length is measured backwards, from the intersection to B's carried centre.
  R(kRowResult, kColNewRest) =
      ((sb.cy - xy) * std::sin(sb.u) + (sb.cx - xx) * std::cos(sb.u)) * std::cos(sb.tilt);
}

void ZolkGapLineArc(int32_t& a, int32_t& b, int32_t& g) {
  // Exactly one neighbour is taken as the arc: A when A's radius is non-zero, otherwise B.
  const bool arcIsA = R(a, kColRadiusStart) != 0.0;
  const int32_t c = arcIsA ? a : b;
  const double sc = Sgn(R(c, kColRadiusStart));
  const Side ss = Frame(arcIsA ? b : a, !arcIsA, g);
  const Side sc_ = Frame(c, arcIsA, g);
  const double zy = R(c, kColCentreY), zx = R(c, kColCentreX);
  double len, delta;
  if (R(g, kColRadiusStart) != 0.0) {
    const double beta = Bearing(zy, zx, sc_.cy, sc_.cx);
    const double rho = Dist(zy, zx, sc_.cy, sc_.cx);
    // This is read before ZolkLineCircle, because that call overwrites I.
    const bool retry = I == kOtherCandidate;
    // The gap centre must lie both on the straight side's centre line and on the circle around the
    // arc centre through that side's carried centre.
    ZolkLineCircle(ss.cy, ss.cx, std::sin(ss.u), std::cos(ss.u), rho, zy, zx);
    if (I == kFailed) return;
    const double d1 =
        P0Error(R(kRowFarPoint, kColPointY), R(kRowFarPoint, kColPointX), g);  // far point X2
    const double d2 =
        P0Error(R(kRowNearPoint, kColPointY), R(kRowNearPoint, kColPointX), g);  // near point X1
    // Normally the candidate with the smaller target miss wins, and a tie goes to the far point. A
    // retry picks the other candidate.
    const bool takeFar = retry ? std::fabs(d1) >= std::fabs(d2) : std::fabs(d2) >= std::fabs(d1);
    if (takeFar) {
      R(kRowNearPoint, kColPointY) = R(kRowFarPoint, kColPointY);
      R(kRowNearPoint, kColPointX) = R(kRowFarPoint, kColPointX);
    }
    const double xy = R(kRowNearPoint, kColPointY), xxp = R(kRowNearPoint, kColPointX);
    len = Dist(ss.cy, ss.cx, xy, xxp);
    const double phi = Bearing(ss.cy, ss.cx, xy, xxp);
    const double diff = std::fabs(phi - ss.u);
    // A bearing more than 1.5 away from u means the point lies behind the carried centre, so the
    // length turns negative. A difference within 1.0 of kSingle628 counts as the same direction.
    if (diff > 1.5 && std::fabs(diff - kSingle628) > 1.0) len = -len;
    const double gamma = Bearing(zy, zx, xy, xxp);
    if (arcIsA) {
      // When the arc is A, the straight is B, whose length runs back towards its fixed end.
      delta = (gamma - beta) * sc;
      len = -len;
    } else {
      delta = (beta - gamma) * sc;
    }
  } else {
    // The gap is a straight here. dd and gg are the arc centre's signed distances across each
    // side's run-end direction.
    const double dd = std::cos(sc_.w) * (zy - sc_.ey) - std::sin(sc_.w) * (zx - sc_.ex);
    const double gg = std::cos(ss.w) * (zy - ss.ey) - std::sin(ss.w) * (zx - ss.ex);
    const double h = arcIsA ? R(kRowBackwardRun, kColTurn) : R(kRowForwardRun, kColTurn);
    const double sh = std::sin(std::fabs(h));
    if (sh == 0.0 || !Finite(sh)) {
      // Without a turn in the straight side's run the gap straight has no
      // single position.
      I = kFailed;
      Msg(7, R(g, kColNumber));
      return;
    }
    // For example, dd - gg = 2, h = 0.5 and sc = 1 give len = 2 / sin 0.5 ≈ 4.17.
    len = (dd - gg) * Sgn(h) * sc / sh;
    if (arcIsA) {
      delta = (ss.w - sc_.w) * sc;
      len = -len;
    } else {
      delta = (sc_.w - ss.w) * sc;
    }
  }
  const double straightLen = len * std::cos(ss.tilt);
  // The swept angle is folded by ZolkFoldAngle and then multiplied by the arc's absolute radius.
  const double arcLen = ZolkFoldAngle(delta) * std::fabs(R(c, kColRadiusStart));
  if (arcIsA) {
    R(kRowResult, kColNewPart) = arcLen;
    R(kRowResult, kColNewRest) = straightLen;
  } else {
    R(kRowResult, kColNewPart) = straightLen;
    R(kRowResult, kColNewRest) = arcLen;
  }
}

void ZolkGapArcArc(int32_t& a, int32_t& b, int32_t& g) {
  const Side sa = Frame(a, true, g);
  const Side sb = Frame(b, false, g);
  const double zay = R(a, kColCentreY), zax = R(a, kColCentreX), zby = R(b, kColCentreY),
               zbx = R(b, kColCentreX);
  const double sA = Sgn(R(a, kColRadiusStart)), sB = Sgn(R(b, kColRadiusStart));
  double deltaA, deltaB;
  if (R(g, kColRadiusStart) != 0.0) {
    const double rhoA = Dist(zay, zax, sa.cy, sa.cx), betaA = Bearing(zay, zax, sa.cy, sa.cx);
    const double rhoB = Dist(zby, zbx, sb.cy, sb.cx), betaB = Bearing(zby, zbx, sb.cy, sb.cx);
    const bool retry = I == kOtherCandidate;
    // The gap centre lies on both circles around the neighbour centres, each through its side's
    // carried centre.
    ZolkCircleCircle(rhoA, zay, zax, rhoB, zby, zbx);
    if (I == kFailed) return;
    const double rg = std::fabs(R(g, kColRadiusStart));
    const double c1 = Dist(R(kRowTarget, kColTargetY), R(kRowTarget, kColTargetX),
                           R(kRowFarPoint, kColPointY), R(kRowFarPoint, kColPointX));
    const double c2 = Dist(R(kRowTarget, kColTargetY), R(kRowTarget, kColTargetX),
                           R(kRowNearPoint, kColPointY), R(kRowNearPoint, kColPointX));
    // Here the far-point row receives the choice: the candidate with the smaller miss, with ties
    // going to the near point, or the other candidate on retry.
    const bool takeX2 =
        retry ? std::fabs(rg - c2) >= std::fabs(rg - c1) : std::fabs(rg - c1) >= std::fabs(rg - c2);
    if (takeX2) {
      R(kRowFarPoint, kColPointY) = R(kRowNearPoint, kColPointY);
      R(kRowFarPoint, kColPointX) = R(kRowNearPoint, kColPointX);
    }
    const double xy = R(kRowFarPoint, kColPointY), xx = R(kRowFarPoint, kColPointX);
    deltaA = (Bearing(zay, zax, xy, xx) - betaA) * sA;
    deltaB = (betaB - Bearing(zby, zbx, xy, xx)) * sB;
  } else {
    const double eA = std::cos(sa.w) * (zay - sa.ey) - std::sin(sa.w) * (zax - sa.ex);
    const double eB = std::cos(sb.w) * (zby - sb.ey) - std::sin(sb.w) * (zbx - sb.ex);
    // W is the midpoint of the two centres, so a circle around W through Z_A also passes through
    // Z_B.
    const double wy = (zay + zby) / 2.0, wx = (zax + zbx) / 2.0;
    // A point on that circle sees Z_A and Z_B at a right angle, which a tangent point of the gap
    // straight needs.
    ZolkCircleCircle(eA - eB, zay, zax, Dist(zay, zax, wy, wx), wy, wx);
    if (I == kFailed) return;
    double m = 1.0;
    // m chooses between the two intersections from the signs and sizes of eA and eB. When m is not
    // negative, the near point is used.
    if (eA * eB >= 0.0 && std::fabs(eA) < std::fabs(eB)) m = -1.0;
    if (eA < 0.0) m = -m;
    if (m >= 0.0) {
      R(kRowFarPoint, kColPointY) = R(kRowNearPoint, kColPointY);
      R(kRowFarPoint, kColPointX) = R(kRowNearPoint, kColPointX);
    }
    // The direction from the chosen point to Z_B is the direction of the gap straight.
    const double phi = Bearing(R(kRowFarPoint, kColPointY), R(kRowFarPoint, kColPointX), zby, zbx);
    deltaA = (phi - sa.w) * sA;
    deltaB = (sb.w - phi) * sB;
  }
  // Both results are arc lengths: the folded angle multiplied by each neighbour's absolute radius.
  R(kRowResult, kColNewPart) = ZolkFoldAngle(deltaA) * std::fabs(R(a, kColRadiusStart));
  R(kRowResult, kColNewRest) = ZolkFoldAngle(deltaB) * std::fabs(R(b, kColRadiusStart));
}
