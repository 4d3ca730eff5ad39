// Writing and reading an alignment of 10,000 elements (straights and arcs)
// as a TIT code-11 table and as an LI file.
#include <benchmark/benchmark.h>

#include <string>

#include <base/Filnavn.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <platform/files.h>

namespace {

// Every benchmark here builds its chain of this many elements with BuildChain.
constexpr int kElements = 10000;

// A file name of its own in the temporary folder, removed at the end.
class BenchFile {
 public:
  // stem_ is the name MakeUniqueFile returns and name_ is that name with the extension added; the
  // destructor removes both, so neither is left in the temporary folder.
  explicit BenchFile(const char* ext)
      : stem_(platform::MakeUniqueFile("", "bench-elements-")), name_(stem_ + ext) {}
  ~BenchFile() {
    platform::RemoveFile(name_.c_str());
    platform::RemoveFile(stem_.c_str());
  }
  const char* Name() const { return name_.c_str(); }

 private:
  std::string stem_, name_;
};

// Writes a TIT code-11 table when tit11 is set and an LI file otherwise, both with the arguments 1
// and 0; the result is true only when the export returns exactly 1.
bool Write(CqPolyLine* line, const char* name, bool tit11) {
  Streng file(name);
  return (tit11 ? line->ExportToTIT11File(&file, 1, 0) : line->ExportToFile(&file, 1, 0)) == 1;
}

void BM_WriteTit11(benchmark::State& state) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, kElements);
  BenchFile file(".TIT");
  for (auto _ : state)
    if (!Write(&line, file.Name(), true)) state.SkipWithError("not written");
}
BENCHMARK(BM_WriteTit11)->Unit(benchmark::kMillisecond);

void BM_ReadTit11(benchmark::State& state) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, kElements);
  BenchFile file(".TIT");
  // The file is written once before the loop, so only the reading is timed.
  if (!Write(&line, file.Name(), true)) state.SkipWithError("not written");
  for (auto _ : state) {
    CqPolyLine read;
    Filnavn name(file.Name());
    // Each round reads into a fresh CqPolyLine, so elements of earlier rounds never pile up in the
    // line being filled.
    benchmark::DoNotOptimize(read.InitFrom_TIT_File(&name, 0, 0, nullptr));
  }
}
BENCHMARK(BM_ReadTit11)->Unit(benchmark::kMillisecond);

void BM_WriteLi(benchmark::State& state) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, kElements);
  BenchFile file(".LI");
  for (auto _ : state)
    if (!Write(&line, file.Name(), false)) state.SkipWithError("not written");
}
BENCHMARK(BM_WriteLi)->Unit(benchmark::kMillisecond);

void BM_ReadLi(benchmark::State& state) {
  CqPolyLine line;
  geometry::testing::BuildChain(&line, kElements);
  BenchFile file(".LI");
  if (!Write(&line, file.Name(), false)) state.SkipWithError("not written");
  for (auto _ : state) {
    CqPolyLine read;
    Filnavn name(file.Name());
    // The LI file is read back through InitFrom_TIT_File as well.
    benchmark::DoNotOptimize(read.InitFrom_TIT_File(&name, 0, 0, nullptr));
  }
}
BENCHMARK(BM_ReadLi)->Unit(benchmark::kMillisecond);

}  // namespace
