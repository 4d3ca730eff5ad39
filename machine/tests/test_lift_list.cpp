// The lift list, its fixed points and the CSV track table on the hand-made
// fixture, against files worked out by hand.
#include <gtest/gtest.h>

#include <base/DT_PointList.h>
#include <base/QS_LinjePaalegg.h>
#include <base/Streng.h>
#include <geometry/CqPolyLine.h>
#include <platform/files.h>
#include <testsupport/capture_clock.h>
#include <testsupport/tempdir.h>

#include "CqLofteWrite2.h"
#include "trackout_fixture.h"

namespace {

using machine::testing::FileText;
using machine::testing::Golden;

const platform::DateTime kWhen{2026, 12, 14, 9, 30, 15, 0, 1};

// A writer on the fixture, for the section 0..330 and the fixture's
// project texts, writing to <dir>/fixture.lft.
struct FixtureWriter {
  explicit FixtureWriter(const std::string& output, double from = 0.0, double to = 330.0,
                         bool withUserPoints = true) {
    machine::testing::BuildAlignment(alignment);
    machine::testing::BuildProfile(profile);
    Streng name(output.c_str());
    writer.SettFilNavn(&name);
    DT_Double a(from), b(to);
    writer.SetSection(&a, &b);
    Streng project("Testbane"), track("1"), section("Sone A"), note("Merknad"), by("OJ");
    writer.SetProjectData(&project, &track, &section, &note, &by);
    writer.InitLineAlignment(&alignment, &profile);
    writer.InitMeasuredPoints(&points);
    if (withUserPoints) {
      Filnavn side(output.c_str());
      side.Ext("LFU");
      platform::ReplaceFileContents(side.c_str(), machine::testing::kUserPoints, false);
    }
  }
  CqPolyLine alignment{1};
  QS_LinjePaalegg profile;
  DT_PointList points{1};
  CqLofteWrite2 writer;
};

TEST(LiftList, FixtureGivesTheHandWorkedFile) {
  testsupport::CaptureClock clock(kWhen);
  testsupport::TempDir dir;
  FixtureWriter f(dir.File("fixture.lft"));
  ASSERT_EQ(f.writer.SkrivLofteData(), 1);
  EXPECT_EQ(FileText(dir.File("fixture.lft")), Golden("fixture.lft"));
  // The CSV table of the same writer uses the same fixed points.
  ASSERT_EQ(f.writer.SkrivTraseData(), 1);
  EXPECT_EQ(FileText(dir.File("fixture.CSV")), Golden("fixture.csv"));
}

TEST(LiftList, CsvAloneComputesTheFixedPointsItself) {
  testsupport::TempDir dir;
  FixtureWriter f(dir.File("fixture.lft"));
  ASSERT_EQ(f.writer.SkrivTraseData(), 1);
  EXPECT_EQ(FileText(dir.File("fixture.CSV")), Golden("fixture.csv"));
  EXPECT_FALSE(platform::PathExists(dir.File("fixture.lft").c_str()));
}

}  // namespace
