// The keyed file under the common workload (see workload.h): inserts, random
// lookups, an ordered scan, deleting a third and compacting, repair; with
// the default cache and with a cache of 100 buffers of 256 KB, which holds
// the files of the smaller runs whole. Counters give the file sizes.
#include <keyedfile/CqTromakStatic.h>

#include "workload.h"

namespace {

using bench::Workload;

// With 100 buffers this gives a cache of 25,600 KB.
constexpr long kLargeBufferBytes = 256 * 1024;

void Open(CqTromakStatic& f, const std::string& path, const Workload& w, int buffers) {
  CqFileLayout layout;
  // Register 0 takes 8-byte keys when the workload asks for double keys and 4-byte keys otherwise,
  // with records of w.recordBytes.
  layout.SetRegister(0, w.doubleKeys ? 4 : 1, w.doubleKeys ? 8 : 4, 0, w.recordBytes);
  layout.SetKeysPrBlock(0, 20);
  // A buffers of 0 keeps the default cache; otherwise the buffers are sized before the file is
  // opened.
  if (buffers) f.SetBufferSize(buffers, kLargeBufferBytes);
  f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout);
}

void Run(benchmark::State& state, int buffers) {
  const Workload w = bench::FromState(state);
  const std::string folder = bench::Folder("keyed");
  const std::string path = folder + "/data.dat";
  const auto order = bench::Order(w);
  std::vector<unsigned char> record(static_cast<std::size_t>(w.recordBytes), 7);
  unsigned char key[8];
  bench::Phases phases;
  for (auto _ : state) {
    CqTromakStatic f;
    Open(f, path, w, buffers);
    auto t0 = bench::Clock::now();
    int64_t ops = 0;
    for (int64_t i : order) {
      bench::KeyOf(w, i, key);
      f.Write(0, key, record.data(), w.recordBytes);
      // With commitEach1000 the inserts are flushed every 1,000; the flush after the loop commits
      // the rest either way.
      if (w.commitEach1000 && ++ops % 1000 == 0) f.Flush();
    }
    f.Flush();
    auto t1 = bench::Clock::now();
    std::mt19937_64 random(5);
    // Lookups are capped at 100,000, and the fixed seed asks the same keys in every round.
    const int64_t lookups = std::min<int64_t>(w.records, 100000);
    for (int64_t i = 0; i < lookups; ++i) {
      bench::KeyOf(w, static_cast<int64_t>(random() % w.records), key);
      benchmark::DoNotOptimize(f.Get(0, key, record.data()));
    }
    auto t2 = bench::Clock::now();
    int64_t seen = 0;
    for (long got = f.GetFirst(0, key, record.data()); got > 0;
         got = f.GetNext(0, key, record.data()))
      ++seen;
    auto t3 = bench::Clock::now();
    // The ordered scan must see exactly as many records as were inserted, or the run is marked
    // failed.
    if (seen != w.records) state.SkipWithError("scan lost records");
    // Deletes the keys of i = 0, 3, 6 and so on, a third rounded up: 10 records lose 4.
    for (int64_t i = 0; i < w.records; i += 3) {
      bench::KeyOf(w, i, key);
      f.Delete(0, key);
    }
    f.Flush();
    // The size is taken after the deletes are flushed and again after Compact, so the counters
    // show what compaction gives back.
    phases.bytesBefore = f.GetSize();
    auto t4 = bench::Clock::now();
    f.Compact();
    auto t5 = bench::Clock::now();
    phases.bytesAfter = f.GetSize();
    f.Repair();
    auto t6 = bench::Clock::now();
    // phases is overwritten each round, so the report carries the times of the last round.
    phases.Time(t0, t1, t2, t3, t4, t5);
    phases.repair = bench::Ms(t5, t6);
  }
  bench::Report(state, phases);
  std::filesystem::remove_all(folder);
}

void BM_Keyed_DefaultCache(benchmark::State& state) { Run(state, 0); }
void BM_Keyed_100Buffers(benchmark::State& state) { Run(state, 100); }
BENCHMARK(BM_Keyed_DefaultCache)->Apply(bench::Arguments);
BENCHMARK(BM_Keyed_100Buffers)->Apply(bench::Arguments);

}  // namespace
