// A known chain closed by a point element: the first element's length is
// known, the elements after it are complete, and the last element shrinks
// to a point of length 1e-5 in the arriving direction.
#include "zolk_chain.h"

#include "zolk_gap.h"
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

void ZolkLayKnownChain(int32_t& aArg, int32_t& bArg, int32_t& dArg) {
  // k becomes the element the chain is laid from and z the point element that closes it: forward
  // (dArg 1 or more) from aArg to bArg, otherwise backward from bArg to aArg.
  const int32_t d = dArg >= 1 ? 1 : -1;
  int32_t k = d > 0 ? bArg : bArg;
  int32_t z = aArg;
  if (d > 0) {
    k = aArg;
    z = bArg;
  } else {
    k = bArg;
    z = aArg;
    M(aArg) = 1;
  }
  int32_t g = 0;
  int32_t mode = 0;
  // Codes above 10 mark a chain of elements held at both ends, as ZolkClassify leaves them. With
  // neither a part nor a remaining length, the whole length goes to the side the element is laid
  // from: a clothoid's placed length, otherwise the parameter column. Mode 1 is then passed to
  // ZolkElementEnd.
  if (M(k) <= 10) {
    if (R(k, kColPartLength) + R(k, kColRestLength) == 0.0) {
      double len;
      if (R(k, kColRadiusStart) != R(k, kColRadiusEnd)) {
        len = R(k, kColLengthBefore);
      } else {
        len = R(k, kColParameter);
        R(k, kColParameter) = 0.0;
      }
      if (d > 0)
        R(k, kColPartLength) = len;
      else
        R(k, kColRestLength) = len;
      mode = 1;
    } else if (R(k, kColRestLength) == kMark011) {
      if (d > 0) {
        R(k, kColRestLength) = 0.0;
      } else {
        R(k, kColRestLength) = R(k, kColPartLength);
        R(k, kColPartLength) = 0.0;
      }
    }
  } else if (d > 0) {
    g = k;
    while (g < NAR && g < 1002 && M(g + 1) > 10) ++g;
    if (R(g, kColRestLength) != kMark011) {
      k = g;
    } else {
      // Spread the group's part length over its elements; a length that
      // uses the whole group up has no element to end in.
      int32_t j = k;
      // Whole elements are used up while they fit. Example: a part length of 250 over elements of
      // 100, 100 and 80 leaves 50 in the third, and the elements after it are taken out with
      // length 1.
      while (j <= g && R(j, kColLengthBefore) <= R(g, kColPartLength)) {
        R(g, kColPartLength) -= R(j, kColLengthBefore);
        ++j;
      }
      if (j > g) {
        I = kFailed;
        Msg(1, R(g, kColNumber), R(g, kColPartLength), R(g, kColLengthBefore));
        return;
      }
      if (j != g) {
        R(j, kColPartLength) = R(g, kColPartLength);
        for (int32_t e = j + 1; e <= g; ++e) {
          M(e) = kTakenOut;
          R(e, kColLength) = 1.0;
        }
      }
      k = j;
    }
  } else if (R(k, kColRestLength) == kMark011) {
    int32_t c = k;
    while (c < NAR && c < 1002 && R(c, kColLength) == 0.0) ++c;
    int32_t i = c;
    while (i >= k && R(i, kColLengthBefore) <= R(k, kColPartLength)) {
      R(i, kColLength) = R(i, kColLengthBefore);
      R(k, kColPartLength) -= R(i, kColLengthBefore);
      --i;
    }
    if (i < k) {
      I = kFailed;
      Msg(1, R(k, kColNumber), R(k, kColPartLength), R(k, kColLengthBefore));
      return;
    }
    R(i, kColRestLength) = R(k, kColPartLength);
    R(i, kColPartLength) = 0.0;
    g = k;
    for (int32_t e = k; e <= i - 1; ++e) {
      M(e) = kTakenOut;
      R(e, kColLength) = 1.0;
    }
    k = i;
  }

  if (d > 0)
    R(k, kColDirStart) = R(k, kColRefDirStart);
  else
    R(k, kColDirEnd) = R(k, kColRefDirEnd);
  ZolkElementEnd(k, mode);
  if (g == 0) g = k;
  // The run goes on from the element beyond g (or k when it stands alone) to the one before z.
  ZolkStoreAdjusted(k, d + g);
  ZolkPropagateRun(d + g, z - d, d);

  // The closing point element has length 1e-5 and carries the arriving direction in all four
  // direction cells.
  R(z, kColLength) = R(z, kColLengthBefore) = 1e-5;
  const double t = d > 0 ? R(z, kColDirStart) : R(z, kColDirEnd);
  R(z, kColDirStart) = R(z, kColDirEnd) = R(z, kColRefDirStart) = R(z, kColRefDirEnd) = t;
  // Forward, the near end is the start point (columns 5, 6) and the far end the end point (9, 10);
  // backward they swap. The centre lies one start radius across the direction from the near end,
  // and the far end is put on the near end.
  const int32_t nc = 7 - 2 * d;  // near-end point columns
  const int32_t fc = 2 * d + 7;  // far-end point columns
  R(z, kColCentreY) = R(z, nc) + R(z, kColRadiusStart) * std::cos(t);
  R(z, kColCentreX) = R(z, nc + 1) - R(z, kColRadiusStart) * std::sin(t);
  R(z, fc) = R(z, nc);
  R(z, fc + 1) = R(z, nc + 1);
}
