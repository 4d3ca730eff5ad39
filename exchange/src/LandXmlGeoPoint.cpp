/*
 * These are GeoPoint's plane geometry routines, each driven by the point's own tolerance. Equals
 * compares distances, DirectionTo compares printed texts whose decimals come from Decimals, and
 * the projection foot and translated points use 0.001. Beside them are free helpers: angle folding
 * for DT_Double, feet conversion keyed on the point list's unit code, tick lengths of the
 * performance counter, and Windows-1252 to wide text via UTF-8.
 */
#include "LandXmlGeoPoint.h"

#include <base/DT_Double.h>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <platform/clock.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>
#include <survey/CqSporopPointList.h>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The largest reciprocal of a tolerance that ToText counts digits of.
constexpr double kMaxToleranceReciprocal = 1e15;
// Within this of 2 pi a normalised angle is 0.
constexpr double kFullTurnTolerance = 1e-9;
// The tolerance of the foot of a projection and of translated points.
constexpr double kConstructedTolerance = 0.001;
}  // namespace

GeoPoint::GeoPoint(double tolerance) : tolerance_(tolerance) {}

GeoPoint::GeoPoint(double x, double y, double tolerance) : x_(x), y_(y), tolerance_(tolerance) {}

GeoPoint::GeoPoint(double direction, double distance, const GeoPoint& origin, double tolerance)
    : tolerance_(tolerance) {
  PolarMove(direction, distance, &origin);
}

GeoPoint& GeoPoint::operator+=(const GeoPoint& other) {
  x_ += other.x_;
  y_ += other.y_;
  tolerance_ = other.tolerance_;
  return *this;
}

GeoPoint& GeoPoint::operator-=(const GeoPoint& other) {
  x_ -= other.x_;
  y_ -= other.y_;
  tolerance_ = other.tolerance_;
  return *this;
}

double GeoPoint::DistanceTo(const GeoPoint& other) const {
  const double dx = other.x_ - x_;
  const double dy = other.y_ - y_;
  if (!hasZ_) return std::sqrt(dx * dx + dy * dy);
  const double dz = other.z_ - z_;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool GeoPoint::Equals(const GeoPoint& other) const {
  // The looser tolerance wins: with 1e-8 and 0.001, points 0.0005 apart are equal.
  return DistanceTo(other) < std::max(tolerance_, other.tolerance_);
}

bool GeoPoint::IsLess(const GeoPoint& other) const {
  // x decides only when this x is smaller; otherwise y alone decides, so (5,1) is less than (3,2).
  if (Equals(other)) return false;
  if (x_ < other.x_) return true;
  return y_ < other.y_;
}

bool GeoPoint::NearlyEqual(double a, double b) const { return std::fabs(a - b) <= tolerance_; }

// This always returns true. Without an origin, the point moves from where it is.
bool GeoPoint::PolarMove(double direction, double distance, const GeoPoint* origin) {
  if (origin != nullptr) {
    x_ = origin->x_;
    y_ = origin->y_;
  }
  x_ += std::cos(direction) * distance;
  y_ += std::sin(direction) * distance;
  return true;
}

double GeoPoint::DirectionTo(const GeoPoint& other) const {
  // This uses each point's own precision. At tolerance 0.001, both (1.0001, 2) and (1.0004, 2)
  // print "1.000 2.000", so the direction is 0 rather than an atan2 of noise.
  if (ToText() == other.ToText()) return 0.0;
  // atan2 yields (-pi, pi]; one addition of 2 pi carries a negative result into (pi, 2 pi).
  double direction = std::atan2(other.y_ - y_, other.x_ - x_);
  while (direction < 0.0) direction += kTwoPi;
  while (direction > kTwoPi) direction -= kTwoPi;
  return direction;
}

int GeoPoint::Decimals() const {
  // For example, tolerance 0.001 gives 1000 and thus 3 decimals, while tolerance 0.5 gives 2,
  // which has no division, so 0. A reciprocal below 1 returns 0.
  double reciprocal = 1.0 / tolerance_;
  if (!(reciprocal < kMaxToleranceReciprocal)) reciprocal = kMaxToleranceReciprocal;
  if (!(reciprocal >= 1.0)) return 0;
  int64_t n = static_cast<int64_t>(reciprocal);
  int k = 0;
  while (n >= 10) {
    n /= 10;
    ++k;
  }
  return k;
}

std::string GeoPoint::ToText() const {
  const int k = Decimals();
  return platform::FormatString("%.*f %.*f", k, x_, k, y_);
}

bool GeoPoint::ProjectOntoSegment(const GeoPoint& a, const GeoPoint& b, double* distance,
                                  bool* side) const {
  const double len = b.DistanceTo(a);
  // A segment without length has no direction to project along.
  if (!(len > 0.0)) return false;
  // t is the foot's fraction along a→b. For example, a (0,0), b (10,0) and this point (4,3) give t
  // = 0.4, a foot of (4,0) and a distance of 3.
  const double t = ((b.x_ - a.x_) * (x_ - a.x_) + (b.y_ - a.y_) * (y_ - a.y_)) / (len * len);
  if (t < 0.0 || t > 1.0) return false;
  const GeoPoint foot(a.x_ + t * (b.x_ - a.x_), a.y_ + t * (b.y_ - a.y_), kConstructedTolerance);
  if (distance) *distance = DistanceTo(foot);
  // The cross product of a→b with a→point is positive when the point lies to the left, as in (4,3)
  // above.
  if (side) *side = (b.x_ - a.x_) * (y_ - a.y_) - (b.y_ - a.y_) * (x_ - a.x_) > 0.0;
  return true;
}

bool GeoPoint::IntersectLineCircle(const GeoPoint& a, const GeoPoint& b, double radius,
                                   GeoPoint* out1, GeoPoint* out2) const {
  // The circle centre is moved to the origin, where the line y = m x + c meets x² + y² = r². The
  // line counts as vertical when its x difference is within this point's tolerance.
  const GeoPoint a1(a.x_ - x_, a.y_ - y_, kConstructedTolerance);
  const GeoPoint b1(b.x_ - x_, b.y_ - y_, kConstructedTolerance);
  double x1, y1, x2, y2;
  if (NearlyEqual(a1.x_ - b1.x_, 0.0)) {
    const double d = radius * radius - b1.x_ * b1.x_;
    if (d < 0.0) return false;
    const double s = std::sqrt(d);
    x1 = x2 = b1.x_ + x_;
    y1 = y_ - s;
    y2 = y_ + s;
  } else {
    const double m = (a1.y_ - b1.y_) / (a1.x_ - b1.x_);
    const double c = b1.y_ - m * b1.x_;
    // A zero discriminant for a tangent line returns the same point twice.
    const double d = (2 * m * c) * (2 * m * c) - 4 * (1 + m * m) * (c * c - radius * radius);
    if (d < 0.0) return false;
    const double u1 = (-2 * m * c + std::sqrt(d)) / (2 * (1 + m * m));
    const double u2 = (-2 * m * c - std::sqrt(d)) / (2 * (1 + m * m));
    x1 = u1 + x_;
    y1 = m * u1 + c + y_;
    x2 = u2 + x_;
    y2 = m * u2 + c + y_;
  }
  // Only x and y of the outputs are written; their tolerance and height are left as they were.
  if (out1) {
    out1->x_ = x1;
    out1->y_ = y1;
  }
  if (out2) {
    out2->x_ = x2;
    out2->y_ = y2;
  }
  return true;
}

// A vertical segment needs exactly equal x values, and one of no length is rejected. Otherwise the
// point must lie within the x range and match the slope within the tolerance. Example: a (0,0), b
// (10,5) and point (4,2) give slopes 0.5 and 0.5, so it is on the segment.
bool GeoPoint::IsOnSegment(const GeoPoint& a, const GeoPoint& b) const {
  const auto between = [](double v, double e1, double e2) {
    return v >= std::min(e1, e2) && v <= std::max(e1, e2);
  };
  if (a.x_ == b.x_) {
    if (NearlyEqual(a.y_, b.y_)) return false;
    if (!NearlyEqual(x_, a.x_)) return false;
    return between(y_, a.y_, b.y_);
  }
  const double dxP = x_ - a.x_, dyP = y_ - a.y_;
  const double dxB = b.x_ - a.x_, dyB = b.y_ - a.y_;
  // A point at a's x counts only when it is a itself, within tolerance.
  if (NearlyEqual(dxP, 0.0)) return NearlyEqual(dyP, 0.0);
  if (!between(x_, a.x_, b.x_)) return false;
  if (NearlyEqual(dyB, 0.0) && !NearlyEqual(dyP, 0.0)) return false;
  if (!NearlyEqual(dyB / dxB, dyP / dxP)) return false;
  return dxP * dxP + dyP * dyP <= dxB * dxB + dyB * dyB;
}

bool NormalizeAngle2Pi(DT_Double* angle) {
  if (angle == nullptr) return false;
  double v = angle->Get();
  // No turn count folds an infinite or undefined angle: it stays as it is.
  if (!std::isfinite(v)) return true;
  // A huge angle is brought near first, so that the folding ends.
  if (std::fabs(v) > 4 * kTwoPi) v = std::fmod(v, kTwoPi);
  while (v >= kTwoPi) v -= kTwoPi;
  while (v < 0.0) v += kTwoPi;
  angle->Init(v);
  // Folding can leave a value just under 2 pi, such as 2 pi − 1e-12, and that value is set to 0.
  if (angle->Lik(kTwoPi, kFullTurnTolerance)) angle->Init(0.0);
  return true;
}

double MetreToUnit(double v, int unitCode, double factor) {
  // The metric code returns v unchanged and ignores factor. In feet, 100 m with factor 1 gives
  // 328.083.
  return unitCode == CqSporopPointList::kUnitsFeet ? v * factor * kMetreUSFeet : v;
}

double UnitToMetre(double v, int unitCode, double factor) {
  return unitCode == CqSporopPointList::kUnitsFeet ? v * factor * kUSSurveyFootMetres : v;
}

bool HighResolutionTimerPresent() { return platform::PerformanceFrequency() > 1; }

namespace {
// The tick is the requested units per second over the counter frequency, and 0 when the frequency
// is not positive. At 10 MHz this gives 1e-7 s, 1e-4 ms and 0.1 µs.
double TickOf(double unitsPerSecond) {
  const int64_t frequency = platform::PerformanceFrequency();
  return frequency > 0 ? unitsPerSecond / static_cast<double>(frequency) : 0.0;
}
}  // namespace

double TimerTickSeconds() { return TickOf(1.0); }
double TimerTickMilliseconds() { return TickOf(1000.0); }
double TimerTickMicroseconds() { return TickOf(1000000.0); }

// The text is recoded to UTF-8 and each sequence decoded by its lead byte. For example, é (0xE9)
// becomes C3 A9: extra 1 gives cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9. A sequence cut off at
// the end uses the bytes present.
std::wstring WidenString(const std::string& text) {
  const std::string utf8 = platform::Cp1252ToUtf8(text);
  std::wstring wide;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    wide += static_cast<wchar_t>(cp);
    i += 1 + extra;
  }
  return wide;
}
