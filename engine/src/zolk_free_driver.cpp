// The free-length driver: one end element of a stretch has no length yet,
// the other must pass through its fixed point. A kernel finds the free
// length; the driver lays the stretch and completes the far element.
#include "zolk_free_driver.h"

#include "zolk_class.h"
#include "zolk_free.h"
#include "zolk_gap.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

// Lays the stretch from the free element k toward the held element k2. A kernel gives k's length,
// k is cut there, the rigid run is laid again, and k2 is completed through its fixed point. The
// sign of dArg alone decides which argument is the free end.
void ZolkFreeLength(int32_t& aArg, int32_t& bArg, int32_t& dArg) {
  const int32_t d = dArg >= 1 ? 1 : -1;
  int32_t k = dArg >= 1 ? aArg : bArg;
  const int32_t k2 = dArg >= 1 ? bArg : aArg;
  int32_t type = 0, nextType = 0;
  ZolkNeighbour(k, d, type, nextType);
  R(kRowTarget, kColTargetY) = R(k2, kColStartY);
  R(kRowTarget, kColTargetX) = R(k2, kColStartX);
  R(kRowTarget, kColSelector) = R(k2, kColEndX);
  // For d = 1 with k = 3 and k2 = 5, r1 = 4 and r2 = 4, so element 4 is the rigid run. For k2 = 4,
  // r1 - d equals r2 and no run is laid.
  int32_t r1 = k + d;
  if (k >= 1 && M(k) > 10 && d > 0) r1 += 1;
  const int32_t r2 = k2 - d;
  // Zeroed first, so that when there is no run the kernels see a zero offset and turn.
  R(kRowForwardRun, kColAlong) = R(kRowForwardRun, kColAcross) = R(kRowForwardRun, kColTurn) = 0.0;
  if (r1 - d != r2) {
    ZolkPropagateRun(r1, r2, d);
    if (d < 0) {
      R(kRowForwardRun, kColAcross) = R(r2, kColStartY);
      R(kRowForwardRun, kColAlong) = R(r2, kColStartX);
      R(kRowForwardRun, kColTurn) = R(r2, kColDirStart);
    } else {
      R(kRowForwardRun, kColAcross) = R(r2, kColEndY);
      R(kRowForwardRun, kColAlong) = R(r2, kColEndX);
      R(kRowForwardRun, kColTurn) = R(r2, kColDirEnd);
    }
  }

  bool ok = false;
  double len = 0.0;
  // The second attempt retries with the element after k and the kind ZolkNeighbour found for it.
  for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
    if (attempt == 1) {
      k = k + 1;
      type = nextType;
    }
    I = 0;
    // Copies, since the kernels take references and must not move k, k2 or d between attempts.
    int32_t kk = k, kk2 = k2, dd = d;
    switch (type) {
      case 1:
        ZolkFreeStraight(kk, kk2, dd);
        break;
      case 2:
        ZolkFreeArc(kk, kk2, dd);
        break;
      case 3:
        ZolkFreeClothoid(kk, kk2, dd);
        break;
      // Kind 0 means no usable neighbour was found, so there is no second attempt.
      default:
        I = kFailed;
        Msg(11, R(k2, kColNumber));
        return;
    }
    if (I == kFailed) continue;
    len = R(kRowResult, kColNewPart);
    const bool noFar =
        d > 0 ? R(k, kColEndY) + R(k, kColEndX) == 0.0 : R(k, kColStartY) + R(k, kColStartX) == 0.0;
    if (noFar) R(kRowResult, kColNewPart) = 0.0;
    I = 0;
    // k alone: the second index lies beyond the element rows (one further
    // backwards, as the check of the neighbours beside k expects).
    ZolkCheckAdjusted(k, kCheckAlone + 1 - d);
    R(kRowResult, kColNewPart) = len;
    if (I != kFailed) ok = true;
  }
  if (!ok) {
    I = kFailed;
    Msg(11, R(k2, kColNumber));
    return;
  }

  // Backward, len is the rest length. If k has no start point, its end becomes its start and the
  // length is kept as a negative part length.
  if (d < 0) {
    R(k, kColRestLength) = len;
    if (R(k, kColStartY) + R(k, kColStartX) == 0.0) {
      R(k, kColStartY) = R(k, kColEndY);
      R(k, kColStartX) = R(k, kColEndX);
      R(k, kColEndY) = R(k, kColEndX) = 0.0;
      R(k, kColPartLength) = -len;
      R(k, kColRestLength) = 0.0;
    }
    // Reset to the reference direction before ZolkElementEnd works out the cut.
    R(k, kColDirEnd) = R(k, kColRefDirEnd);
  } else {
    R(k, kColPartLength) = len;
    R(k, kColDirStart) = R(k, kColRefDirStart);
  }
  ZolkElementEnd(k, 1);
  ZolkStoreAdjusted(k, r1);
  // Forward, this run overwrites k2's start, which is why the fixed point was saved into the
  // target row beforehand.
  ZolkPropagateRun(r1, r2, d);
  if (d < 0) M(k2) = 1;

  const double py = R(kRowTarget, kColTargetY), px = R(kRowTarget, kColTargetX);
  if (R(k2, kColRadiusStart) != R(k2, kColRadiusEnd)) {
    ZolkLayAlone(k2, d);
    ZolkClothoidPlace(k2);
    R(k2, kColPartLength) = R(k2, kColLength);
    R(k2, kColRestLength) = kMark011;
  } else {
    // d = 1 writes columns 9 and 10, and d = -1 writes columns 5 and 6, so the fixed point goes to
    // the end the run did not join.
    R(k2, 2 * d + 7) = py;
    R(k2, 2 * d + 8) = px;
    if (R(k2, kColRadiusStart) != 0.0) {
      const double r = R(k2, kColRadiusStart);
      double b0;
      if (d >= 0) {
        R(k2, kColCentreY) = R(k2, kColStartY) + r * std::cos(R(k2, kColDirStart));
        R(k2, kColCentreX) = R(k2, kColStartX) - r * std::sin(R(k2, kColDirStart));
        // b0 is the bearing from the centre to the joined end: the end direction turned a quarter
        // turn toward the centre.
        b0 = R(k2, kColDirStart) - kHalfPiE * Sgn(r);
      } else {
        R(k2, kColCentreY) = R(k2, kColEndY) + r * std::cos(R(k2, kColDirEnd));
        R(k2, kColCentreX) = R(k2, kColEndX) - r * std::sin(R(k2, kColDirEnd));
        b0 = R(k2, kColDirEnd) - kHalfPiE * Sgn(r);
      }
      // The swept angle from that end to the fixed point, signed by the turning hand. It is
      // negated backward because the sweep runs toward the start.
      double phi = (std::atan2(py - R(k2, kColCentreY), px - R(k2, kColCentreX)) - b0) * Sgn(r);
      if (d < 0) phi = -phi;
      // The fold keeps phi between -π/2 and 4.712388981, so a point just behind the joined end
      // gives a negative sweep.
      phi = ZolkFoldAngle(phi);
      R(k2, kColLength) = phi * std::fabs(r);
      bool skip = false;
      if (!(phi > 0.0)) {
        Msg(12, R(k2, kColNumber), R(k2, kColLength));
        I = kFailed;
        // With OPT1 >= 0 a failed sweep leaves the directions and tangent point as they were.
        skip = OPT1 >= 0.0;
      }
      if (!skip) {
        if (d >= 0)
          R(k2, kColDirEnd) = R(k2, kColDirStart) + phi * Sgn(r);
        else
          R(k2, kColDirStart) = R(k2, kColDirEnd) - phi * Sgn(r);
        R(k2, kColTangentY) = R(k2, kColTangentX) = 0.0;
        // For sweeps beyond π the tangent point stays zero.
        if (phi <= kPiE) {
          double y = R(k2, kColStartY), x = R(k2, kColStartX);
          ZolkLineIntersection(y, x, std::sin(R(k2, kColDirStart)), std::cos(R(k2, kColDirStart)),
                               R(k2, kColEndY), R(k2, kColEndX), std::sin(R(k2, kColDirEnd)),
                               std::cos(R(k2, kColDirEnd)));
          R(k2, kColTangentY) = y;
          R(k2, kColTangentX) = x;
        }
      }
    } else {
      R(k2, kColLength) =
          Dist(R(k2, kColStartY), R(k2, kColStartX), R(k2, kColEndY), R(k2, kColEndX));
      const double beta =
          std::atan2(R(k2, kColEndY) - R(k2, kColStartY), R(k2, kColEndX) - R(k2, kColStartX));
      if (d >= 0)
        R(k2, kColDirEnd) = R(k2, kColDirStart);
      else
        R(k2, kColDirStart) = R(k2, kColDirEnd);
      const double delta = std::fabs(R(k2, kColDirStart) - beta);
      // The chord must point along the element's direction, or within 1 of kSingle628 of it.
      // Otherwise the fixed point lies behind and the length is reported negated.
      if (delta >= 1.0 && std::fabs(delta - kSingle628) >= 1.0) {
        R(k2, kColLength) = -R(k2, kColLength);
        Msg(12, R(k2, kColNumber), R(k2, kColLength));
        I = kFailed;
        Msg(11, R(k2, kColNumber));
        return;
      }
    }
  }
  // ZolkCheckAdjusted later compares new lengths against this length-before value.
  R(k2, kColRefDirStart) = R(k2, kColDirStart);
  R(k2, kColRefDirEnd) = R(k2, kColDirEnd);
  R(k2, kColLengthBefore) = R(k2, kColLength);
}
