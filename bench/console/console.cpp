// The console calculation on generated surveys of 1,000, 5,000 and 19,999
// points (the most the fit takes), stage by stage (read, sort, fit, engine)
// and end to end, with the real plug-ins and numbered texts beside the
// program. The transition-curve plug-in makes iterations + 1 fitting and
// engine runs; the console's default is 100 iterations, measured here with 0
// (one run) and with the defaults on S-curves, one long straight, a straight
// along y and S-curves in national-grid coordinates. The scratch files are
// removed at the end.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <benchmark/benchmark.h>
#include <geometry/CqZolk_DLL.h>
#include <platform/files.h>
#include <platform/module.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <plugins/zpplugin.h>
#include <survey/CqMeasurePointSort.h>
#include <testsupport/survey_generator.h>
#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "../../console/src/console_driver.h"
#include "../../console/src/text_table.h"

namespace {

// The generated surveys, each cut to the number of points asked for.
enum SurveyKind { kSCurves, kStraight, kAlongY, kNationalGrid };

// Alternating curves with transitions and straights between them.
testsupport::TrackDesign Curves(double length) {
  testsupport::TrackDesign d;
  const double radii[] = {450, -800, 300, -1200, 600, -350};
  int k = 0;
  while (d.Length() < length) {
    const double r = radii[k++ % 6];
    d.elements.push_back(testsupport::TrackElement::Straight(120 + 40 * (k % 3)));
    d.elements.push_back(testsupport::TrackElement::Clothoid(40, 0, r));
    d.elements.push_back(testsupport::TrackElement::Arc(90, r));
    d.elements.push_back(testsupport::TrackElement::Clothoid(40, r, 0));
  }
  return d;
}

std::vector<testsupport::SurveyPoint> Survey(SurveyKind kind, int n) {
  testsupport::SurveyOptions options;
  options.seed = 5;
  testsupport::TrackDesign design;
  if (kind == kSCurves || kind == kNationalGrid) {
    // The first runs of the series fit 3 mm of noise with tolerances below it.
    options.spacing = 1.0;
    options.noise = 0.003;
    design = Curves(n + 100.0);
    if (kind == kNationalGrid) {
      options.offset_x = 6500000.0;
      options.offset_y = 600000.0;
    }
  } else {
    // One long straight at 0.5 m with 2 mm of noise, along x or along y.
    options.spacing = 0.5;
    options.noise = 0.002;
    design.elements.push_back(testsupport::TrackElement::Straight(n * 0.5 + 10.0));
    if (kind == kAlongY) design.start_direction = M_PI / 2;
  }
  auto points = testsupport::GenerateSurvey(design, options);
  points.resize(static_cast<size_t>(n));
  return points;
}

// The survey as a point file in a scratch folder removed at the end.
class SurveyFiles {
 public:
  ~SurveyFiles() {
    for (const auto& [key, name] : m_files) {
      platform::RemoveFile(name.c_str());
      platform::RemoveFile((name + ".result").c_str());
    }
  }
  const std::string& File(SurveyKind kind, int n) {
    const auto key = std::make_pair(kind, n);
    auto it = m_files.find(key);
    if (it != m_files.end()) return it->second;
    std::string text;
    for (const auto& p : Survey(kind, n))
      text += platform::FormatString("%.4f %.4f %.4f\n", p.x, p.y, p.z);
    char name[] = "/tmp/bench_console_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      if (write(fd, text.data(), text.size()) < 0) std::perror("write");
      close(fd);
    }
    return m_files[key] = name;
  }

 private:
  std::map<std::pair<SurveyKind, int>, std::string> m_files;
};

std::string SurveyFile(int n, SurveyKind kind = kSCurves) {
  static SurveyFiles files;
  return files.File(kind, n);
}

const std::string& ProgramFolder() {
  static const std::string folder = platform::FolderOf(TESSMAR_CONSOLE_PROGRAM);
  return folder;
}

void InstallTexts() {
  static IO_TextFromTextFile table((ProgramFolder() + "UKzolk.txt").c_str(), 9);
  WINQDS01_SetSystemLong(2, reinterpret_cast<intptr_t>(&table));
}

void* TransFit() {
  static void* module = [] {
    std::vector<void*> accepted = console::LoadCalcPlugins(ProgramFolder() + "Plugins");
    return accepted.empty() ? nullptr : accepted.front();
  }();
  return module;
}

void Fit(DT_Nodeliste* points, StrengListe* lines, int iterations) {
  auto params =
      reinterpret_cast<ZPPluginParamsFn>(platform::ModuleSymbol(TransFit(), plugins::kParams));
  auto run = reinterpret_cast<ZPPluginDoFn>(platform::ModuleSymbol(TransFit(), plugins::kDo));
  params(iterations, 5.0, 50.0, 500.0, 1);
  run(1, points, lines);
}

void BM_Read(benchmark::State& state) {
  const std::string file = SurveyFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DT_Nodeliste points(1);
    bool openFailed;
    console::ReadPointFile(file.c_str(), &points, &openFailed);
    benchmark::DoNotOptimize(points.Antall());
  }
}

void BM_Sort(benchmark::State& state) {
  const std::string file = SurveyFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    DT_Nodeliste points(1);
    bool openFailed;
    console::ReadPointFile(file.c_str(), &points, &openFailed);
    state.ResumeTiming();
    CqMeasurePointSort sorter(nullptr);
    sorter.Sort(&points, 1, 0);
  }
}

// A run repeated on the same points: the fitting engine keeps what depends on
// the points alone, so after the first this is a run of a series.
void BM_FitOneRun(benchmark::State& state) {
  InstallTexts();
  DT_Nodeliste points(1);
  bool openFailed;
  console::ReadPointFile(SurveyFile(static_cast<int>(state.range(0))).c_str(), &points,
                         &openFailed);
  for (auto _ : state) {
    StrengListe lines(1);
    Fit(&points, &lines, 0);
    benchmark::DoNotOptimize(lines.Antall());
  }
}

void BM_Engine(benchmark::State& state) {
  InstallTexts();
  DT_Nodeliste points(1);
  bool openFailed;
  console::ReadPointFile(SurveyFile(static_cast<int>(state.range(0))).c_str(), &points,
                         &openFailed);
  StrengListe lines(1);
  Fit(&points, &lines, 0);
  for (auto _ : state) {
    StrengListe results(1), report(1);
    CqZolk_DLL engine;
    engine.InputLines(&lines);
    engine.ResultLines(&results);
    engine.ReportLines(&report);
    benchmark::DoNotOptimize(engine.Run());
  }
}

void EndToEnd(benchmark::State& state, const char* iterations, SurveyKind kind) {
  const std::string file = SurveyFile(static_cast<int>(state.range(0)), kind);
  const std::string result = file + ".result";
  // The defaults: only the two file names, unless the iterations are given.
  const char* argv[] = {"RealignConsole", file.c_str(), result.c_str(), iterations};
  console::Environment e;
  e.executablePath = TESSMAR_CONSOLE_PROGRAM;
  e.out = std::fopen("/dev/null", "w");
  for (auto _ : state) benchmark::DoNotOptimize(console::Run(iterations ? 4 : 3, argv, e));
  std::fclose(e.out);
}

void BM_EndToEndOneRun(benchmark::State& state) { EndToEnd(state, "0", kSCurves); }
void BM_ConsoleDefaults(benchmark::State& state, SurveyKind kind) {
  EndToEnd(state, nullptr, kind);
}

}  // namespace

// Survey sizes up to the most points the fit takes: the console and the
// plug-in refuse a larger survey before any work.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(5000)->Arg(console::MostPointsOfTheFit())->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Read)->Apply(Sizes);
BENCHMARK(BM_Sort)->Apply(Sizes);
BENCHMARK(BM_FitOneRun)->Apply(Sizes);
BENCHMARK(BM_Engine)->Apply(Sizes);
BENCHMARK(BM_EndToEndOneRun)->Apply(Sizes);
// The console's default calculation (100 iterations, 101 runs), wall time,
// once each.
void ConsoleSizes(benchmark::internal::Benchmark* b) {
  Sizes(b);
  b->UseRealTime()->Iterations(1);
}
BENCHMARK_CAPTURE(BM_ConsoleDefaults, SCurves, kSCurves)->Apply(ConsoleSizes);
BENCHMARK_CAPTURE(BM_ConsoleDefaults, Straight, kStraight)->Apply(ConsoleSizes);
BENCHMARK_CAPTURE(BM_ConsoleDefaults, AlongY, kAlongY)->Apply(ConsoleSizes);
BENCHMARK_CAPTURE(BM_ConsoleDefaults, NationalGrid, kNationalGrid)->Apply(ConsoleSizes);
