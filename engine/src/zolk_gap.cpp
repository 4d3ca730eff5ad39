// The gap element between two held elements: finding the neighbours whose
// length may change, laying the rigid runs between them and the gap element,
// trying the tangent constructions pairing by pairing, storing the adjusted
// neighbours and completing the gap element; and the radius iteration built
// on top of it.
#include "zolk_gap.h"

#include "zolk_gap_clothoid.h"
#include "zolk_gap_construct.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

double ZolkFoldAngle(double a) {
  if (std::fabs(a) > kTwoPiE) a += a < 0.0 ? kTwoPiE : -kTwoPiE;
  if (a > 4.712388981) a -= kTwoPiE;
  if (a < -kHalfPiE) a += kTwoPiE;
  return a;
}

namespace {

// Kind of element k: 3 clothoid, 1 straight, 2 arc. An arc known only by
// its centre gets a point on its circle on the side the search comes from.
void ClassifyKind(int32_t k, int32_t d, int32_t& kind) {
  if (M(k) == kTakenOut) return;
  if (R(k, 2) != R(k, 3))
    kind = 3;
  else if (R(k, 2) == 0.0)
    kind = 1;
  else
    kind = 2;
  if (kind == 2 && R(k, 9) + R(k, 10) + R(k, 5) == 0.0) {
    const int32_t j = d >= 0 ? 5 : 9;
    R(k, j) = R(k, 15) - R(k, 2);
    R(k, j + 1) = R(k, 16);
    R(k, 22) = 1e-5;
  }
}

}  // namespace

void ZolkNeighbour(int32_t& kArg, int32_t d, int32_t& kind, int32_t& nextKind) {
  kind = 0;
  nextKind = 0;
  int32_t k = kArg;
  if (d >= 0) {
    // Step over the elements held by both ends; never past the last one.
    for (;;) {
      if (M(k + 2) <= 10) {
        kArg = k;
        break;
      }
      if (M(k + 1) <= 10) break;
      if (k + 1 >= NAR) break;
      ++k;
    }
  }
  int32_t cls = 0;
  ClassifyKind(k, d, cls);
  kind = cls;
  if (M(k) >= 10) {
    if (M(k + 1) > 10 && k + 1 <= NAR) {
      k = k + 1;
    } else {
      kind = 0;
      kArg = k - 1;
    }
    int32_t cls2 = cls;
    ClassifyKind(k, d, cls2);
    nextKind = cls2;
  }
  if (d >= 0) {
    if (M(k) > 10) k = k - 1;
    M(kCodeForwardNeighbour) = k;
    R(kRowKeptLengths, kColForwardPart) = R(k, 7);
    R(kRowForwardRest, kColForwardRest) = R(k, 11);
  } else {
    M(kCodeBackwardNeighbour) = k;
    R(kRowKeptLengths, kColBackwardPart) = R(k, 7);
    R(kRowKeptLengths, kColBackwardRest) = R(k, 11);
    R(k, 7) = 0.0;
  }
}

void ZolkPropagateRun(int32_t first, int32_t last, int32_t s) {
  if (s == 0 || first - s == last) return;
  const int32_t keep = I;
  for (int32_t k = first; k >= 1 && k <= kElements; k += s) {
    const bool fwd = s > 0;
    if (R(k, 2) != R(k, 3)) {
      ZolkClothoidAtRadius(R(k, 2), k);
      const double y1 = R(k, 19), x1 = R(k, 20), l1 = R(k, 22), t1 = R(k, 24);
      ZolkClothoidAtRadius(R(k, 3), k);
      const double y2 = R(k, 19), x2 = R(k, 20), l2 = R(k, 22), t2 = R(k, 24);
      double qy = y1, qx = x1;
      ZolkLineIntersection(qy, qx, std::sin(t1), std::cos(t1), y2, x2, std::sin(t2), std::cos(t2));
      R(k, 22) = std::fabs(l1 - l2);
      R(k, 24) = std::fabs(t1 - t2) * Sgn(R(k, 2) != 0.0 ? R(k, 2) : R(k, 3));
      R(k, 19) = Dist(y1, x1, qy, qx);
      R(k, 20) = Dist(y2, x2, qy, qx);
      R(k, 15) = 0.0;
      R(k, 16) = 0.0;
      R(k, 21) = R(k, 22);
      if (fwd) {
        R(k, 13) = R(k, 5) + R(k, 19) * std::sin(R(k, 17));
        R(k, 14) = R(k, 6) + R(k, 19) * std::cos(R(k, 17));
        R(k, 18) = R(k, 17) + R(k, 24);
        R(k, 9) = R(k, 13) + R(k, 20) * std::sin(R(k, 18));
        R(k, 10) = R(k, 14) + R(k, 20) * std::cos(R(k, 18));
      } else {
        R(k, 13) = R(k, 9) - R(k, 20) * std::sin(R(k, 18));
        R(k, 14) = R(k, 10) - R(k, 20) * std::cos(R(k, 18));
        R(k, 17) = R(k, 18) - R(k, 24);
        R(k, 5) = R(k, 13) - R(k, 19) * std::sin(R(k, 17));
        R(k, 6) = R(k, 14) - R(k, 19) * std::cos(R(k, 17));
      }
    } else if (R(k, 2) != 0.0) {
      const double r = R(k, 2);
      R(k, 21) = R(k, 4);
      R(k, 20) = R(k, 4) / r;
      const double half = std::fabs(R(k, 20)) / 2.0;
      const bool nearHalfTurn = std::fabs(std::cos(half)) < 1e-9;
      R(k, 19) = std::fabs(r) * (std::sin(half) / std::cos(half));
      if (fwd) {
        R(k, 18) = R(k, 17) + R(k, 20);
        if (nearHalfTurn) {
          // The tangents of a half turn do not meet: go through the centre.
          const double cy = R(k, 5) + r * std::cos(R(k, 17)), cx = R(k, 6) - r * std::sin(R(k, 17));
          R(k, 9) = cy - r * std::cos(R(k, 18));
          R(k, 10) = cx + r * std::sin(R(k, 18));
          R(k, 13) = R(k, 14) = 0.0;
        } else {
          R(k, 13) = R(k, 5) + R(k, 19) * std::sin(R(k, 17));
          R(k, 14) = R(k, 6) + R(k, 19) * std::cos(R(k, 17));
          R(k, 9) = R(k, 13) + R(k, 19) * std::sin(R(k, 18));
          R(k, 10) = R(k, 14) + R(k, 19) * std::cos(R(k, 18));
        }
      } else {
        R(k, 17) = R(k, 18) - R(k, 20);
        if (nearHalfTurn) {
          const double cy = R(k, 9) + r * std::cos(R(k, 18)),
                       cx = R(k, 10) - r * std::sin(R(k, 18));
          R(k, 5) = cy - r * std::cos(R(k, 17));
          R(k, 6) = cx + r * std::sin(R(k, 17));
          R(k, 13) = R(k, 14) = 0.0;
        } else {
          R(k, 13) = R(k, 9) - R(k, 19) * std::sin(R(k, 18));
          R(k, 14) = R(k, 10) - R(k, 19) * std::cos(R(k, 18));
          R(k, 5) = R(k, 13) - R(k, 19) * std::sin(R(k, 17));
          R(k, 6) = R(k, 14) - R(k, 19) * std::cos(R(k, 17));
        }
      }
      R(k, 15) = R(k, 5) + r * std::cos(R(k, 17));
      R(k, 16) = R(k, 6) - r * std::sin(R(k, 17));
    } else {
      R(k, 21) = R(k, 4);
      if (fwd) {
        R(k, 18) = R(k, 17);
        R(k, 9) = R(k, 5) + R(k, 4) * std::sin(R(k, 17));
        R(k, 10) = R(k, 6) + R(k, 4) * std::cos(R(k, 17));
      } else {
        R(k, 17) = R(k, 18);
        R(k, 5) = R(k, 9) - R(k, 4) * std::sin(R(k, 17));
        R(k, 6) = R(k, 10) - R(k, 4) * std::cos(R(k, 17));
      }
    }
    // The next element starts where this one ends; the first element laid
    // backwards (or the last row laid forwards) ends the chain.
    if (fwd && k + 1 <= kElements) {
      R(k + 1, 5) = R(k, 9);
      R(k + 1, 6) = R(k, 10);
      R(k + 1, 17) = R(k, 18);
    } else if (!fwd && k - 1 >= 1) {
      R(k - 1, 9) = R(k, 5);
      R(k - 1, 10) = R(k, 6);
      R(k - 1, 18) = R(k, 17);
    }
    if (k == last) break;
  }
  I = keep;
}

void ZolkLayAlone(int32_t k, int32_t d) {
  const int32_t s = d >= 0 ? 1 : -1;
  const int32_t nb = k + s;
  const int32_t col = s > 0 ? 5 : 9;
  const bool neighbour = nb >= 1 && nb <= kElements;
  const double keepY = neighbour ? R(nb, col) : 0.0, keepX = neighbour ? R(nb, col + 1) : 0.0;
  ZolkPropagateRun(k, k, s);
  if (neighbour) {
    R(nb, col) = keepY;
    R(nb, col + 1) = keepX;
  }
}

int32_t ZolkNegativeLengthTest(int32_t e, double len) {
  Msg(6, R(e, 1), len);
  double t = 0.0;
  if (R(e, 2) == 0.0 && R(e, 3) == 0.0) {
    if (e != 1 && R(e - 1, 2) != R(e - 1, 3)) t = R(e - 1, 4) / 40.0;
    if (e != NAR && R(e + 1, 2) != R(e + 1, 3)) t = t + R(e + 1, 4) / 40.0;
  }
  return t - std::fabs(len) >= 0.0 ? 1 : -3;
}

void ZolkCheckAdjusted(int32_t a, int32_t b) {
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && b >= kCheckAlone) break;
    const int32_t e = pass == 0 ? a : b;
    const double len = pass == 0 ? R(kRowResult, kColNewPart) : R(kRowResult, kColNewRest);
    if (len == 0.0 || (0.0 < len && len < R(e, 22))) continue;
    if (R(e, 2) != R(e, 3) || M(e) >= 10 || std::isnan(len)) {
      Msg(14, R(e, 1), len);
      I = kFailed;
    } else if (len < 0.0) {
      if (R(e, 21) != 0.0) {
        if (ZolkNegativeLengthTest(e, len) < 0) I = kFailed;
      } else if (e == 1 || e == NAR) {
        Msg(6, R(e, 1), len);
      }
    }
    if (I == kFailed) return;
  }
  if (b > kCheckAlone) {
    b = a;
  } else if (M(a) >= 10) {
    if (a == 2) M(1) = kTakenOut;
    if (M(a + 1) > 10) {
      M(a + 1) = kTakenOut;
      R(a + 1, 21) = R(a + 1, 22);
    }
  }
  if (M(b) >= 10) {
    if (M(b - 1) > 10) {
      M(b - 1) = kTakenOut;
      R(b - 1, 21) = R(b - 1, 22);
    }
    if (b == NAR - 1) {
      M(NAR) = kTakenOut;
      R(NAR, 21) = R(NAR, 22);
    }
  }
}

namespace {

// Puts back the part and remaining length that ZolkNeighbour remembered for
// element k. The memory is used once: a driver that stores an element
// without having looked for its neighbour (the known chain) must not write
// lengths remembered for another stretch, nor into row 0.
void RestoreRemembered(int32_t k, double part, double rest) {
  if (k < 1 || k > kElements) return;
  R(k, 7) = part;
  R(k, 11) = rest;
}

}  // namespace

void ZolkStoreAdjusted(int32_t e, int32_t x) {
  const double len = R(e, 7) + R(e, 11);
  const double dOff = R(e, 12) - R(e, 8);
  const double a = R(e, 12) != R(e, 8) ? std::atan2(dOff, len) : 0.0;
  const double o = dOff != 0.0 && len != 0.0 ? dOff / len * R(e, 7) + R(e, 8) : R(e, 8);
  double value;
  int32_t code;
  const bool clothoid = R(e, 2) != R(e, 3);
  if (e <= x) {
    if (R(e, 9) + R(e, 10) == 0.0) {
      R(e, 5) = R(e, 23);
      R(e, 6) = R(e, 24);
      R(e, 17) = R(e, 22);
      R(e, 7) = 1e-6;
    }
    R(e, 9) = R(e, 23);
    R(e, 10) = R(e, 24);
    R(e, 18) = R(e, 22) - a;
    R(e, 21) = R(e, 7);
    R(x, 5) = R(e, 19);
    R(x, 6) = R(e, 20);
    R(x, 17) = R(e, 22);
    R(e, 12) = o;
    value = R(e, 11);
    RestoreRemembered(M(kCodeForwardNeighbour), R(kRowKeptLengths, kColForwardPart),
                      R(kRowForwardRest, kColForwardRest));
    M(kCodeForwardNeighbour) = 0;
    code = 19;
    if (clothoid) {
      R(e, 24) = R(kRowClothoidEnd, kColEndAxis);
      R(e, 3) = R(kRowClothoidEnd, kColEndRadius);
    }
  } else {
    if (R(e, 9) + R(e, 10) == 0.0) {
      R(e, 9) = R(e, 23);
      R(e, 10) = R(e, 24);
      R(e, 18) = R(e, 22);
      R(e, 11) = 1e-6;
    }
    R(e, 5) = R(e, 23);
    R(e, 6) = R(e, 24);
    R(e, 17) = R(e, 22) - a;
    R(e, 21) = R(e, 11);
    R(e, 8) = o;
    R(x, 9) = R(e, 19);
    R(x, 10) = R(e, 20);
    R(x, 18) = R(e, 22);
    value = R(e, 7);
    RestoreRemembered(M(kCodeBackwardNeighbour), R(kRowKeptLengths, kColBackwardPart),
                      R(kRowKeptLengths, kColBackwardRest));
    M(kCodeBackwardNeighbour) = 0;
    code = 18;
    if (clothoid) {
      R(e, 24) = R(kRowClothoidEnd, kColEndAxis);
      R(e, 2) = R(kRowClothoidEnd, kColEndRadius);
    }
  }
  R(e, 19) = R(e, 17);
  R(e, 20) = R(e, 18);
  R(e, 22) = R(e, 21);
  if (R(e, 8) * R(e, 12) != 0.0) Msg(code, R(e, 1), R(x, 1), value);
  if (R(e, 2) + R(e, 3) == 0.0) return;
  if (R(e, 21) < kSingle003 || (R(e, 2) == R(e, 3) && R(e, 21) > kPiE * std::fabs(R(e, 2)))) {
    R(e, 13) = 0.0;
    R(e, 14) = 0.0;
    return;
  }
  double y = R(e, 5), xx = R(e, 6);
  ZolkLineIntersection(y, xx, std::sin(R(e, 17)), std::cos(R(e, 17)), R(e, 9), R(e, 10),
                       std::sin(R(e, 18)), std::cos(R(e, 18)));
  R(e, 13) = y;
  R(e, 14) = xx;
}

namespace {

void Construct(int32_t product, int32_t& a, int32_t& b, int32_t& g) {
  switch (product) {
    case 1:
      ZolkGapLineLine(a, b, g);
      break;
    case 2:
      ZolkGapLineArc(a, b, g);
      break;
    case 3:
      ZolkGapLineClothoid(a, b, g);
      break;
    case 4:
      ZolkGapArcArc(a, b, g);
      break;
    case 6:
      ZolkGapArcClothoid(a, b, g);
      break;
    case 9:
      ZolkGapClothoidClothoid(a, b, g);
      break;
    default:
      I = kFailed;
      break;
  }
}

// True when every element first..last turns between its stored start and
// end directions (columns 17, 18) as its length and radii say: length x the
// mean of its end curvatures (a radius of 0 is a straight end), within the
// engine's direction tolerance. The joins then are tangent in the geometry
// itself, not only in the directions handed from element to element.
bool TurnsAsShaped(int32_t first, int32_t last) {
  for (int32_t k = first >= 1 ? first : 1; k <= last && k <= kElements; ++k) {
    const double c2 = R(k, 2) != 0.0 ? 1.0 / R(k, 2) : 0.0;
    const double c3 = R(k, 3) != 0.0 ? 1.0 / R(k, 3) : 0.0;
    const double shaped = R(k, 21) * (c2 + c3) / 2.0;
    const double miss = std::remainder(R(k, 18) - R(k, 17) - shaped, kTwoPiE);
    if (!(std::fabs(miss) < kSingle000157)) return false;
  }
  return true;
}

}  // namespace

void ZolkSolveGap(int32_t& k1, int32_t& k2, int32_t& g) {
  R(kRowTarget, kColTargetY) = R(g, 5);
  R(kRowTarget, kColTargetX) = R(g, 6);
  int32_t a1, a2, b1, b2;
  ZolkNeighbour(k1, 1, a1, a2);
  ZolkNeighbour(k2, -1, b1, b2);
  for (int32_t c = 5; c <= 10; ++c) R(g, c) = 0.0;
  // Before the first element (k1 = 0) the chain has ended: nothing there
  // is held by both ends.
  const int32_t k1p = k1 >= 1 && M(k1) > 10 ? k1 + 1 : k1;
  ZolkPropagateRun(k1p + 1, g - 1, 1);
  R(kRowForwardRun, kColAcross) = R(g, 5);
  R(kRowForwardRun, kColAlong) = R(g, 6);
  R(kRowForwardRun, kColTurn) = R(g, 17);
  ZolkPropagateRun(k2 - 1, g + 1, -1);
  R(kRowBackwardRun, kColAcross) = R(g, 9);
  R(kRowBackwardRun, kColAlong) = R(g, 10);
  R(kRowBackwardRun, kColTurn) = R(g, 18);

  const int32_t k1In = k1, k2In = k2;
  for (int32_t p = 1; p <= 4; ++p) {
    int32_t a = (p == 1 || p == 3) ? k1In + 1 : k1In;
    int32_t b = p <= 2 ? k2In : k2In + 1;
    const int32_t product = ((p == 1 || p == 3) ? a2 : a1) * (p <= 2 ? b1 : b2);
    if (product == 0) continue;
    I = 0;
    int32_t attempts = 0;
    int32_t kk2 = k2In;
    for (;;) {
      ++attempts;
      Construct(product, a, b, g);
      // A construction that failed has left stale candidate cells: it stays
      // failed whatever the options say.
      if (I == kFailed) break;
      if (OPT1 >= 0.0) {
        I = 0;
        const double keep22 = R(kRowResult, kColNewPart), keep23 = R(kRowResult, kColNewRest);
        if (R(a, 9) + R(a, 10) == 0.0) R(kRowResult, kColNewPart) = 0.0;
        if (R(b, 5) + R(b, 6) == 0.0) R(kRowResult, kColNewRest) = 0.0;
        ZolkCheckAdjusted(a, b);
        R(kRowResult, kColNewPart) = keep22;
        R(kRowResult, kColNewRest) = keep23;
        if (I == kFailed) break;
      }
      // The neighbour before the gap.
      k1 = k1p + 1;
      R(a, 7) = R(kRowResult, kColNewPart);
      R(a, 17) = R(a, 19);
      ZolkElementEnd(a, 1);
      ZolkStoreAdjusted(a, k1);
      ZolkPropagateRun(k1, g - 1, 1);
      // The neighbour after the gap.
      k2 = kk2 - 1;
      R(b, 11) = R(kRowResult, kColNewRest);
      if (R(b, 5) + R(b, 6) == 0.0) {
        R(b, 5) = R(b, 9);
        R(b, 6) = R(b, 10);
        R(b, 7) = -R(kRowResult, kColNewRest);
        R(b, 9) = R(b, 10) = R(b, 11) = 0.0;
      }
      R(b, 18) = R(b, 20);
      ZolkElementEnd(b, 1);
      ZolkStoreAdjusted(b, k2);
      ZolkPropagateRun(k2, g + 1, -1);
      // The gap element itself.
      if (R(g, 2) != 0.0) {
        const double r = R(g, 2);
        R(g, 15) = R(g, 5) + r * std::cos(R(g, 17));
        R(g, 16) = R(g, 6) - r * std::sin(R(g, 17));
        double delta = ZolkFoldAngle((R(g, 18) - R(g, 17)) * (r >= 0.0 ? 1.0 : -1.0));
        if (R(g, 14) == 2.0 && delta < -0.001) delta += kTwoPiE;
        R(g, 21) = delta * std::fabs(r);
        if (delta <= kPiE) {
          double y = R(g, 5), x = R(g, 6);
          ZolkLineIntersection(y, x, std::sin(R(g, 17)), std::cos(R(g, 17)), R(g, 9), R(g, 10),
                               std::sin(R(g, 18)), std::cos(R(g, 18)));
          R(g, 13) = y;
          R(g, 14) = x;
        }
        if (delta > 0.0) {
          R(g, 22) = R(g, 21);
          return;
        }
        Msg(6, R(g, 1), R(g, 21));
        if (attempts >= 2) {
          I = kFailed;
          R(g, 22) = R(g, 21);
          break;
        }
        Msg(17, R(a, 1), R(b, 1));
        I = kOtherCandidate;
        kk2 = k2 + 1;
        continue;
      }
      R(g, 21) = Dist(R(g, 5), R(g, 6), R(g, 9), R(g, 10));
      const double phi = std::atan2(R(g, 9) - R(g, 5), R(g, 10) - R(g, 6));
      const double e = std::fabs(R(g, 17) - phi);
      if (e >= 1.0 && std::fabs(e - kSingle628) >= 1.0) {
        if (ZolkNegativeLengthTest(g, R(g, 21)) < 0) {
          I = kFailed;
          R(g, 22) = R(g, 21);
          break;
        }
        R(g, 21) = -R(g, 21);
      }
      R(g, 22) = R(g, 21);
      return;
    }
  }
  Msg(8, R(k1 >= 1 ? k1 : 1, 1), R(k2, 1));
  I = kFailed;
  R(g, 22) = R(g, 21);
}

void ZolkIterateRadius(int32_t& k1, int32_t& k2, int32_t& g) {
  const int32_t rows[4] = {k1, k1 + 1, k2, k2 + 1};
  RowCopy saved[4];
  int32_t savedM[4];
  for (int q = 0; q < 4; ++q) {
    saved[q].Save(rows[q]);
    savedM[q] = M(rows[q]);
  }
  const double p0y = R(g, 5), p0x = R(g, 6);
  const double r0 = R(g, 2);
  const int32_t k1In = k1, k2In = k2;
  // The transitions that join the arc take its radius at every attempt. The
  // restore below may put back the arc's own row with its first radius, so
  // which neighbour follows is decided here, once, and not by comparing
  // with the arc's radius after the restore.
  const bool followBefore = R(g - 1, 3) == r0;
  const bool followAfter = R(g + 1, 2) == r0;
  int32_t n = 0, f = 0, s = 0;
  double w = 0.0, p = r0, e = 0.0, r = r0;
  // Every attempt solves the whole gap; the count of them is capped as well,
  // since a failure after a successful first step starts the count again.
  for (int32_t total = 0; total < 100; ++total) {
    ++n;
    if (n > 25) break;
    int32_t ka = k1In, kb = k2In;
    R(g, 3) = R(g, 2);
    ZolkSolveGap(ka, kb, g);
    if (I == kFailed) {
      I = 0;
      if (n == 1) {
        if (f > 2) break;
        f = f + 1;
        w = f;
        r = r0 - w * r0 / 10.0;
        p = r0;
      } else if (f != 0) {
        n = 0;
        p = r0;
        r = r0 + w * r0 / 10.0;
      } else {
        r = (p + R(g, 2)) / 2.0;
      }
    } else {
      s = s + 1;
      double t, d;
      if (R(g, 4) != 0.0) {
        t = R(g, 4);
        d = R(g, 21);
      } else {
        t = 0.0;
        d = Dist(p0y, p0x, R(g, 15), R(g, 16)) - std::fabs(R(g, 2));
      }
      w = d;
      if (n == 1 || f != 0) {
        double q = 1.0;
        if (R(g, 4) == 0.0 && std::fabs(R(g, 21) / R(g, 2)) >= kPiE) q = -1.0;
        p = R(g, 2);
        e = R(g, 4) != 0.0 ? R(g, 21) : d;
        const double h = R(g, 2) / 20.0;
        r = e < t ? p + h * q : p - h * q;
      } else {
        if (std::fabs(t - d) < kHalfMm) {
          // A radius that has changed its hand on the way can leave
          // elements of the stretch turning against their own curvature:
          // their joins kink, and that is no solution.
          if (!TurnsAsShaped(ka, kb)) break;
          k1 = ka;
          k2 = kb;
          Msg(17, R(k1In, 1), R(k2In, 1));
          return;
        }
        if (std::fabs(t - d) > std::fabs(t - e) && s > 3) break;
        f = 0;
        r = p + (t - e) * (p - R(g, 2)) / (e - d);
        e = d;
        p = R(g, 2);
      }
    }
    if (!Finite(r) || r == 0.0) break;
    // Back to the geometry of the first attempt, with the new radius.
    R(k1In + 3, 17) = R(k1In + 3, 5) = R(k1In + 3, 6) = 0.0;
    R(k2In - 1, 10) = R(k2In - 1, 9) = R(k2In - 1, 18) = 0.0;
    for (int q = 0; q < 4; ++q) {
      saved[q].Restore(rows[q]);
      M(rows[q]) = savedM[q];
    }
    R(g, 5) = p0y;
    R(g, 6) = p0x;
    if (followBefore) R(g - 1, 3) = r;
    if (followAfter) R(g + 1, 2) = r;
    R(g, 2) = r;
  }
  Msg(16, R(k1In, 1), R(k2In, 1));
  I = kFailed;
}
