// The console calculation on generated surveys of 1,000, 5,000 and 20,000
// points, stage by stage (read, sort, fit, engine) and end to end, with the
// real plug-ins and numbered texts beside the program. The transition-curve
// plug-in makes iterations + 1 fitting and engine runs; the console's
// default is 100 iterations, measured here with 0 (one run) and 100.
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
#include <map>
#include <string>

#include "../../console/src/console_driver.h"
#include "../../console/src/text_table.h"

namespace {

// A survey of n points on repeated S-curves (straights, transitions, arcs).
std::string SurveyFile(int n) {
  static std::map<int, std::string> files;
  auto it = files.find(n);
  if (it != files.end()) return it->second;
  const testsupport::TrackDesign design = testsupport::SCurves(n * 5.0);
  testsupport::SurveyOptions options;
  options.spacing = design.Length() / (n - 1);
  options.noise = 0.003;
  std::string text;
  for (const auto& p : testsupport::GenerateSurvey(design, options))
    text += platform::FormatString("%.3f %.3f %.3f\n", p.x, p.y, p.z);
  char name[] = "/tmp/bench_console_XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) {
    if (write(fd, text.data(), text.size()) < 0) std::perror("write");
    close(fd);
  }
  return files[n] = name;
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

void EndToEnd(benchmark::State& state, const char* iterations) {
  const std::string file = SurveyFile(static_cast<int>(state.range(0)));
  const std::string result = file + ".result";
  const char* argv[] = {"RealignConsole", file.c_str(), result.c_str(), iterations, "5.0", "50.0",
                        "500.0",          "1"};
  console::Environment e;
  e.executablePath = TESSMAR_CONSOLE_PROGRAM;
  e.out = std::fopen("/dev/null", "w");
  for (auto _ : state) benchmark::DoNotOptimize(console::Run(8, argv, e));
  std::fclose(e.out);
}

void BM_EndToEndOneRun(benchmark::State& state) { EndToEnd(state, "0"); }
void BM_EndToEndDefaultIterations(benchmark::State& state) { EndToEnd(state, "100"); }

}  // namespace

BENCHMARK(BM_Read)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitOneRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndToEndOneRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndToEndDefaultIterations)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
