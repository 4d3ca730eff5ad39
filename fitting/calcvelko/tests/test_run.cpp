// The line-fit engine's run: intake through the scratch file, split points,
// elements, refinement through its own alignment calculation, result lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/calcvelko.h>
#include <fitting/testing/through_engine.h>
#include <fitting/testing/velko_feeder.h>
#include <keyedfile/TromakUnits.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <testsupport/capture_clock.h>
#include <testsupport/survey_generator.h>
#include "velko_engine.h"

namespace {

using fitting::VelkoStorage;

using testsupport::ThroughEngine;
using testsupport::VelkoFeeder;
using Point = testsupport::VelkoPoint;

// The five lines every run that gets as far as writing results begins with. The runs that compare
// their whole output against them first construct a CaptureClock with a fixed moment. The segment
// records built later begin with the same first line, but their fifth record differs.
const std::vector<std::string> kHeader = {"90 ZOLK-2101 PH - - - -", "91      ,",
                                          "92  , 05.03.2026", "93", "01 - 1      0.000"};

// Turns the generated survey of a track design into feed points, with SurveyOptions.spacing set to
// spacing. The values ox and oy shift every x and y, and large shifts such as 6500000 and 600000
// exercise precision far from the origin.
std::vector<Point> FromDesign(const testsupport::TrackDesign& d, double spacing, double ox = 0,
                              double oy = 0) {
  testsupport::SurveyOptions o;
  o.spacing = spacing;
  o.offset_x = ox;
  o.offset_y = oy;
  std::vector<Point> p;
  // Each generated point keeps its x, y and z. Noise is not set here, so the run that needs noise
  // builds its own SurveyOptions.
  for (const auto& q : testsupport::GenerateSurvey(d, o)) p.push_back({q.x, q.y, q.z});
  return p;
}

// ---- Intake and read-back ---------------------------------------------------

TEST(VelkoIntake, ARepeatedOrNearlyRepeatedPointReplacesItsPredecessor) {
  // A shift of 0 is an exact repeat and 0.0001 a near repeat; in both cases the three fed points
  // leave two stored points. The first stored point carries B's plan position and height, not A's.
  for (double shift : {0.0, 0.0001}) {
    SCOPED_TRACE(shift);
    VelkoFeeder f;
    f.points = {{10, 20, 1.5}, {10 + shift, 20, 2.5}, {13, 24, 3.5}};
    VelkoStorage& v = fitting::VelkoStore();
    int32_t status = -1;
    // The order 101, 111, 106 is the scratch file's life cycle here: 101 must report status 0, 111
    // takes the points, and 106 must leave no file at lastScratch. The 100.0 reappears as the
    // first profile chainage.
    fitting::VelkoScratchFile(v, 101, 100.0, status);
    ASSERT_EQ(status, 0);
    fitting::VelkoScratchFile(v, 111, 100.0, status);
    double x = 0, y = 0;
    // Plan: A's position, then C.
    v.mode = fitting::kVelkoModePlan;
    // Reads follow the mode set just before. Reading point 2 a second time in a row is refused,
    // yet point 1 can be read again once the mode is switched.
    ASSERT_TRUE(fitting::VelkoReadPoint(v, 1, x, y));
    EXPECT_EQ(x, 10 + shift);
    EXPECT_EQ(y, 20);
    ASSERT_TRUE(fitting::VelkoReadPoint(v, 2, x, y));
    EXPECT_EQ(x, 13);
    EXPECT_FALSE(fitting::VelkoReadPoint(v, 2, x, y));
    // Profile: B's height against A's chainage, then C's at 5 m on.
    v.mode = fitting::kVelkoModeProfile;
    ASSERT_TRUE(fitting::VelkoReadPoint(v, 1, x, y));
    EXPECT_EQ(x, 2.5);
    EXPECT_EQ(y, 100.0);
    // C's chainage is 100 plus its plan distance from the kept point. With shift 0 that is
    // hypot(3, 4) = 5, giving 105; with shift 0.0001 it is about 4.99994, hence the 1e-3
    // tolerance.
    ASSERT_TRUE(fitting::VelkoReadPoint(v, 2, x, y));
    EXPECT_EQ(x, 3.5);
    EXPECT_NEAR(y, 105.0, 1e-3);
    v.mode = fitting::kVelkoModePlan;
    fitting::VelkoScratchFile(v, 106, 0.0, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(platform::PathExists(v.lastScratch.c_str()));
  }
}

TEST(VelkoIntake, ParameterBlockIsWrittenByteForByte) {
  // Expected layout, in host byte order: float 0.2 at byte 0, double 200 at 4, int 3 at 12, double
  // 1 at 16, float 50 at 24, and int 1 at 32, 36, 40 and 44. Bytes 84 to 246 are blanks and every
  // other byte stays zero, including 28 to 31 and 48 to 83.
  unsigned char expected[fitting::kVelkoParamBytes] = {};
  const float f02 = 0.2f, f50 = 50.0f;
  const double d200 = 200.0, d1 = 1.0;
  const int32_t three = 3, one = 1;
  std::memcpy(expected + 0, &f02, 4);
  std::memcpy(expected + 4, &d200, 8);
  std::memcpy(expected + 12, &three, 4);
  std::memcpy(expected + 16, &d1, 8);
  std::memcpy(expected + 24, &f50, 4);
  for (int offset : {32, 36, 40, 44}) std::memcpy(expected + offset, &one, 4);
  std::memset(expected + 84, ' ', 163);

  VelkoStorage& v = fitting::VelkoStore();
  // The block is filled before 101, because the record read back under key 1 is checked against
  // it.
  fitting::VelkoParameterBlock(v.params);
  int32_t status = -1;
  fitting::VelkoScratchFile(v, 101, 0.0, status);
  ASSERT_EQ(status, 0);
  int32_t unit = fitting::kVelkoUnit, reg = fitting::kRegParameters, key = 1;
  unsigned char record[fitting::kVelkoParamBytes];
  // Reads the parameter record back from the scratch unit's parameter register, so the comparison
  // covers the bytes as stored, not the in-memory struct.
  BFRSRC(&unit, &reg, &key, record, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::memcmp(record, expected, sizeof expected), 0);
  // Closes the scratch file so the next use of the shared store starts without it.
  fitting::VelkoScratchFile(v, 106, 0.0, status);
}

// ---- Signs and groups -------------------------------------------------------

std::vector<std::array<int, 3>> g_groups;
// Keeps the three values in the order VelkoGroupPass reports them, so a row compares both the
// values and their order.
void Record(VelkoStorage&, int32_t g, int32_t e, int32_t s) { g_groups.push_back({g, e, s}); }

TEST(VelkoGroups, SplitPointsOfTheSignExamples) {
  struct Row {
    const char* name;
    int n;
    std::vector<int> signs;  // sign of points 1..n
    std::vector<std::array<int, 3>> groups;
    int lastStraight;
    bool inCurveAtEnd;
  };
  // Builds signs indexed 1..n, with index 0 unused. The values from..to are set to value, then
  // from2..to2 to value2; the defaults from2 = 0 and to2 = -1 make the second loop empty.
  auto signs = [](int n, int from, int to, int value, int from2 = 0, int to2 = -1, int value2 = 0) {
    std::vector<int> s(static_cast<size_t>(n) + 1, 0);
    for (int i = from; i <= to; ++i) s[static_cast<size_t>(i)] = value;
    for (int i = from2; i <= to2; ++i) s[static_cast<size_t>(i)] = value2;
    return s;
  };
  std::vector<int> third(41, 0);
  // i % 7 < 3 sets 14 of the points 2..35 to +1, which spreads scattered turns through the run
  // without forming a group.
  for (int i = 2; i <= 35; ++i) third[static_cast<size_t>(i)] = i % 7 < 3 ? 1 : 0;
  // lastStraight is only checked when inCurveAtEnd is false. In the first row the signs run to
  // point 40, so the closing straight starts at n - 1 = 40.
  const Row rows[] = {
      {"41 points, +1 then -1",
       41,
       signs(41, 2, 20, 1, 21, 40, -1),
       {{2, 19, 10}, {22, 41, 32}},
       20,
       true},
      {"40 points, +1 at 10..20", 40, signs(40, 10, 20, 1), {{9, 21, 15}}, 39, false},
      {"mean between 0.3 and 0.5", 40, third, {}, 39, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a fresh store of its own on the heap, so values from one row cannot leak into
    // the next.
    auto v = std::make_unique<VelkoStorage>();
    v->n = row.n;
    for (int i = 1; i <= row.n; ++i) {
      // Putting point i at x = i lets the closing straight's x1 and x2 be compared directly with
      // point numbers.
      v->x[i] = i;
      v->y[i] = 0.0;
      v->sign[i] = row.signs[static_cast<size_t>(i)];
    }
    g_groups.clear();
    fitting::VelkoGroupPass(*v, Record);
    EXPECT_EQ(g_groups, row.groups);
    // The closing straight: from point n - 1 after a curve, else fitted
    // from the last straight point.
    ASSERT_EQ(v->elements, 1);
    const auto& e = v->e[1];
    EXPECT_EQ(e.x2, row.n);
    EXPECT_EQ(e.x1, row.inCurveAtEnd ? row.n - 1 : row.lastStraight);
  }
}

TEST(VelkoGroups, SignsFromTheTurnAndFlatCirclesCountAsStraight) {
  for (double radius : {300.0, -300.0, 30000.0}) {
    SCOPED_TRACE(radius);
    auto v = std::make_unique<VelkoStorage>();
    v->n = 20;
    for (int i = 1; i <= 20; ++i) {
      // Points are spaced 5 m along the arc. A radius of 30000 is flatter than the 25000 limit, so
      // every point counts as straight; points 1 and 20 keep sign 0 in every case.
      const double t = i * 5.0 / radius;  // counter-clockwise for a positive radius
      v->x[i] = radius * std::sin(t);
      v->y[i] = radius * (1 - std::cos(t));
    }
    fitting::VelkoSignPass(*v);
    const int expected = std::fabs(radius) > 25000 ? 0 : (radius > 0 ? 1 : -1);
    for (int i = 2; i <= 19; ++i) EXPECT_EQ(v->sign[i], expected) << i;
    EXPECT_EQ(v->sign[1], 0);
    EXPECT_EQ(v->sign[20], 0);
  }
}

// ---- Runs -----------------------------------------------------------------

TEST(VelkoRun, PointsOnALineGiveOnlyTheClosingStraight) {
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  VelkoFeeder f;
  // The points lie on the direction (3, 4), so the last one, with k = 19, is (57, 76). The element
  // line lists x1, x2, y1, y2 as 0, 57, 0, 76, and the single element is the closing straight.
  for (int k = 0; k < 20; ++k) f.points.push_back({3.0 * k, 4.0 * k, 0});
  const auto r = f.Run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 1);
  std::vector<std::string> expected = kHeader;
  expected.push_back("02    1");
  expected.push_back("02       0.000000      57.000000       0.000000      76.000000 - - - -  3 3");
  expected.push_back("99");
  EXPECT_EQ(f.lines, expected);
}

TEST(VelkoRun, ModesWithoutAnalysisAndProfileModeGiveNoElement) {
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  // The test name puts mode 3 without analysis and mode 2 as profile mode. Both read every point,
  // and the one extra request finds the list used up and ends the intake, hence asked = size + 1.
  for (int mode : {3, 2}) {
    SCOPED_TRACE(mode);
    VelkoFeeder f;
    f.points = FromDesign(testsupport::StraightArcStraight(300, 100, 100, 0), 2);
    const auto r = f.Run(mode);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(f.asked, static_cast<long>(f.points.size()) + 1);
    std::vector<std::string> expected = kHeader;
    expected.push_back("99");
    EXPECT_EQ(f.lines, expected);
  }
}

TEST(VelkoRun, OneCurveGroupGivesFiveElementsAndTheirLines) {
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  VelkoFeeder f;
  // The design's radius 300 is written as -300 in the lines, the same sign flip the end-to-end
  // check applies to start_radius.
  f.points = FromDesign(testsupport::StraightArcStraight(300, 150, 200, 0), 2);
  const auto r = f.Run();
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.count, 5);
  // 5 header lines, 2 lines for each straight and for the arc, 1 for each transition, and the
  // closing "99", giving 14.
  ASSERT_EQ(f.lines.size(), 5u + 2 + 1 + 2 + 1 + 2 + 1);
  EXPECT_EQ(std::vector<std::string>(f.lines.begin(), f.lines.begin() + 5), kHeader);
  EXPECT_EQ(f.lines[5], "02    1");
  // The transition runs from radius 0 (the straight) to -300 (the arc), with parameter 100 = 300 /
  // 3.
  EXPECT_EQ(f.lines[7], "02    2       0.000000    -300.000000     100.000000");
  EXPECT_EQ(f.lines[8], "02    3    -300.000000    -300.000000");
  // The arc's second line has the one-point form.
  EXPECT_EQ(f.lines[9].substr(17, 2), " -");
  // The one-point form ends in " - - - - - 1" and has " -" at columns 17 and 18, where the
  // straight's line carries a number.
  EXPECT_EQ(f.lines[9].substr(f.lines[9].size() - 12), " - - - - - 1");
  EXPECT_EQ(f.lines[10], "02    4    -300.000000       0.000000     100.000000");
  EXPECT_EQ(f.lines.back(), "99");
  // The scratch file is gone.
  EXPECT_FALSE(platform::PathExists(fitting::VelkoStore().lastScratch.c_str()));
}

TEST(VelkoRun, TransitionParameterRule) {
  // For 300 the result is |R| / 3 = 100, while for 1000 it is sqrt(50000), about 223.6, rather
  // than 333.3. Both agree with taking the smaller of |R| / 3 and sqrt(50 |R|), and a sign of R
  // does not change it.
  EXPECT_FLOAT_EQ(fitting::VelkoTransitionParameter(300), 100.0f);
  EXPECT_FLOAT_EQ(fitting::VelkoTransitionParameter(-300), 100.0f);
  EXPECT_FLOAT_EQ(fitting::VelkoTransitionParameter(1000), std::sqrt(50000.0f));
}

// The transition takes r1 = 0 from the straight before it and r2 = -400 from the arc after it,
// replacing the 5 and 7 it held. Because resultPos and e[1].sx stay 0, nothing was read back from
// an alignment calculation.
TEST(VelkoEngine, TransitionsJoinTheirNeighboursAndASingleStraightNeedsNoRun) {
  auto v = std::make_unique<VelkoStorage>();
  v->elements = 3;
  v->e[1].code1 = v->e[1].code2 = fitting::kCodeStraight;
  v->e[2].r1 = 5;
  v->e[2].r2 = 7;
  v->e[2].r3 = 100;
  v->e[3].r1 = v->e[3].r2 = -400;
  v->e[3].code1 = fitting::kCodeArc;
  v->resultPos = 0;
  int32_t status = -1;
  fitting::VelkoEngineRun(*v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(v->e[2].r1, 0.0f);
  EXPECT_EQ(v->e[2].r2, -400.0f);
  EXPECT_EQ(v->resultPos, 0);
  EXPECT_EQ(v->e[1].sx, 0.0);
}

TEST(VelkoEngine, SegmentRecordsOfTwoCurves) {
  auto v = std::make_unique<VelkoStorage>();
  v->elements = 9;
  // Straights 1, 5 and 9 get x2 of 10, 50 and 90; arcs 3 and 7 get 300 and -400; the transitions
  // between them get parameter 100.
  for (int j = 1; j <= 9; j += 4) {
    v->e[j].code1 = v->e[j].code2 = fitting::kCodeStraight;
    v->e[j].x2 = 10 * j;
  }
  for (int j : {3, 7}) {
    v->e[j].r1 = v->e[j].r2 = j == 3 ? 300 : -400;
    v->e[j].code1 = fitting::kCodeArc;
  }
  for (int j : {2, 4, 6, 8}) v->e[j].r3 = 100;
  fitting::VelkoSegmentRecords(*v, 5, 9);
  // The segment 5..9 gives 5 header records, 2 for each of straights 5 and 9 and arc 7, 1 for each
  // of transitions 6 and 8, and "99", which adds up to 14.
  ASSERT_EQ(v->inputCount, 14);
  auto rec = [&](int k) {
    // Records are fixed-width, kVelkoInputLen characters each, so trailing blanks are stripped
    // before comparing.
    std::string s(v->input[k], fitting::kVelkoInputLen);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  EXPECT_EQ(rec(1), "90 ZOLK-2101 PH - - - -");
  EXPECT_EQ(rec(5), "01 - 1 -");
  EXPECT_EQ(rec(6), "02    1");
  EXPECT_EQ(rec(7), "02       0.000000      50.000000       0.000000       0.000000 - - - - 3 3");
  // The transition's end radii are still 0 here, since nothing has joined it to its neighbours.
  // The records use 3 decimals for transitions and arcs but 6 for straights.
  EXPECT_EQ(rec(8), "02    2       0.000       0.000     100.000");
  EXPECT_EQ(rec(9), "02    3    -400.000    -400.000");
  EXPECT_EQ(rec(10), "02       0.000000 -       0.000000 - - - - - 1");
  EXPECT_EQ(rec(14), "99");
}

TEST(VelkoEndToEnd, GeneratedSurveysPassTheAlignmentCheck) {
  struct Row {
    const char* name;
    testsupport::TrackDesign design;
    double ox, oy;
  };
  const Row rows[] = {
      {"one curve", testsupport::StraightArcStraight(300, 150, 200, 0), 0, 0},
      {"two curves with transitions", testsupport::SBend(400, 150, 200, 60), 0, 0},
      {"large offsets", testsupport::StraightArcStraight(500, 200, 250, 80), 6500000, 600000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VelkoFeeder f;
    f.points = FromDesign(row.design, 2, row.ox, row.oy);
    const auto r = f.Run();
    EXPECT_EQ(r.status, 0);
    const auto elements = ThroughEngine(f.lines);
    ASSERT_EQ(static_cast<int>(elements.size()), r.count);
    EXPECT_TRUE(testsupport::CheckAlignment(elements));
    std::vector<double> designArcs, fitted;
    for (const auto& e : row.design.elements)
      if (e.kind == testsupport::TrackElement::Kind::kArc) designArcs.push_back(-e.start_radius);
    for (const auto& e : elements)
      if (e.r1 != 0 && e.r1 == e.r2) fitted.push_back(e.r1);
    ASSERT_EQ(fitted.size(), designArcs.size());
    for (size_t k = 0; k < fitted.size(); ++k)
      EXPECT_NEAR(fitted[k], designArcs[k], 0.01 * std::fabs(designArcs[k]));
    // GetVelkoCoord gives the computed ends: element 1 starts at the first
    // point, element 2 spans from the end of 1 to the start of 3.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    f.GetVelkoCoord(1, &x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, f.points.front().x, 1e-3);
    EXPECT_NEAR(x2, elements[0].x2, 2e-3);
    f.GetVelkoCoord(2, &x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, elements[0].x2, 2e-3);
    EXPECT_NEAR(x2, elements[2].x1, 2e-3);
    EXPECT_FALSE(platform::PathExists(fitting::VelkoStore().lastScratch.c_str()));
  }
}

}  // namespace

namespace {

// Points on the circle of radius 300 about (0, 300) (turning left), an arc
// whose computed ends lie at +-0.2 rad, and straights beside it along
// y = offset.
std::unique_ptr<VelkoStorage> ArcBetween(double offset) {
  // There are 51 points at 0.02 rad steps over t in [-0.5, 0.5] on the circle of radius 300 about
  // (0, 300). The arc starts at 250 so that refining must recover 300. Straights 1 and 5 lie at y
  // = offset, left of x = -300 and right of 300, and the transitions' parameter 1 is only a
  // starting value.
  auto v = std::make_unique<VelkoStorage>();
  v->mode = fitting::kVelkoModePlan;
  v->n = 51;
  for (int i = 1; i <= 51; ++i) {
    const double t = -0.5 + 0.02 * (i - 1);
    v->x[i] = 300 * std::sin(t);
    v->y[i] = 300 - 300 * std::cos(t);
  }
  v->elements = 5;
  for (int j : {1, 5}) {
    v->e[j].code1 = v->e[j].code2 = fitting::kCodeStraight;
    v->e[j].sx = j == 1 ? -400 : 300;
    v->e[j].ex = j == 1 ? -300 : 400;
    v->e[j].sy = v->e[j].ey = offset;
  }
  for (int j : {2, 4}) v->e[j].r3 = 1;
  v->e[3].r1 = v->e[3].r2 = 250;
  v->e[3].code1 = fitting::kCodeArc;
  v->e[3].sx = 300 * std::sin(-0.2);
  v->e[3].sy = 300 - 300 * std::cos(-0.2);
  v->e[3].ex = 300 * std::sin(0.2);
  // Both arc ends are at t = +-0.2, so they share y = 300 - 300 cos 0.2, about 5.98.
  v->e[3].ey = v->e[3].sy;
  return v;
}

}  // namespace

TEST(VelkoRefine, ArcGetsItsCircleAndTransitionsFromItsGaps) {
  // Straights 1 m outside the circle: A = (24 x 1 x 300^3)^(1/4).
  auto apart = ArcBetween(-1.0);
  fitting::VelkoRefineArc(*apart, 3);
  EXPECT_NEAR(apart->e[3].r1, 300.0f, 0.01f);
  EXPECT_EQ(apart->e[3].r2, apart->e[3].r1);
  // The transitions join the refined radius to the straights: 0 then R before the arc, R then 0
  // after it.
  EXPECT_EQ(apart->e[2].r1, 0.0f);
  EXPECT_EQ(apart->e[2].r2, apart->e[3].r1);
  EXPECT_EQ(apart->e[4].r2, 0.0f);
  const double a = std::pow(24.0 * 300.0 * 300.0 * 300.0, 0.25);
  EXPECT_NEAR(apart->e[2].r3, a, 0.5);
  EXPECT_NEAR(apart->e[4].r3, a, 0.5);
  // Straights that cut the circle: A = |R| / 3 on both sides.
  auto cut = ArcBetween(2.0);
  fitting::VelkoRefineArc(*cut, 3);
  EXPECT_NEAR(cut->e[2].r3, 100.0f, 0.01f);
  EXPECT_NEAR(cut->e[4].r3, 100.0f, 0.01f);
}

TEST(VelkoEngine, ReadBackTakesEndsAndArcValuesAndKeepsEndsOfUnusableRecords) {
  auto v = std::make_unique<VelkoStorage>();
  v->elements = 3;
  v->e[1].code1 = v->e[1].code2 = v->e[3].code1 = v->e[3].code2 = fitting::kCodeStraight;
  v->e[2].r1 = v->e[2].r2 = 10;
  v->e[2].code1 = 0;  // keeps its defining point
  auto record = [](double a, double b, double c, double d) {
    std::string r = "10";
    // Each field is a %16.6f number followed by nine zeros, 25 characters in all. The record is
    // laid onto the blanked row from column 0.
    for (double x : {a, b, c, d, 0.0, 0.0}) r += platform::FormatString("%16.6f000000000", x);
    return r;
  };
  // Result rows are numbered from 1. Blanking them first means any row not filled holds no number.
  std::memset(v->results, ' ', sizeof v->results);
  const std::string recs[] = {record(1, 0, 0, 0),  record(0, 0, 5, 0), record(2, 0, 0, 0),
                              record(5, 0, 40, 0), record(3, 0, 0, 0), "10 nan"};
  for (int k = 0; k < 6; ++k) std::memcpy(v->results[k + 1], recs[k].data(), recs[k].size());
  v->e[3].sx = -7;
  fitting::VelkoReadSegment(*v, 1, 3);
  // Each element is given two records. The second record's first and third numbers become sx and
  // ex: 0 and 5 for element 1, 5 and 40 for element 2.
  EXPECT_EQ(v->e[1].sx, 0);
  EXPECT_EQ(v->e[1].ex, 5);
  EXPECT_EQ(v->e[2].sx, 5);
  EXPECT_EQ(v->e[2].ex, 40);
  // A chord of 35 m is longer than twice the radius of 10 m: no angle.
  EXPECT_EQ(v->e[2].q1, 10);
  EXPECT_EQ(v->e[2].q3, 0);
  // The last record holds no number: element 3 keeps its ends.
  EXPECT_EQ(v->e[3].sx, -7);
}

TEST(VelkoRun, ProfileWithAVerticalCurveDeliversNoElement) {
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  VelkoFeeder f;
  // Grades of +1 % and -1 % joined by a vertical curve of radius 5000.
  for (double s = 0; s <= 400.0001; s += 2.0) {
    double h = s <= 200 ? 0.01 * s : 2.0 - 0.01 * (s - 200);
    const double d = s - 150;
    if (d > 0 && d < 100) h = 0.01 * s - d * d / (2 * 5000);
    f.points.push_back({s, 0.0, h});
  }
  const auto r = f.Run(2);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 0);
  std::vector<std::string> expected = kHeader;
  expected.push_back("99");
  EXPECT_EQ(f.lines, expected);
  VelkoStorage& v = fitting::VelkoStore();
  EXPECT_FALSE(platform::PathExists(v.lastScratch.c_str()));

  // The analysis itself builds a grade, the vertical curve and a grade.
  int32_t status = -1;
  fitting::VelkoScratchFile(v, 101, 0.0, status);
  ASSERT_EQ(status, 0);
  // Rewinding the feeder lets 111 take the same points again, so the analysis runs on exactly the
  // data the run refused to deliver.
  f.next = 0;
  fitting::VelkoScratchFile(v, 111, 0.0, status);
  v.mode = fitting::kVelkoModeProfile;
  // failure is set to kVelkoDone beforehand, so the expectation shows that the analysis left it
  // unchanged.
  v.failure = fitting::kVelkoDone;
  fitting::VelkoAnalyse(v);
  EXPECT_EQ(v.failure, fitting::kVelkoDone);
  ASSERT_EQ(v.elements, 3);
  // Allows 5 % on the curve's radius of 5000; the grades on either side have r1 = 0.
  EXPECT_NEAR(std::fabs(v.e[2].r1), 5000.0f, 250.0f);
  EXPECT_EQ(v.e[1].r1, 0.0f);
  v.mode = fitting::kVelkoModePlan;
  fitting::VelkoScratchFile(v, 106, 0.0, status);
}

TEST(VelkoRun, OnlyMinusOneEndsTheIntakeAndTheArraysBoundTheReadBack) {
  // A status of 1 is a point like any other.
  struct Ones : VelkoFeeder {
    void OnVelkoGetKof(double* x, double* y, double* z, int* status) override {
      VelkoFeeder::OnVelkoGetKof(x, y, z, status);
      // Every second point handed over comes with status 1, yet all 20 are stored. Only the 21st
      // call, which finds the list used up and sets -1, ends the intake.
      if (*status == 0 && next % 2 == 0) *status = 1;
    }
  } ones;
  for (int k = 0; k < 20; ++k) ones.points.push_back({3.0 * k, 4.0 * k, 0});
  auto r = ones.Run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ones.asked, 21);
  EXPECT_EQ(fitting::VelkoStore().n, 20);

  // Points past the arrays are not read back; the run goes on with the
  // first 20,000 and says so.
  VelkoFeeder many;
  // Three points beyond kVelkoMaxPoints are fed. The run keeps the first kVelkoMaxPoints, reports
  // kVelkoPointsCapped, and still delivers the closing straight of these collinear points.
  for (int k = 0; k < fitting::kVelkoMaxPoints + 3; ++k) many.points.push_back({0.5 * k, 0, 0});
  r = many.Run();
  EXPECT_EQ(r.status, fitting::kVelkoPointsCapped);
  EXPECT_EQ(fitting::VelkoStore().n, fitting::kVelkoMaxPoints);
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(platform::PathExists(fitting::VelkoStore().lastScratch.c_str()));
}

namespace {

TEST(VelkoRun, APointWithoutUsableCoordinatesIsLeftOutAndReported) {
  struct Row {
    const char* name;
    Point bad;
  };
  const Row rows[] = {
      {"NaN x", {std::nan(""), 0.0, 0.0}},
      {"infinite y", {500.0, HUGE_VAL, 0.0}},
      {"huge x", {1e300, 0.0, 0.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VelkoFeeder f;
    // There are 1000 collinear points with one bad point at index 500. Dropping it leaves 999, and
    // the drop is reported with the same kVelkoPointsCapped status used for capping, while the run
    // still yields its closing straight.
    for (int k = 0; k < 1000; ++k) f.points.push_back({1.0 * k, 0.0, 0.0});
    f.points[500] = row.bad;
    const auto r = f.Run();
    EXPECT_EQ(r.status, fitting::kVelkoPointsCapped);
    EXPECT_EQ(fitting::VelkoStore().n, 999);
    EXPECT_EQ(r.count, 1);
  }
}

}  // namespace

namespace {

TEST(VelkoRun, TurnsOfHalfACircleOrMoreAreReportedWithoutLines) {
  struct Row {
    const char* name;
    double radius, degrees, spacing;
    int status;
  };
  const Row rows[] = {
      {"150 degrees", 300, 150, 2.0, fitting::kVelkoDone},
      {"185 degrees", 300, 185, 2.0, fitting::kVelkoTurnTooLarge},
      {"hairpin", -15, 180, 0.5, fitting::kVelkoTurnTooLarge},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The arc length is |R| times the angle in radians: 785.4 m for 150 degrees, 968.6 m for 185
    // degrees, and 47.1 m for the radius-15 hairpin, which is sampled at 0.5 m.
    const double arc = std::fabs(row.radius) * row.degrees * M_PI / 180.0;
    VelkoFeeder f;
    f.points =
        FromDesign(testsupport::StraightArcStraight(row.radius, arc, 200.0, 0.0), row.spacing);
    const auto r = f.Run();
    EXPECT_EQ(r.status, row.status);
    if (row.status == fitting::kVelkoDone) {
      EXPECT_EQ(r.count, 5);
    } else {
      EXPECT_EQ(r.count, 0);
      // A turn that is too large yields no lines at all, not even the header.
      EXPECT_TRUE(f.lines.empty());
    }
  }
}

}  // namespace

namespace {

TEST(VelkoRefine, AnArcCountsOnlyItsOwnPointsWhereTheTrackComesBack) {
  // The track turns round and comes back beside itself: its return leg
  // crosses the band square to the first arc, far to the side of it.
  using E = testsupport::TrackElement;
  testsupport::TrackDesign design;
  const double quarter = M_PI / 2.0;
  // The design has a 20 degree arc of radius -1000 and two quarter turns of radius -200. The
  // return leg comes back beside the first arc, and each fitted arc must still match its own
  // radius within 1 %, with the sign flipped.
  design.elements = {E::Straight(300), E::Arc(1000 * 20 * M_PI / 180, -1000),
                     E::Straight(300), E::Arc(200 * quarter, -200),
                     E::Straight(400), E::Arc(200 * quarter, -200),
                     E::Straight(1500)};
  VelkoFeeder f;
  f.points = FromDesign(design, 5.0, 6500000, 600000);
  const auto r = f.Run();
  EXPECT_EQ(r.status, fitting::kVelkoDone);
  const auto elements = ThroughEngine(f.lines);
  std::vector<double> fitted;
  for (const auto& e : elements)
    if (e.r1 != 0 && e.r1 == e.r2) fitted.push_back(e.r1);
  ASSERT_EQ(fitted.size(), 3u);
  EXPECT_NEAR(fitted[0], 1000.0, 10.0);
  EXPECT_NEAR(fitted[1], 200.0, 2.0);
  EXPECT_NEAR(fitted[2], 200.0, 2.0);
}

}  // namespace

namespace {

TEST(VelkoRun, ElementsTheEngineLeavesUnplacedFailTheRun) {
  // At 1 mm of noise on 2 m spacing the curve group splits into short
  // elements that the alignment calculation cannot place (negative element
  // numbers, values written as asterisks): lines from them are no alignment.
  testsupport::CaptureClock clock({2026, 3, 5, 10, 0, 0});
  VelkoFeeder f;
  testsupport::SurveyOptions o;
  o.spacing = 2.0;
  o.noise = 0.001;
  // The points are generated here rather than through FromDesign, because FromDesign does not set
  // the noise option.
  for (const auto& q :
       testsupport::GenerateSurvey(testsupport::StraightArcStraight(300, 150, 200, 0), o))
    f.points.push_back({q.x, q.y, q.z});
  EXPECT_EQ(f.Run().status, fitting::kVelkoEngineFailed);
}

}  // namespace
