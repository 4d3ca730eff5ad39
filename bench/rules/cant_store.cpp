// The cant store: the cant at rising profiles along an alignment of many
// profile ranges, as the track machine export asks it at each profile it
// writes.
#include <benchmark/benchmark.h>

#include <trackbase/CqRailwayAlignmentDataBase.h>

namespace {

constexpr int kRanges = 1000;
constexpr int kProfiles = 100000;
constexpr double kRangeLength = 50.0;

// Arcs with their cants, each followed by a transition ramp, and now and
// then a range of unknown cant.
void Fill(CqRailwayAlignmentDataBase& store) {
  for (int i = 0; i < kRanges; ++i) {
    DT_Double from(i * kRangeLength), to((i + 1) * kRangeLength);
    DT_Double cant(i % 7 == 3 ? -1.0 : 20.0 + (i % 9) * 10.0);
    DT_Double radius(i % 2 ? 999999.0 : 400.0 + i % 11 * 100.0);
    store.LagreOverhoyde(&cant, &from, &to, &radius);
  }
}

template <bool Interpolated>
void RisingProfiles(benchmark::State& state) {
  CqRailwayAlignmentDataBase store(nullptr, 0);
  Fill(store);
  const double step = kRanges * kRangeLength / kProfiles;
  for (auto _ : state) {
    double sum = 0.0;
    DT_Double cant, profile;
    for (int i = 0; i < kProfiles; ++i) {
      profile.Init(i * step);
      if (Interpolated)
        store.InterpolerOverhoydeIProfil(&cant, &profile);
      else
        store.OverhoydeIProfil(&cant, &profile);
      sum += cant.Get();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kProfiles);
}

void OverhoydeIProfil(benchmark::State& state) { RisingProfiles<false>(state); }
void InterpolerOverhoydeIProfil(benchmark::State& state) { RisingProfiles<true>(state); }

// Filling the store range by range.
void LagreOverhoyde(benchmark::State& state) {
  for (auto _ : state) {
    CqRailwayAlignmentDataBase store(nullptr, 0);
    Fill(store);
  }
  state.SetItemsProcessed(state.iterations() * kRanges);
}

}  // namespace

BENCHMARK(OverhoydeIProfil)->Unit(benchmark::kMillisecond);
BENCHMARK(InterpolerOverhoydeIProfil)->Unit(benchmark::kMillisecond);
BENCHMARK(LagreOverhoyde)->Unit(benchmark::kMillisecond);
