/*
 * Tests B_Sirkel2 constructions that reset the circle itself: through three points, through two
 * points with a start direction, tangent points, fillets between lines, a line and a circle or two
 * circles, common tangents and radius change. Each case checks the return, the new centre and
 * radius, and SisteKode where a failure stores a code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Sirkel2.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <testsupport/capture_msgbox.h>
#include "test_helpers.h"

namespace {

B_Sirkel2 Sirkel(double x, double y, double r) {
  DT_Punkt m(x, y, 0.0);
  DT_Double rv(r);
  return B_Sirkel2(&m, &rv);
}

TEST(Sirkel2, GjennomTrePunkter) {
  B_Sirkel2 s = Sirkel(5, 5, 3);
  DT_Punkt a(0.0, 0.0, 0.0), b(1.0, 1.0, 0.0), c(2.0, 0.0, 0.0);
  // (0,0), (1,1) and (2,0) lie on the circle with centre (1,0) and radius 1. In reverse order they
  // return -1 with the same circle.
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&a, &b, &c), 1);
  ForventPunkt(&s, 1, 0, 0);
  EXPECT_NEAR(s.Radius()->Get(), 1.0, kEps);
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&c, &b, &a), -1);
  ForventPunkt(&s, 1, 0, 0);

  DT_Punkt a2(0.0, 0.0, 7.0), i1(1.0, 0.0, 0.0), h(0.0, 0.0, 5.0);
  // Points differing only in z return -2 and radius 0. Collinear points, or one point off the
  // plane, return 0, and a null point returns -5.
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&a, &a2, &c), -2);
  EXPECT_EQ(s.Radius()->Get(), 0.0);
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&a, &i1, &c), 0);
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&a, &b, &h), 0);
  EXPECT_EQ(s.SirkelGjennomTrePunkter(&a, &b, nullptr), -5);
}

TEST(Sirkel2, GjennomToPunkterMedRetning) {
  B_Sirkel2 s = Sirkel(0, 0, 0);
  DT_Punkt p1(0.0, 0.0, 0.0), p2(1.0, 1.0, 0.0), p3(1.0, -1.0, 0.0), p4(5.0, 0.0, 0.0);
  DT_Double retning(0.0), r(0.0);
  // Leaving (0,0) along x towards (1,1) gives centre (0,1) and radius 1, with -1 returned and r =
  // −1. The mirrored point (1,−1) returns 1 with centre (0,−1).
  EXPECT_EQ(s.SirkelGjennomToPunkterMedRetning(&p1, &p2, &retning, &r), -1);
  ForventPunkt(&s, 0, 1, 0);
  EXPECT_NEAR(s.Radius()->Get(), 1.0, kEps);
  EXPECT_NEAR(r.Get(), -1.0, kEps);
  EXPECT_EQ(s.SirkelGjennomToPunkterMedRetning(&p1, &p3, &retning, &r), 1);
  ForventPunkt(&s, 0, -1, 0);
  // A point straight ahead allows no circle (0, code 1); a null point stores code -1.
  EXPECT_EQ(s.SirkelGjennomToPunkterMedRetning(&p1, &p4, &retning, &r), 0);
  EXPECT_EQ(SisteKode(), 1);
  EXPECT_EQ(s.SirkelGjennomToPunkterMedRetning(nullptr, &p4, &retning, &r), 0);
  EXPECT_EQ(SisteKode(), -1);
}

TEST(Sirkel2, TangentpunkterOgAvrundinger) {
  B_Sirkel2 s = Sirkel(0, 0, 10);
  DT_Punkt p(0.0, 0.0, 0.0);
  DT_Double a0(0.0), a90(kPi / 2), a120(2 * kPi / 3);
  // Directions 0 and π/2 give tangent points (10,0) and (0,10).
  B_Linje* t = s.TangentPunkter(&p, &a0, &a90);
  ForventPunkt(t->StartPunkt(), 10, 0, 0);
  ForventPunkt(t->SluttPunkt(), 0, 10, 0);
  t = s.TangentPunkter(&p, &a0, &a120);
  EXPECT_NEAR(t->StartPunkt()->Get()[0], 5.773502691896259, kEps);

  // Fillet between two lines, bend to the left and to the right.
  DT_Punkt l1a(-10.0, 0.0, 0.0), o(0.0, 0.0, 0.0), opp(0.0, 10.0, 0.0), ned(0.0, -10.0, 0.0);
  B_Linje L1(&l1a, &o), L2(&o, &opp), L3(&o, &ned), ut(nullptr, nullptr);
  DT_Double r2(2.0);
  // A radius-2 fillet between the line along x into the origin and the line up from it touches at
  // (−2,0) and (0,2), with centre (−2,2).
  EXPECT_EQ(s.SirkelMellomLinjer(&L1, &L2, &r2, &ut), 1);
  ForventPunkt(ut.StartPunkt(), -2, 0, 0);
  ForventPunkt(ut.SluttPunkt(), 0, 2, 0);
  ForventPunkt(&s, -2, 2, 0);
  EXPECT_NEAR(s.Radius()->Get(), 2.0, kEps);
  EXPECT_EQ(s.SirkelMellomLinjer(&L1, &L3, &r2, &ut), 1);
  ForventPunkt(ut.StartPunkt(), -2, 0, 0);
  ForventPunkt(ut.SluttPunkt(), 0, -2, 0);
  ForventPunkt(&s, 2, -2, 0);
  B_Linje parallell(&opp, &opp);
  // A line with itself returns 0 and stores code 1.
  EXPECT_EQ(s.SirkelMellomLinjer(&L1, &L1, &r2, &ut), 0);
  EXPECT_EQ(SisteKode(), 1);
}

TEST(Sirkel2, AvrundingMotLinjeOgSirkel) {
  DT_Punkt g1(-20.0, -5.0, 0.0), g2(20.0, -5.0, 0.0);
  B_Linje G(&g1, &g2), ut(nullptr, nullptr);
  {
    B_Sirkel2 s = Sirkel(0, 0, 10);
    B_Sirkel K(nullptr, nullptr);
    DT_Double r(2.0);
    // The fillet centre sits 2 above the line and 10 − 2 = 8 from the origin, so x = −√(64 − 9) =
    // −√55. The circle contact is the centre scaled by 10/8.
    EXPECT_EQ(s.SirkelMellomLinjeOgSirkel(&G, &K, &r, &ut), 1);
    ForventPunkt(&K, -std::sqrt(55.0), -3, 0);
    ForventPunkt(ut.StartPunkt(), -std::sqrt(55.0) * 1.25, -3.75, 0);
    ForventPunkt(ut.SluttPunkt(), -std::sqrt(55.0), -5, 0);
    EXPECT_NEAR(K.Radius()->Get(), 2.0, kEps);
  }
  {
    B_Sirkel2 s = Sirkel(0, 0, 1);
    B_Sirkel K(nullptr, nullptr);
    DT_Double r(10.0);
    // The radius-10 fillet encloses the unit circle: its centre is 10 − 1 = 9 from the origin, so
    // x = −√(81 − 25) = −√56.
    EXPECT_EQ(s.SirkelMellomLinjeOgSirkel(&G, &K, &r, &ut), 1);
    ForventPunkt(&K, -std::sqrt(56.0), 5, 0);
    ForventPunkt(ut.SluttPunkt(), -std::sqrt(56.0), -5, 0);
    ForventPunkt(ut.StartPunkt(), -std::sqrt(56.0) + 10 * std::sqrt(56.0) / 9, 5 - 50.0 / 9, 0);
  }
  {
    DT_Punkt f1(-20.0, -50.0, 0.0), f2(20.0, -50.0, 0.0);
    B_Linje fjern(&f1, &f2);
    B_Sirkel2 s = Sirkel(0, 0, 10);
    DT_Punkt k0(3.0, 4.0, 0.0);
    DT_Double r(2.0);
    B_Sirkel K(&k0, &r);
    EXPECT_EQ(s.SirkelMellomLinjeOgSirkel(&fjern, &K, &r, nullptr), 0);
    ForventPunkt(&K, 3, 4, 0);
  }
}

TEST(Sirkel2, FellesTangenterOgRadiusendring) {
  B_Sirkel2 s = Sirkel(0, 0, 2);
  B_Sirkel2 a = Sirkel(10, 0, 1);
  B_Linje t1(nullptr, nullptr), t2(nullptr, nullptr);
  // For outer tangents, cos = (2 − 1)/10 = 0.1, giving contacts at x = 0.2 and 10.1. For inner
  // tangents, cos = (2 + 1)/10 = 0.3, giving 0.6 and 9.7 on opposite sides.
  EXPECT_EQ(s.YtreTangenter(&a, &t1, &t2), 1);
  ForventPunkt(t1.StartPunkt(), 0.2, -std::sqrt(4 - 0.04), 0);
  ForventPunkt(t1.SluttPunkt(), 10.1, -std::sqrt(1 - 0.01), 0);
  ForventPunkt(t2.StartPunkt(), 0.2, std::sqrt(4 - 0.04), 0);
  EXPECT_EQ(s.IndreTangenter(&a, &t1, &t2), 1);
  ForventPunkt(t1.StartPunkt(), 0.6, -std::sqrt(4 - 0.36), 0);
  ForventPunkt(t1.SluttPunkt(), 9.7, std::sqrt(1 - 0.09), 0);

  B_Sirkel2 samme = Sirkel(0, 0, 1);
  // Concentric circles, or a circle inside, return 0; u1 still reads (0,0,0).
  EXPECT_EQ(s.YtreTangenter(&samme, &t1, &t2), 0);
  B_Sirkel2 inni = Sirkel(0.5, 0, 0.5);
  B_Linje u1(nullptr, nullptr);
  EXPECT_EQ(s.YtreTangenter(&inni, &u1, nullptr), 0);
  ForventPunkt(u1.StartPunkt(), 0, 0, 0);

  DT_Double minus(-2.0), pluss(1.0);
  // Adding −2 to radius 2 is refused and the radius stays 2. Null is refused too, and +1 gives 3.
  EXPECT_EQ(s.EndreRadius(&minus), 0);
  EXPECT_EQ(s.Radius()->Get(), 2.0);
  EXPECT_EQ(s.EndreRadius(nullptr), 0);
  EXPECT_EQ(s.EndreRadius(&pluss), 1);
  EXPECT_EQ(s.Radius()->Get(), 3.0);

  // Fillet touching two circles from outside: the centre right of M1->M2.
  B_Sirkel2 f = Sirkel(0, 0, 1);
  B_Sirkel2 c1 = Sirkel(0, 0, 2), c2 = Sirkel(6, 0, 2);
  // Radius 1 plus 2 puts the centre 3 from both (0,0) and (6,0), so at (3,0), with contacts (2,0)
  // and (4,0).
  EXPECT_EQ(f.SirkelMellomSirkler(&c1, &c2, 2, &t1), 1);
  ForventPunkt(&f, 3, -0, 0, 1e-6);
  ForventPunkt(t1.StartPunkt(), 2, 0, 0, 1e-6);
  ForventPunkt(t1.SluttPunkt(), 4, 0, 0, 1e-6);
}

TEST(Sirkel2, NegativRadiusMeldesToGanger) {
  testsupport::CaptureMessageBox m;
  // Building a negative-radius B_Sirkel2 shows two boxes.
  B_Sirkel2 s = Sirkel(0, 0, -1);
  EXPECT_EQ(m.Count(), 2u);
}

}  // namespace
