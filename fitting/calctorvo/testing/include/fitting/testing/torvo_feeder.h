#pragma once
// A CqCalcTorvo that hands over a list of points and keeps the result
// lines: used by CalcTorvo's tests, benchmarks and fuzz target.
#include <fitting/calctorvo.h>
#include <fitting/testing/point_feed.h>

namespace testsupport {

using TorvoPoint = FeedPoint;

class TorvoFeeder : public CqCalcTorvo, public PointFeed {
 public:
  // The status handed with the end of the points (any value but 0 ends).
  int endStatus = -1;
  // Values handed with the ending status (they must not become a point).
  TorvoPoint endValues{};

  struct Result {
    int count = -99;
    int status = -99;
  };
  // Runs the engine over `points` (clearing the captures first).
  Result Run(int mode = 1, double minLength = 30.0, double maxDeviation = 0.01,
             double radiusLimit = 0.0, const char* listing = "", double startStation = 0.0) {
    Restart();
    Result r;
    CalcTorvo(mode, listing, &minLength, &maxDeviation, &startStation, &radiusLimit, &r.count,
              &r.status);
    return r;
  }

  void OnTorvoGetKof(double* x, double* y, double* z, int* status) override {
    if (HandNext(x, y, z, status)) return;
    *x = endValues.x;
    *y = endValues.y;
    *z = endValues.z;
    *status = endStatus;
  }
  void OnTorvoResult(char* line) override { lines.emplace_back(line); }
};

}  // namespace testsupport
