// The centre-line completion: which lists are sorted, the centre line from
// one rail or from both, the cant code and the height by the curve side,
// the turn of a survey read from its far end, and the helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <survey/CqSporopPoint.h>
#include <testsupport/capture_trace.h>

#include "CentreLine.h"
#include "PartnerIndex.h"
#include "railex_fixture.h"

namespace {

using exchange_test::RailexTest;

constexpr double kHalfGauge = 0.7175;

CqSporopPoint* At(DT_Nodeliste& list, int i) {
  return static_cast<CqSporopPoint*>(list.GetIndex(i));
}

std::vector<double> Xs(DT_Nodeliste& list) {
  std::vector<double> out;
  for (HovedObjekt* h = list.AktiverForste(); h; h = list.AktiverNeste())
    out.push_back((*static_cast<CqSporopPoint*>(h))[0]);
  return out;
}

// Rail points every 5 m along x from x0, count of them, in the order given.
void AddRail(CqSporopPointList& list, double y, double z, std::vector<int> positions,
             double x0 = 100.0) {
  for (int i : positions) list.LeggTil(new CqSporopPoint(x0 + 5.0 * i, y, z, "r", "n"));
}

std::vector<int> Range(int n, bool descending = false) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(descending ? n - 1 - i : i);
  return out;
}

void SetCounters(CqMeasurePointSort& s, int v) {
  s.pointsRead = s.pointsDeleted = s.duplicates = s.measuringErrors = s.pointsAnalysed = v;
}

TEST_F(RailexTest, AllListsEmptyGivesFalseAndSortsNothing) {
  SetCounters(state().PointSorter, 100);
  EXPECT_FALSE(CheckCenterCoordinateList(nullptr));
  EXPECT_EQ(state().PointSorter.pointsRead, 100);
  EXPECT_EQ(state().CentreLineList.Antall(), 0);
}

TEST_F(RailexTest, OnlyTheRightRailIsSortedAndCopiedWhole) {
  SetCounters(state().PointSorter, 100);
  AddRail(state().RightRailList, -kHalfGauge, 2.0, {0, 2, 1, 3, 4});
  ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
  // The counters of the earlier sort were kept.
  EXPECT_EQ(state().PointSorter.pointsRead, 105);
  ASSERT_EQ(state().CentreLineList.Antall(), 5);
  EXPECT_EQ(Xs(state().CentreLineList), Xs(state().RightRailList));
  EXPECT_EQ(Xs(state().CentreLineList), (std::vector<double>{100, 105, 110, 115, 120}));
  // Copied whole: code and name stay.
  EXPECT_EQ(std::string(At(state().CentreLineList, 0)->code), "r");
  EXPECT_EQ(std::string(At(state().CentreLineList, 0)->name), "n");
  EXPECT_EQ(state().LeftRailList.Antall(), 0);
}

TEST_F(RailexTest, TheShorterRailDrivesAndTheCodeIsLeftMinusRight) {
  const struct {
    double leftZ, rightZ;
    int code;
    double z;
  } cases[] = {{10.0956, 10.0, 95, 10.0}, {10.0, 10.0956, -95, 10.0}, {7.5, 7.5, 0, 7.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Reset();
    AddRail(state().LeftRailList, kHalfGauge, c.leftZ, Range(10));
    AddRail(state().RightRailList, -kHalfGauge, c.rightZ, Range(8));
    ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
    // Both rails sorted, the two counted together.
    EXPECT_EQ(state().PointSorter.pointsRead, 18);
    CqSporopPointList& centre = state().CentreLineList;
    ASSERT_EQ(centre.Antall(), 8);
    for (int i = 0; i < 8; ++i) {
      CqSporopPoint* p = At(centre, i);
      EXPECT_DOUBLE_EQ((*p)[0], 100.0 + 5.0 * i);
      EXPECT_DOUBLE_EQ((*p)[1], 0.0);
      EXPECT_EQ((*p)[2], c.z);
      EXPECT_EQ(p->codeNumber, c.code);
      EXPECT_EQ(std::string(p->code), "C-" + std::to_string(i + 1));
      EXPECT_EQ(std::string(p->name), "[Calculated]");
    }
  }
}

TEST_F(RailexTest, CantCodeTruncatesAndSaturates) {
  EXPECT_EQ(railex::CantCode(0.0956, 0.0), 95);
  EXPECT_EQ(railex::CantCode(0.0, 0.0956), -95);
  EXPECT_EQ(railex::CantCode(1e7, 0.0), INT_MAX);
  EXPECT_EQ(railex::CantCode(-1e7, 0.0), INT_MIN);
  EXPECT_EQ(railex::CantCode(std::nan(""), 0.0), 0);
  EXPECT_EQ(railex::CantCode(std::numeric_limits<double>::infinity(), 0.0), INT_MAX);
}

// Heights given to the millimetre are decimal numbers held in binary: their
// difference times 1000 fell just short of the whole millimetre about half
// the time (99.801 and 100.000 gave -198), and truncation lost it. Every
// pair of millimetre heights gives its exact difference; heights between
// millimetres still truncate.
TEST_F(RailexTest, CantCodeOfMillimetreHeightsIsTheirExactDifference) {
  EXPECT_EQ(railex::CantCode(99.801, 100.0), -199);
  EXPECT_EQ(railex::CantCode(100.0, 99.801), 199);
  int wrong = 0;
  for (long left = 99500; left <= 100500; ++left)
    for (long right = 99500; right <= 100500; right += 7)
      if (railex::CantCode(left / 1000.0, right / 1000.0) != left - right) ++wrong;
  for (long base : {0L, 1234567L, 8848000L})
    for (long left = base; left <= base + 300; ++left)
      for (long right : {base, base + 1, base + 150})
        if (railex::CantCode(left / 1000.0, right / 1000.0) != left - right) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(railex::CantCode(0.0959999, 0.0), 95);
  EXPECT_EQ(railex::CantCode(0.0, 0.0959999), -95);
  EXPECT_EQ(railex::CantCode(100.0009999, 100.0), 0);
  EXPECT_EQ(railex::CantCode(100.0, 100.0009999), 0);
}

// An external alignment of one element: an arc of the radius from the
// origin heading +x (positive turns right), or a straight for 0; rails
// every 5 m along it from station 10.
void CurveAndRails(CqPolyLine& line, double radius, double leftZ, double rightZ,
                   CqSporopPointList& left, CqSporopPointList& right) {
  const double length = 100.0;
  if (radius == 0.0) {
    line.AddElement(geometry::testing::NewStraight(0, 0, length, 0, 0.0));
  } else {
    const double r = std::fabs(radius);
    const double side = radius > 0 ? -1.0 : 1.0;  // centre below for a right turn
    const double sweep = length / r;
    line.AddElement(geometry::testing::NewArc(
        0, 0, r * std::sin(sweep), side * (r - r * std::cos(sweep)), radius, length, 0.0));
  }
  for (int i = 0; i < 6; ++i) {
    const double s = 10.0 + 5.0 * i;
    double x = s, y = 0.0, heading = 0.0;
    if (radius != 0.0) {
      const double r = std::fabs(radius);
      const double side = radius > 0 ? -1.0 : 1.0;
      x = r * std::sin(s / r);
      y = side * (r - r * std::cos(s / r));
      heading = side * s / r;
    }
    const double nx = -std::sin(heading), ny = std::cos(heading);
    left.LeggTil(new CqSporopPoint(x + kHalfGauge * nx, y + kHalfGauge * ny, leftZ, "", ""));
    right.LeggTil(new CqSporopPoint(x - kHalfGauge * nx, y - kHalfGauge * ny, rightZ, "", ""));
  }
}

TEST_F(RailexTest, ExternalAlignmentChoosesTheHeightByTheCurveSide) {
  const struct {
    double radius, leftZ, rightZ, z;
    const char* trace;
  } cases[] = {
      {300.0, 1.0, 1.2, 1.2, "Using height from right rail :1.200 (lowest: 1.000)"},
      {-300.0, 1.2, 1.0, 1.2, "Using height from left rail  :1.200 (lowest: 1.000)"},
      {0.0, 1.2, 1.0, 1.0, "Using height from lowest rail: 1.000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    Reset();
    CqPolyLine line(1);
    CurveAndRails(line, c.radius, c.leftZ, c.rightZ, state().LeftRailList, state().RightRailList);
    testsupport::CaptureTrace trace;
    ASSERT_TRUE(CheckCenterCoordinateList(&line));
    ASSERT_EQ(state().CentreLineList.Antall(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ((*At(state().CentreLineList, i))[2], c.z);
    EXPECT_TRUE(trace.Saw("\n[CheckCenterCoordinateList] STA: 10.000: " + std::string(c.trace)))
        << (trace.Lines().empty() ? "" : trace.Lines()[0]);
  }
}

TEST_F(RailexTest, PointsOffTheAlignmentKeepTheLowerHeightUntraced) {
  CqPolyLine line(1);
  line.AddElement(geometry::testing::NewStraight(0, 0, 50, 0, 0.0));
  AddRail(state().LeftRailList, kHalfGauge, 1.2, Range(3), 1000.0);
  AddRail(state().RightRailList, -kHalfGauge, 1.0, Range(3), 1000.0);
  testsupport::CaptureTrace trace;
  ASSERT_TRUE(CheckCenterCoordinateList(&line));
  EXPECT_EQ((*At(state().CentreLineList, 0))[2], 1.0);
  EXPECT_FALSE(trace.Saw("CheckCenterCoordinateList"));
}

TEST_F(RailexTest, ASurveyReadFromItsFarEndIsTurned) {
  // Read from the far end: the first point read is the one at x = 145. The
  // sort alone puts such a rail in the other direction.
  CqSporopPointList alone(1);
  AddRail(alone, kHalfGauge, 1.0, Range(10, true));
  CqMeasurePointSort sorter(nullptr);
  ASSERT_EQ(sorter.Sort(&alone, 1, 0), 1);
  ASSERT_EQ((*At(alone, 0))[0], 100.0);
  AddRail(state().LeftRailList, kHalfGauge, 1.0, Range(10, true));
  AddRail(state().RightRailList, -kHalfGauge, 1.0, Range(10, true));
  ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
  CqSporopPointList& centre = state().CentreLineList;
  ASSERT_EQ(centre.Antall(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ((*At(centre, i))[0], 145.0 - 5.0 * i);
    EXPECT_EQ(std::string(At(centre, i)->code), "C-" + std::to_string(i + 1));
  }
  EXPECT_EQ((*At(state().LeftRailList, 0))[0], 145.0);
  EXPECT_EQ((*At(state().RightRailList, 0))[0], 145.0);

  // A second call only sorts again and checks the direction: the centre line
  // is not made anew and its names stay.
  ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
  EXPECT_EQ(centre.Antall(), 10);
  EXPECT_EQ((*At(centre, 0))[0], 145.0);
  EXPECT_EQ(std::string(At(centre, 0)->code), "C-1");
}

TEST_F(RailexTest, AFirstPointAtTheOriginMakesNoDirectionCheck) {
  // The survey ends at the origin and is read from there: without the
  // origin rule the sorted line would be turned to start at it.
  CqSporopPointList& centre = state().CentreLineList;
  for (int i = 0; i < 6; ++i)
    centre.LeggTil(new CqSporopPoint(-5.0 * i, 0.0, i == 0 ? 0.0 : 1.0, "", ""));
  CqSporopPointList alone(1);
  for (int i = 0; i < 6; ++i)
    alone.LeggTil(new CqSporopPoint(-5.0 * i, 0.0, i == 0 ? 0.0 : 1.0, "", ""));
  CqMeasurePointSort sorter(nullptr);
  ASSERT_EQ(sorter.Sort(&alone, 1, 0), 1);
  ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
  EXPECT_EQ(Xs(centre), Xs(alone));
  // The same survey read from a point beside the origin is turned when it
  // ends nearest to that point.
  Reset();
  for (int i = 0; i < 6; ++i) centre.LeggTil(new CqSporopPoint(-5.0 * i, 0.0, 1.0, "", ""));
  ASSERT_TRUE(CheckCenterCoordinateList(nullptr));
  EXPECT_EQ((*At(centre, 0))[0], 0.0);
}

TEST(CentreLineHelpersTest, RemoveDuplicatePointsRemovesRepeatsOfThePointBefore) {
  CqSporopPointList list(1);
  EXPECT_EQ(railex::RemoveDuplicatePoints(&list), 0);
  const double coordinates[][3] = {{0, 0, 0}, {0, 0, 0},     {0, 0, 0}, {1, 0, 0},
                                   {0, 0, 0}, {0, 0, 1e-10}, {0, 0, 2}, {0, 0, 2}};
  for (const auto& c : coordinates) list.LeggTil(new CqSporopPoint(c[0], c[1], c[2], "", ""));
  // Only neighbours count; a point equal to an earlier one further back stays.
  EXPECT_EQ(railex::RemoveDuplicatePoints(&list), 4);
  std::vector<double> zs;
  for (HovedObjekt* h = list.AktiverForste(); h; h = list.AktiverNeste())
    zs.push_back((*static_cast<CqSporopPoint*>(h))[0] * 10 + (*static_cast<CqSporopPoint*>(h))[2]);
  EXPECT_EQ(zs, (std::vector<double>{0, 10, 0, 2}));
  EXPECT_EQ(railex::RemoveDuplicatePoints(nullptr), 0);
}

// The partner search against the plain scan it stands for: the smallest
// squared plan distance below the start value, the first of equals.
int ScanPartner(const std::vector<std::pair<double, double>>& partners, double x, double y) {
  double best = 999999999999.0;
  int found = -1;
  for (std::size_t i = 0; i < partners.size(); ++i) {
    const double dx = x - partners[i].first;
    const double dy = y - partners[i].second;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      found = static_cast<int>(i);
    }
  }
  return found;
}

TEST(CentreLineHelpersTest, PartnerIndexGivesThePartnerOfThePlainScan) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Grid points give many equally near partners; a few lie far off or
    // off the plane.
    std::uniform_int_distribution<int> cell(0, 6);
    std::vector<std::pair<double, double>> partners;
    CqSporopPointList list(1);
    const int n = 1 + round * 3;
    for (int i = 0; i < n; ++i) {
      double x = cell(random), y = cell(random);
      if (i % 17 == 5) x = 2e6;
      if (i % 23 == 7) y = std::nan("");
      if (i % 29 == 11) x = std::numeric_limits<double>::infinity();
      partners.emplace_back(x, y);
      list.LeggTil(new CqSporopPoint(x, y, 0.0, "", ""));
    }
    railex::PartnerIndex index(list);
    for (int q = 0; q < 60; ++q) {
      const double x = cell(random) * 0.5 - 0.5, y = cell(random) * 0.5;
      EXPECT_EQ(index.Nearest(x, y), ScanPartner(partners, x, y)) << x << " " << y;
    }
    EXPECT_EQ(index.Nearest(2e7, 0.0), ScanPartner(partners, 2e7, 0.0));
    EXPECT_EQ(index.Nearest(std::nan(""), 0.0), -1);
  }
}

}  // namespace
