#include "NearestElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>

namespace machine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Room for the projection's own tolerance at the element ends.
constexpr double kBoxMargin = 1e-3;

// The distance from the query (x, y, 0) to an element end, in the measure
// of the placings: a straight's offset is taken in space.
double EndDistance(const DT_Punkt* end, double x, double y) {
  const double dx = (*end)[0] - x, dy = (*end)[1] - y, dz = (*end)[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// What one search keeps: the query, the best placing so far and the
// nearest element end seen.
struct NearestElement::Search {
  double x = 0.0, y = 0.0;
  int skip = -1;  // the element asked before the walk of the tree
  double best = std::numeric_limits<double>::infinity();
  double nearestEnd = std::numeric_limits<double>::infinity();
  Placing placing;
  DT_Punkt query{0.0, 0.0, 0.0};
  DT_Punkt foot{0.0, 0.0, 0.0};
  DT_Double station{0.0}, offset{0.0}, direction{0.0};

  // Whether elements whose points all lie at least bound away, the first of
  // them at index first, can change the answer: by a smaller offset (the
  // first in order among equal ones), or by a placing within reach of the
  // nearest end.
  bool Reachable(double bound, int first) const {
    if (bound > std::min(best, nearestEnd + kEndTolerance)) return false;
    return !(bound == best && first > placing.index);
  }
};

NearestElement::NearestElement(const std::vector<CqPolyElement*>& elements)
    : elements_(elements), boxes_(elements.size()) {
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
  if (!elements_.empty()) {
    nodes_.reserve(2 * elements_.size());
    Build(0, static_cast<int>(elements_.size()));
  }
}

int NearestElement::Build(int first, int last) {
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back({boxes_[first], first, last, -1, -1});
  if (last - first == 1) return at;
  const int middle = first + (last - first) / 2;
  const int left = Build(first, middle);
  const int right = Build(middle, last);
  const Box& l = nodes_[left].box;
  const Box& r = nodes_[right].box;
  nodes_[at].box = {std::min(l.minX, r.minX), std::min(l.minY, r.minY), std::max(l.maxX, r.maxX),
                    std::max(l.maxY, r.maxY), l.bounded && r.bounded};
  nodes_[at].left = left;
  nodes_[at].right = right;
  return at;
}

double NearestElement::LowerBound(const Box& box, double x, double y) {
  if (!box.bounded) return 0.0;
  const double dx = x < box.minX ? box.minX - x : (x > box.maxX ? x - box.maxX : 0.0);
  const double dy = y < box.minY ? box.minY - y : (y > box.maxY ? y - box.maxY : 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

void NearestElement::Ask(int index, Search& s) {
  CqPolyElement* e = elements_[index];
  s.nearestEnd = std::min(
      {s.nearestEnd, EndDistance(e->StartPoint(), s.x, s.y), EndDistance(e->EndPoint(), s.x, s.y)});
  s.query.Init(s.x, s.y, 0.0);
  if (!e->StationAtPos(&s.query, &s.station, &s.offset, &s.foot, &s.direction)) return;
  const double a = std::fabs(s.offset.Get());
  // The first element in alignment order among equal offsets wins, as in
  // the walk from the first element.
  if (a < s.best || (a == s.best && index < s.placing.index)) {
    s.best = a;
    s.placing.index = index;
    s.placing.station = s.station.Get();
    s.placing.offset = s.offset.Get();
    s.placing.direction = s.direction.Get();
    s.placing.footX = s.foot[0];
    s.placing.footY = s.foot[1];
    s.placing.footZ = s.foot[2];
  }
}

void NearestElement::Visit(int at, Search& s) {
  const Node& node = nodes_[at];
  if (!s.Reachable(LowerBound(node.box, s.x, s.y), node.first)) return;
  if (node.left < 0) {
    if (node.first != s.skip) Ask(node.first, s);
    return;
  }
  // The nearer half first: its placings bound the other half.
  const double left = LowerBound(nodes_[node.left].box, s.x, s.y);
  const double right = LowerBound(nodes_[node.right].box, s.x, s.y);
  const int near = right < left ? node.right : node.left;
  Visit(near, s);
  Visit(near == node.left ? node.right : node.left, s);
}

bool NearestElement::Place(double x, double y, int hint, Placing* placing) {
  if (placing == nullptr || nodes_.empty() || !std::isfinite(x) || !std::isfinite(y)) return false;
  Search s;
  s.x = x;
  s.y = y;
  if (hint >= 0 && hint < static_cast<int>(elements_.size())) {
    Ask(hint, s);
    s.skip = hint;
  }
  Visit(0, s);
  if (s.placing.index < 0 || s.best > s.nearestEnd + kEndTolerance) return false;
  *placing = s.placing;
  return true;
}

}  // namespace machine
