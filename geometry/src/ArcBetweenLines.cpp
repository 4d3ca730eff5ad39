// Arcs of one radius fitted into the corners between straights.
#include <base/geomhelp.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>

namespace {
constexpr double kTol = 1e-9;
}  // namespace

// Walks each pair of neighbouring elements. Where two straights meet at a real bend, it fits a
// C_Arc of the given radius into the corner, trims both straights to the arc's tangent points and
// inserts the arc element between them. Returns 1 when at least one arc went in, 0 otherwise.
int CqPolyLine::InsertArcBetweenLines(double radius) {
  CqPolyElement* first = ActivateHead();
  CqPolyElement* second = ActivateNext();
  int inserted = 0;
  while (first && second) {
    if (first->ElementType() == CqPolyElement::kStraight &&
        second->ElementType() == CqPolyElement::kStraight) {
      // This is the signed distance of the second straight's end from the first straight's line;
      // near zero means the straights are in line and no arc fits.
      const double side =
          geomhelp::SignedDist3D(first->StartPoint()->Get(), first->EndPoint()->Get(),
                                 second->EndPoint()->Get(), nullptr, nullptr);
      const int i = Index();
      if (!geomhelp::Lik(side, 0.0, kTol) && i > 0) {
        C_Arc arc;
        arc.StartPoint(first->StartPoint());
        arc.IntersectionPoint(first->EndPoint());
        arc.EndPoint(second->EndPoint());
        DT_Double r(radius);
        arc.Radius(&r);
        // A tangent longer than either straight would move a straight's end
        // past its start: such a corner keeps its shape.
        const double tangent = arc.TangentLength()->Get();
        const double before =
            geomhelp::Dist3D(first->StartPoint()->Get(), first->EndPoint()->Get());
        const double after =
            geomhelp::Dist3D(second->StartPoint()->Get(), second->EndPoint()->Get());
        if (!geomhelp::StorreEnn(tangent, before, kTol) &&
            !geomhelp::StorreEnn(tangent, after, kTol)) {
          auto* e = new CqPolyElement();
          DT_Double signedRadius(arc.Radius()->Get());
          e->StartRadius(&signedRadius);
          e->EndRadius(&signedRadius);
          // The arc's tangent points become the new element's ends and also the straights' shared
          // ends, so the chain stays continuous.
          e->StartPoint(arc.StartTangentPoint());
          e->EndPoint(arc.EndTangentPoint());
          DT_Double length(arc.Length()->Get());
          e->Length(&length);
          first->EndPoint(e->StartPoint());
          second->StartPoint(e->EndPoint());
          first->CalcLength(1);
          second->CalcLength(1);
          Insert(e, i);
          inserted = 1;
          // Insert shifts the second straight to i + 1. Reactivating it lets ActivateNext continue
          // after it, and the second straight becomes the first of the next pair.
          ActivateIndex(i + 1, 0);
        }
      }
    }
    first = second;
    second = ActivateNext();
  }
  // Element numbers and stations are reset only once, after all insertions.
  if (inserted) {
    Changed(1);
    ResetElemNumbers(1, 1, 0);
    ResetSTA(nullptr, 1, 1);
  }
  return inserted;
}
