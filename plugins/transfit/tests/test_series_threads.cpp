// The tolerance series with its runs side by side: every run gives what it
// gives when one thread makes the runs one after another, whichever thread
// makes it and whatever that thread made before.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <engine/testing/zolk_engine.h>
#include <gtest/gtest.h>
#include <plugins/testing/plugin_fixture.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/scoped_env.h>
#include <testsupport/survey_generator.h>

#include <string>
#include <vector>

#include "transfit_plugin.h"

namespace {

// One generated survey; the offsets go into the generator's options, so the "national grid" case
// has coordinates in the millions.
struct SurveyCase {
  const char* name;
  testsupport::TrackDesign design;
  double offsetX, offsetY;
};

std::vector<SurveyCase> Surveys() {
  return {
      {"transitions", testsupport::StraightArcStraight(450.0, 180.0, 250.0, 70.0), 0.0, 0.0},
      {"S-curve", testsupport::SBend(600.0, 150.0, 200.0, 60.0), 0.0, 0.0},
      {"national grid", testsupport::SBend(800.0, 200.0, 250.0, 70.0), 6600000.0, 600000.0},
  };
}

void FillPoints(const SurveyCase& c, DT_Nodeliste* points) {
  testsupport::SurveyOptions o;
  o.spacing = 5.0;
  o.noise = 0.003;
  o.seed = 31;
  o.offset_x = c.offsetX;
  o.offset_y = c.offsetY;
  for (const auto& p : testsupport::GenerateSurvey(c.design, o))
    points->LeggTil(new DT_Punkt(p.x, p.y, p.z));
}

TEST(TransFitThreads, EveryRunOfTheSeriesIsTheSequentialOne) {
  testsupport::CapturingHost host;
  testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts);
  testsupport::CaptureMessageBox boxes;
  testsupport::EnvFolder state{"XDG_STATE_HOME"};  // the dump file
  // The console's parameters: 100 iterations, 101 runs.
  ZPPluginParams(100, 5.0, 50.0, 500.0, 1);
  for (const SurveyCase& c : Surveys()) {
    SCOPED_TRACE(c.name);
    DT_Nodeliste points(1);
    // Points are made once per case, before the thread loop, so every thread count fits the same
    // list.
    FillPoints(c, &points);
    plugins::TransFitOutcome sequential;
    std::vector<std::string> sequentialLines;
    // "1" must come first: its outcome and lines become the reference that the "2" and "8" passes
    // are compared with.
    for (const char* threads : {"1", "2", "8"}) {
      SCOPED_TRACE(std::string("threads ") + threads);
      // The thread count is set only for this pass and restored when env goes out of scope.
      testsupport::ScopedEnv env(plugins::kThreadsSetting, threads);
      StrengListe lines(1);
      plugins::TransFitOutcome o = plugins::RunTransFit(1, &points, &lines);
      ASSERT_EQ(o.runs, 101);
      if (std::string(threads) == "1") {
        ASSERT_GE(o.bestIndex, 0) << "no run gave an alignment";
        sequential = o;
        sequentialLines = plugins_testing::Lines(lines);
        continue;
      }
      // Each run is compared by index with exact equality, so tolerances, results, run lines and
      // progress texts must match the sequential ones exactly, not just closely.
      for (int i = 0; i < o.runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(o.tolerances[i], sequential.tolerances[i]);
        EXPECT_EQ(o.results[i], sequential.results[i]);
        EXPECT_EQ(o.runLines[i], sequential.runLines[i]);
        EXPECT_EQ(o.progressTexts[i], sequential.progressTexts[i]);
      }
      // The chosen best run, its sum, the closing text and every output line must also match.
      EXPECT_EQ(o.bestIndex, sequential.bestIndex);
      EXPECT_EQ(o.bestSum, sequential.bestSum);
      EXPECT_EQ(o.closingText, sequential.closingText);
      EXPECT_EQ(plugins_testing::Lines(lines), sequentialLines);
    }
  }
}

}  // namespace
