// The centre-line completion on generated rails of 1,000, 10,000 and 20,000
// points each: the whole completion (both sorts, the pairing, the direction
// check), and the partner search alone, which a plain scan would make
// quadratic.
#include <benchmark/benchmark.h>

#include <exchange/Railex.h>
#include <exchange/testing/rails.h>
#include <survey/CqSporopPointList.h>
#include <testsupport/survey_generator.h>

#include "../../exchange/src/PartnerIndex.h"
#include "../../exchange/src/RailexState.h"

namespace {

constexpr double kSpacing = 2.0;

// Repeated S-curves on national grid coordinates.
testsupport::TrackDesign Design(int n) {
  testsupport::TrackDesign design = testsupport::SCurves(n * kSpacing + 100.0);
  design.start_x += 6500000.0;
  design.start_y += 600000.0;
  return design;
}

void BM_CheckCenterCoordinateList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const testsupport::TrackDesign design = Design(n);
  railex::RailexState& s = railex::State();
  for (auto _ : state) {
    state.PauseTiming();
    railex_ClearCoordinateLists();
    exchange::testing::AppendRails(design, n, kSpacing, s.LeftRailList, s.RightRailList);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CheckCenterCoordinateList(nullptr));
  }
  railex_ClearCoordinateLists();
  state.SetComplexityN(n);
}
BENCHMARK(BM_CheckCenterCoordinateList)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The pairing step alone: the partner of every point of one rail on the
// other (index built in the timing).
void BM_PartnerSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CqSporopPointList left(1), right(1);
  exchange::testing::AppendRails(Design(n), n, kSpacing, left, right);
  for (auto _ : state) {
    railex::PartnerIndex index(right);
    int found = 0;
    for (HovedObjekt* h = left.AktiverForste(); h != nullptr; h = left.AktiverNeste()) {
      const auto* p = static_cast<DT_Punkt*>(h);
      found += index.Nearest((*p)[0], (*p)[1]) >= 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PartnerSearch)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
