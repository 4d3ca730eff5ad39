// End-to-end: stretches closed by a free length (case 2), a known chain
// (case 4) and a radius fit (case 7).
#include "test_num_e2e.h"

#include <cmath>

using namespace zolktest;

TEST(FreeEndToEnd, StraightLengthUpToAnArcThroughAPoint) {
  // Arc R = 300 touching the x axis at x = 120 and turning 40 degrees
  // towards +y ends in P; the held straight from x = 0 must end at 120.
  const double r = 300, phi = 40.0 * M_PI / 180.0, xt = 120;
  const Pt p{xt + r * std::sin(phi), r - r * std::cos(phi)};
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 250, 0, 0, 3, 3), Rec02a(2, r, r, 0),
           Rec02b(p.x, 0, p.y, 0, 3)});
  ASSERT_E2E_ELEMENTS(run, 2u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->x2, xt, 1e-4);
  EXPECT_NEAR(e1->s1 - e1->s0, xt, 1e-4);
  EXPECT_NEAR(e2->x2, p.x, 1e-4);
  EXPECT_NEAR(e2->y2, p.y, 1e-4);
  EXPECT_NEAR(e2->s1 - e2->s0, r * phi, 1e-4);
}

TEST(FreeEndToEnd, RadiusFittedToTheGivenStraightLength) {
  // As above, but the arc's radius is sought (arc-size code 3, first guess
  // 250) so that the straight keeps its given length of 120; the arc keeps
  // its given length.
  const double r = 300, phi = 40.0 * M_PI / 180.0, xt = 120;
  const Pt p{xt + r * std::sin(phi), r - r * std::cos(phi)};
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0, xt), Rec02b(0, 250, 0, 0, 3, 3), Rec02a(2, 250, 250, 0, r * phi, 3),
           Rec02b(p.x, 0, p.y, 0, 3)});
  ASSERT_E2E_ELEMENTS(run, 2u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->s1 - e1->s0, xt, 1e-3);
  EXPECT_NEAR(e2->r1, r, 0.05);
  EXPECT_NEAR(e2->x2, p.x, 1e-4);
  EXPECT_NEAR(e2->y2, p.y, 1e-4);
}

#include "zolk_geo.h"

TEST(FreeEndToEnd, StraightLengthUpToAClothoidThroughAPoint) {
  // Clothoid A = 200 from the straight to radius 150, starting at x = 120;
  // it passes through P, 100 m from its origin. The straight from x = 0
  // must end at 120.
  const double a = 200, xt = 120;
  double px, py;
  ZolkClothoidPoint(100.0 * 100.0 / (2 * a * a), px, py, a);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 250, 0, 0, 3, 3), Rec02a(2, 0, 150, a),
           Rec02b(xt + px, 0, py, 0, 3)});
  ASSERT_E2E_ELEMENTS(run, 2u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->x2, xt, 1e-3);
  EXPECT_NEAR(e2->s1 - e2->s0, a * a / 150, 1e-3);
}
