// Directions and curvatures of the measured points, and the filters that
// delete points whose values do not fit their neighbours.
#include <algorithm>
#include <cmath>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Sirkel2.h>
#include <base/DT_Double.h>
#include <base/WinQds.h>
#include <survey/CqSporopPointList.h>
#include <survey/TraceDebug.h>

#include "PointVector.h"

namespace {

using geomhelp::kPi;
using geomhelp::kTwoPi;

// Curvature targets.
enum Target { kCurvature3 = 1, kCurvature7 = 2, kCurvature = 3, kVertical = 4 };
// Circle bits of the 7-point window.
constexpr int kNeighbours = 1;
constexpr int kTwoAway = 2;
constexpr int kThreeAway = 4;
// Below this a mean radius counts as none and is stored as it is.
constexpr double kRadiusTolerance = 1e-9;

double CqSporopPoint::*FieldOf(int target) {
  switch (target) {
    case kCurvature3:
      return &CqSporopPoint::curvature3;
    case kCurvature7:
      return &CqSporopPoint::curvature7;
    case kCurvature:
      return &CqSporopPoint::curvature;
    case kVertical:
      return &CqSporopPoint::verticalCurvature;
    default:
      return &CqSporopPoint::extraCurvature;
  }
}

class WindowValue {
 public:
  WindowValue(int mask, int target) : mask_(mask), vertical_(target == kVertical) {}

  // The value of the circles selected by the mask, each given as three
  // points a, m, b; negate flips each circle's turning status (the list read
  // backwards).
  double Of(const CqSporopPoint* const triples[3][3], bool negate) {
    static constexpr int kBits[3] = {kNeighbours, kTwoAway, kThreeAway};
    double sum = 0.0;
    int circles = 0;
    for (int c = 0; c < 3; ++c) {
      if ((mask_ & kBits[c]) == 0) continue;
      ++circles;
      DT_Punkt a = InPlane(triples[c][0]);
      DT_Punkt m = InPlane(triples[c][1]);
      DT_Punkt b = InPlane(triples[c][2]);
      int status = circle_.SirkelGjennomTrePunkter(&a, &m, &b);
      if (negate) status = -status;
      // Collinear or coincident points leave the radius 0.
      if (status == 1 || status == -1) sum += -status * circle_.Radius()->Get();
    }
    const double mean = circles > 0 ? sum / circles : 0.0;
    if (geomhelp::Lik(mean, 0.0, kRadiusTolerance)) return mean;
    return 1.0 / mean;
  }

 private:
  DT_Punkt InPlane(const CqSporopPoint* p) const {
    if (vertical_) return DT_Punkt(p->profile, (*p)[2], 0.0);
    return DT_Punkt((*p)[0], (*p)[1], 0.0);
  }

  int mask_;
  bool vertical_;
  B_Sirkel2 circle_;
};

// The tangent at the middle of two chords: their plan angles, each weighted
// by the other chord's length. The second angle is taken on the same turn
// as the first, so that chords on either side of the 0 / 2 pi seam average
// between them; with both chords of no length the previous tangent holds.
double WeightedTangent(double a1, double d1, double a2, double d2, double previous) {
  for (int i = 0; i < 4 && a2 - a1 > kPi; ++i) a2 -= kTwoPi;
  for (int i = 0; i < 4 && a2 - a1 < -kPi; ++i) a2 += kTwoPi;
  const double sum = d1 + d2;
  if (!(sum > 0.0)) return previous;
  return (a1 * d2 + a2 * d1) / sum;
}

double PlanAngle(const DT_Punkt* a, const DT_Punkt* b) {
  return geomhelp::PlanDir(a->Get(), b->Get());
}

double PlanDistance(const DT_Punkt* a, const DT_Punkt* b) {
  return geomhelp::DistPlan(a->Get(), b->Get());
}

// The turn from direction "from" to direction "to", folded to at most pi,
// negative when "to" lies to the right of "from".
double SignedStep(double from, double to) {
  double step = std::fabs(to - from);
  if (step > kPi) step = kTwoPi - step;
  const double origin[3] = {0.0, 0.0, 0.0};
  const double a[3] = {10.0 * std::cos(from), 10.0 * std::sin(from), 0.0};
  const double b[3] = {10.0 * std::cos(to), 10.0 * std::sin(to), 0.0};
  if (geomhelp::StorreEnn(geomhelp::SignedDist3D(origin, a, b, nullptr, nullptr), 0.0, 1e-9))
    step = -step;
  return step;
}

// Folds an angle into -pi .. pi once, as the tangent pass expects.
double Reduced(double angle) { return angle > kPi ? angle - kTwoPi : angle; }

double Unwrapped(double t, double ref) {
  for (int i = 0; i < 64 && t - ref > kPi; ++i) t -= kTwoPi;
  for (int i = 0; i < 64 && t - ref < -kPi; ++i) t += kTwoPi;
  return t;
}

}  // namespace

int CqSporopPointList::UpdateCurvatures3() { return UpdateCurvatures(kNeighbours, kCurvature3); }

int CqSporopPointList::UpdateCurvatures7() {
  TraceDebug(
      "\n\n[CqSporopPointList::UpdateCurvatures7]"
      "*****************************************************************");
  return UpdateCurvatures(kThreeAway, kCurvature7);
}

int CqSporopPointList::UpdateVerticalCurvatures() {
  return UpdateCurvatures(kNeighbours, kVertical);
}

namespace {

// The window value of point i, with i - 3 and i + 3 in the list.
template <typename At>
void InteriorValue(WindowValue& value, double CqSporopPoint::*field, At at, int i) {
  const CqSporopPoint* circles[3][3] = {
      {at(i - 1), at(i), at(i + 1)}, {at(i - 2), at(i), at(i + 2)}, {at(i - 3), at(i), at(i + 3)}};
  at(i)->*field = value.Of(circles, false);
}

// The values of the first and the last three of n points (n >= 7), from
// the six points at each end.
template <typename At>
void EndValues(WindowValue& value, double CqSporopPoint::*field, At at, int n) {
  for (int end = 0; end < 2; ++end) {
    const bool reversed = end == 1;
    CqSporopPoint* q[6];
    for (int k = 0; k < 6; ++k) q[k] = at(reversed ? n - 1 - k : k);
    const CqSporopPoint* second[3][3] = {
        {q[1], q[2], q[3]}, {q[0], q[2], q[4]}, {q[0], q[2], q[5]}};
    q[2]->*field = value.Of(second, reversed);
    const CqSporopPoint* first[3][3] = {{q[0], q[1], q[2]}, {q[0], q[1], q[3]}, {q[0], q[1], q[4]}};
    q[1]->*field = value.Of(first, reversed);
    q[0]->*field = 2.0 * (q[1]->*field) - q[2]->*field;
  }
}

// The widest window reaches this many points to either side.
constexpr int kWindowReach = 3;
// The end values come from this many points at each end.
constexpr int kEndPoints = 6;

}  // namespace

int CqSporopPointList::UpdateCurvatures(int circleMask, int target) {
  std::vector<CqSporopPoint*> p = survey::PointsOf(this);
  const int n = static_cast<int>(p.size());
  if (n < 7) return 0;
  double CqSporopPoint::*field = FieldOf(target);
  WindowValue value(circleMask, target);
  auto at = [&p](int k) { return p[static_cast<std::size_t>(k)]; };
  for (int i = 3; i <= n - 4; ++i) InteriorValue(value, field, at, i);
  EndValues(value, field, at, n);
  return 1;
}

int CqSporopPointList::UpdateCurvaturesAfterDeletion(int circleMask, int target, int index) {
  const int n = Antall();
  if (n < 7) return 0;
  double CqSporopPoint::*field = FieldOf(target);
  WindowValue value(circleMask, target);
  // Only the points whose window held the deleted point, or now reaches
  // past where it was, change: index - 3 .. index + 2. Their windows and the
  // six points at each end are read from the list.
  const int lo = std::max(0, index - 2 * kWindowReach);
  const int hi = std::min(n - 1, index + 2 * kWindowReach);
  std::vector<CqSporopPoint*> near;
  for (auto* h = GetIndex(lo); h != nullptr && static_cast<int>(near.size()) <= hi - lo;
       h = AktiverNeste())
    near.push_back(static_cast<CqSporopPoint*>(h));
  std::vector<CqSporopPoint*> head, tail;
  for (auto* h = AktiverForste(); h != nullptr && static_cast<int>(head.size()) < kEndPoints;
       h = AktiverNeste())
    head.push_back(static_cast<CqSporopPoint*>(h));
  for (auto* h = AktiverSiste(); h != nullptr && static_cast<int>(tail.size()) < kEndPoints;
       h = AktiverForrige())
    tail.push_back(static_cast<CqSporopPoint*>(h));
  if (static_cast<int>(near.size()) != hi - lo + 1) return 0;
  auto at = [&](int k) {
    if (k >= lo && k <= hi) return near[static_cast<std::size_t>(k - lo)];
    if (k < kEndPoints) return head[static_cast<std::size_t>(k)];
    return tail[static_cast<std::size_t>(n - 1 - k)];
  };
  for (int i = std::max(3, index - kWindowReach); i <= std::min(n - 4, index + kWindowReach - 1);
       ++i)
    InteriorValue(value, field, at, i);
  EndValues(value, field, at, n);
  return 1;
}

void CqSporopPointList::UpdateDirections(int withTangents) {
  std::vector<CqSporopPoint*> p = survey::PointsOf(this);
  const std::size_t n = p.size();
  if (n < 3) return;
  const double first = WeightedTangent(PlanAngle(p[0], p[1]), PlanDistance(p[0], p[1]),
                                       PlanAngle(p[1], p[2]), PlanDistance(p[1], p[2]), 0.0);
  p[0]->direction = 0.0;
  p[1]->direction = 0.0;
  double acc = 0.0;
  double prev = first;
  for (std::size_t r = 2; r + 1 < n; ++r) {
    const double t = WeightedTangent(PlanAngle(p[r - 1], p[r]), PlanDistance(p[r - 1], p[r]),
                                     PlanAngle(p[r], p[r + 1]), PlanDistance(p[r], p[r + 1]), prev);
    acc += SignedStep(prev, t);
    p[r]->direction = acc;
    prev = t;
  }
  acc += SignedStep(prev, PlanAngle(p[n - 2], p[n - 1]));
  p[n - 1]->direction = acc;
  // The first point: the signed angle from the tangent at the second point
  // back to the first chord.
  p[0]->direction = SignedStep(first, PlanAngle(p[0], p[1]));
  if (withTangents != 0) UpdateDirectionTangents();
}

void CqSporopPointList::UpdateDirectionTangents() {
  std::vector<CqSporopPoint*> p = survey::PointsOf(this);
  const std::size_t n = p.size();
  if (n < 3) return;
  // The pairs (profile, direction) as they were before the pass.
  std::vector<DT_Punkt> pairs;
  pairs.reserve(n);
  for (const CqSporopPoint* q : p) pairs.emplace_back(q->profile, q->direction, 0.0);

  double ref = PlanAngle(&pairs[0], &pairs[1]);
  p[0]->direction = ref;
  p[1]->direction = Unwrapped(PlanAngle(&pairs[1], &pairs[2]), ref);
  for (std::size_t r = 2; r + 1 < n; ++r) {
    const DT_Punkt& a = pairs[r - 1];
    const DT_Punkt& b = pairs[r];
    const DT_Punkt& c = pairs[r + 1];
    const double a1 = Reduced(PlanAngle(&a, &b));
    const double a2 = Reduced(PlanAngle(&b, &c));
    const double t =
        Unwrapped(WeightedTangent(a1, PlanDistance(&a, &b), a2, PlanDistance(&b, &c), ref), ref);
    WINQDS01_TRACE1("pt2->direction = %f newDir = %f", p[r]->direction, t);
    p[r]->direction = t;
    ref = t;
  }
  p[n - 1]->direction = Unwrapped(PlanAngle(&pairs[n - 2], &pairs[n - 1]), ref);
}

void CqSporopPointList::UpdateChordDirections() {
  std::vector<CqSporopPoint*> p = survey::PointsOf(this);
  const std::size_t n = p.size();
  if (n < 3) return;
  double a = PlanAngle(p[0], p[1]);
  p[0]->direction = a;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double c = Unwrapped(PlanAngle(p[i], p[i + 1]), a);
    p[i + 1]->direction = c;
    a = c;
  }
  p[0]->direction = p[1]->direction;
}

void CqSporopPointList::Curvature7OutlierFilter() {
  std::vector<CqSporopPoint*> p = survey::PointsOf(this);
  const int n = static_cast<int>(p.size());
  std::vector<int> noted;
  for (int i = 3; i < n - 3; ++i) {
    double sum = 0.0;
    double squares = 0.0;
    for (int k = i - 3; k <= i + 3; ++k) {
      sum += p[k]->curvature7;
      squares += p[k]->curvature7 * p[k]->curvature7;
    }
    const double mean = sum / 7.0;
    const double sd = std::sqrt((7.0 * squares - sum * sum) / 49.0);
    const double off = std::fabs(p[i]->curvature7 - mean);
    if (off / sd > 1.0 && off > 0.00012) noted.push_back(i);
  }
  for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
    if (Aktiver(*it) == 0) continue;
    delete TaUtAktiv();
  }
}

namespace {

// Walks the list with p the last point kept and q the next one: q is deleted
// when rises(p, q) holds, else it becomes p. Returns the deletions.
template <typename Rises>
int DeleteWhere(DT_Nodeliste* list, Rises rises) {
  int count = 0;
  auto* p = static_cast<CqSporopPoint*>(list->AktiverForste());
  auto* q = static_cast<CqSporopPoint*>(list->AktiverNeste());
  while (p != nullptr && q != nullptr) {
    if (rises(p, q)) {
      // q is the active element: it goes, and the cursor falls back on p.
      delete list->TaUtAktiv();
      ++count;
    } else {
      p = q;
    }
    q = static_cast<CqSporopPoint*>(list->AktiverNeste());
  }
  return count;
}

}  // namespace

int CqSporopPointList::Curvature7SlopeFilter() {
  return DeleteWhere(this, [](const CqSporopPoint* p, const CqSporopPoint* q) {
    const double slope = (q->curvature7 - p->curvature7) / (q->profile - p->profile);
    return slope > 0.00005;
  });
}

int CqSporopPointList::DirectionChangeFilter(double radius) {
  const double limit = 1.0 / radius;
  return DeleteWhere(this, [limit](const CqSporopPoint* p, const CqSporopPoint* q) {
    return std::fabs((q->direction - p->direction) / (q->profile - p->profile)) > limit;
  });
}
