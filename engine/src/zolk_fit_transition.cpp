// Transition fit: the clothoid parameter of one transition, or of a pair
// whose parameters keep a given ratio, so that the stretch joins its two end
// elements; then the lengths of the end elements.
#include "zolk_fit_transition.h"

#include "zolk_gap.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// Tilt of e's offset line: atan2 of the change in offset over length-before. Example: offsets 0
// and 1 over 100 give about 0.01 rad; equal offsets give 0.
double OffsetTurn(int32_t e) {
  return R(e, kColOffsetEnd) != R(e, kColOffsetStart)
             ? std::atan2(R(e, kColOffsetEnd) - R(e, kColOffsetStart), R(e, kColLengthBefore))
             : 0.0;
}

// Side, non-zero radii and radius term of transition k.
void TransitionTerms(int32_t k, double& s, double& a, double& b, double& c) {
  // Chosen so that A = |a·b·sqrt(2τ/(c·s))| is the parameter for a turn τ: with one radius R this
  // is R·sqrt(2τ) (from A² = R·L and τ = L/(2R)), and with radii R1 and R2 it is
  // R1·R2·sqrt(2τ/|R1² − R2²|).
  const double r2 = R(k, kColRadiusStart), r3 = R(k, kColRadiusEnd);
  s = Sgn(r2 != 0.0 ? r2 : r3);
  if (r2 != 0.0 && r3 != 0.0) {
    a = r2;
    b = r3;
    c = std::fabs(a * a - b * b);
  } else {
    a = r2 != 0.0 ? r2 : r3;
    b = 1.0;
    c = 1.0;
  }
}

}  // namespace

// Closed form: the run is laid from the first end reference, the missing direction at the element
// after the run is the turn delta, and TransitionTerms gives the parameter(s). NewPart is then the
// shift along the first direction that brings the run's end onto the second end's line.
void ZolkTransitionBetweenStraights(int32_t& j) {
  // A non-zero parameter at j holds the ratio q of a pair, A(j) = q·A(j+1). Both parameters are
  // cleared before the first laying.
  const bool pair = R(j, kColParameter) != 0.0;
  const double q = R(j, kColParameter);
  if (pair) R(j, kColParameter) = R(j + 1, kColParameter) = 0.0;
  const int32_t first = M(kCodeRunFirst), last = M(kCodeRunLast);
  R(first, kColStartY) = R(kRowFirstEndRef, kColRefY);
  R(first, kColStartX) = R(kRowFirstEndRef, kColRefX);
  R(first, kColDirStart) = R(kRowFirstEndRef, kColRefDir);
  ZolkPropagateRun(first, last, 1);
  // The turn still missing, folded by ZolkFoldAngle.
  const double delta = ZolkFoldAngle(R(kRowSecondEndRef, kColRefDir) - R(last + 1, kColDirStart));
  double s1, a1, b1, c1;
  TransitionTerms(j, s1, a1, b1, c1);
  bool ok;
  if (!pair) {
    // A single transition fails when delta turns against the side of its radius.
    ok = !(s1 * delta < 0.0);
    if (ok) R(j, kColParameter) = std::fabs(a1 * b1 * std::sqrt(2.0 * delta / (c1 * s1)));
  } else {
    double s2, a2, b2, c2;
    TransitionTerms(j + 1, s2, a2, b2, c2);
    // Each transition turns by A²·c·s/(2a²b²). With A(j) = q·A(j+1), the two turns add up to delta
    // when A(j+1)² = 2·delta·a1²b1²a2²b2²/dd.
    const double dd = q * q * a2 * a2 * b2 * b2 * c1 * s1 + a1 * a1 * b1 * b1 * c2 * s2;
    ok = dd * delta > 0.0;
    if (ok) {
      R(j + 1, kColParameter) = std::fabs(a1 * a2 * b1 * b2 * std::sqrt(2.0 * delta / dd));
      R(j, kColParameter) = R(j + 1, kColParameter) * q;
    }
  }
  // Also catches a parameter that came out infinite or NaN. The message gives delta in gon.
  if (!ok || !Finite(R(j, kColParameter))) {
    Msg(13, R(j, kColNumber), delta * kGonPerRad);
    I = kFailed;
    return;
  }
  ZolkPropagateRun(first, last, 1);
  const double u = R(kRowFirstEndRef, kColRefDir);
  double xy = R(kRowSecondEndRef, kColRefY), xx = R(kRowSecondEndRef, kColRefX);
  // Intersection of the second end's line with the line through the run's end in the first
  // direction u.
  ZolkLineIntersection(xy, xx, std::sin(R(kRowSecondEndRef, kColRefDir)),
                       std::cos(R(kRowSecondEndRef, kColRefDir)), R(last, kColEndY),
                       R(last, kColEndX), std::sin(u), std::cos(u));
  const double su = std::sin(u), cu = std::cos(u);
  // How far along u that intersection lies beyond the run's end.
  R(kRowResult, kColNewPart) = su * (xy - R(kRowFirstEndRef, kColRefY)) +
                               cu * (xx - R(kRowFirstEndRef, kColRefX)) -
                               (su * (R(last, kColEndY) - R(kRowFirstEndRef, kColRefY)) +
                                cu * (R(last, kColEndX) - R(kRowFirstEndRef, kColRefX)));
  R(kRowResult, kColNewRest) = 0.0;
}

// Iterated kernel: the parameter of j is changed until the centre carried to the run's end has the
// target offset from the base line, or the target distance from e1's centre when both ends are
// arcs; 40 steps at most.
void ZolkTransitionToArc(int32_t& e1In, int32_t& e2In, int32_t& j) {
  int32_t e1 = e1In, e2 = e2In;
  const bool arc1 = R(e1, kColRadiusStart) != 0.0 && R(e1, kColRadiusStart) == R(e1, kColRadiusEnd);
  const bool arc2 = R(e2, kColRadiusStart) != 0.0 && R(e2, kColRadiusStart) == R(e2, kColRadiusEnd);
  int32_t f = 1;
  // When the arc comes first, the run is laid backwards from the straight e2 (dir = -1), and the
  // result goes to the rest length.
  if (arc1 && !arc2) {
    // Solved from the straight: the run is laid backwards.
    f = 0;
    const int32_t t = M(kCodeRunFirst);
    M(kCodeRunFirst) = M(kCodeRunLast);
    M(kCodeRunLast) = t;
  }
  const int32_t dir = 2 * f - 1;
  const bool bothArcs = arc1 && arc2;
  const int32_t base = f == 1 ? e1 : e2;  // straight base, or E1 for two arcs
  const int32_t arc = f == 1 ? e2 : e1;   // the arc whose centre is the target
  double q0y, q0x, theta, tilt = 0.0, along = 0.0, target;
  const double cy = R(arc, kColCentreY), cx = R(arc, kColCentreX);
  // Both arcs: laid from e1's offset start point, and the target is the distance between the two
  // centres.
  if (bothArcs) {
    theta = R(e1, kColRefDirStart);
    q0y = R(e1, kColStartY) + R(e1, kColOffsetStart) * std::cos(theta);
    q0x = R(e1, kColStartX) - R(e1, kColOffsetStart) * std::sin(theta);
    target = Dist(R(e1, kColCentreY), R(e1, kColCentreX), R(e2, kColCentreY), R(e2, kColCentreX));
  } else {
    // Forward uses columns 5, 6 and 8 (start point and offset), backward 9, 10 and 12. along and
    // target are the arc centre's coordinates along and across the tilted base line from q0.
    const int32_t py = f == 1 ? 5 : 9, off = f == 1 ? 8 : 12;
    const double t0 = R(base, kColRefDirStart);
    q0y = R(base, py) + R(base, off) * std::cos(t0);
    q0x = R(base, py + 1) - R(base, off) * std::sin(t0);
    tilt = OffsetTurn(base);
    theta = t0 + tilt;
    along = std::sin(theta) * (cy - q0y) + std::cos(theta) * (cx - q0x);
    target = std::cos(theta) * (cy - q0y) - std::sin(theta) * (cx - q0x);
  }
  const double q = R(j, kColParameter);
  // With q = 0 the parameter is already 0, so step 1 always lays the run with zero parameters;
  // that w, with tau = 0, is the first point of the interpolation.
  if (q != 0.0) R(j, kColParameter) = R(j + 1, kColParameter) = 0.0;
  const int32_t first = M(kCodeRunFirst), last = M(kCodeRunLast);
  if (f == 1) {
    R(first, kColStartY) = q0y;
    R(first, kColStartX) = q0x;
    R(first, kColDirStart) = theta;
  } else {
    R(first, kColEndY) = q0y;
    R(first, kColEndX) = q0x;
    R(first, kColDirEnd) = theta;
  }
  const double r = R(arc, kColRadiusStart), v = R(arc, kColOffsetStart);
  double tauPrev = 0.0, wPrev = 0.0;
  int retries = 0;
  for (int step = 1; step <= 40; ++step) {
    ZolkPropagateRun(first, last, dir);
    double ey, ex, t;
    if (f == 1) {
      ey = R(last, kColEndY);
      ex = R(last, kColEndX);
      t = R(last, kColDirEnd);
    } else {
      ey = R(last, kColStartY);
      ex = R(last, kColStartX);
      t = R(last, kColDirStart);
    }
    // Centre that the arc of radius r − v would have at the run's end, and its measure w, to be
    // compared with target.
    const double c2y = ey + (r - v) * std::cos(t), c2x = ex - (r - v) * std::sin(t);
    const double w = bothArcs ? Dist(c2y, c2x, R(e1, kColCentreY), R(e1, kColCentreX))
                              : std::cos(theta) * (c2y - q0y) - std::sin(theta) * (c2x - q0x);
    if (!Finite(w)) break;
    if (step == 1) {
      // The first guess is the smaller non-zero radius of j; for a pair, j + 1's smaller radius
      // times q when that is smaller still.
      double a = R(j, kColRadiusStart);
      if (R(j, kColRadiusStart) == 0.0 ||
          (R(j, kColRadiusEnd) != 0.0 &&
           std::fabs(R(j, kColRadiusEnd)) < std::fabs(R(j, kColRadiusStart))))
        a = R(j, kColRadiusEnd);
      if (q != 0.0) {
        const double n2 =
            std::fabs(R(j + 1, kColRadiusStart)) < std::fabs(R(j + 1, kColRadiusEnd)) &&
                    R(j + 1, kColRadiusStart) != 0.0
                ? R(j + 1, kColRadiusStart)
                : (R(j + 1, kColRadiusEnd) != 0.0 ? R(j + 1, kColRadiusEnd)
                                                  : R(j + 1, kColRadiusStart));
        if (n2 != 0.0 && std::fabs(n2) < std::fabs(a)) a = n2 * q;
      }
      R(j, kColParameter) = std::fabs(a);
      tauPrev = 0.0;
      wPrev = w;
      if (q != 0.0) R(j + 1, kColParameter) = R(j, kColParameter) / q;
      continue;
    }
    // Two arcs: the length along e1 is the folded angle at e1's centre times |R1|. Otherwise it is
    // the distance along the base line from c2 to the arc's centre, times cos|tilt|; it goes to
    // NewPart forward and, negated, to NewRest backward.
    if (std::fabs(w - target) < kHalfMm) {
      R(kRowResult, kColNewPart) = R(kRowResult, kColNewRest) = 0.0;
      if (bothArcs) {
        const double phi =
            ZolkFoldAngle((Bearing(R(e1, kColCentreY), R(e1, kColCentreX), R(e2, kColCentreY),
                                   R(e2, kColCentreX)) -
                           Bearing(R(e1, kColCentreY), R(e1, kColCentreX), c2y, c2x)) *
                          Sgn(R(e1, kColRadiusStart)));
        R(kRowResult, kColNewPart) = phi * std::fabs(R(e1, kColRadiusStart));
      } else {
        const double len =
            (along - (std::sin(theta) * (c2y - q0y) + std::cos(theta) * (c2x - q0x))) *
            std::cos(std::fabs(tilt));
        if (f == 1)
          R(kRowResult, kColNewPart) = len;
        else
          R(kRowResult, kColNewRest) = -len;
      }
      return;
    }
    double tau = R(j, kColDirEnd) - R(j, kColDirStart);
    double wCur = w;
    // On step 2, or on step 3 after one retry, a w that did not move towards target cuts the
    // parameter to a third and restarts from tau = 0 with wPrev kept. A second such miss ends in
    // failure.
    if ((step == 2 || (step == 3 && retries == 1)) && (target - wPrev) * (w - wPrev) <= 0.0) {
      if (retries > 0) break;
      ++retries;
      R(j, kColParameter) = R(j, kColParameter) / 3.0;
      tau = 0.0;
      wCur = wPrev;
    } else {
      // tau is interpolated against the signed square root of w, anchored at the smaller |tau|.
      // The new parameter follows from tauNew as in TransitionTerms.
      auto sigma = [](double x) { return Sgn(x) * std::sqrt(std::fabs(x)); };
      const bool prevAnchor = std::fabs(tauPrev) <= std::fabs(tau);
      const double tauK = prevAnchor ? tauPrev : tau;
      const double wK = prevAnchor ? wPrev : w;
      const double den = sigma(wPrev - w);
      // Equal w on both points leaves no slope to use.
      if (den == 0.0) break;
      const double tauNew = std::fabs(tauK + (tauPrev - tau) * sigma(target - wK) / den);
      const double a = R(j, kColRadiusStart), b = R(j, kColRadiusEnd);
      double am;
      if (a == 0.0 || b == 0.0)
        am = (a + b) * std::sqrt(2.0 * tauNew);
      else
        am = a * b * std::sqrt(2.0 * tauNew / std::fabs(a * a - b * b));
      if (!Finite(am)) break;
      R(j, kColParameter) = am;
    }
    R(j, kColParameter) = std::fabs(R(j, kColParameter));
    wPrev = wCur;
    tauPrev = tau;
    if (q != 0.0) R(j + 1, kColParameter) = R(j, kColParameter) / q;
  }
  // Reached after 40 steps or a break; the message gives the target.
  Msg(13, R(j, kColNumber), target);
  I = kFailed;
}

// Tries four pairings of the end elements, each solved by a kernel and then checked, until one
// goes through.
void ZolkFitTransition(int32_t& aArg, int32_t& bArg, int32_t& jArg) {
  int32_t& j = jArg;
  // j moves back to j − 1 when j − 1 is a transition and 1/A(j) (0 for |A(j)| < 1e-6) is above A(j
  // − 1) − 0.5. Example: A(j) = 0.5 and A(j − 1) = 2 give 2 − 2 = 0 > −0.5.
  if (j > 1 && R(j - 1, kColRadiusStart) != R(j - 1, kColRadiusEnd)) {
    const double inv = std::fabs(R(j, kColParameter)) < 1e-6 ? 0.0 : 1.0 / R(j, kColParameter);
    if (inv - R(j - 1, kColParameter) > -0.5) j = j - 1;
  }
  const double q = R(j, kColParameter);
  int32_t t1, t2, t3, t4;
  ZolkNeighbour(aArg, 1, t1, t2);
  ZolkNeighbour(bArg, -1, t3, t4);
  const int32_t a = aArg, b = bArg;
  // The run goes from a + 1 (a + 2 when M(a) > 10) to b − 1.
  M(kCodeRunFirst) = M(a) > 10 ? a + 2 : a + 1;
  M(kCodeRunLast) = b - 1;
  const int32_t codes[4] = {a, a + 1, b, b + 1};
  // The trial runs hand their ends on to the held elements beside the
  // stretch, also in attempts whose kernel fails; a fit that fails in the
  // end leaves them as they were given, for the calculation that goes on
  // from them.
  const RowsCopy given(codes);
  // v = 1 to 4 pairs (a+1, b), (a, b), (a+1, b+1) and (a, b+1). The product of neighbour codes
  // picks the straights kernel for 1 and the arc kernel for 2 or 4; 3, 6 or 9 gives message 32289,
  // and any other product fails the variant.
  for (int32_t v = 1; v <= 4; ++v) {
    int32_t e1 = (v == 1 || v == 3) ? a + 1 : a;
    int32_t e2 = v <= 2 ? b : b + 1;
    const int32_t product = (v <= 2 ? t3 : t4) * ((v == 1 || v == 3) ? t2 : t1);
    R(j, kColParameter) = q;
    I = 0;
    RowCopy row1, row2;
    row1.Save(e1);
    row2.Save(e2);
    int32_t savedM[4];
    for (int c = 0; c < 4; ++c) savedM[c] = M(codes[c]);
    const int32_t runFirst = M(kCodeRunFirst), runLast = M(kCodeRunLast);
    // e2's start point is kept to be written back into the element at the far end.
    R(kRowTarget, kColTargetY) = R(e2, kColStartY);
    R(kRowTarget, kColTargetX) = R(e2, kColStartX);
    // An end point whose two coordinates sum to 0 counts as not given and is cleared again after
    // laying.
    const bool open1 = R(e1, kColEndY) + R(e1, kColEndX) == 0.0;
    const bool open2 = R(e2, kColStartY) + R(e2, kColStartX) == 0.0;
    bool kernelFailed = false;
    if (product == 1) {
      // Both references are the outer end points moved by their offsets, with directions tilted by
      // OffsetTurn.
      const double u1 = R(e1, kColRefDirStart) + OffsetTurn(e1);
      R(kRowFirstEndRef, kColRefY) =
          R(e1, kColStartY) + R(e1, kColOffsetStart) * std::cos(R(e1, kColRefDirStart));
      R(kRowFirstEndRef, kColRefX) =
          R(e1, kColStartX) - R(e1, kColOffsetStart) * std::sin(R(e1, kColRefDirStart));
      R(kRowFirstEndRef, kColRefDir) = u1;
      R(kRowSecondEndRef, kColRefY) =
          R(e2, kColEndY) + R(e2, kColOffsetEnd) * std::cos(R(e2, kColRefDirEnd));
      R(kRowSecondEndRef, kColRefX) =
          R(e2, kColEndX) - R(e2, kColOffsetEnd) * std::sin(R(e2, kColRefDirEnd));
      R(kRowSecondEndRef, kColRefDir) = R(e2, kColRefDirEnd) + OffsetTurn(e2);
      ZolkTransitionBetweenStraights(j);
      R(kRowResult, kColNewPart) *= std::cos(OffsetTurn(e1));
      kernelFailed = I == kFailed;
    } else if (product == 2 || product == 4) {
      ZolkTransitionToArc(e1, e2, j);
      kernelFailed = I == kFailed;
    } else {
      if (product == 3 || product == 6 || product == 9) ZolkMessage(32289, 2);
      kernelFailed = true;
    }
    if (!kernelFailed) {
      const int32_t rr = M(kCodeRunLast);
      int32_t x, s;
      // A non-zero NewPart becomes e1's part length and the run is laid forward from e1 (s = 1);
      // otherwise e2 takes NewRest and the run is laid backward (s = 0).
      if (R(kRowResult, kColNewPart) != 0.0) {
        R(e1, kColDirStart) = R(e1, kColRefDirStart);
        R(e1, kColPartLength) = R(kRowResult, kColNewPart);
        if (open1) R(kRowResult, kColNewPart) = 0.0;
        x = e1;
        s = 1;
      } else {
        R(e2, kColDirEnd) = R(e2, kColRefDirEnd);
        R(e2, kColRestLength) = R(kRowResult, kColNewRest);
        R(kRowResult, kColNewPart) = R(kRowResult, kColNewRest);
        x = e2;
        s = 0;
      }
      I = 0;
      // The adjusted element is checked, given its end, stored, and the run is laid again from it
      // to rr.
      ZolkCheckAdjusted(x, kCheckAlone);
      if (I != kFailed) {
        ZolkElementEnd(x, 1);
        ZolkStoreAdjusted(x, M(kCodeRunFirst));
        ZolkPropagateRun(M(kCodeRunFirst), rr, 2 * s - 1);
        const int32_t y = s == 1 ? e2 : e1;
        bool yOk = true;
        // Straight y: its rest length is the distance from the run's last end to y's end, measured
        // along y's end direction, and its start point is reset to the kept target.
        if (R(y, kColRadiusStart) == 0.0 && R(y, kColRadiusEnd) == 0.0) {
          R(y, kColRestLength) =
              std::sin(R(y, kColRefDirEnd)) * (R(y, kColEndY) - R(rr, kColEndY)) +
              std::cos(R(y, kColRefDirEnd)) * (R(y, kColEndX) - R(rr, kColEndX));
          R(kRowResult, kColNewPart) = R(y, kColRestLength);
          R(y, kColDirEnd) = R(y, kColRefDirEnd);
          R(y, kColStartY) = R(kRowTarget, kColTargetY);
          R(y, kColStartX) = R(kRowTarget, kColTargetX);
        } else if (R(y, kColRadiusStart) == R(y, kColRadiusEnd)) {
          // Arc y: length |r|·phi. For s = 1, phi is y's column 20 minus rr's column 18; for s = 0
          // it is column 19 minus column 17, negated; then folded.
          const double r = R(y, kColRadiusStart);
          double phi = (R(y, 19 + s) - R(rr, 17 + s)) * Sgn(r);
          if (s == 0) phi = -phi;
          phi = ZolkFoldAngle(phi);
          const double len = std::fabs(r) * phi;
          if (s == 1)
            R(y, kColRestLength) = len;
          else
            R(y, kColPartLength) = len;
          R(kRowResult, kColNewPart) = len;
          // With an open first end, y's end point and NewPart are cleared again.
          if (s == 0) {
            if (open1) {
              R(y, kColEndY) = R(y, kColEndX) = 0.0;
              R(kRowResult, kColNewPart) = 0.0;
            }
            R(y, kColDirStart) = R(y, kColRefDirStart);
          } else if (open2) {
            R(y, kColStartY) = R(y, kColEndY);
            R(y, kColStartX) = R(y, kColEndX);
            R(kRowResult, kColNewPart) = 0.0;
            R(y, kColPartLength) = -R(y, kColRestLength);
            R(y, kColRestLength) = 0.0;
            R(y, kColDirStart) = R(y, kColRefDirEnd);
          } else {
            R(y, kColDirEnd) = R(y, kColRefDirEnd);
            R(y, kColStartY) = R(kRowTarget, kColTargetY);
            R(y, kColStartX) = R(kRowTarget, kColTargetX);
          }
        } else {
          // A clothoid at the far end rules the variant out.
          yOk = false;
        }
        if (yOk) {
          I = 0;
          ZolkCheckAdjusted(y, kCheckAlone);
          if (I != kFailed) {
            // The first variant whose far element also passes the check ends the fit.
            if (open2) R(y, kColEndY) = R(y, kColEndX) = 0.0;
            ZolkElementEnd(y, 1);
            ZolkStoreAdjusted(y, rr);
            return;
          }
        }
      }
    }
    // After a kernel failure only M(b + 1) is put back. Otherwise both end rows and all four codes
    // are restored.
    if (kernelFailed) {
      M(b + 1) = savedM[3];
    } else {
      row1.Restore(e1);
      row2.Restore(e2);
      for (int c = 0; c < 4; ++c) M(codes[c]) = savedM[c];
    }
    // Always put back, because the arc kernel may have swapped them.
    M(kCodeRunFirst) = runFirst;
    M(kCodeRunLast) = runLast;
  }
  // All four variants failed: every given row comes back, message 8 names the end elements, and I
  // = kFailed.
  given.Restore();
  Msg(8, R(aArg, kColNumber), R(bArg, kColNumber));
  I = kFailed;
}
