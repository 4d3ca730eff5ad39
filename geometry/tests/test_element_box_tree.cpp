// The box tree answers every projection as the alignment's walk from the
// first element does, whatever element it is told to ask first, and passes
// by no element that an observer still cares about.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/ElementBoxTree.h>
#include <geometry/testing/elements.h>
#include <geometry/testing/projection.h>

using geometry::ElementBoxTree;
using geometry::ElementPlacing;
using geometry::testing::ElementsOf;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::PointsAbout;
using geometry::testing::Set;
using geometry::testing::WalkPlacing;

namespace {

// An arc from (x, y) at heading (radians from the x axis) with the signed
// radius (positive turns right) and length, as the chain builder makes them.
CqPolyElement* ArcFrom(double x, double y, double heading, double radius, double length,
                       double station) {
  const double r = std::fabs(radius);
  const double side = radius > 0 ? -geometry::testing::kPi / 2 : geometry::testing::kPi / 2;
  const double cx = x + r * std::cos(heading + side), cy = y + r * std::sin(heading + side);
  const double a0 = std::atan2(y - cy, x - cx);
  const double a1 = radius > 0 ? a0 - length / r : a0 + length / r;
  return NewArc(x, y, cx + r * std::cos(a1), cy + r * std::sin(a1), radius, length, station);
}

// Straights (one rising, so its offsets are taken in space), a transition
// and a straight with a parameter (neither places a point), arcs shorter
// than, nearly and longer than half their circle; three copies, each moved
// on, so that far elements reach the same points.
void BuildMixed(CqPolyLine* line) {
  for (int copy = 0; copy < 3; ++copy) {
    const double dx = copy * 230.0, dy = copy * 40.0, s = copy * 2000.0;
    line->AddElement(NewStraight(dx, dy, dx + 100, dy, s, 0.0, 3.0));
    CqPolyElement* transition = NewStraight(dx + 100, dy, dx + 140, dy + 0.5, s + 100);
    Set(transition, &CqPolyElement::EndRadius, 500.0);
    Set(transition, &CqPolyElement::TransParameter, 141.0);
    line->AddElement(transition);
    line->AddElement(ArcFrom(dx + 140, dy + 0.5, 0.025, 500.0, 60.0, s + 140));
    line->AddElement(ArcFrom(dx + 250, dy + 20, 0.5, 50.0, 200.0, s + 200));
    line->AddElement(ArcFrom(dx + 300, dy - 50, 1.0, -80.0, 3.1 * 80.0, s + 400));
    CqPolyElement* withParameter = NewStraight(dx + 400, dy, dx + 450, dy + 10, s + 650);
    Set(withParameter, &CqPolyElement::TransParameter, 20.0);
    line->AddElement(withParameter);
    line->AddElement(NewStraight(dx + 450, dy + 10, dx + 600, dy + 40, s + 700));
    line->AddElement(ArcFrom(dx + 600, dy + 40, 0.2, -700.0, 120.0, s + 860));
  }
}

// The number of points the walk does not place.
int ExpectSameAsTheWalk(CqPolyLine& line, double spread, unsigned seed) {
  const std::vector<CqPolyElement*> elements = ElementsOf(line);
  const int count = static_cast<int>(elements.size());
  ElementBoxTree tree(elements);
  EXPECT_EQ(tree.Count(), count);
  std::mt19937 random(seed);
  // Hints out of range are passed by.
  std::uniform_int_distribution<int> hint(-2, count);
  int placed = 0, unplaced = 0;
  for (const auto& [x, y] : PointsAbout(line, spread, seed, 1000)) {
    SCOPED_TRACE(testing::Message() << x << " " << y);
    const DT_Punkt p(x, y, 0.0);
    ElementPlacing walked, first, hinted, nearest;
    const bool walk = WalkPlacing(line, elements, x, y, &walked);
    EXPECT_EQ(tree.StationAtPos(p, -1, &first), walk);
    EXPECT_EQ(tree.StationAtPos(p, hint(random), &hinted), walk);
    EXPECT_EQ(tree.Nearest(p, hint(random), &nearest), walk);
    if (!walk) {
      ++unplaced;
      continue;
    }
    ++placed;
    EXPECT_EQ(first, walked);
    EXPECT_EQ(hinted, walked);
    EXPECT_EQ(nearest, walked);
  }
  EXPECT_GT(placed, 250);
  return unplaced;
}

TEST(ElementBoxTree, SameAsTheWalkOnALongChainFarFromTheOrigin) {
  CqPolyLine line(1);
  geometry::testing::BuildChain(&line, 200, 2.0e5, 6.6e6);
  EXPECT_GT(ExpectSameAsTheWalk(line, 300.0, 2), 5);
}

TEST(ElementBoxTree, SameAsTheWalkOnElementsOfEveryKind) {
  CqPolyLine line(1);
  BuildMixed(&line);
  ExpectSameAsTheWalk(line, 100.0, 3);
}

// Among equal offsets the first element in alignment order wins, however
// far apart the two lie in the tree and whichever is asked first.
TEST(ElementBoxTree, FirstOfEqualOffsetsWins) {
  CqPolyLine line(1);
  // Fillers far away, and two straights 1 m either side of the point at
  // elements 2 and 12.
  for (int i = 0; i < 16; ++i) {
    const double y = i == 2 ? 1.0 : i == 12 ? -1.0 : 1000.0 + 10.0 * i;
    line.AddElement(NewStraight(0, y, 100, y, 100.0 * i));
  }
  ElementBoxTree tree;
  tree.Build(&line);
  const DT_Punkt point(50.0, 0.0, 0.0);
  for (int hint : {-1, 2, 12, 15}) {
    ElementPlacing placing;
    ASSERT_TRUE(tree.Nearest(point, hint, &placing)) << hint;
    EXPECT_EQ(placing.index, 2) << hint;
    EXPECT_EQ(placing.offset, 1.0) << hint;
    ASSERT_TRUE(tree.StationAtPos(point, hint, &placing)) << hint;
    EXPECT_EQ(placing.index, 2) << hint;
  }
}

// As in the walk, an offset of 9,999,999.99 or more never wins: the point is
// placed with zeros on no element. The nearest placing knows no such limit.
TEST(ElementBoxTree, OffsetsTheWalkPassesBy) {
  CqPolyLine line(1);
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  ElementBoxTree tree;
  tree.Build(&line);
  DT_Punkt far(50.0, 2.0e7, 0.0);
  DT_Double station(1.0), offset(1.0), direction(1.0);
  CqPolyElement* walked = nullptr;
  ASSERT_EQ(line.StationAtPos(&far, &station, &offset, nullptr, &direction, &walked, 0, 0), 1);
  EXPECT_EQ(walked, nullptr);
  ElementPlacing placing;
  placing.station = 5.0;
  ASSERT_TRUE(tree.StationAtPos(far, -1, &placing));
  EXPECT_EQ(placing.index, -1);
  EXPECT_EQ(placing.station, station.Get());
  EXPECT_EQ(placing.offset, offset.Get());
  EXPECT_EQ(placing.direction, direction.Get());
  ASSERT_TRUE(tree.Nearest(far, -1, &placing));
  EXPECT_EQ(placing.index, 0);
  EXPECT_EQ(placing.offset, -2.0e7);
}

// An element whose coordinates are not numbers is asked wherever the point
// lies; it places no point, and the others answer as in the walk.
TEST(ElementBoxTree, ElementThatIsNotANumberIsAsked) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CqPolyLine line(1);
  line.AddElement(NewStraight(nan, 0, 100, nan, 0));
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  ElementBoxTree tree;
  tree.Build(&line);
  for (const DT_Punkt& point : {DT_Punkt(-50.0, 0.0, 0.0), DT_Punkt(50.0, 3.0, 0.0)}) {
    DT_Punkt query(point);
    DT_Double station(0.0);
    CqPolyElement* walked = nullptr;
    const bool walk =
        line.StationAtPos(&query, &station, nullptr, nullptr, nullptr, &walked, 0, 0) != 0;
    ElementPlacing placing;
    ASSERT_EQ(tree.StationAtPos(point, 0, &placing), walk) << point[0];
    if (walk) {
      EXPECT_EQ(tree.Element(placing.index), walked);
    }
  }
  ElementPlacing placing;
  ASSERT_TRUE(tree.Nearest(DT_Punkt(50.0, 3.0, 0.0), -1, &placing));
  EXPECT_EQ(placing.index, 1);
  EXPECT_EQ(placing.station, 50.0);
}

TEST(ElementBoxTree, EmptyTreePlacesNothing) {
  ElementBoxTree tree;
  tree.Build(static_cast<CqPolyLine*>(nullptr));
  EXPECT_EQ(tree.Count(), 0);
  ElementPlacing placing;
  const DT_Punkt point(0.0, 0.0, 0.0);
  EXPECT_FALSE(tree.Nearest(point, 0, &placing));
  EXPECT_FALSE(tree.StationAtPos(point, 0, &placing));
  CqPolyLine line(1);
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  tree.Build(&line);
  EXPECT_TRUE(tree.Nearest(DT_Punkt(50.0, 1.0, 0.0), -1, &placing));
  tree.Clear();
  EXPECT_FALSE(tree.Nearest(DT_Punkt(50.0, 1.0, 0.0), -1, &placing));
}

// An observer that cares only about the nearest element end it has seen:
// every element the search passes by has both ends farther than that end or
// than the best placing, and where the best placing lies within the reach
// it is the walk's.
class NearestEnd : public ElementBoxTree::Observer {
 public:
  NearestEnd(double x, double y) : x_(x), y_(y) {}
  double Asked(CqPolyElement* element) override {
    asked.insert(element);
    for (const DT_Punkt* end : {element->StartPoint(), element->EndPoint()})
      nearest = std::min(nearest, std::hypot((*end)[0] - x_, (*end)[1] - y_));
    return nearest;
  }
  std::set<CqPolyElement*> asked;
  double nearest = std::numeric_limits<double>::infinity();

 private:
  double x_, y_;
};

TEST(ElementBoxTree, ObserverIsToldOfEveryElementWithinItsReach) {
  CqPolyLine line(1);
  geometry::testing::BuildChain(&line, 200, 2.0e5, 6.6e6);
  DT_Punkt low(0.0, 0.0, 0.0), high(0.0, 0.0, 0.0);
  line.GetMaxMinCoord(&low, &high);
  BuildMixed(&line);  // far away, in the same tree
  const std::vector<CqPolyElement*> elements = ElementsOf(line);
  ElementBoxTree tree(elements);
  std::mt19937 random(4);
  std::uniform_real_distribution<double> x(low[0] - 300, high[0] + 300);
  std::uniform_real_distribution<double> y(low[1] - 300, high[1] + 300);
  int withinReach = 0;
  for (int i = 0; i < 500; ++i) {
    const double px = x(random), py = y(random);
    SCOPED_TRACE(testing::Message() << px << " " << py);
    const DT_Punkt p(px, py, 0.0);
    NearestEnd observer(px, py);
    ElementPlacing placing;
    const bool found = tree.Nearest(p, -1, &placing, &observer);
    const double best = found ? std::fabs(placing.offset) : std::numeric_limits<double>::infinity();
    const double reach = std::min(best, observer.nearest);
    for (CqPolyElement* e : elements) {
      if (observer.asked.count(e)) continue;
      for (const DT_Punkt* end : {e->StartPoint(), e->EndPoint()})
        ASSERT_GE(std::hypot((*end)[0] - px, (*end)[1] - py), reach);
    }
    if (!found || best > observer.nearest) continue;
    ++withinReach;
    ElementPlacing unobserved;
    ASSERT_TRUE(tree.Nearest(p, -1, &unobserved));
    EXPECT_EQ(placing.index, unobserved.index);
    EXPECT_EQ(placing.offset, unobserved.offset);
  }
  EXPECT_GT(withinReach, 100);
}

}  // namespace
