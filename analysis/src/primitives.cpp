// The analysis primitives: regression lines, the best circle of a run,
// perpendicular errors to a chord, the point at a station and the split
// report. Each refuses NULL lists and changes nothing then.
#include <cmath>

#include <analysis/primitives.h>
#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/B_Sirkel.h>
#include <base/B_Sirkel2.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <survey/CqSporopPoint.h>
#include <survey/PointStationIndex.h>

#include "primitives_internal.h"

namespace {

// Tolerance of the station comparisons in ActivatePointAtStation.
constexpr double kTolerance = 1e-9;
// What GetBestCircle gives for points on one line.
constexpr double kStraightRadius = 25000.0;
// GetBestCircle's result when one of the three chosen points is missing.
constexpr int kMissingPoint = -5;

// Shows a modal box with an OK button, under the library's caption.
void ShowBox(const char* text) { platform::MessageBox(text, survan::kBoxCaption, platform::MB_OK); }

double ValueAt(HovedObjekt* h) { return static_cast<DT_Double*>(h)->Get(); }

}  // namespace

// With no element missing, all four outputs are written. A missing element shows a box: in the
// first or second pass nothing is written, in the third a, b and r are already set but sse is not.
// The count comes from yList, so to = -1 means yList's length.
extern "C" void RegrLists(DT_Nodeliste* xList, DT_Nodeliste* yList, double* a, double* b, double* r,
                          double* sse, int from, int to) {
  if (xList == nullptr || yList == nullptr || a == nullptr || b == nullptr || r == nullptr ||
      sse == nullptr)
    return;
  const int n = yList->Antall();
  if (from == -1) from = 0;
  if (to == -1) to = n;
  if (from == to) {
    *b = *r = *sse = *a = 0.0;
    return;
  }
  if (xList->Antall() == 0)
    for (int i = 0; i < n; ++i) xList->LeggTil(new DT_Double(static_cast<double>(i)));

  // Reads both lists in parallel from position from; false (after the box)
  // when either has no element at a position of the range.
  auto walk = [&](bool withX, auto&& visit) {
    HovedObjekt* y = yList->GetIndex(from);
    HovedObjekt* x = withX ? xList->GetIndex(from) : nullptr;
    for (int i = from; i < to; ++i) {
      if (i > from) {
        y = yList->AktiverNeste();
        if (withX) x = xList->AktiverNeste();
      }
      if (y == nullptr || (withX && x == nullptr)) {
        ShowBox("NULL ptr");
        return false;
      }
      visit(withX ? ValueAt(x) : 0.0, ValueAt(y));
    }
    return true;
  };

  double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0;
  if (!walk(true, [&](double xv, double yv) {
        sx += xv;
        sy += yv;
        sxy += xv * yv;
        sxx += xv * xv;
      }))
    return;
  // Centred sums: sxy becomes Σ(x - x̄)(y - ȳ) and sxx becomes Σ(x - x̄)². For x 0, 1, 2 and y 1,
  // 3, 5: sxy = 13 - 9 = 4 and sxx = 5 - 3 = 2, so b = 2, a = 3 - 2 = 1, r = 4 / √(2 × 8) = 1 and
  // sse = 0.
  const double m = to - from;
  sxy -= sx * sy / m;
  sxx -= sx * sx / m;
  const double meanX = sx / m;
  const double meanY = sy / m;
  double syy = 0.0;
  if (!walk(false, [&](double, double yv) { syy += (yv - meanY) * (yv - meanY); })) return;
  // A slope of exactly zero covariance is 0 without dividing, which also avoids 0 / 0 when all x
  // are equal.
  const double slope = sxy != 0.0 ? sxy / sxx : 0.0;
  const double intercept = meanY - slope * meanX;
  *b = slope;
  *a = intercept;
  *r = (sxx * syy == 0.0 && sxy == 0.0) ? 1.0 : sxy / std::sqrt(sxx * syy);
  double sum = 0.0;
  if (!walk(true, [&](double xv, double yv) {
        const double d = yv - (slope * xv + intercept);
        sum += d * d;
      }))
    return;
  *sse = sum;
}

// Copies each point's x and y into two temporary lists, so from and to index the points in list
// order.
extern "C" void RegrPoints(DT_Nodeliste* points, double* a, double* b, double* r, double* sse,
                           int from, int to) {
  if (points == nullptr) return;
  DT_DoubleListe xs(1);
  DT_DoubleListe ys(1);
  for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste()) {
    const auto* p = static_cast<DT_Punkt*>(h);
    xs.LeggTil(new DT_Double((*p)[0]));
    ys.LeggTil(new DT_Double((*p)[1]));
  }
  RegrLists(&xs, &ys, a, b, r, sse, from, to);
}

// Fewer than three points, or a NULL list or circle, return 0 and leave the circle untouched.
extern "C" int GetBestCircle(DT_Nodeliste* points, B_Sirkel* circle) {
  if (points == nullptr || circle == nullptr) return 0;
  const int n = points->Antall();
  if (n < 3) return 0;
  // Only the first, middle and last point count: they are read where they
  // stand, whatever the length of the run.
  const int at[3] = {0, (n - 1) / 2, n - 1};
  DT_Punkt three[3];
  for (int k = 0; k < 3; ++k) {
    auto* p = static_cast<DT_Punkt*>(points->GetIndex(at[k]));
    if (p == nullptr) {
      ShowBox("GetBestCircle failed pp==NULL");
      return kMissingPoint;
    }
    three[k].Init((*p)[0], (*p)[1], 0.0);
  }
  B_Sirkel2 found;
  const int status = found.SirkelGjennomTrePunkter(&three[0], &three[1], &three[2]);
  // Statuses 1 and -1 both count as found.
  if (status == 1 || status == -1) {
    const double xf = three[0][0], yf = three[0][1];
    const double xm = three[1][0], ym = three[1][1];
    const double xl = three[2][0], yl = three[2][1];
    // The sign comes from the cross product of last - first and middle - first. First (0, 0),
    // middle (1, 1), last (2, 0) give 2 × 1 - 0 × 1 = 2, not negative, so the radius turns
    // negative.
    const double sign = (xl - xf) * (ym - yf) - (yl - yf) * (xm - xf) < 0.0 ? 1.0 : -1.0;
    circle->Init(found[0], found[1], 0.0);
    DT_Double radius(found.Radius()->Get() * sign);
    circle->Radius(&radius);
    WINQDS01_TRACE1("radius = %f", radius.Get());
    return 1;
  }
  // Any other status puts the centre at the origin and gives radius 25000 for status 0 and 0
  // otherwise.
  circle->Init(0.0, 0.0, 0.0);
  DT_Double radius(status == 0 ? kStraightRadius : 0.0);
  circle->Radius(&radius);
  return 0;
}

// Treats the points as CqSporopPoint and returns the one found, leaving it as the list's active
// element.
extern "C" DT_Punkt* ActivatePointAtStation(DT_Nodeliste* points, DT_Double* station) {
  if (points == nullptr || station == nullptr || points->Antall() == 0) return nullptr;
  auto* first = static_cast<CqSporopPoint*>(points->AktiverForste());
  // A single point, or a station at or before the first point's profile (within 1e-9), gives the
  // first point.
  if (points->Antall() < 2 || station->MindreEllerLik(first->profile, kTolerance)) return first;
  double running = first->profile;
  double runningBefore = running;
  CqSporopPoint* before = first;
  for (auto* p = static_cast<CqSporopPoint*>(points->AktiverNeste()); p != nullptr;
       p = static_cast<CqSporopPoint*>(points->AktiverNeste())) {
    runningBefore = running;
    // The running station is built up from the first point's profile, step by step from each pair
    // of neighbouring points.
    running = survey::NextRunningStation(running, before, p);
    if (station->MindreEllerLik(running, kTolerance)) {
      const int at = points->Index();
      // At the first point whose running station reaches the station, the nearer of it and its
      // predecessor wins; the cursor steps back when the predecessor is nearer.
      if (survey::NearerOfPair(station, at, running, runningBefore) != at)
        return static_cast<DT_Punkt*>(points->AktiverForrige());
      return p;
    }
    before = p;
  }
  // A station beyond every running station gives the last point.
  return static_cast<DT_Punkt*>(points->AktiverSiste());
}

namespace {

// Walks the points i0 .. i1: begin() once both chord ends are found, then
// keep() with each point's distance to the chord. 1 done, 0 an index
// missing, -1 no point at i0.
template <typename Begin, typename Keep>
int WalkChordDistances(DT_Nodeliste* points, int i0, int i1, Begin begin, Keep keep) {
  // begin() runs only once both chord ends exist, so a 0 or -1 return before that leaves the
  // output as it was. The chord ends are flattened to height 0, while each walked point is passed
  // as it stands. If i1 < i0 the walk is empty and the result is 1.
  if (points->Aktiver(i0) == 0) return 0;
  auto* p0 = static_cast<DT_Punkt*>(points->Aktiv());
  if (p0 == nullptr) return -1;
  const DT_Punkt start((*p0)[0], (*p0)[1], 0.0);
  auto* p1 = static_cast<DT_Punkt*>(points->GetIndex(i1));
  if (p1 == nullptr) return 0;
  const DT_Punkt end((*p1)[0], (*p1)[1], 0.0);
  begin();
  for (int i = i0; i <= i1; ++i) {
    auto* p = static_cast<DT_Punkt*>(points->GetIndex(i));
    if (p == nullptr) return 0;
    keep(std::fabs(geomhelp::SignedDist3D(start.Get(), end.Get(), p->Get(), nullptr, nullptr)));
  }
  return 1;
}

}  // namespace

// Both chord ends lie on the chord, so a run of two points gives 0.
extern "C" int MaxPerpendicularError(DT_Nodeliste* points, int i0, int i1, double* maxError) {
  if (points == nullptr || maxError == nullptr) return 0;
  return WalkChordDistances(
      points, i0, i1, [maxError] { *maxError = 0.0; },
      [maxError](double d) {
        if (d > *maxError) *maxError = d;
      });
}

// Equal distances fill both places: distances 0, 3, 3, 0 give a second largest of 3.
extern "C" int secondMaxPerpendicularError(DT_Nodeliste* points, int i0, int i1,
                                           double* secondError) {
  if (points == nullptr || secondError == nullptr) return 0;
  double largest = 0.0;
  double second = 0.0;
  const int result = WalkChordDistances(
      points, i0, i1, [] {},
      [&](double d) {
        if (d > largest) {
          second = largest;
          largest = d;
        } else if (d > second) {
          second = d;
        }
      });
  // The output is written only on a complete walk, unlike MaxPerpendicularError, which sets it to
  // 0 once the ends are found.
  if (result == 1) *secondError = second;
  return result;
}

// Needs at least two split points in each split list; the data are read by position up to dataY's
// count, and the walk stops at the first missing value.
extern "C" void RemoveSplit(DT_Nodeliste* splitX, DT_Nodeliste* splitY, DT_Nodeliste* dataX,
                            DT_Nodeliste* dataY) {
  if (splitX == nullptr || splitY == nullptr || dataX == nullptr || dataY == nullptr) return;
  if (splitX->Antall() < 2 || splitY->Antall() < 2) return;
  int segment = 0;
  auto end = [](DT_Nodeliste* list, int i, double* v) {
    HovedObjekt* h = list->GetIndex(i);
    if (h == nullptr) return false;
    *v = ValueAt(h);
    return true;
  };
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!end(splitX, 0, &x0) || !end(splitY, 0, &y0) || !end(splitX, 1, &x1) || !end(splitY, 1, &y1))
    return;
  double sum = 0.0;
  const int count = dataY->Antall();
  for (int j = 0; j < count; ++j) {
    HovedObjekt* hx = dataX->GetIndex(j);
    HovedObjekt* hy = dataY->GetIndex(j);
    if (hx == nullptr || hy == nullptr) return;
    const double x = ValueAt(hx);
    const double y = ValueAt(hy);
    // A data x beyond the current segment's right end closes that segment's sum and moves on by
    // exactly one segment.
    if (x > x1) {
      WINQDS01_TRACE1("totSqrDiff=%f", sum);
      WINQDS01_TRACE1("===========");
      sum = 0.0;
      // Past the last split point there is no further segment: the report
      // ends there.
      ++segment;
      if (!end(splitX, segment, &x0) || !end(splitY, segment, &y0) ||
          !end(splitX, segment + 1, &x1) || !end(splitY, segment + 1, &y1))
        return;
    }
    // Vertical distance to the line through the segment's two split points: with splits (0, 0) and
    // (10, 10), the point (5, 6) adds 1² = 1.
    const double d = y - (y0 + (y1 - y0) / (x1 - x0) * (x - x0));
    sum += d * d;
  }
}
