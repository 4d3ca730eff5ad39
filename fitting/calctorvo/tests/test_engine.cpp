// The straights-and-radii engine: intake, longest straights, their choice,
// the arcs between them, the listing, profile mode and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fitting/testing/torvo_feeder.h>
#include <fitting/velko_fits.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <platform/trace.h>
#include <testsupport/survey_generator.h>
#include <testsupport/tempdir.h>
#include "torvo_engine.h"

namespace {

using testsupport::TorvoFeeder;
using testsupport::TorvoPoint;

const std::vector<std::string> kHeader = {"90 ZOLK-2101", "91", "92", "93", "01 - 1        0.000"};
const std::vector<std::string> kClosing = {"99", "90 ZOLK-SLUT"};

std::vector<std::string> Records(const std::vector<std::string>& elements) {
  std::vector<std::string> all = kHeader;
  all.insert(all.end(), elements.begin(), elements.end());
  all.insert(all.end(), kClosing.begin(), kClosing.end());
  return all;
}

std::vector<TorvoPoint> Line(int n, double dx, double dy, double x0 = 0, double y0 = 0) {
  std::vector<TorvoPoint> p;
  for (int k = 0; k < n; ++k) p.push_back({x0 + k * dx, y0 + k * dy, 0});
  return p;
}

TEST(TorvoEngine, CollinearPointsGiveOneStraightFromEndToEnd) {
  TorvoFeeder f;
  f.points = Line(11, 1.0, 0.5);
  const auto r = f.Run(1, 5.0, 0.01, 0.0);
  EXPECT_EQ(r.status, fitting::kTorvoDone);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(f.lines,
            Records({"02    1",
                     "02         0.000        10.000         0.000         5.000 - - - - 3 3"}));
  // The middle point's straight spans every point; the others overlap it.
  const fitting::TorvoStorage& t = fitting::TorvoStore();
  EXPECT_EQ(t.flag[6], fitting::kStraightChosen);
  EXPECT_EQ(t.straight[6].from, 1);
  EXPECT_EQ(t.straight[6].to, 11);
  for (int k = 2; k <= 10; ++k) {
    if (k == 6) continue;
    EXPECT_EQ(t.flag[k], fitting::kStraightDropped) << k;
  }
}

TEST(TorvoEngine, TooFewPointsOrTooShortStraightsGiveNoElement) {
  struct Row {
    const char* name;
    std::vector<TorvoPoint> points;
    double minLength;
  };
  const Row rows[] = {
      {"no point", {}, 1.0},
      {"two points", Line(2, 1, 0), 0.5},
      {"minimum longer than every straight", Line(11, 1, 0.5), 100.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TorvoFeeder f;
    f.points = row.points;
    const auto r = f.Run(1, row.minLength);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(f.lines, Records({}));
  }
}

TEST(TorvoEngine, PointsPastTheArraysAreReportedAndNotUsed) {
  std::vector<std::string> trace;
  const auto old = platform::SetTraceSink([&](const char* l) { trace.emplace_back(l); });
  TorvoFeeder f;
  // A zigzag: no straight, so the search stays short.
  for (int k = 0; k < fitting::kTorvoMaxPoints + 2; ++k)
    f.points.push_back({k * 0.5, k % 2 * 1.0, 0});
  const auto r = f.Run(1, 5.0);
  platform::SetTraceSink(old);
  EXPECT_EQ(r.status, fitting::kTorvoPointsDropped);
  EXPECT_EQ(r.count, 0);
  const fitting::TorvoStorage& t = fitting::TorvoStore();
  ASSERT_EQ(t.N, fitting::kTorvoUsablePoints);
  EXPECT_EQ(t.X[t.N], (fitting::kTorvoUsablePoints - 1) * 0.5);
  ASSERT_FALSE(trace.empty());
  EXPECT_NE(trace.back().find("3 points were not used"), std::string::npos) << trace.back();
}

TEST(TorvoEngine, APointWithoutUsableCoordinatesIsLeftOutAndReported) {
  struct Row {
    const char* name;
    TorvoPoint bad;
  };
  const Row rows[] = {
      {"NaN x", {std::nan(""), 0.0, 0.0}},
      {"infinite y", {50.0, -HUGE_VAL, 0.0}},
      {"huge x", {1e300, 0.0, 0.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TorvoFeeder f;
    f.points = Line(101, 1.0, 0.0);
    f.points[50] = row.bad;
    const auto r = f.Run(1, 5.0);
    EXPECT_EQ(r.status, fitting::kTorvoPointsDropped);
    EXPECT_EQ(fitting::TorvoStore().N, 100);
    // The line without the point: one straight from end to end.
    EXPECT_EQ(r.count, 1);
  }
}

TEST(TorvoEngine, ModesOtherThanPlanAndProfileAreRefused) {
  for (int mode : {0, 3, -1}) {
    SCOPED_TRACE(mode);
    TorvoFeeder f;
    f.points = Line(11, 1, 0);
    const auto r = f.Run(mode, 5.0);
    EXPECT_EQ(r.status, fitting::kTorvoModeRefused);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(f.asked, 0);
    EXPECT_TRUE(f.lines.empty());
  }
}

TEST(TorvoEngine, ArcRadiusFloorsAndCaps) {
  struct Row {
    double mean;
    bool plan;
    double radius;
  };
  const Row rows[] = {{-5, true, -10},        {0, true, 10},         {5, true, 10},
                      {-10, true, -10},       {300, true, 300},      {30000, true, 25000},
                      {-30000, true, -25000}, {30000, false, 30000}, {60000, false, 50000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mean);
    EXPECT_EQ(fitting::TorvoArcRadius(r.mean, r.plan), r.radius);
  }
}

TEST(TorvoEngine, TangentRadiusOfTwoStraightsAndAPoint) {
  // Straights along y = 0 (eastwards) and x = 100 (northwards) turn left:
  // the circle of radius R touching both has its centre at (100 - R, R).
  for (double offset : {0.0, 6500000.0}) {
    SCOPED_TRACE(offset);
    const double r0 = 40.0;
    const double cx = 100 - r0, cy = r0;
    const double px = cx + r0 * std::cos(-0.7), py = cy + r0 * std::sin(-0.7);
    double r = 0;
    int32_t status = -1;
    // The second straight must not be vertical: tilt it slightly.
    fitting::TorvoTangentRadius(offset + 0, 0, offset + 50, 0, offset + 100, 50, offset + 100.0001,
                                150, offset + px, py, r, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(r, r0, 1e-3);
  }
  double r = 5;
  int32_t status = 0;
  fitting::TorvoTangentRadius(0, 0, 0, 10, 5, 0, 6, 10, 1, 1, r, status);  // a vertical line
  EXPECT_EQ(status, -1);
  EXPECT_EQ(r, 0);
}

// Storage with hand-made chosen straights over N points.
std::unique_ptr<fitting::TorvoStorage> Chosen(int n, bool plan) {
  auto t = std::make_unique<fitting::TorvoStorage>();
  t->N = n;
  t->mode = plan ? fitting::kTorvoModePlan : fitting::kTorvoModeProfile;
  fitting::VelkoBlankLine(t->line);
  for (int k = 1; k <= n; ++k) {
    t->X[k] = k;
    t->Y[k] = k < n / 2 ? 0.0 : 5.0;
  }
  return t;
}

void SetStraight(fitting::TorvoStorage& t, int k, double x1, double y1, double x2, double y2,
                 int from, int to) {
  t.flag[k] = fitting::kStraightChosen;
  t.straight[k] = {x1, y1, x2, y2, from, to, std::hypot(x2 - x1, y2 - y1)};
}

TEST(TorvoEngine, ParallelStraightsGetRadiusTenAndNoProfileVertex) {
  auto t = Chosen(20, true);
  SetStraight(*t, 5, 1, 0, 9, 0, 1, 9);
  SetStraight(*t, 15, 11, 5, 20, 5, 11, 20);
  fitting::TorvoArcsBetweenStraights(*t);
  ASSERT_EQ(t->elements, 3);
  EXPECT_EQ(t->code[1], 0.0f);
  EXPECT_EQ(t->code[2], 10.0f);
  EXPECT_EQ(t->p1x[2], t->X[(9 + 11) / 2]);
  EXPECT_EQ(t->code[3], 0.0f);

  // Profile mode writes the start point and no vertex for them, and stores
  // nothing.
  TorvoFeeder capture;  // the current object receives the lines
  auto p = Chosen(20, false);
  SetStraight(*p, 5, 1, 0, 9, 0, 1, 9);
  SetStraight(*p, 15, 11, 5, 20, 5, 11, 20);
  fitting::TorvoArcsBetweenStraights(*p);
  EXPECT_EQ(p->elements, 0);
  EXPECT_EQ(capture.lines, std::vector<std::string>{"       0.0     1.000"});
}

TEST(TorvoEngine, ProfileModeGivesStartAndVertexLinesOnly) {
  // Heights (first coordinate) against stations (second): a grade of 1 %
  // up to station 200, then -1 %, joined by a vertical curve of radius
  // 5000 (tangent length 50 each side).
  TorvoFeeder f;
  for (double s = 0; s <= 400.0001; s += 2.0) {
    double h = s <= 200 ? 0.01 * s : 2.0 - 0.01 * (s - 200);
    const double d = s - 150;
    if (d > 0 && d < 100) h = 0.01 * s - d * d / (2 * 5000);
    f.points.push_back({h, s, 0});
  }
  const auto r = f.Run(2, 30.0, 0.002);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 0);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0], "       0.0     0.000");
  // Vertex at station 200, height 2.0, radius near 5000.
  const double station = platform::ParseDouble(f.lines[1].substr(0, 10).c_str());
  const double height = platform::ParseDouble(f.lines[1].substr(10, 10).c_str());
  const double radius = platform::ParseDouble(f.lines[1].substr(20, 10).c_str());
  EXPECT_NEAR(station, 200.0, 0.5);
  EXPECT_NEAR(height, 2.0, 0.01);
  EXPECT_NEAR(radius, 5000.0, 250.0);
  EXPECT_EQ(f.lines[1].back(), '.');
  double x1 = -1, y1, x2, y2;
  f.GetTorvoCoord(1, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, -1);
}

TEST(TorvoEngine, ListingReplacesItsFileAndFailureStopsTheRun) {
  testsupport::TempDir dir;
  const std::string name = dir.Path() + "/torvo.lst";
  {
    std::FILE* old = platform::OpenFile(name.c_str(), "wb");
    std::fputs("OLD CONTENT THAT IS LONGER THAN NOTHING\n", old);
    std::fclose(old);
  }
  TorvoFeeder f;
  auto design = testsupport::StraightArcStraight(300, 60, 60, 0);
  testsupport::SurveyOptions o;
  o.spacing = 5;
  for (const auto& p : testsupport::GenerateSurvey(design, o)) f.points.push_back({p.x, p.y, 0});
  const auto r = f.Run(1, 30.0, 0.01, 0.0, name.c_str());
  EXPECT_EQ(r.status, 0);
  std::FILE* in = platform::OpenFile(name.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
  std::fclose(in);
  EXPECT_EQ(text.find("OLD"), std::string::npos);
  EXPECT_EQ(
      text.rfind("\r\n   Nr      Lengde          R3          R5    Fra  Til   Kod\r\n\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n  Fra  Til   Nr           R\r\n\r\n"), std::string::npos);
  // One line per point 2 .. N-1: number, length, R3, R5, from, to, flag.
  const size_t first = text.find("\r\n    2");
  ASSERT_NE(first, std::string::npos);
  const std::string line = text.substr(first + 2, text.find("\r\n", first + 2) - first - 2);
  EXPECT_EQ(line.size(), 5u + 36u + 18u) << line;
  // No temporary file is left beside it.
  EXPECT_EQ(platform::RemoveFile(name.c_str()), 0);

  TorvoFeeder g;
  g.points = f.points;
  int count = 7, status = 0;
  double minLength = 30, dev = 0.01, start = 0, limit = 0;
  g.CalcTorvo(1, (dir.Path() + "/no/such/folder/x.lst").c_str(), &minLength, &dev, &start, &limit,
              &count, &status);
  EXPECT_EQ(status, fitting::kTorvoListingFailed);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(g.asked, 0);
  EXPECT_TRUE(g.lines.empty());
}

// One run's outcome: the records, the status, every point's straight and
// flag.
struct RunOutcome {
  int count = 0, status = 0;
  std::vector<std::string> lines;
  std::vector<fitting::TorvoStraight> straights;
  std::vector<int32_t> flags;
};

RunOutcome RunOnce(testsupport::TorvoFeeder& f, double deviation, bool plain) {
  fitting::TorvoStorage& t = fitting::TorvoStore();
  t.plainSearch = plain;
  const auto r = f.Run(1, 30.0, deviation, 1000.0);
  t.plainSearch = false;
  RunOutcome o;
  o.count = r.count;
  o.status = r.status;
  o.lines = f.lines;
  o.straights.assign(t.straight + 1, t.straight + t.N + 1);
  o.flags.assign(t.flag + 1, t.flag + t.N + 1);
  return o;
}

void ExpectSameOutcome(const RunOutcome& plain, const RunOutcome& fast) {
  EXPECT_EQ(fast.count, plain.count);
  EXPECT_EQ(fast.status, plain.status);
  EXPECT_EQ(fast.lines, plain.lines);
  ASSERT_EQ(fast.straights.size(), plain.straights.size());
  EXPECT_EQ(fast.flags, plain.flags);
  for (size_t k = 0; k < plain.straights.size(); ++k) {
    const fitting::TorvoStraight& a = plain.straights[k];
    const fitting::TorvoStraight& b = fast.straights[k];
    ASSERT_TRUE(a.from == b.from && a.to == b.to && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
                a.y2 == b.y2 && a.length == b.length)
        << "point " << k + 1;
  }
}

// The fast searches (straights by blocks of widths, kept fits, the nearest
// points by the index, the choice by one sort) against the plain ones, on
// ordinary and hostile surveys, over a series of tolerances run in rising
// and in falling order as a series reuses what earlier runs kept.
TEST(TorvoEngine, FastSearchesGiveThePlainSearchesStraightsAndRecords) {
  struct Row {
    const char* name;
    std::vector<testsupport::TorvoPoint> points;
  };
  auto generated = [](const testsupport::TrackDesign& design, double spacing, double noise,
                      double offsetX, double offsetY) {
    testsupport::SurveyOptions o;
    o.spacing = spacing;
    o.noise = noise;
    o.offset_x = offsetX;
    o.offset_y = offsetY;
    o.seed = 11;
    std::vector<testsupport::TorvoPoint> points;
    for (const auto& p : testsupport::GenerateSurvey(design, o)) points.push_back({p.x, p.y, 0});
    return points;
  };
  testsupport::TrackDesign s = testsupport::SBend(350, 100, 120, 40);
  testsupport::TrackDesign straight;
  straight.elements.push_back(testsupport::TrackElement::Straight(300));
  testsupport::TrackDesign diagonal = straight;
  diagonal.start_direction = M_PI / 4;
  testsupport::TrackDesign alongY = straight;
  alongY.start_direction = M_PI / 2;
  std::vector<Row> rows = {
      {"clean", generated(testsupport::StraightArcStraight(300, 150, 300, 0), 1.0, 0.0, 0, 0)},
      {"noisy", generated(testsupport::StraightArcStraight(500, 200, 300, 50), 1.0, 0.004, 0, 0)},
      {"noise near the tolerance", generated(s, 0.5, 0.006, 0, 0)},
      {"national grid", generated(s, 1.0, 0.003, 6500000.0, 650000.0)},
      {"coarse", generated(s, 10.0, 0.02, 600000.0, 60000.0)},
      {"long straight", generated(straight, 0.5, 0.002, 0, 0)},
      {"straight along y", generated(alongY, 0.5, 0.002, 600000.0, 6500000.0)},
      {"diagonal straight", generated(diagonal, 0.5, 0.002, 0, 0)},
      {"loop", generated(testsupport::StraightArcStraight(-60, 300, 100, 0), 1.0, 0.003, 0, 0)},
  };
  // The same number of points as the row before, one of them moved: what the
  // fast searches kept of that row must not be taken for this one.
  const auto straightRow = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
    return std::string(r.name) == "long straight";
  });
  Row moved{"long straight, one point moved", straightRow->points};
  moved.points[moved.points.size() / 2].y += 0.05;
  rows.insert(straightRow + 1, moved);
  // Strays: single points and a pair metres off a noisy straight.
  Row strays{"strays", generated(straight, 0.5, 0.002, 0, 0)};
  for (size_t i : {size_t{90}, size_t{300}, size_t{301}, size_t{550}}) strays.points[i].y += 0.8;
  rows.push_back(strays);
  // Equal points: runs of one point surveyed over and over, in a straight.
  Row equal{"equal points", generated(straight, 0.5, 0.002, 0, 0)};
  for (size_t i = 200; i < 260; ++i) equal.points[i] = equal.points[200];
  rows.push_back(equal);
  // Along y with x to the millimetre: runs of equal x, no window on one x.
  Row rounded{"along y, x to the millimetre", generated(alongY, 0.5, 0.002, 0, 0)};
  for (auto& p : rounded.points) p.x = std::round(p.x * 1000.0) / 1000.0;
  rows.push_back(rounded);
  // Pairs of equal points (never three on one abscissa).
  Row pairs{"pairs of equal points", generated(straight, 1.0, 0.002, 0, 0)};
  for (size_t i = 1; i < pairs.points.size(); i += 2) pairs.points[i] = pairs.points[i - 1];
  rows.push_back(pairs);

  const double tolerances[] = {0.001, 0.003, 0.005, 0.006, 0.008, 0.012, 0.02, 0.05};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TorvoFeeder f;
    f.points = row.points;
    std::vector<RunOutcome> plain;
    for (double d : tolerances) plain.push_back(RunOnce(f, d, true));
    for (size_t i = 0; i < plain.size(); ++i) {
      SCOPED_TRACE(tolerances[i]);
      ExpectSameOutcome(plain[i], RunOnce(f, tolerances[i], false));
    }
    for (size_t i = plain.size(); i-- > 0;) {
      SCOPED_TRACE(tolerances[i]);
      ExpectSameOutcome(plain[i], RunOnce(f, tolerances[i], false));
    }
  }
}

}  // namespace

namespace {

TEST(TorvoEngine, TurnsOfHalfACircleOrMoreAreReportedWithoutLines) {
  struct Row {
    const char* name;
    double radius, degrees;
    int status;
  };
  const Row rows[] = {
      {"160 degrees", 300, 160, fitting::kTorvoDone},
      {"200 degrees", 300, 200, fitting::kTorvoTurnTooLarge},
      {"balloon loop", -200, 342, fitting::kTorvoTurnTooLarge},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double arc = std::fabs(row.radius) * row.degrees * M_PI / 180.0;
    testsupport::SurveyOptions o;
    o.spacing = 2.0;
    TorvoFeeder f;
    for (const auto& p : testsupport::GenerateSurvey(
             testsupport::StraightArcStraight(row.radius, arc, 200.0, 0.0), o))
      f.points.push_back({p.x, p.y, p.z});
    const auto r = f.Run(1, 30.0, 0.01);
    EXPECT_EQ(r.status, row.status);
    if (row.status == fitting::kTorvoDone) {
      EXPECT_EQ(r.count, 3);
    } else {
      EXPECT_EQ(r.count, 0);
      EXPECT_TRUE(f.lines.empty());
    }
  }
}

}  // namespace
