#pragma once
// The partner search of the centre-line completion: for a point of one
// rail, the point of the other rail with the smallest squared plan distance
// (dx * dx + dy * dy), the first of equally near points by list order, and
// none at or beyond the search's start distance. A scan of the whole rail
// per point is quadratic in the survey's length; a k-d tree over the
// partner rail gives the same partner in logarithmic time per point.
#include <vector>

#include <base/DT_Nodeliste.h>

namespace railex {

class PartnerIndex {
 public:
  // The squared distance that a partner must stay below.
  static constexpr double kStartDistance = 999999999999.0;
  static constexpr int kNoPartner = -1;

  // Indexes the points (DT_Punkt) of list, in list order.
  explicit PartnerIndex(DT_Nodeliste& list);
  // The list position of the partner of (x, y); kNoPartner when there is none.
  int Nearest(double x, double y) const;

 private:
  struct Entry {
    double x;
    double y;
    int position;  // in the list
  };
  // Orders entries[first, last) into a k-d tree: the median on the axis of
  // the depth at the middle, the two halves below and above.
  void Build(int first, int last, int depth);
  void Search(int first, int last, int depth, double x, double y, double& best,
              int& bestPosition) const;

  std::vector<Entry> entries_;
};

}  // namespace railex
