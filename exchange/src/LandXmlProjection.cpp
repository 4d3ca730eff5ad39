#include "LandXmlProjection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// An element takes a point whose foot lies a hair beyond its ends; boxes are
// widened by far more than that.
constexpr double kBoxMargin = 0.01;
// Offsets of this size or more are never the best (as in the alignment's
// own projection).
constexpr double kNoOffset = 9999999.99;
// An arc this much shorter than half its circle lies inside the circle over
// its chord; a longer one within twice its radius of the chord's middle.
constexpr double kMinorArcShare = 0.9;

}  // namespace

struct AlignmentProjection::Search {
  double x, y;
  const DT_Punkt* point;
  double bound;  // offsets above this cannot win
  double best;
  int hits;
  double station, offset, direction;
};

double AlignmentProjection::Box::DistanceTo(double x, double y) const {
  const double dx = x < minX ? minX - x : (x > maxX ? x - maxX : 0.0);
  const double dy = y < minY ? minY - y : (y > maxY ? y - maxY : 0.0);
  return std::hypot(dx, dy);
}

void AlignmentProjection::Clear() {
  elements_.clear();
  boxes_.clear();
  nodes_.clear();
  root_ = -1;
}

void AlignmentProjection::Build(CqPolyLine* line) {
  Clear();
  if (line == nullptr) return;
  for (HovedObjekt* node = line->AktiverForste(); node; node = line->AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(node);
    const double* a = e->StartPoint()->Get();
    const double* b = e->EndPoint()->Get();
    Box box{std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
    const int type = e->ElementType();
    if (type == CqPolyElement::kTransition) continue;  // never takes a point
    if (type != CqPolyElement::kStraight) {
      // Where the arc may bulge: around the middle of its chord.
      const double mx = (a[0] + b[0]) / 2.0, my = (a[1] + b[1]) / 2.0;
      const double chord = std::hypot(b[0] - a[0], b[1] - a[1]);
      const double r = std::fabs(e->StartRadius()->Get());
      const double length = std::fabs(e->EndSTA()->Get() - e->StartSTA()->Get());
      double reach = kInfinity;
      if (std::isfinite(r) && length >= chord && length <= kMinorArcShare * std::numbers::pi * r)
        reach = chord / 2.0;
      else if (std::isfinite(r) && r > 0.0)
        reach = 2.0 * r;
      box = {mx - reach, my - reach, mx + reach, my + reach};
    }
    box.minX -= kBoxMargin;
    box.minY -= kBoxMargin;
    box.maxX += kBoxMargin;
    box.maxY += kBoxMargin;
    if (std::isnan(box.minX) || std::isnan(box.minY) || std::isnan(box.maxX) ||
        std::isnan(box.maxY))
      box = {-kInfinity, -kInfinity, kInfinity, kInfinity};
    elements_.push_back(e);
    boxes_.push_back(box);
  }
  if (!elements_.empty()) root_ = BuildNode(0, static_cast<int>(elements_.size()));
}

int AlignmentProjection::BuildNode(int first, int last) {
  Node node{boxes_[first], first, last, -1, -1};
  if (last - first > 1) {
    const int middle = first + (last - first) / 2;
    node.left = BuildNode(first, middle);
    node.right = BuildNode(middle, last);
    const Box& l = nodes_[node.left].box;
    const Box& r = nodes_[node.right].box;
    node.box = {std::min(l.minX, r.minX), std::min(l.minY, r.minY), std::max(l.maxX, r.maxX),
                std::max(l.maxY, r.maxY)};
  }
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

void AlignmentProjection::Visit(int index, Search* s) const {
  const Node& node = nodes_[index];
  if (node.box.DistanceTo(s->x, s->y) > s->bound + kBoxMargin) return;
  if (node.left >= 0) {
    Visit(node.left, s);
    Visit(node.right, s);
    return;
  }
  DT_Punkt query(s->point);
  DT_Punkt foot(0.0, 0.0, 0.0);
  DT_Double station(0.0), offset(0.0), direction(0.0);
  if (!elements_[node.first]->StationAtPos(&query, &station, &offset, &foot, &direction)) return;
  ++s->hits;
  if (std::fabs(offset.Get()) < s->best) {
    s->best = std::fabs(offset.Get());
    s->station = station.Get();
    s->offset = offset.Get();
    s->direction = direction.Get();
    s->bound = std::min(s->bound, s->best);
  }
}

bool AlignmentProjection::Project(const DT_Punkt& point, double* station, double* offset,
                                  double* direction) const {
  if (root_ < 0) return false;
  Search s{point[0], point[1], &point, kInfinity, kNoOffset, 0, 0.0, 0.0, 0.0};
  // A first bound from the element nearest by box; the ordered walk then
  // decides among all elements that can reach it, so that the first of equal
  // offsets wins as in a walk over the whole list.
  int index = root_;
  while (nodes_[index].left >= 0) {
    const Node& n = nodes_[index];
    index = nodes_[n.left].box.DistanceTo(s.x, s.y) <= nodes_[n.right].box.DistanceTo(s.x, s.y)
                ? n.left
                : n.right;
  }
  {
    DT_Punkt query(&point);
    DT_Punkt foot(0.0, 0.0, 0.0);
    DT_Double st(0.0), off(0.0), dir(0.0);
    if (elements_[nodes_[index].first]->StationAtPos(&query, &st, &off, &foot, &dir))
      s.bound = std::fabs(off.Get());
  }
  Visit(root_, &s);
  if (s.hits == 0) return false;
  if (station) *station = s.station;
  if (offset) *offset = s.offset;
  if (direction) *direction = s.direction;
  return true;
}
