// The engine's nearest-point index: a k-d tree with boxes at every node.
#include "torvo_index.h"

#include <algorithm>
#include <cmath>

#include <fitting/velko_fits.h>
#include "torvo_engine.h"

namespace fitting {

namespace {

// Points in a leaf: a short scan is cheaper than more nodes.
constexpr int32_t kLeafPoints = 8;
// A box is passed over only when its distance, made smaller by this share,
// still exceeds the best found: rounding of either distance (the points'
// in double, and in single precision for the radius search, about 6e-8)
// can then never hide an equally near or nearer point in it.
constexpr double kPruneShare = 1e-6;

double Measured(double px, double py, double qx, double qy, bool single) {
  double d = VelkoDistance(px, py, qx, qy);
  if (single) d = static_cast<float>(d);
  return d;
}

// Whether (d, i) comes before the best so far: nearer, or as near and
// earlier in point order.
bool Better(double d, int32_t i, double bestDistance, int32_t best) {
  return d < bestDistance || (d == bestDistance && i < best);
}

}  // namespace

int32_t TorvoNearestScan(const double* x, const double* y, int32_t n, double qx, double qy,
                         bool single) {
  int32_t best = 1;
  double dmin = kNearestStart;
  for (int32_t i = 1; i <= n; ++i) {
    const double d = Measured(x[i], y[i], qx, qy, single);
    if (d < dmin) {
      dmin = d;
      best = i;
    }
  }
  return best;
}

void TorvoPointIndex::Build(const double* x, const double* y, int32_t n) {
  if (n < 0) n = 0;
  if (n == m_n && std::equal(x + 1, x + n + 1, m_x.begin() + 1) &&
      std::equal(y + 1, y + n + 1, m_y.begin() + 1))
    return;
  m_n = n;
  m_x.assign(x, x + n + 1);
  m_y.assign(y, y + n + 1);
  m_order.clear();
  m_nodes.clear();
  if (m_n <= 0) return;
  for (int32_t i = 1; i <= m_n; ++i) m_order.push_back(i);
  // Equal coordinates give equal distances: keep the first point of each.
  std::sort(m_order.begin(), m_order.end(), [&](int32_t a, int32_t b) {
    if (m_x[a] != m_x[b]) return m_x[a] < m_x[b];
    if (m_y[a] != m_y[b]) return m_y[a] < m_y[b];
    return a < b;
  });
  m_order.erase(
      std::unique(m_order.begin(), m_order.end(),
                  [&](int32_t a, int32_t b) { return m_x[a] == m_x[b] && m_y[a] == m_y[b]; }),
      m_order.end());
  m_nodes.reserve(2 * m_order.size() / kLeafPoints + 2);
  BuildNode(0, static_cast<int32_t>(m_order.size()));
}

int32_t TorvoPointIndex::BuildNode(int32_t begin, int32_t end) {
  Node node{m_x[m_order[begin]],
            m_x[m_order[begin]],
            m_y[m_order[begin]],
            m_y[m_order[begin]],
            begin,
            end,
            -1,
            -1};
  for (int32_t k = begin + 1; k < end; ++k) {
    const double px = m_x[m_order[k]], py = m_y[m_order[k]];
    node.xmin = std::min(node.xmin, px);
    node.xmax = std::max(node.xmax, px);
    node.ymin = std::min(node.ymin, py);
    node.ymax = std::max(node.ymax, py);
  }
  const int32_t id = static_cast<int32_t>(m_nodes.size());
  m_nodes.push_back(node);
  if (end - begin <= kLeafPoints) return id;
  const bool alongX = node.xmax - node.xmin >= node.ymax - node.ymin;
  const std::vector<double>& c = alongX ? m_x : m_y;
  const int32_t middle = begin + (end - begin) / 2;
  std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                   [&](int32_t a, int32_t b) { return c[a] < c[b] || (c[a] == c[b] && a < b); });
  const int32_t left = BuildNode(begin, middle);
  const int32_t right = BuildNode(middle, end);
  m_nodes[static_cast<size_t>(id)].left = left;
  m_nodes[static_cast<size_t>(id)].right = right;
  return id;
}

int32_t TorvoPointIndex::Scan(double qx, double qy, bool single) const {
  return TorvoNearestScan(m_x.data(), m_y.data(), m_n, qx, qy, single);
}

int32_t TorvoPointIndex::Nearest(double qx, double qy, bool single) const {
  // A position without a finite distance to anything is answered by the
  // scan itself (point 1).
  if (m_nodes.empty() || !std::isfinite(qx) || !std::isfinite(qy)) return Scan(qx, qy, single);
  double bestDistance = kNearestStart;
  int32_t best = 1;
  Search(0, qx, qy, single, bestDistance, best);
  return best;
}

void TorvoPointIndex::Search(int32_t id, double qx, double qy, bool single, double& bestDistance,
                             int32_t& best) const {
  const Node& node = m_nodes[static_cast<size_t>(id)];
  const double dx = std::max({node.xmin - qx, 0.0, qx - node.xmax});
  const double dy = std::max({node.ymin - qy, 0.0, qy - node.ymax});
  if (std::sqrt(dx * dx + dy * dy) * (1.0 - kPruneShare) > bestDistance) return;
  if (node.left < 0) {
    for (int32_t k = node.begin; k < node.end; ++k) {
      const int32_t i = m_order[static_cast<size_t>(k)];
      const double d = Measured(m_x[i], m_y[i], qx, qy, single);
      if (Better(d, i, bestDistance, best)) {
        bestDistance = d;
        best = i;
      }
    }
    return;
  }
  // The nearer child first: the far one is then mostly passed over.
  const Node& l = m_nodes[static_cast<size_t>(node.left)];
  const Node& r = m_nodes[static_cast<size_t>(node.right)];
  const double toLeft = std::max({l.xmin - qx, 0.0, qx - l.xmax, l.ymin - qy, qy - l.ymax});
  const double toRight = std::max({r.xmin - qx, 0.0, qx - r.xmax, r.ymin - qy, qy - r.ymax});
  if (toLeft <= toRight) {
    Search(node.left, qx, qy, single, bestDistance, best);
    Search(node.right, qx, qy, single, bestDistance, best);
  } else {
    Search(node.right, qx, qy, single, bestDistance, best);
    Search(node.left, qx, qy, single, bestDistance, best);
  }
}

}  // namespace fitting
