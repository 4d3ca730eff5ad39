#pragma once
// Builders of alignment elements and alignments for the geometry tests,
// benchmarks and fuzz targets: straights and arcs given by their end points,
// signed radius and start station, with length and end station filled in.
#include <cmath>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>

namespace geometry::testing {

inline constexpr double kPi = 3.14159265358979323846;

// The process-wide last error code, read without changing it.
inline int LastCode() { return WINQDS00_ErrCode(-9999); }

inline void SetValue(DT_Double* (CqPolyElement::*member)(const DT_Double*), CqPolyElement* e,
                     double v) {
  DT_Double d(v);
  (e->*member)(&d);
}

// Sets a value member of the element through its accessor.
inline void Set(CqPolyElement* e, DT_Double* (CqPolyElement::*member)(const DT_Double*), double v) {
  SetValue(member, e, v);
}

// A straight from (x1, y1, z1) to (x2, y2, z2) starting at station sta; its
// length is the plan length.
inline CqPolyElement* NewStraight(double x1, double y1, double x2, double y2, double sta,
                                  double z1 = 0.0, double z2 = 0.0) {
  auto* e = new CqPolyElement();
  DT_Punkt s(x1, y1, z1), en(x2, y2, z2);
  e->StartPoint(&s);
  e->EndPoint(&en);
  SetValue(&CqPolyElement::StartSTA, e, sta);
  e->CalcLength(1);
  SetValue(&CqPolyElement::EndSTA, e, sta + e->Length()->Get());
  return e;
}

// An arc with the signed radius and the given length (which picks the
// shorter or longer arc between the points).
inline CqPolyElement* NewArc(double x1, double y1, double x2, double y2, double radius,
                             double length, double sta) {
  auto* e = new CqPolyElement();
  DT_Punkt s(x1, y1, 0.0), en(x2, y2, 0.0);
  e->StartPoint(&s);
  e->EndPoint(&en);
  SetValue(&CqPolyElement::StartRadius, e, radius);
  SetValue(&CqPolyElement::EndRadius, e, radius);
  SetValue(&CqPolyElement::Length, e, length);
  SetValue(&CqPolyElement::StartSTA, e, sta);
  SetValue(&CqPolyElement::EndSTA, e, sta + length);
  return e;
}

// A tangent-continuous chain of n elements from (x0, y0) heading +x at
// station 0: straights of 40 m and arcs of 60 m in turn, the arcs alternately
// right (+500) and left (-700), numbered from 1.
inline void BuildChain(CqPolyLine* line, int n, double x0 = 0.0, double y0 = 0.0) {
  constexpr double kHalfPi = 1.57079632679489661923;
  double x = x0, y = y0, heading = 0.0, station = 0.0;
  for (int i = 0; i < n; ++i) {
    CqPolyElement* e = nullptr;
    if (i % 2 == 0) {
      const double length = 40.0;
      e = NewStraight(x, y, x + length * std::cos(heading), y + length * std::sin(heading),
                      station);
    } else {
      const double radius = (i / 2) % 2 == 0 ? 500.0 : -700.0;
      const double length = 60.0;
      const double sweep = length / std::fabs(radius);
      const double side = radius > 0 ? -kHalfPi : kHalfPi;
      const double cx = x + std::fabs(radius) * std::cos(heading + side);
      const double cy = y + std::fabs(radius) * std::sin(heading + side);
      const double a0 = std::atan2(y - cy, x - cx);
      const double a1 = radius > 0 ? a0 - sweep : a0 + sweep;
      e = NewArc(x, y, cx + std::fabs(radius) * std::cos(a1), cy + std::fabs(radius) * std::sin(a1),
                 radius, length, station);
      heading += radius > 0 ? -sweep : sweep;
    }
    e->ElementNumber(i + 1);
    x = (*e->EndPoint())[0];
    y = (*e->EndPoint())[1];
    station = e->EndSTA()->Get();
    line->AddElement(e);
  }
}

}  // namespace geometry::testing
