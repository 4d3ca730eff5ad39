// The longest straight of every point: a window about the point grows one
// point at each end until two of its points lie farther than the tolerance
// from the window's least-squares straight (then the window one narrower is
// the straight) or until it reaches an end of the data.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include <fitting/velko_fits.h>
#include "torvo_engine.h"

namespace fitting {

namespace {

constexpr int32_t kFittedNarrowed = 1;
constexpr int32_t kFittedAtEnd = 2;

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

// Whether point k's straight was fitted on window s..e the same way in an
// earlier run on these points (then it is the stored one again).
bool Kept(TorvoStorage& t, bool keep, int32_t k, int32_t kind, int32_t s, int32_t e) {
  if (!keep) return false;
  const size_t i = static_cast<size_t>(k);
  if (t.fittedKind[i] != kind || t.fittedFrom[i] != s || t.fittedTo[i] != e) return false;
  t.straight[k] = t.fitted[i];
  return true;
}

void Keep(TorvoStorage& t, bool keep, int32_t k, int32_t kind, int32_t s, int32_t e) {
  if (!keep) return;
  const size_t i = static_cast<size_t>(k);
  t.fittedKind[i] = kind;
  t.fittedFrom[i] = s;
  t.fittedTo[i] = e;
  t.fitted[i] = t.straight[k];
}

// Two points of window s..e exceeded the tolerance: the straight is the
// window one narrower, or none when that holds a single point.
// The line of the narrower window may come with it (start and end point,
// as TorvoFitWindow gives them), when its test has just fitted it.
void StoreNarrowed(TorvoStorage& t, int32_t k, int32_t s, int32_t e, bool keep,
                   const double* line = nullptr) {
  ++s;
  --e;
  if (s >= e) {
    t.straight[k] = TorvoStraight{};
    t.straight[k].from = k;
    t.straight[k].to = k;
    t.flag[k] = kStraightDropped;
    return;
  }
  if (Kept(t, keep, k, kFittedNarrowed, s, e)) return;
  double x1, y1, x2, y2;
  if (line) {
    x1 = line[0];
    y1 = line[1];
    x2 = line[2];
    y2 = line[3];
  } else {
    TorvoFitWindow(t, s, e, x1, y1, x2, y2);
  }
  Store(t, k, x1, y1, x2, y2, s, e);
  Keep(t, keep, k, kFittedNarrowed, s, e);
}

// A window reaching an end of the data ends at the data's own end point.
void StoreAtEnd(TorvoStorage& t, int32_t k, int32_t s, int32_t e, bool keep) {
  if (Kept(t, keep, k, kFittedAtEnd, s, e)) return;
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
  Keep(t, keep, k, kFittedAtEnd, s, e);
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

// The second largest squared distance of the points s..e from the straight
// x1, y1 - x2, y2: two points exceed a tolerance exactly when it does, at
// any tolerance.
double SecondFarthest2(const TorvoStorage& t, int32_t s, int32_t e, double x1, double y1, double x2,
                       double y2) {
  double first = -HUGE_VAL, second = -HUGE_VAL;
  // Without branches, so that the loops run on vectors; a distance that is
  // not a number ranks nowhere.
  auto rank = [&](double d) {
    d = d == d ? d : -HUGE_VAL;
    second = std::max(second, std::min(first, d));
    first = std::max(first, d);
  };
  // TorvoDistance2's arithmetic with the line's values taken out of the
  // loop.
  if (y1 == y2) {
    for (int32_t i = s; i <= e; ++i) rank((t.Y[i] - y1) * (t.Y[i] - y1));
  } else if (x1 == x2) {
    for (int32_t i = s; i <= e; ++i) rank((t.X[i] - x1) * (t.X[i] - x1));
  } else {
    const double m = (y2 - y1) / (x2 - x1);
    const double c = y1 - m * x1;
    // Division by the same positive number keeps the order (rounding
    // included): the second largest quotient is that of the second largest
    // square (a divisor that is not finite is left in the loop).
    const double q = m * m + 1.0;
    if (!std::isfinite(q)) {
      for (int32_t i = s; i <= e; ++i) {
        const double d = t.Y[i] - m * t.X[i] - c;
        rank(d * d / q);
      }
      return second;
    }
    for (int32_t i = s; i <= e; ++i) {
      const double d = t.Y[i] - m * t.X[i] - c;
      rank(d * d);
    }
    return second / q;
  }
  return second;
}

// Where the search of one point stopped: the window reaching an end of the
// data, or the first failing width and the tolerance (squared) below which
// it fails (as far as known).
struct SearchStop {
  int32_t width = 0;
  bool atEnd = false;
  double failBelow = -HUGE_VAL;
};

void PlainOne(TorvoStorage& t, int32_t k) {
  for (int32_t w = 1;; ++w) {
    const int32_t s = k - w, e = k + w;
    if (s == 1 || e == t.N) {
      StoreAtEnd(t, k, s, e, false);
      return;
    }
    double x1, y1, x2, y2;
    TorvoFitWindow(t, s, e, x1, y1, x2, y2);
    if (TwoExceed(t, s, e, x1, y1, x2, y2)) {
      StoreNarrowed(t, k, s, e, false);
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
  // Where the search stopped, once Run has stored the straight.
  SearchStop stop;

  // With keep, the search's sums and base stay in the storage, so that a
  // later run on the same points can go on from the width it stopped at.
  FastSearch(TorvoStorage& t, int32_t k, bool keep)
      : m_t(t),
        m_k(k),
        m_keep(keep),
        m_xk(t.X[k]),
        m_yk(t.Y[k]),
        m_st(keep ? t.searchState[static_cast<size_t>(k)] : m_own) {
    m_dev = std::sqrt(t.dev2);
    m_slack = 1e-6 * (1.0 + m_dev) + 1e-12 * (std::fabs(m_xk) + std::fabs(m_yk));
  }

  // Searches the widths firstWidth .. lastWidth (the narrower ones passed);
  // true when the straight is stored (and where, in stop).
  bool Run(int32_t firstWidth, int32_t lastWidth, bool firstPasses = false) {
    // Kept from a run that stopped at this width: its window is in the sums.
    const bool resumed = m_st.width == firstWidth && firstWidth > 0;
    if (!resumed) {
      m_st = TorvoSearchState{};
      for (int32_t i = m_k - firstWidth + 1; i <= m_k + firstWidth - 1; ++i) Add(i);
    }
    m_st.width = 0;
    for (int32_t w = firstWidth;; ++w) {
      if (w > lastWidth) return false;
      const int32_t s = m_k - w, e = m_k + w;
      if (!resumed || w > firstWidth) {
        Add(s);
        Add(e);
      }
      if (s == 1 || e == m_t.N) {
        StoreAtEnd(m_t, m_k, s, e, m_keep);
        stop.width = w;
        stop.atEnd = true;
        return true;
      }
      if (w == firstWidth && firstPasses) continue;
      if (m_st.baseValid && Certified(s, e)) continue;
      double x1, y1, x2, y2;
      TorvoFitWindow(m_t, s, e, x1, y1, x2, y2);
      const double value = SecondFarthest2(m_t, s, e, x1, y1, x2, y2);
      if (value > m_t.dev2) {
        // The narrower window's line is that of the width before when its
        // test fitted it (only where no fit depends on the one before it).
        StoreNarrowed(m_t, m_k, s, e, m_keep, m_keep && m_fitWidth == w - 1 ? m_fit : nullptr);
        stop.width = w;
        stop.failBelow = value;
        m_st.width = w;
        return true;
      }
      m_fitWidth = w;
      m_fit[0] = x1;
      m_fit[1] = y1;
      m_fit[2] = x2;
      m_fit[3] = y2;
      Rebase(s, e, x1, y1, x2, y2);
    }
  }

 private:
  void Add(int32_t i) {
    const double u = m_t.X[i] - m_xk, v = m_t.Y[i] - m_yk;
    ++m_st.n;
    m_st.su += u;
    m_st.sv += v;
    m_st.suu += u * u;
    m_st.svv += v * v;
    m_st.suv += u * v;
    m_st.umin = std::min(m_st.umin, u);
    m_st.umax = std::max(m_st.umax, u);
    m_st.vmin = std::min(m_st.vmin, v);
    m_st.vmax = std::max(m_st.vmax, v);
    if (m_st.baseValid) Rank(std::fabs(m_st.nx * u + m_st.ny * v - m_st.c));
  }

  void Rank(double d) {
    if (!(d <= m_st.top1)) {
      m_st.top2 = m_st.top1;
      m_st.top1 = d;
    } else if (!(d <= m_st.top2)) {
      m_st.top2 = d;
    }
  }

  void Rebase(int32_t s, int32_t e, double x1, double y1, double x2, double y2) {
    const double ux = (x2 - m_xk) - (x1 - m_xk), vy = (y2 - m_yk) - (y1 - m_yk);
    const double len = std::sqrt(ux * ux + vy * vy);
    m_st.baseValid = false;
    if (!(len > 0.0) || !std::isfinite(len)) return;
    m_st.nx = -vy / len;
    m_st.ny = ux / len;
    m_st.c = m_st.nx * (x1 - m_xk) + m_st.ny * (y1 - m_yk);
    m_st.top1 = m_st.top2 = 0.0;
    m_st.baseValid = true;
    for (int32_t i = s; i <= e; ++i)
      Rank(std::fabs(m_st.nx * (m_t.X[i] - m_xk) + m_st.ny * (m_t.Y[i] - m_yk) - m_st.c));
  }

  bool Certified(int32_t s, int32_t e) const {
    const double n = m_st.n;
    double nx, ny, c;
    if (std::fabs(m_t.Y[e] - m_t.Y[s]) <= std::fabs(m_t.X[e] - m_t.X[s])) {
      const double den = n * m_st.suu - m_st.su * m_st.su;
      if (!(den > 0.0) || !(m_st.umax - m_st.umin > 1e-6)) return false;
      const double b = (n * m_st.suv - m_st.su * m_st.sv) / den;
      const double a = (m_st.sv - b * m_st.su) / n;
      const double norm = std::sqrt(1.0 + b * b);
      nx = -b / norm;
      ny = 1.0 / norm;
      c = a / norm;
    } else {
      const double den = n * m_st.svv - m_st.sv * m_st.sv;
      if (!(den > 0.0) || !(m_st.vmax - m_st.vmin > 1e-6)) return false;
      const double b = (n * m_st.suv - m_st.su * m_st.sv) / den;
      const double a = (m_st.su - b * m_st.sv) / n;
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
      const double gx = nx - q * m_st.nx, gy = ny - q * m_st.ny, gc = c - q * m_st.c;
      for (double u : {m_st.umin, m_st.umax})
        for (double v : {m_st.vmin, m_st.vmax})
          shift[sign] = std::max(shift[sign], std::fabs(gx * u + gy * v - gc));
    }
    const double moved = std::min(shift[0], shift[1]);
    return m_st.top2 + moved + m_slack < m_dev;
  }

  TorvoStorage& m_t;
  const int32_t m_k;
  const bool m_keep;
  const double m_xk, m_yk;
  double m_dev = 0, m_slack = 0;
  // The last width this search fitted and its line.
  int32_t m_fitWidth = 0;
  double m_fit[4] = {0, 0, 0, 0};
  TorvoSearchState m_own;
  TorvoSearchState& m_st;
};

// Offsets from a block's inner line are bounded for feet of points this far
// beyond the farthest point's offset; a larger movement of the line is not
// bounded at all.
constexpr double kReachBeyond = 1.0;

// The abscissa and ordinate of point i in a block's frame, about its origin.
double Abscissa(const TorvoWindowBlock& b, const double* x, const double* y, int32_t i) {
  return (b.alongY ? y[i] : x[i]) - b.a0;
}
double Ordinate(const TorvoWindowBlock& b, const double* x, const double* y, int32_t i) {
  return (b.alongY ? x[i] : y[i]) - b.r0;
}

// Rounding allowance of a block's bounds at tolerance dev: the engine's own
// distance arithmetic in survey coordinates loses digits to their size and
// to the line's slope.
double Slack(const TorvoWindowBlock& b, double dev) {
  return 1e-6 * (1.0 + dev) +
         1e-12 * (std::fabs(b.a0) + std::fabs(b.r0)) * (1.0 + std::fabs(b.beta));
}

// The windows of one point in one block, widened one point at each end at a
// time. Each window's line lies within leverage * |g| of the inner line
// over the block's reach, g being the weighted sum of the offsets of the
// window's points outside the inner window (the change a least-squares fit
// makes when points are added, bounded through the inner window's
// moments, which the window's own can only exceed).
class BlockWalk {
 public:
  BlockWalk(const TorvoStorage& t, const TorvoWindowBlock& b, int32_t k, int32_t w)
      : m_t(t), m_b(b), m_s(k - w), m_e(k + w) {
    for (int32_t i = m_s; i < b.innerFrom; ++i) Add(i);
    for (int32_t i = b.innerTo + 1; i <= m_e; ++i) Add(i);
  }

  void Widen() {
    Add(--m_s);
    Add(++m_e);
  }

  // 1 when the window surely fails (two points surely beyond the
  // tolerance), -1 when it surely passes, 0 when only its test can tell.
  int Verdict(double dev, double slack) const {
    const double gap = m_b.leverage * std::sqrt(m_g0 * m_g0 / m_b.count + m_g1 * m_g1 / m_b.spread);
    if (!(gap <= kReachBeyond)) return 0;
    int sure = 0, maybe = 0;
    for (int q = 0; q < TorvoWindowBlock::kTop; ++q) {
      const int32_t p = m_b.top[q];
      if (p < m_s || p > m_e) continue;
      const double offset = m_b.topOffset[q] * m_b.cosine;
      if (offset - gap > dev + slack) ++sure;
      if (offset + gap > dev - slack) ++maybe;
    }
    if (sure >= 2) return 1;
    if (!(m_b.rest * m_b.cosine + gap <= dev - slack)) return 0;
    return maybe < 2 ? -1 : 0;
  }

 private:
  void Add(int32_t i) {
    const double a = Abscissa(m_b, m_t.X, m_t.Y, i) - m_b.abar;
    const double off = Ordinate(m_b, m_t.X, m_t.Y, i) - m_b.alpha - m_b.beta * a;
    m_g0 += off;
    m_g1 += a * off;
  }

  const TorvoStorage& m_t;
  const TorvoWindowBlock& m_b;
  int32_t m_s, m_e;
  double m_g0 = 0.0, m_g1 = 0.0;
};

// The search by blocks: the first widths one by one, then block after block
// of widths, each passed at once when its bound lies under the tolerance,
// else width by width by the block's offsets while they tell, and by the
// width-by-width search for the rest of the block.
SearchStop BlockOne(TorvoStorage& t, int32_t k, int32_t firstWidth, bool firstPasses, double dev) {
  if (firstWidth < TorvoWindowTable::kFirstBlockWidth) {
    FastSearch first(t, k, true);
    if (first.Run(firstWidth, TorvoWindowTable::kFirstBlockWidth - 1, firstPasses))
      return first.stop;
    firstWidth = TorvoWindowTable::kFirstBlockWidth;
  }
  TorvoWindowTable& table = t.shared->Windows();
  const int32_t widest = std::min(k - 1, t.N - k);
  SearchStop stop;
  int32_t j = 0;
  if (t.searchState[static_cast<size_t>(k)].width == firstWidth && firstWidth < widest) {
    // The width-by-width search stopped here in an earlier run: it goes on
    // from its sums to the end of the block.
    while (table.Width(j + 1) <= firstWidth) ++j;
    FastSearch resumed(t, k, true);
    const int32_t last = std::min(table.Width(j + 1) - 1, widest - 1);
    if (resumed.Run(firstWidth, last, firstPasses)) return resumed.stop;
    firstWidth = last + 1;
  }
  for (int32_t w = firstWidth;;) {
    if (w >= widest) {
      StoreAtEnd(t, k, k - widest, k + widest, true);
      stop.width = widest;
      stop.atEnd = true;
      return stop;
    }
    while (table.Width(j + 1) <= w) ++j;
    const TorvoWindowBlock& b = table.Block(j, k);
    const int32_t last = std::min(table.Width(j + 1) - 1, widest - 1);
    const double slack = Slack(b, dev);
    if (b.usable && b.bound + slack < dev) {
      w = last + 1;
      continue;
    }
    if (b.usable) {
      BlockWalk walk(t, b, k, w);
      for (; w <= last; ++w) {
        const int verdict = walk.Verdict(dev, slack);
        if (verdict == 0) break;
        if (verdict > 0) {
          StoreNarrowed(t, k, k - w, k + w, true);
          stop.width = w;
          return stop;
        }
        if (w < last) walk.Widen();
      }
      if (w > last) continue;
    }
    // The rest of the block width by width, each certified from an exact
    // test of an earlier width where it can be.
    FastSearch rest(t, k, true);
    if (rest.Run(w, last)) return rest.stop;
    w = last + 1;
  }
}

// The search of point k, going on where an earlier run on these points
// stopped when its tolerance was not larger.
// False when it learnt nothing: it stopped where the search it went on
// from did, at the width that fails below its known tolerance.
bool SearchOne(TorvoStorage& t, int32_t k, double dev) {
  TorvoSearchMemo& memo = t.searched[static_cast<size_t>(k)];
  int32_t first = 1;
  bool firstPasses = false;
  if (t.dev2 >= memo.passDev2) {
    first = memo.passWidth + 1;
    if (t.dev2 < memo.failBelow) {
      StoreNarrowed(t, k, k - first, k + first, true);
      return false;
    }
    // The test of that width gave its value: it passes now.
    firstPasses = memo.failBelow != -HUGE_VAL;
  }
  const SearchStop stop = BlockOne(t, k, first, firstPasses, dev);
  memo.passWidth = stop.width - 1;
  memo.passDev2 = t.dev2;
  memo.failBelow = stop.atEnd ? -HUGE_VAL : stop.failBelow;
  return true;
}

}  // namespace

std::shared_ptr<TorvoSharedSearches> TorvoSharedSearches::For(const double* x, const double* y,
                                                              int32_t n) {
  // The point set searched last: the runs of a series ask for it from
  // every thread at about the same time.
  static std::mutex mutex;
  static std::weak_ptr<TorvoSharedSearches> last;
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<TorvoSharedSearches> shared = last.lock();
  if (shared && shared->Holds(x, y, n)) return shared;
  shared = std::make_shared<TorvoSharedSearches>();
  shared->m_n = n;
  shared->m_x.assign(x, x + n + 1);
  shared->m_y.assign(y, y + n + 1);
  shared->m_windows.Build(x, y, n);
  shared->m_slots = std::make_unique<Slot[]>(static_cast<size_t>(n) + 1);
  last = shared;
  return shared;
}

bool TorvoSharedSearches::Holds(const double* x, const double* y, int32_t n) const {
  return n == m_n && std::equal(x + 1, x + n + 1, m_x.begin() + 1) &&
         std::equal(y + 1, y + n + 1, m_y.begin() + 1);
}

void TorvoSharedSearches::Lock(int32_t k) {
  // Held for the copy of one point's search only.
  std::atomic<bool>& busy = m_slots[static_cast<size_t>(k)].busy;
  while (busy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

void TorvoSharedSearches::Unlock(int32_t k) {
  m_slots[static_cast<size_t>(k)].busy.store(false, std::memory_order_release);
}

namespace {

// Whether a run of tolerance dev2 goes on better from a search of shared
// tolerance than from its own.
bool Better(double dev2, double shared, const TorvoSearchMemo& own) {
  return dev2 >= shared && !(dev2 >= own.passDev2 && own.passDev2 >= shared);
}

}  // namespace

void TorvoSharedSearches::Take(TorvoStorage& t, int32_t k) {
  const size_t i = static_cast<size_t>(k);
  Slot& slot = m_slots[i];
  const TorvoSearchMemo& own = t.searched[i];
  if (!Better(t.dev2, slot.passDev2.load(std::memory_order_relaxed), own)) return;
  Lock(k);
  if (Better(t.dev2, slot.memo.passDev2, own)) {
    t.searched[i] = slot.memo;
    t.searchState[i] = slot.state;
    t.fittedKind[i] = slot.fittedKind;
    t.fittedFrom[i] = slot.fittedFrom;
    t.fittedTo[i] = slot.fittedTo;
    t.fitted[i] = slot.fitted;
  }
  Unlock(k);
}

void TorvoSharedSearches::Give(const TorvoStorage& t, int32_t k) {
  const size_t i = static_cast<size_t>(k);
  Lock(k);
  // The last search that learnt something, whatever its tolerance: runs
  // follow those of smaller tolerances, so searches mostly come in growing
  // tolerance; a new series on the same points starts again from its own
  // smallest.
  Slot& slot = m_slots[i];
  slot.memo = t.searched[i];
  slot.state = t.searchState[i];
  slot.fittedKind = t.fittedKind[i];
  slot.fittedFrom = t.fittedFrom[i];
  slot.fittedTo = t.fittedTo[i];
  slot.fitted = t.fitted[i];
  slot.passDev2.store(slot.memo.passDev2, std::memory_order_relaxed);
  Unlock(k);
}

int32_t TorvoSharedSearches::Begin(double dev2) {
  for (int32_t run = 0; run < kMostFollowed; ++run) {
    Searching& r = m_searching[run];
    bool free = false;
    if (!r.taken.compare_exchange_strong(free, true, std::memory_order_acquire)) continue;
    r.dev2.store(dev2, std::memory_order_relaxed);
    r.reached.store(1, std::memory_order_release);
    int32_t end = m_searchingEnd.load(std::memory_order_relaxed);
    while (end < run + 1 &&
           !m_searchingEnd.compare_exchange_weak(end, run + 1, std::memory_order_relaxed)) {
    }
    return run;
  }
  return -1;
}

void TorvoSharedSearches::Reached(int32_t run, int32_t k) {
  if (run < 0) return;
  m_searching[run].reached.store(k, std::memory_order_release);
  // Followers are woken now and then, not at every point.
  if (k % kWakeEvery == 0) Wake();
}

void TorvoSharedSearches::Wake() {
  // Under the lock: a follower that has just found the run behind it is
  // then already waiting, and is woken.
  { std::lock_guard<std::mutex> lock(m_followMutex); }
  m_followed.notify_all();
}

void TorvoSharedSearches::End(int32_t run) {
  if (run < 0) return;
  m_searching[run].reached.store(kNotSearching, std::memory_order_release);
  Wake();
  m_searching[run].taken.store(false, std::memory_order_release);
}

namespace {

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

int32_t TorvoSharedSearches::Follow(int32_t run, double dev2, int32_t k) {
  const int32_t end = m_searchingEnd.load(std::memory_order_relaxed);
  int32_t clear = kNotSearching;
  for (int32_t other = 0; other < end; ++other) {
    if (other == run) continue;
    const Searching& r = m_searching[other];
    // A run of a smaller tolerance never waits for this one: no circle.
    auto behind = [&] {
      return r.reached.load(std::memory_order_acquire) <= k &&
             r.dev2.load(std::memory_order_relaxed) < dev2;
    };
    if (behind()) {
      // The run ahead moves on within microseconds as a rule: a short spin
      // costs less than being put to sleep and woken again.
      for (int spin = 0; spin < kSpinsBeforeSleep && behind(); ++spin) Relax();
      if (behind()) {
        std::unique_lock<std::mutex> lock(m_followMutex);
        m_followed.wait(lock, [&] { return !behind(); });
      }
    }
    if (r.dev2.load(std::memory_order_relaxed) < dev2)
      clear = std::min(clear, r.reached.load(std::memory_order_acquire));
  }
  return clear;
}

void TorvoLongestStraightsPlain(TorvoStorage& t) {
  for (int32_t k = 2; k <= t.N - 1; ++k) PlainOne(t, k);
}

void TorvoLongestStraights(TorvoStorage& t) {
  bool firstOnThese = false;
  if (!t.shared || !t.shared->Holds(t.X, t.Y, t.N) ||
      t.fitted.size() != static_cast<size_t>(t.N) + 1) {
    firstOnThese = true;
    const size_t slots = static_cast<size_t>(std::max(t.N, 0)) + 1;
    t.fittedKind.assign(slots, 0);
    t.fittedFrom.assign(slots, 0);
    t.fittedTo.assign(slots, 0);
    t.fitted.assign(slots, TorvoStraight{});
    t.searched.assign(slots, TorvoSearchMemo{});
    t.searchState.assign(slots, TorvoSearchState{});
    t.shared = TorvoSharedSearches::For(t.X, t.Y, t.N);
  }
  if (!t.shared->Windows().Enabled()) {
    for (int32_t k = 2; k <= t.N - 1; ++k) FastSearch(t, k, false).Run(1, INT32_MAX);
    return;
  }
  TorvoSharedSearches& shared = *t.shared;
  const double dev = std::sqrt(t.dev2);
  const int32_t run = shared.Begin(t.dev2);
  // A thread's first run on these points does not follow: the runs that
  // start a series side by side would all wait behind the one search that
  // begins from nothing. Each searches on its own, taking what the others
  // have found where they are ahead.
  const bool follow = !firstOnThese;
  int32_t clear = 0;
  for (int32_t k = 2; k <= t.N - 1; ++k) {
    // The runs ahead are looked at again only where they were when last
    // looked at: each look moves their cache lines.
    if (follow && k >= clear) clear = shared.Follow(run, t.dev2, k);
    shared.Take(t, k);
    // What was learnt is left for the others; writing back a search they
    // have already would only move its lines from core to core.
    if (SearchOne(t, k, dev)) shared.Give(t, k);
    shared.Reached(run, k + 1);
  }
  shared.End(run);
  // The line of the last fit is kept for the next fit that fixes none (the
  // element pass may make one): the plain search's last fit is this one.
  if (t.N >= 3) {
    double x1, y1, x2, y2;
    TorvoFitWindow(t, t.N - 2, t.N, x1, y1, x2, y2);
  }
}

namespace {

// Whether some window of the search has its points on one abscissa and
// fits along x: its fit keeps the line of the fit before it, which only the
// width-by-width order of fits gives. Such a window has an odd number of
// points, all on one x, and its ends on one y.
bool FitKeepsLine(const double* x, const double* y, int32_t n) {
  std::vector<std::pair<int32_t, double>> ends;
  for (int32_t from = 1; from <= n;) {
    int32_t to = from;
    while (to < n && x[to + 1] == x[from]) ++to;
    if (to - from >= 2) {
      ends.clear();
      for (int32_t i = from; i <= to; ++i) ends.emplace_back(i % 2, y[i]);
      std::sort(ends.begin(), ends.end());
      if (std::adjacent_find(ends.begin(), ends.end()) != ends.end()) return true;
    }
    from = to + 1;
  }
  return false;
}

}  // namespace

bool TorvoWindowTable::Build(const double* x, const double* y, int32_t n) {
  if (n < 0) n = 0;
  if (n == m_n && std::equal(x + 1, x + n + 1, m_x.begin() + 1) &&
      std::equal(y + 1, y + n + 1, m_y.begin() + 1))
    return false;
  m_n = n;
  m_x.assign(x, x + n + 1);
  m_y.assign(y, y + n + 1);
  m_width.clear();
  m_group.clear();
  m_first.clear();
  m_blocks.clear();
  m_enabled = n >= 3 && !FitKeepsLine(x, y, n);
  if (!m_enabled) return true;
  const int32_t widest = (n - 1) / 2;
  int32_t w = kFirstBlockWidth;
  for (; w <= widest; w += std::max(1, w / 8)) m_width.push_back(w);
  m_width.push_back(w);
  for (int32_t j = 0; j < Scales(); ++j) {
    const int32_t size = std::max(1, Width(j) / 8);
    const int32_t groups = (n - 2 + size - 1) / size;
    m_group.push_back(size);
    m_first.push_back(static_cast<int32_t>(m_blocks.size()));
    m_blocks.resize(m_blocks.size() + static_cast<size_t>(groups));
  }
  m_state = std::make_unique<std::atomic<uint8_t>[]>(m_blocks.size());
  return true;
}

const TorvoWindowBlock& TorvoWindowTable::Block(int32_t j, int32_t k) {
  const size_t i = static_cast<size_t>(j);
  const int32_t group = (k - 2) / m_group[i];
  const size_t index = static_cast<size_t>(m_first[i] + group);
  TorvoWindowBlock& b = m_blocks[index];
  // Runs on other threads may reach the block at the same time: one makes
  // it, the others wait for it (a block takes a few microseconds).
  std::atomic<uint8_t>& state = m_state[index];
  uint8_t seen = state.load(std::memory_order_acquire);
  if (seen == kBuilt) return b;
  if (seen == kUnbuilt &&
      state.compare_exchange_strong(seen, kBuilding, std::memory_order_acquire)) {
    BuildBlock(j, group, b);
    state.store(kBuilt, std::memory_order_release);
    return b;
  }
  while (state.load(std::memory_order_acquire) != kBuilt) std::this_thread::yield();
  return b;
}

void TorvoWindowTable::BuildBlock(int32_t j, int32_t group, TorvoWindowBlock& b) const {
  const int32_t n = m_n;
  const double* x = m_x.data();
  const double* y = m_y.data();
  const int32_t size = m_group[static_cast<size_t>(j)];
  const int32_t kmin = 2 + group * size, kmax = std::min(kmin + size - 1, n - 1);
  const int32_t w1 = Width(j), w2 = Width(j + 1) - 1;
  b.innerFrom = std::max(1, kmax - w1);
  b.innerTo = std::min(n, kmin + w1);
  b.outerFrom = std::max(1, kmin - w2);
  b.outerTo = std::min(n, kmax + w2);
  b.usable = false;
  if (b.innerTo - b.innerFrom < 2) return;
  // Every window of the block fits along one axis: its ends' difference
  // along it is surely not smaller (along x) or surely larger (along y).
  double lox[2] = {HUGE_VAL, HUGE_VAL}, hix[2] = {-HUGE_VAL, -HUGE_VAL};
  double loy[2] = {HUGE_VAL, HUGE_VAL}, hiy[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int side = 0; side < 2; ++side) {
    const int32_t from = side == 0 ? b.outerFrom : b.innerTo;
    const int32_t to = side == 0 ? b.innerFrom : b.outerTo;
    for (int32_t i = from; i <= to; ++i) {
      lox[side] = std::min(lox[side], x[i]);
      hix[side] = std::max(hix[side], x[i]);
      loy[side] = std::min(loy[side], y[i]);
      hiy[side] = std::max(hiy[side], y[i]);
    }
  }
  const double leastX = std::max({0.0, lox[1] - hix[0], lox[0] - hix[1]});
  const double mostX = std::max(hix[1] - lox[0], hix[0] - lox[1]);
  const double leastY = std::max({0.0, loy[1] - hiy[0], loy[0] - hiy[1]});
  const double mostY = std::max(hiy[1] - loy[0], hiy[0] - loy[1]);
  if (leastX >= mostY)
    b.alongY = false;
  else if (leastY > mostX)
    b.alongY = true;
  else
    return;
  b.a0 = b.alongY ? y[kmin] : x[kmin];
  b.r0 = b.alongY ? x[kmin] : y[kmin];
  // The inner window's line, in two passes about its means.
  double sa = 0.0, sr = 0.0;
  for (int32_t i = b.innerFrom; i <= b.innerTo; ++i) {
    sa += Abscissa(b, x, y, i);
    sr += Ordinate(b, x, y, i);
  }
  b.count = b.innerTo - b.innerFrom + 1;
  b.abar = sa / b.count;
  const double rbar = sr / b.count;
  double saa = 0.0, sar = 0.0;
  for (int32_t i = b.innerFrom; i <= b.innerTo; ++i) {
    const double a = Abscissa(b, x, y, i) - b.abar;
    saa += a * a;
    sar += a * (Ordinate(b, x, y, i) - rbar);
  }
  if (!(saa > 0.0)) return;
  b.spread = saa;
  b.beta = sar / saa;
  b.alpha = rbar;
  b.cosine = 1.0 / std::sqrt(1.0 + b.beta * b.beta);
  // Offsets of the outer window's points: the largest few by point, the
  // largest of the others, and the reach of the abscissae.
  double amin = HUGE_VAL, amax = -HUGE_VAL;
  for (int q = 0; q < TorvoWindowBlock::kTop; ++q) {
    b.top[q] = 0;
    b.topOffset[q] = 0.0;
  }
  b.rest = 0.0;
  for (int32_t i = b.outerFrom; i <= b.outerTo; ++i) {
    const double a = Abscissa(b, x, y, i) - b.abar;
    double off = std::fabs(Ordinate(b, x, y, i) - b.alpha - b.beta * a);
    amin = std::min(amin, a);
    amax = std::max(amax, a);
    int32_t p = i;
    for (int q = 0; q < TorvoWindowBlock::kTop; ++q)
      if (b.top[q] == 0 || off > b.topOffset[q]) {
        std::swap(off, b.topOffset[q]);
        std::swap(p, b.top[q]);
        if (p == 0) break;
      }
    if (p != 0) b.rest = std::max(b.rest, off);
  }
  // The largest change of the line over the block's windows: the added
  // points' weighted offsets on either side, each at its largest.
  double most[2] = {0.0, 0.0};
  for (int side = 0; side < 2; ++side) {
    double g0 = 0.0, g1 = 0.0;
    const int32_t step = side == 0 ? -1 : 1;
    const int32_t from = side == 0 ? b.innerFrom - 1 : b.innerTo + 1;
    const int32_t to = side == 0 ? b.outerFrom : b.outerTo;
    for (int32_t i = from; side == 0 ? i >= to : i <= to; i += step) {
      const double a = Abscissa(b, x, y, i) - b.abar;
      const double off = Ordinate(b, x, y, i) - b.alpha - b.beta * a;
      g0 += off;
      g1 += a * off;
      most[side] = std::max(most[side], std::sqrt(g0 * g0 / b.count + g1 * g1 / saa));
    }
  }
  const double reach = b.topOffset[0] + kReachBeyond;
  const double far = std::max(std::fabs(amin - reach), std::fabs(amax + reach));
  b.leverage = std::sqrt(1.0 / b.count + far * far / saa);
  b.bound = b.topOffset[1] * b.cosine + b.leverage * (most[0] + most[1]);
  b.usable = std::isfinite(b.bound);
}

}  // namespace fitting
