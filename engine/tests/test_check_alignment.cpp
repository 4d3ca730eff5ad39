// The alignment checker of the engine's tests must refuse what is wrong:
// here, station spans that are not the elements' lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <engine/testing/zolk_engine.h>

using testsupport::CheckAlignment;
using testsupport::ZolkResultElement;

namespace {

// A half circle of radius 100 from (0, 0) to (0, 200), its stations
// running from 0 over `span`.
ZolkResultElement HalfCircle(double span) {
  ZolkResultElement e;
  e.number = 1;
  e.r1 = e.r2 = 100;
  e.x1 = 0, e.y1 = 0, e.x2 = 0, e.y2 = 200;
  e.s0 = 0;
  e.s1 = span;
  return e;
}

}  // namespace

TEST(CheckAlignment, StationSpanMustBeTheGeometricLength) {
  const double half = M_PI * 100;
  struct Case {
    const char* what;
    double span;
    bool ok;
  } cases[] = {
      {"the half circle", half, true},
      // Near a half turn the chord hardly changes with the length: only the
      // length itself shows these.
      {"0.3 m too long", half + 0.3, false},
      {"0.3 m too short", half - 0.3, false},
      {"a whole turn too long", half + 2 * M_PI * 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<bool>(CheckAlignment({HalfCircle(c.span)})), c.ok);
  }

  // A clothoid from the straight to radius 150 with A = 150 is 150 m long.
  ZolkResultElement k;
  k.number = 2;
  k.r1 = 0;
  k.r2 = 150;
  k.a = 150;
  double tau = 0.5, x = 0, y = 0;  // its end: 150 m from its origin
  x = 150 * (1 - tau * tau / 10 + std::pow(tau, 4) / 216 - std::pow(tau, 6) / 9360);
  y = 150 * (tau / 3 - std::pow(tau, 3) / 42 + std::pow(tau, 5) / 1320 - std::pow(tau, 7) / 75600);
  k.x2 = x;
  k.y2 = y;
  k.s1 = 150;
  EXPECT_TRUE(CheckAlignment({k}));
}
