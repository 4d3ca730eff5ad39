#pragma once
// A k-d tree over the engine's points for its nearest-point questions. It
// answers exactly as the scan over every point does: the same distance
// arithmetic, the first of equally near points in point order, and point 1
// when none is nearer than the search's start distance. It is built once
// per point set and kept while the next run hands over the same points, so
// a series of runs on one survey builds it once.
#include <cstdint>
#include <vector>

namespace fitting {

class TorvoPointIndex {
 public:
  // Makes the index answer for points 1..n of x and y (1-based arrays);
  // nothing is rebuilt when it already holds exactly these points.
  void Build(const double* x, const double* y, int32_t n);
  // The point nearest (qx, qy); with single the distances are compared in
  // single precision, as the engine's radius search compares them.
  int32_t Nearest(double qx, double qy, bool single) const;

 private:
  struct Node {
    double xmin, xmax, ymin, ymax;
    int32_t begin, end;   // the node's slice of m_order
    int32_t left, right;  // child nodes, -1 for a leaf
  };
  int32_t BuildNode(int32_t begin, int32_t end);
  void Search(int32_t node, double qx, double qy, bool single, double& bestDistance,
              int32_t& best) const;
  int32_t Scan(double qx, double qy, bool single) const;

  int32_t m_n = -1;
  // The points the index answers for (slot 0 unused).
  std::vector<double> m_x, m_y;
  // Point numbers leaf by leaf; of points with equal coordinates only the
  // first, as only it can be the answer.
  std::vector<int32_t> m_order;
  std::vector<Node> m_nodes;
};

// The plain scan over every point (the reference the index answers as).
int32_t TorvoNearestScan(const double* x, const double* y, int32_t n, double qx, double qy,
                         bool single);

}  // namespace fitting
