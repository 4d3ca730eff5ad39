// The survey model on generated surveys of 1,000, 5,000 and 20,000 points:
// the measured-point sort (also on a long winding track), the stationing, direction and curvature
// passes, the removal of duplicates and the split-point search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <base/DT_IntListe.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPointList.h>
#include <survey/testing/generated.h>

namespace {

std::vector<testsupport::SurveyPoint> Survey(int n, bool shuffle) {
  testsupport::SurveyOptions options;
  options.spacing = 5.0;
  options.noise = 0.003;
  options.height_noise = 0.002;
  options.offset_x = 6500000.0;
  options.offset_y = 600000.0;
  options.shuffle = shuffle;
  options.seed = 3;
  return testsupport::GenerateSurvey(survey::testing::LongCurve(n, 5.0), options);
}

void RunPasses(CqSporopPointList& list) {
  list.DefaultStationing(1, nullptr, 0);
  list.UpdateDirections(1);
  list.UpdateCurvatures7();
  list.UpdateCurvatures(7, 3);
  list.UpdateCurvatures3();
  list.UpdateVerticalCurvatures();
}

// Sorts a fresh list of the survey's points in each round; filling the list
// and freeing it are not timed.
void SortEachRound(benchmark::State& state, const std::vector<testsupport::SurveyPoint>& survey) {
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<CqSporopPointList>(1);
    survey::testing::FillFromSurvey(*list, survey);
    CqMeasurePointSort sorter;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sorter.Sort(list.get(), 1, 0));
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}

// Repeated S-curves from a start along +x (straights 250 m, clothoids 70 m,
// arcs 200 m of R 800 and -650): long runs along x, and what is left of each
// pair of turns winds the track round, a full turn at 20,000 points.
std::vector<testsupport::SurveyPoint> SCurveSurvey(int n) {
  const testsupport::TrackDesign design = testsupport::SCurves(n * 5.0);
  testsupport::SurveyOptions options;
  options.spacing = design.Length() / (n - 1);
  options.noise = 0.003;
  return testsupport::GenerateSurvey(design, options);
}

void BM_Sort(benchmark::State& state) {
  SortEachRound(state, Survey(static_cast<int>(state.range(0)), true));
}

void BM_SortSCurves(benchmark::State& state) {
  SortEachRound(state, SCurveSurvey(static_cast<int>(state.range(0))));
}

// One shuffled straight of 1 m spacing and 2 mm noise at national-grid
// coordinates, along x (range 1 = 0) or along y (1).
std::vector<testsupport::SurveyPoint> AxisSurvey(int n, bool alongY) {
  testsupport::TrackDesign design;
  design.start_direction = alongY ? M_PI / 2.0 : 0.0;
  design.elements.push_back(testsupport::TrackElement::Straight(n - 1.0));
  testsupport::SurveyOptions options;
  options.spacing = 1.0;
  options.noise = 0.002;
  options.offset_x = 6600000.0;
  options.offset_y = 600000.0;
  options.shuffle = true;
  options.seed = 5;
  return testsupport::GenerateSurvey(design, options);
}

void BM_SortAlongAxis(benchmark::State& state) {
  SortEachRound(state, AxisSurvey(static_cast<int>(state.range(0)), state.range(1) == 1));
}

// Every point at one position: all but one are duplicates.
void BM_SortEqualPoints(benchmark::State& state) {
  std::vector<testsupport::SurveyPoint> survey(static_cast<std::size_t>(state.range(0)));
  for (auto& p : survey) {
    p.x = 6600000.0;
    p.y = 600000.0;
  }
  SortEachRound(state, survey);
}

void BM_UpdateProfiles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  testsupport::TrackDesign design;
  design.elements.push_back(testsupport::TrackElement::Straight((n - 1) * 5.0));
  testsupport::SurveyOptions options;
  options.spacing = 5.0;
  options.noise = 0.003;
  options.offset_x = 6500000.0;
  options.offset_y = 600000.0;
  CqSporopPointList list(1);
  survey::testing::FillFromSurvey(list, testsupport::GenerateSurvey(design, options));
  // The alignment takes the points' coordinates the other way round.
  CqPolyLine alignment(1);
  alignment.AddElement(geometry::testing::NewStraight(600000.0, 6500000.0, 600000.0,
                                                      6500000.0 + (n - 1) * 5.0, 0.0));
  for (auto _ : state) benchmark::DoNotOptimize(list.UpdateProfiles(&alignment));
}

void BM_Passes(benchmark::State& state) {
  CqSporopPointList list(1);
  survey::testing::FillFromSurvey(list, Survey(static_cast<int>(state.range(0)), false));
  for (auto _ : state) RunPasses(list);
}

void BM_RemoveDuplicatePoints(benchmark::State& state) {
  const auto survey = Survey(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    CqSporopPointList list(1);
    survey::testing::FillFromSurvey(list, survey);
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.RemoveDuplicatePoints(0.01, false));
  }
}

void BM_GenerateSplitPointList(benchmark::State& state) {
  CqSporopPointList list(1);
  survey::testing::FillFromSurvey(list, Survey(static_cast<int>(state.range(0)), false));
  RunPasses(list);
  for (auto _ : state) {
    DT_IntListe splits(1), after(1);
    list.GenerateSplitPointList(0, &splits, 1, &after, 90, 3, 0.2);
    benchmark::DoNotOptimize(splits.Antall());
  }
}

BENCHMARK(BM_Sort)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSCurves)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAlongAxis)
    ->ArgsProduct({{20000, 100000}, {0, 1}})
    ->ArgNames({"n", "alongY"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEqualPoints)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateProfiles)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Passes)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicatePoints)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateSplitPointList)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
