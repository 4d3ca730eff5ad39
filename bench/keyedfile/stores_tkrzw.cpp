// tkrzw's B+ tree under the common workload (see workload.h), for comparison
// with the keyed file: a hard synchronisation per commit, rebuilt to compact.
#include <tkrzw_dbm_tree.h>

#include "workload.h"

namespace {

// Runs the common workload against one tkrzw TreeDBM file, data.tkt, in the folder.
void BM_Tkrzw(benchmark::State& state) {
  const bench::Workload w = bench::FromState(state);
  const std::string folder = bench::Folder("tkrzw");
  const auto order = bench::Order(w);
  std::string record(static_cast<std::size_t>(w.recordBytes), '\x07');
  unsigned char key[8];
  bench::Phases phases;
  for (auto _ : state) {
    tkrzw::TreeDBM dbm;
    // The flag true opens for writing; OPEN_TRUNCATE empties any file left there.
    dbm.Open(folder + "/data.tkt", true, tkrzw::File::OPEN_TRUNCATE);
    // The view points into the shared key buffer, so it is valid only until the next keyOf call.
    auto keyOf = [&](int64_t i) {
      return std::string_view(reinterpret_cast<const char*>(key), bench::KeyOf(w, i, key));
    };
    auto t0 = bench::Clock::now();
    int64_t ops = 0;
    for (int64_t i : order) {
      dbm.Set(keyOf(i), record);
      // Synchronize(true) is the hard synchronisation counted as a commit, every 1,000 sets with
      // commitEach1000 and once more after the loop.
      if (w.commitEach1000 && ++ops % 1000 == 0) dbm.Synchronize(true);
    }
    dbm.Synchronize(true);
    auto t1 = bench::Clock::now();
    std::mt19937_64 random(5);
    std::string value;
    const int64_t lookups = std::min<int64_t>(w.records, 100000);
    for (int64_t i = 0; i < lookups; ++i)
      benchmark::DoNotOptimize(dbm.Get(keyOf(static_cast<int64_t>(random() % w.records)), &value));
    auto t2 = bench::Clock::now();
    int64_t seen = 0;
    auto it = dbm.MakeIterator();
    it->First();
    std::string k;
    // Walks from First until Get stops returning SUCCESS; each found record advances with Next.
    while (it->Get(&k, &value) == tkrzw::Status::SUCCESS) {
      ++seen;
      it->Next();
    }
    auto t3 = bench::Clock::now();
    // The removals and their synchronisation fall between t3 and t4 and are not timed.
    for (int64_t i = 0; i < w.records; i += 3) dbm.Remove(keyOf(i));
    dbm.Synchronize(true);
    phases.bytesBefore = bench::FolderBytes(folder);
    auto t4 = bench::Clock::now();
    // Rebuild plus a hard synchronisation is timed as the compaction; the size is read from the
    // same folder afterwards.
    dbm.Rebuild();
    dbm.Synchronize(true);
    auto t5 = bench::Clock::now();
    phases.bytesAfter = bench::FolderBytes(folder);
    dbm.Close();
    phases.Time(t0, t1, t2, t3, t4, t5);
    if (seen != w.records) state.SkipWithError("scan lost records");
  }
  bench::Report(state, phases);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Tkrzw)->Apply(bench::Arguments);

}  // namespace
