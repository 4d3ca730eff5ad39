/*
 * Tests for building alignments from point lists. InitFromPointList fits straights and arcs within
 * a tolerance, InitFromPointListTang fits a tangent straight-arc chain, and PLine2PointList turns
 * an alignment's vertices back into points. Each test fills a DT_PointList with Fill or OnCircle,
 * runs one builder, then checks the return value, LastCode, element count, types, radii, lengths
 * and end points, picking elements with At.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <base/DT_PointList.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

using geometry::testing::BuildChain;
using geometry::testing::kPi;
using geometry::testing::LastCode;

namespace {

// Appends one new point per pair, in the given order, with z set to 0.
void Fill(DT_PointList* list, const std::vector<std::pair<double, double>>& xy) {
  for (auto [x, y] : xy) list->LeggTil(new DT_Punkt(x, y, 0.0));
}

// Points on the circle of radius r about the origin, from angle a0 in steps
// of da (radians).
std::vector<std::pair<double, double>> OnCircle(double r, double a0, double da, int n) {
  std::vector<std::pair<double, double>> xy;
  // Example: OnCircle(100, pi/2, -0.1, 6) starts at (0, 100) and steps 0.1 rad clockwise, so first
  // to last spans 0.5 rad, an arc of length 100 * 0.5 = 50.
  for (int i = 0; i < n; ++i) xy.emplace_back(r * std::cos(a0 + i * da), r * std::sin(a0 + i * da));
  return xy;
}

CqPolyElement* At(CqPolyLine* line, int index) {
  // e starts null, so the result is null unless GetIndex sets it.
  CqPolyElement* e = nullptr;
  line->GetIndex(&e, index);
  return e;
}

TEST(FromPoints, CollinearPointsGiveOneStraight) {
  // The same collinear points go through both builders: pass 0 uses InitFromPointList with second
  // argument 0, pass 1 the tangent builder; both use tolerance 1.0.
  for (int tangent = 0; tangent < 2; ++tangent) {
    SCOPED_TRACE(tangent);
    DT_PointList points;
    Fill(&points, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    CqPolyLine line;
    ASSERT_EQ(tangent ? line.InitFromPointListTang(&points, 1.0)
                      : line.InitFromPointList(&points, 0, 1.0),
              1);
    ASSERT_EQ(line.GetCount(), 1);
    EXPECT_EQ(At(&line, 0)->ElementType(), CqPolyElement::kStraight);
    EXPECT_NEAR((*At(&line, 0)->EndPoint())[0], 40.0, 1e-12);
    // An end station of 40 equals the distance from (0,0) to (40,0), so the first element starts
    // at station 0.
    EXPECT_NEAR(At(&line, 0)->EndSTA()->Get(), 40.0, 1e-9);
  }
  // The tangent straight ends at the first point off its direction.
  DT_PointList bent;
  // The point at x 30 is lifted by 0.001, so the tangent straight stops at x 20, the last point
  // still on its line.
  Fill(&bent, {{0, 0}, {10, 0}, {20, 0}, {30, 0.001}, {40, 0}});
  CqPolyLine line;
  ASSERT_EQ(line.InitFromPointListTang(&bent, 1.0), 1);
  EXPECT_NEAR((*At(&line, 0)->EndPoint())[0], 20.0, 1e-12);
}

TEST(FromPoints, PointsOnACircleGiveOneArc) {
  DT_PointList points;
  // Clockwise from 90 degrees: the centre lies right, the radius positive.
  auto xy = OnCircle(100.0, kPi / 2, -0.1, 6);
  // Scatter well inside the tolerance of 1/100 m.
  xy[3].first += 0.0002;
  Fill(&points, xy);
  CqPolyLine line;
  ASSERT_EQ(line.InitFromPointList(&points, 0, 1.0), 1);
  ASSERT_EQ(line.GetCount(), 1);
  CqPolyElement* arc = At(&line, 0);
  EXPECT_NEAR(arc->StartRadius()->Get(), 100.0, 0.01);
  EXPECT_NEAR(arc->Length()->Get(), 50.0, 0.01);
  // Element numbers count from 1.
  EXPECT_EQ(arc->ElementNumber(), 1);

  // The same arc ending in a reverse turn: the arc stops where the sign
  // changes.
  DT_PointList reversed;
  auto s = OnCircle(100.0, kPi / 2, -0.1, 5);
  const auto last = s.back();
  // Three points bending the other way follow the fifth circle point, at angle pi/2 - 0.4; the fit
  // needs a second element, numbered 2.
  s.emplace_back(last.first + 5.0, last.second - 20.0);
  s.emplace_back(last.first + 20.0, last.second - 30.0);
  s.emplace_back(last.first + 40.0, last.second - 35.0);
  Fill(&reversed, s);
  CqPolyLine two;
  ASSERT_EQ(two.InitFromPointList(&reversed, 0, 1.0), 1);
  ASSERT_GE(two.GetCount(), 2);
  EXPECT_GT(At(&two, 0)->StartRadius()->Get(), 0.0);
  EXPECT_EQ(At(&two, 1)->ElementNumber(), 2);
}

TEST(FromPoints, LastPointAbsorbedOrShortStraight) {
  // Five points on a circle of radius 100, then one just beyond it: the
  // arc stretches to take it.
  auto xy = OnCircle(100.0, kPi / 2, -0.1, 5);
  // The sixth point lies at angle pi/2 - 0.45, half a step on, raised 0.5 in y; the arc's end
  // lands exactly on it.
  xy.emplace_back(100.0 * std::cos(kPi / 2 - 0.45), 100.0 * std::sin(kPi / 2 - 0.45) + 0.5);
  DT_PointList near;
  Fill(&near, xy);
  CqPolyLine absorbed;
  ASSERT_EQ(absorbed.InitFromPointList(&near, 0, 1.0), 1);
  ASSERT_EQ(absorbed.GetCount(), 1);
  EXPECT_NEAR((*At(&absorbed, 0)->EndPoint())[0], xy.back().first, 1e-12);

  // A small circle and a far last point: a short straight is added.
  auto small = OnCircle(5.0, kPi / 2, -0.3, 5);
  small.emplace_back(200.0, 200.0);
  DT_PointList far;
  Fill(&far, small);
  CqPolyLine added;
  ASSERT_EQ(added.InitFromPointList(&far, 0, 1.0), 1);
  ASSERT_EQ(added.GetCount(), 2);
  EXPECT_EQ(At(&added, 1)->ElementType(), CqPolyElement::kStraight);
  EXPECT_NEAR((*At(&added, 1)->EndPoint())[0], 200.0, 1e-12);
}

TEST(FromPoints, SmallListsStraightsOnlyAndRefusals) {
  CqPolyLine line;
  // A null list gives 0 and code -1 in both builders; a single point is refused with code 1 by
  // InitFromPointList but accepted by the tangent builder.
  EXPECT_EQ(line.InitFromPointList(nullptr, 0, 1.0), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(line.InitFromPointListTang(nullptr, 1.0), 0);
  EXPECT_EQ(LastCode(), -1);
  DT_PointList one;
  Fill(&one, {{1, 1}});
  EXPECT_EQ(line.InitFromPointList(&one, 0, 1.0), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(line.InitFromPointListTang(&one, 1.0), 1);

  DT_PointList three;
  Fill(&three, OnCircle(10.0, 0.0, 0.5, 3));
  ASSERT_EQ(line.InitFromPointList(&three, 0, 1.0), 1);
  ASSERT_EQ(line.GetCount(), 1);
  // fabs because only the size of the radius is checked here, not its sign.
  EXPECT_NEAR(std::fabs(At(&line, 0)->StartRadius()->Get()), 10.0, 1e-9);

  DT_PointList same;
  // Three coincident points still give one element, of length 0.
  Fill(&same, {{1, 1}, {1, 1}, {1, 1}});
  ASSERT_EQ(line.InitFromPointList(&same, 0, 1.0), 1);
  ASSERT_EQ(line.GetCount(), 1);
  EXPECT_EQ(At(&line, 0)->Length()->Get(), 0.0);

  DT_PointList four;
  Fill(&four, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // With second argument 1, the four corners give three elements, one for each pair of neighbours,
  // numbered 1 to 3.
  ASSERT_EQ(line.InitFromPointList(&four, 1, 1.0), 1);
  EXPECT_EQ(line.GetCount(), 3);
  EXPECT_EQ(At(&line, 2)->ElementNumber(), 3);
}

TEST(FromPoints, VerticesBack) {
  CqPolyLine line;
  BuildChain(&line, 5);
  DT_PointList points;
  Fill(&points, {{9, 9}});
  // The pre-filled (9,9) is not kept: five elements give exactly six vertices, from the head's
  // start to the tail's end.
  ASSERT_EQ(line.PLine2PointList(&points), 1);
  ASSERT_EQ(points.Antall(), 6);
  EXPECT_TRUE(static_cast<DT_Punkt*>(points.Forste())->Lik(line.HeadElem()->StartPoint(), 1e-12));
  EXPECT_TRUE(static_cast<DT_Punkt*>(points.Siste())->Lik(line.TailElem()->EndPoint(), 1e-12));
  CqPolyLine empty;
  // An empty alignment empties the list and returns 1; a null list gives 0 with code -1.
  EXPECT_EQ(empty.PLine2PointList(&points), 1);
  EXPECT_EQ(points.Antall(), 0);
  EXPECT_EQ(empty.PLine2PointList(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(FromPoints, TangentFitFollowsAChain) {
  // Sample a straight-arc chain densely; the tangent fit joins without kinks.
  CqPolyLine chain;
  BuildChain(&chain, 2);
  DT_PointList points;
  // 21 samples at stations 0, 5, ..., 100; the fit must recover the chain's straight and its arc
  // of radius 500 and length 60.
  for (int s = 0; s <= 100; s += 5) {
    DT_Punkt p(0, 0, 0);
    DT_Double station(s), direction(0.0);
    ASSERT_EQ(chain.PosAtStation(&p, &direction, &station, nullptr, nullptr, 0), 1);
    points.LeggTil(new DT_Punkt(&p));
  }
  CqPolyLine fitted;
  ASSERT_EQ(fitted.InitFromPointListTang(&points, 1.0), 1);
  ASSERT_EQ(fitted.GetCount(), 2);
  EXPECT_EQ(At(&fitted, 0)->ElementType(), CqPolyElement::kStraight);
  EXPECT_NEAR(At(&fitted, 1)->StartRadius()->Get(), 500.0, 0.01);
  EXPECT_NEAR(At(&fitted, 1)->Length()->Get(), 60.0, 1e-6);
}

}  // namespace
