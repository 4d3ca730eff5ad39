#pragma once
// The search of a point over a whole alignment, as CqPolyLine::StationAtPos
// does it from the first element (the first element with the smallest
// absolute offset wins), without projecting onto every element: a box
// around each straight and arc bounds the offset any projection onto it can
// give, so elements that cannot beat the best hit so far are passed by. A
// sparse survey of a long alignment falls back to this search for most of
// its points.
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>

namespace machine {

class NearestElement {
 public:
  // The elements in alignment order; they must outlive this object and keep
  // their geometry while it is used.
  explicit NearestElement(const std::vector<CqPolyElement*>& elements);

  // As CqPolyLine::StationAtPos (point, station, offset, foot, direction,
  // element, 0, 0) over the elements; false when no element places the
  // point.
  bool StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset, DT_Punkt* foot,
                    DT_Double* direction, CqPolyElement** element);

 private:
  struct Box {
    double minX, minY, maxX, maxY;
    bool bounded;
  };
  // The smallest plan distance from (x, y) to the box: no projection onto
  // the element can give a smaller absolute offset.
  static double LowerBound(const Box& box, double x, double y);

  std::vector<CqPolyElement*> elements_;
  std::vector<Box> boxes_;
  std::vector<double> bounds_;
};

}  // namespace machine
