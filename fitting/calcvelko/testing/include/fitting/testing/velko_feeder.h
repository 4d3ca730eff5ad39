#pragma once
// A CqCalcVelko that hands over a list of points and keeps the result lines.
// Used by CalcVelko's tests, benchmarks and fuzz target.
#include <fitting/calcvelko.h>
#include <fitting/testing/point_feed.h>

namespace testsupport {

using VelkoPoint = FeedPoint;

class VelkoFeeder : public CqCalcVelko, public PointFeed {
 public:
  struct Result {
    int count = -99;
    int status = -99;
  };
  // Runs the engine over `points` (clearing the captures first).
  Result Run(int mode = 1, double start = 0.0) {
    Restart();
    Result r;
    CalcVelko(mode, &start, &r.count, &r.status);
    return r;
  }

  void OnVelkoGetKof(double* x, double* y, double* z, int* status) override {
    if (!HandNext(x, y, z, status)) *status = -1;
  }
  void OnVelkoResult(char* line) override { lines.emplace_back(line); }
};

}  // namespace testsupport
