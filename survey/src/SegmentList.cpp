// Segment types of a tier table for the alignment calculation.
#include <survey/CqSegmentList.h>

#include <vector>

#include <base/WinQds.h>
#include <geometry/SegmentType.h>
#include <platform/numfmt.h>

#include "element_walk.h"

namespace {

// CqSegmentList is a string list of SegmentType entries, one per tier table element, and each
// entry is also hung on its element as private data. CompareWithTierTable rebuilds these entries.
// The first element gets kFast, the last gets kFast or kDelvis, and each inner one gets a type
// from its element kind and transition parameter. Check then corrects the sequence. Check walks
// the elements with flags for whether a fixed segment may follow and whether the current run is
// anchored, changing types where needed and failing when a transition cannot be anchored.
// MapToElements cuts some inner elements at their mid station according to their types.
constexpr double kTolerance = 1e-9;
// A transition parameter up to this is not given: the element is free.
constexpr double kFreeParameter = 1.0;
// A transition parameter this close to 0 frees the element before it too.
constexpr double kZeroParameter = 0.0005;

const char* Name(int index) { return SegmentType::SegmentTypeName(index); }

// A null segment matches no type.
bool Is(Streng* s, int index) { return s != nullptr && s->Lik(Name(index), -1) != 0; }

// Returns null when the element has no private data or that data is not a SegmentType.
SegmentType* SegmentOf(CqPolyElement* e) {
  HovedObjekt* d = e->PrivateData();
  return d != nullptr && d->KlasseType() == SegmentType::kClassType ? static_cast<SegmentType*>(d)
                                                                    : nullptr;
}

bool IsTransition(CqPolyElement* e) { return e->ElementType() == CqPolyElement::kTransition; }

// Searches the list by pointer identity.
bool Listed(DT_Nodeliste* list, HovedObjekt* o) {
  for (HovedObjekt* x = list->AktiverForste(); x != nullptr; x = list->AktiverNeste())
    if (x == o) return true;
  return false;
}

}  // namespace

CqSegmentList::CqSegmentList(int autoDelete) : StrengListe(autoDelete) {}
CqSegmentList::~CqSegmentList() = default;

// Returns an ErrorKode value when tierTable is null. With a null target, the list fills itself.
int CqSegmentList::CompareWithTierTable(DT_Nodeliste* tierTable, StrengListe* target, int quiet) {
  if (tierTable == nullptr) return ErrorKode(kNoTierTable);
  if (target == nullptr) target = this;
  const bool listOwns = target->AutoSlett() != 0;
  const std::vector<CqPolyElement*> elements = survey::ElementsOf(tierTable);

  // Every element lets its segment type go before the target's entries do;
  // what the element owned and the list does not goes with it.
  for (CqPolyElement* e : elements) {
    SegmentType* old = SegmentOf(e);
    if (old == nullptr) continue;
    // The old segment is deleted here only if the element owned it and an owning target does not
    // hold it, so it is not deleted a second time when the target is cleared next.
    const bool elementOwns = e->AutoDeletePrivData() == 1;
    e->AutoDeletePrivData(0);
    e->PrivateData(nullptr, 1);
    if (elementOwns && !(listOwns && Listed(target, old))) delete old;
  }
  // Entries are deleted along with the list only when the list owns them.
  target->SlettAlleIListen(listOwns ? 1 : 0);
  if (elements.empty()) return 1;

  // Exactly one side owns each new segment: the element deletes its segment only when the target
  // does not own its entries.
  auto hang = [listOwns](CqPolyElement* e, SegmentType* s) {
    e->PrivateData(s);
    e->AutoDeletePrivData(listOwns ? 0 : 1);
  };
  const size_t count = elements.size();
  SegmentType* firstSegment = new SegmentType(Name(SegmentType::kFast));
  hang(elements.front(), firstSegment);
  target->LeggTil(firstSegment);
  // A single element is not checked.
  if (count == 1) return 1;

  // With two elements the last segment is kDelvis, otherwise kFast. It is added to target after
  // the inner segments so the list follows element order.
  SegmentType* lastSegment =
      new SegmentType(Name(count == 2 ? SegmentType::kDelvis : SegmentType::kFast));
  hang(elements.back(), lastSegment);
  SegmentType* previous = firstSegment;
  for (size_t i = 1; i + 1 < count; ++i) {
    CqPolyElement* e = elements[i];
    const int kind = e->ElementType();
    auto* s = new SegmentType();
    if (kind == CqPolyElement::kStraight) {
      s->Init(Name(SegmentType::kFast));
    } else if (kind == CqPolyElement::kArc) {
      s->Init(Name(SegmentType::kCirka));
    } else {
      // A transition whose parameter is at most kFreeParameter gets kCirka, and a larger one gets
      // kDelvis. A parameter within kZeroParameter of 0 also turns the segment before it to
      // kCirka. Example: 0.5 gives kCirka, 3 gives kDelvis, and 0.0002 gives kCirka for both this
      // segment and the previous one.
      const bool free = e->TransParameter()->MindreEllerLik(kFreeParameter, kTolerance) != 0;
      s->Init(Name(free ? SegmentType::kCirka : SegmentType::kDelvis));
      if (e->TransParameter()->Lik(0.0, kZeroParameter) && previous != nullptr) {
        previous->Init(Name(SegmentType::kCirka));
        s->Init(Name(SegmentType::kCirka));
      }
    }
    WINQDS01_TRACE1("Element %d %s", e->ElementNumber(-1), s->Get());
    hang(e, s);
    target->LeggTil(s);
    previous = s;
  }
  target->LeggTil(lastSegment);

  // Unless quiet is set, an end arc whose neighbour is not an arc has its end segment changed to
  // kDelvis.
  if (quiet == 0 && count > 2) {
    WINQDS01_TRACE1("-------------------------------------");
    if (elements[0]->ElementType() == CqPolyElement::kArc &&
        elements[1]->ElementType() != CqPolyElement::kArc) {
      firstSegment->Init(Name(SegmentType::kDelvis));
      WINQDS01_TRACE1("Element %d %s", elements[0]->ElementNumber(-1), firstSegment->Get());
    }
    if (elements[count - 1]->ElementType() == CqPolyElement::kArc &&
        elements[count - 2]->ElementType() != CqPolyElement::kArc) {
      lastSegment->Init(Name(SegmentType::kDelvis));
      WINQDS01_TRACE1("Element %d %s", elements[count - 1]->ElementNumber(-1), lastSegment->Get());
    }
  }

  // Check gives 0 when it changed types or failed. The result is then 1 only if ErrorKode is above
  // kCheckNoTierTable; after changes, ErrorKode holds the last changed element number.
  if (Check(tierTable, 0) != 0) return 1;
  return ErrorKode() > kCheckNoTierTable ? 1 : 0;
}

int CqSegmentList::CheckTransitions(CqPolyLine* tierTable, int closeEnds) {
  return Check(tierTable, closeEnds);
}

// Returns 1 when nothing was changed. Returns 0 after changes, with ErrorKode set to the number of
// the last element changed. Missing or foreign private data and unanchored transitions end the
// walk early with their own ErrorKode.
int CqSegmentList::Check(DT_Nodeliste* tierTable, int closeEnds) {
  if (tierTable == nullptr) return ErrorKode(kCheckNoTierTable);
  const std::vector<CqPolyElement*> elements = survey::ElementsOf(tierTable);
  CqPolyElement* head = elements.empty() ? nullptr : elements.front();
  CqPolyElement* tail = elements.empty() ? nullptr : elements.back();
  const size_t count = elements.size();
  // fixedAllowed means the next fixed segment keeps its type. anchored means the current run is
  // held, either by a fixed segment or by an adjacent pair of free transitions.
  bool fixedAllowed = true;
  bool anchored = false;
  bool changed = false;
  int lastNumber = 0;
  CqPolyElement* previous = nullptr;
  SegmentType* previousSegment = nullptr;
  // pending is the last free element left open. It may be changed to kDelvis to anchor a later
  // transition.
  CqPolyElement* pending = nullptr;
  SegmentType* pendingSegment = nullptr;
  auto change = [&](SegmentType* s, int index, CqPolyElement* e) {
    s->Init(Name(index));
    changed = true;
    lastNumber = e->ElementNumber(-1);
  };

  for (CqPolyElement* e : elements) {
    HovedObjekt* d = e->PrivateData();
    if (d == nullptr) return ErrorKode(kCheckNoSegment);
    if (d->KlasseType() != SegmentType::kClassType) return ErrorKode(kCheckNotSegment);
    auto* s = static_cast<SegmentType*>(d);
    // kLengde counts as fixed only on the first element, and there it does not anchor the run.
    const bool headLength = Is(s, SegmentType::kLengde) && e == head;
    if (Is(s, SegmentType::kFast) || Is(s, SegmentType::kCentre) || headLength) {
      // A fixed segment that follows another fixed one with no free segment between them becomes
      // kDelvis.
      if (!fixedAllowed) change(s, SegmentType::kDelvis, e);
      fixedAllowed = false;
      anchored = !headLength;
      pending = nullptr;
      pendingSegment = nullptr;
    } else if (Is(s, SegmentType::kCirka) || Is(s, SegmentType::kCaRad)) {
      if (!anchored) {
        // Two neighbouring kCirka transitions anchor each other.
        if (previous != nullptr && IsTransition(previous) && IsTransition(e) &&
            Is(previousSegment, SegmentType::kCirka) && Is(s, SegmentType::kCirka))
          anchored = true;
        if (!anchored && IsTransition(e)) {
          // A pending element that is not a transition is changed to kDelvis to anchor this
          // transition.
          if (pending != nullptr && !IsTransition(pending)) {
            change(pendingSegment, SegmentType::kDelvis, pending);
            anchored = true;
          }
          if (!anchored) {
            // Neither way could anchor the transition. The message names this element, and names
            // the pending transition as a second choice.
            m_message =
                platform::FormatString("Transition parameter/length element %d must be set > %.1f",
                                       e->ElementNumber(-1), kFreeParameter);
            if (pending != nullptr && IsTransition(pending))
              m_message += "\nor\n" + platform::FormatString(
                                          "Transition parameter/length element %d must be set > "
                                          "%.1f",
                                          pending->ElementNumber(-1), kFreeParameter);
            return ErrorKode(kCheckUnanchored);
          }
        }
      }
      // An anchored free element that is neither head nor tail opens a new run and becomes the
      // pending element.
      if (anchored && e != head && e != tail) {
        fixedAllowed = true;
        anchored = false;
        pending = e;
        pendingSegment = s;
      } else {
        changed = true;
        lastNumber = e->ElementNumber(-1);
        // A free element at the head or tail, or one left unanchored, always counts as a change.
        // If it follows a kDelvis arc, that arc becomes kFast. Otherwise it becomes kFast itself
        // when closeEnds is set, or kDelvis when it is not.
        if (previous != nullptr && previous->ElementType() == CqPolyElement::kArc &&
            Is(previousSegment, SegmentType::kDelvis)) {
          previousSegment->Init(Name(SegmentType::kFast));
          fixedAllowed = true;
          anchored = false;
          pending = e;
          pendingSegment = s;
          lastNumber = previous->ElementNumber(-1);
        } else if (fixedAllowed && closeEnds != 0) {
          s->Init(Name(SegmentType::kFast));
          fixedAllowed = false;
          anchored = true;
        } else {
          fixedAllowed = true;
          anchored = false;
          s->Init(Name(SegmentType::kDelvis));
        }
      }
    } else if (Is(s, SegmentType::kDelvis) || Is(s, SegmentType::kLengde)) {
      // An unanchored tail in a list of more than two elements forces the end to be closed.
      if (e == tail && count > 2 && !anchored) {
        fixedAllowed = true;
        closeEnds = 1;
      }
      // When closeEnds is set and a fixed segment is allowed, a partly free element that is not a
      // transition becomes kFast.
      if (closeEnds != 0 && fixedAllowed && !IsTransition(e)) {
        change(s, SegmentType::kFast, e);
        fixedAllowed = false;
        anchored = true;
        pending = nullptr;
        pendingSegment = nullptr;
      }
    }
    previous = e;
    previousSegment = s;
  }
  ErrorKode(lastNumber);
  return changed ? 0 : 1;
}

// Cuts each inner kCaRad or kDelvis element that is not a transition, and has no fixed segment
// since the last kCirka, at its mid station. The position is found on a copy after
// SubstituteXYCoord, and the found point's first two coordinates are exchanged when it is written
// back as the element's end.
int CqSegmentList::MapToElements(CqPolyLine* tierTable) {
  if (tierTable == nullptr) return ErrorKode(kMapNoTierTable);
  const std::vector<CqPolyElement*> elements = survey::ElementsOf(tierTable);
  CqPolyElement* head = elements.empty() ? nullptr : elements.front();
  CqPolyElement* tail = elements.empty() ? nullptr : elements.back();
  bool fixedSeen = false;
  for (CqPolyElement* e : elements) {
    HovedObjekt* d = e->PrivateData();
    if (d == nullptr) return ErrorKode(kMapNoSegment);
    if (d->KlasseType() != SegmentType::kClassType) return ErrorKode(kMapNotSegment);
    auto* s = static_cast<SegmentType*>(d);
    // Head and tail are never cut.
    const bool atEnd = e == head || e == tail;
    if (Is(s, SegmentType::kFast) || Is(s, SegmentType::kCentre) ||
        (Is(s, SegmentType::kLengde) && atEnd)) {
      fixedSeen = true;
    } else if (Is(s, SegmentType::kCirka)) {
      fixedSeen = false;
    } else if ((Is(s, SegmentType::kCaRad) || Is(s, SegmentType::kDelvis)) && !IsTransition(e) &&
               !fixedSeen && !atEnd) {
      const double mid = (e->StartSTA()->Get() + e->EndSTA()->Get()) / 2.0;
      CqPolyElement copy;
      survey::CopyGeometry(&copy, e);
      copy.SubstituteXYCoord();
      DT_Punkt point;
      DT_Double direction;
      DT_Double station(mid);
      if (copy.PosAtStation(&point, &direction, &station, nullptr) != 0) {
        copy.EndPoint(&point);
        copy.CalcLength(1);
        DT_Punkt back(point[1], point[0], 0.0);
        e->EndPoint(&back);
        e->Length(copy.Length());
      } else {
        // If no position is found at the mid station, the element's end is set to its start point.
        e->EndPoint(e->StartPoint());
      }
    }
  }
  return 1;
}
