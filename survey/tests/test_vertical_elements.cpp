// The survey's vertical profile as straight and arc elements, and the
// vertical alignment of the measured heights.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <analysis/Survan.h>
#include <base/DT_PointList.h>
#include <geometry/CqPolyLine.h>
#include <survey/CqSporopPointList.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/VerticalCurves.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/capture_trace.h>

#include "VerticalRuns.h"

namespace {

using Vertex = std::tuple<double, double, double>;

// Each tuple becomes a point (station, height, radius); the radius travels in the third
// coordinate.
void Fill(QS_LinjePaalegg2& profile, const std::vector<Vertex>& vertices) {
  for (auto [x, y, r] : vertices) profile.LeggTil(new DT_Punkt(x, y, r));
}

// Walks the line with its AktiverForste/AktiverNeste cursor and collects the elements in order.
std::vector<CqPolyElement*> Elements(CqPolyLine& line) {
  std::vector<CqPolyElement*> v;
  for (auto* h = line.AktiverForste(); h; h = line.AktiverNeste())
    v.push_back(static_cast<CqPolyElement*>(h));
  return v;
}

void ExpectPoint(DT_Punkt* p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR((*p)[0], x, tolerance);
  EXPECT_NEAR((*p)[1], y, tolerance);
}

TEST(VerticalElements, TwoVerticesGiveOneStraight) {
  QS_LinjePaalegg2 profile(0.001);
  // The vertices are given in reverse order; the single straight still runs from station 50 to
  // 150, so they are ordered by station first.
  Fill(profile, {{150, 2, 0}, {50, 1, 0}});
  CqPolyLine out(1);
  EXPECT_EQ(profile.CreateVerticalElements(&out, 1), 1);
  auto e = Elements(out);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->ElementNumber(), 1);
  EXPECT_EQ(e[0]->ElementType(), CqPolyElement::kStraight);
  EXPECT_EQ(e[0]->StartSTA()->Get(), 50.0);
  ExpectPoint(e[0]->EndPoint(), 150, 2);

  QS_LinjePaalegg2 one(0.001);
  Fill(one, {{0, 0, 0}});
  // One vertex yields no element, and out, which held one element from the call above, is left
  // empty.
  EXPECT_EQ(one.CreateVerticalElements(&out, 1), 0);
  EXPECT_EQ(out.GetCount(), 0);
  // A null output list fails.
  EXPECT_EQ(one.CreateVerticalElements(nullptr, 1), 0);
}

TEST(VerticalElements, AVertexWithoutRadiusJoinsTwoStraights) {
  QS_LinjePaalegg2 profile(0.001);
  // A radius of 0 makes the middle vertex a plain grade break: two straights meeting at (100, 1).
  Fill(profile, {{0, 0, 0}, {100, 1, 0}, {200, 0, 0}});
  CqPolyLine out(1);
  EXPECT_EQ(profile.CreateVerticalElements(&out, 1), 1);
  auto e = Elements(out);
  ASSERT_EQ(e.size(), 2u);
  for (auto* x : e) EXPECT_EQ(x->ElementType(), CqPolyElement::kStraight);
  ExpectPoint(e[0]->EndPoint(), 100, 1);
  ExpectPoint(e[1]->StartPoint(), 100, 1);
  EXPECT_EQ(e[1]->ElementNumber(), 2);
}

TEST(VerticalElements, ACurveBetweenTwoGradesAndBack) {
  // A sag of radius 2000 between -1 % and +1 %: 40 m of curve.
  QS_LinjePaalegg2 profile(0.001);
  // The grades are −1/100 and +1/100, so 2000 × 0.02 = 40 m of curve, 20 m on each side of the
  // vertex: tangent points at 80 and 120, both at height 1 − 0.01 × 80 = 0.2.
  Fill(profile, {{0, 1, 0}, {100, 0, 2000}, {200, 1, 0}});
  CqPolyLine out(1);
  EXPECT_EQ(profile.CreateVerticalElements(&out, 1), 1);
  auto e = Elements(out);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1]->ElementType(), CqPolyElement::kArc);
  // A sag: negative.
  EXPECT_NEAR(e[1]->StartRadius()->Get(), -2000.0, 1e-6);
  ExpectPoint(e[1]->StartPoint(), 80, 0.2, 1e-3);
  ExpectPoint(e[1]->EndPoint(), 120, 0.2, 1e-3);
  // The first straight must end exactly where the arc begins.
  ExpectPoint(e[0]->EndPoint(), (*e[1]->StartPoint())[0], (*e[1]->StartPoint())[1]);
  // Stationed by the lengths along the grades.
  EXPECT_NEAR(e[2]->EndSTA()->Get(), 200.0, 0.01);

  QS_LinjePaalegg2 back(0.001);
  // The same element pointers are put into a second list for BuildFromVertical.
  CqPolyLine asList(0);
  for (auto* x : e) asList.LeggTil(x);
  // Rebuilding gives back the three vertices; the arc's −2000 returns as a radius of +2000 at the
  // vertex.
  EXPECT_EQ(back.BuildFromVertical(&asList, 0), 1);
  std::vector<DT_Punkt*> v;
  for (auto* h = back.AktiverForste(); h; h = back.AktiverNeste())
    v.push_back(static_cast<DT_Punkt*>(h));
  ASSERT_EQ(v.size(), 3u);
  ExpectPoint(v[0], 0, 1);
  EXPECT_EQ((*v[0])[2], 0.0);
  ExpectPoint(v[1], 100, 0, 1e-6);
  EXPECT_NEAR((*v[1])[2], 2000.0, 1e-6);
  ExpectPoint(v[2], 200, 1);
  EXPECT_EQ((*v[2])[2], 0.0);
  // The grades of the curve's own length give the same radius.
  EXPECT_NEAR(survey::VerticalArcRadius(e[1], 40.0, nullptr), 2000.0, 1.0);
  // 2000 × 0.02 = 40 m, within 0.02.
  EXPECT_NEAR(survey::VerticalArcLength(e[1], 2000.0, nullptr), 40.0, 0.02);
  EXPECT_EQ(survey::VerticalArcRadius(e[0], 40.0, nullptr), 0.0);
  DT_Punkt start, end;
  EXPECT_EQ(survey::ArcTangentPoints(&start, &end, e[1], 2000.0, nullptr, nullptr, nullptr), 1);
  ExpectPoint(&start, 80, 0.2, 1e-3);
  ExpectPoint(&end, 120, 0.2, 1e-3);
  EXPECT_EQ(survey::ArcTangentPoints(&start, &end, e[0], 2000.0, nullptr, nullptr, nullptr), 0);
  // Refitting the arc keeps its 40 m length.
  EXPECT_EQ(survey::RefitVerticalArc(e[1]), 1);
  EXPECT_NEAR(e[1]->Length()->Get(), 40.0, 0.02);
  EXPECT_EQ(back.BuildFromVertical(nullptr, 0), 0);
}

TEST(VerticalElements, ACurveLongerThanItsStraightTakesItsPlace) {
  QS_LinjePaalegg2 profile(0.001);
  // The grades are 0.2/20 = 0.01 and −1.8/180 = −0.01. A change of 0.02 at R 10000 needs 100 m
  // before the vertex, but only 20 m exist, so the arc takes the first straight's place.
  Fill(profile, {{0, 0, 0}, {20, 0.2, 10000}, {200, -1.6, 0}});
  CqPolyLine out(1);
  // Message boxes are caught for the test instead of being shown.
  testsupport::CaptureMessageBox boxes;
  EXPECT_EQ(profile.CreateVerticalElements(&out, 1), 1);
  auto e = Elements(out);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0]->ElementType(), CqPolyElement::kArc);
  EXPECT_EQ(e[1]->ElementType(), CqPolyElement::kStraight);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "Warning: Element 1, Radius 10000.000000\nAccording to the size of this radius,"
            "\nthe result will have consecutive arcs\nwhich will create overlap.\nYou should "
            "decrease this radius, or the previous one.\nIt will now be impossible to edit any "
            "vertical fixpoints.\nYou have to edit the angular poinst only.");
  CqPolyLine quiet(1);
  // With the last argument 0 the same profile is built without a further warning box.
  EXPECT_EQ(profile.CreateVerticalElements(&quiet, 0), 1);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// Points one metre apart with heights z(station).
void Heights(CqSporopPointList& list, int n, const std::function<double(double)>& z) {
  // Station i is both the x coordinate and the profile value of the point, so points are 1 m
  // apart.
  for (int i = 0; i < n; ++i) {
    auto* p = new CqSporopPoint(i, 0.0, z(i), "", "");
    p->profile = i;
    list.LeggTil(p);
  }
}

std::vector<Vertex> VerticesOf(QS_LinjePaalegg2& profile) {
  std::vector<Vertex> v;
  for (auto* h = profile.AktiverForste(); h; h = profile.AktiverNeste()) {
    auto* p = static_cast<DT_Punkt*>(h);
    v.emplace_back((*p)[0], (*p)[1], (*p)[2]);
  }
  return v;
}

TEST(VerticalElementList, HeightsOnOneLineGiveOneStraight) {
  CqSporopPointList list(1);
  // 21 points on a 1 % grade, from height 3 at station 0 to 3.2 at station 20.
  Heights(list, 21, [](double s) { return 3.0 + 0.01 * s; });
  CqPolyLine out(1);
  QS_LinjePaalegg2 vertices(0.001);
  testsupport::CaptureTrace trace;
  EXPECT_EQ(list.CreateVerticalElementList(&out, &vertices, 0.001), 1);
  EXPECT_EQ(VerticesOf(vertices), (std::vector<Vertex>{{0, 3, 0}, {20, 3.2, 0}}));
  ASSERT_EQ(out.GetCount(), 1);
  // The straight's end station is its slope length, √(20² + 0.2²), not its horizontal 20 m.
  EXPECT_NEAR(static_cast<CqPolyElement*>(out.Forste())->EndSTA()->Get(), std::hypot(20.0, 0.2),
              1e-9);
  EXPECT_TRUE(
      trace.Saw("[CqSporopPointList::CreateVerticalElementList] splitList.LeggTil(0) STA=0.000"));
  EXPECT_TRUE(
      trace.Saw("[CqSporopPointList::CreateVerticalElementList] splitList.LeggTil(20) STA=20.000"));
}

TEST(VerticalElementList, AnErrorLimitEqualToTheDistanceKeepsTheRun) {
  CqSporopPointList list(1);
  // The middle point lies exactly 0.5 off the chord between its neighbours; a limit of 0.5 does
  // not split there, so only the two end vertices remain.
  Heights(list, 3, [](double s) { return s == 1.0 ? 0.5 : 0.0; });
  CqPolyLine out(1);
  QS_LinjePaalegg2 vertices(0.001);
  EXPECT_EQ(list.CreateVerticalElementList(&out, &vertices, 0.5), 1);
  EXPECT_EQ(vertices.Antall(), 2);

  CqSporopPointList one(1);
  Heights(one, 1, [](double) { return 0.0; });
  // One point fails and clears the vertices and elements left by the call above.
  EXPECT_EQ(one.CreateVerticalElementList(&out, &vertices, 0.5), 0);
  EXPECT_EQ(vertices.Antall(), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(VerticalElementList, ACloseVertexShortensItsTangent) {
  // Grade breaks at 30 and 45: the second vertex is 15 m after the first,
  // whose tangent took 10 m.
  CqSporopPointList list(1);
  // From 0 to 30 the grade is +2 % up to 0.6, then −1 % down to 0.45 at 45, then +2 % to the end.
  Heights(list, 81, [](double s) {
    if (s <= 30) return 0.02 * s;
    if (s <= 45) return 0.6 - 0.01 * (s - 30);
    return 0.45 + 0.02 * (s - 45);
  });
  CqPolyLine out(1);
  QS_LinjePaalegg2 vertices(0.001);
  testsupport::CaptureTrace trace;
  EXPECT_EQ(list.CreateVerticalElementList(&out, &vertices, 0.001), 1);
  auto v = VerticesOf(vertices);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(std::get<0>(v[1]), 30.0);
  EXPECT_EQ(std::get<0>(v[2]), 45.0);
  // A grade falling from +2 % to −1 % gives the crest a positive radius; the rise at 45 gives the
  // sag a negative one.
  EXPECT_GT(std::get<2>(v[1]), 0.0);  // crest
  EXPECT_LT(std::get<2>(v[2]), 0.0);  // sag
  EXPECT_TRUE(trace.Saw("brekkList.LeggTil(30.000000,0.600000,"));
  EXPECT_TRUE(trace.Saw(") tangLen=10.000"));
  EXPECT_TRUE(trace.Saw(") tangLen=4.500"));
  // The arcs at the two vertices add elements beyond the three straights.
  EXPECT_GT(out.GetCount(), 3);
}

TEST(VerticalElementList, AVertexTooCloseIsSkippedWithTheRunAfterIt) {
  CqSporopPointList list(1);
  Heights(list, 81, [](double s) {
    if (s <= 30) return 0.02 * s;
    // The break at 38 comes only 8 m after the one at 30. It is dropped, together with the +2 %
    // run to 60, and the profile goes straight from 30 to the last point at 80.
    if (s <= 38) return 0.6 - 0.01 * (s - 30);
    if (s <= 60) return 0.52 + 0.02 * (s - 38);
    return 0.96 - 0.01 * (s - 60);
  });
  CqPolyLine out(1);
  QS_LinjePaalegg2 vertices(0.001);
  testsupport::CaptureTrace trace;
  EXPECT_EQ(list.CreateVerticalElementList(&out, &vertices, 0.001), 1);
  auto v = VerticesOf(vertices);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(std::get<0>(v[0]), 0.0);
  EXPECT_EQ(std::get<0>(v[1]), 30.0);
  EXPECT_EQ(std::get<0>(v[2]), 80.0);
  EXPECT_TRUE(
      trace.Saw("[CqSporopPointList::CreateVerticalElementList] Skipping (38.000000,0.520000,"));
}

}  // namespace

namespace {

TEST(VerticalElementList, RunsAreCutWhereAWalkOverEveryRunCutsThem) {
  // The cut as a walk over the whole run for every point added gives it.
  auto plainSplits = [](const std::vector<double>& z, double limit) {
    DT_PointList points(1);
    for (std::size_t i = 0; i < z.size(); ++i) points.LeggTil(new DT_Punkt(double(i), z[i], 0.0));
    std::vector<int> splits;
    survey::GreedyCut(
        static_cast<int>(z.size()), limit,
        [&points](int start, int i) {
          double err = 0.0;
          MaxPerpendicularError(&points, start, i, &err);
          return err;
        },
        [&splits](int index) { splits.push_back(index); });
    return splits;
  };
  struct Case {
    const char* name;
    std::function<double(int)> z;
    double limit;
  };
  // The step case alternates 0 and 0.25 every 7 points, with a limit of 0.125, exactly half the
  // step.
  const Case cases[] = {
      {"one long grade with noise", [](int i) { return 0.004 * i + 0.002 * std::sin(i * 7.3); },
       0.05},
      {"rolling", [](int i) { return 20.0 * std::sin(i / 300.0) + 0.003 * std::cos(i * 3.1); },
       0.05},
      {"steps on the limit", [](int i) { return (i / 7) % 2 == 0 ? 0.0 : 0.25; }, 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> z;
    for (int i = 0; i < 3000; ++i) z.push_back(c.z(i));
    CqSporopPointList list(1);
    // The station passed in is the point index, so it looks up that point's height.
    Heights(list, static_cast<int>(z.size()), [&z](double s) { return z[std::size_t(s)]; });
    CqPolyLine out(1);
    QS_LinjePaalegg2 vertices(0.001);
    testsupport::CaptureTrace trace;
    list.CreateVerticalElementList(&out, &vertices, c.limit);
    std::vector<int> splits;
    // The split index is read from trace lines such as "splitList.LeggTil(20) STA=20.000";
    // std::stoi stops at the closing bracket.
    const std::string key = "splitList.LeggTil(";
    for (const std::string& line : trace.Lines()) {
      const std::size_t at = line.find(key);
      if (at != std::string::npos) splits.push_back(std::stoi(line.substr(at + key.size())));
    }
    // The traced splits must match the reference walk exactly, in the same order.
    EXPECT_EQ(splits, plainSplits(z, c.limit));
  }
}

}  // namespace
