// Elementary plane geometry of the engine (points passed x first).
#include "zolk_geo.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Thresholds held as single-precision constants by the design.
constexpr double kDxMin = static_cast<double>(1e-5f);                 // 9.999999747378752e-06
constexpr double kPiSingle = static_cast<double>(3.14159265358979f);  // 3.1415927410125732
constexpr double kCentreTol = static_cast<double>(0.0005f);           // 0.0005000000237487257
constexpr double kRadiusMin = static_cast<double>(0.001f);            // 0.0010000000474974513

double PowInt(double base, int n) {
  double p = 1.0;
  for (int k = 0; k < n; ++k) p *= base;
  return p;
}

}  // namespace

double ZolkDirectionAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // Near-vertical chords (|dx| below about 1e-5) take pi/2 without an atan; the dy test below
  // turns it into 3*pi/2 when the chord points down.
  double t = kPi / 2.0;
  if (std::fabs(dx) >= kDxMin) t = std::atan(dy / dx);
  // Folds atan's range (-pi/2, pi/2) into quadrants. Example: dx = 1, dy = -1 gives -pi/4, then
  // +pi for t < 0 and +pi for dy < 0, so 7*pi/4.
  if (t < 0.0) t += kPi;
  if (dy < 0.0) t += kPi;
  // A chord pointing along -x has atan 0 and dy = 0, so only this turn brings it to pi.
  if (dy == 0.0 && dx < 0.0) t += kPi;
  return t;
}

void ZolkPolarPoint(double x0, double y0, double t, double d, double& x, double& y) {
  x = x0 + d * std::cos(t);
  y = y0 + d * std::sin(t);
}

void ZolkOffsetIntersection(double x1, double y1, double x2, double y2, double o1, double x3,
                            double y3, double x4, double y4, double o2, double& x, double& y,
                            int32_t& found) {
  found = 0;
  const double q = kPiSingle / 2.0;
  double a1x, a1y, b1x, b1y, a2x, a2y, b2x, b2y;
  const double t1 = ZolkDirectionAngle(x1, y1, x2, y2);
  // A positive offset moves a line to the left of its travel: a line running along +x moves
  // towards +y.
  ZolkPolarPoint(x1, y1, t1 + q, o1, a1x, a1y);
  ZolkPolarPoint(x2, y2, t1 + q, o1, b1x, b1y);
  const double t2 = ZolkDirectionAngle(x3, y3, x4, y4);
  ZolkPolarPoint(x3, y3, t2 + q, o2, a2x, a2y);
  ZolkPolarPoint(x4, y4, t2 + q, o2, b2x, b2y);

  double rx, ry;
  if (b1x - a1x == 0.0) {
    if (b2x - a2x == 0.0) return;  // both parallel to the y axis
    rx = a1x;
    ry = ZolkInterpolate(a2y, b2y, a2x, b2x, rx);
  } else if (b2x - a2x == 0.0) {
    rx = a2x;
    ry = ZolkInterpolate(a1y, b1y, a1x, b1x, rx);
  } else {
    const double m1 = (b1y - a1y) / (b1x - a1x);
    const double m2 = (b2y - a2y) / (b2x - a2x);
    if (m1 == m2) return;
    rx = (m1 * a1x - a1y - m2 * a2x + a2y) / (m1 - m2);
    ry = m1 * rx - m1 * a1x + a1y;
  }
  // A slope that is not a number (NaN input) meets nothing.
  if (!std::isfinite(rx) || !std::isfinite(ry)) return;
  x = rx;
  y = ry;
  found = 1;
}

void ZolkCircleCenter(double x1, double y1, double x2, double y2, double r, double& x, double& y,
                      int32_t& side) {
  double ey, ex, c;
  ZolkChordDirection(x1, y1, x2, y2, ey, ex, c);
  const double b = c / 2.0;
  if (!(c > 0.0) || !std::isfinite(c) || !std::isfinite(r)) {
    // Coincident points (or values that are not numbers) fix no circle:
    // report it like a chord that is too long and return the midpoint.
    side = -99;
    x = (x1 + x2) / 2.0;
    y = (y1 + y2) / 2.0;
    return;
  }
  // q is the squared distance from the chord midpoint to the centre. Example: points (0,0), (2,0),
  // r = 2, side = 1 give b = 1, q = 3, centre (1, 1.732) left of the chord; r = -2 gives (1,
  // -1.732).
  const double q = r * r - b * b;
  double h = 0.0;
  if (q > kCentreTol) {
    h = (r < 0.0 ? -1.0 : 1.0) * side * std::sqrt(q);
  } else if (q > 0.0) {
    side = -99;
  } else if (q < 0.0) {
    side = -99;
  }
  x = x1 + b * ex - h * ey;
  y = y1 + b * ey + h * ex;
}

void ZolkNormalizeAngle(double& angle) {
  if (angle > kTwoPi) angle -= kTwoPi;
  if (angle < 0.0) angle += kTwoPi;
}

void ZolkClothoidPoint(double tau, double& x, double& y, double a) {
  double sx = 0.0;
  double sy = 0.0;
  double f = 1.0;  // (2n - 2)!
  double sign = 1.0;
  for (int n = 1; n <= 7; ++n) {
    // f steps through 0!, 2!, 4!, ...: at n = 3 it multiplies 2 by 3*4 to give 24.
    if (n > 1) f *= static_cast<double>((2 * n - 3) * (2 * n - 2));
    if (tau != 0.0) {
      sx += sign * PowInt(tau, 2 * n - 2) / (static_cast<double>(4 * n - 3) * f);
      sy += sign * PowInt(tau, 2 * n - 1) /
            (static_cast<double>(4 * n - 1) * f * static_cast<double>(2 * n - 1));
    }
    sign = -sign;
  }
  if (tau == 0.0) {
    x = 0.0;
    y = 0.0;
    return;
  }
  const double root = std::sqrt(2.0 * tau);
  x = root * a * sx;
  y = root * a * sy;
}

void ZolkClothoidElement(double s0, double r1, double r2, double a, double xs, double ys, double xe,
                         double ye, const double* s, double* t, int32_t n) {
  const double a2 = a * a;
  double tau1 = 0.0, l1 = 0.0, tau2 = 0.0;
  // tau = a^2/(2r^2) is the tangent turn from the clothoid origin to radius r, and l1 = a^2/|r1|
  // the length from the origin to it; radii below 0.001 in magnitude count as straight (tau 0).
  if (std::fabs(r1) >= kRadiusMin) {
    tau1 = a2 / (2.0 * r1 * r1);
    l1 = std::fabs(a2 / r1);
  }
  if (std::fabs(r2) >= kRadiusMin) {
    tau2 = a2 / (2.0 * r2 * r2);
  }
  const double delta = ZolkDirectionAngle(xs, ys, xe, ye);
  double pa1, pb1, pa2, pb2;
  ZolkClothoidPoint(tau1, pa1, pb1, a);
  ZolkClothoidPoint(tau2, pa2, pb2, a);
  const double num = pa2 - pa1;
  const double den = pb2 - pb1;
  // Two coincident local points (both radii infinite) give no chord angle;
  // such an element is taken as a straight along its chord.
  const double alpha = (num == 0.0 && den == 0.0) ? 1.5707963267948966 - std::fmax(tau1, tau2)
                                                  : std::atan(num / den);
  double g = alpha - (1.5707963267948966 - std::fmax(tau1, tau2));
  if (tau2 > tau1) g = tau2 - tau1 - g;
  const double v = tau1 > tau2 ? -1.0 : 1.0;
  const double w = (r1 < 0.0 || r2 < 0.0) ? -1.0 : 1.0;
  double prev = delta - g * w;
  ZolkNormalizeAngle(prev);
  double tauPrev = tau1;
  for (int32_t k = 0; k < n; ++k) {
    // Distance from the clothoid origin at s[k], giving tau = d^2/(2a^2); stations at or before
    // the origin get 0. Example: a = 100, d = 50 give radius 200 and tau = 0.125.
    const double d = v * (s[k] - s0) + l1;
    double tau = 0.0;
    if (d > 0.0) {
      const double q = a2 / d;
      tau = a2 / (2.0 * q * q);
    }
    // Each direction is the previous one plus the turn since the previous station, so every result
    // depends on all the stations before it.
    double tk = prev + (tau - tauPrev) * v * w;
    ZolkNormalizeAngle(tk);
    t[k] = tk;
    prev = tk;
    tauPrev = tau;
  }
}

double ZolkInterpolate(double y1, double y2, double x1, double x2, double x) {
  // Equal x would divide by zero, so y1 is returned. Example: y from 2 to 4 over x from 0 to 2, at
  // x = 1, gives 3.
  if (x1 == x2) return y1;
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

void ZolkChordDirection(double x1, double y1, double x2, double y2, double& ey, double& ex,
                        double& c) {
  c = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (c == 0.0) {
    ey = 0.0;
    ex = 0.0;
    return;
  }
  ey = (y2 - y1) / c;
  ex = (x2 - x1) / c;
}
