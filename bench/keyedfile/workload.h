#pragma once
// The workload every store is measured with: n records with int or double
// keys and 8- or 100-byte records, inserted in key or random order with a
// commit at the end or every 1,000 operations, then random lookups, an
// ordered scan and the deletion of every third record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct Workload {
  int64_t records;
  bool doubleKeys;
  int recordBytes;
  bool randomOrder;
  bool commitEach1000;
};

inline Workload FromState(const benchmark::State& state) {
  return {state.range(0), state.range(1) != 0, static_cast<int>(state.range(2)),
          state.range(3) != 0, state.range(4) != 0};
}

// Keys in insertion order.
inline std::vector<int64_t> Order(const Workload& w, unsigned seed = 1) {
  std::vector<int64_t> order(static_cast<std::size_t>(w.records));
  for (int64_t i = 0; i < w.records; ++i) order[static_cast<std::size_t>(i)] = i;
  if (w.randomOrder) std::shuffle(order.begin(), order.end(), std::mt19937_64(seed));
  return order;
}

// The key bytes of record i: an int32 or a double.
inline int KeyOf(const Workload& w, int64_t i, unsigned char* out) {
  if (w.doubleKeys) {
    const double d = static_cast<double>(i) * 0.5;
    std::memcpy(out, &d, 8);
    return 8;
  }
  const int32_t k = static_cast<int32_t>(i);
  std::memcpy(out, &k, 4);
  return 4;
}

inline std::string Folder(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string f = std::string(tmp ? tmp : "/tmp") + "/bench-keyedfile-" + name;
  std::filesystem::remove_all(f);
  std::filesystem::create_directories(f);
  return f;
}

inline int64_t FolderBytes(const std::string& folder) {
  int64_t total = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) total += static_cast<int64_t>(e.file_size());
  return total;
}

using Clock = std::chrono::steady_clock;
inline double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The time of each phase of one run, and the store's size around the
// compaction; reported as counters.
struct Phases {
  double insert = 0, lookup = 0, scan = 0, compact = 0, repair = -1;
  int64_t bytesBefore = 0, bytesAfter = 0;

  // The phase times from the clock readings taken between the phases; the
  // deletions between scan and compaction are not timed.
  void Time(Clock::time_point start, Clock::time_point inserted, Clock::time_point looked,
            Clock::time_point scanned, Clock::time_point compacting, Clock::time_point compacted) {
    insert = Ms(start, inserted);
    lookup = Ms(inserted, looked);
    scan = Ms(looked, scanned);
    compact = Ms(compacting, compacted);
  }
};

inline void Report(benchmark::State& state, const Phases& p) {
  state.counters["insert_ms"] = p.insert;
  state.counters["lookup100k_ms"] = p.lookup;
  state.counters["scan_ms"] = p.scan;
  state.counters["compact_ms"] = p.compact;
  if (p.repair >= 0) state.counters["repair_ms"] = p.repair;
  state.counters["bytes_before_compact"] = static_cast<double>(p.bytesBefore);
  state.counters["bytes_after_compact"] = static_cast<double>(p.bytesAfter);
}

// records, double keys, record bytes, random order, commit every 1000.
inline void Arguments(benchmark::internal::Benchmark* b) {
  for (int64_t n : {100000, 1000000})
    for (int dbl : {0, 1})
      for (int bytes : {8, 100})
        for (int random : {0, 1})
          for (int each : {0, 1}) {
            if (n == 1000000 && each == 1 && (bytes == 100 || dbl == 1)) continue;
            b->Args({n, dbl, bytes, random, each});
          }
  b->ArgNames({"n", "double", "bytes", "random", "commit1000"});
  b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace bench
