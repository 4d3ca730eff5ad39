// Heights along a 100 km vertical profile of 500 vertices, sampled at every
// metre, and the lowest and highest height over the same profile.
#include <benchmark/benchmark.h>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/QS_LinjePaalegg.h>

namespace {

constexpr int kVertices = 500;
constexpr double kLengde = 100000.0;

// Vertices every 200 m with grades of +-1 %, each inner vertex carrying a
// vertical curve of radius 5000 (tangent length 50 m, no overlaps).
void ByggProfil(QS_LinjePaalegg& p, bool parabel) {
  const double dx = kLengde / (kVertices - 1);
  for (int i = 0; i < kVertices; ++i) {
    const bool indre = i > 0 && i < kVertices - 1;
    p.LeggTil(new DT_Punkt(i * dx, 100.0 + (i % 2) * 2.0, indre ? 5000.0 : 0.0));
  }
  if (parabel) p.Modes(1, 3);
}

void Hoyder(benchmark::State& state) {
  QS_LinjePaalegg p;
  ByggProfil(p, state.range(0) != 0);
  DT_Double h(0.0), c(0.0);
  for (auto _ : state) {
    double sum = 0.0;
    for (double x = 0.0; x <= kLengde; x += 1.0) {
      c.Init(x);
      p.HoydeIProfil(&h, &c);
      sum += h.Get();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLengde + 1));
}
BENCHMARK(Hoyder)->Arg(0)->Arg(1)->ArgName("parabel")->Unit(benchmark::kMillisecond);

void MaksMin(benchmark::State& state) {
  QS_LinjePaalegg p;
  ByggProfil(p, state.range(0) != 0);
  DT_Double lav(0.0), hoy(0.0), steg(1.0);
  for (auto _ : state) {
    p.GetMaxMinHeigth(&lav, &hoy, nullptr, nullptr, &steg);
    benchmark::DoNotOptimize(lav.Get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLengde + 1));
}
BENCHMARK(MaksMin)->Arg(0)->Arg(1)->ArgName("parabel")->Unit(benchmark::kMillisecond);

}  // namespace
