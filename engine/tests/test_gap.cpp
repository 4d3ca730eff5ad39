// Gap element: angle folding, the tolerance of negative lengths, the
// neighbour length check, candidate choice and its retry, and failures.
#include "test_num_e2e.h"
#include "test_num_support.h"
#include "zolk_gap.h"
#include "zolk_gap_construct.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;
using zolktest::Row;
using zolktest::Target;

TEST(ZolkFold, EngineConstantsAndSingleSteps) {
  EXPECT_NEAR(ZolkFoldAngle(7.0), 0.716814692, 1e-12);
  EXPECT_NEAR(ZolkFoldAngle(4.8), -1.483185308, 1e-12);
  EXPECT_NEAR(ZolkFoldAngle(-1.6), 4.683185308, 1e-12);
  EXPECT_NEAR(ZolkFoldAngle(-13.0), -0.433629384, 1e-12);
  EXPECT_DOUBLE_EQ(ZolkFoldAngle(1.0), 1.0);
  EXPECT_TRUE(std::isnan(ZolkFoldAngle(NAN)));
}

using GapTest = EngineNumTest;

TEST_F(GapTest, NegativeLengthToleranceBetweenClothoids) {
  NAR = 3;
  R(1, kColRadiusStart) = 0;
  R(1, kColRadiusEnd) = 300;
  R(1, kColParameter) = 5;  // clothoid A = 5
  R(2, kColNumber) = 2;     // straight
  R(3, kColRadiusStart) = 300;
  R(3, kColRadiusEnd) = 0;
  R(3, kColParameter) = 4;                        // clothoid A = 4
  EXPECT_EQ(ZolkNegativeLengthTest(2, -0.2), 1);  // 5/40 + 4/40 = 0.225
  EXPECT_EQ(ZolkNegativeLengthTest(2, -0.25), -3);
  EXPECT_EQ(cap.CountCalc(6), 2);
  // An arc tolerates nothing.
  R(2, kColRadiusStart) = R(2, kColRadiusEnd) = 100;
  EXPECT_EQ(ZolkNegativeLengthTest(2, -0.01), -3);
}

TEST_F(GapTest, CheckAdjustedBounds) {
  NAR = 5;
  R(2, kColNumber) = 2;
  R(2, kColLengthBefore) = 100;  // straight, code below 10
  Row(3).Radii(0, 200).Parameter(100);
  R(3, kColLengthBefore) = 50;  // clothoid
  // A straight whose new length equals its old one counts as too long but
  // is accepted; the same for a clothoid is refused (message 14).
  R(kRowResult, kColNewPart) = 100;
  R(kRowResult, kColNewRest) = 20;
  ZolkCheckAdjusted(2, 3);
  EXPECT_EQ(I, 0);
  R(kRowResult, kColNewRest) = 50;
  ZolkCheckAdjusted(2, 3);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(14));
  EXPECT_DOUBLE_EQ(cap.Calc(14)->values.at(0), 3);
  EXPECT_DOUBLE_EQ(cap.Calc(14)->values.at(1), 50);
  // A length that is not a number is refused as well.
  I = 0;
  R(kRowResult, kColNewPart) = NAN;
  ZolkCheckAdjusted(2, 1007);
  EXPECT_EQ(I, kFailed);
}

namespace {
// Straight A from (0, 0) in direction 0 and arc B of radius 50 about
// (0, 100), ending at (50, 100) with direction pi; gap arc of radius 10.
void LineArcTable() {
  Row(1).RefDirStart(0).Length(100);
  R(1, kColEndY) = 1;  // has an end point
  Row(2).Radius(10);
  Row(3).Radius(50).Centre(0, 100).End(50, 100).RefDirEnd(M_PI);
}
}  // namespace

TEST_F(GapTest, LineArcTakesTheCandidateNearerP0AndTheOtherOnRetry) {
  LineArcTable();
  // The locus y = 10 meets the circle of radius 40 about (0, 100) at
  // x = 100 -+ 38.73; P0 lies 10 from the near one.
  const double h = std::sqrt(1500.0);
  Target(20, 100 - h);
  int32_t a = 1, b = 3, g = 2;
  I = 0;
  ZolkGapLineArc(a, b, g);
  EXPECT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 100 - h, 1e-9);
  I = kOtherCandidate;
  ZolkGapLineArc(a, b, g);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 100 + h, 1e-9);
}

TEST_F(GapTest, LineArcLocusMissingTheCircle) {
  LineArcTable();
  R(3, kColCentreY) = 500;  // the arc far away from the locus line
  R(3, kColEndY) = 550;
  int32_t a = 1, b = 3, g = 2;
  I = 0;
  ZolkGapLineArc(a, b, g);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(4));
}

TEST_F(GapTest, ArcArcCirclesApart) {
  Row(1).Radius(50).Set(kColCentreY, 50).RefDirStart(0);
  Row(2).Radius(10);
  Row(3).Radius(50).Set(kColCentreY, 5000).Set(kColEndY, 4950).RefDirEnd(0);
  int32_t a = 1, b = 3, g = 2;
  ZolkGapArcArc(a, b, g);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(5));
}

TEST_F(GapTest, GapStraightBetweenTwoStraightsIsRefused) {
  R(2, kColNumber) = 2;
  int32_t a = 1, b = 3, g = 2;
  ZolkGapLineLine(a, b, g);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(7));
}

namespace {

// The straights of the gap tests meeting at (300, 0), deflection 60 deg.
std::vector<std::string> UnreachableArcData(double opt1) {
  using namespace zolktest;
  // A held arc far away: the gap arc's locus line misses its circle.
  std::vector<std::string> lines = testsupport::ZolkDataSet(
      {Rec02a(1, 0, 0, 0), Rec02b(0, 250, 0, 0, 3, 3), Rec02a(2, 50, 50, 0),
       Rec02b(260, 0, 20, 0, 1), Rec02a(3, 100, 100, 0), Rec02b(400, 500, 5000, 5100, 3, 3)});
  for (auto& l : lines)
    if (l.rfind("01 ", 0) == 0) l = "01 - 1 - - " + testsupport::ZolkValue(opt1);
  return lines;
}

}  // namespace

TEST(GapFailures, FailedConstructionStaysFailedWhateverTheOption) {
  for (const double opt1 : {0.0, -1.0}) {
    SCOPED_TRACE(opt1);
    testsupport::ZolkFeeder feeder;
#ifdef TESSMAR_TESTDATA_DIR
    feeder.LoadTexts(testsupport::ZolkTextFile());
#endif
    feeder.Run(UnreachableArcData(opt1));
    EXPECT_GE(feeder.AskedCount(32159), 1);  // message 4: no intersection
    EXPECT_GE(feeder.AskedCount(32170), 1);  // message 8: no pairing solved it
    std::vector<testsupport::ZolkResultElement> els;
    std::string why;
    ASSERT_TRUE(testsupport::ReadResultElements(feeder.results, els, &why)) << why;
    ASSERT_EQ(els.size(), 3u);
    EXPECT_LT(els[1].number, 0);  // the gap arc was not placed
  }
}
