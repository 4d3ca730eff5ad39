// The owning list: sorting numbers and strings, and reaching elements by
// index through the cursor.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_Nodeliste.h>
#include <base/Streng.h>
#include <base/StrengListe.h>

namespace {

// Eight characters from the 36 letters and digits. With a seeded rng, each run of the benchmark
// gets the same texts.
std::string RandomText(std::mt19937& rng) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text(8, ' ');
  // rng() % 36 gives 0 to 35, which stays inside the 36 characters before the terminator.
  for (char& c : text) c = letters[rng() % 36];
  return text;
}

void FillDoubles(DT_DoubleListe& list, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  // Each value is handed to the list as a heap object, and nothing here deletes it.
  for (int i = 0; i < n; ++i) list.LeggTil(new DT_Double(value(rng)));
}

// Sorts the list in each round (in the order given), after renew has put new
// values into the same payloads outside the timing, so that each round sorts
// fresh data.
template <class Renew>
void SortRounds(benchmark::State& state, DT_Nodeliste& list, int order, Renew renew) {
  for (auto _ : state) {
    state.PauseTiming();
    // The cursor walks the list until it returns nullptr, and renew overwrites each payload in
    // place. The element count stays the same, so the sort sees new values in the same nodes.
    for (HovedObjekt* p = list.AktiverForste(); p != nullptr; p = list.AktiverNeste()) renew(p);
    state.ResumeTiming();
    // The order argument is passed through as given: 1 for the plain double and string rounds, 0
    // for the duplicates round.
    list.Sorter(order);
  }
  // The rate counts elements sorted, which relies on every caller's list holding exactly range(0)
  // elements.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortDoubles(benchmark::State& state) {
  std::mt19937 rng(1);
  DT_DoubleListe list;
  FillDoubles(list, static_cast<int>(state.range(0)), rng);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  // The lambda takes rng and value by reference, so each round continues the same random sequence
  // instead of repeating it.
  SortRounds(state, list, 1, [&](HovedObjekt* p) { static_cast<DT_Double*>(p)->Init(value(rng)); });
}
BENCHMARK(BM_SortDoubles)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortDoublesWithDuplicates(benchmark::State& state) {
  std::mt19937 rng(2);
  DT_DoubleListe list;
  // rng() % 100 gives only 100 distinct values, so 100000 elements repeat each value about 1000
  // times.
  for (int i = 0; i < state.range(0); ++i)
    list.LeggTil(new DT_Double(static_cast<double>(rng() % 100)));
  SortRounds(state, list, 0, [&](HovedObjekt* p) {
    static_cast<DT_Double*>(p)->Init(static_cast<double>(rng() % 100));
  });
}
BENCHMARK(BM_SortDoublesWithDuplicates)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortStrings(benchmark::State& state) {
  std::mt19937 rng(3);
  StrengListe list;
  for (int i = 0; i < state.range(0); ++i) list.LeggTil(new Streng(RandomText(rng).c_str()));
  SortRounds(state, list, 1,
             [&](HovedObjekt* p) { static_cast<Streng*>(p)->Init(RandomText(rng).c_str()); });
}
BENCHMARK(BM_SortStrings)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The exchange of neighbours in passes, as the list once sorted, on the
// same data: for comparison only.
void BM_BubbleReference(benchmark::State& state) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  std::vector<double> data(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (double& d : data) d = value(rng);
    state.ResumeTiming();
    // The passes repeat until one pass makes no exchange, which is quadratic in the worst case.
    // This is why the sizes here stop at 10000 rather than 100000.
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      // The test k + 1 < size() stays correct on an empty vector, where size() − 1 would wrap
      // around.
      for (std::size_t k = 0; k + 1 < data.size(); ++k)
        if (data[k] > data[k + 1]) {
          std::swap(data[k], data[k + 1]);
          exchanged = true;
        }
    }
    // Keeps the compiler from dropping the sort whose result is never read.
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_BubbleReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IndexRandom(benchmark::State& state) {
  std::mt19937 rng(4);
  DT_DoubleListe list;
  const int n = static_cast<int>(state.range(0));
  FillDoubles(list, n, rng);
  std::vector<int> order(1024);
  // The 1024 random indices are drawn before timing, each in 0..n−1. The modulus needs n > 0.
  for (int& i : order) i = static_cast<int>(rng() % static_cast<unsigned>(n));
  std::size_t k = 0;
  for (auto _ : state) {
    // k++ & 1023 cycles through the 1024 entries, the same as k % 1024 because 1024 is a power of
    // two.
    benchmark::DoNotOptimize(list.GetIndex(order[k++ & 1023]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexRandom)->Arg(1000)->Arg(100000);

void BM_IndexSequential(benchmark::State& state) {
  std::mt19937 rng(5);
  DT_DoubleListe list;
  const int n = static_cast<int>(state.range(0));
  FillDoubles(list, n, rng);
  for (auto _ : state) {
    // Every index is visited in rising order, so the rate counts n lookups per round.
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(list.GetIndex(i));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IndexSequential)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each insertion changes the list, so the next far jump walks once.
void BM_InsertThenIndex(benchmark::State& state) {
  std::mt19937 rng(6);
  DT_DoubleListe list;
  const int n = static_cast<int>(state.range(0));
  FillDoubles(list, n, rng);
  for (auto _ : state) {
    // The position is drawn in 0..Antall()−1, and the second draw covers the list after it has
    // grown by one.
    int at = static_cast<int>(rng() % static_cast<unsigned>(list.Antall()));
    list.Insert(new DT_Double(1.0), at);
    benchmark::DoNotOptimize(
        list.GetIndex(static_cast<int>(rng() % static_cast<unsigned>(list.Antall()))));
    // Deletes whatever now sits at position at, so each round ends with as many elements as it
    // began with.
    list.SlettObjekt(list.GetIndex(at));
  }
}
BENCHMARK(BM_InsertThenIndex)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
