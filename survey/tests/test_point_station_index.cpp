// The station index answers as the analysis primitive does.
#include <gtest/gtest.h>

#include <random>

#include <analysis/primitives.h>
#include <survey/CqSporopPointList.h>
#include <survey/PointStationIndex.h>

namespace {

TEST(PointStationIndex, AnswersAsActivatePointAtStation) {
  CqSporopPointList points(1);
  // Profiles rising, repeated (running on by plan distance), falling back
  // and one not a number.
  const double profiles[] = {0, 2, 2, 2, 6, 5, 9, 9, 12, 12, 11, 20};
  // X steps by 1.5 with y at half of x, so each point has a distinct plan position.
  double x = 0;
  for (double p : profiles) {
    auto* point = new CqSporopPoint(x, 0.5 * x, 0, "", "");
    point->profile = p;
    points.LeggTil(point);
    x += 1.5;
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-3.0, 25.0);
  for (bool withNaN : {false, true}) {
    // In the second round point 6's profile (a 9) becomes NaN, and the index is built after the
    // change.
    if (withNaN) static_cast<CqSporopPoint*>(points.GetIndex(6))->profile = std::nan("");
    survey::PointStationIndex index(&points);
    // Fixed stations cover before the first profile, exact and repeated values, just above 2 and
    // past the last; 200 random ones follow.
    std::vector<double> stations = {-1, 0, 2, 2 + 1e-10, 3.5, 4, 5, 6, 9, 12, 19.99, 20, 30};
    for (int i = 0; i < 200; ++i) stations.push_back(any(random));
    for (double s : stations) {
      SCOPED_TRACE(s);
      DT_Double station(s);
      DT_Punkt* expected = ActivatePointAtStation(&points, &station);
      // ActivatePointAtStation also moves the list's active index. Find must return the same point
      // and leave that index where the primitive left it.
      const int expectedIndex = points.Index();
      EXPECT_EQ(index.Find(&station), expected);
      EXPECT_EQ(points.Index(), expectedIndex);
    }
  }
  // An index built on no list finds nothing.
  survey::PointStationIndex empty(nullptr);
  DT_Double s(1.0);
  EXPECT_EQ(empty.Find(&s), nullptr);
}

}  // namespace
