// Elementary geometry of the engine: directions, folding, shifted-line
// intersections, circle centres and clothoid points.
#include "zolk_geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
}

TEST(ZolkGeo, DirectionAngleQuadrantsAndDegenerateCases) {
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, 1, 0), 0.0);
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, -1, 0), kPi);
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, 0, -1), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, 0, 1), kPi / 2);
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(3, 4, 3, 4), kPi / 2);  // a point to itself
  EXPECT_NEAR(ZolkDirectionAngle(0, 0, -1, -1), 5 * kPi / 4, 1e-15);
  EXPECT_NEAR(ZolkDirectionAngle(0, 0, 1, -1), 7 * kPi / 4, 1e-15);
  // |dx| below the single-precision 1e-5 counts as vertical; dy = 0 with a
  // negative dx then adds another half turn.
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, -5e-6, 0), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(ZolkDirectionAngle(0, 0, 9.9999e-6, 1), kPi / 2);
}

TEST(ZolkGeo, NormalizeAngleFoldsOnceOnly) {
  double a = 6.283185307179586;
  ZolkNormalizeAngle(a);
  EXPECT_DOUBLE_EQ(a, 6.283185307179586);
  a = 5 * kPi;
  ZolkNormalizeAngle(a);
  EXPECT_DOUBLE_EQ(a, 5 * kPi - 6.283185307179586);
  a = -7.0;
  ZolkNormalizeAngle(a);
  EXPECT_DOUBLE_EQ(a, -7.0 + 6.283185307179586);
  EXPECT_LT(a, 0.0);
  a = std::numeric_limits<double>::quiet_NaN();
  ZolkNormalizeAngle(a);  // ends, stays not-a-number
  EXPECT_TRUE(std::isnan(a));
}

TEST(ZolkGeo, OffsetIntersectionOfShiftedLines) {
  double x = 7, y = 8;
  int32_t found = -1;
  // x axis shifted by +1 towards y, y axis shifted by +1 towards -x.
  ZolkOffsetIntersection(0, 0, 1, 0, 1.0, 0, 0, 0, 1, 1.0, x, y, found);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(x, -1.0, 1e-6);
  EXPECT_NEAR(y, 1.0, 1e-6);
  // Two oblique lines without offsets.
  ZolkOffsetIntersection(0, 0, 2, 2, 0.0, 0, 4, 4, 0, 0.0, x, y, found);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(x, 2.0, 1e-12);
  EXPECT_NEAR(y, 2.0, 1e-12);
}

TEST(ZolkGeo, OffsetIntersectionParallelLinesFindNothing) {
  double x = 7, y = 8;
  int32_t found = -1;
  ZolkOffsetIntersection(0, 0, 2, 1, 0.0, 5, 0, 7, 1, 0.0, x, y, found);  // equal slopes
  EXPECT_EQ(found, 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  found = -1;
  ZolkOffsetIntersection(1, 0, 1, 5, 0.0, 3, 0, 3, 5, 0.0, x, y, found);  // both vertical
  EXPECT_EQ(found, 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

TEST(ZolkGeo, CircleCenterSidesAndFailures) {
  double x = 0, y = 0;
  int32_t side = 1;
  ZolkCircleCenter(0, 0, 10, 0, 13.0, x, y, side);
  EXPECT_NEAR(x, 5.0, 1e-12);
  EXPECT_NEAR(y, 12.0, 1e-12);
  EXPECT_EQ(side, 1);
  ZolkCircleCenter(0, 0, 10, 0, -13.0, x, y, side);
  EXPECT_NEAR(y, -12.0, 1e-12);
  side = -1;
  ZolkCircleCenter(0, 0, 10, 0, -13.0, x, y, side);
  EXPECT_NEAR(y, 12.0, 1e-12);

  // Chord exactly the diameter: midpoint, side unchanged.
  side = 1;
  ZolkCircleCenter(0, 0, 10, 0, 5.0, x, y, side);
  EXPECT_EQ(side, 1);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  // R^2 - b^2 = 1e-4, inside the 0.0005 band: midpoint, side -99.
  ZolkCircleCenter(0, 0, 10, 0, std::sqrt(25.0001), x, y, side);
  EXPECT_EQ(side, -99);
  EXPECT_DOUBLE_EQ(x, 5.0);
  // Chord longer than the diameter.
  side = 1;
  ZolkCircleCenter(0, 0, 10, 0, 4.0, x, y, side);
  EXPECT_EQ(side, -99);
  EXPECT_DOUBLE_EQ(x, 5.0);
  // Coincident points fix no circle.
  side = 1;
  ZolkCircleCenter(3, 4, 3, 4, 10.0, x, y, side);
  EXPECT_EQ(side, -99);
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, 4.0);
}

TEST(ZolkGeo, ClothoidPointSeries) {
  double x = 9, y = 9;
  ZolkClothoidPoint(0.0, x, y, 100.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  // A = 100, tau = 0.5: L = 100; Fresnel integrals by quadrature.
  ZolkClothoidPoint(0.5, x, y, 100.0);
  EXPECT_NEAR(x, 97.52876882003445, 1e-9);
  EXPECT_NEAR(y, 16.37140473757006, 1e-9);
}

TEST(ZolkGeo, ClothoidElementDirectionsAlongTheElement) {
  // Straight-to-arc clothoid A = 100 to radius 100, origin at (0, 0) with the
  // axis along x: directions 0 at the start, tau at 50 m, 0.5 at the end.
  double xe, ye;
  ZolkClothoidPoint(0.5, xe, ye, 100.0);
  const double s[3] = {20.0, 70.0, 120.0};
  double t[3] = {};
  ZolkClothoidElement(20.0, 0.0, 100.0, 100.0, 0.0, 0.0, xe, ye, s, t, 3);
  EXPECT_NEAR(t[0], 0.0, 1e-12);
  EXPECT_NEAR(t[1], 0.125, 1e-12);
  EXPECT_NEAR(t[2], 0.5, 1e-12);

  // The same curve travelled backwards (from its sharp end to the origin)
  // turns to the left: its radius is negative in the direction of travel.
  const double sb[2] = {0.0, 100.0};
  double tb[2] = {};
  ZolkClothoidElement(0.0, -100.0, 0.0, 100.0, xe, ye, 0.0, 0.0, sb, tb, 2);
  EXPECT_NEAR(tb[0], 0.5 + kPi, 1e-9);
  EXPECT_NEAR(tb[1], kPi, 1e-9);
}

TEST(ZolkGeo, InterpolateAndChord) {
  EXPECT_DOUBLE_EQ(ZolkInterpolate(1, 3, 0, 2, 1), 2.0);
  EXPECT_DOUBLE_EQ(ZolkInterpolate(1, 3, 5, 5, 100), 1.0);
  double ey, ex, c;
  ZolkChordDirection(1, 1, 4, 5, ey, ex, c);
  EXPECT_DOUBLE_EQ(c, 5.0);
  EXPECT_DOUBLE_EQ(ey, 0.8);
  EXPECT_DOUBLE_EQ(ex, 0.6);
  ZolkChordDirection(1, 1, 1, 1, ey, ex, c);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(ey, 0.0);
  EXPECT_EQ(ex, 0.0);
}
