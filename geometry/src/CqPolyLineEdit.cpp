// Editing the element list of an alignment as a whole, and the heights of
// its element end points.
#include <cmath>
#include <new>
#include <vector>

#include <base/B_Linje.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>

#include "GeoInternal.h"

using namespace geometry;

namespace {

// Heights in the interpolation: an end point this near a range end belongs to it.
constexpr double kHeightRangeTol = 5e-4;
// The height at a range end is the element's start height this near its start.
constexpr double kHeightStartTol = 1e-4;

// The list stores its elements as HovedObjekt; every payload of an alignment is treated as a
// CqPolyElement, with no check of its class.
CqPolyElement* Elem(HovedObjekt* payload) { return static_cast<CqPolyElement*>(payload); }

// A piece is a transition-class element whose type is a parameter arc; a base-class element of
// that type does not count as one here.
bool IsPiece(CqPolyElement* e) {
  return e->ClassType() == CqTransElement::kClassType &&
         e->ElementType() == CqPolyElement::kParameterArc;
}

// A copy of the element of the class the editing rule asks for: transition
// pieces stay transition elements unless plain copies are asked for.
CqPolyElement* CopyOf(CqPolyElement* e, bool plain) {
  CqPolyElement* copy = (!plain && IsPiece(e)) ? new CqTransElement() : new CqPolyElement();
  copy->Init(e);
  return copy;
}

// A scratch element of the element's own class, so that copying values back
// and forth keeps a transition element's own members.
CqPolyElement* ScratchFor(CqPolyElement* e) {
  return e->ClassType() == CqTransElement::kClassType ? new CqTransElement() : new CqPolyElement();
}

// Gives the element new end points on its own line or circle.
void Reshape(CqPolyElement* e, DT_Punkt* start, DT_Punkt* end) {
  // The scratch element only serves the GetNewLength call, with e passed in as the element to
  // reshape, and it is freed right after.
  CqPolyElement* scratch = ScratchFor(e);
  scratch->GetNewLength(start, end, e);
  delete scratch;
}

// Wraps a plain number in a DT_Double so that setters taking a pointer can be called through a
// member pointer; the temporary lives only for the call.
void SetValue(DT_Double* (CqPolyElement::*member)(const DT_Double*), CqPolyElement* e, double v) {
  const DT_Double d(v);
  (e->*member)(&d);
}

// The clothoid radius of the transition at the cut: a scratch element with
// the remaining length computes it from the parameter.
double RadiusAtCut(CqPolyElement* h, double remaining, bool atStart) {
  // A local base element where only the length, the two radii and the parameter are set; the rest
  // keeps its default values.
  CqPolyElement scratch;
  SetValue(&CqPolyElement::Length, &scratch, remaining);
  scratch.StartRadius(h->TransStartRadius());
  scratch.EndRadius(h->TransEndRadius());
  scratch.TransParameter(h->TransParameter());
  // A start cut reads the start radius and an end cut reads the end radius; both converters get 0,
  // and the returned value is read at once.
  return (atStart ? scratch.TransParam2StartRadius(0) : scratch.TransParam2EndRadius(0))->Get();
}

// Shortens the first (atStart) or last element of the line so that it ends
// at the point of the station. A straight or an arc keeps its line or circle
// and the stations are re-chained; a transition keeps the stations of the
// alignment, takes the clothoid's radius at the cut, and every piece of it
// learns the transition's new end.
void CutElementAt(CqPolyLine* line, CqPolyElement* h, DT_Punkt* point, DT_Double* station,
                  bool atStart) {
  // A point that already lies on the end being cut, within kTol, leaves the element and the
  // stations untouched.
  if (point->Lik(atStart ? h->StartPoint() : h->EndPoint(), kTol, 1)) return;
  const int type = h->ElementType();
  DT_Punkt* newStart = atStart ? point : nullptr;
  DT_Punkt* newEnd = atStart ? nullptr : point;
  // Straights and arcs only need new geometry. ResetSTA then re-chains the stations: a start cut
  // passes the new start station, an end cut passes none, so stations run on from the existing
  // start.
  if (type != CqPolyElement::kTransition && type != CqPolyElement::kParameterArc) {
    Reshape(h, newStart, newEnd);
    line->ResetSTA(atStart ? station : nullptr, 1, 1);
    return;
  }
  // The run of elements from this end that share the element's number: the
  // pieces of its transition.
  const int number = h->ElementNumber();
  // Walks forward from the first element for a start cut, or back from the last for an end cut, as
  // long as the element number matches; it moves the line's active element as it goes.
  auto eachPiece = [&](auto visit) {
    for (HovedObjekt* e = atStart ? line->AktiverForste() : line->AktiverSiste();
         e && Elem(e)->ElementNumber() == number;
         e = atStart ? line->AktiverNeste() : line->AktiverForrige())
      visit(Elem(e));
  };
  // After the walk, farEnd holds the outer station of the last piece met. Example: pieces from 100
  // to 160 cut at the start at 120 give farEnd 160 and remaining |160 - 120| = 40.
  double farEnd = 0.0;
  eachPiece(
      [&](CqPolyElement* e) { farEnd = atStart ? e->EndSTA()->Get() : e->StartSTA()->Get(); });
  const double remaining = std::fabs(farEnd - station->Get());
  const double radius = RadiusAtCut(h, remaining, atStart);
  // Member pointers pick the start or end side once, so both branches below write the same side.
  const auto stationOf = atStart ? &CqPolyElement::StartSTA : &CqPolyElement::EndSTA;
  const auto transRadiusOf =
      atStart ? &CqPolyElement::TransStartRadius : &CqPolyElement::TransEndRadius;
  // A single transition element keeps its parameter. Its cut end gets the station, the point and
  // the new length, and the radius at the cut serves both as its radius and as its transition
  // radius.
  if (type == CqPolyElement::kTransition) {
    (h->*stationOf)(station);
    (atStart ? h->StartPoint(point) : h->EndPoint(point));
    SetValue(&CqPolyElement::Length, h, remaining);
    SetValue(atStart ? &CqPolyElement::StartRadius : &CqPolyElement::EndRadius, h, radius);
    SetValue(transRadiusOf, h, radius);
    return;
  }
  // For a parameter-arc piece, the cut piece is reshaped and gets the cut station. Then every
  // piece of the run takes the new transition radius at that end.
  Reshape(h, newStart, newEnd);
  (h->*stationOf)(station);
  eachPiece([&](CqPolyElement* e) {
    SetValue(transRadiusOf, e, radius);
    // Base-class pieces have no transition end point or station to update; only their radius was
    // set.
    if (e->ClassType() != CqTransElement::kClassType) return;
    auto* t = static_cast<CqTransElement*>(e);
    (atStart ? t->TransStartPoint(point) : t->TransEndPoint(point));
    (atStart ? t->TransStartSTA(station) : t->TransEndSTA(station));
  });
}

}  // namespace

// --- adding, merging, copying

int CqPolyLine::Add(CqPolyLine* other, int move) {
  // A null source is an error.
  if (!other) return ErrorKode(-1);
  // Moving an alignment into itself would unlink every element it holds.
  if (move && other == this) return ErrorKode(-1);
  // An empty source adds nothing and counts as success.
  if (other->Antall() == 0) return 1;
  const int count = other->Antall();
  HovedObjekt* e = other->AktiverForste();
  // count bounds the loop as well as the end of the list. With move the elements themselves are
  // appended; without it, copies that keep transition pieces as transition elements.
  for (int i = 0; i < count && e; ++i, e = other->AktiverNeste())
    LeggTil(move ? Elem(e) : CopyOf(Elem(e), false));
  // After the append, numbers run again from 1 and stations are re-chained over the whole
  // alignment.
  ResetElemNumbers(1, 1, 0);
  ResetSTA(nullptr, 0, 1);
  // With move, the other list is emptied without deleting (0), since this alignment now holds its
  // elements; otherwise only its active element goes back to the first.
  if (move)
    other->SlettAlleIListen(0);
  else
    other->AktiverForste();
  AktiverForste();
  return 1;
}

// Without a result, the second alignment is moved into this one. With a result, the result is
// cleared with deletion and gets copies of this and then of second, so both inputs keep their
// elements.
int CqPolyLine::Merge(CqPolyLine* second, CqPolyLine* result) {
  if (!second) return 0;
  if (!result) return Add(second, 1);
  result->SlettAlleIListen(1);
  result->Add(this, 0);
  result->Add(second, 0);
  result->ResetElemNumbers(1, 1, 0);
  result->ResetSTA(nullptr, 0, 1);
  return 1;
}

// Clears this alignment and takes over the source's settings, picked handles, entity names, init
// point and handle before any element is copied. It then copies from first, or from the source's
// head when first is null, through last, or to the end when last is null or never met.
int CqPolyLine::Copy(CqPolyLine* source, CqPolyElement* first, CqPolyElement* last,
                     int plainTransitions) {
  // A missing source changes nothing.
  if (!source) return 0;
  SlettAlleIListen(1);
  m_mapCoord = source->m_mapCoord;
  m_lirumData.InitAs(&source->m_lirumData);
  m_pickedHandles.SlettAlleIListen(1);
  for (HovedObjekt* h = source->m_pickedHandles.AktiverForste(); h;
       h = source->m_pickedHandles.AktiverNeste())
    m_pickedHandles.LeggTilStreng(static_cast<Streng*>(h)->Get());
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) m_entityName[i][j] = source->m_entityName[i][j];
  m_initPoint.Init(&source->m_initPoint);
  m_handle.Init(static_cast<const Streng*>(&source->m_handle));

  HovedObjekt* e = source->AktiverForste();
  if (first)
    while (e && e != first) e = source->AktiverNeste();
  // A first element the source does not hold returns 0, after this alignment was already cleared
  // and had the settings taken over.
  if (!e && first) return 0;
  for (; e; e = source->AktiverNeste()) {
    LeggTil(CopyOf(Elem(e), plainTransitions != 0));
    if (e == last) break;
  }
  // The source's active element is moved back to its first element.
  source->AktiverForste();
  AktiverForste();
  m_changed = source->Changed(-1);
  m_origin = source->InitiatedFrom(nullptr, 0);
  source->InitiatedFromFile(&m_fileName, 0);
  return 1;
}

int CqPolyLine::Copy(CqPolyLine* source, DT_Double* from, DT_Double* to, int cut,
                     int plainTransitions) {
  // The stations are put into increasing order in place, so the caller's from and to change as
  // well. Equal stations give an empty alignment and success.
  if (!source) return ErrorKode(-1);
  SlettAlleIListen(1);
  if (source->Antall() == 0) return 1;
  if (from && to) {
    if (Lik(from->Get(), to->Get(), kTol)) return 1;
    if (StorreEnn(from->Get(), to->Get(), kTol)) {
      const double f = from->Get();
      from->Init(to->Get());
      to->Init(f);
    }
  }
  // When from lies on the end station of the element found, the next element is taken instead, so
  // an element that only touches from is not copied. Example: with elements 0–50 and 50–80 and
  // from 50, a hit on the first one moves on to the 50–80 element.
  CqPolyElement* first = from ? source->ActivateElem(from) : nullptr;
  if (first && Lik(first->EndSTA()->Get(), from->Get(), kTol)) first = source->ActivateNext();
  // A missing station or a station no element holds falls back to the source's first or last
  // element.
  if (!first) first = Elem(source->Forste());
  CqPolyElement* last = to ? source->ActivateElem(to) : nullptr;
  if (!last) last = Elem(source->Siste());
  if (!Copy(source, first, last, plainTransitions)) return ErrorKode(1);
  // With cut, the copy of whole elements is trimmed to the exact stations; plainTransitions is
  // passed on as the clearTransitions flag.
  if (cut) return Cut(from, to, plainTransitions, 0);
  return 1;
}

// --- cutting

int CqPolyLine::Cut(DT_Double* from, DT_Double* to, int clearTransitions, int messages) {
  // Clears any earlier error code at the start.
  ErrorKode(0);
  if (Antall() == 0) return 1;
  if (from && to) {
    // Equal stations empty the alignment; unequal ones are put in order in place.
    if (Lik(from->Get(), to->Get(), kTol)) {
      SlettAlleIListen(1);
      return 1;
    }
    if (StorreEnn(from->Get(), to->Get(), kTol)) {
      const double f = from->Get();
      from->Init(to->Get());
      to->Init(f);
    }
  }
  CqPolyElement* first = Elem(Forste());
  CqPolyElement* last = Elem(Siste());
  if (!first || !last) return ErrorKode(-2);
  // start and end default to the alignment's end points, and PosAtStation overwrites them only on
  // the sides that are cut.
  DT_Punkt start(first->StartPoint()), end(last->EndPoint());
  DT_Double zero(0.0), direction(0.0);

  // Both ends are found before anything changes: a station that no element
  // takes leaves the alignment as it is.
  const bool cutStart = from && StorreEnn(from->Get(), first->StartSTA()->Get(), kTol);
  // A station within kTol of the alignment's start or end, or beyond it, means no cut on that
  // side.
  const bool cutEnd = to && MindreEnn(to->Get(), last->EndSTA()->Get(), kTol);
  // With messages, the text is formatted with the station and the side's suffix. The code, 10 for
  // the start and 20 for the end, is returned either way.
  auto missing = [&](double station, int code, int textNumber, const char* defaultText) {
    if (messages) {
      Streng text;
      text.InitFormat(GetTekstNr(70165, "Finner ikke profil nr %.3f"), station);
      text.Add(GetTekstNr(textNumber, defaultText));
      Error1("%s", text.Get());
    }
    return ErrorKode(code);
  };
  // PosAtStation gives the point at the station and replaces first or last with the element that
  // holds it.
  if (cutStart && !PosAtStation(&start, &direction, from, &zero, &first, 0))
    return missing(from->Get(), 10, 70166, "\nsom linjen (tiertabellen) skal klippes fra.");
  if (cutEnd && !PosAtStation(&end, &direction, to, &zero, &last, 0))
    return missing(to->Get(), 20, 70167, "\nsom linjen (tiertabellen) skal klippes til.");
  // Stations at or outside both ends leave nothing to cut.
  if (!cutStart && !cutEnd) return 1;

  if (cutStart) {
    // The elements before the one holding from go first, so CutElementAt finds the cut element and
    // its pieces at the head of the list; mode -1 finds the element by identity.
    if (first != Forste()) DeleteElementsTo(first, -1);
    CutElementAt(this, first, &start, from, true);
  }
  if (cutEnd) {
    // In the same way, the elements after the one holding to go first, so the cut element is the
    // tail.
    if (last != Siste()) DeleteElementsFrom(last, -1);
    CutElementAt(this, last, &end, to, false);
  }
  // A cut that leaves no length empties the alignment.
  if (Lik(GetLength()->Get(), 0.0, kTol)) SlettAlleIListen(1);
  // With clearTransitions, parameter-arc pieces lose their parameter and transition radii.
  // Transition-class pieces also get their transition points set to the origin and their stations
  // set to zero.
  if (clearTransitions) {
    const DT_Punkt origin(0.0, 0.0, 0.0);
    for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
      CqPolyElement* e = Elem(node);
      if (e->ElementType() != CqPolyElement::kParameterArc) continue;
      e->TransParameter(&zero);
      e->TransStartRadius(&zero);
      e->TransEndRadius(&zero);
      if (e->ClassType() == CqTransElement::kClassType) {
        auto* t = static_cast<CqTransElement*>(e);
        t->TransStartPoint(&origin);
        t->TransEndPoint(&origin);
        t->TransStartSTA(&zero);
        t->TransEndSTA(&zero);
      }
    }
    // Renumbering starts at the first element's number, or at 1 when the list is empty.
    ResetElemNumbers(Antall() ? Elem(Forste())->ElementNumber() : 1, 1, 1);
  }
  // A cut that succeeds leaves no code of the elements it asked on the way.
  ErrorKode(0);
  return 1;
}

// --- deleting

int CqPolyLine::DeleteElement(CqPolyElement* element, int mode) {
  // With mode >= 0, the first element that is Equal to the given one by mode within 0.01 is
  // deleted, which may be a different object. A negative mode deletes that very object through
  // SlettObjekt. Numbers and stations are reset even when nothing was deleted.
  if (!element) return ErrorKode(-1);
  bool deleted = false;
  if (mode >= 0) {
    for (HovedObjekt* e = AktiverForste(); e; e = AktiverNeste()) {
      if (Elem(e)->Equal(element, mode, 0.01, false, false)) {
        // TaUtAktiv unlinks the active element and hands it back, so it is deleted here.
        delete TaUtAktiv();
        deleted = true;
        break;
      }
    }
  } else {
    deleted = SlettObjekt(element) != 0;
  }
  ResetElemNumbers(1, 1, 0);
  ResetSTA(nullptr, 0, 1);
  return deleted ? 1 : 0;
}

namespace {
// Whether the list element is the one asked for: itself for a negative mode,
// else by the comparison of a copy of it with the list element.
bool Recognised(CqPolyElement* listElement, CqPolyElement* element, int mode) {
  if (mode < 0) return listElement == element;
  CqPolyElement copy(element);
  return copy.Equal(listElement, mode, 0.01, false, false) != 0;
}
}  // namespace

// Deletes every element before the recognised one; the recognised element stays as the new first.
void CqPolyLine::DeleteElementsTo(CqPolyElement* element, int mode) {
  if (!element || Antall() == 0) return;
  // An element the list does not hold would take every element with it.
  HovedObjekt* e = AktiverForste();
  while (e && !Recognised(Elem(e), element, mode)) e = AktiverNeste();
  // With no match, the code is -1 and the list stays untouched.
  if (!e) {
    ErrorKode(-1);
    return;
  }
  // The renumbering starts at the given element's number, which the kept element therefore takes.
  const int number = element->ElementNumber();
  // Each pass removes the head until the head is recognised; the search above has shown that the
  // loop stops there.
  for (e = AktiverForste(); e && !Recognised(Elem(e), element, mode); e = AktiverForste())
    delete TaUtAktiv();
  if (Antall() > 0) {
    ResetElemNumbers(number, 1, 0);
    ResetSTA(nullptr, 0, 1);
    AktiverForste();
  }
}

// Works from the tail: the recognised element stays last. Unlike DeleteElementsTo, numbers and
// stations are not reset here.
void CqPolyLine::DeleteElementsFrom(CqPolyElement* element, int mode) {
  if (!element || Antall() == 0) return;
  HovedObjekt* e = AktiverSiste();
  while (e && !Recognised(Elem(e), element, mode)) e = AktiverForrige();
  if (!e) {
    ErrorKode(-1);
    return;
  }
  for (e = AktiverSiste(); e && !Recognised(Elem(e), element, mode); e = AktiverSiste())
    delete TaUtAktiv();
  AktiverForste();
}

int CqPolyLine::DeleteElemWithZeroLength(int mode, double tolerance) {
  int count = 0;
  for (int index = 0; index < Antall();) {
    CqPolyElement* e = Elem(DT_Nodeliste::GetIndex(index));
    bool empty = false;
    // Mode 1 compares the stations, mode 0 the length, and any other mode the end points, each
    // within tolerance.
    if (mode == 1)
      empty = Lik(e->StartSTA()->Get(), e->EndSTA()->Get(), tolerance);
    else if (mode == 0)
      empty = Lik(e->Length()->Get(), 0.0, tolerance);
    else
      empty = e->StartPoint()->Lik(e->EndPoint(), tolerance, 0) != 0;
    // After a deletion the index stays where it is, because the next element moves into its place;
    // it only advances when nothing was deleted.
    if (empty && DeleteElement(e, -1))
      ++count;
    else
      ++index;
  }
  if (count) {
    ResetElemNumbers(1, 1, 0);
    ResetSTA(nullptr, 1, 1);
  }
  return count;
}

// --- reversing and blank elements

int CqPolyLine::Turn(int restation) {
  // An empty alignment succeeds at once; a single element is turned without renumbering or
  // restationing.
  if (Antall() == 0) return 1;
  if (Antall() == 1) return Elem(Forste())->Turn(0);
  const int number = Elem(Forste())->ElementNumber();
  // The old start station and number are kept, so that with restation the reversed alignment
  // starts at the same station and number.
  DT_Double start(Elem(Forste())->StartSTA());
  std::vector<CqPolyElement*> reversed;
  reversed.reserve(Antall());
  // The elements are turned while they are collected from last to first. The list is then emptied
  // without deleting and refilled in that order.
  for (HovedObjekt* e = AktiverSiste(); e; e = AktiverForrige()) {
    Elem(e)->Turn(0);
    reversed.push_back(Elem(e));
  }
  SlettAlleIListen(0);
  for (CqPolyElement* e : reversed) LeggTil(e);
  if (restation) {
    ResetElemNumbers(number, 1, 0);
    ResetSTA(&start, 0, 1);
  }
  AktiverForste();
  return 1;
}

// Replaces the list with count blank elements numbered from 1; a count of zero or less leaves the
// list empty and returns success.
int CqPolyLine::CreateElements(int count) {
  if (Antall() > 0) SlettAlleIListen(1);
  for (int i = 1; i <= count; ++i) {
    auto* e = new (std::nothrow) CqPolyElement();
    // When an allocation fails, the elements made so far stay in the list and 0 is returned.
    if (!e) {
      Streng text;
      text.InitFormat(
          GetTekstNr(70076, "Klarte ikke \xE5 opprette\nelement nr. %d i tiertabellen!"), i);
      Error1("%s", text.Get());
      return 0;
    }
    e->ElementNumber(i);
    LeggTil(e);
  }
  AktiverForste();
  return 1;
}

// --- heights

int CqPolyLine::SetZ(double z, DT_Double* from, DT_Double* to) {
  // Null stations give -1 and an empty alignment gives -2; the stations are ordered in place
  // before the emptiness check.
  if (!from || !to) return ErrorKode(-1);
  if (StorreEnn(from->Get(), to->Get(), kTol)) {
    const double f = from->Get();
    from->Init(to->Get());
    to->Init(f);
  }
  if (Antall() == 0) return ErrorKode(-2);
  const double lo = from->Get(), hi = to->Get();
  auto inRange = [&](double s) {
    return StorreEllerLik(s, lo, kTol) && MindreEllerLik(s, hi, kTol);
  };
  bool changed = false;
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    bool here = false;
    // Each end is tested on its own, so an element with only one end in the range gets only that
    // end's height.
    if (inRange(e->StartSTA()->Get())) {
      (*e->StartPoint())[2] = z;
      here = true;
    }
    if (inRange(e->EndSTA()->Get())) {
      (*e->EndPoint())[2] = z;
      here = true;
    }
    if (here) {
      const int type = e->ElementType();
      // Arcs longer than half their circle, with length > pi·|start radius|, ask CalcLength for
      // mode 2 and others for mode 1. Example: radius 100 and length 400 exceed 314.16, so mode 2.
      const bool longer =
          (type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) &&
          std::fabs(e->Length()->Get()) > geometry::kPi * std::fabs(e->StartRadius()->Get());
      e->CalcLength(longer ? 2 : 1);
      changed = true;
    }
  }
  // The stations are re-chained only when some element got a new height and length.
  if (changed) ResetSTA(nullptr, 1, 1);
  return 1;
}

// A null first or last keeps the alignment's start or end station.
int CqPolyLine::SetZ(double z, CqPolyElement* first, CqPolyElement* last) {
  DT_Double start(0.0), end(0.0);
  GetStartEndStation(&start, &end);
  if (first) start.Init(first->StartSTA());
  if (last) end.Init(last->EndSTA());
  return SetZ(z, &start, &end);
}

// An index that GetIndex cannot resolve falls back to the first or last element.
int CqPolyLine::SetZ(double z, int firstIndex, int lastIndex) {
  CqPolyElement *first = nullptr, *last = nullptr;
  if (!GetIndex(&first, firstIndex)) first = Elem(Forste());
  if (!GetIndex(&last, lastIndex)) last = Elem(Siste());
  return SetZ(z, first, last);
}

int CqPolyLine::InterpolateZ(DT_Double* from, DT_Double* to, DT_Double* zFrom, DT_Double* zTo) {
  if (!from || !to) return ErrorKode(-1);
  // The stations are ordered in place by a plain comparison; the given heights are swapped with
  // them only when both are given.
  if (to->Get() < from->Get()) {
    const double f = from->Get();
    from->Init(to->Get());
    to->Init(f);
    if (zFrom && zTo) {
      const double z = zFrom->Get();
      zFrom->Init(zTo->Get());
      zTo->Init(z);
    }
  }
  // The element holding the station gives the height: its start height when the station is within
  // kHeightStartTol of its start, otherwise its end height, and 0 when no element holds it.
  auto heightAt = [this](DT_Double* station) {
    CqPolyElement* e = ActivateElem(station);
    if (!e) return 0.0;
    return Lik(e->StartSTA()->Get(), station->Get(), kHeightStartTol) ? (*e->StartPoint())[2]
                                                                      : (*e->EndPoint())[2];
  };
  const double za = zFrom ? zFrom->Get() : heightAt(from);
  const double zb = zTo ? zTo->Get() : heightAt(to);
  const double lo = from->Get(), hi = to->Get();
  // A range of zero length gives code 1.
  if (Lik(hi - lo, 0.0, kTol)) return ErrorKode(1);
  // g is the grade. Example: from 100 at z 10 to 200 at z 20 gives g 0.1, so an end point at 150
  // gets 10 + 0.1·50 = 15.
  const double g = (zb - za) / (hi - lo);
  auto inRange = [&](double s) {
    // Both range ends count, widened by kHeightRangeTol.
    return (lo < s || Lik(s, lo, kHeightRangeTol)) && (s < hi || Lik(s, hi, kHeightRangeTol));
  };
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    const double s0 = e->StartSTA()->Get(), s1 = e->EndSTA()->Get();
    // Unlike SetZ, neither lengths nor stations are recomputed after the heights change.
    if (inRange(s0)) (*e->StartPoint())[2] = za + g * (s0 - lo);
    if (inRange(s1)) (*e->EndPoint())[2] = za + g * (s1 - lo);
  }
  AktiverForste();
  return 1;
}

int CqPolyLine::InterpolateZ(CqPolyElement* first, CqPolyElement* last) {
  if (!first || !last) return 0;
  // The range and the end heights come from the first element's start and the last element's end,
  // so those two heights stay and the points between them are lined up.
  DT_Double from(first->StartSTA()), to(last->EndSTA());
  DT_Double zFrom((*first->StartPoint())[2]), zTo((*last->EndPoint())[2]);
  return InterpolateZ(&from, &to, &zFrom, &zTo);
}

int CqPolyLine::InterpolateZ(int firstIndex, int lastIndex) {
  CqPolyElement *first = nullptr, *last = nullptr;
  // Code 1 for a first index that cannot be resolved, code 2 for the last.
  if (!GetIndex(&first, firstIndex)) return ErrorKode(1);
  if (!GetIndex(&last, lastIndex)) return ErrorKode(2);
  return InterpolateZ(first, last);
}

int CqPolyLine::InterpolateZ() {
  if (Antall() == 0) return 0;
  return InterpolateZ(Elem(Forste()), Elem(Siste()));
}

void CqPolyLine::SetInitPoints(int atEnd) {
  if (Antall() == 0) return;
  // Each element is copied into a transition-class scratch, gets its init point set to its start
  // or end point there, and is filled back from the scratch through Init.
  CqTransElement scratch;
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    CqPolyElement* e = Elem(node);
    scratch.Init(e);
    scratch.InitPoint(atEnd ? scratch.EndPoint() : scratch.StartPoint());
    e->Init(&scratch);
  }
  AktiverForste();
}
