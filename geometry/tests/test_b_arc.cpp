#include <gtest/gtest.h>

#include <cmath>

#include <base/B_Linje.h>
#include <base/B_Sirkel.h>
#include <base/WinQds.h>
#include <geometry/B_Arc.h>
#include <geometry/testing/elements.h>

using geometry::testing::kPi;

namespace {

void ExpectPoint(DT_Punkt* p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR((*p)[0], x, tol);
  EXPECT_NEAR((*p)[1], y, tol);
}

// A quarter circle about the origin from (100, 0) clockwise to (0, -100):
// the centre lies right of the travel, so the radius is positive.
B_Arc QuarterClockwise() {
  B_Arc arc;
  DT_Punkt s(100.0, 0.0, 0.0), e(0.0, -100.0, 0.0), c(0.0, 0.0, 0.0);
  arc.InitFromCenter(&s, &e, &c, 0);
  return arc;
}

TEST(BArc, NewArcIsAllZeroAndItsLengthIsTheChord) {
  B_Arc arc;
  EXPECT_EQ(arc.Radius()->Get(), 0.0);
  EXPECT_EQ(arc.Length()->Get(), 0.0);
  arc.EndPoint()->Init(3.0, 4.0, 0.0);
  EXPECT_NEAR(arc.Length()->Get(), 5.0, 1e-12);  // recomputed while 0
  EXPECT_EQ(arc.Bulge(nullptr)->Get(), 0.0);
}

TEST(BArc, InitFromCenterTakesTheSideFromTheCentreOrTheArgument) {
  B_Arc arc = QuarterClockwise();
  EXPECT_NEAR(arc.Radius()->Get(), 100.0, 1e-9);
  EXPECT_NEAR(arc.Length()->Get(), 50.0 * kPi, 1e-9);
  EXPECT_EQ(arc.MajorMinor(), 1);

  // The side contradicting the centre gives the long arc.
  DT_Punkt s(100.0, 0.0, 0.0), e(0.0, -100.0, 0.0), c(0.0, 0.0, 0.0);
  B_Arc longArc;
  longArc.InitFromCenter(&s, &e, &c, -1);
  EXPECT_NEAR(longArc.Radius()->Get(), -100.0, 1e-9);
  EXPECT_NEAR(longArc.Length()->Get(), 150.0 * kPi, 1e-9);
  EXPECT_EQ(longArc.MajorMinor(), 2);

  // A centre on the chord counts as lying right: half circle, positive.
  DT_Punkt s2(-100.0, 0.0, 0.0), e2(100.0, 0.0, 0.0);
  B_Arc half;
  half.InitFromCenter(&s2, &e2, &c, 0);
  EXPECT_NEAR(half.Radius()->Get(), 100.0, 1e-9);
  EXPECT_NEAR(half.Length()->Get(), 100.0 * kPi, 1e-9);
}

TEST(BArc, OffsetMovesTheArcToTheRightOfItsTravel) {
  struct Case {
    double offset, radius, sx, sy;
  } cases[] = {
      {2.0, 98.0, 98.0, 0.0},      // towards the centre of a right-hand arc
      {-2.0, 102.0, 102.0, 0.0},   // away from it
      {150.0, -50.0, -50.0, 0.0},  // beyond the centre: mirrored, sign flips
      {0.0, 100.0, 100.0, 0.0},    // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    B_Arc arc = QuarterClockwise();
    DT_Double d(c.offset);
    EXPECT_EQ(arc.Offset(&d), 1);
    EXPECT_NEAR(arc.Radius()->Get(), c.radius, 1e-9);
    ExpectPoint(arc.StartPoint(), c.sx, c.sy);
  }
  B_Arc arc = QuarterClockwise();
  EXPECT_EQ(arc.Offset(nullptr), 0);
}

TEST(BArc, ChordAndRadius) {
  DT_Punkt s(0.0, 0.0, 0.0), e(200.0, 0.0, 0.0);
  DT_Double r(100.0);
  B_Arc arc;
  EXPECT_EQ(arc.InitFromChordAndRadius(&s, &e, &r, 1), 1);  // exactly the diameter
  ExpectPoint(arc.Center(), 100.0, 0.0);
  EXPECT_NEAR(arc.Length()->Get(), 100.0 * kPi, 1e-9);

  DT_Punkt e2(120.0, 0.0, 0.0);
  EXPECT_EQ(arc.InitFromChordAndRadius(&s, &e2, &r, 1), 1);
  ExpectPoint(arc.Center(), 60.0, -80.0);  // right of the chord: short arc
  EXPECT_EQ(arc.MajorMinor(), 1);
  EXPECT_EQ(arc.InitFromChordAndRadius(&s, &e2, &r, 0), 1);
  ExpectPoint(arc.Center(), 60.0, 80.0);
  EXPECT_EQ(arc.MajorMinor(), 2);

  DT_Punkt far(200.5, 0.0, 0.0);
  EXPECT_EQ(arc.InitFromChordAndRadius(&s, &far, &r, 1), 0);
}

TEST(BArc, ThreePoints) {
  DT_Punkt a(0.0, 0.0, 0.0), b(1.0, 1.0, 0.0), c(2.0, 0.0, 0.0), l(1.0, 0.0, 0.0);
  B_Arc arc;
  EXPECT_EQ(arc.InitFromThreePoints(&a, &b, &c), 1);
  EXPECT_NEAR(arc.Radius()->Get(), 1.0, 1e-12);  // middle point left: positive
  ExpectPoint(arc.Center(), 1.0, 0.0);
  EXPECT_EQ(arc.InitFromThreePoints(&a, &l, &c), 0);  // collinear: the chord
  EXPECT_EQ(arc.Radius()->Get(), 0.0);
  EXPECT_NEAR(arc.Length()->Get(), 2.0, 1e-12);
  EXPECT_EQ(arc.InitFromThreePoints(&a, &a, &c), -2);
  EXPECT_EQ(arc.InitFromThreePoints(&a, nullptr, &c), -5);
}

TEST(BArc, StartDirection) {
  DT_Punkt s(0.0, 0.0, 0.0);
  DT_Double dir(0.0), r(100.0), len(50.0 * kPi);
  B_Arc arc;
  EXPECT_EQ(arc.InitFromStartDirection(&s, &dir, &r, &len), 1);
  ExpectPoint(arc.Center(), 0.0, -100.0);  // right-hand: clockwise
  ExpectPoint(arc.EndPoint(), 100.0, -100.0);
  DT_Double zero(0.0);
  EXPECT_EQ(arc.InitFromStartDirection(&s, &dir, &zero, &len), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), 1);
}

TEST(BArc, BulgeBothWays) {
  B_Arc arc = QuarterClockwise();
  // Reading gives the sign opposite to the radius.
  EXPECT_NEAR(arc.Bulge(nullptr)->Get(), -std::tan(kPi / 8.0), 1e-12);
  DT_Double b(1.0);  // a half circle over the chord
  arc.Bulge(&b);
  EXPECT_NEAR(arc.Radius()->Get(), std::sqrt(2.0) * 100.0 / 2.0, 1e-9);
}

TEST(BArc, PointOnArcAndIntersections) {
  B_Arc arc = QuarterClockwise();
  DT_Punkt on(100.0 / std::sqrt(2.0), -100.0 / std::sqrt(2.0), 0.0);
  DT_Punkt inside(60.0, -60.0, 0.0), beyond(0.0, 0.0, 0.0);
  EXPECT_EQ(arc.IsPointOnArc(&on, 1), 1);
  EXPECT_EQ(arc.IsPointOnArc(&inside, 1), 0);
  EXPECT_EQ(arc.IsPointOnArc(&inside, 0), 1);  // side of the chord only
  EXPECT_EQ(arc.IsPointOnArc(&beyond, 0), 0);
  EXPECT_EQ(arc.IsPointOnArc(nullptr, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);

  // The diagonal y = -x crosses the circle on the arc and opposite it.
  DT_Punkt l1(-200.0, 200.0, 0.0), l2(200.0, -200.0, 0.0);
  B_Linje line(&l1, &l2), out;
  const int flags = arc.IntersectWithLine(&line, &out, 1);
  EXPECT_TRUE(flags == 1 || flags == 2);
  DT_Punkt* hit = flags == 1 ? out.StartPunkt() : out.SluttPunkt();
  ExpectPoint(hit, on[0], on[1], 1e-9);
  // A segment that stops short of the arc keeps no flag.
  DT_Punkt l3(10.0, -10.0, 0.0);
  B_Linje shortLine(&l1, &l3);
  EXPECT_EQ(arc.IntersectWithLine(&shortLine, &out, 0), 0);

  B_Arc other = QuarterClockwise();
  other.Center()->Init(100.0, -100.0, 0.0);
  other.StartPoint()->Init(0.0, -100.0, 0.0);
  other.EndPoint()->Init(100.0, 0.0, 0.0);
  other.Radius()->Init(100.0);
  EXPECT_EQ(arc.IntersectWithArc(&other, &out), 0);  // crossings at the ends lie off
}

}  // namespace
