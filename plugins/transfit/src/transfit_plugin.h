#pragma once
// TransFitPlug's state and run: the straights-and-radii engine over the
// measured points, once or over a series of tolerances, every run checked
// through the alignment calculation engine; the run with the smallest sum of
// offsets is handed to the caller.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>

#include <string>
#include <vector>

#include "torvo_adapter.h"
#include "transfit_config.h"

namespace plugins {

constexpr const char* kTransFitName = "Regression with transition curves";
constexpr const char* kTransFitVersion = "1.1";
// Room for the run records: iterations may be 0 to kMaxRuns - 1.
constexpr int kMaxRuns = 2000;
// The best sum before any run was good.
constexpr double kNoBestSum = 999999999999.9;

struct TransFitState {
  CConfigDlg config;
  int forceConfig = 0;
  int hasBeenConfigured = 0;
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
  // Per run, in order: its tolerance, its result and its progress text.
  std::vector<double> tolerances;
  std::vector<double> results;
  std::vector<std::string> progressTexts;
  std::string closingText;
};

// The body of ZPPluginDo.
TransFitOutcome RunTransFit(int silent, DT_Nodeliste* points, StrengListe* lines);

}  // namespace plugins
