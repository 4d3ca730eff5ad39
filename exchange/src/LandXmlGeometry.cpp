// The horizontal geometry of a LandXML export: one Line, Curve or Spiral per
// element between two boundary records, with the centres, tangent
// intersections and directions constructed here.
#include <cmath>
#include <numbers>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <platform/numfmt.h>

#include "LandXmlExport.h"

using platform::XmlNode;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The ten-digit pi of the rotation angle: only its cosine and sine are used.
constexpr double kRotationPi = 3.141592654;
// A parameter above this makes a spiral; radii below it make a line.
constexpr double kSpiralParameterMin = 0.0009;
constexpr double kStraightRadiusMax = 0.0009;
// A radius below this is infinite at that end of a spiral.
constexpr double kSpiralRadiusMin = 0.0009;
// A radius below this counts as a straight end in the mirror choice.
constexpr double kMirrorRadiusMin = 0.01;
// A radius below this turns a spiral counter-clockwise when negative.
constexpr double kCounterClockwiseRadius = -0.001;
// A spiral radius written as "INF" below this.
constexpr double kInfiniteSpiralRadius = 1e-5;
constexpr const char* kInfinite = "INF";
// Tangents whose direction vectors cross less than this are parallel.
constexpr double kParallelCross = 0.001;
// How far a chord may exceed the diameter and still meet the circle; the
// single-precision value, as the tolerance has always been held.
const double kCircleTolerance = static_cast<double>(0.0009f);
// The tangent lines of a spiral reach this many element lengths.
constexpr double kTangentReach = 10.0;

std::string PointText(double value, int precision) {
  return platform::FormatString("%.*f", precision < 0 ? 0 : precision, value);
}

}  // namespace

bool IntersectLines(const LineSegment& a, const LineSegment& b, GeoPoint* out) {
  const double dx1 = a.x2 - a.x1, dy1 = a.y2 - a.y1;
  const double dx2 = b.x2 - b.x1, dy2 = b.y2 - b.y1;
  const double cross = dx1 * dy2 - dy1 * dx2;
  if (!(std::fabs(cross) >= kParallelCross)) return false;
  const double t = ((b.x1 - a.x1) * dy2 - (b.y1 - a.y1) * dx2) / cross;
  out->SetX(a.x1 + t * dx1);
  out->SetY(a.y1 + t * dy1);
  return true;
}

bool CircleIntersection(const GeoPoint& c1, double r1, const GeoPoint& c2, double r2,
                        GeoPoint* first, GeoPoint* second) {
  const double dx = c2.X() - c1.X(), dy = c2.Y() - c1.Y();
  const double d = std::hypot(dx, dy);
  if (!(d > 0.0) || !std::isfinite(d)) return false;
  const double a = (r1 * r1 - r2 * r2) / (2.0 * d) + d / 2.0;
  const double r = std::fabs(r1);
  if (!(a - r <= kCircleTolerance)) return false;
  const double h = std::fabs(a - r) < kCircleTolerance ? 0.0 : std::sqrt(r1 * r1 - a * a);
  const double mx = c1.X() + a * dx / d, my = c1.Y() + a * dy / d;
  first->SetX(mx + h * dy / d);
  first->SetY(my - h * dx / d);
  second->SetX(mx - h * dy / d);
  second->SetY(my + h * dx / d);
  return true;
}

bool ArcCentre(const GeoPoint& start, const GeoPoint& end, double radius, bool largeArc,
               GeoPoint* centre) {
  if (radius == 0.0) return false;
  GeoPoint c1(0.0, 0.0, centre->Tolerance()), c2(0.0, 0.0, centre->Tolerance());
  if (!CircleIntersection(start, radius, end, radius, &c1, &c2)) return false;
  // Positive radii turn clockwise: the smaller arc has its centre on the
  // right of the chord, the larger on the left.
  const bool takeFirst = largeArc ? radius > 0.0 : radius < 0.0;
  *centre = takeFirst ? c1 : c2;
  return true;
}

double RotationAngle(double a, double b) {
  const double t = std::fabs(std::atan(b / a));
  if (b > 0.0 && a >= 0.0) return t;
  if (b > 0.0 && a < 0.0) return kRotationPi - t;
  if (b <= 0.0 && a > 0.0) return 2.0 * kRotationPi - t;
  if (b < 0.0 && a == 0.0) return 3.0 * kRotationPi / 2.0;
  if (b <= 0.0 && a < 0.0) return kRotationPi + t;
  return 0.0;  // a = b = 0: no rotation
}

double ClothoidX(double t) {
  const double t2 = t * t;
  return std::sqrt(2.0 * t) *
         (1.0 - t2 / 10.0 + t2 * t2 / 216.0 - t2 * t2 * t2 / 9360.0 + t2 * t2 * t2 * t2 / 685440.0);
}

double ClothoidY(double t) {
  const double t2 = t * t;
  return std::sqrt(2.0 * t) * (t / 3.0 - t * t2 / 42.0 + t * t2 * t2 / 1320.0 -
                               t * t2 * t2 * t2 / 75600.0 + t * t2 * t2 * t2 * t2 / 6894720.0);
}

Similarity FitTwoPointSimilarity(const double x[2], const double y[2], const double p[2],
                                 const double q[2]) {
  const double pm = (p[0] + p[1]) / 2.0, qm = (q[0] + q[1]) / 2.0;
  const double xm = (x[0] + x[1]) / 2.0, ym = (y[0] + y[1]) / 2.0;
  double sa = 0.0, sb = 0.0, sn = 0.0;
  for (int i = 0; i < 2; ++i) {
    const double dp = p[i] - pm, dq = q[i] - qm;
    sa += dp * x[i] + dq * y[i];
    sb += dp * y[i] - dq * x[i];
    sn += dp * dp + dq * dq;
  }
  Similarity s{sa / sn, sb / sn, 0.0, 0.0};
  s.tx = xm - s.a * pm + s.b * qm;
  s.ty = ym - s.b * pm - s.a * qm;
  return s;
}

bool SpiralTangentIntersection(const GeoPoint& start, const GeoPoint& end, double r1, double r2,
                               double length, double a, GeoPoint* pi) {
  // The piece lies on one clothoid; its ends sit at these distances from
  // the clothoid's origin, with these tangent angles.
  const double a2 = a * a;
  const double l1 = std::fabs(r1) >= kSpiralRadiusMin ? a2 / std::fabs(r1) : 0.0;
  const double l2 = std::fabs(r2) >= kSpiralRadiusMin ? a2 / std::fabs(r2) : 0.0;
  const double tau1 = l1 * l1 / (2.0 * a2);
  const double tau2 = l2 * l2 / (2.0 * a2);
  double mirror = 1.0;
  if (std::fabs(r1) < kMirrorRadiusMin || std::fabs(r2) < kMirrorRadiusMin) {
    if (r2 > r1) mirror = -1.0;
  } else if (r1 > r2) {
    mirror = -1.0;
  }
  const double p[2] = {mirror * a * ClothoidY(tau1), mirror * a * ClothoidY(tau2)};
  const double q[2] = {a * ClothoidX(tau1), a * ClothoidX(tau2)};
  const double x[2] = {start.X(), end.X()};
  const double y[2] = {start.Y(), end.Y()};
  const Similarity fit = FitTwoPointSimilarity(x, y, p, q);
  const double omega = RotationAngle(fit.a, fit.b);
  double dirStart = kPi / 2.0 + omega - mirror * tau1;
  double dirEnd = kPi / 2.0 + omega - mirror * tau2;
  if (l2 <= l1) {  // the piece runs towards the origin
    dirStart += kPi;
    dirEnd += kPi;
  }
  const double reach = kTangentReach * length;
  const LineSegment startTangent{start.X(), start.Y(), start.X() + reach * std::cos(dirStart),
                                 start.Y() + reach * std::sin(dirStart)};
  const LineSegment endTangent{end.X(), end.Y(), end.X() + reach * std::cos(dirEnd + kPi),
                               end.Y() + reach * std::sin(dirEnd + kPi)};
  if (IntersectLines(startTangent, endTangent, pi)) return true;
  pi->SetX((start.X() + end.X()) / 2.0);
  pi->SetY((start.Y() + end.Y()) / 2.0);
  return false;
}

bool LandXmlImEx::WriteCoordGeom(const std::vector<ElementRecord>& records) {
  if (!records.empty()) horizontalStartStation_ = records.front().station;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const ElementRecord& from = records[i - 1];
    const ElementRecord& to = records[i];
    const GeoPoint p0(from.x, from.y, kConstructedPointTolerance);
    const GeoPoint p1(to.x, to.y, kConstructedPointTolerance);
    const double length = std::fabs(to.station - from.station);
    const double r1 = to.startRadius, r2 = to.endRadius, a = to.parameter;
    if (std::fabs(a) > kSpiralParameterMin) {
      GeoPoint pi(0.0, 0.0, kConstructedPointTolerance);
      SpiralTangentIntersection(p0, p1, r1, r2, length, a, &pi);
      const bool clockwise = !(r1 < kCounterClockwiseRadius || r2 < kCounterClockwiseRadius);
      WriteSpiral(p0, pi, p1, std::fabs(r1), std::fabs(r2), length, clockwise, a);
    } else if (std::fabs(r1) < kStraightRadiusMax && std::fabs(r2) < kStraightRadiusMax) {
      WriteLine(p0, p1);
    } else {
      const bool largeArc = std::fabs(r1) * kPi < length;
      GeoPoint centre(0.0, 0.0, kConstructedPointTolerance);
      if (!ArcCentre(p0, p1, r1, largeArc, &centre)) {
        // No centre is better than a made-up one: the export stops.
        lastError_ =
            platform::FormatString("Curve of element %d has no centre: radius %.6f, chord %.6f",
                                   to.elementNumber, r1, p0.DistanceTo(p1));
        return false;
      }
      WriteCurve(p0, centre, p1, length, r1 >= 0.0);
    }
  }
  WriteCantStations(records);
  return true;
}

namespace {

// The direction from a to b, from the x axis towards the y axis, in
// [0, 2 pi).
double LineDirection(const GeoPoint& a, const GeoPoint& b) {
  DT_Punkt from(a.X(), a.Y(), 0.0);
  const DT_Punkt to(b.X(), b.Y(), 0.0);
  DT_Double angle(from.AngleTo(&to)->Get());
  NormalizeAngle2Pi(&angle);
  return angle.Get();
}

}  // namespace

void LandXmlImEx::WriteLine(const GeoPoint& start, const GeoPoint& end) {
  const double length = start.DistanceTo(end);
  XmlNode line = document_.CreateElement("Line", namespaceAddress_.c_str());
  SetNumberAttribute(line, "staStart", horizontalStartStation_ + runningLength_);
  runningLength_ += length;
  WritePointChild("Start", line, start);
  WritePointChild("End", line, end);
  SetNumberAttribute(line, "length", length);
  SetNumberAttribute(line, "dir", LineDirection(start, end));
  coordGeomElement.AppendChild(line);
}

// The tangent directions at both ends from the internal alignment, which
// holds x and y exchanged; false unless both ends project.
bool LandXmlImEx::ElementDirections(const GeoPoint& start, const GeoPoint& end, double* dirStart,
                                    double* dirEnd) const {
  double* out[2] = {dirStart, dirEnd};
  const GeoPoint* points[2] = {&start, &end};
  // The end is asked first on the element the start lies on.
  int hint = -1;
  for (int i = 0; i < 2; ++i) {
    const DT_Punkt query(points[i]->Y(), points[i]->X(), 0.0);
    geometry::ElementPlacing placing;
    if (!projection_.StationAtPos(query, hint, &placing)) return false;
    hint = placing.index;
    DT_Double direction(kTwoPi - (placing.direction - kPi / 2.0));
    NormalizeAngle2Pi(&direction);
    *out[i] = direction.Get();
  }
  return true;
}

void LandXmlImEx::WriteCurve(const GeoPoint& start, const GeoPoint& centre, const GeoPoint& end,
                             double length, bool clockwise) {
  XmlNode curve = document_.CreateElement("Curve", namespaceAddress_.c_str());
  SetNumberAttribute(curve, "staStart", horizontalStartStation_ + runningLength_);
  runningLength_ += std::fabs(length);
  WritePointChild("Start", curve, start);
  WritePointChild("Center", curve, centre);
  WritePointChild("End", curve, end);
  curve.SetAttribute("rot", clockwise ? "cw" : "ccw");
  SetNumberAttribute(curve, "length", std::fabs(length));
  SetNumberAttribute(curve, "radius", centre.DistanceTo(start));
  SetNumberAttribute(curve, "chord", start.DistanceTo(end));
  double dirStart = 0.0, dirEnd = 0.0;
  if (ElementDirections(start, end, &dirStart, &dirEnd)) {
    SetNumberAttribute(curve, "dirStart", dirStart);
    SetNumberAttribute(curve, "dirEnd", dirEnd);
  }
  coordGeomElement.AppendChild(curve);
}

void LandXmlImEx::WriteSpiral(const GeoPoint& start, const GeoPoint& pi, const GeoPoint& end,
                              double startRadius, double endRadius, double length, bool clockwise,
                              double parameter) {
  XmlNode spiral = document_.CreateElement("Spiral", namespaceAddress_.c_str());
  SetNumberAttribute(spiral, "staStart", horizontalStartStation_ + runningLength_);
  SetNumberAttribute(spiral, "constant", parameter);
  runningLength_ += std::fabs(length);
  WritePointChild("Start", spiral, start);
  WritePointChild("PI", spiral, pi);
  WritePointChild("End", spiral, end);
  if (startRadius < kInfiniteSpiralRadius)
    spiral.SetAttribute("radiusStart", kInfinite);
  else
    SetNumberAttribute(spiral, "radiusStart", startRadius);
  if (endRadius < kInfiniteSpiralRadius)
    spiral.SetAttribute("radiusEnd", kInfinite);
  else
    SetNumberAttribute(spiral, "radiusEnd", endRadius);
  spiral.SetAttribute("spiType", "clothoid");
  SetNumberAttribute(spiral, "length", std::fabs(length));
  spiral.SetAttribute("rot", clockwise ? "cw" : "ccw");
  double dirStart = 0.0, dirEnd = 0.0;
  if (ElementDirections(start, end, &dirStart, &dirEnd)) {
    SetNumberAttribute(spiral, "dirStart", dirStart);
    SetNumberAttribute(spiral, "dirEnd", dirEnd);
  }
  coordGeomElement.AppendChild(spiral);
}

void LandXmlImEx::WritePointChild(const char* name, XmlNode parent, const GeoPoint& point) {
  if (std::isinf(point.X()) || std::isinf(point.Y()) || (point.HasZ() && std::isinf(point.Z())))
    return;
  std::string text = PointText(point.X(), precision_) + " " + PointText(point.Y(), precision_);
  if (point.HasZ()) text += " " + PointText(point.Z(), precision_);
  XmlNode child = document_.CreateElement(name, namespaceAddress_.c_str());
  child.AppendChild(document_.CreateTextNode(text));
  parent.AppendChild(child);
}
