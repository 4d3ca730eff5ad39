// The longest straight of every point: a window about the point grows one
// point at each end until two of its points lie farther than the tolerance
// from the window's least-squares straight (then the window one narrower is
// the straight) or until it reaches an end of the data.
#include <algorithm>
#include <cmath>

#include <fitting/velko_fits.h>
#include "torvo_engine.h"

namespace fitting {

namespace {

void Store(TorvoStorage& t, int32_t k, double x1, double y1, double x2, double y2, int32_t s,
           int32_t e) {
  TorvoStraight& st = t.straight[k];
  st.x1 = x1;
  st.y1 = y1;
  st.x2 = x2;
  st.y2 = y2;
  st.from = s;
  st.to = e;
  st.length = VelkoDistance(x1, y1, x2, y2);
}

// Two points of window s..e exceeded the tolerance: the straight is the
// window one narrower, or none when that holds a single point.
void StoreNarrowed(TorvoStorage& t, int32_t k, int32_t s, int32_t e) {
  ++s;
  --e;
  if (s >= e) {
    t.straight[k] = TorvoStraight{};
    t.straight[k].from = k;
    t.straight[k].to = k;
    t.flag[k] = kStraightDropped;
    return;
  }
  double x1, y1, x2, y2;
  TorvoFitWindow(t, s, e, x1, y1, x2, y2);
  Store(t, k, x1, y1, x2, y2, s, e);
}

// A window reaching an end of the data ends at the data's own end point.
void StoreAtEnd(TorvoStorage& t, int32_t k, int32_t s, int32_t e) {
  double x1, y1, x2, y2;
  TorvoFitWindow(t, s, e, x1, y1, x2, y2);
  if (s == 1) {
    x1 = t.X[1];
    y1 = t.Y[1];
  }
  if (e == t.N) {
    x2 = t.X[t.N];
    y2 = t.Y[t.N];
  }
  Store(t, k, x1, y1, x2, y2, s, e);
}

// Whether at least two points of s..e lie farther than the tolerance from
// the straight x1, y1 - x2, y2.
bool TwoExceed(const TorvoStorage& t, int32_t s, int32_t e, double x1, double y1, double x2,
               double y2) {
  int32_t count = 0;
  for (int32_t i = s; i <= e; ++i)
    if (TorvoDistance2(t.X[i], t.Y[i], x1, y1, x2, y2) > t.dev2 && ++count == 2) return true;
  return false;
}

void PlainOne(TorvoStorage& t, int32_t k) {
  for (int32_t w = 1;; ++w) {
    const int32_t s = k - w, e = k + w;
    if (s == 1 || e == t.N) {
      StoreAtEnd(t, k, s, e);
      return;
    }
    double x1, y1, x2, y2;
    TorvoFitWindow(t, s, e, x1, y1, x2, y2);
    if (TwoExceed(t, s, e, x1, y1, x2, y2)) {
      StoreNarrowed(t, k, s, e);
      return;
    }
  }
}

// The fast search. Each exact test of a width (a fit and a test of every
// point, as the plain search makes at every width) leaves a base straight
// and the two largest distances of the window's points from it. A later
// width passes without a test when, even after the straight has moved from
// the base to the window's own least-squares straight (found in constant
// time from running sums about point k), no second point can come near the
// tolerance. Only widths that cannot be certified so are tested, so the
// stored straights are those of the plain search.
class FastSearch {
 public:
  FastSearch(TorvoStorage& t, int32_t k) : m_t(t), m_k(k), m_xk(t.X[k]), m_yk(t.Y[k]) {
    m_dev = std::sqrt(t.dev2);
    m_slack = 1e-6 * (1.0 + m_dev) + 1e-12 * (std::fabs(m_xk) + std::fabs(m_yk));
  }

  void Run() {
    Add(m_k - 1);
    Add(m_k);
    Add(m_k + 1);
    for (int32_t w = 1;; ++w) {
      const int32_t s = m_k - w, e = m_k + w;
      if (w > 1) {
        Add(s);
        Add(e);
      }
      if (s == 1 || e == m_t.N) {
        StoreAtEnd(m_t, m_k, s, e);
        return;
      }
      if (m_baseValid && Certified(s, e)) continue;
      double x1, y1, x2, y2;
      TorvoFitWindow(m_t, s, e, x1, y1, x2, y2);
      if (TwoExceed(m_t, s, e, x1, y1, x2, y2)) {
        StoreNarrowed(m_t, m_k, s, e);
        return;
      }
      Rebase(s, e, x1, y1, x2, y2);
    }
  }

 private:
  void Add(int32_t i) {
    const double u = m_t.X[i] - m_xk, v = m_t.Y[i] - m_yk;
    ++m_n;
    m_su += u;
    m_sv += v;
    m_suu += u * u;
    m_svv += v * v;
    m_suv += u * v;
    m_umin = std::min(m_umin, u);
    m_umax = std::max(m_umax, u);
    m_vmin = std::min(m_vmin, v);
    m_vmax = std::max(m_vmax, v);
    if (m_baseValid) Rank(std::fabs(m_nx * u + m_ny * v - m_c));
  }

  void Rank(double d) {
    if (!(d <= m_top1)) {
      m_top2 = m_top1;
      m_top1 = d;
    } else if (!(d <= m_top2)) {
      m_top2 = d;
    }
  }

  void Rebase(int32_t s, int32_t e, double x1, double y1, double x2, double y2) {
    const double ux = (x2 - m_xk) - (x1 - m_xk), vy = (y2 - m_yk) - (y1 - m_yk);
    const double len = std::sqrt(ux * ux + vy * vy);
    m_baseValid = false;
    if (!(len > 0.0) || !std::isfinite(len)) return;
    m_nx = -vy / len;
    m_ny = ux / len;
    m_c = m_nx * (x1 - m_xk) + m_ny * (y1 - m_yk);
    m_top1 = m_top2 = 0.0;
    m_baseValid = true;
    for (int32_t i = s; i <= e; ++i)
      Rank(std::fabs(m_nx * (m_t.X[i] - m_xk) + m_ny * (m_t.Y[i] - m_yk) - m_c));
  }

  bool Certified(int32_t s, int32_t e) const {
    const double n = m_n;
    double nx, ny, c;
    if (std::fabs(m_t.Y[e] - m_t.Y[s]) <= std::fabs(m_t.X[e] - m_t.X[s])) {
      const double den = n * m_suu - m_su * m_su;
      if (!(den > 0.0) || !(m_umax - m_umin > 1e-6)) return false;
      const double b = (n * m_suv - m_su * m_sv) / den;
      const double a = (m_sv - b * m_su) / n;
      const double norm = std::sqrt(1.0 + b * b);
      nx = -b / norm;
      ny = 1.0 / norm;
      c = a / norm;
    } else {
      const double den = n * m_svv - m_sv * m_sv;
      if (!(den > 0.0) || !(m_vmax - m_vmin > 1e-6)) return false;
      const double b = (n * m_suv - m_su * m_sv) / den;
      const double a = (m_su - b * m_sv) / n;
      const double norm = std::sqrt(1.0 + b * b);
      nx = 1.0 / norm;
      ny = -b / norm;
      c = a / norm;
    }
    // How far the window's straight can be from the base over the window:
    // the difference of the two (signed) distances is affine, so its
    // largest size over the window is at a corner of the bounding box.
    double shift[2] = {0.0, 0.0};
    for (int sign = 0; sign < 2; ++sign) {
      const double q = sign == 0 ? 1.0 : -1.0;
      const double gx = nx - q * m_nx, gy = ny - q * m_ny, gc = c - q * m_c;
      for (double u : {m_umin, m_umax})
        for (double v : {m_vmin, m_vmax})
          shift[sign] = std::max(shift[sign], std::fabs(gx * u + gy * v - gc));
    }
    const double moved = std::min(shift[0], shift[1]);
    return m_top2 + moved + m_slack < m_dev;
  }

  TorvoStorage& m_t;
  const int32_t m_k;
  const double m_xk, m_yk;
  double m_dev = 0, m_slack = 0;
  double m_n = 0, m_su = 0, m_sv = 0, m_suu = 0, m_svv = 0, m_suv = 0;
  double m_umin = 0, m_umax = 0, m_vmin = 0, m_vmax = 0;
  bool m_baseValid = false;
  double m_nx = 0, m_ny = 0, m_c = 0, m_top1 = 0, m_top2 = 0;
};

}  // namespace

void TorvoLongestStraightsPlain(TorvoStorage& t) {
  for (int32_t k = 2; k <= t.N - 1; ++k) PlainOne(t, k);
}

void TorvoLongestStraights(TorvoStorage& t) {
  for (int32_t k = 2; k <= t.N - 1; ++k) FastSearch(t, k).Run();
}

}  // namespace fitting
