// The element pass: records with transitions, their shrinking on short
// straights, reverse curves, arc placement and the nearest-point ranges at
// the ends of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <fitting/testing/torvo_feeder.h>
#include <fitting/velko_fits.h>
#include <testsupport/survey_generator.h>
#include "torvo_engine.h"

namespace {

using testsupport::TorvoFeeder;

std::unique_ptr<fitting::TorvoStorage> Empty() {
  auto t = std::make_unique<fitting::TorvoStorage>();
  fitting::VelkoBlankLine(t->line);
  return t;
}

// Straight of the given length from (x, 0) eastwards, an arc, and so on:
// the records only look at codes, points and trimmed lengths.
void AddStraight(fitting::TorvoStorage& t, double x, double length) {
  fitting::TorvoStoreElement(t, 0.0f, x, 0, x + length, 0);
}

std::vector<std::string> Write(fitting::TorvoStorage& t, float limit, int32_t& records) {
  TorvoFeeder capture;  // current object: receives the lines
  fitting::TorvoWriteRecords(t, limit, records);
  return capture.lines;
}

TEST(TorvoPass, TransitionRecordsAroundAnArcBelowTheLimit) {
  auto t = Empty();
  AddStraight(*t, 0, 200);
  fitting::TorvoStoreElement(*t, 300.0f, 250, 10, 0, 0);
  AddStraight(*t, 300, 200);
  int32_t records = 0;
  EXPECT_EQ(Write(*t, 1000.0f, records),
            (std::vector<std::string>{
                "02    1",
                "02         0.000       200.000         0.000         0.000 - - - - 3 3",
                "02    2       0.     300.     100.",
                "02    3     300.     300.",
                "02       250.000 -        10.000 - - - - - 1",
                "02    4     300.       0.     100.",
                "02    5",
                "02       300.000       500.000         0.000         0.000 - - - - 3 3",
            }));
  EXPECT_EQ(records, 5);
  for (float limit : {300.0f, 100.0f, 0.0f}) {
    SCOPED_TRACE(limit);
    const auto lines = Write(*t, limit, records);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "02    2     300.     300.");
  }
}

TEST(TorvoPass, TransitionsShrinkToFitTheirStraightOrGoAway) {
  struct Row {
    double length;  // of the straight between two arcs of radius 300
    const char* entry;
    const char* exit;
  };
  const Row rows[] = {
      {70, "02    4     300.       0.     100.", "02    6       0.     300.     100."},
      {30, "02    4     300.       0.      50.", "02    6       0.     300.      50."},
      {12, "02    4     300.       0.      33.", "02    6       0.     300.      33."},
      {10, nullptr, nullptr},
      {5, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    auto t = Empty();
    AddStraight(*t, 0, 200);
    fitting::TorvoStoreElement(*t, 300.0f, 250, 10, 0, 0);
    AddStraight(*t, 300, row.length);
    fitting::TorvoStoreElement(*t, 300.0f, 250, 10, 0, 0);
    AddStraight(*t, 400, 200);
    int32_t records = 0;
    const auto lines = Write(*t, 1000.0f, records);
    if (row.entry) {
      EXPECT_EQ(records, 9);
      // straight 1 (2 lines), its exit transition 2, arc 3 (2 lines), then
      // the middle straight's entry transition 4.
      ASSERT_GT(lines.size(), 8u);
      EXPECT_EQ(lines[5], row.entry);
      EXPECT_EQ(lines[6], "02    5");
      EXPECT_EQ(lines[8], row.exit);
    } else {
      EXPECT_EQ(records, 7);
      EXPECT_EQ(lines[5], "02    4");
    }
  }
}

TEST(TorvoPass, NearestPointRangesStayOnTheData) {
  // A straight whose ends lie beyond the first and last points: the
  // widened refit range is clamped to the data (ASan would see a read past
  // the arrays otherwise).
  auto t = Empty();
  t->N = 4;
  for (int k = 1; k <= 4; ++k) {
    t->X[k] = 100 + k;
    t->Y[k] = 0.001 * k;
  }
  AddStraight(*t, 0, 50);
  fitting::TorvoStoreElement(*t, 50.0f, 100, 20, 0, 0);
  fitting::TorvoStoreElement(*t, 0.0f, 100, 0, 101.4, 0);
  fitting::TorvoStoreElement(*t, -50.0f, 150, 20, 0, 0);
  fitting::TorvoStoreElement(*t, 0.0f, 200, 0, 300, 30);
  TorvoFeeder capture;
  const int32_t records = fitting::TorvoElementPass(*t, 0.0f);
  EXPECT_EQ(records, t->elements);
  for (int c = 1; c <= t->elements; ++c) {
    EXPECT_TRUE(std::isfinite(t->p1x[c])) << c;
    EXPECT_TRUE(std::isfinite(t->code[c])) << c;
  }
}

TEST(TorvoPass, ArcsArePlacedBetweenTheirTangentPoints) {
  // Straights y = 0 (east) and x = 200 (north, slightly tilted): an arc of
  // radius 50 touches them near (150, 0) and (200, 50).
  auto t = Empty();
  AddStraight(*t, 0, 120);
  fitting::TorvoStoreElement(*t, 50.0f, 190, 10, 0, 0);
  fitting::TorvoStoreElement(*t, 0.0f, 200, 80, 200.0001, 200);
  fitting::TorvoArcs(*t);
  EXPECT_NEAR(t->t2x[1], 150, 1e-3);
  EXPECT_NEAR(t->t2y[1], 0, 1e-3);
  EXPECT_NEAR(t->t1x[3], 200, 1e-3);
  EXPECT_NEAR(t->t1y[3], 50, 1e-3);
  // The arc's point is its middle: |R| from the centre (150, 50) towards
  // the middle of the tangent points.
  EXPECT_NEAR(std::hypot(t->p1x[2] - 150, t->p1y[2] - 50), 50, 1e-4);
  EXPECT_NEAR(t->p1x[2], 150 + 50 / std::sqrt(2.0), 1e-3);
  EXPECT_EQ(t->code[2], 50.0f);

  // Too large a radius: its first tangent point lies behind the straight,
  // the radius drops to 10 and the arc keeps its point.
  auto w = Empty();
  AddStraight(*w, 0, 120);
  fitting::TorvoStoreElement(*w, 500.0f, 190, 10, 0, 0);
  fitting::TorvoStoreElement(*w, 0.0f, 200, 80, 200.0001, 200);
  fitting::TorvoArcs(*w);
  EXPECT_EQ(w->code[2], 10.0f);
  EXPECT_EQ(w->p1x[2], 190);
  EXPECT_EQ(w->t2x[1], 120);
}

TEST(TorvoPass, SBendWithoutAMiddleStraightIsSplitAndRunsThroughTheEngine) {
  // Two opposite arcs of different lengths with no straight between them:
  // the outer straights meet behind the first one, so the arc is split by
  // a reverse straight.
  testsupport::TrackDesign d;
  d.elements = {testsupport::TrackElement::Straight(150), testsupport::TrackElement::Arc(120, 400),
                testsupport::TrackElement::Arc(100, -400),
                testsupport::TrackElement::Straight(150)};
  testsupport::SurveyOptions o;
  o.spacing = 2;
  o.noise = 0.001;
  TorvoFeeder f;
  for (const auto& p : testsupport::GenerateSurvey(d, o)) f.points.push_back({p.x, p.y, 0});
  const auto r = f.Run(1, 30.0, 0.01, 0.0);
  EXPECT_EQ(r.status, 0);
  const fitting::TorvoStorage& t = fitting::TorvoStore();
  ASSERT_EQ(t.elements, 5);
  EXPECT_EQ(r.count, 5);
  EXPECT_LT(t.code[2], 0.0f);
  EXPECT_GT(t.code[4], 0.0f);
  EXPECT_EQ(t.code[3], 0.0f);
  EXPECT_EQ(f.lines[5 + 2 * 4], "02    5");

  testsupport::ZolkFeeder z;
  ASSERT_TRUE(z.LoadTexts(testsupport::ZolkTextFile()));
  z.Run(f.lines);
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  ASSERT_TRUE(testsupport::ReadResultElements(z.results, elements, &why)) << why;
  EXPECT_TRUE(testsupport::CheckAlignment(elements));
}

}  // namespace

namespace {

// The nearest-point index answers every question as the scan over all
// points does: ties to the first point in order, the single-precision
// comparison of the radius search, positions far off or not finite.
TEST(TorvoPass, TheIndexFindsThePointTheScanFinds) {
  struct Row {
    const char* name;
    std::vector<double> x, y;  // slot 0 unused
  };
  std::vector<Row> rows;
  Row grid{"grid with ties", {0}, {0}};
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      grid.x.push_back(i * 0.5);
      grid.y.push_back(j * 0.5);
    }
  rows.push_back(grid);
  Row equal{"equal points", {0}, {0}};
  for (int i = 0; i < 300; ++i) {
    equal.x.push_back(i < 100 || i > 250 ? 10.0 : 10.0 + i * 1e-3);
    equal.y.push_back(i < 100 || i > 250 ? 20.0 : 20.0);
  }
  rows.push_back(equal);
  Row grid6{"national grid", {0}, {0}};
  for (int i = 0; i < 2000; ++i) {
    grid6.x.push_back(6500000.0 + i * 0.5 + std::sin(i) * 0.002);
    grid6.y.push_back(600000.0 + 0.0001 * i * i);
  }
  rows.push_back(grid6);
  Row one{"one point", {0, 3.0}, {0, 4.0}};
  rows.push_back(one);

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int32_t n = static_cast<int32_t>(row.x.size()) - 1;
    fitting::TorvoPointIndex index;
    index.Build(row.x.data(), row.y.data(), n);
    std::vector<std::pair<double, double>> queries = {
        {HUGE_VAL, 0.0}, {NAN, 1.0}, {1e7, -1e7}, {2e6, 3e6}, {row.x[1], row.y[1]}};
    for (int32_t i = 1; i <= n; i += std::max(1, n / 50)) {
      queries.push_back({row.x[i], row.y[i]});
      queries.push_back({row.x[i] + 0.25, row.y[i] + 0.25});
      queries.push_back({row.x[i] - 1e-9, row.y[i] + 3.0});
      queries.push_back(
          {(row.x[i] + row.x[std::min(n, i + 1)]) / 2, (row.y[i] + row.y[std::min(n, i + 1)]) / 2});
    }
    for (const auto& [qx, qy] : queries)
      for (bool single : {false, true})
        ASSERT_EQ(index.Nearest(qx, qy, single),
                  fitting::TorvoNearestScan(row.x.data(), row.y.data(), n, qx, qy, single))
            << qx << " " << qy << " " << single;
  }
}

}  // namespace
