#pragma once
// ElementBoxTree: the projection of a point onto an alignment that
// CqPolyLine::StationAtPos gives (among the elements that place the point,
// the one with the smallest absolute offset, the first in alignment order
// among equal ones), found through a tree of boxes over the elements in
// alignment order. A search asks only the elements whose box lies near
// enough to beat the best offset found so far, so that projecting many
// points (every element boundary of a long alignment, every surveyed point
// of a track) does not walk the whole alignment for each of them, in
// whatever order the points come.
//
// Not exported: each deliverable that projects many points (the track
// machine writers, the LandXML export) builds ElementBoxTree.cpp in, hidden,
// and links Geoline for the elements.
#include <vector>

class CqPolyElement;
class CqPolyLine;
class DT_Punkt;

namespace geometry {

// Where an element places a point.
struct ElementPlacing {
  int index = -1;  // the element, in alignment order; -1 for none
  double station = 0.0;
  double offset = 0.0;
  double direction = 0.0;
  double footX = 0.0, footY = 0.0, footZ = 0.0;

  bool operator==(const ElementPlacing&) const = default;
};

class ElementBoxTree {
 public:
  // A caller's own stake in a search: it is told of every element the
  // search asks, and answers how far from the point an element may lie and
  // still change the caller's answer. The search then passes by the elements
  // beyond that reach even where they might place the point nearer; the
  // caller takes such an answer only within the reach it gave.
  class Observer {
   public:
    // The reach after seeing element (infinity: every element matters).
    virtual double Asked(CqPolyElement* element) = 0;

   protected:
    ~Observer() = default;
  };

  ElementBoxTree() = default;
  // The elements in alignment order; they must outlive the tree and keep
  // their geometry while it is used.
  explicit ElementBoxTree(const std::vector<CqPolyElement*>& elements);

  void Build(const std::vector<CqPolyElement*>& elements);
  // The elements of line as they are now; NULL gives an empty tree.
  void Build(CqPolyLine* line);
  void Clear();
  int Count() const { return static_cast<int>(elements_.size()); }
  CqPolyElement* Element(int index) const { return elements_[index]; }

  // The placing with the smallest absolute offset, the first in alignment
  // order among equal ones; false when no element places the point. hint
  // names an element to ask first (the previous point's, say; -1 for none):
  // it makes the search quicker, never changes its answer.
  bool Nearest(const DT_Punkt& point, int hint, ElementPlacing* placing,
               Observer* observer = nullptr) const;

  // What CqPolyLine::StationAtPos answers from the first element: true
  // when some element places the point. As there, an offset of 9,999,999.99
  // or more, or one that is not a number, never wins: where only such
  // placings exist, the answer is true with index -1 and zeros.
  bool StationAtPos(const DT_Punkt& point, int hint, ElementPlacing* placing) const;

 private:
  struct Box {
    double minX, minY, maxX, maxY;
    bool bounded;  // false: the element is asked wherever the point lies
  };
  struct Node {
    Box box;
    int first, last;  // elements first..last-1
    int left, right;  // child nodes; -1 for a leaf
  };
  struct Search;

  static Box ElementBox(CqPolyElement* element);
  // The smallest plan distance from (x, y) to the box: no point of the
  // element, and so no placing on it, is nearer.
  static double LowerBound(const Box& box, double x, double y);
  int BuildNode(int first, int last);
  // The number of elements asked that place the point.
  int Find(const DT_Punkt& point, int hint, ElementPlacing* placing, Observer* observer) const;
  void Visit(int node, Search& search) const;
  void Ask(int index, Search& search) const;

  std::vector<CqPolyElement*> elements_;
  std::vector<Box> boxes_;
  std::vector<Node> nodes_;
};

}  // namespace geometry
