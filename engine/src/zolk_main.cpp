// The main calculation of a 2101 data set: the run search that hands each
// stretch between held elements to its element driver, the closing of the
// last element, stations and survey coordinates, and the output.
#include "zolk_main.h"

#include <cmath>

#include "zolk_chain.h"
#include "zolk_class.h"
#include "zolk_driver.h"
#include "zolk_fit_radius.h"
#include "zolk_fit_transition.h"
#include "zolk_free_driver.h"
#include "zolk_gap.h"
#include "zolk_geo.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_records.h"
#include "zolk_results.h"
#include "zolk_storage.h"

namespace zolk {

namespace {

// Cells of the run search; they keep their values from one data set to the
// next.
thread_local int32_t KA = 0, KE = 0, KCASE = 0, KFREE = 0, KBACK = 0, KDIR = 0, KSAVE = 0, KLOW = 0,
                     KSEC = 0, KSCAN = 0, KN = 0;
thread_local double KCONT = 0.0, Y0 = 0.0, X0 = 0.0;

constexpr double kPiWritten = 3.141592654;
constexpr double kGonPerRadian = 63.6619772;

// The run search moves from step to step, and every element takes only a
// few of them (forward, backward, a second pass, going on after a failure:
// fewer than 7 per element in every data set seen). A data set whose steps
// run to many times its elements is going round in a circle (a two-pass
// start that is never given up sends each forward stretch back to it), and
// every step may call an element driver: it is cut off.
constexpr int64_t kStepsPerElement = 64;

// The arc-size code of element 1 as its record gave it, before the
// calculation reuses its column.
thread_local int32_t g_arcCode1 = 0;

// The point near which the local coordinates are laid: 2 m off the start
// point of the first held element. An element held through a fed-back
// result (codes 5, 6) or an auxiliary element (code 4) carries a number in
// its start point columns, not a point: its point is taken from the row it
// names, so that the local coordinates stay small. False when no element is
// held at all.
bool LocalOrigin(double& y0, double& x0) {
  int32_t k = 1;
  while (k <= NAR && R(k, kColCodeFirst) == 0.0) ++k;
  if (k > NAR) return false;
  double y = R(k, kColStartY), x = R(k, kColStartX);
  const int32_t code = ZolkIntegerPart(R(k, kColCodeFirst));
  if (code == 5 || code == 6) {
    const int32_t rows = NRES - 1 < kEresRows ? NRES - 1 : kEresRows;
    for (int32_t p = 1; p <= rows; ++p) {
      if (ERES(1, p) == R(k, kColStartY)) {
        y = ERES(7, p);
        x = ERES(6, p);
        break;
      }
    }
  } else if (code == 4) {
    for (int32_t p = NAR + 1; p <= NEND && p <= kElements; ++p) {
      if (R(p, kColNumber) == R(k, kColStartY)) {
        y = R(p, kColStartY);
        x = R(p, kColStartX);
        break;
      }
    }
  }
  y0 = y + 2.0;
  x0 = x + 2.0;
  return true;
}

void FoldGon(double& g) {
  for (int k = 0; k < 2; ++k) {
    if (g < 0.0)
      g += 400.0;
    else if (g > 400.0)
      g -= 400.0;
  }
}

// Intersection of the tangents at the start and end point of element k into
// its tangent point (columns 13, 14).
void TangentPoint(int32_t k) {
  double y1 = R(k, kColStartY), x1 = R(k, kColStartX);
  const double t1 = R(k, kColDirStart), t2 = R(k, kColDirEnd);
  ZolkLineIntersection(y1, x1, std::sin(t1), std::cos(t1), R(k, kColEndY), R(k, kColEndX),
                       std::sin(t2), std::cos(t2));
  R(k, kColTangentY) = y1;
  R(k, kColTangentX) = x1;
}

// Tangent point of the one-element calculation from two 100 m lines along
// the start and end directions.
void TangentFromLines(double t0, double t1) {
  const double xs = R(1, kColStartX), ys = R(1, kColStartY), xe = R(1, kColEndX),
               ye = R(1, kColEndY);
  double xa = 0, ya = 0, xb = 0, yb = 0;
  ZolkPolarPoint(xs, ys, t0, 100.0, xa, ya);
  ZolkPolarPoint(xe, ye, t1, 100.0, xb, yb);
  double x = R(1, kColTangentX), y = R(1, kColTangentY);
  int32_t found = 0;
  ZolkOffsetIntersection(xs, ys, xa, ya, 0.0, xe, ye, xb, yb, 0.0, x, y, found);
  R(1, kColTangentX) = x;
  R(1, kColTangentY) = y;
}

// Alignment of one element, in survey coordinates.
void OneElement() {
  const double xs = R(1, kColStartX), ys = R(1, kColStartY), xe = R(1, kColEndX),
               ye = R(1, kColEndY);
  const double c = std::sqrt((xe - xs) * (xe - xs) + (ye - ys) * (ye - ys));
  const double t = ZolkDirectionAngle(xs, ys, xe, ye);
  double d0 = t, d1 = t, length = c;
  if (R(1, kColParameter) > 0.0) {
    const double a2 = R(1, kColParameter) * R(1, kColParameter);
    const double l1 = R(1, kColRadiusStart) != 0.0 ? a2 / R(1, kColRadiusStart) : 0.0;
    const double l2 = R(1, kColRadiusEnd) != 0.0 ? a2 / R(1, kColRadiusEnd) : 0.0;
    length = std::fabs(l2 - l1);
    R(1, kColLength) = length;
    R(1, kColStationEnd) = R(1, kColStationStart) + length;
    const double s0 = R(1, kColStationStart), s1 = R(1, kColStationEnd);
    ZolkClothoidElement(R(1, kColStationStart), R(1, kColRadiusStart), R(1, kColRadiusEnd),
                        R(1, kColParameter), xs, ys, xe, ye, &s0, &d0, 1);
    ZolkClothoidElement(R(1, kColStationStart), R(1, kColRadiusStart), R(1, kColRadiusEnd),
                        R(1, kColParameter), xs, ys, xe, ye, &s1, &d1, 1);
    TangentFromLines(d0, d1);
  } else if (R(1, kColRadiusStart) != 0.0) {
    const double r = R(1, kColRadiusStart);
    double ratio = c / (2.0 * r);
    // A chord longer than the diameter has no arc; keep the nearest one.
    if (ratio > 1.0) ratio = 1.0;
    if (ratio < -1.0) ratio = -1.0;
    double a = std::asin(ratio);
    if (g_arcCode1 == 2) {
      double cx = R(1, kColCentreX), cy = R(1, kColCentreY);
      int32_t side = -1;
      ZolkCircleCenter(xs, ys, xe, ye, r, cx, cy, side);
      R(1, kColCentreX) = cx;
      R(1, kColCentreY) = cy;
      a = kPiWritten - std::fabs(a);
      if (r < 0.0) a = -a;
      d0 = t - a;
      d1 = t + a;
      TangentFromLines(d0, d1);
    } else {
      d0 = t - a;
      d1 = t + a;
      const double ca = std::cos(a);
      if (ca > 0.0) {
        const double cx = R(1, kColCentreX), cy = R(1, kColCentreY);
        const double mx = (xs + xe) * 0.5, my = (ys + ye) * 0.5;
        const double dir = ZolkDirectionAngle(cx, cy, mx, my);
        double px = 0, py = 0;
        ZolkPolarPoint(cx, cy, dir, std::fabs(r / ca), px, py);
        R(1, kColTangentX) = px;
        R(1, kColTangentY) = py;
      }
    }
    length = 2.0 * std::fabs(a) * std::fabs(r);
  }
  ZolkNormalizeAngle(d0);
  ZolkNormalizeAngle(d1);
  R(1, kColDirStart) = d0 * 200.0 / kPiWritten;
  R(1, kColDirEnd) = d1 * 200.0 / kPiWritten;
  R(1, kColLength) = length;
  R(1, kColStationEnd) = R(1, kColStationStart) + length;
}

// Length along the offset line of element k (calculation message 15).
double OffsetLength(int32_t k) {
  const double r2 = R(k, kColRadiusStart), r3 = R(k, kColRadiusEnd), o1 = R(k, kColOffsetStart),
               o2 = R(k, kColOffsetEnd), len = R(k, kColLength);
  if (r2 != r3) {
    const double a2 = R(k, kColParameter) * R(k, kColParameter);
    const double v = o1 < o2 ? o1 : o2;
    const double a = r2 != 0.0 ? a2 / (2.0 * r2) * ((r2 - v) / r2 + 1.0) : 0.0;
    const double b = r3 != 0.0 ? a2 / (2.0 * r3) * ((r3 - v) / r3 + 1.0) : 0.0;
    double d = std::fabs(a - b);
    if (len < 0.0) d = -d;
    if (o1 != o2 && d != 0.0) d += (o1 - o2) * (o1 - o2) / (2.0 * std::fabs(d));
    return d;
  }
  if (r2 != 0.0) return len * (r2 - o1) / r2;
  return std::sqrt(len * len + (o1 - o2) * (o1 - o2));
}

}  // namespace

void ZolkCloseLastElement() {
  const int32_t n = NAR;
  if (R(n, kColParameter) == 0.0 || R(n, kColRadiusStart) != R(n, kColRadiusEnd))
    R(n, kColRestLength) = 0.0;
  else
    R(n, kColPartLength) = R(n, kColParameter);
  ZolkElementEnd(n, 1);
  R(n, kColLength) = R(n, kColPartLength);
  R(n, kColEndY) = R(n, kColPointY);
  R(n, kColEndX) = R(n, kColPointX);
  R(n, kColDirEnd) = R(n, kColEndDirection);
  TangentPoint(n);
  const double whole = R(n, kColPartLength) + R(n, kColRestLength);
  if (whole != 0.0)
    R(n, kColOffsetEnd) =
        R(n, kColOffsetStart) +
        R(n, kColPartLength) * (R(n, kColOffsetEnd) - R(n, kColOffsetStart)) / whole;
}

void ZolkFinishAlignment(double& y0, double& x0) {
  if (NEND == 0) NEND = 1007;
  if (P01B == 0.0) P01B = 1.0;
  if (P01C == 0.0) P01C = 1e-6;
  const double s = P01B;
  const int32_t nar = NAR <= kElements ? NAR : kElements;

  // Elements held at both ends that no driver touched still carry their
  // directions in columns 19 and 20 and their length in column 22: take
  // them over before the stations reuse those columns.
  for (int32_t k = 1; k <= nar; ++k) {
    if (M(k) == kTakenOut || M(k) <= 10 || R(k, kColLength) != 0.0) continue;
    R(k, kColDirStart) = R(k, kColRefDirStart);
    R(k, kColDirEnd) = R(k, kColRefDirEnd);
    if (R(k, kColRadiusStart) != 0.0 || R(k, kColRadiusEnd) != 0.0)
      TangentPoint(k);
    else
      R(k, kColTangentY) = R(k, kColTangentX) = 0.0;
    if (k < NEND) R(k, kColLength) = R(k, kColLengthBefore);
  }

  R(1, kColStationStart) = 0.0;
  int32_t j = 1;
  if (P01A != 0.0) {
    j = M(1) > 10 ? 2 : 1;
    R(j, kColStationStart) = 0.0;
    R(j + 1, kColStationStart) = P01C;
    j = j + 1;
  } else {
    R(1, kColStationStart) = P01C;
    if (M(1) > 10) R(2, kColStationStart) = P01C + R(1, kColLengthBefore) * s;
    j = M(1) == kTakenOut ? 2 : 1;
  }
  for (int32_t k = j + 1; k <= nar; ++k) {
    if (M(k) == kTakenOut) continue;
    if (R(k, kColLength) == 0.0 && k < NEND) R(k, kColLength) = R(k, kColLengthBefore);
    R(k, kColStationStart) = R(j, kColStationStart) + R(j, kColLength) * s;
    R(j, kColStationEnd) = R(k, kColStationStart);
    j = k;
  }
  if (nar >= 1) R(nar, kColStationEnd) = R(j, kColStationStart) + R(j, kColLength) * s;

  for (int32_t k = 1; k <= nar; ++k) {
    if (M(k) == kTakenOut) continue;
    if (R(k, kColOffsetStart) + R(k, kColOffsetEnd) != 0.0) {
      M(k) = 50;
      I = k;
      double len = OffsetLength(k);
      ZolkCalcMessage(15, len);
    }
    if (R(k, kColTangentY) + R(k, kColTangentX) != 0.0) {
      R(k, kColTangentY) += y0;
      R(k, kColTangentX) += x0;
    }
    R(k, kColStartY) += y0;
    R(k, kColStartX) += x0;
    R(k, kColEndY) += y0;
    R(k, kColEndX) += x0;
    R(k, kColCentreY) += y0;
    R(k, kColCentreX) += x0;
    R(k, kColDirStart) *= kGonPerRadian;
    R(k, kColDirEnd) *= kGonPerRadian;
    FoldGon(R(k, kColDirStart));
    FoldGon(R(k, kColDirEnd));
  }
}

void HPHP() {
  if (KSET != 1) {
    NRES = 1;
    KCONT = 0.0;
    I = 1007;
  }
  KLOW = 0;
  HeadingMark() = 0.0;
  KCASE = 0;
  KSAVE = 0;
  KSEC = 0;
  LES2();
  if (KSTOP || KREFUSED) return;
  g_arcCode1 = ZolkIntegerPart(R(1, kColArcSize));
  ZolkSetFixFlags();

  if (!LocalOrigin(Y0, X0) || NAR < 1) {
    // Nothing holds the alignment in place: there is no origin and nothing
    // to calculate.
    I = 0;
    ZolkInputError(19);
    return;
  }

  I = 0;
  ZolkClassify(Y0, X0);
  NEND = 1007;
  if (NAR < 1) return;
  {
    const int32_t m = M(NAR);
    const bool closed = m == 1 || m == 11 ||
                        ((m == 2 || m == 12) &&
                         (R(NAR, kColRestLength) == kMark011 || R(NAR, kColParameter) != 0.0));
    if (!closed) {
      I = NAR;
      ZolkInputError(9, m, 0.0, 0, 0);
    }
  }
  KA = 1;
  if (NLIM == 0) NLIM = 1008;
  // The held element at which the calculation last went on after a stretch
  // that could not be closed. Going on there (or before it) once more would
  // only fail again: a two-pass start before it leads back to the same
  // stretch for ever. The calculation goes on only beyond it.
  int32_t lastContinued = 0;

  enum Step { kTop, kFwd, kScan, kSecond, kCheck, kBack, kTwoPass, kRun, kNext, kStop, kFinish };
  Step step = kTop;
  // Chooses the case of a backward stretch from element KN without the
  // length marker of KE.
  auto backCase = [&]() {
    if (R(KN, kColEndY) == -1.0) {
      KCASE = 7;
    } else if (R(KN, kColRadiusStart) == R(KN, kColRadiusEnd)) {
      KCASE = 4;
    } else {
      while (KN > 1 && M(KN) != 0) --KN;
      KCASE = 7;
    }
  };
  // A stretch that runs past the last element has nothing to close it.
  auto giveUp = [&](int32_t k) { ZolkCalcMessage(3, R(k, kColNumber)); };

  const int64_t maxSteps = kStepsPerElement * (static_cast<int64_t>(NAR) + 1);
  for (int64_t steps = 0;; ++steps) {
    if (steps > maxSteps) {
      giveUp(KA);
      return;
    }
    switch (step) {
      case kTop:
        if (M(KA) > 0) {
          step = kFwd;
          break;
        }
        KN = 2;
        while (KN <= NAR && (M(KN) == 10 || M(KN) <= 0)) ++KN;
        if (KN > NAR) {
          giveUp(KA);
          return;
        }
        KSEC = KA;
        KE = KN;
        step = kCheck;
        break;

      case kFwd:
        KCASE = 0;
        KN = KA;
        while (KN < NAR && M(KN + 1) >= 11) ++KN;
        if (KN >= NAR) {
          if (M(NAR) == 2 || M(NAR) == 12) ZolkCloseLastElement();
          step = kFinish;
        } else {
          step = kScan;
        }
        break;

      case kScan: {
        ++KN;
        while (KN <= kElements && M(KN) == 10) ++KN;
        if (KN > kElements) {
          step = kSecond;
          break;
        }
        const int32_t m = M(KN);
        if (m == 0 && KCASE == 0) {
          if (R(KN, kColEndY) == 1.0)
            KCASE = R(KN, kColRadiusEnd) == kMark011 ? 6 : 1;
          else if (R(KN, kColEndY) == -1.0)
            KCASE = 5;
          else
            KCASE = 3;
          KFREE = KN;
          break;  // go on scanning
        }
        if (m <= 0) {
          step = kSecond;
          break;
        }
        if (KCASE == 0) {
          KBACK = KA;
          if (R(KN, kColEndY) == -1.0) {
            if (R(KN, kColRadiusEnd) == kMark011)
              KCASE = 7;
            else if (R(KN, kColRadiusStart) == R(KN, kColRadiusEnd) || R(KN, kColParameter) != 0.0)
              KCASE = 2;
            else
              KCASE = 7;
          } else if (R(KN, kColRadiusStart) == R(KN, kColRadiusEnd)) {
            KCASE = 4;
          } else {
            KCASE = 7;
            ++KN;
            while (KN < kElements && M(KN) == 10) ++KN;
          }
        }
        KE = KN;
        KDIR = 1;
        step = kRun;
        break;
      }

      case kSecond:
        KSEC = KN;
        while (!(M(KN) > 0 && M(KN) != 10)) {
          ++KN;
          if (KN > kElements) {
            // No held element closes the stretch: nothing of this data set
            // is written, so say why.
            giveUp(KSEC);
            return;
          }
        }
        KE = KN;
        step = kCheck;
        break;

      case kCheck:
        step = NLIM <= KN ? kStop : kBack;
        break;

      case kBack:
        KN = KE;
        KCASE = 0;
        KDIR = -1;
        if (KN > 1) --KN;
        while (KN > 1 && M(KN) == 10) --KN;
        if (M(KN) == 0) {
          KCASE = 2;
        } else if (R(KN, kColEndY) == -1.0 || R(KN, kColRadiusStart) != R(KN, kColRadiusEnd)) {
          if (R(KN, kColRadiusStart) != R(KN, kColRadiusEnd))
            while (KN > 1 && M(KN) != 0) --KN;
          if (R(KE, kColRestLength) == kMark011) {
            step = kTwoPass;
            break;
          }
          KCASE = 7;
        } else {
          if (R(KE, kColRestLength) == kMark011 ||
              !(R(KE, kColParameter) == 0.0 || R(KE, kColRadiusStart) != R(KE, kColRadiusEnd))) {
            step = kTwoPass;
            break;
          }
          KCASE = 4;
        }
        KBACK = KN;
        KLOW = KN;
        step = kRun;
        break;

      case kTwoPass:
        if (KSAVE == 0) {
          KSAVE = KA;
          KA = KE;
          KLOW = KN;
          step = kFwd;
          break;
        }
        {
          bool abandon = false;
          if (M(KE) > 10) {
            KSCAN = KE;
            while (KSCAN < kElements && M(KSCAN) > 10 && R(KSCAN, kColLength) == 0.0) ++KSCAN;
            abandon = R(KSCAN, kColLength) != 0.0;
          } else {
            abandon = R(KE, kColLength) != 0.0;
          }
          if (abandon) {
            KSAVE = 0;
            backCase();
            KBACK = KN;
            KLOW = KN;
            step = kRun;
          } else {
            KA = KE;
            KLOW = KN;
            step = kFwd;
          }
        }
        break;

      case kRun:
        if (NLIM <= KE) {
          step = kStop;
          break;
        }
        switch (KCASE) {
          case 2:
            ZolkFreeLength(KBACK, KE, KDIR);
            break;
          case 3:
            ZolkFitTransition(KA, KE, KFREE);
            break;
          case 4:
            ZolkLayKnownChain(KBACK, KE, KDIR);
            break;
          case 5:
          case 6:
            ZolkIterateRadius(KA, KE, KFREE);
            break;
          case 7:
            ZolkFitRadius(KBACK, KE, KDIR);
            break;
          default:
            ZolkSolveGap(KA, KE, KFREE);
            break;
        }
        if (I == kFailed) {
          step = kStop;
          break;
        }
        if (KDIR < 0) {
          if (KLOW == 1) {
            KE = 1;
            step = kNext;
          } else if (KSEC == KLOW) {
            step = kFwd;
          } else {
            KE = KLOW;
            step = kBack;
          }
        } else if (KSAVE != 0) {
          KA = KSAVE;
          step = kTop;
        } else {
          step = kNext;
        }
        break;

      case kNext:
        if (KE < 1) KE = 1;
        while (KE < kRows && R(KE, kColLength) != 0.0) ++KE;
        KA = KE - 1;
        if (KA < 1) KA = 1;
        step = kFwd;
        break;

      case kStop: {
        if (KSAVE != 0) KA = KSAVE;
        ZolkCalcMessage(3, R(KA, kColNumber));
        if (R(KA, kColNumber) == KCONT) R(KA, kColNumber) = -R(KA, kColNumber);
        if (KA == 1) R(1, kColNumber) = -R(1, kColNumber);
        int32_t k = KA + 1;
        step = kFinish;
        for (; k <= kElements; ++k) {
          if (k >= NAR) {
            R(k, kColNumber) = -std::fabs(R(k, kColNumber));
            NEND = k;
            break;
          }
          if (KFIX(k) == 1 && k > lastContinued) {
            ZolkMessage(32126, 2, {FmtValue(R(k, kColNumber))});
            KCONT = R(k, kColNumber);
            NEND = 1007;
            KA = k;
            lastContinued = k;
            step = kTop;
            break;
          }
          R(k, kColNumber) = -std::fabs(R(k, kColNumber));
        }
        break;
      }

      case kFinish:
        ZolkFinishAlignment(Y0, X0);
        if (NAR == 1) OneElement();
        ZolkListing();
        ZolkWriteResults();
        return;
    }
  }
}

}  // namespace zolk
