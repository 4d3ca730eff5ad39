// Repairs of an element list made run by run from measured points: element
// orientation, straights that meet, radii of transitions, extensions at the
// ends and arcs shifted off the straights they meet through a transition.
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/ElementCreation.h>
#include <survey/TierTabElementSporop.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/WinQds.h>
#include <geometry/B_Arc.h>
#include <geometry/C_Arc.h>
#include <geometry/DT_Angle.h>

#include "element_walk.h"

namespace {

constexpr double kTolerance = 1e-9;
constexpr double kPi = 3.14159265358979323846;
// Straights whose directions differ by less than this become one.
constexpr double kSameDirection = 0.015;
// Radii this close to 0 leave a transition without a parameter.
constexpr double kZeroRadius = 0.001;
// Tangent length of the arc between two straights, as a share of the
// shorter leg.
constexpr double kTangentShare = 0.2;
// Length of the extensions at the ends of the alignment (m), and the largest
// angle an arc extension may turn.
constexpr double kExtension = 10.0;
// pi/8, 22.5 degrees: the most an arc extension may turn.
constexpr double kLargestExtensionAngle = kPi / 8.0;

bool IsTransition(CqPolyElement* e) { return e->ElementType() == CqPolyElement::kTransition; }
bool IsStraight(CqPolyElement* e) { return e->ElementType() == CqPolyElement::kStraight; }
bool IsArc(CqPolyElement* e) { return e->ElementType() == CqPolyElement::kArc; }
// Used as the test for radius 0, which means a straight end.
bool IsZero(double v) { return std::fabs(v) < kTolerance; }

void SetRadius(DT_Double* member, double r) { member->Init(r); }

double Distance(DT_Punkt* a, DT_Punkt* b) { return a->AvstandTil(b, 0)->Get(); }

// Reverses an element; an arc keeps the sign of its radii.
void Reverse(CqPolyElement* e) {
  e->ChangeDirection(1);
  if (e->ElementType() == CqPolyElement::kArc) {
    e->StartRadius()->SnuFortegn(0);
    e->EndRadius()->SnuFortegn(0);
  }
}

// Angle from start point to end point, so it flips when an element is reversed.
double Direction(CqPolyElement* e) { return e->StartPoint()->AngleTo(e->EndPoint(), 0)->Get(); }

// The arc between two straights that meet at an angle: tangent length a
// fifth of the shorter leg from the straights' far ends to their
// intersection; the straights end at its tangent points.
CqPolyElement* ArcBetweenStraights(CqPolyElement* r, CqPolyElement* s) {
  DT_Punkt a1(r->StartPoint()->x(), r->StartPoint()->y(), 0.0);
  DT_Punkt a2(r->EndPoint()->x(), r->EndPoint()->y(), 0.0);
  DT_Punkt b1(s->StartPoint()->x(), s->StartPoint()->y(), 0.0);
  DT_Punkt b2(s->EndPoint()->x(), s->EndPoint()->y(), 0.0);
  B_Linje2 line1(&a1, &a2);
  B_Linje2 line2(&b1, &b2);
  DT_Punkt vertex(0.0, 0.0, 0.0);
  // The vertex where the lines cross; after the two trims, line1 runs from r's start to the vertex
  // and line2 from the vertex to s's end, so their lengths are the legs.
  line1.SkjaeringMed(&line2, &vertex, 1);
  line1.SluttPunkt(&vertex);
  line2.StartPunkt(&vertex);
  const double deflection = line1.Vinkelforskjell(&line2, 0)->Get();
  // Example: legs of 100 and 40 give 20 and 8, so the tangent length is 8.
  double tangent = kTangentShare * line1.Lengde()->Get();
  DT_Double t(tangent);
  if (t.StorreEnn(kTangentShare * line2.Lengde()->Get(), kTolerance))
    tangent = kTangentShare * line2.Lengde()->Get();
  C_Arc arc;
  arc.StartPoint(line1.StartPunkt());
  arc.IntersectionPoint(&vertex);
  arc.EndPoint(line2.SluttPunkt());
  DT_Angle angle(deflection);
  arc.Deflection(&angle);
  DT_Double tangentLength(tangent);
  arc.TangentLength(&tangentLength);
  auto* e = new TierTabElementSporop();
  DT_Punkt start(arc.StartTangentPoint()->x(), arc.StartTangentPoint()->y(), 0.0);
  DT_Punkt end(arc.EndTangentPoint()->x(), arc.EndTangentPoint()->y(), 0.0);
  e->StartPoint(&start);
  e->EndPoint(&end);
  e->Length(arc.Length());
  e->StartRadius(arc.Radius());
  e->EndRadius(arc.Radius());
  // r and s now end at the tangent points; their lengths and stations are renewed by
  // RenewLengthsFrom.
  r->EndPoint(&start);
  s->StartPoint(&end);
  return e;
}

// A straight that was joined to its neighbour or shortened for an arc gets
// its length from its new ends, and the stations from the first changed
// element on follow the new lengths.
void RenewLengthsFrom(const std::vector<CqPolyElement*>& elements, size_t first) {
  // Only straights recompute their length. From the element after first on, each one starts at its
  // predecessor's end station; first keeps its own start.
  for (size_t k = first; k < elements.size(); ++k) {
    CqPolyElement* e = elements[k];
    if (IsStraight(e)) e->CalcLength(1);
    DT_Double start(k > first ? elements[k - 1]->EndSTA()->Get() : e->StartSTA()->Get());
    DT_Double end(start.Get() + e->Length()->Get());
    e->StartSTA(&start);
    e->EndSTA(&end);
  }
}

}  // namespace

// Turns non-transition elements so that each runs on from the end of the one before; transitions
// are left as they are and skipped in the chain. With fewer than two such elements nothing
// changes.
void survey::ElementsTailToHead(CqPolyLine* list) {
  if (list == nullptr) return;
  WINQDS01_TRACE1("->ElementsTailToHead");
  std::vector<CqPolyElement*> walk;
  for (CqPolyElement* e : survey::ElementsOf(list))
    if (!IsTransition(e)) walk.push_back(e);
  if (walk.size() < 2) return;
  CqPolyElement* a = walk[0];
  CqPolyElement* b = walk[1];
  DT_Double gap(Distance(a->EndPoint(), b->StartPoint()));
  // Example: if a's end lies 50 m from b's start and a's start lies 2 m from it, a is reversed.
  if (gap.StorreEnn(Distance(a->StartPoint(), b->StartPoint()), kTolerance)) Reverse(a);
  for (size_t i = 1; i < walk.size(); ++i) {
    a = walk[i - 1];
    b = walk[i];
    DT_Double toStart(Distance(a->EndPoint(), b->StartPoint()));
    // b is reversed when its end is nearer a's end than its start is.
    if (toStart.StorreEnn(Distance(a->EndPoint(), b->EndPoint()), kTolerance)) Reverse(b);
  }
  WINQDS01_TRACE1("<-ElementsTailToHead");
}

// First copies radii so transitions meet their neighbours and clears the transition parameter
// where both radii are within 0.001 of 0. Then it joins neighbouring straights that share a
// direction or where one has no length, and puts an arc between any other two.
void survey::RepairTwoStraights(CqPolyLine* list) {
  if (list == nullptr) return;
  std::vector<CqPolyElement*> elements = survey::ElementsOf(list);
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    CqPolyElement* r = elements[i];
    CqPolyElement* s = elements[i + 1];
    CqPolyElement* t = i + 2 < elements.size() ? elements[i + 2] : nullptr;
    // r's end takes s's start; s's start then takes r's end, which may just have been set, and s's
    // end takes t's start.
    if (IsTransition(r)) SetRadius(r->EndRadius(), s->StartRadius()->Get());
    if (IsTransition(s)) {
      SetRadius(s->StartRadius(), r->EndRadius()->Get());
      if (t != nullptr) SetRadius(s->EndRadius(), t->StartRadius()->Get());
    }
    for (CqPolyElement* e : {r, s})
      if (e->StartRadius()->Lik(0.0, kZeroRadius) && e->EndRadius()->Lik(0.0, kZeroRadius))
        e->TransParameter()->Init(0.0);
  }

  bool changed = false;
  // The first element whose end moved: its length and the stations from it
  // on are renewed at the end.
  size_t firstMoved = elements.size();
  // After a join, i stays put, so the joined straight is compared with the next element too.
  size_t i = 0;
  while (i + 1 < elements.size()) {
    CqPolyElement* r = elements[i];
    CqPolyElement* s = elements[i + 1];
    if (!IsStraight(r) || !IsStraight(s)) {
      ++i;
      continue;
    }
    const double retn1 = Direction(r);
    const double retn2 = Direction(s);
    WINQDS01_TRACE1("To rettlinjer: retn1=%f retn2=%f avvik=%f", retn1, retn2, retn1 - retn2);
    DT_Double direction(retn1);
    // Directions within 0.015 of each other join the two straights.
    bool remove = direction.Lik(retn2, kSameDirection) != 0;
    bool removeS = true;
    // A zero-length r is the one removed and s takes r's start; a zero-length s overrides this and
    // is removed.
    if (r->StartPoint()->Lik(r->EndPoint(), kTolerance, 1)) {
      remove = true;
      removeS = false;
    }
    if (s->StartPoint()->Lik(s->EndPoint(), kTolerance, 1)) {
      remove = true;
      removeS = true;
    }
    if (remove) {
      WINQDS01_TRACE1("To rettlinjer. Sletter den ene rettlinjen");
      firstMoved = std::min(firstMoved, i);
      if (removeS) {
        // r reaches on to s's end; the list and the vector drop s together so their indexes stay
        // in step.
        r->EndPoint(s->EndPoint());
        list->SlettObjekt(s);
        elements.erase(elements.begin() + static_cast<long>(i) + 1);
      } else {
        s->StartPoint(r->StartPoint());
        list->SlettObjekt(r);
        elements.erase(elements.begin() + static_cast<long>(i));
      }
      changed = true;
      continue;
    }
    WINQDS01_TRACE1("To rettlinjer. Setter inn ARC mellom rettlinjene");
    if (CqPolyElement* arc = ArcBetweenStraights(r, s)) {
      firstMoved = std::min(firstMoved, i);
      list->Insert(arc, static_cast<int>(i) + 1);
      elements.insert(elements.begin() + static_cast<long>(i) + 1, arc);
      changed = true;
      // Moves past the new arc, so s is next compared with the element after it.
      i += 2;
    } else {
      ++i;
    }
  }
  if (changed) list->ResetElemNumbers(1, 1, 0);
  // With no change firstMoved equals the size and nothing is renewed.
  RenewLengthsFrom(elements, firstMoved);
}

void CqSporopElementList::ElementsTailToHead() { survey::ElementsTailToHead(this); }

void CqSporopElementList::RepairTwoStraights() { survey::RepairTwoStraights(this); }

// Returns 0 for a null or empty list, else 1 after four repairs in order: the end transitions,
// straights between transitions, extensions at the ends, and arcs shifted off their straights.
int CqSporopPointList::RepairElementList(CqPolyLine* elements) {
  if (elements == nullptr || elements->GetCount() == 0) return 0;
  elements->ResetElemNumbers(1, 1, 0);

  CqPolyElement* head = elements->HeadElem();
  // A first transition whose radius shrinks toward its end (for example from 800 to 300) starts at
  // radius 0; the last transition is treated the mirror way.
  if (IsTransition(head) &&
      std::fabs(head->EndRadius()->Get()) < std::fabs(head->StartRadius()->Get()) &&
      !IsZero(head->EndRadius()->Get()))
    SetRadius(head->StartRadius(), 0.0);
  CqPolyElement* tail = elements->TailElem();
  if (IsTransition(tail) &&
      std::fabs(tail->EndRadius()->Get()) > std::fabs(tail->StartRadius()->Get()) &&
      !IsZero(tail->StartRadius()->Get()))
    SetRadius(tail->EndRadius(), 0.0);

  // Straights between transitions that meet at radius 0.
  {
    std::vector<CqPolyElement*> list = survey::ElementsOf(elements);
    bool inserted = false;
    // Needs three transitions in a row, so i runs from the second element to the one before the
    // last.
    for (size_t i = 1; i + 1 < list.size(); ++i) {
      CqPolyElement* r = list[i];
      CqPolyElement* next = list[i + 1];
      if (!IsTransition(list[i - 1]) || !IsTransition(r) || !IsTransition(next)) continue;
      // Only where r ends at radius 0 and the next starts at 0 does a straight bridge the gap from
      // r's end point to next's start point.
      if (!IsZero(r->EndRadius()->Get()) || !IsZero(next->StartRadius()->Get())) continue;
      auto* straight = new CqPolyElement();
      straight->StartPoint(r->EndPoint());
      straight->EndPoint(next->StartPoint());
      straight->CalcLength(1);
      elements->Insert(straight, static_cast<int>(i) + 1);
      list.insert(list.begin() + static_cast<long>(i) + 1, straight);
      inserted = true;
      // Skips the inserted straight.
      ++i;
    }
    if (inserted) elements->ResetElemNumbers(1, 1, 0);
  }

  // Extensions at both ends where the alignment ends in a transition.
  double g = kExtension;
  const int pointCount = Antall();
  for (int pass = 1; pass <= 2; ++pass) {
    CqPolyElement* q = pass == 1 ? elements->HeadElem() : elements->TailElem();
    if (q == nullptr) return 0;
    if (!IsTransition(q)) continue;
    if (pointCount < 2) continue;
    // The first two measured points, or the last two.
    auto* p1 = static_cast<CqSporopPoint*>(GetIndex(pass == 1 ? 0 : pointCount - 2));
    auto* p2 = static_cast<CqSporopPoint*>(GetIndex(pass == 1 ? 1 : pointCount - 1));
    if (p1 == nullptr || p2 == nullptr) continue;
    auto* n = new TierTabElementSporop();
    const double rOut = pass == 1 ? q->StartRadius()->Get() : q->EndRadius()->Get();
    const double rIn = pass == 1 ? q->EndRadius()->Get() : q->StartRadius()->Get();
    // An arc extension when the outer radius is not 0 and the inner one is 0 or at least as large;
    // otherwise a straight extension, and the transition's outer end is set to radius 0.
    if (!IsZero(rOut) && (IsZero(rIn) || std::fabs(rIn) >= std::fabs(rOut))) {
      B_Arc arc;
      DT_Double radius(rOut);
      DT_Punkt a(p1), b(p2);
      // The arc through the two measured points with the outer radius.
      arc.InitFromChordAndRadius(&a, &b, &radius, 1);
      const double c = std::fabs(rOut);
      // Example: radius 40 turns 10/40 = 0.25, within pi/8; radius 20 would turn 0.5, so g becomes
      // 20 * pi/8 (about 7.85 m) and the turn is pi/8.
      if (g / c > kLargestExtensionAngle) g = c * kPi * 0.125;
      const double turn = rOut <= -kTolerance ? -g / c : g / c;
      if (pass == 1) {
        // The chord's start becomes the extension's end, and its start is rotated turn radians
        // from it around the centre, so the extension leads into the first point.
        const double angle = arc.StartAngle()->Get() + turn;
        arc.EndPoint()->Init(arc.StartPoint());
        arc.StartPoint()->InitPolar(angle, c, arc.Center()->Get());
      } else {
        const double angle = arc.EndAngle()->Get() - turn;
        arc.StartPoint()->Init(arc.EndPoint());
        arc.EndPoint()->InitPolar(angle, c, arc.Center()->Get());
      }
      n->StartPoint(arc.StartPoint());
      n->EndPoint(arc.EndPoint());
      SetRadius(n->StartRadius(), rOut);
      SetRadius(n->EndRadius(), rOut);
    } else {
      DT_Punkt far;
      if (pass == 1) {
        // g metres back against the first point's direction, so the straight ends at the first
        // point.
        far.InitPolar(p1->direction + kPi, g, p1->Get());
        n->StartPoint(&far);
        n->EndPoint(p1);
        SetRadius(q->StartRadius(), 0.0);
      } else {
        far.InitPolar(p2->direction, g, p2->Get());
        n->StartPoint(p2);
        n->EndPoint(&far);
        SetRadius(q->EndRadius(), 0.0);
      }
    }
    // Each extension is put at the head or appended and numbered at once, before the tail is read
    // in the second pass.
    survey::ComputeLength(n, 1);
    if (pass == 1)
      elements->Insert(n, 0);
    else
      elements->AddElement(n);
    elements->ResetElemNumbers(1, 1, 0);
  }

  // Arcs that cut the line of the straight they meet through a transition
  // are made smaller.
  bool shifted = false;
  // Taken after the inserts, so the extensions are included.
  std::vector<CqPolyElement*> list = survey::ElementsOf(elements);
  for (size_t i = 0; i + 2 < list.size(); ++i) {
    CqPolyElement* q = list[i];
    CqPolyElement* r = list[i + 1];
    CqPolyElement* s = list[i + 2];
    if (!IsTransition(r)) continue;
    CqPolyElement* straight = nullptr;
    CqPolyElement* arc = nullptr;
    if (IsStraight(q) && IsArc(s)) {
      straight = q;
      arc = s;
    } else if (IsArc(q) && IsStraight(s)) {
      straight = s;
      arc = q;
    } else {
      continue;
    }
    // Both elements have x and y swapped for the geometry and swapped back at the end of the step,
    // even when no centre is found.
    straight->ByttXogYKoordinater();
    arc->ByttXogYKoordinater();
    B_Linje line(straight->StartPoint(), straight->EndPoint());
    DT_Punkt centre;
    if (arc->ArcCenter(&centre) != 0) {
      // Distance from the arc's centre to the straight's line.
      const double d = line.DistTo3DLine(centre)->Get();
      const double radius = arc->StartRadius()->Get();
      if (std::fabs(radius) > std::fabs(d)) {
        const double l = r->Length()->Get();
        // l squared over 24 times the radius is a transition's shift. Example: radius 500, d 498
        // and l 60 give v = 0.3 + 2 = 2.3, so the radius becomes 497.7, which is 0.3 inside the
        // line.
        const double v = l * l / (std::fabs(radius) * 24.0) + std::fabs(radius) - std::fabs(d);
        const double moved = radius < 0.0 ? radius + v : radius - v;
        SetRadius(arc->StartRadius(), moved);
        SetRadius(arc->EndRadius(), moved);
        // The ends keep their angles from the unchanged centre and move in to the new radius.
        for (DT_Punkt* p : {arc->StartPoint(), arc->EndPoint()}) {
          const double angle = centre.AngleTo(p, 0)->Get();
          p->InitPolar(angle, std::fabs(moved), centre.Get());
        }
        shifted = true;
      }
    }
    straight->ByttXogYKoordinater();
    arc->ByttXogYKoordinater();
  }
  if (shifted) {
    // A transition's end takes the next element's start radius; otherwise a transition that
    // follows takes the end radius of the element before it.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      CqPolyElement* q = list[i];
      CqPolyElement* r = list[i + 1];
      if (IsTransition(q))
        SetRadius(q->EndRadius(), r->StartRadius()->Get());
      else if (IsTransition(r))
        SetRadius(r->StartRadius(), q->EndRadius()->Get());
    }
  }
  return 1;
}
