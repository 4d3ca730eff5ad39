// The alignment calculation of a whole alignment, all elements held
// (alternating straights and arcs, tangent-continuous): writing the input
// records, the engine run through the adapter and reading the elements
// back, beside the bare engine run of bench_engine_fixed.
#include <benchmark/benchmark.h>

#include <cmath>

#include <geometry/CqZOLK_Calculation.h>
#include <geometry/testing/elements.h>

namespace {

// n elements: straights of 80 m and arcs of radius +-600 m turning by 0.15,
// a positive radius turning right (clockwise).
void Build(CqPolyLine& a, int n) {
  double x = 500000.0, y = 6500000.0, t = 0.3, s = 0.0;
  for (int k = 1; k <= n; ++k) {
    CqPolyElement* e = nullptr;
    if (k % 2 == 1) {
      const double x2 = x + 80.0 * std::cos(t), y2 = y + 80.0 * std::sin(t);
      e = geometry::testing::NewStraight(x, y, x2, y2, s);
      x = x2;
      y = y2;
    } else {
      const double r = (k % 4 == 0) ? 600.0 : -600.0;
      // Centre to the right of the direction for a positive radius.
      const double cx = x + r * std::sin(t), cy = y - r * std::cos(t);
      const double t2 = t - 0.15 * (r > 0 ? 1 : -1);
      const double x2 = cx - r * std::sin(t2), y2 = cy + r * std::cos(t2);
      e = geometry::testing::NewArc(x, y, x2, y2, r, 600.0 * 0.15, s);
      x = x2;
      y = y2;
      t = t2;
    }
    e->ElementNummer(k);
    e->PrivateData(new SegmentType("Fast"));
    e->AutoDeletePrivData(1);
    s = e->SluttKjeding()->Get();
    a.AddElement(e);
  }
}

void BM_Beregn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CqPolyLine alignment(1);
  Build(alignment, n);
  CqZOLK_Calculation calc(&alignment);
  int ok = 1;
  for (auto _ : state) ok &= calc.Beregn(&alignment, 1, 1, 0, nullptr);
  if (!ok || alignment.GetCount() != n) state.SkipWithError("calculation failed");
  const double elements = static_cast<double>(n) * static_cast<double>(state.iterations());
  state.counters["time_per_element"] =
      benchmark::Counter(elements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The records alone, without the engine.
void BM_LagZOLKInn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CqPolyLine alignment(1);
  Build(alignment, n);
  CqZOLK_Calculation calc(&alignment);
  for (auto _ : state) benchmark::DoNotOptimize(calc.LagZOLKInn(0, 1, 1));
}

}  // namespace

BENCHMARK(BM_Beregn)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LagZOLKInn)->Arg(1000)->Unit(benchmark::kMicrosecond);
