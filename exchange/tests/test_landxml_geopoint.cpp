/*
 * Checks GeoPoint, a planar point with its own tolerance, and the free angle, unit, timer and
 * string helpers beside it. Each case builds points from coordinates and a tolerance and compares
 * comparison, distance, direction, text, projection and intersection results with worked values.
 */
#include <base/DT_Double.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LandXmlGeoPoint.h"

namespace {
constexpr double kPi = std::numbers::pi;
}

// Two points compare with the larger of their tolerances. coarse and near are 0.0009 apart, under
// 0.001, so they are equal both ways and near is not less than coarse. far sits exactly 0.001 away
// and is not equal. Against (1, -5), coarse is less through its smaller x despite its larger y.
TEST(LandXmlGeoPoint, EqualityUsesTheLargerTolerance) {
  const GeoPoint coarse(0.0, 0.0, 0.001);
  const GeoPoint near(0.0009, 0.0, 1e-8);
  const GeoPoint far(0.001, 0.0, 1e-8);
  EXPECT_TRUE(coarse.Equals(near));
  EXPECT_TRUE(near.Equals(coarse));
  EXPECT_FALSE(coarse.Equals(far));
  EXPECT_FALSE(near.IsLess(coarse));
  EXPECT_TRUE(coarse.IsLess(GeoPoint(1.0, -5.0, 0.001)));

  // A point with a height measures in space, the other's height being 0.
  GeoPoint high(0.0, 0.0, 0.001);
  high.SetZ(4.0);
  EXPECT_DOUBLE_EQ(high.DistanceTo(GeoPoint(3.0, 0.0, 0.001)), 5.0);
  // Measured from the point without a height, the distance stays in the plane, so the same pair
  // gives 3 this way and 5 the other.
  EXPECT_DOUBLE_EQ(GeoPoint(3.0, 0.0, 0.001).DistanceTo(high), 3.0);
}

TEST(LandXmlGeoPoint, DirectionAndText) {
  const GeoPoint origin(0.0, 0.0, 0.001);
  // Directions are counterclockwise from the positive x axis in [0, 2π), so straight down gives
  // 3π/2, not -π/2.
  struct Case {
    double x, y, direction;
  } cases[] = {
      {0.0, 1.0, kPi / 2},
      {0.0, -1.0, 3 * kPi / 2},
      {0.0004, 0.0003, 0.0},  // prints as the origin at three decimals
      {1.0, 0.0004, std::atan2(0.0004, 1.0)},
      {-1.0, 0.0, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    // The third case lies 0.0005 from the origin, within the 0.001 tolerance, and returns 0. The
    // fourth is only 0.0004 off the axis, but it lies 1 away, so it keeps its exact atan2 angle.
    EXPECT_NEAR(origin.DirectionTo(GeoPoint(c.x, c.y, 0.001)), c.direction, 1e-15);
  }
  // The number of decimals follows the tolerance's order of magnitude, rounded down: 0.01 gives
  // two, 0.003 also two, 5.0 none. A zero tolerance falls back to fifteen.
  struct TextCase {
    double tolerance;
    const char* text;
  } texts[] = {
      {0.01, "1.23 2.00"},
      {0.001, "1.235 2.000"},
      {1e-8, "1.23456000 2.00000000"},
      {0.003, "1.23 2.00"},     // 333: two divisions
      {1e-5, "1.2346 2.0000"},  // 99999.99...: four divisions
      {5.0, "1 2"},
      {0.0, "1.234560000000000 2.000000000000000"},
  };
  for (const TextCase& t : texts) {
    SCOPED_TRACE(t.tolerance);
    EXPECT_EQ(GeoPoint(1.23456, 2.0, t.tolerance).ToText(), t.text);
  }
  EXPECT_EQ(GeoPoint(1234.5678, 4567.8912, 0.001).ToText(), "1234.568 4567.891");
}

TEST(LandXmlGeoPoint, SegmentsAndCircles) {
  const GeoPoint a(0.0, 0.0, 0.001), b(10.0, 0.0, 0.001);
  double distance = 0.0;
  bool left = false;
  // The distance is the offset across the line from a to b, 3 here. left is true on the positive y
  // side of that direction.
  ASSERT_TRUE(GeoPoint(4.0, 3.0, 0.001).ProjectOntoSegment(a, b, &distance, &left));
  EXPECT_DOUBLE_EQ(distance, 3.0);
  EXPECT_TRUE(left);
  ASSERT_TRUE(GeoPoint(4.0, -3.0, 0.001).ProjectOntoSegment(a, b, &distance, &left));
  EXPECT_FALSE(left);
  EXPECT_FALSE(GeoPoint(11.0, 1.0, 0.001).ProjectOntoSegment(a, b, &distance, nullptr));
  // A segment without length projects nothing.
  EXPECT_FALSE(GeoPoint(1.0, 1.0, 0.001).ProjectOntoSegment(a, a, &distance, nullptr));

  GeoPoint p1(0.001), p2(0.001);
  const GeoPoint centre(1.0, 1.0, 0.001);
  // The circle of radius 2 about (1, 1) meets x = 1 at y = 1 ± 2, that is -1 and 3. The line y = 9
  // passes 8 from the centre and misses.
  ASSERT_TRUE(centre.IntersectLineCircle(GeoPoint(1.0, -5.0, 0.001), GeoPoint(1.0, 5.0, 0.001), 2.0,
                                         &p1, &p2));
  EXPECT_DOUBLE_EQ(p1.Y(), -1.0);
  EXPECT_DOUBLE_EQ(p2.Y(), 3.0);
  ASSERT_TRUE(centre.IntersectLineCircle(GeoPoint(0.0, 1.0, 0.001), GeoPoint(5.0, 1.0, 0.001), 2.0,
                                         &p1, &p2));
  EXPECT_DOUBLE_EQ(p1.X(), 3.0);
  EXPECT_DOUBLE_EQ(p2.X(), -1.0);
  EXPECT_FALSE(centre.IntersectLineCircle(GeoPoint(0.0, 9.0, 0.001), GeoPoint(5.0, 9.0, 0.001), 2.0,
                                          &p1, &p2));

  EXPECT_TRUE(GeoPoint(5.0, 0.0, 0.001).IsOnSegment(a, b));
  EXPECT_FALSE(GeoPoint(5.0, 0.1, 0.001).IsOnSegment(a, b));
  EXPECT_FALSE(GeoPoint(11.0, 0.0, 0.001).IsOnSegment(a, b));
  EXPECT_TRUE(GeoPoint(0.0, 5.0, 0.001).IsOnSegment(a, GeoPoint(0.0, 10.0, 0.001)));
}

TEST(LandXmlGeoPoint, AngleUnitAndTextHelpers) {
  struct Case {
    double in, out;
  } cases[] = {
      {-kPi / 2, 3 * kPi / 2},
      {2 * kPi - 1e-10, 0.0},
      {4 * kPi + 1, 1.0},
      {1e300, std::fmod(1e300, 2 * kPi)},
  };
  // Results land in [0, 2π). -π/2 gains a turn, 4π + 1 loses two, and a value 1e-10 short of a
  // full turn folds to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    DT_Double angle(c.in);
    ASSERT_TRUE(NormalizeAngle2Pi(&angle));
    EXPECT_NEAR(angle.Get(), c.out, 1e-9);
  }
  DT_Double infinite(INFINITY);
  EXPECT_TRUE(NormalizeAngle2Pi(&infinite));  // ends
  EXPECT_FALSE(NormalizeAngle2Pi(nullptr));

  EXPECT_DOUBLE_EQ(MetreToUnit(10, 1, 5), 10.0);
  // Code 2 with 1 scales by 3937/1200, so 10 gives 32.808333…; UnitToMetre undoes it.
  EXPECT_DOUBLE_EQ(MetreToUnit(10, 2, 1), 32.808333333333333);
  EXPECT_DOUBLE_EQ(UnitToMetre(32.808333333333333, 2, 1), 10.0);
  EXPECT_DOUBLE_EQ(USFootToMetre(3937.0), 1200.0);
  EXPECT_TRUE(HighResolutionTimerPresent());
  EXPECT_DOUBLE_EQ(TimerTickMilliseconds(), TimerTickSeconds() * 1000.0);
  // The literal is split so the f after \xF8 is not read as another hex digit of the escape.
  EXPECT_EQ(WidenString("L\xF8"
                        "ft \x80"),
            L"L\u00F8ft \u20AC");
  EXPECT_EQ(WidenString(""), L"");
}
