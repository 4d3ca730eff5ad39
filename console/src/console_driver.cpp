#include "console_driver.h"

#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <fitting/calctorvo.h>
#include <geometry/CqZolk_DLL.h>
#include <platform/files.h>
#include <platform/module.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <plugins/point_limit.h>
#include <plugins/zpplugin.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPoint.h>
#include <survey/TraceDebug.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text_table.h"

namespace console {
namespace {

constexpr const char* kTextFileName = "UKzolk.txt";
constexpr int kTextNumberWidth = 9;
// The slot of the base library's system values that holds the host API.
constexpr int kHostApiSlot = 2;

// The numbered texts of the process, installed as the host API once loaded.
// Empty until then: texts are read only from beside the program, never from
// whatever folder the program was started in.
IO_TextFromTextFile& TextTable() {
  static IO_TextFromTextFile table(nullptr, kTextNumberWidth);
  return table;
}

std::vector<void*>& PluginHandles() {
  static std::vector<void*> handles;
  return handles;
}

void Log(const char* text) { TraceDebug("\n[RealignConsole] %s", text); }

void Print(const Environment& environment, const char* text) {
  std::fputs(text, environment.out);
  std::fflush(environment.out);
}

// A failure that ends the run before the plug-in is called: its line on the
// output and in the log, then the log's closing empty line.
void PrintFatal(const Environment& environment, const std::string& what) {
  Print(environment, (what + "\n").c_str());
  Log(what.c_str());
  Log("");
}

// The point sort of the survey model: chains the points by nearest
// neighbour and removes those the chain does not reach. 0 when the points
// could not be put into track order (the list is then as it was read), else
// 1; an empty list has nothing to sort and goes on as it is.
int SortPoints(DT_Nodeliste* points) {
  CqMeasurePointSort sorter(nullptr);
  if (sorter.Sort(points, 1, 0) == 1) return 1;
  const int code = WINQDS00_ErrCode(-9999);
  if (code == CqMeasurePointSort::kEmptyList) return 1;
  TraceDebug("\n[RealignConsole] Sorting points failed with code %d", code);
  return 0;
}

bool IsCalcPlugin(void* module) {
  auto getName =
      reinterpret_cast<ZPPluginGetNameFn>(platform::ModuleSymbol(module, plugins::kGetName));
  auto getVersion =
      reinterpret_cast<ZPPluginGetVersionFn>(platform::ModuleSymbol(module, plugins::kGetVersion));
  if (!getName || !getVersion) return false;
  char name[plugins::kNameBufferSize] = {0};
  char version[plugins::kVersionBufferSize] = {0};
  getName(name, sizeof name);
  getVersion(version, sizeof version);
  return true;
}

// Hands the parameters and the points to the plug-in; false when one of its
// two functions is missing.
bool RunCalcPlugin(void* module, const RunParameters& parameters, DT_Nodeliste* points,
                   StrengListe* lines) {
  auto params =
      reinterpret_cast<ZPPluginParamsFn>(platform::ModuleSymbol(module, plugins::kParams));
  if (!params) Log("Fatal Error: Failed getting params function");
  auto analyze = reinterpret_cast<ZPPluginDoFn>(platform::ModuleSymbol(module, plugins::kDo));
  if (!analyze) Log("Fatal Error: Failed getting analyze function");
  if (!params || !analyze) return false;
  // Units code 1: metres.
  params(parameters.iterations, parameters.tolerance, parameters.minStraightLength,
         parameters.transitionRadiusLimit, 1);
  analyze(parameters.mode, points, lines);
  return true;
}

// The records joined by "\n", none after the last, written through a
// temporary file renamed over the old one so that no half-written result
// is ever left behind.
bool WriteResultFile(const std::string& name, StrengListe* records) {
  std::string data;
  for (int i = 0; i < records->Antall(); ++i) {
    if (i) data += '\n';
    data += static_cast<Streng*>(records->GetIndex(i))->Get();
  }
  return !name.empty() && platform::ReplaceFileContents(name.c_str(), data, true);
}

}  // namespace

int MostPointsOfTheFit() { return fitting::kTorvoUsablePoints; }

RunParameters ParseArguments(int argc, const char* const* argv) {
  RunParameters p;
  if (argc < 3) return p;
  p.pointFile = argv[1];
  p.resultFile = argv[2];
  if (argc > 3) p.iterations = platform::AtoI(argv[3]);
  if (argc > 4) p.tolerance = platform::AtoF(argv[4]);
  if (argc > 5) p.minStraightLength = platform::AtoF(argv[5]);
  if (argc > 6) p.transitionRadiusLimit = platform::AtoF(argv[6]);
  if (argc > 7) p.mode = platform::AtoI(argv[7]);
  return p;
}

int ReadPointFile(const char* name, DT_Nodeliste* points, bool* openFailed) {
  *openFailed = false;
  // Each line whole, however long: a line cut in pieces would make a point
  // of its tail.
  std::vector<std::string> lines;
  if (!name || !*name || !platform::ReadTextLines(name, &lines)) {
    *openFailed = true;
    return 0;
  }
  for (const std::string& line : lines) {
    double xyz[3];
    if (platform::ScanDoubles(line.c_str(), xyz, 3) < 3) continue;
    // The height is read and dropped: the plan fit works in x and y.
    points->LeggTil(new CqSporopPoint(xyz[0], xyz[1], 0.0, CString(), CString()));
  }
  return 1;
}

const std::vector<void*>& LoadedPlugins() { return PluginHandles(); }

std::vector<void*> LoadCalcPlugins(const std::string& folder) {
  std::vector<void*> accepted;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : platform::FilesWithSuffix(folder, platform::ModuleSuffix())) {
    void* module = platform::LoadModule((base + name).c_str());
    if (!module) {
      TraceDebug("\n[RealignConsole] %s", platform::LastModuleError().c_str());
      continue;
    }
    if (IsCalcPlugin(module)) {
      PluginHandles().push_back(module);
      accepted.push_back(module);
    } else {
      platform::FreeModule(module);
    }
  }
  return accepted;
}

int Run(int argc, const char* const* argv, const Environment& environment) {
  Log("Entering tmain()");
  Print(environment, "TORVO Calculation Console: Starting...\n");

  const std::string program =
      environment.executablePath.empty() ? platform::ExecutablePath() : environment.executablePath;
  if (program.empty()) {
    Print(environment, "Fatal Error: GetModuleHandle failed\n");
    Log("Fatal Error: GetModuleHandle failed");
    Log("DONE");
    Log("");
    return kExitNoModule;
  }
  Log("Module handle ok");
  const std::string folder = platform::FolderOf(program);

  Log("Processing arguments...");
  const RunParameters parameters = ParseArguments(argc, argv);

  Log("Setting TS IO file...");
  const std::string textFile = folder + kTextFileName;
  if (!platform::PathExists(textFile.c_str())) {
    const std::string text = "Missing format file:\n" + textFile;
    platform::MessageBox(text.c_str(), "RealignConsole", 0);
    return kExitNoTextFile;
  }
  TextTable().Load(textFile.c_str(), kTextNumberWidth);
  WINQDS01_SetSystemLong(kHostApiSlot, reinterpret_cast<intptr_t>(&TextTable()));

  DT_Nodeliste points(1);
  bool openFailed = false;
  if (!ReadPointFile(parameters.pointFile.c_str(), &points, &openFailed)) {
    PrintFatal(environment, openFailed ? "Fatal Error: Could not open input data file"
                                       : "Fatal Error: Failed reading input file");
    return kExitDone;
  }
  Log("Reading input file done ok");

  TraceDebug("\n[RealignConsole] Number of points:%d", points.Antall());
  // The fit would take the first points and leave the rest of the survey
  // out without a word: better to say so at once than to work for a result
  // that misses most of the track.
  const std::string refusal = plugins::PointLimitRefusal(points.Antall(), MostPointsOfTheFit());
  if (!refusal.empty()) {
    PrintFatal(environment, "Fatal Error: " + refusal);
    return kExitTooManyPoints;
  }
  Log("Sorting points...");
  if (!SortPoints(&points)) {
    // Fitting the points in the order they were read would give a track
    // that zigzags through the survey: better no result than that one.
    PrintFatal(environment, "Fatal Error: Sorting points failed");
    return kExitSortFailed;
  }

  Log("Getting calc plugins...");
  const std::vector<void*> accepted = LoadCalcPlugins(folder + plugins::kPluginFolder);
  if (accepted.empty()) {
    Print(environment, "Fatal Error: Failed getting calc plugins\n");
    Log("DONE");
    Log("");
    return kExitDone;
  }

  Log("Analyzing...");
  StrengListe records(1);
  // The first plug-in accepted is the one that fits; the others stay loaded.
  if (!RunCalcPlugin(accepted.front(), parameters, &points, &records)) {
    Log("Fatal Error: Analyzing points failed");
    Log("");
    return kExitDone;
  }

  StrengListe results(1), report(1);
  {
    CqZolk_DLL engine;
    engine.InputLines(&records);
    engine.ResultLines(&results);
    engine.ReportLines(&report);
    Log("Calculation using ZOLK...");
    const int good = engine.Run();
    if (good == 1 && results.Antall() > 0) {
      Log("Writing result...");
      // Said on the output as the other fatal errors are: the trace is off
      // unless asked for, and a run that ends with code 0 and no word would
      // pass for one that wrote its result.
      if (!WriteResultFile(parameters.resultFile, &results)) {
        Print(environment, "Fatal Error: Could not write resultfile\n");
        Log("Fatal Error: Could not write resultfile");
      }
    } else {
      Log("Fatal Error: ZOLK Calculation failed");
    }
  }
  Log("DONE");
  Log("");
  return kExitDone;
}

}  // namespace console
