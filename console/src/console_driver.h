#pragma once
// The console calculation: one invocation reads measured track points from a
// text file, sorts them along the track, lets the first calculation plug-in
// beside the program fit elements to them, runs the alignment calculation
// engine over the plug-in's records and writes the engine's result records.
#include <cstdio>
#include <string>
#include <vector>

class DT_Nodeliste;

namespace console {

// The run parameters, each replaced by a command-line argument when given.
struct RunParameters {
  std::string pointFile;
  std::string resultFile;
  int iterations = 100;
  double tolerance = 5.0;           // maximum error tolerance, metres
  double minStraightLength = 50.0;  // metres
  double transitionRadiusLimit = 500.0;
  int mode = 0;
};

// Exit codes of the program.
enum ExitCode {
  kExitDone = 0,
  kExitNoModule = 1,
  kExitNoTextFile = 2,
  kExitSortFailed = 3,
  kExitTooManyPoints = 4,  // more points than the fit takes: nothing is done
};

// The most points the fit of the first plug-in, the transition-curve
// plug-in's straights-and-radii engine, takes. A survey with more is refused
// before the points are sorted.
int MostPointsOfTheFit();

// Where the program lives and where its standard output goes; tests give a
// folder of their own in place of the program's.
struct Environment {
  std::string executablePath;  // empty: the running program
  std::FILE* out = stdout;
};

// Arguments are taken only when at least the two file names are given;
// missing trailing ones keep their defaults.
RunParameters ParseArguments(int argc, const char* const* argv);

// Appends a CqSporopPoint (x, y, 0) for every line of the file that reads as
// three numbers. 0 when the file cannot be opened (*openFailed set) or read.
int ReadPointFile(const char* name, DT_Nodeliste* points, bool* openFailed);

// The accepted plug-ins' module handles, in the order they were accepted.
// Accepted plug-ins stay loaded until the process ends.
const std::vector<void*>& LoadedPlugins();
// Loads every module in folder (sorted by name, without changing the current
// folder) and keeps those that export the name and version functions.
// Returns the modules accepted by this call, in order.
std::vector<void*> LoadCalcPlugins(const std::string& folder);

// The whole run; returns the program's exit code.
int Run(int argc, const char* const* argv, const Environment& environment);

}  // namespace console
