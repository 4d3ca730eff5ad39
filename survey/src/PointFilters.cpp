// Filters that clean a measured point list before split points are sought:
// points off a moving regression of direction or curvature, and points too
// close to their successor; with them the run classifiers and the small
// measures they rest on.
#include <cmath>
#include <cstdlib>
#include <utility>

#include <base/geomhelp.h>
#include <survey/CqSporopPointList.h>
#include <survey/TraceDebug.h>

namespace {

constexpr double kTolerance = 1e-9;
// The moving window: ten points, and the fewest it may shrink to after a
// deletion near the end of the list (lastIndex - fromIndex > 7).
constexpr int kWindowPoints = 10;
constexpr int kShrinkLimit = 7;
// Deletion thresholds of the direction filter.
constexpr double kDirectionDeviation = 0.2;
constexpr double kMinCorrelation = 0.5;
constexpr double kMaxSquaredResiduals = 4.0;
constexpr double kPreviousCorrelation = 0.99;
constexpr double kBrokenCorrelation = 0.94;
// Deletion threshold of the curvature filter.
constexpr double kCurvatureDeviation = 0.0003;
// A point closer to its successor than this share of the mean spacing goes.
constexpr double kSpacingShare = 0.10;
// Radii beyond this count as straight in the classifiers.
constexpr double kStraightRadius = 25000.0;
constexpr double kNoDeviation = 99999999.9;
// The limit CurvatureOfRadius uses for a limit of 0.
constexpr double kDefaultCurvatureLimit = 0.0001;

CqSporopPoint* At(CqSporopPointList* list, int index) {
  return static_cast<CqSporopPoint*>(list->GetIndex(index));
}

double TestedValue(const CqSporopPoint* p, int mode) {
  switch (mode) {
    case 0:
      return p->direction;
    case 1:
      return p->curvature7;
    case 2:
      return p->curvature3;
    default:
      return p->curvature;
  }
}

// Takes the point out of the list and destroys it, whatever the list's
// auto-delete flag. 0 when the cursor cannot reach the index.
int DestroyAt(CqSporopPointList* list, int index) {
  if (list->Aktiver(index) == 0) return 0;
  delete list->TaUtAktiv();
  return 1;
}

// Means of direction and profile over window points from index on (fewer
// at the end of the list, the divisor stays window); *lastSummed gets the
// last point summed.
bool WindowMeans(CqSporopPointList* list, int index, int window, double* direction, double* station,
                 CqSporopPoint** lastSummed) {
  if (list->Aktiver(index) == 0) return false;
  double d = 0.0, s = 0.0;
  auto* p = static_cast<CqSporopPoint*>(list->Aktiv());
  for (int k = 0; k < window && p != nullptr; ++k) {
    d += p->direction;
    s += p->profile;
    if (lastSummed != nullptr) *lastSummed = p;
    p = static_cast<CqSporopPoint*>(list->AktiverNeste());
  }
  *direction = d / window;
  *station = s / window;
  return true;
}

struct RunMeans {
  double direction[3];
  double station[3];
  CqSporopPoint* first = nullptr;
  CqSporopPoint* last = nullptr;
};

// The three window means of a run: at its start, before its middle and at
// its tail.
bool Means(CqSporopPointList* list, int from, int to, int window, RunMeans* m) {
  if (to < from) std::swap(from, to);
  if (window == 0) window = 1;
  if (to - from + 1 < window + 2) return false;
  const int last = list->Antall() - 1;
  if (from < 0 || from > last) return false;
  m->first = static_cast<CqSporopPoint*>(list->GetIndex(from));
  if (!WindowMeans(list, from, window, &m->direction[0], &m->station[0], nullptr)) return false;
  int mid = (from + to) / 2;
  if (to - from > 2) mid = mid - window + 2;
  if (mid <= from) mid = from + 1;
  const int tail = to - window + 1;
  if (tail < 0 || tail > last || mid == tail || mid < 0 || mid > last) return false;
  if (!WindowMeans(list, mid, window, &m->direction[1], &m->station[1], nullptr)) return false;
  return WindowMeans(list, tail, window, &m->direction[2], &m->station[2], &m->last);
}

// The curvature pass of each mode of the curvature filter: the circles of
// the window and the field (as UpdateCurvatures7, UpdateCurvatures3 and
// UpdateCurvatures(7, 3) give them).
constexpr int kCurvature7Circles = 4, kCurvature3Circles = 1, kAllCircles = 7;
constexpr int kCurvature3Field = 1, kCurvature7Field = 2, kCurvatureField = 3;
int CircleMask(int mode) {
  return mode == 1 ? kCurvature7Circles : (mode == 2 ? kCurvature3Circles : kAllCircles);
}
int CurvatureTarget(int mode) {
  return mode == 1 ? kCurvature7Field : (mode == 2 ? kCurvature3Field : kCurvatureField);
}

// The moving-window regression filter. mode 0 is the direction filter
// (direction over profile); modes 1, 2 and 4 the curvature filter, whose
// regression is always of curvature7 and whose deviations are of curvature7,
// curvature3 or curvature.
void WindowFilter(CqSporopPointList* list, int mode) {
  // The path lengths after the last deletion, whenever the filter ends.
  bool restation = false;
  struct Restation {
    CqSporopPointList* list;
    bool& due;
    ~Restation() {
      // The first point keeps its station: the stations may start anywhere.
      if (due) list->DefaultStationing(0, nullptr, 1);
    }
  } restationAtEnd{list, restation};
  const bool directions = mode == 0;
  int fromIndex = 0;
  int toIndex = kWindowPoints - 1;
  int lastIndex = list->Antall() - 1;
  double prevrCoeff = 0.0;
  bool deletedAny = false;
  while (fromIndex < lastIndex && toIndex <= lastIndex) {
    double origo = 0.0, slope = 0.0, r = 0.0, err = 0.0;
    list->Regression(&origo, &slope, &r, &err, fromIndex, toIndex, directions ? 1 : 2);
    int errIndex = fromIndex;
    double maxErr = 0.0;
    if (list->Aktiver(fromIndex) == 0) return;
    for (int k = fromIndex; k <= toIndex; ++k) {
      CqSporopPoint* p = At(list, k);
      if (p == nullptr) return;
      const double deviation = std::fabs(slope * p->profile + origo - TestedValue(p, mode));
      if (geomhelp::MindreEnn(maxErr, deviation, kTolerance)) {
        maxErr = deviation;
        errIndex = k;
      }
    }
    const bool candidate =
        directions ? (!geomhelp::Lik(maxErr, 0.0, kDirectionDeviation) && r > kMinCorrelation &&
                      std::fabs(err) < kMaxSquaredResiduals) ||
                         (prevrCoeff > kPreviousCorrelation && r < kBrokenCorrelation)
                   : !geomhelp::Lik(maxErr, 0.0, kCurvatureDeviation) && r > kMinCorrelation;
    bool deleted = false;
    if (candidate) {
      bool keep = false;
      if (errIndex == toIndex && toIndex + 1 <= lastIndex) {
        // The worst point may start a bend: it stays when the next point
        // leaves the line at least as far.
        CqSporopPoint* next = At(list, toIndex + 1);
        const double nextValue = directions ? next->direction : next->curvature7;
        const double nextDeviation = std::fabs(slope * next->profile + origo - nextValue);
        keep = geomhelp::MindreEllerLik(maxErr, nextDeviation, kTolerance);
      }
      if (!keep) {
        if (DestroyAt(list, errIndex) == 0) return;
        deleted = deletedAny = true;
        lastIndex = list->Antall() - 1;
        if (lastIndex < toIndex && lastIndex - fromIndex > kShrinkLimit) toIndex = lastIndex;
        if (directions) {
          // The first point keeps its station: the stations may start anywhere.
          list->DefaultStationing(0, nullptr, 1);
          list->UpdateDirections(0);
        } else {
          // The curvatures come from the coordinates of a few neighbours:
          // only those about the deleted point change. The path lengths are
          // not read until the filter ends.
          restation = true;
          list->UpdateCurvaturesAfterDeletion(CircleMask(mode), CurvatureTarget(mode), errIndex);
        }
      }
    }
    // After a deletion the same window is examined again.
    if (deleted) {
      prevrCoeff = 0.0;
    } else {
      prevrCoeff = r;
      ++fromIndex;
      ++toIndex;
    }
  }
  if (!deletedAny) return;
  if (restation) {
    list->DefaultStationing(0, nullptr, 1);
    restation = false;
  }
  if (directions) {
    list->UpdateCurvatures7();
    list->UpdateCurvatures(7, 3);
    list->UpdateCurvatures3();
    list->UpdateVerticalCurvatures();
  } else {
    list->UpdateDirections(0);
    list->UpdateCurvatures(7, 3);
    list->UpdateCurvatures3();
    list->UpdateVerticalCurvatures();
    list->UpdateCurvatures7();
  }
}

}  // namespace

void CqSporopPointList::DirectionFilter() { WindowFilter(this, 0); }

void CqSporopPointList::Curvature7Filter(int mode) {
  // Any other mode would test a value that no pass of the filter renews.
  if (mode != 1 && mode != 2 && mode != 4) return;
  WindowFilter(this, mode);
}

void CqSporopPointList::ProfileFilter() {
  const int n = Antall();
  if (n < 2) return;
  double sum = 0.0;
  CqSporopPoint* prev = nullptr;
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    if (prev != nullptr) sum += geomhelp::DistPlan(prev->Get(), p->Get());
    prev = p;
  }
  const double meanSpacing = sum / (n - 1);
  const double limit = kSpacingShare * meanSpacing;
  bool deletedAny = false;
  for (int index = 0; index < Antall() - 1; ++index) {
    CqSporopPoint* p = At(this, index);
    CqSporopPoint* next = At(this, index + 1);
    if (p == nullptr || next == nullptr) return;
    const double dist = geomhelp::DistPlan(p->Get(), next->Get());
    if (limit > dist) {
      TraceDebug(
          "\nProfileFilter: Sletter index %d (%.3f,%.3f code:%s) middleDist=%f dist=%f < %f "
          "(0.10*middleDist)",
          index, (*p)[0], (*p)[1], static_cast<const char*>(p->code), meanSpacing, dist, limit);
      if (DestroyAt(this, index) == 0) return;
      deletedAny = true;
    }
  }
  if (deletedAny) {
    // The first point keeps its station: the stations may start anywhere.
    DefaultStationing(0, nullptr, 1);
    UpdateDirections(0);
    UpdateCurvatures7();
    UpdateCurvatures(7, 3);
    UpdateCurvatures3();
    UpdateVerticalCurvatures();
  }
}

int CqSporopPointList::IsDirectionTurning(int from, int to, double* r1, double* r2,
                                          int wantArcRadius, int window) {
  RunMeans m;
  if (!Means(this, from, to, window, &m)) return 0;
  const double a = RadiusOfDirectionChange(m.direction[0], m.direction[1], m.station[0],
                                           m.station[1], kStraightRadius);
  const double b = RadiusOfDirectionChange(m.direction[1], m.direction[2], m.station[1],
                                           m.station[2], kStraightRadius);
  if (r1 != nullptr) *r1 = a;
  if (r2 != nullptr) *r2 = b;
  const bool turning =
      (geomhelp::MindreEnn(a, 0.0, kTolerance) && geomhelp::StorreEnn(b, 0.0, kTolerance)) ||
      (geomhelp::StorreEnn(a, 0.0, kTolerance) && geomhelp::MindreEnn(b, 0.0, kTolerance));
  if (turning) return 1;
  if (wantArcRadius != 0 && (r1 != nullptr || r2 != nullptr) && m.first != nullptr &&
      m.last != nullptr) {
    const double arc = RadiusOfDirectionChange(m.first->direction, m.last->direction,
                                               m.first->profile, m.last->profile, kStraightRadius);
    if (r1 != nullptr) *r1 = arc;
    if (r2 != nullptr) *r2 = arc;
  }
  return 0;
}

int CqSporopPointList::DirectionAlternation(int from, int to, int window,
                                            double maxAlternationDifference) {
  RunMeans m;
  if (!Means(this, from, to, window, &m)) return 0;
  const double dSta1 = m.station[1] - m.station[0];
  const double dSta2 = m.station[2] - m.station[1];
  if (geomhelp::Lik(dSta1, 0.0, kTolerance) || geomhelp::Lik(dSta2, 0.0, kTolerance)) return 0;
  const double s1 = (m.direction[1] - m.direction[0]) / dSta1;
  const double s2 = (m.direction[2] - m.direction[1]) / dSta2;
  if (std::fabs(s1 - s2) < std::fabs(maxAlternationDifference)) return 0;
  if (geomhelp::MindreEnn(s2, s1, kTolerance)) return -1;
  return 1;
}

int CqSporopPointList::MaxDirectionDeviation(int a, int b, double* max, double* origo,
                                             double* slope) {
  if (max == nullptr) return 0;
  *max = kNoDeviation;
  if (a == b) return 0;
  if (b < a) std::swap(a, b);
  CqSporopPoint* first = At(this, a);
  CqSporopPoint* last = At(this, b);
  return MaxDirectionDeviationOfRun(first, last, max, origo, slope, nullptr, nullptr);
}

int CqSporopPointList::MaxDirectionDeviationOfRun(CqSporopPoint* first, CqSporopPoint* last,
                                                  double* max, double* origo, double* slope,
                                                  int* firstIndex, int* lastIndex) {
  if (max == nullptr) return 0;
  *max = kNoDeviation;
  if (first == nullptr || last == nullptr || first->profile == last->profile) return 0;
  double b = (last->direction - first->direction) / (last->profile - first->profile);
  double a = first->direction - first->profile * b;
  if (origo != nullptr) a = *origo;
  if (slope != nullptr) b = *slope;
  *max = 0.0;
  HovedObjekt* h = AktiverForste();
  while (h != nullptr && h != first) h = AktiverNeste();
  if (h == nullptr) return 1;
  if (firstIndex != nullptr) *firstIndex = Index();
  for (; h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    const double deviation = std::fabs(b * p->profile + a - p->direction);
    if (deviation > *max) {
      *max = deviation;
      if (lastIndex != nullptr) *lastIndex = Index();
    }
    if (p == last) break;
  }
  return 1;
}

double CqSporopPointList::CurvatureOfRadius(double radius, double limit) {
  if (limit == 0.0) limit = kDefaultCurvatureLimit;
  if (geomhelp::MindreEllerLik(std::fabs(radius), 1.0 / limit, kTolerance)) return 0.0;
  return 1.0 / radius;
}

double CqSporopPointList::RadiusOfDirectionChange(double direction1, double direction2,
                                                  double station1, double station2,
                                                  double maxRadius) {
  const double dDir = direction2 - direction1;
  const double dSta = station2 - station1;
  if (geomhelp::Lik(dDir, 0.0, kTolerance) || geomhelp::Lik(dSta, 0.0, kTolerance)) return 0.0;
  // Station per degree of turn, scaled to a radius (5729.58 = 100 * 180 / pi).
  const double radius = dSta * 5729.58 / (dDir * 180.0 / geomhelp::kPi * 100.0);
  return geomhelp::MindreEllerLik(std::fabs(radius), maxRadius, kTolerance) ? radius : 0.0;
}

int CqSporopPointList::MaxAbsCodeNumber() {
  int max = kNoCodeNumberMax;
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    const int c = std::abs(static_cast<CqSporopPoint*>(h)->codeNumber);
    if (c > max) max = c;
  }
  return max;
}
