#pragma once
// Every exchange test starts from empty process-wide lists, no application
// profile, a registry of its own and the default feature-code dialog, and
// leaves them so.
#include <gtest/gtest.h>

#include <platform/appprofile.h>
#include <testsupport/scoped_env.h>

#include "FeatureCodes.h"
#include "RailexState.h"
#include <exchange/Railex.h>

namespace exchange_test {

class RailexTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    railex_ClearCoordinateLists();
    railex_ClearFeatureCodesLists();
    platform::SetCurrentApplication(nullptr);
    railex::SetFeatureCodeDialog(nullptr);
    railex::State().RailwayMode = 0;
    railex::State().CentreLineList.units = CqSporopPointList::kUnitsMetres;
  }
  railex::RailexState& state() { return railex::State(); }

  testsupport::EnvFolder registry_{"TESSMAR_REGISTRY_DIR"};
};

}  // namespace exchange_test
