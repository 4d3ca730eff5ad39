// Whole-alignment operations on long alignments: arcs to chords at a step of
// 0.05 on 1,000 arcs, the line search over 10,000 elements, and the self
// intersection of 2,000 elements that do not cross (every pair is asked).
#include <benchmark/benchmark.h>

#include <cmath>

#include <base/AdsRealListe.h>
#include <base/DT_PointList.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

namespace {

// A tangent chain heading east: straights of 40 m and arcs of 60 m that turn
// right and left in turn (radius 500), so the heading swings between 0 and
// -0.12 rad and the chain never crosses itself.
void Wave(CqPolyLine* line, int n) {
  constexpr double kHalfPi = 1.57079632679489661923;
  double x = 0.0, y = 0.0, heading = 0.0, station = 0.0;
  for (int i = 0; i < n; ++i) {
    CqPolyElement* e = nullptr;
    if (i % 2 == 0) {
      e = geometry::testing::NewStraight(x, y, x + 40.0 * std::cos(heading),
                                         y + 40.0 * std::sin(heading), station);
    } else {
      const double radius = (i / 2) % 2 == 0 ? 500.0 : -500.0;
      const double sweep = 60.0 / 500.0;
      const double side = radius > 0 ? -kHalfPi : kHalfPi;
      const double cx = x + 500.0 * std::cos(heading + side);
      const double cy = y + 500.0 * std::sin(heading + side);
      const double a0 = std::atan2(y - cy, x - cx);
      const double a1 = radius > 0 ? a0 - sweep : a0 + sweep;
      e = geometry::testing::NewArc(x, y, cx + 500.0 * std::cos(a1), cy + 500.0 * std::sin(a1),
                                    radius, 60.0, station);
      heading += radius > 0 ? -sweep : sweep;
    }
    e->ElementNumber(i + 1);
    x = (*e->EndPoint())[0];
    y = (*e->EndPoint())[1];
    station = e->EndSTA()->Get();
    line->AddElement(e);
  }
}

void BM_Arcs2Lines1000Arcs(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CqPolyLine line;
    Wave(&line, 2000);
    state.ResumeTiming();
    benchmark::DoNotOptimize(line.Arcs2Lines(0.05, 0.0));
    state.PauseTiming();
    state.counters["chords"] = line.GetCount();
    line.SlettAlleIListen(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Arcs2Lines1000Arcs)->Unit(benchmark::kMillisecond);

void BM_LineSearch10000(benchmark::State& state) {
  CqPolyLine line;
  Wave(&line, 10000);
  // A line across the middle of the chain, both ways.
  CqPolyElement* middle = nullptr;
  line.GetIndex(&middle, 5000);
  DT_Punkt point(middle->StartPoint());
  DT_Double direction(1.5);
  for (auto _ : state) {
    DT_PointList points;
    AdsRealListe directions;
    benchmark::DoNotOptimize(line.GetIntersections(&point, &direction, &points, &directions, 1, 0));
  }
}
BENCHMARK(BM_LineSearch10000)->Unit(benchmark::kMillisecond);

void BM_SelfIntersection2000(benchmark::State& state) {
  CqPolyLine line;
  Wave(&line, 2000);
  for (auto _ : state)
    benchmark::DoNotOptimize(line.GetSelfIntersection(nullptr, nullptr, nullptr, nullptr, nullptr));
}
BENCHMARK(BM_SelfIntersection2000)->Unit(benchmark::kMillisecond);

}  // namespace
