// The free-clothoid kernel: the clothoid's part length for which the chain
// laid from it puts an arc, a clothoid or a straight through P, forwards and
// backwards, and its failures.
#include "test_num_e2e.h"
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

// Element k: clothoid A = 100 from its origin (0, 0) with axis 0 (straight
// at its start) to radius 100, 100 m long.
void FreeClothoidRow(int32_t k) {
  R(k, kColNumber) = k;
  R(k, kColRadiusStart) = 0;
  R(k, kColRadiusEnd) = 100;
  R(k, kColParameter) = 100;
  R(k, kColLengthBefore) = 100;
}

// Far element 2: clothoid A = 150 from the straight to radius 300.
void FarClothoidRow() { Row(2).Radii(0, 300).Parameter(150); }

// The clothoid's point (y, x) and direction at distance s from its origin.
struct Station {
  double y, x, t;
};
Station On(double s) {
  double lx, ly;
  ZolkClothoidPoint(s * s / 20000.0, lx, ly, 100);
  return {ly, lx, s * s / 20000.0};
}

}  // namespace

using FreeClothoidTest = EngineNumTest;

TEST_F(FreeClothoidTest, ArcFarElementThroughPChosenBySelector) {
  // Arc K2 (R 200) leaves the clothoid 60 m from its start; P lies 50 m
  // along it. A second cut puts P on K2's circle after a longer arc: the
  // selector -1 asks for the shorter arc, 0 for the longer one.
  const Station q = On(60);
  const double cy = q.y + 200 * std::cos(q.t), cx = q.x - 200 * std::sin(q.t);
  const double te = q.t + 50.0 / 200;
  const double py = cy - 200 * std::cos(te), px = cx + 200 * std::sin(te);
  double other = 0;
  for (const double sel : {-1.0, 0.0}) {
    SCOPED_TRACE(sel);
    ZolkInitCommon();
    NAR = 2;
    FreeClothoidRow(1);
    Row(2).Radius(200);
    Target(py, px);
    R(kRowTarget, kColSelector) = sel;
    I = 0;
    int32_t k = 1, k2 = 2, d = 1;
    ZolkFreeClothoid(k, k2, d);
    ASSERT_NE(I, kFailed);
    if (sel < 0) {
      // Closed to half a millimetre on K2's circle; the cut itself moves
      // little of that across the circle here.
      EXPECT_NEAR(R(kRowResult, kColNewPart), 60, 0.01);
    } else {
      other = R(kRowResult, kColNewPart);
      EXPECT_GT(std::fabs(other - 60), 1);
    }
    EXPECT_EQ(R(1, kColPartLength), 0);  // the clothoid's row is left as it was
    EXPECT_EQ(R(1, kColLengthBefore), 100);
  }
  // The other cut also puts P on K2's circle.
  const Station o = On(other);
  const double oy = o.y + 200 * std::cos(o.t), ox = o.x - 200 * std::sin(o.t);
  EXPECT_NEAR(std::hypot(py - oy, px - ox), 200, 0.001);
}

TEST_F(FreeClothoidTest, ClothoidFarElementThroughP) {
  // Clothoid K2 (A = 150, from the straight to radius 300) leaves the free
  // clothoid 60 m from its start; P lies 40 m along it.
  NAR = 3;
  FreeClothoidRow(1);
  FarClothoidRow();
  const Station q = On(60);
  double lx, ly;
  ZolkClothoidPoint(40.0 * 40 / (2 * 150 * 150), lx, ly, 150);
  Target(q.y + lx * std::sin(q.t) + ly * std::cos(q.t),
         q.x + lx * std::cos(q.t) - ly * std::sin(q.t));
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  ASSERT_NE(I, kFailed) << (cap.HasCalc(25) ? "message 25" : "");
  EXPECT_NEAR(R(kRowResult, kColNewPart), 60, 0.002);
}

TEST_F(FreeClothoidTest, BackwardsGivesTheLengthFromTheKnownEnd) {
  // The clothoid (element 2) is known at its end; the straight K2 before it
  // ends where the clothoid starts, 40 m from the clothoid's origin, and P
  // lies 30 m behind that point on the straight.
  NAR = 2;
  FreeClothoidRow(2);
  R(1, kColNumber) = 1;
  const Station q = On(40);
  Target(q.y - 30 * std::sin(q.t), q.x - 30 * std::cos(q.t));
  int32_t k = 2, k2 = 1, d = -1;
  ZolkFreeClothoid(k, k2, d);
  ASSERT_NE(I, kFailed);
  EXPECT_NEAR(R(kRowResult, kColNewPart), 60, 0.002);  // from the cut to the clothoid's end
}

TEST_F(FreeClothoidTest, StraightWithoutCrossingReports25WithTheLastSample) {
  // P 500 m to the left of every tangent of the clothoid.
  NAR = 2;
  FreeClothoidRow(1);
  R(2, kColNumber) = 2;
  Target(-500, 50);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  EXPECT_EQ(I, kFailed);
  ASSERT_TRUE(cap.HasCalc(25));
  const auto& v = cap.Calc(25)->values;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_DOUBLE_EQ(v[0], 1);
  EXPECT_NEAR(v[1], 100, 1e-5);  // the last sample's distance from the origin
  EXPECT_LT(v[2], -400);         // and its deviation
}

TEST_F(FreeClothoidTest, UnreachableClothoidFarElementFailsWithin50Steps) {
  // P 1 km to the side of anything the far clothoid can reach.
  NAR = 3;
  FreeClothoidRow(1);
  FarClothoidRow();
  Target(1000, 60);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(25));
  EXPECT_EQ(R(1, kColPartLength), 0);
}

TEST_F(FreeClothoidTest, ArcFarElementThatNeverReachesPFails) {
  NAR = 2;
  FreeClothoidRow(1);
  Row(2).Radius(50);
  Target(5000, 5000);
  int32_t k = 1, k2 = 2, d = 1;
  ZolkFreeClothoid(k, k2, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(21));  // no bracket among the samples
}

TEST(FreeClothoidEndToEnd, ClothoidLengthUpToAnArcThroughAPoint) {
  // Clothoid 1 (A = 100, from its origin at (0, 0) along x to radius 100)
  // is held at both ends; arc 2 (R 200) through P must leave it 60 m from
  // its start, P lying 50 m along the arc.
  using zolktest::Rec02a;
  using zolktest::Rec02b;
  const Station q = On(60), e = On(100);
  const double cy = q.y + 200 * std::cos(q.t), cx = q.x - 200 * std::sin(q.t);
  const double te = q.t + 50.0 / 200;
  const double py = cy - 200 * std::cos(te), px = cx + 200 * std::sin(te);
  zolktest::E2eRun run;
  run.Run({Rec02a(1, 0, 100, 100), Rec02b(0, e.x, 0, e.y, 3, 3), Rec02a(2, 200, 200, 0),
           Rec02b(px, 0, py, 0, 3)});
  ASSERT_E2E_ELEMENTS(run, 2u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->s1 - e1->s0, 60, 0.01);
  EXPECT_NEAR(e2->x2, px, 1e-3);
  EXPECT_NEAR(e2->y2, py, 1e-3);
  EXPECT_NEAR(e2->s1 - e2->s0, 50, 0.01);
}

TEST(FreeClothoidEndToEnd, ArcBeforeTheClothoidThroughAPoint) {
  // The same clothoid, now after arc 1 (R 200) that is held only by P: the
  // clothoid loses its first 40 m, and P lies 50 m back along the arc.
  using zolktest::Rec02a;
  using zolktest::Rec02b;
  const Station q = On(40), e = On(100);
  const double cy = q.y + 200 * std::cos(q.t), cx = q.x - 200 * std::sin(q.t);
  const double tp = q.t - 50.0 / 200;
  const double py = cy - 200 * std::cos(tp), px = cx + 200 * std::sin(tp);
  zolktest::E2eRun run;
  run.Run({Rec02a(1, 200, 200, 0), Rec02b(px, 0, py, 0, 3), Rec02a(2, 0, 100, 100),
           Rec02b(0, e.x, 0, e.y, 3, 3)});
  ASSERT_E2E_ELEMENTS(run, 2u);
  const auto* e1 = run.Element(1);
  const auto* e2 = run.Element(2);
  ASSERT_TRUE(e1 && e2);
  EXPECT_NEAR(e1->x1, px, 1e-3);
  EXPECT_NEAR(e1->y1, py, 1e-3);
  EXPECT_NEAR(e1->s1 - e1->s0, 50, 0.01);
  EXPECT_NEAR(e2->s1 - e2->s0, 60, 0.01);
}
