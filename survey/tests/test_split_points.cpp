// The split-point search, its measures and the run helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_IntListe.h>
#include <survey/CqSporopPointList.h>
#include <survey/SplitPoints.h>
#include <testsupport/capture_trace.h>

#include "split_phases.h"

namespace {

// Points one metre apart whose curvature7 follows curve(i).
void Curvatures(CqSporopPointList& list, int n, const std::function<double(int)>& curve) {
  // Each point also gets x = i and profile = i, so its list position, x and profile all equal i,
  // and split positions in the checks read directly as profiles.
  for (int i = 0; i < n; ++i) {
    auto* p = new CqSporopPoint(i, 0.0, 0.0, "", "");
    p->profile = i;
    p->curvature7 = curve(i);
    list.LeggTil(p);
  }
}

// Walks the list with its own AktiverForste/AktiverNeste cursor and casts every entry to DT_Int,
// so it only suits lists holding DT_Int entries, such as the DT_IntListe results here.
std::vector<int> Values(DT_Nodeliste& list) {
  std::vector<int> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    v.push_back(static_cast<DT_Int*>(h)->Get());
  return v;
}

// Gives 0 … n-1, the full result when no position is removed.
std::vector<int> Range(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// The fifth argument is the removal percentage, as the trace lines in the next test show, so at 0
// all eight positions stay.
TEST(SplitPoints, PercentZeroKeepsEveryPointThroughPhaseOne) {
  CqSporopPointList list(1);
  Curvatures(list, 8, [](int) { return 0.0; });
  DT_IntListe splits(1), after(1);
  list.GenerateSplitPointList(0, &splits, 1, &after, 0, 1, 0.2);
  EXPECT_EQ(Values(after), Range(8));
}

// Ten equal costs with 30% removal: 10 − 3 = 7 remain. The ties take positions 1, 2 and 3 in that
// order, while position 0 stays.
TEST(SplitPoints, EqualCostsGoLowestPositionFirst) {
  CqSporopPointList list(1);
  Curvatures(list, 10, [](int) { return 0.0; });
  DT_IntListe splits(1), after(1);
  testsupport::CaptureTrace trace;
  list.GenerateSplitPointList(0, &splits, 1, &after, 30, 1, 0.2);
  EXPECT_EQ(Values(after), (std::vector<int>{0, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(trace.Saw("[CqSporopPointList::GenerateSplitPointList] Num Splitpoints: 10"));
  EXPECT_TRUE(trace.Saw("Num Splitpoints after removed 30%: 7"));
  // Split point 4 is traced with its profile, 4.000, which Curvatures set to its index.
  EXPECT_TRUE(trace.Saw("SP #   4: P:       4.000"));
}

// Even at 100% removal the phase stops before taking everything: four of the six positions are
// left.
TEST(SplitPoints, PhaseOneEndsWhenNoCostIsBelowTheStart) {
  CqSporopPointList list(1);
  Curvatures(list, 6, [](int i) { return i == 2 ? NAN : 0.0; });
  DT_IntListe splits(1), after(1);
  list.GenerateSplitPointList(0, &splits, 1, &after, 100, 1, 0.2);
  // Every cost involving the NaN value is NaN: only the others can go.
  EXPECT_EQ(after.Antall(), 2 + 2);
}

// With a minimum of 3, entry 1 is dropped while 0, 2 and 5 stay. With a minimum of 1 nothing
// changes, and an empty input gives an empty result.
TEST(SplitPoints, ShortRunsLoseTheirSecondEntry) {
  EXPECT_EQ(survey::DropShortRuns({0, 1, 2, 5}, 3), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(survey::DropShortRuns({0, 1, 2, 5}, 1), (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(survey::DropShortRuns({0, 1, 2}, 3), (std::vector<int>{0, 2}));
  EXPECT_EQ(survey::DropShortRuns({}, 3), std::vector<int>{});
}

TEST(SplitPoints, ArcAfterStraightStaysApart) {
  CqSporopPointList list(1);
  // Curvature jumps from 0 to 0.01 at point 20, so the split list keeps the two ends and the jump.
  Curvatures(list, 40, [](int i) { return i < 20 ? 0.0 : 0.01; });
  DT_IntListe splits(1), after(1);
  list.GenerateSplitPointList(0, &splits, 0, &after, 92, 1, 0.2);
  EXPECT_EQ(Values(splits), (std::vector<int>{0, 20, 39}));
}

TEST(SplitPoints, TransitionsJoinOnlyWithTheSameSense) {
  struct Case {
    const char* what;
    std::function<double(int)> curve;
    std::vector<int> expected;
  };
  // In the first case curvature climbs 0.0005 per metre to 0.0095 at point 19 and then falls, so
  // the split at 20 stays. In the second case it keeps rising, only faster at 0.0008 per metre,
  // and the two ramps merge into one from 0 to 39.
  const Case cases[] = {
      {"into and out of an arc",
       [](int i) { return i < 20 ? 0.0005 * i : 0.0005 * (39 - i); },
       {0, 20, 39}},
      {"two rising ramps",
       [](int i) { return i < 20 ? 0.0005 * i : 0.0095 + 0.0008 * (i - 19); },
       {0, 39}},
  };
  for (const Case& c : cases) {
    // Tags any failure inside the loop with the case's name.
    SCOPED_TRACE(c.what);
    CqSporopPointList list(1);
    Curvatures(list, 40, c.curve);
    DT_IntListe splits(1), after(1);
    list.GenerateSplitPointList(0, &splits, 1, &after, 92, 1, 0.2);
    EXPECT_EQ(Values(splits), c.expected);
  }
}

TEST(SplitMeasures, MaxValueAndMaxSlope) {
  DT_DoubleListe empty(1);
  // An empty list yields the sentinel -999999.9.
  EXPECT_EQ(survey::GetMaxValue(&empty), -999999.9);
  DT_DoubleListe negative(1);
  for (double v : {-0.5, -3.0, 1.0}) negative.LeggTil(new DT_Double(v));
  // The result is 3.0 from the entry -3.0, so entries are compared by magnitude. The list's cursor
  // is left past the end.
  EXPECT_EQ(survey::GetMaxValue(&negative), 3.0);
  EXPECT_EQ(negative.Aktiv(), nullptr);

  // x runs 0 to 13. y rises 0.5 per metre up to point 6 and is −2·i from point 7 on.
  DT_DoubleListe x(1), y(1);
  for (int i = 0; i < 14; ++i) {
    x.LeggTil(new DT_Double(i));
    y.LeggTil(new DT_Double(i < 7 ? 0.5 * i : -2.0 * i));
  }
  DT_IntListe splits(1);
  for (int s : {0, 7, 13}) splits.LeggTil(new DT_Int(s));
  // With the last argument 1 the runs 0–7 and 7–13 give slopes of 0.5 and 2.0 in magnitude, and
  // the larger one is returned.
  EXPECT_DOUBLE_EQ(survey::GetMaxSlope(&x, &y, &splits, 1), 2.0);
  // A run of five points or fewer takes no part.
  DT_IntListe shorter(1);
  for (int s : {0, 7, 12}) shorter.LeggTil(new DT_Int(s));
  EXPECT_DOUBLE_EQ(survey::GetMaxSlope(&x, &y, &shorter, 1), 0.5);
  // 26 over 3.5 spacings of 13 / 14 m.
  EXPECT_DOUBLE_EQ(survey::GetMaxSlope(&x, &y, &splits, 0), 26.0 / (13.0 / 14.0 * 7.0 / 2.0));
  DT_DoubleListe none(1);
  DT_IntListe noRuns(1);
  // With no values and no runs the result is -1.0.
  EXPECT_EQ(survey::GetMaxSlope(&none, &y, &noRuns, 0), -1.0);
}

TEST(RunHelpers, CircleAndTurn) {
  CqSporopPointList run(1);
  run.LeggTil(new CqSporopPoint(0.0, 0.0, 0.0, "", ""));
  run.LeggTil(new CqSporopPoint(100.0, 100.0, 0.0, "", ""));
  // While both points keep their default direction, RunRadius reports 0.0.
  EXPECT_EQ(RunRadius(&run), 0.0);
  // Giving the last point a quarter-turn direction lets RunCircle return a radius of 100 and fill
  // the circle, whose first two coordinates read 0 and -100.
  static_cast<CqSporopPoint*>(run.Siste())->direction = M_PI / 2;
  B_Sirkel circle;
  EXPECT_NEAR(RunCircle(&run, &circle), 100.0, 1e-9);
  EXPECT_NEAR(circle.Radius()->Get(), 100.0, 1e-9);
  EXPECT_NEAR(circle[0], 0.0, 1e-9);
  EXPECT_NEAR(circle[1], -100.0, 1e-9);

  DT_Punkt a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(4, -2, 0);
  // ab runs along x and bc along y, so their dot product is 0.
  EXPECT_DOUBLE_EQ(SegmentDotProduct(&a, &b, &c), 0.0);
  // Normalised whatever the segment lengths; a left turn is negative.
  EXPECT_DOUBLE_EQ(TurningAngle(&a, &b, &c), -M_PI / 2);
  // bd = (2, -2) bends 45 degrees to the right of ab, giving +pi/4.
  EXPECT_NEAR(TurningAngle(&a, &b, &d), M_PI / 4, 1e-15);
  // A zero-length first segment yields 0.
  EXPECT_EQ(TurningAngle(&a, &a, &c), 0.0);
  DT_Punkt far(3, 0, 0);
  // Carrying straight on also gives 0.
  EXPECT_EQ(TurningAngle(&a, &b, &far), 0.0);
}

TEST(RunHelpers, StraightRunsAndMidpoints) {
  CqSporopPointList list(1);
  Curvatures(list, 12, [](int) { return 0.0; });
  std::vector<CqSporopPoint*> array;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    array.push_back(static_cast<CqSporopPoint*>(h));
  // Points 8 and 9 get a different direction, so a run reaching them is not straight, while the
  // run 0–7 is.
  array[8]->direction = 0.01;
  array[9]->direction = 0.01;
  int straight = -1;
  EXPECT_EQ(IsStraightRun(array.data(), 12, 0, 7, &straight), 1);
  EXPECT_EQ(straight, 1);
  EXPECT_EQ(IsStraightRun(array.data(), 12, 0, 11, &straight), 0);
  // An end index of 12 lies past the last of the 12 points, and the call returns 0.
  EXPECT_EQ(IsStraightRun(array.data(), 12, 0, 12, &straight), 0);
  EXPECT_EQ(TraceStraightRuns(&list), 0);

  CqSporopPointList one(1);
  one.LeggTil(new CqSporopPoint(1, 2, 3, "", ""));
  HovedObjekt* before = one.Forste();
  static_cast<CqSporopPoint*>(before)->mark = 4;
  // A single point has no gap to fill, but its mark is still cleared from 4 to 0.
  InsertMidpoints(&one);
  ASSERT_EQ(one.Antall(), 1);
  EXPECT_EQ(static_cast<CqSporopPoint*>(one.Forste())->mark, 0);

  CqSporopPointList three(1);
  for (int i = 0; i < 3; ++i) three.LeggTil(new CqSporopPoint(2.0 * i, 0.0, 4.0 * i, "", ""));
  // Three points gain one midpoint per gap. The one at index 3 lies between (2, 0, 4) and (4, 0,
  // 8), at x 3 and z 6, and carries code number 999.
  InsertMidpoints(&three);
  ASSERT_EQ(three.Antall(), 5);
  auto* mid = static_cast<CqSporopPoint*>(three.GetIndex(3));
  EXPECT_EQ((*mid)[0], 3.0);
  EXPECT_EQ((*mid)[2], 6.0);
  EXPECT_EQ(mid->codeNumber, 999);
}

}  // namespace
