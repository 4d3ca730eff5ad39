// Editing a keyed file that holds many records: n int keys with 8-byte
// records are written in key order, then mixed writes at random places
// (inserts between the keys and rewrites of kept ones) with the default
// cache, closed by one flush. Once on a file whose keys were flushed first,
// so that every changed block that leaves the cache overwrites committed
// bytes and its old content goes to the rollback journal, and once on the
// same file never flushed, which journals nothing. Counters: mixed writes
// per second (the closing flush included) and journal and file syncs per
// 1,000 of them; the median of three runs. Then what a commit costs in
// syncs (of the file, the journal and their folder): keyed inserts committed
// every 1,000, and a word file that only grows, 8 KB a commit.
#include <keyedfile/CqDirectFileStatic.h>
#include <keyedfile/CqTromakStatic.h>

#include <vector>

#include "FileIo.h"
#include "workload.h"

namespace {

constexpr int kMixedWrites = 20000;
constexpr int kKeyBytes = 4;
constexpr int kRecordBytes = 8;
constexpr int kKeysPerBlock = 20;

// Counts the syncs and does them.
class CountingIo : public keyedfile::FileIo {
 public:
  int Sync(int fd) override {
    ++syncs;
    return FileIo::Sync(fd);
  }
  int64_t syncs = 0;
};

// Opens (or makes) the keyed file at path: int keys, 8-byte records.
bool OpenKeyed(CqTromakStatic& f, const std::string& path) {
  CqFileLayout layout;
  layout.SetRegister(0, 1, kKeyBytes, 0, kRecordBytes);
  layout.SetKeysPrBlock(0, kKeysPerBlock);
  return f.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout) == 1;
}

void BM_Keyed_MixedWrites(benchmark::State& state) {
  const int64_t keys = state.range(0);
  const bool committed = state.range(1) != 0;
  const std::string folder = bench::Folder("mixed");
  const std::string path = folder + "/data.dat";
  CountingIo io;
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
  unsigned char record[kRecordBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
  double seconds = 0;
  int64_t syncs = 0;
  for (auto _ : state) {
    CqTromakStatic f;
    if (!OpenKeyed(f, path)) {
      state.SkipWithError("cannot create the file");
      break;
    }
    // The kept keys are even, so that an odd key goes between two of them.
    for (int64_t i = 0; i < keys; ++i) {
      const int32_t key = static_cast<int32_t>(2 * i);
      f.Write(0, &key, record, kRecordBytes);
    }
    if (committed) f.Flush();
    std::mt19937_64 random(9);
    const int64_t syncsBefore = io.syncs;
    const auto start = bench::Clock::now();
    for (int i = 0; i < kMixedWrites; ++i) {
      const int32_t at = static_cast<int32_t>(random() % static_cast<uint64_t>(keys));
      const int32_t key = random() % 2 == 0 ? 2 * at : 2 * at + 1;
      record[0] = static_cast<unsigned char>(i);
      if (!f.Write(0, &key, record, kRecordBytes)) state.SkipWithError("a write failed");
    }
    if (!f.Flush()) state.SkipWithError("the flush failed");
    seconds = bench::Ms(start, bench::Clock::now()) / 1000.0;
    syncs = io.syncs - syncsBefore;
    state.SetIterationTime(seconds);
    f.Close();
  }
  keyedfile::SetFileIo(previous);
  state.counters["writes_per_s"] = seconds > 0 ? kMixedWrites / seconds : 0;
  state.counters["syncs_per_1000"] = 1000.0 * static_cast<double>(syncs) / kMixedWrites;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Keyed_MixedWrites)
    ->ArgsProduct({{200000, 1000000}, {0, 1}})
    ->ArgNames({"keys", "committed"})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 100,000 keyed inserts into a new file, committed every 1,000.
void BM_Keyed_InsertCommitSyncs(benchmark::State& state) {
  constexpr int kInserts = 100000;
  constexpr int kPerCommit = 1000;
  const std::string folder = bench::Folder("commits");
  const std::string path = folder + "/data.dat";
  CountingIo io;
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
  unsigned char record[kRecordBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
  int64_t syncs = 0, commits = 0;
  for (auto _ : state) {
    std::filesystem::remove(path);
    CqTromakStatic f;
    if (!OpenKeyed(f, path)) {
      state.SkipWithError("cannot create the file");
      break;
    }
    const int64_t before = io.syncs;
    std::mt19937_64 random(5);
    for (int i = 1; i <= kInserts; ++i) {
      const int32_t key = static_cast<int32_t>(random() >> 33);
      if (!f.Write(0, &key, record, kRecordBytes)) state.SkipWithError("a write failed");
      if (i % kPerCommit == 0 && !f.Flush()) state.SkipWithError("a flush failed");
    }
    syncs = io.syncs - before;
    commits = kInserts / kPerCommit;
    f.Close();
  }
  keyedfile::SetFileIo(previous);
  state.counters["syncs_per_commit"] =
      commits > 0 ? static_cast<double>(syncs) / static_cast<double>(commits) : 0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Keyed_InsertCommitSyncs)->Iterations(1)->Unit(benchmark::kMillisecond);

// A word file that grows by 8 KB a commit, 200 commits.
void BM_Word_AppendCommitSyncs(benchmark::State& state) {
  constexpr int kCommits = 200;
  constexpr long kAppended = 8192;
  const std::string folder = bench::Folder("appends");
  const std::string path = folder + "/words.dat";
  CountingIo io;
  keyedfile::FileIo* previous = keyedfile::SetFileIo(&io);
  std::vector<unsigned char> block(static_cast<std::size_t>(kAppended), 7);
  int64_t syncs = 0;
  for (auto _ : state) {
    std::filesystem::remove(path);
    CqDirectFileStatic f;
    if (!f.OpenDF(path.c_str(), 1, nullptr, 2, 2, -1)) {
      state.SkipWithError("cannot create the file");
      break;
    }
    if (!f.Flush()) state.SkipWithError("the first flush failed");
    const int64_t before = io.syncs;
    for (int i = 0; i < kCommits; ++i) {
      if (!f.Write(block.data(), i * kAppended, kAppended) || !f.Flush())
        state.SkipWithError("an append failed");
    }
    syncs = io.syncs - before;
    f.Close();
  }
  keyedfile::SetFileIo(previous);
  state.counters["syncs_per_commit"] = static_cast<double>(syncs) / kCommits;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Word_AppendCommitSyncs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
