#pragma once
// The alignment of the LandXML export's golden file and the pinned clock.
#include <cmath>
#include <numbers>

#include <exchange/testing/track_document.h>
#include <platform/clock.h>

#include "LandXmlRecords.h"

namespace landxmltest {

using exchange::testing::AddElements;
using exchange::testing::AddProfilePoint;
using exchange::testing::ElementSpec;

// An element boundary of the export at (x, y) and station with the radii,
// parameter and number of the element that ends there.
inline ElementRecord BoundaryRecord(double x, double y, double station, double r1 = 0,
                                    double r2 = 0, double a = 0, int number = 1) {
  ElementRecord r;
  r.name = "A";
  r.x = x;
  r.y = y;
  r.station = station;
  r.startRadius = r1;
  r.endRadius = r2;
  r.parameter = a;
  r.elementNumber = number;
  return r;
}

// The clock of the exported files' headers, on 14 December 2026.
inline platform::DateTime PinnedClock(int day, int hour, int offsetMinutes) {
  platform::DateTime t;
  t.year = 2026;
  t.month = 12;
  t.day = day;
  t.hour = hour;
  t.minute = 5;
  t.second = 9;
  t.utcOffsetMinutes = offsetMinutes;
  return t;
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
