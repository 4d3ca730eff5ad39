// Shared numeric routines: element ends, intersections, clothoid sampling,
// the bracket search and the projection onto a clothoid.
#include "zolk_num.h"

#include "test_num_support.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;
using zolktest::Row;
using zolktest::Target;

namespace {

// Clothoid point at arc length 60 and 100 of A = 100 (quadrature).
constexpr double kY60 = 3.5916771555168626, kX60 = 59.805891382069358;
constexpr double kY100 = 16.37140473757006, kX100 = 97.52876882003445;

void Straight(int k, double y, double x, double t, double len) {
  zolktest::Row(k).Start(y, x).RefDirStart(t).Length(len);
}

}  // namespace

using ElementEndTest = EngineNumTest;

TEST_F(ElementEndTest, StraightPartAndRemainingLength) {
  Straight(1, 10, 20, 0.3, 100);
  R(1, kColPartLength) = 40;
  ZolkElementEnd(1, 0);
  EXPECT_DOUBLE_EQ(R(1, kColRestLength), 60);
  EXPECT_NEAR(R(1, kColPointY), 10 + 40 * std::sin(0.3), 1e-12);
  EXPECT_NEAR(R(1, kColPointX), 20 + 40 * std::cos(0.3), 1e-12);
  EXPECT_DOUBLE_EQ(R(1, kColEndDirection), 0.3);
  EXPECT_FALSE(cap.HasCalc(1));

  // Part length 0 on entry: taken from the total less the remaining length.
  Straight(2, 0, 0, 0.0, 100);
  R(2, kColRestLength) = 30;
  ZolkElementEnd(2, 1);
  EXPECT_DOUBLE_EQ(R(2, kColPartLength), 70);
  EXPECT_DOUBLE_EQ(R(2, kColPointX), 70);
}

TEST_F(ElementEndTest, PartLengthCheckIsStrictAndOnlyInModeBelowOne) {
  Straight(1, 0, 0, 0.0, 100);
  R(1, kColPartLength) = 100;
  ZolkElementEnd(1, 1);
  EXPECT_FALSE(cap.HasCalc(1));
  Straight(1, 0, 0, 0.0, 100);
  R(1, kColPartLength) = 100;
  ZolkElementEnd(1, 0);
  ASSERT_TRUE(cap.HasCalc(1));
  EXPECT_DOUBLE_EQ(R(1, kColPointX), 100);  // still computed
  const auto* m = cap.Calc(1);
  ASSERT_EQ(m->values.size(), 3u);
  EXPECT_DOUBLE_EQ(m->values[0], 1);
  EXPECT_DOUBLE_EQ(m->values[1], 100);
}

TEST_F(ElementEndTest, LargeOffsetIsReportedAndKeepsItsSide) {
  Straight(1, 0, 0, 0.0, 100);
  R(1, kColOffsetStart) = R(1, kColOffsetEnd) = -150;
  R(1, kColPartLength) = 50;
  I = 1;
  ZolkElementEnd(1, 1);
  ASSERT_TRUE(cap.HasCalc(2));
  EXPECT_DOUBLE_EQ(cap.Calc(2)->values.at(1), 150);  // the message shows the magnitude
  // The offset point lies 150 to the left (negative y), not to the right.
  EXPECT_DOUBLE_EQ(R(1, kColOffsetPointY), -150);
  EXPECT_DOUBLE_EQ(R(1, kColOffsetPointX), 50);
  EXPECT_DOUBLE_EQ(R(1, kColOffsetStart), -150);
}

TEST_F(ElementEndTest, LargeOffsetMessageNamesTheElement) {
  // Whatever the shared index holds, the message names the element whose
  // end is computed, and the index is left as it was.
  Straight(3, 0, 0, 0.0, 100);
  R(3, kColNumber) = 3;
  R(3, kColOffsetStart) = R(3, kColOffsetEnd) = 120;
  R(3, kColPartLength) = 50;
  I = 0;
  ZolkElementEnd(3, 1);
  ASSERT_TRUE(cap.HasCalc(2));
  EXPECT_DOUBLE_EQ(cap.Calc(2)->values.at(0), 3);
  EXPECT_EQ(I, 0);
}

TEST_F(ElementEndTest, OffsetTurnEntersTheDirectionNotTheOffsetPoint) {
  Straight(1, 0, 0, 0.0, 100);
  R(1, kColOffsetStart) = 0;
  R(1, kColOffsetEnd) = 1;
  R(1, kColPartLength) = 40;
  ZolkElementEnd(1, 1);
  EXPECT_DOUBLE_EQ(R(1, kColEndDirection), std::atan2(1.0, 100.0));
  EXPECT_NEAR(R(1, kColOffsetPointY), 0.4, 1e-12);  // square to the straight itself
  EXPECT_NEAR(R(1, kColOffsetPointX), 40, 1e-12);
}

TEST_F(ElementEndTest, ArcBothSides) {
  // Radius +100: centre on the right of direction 0, i.e. at y = +100.
  const double quarter = 100 * 1.5707963267948966;
  R(1, kColRadiusStart) = R(1, kColRadiusEnd) = 100;
  R(1, kColCentreY) = 100;
  R(1, kColCentreX) = 0;
  R(1, kColLengthBefore) = 2 * quarter;
  R(1, kColPartLength) = quarter;
  R(1, kColOffsetStart) = R(1, kColOffsetEnd) = 2;
  ZolkElementEnd(1, 1);
  EXPECT_NEAR(R(1, kColPointY), 100, 1e-9);
  EXPECT_NEAR(R(1, kColPointX), 100, 1e-9);
  EXPECT_NEAR(R(1, kColEndDirection), 1.570796327, 1e-12);
  EXPECT_NEAR(R(1, kColOffsetPointY), 100, 1e-9);  // 2 m towards the centre
  EXPECT_NEAR(R(1, kColOffsetPointX), 98, 1e-9);

  R(2, kColRadiusStart) = R(2, kColRadiusEnd) = -100;
  R(2, kColCentreY) = -100;
  R(2, kColCentreX) = 0;
  R(2, kColLengthBefore) = 2 * quarter;
  R(2, kColPartLength) = quarter;
  R(2, kColOffsetStart) = R(2, kColOffsetEnd) = 2;
  ZolkElementEnd(2, 1);
  EXPECT_NEAR(R(2, kColPointY), -100, 1e-9);
  EXPECT_NEAR(R(2, kColPointX), 100, 1e-9);
  EXPECT_NEAR(R(2, kColEndDirection), -1.570796327, 1e-12);
  EXPECT_NEAR(R(2, kColOffsetPointX), 102, 1e-9);  // 2 m away from the centre
}

TEST_F(ElementEndTest, ClothoidFromItsOrigin) {
  Row(1).Radii(0, 100).Parameter(100).Length(100).Part(100);
  ZolkElementEnd(1, 1);
  EXPECT_NEAR(R(1, kColPointY), kY100, 1e-9);
  EXPECT_NEAR(R(1, kColPointX), kX100, 1e-9);
  EXPECT_NEAR(R(1, kColEndDirection), 0.5, 1e-12);
  EXPECT_NEAR(R(kRowClothoidEnd, kColEndRadius), 100, 1e-9);
  EXPECT_EQ(R(kRowClothoidEnd, kColEndAxis), 0.0);

  // Part length 0: the origin itself, radius infinite (held as 1.6e13).
  R(2, kColRadiusStart) = 0;
  R(2, kColRadiusEnd) = 100;
  R(2, kColParameter) = 100;
  R(2, kColLengthBefore) = 100;
  R(2, kColRestLength) = 100;
  R(2, kColCentreY) = 5;
  R(2, kColCentreX) = 6;
  ZolkElementEnd(2, 1);
  EXPECT_NEAR(R(2, kColPointY), 5, 1e-9);
  EXPECT_NEAR(R(2, kColPointX), 6, 1e-9);
  EXPECT_TRUE(std::isfinite(R(kRowClothoidEnd, kColEndRadius)));
}

TEST_F(ElementEndTest, ClothoidTowardsItsOrigin) {
  // From radius 100 back to the straight, axis pointing the way of travel.
  R(1, kColRadiusStart) = 100;
  R(1, kColRadiusEnd) = 0;
  R(1, kColParameter) = 100;
  R(1, kColLengthBefore) = 100;
  R(1, kColPartLength) = 40;  // 60 m before the origin
  ZolkElementEnd(1, 1);
  EXPECT_NEAR(R(1, kColPointY), kY60, 1e-9);
  EXPECT_NEAR(R(1, kColPointX), -kX60, 1e-9);
  EXPECT_NEAR(R(1, kColEndDirection), -0.18, 1e-12);
}

TEST_F(EngineNumTest, ClothoidAtRadiusRestoresTheIndex) {
  I = 77;
  R(3, kColParameter) = 100;
  ZolkClothoidAtRadius(-100, 3);
  EXPECT_EQ(I, 77);
  EXPECT_NEAR(R(3, kColFrameTurn), 0.5, 1e-15);
  EXPECT_NEAR(R(3, kColFrameDist), -100, 1e-12);
  EXPECT_NEAR(R(3, kColFrameX), kX100, 1e-9);
  EXPECT_NEAR(R(3, kColFrameY), kY100, 1e-9);
  ZolkClothoidAtRadius(0, 3);
  EXPECT_EQ(R(3, kColFrameY), 0);
  EXPECT_EQ(R(3, kColFrameX), 0);
  EXPECT_EQ(R(3, kColFrameDist), 0);
  EXPECT_EQ(R(3, kColFrameTurn), 0);
  EXPECT_EQ(I, 77);
}

TEST_F(EngineNumTest, LineIntersectionAndParallelRule) {
  const double s = std::sin(0.25 * M_PI), c = std::cos(0.25 * M_PI);
  double y = 0, x = 0;
  ZolkLineIntersection(y, x, s, c, 10, 0, std::sin(0.75 * M_PI), std::cos(0.75 * M_PI));
  EXPECT_NEAR(y, 5, 1e-12);
  EXPECT_NEAR(x, 5, 1e-12);
  // Parallel (slopes within 1e-6): the second line's point at x2.
  y = 1;
  x = 2;
  ZolkLineIntersection(y, x, 0.5, 1.0, 7, 9, 0.5, 1.0);
  EXPECT_DOUBLE_EQ(y, 7);
  EXPECT_DOUBLE_EQ(x, 9);
  // A vertical line (cosine 0) has slope 1e8: meets y = 3 at x ~ 4.
  y = 0;
  x = 4;
  ZolkLineIntersection(y, x, 1.0, 0.0, 3, 0, 0.0, 1.0);
  EXPECT_NEAR(x, 4, 1e-7);
  EXPECT_DOUBLE_EQ(y, 3);
}

TEST_F(EngineNumTest, LineCircle) {
  ZolkLineCircle(0, 0, 0.0, 1.0, 5.0, 3, 4);
  EXPECT_EQ(I, 0);
  EXPECT_NEAR(R(kRowNearPoint, kColPointY), 0, 1e-12);
  EXPECT_NEAR(R(kRowNearPoint, kColPointX), 0, 1e-12);
  EXPECT_NEAR(R(kRowFarPoint, kColPointY), 0, 1e-12);
  EXPECT_NEAR(R(kRowFarPoint, kColPointX), 8, 1e-12);
  R(kRowFarPoint, kColPointX) = 99;
  ZolkLineCircle(0, 0, 0.0, 1.0, 2.0, -3, 4);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(4));
  EXPECT_DOUBLE_EQ(cap.Calc(4)->values.at(0), 3);
  EXPECT_EQ(R(kRowFarPoint, kColPointX), 99);  // nothing written
  I = 0;
  ZolkLineCircle(0, 0, 0.0, 1.0, NAN, 3, 4);
  EXPECT_EQ(I, kFailed);
}

TEST_F(EngineNumTest, CircleCircle) {
  ZolkCircleCircle(5, 0, 0, 5, 0, 8);
  EXPECT_EQ(I, 0);
  EXPECT_NEAR(R(kRowFarPoint, kColPointY), 3, 1e-12);  // right of the line of centres
  EXPECT_NEAR(R(kRowFarPoint, kColPointX), 4, 1e-12);
  EXPECT_NEAR(R(kRowNearPoint, kColPointY), -3, 1e-12);
  EXPECT_NEAR(R(kRowNearPoint, kColPointX), 4, 1e-12);

  // A radius below 1e-4 works as 8e-4: externally tangent, one double point.
  const double d1 = static_cast<double>(8e-4f);
  ZolkCircleCircle(0.00005, 0, 0, 1.0, 0, 1.0 + d1);
  EXPECT_EQ(I, 0);
  EXPECT_NEAR(R(kRowFarPoint, kColPointX), d1, 1e-12);
  EXPECT_NEAR(R(kRowNearPoint, kColPointX), d1, 1e-12);
  EXPECT_NEAR(R(kRowFarPoint, kColPointY), 0, 1e-6);
  EXPECT_TRUE(std::isfinite(R(kRowFarPoint, kColPointY)));

  // d2 = d1 + c is refused (strict test), as are coincident centres.
  ZolkCircleCircle(1, 0, 0, 3, 0, 2);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(5));
  EXPECT_DOUBLE_EQ(cap.Calc(5)->values.at(0), 2);
  I = 0;
  ZolkCircleCircle(1, 0, 0, 1, 0, 0);
  EXPECT_EQ(I, kFailed);
}

TEST_F(EngineNumTest, CircleChordCodes) {
  // Chord from sample 1 (0, 0) to sample 3 (0, 10); circle r = 5 about (3, 5).
  R(kRowSampleY, 1) = 0;
  R(kRowSampleX, 1) = 0;
  R(kRowSampleY, 3) = 0;
  R(kRowSampleX, 3) = 10;
  R(kRowSampleDist, 1) = 100;
  R(kRowSampleDist, 3) = 120;
  R(4, kColCentreY) = 3;
  R(4, kColCentreX) = 5;
  R(kRowDeviation, 1) = -1;
  R(kRowDeviation, 3) = 1;
  ZolkCircleChord(4, 5.0, 3);
  EXPECT_EQ(I, 2);
  EXPECT_NEAR(R(kRowCrossingPoint, kColPointY), 0, 1e-12);
  EXPECT_NEAR(R(kRowCrossingPoint, kColPointX), 1, 1e-12);
  EXPECT_NEAR(R(kRowChordCrossing, kColChordCrossingDist), 102, 1e-12);
  // Both crossings inside the chord without a sign change: refine (3).
  R(kRowDeviation, 1) = 1;
  ZolkCircleChord(4, 5.0, 3);
  EXPECT_EQ(I, 3);
  // Circle missing the chord's line: 1.
  ZolkCircleChord(4, 2.0, 3);
  EXPECT_EQ(I, 1);
  // Coincident samples: no chord, 1.
  R(kRowSampleX, 3) = 0;
  ZolkCircleChord(4, 5.0, 3);
  EXPECT_EQ(I, 1);
}

namespace {
// Clothoid element 1 from the straight (origin at (0, 0), axis 0) to R 100.
void ClothoidElement(int k) {
  R(k, kColNumber) = k;
  R(k, kColRadiusStart) = 0;
  R(k, kColRadiusEnd) = 100;
  R(k, kColParameter) = 100;
  R(k, kColStartY) = 0;
  R(k, kColStartX) = 0;
  R(k, kColEndY) = kY100;
  R(k, kColEndX) = kX100;
  R(k, kColLengthBefore) = 100;
}
}  // namespace

TEST_F(EngineNumTest, SampleClothoidElevenSamplesOfTheWholeElement) {
  ClothoidElement(1);
  R(1, kColPartLength) = 12.5;
  int32_t rowN = 1001;
  ZolkSampleClothoid(1, 1, rowN, 1);
  EXPECT_EQ(rowN, 11);
  EXPECT_DOUBLE_EQ(R(kRowBracket, kColBracketLow), 0);  // the bracket: the whole element
  EXPECT_NEAR(R(kRowSampleDist, 3), 100 * std::sqrt(0.2), 1e-12);
  EXPECT_NEAR(R(kRowSampleDist, 11), 100, 1e-12);
  EXPECT_NEAR(R(kRowSampleY, 11), kY100, 1e-5);
  EXPECT_NEAR(R(kRowSampleX, 11), kX100, 1e-5);
  EXPECT_NEAR(R(kRowSampleDir, 11), 0.5, 1e-6);
  EXPECT_EQ(R(1, kColPartLength), 12.5);  // row restored
}

TEST_F(EngineNumTest, SampleClothoidRefinesASharpEnd) {
  // A = 100 to radius 10: one step at the sharp end is long against the
  // radius, so the table gets 21 columns.
  R(1, kColRadiusStart) = 0;
  R(1, kColRadiusEnd) = 10;
  R(1, kColParameter) = 100;
  R(1, kColLengthBefore) = 1000;
  int32_t rowN = 1001;
  ZolkSampleClothoid(1, 1, rowN, 1);
  EXPECT_EQ(rowN, 21);
  EXPECT_NEAR(R(kRowSampleDist, 21), 1000, 1e-9);
}

namespace {
// A table of 6 samples at distances 0, 10, ..., 50 along the x axis, A = 100:
// bulges 3.3e-4, 0.0222, 0.04, 0.0571, 0.0741.
void BracketTable() {
  Row(2).Parameter(100);
  for (int c = 1; c <= 11; c += 2) {
    R(kRowSampleDist, c) = 5.0 * (c - 1);
    R(kRowSampleY, c) = 0;
    R(kRowSampleX, c) = 5.0 * (c - 1);
    R(kRowDeviation, c) = 1.0;
  }
}
}  // namespace

TEST_F(EngineNumTest, FindBracketFlags) {
  BracketTable();
  R(kRowDeviation, 1) = 1e-4;  // only the left sample of interval 1-3 is close
  ZolkFindBracket(1001, 11, 2, 0);
  EXPECT_EQ(I, 0);
  EXPECT_NEAR(R(kRowSampleDist, 2), 100.0 / (3 * 101000), 1e-12);
  EXPECT_DOUBLE_EQ(R(kRowBracket, kColBracketLow), 0);
  EXPECT_DOUBLE_EQ(R(kRowBracket, kColBracketHigh), 10);

  BracketTable();
  R(kRowDeviation, 5) = 0.03;  // close for interval 5-7 (0.04), not for 3-5 (0.022)
  ZolkFindBracket(1001, 11, 2, 0);
  EXPECT_EQ(I, 0);
  EXPECT_DOUBLE_EQ(R(kRowBracket, kColBracketLow), 10);
  EXPECT_DOUBLE_EQ(R(kRowBracket, kColBracketHigh), 30);

  BracketTable();
  R(kRowDeviation, 7) = -0.5;
  ZolkFindBracket(1001, 11, 2, 0);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(21));
  const auto& v = cap.Calc(21)->values;
  ASSERT_EQ(v.size(), 2u);
  EXPECT_DOUBLE_EQ(v[0], 2);
  EXPECT_DOUBLE_EQ(v[1], -0.5);  // the smallest deviation, with its sign
}

TEST_F(EngineNumTest, ProjectOnClothoidFindsTheNormalFoot) {
  ClothoidElement(1);
  // Target 5 m to the right of the clothoid point at arc length 60.
  const double t60 = 0.18;
  Target(kY60 + 5 * std::cos(t60), kX60 - 5 * std::sin(t60));
  // Along distances of the target from the start and end normals.
  const double f0 = R(kRowTarget, kColTargetX);
  const double f1 = std::sin(0.5) * (R(kRowTarget, kColTargetY) - kY100) +
                    std::cos(0.5) * (R(kRowTarget, kColTargetX) - kX100);
  double o = f0;
  const double keep7 = R(1, kColPartLength);
  ZolkProjectOnClothoid(o, f1, 1);
  // The search stops at the first step whose foot lies beyond the target
  // (the along distance is tested with its sign).
  EXPECT_NEAR(o, 5.0, 1e-2);
  EXPECT_EQ(R(1, kColPartLength), keep7);
}
