/*
 * Checks CqArc built from a bulge over the chord (0,0)-(2,0) and from two points with a radius and
 * a length. It covers the derived height, radius, angle, length and centre, the y found for an x,
 * and the messages on bad input, which CaptureMessageBox collects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <base/CqArc.h>
#include "test_helpers.h"
#include <testsupport/capture_msgbox.h>

namespace {

// The half chord is always 1, so bulge b gives height b and radius (1 + b*b) / (2b). For 0.5 that
// is 1.25 / 1 = 1.25, with the centre at 1.25 - 0.5 = 0.75 above the chord.
CqArc Bue(double bulge) {
  double s[3] = {0, 0, 0}, e[3] = {2, 0, 0};
  return CqArc(s, bulge, e);
}

TEST(Arc, FraBulge) {
  CqArc halv = Bue(1.0);
  EXPECT_NEAR(halv.Hoyde(), 1.0, kEps);
  EXPECT_NEAR(halv.Radius(), 1.0, kEps);
  EXPECT_NEAR(halv.Vinkel(), kPi, kEps);
  EXPECT_NEAR(halv.Lengde(), kPi, kEps);
  double* m = halv.SenterPunkt();
  EXPECT_NEAR(m[0], 1.0, kEps);
  EXPECT_NEAR(m[1], 0.0, kEps);
  EXPECT_NEAR(halv.StartVinkel(), kPi, kEps);
  EXPECT_NEAR(halv.SluttVinkel(), 0.0, kEps);

  CqArc a = Bue(0.5);
  EXPECT_NEAR(a.Hoyde(), 0.5, kEps);
  EXPECT_NEAR(a.Radius(), 1.25, kEps);
  EXPECT_NEAR(a.Vinkel(), 4 * std::atan(0.5), kEps);
  EXPECT_NEAR(a.Lengde(), 1.25 * 4 * std::atan(0.5), kEps);
  m = a.SenterPunkt();
  EXPECT_NEAR(m[0], 1.0, kEps);
  EXPECT_NEAR(m[1], 0.75, kEps);
  DT_Double x(1.0);
  // At x = 1 the arc lies one radius below the centre: 0.75 - 1.25 = -0.5.
  EXPECT_NEAR(a.YiXPos(&x), -0.5, kEps);
  EXPECT_EQ(a.YiXPos(nullptr), 0.0);
  EXPECT_EQ(a.XiYPos(&x), 0.0);

  CqArc stor = Bue(2.0);
  EXPECT_NEAR(stor.Radius(), 1.25, kEps);
  EXPECT_NEAR(stor.Vinkel(), 4 * std::atan(2.0), kEps);
  EXPECT_NEAR(stor.SenterPunkt()[1], -0.75, kEps);
  EXPECT_NEAR(Bue(-0.5).SenterPunkt()[1], -0.75, kEps);
  // A zero bulge is expected to act as a bulge of 1e-5, whose radius is (1 + 1e-10) / 2e-5.
  EXPECT_NEAR(Bue(0.0).Radius(), (1 + 1e-10) / 2e-5, 1e-6);

  // At the circle's side rounding may take the root argument just below 0:
  // the centre's y. Beyond the circle the arc has no point: a message and
  // 0.0, never the centre's y as if it were an answer.
  testsupport::CaptureMessageBox meld;
  DT_Double side(1.0 + 1.25 * (1 + 1e-12)), langt(10.0), nan(std::nan(""));
  EXPECT_NEAR(a.YiXPos(&side), 0.75, 1e-5);
  EXPECT_TRUE(meld.Count() == 0);
  EXPECT_EQ(a.YiXPos(&langt), 0.0);
  EXPECT_EQ(a.YiXPos(&nan), 0.0);
  ASSERT_EQ(meld.Count(), 2u);
  EXPECT_EQ(meld.Boxes()[0].text,
            "CqArc::YiXPos:\n\nThe x position lies outside the arc's circle.");
}

TEST(Arc, FraRadiusOgLengde) {
  DT_Punkt s(0.0, 0.0, 0.0), e(2.0, 0.0, 0.0);
  // 2.318238 is about 1.25 * 4 * atan(0.5), the length of the 0.5 bulge arc. A positive radius
  // yields the opposite bulge, -0.5, with the centre below the chord.
  DT_Double r(1.25), l(2.318238);
  CqArc a(&s, &e, &r, &l);
  EXPECT_EQ(a.Radius(), 1.25);  // still a radius arc
  EXPECT_NEAR(a.Bulge(0)->Get(), -0.5, 1e-6);
  EXPECT_NEAR(a.SenterPunkt()[1], -0.75, 1e-6);

  DT_Double rn(-1.25);
  CqArc b(&s, &e, &rn, &l);
  EXPECT_NEAR(b.Bulge(0)->Get(), 0.5, 1e-6);
  EXPECT_NEAR(b.SenterPunkt()[1], 0.75, 1e-6);
  EXPECT_NEAR(b.Radius(), 1.25, 1e-6);
}

TEST(Arc, Feilmeldinger) {
  testsupport::CaptureMessageBox m;
  DT_Punkt s(0.0, 0.0, 0.0), e(2.0, 0.0, 0.0);
  DT_Double r0(0.0), l(1.0);
  CqArc a(&s, &e, &r0, &l);
  // A zero radius is reported once and gives a bulge of -0.0.
  EXPECT_EQ(a.Bulge(0)->Get(), -0.0);
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Boxes()[0].text, "CqArc::Bulge:\n\nThe radius can not be 0.0.");
  CqArc b(&s, &e, nullptr, &l);
  ASSERT_EQ(m.Count(), 2u);
  EXPECT_EQ(m.Boxes()[1].text,
            "CqArc::CqArc:\n Feil i opprettelse av objektet Arc.\n Ingen av parametrene kan "
            "v\x91re NULL");
  EXPECT_EQ(b.KordeLengde(), 0.0);
}

}  // namespace
