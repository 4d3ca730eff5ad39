// The circle fit around a split point of a curve group: a growing window of
// points about the split point, each window's circle found by the downhill
// simplex from the circle through its ends and the split point.
#include "velko_engine.h"

namespace fitting {

namespace {

double Residual(const double* vertex, const void* context) {
  return VelkoCircleResidual(*static_cast<const CircleFitWindow*>(context), vertex);
}

}  // namespace

CircleFitResult VelkoCircleFit(int32_t code, int32_t g, int32_t e, int32_t s, const double* x,
                               const double* y, int32_t n, double circle[3]) {
  // Five points are the fewest the widening below can reach.
  if (n < 5) return CircleFitResult::kTooShort;
  int32_t first = g == 2 ? 1 : g + 1;
  int32_t last = e - 1;
  if (first < 1) first = 1;
  if (last > n) last = n;
  while (last - first < 4) {
    if (first > 1) --first;
    if (last < n) ++last;
  }
  if (s <= first || s >= last) return CircleFitResult::kTooShort;
  // The window grows until its left end reaches the group's start; it must
  // not reach past the group's end either.
  int32_t kmax = s - first - 1;
  if (last - s - 1 < kmax) kmax = last - s - 1;

  CircleFitWindow window;
  window.x = x;
  window.y = y;
  CircleFitResult result = CircleFitResult::kNoCircle;
  double cx = 0.0, cy = 0.0, radius = 0.0;
  for (int32_t k = 1; k <= kmax; ++k) {
    window.lo = s - k - 1;
    window.hi = s + k + 1;
    int32_t flag = 0;
    VelkoCircleThreePoints(x[window.lo], y[window.lo], x[s], y[s], x[window.hi], y[window.hi], cx,
                           cy, radius, flag);
    if (radius > kGroupRadiusCap || radius < -kGroupRadiusCap) return CircleFitResult::kTooFlat;
    double p[4][3];
    double values[4];
    for (int32_t v = 0; v < 4; ++v) {
      p[v][0] = cx + v;
      p[v][1] = cy + v;
      p[v][2] = radius + v;
      values[v] = VelkoCircleResidual(window, p[v]);
    }
    int32_t iterations = 0;
    AMOEBA(&p[0][0], values, 4, 3, 3, kAmoebaTol, iterations, Residual, &window);
    if (code == 1 && k > 1 && values[0] > kGroupResidual) break;
    circle[0] = p[0][0];
    circle[1] = p[0][1];
    circle[2] = p[0][2];
    result = CircleFitResult::kFitted;
  }
  return result;
}

}  // namespace fitting
