// SQLite under the common workload (see workload.h), for comparison with the
// keyed file: a table keyed by its primary key, a transaction per commit.
#include <sqlite3.h>

#include "workload.h"

namespace {

// Keeps one database file, data.db, in the folder for the whole run.
void BM_Sqlite(benchmark::State& state) {
  const bench::Workload w = bench::FromState(state);
  const std::string folder = bench::Folder("sqlite");
  const auto order = bench::Order(w);
  std::vector<unsigned char> record(static_cast<std::size_t>(w.recordBytes), 7);
  bench::Phases phases;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open((folder + "/data.db").c_str(), &db);
    // Double keys need a REAL primary key in a WITHOUT ROWID table; int keys use INTEGER PRIMARY
    // KEY, which becomes the rowid.
    sqlite3_exec(db,
                 w.doubleKeys ? "CREATE TABLE t(k REAL PRIMARY KEY, v BLOB) WITHOUT ROWID"
                              : "CREATE TABLE t(k INTEGER PRIMARY KEY, v BLOB)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *put, *get, *del;
    // OR REPLACE overwrites a row with an equal key instead of failing the step.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES(?, ?)", -1, &put, nullptr);
    sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &get, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM t WHERE k = ?", -1, &del, nullptr);
    // Binds the same key KeyOf makes for index i: i * 0.5 as a double, or i as an integer, so
    // lookups and deletions find the inserted rows.
    auto bind = [&](sqlite3_stmt* s, int64_t i) {
      if (w.doubleKeys)
        sqlite3_bind_double(s, 1, static_cast<double>(i) * 0.5);
      else
        sqlite3_bind_int64(s, 1, i);
    };
    auto t0 = bench::Clock::now();
    // Without an explicit BEGIN every step would commit on its own; this makes one transaction, or
    // one per 1,000 inserts with commitEach1000.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    int64_t ops = 0;
    for (int64_t i : order) {
      bind(put, i);
      // SQLITE_STATIC is given because the record buffer outlives every step of the statement.
      sqlite3_bind_blob(put, 2, record.data(), w.recordBytes, SQLITE_STATIC);
      sqlite3_step(put);
      // A statement must be reset before it can step again; the next bind then replaces the old
      // key.
      sqlite3_reset(put);
      if (w.commitEach1000 && ++ops % 1000 == 0) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    auto t1 = bench::Clock::now();
    std::mt19937_64 random(5);
    const int64_t lookups = std::min<int64_t>(w.records, 100000);
    for (int64_t i = 0; i < lookups; ++i) {
      bind(get, static_cast<int64_t>(random() % w.records));
      // The step only finds the row; its value is never read.
      benchmark::DoNotOptimize(sqlite3_step(get));
      sqlite3_reset(get);
    }
    auto t2 = bench::Clock::now();
    sqlite3_stmt* all;
    // ORDER BY k walks the primary key, so the scan needs no separate sort.
    sqlite3_prepare_v2(db, "SELECT k, v FROM t ORDER BY k", -1, &all, nullptr);
    int64_t seen = 0;
    while (sqlite3_step(all) == SQLITE_ROW) ++seen;
    sqlite3_finalize(all);
    auto t3 = bench::Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Every third key is deleted in one transaction, between t3 and t4, so it is not timed.
    for (int64_t i = 0; i < w.records; i += 3) {
      bind(del, i);
      sqlite3_step(del);
      sqlite3_reset(del);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    phases.bytesBefore = bench::FolderBytes(folder);
    auto t4 = bench::Clock::now();
    // VACUUM rebuilds data.db in place, so the after-size is read from the same folder.
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    auto t5 = bench::Clock::now();
    phases.bytesAfter = bench::FolderBytes(folder);
    // Statements are finalized before sqlite3_close, which would otherwise refuse to close.
    sqlite3_finalize(put);
    sqlite3_finalize(get);
    sqlite3_finalize(del);
    sqlite3_close(db);
    phases.Time(t0, t1, t2, t3, t4, t5);
    if (seen != w.records) state.SkipWithError("scan lost records");
  }
  bench::Report(state, phases);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Sqlite)->Apply(bench::Arguments);

}  // namespace
