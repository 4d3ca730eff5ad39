// End-to-end: stretches closed by a gap element (cases 1, 5 and 6).
#include "test_num_e2e.h"

#include <cmath>

using namespace zolktest;

namespace {

constexpr double kR = 300.0;
const double kDelta = M_PI / 3.0;  // deflection of the second straight

// A stretch laid as three elements whose first two have the lengths len1
// and len2 (within tol); element 2 ends at end2 where it is given.
void ExpectFirstTwoLengths(const E2eRun& run, double len1, double len2, double tol,
                           const Pt* end2 = nullptr) {
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->s1 - e1->s0, len1, tol);
  EXPECT_NEAR(e2->s1 - e2->s0, len2, tol);
  if (!end2) return;
  EXPECT_NEAR(e2->x2, end2->x, tol);
  EXPECT_NEAR(e2->y2, end2->y, tol);
}

// Two held straights meeting at V = (300, 0) with a deflection of 60 degrees
// to the right (towards +y); the gap arc of radius 300 between them touches
// them at R tan(delta/2) from V.
struct TwoStraights {
  Pt a0{0, 0}, a1{250, 0};
  Pt v{300, 0};
  Pt b0 = Along(v, kDelta, 50), b1 = Along(v, kDelta, 400);
  double tangent = kR * std::tan(kDelta / 2.0);
};

}  // namespace

TEST(GapEndToEnd, FreeArcBetweenTwoStraights) {
  TwoStraights g;
  // The arc is held only approximately by a point near its middle.
  const Pt p0 = Along(g.v, kDelta / 2.0 + M_PI / 2.0, 40);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(g.a0.x, g.a1.x, g.a0.y, g.a1.y, 3, 3), Rec02a(2, kR, kR, 0),
           Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, 0, 0, 0),
           Rec02b(g.b0.x, g.b1.x, g.b0.y, g.b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  const auto* e3 = run.Element(3);
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_NEAR(e1->x2, g.v.x - g.tangent, 1e-4);
  EXPECT_NEAR(e1->y2, 0.0, 1e-4);
  EXPECT_NEAR(e2->s1 - e2->s0, kR * kDelta, 1e-4);
  const Pt t2 = Along(g.v, kDelta, g.tangent);
  EXPECT_NEAR(e3->x1, t2.x, 1e-4);
  EXPECT_NEAR(e3->y1, t2.y, 1e-4);
  EXPECT_NEAR(e3->x2, g.b1.x, 1e-4);
}

TEST(GapEndToEnd, RadiusFoundThroughAHeldPoint) {
  // The arc (arc-size code 3, first radius 250) is held by one point: the
  // middle of the arc of radius 300, R / cos(delta/2) - R from V.
  TwoStraights g;
  const Pt mid = Along(g.v, M_PI / 2.0 + kDelta / 2.0, kR / std::cos(kDelta / 2.0) - kR);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(g.a0.x, g.a1.x, g.a0.y, g.a1.y, 3, 3),
           Rec02a(2, 250, 250, 0, 0, 3), Rec02b(mid.x, 0, mid.y, 0, 3), Rec02a(3, 0, 0, 0),
           Rec02b(g.b0.x, g.b1.x, g.b0.y, g.b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e2);
  EXPECT_NEAR(e2->r1, kR, 0.01);
  EXPECT_NEAR(e2->s1 - e2->s0, kR * kDelta, 0.02);
}

TEST(GapEndToEnd, RadiusFoundForAGivenArcLength) {
  // Approximate arc (segment code 1) with arc-size code 3 and the length of
  // the arc of radius 300: the radius follows from the length.
  TwoStraights g;
  const Pt p0 = Along(g.v, kDelta / 2.0 + M_PI / 2.0, 40);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(g.a0.x, g.a1.x, g.a0.y, g.a1.y, 3, 3),
           Rec02a(2, 250, 250, 0, kR * kDelta, 3), Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, 0, 0, 0),
           Rec02b(g.b0.x, g.b1.x, g.b0.y, g.b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 3u);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e2);
  EXPECT_NEAR(e2->s1 - e2->s0, kR * kDelta, 1e-3);
  EXPECT_NEAR(e2->r1, kR, 1e-3);
}

#include "zolk_geo.h"

namespace {

void ArcOrStraightThenGapThenClothoid(bool straightA) {
  // Arc A (R 200) from (0, 0) along x, 100 m to the join; gap arc G (R 400)
  // of 150 m; clothoid B (A = 200, from its origin to R 150) entered 150 m
  // from its origin (radius 266.7, so G's centre curve has no cusp there).
  // A is held 40 m beyond the join, B from its origin.
  const double ra = straightA ? 0 : 200, rg = 400, ab = 200;
  const double t1 = straightA ? 0 : 100 / ra, t2 = t1 + 150 / rg;  // directions at the joins
  const Pt a0{0, 0};
  const Pt a1 = straightA ? Pt{140, 0} : ArcAt(0, ra, ra, 0.7);
  const Pt j1 = straightA ? Pt{100, 0} : ArcAt(0, ra, ra, t1);
  const double gcy = j1.y + rg * std::cos(t1), gcx = j1.x - rg * std::sin(t1);
  const Pt j2 = ArcAt(gcx, gcy, rg, t2);
  // B's origin so that its direction 150 m from its origin is t2.
  const Pt ob = ClothoidOrigin(j2, t2, ab, 150);
  const double ox = ob.x, oy = ob.y;
  const Pt b1 = ClothoidAt(ob, t2 - 150.0 * 150.0 / (2 * ab * ab), ab, ab * ab / 150.0);
  const Pt p0 = ArcAt(gcx, gcy, rg, (t1 + t2) / 2);
  E2eRun run;
  run.Run({Rec02a(1, ra, ra, 0), Rec02b(a0.x, a1.x, a0.y, a1.y, 3, 3), Rec02a(2, rg, rg, 0),
           Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, 0, 150, ab), Rec02b(ox, b1.x, oy, b1.y, 3, 3)});
  ExpectFirstTwoLengths(run, 100, 150, 0.01, &j2);
}

}  // namespace

TEST(GapEndToEnd, GapArcBetweenAnArcAndAClothoid) { ArcOrStraightThenGapThenClothoid(false); }

TEST(GapEndToEnd, GapArcBetweenAStraightAndAClothoid) { ArcOrStraightThenGapThenClothoid(true); }

TEST(GapEndToEnd, GapArcBetweenTwoClothoids) {
  // Clothoid A (A = 200, origin (0, 0), axis along x) held from its origin
  // to radius 150 and cut 150 m from its origin; gap arc G (R 400) of 100 m;
  // clothoid B (A = 250, to radius 120) entered 200 m from its origin.
  const double ac = 200, ab = 250, rg = 400;
  const double tauA = 150.0 * 150.0 / (2 * ac * ac);
  double lx, ly;
  ZolkClothoidPoint(tauA, lx, ly, ac);
  const double sEndA = ac * ac / 150.0;
  double ex, ey;
  ZolkClothoidPoint(sEndA * sEndA / (2 * ac * ac), ex, ey, ac);
  const double t1 = tauA, t2 = t1 + 100 / rg;
  const double gcy = ly + rg * std::cos(t1), gcx = lx - rg * std::sin(t1);
  const Pt j2 = ArcAt(gcx, gcy, rg, t2);
  // B's origin so that its direction 200 m from its origin is t2.
  const Pt ob = ClothoidOrigin(j2, t2, ab, 200);
  const double ox = ob.x, oy = ob.y;
  const Pt b1 = ClothoidAt(ob, t2 - 200.0 * 200.0 / (2 * ab * ab), ab, ab * ab / 120.0);
  const Pt p0 = ArcAt(gcx, gcy, rg, (t1 + t2) / 2);
  E2eRun run;
  run.Run({Rec02a(1, 0, 150, ac), Rec02b(0, ex, 0, ey, 3, 3), Rec02a(2, rg, rg, 0),
           Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, 0, 120, ab), Rec02b(ox, b1.x, oy, b1.y, 3, 3)});
  ExpectFirstTwoLengths(run, 150, 100, 0.01, &j2);
}

TEST(GapEndToEnd, RadiusIterationThatCannotReachThePointReports16) {
  // The held point lies 2 km outside the corner: no radius whose arc fits
  // between the straights passes through it.
  TwoStraights g;
  const Pt far = Along(g.v, -M_PI / 2.0 + kDelta / 2.0, 2000);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(g.a0.x, g.a1.x, g.a0.y, g.a1.y, 3, 3),
           Rec02a(2, 250, 250, 0, 0, 3), Rec02b(far.x, 0, far.y, 0, 3), Rec02a(3, 0, 0, 0),
           Rec02b(g.b0.x, g.b1.x, g.b0.y, g.b1.y, 3, 3)});
  EXPECT_GE(run.feeder.AskedCount(32191), 1) << run.feeder.ReportText();  // message 16
  ASSERT_TRUE(run.ok) << run.why;
  ASSERT_EQ(run.elements.size(), 3u);
  EXPECT_LT(run.elements[1].number, 0);  // the arc was not placed
}

TEST(GapEndToEnd, GapStraightBetweenTwoArcs) {
  // Arc A (R 100, from (0, 0) along x) turns by 0.5 to the gap straight of
  // 100 m, then arc B of radius +100 (outer tangent) or -100 (S-curve).
  for (const double rb : {100.0, -100.0}) {
    SCOPED_TRACE(rb);
    const double ra = 100, t1 = 0.5;
    auto pointAt = [](double cy, double cx, double r, double t) {
      return Pt{cx + r * std::sin(t), cy - r * std::cos(t)};
    };
    const Pt a0{0, 0}, a1 = pointAt(ra, 0, ra, 0.7);
    const Pt j1 = pointAt(ra, 0, ra, t1);
    const Pt j2 = Along(j1, t1, 100);
    const double bcy = j2.y + rb * std::cos(t1), bcx = j2.x - rb * std::sin(t1);
    const double sb = rb > 0 ? 1.0 : -1.0;
    const Pt b0 = pointAt(bcy, bcx, rb, t1 - 0.1 * sb), b1 = pointAt(bcy, bcx, rb, t1 + 0.6 * sb);
    const Pt p0 = Along(j1, t1, 50);
    E2eRun run;
    run.Run({Rec02a(1, ra, ra, 0), Rec02b(a0.x, a1.x, a0.y, a1.y, 3, 3), Rec02a(2, 0, 0, 0),
             Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(3, rb, rb, 0),
             Rec02b(b0.x, b1.x, b0.y, b1.y, 3, 3)});
    ExpectFirstTwoLengths(run, ra * t1, 100, 1e-3);
  }
}

TEST(GapEndToEnd, GapStraightBetweenAStraightAndAClothoid) {
  // Straight 1 along x from (0, 0), held to x = 150 but ending at 100; arc
  // 2 (R 500, 100 m, turning 0.2) of known shape; gap straight 3 of 80 m;
  // clothoid 4 (A = 200 to radius 150) held from its origin but entered
  // 100 m from it, where its tangent has turned 100^2 / (2 200^2) = 0.125
  // from its axis, so that its axis runs at 0.2 - 0.125 = 0.075. The gap
  // straight must leave the arc's end along 0.2 and meet the clothoid where
  // its tangent has that direction.
  const double t = 0.2, ab = 200, sb = 100;
  const Pt j1 = ArcAt(100, 500, 500, t);  // end of the arc
  const Pt j2 = Along(j1, t, 80);         // end of the gap straight
  const Pt ob = ClothoidOrigin(j2, t, ab, sb);
  const double wb = t - sb * sb / (2 * ab * ab);
  ASSERT_NEAR(wb, 0.075, 1e-15);
  const Pt b1 = ClothoidAt(ob, wb, ab, ab * ab / 150);
  const Pt p0 = Along(j1, t, 40);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 150, 0, 0, 3, 3), Rec02a(2, 500, 500, 0, 100),
           Rec02a(3, 0, 0, 0), Rec02b(p0.x, 0, p0.y, 0, 1), Rec02a(4, 0, 150, ab),
           Rec02b(ob.x, b1.x, ob.y, b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 4u);
  const auto* e1 = run.Element(1);
  const auto* e3 = run.Element(3);
  const auto* e4 = run.Element(4);
  ASSERT_TRUE(e1 && e3 && e4);
  EXPECT_NEAR(e1->x2, 100, 0.002);
  EXPECT_NEAR(e1->s1 - e1->s0, 100, 0.002);
  EXPECT_NEAR(e3->x1, j1.x, 0.002);
  EXPECT_NEAR(e3->y1, j1.y, 0.002);
  EXPECT_NEAR(e3->s1 - e3->s0, 80, 0.002);
  EXPECT_NEAR(e4->x1, j2.x, 0.002);
  EXPECT_NEAR(e4->y1, j2.y, 0.002);
  EXPECT_NEAR(e4->s1 - e4->s0, ab * ab / 150 - sb, 0.002);
}

TEST(GapEndToEnd, RadiusFoundWithATransitionAfterTheArcOnly) {
  // Straight 1 along x to (100, 0); arc 2 of radius 300 (sought from a
  // first guess of 280 through a point on it) turning 0.6; transition 3
  // (A = 150) from radius 300 to the straight, 150^2 / 300 = 75 m long and
  // turning 75 / 600 = 0.125; straight 4 held beyond it. The transition
  // must follow the radius that the arc converges to.
  const double r = 300, turn = 0.6, a = 150;
  double t = 0;
  const Pt t1{100, 0};
  const Pt p0 = ArcAt(100, r, r, turn / 2);
  const Pt e1 = ArcAt(100, r, r, turn);
  t = turn;
  const Pt e2 = LayElement(e1, t, 1 / r, 0, a * a / r);
  ASSERT_NEAR(t, turn + 0.125, 1e-12);
  const Pt b0 = Along(e2, t, -30), b1 = Along(e2, t, 200);
  E2eRun run;
  run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 150, 0, 0, 3, 3), Rec02a(2, 280, 280, 0, 0, 3),
           Rec02b(p0.x, 0, p0.y, 0, 3), Rec02a(3, 280, 0, a), Rec02a(4, 0, 0, 0),
           Rec02b(b0.x, b1.x, b0.y, b1.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 4u);
  const auto* e1r = run.Element(1);
  const auto* e2r = run.Element(2);
  const auto* e3r = run.Element(3);
  ASSERT_TRUE(e1r && e2r && e3r);
  EXPECT_NEAR(e1r->x2, t1.x, 0.002);
  EXPECT_NEAR(e2r->r1, r, 0.01);
  EXPECT_NEAR(e2r->s1 - e2r->s0, r * turn, 0.002);
  EXPECT_NEAR(e3r->r1, e2r->r2, 1e-6);  // no jump of curvature at the join
  EXPECT_NEAR(e3r->s1 - e3r->s0, a * a / r, 0.002);
  EXPECT_NEAR(e3r->x2, e2.x, 0.002);
  EXPECT_NEAR(e3r->y2, e2.y, 0.002);
}

TEST(GapEndToEnd, ARadiusThatChangesItsHandIsNoSolution) {
  // A generated stretch whose deflection the first radius's hand cannot
  // reach: the iteration ends on a radius of the other hand that passes
  // through the point, but the transitions, laid with their first hand,
  // turn against their own curvature. That is a failed iteration (message
  // 16), not a radius found.
  E2eRun run;
  run.Run({"02 1 - - - - -", "02 - 150.000000 - - - - - - 3 3", "02 2 - -149.626812 135.738390 - -",
           "02 3 -149.626812 -149.626812 - - 3.000000", "02 175.891263 - 47.138842 - - - - - 3 -",
           "02 4 -149.626812 - 135.738390 - -", "02 5 - - - - -",
           "02 370.381554 496.480595 165.073236 459.180414 - - - - 3 3"});
  EXPECT_GT(run.feeder.AskedCount(32191), 0);
  // The stretch is not placed: its first element is marked as such.
  ASSERT_FALSE(run.feeder.results.empty());
  EXPECT_EQ(run.feeder.results[0].substr(0, 27), "10       -1.000000000000000");
}
