#pragma once
// The facade on the hand-made fixture's data and project texts, with the
// date pinned and the writers' switches cleared, writing into a temporary
// folder.
#include <gtest/gtest.h>

#include <machine/CqTrackout.h>
#include <testsupport/capture_clock.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "trackout_fixture.h"

namespace machine::testing {

// The date of the fixture's expected files.
inline const platform::DateTime kFixtureDate{2026, 12, 14, 9, 30, 15, 0, 1};

class FacadeOnFixture : public ::testing::Test {
 public:
  FacadeOnFixture()
      : clock_(kFixtureDate),
        mode_("DRLFT_ALC_MODE", nullptr),
        debug_("DRLFT_ALC_DEBUG", nullptr),
        noParab_("DRLFT_ALC_NOPARAB", nullptr),
        lftDebug_("DRLFT_DEBUG", nullptr) {
    BuildAlignment(alignment_);
    BuildProfile(profile_);
    BuildPoints(points_);
    char project[] = "Testbane", track[] = "1", section[] = "Sone A", note[] = "Merknad",
         by[] = "OJ";
    trackout_.SetProjectData(project, track, section, note, by);
  }
  void Section(double from, double to) { trackout_.SetSection(&from, &to, false); }

  testsupport::CaptureClock clock_;
  testsupport::ScopedEnv mode_, debug_, noParab_, lftDebug_;
  testsupport::TempDir dir_;
  CqPolyLine alignment_{1};
  QS_LinjePaalegg profile_;
  DT_PointList points_{1};
  CqTrackout trackout_;
};

}  // namespace machine::testing
