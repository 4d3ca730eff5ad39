#pragma once
// The part that the fitting engines' test feeders share: a list of points
// handed over one a call, and the result lines kept as the engine writes
// them. Used by the fitting engines' tests, benchmarks and fuzz targets.
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

struct FeedPoint {
  double x = 0, y = 0, z = 0;
};

struct PointFeed {
  std::vector<FeedPoint> points;
  size_t next = 0;
  long asked = 0;
  std::vector<std::string> lines;

  // Clears the captures before a run.
  void Restart() {
    next = 0;
    asked = 0;
    lines.clear();
  }

  // Hands over the next point with status 0; once the points are used up it
  // writes nothing and returns false, leaving the end to the engine's feeder.
  bool HandNext(double* x, double* y, double* z, int* status) {
    ++asked;
    if (next >= points.size()) return false;
    *x = points[next].x;
    *y = points[next].y;
    *z = points[next].z;
    ++next;
    *status = 0;
    return true;
  }
};

}  // namespace testsupport
