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

void ZolkFitRadius(int32_t& aArg, int32_t& bArg, int32_t& dArg) {
  const int32_t d = dArg >= 1 ? 1 : -1;
  int32_t k = d > 0 ? aArg : bArg;
  const int32_t k2 = d > 0 ? bArg : aArg;
  auto fail = [&]() {
    I = kFailed;
    Msg(16, R(k, 1), R(k2, 1));
  };

  if (M(k) >= 10) {
    if (d > 0) {
      const int32_t a0 = aArg;
      int32_t g = aArg;
      while (g < NAR && M(g + 1) > 10) ++g;
      aArg = g;
      M(g) -= 10;
      if (R(g, 11) == kMark011) {
        // Spread the group's part length over its elements, never past the
        // group's last element.
        int32_t c = a0;
        while (c <= g && R(c, 22) <= R(g, 7)) {
          R(g, 7) -= R(c, 22);
          ++c;
        }
        if (c > g) {
          k = g;
          fail();
          return;
        }
        R(c, 7) = R(g, 7);
        for (int32_t j = c; j <= g - 1; ++j) {
          M(j) = kTakenOut;
          R(j, 21) = R(j, 22);
        }
        for (int32_t col = 1; col <= kCols; ++col) R(g, col) = R(c, col);
      }
      k = g;
    } else {
      M(k) -= 10;
      if (R(k, 11) == kMark011) {
        int32_t c = k;
        while (c < NAR && R(c, 21) == 0.0) ++c;
        while (c >= k && R(k, 7) >= R(c, 22)) {
          R(k, 7) -= R(c, 22);
          R(c, 21) = R(c, 22);
          --c;
        }
        if (c < k) {
          fail();
          return;
        }
        const double rest = R(k, 7);
        R(c, 11) = rest;
        R(c, 7) = 0.0;
        for (int32_t j = c; j >= k + 1; --j) {
          R(j, 21) = R(j, 22);
          M(j) = kTakenOut;
        }
        for (int32_t col = 1; col <= kCols; ++col) R(k, col) = R(c, col);
      }
    }
  }

  RowCopy rowK;
  rowK.Save(k);
  const double p2y = R(k2, 5), p2x = R(k2, 6);
  double sel = R(k2, 10);

  double t = R(k, 7) != 0.0 ? R(k, 7) : R(k, 22) - R(k, 11);
  if (d < 0) t = R(k, 22) - t;
  if (R(k, 7) + R(k, 11) == 0.0) t = R(k, 4);
  if (std::fabs(t) < kSingle1em4) t = kSingle1em4;
  if (t == R(k, 7)) t -= kSingle1em4;

  int32_t f = 0;
  for (int32_t j = k;; j += d) {
    if (R(j, 3) == kMark011) f = j;
    if (j == k2 || j < 1 || j > NAR) break;
  }
  if (f == 0) {
    fail();
    return;
  }
  const double r0 = R(f, 2);
  R(f, 3) = r0;
  if (f == k2) {
    sel = -1.0;
    R(k2, 10) = -1.0;
  }
  if (f == k) rowK.Save(k);

  int32_t n = 0;
  int32_t s = 1;
  double rPrev = r0, lPrev = 0.0;
  for (;;) {
    int32_t a = aArg, b = bArg, dd = dArg;
    ZolkFreeLength(a, b, dd);
    double trial;
    if (I == kFailed) {
      if (n == 0) {
        trial = r0 + r0 / 10.0 * s;
        s = -s;
        if (s > 0) s += 1;
      } else {
        ++n;
        trial = (rPrev + R(f, 2)) / 2.0;
        R(f, 2) = R(f, 3) = rPrev;
        R(k, 21) = lPrev;
      }
    } else {
      ++n;
      const double e = t - R(k, 21);
      if (std::fabs(e) < kHalfMm) {
        Msg(17, R(k, 1), R(k2, 1));
        return;
      }
      if (n == 1)
        trial = e * d <= 0.0 ? R(f, 2) + R(f, 2) / 20.0 : R(f, 2) - R(f, 2) / 20.0;
      else
        trial = (t - lPrev) * (rPrev - R(f, 2)) / (lPrev - R(k, 21)) + rPrev;
    }
    if (n > 35 || !Finite(trial) || trial == 0.0) {
      rowK.Restore(k);
      fail();
      return;
    }
    if (f > 1 && (R(f - 1, 3) == R(f, 2) || R(f - 1, 3) == r0)) R(f - 1, 3) = trial;
    if (R(f + 1, 2) == R(f, 2) || R(f + 1, 2) == r0) R(f + 1, 2) = trial;
    rPrev = R(f, 2);
    lPrev = R(k, 21);
    R(f, 2) = R(f, 3) = trial;
    rowK.Restore(k);
    if (f == k) R(k, 2) = R(k, 3) = trial;
    if (s > 3) {
      fail();
      return;
    }
    const int32_t nb = k + d;
    R(nb, 7 - 2 * d) = 0.0;
    R(nb, 8 - 2 * d) = 0.0;
    R(nb, 17) = 0.0;
    R(nb, 18) = 0.0;
    R(k2, 5) = p2y;
    R(k2, 6) = p2x;
    R(k2, 10) = sel;
  }
}
