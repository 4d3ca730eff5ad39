#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <engine/testing/zolk_engine.h>
#include <fitting/calcvelko.h>
#include <gtest/gtest.h>
#include <platform/dialog.h>
#include <platform/files.h>
#include <plugins/plugin_dump.h>
#include <testsupport/scoped_env.h>
#include <plugins/testing/plugin_fixture.h>
#include <plugins/zpplugin.h>
#include <testsupport/capture_clock.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>
#include <testsupport/host_api.h>
#include <testsupport/survey_generator.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "linefit_plugin.h"

namespace {

constexpr const char* kDumpPrefix = "06/15/26-12:00:00 : ";

// The plug-in at its load defaults, the engine's numbered texts answered by
// the host, and a dump file of its own that the run writes to.
class LineFit : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts);
    plugins::CConfigDlg& p = plugins::LineFit().config;
    p.transitions = 0;
    p.tolerance = p.minStraightLength = p.radiusLimit = 0.0;
    p.iterations = 0;
    p.units = 1;
    plugins::LineFit().hasBeenConfigured = 0;
    plugins::ResetDumpSwitch();
    platform::ReplaceFileContents(plugins::DumpFilePath().c_str(), "", true);
  }
  void TearDown() override { plugins::ResetDumpSwitch(); }
  static void Survey(DT_Nodeliste* points) { plugins_testing::Survey(points, 0.003, 7); }
  // The dump lines written so far, without their date and time.
  static std::vector<std::string> DumpLines() {
    std::string data;
    platform::ReadFileContents(plugins::DumpFilePath().c_str(), &data);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < data.size();) {
      std::size_t end = data.find("\r\n", at);
      if (end == std::string::npos) end = data.size();
      std::string line = data.substr(at, end - at);
      if (line.rfind(kDumpPrefix, 0) == 0) line.erase(0, std::strlen(kDumpPrefix));
      out.push_back(line);
      at = end + 2;
    }
    return out;
  }
  static std::vector<std::string> Lines(StrengListe& list) { return plugins_testing::Lines(list); }
  testsupport::EnvFolder state{"XDG_STATE_HOME"};
  testsupport::CaptureClock clock{{2026, 6, 15, 12, 0, 0}};
  testsupport::CapturingHost host;
};

}  // namespace

TEST_F(LineFit, ExportsNeedNoConfiguration) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  ZPPluginGetName(buffer, 10);
  EXPECT_STREQ(buffer, "Regressio");
  ZPPluginGetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Regression with");
  ZPPluginGetVersion(buffer, 2);
  EXPECT_STREQ(buffer, "1");
  ZPPluginGetVersion(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1.0");
  ZPPluginGetName(nullptr, 10);

  EXPECT_EQ(ZPPluginForceConfig(), -1);
  int shown = 0;
  std::string caption;
  auto previous = platform::SetDialogRunner([&](platform::Dialog& d) {
    ++shown;
    d.OnInitDialog();
    caption = d.Caption();
    d.OnOK();
    return d.Result();
  });
  ZPPluginConfig();  // there is nothing to configure: nothing is shown
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(ZPPluginHasBeenConfig(), 0);
  ZPPluginAbout();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(caption, "Config Regression without transition curves 1.0");
  platform::SetDialogRunner(previous);

  // A run needs no configuration either.
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe lines(1);
  lines.LeggTilStreng("stale");
  ZPPluginDo(0, &points, &lines);
  for (const std::string& l : Lines(lines)) EXPECT_NE(l, "stale");
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  EXPECT_EQ(ZPPluginGetElemCoord(0, &x1, &y1, &x2, &y2), 1);
}

TEST_F(LineFit, ParametersAreStoredButNotUsed) {
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe withDefaults(1);
  ZPPluginDo(1, &points, &withDefaults);
  EXPECT_GT(withDefaults.Antall(), 0);

  ZPPluginParams(5, 2.0, 30.0, 0.0, 0);
  const plugins::CConfigDlg& p = plugins::LineFit().config;
  EXPECT_EQ(p.iterations, 5);
  EXPECT_EQ(p.tolerance, 2.0);
  EXPECT_EQ(p.minStraightLength, 30.0);
  EXPECT_EQ(p.transitions, 0);
  EXPECT_EQ(p.units, 1);  // units 0 keep the code
  ZPPluginParams(1, 0.5, 80.0, 300.0, 2);
  EXPECT_EQ(p.transitions, 1);
  EXPECT_EQ(p.radiusLimit, 300.0);
  EXPECT_EQ(p.units, 2);
  ZPPluginParams(1, 0.5, 80.0, 300.0, -1);
  EXPECT_EQ(p.units, 2);

  StrengListe withParameters(1);
  ZPPluginDo(1, &points, &withParameters);
  EXPECT_EQ(Lines(withParameters), Lines(withDefaults));
}

TEST_F(LineFit, RunGivesEngineLinesAndDumpsTheOffsets) {
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe lines(1);
  ZPPluginDo(0, &points, &lines);
  const std::vector<std::string> dump = DumpLines();
  ASSERT_GE(dump.size(), 2u);
  std::smatch summary;
  const std::string& last = dump.back();
  ASSERT_TRUE(std::regex_match(last, summary,
                               std::regex(R"(i=(\d+) SO=(-?[0-9.]+) SD=\S+ CV=\S+ MEAN=\S+)")))
      << last;
  EXPECT_NE(std::find(dump.begin(), dump.end(), "Dumping offsets VELKO:"), dump.end());

  ASSERT_GT(lines.Antall(), 0);

  // The lines are engine input that the engine calculates into a sound
  // alignment.
  testsupport::ZolkFeeder feeder;
  ASSERT_TRUE(feeder.LoadTexts(testsupport::ZolkTextFile()));
  feeder.Run(Lines(lines));
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(feeder.results, elements, &why)) << why;
  ASSERT_FALSE(elements.empty());
  EXPECT_TRUE(testsupport::CheckAlignment(elements));

  // One dump line per placed point, then the offsets in millimetres.
  const int placed = std::stoi(summary[1]);
  // The check starts each search one element on, so not every point need be
  // placed; the dump shows the ones that were.
  EXPECT_GT(placed, 0);
  int pointLines = 0, offsetLines = 0;
  const std::regex pointLine(R"( *-?[0-9]+\.[0-9]{3} - +-?[0-9]+ \(rad=-?[0-9.]+\))");
  const std::regex offsetLine(R"( *-?[0-9]+)");
  for (const std::string& l : dump) {
    if (std::regex_match(l, pointLine)) ++pointLines;
    if (std::regex_match(l, offsetLine)) ++offsetLines;
  }
  EXPECT_EQ(pointLines, placed);
  EXPECT_EQ(offsetLines, placed);
}

TEST_F(LineFit, WithoutALineListTheLinesStayInTheAdapter) {
  DT_Nodeliste points(1);
  Survey(&points);
  StrengListe lines(1);
  ZPPluginDo(0, &points, &lines);
  EXPECT_GT(lines.Antall(), 0);
  ZPPluginDo(0, &points, nullptr);
  EXPECT_EQ(Lines(*plugins::LineFitAdapter().Lines()), Lines(lines));
  // The check has no lines: only the dump sees it.
  const std::vector<std::string> dump = DumpLines();
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(dump.back().rfind("i=0 SO=-999.000 ", 0), 0u) << dump.back();
  // The next run with a list hands them over.
  StrengListe next(1);
  ZPPluginDo(0, &points, &next);
  EXPECT_EQ(Lines(next), Lines(lines));
  EXPECT_EQ(plugins::LineFitAdapter().Lines()->Antall(), 0);
}

// A survey larger than the engine takes is refused before the run: the
// engine would stop at its arrays' end and fit only the first 20,000 points.
// The caller gets no line; the reason goes to the dump file and the trace,
// and to a box unless the caller asks for silence.
TEST_F(LineFit, ASurveyLargerThanTheEngineTakesIsRefusedBeforeTheRun) {
  DT_Nodeliste points(1);
  plugins_testing::LongSurvey(&points, fitting::kVelkoMaxPoints + 1);
  ASSERT_EQ(points.Antall(), 20001);
  const std::string refusal = "Error: The survey has 20001 points; the fit takes at most 20000";
  testsupport::CaptureMessageBox boxes;
  testsupport::CaptureTrace trace;
  for (int silent : {0, 1}) {
    SCOPED_TRACE(silent);
    StrengListe lines(1);
    lines.LeggTilStreng("stale");
    ZPPluginDo(silent, &points, &lines);
    EXPECT_EQ(lines.Antall(), 0);
    EXPECT_EQ(DumpLines().front(), refusal);
    platform::ReplaceFileContents(plugins::DumpFilePath().c_str(), "", true);
  }
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, refusal);
  EXPECT_EQ(boxes.Last().caption, "LineFitPlug");
  EXPECT_TRUE(trace.Saw("LineFitPlug: " + refusal));

  // At the engine's limit the run is made. Points measured at one spot go
  // into the engine's scratch file as one, so the run is short.
  DT_Nodeliste atLimit(1);
  for (int i = 0; i < fitting::kVelkoMaxPoints; ++i) atLimit.LeggTil(new DT_Punkt(5.0, 5.0, 0.0));
  StrengListe lines(1);
  ZPPluginDo(0, &atLimit, &lines);
  EXPECT_EQ(DumpLines().front(), "Dumping offsets VELKO:");
  EXPECT_EQ(boxes.Count(), 1u);
}
