// Plan elements from the runs between split points.
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/ElementCreation.h>
#include <survey/PointStationIndex.h>
#include <survey/SplitPoints.h>
#include <survey/TraceDebug.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <analysis/primitives.h>
#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_Int.h>

namespace {

constexpr double kTolerance = 1e-9;
constexpr double kPi = 3.14159265358979323846;
// A run is flat (a straight or an arc) when its curvature slope is below
// this share of the largest slope.
constexpr double kFlatShare = 0.2;
// A fitted curvature below this is straight.
constexpr double kStraightCurvature = 0.0002;
// Runs shorter than this take their arc's curvature from the best circle.
constexpr int kRefitPoints = 7;
// Radii beyond this make that end of a transition straight.
constexpr double kStraightRadius = 5000.0;

const char* Banner() {
  static const std::string text =
      "\n\n[CqSporopPointList::CreateElementList] " + std::string(90, '*');
  return text.c_str();
}

bool ReadIndex(DT_Nodeliste* splits, int i, int* out) {
  auto* v = static_cast<DT_Int*>(splits->GetIndex(i));
  if (v == nullptr) return false;
  *out = v->Get();
  return true;
}

bool ReadValue(DT_Nodeliste* list, int i, double* out) {
  if (i < 0 || i >= list->Antall()) return false;
  auto* v = static_cast<DT_Double*>(list->GetIndex(i));
  if (v == nullptr) return false;
  *out = v->Get();
  return true;
}

}  // namespace

// Fits curvature against station over each run between consecutive split points, sorts the run
// into a straight, an arc or a transition, creates its elements, then orients and repairs the
// list. A null argument returns before the element list is cleared. A failed read or a missing
// straight end returns at once: elements made so far stay, and no orientation or repairs run.
void CqSporopPointList::CreateElementList(DT_Nodeliste* points, DT_Nodeliste* splits,
                                          CqPolyLine* elements, int maxSlopeMethod) {
  if (points == nullptr || splits == nullptr || elements == nullptr) return;
  // For each point in list order, x holds its profile (the station) and y its curvature7; the
  // indexes in splits are positions in these two lists.
  DT_DoubleListe x(1);
  DT_DoubleListe y(1);
  for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    x.LeggTil(new DT_Double(p->profile));
    y.LeggTil(new DT_Double(p->curvature7));
  }
  TraceDebug("%s", Banner());
  TraceDebug("\n[CqSporopPointList::CreateElementList] Num Splitpoints: %d", splits->Antall());
  TraceSplitPoints(splits);
  elements->SlettAlleIListen(1);
  // The largest curvature slope sets the scale of the flatness test below.
  const double maxSlope = survey::GetMaxSlope(&x, &y, splits, maxSlopeMethod);
  TraceDebug("\n maxSlopeMethod=%d maxSlope=%.9f", 0, maxSlope);

  // Counts created elements; create takes the increment back when CreateElementSP returns 0, so
  // numbers stay consecutive.
  int number = 0;
  // Kinds of the last two elements handed to CreateElementSP: the first run sees a straight before
  // it and 0 before that.
  int prevKind = CqPolyElement::kStraight;
  int prevPrevKind = 0;
  // The coordinates last found in this call, for an end no point answers.
  std::optional<DT_Punkt> lastFound;
  survey::PointStationIndex stations(this);
  // Looks a station up; on a miss it gives the coordinates last found, so it gives nothing only
  // while no lookup in this call has succeeded.
  auto pointAt = [&stations, &lastFound](double station) -> std::optional<DT_Punkt> {
    DT_Double s(station);
    if (DT_Punkt* p = stations.Find(&s)) lastFound = DT_Punkt((*p)[0], (*p)[1], 0.0);
    return lastFound;
  };
  auto create = [&](DT_Punkt& a, DT_Punkt& b, double r1, double r2, int before, int previous,
                    int arcKind, double length, int last) {
    ++number;
    if (survey::CreateElementSP(number, &a, &b, r1, r2, before, previous, elements, arcKind, length,
                                last) == 0)
      --number;
  };
  // The measured points from the one at staL up to, not including, the one
  // at staR (or to the end of the list), as plan copies.
  auto collect = [this, &stations](DT_Nodeliste* out, double staL, double staR) -> bool {
    DT_Double sr(staR), sl(staL);
    DT_Punkt* pR = stations.Find(&sr);
    DT_Punkt* pL = stations.Find(&sl);  // the cursor stays on it
    if (pL == nullptr || pR == nullptr) return false;
    out->LeggTil(new DT_Punkt((*pL)[0], (*pL)[1], 0.0));
    for (HovedObjekt* h = AktiverNeste(); h != nullptr && h != pR; h = AktiverNeste()) {
      auto* p = static_cast<DT_Punkt*>(h);
      out->LeggTil(new DT_Punkt((*p)[0], (*p)[1], 0.0));
    }
    return true;
  };

  // Each adjacent pair of split indexes bounds one run, so fewer than two splits make no elements.
  const int count = splits->Antall();
  for (int i = 1; i < count; ++i) {
    int left = 0;
    int right = 0;
    if (!ReadIndex(splits, i - 1, &left) || !ReadIndex(splits, i, &right)) return;
    TraceDebug("\n\nSplitPoint i=%d between %d and %d", i, left, right);
    double a = 0.0, b = 0.0, r = 0.0, sse = 0.0;
    // The fit over indexes left to right - 1, the right split point left out, gives curvature = a
    // + b * station.
    RegrLists(&x, &y, &a, &b, &r, &sse, left, right - 1);
    TraceDebug("\nRegression went fine: r=%.3f slope=%.9f locErr=%.9f", r, b, sse);
    TraceDebug("\nprofileList.Antall()=%d", x.Antall());
    double staL = 0.0, staR = 0.0;
    if (!ReadValue(&x, left, &staL) || !ReadValue(&x, right, &staR)) return;
    // Fitted curvature at the two ends of the run.
    const double cL = a + b * staL;
    const double cR = a + b * staR;
    TraceDebug("\nSplitPoint i=%d (%d,%d) (%f,%f) %f %f", i, left, right, staL, staR, cL, cR);
    const double length = std::fabs(staR - staL);

    // Example: with maxSlope 0.001 the run is flat when |b| < 0.0002.
    const bool flat = std::fabs(b) < kFlatShare * maxSlope;
    // An end with curvature exactly 0 never counts as a change of sign.
    const bool signChange = (cL > 0 && cR < 0) || (cL < 0 && cR > 0);
    // Flat and nearly without curvature at both ends, or changing its sense:
    // a straight. A flat run curved at either end is an arc.
    if (flat && (std::max(std::fabs(cL), std::fabs(cR)) < kStraightCurvature || signChange)) {
      TraceDebug(
          "\nWe think that we have a straight line.\nThe split points are: splitL=%d splitR=%d "
          "STA_L=%.3f STA_R=%.3f",
          left, right, staL, staR);
      DT_Nodeliste run(1);
      if (!collect(&run, staL, staR)) return;
      // A run with only its first point makes no element, and the previous kinds stay as they
      // were.
      if (run.Antall() <= 1) continue;
      std::optional<DT_Punkt> pL = pointAt(staL);
      std::optional<DT_Punkt> pR = pointAt(staR);
      if (!pL || !pR) return;
      TraceDebug("\nLine: (%f %f),  (%f %f)", (*pL)[0], (*pL)[1], (*pR)[0], (*pR)[1]);
      TraceDebug("\nCalling CreateElement for LINE: STA_L=%.3f STA_R=%.3f\n", staL, staR);
      // Radii 0, arcKind 1, and 0 for last.
      create(*pL, *pR, 0, 0, prevPrevKind, prevKind, 1, length, 0);
      prevPrevKind = prevKind;
      prevKind = CqPolyElement::kStraight;
    } else if (flat) {
      TraceDebug(
          "\nWe think that we have a curve.\nThe split points are: splitL=%d splitR=%d "
          "STA_L=%.3f STA_R=%.3f",
          left, right, staL, staR);
      DT_Nodeliste run(1);
      collect(&run, staL, staR);
      B_Sirkel circle;
      // The circle fitted to the run's points; the sign of its radius gives the arc's sense.
      GetBestCircle(&run, &circle);
      const double circleRadius = circle.Radius()->Get();
      // Example: a radius of -300 gives -1; radii at or above -1e-9 give +1.
      const double sign = circleRadius <= -kTolerance ? -1.0 : 1.0;
      TraceDebug("\ncircleList.Antall()=%d", run.Antall());
      double c = 0.0;
      // Example: left 10 and right 15 span 5 points, fewer than 7, so the curvature is 1/radius of
      // the circle.
      if (right - left < kRefitPoints) {
        c = std::fabs(circleRadius) < kTolerance ? 0.0 : 1.0 / circleRadius;
      } else {
        double a2 = 0.0, b2 = 0.0, r2 = 0.0, sse2 = 0.0;
        // This fit takes in the right split point too.
        RegrLists(&x, &y, &a2, &b2, &r2, &sse2, left, right);
        // Example: begin 0.001 and end 0.003 sum above 0, so c = (3 * 0.003 + 0.001) / 4 = 0.0025;
        // both negative weights the more negative end the same way.
        const double begin = a2 + b2 * staL;
        const double end = a2 + b2 * staR;
        TraceDebug("\nbeginCurv=%f endCurv=%f", begin, end);
        // The curvature nearer the larger end: the fitted line understates
        // an arc whose ends take in part of its transitions.
        if (begin + end > 0)
          c = (3 * std::max(begin, end) + std::min(begin, end)) / 4;
        else
          c = (3 * std::min(begin, end) + std::max(begin, end)) / 4;
        TraceDebug("\nbetterCurv=%f", c);
      }
      std::optional<DT_Punkt> pL = pointAt(staL);
      std::optional<DT_Punkt> pR = pointAt(staR);
      if (!pL || !pR) continue;
      // Curvature 0 leaves radius 0.
      const double radius = c != 0.0 ? 1.0 / c : 0.0;
      // The magnitude comes from c and the sign from the circle; an infinite radius becomes 0.
      const double rArc = std::isfinite(radius) ? std::fabs(radius) * sign : 0.0;
      // Example: radius 100 with run length 400 is longer than 100 * pi (about 314), giving kind
      // 2; shorter runs and radius 0 give kind 1.
      const int arcKind = std::fabs(rArc) >= kTolerance && std::fabs(rArc) * kPi < length ? 2 : 1;
      TraceDebug("\nCircle: (%f %f),  (%f %f) r=%f", (*pL)[0], (*pL)[1], (*pR)[0], (*pR)[1], rArc);
      TraceDebug("\nCalling CreateElement for CURVE: STA_L=%.3f STA_R=%.3f\n", staL, staR);
      create(*pL, *pR, rArc, rArc, prevPrevKind, prevKind, arcKind, length, 0);
      prevPrevKind = prevKind;
      prevKind = CqPolyElement::kArc;
    } else {
      TraceDebug(
          "\nWe think that we have a transition curve.\nThe split points are: splitL=%d "
          "splitR=%d STA_L=%.3f STA_R=%.3f",
          left, right, staL, staR);
      std::optional<DT_Punkt> pL = pointAt(staL);
      std::optional<DT_Punkt> pR = pointAt(staR);
      if (!pL || !pR) continue;
      // An end curvature of exactly 0 gives an infinite radius, cleared further down.
      double r1 = 1.0 / cL;
      double r2 = 1.0 / cR;
      // Opposite senses beyond 0.0002 at both ends: two transitions meeting at curvature 0, so
      // both radii here are finite.
      if ((cL > kStraightCurvature && cR < -kStraightCurvature) ||
          (cL < -kStraightCurvature && cR > kStraightCurvature)) {
        TraceDebug("\nCalling CreateElement for DOUBLE TRANSCURVE: STA_L=%.3f STA_R=%.3f\n", staL,
                   staR);
        // The first transition runs from r1 to 0 and has pL at both ends; the second runs from 0
        // to r2 at pR and is told a transition came before it.
        create(*pL, *pL, r1, 0, prevPrevKind, prevKind, 1, length, 0);
        prevPrevKind = prevKind;
        prevKind = CqPolyElement::kTransition;
        create(*pR, *pR, 0, r2, prevPrevKind, CqPolyElement::kTransition, 1, length, 0);
        prevPrevKind = CqPolyElement::kTransition;
      } else {
        // Example: r1 = 8000 and r2 = 400 give r1 = 0; when both exceed 5000, only the larger one
        // becomes 0.
        if (std::fabs(r1) > kStraightRadius || std::fabs(r2) > kStraightRadius) {
          if (std::fabs(r2) > std::fabs(r1))
            r2 = 0.0;
          else
            r1 = 0.0;
        }
        // Curvature 0 at both ends (or none at all) leaves no finite radius:
        // such an end is straight.
        if (!std::isfinite(r1)) r1 = 0.0;
        if (!std::isfinite(r2)) r2 = 0.0;
        TraceDebug("\nCalling CreateElement for TRANSCURVE: STA_L=%.3f STA_R=%.3f\n", staL, staR);
        // last is 1 only for a single transition.
        create(*pL, *pR, r1, r2, prevPrevKind, prevKind, 1, length, 1);
        prevPrevKind = prevKind;
        prevKind = CqPolyElement::kTransition;
      }
    }
  }
  TraceDebug("\n================================");
  // Orientation comes first, because the straight repairs read element directions and the
  // distances between their end points.
  survey::ElementsTailToHead(elements);
  survey::RepairTwoStraights(elements);
  RepairElementList(elements);
  TraceDebug("\n================================");
  TraceDebug("%s", Banner());
}
