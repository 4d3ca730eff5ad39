// The fixed points of the plan (where elements meet) and of the profile
// (tangent points and vertices of the vertical curves).
#include <cmath>

#include <analysis/TraceDebugOut.h>
#include <base/B_Linje.h>
#include <geometry/C_Arc.h>
#include <platform/numfmt.h>

#include "CqLofteWrite.h"

namespace {

// Cant is read this far from a fixed point, on the side of the straight or arc next to it rather
// than inside a transition: the first OB reads it before the transition starts, the last OE after
// it ends, and a KP just after its own station.
constexpr double kCantOffset = 0.5;
// The grade is scaled to per mille: a line rising 0.5 m over 100 m gives 5.
constexpr double kPerMille = 1000.0;

// Lik is nonzero when the value equals zero within machine::kZeroTolerance.
bool IsZero(DT_Double* value) { return value->Lik(0.0, machine::kZeroTolerance) != 0; }

bool IsStraightOrArc(CqPolyElement* e) {
  const int type = e->ElementType();
  return type == CqPolyElement::kStraight || type == CqPolyElement::kArc;
}

// The grade of the line from one vertex to another, per mille.
double Grade(DT_Punkt* from, DT_Punkt* to) {
  B_Linje line(from, to);
  return line.StigningsTall(kPerMille, 1)->Get();
}

}  // namespace

// Walks the reference line with a window of three elements (previous, active, next). It adds KP at
// the alignment's ends and at straight-arc junctions, FKP where two arcs meet, OB and OE at the
// ends of a transition between straights or arcs, and OE, FOB, OE where two transitions meet. Each
// point carries its radius, coordinate, cant and, where known, height. It returns 1 even without a
// reference line.
int CqLofteWrite::BeregnFastpunkter() {
  if (m_cantStore == nullptr) InitHorData();
  TraceDebugOut("\n[CqLofteWrite::BeregnFastpunkter] OB, OE, FOB, KP, FKP...");
  if (m_refLine == nullptr) return 1;
  CqPolyElement* first = m_refLine->ActivateHead();
  CqPolyElement* previous = first;
  // The list's own cursor drives the window: each ActivateNext moves it one element on, so the
  // walk changes the cursor until it is reset at the end.
  CqPolyElement* active = previous ? m_refLine->ActivateNext() : nullptr;
  CqPolyElement* next = active ? m_refLine->ActivateNext() : nullptr;

  // A point at a station of an element: its radius and coordinate, the cant
  // asked at cantStation and the height at its own station.
  auto add = [&](const char* name, double station, double radius, DT_Punkt* at,
                 double cantStation) {
    CqTrackElement* p = AddFixedPoint(name, station);
    DT_Double r(radius);
    p->HorizontalRadius(&r);
    p->Coordinate(at);
    DT_Double cant(CantAt(cantStation));
    p->Cant(&cant);
    // A point keeps its own height when HeightAt finds none at its station.
    double height = 0.0;
    if (HeightAt(station, &height)) {
      DT_Double h(height);
      p->VerticalHeight(&h);
    }
    return p;
  };
  auto setLength = [](CqTrackElement* p, CqPolyElement* e) { p->LengthOfElement(e->Length()); };

  while (previous != nullptr && active != nullptr) {
    const int typeP = previous->ElementType();
    const int typeA = active->ElementType();
    // Only the first pass has previous equal to first, so a start KP is written once, and only
    // when the alignment opens with a straight or an arc.
    if (previous == first && IsStraightOrArc(previous)) {
      const double s = previous->StartSTA()->Get();
      add("KP", s, previous->StartRadius()->Get(), previous->StartPoint(), s + kCantOffset);
    }
    const char* junction = nullptr;
    // A straight meeting a straight gets no point, and a transition's ends are handled below.
    if (typeA == CqPolyElement::kArc && typeP == CqPolyElement::kArc)
      junction = "FKP";
    else if ((typeA == CqPolyElement::kStraight && typeP == CqPolyElement::kArc) ||
             (typeA == CqPolyElement::kArc && typeP == CqPolyElement::kStraight))
      junction = "KP";
    if (junction != nullptr) {
      const double s = active->StartSTA()->Get();
      add(junction, s, active->StartRadius()->Get(), active->StartPoint(), s + kCantOffset);
    }
    // Example: previous arc R 800, next arc R 300 gives rising (300 < 800), so the start is OB.
    // Previous arc R 300, next straight (radius 0) gives not rising, so the end towards the
    // straight is OB. Both points take the transition's length.
    if (next != nullptr && typeA == CqPolyElement::kTransition && IsStraightOrArc(previous) &&
        IsStraightOrArc(next)) {
      // The transition's end towards the straight or the wider curve is its
      // start (OB).
      const bool rising =
          (std::fabs(next->StartRadius()->Get()) < std::fabs(previous->EndRadius()->Get()) &&
           !IsZero(next->StartRadius())) ||
          IsZero(previous->EndRadius());
      CqTrackElement* p =
          add(rising ? "OB" : "OE", previous->EndSTA()->Get(), previous->EndRadius()->Get(),
              previous->EndPoint(), active->StartSTA()->Get() - kCantOffset);
      setLength(p, active);
      p = add(rising ? "OE" : "OB", next->StartSTA()->Get(), next->StartRadius()->Get(),
              next->StartPoint(), active->EndSTA()->Get() + kCantOffset);
      setLength(p, active);
    } else if (typeA == CqPolyElement::kTransition && typeP == CqPolyElement::kTransition) {
      const double s0 = previous->StartSTA()->Get();
      CqTrackElement* p =
          add("OE", s0, previous->StartRadius()->Get(), previous->StartPoint(), s0 - kCantOffset);
      setLength(p, previous);
      const double s1 = active->StartSTA()->Get();
      p = add("FOB", s1, 0.0, active->StartPoint(), s1);
      setLength(p, active);
      const double s2 = active->EndSTA()->Get();
      p = add("OE", s2, active->EndRadius()->Get(), active->EndPoint(), s2 + kCantOffset);
      setLength(p, active);
    }
    previous = active;
    active = next;
    next = active ? m_refLine->ActivateNext() : nullptr;
    // After the last element, active is null and the loop ends. A closing KP is added first when
    // the alignment ends with a straight or an arc.
    if (active == nullptr && IsStraightOrArc(previous)) {
      const double s = previous->EndSTA()->Get();
      add("KP", s, previous->EndRadius()->Get(), previous->EndPoint(), s + kCantOffset);
    }
  }
  // Puts the cursor back on the head for any later walk of the reference line.
  m_refLine->ActivateHead();
  return 1;
}

// Each profile vertex holds station, height and vertical radius in its three coordinates. Every
// inner vertex forms a vertical arc with its neighbours, and points inside the section become SE
// points at the tangent points and HBP or LBP at the vertex, each with a row in m_vertRows.
int CqLofteWrite::BeregnVertFastpunkter() {
  if (m_profile == nullptr || m_profile->Antall() < 3) return 1;
  // Plan positions come from a copy of the alignment in the calculation
  // state (transitions as arcs, x and y exchanged) and are written back in
  // the alignment's own axes.
  CqPolyLine plan(1);
  if (m_refLine != nullptr) {
    plan.Copy(m_refLine, static_cast<CqPolyElement*>(nullptr), nullptr, 0);
    plan.TransCurves2Arcs();
    plan.SubstituteXYCoord();
  }
  // The coordinate is left unset when there is no reference line or the station is not on the
  // plan. Exchanging the axes back writes the point in the alignment's own x and y.
  auto planPosition = [&](double station, DT_Punkt* out) {
    DT_Punkt at(0.0, 0.0, 0.0);
    DT_Double direction(0.0);
    DT_Double s(station);
    if (plan.GetCount() == 0 || !plan.PosAtStation(&at, &direction, &s, nullptr, nullptr, 0))
      return false;
    out->Init(at[1], at[0], 0.0);
    return true;
  };
  auto addVertical = [&](const char* name, double station, double grade, double height,
                         double radius) {
    CqTrackElement* p = AddFixedPoint(name, station);
    DT_Double g(grade), h(height), r(radius);
    p->VerticalIncline(&g);
    p->VerticalHeight(&h);
    p->VerticalRadius(&r);
    DT_Punkt at(0.0, 0.0, 0.0);
    if (planPosition(station, &at)) p->Coordinate(&at);
    return p;
  };

  const int count = m_profile->Antall();
  // The first and last vertices only end grades: with 4 vertices, arcs are built at indices 1 and
  // 2.
  for (int i = 1; i + 1 < count; ++i) {
    DT_Punkt* before = static_cast<DT_Punkt*>(m_profile->GetIndex(i - 1));
    DT_Punkt* vertex = static_cast<DT_Punkt*>(m_profile->GetIndex(i));
    DT_Punkt* after = static_cast<DT_Punkt*>(m_profile->GetIndex(i + 1));
    // The arc is built in the station-height plane, so z is dropped.
    DT_Punkt b((*before)[0], (*before)[1], 0.0);
    DT_Punkt v((*vertex)[0], (*vertex)[1], 0.0);
    DT_Punkt f((*after)[0], (*after)[1], 0.0);
    const double radius = (*vertex)[2];
    C_Arc arc(nullptr);
    arc.StartPoint(&b);
    arc.IntersectionPoint(&v);
    arc.EndPoint(&f);
    DT_Double r(radius);
    arc.Radius(&r);
    const double gradeIn = Grade(&b, &v);
    const double gradeOut = Grade(&v, &f);
    const DT_Punkt t1(arc.StartTangentPoint());
    const DT_Punkt t2(arc.EndTangentPoint());
    if (InSection(t1[0])) {
      addVertical("SE", t1[0], gradeIn, t1[1], radius);
      m_vertRows.LeggTilStreng(platform::FormatString("\n%.3f@%.2f@0@0@", t1[1], gradeIn).c_str());
    }
    // A vertex outside the section writes neither itself nor its closing SE point, even when that
    // tangent point lies inside.
    if (!InSection(v[0])) continue;
    CqTrackElement* p =
        addVertical(gradeOut < gradeIn ? "HBP" : "LBP", v[0], gradeOut, v[1], radius);
    p->VerticalTangentHeight(arc.ExternalDistance());
    p->VerticalTangentLength(arc.TangentLength());
    // Fields: vertex height, then radius, tangent length and the vertex's height above the first
    // tangent point, all rounded to whole numbers.
    m_vertRows.LeggTilStreng(platform::FormatString("\n%.3f@%.0f@%.0f@%.0f@", v[1], radius,
                                                    arc.TangentLength()->Get(), v[1] - t1[1])
                                 .c_str());
    if (InSection(t2[0])) {
      addVertical("SE", t2[0], gradeOut, t2[1], radius);
      m_vertRows.LeggTilStreng(platform::FormatString("\n%.3f@%.2f@0@0@", t2[1], gradeOut).c_str());
    }
  }
  return 1;
}
