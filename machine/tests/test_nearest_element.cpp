// The search for the element nearest to a point gives what the alignment's
// own walk from the first element gives, whatever element it is told to ask
// first, except where an element end lies nearer than every placing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

#include "NearestElement.h"
#include "trackout_fixture.h"

namespace {

double NearestEnd(const std::vector<CqPolyElement*>& elements, double x, double y) {
  double nearest = std::numeric_limits<double>::infinity();
  for (CqPolyElement* e : elements)
    for (const DT_Punkt* end : {e->StartPoint(), e->EndPoint()})
      nearest = std::min(nearest, std::hypot((*end)[0] - x, (*end)[1] - y));
  return nearest;
}

void ExpectSameAsTheWalk(CqPolyLine& line, double spread, unsigned seed) {
  std::vector<CqPolyElement*> elements;
  for (HovedObjekt* e = line.AktiverForste(); e; e = line.AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
  const int count = static_cast<int>(elements.size());
  machine::NearestElement search(elements);
  DT_Punkt low(0.0, 0.0, 0.0), high(0.0, 0.0, 0.0);
  line.GetMaxMinCoord(&low, &high);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(low[0] - spread, high[0] + spread);
  std::uniform_real_distribution<double> y(low[1] - spread, high[1] + spread);
  std::uniform_int_distribution<int> hint(-1, count - 1);
  int placed = 0;
  for (int i = 0; i < 2000; ++i) {
    DT_Punkt p(x(random), y(random), 0.0);
    DT_Double station(0.0), offset(0.0), direction(0.0);
    DT_Punkt foot(0.0, 0.0, 0.0);
    CqPolyElement* walked = nullptr;
    const bool walk =
        line.StationAtPos(&p, &station, &offset, &foot, &direction, &walked, 0, 0) != 0;
    machine::Placing first, second;
    const bool found = search.Place(p[0], p[1], -1, &first);
    ASSERT_EQ(search.Place(p[0], p[1], hint(random), &second), found) << p[0] << " " << p[1];
    if (!found) {
      // Only where the walk finds nothing, or an end is nearer than what it
      // found.
      if (walk) {
        EXPECT_LT(NearestEnd(elements, p[0], p[1]) + machine::NearestElement::kEndTolerance,
                  std::fabs(offset.Get()))
            << p[0] << " " << p[1];
      }
      continue;
    }
    ++placed;
    ASSERT_TRUE(walk) << p[0] << " " << p[1];
    for (const machine::Placing& placing : {first, second}) {
      EXPECT_EQ(elements[placing.index], walked);
      EXPECT_EQ(placing.station, station.Get());
      EXPECT_EQ(placing.offset, offset.Get());
      EXPECT_EQ(placing.direction, direction.Get());
      EXPECT_EQ(placing.footX, foot[0]);
      EXPECT_EQ(placing.footY, foot[1]);
    }
  }
  EXPECT_GT(placed, 100);
}

TEST(NearestElement, SameAsTheWalkOnTheFixtureInTheCalculationState) {
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  line.TransCurves2Arcs();
  line.SubstituteXYCoord();
  ExpectSameAsTheWalk(line, 50.0, 1);
}

TEST(NearestElement, SameAsTheWalkOnALongChain) {
  CqPolyLine line(1);
  geometry::testing::BuildChain(&line, 200, 2.0e5, 6.6e6);
  ExpectSameAsTheWalk(line, 300.0, 2);
}

// A point just beyond the last element's end is not placed on some element
// far away that happens to reach its direction.
TEST(NearestElement, PointJustBeyondTheEndIsNotPlaced) {
  CqPolyLine line(1);
  machine::testing::BuildAlignment(line);
  line.TransCurves2Arcs();
  line.SubstituteXYCoord();
  std::vector<CqPolyElement*> elements;
  for (HovedObjekt* e = line.AktiverForste(); e; e = line.AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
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

}  // namespace
