// The requirement rules over a set given in the test.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "normcheck_test.h"

using normcheck_test::FillSet;
using normcheck_test::TestServer;

namespace {

// Fed as a radius to MaxCantWRTRadius, which must answer -2 and leave the int output at the
// marker.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the table: a label, a call that sets up the server and invokes one rule, the return
// code it must give, and the value its output must then hold; the label also picks which output is
// checked.
struct Case {
  const char* name;
  // Both outputs are passed to every call; each lambda forwards only the one its rule writes, so
  // the other stays at the marker.
  std::function<int(TestServer&, DT_Double*, DT_Int*)> call;  // double or int output
  int result;
  // Held as a double even for int rules; the loop truncates it with static_cast<int>, so 3.6 * 46
  // * 100 / 150 = 110.4 is compared as 110, and std::ceil is written out where a rule rounds up
  // (442.5 - 132 = 310.5 becomes 311).
  double expected;  // the output (a marker 12345 means unchanged)
};

// Preloaded into both outputs before each call, as 12345.0 and as int 12345; a row expecting it
// asserts the rule wrote nothing, as every row with a code other than 1 does.
constexpr double kUnchanged = 12345.0;

}  // namespace

// Runs each row on a server of its own, so a row's setup (ReqType, Init, SetBands, SetDimSpeed)
// never carries into the next row.
TEST(Rules, TableOfRules) {
  using D = DT_Double;
  using I = DT_Int;
  // Rows are grouped by output kind, and the labels starting with MaxCant or CantWRT are the int
  // rules. Expected values are written as their formula: LengthWRTSpeedDCant at 200 km/h and 90 mm
  // expects 90 * 200 / 198, about 90.9 m, and MaxSpeedWRTDSlope maps 12.5, 17.6 and 25 to 200, 140
  // and 100, and anything above 25 to -1 with code 1.
  const Case cases[] = {
      // lengths
      {"MinLengthWRTSpeed new track", [](TestServer& s, D* o, I*) { D v(100.0); return s.MinLengthWRTSpeed(o, &v); }, 1, 60.0},
      {"MinLengthWRTSpeed existing track", [](TestServer& s, D* o, I*) { s.ReqType(3); D v(100.0); return s.MinLengthWRTSpeed(o, &v); }, 1, 0.0},
      {"MinLengthWRTRadCant", [](TestServer& s, D* o, I*) { D r(-1000.0), v(100.0); I h(-60); return s.MinLengthWRTRadCant(o, &r, &v, &h); }, 1, 100.0 * (118.0 - 60.0) / (3.6 * 55)},
      {"MinLengthWRTRadCant negative", [](TestServer& s, D* o, I*) { D r(1000.0), v(50.0); I h(100); return s.MinLengthWRTRadCant(o, &r, &v, &h); }, 1, 50.0 * (29.5 - 100.0) / (3.6 * 55)},
      {"MinLengthWRTRadCant zero radius", [](TestServer& s, D* o, I*) { D r(1e-10), v(50.0); I h(1); return s.MinLengthWRTRadCant(o, &r, &v, &h); }, -2, kUnchanged},
      {"MinLengthWRTRadCant dImax 0", [](TestServer& s, D* o, I*) { s.dImax.Init(0); D r(1.0), v(50.0); I h(1); return s.MinLengthWRTRadCant(o, &r, &v, &h); }, -3, kUnchanged},
      {"MinLengthWRTCant", [](TestServer& s, D* o, I*) { I h(75); return s.MinLengthWRTCant(o, &h); }, 1, 30.0},
      {"MinLengthWRTCant large product", [](TestServer& s, D* o, I*) { s.n.Init(INT_MAX); I h(INT_MAX); return s.MinLengthWRTCant(o, &h); }, 1, double(INT_MAX) * INT_MAX / 1000.0},
      {"LengthWRTSpeedDCant", [](TestServer& s, D* o, I*) { D v(200.0); I dh(90); return s.LengthWRTSpeedDCant(o, &v, &dh); }, 1, 90.0 * 200 / (3.6 * 55)},
      {"LengthWRTSpeedDCant no band", [](TestServer& s, D* o, I*) { TestServer::SetBands(s.IVel, s.dDmax, {100, 46, 0, 0, 0, 0}); D v(200.0); I dh(90); return s.LengthWRTSpeedDCant(o, &v, &dh); }, -2, kUnchanged},
      // speeds
      {"MaxSpeedWRTLen rounds up, then the dimensioning speed", [](TestServer& s, D* o, I*) { D l(62.0); return s.MaxSpeedWRTLen(o, &l); }, 1, 105.0},
      {"MaxSpeedWRTLen capped", [](TestServer& s, D* o, I*) { D dim(100.0); s.SetDimSpeed(&dim); D l(62.0); return s.MaxSpeedWRTLen(o, &l); }, 1, 100.0},
      {"MaxSpeedWRTLen dimensioning speed never set", [](TestServer& s, D* o, I*) { s.DimSpeed.Init(0.0); D l(62.0); return s.MaxSpeedWRTLen(o, &l); }, 1, 0.0},
      {"MaxSpeedWRTLen existing track", [](TestServer& s, D* o, I*) { s.ReqType(3); D l(1.0); return s.MaxSpeedWRTLen(o, &l); }, 1, 120.0},
      {"MaxSpeedWRTLen b zero", [](TestServer& s, D* o, I*) { s.b.Init(0.0); D l(1.0); return s.MaxSpeedWRTLen(o, &l); }, -2, kUnchanged},
      {"MaxSpeedWRTLenDCant first band", [](TestServer& s, D* o, I*) { D l(50.0); I dh(60); return s.MaxSpeedWRTLenDCant(o, &l, &dh); }, 1, 46 * 3.6 * 50 / 60},
      {"MaxSpeedWRTLenDCant second band", [](TestServer& s, D* o, I*) { D l(100.0); I dh(60); return s.MaxSpeedWRTLenDCant(o, &l, &dh); }, 1, 55 * 3.6 * 100 / 60},
      {"MaxSpeedWRTLenDCant no band holds", [](TestServer& s, D* o, I*) { TestServer::SetBands(s.IVel, s.dDmax, {100, 46, 0, 0, 0, 0}); D l(100.0); I dh(60); return s.MaxSpeedWRTLenDCant(o, &l, &dh); }, 1, kUnchanged},
      {"MaxSpeedWRTLenDCant dh 0", [](TestServer& s, D* o, I*) { D l(100.0); I dh(0); return s.MaxSpeedWRTLenDCant(o, &l, &dh); }, -2, kUnchanged},
      {"MaxSpeedWRTDCant band", [](TestServer& s, D* o, I*) { D r(600.0); I h(-100); return s.MaxSpeedWRTDCant(o, &r, &h, 0); }, 1, 0.291 * std::sqrt(200.0 * 600)},
      {"MaxSpeedWRTDCant ImaxKP", [](TestServer& s, D* o, I*) { D r(-600.0); I h(100); return s.MaxSpeedWRTDCant(o, &r, &h, 1); }, 1, 0.291 * std::sqrt(230.0 * 600)},
      {"MaxSpeedWRTDCant null gives 0", [](TestServer& s, D* o, I*) { I h(1); return s.MaxSpeedWRTDCant(o, nullptr, &h, 0); }, 0, kUnchanged},
      {"MaxSpeedWRTRad", [](TestServer& s, D* o, I*) { D r1(-300.0), r2(600.0); return s.MaxSpeedWRTRad(o, &r1, &r2); }, 1, 3.0 * std::sqrt(200.0)},
      {"MaxSpeedWRTRad one zero", [](TestServer& s, D* o, I*) { D r1(0.0), r2(600.0); return s.MaxSpeedWRTRad(o, &r1, &r2); }, 1, 0.0},
      {"MaxSpeedWRTRad both zero", [](TestServer& s, D* o, I*) { D r1(0.0), r2(0.0); return s.MaxSpeedWRTRad(o, &r1, &r2); }, -2, kUnchanged},
      {"MaxSpeedWRTLenM", [](TestServer& s, D* o, I*) { D l(12.5); return s.MaxSpeedWRTLenM(o, &l); }, 1, 125.0},
      {"MaxSpeedWRTYRad below 3125", [](TestServer& s, D* o, I*) { D r(3124.0); return s.MaxSpeedWRTYRad(o, &r); }, 1, 3124.0 / 20 - 25},
      {"MaxSpeedWRTYRad at 3125", [](TestServer& s, D* o, I*) { D r(3125.0); return s.MaxSpeedWRTYRad(o, &r); }, 1, 131.25},
      {"MaxSpeedWRTDSlope 12.5", [](TestServer& s, D* o, I*) { D x(12.5); return s.MaxSpeedWRTDSlope(o, &x); }, 1, 200.0},
      {"MaxSpeedWRTDSlope 17.6", [](TestServer& s, D* o, I*) { D x(17.6); return s.MaxSpeedWRTDSlope(o, &x); }, 1, 140.0},
      {"MaxSpeedWRTDSlope 25", [](TestServer& s, D* o, I*) { D x(25.0); return s.MaxSpeedWRTDSlope(o, &x); }, 1, 100.0},
      {"MaxSpeedWRTDSlope above 25", [](TestServer& s, D* o, I*) { D x(25.0001); return s.MaxSpeedWRTDSlope(o, &x); }, 1, -1.0},
      // radii
      {"MaxHRadius", [](TestServer& s, D* o, I*) { I h(100); return s.MaxHRadius(o, &h); }, 1, 11.8 * 80 * 80 / 30},
      {"MaxHRadius negative excess", [](TestServer& s, D* o, I*) { I h(60); return s.MaxHRadius(o, &h); }, 1, 0.0},
      {"MaxHRadius no band holds", [](TestServer& s, D* o, I*) { TestServer::SetBands(s.ERad, s.Emax, {600, 50, 0, 0, 0, 0}); I h(51); return s.MaxHRadius(o, &h); }, 1, kUnchanged},
      {"MaxHRadius zero divisor", [](TestServer& s, D* o, I*) { I h(50); return s.MaxHRadius(o, &h); }, -2, kUnchanged},
      {"MaxHRadius slow speed is the dimensioning speed", [](TestServer& s, D* o, I*) { D dim(60.7); s.SetDimSpeed(&dim); I h(100); return s.MaxHRadius(o, &h); }, 1, 11.8 * 60 * 60 / 30},
      {"MaxHRadiusWRTMaxCant", [](TestServer& s, D* o, I*) { I h(100); return s.MaxHRadiusWRTMaxCant(o, &h); }, 1, 300.0},
      {"MaxHRadiusWRTMaxCant a zero", [](TestServer& s, D* o, I*) { s.a.Init(0.0); I h(100); return s.MaxHRadiusWRTMaxCant(o, &h); }, -2, kUnchanged},
      {"MaxHRadiusWRTCantAndMaxSpeed", [](TestServer& s, D* o, I*) { D v(100.0); I h(-100); return s.MaxHRadiusWRTCantAndMaxSpeed(o, &v, &h); }, 1, 11.8 * 10000 / 200},
      {"MaxHRadiusWRTCantAndMaxSpeed third band", [](TestServer& s, D* o, I*) { D v(160.0); I h(100); return s.MaxHRadiusWRTCantAndMaxSpeed(o, &v, &h); }, 1, 11.8 * 25600 / 220},
      {"ResHRadius", [](TestServer& s, D* o, I*) { D r1(300.0), r2(600.0); return s.ResHRadius(o, &r1, &r2); }, 1, 600.0},
      {"ResHRadius equal", [](TestServer& s, D* o, I*) { D r1(300.0), r2(300.0); return s.ResHRadius(o, &r1, &r2); }, 1, 300.0},
      {"RadiusWRT19", [](TestServer& s, D* o, I*) { D r1(600.0), v(60.0); return s.RadiusWRT19(o, &r1, &v); }, 1, 600.0 * 3600 / (5400 - 3600)},
      {"RadiusWRT19 zero divisor", [](TestServer& s, D* o, I*) { D r1(400.0), v(60.0); return s.RadiusWRT19(o, &r1, &v); }, -2, kUnchanged},
      {"MinYRadiusSwitch", [](TestServer& s, D* o, I*) { return s.MinYRadiusSwitch(o); }, 1, 10000.0},
      {"MinYRadius", [](TestServer& s, D* o, I*) { D v(100.0); return s.MinYRadius(o, &v); }, 1, 800.0},
      {"MinYRadius c zero", [](TestServer& s, D* o, I*) { s.c.Init(0.0); D v(100.0); return s.MinYRadius(o, &v); }, -2, kUnchanged},
      {"MinDistToSwitchFromCP", [](TestServer& s, D* o, I*) { return s.MinDistToSwitchFromCP(o); }, 1, 15.0},
      {"MinDistToVerticalCurvesFromCP", [](TestServer& s, D* o, I*) { return s.MinDistToVerticalCurvesFromCP(o); }, 1, 15.0},
      {"MaxDecidingSlope", [](TestServer& s, D* o, I*) { return s.MaxDecidingSlope(o); }, 1, 25.0},
      // cants
      {"MaxCant", [](TestServer& s, D*, I* o) { return s.MaxCant(o); }, 1, 150},
      {"MaxCantWRTRadius", [](TestServer& s, D*, I* o) { D r(-301.9); return s.MaxCantWRTRadius(o, &r); }, 1, 100},
      {"MaxCantWRTRadius below 100 m", [](TestServer& s, D*, I* o) { D r(90.0); return s.MaxCantWRTRadius(o, &r); }, 1, 0},
      {"MaxCantWRTRadius beyond an int", [](TestServer& s, D*, I* o) { D r(1e12); return s.MaxCantWRTRadius(o, &r); }, -2, kUnchanged},
      {"MaxCantWRTRadius not a number", [](TestServer& s, D*, I* o) { D r(kNaN); return s.MaxCantWRTRadius(o, &r); }, -2, kUnchanged},
      {"MaxCantWRTRadiusVg", [](TestServer& s, D*, I* o) { D r(1000.0), v(100.0); return s.MaxCantWRTRadiusVg(o, &r, &v); }, 1, 70 + 118},
      {"MaxCantWRTRadiusVg slow speed", [](TestServer& s, D*, I* o) { D r(500.0); return s.MaxCantWRTRadiusVg(o, &r, nullptr); }, 1, static_cast<int>(50 + 11.8 * 6400 / 500)},
      {"MaxCantWRTRadiusVg zero radius", [](TestServer& s, D*, I* o) { D r(0.0); return s.MaxCantWRTRadiusVg(o, &r, nullptr); }, -2, kUnchanged},
      {"MaxCantWRTRadiusSpeedImax", [](TestServer& s, D*, I* o) { D r(-1000.0), v(120.0); return s.MaxCantWRTRadiusSpeedImax(o, &r, &v); }, 1, static_cast<int>(11.8 * 14.4 - 110)},
      {"MaxCantWRTRadiusSpeedImax clamped", [](TestServer& s, D*, I* o) { D r(1000.0), v(50.0); return s.MaxCantWRTRadiusSpeedImax(o, &r, &v); }, 1, 0},
      {"CantWRTLengthRadiusSpeed", [](TestServer& s, D*, I* o) { D l(100.0), r(600.0), v(150.0); return s.CantWRTLengthRadiusSpeed(o, &l, &r, &v); }, 1, std::ceil(11.8 * 22500 / 600 - 3.6 * 55 * 100 / 150)},
      {"CantWRTLengthRadiusSpeed speed zero", [](TestServer& s, D*, I* o) { D l(100.0), r(600.0), v(0.0); return s.CantWRTLengthRadiusSpeed(o, &l, &r, &v); }, -2, kUnchanged},
      {"CantWRTLengthSpeed", [](TestServer& s, D*, I* o) { D l(100.0), v(150.0); return s.CantWRTLengthSpeed(o, &l, &v); }, 1, static_cast<int>(3.6 * 46 * 100 / 150)},
      {"CantWRTLength adds a hair", [](TestServer& s, D*, I* o) { s.n.Init(3); D l(0.3 - 1e-12); return s.CantWRTLength(o, &l); }, 1, 100},
      {"CantWRTLength n 0", [](TestServer& s, D*, I* o) { s.n.Init(0); D l(1.0); return s.CantWRTLength(o, &l); }, -2, kUnchanged},
  };
  for (const Case& c : cases) {
    // Tags every failure below with the row label, since all rows share one test.
    SCOPED_TRACE(c.name);
    // A fresh server filled by FillSet for each row; the expected numbers of the rows assume that
    // fill.
    TestServer s;
    FillSet(s);
    DT_Double d(kUnchanged);
    // The cast gives exactly 12345, so an int rule that writes nothing compares equal to
    // static_cast<int>(kUnchanged) in the check below.
    DT_Int i(static_cast<int>(kUnchanged));
    // EXPECT_EQ does not stop the loop, so the output is still checked when the code is wrong.
    EXPECT_EQ(c.call(s, &d, &i), c.result);
    const std::string name = c.name;
    // rfind(prefix, 0) == 0 is a starts-with test, so the label decides which output is compared:
    // a new int rule needs a label starting with MaxCant or CantWRT, or its untouched double
    // output is compared instead.
    const bool intOut = name.rfind("MaxCant", 0) == 0 || name.rfind("CantWRT", 0) == 0;
    if (intOut)
      EXPECT_EQ(i.Get(), static_cast<int>(c.expected));
    else
      EXPECT_NEAR(d.Get(), c.expected, 1e-9);
  }
}

// Each call gets a NULL required argument and must return its code (-1 for the rules, 0 for
// SpeedWRTLenRadCant) while leaving both outputs at 7.
TEST(Rules, NullArgumentsChangeNothing) {
  TestServer s;
  FillSet(s);
  DT_Double d(7.0);
  DT_Int i(7);
  EXPECT_EQ(s.MinLengthWRTSpeed(&d, nullptr), -1);
  EXPECT_EQ(s.MaxHRadius(nullptr, &i), -1);
  // Here the radius is NULL while the optional speed is given; the call still returns -1.
  EXPECT_EQ(s.MaxCantWRTRadiusVg(&i, nullptr, &d), -1);
  EXPECT_EQ(s.SetDimSpeed(nullptr), -1);
  // d serves as both the speed output and the length input; with the radius NULL the call must
  // return 0 and leave d at 7.
  EXPECT_EQ(s.SpeedWRTLenRadCant(&d, &d, nullptr, &i), 0);
  EXPECT_EQ(d.Get(), 7.0);
  EXPECT_EQ(i.Get(), 7);
}

// Inverts the transition length: for each length, radius and cant, the speed found must give back
// |L| within 1 m under the formula in length; the signs of L and R do not matter, since both sides
// take magnitudes.
TEST(Rules, SpeedForATransitionLength) {
  TestServer s;
  FillSet(s);
  const double k = 11.8;
  // The formula the search is checked against, with 3.6 * 55 = 198: v = 100, r = 1000 and h = 60
  // give (11800 - 6000) / 198, about 29.3 m.
  auto length = [&](double v, double r, int h) { return (v * v * v * k / r - h * v) / (3.6 * 55); };
  struct Case {
    double L, R;
    int h;
  } cases[] = {{60.0, 1000.0, 60}, {150.0, -800.0, 40}, {40.0, 600.0, 100}, {-90.0, 1500.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.L);
    DT_Double v(0.0), l(c.L), r(c.R);
    DT_Int h(c.h);
    // ASSERT ends the test on failure, since v would then hold no searched speed to check.
    ASSERT_EQ(s.SpeedWRTLenRadCant(&v, &l, &r, &h), 1);
    EXPECT_LT(std::fabs(std::fabs(c.L) - std::fabs(length(v.Get(), std::fabs(c.R), c.h))), 1.0);
  }
  // Zero radius.
  DT_Double v(3.0), l(60.0), zero(0.0);
  DT_Int h(60);
  EXPECT_EQ(s.SpeedWRTLenRadCant(&v, &l, &zero, &h), -2);
  // No rate limit: every length is infinite, the search gives up and the
  // output stays.
  s.dImax.Init(0);
  // The same v, l and h as above, now with a usable radius, so only the zero rate limit makes the
  // call fail.
  DT_Double r(1000.0);
  EXPECT_EQ(s.SpeedWRTLenRadCant(&v, &l, &r, &h), 0);
  EXPECT_EQ(v.Get(), 3.0);
}

// GetRailTypeHeight matches case by case: lowercase s54 and the unmatched UIC5 give 0.0, S49x with
// trailing text still gives 0.149, and NULL gives -1.0.
TEST(Rules, RailTypeHeightAndFixedAnswers) {
  TestServer s;
  Streng uic("UIC60E1"), s54("S54"), s49("S49x"), other("UIC5"), lower("s54");
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(nullptr), -1.0);
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(&uic), 0.172);
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(&s54), 0.154);
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(&s49), 0.149);
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(&other), 0.0);
  EXPECT_DOUBLE_EQ(s.GetRailTypeHeight(&lower), 0.0);

  // These calls have fixed answers and must not touch their outputs; x and w fill several slots at
  // once, and the final checks show that no slot was written.
  EXPECT_EQ(s.WriteRequirements(), 1);
  EXPECT_EQ(s.Test(), 0);
  int kind = 1;
  DT_Double x(4.0);
  EXPECT_EQ(s.CalculateVert(&kind, &x, &x, &x, &x), 1);
  EXPECT_EQ(x.Get(), 4.0);
  DT_Int w(3);
  EXPECT_EQ(s.GetPlaningWidths(&w, &w, &w, &w, &w, &w, &x), 0);
  // CalculateHor2 gives 0 for a NULL first argument but -1 for a NULL fourth, so where the NULL
  // sits decides the code.
  EXPECT_EQ(s.CalculateHor2(nullptr, &w, &w, &w, &w, &w, &w, &w), 0);
  EXPECT_EQ(s.CalculateHor2(&w, &w, &w, nullptr, &w, &w, &w, &w), -1);
  EXPECT_EQ(w.Get(), 3);
}

// A0 and A10 take no arguments; they read the work fields set just before each call.
TEST(Rules, WorkingHelpers) {
  TestServer s;
  FillSet(s);
  s.workLength.Init(62);
  // 62 m gives 105, the same as MaxSpeedWRTLen gives for 62 m in the table.
  EXPECT_EQ(s.A0(), 105);
  s.b.Init(0.0);
  // b at zero turns A0 into the -2 division failure, as it does for MaxSpeedWRTLen.
  EXPECT_EQ(s.A0(), -2);

  // 600 m at 100 km/h needs 11.8 * 10000 / 600 - 100 = 96.7 mm: the first
  // 5 mm step at or above it.
  s.workRadius.Init(600);
  s.workSpeed.Init(100);
  EXPECT_EQ(s.A10(), 1);
  EXPECT_EQ(s.workCant1.Get(), 100);
  // A negative hmax makes A10 fail with -1 on the same work values.
  s.hmax.Init(-1);
  EXPECT_EQ(s.A10(), -1);
}
