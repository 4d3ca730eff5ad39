#include "NearestElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace machine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Room for the projection's own tolerance at the element ends.
constexpr double kBoxMargin = 1e-3;
// How far beyond the nearest box the first round of asking reaches.
constexpr double kNearBoxes = 10.0;

}  // namespace

NearestElement::NearestElement(const std::vector<CqPolyElement*>& elements)
    : elements_(elements), boxes_(elements.size()), bounds_(elements.size()) {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    CqPolyElement* e = elements_[i];
    const DT_Punkt* a = e->StartPoint();
    const DT_Punkt* b = e->EndPoint();
    Box box{std::min((*a)[0], (*b)[0]), std::min((*a)[1], (*b)[1]), std::max((*a)[0], (*b)[0]),
            std::max((*a)[1], (*b)[1]), true};
    double grow = kBoxMargin;
    const int type = e->ElementType();
    if (type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) {
      const double radius = std::fabs(e->StartRadius()->Get());
      const double chord = std::hypot((*b)[0] - (*a)[0], (*b)[1] - (*a)[1]);
      DT_Punkt centre(0.0, 0.0, 0.0);
      if (std::fabs(e->Length()->Get()) < kPi * radius && chord <= 2.0 * radius) {
        // The shorter arc stays within its sagitta of the chord.
        grow += radius - std::sqrt(std::max(0.0, radius * radius - chord * chord / 4.0));
      } else if (e->ArcCenter(&centre)) {
        box = {centre[0] - radius, centre[1] - radius, centre[0] + radius, centre[1] + radius,
               true};
      } else {
        box.bounded = false;
      }
    } else if (type != CqPolyElement::kStraight) {
      // Anything else is always asked.
      box.bounded = false;
    }
    if (!std::isfinite(box.minX + box.minY + box.maxX + box.maxY + grow)) box.bounded = false;
    box.minX -= grow;
    box.minY -= grow;
    box.maxX += grow;
    box.maxY += grow;
    boxes_[i] = box;
  }
}

double NearestElement::LowerBound(const Box& box, double x, double y) {
  if (!box.bounded) return 0.0;
  const double dx = x < box.minX ? box.minX - x : (x > box.maxX ? x - box.maxX : 0.0);
  const double dy = y < box.minY ? box.minY - y : (y > box.maxY ? y - box.maxY : 0.0);
  return std::hypot(dx, dy);
}

bool NearestElement::StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset,
                                  DT_Punkt* foot, DT_Double* direction, CqPolyElement** element) {
  const int count = static_cast<int>(elements_.size());
  if (point == nullptr || count == 0) return false;
  const double x = (*point)[0], y = (*point)[1];
  int seed = 0;
  for (int i = 0; i < count; ++i) {
    bounds_[i] = LowerBound(boxes_[i], x, y);
    if (bounds_[i] < bounds_[seed]) seed = i;
  }
  double best = std::numeric_limits<double>::infinity();
  int bestIndex = -1;
  DT_Punkt query(0.0, 0.0, 0.0), hitFoot(0.0, 0.0, 0.0), bestFoot(0.0, 0.0, 0.0);
  DT_Double hitStation(0.0), hitOffset(0.0), hitDirection(0.0);
  double bestStation = 0.0, bestOffset = 0.0, bestDirection = 0.0;
  auto tryElement = [&](int i) {
    query.Init(point);
    if (!elements_[i]->StationAtPos(&query, &hitStation, &hitOffset, &hitFoot, &hitDirection))
      return;
    const double a = std::fabs(hitOffset.Get());
    // The first element in alignment order among equal offsets wins, as
    // in the walk from the first element.
    if (a < best || (a == best && i < bestIndex)) {
      best = a;
      bestIndex = i;
      bestStation = hitStation.Get();
      bestOffset = hitOffset.Get();
      bestDirection = hitDirection.Get();
      bestFoot.Init(&hitFoot);
    }
  };
  // The elements whose boxes lie near the nearest one first: they give a
  // bound that passes most of the others by. The order of asking does not
  // change the answer.
  const double nearBound = bounds_[seed] + kNearBoxes;
  for (int i = 0; i < count; ++i)
    if (bounds_[i] <= nearBound) tryElement(i);
  for (int i = 0; i < count; ++i) {
    if (bounds_[i] <= nearBound) continue;
    if (bounds_[i] > best || (bounds_[i] == best && i > bestIndex)) continue;
    tryElement(i);
  }
  if (bestIndex < 0) return false;
  station->Init(bestStation);
  if (offset) offset->Init(bestOffset);
  if (foot) foot->Init(&bestFoot);
  if (direction) direction->Init(bestDirection);
  if (element) *element = elements_[bestIndex];
  return true;
}

}  // namespace machine
