// The shift and lift writers place a point where the alignment's own walk
// from the first element places it, except where an element end lies nearer
// than that placing: then the point is not placed. (The box tree's search
// itself, hints and ties included, is held against the walk in Geoline's
// tests.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <geometry/testing/projection.h>

#include "NearestElement.h"
#include "trackout_fixture.h"

namespace {

using geometry::testing::ElementsOf;
using geometry::testing::PointsAbout;
using geometry::testing::WalkPlacing;

// The nearest element end, measured as the placings are: in space, from the
// point at height 0.
double NearestEnd(const std::vector<CqPolyElement*>& elements, double x, double y) {
  double nearest = std::numeric_limits<double>::infinity();
  for (CqPolyElement* e : elements)
    for (const DT_Punkt* end : {e->StartPoint(), e->EndPoint()})
      nearest =
          std::min(nearest, std::sqrt(((*end)[0] - x) * ((*end)[0] - x) +
                                      ((*end)[1] - y) * ((*end)[1] - y) + (*end)[2] * (*end)[2]));
  return nearest;
}

// The number of points the walk places where an end is nearer.
int ExpectTheWalkUnlessAnEndIsNearer(CqPolyLine& line, double spread, unsigned seed) {
  const std::vector<CqPolyElement*> elements = ElementsOf(line);
  machine::NearestElement search(elements);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> hint(-1, static_cast<int>(elements.size()) - 1);
  int placed = 0, endNearer = 0;
  for (const auto& [x, y] : PointsAbout(line, spread, seed, 2000)) {
    SCOPED_TRACE(testing::Message() << x << " " << y);
    machine::Placing walked, placing;
    const bool walk = WalkPlacing(line, elements, x, y, &walked);
    const bool nearer =
        walk && std::fabs(walked.offset) >
                    NearestEnd(elements, x, y) + machine::NearestElement::kEndTolerance;
    endNearer += nearer;
    const bool found = search.Place(x, y, hint(random), &placing);
    EXPECT_EQ(found, walk && !nearer);
    if (!found || !walk || nearer) continue;
    ++placed;
    EXPECT_EQ(placing, walked);
  }
  EXPECT_GT(placed, 100);
  return endNearer;
}

// On the fixture in the calculation state, and on a long chain far from the
// origin, whose ends many points lie beyond.
TEST(NearestElement, TheWalkUnlessAnEndIsNearer) {
  CqPolyLine fixture(1);
  machine::testing::BuildAlignment(fixture);
  fixture.TransCurves2Arcs();
  fixture.SubstituteXYCoord();
  {
    SCOPED_TRACE("fixture");
    ExpectTheWalkUnlessAnEndIsNearer(fixture, 50.0, 1);
  }
  CqPolyLine chain(1);
  geometry::testing::BuildChain(&chain, 200, 2.0e5, 6.6e6);
  SCOPED_TRACE("chain");
  EXPECT_GT(ExpectTheWalkUnlessAnEndIsNearer(chain, 300.0, 2), 10);
}

// A point just beyond the last element's end is not placed on some element
// far away that happens to reach its direction.
TEST(NearestElement, PointJustBeyondTheEndIsNotPlaced) {
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  line.TransCurves2Arcs();
  line.SubstituteXYCoord();
  const std::vector<CqPolyElement*> elements = ElementsOf(line);
  machine::NearestElement search(elements);
  // The last element ends at (x 336.967, y 33.809), exchanged here, running
  // at 0.2 rad: 1 cm further on.
  const double x = 33.809476508 + 0.01 * 0.198669, y = 336.967030492 + 0.01 * 0.980067;
  machine::Placing placing;
  EXPECT_FALSE(search.Place(x, y, -1, &placing));
  EXPECT_FALSE(search.Place(x, y, static_cast<int>(elements.size()) - 1, &placing));
  // 1 cm before the end it lies on the last element.
  const double bx = 33.809476508 - 0.01 * 0.198669, by = 336.967030492 - 0.01 * 0.980067;
  ASSERT_TRUE(search.Place(bx, by, 0, &placing));
  EXPECT_EQ(placing.index, static_cast<int>(elements.size()) - 1);
  EXPECT_NEAR(placing.station, 339.99, 1e-6);
  EXPECT_NEAR(placing.offset, 0.0, 1e-6);
}

// A point that is not a position is not placed.
TEST(NearestElement, PointThatIsNotAPositionIsNotPlaced) {
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  const std::vector<CqPolyElement*> elements = ElementsOf(line);
  machine::NearestElement search(elements);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  machine::Placing placing;
  for (const auto& [x, y] : {std::pair{nan, 0.0}, {50.0, inf}, {-inf, 0.0}})
    EXPECT_FALSE(search.Place(x, y, 0, &placing)) << x << " " << y;
  EXPECT_TRUE(search.Place(50.0, 0.5, -1, &placing));
  EXPECT_FALSE(search.Place(50.0, 0.5, -1, nullptr));
  EXPECT_FALSE(machine::NearestElement({}).Place(50.0, 0.5, -1, &placing));
}

}  // namespace
