#include "PlanNeighbours.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace survey {

namespace {

constexpr double kTolerance = 1e-9;
// Beyond this a difference of coordinates could overflow when squared.
constexpr double kLargestCoordinate = 1e100;
constexpr int kLeafSize = 8;
// Each level of the tree halves its records.
constexpr int kMaxDepth = 32;
// A bound on the rounding of a distance near d, relative to d: several
// units in the last place.
constexpr double kRelativeRounding = 1e-15;
// The rounding that decides whether a candidate after a scan's stop could
// be taken, relative to the span of x: half a unit in the last place of
// each of two differences of x and of best - 1e-9, none above the span.
constexpr double kSpanRounding = 2.0 * DBL_EPSILON;
// The rounded root of a squared distance this far above v squared is at
// least v: searches compare squares and take roots of the few near ones.
constexpr double kRootRoom = 1.0 + 8.0 * DBL_EPSILON;
bool AtLeast(double square, double v) { return square >= v * v * kRootRoom; }

// The first band above the least distance, in widths of the gap.
constexpr double kBandWidths = 64.0;

}  // namespace

struct PlanNeighbourIndex::Query {
  int i = 0;
  double x = 0.0, y = 0.0;
  // The second scan: n is the nearest record and (ux, uy) the way to it.
  bool second = false;
  int n = -1;
  double ux = 0.0, uy = 0.0;
  // A candidate farther than this is never taken, even as the first.
  double limit = 0.0;

  // The plan distance as the scans compute it, or a negative value when
  // the candidate is not one the scan could take or lies not nearer than
  // within. k is a place in the tree's leaves.
  double Eligible(const PlanNeighbourIndex& index, int k, double within) const {
    const std::size_t at = static_cast<std::size_t>(k);
    const int j = index.order_[at];
    if (j == i || index.leafSkip_[at] != 0 || (second && j == n)) return -1.0;
    const double dx = index.leafX_[at] - x;
    const double dy = index.leafY_[at] - y;
    if (second && ux * dx + uy * dy >= kTolerance) return -1.0;
    const double square = dx * dx + dy * dy;
    if (AtLeast(square, within)) return -1.0;
    const double d = std::sqrt(square);
    if (d >= within || (second && d < kTolerance)) return -1.0;
    return d <= limit ? d : -1.0;
  }

  // No candidate in the node lies nearer than the root of the result. The
  // differences to the box are rounded as those to any point in it would
  // be, and rounding keeps order: the result never exceeds a candidate's
  // squared distance.
  double LowerSquare(const Node& node) const {
    const double gx = x < node.minX ? node.minX - x : (x > node.maxX ? x - node.maxX : 0.0);
    const double gy = y < node.minY ? node.minY - y : (y > node.maxY ? y - node.maxY : 0.0);
    return gx * gx + gy * gy;
  }

  // The second scan's side test fails for every point of the node: the
  // least dot product over the box, rounded as each point's would be.
  bool WrongSide(const Node& node) const {
    if (!second) return false;
    const double px = ux >= 0.0 ? node.minX - x : node.maxX - x;
    const double py = uy >= 0.0 ? node.minY - y : node.maxY - y;
    return ux * px + uy * py >= kTolerance;
  }
};

bool PlanNeighbourIndex::FollowsScans(const std::vector<double>& x) {
  // A scan stops at a candidate c with |dx| at least the best distance,
  // which is then at most the span of x. A later candidate lies at most the
  // fall-back of x nearer in x, and could be taken only at least 1e-9
  // nearer than the best: never while the fall-back and the rounding of the
  // differences of x and of best - 1e-9 (each within units in the last
  // place of the span) stay below 1e-9.
  double highest = -HUGE_VAL;
  double fallBack = 0.0;
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const double v : x) {
    if (std::isnan(v)) continue;
    if (v < highest) {
      if (std::isinf(highest)) return false;
      fallBack = std::max(fallBack, highest - v);
    }
    highest = std::max(highest, v);
    if (std::isfinite(v)) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  const double span = high > low ? high - low : 0.0;
  return fallBack + kSpanRounding * span < kTolerance;
}

bool PlanNeighbourIndex::Build(const std::vector<double>& x, const std::vector<double>& y) {
  nodes_.clear();
  order_.clear();
  x_ = x;
  y_ = y;
  finite_.assign(x.size(), 0);
  skip_.assign(x.size(), 0);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    if (std::fabs(x[i]) > kLargestCoordinate || std::fabs(y[i]) > kLargestCoordinate) {
      order_.clear();
      return false;
    }
    finite_[i] = 1;
    order_.push_back(static_cast<int>(i));
  }
  if (!order_.empty()) {
    nodes_.reserve(2 * order_.size() / kLeafSize + 2);
    BuildNode(0, static_cast<int>(order_.size()));
    leafX_.resize(order_.size());
    leafY_.resize(order_.size());
    leafSkip_.assign(order_.size(), 0);
    for (std::size_t k = 0; k < order_.size(); ++k) {
      leafX_[k] = x_[static_cast<std::size_t>(order_[k])];
      leafY_[k] = y_[static_cast<std::size_t>(order_[k])];
    }
  }
  return true;
}

int PlanNeighbourIndex::BuildNode(int begin, int end) {
  Node node{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, begin, end, -1, -1};
  for (int k = begin; k < end; ++k) {
    const std::size_t r = static_cast<std::size_t>(order_[static_cast<std::size_t>(k)]);
    node.minX = std::min(node.minX, x_[r]);
    node.maxX = std::max(node.maxX, x_[r]);
    node.minY = std::min(node.minY, y_[r]);
    node.maxY = std::max(node.maxY, y_[r]);
  }
  const int at = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  if (end - begin <= kLeafSize) return at;
  const bool byX = node.maxX - node.minX >= node.maxY - node.minY;
  const std::vector<double>& axis = byX ? x_ : y_;
  const int mid = begin + (end - begin) / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                   [&axis](int a, int b) {
                     return axis[static_cast<std::size_t>(a)] < axis[static_cast<std::size_t>(b)];
                   });
  const int left = BuildNode(begin, mid);
  const int right = BuildNode(mid, end);
  nodes_[static_cast<std::size_t>(at)].left = left;
  nodes_[static_cast<std::size_t>(at)].right = right;
  return at;
}

void PlanNeighbourIndex::Gather(const Query& q, double radius, std::vector<Found>* found) const {
  found->clear();
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = nodes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (AtLeast(q.LowerSquare(node), radius) || q.WrongSide(node)) continue;
    if (node.left >= 0) {
      stack.push_back(node.left);
      stack.push_back(node.right);
      continue;
    }
    for (int k = node.begin; k < node.end; ++k) {
      const double d = q.Eligible(*this, k, radius);
      if (d >= 0.0) found->push_back({order_[static_cast<std::size_t>(k)], d});
    }
  }
}

double PlanNeighbourIndex::Band(double least) {
  return least + kBandWidths * (kTolerance + least * kRelativeRounding);
}

int PlanNeighbourIndex::Choose(const Query& q, double* distance) const {
  // One search for the least distance of a candidate that gathers the
  // candidates within a band above it on the way (the band narrows as the
  // least distance falls; nodes beyond it are left).
  std::vector<Found>& found = found_;
  found.clear();
  double least = HUGE_VAL;
  double band = HUGE_VAL;
  // The tree is balanced: its depth, and so the stack, stays below
  // kMaxDepth + 1 nodes for any count of records that an int holds.
  Visit stack[kMaxDepth + 2];
  int top = 0;
  stack[top++] = {0, q.LowerSquare(nodes_[0])};
  while (top > 0) {
    const Visit visit = stack[--top];
    if (AtLeast(visit.bound, band)) continue;
    const Node& node = nodes_[static_cast<std::size_t>(visit.node)];
    if (q.WrongSide(node)) continue;
    if (node.left < 0) {
      for (int k = node.begin; k < node.end; ++k) {
        const double d = q.Eligible(*this, k, band);
        if (d < 0.0) continue;
        if (d < least) {
          least = d;
          band = Band(least);
        }
        found.push_back({order_[static_cast<std::size_t>(k)], d});
      }
      continue;
    }
    // The nearer child last, so that it is searched first.
    const Visit left{node.left, q.LowerSquare(nodes_[static_cast<std::size_t>(node.left)])};
    const Visit right{node.right, q.LowerSquare(nodes_[static_cast<std::size_t>(node.right)])};
    if (left.bound <= right.bound) {
      stack[top++] = right;
      stack[top++] = left;
    } else {
      stack[top++] = left;
      stack[top++] = right;
    }
  }
  if (least == HUGE_VAL) return -1;

  // Candidates from the least distance up to R, where no candidate lies in
  // [R - gap, R): until one of them is taken the best distance is at least
  // R (a candidate farther than R, or the start), and every one of them
  // below R - gap is then taken whatever that best is; once one is taken,
  // nothing from R on can be. So the ones below R decide alone. The gap is
  // 1e-9 and the rounding of best - 1e-9.
  double radius = band;
  for (;;) {
    const double gap = kTolerance + radius * kRelativeRounding;
    double reach = least + 2.0 * gap;
    bool clear = false;
    while (reach <= radius && !clear) {
      double inGap = -1.0;
      for (const Found& f : found)
        if (f.distance >= reach - gap && f.distance < reach) inGap = std::max(inGap, f.distance);
      if (inGap < 0.0) {
        clear = true;
      } else {
        reach = inGap + 2.0 * gap;
      }
    }
    if (clear) {
      found.erase(std::remove_if(found.begin(), found.end(),
                                 [reach](const Found& f) { return f.distance >= reach; }),
                  found.end());
      break;
    }
    // Candidates close together all the way up the band: a wider one.
    radius = least + 4.0 * (radius - least);
    Gather(q, radius, &found);
  }
  // The scan order: the records after i upwards, then those before it
  // downwards.
  const int i = q.i;
  const long long count = static_cast<long long>(x_.size());
  auto scanKey = [i, count](int j) -> long long { return j > i ? j - i : count + (i - j); };
  std::sort(found.begin(), found.end(), [&scanKey](const Found& a, const Found& b) {
    return scanKey(a.record) < scanKey(b.record);
  });
  int chosen = -1;
  for (const Found& f : found) {
    if (f.distance <= *distance - kTolerance && (!q.second || f.distance >= kTolerance)) {
      *distance = f.distance;
      chosen = f.record;
    }
  }
  return chosen;
}

void PlanNeighbourIndex::Skip(const std::vector<char>& skip) {
  skip_.assign(x_.size(), 0);
  for (std::size_t j = 0; j < skip.size() && j < skip_.size(); ++j) skip_[j] = skip[j];
  leafSkip_.resize(order_.size());
  for (std::size_t k = 0; k < order_.size(); ++k)
    leafSkip_[k] = skip_[static_cast<std::size_t>(order_[k])];
}

int PlanNeighbourIndex::Nearest(int i, double* distance) const {
  const std::size_t me = static_cast<std::size_t>(i);
  if (nodes_.empty() || me >= x_.size() || finite_[me] == 0 || skip_[me] != 0) return -1;
  Query q;
  q.i = i;
  q.x = x_[me];
  q.y = y_[me];
  q.limit = *distance - kTolerance;
  return Choose(q, distance);
}

int PlanNeighbourIndex::Second(int i, int n, double* distance) const {
  const std::size_t me = static_cast<std::size_t>(i);
  const std::size_t near = static_cast<std::size_t>(n);
  if (nodes_.empty() || me >= x_.size() || near >= x_.size() || finite_[me] == 0 ||
      skip_[me] != 0 || skip_[near] != 0)
    return -1;
  Query q;
  q.i = i;
  q.x = x_[me];
  q.y = y_[me];
  q.second = true;
  q.n = n;
  q.ux = x_[near] - q.x;
  q.uy = y_[near] - q.y;
  q.limit = *distance - kTolerance;
  return Choose(q, distance);
}

}  // namespace survey
