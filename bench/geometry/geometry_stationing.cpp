// Stationing on an alignment of 1,000 tangent-continuous straights and arcs:
// 100,000 stations put out as points and 100,000 points projected back,
// each walk once from the first element and once from the element of the
// previous hit; and reaching elements by index on 10,000 elements.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

namespace {

constexpr int kElements = 1000;
constexpr int kPoints = 100000;

struct Track {
  CqPolyLine line;
  std::vector<double> stations;
  std::vector<DT_Punkt> points;
  Track() {
    geometry::testing::BuildChain(&line, kElements, 2.0e5, 6.6e6);
    DT_Double end;
    line.GetStartEndStation(nullptr, &end);
    const double step = end.Get() / kPoints;
    line.ActivateHead();
    for (int i = 0; i < kPoints; ++i) {
      DT_Double st((i + 0.5) * step), off(i % 7 - 3.0);
      DT_Punkt p;
      line.PosAtStation(&p, nullptr, &st, &off, nullptr, 1);
      stations.push_back(st.Get());
      points.push_back(p);
    }
  }
};

Track& TheTrack() {
  static Track track;
  return track;
}

void BM_PosAtStation(benchmark::State& state) {
  Track& t = TheTrack();
  const int fromActive = static_cast<int>(state.range(0));
  for (auto _ : state) {
    t.line.ActivateHead();
    int found = 0;
    for (double s : t.stations) {
      DT_Punkt p;
      DT_Double st(s);
      found += t.line.PosAtStation(&p, nullptr, &st, nullptr, nullptr, fromActive);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PosAtStation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// fromActive 0: every element is asked for every point (the nearest wins);
// fromActive 1 with firstHit: each search starts at the previous hit.
void BM_StationAtPos(benchmark::State& state) {
  Track& t = TheTrack();
  const int fromActive = static_cast<int>(state.range(0));
  for (auto _ : state) {
    t.line.ActivateHead();
    int found = 0;
    for (DT_Punkt& p : t.points) {
      DT_Double st;
      found +=
          t.line.StationAtPos(&p, &st, nullptr, nullptr, nullptr, nullptr, fromActive, fromActive);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StationAtPos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ActivateIndex(benchmark::State& state) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, 10000);
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, 9999);
  std::vector<int> indices(10000);
  for (int& i : indices) i = state.range(0) ? pick(random) : static_cast<int>(&i - &indices[0]);
  for (auto _ : state) {
    for (int i : indices) benchmark::DoNotOptimize(line.ActivateIndex(i, 1));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ActivateIndex)->Arg(0)->Arg(1);

}  // namespace
