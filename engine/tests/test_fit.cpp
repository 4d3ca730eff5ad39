// Radius fit and transition fit: the trial ladder, the group spreading and
// the failures.
#include "test_num_e2e.h"
#include "test_num_support.h"
#include "zolk_fit_radius.h"
#include "zolk_fit_transition.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;

namespace {

// Held straight 1 from (0, 0) along x (length 200, given length 120) and
// arc 2 of radius r0 whose radius is sought, through the point (y, x).
void FitTable(double r0, double py, double px) {
  NAR = 2;
  zolktest::Row(1)
      .Start(0, 0)
      .End(0, 200)
      .RefDirStart(0)
      .RefDirEnd(0)
      .Length(200)
      .Part(120)
      .Rest(kMark011)
      .Code(2);
  // No end point (-1, -1): held by its start point only.
  zolktest::Row(2).Radii(r0, kMark011).Start(py, px).End(-1, -1).Code(2);
}

}  // namespace

using FitRadiusTest = EngineNumTest;

TEST_F(FitRadiusTest, TrialLadderThenMessage16) {
  // The point lies 600 m to the left of the straight: no radius around 100
  // reaches it, so every run of the free-length driver fails.
  FitTable(100, -600, 50);
  int32_t a = 1, b = 2, d = 1;
  ZolkFitRadius(a, b, d);
  EXPECT_EQ(I, kFailed);
  // Runs with R0 and 1.1, 0.9, 1.2, 0.8, 1.3 times R0; 0.7 R0 is not run.
  EXPECT_EQ(cap.CountCalc(11), 6) << [&] {
    std::string t;
    for (const auto& m : cap.messages) t += std::to_string(m.number) + " ";
    return t;
  }();
  EXPECT_EQ(cap.CountCalc(16), 2);  // message 16 is written once per element number
  EXPECT_NEAR(R(2, kColRadiusStart), 70, 1e-9);
}

TEST_F(FitRadiusTest, ConvergesToTheRadiusOfTheGivenLength) {
  const double r = 300, phi = 40.0 * M_PI / 180.0, xt = 120;
  FitTable(250, r - r * std::cos(phi), xt + r * std::sin(phi));
  int32_t a = 1, b = 2, d = 1;
  ZolkFitRadius(a, b, d);
  EXPECT_NE(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(17));
  EXPECT_NEAR(R(2, kColRadiusStart), 300, 0.05);
}

TEST_F(FitRadiusTest, ZeroRadiusEndsWithAFailure) {
  FitTable(0, 70, 300);
  R(2, kColRadiusEnd) = static_cast<double>(0.11f);
  int32_t a = 1, b = 2, d = 1;
  ZolkFitRadius(a, b, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(16));
}

TEST_F(FitRadiusTest, GroupSpreadingStopsAtTheGroupsEnd) {
  // A marked group 1..3 of 10 m elements whose shared part length (50 m)
  // is longer than the group: the spreading must not walk past element 3.
  zolktest::OverlongGroupRows();
  R(5, kColNumber) = 5;
  int32_t a = 1, b = 5, d = 1;
  ZolkFitRadius(a, b, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(16));
  EXPECT_EQ(M(4), 1);
  EXPECT_EQ(R(4, kColPartLength), 0.0);
}

namespace {

// Transitions turning left between straights that turn right by 30 degrees
// at (500, 0): straight 1 along x, straight 4 from b0 to b1.
struct AgainstTheTurn {
  const zolktest::Pt b0 = zolktest::Along({500, 0}, M_PI / 6.0, 50);
  const zolktest::Pt b1 = zolktest::Along({500, 0}, M_PI / 6.0, 500);
  zolktest::E2eRun run;
  AgainstTheTurn() {
    using namespace zolktest;
    run.Run({Rec02a(1, 0, 0, 0), Rec02b(0, 400, 0, 0, 3, 3), Rec02a(2, 0, -300, 1),
             Rec02a(3, -300, 0, 1), Rec02a(4, 0, 0, 0), Rec02b(b0.x, b1.x, b0.y, b1.y, 3, 3)});
  }
};

}  // namespace

TEST(FitTransitionEndToEnd, SideAgainstTheTurnIsReported) {
  // Transitions turning left between straights that turn right: message 13
  // with the turn in gon, then message 8 for the stretch.
  AgainstTheTurn fit;
  auto& run = fit.run;
  EXPECT_GE(run.feeder.AskedCount(32182), 1) << run.feeder.ReportText();   // message 13
  EXPECT_GE(run.feeder.AskedCount(32170), 1);                              // message 8
  EXPECT_TRUE(run.feeder.ReportHas("33.333")) << run.feeder.ReportText();  // 30 deg in gon
}

TEST(FitTransitionEndToEnd, AFailedFitLeavesTheNextHeldElementAsGiven) {
  // As above: every attempt fails, after trial runs that were laid up to
  // the held straight 4. The calculation goes on from straight 4 as given.
  AgainstTheTurn fit;
  auto& run = fit.run;
  const auto &b0 = fit.b0, &b1 = fit.b1;
  ASSERT_GE(run.feeder.AskedCount(32170), 1);  // message 8: the fit failed
  // Element 4's records: the fourth pair (its number marked negative).
  ASSERT_EQ(run.feeder.results.size(), 8u);
  int code = 0;
  double first[6], points[6];
  ASSERT_TRUE(testsupport::ParseResultRecord(run.feeder.results[6], code, first));
  ASSERT_TRUE(testsupport::ParseResultRecord(run.feeder.results[7], code, points));
  EXPECT_EQ(first[0], -4.0);
  EXPECT_NEAR(points[0], b0.x, 1e-6);
  EXPECT_NEAR(points[1], b0.y, 1e-6);
  EXPECT_NEAR(points[2], b1.x, 1e-6);
  EXPECT_NEAR(points[3], b1.y, 1e-6);
}

using TransitionTest = EngineNumTest;

TEST_F(TransitionTest, NotANumberTurnFailsWithMessage13) {
  // A single transition J = 2 between the run bounds 2..2.
  R(2, kColNumber) = 2;
  R(2, kColRadiusStart) = 0;
  R(2, kColRadiusEnd) = 300;
  M(1002) = 2;
  M(1003) = 2;
  R(kRowSecondEndRef, kColRefDir) = NAN;
  int32_t j = 2;
  ZolkTransitionBetweenStraights(j);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(13));
}
