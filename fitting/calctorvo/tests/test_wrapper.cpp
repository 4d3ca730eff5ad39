// The straights-and-radii engine's wrapper: the current object, the
// trampolines and the element coordinates after a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fitting/testing/torvo_feeder.h>
#include "torvo_engine.h"

namespace {

using testsupport::TorvoFeeder;

std::vector<testsupport::TorvoPoint> Line(int n, double dx, double dy) {
  std::vector<testsupport::TorvoPoint> p;
  for (int k = 0; k < n; ++k) p.push_back({k * dx, k * dy, 0});
  return p;
}

TEST(TorvoWrapper, CallbacksGoToTheLastConstructedObjectUntilOneIsDestroyed) {
  TorvoFeeder first;
  first.points = Line(11, 1, 0.5);
  {
    TorvoFeeder second;
    second.points = Line(11, 2, 0);
    const auto r = first.Run(1, 5.0);
    // The run of the first object asked the second for points and gave it
    // the lines.
    EXPECT_EQ(first.asked, 0);
    EXPECT_TRUE(first.lines.empty());
    EXPECT_EQ(second.asked, 12);
    ASSERT_EQ(second.lines.size(), 9u);
    EXPECT_EQ(second.lines[6],
              "02         0.000        20.000         0.000         0.000 - - - - 3 3");
    EXPECT_EQ(r.count, 1);
  }
  // With the second gone there is no current object: the intake ends at
  // once and the lines are dropped.
  const auto r = first.Run(1, 5.0);
  EXPECT_EQ(first.asked, 0);
  EXPECT_TRUE(first.lines.empty());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 0);
}

TEST(TorvoWrapper, AnyNonZeroStatusEndsTheIntakeAndItsValuesAreNoPoint) {
  for (int end : {-1, 1, 7}) {
    SCOPED_TRACE(end);
    TorvoFeeder f;
    f.points = Line(11, 1, 0.5);
    f.endStatus = end;
    f.endValues = {1000, -1000, 0};
    const auto r = f.Run(1, 5.0);
    EXPECT_EQ(f.asked, 12);
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(f.lines.size(), 9u);
    EXPECT_EQ(f.lines[6], "02         0.000        10.000         0.000         5.000 - - - - 3 3");
  }
}

TEST(TorvoWrapper, CoordinatesOfStraightsArcsAndNumbersOutOfRange) {
  TorvoFeeder f;
  f.points = Line(11, 1, 0.5);
  f.Run(1, 5.0);
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  EXPECT_EQ(f.GetTorvoCoord(1, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y2, 5);
  for (int i : {0, 2, -3}) {
    SCOPED_TRACE(i);
    x1 = y1 = x2 = y2 = -1;
    EXPECT_EQ(f.GetTorvoCoord(i, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(y2, -1);
  }

  // An arc (even number) spans from the end of the straight before it to
  // the start of the one after it; the last number, when even, has no
  // straight after it and gets no answer.
  fitting::TorvoStorage& t = fitting::TorvoStore();
  t.elements = 0;
  fitting::TorvoStoreElement(t, 0.0f, 0, 0, 10, 0);
  fitting::TorvoStoreElement(t, 50.0f, 15, 2, 0, 0);
  fitting::TorvoStoreElement(t, 0.0f, 20, 5, 30, 15);
  EXPECT_EQ(f.GetTorvoCoord(2, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 20);
  EXPECT_EQ(y2, 5);
  t.elements = 2;
  x1 = -1;
  EXPECT_EQ(f.GetTorvoCoord(2, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(f.GetTorvoCoord(3, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x1, -1);
}

}  // namespace
