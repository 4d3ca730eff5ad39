// Run helpers: plain functions on runs of measured points.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/WinQds.h>
#include <survey/SplitPoints.h>

namespace {
// Thresholds of the straight-run test: the whole run, and its six points at
// either end.
constexpr double kRunThreshold = 0.002;
// The end passes hold the first and last kEndPoints points to this tighter limit, on top of the
// whole-run pass.
constexpr double kEndThreshold = 0.0013;
constexpr int kEndPoints = 6;
}  // namespace

// The radius is chord / (2·sin(turn/2)), from the chord and the change of direction between the
// first and last point; a turn of 0.2 over a chord of 10 gives about 50.08. A negative turn gives
// a negative radius, no turn gives 0, and a missing list or end point gives 0.
double RunCircle(DT_Nodeliste* points, B_Sirkel* circle) {
  if (points == nullptr) return 0.0;
  auto* first = static_cast<CqSporopPoint*>(points->Forste());
  auto* last = static_cast<CqSporopPoint*>(points->Siste());
  if (first == nullptr || last == nullptr) return 0.0;
  const double turn = last->direction - first->direction;
  const double chord = geomhelp::DistPlan(first->Get(), last->Get());
  const double sine = std::sin(turn / 2.0);
  const double radius = sine != 0.0 ? chord / (2.0 * sine) : 0.0;
  if (circle != nullptr) {
    DT_Double r(radius);
    circle->Radius(&r);
    DT_Double angle(first->direction - geomhelp::kPi / 2.0);
    circle->InitPolar(&angle, &r, first);
  }
  return radius;
}

double RunRadius(DT_Nodeliste* points) { return RunCircle(points, nullptr); }

// A plan-only dot product of p1→p2 and p2→p3, so (0,0), (1,0), (3,0) give 1·2 = 2.
double SegmentDotProduct(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3) {
  return ((*p2)[0] - (*p1)[0]) * ((*p3)[0] - (*p2)[0]) +
         ((*p2)[1] - (*p1)[1]) * ((*p3)[1] - (*p2)[1]);
}

double TurningAngle(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3) {
  // The cosine needs the dot product over both segment lengths; rounding
  // can carry it just past 1.
  const double l1 = geomhelp::DistPlan(p1->Get(), p2->Get());
  const double l2 = geomhelp::DistPlan(p2->Get(), p3->Get());
  if (!(l1 > 0.0) || !(l2 > 0.0)) return 0.0;
  const double cosine = std::clamp(SegmentDotProduct(p1, p2, p3) / (l1 * l2), -1.0, 1.0);
  const double angle = std::acos(cosine);
  // The cross product sets the sign: (0,0), (1,0), (1,1) give cosine 0, angle π/2 and cross 0·0 −
  // 1·1 = −1, so the result is −π/2.
  const double cross =
      ((*p3)[0] - (*p2)[0]) * ((*p2)[1] - (*p1)[1]) - ((*p3)[1] - (*p2)[1]) * ((*p2)[0] - (*p1)[0]);
  return cross < 0.0 ? -angle : angle;
}

// Each point's direction is compared with the line from the start point to the end point in
// (profile, direction). A point breaks the run only when it and the point checked before it both
// exceed the threshold, so deviations 0.003, 0.001, 0.003 still pass the 0.002 limit.
int IsStraightRun(CqSporopPoint** points, int count, int start, int end, int* straight) {
  int verdict = 0;
  if (straight == nullptr) straight = &verdict;
  *straight = 0;
  if (points == nullptr || start < 0 || end < 0 || end >= count || start >= count) return 0;
  CqSporopPoint* a = points[start];
  CqSporopPoint* b = points[end];
  if (a == nullptr || b == nullptr) return 0;
  *straight = 1;
  const double span = b->profile - a->profile;
  const double slope = span != 0.0 ? (b->direction - a->direction) / span : 0.0;
  const double origo = a->direction - a->profile * slope;
  double previous = 0.0;
  auto pass = [&](int from, int to, double threshold) {
    for (int i = from; i < to; ++i) {
      const CqSporopPoint* p = points[i];
      const double deviation = std::fabs(slope * p->profile + origo - p->direction);
      // previous carries over between passes, so each pass's first point is paired with the last
      // point of the pass before.
      if (deviation > threshold && previous > threshold) *straight = 0;
      previous = deviation;
    }
  };
  const int last = std::min(end, count);
  pass(start, last, kRunThreshold);
  pass(start, std::min(start + kEndPoints, last), kEndThreshold);
  pass(std::max(start, end - kEndPoints), last, kEndThreshold);
  return *straight;
}

// The list is only read, and the runs go to the trace. Each run's end grows until the test fails,
// which an end at or past count always does. start to end − 1 is reported, and the next run starts
// at end + 1. Returns −2 when the allocation fails.
int TraceStraightRuns(DT_Nodeliste* points) {
  if (points == nullptr) return 0;
  const int count = points->Antall();
  std::unique_ptr<CqSporopPoint*[]> array(new (std::nothrow) CqSporopPoint*[count + 1]);
  if (!array) return -2;
  int k = 0;
  for (HovedObjekt* h = points->AktiverForste(); h != nullptr && k < count;
       h = points->AktiverNeste())
    array[k++] = static_cast<CqSporopPoint*>(h);
  WINQDS01_TRACE1("###xxx Test:");
  int start = 0;
  while (start < count) {
    int end = start;
    int result = 0;
    do {
      ++end;
      IsStraightRun(array.get(), count, start, end, &result);
      WINQDS01_TRACE1("###xxx %d %d %d", start, end, result);
    } while (result != 0);
    WINQDS01_TRACE1("###xxxNEW ELEMENT: %d %d %d", start, end - 1, result);
    start = end + 1;
  }
  return 0;
}

// n points become 2n − 1: a copy of each point and, between neighbours, a new point at their
// coordinate mean, so (0,0,0) and (2,4,6) give (1,2,3). Only a midpoint's coordinates are set.
void InsertMidpoints(DT_Nodeliste* points) {
  if (points == nullptr || points->Antall() == 0) return;
  std::vector<CqSporopPoint*> old;
  for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste())
    old.push_back(static_cast<CqSporopPoint*>(h));
  std::vector<CqSporopPoint*> fresh;
  fresh.reserve(2 * old.size());
  for (std::size_t i = 0; i + 1 < old.size(); ++i) {
    fresh.push_back(new CqSporopPoint(old[i]));
    const CqSporopPoint& a = *old[i];
    const CqSporopPoint& b = *old[i + 1];
    auto* mid = new CqSporopPoint();
    mid->DT_Punkt::Init((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0);
    fresh.push_back(mid);
  }
  fresh.push_back(new CqSporopPoint(old.back()));
  points->SlettAlleIListen(1);
  for (CqSporopPoint* p : fresh) points->LeggTil(p);
}
