/*
 * Checks the generator's geometry and sampling against closed-form values: arc points on a circle,
 * a clothoid end against its series, continuity at element joins, and sample count, end point,
 * grade and seed-repeatable shuffled noise.
 */
#include <gtest/gtest.h>
#include <testsupport/survey_generator.h>

#include <algorithm>
#include <cmath>

using testsupport::DesignTangentPoints;
using testsupport::GenerateSurvey;
using testsupport::PointOnDesign;
using testsupport::SurveyOptions;
using testsupport::TrackDesign;
using testsupport::TrackElement;

TEST(SurveyGenerator, ArcsTurnRightForPositiveRadiusAndCloseAFullCircle) {
  TrackDesign d;
  d.elements.push_back(TrackElement::Arc(2 * M_PI * 100.0, 100.0));
  // A quarter of the 628.3 m circumference is 157.1 m, which from the origin heading +x reaches
  // (100, -100) heading -pi/2.
  testsupport::DesignPoint quarter = PointOnDesign(d, M_PI * 50.0);
  // Heading along +x and turning right: the centre is at (0, -100).
  EXPECT_NEAR(quarter.x, 100.0, 1e-9);
  EXPECT_NEAR(quarter.y, -100.0, 1e-9);
  EXPECT_NEAR(quarter.direction, -M_PI / 2, 1e-12);
  testsupport::DesignPoint end = PointOnDesign(d, d.Length());
  EXPECT_NEAR(end.x, 0.0, 1e-9);
  EXPECT_NEAR(end.y, 0.0, 1e-9);
}

TEST(SurveyGenerator, ClothoidEndMatchesItsSeries) {
  // A = sqrt(R L); end point x = L - L^5/(40 A^4) + L^9/(3456 A^8), y = L^3/(6 A^2) - L^7/(336
  // A^6).
  const double length = 80.0, radius = 300.0, a2 = radius * length;
  TrackDesign d;
  d.elements.push_back(TrackElement::Clothoid(length, 0.0, -radius));  // turning left: +y
  testsupport::DesignPoint end = PointOnDesign(d, length);
  double x = length - std::pow(length, 5) / (40 * a2 * a2) +
             std::pow(length, 9) / (3456 * std::pow(a2, 4));
  double y = std::pow(length, 3) / (6 * a2) - std::pow(length, 7) / (336 * std::pow(a2, 3)) +
             std::pow(length, 11) / (42240 * std::pow(a2, 5));
  EXPECT_NEAR(end.x, x, 1e-6);
  EXPECT_NEAR(end.y, y, 1e-6);
  // Direction gained is L^2/(2 A^2) = L/(2R) = 80/600, positive because the radius is negative.
  EXPECT_NEAR(end.direction, length / (2 * radius), 1e-12);
  EXPECT_NEAR(end.curvature, -1.0 / radius, 1e-15);
}

TEST(SurveyGenerator, TangentPointsJoinTheElementsWithoutKinks) {
  TrackDesign d = testsupport::StraightArcStraight(400.0, 120.0, 200.0, 60.0);
  d.start_station = 1000.0;
  std::vector<testsupport::DesignPoint> tps = DesignTangentPoints(d);
  ASSERT_EQ(tps.size(), d.elements.size() + 1);
  for (std::size_t i = 1; i + 1 < tps.size(); ++i) {
    SCOPED_TRACE(i);
    // Stations include start_station, so it is subtracted to get the distance along; a point one
    // micrometre back must match the tangent point within the tolerances.
    testsupport::DesignPoint before = PointOnDesign(d, tps[i].station - d.start_station - 1e-6);
    EXPECT_NEAR(before.x, tps[i].x, 1e-5);
    EXPECT_NEAR(before.direction, tps[i].direction, 1e-8);
  }
  // Total turn: two clothoids of 60 m and the arc of 120 m at R 400.
  EXPECT_NEAR(tps.back().direction, -(60.0 / 400.0 + 120.0 / 400.0), 1e-12);
  EXPECT_DOUBLE_EQ(tps.back().station, 1000.0 + d.Length());
}

TEST(SurveyGenerator, SamplesAtTheSpacingIncludingTheEndAndRepeatsBySeed) {
  TrackDesign d =
      testsupport::SBend(300.0, 50.0, 100.0, 0.0);  // 3 x 100 m straights, 2 x 50 m arcs
  d.elements.back().length = 90.0;                  // 390 m in all
  d.grade = 0.01;
  SurveyOptions o;
  o.spacing = 20.0;
  std::vector<testsupport::SurveyPoint> pts = GenerateSurvey(d, o);
  ASSERT_EQ(pts.size(), 21u);  // 0, 20, ..., 380 and the end at 390
  EXPECT_DOUBLE_EQ(pts.back().station, 390.0);
  // With grade 0.01, 390 m of track rises 3.9.
  EXPECT_NEAR(pts.back().z, 3.9, 1e-12);

  o.noise = 0.003;
  o.offset_x = 6500000.0;
  o.offset_y = 600000.0;
  o.shuffle = true;
  o.seed = 7;
  // Two runs with the same seed must give bit-for-bit equal shuffled output.
  std::vector<testsupport::SurveyPoint> a = GenerateSurvey(d, o), b = GenerateSurvey(d, o);
  ASSERT_EQ(a.size(), pts.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].station, b[i].station);
  }
  // Sorting by station undoes the shuffle so each noisy point lines up with its noiseless one;
  // 0.02 allows over six standard deviations of the 3 mm noise.
  std::sort(a.begin(), a.end(), [](auto& l, auto& r) { return l.station < r.station; });
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x - 6500000.0, pts[i].x, 0.02);
    EXPECT_NEAR(a[i].y - 600000.0, pts[i].y, 0.02);
  }
}
