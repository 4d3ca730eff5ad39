#pragma once
// The alignment's own projection of a point (CqPolyLine::StationAtPos, the
// walk from the first element), for the tests that hold the element box tree
// and its users against it, and random points about an alignment to ask.
#include <random>
#include <utility>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>
#include <geometry/ElementBoxTree.h>

namespace geometry::testing {

// The elements of line in alignment order.
inline std::vector<CqPolyElement*> ElementsOf(CqPolyLine& line) {
  std::vector<CqPolyElement*> elements;
  for (HovedObjekt* e = line.AktiverForste(); e; e = line.AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(e));
  return elements;
}

// The walk's answer for (x, y, 0) as a placing on elements (line's elements
// in order): false when no element places the point.
inline bool WalkPlacing(CqPolyLine& line, const std::vector<CqPolyElement*>& elements, double x,
                        double y, ElementPlacing* placing) {
  DT_Punkt point(x, y, 0.0), foot(0.0, 0.0, 0.0);
  DT_Double station(0.0), offset(0.0), direction(0.0);
  CqPolyElement* walked = nullptr;
  if (line.StationAtPos(&point, &station, &offset, &foot, &direction, &walked, 0, 0) == 0)
    return false;
  placing->index = -1;
  for (int i = 0; i < static_cast<int>(elements.size()); ++i)
    if (elements[i] == walked) placing->index = i;
  placing->station = station.Get();
  placing->offset = offset.Get();
  placing->direction = direction.Get();
  placing->footX = foot[0];
  placing->footY = foot[1];
  placing->footZ = foot[2];
  return true;
}

// count points (x, y) at random over the plan extent of line widened by
// spread on every side.
inline std::vector<std::pair<double, double>> PointsAbout(CqPolyLine& line, double spread,
                                                          unsigned seed, int count) {
  DT_Punkt low(0.0, 0.0, 0.0), high(0.0, 0.0, 0.0);
  line.GetMaxMinCoord(&low, &high);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(low[0] - spread, high[0] + spread);
  std::uniform_real_distribution<double> y(low[1] - spread, high[1] + spread);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < count; ++i) {
    const double px = x(random);
    points.emplace_back(px, y(random));
  }
  return points;
}

}  // namespace geometry::testing
