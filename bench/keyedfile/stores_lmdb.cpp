// LMDB under the common workload (see workload.h), for comparison with the
// keyed file: one transaction per commit; LMDB has no compaction in place, so
// the copy with compaction stands for it.
#include <lmdb.h>

#include "workload.h"

namespace {

// Times each phase of the common workload against one LMDB environment in the folder;
// bench::Arguments sets one iteration, so the loop body runs once per argument set.
void BM_Lmdb(benchmark::State& state) {
  const bench::Workload w = bench::FromState(state);
  const std::string folder = bench::Folder("lmdb");
  const auto order = bench::Order(w);
  std::vector<unsigned char> record(static_cast<std::size_t>(w.recordBytes), 7);
  // Eight bytes fit either key; KeyOf writes 4 bytes for an int key or 8 for a double and returns
  // that length, which becomes the MDB_val size.
  unsigned char key[8];
  bench::Phases phases;
  for (auto _ : state) {
    MDB_env* env;
    mdb_env_create(&env);
    // This caps the map at 8 GiB (8 << 30 = 8,589,934,592 bytes), far above 1,000,000 records of
    // 100 bytes.
    mdb_env_set_mapsize(env, size_t(8) << 30);
    // With flags 0 the path names a directory, which bench::Folder has already created.
    mdb_env_open(env, folder.c_str(), 0, 0644);
    MDB_txn* txn;
    MDB_dbi dbi;
    mdb_txn_begin(env, nullptr, 0, &txn);
    mdb_dbi_open(txn, nullptr, 0, &dbi);
    auto t0 = bench::Clock::now();
    int64_t ops = 0;
    for (int64_t i : order) {
      MDB_val k{static_cast<size_t>(bench::KeyOf(w, i, key)), key};
      MDB_val v{record.size(), record.data()};
      mdb_put(txn, dbi, &k, &v, 0);
      // ++ops is evaluated only when commitEach1000 is set; then every 1,000th put commits and
      // opens a new write transaction, so 100,000 records give 100 commits inside the loop.
      if (w.commitEach1000 && ++ops % 1000 == 0) {
        mdb_txn_commit(txn);
        mdb_txn_begin(env, nullptr, 0, &txn);
      }
    }
    mdb_txn_commit(txn);
    auto t1 = bench::Clock::now();
    std::mt19937_64 random(5);
    // One read-only transaction serves both the lookups and the scan, and is ended by the abort
    // after the cursor closes.
    mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn);
    // Lookups stop at 100,000, so n = 1,000,000 still does 100,000; random() % records keeps every
    // key among those inserted.
    const int64_t lookups = std::min<int64_t>(w.records, 100000);
    for (int64_t i = 0; i < lookups; ++i) {
      MDB_val k{
          static_cast<size_t>(bench::KeyOf(w, static_cast<int64_t>(random() % w.records), key)),
          key};
      MDB_val v;
      benchmark::DoNotOptimize(mdb_get(txn, dbi, &k, &v));
    }
    auto t2 = bench::Clock::now();
    MDB_cursor* cursor;
    mdb_cursor_open(txn, dbi, &cursor);
    MDB_val k, v;
    int64_t seen = 0;
    // The loop counts entries from MDB_FIRST until mdb_cursor_get returns nonzero at the end.
    for (int rc = mdb_cursor_get(cursor, &k, &v, MDB_FIRST); rc == 0;
         rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT))
      ++seen;
    mdb_cursor_close(cursor);
    mdb_txn_abort(txn);
    auto t3 = bench::Clock::now();
    mdb_txn_begin(env, nullptr, 0, &txn);
    // Deletes keys 0, 3, 6, ..., 33,334 of 100,000, in one untimed transaction.
    for (int64_t i = 0; i < w.records; i += 3) {
      MDB_val dk{static_cast<size_t>(bench::KeyOf(w, i, key)), key};
      mdb_del(txn, dbi, &dk, nullptr);
    }
    mdb_txn_commit(txn);
    phases.bytesBefore = bench::FolderBytes(folder);
    const std::string copy = folder + "-copy";
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy);
    auto t4 = bench::Clock::now();
    // The compacting copy writes only live pages into the copy folder, so the after-size is taken
    // there.
    mdb_env_copy2(env, copy.c_str(), MDB_CP_COMPACT);
    auto t5 = bench::Clock::now();
    phases.bytesAfter = bench::FolderBytes(copy);
    std::filesystem::remove_all(copy);
    mdb_env_close(env);
    phases.Time(t0, t1, t2, t3, t4, t5);
    if (seen != w.records) state.SkipWithError("scan lost records");
  }
  bench::Report(state, phases);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Lmdb)->Apply(bench::Arguments);

}  // namespace
