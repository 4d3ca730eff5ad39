// Stations of measured points on a plan alignment, with the trace lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <platform/clock.h>
#include <survey/CPerfTimer.h>
#include <survey/CqSporopPointList.h>
#include <testsupport/capture_trace.h>

namespace {

// Fetches the i-th entry cast to a point.
CqSporopPoint* At(CqSporopPointList& list, int i) {
  return static_cast<CqSporopPoint*>(list.GetIndex(i));
}

TEST(UpdateProfiles, StationsOnTheAlignmentWithTheTraceLines) {
  // The counter stands still: the run measures 0 ms.
  platform::CounterSource counter =
      platform::SetPerformanceCounterSource([] { return int64_t{5}; });
  // Drops any earlier calibration so the timer uses the frozen counter.
  CPerfTimer::ForgetCalibration();
  CqPolyLine alignment(1);
  // A point 10 m along this straight gets station 1010, so the last argument is the station at its
  // start.
  alignment.AddElement(geometry::testing::NewStraight(0.0, 0.0, 100.0, 0.0, 1000.0));
  CqSporopPointList list(1);
  // Measured points carry (x, y) the other way round: y runs along the
  // alignment's x. The last point lies beyond the alignment's end.
  for (auto [x, y] : {std::pair{2.0, 10.0}, {-1.0, 40.0}, {0.5, 150.0}})
    list.LeggTil(new CqSporopPoint(x, y, 0.0, "", ""));
  testsupport::CaptureTrace trace;
  // The alignment is passed, so the call returns 1.
  EXPECT_EQ(list.UpdateProfiles(&alignment), 1);
  platform::SetPerformanceCounterSource(std::move(counter));
  CPerfTimer::ForgetCalibration();

  EXPECT_DOUBLE_EQ(At(list, 0)->profile, 1010.0);
  EXPECT_DOUBLE_EQ(At(list, 1)->profile, 1040.0);
  EXPECT_EQ(At(list, 1)->ignored, 0);
  // The third point lies past the straight's 100 m end, so it is flagged as ignored and its
  // profile stays 0.
  EXPECT_EQ(At(list, 2)->ignored, 1);
  EXPECT_EQ(At(list, 2)->profile, 0.0);
  // Path length adds up the distances between points: √909 ≈ 30.15 from the first point to the
  // second, plus √12102.25 ≈ 110.01 to the third.
  EXPECT_NEAR(At(list, 2)->pathLength, 30.15 + 110.0, 0.01);

  // Diff is the old station minus the new one, for example 0 − 1010 = −1010. The ignored point
  // shows 0 and 0. The frozen counter makes the run report 0 ms.
  const std::vector<std::string> expected = {
      "\n[CqSporopPointList::UpdateProfiles] START",
      "[CqSporopPointList::UpdateProfiles] Default stationing start",
      "[CqSporopPointList::UpdateProfiles] Default stationing end",
      "[CqSporopPointList::UpdateProfiles] Aligment stationing start",
      "[CqSporopPointList::UpdateProfiles] Idx:   0 Old STA=      0.000 New STA=   1010.000 "
      "Diff=  -1010.000 Ignored=0",
      "[CqSporopPointList::UpdateProfiles] Idx:   1 Old STA=      0.000 New STA=   1040.000 "
      "Diff=  -1040.000 Ignored=0",
      "[CqSporopPointList::UpdateProfiles] Idx:   2 Old STA=      0.000 New STA=      0.000 "
      "Diff=      0.000 Ignored=1",
      "[CqSporopPointList::UpdateProfiles] END [0 ms]",
  };
  EXPECT_EQ(trace.Lines(), expected);
}

TEST(UpdateProfiles, OnePointAndNoAlignment) {
  CqPolyLine alignment(1);
  alignment.AddElement(geometry::testing::NewStraight(0.0, 0.0, 100.0, 0.0, 0.0));
  CqSporopPointList list(1);
  list.LeggTil(new CqSporopPoint(0.0, 10.0, 0.0, "", ""));
  At(list, 0)->profile = 3.0;
  testsupport::CaptureTrace trace;
  // A one-point list still returns 1, but only START is traced and the profile of 3.0 is left
  // unchanged.
  EXPECT_EQ(list.UpdateProfiles(&alignment), 1);
  EXPECT_EQ(trace.Lines(), std::vector<std::string>{"\n[CqSporopPointList::UpdateProfiles] START"});
  EXPECT_EQ(At(list, 0)->profile, 3.0);
  // A null alignment returns 0 and adds no trace line.
  EXPECT_EQ(list.UpdateProfiles(nullptr), 0);
  EXPECT_EQ(trace.Lines().size(), 1u);
}

}  // namespace
