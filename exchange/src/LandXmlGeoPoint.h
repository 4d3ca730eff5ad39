#pragma once
// GeoPoint: the plane point in which the LandXML code carries the points of a
// loaded document and the points an export constructs, with an optional
// height and a comparison tolerance of its own (1e-8 for points read from a
// file, 0.001 for constructed ones). Beside it the few numeric helpers of the
// LandXML code that belong to no document: angle normalisation, US survey
// feet, the resolution of the stopwatch counter and widening of texts.
#include <string>

class DT_Double;

class GeoPoint {
 public:
  explicit GeoPoint(double tolerance);
  GeoPoint(double x, double y, double tolerance);
  // The point at distance in direction (radians from the x axis towards the
  // y axis) from origin.
  GeoPoint(double direction, double distance, const GeoPoint& origin, double tolerance);
  GeoPoint(const GeoPoint&) = default;
  GeoPoint& operator=(const GeoPoint&) = default;

  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  bool HasZ() const { return hasZ_; }
  double Tolerance() const { return tolerance_; }
  void SetX(double v) { x_ = v; }
  void SetY(double v) { y_ = v; }
  void SetZ(double v) {
    z_ = v;
    hasZ_ = true;
  }
  GeoPoint& SetTolerance(double t) {
    tolerance_ = t;
    return *this;
  }
  // y for index 1, x for any other.
  double& Coordinate(int index) { return index == 1 ? y_ : x_; }

  // x and y of other added (subtracted); the tolerance becomes other's.
  GeoPoint& operator+=(const GeoPoint& other);
  GeoPoint& operator-=(const GeoPoint& other);

  // In the plane, or in space when this point has a height (other's height
  // then used as it is, 0 when it has none).
  double DistanceTo(const GeoPoint& other) const;
  // Closer than the larger of the two tolerances.
  bool Equals(const GeoPoint& other) const;
  // By x, then y, once not Equals (not a strict weak ordering).
  bool IsLess(const GeoPoint& other) const;
  bool NearlyEqual(double a, double b) const;
  // x += cos(direction) distance, y += sin(direction) distance, from origin
  // when one is given.
  bool PolarMove(double direction, double distance, const GeoPoint* origin);
  // The direction of other from here in [0, 2 pi); 0 when both points print
  // alike at the tolerance's precision.
  double DirectionTo(const GeoPoint& other) const;
  // "x y" with as many decimals as the tolerance has.
  std::string ToText() const;
  // The foot of this point on the segment a-b: false when it falls outside
  // the segment or the segment has no length; side is true left of a->b.
  bool ProjectOntoSegment(const GeoPoint& a, const GeoPoint& b, double* distance, bool* side) const;
  // The two points where the line through a and b meets the circle of the
  // radius about this point; false when it misses.
  bool IntersectLineCircle(const GeoPoint& a, const GeoPoint& b, double radius, GeoPoint* out1,
                           GeoPoint* out2) const;
  bool IsOnSegment(const GeoPoint& a, const GeoPoint& b) const;

 private:
  // Decimals of ToText: how often 1 / tolerance (whole, at most 1e15) can be
  // divided by 10 while it is 10 or more.
  int Decimals() const;

  double x_ = 0.0;
  double y_ = 0.0;
  double tolerance_;
  double z_ = 0.0;
  bool hasZ_ = false;
};

// Folds the angle into [0, 2 pi), a value within 1e-9 of 2 pi becoming 0;
// false for NULL.
bool NormalizeAngle2Pi(DT_Double* angle);

// Metres per US survey foot (1200 / 3937) and its reciprocal.
inline constexpr double kUSSurveyFootMetres = 0.3048006096012192;
inline constexpr double kMetreUSFeet = 3.2808333333333333;

inline double MetreToUSFoot(double v) { return v * kMetreUSFeet; }
inline double USFootToMetre(double v) { return v * kUSSurveyFootMetres; }
// unitCode is a point list's (1 metric, 2 imperial).
double MetreToUnit(double v, int unitCode, double factor);
double UnitToMetre(double v, int unitCode, double factor);

// The stopwatch counter (the one CPerfTimer reads) and its tick length.
bool HighResolutionTimerPresent();
double TimerTickSeconds();
double TimerTickMilliseconds();
double TimerTickMicroseconds();

// Windows-1252 text as wide characters.
std::wstring WidenString(const std::string& text);
