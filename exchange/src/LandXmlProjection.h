#pragma once
// AlignmentProjection: the projection of a point onto an alignment that
// CqPolyLine::StationAtPos gives (the element with the smallest absolute
// offset, the first of equal ones), found through a tree of boxes over the
// elements in list order. A projection visits only the elements whose box
// lies near enough to beat the best offset found so far, so that projecting
// every element boundary of a long alignment does not walk the whole
// alignment each time.
#include <vector>

class CqPolyElement;
class CqPolyLine;
class DT_Punkt;

class AlignmentProjection {
 public:
  // Indexes the elements of line as they are now; the line must keep them
  // while the index is used. An empty or NULL line gives an empty index.
  void Build(CqPolyLine* line);
  void Clear();
  // Station, offset and direction at the projection of point; false when
  // no element takes the point.
  bool Project(const DT_Punkt& point, double* station, double* offset, double* direction) const;

 private:
  struct Box {
    double minX, minY, maxX, maxY;
    double DistanceTo(double x, double y) const;
  };
  struct Node {
    Box box;
    int first, last;  // element range [first, last)
    int left, right;  // child nodes, -1 for a leaf
  };
  int BuildNode(int first, int last);
  struct Search;
  void Visit(int node, Search* search) const;

  std::vector<CqPolyElement*> elements_;
  std::vector<Box> boxes_;
  std::vector<Node> nodes_;
  int root_ = -1;
};
