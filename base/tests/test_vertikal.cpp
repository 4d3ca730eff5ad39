/*
 * Checks the circle and parabola routines of B_Sirkel2 that round a bend given by three points,
 * and the routines that cut the arc with a line of fixed x or y. Each case uses round numbers, so
 * the expected tangent points, centres and radii follow from plain plane geometry. The routines
 * report failure through SisteKode(), and the tests check that code next to the results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <base/B_Linje.h>
#include <base/B_Sirkel2.h>
#include <base/WinQds.h>
#include "test_helpers.h"

namespace {

TEST(Vertikal, SirkelIKnekkpunkt) {
  for (int settSenter : {1, 0}) {
    SCOPED_TRACE(settSenter);
    DT_Punkt gammelt(-5.0, -5.0, 0.0);
    DT_Double r0(1.0);
    B_Sirkel2 s(&gammelt, &r0);
    DT_Punkt p1(0.0, 0.0, 0.0), p2(100.0, 0.0, 0.0), p3(200.0, 100.0, 0.0);
    DT_Double r(100.0), vinkel(0.0);
    B_Linje ut(nullptr, nullptr);
    B_Sirkel* res = s.SirkelIKnekkpunkt(&r, &p1, &p2, &p3, &ut, settSenter, 0, &vinkel);
    // The legs turn by 45°, so the tangent length is 100·tan(22.5°) ≈ 41.42, giving tangent points
    // at x = 100 − 41.42 and at 41.42 along the second leg: 100 + 41.42·cos45° ≈ 129.29, 29.29.
    ForventPunkt(ut.StartPunkt(), 58.5786437626905, 0, 0);
    ForventPunkt(ut.SluttPunkt(), 129.28932188134524, 29.289321881345245, 0);
    ForventPunkt(s.Linje()->StartPunkt(), 58.5786437626905, 0, 0);
    ForventPunkt(res, 58.5786437626905, 100, 0);
    EXPECT_NEAR(res->Radius()->Get(), 100.0, kEps);
    // 2.356… is 3π/4, that is 180° less the 45° turn between the legs.
    EXPECT_NEAR(vinkel.Get(), 2.356194490192345, kEps);
    // Only when settSenter is set does the fitted centre overwrite the circle's own centre;
    // otherwise the circle keeps (−5, −5).
    if (settSenter)
      ForventPunkt(&s, 58.5786437626905, 100, 0);
    else
      ForventPunkt(&s, -5, -5, 0);
  }
  // Bend to the right, and a negative radius taken by its size.
  B_Sirkel2 s(nullptr, nullptr);
  DT_Punkt p1(0.0, 0.0, 0.0), p2(100.0, 0.0, 0.0), p3(200.0, -100.0, 0.0);
  DT_Double r(-100.0);
  B_Sirkel* res = s.SirkelIKnekkpunkt(&r, &p1, &p2, &p3, nullptr, 1, 0, nullptr);
  ForventPunkt(res, 58.5786437626905, -100, 0);
  EXPECT_NEAR(res->Radius()->Get(), 100.0, kEps);
  // With a null first point the call is expected to return the same circle pointer as the call
  // before.
  EXPECT_EQ(s.SirkelIKnekkpunkt(&r, nullptr, &p2, &p3, nullptr, 1, 0, nullptr), res);
}

TEST(Vertikal, StorsteSirkelIKnekkpunkt) {
  B_Sirkel2 s(nullptr, nullptr);
  DT_Punkt p1(0.0, 0.0, 0.0), p2(200.0, 100.0, 0.0), p3(100.0, 0.0, 0.0);
  // The shorter leg, from p1 to p3, is 100 long, so the largest radius is 100/tan(22.5°) ≈ 241.42,
  // which puts the centre above p1. p2 is moved back to the tangent point 100 along the second
  // leg.
  B_Sirkel* res = s.StorsteSirkelIKnekkpunkt(&p1, &p2, &p3, 1);
  EXPECT_EQ(SisteKode(), 0);
  ForventPunkt(&p2, 170.71067811865476, 70.71067811865474, 0);
  EXPECT_NEAR(res->Radius()->Get(), 241.42135623730954, kEps);
  ForventPunkt(res, 0, 241.42135623730954, 0, 1e-8);
  ForventPunkt(&s, 0, 241.42135623730954, 0, 1e-8);

  B_Sirkel2 t(nullptr, nullptr);
  DT_Punkt q1(0.0, 0.0, 0.0), q2(200.0, 0.0, 0.0), q3(100.0, 0.0, 0.0);
  B_Sirkel* r2 = t.StorsteSirkelIKnekkpunkt(&q1, &q2, &q3, 1);
  // All three points lie on the x axis, so no circle fits: code 1, radius 0, and q2 is left in
  // place.
  EXPECT_EQ(SisteKode(), 1);
  EXPECT_EQ(r2->Radius()->Get(), 0.0);
  ForventPunkt(&q2, 200, 0, 0);
  ForventPunkt(t.Linje()->SluttPunkt(), 200, 0, 0);
  t.StorsteSirkelIKnekkpunkt(&q1, nullptr, &q3, 1);
  EXPECT_EQ(SisteKode(), -1);
}

TEST(Vertikal, TilpassParabelFeilkoder) {
  B_Sirkel2 s(nullptr, nullptr);
  DT_Double r(100.0);
  s.Radius(&r);
  DT_Punkt v(0.0, 0.0, 0.0), a(10.0, 1.0, 0.0), b(20.0, 2.0, 0.0), c(-10.0, -1.0, 0.0);
  s.Linje()->StartPunkt(&a);
  s.Linje()->SluttPunkt(&b);
  EXPECT_EQ(s.TilpassParabel(&v, nullptr), 0);
  // a and b lie on the same side of v on one line: code 1. With c on the other side, still on that
  // line, the code is 2.
  EXPECT_EQ(SisteKode(), 1);
  s.Linje()->StartPunkt(&c);
  EXPECT_EQ(s.TilpassParabel(&v, nullptr), 0);
  EXPECT_EQ(SisteKode(), 2);
  EXPECT_EQ(s.TilpassParabel(nullptr, nullptr), 0);
  EXPECT_EQ(SisteKode(), -1);
}

TEST(Vertikal, ParabelTilpasningGirTangentpunkter) {
  // Grades 0.01 and -0.01 with R 5000: tangent length 50, measured along the
  // legs from the vertex.
  B_Sirkel2 s(nullptr, nullptr);
  DT_Punkt p1(0.0, 0.0, 0.0), p2(100.0, 1.0, 0.0), p3(200.0, 0.0, 0.0);
  DT_Double r(5000.0), vinkel(0.0);
  B_Linje ut(nullptr, nullptr);
  s.SirkelIKnekkpunkt(&r, &p1, &p2, &p3, &ut, 0, 1, &vinkel);
  // k is the cosine of a leg with grade 0.01, so 50·k and 0.5·k are the x and y parts of 50 m
  // along the leg.
  const double k = 1 / std::sqrt(1.0001);
  ForventPunkt(ut.StartPunkt(), 100 - 50 * k, 1 - 0.5 * k, 0, 1e-9);
  ForventPunkt(ut.SluttPunkt(), 100 + 50 * k, 1 - 0.5 * k, 0, 1e-9);
}

TEST(Vertikal, BuepunkterIX) {
  DT_Punkt m(0.0, 10.0, 0.0), t1(-6.0, 2.0, 0.0), t2(6.0, 2.0, 0.0);
  DT_Double r(10.0);
  B_Sirkel2 s(&m, &r);
  s.Linje()->StartPunkt(&t1);
  s.Linje()->SluttPunkt(&t2);
  B_Linje ut(nullptr, nullptr);
  DT_Double x0(0.0), x8(8.0), x20(20.0);
  // At x = 0 the circle about (0, 10) with radius 10 is cut at y = 0 and y = 20. At x = 8 it is
  // cut at 10 ± 6, and x = 20 misses it.
  EXPECT_EQ(s.BuepunkterIX(&x0, &ut), 1);
  ForventPunkt(ut.StartPunkt(), 0, 0, 0);
  ForventPunkt(ut.SluttPunkt(), 0, 20, 0);
  EXPECT_EQ(s.BuepunkterIX(&x8, &ut), 4);
  EXPECT_EQ(s.BuepunkterIX(&x20, &ut), 0);
  EXPECT_EQ(s.BuepunkterIX(nullptr, &ut), 0);
  DT_Double y2(2.0);
  // y = 2 meets the circle at x = ±6, which are exactly the two tangent points.
  EXPECT_EQ(s.BuepunkterIY(&y2, &ut), 3);
  ForventPunkt(ut.StartPunkt(), -6, 2, 0);
}

}  // namespace
