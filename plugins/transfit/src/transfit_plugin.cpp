#include "transfit_plugin.h"

#include <base/DT_DoubleListe.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/trace.h>
#include <plugins/evaluate_run.h>
#include <plugins/plugin_dump.h>

#include <memory>
#include <vector>

#include "progress_window.h"
#include "transfit_texts.h"

namespace plugins {
namespace {

// The engine arguments of every run: plan mode, no listing file, stations
// from 0.
constexpr int kPlanMode = 1;
constexpr const char* kNoListing = " ";

struct RunRecord {
  std::unique_ptr<StrengListe> lines;
  double result = 0.0;
};

std::string RunText(double result, int units) {
  if (result <= kRunShortStraight) return LoadText(kTextShortStraight, units);
  if (result <= kRunTooFewPlaced) return LoadText(kTextTooFewPoints, units);
  if (result <= kRunEngineFailed) return LoadText(kTextEngineFailed, units);
  return platform::FormatString(LoadText(kTextSumOffset, units).c_str(),
                                ShownLength(result, units));
}

void CopyLines(StrengListe* from, StrengListe* to) {
  for (int i = 0; i < from->Antall(); ++i)
    to->LeggTilStreng(static_cast<Streng*>(from->GetIndex(i))->Get());
}

}  // namespace

TransFitState& TransFit() {
  static TransFitState state;
  return state;
}

TransFitOutcome RunTransFit(int silent, DT_Nodeliste* points, StrengListe* lines) {
  TransFitState& state = TransFit();
  TransFitOutcome outcome;
  if (state.forceConfig == 1 && !state.hasBeenConfigured) return outcome;
  const CConfigDlg& p = state.config;
  const int units = p.units;

  // Iterations outside the run records' room give no run at all.
  const bool validIterations = p.iterations >= 0 && p.iterations < kMaxRuns;
  const int first = p.iterate ? 0 : p.iterations;
  const int last = validIterations ? p.iterations : first - 1;
  std::vector<RunRecord> runs(validIterations ? static_cast<std::size_t>(p.iterations) + 1 : 0);
  if (!validIterations)
    platform::TraceF("TransFitPlug: %d iterations lie outside 0 to %d; nothing is run",
                     p.iterations, kMaxRuns - 1);

  std::unique_ptr<CProgressWnd> progress;
  if (!silent) {
    progress = std::make_unique<CProgressWnd>(LoadText(kTextCalculating, units).c_str());
    progress->GoModal(LoadText(kTextCalculating, units).c_str());
    progress->SetRange(0, p.iterate ? p.iterations : 1, 1);
    progress->SetText(LoadText(kTextAnalyzing, units).c_str());
  }

  double minStraight = p.minStraightLength;
  double tolerance = p.iterate ? 0.0 : p.tolerance;
  const double step = p.iterations != 0 ? p.tolerance / p.iterations : 0.0;
  double startStation = 0.0;
  double radiusLimit = p.transitions ? p.radiusLimit : 0.0;
  DT_DoubleListe currentOffsets(1), bestOffsets(1);

  for (int i = first; i <= last; ++i) {
    if (progress) {
      progress->PeekAndPump(true);
      if (progress->Cancelled()) break;
    }
    if (p.iterate) tolerance += step;
    int count = 0, status = 0;
    state.adapter.Run(points, kPlanMode, kNoListing, &minStraight, &tolerance, &startStation,
                      &radiusLimit, &count, &status);
    currentOffsets.SlettAlleIListen(1);
    double sum = 0.0;
    const double result = EvaluateRun(state.adapter.Lines(), points, &sum, &minStraight, nullptr,
                                      nullptr, &currentOffsets);
    RunRecord& run = runs[static_cast<std::size_t>(i)];
    run.result = result;
    ++outcome.runs;
    // A run whose points lie exactly on the alignment (sum 0) is as good a
    // result as any; an equal sum keeps the earlier run.
    if (result >= 0.0 && result < outcome.bestSum) {
      outcome.bestIndex = i;
      outcome.bestSum = result;
      outcome.bestTolerance = tolerance;
      bestOffsets.SlettAlleIListen(1);
      for (int k = 0; k < currentOffsets.Antall(); ++k)
        bestOffsets.LeggTil(
            new DT_Double(static_cast<DT_Double*>(currentOffsets.GetIndex(k))->Get()));
    }
    run.lines = std::make_unique<StrengListe>(1);
    CopyLines(state.adapter.Lines(), run.lines.get());
    state.adapter.Lines()->SlettAlleIListen(1);

    const std::string runText = RunText(result, units);
    std::string progressText =
        p.iterate ? platform::FormatString(LoadText(kTextIterationResult, units).c_str(), i + 1,
                                           ShownLength(tolerance, units), runText.c_str(),
                                           ShownLength(outcome.bestSum, units),
                                           ShownLength(outcome.bestTolerance, units))
                  : platform::FormatString(
                        LoadText(kTextAnalyzeResult, units).c_str(), ShownLength(tolerance, units),
                        ShownLength(result, units), ShownLength(outcome.bestSum, units),
                        ShownLength(outcome.bestTolerance, units));
    outcome.tolerances.push_back(tolerance);
    outcome.results.push_back(result);
    outcome.progressTexts.push_back(progressText);
    if (progress) {
      progress->SetText(progressText.c_str());
      progress->StepIt();
    }
  }

  if (lines) {
    lines->SlettAlleIListen(1);
    if (outcome.bestIndex >= 0)
      CopyLines(runs[static_cast<std::size_t>(outcome.bestIndex)].lines.get(), lines);
  }
  state.adapter.Lines()->SlettAlleIListen(1);
  if (progress && !progress->Cancelled()) progress->DestroyWindow();

  // Dump: the chosen run's offsets in millimetres and their statistics.
  const OffsetStatistics stats = DumpOffsets("TORVO", &bestOffsets, outcome.bestSum);

  if (p.iterate && outcome.bestIndex >= 0)
    outcome.closingText = platform::FormatString(
        LoadText(kTextFinalIterated, units).c_str(), ShownLength(outcome.bestTolerance, units),
        ShownLength(outcome.bestSum, units), ShownLength(stats.stdDev, units), stats.coeffVar);
  else if (outcome.bestIndex >= 0)
    outcome.closingText = platform::FormatString(
        LoadText(kTextFinalBest, units).c_str(), ShownLength(outcome.bestTolerance, units),
        ShownLength(outcome.bestSum, units), ShownLength(stats.stdDev, units), stats.coeffVar);
  else
    outcome.closingText = LoadText(kTextNoResult, units);

  if (!silent)
    platform::MessageBox(outcome.closingText.c_str(), LoadText(kTextFinished, units).c_str(), 0);
  platform::Trace("\nDONE");
  return outcome;
}

}  // namespace plugins
