// Value types: tolerance comparisons, rounding, sign, whole part and
// fraction, text form, parsing and reading through the host API.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include <base/Basetypes.h>
#include "test_helpers.h"
#include "test_root_host.h"
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/locale.h>

namespace {

using CountingDouble = Counting<DT_Double>;
using CountingInt = Counting<DT_Int>;

// Lik always holds: the ordered comparisons and CompareWith follow it, Lik
// with an object does not.
class AlwaysEqual : public DT_Double {
 public:
  explicit AlwaysEqual(double v) : DT_Double(v) {}
  using DT_Double::Lik;
  // Returning 1 for every pair makes Lik always hold; the using line keeps the object overloads of
  // Lik visible beside this override.
  int Lik(double, double) override { return 1; }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Lik holds only when the difference is strictly inside the tolerance, so tolerance 0 never holds;
// per the table, StorreEnn is the negation of MindreEllerLik and MindreEnn of StorreEllerLik,
// which is why both are 1 when v equals x at tolerance 0 or v is NaN.
TEST(ValuesDouble, ToleranceComparisonTable) {
  struct Row {
    double v, x, t;
    int lik, sel, mel, se, me, cmp;
  };
  const Row rows[] = {
      // v, x, t: Lik, StorreEllerLik, MindreEllerLik, StorreEnn, MindreEnn, CompareWith
      {1.0, 1.0, 0.0, 0, 0, 0, 1, 1, -1},  // tolerance 0 never equal
      {1.0, 1.0, 1e-9, 1, 1, 1, 0, 0, 0},
      {1.0000000005, 1.0, 1e-9, 1, 1, 1, 0, 0, 0},
      {1.000000001, 1.0, 1e-9, 0, 1, 0, 1, 0, 1},   // upper bound strict
      {0.999999999, 1.0, 1e-9, 0, 0, 1, 0, 1, -1},  // lower bound strict
      {1.5, 1.0, 0.5, 0, 1, 0, 1, 0, 1},
      {1.25, 1.0, 0.5, 1, 1, 1, 0, 0, 0},
      {0.5, 1.0, 0.5, 0, 0, 1, 0, 1, -1},
      {2.0, 1.0, 0.0, 0, 1, 0, 1, 0, 1},
      {0.0, 1.0, 0.0, 0, 0, 1, 0, 1, -1},
      {1.0, 1.0, -1.0, 0, 0, 0, 1, 1, -1},  // a negative tolerance never holds
      {kNaN, 1.0, 1.0, 0, 0, 0, 1, 1, -1},
  };
  for (const Row& r : rows) {
    DT_Double v(r.v);
    DT_Double x(r.x);
    SCOPED_TRACE(testing::Message() << r.v << " vs " << r.x << " tol " << r.t);
    EXPECT_EQ(v.Lik(r.x, r.t), r.lik);
    EXPECT_EQ(v.StorreEllerLik(r.x, r.t), r.sel);
    EXPECT_EQ(v.MindreEllerLik(r.x, r.t), r.mel);
    EXPECT_EQ(v.StorreEnn(r.x, r.t), r.se);
    EXPECT_EQ(v.MindreEnn(r.x, r.t), r.me);
    // CompareWith gives 0 when Lik holds, otherwise 1 when StorreEllerLik holds and -1 else.
    EXPECT_EQ(v.CompareWith(r.x, r.t), r.cmp);
    // The object forms agree.
    EXPECT_EQ(v.Lik(&x, r.t), r.lik);
    EXPECT_EQ(v.StorreEllerLik(&x, r.t), r.sel);
    EXPECT_EQ(v.MindreEllerLik(&x, r.t), r.mel);
    EXPECT_EQ(v.StorreEnn(&x, r.t), r.se);
    EXPECT_EQ(v.MindreEnn(&x, r.t), r.me);
    EXPECT_EQ(v.CompareWith(&x, r.t), r.cmp);
  }
}

// A null object makes the first three comparisons 0 and their negations 1, and of all six calls
// only one error box appears, worded for CompareWith.
TEST(ValuesDouble, NullObjectComparisons) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  DT_Double v(1.0);
  const DT_Double* none = nullptr;
  EXPECT_EQ(v.Lik(none, 1.0), 0);
  EXPECT_EQ(v.StorreEllerLik(none, 1.0), 0);
  EXPECT_EQ(v.MindreEllerLik(none, 1.0), 0);
  EXPECT_EQ(v.StorreEnn(none, 1.0), 1);
  EXPECT_EQ(v.MindreEnn(none, 1.0), 1);
  EXPECT_EQ(v.CompareWith(none, 1.0), 0);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(
      host.errorBoxes[0].text,
      "DT_Double::CompareWith( DT_Double *aDouble, double Accuracy )\nArgument aDouble = NULL");
}

TEST(ValuesDouble, OverridingLikChangesTheOrderedComparisonsOnly) {
  AlwaysEqual v(5.0);
  DT_Double other(1.0);
  // Here 9.0 counts as greater or equal to 5.0 only through the overridden Lik, and StorreEnn, the
  // negation of MindreEllerLik, turns to 0.
  EXPECT_EQ(v.StorreEllerLik(9.0, 0.0), 1);
  EXPECT_EQ(v.MindreEllerLik(1.0, 0.0), 1);
  EXPECT_EQ(v.StorreEnn(1.0, 0.0), 0);
  EXPECT_EQ(v.MindreEnn(9.0, 0.0), 0);
  EXPECT_EQ(v.CompareWith(1.0, 0.0), 0);
  EXPECT_EQ(v.MindreEllerLik(&other, 0.0), 1);
  EXPECT_EQ(v.Lik(&other, 0.0), 0);  // the object form uses the plain test
}

// Mode 1 rounds down, 0 rounds up and 7 gives the same as 1; a negative step swaps the direction,
// and values within a small distance of a step, such as 2.9999995, snap to it.
TEST(ValuesDouble, RundAvTable) {
  struct Row {
    double value, step;
    int mode;
    double expected;
  };
  const Row rows[] = {
      {2.3, 1.0, 1, 2.0},       {2.3, 1.0, 0, 3.0},       {2.3, 1.0, 7, 2.0},
      {-2.3, 1.0, 1, -3.0},     {-2.3, 1.0, 0, -2.0},     {2.9999995, 1.0, 1, 3.0},
      {2.9999995, 1.0, 0, 3.0}, {3.0000005, 1.0, 0, 3.0}, {1.26, 0.5, 1, 1.0},
      {1.26, 0.5, 0, 1.5},      {2.3, -1.0, 1, 3.0},      {2.3, -1.0, 0, 2.0},
      {12.345, 0.01, 1, 12.34},
  };
  for (const Row& r : rows) {
    CountingDouble d(r.value);
    EXPECT_EQ(d.RundAv(r.step, r.mode), 1);
    EXPECT_NEAR(d.Get(), r.expected, 1e-12) << r.value << " step " << r.step << " mode " << r.mode;
    EXPECT_EQ(d.hooks, 1);
  }
  // A step of 0 returns 1 but leaves the value and skips the hook; NaN stays NaN.
  CountingDouble zero(2.3);
  EXPECT_EQ(zero.RundAv(0.0, 1), 1);
  EXPECT_EQ(zero.Get(), 2.3);
  EXPECT_EQ(zero.hooks, 0);
  CountingDouble nan(kNaN);
  EXPECT_EQ(nan.RundAv(1.0, 1), 1);
  EXPECT_TRUE(std::isnan(nan.Get()));
}

TEST(ValuesDouble, SnuFortegnRunsTheHookOnlyWhenNegating) {
  struct Row {
    double value;
    int mode;
    double expected;
    int hooks;
  };
  // Mode 1 makes the value positive, -1 makes it negative and 0 negates it; the hook runs only
  // when the sign actually changes.
  const Row rows[] = {{-2.0, 1, 2.0, 1},  {3.0, 1, 3.0, 0},  {-3.0, -1, -3.0, 0},
                      {3.0, -1, -3.0, 1}, {3.0, 0, -3.0, 1}, {-3.0, 5, 3.0, 1}};
  for (const Row& r : rows) {
    CountingDouble d(r.value);
    EXPECT_EQ(d.SnuFortegn(r.mode), 1);
    EXPECT_EQ(d.Get(), r.expected);
    EXPECT_EQ(d.hooks, r.hooks);
  }
  // Negating 0.0 gives -0.0, whose sign bit is set.
  DT_Double z(0.0);
  z.SnuFortegn(0);
  EXPECT_TRUE(std::signbit(z.Get()));
}

TEST(ValuesDouble, ArithmeticAndFailures) {
  HovedObjekt o;
  CountingDouble d(6.0);
  // 6 + 1.5 = 7.5, times 2 is 15, divided by 3 is 5, with one hook per call.
  EXPECT_EQ(d.InitRel(1.5), 1);
  EXPECT_EQ(d.InitMult(2.0), 1);
  EXPECT_EQ(d.InitDiv(3.0), 1);
  EXPECT_DOUBLE_EQ(d.Get(), 5.0);
  EXPECT_EQ(d.hooks, 3);

  // ErrorKode is read through a separate object, so the code is shared: dividing by 0 stores -1
  // and a null divisor -2, with no hook and no change.
  o.ErrorKode(0);
  EXPECT_EQ(d.InitDiv(0.0), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
  EXPECT_DOUBLE_EQ(d.Get(), 5.0);
  const DT_Double* none = nullptr;
  EXPECT_EQ(d.InitDiv(none), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -2);

  o.ErrorKode(77);
  EXPECT_EQ(d.Init(none), 0);
  EXPECT_EQ(d.InitRel(none), 0);
  EXPECT_EQ(d.InitMult(none), 0);
  EXPECT_EQ(o.ErrorKode(-9999), 77);  // no code for these
  EXPECT_EQ(d.hooks, 3);

  DT_Double two(2.0);
  // From 5: 5 times 2 is 10, plus 2 is 12, divided by 2 is 6.
  d.InitMult(&two);
  d.InitRel(&two);
  d.InitDiv(&two);
  EXPECT_DOUBLE_EQ(d.Get(), 6.0);
  EXPECT_EQ(DT_Double(-4.5).Abs(), 4.5);
  EXPECT_EQ(DT_Double(4.5).Abs(), 4.5);
  // SomFloat clamps values outside the float range to plus or minus FLT_MAX.
  EXPECT_EQ(DT_Double(1e39).SomFloat(), FLT_MAX);
  EXPECT_EQ(DT_Double(-1e39).SomFloat(), -FLT_MAX);
  EXPECT_EQ(DT_Double(1.5).SomFloat(), 1.5f);
}

TEST(ValuesDouble, QuotientAndRemainder) {
  struct Row {
    double value, quotient, remainder;
  };
  const Row rows[] = {
      {2.9999999995, 3.0, 0.0}, {7.25, 7.0, 0.25},    {-2.9999999995, -2.0, -0.9999999995},
      {3.0, 3.0, 0.0},          {-7.25, -7.0, -0.25}, {0.9999999991, 1.0, 0.0}};
  for (const Row& r : rows) {
    CountingDouble d(0.0);
    // Quotient and Remainder with 1 store the value, one hook each, and truncate toward zero,
    // except that a value just below the next whole number counts as it: 2.9999999995 gives 3 and
    // remainder 0, while -2.9999999995 gives -2.
    EXPECT_EQ(d.Quotient(r.value, 1), r.quotient) << r.value;
    EXPECT_NEAR(d.Remainder(r.value, 1), r.remainder, 1e-15) << r.value;
    EXPECT_EQ(d.Get(), r.value);
    EXPECT_EQ(d.hooks, 2);
  }
  DT_Double d(7.25);
  // With 0 or a null object the current 7.25 is used; an object's value is stored, so d becomes
  // 4.5.
  EXPECT_EQ(d.Quotient(100.5, 0), 7.0);  // set 0 keeps the value
  const DT_Double* none = nullptr;
  EXPECT_EQ(d.Quotient(none), 7.0);
  EXPECT_EQ(d.Remainder(none), 0.25);
  EXPECT_EQ(d.Get(), 7.25);
  DT_Double other(4.5);
  EXPECT_EQ(d.Quotient(&other), 4.0);
  EXPECT_EQ(d.Get(), 4.5);
}

TEST(ValuesDouble, DecimalsAndText) {
  struct Row {
    double value;
    int decimals;
  };
  // 0.1234567 has seven decimals yet gives 6, and 1e-7 gives 0.
  for (Row r : {Row{2.5, 1}, Row{3.0, 0}, Row{1e-7, 0}, Row{0.1234567, 6}, Row{-0.125, 3}})
    EXPECT_EQ(DT_Double(r.value).Decimals(), r.decimals) << r.value;

  // Under a comma locale the text still uses a point, with two decimals shown by default.
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  DT_Double pi(3.14159);
  EXPECT_STREQ(pi.SomChar(), "3.14");
  EXPECT_EQ(pi.AntDesimalerSomVises(4), 4);
  EXPECT_STREQ(pi.SomChar(nullptr), "3.1416");
  // 300 and -1 are refused and the count stays 4.
  EXPECT_EQ(pi.AntDesimalerSomVises(300), 4);
  EXPECT_EQ(pi.AntDesimalerSomVises(-1), 4);
  EXPECT_STREQ(pi.SomChar("%.1f m"), "3.1 m");
  // Both objects return the same pointer, so a later SomChar overwrites an earlier result.
  EXPECT_EQ(DT_Double(1.0).SomChar(), pi.SomChar());  // one buffer for the class

  DT_Double copy(&pi);
  // The copy takes the value but shows the default two decimals.
  EXPECT_EQ(copy.AntDesimalerSomVises(), 2);  // not copied from the other
  EXPECT_STREQ(copy.SomChar(), "3.14");
  EXPECT_EQ(DT_Double(static_cast<const DT_Double*>(nullptr)).Get(), 0.0);

  DT_DoubleInt pair(2.5, 3);
  EXPECT_EQ(pair.Get(), 2.5);
  EXPECT_EQ(pair.Int().Get(), 3);
  EXPECT_EQ(pair.SomChar(), pi.SomChar());
  DT_DoubleInt fromOther(&pi, 4);
  EXPECT_EQ(fromOther.Get(), 3.14159);
  EXPECT_EQ(fromOther.Int().Get(), 4);
}

TEST(ValuesDouble, InitFromTextInTheCLocale) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  HovedObjekt o;
  struct Row {
    const char* text;
    double value;
  };
  // Parsing reads a C-locale prefix: "3,5" stops at the comma and "inf" and "0x10" give 0, and
  // each call returns 1 and runs the hook even when nothing was parsed.
  const Row rows[] = {{"  12.5abc", 12.5}, {"abc", 0.0}, {"1e3", 1000.0}, {"-0.25", -0.25},
                      {"3,5", 3.0},        {"inf", 0.0}, {"0x10", 0.0},   {"", 0.0}};
  for (const Row& r : rows) {
    CountingDouble d(9.0);
    EXPECT_EQ(d.Init(r.text), 1);
    EXPECT_EQ(d.Get(), r.value) << r.text;
    EXPECT_EQ(d.hooks, 1);
  }
  o.ErrorKode(0);
  DT_Double d(9.0);
  const char* none = nullptr;
  // A null text returns 0, stores -1 and keeps 9.0.
  EXPECT_EQ(d.Init(none), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
  EXPECT_EQ(d.Get(), 9.0);

  Streng s("4.75");
  EXPECT_EQ(d.Init(&s), 1);
  EXPECT_EQ(d.Get(), 4.75);
  const Streng* noString = nullptr;
  o.ErrorKode(0);
  EXPECT_EQ(d.Init(noString), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
}

TEST(ValuesDouble, LesThroughTheHost) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  CountingDouble d(1.0);
  host.numbers.push_back(2.5);
  // The prompt is followed by the current value in two decimals as a default, then " : ".
  EXPECT_EQ(d.Les("Length", 1), 1);
  EXPECT_EQ(d.Get(), 2.5);
  EXPECT_EQ(d.hooks, 1);
  EXPECT_EQ(host.printed, (std::vector<std::string>{"Length", " <1.00>", " : "}));

  // Cancelled: the value comes back through Init.
  host.Clear();
  // With no number left the read is cancelled: 0 is returned, the old value is set again through
  // Init, which runs the hook, and with 0 no default is printed.
  EXPECT_EQ(d.Les("100% sure", 0), 0);
  EXPECT_EQ(d.Get(), 2.5);
  EXPECT_EQ(d.hooks, 2);
  EXPECT_EQ(host.printed, (std::vector<std::string>{"100% sure", " : "}));

  CountingInt i(4);
  host.numbers.push_back(9);
  EXPECT_EQ(i.Les(nullptr), 1);
  EXPECT_EQ(i.Get(), 9);
  EXPECT_EQ(i.hooks, 1);
  EXPECT_EQ(i.Les(nullptr), 0);
  EXPECT_EQ(i.Get(), 9);
}

TEST(ValuesDouble, LesWithTheDefaultAndWithAHostThatCannotReadNumbers) {
  HostCellGuard guard;
  testsupport::CaptureMessageBox boxes;
  WINQDS01_SetSystemLong(0, 0);
  DT_Double d(1.0);
  EXPECT_EQ(d.Les(nullptr), 1);  // the default's LesTall only shows its text
  // The value stays 1.0, and the only trace of the failed read is the message box.
  EXPECT_EQ(d.Get(), 1.0);
  EXPECT_TRUE(boxes.Saw("IO_Enhet::LesTall( double *enDouble ) is not created yet !"));

  // A host that overrides only API_Printf supplies no numbers, so both Les calls return 0 and keep
  // their values.
  class PlainHost : public CqBasicAPI {
   public:
    int API_Printf(const char*) override { return 0; }
  } plain;
  d.API(&plain);
  EXPECT_EQ(d.Les("x"), 0);
  EXPECT_EQ(d.Get(), 1.0);
  DT_Int i(3);
  EXPECT_EQ(i.Les("x"), 0);
  EXPECT_EQ(i.Get(), 3);
}

TEST(ValuesIntegers, IntLongintFloat) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  HovedObjekt o;
  CountingInt i(0);
  // Text is parsed up to the first non-digit; Init and the two InitRel calls give 12 + 3 + 2 = 17
  // and three hooks.
  EXPECT_EQ(i.Init("12abc"), 1);
  EXPECT_EQ(i.Get(), 12);
  const char* none = nullptr;
  o.ErrorKode(0);
  EXPECT_EQ(i.Init(none), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
  EXPECT_EQ(i.Get(), 12);
  EXPECT_EQ(i.InitRel(3), 1);
  DT_Int two(2);
  EXPECT_EQ(i.InitRel(&two), 1);
  EXPECT_EQ(i.Get(), 17);
  EXPECT_EQ(i.hooks, 3);
  EXPECT_STREQ(i.SomChar(), "17");
  EXPECT_STREQ(i.SomChar("%05d"), "00017");
  EXPECT_EQ(i.Init(static_cast<const DT_Int*>(nullptr)), 0);
  DT_Int big(2147483647);
  big.InitRel(1);  // wraps as the 32-bit sum did
  EXPECT_EQ(big.Get(), -2147483647 - 1);
  DT_Int huge(0);
  // Text beyond the int range clamps to 2147483647.
  huge.Init("99999999999");
  EXPECT_EQ(huge.Get(), 2147483647);

  DT_Longint l(5);
  EXPECT_EQ(l.Init("-42xyz"), 1);
  EXPECT_EQ(l.Get(), -42);
  EXPECT_STREQ(l.SomChar(), "-42");
  EXPECT_STREQ(l.SomChar("[%ld]"), "[-42]");
  DT_Longint three(3);
  l.InitRel(&three);
  EXPECT_EQ(l.Get(), -39);

  DT_Float f(1.5f);
  f.AntDesimalerSomVises(1);
  EXPECT_STREQ(f.SomChar(), "1.500000");  // decimals shown are not used
  EXPECT_STREQ(f.SomChar("%.2f"), "1.50");
  EXPECT_EQ(f.Init("2.25"), 1);
  EXPECT_EQ(f.Get(), 2.25f);
  DT_Float q(0.25f);
  f.InitRel(&q);
  EXPECT_EQ(f.Get(), 2.5f);
  // A float text beyond the range clamps to FLT_MAX.
  f.Init("1e39");
  EXPECT_EQ(f.Get(), FLT_MAX);
  EXPECT_EQ(DT_Float(static_cast<const DT_Float*>(nullptr)).Get(), 0.0f);
}

TEST(ValuesIntegers, UnimplementedOperationsShowTheirTexts) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  testsupport::CaptureMessageBox boxes;
  DT_Longint l(1);
  // DT_Longint::Les returns 1 and DT_Float::Les returns 0, each only showing a message box;
  // DT_Tall::SomChar shows one and returns a fixed text.
  EXPECT_EQ(l.Les("x"), 1);
  DT_Float f(1.0f);
  EXPECT_EQ(f.Les("x"), 0);
  DT_Tall t;
  EXPECT_STREQ(t.SomChar(), "DT_Tall=NULL");
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(boxes.Boxes()[0].text, "DT_Longint::Les is not implemented (XUL).");
  EXPECT_EQ(boxes.Boxes()[1].text, "DT_Float::Les() is not implemented (XUL)");
  EXPECT_EQ(boxes.Boxes()[2].text,
            "ERROR: DT_Tall::SomChar()\n You can't call this function directly.");

  // DT_Tall::Init returns 0 and reports through the host's error box instead.
  EXPECT_EQ(t.Init("5"), 0);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].caption, "Message");
  EXPECT_EQ(host.errorBoxes[0].text,
            "DT_Tall::Init( char *NumberAsString ) should not be called.There has to be a virtual "
            "function i a derived class.");
}
