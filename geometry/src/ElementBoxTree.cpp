#include <geometry/ElementBoxTree.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>

#include "GeoInternal.h"

namespace geometry {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Room for the projection's own tolerance at the element ends and for the
// rounding of the boxes; an element takes a point whose foot lies a hair
// beyond its ends.
constexpr double kBoxMargin = 0.01;

}  // namespace

// What one search keeps: the query, the best placing so far and how far the
// caller still cares.
struct ElementBoxTree::Search {
  Search(const DT_Punkt& point, Observer* watcher)
      : x(point[0]), y(point[1]), z(point[2]), observer(watcher) {}

  double x, y, z;
  Observer* observer;
  int skip = -1;  // the element asked before the walk of the tree
  int hits = 0;
  double best = kInfinity;
  double reach = kInfinity;
  ElementPlacing placing;
  DT_Punkt query{0.0, 0.0, 0.0};
  DT_Punkt foot{0.0, 0.0, 0.0};
  DT_Double station{0.0}, offset{0.0}, direction{0.0};

  // Whether elements whose points all lie at least bound away, the first of
  // them at index first, can change the answer: by a smaller offset (the
  // first in order among equal ones) within the caller's reach.
  bool Reachable(double bound, int first) const {
    if (bound > std::min(best, reach)) return false;
    return !(bound == best && first > placing.index);
  }
};

ElementBoxTree::ElementBoxTree(const std::vector<CqPolyElement*>& elements) { Build(elements); }

void ElementBoxTree::Clear() {
  elements_.clear();
  boxes_.clear();
  nodes_.clear();
}

void ElementBoxTree::Build(CqPolyLine* line) {
  std::vector<CqPolyElement*> elements;
  if (line != nullptr) {
    elements.reserve(line->GetCount());
    for (HovedObjekt* e = line->AktiverForste(); e; e = line->AktiverNeste())
      elements.push_back(static_cast<CqPolyElement*>(e));
  }
  Build(elements);
}

void ElementBoxTree::Build(const std::vector<CqPolyElement*>& elements) {
  Clear();
  elements_ = elements;
  boxes_.reserve(elements_.size());
  for (CqPolyElement* e : elements_) boxes_.push_back(ElementBox(e));
  if (!elements_.empty()) {
    nodes_.reserve(2 * elements_.size());
    BuildNode(0, static_cast<int>(elements_.size()));
  }
}

// Every box holds both ends of its element, so that an observer that looks
// at the ends misses none it could care about.
ElementBoxTree::Box ElementBoxTree::ElementBox(CqPolyElement* e) {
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
      // Every foot lies on the circle.
      box.minX = std::min(box.minX, centre[0] - radius);
      box.minY = std::min(box.minY, centre[1] - radius);
      box.maxX = std::max(box.maxX, centre[0] + radius);
      box.maxY = std::max(box.maxY, centre[1] + radius);
    }
    // Without a centre the arc places no point: its ends are all it has.
  } else if (type != CqPolyElement::kStraight && type != CqPolyElement::kTransition) {
    // An element of a kind not known here is always asked. A transition
    // places no point itself: its ends are all it has.
    box.bounded = false;
  }
  if (!std::isfinite(box.minX + box.minY + box.maxX + box.maxY + grow)) box.bounded = false;
  box.minX -= grow;
  box.minY -= grow;
  box.maxX += grow;
  box.maxY += grow;
  return box;
}

int ElementBoxTree::BuildNode(int first, int last) {
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back({boxes_[first], first, last, -1, -1});
  if (last - first == 1) return at;
  const int middle = first + (last - first) / 2;
  const int left = BuildNode(first, middle);
  const int right = BuildNode(middle, last);
  const Box& l = nodes_[left].box;
  const Box& r = nodes_[right].box;
  nodes_[at].box = {std::min(l.minX, r.minX), std::min(l.minY, r.minY), std::max(l.maxX, r.maxX),
                    std::max(l.maxY, r.maxY), l.bounded && r.bounded};
  nodes_[at].left = left;
  nodes_[at].right = right;
  return at;
}

double ElementBoxTree::LowerBound(const Box& box, double x, double y) {
  if (!box.bounded) return 0.0;
  const double dx = x < box.minX ? box.minX - x : (x > box.maxX ? x - box.maxX : 0.0);
  const double dy = y < box.minY ? box.minY - y : (y > box.maxY ? y - box.maxY : 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

void ElementBoxTree::Ask(int index, Search& s) const {
  CqPolyElement* e = elements_[index];
  if (s.observer != nullptr) s.reach = s.observer->Asked(e);
  s.query.Init(s.x, s.y, s.z);
  if (!e->StationAtPos(&s.query, &s.station, &s.offset, &s.foot, &s.direction)) return;
  ++s.hits;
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

void ElementBoxTree::Visit(int at, Search& s) const {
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

int ElementBoxTree::Find(const DT_Punkt& point, int hint, ElementPlacing* placing,
                         Observer* observer) const {
  if (nodes_.empty()) return 0;
  Search s(point, observer);
  if (hint >= 0 && hint < Count()) {
    Ask(hint, s);
    s.skip = hint;
  }
  Visit(0, s);
  *placing = s.placing;
  return s.hits;
}

bool ElementBoxTree::Nearest(const DT_Punkt& point, int hint, ElementPlacing* placing,
                             Observer* observer) const {
  ElementPlacing found;
  Find(point, hint, &found, observer);
  if (found.index < 0) return false;
  if (placing != nullptr) *placing = found;
  return true;
}

bool ElementBoxTree::StationAtPos(const DT_Punkt& point, int hint, ElementPlacing* placing) const {
  ElementPlacing found;
  if (Find(point, hint, &found, nullptr) == 0) return false;
  if (found.index >= 0 && !(std::fabs(found.offset) < kNoOffset)) found = ElementPlacing();
  if (placing != nullptr) *placing = found;
  return true;
}

}  // namespace geometry
