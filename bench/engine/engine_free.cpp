// Engine runs over alignments whose arcs are free: held straights on a
// zigzag polygon with a gap arc at every vertex, each closed by the gap
// element driver (tangent construction and neighbour adjustment), and the
// same with a transition pair at every vertex (transition fit).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <platform/numfmt.h>
#include <engine/zolkdll.h>

namespace {

class Feeder : public CqZolkDLL {
 public:
  const std::vector<std::string>* input = nullptr;
  size_t next = 0;
  long results = 0;
  void OnZolkNrsi(char* record, int* end) override {
    if (next < input->size()) {
      const std::string& l = (*input)[next++];
      std::memcpy(record, l.c_str(), l.size() + 1);
      *end = 0;
    } else {
      record[0] = '\0';
      *end = 1;
    }
  }
  void OnZolkNwst(char*) override { ++results; }
  void OnZolkNwsr(char*) override {}
  void OnZolkText(int*, char*, int* status) override { *status = 1; }
};

std::string Num(double v) { return v == 0.0 ? "-" : platform::FormatString("%.6f", v); }

// Legs of 400 m turning alternately by +-0.3 rad; every leg's straight is
// held from 50 m to 350 m; at every vertex a free arc of radius 600
// (approximate point given) or a pair of transitions to radius 600.
std::vector<std::string> Alignment(int vertices, bool transitions) {
  std::vector<std::string> lines = {"90 ZOLK-2101 BENCH", "91 FREE", "92", "93", "01 - 1 -"};
  double x = 500000.0, y = 6500000.0, t = 0.3;
  int number = 0;
  for (int v = 0; v <= vertices; ++v) {
    const double x1 = x + 50 * std::cos(t), y1 = y + 50 * std::sin(t);
    const double x2 = x + 350 * std::cos(t), y2 = y + 350 * std::sin(t);
    lines.push_back("02 " + std::to_string(++number) + " - - - - -");
    lines.push_back("02 " + Num(x1) + " " + Num(x2) + " " + Num(y1) + " " + Num(y2) +
                    " - - - - 3 3");
    x += 400 * std::cos(t);
    y += 400 * std::sin(t);
    if (v == vertices) break;
    const double turn = v % 2 == 0 ? 0.3 : -0.3;
    const double r = turn > 0 ? 600.0 : -600.0;
    if (transitions) {
      lines.push_back("02 " + std::to_string(++number) + " - " + Num(r) + " 1.000000 - -");
      lines.push_back("02 " + std::to_string(++number) + " " + Num(r) + " - 1.000000 - -");
    } else {
      // Approximate point: the vertex itself.
      lines.push_back("02 " + std::to_string(++number) + " " + Num(r) + " " + Num(r) + " - - -");
      lines.push_back("02 " + Num(x) + " - " + Num(y) + " - - - - - 1 -");
    }
    t += turn;
  }
  lines.push_back("99");
  return lines;
}

void Run(benchmark::State& state, bool transitions) {
  const int vertices = static_cast<int>(state.range(0));
  const std::vector<std::string> input = Alignment(vertices, transitions);
  const long elements = vertices * (transitions ? 3 : 2) + 1;
  Feeder feeder;
  for (auto _ : state) {
    feeder.input = &input;
    feeder.next = 0;
    feeder.results = 0;
    feeder.ZolkStart();
    if (feeder.results != 2 * elements) state.SkipWithError("not every element was written");
  }
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["elements"] = static_cast<double>(elements);
}

void BM_EngineGapArcs(benchmark::State& state) { Run(state, false); }
void BM_EngineTransitionPairs(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_EngineGapArcs)->Arg(10)->Arg(100)->Arg(300);
BENCHMARK(BM_EngineTransitionPairs)->Arg(10)->Arg(100)->Arg(300);
