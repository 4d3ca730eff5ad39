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
  if (R(k, kColRadiusStart) != R(k, kColRadiusEnd))
    kind = 3;
  else if (R(k, kColRadiusStart) == 0.0)
    kind = 1;
  else
    kind = 2;
  if (kind == 2 && R(k, kColEndY) + R(k, kColEndX) + R(k, kColStartY) == 0.0) {
    const int32_t j = d >= 0 ? 5 : 9;
    R(k, j) = R(k, kColCentreY) - R(k, kColRadiusStart);
    R(k, j + 1) = R(k, kColCentreX);
    R(k, kColLengthBefore) = 1e-5;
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
    R(kRowKeptLengths, kColForwardPart) = R(k, kColPartLength);
    R(kRowForwardRest, kColForwardRest) = R(k, kColRestLength);
  } else {
    M(kCodeBackwardNeighbour) = k;
    R(kRowKeptLengths, kColBackwardPart) = R(k, kColPartLength);
    R(kRowKeptLengths, kColBackwardRest) = R(k, kColRestLength);
    R(k, kColPartLength) = 0.0;
  }
}

void ZolkPropagateRun(int32_t first, int32_t last, int32_t s) {
  if (s == 0 || first - s == last) return;
  const int32_t keep = I;
  for (int32_t k = first; k >= 1 && k <= kElements; k += s) {
    const bool fwd = s > 0;
    if (R(k, kColRadiusStart) != R(k, kColRadiusEnd)) {
      const FramePoint p1 = ClothoidFramePoint(R(k, kColRadiusStart), k);
      const double y1 = p1.y, x1 = p1.x, l1 = p1.dist, t1 = p1.turn;
      const FramePoint p2 = ClothoidFramePoint(R(k, kColRadiusEnd), k);
      const double y2 = p2.y, x2 = p2.x, l2 = p2.dist, t2 = p2.turn;
      double qy = y1, qx = x1;
      ZolkLineIntersection(qy, qx, std::sin(t1), std::cos(t1), y2, x2, std::sin(t2), std::cos(t2));
      R(k, kColLengthBefore) = std::fabs(l1 - l2);
      R(k, kColRunClothoidTurn) =
          std::fabs(t1 - t2) *
          Sgn(R(k, kColRadiusStart) != 0.0 ? R(k, kColRadiusStart) : R(k, kColRadiusEnd));
      R(k, kColTangentLenStart) = Dist(y1, x1, qy, qx);
      R(k, kColTangentLenEnd) = Dist(y2, x2, qy, qx);
      R(k, kColCentreY) = 0.0;
      R(k, kColCentreX) = 0.0;
      R(k, kColLength) = R(k, kColLengthBefore);
      if (fwd) {
        R(k, kColTangentY) =
            R(k, kColStartY) + R(k, kColTangentLenStart) * std::sin(R(k, kColDirStart));
        R(k, kColTangentX) =
            R(k, kColStartX) + R(k, kColTangentLenStart) * std::cos(R(k, kColDirStart));
        R(k, kColDirEnd) = R(k, kColDirStart) + R(k, kColRunClothoidTurn);
        R(k, kColEndY) = R(k, kColTangentY) + R(k, kColTangentLenEnd) * std::sin(R(k, kColDirEnd));
        R(k, kColEndX) = R(k, kColTangentX) + R(k, kColTangentLenEnd) * std::cos(R(k, kColDirEnd));
      } else {
        R(k, kColTangentY) = R(k, kColEndY) - R(k, kColTangentLenEnd) * std::sin(R(k, kColDirEnd));
        R(k, kColTangentX) = R(k, kColEndX) - R(k, kColTangentLenEnd) * std::cos(R(k, kColDirEnd));
        R(k, kColDirStart) = R(k, kColDirEnd) - R(k, kColRunClothoidTurn);
        R(k, kColStartY) =
            R(k, kColTangentY) - R(k, kColTangentLenStart) * std::sin(R(k, kColDirStart));
        R(k, kColStartX) =
            R(k, kColTangentX) - R(k, kColTangentLenStart) * std::cos(R(k, kColDirStart));
      }
    } else if (R(k, kColRadiusStart) != 0.0) {
      const double r = R(k, kColRadiusStart);
      R(k, kColLength) = R(k, kColParameter);
      R(k, kColRunArcTurn) = R(k, kColParameter) / r;
      const double half = std::fabs(R(k, kColRunArcTurn)) / 2.0;
      const bool nearHalfTurn = std::fabs(std::cos(half)) < 1e-9;
      R(k, kColTangentLenStart) = std::fabs(r) * (std::sin(half) / std::cos(half));
      if (fwd) {
        R(k, kColDirEnd) = R(k, kColDirStart) + R(k, kColRunArcTurn);
        if (nearHalfTurn) {
          // The tangents of a half turn do not meet: go through the centre.
          const double cy = R(k, kColStartY) + r * std::cos(R(k, kColDirStart)),
                       cx = R(k, kColStartX) - r * std::sin(R(k, kColDirStart));
          R(k, kColEndY) = cy - r * std::cos(R(k, kColDirEnd));
          R(k, kColEndX) = cx + r * std::sin(R(k, kColDirEnd));
          R(k, kColTangentY) = R(k, kColTangentX) = 0.0;
        } else {
          R(k, kColTangentY) =
              R(k, kColStartY) + R(k, kColTangentLenStart) * std::sin(R(k, kColDirStart));
          R(k, kColTangentX) =
              R(k, kColStartX) + R(k, kColTangentLenStart) * std::cos(R(k, kColDirStart));
          R(k, kColEndY) =
              R(k, kColTangentY) + R(k, kColTangentLenStart) * std::sin(R(k, kColDirEnd));
          R(k, kColEndX) =
              R(k, kColTangentX) + R(k, kColTangentLenStart) * std::cos(R(k, kColDirEnd));
        }
      } else {
        R(k, kColDirStart) = R(k, kColDirEnd) - R(k, kColRunArcTurn);
        if (nearHalfTurn) {
          const double cy = R(k, kColEndY) + r * std::cos(R(k, kColDirEnd)),
                       cx = R(k, kColEndX) - r * std::sin(R(k, kColDirEnd));
          R(k, kColStartY) = cy - r * std::cos(R(k, kColDirStart));
          R(k, kColStartX) = cx + r * std::sin(R(k, kColDirStart));
          R(k, kColTangentY) = R(k, kColTangentX) = 0.0;
        } else {
          R(k, kColTangentY) =
              R(k, kColEndY) - R(k, kColTangentLenStart) * std::sin(R(k, kColDirEnd));
          R(k, kColTangentX) =
              R(k, kColEndX) - R(k, kColTangentLenStart) * std::cos(R(k, kColDirEnd));
          R(k, kColStartY) =
              R(k, kColTangentY) - R(k, kColTangentLenStart) * std::sin(R(k, kColDirStart));
          R(k, kColStartX) =
              R(k, kColTangentX) - R(k, kColTangentLenStart) * std::cos(R(k, kColDirStart));
        }
      }
      R(k, kColCentreY) = R(k, kColStartY) + r * std::cos(R(k, kColDirStart));
      R(k, kColCentreX) = R(k, kColStartX) - r * std::sin(R(k, kColDirStart));
    } else {
      R(k, kColLength) = R(k, kColParameter);
      if (fwd) {
        R(k, kColDirEnd) = R(k, kColDirStart);
        R(k, kColEndY) = R(k, kColStartY) + R(k, kColParameter) * std::sin(R(k, kColDirStart));
        R(k, kColEndX) = R(k, kColStartX) + R(k, kColParameter) * std::cos(R(k, kColDirStart));
      } else {
        R(k, kColDirStart) = R(k, kColDirEnd);
        R(k, kColStartY) = R(k, kColEndY) - R(k, kColParameter) * std::sin(R(k, kColDirStart));
        R(k, kColStartX) = R(k, kColEndX) - R(k, kColParameter) * std::cos(R(k, kColDirStart));
      }
    }
    // The next element starts where this one ends; the first element laid
    // backwards (or the last row laid forwards) ends the chain.
    if (fwd && k + 1 <= kElements) {
      R(k + 1, kColStartY) = R(k, kColEndY);
      R(k + 1, kColStartX) = R(k, kColEndX);
      R(k + 1, kColDirStart) = R(k, kColDirEnd);
    } else if (!fwd && k - 1 >= 1) {
      R(k - 1, kColEndY) = R(k, kColStartY);
      R(k - 1, kColEndX) = R(k, kColStartX);
      R(k - 1, kColDirEnd) = R(k, kColDirStart);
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
  Msg(6, R(e, kColNumber), len);
  double t = 0.0;
  if (R(e, kColRadiusStart) == 0.0 && R(e, kColRadiusEnd) == 0.0) {
    if (e != 1 && R(e - 1, kColRadiusStart) != R(e - 1, kColRadiusEnd))
      t = R(e - 1, kColParameter) / 40.0;
    if (e != NAR && R(e + 1, kColRadiusStart) != R(e + 1, kColRadiusEnd))
      t = t + R(e + 1, kColParameter) / 40.0;
  }
  return t - std::fabs(len) >= 0.0 ? 1 : -3;
}

void ZolkCheckAdjusted(int32_t a, int32_t b) {
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && b >= kCheckAlone) break;
    const int32_t e = pass == 0 ? a : b;
    const double len = pass == 0 ? R(kRowResult, kColNewPart) : R(kRowResult, kColNewRest);
    if (len == 0.0 || (0.0 < len && len < R(e, kColLengthBefore))) continue;
    if (R(e, kColRadiusStart) != R(e, kColRadiusEnd) || M(e) >= 10 || std::isnan(len)) {
      Msg(14, R(e, kColNumber), len);
      I = kFailed;
    } else if (len < 0.0) {
      if (R(e, kColLength) != 0.0) {
        if (ZolkNegativeLengthTest(e, len) < 0) I = kFailed;
      } else if (e == 1 || e == NAR) {
        Msg(6, R(e, kColNumber), len);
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
      R(a + 1, kColLength) = R(a + 1, kColLengthBefore);
    }
  }
  if (M(b) >= 10) {
    if (M(b - 1) > 10) {
      M(b - 1) = kTakenOut;
      R(b - 1, kColLength) = R(b - 1, kColLengthBefore);
    }
    if (b == NAR - 1) {
      M(NAR) = kTakenOut;
      R(NAR, kColLength) = R(NAR, kColLengthBefore);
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
  R(k, kColPartLength) = part;
  R(k, kColRestLength) = rest;
}

// The columns of one end of an element: its point, direction, the length
// between it and the cut, its offset and its radius. An element stored at
// a cut keeps one end and has the other moved to the cut point.
struct SideColumns {
  int32_t y, x, dir, length, offset, radius;
};
constexpr SideColumns kStartSide{kColStartY,     kColStartX,      kColDirStart,
                                 kColPartLength, kColOffsetStart, kColRadiusStart};
constexpr SideColumns kEndSide{kColEndY,       kColEndX,      kColDirEnd,
                               kColRestLength, kColOffsetEnd, kColRadiusEnd};

}  // namespace

void ZolkStoreAdjusted(int32_t e, int32_t x) {
  const double len = R(e, kColPartLength) + R(e, kColRestLength);
  const double dOff = R(e, kColOffsetEnd) - R(e, kColOffsetStart);
  const double a = R(e, kColOffsetEnd) != R(e, kColOffsetStart) ? std::atan2(dOff, len) : 0.0;
  const double o = dOff != 0.0 && len != 0.0
                       ? dOff / len * R(e, kColPartLength) + R(e, kColOffsetStart)
                       : R(e, kColOffsetStart);
  double value;
  int32_t code;
  const bool clothoid = R(e, kColRadiusStart) != R(e, kColRadiusEnd);
  const SideColumns& kept = e <= x ? kStartSide : kEndSide;
  const SideColumns& cut = e <= x ? kEndSide : kStartSide;
  if (R(e, kColEndY) + R(e, kColEndX) == 0.0) {
    R(e, kept.y) = R(e, kColPointY);
    R(e, kept.x) = R(e, kColPointX);
    R(e, kept.dir) = R(e, kColEndDirection);
    R(e, kept.length) = 1e-6;
  }
  R(e, cut.y) = R(e, kColPointY);
  R(e, cut.x) = R(e, kColPointX);
  R(e, cut.dir) = R(e, kColEndDirection) - a;
  R(e, kColLength) = R(e, kept.length);
  R(x, kept.y) = R(e, kColOffsetPointY);
  R(x, kept.x) = R(e, kColOffsetPointX);
  R(x, kept.dir) = R(e, kColEndDirection);
  R(e, cut.offset) = o;
  value = R(e, cut.length);
  if (e <= x) {
    RestoreRemembered(M(kCodeForwardNeighbour), R(kRowKeptLengths, kColForwardPart),
                      R(kRowForwardRest, kColForwardRest));
    M(kCodeForwardNeighbour) = 0;
    code = 19;
  } else {
    RestoreRemembered(M(kCodeBackwardNeighbour), R(kRowKeptLengths, kColBackwardPart),
                      R(kRowKeptLengths, kColBackwardRest));
    M(kCodeBackwardNeighbour) = 0;
    code = 18;
  }
  if (clothoid) {
    R(e, kColAxis) = R(kRowClothoidEnd, kColEndAxis);
    R(e, cut.radius) = R(kRowClothoidEnd, kColEndRadius);
  }
  R(e, kColRefDirStart) = R(e, kColDirStart);
  R(e, kColRefDirEnd) = R(e, kColDirEnd);
  R(e, kColLengthBefore) = R(e, kColLength);
  if (R(e, kColOffsetStart) * R(e, kColOffsetEnd) != 0.0)
    Msg(code, R(e, kColNumber), R(x, kColNumber), value);
  if (R(e, kColRadiusStart) + R(e, kColRadiusEnd) == 0.0) return;
  if (R(e, kColLength) < kSingle003 ||
      (R(e, kColRadiusStart) == R(e, kColRadiusEnd) &&
       R(e, kColLength) > kPiE * std::fabs(R(e, kColRadiusStart)))) {
    R(e, kColTangentY) = 0.0;
    R(e, kColTangentX) = 0.0;
    return;
  }
  double y = R(e, kColStartY), xx = R(e, kColStartX);
  ZolkLineIntersection(y, xx, std::sin(R(e, kColDirStart)), std::cos(R(e, kColDirStart)),
                       R(e, kColEndY), R(e, kColEndX), std::sin(R(e, kColDirEnd)),
                       std::cos(R(e, kColDirEnd)));
  R(e, kColTangentY) = y;
  R(e, kColTangentX) = xx;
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
    const double c2 = R(k, kColRadiusStart) != 0.0 ? 1.0 / R(k, kColRadiusStart) : 0.0;
    const double c3 = R(k, kColRadiusEnd) != 0.0 ? 1.0 / R(k, kColRadiusEnd) : 0.0;
    const double shaped = R(k, kColLength) * (c2 + c3) / 2.0;
    const double miss = std::remainder(R(k, kColDirEnd) - R(k, kColDirStart) - shaped, kTwoPiE);
    if (!(std::fabs(miss) < kSingle000157)) return false;
  }
  return true;
}

}  // namespace

void ZolkSolveGap(int32_t& k1, int32_t& k2, int32_t& g) {
  R(kRowTarget, kColTargetY) = R(g, kColStartY);
  R(kRowTarget, kColTargetX) = R(g, kColStartX);
  int32_t a1, a2, b1, b2;
  ZolkNeighbour(k1, 1, a1, a2);
  ZolkNeighbour(k2, -1, b1, b2);
  for (int32_t c = 5; c <= 10; ++c) R(g, c) = 0.0;
  // Before the first element (k1 = 0) the chain has ended: nothing there
  // is held by both ends.
  const int32_t k1p = k1 >= 1 && M(k1) > 10 ? k1 + 1 : k1;
  ZolkPropagateRun(k1p + 1, g - 1, 1);
  R(kRowForwardRun, kColAcross) = R(g, kColStartY);
  R(kRowForwardRun, kColAlong) = R(g, kColStartX);
  R(kRowForwardRun, kColTurn) = R(g, kColDirStart);
  ZolkPropagateRun(k2 - 1, g + 1, -1);
  R(kRowBackwardRun, kColAcross) = R(g, kColEndY);
  R(kRowBackwardRun, kColAlong) = R(g, kColEndX);
  R(kRowBackwardRun, kColTurn) = R(g, kColDirEnd);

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
        if (R(a, kColEndY) + R(a, kColEndX) == 0.0) R(kRowResult, kColNewPart) = 0.0;
        if (R(b, kColStartY) + R(b, kColStartX) == 0.0) R(kRowResult, kColNewRest) = 0.0;
        ZolkCheckAdjusted(a, b);
        R(kRowResult, kColNewPart) = keep22;
        R(kRowResult, kColNewRest) = keep23;
        if (I == kFailed) break;
      }
      // The neighbour before the gap.
      k1 = k1p + 1;
      R(a, kColPartLength) = R(kRowResult, kColNewPart);
      R(a, kColDirStart) = R(a, kColRefDirStart);
      ZolkElementEnd(a, 1);
      ZolkStoreAdjusted(a, k1);
      ZolkPropagateRun(k1, g - 1, 1);
      // The neighbour after the gap.
      k2 = kk2 - 1;
      R(b, kColRestLength) = R(kRowResult, kColNewRest);
      if (R(b, kColStartY) + R(b, kColStartX) == 0.0) {
        R(b, kColStartY) = R(b, kColEndY);
        R(b, kColStartX) = R(b, kColEndX);
        R(b, kColPartLength) = -R(kRowResult, kColNewRest);
        R(b, kColEndY) = R(b, kColEndX) = R(b, kColRestLength) = 0.0;
      }
      R(b, kColDirEnd) = R(b, kColRefDirEnd);
      ZolkElementEnd(b, 1);
      ZolkStoreAdjusted(b, k2);
      ZolkPropagateRun(k2, g + 1, -1);
      // The gap element itself.
      if (R(g, kColRadiusStart) != 0.0) {
        const double r = R(g, kColRadiusStart);
        R(g, kColCentreY) = R(g, kColStartY) + r * std::cos(R(g, kColDirStart));
        R(g, kColCentreX) = R(g, kColStartX) - r * std::sin(R(g, kColDirStart));
        double delta =
            ZolkFoldAngle((R(g, kColDirEnd) - R(g, kColDirStart)) * (r >= 0.0 ? 1.0 : -1.0));
        if (R(g, kColArcSize) == 2.0 && delta < -0.001) delta += kTwoPiE;
        R(g, kColLength) = delta * std::fabs(r);
        if (delta <= kPiE) {
          double y = R(g, kColStartY), x = R(g, kColStartX);
          ZolkLineIntersection(y, x, std::sin(R(g, kColDirStart)), std::cos(R(g, kColDirStart)),
                               R(g, kColEndY), R(g, kColEndX), std::sin(R(g, kColDirEnd)),
                               std::cos(R(g, kColDirEnd)));
          R(g, kColTangentY) = y;
          R(g, kColTangentX) = x;
        }
        if (delta > 0.0) {
          R(g, kColLengthBefore) = R(g, kColLength);
          return;
        }
        Msg(6, R(g, kColNumber), R(g, kColLength));
        if (attempts >= 2) {
          I = kFailed;
          R(g, kColLengthBefore) = R(g, kColLength);
          break;
        }
        Msg(17, R(a, kColNumber), R(b, kColNumber));
        I = kOtherCandidate;
        kk2 = k2 + 1;
        continue;
      }
      R(g, kColLength) = Dist(R(g, kColStartY), R(g, kColStartX), R(g, kColEndY), R(g, kColEndX));
      const double phi =
          std::atan2(R(g, kColEndY) - R(g, kColStartY), R(g, kColEndX) - R(g, kColStartX));
      const double e = std::fabs(R(g, kColDirStart) - phi);
      if (e >= 1.0 && std::fabs(e - kSingle628) >= 1.0) {
        if (ZolkNegativeLengthTest(g, R(g, kColLength)) < 0) {
          I = kFailed;
          R(g, kColLengthBefore) = R(g, kColLength);
          break;
        }
        R(g, kColLength) = -R(g, kColLength);
      }
      R(g, kColLengthBefore) = R(g, kColLength);
      return;
    }
  }
  Msg(8, R(k1 >= 1 ? k1 : 1, kColNumber), R(k2, kColNumber));
  I = kFailed;
  R(g, kColLengthBefore) = R(g, kColLength);
}

void ZolkIterateRadius(int32_t& k1, int32_t& k2, int32_t& g) {
  const int32_t rows[4] = {k1, k1 + 1, k2, k2 + 1};
  const RowsCopy saved(rows);
  const double p0y = R(g, kColStartY), p0x = R(g, kColStartX);
  const double r0 = R(g, kColRadiusStart);
  const int32_t k1In = k1, k2In = k2;
  // The transitions that join the arc take its radius at every attempt. The
  // restore below may put back the arc's own row with its first radius, so
  // which neighbour follows is decided here, once, and not by comparing
  // with the arc's radius after the restore.
  const bool followBefore = R(g - 1, kColRadiusEnd) == r0;
  const bool followAfter = R(g + 1, kColRadiusStart) == r0;
  int32_t n = 0, f = 0, s = 0;
  double w = 0.0, p = r0, e = 0.0, r = r0;
  // Every attempt solves the whole gap; the count of them is capped as well,
  // since a failure after a successful first step starts the count again.
  for (int32_t total = 0; total < 100; ++total) {
    ++n;
    if (n > 25) break;
    int32_t ka = k1In, kb = k2In;
    R(g, kColRadiusEnd) = R(g, kColRadiusStart);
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
        r = (p + R(g, kColRadiusStart)) / 2.0;
      }
    } else {
      s = s + 1;
      double t, d;
      if (R(g, kColParameter) != 0.0) {
        t = R(g, kColParameter);
        d = R(g, kColLength);
      } else {
        t = 0.0;
        d = Dist(p0y, p0x, R(g, kColCentreY), R(g, kColCentreX)) - std::fabs(R(g, kColRadiusStart));
      }
      w = d;
      if (n == 1 || f != 0) {
        double q = 1.0;
        if (R(g, kColParameter) == 0.0 &&
            std::fabs(R(g, kColLength) / R(g, kColRadiusStart)) >= kPiE)
          q = -1.0;
        p = R(g, kColRadiusStart);
        e = R(g, kColParameter) != 0.0 ? R(g, kColLength) : d;
        const double h = R(g, kColRadiusStart) / 20.0;
        r = e < t ? p + h * q : p - h * q;
      } else {
        if (std::fabs(t - d) < kHalfMm) {
          // A radius that has changed its hand on the way can leave
          // elements of the stretch turning against their own curvature:
          // their joins kink, and that is no solution.
          if (!TurnsAsShaped(ka, kb)) break;
          k1 = ka;
          k2 = kb;
          Msg(17, R(k1In, kColNumber), R(k2In, kColNumber));
          return;
        }
        if (std::fabs(t - d) > std::fabs(t - e) && s > 3) break;
        f = 0;
        r = p + (t - e) * (p - R(g, kColRadiusStart)) / (e - d);
        e = d;
        p = R(g, kColRadiusStart);
      }
    }
    if (!Finite(r) || r == 0.0) break;
    // Back to the geometry of the first attempt, with the new radius.
    R(k1In + 3, kColDirStart) = R(k1In + 3, kColStartY) = R(k1In + 3, kColStartX) = 0.0;
    R(k2In - 1, kColEndX) = R(k2In - 1, kColEndY) = R(k2In - 1, kColDirEnd) = 0.0;
    saved.Restore();
    R(g, kColStartY) = p0y;
    R(g, kColStartX) = p0x;
    if (followBefore) R(g - 1, kColRadiusEnd) = r;
    if (followAfter) R(g + 1, kColRadiusStart) = r;
    R(g, kColRadiusStart) = r;
  }
  Msg(16, R(k1In, kColNumber), R(k2In, kColNumber));
  I = kFailed;
}
