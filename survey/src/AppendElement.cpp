// One element appended to an alignment and fitted to its neighbours.
#include <survey/ElementCreation.h>
#include <survey/TierTabElementSporop.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <base/B_Linje.h>
#include <geometry/CqTransCurveOk.h>

#include "element_walk.h"

namespace {

constexpr double kTolerance = 1e-9;

bool IsZero(double v) { return std::fabs(v) < kTolerance; }
// Only a radius at least the tolerance below 0 is negative, so a radius of 0 has the sign +.
double Sign(double r) { return r <= -kTolerance ? -1.0 : 1.0; }

double Start(CqPolyElement* e) { return e->StartRadius()->Get(); }
double End(CqPolyElement* e) { return e->EndRadius()->Get(); }
void SetStart(CqPolyElement* e, double r) {
  DT_Double v(r);
  e->StartRadius(&v);
}
void SetEnd(CqPolyElement* e, double r) {
  DT_Double v(r);
  e->EndRadius(&v);
}
void SetParameter(CqPolyElement* e, double a) {
  DT_Double v(a);
  e->TransParameter(&v);
}
void SetLength(CqPolyElement* e, double l) {
  DT_Double v(l);
  e->Length(&v);
}

}  // namespace

namespace survey {

// The element's x and y are swapped around CalcLength and swapped back, so only its length
// changes.
void ComputeLength(CqPolyElement* element, int arcKind) {
  element->ByttXogYKoordinater();
  element->CalcLength(arcKind);
  element->ByttXogYKoordinater();
}

// Builds a tier-table element from start to end with radii R1 and R2 and appends it. When the
// alignment already holds elements, their types replace prevPrevKind and prevKind. The previous
// element is then fitted to the new one: it takes a new end radius, parameter or length, it
// becomes an arc, or a short reversing arc is placed between them. Returns what AddElement
// returns. Returns 0 for a missing argument or a failed append, and the new element is then
// deleted.
int CreateElementSP(int number, DT_Punkt* start, DT_Punkt* end, double R1, double R2,
                    int prevPrevKind, int prevKind, CqPolyLine* alignment, int arcKind,
                    double length, int) {
  if (alignment == nullptr || start == nullptr || end == nullptr) return 0;
  CqPolyElement* last = nullptr;
  CqPolyElement* prev = nullptr;
  const int count = alignment->GetCount();
  if (count > 0) {
    if (count > 1) {
      prev = alignment->ActivateIndex(count - 2, 0);
      prevPrevKind = prev->ElementType();
    }
    last = alignment->ActivateTail();
    prevKind = last->ElementType();
  }

  auto* el = new TierTabElementSporop();
  el->ElementNumber(number);
  el->StartPoint(start);
  el->EndPoint(end);
  SetStart(el, R1);
  SetEnd(el, R2);
  int kind = CqPolyElement::kTransition;
  // Radii equal within kEqualRadii make a straight when the start radius is 0, else an arc;
  // unequal radii make a transition.
  if (el->StartRadius()->Lik(R2, kEqualRadii))
    kind = IsZero(Start(el)) ? CqPolyElement::kStraight : CqPolyElement::kArc;
  if (kind == CqPolyElement::kTransition) {
    SetLength(el, length);
    // A transition's parameter is sqrt(|length * (R2 - R1)|): a length of 50 from radius 0 to 800
    // gives 200.
    SetParameter(el, std::sqrt(std::fabs(length * (R2 - R1))));
  } else {
    // Straights and arcs ignore the given length and get theirs from ComputeLength.
    ComputeLength(el, arcKind);
  }

  if (last != nullptr) {
    CqTransCurveOk rules;
    // The transition as it came, before it takes the new element's radius.
    const double lastStart = Start(last);
    const double lastEnd = End(last);
    const int lastKind = prevKind;
    // A transition before a straight or an arc takes the new element's start radius as its end
    // radius. The exception is a new arc that curves against the transition's non-zero start
    // radius. If the transition's radii end up equal, its parameter is cleared, and its type is
    // read again.
    if (prevKind == CqPolyElement::kTransition && kind != CqPolyElement::kTransition) {
      const bool reverses =
          kind == CqPolyElement::kArc && !IsZero(lastStart) && Sign(lastStart) != Sign(Start(el));
      if (!reverses) SetEnd(last, Start(el));
      if (last->EndRadius()->Lik(lastStart, kTolerance)) SetParameter(last, 0.0);
      prevKind = last->ElementType();
    }
    if (prevPrevKind == CqPolyElement::kStraight && lastKind == CqPolyElement::kTransition &&
        kind == CqPolyElement::kStraight) {
      // A transition between two straights (as it came, before it took the
      // straight's radius) becomes an arc of the larger radius it had, on
      // the side the track turns to.
      double r = std::max(std::fabs(lastStart), std::fabs(lastEnd));
      // The arc spans from the end of the element before it, when there is one, to the new
      // element's start.
      last->EndPoint(el->StartPoint());
      if (prev != nullptr) {
        DT_Punkt a(prev->StartPoint()->x(), prev->StartPoint()->y(), 0.0);
        DT_Punkt b(prev->EndPoint()->x(), prev->EndPoint()->y(), 0.0);
        B_Linje line(&a, &b);
        DT_Punkt p(el->EndPoint()->x(), el->EndPoint()->y(), 0.0);
        // A new end point on the negative side of the line through the element before the
        // transition gives the arc a negative radius.
        if (line.DistTo3DLine(p)->Get() < 0.0) r = -r;
        last->StartPoint(prev->EndPoint());
      }
      SetStart(last, r);
      SetEnd(last, r);
      ComputeLength(last, 1);
      prevKind = CqPolyElement::kArc;
    }
    if (prevKind == CqPolyElement::kTransition) {
      bool appended = false;
      if (kind == CqPolyElement::kArc) {
        const double r = End(last);
        if (!IsZero(r) && Sign(r) != Sign(Start(el))) {
          // The curvature reverses between the transition and the arc: a
          // short arc of the transition's end radius between them.
          DT_Punkt p1(last->EndPoint());
          DT_Punkt p2(el->StartPoint());
          // When the transition already ends at the arc's start, the short arc starts at the
          // transition's start instead.
          if (p1.Lik(&p2, kTolerance, 0)) p1.Init(last->StartPoint());
          auto* m = new TierTabElementSporop();
          m->ElementNumber(number + 1);
          m->StartPoint(&p1);
          m->EndPoint(&p2);
          SetStart(m, r);
          SetEnd(m, r);
          ComputeLength(m, 1);
          // If the short arc cannot be appended, both new elements are deleted and 0 is returned;
          // the changes already made to last stay.
          if (alignment->AddElement(m) == 0) {
            delete m;
            delete el;
            return 0;
          }
          appended = true;
        }
      }
      if (!appended) {
        const double a = Start(last);
        double parameter = 0.0;
        rules.MinParameter(a, End(last), &parameter);
        if (last->TransParameter()->Lik(parameter, kTolerance)) {
          // The transition carried the minimum parameter: it keeps the
          // minimum for its new end radius.
          rules.MinParameter(a, Start(el), &parameter);
          SetParameter(last, parameter);
          SetLength(last, rules.LengthFromParameter(a, Start(el), parameter));
        }
        SetEnd(last, Start(el));
      }
    }
    // A new transition starts at the end radius of the element before it.
    if (kind == CqPolyElement::kTransition) {
      SetStart(el, End(last));
      // After two transitions, the new one's parameter is derived from its length and passed
      // through MinParameter, and its length is then recomputed from that parameter.
      if (prevKind == CqPolyElement::kTransition && prevPrevKind == CqPolyElement::kTransition) {
        const double r1 = Start(el);
        const double r2 = End(el);
        double parameter = rules.ParameterFromLength(r1, r2, el->Length()->Get());
        rules.MinParameter(r1, r2, &parameter);
        SetParameter(el, parameter);
        SetLength(el, rules.LengthFromParameter(r1, r2, parameter));
      } else if (prevKind == CqPolyElement::kTransition &&
                 last->TransParameter()->Lik(0.0, kTolerance) &&
                 el->TransParameter()->Lik(0.0, kTolerance)) {
        const double r1 = Start(last);
        const double r2 = End(el);
        // When either outer radius is 0, both parameters are 1. Otherwise a1 = sqrt(|r1| / |r2|)
        // and a2 is its inverse: r1 = 400 and r2 = 100 give a1 = 2 and a2 = 0.5.
        double a1 = 1.0;
        double a2 = 1.0;
        if (!IsZero(r1) && !IsZero(r2)) {
          a1 = std::sqrt(std::fabs(r1) / std::fabs(r2));
          a2 = 1.0 / a1;
        }
        SetParameter(last, a1);
        SetParameter(el, a2);
        const double r = IsZero(r1) ? End(last) : r1;
        const double rr = IsZero(r2) ? Start(el) : r2;
        // A radius of 0 at both places gives no length: the lengths stay.
        if (!IsZero(r)) SetLength(last, a1 * a1 / r);
        if (!IsZero(rr)) SetLength(el, a2 * a2 / rr);
      }
    }
  }
  // If the append fails, only the new element is deleted; the changes to earlier elements stay.
  const int added = alignment->AddElement(el);
  if (added == 0) delete el;
  return added;
}

}  // namespace survey
