// CalcVelko on generated surveys of 1,000, 5,000 and 20,000 points: the
// whole run and its stages (intake through the keyed scratch file, the
// read-back with the sign and group passes, the plan build with its engine
// runs).
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include <fitting/calcvelko.h>
#include "bench_survey.h"
#include "velko_engine.h"

namespace {

struct P {
  double x, y, z;
};

std::vector<P> Survey(int points) {
  std::vector<P> p;
  for (const auto& q : BenchSurvey(points, 0.0)) p.push_back({q.x, q.y, q.z});
  return p;
}

const std::vector<P>& Cached(int points) {
  static std::map<int, std::vector<P>> cache;
  auto it = cache.find(points);
  if (it == cache.end()) it = cache.emplace(points, Survey(points)).first;
  return it->second;
}

class Feeder : public CqCalcVelko {
 public:
  const std::vector<P>* points = nullptr;
  size_t next = 0;
  long lines = 0;
  void OnVelkoGetKof(double* x, double* y, double* z, int* status) override {
    if (next < points->size()) {
      *x = (*points)[next].x;
      *y = (*points)[next].y;
      *z = (*points)[next].z;
      ++next;
      *status = 0;
    } else {
      *status = -1;
    }
  }
  void OnVelkoResult(char*) override { ++lines; }
};

void WholeRun(benchmark::State& state) {
  Feeder f;
  f.points = &Cached(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    f.next = 0;
    double start = 0;
    int status = 0;
    f.CalcVelko(1, &start, &count, &status);
  }
  state.counters["elements"] = count;
}

// Opens the scratch file and takes the points (the intake stage).
void Take(fitting::VelkoStorage& v, Feeder& f) {
  f.next = 0;
  int32_t status = 0;
  v.mode = fitting::kVelkoModePlan;
  v.failure = fitting::kVelkoDone;
  v.elements = 0;
  v.lastStraight = 1;
  fitting::VelkoParameterBlock(v.params);
  fitting::VelkoScratchFile(v, 101, 0.0, status);
  fitting::VelkoScratchFile(v, 111, 0.0, status);
}

void Analyse(fitting::VelkoStorage& v) {
  v.n = 0;
  double x, y;
  bool more = fitting::VelkoReadPoint(v, 1, x, y);
  while (more && v.n < fitting::kVelkoMaxPoints) {
    ++v.n;
    v.x[v.n] = x;
    v.y[v.n] = y;
    more = fitting::VelkoReadPoint(v, 2, x, y);
  }
  fitting::VelkoSignPass(v);
  fitting::VelkoCurveGroup(v, -1, 0, 0, 0);
  fitting::VelkoGroupPass(v);
}

enum class Stage { kIntake, kAnalysis, kBuild };

// Each round opens the scratch file, takes the points, analyses them and
// builds the plan as far as the stage measured, timing only that stage, and
// closes the file.
void Measure(benchmark::State& state, Stage stage) {
  Feeder f;
  f.points = &Cached(static_cast<int>(state.range(0)));
  fitting::VelkoStorage& v = fitting::VelkoStore();
  for (auto _ : state) {
    state.PauseTiming();
    if (stage == Stage::kIntake) state.ResumeTiming();
    Take(v, f);
    if (stage == Stage::kAnalysis) state.ResumeTiming();
    if (stage != Stage::kIntake) Analyse(v);
    if (stage == Stage::kBuild) {
      state.ResumeTiming();
      fitting::VelkoBuildPlan(v);
    }
    state.PauseTiming();
    int32_t status = 0;
    fitting::VelkoScratchFile(v, 106, 0.0, status);
    state.ResumeTiming();
  }
  state.counters["elements"] = v.elements;
}

void Intake(benchmark::State& state) { Measure(state, Stage::kIntake); }
void Analysis(benchmark::State& state) { Measure(state, Stage::kAnalysis); }
void Build(benchmark::State& state) { Measure(state, Stage::kBuild); }

}  // namespace

BENCHMARK(WholeRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Intake)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Analysis)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
