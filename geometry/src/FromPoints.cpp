// Alignments fitted through an ordered list of points, and the vertices of
// an alignment as points.
#include <cmath>
#include <vector>

#include <base/B_Linje2.h>
#include <base/B_Sirkel2.h>
#include <base/DT_PointList.h>
#include <base/WinQds.h>
#include <geometry/B_Arc.h>
#include <geometry/CqPolyLine.h>

#include "GeoInternal.h"

namespace {

using geomhelp::Lik;

// Tolerance for the sign of a radius, for folding directions, for the centre's side of a chord,
// and for testing straight directions and zero radii below.
constexpr double kTol = 1e-9;

// Collects the list's own point pointers in list order, starting from the first, so the fitting
// loops can index them freely instead of walking the list.
std::vector<DT_Punkt*> PointsOf(DT_PointList* list) {
  std::vector<DT_Punkt*> points;
  list->AktiverForste();
  DT_Punkt* p = nullptr;
  while (list->GetNeste(&p)) points.push_back(p);
  return points;
}

// These InitFromThreePoints codes count as a fit. InitFromPointListTang reads 1 and -1 as a circle
// and 0 as a straight through the three points.
bool IsCircleCode(int code) { return code == -1 || code == 0 || code == 1; }

// The same signed value is written at both ends, so the element has one constant radius.
void SetRadius(CqPolyElement* e, double r) {
  const DT_Double value(r);
  e->StartRadius(&value);
  e->EndRadius(&value);
}

// The element data are zeroed before the number and points are set. A null end is left for the
// caller; the arc paths fill it from the fitted arc.
CqPolyElement* NewElement(CqPolyLine* line, int number, DT_Punkt* start, DT_Punkt* end) {
  auto* e = new CqPolyElement();
  line->InitElemDataAs0(e);
  e->ElementNumber(number);
  e->StartPoint(start);
  if (end) e->EndPoint(end);
  line->AddElement(e);
  return e;
}

// An element from the arc object: its end point, signed radius and length.
void TakeArc(CqPolyElement* e, B_Arc* arc) {
  e->EndPoint(arc->EndPoint());
  SetRadius(e, arc->Radius()->Get());
  const DT_Double length(arc->Length()->Get());
  e->Length(&length);
}

// Two or three points: one straight, or one arc through the three.
void SmallList(CqPolyLine* line, std::vector<DT_Punkt*>& p) {
  if (p.size() == 2) {
    NewElement(line, 1, p[0], p[1])->CalcLength(1);
    return;
  }
  CqPolyElement* e = NewElement(line, 1, p[0], nullptr);
  B_Arc arc;
  if (IsCircleCode(arc.InitFromThreePoints(p[0], p[1], p[2]))) TakeArc(e, &arc);
}

// The direction of travel at the point on a circle of the signed radius.
double DirectionOnCircle(const double* centre, const DT_Punkt& point, double radius) {
  // The tangent is a quarter turn from the centre-to-point direction. It is added for a negative
  // radius and taken off for zero or positive, so the sign picks the turning sense.
  double d = geomhelp::PlanDir(centre, point.Get()) +
             (geomhelp::MindreEnn(radius, 0.0, kTol) ? geomhelp::kPi / 2 : -geomhelp::kPi / 2);
  // At most one turn either way from atan2 plus a quarter.
  for (int i = 0; i < 2 && d <= -kTol; ++i) d += geomhelp::kTwoPi;
  // Together the two loops bring a value up to two turns outside back to about [0, 2*pi]. kTol
  // leaves 0 and 2*pi themselves unchanged.
  for (int i = 0; i < 2 && d >= geomhelp::kTwoPi + kTol; ++i) d -= geomhelp::kTwoPi;
  return d;
}

}  // namespace

int CqPolyLine::InitFromPointList(DT_PointList* points, int straightsOnly, double radiusTolerance) {
  // Both early errors come before the old elements are deleted, so these failures leave the
  // alignment as it was.
  if (!points) return ErrorKode(-1);
  if (points->Antall() < 2) return ErrorKode(1);
  SlettAlleIListen(1);
  std::vector<DT_Punkt*> p = PointsOf(points);
  const size_t n = p.size();
  // The radius tolerance is a hundredth of the given magnitude, used as an absolute difference by
  // Lik: 5 lets radii differ by 0.05.
  const double tolerance = std::fabs(radiusTolerance) / 100.0;
  // One straight per neighbouring pair, numbered from 1: four points give three straights.
  if (straightsOnly) {
    for (size_t i = 0; i + 1 < n; ++i)
      NewElement(this, static_cast<int>(i) + 1, p[i], p[i + 1])->CalcLength(1);
    if (Antall() == 0) return 0;
  } else if (n <= 3) {
    SmallList(this, p);
  } else {
    int number = 0;
    CqPolyElement* last = nullptr;
    for (size_t i0 = 0; i0 + 1 < n;) {
      const size_t i1 = i0 + 1;
      if (i1 + 1 >= n) {
        // Two points left: the last arc takes the last point when it can
        // reach it, else a short straight is added.
        if (last && geomhelp::StorreEllerLik(
                        std::fabs(last->StartRadius()->Get()),
                        0.5 * geomhelp::Dist3D(last->StartPoint()->Get(), p[i1]->Get()), kTol)) {
          // 2r is the longest chord of a circle. With radius 10 and start-to-point distance 18,
          // half is 9, so the arc grows to the point. A distance of 25 gives 12.5, and a straight
          // is added instead.
          last->GetNewLength(nullptr, p[i1], nullptr);
        } else {
          NewElement(this, ++number, p[i0], p[i1])->CalcLength(1);
        }
        break;
      }
      B_Arc best;
      if (!IsCircleCode(best.InitFromThreePoints(p[i0], p[i1], p[i1 + 1]))) {
        i0 = i1 + 1;
        continue;
      }
      size_t end = i1 + 1;
      // Each later point is fitted together with p[i0] and p[i1]. A point with no fit is passed
      // over, and the first whose radius leaves the tolerance ends the run. Radii are compared
      // signed, so a change of turning sense ends it too. The comparison is against best, which
      // moves with each accepted point.
      for (size_t k = end + 1; k < n; ++k) {
        B_Arc candidate;
        const int code = candidate.InitFromThreePoints(p[i0], p[i1], p[k]);
        if (!IsCircleCode(code)) continue;
        if (!Lik(candidate.Radius()->Get(), best.Radius()->Get(), tolerance)) break;
        best.Init(&candidate);
        end = k;
      }
      last = NewElement(this, ++number, p[i0], nullptr);
      TakeArc(last, &best);
      // The next arc starts at the last point this one covers, so the elements join end to start.
      i0 = end;
    }
  }
  ResetSTA(nullptr, 1, 1);
  return 1;
}

int CqPolyLine::InitFromPointListTang(DT_PointList* points, double radiusTolerance) {
  if (!points) return ErrorKode(-1);
  // Unlike InitFromPointList, a list that is too short returns 1 and keeps the old elements.
  if (points->Antall() < 2) return 1;
  SlettAlleIListen(1);
  std::vector<DT_Punkt*> p = PointsOf(points);
  const size_t n = p.size();
  if (n <= 3) {
    SmallList(this, p);
    ResetSTA(nullptr, 1, 1);
    return 1;
  }
  const double tolerance = std::fabs(radiusTolerance) / 100.0;
  // centre, radius and previousChordDirection carry the last element's geometry into the next
  // pass, so each element starts tangent to the one before it.
  double centre[3] = {0.0, 0.0, 0.0};
  double radius = 0.0;
  double previousChordDirection = 0.0;
  int number = 0;
  size_t i0 = 0, i1 = 1;
  while (i0 < n && i1 < n) {
    double direction = 0.0;
    // The first element takes its start direction from a fit through the first three points. With
    // n of at least 4, p[i1 + 1] always exists here.
    if (number == 0) {
      B_Arc arc;
      const int code = arc.InitFromThreePoints(p[i0], p[i1], i1 + 1 < n ? p[i1 + 1] : nullptr);
      radius = 0.0;
      // For a circle the direction is the tangent at p[i0]. For code 0 it is the chord towards the
      // third point. Any other code leaves radius and direction at 0.
      if (code == 1 || code == -1) {
        radius = arc.Radius()->Get();
        centre[0] = (*arc.Center())[0];
        centre[1] = (*arc.Center())[1];
        direction = DirectionOnCircle(centre, *p[i0], radius);
      } else if (code == 0) {
        direction = geomhelp::PlanDir(p[i0]->Get(), p[i1 + 1]->Get());
      }
      // The third point now belongs to the first element, so the extension below starts at the
      // fourth.
      ++i1;
    } else {
      // A later element starts along the previous one: along its chord after a straight, otherwise
      // along the tangent on its circle at the shared point.
      direction = Lik(radius, 0.0, kTol) ? previousChordDirection
                                         : DirectionOnCircle(centre, *p[i0], radius);
      B_Sirkel2 circle;
      DT_Double dir(direction), r(0.0);
      if (circle.SirkelGjennomToPunkterMedRetning(p[i0], p[i1], &dir, &r)) {
        radius = r.Get();
        centre[0] = circle[0];
        centre[1] = circle[1];
      } else {
        // The code ErrorKode gives for -9999 decides what happens. 0 or 1 goes on with a straight.
        // Any other code stops with ErrorKode(-2), keeping the elements made so far and leaving
        // stations unrecomputed.
        const int code = ErrorKode(-9999);
        if (code != 0 && code != 1) return ErrorKode(-2);
        radius = 0.0;
      }
    }
    // Later points are measured against the radius from the element's first two points. A straight
    // grows while each point keeps the start direction within kTol. An arc grows while its tangent
    // circle's radius stays within tolerance of reference.
    const double reference = radius;
    size_t i2 = i1 + 1;
    while (i2 < n) {
      if (Lik(reference, 0.0, kTol)) {
        if (!Lik(geomhelp::PlanDir(p[i0]->Get(), p[i2]->Get()), direction, kTol)) break;
      } else {
        B_Sirkel2 circle;
        DT_Double dir(direction), r(0.0);
        if (!circle.SirkelGjennomToPunkterMedRetning(p[i0], p[i2], &dir, &r) ||
            !Lik(r.Get(), reference, tolerance))
          break;
        radius = r.Get();
        centre[0] = circle[0];
        centre[1] = circle[1];
      }
      // p[i2] becomes the end. On exit, i2 is the first refused point, or n.
      i1 = i2++;
    }
    CqPolyElement* e = NewElement(this, ++number, p[i0], p[i1]);
    if (Lik(radius, 0.0, kTol)) {
      e->CalcLength(1);
    } else {
      SetRadius(e, radius);
      // Plan copies with z set to zero, so the side test ignores heights.
      DT_Punkt s((*p[i0])[0], (*p[i0])[1], 0.0), t((*p[i1])[0], (*p[i1])[1], 0.0);
      DT_Punkt c(centre[0], centre[1], 0.0);
      B_Linje2 chord(&s, &t);
      const double side = chord.DistTo3DLine(&c)->Get();
      const bool negative = geomhelp::MindreEnn(radius, 0.0, kTol);
      // A centre on the positive side with a negative radius, or on the negative side with a zero
      // or positive radius, sets longArc and CalcLength gets 2. A centre within kTol of the chord
      // gets 1.
      const bool longArc = (side >= kTol && negative) || (side <= -kTol && !negative);
      e->CalcLength(longArc ? 2 : 1);
    }
    previousChordDirection = geomhelp::PlanDir(p[i0]->Get(), p[i1]->Get());
    // The next element starts at this one's end, and its first end point is the refused point.
    // When i2 is n, i1 leaves the range and the loop ends.
    i0 = i1;
    i1 = i2;
  }
  ResetSTA(nullptr, 1, 1);
  return 1;
}

int CqPolyLine::PLine2PointList(DT_PointList* points) {
  if (!points) return ErrorKode(-1);
  // The list gets the first element's start and then each end, so n elements give n + 1 points. An
  // empty alignment gives an empty list and still returns 1.
  points->SlettAlleIListen(1);
  AktiverForste();
  CqPolyElement* e = nullptr;
  bool first = true;
  while (GetNext(&e)) {
    if (first) points->LeggTil(new DT_Punkt(e->StartPoint()));
    first = false;
    points->LeggTil(new DT_Punkt(e->EndPoint()));
  }
  return 1;
}
