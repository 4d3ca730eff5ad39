// The line-fit engine's run: intake through the scratch file, split points,
// elements, refinement through its own alignment calculation, result lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/calcvelko.h>
#include <testsupport/capture_clock.h>
#include <testsupport/survey_generator.h>
#include "velko_engine.h"

namespace {

struct Point {
  double x, y, z;
};

class VelkoFeeder : public CqCalcVelko {
 public:
  std::vector<Point> points;
  size_t next = 0;
  long asked = 0;
  std::vector<std::string> lines;
  struct Result {
    int count = -99, status = -99;
  };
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
    } else {
      *status = -1;
    }
  }
  void OnVelkoResult(char* line) override { lines.emplace_back(line); }
};

TEST(VelkoRun, Explore) {
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  auto design = testsupport::StraightArcStraight(300, 150, 200, 0);
  testsupport::SurveyOptions o;
  o.spacing = 2;
  o.noise = 0.0;
  VelkoFeeder f;
  for (const auto& p : testsupport::GenerateSurvey(design, o)) f.points.push_back({p.x, p.y, p.z});
  const auto r = f.Run();
  for (auto& l : f.lines) std::printf("[%s]\n", l.c_str());
  std::printf("count %d status %d\n", r.count, r.status);
  testsupport::ZolkFeeder z;
  ASSERT_TRUE(z.LoadTexts(testsupport::ZolkTextFile()));
  z.Run(f.lines);
  std::vector<testsupport::ZolkResultElement> els;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(z.results, els, &why)) << why;
  for (auto& e : els)
    std::printf("%g %g %g %g %g %g %g\n", e.number, e.r1, e.r2, e.a, e.x1, e.y1, e.x2);
  EXPECT_TRUE(testsupport::CheckAlignment(els));
}

}  // namespace
