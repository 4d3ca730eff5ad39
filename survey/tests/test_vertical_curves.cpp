// Vertical curve geometry: grades, tangent points, circles and the arc
// approximation of a vertical curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <base/DT_Punkt.h>
#include <survey/VerticalCurves.h>

namespace {

using survey::ArcRecord;

// Each expected value follows from the arguments: an x difference of zero makes GradeBetween
// return 2/1e-9 here instead of dividing by zero, and equal grades make RadiusFromGrades return
// the length over 1e-9.
TEST(VerticalCurves, GradesAndRadiiDivideByAtLeast1e9) {
  DT_Punkt a(5.0, 3.0, 0.0), b(5.0, 1.0, 0.0), c(7.0, 2.0, 0.0);
  EXPECT_DOUBLE_EQ(survey::GradeBetween(&a, &b), 2.0 / 1e-9);
  // (2 − 1)/(7 − 5) = 0.5, and swapping the two points gives the same quotient.
  EXPECT_DOUBLE_EQ(survey::GradeBetween(&c, &b), 0.5);
  double dg = -1;
  // The grade change comes back through dg, which starts at -1 so that the call is seen to write
  // it.
  EXPECT_DOUBLE_EQ(survey::RadiusFromGrades(0.01, 0.01, 50.0, &dg), 50.0 / 1e-9);
  EXPECT_EQ(dg, 0.0);
  // 50 / |−0.01 − 0.01| = 50 / 0.02 = 2500; dg holds the absolute change 0.02, not −0.02.
  EXPECT_DOUBLE_EQ(survey::RadiusFromGrades(0.01, -0.01, 50.0, &dg), 2500.0);
  EXPECT_DOUBLE_EQ(dg, 0.02);
  // Equal grades give no curve length; below, 3000 × |−0.01 − 0.02| = 3000 × 0.03 = 90.
  EXPECT_EQ(survey::LengthFromGrades(0.02, 0.02, 3000.0, nullptr), 0.0);
  EXPECT_DOUBLE_EQ(survey::LengthFromGrades(0.02, -0.01, 3000.0, nullptr), 90.0);
  DT_Punkt p1(0, 0, 0), p2(100, 1, 0), p3(200, 0, 0);
  double g1, g2;
  // The grades are 1/100 = 0.01 before the vertex and −1/100 after it, so the signed change g2 −
  // g1 is −0.02.
  EXPECT_DOUBLE_EQ(survey::GradeChange(&p1, &p2, &p3, &g1, &g2), -0.02);
  EXPECT_DOUBLE_EQ(survey::RadiusFromTangents(&p1, &p2, &p3, 200.0, nullptr), 10000.0);
  EXPECT_DOUBLE_EQ(survey::LengthFromTangents(&p1, &p2, &p3, 10000.0, nullptr), 200.0);
  // 1.0 + 0.1 − 0.05 matches 1 + 0.01 × 10 − 10² / (2 × 1000).
  EXPECT_DOUBLE_EQ(survey::ParabolaHeight(1.0, -10.0, 0.01, 1000.0, 1.0), 1.0 + 0.1 - 0.05);
}

TEST(VerticalCurves, TangentPointsOfACrest) {
  // startDy and endDy are the expected tangent point heights relative to the vertex height of 50.
  struct Case {
    double g1, g2;
    double startDy, endDy;
  };
  // A crest +1 % / -1 % and the mirrored sag.
  for (const Case& c : {Case{0.01, -0.01, -1.0, -1.0}, Case{-0.01, 0.01, 1.0, 1.0}}) {
    SCOPED_TRACE(c.g1);
    DT_Punkt vertex(1000.0, 50.0, 0.0);
    // A radius of 10000 and a change of 0.02 give 200 m of curve, so 100 m on each side. The given
    // points already lie on the grades at 900 and 1100, which is where the tangent points land, so
    // the test checks that they are overwritten in place.
    DT_Punkt p1(900.0, 50.0 - 100.0 * c.g1, 7.0), p3(1100.0, 50.0 + 100.0 * c.g2, 7.0);
    double dg, g1, g2;
    // Unlike RadiusFromGrades, dg here is signed: g2 − g1 is −0.02 for the crest and +0.02 for the
    // sag.
    EXPECT_EQ(survey::TangentPoints(&p1, &vertex, &p3, 10000.0, &dg, &g1, &g2), 1);
    EXPECT_NEAR(dg, c.g2 - c.g1, 1e-15);
    EXPECT_NEAR(p1[0], 900.0, 1e-9);
    EXPECT_NEAR(p1[1], 50.0 + c.startDy, 1e-9);
    EXPECT_NEAR(p3[0], 1100.0, 1e-9);
    EXPECT_NEAR(p3[1], 50.0 + c.endDy, 1e-9);
    // The input z of 7 is cleared to 0 on the returned point.
    EXPECT_EQ(p3[2], 0.0);
  }
}

TEST(VerticalCurves, CircleThroughThreePoints) {
  double cx, cy, r;
  // (0,0), (1,1) and (2,0) all lie at distance 1 from (1,0).
  survey::CircleThroughPoints(0, 0, 1, 1, 2, 0, &cx, &cy, &r);
  EXPECT_DOUBLE_EQ(cx, 1.0);
  EXPECT_DOUBLE_EQ(cy, 0.0);
  EXPECT_DOUBLE_EQ(r, 1.0);
  // The first two on one vertical: the pair 2-3 is used instead.
  survey::CircleThroughPoints(0, 0, 0, 2, 1, 1, &cx, &cy, &r);
  EXPECT_DOUBLE_EQ(cx, 0.0);
  EXPECT_DOUBLE_EQ(cy, 1.0);
  EXPECT_DOUBLE_EQ(r, 1.0);
}

// A scale of 0 is expected to give the same single arc as a scale of 1.
TEST(VerticalCurves, AGenerousToleranceGivesOneArc) {
  for (double scale : {1.0, 0.0}) {
    SCOPED_TRACE(scale);
    std::vector<ArcRecord> records;
    // A circular crest of radius 5000 over 100 m.
    const double sag = 5000.0 - std::sqrt(5000.0 * 5000.0 - 50.0 * 50.0);
    // The clip bounds reach just past both ends so that the whole curve is sampled, and a
    // tolerance of 1.0 is well above the 0.25 m sag, so one arc is enough.
    EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, 0, 100, 0, 5000.0, scale, -0.0001,
                                               100.0001, 0, 1.0),
              1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].startX, 0.0);
    EXPECT_NEAR(records[0].endX, 100.0, 1e-9);
    EXPECT_NEAR(records[0].endY, 0.0, 1e-9);
    EXPECT_NEAR(records[0].radius, 5000.0, 1e-3);
    // A bulge of 2 × sag / chord is about 2 × 0.25 / 100 = 0.005.
    EXPECT_NEAR(records[0].bulge, 2.0 * sag / 100.0, 1e-6);
  }
}

TEST(VerticalCurves, ATightToleranceSplitsTheCurveAndScalesTheRadius) {
  std::vector<ArcRecord> records;
  EXPECT_EQ(
      survey::ApproximateVerticalCurve(&records, 0, 0, 100, 0, -2000.0, 10.0, -1, 101, 1, 1e-6), 1);
  ASSERT_GT(records.size(), 1u);
  // Consecutive records must join end to start with no gap, and the crest's negative radius gives
  // every arc after the first a negative bulge.
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_EQ(records[i].startX, records[i - 1].endX);
    EXPECT_LT(records[i].bulge, 0.0);
  }
  EXPECT_NEAR(records.back().endX, 100.0, 1e-9);
  // A crest of -2000 scaled by 10: a curvature of 1/200 at its apex, the
  // radius growing towards the steeper ends (scaled grade 0.25: 219).
  EXPECT_GT(records[0].radius, 200.0);
  EXPECT_LT(records[0].radius, 220.0);
}

TEST(VerticalCurves, AClippedParabolaIsSampledFromTheClip) {
  std::vector<ArcRecord> records;
  // With the clip 40 to 60 the single record starts at 40, not at the curve start 0.
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, 0, 100, 0, -2000.0, 1.0, 40, 60, 1, 1.0),
            1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].startX, 40.0);
  EXPECT_NEAR(records[0].endX, 60.0, 1e-9);
  // On the parabola through both ends: y = t (100 - t) / 4000.
  EXPECT_NEAR(records[0].startY, 40.0 * 60.0 / 4000.0, 1e-12);
}

TEST(VerticalCurves, ShortAndUnusableCurves) {
  std::vector<ArcRecord> records;
  // A chord of only 0.0002 m still yields one record spanning it.
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 5, 1, 5.0002, 1, 1000.0, 1, 0, 0, 1, 0.01),
            1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].startX, 5.0);
  EXPECT_NEAR(records[0].endX, 5.0002, 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  records.clear();
  // A zero radius and a NaN start height both fail with 0.
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, 0, 100, 0, 0.0, 1, 0, 0, 0, 0.01), 0);
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, nan, 100, 0, 500.0, 1, 0, 0, 0, 0.01), 0);
  // A radius shorter than half the chord has no circle.
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, 0, 100, 0, 20.0, 1, 0, 0, 0, 0.01), 0);
  // A straight "parabola" of an infinite radius: samples on one line.
  EXPECT_EQ(survey::ApproximateVerticalCurve(&records, 0, 0, 100, 1, 1e308 * 10, 1, 0, 0, 1, 0.01),
            0);
  // None of the failing calls appends a record.
  EXPECT_TRUE(records.empty());
}

TEST(VerticalCurves, SettingsAndRefit) {
  // The calls' results are fixed: 0 from UseParabolicArcs(1) and 1 from RefitVerticalArcs with
  // null and zero arguments.
  EXPECT_EQ(survey::UseParabolicArcs(1), 0);
  EXPECT_EQ(survey::RefitVerticalArcs(nullptr, 0, nullptr), 1);
  survey::SetGeometryOption(3);
  EXPECT_EQ(survey::GetGeometryOption(), 3);
  // The option is set back to 0 so that later tests do not see 3.
  survey::SetGeometryOption(0);
}

}  // namespace
