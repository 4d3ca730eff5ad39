// The plan side of the survey model on generated surveys of 1,000, 5,000 and
// 20,000 points: the stationing, direction and curvature passes, the
// split-point search, the element list with its repairs and the requirement
// evaluation against stand-in rules, together and step by step.
#include <benchmark/benchmark.h>

#include <vector>

#include <base/DT_IntListe.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/RequirementRules.h>
#include <survey/testing/generated.h>

namespace {

// The spacing in metres between generated points, also used by Winding to size the design.
constexpr double kSpacing = 5.0;

// Curves of alternating sense with clothoids, between straights, as long as
// the points need.
testsupport::TrackDesign Winding(int points) {
  testsupport::TrackDesign design;
  design.start_x = 600000.0;
  design.start_y = 6500000.0;
  double length = 0.0;
  double sense = 1.0;
  // Each round adds 150 + 60 + 120 + 60 = 390 m; 1,000 points need 5,000 m, so 13 rounds (5,070 m)
  // plus the closing 150 m straight.
  while (length < points * kSpacing) {
    design.elements.push_back(testsupport::TrackElement::Straight(150));
    // The clothoid runs from 0 to 600 * sense, the arc keeps that radius, and the next clothoid
    // returns to 0; sense flips each round.
    design.elements.push_back(testsupport::TrackElement::Clothoid(60, 0, 600 * sense));
    design.elements.push_back(testsupport::TrackElement::Arc(120, 600 * sense));
    design.elements.push_back(testsupport::TrackElement::Clothoid(60, 600 * sense, 0));
    length += 390;
    sense = -sense;
  }
  design.elements.push_back(testsupport::TrackElement::Straight(150));
  return design;
}

void Measured(CqSporopPointList& list, int n) {
  testsupport::SurveyOptions options;
  options.spacing = kSpacing;
  options.noise = 0.002;
  options.seed = 5;
  auto survey = testsupport::GenerateSurvey(Winding(n), options);
  // The design runs longer than n * kSpacing, so the survey is cut to exactly n points.
  survey.resize(static_cast<size_t>(n));
  survey::testing::FillFromSurvey(list, survey);
}

void Passes(CqSporopPointList& list) {
  list.DefaultStationing(1, nullptr, 0);
  list.UpdateDirections(1);
  list.UpdateCurvatures7();
}

// These four functions fill a RequirementRules table: SetFile and Read always return 1, and
// Rounding returns 5.
int SetFile(char*, char*) { return 1; }
int Read(int*) { return 1; }
int Hor(int* k, int* h1, int* h2, double* r1, double*, double*, double*, double* v, double*,
        double*) {
  // Worked case: h1 of 999 becomes 0 for kind 1 and 100 for any other kind; h2 follows the same
  // rule.
  if (*h1 == 999) *h1 = *k == 1 ? 0 : 100;
  if (*h2 == 999) *h2 = *k == 1 ? 0 : 100;
  // A speed of 999999 becomes 160 when r1 is 0 and 120 otherwise.
  if (*v == 999999.0) *v = *r1 == 0.0 ? 160.0 : 120.0;
  return 1;
}
int Rounding() { return 5; }

// Installs the table for as long as the object lives and clears it with nullptr when it goes out
// of scope, so the rules apply only inside the benchmark that holds it.
struct FakeRules {
  FakeRules() {
    const survey::RequirementRules rules = {SetFile, Read, Hor, Rounding};
    survey::SetRequirementRules(&rules);
  }
  ~FakeRules() { survey::SetRequirementRules(nullptr); }
};

// Two intervals are given: (0, 2000, 1) and (5000, 20000, 2).
void Intervals(DT_Nodeliste& intervals) {
  intervals.LeggTil(new DT_Punkt(0, 2000, 1));
  intervals.LeggTil(new DT_Punkt(5000, 20000, 2));
}

// Times the whole plan path; only generating and filling the point list is paused.
void BM_PlanPipeline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FakeRules rules;
  for (auto _ : state) {
    state.PauseTiming();
    CqSporopPointList list(1);
    Measured(list, n);
    state.ResumeTiming();
    Passes(list);
    DT_IntListe splits(1), after(1);
    // Fills the split lists; after is the one passed to CreateElementList.
    list.GenerateSplitPointList(0, &splits, 1, &after, 90, 3, 0.2);
    CqSporopElementList elements(1);
    list.CreateElementList(&list, &after, &elements, 1);
    DT_Nodeliste intervals(1);
    Intervals(intervals);
    elements.EvaluateRequirements(&intervals, 3, 1);
    benchmark::DoNotOptimize(elements.GetCount());
  }
}

// Splits are computed once before the loop, so each round times only building a new element list.
void BM_CreateElementList(benchmark::State& state) {
  CqSporopPointList list(1);
  Measured(list, static_cast<int>(state.range(0)));
  Passes(list);
  DT_IntListe splits(1), after(1);
  list.GenerateSplitPointList(0, &splits, 1, &after, 90, 3, 0.2);
  for (auto _ : state) {
    CqSporopElementList elements(1);
    list.CreateElementList(&list, &after, &elements, 1);
    benchmark::DoNotOptimize(elements.GetCount());
  }
  state.counters["splits"] = after.Antall();
}

void BM_EvaluateRequirements(benchmark::State& state) {
  FakeRules rules;
  CqSporopPointList list(1);
  Measured(list, static_cast<int>(state.range(0)));
  Passes(list);
  DT_IntListe splits(1), after(1);
  list.GenerateSplitPointList(0, &splits, 1, &after, 90, 3, 0.2);
  CqSporopElementList elements(1);
  list.CreateElementList(&list, &after, &elements, 1);
  // ResetSTA runs once before the loop here, and is not called in BM_PlanPipeline.
  elements.ResetSTA(nullptr, 1, 0);
  DT_Nodeliste intervals(1);
  Intervals(intervals);
  // Every round evaluates the same element list again, so later rounds start from what earlier
  // rounds left in it.
  for (auto _ : state) {
    elements.EvaluateRequirements(&intervals, 3, 1);
    elements.CreateContCants(1);
  }
  state.counters["elements"] = elements.GetCount();
}

BENCHMARK(BM_PlanPipeline)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateElementList)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateRequirements)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
