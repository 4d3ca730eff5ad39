#include "transfit_plugin.h"

#include <base/DT_DoubleListe.h>
#include <base/DT_Punkt.h>
#include <fitting/calctorvo.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <platform/trace.h>
#include <plugins/evaluate_run.h>
#include <plugins/plugin_dump.h>
#include <plugins/survey_refusal.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "progress_terminal.h"
#include "progress_window.h"
#include "transfit_texts.h"

namespace plugins {
namespace {

// The engine arguments of every run: plan mode, no listing file, stations
// from 0.
constexpr int kPlanMode = 1;
constexpr const char* kNoListing = " ";
// More runs side by side than this are never made, whatever the setting.
constexpr int kMostThreads = 256;
// How often the calling thread looks at the progress window while it waits
// for the runs of other threads.
constexpr std::chrono::milliseconds kPumpInterval{50};

RunMadeObserver& RunMade() {
  static RunMadeObserver observer;
  return observer;
}

// What one run of the series gave.
struct RunRecord {
  std::unique_ptr<StrengListe> lines;
  std::vector<double> offsets;  // signed offset of every placed point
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

using PointCoordinates = std::vector<std::array<double, 3>>;

// The points' coordinates, read on the calling thread (reading moves the
// list's cursor), from which each worker makes a list of its own.
PointCoordinates CoordinatesOf(DT_Nodeliste* points) {
  PointCoordinates coordinates;
  if (!points) return coordinates;
  coordinates.reserve(static_cast<std::size_t>(points->Antall()));
  for (HovedObjekt* o = points->AktiverForste(); o != nullptr; o = points->AktiverNeste()) {
    DT_Punkt* point = static_cast<DT_Punkt*>(o);
    coordinates.push_back({(*point)[0], (*point)[1], (*point)[2]});
  }
  return coordinates;
}

// A list of its own for a thread: every run moves the list's cursor.
std::unique_ptr<DT_Nodeliste> PointList(const PointCoordinates& coordinates) {
  auto list = std::make_unique<DT_Nodeliste>(1);
  for (const std::array<double, 3>& c : coordinates) list->LeggTil(new DT_Punkt(c[0], c[1], c[2]));
  return list;
}

// Makes runs on one thread. The engine calls back the object made last on
// the thread that runs it, so each thread makes its own adapter, and it
// runs over a point list that no other thread moves through.
class RunMaker {
 public:
  RunMaker(DT_Nodeliste* points, const CConfigDlg& p)
      : points_(points),
        minStraight_(p.minStraightLength),
        radiusLimit_(p.transitions ? p.radiusLimit : 0.0) {}

  void Make(double tolerance, RunRecord& run) {
    double minStraight = minStraight_, startStation = 0.0, radiusLimit = radiusLimit_;
    int count = 0, status = 0;
    adapter_.Run(points_, kPlanMode, kNoListing, &minStraight, &tolerance, &startStation,
                 &radiusLimit, &count, &status);
    double sum = 0.0;
    run.result =
        EvaluateRun(adapter_.Lines(), points_, &sum, &minStraight, nullptr, nullptr, run.offsets);
    run.lines = std::make_unique<StrengListe>(1);
    CopyLines(adapter_.Lines(), run.lines.get());
    adapter_.Lines()->SlettAlleIListen(1);
  }

 private:
  CqTorvoAdapter adapter_;
  DT_Nodeliste* points_;
  double minStraight_, radiusLimit_;
};

// Who makes which run of first..last. Runs are taken in order; the last run
// is the calling thread's, taken when no other is left, so that on that
// thread GetElemCoord answers for the series' last run, as when one thread
// made them all. Once stopped, no run is taken.
class RunQueue {
 public:
  RunQueue(int first, int last) : next_(first), last_(last), done_(last >= first ? last + 1 : 0) {}

  bool TakeForWorker(int& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || next_ >= last_) return false;
    run = next_++;
    return true;
  }
  bool TakeForCaller(int& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || next_ > last_) return false;
    run = next_++;
    return true;
  }
  // A run is made: the observer is told on the thread that made it, then
  // the run counts as made.
  void Done(int run) {
    if (RunMade()) RunMade()(run);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[static_cast<std::size_t>(run)] = true;
    }
    changed_.notify_all();
  }
  bool IsDone(int run) {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_[static_cast<std::size_t>(run)];
  }
  // Waits until the run is made, at most a while.
  bool WaitFor(int run, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, most, [&] { return done_[static_cast<std::size_t>(run)]; });
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_, last_;
  std::vector<bool> done_;
  bool stopped_ = false;
};

}  // namespace

RunMadeObserver SetRunMadeObserver(RunMadeObserver observer) {
  return std::exchange(RunMade(), std::move(observer));
}

int SeriesThreadCount(int runs) {
  int threads = platform::ProcessorCount();
  const std::string setting = platform::EnvironmentValue(kThreadsSetting);
  if (!setting.empty()) {
    const char* end = nullptr;
    const long value = platform::ParseLong(setting.c_str(), &end);
    if (end != setting.c_str() && *end == '\0' && value >= 1)
      threads = value > kMostThreads ? kMostThreads : static_cast<int>(value);
    else
      platform::TraceF("TransFitPlug: %s=%s is no whole number from 1 up; %d threads are used",
                       kThreadsSetting, setting.c_str(), threads);
  }
  if (threads > kMostThreads) threads = kMostThreads;
  if (runs >= 1 && threads > runs) threads = runs;
  return threads < 1 ? 1 : threads;
}

TransFitState& TransFit() {
  static TransFitState state;
  return state;
}

TransFitOutcome RunTransFit(int silent, DT_Nodeliste* points, StrengListe* lines) {
  TransFitState& state = TransFit();
  TransFitOutcome outcome;
  if (state.forceConfig == 1 && !state.hasBeenConfigured) return outcome;
  // A survey larger than the engine takes is refused before any run: the
  // engine would fit its first points and leave the rest of the track out.
  outcome.closingText =
      RefuseLargerSurvey(kTransFitDeliverable, silent, points, fitting::kTorvoUsablePoints, lines);
  if (!outcome.closingText.empty()) return outcome;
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
  TerminalProgress terminal;
  if (!silent) {
    progress = std::make_unique<CProgressWnd>(LoadText(kTextCalculating, units).c_str());
    progress->GoModal(LoadText(kTextCalculating, units).c_str());
    progress->SetRange(0, p.iterate ? p.iterations : 1, 1);
    progress->SetText(LoadText(kTextAnalyzing, units).c_str());
    terminal.Draw(*progress);
  }

  // Every run's tolerance, summed up step by step as the series always did,
  // so that each run gets the same tolerance on whichever thread it runs.
  std::vector<double> tolerances(runs.size(), 0.0);
  {
    double tolerance = p.iterate ? 0.0 : p.tolerance;
    const double step = p.iterations != 0 ? p.tolerance / p.iterations : 0.0;
    for (int i = first; i <= last; ++i) {
      if (p.iterate) tolerance += step;
      tolerances[static_cast<std::size_t>(i)] = tolerance;
    }
  }

  // Whole runs go side by side on worker threads, each over a point list of
  // its own; the calling thread makes runs too and hands the runs over in
  // run order, so that the best run, the progress texts and the outcome are
  // those of one thread making every run in turn.
  RunQueue queue(first, last);
  std::vector<std::thread> workers;
  const int threads = last >= first ? SeriesThreadCount(last - first + 1) : 1;
  // Each worker makes its list itself, so that none waits for the others'.
  const PointCoordinates coordinates = threads > 1 ? CoordinatesOf(points) : PointCoordinates();
  const bool hasPoints = points != nullptr;
  for (int w = 1; w < threads; ++w) {
    try {
      workers.emplace_back([&queue, &runs, &tolerances, &p, &coordinates, hasPoints] {
        std::unique_ptr<DT_Nodeliste> own = hasPoints ? PointList(coordinates) : nullptr;
        RunMaker maker(own.get(), p);
        int i = 0;
        while (queue.TakeForWorker(i)) {
          maker.Make(tolerances[static_cast<std::size_t>(i)], runs[static_cast<std::size_t>(i)]);
          queue.Done(i);
        }
      });
    } catch (const std::system_error&) {
      // No more threads to be had: the runs are shared among those there are.
      platform::TraceF("TransFitPlug: %d of %d threads could be started", w, threads);
      break;
    }
  }

  RunMaker maker(points, p);
  std::unique_ptr<RunRecord> best;
  for (int handed = first; handed <= last;) {
    const std::size_t h = static_cast<std::size_t>(handed);
    if (queue.IsDone(handed)) {
      RunRecord& run = runs[h];
      const double tolerance = tolerances[h];
      const double result = run.result;
      ++outcome.runs;
      std::vector<std::string>& runLines = outcome.runLines.emplace_back();
      for (int k = 0; run.lines && k < run.lines->Antall(); ++k)
        runLines.emplace_back(static_cast<Streng*>(run.lines->GetIndex(k))->Get());
      // A run whose points lie exactly on the alignment (sum 0) is as good a
      // result as any; an equal sum keeps the earlier run.
      if (result >= 0.0 && result < outcome.bestSum) {
        outcome.bestIndex = handed;
        outcome.bestSum = result;
        outcome.bestTolerance = tolerance;
        best = std::make_unique<RunRecord>(std::move(run));
      }
      run = RunRecord();

      const std::string runText = RunText(result, units);
      std::string progressText =
          p.iterate
              ? platform::FormatString(LoadText(kTextIterationResult, units).c_str(), handed + 1,
                                       ShownLength(tolerance, units), runText.c_str(),
                                       ShownLength(outcome.bestSum, units),
                                       ShownLength(outcome.bestTolerance, units))
              : platform::FormatString(LoadText(kTextAnalyzeResult, units).c_str(),
                                       ShownLength(tolerance, units), ShownLength(result, units),
                                       ShownLength(outcome.bestSum, units),
                                       ShownLength(outcome.bestTolerance, units));
      outcome.tolerances.push_back(tolerance);
      outcome.results.push_back(result);
      outcome.progressTexts.push_back(progressText);
      if (progress) {
        progress->SetText(progressText.c_str());
        progress->StepIt();
        terminal.Draw(*progress);
      }
      ++handed;
      continue;
    }
    if (progress) {
      progress->PeekAndPump(true);
      if (progress->Cancelled()) break;
    }
    int i = 0;
    if (queue.TakeForCaller(i)) {
      maker.Make(tolerances[static_cast<std::size_t>(i)], runs[static_cast<std::size_t>(i)]);
      queue.Done(i);
    } else {
      queue.WaitFor(handed, kPumpInterval);
    }
  }
  // A cancel stops the workers taking runs; the runs they are making end
  // and are not handed over.
  queue.Stop();
  for (std::thread& worker : workers) worker.join();
  terminal.Finish();

  if (lines) {
    lines->SlettAlleIListen(1);
    if (best) CopyLines(best->lines.get(), lines);
  }
  if (progress && !progress->Cancelled()) progress->DestroyWindow();

  // Dump: the chosen run's offsets in millimetres and their statistics.
  DT_DoubleListe bestOffsets(1);
  if (best)
    for (double offset : best->offsets) bestOffsets.LeggTil(new DT_Double(offset));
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
