#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <engine/testing/zolk_engine.h>
#include <fitting/calctorvo.h>
#include <gtest/gtest.h>
#include <platform/dialog.h>
#include <platform/process.h>
#include <plugins/testing/plugin_fixture.h>
#include <plugins/zpplugin.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>
#include <testsupport/host_api.h>
#include <testsupport/scoped_env.h>
#include <testsupport/survey_generator.h>

#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <string>

#include "progress_window.h"
#include "transfit_plugin.h"

namespace {

class TransFit : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts);
    plugins::CConfigDlg& p = plugins::TransFit().config;
    p.transitions = 1;
    p.iterate = 0;
    p.tolerance = 5.0;
    p.minStraightLength = 50.0;
    p.radiusLimit = 500.0;
    p.iterations = 100;
    p.units = 1;
    plugins::TransFit().hasBeenConfigured = 0;
  }
  static void Survey(DT_Nodeliste* points) { plugins_testing::Survey(points, 0.003, 11); }
  testsupport::CapturingHost host;
  testsupport::CaptureMessageBox boxes;
};

// A series of 21 runs with its window, four at a time.
class TransFitOnFourThreads : public TransFit {
 protected:
  void SetUp() override {
    TransFit::SetUp();
    ZPPluginParams(20, 5.0, 50.0, 500.0, 1);
    Survey(&points_);
  }
  DT_Nodeliste points_{1};
  testsupport::ScopedEnv threads_{plugins::kThreadsSetting, "4"};
  testsupport::EnvFolder registry_{"TESSMAR_REGISTRY_DIR"};
  testsupport::EnvFolder state_{"XDG_STATE_HOME"};
};

using plugins_testing::Lines;

}  // namespace

TEST_F(TransFit, ParametersSwitchIterationOnButNeverOff) {
  plugins::CConfigDlg& p = plugins::TransFit().config;
  ZPPluginParams(5, 2.0, 30.0, 0.0, 0);
  EXPECT_EQ(p.iterate, 1);
  EXPECT_EQ(p.transitions, 0);  // radius limit 0: no transitions
  EXPECT_EQ(p.radiusLimit, 0.0);
  EXPECT_EQ(p.units, 1);  // units 0 keep the code
  ZPPluginParams(1, 2.0, 30.0, 300.0, -1);
  EXPECT_EQ(p.iterate, 1);
  EXPECT_EQ(p.transitions, 1);
  EXPECT_EQ(p.units, 1);
  ZPPluginParams(1, 2.0, 30.0, 300.0, 2);
  EXPECT_EQ(p.units, 2);
}

TEST_F(TransFit, NameAndVersionAreAlwaysTerminated) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  ZPPluginGetName(buffer, 10);
  EXPECT_STREQ(buffer, "Regressio");
  ZPPluginGetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Regression with transition curv");
  ZPPluginGetVersion(buffer, 20);
  EXPECT_STREQ(buffer, "1.1");
  ZPPluginGetName(nullptr, 10);  // nothing happens
}

TEST_F(TransFit, ConfigurationCancelKeepsEverything) {
  auto previous = platform::SetDialogRunner([](platform::Dialog& d) {
    d.OnInitDialog();
    EXPECT_EQ(d.Caption(), "Config Regression with transition curves 1.1");
    EXPECT_TRUE(d.Control(plugins::kRadiusLimitEdit)->enabled);
    EXPECT_FALSE(d.Control(plugins::kIterationsEdit)->enabled);
    d.OnCommand(plugins::kTransitionsCheck);
    EXPECT_FALSE(d.Control(plugins::kRadiusLimitEdit)->enabled);
    d.Control(plugins::kToleranceEdit)->text = "0.0005";  // refused on OK
    d.OnCommand(platform::kIdOk);
    EXPECT_FALSE(d.Ended());
    d.OnCancel();
    return d.Result();
  });
  ZPPluginConfig();
  platform::SetDialogRunner(previous);
  EXPECT_EQ(ZPPluginHasBeenConfig(), 0);
  EXPECT_EQ(plugins::TransFit().config.tolerance, 5.0);
  EXPECT_EQ(plugins::TransFit().config.transitions, 1);

  // The default runner accepts the values as they are.
  ZPPluginConfig();
  EXPECT_EQ(ZPPluginHasBeenConfig(), 1);
  EXPECT_EQ(ZPPluginForceConfig(), 0);
}

TEST_F(TransFit, IterationRunsTheToleranceSeries) {
  ZPPluginParams(4, 5.0, 50.0, 500.0, 1);
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe lines(1);
  plugins::TransFitOutcome o = plugins::RunTransFit(1, &points, &lines);
  ASSERT_EQ(o.runs, 5);
  const double expected[] = {1.25, 2.5, 3.75, 5.0, 6.25};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(o.tolerances[i], expected[i], 1e-12);
    EXPECT_EQ(o.progressTexts[i].rfind("Result from iteration: " + std::to_string(i + 1) + "\n", 0),
              0u);
  }
  ASSERT_GE(o.bestIndex, 0);
  EXPECT_GT(lines.Antall(), 0);
  EXPECT_EQ(o.closingText.rfind("Analyze result:\nTolerance used=", 0), 0u) << o.closingText;
  // An equal sum keeps the earlier run.
  for (int i = 0; i < o.bestIndex; ++i)
    EXPECT_FALSE(o.results[i] >= 0 && o.results[i] <= o.bestSum);
  EXPECT_TRUE(boxes.Boxes().empty());  // silent
}

TEST_F(TransFit, SingleRunIsStoredAtTheIterationCount) {
  DT_Nodeliste points(1);
  Survey(&points);
  for (int iterations : {100, 0}) {
    SCOPED_TRACE(iterations);
    plugins::TransFit().config.iterations = iterations;
    StrengListe lines(1);
    plugins::TransFitOutcome o = plugins::RunTransFit(1, &points, &lines);
    EXPECT_EQ(o.runs, 1);
    EXPECT_EQ(o.bestIndex, iterations);
    EXPECT_NEAR(o.tolerances[0], 5.0, 1e-12);
    // A good only run gives the final result, also when it is run 0.
    EXPECT_EQ(o.closingText.rfind("Final analyze result:\nBest result", 0), 0u) << o.closingText;
    EXPECT_EQ(o.progressTexts[0].rfind("Result from analyze:\nTolerance:   5.000m\n", 0), 0u)
        << o.progressTexts[0];
  }
}

TEST_F(TransFit, IterationsOutsideTheRunRecordsRunNothing) {
  DT_Nodeliste points(1);
  Survey(&points);
  for (int iterations : {-1, plugins::kMaxRuns}) {
    SCOPED_TRACE(iterations);
    plugins::TransFit().config.iterations = iterations;
    StrengListe lines(1);
    lines.LeggTilStreng("stale");
    plugins::TransFitOutcome o = plugins::RunTransFit(1, &points, &lines);
    EXPECT_EQ(o.runs, 0);
    EXPECT_EQ(lines.Antall(), 0);
    EXPECT_EQ(o.closingText.rfind("Final analyze result:\nCould not find", 0), 0u);
  }
}

TEST_F(TransFit, FeetShowConvertedLengths) {
  plugins::TransFit().config.units = 2;
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe lines(1);
  plugins::TransFitOutcome o = plugins::RunTransFit(1, &points, &lines);
  ASSERT_GE(o.bestIndex, 0);
  // Tolerance 5 m is 16.404 ft.
  EXPECT_EQ(o.progressTexts[0].rfind("Result from analyze:\nTolerance:  16.404ft\n", 0), 0u)
      << o.progressTexts[0];
}

TEST_F(TransFit, WindowAndSilenceGiveTheSameRecordsAndACancelKeepsTheBest) {
  ZPPluginParams(4, 5.0, 50.0, 500.0, 1);
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe silent(1), shown(1);
  ZPPluginDo(1, &points, &silent);
  EXPECT_TRUE(boxes.Boxes().empty());
  ZPPluginDo(0, &points, &shown);
  EXPECT_EQ(Lines(silent), Lines(shown));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Calculation finished!");

  // Cancel with the Cancel button before the third run: two runs, the best
  // of them still handed over (one run after another: the window is pumped
  // once before each).
  testsupport::ScopedEnv sequential(plugins::kThreadsSetting, "1");
  int pumps = 0;
  auto previous = plugins::CProgressWnd::SetInputSource([&](plugins::CProgressWnd&) {
    return ++pumps == 3
               ? std::vector<
                     plugins::CProgressWnd::Input>{plugins::CProgressWnd::Input::kCancelClick}
               : std::vector<plugins::CProgressWnd::Input>{};
  });
  StrengListe cancelled(1);
  plugins::TransFitOutcome o = plugins::RunTransFit(0, &points, &cancelled);
  plugins::CProgressWnd::SetInputSource(previous);
  EXPECT_EQ(o.runs, 2);
  if (o.bestIndex >= 0) {
    EXPECT_GT(cancelled.Antall(), 0);
  }
}

// With runs side by side, a cancel seen before any run was handed over hands
// over none, even though the workers go on making the runs they had taken:
// no lines, no best. Every run is held back until the window has been
// pumped once, so that the cancel comes first on any scheduler.
TEST_F(TransFitOnFourThreads, CancelOnSeveralThreadsHandsOverNoRunMadeAfterIt) {
  std::promise<void> pumped;
  std::shared_future<void> windowPumped = pumped.get_future().share();
  bool firstPump = true;
  auto previousInput = plugins::CProgressWnd::SetInputSource([&](plugins::CProgressWnd&) {
    if (firstPump) pumped.set_value();
    firstPump = false;
    return std::vector<plugins::CProgressWnd::Input>{plugins::CProgressWnd::Input::kCancelClick};
  });
  auto previousObserver = plugins::SetRunMadeObserver([windowPumped](int) { windowPumped.wait(); });
  StrengListe cancelled(1);
  cancelled.LeggTilStreng("stale");
  plugins::TransFitOutcome o = plugins::RunTransFit(0, &points_, &cancelled);
  plugins::SetRunMadeObserver(previousObserver);
  plugins::CProgressWnd::SetInputSource(previousInput);
  EXPECT_EQ(o.runs, 0);
  EXPECT_EQ(o.bestIndex, -1);
  EXPECT_EQ(cancelled.Antall(), 0);
}

// A cancel later in a series on several threads: whatever the threads made
// by then, only runs made before the cancel was seen are handed over, in run
// order from the first, and the caller gets the lines of the best of them.
TEST_F(TransFitOnFourThreads, CancelOnSeveralThreadsKeepsTheBestRunHandedOverBeforeIt) {
  std::mutex mutex;
  std::set<int> made, madeBeforeCancel;
  int pumps = 0;
  auto previousInput = plugins::CProgressWnd::SetInputSource([&](plugins::CProgressWnd&) {
    if (++pumps < 3) return std::vector<plugins::CProgressWnd::Input>{};
    std::lock_guard<std::mutex> lock(mutex);
    madeBeforeCancel = made;
    return std::vector<plugins::CProgressWnd::Input>{plugins::CProgressWnd::Input::kCancelClick};
  });
  auto previousObserver = plugins::SetRunMadeObserver([&](int run) {
    std::lock_guard<std::mutex> lock(mutex);
    made.insert(run);
  });
  StrengListe cancelled(1);
  plugins::TransFitOutcome o = plugins::RunTransFit(0, &points_, &cancelled);
  plugins::SetRunMadeObserver(previousObserver);
  plugins::CProgressWnd::SetInputSource(previousInput);
  if (pumps >= 3) {  // the cancel came: the series stopped at it
    EXPECT_LT(o.runs, 21);
    for (int run = 0; run < o.runs; ++run) EXPECT_EQ(madeBeforeCancel.count(run), 1u) << run;
  } else {
    EXPECT_EQ(o.runs, 21);  // every run was made before the window needed a look
  }
  ASSERT_EQ(o.runLines.size(), static_cast<std::size_t>(o.runs));
  if (o.bestIndex >= 0) {
    ASSERT_LT(o.bestIndex, o.runs);
    EXPECT_EQ(Lines(cancelled), o.runLines[static_cast<std::size_t>(o.bestIndex)]);
  } else {
    EXPECT_EQ(cancelled.Antall(), 0);
  }
}

// A survey larger than the engine takes is refused before any run: the
// engine would fit its first 19,999 points and leave the rest of the track
// out. The caller gets no line, and the reason in a box and the trace.
TEST_F(TransFit, ASurveyLargerThanTheEngineTakesIsRefusedBeforeAnyRun) {
  DT_Nodeliste points(1);
  plugins_testing::LongSurvey(&points, fitting::kTorvoUsablePoints + 1);
  ASSERT_EQ(points.Antall(), 20000);
  const std::string refusal = "Error: The survey has 20000 points; the fit takes at most 19999";
  StrengListe lines(1);
  lines.LeggTilStreng("stale");
  testsupport::CaptureTrace trace;
  ZPPluginDo(0, &points, &lines);
  EXPECT_EQ(lines.Antall(), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, refusal);
  EXPECT_EQ(boxes.Last().caption, "TransFitPlug");
  EXPECT_TRUE(trace.Saw("TransFitPlug: " + refusal));

  // Silent: the same without a box.
  plugins::TransFitOutcome silent = plugins::RunTransFit(1, &points, &lines);
  EXPECT_EQ(silent.closingText, refusal);
  EXPECT_EQ(silent.runs, 0);
  EXPECT_EQ(boxes.Count(), 1u);

  // At the engine's limit the survey is taken. Iterations outside the run
  // records make no run, so the boundary costs no fit.
  plugins::TransFit().config.iterations = -1;
  DT_Nodeliste atLimit(1);
  plugins_testing::LongSurvey(&atLimit, fitting::kTorvoUsablePoints);
  plugins::TransFitOutcome taken = plugins::RunTransFit(1, &atLimit, &lines);
  EXPECT_EQ(taken.closingText.rfind("Final analyze result:\nCould not find", 0), 0u)
      << taken.closingText;
}

TEST(TransFitSettings, ThreadCountComesFromTheSettingOrTheProcessors) {
  struct Case {
    const char* setting;  // nullptr: unset
    int runs;
    int expected;  // 0: the processors, at most the runs
  };
  const Case cases[] = {
      {"1", 101, 1}, {"3", 101, 3},  {"8", 2, 2},     {"100000", 1000, 256}, {nullptr, 101, 0},
      {"0", 101, 0}, {"-2", 101, 0}, {"two", 101, 0}, {"4 threads", 101, 0}, {"", 101, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    testsupport::ScopedEnv env(plugins::kThreadsSetting, c.setting);
    const int processors = platform::ProcessorCount();
    const int expected = c.expected ? c.expected : (processors < c.runs ? processors : c.runs);
    EXPECT_EQ(plugins::SeriesThreadCount(c.runs), expected);
  }
}

TEST(ProgressWindow, CaptionShowsThePercentage) {
  plugins::CProgressWnd w("Work");
  w.SetRange(0, 4, 1);
  const char* expected[] = {"Work [25%]", "Work [50%]", "Work [75%]", "Work [100%]", "Work [125%]"};
  for (const char* caption : expected) {
    w.StepIt();
    EXPECT_EQ(w.Caption(), caption);
  }
  w.SetText("100% done %s");  // shown as it stands
  EXPECT_EQ(w.Text(), "100% done %s");
  auto previous = plugins::CProgressWnd::SetInputSource([](plugins::CProgressWnd&) {
    return std::vector<plugins::CProgressWnd::Input>{plugins::CProgressWnd::Input::kEscape};
  });
  w.PeekAndPump(false);
  EXPECT_FALSE(w.Cancelled());
  w.PeekAndPump(true);
  EXPECT_TRUE(w.Cancelled());
  EXPECT_FALSE(w.Visible());
  plugins::CProgressWnd::SetInputSource(previous);
}
