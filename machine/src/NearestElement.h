#pragma once
// The element of an alignment nearest to a point, for the shift and lift
// writer. Among the elements that place the point (CqPolyElement::
// StationAtPos) the one with the smallest absolute offset wins, the first
// in alignment order among equal ones, as CqPolyLine::StationAtPos gives it
// from the first element; so the answer depends on the point alone, never
// on the points asked before it. A point whose nearest spot on the
// alignment is an element end where no element places it (beyond either
// end of the alignment, or outside a corner) is not placed: the placings
// left are far from it, on an element that only happens to reach its
// direction (a straight's far side, an arc seen through its centre).
//
// The search is Geoline's box tree (geometry/ElementBoxTree.h), which asks
// only the elements whose box lies within the best offset found so far: each
// point costs a few box tests and one or two projections, in whatever order
// the points come. The rule of the ends is this writer's own: the tree is
// told of the ends it passes, and stops looking beyond the nearest of them.
#include <vector>

#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>
#include <geometry/ElementBoxTree.h>

namespace machine {

// Where an element places a point (its index in alignment order).
using Placing = geometry::ElementPlacing;

class NearestElement {
 public:
  // An element end nearer to the point than every placing by more than
  // this leaves the point unplaced; nearer by less is rounding at a
  // junction, where the element's own placing reaches the end.
  static constexpr double kEndTolerance = 1e-6;

  // The elements in alignment order; they must outlive this object and keep
  // their geometry while it is used.
  explicit NearestElement(const std::vector<CqPolyElement*>& elements);

  // The placing of (x, y) on its nearest element; false when no element
  // places it or an element end is nearer (see above). hint names the
  // element to ask first (the previous point's, say; -1 for none): it makes
  // the search quicker, never changes its answer.
  bool Place(double x, double y, int hint, Placing* placing);

 private:
  geometry::ElementBoxTree tree_;
  // The point asked, reused by every search: a point object is not free to make.
  DT_Punkt query_{0.0, 0.0, 0.0};
};

}  // namespace machine
