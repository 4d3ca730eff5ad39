// Transitions in an alignment: switching between the map state (clothoid
// elements) and the calculation state (arc pieces, x and y exchanged), the
// parameters of new transitions and their insertion into gaps.
#include <cmath>
#include <vector>

#include <base/B_Linje.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <geometry/CqTransElement.h>

#include "GeoInternal.h"

using namespace geometry;

namespace {

// Neighbours further apart than this in plan get a transition between them.
constexpr double kGap = 0.001;
// Marks that no element number has been seen yet in the merge.
constexpr int kNoNumber = -999;

CqPolyElement* Elem(HovedObjekt* payload) { return static_cast<CqPolyElement*>(payload); }

// A base-element copy that takes over the private object the old element
// owned, so that deleting the old element does not free it under the copy.
CqPolyElement* HandOver(CqPolyElement* old) {
  auto* copy = new CqPolyElement();
  copy->Init(old);
  // Ownership moves only when the copy holds a private object and the old element was set to free
  // it; otherwise the flags stay as they are.
  if (copy->PrivateData() && old->AutoDeletePrivData() == 1) {
    copy->AutoDeletePrivData(1);
    old->AutoDeletePrivData(0);
  }
  return copy;
}

// Moves every element of the line into a temporary owning list, which
// deletes them when the rebuilt line no longer needs them.
void TakeElements(CqPolyLine* line, CqPolyLine* old) {
  // Each element is appended to old before this line's list is emptied without deleting, so old is
  // the only list holding them.
  for (HovedObjekt* e = line->AktiverForste(); e; e = line->AktiverNeste()) old->LeggTil(e);
  line->SlettAlleIListen(0);
}

// Every transition becomes its arc pieces (exchanged into the calculation
// frame with exchange), every other element a base-element copy.
void ToArcs(CqPolyLine* line, bool exchange) {
  CqPolyLine old(1);
  TakeElements(line, &old);
  for (HovedObjekt* node = old.AktiverForste(); node; node = old.AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    // A transition goes through a transition-class work copy whose AddArcs2PolyLine appends the
    // pieces; only the pieces appended from index before onwards are exchanged.
    if (e->ElementType() == CqPolyElement::kTransition) {
      CqTransElement work;
      work.Init(e);
      const int before = line->GetCount();
      if (work.AddArcs2PolyLine(line)) {
        if (exchange && line->GetCount() > before)
          for (HovedObjekt* p = line->DT_Nodeliste::GetIndex(before); p; p = line->AktiverNeste())
            Elem(p)->SubstituteXYCoord();
        // If AddArcs2PolyLine fails, the transition falls through and is kept as a base-element
        // copy.
        continue;
      }
    }
    // Every element here is rebuilt as a new base-class object; the old objects are freed together
    // with old.
    CqPolyElement* copy = HandOver(e);
    if (exchange) copy->SubstituteXYCoord();
    line->AddElement(copy);
  }
}

}  // namespace

int CqPolyLine::MapCoord(int state, int convert) {
  // A state other than 0 or 1 only reads the current state, and without convert the state is set
  // while the elements stay as they are.
  if (state != 0 && state != 1) return m_mapCoord;
  m_mapCoord = state;
  if (!convert) return m_mapCoord;
  // State 0 splits transitions into exchanged pieces; state 1 first exchanges every element back
  // and then merges the pieces into transitions.
  if (state == 0) {
    ToArcs(this, true);
  } else {
    for (HovedObjekt* e = AktiverForste(); e; e = AktiverNeste()) Elem(e)->SubstituteXYCoord();
    Arcs2TransCurves();
  }
  return m_mapCoord;
}

int CqPolyLine::TransCurves2Arcs() {
  ToArcs(this, false);
  return 1;
}

// A run of parameter-arc pieces with one number becomes a single element: a copy of the first
// piece whose radii come from that piece's transition radii, extended to the last piece's end
// point and station, with its length taken from its stations.
int CqPolyLine::Arcs2TransCurves() {
  CqPolyLine old(1);
  TakeElements(this, &old);
  CqPolyElement* merged = nullptr;
  int lastNumber = kNoNumber;
  const DT_Double zero(0.0);
  for (HovedObjekt* node = old.AktiverForste(); node; node = old.AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    const bool piece = e->ElementType() == CqPolyElement::kParameterArc;
    // The piece continues the run, so merged takes its end; the test below then sees the same
    // number and adds nothing.
    if (piece && merged && e->ElementNumber() == lastNumber) {
      merged->EndPoint(e->EndPoint());
      merged->EndSTA(e->EndSTA());
      const DT_Double length(merged->EndSTA()->Get() - merged->StartSTA()->Get());
      merged->Length(&length);
    }
    if (piece) {
      // A new number starts a run: the copy takes the piece's transition radii as its own radii
      // and its transition radii are cleared.
      if (e->ElementNumber() != lastNumber) {
        lastNumber = e->ElementNumber();
        merged = HandOver(e);
        merged->StartRadius(e->TransStartRadius());
        merged->EndRadius(e->TransEndRadius());
        merged->TransStartRadius(&zero);
        merged->TransEndRadius(&zero);
        AddElement(merged);
      }
    } else {
      // Any other element ends the run, so a later piece with the same number starts a new merged
      // element.
      merged = nullptr;
      AddElement(HandOver(e));
      lastNumber = e->ElementNumber();
    }
  }
  return 1;
}

int CqPolyLine::Klotoider2Buer() { return TransCurves2Arcs(); }
int CqPolyLine::Buer2Klotoider() { return Arcs2TransCurves(); }

// The search stops at the first hit. A transition counts, or with smallParameterOnly only one
// whose parameter is at most 1 within kTol, and a piece counts only with withPieces. The active
// element is restored afterwards.
int CqPolyLine::PLineWithTransCurves(int smallParameterOnly, int withPieces) {
  if (Antall() == 0) return ErrorKode(1);
  CqPolyElement* active = Elem(Aktiv());
  int hit = 0;
  for (HovedObjekt* node = AktiverForste(); node && !hit; node = AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    const int type = e->ElementType();
    if (type == CqPolyElement::kTransition)
      hit = !smallParameterOnly || MindreEllerLik(e->TransParameter()->Get(), 1.0, kTol);
    else if (type == CqPolyElement::kParameterArc)
      hit = withPieces != 0;
  }
  ActivateElem(active);
  return hit ? 1 : 0;
}

int CqPolyLine::TransCurveBetween(DT_Double* from, DT_Double* to) {
  if (Antall() == 0) return ErrorKode(1);
  CqPolyElement* first = Elem(Forste());
  CqPolyElement* last = Elem(Siste());
  if (!first || !last) return ErrorKode(-1);
  // Missing stations default to the alignment's ends, equal stations give code 2, and the stations
  // are ordered.
  double s1 = from ? from->Get() : first->StartSTA()->Get();
  double s2 = to ? to->Get() : last->EndSTA()->Get();
  if (Lik(s1, s2, kTol)) return ErrorKode(2);
  if (StorreEnn(s1, s2, kTol)) std::swap(s1, s2);
  DT_Double start(s1), end(s2);
  // The end element is looked up first because each ActivateElem moves the active element, and the
  // walk must start from the start element.
  CqPolyElement* endElement = ActivateElem(&end);
  CqPolyElement* e = ActivateElem(&start);
  if (!e) e = ActivateHead();
  // Returns 1 at the first transition or piece met up to and including the end element. Reaching
  // the end element without one gives code 2, and running off the list gives 0.
  for (; e; e = ActivateNext()) {
    const int type = e->ElementType();
    if (type == CqPolyElement::kTransition || type == CqPolyElement::kParameterArc) return 1;
    if (e == endElement) return ErrorKode(2);
  }
  return 0;
}

int CqPolyLine::TransCurveBetween(double from, double to) {
  DT_Double f(from), t(to);
  return TransCurveBetween(&f, &t);
}

int CqPolyLine::CalcTransCurveParam(DT_Double* a, double r1, double r2) {
  if (!a) return ErrorKode(-1);
  CqTransCurveOk rules;
  // The band value goes out first, also when the radii turn out to be of
  // opposite sense.
  double band = 0.0;
  // MinParameter is asked with 0 and the difference of the radii's sizes; that value is stored in
  // a before the real radii are tried.
  rules.MinParameter(0.0, std::fabs(std::fabs(r2) - std::fabs(r1)), &band);
  a->Init(band);
  double parameter = band;
  // If the real radii are refused, a keeps the band value and code 1 is returned.
  if (!rules.MinParameter(r1, r2, &parameter)) return ErrorKode(1);
  a->Init(parameter);
  return 1;
}

int CqPolyLine::CalcTurningTransCurveParam(double a, double b, DT_Double* factor,
                                           DT_Double* reciprocal) {
  // q = sqrt(|a|/|b|), or 0 when b is near zero, and the reciprocal is 0 when q is near zero.
  // Example: a 400 and b 100 give q 2 and reciprocal 0.5.
  const double q = Lik(b, 0.0, 1e-6) ? 0.0 : std::sqrt(std::fabs(a) / std::fabs(b));
  if (factor) factor->Init(q);
  if (reciprocal) reciprocal->Init(Lik(q, 0.0, 1e-6) ? 0.0 : 1.0 / q);
  return 1;
}

int CqPolyLine::InitTransitionElement(CqPolyElement* previous, CqPolyElement* next,
                                      CqPolyElement* transition, CqPolyElement* second) {
  if (!previous || !next || !transition) return ErrorKode(-1);
  // Neither neighbour may itself be a transition; that case gives code 1.
  if (previous->ElementType() == CqPolyElement::kTransition ||
      next->ElementType() == CqPolyElement::kTransition)
    return ErrorKode(1);
  CqPolyElement zero;
  transition->Init(&zero);
  transition->StartPoint(previous->EndPoint());
  transition->StartRadius(previous->EndRadius());
  const double r1 = previous->EndRadius()->Get(), r2 = next->StartRadius()->Get();
  // Only radii of opposite sign count as a reverse curve; a zero radius on either side gives one
  // transition from previous's end to next's start, and the result is 1.
  const bool reverse = (r1 < 0.0 && r2 > 0.0) || (r1 > 0.0 && r2 < 0.0);
  if (!reverse) {
    DT_Double a(0.0);
    CalcTransCurveParam(&a, r1, r2);
    transition->EndPoint(next->StartPoint());
    transition->EndRadius(next->StartRadius());
    transition->TransParameter(&a);
    transition->TransParam2Length();
    return 1;
  }
  // For a reverse curve, second is required. Only the outer ends and the two parameters are set,
  // and the result is 2.
  if (!second) return ErrorKode(-2);
  DT_Double f(0.0), g(0.0);
  CalcTurningTransCurveParam(r1, r2, &f, &g);
  second->Init(&zero);
  second->EndPoint(next->StartPoint());
  second->EndRadius(next->StartRadius());
  transition->TransParameter(&f);
  second->TransParameter(&g);
  return 2;
}

int CqPolyLine::InsertTransitionCurves() {
  if (Antall() < 2) return ErrorKode(1);
  std::vector<CqPolyElement*> original;
  // The neighbours come from a snapshot of the list, so an inserted transition is never paired
  // itself.
  for (HovedObjekt* e = AktiverForste(); e; e = AktiverNeste()) original.push_back(Elem(e));
  const int firstNumber = original[0]->ElementNumber();
  std::vector<CqPolyElement*> inserted;
  for (size_t i = 0; i + 1 < original.size(); ++i) {
    CqPolyElement* previous = original[i];
    CqPolyElement* next = original[i + 1];
    DT_Double gap(0.0);
    previous->EndPoint()->AvstandTil(next->StartPoint(), 1, &gap);
    // Neighbours that touch within kGap are left alone.
    if (!(gap.Get() > kGap)) continue;
    CqTransElement t1, t2;
    // A reverse curve gives two transitions whose meeting point is not
    // known: such a pair is left out, as a failing pair is.
    if (InitTransitionElement(previous, next, &t1, &t2) != 1) continue;
    auto* element = new CqTransElement();
    element->Init(&t1);
    // The new element is inserted at next's index; when the insertion fails, the element is freed
    // and the pair skipped.
    ActivateElem(next);
    if (Insert(element, Index()) == 0) {
      delete element;
      continue;
    }
    inserted.push_back(element);
  }
  // With no insertion, the result is 0 and neither the numbers nor the changed flag are touched.
  if (inserted.empty()) return 0;
  Changed(1);
  // Renumbering after all insertions gives the new elements the numbers that the message lists.
  ResetElemNumbers(firstNumber, 1, 0);
  const int count = static_cast<int>(inserted.size());
  Printf(GetTekstNr(72375,
                    "\nP\xE5 grunn av diskontiuitet er %d klotoide(r) satt inn i tiertabellen."),
         count);
  Printf("%s", count > 1 ? GetTekstNr(72376, "\nDisse klotoidene er satt inn som element nr. ")
                         : GetTekstNr(72377, "\nDenne klotoiden er satt inn som element nr. "));
  for (int i = 0; i < count; ++i) {
    // The numbers are joined with commas, and text 72378 goes before the last one.
    if (i > 0) Printf("%s", i == count - 1 ? GetTekstNr(72378, " og ") : ", ");
    Printf("%d", inserted[i]->ElementNumber());
  }
  return count;
}
