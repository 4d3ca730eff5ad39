// Scaling a vertical profile and taking it back.
#include <gtest/gtest.h>

#include <vector>

#include <geometry/CqPolyLine.h>
#include <survey/ProfileScale.h>

#include "profile_elements.h"

namespace {

using survey::testing::ProfileElement;

// Collects the start and end height (y) of each element in order, two values per element.
std::vector<double> Heights(CqPolyLine& line) {
  std::vector<double> v;
  for (auto* h = line.AktiverForste(); h; h = line.AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(h);
    v.push_back((*e->StartPoint())[1]);
    v.push_back((*e->EndPoint())[1]);
  }
  return v;
}

TEST(ProfileScale, ValuesAndRadii) {
  // A factor of 5e-6 leaves the value unchanged, and 10 multiplies it.
  EXPECT_EQ(survey::ScaleValue(3.0, 5e-6), 3.0);
  EXPECT_EQ(survey::ScaleValue(3.0, 10.0), 30.0);
  EXPECT_EQ(survey::UnscaleValue(30.0, 10.0), 3.0);
  // Unscaling by 0 leaves the value unchanged.
  EXPECT_EQ(survey::UnscaleValue(30.0, 0.0), 30.0);
  // Radius 3000 with arguments 2, 1 and scale 10 becomes 600; scale 1 leaves it at 3000.
  EXPECT_EQ(survey::ScaleRadius(3000.0, 2.0, 1.0, 10.0), 600.0);
  EXPECT_EQ(survey::ScaleRadius(3000.0, 2.0, 1.0, 1.0), 3000.0);
  // 3000 * 10 / 1.1 = 27272.7, towards zero to whole hundreds.
  EXPECT_EQ(survey::UnscaleRadius(3000.0, 5.0, 5.0, 10.0), 27200.0);
  EXPECT_EQ(survey::UnscaleRadius(-3000.0, 5.0, 5.0, 10.0), -27200.0);
  // A radius of 10 unscales to 100 / 1.1 and is not cut to whole hundreds.
  EXPECT_NEAR(survey::UnscaleRadius(10.0, 5.0, 5.0, 10.0), 100.0 / 1.1, 1e-9);
  // A scale of 1e-10 leaves the radius unchanged.
  EXPECT_EQ(survey::UnscaleRadius(3000.0, 5.0, 5.0, 1e-10), 3000.0);
}

TEST(ProfileScale, ProfileHeightsAndRadii) {
  CqPolyLine line(1);
  line.AddElement(ProfileElement(0, 1, 10, 2, 0));
  line.AddElement(ProfileElement(10, 2, 20, 2, -3000));
  // Factor 1 returns 1, and factor 0 returns 0 and changes nothing, so only the factor of 10 shows
  // in the heights.
  EXPECT_EQ(survey::ScaleProfileHeights(&line, 1.0), 1);
  EXPECT_EQ(survey::ScaleProfileHeights(&line, 0.0), 0);
  EXPECT_EQ(survey::ScaleProfileHeights(&line, 10.0), 1);
  EXPECT_EQ(Heights(line), (std::vector<double>{10, 20, 20, 20}));
  EXPECT_EQ(survey::UnscaleProfileHeights(&line, 0.0), 0);
  EXPECT_EQ(survey::UnscaleProfileHeights(&line, 10.0), 1);
  EXPECT_EQ(Heights(line), (std::vector<double>{1, 2, 2, 2}));
  EXPECT_EQ(survey::UnscaleProfileRadii(&line, 0.0), 0);
  // Unscaling by 10 turns -3000 into -27200 at both ends of the arc, and the straight keeps radius
  // 0.
  EXPECT_EQ(survey::UnscaleProfileRadii(&line, 10.0), 1);
  auto* straight = static_cast<CqPolyElement*>(line.Forste());
  auto* arc = static_cast<CqPolyElement*>(line.Siste());
  EXPECT_EQ(straight->StartRadius()->Get(), 0.0);
  EXPECT_EQ(arc->StartRadius()->Get(), -27200.0);
  EXPECT_EQ(arc->EndRadius()->Get(), -27200.0);
  // A straight element and a null element both give 0.
  EXPECT_EQ(survey::UnscaleElementRadius(straight, 10.0), 0);
  EXPECT_EQ(survey::UnscaleElementRadius(nullptr, 10.0), 0);
  // CheckRefitOrder gives 0 for this line.
  EXPECT_EQ(survey::CheckRefitOrder(&line, 0), 0);
}

TEST(ProfileScale, BackwardElements) {
  struct Case {
    double firstEnd, secondStart;
    int backward;
  };
  // The first element running back, or overlapping the second.
  for (const Case& c :
       {Case{10, 10, 0}, Case{-0.1, -0.1, 1}, Case{10, 9.9, 1}, Case{10, 9.99995, 0}}) {
    SCOPED_TRACE(c.secondStart);
    CqPolyLine line(1);
    line.AddElement(ProfileElement(0, 0, c.firstEnd, 0, 0));
    line.AddElement(ProfileElement(c.secondStart, 0, 20, 0, 0));
    EXPECT_EQ(survey::HasBackwardElements(&line), c.backward);
  }
  // The last element has no successor and is not looked at.
  CqPolyLine line(1);
  line.AddElement(ProfileElement(0, 0, 10, 0, 0));
  // The last element runs back from 10 to 5, yet the result is still 0.
  line.AddElement(ProfileElement(10, 0, 5, 0, 0));
  EXPECT_EQ(survey::HasBackwardElements(&line), 0);
}

}  // namespace
