/*
 * Checks how CqPolyElement turns a station and side offset into a position and direction, and how
 * a position projects back to station, offset, foot and direction. Straights with rising, falling
 * and sloped stations are covered, along with right-hand and left-hand arcs, the sector an arc
 * accepts, and elements with a transition parameter. Offsets are positive to the right of travel.
 * Directions are radians anticlockwise from +x and lie in [0, 2π). Each refusal returns 0 with a
 * code read through LastCode, and TangentAngle and InitPoint are checked last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <geometry/CqPolyElement.h>
#include <geometry/testing/elements.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::kPi;
using geometry::testing::Set;

namespace {

// Compares only the plan coordinates within tol.
void ExpectXY(const DT_Punkt& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
}

// A straight from (0, 0) to (100, 0) over stations 1000 to 1100.
std::unique_ptr<CqPolyElement> Straight() {
  return std::unique_ptr<CqPolyElement>(NewStraight(0, 0, 100, 0, 1000));
}

// A right-hand arc (+100) from (0, 0) heading +x, clockwise about (0, -100),
// over the given sweep, from station 0.
std::unique_ptr<CqPolyElement> RightArc(double sweep) {
  // The end lies sweep radians clockwise from the top of the circle about (0, -100), with length
  // 100·sweep, for example a quarter gives 50π.
  const double ex = 100 * std::sin(sweep), ey = -100 + 100 * std::cos(sweep);
  return std::unique_ptr<CqPolyElement>(NewArc(0, 0, ex, ey, 100, 100 * sweep, 0));
}

TEST(ElementStation, StraightBothWays) {
  auto e = Straight();
  DT_Punkt p(0, 0, 0);
  DT_Double dir(9), st(1050), off(2);
  // Station 1050 is 50 m along. Offset 2 lands at (50, -2), to the right of travel along +x, and
  // the direction is 0.
  ASSERT_EQ(e->PosAtStation(&p, &dir, &st, &off), 1);
  ExpectXY(p, 50, -2);
  EXPECT_EQ(dir.Get(), 0.0);
  // With no offset the centreline point (50, 0) comes back.
  EXPECT_EQ(e->PosRetnIProfilAvsett(&p, nullptr, &st, nullptr), 1);
  ExpectXY(p, 50, 0);

  DT_Punkt q(50, 3, 0), foot;
  DT_Double station, offset, direction;
  // (50, 3) lies left of travel, so its offset is -3. The foot is (50, 0).
  ASSERT_EQ(e->StationAtPos(&q, &station, &offset, &foot, &direction), 1);
  EXPECT_NEAR(station.Get(), 1050, 1e-9);
  EXPECT_NEAR(offset.Get(), -3, 1e-9);
  ExpectXY(foot, 50, 0);
  EXPECT_EQ(e->ProfilAvsettIPos(&q, &station, nullptr, nullptr, nullptr), 1);

  // Never extended beyond the end points.
  for (DT_Punkt outside : {DT_Punkt(-1, 5, 0), DT_Punkt(100.5, 0, 0)}) {
    EXPECT_EQ(e->StationAtPos(&outside, &station, &offset, nullptr, nullptr), 0);
    // Points before the start or past the end are refused with code 101, even 0.5 m past.
    EXPECT_EQ(LastCode(), 101);
  }
  // Falling stations: projection counts down, positions are refused.
  Set(e.get(), &CqPolyElement::EndSTA, 900);
  ASSERT_EQ(e->StationAtPos(&q, &station, &offset, nullptr, nullptr), 1);
  EXPECT_NEAR(station.Get(), 950, 1e-9);
  for (double s : {1000.0, 950.0, 900.0}) {
    DT_Double ds(s);
    EXPECT_EQ(e->PosAtStation(&p, nullptr, &ds, nullptr), 0);
    EXPECT_EQ(LastCode(), 1);
  }
}

TEST(ElementStation, PosAtStationRefusals) {
  auto e = Straight();
  DT_Punkt p;
  DT_Double inside(1050), before(1000 - 2e-9), atStart(1000 - 5e-10);
  // A null point or null station is refused with code -1.
  EXPECT_EQ(e->PosAtStation(nullptr, nullptr, &inside, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(e->PosAtStation(&p, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  // 2e-9 before the start is refused with code 1, and 5e-10 before it is still accepted.
  EXPECT_EQ(e->PosAtStation(&p, nullptr, &before, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(e->PosAtStation(&p, nullptr, &atStart, nullptr), 1);
  // A length of 5e-7 is refused with code 2.
  Set(e.get(), &CqPolyElement::Length, 5e-7);
  EXPECT_EQ(e->PosAtStation(&p, nullptr, &inside, nullptr), 0);
  EXPECT_EQ(LastCode(), 2);
  DT_Punkt q(50, 1, 0);
  DT_Double s;
  // StationAtPos refuses a null point or null station with code 100.
  EXPECT_EQ(e->StationAtPos(nullptr, &s, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 100);
  EXPECT_EQ(e->StationAtPos(&q, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 100);
}

TEST(ElementStation, SlopedStraightShortensTheSideOffset) {
  // The plan runs 50 m from (0, 0) to (30, 40) while rising 10, so the length in space is √2600 ≈
  // 50.99.
  std::unique_ptr<CqPolyElement> e(NewStraight(0, 0, 30, 40, 0, 0, 10));
  DT_Punkt p, base;
  DT_Double st(25), off(1), none(0);
  ASSERT_EQ(e->PosAtStation(&base, nullptr, &st, &none), 1);
  ASSERT_EQ(e->PosAtStation(&p, nullptr, &st, &off), 1);
  const double moved = std::hypot(p[0] - base[0], p[1] - base[1]);
  // A side offset of 1 moves the point only 50/√2600 ≈ 0.981 in plan. The height at station 25 is
  // 5, halfway up.
  EXPECT_NEAR(moved, 50 / std::sqrt(2600.0), 1e-12);
  EXPECT_NEAR(base[2], 25 * std::sqrt(2600.0) / 50 * 10 / std::sqrt(2600.0), 1e-12);
}

TEST(ElementStation, RightHandArcRunsClockwise) {
  auto e = RightArc(kPi / 2);
  DT_Punkt p;
  DT_Double dir, st(0), off(0);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &st, nullptr), 1);
  ExpectXY(p, 0, 0);
  EXPECT_NEAR(dir.Get(), 0, 1e-9);
  DT_Double mid(50 * kPi / 2), two(2), minus(-2);
  // At station 25π, offset 2 to the right of a right-hand curve lies on radius 98 at 45°. The
  // heading there is down-right, 7π/4.
  ASSERT_EQ(e->PosAtStation(&p, &dir, &mid, &two), 1);
  ExpectXY(p, 98 * std::sqrt(0.5), -100 + 98 * std::sqrt(0.5));  // right: towards the centre
  EXPECT_NEAR(dir.Get(), 2 * kPi - kPi / 4, 1e-9);
  // Offset -2 lies left, away from the centre, on radius 102.
  ASSERT_EQ(e->PosAtStation(&p, &dir, &mid, &minus), 1);
  ExpectXY(p, 102 * std::sqrt(0.5), -100 + 102 * std::sqrt(0.5));

  // The centre projects to the start station with the signed radius.
  DT_Punkt centre(0, -100, 0), foot;
  DT_Double station, offset, direction;
  ASSERT_EQ(e->StationAtPos(&centre, &station, &offset, &foot, &direction), 1);
  EXPECT_EQ(station.Get(), 0.0);
  // The offset equals the positive radius 100, and the foot is the start point (0, 0).
  EXPECT_EQ(offset.Get(), 100.0);
  ExpectXY(foot, 0, 0);
  EXPECT_NEAR(direction.Get(), 0, 1e-9);

  DT_Punkt q(110 * std::sqrt(0.5), -100 + 110 * std::sqrt(0.5), 0);
  // A point on radius 110 at 45° lies outside a right-hand curve, which is left, so its offset is
  // -10. Its station is 25π ≈ 78.54.
  ASSERT_EQ(e->StationAtPos(&q, &station, &offset, &foot, &direction), 1);
  EXPECT_NEAR(station.Get(), 25 * kPi, 1e-9);
  EXPECT_NEAR(offset.Get(), -10, 1e-9);
  EXPECT_NEAR(direction.Get(), 2 * kPi - kPi / 4, 1e-9);
}

TEST(ElementStation, LeftHandArcRunsAnticlockwise) {
  // -100 from (0, 0) heading +x about (0, 100), a quarter.
  std::unique_ptr<CqPolyElement> e(NewArc(0, 0, 100, 100, -100, 50 * kPi, 0));
  DT_Punkt p;
  DT_Double dir, mid(25 * kPi), two(2);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &mid, &two), 1);
  // For a left-hand curve a positive offset moves away from the centre (0, 100), to radius 102.
  // The heading at 45° of turn is π/4.
  ExpectXY(p, 102 * std::sqrt(0.5), 100 - 102 * std::sqrt(0.5));  // right: away from the centre
  EXPECT_NEAR(dir.Get(), kPi / 4, 1e-9);
  DT_Punkt q(90 * std::sqrt(0.5), 100 - 90 * std::sqrt(0.5), 0);
  DT_Double station, offset;
  ASSERT_EQ(e->StationAtPos(&q, &station, &offset, nullptr, nullptr), 1);
  EXPECT_NEAR(station.Get(), 25 * kPi, 1e-9);
  EXPECT_NEAR(offset.Get(), -10, 1e-9);  // towards the centre of a left-hand curve: left
}

TEST(ElementStation, ArcSectorAndOppositeRay) {
  DT_Punkt before(-1, -1, 0), foot(7, 7, 7);
  DT_Double station(-5), offset(-5), direction(-5);
  auto quarter = RightArc(kPi / 2);
  // (-1, -1) lies outside the quarter's sector, so it is refused with code 103 and station keeps
  // -5.
  EXPECT_EQ(quarter->StationAtPos(&before, &station, &offset, &foot, &direction), 0);
  EXPECT_EQ(LastCode(), 103);
  EXPECT_EQ(station.Get(), -5.0);

  // On three quarters the opposite ray across the centre meets the arc.
  auto threeQuarters = RightArc(3 * kPi / 2);
  // Seen from the centre, the point lies at (-1, 99), angle θ ≈ 1.581. Across the centre the angle
  // θ + π ≈ 4.722 lies on the three-quarter arc. The offset is the distance through the centre,
  // √9802 + 100 ≈ 199.0. The station is 100·(π/2 − 4.722 + 2π) ≈ 313.2.
  ASSERT_EQ(threeQuarters->StationAtPos(&before, &station, &offset, &foot, &direction), 1);
  const double d = std::hypot(1.0, 99.0);
  const double theta = std::atan2(99.0, -1.0);
  EXPECT_NEAR(offset.Get(), d + 100, 1e-9);
  EXPECT_NEAR(station.Get(), 100 * (kPi / 2 - (theta + kPi) + 2 * kPi), 1e-9);
  ExpectXY(foot, 100 * std::cos(theta + kPi), -100 + 100 * std::sin(theta + kPi));

  // Within 1e-5 radians past the end the sector takes the point, the station
  // check does not; the outputs are written all the same.
  const double a = -5e-6;
  DT_Punkt past(110 * std::cos(a), -100 + 110 * std::sin(a), 0);
  station.Init(-5);
  EXPECT_EQ(quarter->StationAtPos(&past, &station, &offset, &foot, &direction), 0);
  // The point is refused with code 301, and the station keeps -5 while offset and foot are
  // overwritten.
  EXPECT_EQ(LastCode(), 301);
  EXPECT_EQ(station.Get(), -5.0);
  EXPECT_NEAR(offset.Get(), -10, 1e-9);
  ExpectXY(foot, 100 * std::cos(a), -100 + 100 * std::sin(a));

  // Falling stations on an arc count down; beyond them: 302.
  Set(quarter.get(), &CqPolyElement::StartSTA, 500);
  Set(quarter.get(), &CqPolyElement::EndSTA, 500 - 50 * kPi);
  DT_Punkt q(110 * std::sqrt(0.5), -100 + 110 * std::sqrt(0.5), 0);
  ASSERT_EQ(quarter->StationAtPos(&q, &station, &offset, nullptr, nullptr), 1);
  // Halfway, the station counts down from 500 to 500 − 25π ≈ 421.46.
  EXPECT_NEAR(station.Get(), 500 - 25 * kPi, 1e-9);
  EXPECT_EQ(quarter->StationAtPos(&past, &station, &offset, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 302);
}

TEST(ElementStation, ZeroRadiusParameterElementAndTransitions) {
  std::unique_ptr<CqPolyElement> flat(NewStraight(0, 0, 100, 0, 0));
  Set(flat.get(), &CqPolyElement::TransParameter, 100);  // type 4 with radii 0
  DT_Punkt p(50, 1, 0);
  DT_Double st(50), s, o;
  // Position is refused with code -100 and projection with code 102.
  EXPECT_EQ(flat->PosAtStation(&p, nullptr, &st, nullptr), 0);
  EXPECT_EQ(LastCode(), -100);
  EXPECT_EQ(flat->StationAtPos(&p, &s, &o, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 102);

  Set(flat.get(), &CqPolyElement::EndRadius, 300);  // type 3
  // A transition refuses position with code 2 and projection with code 104.
  EXPECT_EQ(flat->PosAtStation(&p, nullptr, &st, nullptr), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(flat->StationAtPos(&p, &s, &o, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 104);
}

TEST(ElementStation, TangentAngleAndInitPoint) {
  auto e = Straight();
  DT_Punkt far(500, 10, 0), near(30, 4, 0), behind(-20, 1, 0);
  DT_Double dir(7);
  // (500, 10) projects past the end, so TangentAngle refuses with code 1.
  EXPECT_EQ(e->TangentAngle(&far, &dir), 0);
  EXPECT_EQ(LastCode(), 1);
  // (30, 4) projects inside, and the tangent of the straight is 0.
  EXPECT_EQ(e->Retningsvinkel(&near, &dir), 1);
  EXPECT_EQ(dir.Get(), 0.0);
  // A null point is refused with code -1.
  EXPECT_EQ(e->TangentAngle(nullptr, &dir), 0);
  EXPECT_EQ(LastCode(), -1);

  // Past the end gives the end point, inside gives the foot, behind gives the start point. With no
  // point the start point is returned as well.
  ExpectXY(*e->InitPoint(&far), 100, 0);
  ExpectXY(*e->InitPoint(&near), 30, 0);
  ExpectXY(*e->InitPoint(&behind), 0, 0);
  ExpectXY(*e->InitPoint(), 0, 0);
}

}  // namespace
