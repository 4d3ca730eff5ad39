// Least-squares lines and chord distances over runs of measured points, and
// the cut of the height profile into straight runs.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <base/DT_IntListe.h>
#include <survey/CqSporopPointList.h>

namespace {

// Points whose (profile, direction) are the given values; x = profile.
void Values(CqSporopPointList& list, const std::vector<std::pair<double, double>>& values) {
  // The profile value is also the point's x; direction is the second value regressed on.
  for (auto [s, d] : values) {
    auto* p = new CqSporopPoint(s, 0.0, 0.0, "", "");
    p->profile = s;
    p->direction = d;
    list.LeggTil(p);
  }
}

// Points whose (profile, z) are the given heights.
void Heights(CqSporopPointList& list, const std::vector<std::pair<double, double>>& heights) {
  for (auto [s, z] : heights) {
    auto* p = new CqSporopPoint(s, 0.0, z, "", "");
    p->profile = s;
    list.LeggTil(p);
  }
}

// Reads the integer of each entry in list order.
std::vector<int> Ints(DT_Nodeliste& list) {
  std::vector<int> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    v.push_back(static_cast<DT_Int*>(h)->Get());
  return v;
}

TEST(Regression, OneIndexClearsTheOutputsAndFails) {
  CqSporopPointList list(1);
  Values(list, {{0, 1}, {1, 2}});
  double a = 5, b = 5, r = 5, e = 5;
  // A run whose first and last index are equal fails and sets all four outputs to 0.
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 1, 1, 1), 0);
  EXPECT_EQ(std::make_tuple(a, b, r, e), std::make_tuple(0.0, 0.0, 0.0, 0.0));
  // A last index of 5 is past the end of a two-point list.
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 0, 5, 1), 0);
}

TEST(Regression, TwoValuesCorrelateFully) {
  CqSporopPointList list(1);
  Values(list, {{0, 1}, {2, 3}});
  double a, b, r, e;
  // The first index (1) may come after the last (0). Through (0,1) and (2,3) the fit is y = 1 +
  // 1·x, exactly.
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 1, 0, 1), 1);
  EXPECT_DOUBLE_EQ(b, 1.0);
  EXPECT_DOUBLE_EQ(a, 1.0);
  EXPECT_EQ(r, 1.0);
  EXPECT_NEAR(e, 0.0, 1e-12);
}

TEST(Regression, EqualXGivesTheVerticalSlope) {
  CqSporopPointList list(1);
  for (double y : {0.0, 1.0, 2.0}) list.LeggTil(new CqSporopPoint(1.0, y, 0.0, "", ""));
  double a, b, r, e;
  // With the last argument 0 all three points share x = 1, and the slope comes back as
  // kVerticalSlope.
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 0, 2, 0), 1);
  EXPECT_EQ(b, CqSporopPointList::kVerticalSlope);
  EXPECT_EQ(r, 1.0);
}

TEST(Regression, AFirstValueAtTheOriginCounts) {
  // The first point of a run stationed from 0 has the value (0, 0).
  CqSporopPointList list(1);
  // Keeping (0,0) makes mean y = 4/3, Sxy = 2 and Sxx = 2, so b = 1 and a = 4/3 − 1 = 1/3.
  Values(list, {{0, 0}, {1, 2}, {2, 2}});
  double a, b, r, e;
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 0, 2, 1), 1);
  EXPECT_DOUBLE_EQ(b, 1.0);
  EXPECT_DOUBLE_EQ(a, 1.0 / 3.0);
}

TEST(Regression, RepeatedValuesCountOnce) {
  CqSporopPointList list(1);
  // Counting (1,0) once leaves (0,1), (1,0) and (2,1), so b = 0 and a = 2/3. Three copies would
  // pull the mean to 2/5. The residuals are 1/3, −2/3 and 1/3.
  Values(list, {{0, 1}, {1, 0}, {1, 0}, {1, 0}, {2, 1}});
  double a, b, r, e;
  EXPECT_EQ(list.Regression(&a, &b, &r, &e, 0, 4, 1), 1);
  EXPECT_NEAR(b, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(a, 2.0 / 3.0);
  EXPECT_NEAR(e, 2.0 / 3.0, 1e-12);
}

TEST(Regression, OfRunWalksToTheEndWhenLastIsNotInTheList) {
  CqSporopPointList list(1);
  Values(list, {{0, 5}, {1, 1}, {2, 2}, {3, 3}});
  CqSporopPoint stranger(0.0, 0.0, 0.0, "", "");
  int first = -1, last = -1;
  double b;
  // The last point is not in the list, so the run goes from index 1 to the end at 3, with slope 1
  // over (1,1), (2,2) and (3,3). The null outputs are skipped.
  EXPECT_EQ(list.RegressionOfRun(nullptr, &b, nullptr, nullptr,
                                 static_cast<CqSporopPoint*>(list.GetIndex(1)), &stranger, 1,
                                 &first, &last),
            1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  EXPECT_DOUBLE_EQ(b, 1.0);
  // A first point that is not in the list fails.
  EXPECT_EQ(
      list.RegressionOfRun(nullptr, &b, nullptr, nullptr, &stranger,
                           static_cast<CqSporopPoint*>(list.GetIndex(1)), 1, nullptr, nullptr),
      0);
}

TEST(ChordDistance, RunsAndTheirFailures) {
  CqSporopPointList list(1);
  Values(list, {{0, 0}, {1, 0.5}, {2, 0}, {3, -2}});
  double max = 0;
  // Two adjacent points have no point between them, so the distance is 0.
  EXPECT_EQ(list.MaxChordDistance(0, 1, &max, 1), 1);
  EXPECT_EQ(max, 0.0);
  // The indices may be reversed: the chord from (0,0) to (2,0) passes 0.5 below (1,0.5).
  EXPECT_EQ(list.MaxChordDistance(2, 0, &max, 1), 1);
  EXPECT_DOUBLE_EQ(max, 0.5);
  // A one-point run fails and sets max to kNoChordDistance.
  EXPECT_EQ(list.MaxChordDistance(1, 1, &max, 1), 0);
  EXPECT_EQ(max, CqSporopPointList::kNoChordDistance);
  int f = -1, l = -1;
  EXPECT_EQ(
      list.MaxChordDistanceOfRun(static_cast<CqSporopPoint*>(list.GetIndex(0)),
                                 static_cast<CqSporopPoint*>(list.GetIndex(2)), &max, 1, &f, &l),
      1);
  EXPECT_DOUBLE_EQ(max, 0.5);
  EXPECT_EQ(std::make_pair(f, l), std::make_pair(0, 2));
  // Unlike the index form, points given in reverse order fail and set max to kNoChordDistance.
  EXPECT_EQ(list.MaxChordDistanceOfRun(static_cast<CqSporopPoint*>(list.GetIndex(3)),
                                       static_cast<CqSporopPoint*>(list.GetIndex(0)), &max, 1,
                                       nullptr, nullptr),
            0);
  EXPECT_EQ(max, CqSporopPointList::kNoChordDistance);
}

TEST(SplitByChordDistance, ComparesAgainstHalfTheLimit) {
  struct Case {
    double limit;
    std::vector<int> splits;
  };
  for (const Case& c : {Case{1.2, {0, 2}}, Case{1.0, {0, 1}}}) {
    SCOPED_TRACE(c.limit);
    CqSporopPointList list(1);
    // The middle point lies 0.6 off the chord from (0,0) to (2,0). Against a limit of 1.2, half is
    // 0.6 and is not exceeded, so no split; against 1.0, 0.6 exceeds 0.5 and there is a split at
    // 1.
    Heights(list, {{0, 0}, {1, 0.6}, {2, 0}});
    DT_IntListe splits(1);
    // The 77 already in the list is discarded, not kept in front of the splits.
    splits.LeggTil(new DT_Int(77));
    EXPECT_EQ(list.SplitByChordDistance(&splits, c.limit), 1);
    EXPECT_EQ(Ints(splits), c.splits);
  }
}

TEST(SplitByChordDistance, OnePointGivesNoRun) {
  CqSporopPointList list(1);
  Heights(list, {{0, 0}});
  DT_IntListe splits(1);
  // One point gives no run, and the split list stays empty.
  EXPECT_EQ(list.SplitByChordDistance(&splits, 1.0), 0);
  EXPECT_EQ(splits.Antall(), 0);
}

}  // namespace
