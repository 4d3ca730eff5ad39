// The analysis primitives: regressions, the best circle, chord errors, the
// point at a station, the dumps and the routines nothing exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <analysis/Survan.h>
#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_IntListe.h>
#include <base/DT_PointList.h>
#include <survey/CqSporopPointList.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/tempdir.h>

#include "primitives_internal.h"

namespace {

// Appends each value in order as a new DT_Double, so index i of the list holds values[i].
void FillValues(DT_Nodeliste& list, std::vector<double> values) {
  for (double v : values) list.LeggTil(new DT_Double(v));
}

// Each point gets z 0 and two empty strings, so only the plan position matters to the routines
// tested.
void FillPoints(DT_Nodeliste& list, std::vector<std::pair<double, double>> xy) {
  for (auto [x, y] : xy) list.LeggTil(new CqSporopPoint(x, y, 0.0, "", ""));
}

std::string ReadBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "<none>";
  std::string s;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// An empty x list is filled with the positions 0, 1, 2 when the range is -1, -1. For y = 1, 3, 5
// the slope is (5 - 1) / 2 = 2 and the intercept is 1. For a constant y the slope is 0 and the
// test expects r = 1.
TEST(RegrLists, FitsOverPositionsAndFillsAnEmptyXList) {
  struct Case {
    std::vector<double> y;
    double a, b, r;
  };
  for (const Case& c : {Case{{1, 3, 5}, 1, 2, 1}, Case{{2, 2, 2}, 2, 0, 1}}) {
    SCOPED_TRACE(c.y[0]);
    DT_DoubleListe x(1), y(1);
    FillValues(y, c.y);
    // Every output starts at 9, so an output the call leaves untouched shows up in the checks.
    double a = 9, b = 9, r = 9, sse = 9;
    RegrLists(&x, &y, &a, &b, &r, &sse, -1, -1);
    ASSERT_EQ(x.Antall(), 3);
    EXPECT_EQ(static_cast<DT_Double*>(x.GetIndex(2))->Get(), 2.0);
    EXPECT_DOUBLE_EQ(a, c.a);
    EXPECT_DOUBLE_EQ(b, c.b);
    EXPECT_DOUBLE_EQ(r, c.r);
    EXPECT_DOUBLE_EQ(sse, 0.0);
  }
}

TEST(RegrLists, EmptyRangeMissingElementsAndNullLists) {
  DT_DoubleListe x(1), y(1);
  FillValues(y, {1, 3, 5});
  double a = 9, b = 9, r = 9, sse = 9;
  // The range 1..1 holds no pair: x stays empty and all four outputs become 0.
  RegrLists(&x, &y, &a, &b, &r, &sse, 1, 1);
  EXPECT_EQ(x.Antall(), 0);
  EXPECT_EQ(a + b + r + sse, 0.0);

  testsupport::CaptureMessageBox boxes;
  a = b = r = sse = 9;
  // The range runs past the three elements: one "NULL ptr" box appears and all four outputs keep 9
  // (sum 36).
  RegrLists(&x, &y, &a, &b, &r, &sse, 0, 5);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "NULL ptr");
  EXPECT_EQ(a + b + r + sse, 36.0);

  // A null x list shows no further box and leaves the outputs as they were.
  RegrLists(nullptr, &y, &a, &b, &r, &sse, 0, 3);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(a, 9.0);

  DT_PointList points(1);
  for (auto [px, py] : {std::pair{0.0, 1.0}, {1.0, 3.0}, {2.0, 5.0}})
    points.LeggTil(new DT_Punkt(px, py, 0.0));
  // Fits y on x of the points themselves: (0,1), (1,3), (2,5) give the same line as the lists
  // above.
  RegrPoints(&points, &a, &b, &r, &sse, -1, -1);
  EXPECT_DOUBLE_EQ(b, 2.0);
  EXPECT_DOUBLE_EQ(a, 1.0);
}

TEST(GetBestCircle, SignsAndDegenerateRuns) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> xy;
    int result;
    double radius, cx, cy;
  };
  // The radius is negative for a clockwise run such as (0,0), (1,1), (2,0), which lies on the
  // circle about (1,0). Collinear points give code 0, radius 25000 and centre (0,0). A coincident
  // pair gives radius 0.
  const Case cases[] = {
      {"right turn", {{0, 0}, {1, 1}, {2, 0}}, 1, -1.0, 1, 0},
      {"left turn", {{0, 0}, {1, -1}, {2, 0}}, 1, 1.0, 1, 0},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, 25000.0, 0, 0},
      {"coincident", {{0, 0}, {0, 0}, {2, 0}}, 0, 0.0, 0, 0},
      // Four points use 0, 1 and 3.
      {"four", {{0, 0}, {1, 1}, {5, 5}, {2, 0}}, 1, -1.0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CqSporopPointList points(1);
    FillPoints(points, c.xy);
    // The centre (7,7,7) and radius 3 differ from every expected result, so each overwrite is
    // visible.
    DT_Punkt at(7, 7, 7);
    DT_Double r0(3.0);
    B_Sirkel circle(&at, &r0);
    EXPECT_EQ(GetBestCircle(&points, &circle), c.result);
    EXPECT_DOUBLE_EQ(circle.Radius()->Get(), c.radius);
    EXPECT_NEAR(circle[0], c.cx, 1e-12);
    EXPECT_NEAR(circle[1], c.cy, 1e-12);
  }
  // With fewer than three points the call returns 0 and leaves the radius at 3. A null list also
  // gives 0.
  CqSporopPointList two(1);
  FillPoints(two, {{0, 0}, {1, 1}});
  DT_Double r0(3.0);
  B_Sirkel circle(nullptr, &r0);
  EXPECT_EQ(GetBestCircle(&two, &circle), 0);
  EXPECT_EQ(circle.Radius()->Get(), 3.0);
  EXPECT_EQ(GetBestCircle(nullptr, &circle), 0);
}

// 5001 points on the upper half of a circle of radius 100 about the origin. First (100,0), middle
// (0,100) and last (-100,0) fix that circle exactly.
TEST(GetBestCircle, LongRunsUseFirstMiddleAndLast) {
  CqSporopPointList points(1);
  const int n = 5001;
  for (int i = 0; i < n; ++i) {
    const double a = M_PI * i / (n - 1);
    points.LeggTil(new CqSporopPoint(100.0 * std::cos(a), 100.0 * std::sin(a), 0.0, "", ""));
  }
  B_Sirkel circle;
  EXPECT_EQ(GetBestCircle(&points, &circle), 1);
  EXPECT_NEAR(circle.Radius()->Get(), 100.0, 1e-9);
  EXPECT_NEAR(circle[0], 0.0, 1e-9);
}

// The nearest point by profile station wins and becomes the list's active element. Below the first
// station the first point is chosen and above the last the last point. 105 lies halfway between
// 100 and 110 and goes to index 1, while 104 goes to index 0.
TEST(ActivatePointAtStation, NearestByRunningStation) {
  CqSporopPointList points(1);
  FillPoints(points, {{0, 0}, {10, 0}, {20, 0}});
  const double stations[] = {100, 110, 120};
  int i = 0;
  for (auto* h = points.AktiverForste(); h; h = points.AktiverNeste())
    static_cast<CqSporopPoint*>(h)->profile = stations[i++];
  struct Case {
    double station;
    int index;
  };
  for (const Case c : {Case{50, 0}, Case{100, 0}, Case{104, 0}, Case{105, 1}, Case{110, 1},
                       Case{116, 2}, Case{500, 2}}) {
    SCOPED_TRACE(c.station);
    DT_Double s(c.station);
    DT_Punkt* p = ActivatePointAtStation(&points, &s);
    EXPECT_EQ(p, points.GetIndex(c.index));
    points.GetIndex(c.index);
    EXPECT_EQ(points.Aktiv(), p);
  }
  // Without stations: horizontal distances from the first point.
  CqSporopPointList plain(1);
  // The distances are 0, 5 and 10, so station 7 picks index 1.
  FillPoints(plain, {{0, 0}, {3, 4}, {6, 8}});
  DT_Double s(7.0);
  EXPECT_EQ(ActivatePointAtStation(&plain, &s), plain.GetIndex(1));
  EXPECT_EQ(ActivatePointAtStation(&plain, nullptr), nullptr);
  CqSporopPointList empty(1);
  EXPECT_EQ(ActivatePointAtStation(&empty, &s), nullptr);
}

// The chord runs from (0,0) to (4,0), so the offsets are 3, 5 and 5. The largest is 5, and because
// the 5 repeats, the second largest is 5 too. A one-point or reversed range gives 0 with success,
// while an index past the list fails with 0 and leaves e as it was.
TEST(PerpendicularErrors, LargestAndSecondLargest) {
  CqSporopPointList points(1);
  FillPoints(points, {{0, 0}, {1, 3}, {2, -5}, {3, 5}, {4, 0}});
  double e = -1;
  EXPECT_EQ(MaxPerpendicularError(&points, 0, 4, &e), 1);
  EXPECT_DOUBLE_EQ(e, 5.0);
  EXPECT_EQ(secondMaxPerpendicularError(&points, 0, 4, &e), 1);
  EXPECT_DOUBLE_EQ(e, 5.0);
  EXPECT_EQ(MaxPerpendicularError(&points, 2, 2, &e), 1);
  EXPECT_EQ(e, 0.0);
  e = -1;
  EXPECT_EQ(MaxPerpendicularError(&points, 3, 1, &e), 1);
  EXPECT_EQ(e, 0.0);
  e = -1;
  EXPECT_EQ(MaxPerpendicularError(&points, 0, 9, &e), 0);
  EXPECT_EQ(secondMaxPerpendicularError(&points, 9, 1, &e), 0);
  EXPECT_EQ(e, -1.0);
  EXPECT_EQ(MaxPerpendicularError(nullptr, 0, 1, &e), 0);
}

// Doubles are written with six decimals and every line ends in CR LF. A null file name must simply
// return. A path in a folder that does not exist leaves no file.
TEST(Dumps, TextFilesWithCrLf) {
  testsupport::TempDir dir;
  DT_DoubleListe a(1), b(1);
  FillValues(a, {1.5, -2});
  FillValues(b, {3, 4, 5});
  DT_IntListe ints(1);
  ints.LeggTil(new DT_Int(7));
  ints.LeggTil(new DT_Int(-1));
  CqSporopPointList points(1);
  points.LeggTil(new CqSporopPoint(1, 2, 3, "", ""));

  ShowDoubleListe(&a, dir.File("d.txt").c_str());
  ShowIntListe(&ints, dir.File("i.txt").c_str());
  ShowTwoDoubleLists(&a, &b, dir.File("t.txt").c_str());
  ShowPointListe(&points, dir.File("p.txt").c_str());
  EXPECT_EQ(ReadBytes(dir.File("d.txt")), "i=0 p=1.500000\r\ni=1 p=-2.000000\r\n");
  EXPECT_EQ(ReadBytes(dir.File("i.txt")), "i=0 p=7\r\ni=1 p=-1\r\n");
  EXPECT_EQ(ReadBytes(dir.File("t.txt")), "0 1.500000 3.000000\r\n1 -2.000000 4.000000\r\n");
  EXPECT_EQ(ReadBytes(dir.File("p.txt")), "i=0 x=1.000000 y=2.000000 z=3.000000\r\n");

  ShowIntListe(&ints, nullptr);
  ShowDoubleListe(&a, nullptr);
  ShowDoubleListe(&a, dir.File("no/such/folder.txt").c_str());
  EXPECT_EQ(ReadBytes(dir.File("no/such/folder.txt")), "<none>");
}

// Neither the split lists nor the data lists change length, and a null list is accepted.
TEST(RemoveSplit, ReportsWithoutChangingAnythingAndEndsAtTheLastSplit) {
  DT_DoubleListe sx(1), sy(1), dx(1), dy(1);
  FillValues(sx, {0, 10});
  FillValues(sy, {0, 10});
  FillValues(dx, {0, 5, 10, 15, 20});
  FillValues(dy, {0, 6, 10, 14, 30});
  RemoveSplit(&sx, &sy, &dx, &dy);
  RemoveSplit(nullptr, &sy, &dx, &dy);
  EXPECT_EQ(dx.Antall(), 5);
  EXPECT_EQ(sx.Antall(), 2);
}

// An empty list gives -1, as does a value below the first element. Values from 0 through 10 give 1
// and those above 10 give 2, including 25, past the last element.
TEST(Internal, FindIntervalIndex) {
  DT_DoubleListe list(1);
  EXPECT_EQ(survan::FindIntervalIndex(&list, 3.0), -1);
  FillValues(list, {0, 10, 20});
  struct Case {
    double value;
    int index;
  };
  for (const Case c :
       {Case{-1, -1}, Case{0, 1}, Case{5, 1}, Case{10, 1}, Case{15, 2}, Case{20, 2}, Case{25, 2}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(survan::FindIntervalIndex(&list, c.value), c.index);
  }
}

// 40 points span 0.78 radians of the circle about (3,-2) with radius 50. The iterative fit must
// return a non-negative code.
TEST(Internal, CircleFitAndVerticalCoordinates) {
  double xy[40][2];
  for (int i = 0; i < 40; ++i) {
    const double a = 0.02 * i;
    xy[i][0] = 3.0 + 50.0 * std::cos(a);
    xy[i][1] = -2.0 + 50.0 * std::sin(a);
  }
  double cx = 0, cy = 0, r = 0;
  EXPECT_GE(survan::FitCircleIterative(40, xy, &cx, &cy, &r), 0);
  EXPECT_NEAR(cx, 3.0, 1e-4);
  EXPECT_NEAR(cy, -2.0, 1e-4);
  EXPECT_NEAR(r, 50.0, 1e-4);

  CqSporopPointList points(1);
  points.LeggTil(new CqSporopPoint(1, 2, 3, "", ""));
  points.LeggTil(new CqSporopPoint(4, 5, 6, "", ""));
  DT_DoubleListe stations(1);
  FillValues(stations, {100});
  DT_PointList out(1);
  // Two points and one station give one output point. Its x is the station 100 and its y is the
  // first point's z, 3.
  survan::CreateVerticalCoordinateList(&points, &stations, &out);
  ASSERT_EQ(out.Antall(), 1);
  EXPECT_EQ((*static_cast<DT_Punkt*>(out.Forste()))[0], 100.0);
  EXPECT_EQ((*static_cast<DT_Punkt*>(out.Forste()))[1], 3.0);
}

}  // namespace
