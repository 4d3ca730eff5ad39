// The tier-table element and the element list's copies, conversions, dumps
// and station operations.
#include <survey/CqSporopElementList.h>
#include <survey/TierTabElementSporop.h>
#include <survey/TraceDebug.h>

#include <vector>

#include <geometry/CqTransElement.h>

#include "element_walk.h"

namespace {
// Absolute tolerance for the zero tests in SyncStations2 and HasCantValues: a station or cant
// within 1e-9 of 0 counts as unset.
constexpr double kTolerance = 1e-9;
}  // namespace

namespace survey {

// Every copy path here calls this before any tier-table value is set. The private datum is cleared
// after Init, so whatever Init put there is replaced.
void CopyGeometry(CqPolyElement* to, CqPolyElement* from) {
  to->Init(from);
  // The copy never refers to the source's private datum: that one goes with
  // its own element.
  to->AutoDeletePrivData(0);
  to->PrivateData(nullptr, 1);
}

// Snapshots a list's nodes in order, so callers can index two lists side by side; a null list
// gives an empty vector. Walking with AktiverForste/AktiverNeste moves the list's cursor, so
// callers that need it restore it afterwards. Every node is taken to be a CqPolyElement.
std::vector<CqPolyElement*> ElementsOf(DT_Nodeliste* list) {
  std::vector<CqPolyElement*> out;
  if (list == nullptr) return out;
  out.reserve(static_cast<size_t>(list->Antall()));
  for (HovedObjekt* o = list->AktiverForste(); o != nullptr; o = list->AktiverNeste())
    out.push_back(static_cast<CqPolyElement*>(o));
  return out;
}

}  // namespace survey

TierTabElementSporop::TierTabElementSporop() = default;
TierTabElementSporop::~TierTabElementSporop() = default;

// The parameter is a non-const reference. The self-check matters because CopyGeometry would Init
// an element from itself and then drop its private datum. Geometry is copied first, then the extra
// fields, then the three flags, which CopyExtraFields does not copy.
TierTabElementSporop& TierTabElementSporop::operator=(TierTabElementSporop& other) {
  if (this == &other) return *this;
  survey::CopyGeometry(this, &other);
  CopyExtraFields(&other);
  flag1 = other.flag1;
  flag2 = other.flag2;
  flag3 = other.flag3;
  return *this;
}

// Each value is copied with Init(Get()) into this element's own field, so the two elements share
// nothing. Null or self does nothing. flag1..flag3 are left alone, so CopyExtraFieldsFrom never
// moves them.
void TierTabElementSporop::CopyExtraFields(TierTabElementSporop* other) {
  if (other == nullptr || other == this) return;
  calcStartCant.Init(other->calcStartCant.Get());
  calcEndCant.Init(other->calcEndCant.Get());
  startCant.Init(other->startCant.Get());
  endCant.Init(other->endCant.Get());
  calcSpeed.Init(other->calcSpeed.Get());
  speed.Init(other->speed.Get());
  locked.Init(other->locked.Get());
  auxInt.Init(other->auxInt.Get());
  m_startSTA2.Init(other->m_startSTA2.Get());
  m_endSTA2.Init(other->m_endSTA2.Get());
}

// A setter and getter in one: a non-null value is stored, and the pointer to the member is always
// returned. SyncStations2 calls it without an argument to read, and with StartSTA() to set.
DT_Double* TierTabElementSporop::StartSTA2(const DT_Double* value) {
  if (value != nullptr) m_startSTA2.Init(value->Get());
  return &m_startSTA2;
}

DT_Double* TierTabElementSporop::EndSTA2(const DT_Double* value) {
  if (value != nullptr) m_endSTA2.Init(value->Get());
  return &m_endSTA2;
}

namespace {

// A new tier-table element from any element: all values of a tier-table
// element, the geometry of any other.
TierTabElementSporop* NewTierTabCopy(CqPolyElement* from) {
  auto* e = new TierTabElementSporop();
  // From yields null for an element that is not a tier-table element, which sends it down the
  // geometry-only branch with default extra fields.
  if (TierTabElementSporop* t = TierTabElementSporop::From(from))
    *e = *t;
  else
    survey::CopyGeometry(e, from);
  // The caller owns the new element; here it is always handed straight to AddElement.
  return e;
}

}  // namespace

CqSporopElementList::CqSporopElementList(int autoDelete) : CqPolyLine(autoDelete) {}
CqSporopElementList::~CqSporopElementList() = default;

void CqSporopElementList::Copy(CqSporopElementList* other) {
  if (other != nullptr) *this = *other;
}

// Every element of other becomes a fresh TierTabElementSporop, whatever its class. Without the
// self-check, SlettAlleIListen would empty the source before it is read. other's cursor is saved
// and restored because ElementsOf moves it.
CqSporopElementList& CqSporopElementList::operator=(CqSporopElementList& other) {
  if (this == &other) return *this;
  SlettAlleIListen(1);
  const int cursor = other.Index();
  for (CqPolyElement* e : survey::ElementsOf(&other)) AddElement(NewTierTabCopy(e));
  other.Aktiver(cursor);
  return *this;
}

// New elements are built into a temporary list because this list cannot be cleared while it is
// being walked. Only geometry is taken, so the extra fields and flags of elements that were
// already tier-table elements go back to their defaults. The result is always 1.
int CqSporopElementList::MakeTierTabElements() {
  CqSporopElementList temporary(1);
  for (CqPolyElement* e = ActivateHead(); e != nullptr; e = ActivateNext()) {
    auto* t = new TierTabElementSporop();
    survey::CopyGeometry(t, e);
    temporary.AddElement(t);
  }
  SlettAlleIListen(1);
  Copy(&temporary);
  return 1;
}

int CqSporopElementList::CopyFromPolyLine(CqPolyLine* source, CqPolyElement* first,
                                          CqPolyElement* last, int keepTransElements) {
  SlettAlleIListen(1);
  if (source == nullptr) return 0;
  // The alignment copy takes over the alignment-level attributes and finds
  // the range; its elements are then replaced by tier-table elements.
  const int copied = CqPolyLine::Copy(source, first, last, keepTransElements);
  SlettAlleIListen(1);
  if (copied == 0) return 0;
  const std::vector<CqPolyElement*> elements = survey::ElementsOf(source);
  size_t at = 0;
  // When first is not in the source, at runs to the end, nothing is added, and the call still
  // returns 1.
  if (first != nullptr)
    while (at < elements.size() && elements[at] != first) ++at;
  for (; at < elements.size(); ++at) {
    CqPolyElement* e = elements[at];
    if (e->ClassType() == CqTransElement::kClassType &&
        e->ElementType() == CqPolyElement::kParameterArc && keepTransElements == 0) {
      auto* t = new CqTransElement();
      survey::CopyGeometry(t, e);
      AddElement(t);
    } else {
      AddElement(NewTierTabCopy(e));
    }
    // The break comes after the add, so last is included; if last is never met, copying runs to
    // the end of the source.
    if (e == last) break;
  }
  // ElementsOf left the source's cursor past its end, so both cursors go back to their heads. The
  // source's Changed value is then taken over.
  source->ActivateHead();
  ActivateHead();
  Changed(source->Changed(-1));
  return 1;
}

// Elements are paired by position, not from the head of this list. For example, if first is source
// element 3, to[3] gets from[3]. Only pairs where both are tier-table elements are copied, and
// copying stops at the shorter list or after last.
int CqSporopElementList::CopyExtraFieldsFrom(CqPolyLine* source, CqPolyElement* first,
                                             CqPolyElement* last) {
  if (source == nullptr) return 0;
  const std::vector<CqPolyElement*> from = survey::ElementsOf(source);
  const std::vector<CqPolyElement*> to = survey::ElementsOf(this);
  size_t at = 0;
  if (first != nullptr) {
    while (at < from.size() && from[at] != first) ++at;
    if (at == from.size()) return 0;
  }
  for (; at < from.size() && at < to.size(); ++at) {
    TierTabElementSporop* s = TierTabElementSporop::From(from[at]);
    TierTabElementSporop* t = TierTabElementSporop::From(to[at]);
    if (s != nullptr && t != nullptr) t->CopyExtraFields(s);
    if (from[at] == last) break;
  }
  source->ActivateHead();
  ActivateHead();
  Changed(source->Changed(-1));
  return 1;
}

// Only the head element decides the onlyWhenUnset test. If the head is not a tier-table element,
// the copy goes ahead. Non-tier-table elements are skipped.
int CqSporopElementList::SyncStations2(bool onlyWhenUnset) {
  if (onlyWhenUnset) {
    TierTabElementSporop* head = TierTabElementSporop::From(HeadElem());
    if (head != nullptr &&
        (!head->StartSTA2()->Lik(0.0, kTolerance) || !head->EndSTA2()->Lik(0.0, kTolerance)))
      return 0;
  }
  for (CqPolyElement* e : survey::ElementsOf(this))
    if (TierTabElementSporop* t = TierTabElementSporop::From(e)) {
      t->StartSTA2(t->StartSTA());
      t->EndSTA2(t->EndSTA());
    }
  return 1;
}

// Returns true at the first tier-table element with any of its four cants more than 1e-9 from 0.
// Speed is not looked at, and an empty list gives false.
bool CqSporopElementList::HasCantValues() {
  for (CqPolyElement* e : survey::ElementsOf(this)) {
    TierTabElementSporop* t = TierTabElementSporop::From(e);
    if (t == nullptr) continue;
    for (DT_Double* c : {&t->calcStartCant, &t->calcEndCant, &t->startCant, &t->endCant})
      if (!c->Lik(0.0, kTolerance)) return true;
  }
  return false;
}

void CqSporopElementList::DumpDebug(const char* title) {
  TraceDebug(
      "\n[CqSporopElementList::DumpDebug] ================ CqSporopElementList::DumpDebug "
      "=================");
  TraceDebug("\n[CqSporopElementList::DumpDebug] %s", title != nullptr ? title : "");
  // number counts every element, including skipped ones, so each Elem number is the element's
  // 1-based position. The walk leaves the cursor past the end.
  int number = 0;
  for (CqPolyElement* e = ActivateHead(); e != nullptr; e = ActivateNext()) {
    ++number;
    TierTabElementSporop* t = TierTabElementSporop::From(e);
    if (t == nullptr) continue;
    TraceDebug(
        "\n[CqSporopElementList::DumpDebug] Elem %4d: Type=%1d L=%10.3f R1=%10.3f R2=%10.3f "
        "H1=%3.0f H2=%3.0f h1=%3.0f h2=%3.0f v=%d",
        number, t->ElementType(), t->Length()->Get(), t->StartRadius()->Get(),
        t->EndRadius()->Get(), t->calcStartCant.Get(), t->calcEndCant.Get(), t->startCant.Get(),
        t->endCant.Get(), t->speed.Get());
  }
}
