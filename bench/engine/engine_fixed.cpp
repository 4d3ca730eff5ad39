// Engine runs over alignments whose elements are all held at both ends
// (alternating straights and arcs, tangent-continuous): the time per
// element and the callbacks per element.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <platform/numfmt.h>
#include <engine/zolkdll.h>

namespace {

// Feeds the engine its input record by record through OnZolkNrsi, and counts every callback the
// engine makes.
class Feeder : public CqZolkDLL {
 public:
  const std::vector<std::string>* input = nullptr;
  size_t next = 0;
  long callbacks = 0;
  long results = 0;
  void OnZolkNrsi(char* record, int* end) override {
    ++callbacks;
    if (next < input->size()) {
      const std::string& l = (*input)[next++];
      // Copies the terminator as well, so the engine's record buffer must hold l.size() + 1 bytes.
      std::memcpy(record, l.c_str(), l.size() + 1);
      *end = 0;
    } else {
      // Once the input is used up, the engine gets an empty record with *end = 1.
      record[0] = '\0';
      *end = 1;
    }
  }
  void OnZolkNwst(char*) override {
    ++callbacks;
    // Result records are counted here and checked afterwards against two per element.
    ++results;
  }
  void OnZolkNwsr(char*) override { ++callbacks; }
  void OnZolkText(int*, char*, int* status) override {
    ++callbacks;
    *status = 1;
  }
};

// Zero is written as "-", so a straight's radius of 0 appears as "-". Other values get six
// decimals.
std::string Num(double v) { return v == 0.0 ? "-" : platform::FormatString("%.6f", v); }

void Held(std::vector<std::string>& out, int number, double r, double x1, double y1, double x2,
          double y2) {
  // Each element takes two records: first its number and radius twice, then its end coordinates.
  out.push_back("02 " + std::to_string(number) + " " + Num(r) + " " + Num(r) + " - - -");
  out.push_back("02 " + Num(x1) + " " + Num(x2) + " " + Num(y1) + " " + Num(y2) + " - - - - 3 3");
}

// n elements: straights of 80 m and arcs of radius +-600 m turning by 0.15.
std::vector<std::string> Alignment(int n) {
  std::vector<std::string> lines = {"90 ZOLK-2101 BENCH", "91 FIXED", "92", "93", "01 - 1 -"};
  // The alignment starts at large coordinates with a heading of 0.3 rad.
  double x = 500000.0, y = 6500000.0, t = 0.3;
  for (int k = 1; k <= n; ++k) {
    if (k % 2 == 1) {
      const double x2 = x + 80.0 * std::cos(t), y2 = y + 80.0 * std::sin(t);
      Held(lines, k, 0.0, x, y, x2, y2);
      x = x2;
      y = y2;
    } else {
      // The arcs alternate in sign: k = 2 gives −600 and k = 4 gives +600.
      const double r = (k % 4 == 0) ? 600.0 : -600.0;
      // The centre lies r along the left normal (−sin t, cos t), which is on the right when r is
      // negative. At t2 = t the end formula gives back (x, y), so the arc joins the straight
      // without a gap.
      const double cx = x - r * std::sin(t), cy = y + r * std::cos(t);
      const double t2 = t + 0.15 * (r > 0 ? 1 : -1);
      const double x2 = cx + r * std::sin(t2), y2 = cy - r * std::cos(t2);
      Held(lines, k, r, x, y, x2, y2);
      x = x2;
      y = y2;
      t = t2;
    }
  }
  lines.push_back("99");
  lines.push_back("90 ZOLK-SLUT");
  return lines;
}

void BM_EngineFixed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string> lines = Alignment(n);
  Feeder feeder;
  feeder.input = &lines;
  long callbacks = 0;
  for (auto _ : state) {
    // The same feeder is reused, so its cursor and counters are reset before each ZolkStart.
    feeder.next = 0;
    feeder.callbacks = 0;
    feeder.results = 0;
    feeder.ZolkStart();
    callbacks += feeder.callbacks;
    benchmark::DoNotOptimize(feeder.results);
  }
  // Checked once after the loop, against the last round's count.
  if (feeder.results != 2L * n) state.SkipWithError("wrong number of result records");
  const double elements = static_cast<double>(n) * static_cast<double>(state.iterations());
  // kIsRate together with kInvert reports seconds per element rather than elements per second.
  state.counters["time_per_element"] =
      benchmark::Counter(elements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Averaged over all rounds, since callbacks adds up every round.
  state.counters["callbacks_per_element"] = static_cast<double>(callbacks) / elements;
}

}  // namespace

BENCHMARK(BM_EngineFixed)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
