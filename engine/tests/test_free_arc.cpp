// The free-arc kernel with a clothoid far element: the chain turns about
// the arc's centre until the clothoid passes through P.
#include "test_num_support.h"
#include "zolk_free.h"
#include "zolk_geo.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;
using zolktest::Row;
using zolktest::Target;

namespace {

// Free arc 1 (R 200 from (0, 0) along x, centre (y, x) = (200, 0)), then
// clothoid 2 (A = 150 from the straight to radius 300) leaving it.
void ArcThenClothoid() {
  NAR = 3;
  Row(1).Radius(200).Centre(200, 0).RefDirStart(0);
  Row(2).Radii(0, 300).Parameter(150);
}

// P on the clothoid s metres from its origin when the arc has turned by t.
void PointOnClothoid(double t, double s) {
  const double qy = 200 - 200 * std::cos(t), qx = 200 * std::sin(t);
  double lx, ly;
  ZolkClothoidPoint(s * s / (2 * 150.0 * 150.0), lx, ly, 150);
  Target(qy + lx * std::sin(t) + ly * std::cos(t), qx + lx * std::cos(t) - ly * std::sin(t));
}

}  // namespace

using FreeArcTest = EngineNumTest;

TEST_F(FreeArcTest, ClothoidFarElementThroughP) {
  // The arc turns 0.3 (60 m) before the clothoid; P lies 40 m along it.
  ArcThenClothoid();
  PointOnClothoid(0.3, 40);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeArc(k, k2, d);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 60, 0.01);
  // The clothoid's accepted point lies on P's circle about the arc's centre.
  EXPECT_NEAR(std::hypot(R(2, kColPointY) - 200, R(2, kColPointX)),
              std::hypot(R(kRowTarget, kColTargetY) - 200, R(kRowTarget, kColTargetX)), 0.0005);
}

TEST_F(FreeArcTest, ClothoidFarElementThatNeverReachesPReports21) {
  // P far outside: no point of the clothoid comes to P's circle.
  ArcThenClothoid();
  Target(-3000, 40);
  R(kRowResult, kColNewPart) = 12345;
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeArc(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(21));
  EXPECT_EQ(R(kRowResult, kColNewPart), 12345);
}
