#pragma once
// Documents for the LandXML export tests: tier-table elements with their
// cants and speeds, and the alignment of the golden file.
#include <cmath>
#include <numbers>

#include <base/DT_Punkt.h>
#include <exchange/TrackDocument.h>
#include <survey/TierTabElementSporop.h>

namespace landxmltest {

struct ElementSpec {
  double startStation, endStation;
  double startX, startY, endX, endY;
  double startRadius, endRadius, parameter;
  double startCant = 0.0;
  int speed = 0;
  double cantOffsetStart = 0.0;  // cant station minus element station
  double cantOffsetEnd = 0.0;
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

// The golden alignment (x north, y east; directions from north towards
// east): a straight north, a clothoid A 50 into radius 50 clockwise, an arc
// of radius 50 over 200 m (4 rad, more than half its circle), a clothoid
// back to straight, a straight; 100 + 50 + 200 + 50 + 100 m from station
// 1000. The clothoid ends lie at 48.76438441001723 along and
// 8.18570236878503 across the tangent at its origin (tangent angle 0.5).
inline std::vector<ElementSpec> GoldenElements() {
  const double along = 48.76438441001723, across = 8.18570236878503;
  const double p2x = 100.0 + along, p2y = across;
  // Centre to the right of the heading 0.5.
  const double cx = p2x - 50.0 * std::sin(0.5), cy = p2y + 50.0 * std::cos(0.5);
  // After 4 rad more the heading is 4.5; the point lies at heading - pi/2
  // from the centre.
  const double p3x = cx + 50.0 * std::cos(4.5 - std::numbers::pi / 2.0);
  const double p3y = cy + 50.0 * std::sin(4.5 - std::numbers::pi / 2.0);
  // The second clothoid seen backwards from its straight end (heading 5).
  const double back = 5.0 + std::numbers::pi;
  const double p4x = p3x - along * std::cos(back) - across * std::cos(5.0 + std::numbers::pi / 2.0);
  const double p4y = p3y - along * std::sin(back) - across * std::sin(5.0 + std::numbers::pi / 2.0);
  const double p5x = p4x + 100.0 * std::cos(5.0), p5y = p4y + 100.0 * std::sin(5.0);
  return {
      {1000, 1100, 0, 0, 100, 0, 0, 0, 0, 0.0, 80},
      {1100, 1150, 100, 0, p2x, p2y, 0, 50, 50, 0.0, 80},
      {1150, 1350, p2x, p2y, p3x, p3y, 50, 50, 0, 80.0, 80},
      {1350, 1400, p3x, p3y, p4x, p4y, 50, 0, 50, 80.0, 80},
      {1400, 1500, p4x, p4y, p5x, p5y, 0, 0, 0, 0.0, 80},
  };
}

inline void FillGoldenDocument(TrackDocument* document) {
  AddElements(document, GoldenElements());
  AddProfilePoint(document, 1000.0, 10.0, 0.0);
  AddProfilePoint(document, 1250.0, 12.5, 2000.0);
  AddProfilePoint(document, 1500.0, 11.25, 0.0);
  document->Gauge = 1.435;
  document->ProjectText1 = "Golden";
  document->ProjectText2 = "Track Engineer";
}

}  // namespace landxmltest
