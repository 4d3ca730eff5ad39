// The survey's vertical profile to and from straight and arc elements.
#include <cmath>
#include <vector>

#include <base/B_Linje2.h>
#include <base/CqBasicAPI.h>
#include <base/geomhelp.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/VerticalCurves.h>

namespace {

constexpr double kTolerance = 1e-9;

// The copy keeps the station and height of at and puts the radius in the third coordinate; the
// caller adds it to a list with LeggTil.
DT_Punkt* NewVertex(const DT_Punkt* at, double radius) {
  return new DT_Punkt((*at)[0], (*at)[1], radius);
}

}  // namespace

// Clears the list and turns the elements into vertices, skipping any of no length; returns 0 for a
// null or empty list or one whose elements all have no length, and leaves the list empty then.
int QS_LinjePaalegg2::BuildFromVertical(DT_Nodeliste* elements, int parabolic) {
  SlettAlleIListen(1);
  if (elements == nullptr || elements->Antall() == 0) return 0;
  std::vector<CqPolyElement*> e;
  for (HovedObjekt* h = elements->AktiverForste(); h != nullptr; h = elements->AktiverNeste())
    e.push_back(static_cast<CqPolyElement*>(h));
  auto noLength = [](CqPolyElement* x) {
    return geomhelp::Lik(x->Length()->Get(), 0.0, kTolerance);
  };
  std::size_t f = 0;
  while (f < e.size() && noLength(e[f])) ++f;
  if (f == e.size()) return 0;
  // p the vertex before c, c the current vertex, n the one after it.
  DT_Punkt* p = NewVertex(e[f]->StartPoint(), 0.0);
  LeggTil(p);
  DT_Punkt* c = NewVertex(e[f]->EndPoint(), 0.0);
  LeggTil(c);
  DT_Punkt* n = nullptr;
  // A first straight is used up by the two vertices above; a first arc is read again in the loop,
  // so c moves to its intersection point and takes its radius.
  const std::size_t from = e[f]->ElementType() == CqPolyElement::kStraight ? f + 1 : f;
  for (std::size_t i = from; i < e.size(); ++i) {
    CqPolyElement* q = e[i];
    if (noLength(q)) continue;
    const int type = q->ElementType();
    bool advanced = false;
    if (type == CqPolyElement::kStraight) {
      if (c != nullptr && p != nullptr) {
        if (geomhelp::Lik((*p)[2], 0.0, kTolerance) || n == c) {
          n = NewVertex(q->EndPoint(), 0.0);
          LeggTil(n);
          advanced = true;
        } else {
          // A straight after a curve: the vertex moves on to its end, so a
          // second straight in a row starts a new vertex.
          (*c)[0] = (*q->EndPoint())[0];
          (*c)[1] = (*q->EndPoint())[1];
          n = c;
        }
      }
    } else if (type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) {
      C_Arc arc;
      // An arc that cannot be set up from the element adds no vertex and leaves p, c and n as they
      // were.
      if (arc.InitFromElement(q, 1) != 0 && c != nullptr) {
        DT_Punkt* vertex = arc.IntersectionPoint();
        double radius = std::fabs(arc.Radius()->Get());
        // For parabolic curves the radius comes from the tangents and the station difference of
        // the element's ends, not from the circle.
        if (parabolic != 0) {
          const double length = (*q->EndPoint())[0] - (*q->StartPoint())[0];
          radius =
              survey::RadiusFromTangents(arc.StartPoint(), vertex, arc.EndPoint(), length, nullptr);
        }
        c->Init((*vertex)[0], (*vertex)[1], radius);
        n = NewVertex(arc.EndTangentPoint(), 0.0);
        LeggTil(n);
        advanced = true;
      }
    }
    if (advanced) {
      p = c;
      c = n;
      n = nullptr;
    }
  }
  Sorter(1);
  return 1;
}

// Clears out and builds straights between the sorted vertices, with an arc at each vertex whose
// radius is not zero; returns 0 for a null out or fewer than two vertices.
int QS_LinjePaalegg2::CreateVerticalElements(CqPolyLine* out, int warn) {
  if (out == nullptr) return 0;
  out->SlettAlleIListen(1);
  if (Antall() <= 1) return 0;
  Sorter(1);
  std::vector<DT_Punkt*> v;
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste())
    v.push_back(static_cast<DT_Punkt*>(h));
  DT_Double startStation((*v[0])[0]);
  DT_Punkt a((*v[0])[0], (*v[0])[1], 0.0);
  DT_Punkt b((*v[1])[0], (*v[1])[1], 0.0);
  int number = 1;
  auto* s = new CqPolyElement();
  s->ElementNumber(number);
  s->StartPoint(&a);
  s->EndPoint(&b);
  s->CalcLength(1);
  out->AddElement(s);
  // a, b and c are vertices k - 1, k and k + 1 at height zero in their third coordinate, and s is
  // the last element made.
  for (std::size_t k = 1; k + 1 < v.size(); ++k) {
    DT_Punkt c((*v[k + 1])[0], (*v[k + 1])[1], 0.0);
    DT_Double radius((*v[k])[2]);
    if (!geomhelp::Lik(radius.Get(), 0.0, kTolerance)) {
      C_Arc arc;
      arc.StartPoint(&a);
      arc.IntersectionPoint(&b);
      arc.EndPoint(&c);
      B_Linje2 incoming(&a, &b);
      B_Linje outgoing(&b, &c);
      DT_Angle deflection(incoming.Vinkelforskjell(&outgoing, 0)->Get());
      arc.Deflection(&deflection);
      arc.Radius(&radius);
      // The elements take the radius as the arc gives it back, not the vertex's own value.
      radius.Init(arc.Radius()->Get());
      const double tangent = arc.TangentLength()->Get();
      CqPolyElement* curve = nullptr;
      // With equal lengths the arcs meet end to end; with a shorter straight they overlap, which
      // the warning below tells apart.
      if (s->ElementType() == CqPolyElement::kStraight &&
          s->Length()->MindreEllerLik(tangent, kTolerance)) {
        // The curve needs more than the straight before it: the straight
        // becomes the curve.
        curve = s;
        if (warn != 0) {
          std::string text = platform::FormatString("Warning: Element %d, Radius %f",
                                                    s->ElementNumber(), radius.Get());
          text += "\nAccording to the size of this radius,";
          text += "\nthe result will have consecutive arcs";
          if (s->Length()->MindreEnn(tangent, kTolerance)) {
            text += "\nwhich will create overlap.";
            text += "\nYou should decrease this radius, or the previous one.";
          } else {
            text += ".";
          }
          text += "\nIt will now be impossible to edit any vertical fixpoints.";
          text += "\nYou have to edit the angular poinst only.";
          // With no program name, or an empty one, the box is captioned "Message".
          const char* caption = API(nullptr)->API_ProgramName(nullptr);
          platform::MessageBox(text.c_str(), caption && caption[0] ? caption : "Message",
                               platform::MB_OK);
        }
      } else {
        curve = new CqPolyElement();
        curve->ElementNumber(++number);
        out->AddElement(curve);
      }
      curve->StartPoint(arc.StartTangentPoint());
      curve->EndPoint(arc.EndTangentPoint());
      curve->StartRadius(&radius);
      curve->EndRadius(&radius);
      curve->CalcLength(1);
      // A new arc cuts the straight before it back to the arc's start tangent point.
      if (curve != s) {
        s->EndPoint(curve->StartPoint());
        s->CalcLength(1);
      }
      s = curve;
    }
    auto* straight = new CqPolyElement();
    straight->ElementNumber(++number);
    // The straight runs from where the last element ends, an arc's end tangent point or the
    // previous vertex, to the next vertex.
    straight->StartPoint(s->EndPoint());
    straight->EndPoint(&c);
    straight->CalcLength(1);
    out->AddElement(straight);
    s = straight;
    a.Init(&b);
    b.Init(&c);
  }
  // The numbers given in the loop are replaced here, and the stations are counted on from the
  // first vertex's station.
  out->ResetElemNumbers(1, 1, 0);
  out->ResetSTA(&startStation, 1, 1);
  return 1;
}
