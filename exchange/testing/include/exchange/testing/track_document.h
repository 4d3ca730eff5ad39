#pragma once
// Documents for the LandXML export's tests and benchmarks: tier-table
// elements with their cants, speeds and cant stations, profile points, and
// the clothoid series that places a transition's end.
#include <cmath>
#include <vector>

#include <base/DT_Punkt.h>
#include <exchange/TrackDocument.h>
#include <survey/TierTabElementSporop.h>

namespace exchange::testing {

struct ElementSpec {
  double startStation, endStation;
  double startX, startY, endX, endY;
  double startRadius, endRadius, parameter;
  double startCant = 0.0;
  int speed = 0;
  double cantOffsetStart = 0.0;  // cant station minus element station
  double cantOffsetEnd = 0.0;
  double endCant = 0.0;
};

inline TierTabElementSporop* NewTrackElement(const ElementSpec& s, int number) {
  auto* e = new TierTabElementSporop();
  const DT_Double s0(s.startStation), s1(s.endStation);
  const DT_Double c0(s.startStation + s.cantOffsetStart), c1(s.endStation + s.cantOffsetEnd);
  const DT_Double r1(s.startRadius), r2(s.endRadius), a(s.parameter);
  const DT_Double length(s.endStation - s.startStation);
  const DT_Punkt p0(s.startX, s.startY, 0.0), p1(s.endX, s.endY, 0.0);
  e->StartSTA(&s0);
  e->EndSTA(&s1);
  e->StartSTA2(&c0);
  e->EndSTA2(&c1);
  e->StartPoint(&p0);
  e->EndPoint(&p1);
  e->StartRadius(&r1);
  e->EndRadius(&r2);
  e->TransParameter(&a);
  e->Length(&length);
  e->ElementNumber(number);
  e->startCant.Init(s.startCant);
  e->endCant.Init(s.endCant);
  e->speed.Init(s.speed);
  return e;
}

inline void AddElements(TrackDocument* document, const std::vector<ElementSpec>& specs) {
  int number = 1;
  for (const ElementSpec& s : specs)
    document->ResultAlignment.AddElement(NewTrackElement(s, number++));
}

inline void AddProfilePoint(TrackDocument* document, double station, double height, double radius) {
  document->PldPoints.LeggTil(new DT_Punkt(station, height, radius));
}

// The clothoid point at length l from its origin (curvature 0), parameter
// a: along and across its origin tangent, from the series of the Fresnel
// integrals.
inline void ClothoidPoint(double l, double a, double* along, double* across) {
  *along = 0.0;
  *across = 0.0;
  double factorial = 1.0;  // (2k)!
  for (int k = 0; k < 12; ++k) {
    if (k > 0) factorial *= (2.0 * k - 1.0) * (2.0 * k);
    const double sign = k % 2 == 0 ? 1.0 : -1.0;
    const double base = std::pow(2.0 * a * a, 2.0 * k);
    *along += sign * std::pow(l, 4 * k + 1) / ((4 * k + 1) * factorial * base);
    *across += sign * std::pow(l, 4 * k + 3) /
               ((4 * k + 3) * factorial * (2.0 * k + 1.0) * base * 2.0 * a * a);
  }
}

}  // namespace exchange::testing
