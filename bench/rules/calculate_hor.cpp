// The horizontal design calculation over a table of mixed cases, as the
// track machine export runs it once per element.
#include <benchmark/benchmark.h>

#include <normcheck/CqRailReqServerBase.h>

namespace {

// A new-track set with bands in every table, set as a reader would.
class Server : public CqRailReqServerBase {
 public:
  Server() : CqRailReqServerBase(1) {
    hmax.Init(150);
    a.Init(0.5);
    b.Init(0.6);
    c.Init(12.5);
    n.Init(400);
    Vg.Init(80);
    dImax.Init(55);
    ImaxKP.Init(130);
    const int imax[] = {600, 100, 1200, 110, 9999999, 120};
    const int ddmax[] = {160, 46, 9999999, 55, 9999999, 55};
    const int emax[] = {600, 50, 2000, 70, 9999999, 70};
    for (int i = 0; i < kBands; ++i) {
      IRad[i].Init(imax[2 * i]);
      Imax[i].Init(imax[2 * i + 1]);
      IVel[i].Init(ddmax[2 * i]);
      dDmax[i].Init(ddmax[2 * i + 1]);
      ERad[i].Init(emax[2 * i]);
      Emax[i].Init(emax[2 * i + 1]);
    }
    DT_Double dim(120.0);
    SetDimSpeed(&dim);
  }
};

struct Element {
  int kind, h1, h2;
  double R1, R2, A, L, V;
};

// One element of each kind the export meets, with values given and unknown.
constexpr Element kElements[] = {
    {1, 0, 0, 0, 0, 0, 62, 999999},           {1, 0, 0, 0, 0, 0, 999999, 100},
    {2, 999, 0, 999999, 0, 0, 999999, 100},   {2, 100, 0, 999999, 0, 0, 999999, 100},
    {2, 100, 0, 600, 0, 0, -999999, 999999},  {2, 100, 0, 600, 0, 0, 62, 999999},
    {2, 999, 0, 600, 0, 0, -999999, 999999},  {2, 999, 0, 3000, 0, 0, 999999, 999999},
    {2, 999, 0, 600, 0, 0, 62, 999999},       {3, 0, 100, 0, 600, 0, 999999, 999999},
    {3, 999, 999, 0, 600, 0, 999999, 999999}, {3, 0, 80, 0, 600, 0, 999999, 120},
    {3, 999, 0, 600, 0, 0, 999999, 100},      {3, 999, 0, 999999, 600, 0, 100, 150},
    {3, 0, 100, 0, 600, 0, 100, 999999},      {3, 0, 999, 0, 600, 0, 150, 999999},
    {3, 0, 999, 0, 600, 0, 10, 999999},       {5, 999, 0, 600, 1200, 0, 999999, 999999},
    {5, 999, 0, 600, 1200, 0, 999999, 160},   {5, 100, 0, 600, -1200, 0, 999999, 999999},
    {5, 0, 0, 999999, 1200, 0, 999999, 100},
};

void CalculateHor(benchmark::State& state) {
  Server server;
  for (auto _ : state) {
    int sum = 0;
    for (const Element& e : kElements) {
      int kind = e.kind;
      DT_Int h1(e.h1), h2(e.h2);
      DT_Double r1(e.R1), r2(e.R2), a(e.A), l(e.L), v(e.V);
      sum += server.CalculateHor(&kind, &h1, &h2, &r1, &r2, &a, &l, &v, nullptr);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kElements)));
}

}  // namespace

BENCHMARK(CalculateHor)->Unit(benchmark::kMicrosecond);
