// CalcTorvo on generated surveys of 1,000, 5,000 and 20,000 points: the
// whole run and each stage (intake, longest straights, their choice, the
// arcs between them, the element pass), the longest-straight search on
// points met for the first time (nothing learnt from an earlier run), and
// the plain search that the fast one replaces, on the smaller surveys.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

#include <fitting/testing/torvo_feeder.h>
#include "bench_survey.h"
#include "torvo_engine.h"

namespace {

// The bench survey with 2 mm of noise.
std::vector<testsupport::TorvoPoint> Survey(int points) {
  std::vector<testsupport::TorvoPoint> p;
  for (const auto& q : BenchSurvey(points, 0.002)) p.push_back({q.x, q.y, q.z});
  return p;
}

const std::vector<testsupport::TorvoPoint>& Cached(int points) {
  static std::map<int, std::vector<testsupport::TorvoPoint>> cache;
  auto it = cache.find(points);
  if (it == cache.end()) it = cache.emplace(points, Survey(points)).first;
  return it->second;
}

constexpr double kMinLength = 30.0, kDeviation = 0.01, kLimit = 1000.0;

void WholeRun(benchmark::State& state) {
  testsupport::TorvoFeeder f;
  f.points = Cached(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto r = f.Run(1, kMinLength, kDeviation, kLimit);
    benchmark::DoNotOptimize(r.count);
  }
  state.counters["elements"] = static_cast<double>(fitting::TorvoStore().elements);
}

// The store after a whole run, so that each stage can be rerun on it.
fitting::TorvoStorage& Filled(int points) {
  testsupport::TorvoFeeder f;
  f.points = Cached(points);
  f.Run(1, kMinLength, kDeviation, kLimit);
  return fitting::TorvoStore();
}

void Intake(benchmark::State& state) {
  testsupport::TorvoFeeder f;
  f.points = Cached(static_cast<int>(state.range(0)));
  fitting::TorvoStorage& t = fitting::TorvoStore();
  for (auto _ : state) {
    f.next = 0;
    t.N = 0;
    for (;;) {
      double x = 0, y = 0, z = 0;
      int32_t st = 0;
      fitting::TorvoPointTrampoline(x, y, z, st);
      if (st != 0) break;
      ++t.N;
      t.X[t.N] = x;
      t.Y[t.N] = y;
    }
  }
}

void Straights(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  for (auto _ : state) fitting::TorvoLongestStraights(t);
}

// The first search on a point set: nothing learnt from an earlier run.
void StraightsFirst(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    t.shared.reset();
    t.fitted.clear();
    fitting::TorvoLongestStraights(t);
  }
}

void StraightsPlain(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  for (auto _ : state) fitting::TorvoLongestStraightsPlain(t);
}

void Choice(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  fitting::TorvoLongestStraights(t);
  std::vector<int32_t> flags(t.flag, t.flag + t.N + 1);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(t.flag, flags.data(), flags.size() * sizeof(int32_t));
    state.ResumeTiming();
    fitting::TorvoChooseStraights(t, kMinLength);
  }
}

void Arcs(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  for (auto _ : state) fitting::TorvoArcsBetweenStraights(t);
}

// The element pass changes the store: each round starts from the arcs.
void ElementPass(benchmark::State& state) {
  fitting::TorvoStorage& t = Filled(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    fitting::TorvoArcsBetweenStraights(t);
    state.ResumeTiming();
    benchmark::DoNotOptimize(fitting::TorvoElementPass(t, t.radiusLimit));
  }
}

}  // namespace

BENCHMARK(WholeRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Intake)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Straights)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightsFirst)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightsPlain)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Choice)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Arcs)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ElementPass)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
