// Element classification and checks: how much the input fixes of every
// element (both ends, one end, a centre, nothing), contradictions in the
// input, local coordinates, placing of the elements held at both ends, and
// the element codes M that drive the run search of the main calculation.
#include "zolk_class.h"

#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

namespace {

// The values of a fed-back result row that hold its first and last point
// and their stations.
struct ResultPoint {
  // Column numbers in ERES of a result point's y, x and station.
  int32_t y, x, station;
};
// A fed-back row's first point is read from columns 7 and 6 with its station in 2; its last point
// from 9 and 8 with its station in 10.
constexpr ResultPoint kResultFirst{7, 6, 2};
constexpr ResultPoint kResultLast{9, 8, 10};

// The error code of the last input error the classification reported since
// its last restart; above 0 makes it restart at the next held element.
thread_local int32_t g_errCode = 0;

// Records the code so the restart at the end of ZolkClassify sees it. The sign warning calls
// ZolkInputError directly and so causes no restart.
void InputError(int32_t code, int32_t p = 0, double v = 0.0, int32_t q = 0, int32_t r = 0) {
  g_errCode = code;
  ZolkInputError(code, p, v, q, r);
}

bool IsClothoid(int32_t k) { return R(k, kColRadiusStart) != R(k, kColRadiusEnd); }
bool LengthGiven(int32_t k) { return R(k, kColPartLength) != 0.0 || R(k, kColRestLength) != 0.0; }
double CodeSum(int32_t k) { return R(k, kColCodeFirst) + R(k, kColCodeSecond); }

// The direction of a straight from its start point to its end point.
void StraightDirections(int32_t k) {
  const double t = std::atan2(R(k, kColEndY) - R(k, kColStartY), R(k, kColEndX) - R(k, kColStartX));
  R(k, kColRefDirStart) = t;
  R(k, kColRefDirEnd) = t;
}

// Swaps the start and end point of element k, which runs the other way
// round in a chain of held elements.
void Reverse(int32_t k) {
  std::swap(R(k, kColStartY), R(k, kColEndY));
  std::swap(R(k, kColStartX), R(k, kColEndX));
  if (R(k, kColRadiusStart) == 0.0 && R(k, kColRadiusEnd) == 0.0)
    // A reversed straight points the other way: its direction follows its
    // chord again, so the direction check that follows sees the real joint.
    StraightDirections(k);
  else
    std::swap(R(k, kColRefDirStart), R(k, kColRefDirEnd));
}

const double kB = kClothoidInfinite;

// A radius of 0 becomes +-1.6e13 with the sign of the other radius.
void InfiniteRadii(int32_t k) {
  // Example: start 0 and end -300 give a start of -kB; with both radii 0, both become +kB.
  if (R(k, kColRadiusStart) == 0.0) R(k, kColRadiusStart) = R(k, kColRadiusEnd) >= 0.0 ? kB : -kB;
  if (R(k, kColRadiusEnd) == 0.0) R(k, kColRadiusEnd) = R(k, kColRadiusStart) >= 0.0 ? kB : -kB;
}

}  // namespace

void ZolkSetFixFlags() {
  // KFIX is 1 for an element held at both ends (code sum above 4) or by its centre (first code 2),
  // the elements where the classification may restart.
  for (int32_t k = 1; k <= NAR && k <= kElements; ++k)
    KFIX(k) = (CodeSum(k) > 4.0 || R(k, kColCodeFirst) == 2.0) ? 1 : 0;
}

void ZolkTakeFedBack(int32_t k) {
  // The start Y column of a fed-back element holds the number to look up in ERES column 1.
  const double number = R(k, kColStartY);
  // NRES above 1007 counts as a full table; otherwise NRES-1 rows are read, never more than
  // kEresRows.
  int32_t rows = NRES > 1007 ? kEresRows : NRES - 1;
  if (rows > kEresRows) rows = kEresRows;
  bool seen = false;
  // Several rows may carry the number. The first row whose radii and parameter fit the element, in
  // either direction, is taken.
  for (int32_t p = 1; p <= rows; ++p) {
    if (ERES(1, p) != number) continue;
    seen = true;
    const double e3 = ERES(3, p), e4 = ERES(4, p), e5 = ERES(5, p);
    double r2 = R(k, kColRadiusStart), r3 = R(k, kColRadiusEnd), a = R(k, kColParameter);
    int forward = -1;  // 1 forward, 0 reversed, -1 the row does not fit
    bool infinite = false;
    // Arc-size code 3: a radius sign that agrees with the row's means the same direction.
    // Otherwise the row is taken reversed, with the row's radius magnitude and the element's sign.
    if (R(k, kColArcSize) == 3.0) {
      if (r2 * e3 > 0.0) {
        r2 = e3;
        r3 = e4;
        infinite = true;
        forward = 1;
      } else {
        r2 = r3 = std::fabs(e3) * Sgn(R(k, kColRadiusStart));
        forward = 0;
      }
    } else if (r2 != r3) {
      // With the row's parameter, the signs of the radius sums decide the direction. Example:
      // element -500/-200 and row 200/500 have sums -700 and 700, so the radii become -500 and
      // -200, reversed.
      if (a == e5) {
        if ((r2 + r3) * (e3 + e4) > 0.0) {
          r2 = e3;
          r3 = e4;
          forward = 1;
        } else {
          r2 = -e4;
          r3 = -e3;
          forward = 0;
        }
        infinite = true;
      } else if (a == 0.0) {
        a = e5;
        if (std::fabs(r2) == kB) r2 = 0.0;
        if (std::fabs(r3) == kB) r3 = 0.0;
        if (r2 == e3 && r3 == e4)
          forward = 1;
        else if (r2 == -e4 && r3 == -e3)
          forward = 0;
      }
    } else if (e3 == e4) {
      // Equal radii: an arc fits forward with the same radius and reversed with the same
      // magnitude. A straight fits only a straight row, and it is reversed when its first code is
      // 6.
      if (r2 != 0.0) {
        if (r2 == e3)
          forward = 1;
        else if (std::fabs(r2) == std::fabs(e3))
          forward = 0;
      } else if (e3 + e4 == 0.0) {
        forward = R(k, kColCodeFirst) == 6.0 ? 0 : 1;
      }
    }
    if (forward < 0) continue;
    R(k, kColRadiusStart) = r2;
    R(k, kColRadiusEnd) = r3;
    R(k, kColParameter) = a;
    if (infinite) InfiniteRadii(k);
    // A result run the other way round gives its last point as the start.
    const ResultPoint& from = forward == 1 ? kResultFirst : kResultLast;
    const ResultPoint& to = forward == 1 ? kResultLast : kResultFirst;
    R(k, kColStartY) = ERES(from.y, p);
    R(k, kColStartX) = ERES(from.x, p);
    R(k, kColEndY) = ERES(to.y, p);
    R(k, kColEndX) = ERES(to.x, p);
    R(k, kColFedStationStart) = ERES(from.station, p);
    R(k, kColFedStationEnd) = ERES(to.station, p);
    // P01A is cleared here, so only the first element taken while it is 2 sets P01C, to that
    // element's start station.
    if (P01A == 2.0) {
      P01A = 0.0;
      P01C = R(k, kColFedStationStart);
    }
    return;
  }
  // Error 3 means the number was found but no row fits; error 1 means it was not found.
  InputError(seen ? 3 : 1);
}

void ZolkTakeAuxiliary(int32_t col, int32_t k) {
  // The auxiliary element is sought among the rows after NAR, up to NEND and at most kElements, by
  // the number held in column col of k.
  int32_t found = 0;
  if (NEND != 0) {
    const int32_t last = NEND < kElements ? NEND : kElements;
    for (int32_t j = NAR + 1; j <= last; ++j) {
      if (R(j, kColNumber) == R(k, col)) {
        found = j;
        break;
      }
    }
  }
  if (found == 0) {
    InputError(1);
    return;
  }
  const int32_t j = found;
  // The element is placed like any held element so that ZolkElementEnd can give its end point with
  // the offset.
  if (R(j, kColCodeFirst) > 4.0) ZolkTakeFedBack(j);
  if (IsClothoid(j)) {
    ZolkClothoidPlace(j);
  } else if (R(j, kColRadiusStart) != 0.0) {
    ZolkArcPlace(j);
  } else {
    R(j, kColLengthBefore) =
        Dist(R(j, kColStartY), R(j, kColStartX), R(j, kColEndY), R(j, kColEndX));
    R(j, kColRefDirStart) =
        std::atan2(R(j, kColEndY) - R(j, kColStartY), R(j, kColEndX) - R(j, kColStartX));
  }
  const int32_t keep = I;
  ZolkElementEnd(j, 0);
  I = keep;
  // That point replaces the number: column 5 gives k its start point, column 9 its end point.
  R(k, col) = R(j, kColOffsetPointY);
  R(k, col + 1) = R(j, kColOffsetPointX);
}

void ZolkClothoidSigns() {
  // Works on element I. The previous neighbour is checked first; the next one only when the
  // previous changed nothing.
  const int32_t k = I;
  bool changed = false;
  if (k > 1) {
    const int32_t p = k - 1;
    const bool arcLike =
        R(p, kColRadiusStart) == R(p, kColRadiusEnd) || R(p, kColRadiusEnd) == kMark011;
    if (arcLike && R(p, kColRadiusStart) != 0.0 &&
        R(p, kColRadiusStart) == -R(k, kColRadiusStart)) {
      // Example: a previous arc of -300 and a clothoid from 300 to 800 give -300 to -800. The sign
      // is taken over from the arc, and the magnitudes are kept.
      R(k, kColRadiusStart) = R(p, kColRadiusStart);
      R(k, kColRadiusEnd) = std::fabs(R(k, kColRadiusEnd)) * Sgn(R(k, kColRadiusStart));
      changed = true;
    }
  }
  if (!changed && k < NAR) {
    const int32_t n = k + 1;
    const bool arcLike = R(n, kColRadiusStart) == R(n, kColRadiusEnd) || R(n, kColArcSize) == 3.0;
    if (arcLike && R(n, kColRadiusStart) != 0.0 && R(n, kColRadiusStart) == -R(k, kColRadiusEnd)) {
      R(k, kColRadiusEnd) = R(n, kColRadiusStart);
      R(k, kColRadiusStart) = std::fabs(R(k, kColRadiusStart)) * Sgn(R(k, kColRadiusEnd));
      changed = true;
    }
  }
  // Only a warning: it neither limits the calculation nor restarts the
  // classification.
  if (changed) ZolkInputError(14, 0, 0.0, 0, 0);
}

void ZolkClothoidPlace(int32_t k) {
  const int32_t keep = I;
  I = k;
  double s1, s2;
  // s1 is +1 when the radius shrinks from start to end (start 0, or a start magnitude at least the
  // end's), otherwise -1. s2 is the sign of the smaller, finite radius.
  if (R(k, kColRadiusStart) == 0.0 ||
      (R(k, kColRadiusEnd) != 0.0 &&
       std::fabs(R(k, kColRadiusStart)) >= std::fabs(R(k, kColRadiusEnd)))) {
    s1 = 1.0;
    s2 = Sgn(R(k, kColRadiusEnd));
  } else {
    s1 = -1.0;
    s2 = Sgn(R(k, kColRadiusStart));
  }
  // The frame points at both radii give the length between them and the chord in the clothoid's
  // own frame. The axis is the map chord's direction turned back by the frame chord's angle beta,
  // signed by s1*s2.
  const FramePoint p1 = ClothoidFramePoint(R(k, kColRadiusStart), k);
  const double tau1 = p1.turn, l1 = p1.dist, x1 = p1.x, y1 = p1.y;
  const FramePoint p2 = ClothoidFramePoint(R(k, kColRadiusEnd), k);
  const double tau2 = p2.turn, l2 = p2.dist, x2 = p2.x, y2 = p2.y;
  R(k, kColLengthBefore) = std::fabs(l2 - l1);
  R(k, kColChord) = std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
  const double beta = std::atan2(std::fabs(y1 - y2), std::fabs(x1 - x2));
  const double gamma =
      std::atan2(R(k, kColEndY) - R(k, kColStartY), R(k, kColEndX) - R(k, kColStartX));
  const double axis = gamma - beta * s1 * s2;
  R(k, kColAxis) = axis;
  R(k, kColRefDirStart) = axis + tau1 * s1 * s2;
  R(k, kColRefDirEnd) = axis + tau2 * s1 * s2;
  // The origin is the start point less its frame coordinates turned onto the axis.
  R(k, kColCentreY) = R(k, kColStartY) - x1 * s1 * std::sin(axis) - y1 * s2 * std::cos(axis);
  R(k, kColCentreX) = R(k, kColStartX) - x1 * s1 * std::cos(axis) + y1 * s2 * std::sin(axis);
  I = keep;
}

void ZolkArcPlace(int32_t k) {
  const int32_t keep = I;
  I = k;
  const double r = R(k, kColRadiusStart);
  const double dy = R(k, kColEndY) - R(k, kColStartY);
  const double dx = R(k, kColEndX) - R(k, kColStartX);
  const double c = std::sqrt(dy * dy + dx * dx);
  // Coincident points give no chord direction; a chord longer than the
  // diameter (refused before the classification places an arc) is taken
  // as the diameter.
  const double uy = c > 0.0 ? dy / c : 0.0;
  const double ux = c > 0.0 ? dx / c : 0.0;
  // h is the centre's distance from the chord's midpoint. Example: radius 100 and chord 120 give h
  // 80, alpha = atan2(60, 80) = 0.6435, turn 1.287 and length 128.7.
  const double h2 = r * r - c * c * 0.25;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const double hs = h * Sgn(r);
  double g = 1.0;
  // g is -1 for a fed-back arc whose stations span more than pi times the radius. The centre then
  // lies on the other side, and in the example the length becomes (2pi - 1.287) * 100 = 499.6.
  if (R(k, kColFedStationEnd) != 0.0 && r != 0.0 &&
      std::fabs((R(k, kColFedStationStart) - R(k, kColFedStationEnd)) / r) > kPiE)
    g = -1.0;
  R(k, kColCentreY) = (R(k, kColStartY) + R(k, kColEndY)) * 0.5 + g * ux * hs;
  R(k, kColCentreX) = (R(k, kColStartX) + R(k, kColEndX)) * 0.5 - g * uy * hs;
  const double alpha = std::atan2(c * 0.5, h);
  R(k, kColArcTurn) = 2.0 * alpha;
  R(k, kColLengthBefore) =
      g > 0.0 ? std::fabs(r) * 2.0 * alpha : (kTwoPiE - 2.0 * alpha) * std::fabs(r);
  const double delta = std::atan2(uy, ux);
  const double alphaS = alpha * Sgn(r);
  double t1 = delta - g * alphaS;
  double t2 = delta + g * alphaS;
  // For the longer arc, each end direction is turned by pi, subtracted when the direction is not
  // negative and added otherwise.
  if (g < 0.0) {
    t1 += t1 >= 0.0 ? -kPiE : kPiE;
    t2 += t2 >= 0.0 ? -kPiE : kPiE;
  }
  R(k, kColRefDirStart) = t1;
  R(k, kColRefDirEnd) = t2;
  I = keep;
}

void ZolkClassify(double& y0, double& x0) {
  g_errCode = 0;
  int32_t c = 0;  // running count of degrees of freedom
  int32_t h = 0;  // length of the chain of elements held at both ends
  NLIM = 0;
  const int32_t nar = NAR < kElements ? NAR : kElements;

  // Each step uses up one degree of freedom and stores the count as the element's code. stepC
  // needs the count to reach exactly 0 (error 6); stepD allows -1 to 1 (error 4).
  auto stepC = [&](int32_t k) {
    c -= 1;
    M(k) = c;
    if (c != 0) InputError(6, c);
  };
  auto stepD = [&](int32_t k) {
    c -= 1;
    M(k) = c;
    if (c > 1 || c < -1) InputError(4, c);
  };

  int32_t k = 1;
  while (k <= nar) {
    I = k;
    R(k, kColParameter) = std::fabs(R(k, kColParameter));
    if (R(k, kColCodeFirst) == 0.0) {
      // A free element.
      if (R(k, kColParameter) == 0.0) R(k, kColParameter) = R(k, kColFixedLength);
      // Arc size 3 marks the end radius with kMark011 and needs a length (error 12).
      if (R(k, kColArcSize) == 3.0) {
        R(k, kColRadiusEnd) = kMark011;
        if (R(k, kColParameter) == 0.0) InputError(12);
        stepD(k);
      } else if (IsClothoid(k)) {
        ZolkClothoidSigns();
        // A clothoid with a parameter above 1, or exactly 1 right after an element with parameter
        // 1, is fully known (code 10). Otherwise it uses a degree of freedom.
        const bool prevOne = k > 1 && R(k - 1, kColParameter) == 1.0;
        if (R(k, kColParameter) == 0.0 || R(k, kColParameter) < 1.0 ||
            (R(k, kColParameter) == 1.0 && !prevOne))
          stepC(k);
        else
          M(k) = 10;
      } else if (R(k, kColParameter) == 0.0) {
        stepD(k);
      } else {
        M(k) = 10;
      }
    } else {
      // A fixed element.
      if (R(k, kColCodeFirst) >= 4.0) {
        // A first code of 4 takes the start point from an auxiliary element; a code above 4 takes
        // it from a fed-back result.
        if (R(k, kColCodeFirst) == 4.0)
          ZolkTakeAuxiliary(5, k);
        else
          ZolkTakeFedBack(k);
      }
      // The origin shift comes after the auxiliary or fed-back point is taken, so that point is
      // shifted too.
      R(k, kColStartY) -= y0;
      R(k, kColStartX) -= x0;
      if (R(k, kColFixedLength) * (R(k, kColPartLength) + R(k, kColRestLength)) != 0.0)
        InputError(7);
      bool bothEnds = false;
      // Held at both ends: a second code of 4 takes the end point from an auxiliary element, or
      // else the two codes add up to more than 4.
      if (R(k, kColCodeSecond) == 4.0) {
        ZolkTakeAuxiliary(9, k);
        bothEnds = true;
      } else if (CodeSum(k) > 4.0) {
        bothEnds = true;
      }

      if (!bothEnds && R(k, kColCodeFirst) == 2.0) {
        // Held by its centre.
        R(k, kColCentreY) = R(k, kColStartY);
        R(k, kColCentreX) = R(k, kColStartX);
        R(k, kColStartY) = 0.0;
        R(k, kColStartX) = 0.0;
        // The centre adds one degree of freedom and a fixed length, kept as the parameter, adds a
        // second. A part or remaining length is error 2, and a clothoid error 8.
        c += 1;
        if (LengthGiven(k)) InputError(2);
        if (R(k, kColFixedLength) != 0.0) {
          c += 1;
          R(k, kColParameter) = R(k, kColFixedLength);
        }
        M(k) = c;
        if (IsClothoid(k)) InputError(8);
      } else if (!bothEnds) {
        // Held by its start point only.
        if (R(k, kColCodeFirst) == 1.0) {
          // First code 1: an arc or straight without a fixed length uses a degree, and the count
          // must reach 0. With arc size 3, the fixed length becomes the parameter and the end
          // radius is marked. The end Y column then holds 1.0 as a mark.
          if (R(k, kColRadiusStart) == R(k, kColRadiusEnd) && R(k, kColFixedLength) == 0.0) {
            R(k, kColEndY) = 1.0;
            stepC(k);
          } else if (R(k, kColRadiusStart) == R(k, kColRadiusEnd) && R(k, kColArcSize) == 3.0) {
            R(k, kColEndY) = 1.0;
            R(k, kColParameter) = R(k, kColFixedLength);
            R(k, kColRadiusEnd) = kMark011;
            stepD(k);
          } else {
            if (R(k, kColRadiusStart) == R(k, kColRadiusEnd)) R(k, kColEndY) = 1.0;
            InputError(5);
            stepC(k);
          }
        } else {
          // Other start-held elements put -1 in the end Y column and, unless arc size is 2, in end
          // X too. A later offset arc may shorten the end radius of a previous element that holds
          // 0 or -1 there.
          R(k, kColEndY) = -1.0;
          if (R(k, kColArcSize) != 2.0) R(k, kColEndX) = -1.0;
          if (R(k, kColParameter) == 0.0) R(k, kColParameter) = R(k, kColFixedLength);
          if (R(k, kColArcSize) == 3.0) {
            R(k, kColRadiusEnd) = kMark011;
            // With a length, arc size 3 keeps the count, allowing 2 or -1; without one, it uses a
            // degree.
            if (R(k, kColParameter) != 0.0) {
              M(k) = c;
              if (c != 2 && c != -1) InputError(9, c, -1.0);
            } else {
              c -= 1;
              M(k) = c;
              if (c > 1 || c < -1) InputError(4, c);
            }
          } else if (IsClothoid(k)) {
            // A start-held clothoid adds a degree unless it is element 1, and a straight or arc
            // with a length adds one too. The count must then be 0 or 2, or 0 or 1 when there is
            // no length.
            if (k != 1) c += 1;
            M(k) = c;
            if (c != 0 && c != 2) InputError(4, c);
            ZolkClothoidSigns();
          } else if (R(k, kColParameter) != 0.0) {
            c += 1;
            M(k) = c;
            if (c != 0 && c != 2) InputError(9, c);
          } else {
            M(k) = c;
            if (c != 0 && c != 1) InputError(9, c);
          }
        }
        // Part and remaining lengths and offsets have no place on a start-held element. A nonzero
        // sum is error 18, and all four are cleared.
        if (R(k, kColPartLength) + R(k, kColOffsetStart) + R(k, kColRestLength) +
                R(k, kColOffsetEnd) !=
            0.0) {
          InputError(18);
          R(k, kColPartLength) = R(k, kColOffsetStart) = R(k, kColRestLength) =
              R(k, kColOffsetEnd) = 0.0;
        }
      } else {
        // Held by both end points.
        R(k, kColEndY) -= y0;
        R(k, kColEndX) -= x0;
        // The chord between the shifted points checks a placed clothoid (error 16 when it differs
        // by kSingle015 or more) and an arc (error 11 when the chord is not shorter than the
        // diameter).
        const double chord =
            Dist(R(k, kColStartY), R(k, kColStartX), R(k, kColEndY), R(k, kColEndX));
        if (IsClothoid(k)) {
          if (R(k, kColParameter) != 0.0) {
            ZolkClothoidPlace(k);
            const double d = R(k, kColChord) - chord;
            if (!(std::fabs(d) < kSingle015)) InputError(16, c, d);
          } else {
            InputError(10);
          }
        } else if (R(k, kColRadiusStart) != 0.0) {
          const double r = R(k, kColRadiusStart);
          // Differing offsets without a given length: the end offset takes the start's, with
          // message 9, and g_errCode 9 makes the classification restart.
          if (R(k, kColOffsetStart) != R(k, kColOffsetEnd) && !LengthGiven(k)) {
            Msg(9, R(k, kColNumber));
            R(k, kColOffsetEnd) = R(k, kColOffsetStart);
            g_errCode = 9;
          }
          // An offset arc shortens the matching radius of its neighbours. Example: radius 500 with
          // offset 3.5 gives 496.5 at the previous element's end, if that element holds 0 or -1 in
          // end Y, and at the next one's start, if the next is not held at both ends.
          if (R(k, kColOffsetStart) != 0.0) {
            if (k != 1 && r == R(k - 1, kColRadiusEnd) &&
                (R(k - 1, kColEndY) == 0.0 || R(k - 1, kColEndY) == -1.0)) {
              R(k - 1, kColRadiusEnd) = r - R(k, kColOffsetStart);
              Msg(20, R(k - 1, kColNumber));
            }
            if (k < nar && R(k, kColRadiusEnd) == R(k + 1, kColRadiusStart) &&
                !(CodeSum(k + 1) > 4.0 || R(k + 1, kColCodeSecond) == 4.0)) {
              R(k + 1, kColRadiusStart) = R(k, kColRadiusEnd) - R(k, kColOffsetStart);
              Msg(20, R(k + 1, kColNumber));
            }
          }
          const double e = chord - 2.0 * std::fabs(r);
          if (!(e < 0.0))
            InputError(11, c, e);
          else
            ZolkArcPlace(k);
        } else {
          StraightDirections(k);
          R(k, kColLengthBefore) = chord;
        }

        // Inside a chain, the start must meet the previous end. When k's radii do not add to 0, a
        // previous straight starting at the same point is turned round; a straight k is turned
        // when both end points coincide. Otherwise it is error 15.
        if (h > 0) {
          const int32_t p = k - 1;
          if (R(k, kColStartY) != R(p, kColEndY) || R(k, kColStartX) != R(p, kColEndX)) {
            if (R(k, kColRadiusStart) + R(k, kColRadiusEnd) != 0.0) {
              if (R(p, kColRadiusStart) == 0.0 && R(p, kColRadiusEnd) == 0.0 &&
                  R(p, kColStartY) == R(k, kColStartY) && R(p, kColStartX) == R(k, kColStartX))
                Reverse(p);
              else
                InputError(15);
            } else {
              if (R(k, kColEndY) == R(p, kColEndY) && R(k, kColEndX) == R(p, kColEndX))
                Reverse(k);
              else
                InputError(15);
            }
          }
          // Directions at the joint must agree within kSingle000157 or differ by a full turn;
          // otherwise error 17 reports the difference.
          const double d = R(k, kColRefDirStart) - R(p, kColRefDirEnd);
          if (!(std::fabs(d) < kSingle000157) &&
              !(std::fabs(std::fabs(d) - 6.283185301) < kSingle000157))
            InputError(17, c, d);
        }

        // When the next element is held at both ends too, the chain goes on and nothing is counted
        // yet.
        const bool nextBoth = k < nar && (CodeSum(k + 1) >= 5.0 || R(k + 1, kColCodeSecond) == 4.0);
        if (h > 0 && nextBoth) {
          h += 1;
        } else {
          bool chainOpen = false;
          if (h > 0) {
            // The chain closes at k, and first is its first element. Example: a chain of elements
            // 4, 5 and 6 reaches 6 with h at 2, so first is 4.
            const int32_t first = k - h;
            if (LengthGiven(k)) {
              c += 1;
              // A part length becomes the remaining length to the end: a length of 300 with a part
              // of 120 gives a remainder of 180.
              if (R(k, kColPartLength) != 0.0) {
                R(k, kColRestLength) = R(k, kColLengthBefore) - R(k, kColPartLength);
                R(k, kColPartLength) = 0.0;
              }
            } else if (R(k, kColFixedLength) != 0.0) {
              c += 1;
              R(k, kColPartLength) = R(k, kColFixedLength);
              R(k, kColRestLength) = kMark011;
              // A fixed length is held as the part length, with kMark011 as the remainder. Unless
              // the count is 2 it moves to the first element; a mark already on the first element
              // moves to the last unless the count is 1.
              if (c != 2) {
                R(first, kColPartLength) = R(k, kColPartLength);
                R(first, kColRestLength) = kMark011;
                R(k, kColPartLength) = 0.0;
                R(k, kColRestLength) = 0.0;
              }
            } else if (R(first, kColRestLength) == kMark011 && c != 1) {
              R(k, kColPartLength) = R(first, kColPartLength);
              R(k, kColRestLength) = kMark011;
              R(first, kColPartLength) = 0.0;
              R(first, kColRestLength) = 0.0;
            }
            // Every element of the chain gets the count plus 10, which ZolkLayKnownChain reads as
            // such a chain.
            for (int32_t j = first; j <= k; ++j) M(j) = c + 10;
            h = 0;
          } else {
            // A single element held at both ends: a given length adds two degrees; otherwise it
            // adds one, plus one more with a fixed length.
            if (LengthGiven(k)) {
              c += 2;
              if (R(k, kColPartLength) != 0.0) {
                R(k, kColRestLength) = R(k, kColLengthBefore) - R(k, kColPartLength);
                R(k, kColPartLength) = 0.0;
              }
            } else {
              if (R(k, kColFixedLength) != 0.0) {
                c += 1;
                R(k, kColPartLength) = R(k, kColFixedLength);
                R(k, kColRestLength) = kMark011;
              }
              c += 1;
            }
            M(k) = c;
            // When the next element is held at both ends, this one opens a chain, and the count is
            // checked where the chain closes.
            if (nextBoth) {
              h += 1;
              chainOpen = true;
            }
          }
          if (!chainOpen && c != 1 && c != 2) InputError(9, c);
        }
      }
    }

    // After an input error the classification starts again at the next
    // element held at both ends or by its centre.
    if (g_errCode > 0) {
      // Restart after an input error: the next element with KFIX set, before the last one, is
      // classified with all counts reset. Without one, the loop goes on with the error code still
      // set.
      int32_t j = k + 1;
      while (j < nar && KFIX(j) != 1) ++j;
      if (j < nar) {
        g_errCode = 0;
        c = 0;
        h = 0;
        NLIM = 0;
        k = j;
        continue;
      }
    }
    ++k;
  }
}
