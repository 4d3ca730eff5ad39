#include <base/DT_DoubleListe.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <engine/testing/zolk_engine.h>
#include <gtest/gtest.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <plugins/evaluate_run.h>
#include <plugins/plugin_dump.h>
#include <testsupport/scoped_env.h>
#include <testsupport/capture_clock.h>
#include <testsupport/host_api.h>

#include <cmath>

namespace {

// A held straight from (1000, 2000) to (1100, 2000) as engine input.
void StraightRecords(StrengListe* lines, double length = 100.0) {
  for (const std::string& l : testsupport::ZolkDataSet(
           testsupport::ZolkHeldElement(1, 0, 0, 0, 1000, 2000, 1000 + length, 2000)))
    lines->LeggTilStreng(l.c_str());
}

// count points along the straight with offsets alternating +d and -d, the
// last `outside` of them beyond its end.
void Points(DT_Nodeliste* points, int count, int outside, double d) {
  for (int i = 0; i < count; ++i) {
    const double along = i < count - outside ? 0.5 + 99.0 * i / (count - outside) : 120.0 + i;
    points->LeggTil(new DT_Punkt(1000.0 + along, 2000.0 + (i % 2 ? d : -d), 7.0));
  }
}

// The engine's numbered texts answered by the host, as in the console.
class EvaluateRun : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts); }
  testsupport::CapturingHost host;
};

}  // namespace

TEST_F(EvaluateRun, SumsTheAbsoluteOffsetsOfThePlacedPoints) {
  StrengListe lines(1);
  StraightRecords(&lines);
  DT_Nodeliste points(1);
  Points(&points, 100, 15, 0.01);
  DT_DoubleListe offsets(1);
  double sum = -5, minStraight = 50.0, largest = -1, at = -1;
  const double result =
      plugins::EvaluateRun(&lines, &points, &sum, &minStraight, &largest, &at, &offsets);
  EXPECT_NEAR(result, 85 * 0.01, 1e-9);
  EXPECT_EQ(sum, result);
  EXPECT_EQ(offsets.Antall(), 85);
  EXPECT_NEAR(std::fabs(static_cast<DT_Double*>(offsets.GetIndex(0))->Get()), 0.01, 1e-9);
  EXPECT_NEAR(largest, 0.01, 1e-9);
  EXPECT_GE(at, 0.0);
}

TEST_F(EvaluateRun, CodesAtTheirBounds) {
  struct Case {
    const char* name;
    int points, outside;
    double minStraight;
    bool elementRecords, valid;
    double expected;
  } cases[] = {
      {"84 of 100 placed", 100, 16, 50.0, true, true, plugins::kRunTooFewPlaced},
      {"85 of 100 placed", 100, 15, 50.0, true, true, 85 * 0.02},
      {"straight shorter than the minimum", 10, 0, 100.5, true, true, plugins::kRunShortStraight},
      {"straight of the minimum", 10, 0, 100.0 + 1e-10, true, true, 10 * 0.02},
      {"no element record", 10, 0, 50.0, false, true, plugins::kRunNoElementRecord},
      {"engine fails", 10, 0, 50.0, true, false, plugins::kRunEngineFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrengListe lines(1);
    if (!c.elementRecords) {
      lines.LeggTilStreng("90 ZOLK-2101 TEST");
      lines.LeggTilStreng("99");
    } else if (!c.valid) {
      lines.LeggTilStreng("02 1 - - - - -");  // no header, no end: nothing is calculated
    } else {
      StraightRecords(&lines);
    }
    DT_Nodeliste points(1);
    Points(&points, c.points, c.outside, 0.02);
    double sum = 0, minStraight = c.minStraight;
    EXPECT_NEAR(
        plugins::EvaluateRun(&lines, &points, &sum, &minStraight, nullptr, nullptr, nullptr),
        c.expected, 1e-9);
  }
  double sum = 0;
  EXPECT_EQ(plugins::EvaluateRun(nullptr, nullptr, &sum, nullptr, nullptr, nullptr, nullptr),
            plugins::kRunNoRecordLines);
  EXPECT_EQ(sum, plugins::kRunNoRecordLines);
}

TEST_F(EvaluateRun, LineFitFormDumpsEveryPlacedPoint) {
  testsupport::EnvFolder state("XDG_STATE_HOME");
  testsupport::CaptureClock clock({2026, 6, 15, 12, 0, 0});
  plugins::ResetDumpSwitch();
  ASSERT_TRUE(platform::ReplaceFileContents(plugins::DumpFilePath().c_str(), "", true));
  StrengListe lines(1);
  StraightRecords(&lines);
  DT_Nodeliste points(1);
  Points(&points, 10, 2, 0.02);
  DT_DoubleListe offsets(1);
  double sum = 0, minStraight = 0;
  plugins::EvaluateForm form;
  form.restation = false;
  form.lineFitDump = true;
  EXPECT_NEAR(
      plugins::EvaluateRun(&lines, &points, &sum, &minStraight, nullptr, nullptr, &offsets, form),
      plugins::kRunTooFewPlaced, 1e-12);  // 8 of 10 placed
  EXPECT_EQ(offsets.Antall(), 8);
  std::string dump;
  ASSERT_TRUE(platform::ReadFileContents(plugins::DumpFilePath().c_str(), &dump));
  // Station, offset in millimetres and the element's start radius, per
  // placed point in point order (right of the line is positive); the radii
  // are negated from the engine's records, so a straight shows -0.000.
  std::string expected;
  for (int i = 0; i < 8; ++i) {
    const double along = 0.5 + 99.0 * i / 8;
    expected += platform::FormatString("06/15/26-12:00:00 : %12.3f - %6.0f (rad=%.3f)\r\n", along,
                                       i % 2 ? -20.0 : 20.0, -0.0);
  }
  EXPECT_EQ(dump, expected);
  plugins::ResetDumpSwitch();
}
