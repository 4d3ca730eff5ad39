// End-to-end: a transition pair fitted between two held straights (case 3).
#include "test_num_e2e.h"

#include <cmath>

using namespace zolktest;

namespace {

// Straights meeting at V = (500, 0) with a deflection of 30 degrees to the
// right; between them two transitions 0 -> 300 -> 0 whose parameters keep
// the ratio q (the first transition carries q, the second 1/q).
void RunPair(double q, E2eRun& run) {
  const double r = 300, delta = M_PI / 6.0;
  const Pt v{500, 0};
  const Pt b0 = Along(v, delta, 50), b1 = Along(v, delta, 500);
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 400, 0, 0, 3, 3), Rec02a(2, 0, r, q),
           Rec02a(3, r, 0, 1.0 / q), Rec02a(4, 0, 0, 0), Rec02b(b0.x, b1.x, b0.y, b1.y, 3, 3)});
}

}  // namespace

TEST(FitEndToEnd, TransitionPairBetweenStraights) {
  const double r = 300, delta = M_PI / 6.0;
  for (const double q : {1.0, 2.0}) {
    SCOPED_TRACE(q);
    E2eRun run;
    RunPair(q, run);
    ASSERT_E2E_ELEMENTS(run, 4u);
    const auto* t1 = run.Element(2);
    const auto* t2 = run.Element(3);
    ASSERT_TRUE(t1 && t2);
    // Turns A^2 / (2 R^2) of both add up to the deflection.
    const double a2 = r * std::sqrt(2.0 * delta / (q * q + 1.0));
    EXPECT_NEAR(t2->a, a2, 1e-6);
    EXPECT_NEAR(t1->a, q * a2, 1e-6);
  }
}

#include "zolk_geo.h"

TEST(FitEndToEnd, TransitionFromAStraightIntoAHeldArc) {
  // Straight along x up to the origin (0, 0), transition A = 200 to
  // radius 300 (length 133.33), then the arc; the arc is held at both ends
  // from 0.1 rad before the join to 0.5 rad after it.
  const double r = 300, a = 200, len = a * a / r, tau = len / (2 * r);
  double lx, ly;
  ZolkClothoidPoint(tau, lx, ly, a);
  // Centre on the right of the direction tau (towards +y).
  const double cx = lx - r * std::sin(tau), cy = ly + r * std::cos(tau);
  auto onArc = [&](double t) {  // point of the arc where its direction is t
    const double b = t - M_PI / 2;
    return Pt{cx + r * std::cos(b), cy + r * std::sin(b)};
  };
  const Pt s = onArc(tau - 0.1), e = onArc(tau + 0.5);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(-200, 50, 0, 0, 3, 3), Rec02a(2, 0, r, 0), Rec02a(3, r, r, 0),
           Rec02b(s.x, e.x, s.y, e.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  // The iteration stops when the arc centre lies within half a millimetre;
  // the shift of the arc changes by 0.05 mm per 1 mm of A here.
  EXPECT_NEAR(e1->x2, 0.0, 0.02);
  EXPECT_NEAR(e2->a, a, 0.02);
  EXPECT_NEAR(e2->s1 - e2->s0, len, 0.02);
}

TEST(FitEndToEnd, TransitionFromAHeldArcOntoAStraight) {
  // The alignment of the test above travelled the other way: arc (radius
  // -300, turning left), transition to the straight, straight along -x.
  // Solved from the straight backwards.
  const double r = 300, a = 200, len = a * a / r, tau = len / (2 * r);
  double lx, ly;
  ZolkClothoidPoint(tau, lx, ly, a);
  const double cx = lx - r * std::sin(tau), cy = ly + r * std::cos(tau);
  auto onArc = [&](double t) {
    const double b = t - M_PI / 2;
    return Pt{cx + r * std::cos(b), cy + r * std::sin(b)};
  };
  const Pt s = onArc(tau + 0.5), e = onArc(tau - 0.1);
  E2eRun run;
  run.Run({Rec02a(1, -r, -r, 0), Rec02b(s.x, e.x, s.y, e.y, 3, 3), Rec02a(2, -r, 0, 0),
           Rec02a(3, 0, 0, 0), Rec02b(50, -200, 0, 0, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e2 = run.Element(2);
  const auto* e3 = run.Element(3);
  ASSERT_TRUE(e2 && e3);
  EXPECT_NEAR(e3->x1, 0.0, 0.02);
  EXPECT_NEAR(e2->a, a, 0.02);
  EXPECT_NEAR(e2->s1 - e2->s0, len, 0.02);
}
