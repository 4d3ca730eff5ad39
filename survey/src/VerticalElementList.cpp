// The vertical alignment of the measured points: the height profile cut
// into straight runs, the runs joined by vertical curves at their meeting
// points, and the vertices turned into straight and arc elements.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <analysis/primitives.h>
#include <base/B_Linje2.h>
#include <base/DT_PointList.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>
#include <survey/CqSporopPointList.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/TraceDebug.h>

#include "VerticalRuns.h"

namespace {

// Tangent length of a vertical curve between two runs, and the share of the
// room left that a shortened one takes.
constexpr double kDefaultTangentLength = 10.0;
constexpr double kTangentShortening = 0.9;
// The station traced for a split index without a point.
constexpr double kNoStation = -1.0;

// The curve at P between the runs S-P and P-Q with the tangent length.
void SetCurve(C_Arc* arc, DT_Punkt* s, DT_Punkt* p, DT_Punkt* q, double tangent) {
  arc->StartPoint(s);
  arc->IntersectionPoint(p);
  arc->EndPoint(q);
  B_Linje2 incoming(s, p);
  B_Linje outgoing(p, q);
  DT_Angle deflection(incoming.Vinkelforskjell(&outgoing, 0)->Get());
  arc->Deflection(&deflection);
  DT_Double t(tangent);
  arc->TangentLength(&t);
}

// Rounding allowance of the hull's bound against the exact walk, relative
// and absolute (m).
constexpr double kBoundMargin = 1e-9;

// The convex hull of a run of profile points (stations ascending), grown one
// point at a time: the largest distance of the run's points from the chord
// through its ends lies at a vertex of the hull, so the hull gives it
// without a walk over the whole run. A long run on one grade would
// otherwise be walked once for every point added to it.
class RunHull {
 public:
  explicit RunHull(const std::vector<std::array<double, 2>>& points) : points_(points) {}

  // The largest distance of the points start..i from the chord start-i, or
  // infinity when the hull cannot tell (stations not ascending).
  double Extend(int start, int i) {
    if (start != start_ || i != last_ + 1) {
      start_ = start;
      last_ = start - 1;
      upper_.clear();
      lower_.clear();
      ordered_ = true;
      for (int k = start; k < i; ++k) Add(k);
    }
    Add(i);
    if (!ordered_) return HUGE_VAL;
    const auto& a = points_[static_cast<std::size_t>(start)];
    const auto& b = points_[static_cast<std::size_t>(i)];
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0)) return HUGE_VAL;
    double largest = 0.0;
    for (const std::vector<int>* chain : {&upper_, &lower_}) {
      for (int k : *chain) {
        const auto& p = points_[static_cast<std::size_t>(k)];
        largest = std::max(largest, std::fabs(dx * (p[1] - a[1]) - dy * (p[0] - a[0])));
      }
    }
    return largest / length;
  }

 private:
  double Cross(int o, int a, int b) const {
    const auto& po = points_[static_cast<std::size_t>(o)];
    const auto& pa = points_[static_cast<std::size_t>(a)];
    const auto& pb = points_[static_cast<std::size_t>(b)];
    return (pa[0] - po[0]) * (pb[1] - po[1]) - (pa[1] - po[1]) * (pb[0] - po[0]);
  }

  void Add(int k) {
    if (k > start_ &&
        !(points_[static_cast<std::size_t>(k)][0] >= points_[static_cast<std::size_t>(k - 1)][0]))
      ordered_ = false;
    last_ = k;
    if (!ordered_) return;
    // Points that a hull vertex replaces lie inside the hull: none of them
    // can lie farther from a chord between two of its points.
    while (upper_.size() >= 2 && Cross(upper_[upper_.size() - 2], upper_.back(), k) >= 0.0)
      upper_.pop_back();
    upper_.push_back(k);
    while (lower_.size() >= 2 && Cross(lower_[lower_.size() - 2], lower_.back(), k) <= 0.0)
      lower_.pop_back();
    lower_.push_back(k);
  }

  const std::vector<std::array<double, 2>>& points_;
  int start_ = -1;
  int last_ = -2;
  bool ordered_ = true;
  std::vector<int> upper_;
  std::vector<int> lower_;
};

}  // namespace

int CqSporopPointList::CreateVerticalElementList(CqPolyLine* out, QS_LinjePaalegg2* vertices,
                                                 double errLimit) {
  if (out == nullptr || vertices == nullptr) return 0;
  out->SlettAlleIListen(1);
  vertices->SlettAlleIListen(1);
  DT_PointList profile(1);
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    profile.LeggTil(new DT_Punkt(p->profile, (*p)[2], 0.0));
  }
  auto point = [&profile](std::size_t at, const std::vector<int>& splits) -> DT_Punkt* {
    if (at >= splits.size()) return nullptr;
    return static_cast<DT_Punkt*>(profile.GetIndex(splits[at]));
  };
  TraceDebug(
      "\n[CqSporopPointList::CreateVerticalElementList] Find straight lines... errLimit=%.3f",
      errLimit);
  std::vector<int> splits;
  std::vector<std::array<double, 2>> at;
  at.reserve(static_cast<std::size_t>(profile.Antall()));
  for (HovedObjekt* h = profile.AktiverForste(); h != nullptr; h = profile.AktiverNeste())
    at.push_back({(*static_cast<DT_Punkt*>(h))[0], (*static_cast<DT_Punkt*>(h))[1]});
  RunHull hull(at);
  survey::GreedyCut(
      profile.Antall(), errLimit,
      [&profile, &hull, errLimit](int start, int i) {
        // Only whether the run still fits counts: where the hull shows it
        // clearly does, the exact walk over the run is not needed.
        const double bound = hull.Extend(start, i);
        if (bound <= errLimit * (1.0 - kBoundMargin) - kBoundMargin) return bound;
        double err = 0.0;
        MaxPerpendicularError(&profile, start, i, &err);
        return err;
      },
      [&](int index) {
        splits.push_back(index);
        auto* p = static_cast<DT_Punkt*>(profile.GetIndex(index));
        TraceDebug(
            "\n[CqSporopPointList::CreateVerticalElementList] splitList.LeggTil(%d) STA=%.3f",
            index, p != nullptr ? (*p)[0] : kNoStation);
      });
  if (splits.size() < 2) return 0;
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] Connect straight lines by arcs...");
  std::size_t next = 1;
  DT_Punkt* s = point(0, splits);
  DT_Punkt* p = point(next++, splits);
  DT_Punkt* q = point(next++, splits);
  if (s == nullptr || p == nullptr) return 0;
  vertices->LeggTil(new DT_Punkt((*s)[0], (*s)[1], 0.0));
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f)",
             (*s)[0], (*s)[1], 0.0);
  double prevT = 0.0;
  while (s != nullptr && p != nullptr && q != nullptr) {
    C_Arc arc;
    SetCurve(&arc, s, p, q, kDefaultTangentLength);
    const double seg = (*p)[0] - (*s)[0];
    double tangent = kDefaultTangentLength;
    if (kDefaultTangentLength + prevT > seg && seg - prevT > 0.0) {
      tangent = kTangentShortening * (seg - prevT);
      DT_Double t(tangent);
      arc.TangentLength(&t);
    } else if (seg - prevT <= 0.0) {
      // No room for a curve: the run after this vertex starts the next one,
      // and neither becomes a vertex.
      TraceDebug(
          "\n[CqSporopPointList::CreateVerticalElementList] Skipping (%f,%f,%f) tangLen=%.3f",
          (*p)[0], (*p)[1], arc.Radius()->Get(), kDefaultTangentLength);
      s = q;
      p = point(next++, splits);
      q = point(next++, splits);
      continue;
    }
    const double radius = arc.Radius()->Get();
    vertices->LeggTil(new DT_Punkt((*p)[0], (*p)[1], radius));
    TraceDebug(
        "\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f) tangLen=%.3f",
        (*p)[0], (*p)[1], radius, tangent);
    prevT = tangent;
    s = p;
    p = q;
    q = point(next++, splits);
  }
  if (p != nullptr) {
    vertices->LeggTil(new DT_Punkt((*p)[0], (*p)[1], 0.0));
    TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f)",
               (*p)[0], (*p)[1], 0.0);
  }
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] Convert LPAL to tentable format...");
  vertices->CreateVerticalElements(out, 0);
  return 1;
}
