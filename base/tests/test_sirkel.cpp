/*
 * Table-driven tests of circle and angle geometry. Most rows set the last-error cell to 99 and
 * fill the output points with (-1, -1) before the call. Each row then checks the return, the code
 * read back by SisteKode and the points, so a call that stores or writes nothing shows up. Circle
 * cases cover two circles and a line against a circle; angle cases cover folding into [0, 2π) and
 * the Mellom range test. Captured message boxes check the texts shown for bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Sirkel.h>
#include <base/B_Vinkel.h>
#include <base/WinQds.h>
#include "test_helpers.h"
#include <testsupport/capture_msgbox.h>

namespace {

const double k2Pi = 6.283185307179586;

// Centres 8 apart with radius 5 meet at x = 4, y = ±3, since 4² + 3² = 5². Within the 0.0009 band,
// 10.0005 gives the midpoint 5.00025 twice. Apart circles store 3, a centre differing only in z
// stores 2, and concentric circles of different radius store 1.
TEST(Sirkel, ToSirklerMedBeroringsbaand) {
  struct {
    double m2[3];
    double r1, r2;
    int resultat, kode;
    double s[2], e[2];
  } t[] = {
      {{8, 0, 0}, 5, 5, 1, 99, {4, -3}, {4, 3}},
      {{10, 0, 0}, 5, 5, 1, 99, {5, 0}, {5, 0}},
      // Inside the 0.0009 band the circles touch: one point, twice.
      {{10.0005, 0, 0}, 5, 5, 1, 99, {5.00025, 0}, {5.00025, 0}},
      {{10.002, 0, 0}, 5, 5, 0, 3, {-1, -1}, {-1, -1}},
      {{0, 0, 1}, 5, 5, 0, 2, {-1, -1}, {-1, -1}},
      {{0, 0, 0}, 5, 3, 0, 1, {-1, -1}, {-1, -1}},
  };
  for (const auto& c : t) {
    SCOPED_TRACE(c.m2[0]);
    DT_Punkt m1(0.0, 0.0, 0.0), m2(c.m2);
    DT_Double r1(c.r1), r2(c.r2);
    B_Sirkel a(&m1, &r1), b(&m2, &r2);
    DT_Punkt f(-1.0, -1.0, 0.0);
    B_Linje ut(&f, &f);
    WINQDS00_ErrCode(99);
    EXPECT_EQ(a.SkjaeringMed(&b, &ut), c.resultat);
    EXPECT_EQ(SisteKode(), c.kode);
    ForventPunkt(ut.StartPunkt(), c.s[0], c.s[1], 0);
    ForventPunkt(ut.SluttPunkt(), c.e[0], c.e[1], 0);
  }
}

// The line y = 3 crosses radius 5 at x = ±4, in the line's own direction, so reversing the line
// swaps the ends. y = 5 gives one point twice, y = 6 misses with code 2, and a zero-length line
// gives code 1.
TEST(Sirkel, LinjeOgSirkel) {
  DT_Punkt m(0.0, 0.0, 0.0);
  DT_Double r(5.0);
  B_Sirkel s(&m, &r);
  auto sjekk = [&](double x1, double y1, double x2, double y2, int res, int kode, double sx,
                   double sy, double ex, double ey) {
    DT_Punkt a(x1, y1, 0.0), b(x2, y2, 0.0), f(-1.0, -1.0, 0.0);
    B_Linje l(&a, &b), ut(&f, &f);
    WINQDS00_ErrCode(99);
    EXPECT_EQ(s.SkjaeringMed(&l, &ut), res);
    EXPECT_EQ(SisteKode(), kode);
    ForventPunkt(ut.StartPunkt(), sx, sy, 0);
    ForventPunkt(ut.SluttPunkt(), ex, ey, 0);
  };
  sjekk(-10, 3, 10, 3, 1, 99, -4, 3, 4, 3);
  sjekk(10, 3, -10, 3, 1, 99, 4, 3, -4, 3);
  sjekk(-10, 5, 10, 5, 1, 99, 0, 5, 0, 5);
  sjekk(-10, 6, 10, 6, 0, 2, -1, -1, -1, -1);
  sjekk(1, 1, 1, 1, 0, 1, -1, -1, -1, -1);
}

// A negative radius gives one box at construction but is kept, so the circumference is −2π.
TEST(Sirkel, NegativRadiusOgBuepunkter) {
  testsupport::CaptureMessageBox m;
  DT_Double r(-1.0);
  B_Sirkel s(nullptr, &r);
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Boxes()[0].text, "ERROR: Radius er mindre enn 0.0.");
  EXPECT_EQ(s.Radius()->Get(), -1.0);
  EXPECT_NEAR(s.Omkrets()->Get(), -k2Pi, kEps);

  DT_Punkt c(1.0, 2.0, 3.0);
  DT_Double r2(2.0);
  B_Sirkel k(&c, &r2);
  DT_Double v(kPi / 2), lengde(kPi), null(0.0);
  DT_Punkt p(0.0, 0.0, 0.0);
  // Angle π/2 on radius 2 around (1, 2, 3) gives (1, 4, 3), and VinkelIBuepunkt turns that point
  // back into π/2.
  EXPECT_EQ(k.BuepunktIVinkel(&v, &p), 1);
  ForventPunkt(&p, 1, 4, 3);
  DT_Double vut(0.0);
  EXPECT_EQ(k.VinkelIBuepunkt(&p, &vut), 1);
  EXPECT_NEAR(vut.Get(), kPi / 2, kEps);
  // Arc length π on radius 2 from angle 0 is a turn of π/2, the same point.
  EXPECT_EQ(k.BuepunktRelFraVinkel(&null, &lengde, &p), 1);
  ForventPunkt(&p, 1, 4, 3);
  EXPECT_NEAR(k.Diameter()->Get(), 4.0, kEps);

  // With radius 0, arc stepping returns 0, leaves the point alone and shows no new box.
  B_Sirkel null0(&c, &null);
  DT_Punkt urort(9.0, 9.0, 9.0);
  EXPECT_EQ(null0.BuepunktRelFraVinkel(&null, &lengde, &urort), 0);
  ForventPunkt(&urort, 9, 9, 9);
  EXPECT_EQ(m.Count(), 1u);
}

// −π/2 folds to 3π/2, and values within 5e-10 of 2π and tiny negatives fold to 0. NaN and
// ±infinity return 0 and store -1.
TEST(Vinkel, FoldingEnderOgsaaPaaUendeligOgNaN) {
  struct {
    double inn, ut;
  } t[] = {
      {-kPi / 2, 3 * kPi / 2}, {k2Pi, 0.0},    {k2Pi - 5e-10, 0.0},
      {7.0, 7.0 - k2Pi},       {-1e-300, 0.0}, {1e300, std::fmod(1e300, k2Pi)},
  };
  for (const auto& c : t) {
    SCOPED_TRACE(c.inn);
    B_Vinkel v(c.inn);
    EXPECT_EQ(v.InitMellom0og2PI(), 1);
    EXPECT_NEAR(v.Get(), c.ut, kEps);
    EXPECT_GE(v.Get(), 0.0);
    EXPECT_LT(v.Get(), k2Pi);
  }
  for (double d :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    B_Vinkel v(d);
    EXPECT_EQ(v.InitMellom0og2PI(), 0);
    EXPECT_EQ(SisteKode(), -1);
  }
}

TEST(Vinkel, Mellom) {
  DT_Double v1(0.5), v2(0.0);
  struct {
    double vinkel;
    int begge, resultat;
  } t[] = {
      {0.1, 0, 1}, {0.6, 0, 0}, {0.6, 1, 0}, {3.3, 1, 2}, {-1e-6, 0, 1}, {-2e-5, 0, 0}, {0.5, 0, 1},
  };
  for (const auto& c : t) {
    SCOPED_TRACE(c.vinkel);
    B_Vinkel v(c.vinkel);
    EXPECT_EQ(v.Mellom(&v1, &v2, c.begge), c.resultat);
  }
  // Mellom writes the folded angle back: −2e-5 becomes 2π − 2e-5.
  B_Vinkel v(-2e-5);
  v.Mellom(&v1, &v2, 0);
  EXPECT_NEAR(v.Get(), k2Pi - 2e-5, kEps);

  B_Vinkel nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nan.Mellom(&v1, &v2, 1), 0);

  testsupport::CaptureMessageBox m;
  // Each null limit returns 0 and shows one box.
  EXPECT_EQ(v.Mellom(nullptr, &v2, 0), 0);
  EXPECT_EQ(v.Mellom(&v1, nullptr, 0), 0);
  ASSERT_EQ(m.Count(), 2u);
  EXPECT_EQ(m.Boxes()[0].text, "ERROR: B_Vinkel::Mellom vink1=NULL.");
  EXPECT_EQ(m.Boxes()[1].text, "ERROR: B_Vinkel::Mellom vink2=NULL.");
}

}  // namespace
