/*
 * Tests radius rules for clothoids with A 300 on three parts. Clotoide::RadiusAtEnd and the
 * CqPolyElement conversions between A, length and radius come first. Then come CqTransCurveOk's
 * minimum-A bands, conversions between length and A, curvature change, length check, and radius
 * after a length or at a station. Each expected radius follows from curvature changing by
 * length/A², with A² = 90000.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <geometry/CqTransCurveOk.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>

#include "Clotoide.h"

using geometry::testing::LastCode;

using geometry::testing::Set;

namespace {

TEST(Clotoide, RadiusAtEitherEnd) {
  struct Case {
    double r1, r2, length;
    int end;
    double radius;
  } cases[] = {
      {0, 600, 150, 1, 600},    {0, -600, 150, 1, -600},   {0, 0, 150, 0, 600},
      {0, 0, 150, 1, 600},      {1800, 600, 100, 0, 1800}, {600, 0, 150, 0, 600},
      {-900, 600, 50, 1, -600}, {0, 600, 0, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.length << " " << c.end);
    Clotoide clothoid;
    DT_Double a(300), r1(c.r1), r2(c.r2), l(c.length);
    // With both radii 0 the result is 90000/150 = 600 at either end. From -900 over 50, curvature
    // 1/900 grows by 50/90000 to 1/600 with the sign of -900, so -600 comes back rather than the
    // given 600.
    EXPECT_NEAR(clothoid.RadiusAtEnd(&a, &r1, &r2, &l, c.end)->Get(), c.radius, 1e-9);
  }
  Clotoide clothoid;
  DT_Double a(300);
  // A null start radius gives 0.
  EXPECT_EQ(clothoid.RadiusAtEnd(&a, nullptr, &a, &a, 0)->Get(), 0.0);
}

TEST(Clotoide, ElementConversions) {
  CqPolyElement e;
  Set(&e, &CqPolyElement::EndRadius, 600);
  Set(&e, &CqPolyElement::TransParameter, 300);
  Set(&e, &CqPolyElement::Length, 100);
  // The returned pointer is the element's own StartRadius, set to 1/(1/600 - 100/90000) = 1800.
  EXPECT_EQ(e.TransParam2StartRadius(7), e.StartRadius());
  EXPECT_NEAR(e.StartRadius()->Get(), 1800, 1e-9);
  Set(&e, &CqPolyElement::StartRadius, 0);
  Set(&e, &CqPolyElement::EndRadius, 0);
  Set(&e, &CqPolyElement::Length, 150);
  EXPECT_NEAR(e.TransParam2EndRadius()->Get(), 600, 1e-9);
}

TEST(TransCurveOk, MinParameterBands) {
  struct Case {
    double r1, r2, a;
  } cases[] = {
      {0, 600, 234},      {0, 300, 151},      {0, 50, 40},    {0, 3000, 750}, {1000, 600, 300},
      {0, 20, 20},        {0, 100, 75},       {0, 400, 190},  {0, 900, 300},  {0, 2000, 500},
      {-300, -1000, 256}, {-600, -1000, 300}, {0, -600, 234}, {600, 0, 234},
  };
  CqTransCurveOk rules;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2);
    double a = -1;
    // Neither sign nor order matters: (0, -600) and (600, 0) give the same 234 as (0, 600).
    EXPECT_EQ(rules.MinParameter(c.r1, c.r2, &a), 1);
    EXPECT_EQ(a, c.a);
  }
  double a = -1;
  // A change of sign between the radii has no band. It is refused with code 1, and a keeps its -1.
  EXPECT_EQ(rules.MinParameter(600, -600, &a), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(a, -1.0);
}

TEST(TransCurveOk, LengthsAndParameters) {
  CqTransCurveOk rules;
  // 234²/600 = 91.26, and back again sqrt(91.26·600) = 234. Equal radii or two straights give 0.
  EXPECT_NEAR(rules.LengthFromParameter(0, 600, 234), 91.26, 1e-9);
  EXPECT_NEAR(rules.ParameterFromLength(0, 600, 91.26), 234, 1e-9);
  EXPECT_EQ(rules.ParameterFromLength(500, 500, 80), 0.0);
  EXPECT_EQ(rules.ParameterFromLength(0, 0, 80), 0.0);
  // With -600 the result equals that for magnitudes 300 and 600, which is 1/600, the same as for
  // (600, 300).
  EXPECT_NEAR(rules.CurvatureChange(300, -600), 1.0 / 300 - 1.0 / 600, 1e-15);
  EXPECT_NEAR(rules.CurvatureChange(600, 300), 1.0 / 600, 1e-15);
  // LastCode is preset to 5, so the 0 read after the next call shows LengthIsEnough clears it.
  WINQDS00_ErrCode(5);
  // 0 to 600 needs A 234 and length 91.26. 90 is about 1.4% short, which passes a 0.05 tolerance
  // but not 0.
  EXPECT_EQ(rules.LengthIsEnough(0, 600, 90, 0.05), 1);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_EQ(rules.LengthIsEnough(0, 600, 90, 0), 0);
  EXPECT_EQ(LastCode(), 0);
  // The sign change has no minimum A, so the result is code 1, as in MinParameter.
  EXPECT_EQ(rules.LengthIsEnough(600, -600, 90, 0), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(TransCurveOk, Radii) {
  CqTransCurveOk rules;
  // 1/900 + 50/90000 = 1/600. From a straight, 90000/50 = 1800. Length 0 returns the start radius,
  // 77.
  EXPECT_NEAR(rules.RadiusAfterLength(50, 300, 900), 600, 1e-9);
  EXPECT_NEAR(rules.RadiusAfterLength(50, 300, -900), -600, 1e-9);
  EXPECT_NEAR(rules.RadiusAfterLength(50, 300, 0), 1800, 1e-9);
  EXPECT_EQ(rules.RadiusAfterLength(0, 300, 77), 77.0);

  // 600 to a straight over 0-150: measured from the straight end.
  CqPolyElement e;
  Set(&e, &CqPolyElement::StartRadius, 600);
  Set(&e, &CqPolyElement::TransParameter, 300);
  Set(&e, &CqPolyElement::EndSTA, 150);
  // Station 100 is 50 from the straight end at 150, so the radius is 90000/50 = 1800.
  EXPECT_NEAR(rules.RadiusAtStation(100, &e), 1800, 1e-9);
  EXPECT_EQ(rules.RadiusAtStation(100, nullptr), 0.0);
  // A piece answers for its whole transition.
  CqTransElement piece;
  Set(&piece, &CqPolyElement::StartRadius, 1000);
  Set(&piece, &CqPolyElement::EndRadius, 1000);
  Set(&piece, &CqPolyElement::TransParameter, 300);
  Set(&piece, &CqPolyElement::TransEndRadius, -600);
  DT_Double s0(1000), s1(1150);
  piece.TransStartSTA(&s0);
  piece.TransEndSTA(&s1);
  // 1075 is 75 past TransStartSTA 1000, giving 90000/75 = 1200 whatever the piece's own radii of
  // 1000.
  EXPECT_NEAR(rules.RadiusAtStation(1075, &piece), 1200, 1e-9);
}

}  // namespace
