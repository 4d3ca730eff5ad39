// The vertical alignment and the point filters of the survey model on
// generated surveys of 1,000, 5,000 and 20,000 points. Every 97th point is
// thrown 0.4 m sideways and every 89th moved close to its neighbour, so that
// the filters delete points and rerun the passes over the whole list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <survey/CqSporopPointList.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/testing/generated.h>

namespace {

std::vector<testsupport::SurveyPoint> Survey(int n) {
  testsupport::SurveyOptions options;
  options.spacing = 5.0;
  options.noise = 0.003;
  options.height_noise = 0.002;
  options.offset_x = 6500000.0;
  options.offset_y = 600000.0;
  options.seed = 5;
  auto survey = testsupport::GenerateSurvey(survey::testing::LongCurve(n, 5.0), options);
  for (std::size_t i = 1; i + 1 < survey.size(); ++i) {
    if (i % 97 == 0) survey[i].y += 0.4;
    if (i % 89 == 0) {
      survey[i].x = survey[i + 1].x + 0.1;
      survey[i].y = survey[i + 1].y;
    }
  }
  return survey;
}

void Prepare(CqSporopPointList& list, const std::vector<testsupport::SurveyPoint>& survey) {
  survey::testing::FillFromSurvey(list, survey);
  list.DefaultStationing(1, nullptr, 0);
  list.UpdateDirections(1);
  list.UpdateCurvatures7();
  list.UpdateCurvatures(7, 3);
  list.UpdateCurvatures3();
  list.UpdateVerticalCurvatures();
}

template <typename Run>
void Filter(benchmark::State& state, Run run) {
  const auto survey = Survey(static_cast<int>(state.range(0)));
  int deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CqSporopPointList list(1);
    Prepare(list, survey);
    const int before = list.Antall();
    state.ResumeTiming();
    run(list);
    deleted = before - list.Antall();
  }
  state.counters["deleted"] = deleted;
}

void BM_DirectionFilter(benchmark::State& state) {
  Filter(state, [](CqSporopPointList& list) { list.DirectionFilter(); });
}

void BM_Curvature7Filter(benchmark::State& state) {
  Filter(state, [](CqSporopPointList& list) { list.Curvature7Filter(1); });
}

void BM_ProfileFilter(benchmark::State& state) {
  Filter(state, [](CqSporopPointList& list) { list.ProfileFilter(); });
}

// The height profile cut into straight runs within 5 cm and joined by
// vertical curves.
void BM_CreateVerticalElementList(benchmark::State& state) {
  const auto survey = Survey(static_cast<int>(state.range(0)));
  CqSporopPointList list(1);
  Prepare(list, survey);
  // A rolling profile (grades of up to 1 % changing every 500 m), or with
  // a second argument of 1 the generator's level profile: one long run.
  if (state.range(1) == 0) {
    for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
      auto* p = static_cast<CqSporopPoint*>(h);
      (*p)[2] += 20.0 * std::sin(p->profile / 1000.0);
    }
  }
  int vertices = 0;
  for (auto _ : state) {
    CqPolyLine out(1);
    QS_LinjePaalegg2 profile(0.001);
    benchmark::DoNotOptimize(list.CreateVerticalElementList(&out, &profile, 0.05));
    vertices = profile.Antall();
  }
  state.counters["vertices"] = vertices;
}

}  // namespace

BENCHMARK(BM_CreateVerticalElementList)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectionFilter)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curvature7Filter)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileFilter)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
