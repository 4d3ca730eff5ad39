// The horizontal design calculation over a set given in the test: a row
// for each branch of the cases, the marker handling and the failures.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "normcheck_test.h"

using normcheck_test::FillSet;
using normcheck_test::TestServer;

namespace {

// The in/out values of one CalculateHor call; Calculate copies them into the value types and back.
struct Values {
  int h1, h2;
  double R1, R2, A, L, V;
};

// One case: the case number, the inputs, the result code expected, and the outputs expected. A has
// no expected output, because the loop checks that it comes back unchanged.
struct Row {
  const char* name;
  int kind;
  int h1, h2;
  double R1, R2, A, L, V;
  int result;
  int outH1, outH2;
  double outR1, outR2, outL, outV;
};

// kind is passed by address, and every value is copied back into v afterwards, so the caller sees
// each change the calculation made. The cant base is left out unless it is given.
int Calculate(TestServer& s, int kind, Values& v, DT_Double* cantBase = nullptr) {
  DT_Int h1(v.h1), h2(v.h2);
  DT_Double r1(v.R1), r2(v.R2), a(v.A), l(v.L), speed(v.V);
  const int r = s.CalculateHor(&kind, &h1, &h2, &r1, &r2, &a, &l, &speed, cantBase);
  v = {h1.Get(), h2.Get(), r1.Get(), r2.Get(), a.Get(), l.Get(), speed.Get()};
  return r;
}

}  // namespace

TEST(CalculateHor, ABranchOfEachCase) {
  // The markers are 999 for an unknown cant, 999999 for an unknown speed, length or radius, and
  // -999999 for no length; 999998 as A selects ImaxKP. For example, "straight: speed from length"
  // gives 62/0.6 ≈ 103.3, rounded up to 105. In "arc C: the alternative deficiency", ImaxKP 130
  // replaces the band's 100, so the speed rises from 100 to 105.
  const Row rows[] = {
      {"straight: speed from length", 1, 0, 0, 0, 0, 0, 62, 999999, 18, 0, 0, 0.000000, 0.000000,
       62.000000, 105.000000},
      {"straight: length from speed", 1, 0, 0, 0, 0, 0, 999999, 100, 19, 0, 0, 0.000000, 0.000000,
       60.000000, 100.000000},
      {"straight: both given", 1, 0, 0, 0, 0, 0, 62, 100, -10, 0, 0, 0.000000, 0.000000, 62.000000,
       100.000000},
      {"straight: both unknown", 1, 0, 0, 0, 0, 0, 999999, 999999, -10, 0, 0, 0.000000, 0.000000,
       999999.000000, 999999.000000},
      {"arc A: radius and cant, below the dimensioning speed", 2, 999, 0, 999999, 0, 0, 999999, 100,
       -9, 150, 0, 472.000000, 0.000000, 60.000000, 100.000000},
      {"arc A: a given length below 0", 2, 999, 0, 999999, 0, 0, -999999, 100, -902, 150, 0,
       472.000000, 0.000000, -999999.000000, 100.000000},
      {"arc A: radius and cant", 2, 999, 0, 999999, 0, 0, 50, 130, 9, 150, 0, 767.000000, 0.000000,
       50.000000, 130.000000},
      {"arc A: radius for a cant", 2, 100, 0, 999999, 0, 0, 999999, 100, 1, 100, 0, 590.000000,
       2517.333333, 60.000000, 100.000000},
      {"arc B: radius and speed unknown", 2, 0, 0, 999999, 0, 0, 999999, 999999, -20, 0, 0,
       999999.000000, 0.000000, 999999.000000, 999999.000000},
      {"arc C: speed without length", 2, 100, 0, 600, 0, 0, -999999, 999999, 4, 100, 0, 600.000000,
       0.000000, -999999.000000, 100.000000},
      {"arc C: the alternative deficiency", 2, 100, 0, 600, 0, 999998, -999999, 999999, 4, 100, 0,
       600.000000, 0.000000, -999999.000000, 105.000000},
      {"arc C: speed and length", 2, 100, 0, 600, 0, 0, 999999, 999999, 5, 100, 0, 600.000000,
       0.000000, 60.000000, 100.000000},
      {"arc C: speed with a given length", 2, 100, 0, 600, 0, 0, 62, 999999, 3, 100, 0, 600.000000,
       0.000000, 62.000000, 100.000000},
      {"arc D: cant and speed without length", 2, 999, 0, 600, 0, 0, -999999, 999999, 8, 150, 150,
       600.000000, 0.000000, -999999.000000, 110.000000},
      {"arc D: cant, speed and length", 2, 999, 0, 3000, 0, 0, 999999, 999999, 7, 0, 126,
       3000.000000, 0.000000, 72.000000, 120.000000},
      {"arc D: the length limits the speed", 2, 999, 0, 600, 0, 0, 62, 999999, 6, 116, 150,
       600.000000, 0.000000, 62.000000, 105.000000},
      {"arc D: a short length on a large radius", 2, 999, 0, 3000, 0, 0, 50, 999999, 6, 0, 126,
       3000.000000, 0.000000, 50.000000, 85.000000},
      {"arc E: the cant for radius and speed", 2, 999, 0, 600, 0, 0, 999999, 100, 2, 96, 150,
       600.000000, 0.000000, 60.000000, 100.000000},
      {"arc E: nothing to solve", 2, 50, 0, 600, 0, 0, 999999, 100, -20, 50, 0, 600.000000,
       0.000000, 999999.000000, 100.000000},
      {"case 4", 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.000000, 0.000000, 0.000000, 0.000000},
      {"transition A: both cants", 3, 0, 100, 0, 600, 0, 999999, 999999, 17, 0, 100, 0.000000,
       600.000000, 60.386473, 100.000000},
      {"transition A: cants unknown", 3, 999, 999, 0, 600, 0, 999999, 999999, 15, 0, 150, 0.000000,
       600.000000, 99.637681, 110.000000},
      {"transition B: length for a speed", 3, 0, 80, 0, 600, 0, 999999, 120, 11, 0, 80, 0.000000,
       600.000000, 123.151515, 120.000000},
      {"transition C: an unknown cant", 3, 999, 0, 600, 0, 0, 999999, 100, 16, 150, 0, 600.000000,
       0.000000, 90.579710, 100.000000},
      {"transition C: the speed exceeds a given cant's", 3, 999, 20, 600, 3000, 0, 999999, 150, 1,
       150, 20, 600.000000, 3000.000000, 169.696970, 150.000000},
      {"transition D: both cants given", 3, 0, 100, 0, 600, 0, 100, 100, -30, 0, 100, 0.000000,
       600.000000, 100.000000, 100.000000},
      {"transition D: cants from length and speed", 3, 999, 0, 600, 0, 0, 100, 100, 12, 0, 0,
       600.000000, 0.000000, 100.000000, 100.000000},
      {"transition D: the rate limit of an unknown radius", 3, 999, 0, 999999, 600, 0, 100, 150, 12,
       311, 110, 999999.000000, 600.000000, 100.000000, 150.000000},
      {"transition E: speed for a length", 3, 0, 100, 0, 600, 0, 100, 999999, 13, 0, 100, 0.000000,
       600.000000, 100.000000, 115.000000},
      {"transition F: the cant adjusted", 3, 0, 999, 0, 600, 0, 150, 999999, 14, 0, 35, 0.000000,
       600.000000, 150.000000, 120.000000},
      {"transition F: a length shorter than the ramp", 3, 0, 999, 0, 600, 0, 10, 999999, 14, 0, 20,
       0.000000, 600.000000, 10.000000, 55.000000},
      {"transition F: equal radii", 3, 999, 0, 600, 600, 0, 100, 999999, -1129, 150, 0, 600.000000,
       600.000000, 100.000000, 70.000000},
      {"two radii A: cant and speed", 5, 999, 0, 600, 1200, 0, 999999, 999999, 23, 150, 0,
       600.000000, 1200.000000, 96.000000, 160.000000},
      {"two radii A: reverse curves carry no cant", 5, 999, 0, 600, -1200, 0, 999999, 100, 20, 0, 0,
       600.000000, -1200.000000, 60.000000, 100.000000},
      {"two radii A: the cant for a speed", 5, 999, 0, 600, 1200, 0, 999999, 160, 20, 141, 0,
       600.000000, 1200.000000, 96.000000, 160.000000},
      {"two radii B: reverse curves limit the speed", 5, 100, 0, 600, -1200, 0, 999999, 999999, 21,
       100, 0, 600.000000, -1200.000000, 36.000000, 60.000000},
      {"two radii B: speed with a given length", 5, 100, 0, 600, 1200, 0, 100, 999999, 21, 100, 0,
       600.000000, 1200.000000, 100.000000, 100.000000},
      {"two radii B: the first radius for a speed", 5, 0, 0, 999999, 1200, 0, 999999, 100, 22, 0, 0,
       566.400003, 1200.000000, 60.000000, 100.000000},
      {"two radii B: nothing to solve", 5, 0, 0, 600, 1200, 0, 999999, 100, -50, 0, 0, 600.000000,
       1200.000000, 999999.000000, 100.000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new server with the full set is made for each row, so a speed or cant base changed by one
    // row cannot reach the next.
    TestServer s;
    FillSet(s);
    Values v{row.h1, row.h2, row.R1, row.R2, row.A, row.L, row.V};
    EXPECT_EQ(Calculate(s, row.kind, v), row.result);
    EXPECT_EQ(v.h1, row.outH1);
    EXPECT_EQ(v.h2, row.outH2);
    EXPECT_NEAR(v.R1, row.outR1, 1e-6);
    EXPECT_NEAR(v.R2, row.outR2, 1e-6);
    EXPECT_NEAR(v.L, row.outL, 1e-6);
    EXPECT_NEAR(v.V, row.outV, 1e-6);
    // A is an input only; it must come back exactly as given.
    EXPECT_EQ(v.A, row.A);
  }
}

TEST(CalculateHor, NoCantOpensTheRadiusRange) {
  // Without a cant excess band above the cant, no radius range is ever
  // open: the cant is lowered down to -1 and the last values tried stay.
  TestServer s;
  FillSet(s);
  TestServer::SetBands(s.ERad, s.Emax, {600, 50, 0, 0, 0, 0});
  Values v{999, 0, 999999, 0, 0, 999999, 200};
  EXPECT_EQ(Calculate(s, 2, v), 9);
  EXPECT_EQ(v.h1, -1);
  // h = −1 with the third deficiency band (120) gives 11.8·200²/121 ≈ 3901. This is past the
  // bounds 600 and 1200, so the third band is the one that holds it.
  EXPECT_NEAR(v.R1, 11.8 * 40000 / 121, 1e-9);
  // The length is b·V = 0.6·200.
  EXPECT_NEAR(v.L, 120.0, 1e-9);
}

// Two radii equally large (either hand) have no resulting radius: the case
// fails and leaves every value as it was, never a speed of infinity.
TEST(CalculateHor, TwoEqualRadiiGiveNoInfiniteSpeed) {
  TestServer s;
  FillSet(s);
  // −500 and 500 + 1e-12 check that the hand of the arc and a difference within the tolerance also
  // count as equal radii.
  for (const double r2 : {500.0, -500.0, 500.0 + 1e-12}) {
    for (const double speed : {999999.0, 100.0}) {
      SCOPED_TRACE(testing::Message() << r2 << " " << speed);
      Values v{999, 0, 500, r2, 0, 999999, speed};
      EXPECT_EQ(Calculate(s, 5, v), -2040);
      EXPECT_EQ(v.h1, 999);
      EXPECT_EQ(v.V, speed);
      EXPECT_EQ(v.L, 999999.0);
    }
  }
}

// The search for the largest usable cant steps down a millimetre at a
// time from the largest cant: one beyond any railway's is refused at once
// (it took most of a minute for INT_MAX); one of a metre is still searched.
TEST(CalculateHor, ALargestCantBeyondAnyRailwaysIsRefused) {
  TestServer s;
  FillSet(s);
  // INT_MAX and 1001 both lie above kLargestPossibleCant. Each is refused with -910 before any
  // search, and every value stays as it was.
  for (const int hmax : {INT_MAX, 1001}) {
    SCOPED_TRACE(hmax);
    s.hmax.Init(hmax);
    Values v{999, 0, 999999, 0, 0, 999999, 100};
    EXPECT_EQ(Calculate(s, 2, v), -910);
    EXPECT_EQ(v.h1, 999);
    EXPECT_EQ(v.R1, 999999.0);
  }
  // 1000 is the limit itself, so the search runs. The test pins only the size of the result code,
  // not its sign, and a cant no higher than 1000.
  s.hmax.Init(1000);
  Values v{999, 0, 999999, 0, 0, 999999, 100};
  EXPECT_EQ(std::abs(Calculate(s, 2, v)), 9);
  EXPECT_LE(v.h1, 1000);
}

TEST(CalculateHor, FailuresAndCantBase) {
  TestServer s;
  FillSet(s);
  int kind = 1;
  DT_Int h(0);
  DT_Double d(0.0);
  // Both a missing length and a missing case number give -1.
  EXPECT_EQ(s.CalculateHor(&kind, &h, &h, &d, &d, &d, nullptr, &d, nullptr), -1);
  EXPECT_EQ(s.CalculateHor(nullptr, &h, &h, &d, &d, &d, &d, &d, nullptr), -1);

  // A given cant base is stored in mm first; none leaves it.
  Values v{0, 0, 0, 0, 0, 62, 999999};
  // 1.4359 m is stored as 1435 mm: truncated, not rounded.
  DT_Double base(1.4359);
  EXPECT_EQ(Calculate(s, 1, v, &base), 18);
  EXPECT_EQ(s.GetCantBase(), 1435);
  // v still holds L = 62 and V = 105 from the first call, so with both given the straight case
  // gives -10. The stored base stays.
  EXPECT_EQ(Calculate(s, 1, v), -10);
  EXPECT_EQ(s.GetCantBase(), 1435);
  DT_Double huge(1e10);
  // A base of 1e10 mm does not fit an int. It gives -2 and keeps 1435.
  EXPECT_EQ(Calculate(s, 1, v, &huge), -2);
  EXPECT_EQ(s.GetCantBase(), 1435);

  // Other case numbers change nothing.
  for (int kind : {0, 4, 6, -1}) {
    SCOPED_TRACE(kind);
    Values w{1, 2, 3, 4, 5, 6, 7};
    // 0 is returned and every value is left as it was.
    EXPECT_EQ(Calculate(s, kind, w), 0);
    EXPECT_EQ(w.h1, 1);
    EXPECT_EQ(w.V, 7.0);
  }
}

TEST(CalculateHor, ASpeedSearchThatFailsStopsTheCalculation) {
  // No rate limit: the speed for the transition length cannot be found, and
  // the calculation stops instead of listing a speed that misses it.
  TestServer s;
  FillSet(s);
  // With a dImax of 0 the speed search for the transition cannot match any length.
  s.dImax.Init(0);
  Values v{0, 100, 0, 600, 0, 100, 999999};
  EXPECT_EQ(Calculate(s, 3, v), -1310);
  // The speed keeps its unknown marker instead of taking a searched value.
  EXPECT_EQ(v.V, 999999.0);
}

TEST(CalculateHor, SolversLeftToThemselves) {
  TestServer s;
  FillSet(s);
  // Variant_2: the largest cant is below the cant the speed needs.
  DT_Int h1(0), h2(0);
  DT_Double r(300.0), l(999999.0), v(142.0);
  EXPECT_EQ(s.Variant_2(&h1, &h2, &r, &l, &v), -3);
  // The speed is rounded down to a multiple of 5: 142 becomes 140.
  EXPECT_EQ(v.Get(), 140.0);
  EXPECT_EQ(h2.Get(), 100);  // (300 - 100) * 0.5
  // The cant needed at 140 km/h on 300 m, less the first deficiency band (100, since 300 ≤ 600),
  // comes to about 670. This is above the largest cant of 100, hence -3.
  EXPECT_EQ(h1.Get(), static_cast<int>(11.8 * 19600 / 300 - 100));
  // A missing cant returns -1.
  EXPECT_EQ(s.Variant_2(nullptr, &h2, &r, &l, &v), -1);

  // Variant_14: the speed rises in 5 km/h steps while the cant needed stays
  // below the cant allowed.
  DT_Int limit(150);
  DT_Double len(100.0), rad(600.0), speed(0.0);
  // Starting from 0 with a cant limit of 150, the speed ends at a multiple of 5, no higher than
  // the dimensioning speed of 120.
  EXPECT_EQ(s.Variant_14(&h1, &h2, &len, &rad, &speed, &limit), 1);
  EXPECT_GE(speed.Get(), 5.0);
  EXPECT_LE(speed.Get(), 120.0);
  EXPECT_EQ(std::fmod(speed.Get(), 5.0), 0.0);
}
