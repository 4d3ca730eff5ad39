// What a small transaction costs: 10,000 keyed inserts of one record each
// into a new file, each flushed at once, on an open that denies nothing and
// on one that denies reading and writing. The file lies in a folder in
// memory (/dev/shm where there is one, otherwise TMPDIR), so that the
// figure is the library's own work and its system calls, not the disk's.
// Counter: microseconds a transaction.
#include <keyedfile/CqTromakStatic.h>
#include <unistd.h>

#include "Heading.h"
#include "Library.h"
#include "workload.h"

namespace {

constexpr int kTransactions = 10000;
constexpr int kRecordBytes = 8;
constexpr int kKeysPerBlock = 20;
constexpr const char* kMemoryFolder = "/dev/shm";

std::string MemoryFolder() {
  if (::access(kMemoryFolder, W_OK) != 0) return bench::Folder("small");
  const std::string folder = std::string(kMemoryFolder) + "/bench-keyedfile-small";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_Keyed_FlushedInserts(benchmark::State& state) {
  const int share = static_cast<int>(state.range(0));
  const std::string folder = MemoryFolder();
  const std::string path = folder + "/data.dat";
  unsigned char record[kRecordBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
  double seconds = 0;
  for (auto _ : state) {
    std::filesystem::remove(path);
    CqTromakStatic f;
    CqFileLayout layout;
    layout.SetRegister(0, keyedfile::kKeyInt, 4, keyedfile::kFixedRecords, kRecordBytes);
    layout.SetKeysPrBlock(0, kKeysPerBlock);
    if (f.Open(path.c_str(), 1, 2, nullptr, 2, 2, share, &layout) != 1 || f.Flush() != 1) {
      state.SkipWithError("cannot create the file");
      break;
    }
    std::mt19937_64 random(5);
    const auto start = bench::Clock::now();
    for (int i = 0; i < kTransactions; ++i) {
      const int32_t key = static_cast<int32_t>(random() >> 33);
      if (f.Write(0, &key, record, kRecordBytes) != 1 || f.Flush() != 1) {
        state.SkipWithError("an insert failed");
        break;
      }
    }
    seconds = bench::Ms(start, bench::Clock::now()) / 1000.0;
    state.SetIterationTime(seconds);
    f.Close();
  }
  state.counters["us_per_transaction"] = 1e6 * seconds / kTransactions;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Keyed_FlushedInserts)
    ->Arg(keyedfile::kDenyNone)
    ->Arg(keyedfile::kDenyReadWrite)
    ->ArgName("share")
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
