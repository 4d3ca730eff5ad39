// Runs of measured points as straight lines: least-squares lines and chord
// distances over a run, and the greedy cut of the height profile into
// straight runs.
#include <cmath>
#include <vector>

#include <base/DT_Int.h>
#include <base/geomhelp.h>
#include <survey/CqSporopPointList.h>

#include "VerticalRuns.h"

namespace {

// Tolerance for SameValue and for the zero test of sxx*syy in the regression.
constexpr double kTolerance = 1e-9;
struct Value {
  double v[3];
};

// kind 1 pairs profile with direction and kind 2 pairs profile with curvature7, each with a third
// value of 0. Any other kind takes the point's own three coordinates.
Value ValueOf(const CqSporopPoint* p, int kind) {
  if (kind == 1) return {{p->profile, p->direction, 0.0}};
  if (kind == 2) return {{p->profile, p->curvature7, 0.0}};
  return {{(*p)[0], (*p)[1], (*p)[2]}};
}

// DT_Punkt::Lik with mode 0.
bool SameValue(const Value& a, const Value& b) {
  // The sum of absolute differences over all three values is compared with 0.
  const double d =
      std::fabs(a.v[0] - b.v[0]) + std::fabs(a.v[1] - b.v[1]) + std::fabs(a.v[2] - b.v[2]);
  return geomhelp::Lik(d, 0.0, kTolerance);
}

// Index of p in the list, walking from its head (-1 when not there).
int IndexOf(DT_Nodeliste* list, const HovedObjekt* p) {
  // When p is found, the cursor is left on it; RegressionOfRun relies on this to walk on from
  // first.
  int index = 0;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste(), ++index)
    if (h == p) return index;
  return -1;
}

// The least-squares line over positions f .. l of the list. A value equal
// to the one before it is left out: it adds nothing but weight. With every
// value left out there is no line: 0 and the outputs untouched.
int RegressPositions(DT_Nodeliste* list, int f, int l, int kind, double* origo, double* slope,
                     double* r, double* err) {
  std::vector<Value> values;
  values.reserve(static_cast<std::size_t>(l - f + 1));
  bool havePrevious = false;
  Value previous{};
  for (int k = f; k <= l; ++k) {
    auto* p = static_cast<CqSporopPoint*>(list->GetIndex(k));
    if (p == nullptr) return 0;
    const Value v = ValueOf(p, kind);
    // previous is updated even when a value is skipped, so a run of equal values keeps only its
    // first.
    if (!havePrevious || !SameValue(v, previous)) values.push_back(v);
    previous = v;
    havePrevious = true;
  }
  const double m = static_cast<double>(values.size());
  if (values.empty()) return 0;
  double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
  for (const Value& v : values) {
    sx += v.v[0];
    sy += v.v[1];
    sxy += v.v[0] * v.v[1];
    sxx += v.v[0] * v.v[0];
  }
  // Centred sums of products. For the values (0,0), (1,1), (2,2): sxy = 5 - 3 = 2 and sxx = 5 - 3
  // = 2, so b = 1, a = 0, rr = 1 and err = 0.
  sxy -= sx * sy / m;
  sxx -= sx * sx / m;
  const double meanX = sx / m;
  const double meanY = sy / m;
  double syy = 0.0;
  for (const Value& v : values) syy += (v.v[1] - meanY) * (v.v[1] - meanY);
  // sxx is 0 when every kept x is equal, a single value included; the slope is then
  // kVerticalSlope.
  const double b = sxx == 0.0 ? CqSporopPointList::kVerticalSlope : sxy / sxx;
  const double a = meanY - b * meanX;
  // rr stays 1 when sxx*syy is within tolerance of 0 or sxy is exactly 0. Otherwise it is the
  // absolute correlation coefficient.
  double rr = 1.0;
  if (!geomhelp::Lik(sxx * syy, 0.0, kTolerance) && sxy != 0.0)
    rr = std::fabs(sxy / std::sqrt(std::fabs(sxx * syy)));
  if (slope != nullptr) *slope = b;
  if (origo != nullptr) *origo = a;
  if (r != nullptr) *r = rr;
  if (err != nullptr) {
    double e = 0.0;
    for (const Value& v : values) {
      const double d = v.v[1] - (b * v.v[0] + a);
      e += d * d;
    }
    *err = e;
  }
  return 1;
}

}  // namespace

namespace survey {

// Interior points start+1 .. end-1 only, so adjacent or equal indices give 0. Both indices must
// lie inside points.
double MaxChordDistance(const std::vector<std::array<double, 3>>& points, int start, int end) {
  const double* s = points[static_cast<std::size_t>(start)].data();
  const double* e = points[static_cast<std::size_t>(end)].data();
  double max = 0.0;
  for (int k = start + 1; k < end; ++k) {
    const double d = std::fabs(
        geomhelp::SignedDist3D(s, e, points[static_cast<std::size_t>(k)].data(), nullptr, nullptr));
    if (d > max) max = d;
  }
  return max;
}

// split(0) comes first. A run from start grows while measure(start, i) stays within limit. At the
// first i past limit, i-1 closes the run and i starts the next one. For n=6 with measure(0,3) over
// limit, the splits are 0, 2 and 5. With n=1 only 0 is split.
void GreedyCut(int n, double limit, const std::function<double(int, int)>& measure,
               const std::function<void(int)>& split) {
  split(0);
  int start = 0;
  int i = 1;
  while (i < n) {
    double err = 0.0;
    while (limit >= err && i < n) {
      err = measure(start, i);
      if (limit >= err) ++i;
    }
    split(i - 1);
    start = i;
    ++i;
  }
}

}  // namespace survey

int CqSporopPointList::Regression(double* origo, double* slope, double* r, double* err, int i,
                                  int j, int kind) {
  // Unlike RegressionOfRun, a single point is refused here: the outputs are zeroed and 0 is
  // returned.
  if (origo == nullptr || slope == nullptr || r == nullptr || err == nullptr) return 0;
  if (i == j) {
    *slope = *r = *err = *origo = 0.0;
    return 0;
  }
  if (j < i) std::swap(i, j);
  if (i < 0 || j >= Antall()) return 0;
  return RegressPositions(this, i, j, kind, origo, slope, r, err);
}

int CqSporopPointList::RegressionOfRun(double* origo, double* slope, double* r, double* err,
                                       CqSporopPoint* first, CqSporopPoint* last, int kind,
                                       int* firstIndex, int* lastIndex) {
  if (first == nullptr || last == nullptr) return 0;
  const int f = IndexOf(this, first);
  if (f < 0) return 0;
  // Through last, or to the end of the list when last does not follow.
  int l = f;
  // Starts with the cursor on first, where IndexOf left it. When first == last, l stays f, and the
  // one-value regression gets the vertical slope.
  for (HovedObjekt* h = first; h != last && Neste() != nullptr; h = AktiverNeste()) ++l;
  if (RegressPositions(this, f, l, kind, origo, slope, r, err) == 0) return 0;
  if (firstIndex != nullptr) *firstIndex = f;
  if (lastIndex != nullptr) *lastIndex = l;
  return 1;
}

// *max is set to kNoChordDistance before any other check, so every failure leaves that marker.
// Adjacent indices give 0.0 and 1.
int CqSporopPointList::MaxChordDistance(int i, int j, double* max, int kind) {
  if (max == nullptr) return 0;
  *max = kNoChordDistance;
  if (i == j) return 0;
  if (j < i) std::swap(i, j);
  if (i < 0 || j >= Antall()) return 0;
  auto* first = static_cast<CqSporopPoint*>(GetIndex(i));
  auto* last = static_cast<CqSporopPoint*>(GetIndex(j));
  const Value s = ValueOf(first, kind);
  const Value e = ValueOf(last, kind);
  *max = 0.0;
  for (int k = i + 1; k < j; ++k) {
    const Value v = ValueOf(static_cast<CqSporopPoint*>(GetIndex(k)), kind);
    const double d = std::fabs(geomhelp::SignedDist3D(s.v, e.v, v.v, nullptr, nullptr));
    if (d > *max) *max = d;
  }
  return 1;
}

// firstIndex is written before the later checks, so it may be set even when 0 is returned. If last
// is never met, every remaining point is measured against the line to last, and lastIndex is the
// final element's index.
int CqSporopPointList::MaxChordDistanceOfRun(CqSporopPoint* first, CqSporopPoint* last, double* max,
                                             int kind, int* firstIndex, int* lastIndex) {
  if (max == nullptr) return 0;
  *max = kNoChordDistance;
  if (first == nullptr || last == nullptr) return 0;
  const int f = IndexOf(this, first);
  if (f < 0) return 0;
  if (firstIndex != nullptr) *firstIndex = f;
  if (Neste() == nullptr) return 0;
  const Value s = ValueOf(first, kind);
  const Value e = ValueOf(last, kind);
  *max = 0.0;
  int at = f;
  for (auto* p = static_cast<CqSporopPoint*>(AktiverNeste()); p != nullptr;
       p = static_cast<CqSporopPoint*>(AktiverNeste())) {
    at = Index();
    if (p == last) break;
    const Value v = ValueOf(p, kind);
    const double d = std::fabs(geomhelp::SignedDist3D(s.v, e.v, v.v, nullptr, nullptr));
    if (d > *max) *max = d;
  }
  if (lastIndex != nullptr) *lastIndex = at;
  return 1;
}

int CqSporopPointList::SplitByChordDistance(DT_Nodeliste* splits, double limit) {
  if (splits == nullptr) return 0;
  splits->SlettAlleIListen(1);
  std::vector<std::array<double, 3>> profile;
  profile.reserve(static_cast<std::size_t>(Antall()));
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    // The profile pairs each point's profile value with its third coordinate.
    profile.push_back({p->profile, (*p)[2], 0.0});
  }
  // A run is kept while no interior point lies more than half of limit from its chord. The split
  // indices are list positions.
  survey::GreedyCut(
      static_cast<int>(profile.size()), limit / 2.0,
      [&profile](int start, int i) { return survey::MaxChordDistance(profile, start, i); },
      [splits](int index) { splits->LeggTil(new DT_Int(index)); });
  // Fewer than two splits means no run with two ends; for example, a one-point list gives only
  // split(0).
  if (splits->Antall() >= 2) return 1;
  splits->SlettAlleIListen(1);
  return 0;
}
