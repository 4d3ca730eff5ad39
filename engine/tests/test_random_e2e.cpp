// Generated alignments run end to end: straights, arcs and clothoids laid
// tangent to each other, each element given held at both ends, held by its
// start point, approximately by a point, or free with its shape only.
// Whatever the engine makes of a data set, it must stay inside its tables.
#include "test_num_e2e.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace zolktest;

namespace {

// A small fixed-seed generator, so that a failing data set can be rebuilt.
struct Lcg {
  uint32_t seed;
  uint32_t Next(uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Next(1000001) / 1000000.0; }
};

// One element of the generated alignment: curvature running linearly from
// k0 to k1 over its length, from point p0 with direction t0.
struct Piece {
  double r1 = 0, r2 = 0, a = 0, len = 0;
  Pt p0{}, p1{};
};

double Curv(double r) { return r == 0.0 ? 0.0 : 1.0 / r; }

// Straight, transition, arc, transition, ... with random lengths, radii
// and turns either way.
std::vector<Piece> Alignment(Lcg& g, int n) {
  std::vector<Piece> out;
  Pt p{g.Uniform(-1000, 1000) + (g.Next(2) ? 6.6e6 : 0.0), g.Uniform(-1000, 1000)};
  double t = g.Uniform(0, 2 * M_PI);
  double r = 0;  // radius at the current point (0: straight)
  for (int k = 0; k < n; ++k) {
    Piece e;
    e.p0 = p;
    const uint32_t kind = g.Next(3);
    if (r == 0 && kind == 0) {
      e.len = g.Uniform(20, 200);
    } else if (r != 0 && kind != 2) {
      e.r1 = e.r2 = r;
      e.len = g.Uniform(20, 150);
    } else {
      // A transition from r to a new radius (or to a straight).
      const double next = r != 0 && g.Next(2) ? 0.0 : (g.Next(2) ? 1 : -1) * g.Uniform(150, 1500);
      e.len = g.Uniform(30, 150);
      e.r1 = r;
      e.r2 = next;
      e.a = std::sqrt(e.len / std::fabs(Curv(e.r2) - Curv(e.r1)));
      if (!std::isfinite(e.a)) {
        e.r2 = e.r1;
        e.a = 0;
      }
    }
    p = LayElement(p, t, Curv(e.r1), Curv(e.r2), e.len);
    e.p1 = p;
    r = e.r2;
    out.push_back(e);
  }
  return out;
}

// The records of one element in the role chosen for it.
void Records(Lcg& g, int number, const Piece& e, bool mustHold, std::vector<std::string>& out) {
  const uint32_t role = mustHold ? 0 : g.Next(5);
  const double len = g.Next(3) == 0 ? e.len : 0.0;
  switch (role) {
    case 0:
    case 1:  // held at both ends
      out.push_back(Rec02a(number, e.r1, e.r2, e.a));
      out.push_back(Rec02b(e.p0.x, e.p1.x, e.p0.y, e.p1.y, 3, 3));
      break;
    case 2:  // held by its start point
      out.push_back(Rec02a(number, e.r1, e.r2, e.a, len));
      out.push_back(Rec02b(e.p0.x, 0, e.p0.y, 0, 3));
      break;
    case 3:  // approximately, by a point near its start
      out.push_back(Rec02a(number, e.r1, e.r2, e.a, len));
      out.push_back(Rec02b(e.p0.x + g.Uniform(-0.5, 0.5), 0, e.p0.y + g.Uniform(-0.5, 0.5), 0, 1));
      break;
    default:  // free: its shape only
      out.push_back(Rec02a(number, e.r1, e.r2, e.a, len));
      break;
  }
}

}  // namespace

TEST(RandomEndToEnd, GeneratedAlignmentsStayInsideTheTables) {
  Lcg g{20261214u};
  testsupport::ZolkFeeder feeder;
#ifdef TESSMAR_TESTDATA_DIR
  feeder.LoadTexts(testsupport::ZolkTextFile());
#endif
  for (int run = 0; run < 400; ++run) {
    const int n = 2 + static_cast<int>(g.Next(7));
    const std::vector<Piece> pieces = Alignment(g, n);
    // The last element is held more often than not, so that most data sets
    // can be closed; the first is as free as any other.
    std::vector<std::string> records;
    for (int k = 0; k < n; ++k) Records(g, k + 1, pieces[k], k == n - 1 && g.Next(4) != 0, records);
    zolk::ResetStorageFaults();
    feeder.Run(testsupport::ZolkDataSet(records));
    ASSERT_EQ(zolk::StorageFaults(), 0) << "data set " << run << "\n"
                                        << [&] {
                                             std::string all;
                                             for (const std::string& r : records) all += r + "\n";
                                             return all;
                                           }();
  }
}

namespace {

// What one calculation gives: its result records, its report and whether it
// stayed inside its tables.
struct Outcome {
  std::vector<std::string> results;
  std::vector<std::string> report;
  int64_t faults = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Calculate(const std::vector<std::string>& dataSet) {
  testsupport::ZolkFeeder feeder;
#ifdef TESSMAR_TESTDATA_DIR
  feeder.LoadTexts(testsupport::ZolkTextFile());
#endif
  zolk::ResetStorageFaults();
  feeder.Run(dataSet);
  return {feeder.results, feeder.report, zolk::StorageFaults()};
}

}  // namespace

// Calculations on several threads at once each give exactly what they give
// alone: the working storage, the run search's cells, the listing and the
// current wrapper object are the calling thread's. Every thread runs every
// data set, each thread in its own order and several times over, so that
// runs of different data sets overlap and each thread's storage carries
// another data set's leftovers into the next run, as it does when one
// thread runs them one after another.
TEST(RandomEndToEnd, CalculationsOnSeveralThreadsGiveTheirSequentialResults) {
  zolk::ZolkSetFixedDate(14, 12, 2026);
  Lcg g{20261215u};
  std::vector<std::vector<std::string>> dataSets;
  for (int k = 0; k < 12; ++k) {
    const int n = 3 + static_cast<int>(g.Next(6));
    const std::vector<Piece> pieces = Alignment(g, n);
    std::vector<std::string> records;
    for (int e = 0; e < n; ++e) Records(g, e + 1, pieces[e], e == n - 1, records);
    dataSets.push_back(testsupport::ZolkDataSet(records));
  }
  // Sequential outcomes, each from a fresh thread so that none inherits
  // what an earlier data set left in this thread's storage.
  std::vector<Outcome> expected(dataSets.size());
  for (size_t k = 0; k < dataSets.size(); ++k)
    std::thread([&, k] { expected[k] = Calculate(dataSets[k]); }).join();
  size_t withResults = 0;
  for (const Outcome& o : expected) withResults += o.results.empty() ? 0 : 1;
  ASSERT_GT(withResults, dataSets.size() / 2) << "too few data sets give an alignment";

  constexpr int kThreads = 4;
  constexpr int kRounds = 3;
  // mismatches[t]: the data sets thread t got a different outcome for.
  std::vector<std::vector<std::string>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t j = 0; j < dataSets.size(); ++j) {
          // Each thread walks the data sets from its own start, and every
          // other thread backwards.
          const size_t step =
              (static_cast<size_t>(t) * 5 + static_cast<size_t>(round)) % dataSets.size();
          const size_t k = t % 2 == 0 ? (j + step) % dataSets.size()
                                      : (dataSets.size() - 1 - j + step) % dataSets.size();
          if (!(Calculate(dataSets[k]) == expected[k]))
            mismatches[t].push_back("round " + std::to_string(round) + ", data set " +
                                    std::to_string(k));
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  zolk::ZolkSetFixedDate(0, 0, 0);
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_TRUE(mismatches[t].empty()) << mismatches[t].front();
  }
}
