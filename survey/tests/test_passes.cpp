// Stationing, directions, curvatures and the filters of the point list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <base/DT_Double.h>
#include <survey/CqSporopPointList.h>

namespace {

CqSporopPoint* At(CqSporopPointList& list, int i) {
  return static_cast<CqSporopPoint*>(list.GetIndex(i));
}

// n points on a circle of radius r about the origin, from angle 0 in steps
// of step radians (negative: clockwise).
void Circle(CqSporopPointList& list, int n, double r, double step) {
  for (int i = 0; i < n; ++i)
    list.LeggTil(new CqSporopPoint(r * std::cos(i * step), r * std::sin(i * step), 0.0, "", ""));
}

TEST(PointList, DefaultStationingRunsTheHorizontalLength) {
  CqSporopPointList list(1);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {3.0, 4.0}, {3.0, 4.0}})
    list.LeggTil(new CqSporopPoint(x, y, 9.0, "", ""));
  // A marker showing that mode 0 leaves the first point's pathLength alone.
  At(list, 0)->pathLength = -1.0;
  DT_Double start(100.0);
  // Mode 0 runs the horizontal length from start: 100 + 5 (3-4-5 in x, y, with z ignored) gives
  // 105. The duplicate point adds nothing, and the stations of the later points are not written.
  EXPECT_EQ(list.DefaultStationing(0, &start, 0), 0);
  EXPECT_EQ(At(list, 0)->profile, 100.0);
  EXPECT_EQ(At(list, 0)->pathLength, -1.0);
  EXPECT_EQ(At(list, 1)->pathLength, 105.0);
  EXPECT_EQ(At(list, 2)->pathLength, 105.0);
  EXPECT_EQ(At(list, 1)->profile, 0.0);

  At(list, 0)->profile = 7.0;
  // Here the count starts at the first point's own station 7, so the last point gets 7 + 5 = 12.
  EXPECT_EQ(list.DefaultStationing(1, &start, 1), 0);
  EXPECT_EQ(At(list, 0)->profile, 7.0);
  EXPECT_EQ(At(list, 2)->profile, 12.0);

  CqSporopPointList one(1);
  one.LeggTil(new CqSporopPoint(1.0, 1.0, 0.0, "", ""));
  // A single point gives 1 and the station 0.
  EXPECT_EQ(one.DefaultStationing(1, &start, 0), 1);
  EXPECT_EQ(At(one, 0)->profile, 0.0);
}

TEST(PointList, RemoveDuplicatePointsInASquareOfTheTolerance) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> xy;
    bool markOnly;
    int result;
    int left;
    std::vector<int> ignored;
  };
  const Case cases[] = {
      {"square, not circle", {{0, 0}, {0.005, 0.009}, {0.02, 0}}, false, 1, 2, {0, 0}},
      {"marking keeps the points", {{0, 0}, {0.005, 0.009}, {0.02, 0}}, true, 1, 3, {0, 1, 0}},
      // A marked point still marks later ones; every pair counts.
      {"chain when marking", {{0, 0}, {0.01, 0}, {0.02, 0}}, true, 2, 3, {0, 1, 1}},
      {"chain when deleting", {{0, 0}, {0.01, 0}, {0.02, 0}}, false, 1, 2, {0, 0}},
      {"cluster pairs", {{5, 5}, {5, 5}, {5, 5}}, true, 3, 3, {0, 1, 1}},
      {"far apart", {{0, 0}, {1e300, 0}, {-1e300, 0}, {1e300, 0}}, false, 1, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CqSporopPointList list(1);
    for (auto [x, y] : c.xy) list.LeggTil(new CqSporopPoint(x, y, 0.0, "", ""));
    EXPECT_EQ(list.RemoveDuplicatePoints(0.01, c.markOnly), c.result);
    ASSERT_EQ(list.Antall(), c.left);
    std::vector<int> ignored;
    for (int i = 0; i < list.Antall(); ++i) ignored.push_back(At(list, i)->ignored);
    EXPECT_EQ(ignored, c.ignored);
  }
}

TEST(PointList, ReverseKeepsTheObjects) {
  // Null and empty lists are accepted and left as they are.
  ReversePointList(nullptr);
  CqSporopPointList empty(1);
  ReversePointList(&empty);
  EXPECT_EQ(empty.Antall(), 0);
  CqSporopPointList list(1);
  for (int i = 0; i < 3; ++i) list.LeggTil(new CqSporopPoint(i, 0.0, 0.0, "", ""));
  HovedObjekt* a = list.GetIndex(0);
  HovedObjekt* c = list.GetIndex(2);
  ReversePointList(&list);
  EXPECT_EQ(list.Forste(), c);
  EXPECT_EQ(list.Siste(), a);
  // The same objects, now in reverse order, with the active point moved to the new first.
  EXPECT_EQ(list.Aktiv(), c);
}

TEST(Curvatures, CircleGivesItsCurvatureEverywhere) {
  struct Case {
    double step;
    double expected;
  };
  for (const Case c : {Case{0.05, 0.01}, Case{-0.05, -0.01}}) {
    SCOPED_TRACE(c.expected);
    CqSporopPointList list(1);
    Circle(list, 7, 100.0, c.step);
    // Seven points are enough for each pass to return 1 and write every point, ends included.
    EXPECT_EQ(list.UpdateCurvatures3(), 1);
    EXPECT_EQ(list.UpdateCurvatures(7, 3), 1);
    EXPECT_EQ(list.UpdateCurvatures7(), 1);
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(At(list, i)->curvature3, c.expected, 1e-9);
      EXPECT_NEAR(At(list, i)->curvature, c.expected, 1e-9);
      EXPECT_NEAR(At(list, i)->curvature7, c.expected, 1e-9);
    }
  }
}

TEST(Curvatures, ShortListsAndStraightsAndProfiles) {
  CqSporopPointList six(1);
  Circle(six, 6, 100.0, 0.05);
  At(six, 2)->curvature3 = 4.0;
  // Six points are too few: the pass returns 0 and writes nothing.
  EXPECT_EQ(six.UpdateCurvatures3(), 0);
  EXPECT_EQ(At(six, 2)->curvature3, 4.0);

  CqSporopPointList straight(1);
  for (int i = 0; i < 8; ++i) straight.LeggTil(new CqSporopPoint(i, 2.0 * i, 0.0, "", ""));
  // A straight line gives zero extra curvature at every point.
  EXPECT_EQ(straight.UpdateCurvatures(1, 9), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At(straight, i)->extraCurvature, 0.0);

  // Heights over the stations: a sag is positive, a crest negative.
  for (double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    CqSporopPointList profile(1);
    for (int i = 0; i < 9; ++i) {
      // A parabola in height over stations 10 m apart, with its vertex at point 4.
      auto* p = new CqSporopPoint(0.0, 0.0, sense * 0.01 * (i - 4) * (i - 4), "", "");
      p->profile = 10.0 * i;
      profile.LeggTil(p);
    }
    EXPECT_EQ(profile.UpdateVerticalCurvatures(), 1);
    for (int i = 0; i < 9; ++i) EXPECT_GT(sense * At(profile, i)->verticalCurvature, 0.0) << i;
  }
}

TEST(Directions, LeftCurveIncreasesAndTheSeamStaysContinuous) {
  // A left-hand curve that crosses the 0 / 2 pi direction: headings from
  // -0.15 to +0.15 radians.
  CqSporopPointList list(1);
  Circle(list, 7, 100.0, 0.05);
  for (int i = 0; i < 7; ++i) {
    auto* p = At(list, i);
    // Rotate so that the chord through the middle points heads east.
    const double x = (*p)[0], y = (*p)[1];
    // The rotation turns the heading at point i into 0.05 i − 0.15, so the chord from point 0 to 1
    // heads −0.125 and the chord into the last point +0.125.
    const double a = -0.15 - M_PI / 2;
    p->Init(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a), 0.0);
  }
  list.UpdateChordDirections();
  for (int i = 1; i < 7; ++i) {
    const double step = At(list, i)->direction - At(list, i - 1)->direction;
    EXPECT_GE(step, 0.0) << i;
    EXPECT_LT(step, 0.06) << i;
  }
  // Chord directions are kept continuous across the seam: −0.125 is stored as 2 pi − 0.125 and
  // later values climb past 2 pi.
  EXPECT_NEAR(At(list, 1)->direction, 6.283185307179586 - 0.125, 1e-9);
  EXPECT_NEAR(At(list, 6)->direction, 6.283185307179586 + 0.125, 1e-9);

  // Mode 0 gives directions with point 1 at 0 and steps of 0.05; the end points take a half step
  // of 0.025.
  list.UpdateDirections(0);
  EXPECT_EQ(At(list, 1)->direction, 0.0);
  for (int i = 2; i < 7; ++i) {
    SCOPED_TRACE(i);
    const double step = At(list, i)->direction - At(list, i - 1)->direction;
    // The last point turns from the tangent to the last chord.
    EXPECT_NEAR(step, i == 6 ? 0.025 : 0.05, 1e-6);
  }
  EXPECT_NEAR(At(list, 0)->direction, -0.025, 1e-6);
}

TEST(Directions, CoincidentPointsCarryThePreviousTangent) {
  CqSporopPointList list(1);
  // Three coincident points in the middle: their chords have no length.
  for (auto [x, y] : {std::pair{0.0, 0.0},
                      {1.0, 0.1},
                      {2.0, 0.3},
                      {2.0, 0.3},
                      {2.0, 0.3},
                      {3.0, 0.6},
                      {4.0, 1.0}})
    list.LeggTil(new CqSporopPoint(x, y, 0.0, "", ""));
  list.DefaultStationing(1, nullptr, 0);
  list.UpdateDirections(1);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(At(list, i)->direction)) << i;
}

TEST(Directions, DirectionTangentsFollowTheRateOfTurn) {
  CqSporopPointList list(1);
  for (int i = 0; i < 6; ++i) {
    auto* p = new CqSporopPoint(0.0, 0.0, 0.0, "", "");
    // The direction rises 0.01 per metre of station.
    p->profile = i;
    p->direction = 0.01 * i;
    list.LeggTil(p);
  }
  list.UpdateDirectionTangents();
  // Each point's direction becomes atan of the rate of turn, end points included.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(At(list, i)->direction, std::atan(0.01), 1e-12) << i;
}

TEST(Filters, DirectionChangeAndCurvatureSlope) {
  // Builds points 1 m apart in station, filling either direction or curvature7 from the values.
  auto make = [](CqSporopPointList& list, std::vector<double> values, bool direction) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      auto* p = new CqSporopPoint(0.0, 0.0, 0.0, "", "");
      p->profile = static_cast<double>(i);
      (direction ? p->direction : p->curvature7) = values[i];
      list.LeggTil(p);
    }
  };
  CqSporopPointList turns(1);
  make(turns, {0.0, 0.02, 0.005, 0.01}, true);
  // 0.02 over 1 m goes; then 0.005 over 2 m from the point kept stays.
  EXPECT_EQ(turns.DirectionChangeFilter(100.0), 1);
  ASSERT_EQ(turns.Antall(), 3);
  EXPECT_EQ(At(turns, 1)->direction, 0.005);

  CqSporopPointList slope(1);
  make(slope, {0.0, -0.01, 0.0001, -0.02}, false);
  // A steep fall stays, a rise faster than 0.00005 per metre goes.
  EXPECT_EQ(slope.Curvature7SlopeFilter(), 1);
  // Only the 0.0001 point goes; it rose 0.0101 over 1 m.
  ASSERT_EQ(slope.Antall(), 3);
  EXPECT_EQ(At(slope, 2)->curvature7, -0.02);

  CqSporopPointList spike(1);
  // One spike of 0.0015 among constant 0.001.
  make(spike, {0.001, 0.001, 0.001, 0.001, 0.0015, 0.001, 0.001, 0.001, 0.001, 0.001}, false);
  spike.Curvature7OutlierFilter();
  // Only the spike is removed; the other values stay unchanged.
  ASSERT_EQ(spike.Antall(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At(spike, i)->curvature7, 0.001);
}

}  // namespace
