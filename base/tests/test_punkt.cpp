// The 3D point: equality by mode, distances and directions by plane, polar
// construction, text form and reading through the host API.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <base/Basetypes.h>
#include "test_helpers.h"
#include "test_root_host.h"
#include <testsupport/host_api.h>
#include <testsupport/locale.h>

namespace {

using CountingPunkt = Counting<DT_Punkt>;

}  // namespace

// The two points differ by 0.5 in x, 0.5 in y and 7 in z. Each row's tolerance sits just either
// side of a sum of these differences: 1.0 for mode 1, 7.5 for modes 2 and 3, 0.5 for modes 4 and
// 5, 7.0 for mode 6 and 8.0 for mode 9. A difference exactly equal to the tolerance, as in the row
// {1.0, 1, 0}, counts as unequal.
TEST(Punkt, LikByMode) {
  DT_Punkt o(0, 0, 0);
  DT_Punkt p(0.5, 0.5, 7);
  struct Row {
    double tolerance;
    int mode;
    int equal;
  };
  const Row rows[] = {{1.01, 1, 1}, {1.01, 0, 0}, {1.0, 1, 0},  {7.01, 2, 0},
                      {7.51, 2, 1}, {7.51, 3, 1}, {0.51, 4, 1}, {0.51, 5, 1},
                      {7.0, 6, 0},  {7.01, 6, 1}, {8.01, 9, 1}};
  for (const Row& r : rows)
    EXPECT_EQ(o.Lik(&p, r.tolerance, r.mode), r.equal)
        << "tol " << r.tolerance << " mode " << r.mode;
  EXPECT_EQ(o.Lik(&o, 0.0, 0), 0);  // tolerance 0 never finds equality
  // Resetting the stored code to 0 makes the next read show only what Lik itself stores.
  WINQDS00_ErrCode(0);
  EXPECT_EQ(o.Lik(nullptr, 1.0), 0);
  // The -9999 call returns the code left by the previous call; a null point stores -1.
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);
  WINQDS00_ErrCode(0);
  EXPECT_EQ(o.Lik(&p, 0.1, 1), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), 0);  // unequal stores nothing
}

// p lies at (3, 4, 12) from the origin. Modes 0 and 4 give the full distance 13, mode 1 gives the
// xy distance 5, mode 2 the yz distance sqrt(16 + 144) and mode 3 the xz distance sqrt(9 + 144).
TEST(Punkt, AvstandTilByMode) {
  DT_Punkt o(0, 0, 0);
  DT_Punkt p(3, 4, 12);
  EXPECT_DOUBLE_EQ(o.AvstandTil(&p, 0)->Get(), 13.0);
  EXPECT_DOUBLE_EQ(o.AvstandTil(&p, 1)->Get(), 5.0);
  EXPECT_DOUBLE_EQ(o.AvstandTil(&p, 2)->Get(), std::sqrt(160.0));
  EXPECT_DOUBLE_EQ(o.AvstandTil(&p, 3)->Get(), std::sqrt(153.0));
  EXPECT_DOUBLE_EQ(o.AvstandTil(&p, 4)->Get(), 13.0);
  // The shared result is overwritten; a caller's object keeps its value.
  DT_Double* shared = o.AvstandTil(&p, 1);
  DT_Double mine(0.0);
  EXPECT_EQ(o.AvstandTil(&p, 0, &mine), &mine);
  EXPECT_DOUBLE_EQ(mine.Get(), 13.0);
  // Without an out object, every call hands back the same shared pointer.
  EXPECT_EQ(o.AvstandTil(&p, 0), shared);

  HostCellGuard guard;
  testsupport::CapturingHost host;
  // A null point still returns an object, valued 0. It stores -1 and raises exactly one box,
  // captioned "Message".
  EXPECT_EQ(o.AvstandTil(nullptr, 0, &mine)->Get(), 0.0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].text, "DT_Punkt::AvstandTil: Argument enPos=NULL.");
  EXPECT_EQ(host.errorBoxes[0].caption, "Message");
}

// Angles are measured in the plane the mode picks: mode 0 uses x,y, mode 1 uses x,z (so (5,7,0)
// gives 0) and mode 2 uses y,z. They are folded into [0, 2pi), so (0,-1) gives 3pi/2 rather than
// -pi/2. A coincident point, and an offset of only 1e-10, both give 0.
TEST(Punkt, AngleToFoldedIntoOneTurn) {
  DT_Punkt o(0, 0, 0);
  struct Row {
    double x, y, z;
    int mode;
    double angle;
  };
  const Row rows[] = {{0, -1, 0, 0, 3 * kPi / 2}, {1, 0, 0, 0, 0.0},           {0, 0, 0, 0, 0.0},
                      {0, 0, 5, 1, kPi / 2},      {-1, -1, 0, 0, 5 * kPi / 4}, {-1, 0, 0, 0, kPi},
                      {0, 3, -3, 2, 7 * kPi / 4}, {0, 1e-10, 0, 0, 0.0},       {5, 7, 0, 1, 0.0}};
  for (const Row& r : rows) {
    DT_Punkt p(r.x, r.y, r.z);
    double a = o.AngleTo(&p, r.mode)->Get();
    EXPECT_NEAR(a, r.angle, 1e-12) << r.x << "," << r.y << "," << r.z << " mode " << r.mode;
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
  }
  // Far and huge coordinates end in one step as well.
  DT_Punkt far(1e300, -1e300, 0);
  double a = DT_Punkt(0, 0, 0).AngleTo(&far)->Get();
  EXPECT_NEAR(a, 7 * kPi / 4, 1e-12);
  // An infinite x only has to land inside the folded range.
  DT_Punkt inf(std::numeric_limits<double>::infinity(), -1.0, 0);
  a = o.AngleTo(&inf)->Get();
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 2 * kPi);
  // A NaN coordinate gives NaN and returns at once.
  DT_Punkt nan(std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0);
  EXPECT_TRUE(std::isnan(o.AngleTo(&nan)->Get()));

  // mine starts at 9, so the check shows it is overwritten with the result.
  DT_Double mine(9.0);
  DT_Punkt south(0, -1, 0);
  EXPECT_EQ(o.AngleTo(&south, 0, &mine), &mine);
  EXPECT_NEAR(mine.Get(), 3 * kPi / 2, 1e-12);

  HostCellGuard guard;
  testsupport::CapturingHost host;
  // A null target returns 0 and is shown with the "Critical ERROR" caption, unlike the "Message"
  // caption of AvstandTil.
  EXPECT_EQ(o.AngleTo(nullptr)->Get(), 0.0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].caption, "Critical ERROR");
  EXPECT_EQ(host.errorBoxes[0].text, "DT_Punkt::AngleTo: Argument enPos=NULL.");
}

// hooks rises by one for each setter call that succeeds. It stays put when a null argument makes
// the call return 0: it is 3 after the failed InitPolar, and still 8 after the two null Init and
// InitRel calls.
TEST(Punkt, SettingAndPolar) {
  CountingPunkt p(1, 2, 3);
  const double from[3] = {1, 1, 9};
  // Angle pi/2 and distance 2 from (1,1,9): x stays 1, y becomes 1 + 2 = 3, and z is taken from
  // the origin point.
  EXPECT_EQ(p.InitPolar(kPi / 2, 2.0, from), 1);
  EXPECT_NEAR(p.x(), 1.0, 1e-15);
  EXPECT_NEAR(p.y(), 3.0, 1e-15);
  EXPECT_EQ(p.z(), 9.0);
  EXPECT_EQ(p.InitPolar(0.0, 1.5), 1);  // from the point itself, z kept
  EXPECT_NEAR(p.x(), 2.5, 1e-15);
  EXPECT_EQ(p.hooks, 2);

  DT_Double angle(kPi), dist(1.0);
  DT_Punkt base(10, 10, 1);
  // Angle pi from (10,10) moves one unit along -x, giving (9,10).
  EXPECT_EQ(p.InitPolar(&angle, &dist, &base), 1);
  EXPECT_NEAR(p.x(), 9.0, 1e-15);
  EXPECT_NEAR(p.y(), 10.0, 1e-14);
  EXPECT_EQ(p.InitPolar(nullptr, &dist), 0);
  EXPECT_EQ(p.hooks, 3);

  const double xyz[3] = {4, 5, 6};
  EXPECT_EQ(p.Init(xyz), 1);
  EXPECT_EQ(p[0], 4.0);
  EXPECT_EQ(p.InitRel(1.0, 1.0, 1.0), 1);
  EXPECT_EQ(p.InitRel(&base), 1);
  EXPECT_EQ(p.InitRel(xyz), 1);
  // From (4,5,6), adding (1,1,1), then (10,10,1), then (4,5,6) gives (19,21,14).
  EXPECT_EQ(p.Get()[0], 19.0);
  EXPECT_EQ(p.Get()[1], 21.0);
  EXPECT_EQ(p.Get()[2], 14.0);
  EXPECT_EQ(p.Init(static_cast<const DT_Punkt*>(nullptr)), 0);
  EXPECT_EQ(p.InitRel(static_cast<const DT_Punkt*>(nullptr)), 0);
  EXPECT_EQ(p.Init(&base), 1);
  EXPECT_EQ(p.hooks, 8);
  DT_Double seven(7.0);
  EXPECT_EQ(p.z(&seven), 7.0);
  EXPECT_EQ(p.hooks, 9);
  p[1] = 2.5;
  EXPECT_EQ(p.y(), 2.5);

  DT_Punkt copied(&base);
  EXPECT_EQ(copied.x(), 10.0);
  // Constructing from a null pointer gives the origin.
  EXPECT_EQ(DT_Punkt(static_cast<const DT_Punkt*>(nullptr)).x(), 0.0);
  base.AntDesimalerSomVises(4);
  // A copy by value keeps the four displayed decimals; constructing from a pointer leaves the
  // default of two.
  DT_Punkt byValue(base);
  EXPECT_EQ(byValue.AntDesimalerSomVises(), 4);
  DT_Punkt byPointer(&base);
  EXPECT_EQ(byPointer.AntDesimalerSomVises(), 2);
}

// The locale is switched to one with a decimal comma, yet every expected text uses points, so the
// comma stays free as the separator.
TEST(Punkt, TextForm) {
  testsupport::ScopedLocale comma(testsupport::CommaLocaleName());
  DT_Punkt p(1, 2, 3);
  EXPECT_STREQ(p.SomChar(), "1.00,2.00,3.00");
  EXPECT_EQ(p.AntDesimalerSomVises(3), 3);
  EXPECT_STREQ(p.SomChar(), "1.000,2.000,3.000");
  EXPECT_STREQ(p.SomChar("%.0f;%.0f;%.1f"), "1;2;3.0");
  DT_Punkt q(4, 5, 6);
  // Both calls return the same buffer, so a later call overwrites text kept from an earlier one.
  EXPECT_EQ(q.SomChar(), p.SomChar());  // one shared text
  // A negative count is treated as zero decimals.
  p.AntDesimalerSomVises(-5);
  EXPECT_STREQ(p.SomChar(), "1,2,3");  // no negative precision

  HostCellGuard guard;
  testsupport::CapturingHost host;
  q.SkrivUt();
  ASSERT_EQ(host.printed.size(), 1u);
  // SkrivUt prints through the host in a fixed six-decimal form, with a leading newline and a
  // space after "Z=".
  EXPECT_EQ(host.printed[0], "\nX=4.000000, Y=5.000000, Z= 6.000000");
}

// Each queued Pick is the host's answer to one pick request. Les prints the prompt, the current
// point in angle brackets and " : ". It passes base.Get() as the second text pointer, together
// with the flag given as its last argument.
TEST(Punkt, LesAndTransformerThroughTheHost) {
  HostCellGuard guard;
  testsupport::CapturingHost host;
  CountingPunkt p(1, 2, 3);
  DT_Punkt base(7, 8, 9);

  testsupport::CapturingHost::Pick picked;
  picked.xyz[0] = 10;
  picked.xyz[1] = 20;
  picked.xyz[2] = 30;
  host.picks.push_back(picked);
  EXPECT_EQ(p.Les("Point", 1, &base, 1), 1);
  EXPECT_EQ(p.x(), 10.0);
  EXPECT_EQ(p.hooks, 1);
  EXPECT_EQ(host.printed, (std::vector<std::string>{"Point", " <1.00,2.00,3.00>", " : "}));
  ASSERT_EQ(host.pickSecondTexts.size(), 1u);
  EXPECT_EQ(host.pickSecondTexts[0], static_cast<const void*>(base.Get()));
  EXPECT_EQ(host.pickFlags[0], 1u);

  // -2: the point comes back.
  testsupport::CapturingHost::Pick back;
  // With answer -2 the point is set back to the first pick, even though this pick carries 99, and
  // hooks still rises to 2.
  back.answer = -2;
  back.xyz[0] = 99;
  host.picks.push_back(back);
  EXPECT_EQ(p.Les(nullptr), 1);
  EXPECT_EQ(p.x(), 10.0);
  EXPECT_EQ(p.y(), 20.0);
  EXPECT_EQ(p.hooks, 2);
  EXPECT_EQ(host.pickSecondTexts[1], nullptr);
  EXPECT_EQ(host.pickFlags[1], 0u);

  // Cancelled: 0, whatever the host left.
  EXPECT_EQ(p.Les(nullptr), 0);
  // With the pick queue used up, Les returns 0 and fires no hook.
  EXPECT_EQ(p.hooks, 2);

  // Transformer adds the host's translate offset to x (10 + 100 = 110) without firing the hook.
  host.translateOffset[0] = 100;
  EXPECT_EQ(p.Transformer(1, 2), 1);
  EXPECT_EQ(p.x(), 110.0);
  EXPECT_EQ(p.hooks, 2);

  // The plain interface picks nothing.
  class PlainHost : public CqBasicAPI {
   public:
    int API_Printf(const char*) override { return 0; }
  } plain;
  // A host that overrides only API_Printf makes both Les and Transformer return 0 and leaves the
  // point unchanged.
  p.API(&plain);
  EXPECT_EQ(p.Les(nullptr), 0);
  EXPECT_EQ(p.Transformer(1, 2), 0);
  EXPECT_EQ(p.x(), 110.0);
}
