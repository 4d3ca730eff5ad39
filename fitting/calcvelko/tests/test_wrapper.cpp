// The line-fit engine's wrapper: the current object, the trampolines and
// the run that is not there yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fitting/calcvelko.h>
#include "velko_engine.h"

namespace {

struct Probe : CqCalcVelko {
  int points = 0;
  std::vector<std::string> lines;
  int available = 3;
  void OnVelkoGetKof(double* x, double* y, double*, int* status) override {
    ++points;
    if (points > available) {
      *status = -1;
      return;
    }
    *x = 42;
    *y = points;
    *status = 0;
  }
  void OnVelkoResult(char* line) override { lines.emplace_back(line); }
};

TEST(VelkoWrapper, CallbacksGoToTheLastConstructedObjectUntilOneIsDestroyed) {
  Probe first;
  double x = 0, y = 0, z = 0;
  int32_t status = 5;
  {
    Probe second;
    fitting::VelkoPointTrampoline(x, y, z, status);
    char text[] = "LINE";
    fitting::VelkoResultTrampoline(text, 133);
    EXPECT_EQ(second.points, 1);
    EXPECT_EQ(second.lines, std::vector<std::string>{"LINE"});
    EXPECT_EQ(first.points, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x, 42);
  }
  // The second object's end leaves the first without callbacks: a point
  // request ends the intake, a line is dropped.
  status = 0;
  x = 1;
  fitting::VelkoPointTrampoline(x, y, z, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(x, 1);
  char text[] = "LOST";
  fitting::VelkoResultTrampoline(text, 133);
  EXPECT_EQ(first.points, 0);
  EXPECT_TRUE(first.lines.empty());
}

TEST(VelkoWrapper, TooFewPointsAreRefusedAndCoordinatesStayUntouched) {
  Probe p;
  double start = 0;
  int count = 7, status = 0;
  p.CalcVelko(1, &start, &count, &status);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(status, fitting::kVelkoTooFewPoints);
  EXPECT_EQ(p.points, 4);
  // Header, title and start records and the closing record, no element.
  EXPECT_EQ(p.lines.size(), 6u);
  double a = -1, b = -1, c = -1, d = -1;
  for (int i : {0, 1, 2}) EXPECT_EQ(p.GetVelkoCoord(i, &a, &b, &c, &d), 1);
  EXPECT_EQ(a, -1);
}

}  // namespace
