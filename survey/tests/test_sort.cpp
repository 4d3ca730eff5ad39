// The measured-point sort: coordinate order, duplicates, the neighbour walk,
// the second walk without weakly linked points, the counters and summary,
// and the whole sort against a plain rendering of its scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <base/WinQds.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPointList.h>
#include <survey/testing/generated.h>
#include <testsupport/capture_msgbox.h>
#include "PlanNeighbours.h"

namespace {

using XY = std::pair<double, double>;

void Fill(CqSporopPointList& list, const std::vector<XY>& xy) {
  for (const XY& p : xy) list.LeggTil(new CqSporopPoint(p.first, p.second, 0.0, "", ""));
}

std::vector<XY> PlanOf(CqSporopPointList& list) {
  std::vector<XY> out;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    out.emplace_back((*p)[0], (*p)[1]);
  }
  return out;
}

std::vector<int> Counters(const CqMeasurePointSort& s) {
  return {s.pointsRead, s.pointsDeleted, s.duplicates, s.measuringErrors, s.pointsAnalysed};
}

// A plain rendering of the sort, scan by scan, to hold the sorter's faster
// scans against: every scan runs until both |dx| and |dy| reach the best
// distance, with nothing else to end it.
namespace reference {

constexpr double kTol = 1e-9;
constexpr double kNone = 99999999.9;

struct Point {
  double x, y, z;
  int codeNumber;
};

struct Rec {
  double x = 0, y = 0, z = 0;
  double nd = kNone, sd = kNone;
  int nearest = -1, second = -1;
  bool inChain = false, excluded = false;
  int codeNumber = 0;
};

struct Outcome {
  int result = 0;
  std::vector<std::vector<double>> points;  // x, y, z, codeNumber in list order
  std::vector<int> counters;
};

bool Same(double a, double b) { return std::fabs(a - b) < kTol; }

int After(const Point& a, const Point& b) {
  const double va[3] = {a.x, a.y, a.z};
  const double vb[3] = {b.x, b.y, b.z};
  for (int k = 0; k < 3; ++k)
    if (!Same(va[k], vb[k])) return va[k] >= vb[k] + kTol ? 1 : 0;
  return 0;
}

void QuickSort(std::vector<Point>& v, int lo, int hi) {
  if (lo >= hi) return;
  std::swap(v[lo], v[(lo + hi) / 2]);
  int last = lo;
  for (int i = lo + 1; i <= hi; ++i)
    if (After(v[lo], v[i]) == 1) std::swap(v[++last], v[i]);
  if (last != lo) std::swap(v[lo], v[last]);
  QuickSort(v, lo, last - 1);
  QuickSort(v, last + 1, hi);
}

class Sorter {
 public:
  explicit Sorter(std::vector<Rec> r) : r_(std::move(r)), last_(static_cast<int>(r_.size()) - 1) {}

  // Every record's nearest and second neighbour.
  void Scans() {
    for (int i = 0; i <= last_; ++i)
      if (!r_[i].excluded) Scan(i, false);
    for (int i = 0; i <= last_; ++i)
      if (!r_[i].excluded) Scan(i, r_[i].nearest >= 0);
  }

  // 0 done, 1 one-way link, 2 walk taken back past the first point.
  int Chain(int listSize) {
    slots_.assign(listSize, -1);
    length_ = 0;
    Scans();
    int start = -1;
    for (int i = 0; i <= last_ && start < 0; ++i)
      if (!r_[i].excluded && (r_[i].nearest < 0 || r_[i].second < 0)) start = i;
    if (start < 0) {
      for (int i = 0; i <= last_; ++i)
        if (!r_[i].excluded && (start < 0 || r_[i].sd > r_[start].sd)) start = i;
    }
    int cur = start, prev = -1, pos = 0;
    const long long maxSteps = 16LL * (last_ + 1) + 16;
    for (long long step = 0; step < maxSteps; ++step) {
      if (pos < 0) return 2;
      if (cur < 0 || pos >= listSize || r_[cur].inChain || r_[cur].excluded) return 0;
      ++length_;
      r_[cur].inChain = true;
      slots_[pos] = cur;
      int flags = 0, other = -1;
      const int next = Next(cur, prev, &flags, &other);
      if (next >= 0 && (flags == 1 || flags == 2)) {
        if (next == start || length_ >= last_) return 0;
        const int freed = Back(other, cur);
        length_ -= freed + 1;
        pos -= freed + 1;
        if (pos >= 0) ++pos;
        prev = other;
        continue;
      }
      if (next >= 0 && (flags == 16 || flags == 32)) return 1;
      prev = cur;
      cur = next;
      ++pos;
    }
    return 0;
  }

  void Exclude() {
    std::vector<int> named(r_.size(), 0);
    for (std::size_t i = 0; i < r_.size(); ++i) {
      for (std::size_t j = 0; j < r_.size(); ++j)
        if (j != i && (r_[j].nearest == static_cast<int>(i) || r_[j].second == static_cast<int>(i)))
          ++named[i];
    }
    for (std::size_t i = 0; i < r_.size(); ++i) {
      Rec& c = r_[i];
      c.excluded = c.nearest >= 0 && c.second >= 0 && named[i] < 2;
    }
    for (Rec& c : r_) {
      c.nd = c.sd = kNone;
      c.nearest = c.second = -1;
      c.inChain = false;
    }
  }

  std::vector<int> chain() const {
    return std::vector<int>(slots_.begin(), slots_.begin() + std::max(length_, 0));
  }
  const Rec& at(int i) const { return r_[i]; }

 private:
  // The nearest test, or with second set the second test, over the
  // candidates after i and then before it.
  void Scan(int i, bool second) {
    Rec& me = r_[i];
    const int n = me.nearest;
    auto go = [&](int j) {
      const Rec& c = r_[j];
      if (c.excluded || me.excluded) return true;
      if (second && (r_[n].excluded || j == n)) return true;
      double& best = second ? me.sd : me.nd;
      const double dx = c.x - me.x, dy = c.y - me.y;
      if (std::fabs(dx) >= best && std::fabs(dy) >= best) return false;
      if (second && (r_[n].x - me.x) * dx + (r_[n].y - me.y) * dy >= kTol) return true;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= best - kTol && (!second || d >= kTol)) {
        best = d;
        (second ? me.second : me.nearest) = j;
      }
      return true;
    };
    for (int j = i + 1; j <= last_ && go(j); ++j) {
    }
    for (int j = i - 1; j >= 0 && go(j); --j) {
    }
  }

  bool Names(int a, int b) const { return r_[a].nearest == b || r_[a].second == b; }

  int Next(int cur, int prev, int* flags, int* other) {
    const int n = r_[cur].nearest, s = r_[cur].second;
    *flags = 0;
    *other = -1;
    if (n >= 0 && !r_[n].inChain) {
      if (!Names(n, cur)) *flags = 16;
      return n;
    }
    if (n >= 0) {
      if (s < 0) return -1;
      if (s == prev && r_[s].inChain) {
        *flags = 1;
        *other = n;
        r_[n].nearest = cur;
        return n;
      }
      if (r_[s].inChain) {
        *flags = 2;
        *other = s;
        r_[s].nearest = cur;
        return s;
      }
      if (!Names(s, cur)) *flags = 32;
      return s;
    }
    if (s < 0 || (s == prev && r_[s].inChain)) return -1;
    return s;
  }

  int Back(int other, int cur) {
    if (other < 0 || !Names(other, cur) || !r_[cur].inChain) return 0;
    int freed = 0;
    int k = cur;
    while (k >= 0 && r_[k].inChain) {
      r_[k].inChain = false;
      ++freed;
      if (k == cur && freed == 1) {
        k = r_[cur].nearest != other ? r_[cur].nearest : r_[cur].second;
      } else if (r_[k].nearest >= 0 && r_[r_[k].nearest].inChain) {
        k = r_[k].nearest;
      } else if (r_[k].second >= 0 && r_[r_[k].second].inChain) {
        k = r_[k].second;
      } else {
        k = -1;
      }
    }
    return freed;
  }

  std::vector<Rec> r_;
  int last_;
  std::vector<int> slots_;
  int length_ = 0;
};

// The working records: the points in coordinate order, repeats of a plan
// position left out (counted in *repeats).
std::vector<Rec> Records(const std::vector<Point>& input, int* repeats) {
  const int n = static_cast<int>(input.size());
  std::vector<Point> v = input;
  QuickSort(v, 0, n - 1);
  std::vector<Rec> recs;
  *repeats = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && std::fabs(v[i].x - v[i - 1].x) + std::fabs(v[i].y - v[i - 1].y) < kTol) {
      ++*repeats;
      continue;
    }
    Rec r;
    r.x = v[i].x;
    r.y = v[i].y;
    r.z = v[i].z;
    r.codeNumber = v[i].codeNumber;
    recs.push_back(r);
  }
  return recs;
}

Outcome Sort(const std::vector<Point>& input) {
  Outcome out;
  const int n = static_cast<int>(input.size());
  int repeats = 0;
  Sorter s(Records(input, &repeats));
  int end = s.Chain(n);
  if (end == 1) {
    s.Exclude();
    end = s.Chain(n);
  }
  if (end == 2) {
    out.result = 0;
    for (const Point& p : input) out.points.push_back({p.x, p.y, p.z, double(p.codeNumber)});
    return out;
  }
  out.result = 1;
  const std::vector<int> chain = s.chain();
  for (int k : chain) {
    const Rec& r = s.at(k);
    out.points.push_back({r.x, r.y, r.z, double(r.codeNumber)});
  }
  const int removed = n - static_cast<int>(chain.size());
  out.counters = {n, removed, repeats, removed - repeats, n - removed};
  return out;
}

}  // namespace reference

TEST(MeasurePointSort, OneWayLinkIsResolvedBySecondWalk) {
  CqSporopPointList list(1);
  Fill(list, {{35, 0}, {12, 3}, {0, 0}, {20, 0}, {5, 0}, {30, 0}, {15, 0}, {25, 0}, {10, 0}});
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  EXPECT_EQ(
      PlanOf(list),
      (std::vector<XY>{{0, 0}, {5, 0}, {10, 0}, {12, 3}, {20, 0}, {25, 0}, {30, 0}, {35, 0}}));
  EXPECT_EQ(Counters(sorter), (std::vector<int>{9, 1, 0, 1, 8}));
}

TEST(MeasurePointSort, ShuffledLineComesOutInOrderFromTheSmallerX) {
  std::vector<XY> line;
  for (int i = 0; i < 50; ++i) line.emplace_back(100.0 + 2.0 * i, 50.0 + 0.5 * i);
  std::vector<XY> shuffled = line;
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  CqSporopPointList list(1);
  Fill(list, shuffled);
  CqMeasurePointSort sorter(&list);
  EXPECT_EQ(sorter.Sort(nullptr, 0, 0), 1);
  EXPECT_EQ(PlanOf(list), line);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{50, 0, 0, 0, 50}));
}

TEST(MeasurePointSort, RepeatedPlanPositionKeepsTheLowestPoint) {
  CqSporopPointList list(1);
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 2.0, "", "two"));
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 1.0, "", "one"));
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 3.0, "", "three"));
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  ASSERT_EQ(list.Antall(), 1);
  auto* kept = static_cast<CqSporopPoint*>(list.Forste());
  EXPECT_EQ((*kept)[2], 1.0);
  EXPECT_STREQ(kept->name, "one");
  EXPECT_EQ(Counters(sorter), (std::vector<int>{3, 2, 2, 0, 1}));
}

TEST(MeasurePointSort, SmallListsAndErrors) {
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(nullptr, 1, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kNoList);
  CqSporopPointList empty(1);
  EXPECT_EQ(sorter.Sort(&empty, 1, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kEmptyList);

  CqSporopPointList one(1);
  Fill(one, {{4, 4}});
  EXPECT_EQ(sorter.Sort(&one, 1, 0), 1);
  EXPECT_EQ(PlanOf(one), (std::vector<XY>{{4, 4}}));

  CqSporopPointList two(1);
  Fill(two, {{9, 0}, {3, 1}});
  EXPECT_EQ(sorter.Sort(&two, 1, 0), 1);
  EXPECT_EQ(PlanOf(two), (std::vector<XY>{{3, 1}, {9, 0}}));
}

TEST(MeasurePointSort, RingIsWalkedOnce) {
  std::vector<XY> ring;
  for (int i = 0; i < 24; ++i) {
    const double a = 2.0 * M_PI * i / 24.0;
    ring.emplace_back(50.0 * std::cos(a), 50.0 * std::sin(a));
  }
  std::vector<XY> shuffled = ring;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  CqSporopPointList list(1);
  Fill(list, shuffled);
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  EXPECT_EQ(list.Antall(), 24);
  // Every step goes to a neighbour on the ring.
  std::vector<XY> out = PlanOf(list);
  for (std::size_t i = 1; i < out.size(); ++i) {
    const double d = std::hypot(out[i].first - out[i - 1].first, out[i].second - out[i - 1].second);
    EXPECT_NEAR(d, 2.0 * 50.0 * std::sin(M_PI / 24.0), 1e-9) << i;
  }
}

TEST(MeasurePointSort, PointsComeBackWithOnlyTheirIdentity) {
  CqSporopPointList list(1);
  const std::string longName(300, 'n');
  const std::string longCode(256, 'c');
  for (int i = 0; i < 3; ++i) {
    auto* p = new CqSporopPoint(i * 1.0, 0.0, 5.0, longCode.c_str(), longName.c_str());
    p->codeNumber = 40 + i;
    p->profile = 12.0;
    p->direction = 1.0;
    p->mark = 3;
    p->ignored = 1;
    p->auxIndex1 = 4;
    list.LeggTil(p);
  }
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  int i = 0;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste(), ++i) {
    SCOPED_TRACE(i);
    auto* p = static_cast<CqSporopPoint*>(h);
    EXPECT_EQ((*p)[0], i * 1.0);
    EXPECT_EQ((*p)[2], 5.0);
    EXPECT_EQ(p->codeNumber, 40 + i);
    EXPECT_EQ(std::string(p->name), std::string(255, 'n'));
    EXPECT_EQ(std::string(p->code), std::string(255, 'c'));
    EXPECT_EQ(p->profile, 0.0);
    EXPECT_EQ(p->direction, 0.0);
    EXPECT_EQ(p->mark, 0);
    EXPECT_EQ(p->ignored, 0);
    EXPECT_EQ(p->auxIndex1, -1);
  }
}

TEST(MeasurePointSort, CountersAddUpOverTwoRailsAndShowInTheSummary) {
  CqSporopPointList left(1);
  Fill(left, {{0, 0}, {0, 0}, {1, 0}, {2, 0}});
  CqSporopPointList right(1);
  Fill(right, {{0, 1.5}, {1, 1.5}, {2, 1.5}});
  CqMeasurePointSort sorter;
  testsupport::CaptureMessageBox boxes;
  EXPECT_EQ(sorter.Sort(&left, 1, 0), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(sorter.Sort(&right, 0, 1), 1);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{7, 1, 1, 0, 6}));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Sorting measured points:\n\n7 points read.\n\n1 points deleted:"
            "\n     1 points were duplicates.\n     0 points assumed as measured errors."
            "\n\n6 points will be analyzed.");
  // A reset starts the counters again.
  EXPECT_EQ(sorter.Sort(&right, 1, 0), 1);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{3, 0, 0, 0, 3}));
}

TEST(MeasurePointSort, WalkTakenBackPastTheFirstPointFailsAndChangesNothing) {
  const std::vector<XY> scattered = {{17, 12}, {9, 4},  {20, 13}, {7, 17},
                                     {18, 19}, {8, 19}, {19, 11}};
  CqSporopPointList line(1);
  Fill(line, {{0, 0}, {1, 0}});
  CqSporopPointList list(1);
  Fill(list, scattered);
  static_cast<CqSporopPoint*>(list.Forste())->profile = 3.5;
  CqMeasurePointSort sorter;
  ASSERT_EQ(sorter.Sort(&line, 1, 0), 1);
  testsupport::CaptureMessageBox boxes;
  EXPECT_EQ(sorter.Sort(&list, 0, 1), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kWalkLost);
  EXPECT_EQ(PlanOf(list), scattered);
  EXPECT_EQ(static_cast<CqSporopPoint*>(list.Forste())->profile, 3.5);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{2, 0, 0, 0, 2}));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(MeasurePointSort, ShuffledGeneratedSurveysAreRestored) {
  for (int n : {1000, 20000}) {
    SCOPED_TRACE(n);
    testsupport::SurveyOptions options;
    options.spacing = 5.0;
    options.noise = 0.003;
    options.height_noise = 0.002;
    options.offset_x = 6500000.0;
    options.offset_y = 600000.0;
    options.shuffle = true;
    options.seed = 11;
    CqSporopPointList list(1);
    survey::testing::FillFromSurvey(
        list, testsupport::GenerateSurvey(survey::testing::LongCurve(n, 5.0), options));
    const int count = list.Antall();
    CqMeasurePointSort sorter;
    ASSERT_EQ(sorter.Sort(&list, 1, 0), 1);
    ASSERT_EQ(list.Antall(), count);
    // Track order, from either end.
    const int first = static_cast<CqSporopPoint*>(list.Forste())->codeNumber;
    const int step = first == 0 ? 1 : -1;
    int expected = first;
    int wrong = 0;
    for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste(), expected += step)
      if (static_cast<CqSporopPoint*>(h)->codeNumber != expected) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(first == 0 || first == count - 1);
    EXPECT_EQ(Counters(sorter), (std::vector<int>{count, 0, 0, 0, count}));
  }
}

using testsupport::SCurves;

std::vector<reference::Point> Generated(const testsupport::TrackDesign& design, int n, double noise,
                                        bool shuffle, std::uint32_t seed) {
  testsupport::SurveyOptions options;
  options.spacing = design.Length() / (n - 1);
  options.noise = noise;
  options.shuffle = shuffle;
  options.seed = seed;
  std::vector<reference::Point> out;
  int i = 0;
  for (const auto& p : testsupport::GenerateSurvey(design, options))
    out.push_back({p.x, p.y, p.z, i++});
  return out;
}

// Points as in a file of millimetres: equal distances and ties are common.
std::vector<reference::Point> Rounded(std::vector<reference::Point> points) {
  for (auto& p : points) {
    p.x = std::round(p.x * 1000.0) / 1000.0;
    p.y = std::round(p.y * 1000.0) / 1000.0;
  }
  return points;
}

// A straight of n points at 1 m spacing, shuffled, at national-grid
// coordinates, in the given direction.
std::vector<reference::Point> Straight(int n, double direction, double noise, std::uint32_t seed) {
  testsupport::TrackDesign design;
  design.start_x = 6600000.0;
  design.start_y = 600000.0;
  design.start_direction = direction;
  design.elements.push_back(testsupport::TrackElement::Straight(n - 1.0));
  return Generated(design, n, noise, true, seed);
}

reference::Outcome Sorted(const std::vector<reference::Point>& points) {
  CqSporopPointList list(1);
  for (const auto& p : points) {
    DT_Punkt at(p.x, p.y, p.z);
    int code = p.codeNumber;
    list.LeggTil(new CqSporopPoint(&at, &code, "", ""));
  }
  CqMeasurePointSort sorter;
  reference::Outcome out;
  out.result = sorter.Sort(&list, 1, 0);
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    out.points.push_back({(*p)[0], (*p)[1], (*p)[2], double(p->codeNumber)});
  }
  if (out.result == 1) out.counters = Counters(sorter);
  return out;
}

// The plain rendering walks as the sorter's first and second walks do.
// Where those leave a run of track, the sorter goes on from the ends of the
// chain or fails and changes nothing; the plain walk's chain (less a stray
// point at an end) then lies in the sorter's, in order. Returns whether the
// outcome is the plain one.
bool ExpectSameAsReference(const std::vector<reference::Point>& points) {
  const reference::Outcome want = reference::Sort(points);
  const reference::Outcome got = Sorted(points);
  if (got.result == want.result && got.counters == want.counters && got.points == want.points)
    return true;
  if (got.result == 0) {
    EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kWalkSplit);
    std::vector<std::vector<double>> input;
    for (const auto& p : points) input.push_back({p.x, p.y, p.z, double(p.codeNumber)});
    EXPECT_EQ(got.points, input) << "a failed sort changed the list";
    return false;
  }
  EXPECT_EQ(want.result, 1);
  EXPECT_GE(got.points.size(), want.points.size()) << "the sorter kept less";
  if (want.points.size() > 2) {
    // Points the walk went past may come back in between.
    auto at = got.points.begin();
    for (auto p = want.points.begin() + 1; p + 1 != want.points.end() && at != got.points.end();
         ++p, ++at)
      at = std::find(at, got.points.end(), *p);
    EXPECT_NE(at, got.points.end()) << "the first walk's chain was not kept in order";
  }
  return false;
}

// A shuffled survey of the design with stray points beside it: track
// points carry their position along the design as code number, strays
// kStrayCode and up.
constexpr int kStrayCode = 1000000;

struct Survey {
  std::vector<reference::Point> points;
  int trackPoints = 0;
  int strays = 0;
};

Survey WithStrays(const testsupport::TrackDesign& design, double spacing, double noise, int strays,
                  double strayOffset, std::uint32_t seed) {
  testsupport::SurveyOptions options;
  options.spacing = spacing;
  options.noise = noise;
  options.offset_x = 6600000.0;
  options.offset_y = 600000.0;
  options.seed = seed;
  Survey out;
  out.strays = strays;
  for (const auto& p : testsupport::GenerateSurvey(design, options))
    out.points.push_back({p.x, p.y, p.z, out.trackPoints++});
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> along(0.05 * design.Length(), 0.95 * design.Length());
  for (int k = 0; k < strays; ++k) {
    const testsupport::DesignPoint d = testsupport::PointOnDesign(design, along(rng));
    const double side = k % 2 == 0 ? strayOffset : -strayOffset;
    out.points.push_back({d.x + options.offset_x - side * std::sin(d.direction),
                          d.y + options.offset_y + side * std::cos(d.direction), d.z,
                          kStrayCode + k});
  }
  std::shuffle(out.points.begin(), out.points.end(), rng);
  return out;
}

// Either every track point comes back in track order (strays may go as
// measuring errors) or the sort fails and leaves the list as it was.
// Returns whether the sort succeeded.
bool KeepsTheTrack(const Survey& survey) {
  const reference::Outcome got = Sorted(survey.points);
  if (got.result == 0) {
    EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kWalkSplit);
    EXPECT_EQ(got.points.size(), survey.points.size());
    return false;
  }
  std::vector<int> track;
  for (const auto& p : got.points)
    if (p[3] < kStrayCode) track.push_back(static_cast<int>(p[3]));
  if (track.size() > 1 && track.front() > track.back()) std::reverse(track.begin(), track.end());
  // Track order; a point the walk passed by may go as a measuring error,
  // never a run of them, and never the ends of the track.
  int disorder = 0, widestGap = 0;
  for (std::size_t k = 1; k < track.size(); ++k) {
    if (track[k] <= track[k - 1]) ++disorder;
    widestGap = std::max(widestGap, track[k] - track[k - 1] - 1);
  }
  EXPECT_EQ(disorder, 0) << "out of track order";
  EXPECT_LE(widestGap, 2) << "a run of track deleted";
  if (track.empty()) {
    ADD_FAILURE() << "no track point left";
    return true;
  }
  EXPECT_EQ(track.front(), 0);
  EXPECT_EQ(track.back(), survey.trackPoints - 1);
  // A stray takes the walk past a point or two of the track.
  EXPECT_GE(static_cast<int>(track.size()), survey.trackPoints - 2 * survey.strays)
      << "too many deleted";
  const int removed = static_cast<int>(survey.points.size() - got.points.size());
  EXPECT_EQ(got.counters, (std::vector<int>{static_cast<int>(survey.points.size()), removed, 0,
                                            removed, static_cast<int>(got.points.size())}));
  return true;
}

testsupport::TrackDesign Curve(double radius, double turn, double straight, double transition) {
  testsupport::TrackDesign design;
  using E = testsupport::TrackElement;
  design.elements.push_back(E::Straight(straight));
  const double arc = radius * turn - transition;
  if (transition > 0.0) design.elements.push_back(E::Clothoid(transition, 0.0, radius));
  design.elements.push_back(E::Arc(arc, radius));
  if (transition > 0.0) design.elements.push_back(E::Clothoid(transition, radius, 0.0));
  design.elements.push_back(E::Straight(straight));
  return design;
}

TEST(MeasurePointSort, LoopsAndStraysKeepEveryTrackPoint) {
  struct Case {
    const char* name;
    testsupport::TrackDesign design;
    int strays;
    double strayOffset;
    bool sorts;  // else the sort may also fail, changing nothing
  };
  const Case cases[] = {
      // The second walk excludes weakly linked points; the start must not be
      // one of them. The loop crosses its own straights: the walk cannot
      // join it up.
      {"balloon loop", Curve(200.0, 0.95 * 2.0 * M_PI, 100.0, 0.0), 0, 0.0, false},
      {"270 degrees with strays", Curve(200.0, 1.5 * M_PI, 100.0, 0.0), 3, 1.4, true},
      {"90 degrees with strays", Curve(300.0, 0.5 * M_PI, 20.0, 0.0), 3, 1.4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool sorted = KeepsTheTrack(WithStrays(c.design, 2.0, 0.002, c.strays, c.strayOffset, 1));
    if (c.sorts) {
      EXPECT_TRUE(sorted);
    }
  }
}

TEST(MeasurePointSort, ChainJoinedAcrossItsOwnCrossingFails) {
  // Round 270 degrees the end straight crosses the start straight: the walk
  // leaves the last points and goes on along the other straight. A chain
  // that turns onto crossing track is no track order.
  SCOPED_TRACE("270 degrees, seed 3");
  KeepsTheTrack(WithStrays(Curve(200.0, 1.5 * M_PI, 100.0, 0.0), 2.0, 0.002, 3, 1.4, 3));
}

TEST(MeasurePointSort, StraysNeverTakeTrackWithThem) {
  int sorted = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    if (KeepsTheTrack(WithStrays(Curve(300.0, 0.6, 50.0, 60.0), 2.0, 0.002, 10, 1.5, seed)))
      ++sorted;
  }
  // A stray in mid-track stops the walk: the chain goes on past it.
  EXPECT_GE(sorted, 32);
}

TEST(MeasurePointSort, TrackPointsThatStraysTookTheWalkPastArePutBack) {
  // The walk leaves track behind and goes on past the strays; where a stray
  // took it out and back past a track point, that point goes back between
  // its chained neighbours instead of going as a measuring error. No stray
  // left out comes back with them.
  for (std::uint32_t seed : {3u, 4u, 5u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    const Survey survey = WithStrays(Curve(300.0, 0.6, 50.0, 60.0), 2.0, 0.002, 10, 1.5, seed);
    const reference::Outcome plain = reference::Sort(survey.points);
    ASSERT_TRUE(KeepsTheTrack(survey));
    const reference::Outcome got = Sorted(survey.points);
    int track = 0, strays = 0;
    for (const auto& p : got.points) ++(p[3] < kStrayCode ? track : strays);
    EXPECT_EQ(track, survey.trackPoints);
    int plainStrays = 0;
    for (const auto& p : plain.points) plainStrays += p[3] >= kStrayCode ? 1 : 0;
    EXPECT_LE(strays, std::max(plainStrays, 10)) << "strays came back";
  }
}

TEST(MeasurePointSort, WalkStartedInsideTheTrackIsContinuedTheOtherWay) {
  // The track comes round within 4 m of itself: its ends have neighbours on
  // both sides, and the walk starts inside it. What the walk cannot join up
  // is never deleted.
  Survey survey;
  for (const auto& p : Generated(SCurves(100000.0), 100000, 0.003, true, 1))
    survey.points.push_back(p);
  survey.trackPoints = static_cast<int>(survey.points.size());
  KeepsTheTrack(survey);
}

TEST(MeasurePointSort, ChoosesTheSameNeighboursAsThePlainScans) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::normal_distribution<double> spread(0.0, 1.0);
  std::vector<std::pair<std::string, std::vector<reference::Point>>> cases;

  // The long winding track, in order and shuffled, from short to a full turn.
  for (int n : {300, 1000, 3000}) {
    cases.emplace_back("s-curves " + std::to_string(n),
                       Generated(SCurves(n * 5.0), n, 0.003, false, 1));
    cases.emplace_back("s-curves shuffled " + std::to_string(n),
                       Generated(SCurves(n * 5.0), n, 0.003, true, 5));
  }
  // The console benchmark's survey: the track comes round to pass its start.
  cases.emplace_back("s-curves 20000", Generated(SCurves(100000.0), 20000, 0.003, false, 1));
  cases.emplace_back("s-curves round a whole turn",
                     Rounded(Generated(SCurves(100000.0), 2500, 0.003, true, 9)));
  cases.emplace_back("s-curves in millimetres",
                     Rounded(Generated(SCurves(5000.0), 1000, 0.0, true, 3)));
  cases.emplace_back("straight along y", Straight(2000, 0.5 * M_PI, 0.002, 8));
  cases.emplace_back("straight along y in millimetres",
                     Rounded(Straight(2000, 0.5 * M_PI, 0.0, 9)));

  for (int round = 0; round < 40; ++round) {
    const std::string tag = " " + std::to_string(round);
    // A track with a random turn and noise, rotated anywhere.
    testsupport::TrackDesign design;
    design.start_x = 1000.0 * unit(rng);
    design.start_y = 1000.0 * unit(rng);
    design.start_direction = 2.0 * M_PI * unit(rng);
    const double r = (unit(rng) < 0.5 ? -1.0 : 1.0) * (30.0 + 500.0 * unit(rng));
    design.elements = {testsupport::TrackElement::Straight(100.0 * unit(rng) + 5.0),
                       testsupport::TrackElement::Arc(300.0 * unit(rng) + 5.0, r),
                       testsupport::TrackElement::Straight(100.0 * unit(rng) + 5.0)};
    const int n = 20 + static_cast<int>(300.0 * unit(rng));
    auto track = Generated(design, n, 0.5 * unit(rng) * unit(rng), round % 2 == 0, round + 1);
    if (round % 3 == 0) track = Rounded(track);
    // Repeats of some points, with other heights.
    auto repeated = track;
    for (int k = 0; k < n / 5; ++k) {
      reference::Point p = track[static_cast<std::size_t>(unit(rng) * n) % track.size()];
      p.z = std::floor(3.0 * unit(rng));
      p.codeNumber = 100000 + k;
      repeated.push_back(p);
    }
    std::shuffle(repeated.begin(), repeated.end(), rng);
    cases.emplace_back("track" + tag, track);
    cases.emplace_back("track with repeats" + tag, repeated);

    // Clusters: blobs of points, some on a grid (equal distances).
    std::vector<reference::Point> clusters;
    const int blobs = 1 + round % 5;
    for (int b = 0; b < blobs; ++b) {
      const double cx = 100.0 * unit(rng), cy = 100.0 * unit(rng), size = 0.1 + 10.0 * unit(rng);
      const int count = 2 + static_cast<int>(40.0 * unit(rng));
      for (int k = 0; k < count; ++k) {
        double x = cx + size * spread(rng), y = cy + size * spread(rng);
        if (b % 2 == 1) {
          x = std::round(x);
          y = std::round(y);
        }
        clusters.push_back({x, y, std::round(unit(rng)), static_cast<int>(clusters.size())});
      }
    }
    cases.emplace_back("clusters" + tag, clusters);

    // Scattered points anywhere.
    std::vector<reference::Point> scattered;
    const int count = 1 + static_cast<int>(60.0 * unit(rng));
    for (int k = 0; k < count; ++k)
      scattered.push_back({50.0 * unit(rng), 50.0 * unit(rng), 0.0, k});
    cases.emplace_back("scattered" + tag, scattered);
  }

  int same = 0;
  for (const auto& [name, points] : cases) {
    SCOPED_TRACE(name);
    if (ExpectSameAsReference(points)) ++same;
  }
  // The scans are held against the plain ones wherever the first walks
  // join up the track.
  EXPECT_GE(same, 80);
}

// Points at distances from the centre that differ by less than 1e-9, in
// random directions: which one the scans take depends on their order.
std::vector<reference::Point> NearTies(std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
  std::vector<reference::Point> out = {{0.0, 0.0, 0.0, 0}};
  for (int k = 0; k < 12; ++k) {
    const double r = 1.0 + 0.4e-9 * (k % 6), a = angle(rng);
    out.push_back({r * std::cos(a), r * std::sin(a), 0.0, k + 1});
  }
  return out;
}

// Points of a survey as a whole lattice of millimetres: distances repeat
// exactly everywhere.
std::vector<reference::Point> Lattice(int side, double step) {
  std::vector<reference::Point> out;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      out.push_back({600000.0 + step * j, 6600000.0 + step * i, 0.0, i * side + j});
  std::shuffle(out.begin(), out.end(), std::mt19937(side));
  return out;
}

TEST(MeasurePointSort, IndexChoosesTheNeighboursOfThePlainScans) {
  std::vector<std::pair<std::string, std::vector<reference::Point>>> cases = {
      {"straight along x", Straight(3000, 0.0, 0.002, 1)},
      {"straight along y", Straight(3000, 0.5 * M_PI, 0.002, 2)},
      {"straight along y in millimetres", Rounded(Straight(2000, 0.5 * M_PI, 0.0, 3))},
      {"straight at 45 degrees in millimetres", Rounded(Straight(2000, 0.25 * M_PI, 0.0, 4))},
      {"s-curves shuffled", Generated(SCurves(15000.0), 3000, 0.003, true, 5)},
      {"s-curves in millimetres", Rounded(Generated(SCurves(5000.0), 1000, 0.0, true, 3))},
      {"balloon loop with strays",
       WithStrays(Curve(200.0, 0.95 * 2.0 * M_PI, 100.0, 0.0), 2.0, 0.002, 5, 1.4, 1).points},
      {"curve with transitions and strays",
       WithStrays(Curve(300.0, 0.6, 50.0, 60.0), 2.0, 0.002, 10, 1.5, 7).points},
      {"270 degrees with strays",
       WithStrays(Curve(200.0, 1.5 * M_PI, 100.0, 0.0), 2.0, 0.002, 3, 1.4, 3).points},
      {"lattice of equal distances", Lattice(40, 1.0)},
      {"lattice of millimetres", Lattice(30, 0.001)},
  };
  for (std::uint32_t seed = 1; seed <= 20; ++seed)
    cases.emplace_back("near ties " + std::to_string(seed), NearTies(seed));
  // Many repeats of a few positions, with other heights.
  {
    auto repeated = Straight(200, 1.0, 0.0, 6);
    for (int k = 0; k < 2000; ++k) {
      reference::Point p = repeated[static_cast<std::size_t>(k % 7)];
      p.z = k;
      repeated.push_back(p);
    }
    cases.emplace_back("repeated points", repeated);
  }

  for (const auto& [name, points] : cases) {
    for (int excludedEvery : {0, 5}) {
      SCOPED_TRACE(name + (excludedEvery > 0 ? ", some excluded" : ""));
      int repeats = 0;
      std::vector<reference::Rec> records = reference::Records(points, &repeats);
      const std::size_t count = records.size();
      std::vector<double> xs, ys;
      std::vector<char> skip(count, 0);
      for (std::size_t i = 0; i < count; ++i) {
        if (excludedEvery > 0 && i % static_cast<std::size_t>(excludedEvery) == 2)
          records[i].excluded = true;
        skip[i] = records[i].excluded ? 1 : 0;
        xs.push_back(records[i].x);
        ys.push_back(records[i].y);
      }
      // The sort searches through the index on records such as these.
      ASSERT_TRUE(survey::PlanNeighbourIndex::FollowsScans(xs));
      reference::Sorter plain(records);
      plain.Scans();
      survey::PlanNeighbourIndex index;
      ASSERT_TRUE(index.Build(xs, ys));
      index.Skip(skip);
      int differ = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (records[i].excluded) continue;
        const int me = static_cast<int>(i);
        double nearest = reference::kNone;
        const int n = index.Nearest(me, &nearest);
        double second = reference::kNone;
        const int s = n >= 0 ? index.Second(me, n, &second) : -1;
        const reference::Rec& want = plain.at(me);
        if (n != want.nearest || nearest != want.nd || s != want.second || second != want.sd) {
          if (++differ <= 3)
            ADD_FAILURE() << "record " << i << ": nearest " << n << " at " << nearest << ", second "
                          << s << " at " << second << "; the scans take " << want.nearest << " at "
                          << want.nd << " and " << want.second << " at " << want.sd;
        }
      }
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(MeasurePointSort, IndexServesTracksOfAHundredKilometresAtGridCoordinates) {
  // Values of x a unit in the last place apart (under 1e-9) come in the
  // order of y: x falls back by that much, and the index still chooses as
  // the scans do along a track of 100 km in either direction.
  for (const double direction : {0.0, 0.5 * M_PI}) {
    SCOPED_TRACE(direction);
    const double ulp = std::nextafter(6600000.0, 7e6) - 6600000.0;
    std::vector<double> x = {6600000.0 + ulp, 6600000.0};
    for (int k = 0; k <= 100; ++k) x.push_back(6600000.0 + std::cos(direction) * 1000.0 * k);
    std::sort(x.begin() + 2, x.end());
    EXPECT_TRUE(survey::PlanNeighbourIndex::FollowsScans(x));
  }
  EXPECT_FALSE(survey::PlanNeighbourIndex::FollowsScans({0.0, 1.0, 1.0 - 2e-9}));
  EXPECT_FALSE(survey::PlanNeighbourIndex::FollowsScans({HUGE_VAL, 1.0}));
  EXPECT_TRUE(survey::PlanNeighbourIndex::FollowsScans({NAN, 1.0, NAN, 0.5 + 0.5, HUGE_VAL}));
}

TEST(MeasurePointSort, EqualPointsKeepTheirOrderOfTheQuicksort) {
  // Every point at one position but for its name: the lowest survives, and
  // among equal ones the one that the quicksort's partitions put first.
  for (int n : {2, 3, 7, 100, 5000}) {
    SCOPED_TRACE(n);
    std::vector<reference::Point> points(static_cast<std::size_t>(n), {5.0, 7.0, 1.0, 0});
    for (int k = 0; k < n; ++k) points[static_cast<std::size_t>(k)].codeNumber = k;
    // A few other points about them, some at the same position but higher.
    points.push_back({5.0, 7.0, 2.0, n});
    points.push_back({6.0, 7.0, 0.0, n + 1});
    points.push_back({4.0, 7.0, 0.0, n + 2});
    EXPECT_EQ(Sorted(points).points, reference::Sort(points).points);
  }
}

}  // namespace
