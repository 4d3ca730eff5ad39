// Line and circle fits shared by both survey fitting engines.
#include <fitting/velko_fits.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include <platform/trace.h>
#include "zolk_geo.h"

namespace fitting {

// Signed perpendicular distance of P from the line A→B, positive when P lies to its left. A line
// within kOffsetTol of horizontal or vertical takes the foot straight below or beside P. Example:
// A(0,0), B(2,0), P(1,3) has foot (1,0) and gives 3·2/2 = 3.
double VelkoSignedOffset(double xa, double ya, double xb, double yb, double xp, double yp) {
  const double t = kOffsetTol;
  const double dy = std::fabs(ya - yb);
  const double dx = std::fabs(xa - xb);
  double xf, yf;
  if (dy >= t && dx >= t) {
    const double m = (yb - ya) / (xb - xa);
    const double mp = -1.0 / m;
    xf = ((yp - ya) + m * xa - mp * xp) / (m - mp);
    yf = m * (xf - xa) + ya;
  } else if (dy >= t) {
    xf = xa;
    yf = yp;
  } else {
    xf = xp;
    yf = ya;
  }
  const double len = VelkoDistance(xa, ya, xb, yb);
  if (dy <= t) return (yp - yf) * len / (xb - xa);
  return (xf - xp) * len / (yb - ya);
}

// Solves x²+y²+dx+ey+f=0 from two point-pair differences a·d+b·e+c=0, picking pairs whose x values
// differ so a is nonzero. When no circle is found, as for three collinear points, radius stays 0
// and flag -1, and cx, cy may be left unchanged; flag 0 marks a circle.
void VelkoCircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                            double& cx, double& cy, double& radius, int32_t& flag) {
  radius = 0.0;
  flag = -1;
  double a1, b1, c1, a2, b2, c2;
  auto pair = [](double xa, double ya, double xb, double yb, double& a, double& b, double& c) {
    a = xa - xb;
    b = ya - yb;
    c = xa * xa + ya * ya - xb * xb - yb * yb;
  };
  if (x1 != x2) {
    pair(x1, y1, x2, y2, a1, b1, c1);
  } else if (x2 != x3) {
    pair(x2, y2, x3, y3, a1, b1, c1);
  } else {
    return;
  }
  if (x1 != x3) {
    pair(x1, y1, x3, y3, a2, b2, c2);
  } else if (x2 != x3) {
    pair(x2, y2, x3, y3, a2, b2, c2);
  } else {
    return;
  }
  double d, e;
  if (b1 / a1 - b2 / a2 != 0.0) {
    e = (c2 / a2 - c1 / a1) / (b1 / a1 - b2 / a2);
    d = -(e * b1 / a1 + c1 / a1);
  } else {
    if (b1 == 0.0 || b2 == 0.0 || a1 / b1 - a2 / b2 == 0.0) return;
    d = (c2 / b2 - c1 / b1) / (a1 / b1 - a2 / b2);
    e = -(c1 / b1 + d * a1 / b1);
  }
  const double f = -(x1 * x1 + y1 * y1 + d * x1 + e * y1);
  cx = -d / 2.0;
  cy = -e / 2.0;
  const double r2 = cx * cx + cy * cy - f;
  if (r2 >= 0.0) {
    radius = std::sqrt(r2);
    // The radius is negative when the middle point lies left of the chord from first to third
    // point, a clockwise path; (1,0),(0,1),(-1,0) give centre (0,0) and radius +1.
    if (VelkoSignedOffset(x1, y1, x3, y3, x2, y2) > 0.0) radius = -radius;
    flag = 0;
  }
}

// Least-squares line y = a + b·x, with sums taken relative to the first point to keep the squares
// small. Returns false, leaving a and b untouched, for n < 1 or all x equal. Example:
// (0,1),(1,3),(2,5) give b = 2, a = 1.
bool VelkoLineFit(const double* x, const double* y, int32_t n, double& a, double& b) {
  if (n < 1) return false;
  const double x0 = x[0];
  const double y0 = y[0];
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double u = x[i] - x0;
    const double v = y[i] - y0;
    sx += u;
    sy += v;
    sxy += u * v;
    sxx += u * u;
  }
  const double den = n * sxx - sx * sx;
  if (den == 0.0) return false;
  const double slope = (n * sxy - sx * sy) / den;
  const double local = (sy - slope * sx) / n;
  b = slope;
  a = y0 + local - slope * x0;
  return true;
}

double VelkoDistance(double xp, double yp, double xq, double yq) {
  return std::sqrt((xq - xp) * (xq - xp) + (yq - yp) * (yq - yp));
}

// Adds the direction changes between successive non-zero steps over points from..to, each wrapped
// into ±kHalfTurn, so a loop can sum past a full turn. Counterclockwise counts positive, and
// repeated points are skipped.
double VelkoTotalTurn(const double* x, const double* y, int32_t from, int32_t to) {
  double turn = 0.0;
  double previous = 0.0;
  bool started = false;
  for (int32_t i = from; i < to; ++i) {
    const double dx = x[i + 1] - x[i];
    const double dy = y[i + 1] - y[i];
    if (dx == 0.0 && dy == 0.0) continue;
    const double direction = std::atan2(dy, dx);
    if (started) {
      double change = direction - previous;
      if (change > kHalfTurn) change -= 2.0 * kHalfTurn;
      if (change < -kHalfTurn) change += 2.0 * kHalfTurn;
      turn += change;
    }
    previous = direction;
    started = true;
  }
  return turn;
}

// The perpendicular through P is drawn to a point 100 units away at kPiFoot/2 from AB's direction,
// then intersected with line AB; found is whatever that intersection reports.
void VelkoPerpendicularFoot(double xa, double ya, double xb, double yb, double xp, double yp,
                            double& xf, double& yf, int32_t& found) {
  found = 0;
  double theta = ZolkDirectionAngle(xa, ya, xb, yb) + kPiFoot / 2.0;
  ZolkNormalizeAngle(theta);
  double xq, yq;
  ZolkPolarPoint(xp, yp, theta, 100.0, xq, yq);
  ZolkOffsetIntersection(xa, ya, xb, yb, 0.0, xp, yp, xq, yq, 0.0, xf, yf, found);
}

// Returns 1 when Q, seen from A, lies within 0.5·kPiSide of the direction A→B (ahead of A),
// otherwise -1. Angles on opposite sides of the 0/2·kPiSide seam are first brought together, so
// 1.9 and 0.1 times kPiSide compare as -0.1 and 0.1.
int32_t VelkoAhead(double xa, double ya, double xb, double yb, double xq, double yq) {
  const double pi = kPiSide;
  double alpha = ZolkDirectionAngle(xa, ya, xb, yb);
  double beta = ZolkDirectionAngle(xa, ya, xq, yq);
  if (alpha > 1.5 * pi && beta < 0.5 * pi) alpha -= 2.0 * pi;
  if (beta > 1.5 * pi && std::fabs(alpha) < 0.5 * pi) beta -= 2.0 * pi;
  const float d = static_cast<float>(alpha - beta);
  return std::fabs(static_cast<double>(d)) > 0.5 * pi ? -1 : 1;
}

int32_t VelkoSideTest(double xa, double ya, double xb, double yb, double xq, double yq) {
  // Q on either end point counts as ahead without an angle test.
  if ((xq == xa && yq == ya) || (xq == xb && yq == yb)) return 1;
  return VelkoAhead(xa, ya, xb, yb, xq, yq);
}

// Copies n characters (n clamped to 0..sourceLen), blank-fills target to targetLen and ends the
// text after its last non-blank. Returns false, target untouched, when target cannot hold n
// characters plus the terminator.
bool VelkoTrimText(char* target, int32_t targetLen, const char* source, int32_t sourceLen,
                   int32_t n) {
  if (n < 0) n = 0;
  if (n > sourceLen) n = sourceLen;
  if (targetLen < n + 1) return false;
  std::memset(target, ' ', static_cast<size_t>(targetLen));
  if (n > 0) std::memcpy(target, source, static_cast<size_t>(n));
  int32_t k = n;
  while (k > 0 && target[k - 1] == ' ') --k;
  target[k] = '\0';
  return true;
}

int32_t VelkoTextLength(const char* text, int32_t len) {
  int32_t k = len;
  while (k > 1 && text[k - 1] == ' ') --k;
  // An empty or all-blank text still reports length 1.
  return k < 1 ? 1 : k;
}

// Sums, over points w.lo..w.hi, the squared gap between each point's distance from centre (v[0],
// v[1]) and |v[2]|; the sign of the radius does not change the value.
double VelkoCircleResidual(const CircleFitWindow& w, const double* v) {
  double sum = 0.0;
  const double r = std::fabs(v[2]);
  for (int32_t j = w.lo; j <= w.hi; ++j) {
    const double d =
        std::sqrt((w.x[j] - v[0]) * (w.x[j] - v[0]) + (w.y[j] - v[1]) * (w.y[j] - v[1]));
    sum += (d - r) * (d - r);
  }
  return sum;
}

// Downhill simplex over ndim dimensions: p holds ndim+1 vertices in rows of width doubles, and y
// holds their values in step. Returns false, changing nothing, for sizes out of range; otherwise
// returns true on convergence or at the iteration cap.
bool AMOEBA(double* p, double* y, int32_t mp, int32_t width, int32_t ndim, double ftol,
            int32_t& iterations, AmoebaObjective f, const void* context) {
  iterations = 0;
  if (ndim < 1 || ndim > kAmoebaMaxDims || width < ndim || mp < ndim + 1) return false;
  const int32_t mpts = ndim + 1;
  double pr[kAmoebaMaxDims], prr[kAmoebaMaxDims], pbar[kAmoebaMaxDims];
  auto row = [&](int32_t i) { return p + static_cast<ptrdiff_t>(i) * width; };
  for (;;) {
    int32_t ilo = 0, ihi, inhi;
    if (y[0] > y[1]) {
      ihi = 0;
      inhi = 1;
    } else {
      ihi = 1;
      inhi = 0;
    }
    for (int32_t i = 0; i < mpts; ++i) {
      if (y[i] < y[ilo]) ilo = i;
      if (y[i] > y[ihi]) {
        inhi = ihi;
        ihi = i;
      } else if (y[i] > y[inhi] && i != ihi) {
        inhi = i;
      }
    }
    // On convergence the vertices stay where they are, so the best one may sit in any row, not
    // only row 0.
    const double spread = std::fabs(y[ihi] - y[ilo]);
    const double scale = std::fabs(y[ihi]) + std::fabs(y[ilo]);
    // Two exact zeros (a perfect fit) have converged; 0/0 would never.
    if (spread == 0.0 || 2.0 * spread / scale < ftol) return true;
    if (iterations >= kAmoebaMaxIterations) {
      // A simplex that has not settled by now will not: give the caller the
      // best vertex found instead of running on.
      platform::Trace("AMOEBA EXCEEDING MAXIMUM ITERATIONS.");
      if (ilo != 0) {
        for (int32_t j = 0; j < ndim; ++j) std::swap(row(0)[j], row(ilo)[j]);
        std::swap(y[0], y[ilo]);
      }
      return true;
    }
    ++iterations;
    for (int32_t j = 0; j < ndim; ++j) pbar[j] = 0.0;
    for (int32_t i = 0; i < mpts; ++i) {
      if (i == ihi) continue;
      for (int32_t j = 0; j < ndim; ++j) pbar[j] += row(i)[j];
    }
    for (int32_t j = 0; j < ndim; ++j) {
      // This is the centroid of the vertices other than the worst, and the worst is mirrored
      // through it. Example: worst (1,0) with (0,0) and (0,1) gives centroid (0,0.5) and
      // reflection (-1,1).
      pbar[j] /= ndim;
      pr[j] = 2.0 * pbar[j] - row(ihi)[j];
    }
    const double ypr = f(pr, context);
    // When the reflection beats the best, an expansion twice as far is kept only if it beats the
    // best too; otherwise the reflection is kept.
    if (ypr <= y[ilo]) {
      for (int32_t j = 0; j < ndim; ++j) prr[j] = 2.0 * pr[j] - pbar[j];
      const double yprr = f(prr, context);
      if (yprr < y[ilo]) {
        for (int32_t j = 0; j < ndim; ++j) row(ihi)[j] = prr[j];
        y[ihi] = yprr;
      } else {
        for (int32_t j = 0; j < ndim; ++j) row(ihi)[j] = pr[j];
        y[ihi] = ypr;
      }
    } else if (ypr >= y[inhi]) {
      // The reflection is no better than the second worst: it replaces the worst only if better,
      // then a point halfway between the worst and the centroid is tried.
      if (ypr < y[ihi]) {
        for (int32_t j = 0; j < ndim; ++j) row(ihi)[j] = pr[j];
        y[ihi] = ypr;
      }
      for (int32_t j = 0; j < ndim; ++j) prr[j] = 0.5 * row(ihi)[j] + 0.5 * pbar[j];
      const double yprr = f(prr, context);
      if (yprr < y[ihi]) {
        for (int32_t j = 0; j < ndim; ++j) row(ihi)[j] = prr[j];
        y[ihi] = yprr;
      } else {
        // When the contraction fails too, every vertex but the best moves halfway toward it and is
        // evaluated again.
        for (int32_t i = 0; i < mpts; ++i) {
          if (i == ilo) continue;
          for (int32_t j = 0; j < ndim; ++j) row(i)[j] = 0.5 * (row(i)[j] + row(ilo)[j]);
          y[i] = f(row(i), context);
        }
      }
    } else {
      // Between best and second worst, the reflection simply replaces the worst.
      for (int32_t j = 0; j < ndim; ++j) row(ihi)[j] = pr[j];
      y[ihi] = ypr;
    }
  }
}

}  // namespace fitting
