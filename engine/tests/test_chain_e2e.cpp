// End-to-end: known chains closed by a point element (case 4).
#include "test_num_e2e.h"

#include <cmath>

using namespace zolktest;

TEST(ChainEndToEnd, KnownChainsEndInAPointElement) {
  // A held straight, a free arc of known length, an arc held by its centre
  // (its length in the parameter column) and a free straight: two known
  // chains, the second closed by the free straight, which becomes a point
  // element of 1e-5 at the end of 150 m of arc of radius 200.
  const double r = 200;
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 100, 0, 0, 3, 3), Rec02a(2, r, r, 0, 100),
           Rec02a(3, r, r, 50), Rec02b(100, 0, r, 0, 2), Rec02a(4, 0, 0, 0)});
  ASSERT_TRUE(run.ok) << run.why << "\n" << run.feeder.ReportText();
  ASSERT_EQ(run.elements.size(), 4u) << run.feeder.ReportText();
  // A point element has no direction of its own in its records: the
  // checker judges the chain up to it; the point is checked below.
  EXPECT_TRUE(testsupport::CheckAlignment({run.elements.begin(), run.elements.end() - 1}))
      << run.feeder.ReportText();
  const auto* e3 = run.Element(3);
  const auto* e4 = run.Element(4);
  ASSERT_TRUE(e3 && e4);
  EXPECT_NEAR(e3->s1 - e3->s0, 50, 1e-6);
  EXPECT_NEAR(e4->s1 - e4->s0, 1e-5, 1e-9);
  const double phi = 150.0 / r;
  EXPECT_NEAR(e4->x1, 100 + r * std::sin(phi), 1e-6);
  EXPECT_NEAR(e4->y1, r - r * std::cos(phi), 1e-6);
  EXPECT_NEAR(e4->x2, e4->x1, 1e-9);
  EXPECT_NEAR(e4->y2, e4->y1, 1e-9);
  EXPECT_NEAR(e4->s0, e3->s1, 1e-6);
}
