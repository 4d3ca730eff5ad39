// Converting the transitions of an alignment of 1,000 elements, 30% of them
// clothoid transitions (A 300, 0 to 600, 150 m), between the map state and
// the calculation state, and to arc pieces and back.
#include <benchmark/benchmark.h>

#include <memory>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

namespace {

constexpr int kElements = 1000;

// Of every ten elements, those at positions 1, 4 and 7 are 150 m transitions and the rest 100 m
// straights: 300 transitions and 700 straights, so x ends at 300 × 150 + 700 × 100 = 115,000.
void Build(CqPolyLine* line) {
  double x = 0.0, station = 0.0;
  for (int i = 0; i < kElements; ++i) {
    CqPolyElement* e = nullptr;
    if (i % 10 == 1 || i % 10 == 4 || i % 10 == 7) {
      // The radius runs from 0 to the end radius 600 over 150 m, which fits the parameter 300 set
      // below, since 300² = 600 × 150.
      e = geometry::testing::NewArc(x, 0, x + 149.765794480980759, 6.243028020532090, 0, 150,
                                    station);
      geometry::testing::Set(e, &CqPolyElement::EndRadius, 600);
      geometry::testing::Set(e, &CqPolyElement::TransParameter, 300);
      x += 150.0;
    } else {
      e = geometry::testing::NewStraight(x, 0, x + 100.0, 0, station);
      x += 100.0;
    }
    e->ElementNumber(i + 1);
    station = e->EndSTA()->Get();
    line->AddElement(e);
  }
}

void BM_MapCoordThereAndBack(benchmark::State& state) {
  CqPolyLine line;
  Build(&line);
  for (auto _ : state) {
    line.MapCoord(0, 1);
    line.MapCoord(1, 1);
  }
  // A last MapCoord(0, 1) leaves the line as the first call of each round does, and pieces counts
  // its elements in that state.
  line.MapCoord(0, 1);
  state.counters["pieces"] = line.GetCount();
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MapCoordThereAndBack)->Unit(benchmark::kMillisecond);

void BM_TransCurves2Arcs(benchmark::State& state) {
  std::unique_ptr<CqPolyLine> line;
  for (auto _ : state) {
    state.PauseTiming();
    // The line is rebuilt each round with timing paused, since TransCurves2Arcs changes the line
    // it runs on; replacing the pointer also frees the previous line untimed.
    line = std::make_unique<CqPolyLine>();
    Build(line.get());
    state.ResumeTiming();
    line->TransCurves2Arcs();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_TransCurves2Arcs)->Unit(benchmark::kMillisecond);

void BM_Arcs2TransCurves(benchmark::State& state) {
  std::unique_ptr<CqPolyLine> line;
  for (auto _ : state) {
    state.PauseTiming();
    line = std::make_unique<CqPolyLine>();
    Build(line.get());
    // Arcs2TransCurves is timed on arc pieces made untimed by TransCurves2Arcs.
    line->TransCurves2Arcs();
    state.ResumeTiming();
    line->Arcs2TransCurves();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_Arcs2TransCurves)->Unit(benchmark::kMillisecond);

}  // namespace
