// The shift and lift files (ALC, KOF, VER) and the WinALC geometry file of
// the hand-made fixture, written through the facade, against files worked
// out by hand.
#include <gtest/gtest.h>

#include <string>

#include <testsupport/scoped_env.h>

#include "facade_fixture.h"

namespace {

using machine::testing::FileText;
using machine::testing::Golden;

// The facade set up as the fixture's files expect, with the fixture's data.
class MachineFiles : public machine::testing::FacadeOnFixture {
 protected:
  void Target(const char* name, double to) {
    Streng file(dir_.File(name).c_str());
    trackout_.SetFilename(&file);
    Section(0.0, to);
  }
};

TEST_F(MachineFiles, WinAlcGeometry) {
  Target("fixture.geo", 340.0);
  ASSERT_EQ(trackout_.WriteWinALC_GEO(&alignment_, &profile_, &points_, 0), 1);
  EXPECT_EQ(FileText(dir_.File("fixture.geo")), Golden("fixture.geo"));
}

TEST_F(MachineFiles, ShiftAndLiftFiles) {
  Target("fixture.alc", 330.0);
  ASSERT_EQ(trackout_.WriteALC(&alignment_, &profile_, &points_, 0), 1);
  EXPECT_EQ(FileText(dir_.File("fixture.alc")), Golden("fixture.alc"));

  Target("fixture.kof", 330.0);
  ASSERT_EQ(trackout_.WriteKOF05(&points_, &alignment_, &profile_, 12, 0), 1);
  EXPECT_EQ(FileText(dir_.File("fixture.kof")), Golden("fixture.kof"));

  Target("fixture.ver", 330.0);
  ASSERT_EQ(trackout_.WriteWinALC_VER(&alignment_, &profile_, &points_, 0), 1);
  EXPECT_EQ(FileText(dir_.File("fixture.ver")), Golden("fixture.ver"));
  // The caller's points are never changed.
  EXPECT_DOUBLE_EQ((*static_cast<DT_Punkt*>(points_.Forste()))[1], 0.004);
}

TEST_F(MachineFiles, AlcDebugRows) {
  testsupport::ScopedEnv debug("DRLFT_ALC_DEBUG", "TRUE");
  Target("fixture.alc", 330.0);
  ASSERT_EQ(trackout_.WriteALC(&alignment_, &profile_, &points_, 0), 1);
  EXPECT_EQ(FileText(dir_.File("fixture.alc")), Golden("fixture_debug.alc"));
}

}  // namespace
