// The railway alignment formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <trackbase/CqRailwayAlignmentServerBase.h>

namespace {

using D = DT_Double;

// A row of the table: call runs one formula on the server and the output it is handed, result is
// the return code it must give, and expected is what out must hold afterwards, however the call
// went.
struct Case {
  const char* name;
  std::function<int(CqRailwayAlignmentServerBase&, D*)> call;
  int result;
  double expected;
};

// The starting value of out; rows that expect it show the formula left its output unwritten. It
// has to differ from every real result, or those rows would pass for the wrong reason.
constexpr double kUnchanged = -12345.0;

}  // namespace

TEST(AlignmentFormulas, TableOfFormulas) {
  using S = CqRailwayAlignmentServerBase;
  const Case cases[] = {
      {"Helning_2_RAD",
       [](S& s, D* o) {
         // The slope 0.5 comes back as the angle atan(0.5) in radians; RAD_2_Helning is the
         // inverse, through tan.
         D g(0.5);
         return s.Helning_2_RAD(&g, o);
       },
       1, std::atan(0.5)},
      {"RAD_2_Helning",
       [](S& s, D* o) {
         D a(0.3);
         return s.RAD_2_Helning(&a, o);
       },
       1, std::tan(0.3)},
      {"Bredde",
       [](S& s, D* o) {
         // The width is height over slope, 2 / 0.25 = 8; Hoyde and Helning below invert it with
         // the same numbers.
         D g(0.25), h(2.0);
         return s.Bredde(&g, &h, o);
       },
       1, 8.0},
      {"Hoyde",
       [](S& s, D* o) {
         D g(0.25), w(8.0);
         return s.Hoyde(&g, &w, o);
       },
       1, 2.0},
      {"Helning",
       [](S& s, D* o) {
         D w(8.0), h(2.0);
         return s.Helning(&w, &h, o);
       },
       1, 0.25},
      {"Helning width 0",
       [](S& s, D* o) {
         // A zero width would be divided by: the call must return 0 and leave out at kUnchanged.
         D w(0.0), h(2.0);
         return s.Helning(&w, &h, o);
       },
       0, kUnchanged},
      {"Helning2Overhoyde",
       [](S& s, D* o) {
         // With no gauge given, the 1.5 of Sporvidde is used: sin(atan(0.1)) · 1.5.
         D g(0.1);
         return s.Helning2Overhoyde(&g, o);
       },
       1, std::sin(std::atan(0.1)) * 1.5},
      {"Helning2Overhoyde gauge",
       [](S& s, D* o) {
         D g(0.1), w(1.435);
         return s.Helning2Overhoyde(&g, o, &w);
       },
       1, std::sin(std::atan(0.1)) * 1.435},
      {"Overhoyde2Helning",
       [](S& s, D* o) {
         // 0.15 over the default gauge 1.5 is the sine 0.1, so the slope is tan(asin(0.1)).
         D c(0.15);
         return s.Overhoyde2Helning(&c, o);
       },
       1, std::tan(std::asin(0.1))},
      {"Overhoyde2Helning gauge 0",
       [](S& s, D* o) {
         // A zero gauge is refused with 0 rather than divided by.
         D c(0.15), w(0.0);
         return s.Overhoyde2Helning(&c, o, &w);
       },
       0, kUnchanged},
      {"Overhoyde2Angle",
       [](S& s, D* o) {
         D c(0.15);
         return s.Overhoyde2Angle(&c, o);
       },
       1, std::asin(0.1)},
      {"Angle2Overhoyde",
       [](S& s, D* o) {
         // The round trip of Overhoyde2Angle: asin(0.1) turns back into 0.15 on the gauge 1.5.
         D a(std::asin(0.1));
         return s.Angle2Overhoyde(&a, o);
       },
       1, 0.15},
      {"V_Hastighet",
       [](S& s, D* o) {
         // The radius counts by magnitude: -500 enters as 500.
         D r(-500.0), h(100.0);
         return s.V_Hastighet(&r, &h, o);
       },
       1, 0.291 * std::sqrt(180.0 * 500)},
      {"K_Hastighet",
       [](S& s, D* o) {
         // With magnitudes, 1/300 + 1/600 = 1/200, so the radius under the root is 200.
         D r1(300.0), r2(-600.0);
         return s.K_Hastighet(&r1, &r2, o);
       },
       1, 3.0 * std::sqrt(200.0)},
      {"K_Hastighet length",
       [](S& s, D* o) {
         D r1(300.0), r2(600.0), l(-5.0);
         return s.K_Hastighet(&r1, &r2, &l, o);
       },
       1, 50.0},
      {"OverskuddsOH default small",
       [](S& s, D* o) {
         // With no cant or speed a default comes back, stepping from 50 to 70 between 600 and 601
         // m; the sign of -601 does not count.
         D r(600.0);
         return s.OverskuddsOH(o, &r);
       },
       1, 50.0},
      {"OverskuddsOH default large",
       [](S& s, D* o) {
         D r(-601.0);
         return s.OverskuddsOH(o, &r);
       },
       1, 70.0},
      {"OverskuddsOH negative becomes 0",
       [](S& s, D* o) {
         // 11.8 · 80² / 300 ≈ 251.7 exceeds the cant of 150; the negative excess is returned as 0.
         D r(300.0), h(150.0), v(80.0);
         return s.OverskuddsOH(o, &r, &h, &v);
       },
       1, 0.0},
      {"OverskuddsOH",
       [](S& s, D* o) {
         // 75.52 = 11.8 · 80² / 1000, and the cant -150 counts as 150.
         D r(1000.0), h(-150.0), v(80.0);
         return s.OverskuddsOH(o, &r, &h, &v);
       },
       1, 150.0 - 75.52},
      {"OverskuddsOH straight",
       [](S& s, D* o) {
         // A zero radius is straight track, so there is no excess.
         D r(0.0), h(150.0), v(80.0);
         return s.OverskuddsOH(o, &r, &h, &v);
       },
       1, 0.0},
      {"OverskuddsOH only a cant",
       [](S& s, D* o) {
         // Cant without a speed is neither a full set nor the default: 0, and out is left alone.
         D r(300.0), h(150.0);
         return s.OverskuddsOH(o, &r, &h, nullptr);
       },
       0, kUnchanged},
      {"ManglendeOH default 500",
       [](S& s, D* o) {
         // The defaults are 80 at 500 m and 100 at 800 m.
         D r(500.0);
         return s.ManglendeOH(o, &r);
       },
       1, 80.0},
      {"ManglendeOH default 800",
       [](S& s, D* o) {
         D r(800.0);
         return s.ManglendeOH(o, &r);
       },
       1, 100.0},
      {"ManglendeOH",
       [](S& s, D* o) {
         // 169.92 = 11.8 · 120² / 1000, less the cant of 50; the left-hand radius counts by
         // magnitude.
         D r(-1000.0), h(50.0), v(120.0);
         return s.ManglendeOH(o, &r, &h, &v);
       },
       1, 169.92 - 50.0},
      {"ManglendeOH only a speed",
       [](S& s, D* o) {
         D r(1000.0), v(120.0);
         return s.ManglendeOH(o, &r, nullptr, &v);
       },
       0, kUnchanged},
      {"DeltaManglendeOH default", [](S& s, D* o) { return s.DeltaManglendeOH(o); }, 2, 25.0},
      {"DeltaManglendeOH",
       [](S& s, D* o) {
         // 90 · 40 / (50 · 3.6) = 20, the length -50 counting as 50. With every argument left out,
         // the default row instead expects code 2 and 25.
         D l(-50.0), di(40.0), v(90.0);
         return s.DeltaManglendeOH(o, &l, &di, &v);
       },
       1, 90.0 * 40 / (50 * 3.6)},
      {"DeltaManglendeOH zero length",
       [](S& s, D* o) {
         // A zero length gives -1 and sets out to 0 instead of dividing.
         D l(0.0), di(40.0), v(90.0);
         return s.DeltaManglendeOH(o, &l, &di, &v);
       },
       -1, 0.0},
      {"DeltaManglendeOH some given",
       [](S& s, D* o) {
         // A length alone is neither a full set nor the default, so 0.
         D l(50.0);
         return s.DeltaManglendeOH(o, &l);
       },
       0, kUnchanged},
      {"RampeStigningsHastighet default", [](S& s, D* o) { return s.RampeStigningsHastighet(o); },
       1, 28.0},
      {"RampeStigningsHastighet",
       [](S& s, D* o) {
         // 72 km/h is 20 m/s, and 100 · 20 / 50 = 40; the speed's sign is dropped. The default of
         // 28 is the ramp rate that LengdeOvergangskurve's expected values use.
         D dh(100.0), v(-72.0), l(50.0);
         return s.RampeStigningsHastighet(o, &dh, &v, &l);
       },
       1, 40.0},
      {"RampeStigningsHastighet zero length",
       [](S& s, D* o) {
         // A zero length gives -1 with out set to 0.
         D dh(100.0), v(72.0), l(0.0);
         return s.RampeStigningsHastighet(o, &dh, &v, &l);
       },
       -1, 0.0},
      {"AvsporingOH",
       [](S& s, D* o) {
         // A radius of -400 gives 150; the small radius 80 gives 0.
         D r(-400.0);
         return s.AvsporingOH(o, &r);
       },
       1, 150.0},
      {"AvsporingOH small",
       [](S& s, D* o) {
         D r(80.0);
         return s.AvsporingOH(o, &r);
       },
       1, 0.0},
      {"RampeLengde without speed",
       [](S& s, D* o) {
         // Without a speed the code is 2 and the length 40, the same as at 50 km/h; the cant's
         // sign is dropped.
         D h(-0.1);
         return s.RampeLengde(o, &h);
       },
       2, 40.0},
      {"RampeLengde speed",
       [](S& s, D* o) {
         // The length is the cant over RampeStigning's gradient: 0.1 · 600 = 60 at 100 km/h, and
         // 0.1 / 0.0025 = 40 at 50 km/h.
         D h(0.1), v(100.0);
         return s.RampeLengde(o, &h, &v);
       },
       1, 60.0},
      {"RampeLengde slow",
       [](S& s, D* o) {
         D h(0.1), v(50.0);
         return s.RampeLengde(o, &h, &v);
       },
       1, 40.0},
      {"RampeStigning 100 km/h",
       [](S& s, D* o) {
         // A speed alone gives code 2 with the limiting gradient 1/600.
         D v(100.0);
         return s.RampeStigning(o, &v);
       },
       2, 1.0 / 600},
      {"RampeStigning 50 km/h",
       [](S& s, D* o) {
         D v(50.0);
         return s.RampeStigning(o, &v);
       },
       2, 0.0025},
      {"RampeStigning no speed",
       [](S& s, D* o) {
         // A zero speed gives -1 and leaves out alone.
         D v(0.0);
         return s.RampeStigning(o, &v);
       },
       -1, kUnchanged},
      {"RampeStigning cant and length",
       [](S& s, D* o) {
         // With a cant and a length the gradient is |cant| / length, 0.1 / 50 = 0.002, with code
         // 1.
         D v(1.0), h(-0.1), l(50.0);
         return s.RampeStigning(o, &v, &h, &l);
       },
       1, 0.002},
      {"RampeStigning zero length",
       [](S& s, D* o) {
         // A zero length, which would be divided by, gives -2.
         D v(1.0), h(0.1), l(0.0);
         return s.RampeStigning(o, &v, &h, &l);
       },
       -2, kUnchanged},
      {"RampeStigning only a cant",
       [](S& s, D* o) {
         D v(1.0), h(0.1);
         return s.RampeStigning(o, &v, &h, nullptr);
       },
       0, kUnchanged},
      {"SjekkRampeStigning limit",
       [](S& s, D* o) {
         // With no gradient to check, out receives the limit for 100 km/h, 1/600, and the code is
         // 0.
         D v(100.0);
         return s.SjekkRampeStigning(&v, nullptr, o);
       },
       0, 1.0 / 600},
      {"SjekkRampeStigning within",
       [](S& s, D*) {
         // |-0.0016| lies under 1/600 ≈ 0.001667, so 1; the 0.0017 of the next row lies above it,
         // so 0. These rows pass no output.
         D v(100.0), g(-0.0016);
         return s.SjekkRampeStigning(&v, &g);
       },
       1, kUnchanged},
      {"SjekkRampeStigning too steep",
       [](S& s, D*) {
         D v(100.0), g(0.0017);
         return s.SjekkRampeStigning(&v, &g);
       },
       0, kUnchanged},
      {"SjekkRampeStigning nothing asked",
       [](S& s, D*) {
         // Neither a gradient nor an output is asked for: -2.
         D v(100.0);
         return s.SjekkRampeStigning(&v);
       },
       -2, kUnchanged},
      {"Overhoyde 120 km/h at 1000 m",
       [](S& s, D* o) {
         // The raw 169.92 - 100 = 69.92 is rounded up to 70; the unrounded row asks for the raw
         // value with the last argument 1.
         D v(120.0), r(1000.0);
         return s.Overhoyde(&v, &r, o);
       },
       1, 70.0},
      {"Overhoyde left-hand",
       [](S& s, D* o) {
         // A left-hand radius gives a negative cant.
         D v(120.0), r(-1000.0);
         return s.Overhoyde(&v, &r, o);
       },
       1, -70.0},
      {"Overhoyde unrounded",
       [](S& s, D* o) {
         D v(120.0), r(1000.0);
         return s.Overhoyde(&v, &r, o, nullptr, 1);
       },
       1, 169.92 - 100},
      {"Overhoyde over the limits",
       [](S& s, D* o) {
         // Given the length 40 the code becomes 3, while the cant stays 70.
         D v(120.0), r(1000.0), l(40.0);
         return s.Overhoyde(&v, &r, o, &l);
       },
       3, 70.0},
      {"Overhoyde capped at 150",
       [](S& s, D* o) {
         // At 200 km/h the cant is held at 150, and the code 2 reports it.
         D v(200.0), r(1000.0);
         return s.Overhoyde(&v, &r, o);
       },
       2, 150.0},
      {"Overhoyde straight",
       [](S& s, D* o) {
         D v(200.0), r(0.0);
         return s.Overhoyde(&v, &r, o);
       },
       1, 0.0},
      {"Overhoyde cant base",
       [](S& s, D* o) {
         // With a cant base, 36 km/h is 10 m/s and the cant is 1500 · 10² / (9.81 · 100), negative
         // for the left-hand curve.
         D v(36.0), r(-100.0);
         DT_Int e(1500);
         return s.Overhoyde(&v, &r, &e, o);
       },
       1, -1500 / 9.81 * 100 / 100},
      {"Overhoyde2 straight",
       [](S& s, D* o) {
         D v(120.0), r(0.0);
         return s.Overhoyde2(o, &v, &r);
       },
       1, 0.0},
      {"Overhoyde2",
       [](S& s, D* o) {
         // Overhoyde2 gives 90 where Overhoyde gives 70 for the same speed and radius.
         D v(120.0), r(1000.0);
         return s.Overhoyde2(o, &v, &r);
       },
       1, 90.0},
      {"Overhoyde2 nothing fits",
       [](S& s, D* o) {
         // 999 marks that no value fits 200 km/h on 500 m, still with code 1.
         D v(200.0), r(500.0);
         return s.Overhoyde2(o, &v, &r);
       },
       1, 999.0},
      {"Overhoyde2 below 5 is 0",
       [](S& s, D* o) {
         // Results under 5 are returned as 0.
         D v(10.0), r(3000.0);
         return s.Overhoyde2(o, &v, &r);
       },
       1, 0.0},
      {"LengdeOvergangskurve no cant",
       [](S& s, D* o) {
         D h(0.0), v(120.0), r(5000.0);
         return s.LengdeOvergangskurve(o, &h, &v, &r);
       },
       1, 0.0},
      {"LengdeOvergangskurve short",
       [](S& s, D* o) {
         // 10 / 3.6 · 1 / 28 ≈ 0.1 m is raised to 10 m.
         D h(1.0), v(10.0), r(5000.0);
         return s.LengdeOvergangskurve(o, &h, &v, &r);
       },
       1, 10.0},
      {"LengdeOvergangskurve",
       [](S& s, D* o) {
         // The speed in m/s times the cant over the rate 28: 120 / 3.6 · 100 / 28 ≈ 119 m.
         D h(100.0), v(120.0), r(1000.0);
         return s.LengdeOvergangskurve(o, &h, &v, &r);
       },
       1, 120.0 * 100 / (3.6 * 28)},
  };
  // A fresh server for each row, so no stored value can carry over from one row into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqRailwayAlignmentServerBase s;
    DT_Double out(kUnchanged);
    // Both checks run whatever the code is; that is how the kUnchanged rows prove out was not
    // written.
    EXPECT_EQ(c.call(s, &out), c.result);
    EXPECT_NEAR(out.Get(), c.expected, 1e-9);
  }
}

TEST(AlignmentFormulas, ConstantsAndNullArguments) {
  CqRailwayAlignmentServerBase s;
  // Gauge 1.5 and rail width 0.17 are constants of the class.
  EXPECT_EQ(s.Sporvidde(), 1.5);
  EXPECT_EQ(s.RailWidth(), 0.17);
  DT_Double r(600.0);
  DT_Int i(0);
  // The Imax step lies between 600, which still gives 80, and 600.5, which gives 100.
  EXPECT_EQ(s.Imax(&r, &i), 1);
  EXPECT_EQ(i.Get(), 80);
  r.Init(600.5);
  EXPECT_EQ(s.Imax(&r, &i), 1);
  EXPECT_EQ(i.Get(), 100);
  EXPECT_EQ(s.Imax(nullptr, &i), 0);
  DT_Double v(1.0);
  // Each call with one null argument returns 0; v doubles as the output, and its 1.0 afterwards
  // shows none of them wrote.
  EXPECT_EQ(s.Overhoyde(&v, nullptr, &v), 0);
  EXPECT_EQ(s.LengdeOvergangskurve(&v, &v, nullptr, &v), 0);
  EXPECT_EQ(s.OverskuddsOH(nullptr, &r), 0);
  EXPECT_EQ(s.K_Hastighet(&r, &r, nullptr), 0);
  EXPECT_EQ(v.Get(), 1.0);

  // The design speed of the settings comes with the formulas.
  DT_Double speed;
  EXPECT_EQ(s.DesignSpeed(&speed), 1);
  EXPECT_EQ(speed.Get(), 200.0);
}
