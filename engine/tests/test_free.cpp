// Free-length kernels and driver: the straight kernel's rules, failures on
// input that cannot be solved, and bounded searches.
#include "test_num_support.h"
#include "zolk_free.h"
#include "zolk_storage.h"

#include <chrono>
#include <cmath>
#include <limits>

using namespace zolk;
using zolktest::EngineNumTest;
using zolktest::Row;
using zolktest::Target;

namespace {

// Free straight 1 known at its start (y, x) with direction t; far element 2.
void StraightK(double y, double x, double t) {
  NAR = 2;
  Row(1).Start(y, x).RefDirStart(t).Length(1000);
  Row(2);
}

}  // namespace

using FreeKernelTest = EngineNumTest;

TEST_F(FreeKernelTest, StraightToParallelStraightUsesTheParallelRule) {
  StraightK(0, 0, 0);
  Target(5, 50);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeStraight(k, k2, d);
  EXPECT_NE(I, kFailed);
  EXPECT_DOUBLE_EQ(R(kRowResult, kColNewPart), 50);
}

TEST_F(FreeKernelTest, StraightBackwardsGivesTheLengthFromTheKnownEnd) {
  NAR = 2;
  Row(2).End(0, 100).RefDirEnd(0);
  Target(5, 30);
  int32_t k = 2, k2 = 1, d = -1;
  ZolkFreeStraight(k, k2, d);
  EXPECT_DOUBLE_EQ(R(kRowResult, kColNewPart), 70);
}

TEST_F(FreeKernelTest, StraightToAnArcFarAwayFailsWhateverTheOption) {
  for (const double opt1 : {0.0, -1.0}) {
    OPT1 = opt1;
    I = 0;
    StraightK(0, 0, 0);
    R(2, kColRadiusStart) = R(2, kColRadiusEnd) = 100;
    R(kRowTarget, kColTargetY) = -600;  // 600 m to the left: no arc centre on y = 100 reaches it
    R(kRowTarget, kColTargetX) = 50;
    R(kRowResult, kColNewPart) = 12345;
    int32_t k = 1, k2 = 2, d = 1;
    ZolkFreeStraight(k, k2, d);
    EXPECT_EQ(I, kFailed);
    EXPECT_EQ(R(kRowResult, kColNewPart), 12345);  // no length from stale cells
  }
  EXPECT_EQ(cap.CountCalc(4), 2);
}

TEST_F(FreeKernelTest, StraightToAnArcSelectorChoosesThePlace) {
  // Arc K2 of radius 100 right after the straight; P on its circle for a
  // straight of 30 m (the arc turned 60 degrees), or of 30 + 2*100*sin(60).
  const double r = 100, a = M_PI / 3.0;
  const double py = r - r * std::cos(a), px = 30 + r * std::sin(a);
  for (const double sel : {-1.0, 1.0}) {
    StraightK(0, 0, 0);
    R(2, kColRadiusStart) = R(2, kColRadiusEnd) = r;
    Target(py, px);
    R(kRowTarget, kColSelector) = sel;
    int32_t k = 1, k2 = 2, d = 1;
    I = 0;
    ZolkFreeStraight(k, k2, d);
    EXPECT_NE(I, kFailed);
    if (sel < 0)
      EXPECT_NEAR(R(kRowResult, kColNewPart), 30, 1e-9);
    else
      EXPECT_NEAR(R(kRowResult, kColNewPart), 30 + 2 * r * std::sin(a), 1e-9);
  }
}

TEST_F(FreeKernelTest, ArcToAnArcWhoseCirclesCannotMeetFails) {
  NAR = 2;
  Row(1).Radius(100).Set(kColCentreY, 100).RefDirStart(0);
  Row(2).Radius(50);
  Target(std::numeric_limits<double>::infinity(), 0);
  R(kRowResult, kColNewPart) = 12345;
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeArc(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_EQ(R(kRowResult, kColNewPart), 12345);
}

TEST_F(FreeKernelTest, ClothoidFarElementWithoutAnswerEndsWithMessage21) {
  // P is not a number: no sample deviates by a number, no bracket exists.
  StraightK(0, 0, 0);
  R(2, kColRadiusStart) = 0;
  R(2, kColRadiusEnd) = 100;
  R(2, kColParameter) = 100;
  Target(NAN, NAN);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeStraight(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(21));
}

TEST_F(FreeKernelTest, ClothoidSearchIsBounded) {
  // Coordinates so large that no evaluation can come within half a
  // millimetre: the search gives up after its sampling limit.
  const double big = 1e15;
  StraightK(big, big, 0.3);
  R(2, kColRadiusStart) = 0;
  R(2, kColRadiusEnd) = 100;
  R(2, kColParameter) = 100;
  Target(big + 40.123, big + 117.31);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeStraight(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(21));
}

TEST_F(FreeKernelTest, FreeClothoidWithoutParameterFails) {
  NAR = 2;
  Row(1).Radii(0, 100);
  Row(2);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(25));
}

TEST_F(FreeKernelTest, FreeClothoidToAStraightThroughAPoint) {
  // Clothoid A = 100 from the straight at (0, 0) direction 0 to radius 100;
  // far straight K2 right after it. P lies on the tangent of the clothoid
  // at arc length 60 (direction 0.18), 50 m ahead.
  constexpr double kY60 = 3.5916771555168626, kX60 = 59.805891382069358;
  NAR = 2;
  Row(1).Radii(0, 100).Parameter(100).Length(100).RefDirStart(0);
  Row(2);
  Target(kY60 + 50 * std::sin(0.18), kX60 + 50 * std::cos(0.18));
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 60, 0.01);
}
