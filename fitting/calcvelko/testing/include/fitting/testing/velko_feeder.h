#pragma once
// Test helpers of the fitting engines: a CqCalcVelko that hands over a list
// of points and keeps the result lines, and the alignment that the
// alignment engine computes from an engine's result lines. Used by the
// fitting engines' tests, benchmarks and fuzz targets.
#include <string>
#include <vector>

#include <fitting/calcvelko.h>

namespace testsupport {

struct VelkoPoint {
  double x = 0, y = 0, z = 0;
};

class VelkoFeeder : public CqCalcVelko {
 public:
  std::vector<VelkoPoint> points;
  size_t next = 0;
  long asked = 0;
  std::vector<std::string> lines;

  struct Result {
    int count = -99;
    int status = -99;
  };
  // Runs the engine over `points` (clearing the captures first).
  Result Run(int mode = 1, double start = 0.0) {
    next = 0;
    asked = 0;
    lines.clear();
    Result r;
    CalcVelko(mode, &start, &r.count, &r.status);
    return r;
  }

  void OnVelkoGetKof(double* x, double* y, double* z, int* status) override {
    ++asked;
    if (next < points.size()) {
      *x = points[next].x;
      *y = points[next].y;
      *z = points[next].z;
      ++next;
      *status = 0;
      return;
    }
    *status = -1;
  }
  void OnVelkoResult(char* line) override { lines.emplace_back(line); }
};

}  // namespace testsupport
