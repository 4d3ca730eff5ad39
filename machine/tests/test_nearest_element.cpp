// The pruned search over a whole alignment gives what the alignment's own
// walk from the first element gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>

#include "NearestElement.h"
#include "trackout_fixture.h"

namespace {

void ExpectSameAsTheWalk(CqPolyLine& line, double spread, unsigned seed) {
  std::vector<CqPolyElement*> elements;
  for (HovedObjekt* e = line.AktiverForste(); e; e = line.AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
  machine::NearestElement search(elements);
  DT_Punkt low(0.0, 0.0, 0.0), high(0.0, 0.0, 0.0);
  line.GetMaxMinCoord(&low, &high);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(low[0] - spread, high[0] + spread);
  std::uniform_real_distribution<double> y(low[1] - spread, high[1] + spread);
  int found = 0;
  for (int i = 0; i < 2000; ++i) {
    DT_Punkt p(x(random), y(random), 0.0);
    DT_Double s1(0.0), o1(0.0), d1(0.0), s2(0.0), o2(0.0), d2(0.0);
    DT_Punkt f1(0.0, 0.0, 0.0), f2(0.0, 0.0, 0.0);
    CqPolyElement *e1 = nullptr, *e2 = nullptr;
    const bool walk = line.StationAtPos(&p, &s1, &o1, &f1, &d1, &e1, 0, 0) != 0;
    const bool pruned = search.StationAtPos(&p, &s2, &o2, &f2, &d2, &e2);
    ASSERT_EQ(walk, pruned) << p[0] << " " << p[1];
    if (!walk) continue;
    ++found;
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(s1.Get(), s2.Get());
    EXPECT_EQ(o1.Get(), o2.Get());
    EXPECT_EQ(d1.Get(), d2.Get());
  }
  EXPECT_GT(found, 100);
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

}  // namespace
