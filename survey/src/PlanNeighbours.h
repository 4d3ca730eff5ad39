#pragma once
// The neighbour searches of the measured-point sort through a k-d tree over
// the plan positions of its working records, built once per sort, so that a
// search costs about log N on a track in any direction (a scan pruned by x
// alone grows with the square of N on a track along y).
//
// Each search chooses exactly what the sort's plain scans choose: those take
// a candidate only when it is nearer than the best so far by at least 1e-9,
// in scan order (the candidates after the point, then those before it,
// outwards), so among nearly equal distances the order decides. The tree
// gathers every candidate that could decide (all those within a band above
// the least distance that ends in a gap wider than 1e-9, outside of which no
// candidate could ever be taken before one inside it) and replays the scan
// on them in scan order, with the same distance arithmetic.
//
// The plain scans stop early where x alone rules a candidate out; that
// leaves their choice unchanged only while the records lie in ascending x
// (x closer than 1e-9 may come in the order of y, so x may fall back by
// less than that), so the sort uses this index only then (FollowsScans).
#include <vector>

namespace survey {

class PlanNeighbourIndex {
 public:
  // Whether the index chooses what the plain scans choose over records
  // whose x lie in this order: x never falls back by nearly 1e-9 (values
  // under 1e-9 apart come in the order of y), NaN aside.
  static bool FollowsScans(const std::vector<double>& x);

  // Positions of the records 0..count-1; a record with a coordinate that is
  // not finite is left out (no scan ever takes it, and it takes none).
  // Returns false, leaving the index empty, when a finite coordinate is too
  // large for its distances to be squared.
  bool Build(const std::vector<double>& x, const std::vector<double>& y);
  bool Empty() const { return nodes_.empty(); }

  // Leaves out the records that skip marks (skip[j] != 0) from every search
  // until the next call.
  void Skip(const std::vector<char>& skip);
  // The indexed records, those near each other together: searches in this
  // order find their way through the tree in memory already at hand.
  const std::vector<int>& Records() const { return order_; }

  // The nearest-neighbour scan of record i. *distance holds the distance so
  // far (the record's "none" distance at the start) and receives the chosen
  // one. Returns the chosen record, or -1 when the scan takes none.
  int Nearest(int i, double* distance) const;
  // The scan for the neighbour on the far side of i from its nearest record
  // n: candidates with (n - i)·(j - i) below 1e-9 and a distance of at least
  // 1e-9, n itself left out.
  int Second(int i, int n, double* distance) const;

 private:
  struct Node {
    double minX, maxX, minY, maxY;
    int begin, end;   // range of order_
    int left, right;  // children, -1 at a leaf
  };
  struct Query;
  struct Found {
    int record;
    double distance;
  };

  struct Visit {
    int node;
    double bound;  // squared
  };

  int BuildNode(int begin, int end);
  // How far above the least distance the candidates are gathered at first.
  static double Band(double least);
  // Every eligible candidate nearer than radius (a wider band, seldom).
  void Gather(const Query& q, double radius, std::vector<Found>* found) const;
  int Choose(const Query& q, double* distance) const;

  std::vector<double> x_;
  std::vector<double> y_;
  std::vector<char> finite_;
  std::vector<char> skip_;      // by record
  std::vector<char> leafSkip_;  // in the order of the leaves
  std::vector<int> order_;      // record numbers, grouped by leaf
  std::vector<double> leafX_;   // their positions, in the same order
  std::vector<double> leafY_;
  std::vector<Node> nodes_;
  // Working lists of the searches, kept so that a search allocates nothing.
  mutable std::vector<Found> found_;
};

}  // namespace survey
