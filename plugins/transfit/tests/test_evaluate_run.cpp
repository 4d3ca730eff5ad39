#include <base/DT_DoubleListe.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <engine/testing/zolk_engine.h>
#include <geometry/CqZolk_DLL.h>
#include <gtest/gtest.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <plugins/evaluate_run.h>
#include <plugins/plugin_dump.h>
#include <testsupport/capture_clock.h>
#include <testsupport/host_api.h>
#include <testsupport/scoped_env.h>
#include <testsupport/survey_generator.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "transfit_plugin.h"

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

namespace {

// The alignment the engine computes from the lines, as its result records.
std::vector<testsupport::ZolkResultElement> EngineResult(StrengListe* lines) {
  StrengListe results(1), report(1);
  CqZolk_DLL engine;
  engine.InputLines(lines);
  engine.ResultLines(&results);
  engine.ReportLines(&report);
  std::vector<testsupport::ZolkResultElement> elements;
  if (engine.Run() != 1) return elements;
  std::vector<std::string> records;
  for (int i = 0; i < results.Antall(); ++i) {
    std::string record = static_cast<Streng*>(results.GetIndex(i))->Get();
    record[1] = '0';  // the adapter keeps the engine's "10" records as "11"
    records.push_back(record);
  }
  std::string why;
  EXPECT_TRUE(testsupport::ReadResultElements(records, elements, &why)) << why;
  return elements;
}

// The plan distance from (x, y) to the alignment, found without the
// library's geometry: each element is walked in steps of 5 cm from its start
// point and start direction, its curvature running linearly from 1/r1 to
// 1/r2 (radii as the engine signs them), and the nearest chord is taken.
double DistanceToAlignment(const std::vector<testsupport::ZolkResultElement>& elements, double x,
                           double y) {
  double best = HUGE_VAL;
  for (const auto& e : elements) {
    double t0 = 0, t1 = 0, mismatch = 0;
    testsupport::ElementDirections(e, t0, t1, mismatch);
    const double length = std::fabs(e.s1 - e.s0);
    const double k1 = e.r1 == 0 ? 0.0 : 1.0 / e.r1, k2 = e.r2 == 0 ? 0.0 : 1.0 / e.r2;
    const int steps = std::max(1, static_cast<int>(length / 0.05));
    const double h = length / steps;
    double px = e.x1, py = e.y1;
    for (int i = 0; i < steps; ++i) {
      // The direction at the middle of the step carries the chord.
      const double s = (i + 0.5) * h;
      const double phi = t0 + k1 * s + (k2 - k1) * s * s / (2.0 * length);
      const double qx = px + h * std::cos(phi), qy = py + h * std::sin(phi);
      const double dx = qx - px, dy = qy - py;
      double u = ((x - px) * dx + (y - py) * dy) / (dx * dx + dy * dy);
      u = std::clamp(u, 0.0, 1.0);
      best = std::min(best, std::hypot(x - (px + u * dx), y - (py + u * dy)));
      px = qx;
      py = qy;
    }
  }
  return best;
}

}  // namespace

// Each point's offset is its distance from the alignment the engine
// computed, transitions included, whichever way the curve turns: a
// transition measured as its mirror image would bulge the wrong way and
// give offsets of a metre where the track is a few centimetres away.
TEST_F(EvaluateRun, OffsetsAreTheDistancesFromTheComputedAlignment) {
  struct Case {
    const char* name;
    testsupport::TrackDesign design;
  } cases[] = {
      {"right-hand R 450", testsupport::StraightArcStraight(450.0, 150.0, 200.0, 80.0)},
      {"left-hand R 450", testsupport::StraightArcStraight(-450.0, 150.0, 200.0, 80.0)},
      {"S-bend R 600", testsupport::SBend(600.0, 120.0, 150.0, 60.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugins::CConfigDlg& config = plugins::TransFit().config;
    config.transitions = 1;
    config.iterate = 0;
    config.tolerance = 0.3;
    config.minStraightLength = 0.0;
    config.radiusLimit = 1000.0;
    config.iterations = 1;
    config.units = 1;
    DT_Nodeliste points(1);
    testsupport::SurveyOptions o;
    o.spacing = 5.0;
    o.noise = 0.01;
    o.seed = 5;
    for (const auto& p : testsupport::GenerateSurvey(c.design, o))
      points.LeggTil(new DT_Punkt(p.x, p.y, p.z));
    StrengListe lines(1);
    const plugins::TransFitOutcome outcome = plugins::RunTransFit(1, &points, &lines);
    ASSERT_GT(lines.Antall(), 0) << outcome.closingText
                                 << (outcome.results.empty() ? -99.0 : outcome.results[0]);
    const auto elements = EngineResult(&lines);
    ASSERT_FALSE(elements.empty());
    bool transition = false;
    for (const auto& e : elements) transition |= e.r1 != e.r2;
    ASSERT_TRUE(transition) << "the fit should hold transitions";

    // Only points that lie alongside the alignment, so that every one is
    // placed and the offsets pair with the points in order.
    DT_Nodeliste inside(1);
    std::vector<double> expected;
    const double first = elements.front().s0, last = elements.back().s1;
    for (int i = 0; i < points.Antall(); ++i) {
      const DT_Punkt& p = *static_cast<DT_Punkt*>(points.GetIndex(i));
      const double along = std::hypot(p[0] - elements.front().x1, p[1] - elements.front().y1);
      const double toEnd = std::hypot(p[0] - elements.back().x2, p[1] - elements.back().y2);
      if (along < 1.0 || toEnd < 1.0 || along > last - first) continue;
      inside.LeggTil(new DT_Punkt(p[0], p[1], p[2]));
      expected.push_back(DistanceToAlignment(elements, p[0], p[1]));
    }
    DT_DoubleListe offsets(1);
    double sum = 0, minStraight = 0;
    const double result =
        plugins::EvaluateRun(&lines, &inside, &sum, &minStraight, nullptr, nullptr, &offsets);
    ASSERT_EQ(offsets.Antall(), inside.Antall());
    double expectedSum = 0;
    for (int i = 0; i < offsets.Antall(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(std::fabs(static_cast<DT_Double*>(offsets.GetIndex(i))->Get()), expected[i],
                  0.002);
      expectedSum += expected[i];
    }
    EXPECT_NEAR(result, expectedSum, 0.002 * inside.Antall());
  }
}
