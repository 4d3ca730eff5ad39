#pragma once
// TransFitPlug's state and run: the straights-and-radii engine over the
// measured points, once or over a series of tolerances, every run checked
// through the alignment calculation engine; the run with the smallest sum of
// offsets is handed to the caller.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>

#include <functional>
#include <string>
#include <vector>

#include "torvo_adapter.h"
#include "transfit_config.h"

namespace plugins {

constexpr const char* kTransFitName = "Regression with transition curves";
constexpr const char* kTransFitVersion = "1.1";
// The plug-in as its trace lines and error boxes name it.
constexpr const char* kTransFitDeliverable = "TransFitPlug";
// Room for the run records: iterations may be 0 to kMaxRuns - 1.
constexpr int kMaxRuns = 2000;
// The best sum before any run was good.
constexpr double kNoBestSum = 999999999999.9;

// The environment variable that sets how many runs of the series go side
// by side (a whole number from 1 up; 1 makes them one after another on the
// calling thread). Unset: one per processor.
constexpr const char* kThreadsSetting = "TESSMAR_THREADS";

struct TransFitState {
  CConfigDlg config;
  int forceConfig = 0;
  int hasBeenConfigured = 0;
  // Answers GetElemCoord: the element ends of the last run made on the
  // calling thread (the series' last run). The runs themselves are made
  // through adapters of the threads that make them.
  CqTorvoAdapter adapter;
};

// The plug-in's state, made at load and kept until unload.
TransFitState& TransFit();

// What a call of ZPPluginDo found, for its callers and tests.
struct TransFitOutcome {
  int bestIndex = -1;
  double bestSum = kNoBestSum;
  double bestTolerance = 0.0;
  int runs = 0;
  // Per run handed over, in run order: its tolerance, its result, its
  // progress text and its record lines.
  std::vector<double> tolerances;
  std::vector<double> results;
  std::vector<std::string> progressTexts;
  std::vector<std::vector<std::string>> runLines;
  std::string closingText;
};

// How many threads make the runs of a series of runs: kThreadsSetting, or
// the processors when it is unset or no whole number from 1 up; never more
// than there are runs.
int SeriesThreadCount(int runs);

// Told on the thread that made a run of the series, after making it and
// before the run counts as made, so before it can be handed over. Tests hold
// runs back there to put a cancel at a chosen point of the series. Set it
// before a series starts; an empty one (the default) does nothing. Returns
// the previous one.
using RunMadeObserver = std::function<void(int run)>;
RunMadeObserver SetRunMadeObserver(RunMadeObserver observer);

// The body of ZPPluginDo. A list of more points than the engine takes
// (fitting::kTorvoUsablePoints) is refused before any run: no line, and the
// closing text says why.
TransFitOutcome RunTransFit(int silent, DT_Nodeliste* points, StrengListe* lines);

}  // namespace plugins
