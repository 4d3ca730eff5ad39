// Radius fit: the free-length driver run again and again with a varying
// radius of the marked arc, until the free length it computes equals the
// given one.
#include "zolk_fit_radius.h"

#include "zolk_free_driver.h"
#include "zolk_messages.h"
#include "zolk_num_util.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using namespace zolk::num;

// Runs ZolkFreeLength again and again on copies of the three indexes, changing the radius of the
// marked arc f between k and k2 until the length it gives k is within kHalfMm of the target t;
// message 17 ends a fit that works, while a failure restores row k and leaves I = kFailed with
// message 16.
void ZolkFitRadius(int32_t& aArg, int32_t& bArg, int32_t& dArg) {
  // Any dArg of 1 or more lays forward from aArg; anything else lays backward from bArg.
  const int32_t d = dArg >= 1 ? 1 : -1;
  int32_t k = d > 0 ? aArg : bArg;
  const int32_t k2 = d > 0 ? bArg : aArg;
  auto fail = [&]() {
    I = kFailed;
    Msg(16, R(k, kColNumber), R(k2, kColNumber));
  };

  // Codes of 10 and above mark a group: forward, g walks on while the next code is above 10, aArg
  // moves to the group's last element and that code drops by 10.
  if (M(k) >= 10) {
    if (d > 0) {
      const int32_t a0 = aArg;
      int32_t g = aArg;
      while (g < NAR && M(g + 1) > 10) ++g;
      aArg = g;
      M(g) -= 10;
      if (R(g, kColRestLength) == kMark011) {
        // Spread the group's part length over its elements, never past the
        // group's last element.
        int32_t c = a0;
        // The part length is used up element by element. Example: part length 25 over
        // lengths-before of 10, 10 and 10 passes two elements and leaves 5 for c = a0 + 2.
        while (c <= g && R(c, kColLengthBefore) <= R(g, kColPartLength)) {
          R(g, kColPartLength) -= R(c, kColLengthBefore);
          ++c;
        }
        if (c > g) {
          k = g;
          fail();
          return;
        }
        // Element c takes the remainder, c to g - 1 are taken out at full length, and row c is
        // copied into g, so the search works on g.
        R(c, kColPartLength) = R(g, kColPartLength);
        for (int32_t j = c; j <= g - 1; ++j) {
          M(j) = kTakenOut;
          R(j, kColLength) = R(j, kColLengthBefore);
        }
        for (int32_t col = 1; col <= kCols; ++col) R(g, col) = R(c, col);
      }
      k = g;
    } else {
      M(k) -= 10;
      if (R(k, kColRestLength) == kMark011) {
        // Backward, c first walks forward to the first element whose length is non-zero, then back
        // while k's part length still covers each length-before.
        int32_t c = k;
        while (c < NAR && R(c, kColLength) == 0.0) ++c;
        while (c >= k && R(k, kColPartLength) >= R(c, kColLengthBefore)) {
          R(k, kColPartLength) -= R(c, kColLengthBefore);
          R(c, kColLength) = R(c, kColLengthBefore);
          --c;
        }
        if (c < k) {
          fail();
          return;
        }
        // c keeps what is left as its rest length, c down to k + 1 are taken out at full length,
        // and row c becomes row k.
        const double rest = R(k, kColPartLength);
        R(c, kColRestLength) = rest;
        R(c, kColPartLength) = 0.0;
        for (int32_t j = c; j >= k + 1; --j) {
          R(j, kColLength) = R(j, kColLengthBefore);
          M(j) = kTakenOut;
        }
        for (int32_t col = 1; col <= kCols; ++col) R(k, col) = R(c, col);
      }
    }
  }

  RowCopy rowK;
  rowK.Save(k);
  // k2's start point and its column kColEndX (which may become the selector -1) are written back
  // after every trial.
  const double p2y = R(k2, kColStartY), p2x = R(k2, kColStartX);
  double sel = R(k2, kColEndX);

  // Example: d < 0, length-before 100 and part length 30 give t = 70. The result is kept at least
  // 1e-4 and moved off an exact match with the part length.
  double t = R(k, kColPartLength) != 0.0 ? R(k, kColPartLength)
                                         : R(k, kColLengthBefore) - R(k, kColRestLength);
  if (d < 0) t = R(k, kColLengthBefore) - t;
  if (R(k, kColPartLength) + R(k, kColRestLength) == 0.0) t = R(k, kColParameter);
  if (std::fabs(t) < kSingle1em4) t = kSingle1em4;
  if (t == R(k, kColPartLength)) t -= kSingle1em4;

  int32_t f = 0;
  // f is the last element from k towards k2 whose end radius holds kMark011; the walk stops at k2
  // or at the edge of 1 to NAR.
  for (int32_t j = k;; j += d) {
    if (R(j, kColRadiusEnd) == kMark011) f = j;
    if (j == k2 || j < 1 || j > NAR) break;
  }
  if (f == 0) {
    fail();
    return;
  }
  const double r0 = R(f, kColRadiusStart);
  // The mark gives way to the start radius, so f is an arc of radius r0.
  R(f, kColRadiusEnd) = r0;
  if (f == k2) {
    sel = -1.0;
    R(k2, kColEndX) = -1.0;
  }
  // Saved again so that the later restores of row k keep f's new end radius.
  if (f == k) rowK.Save(k);

  int32_t n = 0;
  int32_t s = 1;
  double rPrev = r0, lPrev = 0.0;
  for (;;) {
    // Copies, because ZolkFreeLength may change its arguments.
    int32_t a = aArg, b = bArg, dd = dArg;
    ZolkFreeLength(a, b, dd);
    double trial;
    if (I == kFailed) {
      // Before any success, failures try 1.1, 0.9, 1.2, 0.8 and 1.3 times r0; the next trial, 0.7
      // r0, brings s to 4 and the check s > 3 ends the fit before it runs.
      if (n == 0) {
        trial = r0 + r0 / 10.0 * s;
        s = -s;
        if (s > 0) s += 1;
      } else {
        // After a success, a failing radius is halved back towards the last good one, whose radius
        // and length are put back.
        ++n;
        trial = (rPrev + R(f, kColRadiusStart)) / 2.0;
        R(f, kColRadiusStart) = R(f, kColRadiusEnd) = rPrev;
        R(k, kColLength) = lPrev;
      }
    } else {
      ++n;
      const double e = t - R(k, kColLength);
      if (std::fabs(e) < kHalfMm) {
        Msg(17, R(k, kColNumber), R(k2, kColNumber));
        return;
      }
      // The first success steps the radius by a twentieth, up when e·d ≤ 0. Later successes
      // interpolate linearly between the last two (radius, length) pairs to reach length t.
      if (n == 1)
        trial = e * d <= 0.0 ? R(f, kColRadiusStart) + R(f, kColRadiusStart) / 20.0
                             : R(f, kColRadiusStart) - R(f, kColRadiusStart) / 20.0;
      else
        trial = (t - lPrev) * (rPrev - R(f, kColRadiusStart)) / (lPrev - R(k, kColLength)) + rPrev;
    }
    if (n > 35 || !Finite(trial) || trial == 0.0) {
      rowK.Restore(k);
      fail();
      return;
    }
    // A neighbour whose radius next to f equals f's radius or r0 follows the trial, so the radius
    // stays continuous at f's ends.
    if (f > 1 &&
        (R(f - 1, kColRadiusEnd) == R(f, kColRadiusStart) || R(f - 1, kColRadiusEnd) == r0))
      R(f - 1, kColRadiusEnd) = trial;
    if (R(f + 1, kColRadiusStart) == R(f, kColRadiusStart) || R(f + 1, kColRadiusStart) == r0)
      R(f + 1, kColRadiusStart) = trial;
    rPrev = R(f, kColRadiusStart);
    lPrev = R(k, kColLength);
    R(f, kColRadiusStart) = R(f, kColRadiusEnd) = trial;
    // Undoes what the trial run left in row k; when f is k, the trial radius is then put back into
    // it.
    rowK.Restore(k);
    if (f == k) R(k, kColRadiusStart) = R(k, kColRadiusEnd) = trial;
    if (s > 3) {
      fail();
      return;
    }
    // The neighbour past k loses the end next to k (columns 5 and 6 for d = +1, 9 and 10 for d =
    // -1) and both its directions, so the next run lays it again.
    const int32_t nb = k + d;
    R(nb, 7 - 2 * d) = 0.0;
    R(nb, 8 - 2 * d) = 0.0;
    R(nb, kColDirStart) = 0.0;
    R(nb, kColDirEnd) = 0.0;
    R(k2, kColStartY) = p2y;
    R(k2, kColStartX) = p2x;
    R(k2, kColEndX) = sel;
  }
}
