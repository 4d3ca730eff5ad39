/*
 * Keeps DT_Double values in the owning DT_Nodeliste. SorterObj compares them by value for the base
 * class's Sorter, typed helpers fetch elements by cursor step or index, and Exist searches with a
 * tolerance.
 */
#include <base/DT_DoubleListe.h>

#include "TypedList.h"

DT_DoubleListe::DT_DoubleListe(int autoSlett) : DT_Nodeliste(autoSlett) {}
DT_DoubleListe::~DT_DoubleListe() = default;

// Sorter puts b before a whenever this returns nonzero, so the meaning of order is decided
// entirely by ExchangeByValue.
int DT_DoubleListe::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  return basetypes_detail::ExchangeByValue(static_cast<DT_Double*>(a)->Get(),
                                           static_cast<DT_Double*>(b)->Get(), order);
}

int DT_DoubleListe::GetAktiv(DT_Double** out, int step) {
  return basetypes_detail::GetAktivAs(*this, out, step);
}

int DT_DoubleListe::GetIndex(DT_Double** out, int index) {
  return basetypes_detail::GetIndexAs(*this, out, index);
}

// Returns 1 and writes the zero-based position of the first match, ErrCode(-1) when nothing
// matches, and ErrCode(-2) for a null value.
int DT_DoubleListe::Exist(DT_Double* value, int* position, double tolerance) {
  if (!value) return ErrCode(-2);
  // Aktiv(1) returns the node itself rather than its payload, so Aktiver(DT_Node*) can find it
  // again after the walk moves the cursor. That restore costs one more pass from the first node.
  DT_Node* kept = static_cast<DT_Node*>(Aktiv(1));
  int found = -1;
  int pos = 0;
  for (HovedObjekt* p = AktiverForste(); p; p = AktiverNeste(), ++pos) {
    if (static_cast<DT_Double*>(p)->Lik(value, tolerance)) {
      found = pos;
      break;
    }
  }
  if (kept) Aktiver(kept);
  if (found < 0) return ErrCode(-1);
  if (position) *position = found;
  return 1;
}
